// Notches, the match square and the cutting symbols on the recording device, with
// positions worked out by hand from each symbol's geometry.

#include "Laybook/io/KivIO.h"
#include "Laybook/marker/contours/MarkPointObject.h"
#include "Laybook/marker/document/MarkerFilter.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "Laybook/render/DrawContext.h"
#include "Laybook/render/MarkerRender.h"
#include "tests/Laybook/FakeTextMetrics.h"
#include "tests/Laybook/render/PointChecks.h"
#include "tests/Laybook/render/RecordingDevice.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using KivSystem::CDbMarkPointObject;
using KivSystem::CMarkerRender;
using KivSystem::DrawContext;
using KivSystem::MarkerFilter;
using LaybookTest::expectPoints;
using LaybookTest::RecordedCall;
using LaybookTest::RecordingDevice;

namespace {

// Marker units scaled by s on the device, Y upwards, with a cosmetic pen as a view sets it.
struct SymbolScene
{
    // The initialiser of viewSet runs setView between the construction of painter and that of
    // render. Members are built in declaration order, so the renderer finds the transform already
    // in place.
    explicit SymbolScene(double scale = 1.0) : device(2000, 2000), painter(&device), viewSet(setView(scale)) {}
    // Undoes any text resolution worked out during the test, because it is kept outside the scene
    // and would carry over to the next one.
    ~SymbolScene() { KivSystem::resetTextDotsPerCentimetre(); }

    // Before the renderer is built: it takes its scale from the painter.
    bool setView(double scale)
    {
        // Puts the origin at device row 1000 with Y upwards. The expected points in the tests are
        // in marker units, before this transform.
        painter.translate(0, 1000);
        painter.scale(scale, -scale);
        QPen pen(Qt::black);
        pen.setCosmetic(true);
        painter.setPen(pen);
        KivSystem::resetTextDotsPerCentimetre();
        return true;
    }

    RecordingDevice device;
    QPainter painter;
    // Holds no information the tests read; its position among the members is what matters, after
    // painter and before context.
    bool viewSet;
    LaybookTest::ScopedTextMetrics metrics;
    DrawContext context{&painter, MarkerFilter(1), nullptr, true, nullptr, nullptr};
    CMarkerRender render{context};
};

// Builds a point with a notch characteristic and a notch vector. The tests also use it for plain
// positions, since a mark point is accepted wherever a symbol asks for a t_Point2D.
CDbMarkPointObject notchAt(double x, double y, short kind, float dx, float dy)
{
    CDbMarkPointObject p;
    p.x = x;
    p.y = y;
    p.Caracteristique = kind;
    p.Direction_Notch_X = dx;
    p.Direction_Notch_Y = dy;
    return p;
}

} // namespace

TEST(MarkerRenderNotches, EachKindHasItsShapeAndOtherKindsDrawNothing)
{
    // B is the base, v the notch vector and n is v turned a quarter to the left, (-vy, vx). Half
    // of n on either side of B gives x = 1 and x = -1, the feet of both the double notch and the
    // V; the tip of the V is B + v.
    struct Row
    {
        short kind;
        RecordedCall::Kind call;
        std::vector<QPointF> points;
        char const* why;
    };
    // B (0, 0), v (0, 2), so n (-2, 0).
    const Row rows[] = {
        {2, RecordedCall::Lines, {{0, 0}, {0, 2}}, "simple: B to B + v"},
        {3, RecordedCall::Lines, {{1, 0}, {1, 2}, {-1, 2}, {-1, 0}}, "double: two strokes |v| apart"},
        {4, RecordedCall::Polyline, {{1, 0}, {0, 2}, {-1, 0}}, "V: open, as wide as deep"},
    };
    for (Row const& row : rows) {
        SymbolScene scene;
        scene.render.Dessiner_Une_Notche(nullptr, 1, 0, notchAt(0, 0, row.kind, 0, 2));
        ASSERT_EQ(scene.device.calls().size(), 1) << row.why;
        EXPECT_EQ(scene.device.calls()[0].kind, row.call) << row.why;
        expectPoints(scene.device.calls()[0].points, row.points, row.why);
    }
    // Kind 10, the user notch, is left out because it does draw and has its own test. The value -2
    // shows that the sign is not ignored.
    for (short kind : {0, 1, 5, 6, 7, 11, -2}) {
        SymbolScene scene;
        scene.render.Dessiner_Une_Notche(nullptr, 1, 0, notchAt(0, 0, kind, 0, 2));
        EXPECT_TRUE(scene.device.calls().isEmpty()) << "characteristic " << kind;
    }
}

