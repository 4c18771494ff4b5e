#pragma once

// The end of reading a small settings record into a temporary: the record takes the
// temporary only when the whole record was there and its reals are finite.

#include <QDataStream>

#include <cmath>
#include <initializer_list>

namespace KivSystem {
namespace Private {

// False on a short stream; false with ReadCorruptData for a real that is not finite.
inline bool Lecture_Complete(QDataStream& stream, std::initializer_list<double> reels)
{
    if (stream.status() != QDataStream::Ok)
        return false;
    for (double reel : reels) {
        if (!std::isfinite(reel)) {
            stream.setStatus(QDataStream::ReadCorruptData);
            return false;
        }
    }
    return true;
}

} // namespace Private
} // namespace KivSystem
