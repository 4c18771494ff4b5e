/*
 * Tests whether match points on placed pieces line up with a fabric's repeat, and computes how far
 * a piece must travel to bring them into line. Points are first reduced to positions inside the
 * repeat; the kind of link between two pieces then selects one rule per axis, which serves both
 * the test and the distance. Travel functions read Direction_Deplacement_Fin from the fabric, so
 * it must be set before they are called. Nouveau_Traitement_Match_Possible supplies the point
 * lists that the test routines walk, in a fixed order that callers rely on. Link ends and points
 * are numbered from 1, while the tables are subscripted from 0.
 */
#include "Laybook/editing/Echantillon.h"

#include "KivCore/core/Exceptions.h"
#include "KivCore/units/KivLocale.h"
#include "Laybook/base/IndexTypes.h"
#include "Laybook/base/MarkerNumeric.h"
#include "Laybook/editing/Chevauchement.h"
#include "Laybook/editing/Edition_p.h"
#include "Laybook/editing/LiensPieces.h"
#include "Laybook/marker/contours/ContourObject.h"
#include "Laybook/marker/contours/MarkPointObject.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/TissuStylesObjectTable.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/objects/LineObject.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/objects/PolygoneTable.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "Laybook/marker/settings/PrefDisplayPrint.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace KivSystem {

namespace {

// Slack shared by the reduction to a repeat and by the margin tests, so a coordinate a rounding
// error short of a boundary is treated as being on it.
constexpr double k_Tol_Bande = 0.00001;
// Starting this far outside a margin keeps a line lying exactly on the margin ahead of the point,
// provided k_Tol stays smaller than this value.
constexpr double k_Decalage_Bord = 0.00012;
// Starting value for the minimum searches. It is also what the distance outputs hold when a
// function returns false, so callers must test the return value before using the distance.
constexpr double k_Aucun_Deplacement = 100000.0;

// A NaN or infinite offset counts as no offset; otherwise it would spread through every position
// derived from it.
double Decalage_Utilisable(double offset)
{
    return std::isfinite(offset) ? offset : 0.0;
}

// Reduces v to its place within one repeat, measured from the offset. The result is not wrapped
// again after the offset is taken off: v = 21, repeat = 10 and offset = 3 give 1 - 3 = -2. Callers
// therefore have to accept negative positions.
double Position_Relative(double v, double repeat, double offset)
{
    // Without a usable repeat the coordinate passes through unchanged, which also keeps fmod and
    // the division below away from a zero divisor.
    if (!Repetition_Utilisable(repeat))
        return v;
    // Adding the slack before fmod and removing it afterwards makes a value just under a multiple
    // land near 0 instead of near the repeat: with repeat 10, 19.999995 gives -0.000005, not
    // 9.999995.
    double r = std::fmod(v + k_Tol_Bande, repeat) - k_Tol_Bande;
    offset = Decalage_Utilisable(offset);
    if (!Egal_Zero(offset, k_Tol)) {
        // Whole repeats in the offset are dropped, so 23 with a repeat of 10 shifts by 3. The
        // count is held within the range of a 16-bit integer; beyond that, whole repeats stay in
        // the shift.
        double const n = std::max(-32768.0, std::min(32767.0, std::trunc(offset / repeat)));
        r -= offset - n * repeat;
    }
    return r;
}

// Travel along one axis: Avant increases the coordinate, Arriere decreases it, and Aucun means the
// move runs along the other axis or the direction code is not known.
enum class Sens { Aucun, Avant, Arriere };

// Codes 1 and 2 move along X, 3 and 4 along Y; the even code of each pair is the increasing one.
// Direction 2 asked for Y gives Aucun.
Sens Sens_Selon_Direction(short direction, bool alongX)
{
    if (direction == (alongX ? 2 : 4))
        return Sens::Avant;
    if (direction == (alongX ? 1 : 3))
        return Sens::Arriere;
    return Sens::Aucun;
}

// How two linked points must sit in the repeat: at equal positions, both at the link's offset, at
// positions adding up to a repeat, or both half a repeat from a reference.
enum class Regle { Droite, Decalee, Miroir, Demi };

// The two tables are read in parallel, so entry n of both describes link kind n. Kind 9, for
// example, is Decalee along X and Demi along Y. A new kind needs an entry in both tables and a
// higher bound in the test.
Regle Regle_Du_Lien(std::int32_t kind, bool alongX)
{
    static Regle const x[]
        = {Regle::Droite, Regle::Decalee, Regle::Droite, Regle::Decalee, Regle::Miroir, Regle::Droite,
           Regle::Miroir, Regle::Decalee, Regle::Miroir, Regle::Decalee, Regle::Demi};
    static Regle const y[]
        = {Regle::Droite, Regle::Droite, Regle::Decalee, Regle::Decalee, Regle::Droite, Regle::Miroir,
           Regle::Miroir, Regle::Miroir, Regle::Decalee, Regle::Demi,    Regle::Decalee};
    // Kinds outside the tables fall back to the straight rule, which also keeps the subscript in
    // range.
    if (kind < 0 || kind > 10)
        return Regle::Droite;
    return alongX ? x[kind] : y[kind];
}

// Turns a zero or negative travel into a full repeat, so a point already in place is sent to the
// next equivalent position rather than being told not to move.
double Au_Moins_Une_Repetition(double v, double repeat)
{
    return v < k_Tol ? repeat : v;
}

// Distance that brings position p onto q, going round the repeat when q lies behind. With repeat
// 10, moving forward from 3 to 7 takes 4, and from 7 to 3 takes 10 - 7 + 3 = 6. Equal positions
// give a whole repeat. With no direction the offset o comes back unchanged.
double Regle_Droite(Sens sens, double o, double p, double q, double repeat)
{
    switch (sens) {
    case Sens::Avant:
        return q > p + k_Tol ? q - p : repeat - p + q;
    case Sens::Arriere:
        return q < p - k_Tol ? p - q : p + repeat - q;
    default:
        return o;
    }
}

// Distance that brings p onto the offset o, whatever the position of the partner. With repeat 10,
// o = 2 and p = 5, forward gives 7 (5 + 7 = 12, which is 2 in the next repeat) and backward gives
// 13 (5 - 13 = -8, again 2). The result can thus exceed one repeat.
double Regle_Decalee(Sens sens, double o, double p, double repeat)
{
    double v = o;
    if (sens == Sens::Avant)
        v = o + repeat - p;
    else if (sens == Sens::Arriere)
        v = p > k_Tol ? p + repeat - o : o + repeat;
    return Au_Moins_Une_Repetition(v, repeat);
}

// Distance that brings p to the middle of the repeat. With repeat 10, forward takes 2 from p = 3
// and 8 from p = 7; backward takes 8 and 2. Starting exactly at 5 gives a full repeat both ways,
// backward through the final helper.
double Regle_Demi(Sens sens, double p, double repeat)
{
    double const h = repeat * 0.5;
    double v = repeat;
    if (sens == Sens::Avant)
        v = p < h ? h - p : h + repeat - p;
    else if (sens == Sens::Arriere)
        v = p < h ? h + p : p - h;
    return Au_Moins_Une_Repetition(v, repeat);
}

// Distance that brings p to the mirror image of q, at repeat - q. With repeat 10 and q = 4 the
// target is 6: forward takes 3 from p = 3 and 8 from p = 8, while backward takes 7 from p = 3 and
// 2 from p = 8.
double Regle_Miroir(Sens sens, double o, double p, double q, double repeat)
{
    // The mirror applies only when the link has no offset or the partner already sits at that
    // offset. Otherwise the point is aimed at the offset itself.
    if (!(Egal_Zero(q - o, k_Tol) || o == 0.0))
        return Regle_Decalee(sens, o, p, repeat);
    double const m = repeat - q;
    double v = o;
    if (sens == Sens::Avant)
        v = p + k_Tol <= m ? m - p : m + repeat - p;
    else if (sens == Sens::Arriere)
        v = p - k_Tol > m ? p - m : p + q;
    // In the backward case above, p + q is p + repeat - m written shorter, since m is repeat - q.
    return Au_Moins_Une_Repetition(v, repeat);
}

// Threshold below which Faire_Traitement_Pour_Nouveau_Point_Match treats a displacement as zero
// and goes on to the next list.
constexpr double k_Deplacement_Nul = 1e-12;

// One end of a match link: piece index, 1-based point index, side, on the outline.
struct Bout
{
    short piece;
    short point;
    bool side;
    // Tells which list the point index refers to: the outline when true, the internal points when
    // false. The same index can exist in both, so an end is ambiguous without it.
    bool outline;

