#include "Laybook/geo/Intersection.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/MarkerNumeric.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/geo/Segment.h"
#include "Laybook/geo/Segment_p.h"

#include <algorithm>
#include <cmath>

namespace {

// Absolute, on raw cross products and parameters, whatever the segments' lengths.
constexpr double kToleranceProduits = 1e-10;
// Slopes closer than this are parallel.
constexpr double kTolerancePentes = 0.00001;
// Parallel lines whose intercepts are closer than this are one line: a coarser
// tolerance than the slopes', which the callers' data has always been drawn with.
constexpr double kToleranceOrdonnees = 0.006;
// Containment of a point in a segment, for the slope family.
constexpr double kToleranceContenu = 0.00001;

// Within [0, 1], or missing it by less than the tolerance.
bool dansParametres(double valeur)
{
    if (valeur < 0.0)
        return Egal_Zero_Flou(valeur, kToleranceProduits);
    if (valeur > 1.0)
        return Egal_Zero_Flou(valeur - 1.0, kToleranceProduits);
    return true;
}

// Left, top, right, bottom of the segment's bounding box.
Rect_Reel boite(t_Point2D const& a, t_Point2D const& b)
{
    return Rect_Reel(std::min(a.x, b.x), std::max(a.y, b.y), std::max(a.x, b.x), std::min(a.y, b.y));
}

// The end of a stretch on AB given by a point of CD on the same line: the point
// itself, or the end of AB it lies beyond.
t_Point2D surAB(t_Point2D const& p, t_Point2D const& a, t_Point2D const& b, t_Point2D const& d)
{
    const double k = t_Point2D::ProdScal(p - a, d);
    if (k < 0.0)
        return a;
    if (k <= t_Point2D::ProdScal(d, d))
        return p;
    return b;
}

// Apart when the smaller value of one exceeds the larger value of the other; equal
// values do not reject.
bool etenduesDisjointes(double a1, double a2, double b1, double b2)
{
    return std::min(a1, a2) > std::max(b1, b2) || std::min(b1, b2) > std::max(a1, a2);
}

} // namespace

Type_Intersection Intersection_Segment_Aux(t_Point2D const& a, t_Point2D const& b, t_Point2D const& c,
                                           t_Point2D const& d, bool test_only, t_Point2D* point, double* t,
                                           double* u)
{
    KIV_ASSERT(point != nullptr);
    KIV_ASSERT(test_only || (t != nullptr && u != nullptr));

    const t_Point2D r = b - a;
    const t_Point2D s = d - c;
    const t_Point2D w = a - d;
    const double denominateur = r.y * s.x - r.x * s.y;
    if (Egal_Zero_Flou(denominateur, kToleranceProduits)) {
        const double n = r.y * w.x - r.x * w.y;
        if (std::fabs(n) < kToleranceProduits)
            return Distingue_Confondu(a, b, c, d, test_only, point, t, u);
        return test_only ? Intersection_Aucune : Intersection_Paralleles;
    }

    const double nt = s.y * w.x - s.x * w.y;
    const double nu = r.x * w.y - r.y * w.x;
    if (test_only) {
        // Exact, without division: a point on an end is not lost to rounding.
        const bool rencontre = denominateur > 0.0
                                   ? (0.0 <= nt && nt <= denominateur && 0.0 <= nu && nu <= denominateur)
                                   : (denominateur <= nt && nt <= 0.0 && denominateur <= nu && nu <= 0.0);
        if (!rencontre)
            return Intersection_Aucune;
        *point = a + (nt / denominateur) * r;
        return Intersection_Point;
    }

    *t = nt / denominateur;
    *u = 1.0 - nu / denominateur;
    // Written even when the segments miss: it is then where the two lines cross.
    *point = a + *t * r;
    return dansParametres(*t) && dansParametres(*u) ? Intersection_Point : Intersection_Aucune;
}

