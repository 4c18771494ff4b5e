/*
 * Reads and writes the basic values of binary records: strings, flags, colours, rectangles and
 * time stamps. Each reader must take fields in the order and width its writer used, since the
 * stream carries no type marks. Strings switch form at version 5000, so the caller must know the
 * file version before touching one. Failures split in two: broken preconditions raise errors,
 * while a short read shows in the stream's status.
 */
#include "Laybook/io/KivIO.h"

#include "KivCore/app/CompatCodec.h"
#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/base/MarkerNumeric.h"
#include "Laybook/geo/KivCoreGeometry.h"
#include "Laybook/geo/Rect_Reel.h"

#include <QColor>
#include <QCoreApplication>
#include <QDateTime>
#include <QTextCodec>

#include <cstdint>

namespace KivSystem {

namespace {

// The count of a counted byte string is an int16 holding length + 1.
constexpr int kPascalStringLimit = 32767;

// Seconds from 1904-01-01 00:00 to 1970-01-01 00:00, both local time.
qint64 carbonEpochShift()
{
    // Worked out once, at the first call, with the time zone then in force. It is 24107 days, or
    // 2082844800 seconds, when both midnights have the same offset from UTC.
    static const qint64 shift = QDateTime(QDate(1904, 1, 1), QTime(0, 0), Qt::LocalTime)
                                    .secsTo(QDateTime(QDate(1970, 1, 1), QTime(0, 0), Qt::LocalTime));
    return shift;
}

// Truncates: 1.0 gives 255 and 0.5 gives 127. Nothing limits the result to 8 bits.
std::uint32_t channelFromFloat(float value)
{
    return std::uint32_t(Tronquer_Int32_Sature(double(value * 255.0f)));
}

} // namespace

QTextCodec* oldFileCodec()
{
    QTextCodec* codec = codecForCompat();
    KIV_ASSERT(codec);
    return codec;
}

void setupRecordStream(QDataStream& stream, QDataStream::ByteOrder order)
{
    stream.setByteOrder(order);
    stream.setVersion(QDataStream::Qt_4_5);
}

QString readString(QDataStream& stream, int version)
{
    if (version >= 5000) {
        QString text;
        stream >> text;
        return text;
    }
    return readString(stream, oldFileCodec());
}

QString readString(QDataStream& stream, QTextCodec const* codec)
{
    KIV_ASSERT(codec);
    return codec->toUnicode(Detail::readPascalString(stream));
}

void writeString(QDataStream& stream, int version, QString const& text)
{
    // The same boundary as in readString: 4999 takes the counted form, 5000 the Qt form. Change
    // both together.
    if (version > 4999)
        stream << text;
    else
        Detail::writePascalString(stream, oldFileCodec()->fromUnicode(text));
}

namespace Detail {

// Three bytes "abc" are stored as n = 4, count byte 3, then the text: six bytes in all. An empty
// text still takes three.
void writePascalString(QDataStream& stream, QByteArray const& bytes)
{
    // The longest text allowed has 32766 bytes, whose n of 32767 is the largest int16. Checked
    // first so that no partial record is left behind.
    if (bytes.size() >= kPascalStringLimit)
        KIV_FAIL("Unexpected error.");
    const int length = int(bytes.size());
    stream << qint16(length + 1);
    // Holds only the low bits: 300 bytes give 44 here, which is why readers rely on n.
    stream << qint8(std::uint8_t(length & 0xFF));
    stream.writeRawData(bytes.constData(), length);
}

QByteArray readPascalString(QDataStream& stream)
{
    qint16 n = 0;
    stream >> n;
    if (n <= 0 || stream.status() != QDataStream::Ok)
        return QByteArray();
    stream.skipRawData(1);
    QByteArray bytes(n - 1, Qt::Uninitialized);
    // A text cut short is dropped whole rather than returned in part.
    if (stream.readRawData(bytes.data(), n - 1) != n - 1)
        return QByteArray();
    return bytes;
}

} // namespace Detail

bool ValueReader<bool>::read(QDataStream& stream)
{
    qint16 value = 0;
    stream >> value;
    return value != 0;
}

void ValueWriter<bool>::write(QDataStream& stream, bool const& value)
{
    stream << qint16(value ? 1 : 0);
}

RGBColor ValueReader<RGBColor>::read(QDataStream& stream)
{
    qint32 red = 0;
    qint32 green = 0;
    qint32 blue = 0;
    stream >> red >> green >> blue;
    RGBColor colour;
    colour.red = std::uint16_t(std::uint32_t(red) & 0xFFFF);
    colour.green = std::uint16_t(std::uint32_t(green) & 0xFFFF);
    colour.blue = std::uint16_t(std::uint32_t(blue) & 0xFFFF);
    return colour;
}

void ValueWriter<RGBColor>::write(QDataStream& stream, RGBColor const& colour)
{
    stream << qint32(colour.red) << qint32(colour.green) << qint32(colour.blue);
}

void skipBytes(QDataStream& stream, int n)
{
    if (n <= 0)
        return;
    // Status set by hand as well: a short skip must never pass for a complete one.
    if (stream.skipRawData(n) != n)
        stream.setStatus(QDataStream::ReadPastEnd);
}

template <>
void skipValue<QByteArray>(QDataStream& stream)
{
    qint16 n = 0;
    stream >> n;
    skipBytes(stream, n);
}

template <>
RGBColor classicConvert<RGBColor, QColor>(QColor const& colour)
{
    RGBColor converted;
    // 255 becomes 65280, and the division by 256 in the reverse conversion brings back 255, so
    // 8-bit channels survive the round trip.
    converted.red = std::uint16_t(colour.red() << 8);
    converted.green = std::uint16_t(colour.green() << 8);
    converted.blue = std::uint16_t(colour.blue() << 8);
    return converted;
}

template <>
QColor classicConvert<QColor, RGBColor>(RGBColor const& colour)
{
    return QColor(colour.red / 256, colour.green / 256, colour.blue / 256, 255);
}

template <>
Rect_Reel classicConvert<Rect_Reel, QRectF>(QRectF const& rect)
{
    return Vers_Rect_Reel(rect);
}

// Narrows each bound to float. Vide is not stored; readRectCM works it out again from the bounds.
void writeRectCM(QDataStream& stream, Rect_Reel const& rect)
{
    stream << float(rect.Bas) << float(rect.Gauche) << float(rect.Haut) << float(rect.Droite);
}

void readRectCM(QDataStream& stream, Rect_Reel* rect)
{
    KIV_ASSERT(rect);
    float bottom = 0.0f;
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    stream >> bottom >> left >> top >> right;
    rect->Bas = bottom;
    rect->Gauche = left;
    rect->Haut = top;
    rect->Droite = right;
    // Strict on both axes: four zeros read back as a rectangle that is not empty.
    rect->Vide = bottom > top && left > right;
}

void writeColorFloat(QDataStream& stream, unsigned int argb)
{
    // The packed value keeps alpha in its top byte, but the stream takes it last, hence the shifts
    // 16, 8, 0, 24.
    const auto channel = [argb](int shift) { return float(((argb >> shift) & 0xFFu) / 255.0); };
    stream << channel(16) << channel(8) << channel(0) << channel(24);
}

unsigned int readColorFloat(QDataStream& stream)
{
    float red = 0.0f;
    float green = 0.0f;
    float blue = 0.0f;
    float alpha = 0.0f;
    stream >> red >> green >> blue >> alpha;
    // A red of 2.0 gives 510, whose ninth bit lands in the lowest bit of alpha.
    return (channelFromFloat(alpha) << 24) | (channelFromFloat(red) << 16) | (channelFromFloat(green) << 8) |
           channelFromFloat(blue);
}

unsigned int toCarbonTimeSpec(QDateTime const& dateTime)
{
    const QDateTime firstDated(QDate(1950, 1, 1), QTime(0, 0), Qt::LocalTime);
    if (!dateTime.isValid() || dateTime < firstDated)
        return 0;
    // Unsigned 32 bits reach to early February 2040.
    return std::uint32_t(dateTime.toSecsSinceEpoch() + carbonEpochShift());
}

// In UTC, the stamp 1451692800 less the shift is -631152000, which is 1 January 1950. The no-date
// value lies before 1950, so toCarbonTimeSpec turns it back into 0.
QDateTime fromCarbonTimeSpec(unsigned int stamp)
{
    if (stamp == 0)
        return QDateTime(QDate(1752, 9, 14), QTime(0, 0), Qt::LocalTime);
    // Signed arithmetic: stamps of 1950 to 1969 lie below the shift and must come
    // back before 1970, not wrap to the next century.
    return QDateTime::fromSecsSinceEpoch(qint64(stamp) - carbonEpochShift());
}

} // namespace KivSystem
