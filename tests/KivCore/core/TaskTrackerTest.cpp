/*
 * Checks how several running tasks share one progress bar, and how objects are released later than
 * their last use. A task pairs a display format with an observer whose progress signal updates it;
 * a report of 100 ends the task. New tasks enter at the front of the list, rotation moves the
 * front one to the back, and what is shown goes through the application's main window to a
 * recording info box. The TimingDeleter tests replace the clock with a variable and call the
 * timeout handler directly, so no test waits for real time.
 */
#include "KivCore/core/TaskTracker.h"

#include "KivCore/app/KivApplication.h"
#include "KivCore/core/InfoBox.h"
#include "KivCore/windows/MainWindow.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSpinBox>
#include <QStringList>
#include <QTimer>

#include <boost/make_shared.hpp>
#include <boost/weak_ptr.hpp>

#include <utility>
#include <vector>

using KivSystem::InfoBox;
using KivSystem::TaskObserver;
using KivSystem::TaskTracker;
using KivSystem::TimingDeleter;

namespace {

// Records what reaches the status area, one line per call.
class RecordingInfoBox : public InfoBox
{
public:
    QStringList calls;

    void setMousePos(KivSystem::Point2D const&) override { calls << QStringLiteral("mouse"); }
    // Recorded under its own word, so a progress value that reached the double overload instead of
    // the int one would break the expected list.
    void showItem(ItemFlag item, double, bool) override { calls << QStringLiteral("double %1").arg(item, 0, 16); }
    void showItem(ItemFlag item, int value) override
    {
        calls << (item == ItemProgress ? QStringLiteral("value %1").arg(value)
                                       : QStringLiteral("other item %1").arg(item, 0, 16));
    }
    void showItem(ItemFlag item, QString const& text) override
    {
        calls << (item == ItemProgress ? QStringLiteral("format ") + text
                                       : QStringLiteral("other item %1").arg(item, 0, 16));
    }
    void clearItems(QFlags<ItemFlag> items) override
    {
        // The mask is written in hexadecimal, so "clear 80000" in the tests stands for 0x80000.
        calls << QStringLiteral("clear %1").arg(items.toInt(), 0, 16);
    }

    // Hands over the calls and empties the list, so the next expectation covers only what happened
    // since this one.
    QStringList take() { return std::exchange(calls, QStringList()); }
};

class FakeMainWindow : public KivSystem::MainWindow
{
public:
    explicit FakeMainWindow(InfoBox* box) { mInfoBox = box; }
    KivSystem::Console* console() override { return nullptr; }
    KivSystem::ToolManager* toolManager() override { return nullptr; }
    KivSystem::KeypadManager* keypadManager() override { return nullptr; }
    QWidget* openDocumentWindow(KivSystem::DocumentPtr) override { return nullptr; }
};

// An observer that, like a real operation, keeps working after announcing its end.
class Job : public TaskObserver
{
public:
    void report(int percent)
    {
        Q_EMIT progressed(percent);
        lastReported = percent; // would touch freed memory had the signal destroyed us
    }
    int lastReported = -1;
};

// A test body runs no event loop, so deleteLater alone would destroy nothing here. The null
// receiver together with the event type delivers the pending deletions of all objects, and no
// other posted events.
void processDeferredDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The tracker shows its tasks through GetInfoBox(), that is through the main
// window of the test process's application object.
class TaskTrackerTest : public ::testing::Test
{
protected:
    void SetUp() override { KivSystem::KivApplication::instance()->setMainWindow(&window); }
    // Takes the window out of the application before the fixture destroys it, so the application,
    // which outlives the test, keeps no dangling pointer. Pending deletions are then run so that
    // they do not spill into the next test.
    void TearDown() override
    {
        KivSystem::KivApplication::instance()->setMainWindow(nullptr);
        processDeferredDeletes();
    }

    // Front task first, so the order of the result also shows the effect of additions and
    // rotations.
    QStringList formats() const
    {
        QStringList list;
        for (TaskTracker::TaskInfo const& task : tracker.tasks())
            list << task.format;
        return list;
    }

