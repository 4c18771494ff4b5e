// The forms around a marker body: the password line and its check token, the
// whole-file prefix and its configured key, the plain body, and which files are read
// at all.

#include "Laybook/marker/file/MarkerFileWrapper.h"
#include "KivCore/core/BlowFish.h"
#include "Laybook/marker/document/Document.h"
#include "tests/Laybook/marker/file/MarkerFileFixtures.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace KivSystem;
using Detail::UnwrapFailure;
using LaybookTest::fromHexText;
using LaybookTest::hexText;

namespace {

QByteArray const kSecret = "secret";

// The marker body shared by these tests, 153 bytes long: the wrapped form below measures 199
// bytes, of which the password line takes 46, and the CTR cipher keeps the length.
QByteArray body()
{
    return fromHexText(MarkerFileTest::kFileA);
}

// The password line as a writer makes it, with some free text.
QByteArray passwordLine(QByteArray const& password, QByteArray const& freeText = QByteArray())
{
    return "1 " + BlowFish::encryptCTR(QByteArray(kPasswordCheckText), password).toHex().toUpper() + ' ' + freeText
        + '\n';
}

// Gathers the return value and both out-parameters of one unwrapMarkerBytes call, so a test can
// check them together.
struct Unwrapped
{
    bool ok;
    UnwrapFailure failure;
    QByteArray body;
};

Unwrapped unwrap(QByteArray const& raw, QString const& password, QByteArray const& key = QByteArray())
{
    // The body starts with a marker text, so a refused call can be shown to leave the caller's
    // buffer as it was, and a successful one to replace it even with nothing.
    Unwrapped result{false, UnwrapFailure::None, QByteArray("untouched")};
    result.ok = Detail::unwrapMarkerBytes(raw, password, key, &result.body, &result.failure);
    return result;
}

} // namespace

// Digits are taken two at a time, in either case. A last digit without a partner counts as a low
// half, so "abC" gives AB 0C. One character that is no hex digit zeroes its whole pair: "1g" gives
// 00, not 01, and "0x1F" gives 00 1F because "0x" is read as a pair.
TEST(MarkerFileWrapper, HexPairs)
{
    struct Case
    {
        char const* text;
        char const* bytes;
    } const cases[] = {
        {"", ""},    {"2DD0", "2D D0"}, {"2dd0", "2D D0"}, {"abC", "AB 0C"}, {"zz12", "00 12"}, {"1g", "00"},
        {"G", "00"}, {"F", "0F"},       {"0x1F", "00 1F"}, {" 1", "00"},     {"7", "07"},
    };
    for (Case const& c : cases)
        EXPECT_EQ(hexText(bytesFromHexPairs(QByteArray(c.text))), hexText(fromHexText(c.bytes))) << c.text;
}

// These texts are part of the file format. Changing the check text changes the token that a
// password makes, and changing the prefix leaves existing whole-file markers unrecognised.
TEST(MarkerFileWrapper, CheckTextAndPrefix)
{
    EXPECT_EQ(QByteArray(kPasswordCheckText), QByteArray("KivSystem check text."));
    EXPECT_EQ(QByteArray(kPasswordCheckText).size(), 21);
    EXPECT_EQ(QByteArray(kWholeFilePrefix), QByteArray("kivsystem_file_header"));
}

TEST(MarkerFileWrapper, PasswordFormGoldenAndItsPassword)
{
    QByteArray const wrapped = wrapWithPassword(body(), QString::fromLatin1(kSecret));
    EXPECT_EQ(wrapped.size(), 199);
    // The 46 bytes are the mark and a space (2), 21 token bytes as 42 hex digits, then a space and
    // the line feed. The enciphered body starts right behind them as raw bytes, not hex.
    EXPECT_EQ(wrapped.left(46), QByteArray("1 2DD035007D07FC891B37C74CBA94CF3DF85C0F032E \n"));
    EXPECT_EQ(hexText(wrapped.mid(46, 16)), hexText(fromHexText("75 31 50 DB 04 74 88 EC 76 17 A4 6D DF F7 A4 1D")));
    // Token and body are enciphered by separate calls, so the body's key stream starts from its
    // beginning and does not carry on from the token.
    EXPECT_EQ(wrapped, passwordLine(kSecret) + BlowFish::encryptCTR(body(), kSecret));

    Unwrapped const right = unwrap(wrapped, QString::fromLatin1(kSecret));
    EXPECT_TRUE(right.ok);
    EXPECT_EQ(right.body, body());
    // Wrong in turn by being empty, by case, by one character too many and by one too few. The
    // token decides, so the body is never handed out under these.
    for (char const* wrong : {"", "Secret", "secret2", "secre"}) {
        Unwrapped const refused = unwrap(wrapped, QString::fromLatin1(wrong));
        EXPECT_FALSE(refused.ok) << wrong;
        EXPECT_EQ(refused.failure, UnwrapFailure::WrongPassword) << wrong;
        EXPECT_EQ(refused.body, QByteArray("untouched")) << wrong;
    }
    // An empty password writes the plain body.
    EXPECT_EQ(wrapWithPassword(body(), QString()), body());
}

