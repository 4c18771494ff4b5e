/*
 * Feeds typed text to the parse methods of KivLocale and checks the parts of the result: ok,
 * numeric, value and prefix text. The tables of rows go through expectRow, which builds a locale
 * for the row and calls the row's parse wrapper. Lengths come back in centimeters, weights in
 * kilograms and densities in kilograms per square meter, whatever unit was typed or preferred. An
 * expression that still holds a name has no number and comes back as text with the operator first.
 * The preferred units are shared by the KivLocale objects and stored in QSettings, so the fixture
 * empties and reloads them around each test.
 */
#include "KivCore/units/KivLocale.h"

#include <QCoreApplication>
#include <QLocale>
#include <QSettings>
#include <QStringList>
#include <QTranslator>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

using namespace KivSystem;

namespace {

class KivLocaleParseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // QSettings() finds its store through these two names, so they are set before clear();
        // otherwise the settings under the names set earlier would be emptied.
        QCoreApplication::setOrganizationName(QStringLiteral("KIV System"));
        QCoreApplication::setApplicationName(QStringLiteral("KivLocaleParseTest"));
        QSettings().clear();
        // Clearing the store leaves the record in memory as it was until it is loaded again.
        KivLocale::reloadPreferences();
        // Pins the units that would otherwise follow the measurement system of the machine's
        // default locale.
        setPreferred(WeightUnit::kilogram, DensityUnit::kilogramPerSqMeter);
    }

    void TearDown() override
    {
        QSettings().clear();
        KivLocale::reloadPreferences();
    }

    // The local object may go out of scope at once: its setters change the shared record and the
    // stored settings, not just this object.
    static void setPreferred(WeightUnit weight, DensityUnit density)
    {
        KivLocale preferences;
        preferences.setWeightUnit(weight);
        preferences.setDensityUnit(density);
    }
};

using Parse = std::function<KivLocale::ParseResult(KivLocale const&, QString const&)>;

// Wrappers that bring the parse methods to one signature, so that a row can hold any of them.
Parse const expression = [](KivLocale const& l, QString const& t) { return l.parseExpression(t); };
Parse const value = [](KivLocale const& l, QString const& t) { return l.parseValue(t); };
// The unit given here applies to a number typed without one. The result is in centimeters either
// way, so the inch wrapper below turns "2" into 5.079365079365.
Parse const centimeters = [](KivLocale const& l, QString const& t) { return l.parseLength(t, LengthUnit::centimeter); };
Parse const inches = [](KivLocale const& l, QString const& t) { return l.parseLength(t, LengthUnit::inch); };
Parse const weight = [](KivLocale const& l, QString const& t) { return l.parseWeight(t); };
Parse const density = [](KivLocale const& l, QString const& t) { return l.parseDensity(t); };
Parse const angle = [](KivLocale const& l, QString const& t) { return l.parseAngle(t); };
Parse const percentage = [](KivLocale const& l, QString const& t) { return l.parsePercentage(t); };

struct ParseRow
{
    QLocale::Language language;
    Parse parse;
    QString input;
    bool ok;
    // False when a name is left in the expression and also when parsing failed.
    bool numeric;
    double value;
    std::string text; // not checked when empty and numeric
};

constexpr QLocale::Language en = QLocale::English;
constexpr QLocale::Language de = QLocale::German;

// Any language other than German gives US English; a row in a third language needs a branch here.
KivLocale localeFor(QLocale::Language language)
{
    return KivLocale(language == de ? QLocale(QLocale::German, QLocale::Germany)
                                    : QLocale(QLocale::English, QLocale::UnitedStates));
}

ParseRow fails(QLocale::Language language, Parse parse, QString input)
{
    return {language, parse, input, false, false, 0.0, ""};
}

