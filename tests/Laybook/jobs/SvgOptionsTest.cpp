/*
 * Checks how SvgOptions finds a value: first in the object's own map, then in the shared global
 * instance, which answers from the settings group plot/option or from built-in defaults. The tests
 * compare getters before and after setting, copying, detaching and clearing, and then follow
 * values out to QSettings and back. Global instance, marker scales and settings are shared by the
 * whole process, so the fixture resets them around each test.
 */
#include "Laybook/jobs/SvgOptions.h"

#include "KivCore/core/Exceptions.h"
#include "KivCore/core/KivInit.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "tests/support/FreshProcess.h"

#include <gtest/gtest.h>

#include <QSettings>
#include <QStringList>

#include <boost/numeric/conversion/converter_policies.hpp>

using namespace KivSystem;

namespace {

// Reaches the stored map, to plant values the setters would not store.
struct Probe : SvgOptions
{
    using SvgOptions::mValues;
};

// Indexed by option key, in the text form that writeGlobal() leaves in the settings: index 5 is
// the punch size 12, index 14 the text size 27. Keys 19 and 20 are 100 here, although a new object
// reports the marker scales instead.
QString const kDefaults[] = {"0", "0", "1",  "1", "2", "12", "0", "511", "1",   "1", "0", "0",
                             "0", "0", "27", "0", "0", "0",  "0", "100", "100", "3", "1"};

class PlotOptions : public ::testing::Test
{
protected:
    void SetUp() override { forget(); }
    void TearDown() override { forget(); }

    // Runs before a test as well as after it, because settings outlive the process and an aborted
    // run could leave keys behind.
    static void forget()
    {
        SvgOptions::resetGlobal();
        CDbMarkerShareGlobales::Reset_Instance();
        QSettings().remove(QStringLiteral("plot/option"));
    }

    static void store(char const* key, QString const& value)
    {
        QSettings().setValue(QStringLiteral("plot/option/") + QLatin1String(key), value);
    }

    static QStringList written()
    {
        QSettings settings;
        settings.beginGroup(QStringLiteral("plot/option"));
        QStringList values;
        for (int key = 0; key <= 22; ++key)
            values << settings.value(QStringLiteral("_%1").arg(key), QStringLiteral("<absent>")).toString();
        // The loop would miss a surplus key, so the count is checked too; a missing one shows up
        // as "<absent>".
        EXPECT_EQ(settings.childKeys().size(), 23);
        return values;
    }
};

} // namespace

TEST_F(PlotOptions, FreshObjectHoldsOnlyTheMarkerScalesAndAsksTheGlobalForTheRest)
{
    // Has to precede the construction, since the object takes the marker scales into its own map
    // at that point.
    CDbMarkerShareGlobales::instance()->setEchelleX(2.0f);
    SvgOptions options;
    EXPECT_EQ(options.scaleX(), 2.0);
    EXPECT_EQ(options.scaleY(), 1.0);
    for (int key = 0; key <= 22; ++key)
        EXPECT_EQ(options.isOptionExisted(key), key == 19 || key == 20) << key;
    EXPECT_EQ(options.notchLength(), 1.0);
    EXPECT_EQ(options.punchSize(), 12);
    EXPECT_EQ(options.textPointSize(), 27);
    EXPECT_EQ(options.drillType(), 1);
    EXPECT_EQ(options.drillSize(), 3);
    EXPECT_FALSE(options.checkRange());
    EXPECT_TRUE(options.sewingLine());
    EXPECT_EQ(options.caller(), SvgOptions::CallerDefault);
    // The default 511 is 2^9 - 1, so bits 0 to 8 are set and bit 9 is the first clear one.
    for (int bit = 0; bit < 9; ++bit)
        EXPECT_TRUE(options.pieceInfoFlag(SvgOptions::PieceAttributeFlag(1 << bit))) << bit;
    EXPECT_FALSE(options.pieceInfoFlag(SvgOptions::PieceAttributeFlag(1 << 9)));
    EXPECT_EQ(options.sewingLineTrait(), LineTrait(LineTrait::Plain, 0, 0, 0));

    options.clear();
    EXPECT_FALSE(options.isOptionExisted(19));
    EXPECT_EQ(options.scaleX(), 100.0);
    EXPECT_EQ(options.scaleY(), 100.0);
}

