#pragma once

// Match points of placed polygons, spacing polygons grown around them, and the
// neighbourhood tests of compaction and hole filling. Guide-line search directions:
// 1 towards smaller x, 2 larger x, 3 smaller y, 4 larger y.

class Rect_Reel;

namespace KivSystem {

class CDbContourObject;
class CDbContourObjectsTable;
class CDbLineTableObject;
class CDbMarkerDrawing;
class CDbMarkPointObject;
class CDbPolygone;
class CDbTissusObject;

bool Traitement_Match_Possible(CDbPolygone* polygon, CDbContourObject* contour, bool a, bool b);
bool Faire_Traitement_Pour_Vieux_Point_Match(CDbPolygone* polygon, CDbLineTableObject& lines, CDbContourObject* contour,
                                             short direction, short* err, double* dist);
// A paired polygon becomes a single one.
void Unpair_Poly(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer, CDbPolygone* polygon, bool display,
                 short* err);
// One grown contour per polygon of the chain; the caller owns the chain.
CDbContourObject* Nouvelle_Liste_Contour_Poly_Blockee_Autour(CDbPolygone* polygon, double marginX, double marginY,
                                                             short* err);
void Remplacer_Poly_Spacing_par_Poly_Original(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, CDbPolygone* polygon,
                                              short* err);
bool Rectangle_Peut_Etre_Inclus_Dans_Tranche(Rect_Reel r, Rect_Reel slice, bool alongX);
bool Rectangle_Vu_Par_Rectangle_Base(Rect_Reel r, Rect_Reel base, bool alongX);
bool Voisinage_Point_Libre(CDbMarkPointObject const& p, double side, CDbContourObjectsTable& table);
bool Intersect_Poly_Avec_Liste_Contours(CDbPolygone* polygon, CDbContourObjectsTable& table);

} // namespace KivSystem
