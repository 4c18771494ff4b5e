#include "estimator/engine/GeometriePlacement.h"

#include "estimator/engine/Frontieres.h"
#include "estimator/engine/InfoPlacement.h"
#include "estimator/engine/Rect2D.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace n_Placeur {

namespace {

template <class E>
t_Rect2D boite(E const& e)
{
    return t_Rect2D(e.gauche, e.haut, e.droite, e.bas);
}

// The first entry of a decreasing index whose key is strictly below cle.
template <class I>
typename I::const_iterator premiereSous(I const& index, double cle)
{
    return std::upper_bound(index.begin(), index.end(), cle,
                            [](double c, typename I::value_type const& e) { return c > e.cle; });
}

// True when no part of t can meet a part of the polygon of e moving along axe, so
// that their collision distance is minus the largest double. These are the tests
// that open the part-to-part distance, applied to the rectangles of the whole
// polygons: those contain the parts' rectangles, and rounded subtraction keeps the
// order of its operands, so what holds here holds for every pair of parts.
template <class E>
bool horsDePortee(t_Rect2D const& t, E const& e, e_Axe axe)
{
    if (axe == k_AxeY)
        return !(t.avoirHaut() > e.bas) || e.droite - t.avoirGauche() <= k_chevauchementMinimal
            || t.avoirDroite() - e.gauche <= k_chevauchementMinimal;
    return !(t.avoirDroite() > e.gauche) || e.haut - t.avoirBas() <= k_chevauchementMinimal
        || t.avoirHaut() - e.bas <= k_chevauchementMinimal;
}

} // namespace

template <class T, class F, class P>
void t_GeometriePlacement<T, F, P>::colonnesCouvertes(double g, double d, std::size_t& premiere,
                                                      std::size_t& derniere) const
{
    if (colonnes.empty()) {
        premiere = 1;
        derniere = 0;
        return;
    }
    t_Couverture* const couvertures = brouillon.couvertures;
    const std::size_t n = brouillon.nombreCouvertures;
    if (n > 0 && couvertures[0].gauche == g && couvertures[0].droite == d) {
        premiere = couvertures[0].premiere;
        derniere = couvertures[0].derniere;
        return;
    }
    if (n > 1 && couvertures[1].gauche == g && couvertures[1].droite == d) {
        premiere = couvertures[1].premiere;
        derniere = couvertures[1].derniere;
        std::swap(couvertures[0], couvertures[1]);
        return;
    }
    trouverColonnes(g, d, premiere, derniere);
    couvertures[1] = couvertures[0];
    couvertures[0] = t_Couverture{g, d, premiere, derniere};
    brouillon.nombreCouvertures = n < 2 ? n + 1 : 2;
}

template <class T, class F, class P>
void t_GeometriePlacement<T, F, P>::trouverColonnes(double g, double d, std::size_t& premiere,
                                                    std::size_t& derniere) const
{
    const auto apres = [this](double x) {
        return static_cast<std::size_t>(std::upper_bound(colonnes.begin(), colonnes.end(), x,
                                                         [](double v, t_Colonne const& c) { return v < c.cle; })
                                        - colonnes.begin());
    };
    premiere = apres(g);
    if (premiere == colonnes.size()) {
        // No column reaches right of g: none is spanned.
        premiere = 1;
        derniere = 0;
        return;
    }
    derniere = std::min(apres(d), colonnes.size() - 1);
}

