/*
 * Checks the text KivLocale makes of numbers, lengths, areas, weights, densities, angles and
 * percentages, in English and German. The preferences are shared between KivLocale objects: a
 * setter called on one object changes what another, built earlier, writes next. The main test
 * relies on this, applying each row's preferences through a temporary object and then formatting
 * with two long-lived ones. The fixture clears the stored settings and sets every preference the
 * tests depend on, so no test sees what another left behind. The two tests at the end change units
 * and precision between calls on a single object.
 */
#include "KivCore/units/KivLocale.h"

#include <QCoreApplication>
#include <QLocale>
#include <QSettings>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace KivSystem;

namespace {

// Every test starts from the default preferences: precision 3, stripping on,
// unit inlined, fractions off with 64 as largest denominator.
class KivLocaleFormatTest : public ::testing::Test
{
protected:
    // The organization and application names decide where QSettings keeps its values, so they come
    // first; otherwise clear() would empty another store. Reloading after the clear makes
    // KivLocale drop values it read before.
    void SetUp() override
    {
        QCoreApplication::setOrganizationName(QStringLiteral("KIV System"));
        QCoreApplication::setApplicationName(QStringLiteral("KivLocaleFormatTest"));
        QSettings().clear();
        KivLocale::reloadPreferences();
        KivLocale preferences;
        preferences.setLengthUnit(LengthUnit::centimeter);
        preferences.setWeightUnit(WeightUnit::kilogram);
        preferences.setDensityUnit(DensityUnit::kilogramPerSqMeter);
        preferences.setPrecision(3);
        preferences.setStripTrailingZeros(true);
        preferences.setUnitInlined(true);
        preferences.setFractional(false);
        preferences.setMaxDenominator(64);
    }

    // Leaves neither stored nor loaded preferences behind for a later test in the same process.
    void TearDown() override
    {
        QSettings().clear();
        KivLocale::reloadPreferences();
    }
};

// The preferences a table row may vary. The defaults repeat those of SetUp, so a row names only
// what differs. The units are not among them and stay as SetUp left them through the whole table.
struct Preferences
{
    int precision = 3;
    bool fractional = false;
    int maxDenominator = 64;
    bool inlined = true;
    bool strip = true;
};

Preferences precision(int p) { Preferences x; x.precision = p; return x; }
Preferences fractions(int maxDenominator = 64) { Preferences x; x.fractional = true; x.maxDenominator = maxDenominator; return x; }

// Sets all five values each time, so nothing carries over from the row before. The object is
// temporary, but what it sets stays in force for the other KivLocale objects.
void apply(Preferences const& p)
{
    KivLocale locale;
    locale.setPrecision(p.precision);
    locale.setFractional(p.fractional);
    locale.setMaxDenominator(p.maxDenominator);
    locale.setUnitInlined(p.inlined);
    locale.setStripTrailingZeros(p.strip);
}

using Format = std::function<QString(KivLocale const&)>;

// Returns a call to be made later, once the row's preferences are in force. The arguments are
// captured by value because the lambda outlives this function.
Format number(double value, KivLocale::Options flags = {})
{
    return [=](KivLocale const& l) { return l.formatNumber(value, flags); };
}

// The value is in centimeters whatever unit is to be shown, so length(2.54, LengthUnit::inch,
// unit) must give "1 in".
Format length(double centimeters, LengthUnit unit, KivLocale::Options flags)
{
    return [=](KivLocale const& l) { return l.formatLength(centimeters, unit, flags); };
}

// One row is formatted twice under the same preferences, once for each locale, so a difference
// between the two texts comes from the locale alone.
struct Row
{
    char const* name;
    Preferences preferences;
    Format format;
    QString english; // en_US
    QString german;  // de_DE
};

QString const inchMark = QStringLiteral("\"");

} // namespace

