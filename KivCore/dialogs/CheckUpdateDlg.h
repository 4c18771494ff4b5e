#pragma once

// Waits, with a busy bar, until the updater reports that an interactive check has
// its answer, or until the user cancels.

#include "KivCore/dialogs/KivDialog.h"

#include <QString>

#include <memory>

class Ui_CheckUpdate;

namespace KivSystem {

class CheckUpdateDlg : public KivDialog
{
    Q_OBJECT

public:
    // Starts polling the updater's store at once.
    explicit CheckUpdateDlg(QWidget* parent = nullptr);
    ~CheckUpdateDlg() override;

protected:
    // One look at the stamp, whatever the timer.
    void timerEvent(QTimerEvent* event) override;

private:
    std::unique_ptr<Ui_CheckUpdate> mUi;
};

// An interactive check run with the given updater program: starts it, waits in the
// dialog, and tells the updater to stop when the user gives up. The main window's
// check uses the updater beside the program.
void runUpdateCheck(QWidget* parent, QString const& program);

} // namespace KivSystem