TEST_F(PlotOptions, CopiesAndDetachKeepTheirOwnValues)
{
    SvgOptions options;
    options.setPunchSize(7);
    SvgOptions copy = options;
    copy.setPunchSize(8);
    EXPECT_EQ(options.punchSize(), 7);

    SvgOptions::global().setTextPointSize(40);
    // Detaching fills only the keys the copy lacks: its own 8 and the marker scale 1.0 survive,
    // while 40 comes from the global. The later change to 50 therefore reaches only the object
    // that was not detached.
    copy.detach();
    for (int key = 0; key <= 22; ++key)
        EXPECT_TRUE(copy.isOptionExisted(key)) << key;
    EXPECT_EQ(copy.punchSize(), 8);
    EXPECT_EQ(copy.scaleX(), 1.0);
    EXPECT_EQ(copy.textPointSize(), 40);
    SvgOptions::global().setTextPointSize(50);
    EXPECT_EQ(copy.textPointSize(), 40);
    EXPECT_EQ(options.textPointSize(), 50);
}

TEST_F(PlotOptions, SettersReplaceTheStoredValueAndItsType)
{
    Probe options;
    options.mValues[8] = QStringLiteral("no");
    options.setSewingLine(false);
    EXPECT_TRUE(std::holds_alternative<bool>(options.mValues[8]));
    options.setDrillSize(-2);
    EXPECT_EQ(std::get<qint32>(options.mValues[21]), -2);
    EXPECT_EQ(options.drillSize(), -2);
    options.setNotchLength(2.5);
    EXPECT_EQ(std::get<double>(options.mValues[3]), 2.5);

    LineTrait const trait(LineTrait::DoubleDash, 1, 0.25, 0.5);
    options.setSewingLineTrait(trait);
    EXPECT_EQ(std::get<qint32>(options.mValues[10]), 3);
    EXPECT_EQ(std::get<double>(options.mValues[13]), 0.5);
    EXPECT_EQ(options.sewingLineTrait(), trait);

    // Only the style decides: without key 10 the global trait answers, with it a
    // missing parameter counts as 0.
    options.mValues.erase(10);
    EXPECT_EQ(options.sewingLineTrait(), LineTrait(LineTrait::Plain, 0, 0, 0));
    options.mValues[10] = qint32(LineTrait::Dash);
    options.mValues.erase(12);
    // Key 13 still holds 0.5, yet the result equals a Dash whose last parameter is 0, so that
    // value does not count for this style.
    EXPECT_EQ(options.sewingLineTrait(), LineTrait(LineTrait::Dash, 1, 0, 0));
}

TEST_F(PlotOptions, FlagSettersWorkOnTheOwnValueOnly)
{
    SvgOptions options;
    options.setPieceInfoFlag(SvgOptions::PieceAttribute3, true);
    EXPECT_TRUE(options.pieceInfoFlag(SvgOptions::PieceAttribute3));
    EXPECT_FALSE(options.pieceInfoFlag(SvgOptions::PieceAttribute1)); // not 511 | 4
    options.setPieceInfoFlag(SvgOptions::PieceAttribute1, true);
    options.setPieceInfoFlag(SvgOptions::PieceAttribute3, false);
    EXPECT_TRUE(options.pieceInfoFlag(SvgOptions::PieceAttribute1));
    EXPECT_FALSE(options.pieceInfoFlag(SvgOptions::PieceAttribute3));

    SvgOptions::global().setCutFlag(SvgOptions::CutFlag2, true);
    EXPECT_TRUE(options.cutFlag(SvgOptions::CutFlag2));
    // Even clearing a flag creates an own value, starting from 0, and that value then hides the
    // flag set in the global.
    options.setCutFlag(SvgOptions::CutFlag1, false);
    EXPECT_FALSE(options.cutFlag(SvgOptions::CutFlag2));
}

