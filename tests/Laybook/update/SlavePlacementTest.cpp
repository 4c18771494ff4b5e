// Placing slave polygons after master polygons: where a slave polygon lands and how it
// is turned, which bundle it takes, the replays of cut-down unions, blockings and centre
// folds, the similar-marker driver, the reference driver with its master layers and size
// blocks, and the plan of further images after a mode-3 record.

#include "KivCore/app/Beep.h"
#include "KivCore/core/Exceptions.h"
#include "Laybook/editing/Pliage.h"
#include "Laybook/editing/PrivateScrap.h"
#include "Laybook/marker/groups/GroupeUtility.h"
#include "Laybook/marker/objects/Polygone_Groupes.h"
#include "Laybook/marker/pieces/CutDownObject.h"
#include "Laybook/marker/styles/BlockGrandeursObject.h"
#include "Laybook/marker/styles/BundUtil.h"
#include "Laybook/marker/document/Pieces_Identiques.h"
#include "Laybook/update/DbCommunReference.h"
#include "Laybook/update/Fusion_Styles_Data.h"
#include "Laybook/update/SlavePlacement.h"
#include "Laybook/update/StyleLayerSlave.h"
#include "tests/Laybook/MarkerFixture.h"
#include "tests/support/Throws.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <vector>

using namespace KivSystem;
using LaybookTest::MarkerFixture;
using LaybookTest::Placement;
using LaybookTest::SizeRow;
using LaybookTest::placedAt;

namespace {

// Each vector carries one quantity per layer, not per size. For example, twoSizes({1, 0}, {0, 0})
// orders one piece of size 1 on layer 1 and nothing else, on a marker of two layers.
std::vector<SizeRow> twoSizes(std::vector<short> const& first, std::vector<short> const& second)
{
    return {{1, "1", first}, {2, "2", second}};
}

// Every slave polygon of a layer, left to right.
std::vector<CDbPolygone*> polygonsOf(MarkerFixture& m, short layer = 1)
{
    // Polygons hang in two nested linked lists: groups are chained by Suivant, and the polygons of
    // one group by Poly_Suivant. Both have to be walked, since a group may hold more than one
    // polygon.
    std::vector<CDbPolygone*> out;
    for (CDbGrPolysObject* g = m.layer(1, layer)->Groupes_Places; g != nullptr; g = g->Suivant) {
        for (CDbPolygone* p = g->Premier_Poly; p != nullptr; p = p->Poly_Suivant)
            out.push_back(p);
    }
    // Sorting lets the tests index the result by place on the marker instead of by list order.
    // Polygons with equal left edges come out in no fixed order, so a test with such a tie may
    // compare only what both polygons share.
    std::sort(out.begin(), out.end(), [](CDbPolygone* a, CDbPolygone* b) {
        return a->Rect_Englobant.Gauche < b->Rect_Englobant.Gauche;
    });
    return out;
}

// Counts groups, not polygons, which is how the replay tests tell a union from two separate
// slaves: a united pair counts as one, a refused union still as two.
int groupCount(MarkerFixture& m, short layer = 1)
{
    int n = 0;
    for (CDbGrPolysObject* g = m.layer(1, layer)->Groupes_Places; g != nullptr; g = g->Suivant)
        ++n;
    return n;
}

// A master and a slave of one style and one piece each (4 high), the slave piece mapped
// onto the master piece, and a mode-1 record that pairs size i with size i.
class SlaveWorld
{
public:
    // Both fixtures are built with the same layers, and each size is ordered twice on every layer.
    // A test that needs two markers with different layer counts therefore has to build one of them
    // itself.
    SlaveWorld(double masterWidth, double slaveWidth, std::vector<bool> const& layers = {true})
        : master(layers), slave(layers)
    {
        std::vector<short> const orders(layers.size(), 2);
        master.addStyle("M", twoSizes(orders, orders));
        masterPiece = master.addPiece(1, 1, masterWidth, 4.0);
        slave.addStyle("S", twoSizes(orders, orders));
        slavePiece = slave.addPiece(1, 1, slaveWidth, 4.0);
        // The record is held by a unique_ptr because the walk only borrows it. A test that hands
        // it to a record list must release it first, since the list's destroy call frees it.
        record.reset(Nouveau_Style_Layer(short(layers.size())));
        record->Mode = 1;
        record->Style_Master = 1;
        record->Style_Slave = 1;
        record->Layer_Slave = 1;
        record->Paires_Grandeurs = new Paires_Grandeurs_Data{{1, 1}, {2, 2}};
        // The map is indexed by the master piece's position and gives the slave piece's position.
        // Positions count from 1, so entry 0 is a filler: {0, 1} sends master piece 1 to slave
        // piece 1.
        map = {0, 1};
    }

    // Returns the polygon itself so that a test can change its turns, levels or blocking before
    // walk() reads it. Such changes have to come before the walk, because the slave is created
    // from the master's state at that moment.
    CDbPolygone* placeMaster(Placement const& at, short layer = 1, short size = 1)
    {
        return master.place(1, layer, masterPiece, size, at)->Premier_Poly;
    }

    short walk(short masterLayer = 1, double x = 0.0)
    {
        // Starting from -1 means that a result of 0 can only come from the callee having written
        // it, so a call that never touches the error code also fails the test.
        short error = -1;
        Chercher_Polys_M_Et_Placer_Polys_S_Reference(&slave.drawing(), master.fabric(1), slave.fabric(1), map,
                                                     record.get(), masterLayer, x, &error);
        return error;
    }

    MarkerFixture master;
    MarkerFixture slave;
    CDbPieceObject* masterPiece = nullptr;
    CDbPieceObject* slavePiece = nullptr;
    std::unique_ptr<Style_Layer_Slave_Data> record;
    QVector<int> map;
};

struct GeometryRow
{
    char const* name;
    double slaveWidth;
    double left;
    double right;
};

} // namespace

