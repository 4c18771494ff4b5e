// The import of the old binary preference file: each kind of entry and its target,
// entries skipped by their length, and files that end early or lie about their
// counts and lengths. And the run-once import at the settings' load stage.

#include "Laybook/marker/settings/OldPreference.h"
#include "KivCore/core/KivInit.h"
#include "KivCore/units/KivLocale.h"
#include "KivCore/units/LengthUnit.h"
#include "Laybook/marker/settings/GeneralPlotOptions.h"
#include "Laybook/marker/settings/MarkerOptions.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "Laybook/pattern/notches/UserNotch.h"
#include "tests/Laybook/LaybookTestSupport.h"
#include "tests/support/FreshProcess.h"
#include "tests/support/WarningCatcher.h"

#include <QBuffer>
#include <QSettings>
#include <QStringList>
#include <QVariantList>

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace KivSystem;
using LaybookTest::fromHexText;

namespace {

// Builds preference files as byte arrays, feeds them to OldPreference::read through an in-memory
// device and checks where the values land: the settings singleton, the process-wide plot options,
// QSettings or KivLocale. A file is a two-byte version, normally 0x1387 (4999), followed by
// entries made by entry(); a sentinel() after an entry shows that the reader stopped at the right
// byte. These targets outlive a test, so the fixture restores them each time. The start-up import
// at the end stands outside the fixture and needs a process of its own.
CDbMarkerShareGlobales& settings()
{
    return *CDbMarkerShareGlobales::instance();
}

// An entry: id, an unused int, the payload length and the payload.
QByteArray entry(qint32 id, char const* payload, qint32 length = -2)
{
    // A length of -2 stands for the payload's real size, which leaves -1 and 0 free to be written
    // as false lengths. The header takes 12 bytes: entry(3004, "0007") gives 00000BBC 00000000
    // 00000002 0007.
    QByteArray const bytes = fromHexText(payload);
    return LaybookTest::recordBytes(
               [&](QDataStream& s) { s << id << qint32(0) << (length == -2 ? qint32(bytes.size()) : length); })
        + bytes;
}

// Entry 3004 with 7: read after another entry, it shows where that entry ended.
QByteArray sentinel()
{
    return entry(3004, "0007");
}

class OldPreferenceFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Creates the singleton before the test body, because its construction resets shared state
        // such as the current plot options and should not happen in the middle of a test.
        settings();
        LaybookTest::useLatin1CompatCodec();
    }
    void TearDown() override
    {
        CDbMarkerShareGlobales::Reset_Instance();
        Reset_Plot_Options_General();
        Reset_Plot_Options_Marker();
        // A local object is enough to restore the unit and the decimals: KivLocale objects share
        // these values, which is also why the tests can read them back through fresh ones.
        KivLocale locale;
        locale.setLengthUnit(LengthUnit::centimeter);
        locale.setPrecision(2);
        QSettings store;
        for (char const* key : {"notch_list", "text_list", "undo_limit", "user_name"})
            store.remove(QLatin1String(key));
        LaybookTest::forgetCompatCodec();
    }

    static void import(QByteArray const& data)
    {
        QBuffer device;
        device.setData(data);
        device.open(QIODevice::ReadOnly);
        // The device is handed over positioned at its end, so each import also shows that read()
        // goes back to the first byte by itself.
        device.seek(data.size());
        OldPreference::read(&device);
    }
};

} // namespace

// The file of the import's description, byte for byte.
TEST_F(OldPreferenceFile, GoldenFile)
{
    // Entry by entry: 0x1E61 (7777) is unknown and its 6 bytes are skipped; 0x0BBC (3004) sets the
    // rotation to 0; 0x2017 (8215) carries the single byte C8, read unsigned as 200; 0x051B (1307)
    // is a 256-byte name field, made of the count 3, "abc" and 252 zero bytes; 0x04F7 (1271) with
    // value 2 selects inches.
    QByteArray const file = fromHexText("1387"
                                        " 00001E61 00000000 00000006 010203040506"
                                        " 00000BBC 00000000 00000002 0000"
                                        " 00002017 00000000 00000001 C8"
                                        " 0000051B 00000000 00000100 03 616263")
        + QByteArray(252, '\0') + fromHexText("000004F7 00000000 00000002 0002");
    import(file);
    EXPECT_EQ(settings().getGLMKRotationDegre(), 0);
    EXPECT_EQ(Pref_Plot_Options_Marker().Get_Cote_Entete(), 200);
    EXPECT_EQ(QSettings().value(QStringLiteral("user_name")).toString(), QStringLiteral("abc"));
    EXPECT_EQ(KivLocale().lengthUnit(), LengthUnit::inch);
}

