// The lists a fabric is cut from: the cut ranks running on from layer to layer in
// processing order, each layer laid after the one before it along the fabric, the
// layer every polygon is cut in, fused groups by fusing mode, the block list, and the
// cut-view lists kept or dropped with the cut view.

#include "KivCore/core/Exceptions.h"
#include "Laybook/cutting/Listes_A_Decouper.h"
#include "Laybook/marker/contours/ContourObject.h"
#include "Laybook/marker/objects/PolygoneTable.h"
#include "Laybook/marker/settings/MarkerOptions.h"
#include "tests/Laybook/MarkerFixture.h"
#include "tests/Laybook/marker/objects/PolygoneFixture.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDataStream>
#include <QIODevice>

#include <vector>

using namespace KivSystem;
using LaybookTest::Chosen;
using LaybookTest::MarkerFixture;
using LaybookTest::Placement;

namespace {

// What a call hands over; the chains own their copies, the tables name them.
struct Lists
{
    // Declared because the deleted copy constructor would otherwise suppress the default one.
    // Copying is barred since two objects would then free the same tables and chains in their
    // destructors.
    Lists() = default;
    Lists(Lists const&) = delete;
    Lists& operator=(Lists const&) = delete;
    // The tables go first, while the polygons they name still exist; the chains that own those
    // polygons follow. A refused call leaves the pointers null, and they are passed on as they
    // are.
    ~Lists()
    {
        Detruire_Le_Handle_Liste_De_Polygones(&pieces);
        Detruire_Le_Handle_Liste_De_Polygones(&blockPolygons);
        CDbGrPolysObject::Detruire_Suite_De_GrPolys(&pieceGroups);
        CDbGrPolysObject::Detruire_Suite_De_GrPolys(&blockGroups);
    }
    CDbPolygoneTable* pieces = nullptr;
    CDbPolygoneTable* blockPolygons = nullptr;
    CDbGrPolysObject* pieceGroups = nullptr;
    CDbGrPolysObject* blockGroups = nullptr;
};

// Sets the layer spacing in the shared plot options for the life of the object. The destructor
// resets those options instead of putting back the spacing found before, so a setting made earlier
// by other means does not survive it.
struct LayerGap
{
    explicit LayerGap(float gap) { Pref_Plot_Options_Marker().Set_Espace_Entre_Layers(gap); }
    ~LayerGap() { Reset_Plot_Options_Marker(); }
};

// Layers of 10 x 10 squares in a row, 12 apart, occupied lengths 120, 80, 60 and a
// layer spacing of 5.
struct Marker
{
    // perLayer gives the number of squares on each layer, starting with layer 1; layers past its
    // end stay empty. {5, 4} puts squares at 0, 12, 24, 36, 48 on layer 1 and at 0, 12, 24, 36 on
    // layer 2. The table of lengths has three entries, so a marker may have at most three layers.
    explicit Marker(std::vector<int> const& perLayer, std::initializer_list<bool> active = {true, true}) : m(active)
    {
        short const style = m.addStyle(QStringLiteral("S"), {{1, "M", {9, 9, 9}}});
        square = m.addPiece(1, style, 10.0, 10.0);
        double const lengths[3] = {120.0, 80.0, 60.0};
        for (short layer = 1; layer <= m.layerCount(); ++layer)
            m.layer(1, layer)->Longueur_Occupee = lengths[layer - 1];
        m.drawing().getLayerObjectTable().Initialiser_Rang_Traitement_Layers();
        for (short layer = 1; layer <= short(perLayer.size()); ++layer) {
            for (int i = 0; i < perLayer[layer - 1]; ++i)
                put(layer, 12.0 * i);
        }
    }

    // Adds one square and returns its group. Section 1 puts it among the placed groups; the tests
    // use section 2 for a group that is only standing by.
    CDbGrPolysObject* put(short layer, double x, short section = 1)
    {
        Placement where;
        where.x = x;
        where.section = section;
        return m.place(1, layer, square, 1, where);
    }

    // The error code starts at -1, so a call that never writes it cannot pass for success. The two
    // block outputs are offered only when blocks are asked for, otherwise the call gets null for
    // them.
    short copy(Lists& out, short fusing = 1, bool blocks = false)
    {
        short err = -1;
        m.drawing().Copier_Liste_Groupes_Et_Liste_Polys(1, m.fabric(1), fusing, blocks, &err, &out.pieces,
                                                        blocks ? &out.blockPolygons : nullptr, &out.pieceGroups,
                                                        blocks ? &out.blockGroups : nullptr);
        return err;
    }

