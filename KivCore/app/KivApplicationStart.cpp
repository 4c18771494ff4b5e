#include "KivCore/app/KivApplication.h"

#include "KivCore/app/KivApplicationStart_p.h"
#include "KivCore/app/ModalHook.h"
#include "KivCore/ipc/SingleApplication.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QMessageBox>
#include <QTimer>

#include <algorithm>
#include <exception>

namespace KivSystem {

namespace {

const QString kCloseAllMessage = QStringLiteral("close_all");
const QString kUpdaterPrefix = QStringLiteral("Updater:");
const QString kCloseAllPrefix = QStringLiteral("close_all:");
const QString kOpenFilesPrefix = QStringLiteral("open_files:");

constexpr int kRoundMs = 500;
constexpr int kEventSliceMs = 100;

// Keeps the program's own windows and timers alive while it waits, without
// spinning: each slice sleeps in an event loop until an event or its end.
void processEventsFor(int ms)
{
    const QDeadlineTimer until(ms);
    while (!until.hasExpired()) {
        QEventLoop loop;
        QTimer::singleShot(std::min<qint64>(kEventSliceMs, std::max<qint64>(until.remainingTime(), 0)), &loop,
                           &QEventLoop::quit);
        loop.exec();
    }
}

} // namespace

int KivApplication::getAppTask(int argc, char** argv)
{
    if (argc < 2 || !argv || !argv[1])
        return TaskStart;
    const QString first = QString::fromLocal8Bit(argv[1]);
    if (first.startsWith(kUpdaterPrefix))
        return TaskUpdater;
    if (first.startsWith(kCloseAllPrefix))
        return TaskCloseAll;
    return TaskStart;
}

bool KivApplication::isNeedCloseInstance()
{
    if (!SingleApplication(false).isRunning())
        return false;

    // The question is the first thing a close-all start shows: in the user's language.
    setLanguage(QString(), false);
    const QString name = applicationName();
    QMessageBox box(QMessageBox::Information, name,
                    tr("Setup has detected that %1 is currently running.\nPlease close all instances of it now.")
                        .arg(name),
                    QMessageBox::Ok);
    execModal(box);
    return true;
}

bool KivApplication::sendMessageToOtherInstances(QString const& message, int timeout)
{
    return sendMessageUntilNoneRuns(message, timeout, kCloseAllDeadlineMs);
}

bool sendMessageUntilNoneRuns(QString const& message, int timeout, int deadlineMs)
{
    const QDeadlineTimer deadline(deadlineMs);
    for (;;) {
        {
            SingleApplication messenger(false);
            if (!messenger.isRunning())
                return true;
            if (deadline.hasExpired()) {
                DefaultLogger(2) << "Instances of" << QCoreApplication::applicationName()
                                 << "still run after" << deadlineMs << "ms; the message" << message
                                 << "is no longer sent";
                return false;
            }
            // The datagram carries no acknowledgement: whether the instance heard it
            // shows only in whether it is gone at the next round. The messenger
            // lives through the wait: a listener drops a datagram whose sending
            // socket is gone before it reads it, as it cannot tell who sent it.
            messenger.sendMessage(message, timeout);
            processEventsFor(kRoundMs);
        }
    }
}

void KivApplication::receiveAppMsg(QString const& message)
{
    // A program's openFile may throw; nothing may leave a slot.
    try {
        if (message.startsWith(kCloseAllMessage) || message.startsWith(kUpdaterPrefix)) {
            // Once per process: a window that refused to close is not asked again.
            if (mClosingRequested)
                return;
            mClosingRequested = true;
            closeAllWindows();
        } else if (message.startsWith(kOpenFilesPrefix)) {
            if (!mMainWindow)
                return;
            const QStringList paths = message.mid(kOpenFilesPrefix.size()).split(QLatin1Char('|'), Qt::KeepEmptyParts);
            for (QString const& path : paths)
                openFile(path);
        }
    } catch (std::exception const& e) {
        DefaultLogger(2) << "Message" << message << "failed:" << e.what();
    }
}

} // namespace KivSystem
