#pragma once

// The program as users run it: a copy of it in "<folder>/bin" beside the updater
// stub (the silent update check records its command line instead of starting the
// real updater), offscreen, with a home, settings store, runtime folder and locale
// of its own, so that it can reach no program outside the test. Its settings are
// those of a user who never changed them: a notice is a box, which without a
// screen becomes a line on standard error.
//
//     TallyraTest::TallyraChild tallyra(folder.path());
//     auto run = tallyra.run({jobPath, "en"}, 60000);
//
// The test folder's CMake list defines KIV_TALLYRA_PROGRAM and KIV_UPDATER_STUB.

#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QUdpSocket>

#include <functional>
#include <memory>
#include <vector>

namespace TallyraTest {

class TallyraChild
{
public:
    struct Run
    {
        int code = -2;
        QProcess::ExitStatus status = QProcess::CrashExit;
        // The watchdog killed it.
        bool hung = false;
        // Standard error without the offscreen platform's notices.
        QStringList errorLines;
    };

    explicit TallyraChild(QString const& folder) : mFolder(folder)
    {
        QDir root(folder);
        mReady = root.mkpath(QStringLiteral("bin"));
        mProgram = root.filePath(QStringLiteral("bin/Tallyra"));
        mRecord = root.filePath(QStringLiteral("updater.txt"));
        mEnvironment = KivTest::childEnvironment(home());
        mEnvironment.insert(QStringLiteral("KIV_UPDATER_STUB_RECORD"), mRecord);
        mEnvironment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        mReady = mReady && QFile::copy(QStringLiteral(KIV_TALLYRA_PROGRAM), mProgram)
                 && QFile::copy(QStringLiteral(KIV_UPDATER_STUB), root.filePath(QStringLiteral("bin/KivUpdater")));
    }

    // The ports of the program's messenger: 10000 plus the byte sum of its name, and
    // the nine after it.
    static constexpr quint16 kBasePort = 10729;
    static constexpr quint16 kPortCount = 10;

    // The ports of the range that something holds: a bind on them fails.
    static std::vector<quint16> busyPorts()
    {
        std::vector<quint16> busy;
        for (quint16 port = kBasePort; port < kBasePort + kPortCount; ++port) {
            QUdpSocket probe;
            if (!probe.bind(QHostAddress::LocalHost, port))
                busy.push_back(port);
        }
        return busy;
    }

    // Whether a program outside the test may hold a port of the range, where a close
    // request would reach it: only without a network of the test's own, and only when
    // a port is held before the test starts anything.
    static bool portsHeldOutside() { return !KivTest::privateNetwork() && !busyPorts().empty(); }

    bool ready() const { return mReady; }
    QString program() const { return mProgram; }
    QString updaterRecord() const { return mRecord; }
    QString home() const { return mFolder + QStringLiteral("/home"); }

    QProcessEnvironment environment() const { return mEnvironment; }
    // Runs the program without the variable, as where it is not set.
    void unset(QString const& name) { mEnvironment.remove(name); }

    // Starts the program and returns at once; finish() waits for it. `inChild` runs in
    // the child between fork and exec (a limit of its own, say).
    bool start(QStringList const& arguments, std::function<void()> inChild = {})
    {
        mChild = std::make_unique<QProcess>();
        mChild->setProcessEnvironment(mEnvironment);
        if (inChild)
            mChild->setChildProcessModifier(std::move(inChild));
        mChild->start(mProgram, arguments);
        return mChild->waitForStarted(30000);
    }
    // Whether it still runs; a short wait lets the process object see an end.
    bool running() { return mChild && mChild->state() != QProcess::NotRunning && !mChild->waitForFinished(1); }

    // Waits at most guardMs, then kills the program and reports it hung.
    Run finish(int guardMs)
    {
        Run result;
        if (!mChild)
            return result;
        if (mChild->state() != QProcess::NotRunning && !mChild->waitForFinished(guardMs)) {
            mChild->kill();
            mChild->waitForFinished();
            result.hung = true;
            return result;
        }
        result.code = mChild->exitCode();
        result.status = mChild->exitStatus();
        for (QString const& line : QString::fromLocal8Bit(mChild->readAllStandardError()).split(QLatin1Char('\n'))) {
            if (line.trimmed().isEmpty() || line.startsWith(QLatin1String("This plugin does not support"))
                || line.contains(QLatin1String("Cannot load translator")))
                continue;
            result.errorLines << line;
        }
        mChild.reset();
        return result;
    }

    Run run(QStringList const& arguments, int guardMs, std::function<void()> inChild = {})
    {
        if (!start(arguments, std::move(inChild))) {
            mChild.reset();
            return {};
        }
        return finish(guardMs);
    }

    // The updater's command line, once its record is complete.
    QStringList updaterArguments(int guardMs) const
    {
        QFile record(mRecord);
        QElapsedTimer clock;
        clock.start();
        while (!record.exists() && clock.elapsed() < guardMs)
            QThread::msleep(50);
        if (!record.open(QIODevice::ReadOnly))
            return {};
        QStringList lines = QString::fromLocal8Bit(record.readAll()).split(QLatin1Char('\n'));
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }

private:
    QString mFolder;
    QProcessEnvironment mEnvironment;
    QString mProgram;
    QString mRecord;
    bool mReady = false;
    std::unique_ptr<QProcess> mChild;
};

} // namespace TallyraTest
