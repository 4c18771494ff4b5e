/*
 * Cuts a polygon into runs monotone in one coordinate and compares two polygons run against run.
 * Init_Sections fills the list of runs; Distance_A_Polyg and Intersections then pair runs of both
 * polygons. For a pair, two Parcours advance together, the one whose segment ends first moving on,
 * so the work follows the sum of the points rather than their product. Distances merge into one
 * minimum. Crossings are allocated into the caller's list, purged by one index and then the other,
 * and linked into two rings.
 */
#include "Laybook/geo/Polyg_Section.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/MarkerNumeric.h"
#include "Laybook/geo/Intersection.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace KivSystem {

char const* const errPolygSectionString = "Coordinate error!";

namespace {

// Point indexes of a section are 16-bit.
constexpr int kNbPointsMax = 32767;

bool dansTolerance(double distance)
{
    return Egal_Zero_Flou(distance, kToleranceDistancePolyg);
}

// A walk over the points of one section, from its lowest point by its step. The
// indexes are checked once against the polygon, so that a section whose polygon has
// shrunk since it was cut ends with an error instead of reading past the vector.
class Parcours
{
public:
    // No point is read until the assertions have passed. The last of them puts Index_Bas + Pas
    // between the two ends, so mIndex needs no range check of its own: Index_Bas 3, Index_Haut 2
    // and Pas -1 give (2 - 3) * -1 = 1, and P1 is point 2.
    explicit Parcours(t_Section_Polyg const& section)
        : mPoints(section.Polygone != nullptr ? section.Polygone->Polygone : nullptr),
          mPas(section.Pas),
          mHaut(section.Index_Haut),
          mIndex(section.Index_Bas + section.Pas)
    {
        KIV_ASSERT(mPoints != nullptr);
        KIV_ASSERT(mPas == 1 || mPas == -1);
        const int n = mPoints->size();
        KIV_ASSERT(section.Index_Bas >= 0 && section.Index_Bas < n && mHaut >= 0 && mHaut < n);
        // At least two points, reached from the lowest one by the step.
        KIV_ASSERT((mHaut - section.Index_Bas) * mPas > 0);
        mP0 = point(section.Index_Bas);
        mP1 = point(mIndex);
    }

    t_Point2D const& P0() const { return *mP0; }
    t_Point2D const& P1() const { return *mP1; }
    // The index of P1.
    int Index() const { return mIndex; }
    bool A_Suivant() const { return mIndex != mHaut; }
    void Avancer()
    {
        mIndex += mPas;
        mP0 = mP1;
        mP1 = point(mIndex);
    }
    int Dernier_Index() const { return mPoints->size() - 1; }

private:
    t_Point2D const* point(int index) const
    {
        t_Point2D const* p = mPoints->at(index);
        KIV_ASSERT(p != nullptr);
        return p;
    }

    QVector<t_Point2D*> const* mPoints;
    int mPas;
    int mHaut;
    int mIndex;
    t_Point2D const* mP0 = nullptr;
    t_Point2D const* mP1 = nullptr;
};

using t_Distance_Point_Segment = double (*)(t_Point2D const&, t_Point2D const&, t_Point2D const&);

// Within the tolerance becomes contact; a negative value may be passed over.
void prendreDistance(double d, e_Ignore_Negatif ignore, double& resultat)
{
    // Rounded before the sign test, so that -0.00001 counts as contact even when negative values
    // are passed over.
    if (dansTolerance(d))
        d = 0.0;
    if (ignore != e_Compte_Negatifs && d < 0.0)
        return;
    resultat = std::min(resultat, d);
}

// A crossing at a segment's end must get a whole index: Intersections compares it exactly with the
// last index, and the purger exempts whole indexes from its point comparison.
double accrocherParametre(double t)
{
    if (Egal_Zero_Flou(t, kAccrochageParametre))
        return 0.0;
    if (Egal_Zero_Flou(t - 1.0, kAccrochageParametre))
        return 1.0;
    return t;
}

// A total order for the sort: an index that is not a number goes last instead of
// breaking the sort's ordering.
template <double t_Pt_Intersection_Polyg::*Index>
bool avantPourTri(t_Pt_Intersection_Polyg const* a, t_Pt_Intersection_Polyg const* b)
{
    const double ia = a->*Index;
    const double ib = b->*Index;
    if (std::isnan(ia))
        return false;
    return std::isnan(ib) || ia < ib;
}

// Closes the sorted points into a ring: indexes 0.5, 2 and 3.25 link in that order, and 3.25 leads
// back to 0.5. A single point links to itself.
template <double t_Pt_Intersection_Polyg::*Index, t_Pt_Intersection_Polyg* t_Pt_Intersection_Polyg::*Suivant>
void chainer(QVector<t_Pt_Intersection_Polyg*>& points)
{
    std::sort(points.begin(), points.end(), avantPourTri<Index>);
    for (int k = 0; k < points.size(); ++k)
        points[k]->*Suivant = points[(k + 1) % points.size()];
}

QVector<t_Pt_Intersection_Polyg*> enTableau(t_NIntListe<t_Pt_Intersection_Polyg*> const& liste)
{
    QVector<t_Pt_Intersection_Polyg*> tableau;
    tableau.reserve(liste.Get_Nb_Elements());
    for (auto* cellule = liste.Get_Premier_Elem(); cellule != nullptr; cellule = liste.Get_Suivant(cellule))
        tableau.append(cellule->Valeur);
    return tableau;
}

} // namespace

