// Long timed runs of the real engine driven in process through the program's
// library, as its entry drives them: the engine, the dialog shown, the messenger
// wired to the dialog, the placement started. The ways a user or another
// instance stops the run, and that the stop saves the marker exactly once.
#include "tests/estimator/acceptance/Acceptance.h"

#include "KivCore/ipc/UdpPortOwner.h"
#include "estimator/engine/ParvexEngine.h"
#include "estimator/tallyra/AutomaticMarkerDialog.h"
#include "estimator/tallyra/MarkerThread.h"
#include "estimator/tallyra/PlacementAutomatique.h"
#include "estimator/tallyra/Programme.h"
#include "tests/estimator/tallyra/EventLoopWait.h"
#include "tests/support/WarningCatcher.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QThread>

#include <unistd.h>

#include <functional>
#include <memory>

using namespace TallyraTest;
using n_Placeur::AutomaticMarkerDialog;

namespace {

constexpr char kInProcessLimit[] = "600";
// Long enough for a datagram on the loopback and a stop; far below the limit.
constexpr int kInProcessStopMs = 10000;
// Written over the saved marker after the stop: whatever saves later replaces it.
const QByteArray kInProcessSentinel("nothing may be saved after the stop");

// What the program's entry builds, destroyed in its order: the messenger, then
// the dialog (whose bridge saves when that has not happened yet), then the engine.
struct InProcessRun
{
    explicit InProcessRun(QString const& job) : engine(job)
    {
        dialog.setVisible(true);
        dialog.raise();
        messenger = std::make_unique<KivSystem::KivIPC>(true, nullptr);
        QObject::connect(messenger.get(), &KivSystem::KivIPC::messageReceived, &dialog,
                         &AutomaticMarkerDialog::on_recvProcessMsg);
        QObject::connect(messenger.get(), &KivSystem::KivIPC::messageReceived, [this] { ++messages; });
    }
    ~InProcessRun() { messenger.reset(); }

    QString label(char const* name) const { return dialog.findChild<QLabel*>(QLatin1String(name))->text(); }

    n_Placeur::ParvexEngine engine;
    AutomaticMarkerDialog dialog;
    std::unique_ptr<KivSystem::KivIPC> messenger;
    int messages = 0;
};

class InProcess : public Acceptance
{
protected:
    // The messenger's ports follow the application name, read once per process: a
    // private name keeps these runs off the ports of a program the user runs.
    static void SetUpTestSuite() { QCoreApplication::setApplicationName(QStringLiteral("TallyraInProcessRuns")); }

    void TearDown() override
    {
        KivSystem::setUdpPortOwnersLookup({});
        clearQuitRequest();
        Acceptance::TearDown();
    }

    // Pieces wait; job type 1 with a limit the test never reaches. The run is
    // started and its search under way: the dialog shows the time left and the
    // efficiency of the first layout.
    std::unique_ptr<InProcessRun> startLongRun()
    {
        SavedMarker m(folder(), 60.0);
        m.waitingShapesForALongSearch();
        mMarker = m.save();
        mBefore = survey(mMarker);
        mOriginal = SavedMarker::bytes(mMarker);
        const QString jobPath = job(mMarker, QStringLiteral("1"), QString::fromLatin1(kInProcessLimit)).write(folder());
        KivSystem::CDbMarkerShareGlobales::Reset_Instance();

        auto run = std::make_unique<InProcessRun>(jobPath);
        if (!run->dialog.startPlace(&run->engine)) {
            ADD_FAILURE() << "the placement did not start";
            return nullptr;
        }
        // The form's own texts carry no figures: wait for the poll's.
        const QRegularExpression polled(QStringLiteral("^Time Remaining: \\d"));
        const QRegularExpression efficiency(QStringLiteral("^Achieved Efficiency: \\d"));
        const bool searching = waitUntil([&] {
            return run->engine.estEnCours() && polled.match(run->label("labelMessage")).hasMatch()
                && efficiency.match(run->label("labelMessageEff")).hasMatch();
        });
        EXPECT_TRUE(searching) << run->label("labelMessage").toStdString();
        return searching ? std::move(run) : nullptr;
    }

    void expectStillRunning(InProcessRun const& run) const
    {
        EXPECT_TRUE(run.dialog.isVisible());
        EXPECT_TRUE(run.engine.estEnCours());
        EXPECT_TRUE(SavedMarker::bytes(mMarker) == mOriginal) << "saved while running";
    }

    // The stop as the user sees it, and the one save it made; the sentinel then
    // takes the marker's place.
    void expectStoppedAndSaved(InProcessRun& run)
    {
        EXPECT_EQ(run.label("labelMessage"), QStringLiteral("Stopping Nestora..."));
        EXPECT_TRUE(run.label("labelMessageEff").isEmpty());
        EXPECT_FALSE(run.dialog.isVisible());
        ASSERT_NE(run.dialog.placement(), nullptr);
        EXPECT_TRUE(run.dialog.placement()->thread()->isFinished());
        mSaved = SavedMarker::bytes(mMarker);
        EXPECT_NE(mSaved, mOriginal) << "the stop did not save";
        writeMarker(kInProcessSentinel);
    }

