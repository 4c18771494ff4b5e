// The index table at the end of a marker body: its record, reading it back from any
// position of the body, older formats, and bodies whose table cannot be trusted.

#include "Laybook/io/Table_Index.h"
#include "tests/Laybook/LaybookTestSupport.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <functional>

using KivTest::expectThrow;
using LaybookTest::fromHexText;
using LaybookTest::hexText;
using LaybookTest::Reading;
using LaybookTest::recordBytes;

namespace {

// One position per kind, equal to the kind.
void fillOnePerKind(t_Table_Index& table)
{
    // With each position equal to its kind, a value read back into the wrong list gives itself
    // away.
    for (short kind = 1; kind <= 30; ++kind)
        table.index(kind, kind);
}

// Big-endian layout: a 16-bit format, three 32-bit positions, five groups that each start with a
// 16-bit count, and last the 32-bit offset of the table itself. The groups do not follow the
// numbering: they hold kinds 4 to 5, 6 to 11, 12 to 15, 18 to 23, and then 16, 17 and 24 to 30. A
// new kind must go into the right row, not simply at the end.
char const* const kOnePerKind = "0003 00000001 00000002 00000003"
                                "0001 00000004 00000005"
                                "0001 00000006 00000007 00000008 00000009 0000000A 0000000B"
                                "0001 0000000C 0000000D 0000000E 0000000F"
                                "0001 00000012 00000013 00000014 00000015 00000016 00000017"
                                "0001 00000010 00000011 00000018 00000019 0000001A 0000001B 0000001C 0000001D 0000001E"
                                "00000000";

QString invalidOperation()
{
    return KivSystem::invalidOperationText();
}

// The table of a body, read from a device left at some position; checks that the
// device is back there, whatever happened.
void readAt(t_Table_Index& table, QByteArray const& body, qint64 start)
{
    Reading in(body);
    in.stream.device()->seek(start);
    // The check sits in a destructor so that it also runs while an exception from read() unwinds;
    // a plain check after the call would be passed over in the refusal tests.
    struct Check
    {
        Reading& in;
        qint64 start;
        ~Check() { EXPECT_EQ(in.position(), start); }
    } check{in, start};
    table.read(in.stream);
}

QList<long> one(long value)
{
    return QList<long>{value};
}

} // namespace

TEST(IndexTable, RecordWithoutEntriesAtItsOffset)
{
    t_Table_Index table;
    table.index(1, 56);
    table.index(2, 52);
    table.index(3, 22);
    // The filler puts the table at offset 125, so its last field must be 0000007D. Without entries
    // the record is 2 + 12 bytes, five empty counts of 2 and the offset of 4, which makes 28.
    QByteArray const body = recordBytes([&](QDataStream& s) {
        s.writeRawData(QByteArray(125, '\x55').constData(), 125);
        table.write(s);
    });
    ASSERT_EQ(body.size(), 125 + 28);
    EXPECT_EQ(hexText(body.mid(125)),
              hexText(fromHexText("0003 00000038 00000034 00000016 0000 0000 0000 0000 0000 0000007D")));

    // From the start, from the table itself and from the end.
    for (qint64 start : {qint64(0), qint64(125), qint64(body.size())}) {
        t_Table_Index back;
        // An entry left from before: reading a group whose count is 0 must empty its lists, not
        // add to them.
        back.index(5, 99);
        readAt(back, body, start);
        EXPECT_EQ(back.Position_Date, 56);
        EXPECT_EQ(back.Position_Mots_Cles, 52);
        EXPECT_EQ(back.Position_Nombre_Layers, 22);
        EXPECT_TRUE(back.liste(5).isEmpty());
    }
}

