// The two tests of a pair of outlines on random outlines full of touching corners,
// shared and overlapping edges: whether they meet, against every edge tried against
// every edge (how the meeting test once worked, kept here as its oracle), and whether
// they overlap, against the area Boost.Geometry finds they share.
//
// Most outlines are skylines on a grid of halves (columns of random heights over a
// common base), laid at grid offsets, turned by quarters, started at any corner and run
// either way: their edges lie on one another, end on one another and run along one
// another. Stars give outlines in general position, and long skylines give lists that
// the edge search halves many times.

#include "ContourTestSkylines.h"
#include "ContourTestStars.h"

#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/geo/Rect_Util_Marker.h"
#include "Laybook/marker/contours/Geometrie_Liste_Vect.h"
#include "Laybook/marker/contours/MarkPointObject.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"

#include <boost/geometry.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <utility>
#include <vector>

using namespace KivSystem;

namespace ContourPairsOracle {

namespace bg = boost::geometry;
using ContourTest::BPoint;
using ContourTest::BPolygon;

using ContourTest::Ring;

Ring transformed(std::mt19937& random, Ring r)
{
    std::uniform_int_distribution<int> quarters(0, 3);
    std::uniform_int_distribution<int> coin(0, 1);
    std::uniform_int_distribution<int> start(0, static_cast<int>(r.size()) - 1);
    for (int q = quarters(random); q > 0; --q)
        for (auto& p : r)
            p = {-p.second, p.first};
    if (coin(random) == 1)
        std::reverse(r.begin(), r.end());
    std::rotate(r.begin(), r.begin() + start(random), r.end());
    return r;
}

Ring moved(Ring r, double dx, double dy)
{
    for (auto& p : r)
        p = {p.first + dx, p.second + dy};
    return r;
}

// Every corner one rounding unit up and to the right.
Ring nudged(Ring r)
{
    for (auto& p : r)
        p = {std::nextafter(p.first, 1e300), std::nextafter(p.second, 1e300)};
    return r;
}

using ContourTest::Outline;

// Every edge of one list that reaches r tried against every such edge of the other.
bool everyEdgePairMeets(CDbVecteursObjectTable const& t1, CDbVecteursObjectTable const& t2, Rect_Reel const& r)
{
    for (short i = 1; i < t1.Get_Nb_Points(); ++i) {
        if (!Segment_Valide(t1[short(i - 1)], t1[i], r))
            continue;
        for (short j = 1; j < t2.Get_Nb_Points(); ++j)
            if (Segment_Valide(t2[short(j - 1)], t2[j], r)
                && Est_Inter(t1[short(i - 1)], t1[i], t2[short(j - 1)], t2[j]))
                return true;
    }
    return false;
}

// The meeting test as it was: the held outline's first point, then every edge pair in
// the rectangle both share.
bool meetsAsBefore(Outline const& a, Outline const& b)
{
    Rect_Reel const commun = Intersection_Rectangle(&a.bounds, &b.bounds);
    if (commun.Vide)
        return false;
    if (Rect_Egaux(commun, a.bounds)) {
        if (Est_Dans_Liste_Vect((*a.list)[0], b.list))
            return true;
    } else if (Rect_Egaux(commun, b.bounds)) {
        if (Est_Dans_Liste_Vect((*b.list)[0], a.list))
            return true;
    }
    return everyEdgePairMeets(*a.list, *b.list, commun);
}

void expectMeetingAsBefore(Outline const& a, Outline const& b)
{
    EXPECT_EQ(Liste_Vect_Intersection(a.list, b.list, a.bounds, b.bounds), meetsAsBefore(a, b));
    Rect_Reel both;
    both.Union_Des_Rect(a.bounds, b.bounds);
    EXPECT_EQ(Piece_En_Intersect_Trou(false, a.list, b.list, a.bounds, b.bounds),
              everyEdgePairMeets(*a.list, *b.list, both));
}

// Past the oracle's sliver the outlines overlap; with nothing shared they do not;
// between, either answer stands.
void expectOverlapAsTheSharedArea(Outline const& a, Outline const& b)
{
    if (!bg::is_valid(a.polygon) || !bg::is_valid(b.polygon))
        return;
    std::vector<BPolygon> shared;
    bg::intersection(a.polygon, b.polygon, shared);
    double area = 0.0;
    for (BPolygon const& p : shared)
        area += bg::area(p);
    double const sliver = 1e-5 * std::min(bg::perimeter(a.polygon), bg::perimeter(b.polygon));
    if (area > sliver) {
        EXPECT_TRUE(Liste_Vect_Chevauchement(a.list, b.list, a.bounds, b.bounds)) << area;
        EXPECT_TRUE(Liste_Vect_Chevauchement(b.list, a.list, b.bounds, a.bounds)) << area;
    } else if (area < 1e-9) {
        EXPECT_FALSE(Liste_Vect_Chevauchement(a.list, b.list, a.bounds, b.bounds)) << area;
        EXPECT_FALSE(Liste_Vect_Chevauchement(b.list, a.list, b.bounds, a.bounds)) << area;
    }
}

} // namespace ContourPairsOracle

