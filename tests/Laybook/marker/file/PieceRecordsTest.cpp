// The piece record of the marker file: its head, blocking and size records against
// golden bytes, the contour of size 1 given by the pattern, the refusals of the
// writer, write -> read -> write of whole pieces, the layouts of older files at each
// version where they change, and cut, flipped and hostile records.

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/LegacyExceptions.h"
#include "Laybook/io/KivIO.h"
#include "Laybook/io/Table_Index.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/file/MarkerDirectReader.h"
#include "Laybook/marker/file/MarkerDirectServices.h"
#include "Laybook/marker/file/MarkerDirectWriter.h"
#include "Laybook/marker/links/LienObject.h"
#include "Laybook/marker/pieces/BlockingObject.h"
#include "Laybook/marker/pieces/Conversion.h"
#include "Laybook/marker/pieces/CutDownObject.h"
#include "Laybook/marker/pieces/PieceGrandeurObject.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/settings/LinkedBlockObject.h"
#include "Laybook/marker/styles/StyleObject.h"
#include "Laybook/marker/styles/TableBundleLayerObject.h"
#include "tests/Laybook/MarkerFixture.h"
#include "tests/Laybook/marker/file/MarkerFileFixtures.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

using namespace KivSystem;
using KivTest::expectThrow;
using LaybookTest::fromHexText;
using LaybookTest::hexText;
using LaybookTest::MarkerFixture;
using LaybookTest::recordBytes;
using MarkerFileTest::Written;

namespace {

using PiecePtr = std::unique_ptr<CDbPieceObject>;

// Blocking of kind 0, uniform, margin 0.5, on the positive side; then no linked block
// and no cut-down record.
char const kBlockingHalf[] = "0000 0001 3F000000 00000000 00000000 00000000 0000 0001 0000 0000 0000";
// A cut-down size 38 of value 40 without record, layers 1/0 and 2/0, rectangle bottom 0
// left 0 top 10 right 20, area 150.
char const kCutDownSize[] = "0026 0028 0000 0001 0000 0002 0000 00000000 00000000 41200000 41A00000 43160000";
// A real size 36 without contour, one layer 2/2, rectangle -1, -2, 8, 18, area 200.
char const kRealSizeWithoutContour[] = "0024 0002 0002 BF800000 C0000000 41000000 41900000 43480000 0000";

// What a writer member puts on the writer's stream from offset 0.
Written writeWith(CDbMarkerDrawing& drawing, std::function<void(CMarkerDirectWriter&, t_Table_Index&)> const& write)
{
    // The buffer writes straight into out.bytes, and the index collects offsets counted from the
    // same byte 0. A test can therefore use an offset from the table directly as a position in the
    // bytes.
    Written out;
    QBuffer buffer(&out.bytes);
    buffer.open(QIODevice::WriteOnly);
    CMarkerDirectWriter writer(&drawing);
    writer.Flux.setDevice(&buffer);
    // The stream settings go on before the callback writes anything, so every value of the record
    // is encoded under the same settings.
    setupRecordStream(writer.Flux);
    write(writer, out.index);
    // The buffer is local, so the stream lets go of it here, before the function ends. The bytes
    // need no copying because they already lie in the result.
    writer.Flux.setDevice(nullptr);
    return out;
}

// The three counts are passed on as they are: all sizes, how many of them are real, and the
// layers. Sizes numbered above the real count are written in the cut-down form, so 3 sizes with 2
// real make size 3 a cut-down one.
Written writePiece(CDbMarkerDrawing& drawing, CDbPieceObject* piece, short sizes, short real, short layers,
                   short version = 5000)
{
    return writeWith(drawing, [&](CMarkerDirectWriter& writer, t_Table_Index& index) {
        writer.writePieces(piece, sizes, real, layers, &index, 1, version);
    });
}

// A reader on the test's drawing, as the file reader stands when it reaches a piece.
class PieceReader : public MarkerFileTest::RecordReader
{
public:
    using RecordReader::RecordReader;

