// The records a pattern refresh keeps while it runs: one entry per fabric with the
// records of its pieces, the saved copies of changed pieces, and what the refresh
// record owns and frees.

#include "KivCore/core/Exceptions.h"
#include "Laybook/marker/styles/PieceRefreshObject.h"
#include "Laybook/marker/styles/StyleObject.h"
#include "Laybook/pattern/grading/Gradation.h"
#include "tests/Laybook/LaybookTestSupport.h"
#include "tests/Laybook/MarkerFixture.h"

#include <gtest/gtest.h>

#include <vector>

using namespace KivSystem;
using LaybookTest::MarkerFixture;
using LaybookTest::thrownText;

namespace {

// Fabric 1 "Denim" holds three pieces, fabric 2 none.
struct Refreshed
{
    // The fixture owns the drawing and its pieces. chain only points at them, in the fabric's
    // order, so chain[i - 1] is the piece at position i.
    MarkerFixture m;
    std::vector<CDbPieceObject*> chain;

    // The pieces are added from the widest to the narrowest, which is also the order the fabric's
    // chain keeps.
    Refreshed() : m({true}, 2)
    {
        short const style = m.addStyle("S", {{1, "1", {1}}});
        m.addPiece(1, style, 30.0, 10.0);
        m.addPiece(1, style, 20.0, 10.0);
        m.addPiece(1, style, 10.0, 10.0);
        m.fabric(1)->setTissusName("Denim");
        m.fabric(1)->setTissusDescription("Blue");
        // The order is read from the fabric itself rather than from the addPiece results, since
        // the records must follow the chain.
        for (CDbPieceObject* p = m.fabric(1)->Premiere_Piece; p != nullptr; p = p->Get_Piece_Suivante())
            chain.push_back(p);
    }
};

// Makes an entry for a table of saved pieces. Only the pointer is stored; when the table belongs
// to a refresh record, the piece is freed with it, so a piece given that way must come from new.
CDbPieceOriginaleObject saved(short fabric, short position, CDbPieceObject* piece)
{
    CDbPieceOriginaleObject entry;
    entry.Index_Tissu = fabric;
    entry.Position_Piece = position;
    entry.Piece = piece;
    return entry;
}

} // namespace

TEST(PatternRefreshRecords, ANewRecordHoldsEveryPieceUnchanged)
{
    Refreshed r;
    // A new drawing has fabric 1 as current; choosing 2 shows that the record reads the drawing's
    // value.
    r.m.drawing().Set_Tissu_Courant(2);
    // Starting from -1 proves that success writes 0 instead of leaving the code alone.
    short err = -1;
    CDbPatternRefreshObject* record = Nouveau_Pattern_Refresh_Hdl(&r.m.drawing(), &err);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(record->Tissu_Courant, 2);
    EXPECT_EQ(record->Nb_Tissus, 2);
    EXPECT_EQ(record->Style_Genere, nullptr);
    EXPECT_EQ(record->Pieces_Originales, nullptr);
    EXPECT_EQ(record->Nid_Ouvert, nullptr);
    EXPECT_EQ(record->Piece_Ouverte_Selectionnee, nullptr);
    EXPECT_TRUE(record->Pieces_Ouvertes.isEmpty());
    EXPECT_TRUE(record->Pieces_Ouvertes_Remplacees.isEmpty());
    ASSERT_EQ(record->Tissus.size(), 2);
    CDbTissusRefreshObject const& denim = *record->Tissus[0];
    EXPECT_EQ(denim.Nom, "Denim");
    EXPECT_EQ(denim.Description, "Blue");
    EXPECT_EQ(denim.Piece_Selectionnee, 0);
    ASSERT_NE(denim.Pieces, nullptr);
    EXPECT_EQ(denim.Pieces->Compte_Nb_De_Pieces_Refresh_Du_Tissus(), 3);
    for (short i = 1; i <= 3; ++i) {
        SCOPED_TRACE(i);
        CDbPieceRefreshObject const* piece = denim.Pieces->Trouve_Piece_Refresh_Selon_Index(i);
        ASSERT_NE(piece, nullptr);
        EXPECT_FALSE(piece->Change);
        EXPECT_EQ(piece->Ancienne_Piece, r.chain[i - 1]);
        // An unchanged piece has the same pointer as old and new piece. Both still belong to the
        // marker, so the record must not free either.
        EXPECT_EQ(piece->Nouvelle_Piece, r.chain[i - 1]);
        EXPECT_EQ(piece->Liens, nullptr);
    }
    // Positions count from 1. With three pieces, 0, -1 and 4 all miss, and the answer is null, not
    // an exception.
    for (short position : {0, -1, 4})
        EXPECT_EQ(denim.Pieces->Trouve_Piece_Refresh_Selon_Index(position), nullptr) << position;
    // A fabric without pieces still has its entry, which keeps Tissus in step with the drawing's
    // fabrics; only its list of piece records is null.
    ASSERT_NE(record->Tissus[1], nullptr);
    EXPECT_EQ(record->Tissus[1]->Pieces, nullptr);
    // The function takes the address of the pointer so that it can clear it after freeing the
    // record.
    Detruire_Pattern_Refresh_Hdl(&record, &err);
    EXPECT_EQ(record, nullptr);
    EXPECT_EQ(err, 0);
}

