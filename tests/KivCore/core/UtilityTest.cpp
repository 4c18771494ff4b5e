/*
 * Fixes the exact results of the core helpers: bit counting, CRC-32, quoting, string conversion,
 * rounding, fractions, sine and cosine, the integer generator and the stream operators of the
 * standard strings. Tables of inputs are walked row by row, with SCOPED_TRACE naming the row that
 * failed. No fixture is shared and the objects are local to their test, except for the KivInit
 * singleton, which the meta type test may move on by one stage.
 */
#include "KivCore/core/Numeric.h"
#include "KivCore/core/StdStringStream.h"
#include "KivCore/core/UniqueIntGenerator.h"
#include "KivCore/core/Utility.h"
#include "KivCore/core/Exceptions.h"
#include "KivCore/core/KivInit.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QPointF>
#include <QVariant>

#include <boost/numeric/conversion/converter_policies.hpp>

#include <cmath>
#include <limits>
#include <string>

using namespace KivSystem;
using namespace KivSystem::Utility;

TEST(Bits, CountLowestAndParity)
{
    // lowest is a zero-based index, and 0 also answers for a value without set bits, so it can't
    // tell 0 from 1. For 6 (binary 110) two bits are set, the lowest has index 1 and the parity is
    // 0, being even.
    struct Row { unsigned value; int count; int lowest; int parity; };
    const Row rows[] = {
        {0u, 0, 0, 0}, {1u, 1, 0, 1}, {2u, 1, 1, 1}, {6u, 2, 1, 0},
        {0x80000000u, 1, 31, 1}, {0xFFFFFFFFu, 32, 0, 0}, {0x80000u, 1, 19, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.value);
        EXPECT_EQ(countBitsSet(r.value), r.count);
        EXPECT_EQ(lowestBitSet(r.value), r.lowest);
        EXPECT_EQ(parity(r.value), r.parity);
    }
    EXPECT_EQ(parity(static_cast<unsigned char>(7)), 1);
    EXPECT_EQ(parity(static_cast<unsigned char>(0xFF)), 0);
}

TEST(Crc32, KnownValues)
{
    // The standard check value of the CRC-32 used by zlib. Data holding these checksums would no
    // longer match if the polynomial, the start value or the final inversion changed.
    EXPECT_EQ(crc32("123456789"), 0xCBF43926u);
    EXPECT_EQ(crc32(std::string("123456789")), 0xCBF43926u);
    EXPECT_EQ(crc32(""), 0u);
    EXPECT_EQ(crc32("The quick brown fox jumps over the lazy dog"), 0x414FA339u);
    EXPECT_EQ(crc32("point_pos"), crc32(std::string("point_pos")));
    // The string form covers embedded zero bytes; the pointer form stops there.
    const std::string withZero("point\0pos", 9);
    EXPECT_NE(crc32(withZero), crc32(withZero.c_str()));
    EXPECT_EQ(crc32(withZero.c_str()), crc32("point"));
}

TEST(Texts, QuoteEscapesOnlyInStringForms)
{
    // A literal picks the pointer overload, which only wraps the text; the std::string,
    // std::wstring and QString overloads also put a backslash before the quote character. Changing
    // an argument from a literal to a string therefore changes the output.
    EXPECT_EQ(quote(std::string("a\"b")), "\"a\\\"b\"");
    EXPECT_EQ(quote("a\"b"), "\"a\"b\"");
    EXPECT_EQ(quote(std::wstring(L"a\"b")), L"\"a\\\"b\"");
    EXPECT_EQ(quote(L"a\"b"), L"\"a\"b\"");
    EXPECT_EQ(quote(QStringLiteral("a\"b")), QStringLiteral("\"a\\\"b\""));
    // Each function escapes only its own delimiter, so the apostrophe passes through quote and
    // gains a backslash in squote.
    EXPECT_EQ(quote(std::string("it's")), "\"it's\"");
    EXPECT_EQ(squote(std::string("it's")), "'it\\'s'");
    EXPECT_EQ(squote(std::wstring(L"it's")), L"'it\\'s'");
    EXPECT_EQ(squote(QStringLiteral("it's")), QStringLiteral("'it\\'s'"));
    EXPECT_EQ(squote("it's"), "'it's'");
    EXPECT_EQ(quote(std::string("a\\b")), "\"a\\b\""); // backslashes left alone
}

