// The worker thread: it runs the engine's search, lets nothing escape, and its
// wait ends with the thread.
#include "estimator/tallyra/MarkerThread.h"

#include "estimator/engine/ParvexEngine.h"
#include "tests/support/WarningCatcher.h"

#include <QSemaphore>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Its search blocks until released, or throws.
class HeldEngine : public n_Placeur::ParvexEngine
{
public:
    explicit HeldEngine(bool throws) : ParvexEngine(QString()), mThrows(throws) {}

    bool start() override
    {
        started.release();
        release.acquire();
        if (mThrows)
            throw std::runtime_error("search broke");
        return true;
    }

    QSemaphore started;
    QSemaphore release;

private:
    bool mThrows;
};

TEST(MarkerThread, WaitEndsWithTheSearch)
{
    HeldEngine engine(false);
    n_Placeur::CMarkerThread thread(&engine);
    EXPECT_STREQ(thread.metaObject()->className(), "n_Placeur::CMarkerThread");
    // Never started: nothing to wait for.
    EXPECT_TRUE(thread.waitForFinished(0));

    thread.start();
    engine.started.acquire();
    EXPECT_FALSE(thread.waitForFinished(10));
    EXPECT_FALSE(thread.isFinished());
    engine.release.release();
    while (!thread.waitForFinished(100)) {
    }
    EXPECT_TRUE(thread.isFinished());
}

TEST(MarkerThread, AFailingSearchIsLoggedAndEndsTheThread)
{
    HeldEngine engine(true);
    n_Placeur::CMarkerThread thread(&engine);
    KivTest::WarningCatcher log;
    thread.start();
    engine.release.release();
    while (!thread.waitForFinished(100)) {
    }
    EXPECT_TRUE(thread.isFinished());
    EXPECT_TRUE(log.saw(QStringLiteral("search broke")));
}

} // namespace
