// Stopping a long run from outside: another process sends "close_all" to the ports
// the running program listens on, from a socket it keeps open, as the program's own
// close-all start does. The run stops, writes its placement back and saves.
#include "tests/estimator/acceptance/Acceptance.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QUdpSocket>

#include <vector>

using namespace TallyraTest;

namespace {

constexpr double kLongLimit = 600.0;
constexpr int kStopMs = 10000;

std::vector<quint16> busyPorts()
{
    return TallyraChild::busyPorts();
}

class CloseAll : public Acceptance
{
protected:
    // A request sent to the program's ports must reach no program outside the test.
    void SetUp() override
    {
        Acceptance::SetUp();
        if (TallyraChild::portsHeldOutside())
            GTEST_SKIP() << "a program outside the test holds a port of the program's range";
        ASSERT_TRUE(busyPorts().empty()) << "a port of the program's range is already held";
    }

    // A marker with enough waiting pieces to keep a timed search busy, and its job.
    QString longJob(QString const& type = QStringLiteral("1"))
    {
        SavedMarker m(folder(), 60.0);
        m.waitingShapesForALongSearch();
        mMarker = m.save();
        mBefore = survey(mMarker);
        mHash = hash(mMarker);
        return job(mMarker, type, QString::number(kLongLimit)).write(folder());
    }

    // Starts the run and waits until it listens; the ports it may listen on.
    std::vector<quint16> startAndWaitForItsPort(QString const& jobPath)
    {
        if (!tallyra().start({jobPath, QStringLiteral("en")}))
            return {};
        QElapsedTimer clock;
        clock.start();
        while (tallyra().running() && clock.elapsed() < 60000) {
            std::vector<quint16> busy = busyPorts();
            if (!busy.empty())
                return busy;
            QThread::msleep(20);
        }
        return {};
    }

    // Sends the text to every port every 500 ms, from one socket, for at most ms
    // or until the program ends; whether it ended.
    bool sendUntilItEnds(QByteArray const& text, std::vector<quint16> const& ports, int ms)
    {
        QElapsedTimer clock;
        clock.start();
        while (tallyra().running() && clock.elapsed() < ms) {
            for (quint16 port : ports)
                mSender.writeDatagram(text, QHostAddress::LocalHost, port);
            QElapsedTimer pause;
            pause.start();
            while (tallyra().running() && pause.elapsed() < 500)
                QThread::msleep(10);
        }
        return !tallyra().running();
    }

    // The run ended at 0 and its saved marker passes the checker.
    void expectStoppedAndSaved()
    {
        const TallyraChild::Run r = tallyra().finish(60000);
        ASSERT_FALSE(r.hung);
        EXPECT_EQ(r.status, QProcess::NormalExit);
        EXPECT_EQ(r.code, 0);
        EXPECT_TRUE(r.errorLines.isEmpty()) << r.errorLines.join('|').toStdString();
        EXPECT_NE(hash(mMarker), mHash);
        const SavedMarker::Reloaded after = SavedMarker::reload(mMarker);
        ASSERT_TRUE(after.document);
        const n_Banc::t_VerdictMarker verdict = n_Banc::VerifierMarker(mBefore, after.document->drawing().get());
        EXPECT_TRUE(verdict.valide) << verdict.probleme;
        EXPECT_GT(verdict.nouveauxGroupes, 0);
    }

    void TearDown() override
    {
        if (tallyra().running())
            tallyra().finish(0);
        Acceptance::TearDown();
    }

    QUdpSocket mSender;
    QString mMarker;
    QByteArray mHash;
    n_Banc::t_ReleveMarker mBefore;
};

struct Stop
{
    const char* name;
    const char* type;
    const char* datagram;
};

const Stop kStops[] = {
    {"TimedSearch", "1", "close_all"},
    {"PassThenEstimatedSearch", "0", "close_all"},
    {"AnythingAfterThePrefix", "1", "close_allX"},
};

class CloseAllStops : public CloseAll, public ::testing::WithParamInterface<Stop>
{};

TEST_P(CloseAllStops, AsSoonAsItListensAStopEndsTheRunWithItsPlacementSaved)
{
    const std::vector<quint16> ports = startAndWaitForItsPort(longJob(QString::fromLatin1(GetParam().type)));
    ASSERT_FALSE(ports.empty()) << "the program never listened";
    EXPECT_TRUE(sendUntilItEnds(QByteArray(GetParam().datagram), ports, kStopMs));
    expectStoppedAndSaved();
}

INSTANTIATE_TEST_SUITE_P(Rows, CloseAllStops, ::testing::ValuesIn(kStops),
                         [](::testing::TestParamInfo<Stop> const& info) { return std::string(info.param.name); });

TEST_F(CloseAll, TheRequestIsCaseSensitive)
{
    const std::vector<quint16> ports = startAndWaitForItsPort(longJob());
    ASSERT_FALSE(ports.empty()) << "the program never listened";
    EXPECT_FALSE(sendUntilItEnds(QByteArrayLiteral("CLOSE_ALL"), ports, 3000));
    EXPECT_TRUE(sendUntilItEnds(QByteArrayLiteral("close_all"), ports, kStopMs));
    expectStoppedAndSaved();
}

// A close-all start without a display asks nobody: its question becomes a line on
// standard error and the request goes out at once. The start is a second copy of
// the program with a home of its own, as another user session would run it.
TEST_F(CloseAll, ACloseAllStartWithoutADisplayStopsTheRunAtOnce)
{
    const std::vector<quint16> ports = startAndWaitForItsPort(longJob());
    ASSERT_FALSE(ports.empty()) << "the program never listened";

    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    TallyraChild closer(elsewhere.path());
    ASSERT_TRUE(closer.ready());
    const TallyraChild::Run c = closer.run({QStringLiteral("close_all:")}, watchdogMs(60.0));
    ASSERT_FALSE(c.hung) << "the close-all start waited";
    EXPECT_EQ(c.status, QProcess::NormalExit);
    EXPECT_EQ(c.code, 0);
    EXPECT_EQ(c.errorLines, QStringList{QStringLiteral("Tallyra: Setup has detected that Tallyra is currently running. "
                                                       "Please close all instances of it now.")});
    expectStoppedAndSaved();
}

} // namespace