TEST(MarkerFileWrapper, PasswordsAreKeyedAsLatin1)
{
    // The expected key is the three bytes E9 74 E9. UTF-8 would give five, and files written under
    // Latin-1 keys would no longer open.
    EXPECT_EQ(passwordKey(QString::fromUtf8("\u00E9t\u00E9")), QByteArray("\xE9t\xE9"));
    EXPECT_EQ(passwordKey(QString::fromUtf8("\u20AC1")), QByteArray("?1"));
    // So a password beyond Latin-1 opens what its '?' form wrote.
    QByteArray const wrapped = wrapWithPassword(body(), QString::fromUtf8("a\u20AC"));
    EXPECT_TRUE(unwrap(wrapped, QStringLiteral("a?")).ok);
}

// A first byte other than '1' leaves the data a plain body, returned whole. Once the mark is
// there, a line that cannot be split into mark and token, or has no line feed within the limit, is
// BadPasswordLine. A line that splits but holds an empty or damaged token is WrongPassword. In the
// NUL case the literal is split so that "\0" and "1" are not read as one octal escape, and the
// length 3 is given because the text would otherwise end at the NUL.
TEST(MarkerFileWrapper, FirstLines)
{
    // Its first four bytes are 75 31 50 DB, as the golden test shows. None is a line feed, so the
    // "no line feed" case can append them and still lack one.
    QByteArray const enciphered = BlowFish::encryptCTR(body(), kSecret);
    QByteArray const token = BlowFish::encryptCTR(QByteArray(kPasswordCheckText), kSecret).toHex();
    struct Case
    {
        char const* what;
        QByteArray raw;
        bool ok;
        UnwrapFailure failure;
        // Compared on success alone; refused cases leave it empty and are checked against
        // "untouched" instead.
        QByteArray body;
    } const cases[] = {
        {"a plain body", body(), true, UnwrapFailure::None, body()},
        {"no data", QByteArray(), true, UnwrapFailure::None, QByteArray()},
        {"a first line of another digit", "2 " + token + " \n" + enciphered, true, UnwrapFailure::None,
         "2 " + token + " \n" + enciphered},
        {"a NUL first",
         QByteArray("\0"
                    "1 ",
                    3)
             + token + " \n",
         true, UnwrapFailure::None,
         QByteArray("\0"
                    "1 ",
                    3)
             + token + " \n"},
        {"free text is ignored", passwordLine(kSecret, "made on the cutting table") + enciphered, true,
         UnwrapFailure::None, body()},
        {"lower-case token, no third part", "1 " + token + "\n" + enciphered, true, UnwrapFailure::None, body()},
        {"no body after the line", passwordLine(kSecret), true, UnwrapFailure::None, QByteArray()},
        {"the mark alone", "1", false, UnwrapFailure::BadPasswordLine, QByteArray()},
        {"the mark alone on its line", "1\n" + enciphered, false, UnwrapFailure::BadPasswordLine, QByteArray()},
        {"no line feed", "1 " + token + " " + enciphered.left(4), false, UnwrapFailure::BadPasswordLine, QByteArray()},
        {"a line feed past the line limit", "1 " + token + " " + QByteArray(1100, 'x') + "\n" + enciphered, false,
         UnwrapFailure::BadPasswordLine, QByteArray()},
        {"an empty token", "1  \n" + enciphered, false, UnwrapFailure::WrongPassword, QByteArray()},
        {"a token cut by a NUL", "1 " + token.left(10) + QByteArray("\0", 1) + token.mid(10) + " \n" + enciphered,
         false, UnwrapFailure::WrongPassword, QByteArray()},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        Unwrapped const result = unwrap(c.raw, QString::fromLatin1(kSecret));
        EXPECT_EQ(result.ok, c.ok);
        EXPECT_EQ(result.failure, c.failure);
        EXPECT_EQ(result.body, c.ok ? c.body : QByteArray("untouched"));
    }
}

