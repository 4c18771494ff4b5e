/*
 * Checks the tagged sections that may follow a record's fixed fields. A section is a 12-byte
 * header with tag, payload length and record length, then the payload; an end record closes the
 * run. Writing takes handlers keyed by section name plus the raw payloads kept from an earlier
 * read; reading passes each payload to the handler for its tag and returns the payloads without
 * one. Feeding that result back into the writer is how unknown sections survive a load and save.
 * Many tests put the bytes CA FE behind the block, to prove that the outer stream stops exactly
 * after the end record.
 */
#include "Laybook/io/Sections.h"

#include "KivCore/core/Utility.h"
#include "tests/Laybook/LaybookTestSupport.h"
#include "tests/Laybook/TricklingDevice.h"

#include <boost/function/function_base.hpp>

#include <gtest/gtest.h>

#include <vector>

using namespace KivSystem;
using LaybookTest::fromHexText;
using LaybookTest::hexText;
using LaybookTest::Reading;
using LaybookTest::recordBytes;
using LaybookTest::TricklingDevice;

namespace {

// A header without payload: its own tag, payload length 0 and record length 12, which counts the
// header alone.
constexpr char kEndRecord[] = "BC 20 9E 4C 00 00 00 00 00 00 00 0C";

// Takes both lengths as given, without checking that they agree, so that tests can build headers
// the writer would not produce.
QByteArray header(quint32 tag, qint32 payload, qint32 recordLength)
{
    return recordBytes([=](QDataStream& s) { s << tag << payload << recordLength; });
}

// A well-formed section: the record length is the payload plus the 12 header bytes, so two payload
// bytes give 14.
QByteArray section(quint32 tag, QByteArray const& payload)
{
    return header(tag, qint32(payload.size()), qint32(payload.size() + 12)) + payload;
}

QByteArray endRecord()
{
    return fromHexText(kEndRecord);
}

// The value is captured by copy, so the handler stays valid after this call returns.
SectionHandler writesShort(qint16 value)
{
    return [value](QDataStream& s) { s << value; };
}

} // namespace

TEST(Sections, TagsAreTheCrcOfTheNames)
{
    // The tag in a file is computed from the name, so changing one character of a name would make
    // existing sections unknown. The names and their checksums are therefore both pinned.
    EXPECT_EQ(Utility::crc32(kSection_PlotOptions), 0xD1135BB1u);
    EXPECT_EQ(Utility::crc32(kSection_InsideNotch), 0x5F866503u);
    EXPECT_EQ(Utility::crc32(kSection_AutoGrade), 0x8E029C50u);
    EXPECT_STREQ(kSection_PlotOptions, "General Plot Options");
    EXPECT_STREQ(kSection_InsideNotch, "User Notch Info");
    EXPECT_STREQ(kSection_AutoGrade, "Gradation Automatique");
}

TEST(Sections, NothingToWriteIsTheEndRecord)
{
    // Even without sections the block is not left out: the reader expects a header here and would
    // take the next fields of the record for one.
    EXPECT_EQ(hexText(recordBytes([](QDataStream& s) { writeSections(s, QMap<unsigned int, QByteArray>()); })),
              kEndRecord);
    EXPECT_EQ(hexText(recordBytes([](QDataStream& s) {
                  writeSections(s, QMap<std::string, SectionHandler>(), QMap<unsigned int, QByteArray>());
              })),
              kEndRecord);
}

