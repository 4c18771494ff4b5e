// The move of a drag is cut back at the low edges, the far end and the top of the
// work section; the end point follows the limited move.

#include "KivCore/core/Exceptions.h"
#include "Laybook/editing/Stand_By.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/marker/contours/MarkPointObject.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"

#include <gtest/gtest.h>

using namespace KivSystem;

namespace {

// Each row feeds Retourner_Vect_Trans_Drag a selection rectangle, a start point and a pointer
// position, then compares the vector and end point that come back. The wished move is pointer
// minus start, and the limits act on the rectangle's edges, not on the pointer. M is the overshoot
// the expected values allow past the left, the bottom and the tops of sections 1 and 2; the right
// end gets none.
double const M = 2.5396825396825;

CDbMarkPointObject point(double x, double y)
{
    CDbMarkPointObject p;
    p.x = x;
    p.y = y;
    return p;
}

TEST(DragLimits, MovesAreCutBackAtTheSectionBounds)
{
    // The shared settings are created before the calls and reset after the loop, so that no state
    // carries over to other tests.
    CDbMarkerShareGlobales::instance();
    struct Row
    {
        char const* name;
        short section;
        Rect_Reel rect; // left, top, right, bottom
        double width;
        bool horizontalOnly;
        double px, py, sx, sy;
        double vx, vy, ex, ey;
    };
    // Take the left edge at 2 with a wished move of 5 - 10 = -5: it would end at -3, so the vector
    // becomes -2 - M, which puts the edge at -M, and the end point 10 - 2 - M. An edge already
    // past its limit is pulled back, so left -10 gives +10 - M although the pointer went left.
    // Section 2 has its top at twice the width, any other section tried here at 0. With
    // horizontalOnly the vector's y is 0, yet the end point keeps the pointer's y of 500.
    Row const rows[] = {
        {"free move", 1, Rect_Reel(10, 20, 30, 10), 100, false, 15, 25, 10, 20, 5, 5, 15, 25},
        {"left edge would reach -3", 1, Rect_Reel(2, 20, 12, 10), 100, false, 5, 21, 10, 20, -2 - M, 1, 10 - 2 - M, 21},
        {"left edge exactly on the limit", 1, Rect_Reel(2, 20, 12, 10), 100, false, 10 - 2 - M, 20, 10, 20, -2 - M, 0,
         10 - 2 - M, 20},
        {"already past the left limit", 1, Rect_Reel(-10, 20, 0, 10), 100, false, 9, 20, 10, 20, 10 - M, 0, 10 + 10 - M,
         20},
        {"right end 5000", 1, Rect_Reel(4990, 20, 4995, 10), 100, false, 20, 20, 10, 20, 5, 0, 15, 20},
        {"bottom", 1, Rect_Reel(10, 20, 30, 1), 100, false, 10, 10, 10, 20, 0, -1 - M, 10, 20 - 1 - M},
        {"top of section 1", 1, Rect_Reel(10, 90, 30, 80), 100, false, 10, 40, 10, 20, 0, 10 + M, 10, 20 + 10 + M},
        {"top of section 2", 2, Rect_Reel(10, 90, 30, 80), 100, false, 10, 200, 10, 20, 0, 110 + M, 10, 20 + 110 + M},
        {"top of another section", 3, Rect_Reel(10, 90, 30, 80), 100, false, 10, 21, 10, 20, 0, -90, 10, 20 - 90},
        {"small rise past the top", 1, Rect_Reel(10, 110, 30, 80), 100, false, 10, 20.00005, 10, 20, 0, 0.00005, 10,
         20.00005},
        {"small drop past the bottom", 1, Rect_Reel(10, 20, 30, -10), 100, false, 10, 19.99995, 10, 20, 0, -0.00005, 10,
         19.99995},
        {"horizontal only", 1, Rect_Reel(10, 20, 30, 10), 100, true, 15, 500, 10, 20, 5, 0, 15, 500},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        short code = -1;
        CDbMarkPointObject v;
        CDbMarkPointObject e;
        DbCommun::Retourner_Vect_Trans_Drag(nullptr, row.section, row.rect, row.width, row.horizontalOnly, true,
                                            point(row.px, row.py), point(row.sx, row.sy), &code, &v, &e);
        EXPECT_EQ(code, 0);
        EXPECT_NEAR(v.x, row.vx, 1e-9);
        EXPECT_NEAR(v.y, row.vy, 1e-9);
        EXPECT_NEAR(e.x, row.ex, 1e-9);
        EXPECT_NEAR(e.y, row.ey, 1e-9);
    }
    CDbMarkerShareGlobales::Reset_Instance();
}

// The end point output is the null one here; the vector output is valid, so one missing output is
// enough to raise the assertion.
TEST(DragLimits, NullOutputsAreRefused)
{
    CDbMarkPointObject v;
    short code = 0;
    EXPECT_THROW(DbCommun::Retourner_Vect_Trans_Drag(nullptr, 1, Rect_Reel(0, 1, 1, 0), 100, false, false, v, v, &code,
                                                     &v, nullptr),
                 AssertionError);
}

} // namespace
