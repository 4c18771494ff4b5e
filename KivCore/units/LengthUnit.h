#pragma once

// Units of measure. Every quantity is held in one base unit per kind and
// converted only when it is shown or read:
//   lengths    centimetres
//   areas      square centimetres
//   densities  kilograms per square metre (weight of a fabric per area)
//   weights    kilograms
//
// A unit is nothing but its number, which is also its index in every table of its
// type. Numbers read from a damaged stream may lie outside the tables: the text
// operations then throw std::out_of_range, and so do the conversions.
//
// The length and area tables rest on the system's own inch of 2.5396825396825 cm
// (not 2.54 cm); densities follow the international inch, foot, ounce and pound.

#include <QMetaType>
#include <QString>
#include <QtGlobal>

#include <vector>

class QDataStream;

namespace KivSystem {

// The system's inch in centimetres: the inch of the length table, and the one-inch
// margins and tolerances of the marker beyond its fabric's edges.
constexpr double kSystemInchCm = 2.5396825396825;

class LengthUnit
{
public:
    // centimeter
    constexpr LengthUnit() = default;
    // Any number is kept as it is, in the table or not (see the stream operators).
    constexpr explicit LengthUnit(qint8 number) : mNumber(number) {}

    static const LengthUnit millimeter;
    static const LengthUnit centimeter;
    static const LengthUnit inch;
    static const LengthUnit decimeter;
    static const LengthUnit foot;
    static const LengthUnit yard;
    static const LengthUnit meter;
    static const LengthUnit kilometer;
    static const LengthUnit mile;

    // Metric units by size, then imperial units by size (not the order of the numbers).
    static std::vector<LengthUnit> const& all();

    qint8 number() const { return mNumber; }

    // Translated at every call, so the texts follow a translator installed at any time.
    QString name() const;
    QString shortName() const;
    // "%1" stands for the formatted number.
    QString displayFormat() const;

    double fromCentimeter(double value) const;
    double toCentimeter(double value) const;
    // The value, given in this unit, in the target unit (through centimetres).
    double convertTo(LengthUnit target, double value) const;

    bool operator==(LengthUnit other) const { return mNumber == other.mNumber; }
    bool operator!=(LengthUnit other) const { return mNumber != other.mNumber; }

private:
    qint8 mNumber = 1;
};

// Area unit n is the square of length unit n: the locale derives one from the other
// by the number.
class AreaUnit
{
public:
    // squaredCentimeter
    constexpr AreaUnit() = default;
    constexpr explicit AreaUnit(qint8 number) : mNumber(number) {}

    static const AreaUnit squaredMillimeter;
    static const AreaUnit squaredCentimeter;
    static const AreaUnit squaredInch;
    static const AreaUnit squaredDecimeter;
    static const AreaUnit squaredFoot;
    static const AreaUnit squaredYard;
    static const AreaUnit squaredMeter;
    static const AreaUnit squaredKilometer;
    static const AreaUnit squaredMile;

    // In number order.
    static std::vector<AreaUnit> const& all();

    qint8 number() const { return mNumber; }

    // Translated once, at the first call of each operation in the process.
    QString name() const;
    QString shortName() const;
    QString displayFormat() const;

    double fromSquaredCentimeter(double value) const;
    double toSquaredCentimeter(double value) const;
    double convertTo(AreaUnit target, double value) const;

    bool operator==(AreaUnit other) const { return mNumber == other.mNumber; }
    bool operator!=(AreaUnit other) const { return mNumber != other.mNumber; }

private:
    qint8 mNumber = 1;
};

class DensityUnit
{
public:
    // gramPerSqMeter
    constexpr DensityUnit() = default;
    constexpr explicit DensityUnit(qint8 number) : mNumber(number) {}

