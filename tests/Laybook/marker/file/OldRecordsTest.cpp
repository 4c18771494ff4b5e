// The style and grading nest records of every file version, the pattern link of a
// style, the lists per fabric of the oldest files, the style table read through the
// reader, and the empty piece the reader fills. Old records are written out by hand
// from their definition.

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/LegacyExceptions.h"
#include "Laybook/io/KivIO.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/file/Data_File_Link.h"
#include "Laybook/marker/file/MarkerDirectReader.h"
#include "Laybook/marker/file/MarkerDirectServices.h"
#include "Laybook/marker/pieces/BlockingObject.h"
#include "Laybook/marker/pieces/PieceGrandeurObject.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/styles/LayerGrandeursObjectTable.h"
#include "Laybook/marker/styles/StyleObject.h"
#include "Laybook/marker/styles/TableBundleLayerObject.h"
#include "Laybook/pattern/grading/Gradation.h"
#include "tests/Laybook/MarkerFixture.h"
#include "tests/Laybook/marker/file/MarkerFileFixtures.h"

#include <QBuffer>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

using namespace KivSystem;
using KivTest::expectThrow;
using LaybookTest::fromHexText;
using LaybookTest::Reading;
using LaybookTest::recordBytes;

namespace {

// Runs prepareProcess before each test and forgetCompatCodec after it, even when an assertion ends
// the test early, so the codec state one test leaves is not there for the next.
class OldRecords : public ::testing::Test
{
protected:
    void SetUp() override { MarkerFileTest::prepareProcess(); }
    void TearDown() override { LaybookTest::forgetCompatCodec(); }
};

// "number/break/name" per size, then "base b desizing d".
std::string describe(t_Gradation const& nest)
{
    // The parts follow the order of Grandeurs, so a changed order fails the comparison as a
    // changed value does. A nest without sizes gives just the last part, "base 0 desizing 0".
    QStringList parts;
    for (t_Grandeur_Info const& size : nest.Grandeurs)
        parts << QStringLiteral("%1/%2/%3").arg(size.Numero).arg(size.Cassure).arg(size.Appellation);
    // Both are positions counted from 1, and 0 stands for none: in "36/2/XS 38/2/S 40/3/M ... base
    // 3" the base is the size 40/3/M.
    parts << QStringLiteral("base %1 desizing %2").arg(nest.Index_Grandeur_Base).arg(nest.Index_Desizing);
    return parts.join(QLatin1Char(' ')).toStdString();
}

// Takes ownership of the nest the service returns. When the read throws, consumed keeps the value
// the caller gave it, so it means something only after a successful read.
std::unique_ptr<t_Gradation> readNest(QByteArray const& bytes, short version, qint64* consumed = nullptr)
{
    Reading in(bytes);
    std::unique_ptr<t_Gradation> nest(CDbMarkerDirectServices::readNidGradation(in.stream, version, false));
    if (consumed != nullptr)
        *consumed = in.position();
    return nest;
}

// The parametric form: shorts after the name (steps, numbers, runs and desizing as the
// file stores them) and, from 200, the size names.
struct Parametric
{
    // The number of sizes the nest should have. It is stored apart from the runs, so a record can
    // contradict itself; the tests below use that.
    short count;
    // From the outermost below the base to the outermost above it: outer below, inner below, inner
    // above, outer above. The sizes beside the base count from the base number, the outer ones
    // from the two outer first numbers.
    short steps[4];
    // One flag per step, written only below 200. Rows for later versions leave it empty.
    short enabled[4];
    // The outer sizes start one step away from these numbers: with firstAbove2 50 and an outer
    // step of 3, the first outer size above the base is 53.
    short firstBelow2, base, firstAbove2;
    // How many sizes have break 1, 2, 4 and 5. The base has break 3 and no run of its own, so its
    // position is runs[0] + runs[1] + 1; runs of 1, 1, 1, 1 put it third of five.
    short runs[4];
    // Distances from the base to the desizing, in the same order as the steps: the first two count
    // down, the last two up. With the base at 2, {0, 0, 1, 0} gives 3. All zero means no desizing.
    short d[4];
    // Need not match the count: sizes past the end of the list get an empty name, and surplus
    // names are read and dropped.
    QStringList names;
};

// Below 200 the record is 24 shorts with no text. From 200 it starts with the nest's name, leaves
// out the four flags and ends with the counted size names. The single zero shorts are fields these
// tests give no value of their own.
QByteArray parametricBytes(Parametric const& p, short version)
{
    return recordBytes([&](QDataStream& s) {
        if (version >= 200)
            writeString(s, version, QStringLiteral("N"));
        s << p.count << qint16(0);
        for (short step : p.steps)
            s << step;
        if (version < 200) {
            for (short on : p.enabled)
                s << on;
        }
        // The zeros around the three numbers are part of the layout; leaving one out would shift
        // each field after it by two bytes.
        s << qint16(0) << p.firstBelow2 << p.base << p.firstAbove2 << qint16(0);
        for (short run : p.runs)
            s << run;
        s << qint16(0);
        for (short value : p.d)
            s << value;
        if (version >= 200) {
            // The count comes from the list itself, so the records built here agree with their
            // names. The tests for damaged counts cut the record just before this short and add
            // their own.
            s << qint16(p.names.size());
            for (QString const& name : p.names)
                writeString(s, version, name);
        }
    });
}

// The caller gives the fabric and layer counts because a style record does not hold its layer
// count. The raw pointer gets an owner only after the call returns; a throw loses nothing, as the
// service leaves the pointer null then, which CutAndHostileStylesLeaveNoStyle checks.
std::unique_ptr<CDbStyleObject> readStyle(QByteArray const& bytes, short fabrics, short layers, short version,
                                          qint64* consumed = nullptr)
{
    Reading in(bytes);
    CDbStyleObject* style = nullptr;
    CDbMarkerDirectServices::readStyleObject(&style, in.stream, fabrics, layers, version);
    if (consumed != nullptr)
        *consumed = in.position();
    return std::unique_ptr<CDbStyleObject>(style);
}

// "number:quantities:name" per size of list p, then "@fabric".
std::string describeList(CDbStyleObject& style, short p, short layers)
{
    // The list index p and the size and layer indexes count from 0, while the fabric printed after
    // "@" counts from 1.
    QStringList parts;
    for (short size = 0; size < style.Get_Nb_Grandeurs_Style_L_BreakDowns(p); ++size) {
        // The quantities of all layers are joined without a separator, so 1 and 2 print as "12".
        // The text is unambiguous only while each quantity has one digit, which test data must
        // respect.
        QString quantities;
        for (short layer = 0; layer < layers; ++layer)
            quantities += QString::number(style.Get_Qte_BreakDown_Grandeur_Layer(p, size, layer));
        QString name;
        style.Get_Appellation_Grandeur_L_BreakDowns(p, size, name);
        parts << QStringLiteral("%1:%2:%3").arg(style.Get_Numero_Grandeur_L_BreakDowns(p, size)).arg(quantities, name);
    }
    parts << QStringLiteral("@%1").arg(style.Get_Index_Tissu_L_BreakDowns(p));
    return parts.join(QLatin1Char(' ')).toStdString();
}

// A style record as files of 5000 hold it: its nest, its counts, name, block flag, link,
// pattern version and one list per fabric given.
QByteArray style5000(t_Gradation const& nest, std::vector<short> const& fabrics, bool blockStyle = false)
{
    // Serves just as a carrier for the link fields, so that the link part of the record is written
    // by writeLinkInfo itself. Its own sizes and lists never reach the bytes.
    CDbStyleObject linkHolder(1, 1, 1, nullptr);
    linkHolder.Set_Nom_Fichier_Original_Link_Info(QStringLiteral("Shirt"));
    linkHolder.Set_FileLink_Info(QStringLiteral("/p/shirt.pat"));
    linkHolder.Set_Date_Modif_Link_Info(77);
    return recordBytes([&](QDataStream& s) {
        nest.write(s, 5000);
        // The number of lists, then the number of sizes, which is fixed at 2 because each list
        // below writes the sizes 38 and 40.
        s << qint16(fabrics.size()) << qint16(2);
        writeString(s, 5000, QStringLiteral("Shirt"));
        writeValue<bool>(s, blockStyle);
        linkHolder.writeLinkInfo(s, 5000, false);
        s << qint16(4590);
        for (short fabric : fabrics) {
            s << fabric;
            // Each size is its number, one quantity per layer and its name. Two quantities are
            // written, so these records must be read with layers = 2; another value would take a
            // quantity for the start of a name or the reverse.
            s << qint16(38) << qint16(1) << qint16(2);
            writeString(s, 5000, QStringLiteral("M"));
            s << qint16(40) << qint16(3) << qint16(4);
            writeString(s, 5000, QStringLiteral("L"));
        }
    });
}

// Two sizes on each side of the base share a break, which shows that a run repeats its break while
// the numbers go on by the step. The consumed length matters because the next record in a file
// starts right where this one ends.
TEST_F(OldRecords, ParametricNestOf240GivesItsSizesAroundTheBase)
{
    qint64 consumed = 0;
    QByteArray const bytes = fromHexText(MarkerFileTest::kNest240);
    std::unique_ptr<t_Gradation> nest = readNest(bytes, 240, &consumed);
    EXPECT_EQ(describe(*nest), "36/2/XS 38/2/S 40/3/M 42/4/L 44/4/XL base 3 desizing 0");
    EXPECT_EQ(nest->Nom, QStringLiteral("N"));
    EXPECT_EQ(consumed, bytes.size());
    EXPECT_FALSE(nest->Medium_Verrouille);
}

TEST_F(OldRecords, NestsWithoutSizes)
{
    struct Row
    {
        char const* name;
        short version;
        QByteArray bytes;
        qint64 consumed;
    };
    // The runs 0, 2, 2, 0 and base number 40 describe a base at position 3, which a nest of no
    // size cannot hold. A count of 0 must give an empty nest all the same, not the index error
    // that runs beyond a count of 3 cause.
    Parametric empty190{0, {2, 2, 2, 2}, {1, 1, 1, 1}, 0, 40, 0, {0, 2, 2, 0}, {0, 0, 0, 0}, {}};
    // The filler bytes are not zero, so a value taken from them would show in the nest. The first
    // row offers 30 bytes and expects 24 to be read, so a reader that takes whatever is left
    // fails; the third expects none of its 8 bytes to be touched.
    Row const rows[] = {
        {"the first form's twelve shorts", 101, QByteArray(30, '\x07'), 24},
        {"the first form of 100", 100, QByteArray(24, '\x01'), 24},
        {"nothing stored below 150", 149, QByteArray(8, '\x01'), 0},
        {"a parametric nest of no size", 190, parametricBytes(empty190, 190), -1},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        qint64 consumed = 0;
        std::unique_ptr<t_Gradation> nest = readNest(row.bytes, row.version, &consumed);
        EXPECT_EQ(describe(*nest), "base 0 desizing 0");
        // -1: the whole record.
        EXPECT_EQ(consumed, row.consumed < 0 ? row.bytes.size() : row.consumed);
    }
}

// In the first row the base is 40 at position 3. Step 2 is disabled, so position 2 is 40 - 0 = 40
// and position 1 is 30 - 0 = 30, although its own step of 3 is enabled. Above the base both steps
// hold: 40 + 2 = 42 and 50 + 3 = 53.
TEST_F(OldRecords, ParametricNestCorrections)
{
    struct Row
    {
        char const* name;
        short version;
        Parametric nest;
        char const* expected;
    };
    // In the row at 190 the 1 at position 5 is the first number 0 plus the step 1, while -32001 is
    // one step below the value that marks no number. In the desizing rows the base is at 2: 2 - 5
    // = -3 is raised to 1, and 2 + 9 = 11 is lowered to 3.
    Row const rows[] = {
        // Below 200, a disabled step is 0 and takes the outer step of its side with it.
        {"disabled steps",
         170,
         {5, {3, 2, 2, 3}, {1, 0, 1, 1}, 30, 40, 50, {1, 1, 1, 1}, {0, 0, 0, 0}, {}},
         "30/1/ 40/2/ 40/3/ 42/4/ 53/5/ base 3 desizing 0"},
        // Below 200 a zero first number below the base is none; above it only up to 180.
        {"zero first numbers at 190",
         190,
         {5, {1, 1, 1, 1}, {1, 1, 1, 1}, 0, 10, 0, {1, 1, 1, 1}, {0, 0, 0, 0}, {}},
         "-32001/1/ 9/2/ 10/3/ 11/4/ 1/5/ base 3 desizing 0"},
        // Up to 180 a zero first number means none; the base then stands for nothing.
        {"no outer numbers up to 180",
         180,
         {3, {1, 1, 1, 1}, {1, 1, 1, 1}, 0, 10, 0, {0, 1, 1, 0}, {0, 0, 0, 0}, {}},
         "9/2/ 10/3/ 11/4/ base 2 desizing 0"},
        {"desizing from the four values",
         240,
         {3, {0, 1, 1, 0}, {}, 0, 10, 0, {0, 1, 1, 0}, {0, 0, 1, 0}, {"A"}},
         "9/2/A 10/3/ 11/4/ base 2 desizing 3"},
        {"a negative desizing is the first size",
         240,
         {3, {0, 1, 1, 0}, {}, 0, 10, 0, {0, 1, 1, 0}, {5, 0, 0, 0}, {"A", "B", "C", "D"}},
         "9/2/A 10/3/B 11/4/C base 2 desizing 1"},
        {"a desizing past the sizes is the last",
         240,
         {3, {0, 1, 1, 0}, {}, 0, 10, 0, {0, 1, 1, 0}, {0, 0, 9, 0}, {}},
         "9/2/ 10/3/ 11/4/ base 2 desizing 3"},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(describe(*readNest(parametricBytes(row.nest, row.version), row.version)), row.expected);
    }
}

// These records can be read to their end, but their base or runs fall outside the sizes, so the
// failure is a FatalError from the index check and not the stream exception that damaged counts
// give.
TEST_F(OldRecords, ParametricPositionsOutsideTheNestAreRefusedBeforeAnySizeIsSet)
{
    struct Row
    {
        char const* name;
        short version;
        Parametric nest;
    };
    // In the second row the base stands at 0 + 2 + 1 = 3, the last of three sizes, so the two
    // sizes above it would need positions 4 and 5. In the third it stands at -5 + 0 + 1 = -4.
    Row const rows[] = {
        // A base number of 0 is none below 200: the base lands on position 0.
        {"base number none", 190, {3, {1, 1, 1, 1}, {1, 1, 1, 1}, 5, 0, 5, {0, 1, 1, 0}, {0, 0, 0, 0}, {}}},
        {"runs beyond the count", 240, {3, {0, 1, 1, 0}, {}, 0, 40, 0, {0, 2, 2, 0}, {0, 0, 0, 0}, {}}},
        {"a negative run before the base", 240, {3, {0, 1, 1, 0}, {}, 0, 40, 0, {-5, 0, 1, 0}, {0, 0, 0, 0}, {}}},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        QByteArray const bytes = parametricBytes(row.nest, row.version);
        expectThrow<FatalError>([&] { readNest(bytes, row.version); }, "Invalid index.");
    }
}

TEST_F(OldRecords, CurrentNestFormsByVersion)
{
    // Gives the breaks 2, 3 and 4, the base at position 2 and numbers counting up from 36. Each
    // property that depends on the version is then set on a size to something the reader would not
    // fill in by itself.
    t_Gradation written = LaybookTest::nestOfBreaks({2, 3, 4}, 2, 36);
    written.Nom = QStringLiteral("Nest");
    written.Index_Desizing = 3;
    written.Grandeurs[0].Affichee = false;
    written.Grandeurs[1].Appellation = QStringLiteral("M");
    // The parts are exact in binary floating point, so the comparison with == below is not upset
    // by rounding. The colour must also differ from the preferred one for break 4, or the older
    // rows could not tell a stored colour from a default.
    written.Grandeurs[2].Couleur = t_Couleur(0.25f, 0.5f, 0.75f, 1.0f, true);
    struct Row
    {
        short version;
        bool shownAsWritten;
        bool coloursAsWritten;
        bool mediumLocked;
    };
    // The versions stand on both sides of the changes: 4590 and 4591 for the colours, 4600 and
    // 5000 for the lock.
    Row const rows[] = {
        {260, false, false, false}, {300, true, false, false}, {4590, true, false, false},
        {4591, true, true, false},  {4600, true, true, false}, {5000, true, true, true},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.version);
        QByteArray const bytes = recordBytes([&](QDataStream& s) { written.write(s, row.version); });
        qint64 consumed = 0;
        // At 260 the flags of the three sizes, two bytes each, stay unread at the end of the
        // record, hence the 6 bytes subtracted below.
        std::unique_ptr<t_Gradation> nest = readNest(bytes, row.version, &consumed);
        // The writer puts the shown flags in every form; below 271 they were not there.
        EXPECT_EQ(consumed, bytes.size() - (row.version < 271 ? 3 * 2 : 0));
        EXPECT_EQ(describe(*nest), "36/2/ 37/3/M 38/4/ base 2 desizing 3");
        EXPECT_EQ(nest->Nom, QStringLiteral("Nest"));
        // Size 0 was written as hidden. Where the form has no flags the reader must show it, hence
        // the negation.
        EXPECT_EQ(nest->Grandeurs[0].Affichee, !row.shownAsWritten);
        EXPECT_EQ(nest->Grandeurs[2].Couleur == written.Grandeurs[2].Couleur, row.coloursAsWritten);
        // A form without stored colours gives each size the preferred colour of its break; the
        // size checked has break 4.
        if (!row.coloursAsWritten) {
            EXPECT_TRUE(nest->Grandeurs[2].Couleur == t_Gradation::Avoir_Couleur_Pref_Selon_Cassure(4));
        }
        // The test never sets this flag itself. The form of 5000 brings it back as true, and the
        // older forms leave it false.
        EXPECT_EQ(nest->Medium_Verrouille, row.mediumLocked);
    }
}

