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

#include <climits>

namespace KivSystem {

namespace {

constexpr qint64 kUnpackChunk = 64 * 1024;

// Where an archive entry goes, or an empty text when it must be skipped: absolute
// names, names that leave the folder once cleaned, and names that would overwrite
// the archive itself or the update information.
QString entryTarget(QString const& folder, QString const& archivePath, QString const& name)
{
    if (name.isEmpty() || QDir::isAbsolutePath(name))
        return QString();
    const QString target = QDir::cleanPath(folder + name);
    if (!target.startsWith(folder))
        return QString();
    if (target == archivePath || target == folder + QStringLiteral("PatchInfo.xml"))
        return QString();
    return target;
}

} // namespace

qint64 AutoUpdate::unpackEntry(QuaZipFile& entry, QString const& target, qint64 budget, bool& exceeded)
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
        out.write(chunk.constData(), read);
        budget -= read;
    }
    out.close();
    return QFileInfo(target).size();
}

int AutoUpdate::ExtractFile()
{
    if (!file)
        return 0;
    file->close();
    const QString archivePath = QFileInfo(file->fileName()).absoluteFilePath();
    const QString folder = QFileInfo(archivePath).absolutePath() + QLatin1Char('/');

    qint64 total = 0;
    bool exceeded = false;
    QuaZip zip(archivePath);
    // Entry names not flagged as UTF-8 are in the DOS Cyrillic code page.
    zip.setFileNameCodec(QTextCodec::codecForName("IBM866"));
    if (zip.open(QuaZip::mdUnzip)) {
        for (bool more = zip.goToFirstFile(); more && !exceeded; more = zip.goToNextFile()) {
            QuaZipFile entry(&zip);
            if (!entry.open(QIODevice::ReadOnly)) {
                qWarning("Failed to open unzip file: %d", zip.getZipError());
                break;
            }
            const QString target = entryTarget(folder, archivePath, zip.getCurrentFileName());
            if (!target.isEmpty()) {
                if (entry.usize() <= 0)
                    QDir().mkpath(target);
                else
                    total += unpackEntry(entry, target, packageSize - total, exceeded);
            }
            entry.close();
        }
        zip.close();
    }
    releaseFile(true);

    // More than the announced size can never pass the check: say so with a count
    // just above it.
    if (exceeded)
        total = qMax<qint64>(total, packageSize) + 1;
    return int(qBound(qint64(0), total, qint64(INT_MAX)));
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

void AutoUpdate::verifyDownloadedFile(int size)
{
    if (dialog)
        dialog->close();
    state = Verifying;
    updateTooltip();
    if (size == packageSize && packageChecksumMatches()) {
        SetupUpdate();
    } else {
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
