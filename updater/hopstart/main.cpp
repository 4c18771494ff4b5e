#include "KivCore/core/SaveFile.h"
#include "updater/hopstart/Hopstart.h"

#include <QCoreApplication>
#include <QStringList>

int main(int argc, char** argv)
{
    // A core application: an installer may start this without any display, where
    // a GUI application could not even be built. It serves the waits' event
    // processing; no window and no event loop.
    QCoreApplication app(argc, argv);
    KivSystem::ignoreFileSizeSignal();

    // The arguments are taken as Latin-1 text, whatever the local encoding.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLatin1(argv[i]);

    return KivSystem::runHopstart(arguments, KivSystem::HopstartEnvironment::system());
}