void expectRow(ParseRow const& row)
{
    SCOPED_TRACE(row.input.toStdString());
    KivLocale::ParseResult const result = row.parse(localeFor(row.language), row.input);
    EXPECT_EQ(result.ok, row.ok);
    EXPECT_EQ(result.numeric, row.numeric);
    // The tolerance of EXPECT_DOUBLE_EQ counts neighbouring doubles, and the largest finite one is
    // next to infinity, so infinity is compared exactly.
    if (std::isinf(row.value)) {
        EXPECT_EQ(result.value, row.value);
    } else {
        EXPECT_DOUBLE_EQ(result.value, row.value);
    }
    // Rows that failed or hold a name have their text checked even when it is empty; a numeric row
    // with an empty text leaves it open.
    if (!row.text.empty() || !row.numeric) {
        EXPECT_EQ(result.text, row.text);
    }
}

// A QString, so that a literal + inchSign in the rows builds a QString; two plain literals cannot
// be added.
QString const inchSign = QStringLiteral("\"");

} // namespace

// Operands appear in the prefix text with the right one first: "2-x" gives "(.- x 2)". The sign of
// a mixed number covers its fraction, so "-2 1/4" is -2.25 and not -1.75. In German the point
// groups digits, which makes "1.5+1" 15 + 1 = 16.
TEST_F(KivLocaleParseTest, EdgeCases)
{
    double const inf = std::numeric_limits<double>::infinity();
    // A typed unit name multiplies by its factor in six digits: "3 1/2 in" is 3.5 * 2.53968 =
    // 8.88888. Feet and inches together, and the unit a bare number falls back to, use the full
    // factor: "5' 6" with the inch mark is 5 * 30.47619047619 + 6 * 2.5396825396825. parseValue
    // answers in millimeters, so "2 cm" gives 20.
    const ParseRow rows[] = {
        {en, expression, "2.5", true, true, 2.5, "2.5"},
        {en, expression, "1,234.5", true, true, 1234.5, "1234.5"},
        {en, expression, "2 1/4", true, true, 2.25, "2.25"},
        {en, expression, "-2 1/4", true, true, -2.25, "-2.25"},
        {en, expression, "1 1/2 + 1/4", true, true, 1.75, "1.75"},
        {en, expression, "(1+2)*3", true, true, 9, "9"},
        {en, expression, "1/0", true, true, inf, "inf"},
        {en, expression, "3 1/2+1", true, true, 6, "6"},
        {en, expression, "1e20", true, true, 1e20, "1e+20"},
        {en, expression, "a*2", true, false, 0, "(.* 2 a)"},
        {en, expression, "-a", true, false, 0, "(.- a)"},
        {en, expression, "2-x", true, false, 0, "(.- x 2)"},
        {en, expression, "(a+1)*b", true, false, 0, "(.* b (.+ 1 a))"},
        // Bytes of a non-ASCII name are symbol characters.
        {en, expression, QStringLiteral("\u00E9*2"), true, false, 0, "(.* 2 \xC3\xA9)"},
        fails(en, expression, "2 x"),
        fails(en, expression, ""),
        fails(en, expression, "2 +"),
        {en, expression, "5 ", true, true, 5, "5"},
        {de, expression, "2,5", true, true, 2.5, "2.5"},
        {de, expression, "1.5+1", true, true, 16, "16"},
        {de, expression, "1,5+1", true, true, 2.5, "2.5"},

        {en, centimeters, "5 mm", true, true, 0.5, "0.5"},
        {en, centimeters, "2 in", true, true, 5.07936, "5.07936"},
        {en, centimeters, "5'", true, true, 152.381, "152.381"},
        {en, centimeters, "3 1/2 in", true, true, 8.88888, "8.88888"},
        {en, centimeters, "5' 6" + inchSign, true, true, 167.61904761904498, ""},
        {en, centimeters, "-5' 6" + inchSign, true, true, -167.61904761904498, ""},
        {en, centimeters, "5 CM", true, true, 5, "5"},
        {en, centimeters, "1 m + 2 cm", true, true, 102, "102"},
        fails(en, centimeters, "5 cm "),
        fails(en, centimeters, "(2+3) cm"),
        fails(en, centimeters, "5' x"),
        {de, centimeters, "2 in", true, true, 5.07936, "5.07936"},
        {de, centimeters, "2,5 mm", true, true, 0.25, "0.25"},
        // Feet and inches typed without blanks or without the inch mark.
        {en, centimeters, "5'6", true, true, 167.61904761904498, ""},
        {en, centimeters, "5'6" + inchSign, true, true, 167.61904761904498, ""},
        {en, centimeters, "-5'6", true, true, -167.61904761904498, ""},
        {en, centimeters, "5' 6 1/2" + inchSign, true, true, 168.88888888888624, ""},
        fails(en, centimeters, "5'6 cm"),
        {en, inches, "2", true, true, 5.079365079365, "5.079365079365"},
        {en, inches, "a*2", true, false, 0, "(.* (.* 2 a) 2.5396825396825)"},

        {en, value, "2 cm", true, true, 20, "20"},
        {en, value, "7", true, true, 7, "7"},
        fails(en, value, "5'6"),

        {en, weight, "2 lb", true, true, 0.907184, "0.907184"},
        fails(en, weight, "2lb3"),
        {en, density, QStringLiteral("200 g/m\u00B2"), true, true, 0.2, "0.2"},
        fails(en, density, QStringLiteral("2 g/m\u00B2" "5")),
        {en, angle, QStringLiteral("45\u00B0"), true, true, 45, "45"},
        {en, angle, QStringLiteral(" 90 \u00B0 "), true, true, 90, "90"},
        {en, percentage, "50%", true, true, 0.5, "0.5"},
        {en, percentage, "50", true, true, 0.5, "0.5"},
        {en, percentage, "x", true, false, 0, "(.* 0.01 x)"},
        {en, percentage, "", false, false, 1.0, ""},
    };
    for (ParseRow const& row : rows)
        expectRow(row);
}