TEST_F(KivLocaleFormatTest, EdgeCasesInEnglishAndGerman)
{
    Preferences const defaults;
    Preferences noInline;
    noInline.inlined = false;
    Preferences keepZeros;
    keepZeros.strip = false;
    // This flag keeps the zeros for a single call, while the preference in keepZeros does so for
    // every call. Both turn 2.5 into "2.500" at precision 3.
    auto const keep = KivLocale::Options(KivLocale::KeepTrailingZeros);
    auto const unit = KivLocale::Options(KivLocale::ShowUnit);
    // Shows the unit only while the preference for inlined units is on: 1 cm in millimeters gives
    // "10 mm" with the defaults and "10" under noInline.
    auto const ifInlined = KivLocale::Options(KivLocale::ShowUnitIfInlined);
    // How NaN and infinity are spelled is left to Qt, so those rows take their expected text from
    // QLocale instead of a literal.
    double const nan = std::numeric_limits<double>::quiet_NaN();

    // Fractions take the closest value with any denominator up to the limit, not just powers of
    // two: up to 8, 2.3 becomes 2 2/7, since 2/7 = 0.2857 is nearer than 1/4 or 1/3. Whole parts
    // above 2,147,483,647, such as 3e9, fall back to decimal form with group separators. Feet
    // convert at 30.47619 cm, so 100 cm is 3.28125 ft: with the unit shown this splits into 3 ft
    // and 3.375 in, written 3' 3 3/8", and without it the text is 3 9/32.
    const Row rows[] = {
        {"2.5", defaults, number(2.5), "2.5", "2,5"},
        {"2.5 keep zeros", defaults, number(2.5, keep), "2.500", "2,500"},
        {"2.5 zeros not stripped", keepZeros, number(2.5), "2.500", "2,500"},
        {"3.0", defaults, number(3.0), "3", "3"},
        {"0.0", defaults, number(0.0), "0", "0"},
        {"1234.5 groups", defaults, number(1234.5), "1,234.5", "1.234,5"},
        {"1200 precision 0 keeps its zeros", precision(0), number(1200.0), "1,200", "1.200"},
        {"-0.0004", defaults, number(-0.0004), "0", "0"},
        {"-0.0004 keep zeros", defaults, number(-0.0004, keep), "0.000", "0,000"},
        {"-0.3 precision 0 keep zeros", precision(0), number(-0.3, keep), "0", "0"},
        {"-1.5", defaults, number(-1.5), "-1.5", "-1,5"},
        {"precision below 0 counts as 0", precision(-2), number(1234.56), "1,235", "1.235"},
        {"NaN", defaults, number(nan), QLocale(QLocale::English, QLocale::UnitedStates).toString(nan),
            QLocale(QLocale::German, QLocale::Germany).toString(nan)},

        {"fraction 2.5", fractions(), number(2.5), "2 1/2", "2 1/2"},
        {"fraction 0.25", fractions(), number(0.25), "1/4", "1/4"},
        {"fraction -0.25", fractions(), number(-0.25), "-1/4", "-1/4"},
        {"fraction -2.25", fractions(), number(-2.25), "-2 1/4", "-2 1/4"},
        {"fraction 3.0", fractions(), number(3.0), "3", "3"},
        {"fraction 0.999", fractions(), number(0.999), "1", "1"},
        {"fraction -2.999", fractions(), number(-2.999), "-3", "-3"},
        {"fraction 2.3", fractions(), number(2.3), "2 3/10", "2 3/10"},
        {"fraction 2.3 up to eighths", fractions(8), number(2.3), "2 2/7", "2 2/7"},
        {"fraction 0.001", fractions(), number(0.001), "0", "0"},
        {"fraction -0.001", fractions(), number(-0.001), "0", "0"},
        {"fraction 1234.5 has no groups", fractions(), number(1234.5), "1234 1/2", "1234 1/2"},
        {"denominator below 1 counts as 1", fractions(0), number(2.7), "3", "3"},
        {"fraction NaN in decimal form", fractions(), number(nan),
            QLocale(QLocale::English, QLocale::UnitedStates).toString(nan),
            QLocale(QLocale::German, QLocale::Germany).toString(nan)},
        {"fraction beyond 32 bits in decimal form", fractions(), number(3e9), "3,000,000,000", "3.000.000.000"},
        {"fraction infinity in decimal form", fractions(), number(-std::numeric_limits<double>::infinity()),
            QLocale(QLocale::English, QLocale::UnitedStates).toString(-std::numeric_limits<double>::infinity()),
            QLocale(QLocale::German, QLocale::Germany).toString(-std::numeric_limits<double>::infinity())},

        {"percentage", defaults, [](KivLocale const& l) { return l.formatPercentage(0.8523, {}); }, "85.23%", "85,23%"},
        {"percentage keep zeros", defaults,
            [keep](KivLocale const& l) { return l.formatPercentage(0.5, keep); }, "50.000%", "50,000%"},
        {"percentage as fraction", fractions(),
            [](KivLocale const& l) { return l.formatPercentage(0.125, {}); }, "12 1/2%", "12 1/2%"},
        {"angle", defaults, [](KivLocale const& l) { return l.formatAngle(45.5, {}); },
            QStringLiteral("45.5\u00B0"), QStringLiteral("45,5\u00B0")},

        {"2.54 cm in inches", defaults, length(2.54, LengthUnit::inch, unit), "1 in", "1 in"},
        {"1 cm in mm", defaults, length(1.0, LengthUnit::millimeter, {}), "10", "10"},
        {"1 cm in mm if inlined", defaults, length(1.0, LengthUnit::millimeter, ifInlined), "10 mm", "10 mm"},
        {"1 cm in mm not inlined", noInline, length(1.0, LengthUnit::millimeter, ifInlined), "10", "10"},
        {"100 cm in decimal feet", defaults, length(100.0, LengthUnit::foot, unit), "3.281 ft", "3,281 ft"},
        {"generic length in the preferred unit", defaults,
            [unit](KivLocale const& l) { return l.formatLength(12.5, unit); }, "12.5 cm", "12,5 cm"},

        {"100 cm in feet and inches", fractions(), length(100.0, LengthUnit::foot, unit),
            "3' 3 3/8" + inchMark, "3' 3 3/8" + inchMark},
        {"one foot", fractions(), length(30.47619047619, LengthUnit::foot, unit), "1'", "1'"},
        {"5.5 inches", fractions(), length(13.96825396825375, LengthUnit::foot, unit),
            "5 1/2" + inchMark, "5 1/2" + inchMark},
        {"zero feet", fractions(), length(0.0, LengthUnit::foot, unit), "0'", "0'"},
        {"-15 inches", fractions(), length(-38.09523809523, LengthUnit::foot, unit),
            "-1' 3" + inchMark, "-1' 3" + inchMark},
        {"35.999 inches do not carry", fractions(), length(91.42603174603032, LengthUnit::foot, unit),
            "2' 12" + inchMark, "2' 12" + inchMark},
        {"feet without unit", fractions(), length(100.0, LengthUnit::foot, {}), "3 9/32", "3 9/32"},
        {"feet beyond 32 bits", fractions(), length(LengthUnit::foot.toCentimeter(1e10), LengthUnit::foot, unit),
            "10,000,000,000 ft", "10.000.000.000 ft"},

        {"value in its own unit", defaults,
            [unit](KivLocale const& l) { return l.formatValue(2.25, LengthUnit::yard, unit); }, "2.25 yd", "2,25 yd"},
        {"area", defaults, [unit](KivLocale const& l) { return l.formatArea(12.5, unit); },
            QStringLiteral("12.5 cm\u00B2"), QStringLiteral("12,5 cm\u00B2")},
        {"weight", defaults, [](KivLocale const& l) { return l.formatWeight(1.25, {}); }, "1.25", "1,25"},
        {"density", defaults, [ifInlined](KivLocale const& l) { return l.formatDensity(0.2, ifInlined); },
            QStringLiteral("0.2 kg/m\u00B2"), QStringLiteral("0,2 kg/m\u00B2")},
    };

    // Both locales are named outright, so the result does not depend on the system's own. They are
    // built once, before any row applies its preferences, and must still follow each change.
    KivLocale const english(QLocale(QLocale::English, QLocale::UnitedStates));
    KivLocale const german(QLocale(QLocale::German, QLocale::Germany));
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        apply(row.preferences);
        EXPECT_EQ(row.format(english), row.english);
        EXPECT_EQ(row.format(german), row.german);
    }
}

