// Bringing copied pieces into another drawing's fabric as a simulated pattern refresh:
// where the copies land in the chain sorted by area, how placed and copied polygons
// are renumbered, the layer counts of the copies, the cut-down pairs handed over, and
// the copies no fabric took being freed with the record.

#include "Laybook/commands/CopyPasteCommand_p.h"
#include "Laybook/editing/PrivateScrap.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/pieces/PieceGrandeurObject.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/styles/DisplayGrandeurObject.h"
#include "Laybook/marker/styles/PieceRefreshObject.h"
#include "Laybook/marker/styles/TableBundleLayerObject.h"
#include "tests/Laybook/MarkerFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace KivSystem;
using namespace LaybookTest;

namespace {

// A chain of one-polygon groups naming the pieces given, as the scrap holds copies.
struct SimRefreshScrapGroups
{
    // Builds the chain in the order of the numbers given, one polygon of size 1 in each group. The
    // numbers are placeholders that the refresh is expected to replace. An empty list leaves head
    // null.
    explicit SimRefreshScrapGroups(std::vector<short> const& pieces)
    {
        CDbGrPolysObject* last = nullptr;
        for (short piece : pieces) {
            auto* group = new CDbGrPolysObject();
            auto* polygon = new CDbPolygone(0, 0, 0, 0);
            polygon->Index_Piece = piece;
            polygon->Index_Grandeur = 1;
            short err = 0;
            // The group takes the polygon over, so the destructor has to release the groups only.
            group->Inserer_Polygone_Dans_Groupe(polygon, &err);
            if (last == nullptr)
                head = group;
            else {
                last->Suivant = group;
                group->Precedent = last;
            }
            last = group;
        }
    }
    // The chain stays owned here even after a refresh has renumbered it, since the refresh changes
    // the polygons in place and does not take the groups.
    ~SimRefreshScrapGroups() { CDbGrPolysObject::Detruire_Suite_De_GrPolys(&head); }
    // A copy would share head, and both destructors would then free the same chain.
    SimRefreshScrapGroups(SimRefreshScrapGroups const&) = delete;
    SimRefreshScrapGroups& operator=(SimRefreshScrapGroups const&) = delete;

    // Reads the piece numbers in chain order, so the result can be set beside the list passed to
    // the constructor.
    std::vector<short> named() const
    {
        std::vector<short> out;
        for (CDbGrPolysObject* g = head; g != nullptr; g = g->Suivant)
            out.push_back(g->Premier_Poly->Index_Piece);
        return out;
    }

    CDbGrPolysObject* head = nullptr;
};

// Follows the fabric's chain from its first piece and takes the area of size 1 from each, which
// makes the sorting by area directly visible.
std::vector<double> simRefreshChainAreas(CDbTissusObject* fabric)
{
    std::vector<double> out;
    for (CDbPieceObject* p = fabric->Premiere_Piece; p != nullptr; p = p->Get_Piece_Suivante())
        out.push_back(p->Get_Piece_Grandeur(1)->Aire);
    return out;
}

// The records appended for the copies, in order.
std::vector<CDbPieceObject*> simRefreshCopies(CDbPatternRefreshObject* record, short fabric)
{
    std::vector<CDbPieceObject*> out;
    // Fabrics are numbered from 1, while the record's list starts at 0.
    for (CDbPieceRefreshObject* r = record->Tissus.at(fabric - 1)->Pieces; r != nullptr; r = r->Suivant) {
        // Change marks the records that bring a copy in; those of the destination's own pieces are
        // passed over. The pointers are borrowed, so they stay valid after the record is released
        // only if the fabric has taken the copies.
        if (r->Change)
            out.push_back(r->Nouvelle_Piece);
    }
    return out;
}

// Holds the shared scrap in a known state. The calls under test pass no source fabric number, so
// the scrap is told here that the copies come from fabric 1.
class SimRefresh : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Private_Scrap_Data::Reset_Instance();
        Private_Scrap_Data::instance().Tissu_Source = 1;
    }
    void TearDown() override { Private_Scrap_Data::Reset_Instance(); }
};

} // namespace