bool Coord_Plus_Petit_Selon_X(t_Point2D const& a, t_Point2D const& b)
{
    return a.x < b.x;
}

bool Coord_Plus_Petit_Selon_Y(t_Point2D const& a, t_Point2D const& b)
{
    return a.y < b.y;
}

bool operator==(t_Section_Polyg const& a, t_Section_Polyg const& b)
{
    return a.Polygone == b.Polygone && a.Index_Bas == b.Index_Bas && a.Index_Haut == b.Index_Haut && a.Pas == b.Pas;
}

t_Polyg_Section::t_Polyg_Section(QVector<t_Point2D*> const& polygone, e_Priorite_Coords priorite)
    : Polygone(&polygone)
{
    if (priorite == e_Priorite_X)
        Compare = Coord_Plus_Petit_Selon_X;
    else if (priorite == e_Priorite_Y)
        Compare = Coord_Plus_Petit_Selon_Y;
    else
        KIV_THROW(FatalError(std::string(errPolygSectionString)));
    Init_Sections(Compare);
}

// Can be called again, since the list is emptied and rebuilt from the vector as it stands.
// Coordinates 0, 2, 5, 3, 4 have steps +1, +1, -1, +1 and give sections 0 to 2, 2 to 3 and 3 to 4;
// neighbours share the turning point, so no segment is lost. Fewer than two points leave no
// section.
void t_Polyg_Section::Init_Sections(t_Compare_Coords plus_petit)
{
    KIV_ASSERT(plus_petit != nullptr);
    // Larger polygons would wrap their 16-bit indexes and read the wrong points.
    KIV_ASSERT(Polygone != nullptr && Polygone->size() <= kNbPointsMax);
    for (t_Point2D const* p : *Polygone)
        KIV_ASSERT(p != nullptr);
    Compare = plus_petit;
    Sections.Vider();

    QVector<t_Point2D*> const& points = *Polygone;
    const int n = points.size();
    if (n < 2)
        return;
    // Equal coordinates count as shrinking.
    auto pas = [&](int k) -> short { return plus_petit(*points[k], *points[k + 1]) ? 1 : -1; };
    // debut and fin follow the polygon's order, but a section is stored from low to high: the
    // shrinking run 2 to 3 gets Index_Bas 3, Index_Haut 2 and Pas -1.
    auto fermer = [&](int debut, int fin, short pasSection) {
        t_Section_Polyg section;
        // Points at this object, not at the vector, so sections carried over to another
        // t_Polyg_Section would still refer to this one.
        section.Polygone = this;
        section.Index_Bas = static_cast<short>(pasSection > 0 ? debut : fin);
        section.Index_Haut = static_cast<short>(pasSection > 0 ? fin : debut);
        section.Pas = pasSection;
        Sections.Ajouter_Debut(section);
    };

    int debut = 0;
    short pasCourant = pas(0);
    for (int k = 1; k <= n - 2; ++k) {
        const short p = pas(k);
        if (p != pasCourant) {
            fermer(debut, k, pasCourant);
            debut = k;
            pasCourant = p;
        }
    }
    fermer(debut, n - 1, pasCourant);
}

