#pragma once

// Every modal box or dialog that library code raises runs through one replaceable
// hook, so tests and headless programs answer it instead of blocking.

#include <functional>

class QDialog;

namespace KivSystem {

// Receives the ready dialog (a QMessageBox, a QFileDialog, ...) and returns what
// its exec() would return.
typedef std::function<int(QDialog&)> ModalHook;

// Installs the hook (an empty one restores the default) and returns the previous one.
ModalHook setModalHook(ModalHook hook);

// Runs the dialog through the installed hook. Without one, a program that a person
// can see runs the dialog's exec(); a program without a screen anyone sees (the
// offscreen or minimal platform, no screen at all) waits for no answer: the dialog's
// title and text become one line on standard error and the answer is
// QDialog::Rejected, as if the dialog had been closed without a choice.
int execModal(QDialog& dialog);

} // namespace KivSystem
