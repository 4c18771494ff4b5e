// Tallyra <job file> [<locale name>]: places the pieces of a marker that still
// wait for a place and saves the marker; Tallyra close_all: stops the running
// instances. Exit code -1 without an argument, 0 otherwise. When no platform is
// chosen it runs on the display the environment names and, without one or when
// nothing answers there, offscreen.
#include "KivCore/app/KivApplication.h"
#include "estimator/tallyra/Programme.h"

#include <QByteArray>
#include <QtGlobal>

#include <cstring>
#include <memory>

namespace {

// Whether the environment or the command line chose the platform.
bool plateformeChoisie(int argc, char** argv)
{
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return true;
    for (int i = 1; i < argc; ++i) {
        if (argv[i] && (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0))
            return true;
    }
    return false;
}

// The platforms Qt tries in turn, each until one starts: those of the displays the
// environment names, Wayland before X as Qt orders them itself, then offscreen. A
// display that works is used as before; one that nothing answers on, or none at
// all, leaves the program offscreen instead of ending it on a signal.
QByteArray plateformesAEssayer()
{
    QByteArray liste;
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        liste += "wayland;";
    if (!qEnvironmentVariableIsEmpty("DISPLAY"))
        liste += "xcb;";
    return liste + "offscreen";
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return -1;
    // A batch program must not end on a signal for want of a screen: offscreen it
    // never asks anything.
    if (!plateformeChoisie(argc, argv))
        qputenv("QT_QPA_PLATFORM", plateformesAEssayer());
    auto application = std::make_unique<KivSystem::KivApplication>(argc, argv);
    const int code = n_Placeur::executerTallyra(*application, argc, argv);
    // Everything of the run is gone before the application.
    application.reset();
    return code;
}
