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
    // writes its key to the settings. Values are taken as they are.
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
};

} // namespace KivSystem

Q_DECLARE_OPERATORS_FOR_FLAGS(KivSystem::KivLocale::Options)
