#pragma once

// The user's preferences about how measures look, on top of the language's number
// conventions. The object itself is a plain QLocale; the preferences live in one
// record shared by the whole process and mirrored in the settings group "unit".
//
// Formatting and parsing of numbers and measures with these preferences belong to
// this class as well, with their bodies in source files of their own beside this
// one.

#include "KivCore/units/LengthUnit.h"

#include <QFlags>
#include <QLocale>
#include <QString>

#include <string>

namespace KivSystem {

class KivLocale : public QLocale
{
public:
    // Options of the format operations.
    enum Option {
        // The unit's display format is applied to the number.
        ShowUnit = 0x1,
        // The same, when the "unit inlined" preference is on.
        ShowUnitIfInlined = 0x2,
        // Trailing zeros stay, whatever the "strip zeros" preference says.
        KeepTrailingZeros = 0x4
    };
    Q_DECLARE_FLAGS(Options, Option)

    // Neither constructor touches the preferences.
    KivLocale();
    explicit KivLocale(QLocale const& locale);

    // The shared record is created from the settings at the first call of any of
    // these. The application's organisation and application names must be set by
    // then, or the record comes from another settings file.
    LengthUnit lengthUnit() const;
    LengthUnit lengthUnitX() const;
    LengthUnit lengthUnitY() const;
    // The area unit whose number is that of lengthUnit().
    AreaUnit areaUnit() const;
    WeightUnit weightUnit() const;
    DensityUnit densityUnit() const;
    int precision() const;
    bool stripTrailingZeros() const;
    bool unitInlined() const;
    bool fractional() const;
    int maxDenominator() const;

    // Each changes the shared record, which every KivLocale sees at once, then
    // writes its key to the settings. The settings take values as they are; the
    // record, here and when it is read from the settings, takes a unit outside its
    // table as the type's default unit and a precision clamped to 0..15.
    void setLengthUnit(LengthUnit unit);
    void setLengthUnitX(LengthUnit unit);
    void setLengthUnitY(LengthUnit unit);
    void setWeightUnit(WeightUnit unit);
    void setDensityUnit(DensityUnit unit);
    void setPrecision(int precision);
    void setStripTrailingZeros(bool strip);
    void setUnitInlined(bool inlined);
    void setFractional(bool fractional);
    void setMaxDenominator(int denominator);

    // Reads every key again and replaces the whole shared record. This is also
    // the moment the metric or imperial defaults are chosen anew, from the
    // default QLocale.
    static void reloadPreferences();

    // Formatting (KivLocaleFormat.cpp). A value held in its base unit (cm, cm²,
    // kg, kg/m²) is converted into the preferred unit and written with the
    // preferred decimals and this locale's digits, decimal point and group
    // separators, or as a whole number and a fraction with ASCII digits when
    // fractions are preferred. The unit is written when the flags say so.
    QString formatNumber(double value, Options flags) const;
    // A ratio: 1 is one hundred per cent. The unit is always written.
    QString formatPercentage(double value, Options flags) const;
    // Degrees; the degree sign is always written.
    QString formatAngle(double value, Options flags) const;
    // The value is already in the given unit.
    QString formatValue(double value, LengthUnit const& unit, Options flags) const;
    // Centimetres in the given unit; with fractions preferred and the foot as unit,
    // feet and inches (3' 3 3/8").
    QString formatLength(double value, LengthUnit const& unit, Options flags) const;
    QString formatLength(double value, Options flags) const;
    QString formatLengthX(double value, Options flags) const;
    QString formatLengthY(double value, Options flags) const;
    QString formatArea(double value, Options flags) const;
    QString formatWeight(double value, Options flags) const;
    QString formatDensity(double value, Options flags) const;
    // True when formatNumber writes both numbers the same, trailing zeros kept.
    bool visualyEqual(double a, double b) const;

    // What a parse operation read.
    struct ParseResult
    {
        // The text was read completely.
        bool ok = false;
        // No name occurred in the expression.
        bool numeric = false;
        // In the base unit of the operation; 0 when not numeric.
        double value = 0.0;
        // UTF-8: the value with 16 significant digits when numeric, otherwise the
        // expression in prefix notation, right operand first: a-2 is (.- 2 a).
        std::string text;
    };

    // Parsing (KivLocaleParse.cpp) of what a user types: numbers in this locale's
    // conventions, mixed numbers (2 1/4), arithmetic with "+", "-", "*", "/" and
    // parentheses, units, and names that the caller resolves. Nothing throws; a
    // text that cannot be read gives a result that is not ok.
    ParseResult parseExpression(QString const& input) const;
    // Millimetres when a length unit was typed, else the number as typed.
    ParseResult parseValue(QString const& input) const;
    // Centimetres; a number without unit counts in the given unit. Feet and inches
    // are read too (5' 6").
    ParseResult parseLength(QString const& input, LengthUnit const& unit) const;
    ParseResult parseLength(QString const& input) const;
    ParseResult parseLengthX(QString const& input) const;
    ParseResult parseLengthY(QString const& input) const;
    // Kilograms; a number without unit counts in the preferred weight unit.
    ParseResult parseWeight(QString const& input) const;
    // Kilograms per square metre; a number without unit counts in the preferred
    // density unit.
    ParseResult parseDensity(QString const& input) const;
    // The number as typed, with or without the degree sign.
    ParseResult parseAngle(QString const& input) const;
    // A ratio (50 % is 0.5); a text that cannot be read gives the value 1.
    ParseResult parsePercentage(QString const& input) const;
};

} // namespace KivSystem

Q_DECLARE_OPERATORS_FOR_FLAGS(KivSystem::KivLocale::Options)
