// A second process for the messenger's tests. It runs in the caller's environment
// (same runtime folder) and reports on its standard output, one line per event.
//
//   IpcPeer local <key>                  listen in local mode; "ready", then
//                                        "message:<text>" per message; "quit" ends it
//   IpcPeer send <key> <message>         send once in local mode; exit 0 when delivered
//   IpcPeer marker <key>                 take the marker in local mode without listening;
//                                        "first" or "running", then the end
//   IpcPeer udp <application name>       listen in UDP mode; "ready", then
//                                        "message:<text>"; a message beginning with
//                                        "close_all" ends it
#include "KivCore/ipc/SingleApplication.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTimer>

#include <cstdio>

using KivSystem::SingleApplication;

namespace {

void report(QString const& line)
{
    std::fputs((line + QLatin1Char('\n')).toUtf8().constData(), stdout);
    std::fflush(stdout);
}

int usage()
{
    std::fputs("usage: IpcPeer local <key> | send <key> <message> | marker <key> | udp <application name>\n", stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return usage();
    const QString mode = args.at(1);

    if (mode == QLatin1String("marker")) {
        SingleApplication marker(args.at(2), false);
        report(marker.isRunning() ? QStringLiteral("running") : QStringLiteral("first"));
        return 0;
    }
    if (mode == QLatin1String("send")) {
        if (args.size() < 4)
            return usage();
        return SingleApplication::sendMessage(args.at(2), false, args.at(3), 500) ? 0 : 1;
    }

    SingleApplication* messenger = nullptr;
    QString quitPrefix;
    if (mode == QLatin1String("local")) {
        messenger = new SingleApplication(args.at(2), true, &app);
        quitPrefix = QStringLiteral("quit");
    } else if (mode == QLatin1String("udp")) {
        QCoreApplication::setApplicationName(args.at(2));
        messenger = new SingleApplication(true, &app);
        quitPrefix = QStringLiteral("close_all");
    } else {
        return usage();
    }

    QObject::connect(messenger, &SingleApplication::messageReceived, &app, [&](QString const& text) {
        report(QStringLiteral("message:") + text);
        if (text.startsWith(quitPrefix))
            QTimer::singleShot(0, &app, &QCoreApplication::quit);
    });
    report(QStringLiteral("ready"));
    return app.exec();
}