TEST(PatternRefreshRecords, NoRecordWithoutDrawingOrFabric)
{
    short err = 0;
    EXPECT_EQ(Nouveau_Pattern_Refresh_Hdl(nullptr, &err), nullptr);
    // The two refusals have their own codes: 3001 for no drawing, 3002 for a drawing without
    // fabrics. Both return null and throw nothing.
    EXPECT_EQ(err, 3001);
    MarkerFixture none({true}, 0);
    EXPECT_EQ(Nouveau_Pattern_Refresh_Hdl(&none.drawing(), &err), nullptr);
    EXPECT_EQ(err, 3002);
    EXPECT_EQ(Nouvelle_Liste_Piece_refresh(nullptr), nullptr);
}

TEST(PatternRefreshRecords, FindingASavedPiece)
{
    CDbPieceObject first(false);
    CDbPieceObject second(false);
    CDbPieceOriginaleObjectTable table;
    table.append(saved(1, 2, &first));
    table.append(saved(2, 1, &second));
    table.append(saved(3, 3, nullptr));
    // This entry has the same fabric and position as the one before it, but with a piece, to show
    // that the search does not go on past the first match.
    table.append(saved(3, 3, &first));
    struct Row
    {
        short fabric;
        short position;
        CDbPieceObject* found;
        short err;
    } const rows[] = {
        {1, 2, &first, 0},
        {2, 1, &second, 0},
        {1, 1, nullptr, 0},
        // The first matching entry decides, even without piece.
        {3, 3, nullptr, 3007},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(testing::Message() << row.fabric << "/" << row.position);
        // The pointer starts on a real piece, so a null result has to be written by the search.
        CDbPieceObject* piece = &first;
        short err = -1;
        La_Piece_Dans_Liste_Piece_Originales(&table, row.fabric, row.position, &err, &piece);
        EXPECT_EQ(piece, row.found);
        EXPECT_EQ(err, row.err);
    }
    short err = 0;
    CDbPieceObject* piece = nullptr;
    EXPECT_EQ(thrownText<AssertionError>([&] { La_Piece_Dans_Liste_Piece_Originales(nullptr, 1, 1, &err, &piece); }),
              "Invalid Operation");
    EXPECT_THROW(La_Piece_Dans_Liste_Piece_Originales(&table, 1, 1, &err, nullptr), AssertionError);
    // The pieces live on the stack, so the entries let go of them before the table is destroyed.
    for (CDbPieceOriginaleObject& entry : table)
        entry.Piece = nullptr;
}

