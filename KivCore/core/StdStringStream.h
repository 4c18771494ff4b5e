#pragma once

// QDataStream forms of the standard narrow and wide strings, and their meta-types,
// so both travel in a QVariant and in the settings.

#include <QDataStream>
#include <QMetaType>

#include <string>

// A 32-bit signed length in the stream's byte order, then the bytes, no terminator.
QDataStream& operator<<(QDataStream& out, std::string const& text);
// A negative length, or one the stream cannot satisfy, marks the stream
// ReadCorruptData and leaves the string empty.
QDataStream& operator>>(QDataStream& in, std::string& text);
// Written as the stream's QString.
QDataStream& operator<<(QDataStream& out, std::wstring const& text);
QDataStream& operator>>(QDataStream& in, std::wstring& text);

Q_DECLARE_METATYPE(std::string)
Q_DECLARE_METATYPE(std::wstring)
