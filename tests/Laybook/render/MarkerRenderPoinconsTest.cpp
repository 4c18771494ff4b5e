// Punch-hole symbols on the recording device: the lines of the arms and figures in
// one call, then the diamond, then the octagon, each turned by the record's matrix.

#include "Laybook/marker/contours/MarkPointObject.h"
#include "Laybook/marker/document/MarkerFilter.h"
#include "Laybook/pattern/points/Point_Caract.h"
#include "Laybook/render/DrawContext.h"
#include "Laybook/render/MarkerRender.h"
#include "tests/Laybook/render/PointChecks.h"
#include "tests/Laybook/render/RecordingDevice.h"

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

// Members are built in the order they are declared and destroyed in reverse. The painter needs a
// live device, the context a live painter and the renderer the context, so moving one of these
// lines would hand out an object that does not exist yet, or end the device before its painter.
struct PunchScene
{
    PunchScene() : device(2000, 2000), painter(&device)
    {
        // Turns y upwards with the origin at the lower left, 4 device pixels to a unit. The points
        // expected below are still in marker units: a plus at (10, 20) is checked at (10, 20) and
        // not at its pixel, (40, 920).
        painter.translate(0, 1000);
        painter.scale(4, -4);
        QPen pen(Qt::darkGreen);
        // A cosmetic pen keeps its width in device pixels whatever the painter's scale.
        pen.setCosmetic(true);
        painter.setPen(pen);
    }

    // The point shares the record, as marker points do.
    void draw(double x, double y, double dx0 = 0)
    {
        // A new point is built for each call, but it refers to the scene's record, so a test may
        // go on changing the record until it calls draw.
        CDbMarkPointObject point;
        point.x = x;
        point.y = y;
        point.Caracteristique = 6;
        point.Punch = &record;
        render.drawPunchHole(nullptr, 1, dx0, point);
    }

    t_Punch_Carac record;
    RecordingDevice device;
    QPainter painter;
    DrawContext context{&painter, MarkerFilter(1), nullptr, true, nullptr, nullptr};
    CMarkerRender render{context};
};

} // namespace

TEST(MarkerRenderPunches, TheStandardPunchIsAPlusInsideAnOctagon)
{
    PunchScene scene;
    // Taille_1 is the full length of each stroke of the plus: 0.5 gives 0.25 to either side of
    // (10, 20).
    scene.record.Taille_1 = 0.5f;
    // Taille_6 is the full width of the octagon. A size of 1 puts its sides 0.5 from the centre
    // and its corners 0.2 from the axes.
    scene.record.Taille_6 = 1.0f;
    scene.draw(10, 20);
    QVector<RecordedCall> const& calls = scene.device.calls();
    // Exactly two calls also shows that the sizes left alone in a new record draw nothing.
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls[0].kind, RecordedCall::Lines);
    expectPoints(calls[0].points, {{9.75, 20}, {10.25, 20}, {10, 19.75}, {10, 20.25}}, "plus");
    EXPECT_EQ(calls[1].kind, RecordedCall::Polyline);
    // Nine points for eight corners, since the first is repeated to close the figure.
    expectPoints(calls[1].points,
                 {{9.5, 19.8},
                  {9.5, 20.2},
                  {9.8, 20.5},
                  {10.2, 20.5},
                  {10.5, 20.2},
                  {10.5, 19.8},
                  {10.2, 19.5},
                  {9.8, 19.5},
                  {9.5, 19.8}},
                 "octagon, closed", 1e-6);
    // The caller's pen, untouched.
    EXPECT_EQ(calls[1].pen.color(), QColor(Qt::darkGreen));
    EXPECT_EQ(scene.painter.pen().color(), QColor(Qt::darkGreen));
}