    // After the run is gone: nothing replaced the sentinel, and the saved marker
    // passes the checker with every waiting piece placed (the first layout lays
    // them all).
    void expectNothingMoreAndAValidMarker()
    {
        EXPECT_EQ(SavedMarker::bytes(mMarker), kInProcessSentinel);
        writeMarker(mSaved);
        const SavedMarker::Reloaded after = SavedMarker::reload(mMarker);
        ASSERT_TRUE(after.document);
        const n_Banc::t_VerdictMarker verdict = n_Banc::VerifierMarker(mBefore, after.document->drawing().get(), {});
        EXPECT_TRUE(verdict.valide) << verdict.probleme;
        EXPECT_EQ(verdict.nouveauxGroupes, 12);
    }

    void writeMarker(QByteArray const& bytes)
    {
        QFile file(mMarker);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    QString mMarker;
    n_Banc::t_ReleveMarker mBefore;
    QByteArray mOriginal;
    QByteArray mSaved;
};

struct InProcessStop
{
    char const* name;
    // Acts once on the running dialog; the sender is the test's own messenger.
    std::function<void(InProcessRun&, KivSystem::KivIPC& sender)> act;
    // Acts a second time, the dialog shown again, before the run is destroyed.
    bool twice;
};

void PrintTo(InProcessStop const& row, std::ostream* out) { *out << row.name; }

const InProcessStop kInProcessStops[] = {
    {"StopButton",
     [](InProcessRun& r, KivSystem::KivIPC&) {
         QTest::mouseClick(r.dialog.findChild<QPushButton*>(QStringLiteral("pushButtonStop")), Qt::LeftButton);
     },
     false},
    {"EscTwice", [](InProcessRun& r, KivSystem::KivIPC&) { QTest::keyClick(&r.dialog, Qt::Key_Escape); }, true},
    {"CloseMessageTwice",
     [](InProcessRun& r, KivSystem::KivIPC&) { r.dialog.on_recvProcessMsg(QStringLiteral("close_all:x")); }, true},
    {"CloseDatagramTwice",
     [](InProcessRun& r, KivSystem::KivIPC& sender) {
         const int before = r.messages;
         ASSERT_TRUE(sender.sendMessage(QStringLiteral("close_all:x")));
         ASSERT_TRUE(waitUntil([&] { return r.messages > before; }, kInProcessStopMs));
     },
     true},
};

class InProcessStops : public InProcess, public ::testing::WithParamInterface<InProcessStop>
{};

TEST_P(InProcessStops, StopOnceSaveOnceAndNothingWhenTheDialogGoes)
{
    InProcessStop const& row = GetParam();
    std::unique_ptr<InProcessRun> run = startLongRun();
    ASSERT_TRUE(run);
    KivSystem::KivIPC sender(false);

    row.act(*run, sender);
    ASSERT_NO_FATAL_FAILURE(expectStoppedAndSaved(*run));
    if (row.twice) {
        run->dialog.show();
        row.act(*run, sender);
        EXPECT_EQ(SavedMarker::bytes(mMarker), kInProcessSentinel);
    }
    run.reset();
    expectNothingMoreAndAValidMarker();
}

INSTANTIATE_TEST_SUITE_P(Rows, InProcessStops, ::testing::ValuesIn(kInProcessStops),
                         [](::testing::TestParamInfo<InProcessStop> const& info) { return std::string(info.param.name); });

// Return is not Esc: the key goes to the plain widget and the search goes on.
TEST_F(InProcess, ReturnDoesNotStop)
{
    std::unique_ptr<InProcessRun> run = startLongRun();
    ASSERT_TRUE(run);
    QTest::keyClick(&run->dialog, Qt::Key_Return);
    QTest::keyClick(&run->dialog, Qt::Key_Enter);
    expectStillRunning(*run);
    EXPECT_TRUE(run->label("labelMessage").startsWith(QLatin1String("Time Remaining")));

    QTest::keyClick(&run->dialog, Qt::Key_Escape);
    ASSERT_NO_FATAL_FAILURE(expectStoppedAndSaved(*run));
    run.reset();
    expectNothingMoreAndAValidMarker();
}

// A "close_all" from a socket of another user is dropped and the run goes on;
// the same socket, seen as this user's again, stops it.
TEST_F(InProcess, CloseFromAnotherUserLeavesTheRunGoing)
{
    std::unique_ptr<InProcessRun> run = startLongRun();
    ASSERT_TRUE(run);
    KivSystem::KivIPC sender(false);
    {
        KivTest::WarningCatcher log;
        KivSystem::setUdpPortOwnersLookup([](quint16, QList<uint>* owners) {
            *owners = {uint(geteuid()) + 1};
            return true;
        });
        for (int i = 0; i < 2; ++i)
            ASSERT_TRUE(sender.sendMessage(QStringLiteral("close_all:x")));
        ASSERT_TRUE(waitUntil([&] { return log.lines().size() >= 2; }, kInProcessStopMs));
        KivSystem::setUdpPortOwnersLookup({});
        EXPECT_TRUE(log.saw(QStringLiteral("belongs to user"))) << log.lines().value(0).toStdString();
    }
    EXPECT_EQ(run->messages, 0);
    expectStillRunning(*run);

    ASSERT_TRUE(sender.sendMessage(QStringLiteral("close_all:x")));
    ASSERT_TRUE(waitUntil([&] { return !run->dialog.isVisible(); }, kInProcessStopMs));
    ASSERT_NO_FATAL_FAILURE(expectStoppedAndSaved(*run));
    run.reset();
    expectNothingMoreAndAValidMarker();
}

} // namespace