TEST(SlavePlacementGeometry, AWiderMasterAlignsLeftEdgesElseCentres)
{
    // The master runs from 20 to 30, with its centre at 25. A slave 8 wide keeps the left edge and
    // gives 20 to 28. One 12 wide is centred and gives 25 - 6 = 19 to 25 + 6 = 31. At equal width
    // both rules give 20 to 30.
    std::vector<GeometryRow> const rows = {
        {"master wider", 8.0, 20.0, 28.0},
        {"master narrower", 12.0, 19.0, 31.0},
        {"as wide", 10.0, 20.0, 30.0},
    };
    for (GeometryRow const& row : rows) {
        SCOPED_TRACE(row.name);
        SlaveWorld w(10.0, row.slaveWidth);
        // A 10 x 4 rectangle centred at (25, 32).
        w.placeMaster(placedAt(20.0, 30.0));
        ASSERT_EQ(w.walk(), 0);
        std::vector<CDbPolygone*> const placed = polygonsOf(w.slave);
        ASSERT_EQ(placed.size(), 1u);
        Rect_Reel const r = placed[0]->Rect_Englobant;
        EXPECT_NEAR(r.Gauche, row.left, 1e-3);
        EXPECT_NEAR(r.Droite, row.right, 1e-3);
        // The smaller and larger of Bas and Haut are compared so that the check does not depend on
        // which way the vertical axis of the rectangle runs.
        EXPECT_NEAR(std::min(r.Bas, r.Haut), 30.0, 1e-3);
        EXPECT_NEAR(std::max(r.Bas, r.Haut), 34.0, 1e-3);
        EXPECT_EQ(placed[0]->Index_Piece, 1);
        EXPECT_EQ(placed[0]->Index_Grandeur, 1);
        // The walk's offset moves it along the marker.
        SlaveWorld moved(10.0, row.slaveWidth);
        // A second world is needed because the first already holds a slave. With an offset of 100
        // the narrow slave starts at 20 + 100 = 120, while its place across the fabric is
        // untouched.
        moved.placeMaster(placedAt(20.0, 30.0));
        ASSERT_EQ(moved.walk(1, 100.0), 0);
        EXPECT_NEAR(polygonsOf(moved.slave)[0]->Rect_Englobant.Gauche, row.left + 100.0, 1e-3);
    }
}

TEST(SlavePlacementGeometry, TheSlaveFollowsTheMastersTurnsMirrorsAngleAndScale)
{
    SlaveWorld w(10.0, 8.0);
    CDbPolygone* m = w.placeMaster(placedAt(20.0, 30.0));
    // The slave stores the turn in the range 0 to 7, in steps of 45 degrees, so -1 becomes -1 + 8
    // = 7. The master's negative value is deliberately out of that range.
    m->Nb_Rotations_45 = -1;
    m->Sym_X = true;
    m->Sym_Y = true;
    m->Angle_Fin = 2.5;
    ASSERT_EQ(w.walk(), 0);
    CDbPolygone* s = polygonsOf(w.slave).at(0);
    EXPECT_EQ(s->Nb_Rotations_45, 7);
    EXPECT_TRUE(s->Sym_X);
    EXPECT_TRUE(s->Sym_Y);
    EXPECT_DOUBLE_EQ(s->Angle_Fin, 2.5);

    // Scaled to twice its size about its centre, the slave is wider than the master and
    // is centred on it.
    SlaveWorld scaled(10.0, 8.0);
    CDbPolygone* big = scaled.placeMaster(placedAt(20.0, 30.0));
    // The scaled width decides which alignment applies: 8 x 2 = 16 exceeds the master's 10, so the
    // slave is centred on (25, 32) and spans 17 to 33. Unscaled, the same piece would have kept
    // the left edge at 20.
    big->Scale.Pourcentage = 200.0f;
    ASSERT_EQ(scaled.walk(), 0);
    Rect_Reel const r = polygonsOf(scaled.slave).at(0)->Rect_Englobant;
    EXPECT_NEAR(r.Droite - r.Gauche, 16.0, 1e-3);
    EXPECT_NEAR((r.Gauche + r.Droite) / 2.0, 25.0, 1e-3);
    EXPECT_NEAR((r.Bas + r.Haut) / 2.0, 32.0, 1e-3);
}

TEST(SlavePlacementCreation, TheSlaveCountsAsPlacedInItsSectionAndRaisesTheLength)
{
    SlaveWorld w(10.0, 8.0);
    // The last argument puts the master in section 2. The slave has to inherit that section, which
    // is checked below through the section lookup.
    CDbPolygone* m = w.placeMaster(placedAt(20.0, 30.0, false, 2));
    CDbGrPolysObject* group = nullptr;
    short error = -1;
    // The remaining quantity is read before the creation, since only the difference matters: one
    // created slave must use up exactly one piece of size 1 on layer 1.
    short const before = w.slavePiece->Get_Qte_Piece_Grandeur_Layer(1, true, 1);
    Creer_Et_Placer_Un_Poly_Slave(&w.slave.drawing(), w.slave.fabric(1), 1, false, m, w.slavePiece, 1, 1, 0.0, &group,
                                  &error);
    ASSERT_EQ(error, 0);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(w.slavePiece->Get_Qte_Piece_Grandeur_Layer(1, true, 1), before - 1);
    EXPECT_EQ(Get_Poly_Dans_Quelle_Section(group->Premier_Poly, &error), 2);
    // The slave keeps the master's left edge at 20 and is 8 wide, so it ends at 28. The occupied
    // length of the layer must reach at least that far.
    EXPECT_GE(w.slave.layer(1, 1)->Longueur_Occupee, 28.0);
    EXPECT_EQ(groupCount(w.slave), 1);
}

