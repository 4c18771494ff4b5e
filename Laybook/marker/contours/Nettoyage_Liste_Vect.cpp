#include "Laybook/marker/contours/Nettoyage_Liste_Vect.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/IndexTypes.h"
#include "Laybook/base/MarkerErrorCodes.h"
#include "Laybook/base/MarkerNumeric.h"
#include "Laybook/containers/NIntListe.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/marker/contours/Geometrie_Liste_Vect.h"
#include "Laybook/marker/contours/MarkPointObject.h"
#include "Laybook/marker/contours/Paires_Boites.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "Laybook/pattern/points/Geom_Vecteurs.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

namespace KivSystem {

namespace {

// Each test has its own tolerance.
constexpr double k_Tol_Notch_Speciale = 0.001;
constexpr double k_Tol_Colineaire = 0.0001;
constexpr double k_Tol_Egal = 0.00006;

// A closed contour of three distinct points: the finishing passes read two points
// on either side of the one they test.
constexpr short k_Nb_Points_Minimum = 4;

bool presqueMemePoint(t_Point2D const& a, t_Point2D const& b)
{
    return sont_presque_egaux_Auto(a.x, b.x) && sont_presque_egaux_Auto(a.y, b.y);
}

// A, B and C on one vertical or one horizontal line, within 0.02.
bool alignesSurUnAxe(t_Point2D const& a, t_Point2D const& b, t_Point2D const& c)
{
    return (sont_presque_egaux_Auto(a.x, b.x) && sont_presque_egaux_Auto(a.x, c.x))
        || (sont_presque_egaux_Auto(a.y, b.y) && sont_presque_egaux_Auto(a.y, c.y));
}

// A removal that would leave fewer than three distinct points is refused.
bool retirer(CDbVecteursObjectTable* list, short position, short* error)
{
    if (list->Get_Nb_Points() <= k_Nb_Points_Minimum) {
        *error = k_Err_Retrait_Point;
        return false;
    }
    list->remove(position, error);
    return *error == 0;
}

bool pointSpecial(CDbMarkPointObject const& p)
{
    return p.Est_Une_Notch_Orientee() || p.Flag;
}

bool memesNotches(CDbMarkPointObject const& a, CDbMarkPointObject const& b)
{
    return a.Caracteristique == b.Caracteristique && a.Flag == b.Flag
        && std::fabs(a.Inside_Notch.Reel_1 - b.Inside_Notch.Reel_1) <= k_Tol_Notch_Speciale
        && std::fabs(a.Inside_Notch.Reel_2 - b.Inside_Notch.Reel_2) <= k_Tol_Notch_Speciale
        && std::fabs(a.Inside_Notch.Reel_3 - b.Inside_Notch.Reel_3) <= k_Tol_Notch_Speciale;
}

void Ajouter_Vecteur_Distinct(CDbMarkPointObject* p, double tol, t_NIntListe<CDbMarkPointObject*>* out)
{
    KIV_ASSERT(p != nullptr && out != nullptr && out->Get_Nb_Elements() > 0);
    t_Elem<CDbMarkPointObject*>* dernier = out->Get_Dernier_Elem();
    CDbMarkPointObject* l = dernier->Valeur;
    if (t_Point2D::Distance(*p, *l) > tol) {
        out->Ajouter_Fin(p);
        return;
    }
    if (pointSpecial(*p)) {
        if (!pointSpecial(*l))
            dernier->Valeur = p;
        else if (!memesNotches(*p, *l))
            out->Ajouter_Fin(p);
        return;
    }
    // The closing call: the list starts and ends with the same point.
    if (p == out->Get_Premier())
        out->Get_Premier_Elem()->Valeur = l;
}

// Wraps over the n - 1 distinct points, as often as it takes: a list of one or two
// distinct points is wrapped more than once by the neighbours two places away.
short indiceCoche(short j, short n)
{
    int const distincts = n - 1;
    int k = j;
    while (k < 0)
        k += distincts;
    while (k > distincts)
        k -= distincts;
    return static_cast<short>(k);
}

} // namespace

// Finishing.

void Finir_Liste_Vect(CDbVecteursObjectTable* list, short* error)
{
    KIV_ASSERT(list != nullptr && error != nullptr);
    *error = 0;
    CDbVecteursObjectTable& l = *list;
    if (l.Get_Nb_Points() < 2)
        return;

    // Closing pass: the point where the contour starts.
    for (;;) {
        short const n = l.Get_Nb_Points();
        CDbMarkPointObject const& a = l[static_cast<short>(n - 2)];
        CDbMarkPointObject const& b = l[0];
        CDbMarkPointObject const& c = l[1];
        if (!presqueMemePoint(b, a) && !alignesSurUnAxe(a, b, c))
            break;
        if (!retirer(list, 1, error))
            return;
        l[static_cast<short>(l.Get_Nb_Points() - 1)] = l[0];
    }

    // Middle pass: points that go out and straight back, or lie on a straight axis line.
    for (short j = 1; j < l.Get_Nb_Points() - 1;) {
        CDbMarkPointObject const& a = l[static_cast<short>(j - 1)];
        CDbMarkPointObject const& b = l[j];
        CDbMarkPointObject const& c = l[static_cast<short>(j + 1)];
        if (presqueMemePoint(c, a) || alignesSurUnAxe(a, b, c)) {
            if (!retirer(list, static_cast<short>(j + 1), error))
                return;
        } else {
            ++j;
        }
    }

    // Doubles, the closing point included.
    for (short i = 1; i < l.Get_Nb_Points();) {
        if (presqueMemePoint(l[i], l[static_cast<short>(i - 1)])) {
            if (!retirer(list, static_cast<short>(i + 1), error))
                return;
        } else {
            ++i;
        }
    }
}

// Loops.

void Nettoyer_Liste_Vect(CDbVecteursObjectTable* list)
{
    KIV_ASSERT(list != nullptr);
    CDbVecteursObjectTable& l = *list;
    short const n = l.Get_Nb_Points();
    if (n < 2)
        return;
    // References into the points stay valid while the loop writes.
    l.getPointObjectTable().detach();

    Rect_Reel rect;
    CDbMarkPointObject centre;
    Calcul_Rect_Englobant(&rect, &centre, false, list);
    short loin = 0;
    double distanceMax = t_Point2D::Distance_carree(l[0], centre);
    for (short i = 1; i <= n - 2; ++i) {
        double const d = t_Point2D::Distance_carree(l[i], centre);
        if (d > distanceMax) {
            distanceMax = d;
            loin = i;
        }
    }
    if (loin != 0) {
        QVector<CDbMarkPointObject>& points = l.getPointObjectTable();
        std::rotate(points.begin(), points.begin() + loin, points.begin() + (n - 1));
        points[n - 1] = points[0];
    }

    CDbMarkPointObject const origine = CDbMarkerShareGlobales::instance()->getOriginePoint();
    short w = 1;
    short k = 1;
    while (k != n) {
        short h = -1;
        short const dernier = k == 1 ? static_cast<short>(n - 2) : static_cast<short>(n - 1);
        for (short i = static_cast<short>(k + 2); i <= dernier; ++i) {
            if (Est_Inter(l[static_cast<short>(k - 1)], l[k], l[static_cast<short>(i - 1)], l[i]))
                h = i;
        }
        if (h < 0) {
            l[w++] = l[k++];
            continue;
        }
        CDbMarkPointObject x = origine;
        ::Inter_Ligne(&l[static_cast<short>(k - 1)], &l[k], &l[static_cast<short>(h - 1)], &l[h], &x);
        CDbMarkPointObject const& avant = l[static_cast<short>(h - 1)];
        if (x.x != avant.x || x.y != avant.y) {
            if (avant.Est_Une_Notch_Orientee() && l[k].Est_Une_Notch_Orientee())
                l[k].Copie_Carac_Notch(&x);
            l[w++] = x;
        }
        l[w++] = l[h];
        k = static_cast<short>(h + 1);
    }
    l.getPointObjectTable().resize(w);
}

// Purge.

bool Epurer_Contour_Polyg(CDbVecteursObjectTable* list, t_NIntListe<CDbMarkPointObject*>* out, double tol)
{
    KIV_ASSERT(list != nullptr && out != nullptr);
    short const n = list->Get_Nb_Points();
    if (n <= 3)
        return false;
    CDbVecteursObjectTable& l = *list;
    out->Ajouter_Fin(&l[0]);
    for (short i = 1; i <= n - 2; ++i)
        Ajouter_Vecteur_Distinct(&l[i], tol, out);
    Ajouter_Vecteur_Distinct(out->Get_Premier(), tol, out);
    return out->Get_Nb_Elements() > 3;
}

CDbVecteursObjectTable* Epurer_Contour_Polyg(CDbVecteursObjectTable* list, double tol)
{
    t_NIntListe<CDbMarkPointObject*> purge;
    Epurer_Contour_Polyg(list, &purge, tol);
    auto* nouvelle = new CDbVecteursObjectTable;
    for (auto* e = purge.Get_Premier_Elem(); e != nullptr; e = purge.Get_Suivant(e))
        nouvelle->push_back(*e->Valeur);
    return nouvelle;
}

void Epurer_Liste_Vecteur(CDbVecteursObjectTable** list, double tolerance)
{
    KIV_ASSERT(list != nullptr && *list != nullptr);
    CDbVecteursObjectTable* nouvelle = Epurer_Contour_Polyg(*list, tolerance);
    // The old list goes with its punch records: the new one needs its own.
    Duplique_Poincons_Dans_Liste(nouvelle);
    Detruire_Liste_De_Vecteurs(list);
    *list = nouvelle;
}

void Garantit_Premier_Et_Dernier_Vecteurs_Identiques(CDbVecteursObjectTable* list, short count)
{
    KIV_ASSERT(list != nullptr);
    QVector<CDbMarkPointObject>& points = list->getPointObjectTable();
    // A split side that received no point has nothing to keep.
    if (count == 0) {
        points.clear();
        return;
    }
    if (count < 0 || count > list->Get_Nb_Points())
        return;
    t_1_Based const dernier(count);
    if (!points[dernier - 1].equal(points[0], k_Tol_Egal)) {
        // The caller leaves room for the closing point; a full list grows by it.
        if (count == list->Get_Nb_Points())
            points.push_back(points[0]);
        else
            points[count] = points[0];
        ++count;
    }
    points.resize(count);
}

// Validity.

namespace {

bool pointsFinis(CDbVecteursObjectTable const& l)
{
    for (short i = 0; i < l.Get_Nb_Points(); ++i)
        if (!std::isfinite(l[i].x) || !std::isfinite(l[i].y))
            return false;
    return true;
}

// Every pair of two lists of boxes that meet, handed on as visit(i, j) with i < j,
// each once, until visit answers true; answers whether it did.
bool pourPairesOrdonnees(std::vector<Boite_Arete> const& a, std::vector<Boite_Arete> const& b,
                         std::function<bool(short, short)> const& visit)
{
    return Chercher_Paires_De_Boites(a, b, [&](int i, int j) {
        return i < j && visit(static_cast<short>(i), static_cast<short>(j));
    });
}

// The pairs of edges (point i - 1 to point i, and k - 1 to k, i < k) whose boxes
// meet, as visit(i, k), each once, until visit answers true. Two edges can cross
// (Est_Inter) or come within reach (Inter_Possible) only when their closed boxes
// meet. Without finite coordinates a box proves nothing: every pair is handed on.
bool pourAretesProches(CDbVecteursObjectTable const& l, std::function<bool(short, short)> const& visit)
{
    short const n = l.Get_Nb_Points();
    if (!pointsFinis(l)) {
        for (short i = 1; i < n; ++i)
            for (short k = static_cast<short>(i + 1); k < n; ++k)
                if (visit(i, k))
                    return true;
        return false;
    }
    std::vector<Boite_Arete> boites;
    boites.reserve(static_cast<std::size_t>(std::max<short>(n, 1) - 1));
    for (short i = 1; i < n; ++i) {
        t_Point2D const& a = l[static_cast<short>(i - 1)];
        t_Point2D const& b = l[i];
        boites.push_back({std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)});
    }
    return pourPairesOrdonnees(boites, boites, [&](short i, short k) {
        return visit(static_cast<short>(i + 1), static_cast<short>(k + 1));
    });
}

// The pairs of points i < j that may be equal within `tol` (t_Point2D::equal), as
// visit(i, j), each once. A point's box grown by tol meets every point nearer than
// tol on both axes: rounding the grown sides never passes a point that is.
void pourPointsProches(CDbVecteursObjectTable const& l, double tol, std::function<bool(short, short)> const& visit)
{
    short const n = l.Get_Nb_Points();
    if (!pointsFinis(l)) {
        for (short i = 0; i < n; ++i)
            for (short j = static_cast<short>(i + 1); j < n; ++j)
                visit(i, j);
        return;
    }
    std::vector<Boite_Arete> grandies;
    std::vector<Boite_Arete> points;
    for (short i = 0; i < n; ++i) {
        t_Point2D const& p = l[i];
        grandies.push_back({p.x - tol, p.y - tol, p.x + tol, p.y + tol});
        points.push_back({p.x, p.y, p.x, p.y});
    }
    pourPairesOrdonnees(grandies, points, visit);
}

} // namespace

