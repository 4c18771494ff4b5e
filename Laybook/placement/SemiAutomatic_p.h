#pragma once

// The two steps of the semi-automatic slide that the slide's own source and its tests
// share: the working contour of a group and the final slide towards the fabric start.

#include <QList>

class Rect_Reel;

namespace KivSystem {

class CDbContourObject;
class CDbContourObjectsTable;
class CDbGrPolysObject;
class CDbMarkerDrawing;
class CDbMarkerObject;
class CDbPieceObject;
class CDbPolygone;
class CDbTissusObject;

namespace SemiAutomatic {

// The contour that stands for the group while it slides, grown by the fabric's gaps
// when it has any: a copy of its fusion chain, or else of its first polygon's current
// contour (with a gap, one grown contour per polygon). The caller destroys the chain.
// chain: the contour is a chain (a fusion group, or polygons grown by a gap); first:
// the first polygon when the group has no fusion chain; single: the contour is the
// group's only part. A group with neither polygon nor chain gives 3024 and no contour.
void Construire_Contour_A_Placer(CDbTissusObject* fabric, CDbGrPolysObject* group, short* err, bool* chain,
                                 CDbPolygone** first, bool* single, CDbContourObject** working);

// Slides the group and its working contour towards smaller X until they touch the
// overlap list (a single contour), or slides the layer's selected group (any other
// contour), with the fabric's move direction left at 1 for the caller to reset.
void Traitement_Du_Cas_A_Placer_1(CDbMarkerDrawing* drawing, short section, CDbTissusObject* fabric, short layer,
                                  Rect_Reel* search, CDbContourObjectsTable& overlaps, Rect_Reel* candidate,
                                  CDbGrPolysObject* group, CDbContourObject* working, bool single, short* err);

// The search rectangle fitted to the fabric and to the group's rectangle: never below
// the lower edge or left of the fabric start, never above the layer width unless the
// group is, always reaching the group; grown by the gaps when the fabric has a gap and
// no edge gap.
Rect_Reel Ajuster_Zone_Recherche(CDbTissusObject* fabric, short layer, Rect_Reel const& group, Rect_Reel r);

// A contour standing for one placed polygon of an obstacle group: it borrows the
// polygon's current list, by which the overlap marks later find the polygon. The
// table owns the entry and detaches the list before deleting it.
CDbContourObject* Emprunter_Contour_Poly(CDbContourObjectsTable& table, CDbPolygone* p);

// One piece of the size (1-based index) and side at the end of the fabric
// (Descente_Fin_Tissu.cpp): stacked on the column cursor (x, used height, width),
// starting a new column when its size's rectangle would pass the layer width, and
// put in a new group of the layer, appended to added. emptyLayer: the layer held
// nothing when the drop began, so the first column needs no gap unless the gaps also
// apply at the fabric's edges. On a failure before the group is in the layer, what
// was built is freed and the piece counts as waiting again; once it is in the layer,
// the group is in added whatever follows.
void Placer_une_piece_fin_tissu(CDbMarkerDrawing* drawing, short section, CDbTissusObject* fabric, short layer,
                                CDbPieceObject* piece, short pieceIndex, short size, bool right, bool emptyLayer,
                                double* columnX, double* columnY, double* columnWidth, short* err,
                                QList<CDbMarkerObject*>* added);

} // namespace SemiAutomatic

} // namespace KivSystem
