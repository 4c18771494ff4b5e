// Putting a piece into blocking, its block membership (set and read back through the
// blocking or the linked-block record), block pieces inactive in a layer, and the
// fused block piece made from one contour.

#include "KivCore/core/Exceptions.h"
#include "Laybook/marker/contours/Geometrie_Liste_Vect.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/pieces/BlockingObject.h"
#include "Laybook/marker/pieces/PieceGrandeurObject.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/pieces/Pieces_Blocking.h"
#include "Laybook/marker/settings/LinkedBlockObject.h"
#include "Laybook/marker/styles/TableBundleLayerObject.h"
#include "tests/Laybook/LaybookTestSupport.h"
#include "tests/support/Throws.h"

#include <gtest/gtest.h>

#include <memory>

using namespace KivSystem;
using KivTest::expectThrow;

namespace {

// Builds pieces in four membership states and checks where a block index is stored, read back or
// refused. The index can sit in the blocking record, beside its relation, or in the linked-block
// record, and which one is used depends on which of the two the piece has in force. A piece with
// both is ambiguous, so setting relation 2 or 3 on it, or reading its membership, raises. The
// later tests stand apart from these states: they make a piece from a plain contour and compare
// contours for crossing.
enum class State { Neither, Blocked, Linked, Both };

char const* const kStateNames[] = {"neither", "blocked", "linked", "both"};

// Every state starts from a piece that already carries a blocking record, so the tests can read
// that record even for Neither. Blocked puts a uniform margin of 0.5 into it. Linked hands over a
// new linked-block record, which the tests never delete themselves. Both takes the two branches in
// turn.
std::unique_ptr<CDbPieceObject> pieceIn(State state)
{
    short err = -1;
    std::unique_ptr<CDbPieceObject> piece(Nouvelle_Piece_Pour_Lecture(1, 1, true, &err));
    if (state == State::Blocked || state == State::Both)
        piece->Mettre_Piece_En_Blocking(true, 0, true, 0.5, 0.0, 0.0, 0.0);
    if (state == State::Linked || state == State::Both)
        piece->Set_Linked_Block_Piece(new CDbLinkedBlockObject());
    return piece;
}

} // namespace

TEST(BlockMembership, PuttingIntoBlockingWritesTheRecord)
{
    std::unique_ptr<CDbPieceObject> piece = pieceIn(State::Neither);
    // Each argument has its own value, so two margins stored in each other's place would fail the
    // checks below. The returned pointer must be the piece's own record, not a copy.
    CDbBlockingObject* record = piece->Mettre_Piece_En_Blocking(false, 3, false, 1.0, 2.0, 3.0, 4.0);
    ASSERT_EQ(record, piece->Get_Valeur_Blocking_Piece());
    EXPECT_FALSE(record->Garder_Crans);
    EXPECT_EQ(record->Sorte, 3);
    EXPECT_FALSE(record->Uniforme);
    EXPECT_EQ(record->Marge_1, 1.0);
    EXPECT_EQ(record->Marge_2, 2.0);
    EXPECT_EQ(record->Marge_3, 3.0);
    EXPECT_EQ(record->Marge_4, 4.0);

    // A piece built with false has no blocking record. Putting it into blocking returns null and
    // does not create one, so callers have to test the result.
    std::unique_ptr<CDbPieceObject> bare(new CDbPieceObject(false));
    EXPECT_EQ(bare->Mettre_Piece_En_Blocking(true, 0, true, 1.0, 0.0, 0.0, 0.0), nullptr);
    EXPECT_EQ(bare->Get_Valeur_Blocking_Piece(), nullptr);
}

// Every relation against every state of the piece: where the index lands, or the
// refusal.
TEST(BlockMembership, SettingTheMembershipByRelationAndState)
{
    struct Row
    {
        State state;
        short relation;
        bool raises;
        // These are the values expected after the call, whether or not it raised. A linkedIndex of
        // -1 means the piece has no linked-block record to look at.
        short blockingIndex, blockingRelation, linkedIndex;
    };
    // Each row tries to set index 5. Relations 1 and 3 are accepted for a Blocked piece and land
    // in the blocking record with the relation. Relation 2 is accepted for a Linked piece and
    // lands in No_Block, leaving the blocking record at 0. Relation 0 on a Blocked or Linked piece
    // is accepted but 5 is stored nowhere, while on Neither it raises with 5 already written.
    Row const rows[] = {
        {State::Neither, 0, true, 5, 0, -1}, {State::Blocked, 0, false, 0, 0, -1}, {State::Linked, 0, false, 0, 0, 0},
        {State::Neither, 1, true, 0, 0, -1}, {State::Blocked, 1, false, 5, 1, -1}, {State::Linked, 1, true, 0, 0, 0},
        {State::Neither, 2, true, 0, 0, -1}, {State::Blocked, 2, true, 0, 0, -1},  {State::Linked, 2, false, 0, 0, 5},
        {State::Both, 2, true, 0, 0, 0},     {State::Neither, 3, true, 0, 0, -1},  {State::Blocked, 3, false, 5, 3, -1},
        {State::Both, 3, true, 0, 0, 0},     {State::Blocked, 4, true, 0, 0, -1},  {State::Blocked, -1, true, 0, 0, -1},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(std::string(kStateNames[int(row.state)]) + ", relation " + std::to_string(row.relation));
        std::unique_ptr<CDbPieceObject> piece = pieceIn(row.state);
        short err = -1;
        if (row.raises)
            expectThrow<FatalError>([&] { piece->Set_Index_Block_Fabric_Piece(5, row.relation, &err); },
                                    "Unexpected error.");
        else
            piece->Set_Index_Block_Fabric_Piece(5, row.relation, &err);
        // Checked after refusals too, because a raising call may still have changed the record, as
        // the first row shows.
        EXPECT_EQ(piece->Get_Valeur_Blocking_Piece()->Index_Block, row.blockingIndex);
        EXPECT_EQ(piece->Get_Valeur_Blocking_Piece()->Relation, row.blockingRelation);
        if (row.linkedIndex >= 0) {
            EXPECT_EQ(piece->Get_Linked_Block_Piece()->No_Block, row.linkedIndex);
        }
    }
}