bool CDbVecteursObjectTable::Intersections_Dans_Liste_Vect() const
{
    short const n = Get_Nb_Points();
    if (n <= 3)
        return false;
    CDbVecteursObjectTable const& l = *this;
    // Edges that follow each other share a point and are not compared, nor the first
    // with the closing one.
    return pourAretesProches(l, [&](short i, short k) {
        short const dernier = i == 1 ? static_cast<short>(n - 2) : static_cast<short>(n - 1);
        return k >= i + 2 && k <= dernier
               && Est_Inter(l[static_cast<short>(i - 1)], l[i], l[static_cast<short>(k - 1)], l[k]);
    });
}

bool CDbVecteursObjectTable::Verifier_Deux_fois_Si_Polygone() const
{
    if (Intersections_Dans_Liste_Vect())
        return false;
    short code = 0;
    // The handle only reads the list.
    return Est_Un_Polygone_KIV(const_cast<CDbVecteursObjectTable*>(this), &code);
}

bool Est_Un_Polygone_KIV(t_Acces_Liste_Vecteurs const& list, short* code)
{
    KIV_ASSERT(code != nullptr && list.Get_Table() != nullptr);
    *code = 0;
    CDbVecteursObjectTable const& l = *list.Get_Table();
    short const n = l.Get_Nb_Points();
    if (n <= 3) {
        *code = 1;
        return false;
    }
    double const aire = Aire_Liste_Vect(list);
    if (aire < 0.0 || !(std::fabs(aire) > k_Tol_Egal)) {
        *code = 5;
        return false;
    }
    CDbMarkPointObject const& p0 = l[0];
    if (l[1].equal(p0, k_Tol_Egal) || l[2].equal(p0, k_Tol_Egal)) {
        *code = 1;
        return false;
    }
    // Segment A runs from point i - 1 to point i and never takes the closing one;
    // segment B, from point j - 1 to point j, starts at A's end and stops short of
    // the closing point: i from 1 up to the first point back on p0, j after i up to
    // that point and before the last two.
    short fin = 1;
    while (fin < n && !l[fin].equal(p0, k_Tol_Egal))
        ++fin;
    short const jMax = std::min<short>(fin, static_cast<short>(n - 2));
    // The first fault in that order, where a pair is faulty: B ends on A's end, or
    // the two overlap along one line, or they cross or touch away from their shared
    // ends.
    auto const defaut = [&](short i, short j) -> short {
        CDbMarkPointObject const& pl = l[static_cast<short>(i - 1)];
        CDbMarkPointObject const& pm = l[i];
        CDbMarkPointObject const& pn = l[static_cast<short>(j - 1)];
        CDbMarkPointObject const& po = l[j];
        if (pm.equal(po, k_Tol_Egal))
            return 2;
        if (!Inter_Possible(&pl, &pm, &pn, &po))
            return 0;
        t_Point2D const a = pl - pm;
        if (Egal_Zero(t_Point2D::ProdVect(a, pn - po), k_Tol_Egal)) {
            if (Egal_Zero(t_Point2D::ProdVect(a, pn - pm), k_Tol_Egal)
                && (Exclusivement_Entre_KIV(pl, pn, pm) || Exclusivement_Entre_KIV(pl, po, pm)))
                return 3;
            return 0;
        }
        CDbMarkPointObject q;
        Inter_Ligne_KIV(pl, pm, pn, po, &q);
        bool const dansA = Exclusivement_Entre_KIV(pl, q, pm);
        bool const dansB = Exclusivement_Entre_KIV(pn, q, po);
        if ((dansA && (q.equal(pn, k_Tol_Egal) || q.equal(po, k_Tol_Egal) || dansB))
            || (dansB && (q.equal(pl, k_Tol_Egal) || q.equal(pm, k_Tol_Egal))))
            return 4;
        return 0;
    };
    // Only pairs whose ends are equal or whose boxes meet can be faulty: those are
    // found by their boxes and tried in the loop's order.
    std::vector<std::pair<short, short>> paires;
    auto const garder = [&](short i, short j) {
        if (i >= 1 && i < fin && j > i && j <= jMax)
            paires.emplace_back(i, j);
        return false;
    };
    pourAretesProches(l, garder);
    pourPointsProches(l, k_Tol_Egal, garder);
    std::sort(paires.begin(), paires.end());
    paires.erase(std::unique(paires.begin(), paires.end()), paires.end());
    for (auto const& [i, j] : paires) {
        short const c = defaut(i, j);
        if (c != 0) {
            *code = c;
            return false;
        }
    }
    return true;
}

