/*
 * Checks the byte layout of the basic values in a record: numbers, booleans, strings, rectangles,
 * colours and time stamps. Most tests write a value into a byte array, compare it with a fixed hex
 * text and read it back, so that a change made alike in writer and reader still shows. Others feed
 * hand-made bytes to the readers to fix what they do with odd, short or out-of-range input. A
 * failed read is reported through the stream status, while null arguments and overlong strings
 * raise exceptions.
 */
#include "Laybook/io/KivIO.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/geo/Rect_Reel.h"
#include "tests/Laybook/LaybookTestSupport.h"

#include <QColor>
#include <QDateTime>
#include <QTextCodec>

#include <gtest/gtest.h>

using namespace KivSystem;
using LaybookTest::fromHexText;
using LaybookTest::hexText;
using LaybookTest::Reading;
using LaybookTest::recordBytes;
using LaybookTest::thrownText;

namespace {

// Builds input for the readers from bare floats, four bytes each, so that a test can supply values
// which the matching writer would not produce.
QByteArray floats(std::initializer_list<float> values)
{
    return recordBytes([values](QDataStream& s) {
        for (float v : values)
            s << v;
    });
}

} // namespace

TEST(RecordStream, IsBigEndianQt45WithFourByteFloats)
{
    // Qt streams of version 4.6 and later widen a float to eight bytes by default; the four bytes
    // here depend on the stream setup.
    EXPECT_EQ(hexText(recordBytes([](QDataStream& s) { writeValue(s, 1.0f); })), "3F 80 00 00");
    EXPECT_EQ(hexText(recordBytes([](QDataStream& s) { writeValue(s, 1.0); })), "3F F0 00 00 00 00 00 00");
    EXPECT_EQ(hexText(recordBytes([](QDataStream& s) { writeValue(s, qint32(258)); })), "00 00 01 02");
    QDataStream little;
    setupRecordStream(little, QDataStream::LittleEndian);
    EXPECT_EQ(little.byteOrder(), QDataStream::LittleEndian);
    // 11 is the number of QDataStream::Qt_4_5. Choosing the other byte order must leave the
    // version unchanged.
    EXPECT_EQ(little.version(), 11);
}

TEST(RecordStream, ShortBooleans)
{
    EXPECT_EQ(hexText(recordBytes([](QDataStream& s) { writeValue(s, true); })), "00 01");
    EXPECT_EQ(hexText(recordBytes([](QDataStream& s) { writeValue(s, false); })), "00 00");
    struct Case
    {
        char const* bytes;
        bool expected;
    };
    // A boolean takes two bytes and any nonzero value counts as true. "01 00" guards against a
    // reader that looks at the low byte only.
    for (Case c : {Case{"00 00", false}, Case{"00 01", true}, Case{"00 02", true}, Case{"FF FF", true},
                   Case{"01 00", true}}) {
        Reading in(fromHexText(c.bytes));
        EXPECT_EQ(readValue<bool>(in.stream), c.expected) << c.bytes;
        EXPECT_TRUE(in.stream.atEnd());
    }
    // With one byte of the two, the result is false, which looks like a stored false; only the
    // status tells them apart.
    Reading shortStream(fromHexText("01"));
    EXPECT_FALSE(readValue<bool>(shortStream.stream));
    EXPECT_EQ(shortStream.stream.status(), QDataStream::ReadPastEnd);
}

TEST(RecordStream, PlainValuesRoundTrip)
{
    const QColor colour(10, 20, 30, 40);
    // The values have different widths and follow each other without separators, so one read of
    // the wrong size would shift all those after it.
    const QByteArray bytes = recordBytes([&colour](QDataStream& s) {
        writeValue(s, short(-2));
        writeValue(s, 70000);
        writeValue(s, 2.5f);
        writeValue(s, static_cast<unsigned char>(0xAB));
        writeValue(s, QStringLiteral("é"));
        writeValue(s, colour);
    });
    Reading in(bytes);
    EXPECT_EQ(readValue<short>(in.stream), -2);
    EXPECT_EQ(readValue<int>(in.stream), 70000);
    EXPECT_EQ(readValue<float>(in.stream), 2.5f);
    EXPECT_EQ(readValue<unsigned char>(in.stream), 0xAB);
    EXPECT_EQ(readValue<QString>(in.stream), QStringLiteral("é"));
    EXPECT_EQ(readValue<QColor>(in.stream), colour);
    EXPECT_EQ(in.stream.status(), QDataStream::Ok);
    EXPECT_TRUE(in.stream.atEnd());
    EXPECT_EQ(readValue<int>(in.stream), 0); // past the end: zero
    EXPECT_EQ(in.stream.status(), QDataStream::ReadPastEnd);
}