    // All four fields take part, because a link is looked up by comparing a complete end with both
    // ends stored in it.
    bool operator==(Bout const& o) const
    {
        return piece == o.piece && point == o.point && side == o.side && outline == o.outline;
    }
};

Bout Premier_Bout(CDbLienDeuxPiecesObject const& l)
{
    return Bout{l.Piece_1, l.Point_1, l.Cote_1, l.Sur_Contour_1};
}

Bout Second_Bout(CDbLienDeuxPiecesObject const& l)
{
    return Bout{l.Piece_2, l.Point_2, l.Cote_2, l.Sur_Contour_2};
}

// An outline mirrored in exactly one axis runs the other way round.
bool Miroir_Sur_Un_Seul_Axe(CDbTissusObject* fabric, CDbPolygone* polygon, short* err, bool* mirrored)
{
    // The flags start false so that mirrored has a defined value even on failure. Mirroring in
    // both axes is a half turn and keeps the running order, hence the inequality rather than an
    // "or".
    bool symX = false, symY = false;
    Get_A_Sym_X_Et_A_Sym_Y_Du_Poly(fabric, polygon, err, &symX, &symY);
    *mirrored = symX != symY;
    return *err == 0;
}

// Finds the polygon that holds part as its Poly_Cut_Down. Nouveau_Traitement_Match_Possible needs
// this owner, because it reaches the cut-down lists through it. When no polygon in the group holds
// the part, the part itself is returned.
CDbPolygone* Proprietaire_Partie(CDbGrPolysObject* group, CDbPolygone* part)
{
    for (CDbPolygone* q = group->Premier_Poly; q != nullptr; q = q->Poly_Suivant) {
        if (q->Poly_Cut_Down == part)
            return q;
    }
    return part;
}

// Style numbers start at 1 while the table getter is given style - 1. A fabric without styles or a
// number out of range yields null, which the link search accepts as "no links".
CDbLiensPiecesTableObject* Table_Liens(CDbTissusObject* fabric, short style)
{
    if (fabric->Styles_Tissu == nullptr || style < 1 || style > fabric->Styles_Tissu->Get_Nb_Styles())
        return nullptr;
    return fabric->Styles_Tissu->Get_L_Liens_Pieces(static_cast<short>(style - 1));
}

// Follows the number of decimals in the locale, so the match test is as strict as the displayed
// units: 3 decimals give 0.001. Other precisions than 2, 3 and 4 use the coarse 0.1.
double Tolerance_Precision()
{
    switch (KivLocale().precision()) {
    case 2:
        return 0.01;
    case 3:
        return 0.001;
    case 4:
        return 0.0001;
    default:
        return 0.1;
    }
}

bool Lignes_Presentes(CDbLineTableObject const* lines)
{
    return lines != nullptr && !lines->Lignes.empty();
}

bool Proche(double v, double tolerance, double repeat)
{
    return std::fabs(v) <= tolerance || std::fabs(std::fabs(v) - repeat) <= tolerance;
}

// Testing counterpart of the distance rules, where a and b are the reduced positions of the two
// points, o the link's offset and m the tolerance. The mirror rule looks at the sum: with repeat
// 10, positions 4 and 6 match.
bool En_Match_Selon_Regle(Regle regle, double a, double b, double o, double repeat, double m)
{
    switch (regle) {
    case Regle::Miroir:
        return Proche(a + b, m, repeat);
    // Both points are tested on their own against the offset, so two points that agree with each
    // other but sit elsewhere in the repeat do not match.
    case Regle::Decalee:
        return (std::fabs(a - o) <= m || std::fabs(a - o - repeat) <= m)
            && (std::fabs(b - o) <= m || std::fabs(b - o - repeat) <= m);
    case Regle::Demi: {
        double const c = o + repeat / 2.0;
        return Proche(a - c, m, repeat) && Proche(b - c, m, repeat);
    }
    default:
        return Proche(a - b, m, repeat);
    }
}

} // namespace

// Clears both margins when one vertical repeat no longer fits between them. With a minimum width
// of 60 and margins of 2 and 2, a repeat of 56 already triggers it, since 56 + 2 >= 60 - 2. The
// fabric is modified in place.
void Invalider_Marges_Swatch_Si_Largeur_Insuffisante(CDbTissusObject* fabric, short* err)
{
    KIV_ASSERT(err != nullptr);
    *err = 0;
    if (fabric == nullptr) {
        *err = 3015;
        return;
    }
    CDbLineTableObject const* lines = fabric->Lignes_Swatch_Horizontales;
    // Without horizontal swatch lines the vertical repeat does not constrain the layer, so the
    // margins stay as they are.
    if (lines == nullptr || lines->Lignes.empty())
        return;
    if (fabric->Repeat_Y + fabric->Marge_Pres >= fabric->Get_Min_Largeur_Layer_Tissu() - fabric->Marge_Loin) {
        fabric->Marge_Pres = 0.0;
        fabric->Marge_Loin = 0.0;
    }
}