template <class T, class F, class P>
void t_GeometriePlacement<T, F, P>::inserer(T const& t)
{
    t_Rect2D const& r = t.avoirRectangleEnglobant();
    const double largeur = frontiere.avoirLargeur();
    double limite = static_cast<double>(colonnes.size()) * largeur;
    if (r.avoirDroite() > limite && !(largeur > 0.0 && std::isfinite(r.avoirDroite())))
        // Columns of no width, or up to an infinite edge, would be added for ever.
        throw t_ExceptionPlacement(2);
    while (r.avoirDroite() > limite) {
        limite = limite + largeur;
        colonnes.push_back(t_Colonne{limite, {}});
        brouillon.nombreCouvertures = 0;
    }

    const auto ajouter = [&t, &r](t_Index& index, double cle, e_Axe axe) {
        // After every entry of an equal key: insertion order among equals.
        const auto place
            = index.insert(premiereSous(index, cle),
                           t_EntreeIndex{cle, &t, r.avoirGauche(), r.avoirHaut(), r.avoirDroite(), r.avoirBas(), 0.0});
        // The largest far edges from the new entry back to the first. A NaN edge
        // never counts as the largest, and a NaN largest value stops no walk.
        double loin = place + 1 == index.end() ? -HUGE_VAL : (place + 1)->loinSuite;
        for (auto e = std::make_reverse_iterator(place + 1); e != index.rend(); ++e) {
            loin = std::max(loin, axe == k_AxeY ? e->haut : e->droite);
            e->loinSuite = loin;
        }
    };

    std::size_t premiere;
    std::size_t derniere;
    colonnesCouvertes(r.avoirGauche(), r.avoirDroite(), premiere, derniere);
    for (std::size_t k = premiere; k <= derniere; ++k)
        ajouter(colonnes[k].polygones, r.avoirBas(), k_AxeY);
    ajouter(parGauche, r.avoirGauche(), k_AxeX);
}

template <class T, class F, class P>
void t_GeometriePlacement<T, F, P>::vider()
{
    parGauche.clear();
    colonnes.clear();
    brouillon.nombreCouvertures = 0;
}

template <class T, class F, class P>
bool t_GeometriePlacement<T, F, P>::estInclusDansColonnes(t_Point const& p) const
{
    const auto colonne = std::lower_bound(colonnes.begin(), colonnes.end(), p.x,
                                          [](t_Colonne const& c, double x) { return c.cle < x; });
    if (colonne == colonnes.end())
        return false;
    // Polygons whose bas is above p, and from where the highest haut left is below
    // p on, polygons whose rectangles cannot hold p.
    t_Index const& index = colonne->polygones;
    for (auto e = std::lower_bound(index.begin(), index.end(), p.y,
                                   [](t_EntreeIndex const&entree, double y) { return entree.cle > y; });
         e != index.end() && !(e->loinSuite < p.y); ++e)
        // The whole polygon's rectangle holds every part's, and a part holds only
        // points of its own rectangle.
        if (boite(*e).estInclus(p) && e->polygone->estInclus(p))
            return true;
    return false;
}

template <class T, class F, class P>
bool t_GeometriePlacement<T, F, P>::estInclus(t_Point const& p) const
{
    if constexpr (t_EstFrontiereSection<F>::value) {
        return frontiere.avoirPrecedentes().estInclus(p) || estInclusDansColonnes(p);
    } else {
        if (p.y > frontiere.avoirLargeur() || frontiere.avoirOrigine().x > p.x)
            return true;
        return estInclusDansColonnes(p);
    }
}

template <class T, class F, class P>
bool t_GeometriePlacement<T, F, P>::estPositionInsertionValide(T const& t) const
{
    t_Rect2D const& r = t.avoirRectangleEnglobant();
    std::size_t premiere;
    std::size_t derniere;
    colonnesCouvertes(r.avoirGauche(), r.avoirDroite(), premiere, derniere);
    for (std::size_t k = premiere; k <= derniere; ++k) {
        t_Index const& index = colonnes[k].polygones;
        // Polygons whose bas is above t's top lie wholly above t.
        auto e = std::lower_bound(index.begin(), index.end(), r.avoirHaut(),
                                  [](t_EntreeIndex const& entree, double haut) { return entree.cle > haut; });
        for (; e != index.end(); ++e) {
            // From where the highest haut left is within 1e-5 above t's bas on, every
            // rectangle is apart from t's (rounding keeps the order of what it
            // rounds).
            if (e->loinSuite - r.avoirBas() <= k_chevauchementMinimal)
                break;
            // A polygon that also reaches into the previous spanned column was tested
            // there already.
            if (k > premiere && e->gauche < colonnes[k - 1].cle)
                continue;
            // The rectangles tested here are the polygons' own: the polygon's test
            // need not see them again.
            if (!t_PolygonePlacement::SontSepares(boite(*e), r) && e->polygone->estSuperposeRectanglesVus(t))
                return false;
        }
    }
    return true;
}

