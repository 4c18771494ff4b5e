// Cut-down sizes on a whole marker: adding and removing them over the pieces of a
// style, their names, and the position record and kind of cut-down of a placed polygon.

#include "KivCore/core/Exceptions.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/pieces/CutDownObject.h"
#include "Laybook/marker/pieces/Pieces_Cut_Down.h"
#include "Laybook/marker/styles/DisplayGrandeurObject.h"
#include "tests/Laybook/MarkerFixture.h"
#include "tests/Laybook/marker/objects/PolygoneFixture.h"
#include "tests/support/Throws.h"

#include <gtest/gtest.h>

using namespace KivSystem;
using namespace LaybookTest;
using KivTest::expectThrow;

namespace {

// Follows a cut-down size, a size record joining two sizes of one style, from its addition to the
// pieces of a fabric up to the lookup of the record that belongs to a placed polygon. The function
// pair builds the entry that adding and removing take, and the fixture adds 38/40, so a test
// starts with it at position 4 of both pieces of that style. The helper couple then places a
// polygon and points it at a chosen size position. Failures mostly come back as a code in err,
// while several null arguments raise AssertionError instead.
CDbGrandeurCutDownDisplayObject pair(short first, short second, short style)
{
    CDbGrandeurCutDownDisplayObject entry;
    entry.Premiere_Grandeur = first;
    entry.Seconde_Grandeur = second;
    entry.No_Style = style;
    entry.Quantite = 1;
    return entry;
}

// Sizes 38 "M", 40 "L", 42 "XL" of one style; a single piece, a paired piece and a
// piece of another style; the cut-down size 38/40 added to the style's pieces.
class CutDownSizes : public ::testing::Test
{
protected:
    // Size positions count from 1: sizes 38, 40 and 42 take 1 to 3, so the cut-down size lands at
    // 4 in single and paired. The tests use that 4 directly, so a change to this size list shifts
    // their numbers.
    CutDownSizes()
    {
        style = m.addStyle(
            QStringLiteral("S"),
            {{38, QStringLiteral("M"), {1}}, {40, QStringLiteral("L"), {1}}, {42, QStringLiteral("XL"), {1}}});
        // The second style shares size 38 with the first, so a match on the size alone would reach
        // the foreign piece too.
        other = m.addStyle(QStringLiteral("T"), {{38, QStringLiteral("M"), {1}}});
        single = m.addPiece(1, style, 30, 4);
        paired = m.addPiece(1, style, 20, 4, PieceOptions{false, 1, 0.0});
        foreign = m.addPiece(1, other, 10, 4);
        short err = -1;
        Ajouter_Les_Pieces_Grandeurs_Cut_Down_Sur_Pieces_Tissu(1, m.fabric(1), pair(38, 40, style), &err);
        EXPECT_EQ(err, 0);
        short code = 0;
        // The fixture's style numbers count from 1 and this lookup takes them from 0, hence the
        // minus 1.
        sizes = m.drawing().Trouver_Liste_Grandeurs_Layer(static_cast<short>(style - 1), 1, &code);
    }

    // A polygon of the piece's first size with an attached second part, then given
    // the size index asked for.
    CDbPolygone* couple(CDbPieceObject* piece, short sizeIndex)
    {
        // Placed with size 1, which exists, and given the asked index afterwards, so that a row
        // can also use an index without a record, such as 7. The polygon stays on the marker, and
        // another call adds one more.
        CDbPolygone* polygon = m.place(1, 1, piece, 1)->Premier_Poly;
        polygon->Poly_Cut_Down = PolygoneTest::polygone(50, 0, 2, 2);
        polygon->Index_Grandeur = sizeIndex;
        return polygon;
    }

    MarkerFixture m;
    short style = 0;
    short other = 0;
    CDbPieceObject* single = nullptr;
    CDbPieceObject* paired = nullptr;
    CDbPieceObject* foreign = nullptr;
    CDbLayerGrandeursObjectTable* sizes = nullptr;
};

} // namespace

