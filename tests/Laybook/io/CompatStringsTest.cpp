// Strings of files before version 5000: counted byte strings in the compatibility
// codec chosen in the settings. Runs with the application object of the test main.
#include "Laybook/io/KivIO.h"

#include "KivCore/app/KivApplication.h"
#include "KivCore/core/Exceptions.h"
#include "tests/Laybook/LaybookTestSupport.h"

#include <QSettings>

#include <gtest/gtest.h>

using namespace KivSystem;
using LaybookTest::fromHexText;
using LaybookTest::hexText;
using LaybookTest::recordBytes;
using LaybookTest::thrownText;

namespace {

// Index stored under compat/locale. The codec test below fixes what it selects: under 1 the byte
// B3 reads as U+00B3, under 7 as U+0142.
constexpr int kEnglishIso88591 = 1;
constexpr int kPolishIso88592 = 7;

class CompatStrings : public ::testing::Test
{
protected:
    // QSettings outlives a single test, so the index is set again before each one; otherwise the
    // Polish choice could leak into the next test.
    void SetUp() override { useCompatLocale(kEnglishIso88591); }

    static void useCompatLocale(int index)
    {
        // The index is stored before the session begins, so that the session starts with the new
        // value already in place.
        QSettings().setValue(QStringLiteral("compat/locale"), index);
        KivApplication::instance()->beginCompatSession(); // released at once
    }

    // Checks the stream as well as the text: the read must end with status Ok and consume exactly
    // the bytes written.
    static QString readBack(QByteArray const& bytes, int version)
    {
        QDataStream in(bytes);
        setupRecordStream(in);
        const QString text = readString(in, version);
        EXPECT_EQ(in.status(), QDataStream::Ok);
        EXPECT_TRUE(in.atEnd());
        return text;
    }
};

} // namespace

TEST_F(CompatStrings, GoldenBytesBelowVersion5000)
{
    struct Case
    {
        int version;
        QString text;
        char const* bytes;
    };
    // Below 5000 the leading short counts the text plus its count byte: "abc" gives 3 + 1 = 4,
    // then 03. A null and an empty string give the same three bytes. At 5000 the layout is Qt's,
    // six bytes of UTF-16 for "abc".
    const Case cases[] = {
        {4999, QStringLiteral("abc"), "00 04 03 61 62 63"},
        {4800, QStringLiteral("\u00E9t\u00E9"), "00 04 03 E9 74 E9"},
        {100, QString(), "00 01 00"},
        {4590, QStringLiteral(""), "00 01 00"},
        {5000, QStringLiteral("abc"), "00 00 00 06 00 61 00 62 00 63"},
    };
    for (Case const& c : cases) {
        const QByteArray bytes = recordBytes([&c](QDataStream& s) { writeString(s, c.version, c.text); });
        EXPECT_EQ(hexText(bytes), c.bytes) << c.version;
        const QString back = readBack(bytes, c.version);
        // QString compares null and empty as equal, so the null case passes although its bytes
        // cannot tell the two apart.
        EXPECT_EQ(back, c.text) << c.version;
        EXPECT_EQ(recordBytes([&](QDataStream& s) { writeString(s, c.version, back); }), bytes) << c.version;
    }
}

TEST_F(CompatStrings, TheSettingChoosesTheCodec)
{
    const QString text = QStringLiteral("\u0142");
    useCompatLocale(kPolishIso88592);
    EXPECT_EQ(hexText(recordBytes([&text](QDataStream& s) { writeString(s, 4999, text); })), "00 02 01 B3");
    EXPECT_EQ(readBack(fromHexText("00 02 01 B3"), 4999), text);
    useCompatLocale(kEnglishIso88591);
    EXPECT_EQ(readBack(fromHexText("00 02 01 B3"), 4999), QStringLiteral("\u00B3"));
}

TEST_F(CompatStrings, TextTooLongForTheCountIsRefused)
{
    // 32766 characters plus the count byte make 32767, the largest int16; with the short in front
    // that is 32769 bytes.
    const QString longest(32766, QLatin1Char('a'));
    const QByteArray bytes = recordBytes([&longest](QDataStream& s) { writeString(s, 4999, longest); });
    EXPECT_EQ(bytes.size(), 32769);
    EXPECT_EQ(readBack(bytes, 4999), longest);

    QByteArray refused;
    QDataStream out(&refused, QIODevice::WriteOnly);
    setupRecordStream(out);
    EXPECT_EQ(thrownText<FatalError>([&out] { writeString(out, 4999, QString(32767, QLatin1Char('a'))); }),
              "Unexpected error.");
    EXPECT_TRUE(refused.isEmpty());
}