TEST(RecordStream, QtStringsKeepNullApartFromEmpty)
{
    // From 5000 on the length field is a byte count: FFFFFFFF marks a null string, 0 an empty one,
    // and "ab" gives 4.
    EXPECT_EQ(hexText(recordBytes([](QDataStream& s) { writeString(s, 5000, QString()); })), "FF FF FF FF");
    EXPECT_EQ(hexText(recordBytes([](QDataStream& s) { writeString(s, 5000, QStringLiteral("")); })),
              "00 00 00 00");
    EXPECT_EQ(hexText(recordBytes([](QDataStream& s) { writeString(s, 5001, QStringLiteral("ab")); })),
              "00 00 00 04 00 61 00 62");

    Reading nullText(fromHexText("FF FF FF FF"));
    EXPECT_TRUE(readString(nullText.stream, 5000).isNull());
    Reading emptyText(fromHexText("00 00 00 00"));
    const QString empty = readString(emptyText.stream, 5000);
    // isEmpty holds for a null string too, so isNull has to be checked separately.
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_FALSE(empty.isNull());
}

TEST(CountedByteString, Layout)
{
    // Even an empty string takes three bytes: the short counts the count byte, hence 1, and the
    // count byte itself is 0.
    EXPECT_EQ(hexText(recordBytes([](QDataStream& s) { Detail::writePascalString(s, QByteArray()); })), "00 01 00");
    EXPECT_EQ(hexText(recordBytes([](QDataStream& s) { Detail::writePascalString(s, "abc"); })),
              "00 04 03 61 62 63");
    // The count byte holds the low 8 bits only.
    const QByteArray long300 = recordBytes([](QDataStream& s) { Detail::writePascalString(s, QByteArray(300, 'x')); });
    // 300 + 1 = 301 is 012D, and the low eight bits of 300 are 2C. The total is 2 + 1 + 300 = 303
    // bytes.
    EXPECT_EQ(hexText(long300.left(3)), "01 2D 2C");
    EXPECT_EQ(long300.size(), 303);
    // The longest text that fits: 32766 + 1 = 7FFF. Its count byte is FE, so the reader can
    // recover the length only from the short.
    const QByteArray longest = recordBytes([](QDataStream& s) { Detail::writePascalString(s, QByteArray(32766, 'y')); });
    EXPECT_EQ(hexText(longest.left(3)), "7F FF FE");
    Reading back(longest);
    EXPECT_EQ(Detail::readPascalString(back.stream), QByteArray(32766, 'y'));
}

// 32767 bytes would wrap the int16 count and corrupt the record that follows.
TEST(CountedByteString, TooLongIsRefusedBeforeAnyByteIsWritten)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    setupRecordStream(out);
    EXPECT_EQ(thrownText<FatalError>([&out] { Detail::writePascalString(out, QByteArray(32767, 'z')); }),
              "Unexpected error.");
    EXPECT_TRUE(bytes.isEmpty());
}

TEST(CountedByteString, ReadingTakesTheLengthFromTheShort)
{
    struct Case
    {
        char const* bytes;
        char const* expected;
        qint64 consumed;
        QDataStream::Status status;
    };
    // The reader takes the short minus one as the text length. In "00 04 03 61" three characters
    // are due and one is there: the result is empty, not "a", although all four bytes are
    // consumed.
    const Case cases[] = {
        {"00 01 00", "", 3, QDataStream::Ok},
        {"00 04 03 61 62 63", "abc", 6, QDataStream::Ok},
        {"00 04 09 61 62 63", "abc", 6, QDataStream::Ok}, // the count byte is not used
        {"00 00 41 42", "", 2, QDataStream::Ok},          // 0: nothing more is read
        {"FF FF 41 42", "", 2, QDataStream::Ok},          // negative likewise
        {"00 04 03 61", "", 4, QDataStream::ReadPastEnd}, // truncated
        {"00", "", 1, QDataStream::ReadPastEnd},
    };
    for (Case const& c : cases) {
        Reading in(fromHexText(c.bytes));
        EXPECT_EQ(Detail::readPascalString(in.stream), QByteArray(c.expected)) << c.bytes;
        EXPECT_EQ(in.position(), c.consumed) << c.bytes;
        EXPECT_EQ(in.stream.status(), c.status) << c.bytes;
    }
}