TEST(Texts, StringConvertJoinsSurrogatePairs)
{
    // This character takes two UTF-16 units in a QString but a single wchar_t, which holds only
    // where wchar_t has 32 bits.
    const QString outside = QString::fromUcs4(U"\U0001F600");
    std::wstring wide;
    stringConvert(outside, wide);
    ASSERT_EQ(wide.size(), 1u);
    EXPECT_EQ(wide[0], wchar_t(0x1F600));
    QString back;
    stringConvert(wide, back);
    EXPECT_EQ(back, outside);

    // An unpaired surrogate is copied as it is.
    const QString lone(QChar(0xD800));
    // wide still holds the character from above; a result of exactly two characters shows that the
    // target is replaced, not appended to.
    stringConvert(lone + QLatin1Char('x'), wide);
    EXPECT_EQ(wide, (std::wstring{wchar_t(0xD800), L'x'}));
}

TEST(Rounding, HalfToEvenAndOverflow)
{
    struct Row { double value; int expected; };
    // Ties go to the even neighbour: 2.5 gives 2, 3.5 gives 4. The range is checked on the rounded
    // value, so 2147483647.49 passes although it exceeds the largest int. That smallest int is
    // written as a subtraction because the literal 2147483648 doesn't fit an int.
    const Row rows[] = {
        {2.5, 2}, {3.5, 4}, {-2.5, -2}, {-0.5, 0}, {0.5, 0}, {1.5, 2}, {1.4999, 1}, {-1.6, -2},
        {7.0, 7}, {2147483647.49, 2147483647}, {-2147483648.5, -2147483647 - 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.value);
        EXPECT_EQ(roundToNearest(r.value), r.expected);
    }
    // The tie goes to the even 2147483648, one past the range; below, -2147483648.51 rounds to
    // -2147483649.
    EXPECT_THROW(roundToNearest(2147483647.5), boost::numeric::positive_overflow);
    EXPECT_THROW(roundToNearest(-2147483648.51), boost::numeric::negative_overflow);
    // bad_numeric_cast is the base of both overflow exceptions, so this line alone would accept
    // them too.
    EXPECT_THROW(roundToNearest(std::nan("")), boost::numeric::bad_numeric_cast);

    EXPECT_EQ(roundToNearest(QPointF(2.5, -3.5)), QPoint(2, -4));
    // y is rounded first: when both overflow, y's exception wins.
    EXPECT_THROW(roundToNearest(QPointF(-3e9, 3e9)), boost::numeric::positive_overflow);
}

TEST(Fractions, ContinuedFractionConvergents)
{
    struct Row { double value; int maxDen; int num; int den; };
    // The best convergent whose denominator stays within maxDen wins. For 3.14159265 the
    // convergents run 3/1, 22/7, 333/106, so a limit of 10 stops at 22/7. The sign is carried by
    // the numerator.
    const Row rows[] = {
        {0.5, 64, 1, 2}, {0.3125, 64, 5, 16}, {0.33, 8, 1, 3}, {-1.75, 64, -7, 4}, {2.0, 64, 2, 1},
        {3.14159265, 10, 22, 7}, {0.0, 64, 0, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.value);
        EXPECT_EQ(dec2frac(r.value, r.maxDen), std::make_pair(r.num, r.den));
    }
}

