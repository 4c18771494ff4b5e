// Measures of contour point lists and the searches in them.

#include "Laybook/marker/contours/Geometrie_Liste_Vect.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/base/MarkerNumeric.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/marker/contours/ContourObject.h"
#include "Laybook/marker/contours/Contours_p.h"
#include "Laybook/marker/contours/Geometrie_Liste_Vect_p.h"
#include "Laybook/marker/contours/MarkPointObject.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/pattern/points/Geom_Vecteurs.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace KivSystem {

using namespace GeometrieListeVect;

namespace {

// Counts the edges met on the way from p towards smaller x; an odd count means inside. No edge is
// added from the last point to the first, so the list must repeat its first point. For the square
// (0, 0), (4, 0), (4, 4), (0, 4), (0, 0) and p = (2, 2), the horizontal edges and the one at x = 4
// are skipped, and the one at x = 0 flips the answer once to true.
bool estDansContour(t_Point2D const& p, CDbVecteursObjectTable const& table, double marge)
{
    bool dedans = false;
    short const n = table.Get_Nb_Points();
    for (short i = 0; i + 1 < n; ++i) {
        CDbMarkPointObject const& a = table[i];
        CDbMarkPointObject const& b = table[static_cast<short>(i + 1)];
        // A horizontal edge has no single crossing with the horizontal line through p, and
        // dividing by its height would fail.
        if (Sont_Egaux(a.y, b.y))
            continue;
        // An edge wholly at larger x than p cannot be met. This test ignores marge, so marge only
        // counts for slanted edges that reach to both sides of p.
        if (!(p.x >= a.x || p.x >= b.x))
            continue;
        if (!Milieu(p.y, a.y, b.y))
            continue;
        if (Distance_Point_Segment_x(p, a, b) <= marge)
            dedans = !dedans;
    }
    return dedans;
}

} // namespace

// Measures and searches.

double Aire_Liste_Vect(t_Acces_Liste_Vecteurs const& list)
{
    return tableDe(list).Aire();
}

// Sums the cross products of successive points and halves the result, so the sign tells the
// direction of travel. The square (0, 0), (4, 0), (4, 4), (0, 4), (0, 0) gives (0 + 16 + 16 + 0) /
// 2 = 16, and -16 when reversed. The list must repeat its first point, or the closing edge is
// missing from the sum.
double CDbVecteursObjectTable::Aire() const
{
    double somme = 0.0;
    for (short i = 0; i + 1 < Get_Nb_Points(); ++i) {
        CDbMarkPointObject const& p = (*this)[i];
        CDbMarkPointObject const& q = (*this)[static_cast<short>(i + 1)];
        somme += p.x * q.y - q.x * p.y;
    }
    return somme / 2.0;
}

// Walks the edges while remembering whether the previous point was on a curve. Type 3 starts or
// continues a curve; type 4 continues one but cannot start it. With point types 1, 3, 4, 1, 1 the
// first three edges go to curved and the last to straight. Both totals are 0 for an empty list.
void Perimetre_Liste_Vecteurs(t_Acces_Liste_Vecteurs const& list, double* curved, double* straight)
{
    KIV_ASSERT(curved != nullptr && straight != nullptr);
    CDbVecteursObjectTable const& table = tableDe(list);
    *curved = 0.0;
    *straight = 0.0;
    short const n = table.Get_Nb_Points();
    if (n == 0)
        return;
    constexpr short k_Type_Courbe = 3;
    constexpr short k_Type_Sans_Partenaire = 4;
    bool surCourbe = table[0].Type_Vecteur == k_Type_Courbe;
    for (short i = 1; i < n; ++i) {
        CDbMarkPointObject const& p = table[i];
        double const longueur = t_Point2D::Distance(table[static_cast<short>(i - 1)], p);
        // The length is added before the state changes, so the edge that leaves a curve still
        // counts as curved.
        if (surCourbe) {
            *curved += longueur;
            surCourbe = p.Type_Vecteur == k_Type_Courbe || p.Type_Vecteur == k_Type_Sans_Partenaire;
        } else if (p.Type_Vecteur == k_Type_Courbe) {
            *curved += longueur;
            surCourbe = true;
        } else {
            *straight += longueur;
        }
    }
}

