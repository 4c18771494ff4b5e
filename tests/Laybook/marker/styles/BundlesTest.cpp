// The bundles of placed polygons: the first free garment and copy of a size in a layer
// and hand, giving pairs back and taking them again, the pairs a file hands back, and
// the index path tables.

#include "KivCore/core/Exceptions.h"
#include "Laybook/marker/fabrics/LayerObject.h"
#include "Laybook/marker/styles/BundUtil.h"
#include "Laybook/marker/styles/TableBundleLayerObject.h"
#include "tests/Laybook/MarkerFixture.h"
#include "tests/support/Throws.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace KivSystem;
using namespace LaybookTest;
using KivTest::expectThrow;

namespace {

// Takes, frees and retakes bundle pairs for one piece and one size, then reads the outcome back
// from the size record. A pair is taken either by a search, which picks it, or by restoring the
// letter and copy that a polygon already carries. Giving back follows the same two routes. The
// tests compare the whole set of taken pairs per hand, so a change in the wrong hand or slot shows
// up. Within a test the calls build on each other, so their order matters. The index path tables
// are checked apart from all this.
std::string const kInvalidBundle = "Invalid Operation";

// Letter code first, copy number second. Letters run from 65 to 90 and copies from 1 to the
// quantity per garment; (0, 0) stands for no bundle.
typedef std::pair<short, short> Pair;
typedef std::vector<Pair> Pairs;

// Starts each test with one size in layer 1, a quantity per garment of 2 and no pair taken in
// either hand.
class Bundles : public ::testing::Test
{
protected:
    Bundles()
    {
        // The order of 3 garments does not limit the letters: a later test takes all 26 of them
        // from this same size.
        style = f.addStyle(QStringLiteral("S"), {{38, "38", {3}}});
        piece = f.addPiece(1, style, 10.0, 4.0, {true, 2});
        // The record belongs to the piece and is only borrowed here. It is the place where the
        // tests see which pairs are taken.
        record = piece->Get_Piece_Grandeur(1);
    }

    // Searching also takes: the pair returned is recorded at once, so two calls in a row give
    // different pairs. With both set, the pair must be free in the two hands and is recorded in
    // both.
    Pair next(bool rightHand = true, bool both = false)
    {
        // Starting from -1 keeps outputs that were not written apart from (0, 0), which is a real
        // answer.
        Pair p{-1, -1};
        Trouve_Premier_Bundle_Libre(piece, 1, 1, rightHand, both, &p.first, &p.second);
        return p;
    }

    // Every pair taken in layer 1 of a hand, letters outer.
    Pairs takenIn(bool rightHand)
    {
        Pairs out;
        // The scan is wider than the valid letters, so a pair recorded under a nearby wrong code
        // would appear too. Four copies cover the largest quantity a test sets. Results come out
        // by letter, then copy, and expected lists must be written in that order.
        for (short code = 1; code <= 100; ++code)
            for (short index = 1; index <= 4; ++index)
                if (record->Bundle_Recense_Index(1, rightHand, index, code))
                    out.emplace_back(code, index);
        return out;
    }

    MarkerFixture f;
    short style = 0;
    CDbPieceObject* piece = nullptr;
    CDbPieceGrandeurObject* record = nullptr;
};

} // namespace

// With a quantity of 2, letter 65 gives copies 1 and 2 before the search moves on to 66.
TEST_F(Bundles, LettersOuterCopiesInnerAndAFreedPairComesFirstAgain)
{
    EXPECT_EQ(next(), Pair(65, 1));
    EXPECT_EQ(next(), Pair(65, 2));
    EXPECT_EQ(next(), Pair(66, 1));
    // After this (65, 2) and (66, 1) are still held. The next search therefore returns the freed
    // (65, 1), and the one after it has to go on to (66, 2).
    Liberer_Index_Bundle(f.fabric(1), 1, piece, 1, true, 65, 1);
    EXPECT_EQ(next(), Pair(65, 1));
    EXPECT_EQ(next(), Pair(66, 2));
    // Nothing was taken in the other hand.
    EXPECT_TRUE(record->Bundle_Est_Nul(1, false));

    // Giving back nothing, a copy past the quantity, or for no piece changes nothing.
    Pairs const before = takenIn(true);
    Liberer_Index_Bundle(f.fabric(1), 1, piece, 1, true, 0, 1);
    Liberer_Index_Bundle(f.fabric(1), 1, piece, 1, true, 65, 3);
    Liberer_Index_Bundle(f.fabric(1), 1, nullptr, 1, true, 65, 1);
    // Four pairs are held at this point: both copies of 65 and both of 66.
    EXPECT_EQ(takenIn(true), before);
}

