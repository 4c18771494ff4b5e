/*
 * Checks conversion from each kind of stored value to bool, double, int and short. The convert
 * helper visits the variant with a KivConverter for the target type, so the stored alternative
 * picks the overload. The tables cover values that convert; the later tests cover the two ways to
 * fail, a number outside the target's range and text that is not a number.
 */
#include "KivCore/core/KivConverter.h"

#include "tests/support/Throws.h"

#include <gtest/gtest.h>

#include <QString>

#include <boost/numeric/conversion/converter_policies.hpp>

#include <cmath>
#include <limits>
#include <variant>

using namespace KivSystem;

namespace {

using Stored = std::variant<bool, qint32, double, QString>;

// std::visit needs the converter to accept all four alternatives and to return the same type for
// each, so a kind added to Stored needs a matching overload.
template <class T>
T convert(Stored const& value)
{
    return std::visit(KivConverter<T>(), value);
}

double const notANumber = std::numeric_limits<double>::quiet_NaN();

} // namespace

TEST(KivConverter, ToBoolPerStoredKind)
{
    struct Row
    {
        Stored value;
        bool expected;
    };
    // A double is false up to a magnitude of 1e-12, and NaN counts as true. Text is compared, not
    // parsed as a number: "0" is false but "00" is true.
    const Row rows[] = {
        {true, true},
        {false, false},
        {qint32(0), false},
        {qint32(-3), true},
        {1e-12, false},
        {-1e-12, false},
        {2e-12, true},
        {notANumber, true},
        {QString(), false},
        {QStringLiteral("0"), false},
        {QStringLiteral("FALSE"), false},
        {QStringLiteral("False"), false},
        {QStringLiteral("no"), true},
        {QStringLiteral("00"), true},
        {QStringLiteral("true"), true},
    };
    for (auto const& row : rows)
        EXPECT_EQ(convert<bool>(row.value), row.expected) << row.value.index();
}

TEST(KivConverter, ToNumbersPerStoredKind)
{
    struct Row
    {
        Stored value;
        double real;
        int whole;
        short small;
    };
    // Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2. Numeric text
    // follows the same rule, so "12.5" gives 12 and "13.5" gives 14.
    const Row rows[] = {
        {true, 1, 1, 1},
        {false, 0, 0, 0},
        {qint32(-7), -7, -7, -7},
        {2.5, 2.5, 2, 2},
        {3.5, 3.5, 4, 4},
        {-2.5, -2.5, -2, -2},
        {QStringLiteral("12.5"), 12.5, 12, 12},
        {QStringLiteral("13.5"), 13.5, 14, 14},
        {QStringLiteral("-32768"), -32768, -32768, -32768},
        {QStringLiteral("32767.4"), 32767.4, 32767, 32767},
    };
    for (auto const& row : rows) {
        EXPECT_EQ(convert<double>(row.value), row.real) << row.real;
        EXPECT_EQ(convert<int>(row.value), row.whole) << row.real;
        EXPECT_EQ(convert<short>(row.value), row.small) << row.real;
    }
}

TEST(KivConverter, RangeLimitsRaiseBoostOverflows)
{
    // The range applies to the rounded value. 2147483647.5 would round to the even 2147483648 and
    // overflows, while -2147483648.5 rounds to the even minimum and fits; only beyond that half,
    // at -2147483648.51, does it fail.
    EXPECT_EQ(convert<int>(2147483647.4), 2147483647);
    EXPECT_EQ(convert<int>(-2147483648.5), -2147483648LL);
    EXPECT_THROW(convert<int>(2147483647.5), boost::numeric::positive_overflow);
    EXPECT_THROW(convert<int>(-2147483648.51), boost::numeric::negative_overflow);
    EXPECT_THROW(convert<int>(QStringLiteral("3e9")), boost::numeric::positive_overflow);

    EXPECT_EQ(convert<short>(-32768.5), -32768);
    EXPECT_THROW(convert<short>(32767.5), boost::numeric::positive_overflow);
    EXPECT_THROW(convert<short>(-32768.51), boost::numeric::negative_overflow);
    EXPECT_THROW(convert<short>(qint32(32768)), boost::numeric::positive_overflow);
    EXPECT_THROW(convert<short>(qint32(-32769)), boost::numeric::negative_overflow);
    EXPECT_THROW(convert<short>(QStringLiteral("40000")), boost::numeric::positive_overflow);
    EXPECT_THROW(convert<short>(QStringLiteral("-40000")), boost::numeric::negative_overflow);
    // Boost's two overflow classes derive from bad_numeric_cast, so this check would accept either
    // of them as well.
    EXPECT_THROW(convert<short>(notANumber), boost::numeric::bad_numeric_cast);
}

TEST(KivConverter, TextThatIsNoNumberRaisesConversionError)
{
    KivTest::expectThrow<ConversionError>([] { convert<double>(QStringLiteral("abc")); },
                                          "Cannot convert abc to double", "KivCore/core");
    // The whole text must be a number; a leading digit is not enough. Empty text, which converts
    // to false for bool, is an error for a number and leaves two spaces in the message.
    KivTest::expectThrow<ConversionError>([] { convert<int>(QStringLiteral("1x")); }, "Cannot convert 1x to int",
                                          "KivCore/core");
    KivTest::expectThrow<ConversionError>([] { convert<short>(QString()); }, "Cannot convert  to short",
                                          "KivCore/core");
}