// Reduces each axis with its own repeat and offset. The outputs are written even when the fabric
// is null, so callers never read unset values; an axis without a usable repeat keeps its raw
// coordinate.
void Position_Relative_Dans_Echantillon(CDbTissusObject* fabric, double x, double y, short* err, double* rx, double* ry)
{
    KIV_ASSERT(err != nullptr && rx != nullptr && ry != nullptr);
    *err = 0;
    if (fabric == nullptr) {
        *err = 3015;
        *rx = 0.0;
        *ry = 0.0;
        return;
    }
    *rx = Position_Relative(x, fabric->Repeat_X, fabric->Swatch_Offset_X);
    *ry = Position_Relative(y, fabric->Repeat_Y, fabric->Swatch_Offset_Y);
}

// Mirror distance along X. The fabric must not be null, and a fabric currently moving along Y
// gives no X direction: the rule then falls back on the offset, or on a full repeat when that is
// below k_Tol.
double getSymmetricalX(CDbTissusObject* fabric, double offset, double own, double linked)
{
    KIV_ASSERT(fabric != nullptr);
    return Regle_Miroir(Sens_Selon_Direction(fabric->Direction_Deplacement_Fin, true), offset, own, linked,
                        fabric->Repeat_X);
}

// Y counterpart of getSymmetricalX, reading the Y repeat and directions 3 and 4.
double getSymmetricalY(CDbTissusObject* fabric, double offset, double own, double linked)
{
    KIV_ASSERT(fabric != nullptr);
    return Regle_Miroir(Sens_Selon_Direction(fabric->Direction_Deplacement_Fin, false), offset, own, linked,
                        fabric->Repeat_Y);
}

// Distance the own point must travel along one axis to satisfy the link. All four positions must
// already be reduced by Position_Relative_Dans_Echantillon, as the rules assume values around a
// single repeat. The link's kind picks the rule, so the same positions can give different
// distances along X and Y.
double getOffset(CDbLienDeuxPiecesObject* link, CDbTissusObject* fabric, double offsetX, double offsetY, bool alongX,
                 double rxOwn, double rxLinked, double ryOwn, double ryLinked)
{
    KIV_ASSERT(link != nullptr && fabric != nullptr);
    Sens const sens = Sens_Selon_Direction(fabric->Direction_Deplacement_Fin, alongX);
    double const o = alongX ? offsetX : offsetY;
    double const p = alongX ? rxOwn : ryOwn;
    double const q = alongX ? rxLinked : ryLinked;
    double const repeat = alongX ? fabric->Repeat_X : fabric->Repeat_Y;
    switch (Regle_Du_Lien(link->Sorte, alongX)) {
    case Regle::Decalee:
        return Regle_Decalee(sens, o, p, repeat);
    case Regle::Miroir:
        return alongX ? getSymmetricalX(fabric, o, p, q) : getSymmetricalY(fabric, o, p, q);
    case Regle::Demi:
        return Regle_Demi(sens, p, repeat);
    default:
        return Regle_Droite(sens, o, p, q, repeat);
    }
}

// Finds the nearest swatch line strictly ahead of a point in the direction of travel, and returns
// the distance to it. Lines across the move are used: vertical ones for X, horizontal ones for Y.
// False with err at 0 means no reachable line; a direction outside 1 to 4 also ends that way.
bool Trouve_Distance_Minimum_Deplacement_Ligne_Echantillon(double x, double y, CDbTissusObject* fabric, short layer,
                                                           short* err, double* distance)
{
    KIV_ASSERT(err != nullptr && distance != nullptr);
    *err = 0;
    *distance = k_Aucun_Deplacement;
    if (fabric == nullptr) {
        *err = 3015;
        return false;
    }
    short const d = fabric->Direction_Deplacement_Fin;
    bool const alongX = d == 1 || d == 2;
    CDbLineTableObject* lines = alongX ? fabric->Lignes_Swatch_Verticales : fabric->Lignes_Swatch_Horizontales;
    double const repeat = alongX ? fabric->Repeat_X : fabric->Repeat_Y;
    if (!Repetition_Utilisable(repeat))
        return false;
    double s = Decalage_Utilisable(alongX ? fabric->Swatch_Offset_X : fabric->Swatch_Offset_Y);
    double v = alongX ? x : y;
    // Whole repeats are taken off the offset because p below is reduced to a single repeat, and
    // only three repeats of lines are searched.
    if (s > repeat)
        s -= repeat * std::trunc(s / repeat);
    // Further copies of the lines are laid out towards the travel: added repeats for directions 2
    // and 4, subtracted ones for 1 and 3.
    double const sign = d == 2 || d == 4 ? 1.0 : -1.0;

    // The usable band runs from near to top in Y. Both are compared with the unreduced y, not with
    // the position in the repeat.
    double const top = fabric->Get_Largeur_Layer_Tissu(layer) - fabric->Marge_Loin;
    double const near = fabric->Marge_Pres;
    double extra = 0.0;
    if (alongX) {
        // A move along X cannot change y, so a point outside the band can never become valid.
        if (y > top || y < near)
            return false;
    } else if (d == 4) {
        if (y > top)
            return false;
        // A point below the band moving up may enter it. The search starts at the margin and the
        // gap is added later: with near = 2 and y = 0.5, v is 1.99988 and extra 1.49988.
        if (y < near) {
            v = near - k_Decalage_Bord;
            extra = v - y;
        }
    } else if (d == 3) {
        // Moving down from below the band only leads further away; the case above the band mirrors
        // the one for direction 4.
        if (y < near)
            return false;
        if (y > top) {
            v = top + k_Decalage_Bord;
            extra = y - v;
        }
    }

    // floor rather than fmod keeps p at or above 0 for negative coordinates before the offset is
    // taken off: v = -3 with repeat 10 gives 7.
    double p = v - std::floor(v / repeat) * repeat;
    if (!Egal_Zero(s, k_Tol))
        p -= s;

    bool found = false;
    // Each pass shifts the lines by one more repeat and the search ends after the first pass with
    // a hit. With repeat 10, a line at 2 and a point at 7 moving forward, the first pass finds
    // nothing ahead and the second sees the line at 12, a distance of 5. With line positions
    // inside one repeat, later passes could only be longer.
    for (int k = 0; k < 3 && !found; ++k) {
        CDbLineTableObjectIter it(lines);
        CDbLineObject* line = nullptr;
        while (it.Suivant(&line)) {
            double const l = k * repeat * sign + line->Position;
            // The k_Tol gap makes the test strict: a point already on a line looks for the next
            // one.
            bool const ahead = (d == 1 || d == 3) ? l < p - k_Tol : (d == 2 || d == 4) && l > p + k_Tol;
            if (!ahead)
                continue;
            double const candidate = std::fabs(p - l) + extra;
            if (found && candidate >= *distance)
                continue;
            // The full move, including the gap to the band, must not carry the point past the
            // margin it is heading for. A zero margin sets no such limit.
            if (d == 3 && !Egal_Zero(near, k_Tol) && y - candidate < near)
                continue;
            if (d == 4 && !Egal_Zero(fabric->Marge_Loin, k_Tol) && y + candidate > top)
                continue;
            *distance = candidate;
            found = true;
        }
    }
    return found;
}