// The comparisons are strict, so among points sharing an extreme value the first in the list is
// kept. The list needs at least one point, as the search starts from it.
void Coord_Extreme_Liste_Vect(t_Acces_Liste_Vecteurs const& list, Point_Extrema* out)
{
    KIV_ASSERT(out != nullptr);
    CDbVecteursObjectTable const& table = tableNonVide(list);
    t_Point2D const premier = table[0];
    Point_Extrema e{premier, premier, premier, premier};
    for (short i = 1; i < table.Get_Nb_Points(); ++i) {
        t_Point2D const p = table[i];
        if (p.y > e.Max_Y.y)
            e.Max_Y = p;
        if (p.y < e.Min_Y.y)
            e.Min_Y = p;
        if (p.x > e.Max_X.x)
            e.Max_X = p;
        if (p.x < e.Min_X.x)
            e.Min_X = p;
    }
    *out = e;
}

// Writes only the coordinates of the four points, through their t_Point2D part; their type and
// other fields stay as the caller left them.
void Points_Extremes_Liste_Vect(t_Acces_Liste_Vecteurs const& list, CDbMarkPointObject* p_maxx,
                                CDbMarkPointObject* p_minx, CDbMarkPointObject* p_maxy, CDbMarkPointObject* p_miny)
{
    KIV_ASSERT(p_maxx != nullptr && p_minx != nullptr && p_maxy != nullptr && p_miny != nullptr);
    Point_Extrema e;
    Coord_Extreme_Liste_Vect(list, &e);
    static_cast<t_Point2D&>(*p_maxx) = e.Max_X;
    static_cast<t_Point2D&>(*p_minx) = e.Min_X;
    static_cast<t_Point2D&>(*p_maxy) = e.Max_Y;
    static_cast<t_Point2D&>(*p_miny) = e.Min_Y;
}

// Gives numbers counted from 1. Unlike Coord_Extreme_Liste_Vect, ties go to the last point, so the
// two can name different points: for the closed square (0, 0), (4, 0), (4, 4), (0, 4), (0, 0), the
// largest x is point 3 here but (4, 0) there.
void Index_Points_Extremes_Liste_Vect(t_Acces_Liste_Vecteurs const& list, short* i_maxx, short* i_minx, short* i_maxy,
                                      short* i_miny)
{
    KIV_ASSERT(i_maxx != nullptr && i_minx != nullptr && i_maxy != nullptr && i_miny != nullptr);
    CDbVecteursObjectTable const& table = tableNonVide(list);
    short maxX = 0;
    short minX = 0;
    short maxY = 0;
    short minY = 0;
    for (short i = 1; i < table.Get_Nb_Points(); ++i) {
        CDbMarkPointObject const& p = table[i];
        if (p.x >= table[maxX].x)
            maxX = i;
        if (p.x <= table[minX].x)
            minX = i;
        if (p.y >= table[maxY].y)
            maxY = i;
        if (p.y <= table[minY].y)
            minY = i;
    }
    *i_maxx = static_cast<short>(maxX + 1);
    *i_minx = static_cast<short>(minX + 1);
    *i_maxy = static_cast<short>(maxY + 1);
    *i_miny = static_cast<short>(minY + 1);
}

// Uses no margin, whereas the free function of the same name allows k_Tol_Marker; the two may
// differ for a point very close to an edge.
bool CDbVecteursObjectTable::Est_Dans_Liste_Vect(t_Point2D const& p) const
{
    return estDansContour(p, *this, 0.0);
}

bool Est_Dans_Liste_Vect(t_Point2D const& p, t_Acces_Liste_Vecteurs const& list)
{
    return estDansContour(p, tableDe(list), k_Tol_Marker);
}

