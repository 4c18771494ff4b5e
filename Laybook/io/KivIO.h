#pragma once

// Stream primitives shared by every binary record of the marker and pattern files:
// the stream format, strings whose form depends on the file version, counted byte
// strings, short booleans, rectangles, colours and the classic time stamp.

#include "Laybook/support/RGBColor.h"

#include <QByteArray>
#include <QDataStream>
#include <QString>

class QColor;
class QDateTime;
class QRectF;
class QTextCodec;
class Rect_Reel;

namespace KivSystem {

// Makes a record stream or a section buffer: the byte order given (big-endian for
// files) and the Qt 4.5 format (version 11), under which a float takes 4 bytes and
// a double 8. Record layouts and fixed skip lengths rest on this; every stream that
// carries records is set up here and nowhere else.
void setupRecordStream(QDataStream& stream, QDataStream::ByteOrder order = QDataStream::BigEndian);

// The codec of texts in files older than version 5000; AssertionError without one.
QTextCodec* oldFileCodec();

// From file version 5000 a Qt string; below, a counted byte string in the
// compatibility codec the user chose for old files.
QString readString(QDataStream& stream, int version);
// A counted byte string decoded with the given codec.
QString readString(QDataStream& stream, QTextCodec const* codec);
void writeString(QDataStream& stream, int version, QString const& text);

namespace Detail {

// int16 n = byte count + 1, one byte holding the low 8 bits of the count (never
// read back), then the bytes. FatalError "Unexpected error." for 32767 bytes or
// more, whose count would wrap; nothing is written then.
void writePascalString(QDataStream& stream, QByteArray const& bytes);
// Reads n; when n > 0 skips the count byte and reads n - 1 bytes, otherwise reads
// nothing more. Empty on a short stream (whose status says so).
QByteArray readPascalString(QDataStream& stream);

} // namespace Detail

// One value with the stream's own operator; specialised where the records use a
// form of their own.
template <class T>
struct ValueReader
{
    static T read(QDataStream& stream)
    {
        T value{};
        stream >> value;
        return value;
    }
};

template <class T>
struct ValueWriter
{
    static void write(QDataStream& stream, T const& value) { stream << value; }
};

// Booleans of the marker records are int16 0 or 1, not Qt's one-byte form; any
// non-zero value reads as true.
template <>
struct ValueReader<bool>
{
    static bool read(QDataStream& stream);
};

template <>
struct ValueWriter<bool>
{
    static void write(QDataStream& stream, bool const& value);
};

// Three int32 red, green, blue, each channel zero-extended; reading keeps the low
// 16 bits of each.
template <>
struct ValueReader<RGBColor>
{
    static RGBColor read(QDataStream& stream);
};

template <>
struct ValueWriter<RGBColor>
{
    static void write(QDataStream& stream, RGBColor const& colour);
};

template <class T>
T readValue(QDataStream& stream)
{
    return ValueReader<T>::read(stream);
}

template <class T>
void writeValue(QDataStream& stream, T const& value)
{
    ValueWriter<T>::write(stream, value);
}

// Skipping what older records hold and the model no longer keeps. A short stream
// sets the stream's status (ReadPastEnd); nothing is thrown.

// n raw bytes; n of 0 or less skips nothing.
void skipBytes(QDataStream& stream, int n);

template <class T>
void skipValue(QDataStream& stream);

// A counted byte string as Detail::readPascalString reads it: an int16 n, then n
// bytes (the count byte and the text); n of 0 or less skips nothing more.
template <>
void skipValue<QByteArray>(QDataStream& stream);

template <class T>
struct ValueSkipper
{
    void operator()(QDataStream& stream) const { skipValue<T>(stream); }
};

// An int16 flag, then what the skipper passes over when the flag is not 0. Says
// whether it was there.
template <class Skipper>
bool skipIfExist(QDataStream& stream, Skipper skipper)
{
    if (!readValue<bool>(stream))
        return false;
    skipper(stream);
    return true;
}

// Conversions between the classic records and Qt's types.
template <class To, class From>
To classicConvert(From const& from);

// Each 8-bit channel shifted left by 8 (the low byte zero).
template <>
RGBColor classicConvert<RGBColor, QColor>(QColor const& colour);
// The high byte of each channel, opaque.
template <>
QColor classicConvert<QColor, RGBColor>(RGBColor const& colour);

// x, y, width, height become left x, bottom y, right x + width, top y + height; an
// invalid rectangle gives an empty one, as the visible area of a view is read.
template <>
Rect_Reel classicConvert<Rect_Reel, QRectF>(QRectF const& rect);

// Rectangle in centimetres: four floats bottom, left, top, right. Reading marks the
// rectangle empty only when bottom > top and left > right.
void writeRectCM(QDataStream& stream, Rect_Reel const& rect);
void readRectCM(QDataStream& stream, Rect_Reel* rect);

// Four floats red, green, blue, alpha: the 8-bit channels of an ARGB value / 255.
void writeColorFloat(QDataStream& stream, unsigned int argb);
// Each float * 255 truncated toward zero, combined as alpha << 24 | red << 16 |
// green << 8 | blue without masking, so an out-of-range channel spills into its
// neighbour as it always has.
unsigned int readColorFloat(QDataStream& stream);

// The classic stamp, unsigned 32-bit: seconds since 1970 plus the seconds between
// the local midnights of 1 January 1904 and 1 January 1970; 0 means no date. Dates
// before 1950 write 0.
unsigned int toCarbonTimeSpec(QDateTime const& dateTime);
// 0 gives 14 September 1752 00:00 local time, the no-date value.
QDateTime fromCarbonTimeSpec(unsigned int stamp);

} // namespace KivSystem