    // Declared before the fixture so that the spacing is set before the fixture is built and reset
    // only after it is destroyed.
    LayerGap gap{5.0f};
    MarkerFixture m;
    CDbPieceObject* square = nullptr;
};

struct Cut
{
    short rank;
    short layer;
    double left;
};

std::vector<Cut> cuts(CDbPolygoneTable const* table)
{
    std::vector<Cut> made;
    for (CDbPolygone* p : *table)
        made.push_back({p->Cut_Info.Rang_Cut, p->Cut_Info.Index_Layer, p->Get_Rectangle_Englobant().Gauche});
    return made;
}

// A failed ASSERT leaves only this helper, so the calling test goes on. The size check has to
// precede the loop, which indexes both lists together.
void expectCuts(CDbPolygoneTable const* table, std::vector<Cut> const& expected)
{
    ASSERT_NE(table, nullptr);
    std::vector<Cut> const made = cuts(table);
    ASSERT_EQ(made.size(), expected.size());
    for (std::size_t i = 0; i < made.size(); ++i) {
        EXPECT_EQ(made[i].rank, expected[i].rank) << i;
        EXPECT_EQ(made[i].layer, expected[i].layer) << i;
        EXPECT_NEAR(made[i].left, expected[i].left, 1e-3) << i;
    }
}

// The stream version is pinned so that the bytes compared do not depend on the default of the Qt
// library in use.
QByteArray record(CDbPolygone const* p)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setVersion(11);
    p->Cut_Info.write(stream, 0);
    return bytes.toHex();
}

} // namespace

TEST(CuttingLists, RanksRunOnAndLayersLieAfterEachOtherFromTheOrigin)
{
    Marker t({5, 4});
    CDbMarkPointObject origin;
    origin.x = 3.0;
    origin.y = 2.0;
    // The origin shifts every copy: the first layer starts at 3 instead of 0, and the second at 3
    // + 120 + 5 = 128.
    CDbMarkerShareGlobales::instance()->setOriginePoint(origin);
    Lists out;
    ASSERT_EQ(t.copy(out), 0);
    // The second layer comes 120 + 5 after the first.
    expectCuts(out.pieces,
               {{1, 1, 3},
                {2, 1, 15},
                {3, 1, 27},
                {4, 1, 39},
                {5, 1, 51},
                {6, 2, 128},
                {7, 2, 140},
                {8, 2, 152},
                {9, 2, 164}});
    // Entry 5 is the first polygon of the second layer. Its bottom edge is just the origin's y,
    // since layers follow each other along x only.
    EXPECT_NEAR(out.pieces->at(5)->Get_Rectangle_Englobant().Bas, 2.0, 1e-3);
    EXPECT_EQ(record(out.pieces->at(5)), QByteArray("00060001000000640000"));
    EXPECT_EQ(record(out.pieces->at(8)), QByteArray("00090001000000640000"));
    // The copies are the cut's own; the placed polygons keep their place and get the ranks.
    CDbPolygone* placed = t.m.layer(1, 2)->Groupes_Places->Premier_Poly;
    EXPECT_NE(placed, out.pieces->at(5));
    EXPECT_NEAR(placed->Get_Rectangle_Englobant().Gauche, 0.0, 1e-3);
    EXPECT_EQ(placed->Cut_Info.Rang_Cut, 6);
    EXPECT_EQ(placed->Cut_Info.Index_Layer, 2);
}

TEST(CuttingLists, OutsideTheCutViewTheCutViewListsGo)
{
    for (bool cutView : {false, true}) {
        Marker t({2, 1});
        // Must be set before the copy, which decides by it whether the layers keep their cut-view
        // lists and which list becomes the current one.
        t.m.drawing().Mode_Cut_View = cutView;
        Lists out;
        ASSERT_EQ(t.copy(out), 0);
        for (short layer = 1; layer <= 2; ++layer) {
            CDbLayerTissuObject const* record = t.m.layer(1, layer);
            if (cutView) {
                EXPECT_NE(record->Groupes_Cut_View, nullptr);
                EXPECT_EQ(record->Groupes_Courants, record->Groupes_Cut_View);
            } else {
                EXPECT_EQ(record->Groupes_Cut_View, nullptr);
                EXPECT_EQ(record->Groupes_Courants, record->Groupes_Places);
            }
        }
    }
}

