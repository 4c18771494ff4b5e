// The pieces waiting for a place on a layer: the list built from the chart, the
// per-size lists, the counters a placed polygon takes and the pairing on a fold.

#include "Laybook/placement/PolysAPlacer.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/cutting/VueCoupeActive.h"
#include "Laybook/marker/objects/PolygoneTable.h"
#include "tests/Laybook/MarkerFixture.h"
#include "tests/Laybook/cutting/VueCoupeActiveGuard.h"
#include "tests/support/Throws.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

using namespace KivSystem;
using LaybookTest::MarkerFixture;
using LaybookTest::PieceOptions;

namespace waitingTest {

// Index of the piece, size index, right hand, both hands.
using Entry = std::tuple<short, short, bool, bool>;

// Flattens a list into tuples in list order, so one comparison checks the polygons, their number
// and their sequence together.
std::vector<Entry> entries(CDbPolygoneTable const& list)
{
    std::vector<Entry> result;
    for (CDbPolygone const* p : list)
        result.emplace_back(p->Index_Piece, p->Index_Grandeur, p->Cote, p->Paire);
    return result;
}

// Sets both counters of a size on layer 1. The hand flag is false for left and true for right, and
// the size is an index from 1, not a size number such as 38.
void setQuantities(CDbPieceObject* piece, short size, short left, short right)
{
    piece->Set_Qte_Piece_Grandeur_Layer(size, false, 1, left);
    piece->Set_Qte_Piece_Grandeur_Layer(size, true, 1, right);
}

// Reads the counters back as (left, right), the same order in which setQuantities takes them.
std::pair<short, short> quantities(CDbPieceObject* piece, short size)
{
    return {piece->Get_Qte_Piece_Grandeur_Layer(size, false, 1), piece->Get_Qte_Piece_Grandeur_Layer(size, true, 1)};
}

// Two sizes, 38 and 40; the pieces are placed from a layer 7 cm long.
class WaitingPieces : public ::testing::Test
{
protected:
    WaitingPieces()
    {
        style = m.addStyle(QStringLiteral("S"), {{38, QStringLiteral("M"), {1}}, {40, QStringLiteral("L"), {1}}});
        m.layer(1, 1)->Longueur_Occupee = 7.0;
    }
    // The body runs before the members are destroyed, so the fabric is still alive here. A test
    // may already have destroyed the list, as the fold test does, hence the null check; the
    // per-size lists may also be released a second time.
    ~WaitingPieces() override
    {
        if (list != nullptr)
            CDbPolygoneTable::Detruire_Liste_De_Polygones(&list);
        m.fabric(1)->Desallocation_Listes_De_Polys_Pieces_Grandeurs();
    }

    // Allocates the per-size lists first, because the build files each polygon in them as well as
    // in the list it returns. A test that calls this repeatedly must release both kinds of list
    // between calls.
    void build(short* err)
    {
        m.fabric(1)->Allocation_Listes_De_Polys_Pieces_Grandeurs();
        SemiAutomatic::Construire_Liste_De_Polys_A_Placer(&m.drawing(), 1, m.fabric(1), 1, 0.0, 0.0, err, &list);
    }

