// Overlap marks between placed groups of one work section and with the fabric's
// edges, the full and incremental checks, and the invalid state of selected groups.

#include "KivCore/core/Exceptions.h"
#include "Laybook/editing/Chevauchement.h"
#include "Laybook/marker/contours/ContourObjectsTable.h"
#include "tests/Laybook/MarkerFixture.h"
#include "tests/Laybook/marker/objects/PolygoneFixture.h"
#include "tests/support/Throws.h"

#include <gtest/gtest.h>

#include <vector>

using namespace KivSystem;
using LaybookTest::MarkerFixture;
using PolygoneTest::polygone;

namespace {

double const kWidth = 150.0;

struct Box
{
    double x, y, w, h;
};

CDbPolygone* poly(Box const& b, short type = 0)
{
    CDbPolygone* p = polygone(b.x, b.y, b.w, b.h);
    p->Set_Type_Poly(type);
    return p;
}

class Overlap : public ::testing::Test
{
protected:
    Overlap() { f.layer(1, 1)->Largeur = kWidth; }

    CDbTissusObject* fabric() const { return f.fabric(1); }
    CDbGrPolysObject* first() const { return fabric()->Premier_GrPolys_Layer(1); }
    CDbGrPolysObject* add(Box const& b, short type = 0, short section = 1)
    {
        return f.group(1, 1, {poly(b, type)}, section);
    }
    bool fullCheck(short section = 1) { return f.drawing().Full_Check_Overlap_Layer(section, fabric(), 1); }

    MarkerFixture f;
};

TEST_F(Overlap, PairRuleComparesLikeKindsAndPiecesWithSkins)
{
    struct Row
    {
        char const* name;
        short typeA;
        Box a;
        short typeB;
        Box b;
        bool marked;
    };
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
        local.layer(1, 1)->Largeur = kWidth;
        CDbGrPolysObject* a = local.group(1, 1, {poly(row.a, row.typeA)});
        CDbGrPolysObject* b = local.group(1, 1, {poly(row.b, row.typeB)});
        EXPECT_EQ(local.drawing().Full_Check_Overlap_Layer(1, local.fabric(1), 1), row.marked);
        EXPECT_EQ(a->Get_Marque_Intersect_Polys(), row.marked);
        EXPECT_EQ(b->Get_Marque_Intersect_Polys(), row.marked);
    }
}

TEST_F(Overlap, TwoPolygonsOfOneGroupMarkEachOther)
{
    CDbGrPolysObject* g = f.group(1, 1, {poly({0, 0, 10, 4}), poly({5, 2, 10, 4}), poly({40, 0, 10, 4})});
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
    Row const rows[] = {
        {"xmin within tolerance", {-0.005, 10, 10, 4}, false, false},
        {"xmin past tolerance", {-0.01, 10, 10, 4}, false, true},
        {"ymin past tolerance", {10, -0.01, 10, 4}, false, true},
        {"ymax within tolerance", {10, kWidth + 0.008 - 4, 10, 4}, false, false},
        {"ymax just over", {10, kWidth + 0.0091 - 4, 10, 4}, false, true},
        {"far beyond the right end", {6000, 10, 10, 4}, false, false},
        {"folded group across the edge", {10, kWidth + 0.00006 - 4, 10, 4}, true, false},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        MarkerFixture local;
        local.layer(1, 1)->Largeur = kWidth;
        CDbGrPolysObject* g = local.group(1, 1, {poly(row.box)});
        g->Plie = row.folded;
        EXPECT_EQ(local.drawing().Full_Check_Overlap_Layer(1, local.fabric(1), 1), row.marked);
        EXPECT_EQ(g->Get_Marque_Intersect_Polys(), row.marked);
    }
}

TEST_F(Overlap, FullCheckReportsAMarkThatWasJustRemoved)
{
    CDbGrPolysObject* g = add({0, 0, 10, 4});
    g->Set_Marque_Intersect_Polys(true);
    EXPECT_TRUE(fullCheck());
    EXPECT_FALSE(g->Get_Marque_Intersect_Polys());
    EXPECT_FALSE(fullCheck());
}

