#pragma once

// What the marker layer calls of semi-automatic placement: placing a moved group at a
// free position, the default cutting order of a polygon table, duplicating a contour.
// The fabric's placement lists have their bodies with the waiting pieces
// (PolysAPlacer.cpp).

class Rect_Reel;
class t_Point2D;

namespace KivSystem {

class CDbContourObject;
class CDbGrPolysObject;
class CDbMarkPointObject;
class CDbMarkerDrawing;
class CDbPolygoneTable;
class CDbTissusObject;

namespace SemiAutomatic {

// Moves a group that overlaps others of its kind on the plan to the nearest free place
// inside the search rectangle (right of, above or below what blocks it), then slides
// it towards the fabric start until it touches, and refreshes the overlap marks of
// the place it came from (the group's polygons rectangle on entry) and of the new one.
// alreadyFree: the group overlapped nothing and was only brought inside the search
// rectangle. Codes: 3021 no group, 3024 a group with neither polygon nor fusion chain
// (nothing moves), else the first failing step's, what was done so far staying. The
// layer's group walk is left on the group. AssertionError for a null drawing, fabric,
// rectangle or output.
void Placement_Semi_Automatique(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer,
                                CDbGrPolysObject* group, Rect_Reel* search, short* err, bool* alreadyFree);

// Drags a placed group to the target point in the section (1 the plan): several parts
// put their polygons' lower-left corner on it, a lone part its centre; on the plan the
// group then gets a semi-automatic placement, and a lone part that landed free is
// pushed on along the drag, within the visible area of the section
// (Zone_Visible_Section), until a piece, the area's edge or a shown guide line stops
// it, sliding on along what it met. The slides act on the layer's selected group,
// which must be the dragged one; the reference point is not read. The fabric's move
// direction is 0 on every exit. Codes: 3021 empty group walk on the layer (nothing
// changes), else the first failing step's, the moves done so far staying and the end
// steps (length or match position, change counter) skipped.
void Placement_Selon_Direction(CDbMarkerDrawing* drawing, short section, CDbTissusObject* fabric, short layer,
                               CDbGrPolysObject* group, CDbMarkPointObject const& reference, t_Point2D target,
                               short* err);

} // namespace SemiAutomatic

// Sorts the polygons from the left and from the bottom and numbers their cut ranks from 1
// (the wave order; the body stands with the slices, in Tranches.cpp).
void Trier_Et_Indexer_Polys_De_Gauche_Et_Par_En_Bas(CDbPolygoneTable* polygons, short section, short* err);
// A new contour holding a copy of the level-0 list, both rectangles and the centre;
// never the other levels nor the next link (the body is with the hole trials,
// Trous_Essais.cpp). AssertionError for a null argument.
void Dupliquer_Contour(CDbContourObject* contour, CDbContourObject** out);

} // namespace KivSystem