// Tells whether at least one point of the list is active as a match point for the given side. A
// null list counts as having none, so callers need not test their optional lists.
bool Liste_Vecteur_A_Nouveau_Pt_Match(CDbVecteursObjectTable* list, bool side)
{
    if (list == nullptr)
        return false;
    for (short i = 0; i < list->Get_Nb_Points(); ++i) {
        if ((*list)[i].Etat_Match_Link_Vecteur_ON(side))
            return true;
    }
    return false;
}

// Selects the point lists to match, in a fixed order: outline and internal points of the polygon,
// then outline and internal points of its cut-down part. Slots that do not apply stay null. The
// result says whether a selected list holds an active match point; when it is false, the lists may
// still have been filled.
bool Nouveau_Traitement_Match_Possible(CDbGrPolysObject* group, CDbPolygone* polygon, CDbVecteursObjectTable** list1,
                                       CDbVecteursObjectTable** list2, CDbVecteursObjectTable** list3,
                                       CDbVecteursObjectTable** list4)
{
    KIV_ASSERT(list1 != nullptr && list2 != nullptr && list3 != nullptr && list4 != nullptr);
    *list1 = *list2 = *list3 = *list4 = nullptr;
    // Groups with merged contours are excluded, and so are contours whose Index_Transfo is neither
    // 0 nor 1.
    if (group == nullptr || polygon == nullptr || group->Contours_Fusion != nullptr)
        return false;
    CDbContourObject const& contour = *polygon;
    short const top = contour.Index_Transfo;
    CDbPolygone* second = polygon->Poly_Cut_Down;
    if (top > 1 || top < 0)
        return false;
    // A polygon at level 1 is handled with its cut-down part only while that part is still at
    // level 0, since its outline is read from entry 0 below.
    if (top == 1 && second != nullptr && static_cast<CDbContourObject const&>(*second).Index_Transfo != 0)
        return false;

    *list1 = contour.Liste_Vect_Contour[0];
    *list2 = polygon->Liste_Vect_Internes;
    // The cut-down lists are filled only at level 1. With Index_Transfo at 0 they stay null even
    // if a cut-down part exists.
    if (top == 1 && second != nullptr) {
        *list3 = static_cast<CDbContourObject const&>(*second).Liste_Vect_Contour[0];
        *list4 = second->Liste_Vect_Internes;
    } else if (top == 1) {
        // At level 1 without a cut-down part the current outline is in entry 1. On a fold the
        // internal points are dropped as well; a polygon with a negative Partie_Coupee that is not
        // on a fold keeps entry 0.
        if (polygon->Sur_Pli) {
            *list1 = contour.Liste_Vect_Contour[1];
            *list2 = nullptr;
        } else if (polygon->Partie_Coupee >= 0) {
            *list1 = contour.Liste_Vect_Contour[1];
        }
    }
    // Internal points take part only while this display flag is on. Turning it off changes the
    // outcome of matching, not just the drawing.
    if (!CDbMarkerShareGlobales::instance()->getDisplayPrint().Flag(7)) {
        *list2 = nullptr;
        *list4 = nullptr;
    }
    bool const secondSide = second != nullptr && second->Cote;
    return Liste_Vecteur_A_Nouveau_Pt_Match(*list1, polygon->Cote)
        || Liste_Vecteur_A_Nouveau_Pt_Match(*list2, polygon->Cote)
        || Liste_Vecteur_A_Nouveau_Pt_Match(*list3, secondSide) || Liste_Vecteur_A_Nouveau_Pt_Match(*list4, secondSide);
}

// Looks up the link attached to one match point, then the placed polygon at its other end, and
// returns that polygon's point. The return value and linkFound are separate answers: linkFound
// true with a false result means the link exists but its partner is absent or unusable. On a false
// result x and y may hold a point that lies outside the margins.
bool Trouve_Poly_Place_Linke_Si_Existe_Et_Valide(CDbTissusObject* fabric, short layer, CDbLiensPiecesTableObject* links,
                                                 CDbVecteursObjectTable* list, CDbPolygone* polygon, short index,
                                                 bool outline, short* err, double* x, double* y, bool* linkFound,
                                                 CDbLienDeuxPiecesObject* link)
{
    KIV_ASSERT(err != nullptr && x != nullptr && y != nullptr && linkFound != nullptr);
    *err = 0;
    *x = 0.0;
    *y = 0.0;
    *linkFound = false;
    if (fabric == nullptr) {
        *err = 3015;
        return false;
    }
    if (links == nullptr || polygon == nullptr)
        return false;

    short const count = list != nullptr ? list->Get_Nb_Points() : short(0);
    if (outline) {
        bool mirrored = false;
        if (!Miroir_Sur_Un_Seul_Axe(fabric, polygon, err, &mirrored))
            return false;
        // Links store outline indexes in the unmirrored order, so the index is converted before
        // comparing. The first and last points coincide on an outline, so those two indexes are
        // left as they are.
        if (mirrored && index != 1 && index != count)
            Inverser_Ordre_Index(count, index, &index);
    }

    Bout const own{polygon->Index_Piece, index, polygon->Cote, outline};
    CDbLienDeuxPiecesObject const* found = nullptr;
    // A link has no preferred direction, so the point may be either end. The first link in table
    // order wins.
    for (CDbLienDeuxPiecesObject const& candidate : *links->Liens) {
        if (Premier_Bout(candidate) == own || Second_Bout(candidate) == own) {
            found = &candidate;
            break;
        }
    }
    *linkFound = found != nullptr;
    if (found == nullptr)
        return false;
    Bout const other = Premier_Bout(*found) == own ? Second_Bout(*found) : Premier_Bout(*found);

    CDbGrPolysObject* partnerGroup = nullptr;
    CDbPolygone* partner = nullptr;
    bool partnerIsSecond = false;
    // The partner must come from the same size and bundle; otherwise the same piece cut for
    // another bundle would be taken as the match.
    auto qualifies = [&](CDbPolygone const* q) {
        return q != nullptr && q->Index_Piece == other.piece && q->Cote == other.side
            && q->Index_Grandeur == polygon->Index_Grandeur && q->Bundle_Lettre == polygon->Bundle_Lettre
            && q->No_Bundle == polygon->No_Bundle;
    };
    // The search stops at the first qualifying polygon on the layer. If that one is rejected
    // further down, no other candidate is tried.
    for (CDbGrPolysObject* g = fabric->Get_Liste_Groupes_A_Placer(t_1_Based(layer)); g != nullptr && !partner;
         g = g->Suivant) {
        for (CDbPolygone* q = g->Premier_Poly; q != nullptr; q = q->Poly_Suivant) {
            if (qualifies(q) || qualifies(q->Poly_Cut_Down)) {
                partnerGroup = g;
                partnerIsSecond = !qualifies(q);
                partner = partnerIsSecond ? q->Poly_Cut_Down : q;
                break;
            }
        }
    }
    // The link is copied before the partner is checked, so the caller gets its kind and offset
    // even when the result is false.
    if (link != nullptr)
        *link = *found;
    if (partner == nullptr || partnerGroup->getWorkSection() != 1)
        return false;

    // The list selection starts from the owning polygon, so a cut-down partner is first traced
    // back to the polygon that holds it.
    CDbPolygone* owner = partnerIsSecond ? Proprietaire_Partie(partnerGroup, partner) : partner;
    CDbVecteursObjectTable* lists[4] = {nullptr, nullptr, nullptr, nullptr};
    if (!Nouveau_Traitement_Match_Possible(partnerGroup, owner, &lists[0], &lists[1], &lists[2], &lists[3]))
        return false;
    // Relies on the order filled in above: an internal point of a cut-down partner reads slot 2 +
    // 1 = 3. A slot left null means that this list takes no part in matching.
    CDbVecteursObjectTable* read = lists[(partnerIsSecond ? 2 : 0) + (other.outline ? 0 : 1)];
    short otherIndex = other.point;
    // Link ends come from the file: an index outside the list names no point.
    if (read == nullptr || otherIndex < 1 || otherIndex > read->Get_Nb_Points())
        return false;
    if (other.outline) {
        bool mirrored = false;
        if (!Miroir_Sur_Un_Seul_Axe(fabric, partner, err, &mirrored))
            return false;
        // The stored index is converted to the running order of the placed partner, the reverse of
        // the conversion made on the own point. It is range-checked before that, as the conversion
        // expects a valid index.
        if (mirrored)
            Inverser_Ordre_Index(read->Get_Nb_Points(), otherIndex, &otherIndex);
    }
    CDbMarkPointObject const& point = (*read)[short(otherIndex - 1)];
    if (!point.Etat_Match_Link_Vecteur_ON(partner->Cote))
        return false;
    *x = point.x;
    *y = point.y;
    double const width = fabric->Get_Largeur_Layer_Tissu(layer);
    // The partner's point must itself lie between the margins, with a small slack at both limits.
    return point.y <= width + k_Tol_Bande - fabric->Marge_Loin && point.y >= fabric->Marge_Pres - k_Tol_Bande;
}

