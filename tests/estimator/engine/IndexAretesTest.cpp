// The empty corner rectangles of a part found through an index of its edges,
// against the same searches walking the whole outline for every rectangle: the
// same answer for every rectangle tried, the same bits for every corner's best
// rectangle and for the positions kept, on the preparation table's outlines, as
// built and turned. Then the search that judges its runs a batch at a time and
// looks only at the cells that can equal a run's last, against the walk cell by
// cell, on outlines built to trouble it.

#include "estimator/engine/IndexAretes.h"
#include "estimator/engine/Matrice4x4.h"
#include "estimator/engine/PolygonePlacement.h"
#include "estimator/engine/PolygoneTransforme.h"

#include "tests/estimator/engine/CornerSearchOracle.h"
#include "tests/estimator/engine/Formes.h"
#include "tests/support/PreparationOutlines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

using namespace n_Placeur;

namespace {

std::uint64_t bitsOf(double v)
{
    std::uint64_t b = 0;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

void expectSameRectangle(t_Rectangle const& got, t_Rectangle const& want, std::string const& what)
{
    EXPECT_EQ(got.estNeant(), want.estNeant()) << what;
    EXPECT_EQ(bitsOf(got.avoirGauche()), bitsOf(want.avoirGauche())) << what;
    EXPECT_EQ(bitsOf(got.avoirBas()), bitsOf(want.avoirBas())) << what;
    EXPECT_EQ(bitsOf(got.avoirDroite()), bitsOf(want.avoirDroite())) << what;
    EXPECT_EQ(bitsOf(got.avoirHaut()), bitsOf(want.avoirHaut())) << what;
}

std::vector<t_Point> enPoints(PreparationOutlines::Points const& points)
{
    std::vector<t_Point> out;
    for (auto const& [x, y] : points)
        out.emplace_back(x, y);
    return out;
}

// The rectangles the corner search tries: from each corner of the part's
// rectangle to each vertex, shrunk as the search shrinks them, then random ones in
// and around the part, and small ones on every vertex and level with it on the
// part's left side.
std::vector<t_Rectangle> rectanglesEssayes(t_PolygonePlacement const& partie, std::uint32_t graine)
{
    t_Rect2D const& cadre = partie.avoirRectangleEnglobant();
    std::vector<t_Rectangle> rectangles;
    for (int coin = 0; coin < 4; ++coin) {
        t_Point const k = t_PositionInsertion::AvoirPositionCoin(cadre, static_cast<t_PositionInsertion::e_Coin>(coin));
        for (t_Point const& q : partie.avoirPoints()) {
            t_Rectangle r(t_Rect2D(k, q));
            // Unshrunk too: a side on a vertex's height meets the rule for edges
            // that end there.
            rectangles.push_back(r);
            r.agrandir(-0.01 * r.avoirLargeur(), -0.01 * r.avoirHauteur());
            rectangles.push_back(r);
        }
    }
    std::mt19937 random(graine);
    double const w = cadre.avoirLargeur();
    double const h = cadre.avoirHauteur();
    std::uniform_real_distribution<double> x(cadre.avoirGauche() - 0.2 * w, cadre.avoirDroite() + 0.2 * w);
    std::uniform_real_distribution<double> y(cadre.avoirBas() - 0.2 * h, cadre.avoirHaut() + 0.2 * h);
    std::uniform_real_distribution<double> taille(0.0, 0.3);
    for (int i = 0; i < 400; ++i) {
        double const gx = x(random);
        double const by = y(random);
        rectangles.emplace_back(gx, by + taille(random) * h, gx + taille(random) * w, by);
    }
    for (t_Point const& q : partie.avoirPoints()) {
        rectangles.emplace_back(q.x, q.y + 0.001 * h, q.x + 0.001 * w, q.y);
        rectangles.emplace_back(cadre.avoirGauche(), q.y + 0.001 * h, cadre.avoirGauche() + 0.001 * w, q.y);
    }
    return rectangles;
}

// The grid search from each corner, as the part's insertion positions search it,
// against the recursion when it can run in time, and against the walk cell by cell.
void comparerGrille(t_PolygoneTransforme const& t, t_PolygonePlacement const& partie, t_IndexAretes const& index,
                    std::string const& quoi, bool recursion = true)
{
    auto [xs, ys] = t_PolygoneTransforme::AvoirGrille(partie);
    for (int coin = 0; coin < 4; ++coin) {
        if (coin == 1 || coin == 3)
            std::reverse(ys.begin(), ys.end());
        if (coin == 2)
            std::reverse(xs.begin(), xs.end());
        for (auto const progression : {t_PolygoneTransforme::k_ProgressionXY, t_PolygoneTransforme::k_ProgressionX,
                                       t_PolygoneTransforme::k_ProgressionY}) {
            std::string const cas = quoi + ", corner " + std::to_string(coin) + ", progression "
                                    + std::to_string(static_cast<int>(progression));
            t_Rectangle const pasAPas = CornerSearchOracle::walk(partie, xs, ys, progression, &index);
            if (recursion)
                expectSameRectangle(pasAPas, CornerSearchOracle::grid(partie, xs, ys, 1, 1, progression),
                                    cas + ", walk");
            expectSameRectangle(t.ChercherRectangleOptimal(partie, xs, ys, 1, 1, progression, &index), pasAPas, cas);
            if (recursion)
                expectSameRectangle(t.ChercherRectangleOptimal(partie, xs, ys, 1, 1, progression), pasAPas, cas);
        }
    }
}

// The positions kept, against those the recursion keeps.
void comparerPositions(t_PolygoneTransforme const& t, std::string const& quoi)
{
    std::vector<t_PositionInsertion> const trouvees = t.avoirPositionsInsertionsInternes();
    std::vector<t_PositionInsertion> const attendues = CornerSearchOracle::positions(t);
    ASSERT_EQ(trouvees.size(), attendues.size()) << quoi;
    for (std::size_t k = 0; k < trouvees.size(); ++k) {
        EXPECT_EQ(bitsOf(trouvees[k].point.x), bitsOf(attendues[k].point.x)) << quoi << ", position " << k;
        EXPECT_EQ(bitsOf(trouvees[k].point.y), bitsOf(attendues[k].point.y)) << quoi << ", position " << k;
        EXPECT_EQ(trouvees[k].coin, attendues[k].coin) << quoi << ", position " << k;
    }
}

void comparer(std::vector<t_Point> const& points, std::string const& quoi, std::uint32_t graine)
{
    const t_PolygoneCompositePlacement source{t_PolygonePlacement(points)};
    const t_PolygoneTransforme t(source, {t_EtatDePlacement(), t_Matrice4x4()});
    t_PolygonePlacement const& partie = *t.avoirPolygones().front();
    const t_IndexAretes index(partie.avoirPoints());
    ASSERT_TRUE(index.estUtilisable()) << quoi;
    int i = 0;
    for (t_Rectangle const& r : rectanglesEssayes(partie, graine))
        EXPECT_EQ(partie.estSuperpose(r, &index), partie.estSuperpose(r)) << quoi << ", rectangle " << i++;
    comparerGrille(t, partie, index, quoi);

    comparerPositions(t, quoi);
}

} // namespace

TEST(IndexAretes, CornerRectanglesAgreeWithTheWholeOutline)
{
    std::uint32_t graine = 1;
    for (PreparationOutlines::Outline const& outline : PreparationOutlines::table()) {
        std::vector<t_Point> const points = enPoints(outline.points);
        comparer(points, outline.name, graine++);
        // Turned, so that no edge lies along an axis and the grid's values are all distinct.
        t_Matrice4x4 rotation;
        rotation.ajouterRotation(t_Point::k_Z_unitaire, 0.5236, t_Point(1.0, 2.0));
        std::vector<t_Point> tournes;
        for (t_Point const& p : points)
            tournes.push_back(p * rotation);
        comparer(tournes, outline.name + ", turned", graine++);
    }
}

// An outline with a coordinate that is not finite gets no index: every rectangle is
// then compared with the whole outline, as without one.
TEST(IndexAretes, NonFiniteCoordinatesWalkTheWholeOutline)
{
    double const nan = std::numeric_limits<double>::quiet_NaN();
    double const inf = std::numeric_limits<double>::infinity();
    std::vector<t_Rectangle> const rectangles = {t_Rectangle(1, 9, 9, 1), t_Rectangle(-1, 11, 11, -1),
                                                 t_Rectangle(4, 12, 6, 8), t_Rectangle(20, 5, 30, 0),
                                                 t_Rectangle(9, 1, 11, -1)};
    for (double const v : {nan, inf, -inf}) {
        t_PolygonePlacement const partie(
            std::vector<t_Point>{t_Point(0, 0), t_Point(10, 0), t_Point(10, 10), t_Point(5, v), t_Point(0, 10)});
        const t_IndexAretes index(partie.avoirPoints());
        EXPECT_FALSE(index.estUtilisable()) << v;
        for (t_Rectangle const& r : rectangles)
            EXPECT_EQ(partie.estSuperpose(r, &index), partie.estSuperpose(r)) << v;
    }
    EXPECT_TRUE(t_IndexAretes(std::vector<t_Point>{}).estUtilisable());
}

namespace {

// A square of side 10 at (x0, y0) whose top-right quarter is cut away, the cut's
// upright side a zigzag of n + 1 points whose abscissae are up to `ecart` ulps
// apart: the runs of the corner search end on cells of nearly equal area, many of
// them equal once rounded.
std::vector<t_Point> entailleEnZigzag(double x0, double y0, int n, int ecart)
{
    std::vector<t_Point> p{{x0, y0}, {x0 + 10.0, y0}, {x0 + 10.0, y0 + 5.0}};
    for (int i = 0; i <= n; ++i) {
        double x = x0 + 5.0;
        for (int k = (i * 3) % (ecart + 1); k > 0; --k)
            x = std::nextafter(x, 1e300);
        p.emplace_back(x, y0 + 5.0 + 5.0 * i / n);
    }
    p.emplace_back(x0, y0 + 10.0);
    return p;
}

// A square of side 10 whose right side wavers inward by less than the overlap that
// placed parts ignore: thin cells at the right corners lie inside the part and are
// still free.
std::vector<t_Point> coteFrange(int n)
{
    std::vector<t_Point> p{{0.0, 0.0}};
    for (int i = 0; i <= n; ++i)
        p.emplace_back(10.0 - 2e-6 * (i % 5), 10.0 * i / n);
    p.emplace_back(0.0, 10.0);
    return p;
}

// A square of side 10 with vertices on its bottom side closer to its right corners
// than the overlap that placed parts ignore, then farther, and one on its left side:
// the runs from its right corners start on cells inside the part, free while thin,
// that no edge comes near.
std::vector<t_Point> coinsMinces()
{
    std::vector<t_Point> p{{0.0, 0.0}};
    for (double const d : {1e-2, 1e-3, 1e-4, 3e-5, 9e-6, 7.5e-6, 6e-6, 4.5e-6, 3e-6, 1.5e-6})
        p.emplace_back(10.0 - d, 0.0);
    p.insert(p.end(), {{10.0, 0.0}, {10.0, 10.0}, {0.0, 10.0}, {0.0, 5.0}});
    return p;
}

// A square of side 10 with a slot 0.03 wide cut down its right side from the top to
// y = 2, and vertices on its bottom side below the slot: a run from the top-right
// corner crosses the slot's empty cells, a batch at a time, then comes to cells in
// the part that no edge comes near, whose batch is apart from the slot's.
std::vector<t_Point> fenteADroite()
{
    std::vector<t_Point> p{{0.0, 0.0}, {5.0, 0.0}};
    for (double const x : {9.985, 9.99, 9.995, 9.998, 9.999})
        p.emplace_back(x, 0.0);
    p.insert(p.end(), {{10.0, 0.0}, {10.0, 2.0}, {9.97, 2.0}, {9.97, 10.0}, {0.0, 10.0}, {0.0, 6.0}});
    return p;
}

std::vector<t_Point> mettreALEchelle(std::vector<t_Point> points, double echelle, double decalage = 0.0)
{
    for (t_Point& q : points)
        q = t_Point(decalage + echelle * q.x, decalage + echelle * q.y);
    return points;
}

// Every point said `fois` times.
std::vector<t_Point> repete(std::vector<t_Point> const& points, int fois)
{
    std::vector<t_Point> out;
    for (t_Point const& q : points)
        out.insert(out.end(), static_cast<std::size_t>(fois), q);
    return out;
}

// formeL with every side cut into `par` collinear pieces.
std::vector<t_Point> formeLDense(int par)
{
    std::vector<t_Point> const coins = formes::formeL();
    std::vector<t_Point> out;
    for (std::size_t i = 0; i < coins.size(); ++i) {
        t_Point const& a = coins[i];
        t_Point const& b = coins[(i + 1) % coins.size()];
        for (int k = 0; k < par; ++k)
            out.emplace_back(a.x + (b.x - a.x) * k / par, a.y + (b.y - a.y) * k / par);
    }
    return out;
}

} // namespace

// Each row: the outline, and whether the recursion, which walks the whole outline
// for every cell, can check it in time (the walk cell by cell always does).
TEST(IndexAretes, CornerRunsJudgedByBatchAgreeWithTheWalkCellByCell)
{
    struct t_Cas
    {
        std::string nom;
        std::vector<t_Point> points;
        bool recursion;
    };
    std::vector<t_Cas> const cas = {
        {"round 3000", enPoints(PreparationOutlines::round(3000, 50.0)), false},
        // Its first rows and columns from each corner are thinner than the overlap
        // that placed parts ignore: free across the whole grid.
        {"round 2000 of radius 1", enPoints(PreparationOutlines::round(2000, 1.0)), false},
        {"round 500 far from the origin", enPoints(PreparationOutlines::round(500, 5.0, 1e6, -3e6)), true},
        {"round 400 of radius 1e-4", enPoints(PreparationOutlines::round(400, 1e-4, 2e-4, 0.0)), true},
        {"concave, 5 deep lobes", enPoints(PreparationOutlines::lobes(1500, 5, 10.0, 0.8)), false},
        {"120 lobes", enPoints(PreparationOutlines::lobes(4000, 120, 30.0, 0.2)), false},
        {"random star 1500", enPoints(PreparationOutlines::randomStar(1500, 31u)), false},
        {"staircase 300", enPoints(PreparationOutlines::staircase(300)), false},
        {"L of collinear runs", formeLDense(50), true},
        {"round 300, each point thrice", repete(enPoints(PreparationOutlines::round(300, 5.0)), 3), true},
        {"zigzag cut, ulps apart", entailleEnZigzag(0.0, 0.0, 40, 6), true},
        {"zigzag cut, ulps apart, far from the origin", entailleEnZigzag(1e6, 1e6, 40, 6), true},
        {"zigzag cut, many ulps apart, far from the origin", entailleEnZigzag(-3e7, 2e5, 60, 200), true},
        {"side wavering by less than the ignored overlap", coteFrange(50), true},
        {"vertices closer to the corners than the ignored overlap", coinsMinces(), true},
        {"slot down the right side", fenteADroite(), true},
        // Beyond the sizes whose rounding the search bounds, every cell looked at; at
        // the edge of them, the areas of the thinnest rows below what it bounds.
        {"L at 1e160", mettreALEchelle(formes::formeL(), 1e160), true},
        {"L at 1e-160", mettreALEchelle(formes::formeL(), 1e-160), true},
        {"round 200 at 1e-149", mettreALEchelle(enPoints(PreparationOutlines::round(200, 1.0)), 1e-149), true},
    };
    for (t_Cas const& c : cas) {
        for (bool const tourne : {false, true}) {
            std::vector<t_Point> points = c.points;
            if (tourne) {
                t_Matrice4x4 rotation;
                rotation.ajouterRotation(t_Point::k_Z_unitaire, 0.5236, points.front());
                for (t_Point& q : points)
                    q = q * rotation;
            }
            std::string const quoi = c.nom + (tourne ? ", turned" : "");
            const t_PolygoneCompositePlacement source{t_PolygonePlacement(points)};
            const t_PolygoneTransforme t(source, {t_EtatDePlacement(), t_Matrice4x4()});
            t_PolygonePlacement const& partie = *t.avoirPolygones().front();
            const t_IndexAretes index(partie.avoirPoints());
            comparerGrille(t, partie, index, quoi, c.recursion);
            if (c.recursion)
                comparerPositions(t, quoi);
        }
    }
}