TEST(BlockMembership, RelationZeroStoresTheIndexBeforeRefusingIt)
{
    std::unique_ptr<CDbPieceObject> piece = pieceIn(State::Neither);
    short err = -1;
    // Index 0 with relation 0 is the one pairing shown to be accepted for a piece in neither
    // state, and it reports error 0.
    piece->Set_Index_Block_Fabric_Piece(0, 0, &err);
    EXPECT_EQ(err, 0);
    expectThrow<FatalError>([&] { piece->Set_Index_Block_Fabric_Piece(4, 0, &err); }, "Unexpected error.");
    EXPECT_EQ(piece->Get_Valeur_Blocking_Piece()->Index_Block, 4);
}

TEST(BlockMembership, ReadingTheMembership)
{
    short err = -1, relation = -1, block = -1;

    std::unique_ptr<CDbPieceObject> blocked = pieceIn(State::Blocked);
    blocked->Get_Valeur_Blocking_Piece()->Index_Block = 6;
    blocked->Get_Valeur_Blocking_Piece()->Relation = 3;
    blocked->Get_Index_Block_Et_Relation_Piece(&err, &relation, &block);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(relation, 3);
    EXPECT_EQ(block, 6);

    // The test sets no relation here: the 2 read back follows from the linked-block record being
    // present, and the index comes from its No_Block instead of the blocking record.
    std::unique_ptr<CDbPieceObject> linked = pieceIn(State::Linked);
    linked->Get_Linked_Block_Piece()->No_Block = 8;
    linked->Get_Index_Block_Et_Relation_Piece(&err, &relation, &block);
    EXPECT_EQ(relation, 2);
    EXPECT_EQ(block, 8);

    // A stray index is answered once and cleared.
    std::unique_ptr<CDbPieceObject> neither = pieceIn(State::Neither);
    neither->Get_Valeur_Blocking_Piece()->Index_Block = 7;
    neither->Get_Index_Block_Et_Relation_Piece(&err, &relation, &block);
    EXPECT_EQ(relation, 0);
    EXPECT_EQ(block, 7);
    EXPECT_EQ(neither->Get_Valeur_Blocking_Piece()->Index_Block, 0);

    // With both records in force there is no single answer, so the read raises instead of
    // preferring one.
    std::unique_ptr<CDbPieceObject> both = pieceIn(State::Both);
    expectThrow<FatalError>([&] { both->Get_Index_Block_Et_Relation_Piece(&err, &relation, &block); },
                            "Unexpected error.");
}

TEST(BlockMembership, ABlockPieceIsInactiveOutsideItsLayerForKindsOneAndTwo)
{
    struct Row
    {
        short kind, recordLayer, block, layer;
        bool inactive;
    };
    // Kind 1 of layer 2 with block 4 is inactive when asked about layer 1 and active in layer 2.
    // Kind 3 stays active in another layer, and so does kind 1 when its block number is 0, meaning
    // that a block number is needed before the layer counts.
    Row const rows[] = {
        {1, 2, 4, 1, true}, {1, 2, 4, 2, false}, {2, 2, 4, 3, true}, {3, 2, 4, 1, false}, {1, 2, 0, 1, false},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(::testing::Message() << "kind " << row.kind << ", block " << row.block << ", layer " << row.layer);
        std::unique_ptr<CDbPieceObject> piece = pieceIn(State::Linked);
        piece->Get_Linked_Block_Piece()->Sorte_Block = row.kind;
        piece->Get_Linked_Block_Piece()->Layer = row.recordLayer;
        piece->Get_Linked_Block_Piece()->No_Block = row.block;
        short err = -1;
        EXPECT_EQ(piece->Est_Piece_Esclave_Desactive_Dans_Ce_Layer(row.layer, &err), row.inactive);
    }
    // Without a linked-block record there is no layer to compare, so the answer is false.
    short err = -1;
    EXPECT_FALSE(pieceIn(State::Blocked)->Est_Piece_Esclave_Desactive_Dans_Ce_Layer(1, &err));
}