TEST_F(OldPreferenceFile, EntriesAndTheirTargets)
{
    struct Case
    {
        char const* what;
        qint32 id;
        char const* payload;
        std::function<bool()> applied;
    } const cases[] = {
        {"a byte flag off", 3003, "00", [] { return !settings().getGLMKRotationOn(); }},
        {"any non-zero byte is on", 3005, "02", [] { return settings().getSymOnX(); }},
        {"a display/print flag", 3025, "01", [] { return settings().getDisplayPrint().Flag(13); }},
        {"a display/print line type", 3405, "00", [] { return !settings().getDisplayPrint().Flag(10); }},
        {"a marker option flag", 8115, "01", [] { return Pref_Plot_Options_Marker().Option(e_Entete_Message); }},
        {"a marker option line type", 8224, "00",
         [] { return !Pref_Plot_Options_Marker().Option(e_Option_Marker(26)); }},
        {"a marker option line type, last", 8232, "00",
         [] { return !Pref_Plot_Options_Marker().Option(e_Option_Marker(31)); }},
        {"a float setting", 1741, "42C90000", [] { return settings().getPlotLargeur() == 100.5f; }},
        {"a float widened", 3014, "3E800000", [] { return settings().getRotFinePas() == 0.25; }},
        {"no correction", 3100, "46BB8000", [] { return settings().getCutLongueur() == 24000.0; }},
        {"a short setting", 3205, "FFFD", [] { return settings().getEastCutOrdreCrans() == -3; }},
        {"the marker options' first short", 8218, "0009",
         [] { return Pref_Plot_Options_Marker().Get_Mode_Reference_Fusion() == 9; }},
        {"the marker options' second short", 8119, "0004",
         [] { return Pref_Plot_Options_Marker().Get_Nb_Premieres_Pieces() == 4; }},
        {"the marker options' third short", 8227, "FFFC",
         [] { return Pref_Plot_Options_Marker().Get_Cote_Entete() == -4; }},
        {"the marker options' real", 8221, "3FC00000",
         [] { return Pref_Plot_Options_Marker().Get_Espace_Entre_Layers() == 1.5f; }},
        {"the general flag", 1831, "00", [] { return !Pref_Plot_Options_General().Premier_Flag_Trace; }},
        {"the general shorts", 1833, "0063", [] { return Pref_Plot_Options_General().Taille_Texte == 99; }},
        {"the general real", 1835, "40600000", [] { return Pref_Plot_Options_General().Longueur_Cran == 3.5; }},
        {"the undo limit", 1302, "0021", [] { return QSettings().value(QStringLiteral("undo_limit")).toInt() == 33; }},
        {"the decimals", 1272, "0004", [] { return KivLocale().precision() == 4; }},
        {"centimetres", 1271, "0000", [] { return KivLocale().lengthUnit() == LengthUnit::centimeter; }},
        {"inches", 1271, "0002", [] { return KivLocale().lengthUnit() == LengthUnit::inch; }},
        {"the colour table", 3027,
         "0001 0002 0003 0004 0005 0006 0007 0008 0009 000A 000B 000C"
         " 000D 000E 000F 0010 0011 0012 0013 0014 0015 FFFF 0017 0018",
         [] {
             // Eight colours of three 16-bit values each, in the order red, green, blue:
             // table[1].red is the 4th value and table[7].red the 22nd. FFFF must arrive as 65535,
             // not as -1.
             RGBColor const* table = settings().getColorTable();
             return table[0].red == 1 && table[0].blue == 3 && table[1].red == 4 && table[7].red == 0xFFFF
                 && table[7].blue == 0x18;
         }},
        {"the notch list", 1258, "0001 0000 0003 4E3131 3F800000 40000000 40400000 40800000 01 00",
         [] {
             QVariantList const list = QSettings().value(QStringLiteral("notch_list")).toList();
             // Stops here because at(0) on an empty list is not allowed; the case then fails as an
             // ordinary expectation.
             if (list.size() != 1)
                 return false;
             UserNotch const notch = list.at(0).value<UserNotch>();
             return notch.name == QStringLiteral("N11") && notch.depth == 1.0 && notch.spacing == 4.0 && notch.isDouble
                 && !notch.followsPointDirection;
         }},
        {"an empty notch list is stored", 1258, "FFFF",
         [] { return QSettings().contains(QStringLiteral("notch_list")); }},
        {"the text list", 1260, "00000002 00000000 00000002 4142 00000000 00000001 E9",
         [] {
             return QSettings().value(QStringLiteral("text_list")).toStringList()
                 == QStringList{QStringLiteral("AB"), QString::fromLatin1("\xE9")};
         }},
        {"the skipped record", 1910,
         "0000 00 0000 0000 0000 00000000 00000000 00000000 00000000 00000000 0000 0000"
         " 0001 41 0000 0000 0000 0000 0001 42 0000 0000 0000 0000 00",
         [] { return true; }},
    };
    // Every entry is written with the length 0 although its payload follows. It is still applied
    // and the sentinel behind it still found, so for a known entry the reader goes by the entry's
    // own layout and not by the stated length.
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        import(fromHexText("1387") + entry(c.id, c.payload, 0) + sentinel());
        EXPECT_TRUE(c.applied());
        EXPECT_EQ(settings().getGLMKRotationDegre(), 7);
        // Restores the defaults between cases by hand. The rotation returns to 180, so the next 7
        // can only come from that case's own sentinel.
        TearDown();
        SetUp();
    }
}