// Counts are checked before they are used: a negative one, or one the remaining bytes cannot fill,
// must end in the semantic stream exception instead of a huge allocation or a partly filled nest.
TEST_F(OldRecords, HostileNestsAreRefused)
{
    struct Row
    {
        char const* name;
        short version;
        QByteArray bytes;
    };
    // The big-endian bytes of a single-precision NaN, in the byte order of the stream.
    QByteArray const nan = fromHexText("7FC00000");
    QByteArray oneSize5000 = recordBytes([](QDataStream& s) { LaybookTest::nestOfBreaks({3}, 1, 10).write(s, 5000); });
    // With a single size, its colour lies at a fixed distance from the end of the record. Four
    // bytes replace four, so the rest of the record keeps its place; a field added at the end of
    // the 5000 form would move this offset.
    oneSize5000.replace(oneSize5000.size() - 16, 4, nan);
    // FFFF is -1 as a signed short and 7FFF is 32767. Cutting at 44 keeps the name "N" in 4 bytes
    // and the 20 shorts after it in 40, so the appended short takes the place of the count of
    // names.
    Row const rows[] = {
        {"a negative size count", 5000, fromHexText("00000000 FFFF 0001 0000")},
        {"more sizes than bytes", 5000, fromHexText("00000000 7FFF 0001 0000 0024 0003")},
        {"a colour that is not a number", 5000, oneSize5000},
        {"a negative count of names", 240,
         parametricBytes({1, {0, 0, 0, 0}, {}, 0, 40, 0, {0, 0, 0, 0}, {0, 0, 0, 0}, {}}, 240).left(44)
             + fromHexText("FFFF")},
        {"more names than bytes", 240,
         parametricBytes({1, {0, 0, 0, 0}, {}, 0, 40, 0, {0, 0, 0, 0}, {0, 0, 0, 0}, {}}, 240).left(44)
             + fromHexText("7FFF 0002 01 41")},
        {"a negative parametric count", 240,
         parametricBytes({-1, {0, 0, 0, 0}, {}, 0, 40, 0, {0, 0, 0, 0}, {0, 0, 0, 0}, {}}, 240)},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_THROW(readNest(row.bytes, row.version), t_Exception_IO_Semantique);
    }
}

