#include "estimator/tallyra/MarkerThread.h"

#include "estimator/engine/ParvexEngine.h"

#include <QDeadlineTimer>
#include <QtDebug>

#include <exception>

namespace n_Placeur {

CMarkerThread::CMarkerThread(ParvexEngine* moteur, QObject* parent) : QThread(parent), mMoteur(moteur) {}

CMarkerThread::~CMarkerThread()
{
    // Destroying a running QThread ends the program; the owner has stopped the
    // engine already, so the wait is short.
    if (mMoteur && isRunning()) {
        mMoteur->stop();
        wait();
    }
}

bool CMarkerThread::waitForFinished(unsigned long ms)
{
    return wait(QDeadlineTimer(qint64(ms)));
}

void CMarkerThread::run()
{
    if (!mMoteur)
        return;
    // The log's line composer belongs to the GUI thread: this thread reports on
    // Qt's warning output, which is where level-2 lines of a program without a
    // main window go.
    try {
        mMoteur->start();
    } catch (std::exception const& e) {
        qWarning("The nesting search failed: %s", e.what());
    } catch (...) {
        qWarning("The nesting search failed");
    }
}

} // namespace n_Placeur
