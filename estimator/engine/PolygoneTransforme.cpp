#include "estimator/engine/PolygoneTransforme.h"

#include "estimator/engine/IndexAretes.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <utility>

namespace n_Placeur {

namespace {

// Share of a part's area that an empty corner rectangle must exceed to be offered.
constexpr double k_partAireMinimale = 0.01;
// Empty rectangles are shrunk by this share of their width and height on each side,
// so that a piece put there keeps clear of the part.
constexpr double k_retrait = 0.01;

t_Rectangle rectangleNul()
{
    t_Rectangle r(0.0, 0.0, 0.0, 0.0);
    r.mettreANeant();
    return r;
}

void retrecir(t_Rect2D& r)
{
    r.agrandir(-k_retrait * r.avoirLargeur(), -k_retrait * r.avoirHauteur());
}

// The first of the largest of the cells debut to fin - 1: from the last back, an
// earlier one whenever it is not smaller.
template <typename Cellule>
t_Rectangle premierDesPlusGrands(std::size_t debut, std::size_t fin, Cellule const& cellule)
{
    t_Rectangle meilleur = cellule(fin - 1);
    for (std::size_t k = fin - 1; k-- > debut;) {
        t_Rectangle const r = cellule(k);
        if (!(meilleur.avoirSurface() > r.avoirSurface()))
            meilleur = r;
    }
    return meilleur;
}

// The free cells of the runs of the grid search: the rectangles from (xs[0], ys[0])
// to (xs[jx], ys[jy]), shrunk, then stepping by (dx, dy), up to the first that meets
// the part or leaves the grid.
//
// With an index of the part's edges, cells are judged a batch at a time where they
// can be: when no edge box comes within a margin of the box holding the batch's
// rectangles and the part's first point lies outside it, no edge can cross any of
// them and every corner they start from is on the same side of the outline; the
// margin, a billionth of the part's largest coordinate, is far beyond the rounding
// of the ray test's crossings, so the ray test gives that side for each of them. Each
// rectangle then meets the part exactly when its rectangle and the part's are not
// apart and its bottom-left corner is inside: what estSuperpose answers for it. A
// batch that proves nothing is halved, down to single cells that estSuperpose
// judges. So every cell of a run gets estSuperpose's answer and a run ends where the
// walk cell by cell ended it, whatever the outline; the batches only decide the cost,
// about the logarithm of a run's length on outlines whose edges near a run are short.
//
// The box of a batch comes from its first and last cells. Without rounding, each side
// of the shrunk rectangle moves one way as the cell moves away from the corner (the
// grid's coordinates are strictly monotone, which the constructor checks), so those
// two hold every other; rounding moves a side by a few units in the last place of
// the grid's largest coordinate, far less than the slack added to the margin.
class t_CellulesLibres
{
public:
    t_CellulesLibres(t_PolygonePlacement const& partie_, std::vector<double> const& xs_, std::vector<double> const& ys_,
                     t_IndexAretes const* index_)
        : partie(partie_), xs(xs_), ys(ys_), index(index_ != nullptr && index_->estUtilisable() ? index_ : nullptr)
    {
        t_Rect2D const& cadre = partie.avoirRectangleEnglobant();
        const double taille = std::max({std::fabs(cadre.avoirGauche()), std::fabs(cadre.avoirDroite()),
                                        std::fabs(cadre.avoirBas()), std::fabs(cadre.avoirHaut())});
        marge = k_margeLots * (1.0 + taille);
        // Without a finite size the margin proves nothing.
        if (!std::isfinite(marge))
            index = nullptr;
        tailleX = plusGrandeValeur(xs);
        tailleY = plusGrandeValeur(ys);
        const double tailleGrille = std::max({taille, tailleX, tailleY});
        glissement = 8.0 * std::numeric_limits<double>::epsilon() * tailleGrille;
        // The bounds on rounding below hold for monotone grids of finite coordinates
        // whose squares neither overflow nor underflow.
        paresseux = index != nullptr && estStrictementMonotone(xs) && estStrictementMonotone(ys)
                    && tailleGrille <= k_tailleExtreme && std::min(tailleX, tailleY) >= 1.0 / k_tailleExtreme;
    }