// A record this old has no nest, so one is made from the sizes of its list: the numbers and names
// are taken over, and the breaks follow from the place of each size around the middle one.
TEST_F(OldRecords, StyleOf120GetsAGeneratedNest)
{
    qint64 consumed = 0;
    QByteArray const bytes = fromHexText(MarkerFileTest::kStyle120);
    std::unique_ptr<CDbStyleObject> style = readStyle(bytes, 1, 1, 120, &consumed);
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(consumed, bytes.size());
    EXPECT_EQ(style->Get_Style_Name(), QStringLiteral("P"));
    // Must hold before list 0 is described, so a style without lists stops the test here.
    ASSERT_EQ(style->Get_Nb_LGL(), 1);
    EXPECT_EQ(describeList(*style, 0, 1), "36:1:S 38:2:M 40:1:L @1");
    ASSERT_NE(style->Get_Grading_Style(), nullptr);
    EXPECT_EQ(describe(*style->Get_Grading_Style()), "36/2/S 38/3/M 40/4/L base 2 desizing 0");
}

// The nest generated for records before 390 stands on the middle size, halves rounded up.
TEST_F(OldRecords, GeneratedNestStandsOnTheMiddleSize)
{
    struct Row
    {
        short sizes;
        char const* expected;
    };
    // The base gets break 3, each size before it break 2 and each one after it break 4, however
    // far away; breaks 1 and 5 do not occur. Five sizes give base 3, four give base 2.
    Row const rows[] = {
        {5, "30/2/ 31/2/ 32/3/ 33/4/ 34/4/ base 3 desizing 0"},
        {4, "30/2/ 31/3/ 32/4/ 33/4/ base 2 desizing 0"},
        {1, "30/3/ base 1 desizing 0"},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.sizes);
        QByteArray const bytes = recordBytes([&](QDataStream& s) {
            // One list, then its size count. No nest comes first, as it does from 390, so the
            // reader has to generate one.
            s << qint16(1) << row.sizes;
            writeString(s, 250, QStringLiteral("P"));
            s << qint16(1);
            for (short i = 0; i < row.sizes; ++i) {
                // A single quantity follows the number because the record is read with one layer.
                s << qint16(30 + i) << qint16(1);
                writeString(s, 250, QString());
            }
        });
        std::unique_ptr<CDbStyleObject> style = readStyle(bytes, 1, 1, 250);
        ASSERT_NE(style, nullptr);
        EXPECT_EQ(describe(*style->Get_Grading_Style()), row.expected);
    }
}

