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