    // Declared before the window that points to it, and therefore destroyed after it. The tracker
    // likewise goes before both.
    RecordingInfoBox box;
    FakeMainWindow window{&box};
    TaskTracker tracker;
    // The fixture keeps its own reference to each job, so a finished job stays usable unless a
    // test resets the pointer.
    boost::shared_ptr<Job> a = boost::make_shared<Job>();
    boost::shared_ptr<Job> b = boost::make_shared<Job>();
    boost::shared_ptr<Job> c = boost::make_shared<Job>();
};

TEST(TaskTrackerFormat, PercentageIsAppendedUnlessTheTextPlacesIt)
{
    // What counts is "%p", not a bare percent sign: "50% done" still gets the suffix, while "%p
    // done" is kept as it is, even without a closing percent sign.
    const struct {
        char const* text;
        char const* format;
    } cases[] = {
        {"Plotting", "Plotting - %p%"},
        {"", " - %p%"},
        {"Cutting %p%", "Cutting %p%"},
        {"%p done", "%p done"},
        {"50% done", "50% done - %p%"},
    };
    for (auto const& c : cases)
        EXPECT_EQ(TaskTracker::displayFormat(QString::fromUtf8(c.text)), QString::fromUtf8(c.format)) << c.text;
}

TEST_F(TaskTrackerTest, OneTaskIsShownAtItsFirstReportWithoutRotation)
{
    tracker.addTask(QStringLiteral("Plotting"), a);
    EXPECT_TRUE(box.calls.isEmpty());
    EXPECT_EQ(tracker.rotationTimer(), nullptr);

    a->report(40);
    // The format is sent before the value, and neither was sent when the task was added.
    EXPECT_EQ(box.take(), QStringList({"format Plotting - %p%", "value 40"}));
    EXPECT_EQ(tracker.tasks().front().progress, 40);
}

TEST_F(TaskTrackerTest, SecondTaskBecomesCurrentAndTheDisplayRotates)
{
    tracker.addTask(QStringLiteral("A"), a);
    a->report(10);
    box.take();
    tracker.addTask(QStringLiteral("B"), b);
    // Unlike the first task, the second is shown as soon as it is added, with 0 because it has not
    // reported yet.
    EXPECT_EQ(box.take(), QStringList({"format B - %p%", "value 0"}));
    ASSERT_NE(tracker.rotationTimer(), nullptr);
    EXPECT_TRUE(tracker.rotationTimer()->isActive());
    EXPECT_EQ(tracker.rotationTimer()->interval(), 2000);

    // The list goes from B, A to A, B, and A comes back with the 10 stored from its earlier
    // report.
    tracker.switchTask();
    EXPECT_EQ(box.take(), QStringList({"format A - %p%", "value 10"}));
    tracker.switchTask();
    EXPECT_EQ(box.take(), QStringList({"format B - %p%", "value 0"}));

    // The timer drives the same rotation.
    QMetaObject::invokeMethod(tracker.rotationTimer(), "timeout", Qt::DirectConnection);
    EXPECT_EQ(box.take(), QStringList({"format A - %p%", "value 10"}));
}

TEST_F(TaskTrackerTest, ReportOfAnotherTaskChangesItsProgressButNotTheDisplay)
{
    tracker.addTask(QStringLiteral("A"), a);
    tracker.addTask(QStringLiteral("B"), b);
    box.take();

    a->report(30);
    EXPECT_TRUE(box.calls.isEmpty());
    // A is at the back because B was added in front of it. Its 30 is stored for its next turn
    // although the bar keeps showing B.
    EXPECT_EQ(tracker.tasks().back().progress, 30);

    b->report(55);
    EXPECT_EQ(box.take(), QStringList({"format B - %p%", "value 55"}));
}

TEST_F(TaskTrackerTest, FinishedTasksLeaveAndTheLastOneHidesTheBar)
{
    tracker.addTask(QStringLiteral("A"), a);
    tracker.addTask(QStringLiteral("B"), b);
    a->report(20);
    box.take();

    b->report(100);
    EXPECT_EQ(formats(), QStringList({"A - %p%"}));
    EXPECT_EQ(tracker.rotationTimer(), nullptr);
    // With one task left there is nothing to rotate, so the timer goes and A is shown at once with
    // the 20 it reported while hidden.
    EXPECT_EQ(box.take(), QStringList({"format A - %p%", "value 20"}));

    a->report(100);
    EXPECT_TRUE(tracker.tasks().empty());
    EXPECT_EQ(box.take(), QStringList({"clear 80000"}));
}

TEST_F(TaskTrackerTest, FinishingOneOfThreeKeepsTheRotation)
{
    tracker.addTask(QStringLiteral("A"), a);
    tracker.addTask(QStringLiteral("B"), b);
    QTimer* const timer = tracker.rotationTimer();
    tracker.addTask(QStringLiteral("C"), c);
    // The same pointer means the third task joined the running rotation instead of starting a new
    // timer.
    EXPECT_EQ(tracker.rotationTimer(), timer);
    box.take();

    a->report(100);
    EXPECT_EQ(formats(), QStringList({"C - %p%", "B - %p%"}));
    EXPECT_EQ(tracker.rotationTimer(), timer);
    // The list was C, B, A. Removing A leaves two tasks, so the timer stays, and the refresh shows
    // the front task C, which its own addition had not displayed.
    EXPECT_EQ(box.take(), QStringList({"format C - %p%", "value 0"}));
}

TEST_F(TaskTrackerTest, TasksSharingAnObserverMoveAndLeaveTogether)
{
    tracker.addTask(QStringLiteral("Plot"), a);
    tracker.addTask(QStringLiteral("Cut"), a);
    a->report(50);
    for (TaskTracker::TaskInfo const& task : tracker.tasks())
        EXPECT_EQ(task.progress, 50);

    // One report must remove both entries. A search that stopped at the first match would leave
    // the other task behind with a finished observer.
    a->report(100);
    EXPECT_TRUE(tracker.tasks().empty());
    EXPECT_EQ(tracker.rotationTimer(), nullptr);
    EXPECT_EQ(box.calls.last(), QStringLiteral("clear 80000"));
}

TEST_F(TaskTrackerTest, FinishedObserverOutlivesItsSignalUntilTheEventLoop)
{
    boost::weak_ptr<Job> watch = a;
    tracker.addTask(QStringLiteral("Plot"), a);
    // A raw pointer adds no reference, so the weak pointer shows exactly when the tracker's side
    // lets go.
    Job* const job = a.get();
    a.reset(); // the tracker now holds the only reference

    job->report(100); // ends inside the observer's own signal
    EXPECT_TRUE(tracker.tasks().empty());
    // The job is off the list but must still exist, because report() writes a member after the
    // signal returns. Only the deferred deletion below may free it.
    ASSERT_FALSE(watch.expired());
    EXPECT_EQ(job->lastReported, 100);

    processDeferredDeletes();
    EXPECT_TRUE(watch.expired());
}

TEST_F(TaskTrackerTest, RemovingAnUnknownTextOnlyShowsAgain)
{
    // Even a removal that matches nothing refreshes the display: an empty list clears the bar, and
    // otherwise the front task is sent again.
    tracker.removeTask(QStringLiteral("nothing"));
    EXPECT_EQ(box.take(), QStringList({"clear 80000"}));

    tracker.addTask(QStringLiteral("A"), a);
    tracker.removeTask(QStringLiteral("nothing"));
    EXPECT_EQ(formats(), QStringList({"A - %p%"}));
    EXPECT_EQ(box.take(), QStringList({"format A - %p%", "value 0"}));

    tracker.addTask(QStringLiteral("B"), b);
    box.take();
    tracker.removeTask(QStringLiteral("nothing"));
    EXPECT_EQ(formats(), QStringList({"B - %p%", "A - %p%"}));
    EXPECT_NE(tracker.rotationTimer(), nullptr);
    EXPECT_EQ(box.take(), QStringList({"format B - %p%", "value 0"}));
}

TEST_F(TaskTrackerTest, RemovingByTextMatchesTheDisplayFormat)
{
    tracker.addTask(QStringLiteral("Plot"), a);
    tracker.addTask(QStringLiteral("Plot - %p%"), b);
    tracker.addTask(QStringLiteral("Cut"), c);

    // "Plot" is turned into "Plot - %p%" before comparing, so this one call removes the first two
    // tasks, and the rotation ends with only "Cut" left.
    tracker.removeTask(QStringLiteral("Plot"));
    EXPECT_EQ(formats(), QStringList({"Cut - %p%"}));
    EXPECT_EQ(tracker.rotationTimer(), nullptr);
}

TEST_F(TaskTrackerTest, ThirdTaskWaitsForTheNextRotation)
{
    tracker.addTask(QStringLiteral("A"), a);
    tracker.addTask(QStringLiteral("B"), b);
    box.take();
    tracker.addTask(QStringLiteral("C"), c);
    EXPECT_TRUE(box.calls.isEmpty());

    // C was put in front without being shown, giving C, B, A. The switch moves C to the back, so B
    // is sent again and C has to wait for its turn.
    tracker.switchTask();
    EXPECT_EQ(formats(), QStringList({"B - %p%", "A - %p%", "C - %p%"}));
    EXPECT_EQ(box.take(), QStringList({"format B - %p%", "value 0"}));
}

TEST_F(TaskTrackerTest, ReportsFromOtherSendersAreIgnored)
{
    tracker.addTask(QStringLiteral("A"), a);
    // The slot identifies the task by the signal's sender. If either this direct call or the spin
    // box below were accepted, the 100 would end task A.
    tracker.updateTaskProgress(100); // no sender
    QSpinBox notAnObserver;
    notAnObserver.setRange(0, 100);
    QObject::connect(&notAnObserver, &QSpinBox::valueChanged, &tracker, &TaskTracker::updateTaskProgress);
    notAnObserver.setValue(100);
    EXPECT_EQ(tracker.tasks().size(), 1u);
    EXPECT_TRUE(box.calls.isEmpty());
}

TEST_F(TaskTrackerTest, DestroyingTheTrackerDropsItsObservers)
{
    boost::weak_ptr<Job> watch = a;
    auto own = std::make_unique<TaskTracker>();
    own->addTask(QStringLiteral("A"), a);
    own->addTask(QStringLiteral("B"), b);
    a.reset();
    // No deferred deletions are run before the check: the tracker's references must be gone as
    // soon as its destructor returns.
    own.reset();
    EXPECT_TRUE(watch.expired());
}

TEST_F(TaskTrackerTest, ApplicationMakesOneTrackerOnFirstUse)
{
    auto* app = KivSystem::KivApplication::instance();
    // Goes to the application's own tracker, not the fixture's. The info box is the same, since
    // both find it through the installed window.
    app->trackTask(QStringLiteral("Plot"), a);
    TaskTracker* const made = app->taskTracker();
    ASSERT_NE(made, nullptr);
    app->trackTask(QStringLiteral("Cut"), b);
    EXPECT_EQ(app->taskTracker(), made);
    EXPECT_EQ(box.take(), QStringList({"format Cut - %p%", "value 0"}));

    // Both tasks are ended so that the application's tracker holds nothing from this test
    // afterwards.
    a->report(100);
    b->report(100);
    EXPECT_TRUE(made->tasks().empty());
    EXPECT_EQ(box.calls.last(), QStringLiteral("clear 80000"));
}

// ---------------------------------------------------------------- TimingDeleter

struct Release {
    std::vector<void*>* released;
    int* destroyed;
};

// Reports through pointers into the fixture, because the deleter is handed over and may be gone
// when the test looks. Counting destructions separately from releases lets a test tell a released
// entry from a dropped one.
class RecordingDeleter : public TimingDeleter::Deleter
{
public:
    explicit RecordingDeleter(Release record) : mRecord(record) {}
    ~RecordingDeleter() override { ++*mRecord.destroyed; }
    // Stores only the address, so the record itself does not keep the object alive.
    void release(boost::shared_ptr<void> const& object) override { mRecord.released->push_back(object.get()); }

private:
    Release mRecord;
};

class TimingDeleterTest : public ::testing::Test
{
protected:
    // The clock counts in nanoseconds while add() takes its delay in seconds, so a delay of 2.0
    // corresponds to 2 * kSecond.
    static constexpr std::int64_t kSecond = 1000000000;