// Named sections in the order of the names' bytes, then kept sections by tag.
TEST(Sections, GoldenLayout)
{
    // The names are inserted out of order; the map sorts them, and "General" comes before
    // "Gradation" because e sorts before r. Kept sections come after all named ones, even though
    // their tags 1 and 2 are smaller.
    QMap<std::string, SectionHandler> writers;
    writers.insert(kSection_PlotOptions, writesShort(1));
    writers.insert(kSection_AutoGrade, [](QDataStream& s) { s << 2.0f; });
    // The empty payload still gets its header here, because sections with a payload come before
    // it.
    writers.insert(kSection_InsideNotch, [](QDataStream&) {});
    QMap<unsigned int, QByteArray> kept;
    kept.insert(0x00000002u, fromHexText("CC"));
    kept.insert(0x00000001u, fromHexText("AA BB"));
    const QByteArray bytes = recordBytes([&](QDataStream& s) { writeSections(s, writers, kept); });
    EXPECT_EQ(hexText(bytes),
              "D1 13 5B B1 00 00 00 02 00 00 00 0E 00 01 "       // General Plot Options
              "8E 02 9C 50 00 00 00 04 00 00 00 10 40 00 00 00 " // Gradation Automatique
              "5F 86 65 03 00 00 00 00 00 00 00 0C "             // User Notch Info
              "00 00 00 01 00 00 00 02 00 00 00 0E AA BB "
              "00 00 00 02 00 00 00 01 00 00 00 0D CC "
              "BC 20 9E 4C 00 00 00 00 00 00 00 0C");
}

// A reader takes a first empty payload for a record without sections and would read
// the sections after it as the record's next fields: empty sections follow the first
// one that has a payload, and are left out only when none has.
TEST(Sections, AnEmptyPayloadNeverOpensARun)
{
    using Kept = QMap<unsigned int, QByteArray>;
    QMap<std::string, SectionHandler> emptyNamed;
    emptyNamed.insert(kSection_InsideNotch, [](QDataStream&) {});
    // The named section is found again by the checksum of its name, as the file holds no name.
    const quint32 notch = Utility::crc32(kSection_InsideNotch);
    struct Case
    {
        char const* what;
        QMap<std::string, SectionHandler> writers;
        Kept kept;
        QByteArray bytes;
    } const cases[] = {
        {"an empty kept section first",
         {},
         Kept{{1u, QByteArray()}, {2u, "AB"}},
         section(2u, "AB") + section(1u, QByteArray()) + endRecord()},
        {"two empty ones first",
         {},
         Kept{{1u, QByteArray()}, {2u, QByteArray()}, {3u, "C"}},
         section(3u, "C") + section(1u, QByteArray()) + section(2u, QByteArray()) + endRecord()},
        {"a later empty one stays",
         {},
         Kept{{1u, "A"}, {2u, QByteArray()}},
         section(1u, "A") + section(2u, QByteArray()) + endRecord()},
        {"only empty ones", {}, Kept{{1u, QByteArray()}, {2u, QByteArray()}}, endRecord()},
        {"an empty named section first", emptyNamed, Kept{{5u, "x"}},
         section(5u, "x") + section(notch, QByteArray()) + endRecord()},
        {"an empty named section alone", emptyNamed, Kept(), endRecord()},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        // Without named writers the overload for kept sections alone is used, so both entry points
        // go through the same rule.
        const QByteArray bytes = c.writers.isEmpty()
            ? recordBytes([&](QDataStream& s) { writeSections(s, c.kept); })
            : recordBytes([&](QDataStream& s) { writeSections(s, c.writers, c.kept); });
        EXPECT_EQ(hexText(bytes), hexText(c.bytes));
        // Every section that has a payload, and every empty one written after it, reads back.
        Reading in(bytes);
        // No handlers are given, so each section read comes back in the result, the named one
        // included.
        const Kept back = readSections(in.stream, QMap<unsigned int, SectionHandler>());
        EXPECT_EQ(in.stream.status(), QDataStream::Ok);
        EXPECT_EQ(in.position(), bytes.size());
        Kept expected = c.kept;
        // More than 12 bytes means that something precedes the end record. The empty named section
        // was then written and returns under its tag, with an empty payload.
        if (!c.writers.isEmpty() && bytes.size() > 12)
            expected.insert(notch, QByteArray());
        // Only the end record was written, so the empty sections are gone and nothing can be read
        // back.
        if (bytes.size() == 12)
            expected.clear();
        EXPECT_EQ(back, expected);
    }
}

