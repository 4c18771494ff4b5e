// The progress dialog: its form and texts, the time and efficiency shown, and
// the keys and messages that stop a run.
#include "estimator/tallyra/AutomaticMarkerDialog.h"

#include "Laybook/marker/document/Document.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "Laybook/support/HorlogeProcesseur.h"
#include "estimator/engine/ParvexEngine.h"
#include "estimator/tallyra/MarkerThread.h"
#include "estimator/tallyra/PlacementAutomatique.h"
#include "tests/estimator/JobFile.h"
#include "tests/estimator/tallyra/EventLoopWait.h"
#include "tests/estimator/tallyra/TallyraMarker.h"
#include "tests/support/HorlogePasAPas.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <numeric>
#include <vector>

using n_Placeur::AutomaticMarkerDialog;

namespace {

TEST(ProgressTexts, NumbersOneToEightAndNothingElse)
{
    const struct
    {
        int number;
        char const* text;
    } rows[] = {
        {1, "Starting Nestora"}, {2, "Stopping Nestora"}, {3, "Combined Efficiency"}, {4, "Achieved Efficiency"},
        {5, "Time Remaining"},   {6, "Hr"},               {7, "Min"},                 {8, "Sec"},
        {0, ""},                 {9, ""},                 {-1, ""},
    };
    for (auto const& row : rows) {
        SCOPED_TRACE(row.number);
        EXPECT_EQ(AutomaticMarkerDialog::sMessageResource(n_Placeur::e_ChainesBarreProgression(row.number)),
                  QString::fromLatin1(row.text));
    }
}

TEST(ProgressTexts, TimeLeftInHoursAndMinutesOrMinutesAndSeconds)
{
    const struct
    {
        unsigned long seconds;
        char const* text;
    } rows[] = {
        {3725, "Time Remaining: 1 Hr 2 Min "},
        {125, "Time Remaining: 2 Min 5 Sec\t\t"},
        {3600, "Time Remaining: 1 Hr 0 Min "},
        {3599, "Time Remaining: 59 Min 59 Sec\t\t"},
        {1, "Time Remaining: 0 Min 1 Sec\t\t"},
        {90061, "Time Remaining: 25 Hr 1 Min "},
    };
    for (auto const& row : rows) {
        SCOPED_TRACE(row.seconds);
        EXPECT_EQ(AutomaticMarkerDialog::texteTempsRestant(row.seconds), QString::fromLatin1(row.text));
    }
}

TEST(ProgressTexts, EfficiencyInPercentHalvedWhenFolded)
{
    const struct
    {
        double efficiency;
        bool folded, sections;
        char const* text;
    } rows[] = {
        {0.8123, false, false, "Achieved Efficiency: 81.23%"},
        {0.8123, true, false, "Achieved Efficiency: 40.615%"},
        {0.8123, false, true, "Combined Efficiency: 81.23%"},
        {0.123456789, false, false, "Achieved Efficiency: 12.3457%"},
    };
    for (auto const& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(AutomaticMarkerDialog::texteEfficacite(row.efficiency, row.folded, row.sections),
                  QString::fromLatin1(row.text));
    }
}

TEST(ProgressDialog, FormAsDrawn)
{
    AutomaticMarkerDialog dialog;
    EXPECT_EQ(dialog.objectName(), QStringLiteral("AutomaticMarker"));
    EXPECT_EQ(dialog.size(), QSize(459, 69));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Tallyra"));
    // A close button and nothing else (Qt adds the title and menu it needs).
    EXPECT_TRUE(dialog.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(dialog.windowFlags()
                 & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowContextHelpButtonHint));
    EXPECT_FALSE(dialog.windowIcon().isNull());
    EXPECT_STREQ(dialog.metaObject()->className(), "n_Placeur::AutomaticMarkerDialog");

    auto* message = dialog.findChild<QLabel*>(QStringLiteral("labelMessage"));
    auto* efficiency = dialog.findChild<QLabel*>(QStringLiteral("labelMessageEff"));
    auto* bar = dialog.findChild<QProgressBar*>(QStringLiteral("progressBar"));
    auto* stop = dialog.findChild<QPushButton*>(QStringLiteral("pushButtonStop"));
    ASSERT_TRUE(message && efficiency && bar && stop);
    EXPECT_EQ(message->text(), QStringLiteral("Time Remaining:"));
    EXPECT_EQ(efficiency->text(), QStringLiteral("Achieved Efficiency:"));
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(stop->text(), QStringLiteral("Stop"));
}

// Without a job the keys still behave: Esc stops (the stopping text shows and the
// dialog is accepted, never rejected), other keys reach the plain widget.
TEST(ProgressDialog, EscStopsAndNeverRejects)
{
    AutomaticMarkerDialog dialog;
    dialog.show();
    QSignalSpy accepted(&dialog, &QDialog::accepted);
    QSignalSpy rejected(&dialog, &QDialog::rejected);

    QTest::keyClick(&dialog, Qt::Key_A);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(accepted.count(), 0);

    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_EQ(accepted.count(), 1);
    EXPECT_EQ(rejected.count(), 0);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("labelMessage"))->text(), QStringLiteral("Stopping Nestora..."));
    EXPECT_TRUE(dialog.findChild<QLabel*>(QStringLiteral("labelMessageEff"))->text().isEmpty());
}

