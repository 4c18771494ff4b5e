/*
 * Brings the settings of an old preference file into the current ones. The file is a version
 * number followed by entries, each with an id, an unused word, a length and a payload. A sorted
 * table maps known ids to small functions that read the payload and store it at once in the shared
 * settings table, the plot options, the locale or QSettings; unknown ids are skipped by their
 * length. Nothing is rolled back, so entries applied before a failure stay. The start-up import is
 * attempted once, and a QSettings flag remembers that.
 */
#include "Laybook/marker/settings/OldPreference.h"

#include "KivCore/core/KivInit.h"
#include "KivCore/core/Logger.h"
#include "KivCore/units/KivLocale.h"
#include "KivCore/units/LengthUnit.h"
#include "Laybook/io/KivIO.h"
#include "Laybook/marker/contours/ReaderDoor.h"
#include "Laybook/marker/settings/GeneralPlotOptions.h"
#include "Laybook/marker/settings/MarkerOptions.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "Laybook/pattern/notches/UserNotch.h"

#include <QDataStream>
#include <QFile>
#include <QIODevice>
#include <QSettings>
#include <QStringList>
#include <QTextCodec>
#include <QVariant>
#include <QVariantList>

#include <algorithm>
#include <exception>

namespace KivSystem {

namespace {

// The old program wrote nothing newer.
constexpr qint16 kLastOldVersion = 4999;
// The user name field: one length byte, then the text padded to 255 bytes.
constexpr int kUserNameField = 255;
// Texts are read in pieces of this size, so a length from a damaged file costs no more
// memory than the bytes that really follow it.
constexpr qint64 kTextChunk = 64 * 1024;

// Reads n bytes; a stream that ends first is marked ReadPastEnd and gives nothing.
QByteArray readBytes(QDataStream& stream, qint64 n)
{
    // Grows the buffer piece by piece instead of trusting n: 150000 bytes are read as 65536, 65536
    // and 18928. With n of 0 the loop does not run, and the result is empty with the stream status
    // untouched.
    QByteArray bytes;
    qint64 done = 0;
    while (done < n) {
        const qint64 piece = std::min(n - done, kTextChunk);
        bytes.resize(done + piece);
        if (stream.readRawData(bytes.data() + done, int(piece)) != piece) {
            // An empty result alone does not tell a failure from a length of 0, so callers look at
            // the status through ok(). QDataStream keeps the first error set, so an earlier one is
            // not overwritten.
            stream.setStatus(QDataStream::ReadPastEnd);
            return QByteArray();
        }
        done += piece;
    }
    return bytes;
}

// One import: the stream and the targets of its entries.
class Import
{
public:
    // Holds a reference to the stream, which must outlive the object, and one to the shared
    // settings table, so each setter call takes effect at once and is not undone if a later entry
    // fails.
    explicit Import(QDataStream& stream) : s(stream), g(*CDbMarkerShareGlobales::instance()) {}

    bool ok() const { return s.status() == QDataStream::Ok; }
    // One byte in the file; any value other than 0 counts as true.
    bool flag() { return readValue<unsigned char>(s) != 0; }
    short integer() { return readValue<short>(s); }
    float real() { return readValue<float>(s); }
    void skip(int n) { skipBytes(s, n); }

    // A short length and that many bytes in the compatibility codec; a negative
    // length reads an empty text.
    QString text()
    {
        // The length is a signed 16-bit value, so a text here holds at most 32767 bytes. Texts
        // with 32-bit lengths are read in texts().
        const qint16 length = integer();
        if (length <= 0)
            return QString();
        const QByteArray bytes = readBytes(s, length);
        // The status is tested first, so the codec is asked for only when all the bytes arrived.
        return ok() ? oldFileCodec()->toUnicode(bytes) : QString();
    }

    // The number is an index into the display flags and does not follow the order of the ids:
    // entry 3018 sets flag 0, entry 1341 sets flag 2.
    void displayFlag(int number) { g.getDisplayPrint().Set_Flag(number, flag()); }
    // The number is cast straight to e_Option_Marker, so the table depends on the numeric values
    // of that enum; renumbering it would send entries to other options without a build error. The
    // preferred options are changed here, not the current ones.
    void markerFlag(int number) { Pref_Plot_Options_Marker().Set_Option(e_Option_Marker(number), flag()); }

