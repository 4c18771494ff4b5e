// The program as a child process: a copy of it in a "bin" folder of its own,
// beside the updater stub, so that the silent update check records its command
// line instead of starting the real updater.
#include "Laybook/marker/document/Document.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "tests/estimator/JobFile.h"
#include "tests/estimator/tallyra/TallyraMarker.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

using TallyraTest::JobFile;
using TallyraTest::SavedMarker;

namespace {

// How long a child may take before it counts as hanging, on a loaded machine.
constexpr int kGuardMs = 120000;

class TallyraProgram : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KivSystem::CDbMarkerShareGlobales::Reset_Instance();
        ASSERT_TRUE(mFolder.isValid());
        ASSERT_TRUE(QDir(mFolder.path()).mkpath(QStringLiteral("bin")));
        mProgram = mFolder.filePath(QStringLiteral("bin/Tallyra"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(KIV_TALLYRA_PROGRAM), mProgram));
        ASSERT_TRUE(QFile::copy(QStringLiteral(KIV_UPDATER_STUB), mFolder.filePath(QStringLiteral("bin/KivUpdater"))));
        mRecord = mFolder.filePath(QStringLiteral("updater.txt"));
    }
    void TearDown() override { KivSystem::CDbMarkerShareGlobales::Reset_Instance(); }

    struct Run
    {
        int code = -2;
        QProcess::ExitStatus status = QProcess::CrashExit;
        QStringList errorLines;
    };

    Run run(QStringList const& arguments)
    {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("KIV_UPDATER_STUB_RECORD"), mRecord);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        child.setProcessEnvironment(environment);
        child.start(mProgram, arguments);
        Run result;
        if (!child.waitForStarted(kGuardMs) || !child.waitForFinished(kGuardMs)) {
            child.kill();
            child.waitForFinished();
            return result;
        }
        result.code = child.exitCode();
        result.status = child.exitStatus();
        for (QString const& line : QString::fromLocal8Bit(child.readAllStandardError()).split(QLatin1Char('\n'))) {
            // The offscreen platform's notices and the missing translation of the
            // test's locale are not the run's.
            if (line.trimmed().isEmpty() || line.startsWith(QLatin1String("This plugin does not support"))
                || line.contains(QLatin1String("Cannot load translator")))
                continue;
            result.errorLines << line;
        }
        return result;
    }

    // The updater's command line, once its record is complete.
    QStringList updaterArguments()
    {
        QFile record(mRecord);
        for (int i = 0; i < kGuardMs / 50 && !record.exists(); ++i)
            QThread::msleep(50);
        if (!record.open(QIODevice::ReadOnly))
            return {};
        QStringList lines = QString::fromLocal8Bit(record.readAll()).split(QLatin1Char('\n'));
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }

    JobFile job(QString const& marker)
    {
        JobFile j;
        j.preference(QStringLiteral("TimeLimit"), QStringLiteral("5"));
        j.preference(QStringLiteral("PlacementType"), QStringLiteral("2"));
        j.preference(QStringLiteral("MarkerPiecesInCharte"), QStringLiteral("1"));
        j.markerPath(marker);
        return j;
    }

    QTemporaryDir mFolder;
    QString mProgram;
    QString mRecord;
};

TEST_F(TallyraProgram, WithoutAnArgumentNothingStarts)
{
    const Run r = run({});
    EXPECT_EQ(r.status, QProcess::NormalExit);
    EXPECT_EQ(r.code, 255);
    QThread::msleep(200);
    EXPECT_FALSE(QFile::exists(mRecord));
}

TEST_F(TallyraProgram, CloseAllWithNoneRunningReadsNoJob)
{
    const Run r = run({QStringLiteral("close_all:x")});
    EXPECT_EQ(r.status, QProcess::NormalExit);
    EXPECT_EQ(r.code, 0);
    EXPECT_TRUE(r.errorLines.isEmpty()) << r.errorLines.join('|').toStdString();
    QThread::msleep(200);
    EXPECT_FALSE(QFile::exists(mRecord));
}

TEST_F(TallyraProgram, AJobThatCannotRunSaysSoOnceAndLeavesTheMarker)
{
    SavedMarker marker(mFolder.path(), {true, true}); // two layers: not estimated
    marker.waiting(1);
    const QString path = marker.save();
    const QByteArray before = SavedMarker::bytes(path);
    const QString jobPath = job(path).write(mFolder.path());

    const Run r = run({jobPath});
    EXPECT_EQ(r.status, QProcess::NormalExit);
    EXPECT_EQ(r.code, 0);
    ASSERT_EQ(r.errorLines.size(), 1) << r.errorLines.join('|').toStdString();
    EXPECT_TRUE(r.errorLines.first().contains(jobPath));
    EXPECT_EQ(SavedMarker::bytes(path), before);

    const QStringList updater = updaterArguments();
    ASSERT_EQ(updater.size(), 5) << updater.join('|').toStdString();
    EXPECT_EQ(updater.at(0), QFileInfo(mProgram).absoluteFilePath());
    EXPECT_EQ(updater.at(1), QStringLiteral("Tallyra"));
    EXPECT_EQ(updater.at(2), QStringLiteral("50"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{6}$")).match(updater.at(3)).hasMatch()) << updater.at(3).toStdString();
    EXPECT_EQ(updater.at(4), QString());
}

TEST_F(TallyraProgram, ARunnableJobPlacesTheWaitingPiecesAndSaves)
{
    SavedMarker marker(mFolder.path());
    marker.waiting(3);
    const QString path = marker.save();
    const QString jobPath = job(path).write(mFolder.path());

    const Run r = run({jobPath, QStringLiteral("en_GB")});
    EXPECT_EQ(r.status, QProcess::NormalExit);
    EXPECT_EQ(r.code, 0);

    const SavedMarker::Reloaded reloaded = SavedMarker::reload(path);
    ASSERT_TRUE(reloaded.document);
    EXPECT_EQ(reloaded.groups, 3);
    EXPECT_EQ(reloaded.fabric->Premiere_Piece->Get_Qte_Piece_Grandeur_Layer(1, false, 1), 0);
}

} // namespace
