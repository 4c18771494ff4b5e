// How far two outlines differ along a fan of rays, and outlines grown or shrunk by a
// measured distance.

#include "ContourTestRings.h"
#include "ContourTestShapes.h"

#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/marker/contours/Geometrie_Liste_Vect.h"
#include "Laybook/marker/contours/MarkPointObject.h"
#include "Laybook/marker/contours/Ressemblance_Formes.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "Laybook/pattern/points/Point_Caract.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace KivSystem;
using ContourTest::closedList;
using ContourTest::Corners;
using ContourTest::expectRing;
using ContourTest::owned;
using ContourTest::square;

namespace {

using ResemblanceTest = ContourTest::MarkerSettingsTest;

// Returns the rectangle that Calcul_Rect_Englobant puts round the list; the centre it also fills
// in is dropped.
Rect_Reel boundsOf(CDbVecteursObjectTable* list)
{
    Rect_Reel r;
    CDbMarkPointObject centre;
    Calcul_Rect_Englobant(&r, &centre, false, list);
    return r;
}

// Measures two fresh outlines against each other. The rectangles are arguments, so they are taken
// before the call can move shape B. The result starts at -1, which no expected value equals, so a
// call that left it unwritten would fail the comparison.
double coefficient(Corners const& a, Corners const& b, short rays)
{
    auto shapeA = owned(closedList(a));
    auto shapeB = owned(closedList(b));
    double c = -1.0;
    Coefficient_De_Ressemblance_Deux_Formes_Normalises(shapeA.get(), boundsOf(shapeA.get()), shapeB.get(),
                                                       boundsOf(shapeB.get()), rays, &c);
    return c;
}

// The coefficient is a sum over the rays, not a mean. With centres brought together, squares of 10
// and 12 lie 1 apart on each axis ray, so 4 rays give 4; the 4 diagonals add the corner gap from
// (10, 10) to (11, 11), the square root of 2 each. With no ray the sum is 0 even for squares of
// different size.
TEST_F(ResemblanceTest, CoefficientAddsTheGapsAlongTheRays)
{
    Corners const l = {{0, 0}, {6, 0}, {6, 2}, {2, 2}, {2, 8}, {0, 8}};
    struct Case
    {
        const char* name;
        Corners a;
        Corners b;
        short rays;
        double expected;
    };
    std::vector<Case> const cases = {
        {"identical", square(0, 0, 10), square(0, 0, 10), 8, 0.0},
        {"translated", l, {{30, -7}, {36, -7}, {36, -5}, {32, -5}, {32, 1}, {30, 1}}, 8, 0.0},
        {"10 against 12, 4 rays", square(0, 0, 10), square(-1, -1, 12), 4, 4.0},
        // Diagonal rays aim at the corners of the combined frame, which are the
        // larger square's corners pushed one unit out: they cross both squares
        // through their corners.
        {"10 against 12, 8 rays", square(0, 0, 10), square(-1, -1, 12), 8, 4.0 + 4.0 * std::sqrt(2.0)},
        {"no ray", square(0, 0, 10), square(50, 50, 3), 0, 0.0},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(coefficient(c.a, c.b, c.rays), c.expected, 1e-6);
    }
}

// Shape B is changed in place: its centre (106, 46) is brought to A's centre (5, 5), a move of
// (-101, -41) that takes corner (100, 40) to (-1, -1). The ray count of 0 shows that the move does
// not depend on any ray being measured.
TEST_F(ResemblanceTest, ShapeBIsMovedOntoShapeA)
{
    auto shapeA = owned(closedList(square(0, 0, 10)));
    auto shapeB = owned(closedList(square(100, 40, 12)));
    double c = -1.0;
    Coefficient_De_Ressemblance_Deux_Formes_Normalises(shapeA.get(), boundsOf(shapeA.get()), shapeB.get(),
                                                       boundsOf(shapeB.get()), 0, &c);
    EXPECT_EQ(c, 0.0);
    expectRing(shapeB.get(), square(-1, -1, 12), 1e-9);
}

TEST_F(ResemblanceTest, ARayMissingAContourMeasuresFromTheOriginPoint)
{
    // B's rectangle is given as A's, so B stays where it is, off every ray.
    auto shapeA = owned(closedList(square(0, 0, 10)));
    auto shapeB = owned(closedList(square(20, 4, 2)));
    Rect_Reel const rectB = boundsOf(shapeA.get());
    double c = -1.0;
    Coefficient_De_Ressemblance_Deux_Formes_Normalises(shapeA.get(), boundsOf(shapeA.get()), shapeB.get(), rectB, 4,
                                                       &c);
    // Each ray from (5, 5) meets A in the middle of a side but finds no point on B, and the origin
    // point stands in for the missing one. B spans x from 20 to 22 at the height of the right-hand
    // ray, so the expected sum also relies on that ray ending before x = 20.
    CDbMarkPointObject const origin = CDbMarkerShareGlobales::instance()->getOriginePoint();
    t_Point2D const hits[4] = {{10, 5}, {5, 10}, {0, 5}, {5, 0}};
    double expected = 0.0;
    for (t_Point2D const& hit : hits)
        expected += t_Point2D::Distance(hit, origin);
    EXPECT_NEAR(c, expected, 1e-6);
}

// A positive distance pushes each edge outwards and a negative one inwards, so a side changes by
// twice the distance: 10 becomes 12, 8 or 10.5.
TEST_F(ResemblanceTest, MeasuredScalingMovesEdgesByTheDistance)
{
    struct Case
    {
        const char* name;
        float distance;
        Corners expected;
    };
    std::vector<Case> const cases = {
        {"grown by 1", 1.0f, square(-1, -1, 12)},
        {"shrunk by 1", -1.0f, square(1, 1, 8)},
        {"by a quarter", 0.25f, square(-0.25, -0.25, 10.5)},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        auto src = owned(closedList(square(0, 0, 10)));
        (*src)[2].Caracteristique = 5;
        (*src)[2].Punch = LIB_Nouveau_Punch_Carac();
        CDbVecteursObjectTable* out = nullptr;
        short code = -1;
        Scale_Mesure_Liste_Vect(src.get(), c.distance, &out, &code);
        auto grown = owned(out);
        EXPECT_EQ(code, 0);
        expectRing(grown.get(), c.expected, 1e-6);
        // The source stays as it was and keeps its record; the result has its own.
        expectRing(src.get(), square(0, 0, 10), 1e-12);
        // Points without a record are accepted, but the source's pointer must not turn up in the
        // result, because each list is destroyed with its own records.
        for (CDbMarkPointObject const& p : grown->getPointObjectTable())
            EXPECT_TRUE(p.Punch == nullptr || p.Punch != (*src)[2].Punch);
    }
}

// The tip at (10, 0) has an angle of about 0.02 radians, so plain offset edges would meet some 100
// units away. The limit is the distance plus the longer neighbouring edge: 1 + 10.002, about
// 11.002.
TEST_F(ResemblanceTest, SharpSpikeIsMovedAtMostDistancePlusTheLongerEdge)
{
    auto src = owned(closedList({{0, 0}, {10, 0}, {0, 0.2}}));
    CDbVecteursObjectTable* out = nullptr;
    short code = -1;
    Scale_Mesure_Liste_Vect(src.get(), 1.0f, &out, &code);
    auto grown = owned(out);
    EXPECT_EQ(code, 0);
    // The moved tip is the point furthest right, found by value so that the test does not depend
    // on its index.
    CDbMarkPointObject const* tip = &(*grown)[0];
    for (CDbMarkPointObject const& p : grown->getPointObjectTable())
        tip = p.x > tip->x ? &p : tip;
    EXPECT_NEAR(std::hypot(tip->x - 10.0, tip->y), 1.0 + std::hypot(10.0, 0.2), 1e-6);
}

// At (5, 8) the two edges are opposite, so their offset lines are parallel and have no meeting
// point. That corner becomes two, (6, 8) and (4, 8), one distance to either side and not beyond y
// = 8, which turns seven corners into eight.
TEST_F(ResemblanceTest, ContourTurningStraightBackGetsASquareEnd)
{
    // A stem of no width up from (5, 5) to a notch at (5, 8).
    auto src = owned(closedList({{0, 0}, {10, 0}, {10, 5}, {5, 5}, {5, 8}, {5, 5}, {0, 5}}));
    (*src)[4].Caracteristique = 2;
    CDbVecteursObjectTable* out = nullptr;
    short code = -1;
    Scale_Mesure_Liste_Vect(src.get(), 1.0f, &out, &code);
    auto grown = owned(out);
    EXPECT_EQ(code, 0);
    expectRing(grown.get(), {{-1, -1}, {11, -1}, {11, 6}, {6, 6}, {6, 8}, {4, 8}, {4, 6}, {-1, 6}}, 1e-6);
}

TEST_F(ResemblanceTest, OverShrunkContourIsHandedOverWith3066)
{
    // Shrunk by 3 a 10 x 4 rectangle turns inside out: it runs clockwise.
    auto src = owned(closedList({{0, 0}, {10, 0}, {10, 4}, {0, 4}}));
    CDbVecteursObjectTable* out = nullptr;
    // Starting from 0 means that 3066 has to come from the call. The height goes from 4 to 4 - 6 =
    // -2: the bottom edge ends at y = 3, above the top edge at y = 1. The contour is still handed
    // over and has to be destroyed by the caller.
    short code = 0;
    Scale_Mesure_Liste_Vect(src.get(), -3.0f, &out, &code);
    auto shrunk = owned(out);
    EXPECT_EQ(code, 3066);
    expectRing(shrunk.get(), {{3, 3}, {7, 3}, {7, 1}, {3, 1}}, 1e-6);
}

TEST_F(ResemblanceTest, ZeroLengthEdgeStopsWith3012AndHandsOverThePartWritten)
{
    // The edge from (10, 0) to (10.00005, 0.00005) is shorter than the tolerance.
    auto src = owned(closedList({{0, 0}, {10, 0}, {10.00005, 0.00005}, {10, 10}, {0, 10}}));
    (*src)[0].Caracteristique = 5;
    (*src)[0].Punch = LIB_Nouveau_Punch_Carac();
    (*src)[5] = (*src)[0];
    CDbVecteursObjectTable* out = nullptr;
    short code = 0;
    Scale_Mesure_Liste_Vect(src.get(), 1.0f, &out, &code);
    auto partial = owned(out);
    EXPECT_EQ(code, 3012);
    // The room is twice the source's six points, closing point included. Index 1 is left out of
    // the checks below, since the work stops at the short edge that starts there.
    ASSERT_EQ(partial->Get_Nb_Points(), 12);
    // Point 0 was written, a whole copy of the source's with a record of its own.
    EXPECT_NEAR((*partial)[0].x, -1.0, 1e-9);
    EXPECT_NEAR((*partial)[0].y, -1.0, 1e-9);
    EXPECT_EQ((*partial)[0].Caracteristique, 5);
    EXPECT_NE((*partial)[0].Punch, (*src)[0].Punch);
    for (short i = 2; i < 12; ++i)
        EXPECT_EQ((*partial)[i].Caracteristique, 0);
}

} // namespace
