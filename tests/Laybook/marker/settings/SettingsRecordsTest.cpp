// The scale, linked-block and general plot option records: their bytes on a record
// stream, what reading sets, and streams cut short or carrying non-finite reals.

#include "Laybook/io/Sections.h"
#include "Laybook/marker/settings/GeneralPlotOptions.h"
#include "Laybook/marker/settings/LinkedBlockObject.h"
#include "Laybook/marker/settings/ScaleObject.h"
#include "tests/Laybook/LaybookTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

using namespace KivSystem;
using LaybookTest::fromHexText;
using LaybookTest::hexText;
using LaybookTest::Reading;
using LaybookTest::recordBytes;

namespace {

// Checks three records in the same way: the bytes written are compared with literal hex, read back
// and compared field by field, then cut at every length and given NaN or infinite reals. The
// builders scale(), goldenBlock() and plotOptions() make the records, and the comparison helpers
// look at the fields directly. A read has to be all or nothing, so the failure tests start from a
// record with recognisable values and expect it unchanged along with a bad stream status.
CDbScaleObject scale(int mode, float overall, float x, float y, float measure)
{
    CDbScaleObject s;
    s.Mode = mode;
    s.Pourcentage = overall;
    s.Pourcentage_X = x;
    s.Pourcentage_Y = y;
    s.Mesure = measure;
    return s;
}

// A scale no reading would produce, to see that a failed read leaves it alone.
const CDbScaleObject kMarkedScale = scale(5, 1.0f, 2.0f, 3.0f, 4.0f);

// Compares the five fields exactly, so the stream tests do not lean on the record's own
// operator==, which has a test of its own below.
bool sameFields(CDbScaleObject const& a, CDbScaleObject const& b)
{
    return a.Mode == b.Mode && a.Pourcentage == b.Pourcentage && a.Pourcentage_X == b.Pourcentage_X
        && a.Pourcentage_Y == b.Pourcentage_Y && a.Mesure == b.Mesure;
}

} // namespace

// The second value carries the field the mode names; Y travels in every mode.
TEST(ScaleRecord, GoldenBytesAndWhatReadingKeeps)
{
    struct Case
    {
        char const* label;
        CDbScaleObject written;
        char const* bytes;
        CDbScaleObject read;
    };
    // A record is an int16 mode and two 4-byte floats, 10 bytes. In mode 1 the first float is
    // Pourcentage (42B40000 is 90), in mode 2 Pourcentage_X (42A00000 is 80), in mode 3 Mesure
    // (BF000000 is -0.5); the other modes here write 0.0. What is not carried reads back as 100
    // for a percentage and 0 for the measure.
    const Case cases[] = {
        {"mode 1", scale(1, 90, 80, 100, 2), "00 01 42 B4 00 00 42 C8 00 00", scale(1, 90, 100, 100, 0)},
        {"mode 0 writes 0.0", scale(0, 90, 80, 110, 2), "00 00 00 00 00 00 42 DC 00 00", scale(0, 100, 100, 110, 0)},
        {"mode 2", scale(2, 90, 80, 110, 2), "00 02 42 A0 00 00 42 DC 00 00", scale(2, 100, 80, 110, 0)},
        {"mode 3", scale(3, 90, 80, 100, -0.5f), "00 03 BF 00 00 00 42 C8 00 00", scale(3, 100, 100, 100, -0.5f)},
        {"mode 7 writes 0.0", scale(7, 90, 80, 100, 2), "00 07 00 00 00 00 42 C8 00 00", scale(7, 100, 100, 100, 0)},
        {"fusion mode", scale(-10, 90, 80, 100, 2), "FF F6 00 00 00 00 42 C8 00 00", scale(-10, 100, 100, 100, 0)},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.label);
        const QByteArray bytes = recordBytes([&](QDataStream& s) { c.written.write(s, 4000); });
        EXPECT_EQ(hexText(bytes), c.bytes);
        Reading in(bytes);
        // Starting from the marked values makes a field that read() fails to set show up as a
        // mismatch.
        CDbScaleObject back = kMarkedScale;
        back.read(in.stream);
        EXPECT_EQ(in.stream.status(), QDataStream::Ok);
        EXPECT_TRUE(in.stream.atEnd());
        EXPECT_TRUE(sameFields(back, c.read));
    }
}