// Returns the first suitable point within tol in list order, not the nearest, and gives its number
// counted from 1. index is 0 whenever the answer is false.
bool CDbVecteursObjectTable::Est_Clic_Dans_Point_Vecteur(bool closed, t_Point2D const& p, double tol, e_Pour_Notch mode,
                                                         short* index) const
{
    if (index == nullptr)
        KIV_FAIL("Parameter error.");
    *index = 0;
    short const n = Get_Nb_Points();
    // A closed list needs two points because its first one is skipped in the loop below.
    if (n < (closed ? 2 : 1))
        return false;
    constexpr short k_Type_Courbe = 3;
    // A closed contour's first point is seen once, as its last.
    for (short i = closed ? 1 : 0; i < n; ++i) {
        CDbMarkPointObject const& point = (*this)[i];
        bool considere = false;
        // One mode accepts every point that is not of type 3, the other only oriented notches;
        // with any other value no point is considered and the search fails.
        if (mode == e_Pour_Notch_Non)
            considere = point.Type_Vecteur != k_Type_Courbe;
        else if (mode == e_Pour_Notch_Oui)
            considere = point.Est_Une_Notch_Orientee();
        if (considere && point.Meme_Position(p.x, p.y, tol)) {
            *index = static_cast<short>(i + 1);
            return true;
        }
    }
    return false;
}

// Returns an index counted from 0, or -1 when no point matches. The direction matters when a point
// occurs twice, as the first point of a closed list does: it is found at index 0 from the start
// and at n - 1 from the end.
short Obtenir_Index_Vecteur_Dans_Liste(CDbMarkPointObject const& p, t_Acces_Liste_Vecteurs const& list, bool from_end)
{
    CDbVecteursObjectTable const& table = tableDe(list);
    short const n = table.Get_Nb_Points();
    for (short k = 0; k < n; ++k) {
        short const i = from_end ? static_cast<short>(n - 1 - k) : k;
        if (Egal_Vecteur(table[i], p))
            return i;
    }
    return -1;
}

// For callers that expect the point to be present: a missing point goes to erreurInattendue
// instead of being an ordinary -1 result.
short Indice_Pt_Dans_Liste(CDbMarkPointObject* p, t_Acces_Liste_Vecteurs const& list, bool from_end)
{
    KIV_ASSERT(p != nullptr);
    short const i = Obtenir_Index_Vecteur_Dans_Liste(*p, list, from_end);
    if (i < 0)
        erreurInattendue();
    return i;
}

// Looks at no more than the first five points, and each must have both coordinates within
// k_Tol_Marker of 0. An empty list gives true.
bool Liste_Contient_Des_Points_Origines(t_Acces_Liste_Vecteurs const& list)
{
    CDbVecteursObjectTable const& table = tableDe(list);
    short const n = std::min<short>(table.Get_Nb_Points(), 5);
    for (short i = 0; i < n; ++i) {
        if (!(std::fabs(table[i].x) < k_Tol_Marker && std::fabs(table[i].y) < k_Tol_Marker))
            return false;
    }
    return true;
}

// Without a usable edge the result is infinity, so callers must be ready for it; this happens with
// fewer than two points or when all neighbours coincide.
double Calculer_Distance_Minimale(t_Point2D const& p, t_Acces_Liste_Vecteurs const& list)
{
    CDbVecteursObjectTable const& table = tableDe(list);
    double minimum = std::numeric_limits<double>::infinity();
    for (short i = 1; i < table.Get_Nb_Points(); ++i) {
        CDbMarkPointObject const& a = table[static_cast<short>(i - 1)];
        CDbMarkPointObject const& b = table[i];
        // Edges whose ends coincide within the tolerance have no reliable direction and are left
        // out.
        if (a.equal(b, k_Tol_Marker))
            continue;
        minimum = std::min(minimum, Distance_Vecteur_Segment(&p, &a, &b));
    }
    return minimum;
}