    // Declared before the fixture, so it is set up first and torn down last, after the marker has
    // gone.
    CuttingTest::VueActive vue{e_Aucun_Document_Actif};
    MarkerFixture m;
    short style = 0;
    // Filled by build() and freed by the destructor unless the test has done so; it must stay null
    // until then.
    CDbPolygoneTable* list = nullptr;
};

TEST_F(WaitingPieces, ListedByChainThenSizeDownThenLeftHandFirst)
{
    // By decreasing area: big is the first piece, idle the second, small the third.
    CDbPieceObject* big = m.addPiece(1, style, 20, 10);
    // Gets no quantities, so it gives no polygon, yet it still holds index 2. That is why the
    // entries of small carry index 3.
    CDbPieceObject* idle = m.addPiece(1, style, 15, 10);
    CDbPieceObject* small = m.addPiece(1, style, 10, 5);
    setQuantities(big, 1, 0, 1);
    setQuantities(small, 2, 2, 1);
    setQuantities(small, 1, 1, 0);
    short err = -1;
    build(&err);
    ASSERT_EQ(err, 0);
    ASSERT_NE(list, nullptr);
    // Size index 2 comes before size index 1 within a piece. For small, quantities of 2 left and 1
    // right at size 2 give two left entries, then one right, and the single left one of size 1
    // closes the list.
    EXPECT_EQ(entries(*list), (std::vector<Entry>{{1, 1, true, false},
                                                  {3, 2, false, false},
                                                  {3, 2, false, false},
                                                  {3, 2, true, false},
                                                  {3, 1, false, false}}));
    // A waiting polygon takes its counters only when it is placed.
    EXPECT_EQ(quantities(big, 1), std::make_pair(short(0), short(1)));
    EXPECT_EQ(quantities(small, 2), std::make_pair(short(2), short(1)));
    EXPECT_EQ(quantities(small, 1), std::make_pair(short(1), short(0)));
    EXPECT_EQ(quantities(idle, 1), std::make_pair(short(0), short(0)));
    // Waiting polygons are not laid side by side: each one starts at the layer's occupied length,
    // 7 cm, and on Y = 0.
    for (CDbPolygone const* p : *list) {
        EXPECT_NEAR(p->Rect_Englobant.Gauche, 7.0, 1e-9);
        EXPECT_NEAR(p->Rect_Englobant.Bas, 0.0, 1e-9);
    }
    EXPECT_EQ(small->Get_Piece_Grandeur(2)->Polys_Gauche->size(), 2);
    EXPECT_EQ(small->Get_Piece_Grandeur(2)->Polys_Droite->size(), 1);
    EXPECT_EQ(big->Get_Piece_Grandeur(1)->Polys_Droite->size(), 1);

    // Each polygon waits in the list of its hand: every one can be taken off again.
    for (CDbPolygone* p : *list) {
        // Takes the polygon out of its per-size list only. The main list is being iterated and
        // must keep its entries until the destructor frees them.
        m.fabric(1)->Retirer_Poly_De_Liste_De_Polys_Piece_Grandeur(p, &err);
        EXPECT_EQ(err, 0);
    }
    for (CDbPieceObject* piece : {big, small}) {
        for (short s : {1, 2}) {
            EXPECT_TRUE(piece->Get_Piece_Grandeur(s)->Polys_Gauche->isEmpty());
            EXPECT_TRUE(piece->Get_Piece_Grandeur(s)->Polys_Droite->isEmpty());
        }
    }
}

TEST_F(WaitingPieces, FabricWithoutPiecesGivesAnEmptyList)
{
    short err = -1;
    build(&err);
    EXPECT_EQ(err, 0);
    // Having nothing to place is a success: the caller gets a real list of size zero, not a null
    // pointer.
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isEmpty());
}

struct FoldedCase
{
    char const* name;
    short left;
    short right;
    // The smaller of the two counters: 2 left and 3 right give 2 polygons, and 0 left with 3 right
    // gives none. The surplus of one hand is not listed.
    int polygons;
};

TEST_F(WaitingPieces, PairedPieceOnAFoldStandsForBothHands)
{
    m.fabric(1)->Mode_Pli = 1;
    CDbPieceObject* piece = m.addPiece(1, style, 10, 5, PieceOptions{false, 1, 0.0});
    for (FoldedCase const& row : std::vector<FoldedCase>{
             {"MoreRight", 2, 3, 2}, {"MoreLeft", 3, 1, 1}, {"NoLeft", 0, 3, 0}, {"NoRight", 2, 0, 0}}) {
        SCOPED_TRACE(row.name);
        setQuantities(piece, 2, row.left, row.right);
        short err = -1;
        build(&err);
        ASSERT_EQ(err, 0);
        ASSERT_EQ(list->size(), row.polygons);
        for (CDbPolygone const* p : *list) {
            EXPECT_TRUE(p->Paire);
            EXPECT_TRUE(p->Cote);
        }
        // A polygon standing for both hands is filed once, under the right hand, in agreement with
        // its Cote flag.
        EXPECT_EQ(piece->Get_Piece_Grandeur(2)->Polys_Droite->size(), row.polygons);
        EXPECT_EQ(quantities(piece, 2), std::make_pair(row.left, row.right));
        // All rows share one fixture, so everything is released before the next build. The list
        // pointer has to come back null, or the destructor would free the last list again.
        CDbPolygoneTable::Detruire_Liste_De_Polygones(&list);
        m.fabric(1)->Desallocation_Listes_De_Polys_Pieces_Grandeurs();
    }
}