TEST(ProgressDialog, OnlyTheFirstCloseMessageStops)
{
    AutomaticMarkerDialog dialog;
    dialog.show();
    QSignalSpy accepted(&dialog, &QDialog::accepted);
    dialog.on_recvProcessMsg(QStringLiteral("Close_all:"));
    dialog.on_recvProcessMsg(QStringLiteral("open_files:x"));
    EXPECT_EQ(accepted.count(), 0);
    dialog.on_recvProcessMsg(QStringLiteral("close_all:/jobs/a.xml"));
    EXPECT_EQ(accepted.count(), 1);
    dialog.show();
    dialog.on_recvProcessMsg(QStringLiteral("close_all"));
    EXPECT_EQ(accepted.count(), 1);
    EXPECT_TRUE(dialog.isVisible());
}

// Runs of the real engine on a saved marker, under one stepping clock for the
// engine and the dialog.
class DialogRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KivSystem::CDbMarkerShareGlobales::Reset_Instance();
        mPrevious = KivSystem::Fixer_Horloge_Processeur(mClock);
    }
    void TearDown() override
    {
        KivSystem::Fixer_Horloge_Processeur(mPrevious);
        KivSystem::CDbMarkerShareGlobales::Reset_Instance();
        TallyraTest::clearQuitRequest();
    }

    // A saved marker whose three pieces wait to be placed; its path.
    QString waitingMarker()
    {
        TallyraTest::SavedMarker marker(mFolder.path());
        marker.waiting(3);
        return marker.save();
    }

    QString jobFor(QString const& marker, char const* type, char const* limit)
    {
        TallyraTest::JobFile job;
        job.preference(QStringLiteral("TimeLimit"), QString::fromLatin1(limit));
        job.preference(QStringLiteral("PlacementType"), QString::fromLatin1(type));
        job.preference(QStringLiteral("MarkerPiecesInCharte"), QStringLiteral("1"));
        job.markerPath(marker);
        return job.write(mFolder.path());
    }

    static bool waitUntil(std::function<bool()> const& condition) { return TallyraTest::waitUntil(condition); }

    QTemporaryDir mFolder;
    KivTest::Horloge mClock{1000};
    KivSystem::t_Horloge_Processeur mPrevious;
};

// Holds the worker thread at its next reading of the step clock, so that the
// dialog polls a search that stands still; the GUI thread's readings pass.
class WorkerHold
{
public:
    explicit WorkerHold(KivTest::Horloge& clock) : mClock(clock)
    {
        clock.fixerCrochet([this](long) { atClock(); });
    }
    ~WorkerHold()
    {
        release();
        mClock.fixerCrochet({});
    }

    // Lets the event loop run until the worker stands at a clock reading.
    bool hold()
    {
        {
            std::lock_guard<std::mutex> lock(mMutex);
            mWanted = true;
        }
        const QDeadlineTimer guard(120000);
        for (;;) {
            {
                std::lock_guard<std::mutex> lock(mMutex);
                if (mHeld)
                    return true;
            }
            if (guard.hasExpired())
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
    }
    void release()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mWanted = false;
        mChanged.notify_all();
    }

private:
    void atClock()
    {
        if (QThread::currentThread() == QCoreApplication::instance()->thread())
            return;
        std::unique_lock<std::mutex> lock(mMutex);
        if (!mWanted)
            return;
        mHeld = true;
        mChanged.wait(lock, [this] { return !mWanted; });
        mHeld = false;
    }

