#pragma once

// The worker thread of the estimating program: it runs the nesting engine's
// search while the GUI thread shows the progress dialog. The engine is the
// caller's; the GUI thread may ask it to stop at any time and reads its result
// only once the thread has finished.

#include <QThread>

namespace n_Placeur {

class ParvexEngine;

class CMarkerThread : public QThread
{
    Q_OBJECT

public:
    CMarkerThread(ParvexEngine* moteur, QObject* parent = nullptr);
    ~CMarkerThread() override;

    // Waits at most ms milliseconds for the end of the thread; true when it has
    // ended (or never started).
    bool waitForFinished(unsigned long ms);

protected:
    // Runs the engine's start(). Nothing leaves it: the engine keeps its own
    // failures in its outcome code, and anything else is logged.
    void run() override;

private:
    ParvexEngine* mMoteur;
};

} // namespace n_Placeur
