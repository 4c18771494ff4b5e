/*
 * Implements the helpers the updater tests share: a recorded desktop, a bounded wait, hostile or
 * ordinary server content, and access to the updater's settings and files. FakeDesktop hands its
 * functions to the updater and keeps what they were called with. Settings and downloads are found
 * through the application identity, so useUpdaterIdentity has to run before the helpers that touch
 * them.
 */
#include "UpdaterTestSupport.h"

#include "updater/kivupdater/UpdaterSettings.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTextCodec>
#include <QTimer>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

namespace UpdaterTest {

// The functions capture this object, so it must stay in place for as long as the platform is used.
KivSystem::UpdaterPlatform FakeDesktop::platform()
{
    KivSystem::UpdaterPlatform platform;
    platform.trayAvailable = [this] { return trayAvailable; };
    platform.createTrayIcon = [this](QObject* parent) -> KivSystem::UpdaterTrayIcon* {
        // The parent owns the icon; the QPointer member turns null when the icon is destroyed.
        icon = new FakeTrayIcon(trayPosition, parent);
        return icon;
    };
    platform.critical = [this](QString const& title, QString const& text) {
        criticalBoxes << title + QLatin1Char('|') + text;
    };
    platform.networkInterfaces = [this] { return interfaces; };
    platform.wait = [this](int ms) { waits << ms; };
    return platform;
}

// The condition is tested at once, then every 5 ms and once more at the end, so it should be cheap
// and free of side effects.
bool waitUntil(std::function<bool()> const& condition, int ms)
{
    if (condition())
        return true;
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (condition())
            loop.quit();
    });
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
    poll.start();
    guard.start(ms);
    loop.exec();
    return condition();
}

// The references take 3 × 20,481 = 61,443 bytes, which keeps the whole text below 65,536.
QByteArray expandingPatchInfo()
{
    return "<!DOCTYPE patch [<!ENTITY e \"" + QByteArray(4000, 'e') + "\">]><patch buildno=\""
        + QByteArray("&e;").repeated(20481) + "\" name=\"kivfoo.deb\" size=\"5\"/>";
}

QByteArray defaultingPatchInfo()
{
    QByteArray list;
    for (int i = 0; i < 1000; ++i)
        list += " a" + QByteArray::number(i) + " CDATA \"v\"";
    const QByteArray head
        = "<!DOCTYPE patch [<!ATTLIST x" + list + ">]><patch buildno=\"2\" name=\"kivfoo.deb\" size=\"5\">";
    const QByteArray tail = "</patch>";
    // The head takes 14,967 bytes and the tail 8, leaving 50,560: room for 12,640 empty elements
    // of 4 bytes. Spaces fill any remainder.
    const int room = 65535 - head.size() - tail.size();
    return head + QByteArray("<x/>").repeated(room / 4) + QByteArray(room % 4, ' ') + tail;
}

QByteArray makeZip(QList<ZipEntry> const& entries, char const* codec)
{
    QBuffer buffer;
    QuaZip zip(&buffer);
    zip.setFileNameCodec(QTextCodec::codecForName(codec));
    if (!zip.open(QuaZip::mdCreate))
        return QByteArray();
    for (ZipEntry const& entry : entries) {
        QuaZipFile out(&zip);
        if (!out.open(QIODevice::WriteOnly, QuaZipNewInfo(entry.name)))
            return QByteArray();
        out.write(entry.content);
        out.close();
    }
    // Closing writes the archive's central directory, so the buffer is complete only after this.
    zip.close();
    return buffer.data();
}

// A missing file reads as empty, which lets calls() work before the installer's first start.
QByteArray readFile(QString const& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(QString const& path, QByteArray const& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(content);
}

QString downloadFolder(QString const& product)
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QLatin1Char('/') + product
        + QLatin1Char('/');
}

void setSetting(QString const& key, QVariant const& value)
{
    // The temporary settings object is destroyed at the end of the statement, which writes the
    // value to the file.
    KivSystem::openUpdaterSettings()->setValue(key, value);
}

// A key that was never stored gives an invalid QVariant; tests use this to tell that no stamp was
// written.
QVariant setting(QString const& key)
{
    return KivSystem::openUpdaterSettings()->value(key);
}

void useUpdaterIdentity()
{
    QCoreApplication::setOrganizationName(QString::fromLatin1(KivSystem::UpdaterKeys::kOrganization));
    QCoreApplication::setApplicationName(QString::fromLatin1(KivSystem::UpdaterKeys::kApplication));
}

void clearUpdaterState()
{
    const std::unique_ptr<QSettings> settings = KivSystem::openUpdaterSettings();
    settings->clear();
    settings->sync();
    QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).removeRecursively();
}

FakeInstaller::FakeInstaller()
{
    writeFile(program(), QByteArray("#!/bin/sh\nfor a in \"$@\"; do echo \"$a\" >> '") + QFile::encodeName(mFolder.path())
                             + "/calls.txt'; done\n");
    // A newly written file is not executable, and the script must be startable as a program.
    QFile::setPermissions(program(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QString FakeInstaller::program() const
{
    return mFolder.filePath(QStringLiteral("installer.sh"));
}

QStringList FakeInstaller::calls() const
{
    const QByteArray content = readFile(mFolder.filePath(QStringLiteral("calls.txt")));
    // Skipping empty parts drops the piece after the last newline, and empty arguments with it.
    QStringList lines = QString::fromUtf8(content).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return lines;
}

QStringList FakeInstaller::waitForCalls(int count)
{
    // Counts recorded lines. After a timeout the lines so far are returned, so the caller has to
    // compare them.
    waitUntil([&] { return calls().size() >= count; });
    return calls();
}

} // namespace UpdaterTest