    std::unique_ptr<TimingDeleter::Deleter> deleter() { return std::make_unique<RecordingDeleter>(Release{&released, &destroyed}); }

    // Starting away from zero shows that a delay counts from the moment of add(): an entry of 2.0
    // seconds added at 5 is still held at 7.
    std::int64_t now = 5 * kSecond;
    std::vector<void*> released;
    int destroyed = 0;
    // Reads the variable anew on each call, so changing it is how time passes. Declared last, so
    // it is destroyed before the clock variable and the records its deleters write to.
    TimingDeleter timing{[this] { return now; }};
};

TEST_F(TimingDeleterTest, ReleasesOnTheFirstCheckAfterTheDelayAndNotBefore)
{
    auto object = boost::make_shared<int>(7);
    boost::weak_ptr<int> watch = object;
    timing.add(object, 2.0, deleter());
    object.reset();
    ASSERT_NE(timing.checkTimer(), nullptr);
    EXPECT_EQ(timing.checkTimer()->interval(), 1000);
    EXPECT_TRUE(timing.checkTimer()->isActive());

    now += 2 * kSecond; // exactly the delay: not yet, the delay must be exceeded
    timing.onTimeout();
    EXPECT_TRUE(released.empty());
    EXPECT_FALSE(watch.expired());

    // One millisecond more makes 2.001 seconds, which is over the delay of 2.0.
    now += kSecond / 1000;
    timing.onTimeout();
    ASSERT_EQ(released.size(), 1u);
    EXPECT_EQ(destroyed, 1);
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(timing.pendingCount(), 0u);
    // The periodic check exists only while entries are pending.
    EXPECT_EQ(timing.checkTimer(), nullptr);
}

TEST_F(TimingDeleterTest, EntriesLeaveInTheirOwnTime)
{
    auto late = boost::make_shared<int>(1);
    auto early = boost::make_shared<int>(2);
    timing.add(late, 10.0, deleter());
    QTimer* const timer = timing.checkTimer();
    timing.add(early, 1.0, deleter());
    EXPECT_EQ(timing.checkTimer(), timer);

    // After 3 seconds the entry of 1.0 is due and the one of 10.0 is not; the next step brings the
    // total to 13, which releases that one too.
    now += 3 * kSecond;
    timing.onTimeout();
    EXPECT_EQ(released, std::vector<void*>({early.get()}));
    EXPECT_EQ(timing.pendingCount(), 1u);
    EXPECT_EQ(timing.checkTimer(), timer);

    now += 10 * kSecond;
    timing.onTimeout();
    EXPECT_EQ(released, std::vector<void*>({early.get(), late.get()}));
    EXPECT_EQ(timing.checkTimer(), nullptr);
}

TEST_F(TimingDeleterTest, DestructionDropsEntriesWithoutCallingTheirDeleters)
{
    auto object = boost::make_shared<int>(3);
    boost::weak_ptr<int> watch = object;
    {
        TimingDeleter own([this] { return now; });
        own.add(object, 1.0, deleter());
        object.reset();
    }
    // The object is freed because its last reference goes with the entry. The deleter is destroyed
    // as well, but its release() is not called.
    EXPECT_TRUE(watch.expired());
    EXPECT_TRUE(released.empty());
    EXPECT_EQ(destroyed, 1);
}

TEST(TimingDeleterResetter, HoldsItsReferenceUntilQtDeletesIt)
{
    auto observer = boost::make_shared<TaskObserver>();
    boost::weak_ptr<TaskObserver> watch = observer;
    (new TimingDeleter::Resetter<TaskObserver>(observer))->deleteLater();
    // From here the Resetter holds the only reference, and it lives until its posted deletion is
    // delivered.
    observer.reset();
    EXPECT_FALSE(watch.expired());
    processDeferredDeletes();
    EXPECT_TRUE(watch.expired());
}

TEST(TimingDeleterInstance, IsOnePerProcess)
{
    EXPECT_EQ(&TimingDeleter::instance(), &TimingDeleter::instance());
    // The tests above add entries to TimingDeleter objects of their own, so the shared one is
    // expected to be empty.
    EXPECT_EQ(TimingDeleter::instance().pendingCount(), 0u);
}

} // namespace
