/*
 * Checks the preferences behind KivLocale: one record in memory, shared by the objects, with a
 * copy in QSettings. Setters change the record and write their key at once, while a change made
 * directly in QSettings waits for reloadPreferences. On loading, an absent key takes a default
 * from the measurement system of the default QLocale, and a key with an unusable value takes a
 * fallback instead. The fixture therefore controls three things that outlive a test: the stored
 * settings, the default QLocale and the record, which has to be reloaded after either of the
 * others changes.
 */
#include "KivCore/core/KivInit.h"
#include "KivCore/units/KivLocale.h"

#include <QCoreApplication>
#include <QFile>
#include <QSettings>

#include <gtest/gtest.h>

#include <limits>

using namespace KivSystem;

namespace {

class KivLocaleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The record comes from the settings of the application named when it is
        // read, so the names are set before anything else.
        QCoreApplication::setOrganizationName(QStringLiteral("KIV System"));
        QCoreApplication::setApplicationName(QStringLiteral("KivLocaleTest"));
        // Brings the process to the stage at which the unit types are registered by name with
        // their stream operators, which QSettings needs to store them. The stage outlasts a test,
        // so later tests skip the step.
        if (KivInit::instance().currentStage() < KivInit::Stage0)
            KivInit::instance().nextStage();
        // Taken before useDefaultLocale replaces the default that TearDown has to put back.
        mSavedDefault = QLocale();
        QSettings().clear();
        // Starts each test under a metric system and, as the settings were just cleared, with a
        // record made of defaults.
        useDefaultLocale("de_DE");
    }

    void TearDown() override
    {
        QSettings().clear();
        QLocale::setDefault(mSavedDefault);
        // Comes last, so that the record is built from the emptied settings and the restored
        // default locale.
        KivLocale::reloadPreferences();
    }

    // Changing the default QLocale does not touch the record; the reload makes absent keys take
    // the defaults of the new measurement system. Keys that are stored keep their values.
    static void useDefaultLocale(const char* name)
    {
        QLocale::setDefault(QLocale(QString::fromLatin1(name)));
        KivLocale::reloadPreferences();
    }

    // Reads the raw file instead of asking QSettings, which could answer from memory. A file that
    // cannot be opened gives an empty array, and the contains() checks on it then fail.
    static QByteArray settingsFile()
    {
        QFile file(QSettings().fileName());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The units differ by measurement system; the number display is the same for all.
    static void expectDefaults(KivLocale const& locale, LengthUnit length, AreaUnit area, WeightUnit weight,
                               DensityUnit density)
    {
        EXPECT_EQ(locale.lengthUnit(), length);
        EXPECT_EQ(locale.lengthUnitX(), length);
        EXPECT_EQ(locale.lengthUnitY(), length);
        EXPECT_EQ(locale.areaUnit(), area);
        EXPECT_EQ(locale.weightUnit(), weight);
        EXPECT_EQ(locale.densityUnit(), density);
        EXPECT_EQ(locale.precision(), 3);
        EXPECT_TRUE(locale.stripTrailingZeros());
        EXPECT_TRUE(locale.unitInlined());
        EXPECT_FALSE(locale.fractional());
        EXPECT_EQ(locale.maxDenominator(), 64);
    }

private:
    // The process-wide default locale from before the test.
    QLocale mSavedDefault;
};

} // namespace

// Relies on SetUp, which left de_DE as the default locale and no stored keys.
TEST_F(KivLocaleTest, MetricDefaults)
{
    expectDefaults(KivLocale(), LengthUnit::centimeter, AreaUnit::squaredCentimeter, WeightUnit::kilogram,
                   DensityUnit::kilogramPerSqMeter);
}

TEST_F(KivLocaleTest, ImperialDefaults)
{
    // The United Kingdom answers an imperial system too.
    for (const char* name : {"en_US", "en_GB"}) {
        SCOPED_TRACE(name);
        useDefaultLocale(name);
        expectDefaults(KivLocale(), LengthUnit::inch, AreaUnit::squaredInch, WeightUnit::pound,
                       DensityUnit::poundPerSqFeet);
    }
}

