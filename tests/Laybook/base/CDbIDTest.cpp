/*
 * Checks how CDbID identifiers are numbered, compared, negated, printed and kept in a record
 * stream. Everything turns on the static counter CDbID::s_prochain_disponible: a
 * default-constructed identifier takes its present value and moves it on by one, and reading a
 * stored identifier can raise it. The tests get an identifier of a chosen value by writing an
 * int32 to bytes and reading it back, so making one can move the counter too. As the counter is
 * shared by the whole process, a test that checks it in the common run sets it first.
 */
#include "Laybook/base/CDbID.h"

#include "KivCore/core/Exceptions.h"
#include "tests/Laybook/LaybookTestSupport.h"
#include "tests/support/FreshProcess.h"

#include <QString>

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <sstream>

using KivSystem::FatalError;
using LaybookTest::fromHexText;
using LaybookTest::hexText;
using LaybookTest::recordBytes;
using LaybookTest::thrownText;

namespace {

constexpr std::int32_t kIntMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kIntMin = std::numeric_limits<std::int32_t>::min();

// The counter as it stood when the test program was loaded, before any test ran.
const std::int32_t counterAtLoad = CDbID::s_prochain_disponible;

// The streamed form keeps all digits of the value, unlike En_Caracteres, so the tests compare
// values through it.
std::string text(CDbID const& id)
{
    std::ostringstream out;
    out << id;
    return out.str();
}

// The bytes are written as a plain qint32, without CDbID::write, so comparing them with what write
// produces is a real check of the layout.
QByteArray stored(std::int32_t value)
{
    return recordBytes([value](QDataStream& s) { s << qint32(value); });
}

// Reads an identifier from its stored form (raising the counter as any read does).
CDbID readBack(QByteArray const& bytes, QDataStream::Status* status = nullptr)
{
    QDataStream in(bytes);
    KivSystem::setupRecordStream(in);
    const CDbID id = CDbID::read(in);
    // The stream is local, so its status has to be taken here, before it goes out of scope.
    if (status)
        *status = in.status();
    return id;
}

// This is a real read: withValue(7) leaves the counter at 8 or higher, and a value above 2^30
// comes back as the unknown identifier instead.
CDbID withValue(std::int32_t value)
{
    return readBack(stored(value));
}

} // namespace

TEST(CDbIDFreshProcess, FirstIdentifiersAreOneAndTwo)
{
    // Other tests assign the counter, so the first numbers can only be checked in a process that
    // runs this test alone.
    KIV_SKIP_UNLESS_OWN_PROCESS();
    ASSERT_EQ(counterAtLoad, 1);
    ASSERT_EQ(CDbID::s_prochain_disponible, counterAtLoad);
    const CDbID first;
    const CDbID second;
    EXPECT_EQ(text(first), "1");
    EXPECT_EQ(text(second), "2");
    const CDbID copy(first);
    CDbID assigned = copy;
    assigned = second;
    // Four identifiers exist by now, but the copy and the assigned one drew nothing: only 1 and 2
    // are used up, which leaves 3.
    EXPECT_EQ(CDbID::s_prochain_disponible, 3);
    EXPECT_EQ(text(CDbID::ID_Inconnu), "0");
}

TEST(CDbID, ReadsRaiseTheCounterPastTheValueRead)
{
    CDbID::s_prochain_disponible = 10;
    struct Step
    {
        std::int32_t read;
        std::int32_t counterAfter;
    };
    // The rows build on one another from a counter of 10. Reading 41 raises it to 42, and 5 lies
    // below and changes nothing. Reading 42, the very number due next, must raise it to 43 or the
    // next new identifier would be a duplicate. Zero and negative values leave it alone.
    const Step steps[] = {{41, 42}, {5, 42}, {42, 43}, {0, 43}, {-3, 43}};
    for (Step const& step : steps) {
        EXPECT_EQ(text(withValue(step.read)), std::to_string(step.read));
        EXPECT_EQ(CDbID::s_prochain_disponible, step.counterAfter) << "after reading " << step.read;
    }
    EXPECT_EQ(text(CDbID()), "43");
    EXPECT_EQ(CDbID::s_prochain_disponible, 44);
}

TEST(CDbID, CopiesTakeNoNumber)
{
    CDbID::s_prochain_disponible = 100;
    const CDbID id;
    CDbID copy(id);
    copy = CDbID::ID_Inconnu;
    copy = id;
    EXPECT_EQ(copy, id);
    EXPECT_EQ(CDbID::s_prochain_disponible, 101);
}

TEST(CDbID, RecordIsOneBigEndianInt32)
{
    // 258 is 0x0102, so its two low bytes differ and a swapped byte order would show.
    EXPECT_EQ(hexText(recordBytes([](QDataStream& s) { withValue(258).write(s); })), "00 00 01 02");
    EXPECT_EQ(hexText(recordBytes([](QDataStream& s) { CDbID::ID_Inconnu.write(s); })), "00 00 00 00");
    for (std::int32_t value : {258, -258, 7, kIntMin, 0}) {
        const QByteArray bytes = stored(value);
        const CDbID id = readBack(bytes);
        EXPECT_EQ(text(id), std::to_string(value));
        EXPECT_EQ(recordBytes([&id](QDataStream& s) { id.write(s); }), bytes);
    }
}

