#include "updater/hopstart/Hopstart.h"

#include "KivCore/core/SaveFile.h"
#include "updater/platform/EventWait.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace KivSystem {

namespace {

constexpr int kTries = 10;
constexpr int kMomentMs = 1000;
constexpr char kUpdaterProgram[] = "KivUpdater";

// Writes the whole content beside the target and renames it over the target only
// when everything was written and the new file has the old one's permissions (an
// updater that is no longer executable could never start again): a failed try
// leaves the old updater in place. Answers why the try failed, or an empty text.
QString replaceFile(QString const& target, QByteArray const& content)
{
    SaveFile out(target);
    if (!out.open())
        return out.errorString();
    return writeAndCommit(out, {content});
}

} // namespace

void WaiforMoment()
{
    waitProcessingEvents(kMomentMs);
}

HopstartEnvironment HopstartEnvironment::system()
{
    HopstartEnvironment environment;
    environment.ownFolder = QCoreApplication::applicationDirPath();
    environment.waitMoment = &WaiforMoment;
    environment.startDetached = [](QString const& program, QStringList const& arguments) {
        return QProcess::startDetached(program, arguments);
    };
    return environment;
}

int runHopstart(QStringList const& arguments, HopstartEnvironment const& environment)
{
    if (arguments.size() < 2)
        return 0;
    const QString source = arguments.at(0);
    const QString target = arguments.at(1);
    const QStringList updaterArguments = arguments.mid(2);
    const QString updater = environment.ownFolder + QLatin1Char('/') + QLatin1String(kUpdaterProgram);

    // Only the updater that is restarted afterwards may be replaced, and never by
    // itself (the source is deleted once copied).
    const QString canonicalTarget = QFileInfo(target).canonicalFilePath();
    if (canonicalTarget.isEmpty() || canonicalTarget != QFileInfo(updater).canonicalFilePath())
        return 0;
    if (QFileInfo(source).canonicalFilePath() == canonicalTarget)
        return 0;

    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray content = in.readAll();
    in.close();

    bool replaced = false;
    QString failure;
    for (int attempt = 0; attempt < kTries && !replaced; ++attempt) {
        if (environment.waitMoment)
            environment.waitMoment();
        failure = replaceFile(target, content);
        replaced = failure.isEmpty();
    }
    if (!replaced) {
        qWarning("Hopstart: %s not replaced: %s", qPrintable(target), qPrintable(failure));
        return 0;
    }

    QFile::remove(source);
    if (environment.startDetached)
        environment.startDetached(updater, updaterArguments);
    return 0;
}

} // namespace KivSystem
