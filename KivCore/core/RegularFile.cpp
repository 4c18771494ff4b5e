/*
 * Opens the path once and asks every later question of that descriptor, so type, size and bytes
 * belong to the same file. The bytes gather in a local buffer that reaches the caller only once
 * the end of the file is seen.
 */
#include "KivCore/core/RegularFile.h"

#include <QByteArray>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace KivSystem {

RegularFileRead readRegularFile(QString const& path, qint64 byteLimit, QByteArray* data, qint64* size)
{
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return RegularFileRead::CannotOpen;
    QFile file;
    // AutoCloseHandle makes the QFile close the descriptor on every later return; only when this
    // open fails must it be closed by hand.
    if (!file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        return RegularFileRead::CannotOpen;
    }
    struct stat status;
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode))
        return RegularFileRead::NotRegularFile;
    qint64 length = qint64(status.st_size);
    if (size != nullptr)
        *size = length;
    if (length > byteLimit)
        return RegularFileRead::TooLarge;

    // In steps of what is left up to one byte past the bound, so that a file that grew
    // after the size was asked shows it without being read further.
    constexpr qint64 kStep = 64 * 1024;
    QByteArray bytes;
    bytes.reserve(qsizetype(length) + 1);
    for (;;) {
        const qsizetype before = bytes.size();
        // With a byteLimit of 100000 the steps ask for at most 65536 and then 34465 bytes, 100001
        // in total. The result stays above 0, so a read of 0 means the end.
        const qint64 wanted = qMin(kStep, byteLimit + 1 - qint64(before));
        bytes.resize(before + qsizetype(wanted));
        const qint64 got = file.read(bytes.data() + before, wanted);
        if (got < 0)
            return RegularFileRead::ReadFailed;
        // A read may give less than asked; the unused tail is cut so the next step appends
        // directly after the real bytes.
        bytes.resize(before + qsizetype(got));
        if (got == 0)
            break;
        if (bytes.size() > byteLimit) {
            if (size != nullptr)
                *size = bytes.size();
            return RegularFileRead::TooLarge;
        }
    }
    if (size != nullptr)
        *size = bytes.size();
    *data = bytes;
    return RegularFileRead::Read;
}

} // namespace KivSystem