// Gives a verdict on one list: 1 when a point matches and none fails, 0 as soon as one fails, -1
// when nothing could be judged. Callers must check err before the verdict, because an error
// returns whatever was reached so far.
short Les_Match_Links_Liste_Vect_En_Match(CDbMarkerDrawing*, CDbTissusObject* fabric, short layer, CDbPolygone* polygon,
                                          CDbVecteursObjectTable* list, bool outline, short* err)
{
    KIV_ASSERT(err != nullptr);
    *err = 0;
    if (fabric == nullptr) {
        *err = 3015;
        return -1;
    }
    if (polygon == nullptr || list == nullptr)
        return -1;
    CDbPieceObject* piece = fabric->Trouve_Piece_Selon_Index(polygon->Index_Piece, err);
    if (*err != 0 || piece == nullptr)
        return -1;
    CDbLiensPiecesTableObject* links = Table_Liens(fabric, piece->Get_No_Style_Piece());
    // The first outline point repeats the last one.
    short const start = outline ? 2 : 1;
    if (list->Get_Nb_Points() < start)
        return -1;

    double const precision = Tolerance_Precision();
    // Both reduced positions carry their own rounding, so the match tolerance is three display
    // units: 0.03 with two decimals.
    double const m = 3.0 * precision;
    double const top = fabric->Get_Largeur_Layer_Tissu(layer) - fabric->Marge_Loin;
    double const near = fabric->Marge_Pres;
    double const rX = fabric->Repeat_X;
    double const rY = fabric->Repeat_Y;
    bool const alignOnEngine = fabric->Alignement_Moteur
        && CDbMarkerShareGlobales::instance()->getAutomaticMarkerEngine() == QLatin1String("Morphwell");
    // An axis is tested only if the fabric has swatch lines for it and a usable repeat. Without
    // lines on either axis, finding the partner is enough for a match.
    bool const testY = Lignes_Presentes(fabric->Lignes_Swatch_Horizontales) && Repetition_Utilisable(rY);
    bool const testX = Lignes_Presentes(fabric->Lignes_Swatch_Verticales) && Repetition_Utilisable(rX);

    short result = -1;
    for (short i = start; i <= list->Get_Nb_Points() && result != 0; ++i) {
        CDbMarkPointObject const& point = (*list)[short(i - 1)];
        if (!point.Etat_Match_Link_Vecteur_ON(polygon->Cote))
            continue;
        bool found = false;
        bool linkFound = false;
        double x2 = 0.0, y2 = 0.0;
        CDbLienDeuxPiecesObject link;
        // A point outside the margins skips the link search, so linkFound stays false and the
        // point is handled below as one without a link.
        if (point.y >= near - k_Tol_Bande && point.y <= top + k_Tol_Bande) {
            found = Trouve_Poly_Place_Linke_Si_Existe_Et_Valide(fabric, layer, links, list, polygon, i, outline, err,
                                                                &x2, &y2, &linkFound, &link);
            if (*err != 0)
                return result;
        }
        double rx1 = 0.0, ry1 = 0.0;
        Position_Relative_Dans_Echantillon(fabric, point.x, point.y, err, &rx1, &ry1);
        if (!found) {
            // A link whose partner is not available gives no verdict. Points without a link count
            // only when alignment on the engine is switched on.
            if (linkFound || !alignOnEngine)
                continue;
            bool const centre = std::fabs(rx1 - rX / 2.0) < precision && std::fabs(ry1 - rY / 2.0) < precision;
            // Reduced positions can be negative, so a corner of the repeat may show up as 0, as
            // the repeat or as minus the repeat.
            auto onEdge = [precision](double r, double repeat) {
                return std::fabs(r) < precision || std::fabs(r - repeat) < precision
                    || std::fabs(r + repeat) < precision;
            };
            // An unlinked point at the centre or a corner of the repeat counts as matched.
            // Elsewhere it leaves the verdict alone, so it can never turn it into a failure.
            if (centre || (onEdge(rx1, rX) && onEdge(ry1, rY)))
                result = 1;
            continue;
        }
        double rx2 = 0.0, ry2 = 0.0;
        Position_Relative_Dans_Echantillon(fabric, x2, y2, err, &rx2, &ry2);
        if (testY)
            result = En_Match_Selon_Regle(Regle_Du_Lien(link.Sorte, false), ry1, ry2, link.Offset.y(), rY, m) ? 1 : 0;
        else
            result = 1;
        // X can only lower the verdict reached for Y, so both axes must agree. A 0 ends the loop
        // and cannot be overwritten by a later point.
        if (testX && !En_Match_Selon_Regle(Regle_Du_Lien(link.Sorte, true), rx1, rx2, link.Offset.x(), rX, m))
            result = 0;
    }
    return result;
}