TEST(MarkerFileWrapper, WholeFileForm)
{
    QByteArray const key(MarkerFileTest::kTestKey);
    QByteArray const raw = QByteArray(kWholeFilePrefix) + BlowFish::encryptCTR(body(), key);
    // The prefix is 21 bytes long with no separator after it, so the enciphered body starts at
    // offset 21.
    EXPECT_EQ(hexText(raw.mid(21, 16)), hexText(fromHexText("BE 7E 6A E5 EB B0 28 41 12 6F 97 FB C8 85 08 61")));

    Unwrapped const opened = unwrap(raw, QString(), key);
    EXPECT_TRUE(opened.ok);
    EXPECT_EQ(opened.body, body());
    // The password plays no part; only the 56 first key bytes do.
    EXPECT_EQ(unwrap(raw, QStringLiteral("secret"), key.left(56) + "other").body, body());

    // A missing key is a failure of its own; the prefixed bytes are not passed on as a plain body.
    Unwrapped const noKey = unwrap(raw, QString());
    EXPECT_FALSE(noKey.ok);
    EXPECT_EQ(noKey.failure, UnwrapFailure::NoWholeFileKey);
    EXPECT_EQ(noKey.body, QByteArray("untouched"));

    // Another key is not detected here: the body is simply other bytes.
    Unwrapped const otherKey = unwrap(raw, QString(), "another key");
    // This form carries no check token, so success means that a key was there, not that it was the
    // right one. A caller has to find out from the body itself.
    EXPECT_TRUE(otherKey.ok);
    EXPECT_NE(otherKey.body, body());

    Unwrapped const prefixAlone = unwrap(QByteArray(kWholeFilePrefix), QString(), key);
    EXPECT_TRUE(prefixAlone.ok);
    EXPECT_TRUE(prefixAlone.body.isEmpty());
}

namespace {

// Gives each test its own temporary folder, removed with the fixture, and clears the whole-file
// key afterwards.
class DecryptedFileData : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }
    // QSettings outlives the test, so a key left behind would make a later test that expects no
    // key open the file. TearDown runs even when an ASSERT has ended the test body early.
    void TearDown() override { QSettings().remove(QLatin1String(kWholeFileKeySetting)); }

    QString file(char const* name, QByteArray const& bytes)
    {
        QString const path = folder.filePath(QString::fromLatin1(name));
        QFile out(path);
        // EXPECT rather than ASSERT, since ASSERT returns without a value and cannot be used in a
        // function that returns one.
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        // The local QFile is closed and flushed as the function returns, so the caller can read
        // the file at once.
        return path;
    }

    QTemporaryDir folder;
};

} // namespace

TEST_F(DecryptedFileData, EachFormFromAFile)
{
    QByteArray const key(MarkerFileTest::kTestKey);
    QString const plain = file("plain.mkr", body());
    QString const protectedFile = file("protected.mkr", wrapWithPassword(body(), QStringLiteral("secret")));
    QString const whole = file("whole.mkr", QByteArray(kWholeFilePrefix) + BlowFish::encryptCTR(body(), key));

    QByteArray data = "untouched";
    EXPECT_TRUE(Document::getDecryptedFileData(data, plain, QStringLiteral("ignored")));
    EXPECT_EQ(data, body());
    data = "untouched";
    EXPECT_TRUE(Document::getDecryptedFileData(data, protectedFile, QStringLiteral("secret")));
    EXPECT_EQ(data, body());
    data = "untouched";
    EXPECT_FALSE(Document::getDecryptedFileData(data, protectedFile, QStringLiteral("Secret")));
    // Has to come before the key is set below: here the refusal rests on the setting being absent.
    EXPECT_FALSE(Document::getDecryptedFileData(data, whole, QString()));
    EXPECT_EQ(data, QByteArray("untouched"));

    // The key is stored as text and read back as Latin-1, and the next call picks it up without
    // anything being reloaded.
    QSettings().setValue(QLatin1String(kWholeFileKeySetting), QString::fromLatin1(key));
    EXPECT_EQ(wholeFileKey(), key);
    EXPECT_TRUE(Document::getDecryptedFileData(data, whole, QString()));
    EXPECT_EQ(data, body());
}