TEST(CuttingLists, LayersWithoutRanksOrGroups)
{
    struct Row
    {
        char const* what;
        std::vector<short> ranks;
        std::vector<Cut> expected;
    };
    // In the first row the third layer starts at 120 + 5 = 125, without the empty layer's length
    // of 80, and its cut ranks go on at 3. In the second row it is the first layer with anything
    // to cut, so it starts at 0 with rank 1.
    std::vector<Row> const rows = {
        // The second layer holds a stand-by group only: its list is empty, so it moves
        // nothing and the third goes on from the first.
        {"empty middle layer", {1, 2, 3}, {{1, 1, 0}, {2, 1, 12}, {3, 3, 125}, {4, 3, 137}}},
        // No processing rank selects the first layer: it adds and moves nothing.
        {"layer without rank", {0, 1, 2}, {{1, 3, 0}, {2, 3, 12}}},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.what);
        Marker t({2, 0, 2}, {true, true, true});
        CDbGrPolysObject* waiting = t.put(2, 0.0, 2);
        // Overwrites the processing ranks the constructor gave. Avoir_Layer counts from 0, while
        // the fixture's layers count from 1.
        for (short layer = 1; layer <= 3; ++layer)
            t.m.drawing().Avoir_Layer(short(layer - 1))->Rang_Traitement = row.ranks[layer - 1];
        Lists out;
        ASSERT_EQ(t.copy(out), 0);
        expectCuts(out.pieces, row.expected);
        // The stand-by polygon is passed over in the numbering and keeps rank 0.
        EXPECT_EQ(waiting->Premier_Poly->Cut_Info.Rang_Cut, 0);
    }
}

TEST(CuttingLists, FusedGroupsByFusingMode)
{
    struct Row
    {
        short fusing;
        int pieces;
        int fusionPolygons;
    };
    // The marker has one plain square and one fused group of two. Mode 0 leaves the fused group
    // out (1), mode 1 takes its two members (1 + 2 = 3), and mode 2 takes a single fusion polygon
    // in their place (1 + 1 = 2).
    for (Row const& row : {Row{0, 1, 0}, Row{1, 3, 0}, Row{2, 2, 1}}) {
        SCOPED_TRACE(row.fusing);
        Marker t({1});
        Placement right;
        right.x = 30.0;
        Placement further;
        further.x = 42.0;
        CDbGrPolysObject* fused = t.m.placeGroup(1, 1, {Chosen{t.square, 1, right}, Chosen{t.square, 1, further}});
        fused->Contours_Fusion = new CDbContourObject();
        fused->Contours_Fusion->Liste_Vect_Contour[0] = PolygoneTest::rectangle(29.0, -1.0, 24.0, 12.0);
        // The contour's points were assigned directly, so its bounding rectangle has to be
        // computed from them here.
        fused->Contours_Fusion->Calc_Rect_Englobant_Selon_Premier_Contour(false);
        Lists out;
        ASSERT_EQ(t.copy(out, row.fusing), 0);
        ASSERT_NE(out.pieces, nullptr);
        EXPECT_EQ(out.pieces->size(), row.pieces);
        int fusion = 0;
        for (CDbPolygone* p : *out.pieces)
            fusion += p->Est_Poly_Fusion() ? 1 : 0;
        EXPECT_EQ(fusion, row.fusionPolygons);
    }
}

TEST(CuttingLists, BlockListsStartAtZeroAndHoldOnlyBlockedGroups)
{
    Marker t({2, 1});
    CDbMarkPointObject origin;
    origin.x = 3.0;
    CDbMarkerShareGlobales::instance()->setOriginePoint(origin);
    Lists out;
    ASSERT_EQ(t.copy(out, 1, true), 0);
    // Asking for blocks does not change the piece list: 3, 3 + 12 = 15, then 3 + 120 + 5 = 128 for
    // the second layer.
    expectCuts(out.pieces, {{1, 1, 3}, {2, 1, 15}, {3, 2, 128}});
    // No group carries a blocking of its own: the block file is empty.
    EXPECT_EQ(out.blockGroups, nullptr);
    ASSERT_NE(out.blockPolygons, nullptr);
    EXPECT_TRUE(out.blockPolygons->isEmpty());
    // The layers keep a block chain of their own even though the block lists handed over are
    // empty.
    for (short layer = 1; layer <= 2; ++layer) {
        EXPECT_EQ(t.m.layer(1, layer)->Groupes_Cut_View, nullptr);
        EXPECT_NE(t.m.layer(1, layer)->Groupes_Blocs, nullptr);
    }
}