TEST_F(KivLocaleTest, SetterIsSeenByEveryObjectAndStoredAtOnce)
{
    KivLocale first;
    // Created before the setter runs and with another language, to show that neither matters for
    // what it sees.
    const KivLocale second(QLocale(QLocale::French, QLocale::France));
    first.setLengthUnit(LengthUnit::millimeter);

    EXPECT_EQ(second.lengthUnit(), LengthUnit::millimeter);
    // The area unit has no key of its own in these tests; it follows the length unit. The units of
    // the X and Y axes are separate and stay as they were.
    EXPECT_EQ(second.areaUnit(), AreaUnit::squaredMillimeter);
    EXPECT_EQ(second.lengthUnitX(), LengthUnit::centimeter);
    EXPECT_EQ(second.lengthUnitY(), LengthUnit::centimeter);

    // On disk as a variant of the registered type, before anything else happens.
    const QByteArray file = settingsFile();
    EXPECT_TRUE(file.contains("length=@Variant(")) << file.constData();
    EXPECT_TRUE(file.contains("KivSystem::LengthUnit")) << file.constData();
    EXPECT_EQ(QSettings().value("unit/length").value<LengthUnit>(), LengthUnit::millimeter);

    // Stored values win over the defaults of another locale.
    useDefaultLocale("en_US");
    EXPECT_EQ(KivLocale().lengthUnit(), LengthUnit::millimeter);
    // This key was not stored, so it moves from the metric centimeter to the imperial inch while
    // the stored length unit stays.
    EXPECT_EQ(KivLocale().lengthUnitX(), LengthUnit::inch);
}

// Each value differs from both the metric and the imperial default, so a key that is not written,
// or not read back, shows up as a wrong value.
TEST_F(KivLocaleTest, EverySetterWritesItsKey)
{
    KivLocale locale;
    locale.setLengthUnit(LengthUnit::yard);
    locale.setLengthUnitX(LengthUnit::foot);
    locale.setLengthUnitY(LengthUnit::meter);
    locale.setWeightUnit(WeightUnit::ounce);
    locale.setDensityUnit(DensityUnit::gramPerSqCentimeter);
    // Outside the usable range on purpose: the settings must receive the number as given, while
    // the record clamps it.
    locale.setPrecision(-2);
    locale.setStripTrailingZeros(false);
    locale.setUnitInlined(false);
    locale.setFractional(true);
    locale.setMaxDenominator(0);

    // A separate QSettings object, so the values are read from the store by key and not through
    // KivLocale.
    const QSettings settings;
    EXPECT_EQ(settings.value("unit/length").value<LengthUnit>(), LengthUnit::yard);
    EXPECT_EQ(settings.value("unit/lengthX").value<LengthUnit>(), LengthUnit::foot);
    EXPECT_EQ(settings.value("unit/lengthY").value<LengthUnit>(), LengthUnit::meter);
    EXPECT_EQ(settings.value("unit/weight").value<WeightUnit>(), WeightUnit::ounce);
    EXPECT_EQ(settings.value("unit/density").value<DensityUnit>(), DensityUnit::gramPerSqCentimeter);
    EXPECT_EQ(settings.value("unit/precision").toInt(), -2);
    EXPECT_EQ(settings.value("unit/strip_zeros").toBool(), false);
    EXPECT_EQ(settings.value("unit/inlined").toBool(), false);
    EXPECT_EQ(settings.value("unit/fractional").toBool(), true);
    EXPECT_EQ(settings.value("unit/maxden").toInt(), 0);

    // Read back from the settings into a fresh record, under the other system.
    useDefaultLocale("en_US");
    const KivLocale reread;
    EXPECT_EQ(reread.lengthUnit(), LengthUnit::yard);
    // Derived from the stored yard, as no area unit was set.
    EXPECT_EQ(reread.areaUnit(), AreaUnit::squaredYard);
    EXPECT_EQ(reread.lengthUnitX(), LengthUnit::foot);
    EXPECT_EQ(reread.lengthUnitY(), LengthUnit::meter);
    EXPECT_EQ(reread.weightUnit(), WeightUnit::ounce);
    EXPECT_EQ(reread.densityUnit(), DensityUnit::gramPerSqCentimeter);
    // The record holds a usable precision; the settings keep -2 as written.
    EXPECT_EQ(reread.precision(), 0);
    EXPECT_EQ(QSettings().value("unit/precision").toInt(), -2);
    EXPECT_FALSE(reread.stripTrailingZeros());
    EXPECT_FALSE(reread.unitInlined());
    EXPECT_TRUE(reread.fractional());
    // Zero is taken as it is here; the default of 64 applies when the key is absent.
    EXPECT_EQ(reread.maxDenominator(), 0);
}