// Looks along direction from p for the first edge nearer than distance. The four outputs are
// written only when a nearer edge is found, so a caller can pass the result on from contour to
// contour and keep the details of the best hit. direction must have length 1 for the result to be
// a true distance.
double Distance_Pt_A_LVect(CDbContourObject* pointContour, CDbContourObject* edgeContour, short pointNumber,
                           t_Point2D const& p, t_Point2D const& pEnd, double distance, t_Point2D const& direction,
                           double tolerance, CDbContourObject** vertexContour, CDbContourObject** segmentContour,
                           short* vertexIndex, short* segmentIndex)
{
    KIV_ASSERT(edgeContour != nullptr);
    KIV_ASSERT(vertexContour != nullptr && segmentContour != nullptr && vertexIndex != nullptr
               && segmentIndex != nullptr);
    CDbVecteursObjectTable const* liste = edgeContour->Liste_Vect_Contour[0];
    if (distance <= tolerance || liste == nullptr || liste->Get_Nb_Points() < 2)
        return distance;
    double meilleure = distance;
    t_Point2D fin = pEnd;
    for (short i = 1; i < liste->Get_Nb_Points(); ++i) {
        CDbMarkPointObject const& a = (*liste)[static_cast<short>(i - 1)];
        CDbMarkPointObject const& b = (*liste)[i];
        if (Est_Inter(p, fin, a, b)) {
            // Solves for the t at which p + t * direction lies on the line a-b. With p = (0, 0),
            // direction (1, 0), a = (5, -1) and b = (5, 1), this is 10 / 2 = 5. The lower bound on
            // t that follows leaves out edges that touch p itself.
            double const t = ((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x))
                / ((b.y - a.y) * direction.x - (b.x - a.x) * direction.y);
            // A parallel edge gives no finite t and is never kept.
            if (meilleure > t && t > tolerance / 10.0) {
                meilleure = t;
                // Shortening the segment to the hit lets Est_Inter reject later edges lying beyond
                // it.
                fin = p + t * direction;
                *vertexContour = pointContour;
                *segmentContour = edgeContour;
                *vertexIndex = pointNumber;
                *segmentIndex = i;
            }
        }
        // Once within tolerance, a nearer hit would change nothing of use, so the remaining edges
        // are skipped.
        if (meilleure <= tolerance)
            break;
    }
    return meilleure;
}

// Measures along x for dir 1 and 2, along y for 3 and 4, and takes only edges running the way that
// dir asks for. start is the limit to beat: negative for 1 and 3, positive for 2 and 4. With dir 1
// and start -100, gaps of -7 then -3 give -3. If no edge qualifies, or dir is outside 1 to 4,
// start comes back unchanged.
double Distance_Pt_A_LVect_Ortho(t_Point2D const& p, t_Acces_Liste_Vecteurs const& list, double start, short dir)
{
    CDbVecteursObjectTable const& table = tableDe(list);
    double resultat = start;
    if (dir < 1 || dir > 4)
        return start;
    for (short k = 0; k + 1 < table.Get_Nb_Points(); ++k) {
        CDbMarkPointObject const& a = table[k];
        CDbMarkPointObject const& b = table[static_cast<short>(k + 1)];
        bool prise = false;
        double ecart = 0.0;
        switch (dir) {
        case 1:
            // Both bounds are included, so an edge that only touches the line through p with one
            // end is still taken.
            prise = a.y <= p.y && p.y <= b.y;
            break;
        case 2:
            prise = a.y >= p.y && p.y >= b.y;
            break;
        case 3:
            prise = a.x >= p.x && p.x >= b.x;
            break;
        default:
            prise = a.x <= p.x && p.x <= b.x;
            break;
        }
        if (!prise)
            continue;
        ecart = dir <= 2 ? Distance_Point_Segment_x(p, a, b) : Distance_Point_Segment_y(p, a, b);
        if (std::fabs(ecart) < k_Tol_Marker) {
            // Touching: no later edge can beat 0.
            resultat = 0.0;
        } else if (dir == 1 || dir == 3) {
            // Gaps are negative here, so the nearer edge is the one with the larger value.
            if (ecart < 0.0 && ecart > resultat)
                resultat = ecart;
        } else if (ecart > 0.0 && ecart < resultat) {
            resultat = ecart;
        }
    }
    return resultat;
}

} // namespace KivSystem
