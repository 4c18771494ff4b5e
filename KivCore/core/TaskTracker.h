#pragma once

// Progress of long operations shown in the main window's progress bar, and the
// deferred release of objects that must outlive the signal they are emitting.

#include <QObject>
#include <QString>

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>

class QTimer;

namespace KivSystem {

// Reports the progress of one long operation; 100 means finished.
class TaskObserver : public QObject
{
    Q_OBJECT

public:
    explicit TaskObserver(QObject* parent = nullptr);
    ~TaskObserver() override;

Q_SIGNALS:
    void progressed(int percent);
};

// The running tasks, the current one first. With two or more the progress bar
// turns through them every 2 seconds; a task leaves at 100 %, and the bar is
// hidden when none is left. All on the GUI thread.
class TaskTracker : public QObject
{
    Q_OBJECT

public:
    struct TaskInfo {
        QString format; // progress-bar format: "%p" is the percentage
        boost::shared_ptr<TaskObserver> observer;
        int progress = 0;
    };

    explicit TaskTracker(QObject* parent = nullptr);
    ~TaskTracker() override;

    // The text itself when it holds "%p", else the text followed by " - %p%".
    static QString displayFormat(QString const& text);

    void addTask(QString const& text, boost::shared_ptr<TaskObserver> observer);
    // Removes every task whose format is displayFormat(text).
    void removeTask(QString const& text);
    void removeTask(boost::function<bool(TaskInfo const&)> predicate);
    void showCurrentTaskStatus();

    std::list<TaskInfo> const& tasks() const { return mTasks; }
    // Present only while two or more tasks are listed.
    QTimer* rotationTimer() const { return mRotationTimer.get(); }

public Q_SLOTS:
    void updateTaskProgress(int percent);
    void switchTask();

private:
    void resetRotationTimer(std::unique_ptr<QTimer> timer);

    std::list<TaskInfo> mTasks;
    std::unique_ptr<QTimer> mRotationTimer;
};

// Releases objects later: either when control is back in the event loop (through a
// Resetter and deleteLater), or after a delay, checked once a second.
class TimingDeleter : public QObject
{
    Q_OBJECT

public:
    // Receives an object whose delay has passed, just before the list drops it.
    class Deleter
    {
    public:
        virtual ~Deleter();
        virtual void release(boost::shared_ptr<void> const& object) = 0;
    };

    // Holds one reference until Qt deletes it. A class template cannot carry
    // Q_OBJECT, and deleteLater needs none.
    template <class T>
    class Resetter : public QObject
    {
    public:
        explicit Resetter(boost::shared_ptr<T> object) : mObject(std::move(object)) {}

    private:
        boost::shared_ptr<T> mObject;
    };

    // Monotonic nanoseconds. The default reads the wall time since the process
    // began, not the processor time: an idle GUI process uses almost no processor
    // time, so a delay measured that way would hardly ever run out.
    using Clock = std::function<std::int64_t()>;

    // The process's deleter, made on first use and destroyed at the end of the process.
    static TimingDeleter& instance();

    explicit TimingDeleter(Clock clock = Clock(), QObject* parent = nullptr);
    // Drops the references still listed without calling their deleters.
    ~TimingDeleter() override;

    // Lists the object for release once more than delaySeconds have passed, and
    // starts the checks when it is the only entry.
    void add(boost::shared_ptr<void> object, double delaySeconds, std::unique_ptr<Deleter> deleter);
    std::size_t pendingCount() const { return mEntries.size(); }

    // With exactly one entry and no check running: starts checking every second.
    void startTimer();
    // With no entry: stops checking.
    void stopTimer();
    QTimer* checkTimer() const { return mCheckTimer; }

public Q_SLOTS:
    void onTimeout();

private:
    struct Entry {
        boost::shared_ptr<void> object;
        double delaySeconds;
        std::int64_t start;
        std::unique_ptr<Deleter> deleter;
    };

    Clock mClock;
    std::list<Entry> mEntries;
    QTimer* mCheckTimer = nullptr;
};

} // namespace KivSystem
