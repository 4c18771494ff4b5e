#include "estimator/engine/PolygoneTransforme.h"

#include "estimator/engine/IndexAretes.h"

#include <algorithm>
#include <cmath>
#include <functional>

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

// The free cells of a run of the grid search, in order: the rectangles from
// (xs[0], ys[0]) to (xs[jx], ys[jy]), shrunk, stepping by (dx, dy), up to the first
// that meets the part or leaves the grid.
//
// With an index of the part's edges, cells are judged a batch at a time where they
// can be: when no edge box comes within a margin of the box holding the batch's
// rectangles and the part's first point lies outside it, no edge can cross any of
// them and every corner they start from is on the same side of the outline; the
// margin, a billionth of the part's largest coordinate, is far beyond the rounding
// of the ray test's crossings, so the ray test gives that side for each of them. Each
// rectangle then meets the part exactly when its rectangle and the part's are not
// apart and its bottom-left corner is inside: what estSuperpose answers for it. A
// batch that proves nothing is judged cell by cell.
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
    }

    std::vector<t_Rectangle> suite(std::size_t jx, std::size_t jy, std::size_t dx, std::size_t dy) const
    {
        std::vector<t_Rectangle> libres;
        std::vector<t_Rectangle> lot;
        std::size_t pris = 0;
        std::size_t taille = 1;
        for (;;) {
            lot.clear();
            for (std::size_t k = 0; k < taille; ++k) {
                const std::size_t cx = jx + (pris + k) * dx;
                const std::size_t cy = jy + (pris + k) * dy;
                if (cx >= xs.size() || cy >= ys.size())
                    break;
                lot.push_back(cellule(cx, cy));
            }
            if (lot.empty())
                return libres;
            bool dedans = false;
            if (lot.size() > 1 && lotSansArete(lot, &dedans)) {
                t_Rect2D const& cadre = partie.avoirRectangleEnglobant();
                for (t_Rectangle const& r : lot) {
                    if (!t_PolygonePlacement::SontSepares(cadre, r) && dedans
                        && cadre.estInclus(r.avoirPointBasGauche()))
                        return libres;
                    libres.push_back(r);
                }
                pris += lot.size();
                taille *= 2;
                continue;
            }
            if (lot.size() > 1) {
                taille = 1;
                continue;
            }
            if (partie.estSuperpose(lot.front(), index))
                return libres;
            libres.push_back(lot.front());
            ++pris;
            taille = 2;
        }
    }

private:
    // The margin of a batch, as a share of the part's largest coordinate.
    static constexpr double k_margeLots = 1e-9;

    t_Rectangle cellule(std::size_t cx, std::size_t cy) const
    {
        t_Rectangle r(t_Rect2D(t_Point(xs[0], ys[0]), t_Point(xs[cx], ys[cy])));
        retrecir(r);
        return r;
    }

    // Whether the batch is proven free of edges; *dedans then tells whether the
    // corners of its rectangles are inside the part.
    bool lotSansArete(std::vector<t_Rectangle> const& lot, bool* dedans) const
    {
        if (index == nullptr)
            return false;
        double gauche = lot.front().avoirGauche();
        double bas = lot.front().avoirBas();
        double droite = lot.front().avoirDroite();
        double haut = lot.front().avoirHaut();
        for (t_Rectangle const& r : lot) {
            gauche = std::min(gauche, r.avoirGauche());
            bas = std::min(bas, r.avoirBas());
            droite = std::max(droite, r.avoirDroite());
            haut = std::max(haut, r.avoirHaut());
        }
        const t_Rect2D zone(gauche - marge, haut + marge, droite + marge, bas - marge);
        std::vector<t_Point> const& points = partie.avoirPoints();
        if (points.empty() || zone.estInclus(points.front()))
            return false;
        const std::size_t n = points.size();
        const bool touchee = index->chercherPres(zone, [&](std::size_t i) {
            return t_Rect2D(points[i == 0 ? n - 1 : i - 1], points[i]).intersecte(zone);
        });
        if (touchee)
            return false;
        *dedans = false;
        t_Rect2D const& cadre = partie.avoirRectangleEnglobant();
        for (t_Rectangle const& r : lot) {
            if (cadre.estInclus(r.avoirPointBasGauche())) {
                *dedans = partie.estInclusSelonIndex(r.avoirPointBasGauche(), *index);
                break;
            }
        }
        return true;
    }

    t_PolygonePlacement const& partie;
    std::vector<double> const& xs;
    std::vector<double> const& ys;
    t_IndexAretes const* index;
    double marge = 0.0;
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

void t_PolygoneTransforme::calculerPositionsInsertions()
{
    positionsInternes.clear();
    std::vector<double> xs;
    std::vector<double> ys;
    for (auto const& partie : avoirPolygones()) {
        std::vector<t_Point> const& points = partie->avoirPoints();
        xs.clear();
        ys.clear();
        for (t_Point const& p : points) {
            xs.push_back(p.x);
            ys.push_back(p.y);
        }
        // Decreasing and distinct; reversing later gives the increasing order. The
        // first values are always those of the corner being searched.
        std::sort(xs.begin(), xs.end(), std::greater<double>());
        xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
        std::sort(ys.begin(), ys.end(), std::greater<double>());
        ys.erase(std::unique(ys.begin(), ys.end()), ys.end());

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
    const auto meilleurDe = [](std::vector<t_Rectangle> const& suite) {
        // From the last, a later rectangle only when strictly larger.
        t_Rectangle meilleur = suite.back();
        for (std::size_t k = suite.size() - 1; k-- > 0;)
            if (!(meilleur.avoirSurface() > suite[k].avoirSurface()))
                meilleur = suite[k];
        return meilleur;
    };
    const auto suite = [&](std::size_t jx, std::size_t jy, std::size_t dx, std::size_t dy) {
        std::vector<t_Rectangle> const libres = cellules.suite(jx, jy, dx, dy);
        return libres.empty() ? rectangleNul() : meilleurDe(libres);
    };
    if (progression == k_ProgressionX)
        return suite(ix, iy, 1, 0);
    if (progression == k_ProgressionY)
        return suite(ix, iy, 0, 1);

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
        garderSiPlusGrand(suite(ix + k + 1, iy + k, 1, 0));
        garderSiPlusGrand(suite(ix + k, iy + k + 1, 0, 1));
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
