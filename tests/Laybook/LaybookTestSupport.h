#pragma once

// Small helpers shared by the Laybook test areas: record bytes written as hex
// text, and the text of an expected exception.

#include "Laybook/io/KivIO.h"

#include <QByteArray>
#include <QDataStream>
#include <QIODevice>

#include <string>

namespace LaybookTest {

// The bytes a writer puts on a fresh record stream.
template <class Writer>
QByteArray recordBytes(Writer write)
{
    QByteArray bytes;
    {
        QDataStream stream(&bytes, QIODevice::WriteOnly);
        KivSystem::setupRecordStream(stream);
        write(stream);
    }
    return bytes;
}

// A record stream reading a copy of some bytes.
struct Reading
{
    explicit Reading(QByteArray const& data, QDataStream::ByteOrder order = QDataStream::BigEndian)
        : bytes(data), stream(bytes)
    {
        KivSystem::setupRecordStream(stream, order);
    }

    qint64 position() const { return stream.device()->pos(); }

    QByteArray bytes;
    QDataStream stream;
};

// "00 01 0A" style text, the form the golden bytes are written in.
inline std::string hexText(QByteArray const& bytes)
{
    return bytes.toHex(' ').toUpper().toStdString();
}

// Bytes from hex text; blanks are ignored.
inline QByteArray fromHexText(char const* text)
{
    return QByteArray::fromHex(QByteArray(text));
}

// The what() of the exception of type E that f throws; a marker text when it throws
// nothing.
template <class E, class F>
std::string thrownText(F f)
{
    try {
        f();
    } catch (E const& e) {
        return e.what();
    }
    return "<nothing thrown>";
}

} // namespace LaybookTest
