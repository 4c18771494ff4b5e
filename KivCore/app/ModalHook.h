#pragma once

// Every modal box or dialog that library code raises runs through one replaceable
// hook, so tests and headless programs answer it instead of blocking.

#include <functional>

class QDialog;

namespace KivSystem {

// Receives the ready dialog (a QMessageBox, a QFileDialog, ...) and returns what
// its exec() would return.
typedef std::function<int(QDialog&)> ModalHook;

// Installs the hook (an empty one restores exec()) and returns the previous one.
ModalHook setModalHook(ModalHook hook);

// Runs the dialog through the installed hook.
int execModal(QDialog& dialog);

} // namespace KivSystem