TEST_F(OldPreferenceFile, WhatIsNotImported)
{
    struct Case
    {
        char const* what;
        QByteArray file;
    } const cases[] = {
        {"a newer file", fromHexText("1388") + sentinel()},
        {"an empty device", QByteArray()},
        {"the version alone", fromHexText("1387")},
        {"an unknown entry of negative length ends the reading",
         fromHexText("1387") + entry(7777, "0102", -1) + sentinel()},
    };
    for (Case const& c : cases) {
        import(c.file);
        // 180 is the default, so none of these files reached its sentinel. Version 0x1388 is 5000,
        // one above the 4999 that is accepted.
        EXPECT_EQ(settings().getGLMKRotationDegre(), 180) << c.what;
    }
    // An unknown entry is skipped over its length.
    import(fromHexText("1387") + entry(7777, "010203040506") + sentinel());
    EXPECT_EQ(settings().getGLMKRotationDegre(), 7);
}

// Counts and lengths beyond the bytes that follow stop the reading where the data
// ends, with what was read whole kept.
TEST_F(OldPreferenceFile, CountsAndLengthsBeyondTheData)
{
    import(fromHexText("1387") + entry(1260, "7FFFFFFF 00000000 00000001 41 00000000 7FFFFFF0 4243"));
    // The second text claims 0x7FFFFFF0 bytes but only two follow, so it is dropped and the list
    // holds just the first.
    EXPECT_EQ(QSettings().value(QStringLiteral("text_list")).toStringList(), QStringList{QStringLiteral("A")});

    import(fromHexText("1387") + entry(1260, "00000003 00000000 FFFFFFFF 00000000 00000001 43") + sentinel());
    // The length -1 gives an empty text and "C" follows. The third text then takes its two header
    // ints from the sentinel, 00000BBC as the unused one and 00000000 as its length, and so is
    // empty as well.
    EXPECT_EQ(QSettings().value(QStringLiteral("text_list")).toStringList(),
              (QStringList{QString(), QStringLiteral("C"), QString()}));

    import(fromHexText("1387") + entry(1258, "7FFF 0000 0001 41 3F800000 3F800000 3F800000 3F800000 00 00 0000 7FFF"));
    // The second notch announces a name of 0x7FFF bytes with none left, so only the complete first
    // notch is stored.
    EXPECT_EQ(QSettings().value(QStringLiteral("notch_list")).toList().size(), 1);

    // A negative text length in a notch reads an empty name.
    import(fromHexText("1387") + entry(1258, "0001 0000 FFFF 3F800000 3F800000 3F800000 3F800000 00 01") + sentinel());
    QVariantList const notches = QSettings().value(QStringLiteral("notch_list")).toList();
    ASSERT_EQ(notches.size(), 1);
    EXPECT_TRUE(notches.at(0).value<UserNotch>().name.isEmpty());
    EXPECT_EQ(settings().getGLMKRotationDegre(), 7);
}

