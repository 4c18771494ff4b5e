/*
 * Pins the unit types down to exact values, because their numbers and bytes end up in streams and
 * settings. The tables give each unit its number, texts and factors to and from a base unit:
 * centimeter, squared centimeter, kilogram per square meter or kilogram. Conversions pass through
 * that base, and a number outside its table can be held and streamed but throws once a text or
 * factor is looked up. The stream tests compare raw bytes, and the meta type tests add the layer
 * by which QVariant and QSettings find a type by name. Those last ones first need the process
 * advanced to Stage0.
 */
#include "KivCore/core/KivInit.h"
#include "KivCore/units/LengthUnit.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDataStream>
#include <QSettings>
#include <QTranslator>
#include <QVariant>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

using namespace KivSystem;

namespace {

// Every row is typed from the unit tables as the exact doubles they hold; the
// comparisons are exact on purpose.
struct UnitRow
{
    // The unit's place in its table and the byte it is streamed as, so renumbering a unit would
    // change the meaning of stored data.
    int number;
    const char* name;
    const char* shortName;
    // Text with %1 where the formatted number goes.
    const char* format;
    // How much of the base unit one of this unit is; an inch has 2.5396825396825 centimeters.
    double to;
    // How much of this unit one base unit is; a centimeter has about 0.39375 inches.
    double from;
};

// Compares row i with constant i, so both lists must be in the same order. The conversions come in
// as member pointers because their names differ between the unit types.
template <typename Unit>
void expectTable(std::vector<UnitRow> const& rows, std::vector<Unit> const& constants,
                 double (Unit::*to)(double) const, double (Unit::*from)(double) const)
{
    // Must stop the function on a mismatch, since the loop uses the index of rows for constants as
    // well.
    ASSERT_EQ(rows.size(), constants.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        UnitRow const& row = rows[i];
        Unit const& unit = constants[i];
        SCOPED_TRACE(row.name);
        EXPECT_EQ(unit.number(), row.number);
        // The texts hold a superscript two, which takes two bytes in UTF-8, so they are decoded as
        // UTF-8 before the comparison.
        EXPECT_EQ(unit.name(), QString::fromUtf8(row.name));
        EXPECT_EQ(unit.shortName(), QString::fromUtf8(row.shortName));
        EXPECT_EQ(unit.displayFormat(), QString::fromUtf8(row.format));
        // Converting 1.0 gives the factor itself, without a further rounding.
        EXPECT_EQ((unit.*to)(1.0), row.to);
        EXPECT_EQ((unit.*from)(1.0), row.from);
    }
}

// Returns the bytes that a write function produces, for comparison with literal bytes.
QByteArray written(std::function<void(QDataStream&)> const& write)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QDataStream stream(&buffer);
    // A fixed stream version keeps the expected bytes independent of the Qt version the tests are
    // built with; readBack must use the same one.
    stream.setVersion(QDataStream::Qt_4_5);
    write(stream);
    return bytes;
}

// Reads one value from bytes. The caller may choose what the target holds beforehand, to see
// whether a failed read changes it, and may pass a status pointer to learn how the read ended.
template <typename T>
T readBack(QByteArray const& bytes, QDataStream::Status* status = nullptr, T start = T())
{
    QDataStream stream(bytes);
    stream.setVersion(QDataStream::Qt_4_5);
    T value = start;
    stream >> value;
    if (status)
        *status = stream.status();
    return value;
}

// The stage belongs to the whole process and several tests call this, so it moves on just when
// Stage0 has not been reached yet.
void advanceToStage0()
{
    if (KivInit::instance().currentStage() < KivInit::Stage0)
        KivInit::instance().nextStage();
}

} // namespace

// A default unit is not the first row of its table: number 0 would be millimeter, squared
// millimeter, gram per square centimeter and gram. KivLocale falls back to these same defaults
// when a stored unit is unusable.
TEST(UnitTables, DefaultsAreNumberOne)
{
    EXPECT_EQ(LengthUnit(), LengthUnit::centimeter);
    EXPECT_EQ(AreaUnit(), AreaUnit::squaredCentimeter);
    EXPECT_EQ(DensityUnit(), DensityUnit::gramPerSqMeter);
    EXPECT_EQ(WeightUnit(), WeightUnit::kilogram);
    EXPECT_EQ(Angle().value(), 0.0);
    EXPECT_EQ(Length().value(), 0.0);
}