TEST(CountedByteString, DecodedWithTheGivenCodec)
{
    QTextCodec* latin1 = QTextCodec::codecForName("ISO-8859-1");
    ASSERT_NE(latin1, nullptr);
    // This overload takes the codec from the caller, so the result does not depend on the
    // compatibility setting.
    Reading in(fromHexText("00 04 03 E9 74 E9"));
    EXPECT_EQ(readString(in.stream, latin1), QStringLiteral("été"));
    Reading again(fromHexText("00 01 00"));
    EXPECT_TRUE(readString(again.stream, latin1).isEmpty());
    // A null codec raises AssertionError; there is no fallback to a default codec.
    EXPECT_THROW(readString(again.stream, static_cast<QTextCodec const*>(nullptr)), AssertionError);
}

TEST(RectangleRecord, BottomLeftTopRightAsFloats)
{
    // The constructor order differs from the record order. The record holds Bas 1, Gauche 2, Haut
    // 3, Droite 4, so the expected floats count up from 1.0 to 4.0.
    const Rect_Reel r(2, 3, 4, 1); // Gauche, Haut, Droite, Bas
    const QByteArray bytes = recordBytes([&r](QDataStream& s) { writeRectCM(s, r); });
    EXPECT_EQ(hexText(bytes), "3F 80 00 00 40 00 00 00 40 40 00 00 40 80 00 00");

    // The target starts with other coordinates and Vide set, so a field the reader forgot to
    // assign would show, including the flag it has to clear.
    Rect_Reel back(9, 9, 9, 9);
    back.Vide = true;
    Reading in(bytes);
    readRectCM(in.stream, &back);
    EXPECT_EQ(back.Gauche, 2);
    EXPECT_EQ(back.Haut, 3);
    EXPECT_EQ(back.Droite, 4);
    EXPECT_EQ(back.Bas, 1);
    EXPECT_FALSE(back.Vide);
    EXPECT_EQ(recordBytes([&back](QDataStream& s) { writeRectCM(s, back); }), bytes);

    EXPECT_THROW(readRectCM(in.stream, nullptr), AssertionError);
}

TEST(RectangleRecord, EmptyOnlyWhenInvertedBothWays)
{
    struct Case
    {
        std::initializer_list<float> bottomLeftTopRight;
        bool empty;
    };
    // The order is bottom, left, top, right. In the first case bottom 5 is above top 1 and left 6
    // is beyond right 2, so both axes are inverted. Equal edges are not inverted: four ones give a
    // rectangle that is not flagged empty.
    const Case cases[] = {
        {{5, 6, 1, 2}, true},
        {{5, 1, 1, 2}, false}, // only the ordinates are inverted
        {{1, 6, 5, 2}, false}, // only the abscissas
        {{1, 1, 1, 1}, false},
    };
    for (Case const& c : cases) {
        Rect_Reel r;
        Reading in(floats(c.bottomLeftTopRight));
        readRectCM(in.stream, &r);
        EXPECT_EQ(r.Vide, c.empty);
    }
}

TEST(ColourRecords, ArgbAsFloats)
{
    // The packed value has alpha in its top byte, but the record puts alpha last: red 1.0, green
    // 0, blue 0, then 128/255, which is 3F008081.
    const QByteArray bytes = recordBytes([](QDataStream& s) { writeColorFloat(s, 0x80FF0000u); });
    EXPECT_EQ(hexText(bytes), "3F 80 00 00 00 00 00 00 00 00 00 00 3F 00 80 81");
    Reading back(bytes);
    EXPECT_EQ(readColorFloat(back.stream), 0x80FF0000u);

    struct Case
    {
        std::initializer_list<float> rgba;
        unsigned int expected;
    };
    // Each float is multiplied by 255 and truncated: 0.5 gives 127.5 and so 7F, not 80. The red
    // value 2 gives 510, or 1FE, whose upper bit lands in the alpha byte that is already FF.
    const Case cases[] = {
        {{1, 0, 0, 0.5f}, 0x7FFF0000u},
        {{0, 0.2f, 1, 1}, 0xFF0033FFu},
        {{2, 0, 0, 1}, 0xFFFE0000u},              // 510 spills into the alpha byte, unmasked
        {{0, 0, 1e30f, 0}, 0x7FFFFFFFu},          // saturated, then combined
        {{std::nanf(""), 0, 0, 1}, 0xFF000000u},  // NaN counts as 0
    };
    for (Case const& c : cases) {
        Reading in(floats(c.rgba));
        EXPECT_EQ(readColorFloat(in.stream), c.expected);
    }
}