TEST(MarkerRenderPunches, EveryElementInItsOrderAndShape)
{
    struct Row
    {
        // Position in the sizes table below: 0 to 3 are Etendue_1 to Etendue_4, 4 to 9 are
        // Taille_1 to Taille_6.
        int index;
        float size;
        // Points go in pairs, two to a line. An arm is three lines: centre to end, then the two
        // halves of its bar. With one arm of 2 the bar is 2 / 5 = 0.4, so each half is 0.2. With
        // -1 the bar is negative too, which swaps the order of its halves.
        std::vector<QPointF> lines;
        std::vector<QPointF> polyline;
        char const* why;
    };
    // Bars are a fifth of the pair's sum to single precision.
    const Row rows[] = {
        {0, 2, {{0, 0}, {-2, 0}, {-2, 0}, {-2, -0.2}, {-2, 0}, {-2, 0.2}}, {}, "left arm and its bar"},
        {1, 2, {{0, 0}, {2, 0}, {2, 0}, {2, -0.2}, {2, 0}, {2, 0.2}}, {}, "right arm"},
        {2, 1, {{0, 0}, {0, 1}, {0, 1}, {-0.1, 1}, {0, 1}, {0.1, 1}}, {}, "upper arm, vertical pair's bar"},
        {3, 1, {{0, 0}, {0, -1}, {0, -1}, {-0.1, -1}, {0, -1}, {0.1, -1}}, {}, "lower arm"},
        {0, -1, {{0, 0}, {1, 0}, {1, 0}, {1, 0.1}, {1, 0}, {1, -0.1}}, {}, "a negative arm points the other way"},
        {5, 2, {{-1, -1}, {1, 1}, {-1, 1}, {1, -1}}, {}, "diagonal cross"},
        {6, 6, {{-3, 1}, {3, -1}, {-3, -1}, {3, 1}, {-3, 1}, {-3, -1}, {3, 1}, {3, -1}}, {}, "bow tie"},
        {7, 2, {{-1, 1}, {-1, -1}, {1, 1}, {1, -1}, {-1, 1}, {1, 1}, {-1, -1}, {1, -1}}, {}, "square"},
        {8, 2, {}, {{-1, 0}, {0, -1}, {1, 0}, {0, 1}, {-1, 0}}, "diamond, closed polyline"},
    };
    for (Row const& row : rows) {
        PunchScene scene;
        // One size is set per row and the others stay as the record was built, so whatever is
        // recorded comes from that element alone.
        float* const sizes[10]
            = {&scene.record.Etendue_1, &scene.record.Etendue_2, &scene.record.Etendue_3, &scene.record.Etendue_4,
               &scene.record.Taille_1,  &scene.record.Taille_2,  &scene.record.Taille_3,  &scene.record.Taille_4,
               &scene.record.Taille_5,  &scene.record.Taille_6};
        *sizes[row.index] = row.size;
        scene.draw(0, 0);
        QVector<RecordedCall> const& calls = scene.device.calls();
        // Counts the calls accounted for so far. Lines are looked for before polylines, because
        // that is the order in which the symbol is drawn.
        int next = 0;
        if (!row.lines.empty()) {
            ASSERT_GT(calls.size(), next) << row.why;
            EXPECT_EQ(calls[next].kind, RecordedCall::Lines) << row.why;
            expectPoints(calls[next].points, row.lines, row.why);
            ++next;
        }
        if (!row.polyline.empty()) {
            ASSERT_GT(calls.size(), next) << row.why;
            EXPECT_EQ(calls[next].kind, RecordedCall::Polyline) << row.why;
            expectPoints(calls[next].points, row.polyline, row.why);
            ++next;
        }
        // Catches a call too many, such as an octagon drawn where only lines were expected.
        EXPECT_EQ(calls.size(), next) << row.why;
    }
}

TEST(MarkerRenderPunches, TheMatrixTurnsAndMirrorsTheSymbol)
{
    struct Row
    {
        double m11, m12, m21, m22;
        // An end (x, y) goes to (m11 * x + m21 * y, m12 * x + m22 * y). For the quarter turn the
        // left arm's end (-2, 0) gives (0 * -2, 1 * -2) = (0, -2).
        QPointF end;
        char const* why;
    };
    // m11, m12, m21, m22 hold m00, m10, m01, m11.
    const Row rows[] = {
        {0, 1, -1, 0, {0, -2}, "a quarter turn: the left arm points down"},
        {-1, 0, 0, 1, {2, 0}, "a mirror: the left arm becomes a right arm"},
    };
    for (Row const& row : rows) {
        PunchScene scene;
        scene.record.Etendue_1 = 2;
        scene.record.m11 = row.m11;
        scene.record.m12 = row.m12;
        scene.record.m21 = row.m21;
        scene.record.m22 = row.m22;
        scene.draw(0, 0);
        ASSERT_EQ(scene.device.calls().size(), 1) << row.why;
        QVector<QPointF> const& points = scene.device.calls()[0].points;
        // One arm and the two halves of its bar make three lines, so six points; point 1 is the
        // far end of the arm.
        ASSERT_EQ(points.size(), 6) << row.why;
        EXPECT_NEAR(points[1].x(), row.end.x(), 1e-12) << row.why;
        EXPECT_NEAR(points[1].y(), row.end.y(), 1e-12) << row.why;
    }
}