// Combines the verdicts of up to four lists: one failing list decides for the whole polygon, a
// match needs at least one list at 1, and -1 means no list could be judged.
short Position_Poly_Est_En_Match(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer,
                                 CDbGrPolysObject* group, CDbPolygone* polygon, short* err)
{
    KIV_ASSERT(err != nullptr);
    *err = 0;
    CDbVecteursObjectTable* lists[4] = {nullptr, nullptr, nullptr, nullptr};
    if (!Nouveau_Traitement_Match_Possible(group, polygon, &lists[0], &lists[1], &lists[2], &lists[3]))
        return -1;
    // Same order as the lists, with even slots for outlines. The cut-down owner may be null, but
    // then slots 2 and 3 are null too and are skipped.
    CDbPolygone* const owners[4] = {polygon, polygon, polygon->Poly_Cut_Down, polygon->Poly_Cut_Down};
    short result = -1;
    for (int i = 0; i < 4; ++i) {
        if (lists[i] == nullptr)
            continue;
        short const r
            = Les_Match_Links_Liste_Vect_En_Match(drawing, fabric, layer, owners[i], lists[i], i % 2 == 0, err);
        if (*err != 0)
            return -1;
        if (r == 0)
            return 0;
        if (r == 1)
            result = 1;
    }
    return result;
}

// Rebuilds the invalid marks of one section of a layer: old marks are removed from the groups
// first, then each group of the section is checked against its partners. An error stops the work
// midway, leaving the remaining groups unchecked.
void CDbMarkerDrawing::Full_Check_Missing_Match_Layer(short section, CDbTissusObject* fabric, short layer, short* err)
{
    KIV_ASSERT(err != nullptr);
    *err = 0;
    if (fabric == nullptr) {
        *err = 3015;
        return;
    }
    CDbGrPolysObject* const first = fabric->Get_Liste_Groupes_A_Placer(t_1_Based(layer));
    // This pass covers the whole layer, including groups of other sections and merged groups that
    // the second pass skips.
    for (CDbGrPolysObject* g = first; g != nullptr; g = g->Suivant) {
        g->Enlever_Id_Invalide_GrPolys(this, fabric, err);
        if (*err != 0)
            return;
    }
    for (CDbGrPolysObject* g = first; g != nullptr; g = g->Suivant) {
        if (g->Premier_Poly == nullptr || g->getWorkSection() != section || g->Contours_Fusion != nullptr)
            continue;
        // Cut-down parts need no loop of their own, since Position_Poly_Est_En_Match reads their
        // lists through the polygon.
        for (CDbPolygone* p = g->Premier_Poly; p != nullptr; p = p->Poly_Suivant) {
            short const r = Position_Poly_Est_En_Match(this, fabric, layer, g, p, err);
            if (*err != 0)
                return;
            // A piece without any match point is reported as well: only a match keeps it valid.
            if (r != 1) {
                Invalide_GrPolys(this, fabric, g, err);
                if (*err != 0)
                    return;
            }
        }
    }
}

// Finds the shortest travel, along the fabric's current direction, that brings one match point of
// the list into place. Linked points aim at their partner and unlinked ones at the swatch. True
// means at least one point gave a distance; otherwise minimum stays at its starting value.
bool Deplacement_Min_Liste_Vect_Vs_Echantillon(CDbMarkerDrawing*, CDbTissusObject* fabric, short layer,
                                               CDbPolygone* polygon, CDbVecteursObjectTable* list, bool outline,
                                               short* err, double* minimum)
{
    KIV_ASSERT(err != nullptr && minimum != nullptr);
    *err = 0;
    *minimum = k_Aucun_Deplacement;
    if (fabric == nullptr) {
        *err = 3015;
        return false;
    }
    if (polygon == nullptr || list == nullptr || list->Get_Nb_Points() == 0)
        return false;
    CDbPieceObject* piece = fabric->Trouve_Piece_Selon_Index(polygon->Index_Piece, err);
    if (*err != 0 || piece == nullptr)
        return false;
    short const d = fabric->Direction_Deplacement_Fin;
    bool const alongX = d == 1 || d == 2;
    // Without a usable repeat along the move there is nothing to come into match with.
    if (!Repetition_Utilisable(alongX ? fabric->Repeat_X : fabric->Repeat_Y))
        return false;
    CDbLiensPiecesTableObject* links = Table_Liens(fabric, piece->Get_No_Style_Piece());
    // The opposite list is kept for a second attempt: internal points when an outline is handled,
    // the last contour when internal points are.
    CDbVecteursObjectTable* otherList
        = outline ? polygon->Liste_Vect_Internes : static_cast<CDbContourObject&>(*polygon).Get_Liste_Dernier_Contour();
    double const top = fabric->Get_Largeur_Layer_Tissu(layer) - fabric->Marge_Loin;

    bool result = false;
    for (short i = 1; i <= list->Get_Nb_Points(); ++i) {
        CDbMarkPointObject const& point = (*list)[short(i - 1)];
        if (!point.Etat_Match_Link_Vecteur_ON(polygon->Cote))
            continue;
        // For a move along X the point must already be between the margins, as y will not change.
        // For a move along Y it may still enter the band, so the link search is allowed.
        bool const inBand = !alongX || (point.y >= fabric->Marge_Pres && point.y <= top);
        CDbLienDeuxPiecesObject link;
        bool linkFound = false;
        bool found = false;
        double x2 = 0.0, y2 = 0.0;
        if (inBand)
            found = Trouve_Poly_Place_Linke_Si_Existe_Et_Valide(fabric, layer, links, list, polygon, i, outline, err,
                                                                &x2, &y2, &linkFound, &link);
        if (*err != 0)
            return result;
        if (!found) {
            // Second attempt with the same index taken as a point of the other list. It resets
            // linkFound, so that flag reflects this search alone, while link keeps what either
            // search copied into it.
            found = Trouve_Poly_Place_Linke_Si_Existe_Et_Valide(fabric, layer, links, otherList, polygon, i, !outline,
                                                                err, &x2, &y2, &linkFound, &link);
            if (*err != 0)
                return result;
        }
        double rx1 = 0.0, ry1 = 0.0;
        Position_Relative_Dans_Echantillon(fabric, point.x, point.y, err, &rx1, &ry1);
        double const ox = link.Offset.x();
        double const oy = link.Offset.y();
        if (found) {
            double rx2 = 0.0, ry2 = 0.0;
            Position_Relative_Dans_Echantillon(fabric, x2, y2, err, &rx2, &ry2);
            *minimum = std::min(*minimum, getOffset(&link, fabric, ox, oy, alongX, rx1, rx2, ry1, ry2));
            result = true;
        } else if (!linkFound) {
            // With no link the swatch line search decides whether the point can move at all.
            // Points with a link but no usable partner take neither branch and add nothing.
            double displacement = k_Aucun_Deplacement;
            bool const onLine = Trouve_Distance_Minimum_Deplacement_Ligne_Echantillon(point.x, point.y, fabric, layer,
                                                                                      err, &displacement);
            if (*err != 0)
                return result;
            std::int32_t const kind = link.Sorte;
            // Kinds 4 to 8 are the ones with a mirror rule on at least one axis. Without a partner
            // there is no position to mirror, so an X offset, if set, becomes the target for a
            // move along X.
            if (kind >= 4 && kind <= 8) {
                if (alongX && ox != 0.0)
                    displacement = Regle_Decalee(Sens_Selon_Direction(d, true), ox, rx1, fabric->Repeat_X);
                else if (oy != 0.0)
                    displacement = Regle_Decalee(Sens_Selon_Direction(d, false), oy, ry1, fabric->Repeat_Y);
            } else {
                // Other kinds use their normal rule with the partner placed at 0, the start of the
                // repeat. For the straight rule with repeat 10, a point at 3 moving forward gets
                // 10 - 3 + 0 = 7.
                displacement = getOffset(&link, fabric, ox, oy, alongX, rx1, 0.0, ry1, 0.0);
            }
            // The distance may have been replaced above, but it counts only if a swatch line was
            // reachable within the margins.
            if (onLine) {
                *minimum = std::min(*minimum, displacement);
                result = true;
            }
        }
    }
    return result;
}

