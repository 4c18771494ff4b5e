#include "KivCore/calc/AdvancedCalculator.h"

#include <gtest/gtest.h>

#include <QString>

#include <boost/variant/get.hpp>

#include <cmath>
#include <limits>
#include <string>

using KivSystem::AdvancedCalculator;
using Value = AdvancedCalculator::Value;

namespace {

enum class Kind { Fails, Number, Truth };

struct Row
{
    char const* text;
    Kind kind;
    double number; // when Kind::Number
    bool truth;    // when Kind::Truth
};

Row number(char const* text, double value) { return {text, Kind::Number, value, false}; }
Row truth(char const* text, bool value) { return {text, Kind::Truth, 0, value}; }
Row fails(char const* text) { return {text, Kind::Fails, 0, false}; }

// Runs one statement and checks its outcome; a failing call must leave the
// result argument as it was.
void expectRow(AdvancedCalculator& calculator, Row const& row)
{
    SCOPED_TRACE(row.text);
    Value const sentinel(-777.0);
    Value result = sentinel;
    bool const ok = calculator.evaluate(std::string(row.text), result);
    switch (row.kind) {
    case Kind::Fails:
        EXPECT_FALSE(ok);
        EXPECT_TRUE(result == sentinel);
        break;
    case Kind::Number:
        ASSERT_TRUE(ok);
        ASSERT_EQ(result.which(), 1);
        if (std::isnan(row.number))
            EXPECT_TRUE(std::isnan(boost::get<double>(result)));
        else
            EXPECT_DOUBLE_EQ(boost::get<double>(result), row.number);
        break;
    case Kind::Truth:
        ASSERT_TRUE(ok);
        ASSERT_EQ(result.which(), 0);
        EXPECT_EQ(boost::get<bool>(result), row.truth);
        break;
    }
}

} // namespace

TEST(AdvancedCalculator, ExpressionsOnAFreshCalculator)
{
    double const inf = std::numeric_limits<double>::infinity();
    const Row rows[] = {
        number("1 + 2 * 3", 7),
        number("2 - -3", 5),
        number("8 / 2 / 2", 2),
        number("1 - 2 - 3", -4),
        number(" 1", 1),
        number("1/0", inf),
        number("-1/0", -inf),
        number("0/0", std::nan("")),
        truth("1 < 2", true),
        truth("1 < 2 and 2 < 3", true),
        fails("1 < 2 < 3"),
        truth("2 * 3 + 4 < 11 = true", true),
        truth("true or false", true),
        truth("false or false", false),
        truth("true and false", false),
        truth("true or false and false", true),
        truth("not true", false),
        truth("!false", true),
        truth("not not true", true),
        fails("-true"),
        fails("!1"),
        truth("+true", true),
        fails("true = 1"),
        fails("true or 1"),
        fails("1 + true"),
        truth("(1 < 2) = true", true),
        truth("1 = 1.0000000000001", true),
        truth("0 = 1e-20", false),
        truth("0 = 0", true),
        truth("1/0 = 1/0", false),
        truth("1/0 != 1/0", true),
        truth("1 == 1", true),
        truth("1 = = 1", true),
        truth("1 > = 0", true),
        fails("1 ! = 2"),
        truth("1 != 2", true),
        truth("1 <> 1", false),
        truth("2 >= 2", true),
        truth("2 > 2", false),
        truth("2 <= 1", false),
        truth("1 <= 1.0000000000001", true),
        truth("0/0 < 1", false),
        truth("0/0 >= 0/0", false),
        truth("trueandfalse", false),
        fails("True"),
        fails("undefined + 1"),
        fails(""),
        fails("   "),
        fails("1 "),
        fails("(1"),
        fails("set"),
        fails("set = 1"),
        fails("caf\xc3\xa9"),
        fails("set caf\xc3\xa9 = 1"),
        fails("set \xc3\xa9 = 1"),
    };
    for (Row const& row : rows) {
        AdvancedCalculator calculator;
        expectRow(calculator, row);
    }
}

TEST(AdvancedCalculator, VariablesKeepTheirValuesAcrossCalls)
{
    // One calculator, statements in order: each row sees what the rows above did,
    // failed statements included.
    const Row rows[] = {
        number("set x = 5", 5),
        number("x * 2", 10),
        truth("x = 5", true),
        number("set x = x + 1", 6),
        number("x", 6),
        number("setx = 3", 3),
        number("x", 3),
        // The name is added before its expression is read.
        truth("set y = y", false),
        fails("set n = n + 1"),
        truth("n", false),
        fails("set z = true + 1"),
        truth("z", false),
        fails("set w ="),
        truth("w", false),
        // An assignment whose expression was read is done even when text follows.
        fails("set x = 1 "),
        number("x", 1),
        fails("set x = 2 3"),
        number("x", 2),
        // The longest known name is taken first, so a longer new name cannot be set.
        fails("set xy = 1"),
        fails("xy"),
        // "settle" is no variable yet: the keyword takes "set" and adds "tle".
        fails("settle + 1"),
        truth("tle", false),
        number("set settle = 2", 2),
        number("settle + 1", 3),
        // Blanks between the characters of a name stay part of it.
        number("set my var = 4", 4),
        number("my var + 1", 5),
        fails("my  var + 1"),
        number("set my  var = 8", 8),
        number("my  var + my var", 12),
        // A name that begins with a keyword can be set but not read.
        number("set trueish = 1", 1),
        fails("trueish"),
        truth("set a = true", true),
        truth("set b = false", false),
        truth("aandb", false),
        truth("aorb", true),
        truth("a and !b", true),
        // Known names come before keywords: the variable n is read, "ot b" is left.
        fails("a and not b"),
        fails("a + 1"),
    };
    AdvancedCalculator calculator;
    for (Row const& row : rows)
        expectRow(calculator, row);
}

