/*
 * Turns the raw bytes of a file into its plain body, and a plain body into the bytes to store.
 * Reading goes from the disk through decryptedFileData to unwrapMarkerBytes, which tells the form
 * from the leading bytes alone and deciphers when needed. Writing goes through passwordForm, whose
 * line carries the token that passwordOpensToken later tests. Both directions derive the key with
 * passwordKey, so a change there would shut out files already protected. No state is kept between
 * calls.
 */
#include "Laybook/marker/file/MarkerFileWrapper.h"

#include "KivCore/core/BlowFish.h"
#include "KivCore/core/Logger.h"
#include "KivCore/core/RegularFile.h"
#include "KivCore/core/SaveFile.h"
#include "Laybook/marker/document/Document.h"

#include <QFileInfo>
#include <QList>
#include <QSettings>

namespace KivSystem {

namespace {

// sizeof counts the closing zero of the literal, 22 bytes here, and the file holds only the 21
// characters.
constexpr int kPrefixSize = int(sizeof(kWholeFilePrefix)) - 1;
// The password line is looked for in this many leading bytes, line feed included.
constexpr int kLineLimit = 1024;

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

QByteArray upToFirstNul(QByteArray const& bytes)
{
    const qsizetype end = bytes.indexOf('\0');
    return end < 0 ? bytes : bytes.left(end);
}

// The bytes from an offset on, without copying them: the cipher reads them once.
QByteArray tail(QByteArray const& bytes, qsizetype from)
{
    // The result borrows the memory of the given array, which must outlive it. The offset may
    // equal the size, which gives an empty tail.
    return QByteArray::fromRawData(bytes.constData() + from, bytes.size() - from);
}

void setFailure(Detail::UnwrapFailure* out, Detail::UnwrapFailure failure)
{
    if (out != nullptr)
        *out = failure;
}

} // namespace

QByteArray wholeFileKey()
{
    // An absent setting turns into an empty string here, which unwrapMarkerBytes reports as
    // NoWholeFileKey.
    return QSettings().value(QLatin1String(kWholeFileKeySetting)).toString().toLatin1();
}

QByteArray bytesFromHexPairs(QByteArray const& text)
{
    QByteArray bytes;
    bytes.reserve((text.size() + 1) / 2);
    for (qsizetype i = 0; i < text.size(); i += 2) {
        const int high = hexDigit(text.at(i));
        // "4G7" gives two bytes: 0 for the pair "4G", since G is no digit, then 7 for the lone
        // last character.
        if (i + 1 == text.size()) {
            bytes.append(char(high < 0 ? 0 : high));
            break;
        }
        const int low = hexDigit(text.at(i + 1));
        bytes.append(char(high < 0 || low < 0 ? 0 : high * 16 + low));
    }
    return bytes;
}

QByteArray passwordKey(QString const& password)
{
    return password.toLatin1();
}

bool passwordOpensToken(QByteArray const& token, QString const& password)
{
    return upToFirstNul(BlowFish::decryptCTR(token, passwordKey(password))) == QByteArray(kPasswordCheckText);
}

PasswordForm passwordForm(QByteArray const& body, QString const& password)
{
    if (password.isEmpty())
        return {QByteArray(), body};
    const QByteArray key = passwordKey(password);
    // The 21 bytes of the check text become 42 digits, so the line takes 46 bytes with "1 " before
    // and a space and line feed after. That last space keeps the token a field of its own when the
    // reader splits the line.
    const QByteArray token = BlowFish::encryptCTR(QByteArray(kPasswordCheckText), key).toHex().toUpper();
    return {"1 " + token + " \n", BlowFish::encryptCTR(body, key)};
}

QByteArray wrapWithPassword(QByteArray const& body, QString const& password)
{
    const PasswordForm form = passwordForm(body, password);
    return form.line + form.body;
}

namespace Detail {

char const* describeFailure(UnwrapFailure failure)
{
    switch (failure) {
    case UnwrapFailure::None:
        return "no failure";
    case UnwrapFailure::CannotOpen:
        return "cannot open it as a regular file";
    case UnwrapFailure::NoWholeFileKey:
        return "it is enciphered for the whole file and no key is configured";
    case UnwrapFailure::BadPasswordLine:
        return "its password line is damaged";
    case UnwrapFailure::WrongPassword:
        return "the password does not open it";
    case UnwrapFailure::TooLarge:
        return "it is larger than a pattern file may be";
    }
    return "unknown failure";
}

bool unwrapMarkerBytes(QByteArray const& raw, QString const& password, QByteArray const& key, QByteArray* body,
                       UnwrapFailure* failure)
{
    setFailure(failure, UnwrapFailure::None);
    // This form is settled first and ignores the password; its prefix starts with a letter, so it
    // cannot be mistaken for a password line.
    if (raw.startsWith(kWholeFilePrefix)) {
        if (key.isEmpty()) {
            setFailure(failure, UnwrapFailure::NoWholeFileKey);
            return false;
        }
        *body = BlowFish::decryptCTR(tail(raw, kPrefixSize), key);
        return true;
    }

    // A plain body starts with its big-endian version, 1 to 5000: never the digit 1.
    const QByteArray head = raw.left(kLineLimit);
    const qsizetype lineFeed = head.indexOf('\n');
    // Version 5000 is stored as 0x13 0x88, and the digit 1 is 0x31. A version below 256 starts
    // with a zero byte, which leaves the line empty, as an empty file does; both count as plain.
    const QByteArray line = upToFirstNul(lineFeed < 0 ? head : head.left(lineFeed));
    if (line.isEmpty() || line.at(0) != '1') {
        *body = raw;
        return true;
    }
    // Without its line feed, or without a check token, the line cannot be what a writer
    // made, and nothing says where the enciphered body would begin.
    const QList<QByteArray> parts = line.split(' ');
    // A line feed beyond the first 1024 bytes counts as missing.
    if (lineFeed < 0 || parts.size() < 2) {
        setFailure(failure, UnwrapFailure::BadPasswordLine);
        return false;
    }
    // The token is tested before the body is deciphered, because a wrong key would yield noise
    // without any error.
    if (!passwordOpensToken(bytesFromHexPairs(parts.at(1)), password)) {
        setFailure(failure, UnwrapFailure::WrongPassword);
        return false;
    }
    *body = BlowFish::decryptCTR(tail(raw, lineFeed + 1), passwordKey(password));
    return true;
}

UnwrapFailure decryptedFileData(QByteArray* data, QString const& path, QString const& password, qint64 byteLimit,
                                ContentStamp* read)
{
    QByteArray raw;
    switch (readRegularFile(path, byteLimit, &raw)) {
    case RegularFileRead::Read:
        break;
    case RegularFileRead::TooLarge:
        return UnwrapFailure::TooLarge;
    default:
        return UnwrapFailure::CannotOpen;
    }
    UnwrapFailure failure = UnwrapFailure::None;
    QByteArray body;
    // Deciphering into a local array keeps the caller's data unchanged on failure.
    if (!unwrapMarkerBytes(raw, password, wholeFileKey(), &body, &failure))
        return failure;
    *data = body;
    // The stamp covers the bytes as stored, not the deciphered body, since a later save compares
    // it with the file itself.
    if (read != nullptr)
        *read = ContentStamp::of({raw});
    return UnwrapFailure::None;
}

} // namespace Detail

bool Document::getDecryptedFileData(QByteArray& data, QString const& path, QString const& password)
{
    // The entry of every pattern-file reader: its false stays silent for the user, and
    // one log line (the file's name and the reason, never the password) says why.
    const Detail::UnwrapFailure failure = Detail::decryptedFileData(&data, path, password, kPatternFileByteLimit);
    if (failure == Detail::UnwrapFailure::None)
        return true;
    DefaultLogger(2) << "Cannot read the pattern file" << QFileInfo(path).fileName() << ":"
                     << Detail::describeFailure(failure);
    return false;
}

} // namespace KivSystem