    static const DensityUnit gramPerSqCentimeter;
    static const DensityUnit gramPerSqMeter;
    static const DensityUnit kilogramPerSqCentimeter;
    static const DensityUnit kilogramPerSqMeter;
    static const DensityUnit ouncePerSqInch;
    static const DensityUnit ouncePerSqFeet;
    static const DensityUnit poundPerSqInch;
    static const DensityUnit poundPerSqFeet;

    // In number order.
    static std::vector<DensityUnit> const& all();

    qint8 number() const { return mNumber; }

    // Translated once, at the first call of each operation in the process.
    QString name() const;
    QString shortName() const;
    QString displayFormat() const;

    double fromKgPerSqMeter(double value) const;
    double toKgPerSqMeter(double value) const;
    double convertTo(DensityUnit target, double value) const;

    bool operator==(DensityUnit other) const { return mNumber == other.mNumber; }
    bool operator!=(DensityUnit other) const { return mNumber != other.mNumber; }

private:
    qint8 mNumber = 1;
};

class WeightUnit
{
public:
    // kilogram
    constexpr WeightUnit() = default;
    constexpr explicit WeightUnit(qint8 number) : mNumber(number) {}

    static const WeightUnit gram;
    static const WeightUnit kilogram;
    static const WeightUnit tonne;
    static const WeightUnit ounce;
    static const WeightUnit pound;
    static const WeightUnit stone;

    // In number order.
    static std::vector<WeightUnit> const& all();

    qint8 number() const { return mNumber; }

    // Translated once, at the first call of each operation in the process.
    QString name() const;
    QString shortName() const;
    QString displayFormat() const;

    double fromKilogram(double value) const;
    double toKilogram(double value) const;
    double convertTo(WeightUnit target, double value) const;

    bool operator==(WeightUnit other) const { return mNumber == other.mNumber; }
    bool operator!=(WeightUnit other) const { return mNumber != other.mNumber; }

private:
    qint8 mNumber = 1;
};

// One number each, carried in QVariants and streams like the units. Nothing gives
// the number a unit; the code that stores one knows what it means.
class Angle
{
public:
    constexpr Angle() = default;
    constexpr explicit Angle(double value) : mValue(value) {}

    double value() const { return mValue; }

private:
    double mValue = 0.0;
};

class Length
{
public:
    constexpr Length() = default;
    constexpr explicit Length(double value) : mValue(value) {}

    double value() const { return mValue; }

private:
    double mValue = 0.0;
};

// A unit is one signed byte, its number; Angle and Length are one double each.
// Reading a unit keeps the byte as it is, in the table or not. A read that runs
// out leaves the stream's status set and the target unchanged.
QDataStream& operator<<(QDataStream& stream, LengthUnit const& unit);
QDataStream& operator>>(QDataStream& stream, LengthUnit& unit);
QDataStream& operator<<(QDataStream& stream, AreaUnit const& unit);
QDataStream& operator>>(QDataStream& stream, AreaUnit& unit);
QDataStream& operator<<(QDataStream& stream, DensityUnit const& unit);
QDataStream& operator>>(QDataStream& stream, DensityUnit& unit);
QDataStream& operator<<(QDataStream& stream, WeightUnit const& unit);
QDataStream& operator>>(QDataStream& stream, WeightUnit& unit);
QDataStream& operator<<(QDataStream& stream, Angle const& angle);
QDataStream& operator>>(QDataStream& stream, Angle& angle);
QDataStream& operator<<(QDataStream& stream, Length const& length);
QDataStream& operator>>(QDataStream& stream, Length& length);

} // namespace KivSystem

// The names are part of the settings files: QSettings writes them inside every
// stored value. They are registered with the stage 0 work of KivInit.
Q_DECLARE_METATYPE(KivSystem::LengthUnit)
Q_DECLARE_METATYPE(KivSystem::AreaUnit)
Q_DECLARE_METATYPE(KivSystem::DensityUnit)
Q_DECLARE_METATYPE(KivSystem::WeightUnit)
Q_DECLARE_METATYPE(KivSystem::Angle)
Q_DECLARE_METATYPE(KivSystem::Length)