TEST(ScaleRecord, AnotherModeReadsItsValueAndDropsIt)
{
    // 40A00000 is 5.0, which mode 7 assigns to no field. It must still be consumed so that Y is
    // read from the right place; the two extra bytes 12 34 stay unread, hence position 10.
    Reading in(fromHexText("00 07 40 A0 00 00 42 C8 00 00 12 34"));
    CDbScaleObject back = kMarkedScale;
    back.read(in.stream);
    EXPECT_TRUE(sameFields(back, scale(7, 100, 100, 100, 0)));
    EXPECT_EQ(in.position(), 10);
}

TEST(ScaleRecord, IsAScaleUnlessAllPercentagesAre100AndNoMeasure)
{
    struct Case
    {
        CDbScaleObject scale;
        bool expected;
    };
    // The comparison has a tolerance: a percentage off by 0.01 counts as a scale, a measure of
    // 0.000001 does not.
    const Case cases[] = {
        {scale(1, 100, 100, 100, 0), false},
        {scale(1, 90, 100, 100, 0), true},
        {scale(2, 100, 100, 99.99f, 0), true},
        {scale(3, 100, 100, 100, 0.25f), true},
        {scale(3, 100, 100, 100, 0.000001f), false},
        // The mode takes no part.
        {scale(0, 100, 95, 100, 0), true},
        {scale(7, 100, 100, 100, 0), false},
    };
    for (Case const& c : cases)
        EXPECT_EQ(c.scale.Est_En_Scale(), c.expected)
            << c.scale.Mode << " " << c.scale.Pourcentage_X << " " << c.scale.Pourcentage_Y << " " << c.scale.Mesure;
}

TEST(ScaleRecord, EqualityComparesModesAndRealsWithinTheTolerance)
{
    EXPECT_TRUE(scale(1, 90, 100, 100, 0) == scale(1, 90.000001f, 100, 100, 0));
    // A different mode alone makes two scales unequal, although Est_En_Scale() ignores the mode.
    EXPECT_FALSE(scale(1, 90, 100, 100, 0) == scale(2, 90, 100, 100, 0));
    EXPECT_FALSE(scale(1, 90, 100, 100, 0) == scale(1, 90, 100, 100, 0.01f));
    EXPECT_FALSE(scale(1, 90, 100, 100, 0) == scale(1, 90, 100, 99, 0));
}

TEST(ScaleRecord, ShortOrNonFiniteStreamsLeaveTheScaleAsItWas)
{
    const QByteArray whole = fromHexText("00 01 42 B4 00 00 42 C8 00 00");
    // Runs over the prefixes of 0 to 9 bytes, so the data ends inside each of the three values as
    // well as between them.
    for (int length = 0; length < whole.size(); ++length) {
        Reading in(whole.left(length));
        CDbScaleObject back = kMarkedScale;
        back.read(in.stream);
        EXPECT_NE(in.stream.status(), QDataStream::Ok) << length;
        EXPECT_TRUE(sameFields(back, kMarkedScale)) << length;
    }
    // These streams have their full length, so only the values can be refused. 7FC00000 is NaN,
    // 7F800000 and FF800000 are plus and minus infinity; the third stream has the bad value in Y,
    // the others in the value the mode names.
    for (char const* bytes : {"00 01 7F C0 00 00 42 C8 00 00", "00 02 7F 80 00 00 42 C8 00 00",
                              "00 00 00 00 00 00 FF 80 00 00", "00 03 7F C0 00 00 42 C8 00 00"}) {
        Reading in(fromHexText(bytes));
        CDbScaleObject back = kMarkedScale;
        back.read(in.stream);
        EXPECT_EQ(in.stream.status(), QDataStream::ReadCorruptData) << bytes;
        EXPECT_TRUE(sameFields(back, kMarkedScale)) << bytes;
    }
}