TEST_F(Overlap, StandByGroupsNeitherMarkNorInvalidate)
{
    CDbGrPolysObject* placed = add({0, 0, 10, 4});
    CDbGrPolysObject* standBy = add({5, 2, 10, 4}, 0, 2);
    EXPECT_FALSE(fullCheck(1));
    EXPECT_FALSE(placed->Get_Marque_Intersect_Polys());
    EXPECT_FALSE(standBy->Get_Marque_Intersect_Polys());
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
    for (Row const row : {Row{3, true}, Row{2, false}}) {
        SCOPED_TRACE(row.marked);
        MarkerFixture local;
        local.layer(1, 1)->Largeur = kWidth;
        std::vector<CDbGrPolysObject*> groups;
        groups.push_back(local.group(1, 1, {poly({0, 0, 10, 4})}));
        groups.push_back(local.group(1, 1, {poly({5, 2, 10, 4})}));
        for (int i = 2; i < 10; ++i)
            groups.push_back(local.group(1, 1, {poly({20.0 * i, 50, 10, 4})}));
        for (int i = 0; i < row.marked; ++i)
            groups[2 + i]->Set_Marque_Intersect_Polys(true);
        QVector<Rect_Reel> changed;
        Full_Check_Overlap_Entre_Polys_Layer_Si(&local.drawing(), 1, local.fabric(1), 1,
                                                local.fabric(1)->Premier_GrPolys_Layer(1), true, &changed);
        EXPECT_EQ(groups[0]->Get_Marque_Intersect_Polys(), row.recheck);
        EXPECT_EQ(groups[1]->Get_Marque_Intersect_Polys(), row.recheck);
        for (int i = 2; i < 10; ++i)
            EXPECT_FALSE(groups[i]->Get_Marque_Intersect_Polys()) << i;
        // Every polygon whose mark changed is redrawn.
        for (int i = 0; i < 2 + row.marked; ++i)
            EXPECT_EQ(changed.contains(groups[i]->Get_Rect_Englobant_GrPolys()), i >= 2 || row.recheck) << i;
    }
}

TEST_F(Overlap, IncrementalCheckNeedsARectangleList)
{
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
    CDbGrPolysObject* d = add({100, 52, 10, 4});
    for (CDbGrPolysObject* g : {a, b, c})
        g->Set_Marque_Intersect_Polys(true);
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
    CDbGrPolysObject* placed = add({5, 2, 10, 4});
    // An obstacle outline that belongs to no group of the layer marks only the placed side.
    std::unique_ptr<CDbPolygone> loose(poly({8, 0, 10, 4}));
    CDbContourObjectsTable obstacles;
    obstacles.Inserer_Polygone_Liste(obstacle->Premier_Poly);
    obstacles.Inserer_Polygone_Liste(other->Premier_Poly);
    obstacles.Inserer_Polygone_Liste(loose.get());

    CDbPolygone* owner = nullptr;
    CDbGrPolysObject* ownerGroup = nullptr;
    Retourner_Poly_Ou_GrPolys_Fusing_Correspondant(fabric(), 1, loose->Get_Liste_Dernier_Contour(), &owner,
                                                   &ownerGroup);
    EXPECT_EQ(owner, nullptr);
    EXPECT_EQ(ownerGroup, nullptr);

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
    CDbGrPolysObject* edge = add({50, -1, 10, 4});
    short error = -1;
    EXPECT_TRUE(Invalider_GrPolys_Inter(&f.drawing(), 1, fabric(), 1, &error));
    EXPECT_EQ(error, 0);
    // a meets b after it; b has nothing after it; the third leaves the fabric.
    EXPECT_TRUE(a->Invalide);
    EXPECT_TRUE(a->Premier_Poly->Marque_Invalide);
    EXPECT_FALSE(b->Invalide);
    EXPECT_TRUE(edge->Invalide);
    EXPECT_FALSE(Invalider_GrPolys_Inter(&f.drawing(), 1, fabric(), 1, &error));
    EXPECT_EQ(error, 0);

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
    short error = 0;
    Invalide_GrPolys(&f.drawing(), fabric(), g, &error);
    EXPECT_NE(error, 0);
    EXPECT_TRUE(g->Premier_Poly->Marque_Invalide);
    EXPECT_FALSE(g->Premier_Poly->Poly_Suivant->Marque_Invalide);
    EXPECT_FALSE(g->Invalide);
}

} // namespace