    // The free cells of the run, in order.
    std::vector<t_Rectangle> suite(std::size_t jx, std::size_t jy, std::size_t dx, std::size_t dy) const
    {
        std::vector<t_Rectangle> libres;
        parcourir(jx, jy, dx, dy, [&](std::size_t debut, std::size_t fin) {
            for (std::size_t k = debut; k < fin; ++k)
                libres.push_back(cellule(jx + k * dx, jy + k * dy));
        });
        return libres;
    }

    // The first of the largest free cells of a run along x (dx = 1, dy = 0) or along
    // y (dx = 0, dy = 1), as premierDesPlusGrands finds it among all of them; a flagged
    // rectangle when the run has none.
    t_Rectangle meilleurDeSuite(std::size_t jx, std::size_t jy, std::size_t dx, std::size_t dy) const
    {
        if (!paresseux) {
            std::vector<t_Rectangle> const libres = suite(jx, jy, dx, dy);
            return libres.empty() ? rectangleNul()
                                  : premierDesPlusGrands(0, libres.size(), [&](std::size_t k) { return libres[k]; });
        }
        // Merging the batches forward, a later batch's best only when strictly larger,
        // keeps the first of the largest: areas here are finite, so ordered.
        t_Rectangle meilleur = rectangleNul();
        bool vide = true;
        parcourir(jx, jy, dx, dy, [&](std::size_t debut, std::size_t fin) {
            t_Rectangle const r = meilleurDuLot(jx, jy, dx, dy, debut, fin);
            if (vide || r.avoirSurface() > meilleur.avoirSurface())
                meilleur = r;
            vide = false;
        });
        return meilleur;
    }

private:
    // The margin of a batch, as a share of the part's largest coordinate.
    static constexpr double k_margeLots = 1e-9;
    // Beyond this size (or below its inverse) a grid is walked cell by cell.
    static constexpr double k_tailleExtreme = 1e150;
    // Below this, an area may have lost its relative precision to underflow.
    static constexpr double k_aireNormale = 0x1p-1000;

    static double plusGrandeValeur(std::vector<double> const& v)
    {
        double plus = 0.0;
        for (double const x : v)
            plus = std::max(plus, std::fabs(x));
        return plus;
    }

    static bool estStrictementMonotone(std::vector<double> const& v)
    {
        if (!std::all_of(v.begin(), v.end(), [](double x) { return std::isfinite(x); }))
            return false;
        const bool croissant = v.size() > 1 && v[0] < v[1];
        for (std::size_t k = 0; k + 1 < v.size(); ++k)
            if (croissant ? !(v[k] < v[k + 1]) : !(v[k] > v[k + 1]))
                return false;
        return true;
    }

    t_Rectangle cellule(std::size_t cx, std::size_t cy) const
    {
        t_Rectangle r(t_Rect2D(t_Point(xs[0], ys[0]), t_Point(xs[cx], ys[cy])));
        retrecir(r);
        return r;
    }

    // Whether r is apart from the part's rectangle by the tests of SontSepares on
    // the axis that a run along the other axis leaves alone.
    bool estSepareSurAxeFixe(t_Rect2D const& r, bool suiteEnX) const
    {
        t_Rect2D const& cadre = partie.avoirRectangleEnglobant();
        if (suiteEnX)
            return cadre.avoirHaut() - r.avoirBas() <= k_chevauchementMinimal
                   || r.avoirHaut() - cadre.avoirBas() <= k_chevauchementMinimal;
        return cadre.avoirDroite() - r.avoirGauche() <= k_chevauchementMinimal
               || r.avoirDroite() - cadre.avoirGauche() <= k_chevauchementMinimal;
    }