TEST(Sections, NamesAreOrderedByTheirBytes)
{
    QMap<std::string, SectionHandler> writers;
    // Upper case sorts before lower case, and the byte E9 comes last: bytes compare as unsigned,
    // so it is not taken for a negative value. No locale rule applies.
    for (char const* name : {"b", "\xE9t\xE9", "a", "B"})
        writers.insert(name, writesShort(0));
    const QByteArray bytes = recordBytes([&](QDataStream& s) { writeSections(s, writers, {}); });
    std::vector<quint32> tags;
    Reading in(bytes);
    for (int i = 0; i < 4; ++i) {
        quint32 tag = 0;
        qint32 payload = 0, length = 0;
        qint16 body = 0;
        // Reads the sections by hand, 12 header bytes and a two-byte body each, to see their order
        // in the file, which a map returned by readSections would hide.
        in.stream >> tag >> payload >> length >> body;
        tags.push_back(tag);
    }
    const std::vector<quint32> expected
        = {Utility::crc32("B"), Utility::crc32("a"), Utility::crc32("b"), Utility::crc32("\xE9t\xE9")};
    EXPECT_EQ(tags, expected);
}

// Written, read with a reader for one section, written back: the unknown sections
// come back byte for byte after the writer's own.
TEST(Sections, RoundTripCarriesUnknownSections)
{
    const QByteArray unknownA = section(0x00000010u, fromHexText("01 02 03"));
    const QByteArray unknownB = section(0xFFFFFFF0u, QByteArray(40, '\x5A'));
    const QByteArray mine = section(Utility::crc32(kSection_InsideNotch), fromHexText("00 07 00 08"));
    // The known section lies between two unknown ones, the higher tag first, so the handler has to
    // be found wherever its section stands.
    const QByteArray file = unknownB + mine + unknownA + endRecord() + fromHexText("CA FE");

    qint16 first = 0, second = 0;
    QMap<std::string, SectionHandler> readers;
    readers.insert(kSection_InsideNotch, [&](QDataStream& s) { s >> first >> second; });
    Reading in(file);
    const QMap<unsigned int, QByteArray> kept = readSections(in.stream, readers);
    EXPECT_EQ(first, 7);
    EXPECT_EQ(second, 8);
    ASSERT_EQ(kept.size(), 2);
    // A kept payload is stored without its header; the writer builds the header again from the tag
    // and the size.
    EXPECT_EQ(kept.value(0x00000010u), fromHexText("01 02 03"));
    EXPECT_EQ(kept.value(0xFFFFFFF0u), QByteArray(40, '\x5A'));
    EXPECT_EQ(readValue<quint16>(in.stream), 0xCAFE);
    EXPECT_EQ(in.stream.status(), QDataStream::Ok);

    QMap<std::string, SectionHandler> writers;
    writers.insert(kSection_InsideNotch, [&](QDataStream& s) { s << first << second; });
    const QByteArray written = recordBytes([&](QDataStream& s) { writeSections(s, writers, kept); });
    // The order changes on rewriting: the handler's own section comes first, then the kept ones by
    // rising tag, so 10 now precedes FFFFFFF0. The payloads themselves are unchanged.
    EXPECT_EQ(hexText(written), hexText(mine + unknownA + unknownB + endRecord()));

    Reading again(written);
    QMap<unsigned int, SectionHandler> byTag;
    // The overload keyed by tag behaves like the one keyed by name. This handler reads two of the
    // four bytes; the section still counts as handled and does not appear among the kept ones.
    byTag.insert(Utility::crc32(kSection_InsideNotch), [&](QDataStream& s) { s >> first; });
    EXPECT_EQ(readSections(again.stream, byTag), kept);
    EXPECT_EQ(recordBytes([&](QDataStream& s) { writeSections(s, writers, kept); }), written);
}