TEST(IndexTable, OneEntryPerGroupRoundTrip)
{
    t_Table_Index table;
    fillOnePerKind(table);
    QByteArray const body = recordBytes([&](QDataStream& s) { table.write(s); });
    ASSERT_EQ(body.size(), 136);
    EXPECT_EQ(hexText(body), hexText(fromHexText(kOnePerKind)));

    t_Table_Index back;
    // Position 17 lies in the middle of the record; the reader must find the table through the
    // last four bytes and not from where the device stands.
    readAt(back, body, 17);
    EXPECT_EQ(back.Format, 3);
    EXPECT_EQ(back.Position_Date, 1);
    EXPECT_EQ(back.Position_Mots_Cles, 2);
    EXPECT_EQ(back.Position_Nombre_Layers, 3);
    // Kinds from 4 on are lists, one value for each row of their group, while kinds 1 to 3 are
    // single positions with fields of their own.
    for (short kind = 4; kind <= 30; ++kind)
        EXPECT_EQ(back.liste(kind), one(kind)) << kind;
}

TEST(IndexTable, IndexIgnoresUnknownKinds)
{
    t_Table_Index table;
    // These lie just outside 1 to 30, plus a negative one. Comparing with the record of a fresh
    // table shows that nothing was stored under another kind either.
    for (short kind : {short(0), short(31), short(-1)})
        table.index(kind, 7);
    EXPECT_EQ(recordBytes([&](QDataStream& s) { table.write(s); }),
              recordBytes([](QDataStream& s) { t_Table_Index().write(s); }));
}

TEST(IndexTable, OlderFormats)
{
    // Format 2: layer entries without kind 13.
    QByteArray const format2 = fromHexText("0002 00000001 00000002 00000003"
                                           "0001 00000004 00000005"
                                           "0001 00000006 00000007 00000008 00000009 0000000A 0000000B"
                                           "0001 0000000C 0000000E 0000000F"
                                           "0001 00000012 00000013 00000014 00000015 00000016 00000017"
                                           "0001 00000010 00000011 00000018 00000019 0000001A 0000001B 0000001C "
                                           "0000001D 0000001E"
                                           "00000000");
    t_Table_Index table;
    // Format 2 has the layer group but no kind 13 in it. The group is read, so the old 77 must go
    // although the record offers nothing in its place.
    table.index(13, 77);
    readAt(table, format2, 0);
    EXPECT_EQ(table.Format, 2);
    EXPECT_EQ(table.Position_Nombre_Layers, 3);
    EXPECT_TRUE(table.liste(13).isEmpty());
    for (short kind : {12, 14, 15, 6, 11, 16, 30})
        EXPECT_EQ(table.liste(kind), one(kind)) << kind;

    // Format 1: no layer-count position, style entries of kind 5 only, no fabric,
    // layer or piece group; what it does not hold stays as it was.
    QByteArray const format1 = fromHexText("0001 00000001 00000002 0001 00000005"
                                           "0001 00000012 00000013 00000014 00000015 00000016 00000017"
                                           "00000000");
    ASSERT_EQ(format1.size(), 46);
    // Filled beforehand to tell two cases apart: kind 4 belongs to the style group, which format 1
    // does hold, so it is emptied, while kinds 3, 6, 12 and 16 belong to parts the record lacks
    // and keep their values.
    t_Table_Index old;
    old.index(3, 40);
    old.index(4, 41);
    old.index(6, 42);
    old.index(12, 43);
    old.index(16, 44);
    // Starts at the very end of the 46 bytes: 2 + 8 for format and positions, 6 for the style
    // group, 26 for kinds 18 to 23 and 4 for the offset.
    readAt(old, format1, 46);
    EXPECT_EQ(old.Format, 1);
    EXPECT_EQ(old.Position_Date, 1);
    EXPECT_EQ(old.Position_Mots_Cles, 2);
    EXPECT_EQ(old.Position_Nombre_Layers, 40);
    EXPECT_TRUE(old.liste(4).isEmpty());
    EXPECT_EQ(old.liste(5), one(5));
    EXPECT_EQ(old.liste(18), one(18));
    EXPECT_EQ(old.liste(23), one(23));
    EXPECT_EQ(old.liste(6), one(42));
    EXPECT_EQ(old.liste(12), one(43));
    EXPECT_EQ(old.liste(16), one(44));
}