// Tries the four lists in order of priority and returns with the first one that asks for a real
// move. Later lists are therefore not compared with it, even if they would give a shorter
// distance.
bool Faire_Traitement_Pour_Nouveau_Point_Match(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer,
                                               CDbPolygone* polygon, CDbVecteursObjectTable* list1,
                                               CDbVecteursObjectTable* list2, CDbVecteursObjectTable* list3,
                                               CDbVecteursObjectTable* list4, short* err, double* displacement)
{
    KIV_ASSERT(err != nullptr && displacement != nullptr);
    *err = 0;
    *displacement = k_Aucun_Deplacement;
    if (fabric == nullptr) {
        *err = 3015;
        return false;
    }
    if (polygon == nullptr) {
        *err = 3023;
        return false;
    }
    // Ties each list to its polygon and to its outline flag, which must agree with the order used
    // by Nouveau_Traitement_Match_Possible. A missing cut-down part gives a null owner, which the
    // distance routine answers with false.
    struct Liste
    {
        CDbVecteursObjectTable* list;
        bool outline;
        CDbPolygone* owner;
    } const lists[] = {{list1, true, polygon},
                       {list2, false, polygon},
                       {list3, true, polygon->Poly_Cut_Down},
                       {list4, false, polygon->Poly_Cut_Down}};
    bool any = false;
    for (Liste const& entry : lists) {
        double minimum = k_Aucun_Deplacement;
        bool const got = Deplacement_Min_Liste_Vect_Vs_Echantillon(drawing, fabric, layer, entry.owner, entry.list,
                                                                   entry.outline, err, &minimum);
        if (*err != 0)
            return any;
        if (!got)
            continue;
        any = true;
        *displacement = std::min(*displacement, minimum);
        // A list already in match lets the next one decide.
        if (std::fabs(*displacement) > k_Deplacement_Nul)
            return true;
    }
    return any;
}

// Copies the point named by a link end, converting the index first if the outline is mirrored. An
// index outside the list is not an error: err stays 0 and point is left untouched, so callers must
// check the range themselves.
void Trouver_Vecteur_Du_Lien(CDbTissusObject* fabric, CDbPolygone* polygon, CDbMarkPointObject* point, bool outline,
                             short index, short* err)
{
    KIV_ASSERT(fabric != nullptr && polygon != nullptr && point != nullptr && err != nullptr);
    *err = 0;
    CDbVecteursObjectTable* list = polygon->Liste_Vect_Internes;
    if (outline) {
        list = static_cast<CDbContourObject&>(*polygon).Liste_Vect_Contour[0];
        bool mirrored = false;
        if (!Miroir_Sur_Un_Seul_Axe(fabric, polygon, err, &mirrored))
            return;
        if (mirrored && list != nullptr)
            Inverser_Ordre_Index(list->Get_Nb_Points(), index, &index);
    }
    if (list == nullptr || index < 1 || index > list->Get_Nb_Points())
        return;
    *point = (*list)[short(index - 1)];
}

// Tells whether a polygon really carries the point named by a link end and copies it if wanted. A
// null point is allowed and turns the call into a plain test.
bool Trouver_Vecteur_Match(CDbTissusObject* fabric, CDbPolygone* polygon, short index, bool outline, bool side,
                           CDbMarkPointObject* point)
{
    KIV_ASSERT(fabric != nullptr && polygon != nullptr);
    short err = 0;
    CDbPieceObject* piece = fabric->Trouve_Piece_Selon_Index(polygon->Index_Piece, &err);
    if (err != 0 || piece == nullptr)
        return false;
    CDbContourObject& contour = *polygon;
    bool const folded = fabric->Mode_Pli != 0;
    if (!piece->Get_KIV_Piece_Simple() && folded && !side) {
        // The left-hand piece of a folded pair is the mirrored half of the same polygon.
        CDbVecteursObjectTable* list = outline ? contour.Get_Liste_Dernier_Contour() : polygon->Liste_Vect_Internes;
        // An absent list counts as empty, so the range test after the conversion rejects any index
        // before the list is dereferenced.
        short const count = list != nullptr ? list->Get_Nb_Points() : short(0);
        short mirrored = 0;
        Inverser_Ordre_Index(count, index, &mirrored);
        if (mirrored < 1 || mirrored > count)
            return false;
        CDbMarkPointObject const& found = (*list)[short(mirrored - 1)];
        // A point active for the true side belongs to the other half, so it is not reported for
        // this one.
        if (found.Etat_Match_Link_Vecteur_ON(true))
            return false;
        if (point != nullptr)
            *point = found;
        return true;
    }
    // For simple pieces, and for others when not folded, the polygon has to be on the side the
    // link names. A folded pair asked for its true side passes whatever the polygon's own side is.
    if ((piece->Get_KIV_Piece_Simple() || !folded) && side != polygon->Cote)
        return false;
    CDbVecteursObjectTable* list = outline ? contour.Liste_Vect_Contour[0] : polygon->Liste_Vect_Internes;
    // An end naming no point of the list must not be reported at a stale point.
    if (list == nullptr || index < 1 || index > list->Get_Nb_Points())
        return false;
    CDbMarkPointObject found;
    Trouver_Vecteur_Du_Lien(fabric, polygon, &found, outline, index, &err);
    if (err != 0)
        return false;
    if (point != nullptr)
        *point = found;
    return true;
}