TEST(Sections, AReaderSeesItsPayloadOnly)
{
    const QByteArray file = section(0x1234u, fromHexText("3F 80 00 00 00 00 00 02")) + section(0x99u, "x") + endRecord()
        + fromHexText("CA FE");
    float value = 0;
    qint32 beyond = -1;
    QDataStream::Status innerStatus = QDataStream::Ok;
    QMap<unsigned int, SectionHandler> readers;
    // The handler gets a stream over its payload alone. After 4 bytes read and 4 skipped the
    // payload is used up, so the next read yields 0 and fails on the inner stream, while the outer
    // one stays Ok and goes on to the next section.
    readers.insert(0x1234u, [&](QDataStream& s) {
        s >> value; // part of the payload only: 4 of its 8 bytes
        // The inner stream needs the record version as well, since the layout of Qt values in a
        // payload depends on it.
        EXPECT_EQ(s.version(), 11);
        s.skipRawData(4);
        s >> beyond; // past the payload: the next section is not visible
        innerStatus = s.status();
    });
    Reading in(file);
    const QMap<unsigned int, QByteArray> kept = readSections(in.stream, readers);
    EXPECT_EQ(value, 1.0f);
    EXPECT_EQ(beyond, 0);
    EXPECT_EQ(innerStatus, QDataStream::ReadPastEnd);
    EXPECT_EQ(kept.value(0x99u), QByteArray("x"));
    EXPECT_EQ(readValue<quint16>(in.stream), 0xCAFE);
    EXPECT_EQ(in.stream.status(), QDataStream::Ok);

    // A reader that reads less leaves the outer stream after the whole payload too.
    Reading lazy(file);
    // Replaces the handler by one that reads nothing; how far the outer stream moves depends on
    // the header and not on the handler.
    readers[0x1234u] = [](QDataStream&) {};
    readSections(lazy.stream, readers);
    EXPECT_EQ(readValue<quint16>(lazy.stream), 0xCAFE);
}

TEST(Sections, BuffersFollowTheOuterByteOrder)
{
    QMap<std::string, SectionHandler> writers;
    writers.insert("n", writesShort(1));
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        // Payloads pass through a stream of their own, which has to take over this byte order;
        // otherwise header and payload would disagree.
        setupRecordStream(out, QDataStream::LittleEndian);
        writeSections(out, writers, {});
    }
    // The payload starts after the 12 header bytes; the short 1 has its low byte first.
    EXPECT_EQ(hexText(bytes.mid(12, 2)), "01 00");
    qint16 read = 0;
    QMap<std::string, SectionHandler> readers;
    readers.insert("n", [&read](QDataStream& s) { s >> read; });
    Reading in(bytes, QDataStream::LittleEndian);
    readSections(in.stream, readers);
    EXPECT_EQ(read, 1);
}

TEST(Sections, ALaterSectionReplacesAnEarlierOneOfTheSameTag)
{
    // Payloads are kept in a map by tag, so a repeated tag leaves one entry, the last one read,
    // and no error.
    Reading in(section(5u, "old") + section(5u, "new") + endRecord());
    const QMap<unsigned int, QByteArray> kept = readSections(in.stream, QMap<unsigned int, SectionHandler>());
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(kept.value(5u), QByteArray("new"));
}

// The first header decides whether the record holds sections at all; a "no" costs
// exactly its 12 bytes.
TEST(Sections, FirstHeaderOutsideItsBoundsMeansNoSections)
{
    struct Case
    {
        char const* name;
        QByteArray first;
    };
    // For the first header the payload must be from 1 to 999998 bytes; the next larger value is
    // refused here, while 999998 passes this check in the test of bad lengths below. A record
    // length of 3 would mean a payload of -9.
    const Case cases[] = {
        {"end record", endRecord()},
        {"payload 0", header(7u, 0, 12)},
        {"payload 999999", header(7u, 999999, 999999 + 12)},
        {"negative payload", header(7u, -5, 7)},
        {"record length below 12", header(7u, 3, 3)},
    };
    for (Case const& c : cases) {
        // A valid section follows each refused header, so a reader that went on searching would
        // return it and move past byte 12.
        Reading in(c.first + section(8u, "data") + endRecord());
        EXPECT_TRUE(readSections(in.stream, QMap<unsigned int, SectionHandler>()).isEmpty()) << c.name;
        EXPECT_EQ(in.position(), 12) << c.name;
        EXPECT_EQ(in.stream.status(), QDataStream::Ok) << c.name;
    }
}

