#pragma once

#include "LoopbackServer.h"
#include "UpdaterTestSupport.h"

#include "updater/kivupdater/AutoUpdate.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDialog>
#include <QLabel>
#include <QNetworkProxy>
#include <QPushButton>

#include <memory>

namespace UpdaterTest {

// The caller most tests play: program "Foo", version 5.0, build 230101.
inline QStringList fooCaller(bool checkUpdates = false)
{
    QStringList items = {QStringLiteral("/opt/kiv/bin/Foo"), QStringLiteral("Foo"), QStringLiteral("50"),
                         QStringLiteral("230101"), QString()};
    if (checkUpdates)
        items << QStringLiteral("checkupdates");
    return items;
}

// Bytes that do not compress to nothing, more than one unpacking chunk.
inline QByteArray packageBytes(int size, int seed = 7)
{
    QByteArray bytes(size, Qt::Uninitialized);
    quint32 state = quint32(seed);
    for (int i = 0; i < size; ++i) {
        state = state * 1664525u + 1013904223u;
        bytes[i] = char(state >> 24);
    }
    return bytes;
}

inline QByteArray sha256Hex(QByteArray const& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// An update task against the loopback server, with the fake desktop and installer.
class UpdaterFixture : public ::testing::Test
{
protected:
    static constexpr char kPackageName[] = "kivfoo.deb";
    static constexpr char kArchivePath[] = "/foo/50/linux32/kivfoo.deb.zip";

    void SetUp() override
    {
        // Loopback only, whatever proxy the environment names.
        QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy));
        useUpdaterIdentity();
        startAfresh();
        desktop.interfaces = {{QStringLiteral("00:1A:2B:3C:4D:5E"), false}};
        desktop.trayPosition = QPoint(700, 560);
        package = packageBytes(200000);
    }

    // No settings and no downloads but the server's address and the fake installer, as
    // at the start of a test; a table's row starts here.
    void startAfresh()
    {
        clearUpdaterState();
        setSetting(QStringLiteral("server/url"), server.baseUrl());
        setSetting(QStringLiteral("installer/program"), installer.program());
    }

    void TearDown() override
    {
        update.reset();
        clearUpdaterState();
    }

    // Announces `package` as build 230102 and serves its archive.
    void servePackage(QByteArray const& extraAttributes = QByteArray(), qint64 size = -1)
    {
        server.setPatchInfo("<?xml version=\"1.0\"?>\n<patch buildno=\"230102\" name=\"kivfoo.deb\" size=\""
                            + QByteArray::number(size < 0 ? package.size() : size) + "\" " + extraAttributes
                            + "/>\n");
        archive = makeZip({{QLatin1String(kPackageName), package}});
        server.setFile(kArchivePath, archive);
    }

    bool start(QStringList const& callerItems)
    {
        update = std::make_unique<KivSystem::AutoUpdate>(desktop.platform());
        ended = 0;
        QObject::connect(update.get(), &KivSystem::AutoUpdate::taskEnded, [this] { ++ended; });
        QStringList args = QStringList{QStringLiteral("KivUpdater")} + callerItems;
        return update->addTask(args);
    }

    bool waitForEnd() { return waitUntil([this] { return ended > 0; }); }
    bool waitForDialog(char const* objectName)
    {
        return waitUntil([this, objectName] {
            return ended > 0
                || (update->currentDialog() && update->currentDialog()->objectName() == QLatin1String(objectName));
        }) && ended == 0;
    }
    // Starts the caller and waits for the offer of the update.
    void startUntilOffered(QStringList const& callerItems = fooCaller())
    {
        ASSERT_TRUE(start(callerItems));
        ASSERT_TRUE(waitForDialog("CheckDialog"));
        ASSERT_EQ(update->currentState(), KivSystem::AutoUpdate::Available);
    }

    void press(char const* button)
    {
        ASSERT_NE(update->currentDialog(), nullptr);
        auto* pushButton = update->currentDialog()->findChild<QPushButton*>(QLatin1String(button));
        ASSERT_NE(pushButton, nullptr) << button;
        pushButton->click();
    }

    QString dialogText() const
    {
        QDialog* dialog = update->currentDialog();
        auto* label = dialog ? dialog->findChild<QLabel*>(QStringLiteral("label")) : nullptr;
        return label ? label->text() : QString();
    }

    QString folder() const { return downloadFolder(QStringLiteral("Foo")); }

    LoopbackServer server;
    FakeInstaller installer;
    FakeDesktop desktop;
    QByteArray package;
    QByteArray archive;
    std::unique_ptr<KivSystem::AutoUpdate> update;
    int ended = 0;
};

} // namespace UpdaterTest