// The record frees what it owns, once: the generated style, the opened pieces (those a
// later opening replaced too), the scrap piece and nest, the saved copies, the records
// and the opened nest. The pieces the records name, the selected opened piece, the
// scrap marker piece and the target nest are not its own (the sanitizer reports a leak
// or a second release).
TEST(PatternRefreshRecords, DestroyingAFilledRecord)
{
    Refreshed r;
    short err = -1;
    CDbPatternRefreshObject* record = Nouveau_Pattern_Refresh_Hdl(&r.m.drawing(), &err);
    ASSERT_NE(record, nullptr);
    record->Style_Genere = new CDbStyleObject(1);
    auto* opened = new CDbPieceObject(false);
    // This piece is reached from two places, the list of replaced pieces and a piece record
    // further down, but must be freed only through the list.
    auto* replaced = new CDbPieceObject(false);
    record->Pieces_Ouvertes.append(opened);
    record->Pieces_Ouvertes.append(new CDbPieceObject(false));
    record->Pieces_Ouvertes_Remplacees.append(replaced);
    // The selected piece is also in Pieces_Ouvertes; freeing it through this pointer too would
    // release it twice.
    record->Piece_Ouverte_Selectionnee = opened;
    record->Piece_Scrap = new CDbPieceObject(false);
    // This piece belongs to the marker, unlike Piece_Scrap above, which is the record's own.
    record->Piece_Marker_Scrap = r.chain[0];
    record->Nid_Scrap = new t_Gradation();
    record->Pieces_Originales = new CDbPieceOriginaleObjectTable(0);
    record->Pieces_Originales->append(saved(1, 2, new CDbPieceObject(false)));
    // An entry without a piece must be passed over when the saved copies are freed.
    record->Pieces_Originales->append(saved(1, 3, nullptr));
    record->Set_Nid_Du_Patron_Ouvert(new t_Gradation());
    record->Nid_Cible = r.m.drawing().Avoir_Style(0)->Gradation;
    // A replacing record and an added one whose new pieces are opened pieces.
    CDbPieceRefreshObject* second = record->Tissus[0]->Pieces->Trouve_Piece_Refresh_Selon_Index(2);
    second->Change = true;
    second->Nouvelle_Piece = replaced;
    // The added record is linked in between the second and the third, with no old piece. Its new
    // piece is the opened one, already named twice above.
    second->Suivant = new CDbPieceRefreshObject(true, nullptr, opened, second->Suivant);
    record->Tissus[1]->Pieces = new CDbPieceRefreshObject(true, nullptr, opened, nullptr);
    // The links hang on a piece record and go with it, here on the fabric that started without
    // records.
    record->Tissus[1]->Pieces->Liens = new t_Liens_Refresh();

    Detruire_Pattern_Refresh_Hdl(&record, &err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(record, nullptr);
    // The marker's three pieces and the style's nest with its one size have to outlive the record
    // that named them.
    EXPECT_EQ(r.m.fabric(1)->Compte_Nb_De_Pieces_Du_Tissus(), 3);
    EXPECT_EQ(r.m.drawing().Avoir_Style(0)->Gradation->Nid_Nb_Grandeurs(), 1);

    // A handle holding nothing does nothing; no handle is a caller's fault.
    err = -1;
    Detruire_Pattern_Refresh_Hdl(&record, &err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(thrownText<AssertionError>([&] { Detruire_Pattern_Refresh_Hdl(nullptr, &err); }), "Invalid Operation");
}

// A record destroyed by its own destructor (the drawing's last resort) frees the same.
TEST(PatternRefreshRecords, TheDestructorFreesWhatIsLeft)
{
    Refreshed r;
    short err = -1;
    CDbPatternRefreshObject* record = Nouveau_Pattern_Refresh_Hdl(&r.m.drawing(), &err);
    ASSERT_NE(record, nullptr);
    record->Pieces_Ouvertes_Remplacees.append(new CDbPieceObject(false));
    // The table starts with two empty entries, and only the second gets a piece, so the destructor
    // meets both kinds.
    record->Pieces_Originales = new CDbPieceOriginaleObjectTable(2);
    (*record->Pieces_Originales)[1].Piece = new CDbPieceObject(false);
    record->Set_Nid_Du_Patron_Ouvert(new t_Gradation());
    EXPECT_NO_THROW(delete record);
}

TEST(PatternRefreshRecords, TheOpenedNestIsReplaced)
{
    CDbPatternRefreshObject record;
    auto* first = new t_Gradation();
    record.Set_Nid_Du_Patron_Ouvert(first);
    EXPECT_EQ(record.Nid_Ouvert, first);
    // Setting the nest already held must keep it; freeing the old one first would leave the record
    // with a dangling pointer.
    record.Set_Nid_Du_Patron_Ouvert(first);
    EXPECT_EQ(record.Nid_Ouvert, first);
    // The record owns the nest it holds, so a different one, or null as below, makes it free the
    // previous nest.
    record.Set_Nid_Du_Patron_Ouvert(new t_Gradation());
    EXPECT_NE(record.Nid_Ouvert, nullptr);
    record.Set_Nid_Du_Patron_Ouvert(nullptr);
    EXPECT_EQ(record.Nid_Ouvert, nullptr);
}

TEST(PatternRefreshRecords, SavedPiecesAndTheirTable)
{
    auto* table = new CDbPieceOriginaleObjectTable(3);
    EXPECT_EQ(table->size(), 3);
    EXPECT_EQ(table->at(2).Piece, nullptr);
    EXPECT_EQ(table->at(2).Index_Tissu, 0);
    EXPECT_EQ(table->at(2).Position_Piece, 0);
    (*table)[0].Piece = new CDbPieceObject(false);
    (*table)[0].Detruire_La_Piece();
    // Freeing an entry's piece also clears the pointer, so destroying the table later does not
    // free that piece again.
    EXPECT_EQ(table->at(0).Piece, nullptr);
    (*table)[1].Piece = new CDbPieceObject(false);
    Detruire_Liste_De_Piece_Originales(&table);
    EXPECT_EQ(table, nullptr);
    // The pointer is null after the first call, and a second call throws.
    // Detruire_Pattern_Refresh_Hdl differs here, as it accepts a handle that holds nothing.
    EXPECT_EQ(thrownText<AssertionError>([&] { Detruire_Liste_De_Piece_Originales(&table); }), "Invalid Operation");
    EXPECT_THROW(Detruire_Liste_De_Piece_Originales(nullptr), AssertionError);
}
