#include "updater/kivupdater/CopyFiles.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

namespace KivSystem {

namespace {

// Copies the whole content; false when a read fails or a write falls short.
bool copyContent(QFile& in, QFile& out)
{
    constexpr qint64 kChunk = 64 * 1024;
    QByteArray chunk(int(kChunk), Qt::Uninitialized);
    for (;;) {
        const qint64 read = in.read(chunk.data(), kChunk);
        if (read < 0)
            return false;
        if (read == 0)
            return true;
        if (out.write(chunk.constData(), read) != read)
            return false;
    }
}

} // namespace

bool copyFiles(QString const& source, QString const& target, QString& failedFile)
{
    QDir sourceDir(source);
    if (!sourceDir.exists())
        return false;
    QDir().mkpath(target);

    const QStringList files = sourceDir.entryList(QDir::Files | QDir::Hidden, QDir::Unsorted);
    for (QString const& name : files) {
        const QString from = source + name;
        QFile in(from);
        QFile out(target + name);
        // A file that could not be read, or not written whole, stays where it is.
        if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || !copyContent(in, out) || !out.flush()) {
            failedFile = from;
            return false;
        }
        out.close();
        in.close();
        QFile::remove(from);
    }

    // Linked folders are not followed: they lead outside the tree, or round in a loop.
    const QStringList folders =
        sourceDir.entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Unsorted);
    for (QString const& name : folders) {
        if (!copyFiles(source + name + QLatin1Char('/'), target + name + QLatin1Char('/'), failedFile))
            return false;
        sourceDir.rmdir(name);
    }
    return true;
}

} // namespace KivSystem