Type_Intersection Distingue_Confondu(t_Point2D const& a, t_Point2D const& b, t_Point2D const& c,
                                     t_Point2D const& d, bool test_only, t_Point2D* point, double* t,
                                     double* u)
{
    KIV_ASSERT(point != nullptr);
    KIV_ASSERT(test_only || (t != nullptr && u != nullptr));

    const bool aAvantB = a < b;
    const bool cAvantD = c < d;
    t_Point2D const& bas1 = (b < a) ? b : a;
    t_Point2D const& haut1 = (b < a) ? a : b;
    t_Point2D const& bas2 = (d < c) ? d : c;
    t_Point2D const& haut2 = (d < c) ? c : d;

    if (haut2 == bas1) {
        *point = bas1;
        if (!test_only) {
            *t = aAvantB ? 0.0 : 1.0;
            *u = cAvantD ? 1.0 : 0.0;
        }
        return Intersection_Point;
    }
    if (bas2 == haut1) {
        *point = bas2;
        if (!test_only) {
            *t = aAvantB ? 1.0 : 0.0;
            *u = cAvantD ? 0.0 : 1.0;
        }
        return Intersection_Point;
    }
    if (haut2 < bas1 || haut1 < bas2)
        return Intersection_Aucune;
    return boite(a, b).Intersection_Non_Vide(boite(c, d)) ? Intersection_Confondus : Intersection_Aucune;
}

Type_Intersection Intersections_Segment(t_Point2D const& a, t_Point2D const& b, t_Point2D const& c,
                                        t_Point2D const& d, t_Point2D* premier, t_Point2D* second,
                                        double* tA1, double* tA2, double* tB1, double* tB2)
{
    const Type_Intersection resultat = Intersection_Segment_Aux(a, b, c, d, false, premier, tA1, tB1);
    if (resultat == Intersection_Paralleles)
        return Intersection_Aucune;
    if (resultat != Intersection_Confondus)
        return resultat;

    KIV_ASSERT(second != nullptr && tA2 != nullptr && tB2 != nullptr);
    const t_Point2D dAB = b - a;
    const t_Point2D eCD = d - c;
    const double ddAB = t_Point2D::ProdScal(dAB, dAB);
    const double eeCD = t_Point2D::ProdScal(eCD, eCD);
    // In the order in which C and D give them.
    *premier = surAB(c, a, b, dAB);
    *second = surAB(d, a, b, dAB);
    *tA1 = t_Point2D::ProdScal(*premier - a, dAB) / ddAB;
    *tB1 = t_Point2D::ProdScal(*premier - c, eCD) / eeCD;
    *tA2 = t_Point2D::ProdScal(*second - a, dAB) / ddAB;
    *tB2 = t_Point2D::ProdScal(*second - c, eCD) / eeCD;
    return Intersection_Confondus;
}

Type_Intersection Intersection_Segment(t_Point2D const& a, t_Point2D const& b, t_Point2D const& c,
                                       t_Point2D const& d, t_Point2D* point)
{
    if (etenduesDisjointes(a.x, b.x, c.x, d.x) || etenduesDisjointes(a.y, b.y, c.y, d.y))
        return Intersection_Aucune;
    double t = 0.0;
    double u = 0.0;
    return Intersection_Segment_Aux(a, b, c, d, true, point, &t, &u);
}

int Intersecte_Droites(t_Segment const& s1, t_Segment const& s2, t_Point2D& point)
{
    const double m1 = s1.Pente();
    const double b1 = s1.Ordonnee();
    const double m2 = s2.Pente();
    const double b2 = s2.Ordonnee();
    const bool vertical1 = estVerticale(m1);
    const bool vertical2 = estVerticale(m2);

    if (vertical1 && vertical2)
        return std::fabs(s1.P1.x - s2.P1.x) < kTolerancePentes ? 2 : 0;
    if (vertical1) {
        const double x = (s1.P1.x + s1.P2.x) * 0.5;
        point = t_Point2D(x, b2 + m2 * x);
        return 1;
    }
    if (vertical2) {
        const double x = (s2.P1.x + s2.P2.x) * 0.5;
        point = t_Point2D(x, m1 * x + b1);
        return 1;
    }
    if (std::fabs(m1 - m2) < kTolerancePentes)
        return std::fabs(b1 - b2) < kToleranceOrdonnees ? 2 : 0;
    const double x = (b2 - b1) / (m1 - m2);
    const double y = (b2 * m1 - m2 * b1) / (m1 - m2);
    point = t_Point2D(x, y);
    return 1;
}

