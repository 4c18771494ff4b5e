/*
 * Checks how a DrawContext changes the pen, brush and transform of the QPainter it is given. Each
 * test paints on a small image but reads the results back from the painter's state, not from
 * pixels. Since the painter holds the current pen and brush, a test can set them directly and then
 * see which parts a context setter keeps. The black and white exchange depends on the main window
 * and a stored background colour, so that test writes the setting before it creates the window and
 * the context, and removes it at the end.
 */
#include "Laybook/marker/document/MarkerFilter.h"
#include "Laybook/pattern/points/Point_KIV.h"
#include "Laybook/pattern/grading/Gradation.h"
#include "Laybook/render/DrawContext.h"
#include "tests/KivCore/view/ViewFakes.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QSettings>

#include <functional>

#include <gtest/gtest.h>

using KivSystem::DrawContext;
using KivSystem::MarkerFilter;
using KivTest::FakeMainWindow;

namespace {

// The image must stay declared before the painter: the painter opens on it during construction
// and, as members are destroyed in reverse order, ends before the image is freed.
struct ImagePainter
{
    QImage image{20, 20, QImage::Format_ARGB32};
    QPainter painter{&image};
};

} // namespace

TEST(DrawContext, LighteningMovesValueAndSaturationTogether)
{
    struct Row
    {
        QColor in;
        int percent;
        QColor out;
        char const* why;
    };
    // At 50 the blue value halves from 200 to 100. Grey at 150 does not become 100 times 1.5: 177
    // is 100 plus half of the 155 left up to 255, rounded down.
    const Row rows[] = {
        {QColor(255, 0, 0), 150, QColor::fromHsv(0, 64, 255), "red at 150: saturation 255 - 191"},
        {QColor(0, 0, 200), 50, QColor(0, 0, 100), "darker and more saturated"},
        {QColor(100, 100, 100), 150, QColor(177, 177, 177), "grey gets lighter only"},
        {QColor(10, 20, 30), 100, QColor(10, 20, 30), "100 leaves it"},
    };
    ImagePainter ip;
    DrawContext context(&ip.painter, MarkerFilter(1), nullptr, true, nullptr, nullptr);
    for (Row const& row : rows) {
        context.setPen(row.in, row.percent);
        // Compares rgb() and not the colours themselves, because QColor equality also takes in the
        // colour model, and the expected red is built from HSV.
        EXPECT_EQ(ip.painter.pen().color().rgb(), row.out.rgb()) << row.why;
        context.setBrush(row.in, row.percent);
        EXPECT_EQ(ip.painter.brush().color().rgb(), row.out.rgb()) << row.why;
    }
}

TEST(DrawContext, OnlyTheColourSetterExchangesBlackAndWhite)
{
    ImagePainter ip;
    DrawContext context(&ip.painter, MarkerFilter(1), nullptr, true, nullptr, nullptr);
    // Set by hand, so the exchange is tested without a main window or a stored background.
    context.swapBlackWhite = true;
    struct Row
    {
        // The setters are wrapped in functions because the rows call different overloads; they run
        // later, in the loop, on the context captured by reference.
        std::function<void()> set;
        QColor expected;
        char const* why;
    };
    const Row rows[] = {
        {[&] { context.setPen(QColor(Qt::black), 100); }, Qt::white, "black becomes white"},
        {[&] { context.setPen(QColor(Qt::white), 100); }, Qt::black, "white becomes black"},
        {[&] { context.setPen(Qt::SolidLine, QColor(Qt::black), 100); }, Qt::black, "the styled setter keeps black"},
        {[&] { context.setPen(QColor(Qt::darkGray), 100); }, Qt::darkGray, "a dark grey is never exchanged"},
    };
    for (Row const& row : rows) {
        row.set();
        EXPECT_EQ(ip.painter.pen().color(), row.expected) << row.why;
    }
}

TEST(DrawContext, PenSettersKeepWhatTheyDoNotSet)
{
    ImagePainter ip;
    DrawContext context(&ip.painter, MarkerFilter(1), nullptr, true, nullptr, nullptr);
    QPen pen(QColor(1, 2, 3), 7, Qt::DotLine, Qt::RoundCap);
    // Set on the painter directly, behind the context's back: the setters have to start from the
    // painter's current pen, or the width, style and cap would be lost.
    ip.painter.setPen(pen);
    context.setPen(QColor(200, 100, 50), 100);
    EXPECT_EQ(ip.painter.pen().widthF(), 7.0);
    EXPECT_EQ(ip.painter.pen().style(), Qt::DotLine);
    EXPECT_EQ(ip.painter.pen().capStyle(), Qt::RoundCap);
    EXPECT_EQ(ip.painter.pen().color(), QColor(200, 100, 50));

    context.setPenLighterColor(100);
    EXPECT_EQ(ip.painter.pen().color().rgb(), QColor(200, 100, 50).rgb());
    context.setPen(Qt::DashLine);
    EXPECT_EQ(ip.painter.pen().style(), Qt::DashLine);
    EXPECT_EQ(ip.painter.pen().color().rgb(), QColor(200, 100, 50).rgb());

    ip.painter.setBrush(QBrush(Qt::red, Qt::Dense5Pattern));
    // Changing only the pattern must keep the red already on the painter, while the longer
    // overload below replaces both pattern and colour.
    context.setBrush(Qt::SolidPattern);
    EXPECT_EQ(ip.painter.brush().style(), Qt::SolidPattern);
    EXPECT_EQ(ip.painter.brush().color(), QColor(Qt::red));
    context.setBrush(Qt::CrossPattern, QColor(Qt::blue), 100);
    EXPECT_EQ(ip.painter.brush().style(), Qt::CrossPattern);
    EXPECT_EQ(ip.painter.brush().color(), QColor(Qt::blue));
}