TEST_F(KivLocaleTest, SettingsAreReadAgainOnlyOnReload)
{
    KivLocale locale;
    locale.setPrecision(5);
    // Goes past the setter, so the record does not learn of it and still answers 5 until the
    // reload.
    QSettings().setValue("unit/precision", 7);
    EXPECT_EQ(locale.precision(), 5);
    KivLocale::reloadPreferences();
    EXPECT_EQ(locale.precision(), 7);
}

TEST_F(KivLocaleTest, UnreadableValuesFallBack)
{
    useDefaultLocale("en_US");
    {
        QSettings settings;
        // The key is present but its text is no number, so the result is 0 and not the default
        // precision of 3.
        settings.setValue("unit/precision", "three");
        settings.setValue("unit/maxden", "many");
        settings.setValue("unit/length", "inch");
        // 4 is the number of the pound, yet a plain integer is not a WeightUnit and is not turned
        // into one.
        settings.setValue("unit/weight", 4);
        // A unit of the wrong kind: the variant is valid, but its type does not fit the key.
        settings.setValue("unit/density", QVariant::fromValue(WeightUnit::pound));
    }
    KivLocale::reloadPreferences();
    const KivLocale locale;
    EXPECT_EQ(locale.precision(), 0);
    EXPECT_EQ(locale.maxDenominator(), 0);
    // A key that holds no unit of its type gives the type's own default, not the
    // imperial one.
    EXPECT_EQ(locale.lengthUnit(), LengthUnit::centimeter);
    EXPECT_EQ(locale.weightUnit(), WeightUnit::kilogram);
    EXPECT_EQ(locale.densityUnit(), DensityUnit::gramPerSqMeter);
    // Absent keys still take the imperial defaults.
    EXPECT_EQ(locale.lengthUnitX(), LengthUnit::inch);
}

// A hand-edited or imported precision once went straight into QLocale::toString:
// INT_MAX aborted inside Qt, 1e8 took seconds and hundreds of megabytes per call.
TEST_F(KivLocaleTest, PrecisionIsClampedWhereItEntersTheRecord)
{
    // The settings keep the number in stored; the record shows the one in usable. Usable values
    // run from 0 to 15, and the rows cover both ends, their neighbours and the extremes of int.
    struct Row
    {
        int stored;
        int usable;
    } const rows[] = {
        {std::numeric_limits<int>::max(), 15}, {100000000, 15}, {16, 15}, {15, 15}, {0, 0}, {-1, 0},
        {std::numeric_limits<int>::min(), 0},
    };
    // One object serves all the rows, since each reload reaches it through the shared record.
    KivLocale locale;
    for (Row const& row : rows) {
        SCOPED_TRACE(row.stored);
        // First way in: a value already in the settings, picked up by a reload.
        QSettings().setValue("unit/precision", row.stored);
        KivLocale::reloadPreferences();
        EXPECT_EQ(locale.precision(), row.usable);
        EXPECT_EQ(QSettings().value("unit/precision").toInt(), row.stored);

        // Second way in: the setter. Setting 3 first moves both the record and the settings away
        // from the row's value, which the reload above had left there; without it a setter that
        // did nothing would pass.
        locale.setPrecision(3);
        locale.setPrecision(row.stored);
        EXPECT_EQ(locale.precision(), row.usable);
        EXPECT_EQ(QSettings().value("unit/precision").toInt(), row.stored);
    }

    QSettings().setValue("unit/precision", std::numeric_limits<int>::max());
    KivLocale::reloadPreferences();
    const KivLocale english(QLocale(QLocale::English, QLocale::UnitedStates));
    // One third with the clamped 15 decimals, although the largest int is stored.
    EXPECT_EQ(english.formatNumber(1.0 / 3.0, KivLocale::KeepTrailingZeros), QStringLiteral("0.333333333333333"));
}