TEST(MarkerRenderNotches, TheOffsetAndThePrintScaleMoveTheNotch)
{
    SymbolScene scene;
    scene.render.setPrintScale(2);
    scene.render.Dessiner_Une_Notche(nullptr, 1, 3, notchAt(1, 1, 2, 0, 1));
    ASSERT_EQ(scene.device.calls().size(), 1);
    // The base is ((1 + 3) * 2, 1 * 2) = (8, 2). The vector takes the print scale but not the
    // offset, so (0, 1) becomes (0, 2) and the stroke ends at (8, 4).
    expectPoints(scene.device.calls()[0].points, {{8, 2}, {8, 4}}, "simple notch");
}

TEST(MarkerRenderNotches, AUserNotchFollowsItsLengthAndWidths)
{
    // Once a length is given, v supplies only the direction: its own length of 5 no longer counts.
    // Widths are laid half to each side along the normal, so base width 1 gives (-0.4, 0.3) and
    // (0.4, -0.3), and end width 0.5 gives T plus and minus (-0.2, 0.15), that is (1.0, 1.75) and
    // (1.4, 1.45).
    struct Row
    {
        float dx, dy;
        double length, baseWidth, endWidth;
        RecordedCall::Kind call;
        std::vector<QPointF> points;
        char const* why;
    };
    // v (3, 4): unit (0.6, 0.8), normal (-0.8, 0.6); with L 2 the far end T is (1.2, 1.6).
    const Row rows[] = {
        {0, 0, 2, 1, 1, RecordedCall::Lines, {}, "a zero vector draws nothing"},
        {0.000009f, -0.000009f, 2, 1, 1, RecordedCall::Lines, {}, "a vector within the tolerance draws nothing"},
        {3, 4, 0, 1, 1, RecordedCall::Lines, {{0, 0}, {3, 4}}, "no length: the simple notch of the vector"},
        {3, 4, 2, 0, 0, RecordedCall::Lines, {{1.2, 1.6}, {0, 0}}, "no widths: from T back to B"},
        {3, 4, 2, 0, 1, RecordedCall::Lines, {{0, 0}, {1.2, 1.6}, {0.8, 1.9}, {1.6, 1.3}}, "a T: stem, then bar"},
        {3, 4, 2, 1, 0.5, RecordedCall::Polyline, {{-0.4, 0.3}, {1.0, 1.75}, {1.4, 1.45}, {0.4, -0.3}}, "trapezoid"},
        {3,
         4,
         2,
         1,
         0,
         RecordedCall::Polyline,
         {{-0.4, 0.3}, {1.2, 1.6}, {1.2, 1.6}, {0.4, -0.3}},
         "a V: both tip points at T"},
    };
    for (Row const& row : rows) {
        SymbolScene scene;
        CDbMarkPointObject point = notchAt(0, 0, 10, row.dx, row.dy);
        // The three numbers of a user notch are, in this order, its length, the width at the base
        // and the width at the far end.
        point.Inside_Notch.Reel_1 = row.length;
        point.Inside_Notch.Reel_2 = row.baseWidth;
        point.Inside_Notch.Reel_3 = row.endWidth;
        scene.render.Dessiner_Une_Notche(nullptr, 1, 0, point);
        // An empty list of points means that nothing may be drawn; the call kind in such a row is
        // not looked at.
        if (row.points.empty()) {
            EXPECT_TRUE(scene.device.calls().isEmpty()) << row.why;
            continue;
        }
        ASSERT_EQ(scene.device.calls().size(), 1) << row.why;
        EXPECT_EQ(scene.device.calls()[0].kind, row.call) << row.why;
        expectPoints(scene.device.calls()[0].points, row.points, row.why);
    }
}