TEST(UnitTables, LengthUnits)
{
    // The foot and yard follow from the inch used here: 12 * 2.5396825396825 is about 30.47619 and
    // 36 times it about 91.42857. Changing the inch alone would break the exact conversions
    // between them.
    expectTable<LengthUnit>(
        {
            {0, "Millimeter", "mm", "%1 mm", 0.1, 10.0},
            {1, "Centimeter", "cm", "%1 cm", 1.0, 1.0},
            {2, "Inch", "in", "%1 in", 2.5396825396825, 0.39375000000000615},
            {3, "Decimeter", "dm", "%1 dm", 10.0, 0.1},
            {4, "Foot", "ft", "%1 ft", 30.47619047619, 0.032812500000000515},
            {5, "Yard", "yd", "%1 yd", 91.42857142857, 0.010937500000000171},
            {6, "Meter", "m", "%1 m", 100.0, 0.01},
            {7, "Kilometer", "km", "%1 km", 100000.0, 1e-05},
            {8, "Mile", "mi", "%1 mi", 160914.2857142832, 6.214488636363733e-06},
        },
        {LengthUnit::millimeter, LengthUnit::centimeter, LengthUnit::inch, LengthUnit::decimeter, LengthUnit::foot,
         LengthUnit::yard, LengthUnit::meter, LengthUnit::kilometer, LengthUnit::mile},
        &LengthUnit::toCentimeter, &LengthUnit::fromCentimeter);
}

TEST(UnitTables, AreaUnits)
{
    // Each factor is the square of the one in the length table: the inch gives 2.5396825396825 *
    // 2.5396825396825, about 6.449987, and the way back 0.39375 * 0.39375, about 0.155039.
    expectTable<AreaUnit>(
        {
            {0, "squared millimeter", "mm²", "%1 mm²", 0.01, 100.0},
            {1, "squared centimeter", "cm²", "%1 cm²", 1.0, 1.0},
            {2, "squared inch", "sq in", "%1 sq in", 6.449987402368153, 0.15503906250000485},
            {3, "squared decimeter", "dm²", "%1 dm²", 100.0, 0.01},
            {4, "squared foot", "sq ft", "%1 sq ft", 928.7981859410141, 0.0010766601562500336},
            {5, "squared yard", "sq yd", "%1 sq yd", 8359.183673469126, 0.00011962890625000375},
            {6, "squared meter", "m²", "%1 m²", 10000.0, 0.0001},
            {7, "squared kilometer", "km²", "%1 km²", 10000000000.0, 1e-10},
            {8, "squared mile", "sq mi", "%1 sq mi", 25893407346.937965, 3.861986901149398e-11},
        },
        {AreaUnit::squaredMillimeter, AreaUnit::squaredCentimeter, AreaUnit::squaredInch, AreaUnit::squaredDecimeter,
         AreaUnit::squaredFoot, AreaUnit::squaredYard, AreaUnit::squaredMeter, AreaUnit::squaredKilometer,
         AreaUnit::squaredMile},
        &AreaUnit::toSquaredCentimeter, &AreaUnit::fromSquaredCentimeter);
}