// A build that fails midway keeps what it listed and leaves every counter as it was.
TEST_F(WaitingPieces, FailedBuildRestoresTheQuantities)
{
    CDbPieceObject* piece = m.addPiece(1, style, 10, 5);
    // Size 2 is built before size 1, so its two polygons are already listed when size 1 fails.
    setQuantities(piece, 2, 1, 1);
    setQuantities(piece, 1, 2, 1);
    // A cut-down size whose first size number has no authentic record.
    piece->Get_Piece_Grandeur(1)->Valeur_CD = 77;
    short err = -1;
    build(&err);
    EXPECT_EQ(err, 3007);
    EXPECT_EQ(entries(*list), (std::vector<Entry>{{1, 2, false, false}, {1, 2, true, false}}));
    // Both sizes are checked: the one that was listed and the one that stopped the build.
    EXPECT_EQ(quantities(piece, 2), std::make_pair(short(1), short(1)));
    EXPECT_EQ(quantities(piece, 1), std::make_pair(short(2), short(1)));
    EXPECT_TRUE(piece->Get_Piece_Grandeur(1)->Polys_Gauche->isEmpty());
}

// Lists left by a run that was not closed are freed, not lost (the leak checker
// watches).
TEST_F(WaitingPieces, SecondAllocationReplacesTheFirstLists)
{
    CDbPieceObject* piece = m.addPiece(1, style, 10, 5);
    m.fabric(1)->Allocation_Listes_De_Polys_Pieces_Grandeurs();
    m.fabric(1)->Allocation_Listes_De_Polys_Pieces_Grandeurs();
    for (short s : {1, 2}) {
        EXPECT_NE(piece->Get_Piece_Grandeur(s)->Polys_Droite, nullptr);
        EXPECT_NE(piece->Get_Piece_Grandeur(s)->Polys_Gauche, nullptr);
    }
    // Leaves the pointers null, so the destructor's own release finds no stale lists.
    m.fabric(1)->Desallocation_Listes_De_Polys_Pieces_Grandeurs();
    for (short s : {1, 2}) {
        EXPECT_EQ(piece->Get_Piece_Grandeur(s)->Polys_Droite, nullptr);
        EXPECT_EQ(piece->Get_Piece_Grandeur(s)->Polys_Gauche, nullptr);
    }
}

struct CounterCase
{
    char const* name;
    bool right;
    bool both;
    // Limits a polygon standing for both hands to the counter of its own hand.
    bool ownSideOnly;
    // The attached polygon: a left-hand piece of its own.
    bool attached;
    // Counters expected after taking one from a start of 5 and 5.
    short left;
    short rightCount;
};

TEST_F(WaitingPieces, CountersFollowTheHandsAPolygonStandsFor)
{
    CDbPieceObject* piece = m.addPiece(1, style, 10, 5);
    for (CounterCase const& row : std::vector<CounterCase>{
             {"RightBoth", true, true, false, false, 4, 4},
             {"RightBothOwnSide", true, true, true, false, 5, 4},
             {"RightOnly", true, false, false, false, 5, 4},
             {"LeftBoth", false, true, false, false, 4, 4},
             {"LeftBothOwnSide", false, true, true, false, 4, 5},
             {"LeftOnly", false, false, false, false, 4, 5},
             {"RightWithAttachedLeft", true, false, true, true, 4, 4},
         }) {
        SCOPED_TRACE(row.name);
        // Reset for each row, so the expected values do not depend on the rows before it.
        setQuantities(piece, 2, 5, 5);
        CDbPolygone polygon;
        polygon.Index_Grandeur = 2;
        polygon.Cote = row.right;
        polygon.Paire = row.both;
        if (row.attached) {
            // Its hand is not set here, so the row relies on a new polygon being left-handed. The
            // right-hand polygon takes 1 from the right counter and this one takes 1 from the
            // left, giving 4 and 4 even with ownSideOnly.
            polygon.Poly_Cut_Down = new CDbPolygone;
            polygon.Poly_Cut_Down->Index_Grandeur = 2;
        }
        NewAutoPlacement::Ajuste_Compteur_Qte_Dans_La_Table_Data(&polygon, piece, 1, -1, row.ownSideOnly);
        EXPECT_EQ(quantities(piece, 2), std::make_pair(row.left, row.rightCount));
    }
}