// Pairs the leading side of this polygon with the facing side of the other. Choosing sides by Pas
// relies on counter-clockwise contours with Y up: the right side then climbs, so travel towards
// increasing X takes the +1 sections here and the -1 sections there. Both polygons must be cut
// along Y for directions 1 and 2, along X for 3 and 4. Infinity means no such pair exists;
// kDistanceSansContact means the pairs gave no distance.
double t_Polyg_Section::Distance_A_Polyg(t_Polyg_Section const& autre, short direction, e_Ignore_Negatif ignore) const
{
    short face = 0;
    if (direction == 2 || direction == 3)
        face = 1;
    else if (direction == 1 || direction == 4)
        face = -1;
    else
        KIV_THROW(FatalError(std::string(errPolygSectionString)));

    double resultat = std::numeric_limits<double>::infinity();
    for (auto* s = Sections.Get_Premier_Elem(); s != nullptr; s = Sections.Get_Suivant(s)) {
        if (dansTolerance(resultat))
            return resultat;
        if (s->Valeur.Pas != face)
            continue;
        for (auto* t = autre.Sections.Get_Premier_Elem(); t != nullptr; t = autre.Sections.Get_Suivant(t)) {
            if (dansTolerance(resultat))
                return resultat;
            if (t->Valeur.Pas != face)
                resultat = std::min(resultat, s->Valeur.Distance_Inter_Section(t->Valeur, direction, ignore));
        }
    }
    return resultat;
}

// The gap between two broken lines varies linearly from vertex to vertex, so its minimum is found
// by measuring at vertices of both. In direction 2, with this section from (0, 0) to (0, 10) and
// the other from (5, 4) to (5, 6), the first turn projects (5, 4) and gets 5; the other walk then
// ends, (5, 6) also gives 5, and 5 is returned.
double t_Section_Polyg::Distance_Inter_Section(t_Section_Polyg const& autre, short direction,
                                               e_Ignore_Negatif ignore) const
{
    // fa moves a point of this section towards the other's segment; fb moves a point of the other
    // section the opposite way, which measures the same gap with the same sign.
    t_Distance_Point_Segment fa = nullptr;
    t_Distance_Point_Segment fb = nullptr;
    switch (direction) {
    case 1:
        fa = Distance_Point_Segment_X_Negatif;
        fb = Distance_Point_Segment_X_Positif;
        break;
    case 2:
        fa = Distance_Point_Segment_X_Positif;
        fb = Distance_Point_Segment_X_Negatif;
        break;
    case 3:
        fa = Distance_Point_Segment_Y_Negatif;
        fb = Distance_Point_Segment_Y_Positif;
        break;
    case 4:
        fa = Distance_Point_Segment_Y_Positif;
        fb = Distance_Point_Segment_Y_Negatif;
        break;
    default:
        KIV_THROW(FatalError(std::string(errPolygSectionString)));
    }

    // Built before Compare is read, because their assertions also establish that Polygone is not
    // null. The comparison comes from this polygon alone, so the other must be cut along the same
    // coordinate.
    Parcours a(*this);
    Parcours b(autre);
    t_Compare_Coords const avant = Polygone->Compare;
    KIV_ASSERT(avant != nullptr);

    while (avant(a.P1(), b.P0()) && a.A_Suivant())
        a.Avancer();
    while (avant(b.P1(), a.P0()) && b.A_Suivant())
        b.Avancer();

    double resultat = kDistanceSansContact;
    if (avant(a.P1(), b.P0()) || avant(b.P1(), a.P0()))
        return resultat;

    // Each turn advances one walk, so the loop ends within the two sections' points.
    for (;;) {
        if (dansTolerance(resultat))
            return resultat;
        // The higher of the two start points lies within the span of the other walk's segment, so
        // projecting that one does not extrapolate.
        if (avant(b.P0(), a.P0()))
            prendreDistance(fa(a.P0(), b.P0(), b.P1()), ignore, resultat);
        else
            prendreDistance(fb(b.P0(), a.P0(), a.P1()), ignore, resultat);

        // The segment that ends first is done with. If it is its section's last, its end point is
        // still unmeasured, hence the extra projection before returning.
        if (avant(b.P1(), a.P1())) {
            if (!b.A_Suivant()) {
                prendreDistance(fb(b.P1(), a.P0(), a.P1()), ignore, resultat);
                return resultat;
            }
            b.Avancer();
        } else {
            if (!a.A_Suivant()) {
                prendreDistance(fa(a.P1(), b.P0(), b.P1()), ignore, resultat);
                return resultat;
            }
            a.Avancer();
        }
        if (avant(a.P1(), b.P0()) || avant(b.P1(), a.P0()))
            return resultat;
    }
}

