// Dropping the group just added at the head of a layer, and dropping one polygon:
// the refusals before anything moves, the drop on an empty layer, the slot after the
// placement, and what every exit gives back.

#include "Laybook/placement/Descente.h"

#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/placement/PolyCharte.h"
#include "tests/Laybook/MarkerFixture.h"
#include "tests/Laybook/cutting/VueCoupeActiveGuard.h"
#include "tests/Laybook/placement/PlacementOracle.h"

#include <gtest/gtest.h>

using namespace KivSystem;
using LaybookTest::Chosen;
using LaybookTest::MarkerFixture;
using LaybookTest::Placement;

namespace DescenteTest {

// The margin that Rect_Englobant carries on each side of the outline: a piece 10 wide has a
// rectangle 10.00012 wide.
constexpr double kM = 0.00006;

class Descente : public ::testing::Test
{
protected:
    // The layer is 100 wide. The small piece is 10 by 5; the block is 40 by 100, so it fills the
    // width and leaves no room above or below it.
    Descente()
    {
        m.layer(1, 1)->Largeur = 100.0;
        style = m.addStyle(QStringLiteral("S"), {{38, QStringLiteral("M"), {1}}});
        piece = m.addPiece(1, style, 10, 5);
        bloc = m.addPiece(1, style, 40, 100);
    }

    CDbTissusObject* fabric() const { return m.fabric(1); }
    // A negative outset takes the margin off, so tests compare the outline with round numbers.
    Rect_Reel etendue(CDbPolygone const* p) const { return p->Rect_Englobant.Outset_Rect_CM(-kM); }

    short descendre()
    {
        // The sides come in the order left, top, right, bottom. The area is passed by address, so
        // each call builds a new one.
        Rect_Reel area(0.0, 100.0, 5000.0, 0.0);
        // Starting at -1 means that a 0 returned here was written by the call.
        short err = -1;
        Descendre_GrPolys_Marker(&m.drawing(), 1, fabric(), 1, &area, &err);
        // Checked in the helper so that it holds after a refusal as well as after a successful
        // drop.
        EXPECT_EQ(fabric()->Direction_Deplacement_Fin, 0);
        return err;
    }

