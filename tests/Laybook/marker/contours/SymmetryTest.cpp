// Symmetry of a contour about a vertical or horizontal axis, checked on hand-built
// shapes and against Boost.Geometry on random ones; the marks of a symmetric stretch.

#include "ContourTestRings.h"
#include "ContourTestShapes.h"
#include "ContourTestStars.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/marker/contours/Geometrie_Liste_Vect.h"
#include "Laybook/marker/contours/MarkPointObject.h"
#include "Laybook/marker/contours/Symetrie_Liste_Vect.h"
#include "Laybook/marker/contours/Union_Polygones_p.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "tests/support/Throws.h"

#include <boost/geometry/geometries/multi_polygon.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

using namespace KivSystem;
using ContourTest::closedList;
using ContourTest::Corners;
namespace bg = boost::geometry;

namespace {

using SymmetryTest = ContourTest::MarkerSettingsTest;

using ContourTest::ListPtr;
using ContourTest::owned;

// One point serves both orientations: a vertical axis is the line through its x, a horizontal one
// the line through its y. The rectangle rows below use (2, 1) for both.
CDbMarkPointObject axis(double x, double y)
{
    CDbMarkPointObject p;
    p.x = x;
    p.y = y;
    return p;
}

// Puts the same question through the free function and the member function and requires one answer
// from both, so each caller checks two entry points. The checks are EXPECT because gtest's ASSERT
// forms cannot be used in a function that returns a value.
bool symmetric(Corners const& corners, double x, double y, bool vertical)
{
    ListPtr list = owned(closedList(corners));
    // Starts at -1 so that a code the call never wrote fails the check for 0.
    short code = -1;
    bool const answer = Est_Symetrique_liste_vect_Aux(list.get(), axis(x, y), vertical, &code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(list->Est_Symetrique_liste_vect(axis(x, y), vertical), answer);
    return answer;
}

// Corners at increasing angles round (0, 0) on the right of the y axis, then their
// mirrors on the left in reverse: symmetric about x = 0, counter-clockwise.
Corners mirroredStar(std::mt19937& random)
{
    std::uniform_int_distribution<int> count(2, 7);
    std::uniform_real_distribution<double> radius(2.0, 10.0);
    std::uniform_real_distribution<double> jitter(0.1, 0.9);
    double const pi = std::acos(-1.0);
    int const n = count(random);
    Corners right;
    // The lowest point lies on the axis and is its own mirror, as is the highest one added after
    // the loop.
    right.emplace_back(0.0, -radius(random));
    for (int i = 0; i < n; ++i) {
        // Corner i stays inside the i-th of n equal sectors of the right half turn. With n = 2 the
        // first falls between -81 and -9 degrees and the second between 9 and 81, so the angles
        // strictly increase and no corner reaches the axis.
        double const angle = -pi / 2 + (i + jitter(random)) * pi / n;
        double const r = radius(random);
        right.emplace_back(r * std::cos(angle), r * std::sin(angle));
    }
    right.emplace_back(0.0, radius(random));
    Corners all = right;
    // Starts below the top point and stops above the bottom one, since mirroring either would
    // repeat a corner. For n = 2, right has 4 points and all ends with 4 + 2 = 6. The list has at
    // least 4 points, so the unsigned index cannot wrap.
    for (std::size_t i = right.size() - 2; i >= 1; --i)
        all.emplace_back(-right[i].first, right[i].second);
    return all;
}

// A dx of -1 gives the mirror image about x = 0; the default leaves the figure as it is.
ContourTest::BPolygon scaledPolygonOf(Corners const& corners, double dx = 1.0)
{
    ContourTest::BPolygon p;
    for (auto const& c : corners)
        bg::append(p.outer(), ContourTest::BPoint(dx * c.first, c.second));
    // The first corner is repeated to close the ring.
    bg::append(p.outer(), ContourTest::BPoint(dx * corners.front().first, corners.front().second));
    // A mirror reverses the ring's sense, and Boost would then count its area as negative;
    // correct() turns it back.
    if (dx < 0)
        bg::correct(p);
    return p;
}

// The same figure with x and y exchanged and the order reversed, so that it still
// runs counter-clockwise: symmetry about x = 0 becomes symmetry about y = 0.
Corners transposed(Corners const& corners)
{
    Corners out;
    for (auto it = corners.rbegin(); it != corners.rend(); ++it)
        out.emplace_back(it->second, it->first);
    return out;
}

} // namespace

TEST_F(SymmetryTest, HandBuiltShapes)
{
    // Its area is 8. The lines x = 2 and y = 1 cut it into halves of 4, x = 1.5 into 3 and 5, and
    // a line through (0, 0) runs along a side, leaving one half empty.
    Corners const rectangle{{0, 0}, {4, 0}, {4, 2}, {0, 2}};
    // Equal half areas, but the mirrored right half covers 4.5 with the left one.
    Corners const parallelogram{{0, 0}, {4, 0}, {5, 2}, {1, 2}};
    // About x = 3 the corners pair up, 0 with 6 and 2 with 4. About y = 1 the lower half holds 5
    // and the upper one 3.
    Corners const trapezoid{{0, 0}, {6, 0}, {4, 2}, {2, 2}};
    // The axis meets it at one corner only: one half holds no area.
    Corners const triangle{{0, 0}, {2, 1}, {0, 2}};
    struct Row
    {
        char const* name;
        Corners const& corners;
        double x;
        double y;
        bool vertical;
        bool expected;
    } const rows[] = {
        {"rectangle, vertical axis through its centre", rectangle, 2, 1, true, true},
        {"rectangle, horizontal axis through its centre", rectangle, 2, 1, false, true},
        {"rectangle, vertical axis through a corner", rectangle, 0, 0, true, false},
        {"rectangle, horizontal axis through a corner", rectangle, 0, 0, false, false},
        {"rectangle, axis off centre", rectangle, 1.5, 1, true, false},
        {"parallelogram, vertical axis through its centre", parallelogram, 2.5, 1, true, false},
        {"trapezoid, vertical axis through its centre", trapezoid, 3, 1, true, true},
        {"trapezoid, horizontal axis through its centre", trapezoid, 3, 1, false, false},
        {"triangle, vertical axis through its right corner", triangle, 2, 1, true, false},
    };
    for (Row const& row : rows)
        EXPECT_EQ(symmetric(row.corners, row.x, row.y, row.vertical), row.expected) << row.name;
}

TEST_F(SymmetryTest, HalvesWhoseUnionCannotBeWalkedAreNotSymmetric)
{
    // The setter returns the cap it replaces, which must be put back or later tests would run with
    // a cap of 1.
    long const previous = setPlafondParcoursUnion(1);
    ListPtr list = owned(closedList({{0, 0}, {4, 0}, {4, 2}, {0, 2}}));
    short code = -1;
    // Starts true, so only the call can make it false. The same rectangle and axis answer true in
    // HandBuiltShapes under the normal cap.
    bool answer = true;
    // EXPECT_NO_THROW catches whatever escapes, so the line that restores the cap runs even when
    // this check fails.
    EXPECT_NO_THROW(answer = Est_Symetrique_liste_vect_Aux(list.get(), axis(2, 1), true, &code));
    setPlafondParcoursUnion(previous);
    EXPECT_FALSE(answer);
}

TEST_F(SymmetryTest, RandomShapesAgreeWithTheSymmetricDifference)
{
    // The fixed seed repeats the same shapes on each run with a given standard library.
    std::mt19937 random(20260312u);
    std::uniform_int_distribution<int> pick(0, 100);
    std::uniform_real_distribution<double> stretch(1.3, 1.8);
    int asymmetric = 0;
    for (int shape = 0; shape < 80; ++shape) {
        Corners corners = mirroredStar(random);
        if (shape % 2 == 1) {
            // One corner off the axis moved outwards.
            std::size_t const k = 1 + static_cast<std::size_t>(pick(random)) % (corners.size() / 2 - 1);
            // k lies between 1 and n, on the right side only. With n = 2 there are 6 corners, 6 /
            // 2 - 1 is 2 and k is 1 or 2, which skips the axis points 0 and 3.
            double const f = stretch(random);
            // Scaling both coordinates moves the corner along its own ray, so the order of angles
            // holds while its mirror partner stays behind.
            corners[k] = {corners[k].first * f, corners[k].second * f};
        }
        bg::model::multi_polygon<ContourTest::BPolygon> difference;
        // A figure symmetric about x = 0 coincides with its mirror image and leaves no difference;
        // any area left over measures the asymmetry.
        bg::sym_difference(scaledPolygonOf(corners), scaledPolygonOf(corners, -1.0), difference);
        // Dividing by the figure's own area makes the limits below independent of its size.
        double const mismatch = bg::area(difference) / bg::area(scaledPolygonOf(corners));
        // Shapes near the threshold are left out: the two computations round apart.
        if (mismatch > 1e-9 && mismatch < 0.01)
            continue;
        bool const expected = mismatch <= 1e-9;
        asymmetric += expected ? 0 : 1;
        EXPECT_EQ(symmetric(corners, 0, 0, true), expected) << shape;
        EXPECT_EQ(symmetric(transposed(corners), 0, 0, false), expected) << shape;
    }
    // Only the 40 odd shapes can be asymmetric. This keeps the test from passing on symmetric
    // figures alone, should the filter above drop too many.
    EXPECT_GT(asymmetric, 20);
}

TEST_F(SymmetryTest, SymmetryIsAskedOnceOppositeRecoverableAreasAgree)
{
    // As the estimating program asks it: about each axis through the centre of the
    // contour's rectangle, when the two opposite recoverable areas agree within
    // 0.001 times the contour's area.
    struct Row
    {
        char const* name;
        Corners corners;
        bool vertical;
        bool horizontal;
    } const rows[] = {
        {"rectangle", {{0, 0}, {4, 0}, {4, 2}, {0, 2}}, true, true},
        {"trapezoid", {{0, 0}, {6, 0}, {4, 2}, {2, 2}}, true, false},
        {"right trapezoid", {{0, 0}, {6, 0}, {6, 2}, {2, 2}}, false, false},
        {"kite on its side", {{0, 0}, {3, -1}, {4, 0}, {3, 1}}, false, true},
    };
    for (Row const& row : rows) {
        ListPtr list = owned(closedList(row.corners));
        Rect_Reel bounds;
        CDbMarkPointObject centre;
        Calcul_Rect_Englobant(&bounds, &centre, false, list.get());
        Rect_Reel areas;
        Rect_Reel depths;
        list->Extraire_Aires_Recuperables_Du_Profil_Contour(bounds, true, true, true, true, &areas, &depths);
        // Relative to the contour: 0.008 for the rectangle of area 8, 0.004 for the kite of area
        // 4.
        double const tolerance = 0.001 * Aire_Liste_Vect(list.get());
        // For the kite this is (2, 0): its corners pair up about y = 0 but not about x = 2.
        CDbMarkPointObject const middle = axis((bounds.Gauche + bounds.Droite) / 2, (bounds.Haut + bounds.Bas) / 2);
        // The vertical axis compares left with right, the horizontal one top with bottom. When the
        // areas differ, && skips the symmetry question altogether.
        bool const vertical
            = std::fabs(areas.Droite - areas.Gauche) <= tolerance && list->Est_Symetrique_liste_vect(middle, true);
        bool const horizontal
            = std::fabs(areas.Haut - areas.Bas) <= tolerance && list->Est_Symetrique_liste_vect(middle, false);
        EXPECT_EQ(vertical, row.vertical) << row.name;
        EXPECT_EQ(horizontal, row.horizontal) << row.name;
    }
}

TEST_F(SymmetryTest, PortionMarks)
{
    struct Row
    {
        char const* name;
        std::vector<std::pair<short, e_Bout_Symetrique>> marks;
        bool closed;
        bool expected;
        // Positions count from one: a mark on index 3 reads as 4, and 0 means none was accepted.
        // Two starts leave both results at 0 although an end exists, while two ends still report
        // the start.
        short start;
        short end;
    } const rows[] = {
        {"one start, one end", {{3, e_Bout_Sym_1}, {7, e_Bout_Sym_2}}, true, true, 4, 8},
        {"two starts", {{3, e_Bout_Sym_1}, {5, e_Bout_Sym_1}, {7, e_Bout_Sym_2}}, true, false, 0, 0},
        {"two ends", {{2, e_Bout_Sym_2}, {3, e_Bout_Sym_1}, {7, e_Bout_Sym_2}}, true, false, 4, 0},
        {"no end", {{3, e_Bout_Sym_1}}, true, false, 4, 0},
        {"no mark", {}, true, false, 0, 0},
        // The closing repeat of point 0 is not read again.
        {"start on point 0 of a closed list",
         {{0, e_Bout_Sym_1}, {9, e_Bout_Sym_1}, {5, e_Bout_Sym_2}},
         true,
         true,
         1,
         6},
        {"start on the last point of an open list", {{9, e_Bout_Sym_1}, {5, e_Bout_Sym_2}}, false, true, 10, 6},
    };
    for (Row const& row : rows) {
        ListPtr list = owned(new CDbVecteursObjectTable(10));
        // In a closed row point 9 takes x = 0 like point 0, so the list ends where it began; in an
        // open row it stays at 9.
        for (short i = 0; i < 10; ++i)
            (*list)[i].x = row.closed && i == 9 ? 0.0 : i;
        for (auto const& mark : row.marks)
            (*list)[mark.first].Bout_Symetrique = mark.second;
        // Starting both at -1 shows that the function writes the zeros itself when it finds
        // nothing.
        short start = -1;
        short end = -1;
        EXPECT_EQ(Est_Portion_Contour_Symetrique(list.get(), &start, &end), row.expected) << row.name;
        EXPECT_EQ(start, row.start) << row.name;
        EXPECT_EQ(end, row.end) << row.name;

        Annuler_Portion_Contour_Symetrique(list.get());
        for (short i = 0; i < 10; ++i)
            EXPECT_EQ((*list)[i].Bout_Symetrique, e_Bout_Sym_Aucun) << row.name;
    }
}

TEST_F(SymmetryTest, MissingListsAreRefused)
{
    // Both outputs are valid, which leaves the null list as the only reason for the refusal.
    short start = 0;
    short end = 0;
    KivTest::expectThrow<AssertionError>(
        [&] { Est_Portion_Contour_Symetrique(static_cast<CDbVecteursObjectTable*>(nullptr), &start, &end); },
        "Invalid Operation");
    KivTest::expectThrow<AssertionError>([] { Annuler_Portion_Contour_Symetrique(nullptr); }, "Invalid Operation");
    CDbVecteursObjectTable* none = nullptr;
    // The address passed is valid but the list pointer behind it is null. The constructor throws,
    // so the guard's destructor does not run.
    KivTest::expectThrow<AssertionError>([&] { t_Nettoyeur_Est_Symetrique_Liste_Vect guard(&none, nullptr); },
                                         "Invalid Operation");
}
