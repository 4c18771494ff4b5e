#pragma once

// Size chart operations: areas of pattern rings, cut-down sizes that appear and
// vanish, the selection of the pattern refresh, and the chart's operations on a
// piece's pattern group. Chart codes: 0 none, 1 mirror in X, 2 rotation by +90
// degrees, 3 mirror in Y, 4 and 5 fine rotation by plus and minus the settings' step,
// 6 scale.

class t_Gradation;
class t_Point_KIV;

namespace KivSystem {

class CDbGrandeurCutDownDisplayObject;
class CDbMarkerDrawing;
class CDbPieceObject;
class CDbPolygone;
class CDbScaleObject;
class CDbTissusObject;
class CDbTissusRefreshObject;

// Twice the area enclosed by a closed ring of pattern points.
double Aire_Contour(t_Point_KIV* first);
// Whether the first piece of the style has that size and cut-down value; its 1-based index.
bool Index_Grand_CD_Existe(CDbTissusObject* fabric, short style, short size, short cutDown, short* err, short* index);
// Shifts down the size indexes above a removed size in a polygon chain.
void Ajuster_Index_Grandeur_Liste_Polygones(CDbPolygone* first, CDbTissusObject* fabric, short style, short removed,
                                            short* err);
void Ajuster_Index_Grandeur_Polys(short layerCount, CDbTissusObject* fabric,
                                  CDbGrandeurCutDownDisplayObject const& entry, short* err);
void Detruire_Les_Polys_Cut_Down_Grandeur_Disparue(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer,
                                                   CDbGrandeurCutDownDisplayObject const& entry, short* err,
                                                   bool* hadSelection);
bool La_Grandeur_CD_Est_Desactive_Dans_Layers_Tissu(short layerCount, CDbTissusObject* fabric,
                                                    CDbGrandeurCutDownDisplayObject const& entry);
// 1-based piece of the current fabric entry of the refresh, 0 none.
void Set_Selection_Tissus_Refresh(CDbMarkerDrawing* drawing, short piece);
// 61, the piece as it was, when a scale leaves its outline no valid polygon.
void Operer_Piece_KIV(CDbMarkerDrawing* drawing, CDbPieceObject* piece, short code, CDbScaleObject scale, short& err);

// The fabric entry the open pattern refresh shows; null without refresh or entry.
CDbTissusRefreshObject* Tissu_Refresh_Courant(CDbMarkerDrawing* drawing);
// The nest the chart grades a piece in: the opened pattern's, else the piece's style's.
t_Gradation* Nid_Piece_Charte(CDbMarkerDrawing* drawing, CDbPieceObject* piece);

} // namespace KivSystem