    // A new piece as the reader makes one, filled from the bytes.
    PiecePtr read(short sizes, short real, short layers)
    {
        short err = 0;
        // The service takes layers before sizes, the reverse of this method's order, and since
        // both are shorts a swapped call would still compile. The smart pointer owns the piece
        // before reading starts, so a refusal thrown by readPieceObject frees the half-filled
        // piece.
        PiecePtr piece(CDbMarkerDirectServices::CreateNewPieceObject(layers, sizes, reader().Version < 390, &err));
        reader().readPieceObject(piece.get(), sizes, real, layers);
        return piece;
    }
};

class PieceRecords : public ::testing::Test
{
protected:
    // Process-wide state is prepared before each test, and TearDown drops the compat codec again
    // so that it does not carry over into the next test.
    void SetUp() override { MarkerFileTest::prepareProcess(); }
    void TearDown() override { LaybookTest::forgetCompatCodec(); }
};

// Writes a whole record, then its group, complement and sections separately, and requires the
// whole to be the four head bytes followed by those three in that order. The offsets in the index
// table are then checked against the same bytes.
TEST_F(PieceRecords, HeadGroupComplementAndSections)
{
    // The piece uses the second of two styles, so the style number in the head is 2. With a single
    // style, a writer that stored a constant 1 would go unnoticed.
    MarkerFixture fixture;
    fixture.addStyle(QStringLiteral("A"), {{36, "S", {1}}});
    short const style = fixture.addStyle(QStringLiteral("B"), {{34, "XS", {1}}, {36, "S", {1}}});
    CDbPieceObject* piece = fixture.addPiece(1, style, 10.0, 20.0);
    piece->Mettre_Strings_KIV_Piece_Info();
    *piece->Get_Valeur_Blocking_Piece() = CDbBlockingObject();
    // The margin 0.5 is stored as a four-byte float, 3F000000, the first of the four margins in
    // the golden text.
    piece->Get_Valeur_Blocking_Piece()->Marge_1 = 0.5;
    piece->Get_Valeur_Blocking_Piece()->Garder_Crans = true;
    // Size 2 stores no contour.
    MarkerFixture::emptySize(piece, 2);
    // The arguments are size, side, layer and quantity. The record stores the false side first and
    // then the true side for each layer, so these two calls give the golden pair 0002 0002.
    piece->Set_Qte_Piece_Grandeur_Layer(2, false, 1, 2);
    piece->Set_Qte_Piece_Grandeur_Layer(2, true, 1, 2);
    CDbPieceGrandeurObject* second = piece->Get_Piece_Grandeur(2);
    // The constructor takes left, top, right, bottom, but the record stores bottom, left, top,
    // right. So (-2, 8, 18, -1) appears as -1, -2, 8, 18, that is BF800000 C0000000 41000000
    // 41900000.
    second->Rect_Englobant = Rect_Reel(-2.0, 8.0, 18.0, -1.0);
    second->Aire = 200.0;

    Written const whole = writePiece(fixture.drawing(), piece, 2, 2, 1);
    // Style numbers start at 1 while Avoir_Style counts from 0, hence the minus one.
    t_Gradation const* nest = fixture.drawing().Avoir_Style(short(style - 1))->Get_Grading_Style();
    QByteArray const group = recordBytes([&](QDataStream& s) { piece->Write(s, nullptr, nest, 5000); });
    // The complement is written alone, with an index of its own whose offsets start at the
    // complement. Only the table of the whole record is compared below.
    Written const complement = writeWith(fixture.drawing(), [&](CMarkerDirectWriter& writer, t_Table_Index& index) {
        writer.writePieceComplement(fixture.drawing().Avoir_Style(short(style - 1))->Get_Grading_Style(), piece, 2, 2,
                                    1, &index, 1, 5000);
    });
    QByteArray const sections = recordBytes([&](QDataStream& s) { piece->WriteSections(s); });

    EXPECT_EQ(hexText(whole.bytes.left(4)), "00 02 00 01");
    EXPECT_EQ(whole.bytes, whole.bytes.left(4) + group + complement.bytes + sections);
    // The blocking text is 30 bytes long and the two 16-bit zeros after it make up the 34 compared
    // here.
    EXPECT_EQ(hexText(complement.bytes.left(34)), hexText(fromHexText(kBlockingHalf) + fromHexText("0000 0000")));
    QByteArray const realSize = fromHexText(kRealSizeWithoutContour);
    // Sizes are written in order, so the complement ends with size 2 and its bytes can be compared
    // from the right. The closing 0000 is its contour flag, with no contour after it.
    EXPECT_EQ(hexText(complement.bytes.right(realSize.size())), hexText(realSize));

    // The two head values are 16 bits each, so kind 16 points at byte 0 and kind 17 at byte 2.
    EXPECT_EQ(whole.index.liste(16), QList<long>{0});
    EXPECT_EQ(whole.index.liste(17), QList<long>{2});
    // Two sizes were written but kinds 28 and 30 each hold one entry. The size is asserted, not
    // just expected, because first() below must not be called on an empty list.
    ASSERT_EQ(whole.index.liste(28).size(), 1);
    ASSERT_EQ(whole.index.liste(30).size(), 1);
    // The rectangle of size 1 lies between kinds 28 and 29; its contour follows its area
    // and contour flag.
    EXPECT_EQ(whole.index.liste(29), QList<long>{whole.index.liste(28).first() + 16});
    // Six bytes separate the area from the contour: a four-byte real and a 16-bit flag. In the
    // same way the 16 bytes between kinds 28 and 29 are the four reals of the rectangle.
    EXPECT_EQ(whole.index.liste(30).first(), whole.index.liste(29).first() + 4 + 2);
}

TEST_F(PieceRecords, CutDownSizeWritesItsValueAndNoContourFlag)
{
    MarkerFixture fixture({true, true});
    short const style = fixture.addStyle(QStringLiteral("C"), {{38, "M", {1, 1}}, {40, "L", {1, 1}}});
    CDbPieceObject* piece = fixture.addPiece(1, style, 10.0, 20.0);
    MarkerFixture::emptySize(piece, 2);
    CDbPieceGrandeurObject* size = piece->Get_Piece_Grandeur(2);
    // Size number 38 and value 40 become 0026 and 0028, the first two words of the golden text.
    size->No_Grandeur = 38;
    size->Valeur_CD = 40;
    piece->Set_Qte_Piece_Grandeur_Layer(2, false, 1, 1);
    piece->Set_Qte_Piece_Grandeur_Layer(2, false, 2, 2);
    size->Rect_Englobant = Rect_Reel(0.0, 10.0, 20.0, 0.0);
    size->Aire = 150.0;
    Written const complement = writeWith(fixture.drawing(), [&](CMarkerDirectWriter& writer, t_Table_Index& index) {
        // With 2 sizes and 1 real, size 2 takes the cut-down form, which ends at its area. No
        // gradation is needed because size 1 still has the fixture's own contour.
        writer.writePieceComplement(nullptr, piece, 2, 1, 2, &index, 1, 5000);
    });
    QByteArray const cutDownSize = fromHexText(kCutDownSize);
    EXPECT_EQ(hexText(complement.bytes.right(cutDownSize.size())), hexText(cutDownSize));
}

// A size 1 without a contour is written with flag 0, yet the contour computed from the pattern
// still follows it. The reader has to consume those points without keeping them, or everything
// after them would be read from the wrong place.
TEST_F(PieceRecords, SizeOneWithoutContourCarriesTheContourOfThePattern)
{
    MarkerFixture fixture;
    short const style = fixture.addStyle(QStringLiteral("B"), {{34, "XS", {1}}, {36, "S", {1}}});
    CDbPieceObject* piece = fixture.addPiece(1, style, 10.0, 20.0);
    piece->Mettre_Strings_KIV_Piece_Info();
    MarkerFixture::emptySize(piece, 1);
    t_Gradation const* nest = fixture.drawing().Avoir_Style(short(style - 1))->Get_Grading_Style();
    Written const whole = writePiece(fixture.drawing(), piece, 2, 2, 1);

    short err = 0;
    // The expected contour is computed here from the same pattern and gradation, and serialised
    // separately. The caller owns the returned list and frees it once its bytes are taken.
    CDbVecteursObjectTable* computed = Contour_Piece_Grandeur_Du_Gabarit(piece->Premier_Gabarit, nest, 1, &err);
    ASSERT_EQ(err, 0);
    QByteArray const contour = recordBytes([&](QDataStream& s) { computed->write(s, 5000, false); });
    Detruire_Liste_De_Vecteurs(&computed);
    // Kind 30 points at the contour itself, so the flag is the two bytes just before it.
    long const at = whole.index.liste(30).first();
    EXPECT_EQ(hexText(whole.bytes.mid(at - 2, 2)), "00 00");
    EXPECT_EQ(hexText(whole.bytes.mid(at, contour.size())), hexText(contour));

    PieceReader reader(fixture.drawing(), whole.bytes, 5000);
    PiecePtr back = reader.read(2, 2, 1);
    // Reaching the end shows that the unflagged contour was consumed. Size 1 then comes back
    // without a contour, while size 2, whose contour was stored under its flag, keeps it.
    EXPECT_EQ(reader.position(), whole.bytes.size());
    EXPECT_EQ(back->Get_Piece_Grandeur(1)->Contour, nullptr);
    EXPECT_NE(back->Get_Piece_Grandeur(2)->Contour, nullptr);
}

TEST_F(PieceRecords, WriterRefusals)
{
    MarkerFixture fixture({true, true});
    short const style = fixture.addStyle(QStringLiteral("B"), {{36, "S", {1, 1}}});
    CDbPieceObject* piece = fixture.addPiece(1, style, 10.0, 20.0);
    // Writes a complement for a chosen layer count and drops the bytes, since only the refusal
    // matters here.
    auto complement = [&](short layers) {
        writeWith(fixture.drawing(), [&](CMarkerDirectWriter& writer, t_Table_Index& index) {
            writer.writePieceComplement(nullptr, piece, 1, 1, layers, &index, 1, 5000);
        });
    };
    // The quantity tables must hold the document's layers, both of them.
    expectThrow<FatalError>([&] { complement(3); }, "Write piece complement fail.");
    // A table one entry too long is refused just as one too short is, so the counts must match
    // exactly. The extra entry is removed afterwards so that the later cases fail for their own
    // reason.
    piece->Get_Piece_Grandeur(1)->Quantites_Droite->append(0);
    expectThrow<FatalError>([&] { complement(2); }, "Write piece complement fail.");
    piece->Get_Piece_Grandeur(1)->Quantites_Droite->removeLast();

    // The document has one style, so number 2 is the first one past the table. The valid number is
    // put back afterwards.
    piece->Set_No_Style_Piece(2);
    expectThrow<FatalError>([&] { writePiece(fixture.drawing(), piece, 1, 1, 2); }, "Unexpected error.");
    piece->Set_No_Style_Piece(style);

    // Without a pattern to give it, size 1 has no contour to write.
    MarkerFixture::emptySize(piece, 1);
    // This piece is built by hand and has no pattern. Its one size is made for 2 layers, matching
    // the call, so the quantity check passes and the refusal comes from the missing contour, as
    // its different message shows.
    CDbPieceObject lone(false);
    lone.Set_No_Style_Piece(style);
    lone.Set_Valeur_Blocking_Piece(new CDbBlockingObject());
    CDbPieceGrandeurObjectsTable sizes;
    sizes.append(Nouveau_Piece_Grandeur(2));
    lone.Set_Liste_De_Grandeurs_Piece(sizes);
    expectThrow<FatalError>(
        [&] {
            writeWith(fixture.drawing(), [&](CMarkerDirectWriter& writer, t_Table_Index& index) {
                writer.writePieceComplement(nullptr, &lone, 1, 1, 2, &index, 1, 5000);
            });
        },
        "Unexpected error:cannot write this piece complement.");
}

// A piece with every part a record can hold, written, read into a new piece and
// written again, byte for byte: in both versions the writer knows, and on either side
// of the group sections.
TEST_F(PieceRecords, WholePiecesComeBackByteForByte)
{
    // The neighbours 4591 and 4590 lie on the two sides of the change in the group sections, so a
    // boundary moved by one version would show up.
    for (short version : {short(5000), short(4800), short(4591), short(4590)}) {
        SCOPED_TRACE(version);
        MarkerFixture fixture({true, true});
        short const style
            = fixture.addStyle(QStringLiteral("S"), {{36, "S", {1, 2}}, {38, "M", {2, 1}}, {40, "L", {1, 1}}});
        CDbPieceObject* piece = fixture.addPiece(1, style, 12.0, 30.0);
        piece->Mettre_Strings_KIV_Piece_Info();
        CDbBlockingObject& blocking = *piece->Get_Valeur_Blocking_Piece();
        // Fields get values that differ from one another where they can, so that a field dropped
        // or exchanged with its neighbour is seen after reading. The reals, such as 1.5 and 0.25,
        // are exact in a four-byte float and survive the round trip unchanged.
        blocking.Sorte = 3;
        blocking.Uniforme = false;
        blocking.Marge_1 = 1.5;
        blocking.Marge_4 = 0.25;
        blocking.Flag_Reserve = true;
        blocking.Index_Block = 4;
        blocking.Relation = 1;
        blocking.Code_Placement = 2;
        auto* linked = new CDbLinkedBlockObject();
        linked->Sorte_Block = 3;
        linked->No_Block = 4;
        linked->Set_Nom_Block(QStringLiteral("Block 4"));
        piece->Set_Linked_Block_Piece(linked);
        auto* cutDown = new CDbCutDownObject();
        cutDown->Offset_X = 2.5;
        piece->Set_Cut_Down_Piece(cutDown);
        // The three sizes cover three forms: size 1 with its contour, size 2 real without one, and
        // size 3, past the real count of 2, as a cut-down size with its own position record.
        MarkerFixture::emptySize(piece, 2);
        MarkerFixture::emptySize(piece, 3);
        CDbPieceGrandeurObject* third = piece->Get_Piece_Grandeur(3);
        third->Valeur_CD = 36;
        third->Pos_Cut_Down = new CDbCutDownObject();
        third->Pos_Cut_Down->Alignement_Y = 2;
        // Each size gets its own quantities, on opposite sides and layers. Size 3, for instance,
        // has 3 on the false side of layer 1 and 7 on the true side of layer 2, the 7 being
        // checked again after reading.
        for (short q = 1; q <= 3; ++q) {
            piece->Set_Qte_Piece_Grandeur_Layer(q, true, 2, short(q + 4));
            piece->Set_Qte_Piece_Grandeur_Layer(q, false, 1, q);
        }

        Written const first = writePiece(fixture.drawing(), piece, 3, 2, 2, version);
        PieceReader reader(fixture.drawing(), first.bytes, version);
        PiecePtr back = reader.read(3, 2, 2);
        EXPECT_EQ(reader.position(), first.bytes.size());
        EXPECT_EQ(hexText(writePiece(fixture.drawing(), back.get(), 3, 2, 2, version).bytes), hexText(first.bytes));

        // Equal bytes alone would not reveal a field that the writer leaves out both times, so
        // values of the piece read back are also compared with what was set above.
        ASSERT_NE(back->Get_Linked_Block_Piece(), nullptr);
        QString name;
        back->Get_Linked_Block_Piece()->Get_Nom_Block(name);
        EXPECT_EQ(name, QStringLiteral("Block 4"));
        ASSERT_NE(back->Get_Cut_Down_Piece(), nullptr);
        EXPECT_EQ(back->Get_Cut_Down_Piece()->Offset_X, 2.5);
        EXPECT_EQ(back->Get_Valeur_Blocking_Piece()->Relation, 1);
        EXPECT_TRUE(back->Get_Valeur_Blocking_Piece()->Flag_Reserve);
        EXPECT_EQ(back->Get_Piece_Grandeur(1)->Contour->Get_Nb_Points(),
                  piece->Get_Piece_Grandeur(1)->Contour->Get_Nb_Points());
        EXPECT_EQ(back->Get_Piece_Grandeur(2)->Contour, nullptr);
        EXPECT_EQ(back->Get_Piece_Grandeur(3)->Valeur_CD, 36);
        ASSERT_NE(back->Get_Piece_Grandeur(3)->Pos_Cut_Down, nullptr);
        EXPECT_EQ(back->Get_Piece_Grandeur(3)->Pos_Cut_Down->Alignement_Y, 2);
        EXPECT_EQ(back->Get_Qte_Piece_Grandeur_Layer(3, true, 2), 7);
        EXPECT_EQ(back->Get_KIV_Piece_String(CDbPieceInfo::e_Info_Tissu),
                  piece->Get_KIV_Piece_String(CDbPieceInfo::e_Info_Tissu));
    }
}

TEST_F(PieceRecords, OlderLayoutsAtEachVersionWhereTheyChange)
{
    MarkerFixture fixture;
    fixture.addStyle(QStringLiteral("S"), {{36, "S", {1}}});
    // The versions come mostly in pairs around a change: 169 and 170, 194 and 195, 269 and 270,
    // 350 and 351. The last, 389, is the highest for which PieceReader still asks for a piece of
    // the older kind.
    for (short version : {169, 170, 194, 195, 269, 270, 300, 349, 350, 351, 389}) {
        SCOPED_TRACE(version);
        QByteArray const bytes = MarkerFileTest::oldPieceRecord(version);
        PieceReader reader(fixture.drawing(), bytes, version);
        PiecePtr piece = reader.read(1, 1, 1);
        EXPECT_EQ(reader.position(), bytes.size());

        EXPECT_EQ(piece->Get_No_Style_Piece(), 1);
        EXPECT_EQ(piece->Get_KIV_Piece_String(CDbPieceInfo::e_Info_Nom), QStringLiteral("Name"));
        // The comparison text is expected from version 195 on. In older records it is absent and
        // must come back empty, without shifting the strings after it.
        EXPECT_EQ(piece->Get_KIV_Piece_String(CDbPieceInfo::e_Info_Comparaison),
                  version > 194 ? QStringLiteral("Cmp") : QString());
        EXPECT_EQ(piece->Get_KIV_Piece_String(CDbPieceInfo::e_Info_Identifiant), QString());
        EXPECT_EQ(piece->Get_KIV_Piece_String(CDbPieceInfo::e_Info_Tissu), QStringLiteral("Cotton"));
        EXPECT_EQ(piece->Get_KIV_Piece_Quantite(), 2);
        EXPECT_FALSE(piece->Get_KIV_Piece_Simple());
        // Up to version 169 the record yields 90 degrees with the X symmetry on; from 170 it
        // yields 180 degrees with it off. The double symmetry goes on until 269.
        EXPECT_EQ(piece->Get_KIV_Rotation_Degre(), version > 169 ? 180 : 90);
        EXPECT_EQ(piece->Get_KIV_Piece_Sym_X_On(), version <= 169);
        EXPECT_EQ(piece->Get_KIV_Double_Sym_X_On(), version <= 269);

        CDbBlockingObject const& blocking = *piece->Get_Valeur_Blocking_Piece();
        // The blocking kind depends on the version: 269 gives 0, 270 and 350 give 1, and 351 gives
        // 3. The expectations below change at the same two boundaries.
        short const kind = version <= 269 ? 0 : version <= 350 ? 1 : 3;
        EXPECT_EQ(blocking.Sorte, kind);
        EXPECT_EQ(blocking.Uniforme, version <= 269);
        EXPECT_EQ(blocking.Marge_3, version <= 269 ? 0.0 : 3.0);
        EXPECT_EQ(blocking.Garder_Crans, version <= 350);
        EXPECT_EQ(blocking.Flag_Reserve, version > 350);
        EXPECT_EQ(blocking.Index_Block, version > 350 ? 7 : 0);
        EXPECT_EQ(piece->Get_Linked_Block_Piece(), nullptr);

        CDbPieceGrandeurObject const* size = piece->Get_Piece_Grandeur(1);
        EXPECT_EQ(size->No_Grandeur, 36);
        EXPECT_EQ(size->Aire, 200.0);
        // The sizes became a graded pattern piece.
        ASSERT_NE(piece->Premier_Gabarit, nullptr);
        EXPECT_NE(piece->Premier_Gabarit->Premier_Vecteur, nullptr);
    }
}

// A record whose style is not in the table, or whose reals are not numbers, is a
// damaged file; every cut of a record is refused; flipped bytes are read or refused.
TEST_F(PieceRecords, CutFlippedAndHostileRecords)
{
    MarkerFixture fixture({true, true});
    short const style = fixture.addStyle(QStringLiteral("S"), {{36, "S", {1, 1}}, {38, "M", {1, 1}}});
    CDbPieceObject* piece = fixture.addPiece(1, style, 10.0, 20.0);
    piece->Mettre_Strings_KIV_Piece_Info();
    MarkerFixture::emptySize(piece, 2);
    piece->Get_Piece_Grandeur(2)->Valeur_CD = 36;
    // Taken while the piece is still valid, because the bad link added at the end changes the same
    // piece.
    QByteArray const current = writePiece(fixture.drawing(), piece, 2, 1, 2).bytes;

    struct Record
    {
        short version;
        QByteArray bytes;
        short sizes, real, layers;
    };
    // Each record carries the counts it must be read with, since the reader is told them and the
    // two records differ: 2 sizes, 1 real and 2 layers against one of each.
    Record const records[] = {{5000, current, 2, 1, 2}, {300, MarkerFileTest::oldPieceRecord(300), 1, 1, 1}};
    for (Record const& record : records) {
        SCOPED_TRACE(record.version);
        // The cut stops one byte short of the full length, as the whole record is valid. The type
        // of exception is left open because a cut can fall in parts that refuse in different ways.
        for (int cut = 0; cut < record.bytes.size(); ++cut) {
            PieceReader reader(fixture.drawing(), record.bytes.left(cut), record.version);
            EXPECT_ANY_THROW(reader.read(record.sizes, record.real, record.layers)) << cut;
        }
        for (int i = 0; i < record.bytes.size(); ++i) {
            QByteArray flipped = record.bytes;
            // Inverts all eight bits of one byte, so 01 becomes FE, in a fresh copy each time.
            // Either outcome is accepted, which leaves the loop to catch crashes while reading or
            // while destroying the piece.
            flipped[i] = char(~flipped[i]);
            PieceReader reader(fixture.drawing(), flipped, record.version);
            try {
                reader.read(record.sizes, record.real, record.layers);
            } catch (...) {
            }
        }
    }

    // Style numbers start at 1 and the table holds one style, so these are the value just below
    // the range, the one just above it and a negative one.
    for (short number : {short(0), short(2), short(-1)}) {
        QByteArray wrongStyle = current;
        // The style number is the first 16-bit value of the record, high byte first: 2 becomes 00
        // 02 and -1 becomes FF FF.
        wrongStyle[0] = char(number >> 8);
        wrongStyle[1] = char(number & 0xFF);
        PieceReader reader(fixture.drawing(), wrongStyle, 5000);
        expectThrow<FatalError>([&] { reader.read(2, 1, 2); }, "Unexpected error.");
    }

    {
        // 7FC00000 is a NaN as a four-byte float. It is refused as a semantic input error, a
        // different exception type from the FatalError of an unknown style.
        PieceReader reader(fixture.drawing(), MarkerFileTest::oldPieceRecord(300, fromHexText("7FC00000")), 300);
        EXPECT_THROW(reader.read(1, 1, 1), t_Exception_IO_Semantique);
    }

    // A link whose end names no point of its lists.
    CDbLiensObjectTable* links = piece->Get_Piece_Grandeur(1)->Liens;
    links->getLienObjectTable().append(CDbLienObject());
    // Only the first end is wrong: index 99 lies past the contour, while the second end names
    // point 1, which exists. The refusal can therefore come only from the check of the first end.
    links->getLienObjectTable().last().V1_Sur_Contour = true;
    links->getLienObjectTable().last().Index_V1 = 99;
    links->getLienObjectTable().last().Index_V2 = 1;
    links->getLienObjectTable().last().V2_Sur_Contour = true;
    // writePiece stores the link as it stands, so the refusal expected below is the reader's, made
    // when it matches the link's ends with the points it has read.
    QByteArray const badLink = writePiece(fixture.drawing(), piece, 2, 1, 2).bytes;
    PieceReader reader(fixture.drawing(), badLink, 5000);
    EXPECT_THROW(reader.read(2, 1, 2), t_Exception_IO_Semantique);
}

} // namespace
