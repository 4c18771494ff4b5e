/*
 * Judges a number text in up to three steps: the validator must read a number, the optional
 * separator rule must not refuse it, and the value must lie in range. The first step that fails
 * picks the message. The search through a container runs this same check on its line edits and
 * stops at the first failure, so the message belongs to the field returned.
 */
#include "KivCore/dialogs/NumberCheck_p.h"

#include "KivCore/dialogs/KivDialog.h"
#include "KivCore/units/KivLocale.h"

#include <QLineEdit>

#include <cmath>
#include <limits>

namespace KivSystem {

namespace Private {

namespace {

// Bounds are compared within the double-precision epsilon, never with ==.
bool sameBound(double a, double b)
{
    // The epsilon is about 2.2e-16, so 0 and kTinyNonNull (1e-11) stay distinct bounds and lead to
    // different messages.
    return std::fabs(a - b) <= std::numeric_limits<double>::epsilon();
}

} // namespace

NumberCheck::NumberCheck(Texts texts, bool groupSeparatorRule)
    : mTexts(std::move(texts)), mGroupSeparatorRule(groupSeparatorRule)
{
}

bool NumberCheck::isValid(QString const& text, KivValidatorBase const& validator, QString& message) const
{
    const QPair<bool, bool> check = validator.checkNumber(text);
    if (!check.first) {
        message = mTexts.notANumber;
        return false;
    }

    if (mGroupSeparatorRule) {
        // The validator may read group separators that the user's number options
        // forbid. The separator is a text since Qt 6; an empty one would be found
        // in every text, so only a real separator refuses.
        const KivLocale locale;
        const QString separator = locale.groupSeparator();
        // With "," as separator and the option set, "1,234" is refused here even if the validator
        // read it as in range.
        if (locale.numberOptions().testFlag(QLocale::RejectGroupSeparator) && !separator.isEmpty()
            && text.contains(separator)) {
            message = mTexts.notANumber;
            return false;
        }
    }

    if (check.second)
        return true;

    const QPair<double, double> range = validator.rangeValues();
    const double noUpperBound = 2147483647.0;
    if (sameBound(range.first, 0.0) && sameBound(range.second, noUpperBound)) {
        message = mTexts.negative;
    } else if (sameBound(range.first, KivValidatorBase::kTinyNonNull) && sameBound(range.second, noUpperBound)) {
        message = mTexts.nullOrNegative;
    } else {
        const QPair<QString, QString> texts = validator.rangeTexts();
        // Both bounds go in with one arg call, so a "%2" inside the first text would not be
        // replaced.
        message = mTexts.outOfRange.arg(texts.first, texts.second);
    }
    return false;
}

QLineEdit* NumberCheck::firstInvalidField(QWidget const& container, QString& message) const
{
    const QList<QLineEdit*> edits = container.findChildren<QLineEdit*>();
    for (QLineEdit* edit : edits) {
        if (!isEditable(edit, &container))
            continue;
        KivValidatorBase const* validator = ownValidator(edit);
        if (validator && !isValid(edit->text(), *validator, message))
            return edit;
    }
    return nullptr;
}

bool NumberCheck::isEditable(QLineEdit const* edit, QWidget const* container)
{
    // Visibility is taken relative to the container, so its fields are judged even while the
    // container itself is not shown.
    return edit->isEnabled() && edit->isVisibleTo(container);
}

KivValidatorBase const* NumberCheck::ownValidator(QLineEdit const* edit)
{
    return qobject_cast<KivValidatorBase const*>(edit->validator());
}

} // namespace Private

} // namespace KivSystem
