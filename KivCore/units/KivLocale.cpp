#include "KivCore/units/KivLocale.h"

#include <QSettings>
#include <QVariant>

namespace KivSystem {

namespace {

constexpr char kLengthKey[] = "unit/length";
constexpr char kLengthXKey[] = "unit/lengthX";
constexpr char kLengthYKey[] = "unit/lengthY";
constexpr char kWeightKey[] = "unit/weight";
constexpr char kDensityKey[] = "unit/density";
constexpr char kPrecisionKey[] = "unit/precision";
constexpr char kStripZerosKey[] = "unit/strip_zeros";
constexpr char kInlinedKey[] = "unit/inlined";
constexpr char kFractionalKey[] = "unit/fractional";
constexpr char kMaxDenominatorKey[] = "unit/maxden";

// The preferences of the whole process. Plain values only: it is copied as a
// whole when the settings are read again.
struct UnitSetting
{
    LengthUnit length;
    LengthUnit lengthX;
    LengthUnit lengthY;
    WeightUnit weight;
    DensityUnit density;
    int precision = 3;
    bool stripTrailingZeros = true;
    bool unitInlined = true;
    bool fractional = false;
    int maxDenominator = 64;
};

// A key that exists but holds no readable unit gives the type's own default, not
// the metric or imperial one: stored files rely on that answer.
template <typename Unit>
Unit unitValue(QSettings const& settings, char const* key, Unit fallback)
{
    const QVariant value = settings.value(key, QVariant::fromValue(fallback));
    return value.metaType() == QMetaType::fromType<Unit>() ? value.value<Unit>() : Unit();
}

UnitSetting readPreferences()
{
    const QSettings settings;
    // Any answer but metric (the United Kingdom's included) selects imperial units.
    const bool metric = QLocale().measurementSystem() == QLocale::MetricSystem;
    const LengthUnit length = metric ? LengthUnit::centimeter : LengthUnit::inch;

    UnitSetting record;
    record.length = unitValue(settings, kLengthKey, length);
    record.lengthX = unitValue(settings, kLengthXKey, length);
    record.lengthY = unitValue(settings, kLengthYKey, length);
    record.weight = unitValue(settings, kWeightKey, metric ? WeightUnit::kilogram : WeightUnit::pound);
    record.density =
        unitValue(settings, kDensityKey, metric ? DensityUnit::kilogramPerSqMeter : DensityUnit::poundPerSqFeet);
    record.precision = settings.value(kPrecisionKey, 3).toInt();
    record.stripTrailingZeros = settings.value(kStripZerosKey, true).toBool();
    record.unitInlined = settings.value(kInlinedKey, true).toBool();
    record.fractional = settings.value(kFractionalKey, false).toBool();
    record.maxDenominator = settings.value(kMaxDenominatorKey, 64).toInt();
    return record;
}

// Created once, at first use, from the settings of the application named at that
// moment; a thread arriving during the creation waits for it.
UnitSetting& shared()
{
    static UnitSetting record = readPreferences();
    return record;
}

template <typename T>
void store(T UnitSetting::*field, T value, char const* key)
{
    shared().*field = value;
    QSettings().setValue(key, QVariant::fromValue(value));
}

} // namespace

KivLocale::KivLocale() = default;

KivLocale::KivLocale(QLocale const& locale) : QLocale(locale) {}

LengthUnit KivLocale::lengthUnit() const
{
    return shared().length;
}

LengthUnit KivLocale::lengthUnitX() const
{
    return shared().lengthX;
}

LengthUnit KivLocale::lengthUnitY() const
{
    return shared().lengthY;
}

AreaUnit KivLocale::areaUnit() const
{
    return AreaUnit(shared().length.number());
}

WeightUnit KivLocale::weightUnit() const
{
    return shared().weight;
}

DensityUnit KivLocale::densityUnit() const
{
    return shared().density;
}

int KivLocale::precision() const
{
    return shared().precision;
}

bool KivLocale::stripTrailingZeros() const
{
    return shared().stripTrailingZeros;
}

bool KivLocale::unitInlined() const
{
    return shared().unitInlined;
}

bool KivLocale::fractional() const
{
    return shared().fractional;
}

int KivLocale::maxDenominator() const
{
    return shared().maxDenominator;
}

void KivLocale::setLengthUnit(LengthUnit unit)
{
    store(&UnitSetting::length, unit, kLengthKey);
}

void KivLocale::setLengthUnitX(LengthUnit unit)
{
    store(&UnitSetting::lengthX, unit, kLengthXKey);
}

void KivLocale::setLengthUnitY(LengthUnit unit)
{
    store(&UnitSetting::lengthY, unit, kLengthYKey);
}

void KivLocale::setWeightUnit(WeightUnit unit)
{
    store(&UnitSetting::weight, unit, kWeightKey);
}

void KivLocale::setDensityUnit(DensityUnit unit)
{
    store(&UnitSetting::density, unit, kDensityKey);
}

void KivLocale::setPrecision(int precision)
{
    store(&UnitSetting::precision, precision, kPrecisionKey);
}

void KivLocale::setStripTrailingZeros(bool strip)
{
    store(&UnitSetting::stripTrailingZeros, strip, kStripZerosKey);
}

void KivLocale::setUnitInlined(bool inlined)
{
    store(&UnitSetting::unitInlined, inlined, kInlinedKey);
}

void KivLocale::setFractional(bool fractional)
{
    store(&UnitSetting::fractional, fractional, kFractionalKey);
}

void KivLocale::setMaxDenominator(int denominator)
{
    store(&UnitSetting::maxDenominator, denominator, kMaxDenominatorKey);
}

void KivLocale::reloadPreferences()
{
    // Read completely before anything is replaced.
    const UnitSetting record = readPreferences();
    shared() = record;
}

} // namespace KivSystem