namespace {

CDbLinkedBlockObject goldenBlock()
{
    CDbLinkedBlockObject block;
    block.Sorte_Block = 3;
    block.Layer = 1;
    block.No_Block = 2;
    block.Quantite = 1;
    block.Simple = true;
    block.Set_Sizes_Block(QStringLiteral("36"));
    block.Set_Nom_Block(QStringLiteral("B"));
    block.Set_Fabric_Id_Block(QStringLiteral("F"));
    block.Sym_X = false;
    block.Sym_Y = true;
    block.Nb_Rotations_45 = -2;
    // 1.5 is exact in the 4-byte float the record stores, so the exact comparison after a round
    // trip holds.
    block.Angle_Fin = 1.5;
    return block;
}

void expectSameBlock(CDbLinkedBlockObject const& a, CDbLinkedBlockObject const& b)
{
    EXPECT_EQ(a.Sorte_Block, b.Sorte_Block);
    EXPECT_EQ(a.Layer, b.Layer);
    EXPECT_EQ(a.No_Block, b.No_Block);
    EXPECT_EQ(a.Quantite, b.Quantite);
    EXPECT_EQ(a.Simple, b.Simple);
    EXPECT_EQ(a.Sizes_Block, b.Sizes_Block);
    // QString's operator== treats null and empty as equal, so the null state has to be compared
    // separately.
    EXPECT_EQ(a.Sizes_Block.isNull(), b.Sizes_Block.isNull());
    EXPECT_EQ(a.Nom_Block, b.Nom_Block);
    EXPECT_EQ(a.Fabric_Id, b.Fabric_Id);
    EXPECT_EQ(a.Fabric_Id.isNull(), b.Fabric_Id.isNull());
    EXPECT_EQ(a.Sym_X, b.Sym_X);
    EXPECT_EQ(a.Sym_Y, b.Sym_Y);
    EXPECT_EQ(a.Nb_Rotations_45, b.Nb_Rotations_45);
    EXPECT_EQ(a.Angle_Fin, b.Angle_Fin);
}

// The head holds Sorte_Block 3, Layer 1, No_Block 2, Quantite 1 and Simple as int16. The tail
// holds Sym_X 0, Sym_Y 1, Nb_Rotations_45 -2 (FFFE) and Angle_Fin 1.5 as a float. Only the three
// texts between them depend on the version.
constexpr char kBlockHead[] = "00 03 00 01 00 02 00 01 00 01 ";
constexpr char kBlockTail[] = " 00 00 00 01 FF FE 3F C0 00 00";

class LinkedBlockRecord : public ::testing::Test
{
protected:
    // Texts before version 5000 are stored as single bytes, so the tests fix the codec that
    // converts them and drop it again afterwards.
    void SetUp() override { LaybookTest::useLatin1CompatCodec(); }
    void TearDown() override { LaybookTest::forgetCompatCodec(); }
};

} // namespace

TEST_F(LinkedBlockRecord, GoldenBytesInBothStringFormsAndBack)
{
    struct Case
    {
        short version;
        char const* texts;
    };
    // The two versions lie on either side of the change of string form. From 5000 a text is a
    // 4-byte length in bytes and UTF-16 units: "36" is 00000004 0033 0036. Before that it is an
    // int16 size, a count byte and the characters: 0003 02 33 36, where 3 is the count byte plus
    // two characters.
    const Case cases[] = {
        {5000, "00 00 00 04 00 33 00 36 00 00 00 02 00 42 00 00 00 02 00 46"},
        {4999, "00 03 02 33 36 00 02 01 42 00 02 01 46"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.version);
        const CDbLinkedBlockObject block = goldenBlock();
        const QByteArray bytes = recordBytes([&](QDataStream& s) { block.write(s, c.version); });
        EXPECT_EQ(hexText(bytes), std::string(kBlockHead) + c.texts + kBlockTail);
        Reading in(bytes);
        CDbLinkedBlockObject back;
        back.read(in.stream, c.version);
        EXPECT_EQ(in.stream.status(), QDataStream::Ok);
        EXPECT_TRUE(in.stream.atEnd());
        expectSameBlock(back, block);
    }
}

