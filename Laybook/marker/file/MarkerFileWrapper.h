#pragma once

// The forms a marker file takes around its body: plain, whole-file enciphered (a fixed
// prefix, then the body under the key the installation configures) and password
// protected (a first text line whose check token lets a reader test the password, then
// the body under the password). Both enciphered forms use the counter-mode cipher and
// are kept byte for byte because peers exchange such files. They are obfuscation, not
// protection: one keystream per key, and nothing checks integrity.
//
// Passwords and keys never reach a log, an exception text or a message.

#include <QByteArray>
#include <QString>

namespace KivSystem {

class ContentStamp;

// The leading bytes of the whole-file form.
inline constexpr char kWholeFilePrefix[] = "kivsystem_file_header";
// The setting that holds the whole-file key. The code has no default: an installation
// that exchanges such files installs it (system-wide settings serve every user).
inline constexpr char kWholeFileKeySetting[] = "marker/whole_file_key";
// The text a right password reproduces from the check token of a protected file
// (21 ASCII bytes). The protected-file dialog tests passwords against it too.
inline constexpr char kPasswordCheckText[] = "KivSystem check text.";

// The configured whole-file key; empty when none is configured.
QByteArray wholeFileKey();

// Pairs of hexadecimal digits read left to right, one byte each: a pair that is not
// hexadecimal gives the byte 0, and an odd last character is read alone.
QByteArray bytesFromHexPairs(QByteArray const& text);

// The password's bytes as the stored format keys the cipher with them: Latin-1, a
// character beyond U+00FF becoming '?'.
QByteArray passwordKey(QString const& password);

// Whether the password opens a protected file whose check token (its hexadecimal
// form already turned into bytes) is given: the token, deciphered with the password's
// key and taken up to its first zero byte, reads the check text exactly. The file
// wrapper and the password dialog both ask this.
bool passwordOpensToken(QByteArray const& token, QString const& password);

// The most a pattern file may hold: its whole content is read into memory, and a
// stored link may name any file.
inline constexpr qint64 kPatternFileByteLimit = qint64(64) * 1024 * 1024;

// The most a marker file may hold; it too is read whole, and a larger file is refused
// before a byte of it is read. The writer's counts do not bound a file usefully: 32,767
// styles, fabrics, layers, pieces of a fabric and points of a contour, each a 16-bit
// field, multiply to terabytes, while the index table that ends every body stores its
// positions in 32 bits, so no body beyond 2 GiB reads back at all. What bounds a marker
// is what it holds. At a generous 40 bytes a point of a contour (its two doubles, type
// and flags, and on a notch its direction), a size's outline of 400 points takes 16 KB;
// a placed piece's record some 200 bytes. A large marker of five styles of 60 pieces in 25
// sizes, every size with an outline of its own, and 5,000 placed pieces is some
// 120 MB; the writer's own benchmark content is 32 MB. 512 MiB lies four times above
// the one and sixteen times above the other, and still reads within seconds.
inline constexpr qint64 kMarkerFileByteLimit = qint64(512) * 1024 * 1024;

// The most outline points that the placed pieces of one marker may hold once read.
// The byte bound does not bound them: a placed piece's record is some 130 bytes, but
// unless it stores lists of its own the reader gives it a copy of its piece size's
// outline and internal points, so a file of a few megabytes (1,000 placements of a
// piece of 32,000 points: 5.6 MB) would make 32 million points and take gigabytes.
// A point read so costs some 110 bytes of memory in all (the point itself, its
// share of the lists and levels the placed piece keeps): a real marker of 300
// placements of 3,000 points holds 0.9 million and its reading takes some 100 MB.
// The large marker the byte bound is reasoned from holds 5,000 placed pieces of 400
// points: 2 million. 4 million lies twice above the one and more than four times
// above the other, and holds a reading short of it to some 450 MB and a few seconds
// (bench/markerfile, KivPlacedPointsBench). Every reading weighs each placement's
// points before making them (CDbPolygone::read) and refuses the marker as soon as
// they would pass this.
inline constexpr qint64 kMarkerPlacedPointLimit = qint64(4) * 1000 * 1000;

// The file bytes of a body in their two parts, the password line then the body: for
// an empty password no line and the body itself, otherwise the line and the body
// enciphered with the password. A writer writes them one after the other.
struct PasswordForm
{
    QByteArray line;
    QByteArray body;
};
PasswordForm passwordForm(QByteArray const& body, QString const& password);
// Both parts in one.
QByteArray wrapWithPassword(QByteArray const& body, QString const& password);

namespace Detail {

// Why a file gave no body.
enum class UnwrapFailure { None, CannotOpen, NoWholeFileKey, BadPasswordLine, WrongPassword, TooLarge };

// A short English reason for the logs; it names no password and no key.
char const* describeFailure(UnwrapFailure failure);

// The plain body of a file's bytes, whatever their form. On failure the body is left
// alone and the reason given.
bool unwrapMarkerBytes(QByteArray const& raw, QString const& password, QByteArray const& wholeFileKey, QByteArray* body,
                       UnwrapFailure* failure = nullptr);

// The plain body of a file, with the reason of a failure. Only a regular file of at
// most byteLimit bytes is read (KivCore/core/RegularFile.h). `read`, when given, gets
// what the file held, for a later save over it (SaveFile.h).
UnwrapFailure decryptedFileData(QByteArray* data, QString const& path, QString const& password, qint64 byteLimit,
                                ContentStamp* read = nullptr);

} // namespace Detail

} // namespace KivSystem