    // Hands libres(debut, fin) each stretch of free cells of the run, in order, the
    // cells counted from (jx, jy).
    template <typename Libres>
    void parcourir(std::size_t jx, std::size_t jy, std::size_t dx, std::size_t dy, Libres const& libres) const
    {
        if (jx >= xs.size() || jy >= ys.size() || (dx == 0 && dy == 0))
            return;
        std::size_t n = std::numeric_limits<std::size_t>::max();
        if (dx != 0)
            n = std::min(n, (xs.size() - jx + dx - 1) / dx);
        if (dy != 0)
            n = std::min(n, (ys.size() - jy + dy - 1) / dy);
        // A run along one axis keeps its cells' sides on the other, to the bit: when
        // those sides alone put the cells apart from the part's rectangle,
        // estSuperpose frees every one of them.
        if (paresseux && dx + dy == 1 && estSepareSurAxeFixe(cellule(jx, jy), dx == 1)) {
            libres(0, n);
            return;
        }
        std::size_t k = 0;
        std::size_t taille = 1;
        bool descente = false;
        while (k < n) {
            const std::size_t fin = std::min(n, k + taille);
            if (fin - k == 1) {
                if (partie.estSuperpose(cellule(jx + k * dx, jy + k * dy), index))
                    return;
                libres(k, k + 1);
                ++k;
                taille = 2;
                descente = false;
                continue;
            }
            std::size_t bloquee = fin;
            if (!lotSansArete(jx, jy, dx, dy, k, fin, &bloquee)) {
                // What follows is near an edge: its end is looked for by halving.
                taille = (fin - k) / 2;
                descente = true;
                continue;
            }
            if (bloquee > k)
                libres(k, bloquee);
            if (bloquee < fin)
                return;
            k = fin;
            taille = descente ? std::max<std::size_t>(1, taille / 2) : 2 * taille;
        }
    }

    // Whether the cells debut to fin - 1 of the run are judged together; *bloquee is
    // then the first that meets the part, or fin.
    bool lotSansArete(std::size_t jx, std::size_t jy, std::size_t dx, std::size_t dy, std::size_t debut,
                      std::size_t fin, std::size_t* bloquee) const
    {
        if (!paresseux)
            return false;
        t_Rectangle const premier = cellule(jx + debut * dx, jy + debut * dy);
        t_Rectangle const dernier = cellule(jx + (fin - 1) * dx, jy + (fin - 1) * dy);
        const double m = marge + glissement;
        const t_Rect2D zone(std::min(premier.avoirGauche(), dernier.avoirGauche()) - m,
                            std::max(premier.avoirHaut(), dernier.avoirHaut()) + m,
                            std::max(premier.avoirDroite(), dernier.avoirDroite()) + m,
                            std::min(premier.avoirBas(), dernier.avoirBas()) - m);
        std::vector<t_Point> const& points = partie.avoirPoints();
        if (points.empty() || zone.estInclus(points.front()))
            return false;
        const std::size_t n = points.size();
        const bool touchee = index->chercherPres(zone, [&](std::size_t i) {
            return t_Rect2D(points[i == 0 ? n - 1 : i - 1], points[i]).intersecte(zone);
        });
        t_Rect2D const& cadre = partie.avoirRectangleEnglobant();
        if (touchee || !cadre.estInclus(premier.avoirPointBasGauche()))
            return false;
        *bloquee = fin;
        // Two proven boxes that meet make one region no edge crosses, whose points
        // all lie on one side of the outline: the side found for the last box serves.
        if (!dernierLot || !dernierLot->first.intersecte(zone))
            dernierLot.emplace(zone, partie.estInclusSelonIndex(premier.avoirPointBasGauche(), *index));
        else
            dernierLot->first = zone;
        if (!dernierLot->second)
            return true;
        // Inside the part: a cell meets it unless apart from the part's rectangle.
        if (dx + dy == 1 && estSepareSurAxeFixe(premier, dx == 1))
            return true;
        for (std::size_t k = debut; k < fin; ++k) {
            t_Rectangle const r = cellule(jx + k * dx, jy + k * dy);
            if (!t_PolygonePlacement::SontSepares(cadre, r) && cadre.estInclus(r.avoirPointBasGauche())) {
                *bloquee = k;
                break;
            }
        }
        return true;
    }

