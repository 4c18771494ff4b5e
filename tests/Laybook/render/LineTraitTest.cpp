#include "Laybook/render/LineTrait.h"

#include <gtest/gtest.h>

using KivSystem::LineTrait;

TEST(LineTrait, EqualityComparesOnlyTheParametersTheStyleUses)
{
    struct Row
    {
        LineTrait a;
        LineTrait b;
        bool equal;
        char const* why;
    };
    auto const style7 = LineTrait::Style(7);
    const Row rows[] = {
        {{LineTrait::Plain, 1, 2, 3}, {LineTrait::Plain, 4, 5, 6}, true, "plain ignores every parameter"},
        {{LineTrait::Dash, 1, 0.4, 0}, {LineTrait::Dash, 1, 0.4, 9}, true, "dash ignores the third"},
        {{LineTrait::DashDot, 1, 0.25, 0}, {LineTrait::DashDot, 1, 0.3, 0}, false, "dash-dot compares the second"},
        {{LineTrait::DoubleDash, 1, 0.25, 0.5},
         {LineTrait::DoubleDash, 1, 0.25, 0.6},
         false,
         "double dash compares the third"},
        {{LineTrait::Sinus, 1, 0, 0.5}, {LineTrait::Sinus, 1, 0, 0.5}, true, "same sinus"},
        {{LineTrait::Dash, 1, 0.4, 0}, {LineTrait::DashDot, 1, 0.4, 0}, false, "different styles"},
        {{style7, 1, 1, 1}, {style7, 1, 1, 1}, false, "unknown style is never equal"},
        {{LineTrait::ZigZag, 1.0, 0, 0}, {LineTrait::ZigZag, 1.0 + 1e-13, 0, 0}, true, "within 1e-12 relative"},
        {{LineTrait::ZigZag, 1.0, 0, 0}, {LineTrait::ZigZag, 1.0 + 1e-11, 0, 0}, false, "beyond 1e-12 relative"},
        {{LineTrait::ZigZag, 0.0, 0, -0.0}, {LineTrait::ZigZag, -0.0, 0, 0.0}, true, "zeros agree"},
    };
    for (auto const& row : rows) {
        EXPECT_EQ(row.a == row.b, row.equal) << row.why;
        EXPECT_EQ(row.b == row.a, row.equal) << row.why;
    }
}

TEST(LineTrait, FactoriesGiveTheReadyMadeTraits)
{
    struct Row
    {
        boost::shared_ptr<LineTrait> trait;
        LineTrait::Style style;
        double first, second, third;
    };
    const Row rows[] = {
        {LineTrait::createDashLine(), LineTrait::Dash, 1, 0.4, 0},
        {LineTrait::createDashDotLine(), LineTrait::DashDot, 1, 0.25, 0},
        {LineTrait::createDoubleDashLine(), LineTrait::DoubleDash, 1, 0.25, 0.5},
        {LineTrait::createZigZagLine(), LineTrait::ZigZag, 1, 0, 0.5},
        {LineTrait::createSinusLine(), LineTrait::Sinus, 1, 0, 0.5},
    };
    for (auto const& row : rows) {
        ASSERT_TRUE(row.trait);
        EXPECT_EQ(row.trait->style(), row.style);
        EXPECT_EQ(row.trait->first(), row.first);
        EXPECT_EQ(row.trait->second(), row.second);
        EXPECT_EQ(row.trait->third(), row.third);
    }
    EXPECT_NE(LineTrait::createDashLine().get(), LineTrait::createDashLine().get());
}