// Flags are int16: any non-zero value is true; texts from 5000 are kept null or empty as read.
TEST_F(LinkedBlockRecord, NonZeroFlagsReadTrueAndTextsKeepTheirForm)
{
    // After four numbers and Simple = 0 come the three texts: length FFFFFFFF is a null string,
    // 00000000 an empty one, and 00000002 0041 is "A". The flags 0002 and FFFF both read as true,
    // then follow 5 rotations and C0000000, which is -2.0.
    Reading in(fromHexText("00 01 00 02 00 03 00 04 00 00 FF FF FF FF 00 00 00 00 00 00 00 02 00 41"
                           "00 02 FF FF 00 05 C0 00 00 00"));
    CDbLinkedBlockObject back;
    back.read(in.stream, 5000);
    ASSERT_EQ(in.stream.status(), QDataStream::Ok);
    EXPECT_FALSE(back.Simple);
    EXPECT_TRUE(back.Sizes_Block.isNull());
    EXPECT_TRUE(back.Nom_Block.isEmpty());
    EXPECT_FALSE(back.Nom_Block.isNull());
    EXPECT_EQ(back.Fabric_Id, QStringLiteral("A"));
    EXPECT_TRUE(back.Sym_X);
    EXPECT_TRUE(back.Sym_Y);
    EXPECT_EQ(back.Nb_Rotations_45, 5);
    EXPECT_EQ(back.Angle_Fin, -2.0);

    Reading two(fromHexText("00 03 00 01 00 02 00 01 00 02 00 00 00 00 00 00 00 00 00 00 00 00"
                            "00 00 00 01 FF FE 3F C0 00 00"));
    CDbLinkedBlockObject single;
    // Simple defaults to true, so it is cleared first to show that the stored 0002 sets it.
    single.Simple = false;
    single.read(two.stream, 5000);
    ASSERT_EQ(two.stream.status(), QDataStream::Ok);
    EXPECT_TRUE(single.Simple);
}

TEST_F(LinkedBlockRecord, ShortOrNonFiniteStreamsLeaveTheRecordAsItWas)
{
    const CDbLinkedBlockObject marked = goldenBlock();
    for (short version : {short(4999), short(5000)}) {
        CDbLinkedBlockObject other;
        // These values differ from the marked block, so a read that applied only part of a cut
        // stream would be noticed.
        other.Quantite = 9;
        other.Set_Nom_Block(QStringLiteral("other name"));
        other.Angle_Fin = 7.0;
        const QByteArray whole = recordBytes([&](QDataStream& s) { other.write(s, version); });
        for (int length = 0; length < whole.size(); ++length) {
            Reading in(whole.left(length));
            CDbLinkedBlockObject back = marked;
            back.read(in.stream, version);
            EXPECT_NE(in.stream.status(), QDataStream::Ok) << version << " " << length;
            expectSameBlock(back, marked);
        }
        QByteArray nan = whole;
        // The last four bytes are Angle_Fin. Everything before the NaN reads correctly, so an
        // unchanged record shows that no field is stored until the last one has been accepted.
        nan.replace(nan.size() - 4, 4, fromHexText("7F C0 00 00"));
        Reading in(nan);
        CDbLinkedBlockObject back = marked;
        back.read(in.stream, version);
        EXPECT_EQ(in.stream.status(), QDataStream::ReadCorruptData) << version;
        expectSameBlock(back, marked);
    }
}