TEST(UnitTables, DensityUnits)
{
    // The inch and foot in these factors are the ones of 2.54 and 30.48 cm, unlike those in the
    // length and area tables. An ounce per square inch is 0.028349523125 kg / 0.00064516 m², about
    // 43.94185. Deriving them from AreaUnit would give other numbers.
    expectTable<DensityUnit>(
        {
            {0, "gram per square centimeter", "g/cm²", "%1 g/cm²", 10.0, 0.1},
            {1, "gram per square meter", "g/m²", "%1 g/m²", 0.001, 1000.0},
            {2, "kilogram per square centimeter", "kg/cm²", "%1 kg/cm²", 10000.0, 0.0001},
            {3, "kilogram per square meter", "kg/m²", "%1 kg/m²", 1.0, 1.0},
            {4, "ounce per square inch", "oz/in²", "%1 oz/in²", 43.94184872744746, 0.022757349291391296},
            {5, "ounce per square foot", "oz/ft²", "%1 oz/ft²", 0.30515172727394063, 3.2770582979603473},
            {6, "pound per square inch", "lb/in²", "%1 lb/in²", 703.0695796391593, 0.001422334330711956},
            {7, "pound per square foot", "lb/ft²", "%1 lb/ft²", 4.88242763638305, 0.2048161436225217},
        },
        {DensityUnit::gramPerSqCentimeter, DensityUnit::gramPerSqMeter, DensityUnit::kilogramPerSqCentimeter,
         DensityUnit::kilogramPerSqMeter, DensityUnit::ouncePerSqInch, DensityUnit::ouncePerSqFeet,
         DensityUnit::poundPerSqInch, DensityUnit::poundPerSqFeet},
        &DensityUnit::toKgPerSqMeter, &DensityUnit::fromKgPerSqMeter);
}

TEST(UnitTables, WeightUnits)
{
    expectTable<WeightUnit>(
        {
            {0, "gram", "g", "%1 g", 0.001, 1000.0},
            {1, "kilogram", "kg", "%1 kg", 1.0, 1.0},
            {2, "tonne", "t", "%1 t", 1000.0, 0.001},
            {3, "ounce", "oz", "%1 oz", 0.028349523125, 35.27396194958041},
            {4, "pound", "lb", "%1 lb", 0.45359237, 2.2046226218487757},
            {5, "stone", "st", "%1 st", 6.35029318, 0.1574730444177697},
        },
        {WeightUnit::gram, WeightUnit::kilogram, WeightUnit::tonne, WeightUnit::ounce, WeightUnit::pound,
         WeightUnit::stone},
        &WeightUnit::toKilogram, &WeightUnit::fromKilogram);
}

TEST(UnitTables, SuperscriptTwoIsOneCharacter)
{
    // Built from the code point, so the test does not depend on how the source file's encoding is
    // read.
    EXPECT_EQ(AreaUnit::squaredMeter.shortName(), QStringLiteral("m") + QChar(0x00B2));
    // "%1 g/m²" has seven characters. Its UTF-8 form has eight bytes, so a text decoded byte by
    // byte would have the size 8.
    EXPECT_EQ(DensityUnit::gramPerSqMeter.displayFormat().size(), 7);
}

TEST(UnitTables, AllOrders)
{
    // Metric units by size come first, then the imperial ones by size. The position in this list
    // is therefore not the unit's number: the inch is number 2 but stands sixth.
    EXPECT_EQ(LengthUnit::all(),
              (std::vector<LengthUnit>{LengthUnit::millimeter, LengthUnit::centimeter, LengthUnit::decimeter,
                                       LengthUnit::meter, LengthUnit::kilometer, LengthUnit::inch, LengthUnit::foot,
                                       LengthUnit::yard, LengthUnit::mile}));
    // The same vector is returned by reference on each call, not a fresh copy.
    EXPECT_EQ(&LengthUnit::all(), &LengthUnit::all());

    // For the other types position and number agree, which also proves that no unit is left out or
    // listed twice.
    const auto expectByNumber = [](auto const& units, int count) {
        ASSERT_EQ(int(units.size()), count);
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(units[std::size_t(i)].number(), i);
    };
    expectByNumber(AreaUnit::all(), 9);
    expectByNumber(DensityUnit::all(), 8);
    expectByNumber(WeightUnit::all(), 6);
}

