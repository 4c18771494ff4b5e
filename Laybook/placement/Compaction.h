#pragma once

// The working list of compaction and the small operations every compaction step
// shares. Compaction never moves the placed groups of a layer directly: it clones the
// chain, flattens the clone into one polygon list (work section 1 only), moves the
// polygons of that list and copies the resulting positions back onto the real groups.
//
// The list holds the clone's polygons, which it does not own, except in fusion mode,
// where a fused group stands in it as one fusion polygon that the list owns:
// Detruire_Les_Poly_Fusions_Dans_Liste frees those before the list goes.
//
// Codes go through the last short* argument, set to 0 first; a function stops at the
// first non-zero code of a callee and passes it on, leaving what it moved in place.

#include "Laybook/geo/Rect_Reel.h"

#include <ctime>

class t_Point2D;

namespace KivSystem {

class CDbGrPolysObject;
class CDbPolygone;
class CDbPolygoneTable;

// Processor time allowed to one compaction before it cancels itself, in seconds.
constexpr long kLimiteTempsCompaction = 60;

// The processor-clock reading that the time limit counts from: read when first asked
// for, then whenever the drivers and compressions restart it.
std::clock_t kTimerTimeout();
void Redemarrer_kTimerTimeout();
// More than the limit since kTimerTimeout sets MaCancellation to 1. Answers whether
// the limit has passed.
bool Verifier_kTimerTimeout();

// Polygons of the groups in work section 1; with fusionAsOne a fused group counts once.
long Compte_Nb_De_Polys_Du_Plan_Layer(CDbGrPolysObject* first, bool fusionAsOne);
// The working list of the chain, n being the count of Compte_Nb_De_Polys_Du_Plan_Layer
// with the same flag. A fusion polygon names the group it was made from (cloned()). n < 0 gives 3002; n that is not the count, or beyond a list's
// 16-bit size, is a broken precondition (AssertionError). A fusion polygon that cannot
// be built passes its code on, with no list and nothing left allocated.
CDbPolygoneTable* Nouvelle_Liste_De_N_Polygones_Plan_Layer(CDbGrPolysObject* first, bool fusionMode, long n,
                                                           short* err);
// Deletes the list's fusion polygons; their slots dangle until the list goes.
void Detruire_Les_Poly_Fusions_Dans_Liste(CDbPolygoneTable* list);

// One spacing working contour on, or off, every polygon; nothing when half of both
// gaps counts as zero.
void Remplacer_Polys_Originaux_Par_Polys_Spacing(CDbPolygoneTable* list, double gapX, double gapY, short* err);
void Remplacer_Polys_Spacing_Par_Polys_Originaux(CDbPolygoneTable* list, double gapX, double gapY);

// 1-based position, 0 when absent; 8006 and 0 for a null list or polygon.
short Index_Poly_A_Placer_Dans_Liste_XX(CDbPolygoneTable* list, CDbPolygone* polygon, short* err);

// Translates unless the vector counts as zero on both axes; a polygon on a fold keeps
// its Y. AssertionError for a null polygon.
void Add_Vect_Poly_Si(CDbPolygone* polygon, t_Point2D const& v);

// Pushes the top contour scaled by the percentages about the polygon's centre, and
// takes it off again keeping the centre where the scaled outline left it.
// AssertionError, nothing pushed, when the stack is full.
void Scale_Poly(CDbPolygone* polygon, double sxPercent, double syPercent);
void Eliminer_Scale_Poly(CDbPolygone* polygon);

// The same placed instance in a chain, with its group; both null when none.
// 3018 null chain, 3023 null polygon.
void Retourne_GrPolys_Et_Poly_Ref(CDbPolygone* polygon, CDbGrPolysObject* first, short* err, CDbPolygone** found,
                                  CDbGrPolysObject** group);
// Copies the positions of the treated clone back onto the placed chain, by the
// lower-left corners. The treated chain is a clone of the placed one: each group and
// polygon goes back to the one at its place in the placed chain, when that is the
// same instance, and never to a look-alike elsewhere. A fused group is carried by the
// fusion polygon the list built from it: polygons and fusion contours move by the
// same vector, taken against the fusion rectangle, so they never part.
void Asservir_GrPolys_Place_Au_GrPolys_Traite(CDbGrPolysObject* placed, CDbGrPolysObject* treated,
                                              CDbPolygoneTable* list, bool fusionMode, short* err);

// The rectangle of the selected groups; the inverted (5000, -5000, -5000, 5000), not
// flagged empty, when none is selected.
Rect_Reel Rectangle_Englobant_Selection(CDbGrPolysObject* first, short* err);
// One and a half average widths before the first polygon sticking out above the
// width, never below -10; -10 for an empty list.
double Debut_En_X_Des_Overlaps_Placement(CDbPolygoneTable* list, double width, short* err);

} // namespace KivSystem
