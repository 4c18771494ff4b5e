// The summary record in both of its layouts, the save-a-copy note, and what cut or
// hostile bytes leave of a summary. Local time is UTC in this test area.

#include "KivCore/app/KivApplication.h"
#include "Laybook/io/Table_Index.h"
#include "Laybook/marker/document/DbDocument.h"
#include "tests/Laybook/LaybookTestSupport.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <gtest/gtest.h>

using namespace KivSystem;
using KivTest::expectThrow;
using LaybookTest::fromHexText;
using LaybookTest::hexText;
using LaybookTest::Reading;
using LaybookTest::recordBytes;

namespace {

// Two neighbouring versions, one on each side of the change of layout, so a switch placed one
// version too early or too late fails the tests.
int const kSummaryCurrent = 5000;
int const kSummaryOld = 4999;

class SummaryRecord : public ::testing::Test
{
protected:
    // The codec is set for each test and dropped after it, so the setting does not leak into other
    // tests.
    void SetUp() override { LaybookTest::useLatin1CompatCodec(); }
    void TearDown() override { LaybookTest::forgetCompatCodec(); }

    // Leaves the further texts at their defaults, because the old layout could not carry them.
    static SummaryInfo filled()
    {
        SummaryInfo summary;
        summary.Mots_Cles = QStringLiteral("K");
        summary.Date = QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6));
        summary.Commentaires = QStringLiteral("C");
        return summary;
    }

    // What a reader started from before reading: none of it may survive a whole record.
    static SummaryInfo stale()
    {
        SummaryInfo summary;
        summary.Mots_Cles = QStringLiteral("old words");
        summary.Date = QDateTime(QDate(1999, 12, 31), QTime(23, 59));
        summary.Commentaires = QStringLiteral("old comments");
        summary.Texte_3 = QStringLiteral("3");
        summary.Texte_4 = QStringLiteral("4");
        summary.Texte_5 = QStringLiteral("5");
        return summary;
    }

    // Writes without an index table; the tests that check noted positions call write themselves.
    static QByteArray written(SummaryInfo const& summary, int version, bool saveCopy = false)
    {
        return recordBytes([&](QDataStream& s) { summary.write(s, version, nullptr, saveCopy); });
    }
};

struct Golden
{
    char const* what;
    int version;
    // Chooses the summary to write: filled() when true, a default one when false.
    bool filled;
    // Hex text, with spaces only to group the digits.
    char const* bytes;
};

Golden const kGoldens[] = {
    {"default, Qt layout", kSummaryCurrent, false, "FFFFFFFF 00240786 00000000 FF FFFFFFFF FFFFFFFF FFFFFFFF FFFFFFFF"},
    {"filled, Qt layout", kSummaryCurrent, true,
     "00000002 004B 002569E8 00E06550 FF 00000002 0043 FFFFFFFF FFFFFFFF FFFFFFFF"},
    {"default, old layout", kSummaryOld, false, "0001 00 00000000 0000"},
    {"filled, old layout", kSummaryOld, true, "0002 01 4B B6A133F2 0001 43"},
};

} // namespace

TEST_F(SummaryRecord, GoldenBytesReadAndSkipBack)
{
    for (Golden const& g : kGoldens) {
        SCOPED_TRACE(g.what);
        SummaryInfo const summary = g.filled ? filled() : SummaryInfo();
        QByteArray const bytes = written(summary, g.version);
        // The expected text goes through bytes and back to hex, so its spacing does not matter and
        // a failure prints both sides in the same form.
        EXPECT_EQ(hexText(bytes), hexText(fromHexText(g.bytes)));

        SummaryInfo back = stale();
        Reading in(bytes);
        back.read(in.stream, g.version);
        EXPECT_EQ(in.stream.status(), QDataStream::Ok);
        // The reader must stop exactly at the end of the record, since whatever follows in a
        // stream is read from there.
        EXPECT_EQ(in.position(), bytes.size());
        EXPECT_EQ(back.Mots_Cles, summary.Mots_Cles);
        EXPECT_EQ(back.Date, summary.Date);
        EXPECT_EQ(back.Commentaires, summary.Commentaires);
        // The old layout has no further texts: they keep what they held.
        SummaryInfo const& texts = g.version >= kSummaryCurrent ? summary : stale();
        // For the old layout these are the stale values "3" and "5", so a reader that cleared them
        // would fail here.
        EXPECT_EQ(back.Texte_3, texts.Texte_3);
        EXPECT_EQ(back.Texte_5, texts.Texte_5);
        EXPECT_EQ(back.Version, summary.Version);

        // skip must move as far as read does, in both layouts, without building a summary.
        Reading skipped(bytes);
        SummaryInfo::skip(skipped.stream, g.version);
        EXPECT_EQ(skipped.stream.status(), QDataStream::Ok);
        EXPECT_EQ(skipped.position(), bytes.size());
    }
}