TEST(MarkerRenderSymbols, TheMatchSquareIsThreeDevicePixelsInThePenColour)
{
    // At s = 2 a device pixel is 0.5 units, so the side of three pixels is 1.5: from 10 - 0.5 =
    // 9.5 to 10 + 1 = 11.
    SymbolScene scene(2);
    QPen pen = scene.painter.pen();
    // A colour other than the black of the scene proves that the brush is taken from the current
    // pen.
    pen.setColor(QColor(10, 200, 30));
    scene.painter.setPen(pen);
    scene.render.Dessine_Match(nullptr, 1, 0, t_Point2D(10, 20));
    ASSERT_EQ(scene.device.calls().size(), 1);
    RecordedCall const& call = scene.device.calls()[0];
    EXPECT_EQ(call.kind, RecordedCall::Rects);
    // One pixel before the point and two after it.
    expectPoints(call.points, {{9.5, 19.5}, {11, 21}}, "match square");
    EXPECT_EQ(call.brush.color(), QColor(10, 200, 30));
    // The square is filled through the brush, and the caller's pen must come out unchanged.
    EXPECT_EQ(scene.painter.pen().color(), QColor(10, 200, 30));
}

TEST(MarkerRenderSymbols, MatchSquareWithOffsetAndPrintScale)
{
    SymbolScene scene(1);
    scene.render.setPrintScale(2);
    scene.render.Dessine_Match(nullptr, 1, 3, t_Point2D(1, 1));
    ASSERT_EQ(scene.device.calls().size(), 1);
    // The centre follows offset and print scale, ((1 + 3) * 2, 1 * 2), but the size does not: the
    // side stays 3 pixels, from 7 to 10, and is not doubled to 6.
    expectPoints(scene.device.calls()[0].points, {{7, 1}, {10, 4}}, "centre (8, 2)");
}

TEST(MarkerRenderSymbols, CuttingSymbolsKeepTheirDeviceSize)
{
    using Draw = void (CMarkerRender::*)(KivSystem::CDbMarkerDrawing const*, short, t_Point2D const&) const;
    struct Row
    {
        // The symbol methods share one signature, so a row can hold a pointer to the method and a
        // single loop can test them all.
        Draw draw;
        double scale;
        RecordedCall::Kind call;
        std::vector<QPointF> points;
        char const* why;
    };
    const Row rows[] = {
        {&CMarkerRender::Dessiner_Losange,
         2,
         RecordedCall::Polyline,
         {{11.5, 20}, {10, 18.5}, {8.5, 20}, {10, 21.5}, {11.5, 20}},
         "diamond at s = 2: half-diagonal 1.5"},
        {&CMarkerRender::Dessiner_Monte_Descend,
         0.5,
         RecordedCall::Polyline,
         {{16, 20}, {10, 14}, {4, 20}, {10, 26}, {16, 20}},
         "rise/fall at s = 0.5: half-diagonal 6"},
        {&CMarkerRender::Dessiner_Octogone,
         2,
         RecordedCall::Polyline,
         {{12, 19}, {12, 21}, {11, 22}, {9, 22}, {8, 21}, {8, 19}, {9, 18}, {11, 18}, {12, 19}},
         "octagon"},
        {&CMarkerRender::Dessiner_Hexagon,
         2,
         RecordedCall::Polyline,
         {{12, 20}, {11, 21.732}, {9, 21.732}, {8, 20}, {9, 18.268}, {11, 18.268}, {12, 20}},
         "hexagon, 3.464 as is"},
        {&CMarkerRender::Dessiner_Etoile4,
         2,
         RecordedCall::Lines,
         {{12, 20}, {8, 20}, {10, 22}, {10, 18}},
         "plus cross in one call"},
        {&CMarkerRender::Dessiner_Etoile8,
         2,
         RecordedCall::Lines,
         {{12, 20}, {8, 20}, {10, 22}, {10, 18}, {11.5, 18.5}, {8.5, 21.5}, {11.5, 21.5}, {8.5, 18.5}},
         "eight-pointed star in one call"},
    };
    for (Row const& row : rows) {
        // Symbol sizes are pixels divided by the scale. The diamond's half-diagonal of 3 pixels is
        // 3 / 2 = 1.5 at s = 2 and 3 / 0.5 = 6 at s = 0.5; the hexagon's half-height is 3.464 / 2
        // = 1.732.
        SymbolScene scene(row.scale);
        // The print scale does not touch symbols placed by their own point.
        scene.render.setPrintScale(3);
        (scene.render.*row.draw)(nullptr, 1, t_Point2D(10, 20));
        ASSERT_EQ(scene.device.calls().size(), 1) << row.why;
        EXPECT_EQ(scene.device.calls()[0].kind, row.call) << row.why;
        expectPoints(scene.device.calls()[0].points, row.points, row.why);
    }
}

