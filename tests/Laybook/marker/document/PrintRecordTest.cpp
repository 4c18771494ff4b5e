// The print record: its three kinds, the bare block of old files, and what cut or
// hostile bytes do to the block and the stream.

#include "Laybook/base/LegacyExceptions.h"
#include "Laybook/marker/document/Impression.h"
#include "tests/Laybook/LaybookTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using LaybookTest::fromHexText;
using LaybookTest::hexText;
using LaybookTest::Reading;
using LaybookTest::recordBytes;

namespace {

// Builds runs of one byte, which serve both as block contents and as the expected fill of an
// unread block.
QByteArray repeated(char byte, int count)
{
    return QByteArray(count, byte);
}

bool blockHolds(t_Impression const& record, QByteArray const& expected)
{
    // The length is given explicitly because a block may contain zero bytes, which would otherwise
    // end the copy early.
    return QByteArray(record.Bloc, 120) == expected;
}

// These versions sit on both sides of a format change: up to 4500 a record has no leading kind,
// and from 4501 it starts with one of two bytes.
short const kOld = 4500;
short const kFirstWithKind = 4501;
short const kCurrent = 5000;

} // namespace

TEST(PrintRecord, WrittenForms)
{
    t_Impression record;
    // A fresh record written with write is just a two-byte kind, while Enregistrer puts out a
    // different kind and the whole 120-byte block, 122 bytes in all.
    EXPECT_EQ(hexText(recordBytes([&](QDataStream& s) { record.write(s); })), "40 00");
    EXPECT_EQ(recordBytes([&](QDataStream& s) { record.Enregistrer(s); }),
              fromHexText("8000") + repeated('\x3F', 120));
}

TEST(PrintRecord, LoadAndSkipConsumeTheSameBytes)
{
    QByteArray const custom = repeated('\x11', 120);
    struct Case
    {
        char const* what;
        int version;
        QByteArray bytes;
        qint64 consumed;
        QByteArray block;
    };
    // The old form takes exactly 120 bytes, so its first two belong to the block and the last two
    // stay unread; its contents are passed over and the record keeps its fill. Two blobs take 2
    // bytes of kind, then 2 + 2 and 2 + 1 for each count with its data, 9 together. Only the
    // settings block changes the record.
    Case const cases[] = {
        {"not set", kFirstWithKind, fromHexText("4000") + custom, 2, repeated('\x3F', 120)},
        {"old bare block, no kind", kOld, fromHexText("8000") + custom, 120, repeated('\x3F', 120)},
        {"settings block", kCurrent, fromHexText("8000") + custom, 122, custom},
        {"two empty blobs", kCurrent, fromHexText("0000 0000 0000"), 6, repeated('\x3F', 120)},
        {"two blobs", kCurrent, fromHexText("0000 0002 ABCD 0001 EF"), 9, repeated('\x3F', 120)},
    };
    for (Case const& c : cases) {
        t_Impression record;
        Reading loaded(c.bytes);
        record.Charger(loaded.stream, short(c.version));
        EXPECT_EQ(loaded.stream.status(), QDataStream::Ok) << c.what;
        EXPECT_EQ(loaded.position(), c.consumed) << c.what;
        EXPECT_TRUE(blockHolds(record, c.block)) << c.what;

        // Skipping gets its own stream over the same bytes, so the end positions of both ways of
        // reading can be compared.
        Reading skipped(c.bytes);
        t_Impression::skip(skipped.stream, c.version);
        EXPECT_EQ(skipped.stream.status(), QDataStream::Ok) << c.what;
        EXPECT_EQ(skipped.position(), c.consumed) << c.what;
    }
}

TEST(PrintRecord, SavedBlockComesBack)
{
    t_Impression saved;
    // Every position gets a different value, so a shifted or reordered block would show, which a
    // uniform fill would hide.
    for (int i = 0; i < 120; ++i)
        saved.Bloc[i] = char(i);
    t_Impression loaded;
    Reading in(recordBytes([&](QDataStream& s) { saved.Enregistrer(s); }));
    loaded.Charger(in.stream, kCurrent);
    EXPECT_TRUE(blockHolds(loaded, QByteArray(saved.Bloc, 120)));
}

// A cut record never half-overwrites the block and never passes for a whole one.
TEST(PrintRecord, EveryCutRecordLeavesTheBlockAndSaysSo)
{
    QByteArray const block = fromHexText("8000") + repeated('\x11', 120);
    QByteArray const blobs = fromHexText("0000 0002 ABCD 0001 EF");
    for (QByteArray const& whole : {block, blobs}) {
        // Runs from no bytes at all to one byte short, so cuts fall inside the kind, the counts
        // and the data. The complete record is left out because it reads without error.
        for (int length = 0; length < whole.size(); ++length) {
            t_Impression record;
            Reading loaded(whole.left(length));
            record.Charger(loaded.stream, kCurrent);
            EXPECT_NE(loaded.stream.status(), QDataStream::Ok) << length;
            EXPECT_TRUE(blockHolds(record, repeated('\x3F', 120))) << length;

            Reading skipped(whole.left(length));
            t_Impression::skip(skipped.stream, kCurrent);
            EXPECT_NE(skipped.stream.status(), QDataStream::Ok) << length;
        }
    }
    t_Impression record;
    // One byte less than the old form needs. Its contents are not kept, but their absence must
    // still show in the stream's status.
    Reading old(repeated('\x11', 119));
    record.Charger(old.stream, kOld);
    EXPECT_NE(old.stream.status(), QDataStream::Ok);
}

TEST(PrintRecord, HostileKindsAndCounts)
{
    struct Case
    {
        char const* bytes;
        // What skip makes of it: any kind passes, a negative count marks the data corrupt.
        QDataStream::Status skipStatus;
        qint64 skipConsumed;
    };
    // An unknown kind ends the skip after its 2 bytes. In the third case the count FFFF is -1 as a
    // signed 16-bit number, so reading stops at 2 + 2 = 4 bytes; in the last the first blob is
    // fine and the second count is negative, at 2 + 2 + 1 + 2 = 7.
    Case const cases[] = {
        {"0001 4142", QDataStream::Ok, 2},
        {"7FFF", QDataStream::Ok, 2},
        {"0000 FFFF 41", QDataStream::ReadCorruptData, 4},
        {"0000 0001 41 8000 41", QDataStream::ReadCorruptData, 7},
    };
    for (Case const& c : cases) {
        t_Impression record;
        Reading loaded(fromHexText(c.bytes));
        // The exception's own code is 0, so -1 is what remains if nothing is thrown. Loading is
        // stricter than skipping: it raises for the unknown kinds too, and leaves the block
        // untouched.
        short code = -1;
        try {
            record.Charger(loaded.stream, kCurrent);
        } catch (t_Exception_IO const& e) {
            code = e.Code;
        }
        EXPECT_EQ(code, 0) << c.bytes;
        EXPECT_TRUE(blockHolds(record, repeated('\x3F', 120))) << c.bytes;

        Reading skipped(fromHexText(c.bytes));
        t_Impression::skip(skipped.stream, kCurrent);
        EXPECT_EQ(skipped.stream.status(), c.skipStatus) << c.bytes;
        EXPECT_EQ(skipped.position(), c.skipConsumed) << c.bytes;
    }
}