TEST_F(SummaryRecord, PositionsNotedInTheIndexTable)
{
    for (int version : {kSummaryCurrent, kSummaryOld}) {
        t_Table_Index index;
        QByteArray const bytes = recordBytes([&](QDataStream& s) {
            // Three bytes ahead of the record show that the noted positions count from the start
            // of the stream, not of the record.
            s.writeRawData("abc", 3);
            filled().write(s, version, &index, false);
        });
        EXPECT_EQ(index.Position_Mots_Cles, 3) << version;
        // The keyword "K" takes 6 bytes in the Qt layout, a 4-byte length and one 16-bit
        // character, so the date starts at 9. In the old layout it takes 4 bytes and the date
        // starts at 7.
        EXPECT_EQ(index.Position_Date, version >= kSummaryCurrent ? 3 + 6 : 3 + 4) << version;
    }
}

TEST_F(SummaryRecord, EveryCutRecordKeepsTheSummary)
{
    for (Golden const& g : kGoldens) {
        QByteArray const whole = fromHexText(g.bytes);
        // Runs from no bytes at all to one byte short; the whole length is left out because it
        // must succeed.
        for (int length = 0; length < whole.size(); ++length) {
            SCOPED_TRACE(std::string(g.what) + " cut at " + std::to_string(length));
            SummaryInfo back = stale();
            Reading in(whole.left(length));
            back.read(in.stream, g.version);
            EXPECT_NE(in.stream.status(), QDataStream::Ok);
            // Reading is all or nothing: fields that were complete before the cut must not reach
            // the summary either.
            EXPECT_TRUE(back == stale());

            Reading skipped(whole.left(length));
            SummaryInfo::skip(skipped.stream, g.version);
            EXPECT_NE(skipped.stream.status(), QDataStream::Ok);
        }
    }
}