// From 390 the record holds its nest and pattern link; from 396 the pattern file version.
TEST_F(OldRecords, StyleOf396WithItsNestAndLink)
{
    QByteArray const bytes = MarkerFileTest::style396Record();
    qint64 consumed = 0;
    std::unique_ptr<CDbStyleObject> style = readStyle(bytes, 1, 1, 396, &consumed);
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(consumed, bytes.size());
    EXPECT_EQ(style->Get_Style_Name(), QStringLiteral("P"));
    EXPECT_TRUE(style->Bloc_Fusion);
    EXPECT_TRUE(style->Est_Linked());
    EXPECT_EQ(style->Version_Patron, 400);
    EXPECT_EQ(describeList(*style, 0, 1), "36:5:S @1");
    // The list has the size 36 alone while the nest has two, so the nest comes from the record.
    // One generated from the list would read "36/3/S base 1 desizing 0".
    EXPECT_EQ(describe(*style->Get_Grading_Style()), "36/2/ 37/3/ base 2 desizing 0");
}

// The same bytes as for one fabric are read with three. The record holds one list, and each fabric
// gets a copy with its own fabric number, counted from 1.
TEST_F(OldRecords, StyleBelow200CopiesItsListToEveryFabric)
{
    std::unique_ptr<CDbStyleObject> style = readStyle(fromHexText(MarkerFileTest::kStyle120), 3, 1, 150);
    ASSERT_NE(style, nullptr);
    ASSERT_EQ(style->Get_Nb_LGL(), 3);
    EXPECT_EQ(describeList(*style, 0, 1), "36:1:S 38:2:M 40:1:L @1");
    EXPECT_EQ(describeList(*style, 1, 1), "36:1:S 38:2:M 40:1:L @2");
    EXPECT_EQ(describeList(*style, 2, 1), "36:1:S 38:2:M 40:1:L @3");
}