template <class T, class F, class P>
double t_GeometriePlacement<T, F, P>::avoirDistanceCollision(T const& t, t_Index const& index, e_Axe axe,
                                                             double depart) const
{
    t_Rect2D const& r = t.avoirRectangleEnglobant();
    const bool selonY = axe == k_AxeY;
    const double proche = selonY ? r.avoirBas() : r.avoirGauche();
    const double loin = selonY ? r.avoirHaut() : r.avoirDroite();

    double resultat = depart;
    // Entries keyed at or beyond t's far side cannot be hit.
    for (auto e = premiereSous(index, loin); e != index.end(); ++e) {
        // Rounding keeps the order of what it rounds: when the largest far edge from
        // here on gives a gap below the result, so does every one of them.
        if (e->loinSuite - proche < resultat)
            break;
        if (e->polygone == &t)
            continue;
        // The gap between the two rectangles along the motion: a polygon further
        // away than what is already allowed cannot limit it more.
        const double ecart = (selonY ? e->haut : e->droite) - proche;
        if (ecart >= resultat && !horsDePortee(r, *e, axe))
            resultat = std::max(resultat, t.avoirDistanceCollision(*e->polygone, axe));
    }
    return resultat;
}

template <class T, class F, class P>
double t_GeometriePlacement<T, F, P>::avoirDistanceCollisionX(T const& t) const
{
    double depart;
    if constexpr (t_EstFrontiereSection<F>::value)
        depart = std::min(0.0, frontiere.avoirPrecedentes().avoirDistanceCollisionX(t));
    else
        depart = std::min(0.0, frontiere.avoirOrigine().x - t.avoirRectangleEnglobant().avoirGauche());
    return avoirDistanceCollision(t, parGauche, k_AxeX, depart);
}

template <class T, class F, class P>
double t_GeometriePlacement<T, F, P>::avoirDistanceCollisionYColonnes(T const& t, double r) const
{
    t_Rect2D const& rect = t.avoirRectangleEnglobant();
    std::size_t premiere;
    std::size_t derniere;
    colonnesCouvertes(rect.avoirGauche(), rect.avoirDroite(), premiere, derniere);
    // A polygon found in several columns gives the same distance in each, and the
    // maximum already holds it: walking it again changes nothing.
    for (std::size_t k = premiere; k <= derniere; ++k)
        r = std::max(r, avoirDistanceCollision(t, colonnes[k].polygones, k_AxeY, r));
    return r;
}

template <class T, class F, class P>
double t_GeometriePlacement<T, F, P>::avoirDistanceCollisionY(T const& t) const
{
    double r;
    if constexpr (t_EstFrontiereSection<F>::value)
        r = std::min(0.0, frontiere.avoirPrecedentes().avoirDistanceCollisionY(t));
    else
        r = std::min(0.0, frontiere.avoirOrigine().y - t.avoirRectangleEnglobant().avoirBas());
    return avoirDistanceCollisionYColonnes(t, r);
}

template <class T, class F, class P>
void t_GeometriePlacement<T, F, P>::compacterPieceHorizontalement(T& t) const
{
    t.appliquerTranslation(t_Point(avoirDistanceCollisionX(t), 0.0, 0.0));
}

template <class T, class F, class P>
void t_GeometriePlacement<T, F, P>::compacterPieceVerticalement(T& t) const
{
    t.appliquerTranslation(t_Point(0.0, avoirDistanceCollisionY(t), 0.0));
}