    // Declared before the marker, so it is built first and destroyed last.
    CuttingTest::VueActive vue{e_Aucun_Document_Actif};
    MarkerFixture m;
    short style = 0;
    CDbPieceObject* piece = nullptr;
    CDbPieceObject* bloc = nullptr;
};

TEST_F(Descente, RefusedBeforeAnythingMoves)
{
    EXPECT_EQ(descendre(), 3021);

    // One group holding two polygons, the second at (20, 30); selecting it does not prevent the
    // refusal, and that second polygon must still be there afterwards.
    CDbGrPolysObject* two = m.placeGroup(1, 1, {Chosen{piece, 1, {}}, Chosen{piece, 1, {20.0, 30.0}}});
    two->Set_Selection(true);
    EXPECT_EQ(descendre(), 3025);
    EXPECT_NEAR(etendue(two->Premier_Poly->Poly_Suivant).Gauche, 20.0, 1e-9);
    EXPECT_NEAR(etendue(two->Premier_Poly->Poly_Suivant).Bas, 30.0, 1e-9);

    short err = -1;
    // A null polygon gives the same code as a layer without a group.
    Descendre_GrPolys_Marker_2(&m.drawing(), 1, fabric(), 1, nullptr, Rect_Reel(0.0, 100.0, 5000.0, 0.0), &err);
    EXPECT_EQ(err, 3021);
}

TEST_F(Descente, OnAnEmptyLayerThePieceGoesToTheOrigin)
{
    Placement at;
    at.x = 300.0;
    at.y = 40.0;
    at.selected = true;
    CDbGrPolysObject* g = m.place(1, 1, piece, 1, at);
    ASSERT_EQ(descendre(), 0);
    Rect_Reel const e = etendue(g->Premier_Poly);
    // The tolerance is wider than the 0.00006 margin, so either the outline or its rectangle may
    // touch the edge.
    EXPECT_NEAR(e.Gauche, 0.0, 0.0001);
    EXPECT_NEAR(e.Bas, 0.0, 0.0001);
    EXPECT_EQ(m.layer(1, 1)->Curseur, g);
    PlacementOracle::Constat const c = PlacementOracle::examinerLayer(fabric(), 1);
    EXPECT_TRUE(c.propre()) << c.texte();
}

TEST_F(Descente, BesideAFullWidthBlockThePieceEndsRightOfItOnTheLowerEdge)
{
    Placement at;
    at.x = 300.0;
    at.y = 40.0;
    at.selected = true;
    CDbGrPolysObject* g = m.place(1, 1, piece, 1, at);
    m.place(1, 1, bloc, 1, {});
    short err = -1;
    fabric()->Recalculer_Longueur_Du_Layer(1, &err);
    ASSERT_EQ(err, 0);
    // Kept from before the drop for its width only, since the position is meant to change.
    Rect_Reel const avant = g->Premier_Poly->Rect_Englobant;
    ASSERT_EQ(descendre(), 0);
    Rect_Reel const e = etendue(g->Premier_Poly);
    // The block covers x 0 to 40 over the whole width, so the first free place on the lower edge
    // starts at 40.
    EXPECT_NEAR(e.Gauche, 40.0, 0.0001);
    EXPECT_NEAR(e.Bas, 0.0, 0.0001);
    // The rectangle is the polygon's own, not the one grown for the search.
    EXPECT_NEAR(g->Premier_Poly->Rect_Englobant.Droite - g->Premier_Poly->Rect_Englobant.Gauche,
                avant.Droite - avant.Gauche, 1e-9);
    PlacementOracle::Constat const c = PlacementOracle::examinerLayer(fabric(), 1);
    EXPECT_TRUE(c.propre()) << c.texte();
}

TEST_F(Descente, AGapLeavesThePolygonRectangleAsItWas)
{
    // With a gap the search reads the rectangle grown by it; it is given back.
    fabric()->Gap_X = 1.0;
    fabric()->Gap_Y = 1.0;
    Placement at;
    at.x = 300.0;
    at.y = 40.0;
    at.selected = true;
    CDbGrPolysObject* g = m.place(1, 1, piece, 1, at);
    m.place(1, 1, bloc, 1, {});
    short err = -1;
    fabric()->Recalculer_Longueur_Du_Layer(1, &err);
    ASSERT_EQ(descendre(), 0);
    Rect_Reel const r = g->Premier_Poly->Rect_Englobant;
    // A gap of 1 left in the rectangle would be far beyond this tolerance; only the margin,
    // 0.00006 on each side, may remain.
    EXPECT_NEAR(r.Droite - r.Gauche, 10.0 + 2 * kM, 1e-9);
    EXPECT_NEAR(r.Haut - r.Bas, 5.0 + 2 * kM, 1e-9);
    PlacementOracle::Constat const c = PlacementOracle::examinerLayer(fabric(), 1);
    EXPECT_TRUE(c.dehors.empty()) << c.texte();
}

TEST_F(Descente, APolygonDroppedAloneTakesTheOriginOrTheSlotAfterThePlacement)
{
    Placement at;
    at.x = 300.0;
    at.y = 140.0;
    // The test owns this polygon, which is not placed on the layer. At y 140 it starts above the
    // fabric.
    std::unique_ptr<CDbPolygone> p = m.polygonOf(1, Chosen{piece, 1, at});
    short err = -1;
    Descendre_GrPolys_Marker_2(&m.drawing(), 1, fabric(), 1, p.get(), Rect_Reel(-10.0, 110.0, 5000.0, -10.0), &err);
    ASSERT_EQ(err, 0);
    // Here the rectangle itself lands on 0, margin included, so the outline starts at 0.00006.
    EXPECT_NEAR(p->Rect_Englobant.Gauche, 0.0, 1e-9);
    EXPECT_NEAR(p->Rect_Englobant.Bas, 0.0, 1e-9);

    m.place(1, 1, bloc, 1, {});
    fabric()->Recalculer_Longueur_Du_Layer(1, &err);
    // Moves the polygon from the origin back to its starting place, so the second drop has to
    // bring it in again.
    p->Translate_Poly(t_Point2D(300.0, 140.0));
    Descendre_GrPolys_Marker_2(&m.drawing(), 1, fabric(), 1, p.get(), Rect_Reel(-10.0, 110.0, 5000.0, -10.0), &err);
    ASSERT_EQ(err, 0);
    Rect_Reel const e = etendue(p.get());
    // Bounds instead of an exact place: any slot past the block and within the width is accepted,
    // although the region given reaches 10 beyond both edges.
    EXPECT_GE(e.Gauche, 40.0 - 0.0001);
    EXPECT_GE(e.Bas, -0.0001);
    EXPECT_LE(e.Haut, 100.0 + 0.0001);
}

} // namespace DescenteTest
