#pragma once

#include "updater/platform/TrayIcon.h"
#include "updater/platform/UpdaterPlatform.h"

#include <QByteArray>
#include <QList>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

#include <functional>
#include <memory>
#include <ostream>

// Readable failures for Qt texts.
inline void PrintTo(QString const& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
inline void PrintTo(QByteArray const& bytes, std::ostream* out)
{
    *out << '"' << bytes.toStdString() << '"';
}

namespace UpdaterTest {

// A tray icon that records what the updater shows on it.
class FakeTrayIcon : public KivSystem::UpdaterTrayIcon
{
    Q_OBJECT

public:
    struct Balloon
    {
        QString title;
        QString text;
        int ms;
    };

    FakeTrayIcon(QPoint position, QObject* parent) : UpdaterTrayIcon(parent), mPosition(position) {}

    void setIcon(QIcon const&) override { ++iconsSet; }
    void setToolTip(QString const& text) override { mToolTip = text; }
    QString toolTip() const override { return mToolTip; }
    void setVisible(bool visible) override { this->visible = visible; }
    void showMessage(QString const& title, QString const& text, int ms) override { balloons << Balloon{title, text, ms}; }
    QPoint position() const override { return mPosition; }

    void click() { Q_EMIT activated(QSystemTrayIcon::Trigger); }

    int iconsSet = 0;
    bool visible = false;
    QList<Balloon> balloons;

private:
    QString mToolTip;
    QPoint mPosition;
};

// The desktop as the tests want it: tray or none, interfaces, and waits that are
// recorded instead of waited.
struct FakeDesktop
{
    bool trayAvailable = true;
    QPoint trayPosition;
    QList<KivSystem::NetworkInterfaceEntry> interfaces;
    QList<int> waits;
    QStringList criticalBoxes; // "title|text"
    QPointer<FakeTrayIcon> icon;

    KivSystem::UpdaterPlatform platform();
};

// Lets the event loop run until the condition holds; false when it still does not
// after `ms` milliseconds (a guard against hanging, not a measurement).
bool waitUntil(std::function<bool()> const& condition, int ms = 60000);

struct ZipEntry
{
    QString name;
    QByteArray content;
};
// An archive of the entries, names stored in the code page given (not flagged as
// UTF-8).
QByteArray makeZip(QList<ZipEntry> const& entries, char const* codec = "IBM866");

// Update information within 64 KiB whose document type declares an entity of 4,000
// characters, which the announced build references 20,481 times: expanded, 80 million
// characters.
QByteArray expandingPatchInfo();

// Update information of 65,535 bytes whose document type gives the element "x" 1,000
// attributes with a default each, and which holds as many empty "x" as fit: a parser
// that gives every element its defaults makes some twelve million attributes of them.
QByteArray defaultingPatchInfo();

QByteArray readFile(QString const& path);
void writeFile(QString const& path, QByteArray const& content);

// Where the updater keeps the downloads of a product.
QString downloadFolder(QString const& product);

// Settings of the updater's INI file.
void setSetting(QString const& key, QVariant const& value);
QVariant setting(QString const& key);

// The identity the updater program gives itself; the data folder depends on it.
void useUpdaterIdentity();
// Removes the updater's settings file and data folder.
void clearUpdaterState();

// A package installer that records each argument it is started with, one per line.
class FakeInstaller
{
public:
    FakeInstaller();
    QString program() const;
    // Waits until the installer was started `count` times; its arguments.
    QStringList waitForCalls(int count);
    QStringList calls() const;

private:
    QTemporaryDir mFolder;
};

} // namespace UpdaterTest