TEST(IndexTable, HostileBodies)
{
    QByteArray const golden = fromHexText(kOnePerKind);
    // Appends the table's offset as the last four bytes, in the big-endian order that QDataStream
    // uses by default.
    auto withPosition = [](QByteArray body, qint32 position) {
        QByteArray trailer;
        QDataStream out(&trailer, QIODevice::WriteOnly);
        out << position;
        return body + trailer;
    };
    // The first 14 bytes are the format and the three positions. A count of 2 for a group of two
    // kinds calls for four positions, and only three are given.
    QByteArray inconsistent = golden.left(14) + fromHexText("0002 00000004 00000005 00000004");
    struct IOCase
    {
        char const* what;
        QByteArray body;
    };
    // An offset that does not lead into the body is an IOError. Cutting golden to 132 bytes and
    // adding an offset gives 136 again, so 132 is where the last four bytes start and 133 is the
    // first position beyond.
    IOCase const beyond[] = {
        {"no room for a position", fromHexText("000000")},
        {"position past the last four bytes", withPosition(golden.left(132), 133)},
        {"position far beyond the data", withPosition(golden.left(132), 0x7FFFFFF0)},
        {"negative position", withPosition(golden.left(132), -1)},
    };
    for (IOCase const& c : beyond) {
        SCOPED_TRACE(c.what);
        t_Table_Index table;
        // Only IOError is caught: a read that succeeds is reported by hand, and another kind of
        // exception leaves the test body and fails it.
        try {
            readAt(table, c.body, 0);
            ADD_FAILURE() << "read";
        } catch (KivSystem::IOError const&) {
        }
    }

    struct Case
    {
        char const* what;
        QByteArray body;
    };
    // Here the table is found but its content is refused, which is an AssertionError instead. In
    // the two format rows the third position doubles as the offset. 7FFF is 32767 rows with four
    // bytes behind it, and FFFF is -1.
    Case const refused[] = {
        // The last four bytes 0: the table is read from the start of the body.
        {"format 0", fromHexText("0000 00000001 00000002 00000000")},
        {"format 4", fromHexText("0004 00000001 00000002 00000000")},
        {"a group one entry short", withPosition(inconsistent, 0)},
        {"a count beyond the data", withPosition(golden.left(14) + fromHexText("7FFF 00000004"), 0)},
        {"a negative count", withPosition(golden.left(14) + fromHexText("FFFF"), 0)},
    };
    for (Case const& c : refused) {
        SCOPED_TRACE(c.what);
        t_Table_Index table;
        expectThrow<KivSystem::AssertionError>([&] { readAt(table, c.body, 3); }, invalidOperation().toStdString());
    }
}

// Whatever a cut body makes the reader find, it refuses with one of its own errors or
// reads a table, and the device always comes back.
TEST(IndexTable, EveryCutBodyIsSurvived)
{
    QByteArray const golden = fromHexText(kOnePerKind);
    // Each cut turns other bytes into the offset. At length 14, for instance, the last four bytes
    // are 00000003, so the reader is sent to position 3, in the middle of the header. No outcome
    // is demanded, because a cut may happen to give a readable table.
    for (int length = 0; length < golden.size(); ++length) {
        t_Table_Index table;
        try {
            readAt(table, golden.left(length), length / 2);
        } catch (KivSystem::IOError const&) {
        } catch (KivSystem::AssertionError const&) {
        }
    }
}

TEST(IndexTable, UnseekableDeviceIsAnIOError)
{
    // QIODevice refuses to seek on a device that calls itself sequential. The data is complete, so
    // the error can come only from the failed seek.
    struct Sequential : QBuffer
    {
        bool isSequential() const override { return true; }
    } device;
    QByteArray data = fromHexText(kOnePerKind);
    device.setBuffer(&data);
    device.open(QIODevice::ReadOnly);
    QDataStream stream(&device);
    KivSystem::setupRecordStream(stream);
    t_Table_Index table;
    EXPECT_THROW(table.read(stream), KivSystem::IOError);
}

