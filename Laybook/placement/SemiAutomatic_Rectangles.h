#pragma once

// Rectangle contours for dropping a piece onto a marker that already holds a
// placement: the slot search looks only at the end of the placement, where every
// placed part stands for its bounding rectangle, closed above the usable width and to
// the left of the search start by two walls.
//
// Every contour made here owns its level-0 list, but CDbContourObjectsTable never
// frees a level 0: whoever empties such a list frees each entry's level 0 first
// (Detruis_Contour(0)), and destroys the piece's rectangle contour itself.

class Rect_Reel;

namespace KivSystem {

class CDbContourObject;
class CDbContourObjectsTable;
class CDbGrPolysObject;
class CDbMarkerDrawing;
class CDbPolygone;
class CDbTissusObject;

// Appends a rectangle contour of rect centred on the point given; the code is never
// set. AssertionError for a null list or code.
void Construire_Liste_Contours(Rect_Reel const& rect, double centreX, double centreY, CDbContourObjectsTable*& list,
                               short* err);

// The search start X (what the placement's end leaves for a drop, 0.00006 when the
// placement is short) and, in the emptied list, the rectangle contours of every part of
// the groups from first onwards, whatever their section, that ends beyond it.
// AssertionError for a null drawing, current fabric, fabric, list, code or start.
void Construction_Liste_De_Contours_Rect_De_Polys_Places(CDbMarkerDrawing* drawing, short section,
                                                         CDbTissusObject* fabric, short layer, CDbGrPolysObject* first,
                                                         short* err, double* startX, CDbContourObjectsTable*& list);

// Appends the wall above the usable width and the wall left of the start to the list,
// and hands back a new rectangle contour of the polygon. AssertionError for a null
// fabric, polygon, code or output.
void Construire_Contours_Auxilliaires_Travail(CDbTissusObject* fabric, short layer, CDbPolygone* polygon, double startX,
                                              short* err, CDbContourObjectsTable& list, CDbContourObject** working);

// True when the rectangle, shrunk a little (four times as much on the right), lies
// inside the bounding rectangle of one contour of the list; the code becomes 0.
bool Rectangle_Est_Dans_Polygone_Liste_Contours(Rect_Reel rect, CDbContourObjectsTable& list, short* err);

} // namespace KivSystem