TEST_F(CutDownSizes, AddedOnceToThePiecesOfTheStyleAndRemovedAgain)
{
    // Three authentic sizes plus 38/40 make 4. The record keeps the first size of the couple in
    // No_Grandeur and the second in Valeur_CD.
    for (CDbPieceObject* piece : {single, paired}) {
        ASSERT_EQ(piece->Get_Nombre_De_Grandeurs_Piece(), 4);
        CDbPieceGrandeurObject const* record = piece->Get_Piece_Grandeur(4);
        EXPECT_EQ(record->No_Grandeur, 38);
        EXPECT_EQ(record->Valeur_CD, 40);
    }
    EXPECT_EQ(foreign->Get_Nombre_De_Grandeurs_Piece(), 1);
    short err = -1;
    // Adding the same couple again is no error and makes no second record, so the count stays 4.
    // The couple 40/42 shares size 40 with it but is a different one, and brings the count to 5.
    Ajouter_Les_Pieces_Grandeurs_Cut_Down_Sur_Pieces_Tissu(1, m.fabric(1), pair(38, 40, style), &err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(single->Get_Nombre_De_Grandeurs_Piece(), 4);
    Ajouter_Les_Pieces_Grandeurs_Cut_Down_Sur_Pieces_Tissu(1, m.fabric(1), pair(40, 42, style), &err);
    EXPECT_EQ(single->Get_Nombre_De_Grandeurs_Piece(), 5);

    // Removal closes the gap: 38/40 leaves position 4 and 40/42 moves from 5 to 4. A position
    // remembered from before the removal can therefore mean another size afterwards.
    Retirer_Des_Pieces_Grandeurs_Cut_Down_Sur_Pieces_Tissu(m.fabric(1), pair(38, 40, style), &err);
    EXPECT_EQ(err, 0);
    for (CDbPieceObject* piece : {single, paired}) {
        ASSERT_EQ(piece->Get_Nombre_De_Grandeurs_Piece(), 4);
        EXPECT_EQ(piece->Get_Piece_Grandeur(4)->No_Grandeur, 40);
    }
    // Not there: nothing removed.
    Retirer_Des_Pieces_Grandeurs_Cut_Down_Sur_Pieces_Tissu(m.fabric(1), pair(38, 40, style), &err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(single->Get_Nombre_De_Grandeurs_Piece(), 4);

    // Without a fabric both functions report 3015 through err and do not throw.
    Ajouter_Les_Pieces_Grandeurs_Cut_Down_Sur_Pieces_Tissu(1, nullptr, pair(38, 40, style), &err);
    EXPECT_EQ(err, 3015);
    Retirer_Des_Pieces_Grandeurs_Cut_Down_Sur_Pieces_Tissu(nullptr, pair(38, 40, style), &err);
    EXPECT_EQ(err, 3015);
}

// The name joins the names of the two sizes with one blank; the size text their numbers.
TEST_F(CutDownSizes, NamesOfACutDownSize)
{
    short err = -1;
    QString name = QStringLiteral("kept");
    Get_Appellation_Cut_Down(single, sizes, 4, name, &err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(name, QStringLiteral("M L"));

    QString sizeText;
    QString nameText;
    single->Retourne_Grandeur_Et_Appellation_Selon_Type_Grandeur(sizes, 4, sizeText, nameText, &err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(sizeText, QStringLiteral("38/40"));
    EXPECT_EQ(nameText, QStringLiteral("M L"));
    // An authentic size goes through the same call and gives its own number and name, with nothing
    // joined: position 2 is 40 and L.
    single->Retourne_Grandeur_Et_Appellation_Selon_Type_Grandeur(sizes, 2, sizeText, nameText, &err);
    EXPECT_EQ(sizeText, QStringLiteral("40"));
    EXPECT_EQ(nameText, QStringLiteral("L"));

    // A polygon of the cut-down size stands for its first size.
    CDbPolygone* polygon = couple(single, 4);
    // Set by hand because couple changes the index alone. The first size leads back to the
    // original: index 4 with size 38 resolves to position 1, and the name becomes M instead of M
    // L.
    polygon->No_Grandeur = 38;
    short index = 0;
    single->Get_Index_Grandeur_Originale_Poly(polygon, &index);
    EXPECT_EQ(index, 1);
    single->Avoir_Appellation_Poly(polygon, m.drawing().Avoir_Style(static_cast<short>(style - 1)), 1, name, &err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(name, QStringLiteral("M"));
}

TEST_F(CutDownSizes, ANameThatCannotBeFoundLeavesTheNameAlone)
{
    // A size 44 the piece does not have, and a size table shorter than the piece's.
    single->Get_Piece_Grandeur(4)->Valeur_CD = 44;
    short err = -1;
    // With 40/42 added the piece has 5 records, so 6 is the first position past them and position
    // 5 needs the names of sizes 40 and 42.
    Ajouter_Les_Pieces_Grandeurs_Cut_Down_Sur_Pieces_Tissu(1, m.fabric(1), pair(40, 42, style), &err);
    ASSERT_EQ(err, 0);
    // The other style has the one size 38, while sizes 40 and 42 stand second and third in the
    // piece, out of reach of this table.
    CDbLayerGrandeursObjectTable* shortTable
        = m.drawing().Trouver_Liste_Grandeurs_Layer(static_cast<short>(other - 1), 1, &err);
    struct Row
    {
        char const* name;
        CDbLayerGrandeursObjectTable* table;
        short position;
        short error;
    };
    // Position 4 now reads 38/44. Its first size can be named and its second cannot, and a
    // half-built name must not reach the caller.
    Row const rows[] = {
        {"position 0", sizes, 0, 3002},
        {"past the records", sizes, 6, 3002},
        {"second size not in the piece", sizes, 4, 3007},
        {"size beyond the table", shortTable, 5, 3002},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        QString name = QStringLiteral("kept");
        err = -1;
        Get_Appellation_Cut_Down(single, row.table, row.position, name, &err);
        EXPECT_EQ(err, row.error);
        EXPECT_EQ(name, QStringLiteral("kept"));
    }
    QString name;
    // A missing piece or table throws, unlike a bad position, which is reported as a code.
    expectThrow<AssertionError>([&] { Get_Appellation_Cut_Down(nullptr, sizes, 4, name, &err); }, "Invalid Operation");
    expectThrow<AssertionError>([&] { Get_Appellation_Cut_Down(single, nullptr, 4, name, &err); }, "Invalid Operation");
}

// Only a single piece's cut-down size with an attached second part is inseparable.
TEST_F(CutDownSizes, InseparableCutDownSizes)
{
    struct Row
    {
        char const* name;
        bool pairedPiece;
        short sizeIndex;
        bool secondPart;
        bool inseparable;
    };
    // The later rows change one condition of the first, and the answer turns to false: size 1 in
    // place of 4, the second part taken away, the paired piece in place of the single one. The
    // code stays 0, so false is an answer and not a failure.
    Row const rows[] = {
        {"cut-down size", false, 4, true, true},
        {"authentic size", false, 1, true, false},
        {"no second part", false, 4, false, false},
        {"paired piece", true, 4, true, false},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        CDbPolygone* polygon = couple(row.pairedPiece ? paired : single, row.sizeIndex);
        if (!row.secondPart) {
            // The helper couple attaches a second part for each row, so a row without one frees it
            // here. The pointer must be cleared as well, because the polygon stays on the marker
            // and would keep pointing at freed memory.
            delete polygon->Poly_Cut_Down;
            polygon->Poly_Cut_Down = nullptr;
        }
        short err = -1;
        EXPECT_EQ(m.fabric(1)->Poly_De_Grandeur_CutDown_Inseparable(polygon, &err), row.inseparable);
        EXPECT_EQ(err, 0);
    }
}

TEST_F(CutDownSizes, ThePositionRecordOfAPlacedPolygon)
{
    // A cut-down piece is one by its two parts and its own record, whatever its size: the rows
    // below place it with the authentic size 1.
    CDbPieceObject* joined = m.addPiece(1, style, 40, 4);
    joined->Set_Piece_CutDown_Un(new CDbPieceObject(false));
    joined->Set_Piece_CutDown_Deux(new CDbPieceObject(false));
    joined->Set_Cut_Down_Piece(new CDbCutDownObject());
    // Adding the size in the fixture gave its record a position record of its own. The lookup must
    // return this very object, so the rows compare addresses.
    CDbCutDownObject* sizeRecord = single->Get_Piece_Grandeur(4)->Pos_Cut_Down;
    ASSERT_NE(sizeRecord, nullptr);

    struct Row
    {
        char const* name;
        CDbPieceObject* piece;
        short sizeIndex;
        bool secondPart;
        bool dropRecords;
        short error;
        bool ofSize;
        bool ofPiece;
        CDbCutDownObject* record;
    };
    // The rows that drop records come last, because the records are destroyed for good and the
    // addresses stored in the earlier rows are then no longer valid. In those last rows the flags
    // still tell the kind of cut-down while the code 3063 tells that its record is gone.
    Row const rows[] = {
        {"no second part", single, 4, false, false, 0, false, false, nullptr},
        {"cut-down piece", joined, 1, true, false, 0, false, true, joined->Get_Cut_Down_Piece()},
        {"cut-down size", single, 4, true, false, 0, true, false, sizeRecord},
        {"authentic size", single, 1, true, false, 0, false, false, nullptr},
        {"cut-down size of a paired piece", paired, 4, true, false, 0, false, false, nullptr},
        {"size past the records", single, 7, true, false, 3016, false, false, nullptr},
        {"cut-down piece without record", joined, 1, true, true, 3063, false, true, nullptr},
        {"cut-down size without record", single, 4, true, true, 3063, true, false, nullptr},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        CDbPolygone* polygon = couple(row.piece, row.sizeIndex);
        if (!row.secondPart) {
            delete polygon->Poly_Cut_Down;
            polygon->Poly_Cut_Down = nullptr;
        }
        if (row.dropRecords) {
            Detruire_Le_Cut_Down_Hdl(&joined->Pos_Cut_Down);
            Detruire_Le_Cut_Down_Hdl(&single->Get_Piece_Grandeur(4)->Pos_Cut_Down);
        }
        short err = -1;
        // The flags start at the opposite of what is expected, and the record at a non-null
        // address that is compared but not followed, so an output the call leaves unwritten is
        // noticed.
        bool ofSize = !row.ofSize;
        bool ofPiece = !row.ofPiece;
        CDbCutDownObject* record = reinterpret_cast<CDbCutDownObject*>(1);
        m.fabric(1)->Pos_Cut_Down_Poly_De_Grandeur_Ou_Piece(polygon, &err, &ofSize, &ofPiece, &record);
        EXPECT_EQ(err, row.error);
        EXPECT_EQ(ofSize, row.ofSize);
        EXPECT_EQ(ofPiece, row.ofPiece);
        EXPECT_EQ(record, row.record);

        // The polygon's own record comes first and leaves the code alone; without
        // one, nothing found is 3063.
        record = nullptr;
        err = -1;
        // Goes through the same cases as the search above. A search that ends with code 0 and no
        // record, as for the authentic size, becomes 3063 here, while a code such as 3016 is
        // passed on.
        Get_Pos_Cut_Down_Poly(m.fabric(1), polygon, &record, &err);
        EXPECT_EQ(record, row.record);
        EXPECT_EQ(err, row.record == nullptr && row.error == 0 ? 3063 : row.error);
        polygon->Pos_Cut_Down = new CDbCutDownObject();
        err = -1;
        Get_Pos_Cut_Down_Poly(m.fabric(1), polygon, &record, &err);
        EXPECT_EQ(record, polygon->Pos_Cut_Down);
        EXPECT_EQ(err, -1);

        // Still true for the row whose records were destroyed: the answer rests on the second part
        // and the kind of piece, not on a record.
        EXPECT_EQ(m.fabric(1)->Poly_De_Piece_CutDown_Charte(polygon, &err), row.secondPart && row.piece == joined);
        EXPECT_EQ(err, 0);
    }

    short err = -1;
    bool ofSize = true;
    bool ofPiece = true;
    CDbCutDownObject* record = nullptr;
    // The fabric's own methods report a null polygon as 3023, whereas Get_Pos_Cut_Down_Poly throws
    // for it, and for a missing record output too.
    m.fabric(1)->Pos_Cut_Down_Poly_De_Grandeur_Ou_Piece(nullptr, &err, &ofSize, &ofPiece, &record);
    EXPECT_EQ(err, 3023);
    EXPECT_FALSE(m.fabric(1)->Poly_De_Piece_CutDown_Charte(nullptr, &err));
    EXPECT_EQ(err, 3023);
    CDbPolygone* lost = couple(single, 1);
    // Index 9 lies past the four pieces the test adds, so the polygon has no piece to ask and both
    // methods give 3007.
    lost->Index_Piece = 9;
    m.fabric(1)->Pos_Cut_Down_Poly_De_Grandeur_Ou_Piece(lost, &err, &ofSize, &ofPiece, &record);
    EXPECT_EQ(err, 3007);
    EXPECT_FALSE(m.fabric(1)->Poly_De_Piece_CutDown_Charte(lost, &err));
    EXPECT_EQ(err, 3007);
    expectThrow<AssertionError>([&] { Get_Pos_Cut_Down_Poly(m.fabric(1), nullptr, &record, &err); },
                                "Invalid Operation");
    expectThrow<AssertionError>([&] { Get_Pos_Cut_Down_Poly(m.fabric(1), lost, nullptr, &err); }, "Invalid Operation");
}