TEST_F(OldPreferenceFile, AUserNameTakesItsWholeField)
{
    import(fromHexText("1387") + entry(1307, "05 4A6F73C3A9") + QByteArray(250, 'z') + sentinel());
    // The count 5 ends the name before the 250 filler bytes, yet the sentinel is found only after
    // all 256. C3 and A9 become two Latin-1 characters; they are not decoded as one UTF-8
    // character.
    EXPECT_EQ(QSettings().value(QStringLiteral("user_name")).toString(), QString::fromLatin1("Jos\xC3\xA9"));
    EXPECT_EQ(settings().getGLMKRotationDegre(), 7);
}

// A device that ends inside an entry applies what reads as zero, as the old import did.
TEST_F(OldPreferenceFile, AValueCutShortReadsAsZero)
{
    import(fromHexText("1387") + entry(3004, "01"));
    // Two bytes are needed and one is there: QDataStream then yields 0, which replaces the default
    // 180 instead of leaving it.
    EXPECT_EQ(settings().getGLMKRotationDegre(), 0);
}

// A file larger than any the old program wrote is not read at all: a text of a damaged
// file may claim 2 GB, which such a file could supply.
TEST_F(OldPreferenceFile, AFileLargerThanTheBoundIsNotRead)
{
    for (qint64 size : {OldPreference::kByteLimit, OldPreference::kByteLimit + 1}) {
        SCOPED_TRACE(size);
        // The first pass leaves 7 behind; without this the refused file of the second pass would
        // seem to have been read.
        settings().setGLMKRotationDegre(0);
        // The sentinel, then an entry of no known kind that fills the file.
        QByteArray const head = fromHexText("1387") + sentinel();
        // The 12 is the filler's own header. With a head of 16 bytes the stated length is size -
        // 28, so the entry ends exactly where the data does.
        QByteArray const filler = entry(7777, "", qint32(size - head.size() - 12));
        QByteArray data = head + filler;
        data.resize(size, '\0');
        KivTest::WarningCatcher log;
        import(data);
        bool const read = size <= OldPreference::kByteLimit;
        EXPECT_EQ(settings().getGLMKRotationDegre(), read ? 7 : 0);
        if (read) {
            EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join('|').toStdString();
        } else {
            ASSERT_EQ(log.lines().size(), 1);
            EXPECT_TRUE(log.lines().front().contains(
                QStringLiteral("Old preference file not read: it is 16777217 bytes, more than the 16777216 bytes it "
                               "may hold")))
                << log.lines().front().toStdString();
        }
    }
}

// The start-up stages only advance: stage 1 must still be ahead.
TEST(OldPreferenceImport, StageOneMarksTheStoreImported)
{
    KIV_SKIP_UNLESS_OWN_PROCESS();
    // A mark left by an earlier run would make the check below pass without the stage having done
    // anything.
    QSettings().remove(QStringLiteral("pref_imported"));
    while (KivInit::instance().currentStage() < KivInit::Stage1)
        KivInit::instance().nextStage();
    EXPECT_TRUE(QSettings().value(QStringLiteral("pref_imported")).toBool());
    // The old file has no known place: nothing else was imported.
    EXPECT_FALSE(QSettings().contains(QStringLiteral("user_name")));
}
