// Tallyra <job file> [<locale name>]: places the pieces of a marker that still
// wait for a place and saves the marker; Tallyra close_all: stops the running
// instances. Exit code -1 without an argument, 0 otherwise.
#include "KivCore/app/KivApplication.h"
#include "estimator/tallyra/Programme.h"

#include <memory>

int main(int argc, char** argv)
{
    if (argc < 2)
        return -1;
    auto application = std::make_unique<KivSystem::KivApplication>(argc, argv);
    const int code = n_Placeur::executerTallyra(*application, argc, argv);
    // Everything of the run is gone before the application.
    application.reset();
    return code;
}
