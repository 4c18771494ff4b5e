#pragma once

// Waiting on the GUI thread for a run on the worker thread, for tests that drive
// the progress dialog in process.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include <functional>

namespace TallyraTest {

// Lets the event loop run until the condition holds; false when the guard
// expires first, so that a run that never gets there fails instead of hanging.
inline bool waitUntil(std::function<bool()> const& condition, int guardMs = 120000)
{
    const QDeadlineTimer guard(guardMs);
    while (!condition()) {
        if (guard.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// A worker that ended while no event loop ran has asked the application to quit,
// and every later loop would end at once: only the application's own loop clears
// that request.
inline void clearQuitRequest()
{
    QTimer::singleShot(0, QCoreApplication::instance(), [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
}

} // namespace TallyraTest