// Notches.

bool Identifie_Coche(t_Acces_Liste_Vecteurs const& list, double maxWidth, short index, short* first, short* last)
{
    KIV_ASSERT(first != nullptr && last != nullptr && list.Get_Table() != nullptr);
    CDbVecteursObjectTable const& l = *list.Get_Table();
    short const n = l.Get_Nb_Points();
    KIV_ASSERT(n >= 2 && index >= 0 && index < n);
    auto point = [&](int j) -> CDbMarkPointObject const& { return l[indiceCoche(static_cast<short>(j), n)]; };
    CDbMarkPointObject const& p = point(index);
    // A copy of the point just before it would make any corner look straight, and
    // both copies of a doubled corner would go: the second copy is judged against
    // the point before the copies. A notch among them keeps the plain copies going.
    int recul = 1;
    if (point(index - 1).equal(p, k_Tol_Egal)) {
        int k = 1;
        bool notch = false;
        for (; k <= n - 2 && point(index - k).equal(p, k_Tol_Egal); ++k) {
            if (point(index - k).Est_Une_Notch_Orientee()) {
                notch = true;
                break;
            }
        }
        if (!notch && k <= n - 2)
            recul = k;
    }
    CDbMarkPointObject const& a = point(index - recul);
    CDbMarkPointObject const& d = point(index + 1);
    CDbMarkPointObject const& pp = point(index - recul - 1);
    CDbMarkPointObject const& pn = point(index + 2);

    if (t_Point2D::Colin(a, p, d, k_Tol_Colineaire)) {
        *first = index;
        *last = index;
        return !p.Est_Une_Notch_Orientee();
    }
    t_Point2D const u = Calculer_Unitaire(d - a);
    if (t_Point2D::Distance(a, d) < maxWidth && t_Point2D::ProdVect(p - a, u) < 0.0
        && t_Point2D::ProdVect(a - pp, p - pp) >= 0.0) {
        *first = t_Point2D::Colin(pp, a, d, k_Tol_Colineaire) ? static_cast<short>(index - 1) : index;
        *last = t_Point2D::Colin(a, d, pn, k_Tol_Colineaire) ? static_cast<short>(index + 1) : index;
        return true;
    }
    return false;
}

CDbVecteursObjectTable* Enleve_Coche(t_Acces_Liste_Vecteurs const& list, double maxWidth)
{
    KIV_ASSERT(list.Get_Table() != nullptr);
    CDbVecteursObjectTable const& l = *list.Get_Table();
    short const n = l.Get_Nb_Points();
    std::vector<std::pair<short, short>> plages;
    for (short i = 0; i <= n - 2; ++i) {
        short first = 0;
        short last = 0;
        if (Identifie_Coche(list, maxWidth, i, &first, &last))
            plages.emplace_back(first, last);
    }
    plages.emplace_back(n, n);

    auto* nouvelle = new CDbVecteursObjectTable;
    std::size_t courante = 0;
    for (short j = 0; j <= n - 2; ++j) {
        if (j < plages[courante].first)
            nouvelle->push_back(l[j]);
        else if (j >= plages[courante].second)
            ++courante;
    }
    // With no point kept there is no first point to close on.
    if (nouvelle->Get_Nb_Points() > 0)
        nouvelle->push_back((*nouvelle)[0]);
    return nouvelle;
}

} // namespace KivSystem
