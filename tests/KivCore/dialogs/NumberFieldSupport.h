/*
 * Supplies a range-checking validator and a scoped switch of Qt's default locale for tests of
 * numeric fields. RangeValidator gives the code under test a verdict, bounds and their texts, and
 * DefaultLocaleGuard confines a locale change to one block.
 */
#pragma once

// Numeric-field helpers shared by the dialog and settings-page tests.

#include "KivCore/dialogs/KivDialog.h"

#include <QLocale>
#include <QString>

#include <utility>

namespace KivTest {

// Accepts numbers written with "." and optional "," grouping, within [lower, upper].
class RangeValidator : public KivSystem::KivValidatorBase
{
public:
    RangeValidator(double lower, double upper, QString lowerText = QString(), QString upperText = QString())
        : mLower(lower), mUpper(upper), mLowerText(std::move(lowerText)), mUpperText(std::move(upperText))
    {
    }

    // Lets all typing through, so that bad numbers can reach checkNumber.
    State validate(QString&, int&) const override { return Acceptable; }

    QPair<bool, bool> checkNumber(QString const& text) const override
    {
        bool ok = false;
        const double value = QString(text).remove(QLatin1Char(',')).toDouble(&ok);
        // First tells whether the text is a number, second whether it is also in range; "1,000" is
        // read as 1000.
        return qMakePair(ok, ok && value >= mLower && value <= mUpper);
    }
    QPair<QString, QString> rangeTexts() const override { return qMakePair(mLowerText, mUpperText); }
    QPair<double, double> rangeValues() const override { return qMakePair(mLower, mUpper); }

private:
    double mLower;
    double mUpper;
    QString mLowerText;
    QString mUpperText;
};

class DefaultLocaleGuard
{
public:
    // mSaved is default-constructed before this body runs and so holds the previous default
    // locale.
    explicit DefaultLocaleGuard(QLocale const& locale) { QLocale::setDefault(locale); }
    ~DefaultLocaleGuard() { QLocale::setDefault(mSaved); }

private:
    QLocale mSaved;
};

inline constexpr double kNoUpper = 2147483647.0;

} // namespace KivTest