TEST_F(DecryptedFileData, RegularFilesOnly)
{
    // Nobody writes to this FIFO, so a plain blocking open for reading would hang the test instead
    // of failing it.
    QString const fifo = folder.filePath(QStringLiteral("fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QString const empty = file("empty.mkr", QByteArray());
    struct Case
    {
        QString path;
        bool ok;
    } const cases[] = {
        {fifo, false},
        {folder.path(), false},
        {QStringLiteral("/dev/zero"), false},
        {QStringLiteral("/dev/null"), false},
        {folder.filePath(QStringLiteral("missing")), false},
        {QString(), false},
        {empty, true},
    };
    for (Case const& c : cases) {
        QByteArray data = "untouched";
        EXPECT_EQ(Detail::decryptedFileData(&data, c.path, QString(), kPatternFileByteLimit) == UnwrapFailure::None,
                  c.ok)
            << c.path.toStdString();
        // An empty regular file is a success and must clear the buffer, which sets it apart from a
        // refusal that also yields no bytes.
        EXPECT_EQ(data, c.ok ? QByteArray() : QByteArray("untouched")) << c.path.toStdString();
    }
}

TEST(MarkerFileWrapper, PasswordOpensOnlyItsOwnToken)
{
    // The same token as in the golden password line, here as its 21 raw bytes, since
    // passwordOpensToken takes it already decoded from hex.
    QByteArray const token = bytesFromHexPairs("2DD035007D07FC891B37C74CBA94CF3DF85C0F032E");
    EXPECT_TRUE(passwordOpensToken(token, QStringLiteral("secret")));
    for (char const* wrong : {"", "Secret", "secret ", "secre"})
        EXPECT_FALSE(passwordOpensToken(token, QString::fromLatin1(wrong))) << wrong;
    // An empty password keys the cipher like any other.
    QByteArray const emptyKeyed = BlowFish::encryptCTR(QByteArray(kPasswordCheckText), QByteArray());
    EXPECT_TRUE(passwordOpensToken(emptyKeyed, QString()));
    // An empty token must not pass as a match of nothing with nothing.
    EXPECT_FALSE(passwordOpensToken(QByteArray(), QStringLiteral("secret")));
}

// Pattern files go through the one entry with a size limit; FIFOs are refused at once.
TEST(MarkerFileWrapper, PatternFilesAreRegularAndBounded)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QString const fifo = folder.filePath(QStringLiteral("pipe"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QString const large = folder.filePath(QStringLiteral("large.kiv"));
    QString const limit = folder.filePath(QStringLiteral("limit.kiv"));
    // One byte over the limit and exactly at it, to pin the limit as inclusive.
    for (auto const& [path, size] : {std::pair<QString, qint64>(large, kPatternFileByteLimit + 1),
                                     std::pair<QString, qint64>(limit, kPatternFileByteLimit)}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Resizing sets the length without building a buffer of that size. The new bytes are
        // zeros, so the file starts with neither the mark nor the prefix and reads as a plain
        // body.
        ASSERT_TRUE(f.resize(size));
    }
    QByteArray data = "untouched";
    EXPECT_FALSE(Document::getDecryptedFileData(data, fifo, QString()));
    EXPECT_FALSE(Document::getDecryptedFileData(data, large, QString()));
    EXPECT_EQ(data, QByteArray("untouched"));
    // The bool form above hides the reason; this call shows that the size was the cause.
    EXPECT_EQ(Detail::decryptedFileData(&data, large, QString(), kPatternFileByteLimit), UnwrapFailure::TooLarge);
    ASSERT_TRUE(Document::getDecryptedFileData(data, limit, QString()));
    // The full length comes back, so a file at the limit is neither cut short nor stripped of a
    // first line.
    EXPECT_EQ(data.size(), kPatternFileByteLimit);
}