TEST(SlavePlacementCreation, ACopyBeyondTheSlaveQuantityOrADuplicateIdentityTakesAFreshBundle)
{
    SlaveWorld w(10.0, 8.0);
    Placement at = placedAt(20.0, 30.0);
    // Bundle letter 66 with number 2 is a copy the slave's order of two does not reach, whereas
    // letter 66 with number 1 is accepted further down. The slave then cannot keep the master's
    // identity and gets 65 with number 1.
    at.bundle = 66;
    at.bundleTable = 2;
    CDbPolygone* beyond = w.placeMaster(at);
    CDbGrPolysObject* group = nullptr;
    short error = -1;
    Creer_Et_Placer_Un_Poly_Slave(&w.slave.drawing(), w.slave.fabric(1), 1, false, beyond, w.slavePiece, 1, 1, 0.0,
                                  &group, &error);
    ASSERT_EQ(error, 0);
    EXPECT_EQ(group->Premier_Poly->Bundle_Lettre, 65);
    EXPECT_EQ(group->Premier_Poly->No_Bundle, 1);

    SlaveWorld d(10.0, 8.0);
    at.bundle = 66;
    at.bundleTable = 1;
    // Two master polygons now share the identity 66 and 1. The one at 20 is expected to pass it
    // on, and the one at 40 finds it taken and needs another.
    d.placeMaster(at);
    at.x = 40.0;
    d.placeMaster(at);
    ASSERT_EQ(d.walk(), 0);
    std::vector<CDbPolygone*> const placed = polygonsOf(d.slave);
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_EQ(placed[0]->Bundle_Lettre, 66);
    EXPECT_EQ(placed[0]->No_Bundle, 1);
    // Letter and number together form the identity, so only the pair has to differ. The test
    // leaves open which free bundle is chosen, but a letter of 0 would mean that none was given.
    EXPECT_FALSE(placed[1]->Bundle_Lettre == 66 && placed[1]->No_Bundle == 1);
    EXPECT_NE(placed[1]->Bundle_Lettre, 0);
}

TEST(SlavePlacementReplay, ACutDownPairIsUnitedOnTheSlave)
{
    SlaveWorld w(10.0, 8.0);
    CDbPolygone* p = w.placeMaster(placedAt(20.0, 30.0));
    // The second part is attached to the first polygon's group side by side: the first is 10 wide
    // from 20, so the second begins at 30. Together they are the pair that the union replays.
    CDbPolygone* r = LaybookTest::attachSecondPart(w.master, 1, p, w.masterPiece, 1, placedAt(30.0, 30.0));
    p->Pos_Cut_Down = new CDbCutDownObject();
    // The master's union level.
    p->Index_Transfo = 1;
    // Each level of Sorte_liste_vect_poly records what produced the contour at that level. In
    // these tests 1 goes with a blocking, 2 with a union and 3 with a centre fold, and
    // Index_Transfo names the level in force. The base contour is copied so that level 1 has a
    // contour of its own.
    p->Sorte_liste_vect_poly[1] = 2;
    Dupliquer_Liste_Vect(p->Liste_Vect_Contour[0], &p->Liste_Vect_Contour[1]);
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(w.walk(), 0);
    // Two master polygons were placed, so a single slave group shows that the replay joined them
    // instead of leaving two.
    ASSERT_EQ(groupCount(w.slave), 1);
    CDbPolygone* united = w.slave.layer(1, 1)->Groupes_Places->Premier_Poly;
    EXPECT_NE(united->Poly_Cut_Down, nullptr);
    EXPECT_NE(united->Pos_Cut_Down, nullptr);
    EXPECT_EQ(united->Sorte_liste_vect_poly[united->Index_Transfo], 2);
    // The replay leaves the united group as the layer's current and selected one, but with the
    // cut-down selection cleared. Code that runs after the walk finds the layer in this state.
    EXPECT_TRUE(w.slave.layer(1, 1)->Groupes_Places->Get_Selection());
    EXPECT_EQ(w.slave.layer(1, 1)->Groupes_Courants, w.slave.layer(1, 1)->Groupes_Places);
    EXPECT_FALSE(w.slave.layer(1, 1)->Groupes_Places->Selection_CD);
    EXPECT_GE(w.slave.layer(1, 1)->Aire_Placee, 0.0);
}

TEST(SlavePlacementReplay, AUnionWithoutACutDownRecordReports3063)
{
    SlaveWorld w(10.0, 8.0);
    CDbPolygone* p = w.placeMaster(placedAt(20.0, 30.0));
    // The level says union, as in the pair test, but no cut-down object is attached, so there is
    // nothing to tell the replay how the two parts were joined.
    p->Index_Transfo = 1;
    p->Sorte_liste_vect_poly[1] = 2;
    Dupliquer_Liste_Vect(p->Liste_Vect_Contour[0], &p->Liste_Vect_Contour[1]);
    // Both slave groups already exist before the call, and their pointers are passed by address.
    // On this error neither may be consumed, so two groups must remain.
    CDbGrPolysObject* first = w.slave.place(1, 1, w.slavePiece, 1, placedAt(0.0, 0.0));
    CDbGrPolysObject* second = w.slave.place(1, 1, w.slavePiece, 1, placedAt(20.0, 0.0));
    short error = -1;
    Faire_Transformations_Par_Ordre(&w.slave.drawing(), w.slave.fabric(1), 1, p, nullptr, &first, &second, &error);
    EXPECT_EQ(error, 3063);
    EXPECT_EQ(groupCount(w.slave), 2);
}