TEST_F(WaitingPieces, RebuildingAPolygonFailsLoudly)
{
    CDbPieceObject* piece = m.addPiece(1, style, 10, 5);
    CDbPolygone polygon;
    polygon.Index_Piece = 9;
    polygon.Index_Grandeur = 1;
    CDbPolygone* out = nullptr;
    // Captures by reference, so each call sees the changes made to the polygon and the piece since
    // the previous one.
    auto const rebuild = [&] {
        Retourner_Un_Poly_Initialise(&m.drawing(), 1, m.fabric(1), 1, 0.0, 0.0, &polygon, &out);
    };
    KivTest::expectThrow<FatalError>(rebuild, "Unexpected error:invalid index according to the search.");
    polygon.Index_Piece = 1;
    piece->Get_Piece_Grandeur(1)->Valeur_CD = 77;
    KivTest::expectThrow<FatalError>(rebuild, "Unexpected error.");
    // Checked after both throws: neither failed call handed out a polygon.
    EXPECT_EQ(out, nullptr);
    // Back to the initial value, the size is no longer treated as a cut-down, and the same call
    // succeeds.
    piece->Get_Piece_Grandeur(1)->Valeur_CD = CDbPieceObject::Valeur_Initiale_Grandeur_CD();
    rebuild();
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->Index_Piece, 1);
    EXPECT_EQ(out->Index_Grandeur, 1);
    delete out;
}

struct PairingCase
{
    char const* name;
    // Garments ordered in the breakdown of each size.
    short garments;
    // Only the garment count differs between the rows; a right-hand copy is waiting in both.
    bool paired;
};

// A single piece placed on a fold takes a waiting right-hand copy as its second half.
TEST_F(WaitingPieces, PairingOnAFoldTakesAWaitingCopy)
{
    for (PairingCase const& row : std::vector<PairingCase>{{"Partner", 1, true}, {"NoGarmentOrdered", 0, false}}) {
        SCOPED_TRACE(row.name);
        // A fresh marker per row, since the garment count is fixed when the style is added.
        MarkerFixture f;
        short const s = f.addStyle(QStringLiteral("S"), {{38, QStringLiteral("M"), {row.garments}},
                                                         {40, QStringLiteral("L"), {row.garments}}});
        CDbPieceObject* piece = f.addPiece(1, s, 10, 5);
        f.fabric(1)->Mode_Pli = 1;
        setQuantities(piece, 2, 0, 1);
        f.fabric(1)->Allocation_Listes_De_Polys_Pieces_Grandeurs();
        CDbPolygoneTable* waiting = nullptr;
        short err = -1;
        SemiAutomatic::Construire_Liste_De_Polys_A_Placer(&f.drawing(), 1, f.fabric(1), 1, 0.0, 0.0, &err, &waiting);
        ASSERT_EQ(err, 0);
        ASSERT_EQ(waiting->size(), 1);
        // Kept aside because a successful pairing empties the waiting list.
        CDbPolygone* partner = (*waiting)[0];
        partner->Nb_Rotations_45 = 4;

        LaybookTest::Placement at;
        at.x = 40.0;
        at.hand = false;
        CDbGrPolysObject* group = f.place(1, 1, piece, 2, at);
        CDbPolygone* polygon = group->Premier_Poly;
        polygon->Nb_Rotations_45 = 1;
        Faire_Le_Cut_Down_Poly_Dans_Tissu_Fold(&f.drawing(), f.fabric(1), 1, waiting, polygon, group, piece, &err);
        EXPECT_EQ(err, 0);
        if (row.paired) {
            // The waiting polygon itself is attached, not a copy, so it must leave both the
            // waiting list and its per-size list.
            EXPECT_EQ(polygon->Poly_Cut_Down, partner);
            EXPECT_TRUE(waiting->isEmpty());
            EXPECT_TRUE(piece->Get_Piece_Grandeur(2)->Polys_Droite->isEmpty());
            // From 4 steps to 1: five turns forward.
            EXPECT_EQ(((partner->Nb_Rotations_45 - polygon->Nb_Rotations_45) % 8 + 8) % 8, 0);
            // Pairing is what uses up the waiting copy's counter: right goes from 1 to 0.
            EXPECT_EQ(quantities(piece, 2), std::make_pair(short(0), short(0)));
        } else {
            // Without a garment the call still reports no error and leaves the copy, its rotation
            // and its counter untouched.
            EXPECT_EQ(polygon->Poly_Cut_Down, nullptr);
            EXPECT_EQ(waiting->size(), 1);
            EXPECT_EQ(partner->Nb_Rotations_45, 4);
            EXPECT_EQ(quantities(piece, 2), std::make_pair(short(0), short(1)));
        }
        // After a pairing the list is empty, so the attached partner is not freed here along with
        // it.
        CDbPolygoneTable::Detruire_Liste_De_Polygones(&waiting);
        f.fabric(1)->Desallocation_Listes_De_Polys_Pieces_Grandeurs();
    }
}

} // namespace waitingTest