// A crossing at a point shared by two sections can be found more than once, hence the purges.
// Points already in the list are purged and linked with the new ones; the survivors stay in the
// caller's list.
void t_Polyg_Section::Intersections(t_Polyg_Section const& autre, t_NIntListe<t_Pt_Intersection_Polyg*>* liste) const
{
    KIV_ASSERT(liste != nullptr);
    for (auto* s = Sections.Get_Premier_Elem(); s != nullptr; s = Sections.Get_Suivant(s))
        for (auto* t = autre.Sections.Get_Premier_Elem(); t != nullptr; t = autre.Sections.Get_Suivant(t))
            s->Valeur.Intersections(t->Valeur, liste);

    // Repeats are sought between neighbours in one index order; two copies that lie apart in the
    // first order may be adjacent in the second.
    t_Epurateur_Index_1().Enleve_Intersections_Redondantes(liste);
    t_Epurateur_Index_2().Enleve_Intersections_Redondantes(liste);

    // The list keeps the order of the last purge; the links give both polygons' orders.
    QVector<t_Pt_Intersection_Polyg*> points = enTableau(*liste);
    chainer<&t_Pt_Intersection_Polyg::Index_1, &t_Pt_Intersection_Polyg::Suivant_1>(points);
    chainer<&t_Pt_Intersection_Polyg::Index_2, &t_Pt_Intersection_Polyg::Suivant_2>(points);
}

// Sweeps both sections towards growing x, intersecting the current pair of segments. This relies
// on x not falling along either walk, as in sections cut with e_Priorite_X.
void t_Section_Polyg::Intersections(t_Section_Polyg const& autre, t_NIntListe<t_Pt_Intersection_Polyg*>* liste) const
{
    KIV_ASSERT(liste != nullptr);
    Parcours a(*this);
    Parcours b(autre);

    // Always along X, whatever the polygons were cut by.
    while (a.P1().x < b.P0().x) {
        if (!a.A_Suivant())
            return;
        a.Avancer();
    }
    while (b.P1().x < a.P0().x) {
        if (!b.A_Suivant())
            return;
        b.Avancer();
    }

    for (;;) {
        t_Point2D communs[2];
        double tA[2] = {0.0, 0.0};
        double tB[2] = {0.0, 0.0};
        const Type_Intersection type = Intersections_Segment(a.P1(), a.P0(), b.P1(), b.P0(), &communs[0],
                                                             &communs[1], &tA[0], &tA[1], &tB[0], &tB[1]);
        const int nombre = type == Intersection_Confondus ? 2 : (type == Intersection_Point ? 1 : 0);
        for (int k = 0; k < nombre; ++k) {
            // Parameters run from A1 (0) back to A0 (1), so the index runs back by the step.
            double index1 = a.Index() - Pas * accrocherParametre(tA[k]);
            // The index reads the same way for either step. On the segment between points 2 and 3,
            // parameter 0.25 gives 3 - 0.25 = 2.75 when walked with +1, and 2 + 0.25 = 2.25 when
            // walked with -1, where P1 is point 2.
            double index2 = b.Index() - autre.Pas * accrocherParametre(tB[k]);
            // The last point of a closed polygon repeats its first.
            if (index1 == a.Dernier_Index())
                index1 = 0.0;
            if (index2 == b.Dernier_Index())
                index2 = 0.0;
            liste->Ajouter_Debut(new t_Pt_Intersection_Polyg(communs[k], index1, index2));
        }

        // The segment ending at the smaller x is replaced, since the other may still meet what
        // follows it. When that walk is exhausted, no later x is common to both and the sweep
        // ends.
        const bool avancerA = !(b.P1().x < a.P1().x);
        const bool avancerB = !(a.P1().x < b.P1().x);
        if (avancerA && avancerB) {
            // Level: both move on, or the one that still can.
            if (!a.A_Suivant() && !b.A_Suivant())
                return;
            if (a.A_Suivant())
                a.Avancer();
            if (b.A_Suivant())
                b.Avancer();
        } else if (avancerA) {
            if (!a.A_Suivant())
                return;
            a.Avancer();
        } else {
            if (!b.A_Suivant())
                return;
            b.Avancer();
        }
    }
}