TEST_F(KivLocaleFormatTest, PreferredUnitsAreReadAtEachCall)
{
    KivLocale locale(QLocale(QLocale::English, QLocale::UnitedStates));
    auto const unit = KivLocale::Options(KivLocale::ShowUnit);
    // Three separate preferences: the general length unit, which areas use as well, and one each
    // for formatLengthX and formatLengthY. Giving them different units shows that no call reads
    // the wrong one.
    locale.setLengthUnit(LengthUnit::millimeter);
    locale.setLengthUnitX(LengthUnit::inch);
    locale.setLengthUnitY(LengthUnit::meter);
    EXPECT_EQ(locale.formatLength(2.0, unit), QStringLiteral("20 mm"));
    EXPECT_EQ(locale.formatLengthX(2.54, unit), QStringLiteral("1 in"));
    EXPECT_EQ(locale.formatLengthY(250.0, unit), QStringLiteral("2.5 m"));
    // An area is given in square centimeters and converts by the square of the length factor: 1 cm
    // is 10 mm, so 1 cm² is 100 mm².
    EXPECT_EQ(locale.formatArea(1.0, unit), QStringLiteral("100 mm\u00B2"));
    locale.setWeightUnit(WeightUnit::pound);
    // Weights are passed in kilograms and densities in kilograms per square meter, so 0.45359237
    // is one pound and 0.2 is 200 grams per square meter.
    EXPECT_EQ(locale.formatWeight(0.45359237, unit), QStringLiteral("1 lb"));
    locale.setDensityUnit(DensityUnit::gramPerSqMeter);
    EXPECT_EQ(locale.formatDensity(0.2, unit), QStringLiteral("200 g/m\u00B2"));
}

TEST_F(KivLocaleFormatTest, VisuallyEqualFollowsThePrecision)
{
    KivLocale locale(QLocale(QLocale::English, QLocale::UnitedStates));
    // At precision 3 both values read 1.000 and count as equal. The fourth decimal, where they
    // differ, begins to matter once the precision is 4.
    EXPECT_TRUE(locale.visualyEqual(1.0001, 1.0002));
    locale.setPrecision(4);
    EXPECT_FALSE(locale.visualyEqual(1.0001, 1.0002));
    locale.setFractional(true);
    // The precision is still 4 here, and in decimal form 2.5 and 2.501 would differ. With
    // fractions on, both become 2 1/2, so it is the fraction that is compared; 2.25 becomes 2 1/4
    // and stays different.
    EXPECT_TRUE(locale.visualyEqual(2.5, 2.501));
    EXPECT_FALSE(locale.visualyEqual(2.5, 2.25));
}
