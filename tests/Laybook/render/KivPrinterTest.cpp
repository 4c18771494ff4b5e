#include "Laybook/render/KivPrinter.h"
#include "tests/Laybook/render/RecordingPrinter.h"

#include <QPainter>

#include <gtest/gtest.h>

using KivSystem::CDbKivPrinter;
using LaybookTest::RecordingPrinter;

// The set-up reads the page from the printer: the area runs from the page's top-left
// corner to the page rectangle's bottom edge, the value column starts a quarter in.
TEST(KivPrinterSetUp, AreaMarginsAndIndentComeFromThePageRectangle)
{
    RecordingPrinter device(600, 800, QMarginsF(20, 30, 40, 50));
    EXPECT_EQ(device.pageRect(QPrinter::DevicePixel), QRectF(20, 30, 540, 720));
    CDbKivPrinter printer(&device);
    CDbKivPrinter::CDbKivPrinterPrivate const& d = printer.data();
    EXPECT_EQ(d.area, QRectF(0, 0, 540, 750));
    EXPECT_DOUBLE_EQ(d.indent, 135.0);
    EXPECT_NEAR(d.marginLeft, 20 * 25.4 / 72, 0.01);
    EXPECT_NEAR(d.marginTop, 30 * 25.4 / 72, 0.01);
    EXPECT_NEAR(d.marginRight, 40 * 25.4 / 72, 0.01);
    EXPECT_NEAR(d.marginBottom, 50 * 25.4 / 72, 0.01);
    ASSERT_NE(printer.painter(), nullptr);
    EXPECT_TRUE(printer.painter()->isActive());
    EXPECT_EQ(device.printerState(), QPrinter::Active);
    EXPECT_TRUE(device.newPage());
    EXPECT_EQ(device.newPages(), 1);
    EXPECT_EQ(d.pageCount, 0);
    EXPECT_TRUE(d.pageOpen);
    EXPECT_TRUE(d.drawOn);
    EXPECT_FALSE(d.printPreview);
    EXPECT_FALSE(printer.getNoColor());
    EXPECT_STREQ(printer.metaObject()->className(), "KivSystem::CDbKivPrinter");
}

// A page range exists only when both ends are set; the count must lie inside it.
TEST(KivPrinterSetUp, PageRangeRules)
{
    struct Row { int from, to, count; bool full, legal; double interval; };
    Row const rows[] = {
        {0, 0, 5, true, true, 0.0},  {0, 3, 5, true, true, 0.0},  {2, 0, 0, true, true, 0.0},
        {2, 3, 1, false, false, 0.0}, {2, 3, 2, false, true, -30.0}, {2, 3, 3, false, true, -30.0},
        {2, 3, 4, false, false, 0.0},
    };
    for (Row const& row : rows) {
        RecordingPrinter device;
        device.setFromTo(row.from, row.to);
        CDbKivPrinter printer(&device);
        printer.data().pageCount = static_cast<short>(row.count);
        SCOPED_TRACE(testing::Message() << row.from << "-" << row.to << " at " << row.count);
        EXPECT_EQ(printer.fullPrint(), row.full);
        EXPECT_EQ(printer.legalPageRange(), row.legal);
        EXPECT_DOUBLE_EQ(printer.getIntervalVerticalPrintHeight(QRectF(0, 10, 50, 20), false), row.interval);
        EXPECT_DOUBLE_EQ(printer.getIntervalVerticalPrintHeight(QRectF(0, 10, 50, 20), true), 0.0);
    }
}
