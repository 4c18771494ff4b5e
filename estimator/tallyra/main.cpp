// Tallyra <job file> [<locale name>]: places the pieces of a marker that still
// wait for a place and saves the marker; Tallyra close_all: stops the running
// instances. Exit code -1 without an argument, 0 otherwise. Without a display and
// with no platform chosen it runs offscreen.
#include "KivCore/app/KivApplication.h"
#include "estimator/tallyra/Programme.h"

#include <QtGlobal>

#include <cstring>
#include <memory>

namespace {

// Whether Qt would look for a screen that nothing names: neither X nor Wayland is
// named, and no platform was chosen by the environment or on the command line.
bool sansEcranNiPlateforme(int argc, char** argv)
{
    if (!qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return false;
    for (int i = 1; i < argc; ++i) {
        if (argv[i] && (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0))
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return -1;
    // A batch program must not end on a signal for want of a display: without one it
    // runs offscreen, where it never asks anything.
    if (sansEcranNiPlateforme(argc, argv))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    auto application = std::make_unique<KivSystem::KivApplication>(argc, argv);
    const int code = n_Placeur::executerTallyra(*application, argc, argv);
    // Everything of the run is gone before the application.
    application.reset();
    return code;
}