TEST_F(OldRecords, PatternLinkBeforeItsRecordForm)
{
    struct Row
    {
        short version;
        QByteArray bytes;
        bool linked;
    };
    // The row of 402 is the row of 390 plus a last short, the link flag, here 0. The path and the
    // date 7 are the same in both.
    Row const rows[] = {
        {396, fromHexText(MarkerFileTest::kLink396), true},
        {402, fromHexText("0000 00000000 0006 05 702E706174 00000007 0000"), false},
        {390, fromHexText("0000 00000000 0006 05 702E706174 00000007"), false},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.version);
        CDbStyleObject style(1, 1, 1, nullptr);
        // The link is switched on beforehand in the rows whose record does not set it, so that an
        // unlinked style afterwards can only be the work of the flag in the record.
        if (!row.linked)
            style.Active_Link_Info();
        Reading in(row.bytes);
        CDbMarkerDirectServices::readSpecStyle(&style, in.stream, row.version);
        EXPECT_EQ(in.position(), row.bytes.size());
        QString path;
        style.Avoir_LinkFile(&path);
        EXPECT_EQ(path, QStringLiteral("p.pat"));
        EXPECT_EQ(style.Date_Modif_Link_Info(), 7u);
        // Below 396 there is no flag to read, so the link switched on above must survive; at 402
        // the stored 0 must switch it off.
        EXPECT_EQ(style.Est_Linked(), row.linked || row.version < 396);
    }
}

