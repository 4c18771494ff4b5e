// Dropping waiting pieces in columns at the end of a layer: the garment drop's
// columns and its stop at the marker's end, the gap before the first column, a paired
// piece on a folded fabric, the all-sizes drop, and their "Add" steps' round trips.

#include "Laybook/placement/Descente_Fin_Tissu.h"

#include "Laybook/editing/MarkerSelection.h"
#include "Laybook/marker/document/Document.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/styles/DisplayGrandeurObject.h"
#include "Laybook/placement/SemiAutomatic_p.h"
#include "tests/Laybook/CommandMarker.h"
#include "tests/Laybook/MarkerRoundTrip.h"

#include <gtest/gtest.h>

#include <vector>

using namespace KivSystem;
using LaybookTest::CommandMarker;

namespace FinTissuTest {

constexpr double kMarge = 0.00006;
constexpr double kTol = 0.0005;

// A garment of style "G", size 38: single pieces A (30 x 40, two per garment) and B
// (20 x 30) on the 100 wide layer; the command marker's own piece waits for nothing.
struct GarmentMarker
{
    explicit GarmentMarker(std::vector<double> const& placedAt = {})
    {
        style = c.m.addStyle(QStringLiteral("G"), {{38, QStringLiteral("38"), {1}}});
        LaybookTest::PieceOptions two;
        two.perGarment = 2;
        a = c.m.addPiece(1, style, 30.0, 40.0, two);
        b = c.m.addPiece(1, style, 20.0, 30.0);
        for (double x : placedAt)
            c.place(x, 0.0);
        c.open();
        Ajouter_Une_Grandeur_Display(c.m.drawing().Display_Grandeurs, 38, QStringLiteral("38"), 1, style, 1);
        a->Set_Qte_Piece_Grandeur_Layer(1, false, 1, 2);
        b->Set_Qte_Piece_Grandeur_Layer(1, false, 1, 1);
    }
    short drop()
    {
        short err = -1;
        SemiAutomatic::Descendre_Un_Vetement(c.document.get(), 1, 1, 1, &err);
        return err;
    }
    std::vector<CDbGrPolysObject*> groupsOf(CDbPieceObject* piece) const
    {
        short const index = c.m.pieceIndex(1, piece);
        std::vector<CDbGrPolysObject*> found;
        for (CDbGrPolysObject* g = c.layer()->Groupes_Places; g != nullptr; g = g->Suivant)
            if (g->Premier_Poly != nullptr && g->Premier_Poly->Index_Piece == index)
                found.push_back(g);
        return found;
    }