TEST(UnitConversions, GoThroughTheBaseUnit)
{
    // 1 foot is 30.47619047619 cm, and times 0.39375000000000615 that is 12 inches. The comparison
    // is exact, so the two factors must round to precisely 12.0.
    EXPECT_EQ(LengthUnit::foot.convertTo(LengthUnit::inch, 1.0), 12.0);
    EXPECT_EQ(LengthUnit::yard.convertTo(LengthUnit::inch, 1.0), 36.0);
    // The system's inch is not 2.54 cm.
    EXPECT_EQ(LengthUnit::centimeter.convertTo(LengthUnit::inch, 2.54), 1.0001250000000157);
    EXPECT_EQ(LengthUnit::inch.toCentimeter(1.0), 2.5396825396825);
    EXPECT_EQ(LengthUnit::kilometer.fromCentimeter(100000.0), 1.0);
    EXPECT_EQ(AreaUnit::squaredKilometer.fromSquaredCentimeter(10000000000.0), 1.0);
    EXPECT_EQ(AreaUnit::squaredMeter.convertTo(AreaUnit::squaredCentimeter, 2.0), 20000.0);
    EXPECT_EQ(WeightUnit::pound.toKilogram(1.0), 0.45359237);
    EXPECT_EQ(WeightUnit::kilogram.convertTo(WeightUnit::gram, 1.5), 1500.0);
    // 0.2 kg/m² is already in the base unit, so just the second factor counts: 0.2 * 1000 = 200.
    EXPECT_EQ(DensityUnit::kilogramPerSqMeter.convertTo(DensityUnit::gramPerSqMeter, 0.2), 200.0);
}

TEST(UnitTables, NumbersOutsideTheTablesThrow)
{
    // One below the tables, the first past the nine length and area units, and the largest signed
    // byte. Constructing such a unit is allowed; the lookup is what throws.
    for (qint8 number : {qint8(-1), qint8(9), qint8(127)}) {
        SCOPED_TRACE(int(number));
        EXPECT_THROW(LengthUnit(number).name(), std::out_of_range);
        EXPECT_THROW(LengthUnit(number).shortName(), std::out_of_range);
        EXPECT_THROW(LengthUnit(number).displayFormat(), std::out_of_range);
        EXPECT_THROW(LengthUnit(number).toCentimeter(1.0), std::out_of_range);
        EXPECT_THROW(AreaUnit(number).name(), std::out_of_range);
        EXPECT_THROW(AreaUnit(number).displayFormat(), std::out_of_range);
        EXPECT_THROW(DensityUnit(number).shortName(), std::out_of_range);
        EXPECT_THROW(WeightUnit(number).name(), std::out_of_range);
    }
    // The last entries of the shorter tables are the first numbers to miss.
    EXPECT_THROW(DensityUnit(8).name(), std::out_of_range);
    EXPECT_THROW(WeightUnit(6).displayFormat(), std::out_of_range);
    // The last valid weight number, which fixes the edge between 5 and 6 from the inside.
    EXPECT_NO_THROW(WeightUnit(5).displayFormat());
}

TEST(UnitStreams, OneSignedBytePerUnit)
{
    EXPECT_EQ(written([](QDataStream& s) { s << LengthUnit::inch; }), QByteArray("\x02", 1));
    // The explicit length is needed: taken as a C string, the literal would end at its zero byte
    // and be empty.
    EXPECT_EQ(written([](QDataStream& s) { s << LengthUnit::millimeter; }), QByteArray("\x00", 1));
    // Units follow each other with no header or separator, so the reader has to know the types and
    // their order.
    EXPECT_EQ(written([](QDataStream& s) {
                  s << AreaUnit::squaredMile << DensityUnit::poundPerSqFeet << WeightUnit::stone;
              }),
              QByteArray("\x08\x07\x05", 3));

    // Round trip of every unit, including bytes outside the tables.
    for (qint8 number : {qint8(0), qint8(5), qint8(9), qint8(-3)}) {
        // The same number in all four types. 0 and 5 are in every table, 9 and -3 in none, and the
        // stream must carry both kinds alike.
        const QByteArray bytes = written([&](QDataStream& s) {
            s << LengthUnit(number) << AreaUnit(number) << DensityUnit(number) << WeightUnit(number);
        });
        QDataStream in(bytes);
        LengthUnit length;
        AreaUnit area;
        DensityUnit density;
        WeightUnit weight;
        in >> length >> area >> density >> weight;
        EXPECT_EQ(in.status(), QDataStream::Ok);
        // Writing the values again compares the numbers without looking anything up, which would
        // throw for 9 and -3.
        EXPECT_EQ(written([&](QDataStream& s) { s << length << area << density << weight; }), bytes);
    }
}

