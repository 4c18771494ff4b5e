// Unpacking, checking and installing the downloaded package.
#include "updater/kivupdater/AutoUpdate.h"

#include "updater/platform/Installer.h"

#include <QCryptographicHash>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextCodec>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include <limits>

namespace KivSystem {

namespace {

constexpr qint64 kUnpackChunk = 64 * 1024;

// Where an archive entry goes, or an empty text when it must be skipped: absolute
// names, names that leave the folder once cleaned, and names that would overwrite
// the archive itself or the update information. A name holding a NUL is refused
// too: it would be compared whole but opened cut at the NUL, past these checks.
QString entryTarget(QString const& folder, QString const& archivePath, QString const& name)
{
    if (name.isEmpty() || name.contains(QChar(0)) || QDir::isAbsolutePath(name))
        return QString();
    const QString target = QDir::cleanPath(folder + name);
    if (!target.startsWith(folder))
        return QString();
    if (target == archivePath || target == folder + QStringLiteral("PatchInfo.xml"))
        return QString();
    return target;
}

qint64 unpackEntry(QuaZipFile& entry, QString const& target, qint64 budget, bool& exceeded, WriteFailure* failure)
{
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    QByteArray chunk(int(kUnpackChunk), Qt::Uninitialized);
    for (;;) {
        const qint64 read = entry.read(chunk.data(), kUnpackChunk);
        if (read <= 0)
            break;
        // The announced size bounds what an archive may put on disk. The cut-off
        // entry goes: a truncated package must not pass for a downloaded one.
        if (read > budget) {
            exceeded = true;
            out.remove();
            return 0;
        }
        if (out.write(chunk.constData(), read) != read) {
            *failure = {target, out.errorString()};
            out.remove();
            return 0;
        }
        budget -= read;
    }
    if (!out.flush()) {
        *failure = {target, out.errorString()};
        out.remove();
        return 0;
    }
    out.close();
    return QFileInfo(target).size();
}

} // namespace

qint64 unpackPackageArchive(QString const& archivePath, qint64 announcedSize, WriteFailure* failure)
{
    const QString folder = QFileInfo(archivePath).absolutePath() + QLatin1Char('/');
    qint64 total = 0;
    bool exceeded = false;
    WriteFailure refused;
    QuaZip zip(archivePath);
    // Entry names not flagged as UTF-8 are in the DOS Cyrillic code page.
    zip.setFileNameCodec(QTextCodec::codecForName("IBM866"));
    if (zip.open(QuaZip::mdUnzip)) {
        qint64 entries = 0;
        for (bool more = zip.goToFirstFile(); more && !exceeded && refused.path.isEmpty();
             more = zip.goToNextFile()) {
            // Every entry costs work, even one that writes nothing: an archive may
            // hold no more entries than the bytes it announces.
            if (++entries > announcedSize) {
                exceeded = true;
                break;
            }
            QuaZipFile entry(&zip);
            if (!entry.open(QIODevice::ReadOnly)) {
                qWarning("Failed to open unzip file: %d", zip.getZipError());
                break;
            }
            const QString name = zip.getCurrentFileName();
            const QString target = entryTarget(folder, archivePath, name);
            if (!target.isEmpty()) {
                // Only a name ending in "/" is a folder. The size in the entry's
                // header decides nothing: an empty file stays a file, and what an
                // entry really holds is bounded by the budget as it is written.
                if (name.endsWith(QLatin1Char('/')))
                    QDir().mkpath(target);
                else
                    total += unpackEntry(entry, target, announcedSize - total, exceeded, &refused);
            }
            entry.close();
        }
        zip.close();
    }
    if (failure != nullptr)
        *failure = refused;
    // More than the announced size can never pass the check: say so with a count
    // just above it.
    if (exceeded) {
        total = qMax(total, announcedSize);
        if (total < std::numeric_limits<qint64>::max())
            ++total;
    }
    return total;
}

qint64 AutoUpdate::ExtractFile()
{
    if (!file)
        return 0;
    file->close();
    WriteFailure failure;
    const qint64 total = unpackPackageArchive(QFileInfo(file->fileName()).absoluteFilePath(), packageSize, &failure);
    releaseFile(true);
    if (!failure.path.isEmpty()) {
        failSaving(failure.path, failure.reason);
        return -1;
    }
    return qMax(qint64(0), total);
}

bool AutoUpdate::packageChecksumMatches()
{
    if (packageSha256.isEmpty())
        return true;
    const QString folder = getAutoSavePath(false);
    QFile package(folder + packageName);
    if (folder.isEmpty() || !package.open(QIODevice::ReadOnly))
        return false;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&package))
        return false;
    return hash.result().toHex() == packageSha256;
}

void AutoUpdate::verifyDownloadedFile(qint64 size)
{
    if (dialog)
        dialog->close();
    state = Verifying;
    updateTooltip();
    if (size == packageSize && packageChecksumMatches()) {
        SetupUpdate();
    } else if (mayDownloadAgain()) {
        beginDownload(true);
        RunTask(true);
    }
}

void AutoUpdate::SetupUpdate()
{
    state = Installing;
    updateTooltip();
    const QString folder = getAutoSavePath(false);
    if (!folder.isEmpty())
        startInstaller(configuration.installerProgram, folder + packageName);
    // The unpacked package stays for the installer.
    QuitApp(false);
}

} // namespace KivSystem