TEST(SlavePlacementReplay, ABlockedMasterIsBlockedOnTheSlave)
{
    SlaveWorld w(10.0, 8.0);
    CDbPolygone* p = w.placeMaster(placedAt(20.0, 30.0));
    LaybookTest::blocked(p->Blocking, 0, 0, 0);
    // The margin makes the blocked contour larger than the piece itself. It has to be set before
    // the blocking is rebuilt, because the rebuild computes the new contour from it.
    p->Blocking.Marge_1 = 1.0;
    short error = 0;
    p->Refaire_le_Blocking(&error);
    ASSERT_EQ(error, 0);
    // Confirms that the master really stands on a blocking level. Without it, a rebuild that did
    // nothing would leave the walk with no blocking to replay, and the later failure would point
    // at the wrong place.
    ASSERT_EQ(p->Sorte_liste_vect_poly[p->Index_Transfo], 1);
    ASSERT_EQ(w.walk(), 0);
    CDbGrPolysObject* g = w.slave.layer(1, 1)->Groupes_Places;
    CDbPolygone* s = g->Premier_Poly;
    EXPECT_EQ(s->Index_Transfo, 1);
    EXPECT_EQ(s->Sorte_liste_vect_poly[1], 1);
    // The blocked contour is wider than the piece.
    EXPECT_GT(s->Rect_Englobant.Droite - s->Rect_Englobant.Gauche, 8.0);
    // These start at 0 so that the values checked below must have been written by the getter.
    short kind = 0;
    short relation = 0;
    short index = 0;
    g->Get_Index_Et_Relation_Type_Blocking(&kind, &relation, &index);
    EXPECT_EQ(kind, 3);
    EXPECT_EQ(relation, 2);
    EXPECT_GT(index, 0);
}

TEST(SlavePlacementReplay, ACentreFoldedMasterIsFoldedOnTheSlave)
{
    SlaveWorld w(10.0, 8.0);
    // Master and slave fabrics are set up alike, since the fold is carried out again on the
    // slave's own fabric and not copied from the master.
    LaybookTest::foldedFabric(w.master, 1, 1, 100.0);
    LaybookTest::foldedFabric(w.slave, 1, 1, 100.0);
    // The piece is 4 high and starts at -2, so it covers -2 to 2 and lies half on each side of 0.
    CDbGrPolysObject* mg = w.master.place(1, 1, w.masterPiece, 1, placedAt(20.0, -2.0));
    short error = 0;
    DbGroupeUtility::Plier_poly(&w.master.drawing(), w.master.fabric(1), 1, mg, mg->Premier_Poly, false, &error);
    ASSERT_EQ(error, 0);
    CDbPolygone* p = mg->Premier_Poly;
    // The two checks make sure the master was folded and stands on a level of kind 3 before the
    // walk, so the slave's fold can only be the replayed one.
    ASSERT_TRUE(p->Sur_Pli);
    ASSERT_EQ(p->Sorte_liste_vect_poly[p->Index_Transfo], 3);
    ASSERT_EQ(w.walk(), 0);
    CDbPolygone* s = w.slave.layer(1, 1)->Groupes_Places->Premier_Poly;
    EXPECT_TRUE(s->Sur_Pli);
    EXPECT_EQ(s->Sorte_liste_vect_poly[s->Index_Transfo], 3);
}

namespace {

// Fusion lists pairing every bundle of master size 1 and 2 with the slave sizes of the
// same numbers of slave style 1.
std::unique_ptr<Liste_Data_Fusion_Styles_Data> fusionOneToOne(short layers)
{
    auto fusion = std::make_unique<Liste_Data_Fusion_Styles_Data>(1);
    // The lists object is created bare, filled for each layer and then handed to the fusion data,
    // which is the only thing that refers to it afterwards. The layer count has to cover every
    // layer the caller's master uses.
    auto* lists = new L_BreakDowns_Tissu_Data(1, layers);
    for (short l = 1; l <= layers; ++l) {
        Liste_Fusion_2_Grandeurs_Data pairs;
        pairs.push_back(Deux_Grandeurs{1, 0, 1, 1});
        pairs.push_back(Deux_Grandeurs{2, 0, 2, 1});
        lists->Set_Liste_Fusion_Grandeurs_Du_Layer(1, l, pairs);
    }
    fusion->Set_Liste_Break_Downs_Du_Style(1, lists);
    return fusion;
}

} // namespace

TEST(SlavePlacementSimilar, OverlapsAreMarkedOrCompacted)
{
    for (bool compact : {false, true}) {
        SCOPED_TRACE(compact);
        SlaveWorld w(10.0, 8.0);
        // The slave fabric is prepared before any placement; the same setup is used for both runs
        // so that they differ only in the compact flag.
        LaybookTest::foldedFabric(w.slave, 1, 0, 100.0);
        w.placeMaster(placedAt(20.0, 30.0));
        // The masters start 4 apart, so the slaves, each 8 wide, would lie at 20 to 28 and 24 to
        // 32 and overlap by 4.
        w.placeMaster(placedAt(24.0, 30.0));
        QVector<Deux_Pieces> pairs{Deux_Pieces{w.masterPiece, w.slavePiece, nullptr, 0.0}};
        std::unique_ptr<Liste_Data_Fusion_Styles_Data> fusion = fusionOneToOne(1);
        short error = -1;
        Chercher_Polys_M_Et_Placer_Polys_S(&w.master.drawing(), &w.slave.drawing(), w.master.fabric(1),
                                           w.slave.fabric(1), pairs, fusion.get(), compact, &error);
        ASSERT_EQ(error, 0);
        std::vector<CDbPolygone*> const placed = polygonsOf(w.slave);
        ASSERT_EQ(placed.size(), 2u);
        bool marked = false;
        // Either group of an overlapping pair may carry the mark, so one marked group is enough.
        for (CDbGrPolysObject* g = w.slave.layer(1, 1)->Groupes_Places; g != nullptr; g = g->Suivant)
            marked = marked || g->Get_Marque_Intersect_Polys();
        // Compacting must part the polygons, so the second starts no further left than the first
        // ends, with a small tolerance for rounding. Without compacting the overlap stays and has
        // to be marked instead.
        if (compact)
            EXPECT_GE(placed[1]->Rect_Englobant.Gauche, placed[0]->Rect_Englobant.Droite - 1e-3);
        else
            EXPECT_TRUE(marked);
    }
}