TEST(ColourRecords, ClassicColour)
{
    const RGBColor colour{65535, 0, 32768};
    const QByteArray bytes = recordBytes([&colour](QDataStream& s) { writeValue(s, colour); });
    // Each component is stored as a four-byte integer although it holds only 16 bits: 65535
    // becomes 00 00 FF FF.
    EXPECT_EQ(hexText(bytes), "00 00 FF FF 00 00 00 00 00 00 80 00");
    Reading back(bytes);
    const RGBColor read = readValue<RGBColor>(back.stream);
    EXPECT_EQ(read.red, 65535);
    EXPECT_EQ(read.green, 0);
    EXPECT_EQ(read.blue, 32768);

    // Reading keeps the low 16 bits of each integer: 00011234 gives 1234, with no saturation and
    // no error.
    Reading wide(fromHexText("00 01 12 34 FF FF FF FF 80 00 00 07"));
    const RGBColor low = readValue<RGBColor>(wide.stream);
    EXPECT_EQ(low.red, 0x1234);
    EXPECT_EQ(low.green, 0xFFFF);
    EXPECT_EQ(low.blue, 0x0007);

    // An eight-bit component moves into the high byte with zeros below, so full red becomes FF00
    // and not FFFF.
    const RGBColor converted = classicConvert<RGBColor, QColor>(QColor(255, 1, 128));
    EXPECT_EQ(converted.red, 0xFF00);
    EXPECT_EQ(converted.green, 0x0100);
    EXPECT_EQ(converted.blue, 0x8000);
}

namespace {

QDateTime local(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), Qt::LocalTime);
}

// The expected values are worked out for Paris time, whose offset was 9 minutes
// 21 seconds in 1904 and one hour in 1970: the epoch shift between the two local
// midnights is 2082841761 seconds, not the 2082844800 of UTC.
bool parisTime()
{
    // The expected stamps depend on the zone's history, so the tests skip themselves unless TZ
    // names exactly this zone.
    return qgetenv("TZ") == "Europe/Paris";
}

} // namespace

TEST(TimeStamps, SecondsSinceTheLocal1904Epoch)
{
    if (!parisTime())
        GTEST_SKIP() << "run through ctest, which sets TZ=Europe/Paris";
    // The shift is one constant added to the Unix seconds, so Unix time 0 gives the shift itself.
    // For the 2001 date, 981169506 + 2082841761 = 3064011267.
    EXPECT_EQ(toCarbonTimeSpec(QDateTime::fromSecsSinceEpoch(0)), 2082841761u);
    EXPECT_EQ(fromCarbonTimeSpec(2082841761u).toSecsSinceEpoch(), 0);
    EXPECT_EQ(toCarbonTimeSpec(local(2001, 2, 3, 4, 5, 6)), 3064011267u);
    EXPECT_EQ(fromCarbonTimeSpec(3064011267u), local(2001, 2, 3, 4, 5, 6));
}

TEST(TimeStamps, NoDateAndEarlyDates)
{
    if (!parisTime())
        GTEST_SKIP() << "run through ctest, which sets TZ=Europe/Paris";
    // Stamp 0 stands for no date and reads as this fixed day, not as the 1904 epoch.
    EXPECT_EQ(fromCarbonTimeSpec(0), local(1752, 9, 14));
    // Dates before 1950 collapse to 0, as an invalid date does, and cannot be recovered. The last
    // second of 1949 and the first of 1950 mark the limit.
    EXPECT_EQ(toCarbonTimeSpec(local(1949, 12, 31, 23, 59, 59)), 0u);
    EXPECT_EQ(toCarbonTimeSpec(local(1949, 6, 1)), 0u);
    EXPECT_EQ(toCarbonTimeSpec(QDateTime()), 0u);
    // Local midnight is -631155600 in Unix seconds; adding 2082841761 gives 1451686161.
    EXPECT_EQ(toCarbonTimeSpec(local(1950, 1, 1)), 1451686161u);
    // Stamps of 1950 to 1969 lie below the epoch shift; they come back before 1970.
    for (QDateTime const& d : {local(1950, 1, 1), local(1960, 7, 14, 12, 30), local(1969, 12, 31, 23, 59, 59)})
        EXPECT_EQ(fromCarbonTimeSpec(toCarbonTimeSpec(d)), d) << d.toString().toStdString();
}
