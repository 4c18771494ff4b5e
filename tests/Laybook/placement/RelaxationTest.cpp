// Relaxation of a working list along slices: the push of the part of a slice beyond
// an overlapped polygon, negative coordinates brought back, the neighbour filing, the
// clearance vector, and inputs that must neither crash nor loop.

#include "Laybook/placement/Relaxation.h"

#include "Laybook/marker/contours/MarkPointObject.h"
#include "Laybook/marker/objects/PolygoneTable.h"
#include "Laybook/placement/Compaction.h"
#include "tests/Laybook/marker/objects/PolygoneFixture.h"
#include "tests/Laybook/placement/Boites.h"
#include "tests/Laybook/placement/PlacementOracle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace KivSystem;
using PolygoneTest::kMarge;
using PolygoneTest::polygone;

namespace RelaxationTest {

using namespace PlacementTest;

class Relaxation : public PolygoneTest::Fixture
{
};

struct Row
{
    char const* name;
    bool vertical;
    std::vector<Boite> avant;
    std::vector<Boite> apres;
};

TEST_F(Relaxation, ThePartOfASliceBeyondAnOverlappedPolygonMovesTogether)
{
    // d = 3.00012 from the rectangles, less the 0.00006 the slide back keeps.
    double const r = 3.00006;
    std::vector<Row> const rows = {
        {"a column",
         true,
         {{1, 1, 11, 11}, {1, 8, 11, 18}, {1, 21, 11, 31}, {21, 1, 31, 11}},
         {{1, 1, 11, 11}, {1, 8 + r, 11, 18 + r}, {1, 21 + r, 11, 31 + r}, {21, 1, 31, 11}}},
        {"a row", false, {{1, 1, 11, 11}, {8, 1, 18, 11}}, {{1, 1, 11, 11}, {8 + r, 1, 18 + r, 11}}},
        {"left of the start", true, {{-4, 1, 6, 11}}, {{kMarge, 1, 10 + kMarge, 11}}},
        {"below the edge", false, {{1, -3, 11, 7}}, {{1, kMarge, 11, 10 + kMarge}}},
        {"apart", true, {{1, 1, 11, 11}, {1, 12, 11, 22}}, {{1, 1, 11, 11}, {1, 12, 11, 22}}},
        // Rectangles meeting by the margins only: not pushed further.
        {"touching", true, {{1, 1, 11, 11}, {1, 11.0001, 11, 21}}, {{1, 1, 11, 11}, {1, 11.0001, 11, 21}}},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        ListeBoites l(row.avant);
        short err = -1;
        Relaxation_Du_Placement_Layer_Selon_Parcours(&l.liste, 0.0, 0.0, row.vertical, &err);
        ASSERT_EQ(err, 0);
        for (std::size_t i = 0; i < row.apres.size(); ++i)
            expectBoite(l.etendue(static_cast<int>(i)), row.apres[i]);
        PlacementOracle::Constat const c = PlacementOracle::examiner(l.polys, 1000.0);
        EXPECT_TRUE(c.propre()) << c.texte();
    }
}

TEST_F(Relaxation, GapsComeOffAgain)
{
    ListeBoites l({{1, 1, 11, 11}, {1, 8, 11, 18}});
    short err = -1;
    Relaxation_Du_Placement_Layer_Selon_Parcours(&l.liste, 2.0, 2.0, true, &err);
    ASSERT_EQ(err, 0);
    for (CDbPolygone* p : l.polys)
        EXPECT_EQ(p->Index_Transfo, 0);
    // The grown outlines are cleared: a full gap between the pieces.
    EXPECT_NEAR(l.etendue(1).y0 - l.etendue(0).y1, 2.0, 0.001);
}

TEST_F(Relaxation, NeighboursAreFiledByWhereTheyMeetTheWatcher)
{
    ListeBoites l({{0, 0, 10, 10}, {0, 10.5, 10, 20}, {10.5, 0, 20, 10}, {0, -10, 10, -0.5}, {30, 30, 40, 40}});
    CDbPolygoneTable dessus, droite, dessous, gauche;
    short err = -1;
    for (CDbPolygone* q : l.polys)
        Calissifier_Poly_Regarde_Dans_Voisins_Du_Poly_Regardant(l.polys[0], q, &dessus, &droite, &dessous, &gauche, &err);
    EXPECT_EQ(err, 0);
    ASSERT_EQ(dessus.size(), 1);
    EXPECT_EQ(dessus.at(0), l.polys[1]);
    ASSERT_EQ(droite.size(), 1);
    EXPECT_EQ(droite.at(0), l.polys[2]);
    // Below the watcher by more than nothing: its rectangle is not grown downwards.
    EXPECT_TRUE(dessous.isEmpty());
    EXPECT_TRUE(gauche.isEmpty());
}

TEST_F(Relaxation, TheClearanceVectorLeavesTheWatchedPolygonWhereItWas)
{
    ListeBoites l({{1, 1, 11, 11}, {1, 8, 11, 18}});
    CDbPolygone* P = l.polys[0];
    CDbPolygone* Q = l.polys[1];
    short err = -1;
    double const d = Distance_Max_A_Pousser_Pour_Degager(P, Q, true, &err);
    EXPECT_NEAR(d, 3.00012, 1e-9);
    EXPECT_NEAR(Distance_Max_A_Pousser_Pour_Degager(P, Q, false, &err), 10.00012, 1e-9);
    CDbMarkPointObject out;
    out.x = 7;
    EXPECT_FALSE(Pousser_Le_Poly_Inter_Va_Degager(P, d, P, &l.liste, true, &err, &out));
    EXPECT_EQ(out.x, 7);
    EXPECT_FALSE(Pousser_Le_Poly_Inter_Va_Degager(Q, d, P, &l.liste, true, &err, &out));
    EXPECT_EQ(out.x, 0);
    ASSERT_TRUE(Pousser_Le_Poly_Inter_Va_Degager(P, d, Q, &l.liste, true, &err, &out));
    EXPECT_NEAR(out.x, 0.0, 1e-9);
    EXPECT_NEAR(out.y, 3.00006, 1e-7);
    expectBoite(l.etendue(1), {1, 8, 11, 18});
}

TEST_F(Relaxation, HostileSlicesEndWithFiniteValues)
{
    // An outline that is a segment has no width and no height; a piece on the fold
    // overlapping from above cannot be pushed up, which once kept the pushes going.
    ListeBoites segment({{1, 1, 11, 11}, {3, 5, 3, 15}});
    ListeBoites pli({{1, 1, 11, 11}, {1, 5, 11, 15}, {1, 8, 11, 20}});
    pli.polys[2]->Sur_Pli = true;
    for (ListeBoites* l : {&segment, &pli}) {
        for (bool vertical : {true, false}) {
            short err = -1;
            Relaxation_Du_Placement_Layer_Selon_Parcours(&l->liste, 0.0, 0.0, vertical, &err);
            EXPECT_EQ(err, 0);
            for (int i = 0; i < l->liste.size(); ++i) {
                Boite const b = l->etendue(i);
                EXPECT_TRUE(std::isfinite(b.x0) && std::isfinite(b.y0) && std::isfinite(b.x1) && std::isfinite(b.y1));
            }
        }
    }
}

} // namespace RelaxationTest
