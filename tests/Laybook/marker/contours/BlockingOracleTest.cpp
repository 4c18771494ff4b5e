// Sweeps and the all-around margin checked against Boost.Geometry on random convex
// contours whose corners all turn gently enough for a full mitre.

#include "ContourTestRings.h"
#include "ContourTestStars.h"

#include "Laybook/marker/contours/Blocking_Liste_Vect.h"
#include "Laybook/marker/contours/Geometrie_Liste_Vect.h"
#include "Laybook/marker/contours/MarkPointObject.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"

#include <boost/geometry.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

using namespace KivSystem;
using ContourTest::BPoint;
using ContourTest::BPolygon;
using ContourTest::owned;
namespace bg = boost::geometry;

namespace {

class BlockingOracleTest : public ::testing::Test
{
protected:
    void SetUp() override { CDbMarkerShareGlobales::instance(); }

    // The hull of random points, when each corner's half-turn cosine is at least 0.3
    // and no edge is tiny; false otherwise.
    bool randomConvex(BPolygon* hull)
    {
        std::uniform_real_distribution<double> coord(-10.0, 10.0);
        bg::model::multi_point<BPoint> cloud;
        for (int i = 0; i < 12; ++i)
            bg::append(cloud, BPoint(coord(random), coord(random)));
        hull->clear();
        bg::convex_hull(cloud, *hull);
        auto const& ring = hull->outer();
        // The ring is closed, its last point repeating the first. That is why ring[i + 1] needs no
        // wrap below while the previous corner does.
        std::size_t const n = ring.size() - 1;
        for (std::size_t i = 0; i < n; ++i) {
            BPoint const& a = ring[(i + n - 1) % n];
            BPoint const& v = ring[i];
            BPoint const& b = ring[i + 1];
            double const l1 = std::hypot(v.x() - a.x(), v.y() - a.y());
            double const l2 = std::hypot(b.x() - v.x(), b.y() - v.y());
            // Tested before the division by l1 * l2, which keeps the cosine finite.
            if (l1 < 0.05 || l2 < 0.05)
                return false;
            double const cosTurn = ((v.x() - a.x()) * (b.x() - v.x()) + (v.y() - a.y()) * (b.y() - v.y())) / (l1 * l2);
            // Half-angle formula: a right-angle turn has cosTurn 0 and a root of 0.707, which
            // passes. A mitre reaches margin / root from its corner, so 0.31 holds it to about 3.2
            // margins.
            if (std::sqrt((1.0 + cosTurn) / 2.0) < 0.31)
                return false;
        }
        return true;
    }

    // The fixed seed gives each test the same sequence on each run. The tests draw distances and
    // margins from this generator too, so one more draw changes the hulls that follow.
    std::mt19937 random{20261215u};
};

// Returns a new list that the caller owns. The closing point of the ring is copied as well, so the
// list comes out closed.
CDbVecteursObjectTable* listOf(BPolygon const& polygon)
{
    auto* list = new CDbVecteursObjectTable();
    for (BPoint const& q : polygon.outer()) {
        CDbMarkPointObject p;
        p.x = q.x();
        p.y = q.y();
        list->push_back(p);
    }
    return list;
}

// Copies the points as they come, without closing or reorienting them, so the list must already be
// closed and wound as BPolygon expects.
BPolygon polygonOf(CDbVecteursObjectTable const& list)
{
    BPolygon out;
    for (CDbMarkPointObject const& p : list.getPointObjectTable())
        bg::append(out.outer(), BPoint(p.x, p.y));
    return out;
}

} // namespace

TEST_F(BlockingOracleTest, SweptAreaIsAreaPlusDistanceTimesExtent)
{
    int checked = 0;
    std::uniform_real_distribution<double> distance(0.5, 6.0);
    for (int round = 0; round < 80; ++round) {
        BPolygon hull;
        if (!randomConvex(&hull))
            continue;
        SCOPED_TRACE(round);
        auto src = owned(listOf(hull));
        bg::model::box<BPoint> box;
        bg::envelope(hull, box);
        double const width = box.max_corner().x() - box.min_corner().x();
        double const height = box.max_corner().y() - box.min_corner().y();
        // Even rounds sweep towards larger coordinates, odd ones towards smaller.
        double const d = (round % 2 == 0 ? 1.0 : -1.0) * distance(random);
        for (bool alongX : {true, false}) {
            CDbVecteursObjectTable* out = nullptr;
            short err = -1;
            Block_Liste_Vect_Positif(&out, src.get(), alongX ? d : 0.0, alongX ? 0.0 : d, &err);
            auto swept = owned(out);
            ASSERT_EQ(err, 0);
            // A convex shape moved by d along x covers itself plus |d| times its height: a 10 by 5
            // rectangle moved by 2 gives 50 + 2 * 5 = 60. A concave shape need not obey this.
            double const expected = bg::area(hull) + std::fabs(d) * (alongX ? height : width);
            EXPECT_NEAR(Aire_Liste_Vect(swept.get()), expected, 1e-7);
            EXPECT_TRUE(bg::is_valid(polygonOf(*swept)));
        }
        ++checked;
    }
    // Rejected hulls are skipped silently, so this keeps the test from passing with hardly a check
    // made.
    EXPECT_GT(checked, 20);
}

TEST_F(BlockingOracleTest, MarginAllAroundMatchesAMitredBuffer)
{
    int checked = 0;
    std::uniform_real_distribution<double> margin(0.2, 3.0);
    for (int round = 0; round < 80; ++round) {
        BPolygon hull;
        if (!randomConvex(&hull))
            continue;
        SCOPED_TRACE(round);
        auto src = owned(listOf(hull));
        double const m = margin(random);
        CDbVecteursObjectTable* out = nullptr;
        short err = -1;
        Block_Liste_Vect(false, &out, src.get(), true, false, m, 0, 0, 0, &err);
        auto grown = owned(out);
        ASSERT_EQ(err, 0);

        bg::model::multi_polygon<BPolygon> buffered;
        // The accepted corners need mitres of about 3.2 margins at most, so the limit of 10 leaves
        // them uncut here.
        bg::buffer(hull, buffered, bg::strategy::buffer::distance_symmetric<double>(m),
                   bg::strategy::buffer::side_straight(), bg::strategy::buffer::join_miter(10.0),
                   bg::strategy::buffer::end_flat(), bg::strategy::buffer::point_square());
        ASSERT_EQ(buffered.size(), 1u);
        bg::model::multi_polygon<BPolygon> difference;
        // Measures what lies in one shape but not in the other; comparing plain areas would let a
        // shifted margin pass.
        bg::sym_difference(polygonOf(*grown), buffered, difference);
        EXPECT_LT(bg::area(difference), 1e-7);
        ++checked;
    }
    EXPECT_GT(checked, 20);
}
