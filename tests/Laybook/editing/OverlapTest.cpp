// Overlap marks between placed groups of one work section and with the fabric's
// edges, the full and incremental checks, and the invalid state of selected groups.

#include "KivCore/core/Exceptions.h"
#include "Laybook/editing/Chevauchement.h"
#include "Laybook/marker/contours/ContourObjectsTable.h"
#include "tests/Laybook/MarkerFixture.h"
#include "tests/Laybook/marker/groups/GroupFixture.h"
#include "tests/Laybook/marker/objects/PolygoneFixture.h"
#include "tests/support/Throws.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace KivSystem;
using LaybookTest::MarkerFixture;
using PolygoneTest::polygone;

namespace {

// Width given to the layer in these tests. The rows on the fabric's edges build their boxes from
// it, so a box whose y plus h passes 150 leaves the fabric on the high y side.
double const kOverlapLayerWidth = 150.0;

// Lowest corner and size, not two corners: {5, 2, 10, 4} spans x 5..15 and y 2..6.
struct Box
{
    double x, y, w, h;
};

// The type must be set before the polygon is tested, since it decides which polygons are compared:
// 0 is a piece, 1 a skin. The caller takes the raw pointer and has to place it in a group or own
// it.
CDbPolygone* poly(Box const& b, short type = 0)
{
    CDbPolygone* p = polygone(b.x, b.y, b.w, b.h);
    p->Set_Type_Poly(type);
    return p;
}

// The width is set before a test places its first group. Tests that run a table of rows build a
// local fixture per row instead of using f, so the groups and marks of one row cannot meet those
// of the next.
class Overlap : public ::testing::Test
{
protected:
    Overlap() { f.layer(1, 1)->Largeur = kOverlapLayerWidth; }

    CDbTissusObject* fabric() const { return f.fabric(1); }
    // Looked up again at each call, so it follows the chain as groups are added.
    CDbGrPolysObject* first() const { return fabric()->Premier_GrPolys_Layer(1); }
    // Section 1 is the one the checks are asked about by default; passing 2 puts the group on the
    // same layer but outside that section.
    CDbGrPolysObject* add(Box const& b, short type = 0, short section = 1)
    {
        return f.group(1, 1, {poly(b, type)}, section);
    }
    // True does not simply mean that an overlap exists: the check also answers true when it has
    // just taken away a stale mark.
    bool fullCheck(short section = 1) { return f.drawing().Full_Check_Overlap_Layer(section, fabric(), 1); }