TEST_F(KivLocaleParseTest, PreferredUnitsOfWeightAndDensity)
{
    // Bare numbers now pass through a factor: 2 * 0.45359237 = 0.90718474 and 200 * 0.001 = 0.2.
    // With a name in the expression the factor is wrapped around the whole prefix text.
    setPreferred(WeightUnit::pound, DensityUnit::gramPerSqMeter);
    const ParseRow rows[] = {
        {en, weight, "2", true, true, 0.90718474, "0.90718474"},
        {en, weight, "w*2", true, false, 0, "(.* (.* 2 w) 0.45359237)"},
        {en, density, "200", true, true, 0.2, "0.2"},
    };
    for (ParseRow const& row : rows)
        expectRow(row);

    KivLocale locale(QLocale(QLocale::English, QLocale::UnitedStates));
    // Three different units, so that a method reading the setting of another axis gives a wrong
    // number: 2 is 5.079365079365 as inches, 0.2 as millimeters and 200 as meters.
    locale.setLengthUnit(LengthUnit::inch);
    locale.setLengthUnitX(LengthUnit::millimeter);
    locale.setLengthUnitY(LengthUnit::meter);
    EXPECT_DOUBLE_EQ(locale.parseLength(QStringLiteral("2")).value, 5.079365079365);
    EXPECT_DOUBLE_EQ(locale.parseLengthX(QStringLiteral("2")).value, 0.2);
    EXPECT_DOUBLE_EQ(locale.parseLengthY(QStringLiteral("2")).value, 200);
}

namespace {

// Gives the inch a translated display format that holds characters with a
// meaning in patterns.
class BracketedInch : public QTranslator
{
public:
    QString translate(char const* context, char const* sourceText, char const*, int) const override
    {
        if (qstrcmp(context, "LengthUnit") == 0 && qstrcmp(sourceText, "%1 in") == 0)
            return QStringLiteral("%1 (in.)");
        // A null string tells Qt that there is no translation, and the source text is used.
        return QString();
    }
    bool isEmpty() const override { return false; }
};

} // namespace

