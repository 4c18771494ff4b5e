#pragma once

// Moving the polygons of a compaction working list along an axis as far as the other
// polygons and a bound allow, and pushing along a path: a polygon that moves hands
// the move on to its neighbours. Everything works on the current outlines, which
// during compaction are the spacing working contours.
//
// Directions: 1 left (smaller X), 2 right, 3 down (towards the lower fabric edge),
// 4 up. A neighbour table is a Liste_De_Tranches_Data whose slot i holds the
// neighbours of the polygon at working-list position i + 1.
//
// Codes go through the short* argument, set to 0 first; a function stops at the first
// non-zero code of a callee, leaving what it moved in place. The pushing loops give up
// their remaining work once the processor-time limit has cancelled the compaction.

#include "Laybook/geo/Rect_Reel.h"

namespace KivSystem {

class CDbMarkPointObject;
class CDbPolygone;
class CDbPolygoneTable;
class Liste_De_Tranches_Data;

// The other polygons of the list whose X (inX) or Y interval meets P's, touching
// included, appended to out, which is then sorted by bottom (inX) or by left.
void Detection_Voisins_Poly(CDbPolygoneTable* list, CDbPolygone* polygon, bool inX, CDbPolygoneTable* out, short* err);
// The polygons whose right is strictly left of P's right, or whose left is strictly
// right of P's left.
void Les_Voisins_Gauche_Poly(CDbPolygoneTable* list, CDbPolygone* polygon, CDbPolygoneTable* out, short* err);
void Les_Voisins_Droite_Poly(CDbPolygoneTable* list, CDbPolygone* polygon, CDbPolygoneTable* out, short* err);

// How far P can move in the direction before it touches another polygon of the list
// or the bound, less 0.00006 so that nothing touches. Blocked, with a zero vector,
// when P is at or beyond the bound or already overlaps a polygon in its sweep.
// nearest is the list position of the closest obstacle, 0 for the bound. Polygons
// beyond the reach of the nearest rectangles are not measured: the answer is, to the
// last bit, that of measuring every polygon of the sweep in list order (Poussees_p.h).
void Distance_Poly_Liste_Polys(CDbPolygoneTable* list, CDbPolygone* polygon, bool useRectangles, short direction,
                               Rect_Reel bound, short* err, CDbMarkPointObject* vector, bool* blocked, short* nearest);

// Pushes every polygon to push as far as it goes in the direction and then, in turn,
// its neighbours of the table; every moved polygon is appended to moved. A reference
// polygon, when given, rides down with every polygon pushed down, and only while it
// sticks out above the width; a ride that would take it across a polygon it did not
// cross before is cut to the reference's own free move down. A polygon to push must be
// in the working list. A polygon
// that stayed where it was is not searched again until something has moved.
void Pousser_Polys_Et_Voisins_Selon_Parcours(Rect_Reel region, CDbPolygoneTable* list, CDbPolygoneTable* toPush,
                                             Liste_De_Tranches_Data* table, short direction, double maxMove,
                                             CDbPolygone* reference, double width, double length,
                                             CDbPolygoneTable* moved, short* err);
// Drops P; when it cannot drop, slides it sideways in small steps to the column where
// it drops furthest, or puts it back. When P moved, its vertical neighbours are pushed
// down after it.
void Decoller_Et_Pousser_Poly_Et_Voisins(Rect_Reel region, CDbPolygoneTable* list, CDbPolygone* polygon,
                                         Liste_De_Tranches_Data* verticalTable, CDbPolygoneTable* neighbours,
                                         CDbPolygoneTable* moved, CDbPolygone* reference, double width, double length,
                                         short* err, bool* movedFlag);
// Unsticks and pushes down the reference polygon and its vertical neighbours to two
// levels while the reference sticks out above the width.
void Pousser_Polys_Et_Voisins_En_Bas(Rect_Reel region, CDbPolygoneTable* list, Liste_De_Tranches_Data* verticalTable,
                                     Liste_De_Tranches_Data* lateralTable, CDbPolygone* reference, double width,
                                     double length, short* err);
// Frees the way down of a polygon that sticks out: pushes its lateral neighbours
// aside and follows the obstacles under it.
void Liberer_Obstacles_Et_Pousser_En_Bas(Rect_Reel region, CDbPolygoneTable* list,
                                         Liste_De_Tranches_Data* verticalTable, Liste_De_Tranches_Data* lateralTable,
                                         CDbPolygone* polygon, double width, double length, short* err);

} // namespace KivSystem