TEST(MarkerRenderPunches, OffsetAndPrintScaleMoveEveryPoint)
{
    PunchScene scene;
    scene.record.Taille_1 = 1;
    scene.render.setPrintScale(2);
    // The offset is added before the print scale: x is (1 + 5) * 2 = 12 and y is 1 * 2 = 2. The
    // size is scaled as well, so each half stroke is 0.5 * 2 = 1.
    scene.draw(1, 1, 5);
    ASSERT_EQ(scene.device.calls().size(), 1);
    expectPoints(scene.device.calls()[0].points, {{11, 2}, {13, 2}, {12, 1}, {12, 3}}, "plus of size 1");
}

TEST(MarkerRenderPunches, NothingToDrawForAMissingRecordOrSizesBelowTheThreshold)
{
    {
        // QPainter drops a call of no lines before any engine sees it.
        PunchScene scene;
        // The magnitude is what counts against the threshold: 0.00005 and -0.00005 both fall short
        // of 0.00006.
        scene.record.Etendue_1 = 0.00005f;
        scene.record.Taille_3 = -0.00005f;
        scene.record.Taille_6 = 0.0f;
        scene.draw(1, 1);
        EXPECT_TRUE(scene.device.calls().isEmpty());
    }
    {
        PunchScene scene;
        scene.record.Taille_1 = 1;
        // This point is never given the scene's record, so the size set just above must have no
        // effect.
        CDbMarkPointObject point;
        point.Caracteristique = 5;
        scene.render.drawPunchHole(nullptr, 1, 0, point);
        EXPECT_TRUE(scene.device.calls().isEmpty()) << "no record";
    }
    {
        // Drawn from 0.00006 on, where the job writer's threshold is 0.0001.
        PunchScene scene;
        // Chosen between the two thresholds, so that taking over the job writer's value would make
        // this case fail.
        scene.record.Taille_1 = 0.00008f;
        scene.draw(1, 1);
        EXPECT_EQ(scene.device.calls().size(), 1);
    }
}

TEST(MarkerRenderPunches, APunchWithAPointOrMatrixThatIsNotANumberIsLeftOut)
{
    double const nan = std::numeric_limits<double>::quiet_NaN();
    double const inf = std::numeric_limits<double>::infinity();
    for (double bad : {nan, inf}) {
        PunchScene at;
        at.record.Taille_1 = 1;
        // Both a line figure and the octagon are asked for, so a bad centre has to stop the two
        // calls and not just one.
        at.record.Taille_6 = 1;
        at.draw(bad, 1);
        EXPECT_TRUE(at.device.calls().isEmpty()) << bad;
        PunchScene turned;
        turned.record.Taille_6 = 1;
        turned.record.m22 = bad;
        turned.draw(1, 1);
        EXPECT_TRUE(turned.device.calls().isEmpty()) << bad;
        PunchScene sized;
        sized.record.Taille_2 = float(bad);
        // A good octagon beside the bad size tells the two outcomes apart: one call if only the
        // bad element is dropped, none if the whole punch is.
        sized.record.Taille_6 = 1;
        sized.draw(1, 1);
        // A size that is not a number counts as no element; an infinite one leaves the punch out.
        EXPECT_EQ(sized.device.calls().size(), std::isnan(bad) ? 1 : 0) << bad;
    }
}

TEST(MarkerRenderPunches, TheSizesAndBarsAreSharedWithTheJobWriter)
{
    t_Punch_Carac record;
    record.Etendue_1 = 1;
    record.Etendue_2 = 2;
    record.Etendue_3 = 0.5f;
    record.Taille_6 = 7;
    // The four Etendue values take places 0 to 3 and the six Taille values places 4 to 9, which is
    // the order the sizes table in the element test relies on.
    t_Tailles_Punch const sizes = LIB_Tailles_Punch(record);
    EXPECT_EQ(sizes.Taille[0], 1.0f);
    EXPECT_EQ(sizes.Taille[1], 2.0f);
    EXPECT_EQ(sizes.Taille[2], 0.5f);
    EXPECT_EQ(sizes.Taille[9], 7.0f);
    EXPECT_EQ(sizes.Taille[4], 0.0f);
    // A fifth of each pair's sum, to single precision.
    EXPECT_FLOAT_EQ(sizes.Barre, 0.6f);
    // The horizontal pair gives (1 + 2) / 5 = 0.6, the vertical pair (0.5 + 0) / 5 = 0.1.
    EXPECT_FLOAT_EQ(sizes.Barre_Verticale, 0.1f);
}