TEST_F(KivLocaleParseTest, TranslatedUnitTextsAreMatchedAsWritten)
{
    BracketedInch translator;
    QCoreApplication::installTranslator(&translator);
    KivLocale const locale(QLocale(QLocale::English, QLocale::UnitedStates));
    // Read as a pattern, the parentheses would group and the point would match any character, so
    // "(inx)" would pass and "(in.)" would not. Both calls must run while the translator is
    // installed.
    KivLocale::ParseResult const typed = locale.parseLength(QStringLiteral("2 (in.)"), LengthUnit::centimeter);
    KivLocale::ParseResult const other = locale.parseLength(QStringLiteral("2 (inx)"), LengthUnit::centimeter);
    // The results are already held, so the checks can follow after the translator is gone.
    QCoreApplication::removeTranslator(&translator);

    EXPECT_TRUE(typed.ok);
    EXPECT_EQ(typed.text, "5.07936");
    EXPECT_FALSE(other.ok);
}

TEST_F(KivLocaleParseTest, DeepNestingFailsCleanly)
{
    KivLocale const locale(QLocale(QLocale::English, QLocale::UnitedStates));
    // A parser that went one call deeper for each parenthesis without a limit would exhaust the
    // stack here instead of answering ok = false.
    EXPECT_FALSE(locale.parseExpression(QString(100000, QLatin1Char('('))).ok);
    EXPECT_FALSE(locale.parseLength(QString(100000, QLatin1Char('(')) + QStringLiteral("1 cm")).ok);
    // 256 levels must still be accepted; a lower nesting limit breaks this test. The parentheses
    // leave no trace in the prefix text.
    QString const nested = QString(256, QLatin1Char('(')) + QStringLiteral("a") + QString(256, QLatin1Char(')'));
    KivLocale::ParseResult const result = locale.parseExpression(nested);
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.text, "a");
}

// Parsing once took time in the square of the text's length (an 8,000-term sum
// took seconds, 40,000 mixed numbers minutes): the prefix text was joined anew at
// every operator and every mixed number was a search and a replacement over the
// whole text. Timings belong to the benchmark; this only checks that long sums
// are read, and read right.
TEST_F(KivLocaleParseTest, LongSumsAreRead)
{
    KivLocale const locale(QLocale(QLocale::English, QLocale::UnitedStates));
    constexpr int terms = 100000;
    // Joins count terms with count - 1 separators, so no operator is left hanging at the end.
    auto const repeated = [](QString const& term, QString const& separator, int count) {
        QStringList parts;
        for (int i = 0; i < count; ++i)
            parts << term;
        return parts.join(separator);
    };

    KivLocale::ParseResult const sum = locale.parseExpression(repeated(QStringLiteral("1"), QStringLiteral("+"), terms));
    EXPECT_TRUE(sum.ok);
    EXPECT_TRUE(sum.numeric);
    // Exact comparison works because whole numbers and halves of this size have exact doubles; the
    // mixed sum is 1.5 * 100000 = 150000.
    EXPECT_EQ(sum.value, terms);

    KivLocale::ParseResult const mixed =
        locale.parseExpression(repeated(QStringLiteral("1 1/2"), QStringLiteral(" + "), terms));
    EXPECT_TRUE(mixed.ok);
    EXPECT_EQ(mixed.value, 1.5 * terms);

    // A name at the end: the whole sum comes back as one prefix text, nested as
    // deep as the sum is long.
    KivLocale::ParseResult const named =
        locale.parseExpression(repeated(QStringLiteral("1"), QStringLiteral("+"), terms) + QStringLiteral("+x"));
    EXPECT_TRUE(named.ok);
    EXPECT_FALSE(named.numeric);
    // The last operator is outermost and its right operand comes first. With 3 terms, "1+1+1+x"
    // would give "(.+ x (.+ 1 (.+ 1 1)))": one opening with x, terms - 1 openings with 1, the
    // innermost 1 and then terms closing parentheses.
    std::string expected = "(.+ x ";
    for (int i = 1; i < terms; ++i)
        expected += "(.+ 1 ";
    expected += '1';
    expected += std::string(terms, ')');
    // EXPECT_EQ would print both texts on a mismatch, about 700,000 characters each, so just the
    // start and the size are shown.
    EXPECT_TRUE(named.text == expected) << named.text.substr(0, 40) << " ... " << named.text.size() << " characters";
}