// Runs the whole sequence: produce the record, release the source's record, refresh the
// destination, release the simulated record. With copies of 40 and 20 the chain 50, 30 becomes 50,
// 40, 30, 20, so the placed piece moves from 2 to 3 and placeholders 3 and 4 become 2 and 4.
TEST_F(SimRefresh, CopiesTakeTheirPlaceByAreaAndThePolygonsFollow)
{
    struct Row
    {
        const char* name;
        // Copies are 10 wide, so a height of 4 gives an area of 40.
        std::vector<double> copyHeights;
        std::vector<double> areas;
        // New number of the 30 piece, which was 2. It stays 2 when the copy has the same area,
        // because the copy goes behind it.
        short oldSecondPiece;
        // Final numbers of the copies, in the order they were copied. A copy of area 60 lands
        // first, so its placeholder 3 becomes 1.
        std::vector<short> scrapNames;
    };
    // Destination pieces of areas 50 and 30 (placeholder base 2); copies 10 wide.
    std::vector<Row> const rows = {
        {"between and after", {4, 2}, {50, 40, 30, 20}, 3, {2, 4}},
        {"equal area goes after", {3}, {50, 30, 30}, 2, {3}},
        {"ahead of everything", {6}, {60, 50, 30}, 3, {1}},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        MarkerFixture src;
        short const srcStyle = src.addStyle("S", {{1, "M", {2}}});
        for (double h : row.copyHeights)
            src.addPiece(1, srcStyle, 10, h);
        MarkerFixture dst;
        // The name is set so that the check further down can tell that each copy now carries the
        // destination's fabric.
        dst.fabric(1)->Nom = QStringLiteral("Denim");
        // A quantity of 3 against the source's 2 shows whose breakdown the copies end up with.
        short const dstStyle = dst.addStyle("S", {{1, "M", {3}}});
        dst.addPiece(1, dstStyle, 10, 5);
        CDbPieceObject* second = dst.addPiece(1, dstStyle, 10, 3);
        CDbGrPolysObject* placed = dst.place(1, 1, second, 1, placedAt(0, 0));
        ASSERT_EQ(placed->Premier_Poly->Index_Piece, 2);

        QVector<short> copyList;
        QVector<short> styles;
        std::vector<short> scrap;
        for (short i = 1; i <= short(row.copyHeights.size()); ++i) {
            copyList.append(i);
            styles.append(dstStyle);
            // Placeholders continue after the destination's two pieces: the first copy is 3, the
            // second 4. This must agree with the base of 2 given to the refresh.
            scrap.push_back(short(2 + i));
        }
        SimRefreshScrapGroups groups(scrap);
        CDbPatternRefreshObject* sourceRecord = nullptr;
        CDbPatternRefreshObject* record = nullptr;
        short err = -1;
        Produire_Refresh_Simule(&src.drawing(), &dst.drawing(), copyList, styles, nullptr, &sourceRecord, &record,
                                &err);
        ASSERT_EQ(err, 0);
        // The source's record can go before the refresh runs; the copies are held by the other
        // record.
        Detruire_Pattern_Refresh_Hdl(&sourceRecord, &err);
        // Collected now, because the record is gone by the time the pieces are compared.
        std::vector<CDbPieceObject*> const copies = simRefreshCopies(record, 1);
        ASSERT_EQ(copies.size(), row.copyHeights.size());

        // The 2 is the number of pieces the destination had before, so higher numbers in the scrap
        // chain mean copies. It must not count the copies themselves.
        Rafraichir_Document_Simule(&dst.drawing(), record, groups.head, 2, &err);
        EXPECT_EQ(err, 0);
        // The fabric has taken the copies by now, so releasing the record leaves them in the chain
        // that is read next.
        Detruire_Refresh_Simule(&dst.drawing(), &record, &err);
        EXPECT_EQ(err, 0);
        EXPECT_EQ(record, nullptr);

        std::vector<double> areas = simRefreshChainAreas(dst.fabric(1));
        ASSERT_EQ(areas.size(), row.areas.size());
        for (std::size_t i = 0; i < areas.size(); ++i)
            EXPECT_NEAR(areas[i], row.areas[i], 1e-9) << "position " << i + 1;
        EXPECT_EQ(placed->Premier_Poly->Index_Piece, row.oldSecondPiece);
        EXPECT_EQ(groups.named(), row.scrapNames);
        std::vector<short> const named = groups.named();
        for (std::size_t i = 0; i < copies.size(); ++i) {
            CDbPieceObject* copy = copies[i];
            // Copies and scrap groups were built in the same order, so entry i of one belongs to
            // entry i of the other, wherever the sorting put the piece.
            EXPECT_EQ(dst.pieceIndex(1, copy), named[i]);
            EXPECT_EQ(copy->Get_KIV_Piece_String(CDbPieceInfo::e_Info_Tissu), QStringLiteral("Denim"));
            EXPECT_EQ(copy->Get_No_Style_Piece(), dstStyle);
            // The breakdown of the destination gives the copy its garments.
            EXPECT_EQ(copy->Get_Qte_Piece_Grandeur_Layer(1, true, 1), 3);
        }
        EXPECT_EQ(dst.drawing().Get_Tissu_Courant(), 1);
    }
}