    CommandMarker c;
    short style = 0;
    CDbPieceObject* a = nullptr;
    CDbPieceObject* b = nullptr;
};

// The polygon's outline extent: its rectangle without the margin it carries.
Rect_Reel outline(CDbGrPolysObject const* g)
{
    return g->Premier_Poly->Rect_Englobant.Outset_Rect_CM(-kMarge);
}

void expectAt(CDbGrPolysObject const* g, double left, double bottom, double right, double top)
{
    Rect_Reel const r = outline(g);
    EXPECT_NEAR(r.Gauche, left, kTol);
    EXPECT_NEAR(r.Bas, bottom, kTol);
    EXPECT_NEAR(r.Droite, right, kTol);
    EXPECT_NEAR(r.Haut, top, kTol);
}

bool selected(CommandMarker const& c, CDbGrPolysObject* g)
{
    auto* selection = dynamic_cast<CMarkerSelection*>(c.document->selection().get());
    return selection != nullptr && selection->d->Liste.contains(g);
}


TEST(DescenteFinTissu, AGarmentFillsColumnsFromTheLowerEdge)
{
    GarmentMarker g;
    LaybookTest::expectRoundTrip(g.c.m.drawing(), *g.c.stack, [&] {
        EXPECT_EQ(g.drop(), 0);
        for (CDbPieceObject* piece : {g.a, g.b})
            for (CDbGrPolysObject* group : g.groupsOf(piece))
                EXPECT_TRUE(selected(g.c, group));
    });
    std::vector<CDbGrPolysObject*> const as = g.groupsOf(g.a);
    std::vector<CDbGrPolysObject*> const bs = g.groupsOf(g.b);
    ASSERT_EQ(as.size(), 2u);
    ASSERT_EQ(bs.size(), 1u);
    bool const firstLower = outline(as[0]).Bas < outline(as[1]).Bas;
    expectAt(firstLower ? as[0] : as[1], 0.0, 0.0, 30.0, 40.0);
    expectAt(firstLower ? as[1] : as[0], 0.0, 40.0, 30.0, 80.0);
    // 80 + 30 passes the width: B starts the next column.
    expectAt(bs[0], 30.0, 0.0, 50.0, 30.0);
    EXPECT_NEAR(g.c.layer()->Longueur_Occupee, 50.0, kTol);
    EXPECT_EQ(g.c.stack->count(), 1);
    EXPECT_EQ(g.c.stack->text(0), QStringLiteral("Add"));
    EXPECT_EQ(g.a->Get_Qte_Piece_Grandeur_Layer(1, false, 1), 0);
    EXPECT_EQ(g.b->Get_Qte_Piece_Grandeur_Layer(1, false, 1), 0);
}

// After a placement the first column keeps one gap in X from its end.
TEST(DescenteFinTissu, TheFirstColumnKeepsAGapAfterThePlacement)
{
    GarmentMarker g({0.0, 10.0});
    g.c.fabric()->Gap_X = 1.0;
    ASSERT_NEAR(g.c.layer()->Longueur_Occupee, 20.0, kTol);
    EXPECT_EQ(g.drop(), 0);
    std::vector<CDbGrPolysObject*> const as = g.groupsOf(g.a);
    ASSERT_EQ(as.size(), 2u);
    for (CDbGrPolysObject* a : as)
        EXPECT_NEAR(outline(a).Gauche, 21.0, kTol);
}

// A column that reaches x 5000 ends the garment drop: the third A is not placed.
TEST(DescenteFinTissu, TheGarmentDropStopsAtTheMarkerEnd)
{
    GarmentMarker g({4980.0});
    g.a->Set_KIV_Piece_Quantite(3);
    g.a->Set_Qte_Piece_Grandeur_Layer(1, false, 1, 3);
    g.b->Set_Qte_Piece_Grandeur_Layer(1, false, 1, 0);
    g.c.fabric()->Set_Largeur_Layer_Tissu(1, 40.0);
    EXPECT_EQ(g.drop(), 0);
    EXPECT_EQ(g.groupsOf(g.a).size(), 2u);
    EXPECT_EQ(g.a->Get_Qte_Piece_Grandeur_Layer(1, false, 1), 1);
}

// On a folded fabric a paired piece is laid as side true, one polygon for both hands.
TEST(DescenteFinTissu, APairOnAFoldedFabricIsLaidAsSideTrue)
{
    GarmentMarker g;
    g.b->Set_KIV_Piece_Simple(false);
    g.b->Set_Qte_Piece_Grandeur_Layer(1, true, 1, 1);
    g.a->Set_Qte_Piece_Grandeur_Layer(1, false, 1, 0);
    LaybookTest::foldedFabric(g.c.m, 1, 1, 100.0);
    EXPECT_EQ(g.drop(), 0);
    std::vector<CDbGrPolysObject*> const bs = g.groupsOf(g.b);
    ASSERT_EQ(bs.size(), 1u);
    EXPECT_TRUE(bs[0]->Premier_Poly->Cote);
    EXPECT_EQ(g.b->Get_Qte_Piece_Grandeur_Layer(1, false, 1), 0);
    EXPECT_EQ(g.b->Get_Qte_Piece_Grandeur_Layer(1, true, 1), 0);
}

TEST(DescenteFinTissu, NothingToDropIsNoError)
{
    struct Row
    {
        char const* name;
        short garment;
        double width;
    };
    for (Row const& row : {Row{"no such garment", 2, 100.0}, Row{"garment 0", 0, 100.0},
                           Row{"a layer without width", 1, 0.0}}) {
        SCOPED_TRACE(row.name);
        GarmentMarker g;
        g.c.fabric()->Set_Largeur_Layer_Tissu(1, row.width);
        short err = -1;
        SemiAutomatic::Descendre_Un_Vetement(g.c.document.get(), 1, 1, row.garment, &err);
        EXPECT_EQ(err, 0);
        EXPECT_EQ(g.c.stack->count(), 0);
        EXPECT_EQ(g.c.layer()->Groupes_Places, nullptr);
    }
    GarmentMarker g;
    g.a->Set_Qte_Piece_Grandeur_Layer(1, false, 1, 0);
    g.b->Set_Qte_Piece_Grandeur_Layer(1, false, 1, 0);
    EXPECT_EQ(g.drop(), 0);
    EXPECT_EQ(g.c.stack->count(), 0);
}


// One single piece graded 10 wide in size 38 and 14 in size 40, 30 high; with
// halves, the chart lays it as two halves 4 wide.
struct SizesMarker
{
    explicit SizesMarker(bool halves = false)
    {
        style = c.m.addStyle(QStringLiteral("T"), {{38, QStringLiteral("38"), {1}}, {40, QStringLiteral("40"), {1}}});
        LaybookTest::PieceOptions graded;
        graded.step = 4.0;
        piece = c.m.addPiece(1, style, 10.0, 30.0, graded);
        if (halves)
            c.m.cutDown(piece, 4.0, 30.0, 4.0, 30.0);
        c.open();
        index = c.m.pieceIndex(1, piece);
    }
    short drop()
    {
        short err = -1;
        SemiAutomatic::Descendre_Piece_Toutes_Grandeurs(c.document.get(), 1, c.fabric(), 1, piece, index, &err);
        return err;
    }
    CommandMarker c;
    short style = 0;
    CDbPieceObject* piece = nullptr;
    short index = 0;
};


// The largest size first, each side in turn, stacked in one column.
TEST(DescenteFinTissu, AllSizesDropTheLastSizeFirst)
{
    SizesMarker s;
    s.piece->Set_Qte_Piece_Grandeur_Layer(1, false, 1, 1);
    s.piece->Set_Qte_Piece_Grandeur_Layer(2, false, 1, 1);
    s.piece->Set_Qte_Piece_Grandeur_Layer(2, true, 1, 1);
    LaybookTest::expectRoundTrip(s.c.m.drawing(), *s.c.stack, [&] { EXPECT_EQ(s.drop(), 0); });
    std::vector<std::pair<double, short>> bottoms;
    for (CDbGrPolysObject* g = s.c.layer()->Groupes_Places; g != nullptr; g = g->Suivant)
        bottoms.push_back({outline(g).Bas, g->Premier_Poly->Index_Grandeur});
    std::sort(bottoms.begin(), bottoms.end());
    ASSERT_EQ(bottoms.size(), 3u);
    EXPECT_NEAR(bottoms[0].first, 0.0, kTol);
    EXPECT_EQ(bottoms[0].second, 2);
    EXPECT_NEAR(bottoms[1].first, 30.0, kTol);
    EXPECT_EQ(bottoms[1].second, 2);
    EXPECT_NEAR(bottoms[2].first, 60.0, kTol);
    EXPECT_EQ(bottoms[2].second, 1);
    EXPECT_EQ(s.c.stack->count(), 1);
    EXPECT_EQ(s.c.stack->text(0), QStringLiteral("Add"));
}

// A column keeps the whole size's width, more than the chart's first half takes: the
// layer's length is what the half reaches, as a reader of the saved marker measures
// it, and so is the length the step's redo measures.
TEST(DescenteFinTissu, AChartPieceLeavesTheLengthItsHalfReaches)
{
    SizesMarker s(true);
    s.piece->Set_Qte_Piece_Grandeur_Layer(2, false, 1, 1);
    LaybookTest::expectRoundTrip(s.c.m.drawing(), *s.c.stack, [&] { EXPECT_EQ(s.drop(), 0); });
    CDbGrPolysObject* const laid = s.c.layer()->Groupes_Places;
    ASSERT_NE(laid, nullptr);
    double const reach = laid->Get_Rect_Englobant_GrPolys().Droite;
    EXPECT_LT(reach, 14.0 - kTol);
    EXPECT_NEAR(s.c.layer()->Longueur_Occupee, reach, kTol);
}

} // namespace FinTissuTest
