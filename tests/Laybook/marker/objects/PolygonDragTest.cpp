// The drag of a placed polygon: held within the marker's drag limits, over the widest
// layer of its fabric whatever layer it is dragged on.

#include "KivCore/core/Exceptions.h"
#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "tests/Laybook/MarkerFixture.h"
#include "tests/Laybook/marker/objects/PolygoneFixture.h"
#include "tests/support/Throws.h"

#include <gtest/gtest.h>

#include <memory>

using namespace KivSystem;
using LaybookTest::MarkerFixture;

namespace {

double const M = 2.5396825396825;

CDbMarkPointObject vector(double x, double y)
{
    CDbMarkPointObject v;
    v.x = x;
    v.y = y;
    return v;
}

TEST(PolygonDrag, HeldWithinTheLimitsOfTheWidestLayer)
{
    struct Row
    {
        char const* name;
        double x, y;
        CDbMarkPointObject v;
        // Where the polygon's rectangle stands after the drag; the rectangle keeps 0.00006
        // around the outline.
        double left, bottom;
    };
    // A 10 by 4 polygon; layer 1 is 100 wide, layer 2 150.
    Row const rows[] = {
        {"free", 20, 60, vector(5, -3), 25, 57},
        {"past the start", 20, 60, vector(-30, 0), -M, 60},
        {"below the lower edge", 20, 60, vector(0, -70), 20, -M},
        {"over the narrow layer, under the wide one", 20, 90, vector(0, 40), 20, 130},
        {"over the wide layer", 20, 140, vector(0, 40), 20, 150 + M - 4},
        {"past the far end", 4980, 60, vector(30, 0), 4990, 60},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        MarkerFixture f({true, true});
        f.layer(1, 1)->Largeur = 100.0;
        f.layer(1, 2)->Largeur = 150.0;
        std::unique_ptr<CDbPolygone> p(PolygoneTest::polygone(row.x, row.y, 10, 4));
        CDbMarkPointObject v = row.v;
        p->Transform(&f.drawing(), f.fabric(1), 1, v);
        EXPECT_NEAR(p->Rect_Englobant.Gauche, row.left, 1e-3);
        EXPECT_NEAR(p->Rect_Englobant.Bas, row.bottom, 1e-3);
        EXPECT_NEAR(v.x, row.left - row.x, 1e-3);
        EXPECT_NEAR(v.y, row.bottom - row.y, 1e-3);
    }
}

TEST(PolygonDrag, ANullFabricIsRefused)
{
    MarkerFixture f;
    std::unique_ptr<CDbPolygone> p(PolygoneTest::polygone());
    CDbMarkPointObject v = vector(1, 1);
    KivTest::expectThrow<AssertionError>([&] { p->Transform(&f.drawing(), nullptr, 1, v); }, "Invalid Operation");
}

} // namespace
