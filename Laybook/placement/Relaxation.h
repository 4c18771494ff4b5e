#pragma once

// Relaxation, the expanding half of compaction: the overlapping polygons of a working
// list are separated strip by strip, upwards inside vertical slices or rightwards
// inside horizontal ones. Apart from bringing negative coordinates back to 0, every
// move pushes polygons away from the ones below them (upwards) or on their left
// (rightwards), the whole part of a slice beyond the pushing polygon together.
//
// Codes go through the short* argument, set to 0 first; a callee's first non-zero code
// ends the work at once, what moved staying moved.

#include <QVector>

namespace KivSystem {

class CDbMarkPointObject;
class CDbPolygone;
class CDbPolygoneTable;

// The polygons of a slice above one polygon and on its right, taken from the same
// slice. Owns both lists, not their polygons.
class Voisin_Polygone_Data
{
public:
    Voisin_Polygone_Data();
    Voisin_Polygone_Data(Voisin_Polygone_Data const&) = delete;
    Voisin_Polygone_Data& operator=(Voisin_Polygone_Data const&) = delete;
    ~Voisin_Polygone_Data();

    CDbPolygoneTable* Dessus;
    CDbPolygoneTable* Droite;
};

// Pushes the spacing contours (gapX, gapY), brings every polygon into x >= 0, y >= 0,
// cuts the list into slices from x = 0 (columns when vertical), hands back to the
// previous slice the polygons that stand mostly in it, relaxes every slice and, when
// vertical, lifts a slice out of negative Y; then pops the spacing contours.
void Relaxation_Du_Placement_Layer_Selon_Parcours(CDbPolygoneTable* list, double gapX, double gapY, bool vertical,
                                                  short* err);

// For each polygon of the slice in order, the first of its neighbours above (vertical)
// or on its right that overlaps it is cleared by pushing the whole part of the slice
// beyond the polygon, step after step of getMoveStepDegage() (never below 0.1) while
// the overlap's height or width is not used up. records: one per polygon, in the
// slice's order.
void Relaxation_Optimum_En_Y_Tranche_Polys(CDbPolygoneTable* slice, QVector<Voisin_Polygone_Data*> const& records,
                                           bool vertical, short* err);

// Files Q in W's list above, below, on the right or on the left by where it meets W's
// rectangle grown by 1 to the right and upwards; a null list takes nothing, and
// neither does Q being W or not meeting it.
void Calissifier_Poly_Regarde_Dans_Voisins_Du_Poly_Regardant(CDbPolygone* watching, CDbPolygone* watched,
                                                             CDbPolygoneTable* above, CDbPolygoneTable* right,
                                                             CDbPolygoneTable* below, CDbPolygoneTable* left,
                                                             short* err);

// The height (vertical) or width of the intersection of the two rectangles, 0 when
// they do not meet.
double Distance_Max_A_Pousser_Pour_Degager(CDbPolygone* P, CDbPolygone* Q, bool vertical, short* err);

// The smallest push that frees Q from P along the axis, less the contact tolerance,
// measured by moving Q by d and letting it come back towards P; Q ends where it was.
// False, out untouched, when Q is P; false, out zero, when Q does not lie beyond P.
bool Pousser_Le_Poly_Inter_Va_Degager(CDbPolygone* P, double d, CDbPolygone* Q, CDbPolygoneTable* neighbours,
                                      bool vertical, short* err, CDbMarkPointObject* out);

} // namespace KivSystem