TEST_F(OldRecords, StyleOf5000WithTwoFabrics)
{
    t_Gradation nest = LaybookTest::nestOfBreaks({3, 4}, 1, 38);
    // The fabrics are given as 2, 1 on purpose: the lists must keep the order of the file, each
    // with its stored fabric, and not be sorted or numbered by position.
    QByteArray const bytes = style5000(nest, {2, 1}, true);
    qint64 consumed = 0;
    std::unique_ptr<CDbStyleObject> style = readStyle(bytes, 2, 2, 5000, &consumed);
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(consumed, bytes.size());
    EXPECT_EQ(style->Get_Style_Name(), QStringLiteral("Shirt"));
    EXPECT_TRUE(style->Bloc_Fusion);
    EXPECT_EQ(style->Version_Patron, 4590);
    EXPECT_EQ(style->Date_Modif_Link_Info(), 77u);
    ASSERT_EQ(style->Get_Nb_LGL(), 2);
    EXPECT_EQ(describeList(*style, 0, 2), "38:12:M 40:34:L @2");
    EXPECT_EQ(describeList(*style, 1, 2), "38:12:M 40:34:L @1");
    EXPECT_TRUE(*style->Get_Grading_Style() == nest);
}

// Every way a style record can be damaged ends in an exception and no style; what was
// built on the way is freed (the leak checker sees to that).
TEST_F(OldRecords, CutAndHostileStylesLeaveNoStyle)
{
    QByteArray const current = style5000(LaybookTest::nestOfBreaks({3, 4}, 1, 38), {1, 2});
    struct Record
    {
        short version;
        QByteArray bytes;
        short fabrics;
        short layers;
    };
    Record const records[] = {
        {120, fromHexText(MarkerFileTest::kStyle120), 1, 1},
        {5000, current, 2, 2},
    };
    for (Record const& record : records) {
        // Each proper prefix is tried, from no bytes to all but the last one, so a record that
        // ends inside any field must fail.
        for (int cut = 0; cut < record.bytes.size(); ++cut) {
            SCOPED_TRACE(cut);
            Reading in(record.bytes.left(cut));
            CDbStyleObject* style = nullptr;
            // The exception type is left open because it depends on where the cut falls. The null
            // pointer is what callers rely on: after a throw there is nothing for them to delete.
            EXPECT_ANY_THROW(CDbMarkerDirectServices::readStyleObject(&style, in.stream, record.fabrics, record.layers,
                                                                      record.version));
            EXPECT_EQ(style, nullptr);
        }
        // Flipped bytes are read or refused, never more.
        for (int i = 0; i < record.bytes.size(); ++i) {
            QByteArray flipped = record.bytes;
            flipped[i] = char(~flipped[i]);
            Reading in(flipped);
            CDbStyleObject* style = nullptr;
            try {
                CDbMarkerDirectServices::readStyleObject(&style, in.stream, record.fabrics, record.layers,
                                                         record.version);
            } catch (...) {
                EXPECT_EQ(style, nullptr);
            }
            // Frees the style of a record that was still readable; after a refusal the pointer is
            // null and delete does nothing.
            delete style;
        }
    }

    struct Row
    {
        char const* name;
        short version;
        QByteArray bytes;
    };
    // The third row announces 32767 lists of 32767 sizes with the bytes of one size behind them,
    // the fourth a nest of 16384 sizes. Unlike the cuts above, these must give the semantic
    // exception, which shows that the count itself was refused.
    Row const rows[] = {
        {"a negative list count", 300, fromHexText("FFFF 0001")},
        {"a negative size count", 300, fromHexText("0001 FFFF")},
        {"lists the bytes cannot hold", 300, fromHexText("7FFF 7FFF 0002 01 50 0001 0024 0001 0002 01 53")},
        {"a nest the bytes cannot hold", 5000, fromHexText("00000000 4000 0001 0000 0001 0001")},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        Reading in(row.bytes);
        CDbStyleObject* style = nullptr;
        EXPECT_THROW(CDbMarkerDirectServices::readStyleObject(&style, in.stream, 1, 1, row.version),
                     t_Exception_IO_Semantique);
        EXPECT_EQ(style, nullptr);
    }
}