// Walks the links in table order and stops at the first one joining the two polygons. An error on
// any link ends the search with false, without being passed on. The point outputs are meaningful
// only when the result is true.
bool Avoir_Vecteurs_De_Match(CDbTissusObject* fabric, CDbPolygone* first, CDbPolygone* second,
                             CDbLiensPiecesTableObject* links, CDbMarkPointObject* firstPoint,
                             CDbMarkPointObject* secondPoint, CDbLienDeuxPiecesObject* link)
{
    if (links == nullptr || links->Liens == nullptr)
        return false;
    for (short i = 1; i <= links->Get_Nb_Liens_Pieces(); ++i) {
        short err = 0;
        bool found = false;
        links->Get_Les_Vecteurs_Lien_Deux_Polys(fabric, i, first, second, &err, firstPoint, secondPoint, &found);
        if (err != 0)
            return false;
        if (found) {
            if (link != nullptr)
                *link = (*links->Liens)[i - 1];
            return true;
        }
    }
    return false;
}

// Tests link number position, counted from 1, between two polygons and returns both points. pointA
// belongs to first and pointB to second, whichever way round the link was stored. Polygons of
// different bundle letters or sizes give found = false without an error.
void CDbLiensPiecesTableObject::Get_Les_Vecteurs_Lien_Deux_Polys(CDbTissusObject* fabric, short position,
                                                                 CDbPolygone* first, CDbPolygone* second, short* err,
                                                                 CDbMarkPointObject* pointA, CDbMarkPointObject* pointB,
                                                                 bool* found)
{
    KIV_ASSERT(err != nullptr && found != nullptr);
    *err = 0;
    *found = false;
    if (position < 1) {
        *err = 3002;
        return;
    }
    if (position > Get_Nb_Liens_Pieces()) {
        *err = 3075;
        return;
    }
    if (first == nullptr || second == nullptr || first->Bundle_Lettre != second->Bundle_Lettre
        || first->No_Grandeur != second->No_Grandeur)
        return;
    CDbLienDeuxPiecesObject const& link = (*Liens)[position - 1];
    bool const direct = link.Piece_1 == first->Index_Piece && link.Piece_2 == second->Index_Piece;
    bool const swapped = link.Piece_2 == first->Index_Piece && link.Piece_1 == second->Index_Piece;
    if (!direct && !swapped)
        return;
    bool firstEndIsFirst = direct;
    // When a link joins two copies of one piece the piece indexes cannot tell the ends apart, so
    // the sides do. With Cote_1 true and Cote_2 false, a first polygon on the false side takes the
    // second end.
    if (first->Index_Piece == second->Index_Piece)
        firstEndIsFirst = link.Cote_1 == first->Cote && link.Cote_2 == second->Cote;
    Bout const a = firstEndIsFirst ? Premier_Bout(link) : Second_Bout(link);
    // The second lookup runs only if the first succeeds, so pointA may have been written although
    // found is false.
    Bout const b = firstEndIsFirst ? Second_Bout(link) : Premier_Bout(link);
    *found = Trouver_Vecteur_Match(fabric, first, a.point, a.outline, a.side, pointA)
        && Trouver_Vecteur_Match(fabric, second, b.point, b.outline, b.side, pointB);
}

// Looks for a link between two polygons, including their cut-down parts. Both outputs are set to
// the origin point first, so they hold a defined value when no link exists.
bool CDbTissusObject::Est_Link_Existe_Entre_Polygones(CDbPolygone* a, CDbPolygone* b, CDbLiensPiecesTableObject* links,
                                                      CDbMarkPointObject* pointA, CDbMarkPointObject* pointB,
                                                      CDbLienDeuxPiecesObject* link)
{
    CDbMarkPointObject const origin = CDbMarkerShareGlobales::instance()->getOriginePoint();
    if (pointA != nullptr)
        *pointA = origin;
    if (pointB != nullptr)
        *pointB = origin;
    if (links == nullptr || a == nullptr || b == nullptr)
        return false;
    // Whole polygons come first, then the combinations with one cut-down part, then both parts.
    // The first pair that is linked wins.
    CDbPolygone* const pairs[4][2]
        = {{a, b}, {a->Poly_Cut_Down, b}, {a, b->Poly_Cut_Down}, {a->Poly_Cut_Down, b->Poly_Cut_Down}};
    for (auto const& pair : pairs) {
        if (pair[0] == nullptr || pair[1] == nullptr)
            continue;
        // Local points are reset for each pair, so a pair that matched at one end only leaves
        // nothing in the caller's outputs.
        CDbMarkPointObject p = origin;
        CDbMarkPointObject q = origin;
        if (Avoir_Vecteurs_De_Match(this, pair[0], pair[1], links, &p, &q, link)) {
            if (pointA != nullptr)
                *pointA = p;
            if (pointB != nullptr)
                *pointB = q;
            return true;
        }
    }
    return false;
}

// Collects the links between one polygon and the polygons of a section on the layer. Entries are
// appended without clearing what the caller passed in, and those added before an error remain.
void CDbTissusObject::Get_Les_Liens_Poly_Dans_Tissu(CDbMarkerDrawing*, short section, short layer, CDbPolygone* polygon,
                                                    QList<int>& links, CDbPolygoneTable* partners, short* err)
{
    KIV_ASSERT(err != nullptr && polygon != nullptr);
    *err = 0;
    CDbPieceObject* piece = Trouve_Piece_Selon_Index(polygon->Index_Piece, err);
    if (*err != 0 || piece == nullptr)
        return;
    CDbLiensPiecesTableObject* table = Table_Liens(this, piece->Get_No_Style_Piece());
    if (table == nullptr)
        return;
    for (CDbGrPolysObject* g = Get_Liste_Groupes_A_Placer(t_1_Based(layer)); g != nullptr; g = g->Suivant) {
        if (g->Premier_Poly == nullptr || g->getWorkSection() != section)
            continue;
        // Only polygons on this chain are tried as partners; their cut-down parts are not.
        for (CDbPolygone* q = g->Premier_Poly; q != nullptr; q = q->Poly_Suivant) {
            for (short i = 1; i <= table->Get_Nb_Liens_Pieces(); ++i) {
                bool found = false;
                table->Get_Les_Vecteurs_Lien_Deux_Polys(this, i, polygon, q, err, nullptr, nullptr, &found);
                if (*err != 0)
                    return;
                if (!found)
                    continue;
                // Both lists grow together, so entry n of partners is the polygon reached by entry
                // n of links. The stored numbers start at 1, and a polygon joined by two links
                // appears twice.
                links.append(i);
                if (partners != nullptr)
                    partners->append(q);
            }
        }
    }
}

} // namespace KivSystem
