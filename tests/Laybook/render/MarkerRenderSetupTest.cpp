/*
 * Checks the scale, the device kind and the default settings a new CMarkerRender holds. Each test
 * sets the painter's transform first, then builds a DrawContext on that painter and the renderer
 * on the context, and reads the renderer's fields.
 */
#include "Laybook/marker/document/MarkerFilter.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "Laybook/render/DrawContext.h"
#include "Laybook/render/MarkerRender.h"
#include "tests/Laybook/render/RecordingDevice.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using KivSystem::CMarkerRender;
using KivSystem::DrawContext;
using KivSystem::MarkerFilter;
using LaybookTest::RecordingDevice;

TEST(MarkerRenderSetup, DeviceScaleFollowsTheWorldTransformOnScreen)
{
    RecordingDevice device(800, 600);
    QPainter painter(&device);
    // The y factor is negative because y points up; the device scale must still come out as a
    // positive 4.
    painter.scale(4, -4);
    DrawContext context(&painter, MarkerFilter(1), nullptr, true, nullptr, nullptr);
    CMarkerRender render(context);
    EXPECT_DOUBLE_EQ(render.deviceScale, 4.0);
    EXPECT_FALSE(render.onPrinter);
    EXPECT_EQ(render.fontFamily, QStringLiteral("Courier"));
    EXPECT_EQ(render.smallFontPts, KivSystem::CDbMarkerShareGlobales::instance()->getSmallFontPts());
    EXPECT_DOUBLE_EQ(render.printScale, 1.0);
    EXPECT_TRUE(render.printPreview);
    EXPECT_FALSE(render.printNoColor);
    EXPECT_FALSE(render.printingInOnePage);
    EXPECT_DOUBLE_EQ(render.getTextRotateDegree(), 0.0);
}

TEST(MarkerRenderSetup, OnAPrinterTheScaleIsTheSmallerViewportToWindowRatio)
{
    // The third argument is what makes the renderer see a printer; left out, as above, it sees a
    // screen.
    RecordingDevice device(1000, 1000, 4);
    QPainter painter(&device);
    painter.setWindow(0, 0, 100, 50);
    // The ratios are 400 / 100 = 4 across and 100 / 50 = 2 down, so 2 is kept.
    painter.setViewport(0, 0, 400, 100);
    DrawContext context(&painter, MarkerFilter(1), nullptr, true, nullptr, nullptr);
    CMarkerRender render(context);
    EXPECT_TRUE(render.onPrinter);
    EXPECT_DOUBLE_EQ(render.deviceScale, 2.0);
}