TEST_F(PlotOptions, StoredSettingsAreReadAsText)
{
    struct Row
    {
        char const* key;
        QString text;
        int textPointSize;
        bool sewingLine;
    };
    // Halves round to the even neighbour, so 12.5 gives 12 and 13.5 gives 14. As a bool, only
    // empty text, "0" and "false" in any case are false, which makes "no" true.
    const Row rows[] = {
        {"_14", "12.5", 12, true}, {"_14", "13.5", 14, true}, {"_8", "FALSE", 27, false},
        {"_8", "0", 27, false},    {"_8", "", 27, false},     {"_8", "no", 27, true},
    };
    for (auto const& row : rows) {
        forget();
        store(row.key, row.text);
        SvgOptions options;
        EXPECT_EQ(options.textPointSize(), row.textPointSize) << row.key << " " << row.text.toStdString();
        EXPECT_EQ(options.sewingLine(), row.sewingLine) << row.key << " " << row.text.toStdString();
    }

    forget();
    store("_14", "big");
    store("_21", "40000");
    store("_19", "2.5");
    SvgOptions options;
    // Bad text does not disturb construction; it throws only when its own getter converts it.
    // 40000 would fit a qint32, so the overflow shows that reading goes through a narrower type.
    EXPECT_THROW(options.textPointSize(), ConversionError);
    EXPECT_THROW(options.drillSize(), boost::numeric::positive_overflow);
    EXPECT_EQ(options.scaleX(), 1.0);
    // The marker scale held by the object hides the stored 2.5 until it is cleared.
    options.clear();
    EXPECT_EQ(options.scaleX(), 2.5);
}

TEST_F(PlotOptions, WriteBackStoresEveryKeyAsText)
{
    SvgOptions::writeGlobal(); // no instance yet: nothing written
    EXPECT_TRUE(QSettings().childGroups().filter(QStringLiteral("plot")).isEmpty());

    // The call alone creates the instance, which is enough for the next write to store all 23
    // defaults.
    SvgOptions::global();
    SvgOptions::writeGlobal();
    QStringList expected(std::begin(kDefaults), std::end(kDefaults));
    EXPECT_EQ(written(), expected);

    SvgOptions::global().setSewingLine(false);
    SvgOptions::global().setScaleX(1.0 / 3);
    SvgOptions::writeGlobal();
    // A value set as bool is written as a word, whereas the untouched default stays "1"; both
    // forms read back correctly.
    expected[8] = "false";
    expected[19] = "0.3333333333333333";
    EXPECT_EQ(written(), expected);

    // Read back by a later run, as text.
    SvgOptions::resetGlobal();
    SvgOptions options;
    options.clear();
    EXPECT_FALSE(options.sewingLine());
    EXPECT_DOUBLE_EQ(options.scaleX(), 1.0 / 3);
}

TEST_F(PlotOptions, ClearedGlobalAnswersTheDefaults)
{
    // The instance has nobody further to ask: without this it would ask itself forever.
    SvgOptions::global().clear();
    EXPECT_EQ(SvgOptions::global().scaleX(), 100.0);
    EXPECT_EQ(SvgOptions::global().punchSize(), 12);
    EXPECT_EQ(SvgOptions::global().sewingLineTrait(), LineTrait(LineTrait::Plain, 0, 0, 0));
    SvgOptions options;
    EXPECT_EQ(options.drillType(), 1);
}

TEST_F(PlotOptions, LastStageWritesTheCreatedInstance)
{
    // Advancing the stages changes process-wide state that forget() does not restore, so other
    // tests must not share this process.
    KIV_SKIP_UNLESS_OWN_PROCESS();
    SvgOptions::global().setPunchSize(9);
    // Nothing here calls writeGlobal(); reaching Stage3 has to trigger the write. Key 22 was never
    // set, so finding it proves that defaults are written along with the changed punch size.
    while (KivInit::instance().currentStage() < KivInit::Stage3)
        KivInit::instance().nextStage();
    EXPECT_EQ(QSettings().value(QStringLiteral("plot/option/_5")).toString(), QStringLiteral("9"));
    EXPECT_EQ(QSettings().value(QStringLiteral("plot/option/_22")).toString(), QStringLiteral("1"));
}