TEST(SlavePlacementSimilar, AnotherLayerCountReports3054AndPlacesNothing)
{
    SlaveWorld w(10.0, 8.0, {true, true});
    w.placeMaster(placedAt(20.0, 30.0));
    // The slave of SlaveWorld has the same two layers as its master, so a separate marker with one
    // layer is needed. The fusion lists are built for two layers, which leaves the slave's layer
    // count as the mismatch.
    MarkerFixture oneLayer({true});
    oneLayer.addStyle("S", twoSizes({2}, {2}));
    CDbPieceObject* piece = oneLayer.addPiece(1, 1, 8.0, 4.0);
    QVector<Deux_Pieces> pairs{Deux_Pieces{w.masterPiece, piece, nullptr, 0.0}};
    std::unique_ptr<Liste_Data_Fusion_Styles_Data> fusion = fusionOneToOne(2);
    short error = -1;
    Chercher_Polys_M_Et_Placer_Polys_S(&w.master.drawing(), &oneLayer.drawing(), w.master.fabric(1),
                                       oneLayer.fabric(1), pairs, fusion.get(), false, &error);
    EXPECT_EQ(error, 3054);
    EXPECT_EQ(groupCount(oneLayer), 0);
}

TEST(SlavePlacementMatching, TheSimilarMatcherFollowsThePairsAndTheFusionLists)
{
    SlaveWorld w(10.0, 8.0);
    // The master is placed in size 2 so that the size found, 2, cannot be confused with the piece
    // position found, 1.
    CDbPolygone* p = w.placeMaster(placedAt(20.0, 30.0), 1, 2);
    QVector<Deux_Pieces> pairs{Deux_Pieces{w.masterPiece, w.slavePiece, nullptr, 0.0}};
    std::unique_ptr<Liste_Data_Fusion_Styles_Data> fusion = fusionOneToOne(1);
    CDbPieceObject* piece = nullptr;
    short position = -1;
    short size = -1;
    short error = -1;
    // The lambda writes into the same output variables on every call, so each check sees what the
    // latest call left there, including the piece pointer being reset to null on a failed match.
    auto match = [&](QVector<Deux_Pieces> const& withPairs) {
        return Piece_S_Correspond_Poly_M_Existe(&w.master.drawing(), &w.slave.drawing(), w.master.fabric(1),
                                                w.slave.fabric(1), 1, withPairs, fusion.get(), p, 0, &error, &piece,
                                                &position, &size);
    };
    EXPECT_TRUE(match(pairs));
    EXPECT_EQ(error, 0);
    EXPECT_EQ(piece, w.slavePiece);
    EXPECT_EQ(position, 1);
    EXPECT_EQ(size, 2);
    // Pieces the command did not pair.
    EXPECT_FALSE(match({}));
    EXPECT_EQ(piece, nullptr);
    // The slave size has nothing to place on the layer.
    w.slave.drawing().Avoir_Style(0)->Set_Qte_BreakDown_Grandeur_Layer(0, 1, 0, 0);
    EXPECT_FALSE(match(pairs));
    // The quantity is put back so that the next refusal has only one cause. Indices here count
    // from 0: size index 1 is size 2, the size the master polygon has.
    w.slave.drawing().Avoir_Style(0)->Set_Qte_BreakDown_Grandeur_Layer(0, 1, 0, 2);
    // A slave style without a size list for the fabric.
    w.slave.drawing().Avoir_Style(0)->Set_Index_Tissu_L_BreakDowns(0, 2);
    EXPECT_FALSE(match(pairs));
    EXPECT_EQ(error, 3047);
    // A master style without a list for the master fabric reaches the lookup as list 0.
    w.master.drawing().Avoir_Style(0)->Set_Index_Tissu_L_BreakDowns(0, 2);
    // The slave's list still belongs to fabric 2 from the step before, which on its own would only
    // return false with 3047. The exception therefore shows that the master's lookup is reached
    // first.
    KivTest::expectThrow<FatalError>([&] { match(pairs); }, "Invalid index.");
}

TEST(SlavePlacementMatching, TheBundleLetterPicksTheDistributionEntry)
{
    CDbChemin2IndicesObjectTable entries(0);
    // The entry is found by letter minus 65: 65 takes the first entry and gives slave size 2, 66
    // takes the second and gives 3. Letter 67 points past the end and gives 0, without an error.
    entries.append(CDbDeuxIndicesObject{2, 1});
    entries.append(CDbDeuxIndicesObject{3, 1});
    // One slot per master size, counted from size 1. Size 2 has a null table, which the lookup
    // answers with slave size 0 rather than by reading through it.
    QVector<CDbChemin2IndicesObjectTable*> const distribution{&entries, nullptr};
    short error = -1;
    short size = -1;
    Retourner_Ind_Grand_Slave_Pour_Ind_Grand_Master_Par_Bundle(distribution, 1, 65, &error, &size);
    EXPECT_EQ(size, 2);
    Retourner_Ind_Grand_Slave_Pour_Ind_Grand_Master_Par_Bundle(distribution, 1, 66, &error, &size);
    EXPECT_EQ(size, 3);
    Retourner_Ind_Grand_Slave_Pour_Ind_Grand_Master_Par_Bundle(distribution, 1, 67, &error, &size);
    EXPECT_EQ(size, 0);
    Retourner_Ind_Grand_Slave_Pour_Ind_Grand_Master_Par_Bundle(distribution, 2, 65, &error, &size);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(error, 0);
    // Letter 64 gives index 64 - 65 = -1. Unlike an index past the end, a negative one is not
    // treated as having no entry but throws.
    EXPECT_THROW(Retourner_Ind_Grand_Slave_Pour_Ind_Grand_Master_Par_Bundle(distribution, 1, 64, &error, &size),
                 std::out_of_range);

    // A code beyond the entries places nothing.
    SlaveWorld w(10.0, 8.0);
    w.record->Mode = 2;
    // The record gets a heap copy because the table above is a local variable, which the record
    // must not end up owning.
    w.record->Distribution = new Distribution_Grandeurs_Data{new CDbChemin2IndicesObjectTable(entries), nullptr};
    Placement at = placedAt(20.0, 30.0);
    at.bundle = 67;
    w.placeMaster(at);
    at.bundle = 65;
    at.x = 40.0;
    w.placeMaster(at);
    ASSERT_EQ(w.walk(), 0);
    std::vector<CDbPolygone*> const placed = polygonsOf(w.slave);
    // Only the master with letter 65 gives a slave. Its size is 2 although the master has size 1,
    // so the size came from the distribution and not from the master.
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(placed[0]->Index_Grandeur, 2);
}