TEST(CDbID, SkipPassesFourBytesWithoutReading)
{
    CDbID::s_prochain_disponible = 10;
    // Had the first value been read, the counter would stand at 5001. Getting 6 from the next read
    // shows that exactly four bytes were passed.
    QByteArray bytes = stored(5000) + stored(6);
    QDataStream in(bytes);
    KivSystem::setupRecordStream(in);
    CDbID::skip(in);
    EXPECT_EQ(CDbID::s_prochain_disponible, 10);
    EXPECT_EQ(text(CDbID::read(in)), "6");
    EXPECT_EQ(in.status(), QDataStream::Ok);
    EXPECT_TRUE(in.atEnd());
}

TEST(CDbID, ShortStreamReadsTheUnknownId)
{
    CDbID::s_prochain_disponible = 10;
    QDataStream::Status status = QDataStream::Ok;
    // Only two of the four bytes are there. The partial value must neither reach the identifier
    // nor move the counter.
    const CDbID id = readBack(fromHexText("7F FF"), &status);
    EXPECT_EQ(id, CDbID::ID_Inconnu);
    EXPECT_EQ(status, QDataStream::ReadPastEnd);
    EXPECT_EQ(CDbID::s_prochain_disponible, 10);
}

// Identifiers count the objects one run of a program made. A stored 2147483646 once
// raised the counter to its last value, and every object made afterwards in the
// process failed: anything above 2^30 is damage.
TEST(CDbID, AStoredValueAboveTwoToThe30IsRefused)
{
    constexpr std::int32_t kBound = std::int32_t(1) << 30;
    struct Row
    {
        std::int32_t value;
        bool accepted;
    };
    const Row rows[] = {{kIntMax, false}, {kIntMax - 1, false}, {kBound + 1, false}, {kBound, true}};
    for (Row const& row : rows) {
        // Each row needs a fresh counter, since a refused row ends by making identifier 10 and so
        // leaves the counter at 11.
        CDbID::s_prochain_disponible = 10;
        QDataStream::Status status = QDataStream::Ok;
        const CDbID id = readBack(stored(row.value), &status);
        if (row.accepted) {
            EXPECT_EQ(text(id), std::to_string(row.value));
            EXPECT_EQ(status, QDataStream::Ok);
            // The bound itself is still accepted, so the counter goes to 2^30 + 1, above any value
            // a read accepts.
            EXPECT_EQ(CDbID::s_prochain_disponible, row.value + 1);
        } else {
            EXPECT_EQ(id, CDbID::ID_Inconnu) << row.value;
            EXPECT_EQ(status, QDataStream::ReadCorruptData) << row.value;
            EXPECT_EQ(CDbID::s_prochain_disponible, 10) << row.value;
            EXPECT_EQ(text(CDbID()), "10") << "a new identifier is still made";
        }
    }
}

// A counter at the last int32 would wrap, and fresh numbers would collide with
// mirror inverses.
TEST(CDbID, ACounterWithNoNumberLeftMakesNoIdentifier)
{
    CDbID::s_prochain_disponible = kIntMax;
    EXPECT_EQ(thrownText<FatalError>([] { CDbID exhausted; }), "Unexpected error.");
    EXPECT_EQ(CDbID::s_prochain_disponible, kIntMax);
    // Left at the maximum, the counter would make every later default construction in this process
    // throw.
    CDbID::s_prochain_disponible = 10;
}

TEST(CDbID, InverseNegates)
{
    EXPECT_EQ(text(withValue(7).Inverse()), "-7");
    EXPECT_EQ(text(withValue(-7).Inverse()), "7");
    EXPECT_EQ(withValue(7).Inverse().Inverse(), withValue(7));
    // The most negative value has no positive twin; it negates to itself, defined.
    EXPECT_EQ(text(withValue(kIntMin).Inverse()), std::to_string(kIntMin));
    // Zero would negate to itself, so the unknown identifier is refused rather than returned as
    // its own inverse.
    EXPECT_EQ(thrownText<FatalError>([] { CDbID::ID_Inconnu.Inverse(); }), "Unknown id.");
}

TEST(CDbID, TextForms)
{
    struct Case
    {
        std::int32_t value;
        char const* shortText;
    };
    // The short form keeps six significant digits: 999999 is still written out, while 1234567
    // becomes 1.23457e+06 and loses its last digit.
    const Case cases[] = {
        {123, "123"}, {-5, "-5"}, {0, "0"}, {42, "42"}, {-42, "-42"}, {999999, "999999"},
        {1000000, "1e+06"}, {1234567, "1.23457e+06"}, {-1234567, "-1.23457e+06"},
    };
    for (Case const& c : cases) {
        // The string starts out filled to show that En_Caracteres replaces the content and does
        // not append to it.
        QString out = QStringLiteral("previous content");
        withValue(c.value).En_Caracteres(out);
        EXPECT_EQ(out.toStdString(), c.shortText);
        EXPECT_EQ(text(withValue(c.value)), std::to_string(c.value));
    }
}

TEST(CDbID, OrderIsThatOfTheValues)
{
    EXPECT_LT(withValue(-3), CDbID::ID_Inconnu);
    EXPECT_LT(CDbID::ID_Inconnu, withValue(2));
    EXPECT_NE(withValue(2), withValue(-2));
    EXPECT_EQ(withValue(2), withValue(2));
}
