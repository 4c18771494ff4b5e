// The text measures: the letter-size table, the measures in centimetres through an
// installed provider, and the Qt provider's values kept for the process.

#include "Laybook/support/TextMetrics.h"

#include "tests/Laybook/FakeTextMetrics.h"

#include <gtest/gtest.h>

using namespace KivSystem;

TEST(TextMetrics, LetterSizeTable)
{
    const QMap<int, int> expected{{3, 10}, {6, 18}, {8, 24}, {10, 27}, {12, 30}, {14, 36}};
    EXPECT_EQ(letterSizeMap(), expected);
    EXPECT_FALSE(letterSizeMap().contains(7));
}

TEST(TextMetrics, MeasuresAreProviderPixelsOverDotsPerCentimetre)
{
    LaybookTest::ScopedTextMetrics fake;
    EXPECT_EQ(resXDPCM(), 10.0);
    EXPECT_EQ(charWidth(QLatin1Char('W'), courierFamily(), 18), 1.0);
    EXPECT_EQ(textLineWidth(QStringLiteral("ABC"), courierFamily(), 18), 3.0);
    EXPECT_EQ(textLineHeight(courierFamily(), 30), 2.0);
    EXPECT_EQ(pathSpacingFactor(18), 0.8);
}

TEST(TextMetrics, QtProviderKeepsItsFirstValuesAndComesBackAfterAnother)
{
    const double resolution = resXDPCM();
    const double spacing = pathSpacingFactor(18);
    EXPECT_GT(resolution, 0.0);
    EXPECT_GT(spacing, 0.0);
    EXPECT_LE(spacing, 1.0);
    // Frozen at the first use: another size gives the same factor.
    EXPECT_EQ(pathSpacingFactor(36), spacing);
    {
        LaybookTest::ScopedTextMetrics fake;
        EXPECT_EQ(resXDPCM(), 10.0);
    }
    EXPECT_EQ(resXDPCM(), resolution);
    EXPECT_GT(textLineHeight(courierFamily(), 18), 0.0);
    EXPECT_GT(textLineWidth(QStringLiteral("AB"), courierFamily(), 18),
              charWidth(QLatin1Char('A'), courierFamily(), 18));

    // Installing nothing puts the Qt provider back.
    std::unique_ptr<TextMetrics> previous = setTextMetrics(std::make_unique<LaybookTest::FakeTextMetrics>());
    setTextMetrics(nullptr);
    EXPECT_EQ(resXDPCM(), resolution);
    EXPECT_EQ(pathSpacingFactor(10), spacing);
}

TEST(TextMetrics, CourierCellAndBlocksOfLines)
{
    LaybookTest::ScopedTextMetrics fake;
    EXPECT_EQ(courierCharHeight(18), 2.0);
    EXPECT_EQ(courierCharWidth(18), 2.0);
    EXPECT_DOUBLE_EQ(courierInterline(18), 0.4);

    struct Row
    {
        char const* name;
        QStringList lines;
        int rows;
        int columns;
        double width;
        double height;
    };
    const Row rows[] = {
        {"two lines", {QStringLiteral("AB"), QStringLiteral("ABCD")}, 2, 4, 8.0, 4.8},
        // An empty block is never smaller than 1 by 1.
        {"no line", {}, 0, 0, 1.0, 1.0},
        {"one empty line", {QString()}, 1, 0, 1.0, 2.4},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        int r = -1;
        int c = -1;
        getDimensions(row.lines, r, c);
        EXPECT_EQ(r, row.rows);
        EXPECT_EQ(c, row.columns);
        double w = 0;
        double h = 0;
        textBlockSize(row.lines, 18, &w, &h);
        EXPECT_DOUBLE_EQ(w, row.width);
        EXPECT_DOUBLE_EQ(h, row.height);
    }

    // Split on newlines with empty parts kept: a trailing newline is a row.
    int r = -1;
    int c = -1;
    getDimensions(QStringLiteral("AB\n"), r, c);
    EXPECT_EQ(r, 2);
    EXPECT_EQ(c, 2);
    getDimensions(QString(), r, c);
    EXPECT_EQ(r, 1);
    EXPECT_EQ(c, 0);
}