class ContourPairsOracleTest : public ::testing::Test
{
protected:
    void SetUp() override { CDbMarkerShareGlobales::instance(); }
    std::mt19937 random{20250214u};
};

TEST_F(ContourPairsOracleTest, SkylinesOnAGrid)
{
    using namespace ContourPairsOracle;
    std::uniform_int_distribution<int> columns(1, 10);
    std::uniform_int_distribution<int> offset(-8, 8);
    std::uniform_int_distribution<int> kind(0, 3);
    for (int pair = 0; pair < 1500; ++pair) {
        SCOPED_TRACE(pair);
        Ring const first = transformed(random, ContourTest::skyline(random, 0.0, 0.0, columns(random), 8));
        Ring second;
        switch (kind(random)) {
        case 0:
            // The same outline, laid differently.
            second = transformed(random, first);
            break;
        case 1:
            second = nudged(transformed(random, first));
            break;
        default:
            second = transformed(random, ContourTest::skyline(random, 0.0, 0.0, columns(random), 8));
            break;
        }
        second = moved(second, 0.5 * offset(random), 0.5 * offset(random));
        Outline const a(first);
        Outline const b(second);
        expectMeetingAsBefore(a, b);
        expectMeetingAsBefore(b, a);
        expectOverlapAsTheSharedArea(a, b);
    }
}

TEST_F(ContourPairsOracleTest, LongSkylines)
{
    using namespace ContourPairsOracle;
    std::uniform_int_distribution<int> columns(40, 200);
    std::uniform_int_distribution<int> offset(-6, 6);
    for (int pair = 0; pair < 60; ++pair) {
        SCOPED_TRACE(pair);
        Ring const first = ContourTest::skyline(random, 0.0, 0.0, columns(random), 8);
        Ring const second = moved(transformed(random, ContourTest::skyline(random, 0.0, 0.0, columns(random), 8)),
                                  0.5 * offset(random), 0.5 * offset(random));
        Outline const a(first);
        Outline const b(second);
        expectMeetingAsBefore(a, b);
        expectMeetingAsBefore(b, a);
        expectOverlapAsTheSharedArea(a, b);
    }
}

TEST_F(ContourPairsOracleTest, Stars)
{
    using namespace ContourPairsOracle;
    std::uniform_real_distribution<double> offset(-22.0, 22.0);
    for (int pair = 0; pair < 300; ++pair) {
        SCOPED_TRACE(pair);
        ContourTest::Star first;
        ContourTest::Star second;
        ContourTest::makeStar(random, 0.0, 0.0, &first);
        ContourTest::makeStar(random, offset(random), offset(random), &second);
        Ring ringA, ringB;
        for (short i = 0; i + 1 < first.list->Get_Nb_Points(); ++i)
            ringA.emplace_back((*first.list)[i].x, (*first.list)[i].y);
        for (short i = 0; i + 1 < second.list->Get_Nb_Points(); ++i)
            ringB.emplace_back((*second.list)[i].x, (*second.list)[i].y);
        Outline const a(ringA);
        Outline const b(ringB);
        Outline const c(transformed(random, ringA));
        expectMeetingAsBefore(a, b);
        expectOverlapAsTheSharedArea(a, b);
        expectOverlapAsTheSharedArea(a, c);
    }
}