// Whole parts beyond the int range once wrapped (3e9 gave -1294967296/1) or were
// undefined to convert (2^63 and more, NaN); numerators that outgrow an int made
// wrapped fractions of values that fit.
TEST(Fractions, NumeratorsStayWithinTheIntRange)
{
    constexpr int Max = std::numeric_limits<int>::max();
    constexpr double Inf = std::numeric_limits<double>::infinity();
    struct Row { double value; int maxDen; int num; int den; };
    // Values out of range are clamped to Max or -Max over 1, never to the smallest int.
    // 1073741823.5 is the largest half that fits, as doubling it gives exactly 2147483647;
    // doubling 2147483647.5 would need 4294967295.
    const Row rows[] = {
        {3e9, 64, Max, 1}, {-3e9, 64, -Max, 1}, {9.3e18, 64, Max, 1}, {1e300, 8, Max, 1}, {Inf, 64, Max, 1},
        {-Inf, 64, -Max, 1}, {2147483648.0, 64, Max, 1},
        // The whole part fits; its halves do not, so the whole number is the best fraction.
        {2147483647.5, 64, Max, 1}, {-2000000000.5, 64, -2000000000, 1},
        // Fractions that still fit are as before.
        {1000000.5, 64, 2000001, 2}, {1073741823.5, 64, 2147483647, 2},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.value);
        EXPECT_EQ(dec2frac(r.value, r.maxDen), std::make_pair(r.num, r.den));
    }
    EXPECT_EQ(dec2frac(std::nan(""), 64), std::make_pair(0, 1));
}

TEST(SinCos, ExactQuarterTurns)
{
    struct Row { double degrees; double s; double c; };
    // Compared without tolerance: going through radians would leave about 6e-17 for the cosine of
    // 90 degrees instead of 0.
    const Row exact[] = {{90, 1, 0}, {-270, 1, 0}, {270, -1, 0}, {-90, -1, 0}, {180, 0, -1}, {0, 0, 1}};
    for (const Row& r : exact) {
        SCOPED_TRACE(r.degrees);
        const auto sc = sincos(r.degrees);
        EXPECT_EQ(sc.first, r.s);
        EXPECT_EQ(sc.second, r.c);
    }
    // Only the listed angles are exact: -180 goes through the radian factor.
    EXPECT_NEAR(sincos(-180).first, -1.2246e-16, 1e-19);
    EXPECT_NE(sincos(-180).first, 0.0);
    EXPECT_DOUBLE_EQ(sincos(30).first, 0.5);
}

TEST(UniqueIntGenerator, HandsOutSmallestFreeInteger)
{
    UniqueIntGenerator gen;
    EXPECT_EQ(gen(), 1u);
    EXPECT_EQ(gen(), 2u);
    EXPECT_EQ(gen(), 3u);
    // Opens a gap inside 1-3. The gap is filled first, and the next number then skips the used 3.
    gen.free(2);
    EXPECT_FALSE(gen.isUsed(2));
    EXPECT_EQ(gen(), 2u);
    EXPECT_EQ(gen(), 4u);
}

TEST(UniqueIntGenerator, UseJoinsRunsAndFreeSplitsThem)
{
    UniqueIntGenerator gen;
    gen();
    gen();
    gen();
    // 5 starts a run of its own beside 1-3, and 4 then bridges the two into 1-5, so the next free
    // number is 6.
    gen.use(5);
    gen.use(4);
    EXPECT_EQ(gen(), 6u);

    // 3 was already counted once when it was handed out, so two calls of free are needed to
    // release it.
    gen.use(3);
    gen.free(3);
    EXPECT_TRUE(gen.isUsed(3)); // used twice, freed once
    gen.free(3);
    EXPECT_FALSE(gen.isUsed(3)); // split: 1-2 and 4-6
    EXPECT_TRUE(gen.isUsed(4));
    EXPECT_EQ(gen(), 3u);
    // The used numbers are 1-6 again; freeing both ends leaves 2-5, and the smallest gaps come
    // back in order before 7.
    gen.free(1); // start of a run
    gen.free(6); // end of a run
    EXPECT_EQ(gen(), 1u);
    EXPECT_EQ(gen(), 6u);
    EXPECT_EQ(gen(), 7u);

    // 0 is not handed out by a new generator, but can be marked and freed like other numbers.
    gen.use(0);
    gen.free(0);
    EXPECT_FALSE(gen.isUsed(0));
    gen.use(100); // a lone run
    gen.free(100);
    EXPECT_FALSE(gen.isUsed(100));
}