// Both ends share the octagon and differ in what is drawn inside it: the start has the plus cross
// of two lines, the end the eight-pointed star of four.
TEST(MarkerRenderSymbols, SymmetricPortionsDrawTheOctagonThenTheirCross)
{
    struct Row
    {
        bool start;
        int crossLines;
    };
    for (Row const row : {Row{true, 2}, Row{false, 4}}) {
        SymbolScene scene(2);
        if (row.start)
            scene.render.Dessiner_Debut_Symetrique(nullptr, 1, t_Point2D(10, 20));
        else
            scene.render.Dessiner_Fin_Symetrique(nullptr, 1, t_Point2D(10, 20));
        ASSERT_EQ(scene.device.calls().size(), 2);
        EXPECT_EQ(scene.device.calls()[0].kind, RecordedCall::Polyline);
        // Eight corners and the first one again, which closes the polyline.
        EXPECT_EQ(scene.device.calls()[0].points.size(), 9);
        EXPECT_EQ(scene.device.calls()[1].kind, RecordedCall::Lines);
        EXPECT_EQ(scene.device.calls()[1].lines().size(), row.crossLines);
    }
}

TEST(MarkerRenderSymbols, AnInternalStartPointIsAHexagonWithItsNumber)
{
    SymbolScene scene(2);
    scene.render.Dessiner_Internal_Start_Point(nullptr, 1, t_Point2D(10, 20), 7);
    QVector<RecordedCall> const& calls = scene.device.calls();
    // Only a lower bound, enough to index the first call; the text is counted separately below.
    ASSERT_GE(calls.size(), 2);
    EXPECT_EQ(calls[0].kind, RecordedCall::Polyline);
    // Six corners and the closing repeat of the first.
    EXPECT_EQ(calls[0].points.size(), 7);
    QVector<RecordedCall> const texts = scene.device.engine().callsOf(RecordedCall::Text);
    ASSERT_EQ(texts.size(), 1);
    EXPECT_EQ(texts[0].text, QStringLiteral("7"));
}

// The cross reaches r to each side of its centre and is then cut to the fabric. Near the origin
// 0.5 - 1 = -0.5 is held at 0, and at the top 9.5 + 1 = 10.5 is held at 10. The method receives no
// maximum X, so the right side stays at cx + r.
TEST(MarkerRenderSymbols, TheSwatchCrossIsClippedToTheFabricButNotOnTheRight)
{
    struct Row
    {
        double cx, cy, r, maxY;
        std::vector<QPointF> first;
        std::vector<QPointF> second;
        char const* why;
    };
    const Row rows[] = {
        {0.5, 0.5, 1, 100, {{0, 0}, {1.5, 1.5}}, {{0, 1.5}, {1.5, 0}}, "near the origin"},
        {5, 9.5, 1, 10, {{4, 8.5}, {6, 10}}, {{4, 10}, {6, 8.5}}, "the top held at the maximum Y"},
    };
    RGBColor const red = {65535, 0, 0};
    RGBColor const blue = {0, 0, 65535};
    for (Row const& row : rows) {
        SymbolScene scene;
        scene.render.DrawStar(t_Point2D(row.cx, row.cy), row.r, red, blue, row.maxY);
        ASSERT_EQ(scene.device.calls().size(), 2) << row.why;
        // The strokes join the corners of the box after clipping, so their slope can change: this
        // one runs from (4, 8.5) to (6, 10) in the second row. It takes the first colour, and the
        // falling stroke takes the second.
        expectPoints(scene.device.calls()[0].points, row.first, row.why);
        expectPoints(scene.device.calls()[1].points, row.second, row.why);
        EXPECT_EQ(scene.device.calls()[0].pen.color(), QColor(255, 0, 0)) << row.why;
        EXPECT_EQ(scene.device.calls()[1].pen.color(), QColor(0, 0, 255)) << row.why;
        EXPECT_TRUE(scene.device.calls()[1].pen.isCosmetic()) << row.why;
        // The pen comes back.
        EXPECT_EQ(scene.painter.pen().color(), QColor(Qt::black)) << row.why;
    }
}