    KivTest::Horloge& mClock;
    std::mutex mMutex;
    std::condition_variable mChanged;
    bool mWanted = false;
    bool mHeld = false;
};

TEST_F(DialogRun, ASearchThatEndsIsSavedWhenTheDialogGoes)
{
    const QString path = waitingMarker();
    const QByteArray before = TallyraTest::SavedMarker::bytes(path);
    n_Placeur::ParvexEngine engine(jobFor(path, "2", "5"));
    engine.fixerHorloge(mClock);
    {
        AutomaticMarkerDialog dialog;
        QSignalSpy accepted(&dialog, &QDialog::accepted);
        ASSERT_TRUE(dialog.startPlace(&engine));
        QEventLoop loop;
        QTimer::singleShot(120000, &loop, &QEventLoop::quit);
        EXPECT_EQ(loop.exec(), 0); // ended by the end of the worker thread
        EXPECT_EQ(accepted.count(), 1);
        ASSERT_NE(dialog.placement(), nullptr);
        EXPECT_TRUE(dialog.placement()->thread()->isFinished());
        // The save waits for the dialog's end.
        EXPECT_EQ(TallyraTest::SavedMarker::bytes(path), before);

        // With the engine's running flag off, polling changes nothing.
        engine.stop();
        auto* message = dialog.findChild<QLabel*>(QStringLiteral("labelMessage"));
        auto* efficiency = dialog.findChild<QLabel*>(QStringLiteral("labelMessageEff"));
        message->setText(QStringLiteral("as it was"));
        efficiency->setText(QStringLiteral("as it was too"));
        dialog.processOneThing();
        EXPECT_EQ(message->text(), QStringLiteral("as it was"));
        EXPECT_EQ(efficiency->text(), QStringLiteral("as it was too"));
        // Job placement type 2 shows no time text; the efficiency label is cleared.
        dialog.changeMessage(QStringLiteral("Time Remaining: 0 Min 1 Sec\t\t"));
        EXPECT_TRUE(message->text().isEmpty());
        EXPECT_TRUE(efficiency->text().isEmpty());
    }
    EXPECT_EQ(TallyraTest::SavedMarker::reload(path).groups, 3);
}

// The poll of a running timed search: the range is the engine's time, the
// remaining time in hours and minutes, the efficiency the engine's, in percent.
TEST_F(DialogRun, ThePollShowsTheSearchAsItStands)
{
    const QString path = waitingMarker();
    n_Placeur::ParvexEngine engine(jobFor(path, "1", "100000"));
    engine.fixerHorloge(mClock);
    WorkerHold worker(mClock);
    AutomaticMarkerDialog dialog;
    dialog.show();
    ASSERT_TRUE(dialog.startPlace(&engine));
    ASSERT_TRUE(waitUntil([&] { return engine.avoirEfficaciteCourante() > 0.0 && engine.estEnCours(); }));
    ASSERT_TRUE(worker.hold());
    ASSERT_TRUE(engine.estEnCours());

    dialog.processOneThing();
    auto* bar = dialog.findChild<QProgressBar*>(QStringLiteral("progressBar"));
    const std::vector<double> limits = engine.avoirTempsLimites();
    const double total = std::accumulate(limits.begin(), limits.end(), 0.0);
    EXPECT_DOUBLE_EQ(total, 100000.0);
    EXPECT_EQ(bar->minimum(), 0);
    EXPECT_EQ(bar->maximum(), 100000);
    // A step of the clock is a thousandth of a second: well under a minute has gone.
    EXPECT_LT(bar->value(), 40);
    EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("labelMessage"))->text(),
              QStringLiteral("Time Remaining: 27 Hr 46 Min "));
    EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("labelMessageEff"))->text(),
              QStringLiteral("Achieved Efficiency: %1%")
                  .arg(QString::number(engine.avoirEfficaciteCourante() * 100.0, 'g', 6)));

    worker.release();
    const ino_t before = TallyraTest::SavedMarker::file(path);
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("pushButtonStop")), Qt::LeftButton);
    EXPECT_NE(TallyraTest::SavedMarker::file(path), before);
}

