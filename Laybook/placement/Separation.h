#pragma once

// Separating placed contours that overlap after compaction. The moves only ever go
// towards larger X (along the fabric) and larger Y (across it); the slide back that
// follows a push is the one move the other way, and it stops just short of touching.
// Everything works on the contours in place, every level of their stacks together
// with their rectangles and centres.
//
// Codes go through the short* argument, set to 0 first; a callee's first non-zero code
// is passed on and ends the work where it stands.

#include "Laybook/geo/Rect_Reel.h"

namespace KivSystem {

class CDbContourObject;
class CDbMarkPointObject;
class CDbPolygoneTable;

// Moves the contour and every contour chained after it by v: every level from 0 to the
// top, the bounding rectangle and the centre. A vector that counts as zero on both
// axes moves nothing. AssertionError for a null chain.
void Add_Vect_Contour_Si(CDbContourObject* chain, CDbMarkPointObject const& v);

// The vector that slides the moving contour along the direction (1 towards smaller X,
// 2 larger X, 3 smaller Y, 4 larger Y) until it is 0.00006 short of touching the fixed
// one, searched from the moving contour's side to the fixed one's. Only the top levels
// are read. A search that reaches 5000 gives 5000 with its sign; an unknown direction
// gives (0, 0). Returns direction - 1, which tells nothing.
short Distance_Poly_A_Poly_Ortho_Plus(CDbContourObject* fixed, CDbContourObject* moving, short direction,
                                      CDbMarkPointObject* out);

// Pushes the moving contour by the push vector and slides it back against the fixed
// one: down after an upward push, left after a push to the right, not at all after a
// push that counts as zero. Nothing when both name the same contour.
void Pousser_Le_Poly_Inter_Pour_Degager(CDbContourObject* fixed, CDbContourObject* moving, CDbMarkPointObject push);

// Lifts or pushes right, whichever leaves the shorter net move once slid back; a tie
// goes to X.
void Choisir_Et_Degager_En_X_Ou_En_Y(CDbContourObject* first, CDbContourObject* second);

// Steps c2 by step2 and c1 by step1 until their top levels no longer overlap. Gives up
// after as many overlapping steps as the iterations-before-pushing setting, or once
// the signed sum of the steps' components passes the limit, and then puts both back
// where they started. A setting below 1 moves nothing.
void Liberer_Les_Polys_Imbriques_Par_Direction(CDbContourObject* c1, CDbContourObject* c2, CDbMarkPointObject step1,
                                               CDbMarkPointObject step2, double limit, short* err, bool* freed);

// The share of the narrower rectangle's width (En_Y) or height (En_X) over which the
// two overlap when one straddles an edge of the other; 0 otherwise.
double Partie_Vue_Par_Regardant_En_Y(Rect_Reel r, Rect_Reel s);
double Partie_Vue_Par_Regardant_En_X(Rect_Reel r, Rect_Reel s);
// One X extent (En_Y) or Y extent (En_X) within the other, bounds included.
bool Deux_Rectangle_Se_Croisent_Au_Complet_En_Y(Rect_Reel r, Rect_Reel s);
bool Deux_Rectangle_Se_Croisent_Au_Complet_En_X(Rect_Reel r, Rect_Reel s);

// Moves one or both of two overlapping contours apart, preferring short moves, and
// replaces a separation that went too far by the cheapest elementary one. The pair
// always ends apart, whatever the iterations-before-pushing setting, and neither
// contour ends towards smaller X or Y than it began.
void Liberer_Les_Deux_Polygones(CDbContourObject* c1, CDbContourObject* c2, short* err);
// Frees p and q along three direction pairs (p's step ak, q's step bk) and keeps the
// cheapest; a cheap enough first find, or any find after a failed first path, is
// taken at once.
void Traiter_Par_Meilleur_Chemin_Degager(CDbMarkPointObject a1, CDbMarkPointObject b1, CDbMarkPointObject a2,
                                         CDbMarkPointObject b2, CDbMarkPointObject a3, CDbMarkPointObject b3,
                                         CDbContourObject* p, CDbContourObject* q, short* err);
// Keeps a separation from start to end unless it moved a contour by 0.3 of the smaller
// width or height or more; then tries the eight elementary direction pairs from the
// start and keeps the cheapest that frees, or the separation when none does.
void Valider_Deplacement_Ou_Refaire(CDbMarkPointObject start1, CDbMarkPointObject start2, CDbMarkPointObject end1,
                                    CDbMarkPointObject end2, CDbContourObject* c1, CDbContourObject* c2, short* err);

// Passes over a list that stop separating once nothing settles: a pair that keeps
// trading places would otherwise go on for ever.
constexpr int kPassesEliminationOverlapsMax = 100;

// Brings every polygon of the list into X >= 0, Y >= 0 (a fold polygon keeps its Y)
// and separates each overlapping pair, pass after pass, until a pass leaves the same
// overlapping polygons where they were, their number changes, the cancellation is set
// or the bound on passes is reached. The list keeps its order and its polygons.
void Eliminer_Overlaps_Liste_Polygones(CDbPolygoneTable* list, short* err);

} // namespace KivSystem
