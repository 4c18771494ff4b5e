#include "estimator/engine/PolygoneTransforme.h"

#include "estimator/engine/IndexAretes.h"

#include <algorithm>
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
    if (ix >= xs.size() || iy >= ys.size())
        return rectangleNul();
    t_Rectangle r(t_Rect2D(t_Point(xs[0], ys[0]), t_Point(xs[ix], ys[iy])));
    retrecir(r);
    // A rectangle that meets the part ends this branch: growing it further cannot
    // free it again.
    if (partie.estSuperpose(r, index))
        return rectangleNul();

    t_Rectangle meilleur = r;
    const auto garderSiPlusGrand = [&meilleur](t_Rectangle const& candidat) {
        if (candidat.avoirSurface() > meilleur.avoirSurface())
            meilleur = candidat;
    };
    if (progression == k_ProgressionXY)
        garderSiPlusGrand(ChercherRectangleOptimal(partie, xs, ys, ix + 1, iy + 1, k_ProgressionXY, index));
    if (progression == k_ProgressionX || progression == k_ProgressionXY)
        garderSiPlusGrand(ChercherRectangleOptimal(partie, xs, ys, ix + 1, iy, k_ProgressionX, index));
    if (progression == k_ProgressionY || progression == k_ProgressionXY)
        garderSiPlusGrand(ChercherRectangleOptimal(partie, xs, ys, ix, iy + 1, k_ProgressionY, index));
    return meilleur;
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