TEST(CuttingLists, InTheCutViewBlocksLeaveTheCurrentListEmpty)
{
    Marker t({1});
    t.m.drawing().Mode_Cut_View = true;
    Lists out;
    ASSERT_EQ(t.copy(out, 1, true), 0);
    EXPECT_EQ(t.m.layer(1, 1)->Groupes_Cut_View, nullptr);
    // The current list does not fall back to the placed groups here, so code walking it in this
    // state meets no group at all.
    EXPECT_EQ(t.m.layer(1, 1)->Groupes_Courants, nullptr);
}

TEST(CuttingLists, RefusedCalls)
{
    Marker t({1});
    Lists out;
    short err = 0;
    t.m.drawing().Copier_Liste_Groupes_Et_Liste_Polys(1, nullptr, 1, false, &err, &out.pieces, nullptr,
                                                      &out.pieceGroups, nullptr);
    EXPECT_EQ(err, 3015);
    // The drawing now has one layer more than the fabric was set up with. The call refuses this
    // before handing over anything or building a cut-view list.
    t.m.drawing().Layers.append(new CDbLayerObject(QStringLiteral("Layer #3")));
    EXPECT_EQ(t.copy(out), 3054);
    EXPECT_EQ(out.pieces, nullptr);
    EXPECT_EQ(out.pieceGroups, nullptr);
    EXPECT_EQ(t.m.layer(1, 1)->Groupes_Cut_View, nullptr);
    EXPECT_THROW(Fixer_Index_Layer_Des_Polys_A_Decouper(nullptr, 1), AssertionError);
    CDbGrPolysObject* none = nullptr;
    CDbGrPolysObject* head = nullptr;
    EXPECT_THROW(Extraire_GrPolys_de_liste(&none, &head), AssertionError);
}

TEST(CuttingLists, TakingGroupsOutOfAChain)
{
    Marker t({3});
    // A reference to the layer's own head pointer, so taking out the first group also updates the
    // layer.
    CDbGrPolysObject*& head = t.m.layer(1, 1)->Groupes_Places;
    CDbGrPolysObject* first = head;
    CDbGrPolysObject* middle = first->Suivant;
    CDbGrPolysObject* last = middle->Suivant;
    Extraire_GrPolys_de_liste(&middle, &head);
    EXPECT_EQ(first->Suivant, last);
    EXPECT_EQ(last->Precedent, first);
    EXPECT_EQ(middle->Suivant, nullptr);
    EXPECT_EQ(middle->Precedent, nullptr);
    Extraire_GrPolys_de_liste(&first, &head);
    EXPECT_EQ(head, last);
    EXPECT_EQ(last->Precedent, nullptr);
    // Groups taken out are no longer reached from the layer, so the test has to free them. The
    // cleared links keep the destruction of middle from running on into the groups still in the
    // chain.
    CDbGrPolysObject::Detruire_Suite_De_GrPolys(&middle);
    CDbGrPolysObject::Detruire_Suite_De_GrPolys(&first);

    // Fused groups go, the others stay in order.
    Marker u({3});
    CDbGrPolysObject* chain = u.m.layer(1, 1)->Groupes_Places;
    // A fusing contour is all that marks the middle group as fused for the extraction.
    chain->Suivant->Contours_Fusion = new CDbContourObject();
    // Fetched beforehand, because the middle group cannot be used to reach it once it has left the
    // chain.
    CDbGrPolysObject* third = chain->Suivant->Suivant;
    Extraire_GrPolys_Fusion_de_liste_Gr(&u.m.layer(1, 1)->Groupes_Places);
    EXPECT_EQ(u.m.layer(1, 1)->Groupes_Places->Suivant, third);
    EXPECT_EQ(third->Precedent, u.m.layer(1, 1)->Groupes_Places);
}
