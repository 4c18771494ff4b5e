#pragma once

// The one way a file of the system replaces the old one: everything is written to a
// temporary file beside the target, which is renamed over the target only when every
// byte reached it. Header only, so that programs linking none of the libraries (the
// updater's helper) save the same way.
//
// QSaveFile::commit() is not enough on its own on Qt 6.4: write() only fills a buffer,
// and when the flush that commit() does first fails (a full disk, a file-size limit),
// commit() still renames the short temporary file over the target and answers true.
// So the buffer is flushed and the device's error read before commit() is asked.

#include <QByteArrayView>
#include <QList>
#include <QSaveFile>
#include <QString>

#include <csignal>

namespace KivSystem {

// Writes the parts one after the other to an open save file and puts it in place of
// its target. Answers an empty text when the target now holds every part; otherwise
// why it does not, the target is left byte for byte as it was and the temporary file
// goes with the save file object.
inline QString writeAndCommit(QSaveFile& file, QList<QByteArrayView> const& parts)
{
    bool written = true;
    for (QByteArrayView const& part : parts) {
        if (file.write(part.data(), part.size()) != part.size()) {
            written = false;
            break;
        }
    }
    written = written && file.flush() && file.error() == QFileDevice::NoError;
    if (!written) {
        // cancelWriting() puts its own text in errorString(): the cause is read first.
        const QString failure = file.errorString();
        file.cancelWriting();
        return failure.isEmpty() ? QStringLiteral("Write error") : failure;
    }
    if (!file.commit())
        return file.errorString().isEmpty() ? QStringLiteral("Rename error") : file.errorString();
    return QString();
}

// A write past the process's file-size limit raises SIGXFSZ, whose default action ends
// the program with the document unsaved. Ignored, the write fails with EFBIG instead
// and the save reports it like any other write error. Programs call this at start-up.
inline void ignoreFileSizeSignal()
{
    std::signal(SIGXFSZ, SIG_IGN);
}

} // namespace KivSystem