TEST_F(OldRecords, ReaderBuildsTheStyleTableFromOldAndCurrentRecords)
{
    struct Row
    {
        short version;
        QByteArray bytes;
        short layers;
    };
    // Two records stand back to back with nothing between them, so the second style is right only
    // if the first read stopped at its exact end. The layer counts match the quantities each
    // record holds per size.
    Row const rows[] = {
        {120, fromHexText(MarkerFileTest::kStyle120) + fromHexText(MarkerFileTest::kStyle120), 1},
        {5000,
         style5000(LaybookTest::nestOfBreaks({3, 4}, 1, 38), {1})
             + style5000(LaybookTest::nestOfBreaks({3, 4}, 1, 38), {1}, true),
         2},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.version);
        CMarkerDirectReader reader;
        reader.Drawing.reset(new CDbMarkerDrawing());
        QBuffer buffer;
        buffer.setData(row.bytes);
        buffer.open(QIODevice::ReadOnly);
        reader.Flux.setDevice(&buffer);
        setupRecordStream(reader.Flux);
        // The style records do not say how many styles, fabrics or layers the marker has.
        // readStyleTable takes these from the reader, so they must be set before the call.
        reader.Version = row.version;
        reader.Nb_Styles = 2;
        reader.Nb_Tissus = 1;
        reader.Nb_Layers = row.layers;
        reader.readStyleTable();
        EXPECT_EQ(buffer.pos(), row.bytes.size());
        ASSERT_NE(reader.Drawing->Styles, nullptr);
        ASSERT_EQ(reader.Drawing->Styles->size(), 2);
        for (CDbStyleObject* style : *reader.Drawing->Styles) {
            EXPECT_EQ(style->Get_Nb_LGL(), 1);
            EXPECT_NE(style->Get_Grading_Style(), nullptr);
        }
        // The buffer is declared after the reader and is therefore destroyed first. Detaching it
        // keeps the stream from holding a pointer to a dead device.
        reader.Flux.setDevice(nullptr);
    }
}

// Each style ends with one list for each fabric that has a piece of it, and all of them are copies
// of its first list. A has pieces on fabrics 1 and 2 and keeps two lists, B on fabric 2 alone
// keeps one marked @2, and C without pieces keeps none.
TEST_F(OldRecords, OneListPerFabricForTheOldestFiles)
{
    LaybookTest::MarkerFixture fixture({true}, 2);
    short const both = fixture.addStyle(QStringLiteral("A"), {{36, "S", {1}}, {38, "M", {2}}}, {1, 1});
    short const second = fixture.addStyle(QStringLiteral("B"), {{40, "L", {3}}}, {1, 1});
    short const none = fixture.addStyle(QStringLiteral("C"), {{42, "XL", {1}}}, {1, 1});
    // The second list of each style still holds what a file below 200 left there.
    fixture.drawing().Avoir_Style(short(both - 1))->Set_Numero_Grandeur_L_BreakDowns(1, 0, 99);
    fixture.addPiece(1, both, 10.0, 10.0);
    fixture.addPiece(2, both, 10.0, 10.0);
    fixture.addPiece(2, second, 10.0, 10.0);
    // Starts at a value that is not a success, so the 0 checked below must have been written by
    // the call.
    short err = -1;
    CDbMarkerDirectServices::AdjustListesBreakDownOldVersion(fixture.drawing().getTissusTable(),
                                                             fixture.drawing().Styles, &err);
    EXPECT_EQ(err, 0);
    CDbStyleObject* a = fixture.drawing().Avoir_Style(short(both - 1));
    ASSERT_EQ(a->Get_Nb_LGL(), 2);
    EXPECT_EQ(describeList(*a, 0, 1), "36:1:S 38:2:M @1");
    // The 99 put into this list is gone: its content comes from the first list, and just the
    // fabric number differs.
    EXPECT_EQ(describeList(*a, 1, 1), "36:1:S 38:2:M @2");
    CDbStyleObject* b = fixture.drawing().Avoir_Style(short(second - 1));
    ASSERT_EQ(b->Get_Nb_LGL(), 1);
    // The first list survives but now names fabric 2, because no piece of this style lies on
    // fabric 1.
    EXPECT_EQ(describeList(*b, 0, 1), "40:3:L @2");
    EXPECT_EQ(fixture.drawing().Avoir_Style(short(none - 1))->Get_Nb_LGL(), 0);

    CDbStyleObjectTable noStyles;
    CDbMarkerDirectServices::AdjustListesBreakDownOldVersion(fixture.drawing().getTissusTable(), &noStyles, &err);
    EXPECT_EQ(err, 0);
}