    // The first of the largest of the free cells debut to fin - 1 of a run along one
    // axis, looking only at those that can equal the last one.
    //
    // Along such a run the height (or width) of the shrunk cells is the same double,
    // and the width w' (or height) of cell c is within E = 4.2 u S of 0.98 of its
    // exact distance d(c) from the corner (u = 2^-53, S the axis' largest |coordinate|:
    // the two sides round by u |side| each, the shrink by a few u in its own size,
    // the difference by u w'). Areas are w' h' rounded once, with b the last cell and
    // area(b) at least 2^-1000: area(c) >= area(b) needs w'(c) >= w'(b)(1 - 2u), so
    // 0.98 d(c) >= 0.98 d(b) - 2E - 4u S, that is d(b) - d(c) <= 12.4 u S. A cell
    // farther from the last than 64 u S is therefore strictly smaller than the last,
    // and never the first of the largest. The distances are exact differences of the
    // grid's coordinates; a rounded distance within 64 u S keeps every cell within
    // 12.4 u S. Smaller or non-finite areas give no such bound: all cells are looked at.
    t_Rectangle meilleurDuLot(std::size_t jx, std::size_t jy, std::size_t dx, std::size_t dy, std::size_t debut,
                              std::size_t fin) const
    {
        const auto cellulePas = [&](std::size_t k) { return cellule(jx + k * dx, jy + k * dy); };
        std::size_t premier = debut;
        const double aire = cellulePas(fin - 1).avoirSurface();
        if (std::isnormal(aire) && aire >= k_aireNormale) {
            std::vector<double> const& axe = dx == 1 ? xs : ys;
            const std::size_t j = dx == 1 ? jx : jy;
            const double fenetre
                = 32.0 * std::numeric_limits<double>::epsilon() * (dx == 1 ? tailleX : tailleY);
            const double bout = axe[j + fin - 1];
            premier = fin - 1;
            while (premier > debut && std::fabs(axe[j + premier - 1] - bout) <= fenetre)
                --premier;
        }
        return premierDesPlusGrands(premier, fin, cellulePas);
    }