template <class T, class F, class P>
std::set<T const*> t_GeometriePlacement<T, F, P>::avoirVoisinesSuperposees(t_Rect2D const& r) const
{
    std::set<T const*> voisines;
    std::size_t premiere;
    std::size_t derniere;
    colonnesCouvertes(r.avoirGauche(), r.avoirDroite(), premiere, derniere);
    for (std::size_t k = premiere; k <= derniere; ++k)
        for (t_EntreeIndex const& e : colonnes[k].polygones)
            if (!t_PolygonePlacement::SontSepares(boite(e), r))
                voisines.insert(e.polygone);
    return voisines;
}

template <class T, class F, class P>
double t_GeometriePlacement<T, F, P>::avoirSurfaceContactPropre(t_Rectangle const& r) const
{
    // The neighbours as avoirVoisinesSuperposees finds them, without building a set:
    // a polygon is taken once, in the first spanned column that holds it.
    std::vector<t_EntreeIndex const*>& voisines = brouillon.entrees;
    voisines.clear();
    std::size_t premiere;
    std::size_t derniere;
    colonnesCouvertes(r.avoirGauche(), r.avoirDroite(), premiere, derniere);
    for (std::size_t k = premiere; k <= derniere; ++k) {
        // Only rectangles that are not apart count: the walk skips those wholly
        // above r and stops where all the rest lie within 1e-5 above its bas.
        t_Index const& index = colonnes[k].polygones;
        for (auto e = std::lower_bound(index.begin(), index.end(), r.avoirHaut(),
                                       [](t_EntreeIndex const&entree, double haut) { return entree.cle > haut; });
             e != index.end() && !(e->loinSuite - r.avoirBas() <= k_chevauchementMinimal); ++e) {
            if (k > premiere && e->gauche < colonnes[k - 1].cle)
                continue;
            if (!t_PolygonePlacement::SontSepares(boite(*e), r))
                voisines.push_back(&*e);
        }
    }
    // A polygon registered twice counts once, as in a set.
    const auto parAdresse = [](t_EntreeIndex const* a, t_EntreeIndex const* b) {
        return std::less<T const*>()(a->polygone, b->polygone);
    };
    std::sort(voisines.begin(), voisines.end(), parAdresse);
    voisines.erase(
        std::unique(voisines.begin(), voisines.end(),
                    [](t_EntreeIndex const* a, t_EntreeIndex const* b) { return a->polygone == b->polygone; }),
        voisines.end());
    // The areas are added in the order of the neighbours' places, not of their
    // addresses: rounded sums depend on their order, and where the polygons happen to
    // lie in memory must not decide a placement. Neighbours with the same rectangle
    // add the same area, so their own order does not matter.
    std::sort(voisines.begin(), voisines.end(), [](t_EntreeIndex const* a, t_EntreeIndex const* b) {
        if (a->gauche != b->gauche)
            return a->gauche < b->gauche;
        if (a->bas != b->bas)
            return a->bas < b->bas;
        if (a->droite != b->droite)
            return a->droite < b->droite;
        return a->haut < b->haut;
    });

    double surface = 0.0;
    for (t_EntreeIndex const* e : voisines)
        surface += r.avoirIntersection(boite(*e)).avoirSurface();
    return surface;
}

template <class T, class F, class P>
double t_GeometriePlacement<T, F, P>::avoirSurfaceContact(t_Rectangle const& r) const
{
    if constexpr (t_EstFrontiereSection<F>::value)
        return avoirSurfaceContactPropre(r) + frontiere.avoirPrecedentes().avoirSurfaceContact(r);
    else
        return avoirSurfaceContactPropre(r);
}

template class t_GeometriePlacement<t_PolygoneTransforme, t_FrontiereBase<t_PolygoneTransforme>,
                                    t_PolitiquePlacementNegative>;
template class t_GeometriePlacement<t_PolygoneTransforme, t_FrontiereSection<t_PolygoneTransforme>,
                                    t_PolitiquePlacementNegative>;

} // namespace n_Placeur
