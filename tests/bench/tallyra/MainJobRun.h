#pragma once

// The README's main job run as its script runs it, on this build's programs: what
// its tests and those that need the nested marker it saves share.

#include "tests/support/TestEnvironment.h"

#include <QPair>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace MainJob {

struct ScriptRun
{
    int code = -1;
    QString out;
    QString err;
};

// The script with a home, settings and runtime folder of its own, the settings as a
// user who never changed them has them: nothing of the user's is read or written,
// and the programs it starts reach no program outside the test.
// `display`, when given, names the variable and the value of a display the script
// runs with, no platform chosen.
inline ScriptRun runScript(QTemporaryDir const& folder, QStringList const& arguments, QString const& seconds,
                           QPair<QString, QString> const& display = {})
{
    QProcessEnvironment environment = KivTest::childEnvironment(folder.filePath(QStringLiteral("home")));
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    environment.insert(QStringLiteral("KIV_MAIN_JOB_SECONDS"), seconds);
    if (!display.first.isEmpty()) {
        for (char const* variable : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
            environment.remove(QString::fromLatin1(variable));
        environment.insert(display.first, display.second);
    }
    QProcess script;
    script.setProcessEnvironment(environment);
    script.start(QStringLiteral("bash"), QStringList{QStringLiteral(KIV_MAIN_JOB_SCRIPT)} + arguments);
    ScriptRun run;
    if (!script.waitForFinished(300000)) {
        script.kill();
        script.waitForFinished();
        return run;
    }
    run.code = script.exitStatus() == QProcess::NormalExit ? script.exitCode() : -1;
    run.out = QString::fromLocal8Bit(script.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(script.readAllStandardError());
    return run;
}

} // namespace MainJob
