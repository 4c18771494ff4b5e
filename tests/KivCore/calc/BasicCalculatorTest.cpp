/*
 * Runs a table of arithmetic texts through one calculator, each row as narrow and as wide text,
 * and checks both the returned flag and the number. The other tests also keep one calculator over
 * several calls, so that anything a failed call leaves behind would show in the next. They pin
 * that a failure leaves the caller's result alone and that nesting is bounded.
 */
#include "KivCore/calc/BasicCalculator.h"

#include <gtest/gtest.h>

#include <QString>

#include <cmath>
#include <limits>
#include <string>

using KivSystem::BasicCalculator;

namespace {

constexpr double kFails = -12345.0; // result left untouched by a failing call
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct BasicRow
{
    char const* text;
    bool ok;
    double value;
};

const BasicRow kRows[] = {
    {"1 + 2 * 3", true, 7},
    {"(1 + 2) * 3", true, 9},
    {"2 - 3 - 4", true, -5},
    {"8 / 2 / 2", true, 2},
    {"((4))", true, 4},
    {"-2 * 3", true, -6},
    {"- 2 * 3", true, -6},
    {"2 - -3", true, 5},
    {"2 - +3", true, -1},
    {"+5", true, 5},
    {"- -5", true, 5},
    {"2*-3", true, -6},
    {" 1 + 1", true, 2},
    {"\t1\n+\n1", true, 2},
    {"1e3", true, 1000},
    {".5", true, 0.5},
    {"5.", true, 5},
    {"1.5e-1", true, 0.15},
    {"1 / 0", true, kInf},
    {"-1 / 0", true, -kInf},
    {"0 / 0", true, kNaN},
    {"1 + 1 ", false, kFails},
    {"", false, kFails},
    {"   ", false, kFails},
    {"3,5", false, kFails},
    {"1 2", false, kFails},
    {"(1 + 2", false, kFails},
    {"1 + 2)", false, kFails},
    {"1 +", false, kFails},
    {"*2", false, kFails},
    {"()", false, kFails},
    {"1e", false, kFails},
    {"3cm", false, kFails},
    // Symbols have no value: whatever would take one fails.
    {"x", false, kFails},
    {"x + 1", false, kFails},
    {"2 * x", false, kFails},
    {"-x", false, kFails},
    // Bytes from 0x80 on are symbol characters, never white space.
    {"caf\xc3\xa9", false, kFails},
    {"1 +\xa0" "2", false, kFails},
};

// NaN is unequal even to itself, so the 0 / 0 row needs isnan. EXPECT_DOUBLE_EQ takes equal
// infinities as equal and allows a few units in the last place, enough for 0.15.
void expectValue(double actual, double expected)
{
    if (std::isnan(expected))
        EXPECT_TRUE(std::isnan(actual)) << actual;
    else
        EXPECT_DOUBLE_EQ(actual, expected);
}

} // namespace

TEST(BasicCalculator, EvaluatesNarrowAndWideText)
{
    BasicCalculator calculator;
    for (BasicRow const& row : kRows) {
        SCOPED_TRACE(row.text);
        // Filled beforehand with the value that failing rows expect, so such a row passes only if
        // the call wrote nothing.
        double narrow = kFails;
        EXPECT_EQ(calculator.evaluate(std::string(row.text), narrow), row.ok);
        expectValue(narrow, row.value);

        double wide = kFails;
        // Latin-1 turns each byte into the character of the same number, so \xa0 arrives as U+00A0
        // and both forms see the same codes.
        EXPECT_EQ(calculator.evaluate(QString::fromLatin1(row.text), wide), row.ok);
        expectValue(wide, row.value);
    }
}

TEST(BasicCalculator, SymbolNeverTakesAValueOfAnEarlierCall)
{
    BasicCalculator calculator;
    double result = 0;
    ASSERT_TRUE(calculator.evaluate(std::string("7"), result));
    // Without the symbol's value the operator must not take the 7 left by the
    // previous call, nor one left by a parse that failed in this one.
    EXPECT_FALSE(calculator.evaluate(std::string("x * 2"), result));
    // Fails only after a complete 1 + 2, so a 3 kept from it would be there for 2 * y to pick up.
    EXPECT_FALSE(calculator.evaluate(std::string("(1 + 2"), result));
    EXPECT_FALSE(calculator.evaluate(std::string("2 * y"), result));
    EXPECT_FALSE(calculator.evaluate(std::string("- z"), result));
    EXPECT_EQ(result, 7);
    ASSERT_TRUE(calculator.evaluate(std::string("3 - 1"), result));
    EXPECT_EQ(result, 2);
}

TEST(BasicCalculator, DeepNestingFailsCleanly)
{
    BasicCalculator calculator;
    double result = kFails;
    auto nested = [](int depth) {
        return std::string(depth, '(') + "2" + std::string(depth, ')');
    };
    EXPECT_FALSE(calculator.evaluate(std::string(100000, '('), result));
    EXPECT_FALSE(calculator.evaluate(QString(100000, QLatin1Char('(')), result));
    EXPECT_FALSE(calculator.evaluate(std::string(100000, '-') + "1", result));
    // Together with the 256 below this fixes the bound exactly: 256 brackets pass, one more fails.
    EXPECT_FALSE(calculator.evaluate(nested(257), result));
    EXPECT_EQ(result, kFails);
    EXPECT_TRUE(calculator.evaluate(nested(256), result));
    EXPECT_EQ(result, 2);
    // Signs may repeat as long as they stay within the bound; an even count cancels out, so 100 of
    // them give 1.
    EXPECT_TRUE(calculator.evaluate(std::string(100, '-') + "1", result));
    EXPECT_EQ(result, 1);
}
