#pragma once

// The estimating program's run, for an application object that already exists:
//
//     Tallyra <job file> [<locale name>]
//     Tallyra close_all:[anything]
//
// main() builds the application, calls executerTallyra and destroys the
// application last; the tests call it in process with their own application.

#include "KivCore/ipc/SingleApplication.h"

namespace KivSystem {

class KivApplication;

// The single-instance messenger as the estimating program names it: KivCore's,
// in its UDP mode.
using KivIPC = SingleApplication;

} // namespace KivSystem

namespace n_Placeur {

// Names the application, answers a close request to the running instances, or
// runs the job named by the first argument: the progress dialog, the silent
// update check, the messenger that lets another instance stop the run, the
// search, and the write-back and save while the dialog is destroyed. 0 in every
// case; the caller answers -1 to a command line without an argument.
int executerTallyra(KivSystem::KivApplication& application, int argc, char** argv);

} // namespace n_Placeur
