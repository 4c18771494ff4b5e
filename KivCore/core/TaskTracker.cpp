/*
 * Keeps a list of running tasks whose front entry is shown in the info box's progress item, and
 * holds objects back from destruction for a while. Progress signals enter through
 * updateTaskProgress, which finds the task by the signal's sender; a report of 100 leads to
 * removeTask, while a timer calls switchTask to bring the next task to the front. A removed task
 * hands its observer to a Resetter so that it outlives the signal being delivered. Separately,
 * TimingDeleter lists objects with a start time and a delay and checks them on a timer while
 * entries wait.
 */
#include "KivCore/core/TaskTracker.h"

#include "KivCore/core/InfoBox.h"
#include "KivCore/core/Logger.h"

#include <QElapsedTimer>
#include <QTimer>

#include <exception>

namespace KivSystem {

namespace {

constexpr int kRotationMs = 2000;
constexpr int kCheckMs = 1000;

// No exception may leave a slot; a failure is logged, if logging itself works.
void logSlotFailure(char const* slot, char const* what)
{
    try {
        DefaultLogger(2) << slot << "failed:" << what;
    } catch (...) {
    }
}

std::int64_t monotonicNanoseconds()
{
    // The timer starts on the first call and the result counts from there; TimingDeleter uses only
    // the difference between two readings.
    static QElapsedTimer const sinceStart = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return sinceStart.nsecsElapsed();
}

} // namespace

// ---------------------------------------------------------------- TaskObserver

TaskObserver::TaskObserver(QObject* parent) : QObject(parent) {}

TaskObserver::~TaskObserver() = default;

// ---------------------------------------------------------------- TaskTracker

TaskTracker::TaskTracker(QObject* parent) : QObject(parent) {}

TaskTracker::~TaskTracker() = default;

QString TaskTracker::displayFormat(QString const& text)
{
    // Applying this to its own result changes nothing: "Copy" becomes "Copy - %p%", which already
    // holds "%p". So removeTask finds a task by its plain text or by its stored format.
    if (text.contains(QLatin1String("%p")))
        return text;
    return text + QLatin1String(" - %p%");
}

void TaskTracker::addTask(QString const& text, boost::shared_ptr<TaskObserver> observer)
{
    connect(observer.get(), &TaskObserver::progressed, this, &TaskTracker::updateTaskProgress);
    mTasks.push_front(TaskInfo{displayFormat(text), std::move(observer), 0});
    // Rotation starts when the second task arrives; a third finds the timer already running, and a
    // lone task needs none.
    if (mTasks.size() == 2) {
        showCurrentTaskStatus();
        auto timer = std::make_unique<QTimer>();
        connect(timer.get(), &QTimer::timeout, this, &TaskTracker::switchTask);
        timer->setInterval(kRotationMs);
        timer->start();
        resetRotationTimer(std::move(timer));
    }
}

void TaskTracker::resetRotationTimer(std::unique_ptr<QTimer> timer)
{
    if (mRotationTimer)
        mRotationTimer->stop();
    mRotationTimer = std::move(timer);
}

void TaskTracker::removeTask(QString const& text)
{
    const QString format = displayFormat(text);
    removeTask([&format](TaskInfo const& task) { return task.format == format; });
}

void TaskTracker::removeTask(boost::function<bool(TaskInfo const&)> predicate)
{
    std::list<TaskInfo> removed;
    for (auto it = mTasks.begin(); it != mTasks.end();) {
        // Splicing moves the node into the other list, so its successor is taken first; afterwards
        // the iterator would walk on through removed.
        auto const next = std::next(it);
        if (predicate(*it))
            removed.splice(removed.end(), mTasks, it);
        it = next;
    }
    // The observer may be emitting the signal that led here, and this list may
    // hold its last reference: keep it alive until the event loop runs again.
    for (TaskInfo const& task : removed)
        (new TimingDeleter::Resetter<TaskObserver>(task.observer))->deleteLater();
    removed.clear();

    if (mTasks.size() >= 2) {
        showCurrentTaskStatus();
        return;
    }
    resetRotationTimer(nullptr);
    if (mTasks.empty())
        GetInfoBox()->clearItems(InfoBox::ItemProgress);
    else
        showCurrentTaskStatus();
}

void TaskTracker::showCurrentTaskStatus()
{
    if (mTasks.empty())
        return;
    InfoBox* box = GetInfoBox();
    box->showItem(InfoBox::ItemProgress, mTasks.front().format);
    box->showItem(InfoBox::ItemProgress, mTasks.front().progress);
}

void TaskTracker::switchTask()
{
    try {
        if (mTasks.size() < 2)
            return;
        // The node itself moves to the back without a copy: A, B, C becomes B, C, A, and B is
        // shown next.
        mTasks.splice(mTasks.end(), mTasks, mTasks.begin());
        showCurrentTaskStatus();
    } catch (std::exception const& e) {
        logSlotFailure("TaskTracker::switchTask", e.what());
    }
}

void TaskTracker::updateTaskProgress(int percent)
{
    try {
        // sender() is null unless a signal led here, so a direct call changes nothing.
        auto* observer = qobject_cast<TaskObserver*>(sender());
        if (mTasks.empty() || !observer)
            return;
        if (percent == 100) {
            removeTask([observer](TaskInfo const& task) { return task.observer.get() == observer; });
            return;
        }
        // One observer may stand behind several tasks, so the search does not end at the first
        // match.
        for (TaskInfo& task : mTasks) {
            if (task.observer.get() == observer)
                task.progress = percent;
        }
        if (mTasks.front().observer.get() == observer)
            showCurrentTaskStatus();
    } catch (std::exception const& e) {
        logSlotFailure("TaskTracker::updateTaskProgress", e.what());
    }
}

// ---------------------------------------------------------------- TimingDeleter

TimingDeleter::Deleter::~Deleter() = default;

TimingDeleter& TimingDeleter::instance()
{
    static TimingDeleter deleter;
    return deleter;
}

TimingDeleter::TimingDeleter(Clock clock, QObject* parent)
    : QObject(parent), mClock(clock ? std::move(clock) : Clock(&monotonicNanoseconds))
{
}

TimingDeleter::~TimingDeleter()
{
    delete mCheckTimer;
    mCheckTimer = nullptr;
}

void TimingDeleter::add(boost::shared_ptr<void> object, double delaySeconds, std::unique_ptr<Deleter> deleter)
{
    mEntries.push_back(Entry{std::move(object), delaySeconds, mClock(), std::move(deleter)});
    startTimer();
}

void TimingDeleter::startTimer()
{
    if (mEntries.size() != 1 || mCheckTimer)
        return;
    mCheckTimer = new QTimer(this);
    mCheckTimer->setInterval(kCheckMs);
    connect(mCheckTimer, &QTimer::timeout, this, &TimingDeleter::onTimeout);
    mCheckTimer->start();
}

void TimingDeleter::stopTimer()
{
    if (!mEntries.empty() || !mCheckTimer)
        return;
    mCheckTimer->stop();
    delete mCheckTimer;
    // A null pointer is what lets startTimer create a new timer for the next entry.
    mCheckTimer = nullptr;
}

void TimingDeleter::onTimeout()
{
    const std::int64_t now = mClock();
    for (auto it = mEntries.begin(); it != mEntries.end();) {
        // An entry goes only when strictly more than its delay has passed, and only at a check:
        // with 1.5 seconds and checks about 1 and 2 seconds after the start, it stays at the first
        // and goes at the second.
        const double elapsedSeconds = double(now - it->start) / 1e9;
        if (elapsedSeconds <= it->delaySeconds) {
            ++it;
            continue;
        }
        try {
            if (it->deleter)
                it->deleter->release(it->object);
        } catch (std::exception const& e) {
            logSlotFailure("TimingDeleter::onTimeout", e.what());
        }
        // The entry is dropped even when its deleter threw, so a failing release is not tried
        // again.
        it = mEntries.erase(it);
    }
    stopTimer();
}

} // namespace KivSystem