TEST(SlavePlacementMatching, TheReferenceMatcherNeedsEveryArgument)
{
    SlaveWorld w(10.0, 8.0);
    CDbPolygone* p = w.placeMaster(placedAt(20.0, 30.0));
    CDbPieceObject* piece = nullptr;
    short position = 0;
    short size = 0;
    short error = 0;
    // A null record breaks a precondition and throws, whereas a piece map that does not fit is an
    // ordinary mismatch and only returns false.
    KivTest::expectThrow<AssertionError>(
        [&] {
            Piece_S_Correspond_Poly_M_Existe_Ref(w.master.fabric(1), w.slave.fabric(1), 1, nullptr, w.map, p, &error,
                                                 &piece, &position, &size);
        },
        "Invalid Operation");
    // A piece map that names no slave piece for it, or names it at position 0.
    EXPECT_FALSE(Piece_S_Correspond_Poly_M_Existe_Ref(w.master.fabric(1), w.slave.fabric(1), 1, w.record.get(),
                                                      QVector<int>{1}, p, &error, &piece, &position, &size));
    // {1} has only entry 0 and thus nothing for master piece 1. {0, 2} does have an entry for it,
    // but points to position 2 in a slave style that holds a single piece.
    EXPECT_FALSE(Piece_S_Correspond_Poly_M_Existe_Ref(w.master.fabric(1), w.slave.fabric(1), 1, w.record.get(),
                                                      QVector<int>{0, 2}, p, &error, &piece, &position, &size));
    EXPECT_TRUE(Piece_S_Correspond_Poly_M_Existe_Ref(w.master.fabric(1), w.slave.fabric(1), 1, w.record.get(), w.map,
                                                     p, &error, &piece, &position, &size));
    EXPECT_EQ(piece, w.slavePiece);
    EXPECT_EQ(position, 1);
    EXPECT_EQ(size, 1);
}

namespace {

// The reference driver on a master of two complete layers (1, 2, 2) and (3, 2, 2), and a
// slave of (4, 4, 4) that pairs with both together (mode 4). Pieces are 3 sizes.
struct FusionWorld
{
    FusionWorld()
        : master(std::vector<bool>{true, true}), slave(std::vector<bool>{true})
    {
        // The quantities are listed per size, so the layers are read down the columns: layer 1 is
        // (1, 2, 2) and layer 2 is (3, 2, 2). Their sum is (4, 4, 4), the slave's order, which is
        // why the pairing below reports mode 4.
        master.addStyle("M", {{1, "1", {1, 3}}, {2, "2", {2, 2}}, {3, "3", {2, 2}}});
        masterPiece = master.addPiece(1, 1, 300.0, 4.0);
        slave.addStyle("S", {{1, "1", {4}}, {2, "2", {4}}, {3, "3", {4}}});
        slavePiece = slave.addPiece(1, 1, 300.0, 4.0);
    }

    MarkerFixture master;
    MarkerFixture slave;
    CDbPieceObject* masterPiece = nullptr;
    CDbPieceObject* slavePiece = nullptr;
};

} // namespace

TEST(SlavePlacementReference, FusedMasterLayersAreLaidOneAfterTheOther)
{
    FusionWorld f;
    Placement at = placedAt(0.0, 0.0);
    at.bundle = 65;
    // 3.0 m and 2.5 m of master layer.
    f.master.place(1, 1, f.masterPiece, 1, at);
    // Starting at -50, the 300 wide piece ends at 250, so layer 2 is shorter than layer 1. The two
    // lengths differ on purpose, so that a mix-up of the layers would show in the offsets.
    at.x = -50.0;
    f.master.place(1, 2, f.masterPiece, 1, at);
    f.master.layer(1, 1)->Nb_Pieces_A_Placer = 1;
    f.master.layer(1, 2)->Nb_Pieces_A_Placer = 1;
    // The list is allocated on the heap because the destroy call at the end frees the list
    // together with its records.
    auto* records = new QVector<Style_Layer_Slave_Data*>();
    short error = -1;
    short mode = -1;
    DbCommunReference::Jumelage_Des_Styles_A_Placer(&f.slave.drawing(), f.master.drawing().Get_Styles(),
                                                    &f.master.drawing().getTissusTable(), nullptr, 1, records, 2,
                                                    &error, &mode);
    ASSERT_EQ(mode, 4);
    DbCommunReference::Placement_Du_Layer_Slave_Relatif_A_Document_Master(
        &f.master.drawing(), &f.slave.drawing(), f.master.fabric(1), f.slave.fabric(1), QVector<int>{0, 1}, records,
        &error);
    EXPECT_EQ(error, 0);
    std::vector<CDbPolygone*> const placed = polygonsOf(f.slave);
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_NEAR(placed[0]->Rect_Englobant.Gauche, 0.0, 1e-3);
    EXPECT_NEAR(placed[0]->Rect_Englobant.Droite, 300.0, 1e-3);
    // The second layer is shifted by the 300 that the first one occupies: -50 + 300 = 250. It ends
    // at 250 + 300 = 550, which is also the slave's occupied length.
    EXPECT_NEAR(placed[1]->Rect_Englobant.Gauche, 250.0, 1e-3);
    EXPECT_NEAR(f.slave.layer(1, 1)->Longueur_Occupee, 550.0, 1e-3);
    Style_Layer_Slave_Data::Detruire_Liste_De_Style_Layer_Slave(records, &error);
}

