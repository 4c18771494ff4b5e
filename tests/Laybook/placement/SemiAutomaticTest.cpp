// The semi-automatic slide of a placed group to a free spot: the fit into the search
// rectangle, the target beside, above or below what blocks it, the final slide towards
// the fabric start, the overlap marks left behind and the release of everything the
// slide made, also when a callee raises.

#include "Laybook/placement/SemiAutomatic.h"
#include "KivCore/core/Exceptions.h"
#include "Laybook/marker/contours/ContourObject.h"
#include "Laybook/marker/contours/Geometrie_Liste_Vect.h"
#include "Laybook/marker/objects/Polygone_Groupes.h"
#include "Laybook/placement/SemiAutomatic_p.h"
#include "tests/Laybook/MarkerFixture.h"
#include "tests/Laybook/marker/objects/PolygoneFixture.h"
#include "tests/support/Throws.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace KivSystem;
using LaybookTest::MarkerFixture;
using PolygoneTest::contourRectangle;
using PolygoneTest::kTol;
using PolygoneTest::polygone;

namespace {

constexpr double kM = 0.00006;

// The extent of a polygon's current outline (its rectangle less the margin).
Rect_Reel etendue(CDbPolygone const* p)
{
    return p->Rect_Englobant.Outset_Rect_CM(-kM);
}

void expectExtent(CDbGrPolysObject const* g, double x0, double y0, double x1, double y1, double tol = kTol)
{
    Rect_Reel const e = etendue(g->Premier_Poly);
    EXPECT_NEAR(e.Gauche, x0, tol);
    EXPECT_NEAR(e.Bas, y0, tol);
    EXPECT_NEAR(e.Droite, x1, tol);
    EXPECT_NEAR(e.Haut, y1, tol);
}

class Glissement : public ::testing::Test
{
protected:
    Glissement() { f.layer(1, 1)->Largeur = 150.0; }

    CDbTissusObject* fabric() const { return f.fabric(1); }
    CDbGrPolysObject* add(double x0, double y0, double x1, double y1, short section = 1)
    {
        return f.group(1, 1, {polygone(x0, y0, x1 - x0, y1 - y0)}, section);
    }

    // The whole layer is searched.
    Rect_Reel zone() const { return Rect_Reel(0.0, 150.0, 5000.0, 0.0); }

    short placer(CDbGrPolysObject* g, bool* alreadyFree = nullptr)
    {
        Rect_Reel r = zone();
        short err = -1;
        bool libre = false;
        SemiAutomatic::Placement_Semi_Automatique(&f.drawing(), fabric(), 1, g, &r, &err, &libre);
        if (alreadyFree != nullptr)
            *alreadyFree = libre;
        return err;
    }

    // Where the slide leaves a group it had to move: overlapping no polygon of the plan,
    // inside the search rectangle, nobody marked, the move direction and the layer's walk
    // as the slide leaves them.
    void expectSettled(CDbGrPolysObject* g)
    {
        Rect_Reel const r = zone();
        for (CDbGrPolysObject* o = f.layer(1, 1)->Groupes_Places; o != nullptr; o = o->Suivant) {
            for (CDbPolygone* p = o->Premier_Poly; p != nullptr; p = p->Poly_Suivant) {
                EXPECT_FALSE(Get_Marque_Intersect_Poly(p));
                if (o == g || o->getWorkSection() != 1)
                    continue;
                for (CDbPolygone* q = g->Premier_Poly; q != nullptr; q = q->Poly_Suivant)
                    EXPECT_FALSE(Liste_Vect_Intersection(q->Get_Liste_Dernier_Contour(), p->Get_Liste_Dernier_Contour(),
                                                         q->Rect_Englobant, p->Rect_Englobant))
                        << "overlaps the group at " << p->Rect_Englobant.Gauche << ", " << p->Rect_Englobant.Bas;
            }
        }
        Rect_Reel const b = g->Get_Rect_Englobant_Polys();
        EXPECT_GE(b.Gauche, r.Gauche - kM);
        EXPECT_GE(b.Bas, r.Bas - kM);
        EXPECT_LE(b.Haut, r.Haut + kM);
        EXPECT_EQ(fabric()->Direction_Deplacement_Fin, 0);
        EXPECT_EQ(f.layer(1, 1)->Curseur, g);
    }

