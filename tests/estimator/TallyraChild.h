#pragma once

// The program as users run it: a copy of it in "<folder>/bin" beside the updater
// stub (the silent update check records its command line instead of starting the
// real updater), with a home, a settings store and a locale of its own and the
// modal notices turned into inline help, so that nothing waits for a click.
//
//     TallyraTest::TallyraChild tallyra(folder.path());
//     auto run = tallyra.run({jobPath, "en"}, 60000);
//
// The test folder's CMake list defines KIV_TALLYRA_PROGRAM and KIV_UPDATER_STUB.

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QThread>

#include <memory>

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
        mReady = root.mkpath(QStringLiteral("bin")) && root.mkpath(QStringLiteral("home/.config"));
        mProgram = root.filePath(QStringLiteral("bin/Tallyra"));
        mRecord = root.filePath(QStringLiteral("updater.txt"));
        mReady = mReady && QFile::copy(QStringLiteral(KIV_TALLYRA_PROGRAM), mProgram)
                 && QFile::copy(QStringLiteral(KIV_UPDATER_STUB), root.filePath(QStringLiteral("bin/KivUpdater")));
        QSettings store(settingsFile(), QSettings::IniFormat);
        store.setValue(QStringLiteral("notice/warning/aggressive"), false);
        store.setValue(QStringLiteral("notice/error/aggressive"), false);
        store.sync();
        mReady = mReady && store.status() == QSettings::NoError;
    }

    bool ready() const { return mReady; }
    QString program() const { return mProgram; }
    QString updaterRecord() const { return mRecord; }
    QString home() const { return mFolder + QStringLiteral("/home"); }
    QString settingsFile() const { return home() + QStringLiteral("/.config/KIV System/Tallyra.conf"); }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("KIV_UPDATER_STUB_RECORD"), mRecord);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("HOME"), home());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home() + QStringLiteral("/.config"));
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        return environment;
    }

    // Starts the program and returns at once; finish() waits for it.
    bool start(QStringList const& arguments)
    {
        mChild = std::make_unique<QProcess>();
        mChild->setProcessEnvironment(environment());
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

    Run run(QStringList const& arguments, int guardMs)
    {
        if (!start(arguments)) {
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
    QString mProgram;
    QString mRecord;
    bool mReady = false;
    std::unique_ptr<QProcess> mChild;
};

} // namespace TallyraTest