TEST(FusedBlockPiece, OneSizeNumberedOneWithTheContourAndTheDefaults)
{
    CDbVecteursObjectTable* contour = Nouvelle_Liste_De_N_Vecteurs(5);
    // Four sides take five points because the last repeats the first to close the outline. The 8
    // by 4 rectangle gives the area of 32 and the width of 8 expected below.
    double const xy[5][2] = {{0, 0}, {8, 0}, {8, 4}, {0, 4}, {0, 0}};
    for (short i = 0; i < 5; ++i) {
        (*contour)[i].x = xy[i][0];
        (*contour)[i].y = xy[i][1];
        (*contour)[i].Type_Vecteur = 1;
    }
    short err = -1;
    std::unique_ptr<CDbPieceObject> piece(Nouvelle_Piece_Block_Fusion(2, true, contour, &err));
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(err, 0);
    ASSERT_EQ(piece->Get_Nombre_De_Grandeurs_Piece(), 1);
    CDbPieceGrandeurObject* size = piece->Get_Piece_Grandeur(1);
    EXPECT_EQ(size->No_Grandeur, 1);
    EXPECT_NEAR(size->Aire, 32.0, 1e-9);
    EXPECT_NEAR(size->Rect_Englobant.Droite - size->Rect_Englobant.Gauche, 8.0, 1e-3);
    // Two entries, matching the 2 passed as first argument.
    EXPECT_EQ(size->Quantites_Droite->size(), 2);
    // The size must not adopt the caller's list: the test passes the same contour to a second call
    // and then destroys it itself.
    EXPECT_NE(size->Contour, contour);
    EXPECT_EQ(piece->Get_KIV_Rotation_Degre(), 90);
    EXPECT_EQ(piece->Get_KIV_Piece_Quantite(), 0);
    EXPECT_EQ(piece->Get_No_Style_Piece(), 0);
    EXPECT_TRUE(piece->Get_KIV_Piece_Simple());
    EXPECT_TRUE(piece->Get_KIV_Piece_Rotation_On());
    EXPECT_TRUE(piece->Get_KIV_Piece_Sym_X_On());
    EXPECT_TRUE(piece->Get_KIV_Piece_Sym_Y_On());
    EXPECT_TRUE(piece->Get_KIV_Piece_Rot_Fine_On());
    EXPECT_FALSE(piece->Get_KIV_Suivi_Du_Double_On());
    EXPECT_TRUE(piece->Get_KIV_Double_Sym_X_On());
    ASSERT_NE(piece->Get_Valeur_Blocking_Piece(), nullptr);
    EXPECT_TRUE(piece->Get_Valeur_Blocking_Piece()->Garder_Crans);
    // The record is present but has no margins in force, so the fused piece starts out unblocked.
    EXPECT_FALSE(piece->Get_Valeur_Blocking_Piece()->Un_Blocking_Existe());
    EXPECT_EQ(piece->Get_Linked_Block_Piece(), nullptr);

    // Resetting err shows that the refusal writes its own code. A first argument of 0 yields no
    // piece and 3002, and the contour remains the caller's to destroy.
    err = -1;
    EXPECT_EQ(Nouvelle_Piece_Block_Fusion(0, true, contour, &err), nullptr);
    EXPECT_EQ(err, 3002);
    Detruire_Liste_De_Vecteurs(&contour);
}

TEST(SkinIntersection, ContoursThatCrossAndContoursApart)
{
    auto square = [](double x0, double side) {
        CDbVecteursObjectTable* list = Nouvelle_Liste_De_N_Vecteurs(5);
        double const xy[5][2] = {{0, 0}, {side, 0}, {side, side}, {0, side}, {0, 0}};
        for (short i = 0; i < 5; ++i) {
            (*list)[i].x = x0 + xy[i][0];
            (*list)[i].y = xy[i][1];
            (*list)[i].Type_Vecteur = 1;
        }
        return list;
    };
    // Along x the squares cover 0 to 10, 5 to 15 and 20 to 30, all at the same height. The first
    // two overlap from 5 to 10, while the third lies 10 away from the first.
    CDbVecteursObjectTable* a = square(0.0, 10.0);
    CDbVecteursObjectTable* b = square(5.0, 10.0);
    CDbVecteursObjectTable* c = square(20.0, 10.0);
    // The rectangle is computed from the same list that is passed as contour, so the two arguments
    // of the intersection call cannot disagree.
    auto rect = [](CDbVecteursObjectTable* list) {
        Rect_Reel r;
        CDbMarkPointObject centre;
        Calcul_Rect_Englobant(&r, &centre, false, list);
        return r;
    };
    EXPECT_TRUE(Piece_En_Intersection_Avec_Peau(a, b, rect(a), rect(b)));
    EXPECT_FALSE(Piece_En_Intersection_Avec_Peau(a, c, rect(a), rect(c)));
    Detruire_Liste_De_Vecteurs(&a);
    Detruire_Liste_De_Vecteurs(&b);
    Detruire_Liste_De_Vecteurs(&c);
}
