#pragma once

// The whole content of a file read from outside, within a byte bound set before a
// byte of it is read. Only a regular file is read: a FIFO would block the open until
// some writer came, a device such as /dev/zero never ends, and a folder holds no
// bytes. The file is opened without blocking and the open descriptor is asked what it
// is, so nothing can be put in the path's place between the test and the read.

#include <QString>
#include <QtGlobal>

class QByteArray;

namespace KivSystem {

// How a read ended.
enum class RegularFileRead {
    Read,           // the whole content is in the bytes
    CannotOpen,     // no such file, no permission, a link loop, ...
    NotRegularFile, // a FIFO, a device, a socket or a folder: not read at all
    TooLarge,       // more than the bound: refused from its size, before any byte is read
    ReadFailed      // the system reported an error while reading
};

// Reads the file whole when it is a regular file of at most byteLimit bytes (a bound
// above 0). The bytes change only when the answer is Read. `size`, when given, says
// how large the file is for Read and TooLarge: a file that grows past the bound while
// it is read is refused too, no more than one byte past the bound having been read,
// and `size` is then what was read.
RegularFileRead readRegularFile(QString const& path, qint64 byteLimit, QByteArray* data, qint64* size = nullptr);

} // namespace KivSystem