// The record-length field decides; the payload-length field is not read.
TEST(Sections, PayloadLengthComesFromTheRecordLength)
{
    // The record length 15 less the 12 header bytes leaves 3 bytes of payload, whatever the 1000
    // in the other field says.
    Reading in(header(9u, 1000, 15) + fromHexText("01 02 03") + endRecord());
    const QMap<unsigned int, QByteArray> kept = readSections(in.stream, QMap<unsigned int, SectionHandler>());
    EXPECT_EQ(kept.value(9u), fromHexText("01 02 03"));
    EXPECT_TRUE(in.stream.atEnd());
}

// Lengths from a hostile file: the read stops cleanly, allocates nothing for the
// section and keeps nothing of it.
TEST(Sections, HostileLengthsFailCleanly)
{
    struct Case
    {
        char const* name;
        QByteArray data;
        int keptCount;
    };
    // The first length, 999998, lies within the bounds for a first header but has only 3 bytes
    // behind it. In the later headers 4 - 12 is negative, 112 - 12 asks for 100 bytes where 99
    // remain, and the most negative int32 less 12 no longer fits the type.
    const Case cases[] = {
        {"first payload past the end", header(7u, 999998, 999998 + 12) + fromHexText("00 11 22"), 0},
        {"later payload negative", section(1u, "ok") + header(2u, 0, 4) + QByteArray(64, 'x'), 1},
        {"later payload huge", section(1u, "ok") + header(2u, 0x7FFFFFF0, 0x7FFFFFFF) + QByteArray(64, 'x'), 1},
        {"later payload past the end", section(1u, "ok") + header(2u, 100, 112) + QByteArray(99, 'x'), 1},
        {"later record length most negative", section(1u, "ok") + header(2u, 0, qint32(0x80000000u)), 1},
    };
    for (Case const& c : cases) {
        Reading in(c.data);
        const QMap<unsigned int, QByteArray> kept = readSections(in.stream, QMap<unsigned int, SectionHandler>());
        // Unlike a first header out of bounds, which means that there are no sections, these
        // lengths are errors, and the status has to show it. Sections read before the bad one are
        // still returned.
        EXPECT_EQ(in.stream.status(), QDataStream::ReadCorruptData) << c.name;
        EXPECT_EQ(kept.size(), c.keptCount) << c.name;
        EXPECT_FALSE(kept.contains(2u)) << c.name;
    }
}

TEST(Sections, TruncatedStreamEndsWithReadPastEnd)
{
    const QByteArray full = section(1u, "ok") + section(2u, "more") + endRecord();
    // The sections take 14 and 16 bytes and the end record 12. Cuts at 17 and 20 fall in the
    // second header, 30 leaves out the whole end record, and the last one drops its final byte. A
    // missing end record is thus an error too, even when each section is complete.
    for (int cut : {17, 20, 30, int(full.size()) - 1}) {
        Reading in(full.left(cut));
        const QMap<unsigned int, QByteArray> kept = readSections(in.stream, QMap<unsigned int, SectionHandler>());
        EXPECT_NE(in.stream.status(), QDataStream::Ok) << cut;
        EXPECT_EQ(kept.value(1u), QByteArray("ok")) << cut;
    }
}

