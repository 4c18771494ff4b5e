#pragma once

// A modal hook for tests that check what the user would have been told: every box is
// answered Ok at once and its text noted, in the order shown.

#include "KivCore/app/ModalHook.h"

#include <QDialog>
#include <QMessageBox>
#include <QStringList>

namespace LaybookTest {

inline KivSystem::ModalHook noteAndAnswerOk(QStringList* shown)
{
    return [shown](QDialog& dialog) {
        auto* box = qobject_cast<QMessageBox*>(&dialog);
        *shown << (box != nullptr ? box->text() : QStringLiteral("<not a message box>"));
        return int(QMessageBox::Ok);
    };
}

} // namespace LaybookTest