TEST_F(Bundles, APairForBothHandsIsFreeOnlyWhereBothAreFree)
{
    // One copy per garment makes each new pair a new letter, which keeps the hands easy to tell
    // apart below.
    piece->Set_KIV_Piece_Quantite(1);
    CDbPolygone* paired = f.place(1, 1, piece, 1, {0, 0, true, true})->Premier_Poly;
    // The evaluation does two things: it stores the pair on the polygon and, as the polygon is
    // paired, records it in both hands.
    EXPECT_TRUE(Evalue_Bundle(paired, piece, 1));
    EXPECT_EQ(Pair(paired->Bundle_Lettre, paired->No_Bundle), Pair(65, 1));
    EXPECT_EQ(takenIn(true), (Pairs{{65, 1}}));
    EXPECT_EQ(takenIn(false), (Pairs{{65, 1}}));
    // The left hand alone skips it too.
    EXPECT_EQ(next(false), Pair(66, 1));
    // (67, 1) taken in the right hand only: not free for both.
    Ajouter_Index_A_Bundle(record, 1, true, false, 1, 67);
    EXPECT_FALSE(Index_Bundle_Est_Libre(record, 1, false, true, 1, 67));
    EXPECT_TRUE(Index_Bundle_Est_Libre(record, 1, false, false, 1, 67));
    // The right hand holds 65 and 67, the left 65 and 66. Letter 66 fails on the left and 67 on
    // the right, so 68 is the first one free in both.
    EXPECT_EQ(next(true, true), Pair(68, 1));

    // Freeing a paired polygon's pair frees it in both hands; the polygon keeps it.
    short err = -1;
    Liberer_Bundle(paired, f.fabric(1), 1, &err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(takenIn(false), (Pairs{{66, 1}, {68, 1}}));
    EXPECT_EQ(takenIn(true), (Pairs{{67, 1}, {68, 1}}));
    EXPECT_EQ(paired->Bundle_Lettre, 65);
    // Restoring works from the letter and copy still stored on the polygon, which is why freeing
    // must not clear them.
    Restaurer_Bundle(paired, f.fabric(1), 1, &err);
    EXPECT_EQ(err, 0);
    EXPECT_TRUE(record->Bundle_Recense_Index(1, true, 1, 65) && record->Bundle_Recense_Index(1, false, 1, 65));
    // Here the hand is given explicitly, so one hand is cleared even though the polygon is paired.
    Retire_Index_De_Bundle(paired, record, 1, false);
    EXPECT_TRUE(record->Bundle_Recense_Index(1, true, 1, 65));
    EXPECT_FALSE(record->Bundle_Recense_Index(1, false, 1, 65));
}

TEST_F(Bundles, NullListsNoQuantityAndAFullSize)
{
    EXPECT_TRUE(Bundles_Sont_Nuls(record, 1, true, false));
    // Lists are made for the right hand alone. Asked about both hands, the record still counts as
    // null because the left one has no list.
    Cree_Bundles_Si_Necessaire(record, 1, true, 2, false);
    EXPECT_FALSE(Bundles_Sont_Nuls(record, 1, true, false));
    EXPECT_TRUE(Bundles_Sont_Nuls(record, 1, true, true));
    EXPECT_TRUE(Bundles_Sont_Nuls(record, 1, false, false));

    // Quantity per garment 0: no bundle and no code set.
    piece->Set_KIV_Piece_Quantite(0);
    // The search must end with (0, 0) before it creates a list, as the next check on the left hand
    // shows.
    EXPECT_EQ(next(false), Pair(0, 0));
    EXPECT_TRUE(record->Bundle_Est_Nul(1, false));
    short index = -1;
    piece->Reserver_Index_Bundle_Table_Si_Disponible(1, 1, false, false, 65, &index);
    EXPECT_EQ(index, 0);

    // Every letter taken: the polygon goes without bundle.
    piece->Set_KIV_Piece_Quantite(1);
    // One copy for each of 26 letters fills the left hand. The 27th search finds nothing and
    // answers (0, 0) without throwing.
    for (short code = 65; code <= 90; ++code)
        EXPECT_EQ(next(false), Pair(code, 1));
    EXPECT_EQ(next(false), Pair(0, 0));
    // This call looks for a free copy of one given letter. Letter 70 has its single copy taken, so
    // the index is 0.
    piece->Reserver_Index_Bundle_Table_Si_Disponible(1, 1, false, false, 70, &index);
    EXPECT_EQ(index, 0);

    expectThrow<AssertionError>([&] { Trouve_Premier_Bundle_Libre(nullptr, 1, 1, true, false, &index, &index); },
                                kInvalidBundle);
    expectThrow<AssertionError>([&] { Evalue_Bundle(nullptr, piece, 1); }, kInvalidBundle);
    expectThrow<AssertionError>([&] { Retire_Index_De_Bundle(nullptr, record, 1, true); }, kInvalidBundle);
    expectThrow<AssertionError>(
        [&] { piece->Reserver_Index_Bundle_Table_Si_Disponible(1, 1, true, false, 65, nullptr); }, kInvalidBundle);
}

TEST_F(Bundles, ListsMadeBeforeTheQuantityPerGarmentGrewAreExtendedFirst)
{
    piece->Set_KIV_Piece_Quantite(1);
    EXPECT_EQ(next(), Pair(65, 1));
    // Raised without adjusting the lists: the second copy must be recorded, or every
    // later polygon would get the same pair.
    piece->Set_KIV_Piece_Quantite(2);
    // The list for 65 was made with room for one copy. It has to grow before copy 2 is recorded;
    // the following search reaching (66, 1) proves that it was.
    EXPECT_EQ(next(), Pair(65, 2));
    EXPECT_EQ(next(), Pair(66, 1));
    EXPECT_EQ(takenIn(true), (Pairs{{65, 1}, {65, 2}, {66, 1}}));

    piece->Set_KIV_Piece_Quantite(3);
    short index = -1;
    // Copies 1 and 2 of letter 65 are held, so raising the quantity to 3 frees exactly one more.
    // The same request repeated then gets 0.
    piece->Reserver_Index_Bundle_Table_Si_Disponible(1, 1, true, false, 65, &index);
    EXPECT_EQ(index, 3);
    piece->Reserver_Index_Bundle_Table_Si_Disponible(1, 1, true, false, 65, &index);
    EXPECT_EQ(index, 0);

    piece->Set_KIV_Piece_Quantite(4);
    CDbPolygone* polygon = f.place(1, 1, piece, 1)->Premier_Poly;
    polygon->Bundle_Lettre = 66;
    polygon->No_Bundle = 4;
    short err = -1;
    // Restoring must extend the lists as well: copy 4 of letter 66 did not exist when they were
    // last used with a quantity of 3.
    Restaurer_Bundle(polygon, f.fabric(1), 1, &err);
    EXPECT_EQ(err, 0);
    EXPECT_TRUE(record->Bundle_Recense_Index(1, true, 4, 66));
}

TEST_F(Bundles, OnlyALetterAndACopyThatExistTakeAPairFromAPolygon)
{
    CDbPolygone* polygon = f.place(1, 1, piece, 1)->Premier_Poly;
    struct Row
    {
        short code, index;
        bool takes;
    };
    // The rows sit on both sides of each limit: letters 64 and 91 around 65 to 90, copies 0 and 3
    // around 1 to 2.
    Row const rows[] = {{65, 1, true}, {90, 2, true},  {64, 1, false}, {91, 1, false}, {-65, 1, false},
                        {0, 1, false}, {65, 0, false}, {65, 3, false}, {65, -1, false}};
    for (Row const& row : rows) {
        polygon->Bundle_Lettre = row.code;
        polygon->No_Bundle = row.index;
        short err = -1;
        Restaurer_Bundle(polygon, f.fabric(1), 1, &err);
        // A pair that does not exist is ignored and is not an error, so the code is 0 for refused
        // rows too.
        EXPECT_EQ(err, 0);
        Pairs const expected = row.takes ? Pairs{{row.code, row.index}} : Pairs{};
        EXPECT_EQ(takenIn(true), expected) << row.code << ' ' << row.index;
        // Freeing empties the record before the next row. For refused rows it also shows that
        // giving back a pair that was never taken succeeds and changes nothing.
        Liberer_Bundle(polygon, f.fabric(1), 1, &err);
        EXPECT_EQ(err, 0);
        EXPECT_EQ(takenIn(true), Pairs{});
    }

    // A polygon whose piece is not in the chain: the lookup's code, nothing taken.
    polygon->Bundle_Lettre = 65;
    polygon->No_Bundle = 1;
    // The marker holds a single piece, so index 7 makes the lookup fail although the pair (65, 1)
    // itself is valid.
    polygon->Index_Piece = 7;
    short err = 0;
    Restaurer_Bundle(polygon, f.fabric(1), 1, &err);
    EXPECT_NE(err, 0);
    Liberer_Bundle(polygon, f.fabric(1), 1, &err);
    EXPECT_NE(err, 0);
    EXPECT_EQ(takenIn(true), Pairs{});
    // No polygon or no fabric: nothing to give back.
    Liberer_Bundle(nullptr, f.fabric(1), 1, &err);
    // The variable still held the failed lookup's code, so 0 shows that the call writes it even
    // when it has nothing to do.
    EXPECT_EQ(err, 0);
    Liberer_Bundle(polygon, nullptr, 1, &err);
    EXPECT_EQ(err, 0);
}

TEST_F(Bundles, BothHandsFollowTheFoldAndNeedAFabricForAPairedPiece)
{
    // As long as the piece is simple the fold is not needed, and a null fabric is accepted with
    // the answer false.
    EXPECT_FALSE(Poly_Est_Dedouble(nullptr, piece, 1, 1));
    piece->Set_KIV_Piece_Simple(false);
    struct Row
    {
        signed char fold;
        short left, right;
        bool both;
    };
    // Equal quantities in the two hands are not enough: fold 0 with 3 and 3 answers false, while
    // fold 1 with 1 and 1 answers true.
    Row const rows[] = {{0, 3, 3, false}, {1, 1, 1, true}, {2, 1, 0, false}, {3, 0, 0, false}};
    for (Row const& row : rows) {
        f.fabric(1)->Mode_Pli = row.fold;
        piece->Set_Qte_Piece_Grandeur_Layer(1, false, 1, row.left);
        piece->Set_Qte_Piece_Grandeur_Layer(1, true, 1, row.right);
        EXPECT_EQ(Poly_Est_Dedouble(f.fabric(1), piece, 1, 1), row.both) << int(row.fold);
    }

    // Reserving and giving back on a folded fabric work in both hands.
    f.fabric(1)->Mode_Pli = 1;
    piece->Set_Qte_Piece_Grandeur_Layer(1, false, 1, 1);
    piece->Set_Qte_Piece_Grandeur_Layer(1, true, 1, 1);
    Pair p;
    // Only the right hand is named, yet the pair is recorded in the left one too, because the fold
    // makes the piece paired.
    Reserver_Index_Bundle(f.fabric(1), 1, piece, 1, true, &p.first, &p.second);
    EXPECT_EQ(p, Pair(65, 1));
    EXPECT_EQ(takenIn(false), (Pairs{{65, 1}}));

    // The fold mode cannot be read without a fabric: refused before anything changes.
    expectThrow<AssertionError>([&] { Poly_Est_Dedouble(nullptr, piece, 1, 1); }, kInvalidBundle);
    expectThrow<AssertionError>([&] { Reserver_Index_Bundle(nullptr, 1, piece, 1, true, &p.first, &p.second); },
                                kInvalidBundle);
    expectThrow<AssertionError>([&] { Liberer_Index_Bundle(nullptr, 1, piece, 1, true, 65, 1); }, kInvalidBundle);
    // The pair reserved earlier is still held in both hands, so the refused calls neither took nor
    // freed anything.
    EXPECT_EQ(takenIn(true), (Pairs{{65, 1}}));
    EXPECT_EQ(takenIn(false), (Pairs{{65, 1}}));
    Liberer_Index_Bundle(f.fabric(1), 1, piece, 1, true, 65, 1);
    EXPECT_EQ(takenIn(true), Pairs{});
    EXPECT_EQ(takenIn(false), Pairs{});
    expectThrow<AssertionError>([&] { Poly_Est_Dedouble(f.fabric(1), nullptr, 1, 1); }, kInvalidBundle);
}

TEST_F(Bundles, ASizeRecordWithoutBundleTableRefusesEveryBundleOperation)
{
    // A missing table differs from a table without lists. The latter answers that its bundles are
    // null; without the table even the plain questions throw.
    Detruire_Table_Bundle_Layer(&record->Bundles);
    std::vector<std::function<void()>> const calls = {
        [&] { record->Ajuster_Qte_Bundle(1, 0, 2, true); },
        [&] { record->Ajouter_Index_A_Bundle_Solo(1, true, 1, 65); },
        [&] { record->Index_Du_Bundle_Est_Libre(1, true, 1, 65); },
        [&] { record->Creer_Bundle_Si_Nul(1, true, 2); },
        [&] { record->Bundle_Est_Nul(1, true); },
        [&] { static_cast<CDbPieceGrandeurObject const*>(record)->Bundle_Recense_Index(1, true, 1, 65); },
        [&] { record->Retire_Index_De_Bundle(65, 1, 1, true); },
    };
    for (auto const& call : calls)
        expectThrow<AssertionError>(call, kInvalidBundle);
}

TEST(IndexPaths, IdentityTablesAndCopies)
{
    typedef std::vector<std::pair<short, short>> Pairs2;
    // Flattens a table to plain pairs so that whole tables can be compared in one check.
    auto pairs = [](CDbChemin2IndicesObjectTable const& t) {
        Pairs2 out;
        for (CDbDeuxIndicesObject const& p : t)
            out.emplace_back(p.Avant, p.Apres);
        return out;
    };
    CDbChemin2IndicesObjectTable* table = nullptr;
    CDbChemin2IndicesObjectTable::Creation_Liste_Index_Styles(3, &table);
    // The created table belongs to the caller, as does the copy made below.
    std::unique_ptr<CDbChemin2IndicesObjectTable> three(table);
    EXPECT_EQ(pairs(*three), (Pairs2{{1, 1}, {2, 2}, {3, 3}}));
    std::unique_ptr<CDbChemin2IndicesObjectTable> copy(Copie_Liste_Deux_Index(*three));
    EXPECT_EQ(pairs(*copy), pairs(*three));
    EXPECT_NE(copy.get(), three.get());

    // The handle's earlier table stays the caller's.
    for (short count : {short(0), short(-2)}) {
        // The handle still points to the table owned by three. The call must overwrite it without
        // deleting, or the size check below would read freed memory. Zero and negative counts give
        // an empty table, not a null one.
        CDbChemin2IndicesObjectTable::Creation_Liste_Index_Styles(count, &table);
        std::unique_ptr<CDbChemin2IndicesObjectTable> empty(table);
        EXPECT_TRUE(empty->isEmpty());
        EXPECT_EQ(three->size(), 3);
    }

    CDbLayerObjectTable layers(2);
    // The path gets one identity entry per layer in the table, counted from 1.
    CDbChemin2IndicesObjectTable::Creation_Liste_Index_Layers(layers, &table);
    std::unique_ptr<CDbChemin2IndicesObjectTable> two(table);
    EXPECT_EQ(pairs(*two), (Pairs2{{1, 1}, {2, 2}}));
    // Sizing a table through its constructor leaves zeros; the identity values come from the
    // creation functions.
    EXPECT_EQ(pairs(CDbChemin2IndicesObjectTable(2)), (Pairs2{{0, 0}, {0, 0}}));
}