    // Reads a 16-bit count and then, for each notch, two skipped bytes, the name, four reals and
    // two flags. The collected list replaces the stored one as a whole, even when it is empty. A
    // negative count runs no turn and stores an empty list.
    void notches()
    {
        QVariantList list;
        const qint16 count = integer();
        // ok() ends the loop when the data runs out, so a count larger than the real number of
        // notches does no harm beyond one failed turn.
        for (qint16 i = 0; i < count && ok(); ++i) {
            UserNotch notch;
            skip(2);
            notch.name = text();
            notch.depth = real();
            notch.width = real();
            notch.bottomWidth = real();
            notch.spacing = real();
            notch.isDouble = flag();
            notch.followsPointDirection = flag();
            // A notch cut off by the end of the data is dropped, while the complete ones before it
            // are kept.
            if (ok())
                list.append(QVariant::fromValue(notch));
        }
        settings.setValue(QStringLiteral("notch_list"), list);
    }

    // Like notches(), but the count and the lengths are 32-bit, and each text is preceded by a
    // word that is read and ignored.
    void texts()
    {
        QStringList list;
        qint32 count = 0;
        s >> count;
        for (qint32 i = 0; i < count && ok(); ++i) {
            qint32 unused = 0;
            qint32 length = 0;
            s >> unused >> length;
            // A negative length counts as 0: no bytes are read and an empty text is added, so the
            // later texts keep their index in the list.
            const QByteArray bytes = readBytes(s, std::max(length, qint32(0)));
            if (ok())
                list.append(oldFileCodec()->toUnicode(bytes));
        }
        settings.setValue(QStringLiteral("text_list"), list);
    }

    // Takes a fixed 256 bytes whatever the name's length. The name goes to its own QSettings key,
    // not to the user name in the shared settings table.
    void userName()
    {
        const int length = readValue<unsigned char>(s);
        const QByteArray bytes = readBytes(s, length);
        // Steps over the padding so that the next entry head is found: a name of 12 bytes leaves
        // 243 to skip. The length comes from one byte, so the difference cannot be negative.
        skip(kUserNameField - length);
        settings.setValue(QStringLiteral("user_name"), oldFileCodec()->toUnicode(bytes));
    }

    // Reads eight entries of three 16-bit values, 48 bytes in all, into the shared table in place.
    void colours()
    {
        RGBColor* table = g.getColorTable();
        for (int entry = 0; entry < 8; ++entry) {
            // integer() is signed, and the cast restores the upper half of the range: the bytes of
            // 0xFF00 arrive as -256 and become 65280. All 16 bits are kept here, while the stream
            // operators of the settings table keep only the high byte.
            table[entry].red = quint16(integer());
            table[entry].green = quint16(integer());
            table[entry].blue = quint16(integer());
        }
    }

    // A record of the old program that nothing here keeps.
    void skippedRecord()
    {
        // The record must be walked field by field, because three texts with lengths of their own
        // lie between the fixed parts. The fixed parts come to 33, 6 and 9 bytes; with three empty
        // texts of two length bytes each, the whole record takes 54 bytes.
        for (int n : {2, 1, 2, 2, 2, 4, 4, 4, 4, 4, 2, 2})
            skip(n);
        text();
        text();
        for (int n : {2, 2, 2})
            skip(n);
        text();
        for (int n : {2, 2, 2, 2, 1})
            skip(n);
    }