// Reading does not check the number, so damaged or newer data is kept as it is and the error
// appears at the first lookup.
TEST(UnitStreams, ByteOutsideTheTableReadsBackUnchanged)
{
    const LengthUnit unit = readBack<LengthUnit>(QByteArray("\x09", 1));
    EXPECT_EQ(unit.number(), 9);
    EXPECT_THROW(unit.name(), std::out_of_range);
    // The byte is signed: 0xff is -1, not 255.
    EXPECT_EQ(readBack<WeightUnit>(QByteArray("\xff", 1)).number(), -1);
}

TEST(UnitStreams, EightBytesPerAngleAndLength)
{
    // 1.5 and -2.0 as big-endian IEEE doubles.
    EXPECT_EQ(written([](QDataStream& s) { s << Angle(1.5); }), QByteArray("\x3f\xf8\0\0\0\0\0\0", 8));
    EXPECT_EQ(written([](QDataStream& s) { s << Length(-2.0); }), QByteArray("\xc0\0\0\0\0\0\0\0", 8));
    // Zero as a double is eight zero bytes, so the default value takes the full width too.
    EXPECT_EQ(written([](QDataStream& s) { s << Angle(); }), QByteArray(8, '\0'));

    const QByteArray bytes = written([](QDataStream& s) { s << Length(123.456) << Angle(-45.0); });
    QDataStream in(bytes);
    Length length;
    Angle angle;
    in >> length >> angle;
    EXPECT_EQ(length.value(), 123.456);
    EXPECT_EQ(angle.value(), -45.0);
    // Byte equality also covers what a comparison of values would let pass, such as the order of
    // the two fields.
    EXPECT_EQ(written([&](QDataStream& s) { s << length << angle; }), bytes);
}

TEST(UnitStreams, ShortReadSetsTheStatusAndKeepsTheTarget)
{
    QDataStream::Status status = QDataStream::Ok;
    // Mile is number 8, so a target overwritten with zero (millimeter) or with a default unit
    // (centimeter) would be noticed.
    EXPECT_EQ(readBack<LengthUnit>(QByteArray(), &status, LengthUnit::mile), LengthUnit::mile);
    EXPECT_EQ(status, QDataStream::ReadPastEnd);
    // One byte short of a double. The operator must not leave a partly read or zeroed value in the
    // target.
    EXPECT_EQ(readBack<Length>(QByteArray(7, '\x01'), &status, Length(3.0)).value(), 3.0);
    EXPECT_EQ(status, QDataStream::ReadPastEnd);
}

TEST(UnitMetaTypes, RegisteredAtStageZeroUnderTheirNames)
{
    // The names are registered at this stage; a lookup by name before it could find nothing.
    advanceToStage0();
    for (const char* name : {"KivSystem::LengthUnit", "KivSystem::AreaUnit", "KivSystem::DensityUnit",
                             "KivSystem::WeightUnit", "KivSystem::Angle", "KivSystem::Length"}) {
        SCOPED_TRACE(name);
        // Looks the type up by its text as a reader of stored variants does, so the namespace is
        // part of the name.
        const QMetaType type = QMetaType::fromName(name);
        ASSERT_TRUE(type.isValid());
        // Without stream operators a QVariant of the type could not be saved or loaded, even with
        // its name known.
        EXPECT_TRUE(type.hasRegisteredDataStreamOperators());
    }
}

TEST(UnitMetaTypes, VariantStreamCarriesTheTypeName)
{
    advanceToStage0();
    // The stream form QSettings uses: a Qt 4.0 QVariant of a user type is the
    // marker 127, the type name and the value.
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        // An older version than the one used in written(), since the layout of a variant depends
        // on it.
        out.setVersion(QDataStream::Qt_4_0);
        out << QVariant::fromValue(LengthUnit::inch);
    }
    const QByteArray name("KivSystem::LengthUnit");
    // The type number as four big-endian bytes; 0x7f is 127.
    QByteArray expected("\0\0\0\x7f", 4);
    // The name's length is also four bytes and counts the closing zero: 21 characters + 1 = 22,
    // which fits in the last byte. Renaming the type or its namespace changes these bytes, and
    // stored settings would no longer match.
    expected += QByteArray("\0\0\0", 3) + char(name.size() + 1) + name + '\0';
    // The value itself is the single byte of the inch, the same as in a plain stream.
    expected += '\x02';
    EXPECT_EQ(bytes, expected);

    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_4_0);
    QVariant value;
    in >> value;
    // Checked first, because value<LengthUnit>() on a variant of another type may quietly give a
    // default unit.
    ASSERT_EQ(value.metaType(), QMetaType::fromType<LengthUnit>());
    EXPECT_EQ(value.value<LengthUnit>(), LengthUnit::inch);
}

