#include "KivCore/units/KivLocale.h"

#include <QSettings>
#include <QVariant>

#include <algorithm>
#include <vector>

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

// More decimals than any display needs. QLocale::toString spends seconds and
// hundreds of megabytes on a precision of 1e8, and aborts at INT_MAX.
constexpr int kLargestPrecision = 15;

// What enters the record in memory is bounded so that every format and parse
// operation can use it; the settings keep the value as it was written, so a file
// written by hand or by another program is never rewritten behind the user's back.

// A unit number outside its table (from a damaged or hand-edited settings file)
// would make every format and parse operation throw: the type's own default
// takes its place, as for a value that holds no unit at all.
template <typename Unit>
Unit knownUnit(Unit unit)
{
    std::vector<Unit> const& units = Unit::all();
    return std::find(units.begin(), units.end(), unit) != units.end() ? unit : Unit();
}

int usablePrecision(int precision)
{
    return std::clamp(precision, 0, kLargestPrecision);
}

// A key that exists but holds no readable unit gives the type's own default, not
// the metric or imperial one: stored files rely on that answer.
template <typename Unit>
Unit unitValue(QSettings const& settings, char const* key, Unit fallback)
{
    const QVariant value = settings.value(key, QVariant::fromValue(fallback));
    return value.metaType() == QMetaType::fromType<Unit>() ? knownUnit(value.value<Unit>()) : Unit();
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
    record.precision = usablePrecision(settings.value(kPrecisionKey, 3).toInt());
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

// The record takes the usable form of the value, the settings the value itself.
template <typename T>
void store(T UnitSetting::*field, T usable, T value, char const* key)
{
    shared().*field = usable;
    QSettings().setValue(key, QVariant::fromValue(value));
}

template <typename T>
void store(T UnitSetting::*field, T value, char const* key)
{
    store(field, value, value, key);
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
    store(&UnitSetting::length, knownUnit(unit), unit, kLengthKey);
}

void KivLocale::setLengthUnitX(LengthUnit unit)
{
    store(&UnitSetting::lengthX, knownUnit(unit), unit, kLengthXKey);
}

void KivLocale::setLengthUnitY(LengthUnit unit)
{
    store(&UnitSetting::lengthY, knownUnit(unit), unit, kLengthYKey);
}

void KivLocale::setWeightUnit(WeightUnit unit)
{
    store(&UnitSetting::weight, knownUnit(unit), unit, kWeightKey);
}

void KivLocale::setDensityUnit(DensityUnit unit)
{
    store(&UnitSetting::density, knownUnit(unit), unit, kDensityKey);
}

void KivLocale::setPrecision(int precision)
{
    store(&UnitSetting::precision, usablePrecision(precision), precision, kPrecisionKey);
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