    t_PolygonePlacement const& partie;
    std::vector<double> const& xs;
    std::vector<double> const& ys;
    t_IndexAretes const* index;
    double marge = 0.0;
    double glissement = 0.0;
    double tailleX = 0.0;
    double tailleY = 0.0;
    // Whether runs may be judged and searched without looking at each cell.
    bool paresseux = false;
    // The box of the last batch proven free of edges, and whether its cells' corners
    // are inside the part: a cache of the ray test, kept across runs.
    mutable std::optional<std::pair<t_Rect2D, bool>> dernierLot;
};

} // namespace

// ---------------------------------------------------------------------------
// t_PositionInsertion

t_PositionInsertion::e_Coin t_PositionInsertion::AvoirCoinOppose(e_Coin c)
{
    switch (c) {
    case k_HautDroit:
        return k_BasGauche;
    case k_BasDroit:
        return k_HautGauche;
    case k_HautGauche:
        return k_BasDroit;
    default:
        return k_HautDroit;
    }
}

t_Point t_PositionInsertion::AvoirPositionCoin(t_Rect2D const& r, e_Coin c)
{
    switch (c) {
    case k_HautDroit:
        return r.avoirPointHautDroit();
    case k_BasDroit:
        return r.avoirPointBasDroit();
    case k_HautGauche:
        return r.avoirPointHautGauche();
    default:
        return r.avoirPointBasGauche();
    }
}

void t_PositionInsertion::translaterSelonDirection(t_Point const& t)
{
    switch (coin) {
    case k_HautDroit:
        point.x -= t.x;
        point.y -= t.y;
        break;
    case k_BasDroit:
        point.x -= t.x;
        point.y += t.y;
        break;
    case k_HautGauche:
        point.x += t.x;
        point.y -= t.y;
        break;
    default:
        point.x += t.x;
        point.y += t.y;
        break;
    }
}

// ---------------------------------------------------------------------------
// t_PolygoneTransforme

t_PolygoneTransforme::t_PolygoneTransforme(t_PolygoneCompositePlacement const& source_,
                                           std::pair<t_EtatDePlacement, t_Matrice4x4> const& etatEtMatrice)
    : t_PolygoneCompositePlacement(source_), source(&source_), etat(etatEtMatrice.first)
{
    appliquerTransformation(etatEtMatrice.second);
    calculerPositionsInsertions();
}

t_PolygoneTransforme::~t_PolygoneTransforme() = default;

std::pair<t_EtatDePlacement, t_Matrice4x4> t_PolygoneTransforme::avoirEtatDeTransformation() const
{
    return {etat, matrice};
}

std::pair<std::vector<double>, std::vector<double>> t_PolygoneTransforme::AvoirGrille(t_PolygonePlacement const& partie)
{
    std::vector<double> xs;
    std::vector<double> ys;
    for (t_Point const& p : partie.avoirPoints()) {
        xs.push_back(p.x);
        ys.push_back(p.y);
    }
    // Decreasing and distinct; reversing later gives the increasing order. The
    // first values are always those of the corner being searched.
    std::sort(xs.begin(), xs.end(), std::greater<double>());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    std::sort(ys.begin(), ys.end(), std::greater<double>());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    return {std::move(xs), std::move(ys)};
}

void t_PolygoneTransforme::calculerPositionsInsertions()
{
    positionsInternes.clear();
    for (auto const& partie : avoirPolygones()) {
        auto [xs, ys] = AvoirGrille(*partie);
        ajouterPositionInsertion(*partie, t_PositionInsertion::k_HautDroit, xs, ys);
        std::reverse(ys.begin(), ys.end());
        ajouterPositionInsertion(*partie, t_PositionInsertion::k_BasDroit, xs, ys);
        std::reverse(xs.begin(), xs.end());
        ajouterPositionInsertion(*partie, t_PositionInsertion::k_BasGauche, xs, ys);
        std::reverse(ys.begin(), ys.end());
        ajouterPositionInsertion(*partie, t_PositionInsertion::k_HautGauche, xs, ys);
    }
}

void t_PolygoneTransforme::ajouterPositionInsertion(t_PolygonePlacement const& partie, t_PositionInsertion::e_Coin coin,
                                                    std::vector<double> const& xs, std::vector<double> const& ys)
{
    const t_Point k = t_PositionInsertion::AvoirPositionCoin(partie.avoirRectangleEnglobant(), coin);
    const double seuil = k_partAireMinimale * partie.avoirAire();
    t_Rectangle meilleur = rectangleNul();
    // Every rectangle tried is compared with the edges near it only.
    const t_IndexAretes index(partie.avoirPoints());

    const auto essayer = [&](t_Point const& q) {
        t_Rectangle r(t_Rect2D(k, q));
        const double surface = r.avoirSurface();
        if (surface > meilleur.avoirSurface() && surface > seuil) {
            retrecir(r);
            if (!partie.estSuperpose(r, &index))
                meilleur = r;
        }
    };

    // Rectangles from the corner to each vertex, and to the point of each edge that
    // lies midway (in edge parameter) between where the edge's line reaches the
    // corner's y and its x. An edge parallel to an axis divides by zero there: the
    // parameter is infinite or NaN, fails the range test, and offers no point.
    std::vector<t_Point> const& points = partie.avoirPoints();
    if (!points.empty()) {
        t_Point const* q0 = &points.back();
        for (t_Point const& q1 : points) {
            essayer(q1);
            const double t = -((q0->y - k.y) / (q1.y - q0->y) + (q0->x - k.x) / (q1.x - q0->x)) / 2.0;
            if (0.0 <= t && t <= 1.0)
                essayer(*q0 + t * (q1 - *q0));
            q0 = &q1;
        }
    }

    const t_Rectangle grille = ChercherRectangleOptimal(partie, xs, ys, 1, 1, k_ProgressionXY, &index);
    if (grille.avoirSurface() > meilleur.avoirSurface())
        meilleur = grille;

    if (meilleur.avoirSurface() > seuil) {
        const t_PositionInsertion::e_Coin oppose = t_PositionInsertion::AvoirCoinOppose(coin);
        // Stored relative to the bottom-left corner of the whole polygon's rectangle,
        // not the part's: the parts move together, so the offset from the polygon's
        // corner to the hollow never changes, and adding back the polygon's corner
        // finds the hollow wherever the polygon has been moved. For a single part
        // both corners are the same.
        positionsInternes.emplace_back(
            t_PositionInsertion::AvoirPositionCoin(meilleur, oppose) - rectangle.avoirPointBasGauche(), oppose);
    }
}

t_Rectangle t_PolygoneTransforme::ChercherRectangleOptimal(t_PolygonePlacement const& partie,
                                                           std::vector<double> const& xs, std::vector<double> const& ys,
                                                           std::size_t ix, std::size_t iy,
                                                           e_Direction_Progression progression,
                                                           t_IndexAretes const* index) const
{
    // The grid is walked from (ix, iy): along the diagonal while the rectangles are
    // free, and from each free diagonal cell along x (the cell to its right) and
    // along y (the cell above it) while they are free, each run stopping at its first
    // rectangle that meets the part. A run's best is the first of its largest; the
    // diagonal cell keeps its own rectangle unless the next diagonal cell's best, its
    // run along x, then its run along y is strictly larger, in that order.
    const t_CellulesLibres cellules(partie, xs, ys, index);
    if (progression == k_ProgressionX)
        return cellules.meilleurDeSuite(ix, iy, 1, 0);
    if (progression == k_ProgressionY)
        return cellules.meilleurDeSuite(ix, iy, 0, 1);

    std::vector<t_Rectangle> const diagonale = cellules.suite(ix, iy, 1, 1);
    if (diagonale.empty())
        return rectangleNul();
    t_Rectangle suivant = rectangleNul();
    for (std::size_t k = diagonale.size(); k-- > 0;) {
        t_Rectangle meilleur = diagonale[k];
        const auto garderSiPlusGrand = [&meilleur](t_Rectangle const& candidat) {
            if (candidat.avoirSurface() > meilleur.avoirSurface())
                meilleur = candidat;
        };
        garderSiPlusGrand(suivant);
        garderSiPlusGrand(cellules.meilleurDeSuite(ix + k + 1, iy + k, 1, 0));
        garderSiPlusGrand(cellules.meilleurDeSuite(ix + k, iy + k + 1, 0, 1));
        suivant = meilleur;
    }
    return suivant;
}

std::vector<t_PositionInsertion> t_PolygoneTransforme::avoirPositionsInsertionsInternes() const
{
    const t_Point origine = rectangle.avoirPointBasGauche();
    std::vector<t_PositionInsertion> positions;
    positions.reserve(positionsInternes.size());
    for (t_PositionInsertion const& p : positionsInternes)
        positions.emplace_back(p.point + origine, p.coin);
    return positions;
}

std::vector<t_PositionInsertion> t_PolygoneTransforme::avoirPositionsInsertions() const
{
    constexpr t_PositionInsertion::e_Coin coins[]
        = {t_PositionInsertion::k_HautDroit, t_PositionInsertion::k_BasDroit, t_PositionInsertion::k_HautGauche,
           t_PositionInsertion::k_BasGauche};
    std::vector<t_PositionInsertion> positions = avoirPositionsInsertionsInternes();
    positions.reserve(positions.size() + 12);
    for (const auto coinRectangle : coins) {
        const t_Point sommet = t_PositionInsertion::AvoirPositionCoin(rectangle, coinRectangle);
        for (const auto coinPiece : coins)
            if (coinPiece != coinRectangle)
                positions.emplace_back(sommet, coinPiece);
    }
    return positions;
}

void t_PolygoneTransforme::placerAPositionInsertion(t_PositionInsertion const& p)
{
    appliquerTranslation(p.avoirTranslationRequise(rectangle));
}

} // namespace n_Placeur