// A unit number outside its table, read from the settings, once made every
// format and parse operation throw std::out_of_range.
TEST_F(KivLocaleTest, StoredUnitOutsideItsTableFallsBackToTheTypesDefault)
{
    {
        QSettings settings;
        // 9 is the first number past the length table (0 to 8), -1 lies below it and 127 is the
        // largest signed byte. For weight and density, 6 and 8 are likewise the first past the
        // end.
        settings.setValue("unit/length", QVariant::fromValue(LengthUnit(9)));
        settings.setValue("unit/lengthX", QVariant::fromValue(LengthUnit(-1)));
        settings.setValue("unit/lengthY", QVariant::fromValue(LengthUnit(127)));
        settings.setValue("unit/weight", QVariant::fromValue(WeightUnit(6)));
        settings.setValue("unit/density", QVariant::fromValue(DensityUnit(8)));
    }
    KivLocale::reloadPreferences();
    const KivLocale locale(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(locale.lengthUnit(), LengthUnit::centimeter);
    EXPECT_EQ(locale.lengthUnitX(), LengthUnit::centimeter);
    EXPECT_EQ(locale.lengthUnitY(), LengthUnit::centimeter);
    EXPECT_EQ(locale.areaUnit(), AreaUnit::squaredCentimeter);
    EXPECT_EQ(locale.weightUnit(), WeightUnit::kilogram);
    // Shows that the fallback belongs to the type and not to the locale: the metric default would
    // be kilogram per square meter.
    EXPECT_EQ(locale.densityUnit(), DensityUnit::gramPerSqMeter);

    // Formatting and parsing look the unit up in its table, so they work only because the record
    // holds the replaced unit.
    EXPECT_EQ(locale.formatLength(2.5, KivLocale::ShowUnit), QStringLiteral("2.5 cm"));
    EXPECT_EQ(locale.formatLengthX(2.5, KivLocale::ShowUnit), QStringLiteral("2.5 cm"));
    EXPECT_EQ(locale.formatArea(2.5, KivLocale::ShowUnit), QStringLiteral("2.5 cm\u00B2"));
    EXPECT_EQ(locale.formatWeight(2.5, KivLocale::ShowUnit), QStringLiteral("2.5 kg"));
    const KivLocale::ParseResult length = locale.parseLength(QStringLiteral("2 mm"));
    EXPECT_TRUE(length.ok);
    EXPECT_DOUBLE_EQ(length.value, 0.2);
    EXPECT_DOUBLE_EQ(locale.parseLengthY(QStringLiteral("2")).value, 2.0);
    // 200 g/m² is 200 * 0.001 = 0.2 kg/m², which confirms the fallback unit once more.
    EXPECT_DOUBLE_EQ(locale.parseDensity(QStringLiteral("200")).value, 0.2);

    // The settings keep what was written.
    EXPECT_EQ(QSettings().value("unit/length").value<LengthUnit>(), LengthUnit(9));
    EXPECT_EQ(QSettings().value("unit/weight").value<WeightUnit>(), WeightUnit(6));

    // A setter given such a unit, from an imported record, does the same.
    KivLocale().setLengthUnit(LengthUnit(9));
    // Same split as on loading: the record gets the fallback, the settings the number that was
    // passed.
    EXPECT_EQ(locale.lengthUnit(), LengthUnit::centimeter);
    EXPECT_EQ(QSettings().value("unit/length").value<LengthUnit>(), LengthUnit(9));
    KivLocale().setWeightUnit(WeightUnit(-3));
    EXPECT_EQ(locale.weightUnit(), WeightUnit::kilogram);
}

TEST_F(KivLocaleTest, LanguagePartIsIndependentOfThePreferences)
{
    // A temporary object is enough, since the precision lands in the shared record and german,
    // built afterwards, reads 4 from it.
    KivLocale().setPrecision(4);
    const KivLocale german(QLocale(QLocale::German, QLocale::Germany));
    const KivLocale plain;
    EXPECT_EQ(german.decimalPoint(), QStringLiteral(","));
    EXPECT_EQ(german.precision(), 4);
    EXPECT_EQ(german.lengthUnit(), plain.lengthUnit());
    // An object built without a QLocale takes the default one, here de_DE from SetUp.
    EXPECT_EQ(KivLocale().name(), QLocale().name());
}