TEST(SlavePlacementReference, ModeOneKeepsTheOffsetAndEmptyListsAreSkipped)
{
    // Two slave styles, each paired with its own master style on master layer 1; the
    // record of the second keeps layer 2's list empty.
    MarkerFixture master(std::vector<bool>{true, true});
    master.addStyle("M1", twoSizes({1, 0}, {0, 0}));
    master.addStyle("M2", twoSizes({0, 0}, {1, 0}));
    CDbPieceObject* m1 = master.addPiece(1, 1, 20.0, 4.0);
    CDbPieceObject* m2 = master.addPiece(1, 2, 10.0, 4.0);
    master.place(1, 1, m1, 1, placedAt(0.0, 0.0));
    master.place(1, 1, m2, 2, placedAt(0.0, 10.0));
    // This polygon must leave no trace on the slave. Neither record lists quantities for layer 2,
    // so a driver that walked that layer anyway would lay a third polygon.
    master.place(1, 2, m1, 1, placedAt(50.0, 0.0));
    MarkerFixture slave(std::vector<bool>{true});
    slave.addStyle("S1", twoSizes({1}, {0}));
    slave.addStyle("S2", twoSizes({0}, {1}));
    slave.addPiece(1, 1, 20.0, 4.0);
    slave.addPiece(1, 2, 10.0, 4.0);
    auto* records = new QVector<Style_Layer_Slave_Data*>();
    for (short style : {1, 2}) {
        Style_Layer_Slave_Data* r = Nouveau_Style_Layer(2);
        r->Mode = 1;
        r->Style_Master = style;
        r->Style_Slave = style;
        r->Layer_Slave = 1;
        // Each record claims only its own size: {1, 0} for style 1 and {0, 1} for style 2. The
        // same quantities go into the slot for master layer 1, while the slot for layer 2 stays as
        // created.
        r->Qtes_Slave = style == 1 ? QVector<int>{1, 0} : QVector<int>{0, 1};
        (*r->Layers_Master)[0] = r->Qtes_Slave;
        records->append(r);
    }
    short error = -1;
    DbCommunReference::Placement_Du_Layer_Slave_Relatif_A_Document_Master(
        &master.drawing(), &slave.drawing(), master.fabric(1), slave.fabric(1), QVector<int>{0, 1, 2}, records,
        &error);
    EXPECT_EQ(error, 0);
    std::vector<CDbPolygone*> const placed = polygonsOf(slave);
    ASSERT_EQ(placed.size(), 2u);
    // Both at the master's own place: the first record did not move the offset.
    EXPECT_NEAR(placed[0]->Rect_Englobant.Gauche, 0.0, 1e-3);
    // Had the first record moved the offset by its piece width, this one would start at 20. Both
    // left edges are equal, so it does not matter in which order the sort returns the two.
    EXPECT_NEAR(placed[1]->Rect_Englobant.Gauche, 0.0, 1e-3);
    Style_Layer_Slave_Data::Detruire_Liste_De_Style_Layer_Slave(records, &error);
}

namespace {

// A mode-6 record of one size block: master layer 1, the block's rectangle, its first
// component giving the repeat count (quantity / bundles).
struct BlockWorld
{
    explicit BlockWorld(short quantity, short bundles, Rect_Reel const& rect = Rect_Reel(0.0, 10.0, 40.0, 0.0))
        : w(10.0, 10.0)
    {
        // The 10 x 4 polygon covers 5 to 15 by 2 to 6 and so lies within the default block
        // rectangle, which is 40 wide and 10 high. A rectangle elsewhere leaves the block without
        // a master polygon.
        Placement at = placedAt(5.0, 2.0);
        at.bundle = 65;
        at.bundleTable = 1;
        w.placeMaster(at);
        w.record->Mode = 6;
        // The pairs made by SlaveWorld belong to mode 1. They are deleted before the pointer is
        // cleared, as nothing else would free them afterwards.
        delete w.record->Paires_Grandeurs;
        w.record->Paires_Grandeurs = nullptr;
        CDbCombinedObject component;
        // The component ties master size 1 to slave size 2. With quantity 3 and one bundle the
        // block is repeated 3 / 1 = 3 times.
        component.Index_Grandeur = 1;
        component.Bundle = bundles;
        component.Index_Grandeur_2 = 2;
        component.Quantite = quantity;
        auto* block = new CDbBlockGrandeursObject(component);
        block->No_Layer = 1;
        block->Rect = rect;
        // The block's own copy of the master layer's groups.
        block->Groupes_Places = Copie_Liste_De_GrPolys(w.master.layer(1, 1)->Groupes_Places, true, true);
        w.record->Blocs = new CDbBlocksGrandeursObjectTable();
        w.record->Blocs->push_back(block);
    }

    short run()
    {
        // The record passes from the unique_ptr to the list, which is destroyed below. run() can
        // therefore be called only once per world, as a second call would put a null record in the
        // list.
        auto* records = new QVector<Style_Layer_Slave_Data*>{w.record.release()};
        short error = -1;
        // An exception is caught here so that the list is still freed. If the driver throws before
        // it sets the error, -1 is returned and the caller's check for 0 fails.
        KivTest::thrownText<std::exception>([&] {
            DbCommunReference::Placement_Du_Layer_Slave_Relatif_A_Document_Master(
                &w.master.drawing(), &w.slave.drawing(), w.master.fabric(1), w.slave.fabric(1), w.map, records,
                &error);
        });
        // The destroy call gets its own error variable so that it cannot overwrite the driver's
        // result.
        short ignored = 0;
        Style_Layer_Slave_Data::Detruire_Liste_De_Style_Layer_Slave(records, &ignored);
        return error;
    }

    SlaveWorld w;
};

} // namespace