// Looks at the copies while they are still in the record. The per-layer quantities must already
// have the destination's length, cut back from three to two or extended from one to three.
TEST_F(SimRefresh, CopiesFollowTheDestinationsLayerCount)
{
    struct Row
    {
        const char* name;
        std::vector<bool> srcLayers;
        std::vector<bool> dstLayers;
    };
    std::vector<Row> const rows = {
        {"three into two", {true, true, true}, {true, true}},
        {"one into three", {true}, {true, true, true}},
        {"same count", {true, true}, {true, true}},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        MarkerFixture src(row.srcLayers);
        short const srcStyle = src.addStyle("S", {{1, "M", {1, 1, 1}}});
        CDbPieceObject* piece = src.addPiece(1, srcStyle, 10, 4);
        // Splits the 10 x 4 piece into two 10 x 2 parts, since the parts hold quantities of their
        // own that need the same adjustment.
        src.cutDown(piece, 10, 2, 10, 2);
        MarkerFixture dst(row.dstLayers);
        short const dstStyle = dst.addStyle("S", {{1, "M", {1}}});

        CDbPatternRefreshObject* sourceRecord = nullptr;
        CDbPatternRefreshObject* record = nullptr;
        short err = -1;
        Produire_Refresh_Simule(&src.drawing(), &dst.drawing(), {1}, {dstStyle}, nullptr, &sourceRecord, &record, &err);
        ASSERT_EQ(err, 0);
        Detruire_Pattern_Refresh_Hdl(&sourceRecord, &err);
        std::vector<CDbPieceObject*> const copies = simRefreshCopies(record, 1);
        ASSERT_EQ(copies.size(), 1u);
        CDbPieceObject* copy = copies.front();
        EXPECT_NE(copy, piece);
        ASSERT_TRUE(copy->A_CutDown_Piece());
        // The parts must be new objects too; sharing them with the source would have both drawings
        // free the same piece.
        EXPECT_NE(copy->Get_Piece_CutDown_Un(), piece->Get_Piece_CutDown_Un());
        // The style and the layer count are checked on the copy and on both of its parts, for the
        // right and the left quantities alike.
        for (CDbPieceObject* p : {copy, copy->Get_Piece_CutDown_Un(), copy->Get_Piece_CutDown_Deux()}) {
            EXPECT_EQ(p->Get_No_Style_Piece(), dstStyle);
            CDbPieceGrandeurObject* size = p->Get_Piece_Grandeur(1);
            EXPECT_EQ(size->Quantites_Droite->size(), int(row.dstLayers.size()));
            EXPECT_EQ(size->Quantites_Gauche->size(), int(row.dstLayers.size()));
        }
        // Never inserted: the copy and its parts go with the record (the leak checker
        // sees them otherwise).
        Detruire_Refresh_Simule(&dst.drawing(), &record, &err);
        EXPECT_EQ(err, 0);
        // Producing a record does not touch the fabric's chain; pieces enter it only through the
        // refresh, which this test leaves out.
        EXPECT_EQ(dst.fabric(1)->Premiere_Piece, nullptr);
    }
}