// Error 3002 goes with a null piece, whatever the other arguments are, as soon as the size count
// is zero or negative.
TEST_F(OldRecords, NewPieceForTheReader)
{
    struct Row
    {
        short layers;
        short sizes;
        bool oldFile;
        short err;
    };
    Row const rows[] = {{2, 3, false, 0}, {1, 1, true, 0}, {1, 0, false, 3002}, {3, -2, true, 3002}};
    for (Row const& row : rows) {
        SCOPED_TRACE(row.sizes);
        short err = -1;
        std::unique_ptr<CDbPieceObject> piece(
            CDbMarkerDirectServices::CreateNewPieceObject(row.layers, row.sizes, row.oldFile, &err));
        EXPECT_EQ(err, row.err);
        if (row.err != 0) {
            EXPECT_EQ(piece, nullptr);
            // There is no piece to look at after a refusal, so the remaining checks are for the
            // accepted rows.
            continue;
        }
        ASSERT_NE(piece, nullptr);
        EXPECT_EQ(piece->Get_No_Style_Piece(), 0);
        EXPECT_TRUE(piece->Get_KIV_Piece_Simple());
        EXPECT_TRUE(piece->Get_KIV_Double_Sym_X_On());
        EXPECT_EQ(piece->Get_KIV_Rotation_Degre(), 90);
        EXPECT_TRUE(piece->Get_KIV_Piece_Rotation_On());
        EXPECT_TRUE(piece->Get_KIV_Piece_Sym_X_On());
        EXPECT_TRUE(piece->Get_KIV_Piece_Sym_Y_On());
        EXPECT_TRUE(piece->Get_KIV_Piece_Rot_Fine_On());
        EXPECT_FALSE(piece->Get_KIV_Suivi_Du_Double_On());
        EXPECT_EQ(piece->Get_Piece_Suivante(), nullptr);
        EXPECT_FALSE(piece->A_CutDown_Piece());
        ASSERT_NE(piece->Get_Valeur_Blocking_Piece(), nullptr);
        EXPECT_TRUE(piece->Get_Valeur_Blocking_Piece()->Garder_Crans);
        EXPECT_FALSE(piece->Get_Valeur_Blocking_Piece()->Flag_Reserve);
        EXPECT_EQ(piece->Get_Linked_Block_Piece(), nullptr);
        EXPECT_EQ(piece->Get_Cut_Down_Piece(), nullptr);
        // The first template is present only when the piece is made for an old file.
        EXPECT_EQ(piece->Premier_Gabarit != nullptr, row.oldFile);
        ASSERT_EQ(piece->Get_Nombre_De_Grandeurs_Piece(), row.sizes);
        // The sizes of a piece count from 1. Each needs left and right quantities with one entry
        // per layer, so that the reader can fill them by layer.
        for (short q = 1; q <= row.sizes; ++q) {
            EXPECT_EQ(piece->Get_Piece_Grandeur(q)->Quantites_Gauche->size(), row.layers);
            EXPECT_EQ(piece->Get_Piece_Grandeur(q)->Quantites_Droite->size(), row.layers);
        }
    }
}

TEST_F(OldRecords, OneSizeOfANest)
{
    t_Gradation nest = LaybookTest::nestOfBreaks({3, 3}, 1);
    // Position 2 is set before position 1 to show that the order of calls does not matter. The
    // name is looked up by position, and the list has just one, so position 2 stays unnamed while
    // position 1 becomes "A".
    Fixe_Valeurs_Nid(&nest, {QStringLiteral("A")}, t_1_Based(2), 44, 5);
    Fixe_Valeurs_Nid(&nest, {QStringLiteral("A")}, t_1_Based(1), 42, 4);
    EXPECT_EQ(describe(nest), "42/4/A 44/5/ base 1 desizing 0");
    // The nest has two sizes, so position 3 is one past the end and is refused as an index error;
    // a null nest breaks a precondition and raises an assertion instead.
    expectThrow<FatalError>([&] { Fixe_Valeurs_Nid(&nest, {}, t_1_Based(3), 1, 3); }, "Invalid index.");
    EXPECT_THROW(Fixe_Valeurs_Nid(nullptr, {}, t_1_Based(1), 1, 3), AssertionError);
}

} // namespace
