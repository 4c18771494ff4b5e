// A contour's checks of its own edges (crossing edges, and whether it is a simple
// polygon, with the code of its first fault), found through the edges' boxes,
// against the checks that tried every edge against every edge.

#include "ContourCheckOracle.h"
#include "ContourTestShapes.h"
#include "tests/support/PreparationOutlines.h"

#include "Laybook/marker/contours/Geometrie_Liste_Vect.h"
#include "Laybook/marker/contours/Nettoyage_Liste_Vect.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

using namespace KivSystem;
using PreparationOutlines::Points;

namespace {

using ContourCheckOracleTest = ContourTest::MarkerSettingsTest;

void compare(Points const& points, std::string const& what)
{
    // Owned here. The EXPECT checks do not return early, so the release at the end is reached
    // after a mismatch too.
    CDbVecteursObjectTable* list = ContourTest::closedList(points);
    EXPECT_EQ(list->Intersections_Dans_Liste_Vect(), ContourCheckOracle::crossingEdges(*list)) << what;
    // The oracle writes its code on every path, so a code that Est_Un_Polygone_KIV left unwritten
    // would show as -1 against 0 to 5.
    short code = -1;
    short oldCode = -1;
    bool const polygon = Est_Un_Polygone_KIV(list, &code);
    EXPECT_EQ(polygon, ContourCheckOracle::isPolygon(list, &oldCode)) << what;
    EXPECT_EQ(code, oldCode) << what;
    Detruire_Liste_De_Vecteurs(&list);
}

// Faults placed late in an outline, so that the first fault in the checks' order is
// not the first one found by the boxes.
std::vector<PreparationOutlines::Outline> faultyOutlines()
{
    using namespace PreparationOutlines;
    Points const base = round(200, 10.0);
    auto with = [&base](std::vector<std::pair<int, std::pair<double, double>>> const& inserts) {
        // Inserts are applied from the last to the first, so positions listed in ascending order
        // count on the base outline. Listed as 160 then 40, the 40 goes in first and 160 counts on
        // an outline already one point longer.
        Points p = base;
        for (auto it = inserts.rbegin(); it != inserts.rend(); ++it)
            p.insert(p.begin() + it->first, it->second);
        return p;
    };
    Points repeated = base;
    repeated.insert(repeated.begin() + 150, repeated[150]);
    Points nearRepeat = base;
    // Offsets of 0.00004 and 0.00003 make a distance of 0.00005, under the oracle's tolerance of
    // 0.00006.
    nearRepeat.insert(nearRepeat.begin() + 151, {base[150].first + 0.00004, base[150].second - 0.00003});
    Points returnsToStart = base;
    // Meeting the first point again ends both loops of isPolygon, so the sides after it are not
    // tried.
    returnsToStart.insert(returnsToStart.begin() + 120, {10.0, 0.0});
    Points collinearBack = denseRectangle(20, 10.0, 4.0);
    collinearBack.insert(collinearBack.begin() + 5, {1.25, 0.0});
    // In the last row (0, 10)-(0, 3) is followed by (0, 3)-(0, 6), whose end lies inside the side
    // before it: code 3 in the oracle.
    return {
        {"point repeated", repeated},
        {"point within the tolerance", nearRepeat},
        {"back on the first point midway", returnsToStart},
        {"spike across the far side", with({{30, {-12.0, 0.0}}, {31, {base[30].first, base[30].second}}})},
        {"two crossings, the later edge first in box order", with({{160, {0.0, 11.0}}, {40, {0.0, -11.0}}})},
        {"collinear run turning back", collinearBack},
        {"clockwise", reversed(base)},
        {"edge doubling back on its line", {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 3}, {0, 6}}},
    };
}

} // namespace

TEST_F(ContourCheckOracleTest, EdgeChecksThroughBoxesAgreeWithEveryPair)
{
    std::vector<PreparationOutlines::Outline> outlines = PreparationOutlines::table();
    for (PreparationOutlines::Outline& o : faultyOutlines())
        outlines.push_back(std::move(o));
    for (PreparationOutlines::Outline const& outline : outlines)
        compare(outline.points, outline.name);
}

// Comparisons with NaN are false and infinity minus infinity is NaN, so the answer depends on how
// each test is written, for instance a negated "greater than" against a plain "less or equal". The
// rows ask only for the oracle's answer, whatever it is.
TEST_F(ContourCheckOracleTest, NonFiniteCoordinatesAreCheckedAsBefore)
{
    double const inf = std::numeric_limits<double>::infinity();
    double const nan = std::numeric_limits<double>::quiet_NaN();
    Points const rows[] = {
        {{0, 0}, {10, 0}, {inf, 5}, {10, 10}, {0, 10}},
        {{0, 0}, {10, 0}, {10, nan}, {10, 10}, {0, 10}, {5, 5}},
        {{0, 0}, {10, 0}, {10, 10}, {-inf, 3}, {0, 10}},
    };
    int row = 0;
    for (Points const& points : rows)
        compare(points, "non-finite row " + std::to_string(row++));
}