    QDataStream& s;
    CDbMarkerShareGlobales& g;
    KivLocale locale;
    // Default-constructed, so it addresses the same application settings as the object in
    // importOldPreferences.
    QSettings settings;
};

// Ties an id to the code that reads its payload. A new entry goes into kEntries at the place its
// id demands. Two ids may feed one setting: 8215 reads a byte and 8227 a short, both for
// Set_Cote_Entete, and whichever stands later in the file wins.
struct Entry
{
    qint32 id;
    // Must consume exactly the payload, since the entry's length is not used for known ids; one
    // byte too many or too few would misplace each head that follows. The lambdas capture nothing,
    // which lets them convert to plain function pointers in a constexpr table.
    void (*apply)(Import&);
};

// In ascending order of id.
constexpr Entry kEntries[] = {
    {1258, [](Import& i) { i.notches(); }},
    {1260, [](Import& i) { i.texts(); }},
    {1271, [](Import& i) { i.locale.setLengthUnit(i.integer() != 0 ? LengthUnit::inch : LengthUnit::centimeter); }},
    {1272, [](Import& i) { i.locale.setPrecision(i.integer()); }},
    {1302, [](Import& i) { i.settings.setValue(QStringLiteral("undo_limit"), int(i.integer())); }},
    {1307, [](Import& i) { i.userName(); }},
    {1341, [](Import& i) { i.displayFlag(2); }},
    {1343, [](Import& i) { i.displayFlag(3); }},
    {1344, [](Import& i) { i.displayFlag(6); }},
    {1741, [](Import& i) { i.g.setPlotLargeur(i.real()); }},
    {1743, [](Import& i) { i.g.setPlotGap(i.real()); }},
    {1744, [](Import& i) { i.g.setEchelleX(i.real()); }},
    {1745, [](Import& i) { i.g.setEchelleY(i.real()); }},
    {1747, [](Import& i) { i.g.setPlotHeadersOn(i.flag()); }},
    {1748, [](Import& i) { i.g.setPlotBreaksOn(i.flag()); }},
    {1749, [](Import& i) { i.g.setPlotBreaksOnSplit(i.flag()); }},
    {1750, [](Import& i) { i.g.setPlotMarge(i.real()); }},
    {1830, [](Import& i) { i.g.setUsePlotOptionsFromFile(i.flag()); }},
    {1831, [](Import& i) { Pref_Plot_Options_General().Premier_Flag_Trace = i.flag(); }},
    {1832, [](Import& i) { Pref_Plot_Options_General().Taille_Poincon = i.integer(); }},
    {1833, [](Import& i) { Pref_Plot_Options_General().Taille_Texte = i.integer(); }},
    {1834, [](Import& i) { Pref_Plot_Options_General().Sorte_Poincon = i.integer(); }},
    {1835, [](Import& i) { Pref_Plot_Options_General().Longueur_Cran = i.real(); }},
    {1910, [](Import& i) { i.skippedRecord(); }},
    {3003, [](Import& i) { i.g.setGLMKRotationOn(i.flag()); }},
    {3004, [](Import& i) { i.g.setGLMKRotationDegre(i.integer()); }},
    {3005, [](Import& i) { i.g.setSymOnX(i.flag()); }},
    {3006, [](Import& i) { i.g.setSymOnY(i.flag()); }},
    {3007, [](Import& i) { i.g.setChevaucheOn(i.flag()); }},
    {3008, [](Import& i) { i.g.setChevauchePas(i.real()); }},
    {3009, [](Import& i) { i.g.setChevaucheMax(i.real()); }},
    {3010, [](Import& i) { i.g.setEloignOn(i.flag()); }},
    {3011, [](Import& i) { i.g.setEloignPas(i.real()); }},
    {3012, [](Import& i) { i.g.setEloignMax(i.real()); }},
    {3013, [](Import& i) { i.g.setRotFineOn(i.flag()); }},
    {3014, [](Import& i) { i.g.setRotFinePas(i.real()); }},
    {3015, [](Import& i) { i.g.setRotFineMax(i.real()); }},
    {3016, [](Import& i) { i.displayFlag(7); }},
    {3018, [](Import& i) { i.displayFlag(0); }},
    {3019, [](Import& i) { i.displayFlag(1); }},
    {3021, [](Import& i) { i.g.setWarnClose(i.flag()); }},
    {3022, [](Import& i) { i.g.setWarnOverlap(i.flag()); }},
    {3023, [](Import& i) { i.g.setWarnMatch(i.flag()); }},
    {3024, [](Import& i) { i.g.setNonNegative(i.flag()); }},
    {3025, [](Import& i) { i.displayFlag(13); }},
    {3026, [](Import& i) { i.g.setTissuSpacing(i.real()); }},
    {3027, [](Import& i) { i.colours(); }},
    {3032, [](Import& i) { i.g.setFormatExport(i.integer()); }},
    {3033, [](Import& i) { i.g.setFormatImport(i.integer()); }},
    {3035, [](Import& i) { i.g.setRotFineFillHoleOn(i.flag()); }},
    {3036, [](Import& i) { i.g.setSmallFontPts(i.integer()); }},
    {3037, [](Import& i) { i.g.setPrintHeader(i.flag()); }},
    {3038, [](Import& i) { i.g.setExpandCompactLink(i.flag()); }},
    {3039, [](Import& i) { i.g.setExpandCompactPasteEntreLayers(i.flag()); }},
    {3040, [](Import& i) { i.g.setExpandCompactSimilar(i.flag()); }},
    {3041, [](Import& i) { i.g.setExpandCompactByRefer(i.flag()); }},
    {3042, [](Import& i) { i.g.setExpandCompactRefresh(i.flag()); }},
    {3043, [](Import& i) { i.g.setLinkAvecAlerte(i.flag()); }},
    {3044, [](Import& i) { i.g.setExpandCompactPasteEntreTissus(i.flag()); }},
    {3065, [](Import& i) { i.g.setImprimeLiens(i.flag()); }},
    {3066, [](Import& i) { i.g.setImprimePlaid(i.flag()); }},
    {3100, [](Import& i) { i.g.setCutLongueur(i.real()); }},
    {3101, [](Import& i) { i.g.setCutSeuilAvance(i.real()); }},
    {3102, [](Import& i) { i.g.setCutEchelleX(i.real()); }},
    {3103, [](Import& i) { i.g.setCutEchelleY(i.real()); }},
    {3104, [](Import& i) { i.g.setCutNotchSize(i.real()); }},
    {3105, [](Import& i) { i.g.setCutOrdreCrans(i.integer()); }},
    {3106, [](Import& i) { i.g.setCutCuttingEdge(i.flag()); }},
    {3107, [](Import& i) { i.g.setCutBlocking(i.flag()); }},
    {3108, [](Import& i) { i.g.setCutFusing(i.integer()); }},
    {3109, [](Import& i) { i.g.setMiniCutFileBlock(i.flag()); }},
    {3110, [](Import& i) { i.g.setCutOrdreInternal(i.integer()); }},
    {3111, [](Import& i) { i.g.setCutInterPoints(i.flag()); }},
    {3112, [](Import& i) { i.g.setCutCmdM20(i.flag()); }},
    {3113, [](Import& i) { i.g.setCutCmdM69(i.flag()); }},
    {3114, [](Import& i) { i.g.setCutLabelM31(i.flag()); }},
    {3115, [](Import& i) { i.g.setPunchUserTool(i.flag()); }},
    {3116, [](Import& i) { i.g.setPenCutInfos(i.flag()); }},
    {3117, [](Import& i) { i.g.setCutPenUpSynchro(i.flag()); }},
    {3118, [](Import& i) { i.g.setCutInterPointsFreq(i.real()); }},
    {3119, [](Import& i) { i.g.setCutExternalPunchHoles(i.flag()); }},
    {3120, [](Import& i) { i.g.setCutExternalPunchHoleTool(i.integer()); }},
    {3121, [](Import& i) { i.g.setCutFabricEdge(i.flag()); }},
    {3122, [](Import& i) { i.g.setCutFabricEdgeSpacing(i.real()); }},
    {3123, [](Import& i) { i.g.setCutFabricEdgeLength(i.real()); }},
    {3124, [](Import& i) { i.g.setReducePoints(i.flag()); }},
    {3125, [](Import& i) { i.g.setReducePointsTolerance(i.real()); }},
    {3200, [](Import& i) { i.g.setEastCutTypePerforateur(i.integer()); }},
    {3201, [](Import& i) { i.g.setEastCutAnglePoincon(i.real()); }},
    {3202, [](Import& i) { i.g.setEastCutEchelleX(i.real()); }},
    {3203, [](Import& i) { i.g.setEastCutEchelleY(i.real()); }},
    {3204, [](Import& i) { i.g.setEastCutNotchSize(i.real()); }},
    {3205, [](Import& i) { i.g.setEastCutOrdreCrans(i.integer()); }},
    {3206, [](Import& i) { i.g.setEastCutBlocking(i.flag()); }},
    {3207, [](Import& i) { i.g.setEastCutFusing(i.integer()); }},
    {3208, [](Import& i) { i.g.setEastMiniCutFileBlock(i.flag()); }},
    {3209, [](Import& i) { i.g.setEastCutOrdreInternal(i.integer()); }},
    {3401, [](Import& i) { i.displayFlag(4); }},
    {3402, [](Import& i) { i.displayFlag(5); }},
    {3403, [](Import& i) { i.displayFlag(8); }},
    {3404, [](Import& i) { i.displayFlag(9); }},
    {3405, [](Import& i) { i.displayFlag(10); }},
    {3406, [](Import& i) { i.displayFlag(11); }},
    {3407, [](Import& i) { i.displayFlag(12); }},
    {8001, [](Import& i) { i.markerFlag(0); }},
    {8002, [](Import& i) { i.markerFlag(1); }},
    {8003, [](Import& i) { i.markerFlag(2); }},
    {8004, [](Import& i) { i.markerFlag(3); }},
    {8005, [](Import& i) { i.markerFlag(4); }},
    {8006, [](Import& i) { i.markerFlag(5); }},
    {8007, [](Import& i) { i.markerFlag(6); }},
    {8008, [](Import& i) { i.markerFlag(7); }},
    {8009, [](Import& i) { i.markerFlag(8); }},
    {8010, [](Import& i) { i.markerFlag(9); }},
    {8011, [](Import& i) { i.g.setRegleX(i.integer()); }},
    {8012, [](Import& i) { i.g.setRegleY(i.integer()); }},
    {8101, [](Import& i) { i.markerFlag(11); }},
    {8102, [](Import& i) { i.markerFlag(12); }},
    {8103, [](Import& i) { i.markerFlag(13); }},
    {8104, [](Import& i) { i.markerFlag(15); }},
    {8105, [](Import& i) { i.markerFlag(16); }},
    {8106, [](Import& i) { i.markerFlag(17); }},
    {8107, [](Import& i) { i.markerFlag(19); }},
    {8108, [](Import& i) { i.markerFlag(20); }},
    {8109, [](Import& i) { i.markerFlag(23); }},
    {8110, [](Import& i) { i.markerFlag(14); }},
    {8111, [](Import& i) { i.markerFlag(21); }},
    {8112, [](Import& i) { i.markerFlag(22); }},
    {8113, [](Import& i) { i.markerFlag(36); }},
    {8114, [](Import& i) { i.markerFlag(24); }},
    {8115, [](Import& i) { i.markerFlag(10); }},
    {8116, [](Import& i) { i.markerFlag(33); }},
    {8117, [](Import& i) { i.markerFlag(34); }},
    {8118, [](Import& i) { i.markerFlag(35); }},
    {8119, [](Import& i) { Pref_Plot_Options_Marker().Set_Nb_Premieres_Pieces(i.integer()); }},
    {8215, [](Import& i) { Pref_Plot_Options_Marker().Set_Cote_Entete(readValue<unsigned char>(i.s)); }},
    {8216, [](Import& i) { i.markerFlag(41); }},
    {8217, [](Import& i) { i.markerFlag(40); }},
    {8218, [](Import& i) { Pref_Plot_Options_Marker().Set_Mode_Reference_Fusion(i.integer()); }},
    {8219, [](Import& i) { i.markerFlag(37); }},
    {8220, [](Import& i) { i.markerFlag(42); }},
    {8221, [](Import& i) { Pref_Plot_Options_Marker().Set_Espace_Entre_Layers(i.real()); }},
    {8222, [](Import& i) { i.markerFlag(18); }},
    {8223, [](Import& i) { i.markerFlag(25); }},
    {8224, [](Import& i) { i.markerFlag(26); }},
    {8225, [](Import& i) { i.markerFlag(32); }},
    {8226, [](Import& i) { i.markerFlag(38); }},
    {8227, [](Import& i) { Pref_Plot_Options_Marker().Set_Cote_Entete(i.integer()); }},
    {8228, [](Import& i) { i.markerFlag(27); }},
    {8229, [](Import& i) { i.markerFlag(28); }},
    {8230, [](Import& i) { i.markerFlag(29); }},
    {8231, [](Import& i) { i.markerFlag(30); }},
    {8232, [](Import& i) { i.markerFlag(31); }},
    {8233, [](Import& i) { i.markerFlag(39); }},
    {9001, [](Import& i) { i.g.setParvexActif(i.flag()); }},
    {9002, [](Import& i) { i.g.setParvexAngleMax(i.real()); }},
    {9003, [](Import& i) { i.g.setParvexDistMax(i.real()); }},
    {9004, [](Import& i) { i.g.setParvexMinLength(i.real()); }},
    {9005, [](Import& i) { i.g.setParvexClockWise(i.flag()); }},
    {9200, [](Import& i) { i.g.setImprimeCouleur(i.flag()); }},
};

// Compares neighbours at compile time. Equal ids fail as well as descending ones, because the
// search would only ever reach the first of two equal entries.
constexpr bool ascending()
{
    for (std::size_t i = 1; i < std::size(kEntries); ++i) {
        if (kEntries[i - 1].id >= kEntries[i].id)
            return false;
    }
    return true;
}
static_assert(ascending(), "the entries are looked up by binary search");

// Gives the table entry for an id, or null when the id is unknown.
Entry const* findEntry(qint32 id)
{
    Entry const* end = std::end(kEntries);
    // lower_bound stops at the first id not less than the wanted one, which need not be equal:
    // 1342 lands on 1343, and an id above 9200 lands on the end. Hence both tests below, the end
    // test first because the end must not be dereferenced.
    Entry const* found
        = std::lower_bound(std::begin(kEntries), end, id, [](Entry const& e, qint32 wanted) { return e.id < wanted; });
    return found != end && found->id == id ? found : nullptr;
}

// Walks the whole file once. It returns quietly on a version that is too new, on an incomplete
// head and on an unknown entry with a negative length; whatever was applied until then remains.
void readEntries(QIODevice* device)
{
    // Starts from the beginning, wherever the caller left the device.
    device->seek(0);
    QDataStream stream(device);
    // Comes before the first read, so that the version and all later values are read under the
    // same stream settings.
    setupRecordStream(stream);
    qint16 version = 0;
    stream >> version;
    // 4999 is still accepted and 5000 is not. The test stands before the Import is built, so a
    // newer file changes nothing.
    if (version > kLastOldVersion)
        return;
    Import import(stream);
    // Every turn reads at least the 12 bytes of an entry's head, so the loop ends with
    // the data, whatever the counts and lengths inside say.
    while (!stream.atEnd() && stream.status() == QDataStream::Ok) {
        // The head is three 32-bit values: 4 + 4 + 4 = 12 bytes.
        qint32 id = 0;
        qint32 unused = 0;
        qint32 length = 0;
        stream >> id >> unused >> length;
        // Fewer than 12 bytes left at the end give a failed head, which must not be looked up.
        if (stream.status() != QDataStream::Ok)
            return;
        if (Entry const* entry = findEntry(id)) {
            // A read failure inside the entry shows up in the stream status, which the loop
            // condition tests before the next head.
            entry->apply(import);
        } else {
            // A negative length cannot be skipped: nothing after it can be found.
            if (length < 0)
                return;
            skipBytes(stream, length);
        }
    }
}

// Makes the import attempt at most once per stored settings: when the flag is already set, it
// returns before touching any file.
void importOldPreferences()
{
    QSettings settings;
    if (settings.value(QStringLiteral("pref_imported"), false).toBool())
        return;
    // Where the old program kept its file is not known here; a program that knows can
    // call OldPreference::read on it.
    QFile old{QString()};
    if (old.open(QIODevice::ReadOnly))
        OldPreference::read(&old);
    // Set whether or not a file could be opened, and also after a read that stopped early, so the
    // next start does not try again and overwrite settings changed since.
    settings.setValue(QStringLiteral("pref_imported"), true);
}

} // namespace

// Entry point for any device, also for callers that know where the old file is. It neither reads
// nor sets the pref_imported flag, so each call imports again. A null device is ignored without a
// log line.
void OldPreference::read(QIODevice* device)
{
    if (device == nullptr)
        return;
    // Tested before anything is parsed, so a file that is too large changes no setting. A file of
    // exactly kByteLimit bytes is still read.
    if (device->size() > kByteLimit) {
        DefaultLogger(2) << "Old preference file not read: it is" << device->size() << "bytes, more than the"
                         << kByteLimit << "bytes it may hold";
        return;
    }
    // The import reports nothing: a failure (no codec for old texts, say) ends it with
    // what was applied so far.
    throughReaderDoor([device] { readEntries(device); },
                      [](ReadingRefusal const& refusal) {
                          // read() returns nothing, so this line in the log is the only sign of a
                          // refused reading.
                          DefaultLogger(2) << "Old preference file not read to its end:" << refusal.reason;
                      });
}

} // namespace KivSystem

// Runs at each start of the program; after the first attempt the stored flag makes the call return
// at once.
KIV_RUN_ONCE(KivSystem::KivInit::Stage1, -100)
{
    KivSystem::importOldPreferences();
}