// Once refused as corrupt: the payload was judged by the bytes the device had
// buffered, which a sequential device keeps well below a section's length.
TEST(Sections, SequentialDeviceServesWholeSections)
{
    // 4000 bytes of payload, more than the device is meant to have ready at one time, so the
    // reader must keep asking until the section is full.
    const QByteArray big = fromHexText("01 02 03 04").repeated(1000);
    const QByteArray block = section(3u, big) + endRecord() + fromHexText("CA FE");

    TricklingDevice readDevice(block);
    QDataStream reading(&readDevice);
    setupRecordStream(reading);
    const QMap<unsigned int, QByteArray> kept = readSections(reading, QMap<unsigned int, SectionHandler>());
    EXPECT_EQ(reading.status(), QDataStream::Ok);
    EXPECT_EQ(kept.value(3u), big);
    EXPECT_EQ(readValue<quint16>(reading), 0xCAFE);

    // Skipping needs a device of its own, because the first is read through and a sequential
    // device cannot go back.
    TricklingDevice skipDevice(block);
    QDataStream skipping(&skipDevice);
    setupRecordStream(skipping);
    skipSections(skipping);
    EXPECT_EQ(skipping.status(), QDataStream::Ok);
    EXPECT_EQ(readValue<quint16>(skipping), 0xCAFE);

    // Ending inside the payload is still corrupt, and keeps nothing of the section.
    TricklingDevice shortDevice(section(3u, big).left(3000));
    QDataStream cut(&shortDevice);
    setupRecordStream(cut);
    EXPECT_TRUE(readSections(cut, QMap<unsigned int, SectionHandler>()).isEmpty());
    EXPECT_EQ(cut.status(), QDataStream::ReadCorruptData);

    // On a sequential device the remaining size is not known in advance, so a huge length can be
    // found out only while reading. The section before it must still be returned.
    TricklingDevice hugeDevice(section(1u, "ok") + header(2u, 0, 0x7FFFFFFF) + QByteArray(64, 'x'));
    QDataStream huge(&hugeDevice);
    setupRecordStream(huge);
    EXPECT_EQ(readSections(huge, QMap<unsigned int, SectionHandler>()).keys(), QList<unsigned int>{1u});
    EXPECT_EQ(huge.status(), QDataStream::ReadCorruptData);
}

TEST(Sections, SkipPassesTheWholeBlock)
{
    // The bound of 999998 holds for the first header only: a second section of 2000000 bytes is
    // passed over without error.
    const QByteArray block = section(1u, "ok") + section(2u, QByteArray(2000000, 'x')) + endRecord();
    Reading in(block + fromHexText("CA FE"));
    skipSections(in.stream);
    EXPECT_EQ(in.stream.status(), QDataStream::Ok);
    EXPECT_EQ(readValue<quint16>(in.stream), 0xCAFE);

    // A first header that announces no sections costs its 12 bytes here as well, so skipping and
    // reading leave the stream at the same place.
    Reading onlyEnd(endRecord() + fromHexText("CA FE"));
    skipSections(onlyEnd.stream);
    EXPECT_EQ(readValue<quint16>(onlyEnd.stream), 0xCAFE);

    // Skipping checks lengths as reading does, and the two bytes behind this header cannot fill
    // the announced payload.
    Reading hostile(section(1u, "ok") + header(2u, 0, 0x7FFFFFFF) + fromHexText("CA FE"));
    skipSections(hostile.stream);
    EXPECT_EQ(hostile.stream.status(), QDataStream::ReadCorruptData);

    // After a complete section another header is due, so the end of the data here is ReadPastEnd
    // and not corrupt data.
    Reading truncated(section(1u, "ok"));
    skipSections(truncated.stream);
    EXPECT_EQ(truncated.stream.status(), QDataStream::ReadPastEnd);
}

TEST(Sections, EmptyHandlersThrowTheFunctionLibraryError)
{
    QMap<std::string, SectionHandler> writers;
    // An empty boost::function throws when it is called. The error reaches the caller both ways,
    // so an entry without a function is not treated as an unknown section.
    writers.insert("empty", SectionHandler());
    EXPECT_THROW(recordBytes([&](QDataStream& s) { writeSections(s, writers, {}); }), boost::bad_function_call);
    // The payload must not be empty: a first section without payload would end the read before the
    // handler is called.
    Reading in(section(Utility::crc32("empty"), "x") + endRecord());
    EXPECT_THROW(readSections(in.stream, writers), boost::bad_function_call);
}