TEST_F(SimRefresh, AnErrorLeavesNoCopyBehind)
{
    // The second entry names no piece of the source fabric: the first copy is in the
    // record, the function stops, and releasing the record frees it.
    MarkerFixture src;
    short const srcStyle = src.addStyle("S", {{1, "M", {1}}});
    src.addPiece(1, srcStyle, 10, 4);
    MarkerFixture dst;
    short const dstStyle = dst.addStyle("S", {{1, "M", {1}}});
    CDbPatternRefreshObject* sourceRecord = nullptr;
    CDbPatternRefreshObject* record = nullptr;
    short err = 0;
    // The source has a single piece, so entry 1 succeeds and entry 5 stops the work with code
    // 3007.
    Produire_Refresh_Simule(&src.drawing(), &dst.drawing(), {1, 5}, {dstStyle, dstStyle}, nullptr, &sourceRecord,
                            &record, &err);
    EXPECT_EQ(err, 3007);
    // The record is handed out even on an error, and the caller has to release it, because it
    // holds the copies made so far.
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(simRefreshCopies(record, 1).size(), 1u);
    // A separate variable keeps the code of the cleanup apart from the one being tested.
    short ignored = 0;
    Detruire_Pattern_Refresh_Hdl(&sourceRecord, &ignored);
    Detruire_Refresh_Simule(&dst.drawing(), &record, &ignored);
    EXPECT_EQ(record, nullptr);
}

TEST_F(SimRefresh, CutDownPairsTakeTheDestinationStyleAndMerge)
{
    // Source style 1 becomes destination style 2. The destination layer already holds
    // the pair (1, 2) of style 2 with its own count, which stays; the pair (2, 1) is new.
    MarkerFixture src;
    short const srcStyle = src.addStyle("S", {{1, "M", {1}}, {2, "L", {1}}});
    src.addPiece(1, srcStyle, 10, 4);
    MarkerFixture dst;
    // Takes style number 1, so that "S" gets a different number in the destination than in the
    // source and the renumbering can be seen.
    dst.addStyle("Other", {{1, "M", {1}}});
    short const dstStyle = dst.addStyle("S", {{1, "M", {4}}, {2, "L", {4}}});
    dst.addPiece(1, dstStyle, 10, 6);
    // The count of 5 differs from the 9 brought by the same pair below, so the result shows which
    // one was kept.
    dst.cutDownPair(1, 1, 1, 2, dstStyle, 5);

    CDbDisplayGrandCutDownLayerObjectTable pairs;
    // Same sizes in the same order as the pair already on the layer, so it must not be added a
    // second time.
    pairs.append(MarkerFixture::cutDownEntry(1, 2, srcStyle, 9));
    // The order of the sizes matters: (2, 1) is not taken for (1, 2) and is added as a pair of its
    // own.
    pairs.append(MarkerFixture::cutDownEntry(2, 1, srcStyle, 2));
    CDbPatternRefreshObject* sourceRecord = nullptr;
    CDbPatternRefreshObject* record = nullptr;
    short err = -1;
    Produire_Refresh_Simule(&src.drawing(), &dst.drawing(), {1}, {dstStyle}, &pairs, &sourceRecord, &record, &err);
    EXPECT_EQ(err, 0);
    short ignored = 0;
    Detruire_Pattern_Refresh_Hdl(&sourceRecord, &ignored);
    // No refresh is run in between: the pairs reach the destination's layer while the record is
    // produced, and releasing it does not take them back.
    Detruire_Refresh_Simule(&dst.drawing(), &record, &ignored);

    ASSERT_EQ(pairs.size(), 2);
    // The table passed in is rewritten as well, including the entry that was already known to the
    // layer.
    EXPECT_EQ(pairs.at(0).No_Style, dstStyle);
    EXPECT_EQ(pairs.at(1).No_Style, dstStyle);
    CDbDisplayGrandCutDownLayerObjectTable const* table = dst.layer(1, 1)->Display_Cut_Down;
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->size(), 2);
    // The existing count of 5 stands; it is neither replaced by 9 nor raised to 14.
    EXPECT_EQ(table->at(0).Quantite, 5);
    EXPECT_EQ(table->at(1).Premiere_Grandeur, 2);
    EXPECT_EQ(table->at(1).Seconde_Grandeur, 1);
    EXPECT_EQ(table->at(1).No_Style, dstStyle);
    EXPECT_EQ(table->at(1).Quantite, 2);
}
