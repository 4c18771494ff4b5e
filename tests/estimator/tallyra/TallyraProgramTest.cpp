// The program as a child process, as a user runs it with the settings as they are
// by default (tests/estimator/TallyraChild.h).
#include "Laybook/marker/document/Document.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "tests/estimator/JobFile.h"
#include "tests/estimator/TallyraChild.h"
#include "tests/estimator/tallyra/TallyraMarker.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

using TallyraTest::JobFile;
using TallyraTest::SavedMarker;
using TallyraTest::TallyraChild;

namespace {

// How long a child may take before it counts as hanging, on a loaded machine.
constexpr int kGuardMs = 120000;

// Gives each test its own folder and child. A test usually saves a marker there, writes a job
// naming it, runs the program on that job, then judges it from outside: exit code, error lines,
// the updater's record and the marker file.
class TallyraProgram : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The settings are one instance shared by the whole test process, so they are reset before
        // and after each test to keep one test's values out of the next.
        KivSystem::CDbMarkerShareGlobales::Reset_Instance();
        ASSERT_TRUE(mFolder.isValid());
        mChild = std::make_unique<TallyraChild>(mFolder.path());
        ASSERT_TRUE(mChild->ready());
        mProgram = mChild->program();
        mRecord = mChild->updaterRecord();
    }
    void TearDown() override { KivSystem::CDbMarkerShareGlobales::Reset_Instance(); }

    TallyraChild::Run run(QStringList const& arguments)
    {
        // EXPECT and not ASSERT, since a fatal assertion can only stand in a function that returns
        // void. A hung child therefore fails the test, but the caller still goes on with the
        // result.
        const TallyraChild::Run r = mChild->run(arguments, kGuardMs);
        EXPECT_FALSE(r.hung);
        return r;
    }

    // The updater's command line, once its record is complete.
    QStringList updaterArguments() { return mChild->updaterArguments(kGuardMs); }

    // Only fills in the job; the file exists once the caller has called write, whose path is what
    // the program receives.
    JobFile job(QString const& marker)
    {
        JobFile j;
        j.preference(QStringLiteral("TimeLimit"), QStringLiteral("5"));
        j.preference(QStringLiteral("PlacementType"), QStringLiteral("2"));
        j.preference(QStringLiteral("MarkerPiecesInCharte"), QStringLiteral("1"));
        j.markerPath(marker);
        return j;
    }

    // Declared before the child, so it is destroyed after it and the folder outlasts the child
    // that was given its path.
    QTemporaryDir mFolder;
    std::unique_ptr<TallyraChild> mChild;
    QString mProgram;
    QString mRecord;
};

TEST_F(TallyraProgram, WithoutAnArgumentNothingStarts)
{
    const TallyraChild::Run r = run({});
    EXPECT_EQ(r.status, QProcess::NormalExit);
    EXPECT_EQ(r.code, 255);
    // An updater would write its record from a process of its own, so the test waits a moment
    // before it takes the missing file to mean that none was started.
    QThread::msleep(200);
    EXPECT_FALSE(QFile::exists(mRecord));
}

TEST_F(TallyraProgram, CloseAllWithNoneRunningReadsNoJob)
{
    // A port held by another program could pass for a running instance, and the test needs there
    // to be none.
    if (TallyraChild::portsHeldOutside())
        GTEST_SKIP() << "a program outside the test holds a port of the program's range";
    const TallyraChild::Run r = run({QStringLiteral("close_all:x")});
    EXPECT_EQ(r.status, QProcess::NormalExit);
    EXPECT_EQ(r.code, 0);
    // A job that cannot run prints an error line and still starts the updater, as the next test
    // shows. Neither happening here means the argument was not taken for a job path.
    EXPECT_TRUE(r.errorLines.isEmpty()) << r.errorLines.join('|').toStdString();
    QThread::msleep(200);
    EXPECT_FALSE(QFile::exists(mRecord));
}

TEST_F(TallyraProgram, AJobThatCannotRunSaysSoOnceAndLeavesTheMarker)
{
    SavedMarker marker(mFolder.path(), {true, true}); // two layers: not estimated
    marker.waiting(1);
    const QString path = marker.save();
    // Read after the save and before the run, so that the later comparison covers only what the
    // program did.
    const QByteArray before = SavedMarker::bytes(path);
    const QString jobPath = job(path).write(mFolder.path());

    const TallyraChild::Run r = run({jobPath});
    EXPECT_EQ(r.status, QProcess::NormalExit);
    // A refused job still exits with 0; the refusal shows only in the single error line, which
    // names the job file.
    EXPECT_EQ(r.code, 0);
    ASSERT_EQ(r.errorLines.size(), 1) << r.errorLines.join('|').toStdString();
    EXPECT_TRUE(r.errorLines.first().contains(jobPath));
    EXPECT_EQ(SavedMarker::bytes(path), before);

    const QStringList updater = updaterArguments();
    // Fatal, because the checks below index up to 4. The last argument is an empty string that
    // must still be passed, so it counts among the five.
    ASSERT_EQ(updater.size(), 5) << updater.join('|').toStdString();
    EXPECT_EQ(updater.at(0), QFileInfo(mProgram).absoluteFilePath());
    EXPECT_EQ(updater.at(1), QStringLiteral("Tallyra"));
    EXPECT_EQ(updater.at(2), QStringLiteral("50"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{6}$")).match(updater.at(3)).hasMatch()) << updater.at(3).toStdString();
    EXPECT_EQ(updater.at(4), QString());
}

TEST_F(TallyraProgram, ARunnableJobPlacesTheWaitingPiecesAndSaves)
{
    // As the tests run it, offscreen; then as on a server with no display, where no
    // platform was chosen and Qt would find no screen to start on.
    for (bool display : {true, false}) {
        SCOPED_TRACE(display ? "offscreen" : "no display and no platform");
        if (!display) {
            for (char const* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
                mChild->unset(QString::fromLatin1(variable));
        }
        // Made anew in each pass, because the run before has used up the waiting copies in the
        // file. The new marker is saved under the same name.
        SavedMarker marker(mFolder.path());
        marker.waiting(3);
        const QString path = marker.save();
        const QString jobPath = job(path).write(mFolder.path());

        const TallyraChild::Run r = run({jobPath, QStringLiteral("en_GB")});
        EXPECT_EQ(r.status, QProcess::NormalExit);
        EXPECT_EQ(r.code, 0);
        EXPECT_TRUE(r.errorLines.isEmpty()) << r.errorLines.join('|').toStdString();

        const SavedMarker::Reloaded reloaded = SavedMarker::reload(path);
        ASSERT_TRUE(reloaded.document);
        // The two counts together show that the copies moved: three groups now lie on the layer,
        // and the waiting count has gone from 3 to 0.
        EXPECT_EQ(reloaded.groups, 3);
        EXPECT_EQ(reloaded.fabric->Premiere_Piece->Get_Qte_Piece_Grandeur_Layer(1, false, 1), 0);
    }
}

} // namespace
