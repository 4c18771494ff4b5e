/*
 * Gives the length, area, density and weight units their texts and conversion factors, and streams
 * units, angles and lengths. A unit is a small number; constant tables hold, under that number,
 * the translatable texts and the factors to and from the base unit: centimetre, square centimetre,
 * kilogram per square metre and kilogram. A conversion between two units passes through the base
 * unit, and table lookups go through entry(), which throws for a number without an entry. Streams
 * carry the same number, so table order, unit constants and stored data must agree. KivLocale uses
 * these methods both to format and to parse measures.
 */
#include "KivCore/units/LengthUnit.h"

#include "KivCore/core/KivInit.h"

#include <QCoreApplication>
#include <QDataStream>

#include <cstddef>
#include <stdexcept>
#include <string>

namespace KivSystem {

namespace {

// The texts and factors of one unit type, one entry per number.
template <std::size_t N>
struct UnitTable
{
    // The translation context. It must equal the first argument of the QT_TRANSLATE_NOOP marks, or
    // translated() looks the texts up where no translation was filed. It also opens the message of
    // the exception in entry().
    char const* context;
    // In this and the following arrays the position is the unit's number, so a new unit goes at
    // the same place in all of them, and at the end if stored numbers are to keep their meaning.
    char const* names[N];
    char const* shortNames[N];
    // "%1" stands for the number: KivLocale fills it in with arg() and, when parsing, looks for it
    // at the start or end of the text. A translation may therefore put the unit first.
    char const* formats[N];
    // "to" multiplies a value in the unit into the base unit, "from" the reverse.
    double to[N];
    // Stored beside "to" rather than computed from it, so a change to one needs the matching
    // change to the other: for the foot, 30.47619047619 one way and 0.032812500000000515 the
    // other.
    double from[N];
};

// The factors are typed as the exact doubles they must be. Several are not what
// squaring or inverting the neighbouring values would give in double precision
// (square millimetre, foot and mile; the "from" factors of ounce and pound per
// square inch), and stored measures depend on every last bit.

const UnitTable<9> kLength = {
    "LengthUnit",
    {QT_TRANSLATE_NOOP("LengthUnit", "Millimeter"), QT_TRANSLATE_NOOP("LengthUnit", "Centimeter"),
     QT_TRANSLATE_NOOP("LengthUnit", "Inch"), QT_TRANSLATE_NOOP("LengthUnit", "Decimeter"),
     QT_TRANSLATE_NOOP("LengthUnit", "Foot"), QT_TRANSLATE_NOOP("LengthUnit", "Yard"),
     QT_TRANSLATE_NOOP("LengthUnit", "Meter"), QT_TRANSLATE_NOOP("LengthUnit", "Kilometer"),
     QT_TRANSLATE_NOOP("LengthUnit", "Mile")},
    {QT_TRANSLATE_NOOP("LengthUnit", "mm"), QT_TRANSLATE_NOOP("LengthUnit", "cm"),
     QT_TRANSLATE_NOOP("LengthUnit", "in"), QT_TRANSLATE_NOOP("LengthUnit", "dm"),
     QT_TRANSLATE_NOOP("LengthUnit", "ft"), QT_TRANSLATE_NOOP("LengthUnit", "yd"),
     QT_TRANSLATE_NOOP("LengthUnit", "m"), QT_TRANSLATE_NOOP("LengthUnit", "km"),
     QT_TRANSLATE_NOOP("LengthUnit", "mi")},
    {QT_TRANSLATE_NOOP("LengthUnit", "%1 mm"), QT_TRANSLATE_NOOP("LengthUnit", "%1 cm"),
     QT_TRANSLATE_NOOP("LengthUnit", "%1 in"), QT_TRANSLATE_NOOP("LengthUnit", "%1 dm"),
     QT_TRANSLATE_NOOP("LengthUnit", "%1 ft"), QT_TRANSLATE_NOOP("LengthUnit", "%1 yd"),
     QT_TRANSLATE_NOOP("LengthUnit", "%1 m"), QT_TRANSLATE_NOOP("LengthUnit", "%1 km"),
     QT_TRANSLATE_NOOP("LengthUnit", "%1 mi")},
    {0.1, 1.0, kSystemInchCm, 10.0, 30.47619047619, 91.42857142857, 100.0, 100000.0,
     160914.2857142832},
    {10.0, 1.0, 0.39375000000000615, 0.1, 0.032812500000000515, 0.010937500000000171, 0.01, 1e-05,
     6.214488636363733e-06},
};

// Same order as kLength, so number n here is the square of length unit n. The factors follow that
// table's inch and foot: 30.47619047619 squared is about 928.798 for the square foot.
const UnitTable<9> kArea = {
    "AreaUnit",
    {QT_TRANSLATE_NOOP("AreaUnit", "squared millimeter"), QT_TRANSLATE_NOOP("AreaUnit", "squared centimeter"),
     QT_TRANSLATE_NOOP("AreaUnit", "squared inch"), QT_TRANSLATE_NOOP("AreaUnit", "squared decimeter"),
     QT_TRANSLATE_NOOP("AreaUnit", "squared foot"), QT_TRANSLATE_NOOP("AreaUnit", "squared yard"),
     QT_TRANSLATE_NOOP("AreaUnit", "squared meter"), QT_TRANSLATE_NOOP("AreaUnit", "squared kilometer"),
     QT_TRANSLATE_NOOP("AreaUnit", "squared mile")},
    {QT_TRANSLATE_NOOP("AreaUnit", "mm\u00B2"), QT_TRANSLATE_NOOP("AreaUnit", "cm\u00B2"),
     QT_TRANSLATE_NOOP("AreaUnit", "sq in"), QT_TRANSLATE_NOOP("AreaUnit", "dm\u00B2"),
     QT_TRANSLATE_NOOP("AreaUnit", "sq ft"), QT_TRANSLATE_NOOP("AreaUnit", "sq yd"),
     QT_TRANSLATE_NOOP("AreaUnit", "m\u00B2"), QT_TRANSLATE_NOOP("AreaUnit", "km\u00B2"),
     QT_TRANSLATE_NOOP("AreaUnit", "sq mi")},
    {QT_TRANSLATE_NOOP("AreaUnit", "%1 mm\u00B2"), QT_TRANSLATE_NOOP("AreaUnit", "%1 cm\u00B2"),
     QT_TRANSLATE_NOOP("AreaUnit", "%1 sq in"), QT_TRANSLATE_NOOP("AreaUnit", "%1 dm\u00B2"),
     QT_TRANSLATE_NOOP("AreaUnit", "%1 sq ft"), QT_TRANSLATE_NOOP("AreaUnit", "%1 sq yd"),
     QT_TRANSLATE_NOOP("AreaUnit", "%1 m\u00B2"), QT_TRANSLATE_NOOP("AreaUnit", "%1 km\u00B2"),
     QT_TRANSLATE_NOOP("AreaUnit", "%1 sq mi")},
    {0.01, 1.0, 6.449987402368153, 100.0, 928.7981859410141, 8359.183673469126, 10000.0, 10000000000.0,
     25893407346.937965},
    {100.0, 1.0, 0.15503906250000485, 0.01, 0.0010766601562500336, 0.00011962890625000375, 0.0001, 1e-10,
     3.861986901149398e-11},
};

// The base unit has number 3 here. The inch behind these factors is 2.54 cm, not the one behind
// kArea: 0.45359237 kg on 0.00064516 square metres gives the 703.0696 of pound per square inch.
// They cannot be derived from the kArea factors.
const UnitTable<8> kDensity = {
    "DensityUnit",
    {QT_TRANSLATE_NOOP("DensityUnit", "gram per square centimeter"),
     QT_TRANSLATE_NOOP("DensityUnit", "gram per square meter"),
     QT_TRANSLATE_NOOP("DensityUnit", "kilogram per square centimeter"),
     QT_TRANSLATE_NOOP("DensityUnit", "kilogram per square meter"),
     QT_TRANSLATE_NOOP("DensityUnit", "ounce per square inch"),
     QT_TRANSLATE_NOOP("DensityUnit", "ounce per square foot"),
     QT_TRANSLATE_NOOP("DensityUnit", "pound per square inch"),
     QT_TRANSLATE_NOOP("DensityUnit", "pound per square foot")},
    {QT_TRANSLATE_NOOP("DensityUnit", "g/cm\u00B2"), QT_TRANSLATE_NOOP("DensityUnit", "g/m\u00B2"),
     QT_TRANSLATE_NOOP("DensityUnit", "kg/cm\u00B2"), QT_TRANSLATE_NOOP("DensityUnit", "kg/m\u00B2"),
     QT_TRANSLATE_NOOP("DensityUnit", "oz/in\u00B2"), QT_TRANSLATE_NOOP("DensityUnit", "oz/ft\u00B2"),
     QT_TRANSLATE_NOOP("DensityUnit", "lb/in\u00B2"), QT_TRANSLATE_NOOP("DensityUnit", "lb/ft\u00B2")},
    {QT_TRANSLATE_NOOP("DensityUnit", "%1 g/cm\u00B2"), QT_TRANSLATE_NOOP("DensityUnit", "%1 g/m\u00B2"),
     QT_TRANSLATE_NOOP("DensityUnit", "%1 kg/cm\u00B2"), QT_TRANSLATE_NOOP("DensityUnit", "%1 kg/m\u00B2"),
     QT_TRANSLATE_NOOP("DensityUnit", "%1 oz/in\u00B2"), QT_TRANSLATE_NOOP("DensityUnit", "%1 oz/ft\u00B2"),
     QT_TRANSLATE_NOOP("DensityUnit", "%1 lb/in\u00B2"), QT_TRANSLATE_NOOP("DensityUnit", "%1 lb/ft\u00B2")},
    {10.0, 0.001, 10000.0, 1.0, 43.94184872744746, 0.30515172727394063, 703.0695796391593, 4.88242763638305},
    {0.1, 1000.0, 0.0001, 1.0, 0.022757349291391296, 3.2770582979603473, 0.001422334330711956,
     0.2048161436225217},
};

// The pound is the root of the last three: a sixteenth of 0.45359237 is the ounce, and fourteen
// times it is the stone, 6.35029318.
const UnitTable<6> kWeight = {
    "WeightUnit",
    {QT_TRANSLATE_NOOP("WeightUnit", "gram"), QT_TRANSLATE_NOOP("WeightUnit", "kilogram"),
     QT_TRANSLATE_NOOP("WeightUnit", "tonne"), QT_TRANSLATE_NOOP("WeightUnit", "ounce"),
     QT_TRANSLATE_NOOP("WeightUnit", "pound"), QT_TRANSLATE_NOOP("WeightUnit", "stone")},
    {QT_TRANSLATE_NOOP("WeightUnit", "g"), QT_TRANSLATE_NOOP("WeightUnit", "kg"),
     QT_TRANSLATE_NOOP("WeightUnit", "t"), QT_TRANSLATE_NOOP("WeightUnit", "oz"),
     QT_TRANSLATE_NOOP("WeightUnit", "lb"), QT_TRANSLATE_NOOP("WeightUnit", "st")},
    {QT_TRANSLATE_NOOP("WeightUnit", "%1 g"), QT_TRANSLATE_NOOP("WeightUnit", "%1 kg"),
     QT_TRANSLATE_NOOP("WeightUnit", "%1 t"), QT_TRANSLATE_NOOP("WeightUnit", "%1 oz"),
     QT_TRANSLATE_NOOP("WeightUnit", "%1 lb"), QT_TRANSLATE_NOOP("WeightUnit", "%1 st")},
    {0.001, 1.0, 1000.0, 0.028349523125, 0.45359237, 6.35029318},
    {1000.0, 1.0, 0.001, 35.27396194958041, 2.2046226218487757, 0.1574730444177697},
};

// Only a number read from a damaged stream can miss its table.
template <typename T, std::size_t N>
T const& entry(T const (&table)[N], qint8 number, char const* context)
{
    // The bound N is deduced from the array, so it follows the table when entries are added.
    // Number 9 in the length table throws "LengthUnit: no unit numbered 9".
    if (number < 0 || std::size_t(number) >= N)
        throw std::out_of_range(std::string(context) + ": no unit numbered " + std::to_string(int(number)));
    return table[number];
}

// Returns a copy, unlike the array version: the LengthUnit methods pass a temporary list, and a
// reference into it would dangle as soon as they returned.
QString entry(std::vector<QString> const& list, qint8 number, char const* context)
{
    if (number < 0 || std::size_t(number) >= list.size())
        throw std::out_of_range(std::string(context) + ": no unit numbered " + std::to_string(int(number)));
    return list[std::size_t(number)];
}

// Looks up all texts of one array in the translators installed at the time of the call. A text
// without a translation comes back as its English source.
template <std::size_t N>
std::vector<QString> translated(char const* context, char const* const (&texts)[N])
{
    std::vector<QString> list;
    list.reserve(N);
    for (char const* text : texts)
        list.push_back(QCoreApplication::translate(context, text));
    return list;
}

// The table argument serves just to deduce N, so the list has as many units as the table has
// entries, in the order of their numbers. The caller has to name Unit itself, since it cannot be
// deduced.
template <typename Unit, std::size_t N>
std::vector<Unit> byNumber(UnitTable<N> const&)
{
    std::vector<Unit> units;
    units.reserve(N);
    for (std::size_t i = 0; i < N; ++i)
        units.push_back(Unit(qint8(i)));
    return units;
}

// Shared by the stream operators of the four unit types. The number is not compared with a table
// here; entry() does that when a text or factor is asked for.
template <typename Unit>
QDataStream& readUnit(QDataStream& stream, Unit& unit)
{
    qint8 number = 0;
    stream >> number;
    // After a failed read, or an earlier error still set on the stream, the caller's unit keeps
    // the value it had instead of becoming unit 0.
    if (stream.status() == QDataStream::Ok)
        unit = Unit(number);
    return stream;
}

// The counterpart of readUnit for Angle and Length, with the same rule on failure. The number is
// read in the stream's floating-point precision, so writer and reader must use the same setting.
template <typename Value>
QDataStream& readValue(QDataStream& stream, Value& value)
{
    double number = 0.0;
    stream >> number;
    if (stream.status() == QDataStream::Ok)
        value = Value(number);
    return stream;
}

} // namespace

// --- LengthUnit

const LengthUnit LengthUnit::millimeter(0);
// These numbers select the entry in kLength and are what the stream operators exchange.
// Renumbering a constant would change its factors and the meaning of units already stored.
const LengthUnit LengthUnit::centimeter(1);
const LengthUnit LengthUnit::inch(2);
const LengthUnit LengthUnit::decimeter(3);
const LengthUnit LengthUnit::foot(4);
const LengthUnit LengthUnit::yard(5);
const LengthUnit LengthUnit::meter(6);
const LengthUnit LengthUnit::kilometer(7);
const LengthUnit LengthUnit::mile(8);

// Metric units by size, then the others, so a position here is not a unit number: decimetre stands
// at position 2 but has number 3. The parser keeps this order among display formats of equal
// length.
std::vector<LengthUnit> const& LengthUnit::all()
{
    static const std::vector<LengthUnit> units{millimeter, centimeter, decimeter, meter, kilometer,
                                               inch,       foot,       yard,      mile};
    return units;
}

// Translates the whole array again at each call, so the text follows a translator installed later.
QString LengthUnit::name() const
{
    return entry(translated(kLength.context, kLength.names), mNumber, kLength.context);
}

QString LengthUnit::shortName() const
{
    return entry(translated(kLength.context, kLength.shortNames), mNumber, kLength.context);
}

QString LengthUnit::displayFormat() const
{
    return entry(translated(kLength.context, kLength.formats), mNumber, kLength.context);
}

// Example: 100 cm times 0.0328125 gives 3.28125 ft. The result is not rounded.
double LengthUnit::fromCentimeter(double value) const
{
    return value * entry(kLength.from, mNumber, kLength.context);
}

double LengthUnit::toCentimeter(double value) const
{
    return value * entry(kLength.to, mNumber, kLength.context);
}

// Goes through centimetres: 3 ft become 91.42857142857 cm and then about 1 yd. The parser calls
// this with 1.0 to get a factor, which works because the conversions have no offset. Converting a
// unit into itself can miss 1 by the last bits, which removeUnit() allows for.
double LengthUnit::convertTo(LengthUnit target, double value) const
{
    return target.fromCentimeter(toCentimeter(value));
}

// --- AreaUnit

const AreaUnit AreaUnit::squaredMillimeter(0);
const AreaUnit AreaUnit::squaredCentimeter(1);
const AreaUnit AreaUnit::squaredInch(2);
const AreaUnit AreaUnit::squaredDecimeter(3);
const AreaUnit AreaUnit::squaredFoot(4);
const AreaUnit AreaUnit::squaredYard(5);
const AreaUnit AreaUnit::squaredMeter(6);
const AreaUnit AreaUnit::squaredKilometer(7);
const AreaUnit AreaUnit::squaredMile(8);

// Position equals unit number here, unlike in LengthUnit::all().
std::vector<AreaUnit> const& AreaUnit::all()
{
    // Built from the numbers and not from the constants above, so it does not depend on those
    // being initialised first.
    static const std::vector<AreaUnit> units = byNumber<AreaUnit>(kArea);
    return units;
}

QString AreaUnit::name() const
{
    // Translated at the first call and kept for the rest of the run: the translators must be
    // installed before it, as later ones do not change these texts. The same holds for the other
    // static text lists below.
    static const std::vector<QString> texts = translated(kArea.context, kArea.names);
    return entry(texts, mNumber, kArea.context);
}

QString AreaUnit::shortName() const
{
    static const std::vector<QString> texts = translated(kArea.context, kArea.shortNames);
    return entry(texts, mNumber, kArea.context);
}

QString AreaUnit::displayFormat() const
{
    static const std::vector<QString> texts = translated(kArea.context, kArea.formats);
    return entry(texts, mNumber, kArea.context);
}

double AreaUnit::fromSquaredCentimeter(double value) const
{
    return value * entry(kArea.from, mNumber, kArea.context);
}

double AreaUnit::toSquaredCentimeter(double value) const
{
    return value * entry(kArea.to, mNumber, kArea.context);
}

// One square yard is 8359.18 square centimetres, and that times 0.00107666 gives about 9 square
// feet.
double AreaUnit::convertTo(AreaUnit target, double value) const
{
    return target.fromSquaredCentimeter(toSquaredCentimeter(value));
}

// --- DensityUnit

const DensityUnit DensityUnit::gramPerSqCentimeter(0);
// The numbers are positions in kDensity and are stored in streams, so they must stay as they are.
const DensityUnit DensityUnit::gramPerSqMeter(1);
const DensityUnit DensityUnit::kilogramPerSqCentimeter(2);
const DensityUnit DensityUnit::kilogramPerSqMeter(3);
const DensityUnit DensityUnit::ouncePerSqInch(4);
const DensityUnit DensityUnit::ouncePerSqFeet(5);
const DensityUnit DensityUnit::poundPerSqInch(6);
const DensityUnit DensityUnit::poundPerSqFeet(7);

std::vector<DensityUnit> const& DensityUnit::all()
{
    static const std::vector<DensityUnit> units = byNumber<DensityUnit>(kDensity);
    return units;
}

QString DensityUnit::name() const
{
    static const std::vector<QString> texts = translated(kDensity.context, kDensity.names);
    return entry(texts, mNumber, kDensity.context);
}

QString DensityUnit::shortName() const
{
    static const std::vector<QString> texts = translated(kDensity.context, kDensity.shortNames);
    return entry(texts, mNumber, kDensity.context);
}

QString DensityUnit::displayFormat() const
{
    static const std::vector<QString> texts = translated(kDensity.context, kDensity.formats);
    return entry(texts, mNumber, kDensity.context);
}

double DensityUnit::fromKgPerSqMeter(double value) const
{
    return value * entry(kDensity.from, mNumber, kDensity.context);
}

// parseDensity() also uses this with 1.0 as the factor of an expression that holds names, so it
// has to remain a plain multiplication.
double DensityUnit::toKgPerSqMeter(double value) const
{
    return value * entry(kDensity.to, mNumber, kDensity.context);
}

// One ounce per square inch is 43.94 in the base unit and comes out as about 144 ounces per square
// foot.
double DensityUnit::convertTo(DensityUnit target, double value) const
{
    return target.fromKgPerSqMeter(toKgPerSqMeter(value));
}

// --- WeightUnit

const WeightUnit WeightUnit::gram(0);
const WeightUnit WeightUnit::kilogram(1);
const WeightUnit WeightUnit::tonne(2);
const WeightUnit WeightUnit::ounce(3);
const WeightUnit WeightUnit::pound(4);
const WeightUnit WeightUnit::stone(5);

std::vector<WeightUnit> const& WeightUnit::all()
{
    static const std::vector<WeightUnit> units = byNumber<WeightUnit>(kWeight);
    return units;
}

QString WeightUnit::name() const
{
    static const std::vector<QString> texts = translated(kWeight.context, kWeight.names);
    return entry(texts, mNumber, kWeight.context);
}

QString WeightUnit::shortName() const
{
    static const std::vector<QString> texts = translated(kWeight.context, kWeight.shortNames);
    return entry(texts, mNumber, kWeight.context);
}

QString WeightUnit::displayFormat() const
{
    static const std::vector<QString> texts = translated(kWeight.context, kWeight.formats);
    return entry(texts, mNumber, kWeight.context);
}

double WeightUnit::fromKilogram(double value) const
{
    return value * entry(kWeight.from, mNumber, kWeight.context);
}

double WeightUnit::toKilogram(double value) const
{
    return value * entry(kWeight.to, mNumber, kWeight.context);
}

// One stone gives 6.35029318 kg, which times 2.20462262 is about 14 lb.
double WeightUnit::convertTo(WeightUnit target, double value) const
{
    return target.fromKilogram(toKilogram(value));
}

// --- streams

QDataStream& operator<<(QDataStream& stream, LengthUnit const& unit)
{
    // number() has to yield a qint8, because readUnit() takes exactly one back; a wider type would
    // shift whatever follows in the stream.
    return stream << unit.number();
}

QDataStream& operator>>(QDataStream& stream, LengthUnit& unit)
{
    return readUnit(stream, unit);
}

QDataStream& operator<<(QDataStream& stream, AreaUnit const& unit)
{
    return stream << unit.number();
}

QDataStream& operator>>(QDataStream& stream, AreaUnit& unit)
{
    return readUnit(stream, unit);
}

QDataStream& operator<<(QDataStream& stream, DensityUnit const& unit)
{
    return stream << unit.number();
}

QDataStream& operator>>(QDataStream& stream, DensityUnit& unit)
{
    return readUnit(stream, unit);
}

QDataStream& operator<<(QDataStream& stream, WeightUnit const& unit)
{
    return stream << unit.number();
}

QDataStream& operator>>(QDataStream& stream, WeightUnit& unit)
{
    return readUnit(stream, unit);
}

QDataStream& operator<<(QDataStream& stream, Angle const& angle)
{
    // The bare value is written without a unit or type mark, so the reader must already know that
    // an Angle comes next.
    return stream << angle.value();
}

QDataStream& operator>>(QDataStream& stream, Angle& angle)
{
    return readValue(stream, angle);
}

QDataStream& operator<<(QDataStream& stream, Length const& length)
{
    return stream << length.value();
}

QDataStream& operator>>(QDataStream& stream, Length& length)
{
    return readValue(stream, length);
}

// A QVariant holding one of these types can be streamed (and so stored by
// QSettings) once its name is known to the meta-type system; a stored value is
// read back only after this has run.
KIV_RUN_ONCE(KivInit::Stage0, 0)
{
    // A further type that is to be kept in a QVariant and streamed needs its own line here.
    qRegisterMetaType<LengthUnit>();
    qRegisterMetaType<AreaUnit>();
    qRegisterMetaType<DensityUnit>();
    qRegisterMetaType<WeightUnit>();
    qRegisterMetaType<Angle>();
    qRegisterMetaType<Length>();
}

} // namespace KivSystem
