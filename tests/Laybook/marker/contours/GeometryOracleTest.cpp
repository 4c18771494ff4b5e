// The contour geometry checked against Boost.Geometry on random star-shaped
// contours: signed area, point in contour, segment crossings, contour overlap and
// the label point. Random inputs stay 0.001 away from edges, where the tolerances
// of the two libraries legitimately differ.

#include "ContourTestStars.h"

#include "Laybook/geo/Point2D.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/marker/contours/Geometrie_Liste_Vect.h"
#include "Laybook/marker/contours/MarkPointObject.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"

#include <boost/geometry.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/polygon.hpp>
#include <boost/geometry/geometries/segment.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

using namespace KivSystem;
namespace bg = boost::geometry;

namespace {

using ContourTest::BPoint;
using ContourTest::BPolygon;
using ContourTest::BSegment;
using ContourTest::k_Clearance;
using ContourTest::makeStar;
using ContourTest::Star;

// Shortest distance from p to the outline. It walks consecutive pairs of the outer ring and does
// not join the last point to the first, so the ring must already repeat its first corner, as
// makeStar does. Otherwise the closing edge would be left out and points near it would pass the
// clearance filter.
double distanceToOutline(BPoint const& p, BPolygon const& polygon)
{
    auto const& ring = polygon.outer();
    double best = 1e300;
    for (std::size_t i = 1; i < ring.size(); ++i)
        best = std::min(best, bg::distance(p, BSegment(ring[i - 1], ring[i])));
    return best;
}

class GeometryOracle : public ::testing::Test
{
protected:
    void SetUp() override { CDbMarkerShareGlobales::instance(); }
    // GoogleTest builds a new fixture for each test, so the generator restarts from this seed
    // every time, and a test draws the same shapes whether it runs alone or with the others. An
    // extra draw in a test shifts all the later ones in that test.
    std::mt19937 random{20240611u};
};

} // namespace

TEST_F(GeometryOracle, AreaAndPointInContour)
{
    // Corners lie at most 10 from the centre, so a range of 12 yields points both inside and
    // outside the star.
    std::uniform_real_distribution<double> coordinate(-12.0, 12.0);
    for (int shape = 0; shape < 60; ++shape) {
        Star star;
        makeStar(random, 0.0, 0.0, &star);
        SCOPED_TRACE(shape);
        EXPECT_NEAR(Aire_Liste_Vect(star.list), bg::area(star.polygon), 1e-9);
        EXPECT_GT(star.list->Aire(), 0.0);

        int tested = 0;
        // Rejected draws do not count: each star gets 40 compared points, however many fall too
        // close to its edges.
        while (tested < 40) {
            BPoint const q(coordinate(random), coordinate(random));
            if (distanceToOutline(q, star.polygon) < k_Clearance)
                continue;
            ++tested;
            bool const inside = bg::within(q, star.polygon);
            t_Point2D const p(q.x(), q.y());
            // The free function and the member differ in their margin at an edge, of the order of
            // 0.00003. The clearance of 0.001 is far wider, so both must agree with Boost here.
            EXPECT_EQ(Est_Dans_Liste_Vect(p, star.list), inside) << p.x << ", " << p.y;
            EXPECT_EQ(star.list->Est_Dans_Liste_Vect(p), inside) << p.x << ", " << p.y;
        }
    }
}

TEST_F(GeometryOracle, SegmentCrossings)
{
    std::uniform_real_distribution<double> coordinate(-12.0, 12.0);
    for (int shape = 0; shape < 40; ++shape) {
        Star star;
        makeStar(random, 0.0, 0.0, &star);
        SCOPED_TRACE(shape);
        auto const& ring = star.polygon.outer();
        int tested = 0;
        while (tested < 40) {
            BPoint const a(coordinate(random), coordinate(random));
            BPoint const b(coordinate(random), coordinate(random));
            BSegment const segment(a, b);
            // Ends and corners kept clear of the other segments.
            bool clear = distanceToOutline(a, star.polygon) >= k_Clearance
                && distanceToOutline(b, star.polygon) >= k_Clearance;
            // Two segments that do not cross are closest at an end of one of them. With the ends
            // and the corners both checked, a remaining pair either crosses properly or stays at
            // least 0.001 apart, so mere touching is never judged.
            for (std::size_t i = 0; clear && i < ring.size(); ++i)
                clear = bg::distance(ring[i], segment) >= k_Clearance;
            if (!clear)
                continue;
            ++tested;
            bool crossesAny = false;
            for (std::size_t i = 1; i < ring.size(); ++i) {
                bool const expected = bg::intersects(segment, BSegment(ring[i - 1], ring[i]));
                crossesAny = crossesAny || expected;
                EXPECT_EQ(Est_Inter(t_Point2D(a.x(), a.y()), t_Point2D(b.x(), b.y()),
                                    t_Point2D(ring[i - 1].x(), ring[i - 1].y()), t_Point2D(ring[i].x(), ring[i].y())),
                          expected);
            }
            CDbMarkPointObject pa;
            pa.x = a.x();
            pa.y = a.y();
            CDbMarkPointObject pb;
            pb.x = b.x();
            pb.y = b.y();
            // The function reports that no edge is crossed, so a segment lying wholly inside the
            // star also gives true.
            EXPECT_EQ(Segment_En_Dehors_De_Liste_Vect(pa, pb, star.list), !crossesAny);
        }
    }
}

TEST_F(GeometryOracle, ContourOverlap)
{
    // Two stars reach at most 20 from centre to centre, so offsets up to 22 on both axes give
    // overlapping pairs as well as pairs far apart.
    std::uniform_real_distribution<double> offset(-22.0, 22.0);
    for (int pair = 0; pair < 150; ++pair) {
        Star first;
        Star second;
        makeStar(random, 0.0, 0.0, &first);
        makeStar(random, offset(random), offset(random), &second);
        SCOPED_TRACE(pair);
        // Boost counts a polygon lying inside the other as intersecting, so containment is
        // expected to be reported too, in both argument orders below.
        bool const expected = bg::intersects(first.polygon, second.polygon);
        EXPECT_EQ(Liste_Vect_Intersection(first.list, second.list, first.bounds, second.bounds), expected);
        EXPECT_EQ(Liste_Vect_Intersection(second.list, first.list, second.bounds, first.bounds), expected);
    }
}

TEST_F(GeometryOracle, LabelLiesInsideItsContour)
{
    for (int shape = 0; shape < 200; ++shape) {
        Star star;
        makeStar(random, 3.0, -4.0, &star);
        SCOPED_TRACE(shape);
        CDbMarkPointObject centre;
        Rect_Reel bounds;
        // Passing true asks for the label point, which comes back in the direction pair of the
        // centre, while x and y keep the middle of the rectangle.
        Calcul_Rect_Englobant(&bounds, &centre, true, star.list);
        BPoint const label(centre.Direction_Notch_X, centre.Direction_Notch_Y);
        EXPECT_TRUE(bg::within(label, star.polygon)) << label.x() << ", " << label.y();
        EXPECT_GT(centre.Caracteristique, 0);
        EXPECT_LE(centre.Caracteristique, 100);
    }
}
