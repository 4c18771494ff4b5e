/*
 * Lets a dialog close as accepted only when its number fields hold valid values. accept runs
 * validateInputs, which takes the first offending field from doValidateInputs and marks it for
 * correction. Field values are remembered on acceptance only if loadPreviousState was called
 * before.
 */
#include "KivCore/dialogs/KivDialog.h"

#include "KivCore/core/Exceptions.h"
#include "KivCore/dialogs/DialogState.h"
#include "KivCore/dialogs/NumberCheck_p.h"

#include <QLineEdit>
#include <QToolTip>

namespace KivSystem {

namespace {

// Built anew for each check, so the messages follow the translation in force at that moment.
Private::NumberCheck dialogCheck()
{
    return Private::NumberCheck({KivDialog::tr("This is not a valid number."),
                                 KivDialog::tr("This value cannot be negative."),
                                 KivDialog::tr("This value cannot be null or negative."),
                                 KivDialog::tr("This value is out of expected range (%1 to %2).")},
                                true);
}

} // namespace

KivDialog::KivDialog(QWidget* parent)
    : QDialog(parent, Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setCursor(Qt::ArrowCursor);
}

void KivDialog::loadPreviousState()
{
    // The fields must already exist and have their object names, since restoring looks through the
    // dialog's present children.
    DialogState::instance().restorePreviousState(*this);
    mStateRestored = true;
}

bool KivDialog::isValidNumber(QString const& text, KivValidatorBase const& validator, QString& message)
{
    return dialogCheck().isValid(text, validator, message);
}

void KivDialog::accept()
{
    if (!validateInputs())
        return;
    // Saved after validation, so rejected input is not offered next time; false keeps the values
    // in memory rather than in the settings.
    if (mStateRestored)
        DialogState::instance().saveState(*this, false);
    QDialog::accept();
}

bool KivDialog::validateInputs()
{
    QString message;
    QLineEdit* invalid = doValidateInputs(message);
    if (!invalid)
        return true;
    markInvalid(invalid, message);
    return false;
}

bool KivDialog::validateInput(QLineEdit* edit, KivValidatorBase const* validator)
{
    KIV_ASSERT(edit);
    // Fields that are not editable pass unchecked. For the others a null validator means the
    // field's own, and a field without one passes too.
    if (!Private::NumberCheck::isEditable(edit, edit->window()))
        return true;
    if (!validator)
        validator = Private::NumberCheck::ownValidator(edit);
    if (!validator)
        return true;
    QString message;
    if (isValidNumber(edit->text(), *validator, message))
        return true;
    markInvalid(edit, message);
    return false;
}

QLineEdit* KivDialog::doValidateInputs(QString& message)
{
    return dialogCheck().firstInvalidField(*this, message);
}

void KivDialog::markInvalid(QLineEdit* edit, QString const& message)
{
    // With the text selected, the user's next typing replaces the wrong value. The unique
    // connection keeps repeated failures of one field from stacking up slots.
    edit->setFocus(Qt::OtherFocusReason);
    edit->selectAll();
    // The first edit after a failure clears the mark.
    connect(edit, &QLineEdit::textEdited, this, &KivDialog::onInvalidValueEdited, Qt::UniqueConnection);
    QToolTip::showText(edit->mapToGlobal(QPoint(0, 0)), message, edit);
}

void KivDialog::onInvalidValueEdited()
{
    QToolTip::hideText();
    // The sender is the marked field; disconnecting it leaves later edits alone until it fails
    // again.
    if (auto* edit = qobject_cast<QLineEdit*>(sender()))
        disconnect(edit, &QLineEdit::textEdited, this, &KivDialog::onInvalidValueEdited);
}

} // namespace KivSystem
