/*
 * Lets QDataStream carry standard strings: narrow ones as a 32-bit byte count and the raw bytes,
 * wide ones converted to QString and stored in its format. Each reader mirrors its writer, so both
 * must change together.
 */
#include "KivCore/core/StdStringStream.h"

#include "KivCore/core/KivInit.h"
#include "KivCore/core/Utility.h"

#include <QString>

#include <algorithm>

QDataStream& operator<<(QDataStream& out, std::string const& text)
{
    // "abc" is written as the count 3 in four bytes, then three bytes without a terminator;
    // embedded zero bytes therefore survive.
    out << qint32(text.size());
    out.writeRawData(text.data(), int(text.size()));
    return out;
}

QDataStream& operator>>(QDataStream& in, std::string& text)
{
    // Cleared first, so a failed read leaves an empty string, not the old value or a partial one.
    text.clear();
    qint32 length = 0;
    in >> length;
    if (in.status() != QDataStream::Ok)
        return in;
    if (length < 0) {
        in.setStatus(QDataStream::ReadCorruptData);
        return in;
    }
    // Read in chunks: the announced length is never allocated before the bytes exist.
    std::string result;
    char chunk[4096];
    qint32 left = length;
    while (left > 0) {
        const int want = std::min<qint32>(left, qint32(sizeof chunk));
        const int got = in.readRawData(chunk, want);
        if (got != want) {
            // setStatus keeps an error that is already set, so without the reset ReadCorruptData
            // would be ignored.
            in.resetStatus(); // a short read already said ReadPastEnd; the length lied
            in.setStatus(QDataStream::ReadCorruptData);
            return in;
        }
        result.append(chunk, std::size_t(got));
        left -= got;
    }
    text.swap(result);
    return in;
}

QDataStream& operator<<(QDataStream& out, std::wstring const& text)
{
    QString converted;
    KivSystem::Utility::stringConvert(text, converted);
    return out << converted;
}

QDataStream& operator>>(QDataStream& in, std::wstring& text)
{
    QString read;
    in >> read;
    KivSystem::Utility::stringConvert(read, text);
    return in;
}

KIV_RUN_ONCE(0, 0)
{
    qRegisterMetaType<std::string>("std::string");
    qRegisterMetaType<std::wstring>("std::wstring");
}
