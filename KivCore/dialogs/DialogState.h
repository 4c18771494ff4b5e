#pragma once

// The values a dialog's fields had when it was last accepted, so that it opens
// with them again. Values are kept in memory for the run of the program and, when
// a program asks for it, in its settings; the memory is consulted first.
//
// Keys: "panels/" + dialog object name + "/" + widget object name. Widgets
// without an object name are neither saved nor restored.

#include <QMap>
#include <QString>
#include <QVariant>

class QDialog;

namespace KivSystem {

class DialogState
{
public:
    static DialogState& instance();

    DialogState(DialogState const&) = delete;
    DialogState& operator=(DialogState const&) = delete;

    void restorePreviousState(QDialog& dialog) const;
    // Into the program's settings when persistent, else into the memory store.
    void saveState(QDialog const& dialog, bool persistent);

private:
    DialogState() = default;

    QMap<QString, QVariant> mStore;
};

} // namespace KivSystem