TEST(IndexTable, WriteRefusesBeforeAnyByte)
{
    QString const unexpected = QCoreApplication::translate("QCoreApplication", "Unexpected error.");
    t_Table_Index shortRow;
    fillOnePerKind(shortRow);
    shortRow.index(17, 50); // two pieces, one of everything else in the row
    t_Table_Index tooMany;
    // The loop runs to 32767 inclusive and so adds 32768 entries, one more than a signed 16-bit
    // count can hold. The other kinds of that group stay empty, yet the fatal error is expected
    // and not the one for a short row.
    for (int i = 0; i <= 32767; ++i)
        tooMany.index(18, i);
    struct Case
    {
        char const* what;
        t_Table_Index const* table;
        bool fatal;
    };
    Case const cases[] = {{"row shorter than its count", &shortRow, false}, {"count beyond 16 bits", &tooMany, true}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        if (c.fatal)
            expectThrow<KivSystem::FatalError>([&] { c.table->write(out); }, unexpected.toStdString());
        else
            expectThrow<KivSystem::AssertionError>([&] { c.table->write(out); }, invalidOperation().toStdString());
        // Both refusals come before the first write, so the caller's stream is not left with half
        // a record.
        EXPECT_TRUE(bytes.isEmpty());
    }
}

TEST(IndexTable, Accessors)
{
    t_Table_Index* table = new t_Table_Index;
    fillOnePerKind(*table);
    EXPECT_EQ(LIB_Get_Date_Stamp_Table_Index(table), 1);
    EXPECT_EQ(LIB_Get_Keywords_Table_Index(&table), 2);
    EXPECT_EQ(LIB_Get_Index_Nombre_De_Layers_Table_Index(&table), 3);
    // Takes the address of the pointer so that it can set it to null. The second call below
    // therefore finds a null table, which is accepted, while a null address is refused at the end
    // of the test.
    LIB_Detruire_Table_Index(&table);
    EXPECT_EQ(table, nullptr);
    LIB_Detruire_Table_Index(&table);

    std::string const message = invalidOperation().toStdString();
    expectThrow<KivSystem::AssertionError>([] { LIB_Get_Date_Stamp_Table_Index(nullptr); }, message);
    // The table is null since it was destroyed, so these calls pass a valid address of a null
    // pointer; the ones with nullptr pass no address at all. Both are refused with the same
    // message.
    expectThrow<KivSystem::AssertionError>([&] { LIB_Get_Keywords_Table_Index(&table); }, message);
    expectThrow<KivSystem::AssertionError>([&] { LIB_Get_Index_Nombre_De_Layers_Table_Index(&table); }, message);
    expectThrow<KivSystem::AssertionError>([] { LIB_Get_Keywords_Table_Index(nullptr); }, message);
    expectThrow<KivSystem::AssertionError>([] { LIB_Detruire_Table_Index(nullptr); }, message);
}

TEST(SearchLookupTable, AnswersByItem)
{
    Reading in(fromHexText(kOnePerKind));
    KivSystem::SearchLookupTable lookup;
    lookup.read(in.stream);
    EXPECT_EQ(lookup.pieceCount(), 1);
    EXPECT_EQ(lookup.getKeywordsIndex(), 2);
    using Item = KivSystem::SearchLookupTable::Item;
    // Items have a numbering of their own: 0 and 1 are the single positions of kinds 1 and 2,
    // returned as lists of one.
    EXPECT_EQ(lookup.getPosition(Item(0)), one(1));
    EXPECT_EQ(lookup.getPosition(Item(1)), one(2));
    // Items 2 to 7 map to kinds 18 to 23, so item 2 gives 18. Item 8 breaks the row and gives kind
    // 5, and numbers outside 0 to 8 give an empty list.
    for (int item = 2; item <= 7; ++item)
        EXPECT_EQ(lookup.getPosition(Item(item)), one(16 + item)) << item;
    EXPECT_EQ(lookup.getPosition(Item(8)), one(5));
    EXPECT_TRUE(lookup.getPosition(Item(9)).isEmpty());
    EXPECT_TRUE(lookup.getPosition(Item(-1)).isEmpty());
}