TEST_F(DialogRun, StopAndEscWriteBackAndSaveOnce)
{
    const QString path = waitingMarker();
    n_Placeur::ParvexEngine engine(jobFor(path, "0", "100000"));
    engine.fixerHorloge(mClock);
    AutomaticMarkerDialog dialog;
    dialog.show();
    ASSERT_TRUE(dialog.startPlace(&engine));
    // The pass before the search has laid every piece once.
    ASSERT_TRUE(waitUntil([&] { return engine.avoirEfficaciteCourante() > 0.0; }));

    const ino_t before = TallyraTest::SavedMarker::file(path);
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("pushButtonStop")), Qt::LeftButton);
    EXPECT_TRUE(dialog.placement()->thread()->isFinished());
    const ino_t saved = TallyraTest::SavedMarker::file(path);
    ASSERT_NE(saved, before);
    EXPECT_FALSE(dialog.isVisible());

    dialog.show();
    QTest::keyClick(&dialog, Qt::Key_Escape);
    dialog.on_recvProcessMsg(QStringLiteral("close_all:"));
    EXPECT_EQ(TallyraTest::SavedMarker::file(path), saved);
}

// The bridge is built on the GUI thread before the event loop runs; a request made
// meanwhile (here posted before the building starts, so that the building's first
// look at the events takes it) leaves the building a second of the engine's clock.
// At 0.6 s a reading that second is over two pieces later: the engine is never
// given its input, nothing is started and the marker stays as it was.
TEST_F(DialogRun, AStopWhileALongBuildingGoesOnEndsItAndSavesNothing)
{
    const struct
    {
        char const* name;
        std::function<void(AutomaticMarkerDialog&)> post;
    } rows[] = {
        {"close_all",
         [](AutomaticMarkerDialog& d) {
             QMetaObject::invokeMethod(&d, "on_recvProcessMsg", Qt::QueuedConnection,
                                       Q_ARG(QString, QStringLiteral("close_all:")));
         }},
        {"Esc", [](AutomaticMarkerDialog& d) {
             QCoreApplication::postEvent(&d, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
         }},
        {"Stop", [](AutomaticMarkerDialog& d) {
             QMetaObject::invokeMethod(&d, "on_pushButtonStop_clicked", Qt::QueuedConnection);
         }},
    };
    for (auto const& row : rows) {
        SCOPED_TRACE(row.name);
        const QString path = waitingMarker();
        const QByteArray before = TallyraTest::SavedMarker::bytes(path);
        TallyraTest::RecordingEngine engine(jobFor(path, "1", "100000"));
        engine.fixerHorloge(KivTest::Horloge(600000));
        {
            AutomaticMarkerDialog dialog;
            dialog.show();
            row.post(dialog);
            EXPECT_FALSE(dialog.startPlace(&engine));
            EXPECT_EQ(engine.initialisations, 0);
            EXPECT_FALSE(dialog.isVisible());
            ASSERT_NE(dialog.placement(), nullptr);
            EXPECT_EQ(dialog.placement()->moteur(), nullptr);
        }
        EXPECT_EQ(TallyraTest::SavedMarker::bytes(path), before);
    }
}

// A small job stopped while its bridge is built still lays its pieces within the
// second the stop leaves it, and saves them.
TEST_F(DialogRun, AStopWhileASmallJobIsBuiltStillSavesItsPieces)
{
    const QString path = waitingMarker();
    n_Placeur::ParvexEngine engine(jobFor(path, "1", "100000"));
    engine.fixerHorloge(mClock);
    {
        AutomaticMarkerDialog dialog;
        dialog.show();
        QMetaObject::invokeMethod(&dialog, "on_recvProcessMsg", Qt::QueuedConnection,
                                  Q_ARG(QString, QStringLiteral("close_all:")));
        ASSERT_TRUE(dialog.startPlace(&engine));
        QEventLoop loop;
        QTimer::singleShot(120000, &loop, &QEventLoop::quit);
        EXPECT_EQ(loop.exec(), 0); // ended by the end of the worker thread
    }
    EXPECT_EQ(TallyraTest::SavedMarker::reload(path).groups, 3);
}

} // namespace
