// The free areas of a contour's profile, found through an index of the contour's
// edges, against the measure that tried every probe against every edge: the same
// bits on every outline of the preparation table, against its own rectangle, a
// grown one and one that cuts through it.

#include "ContourTestShapes.h"
#include "RecoverableAreaOracle.h"
#include "tests/support/PreparationOutlines.h"

#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/marker/contours/Geometrie_Liste_Vect.h"
#include "Laybook/marker/contours/MarkPointObject.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

using namespace KivSystem;

namespace {

using RecoverableAreaOracleTest = ContourTest::MarkerSettingsTest;

std::uint64_t bitsOf(double v)
{
    std::uint64_t b = 0;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

// No tolerance is allowed on any side. The values are printed as well, but two that differ only in
// their last bits can look alike in the message.
void expectSameBits(Rect_Reel const& got, Rect_Reel const& want, std::string const& what)
{
    EXPECT_EQ(bitsOf(got.Droite), bitsOf(want.Droite)) << what << " right " << got.Droite << " " << want.Droite;
    EXPECT_EQ(bitsOf(got.Haut), bitsOf(want.Haut)) << what << " top " << got.Haut << " " << want.Haut;
    EXPECT_EQ(bitsOf(got.Gauche), bitsOf(want.Gauche)) << what << " left " << got.Gauche << " " << want.Gauche;
    EXPECT_EQ(bitsOf(got.Bas), bitsOf(want.Bas)) << what << " bottom " << got.Bas << " " << want.Bas;
    EXPECT_EQ(got.Vide, want.Vide) << what;
}

// Requests all four sides because the oracle always measures all four; a side left out would be
// compared with a real measure. The list stays the caller's to free.
void compare(CDbVecteursObjectTable* list, Rect_Reel const& rect, std::string const& what)
{
    Rect_Reel areas;
    Rect_Reel depths;
    list->Extraire_Aires_Recuperables_Du_Profil_Contour(rect, true, true, true, true, &areas, &depths);
    Rect_Reel oldAreas;
    Rect_Reel oldDepths;
    RecoverableAreaOracle::profile(list, rect, &oldAreas, &oldDepths);
    expectSameBits(areas, oldAreas, what + ", areas");
    expectSameBits(depths, oldDepths, what + ", depths");
}

} // namespace

// Rect_Reel takes left, top, right, bottom, with top above bottom in y. The grown rectangle moves
// each side by a different amount, so swapped sides would show. The cutting one leaves parts of
// the contour outside: bounds of 0 to 10 by 0 to 4 become left 2, top 2.8, right 7.5, bottom 0.4,
// and points beyond a side have negative gaps there.
TEST_F(RecoverableAreaOracleTest, IndexedProbesGiveTheSameBitsAsEveryEdge)
{
    for (PreparationOutlines::Outline const& outline : PreparationOutlines::table()) {
        CDbVecteursObjectTable* list = ContourTest::closedList(outline.points);
        Rect_Reel bounds;
        CDbMarkPointObject centre;
        Calcul_Rect_Englobant(&bounds, &centre, false, list);
        double const w = bounds.Droite - bounds.Gauche;
        double const h = bounds.Haut - bounds.Bas;
        struct
        {
            char const* name;
            Rect_Reel rect;
        } const rects[] = {
            {"own rectangle", bounds},
            {"grown", Rect_Reel(bounds.Gauche - 2.0, bounds.Haut + 1.0, bounds.Droite + 3.0, bounds.Bas - 0.5)},
            {"cutting through", Rect_Reel(bounds.Gauche + 0.2 * w, bounds.Haut - 0.3 * h, bounds.Droite - 0.25 * w,
                                          bounds.Bas + 0.1 * h)},
        };
        for (auto const& r : rects)
            compare(list, r.rect, outline.name + ", " + r.name);
        // EXPECT failures do not leave the function, so the list is freed even after a mismatch.
        Detruire_Liste_De_Vecteurs(&list);
    }
}

// Coordinates that are not finite leave no edge out: every edge is tried, as before.
TEST_F(RecoverableAreaOracleTest, NonFiniteCoordinatesAreMeasuredAsBefore)
{
    // These values spread through the arithmetic in different ways. With the left side NaN, every
    // left gap is NaN and the oracle's left depth stays 0; with the right side infinite, a visible
    // point at finite x gives an infinite depth, and a trapezoid of zero height gives 0 * inf, a
    // NaN area.
    double const inf = std::numeric_limits<double>::infinity();
    double const nan = std::numeric_limits<double>::quiet_NaN();
    struct
    {
        char const* name;
        ContourTest::Corners corners;
        Rect_Reel rect;
    } const rows[] = {
        {"infinite side", ContourTest::Corners{{0, 0}, {10, 0}, {10, 4}, {5, 2}, {0, 4}}, Rect_Reel(0, 4, inf, 0)},
        {"NaN side", ContourTest::Corners{{0, 0}, {10, 0}, {10, 4}, {5, 2}, {0, 4}}, Rect_Reel(nan, 4, 10, 0)},
        {"infinite point", ContourTest::Corners{{0, 0}, {10, 0}, {inf, 4}, {5, 2}, {0, 4}}, Rect_Reel(0, 4, 10, 0)},
        {"NaN point", ContourTest::Corners{{0, 0}, {10, 0}, {10, nan}, {5, 2}, {0, 4}}, Rect_Reel(0, 4, 10, 0)},
    };
    // The first two rows put the odd value in the rectangle, the last two in the contour, where it
    // also reaches the search for extreme points and the visibility test.
    for (auto const& row : rows) {
        CDbVecteursObjectTable* list = ContourTest::closedList(row.corners);
        compare(list, row.rect, row.name);
        Detruire_Liste_De_Vecteurs(&list);
    }
}
