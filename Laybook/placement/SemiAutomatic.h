#pragma once

// What the marker layer calls of semi-automatic placement: placing a moved group at a
// free position, the default cutting order of a polygon table, duplicating a contour.
// The fabric's placement lists (CDbTissusObject::Allocation_Listes_De_Polys_Pieces_Grandeurs
// and Desallocation_Listes_De_Polys_Pieces_Grandeurs) have their bodies here too.

class Rect_Reel;

namespace KivSystem {

class CDbContourObject;
class CDbGrPolysObject;
class CDbMarkerDrawing;
class CDbPolygoneTable;
class CDbTissusObject;

namespace SemiAutomatic {

// Places the group at a free position of the layer inside the visible rectangle and
// recomputes its rectangles; the flag is not read by the callers.
void Placement_Semi_Automatique(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer,
                                CDbGrPolysObject* group, Rect_Reel* visible, short* err, bool* flag);

} // namespace SemiAutomatic

// Sorts the polygons from the left and from the bottom and numbers their cut ranks from 1
// (the wave order; the body stands with the slices, in Tranches.cpp).
void Trier_Et_Indexer_Polys_De_Gauche_Et_Par_En_Bas(CDbPolygoneTable* polygons, short section, short* err);
// A new contour duplicating the level-0 list, rectangles, centre and attributes;
// AssertionError for a null argument.
void Dupliquer_Contour(CDbContourObject* contour, CDbContourObject** out);

} // namespace KivSystem