TEST(DrawContext, TheFilterCopyKeepsTheMaskOnly)
{
    ImagePainter ip;
    MarkerFilter shown(0x80004);
    DrawContext context(&ip.painter, shown, nullptr, false, nullptr, nullptr);
    EXPECT_TRUE(context.filter == shown);
    EXPECT_TRUE(context.filter.visibleSizes().isEmpty());
    // The fourth constructor argument comes back as invertY; the other tests in this file pass
    // true.
    EXPECT_FALSE(context.invertY);
    EXPECT_EQ(context.gradation, nullptr);
}

TEST(DrawContext, GradedPositionIsTheBaseOneUnlessGradedPositionsAreShown)
{
    ImagePainter ip;
    t_Point_KIV point;
    point.x = 3.5;
    point.y = -2.0;
    t_Nb_Break_Pour_Index breaks{};
    DrawContext plain(&ip.painter, MarkerFilter(1), nullptr, true, nullptr, nullptr);
    // A null point is allowed and gives the origin, so callers need no check of their own.
    t_Point2D const none = plain.gradedPos(nullptr, breaks);
    EXPECT_EQ(none.x, 0.0);
    EXPECT_EQ(none.y, 0.0);
    // With no gradation and this filter, the stored coordinates come back unchanged, whatever the
    // sign.
    t_Point2D const base = plain.gradedPos(&point, breaks);
    EXPECT_EQ(base.x, 3.5);
    EXPECT_EQ(base.y, -2.0);
}

TEST(DrawContext, ABatonRestoresThePainterOnceWhenItsLastHolderEnds)
{
    ImagePainter ip;
    DrawContext context(&ip.painter, MarkerFilter(1), nullptr, true, nullptr, nullptr);
    ip.painter.setPen(QColor(Qt::red));
    {
        KivSystem::RelayBaton first = context.savePainterState();
        ip.painter.setPen(QColor(Qt::green));
        {
            // Copying a baton hands over the duty to restore, so the state saved with the red pen
            // comes back when this inner copy ends, not when the first one does.
            KivSystem::RelayBaton const second(first);
            ip.painter.setPen(QColor(Qt::blue));
        }
        EXPECT_EQ(ip.painter.pen().color(), QColor(Qt::red));
        // Yellow is set after the restore so that a second restore by the first baton would show
        // up as red.
        ip.painter.setPen(QColor(Qt::yellow));
    }
    // The handed-over baton restored; the first holder had nothing left to restore.
    EXPECT_EQ(ip.painter.pen().color(), QColor(Qt::yellow));
}

TEST(DrawContext, ResetTransformHandsBackTheOldTransformAndLeavesTheIdentity)
{
    ImagePainter ip;
    DrawContext context(&ip.painter, MarkerFilter(1), nullptr, true, nullptr, nullptr);
    ip.painter.scale(4, -4);
    ip.painter.translate(1, 2);
    // Taken after both the scale and the translation, so the returned transform must be the
    // combined one.
    QTransform const before = ip.painter.transform();
    EXPECT_EQ(context.resetTransform(), before);
    EXPECT_TRUE(ip.painter.transform().isIdentity());
}

TEST(DrawContext, ADarkSceneBackgroundExchangesBlackAndWhite)
{
    ImagePainter ip;
    {
        DrawContext context(&ip.painter, MarkerFilter(1), nullptr, true, nullptr, nullptr);
        EXPECT_FALSE(context.swapBlackWhite) << "no main window";
    }
    // QSettings outlives the test, so the key is removed at the end to keep it from changing the
    // contexts of later tests.
    QSettings().setValue(QStringLiteral("view/background_color"), QColor(QStringLiteral("#000000")));
    {
        FakeMainWindow window;
        DrawContext dark(&ip.painter, MarkerFilter(1), nullptr, true, nullptr, nullptr);
        EXPECT_TRUE(dark.swapBlackWhite);
        dark.setPen(QColor(Qt::black), 100);
        EXPECT_EQ(ip.painter.pen().color(), QColor(Qt::white));
    }
    // A near-white that is not exactly white shows that the test is for a dark background, not for
    // equality with white.
    QSettings().setValue(QStringLiteral("view/background_color"), QColor(QStringLiteral("#FFFFFE")));
    {
        FakeMainWindow window;
        DrawContext light(&ip.painter, MarkerFilter(1), nullptr, true, nullptr, nullptr);
        EXPECT_FALSE(light.swapBlackWhite);
    }
    QSettings().remove(QStringLiteral("view/background_color"));
}