    MarkerFixture f;
};

TEST_F(Glissement, AFreeGroupIsOnlyBroughtInsideTheSearchRectangle)
{
    struct Row
    {
        char const* name;
        double x0, y0, x1, y1;
        bool folded;
        double ex0, ey0, ex1, ey1;
    };
    for (Row const& row : {Row{"before the start", -5, 5, 10, 15, false, 0.00006, 5, 15.00006, 15},
                           Row{"above the width", 50, 145, 65, 155, false, 50, 139.99994, 65, 149.99994},
                           Row{"above the width, folded", 50, 145, 65, 155, true, 50, 145, 65, 155}}) {
        SCOPED_TRACE(row.name);
        MarkerFixture local;
        local.layer(1, 1)->Largeur = 150.0;
        CDbGrPolysObject* g = local.group(1, 1, {polygone(row.x0, row.y0, row.x1 - row.x0, row.y1 - row.y0)});
        g->Plie = row.folded;
        Rect_Reel r(0.0, 150.0, 5000.0, 0.0);
        short err = -1;
        bool libre = false;
        SemiAutomatic::Placement_Semi_Automatique(&local.drawing(), local.fabric(1), 1, g, &r, &err, &libre);
        EXPECT_EQ(err, 0);
        EXPECT_TRUE(libre);
        expectExtent(g, row.ex0, row.ey0, row.ex1, row.ey1);
    }
}

TEST_F(Glissement, OneObstacleThenTheSlideBackToItsRightSide)
{
    add(0, 0, 20, 30);
    CDbGrPolysObject* g = add(10, 5, 25, 15);
    bool libre = true;
    EXPECT_EQ(placer(g, &libre), 0);
    EXPECT_FALSE(libre);
    expectExtent(g, 20.00006, 5, 35.00006, 15);
    expectSettled(g);
}

TEST_F(Glissement, TheGapInXKeepsTheGroupAwayFromItsObstacle)
{
    fabric()->Gap_X = 1.0;
    add(0, 0, 20, 30);
    CDbGrPolysObject* g = add(10, 5, 25, 15);
    EXPECT_EQ(placer(g), 0);
    expectExtent(g, 21.00006, 5, 36.00006, 15);
    expectSettled(g);
}

TEST_F(Glissement, TwoObstaclesRightOfTheLargerWhenFoldedAboveItOtherwise)
{
    add(0, 0, 30, 10);
    add(0, 10, 20, 40);
    CDbGrPolysObject* g = add(10, 5, 25, 15);
    g->Plie = true;
    EXPECT_EQ(placer(g), 0);
    expectExtent(g, 30.00006, 5, 45.00006, 15);
    expectSettled(g);

    MarkerFixture local;
    local.layer(1, 1)->Largeur = 150.0;
    local.group(1, 1, {polygone(0, 0, 30, 10)});
    local.group(1, 1, {polygone(0, 10, 20, 30)});
    CDbGrPolysObject* h = local.group(1, 1, {polygone(10, 5, 15, 10)});
    Rect_Reel r = zone();
    short err = -1;
    bool libre = true;
    SemiAutomatic::Placement_Semi_Automatique(&local.drawing(), local.fabric(1), 1, h, &r, &err, &libre);
    EXPECT_EQ(err, 0);
    EXPECT_FALSE(libre);
    // Above the first obstacle, right of the second.
    Rect_Reel const e = etendue(h->Premier_Poly);
    EXPECT_GE(e.Bas, 10.0);
    EXPECT_GE(e.Gauche, 20.0);
    EXPECT_EQ(local.fabric(1)->Direction_Deplacement_Fin, 0);
}

TEST_F(Glissement, ThreeObstaclesAndOneInTheWayAbove)
{
    add(0, 0, 30, 10);
    add(0, 10, 20, 14);
    // Not overlapped, but in the way of the candidate above the first obstacle.
    add(0, 16, 22, 30);
    CDbGrPolysObject* g = add(10, 5, 25, 15);
    bool libre = true;
    EXPECT_EQ(placer(g, &libre), 0);
    EXPECT_FALSE(libre);
    expectSettled(g);
}

TEST_F(Glissement, AWallClosesTheFabricStart)
{
    add(5, 0, 15, 30);
    CDbGrPolysObject* g = add(0, 5, 10, 15);
    EXPECT_EQ(placer(g), 0);
    expectSettled(g);
    EXPECT_GE(etendue(g->Premier_Poly).Gauche, 15.0);
}

TEST_F(Glissement, AFusedGroupSlidesByItsFusionContour)
{
    add(0, 0, 20, 30);
    CDbGrPolysObject* g = add(10, 5, 25, 15);
    g->Contours_Fusion = contourRectangle(9, 4, 17, 12);
    g->Calcul_Rect_Englobant_Groupe();
    EXPECT_EQ(placer(g), 0);
    // The fusion contour ends against the obstacle, the polygon one margin further.
    EXPECT_NEAR(g->Contours_Fusion->Rect_Englobant.Gauche + kM, 20.00006, kTol);
    expectExtent(g, 21.00006, 5, 36.00006, 15);
    expectSettled(g);
}

TEST_F(Glissement, AGroupOfTwoPolygonsIsPushedPastItsObstacleThenSlidAsTheSelection)
{
    CDbPolygone* left = polygone(10, 5, 5, 10);
    CDbPolygone* right = polygone(16, 5, 9, 10);
    CDbGrPolysObject* g = f.group(1, 1, {left, right});
    g->Set_Selection(true);
    CDbGrPolysObject* a = add(0, 0, 20, 30);
    a->Set_Selection(false);
    bool libre = true;
    EXPECT_EQ(placer(g, &libre), 0);
    EXPECT_FALSE(libre);
    expectSettled(g);
    EXPECT_GE(etendue(left).Gauche, 20.0);
}

TEST_F(Glissement, OnlyPlanObstaclesOfTheSameKindInTheSearchRectangleCount)
{
    struct Row
    {
        char const* name;
        short section;
        short kind;
        double x0;
    };
    for (Row const& row : {Row{"stand-by group", 2, 0, 0}, Row{"another kind", 1, 1, 0},
                           Row{"outside the search rectangle", 1, 0, 6000}}) {
        SCOPED_TRACE(row.name);
        MarkerFixture local;
        local.layer(1, 1)->Largeur = 150.0;
        CDbGrPolysObject* o = local.group(1, 1, {polygone(row.x0, 0, 20, 30)}, row.section);
        o->Premier_Poly->Set_Type_Poly(row.kind);
        CDbGrPolysObject* g = local.group(1, 1, {polygone(10, 5, 15, 10)});
        Rect_Reel r = zone();
        short err = -1;
        bool libre = false;
        SemiAutomatic::Placement_Semi_Automatique(&local.drawing(), local.fabric(1), 1, g, &r, &err, &libre);
        EXPECT_EQ(err, 0);
        EXPECT_TRUE(libre);
        expectExtent(g, 10, 5, 25, 15);
    }
}

// A block with a margin of 2 on its left and none on its right stands for polygons
// from 10 to 25: its contour is not centred on them. The group must follow the
// contour's move, not land with its polygons' rectangle centred where the contour's
// centre went (which would put the block 1 over its obstacle).
TEST_F(Glissement, TheGroupFollowsItsContoursMoveNotItsCentre)
{
    CDbGrPolysObject* a = add(0, 0, 20, 30);
    a->Premier_Poly->Set_Type_Poly(-1);
    auto* g = new CDbGrPolysObject();
    g->Contours_Fusion = contourRectangle(8, 5, 17, 10);
    g->Rect_Polys = Rect_Reel(10, 15, 25, 5);
    a->Suivant = g;
    g->Precedent = a;
    // Only a group without polygons keeps a rectangle other than its chain's; the overlap
    // refresh then refuses it for lack of a section, after the slide.
    KivTest::expectThrow<FatalError>([&] { placer(g); }, "Unexpected error:cannot get the work selection.");
    EXPECT_NEAR(g->Contours_Fusion->Rect_Englobant.Gauche + kM, 20.00006, kTol);
    EXPECT_FALSE(Liste_Vect_Intersection(g->Contours_Fusion->Liste_Vect_Contour[0],
                                         a->Premier_Poly->Get_Liste_Dernier_Contour(),
                                         g->Contours_Fusion->Rect_Englobant, a->Premier_Poly->Rect_Englobant));
}

TEST_F(Glissement, WhatCannotBePlacedIsRefusedBeforeAnythingMoves)
{
    CDbGrPolysObject* a = add(0, 0, 20, 30);
    Rect_Reel r = zone();
    short err = -1;
    bool libre = false;
    SemiAutomatic::Placement_Semi_Automatique(&f.drawing(), fabric(), 1, nullptr, &r, &err, &libre);
    EXPECT_EQ(err, 3021);

    // Neither polygon nor chain: nothing stands for the group.
    auto* vide = new CDbGrPolysObject();
    vide->Rect_Polys = Rect_Reel(-5, 15, 10, 5);
    a->Suivant = vide;
    vide->Precedent = a;
    err = -1;
    SemiAutomatic::Placement_Semi_Automatique(&f.drawing(), fabric(), 1, vide, &r, &err, &libre);
    EXPECT_EQ(err, 3024);
    EXPECT_DOUBLE_EQ(vide->Rect_Polys.Gauche, -5.0);
    EXPECT_EQ(fabric()->Direction_Deplacement_Fin, 0);

    std::string const invalid = "Invalid Operation";
    KivTest::expectThrow<AssertionError>(
        [&] { SemiAutomatic::Placement_Semi_Automatique(nullptr, fabric(), 1, a, &r, &err, &libre); }, invalid);
    KivTest::expectThrow<AssertionError>(
        [&] { SemiAutomatic::Placement_Semi_Automatique(&f.drawing(), nullptr, 1, a, &r, &err, &libre); }, invalid);
    KivTest::expectThrow<AssertionError>(
        [&] { SemiAutomatic::Placement_Semi_Automatique(&f.drawing(), fabric(), 1, a, nullptr, &err, &libre); },
        invalid);
    KivTest::expectThrow<AssertionError>(
        [&] { SemiAutomatic::Placement_Semi_Automatique(&f.drawing(), fabric(), 1, a, &r, nullptr, &libre); }, invalid);
    KivTest::expectThrow<AssertionError>(
        [&] { SemiAutomatic::Placement_Semi_Automatique(&f.drawing(), fabric(), 1, a, &r, &err, nullptr); }, invalid);
    expectExtent(a, 0, 0, 20, 30);
}

// A callee that raises halfway leaves nothing allocated (the leak checker sees it) and
// the move direction the slide had set back at 0.
TEST_F(Glissement, ARaisingCalleeReleasesEverythingAndResetsTheDirection)
{
    fabric()->Gap_X = 1.0;
    CDbGrPolysObject* g = f.group(1, 1, {polygone(10, 5, 5, 10), polygone(16, 5, 9, 10)});
    g->Set_Selection(true);
    add(0, 0, 20, 30)->Set_Selection(false);
    // The selection's slide asks the group's section, which it has lost.
    g->Premier_Poly->No_Section = 0;
    KivTest::expectThrow<FatalError>([&] { placer(g); }, "Unexpected error:cannot get the work selection.");
    EXPECT_EQ(fabric()->Direction_Deplacement_Fin, 0);
    EXPECT_EQ(f.layer(1, 1)->Curseur, g);
}

TEST(ContourAPlacer, TheGroupsOwnOutlineOrItsGrownChain)
{
    MarkerFixture f;
    f.layer(1, 1)->Largeur = 150.0;
    CDbGrPolysObject* single = f.group(1, 1, {polygone(10, 5, 15, 10)});
    CDbGrPolysObject* pair = f.group(1, 1, {polygone(30, 5, 5, 10), polygone(40, 5, 5, 10)});
    struct Row
    {
        char const* name;
        CDbGrPolysObject* group;
        double gap;
        bool chain;
        bool single;
        short contours;
        double left;
    };
    for (Row const& row : {Row{"one polygon", single, 0.0, false, true, 1, 9.99994},
                           Row{"one polygon, gap", single, 1.0, true, true, 1, 8.99994},
                           Row{"two polygons", pair, 0.0, false, false, 1, 29.99994},
                           Row{"two polygons, gap", pair, 1.0, true, false, 2, 28.99994}}) {
        SCOPED_TRACE(row.name);
        f.fabric(1)->Gap_X = row.gap;
        f.fabric(1)->Gap_Y = row.gap;
        short err = -1;
        bool chain = !row.chain;
        bool seul = !row.single;
        CDbPolygone* first = nullptr;
        CDbContourObject* w = nullptr;
        SemiAutomatic::Construire_Contour_A_Placer(f.fabric(1), row.group, &err, &chain, &first, &seul, &w);
        EXPECT_EQ(err, 0);
        EXPECT_EQ(chain, row.chain);
        EXPECT_EQ(seul, row.single);
        EXPECT_EQ(first, row.group->Premier_Poly);
        ASSERT_NE(w, nullptr);
        short n = 0;
        for (CDbContourObject* c = w; c != nullptr; c = c->Contour_Suivant)
            ++n;
        EXPECT_EQ(n, row.contours);
        EXPECT_NEAR(w->Rect_Englobant.Gauche, row.left, 1e-6);
        // A copy: the polygon keeps its own list.
        EXPECT_NE(w->Liste_Vect_Contour[0], row.group->Premier_Poly->Get_Liste_Dernier_Contour());
        Detruire_Suite_De_Contours(&w);
    }
}

} // namespace