TEST_F(SummaryRecord, HostileBytesKeepTheSummary)
{
    struct Case
    {
        char const* what;
        int version;
        char const* bytes;
    };
    // The length 7FFFFFFE is even, so it cannot be refused as an odd count and has to fail for
    // want of data. In the third case the keywords and date are readable before the comments fail,
    // and they too must be dropped.
    Case const cases[] = {
        {"odd byte count of a Qt string", kSummaryCurrent, "00000003 004B00 002569E8 00E06550 FF"},
        {"Qt string longer than the data", kSummaryCurrent, "7FFFFFFE 004B"},
        {"old comments longer than the data", kSummaryOld, "0001 00 00000000 FFFF 4343"},
        {"old keywords longer than the data", kSummaryOld, "7FFF 01 4B"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        SummaryInfo back = stale();
        Reading in(fromHexText(c.bytes));
        back.read(in.stream, c.version);
        EXPECT_NE(in.stream.status(), QDataStream::Ok);
        EXPECT_TRUE(back == stale());
    }
}

TEST_F(SummaryRecord, OldCommentCountUsesAllSixteenBits)
{
    SummaryInfo summary = filled();
    // 65535 is the largest count that 16 bits hold, and each x takes one byte in the old layout. A
    // count read as a signed number would come out as -1.
    summary.Commentaires = QString(65535, QLatin1Char('x'));
    QByteArray const bytes = written(summary, kSummaryOld);
    SummaryInfo back;
    Reading in(bytes);
    back.read(in.stream, kSummaryOld);
    EXPECT_EQ(back.Commentaires, summary.Commentaires);

    Reading skipped(bytes);
    SummaryInfo::skip(skipped.stream, kSummaryOld);
    EXPECT_EQ(skipped.position(), bytes.size());

    // One more character makes 65536, which would wrap to 0 in a 16-bit count, so write must
    // refuse it.
    summary.Commentaires += QLatin1Char('x');
    t_Table_Index index;
    // Gives the keyword position a known value, so that the check after the throw can tell whether
    // the failed write touched it.
    index.index(2, 77);
    QByteArray out;
    QDataStream stream(&out, QIODevice::WriteOnly);
    // The length has to be checked before anything is written or noted: after the throw the output
    // is still empty and the index still holds 77.
    expectThrow<FatalError>([&] { summary.write(stream, kSummaryOld, &index, false); },
                            "Unexpected error:can not write this file! The summary's comments take 65536 bytes, "
                            "more than the 65535 a file of version 4.9 can hold.");
    EXPECT_TRUE(out.isEmpty());
    EXPECT_EQ(index.Position_Mots_Cles, 77);
}

TEST_F(SummaryRecord, SaveACopyNote)
{
    for (int version : {kSummaryCurrent, kSummaryOld}) {
        // Both numbers are filled in by one arg call. The second is the version being written, 5.0
        // or 4.9 here, and the date follows the closing dash.
        QString const note = QStringLiteral("Save a copy : %1 -> %2 - ")
                                 .arg(formatVersion(KivApplication::instance()->version()), formatVersion(version));
        struct Case
        {
            QString comments;
            QString prefix;
        };
        // With no comments the note stands alone, without a leading line break; otherwise it goes
        // on a new line after them.
        Case const cases[] = {{QString(), note}, {QStringLiteral("C"), QStringLiteral("C\n") + note}};
        for (Case const& c : cases) {
            SCOPED_TRACE(c.prefix.toStdString());
            SummaryInfo summary = filled();
            summary.Commentaires = c.comments;
            SummaryInfo const before = summary;
            QByteArray const bytes = written(summary, version, true);
            // The note belongs to the written bytes only. If write added it to the summary itself,
            // each further copy would pile up another note.
            EXPECT_TRUE(summary == before);
            SummaryInfo back;
            Reading in(bytes);
            back.read(in.stream, version);
            EXPECT_TRUE(back.Commentaires.startsWith(c.prefix)) << back.Commentaires.toStdString();
            // Then the date of the copy.
            EXPECT_GT(back.Commentaires.size(), c.prefix.size());
        }
    }
}

// Midnight of 14 September 1752 serves as the mark for no date. A default summary carries it, and
// a stamp one second later already counts as valid, so the test is for that exact value and not
// for the day.
TEST(SummaryStamp, InvalidStampIsOneValue)
{
    EXPECT_EQ(SummaryInfo::invalidStamp(), fromCarbonTimeSpec(0));
    EXPECT_EQ(SummaryInfo::invalidStamp(), QDateTime(QDate(1752, 9, 14), QTime(0, 0)));
    EXPECT_FALSE(SummaryInfo::isValidStamped(SummaryInfo().Date));
    EXPECT_FALSE(SummaryInfo::isValidStamped(fromCarbonTimeSpec(0)));
    EXPECT_TRUE(SummaryInfo::isValidStamped(QDateTime(QDate(1752, 9, 14), QTime(0, 0, 1))));
}

// Versions come in two scales. With four digits the thousands and hundreds count, so 4590 gives
// 4.5, cut and not rounded; with three digits the hundreds and tens count, so 450 gives 4.5 too.
// 999 is the top of the smaller scale and gives 9.9, not 0.9.
TEST(SummaryStamp, FormatVersion)
{
    struct Case
    {
        int version;
        char const* text;
    };
    Case const cases[] = {{5000, "5.0"}, {4590, "4.5"}, {450, "4.5"}, {310, "3.1"}, {0, "0.0"}, {999, "9.9"}};
    for (Case const& c : cases)
        EXPECT_EQ(formatVersion(c.version), QString::fromLatin1(c.text)) << c.version;
}