// Compares neighbours after sorting, wrapping round at the ends, so a subclass must sort by the
// same index it extracts. With indexes 1.5, 1.5 and 3, the first 1.5 is dropped for its closeness
// to the next, and the second stays.
void t_Epurateur_Inter_Redondantes::Enleve_Intersections_Redondantes(t_NIntListe<t_Pt_Intersection_Polyg*>* liste)
{
    KIV_ASSERT(liste != nullptr);
    QVector<t_Pt_Intersection_Polyg*> tableau = enTableau(*liste);
    // A lone point would be its own neighbour at difference 0 and would be dropped.
    if (tableau.size() < 2)
        return;
    liste->Vider();
    Trie_Tableau(&tableau);

    const int n = tableau.size();
    QVector<t_Pt_Intersection_Polyg*> redondants;
    for (int k = 0; k < n; ++k) {
        t_Pt_Intersection_Polyg* const c = tableau[k];
        t_Pt_Intersection_Polyg const& suivant = *tableau[(k + 1) % n];
        t_Pt_Intersection_Polyg const& precedent = *tableau[(k + n - 1) % n];
        const double index = Extraire_Index(*c);
        bool redondant = std::fabs(index - Extraire_Index(suivant)) < Limite_De_Precision;
        // A crossing inside a segment found again from a neighbouring section.
        if (!redondant && LIB_Arrondir(index) != index) {
            // The last condition spares the survivor of an exact pair: without it the second 1.5
            // could be dropped for matching the first.
            redondant = c->equal(suivant, Limite_De_Precision)
                        || (c->equal(precedent, Limite_De_Precision) && Extraire_Index(precedent) != index);
        }
        if (redondant)
            redondants.append(c);
        else
            liste->Ajouter_Fin(c);
    }
    // Only after the pass: the neighbours above must stay alive while they are read.
    for (t_Pt_Intersection_Polyg* r : redondants)
        delete r;
}

bool Compare_Index_1(t_Pt_Intersection_Polyg const* a, t_Pt_Intersection_Polyg const* b)
{
    return a->Index_1 < b->Index_1;
}

bool Compare_Index_2(t_Pt_Intersection_Polyg const* a, t_Pt_Intersection_Polyg const* b)
{
    return a->Index_2 < b->Index_2;
}

void t_Epurateur_Index_1::Trie_Tableau(QVector<t_Pt_Intersection_Polyg*>* tableau)
{
    KIV_ASSERT(tableau != nullptr);
    std::sort(tableau->begin(), tableau->end(), avantPourTri<&t_Pt_Intersection_Polyg::Index_1>);
}

double t_Epurateur_Index_1::Extraire_Index(t_Pt_Intersection_Polyg const& point)
{
    return point.Index_1;
}

void t_Epurateur_Index_2::Trie_Tableau(QVector<t_Pt_Intersection_Polyg*>* tableau)
{
    KIV_ASSERT(tableau != nullptr);
    std::sort(tableau->begin(), tableau->end(), avantPourTri<&t_Pt_Intersection_Polyg::Index_2>);
}

double t_Epurateur_Index_2::Extraire_Index(t_Pt_Intersection_Polyg const& point)
{
    return point.Index_2;
}

namespace {

// The same point with its axes exchanged: a distance along X is the distance along Y
// of the transposed points.
t_Point2D transpose(t_Point2D const& p)
{
    return t_Point2D(p.y, p.x);
}

} // namespace

// After the exchange, the upright case of the Y version handles a segment level in y, which is met
// at its larger x.
double Distance_Point_Segment_X_Negatif(t_Point2D const& p, t_Point2D const& a, t_Point2D const& b)
{
    return Distance_Point_Segment_Y_Negatif(transpose(p), transpose(a), transpose(b));
}

double Distance_Point_Segment_X_Positif(t_Point2D const& p, t_Point2D const& a, t_Point2D const& b)
{
    return Distance_Point_Segment_Y_Positif(transpose(p), transpose(a), transpose(b));
}

// Measures to the whole line, without clipping to the segment. For p (1, 5), a (0, 0) and b (2,
// 4), y = 4 - 4 * 1 / 2 = 2 and the distance is 3; a point below the line gives a negative value.
double Distance_Point_Segment_Y_Negatif(t_Point2D const& p, t_Point2D const& a, t_Point2D const& b)
{
    // An upright segment is met at its higher end.
    if (Sont_Egaux(a.x, b.x))
        return p.y - std::max(a.y, b.y);
    const double y = b.y - (b.y - a.y) * (b.x - p.x) / (b.x - a.x);
    return p.y - y;
}

// The same line measured upwards: (1, 5) gives 2 - 5 = -3, and (1, 0) gives 2.
double Distance_Point_Segment_Y_Positif(t_Point2D const& p, t_Point2D const& a, t_Point2D const& b)
{
    // Going up, p reaches the lower end first; this branch also keeps a zero width out of the
    // division below.
    if (Sont_Egaux(a.x, b.x))
        return std::min(a.y, b.y) - p.y;
    const double y = a.y + (b.y - a.y) * (p.x - a.x) / (b.x - a.x);
    return y - p.y;
}

} // namespace KivSystem