namespace {

// The shared end of two segments that go apart from it, in the order of the checks.
bool extremiteCommuneSeule(t_Segment const& s1, t_Segment const& s2, t_Point2D& point)
{
    struct Cas
    {
        t_Point2D const& commun1;
        t_Point2D const& autre1;
        t_Point2D const& commun2;
        t_Point2D const& autre2;
    };
    const Cas cas[] = {
        {s1.P1, s1.P2, s2.P1, s2.P2},
        {s1.P1, s1.P2, s2.P2, s2.P1},
        {s1.P2, s1.P1, s2.P1, s2.P2},
        {s1.P2, s1.P1, s2.P2, s2.P1},
    };
    for (Cas const& c : cas) {
        if (c.commun1 == c.commun2 && !s1.Contient_Point(c.autre2, kToleranceContenu)
            && !s2.Contient_Point(c.autre1, kToleranceContenu)) {
            point = c.commun1;
            return true;
        }
    }
    return false;
}

} // namespace

int Intersecte_En_Un_Point(t_Segment const& s1, t_Segment const& s2, t_Point2D& point)
{
    const int droites = Intersecte_Droites(s1, s2, point);
    if (droites == 0)
        return 0;
    if (droites == 2)
        return extremiteCommuneSeule(s1, s2, point) ? 1 : 0;

    if (s1.Contient_Point(point, kToleranceContenu) && s2.Contient_Point(point, kToleranceContenu))
        return 1;
    // The crossing of the lines may miss by rounding where the segments share an end.
    if (s1.P1 == s2.P1 || s1.P1 == s2.P2) {
        point = s1.P1;
        return 1;
    }
    if (s1.P2 == s2.P1 || s1.P2 == s2.P2) {
        point = s1.P2;
        return 1;
    }
    return 0;
}

QVector<t_Point2D> Intersection(t_Segment const& s1, t_Segment const& s2)
{
    t_Point2D point;
    if (Intersecte_En_Un_Point(t_Segment(s1), t_Segment(s2), point) == 1)
        return QVector<t_Point2D>{point};

    const bool a = s1.Contient_Point(s2.P1, kToleranceContenu);
    const bool b = s1.Contient_Point(s2.P2, kToleranceContenu);
    const bool c = s2.Contient_Point(s1.P1, kToleranceContenu);
    const bool d = s2.Contient_Point(s1.P2, kToleranceContenu);
    if (a && b)
        return QVector<t_Point2D>{s2.P1, s2.P2};
    if (c && d)
        return QVector<t_Point2D>{s1.P1, s1.P2};
    // A stretch shared by two segments lies on one line. Segments at an angle get
    // here too, when an end of the first lies within the tolerance of the second
    // while their lines cross just beyond that end: they meet at that end alone, and
    // an end of the second would lie off the first.
    t_Point2D croisement;
    const bool memeDroite = Intersecte_Droites(s1, s2, croisement) == 2;
    if (c)
        return memeDroite ? QVector<t_Point2D>{s1.P1, a ? s2.P1 : s2.P2} : QVector<t_Point2D>{s1.P1};
    if (d)
        return memeDroite ? QVector<t_Point2D>{s1.P2, a ? s2.P1 : s2.P2} : QVector<t_Point2D>{s1.P2};
    return QVector<t_Point2D>();
}