TEST(MarkerRenderSymbols, BadInputDrawsNothing)
{
    double const nan = std::numeric_limits<double>::quiet_NaN();
    double const inf = std::numeric_limits<double>::infinity();
    // Sends one position through the four notch kinds, the match square, the cutting symbols and
    // the swatch cross, so each kind of bad input below is tried on the same set.
    auto everySymbol = [&](CMarkerRender const& render, double x, double y) {
        CDbMarkPointObject point = notchAt(x, y, 2, 0, 2);
        render.Dessiner_Une_Notche(nullptr, 1, 0, point);
        // The kinds share one point. The length and base width matter to kind 10 alone; without a
        // length it would fall back to the simple notch and its own shape would go untested.
        for (short kind : {3, 4, 10}) {
            point.Caracteristique = kind;
            point.Inside_Notch.Reel_1 = 1;
            point.Inside_Notch.Reel_2 = 1;
            render.Dessiner_Une_Notche(nullptr, 1, 0, point);
        }
        render.Dessine_Match(nullptr, 1, 0, point);
        render.Dessiner_Monte_Descend(nullptr, 1, point);
        render.Dessiner_Debut_Symetrique(nullptr, 1, point);
        render.Dessiner_Fin_Symetrique(nullptr, 1, point);
        render.Dessiner_Internal_Start_Point(nullptr, 1, point, 3);
        render.DrawStar(point, 1, {0, 0, 0}, {0, 0, 0}, 100);
    };
    // X and Y are spoiled in turn, the other staying at 1, so a check that looks at only one
    // coordinate is found out.
    for (double bad : {nan, inf, -inf}) {
        SymbolScene xs;
        everySymbol(xs.render, bad, 1);
        EXPECT_TRUE(xs.device.calls().isEmpty()) << "x " << bad;
        SymbolScene ys;
        everySymbol(ys.render, 1, bad);
        EXPECT_TRUE(ys.device.calls().isEmpty()) << "y " << bad;
    }
    {
        SymbolScene scene;
        // The position is good here and only the X of the vector is bad, so checking the point is
        // not enough. The V is tried as well because it derives its feet from the vector.
        CDbMarkPointObject point = notchAt(1, 1, 2, std::numeric_limits<float>::quiet_NaN(), 1);
        scene.render.Dessiner_Une_Notche(nullptr, 1, 0, point);
        point.Caracteristique = 4;
        scene.render.Dessiner_Une_Notche(nullptr, 1, 0, point);
        EXPECT_TRUE(scene.device.calls().isEmpty()) << "a notch vector that is not a number";
    }
    {
        // Every size in device pixels divides by the scale.
        SymbolScene flat(0);
        // Pins down the reason for the empty recording: the renderer has read a scale of exactly 0
        // from the painter, not some small value.
        EXPECT_EQ(flat.render.deviceScale, 0.0);
        everySymbol(flat.render, 1, 1);
        EXPECT_TRUE(flat.device.calls().isEmpty()) << "zero device scale";
    }
    {
        // A painter that is not active.
        QImage empty;
        // A null image gives the painter nothing to paint on, so it stays inactive. There are no
        // recorded calls to examine, and the point is that the symbols return without starting it.
        QPainter painter(&empty);
        DrawContext context(&painter, MarkerFilter(1), nullptr, true, nullptr, nullptr);
        CMarkerRender render(context);
        everySymbol(render, 1, 1);
        EXPECT_FALSE(painter.isActive());
    }
}