TEST(UnitMetaTypes, SettingsRoundTripPerKind)
{
    advanceToStage0();
    {
        // No value here equals its type's default, so a variant that fails to load and answers
        // with the default is caught below. 30.5 and -7.25 have exact doubles, which allows exact
        // comparison.
        QSettings settings;
        settings.setValue("test/length", QVariant::fromValue(LengthUnit::yard));
        settings.setValue("test/area", QVariant::fromValue(AreaUnit::squaredFoot));
        settings.setValue("test/density", QVariant::fromValue(DensityUnit::ouncePerSqInch));
        settings.setValue("test/weight", QVariant::fromValue(WeightUnit::stone));
        settings.setValue("test/angle", QVariant::fromValue(Angle(30.5)));
        settings.setValue("test/lengthValue", QVariant::fromValue(Length(-7.25)));
    }
    const QSettings settings;
    EXPECT_EQ(settings.value("test/length").value<LengthUnit>(), LengthUnit::yard);
    EXPECT_EQ(settings.value("test/area").value<AreaUnit>(), AreaUnit::squaredFoot);
    EXPECT_EQ(settings.value("test/density").value<DensityUnit>(), DensityUnit::ouncePerSqInch);
    EXPECT_EQ(settings.value("test/weight").value<WeightUnit>(), WeightUnit::stone);
    EXPECT_EQ(settings.value("test/angle").value<Angle>().value(), 30.5);
    EXPECT_EQ(settings.value("test/lengthValue").value<Length>().value(), -7.25);
}

namespace {

// Answers every text of one context with a marked copy, so that a test sees which
// texts went through the translators and when.
class MarkingTranslator : public QTranslator
{
public:
    QString translate(const char* context, const char* sourceText, const char* = nullptr, int = -1) const override
    {
        // Area texts are marked as well, so an area name that stays plain shows that the
        // translator was not asked again, not that it had no answer.
        if (qstrcmp(context, "LengthUnit") == 0 || qstrcmp(context, "AreaUnit") == 0)
            return QStringLiteral("<") + QString::fromUtf8(sourceText) + QStringLiteral(">");
        // A null string means no translation, and Qt goes on to the source text.
        return QString();
    }
    // No catalogue is loaded, so the base class would report an empty translator and
    // installTranslator would return false, which the test asserts against.
    bool isEmpty() const override { return false; }
};

} // namespace

TEST(UnitTexts, LengthTextsFollowTranslatorsAreaTextsKeepTheirFirstLanguage)
{
    // First use of the area names, before any translator.
    ASSERT_EQ(AreaUnit::squaredInch.name(), QStringLiteral("squared inch"));
    EXPECT_EQ(LengthUnit::mile.name(), QStringLiteral("Mile"));

    MarkingTranslator translator;
    ASSERT_TRUE(QCoreApplication::installTranslator(&translator));
    // Length texts are looked up on each call and so change as soon as the translator is
    // installed.
    EXPECT_EQ(LengthUnit::mile.name(), QStringLiteral("<Mile>"));
    EXPECT_EQ(LengthUnit::inch.displayFormat(), QStringLiteral("<%1 in>"));
    EXPECT_EQ(AreaUnit::squaredInch.name(), QStringLiteral("squared inch"));
    // Nothing in this test asked for this name before the translator came. When the test runs
    // alone, the plain text shows that the first use of one area name fixes the others too.
    EXPECT_EQ(AreaUnit::squaredFoot.name(), QStringLiteral("squared foot"));
    QCoreApplication::removeTranslator(&translator);

    // Back to the source text without a reload, since nothing of the translated text was kept.
    EXPECT_EQ(LengthUnit::mile.name(), QStringLiteral("Mile"));
}
