// The empty corner rectangles of a part found through an index of its edges,
// against the same searches walking the whole outline for every rectangle: the
// same answer for every rectangle tried, the same bits for every corner's best
// rectangle and for the positions kept, on the preparation table's outlines, as
// built and turned.

#include "estimator/engine/IndexAretes.h"
#include "estimator/engine/Matrice4x4.h"
#include "estimator/engine/PolygonePlacement.h"
#include "estimator/engine/PolygoneTransforme.h"

#include "tests/estimator/engine/CornerSearchOracle.h"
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

// The grid search from each corner, as the part's insertion positions search it.
void comparerGrille(t_PolygoneTransforme const& t, t_PolygonePlacement const& partie, t_IndexAretes const& index,
                    std::string const& quoi)
{
    std::vector<double> xs;
    std::vector<double> ys;
    for (t_Point const& p : partie.avoirPoints()) {
        xs.push_back(p.x);
        ys.push_back(p.y);
    }
    std::sort(xs.begin(), xs.end(), std::greater<double>());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    std::sort(ys.begin(), ys.end(), std::greater<double>());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    for (int coin = 0; coin < 4; ++coin) {
        if (coin == 1 || coin == 3)
            std::reverse(ys.begin(), ys.end());
        if (coin == 2)
            std::reverse(xs.begin(), xs.end());
        for (auto const progression : {t_PolygoneTransforme::k_ProgressionXY, t_PolygoneTransforme::k_ProgressionX,
                                       t_PolygoneTransforme::k_ProgressionY}) {
            std::string const cas = quoi + ", corner " + std::to_string(coin) + ", progression "
                                    + std::to_string(static_cast<int>(progression));
            t_Rectangle const attendu = CornerSearchOracle::grid(partie, xs, ys, 1, 1, progression);
            expectSameRectangle(t.ChercherRectangleOptimal(partie, xs, ys, 1, 1, progression, &index), attendu, cas);
            expectSameRectangle(t.ChercherRectangleOptimal(partie, xs, ys, 1, 1, progression), attendu, cas);
        }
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

    std::vector<t_PositionInsertion> const trouvees = t.avoirPositionsInsertionsInternes();
    std::vector<t_PositionInsertion> const attendues = CornerSearchOracle::positions(t);
    ASSERT_EQ(trouvees.size(), attendues.size()) << quoi;
    for (std::size_t k = 0; k < trouvees.size(); ++k) {
        EXPECT_EQ(bitsOf(trouvees[k].point.x), bitsOf(attendues[k].point.x)) << quoi << ", position " << k;
        EXPECT_EQ(bitsOf(trouvees[k].point.y), bitsOf(attendues[k].point.y)) << quoi << ", position " << k;
        EXPECT_EQ(trouvees[k].coin, attendues[k].coin) << quoi << ", position " << k;
    }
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