TEST(SlavePlacementReference, ABlockIsLaidRepeatCountTimesEndToEnd)
{
    BlockWorld b(3, 1);
    b.w.slavePiece->Set_KIV_Piece_Quantite(1);
    EXPECT_EQ(b.run(), 0);
    std::vector<CDbPolygone*> const placed = polygonsOf(b.w.slave);
    ASSERT_EQ(placed.size(), 3u);
    for (std::size_t i = 0; i < placed.size(); ++i) {
        SCOPED_TRACE(i);
        // The copies follow each other at the slave piece's width of 10, giving left edges at 0,
        // 10 and 20. Neither the master's start at 5 nor the block's width of 40 carries over.
        EXPECT_NEAR(placed[i]->Rect_Englobant.Gauche, 10.0 * double(i), 1e-3);
        EXPECT_EQ(placed[i]->Index_Grandeur, 2);
        // Released and rebuilt: every copy has its own bundle.
        EXPECT_GT(placed[i]->Bundle_Lettre, 0);
    }
    EXPECT_NE(placed[0]->Bundle_Lettre, placed[1]->Bundle_Lettre);
}

TEST(SlavePlacementReference, ABlockCountingNoMasterBundleIsNotLaid)
{
    // With 0 bundles the repeat count 3 / 0 has no value. The driver must skip the block without
    // reporting an error.
    BlockWorld b(3, 0);
    EXPECT_EQ(b.run(), 0);
    EXPECT_EQ(groupCount(b.w.slave), 0);
}

TEST(SlavePlacementReference, ABlockWithoutAMasterPolygonIsAPreconditionFailure)
{
    BlockWorld b(3, 1, Rect_Reel(100.0, 10.0, 140.0, 0.0));
    // The driver is called directly here because run() would swallow the assertion that this test
    // expects. The list is created outside the lambda so that it can still be freed after the
    // throw.
    auto* records = new QVector<Style_Layer_Slave_Data*>{b.w.record.release()};
    short error = -1;
    KivTest::expectThrow<AssertionError>(
        [&] {
            DbCommunReference::Placement_Du_Layer_Slave_Relatif_A_Document_Master(
                &b.w.master.drawing(), &b.w.slave.drawing(), b.w.master.fabric(1), b.w.slave.fabric(1), b.w.map,
                records, &error);
        },
        "Invalid Operation");
    Style_Layer_Slave_Data::Detruire_Liste_De_Style_Layer_Slave(records, &error);
}

namespace {

// A slave of sizes 10 and 20 high with these quantities, paired in mode 3 with a master
// layer of (2, 2); the beeps the reference driver sounds.
int beepsForMode3(std::vector<short> const& slaveQuantities, int* placedCount)
{
    MarkerFixture master(std::vector<bool>{true});
    master.addStyle("M", twoSizes({2}, {2}));
    CDbPieceObject* mp = master.addPiece(1, 1, 10.0, 4.0);
    Placement at = placedAt(0.0, 0.0);
    at.bundle = 65;
    master.place(1, 1, mp, 1, at);
    at.x = 20.0;
    master.place(1, 1, mp, 2, at);
    master.layer(1, 1)->Nb_Pieces_A_Placer = 2;
    MarkerFixture slave(std::vector<bool>{true});
    slave.addStyle("S", twoSizes({slaveQuantities[0]}, {slaveQuantities[1]}));
    CDbPieceObject* sp = slave.addPiece(1, 1, 10.0, 4.0);
    // Both pieces get the same rectangles, 10 and 20 high, so that the two sizes can be told apart
    // by height and still agree between master and slave.
    for (CDbPieceObject* piece : {mp, sp}) {
        piece->Get_Piece_Grandeur(1)->Rect_Englobant = Rect_Reel(0.0, 10.0, 10.0, 0.0);
        piece->Get_Piece_Grandeur(2)->Rect_Englobant = Rect_Reel(0.0, 20.0, 10.0, 0.0);
    }
    auto* records = new QVector<Style_Layer_Slave_Data*>();
    short error = -1;
    short mode = -1;
    DbCommunReference::Jumelage_Des_Styles_A_Placer(&slave.drawing(), master.drawing().Get_Styles(),
                                                    &master.drawing().getTissusTable(), nullptr, 1, records, 1,
                                                    &error, &mode);
    EXPECT_EQ(mode, 3);
    // Something the user copied earlier.
    Private_Scrap_Data::Reset_Instance();
    // The scrap is a single shared instance, so it is filled with recognisable values that the
    // checks after the driver expect to find unchanged. The groups were never set and must still
    // be null.
    Private_Scrap_Data& scrap = Private_Scrap_Data::instance();
    scrap.Dessin_Source = &master.drawing();
    scrap.Layer_Source = 7;
    int beeps = 0;
    // The hook refers to the local counter, so the previous hook has to be put back before this
    // function returns.
    BeepHook const previous = setBeepHook([&beeps] { ++beeps; });
    DbCommunReference::Placement_Du_Layer_Slave_Relatif_A_Document_Master(
        &master.drawing(), &slave.drawing(), master.fabric(1), slave.fabric(1), QVector<int>{0, 1}, records, &error);
    setBeepHook(previous);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(scrap.Dessin_Source, &master.drawing());
    EXPECT_EQ(scrap.Layer_Source, 7);
    EXPECT_EQ(scrap.Groupes, nullptr);
    // The scrap outlives this function, while its source drawing is the local master. Resetting it
    // keeps a dangling pointer from reaching later tests.
    Private_Scrap_Data::Reset_Instance();
    *placedCount = static_cast<int>(polygonsOf(slave).size());
    Style_Layer_Slave_Data::Detruire_Liste_De_Style_Layer_Slave(records, &error);
    return beeps;
}

} // namespace

TEST(SlavePlacementReference, TheModeThreePlanCountsFurtherImagesAndPlacesNone)
{
    int placed = 0;
    // (6, 6) over (2, 2): two further images, as 12 / 4 - 1 says.
    EXPECT_EQ(beepsForMode3({6, 6}, &placed), 0);
    // The two polygons are the slaves of the two placed masters. The further images are only
    // counted, so this number stays 2 whatever the plan says.
    EXPECT_EQ(placed, 2);
    // (5, 7): the third image borrows the other size; the count differs.
    EXPECT_EQ(beepsForMode3({5, 7}, &placed), 1);
    EXPECT_EQ(placed, 2);
}
