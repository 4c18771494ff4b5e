#include "updater/platform/EventWait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>

namespace KivSystem {

void waitProcessingEvents(int ms)
{
    // A monotonic deadline: a clock set back during the wait must not stretch it.
    const QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, int(qMin<qint64>(deadline.remainingTime(), 100)));
}

} // namespace KivSystem
