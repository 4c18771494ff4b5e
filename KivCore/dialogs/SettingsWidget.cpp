/*
 * Gives preference pages their number check and a single signal for edits. Both check methods go
 * through one shared set of messages, with the group separator rule switched off. The signal
 * wiring looks up the child widgets that exist at the time of the call, so a page must build its
 * widgets first.
 */
#include "KivCore/dialogs/SettingsWidget.h"

#include "KivCore/dialogs/NumberCheck_p.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QSpinBox>

namespace KivSystem {

namespace {

// Built anew on each call, so the messages follow the translation installed at that time. Their
// order must match the fields of Texts.
Private::NumberCheck pageCheck()
{
    return Private::NumberCheck({SettingsWidget::tr("This is not a valid number."),
                                 SettingsWidget::tr("This value cannot be negative."),
                                 SettingsWidget::tr("This value cannot be null or negative."),
                                 SettingsWidget::tr("This value is out of expected range (%1 to %2).")},
                                false);
}

} // namespace

SettingsWidget::SettingsWidget(QWidget* parent) : QWidget(parent) {}

SettingsWidget::~SettingsWidget() = default;

QLineEdit* SettingsWidget::validateInputs(QString& message)
{
    return pageCheck().firstInvalidField(*this, message);
}

void SettingsWidget::updateUnit(LengthUnit const&, LengthUnit const&) {}

// Texts set by the program (setText, setCurrentIndex) are no user edits, so the
// combo boxes and line edits are followed through their user signals only.
void SettingsWidget::connectModifiedSignals()
{
    for (QComboBox* box : findChildren<QComboBox*>())
        connect(box, &QComboBox::activated, this, &SettingsWidget::modified);
    for (QLineEdit* edit : findChildren<QLineEdit*>())
        connect(edit, &QLineEdit::textEdited, this, &SettingsWidget::modified);
    // Only checkable buttons emit toggled, so a plain push button never reports an edit. A
    // setChecked that changes the state reports one too.
    for (QAbstractButton* button : findChildren<QAbstractButton*>())
        connect(button, &QAbstractButton::toggled, this, &SettingsWidget::modified);
    // valueChanged also fires when the program sets a different value, so filling a spin box after
    // connecting emits modified.
    for (QSpinBox* box : findChildren<QSpinBox*>())
        connect(box, &QSpinBox::valueChanged, this, &SettingsWidget::modified);
    for (QDoubleSpinBox* box : findChildren<QDoubleSpinBox*>())
        connect(box, &QDoubleSpinBox::valueChanged, this, &SettingsWidget::modified);
    for (QGroupBox* group : findChildren<QGroupBox*>()) {
        if (group->isCheckable())
            connect(group, &QGroupBox::toggled, this, &SettingsWidget::modified);
    }
}

bool SettingsWidget::isValidNumber(QString const& text, KivValidatorBase const& validator, QString& message)
{
    return pageCheck().isValid(text, validator, message);
}

} // namespace KivSystem