TEST(LinkedBlock, DefaultsAndADuplicateIsASeparateEqualRecord)
{
    const CDbLinkedBlockObject fresh;
    EXPECT_EQ(fresh.Sorte_Block, 0);
    EXPECT_EQ(fresh.Quantite, 0);
    EXPECT_TRUE(fresh.Simple);
    EXPECT_FALSE(fresh.Sym_X);
    EXPECT_EQ(fresh.Angle_Fin, 0.0);

    CDbLinkedBlockObject block = goldenBlock();
    CDbLinkedBlockObject* copy = nullptr;
    block.Dupliquer_Le_Linked_Block(&copy);
    // The duplicate belongs to the caller. It is taken over before the assertion, so it is
    // released even when the test stops there.
    std::unique_ptr<CDbLinkedBlockObject> owned(copy);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, &block);
    expectSameBlock(*copy, block);
    // The original is changed after the copy was made; the copy must still answer "B" and 1.
    block.Set_Nom_Block(QStringLiteral("changed"));
    block.Quantite = 4;
    QString name;
    copy->Get_Nom_Block(name);
    EXPECT_EQ(name, QStringLiteral("B"));
    EXPECT_EQ(copy->Quantite, 1);
}

namespace {

CDbGeneralPlotOptions plotOptions(bool first, short punch, short text, short kind, double notch, bool second)
{
    CDbGeneralPlotOptions o;
    o.Premier_Flag_Trace = first;
    o.Taille_Poincon = punch;
    o.Taille_Texte = text;
    o.Sorte_Poincon = kind;
    o.Longueur_Cran = notch;
    o.Second_Flag_Trace = second;
    return o;
}

// Lu_Dans_Fichier is left out on purpose: it is not among the stored bytes, and the tests check it
// separately.
void expectSamePlotOptions(CDbGeneralPlotOptions const& a, CDbGeneralPlotOptions const& b)
{
    EXPECT_EQ(a.Premier_Flag_Trace, b.Premier_Flag_Trace);
    EXPECT_EQ(a.Taille_Poincon, b.Taille_Poincon);
    EXPECT_EQ(a.Taille_Texte, b.Taille_Texte);
    EXPECT_EQ(a.Sorte_Poincon, b.Sorte_Poincon);
    EXPECT_EQ(a.Longueur_Cran, b.Longueur_Cran);
    EXPECT_EQ(a.Second_Flag_Trace, b.Second_Flag_Trace);
}

} // namespace

TEST(GeneralPlotOptionsRecord, GoldenBytesAndReadingMarksTheRecordAsFromAFile)
{
    struct Case
    {
        CDbGeneralPlotOptions options;
        char const* bytes;
    };
    // The record is 18 bytes: four int16 values, an 8-byte double and a last int16. In the second
    // case FFFD is -3, 0018 is 24 and 3FD0 followed by zeros is 0.25.
    const Case cases[] = {
        {CDbGeneralPlotOptions(), "00 01 00 0C 00 12 00 01 3F F0 00 00 00 00 00 00 00 00"},
        {plotOptions(false, -3, 24, 2, 0.25, true), "00 00 FF FD 00 18 00 02 3F D0 00 00 00 00 00 00 00 01"},
    };
    for (Case const& c : cases) {
        const QByteArray bytes = recordBytes([&](QDataStream& s) { c.options.write(s); });
        EXPECT_EQ(hexText(bytes), c.bytes);
        Reading in(bytes);
        CDbGeneralPlotOptions back = plotOptions(false, 0, 0, 0, 9.0, false);
        back.read(in.stream);
        EXPECT_EQ(in.stream.status(), QDataStream::Ok);
        EXPECT_TRUE(in.stream.atEnd());
        expectSamePlotOptions(back, c.options);
        EXPECT_TRUE(back.Lu_Dans_Fichier);
    }
    // Flags are int16 and any non-zero value counts as true, here 7 and -1; the target starts with
    // both false.
    Reading nonZero(fromHexText("00 07 00 0C 00 12 00 01 3F F0 00 00 00 00 00 00 FF FF"));
    CDbGeneralPlotOptions back = plotOptions(false, 0, 0, 0, 9.0, false);
    back.read(nonZero.stream);
    EXPECT_TRUE(back.Premier_Flag_Trace);
    EXPECT_TRUE(back.Second_Flag_Trace);
}

