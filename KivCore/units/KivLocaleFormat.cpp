// Formatting of numbers and measures with the shared preferences: the members of
// KivLocale that turn a value held in its base unit into the text the user sees.

#include "KivCore/units/KivLocale.h"

#include "KivCore/core/Numeric.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

namespace KivSystem {

namespace {

// True when the truncated value is a 32-bit integer; NaN and infinities are not.
bool wholePartFits(double value)
{
    double const whole = std::trunc(value);
    return whole >= double(std::numeric_limits<std::int32_t>::min())
        && whole <= double(std::numeric_limits<std::int32_t>::max());
}

// A whole part and a fraction, with ASCII digits whatever the locale. The caller
// has checked that the whole part fits 32 bits.
QString fractionText(double value, int maxDenominator)
{
    std::int64_t whole = std::int64_t(std::trunc(value));
    std::pair<int, int> fraction = dec2frac(std::fabs(value - double(whole)), maxDenominator);
    int numerator = fraction.first;
    int const denominator = fraction.second;
    if (numerator == 1 && denominator == 1) {
        // A remainder that close to one is a whole unit more.
        whole += value >= 0 ? 1 : -1;
        numerator = 0;
    }

    QString text;
    if (whole == 0)
        text = denominator > 1 ? QStringLiteral("%1/%2").arg(numerator).arg(denominator)
                               : QString::number(numerator);
    else if (numerator == 0)
        text = QString::number(whole);
    else
        text = QStringLiteral("%1 %2/%3").arg(whole).arg(numerator).arg(denominator);

    // A value between -1 and 0 has no sign in its whole part.
    if (value < 0 && !text.startsWith(QLatin1Char('-')))
        text.prepend(QLatin1Char('-'));
    if (text == QLatin1String("-0"))
        text = QStringLiteral("0");
    return text;
}

// The flags ask for the unit outright, or leave it to the "unit inlined" preference.
bool showsUnit(KivLocale const& locale, KivLocale::Options flags)
{
    return flags.testFlag(KivLocale::ShowUnit)
        || (flags.testFlag(KivLocale::ShowUnitIfInlined) && locale.unitInlined());
}

QString withUnit(KivLocale const& locale, QString const& number, QString const& displayFormat,
    KivLocale::Options flags)
{
    return showsUnit(locale, flags) ? displayFormat.arg(number) : number;
}

} // namespace

QString KivLocale::formatNumber(double value, Options flags) const
{
    if (fractional() && wholePartFits(value))
        return fractionText(value, std::max(1, maxDenominator()));

    // NaN, infinities and whole parts beyond 32 bits take this form even when
    // fractions are preferred.
    int const decimals = std::max(0, precision());
    QString text = toString(value, 'f', decimals);
    QString const zero = zeroDigit();
    QString const point = decimalPoint();
    QString const negativeZero = negativeSign() + zero;

    if (flags.testFlag(KeepTrailingZeros) || !stripTrailingZeros()) {
        QString shownZero = negativeZero;
        if (decimals > 0)
            shownZero += point + zero.repeated(decimals);
        if (text == shownZero)
            text.remove(0, negativeSign().size());
        return text;
    }

    int end = text.size();
    while (end > 0 && QStringView(text).left(end).endsWith(zero))
        end -= zero.size();
    if (end == 0)
        return text; // nothing but zero digits
    if (QStringView(text).left(end).endsWith(point))
        text.truncate(std::max(1, int(end - point.size())));
    else if (QStringView(text).left(end).contains(point))
        text.truncate(end);
    // Without a decimal point the zeros are those of the whole number: 1,200 stays.

    if (text == negativeZero)
        text = zero;
    return text;
}

QString KivLocale::formatPercentage(double value, Options flags) const
{
    return QCoreApplication::translate("KivLocale", "%1%").arg(formatNumber(value * 100.0, flags));
}

QString KivLocale::formatAngle(double value, Options flags) const
{
    return QCoreApplication::translate("KivLocale", "%1\u00B0").arg(formatNumber(value, flags));
}

QString KivLocale::formatValue(double value, LengthUnit const& unit, Options flags) const
{
    return withUnit(*this, formatNumber(value, flags), unit.displayFormat(), flags);
}

QString KivLocale::formatLength(double value, LengthUnit const& unit, Options flags) const
{
    if (!(fractional() && unit == LengthUnit::foot))
        return withUnit(*this, formatNumber(unit.fromCentimeter(value), flags), unit.displayFormat(), flags);

    if (!showsUnit(*this, flags))
        return formatNumber(LengthUnit::foot.fromCentimeter(value), flags);

    // Feet and inches. The inch part is formatted by itself: a remainder that the
    // fraction shows as 12 inches does not carry into the feet.
    double const inches = LengthUnit::inch.fromCentimeter(value);
    if (!wholePartFits(inches / 12.0))
        return withUnit(*this, formatNumber(LengthUnit::foot.fromCentimeter(value), flags),
            LengthUnit::foot.displayFormat(), flags);
    int const feet = int(std::trunc(inches / 12.0));
    if (feet != 0) {
        QString const inchText = formatNumber(std::fabs(inches - 12.0 * feet), flags);
        if (inchText == QLatin1String("0"))
            return QStringLiteral("%1'").arg(feet);
        return QStringLiteral("%1' ").arg(feet) + inchText + QLatin1Char('"');
    }
    QString const text = formatNumber(inches, flags);
    return text + (text == QLatin1String("0") ? QLatin1Char('\'') : QLatin1Char('"'));
}

QString KivLocale::formatLength(double value, Options flags) const
{
    return formatLength(value, lengthUnit(), flags);
}

QString KivLocale::formatLengthX(double value, Options flags) const
{
    return formatLength(value, lengthUnitX(), flags);
}

QString KivLocale::formatLengthY(double value, Options flags) const
{
    return formatLength(value, lengthUnitY(), flags);
}

QString KivLocale::formatArea(double value, Options flags) const
{
    AreaUnit const unit = areaUnit();
    return withUnit(*this, formatNumber(unit.fromSquaredCentimeter(value), flags), unit.displayFormat(), flags);
}

QString KivLocale::formatWeight(double value, Options flags) const
{
    WeightUnit const unit = weightUnit();
    return withUnit(*this, formatNumber(unit.fromKilogram(value), flags), unit.displayFormat(), flags);
}

QString KivLocale::formatDensity(double value, Options flags) const
{
    DensityUnit const unit = densityUnit();
    return withUnit(*this, formatNumber(unit.fromKgPerSqMeter(value), flags), unit.displayFormat(), flags);
}

bool KivLocale::visualyEqual(double a, double b) const
{
    return formatNumber(b, KeepTrailingZeros) == formatNumber(a, KeepTrailingZeros);
}

} // namespace KivSystem
