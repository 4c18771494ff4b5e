#pragma once

// Whether a stored count can be believed before anything is allocated for it.

#include <QDataStream>
#include <QIODevice>

namespace KivSystem {

// True when the stream still holds count records of at least minBytes each, so a
// hostile count allocates nothing. Streams that cannot tell are trusted.
inline bool streamCanHold(QDataStream& stream, qint64 count, qint64 minBytes)
{
    QIODevice* device = stream.device();
    if (device == nullptr || device->isSequential())
        return true;
    return device->bytesAvailable() >= count * minBytes;
}

} // namespace KivSystem
