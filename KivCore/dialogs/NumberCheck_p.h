#pragma once

// The check of numeric text fields that the dialogs and the settings pages share.
// Each caller supplies its messages, translated in its own context.

#include <QString>

class QLineEdit;
class QWidget;

namespace KivSystem {

class KivValidatorBase;

namespace Private {

class NumberCheck
{
public:
    struct Texts
    {
        QString notANumber;
        QString negative;
        QString nullOrNegative;
        // %1 and %2 stand for the validator's bound texts.
        QString outOfRange;
    };

    // groupSeparatorRule: a text holding the group separator of the locale of
    // measures is no number when that locale rejects group separators.
    NumberCheck(Texts texts, bool groupSeparatorRule);

    // Fills the message only when the check fails.
    bool isValid(QString const& text, KivValidatorBase const& validator, QString& message) const;
    // The first field below the container, in Qt's child order, that is editable,
    // has one of our validators and fails; null when all pass.
    QLineEdit* firstInvalidField(QWidget const& container, QString& message) const;

    // Fields the user cannot see or change are never judged.
    static bool isEditable(QLineEdit const* edit, QWidget const* container);
    // The field's validator when it is one of ours, else null.
    static KivValidatorBase const* ownValidator(QLineEdit const* edit);

private:
    Texts mTexts;
    bool mGroupSeparatorRule;
};

} // namespace Private

} // namespace KivSystem