TEST(UniqueIntGenerator, MisuseThrowsInsteadOfCorruptingCounts)
{
    UniqueIntGenerator gen;
    EXPECT_THROW(gen.free(9), AssertionError);
    gen.use(9);
    // Starts at 1 because the call above was the first use, so the count ends exactly at MaxUses.
    for (unsigned i = 1; i < UniqueIntGenerator::MaxUses; ++i)
        gen.use(9);
    EXPECT_EQ(gen.useCount(9), UniqueIntGenerator::MaxUses);
    EXPECT_THROW(gen.use(9), AssertionError);
    // The refused call must leave the count as it was.
    EXPECT_EQ(gen.useCount(9), UniqueIntGenerator::MaxUses);
}

namespace {
// Byte order and version aren't stored in the data, so writer and reader must both pass through
// here before the first operator, or the lengths would be read wrongly.
QDataStream& bigEndian(QDataStream& s)
{
    s.setByteOrder(QDataStream::BigEndian);
    s.setVersion(QDataStream::Qt_4_5);
    return s;
}
} // namespace

TEST(StdStringStream, RoundTripsWithZeroBytes)
{
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        bigEndian(out) << std::string("ab\0c", 4) << std::wstring(L"\u00e9\U0001F600");
    }
    // A four-byte big-endian length, 4, comes before the raw bytes 61 62 00 63; the zero byte
    // counts like the others.
    EXPECT_EQ(bytes.left(8), QByteArray::fromHex("0000000461620063"));
    QDataStream in(bytes);
    std::string narrow;
    std::wstring wide;
    bigEndian(in) >> narrow >> wide;
    EXPECT_EQ(in.status(), QDataStream::Ok);
    EXPECT_EQ(narrow, std::string("ab\0c", 4));
    EXPECT_EQ(wide, std::wstring(L"\u00e9\U0001F600"));
}

TEST(StdStringStream, HostileLengthsAreCorruptData)
{
    // The first four bytes are the claimed length: FFFFFFFE is -2 when signed, 7FFFFFFF claims
    // 2147483647 bytes with two present, and 3 claims one too many.
    struct Row { const char* name; QByteArray bytes; };
    const Row rows[] = {
        {"negative", QByteArray::fromHex("FFFFFFFE6162")},
        {"longer than the stream", QByteArray::fromHex("7FFFFFFF6162")},
        {"one byte short", QByteArray::fromHex("00000003 6162")},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        QDataStream in(r.bytes);
        // Starts with text so that a reader leaving its target untouched on failure would be
        // caught.
        std::string text = "previous";
        bigEndian(in) >> text;
        EXPECT_EQ(in.status(), QDataStream::ReadCorruptData);
        EXPECT_TRUE(text.empty());
    }
}

TEST(StdStringStream, MetaTypesAreRegisteredAtStageZero)
{
    // The stage belongs to the whole process and another test may have advanced it already, so it
    // is moved on only while still below zero.
    if (KivInit::instance().currentStage() < 0)
        KivInit::instance().nextStage();
    for (const char* name : {"std::string", "std::wstring"}) {
        SCOPED_TRACE(name);
        const QMetaType type = QMetaType::fromName(name);
        ASSERT_TRUE(type.isValid());
        EXPECT_TRUE(type.hasRegisteredDataStreamOperators());
    }

    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        // QVariant stores a custom type by name and calls its registered stream operators, so this
        // round trip fails without the registration checked above.
        bigEndian(out) << QVariant::fromValue(std::string("abc"));
    }
    QDataStream in(bytes);
    QVariant back;
    bigEndian(in) >> back;
    EXPECT_EQ(back.value<std::string>(), "abc");
}