// The record in its named section of a marker file, found again by the section's tag.
TEST(GeneralPlotOptionsRecord, TravelsInItsNamedSection)
{
    const CDbGeneralPlotOptions options = plotOptions(true, 12, 18, 1, 1.0, false);
    const QByteArray bytes = recordBytes([&](QDataStream& s) {
        QMap<std::string, SectionHandler> writers;
        writers.insert(kSection_PlotOptions, [&options](QDataStream& out) { options.write(out); });
        writeSections(s, writers, {});
    });
    // Each section starts with three 4-byte values: tag, payload size, and payload size plus these
    // 12 header bytes. Here that is 0x12 (18) and 0x1E (30). A section with an empty payload,
    // sizes 0 and 12, ends the data.
    EXPECT_EQ(hexText(bytes),
              "D1 13 5B B1 00 00 00 12 00 00 00 1E "
              "00 01 00 0C 00 12 00 01 3F F0 00 00 00 00 00 00 00 00 "
              "BC 20 9E 4C 00 00 00 00 00 00 00 0C");

    CDbGeneralPlotOptions drawing;
    Reading in(bytes);
    QMap<std::string, SectionHandler> readers;
    readers.insert(kSection_PlotOptions, [&drawing](QDataStream& s) { drawing.read(s); });
    EXPECT_TRUE(readSections(in.stream, readers).isEmpty());
    EXPECT_TRUE(drawing.Lu_Dans_Fichier);
    expectSamePlotOptions(drawing, options);
}

TEST(GeneralPlotOptionsRecord, ShortOrNonFiniteStreamsLeaveTheRecordAsItWas)
{
    const CDbGeneralPlotOptions marked = plotOptions(false, 5, 6, 7, 8.0, true);
    const QByteArray whole = fromHexText("00 01 00 0C 00 12 00 01 3F F0 00 00 00 00 00 00 00 00");
    for (int length = 0; length < whole.size(); ++length) {
        Reading in(whole.left(length));
        CDbGeneralPlotOptions back = marked;
        back.read(in.stream);
        EXPECT_NE(in.stream.status(), QDataStream::Ok) << length;
        expectSamePlotOptions(back, marked);
        // A failed read must not mark the record as coming from a file either.
        EXPECT_FALSE(back.Lu_Dans_Fichier) << length;
    }
    // The double is NaN in the first stream and minus infinity in the second; the flag after it is
    // present, so the data is not short.
    for (char const* bytes : {"00 01 00 0C 00 12 00 01 7F F8 00 00 00 00 00 00 00 00",
                              "00 01 00 0C 00 12 00 01 FF F0 00 00 00 00 00 00 00 00"}) {
        Reading in(fromHexText(bytes));
        CDbGeneralPlotOptions back = marked;
        back.read(in.stream);
        EXPECT_EQ(in.stream.status(), QDataStream::ReadCorruptData) << bytes;
        expectSamePlotOptions(back, marked);
        EXPECT_FALSE(back.Lu_Dans_Fichier);
    }
}

TEST(GeneralPlotOptions, CopiesInBothDirectionsKeepTheTargetsReadFromFileFlag)
{
    CDbGeneralPlotOptions source = plotOptions(false, 3, 4, 5, 0.5, true);
    source.Lu_Dans_Fichier = true;

    CDbGeneralPlotOptions into;
    source.Get_General_Options(&into);
    expectSamePlotOptions(into, source);
    EXPECT_FALSE(into.Lu_Dans_Fichier);

    CDbGeneralPlotOptions target;
    target.Set_General_Options(source);
    expectSamePlotOptions(target, source);
    EXPECT_FALSE(target.Lu_Dans_Fichier);

    // The opposite case: the source's flag is false, yet the target keeps its own true while all
    // the other fields are replaced.
    CDbGeneralPlotOptions fromFile;
    fromFile.Lu_Dans_Fichier = true;
    fromFile.Set_General_Options(CDbGeneralPlotOptions());
    EXPECT_TRUE(fromFile.Lu_Dans_Fichier);
    expectSamePlotOptions(fromFile, CDbGeneralPlotOptions());
}