    MarkerFixture f;
};

// The pairs the full check would mark, asked before it: the two groups a and b as one
// pair when they cross, none otherwise, and no mark set by asking.
void expectPairOfMarks(MarkerFixture& f, CDbGrPolysObject* a, CDbGrPolysObject* b, bool crossing)
{
    // Has to run before the full check, because the next line expects both marks still unset.
    std::vector<Paire_Chevauchement> const pairs = Paires_En_Chevauchement(1, f.fabric(1)->Premier_GrPolys_Layer(1));
    EXPECT_FALSE(a->Get_Marque_Intersect_Polys() || b->Get_Marque_Intersect_Polys());
    // Stops here before pairs[0] is read from an empty list. A fatal assertion in a helper leaves
    // the helper alone; the calling test goes on with its own checks.
    ASSERT_EQ(pairs.size(), crossing ? 1u : 0u);
    if (crossing) {
        // Together with the two lines below, this proves the pair is a and b in either order: both
        // sides are one of the two groups, and they differ.
        EXPECT_NE(pairs[0].first.Groupe, pairs[0].second.Groupe);
        EXPECT_TRUE(pairs[0].first.Groupe == a || pairs[0].first.Groupe == b);
        EXPECT_TRUE(pairs[0].second.Groupe == a || pairs[0].second.Groupe == b);
    }
}

TEST_F(Overlap, PairRuleComparesLikeKindsAndPiecesWithSkins)
{
    struct Row
    {
        char const* name;
        short typeA;
        Box a;
        short typeB;
        Box b;
        // One expectation for four results: the pair list, the return value of the full check and
        // the marks of both groups.
        bool marked;
    };
    // The last row uses the same boxes as the second, which share x 5..10 and y 2..4, so the types
    // alone explain the different answer. The skin spans 0..50: a piece at x 10..15 lies inside
    // it, while one at x 45..55 crosses its border. The "skin second" row swaps the two to show
    // that order does not matter.
    Row const rows[] = {
        {"same kind apart", 0, {0, 0, 10, 4}, 0, {20, 0, 10, 4}, false},
        {"same kind crossing", 0, {0, 0, 10, 4}, 0, {5, 2, 10, 4}, true},
        {"piece inside a skin", 1, {0, 0, 50, 50}, 0, {10, 10, 5, 5}, false},
        {"piece crossing a skin", 1, {0, 0, 50, 50}, 0, {45, 10, 10, 5}, true},
        {"skin second", 0, {45, 10, 10, 5}, 1, {0, 0, 50, 50}, true},
        {"kinds 2 and 3 crossing", 2, {0, 0, 10, 4}, 3, {5, 2, 10, 4}, false},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        MarkerFixture local;
        local.layer(1, 1)->Largeur = kOverlapLayerWidth;
        CDbGrPolysObject* a = local.group(1, 1, {poly(row.a, row.typeA)});
        CDbGrPolysObject* b = local.group(1, 1, {poly(row.b, row.typeB)});
        expectPairOfMarks(local, a, b, row.marked);
        EXPECT_EQ(local.drawing().Full_Check_Overlap_Layer(1, local.fabric(1), 1), row.marked);
        EXPECT_EQ(a->Get_Marque_Intersect_Polys(), row.marked);
        EXPECT_EQ(b->Get_Marque_Intersect_Polys(), row.marked);
    }
}

TEST_F(Overlap, TwoPolygonsOfOneGroupMarkEachOther)
{
    // The first two boxes share x 5..10 and y 2..4; the third starts at x 40 and must stay
    // unmarked although its group has an overlap.
    CDbGrPolysObject* g = f.group(1, 1, {poly({0, 0, 10, 4}), poly({5, 2, 10, 4}), poly({40, 0, 10, 4})});
    std::vector<Paire_Chevauchement> const pairs = Paires_En_Chevauchement(1, first());
    ASSERT_EQ(pairs.size(), 1u);
    // A piece is named by its group and its place in the group's polygon chain, counted from 0.
    // Both sides carry the same group here, so pairs inside one group are not skipped.
    EXPECT_TRUE(pairs[0].first == (Piece_Chevauchement{g, 0}));
    EXPECT_TRUE(pairs[0].second == (Piece_Chevauchement{g, 1}));
    EXPECT_TRUE(fullCheck());
    CDbPolygone* p = g->Premier_Poly;
    EXPECT_TRUE(Get_Marque_Intersect_Poly(p));
    EXPECT_TRUE(Get_Marque_Intersect_Poly(p->Poly_Suivant));
    EXPECT_FALSE(Get_Marque_Intersect_Poly(p->Poly_Suivant->Poly_Suivant));
}

TEST_F(Overlap, FabricEdgesAllowASmallToleranceAndLeaveTheFarEndOpen)
{
    struct Row
    {
        char const* name;
        Box box;
        bool folded;
        bool marked;
    };
    // The low sides accept 0.005 outside and refuse 0.01; the high y side accepts 0.008 and
    // refuses 0.0091. For example, y = 150 + 0.0091 - 4 with a height of 4 ends at 150.0091 and is
    // marked. A box at x 6000 is not marked, as the check sets no limit at the right end.
    Row const rows[] = {
        {"xmin within tolerance", {-0.005, 10, 10, 4}, false, false},
        {"xmin past tolerance", {-0.01, 10, 10, 4}, false, true},
        {"ymin past tolerance", {10, -0.01, 10, 4}, false, true},
        {"ymax within tolerance", {10, kOverlapLayerWidth + 0.008 - 4, 10, 4}, false, false},
        {"ymax just over", {10, kOverlapLayerWidth + 0.0091 - 4, 10, 4}, false, true},
        {"far beyond the right end", {6000, 10, 10, 4}, false, false},
        {"folded group across the edge", {10, kOverlapLayerWidth + 0.00006 - 4, 10, 4}, true, false},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        MarkerFixture local;
        local.layer(1, 1)->Largeur = kOverlapLayerWidth;
        CDbGrPolysObject* g = local.group(1, 1, {poly(row.box)});
        g->Plie = row.folded;
        EXPECT_EQ(local.drawing().Full_Check_Overlap_Layer(1, local.fabric(1), 1), row.marked);
        EXPECT_EQ(g->Get_Marque_Intersect_Polys(), row.marked);
    }
}

TEST_F(Overlap, FullCheckReportsAMarkThatWasJustRemoved)
{
    CDbGrPolysObject* g = add({0, 0, 10, 4});
    // A false mark set by hand: the group stands alone and inside the width. The first check
    // clears it and reports the change, and the second finds nothing to change and answers false.
    g->Set_Marque_Intersect_Polys(true);
    EXPECT_TRUE(fullCheck());
    EXPECT_FALSE(g->Get_Marque_Intersect_Polys());
    EXPECT_FALSE(fullCheck());
}

TEST_F(Overlap, StandByGroupsNeitherMarkNorInvalidate)
{
    CDbGrPolysObject* placed = add({0, 0, 10, 4});
    // Covers part of the placed group, x 5..10 and y 2..4, so the section number alone keeps the
    // two from being a pair.
    CDbGrPolysObject* standBy = add({5, 2, 10, 4}, 0, 2);
    EXPECT_TRUE(Paires_En_Chevauchement(1, first()).empty());
    EXPECT_FALSE(fullCheck(1));
    EXPECT_FALSE(placed->Get_Marque_Intersect_Polys());
    EXPECT_FALSE(standBy->Get_Marque_Intersect_Polys());
    // Started at -1 so that reading 0 afterwards proves the call wrote its error code.
    short error = -1;
    EXPECT_FALSE(Invalider_GrPolys_Inter(&f.drawing(), 1, fabric(), 1, &error));
    EXPECT_EQ(error, 0);
    EXPECT_FALSE(placed->Invalide);
}

// Ten polygons; the first two overlap but carry no mark, so only a full recheck finds
// them. The quarter share decides whether the incremental check does one.
TEST_F(Overlap, IncrementalCheckRechecksEverythingPastAQuarterMarked)
{
    struct Row
    {
        int marked;
        bool recheck;
    };
    // Three marked out of ten is 30 percent, past the quarter, and brings the full recheck. Two
    // out of ten is 20 percent, and then the unmarked overlap of the first two groups goes
    // unfound.
    for (Row const row : {Row{3, true}, Row{2, false}}) {
        SCOPED_TRACE(row.marked);
        MarkerFixture local;
        local.layer(1, 1)->Largeur = kOverlapLayerWidth;
        std::vector<CDbGrPolysObject*> groups;
        groups.push_back(local.group(1, 1, {poly({0, 0, 10, 4})}));
        groups.push_back(local.group(1, 1, {poly({5, 2, 10, 4})}));
        // These stand at x 40, 60 up to 180 and y 50, ten units apart and clear of the first two,
        // so a mark on one of them is false.
        for (int i = 2; i < 10; ++i)
            groups.push_back(local.group(1, 1, {poly({20.0 * i, 50, 10, 4})}));
        // Marks go to groups from index 2 on, never to the overlapping pair, so a mark found on
        // that pair later can come from the full recheck alone.
        for (int i = 0; i < row.marked; ++i)
            groups[2 + i]->Set_Marque_Intersect_Polys(true);
        QVector<Rect_Reel> changed;
        Full_Check_Overlap_Entre_Polys_Layer_Si(&local.drawing(), 1, local.fabric(1), 1,
                                                local.fabric(1)->Premier_GrPolys_Layer(1), true, &changed);
        EXPECT_EQ(groups[0]->Get_Marque_Intersect_Polys(), row.recheck);
        EXPECT_EQ(groups[1]->Get_Marque_Intersect_Polys(), row.recheck);
        // The false marks go in both rows: a marked polygon is retested even when the full recheck
        // is not done.
        for (int i = 2; i < 10; ++i)
            EXPECT_FALSE(groups[i]->Get_Marque_Intersect_Polys()) << i;
        // Every polygon whose mark changed is redrawn.
        for (int i = 0; i < 2 + row.marked; ++i)
            EXPECT_EQ(changed.contains(groups[i]->Get_Rect_Englobant_GrPolys()), i >= 2 || row.recheck) << i;
    }
}

TEST_F(Overlap, IncrementalCheckNeedsARectangleList)
{
    // One unmarked group with no overlap is enough: the list is required even when there would be
    // nothing to redraw.
    add({0, 0, 10, 4});
    KivTest::expectThrow<AssertionError>(
        [&] { Full_Check_Overlap_Entre_Polys_Layer_Si(&f.drawing(), 1, fabric(), 1, first(), true, nullptr); },
        "Invalid Operation");
}

TEST_F(Overlap, AfterAMoveOnlyMarksNearTheOldOrNewPlaceAreRetested)
{
    // b moved from (5, 2) to (20, 0): its old overlap with a is gone. c is marked far
    // from both places and keeps its mark.
    CDbGrPolysObject* a = add({0, 0, 10, 4});
    CDbGrPolysObject* b = add({20, 0, 10, 4});
    CDbGrPolysObject* c = add({100, 50, 10, 4});
    // Overlaps c in y 52..54 but carries no mark. It must stay unmarked, which shows that the
    // check after a move does not search for new overlaps far from the two places.
    CDbGrPolysObject* d = add({100, 52, 10, 4});
    for (CDbGrPolysObject* g : {a, b, c})
        g->Set_Marque_Intersect_Polys(true);
    // Built from two opposite corners, unlike Box: (5, 2) to (15, 6) is a 10 by 4 place. It
    // reaches a, which spans x 0..10, and that is why a's mark is retested.
    Rect_Reel const oldRect(t_Point2D(5, 2), t_Point2D(15, 6));
    Rect_Reel const newRect(t_Point2D(20, 0), t_Point2D(30, 4));
    QVector<Rect_Reel> changed;
    Check_Overlap_Polys_Deplaces(&f.drawing(), 1, fabric(), 1, first(), oldRect, newRect, true, &changed);
    EXPECT_FALSE(a->Get_Marque_Intersect_Polys());
    EXPECT_FALSE(b->Get_Marque_Intersect_Polys());
    EXPECT_TRUE(c->Get_Marque_Intersect_Polys());
    EXPECT_FALSE(d->Get_Marque_Intersect_Polys());
    EXPECT_TRUE(changed.contains(a->Get_Rect_Englobant_GrPolys()));
    EXPECT_TRUE(changed.contains(b->Get_Rect_Englobant_GrPolys()));
}

TEST_F(Overlap, AfterPlacementTheObstacleOwnerIsMarked)
{
    CDbGrPolysObject* obstacle = add({0, 0, 10, 4});
    CDbGrPolysObject* other = add({40, 0, 10, 4});
    // Spans x 5..15 and y 2..6: it crosses the obstacle and the loose outline, and stays clear of
    // the group at x 40.
    CDbGrPolysObject* placed = add({5, 2, 10, 4});
    // An obstacle outline that belongs to no group of the layer marks only the placed side.
    std::unique_ptr<CDbPolygone> loose(poly({8, 0, 10, 4}));
    // The table lists polygons that have other holders: two sit in the chains of their groups and
    // the loose one belongs to its unique_ptr. It is emptied at the end of the test, before it is
    // destroyed.
    CDbContourObjectsTable obstacles;
    obstacles.Inserer_Polygone_Liste(obstacle->Premier_Poly);
    obstacles.Inserer_Polygone_Liste(other->Premier_Poly);
    obstacles.Inserer_Polygone_Liste(loose.get());

    // The loose outline does cross the placed group, in x 8..15 and y 2..4, but the search finds
    // no owner for it, so there is no second side to mark.
    CDbPolygone* owner = nullptr;
    CDbGrPolysObject* ownerGroup = nullptr;
    Retourner_Poly_Ou_GrPolys_Fusing_Correspondant(fabric(), 1, loose->Get_Liste_Dernier_Contour(), &owner,
                                                   &ownerGroup);
    EXPECT_EQ(owner, nullptr);
    EXPECT_EQ(ownerGroup, nullptr);

    // No fusion contours are given and the flag is false, so the placed group is tested by its
    // polygons.
    Verifier_Intersection_Apres_Placement(&f.drawing(), fabric(), 1, placed, nullptr, false, &obstacles);
    EXPECT_TRUE(placed->Get_Marque_Intersect_Polys());
    EXPECT_TRUE(obstacle->Get_Marque_Intersect_Polys());
    EXPECT_FALSE(other->Get_Marque_Intersect_Polys());
    EXPECT_FALSE(loose->Marque_Intersection);
    obstacles.clearContents();
}

TEST_F(Overlap, InvalidWalkCountsOnlyNewlyInvalidGroups)
{
    CDbGrPolysObject* a = add({0, 0, 10, 4});
    CDbGrPolysObject* b = add({5, 2, 10, 4});
    // Reaches y -1, well past the tolerance at the low edge, and meets no other group: the edge
    // alone makes it invalid.
    CDbGrPolysObject* edge = add({50, -1, 10, 4});
    short error = -1;
    EXPECT_TRUE(Invalider_GrPolys_Inter(&f.drawing(), 1, fabric(), 1, &error));
    EXPECT_EQ(error, 0);
    // a meets b after it; b has nothing after it; the third leaves the fabric.
    EXPECT_TRUE(a->Invalide);
    EXPECT_TRUE(a->Premier_Poly->Marque_Invalide);
    EXPECT_FALSE(b->Invalide);
    EXPECT_TRUE(edge->Invalide);
    // The overlap and the edge crossing are still there, but both groups are already invalid, so
    // the second walk has nothing new to report.
    EXPECT_FALSE(Invalider_GrPolys_Inter(&f.drawing(), 1, fabric(), 1, &error));
    EXPECT_EQ(error, 0);

    // Clears the state of the group and of its polygon together; the two lines after the error
    // check hold both to it.
    a->Enlever_Id_Invalide_GrPolys(&f.drawing(), fabric(), &error);
    EXPECT_EQ(error, 0);
    EXPECT_FALSE(a->Invalide);
    EXPECT_FALSE(a->Premier_Poly->Marque_Invalide);
}

TEST_F(Overlap, InvalidStateStopsAtTheFirstErrorAndKeepsTheGroupByte)
{
    CDbGrPolysObject* g = f.group(1, 1, {poly({0, 0, 10, 4}), poly({20, 0, 10, 4})});
    // A piece the fabric does not have: its identification text cannot be built.
    g->Premier_Poly->Index_Piece = 7;
    // Started at 0 here, the reverse of the other tests, because the call is expected to fail and
    // must change it.
    short error = 0;
    Invalide_GrPolys(&f.drawing(), fabric(), g, &error);
    EXPECT_NE(error, 0);
    // The state is left half set: the first polygon was marked before its text failed, the second
    // was not reached, and the group's own flag stays false. A caller has to look at the error,
    // not at the flags.
    EXPECT_TRUE(g->Premier_Poly->Marque_Invalide);
    EXPECT_FALSE(g->Premier_Poly->Poly_Suivant->Marque_Invalide);
    EXPECT_FALSE(g->Invalide);
}

// A group of one polygon whose fusion contours, one per box, stand for it.
CDbGrPolysObject* fused(MarkerFixture& f, Box const& polygon, std::vector<Box> const& contours, short type = 0)
{
    CDbGrPolysObject* g = f.group(1, 1, {poly(polygon, type)});
    // Points at the link to fill next: first the group's own, then the Contour_Suivant of the
    // contour just added. This keeps the boxes' order without a special case for the first one,
    // and an empty list leaves the group unfused.
    CDbContourObject** slot = &g->Contours_Fusion;
    for (Box const& b : contours) {
        *slot = GroupTest::contour(b.x, b.y, b.w, b.h);
        slot = &(*slot)->Contour_Suivant;
    }
    // Has to come after the links are filled. A contour over x 19..31 reaches beyond its polygon's
    // 20..30, which a rectangle computed earlier could not take in.
    g->Calcul_Rect_Englobant_Groupe();
    return g;
}

TEST_F(Overlap, FusionContoursStandForTheirPolygons)
{
    // The first group's polygon spans x 20..30, y 20..24 and its contour x 19..31, y 19..25.
    // A second contour of a group is of no piece kind: it only meets other such contours.
    struct Row
    {
        char const* name;
        // Builders rather than groups, because the groups must be made inside the row's own
        // fixture, a before b in the chain.
        std::function<CDbGrPolysObject*(MarkerFixture&)> a;
        std::function<CDbGrPolysObject*(MarkerFixture&)> b;
        bool marked;
    };
    // The contour stands one unit outside the polygon on all sides. A box starting at x 30.5
    // therefore meets the contour, which ends at 31, and misses the polygon, which ends at 30.
    auto const around = [](MarkerFixture& f) { return fused(f, {20, 20, 10, 4}, {{19, 19, 12, 6}}); };
    // The second contour spans x 50..60 and y 20..24, away from the group's own polygon.
    auto const twoContours = [](MarkerFixture& f) {
        return fused(f, {20, 20, 10, 4}, {{19, 19, 12, 6}, {50, 20, 10, 4}});
    };
    auto const skin = [](MarkerFixture& f) { return fused(f, {20, 20, 50, 50}, {{19, 19, 52, 52}}, 1); };
    std::vector<Row> const rows = {
        {"a contour crossing a polygon", around,
         [](MarkerFixture& f) {
             return f.group(1, 1, {poly({30.5, 20, 10, 4})});
         },
         true},
        {"a polygon crossing a contour",
         [](MarkerFixture& f) {
             return f.group(1, 1, {poly({30.5, 20, 10, 4})});
         },
         around, true},
        {"contours crossing", around,
         [](MarkerFixture& f) {
             // The polygons are 2.5 apart, from x 30 to 32.5; the contours share x 30.5..31, and
             // that makes the pair.
             return fused(f, {32.5, 20, 10, 4}, {{30.5, 19, 12, 6}});
         },
         true},
        {"contours apart", around,
         [](MarkerFixture& f) {
             return fused(f, {34, 20, 10, 4}, {{33, 19, 12, 6}});
         },
         false},
        {"a second contour over a polygon", twoContours,
         [](MarkerFixture& f) {
             // Spans x 55..65 and y 21..25, so it does cross the second contour. No pair is
             // expected, because a second contour is not compared with pieces.
             return f.group(1, 1, {poly({55, 21, 10, 4})});
         },
         false},
        {"second contours crossing", twoContours,
         [](MarkerFixture& f) {
             // The first contour, at x 79..91, is clear of everything. The second crosses the
             // other group's second contour in x 55..60, so two such contours do form a pair.
             return fused(f, {80, 20, 10, 4}, {{79, 19, 12, 6}, {55, 21, 10, 4}});
         },
         true},
        {"a piece inside a skin's contour", skin,
         [](MarkerFixture& f) {
             return f.group(1, 1, {poly({30, 30, 5, 5})});
         },
         false},
        {"a piece crossing a skin's contour", skin,
         [](MarkerFixture& f) {
             // Spans x 68..73 and so crosses the skin contour's border at x 71.
             return f.group(1, 1, {poly({68, 30, 5, 5})});
         },
         true},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        MarkerFixture local;
        local.layer(1, 1)->Largeur = kOverlapLayerWidth;
        CDbGrPolysObject* a = row.a(local);
        CDbGrPolysObject* b = row.b(local);
        expectPairOfMarks(local, a, b, row.marked);
        EXPECT_EQ(local.drawing().Full_Check_Overlap_Layer(1, local.fabric(1), 1), row.marked);
        EXPECT_EQ(a->Get_Marque_Intersect_Polys(), row.marked);
        EXPECT_EQ(b->Get_Marque_Intersect_Polys(), row.marked);
    }
}

TEST_F(Overlap, AFusedGroupIsEdgeTestedByItsContours)
{
    // The polygon stays inside the width; the contour around it does not.
    struct Row
    {
        char const* name;
        bool folded;
        bool marked;
    };
    for (Row const& row : {Row{"flat", false, true}, Row{"folded", true, false}}) {
        SCOPED_TRACE(row.name);
        MarkerFixture local;
        local.layer(1, 1)->Largeur = kOverlapLayerWidth;
        // The polygon ends at y 149, inside the width of 150. The contour starts at 144 and is 6.5
        // high, so it ends at 150.5, far past the tolerance; the same group is left unmarked once
        // folded.
        CDbGrPolysObject* g = fused(local, {10, kOverlapLayerWidth - 5, 10, 4}, {{9, kOverlapLayerWidth - 6, 12, 6.5}});
        g->Plie = row.folded;
        EXPECT_EQ(local.drawing().Full_Check_Overlap_Layer(1, local.fabric(1), 1), row.marked);
        EXPECT_EQ(g->Get_Marque_Intersect_Polys(), row.marked);
    }
}

TEST_F(Overlap, AfterAMoveAMarkedFusedGroupIsRecheckedByItsContours)
{
    // b moved from (28, 20) to (40, 20); c still crosses a's contour above a's polygon, far
    // from both places of b.
    CDbGrPolysObject* a = fused(f, {20, 20, 10, 4}, {{19, 19, 12, 6}});
    CDbGrPolysObject* b = add({40, 20, 10, 4});
    // Spans y 24.5..26.5: above a's polygon, which ends at 24, and across a's contour, which ends
    // at 25. Retesting a by its polygon would wrongly drop its mark.
    CDbGrPolysObject* c = add({25, 24.5, 4, 2});
    // Stands alone, so the mark set below is false. An unfused group this far from the move would
    // keep it.
    CDbGrPolysObject* d = fused(f, {80, 20, 10, 4}, {{79, 19, 12, 6}});
    for (CDbGrPolysObject* g : {a, b, c, d})
        g->Set_Marque_Intersect_Polys(true);
    Rect_Reel const oldRect(t_Point2D(28, 20), t_Point2D(38, 24));
    Rect_Reel const newRect(t_Point2D(40, 20), t_Point2D(50, 24));
    QVector<Rect_Reel> changed;
    Check_Overlap_Polys_Deplaces(&f.drawing(), 1, fabric(), 1, first(), oldRect, newRect, true, &changed);
    EXPECT_TRUE(a->Get_Marque_Intersect_Polys());
    EXPECT_FALSE(b->Get_Marque_Intersect_Polys());
    EXPECT_TRUE(c->Get_Marque_Intersect_Polys());
    // A marked fused group is rechecked wherever it stands.
    EXPECT_FALSE(d->Get_Marque_Intersect_Polys());
    EXPECT_TRUE(changed.contains(d->Get_Rect_Englobant_GrPolys()));
}

TEST_F(Overlap, AfterPlacementAFusedObstacleMarksItsWholeGroup)
{
    CDbGrPolysObject* obstacle = fused(f, {20, 20, 10, 4}, {{19, 19, 12, 6}});
    // Its polygon starts at x 32, one unit clear of the obstacle's contour, which ends at 31. Its
    // contour starts at 30.5 and crosses it.
    CDbGrPolysObject* placed = fused(f, {32, 20, 10, 4}, {{30.5, 19, 12, 6}});
    CDbContourObjectsTable obstacles;
    obstacles.Inserer_Contour_Liste(obstacle->Contours_Fusion);

    // A fused group is known by its contours, never by its polygons.
    CDbPolygone* owner = nullptr;
    CDbGrPolysObject* ownerGroup = nullptr;
    Retourner_Poly_Ou_GrPolys_Fusing_Correspondant(fabric(), 1, obstacle->Contours_Fusion->Liste_Vect_Contour[0],
                                                   &owner, &ownerGroup);
    EXPECT_EQ(owner, nullptr);
    EXPECT_EQ(ownerGroup, obstacle);
    Retourner_Poly_Ou_GrPolys_Fusing_Correspondant(fabric(), 1, obstacle->Premier_Poly->Get_Liste_Dernier_Contour(),
                                                   &owner, &ownerGroup);
    // ownerGroup still held the obstacle from the search before, so null here also shows that the
    // search resets its results when it finds nothing.
    EXPECT_EQ(owner, nullptr);
    EXPECT_EQ(ownerGroup, nullptr);

    // Its polygons alone do not reach the obstacle; its contours do.
    Verifier_Intersection_Apres_Placement(&f.drawing(), fabric(), 1, placed, placed->Contours_Fusion, false,
                                          &obstacles);
    EXPECT_FALSE(placed->Get_Marque_Intersect_Polys());
    EXPECT_FALSE(obstacle->Get_Marque_Intersect_Polys());
    Verifier_Intersection_Apres_Placement(&f.drawing(), fabric(), 1, placed, placed->Contours_Fusion, true, &obstacles);
    EXPECT_TRUE(placed->Get_Marque_Intersect_Polys());
    EXPECT_TRUE(obstacle->Get_Marque_Intersect_Polys());
    obstacles.clearContents();
}

TEST_F(Overlap, AFusedSelectedGroupIsInvalidWhenItsContoursMeetAnything)
{
    struct Row
    {
        char const* name;
        std::vector<Box> contours;
        Box other;
        bool invalid;
    };
    // The group's contour ends at x 31: a neighbour at 30.5 crosses it and one at 32 does not. In
    // the last row the neighbour is far off at x 60, and the group's two contours share x 30..31,
    // which is enough to make it invalid.
    Row const rows[] = {
        {"contour over a polygon", {{19, 19, 12, 6}}, {30.5, 20, 10, 4}, true},
        {"contour clear", {{19, 19, 12, 6}}, {32, 20, 10, 4}, false},
        {"its own contours crossing", {{19, 19, 12, 6}, {30, 19, 4, 6}}, {60, 20, 10, 4}, true},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        MarkerFixture local;
        local.layer(1, 1)->Largeur = kOverlapLayerWidth;
        CDbGrPolysObject* g = fused(local, {20, 20, 10, 4}, row.contours);
        // Taken out of the selection, so the walk's answer depends on the fused group alone while
        // this one still counts as something to meet.
        local.group(1, 1, {poly(row.other)})->Set_Selection(false);
        short error = -1;
        EXPECT_EQ(Invalider_GrPolys_Inter(&local.drawing(), 1, local.fabric(1), 1, &error), row.invalid);
        EXPECT_EQ(error, 0);
        EXPECT_EQ(g->Invalide, row.invalid);
    }
}

} // namespace