TEST(AdvancedCalculator, NarrowAndWideFormsShareTheVariables)
{
    AdvancedCalculator calculator;
    Value result;
    EXPECT_TRUE(calculator.evaluate(QStringLiteral("set q = 7")));
    ASSERT_TRUE(calculator.evaluate(std::string("q + 1"), result));
    EXPECT_EQ(boost::get<double>(result), 8);

    EXPECT_TRUE(calculator.evaluate(std::string("set ab = 2")));
    ASSERT_TRUE(calculator.evaluate(QStringLiteral("ab * 3"), result));
    EXPECT_EQ(boost::get<double>(result), 6);

    // Wide names are kept by the low 8 bits of each character: U+0162 reads as "b".
    QString const lookalike = QStringLiteral("a") + QChar(0x0162);
    ASSERT_TRUE(calculator.evaluate(lookalike, result));
    EXPECT_EQ(boost::get<double>(result), 2);

    // A character whose low 8 bits are zero cannot be held by the table; the
    // statement fails instead of cutting the name short.
    Value const before(-1.0);
    result = before;
    EXPECT_FALSE(calculator.evaluate(QStringLiteral("set k") + QChar(0x0100) + QStringLiteral(" = 1"), result));
    EXPECT_TRUE(result == before);
    EXPECT_FALSE(calculator.evaluate(QStringLiteral("set ") + QChar(0x4E00) + QStringLiteral(" = 1"), result));
}

TEST(AdvancedCalculator, DeepNestingFailsCleanly)
{
    AdvancedCalculator calculator;
    auto nested = [](int depth, char const* inner) {
        return std::string(depth, '(') + inner + std::string(depth, ')');
    };
    Value result;
    EXPECT_FALSE(calculator.evaluate(std::string(100000, '('), result));
    EXPECT_FALSE(calculator.evaluate(std::string(100000, '!') + "true", result));
    EXPECT_FALSE(calculator.evaluate(QString(100000, QLatin1Char('(')), result));
    EXPECT_FALSE(calculator.evaluate(nested(257, "1"), result));
    // A type error thrown deep inside leaves the bound as it was for the next call.
    EXPECT_FALSE(calculator.evaluate(nested(200, "true + 1"), result));
    ASSERT_TRUE(calculator.evaluate(nested(256, "1"), result));
    EXPECT_EQ(boost::get<double>(result), 1);
    // The prefix "not" takes a level of its own.
    EXPECT_FALSE(calculator.evaluate("set v = " + nested(256, "not false"), result));
    ASSERT_TRUE(calculator.evaluate("set v = " + nested(255, "not false"), result));
    EXPECT_EQ(boost::get<bool>(result), true);
}

// "set " and a million letters once made a variable; destroying the calculator
// then descended once per letter and overflowed the stack. Names of up to 255
// characters, white space inside them included, are kept; longer ones are refused
// like any other bad statement, in both forms.
TEST(AdvancedCalculator, VariableNamesLongerThan255CharactersAreRefused)
{
    Value result;
    {
        AdvancedCalculator calculator;
        std::string const longest = std::string(254, 'n') + "m";
        ASSERT_TRUE(calculator.evaluate("set " + longest + " = 3", result));
        ASSERT_TRUE(calculator.evaluate(longest + " * 2", result));
        EXPECT_EQ(boost::get<double>(result), 6);
        // The blank inside the name counts: 256 characters.
        EXPECT_FALSE(calculator.evaluate("set " + std::string(254, 'w') + " w = 1", result));
        EXPECT_FALSE(calculator.evaluate(std::string(254, 'w') + " w", result));

        Value const before(-1.0);
        result = before;
        EXPECT_FALSE(calculator.evaluate("set " + std::string(256, 'p') + " = 1", result));
        EXPECT_TRUE(result == before);
        EXPECT_FALSE(calculator.evaluate("set " + std::string(1000000, 'x') + " = 1", result));
        EXPECT_FALSE(calculator.evaluate(QStringLiteral("set ") + QString(1000000, QLatin1Char('y'))
                + QStringLiteral(" = 1"), result));
        // The calculator still works, and is destroyed at the end of this block.
        ASSERT_TRUE(calculator.evaluate(std::string("set ok = 1"), result));
        EXPECT_EQ(boost::get<double>(result), 1);
    }
}
