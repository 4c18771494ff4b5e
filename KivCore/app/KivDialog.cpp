/*
 * Checks a dialog's line edits against their validators before the dialog may close. accept()
 * stops at the first field that doValidateInputs() rejects, and markInvalid() puts the focus there
 * and shows the reason as a tooltip until the user edits the text. validateInput() runs the same
 * check on a single field.
 */
#include "KivCore/app/KivDialog.h"

#include "KivCore/app/DialogState.h"
#include "KivCore/core/Exceptions.h"
#include "KivCore/units/KivLocale.h"

#include <QLineEdit>
#include <QToolTip>

#include <cmath>
#include <limits>

namespace KivSystem {

namespace {

// Bounds are compared within the double-precision epsilon, never with ==.
bool sameBound(double a, double b)
{
    return std::fabs(a - b) <= std::numeric_limits<double>::epsilon();
}

// Fields the user cannot see or change are never judged.
bool isCheckedField(QLineEdit const* edit, QWidget const* dialog)
{
    // Visibility is asked relative to the dialog, so fields count even before the dialog itself is
    // shown, while those on a hidden page are skipped.
    return edit->isEnabled() && edit->isVisibleTo(dialog);
}

// Null when the edit has no validator or one of another class; such a field passes unchecked.
KivValidatorBase const* ownValidator(QLineEdit const* edit)
{
    return qobject_cast<KivValidatorBase const*>(edit->validator());
}

} // namespace

KivDialog::KivDialog(QWidget* parent)
    : QDialog(parent, Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setCursor(Qt::ArrowCursor);
}

void KivDialog::loadPreviousState()
{
    DialogState::instance().restorePreviousState(*this);
    mStateRestored = true;
}

bool KivDialog::isValidNumber(QString const& text, KivValidatorBase const& validator, QString& message)
{
    // The pair tells first whether the text reads as a number, then whether it lies in range. The
    // second is used only after the first holds.
    const QPair<bool, bool> check = validator.checkNumber(text);
    if (!check.first) {
        message = tr("This is not a valid number.");
        return false;
    }

    // The validator may read group separators that the user's number options
    // forbid. The separator is a text since Qt 6; an empty one would be found in
    // every text, so only a real separator refuses.
    const KivLocale locale;
    const QString separator = locale.groupSeparator();
    if (locale.numberOptions().testFlag(QLocale::RejectGroupSeparator) && !separator.isEmpty()
        && text.contains(separator)) {
        message = tr("This is not a valid number.");
        return false;
    }

    if (check.second)
        return true;

    const QPair<double, double> range = validator.rangeValues();
    // An upper end of this value counts as no limit, so the message names only the lower one: with
    // a range from 0 up to it, -5 gives "cannot be negative", while a range of 0 to 10 names both
    // ends.
    const double noUpperBound = 2147483647.0;
    if (sameBound(range.first, 0.0) && sameBound(range.second, noUpperBound)) {
        message = tr("This value cannot be negative.");
    } else if (sameBound(range.first, KivValidatorBase::kTinyNonNull) && sameBound(range.second, noUpperBound)) {
        message = tr("This value cannot be null or negative.");
    } else {
        const QPair<QString, QString> texts = validator.rangeTexts();
        message = tr("This value is out of expected range (%1 to %2).").arg(texts.first, texts.second);
    }
    return false;
}

void KivDialog::accept()
{
    if (!validateInputs())
        return;
    // State is saved only after the check has passed, and only if loadPreviousState() ran earlier;
    // a refused accept() leaves the stored state as it was.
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

// A validator passed in takes precedence over the edit's own. Without either, or when the field is
// disabled or hidden, the input counts as valid.
bool KivDialog::validateInput(QLineEdit* edit, KivValidatorBase const* validator)
{
    KIV_ASSERT(edit);
    if (!isCheckedField(edit, edit->window()))
        return true;
    if (!validator)
        validator = ownValidator(edit);
    if (!validator)
        return true;
    QString message;
    if (isValidNumber(edit->text(), *validator, message))
        return true;
    markInvalid(edit, message);
    return false;
}

// Returns the first failing edit in child order, or null when none fails; the message is written
// only on failure.
QLineEdit* KivDialog::doValidateInputs(QString& message)
{
    const QList<QLineEdit*> edits = findChildren<QLineEdit*>();
    for (QLineEdit* edit : edits) {
        if (!isCheckedField(edit, this))
            continue;
        KivValidatorBase const* validator = ownValidator(edit);
        if (validator && !isValidNumber(edit->text(), *validator, message))
            return edit;
    }
    return nullptr;
}

void KivDialog::markInvalid(QLineEdit* edit, QString const& message)
{
    // The focus moves before the tooltip appears, because Qt hides a tooltip when the focus
    // changes.
    edit->setFocus(Qt::OtherFocusReason);
    edit->selectAll();
    // The first edit after a failure clears the mark.
    connect(edit, &QLineEdit::textEdited, this, &KivDialog::onInvalidValueEdited, Qt::UniqueConnection);
    QToolTip::showText(edit->mapToGlobal(QPoint(0, 0)), message, edit);
}

// sender() names the edit only while this runs as a slot. Disconnecting keeps later keystrokes
// from coming here until the field fails again.
void KivDialog::onInvalidValueEdited()
{
    QToolTip::hideText();
    if (auto* edit = qobject_cast<QLineEdit*>(sender()))
        disconnect(edit, &QLineEdit::textEdited, this, &KivDialog::onInvalidValueEdited);
}

} // namespace KivSystem
