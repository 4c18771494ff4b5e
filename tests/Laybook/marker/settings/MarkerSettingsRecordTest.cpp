// The settings record: its bytes with the construction defaults, the rules the reader
// applies to each value, short and hostile records, and the trip through the
// settings store.

#include "KivCore/core/KivInit.h"
#include "Laybook/marker/settings/MarkerOptions.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "tests/Laybook/LaybookTestSupport.h"

#include <QFile>
#include <QSettings>
#include <QVariant>

#include <cmath>
#include <functional>
#include <limits>

#include <gtest/gtest.h>

namespace KivSystem {
// Declared by hand for the store tests; namespace and signature must match the definition or the
// test will not link.
void readSetting();
}

using namespace KivSystem;
using LaybookTest::fromHexText;
using LaybookTest::hexText;
using LaybookTest::Reading;
using LaybookTest::recordBytes;

namespace {

// Computed from the item table with the construction defaults.
char const* const kRecordParDefaut = "010101010101010001010101010100000016004B004900560020004E006500730074006F00720061"
                                     "000901FFFFFFFF02020404000001FFFF3E3EBFBF0707000001FFFF01015555FFFF000001FFFFF6F6"
                                     "A6A60000000001FFFFCFCF0000CFCF000001FFFF0000AFAFAFAF000001FFFF656560607E7E000001"
                                     "FFFFCCCCCCCCE6E6000000093F8000003F80000000010000013FB999999999999A3FF00000000000"
                                     "00000100B40000000001013FD999999999999A4018000000000000401400000000000000013FB999"
                                     "999999999A3FF0000000000000013FB999999999999A3FF000000000000001010000000000000000"
                                     "00000000000000000000000000000000000009000300010000000000003FB999999999999A3FD000"
                                     "00000000003FF00000000000003FB999999999999A40240000000000000001C02400000000000000"
                                     "0000FFFFFFFF00001900000000010100000001000001004336000040A0000000000040228A290040"
                                     "B38800000000004059000000000000405900000000000040B38800000000003FF000000000000001"
                                     "00003F847AE147AE147B000000014043000000000000000200010000000000001700173FF0000000"
                                     "00000040590000000000004059000000000000000000000000000000020001000100405900000000"
                                     "00004024000000000000";

// Offsets of the items that no setter can write alone.
constexpr int kItem3SmallFontPts = 40;
// These offsets hold only while the engine name keeps its 11 characters: 14 flag bytes, a 4-byte
// length and 22 bytes of text put item 3 at 40, and eight colours of 11 bytes after that short put
// item 12 at 130.
constexpr int kItem12FontHeight = 130;
constexpr int kItem31ParvexClockWise = 195;
constexpr int kItem40MaCancellation = 232;
constexpr int kItem47SmallFontPts = 257;

QByteArray Record(CDbMarkerShareGlobales const& settings)
{
    return recordBytes([&](QDataStream& stream) { stream << settings; });
}

// Writes the two bytes high byte first, as QDataStream does by default: -2 becomes FF FE and 12
// becomes 00 0C. The length does not change, so the other offsets stay valid. Both offset and
// offset + 1 must lie inside the array.
void Poser_Short(QByteArray& bytes, int offset, short value)
{
    bytes[offset] = char((value >> 8) & 0xFF);
    bytes[offset + 1] = char(value & 0xFF);
}

// Reads into a freshly constructed object and does not look at the stream status. Tests that need
// a prepared target or the final position use Reading directly.
CDbMarkerShareGlobales Lu(QByteArray const& bytes)
{
    CDbMarkerShareGlobales settings;
    Reading reading(bytes);
    reading.stream >> settings;
    return settings;
}

// Both store tests use these two keys in the application's real QSettings location, so they clear
// them before they start and again at the end, to keep one test's values out of the next.
void Effacer_Cles()
{
    QSettings settings;
    settings.remove(QStringLiteral("options/Globales Setting"));
    settings.remove(QStringLiteral("options/Marker Options"));
}

// Rewrites the settings file from outside QSettings so that its cached copy no longer counts. It
// needs a file-based settings format, because the name returned by QSettings is opened as an
// ordinary file.
void Relire_Depuis_Le_Disque()
{
    QString nom;
    {
        QSettings settings;
        // Pending changes must reach the disk first, otherwise the copy read below would lack the
        // values just written.
        settings.sync();
        nom = settings.fileName();
    }
    QFile fichier(nom);
    ASSERT_TRUE(fichier.open(QIODevice::ReadOnly));
    QByteArray contenu = fichier.readAll();
    fichier.close();
    ASSERT_TRUE(fichier.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The extra newline makes the file longer without altering any entry, so it can be recognised
    // as changed.
    fichier.write(contenu + "\n");
    fichier.close();
}

double const kNaN = std::numeric_limits<double>::quiet_NaN();
double const kInf = std::numeric_limits<double>::infinity();

} // namespace

TEST(MarkerSettingsRecord, DefaultRecordMatchesTheItemTable)
{
    CDbMarkerShareGlobales settings;
    QByteArray const bytes = Record(settings);
    EXPECT_EQ(bytes.size(), 490);
    // The constant is unspaced hex; passing it through fromHexText and hexText gives it the same
    // form as the record's text.
    EXPECT_EQ(hexText(bytes), hexText(fromHexText(kRecordParDefaut)));
}

TEST(MarkerSettingsRecord, DefaultRecordReadsBackToTheDefaultsExceptTheColoursLowBytes)
{
    CDbMarkerShareGlobales lu = Lu(fromHexText(kRecordParDefaut));
    // Only the high byte of each 16-bit channel survives a read: the stored FFFF, 0202 and 0404
    // come back as FF00, 0200 and 0400.
    EXPECT_EQ(lu.getColorTable()[0].red, 0xFF00);
    EXPECT_EQ(lu.getColorTable()[0].green, 0x0200);
    EXPECT_EQ(lu.getColorTable()[0].blue, 0x0400);
    CDbMarkerShareGlobales defauts;
    // Apart from the colours, reading the default record changes nothing.
    for (int i = 0; i < 8; ++i)
        lu.getColorTable()[i] = defauts.getColorTable()[i];
    // Comparing two written records covers every streamed item at once, so a new item is checked
    // here without a getter of its own.
    EXPECT_EQ(hexText(Record(lu)), hexText(Record(defauts)));
    // Qt streams a null QString with the length FFFFFFFF and an empty one with the length 0. The
    // user name must come back null and the path empty but not null, so the two may not be merged.
    EXPECT_TRUE(lu.getUserName().isNull());
    EXPECT_FALSE(lu.getAutoSavePath().isNull());
}

TEST(MarkerSettingsRecord, ReaderRulesOnStoredValues)
{
    struct Cas
    {
        char const* nom;
        // Applied to a default-constructed object before it is written, so the rest of the record
        // holds defaults.
        std::function<void(CDbMarkerShareGlobales&)> stocker;
        std::function<double(CDbMarkerShareGlobales const&)> lire;
        // Compared exactly after widening to double, which is why the float limit 2.5396826f is
        // converted from float instead of being written as a double literal.
        double attendu;
    };
    using S = CDbMarkerShareGlobales;
    // Some rules clamp to a bound (CutLongueur 6000 gives 5000, CutEchelleX 50 gives 100), others
    // substitute a value (RegleX -1 gives 23, while 0 stays). A bad finite value and a NaN can end
    // differently: EloignMax 0.05 gives 0.1 but NaN gives 1.0. CutLongueur at minus infinity shows
    // that the finite test cannot be left to the upper limit, which that value would pass.
    Cas const cas[] = {
        {"CutLongueur 6000", [](S& s) { s.setCutLongueur(6000.0); }, [](S const& s) { return s.getCutLongueur(); },
         5000.0},
        {"CutLongueur 4000", [](S& s) { s.setCutLongueur(4000.0); }, [](S const& s) { return s.getCutLongueur(); },
         4000.0},
        {"CutEchelleX 100", [](S& s) { s.setCutEchelleX(100.0); }, [](S const& s) { return s.getCutEchelleX(); },
         100.0},
        {"CutEchelleX 50", [](S& s) { s.setCutEchelleX(50.0); }, [](S const& s) { return s.getCutEchelleX(); }, 100.0},
        {"CutEchelleX 150", [](S& s) { s.setCutEchelleX(150.0); }, [](S const& s) { return s.getCutEchelleX(); },
         150.0},
        {"LimiteGaucheRegion -20", [](S& s) { s.setLimiteGaucheRegion(-20.0); },
         [](S const& s) { return s.getLimiteGaucheRegion(); }, -10.0},
        {"LimiteGaucheRegion -5", [](S& s) { s.setLimiteGaucheRegion(-5.0); },
         [](S const& s) { return s.getLimiteGaucheRegion(); }, -5.0},
        {"PlotMarge 2", [](S& s) { s.setPlotMarge(2.0f); }, [](S const& s) { return s.getPlotMarge(); },
         double(2.5396826f)},
        {"PlotMarge 3", [](S& s) { s.setPlotMarge(3.0f); }, [](S const& s) { return s.getPlotMarge(); }, 3.0},
        {"GLMKRotationDegre 0", [](S& s) { s.setGLMKRotationDegre(0); },
         [](S const& s) { return s.getGLMKRotationDegre(); }, 180},
        {"GLMKRotationDegre 90", [](S& s) { s.setGLMKRotationDegre(90); },
         [](S const& s) { return s.getGLMKRotationDegre(); }, 90},
        {"EchelleX -1", [](S& s) { s.setEchelleX(-1.0f); }, [](S const& s) { return s.getEchelleX(); }, 1.0},
        {"EloignMax 0.05", [](S& s) { s.setEloignMax(0.05); }, [](S const& s) { return s.getEloignMax(); }, 0.1},
        {"ChevauchePas 0.1", [](S& s) { s.setChevauchePas(0.1); }, [](S const& s) { return s.getChevauchePas(); }, 0.1},
        {"FormatExport 2", [](S& s) { s.setFormatExport(2); }, [](S const& s) { return s.getFormatExport(); }, 3},
        {"FormatExport 4", [](S& s) { s.setFormatExport(4); }, [](S const& s) { return s.getFormatExport(); }, 4},
        {"FiltrePiecesTrous -1", [](S& s) { s.setFiltrePiecesTrous(-1); },
         [](S const& s) { return s.getFiltrePiecesTrous(); }, 0},
        {"RegleX -1", [](S& s) { s.setRegleX(-1); }, [](S const& s) { return s.getRegleX(); }, 23},
        {"RegleX 0", [](S& s) { s.setRegleX(0); }, [](S const& s) { return s.getRegleX(); }, 0},
        {"CutNotchSize -0.5", [](S& s) { s.setCutNotchSize(-0.5); }, [](S const& s) { return s.getCutNotchSize(); },
         0.0},
        {"EastCutTypePerforateur -3", [](S& s) { s.setEastCutTypePerforateur(-3); },
         [](S const& s) { return s.getEastCutTypePerforateur(); }, 0},
        {"AutoSaveFrequency 0", [](S& s) { s.setAutoSaveFrequency(0); },
         [](S const& s) { return s.getAutoSaveFrequency(); }, 25},
        {"TissuSpacing -2", [](S& s) { s.setTissuSpacing(-2.0f); }, [](S const& s) { return s.getTissuSpacing(); },
         -2.0},
        // Non-finite reals take the field's construction default.
        {"RotFinePas NaN", [](S& s) { s.setRotFinePas(kNaN); }, [](S const& s) { return s.getRotFinePas(); }, 0.1},
        {"EloignMax NaN", [](S& s) { s.setEloignMax(kNaN); }, [](S const& s) { return s.getEloignMax(); }, 1.0},
        {"CutLongueur NaN", [](S& s) { s.setCutLongueur(kNaN); }, [](S const& s) { return s.getCutLongueur(); },
         5000.0},
        {"CutLongueur -inf", [](S& s) { s.setCutLongueur(-kInf); }, [](S const& s) { return s.getCutLongueur(); },
         5000.0},
        {"PlotLargeur inf", [](S& s) { s.setPlotLargeur(float(kInf)); }, [](S const& s) { return s.getPlotLargeur(); },
         182.0},
        {"EspaceNoOverlap NaN", [](S& s) { s.setEspaceNoOverlap(kNaN); },
         [](S const& s) { return s.getEspaceNoOverlap(); }, 0.0},
        {"CutFabricEdgeSpacing inf", [](S& s) { s.setCutFabricEdgeSpacing(kInf); },
         [](S const& s) { return s.getCutFabricEdgeSpacing(); }, 100.0},
        {"CutNotchSize NaN", [](S& s) { s.setCutNotchSize(kNaN); }, [](S const& s) { return s.getCutNotchSize(); },
         1.0},
        {"TissuSpacing NaN", [](S& s) { s.setTissuSpacing(float(kNaN)); },
         [](S const& s) { return s.getTissuSpacing(); }, 0.0},
    };
    for (Cas const& c : cas) {
        CDbMarkerShareGlobales stocke;
        c.stocker(stocke);
        CDbMarkerShareGlobales const lu = Lu(Record(stocke));
        EXPECT_EQ(c.lire(lu), c.attendu) << c.nom;
    }
}

TEST(MarkerSettingsRecord, FontSizesAndDroppedItems)
{
    struct Cas
    {
        // The first three are raw values patched into the record; the last two are the sizes
        // expected after reading.
        short item3;
        short item12;
        short item47;
        short font;
        short small;
    } const cas[] = {
        {-2, 0, 7, 9, 9},   // item 3 becomes 9 first, item 12 falls back to it
        {-2, 0, 12, 9, 12}, // item 47 replaces item 3's value
        {11, -1, 10, 11, 10},
        {11, 14, 9, 14, 9},
    };
    // The order of the items decides the result. In the third row item 3 gives 11, item 12 at -1
    // takes over that 11 as the font height, and only then does item 47 set the small size to 10.
    // Were item 47 applied earlier, the font height would come out as 10.
    for (Cas const& c : cas) {
        QByteArray bytes = fromHexText(kRecordParDefaut);
        Poser_Short(bytes, kItem3SmallFontPts, c.item3);
        Poser_Short(bytes, kItem12FontHeight, c.item12);
        Poser_Short(bytes, kItem47SmallFontPts, c.item47);
        CDbMarkerShareGlobales const lu = Lu(bytes);
        EXPECT_EQ(lu.getFontHeight(), c.font) << c.item3 << " " << c.item12 << " " << c.item47;
        EXPECT_EQ(lu.getSmallFontPts(), c.small) << c.item3 << " " << c.item12 << " " << c.item47;
    }

    QByteArray bytes = fromHexText(kRecordParDefaut);
    // Record and target both get values other than the expected ones, so the checks show that
    // neither the stored value nor the target's earlier one survives: 5 in the record and 3 in the
    // target end as 0.
    bytes[kItem31ParvexClockWise] = 1;
    Poser_Short(bytes, kItem40MaCancellation, 5);
    CDbMarkerShareGlobales cible;
    cible.setParvexClockWise(true);
    cible.setMaCancellation(3);
    Reading reading(bytes);
    reading.stream >> cible;
    EXPECT_FALSE(cible.getParvexClockWise());
    EXPECT_EQ(cible.getMaCancellation(), 0);
    // The dropped items are still consumed, which keeps the items behind them aligned up to the
    // last byte.
    EXPECT_EQ(reading.position(), 490);
}

TEST(MarkerSettingsRecord, EmptyEngineNameReadsAsTheDefaultEngine)
{
    CDbMarkerShareGlobales stocke;
    stocke.setAutomaticMarkerEngine(QString());
    // Only the engine name has a fallback. These two strings come later in the record and must
    // arrive unchanged behind an engine name that carries no characters.
    stocke.setUserName(QStringLiteral("Ana"));
    stocke.setAutoSavePath(QStringLiteral("/tmp/auto"));
    CDbMarkerShareGlobales const lu = Lu(Record(stocke));
    EXPECT_EQ(lu.getAutomaticMarkerEngine(), QStringLiteral("KIV Nestora"));
    EXPECT_EQ(lu.getUserName(), QStringLiteral("Ana"));
    EXPECT_EQ(lu.getAutoSavePath(), QStringLiteral("/tmp/auto"));
}

TEST(MarkerSettingsRecord, ShortRecordsReadZerosThroughTheRules)
{
    QByteArray const complet = fromHexText(kRecordParDefaut);
    // Cut inside the display flags, inside the engine name, after the colours, and
    // one byte short of the end.
    for (int taille : {0, 5, 20, 130, 489}) {
        CDbMarkerShareGlobales cible;
        // Set against the expected false to show that the target does not keep its old values when
        // the record ends early. This differs from CDbMarkerOptions, whose reader leaves the
        // target alone on a short stream.
        cible.setWarnMatch(true);
        Reading reading(complet.left(taille));
        reading.stream >> cible;
        // Past the cut the items read as zero and then go through the usual rules: rotation 0
        // becomes 180, scale 0 becomes 1, save frequency 0 becomes 25 and font height 0 becomes 9.
        // An item without such a rule, like the edge length, stays 0.
        EXPECT_EQ(cible.getGLMKRotationDegre(), 180) << taille;
        EXPECT_EQ(cible.getEchelleX(), 1.0f) << taille;
        EXPECT_EQ(cible.getAutoSaveFrequency(), 25) << taille;
        EXPECT_EQ(cible.getFontHeight(), 9) << taille;
        EXPECT_FALSE(cible.getWarnMatch()) << taille;
        EXPECT_EQ(cible.getCutFabricEdgeLength(), 0.0) << taille;
    }
}

TEST(MarkerSettingsRecord, HostileStringLengthsDoNotAllocateOrCrash)
{
    // The first 14 bytes are the display flags, so what is appended next is taken as the length of
    // the engine name.
    QByteArray bytes = fromHexText(kRecordParDefaut).left(14);
    // Announces 2147483632 bytes of text but supplies a single two-byte character. The reader must
    // not reserve memory on the strength of the length; the name counts as empty and takes the
    // default, and the items after it read as zeros.
    bytes += fromHexText("7FFFFFF0 0041");
    CDbMarkerShareGlobales cible;
    Reading reading(bytes);
    reading.stream >> cible;
    EXPECT_EQ(cible.getAutomaticMarkerEngine(), QStringLiteral("KIV Nestora"));
    EXPECT_EQ(cible.getGLMKRotationDegre(), 180);
}

TEST(MarkerSettingsStore, RoundTripThroughTheSettingsStore)
{
    // The stage registers the settings types, without which a stored variant could not be turned
    // back into an object by its type name.
    KivInit::instance().nextStage();
    Effacer_Cles();
    CDbMarkerShareGlobales* s = CDbMarkerShareGlobales::instance();
    s->setCutEchelleX(150.0);
    s->setUserName(QStringLiteral("Lea"));
    s->setMaCancellation(4);
    s->getColorTable()[1].green = 0x1234;
    Pref_Plot_Options_Marker().Set_Nb_Premieres_Pieces(6);
    CDbMarkerShareGlobales::writeSetting();

    // The store keeps what it wrote in memory; a file changed on disk is read again,
    // so the values come back through the record reader.
    Relire_Depuis_Le_Disque();
    // The values in memory are changed after writing, so finding the old ones later proves that
    // they came from the store. The preferred and current options get different counts, 1 and 2,
    // to show that both are replaced.
    s->setCutEchelleX(120.0);
    s->setUserName(QString());
    Pref_Plot_Options_Marker().Set_Nb_Premieres_Pieces(1);
    Current_Plotting_Options_Marker().Set_Nb_Premieres_Pieces(2);
    readSetting();

    QVariant const stocke = QSettings().value(QStringLiteral("options/Globales Setting"));
    EXPECT_EQ(QString::fromLatin1(stocke.metaType().name()), QStringLiteral("KivSystem::CDbMarkerShareGlobales"));
    EXPECT_EQ(s->getCutEchelleX(), 150.0);
    EXPECT_EQ(s->getUserName(), QStringLiteral("Lea"));
    // The 4 set before writing does not come back, because the record reader drops this item;
    // likewise the green channel 0x1234 returns as 0x1200.
    EXPECT_EQ(s->getMaCancellation(), 0);
    EXPECT_EQ(s->getColorTable()[1].green, 0x1200);
    EXPECT_EQ(Pref_Plot_Options_Marker().Get_Nb_Premieres_Pieces(), 6);
    // writeSetting was given 6 through the preferred options only, so readSetting must also carry
    // the loaded options over to the current ones.
    EXPECT_EQ(Current_Plotting_Options_Marker().Get_Nb_Premieres_Pieces(), 6);
    Effacer_Cles();
    // The plot options are shared by the whole process, and removing the keys does not touch the
    // copies in memory.
    Reset_Plot_Options_Marker();
}

TEST(MarkerSettingsStore, MissingKeyOrAnotherTypeGivesConstructionDefaults)
{
    KivInit::instance().nextStage();
    // The first pass leaves both keys missing; the second stores a string and an integer where the
    // two settings objects belong.
    for (bool texte : {false, true}) {
        Effacer_Cles();
        if (texte) {
            QSettings().setValue(QStringLiteral("options/Globales Setting"), QStringLiteral("not settings"));
            QSettings().setValue(QStringLiteral("options/Marker Options"), 12);
        }
        CDbMarkerShareGlobales* s = CDbMarkerShareGlobales::instance();
        // Everything set here differs from the construction defaults, so a readSetting that simply
        // kept the values in memory when it found nothing usable would fail the checks.
        s->setCutEchelleX(150.0);
        s->setSymOnX(true);
        s->getMtcCM()[3] = 99.0;
        s->setPlotKnifeOn(true);
        Pref_Plot_Options_Marker().Set_Nb_Premieres_Pieces(6);
        Current_Plotting_Options_Marker().Set_Nb_Premieres_Pieces(6);
        readSetting();
        EXPECT_EQ(s->getCutEchelleX(), 100.0) << texte;
        EXPECT_FALSE(s->getSymOnX()) << texte;
        EXPECT_EQ(s->getMtcCM()[3], 0.567) << texte;
        EXPECT_FALSE(s->getPlotKnifeOn()) << texte;
        EXPECT_EQ(Pref_Plot_Options_Marker().Get_Nb_Premieres_Pieces(), 1) << texte;
        EXPECT_EQ(Current_Plotting_Options_Marker().Get_Nb_Premieres_Pieces(), 1) << texte;
    }
    Effacer_Cles();
}
