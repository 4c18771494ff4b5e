// The compaction drivers on a fabric layer: empty and zero-width layers, the accordion
// steps carried back onto the placed groups, the selection region, the fused groups'
// members, the processor-time limit, and what every exit gives back.

#include "Laybook/placement/Compaction_Pilotes.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/marker/contours/Geometrie_Liste_Vect.h"
#include "Laybook/marker/objects/Polygone_Groupes.h"
#include "Laybook/placement/StCollapse.h"
#include "Laybook/support/HorlogeProcesseur.h"
#include "tests/Laybook/MarkerFixture.h"
#include "tests/Laybook/marker/objects/PolygoneFixture.h"
#include "tests/Laybook/placement/Boites.h"
#include "tests/Laybook/placement/PlacementOracle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace KivSystem;
using LaybookTest::MarkerFixture;
using PolygoneTest::kMarge;
using PolygoneTest::polygone;

namespace CompactionDriversTest {

using namespace PlacementTest;

// The width runs along Y and the length along X: a box with y1 = 104 sticks out of this layer, and
// one ending at x = 20 makes it 20 long. The oracle in expectMarks gets the same value, so both
// judge "outside" alike.
constexpr double kLargeur = 100.0;

class Pilotes : public ::testing::Test
{
protected:
    Pilotes()
    {
        f.layer(1, 1)->Largeur = kLargeur;
        // The cancellation flag lives in a process-wide singleton. The time-limit test leaves it
        // at 1, so without this reset a later test would start already cancelled.
        CDbMarkerShareGlobales::instance()->setMaCancellation(0);
    }
    // Removes a clock that a test installed. The time-limit test's clock captures a local counter
    // by reference, so it must not be read once that test body has returned.
    ~Pilotes() override { Fixer_Horloge_Processeur(nullptr); }

    CDbTissusObject* fabric() const { return f.fabric(1); }
    CDbGrPolysObject* groups() const { return fabric()->Premier_GrPolys_Layer(1); }

    // One group per box, each polygon with a piece index of its own (the copy-back
    // finds the placed twin by it).
    std::vector<CDbGrPolysObject*> placer(std::vector<Boite> const& boites, bool selected = false)
    {
        std::vector<CDbGrPolysObject*> out;
        for (Boite const& b : boites) {
            // polygone takes a corner and a size, so the box {5, 2, 15, 12} becomes a 10 by 10
            // square at (5, 2).
            CDbPolygone* p = polygone(b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0);
            p->Index_Piece = ++pieces;
            p->Index_Grandeur = 1;
            CDbGrPolysObject* g = f.group(1, 1, {p});
            g->Set_Selection(selected);
            out.push_back(g);
        }
        return out;
    }

    // The qualification is needed because this member hides the free function of the same name.
    // Only the first polygon is measured, which is enough for groups made by placer, as they hold
    // one polygon.
    Boite etendue(CDbGrPolysObject const* g) const { return PlacementTest::etendue(g->Premier_Poly); }

    // Every overlapping pair and every piece outside carries its overlap mark.
    void expectMarks()
    {
        // The oracle's results are indices into this vector, so the same vector must serve both
        // the examination and the mark lookups below. The check runs one way: it requires marks on
        // crossing or outside pieces and does not object to a mark elsewhere.
        std::vector<CDbPolygone*> const polys = PlacementOracle::polygonesPlaces(fabric(), 1);
        PlacementOracle::Constat const c = PlacementOracle::examiner(polys, kLargeur);
        for (auto const& pair : c.chevauchements) {
            EXPECT_TRUE(Get_Marque_Intersect_Poly(polys[static_cast<std::size_t>(pair.first)]));
            EXPECT_TRUE(Get_Marque_Intersect_Poly(polys[static_cast<std::size_t>(pair.second)]));
        }
        for (int i : c.dehors)
            EXPECT_TRUE(Get_Marque_Intersect_Poly(polys[static_cast<std::size_t>(i)]));
    }

    MarkerFixture f;
    // Last piece index handed out. It keeps counting across calls of placer, so groups placed
    // again in a loop get fresh indices instead of repeating those of the destroyed ones.
    short pieces = 0;
};

// The common shape into which the drivers are wrapped, so one loop can run them. The arguments are
// drawing, fabric, head of the group chain, selection-only flag and error code; the layer number
// is fixed at 1 inside the wrappers.
typedef std::function<void(CDbMarkerDrawing*, CDbTissusObject*, CDbGrPolysObject*, bool, short*)> Pilote;

struct PiloteNomme
{
    // Besides labelling failures, the name is compared with "fused groups" to leave that driver
    // out of some checks, so renaming that entry means changing those comparisons too.
    char const* name;
    Pilote run;
};

// Builds one entry per driver and option: 7 accordion modes times 2 directions, 3 paths of the
// best method, 2 force variants, 2 expansion orders, the overlap removal and the fused groups,
// which makes 23 runs per loop.
std::vector<PiloteNomme> tousLesPilotes()
{
    std::vector<PiloteNomme> out;
    for (short mode : {0, 1, 2, 3, 4, 5, 6}) {
        for (bool down : {false, true}) {
            // The options are captured by value because the wrapper runs long after these loop
            // variables are gone.
            out.push_back({"accordion", [mode, down](CDbMarkerDrawing* d, CDbTissusObject* t, CDbGrPolysObject* g,
                                                     bool s, short* e) {
                               Appliquer_Accordeon_Sur_Placement(d, t, 1, g, s, mode, down, e);
                           }});
        }
    }
    for (short path : {0, 1, 2})
        out.push_back({"best method", [path](CDbMarkerDrawing* d, CDbTissusObject* t, CDbGrPolysObject* g, bool s,
                                             short* e) {
                           DbStCollapse::Expand_And_Collapse_Par_Meilleure_Methode(d, t, 1, g, s, path, e);
                       }});
    for (bool relax : {false, true})
        out.push_back({"forces", [relax](CDbMarkerDrawing* d, CDbTissusObject* t, CDbGrPolysObject* g, bool s, short* e) {
                           Appliquer_Des_Forces_Sur_Placement(d, t, 1, g, s, relax, true, e);
                       }});
    for (bool xFirst : {false, true})
        out.push_back({"expansion", [xFirst](CDbMarkerDrawing* d, CDbTissusObject* t, CDbGrPolysObject* g, bool s,
                                             short* e) { Expand_En_Y_Et_En_X(d, t, 1, g, s, xFirst, e); }});
    out.push_back({"overlaps", [](CDbMarkerDrawing* d, CDbTissusObject* t, CDbGrPolysObject* g, bool s, short* e) {
                       Eliminer_Overlaps_Par_Meilleure_Methode(d, t, 1, g, s, e);
                   }});
    out.push_back({"fused groups", [](CDbMarkerDrawing* d, CDbTissusObject* t, CDbGrPolysObject* g, bool s, short* e) {
                       Eliminer_Overlaps_Fusings_Et_Refaire_Groupes_Fuse(d, t, 1, g, s, e);
                   }});
    return out;
}

TEST_F(Pilotes, OnAnEmptyLayerEveryDriverMovesNothing)
{
    // A spacing gives the preparation something to change, so the width check below would catch a
    // driver that returns early without putting the layer width back.
    fabric()->Gap_Y = 2.0;
    for (PiloteNomme const& p : tousLesPilotes()) {
        SCOPED_TRACE(p.name);
        // Starting from -1 makes the later check for 0 prove that the driver wrote its code, even
        // when it had nothing to do.
        short err = -1;
        p.run(&f.drawing(), fabric(), nullptr, false, &err);
        EXPECT_EQ(err, 0);
        EXPECT_DOUBLE_EQ(fabric()->Get_Longueur_Occupee_Layer(1), 0.0);
        EXPECT_DOUBLE_EQ(fabric()->Get_Largeur_Layer_Tissu(1), kLargeur);
        EXPECT_EQ(fabric()->Direction_Deplacement_Fin, 0);
    }
}

TEST_F(Pilotes, AZeroWidthLayerIsNotCompactedButEnds)
{
    // The first two boxes cross between x = 10 and 15 and the third starts at x = -3, so a driver
    // that did compact this layer would visibly move something.
    std::vector<Boite> const boites = {{5, 2, 15, 12}, {10, 2, 20, 12}, {-3, 40, 3, 50}};
    std::vector<CDbGrPolysObject*> g = placer(boites);
    f.layer(1, 1)->Largeur = 0.0;
    for (PiloteNomme const& p : tousLesPilotes()) {
        // The fused-group driver is left out, so neither the unmoved boxes nor the single counter
        // step is required of it here.
        if (std::string(p.name) == "fused groups")
            continue;
        SCOPED_TRACE(p.name);
        // Read anew for each driver, since a run adds one to it. The groups are not placed again
        // between runs: they must still be where the first run found them.
        int const compteur = f.drawing().Compteur_Modifications;
        short err = -1;
        p.run(&f.drawing(), fabric(), groups(), false, &err);
        EXPECT_EQ(err, 0);
        for (std::size_t i = 0; i < g.size(); ++i)
            expectBoite(etendue(g[i]), boites[i], 1e-9);
        // A run that moves nothing still counts as exactly one modification of the drawing.
        EXPECT_EQ(f.drawing().Compteur_Modifications, compteur + 1);
        EXPECT_DOUBLE_EQ(fabric()->Get_Largeur_Layer_Tissu(1), 0.0);
    }
}

TEST_F(Pilotes, AccordionModesWithoutAStepOnlyRunTheEndSteps)
{
    fabric()->Gap_Y = 2.0;
    std::vector<Boite> const boites = {{5, 2, 15, 12}, {10, 2, 20, 12}};
    std::vector<CDbGrPolysObject*> g = placer(boites);
    // Modes 0 and 5 push nothing, so the two crossing boxes stay crossed. What remains visible is
    // the end work: the overlap marks, the occupied length and one step of the change counter.
    for (short mode : {0, 5}) {
        SCOPED_TRACE(mode);
        int const compteur = f.drawing().Compteur_Modifications;
        short err = -1;
        Appliquer_Accordeon_Sur_Placement(&f.drawing(), fabric(), 1, groups(), false, mode, true, &err);
        EXPECT_EQ(err, 0);
        for (std::size_t i = 0; i < g.size(); ++i)
            expectBoite(etendue(g[i]), boites[i], 1e-9);
        EXPECT_DOUBLE_EQ(fabric()->Get_Largeur_Layer_Tissu(1), kLargeur);
        // The length is the right edge of the second box, 20; the tolerance of 0.001 leaves room
        // for the tiny margin that rectangles carry around outlines.
        EXPECT_NEAR(fabric()->Get_Longueur_Occupee_Layer(1), 20.0, 0.001);
        EXPECT_EQ(f.drawing().Compteur_Modifications, compteur + 1);
        EXPECT_TRUE(Get_Marque_Intersect_Poly(g[0]->Premier_Poly));
        EXPECT_TRUE(Get_Marque_Intersect_Poly(g[1]->Premier_Poly));
    }
}

TEST_F(Pilotes, AccordionCompressionsCarryTheirMovesBackOntoThePlacedGroups)
{
    double const m = kMarge;
    struct Row
    {
        short mode;
        std::vector<Boite> avant;
        // Expected boxes in the order of avant, since the two are compared index by index.
        std::vector<Boite> apres;
    };
    // Mode 1 packs along X: the first box goes from x = 5 to m and so ends at 10 + m, and the
    // second starts one margin further, at 10 + 2m. Mode 3 packs along Y: the box drops from y =
    // 20 to m and keeps its x.
    for (Row const& row : {Row{1, {{5, 2, 15, 12}, {20, 2, 30, 12}}, {{m, 2, 10 + m, 12}, {10 + 2 * m, 2, 20 + 2 * m, 12}}},
                           Row{3, {{2, 20, 12, 30}}, {{2, m, 12, 10 + m}}}}) {
        SCOPED_TRACE(row.mode);
        // Frees the groups of the previous row through the layer's own head pointer. The pointers
        // collected in that row are dead from here on, which is why g is built again.
        CDbGrPolysObject::Detruire_Suite_De_GrPolys(&f.layer(1, 1)->Groupes_Places);
        std::vector<CDbGrPolysObject*> g = placer(row.avant);
        // Measured by the oracle before the driver runs, because the moves are carried back onto
        // these same placed groups.
        double const avant = PlacementOracle::examinerLayer(fabric(), 1).longueur;
        short err = -1;
        Appliquer_Accordeon_Sur_Placement(&f.drawing(), fabric(), 1, groups(), false, row.mode, true, &err);
        ASSERT_EQ(err, 0);
        for (std::size_t i = 0; i < g.size(); ++i)
            expectBoite(etendue(g[i]), row.apres[i]);
        PlacementOracle::Constat const c = PlacementOracle::examinerLayer(fabric(), 1);
        EXPECT_TRUE(c.propre()) << c.texte();
        EXPECT_LE(c.longueur, avant + 1e-9);
        expectMarks();
    }
}

TEST_F(Pilotes, WithNothingSelectedNothingIsPushedAlongAPath)
{
    std::vector<Boite> const boites = {{5, 2, 15, 12}, {20, 20, 30, 30}};
    std::vector<CDbGrPolysObject*> g = placer(boites);
    for (bool down : {false, true}) {
        short err = -1;
        // The selection flag is true although placer left the groups unselected. Mode 3 is tried
        // downwards and mode 1 the other way, and neither may touch a group outside the selection.
        Appliquer_Accordeon_Sur_Placement(&f.drawing(), fabric(), 1, groups(), true, down ? 3 : 1, down, &err);
        EXPECT_EQ(err, 0);
        for (std::size_t i = 0; i < g.size(); ++i)
            expectBoite(etendue(g[i]), boites[i], 1e-9);
    }
}

TEST_F(Pilotes, DriversLeaveNoOverlapTheyDidNotStartWith)
{
    struct Disposition
    {
        char const* name;
        std::vector<Boite> boites;
    };
    // Both layouts start without a crossing. In the second, the top piece reaches 102 and would
    // need to drop 2 to fit in 100. The column at x 0 to 4 has that room, from y = 0 to 2, but the
    // one at x 6 to 10 is filled from 0 to 96.
    std::vector<Disposition> const dispositions = {
        {"apart, one sticking out", {{5, 2, 15, 12}, {30, 40, 45, 60}, {50, 80, 60, 104}, {70, 0, 80, 100}}},
        // The top one sticks out and rests on a column with room under it and on a full
        // one: it must not come down into the full one with the other.
        {"sticking out over a column with room and a full one",
         {{0, 2, 4, 50}, {0, 50.001, 4, 96}, {6, 0, 10, 96}, {0, 96.001, 10, 102}}},
    };
    for (Disposition const& d : dispositions) {
        for (PiloteNomme const& p : tousLesPilotes()) {
            SCOPED_TRACE(std::string(d.name) + ", " + p.name);
            CDbGrPolysObject::Detruire_Suite_De_GrPolys(&f.layer(1, 1)->Groupes_Places);
            placer(d.boites);
            short err = -1;
            p.run(&f.drawing(), fabric(), groups(), false, &err);
            EXPECT_EQ(err, 0);
            PlacementOracle::Constat const c = PlacementOracle::examinerLayer(fabric(), 1);
            // Only crossings are ruled out. A piece may still end outside the width, in which case
            // expectMarks wants its mark.
            EXPECT_TRUE(c.chevauchements.empty()) << c.texte();
            if (std::string(p.name) != "fused groups")
                expectMarks();
        }
    }
}

TEST_F(Pilotes, AnOutlineThatIsASegmentLeavesEveryValueFinite)
{
    for (PiloteNomme const& p : tousLesPilotes()) {
        SCOPED_TRACE(p.name);
        CDbGrPolysObject::Detruire_Suite_De_GrPolys(&f.layer(1, 1)->Groupes_Places);
        // The middle box has no width: both its sides lie at x = 20. The other two cross over x 8
        // to 15, so the separating drivers have real work to do next to it.
        std::vector<CDbGrPolysObject*> g = placer({{5, 2, 15, 12}, {20, 30, 20, 60}, {8, 5, 18, 15}});
        short err = -1;
        p.run(&f.drawing(), fabric(), groups(), false, &err);
        EXPECT_EQ(err, 0);
        for (CDbGrPolysObject* h : g) {
            Rect_Reel const& r = h->Premier_Poly->Rect_Englobant;
            // One division by the zero width would spread as NaN or infinity through the
            // translations, and it would show here or in the length below.
            EXPECT_TRUE(std::isfinite(r.Gauche) && std::isfinite(r.Bas) && std::isfinite(r.Droite)
                        && std::isfinite(r.Haut));
        }
        EXPECT_TRUE(std::isfinite(fabric()->Get_Longueur_Occupee_Layer(1)));
    }
}

TEST_F(Pilotes, BestMethodSeparatesAndCompresses)
{
    for (short path : {0, 1, 2}) {
        SCOPED_TRACE(path);
        CDbGrPolysObject::Detruire_Suite_De_GrPolys(&f.layer(1, 1)->Groupes_Places);
        // The first two boxes cross over x 10 to 15 and y 5 to 12, so they must be parted before
        // anything can be packed. The third stands apart and gives the compression some length to
        // gain.
        placer({{5, 2, 15, 12}, {10, 5, 20, 15}, {40, 60, 50, 70}});
        short err = -1;
        DbStCollapse::Expand_And_Collapse_Par_Meilleure_Methode(&f.drawing(), fabric(), 1, groups(), false, path, &err);
        EXPECT_EQ(err, 0);
        PlacementOracle::Constat const c = PlacementOracle::examinerLayer(fabric(), 1);
        EXPECT_TRUE(c.propre()) << c.texte();
        expectMarks();
        // The length the driver stored on the layer is checked against the one the oracle measures
        // from the placed polygons.
        EXPECT_NEAR(fabric()->Get_Longueur_Occupee_Layer(1), c.longueur, 0.001);
    }
}

TEST_F(Pilotes, AFusedGroupWhoseMembersOverlapIsSeparatedAndFusedAgain)
{
    struct Row
    {
        char const* name;
        Boite second;
        bool separated;
    };
    // The first member covers 0 to 10 both ways. The box {8, 3, 18, 13} cuts into it by 2 in X;
    // the box at x = 12 leaves a gap of 2, which the two margins of 1 just close at x = 11.
    for (Row const& row : {Row{"overlapping", {8, 3, 18, 13}, true}, Row{"apart", {12, 0, 22, 10}, false}}) {
        SCOPED_TRACE(row.name);
        CDbGrPolysObject::Detruire_Suite_De_GrPolys(&f.layer(1, 1)->Groupes_Places);
        CDbPolygone* a = polygone(0, 0, 10, 10);
        a->Index_Piece = 1;
        CDbPolygone* b = polygone(row.second.x0, row.second.y0, row.second.x1 - row.second.x0,
                                  row.second.y1 - row.second.y0);
        b->Index_Piece = 2;
        CDbGrPolysObject* g = f.group(1, 1, {a, b});
        // The group keeps the settings it was fused with: a margin of 1 all round.
        g->Blocking.Uniforme = true;
        g->Blocking.Marge_1 = 1.0;
        short err = -1;
        g->Fusion_GrPolys(false, 0, true, 1.0, 0.0, 0.0, 0.0, &err);
        ASSERT_EQ(err, 0);
        ASSERT_NE(g->Contours_Fusion, nullptr);
        // Kept only to compare addresses, and only in the row where the group is left alone. In
        // the other row the contour is replaced, so this pointer must not be read after the driver
        // ran.
        CDbContourObject const* avant = g->Contours_Fusion;
        short sorte = -1, relation = -1, index = -1;
        g->Get_Index_Et_Relation_Type_Blocking(&sorte, &relation, &index);
        ASSERT_EQ(sorte, 0);
        ASSERT_EQ(relation, 0);
        ASSERT_EQ(index, 0);
        short attendu = 0;
        short code = 0;
        // Asks beforehand which block index is free next. A group fused again must take exactly
        // this one, and it is asked in each row because the previous row may have used one up.
        f.drawing().Retourne_Index_Block_Document_Disponible(&code, &attendu);
        // Gives the layer a correct area before the run, so the value found afterwards can be
        // compared with a full recount.
        fabric()->Calculer_Aire_Place_Dans_Layer(1);

        Eliminer_Overlaps_Fusings_Et_Refaire_Groupes_Fuse(&f.drawing(), fabric(), 1, groups(), false, &err);
        EXPECT_EQ(err, 0);
        // The group fused again over its members moved apart covers more: the layer
        // counts it as a count of its groups does.
        double const counted = f.layer(1, 1)->Aire_Placee;
        fabric()->Calculer_Aire_Place_Dans_Layer(1);
        EXPECT_NEAR(counted, f.layer(1, 1)->Aire_Placee, 1e-9);
        PlacementOracle::Constat const c = PlacementOracle::examinerLayer(fabric(), 1);
        EXPECT_TRUE(c.chevauchements.empty()) << c.texte();
        g->Get_Index_Et_Relation_Type_Blocking(&sorte, &relation, &index);
        if (row.separated) {
            // Tests for a contour rather than for a new address, since an allocator may hand the
            // old address out again.
            EXPECT_NE(g->Contours_Fusion, nullptr);
            EXPECT_EQ(sorte, 3);
            EXPECT_EQ(relation, 1);
            EXPECT_EQ(index, attendu);
        } else {
            // The same contour object shows that the group was not fused again when its members
            // did not cross.
            EXPECT_EQ(g->Contours_Fusion, avant);
            EXPECT_EQ(sorte, 0);
            // The rectangle is larger than the outline by kMarge on each side, so the margin is
            // taken off before comparing with the row's box.
            expectBoite(Boite{b->Rect_Englobant.Gauche + kMarge, b->Rect_Englobant.Bas + kMarge,
                              b->Rect_Englobant.Droite - kMarge, b->Rect_Englobant.Haut - kMarge},
                        row.second, 1e-9);
        }
    }
}

TEST_F(Pilotes, TheTimeLimitCancelsThePushesButTheDriverEnds)
{
    // The clock jumps past the limit after a few readings: the pushes still to come
    // are skipped, which is no error, and the overlap check and length still run.
    long lectures = 0;
    // Readings 1 to 3 return 0 and the fourth and later ones 100000000, so the limit is passed
    // partway through the pushes and not before the first.
    Fixer_Horloge_Processeur([&lectures]() -> std::clock_t { return ++lectures > 3 ? 100000000 : 0; });
    std::vector<CDbGrPolysObject*> g = placer({{5, 2, 15, 12}, {20, 2, 30, 12}, {40, 2, 50, 12}});
    int const compteur = f.drawing().Compteur_Modifications;
    short err = -1;
    Appliquer_Accordeon_Sur_Placement(&f.drawing(), fabric(), 1, groups(), false, 1, true, &err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(CDbMarkerShareGlobales::instance()->getMaCancellation(), 1);
    // The last polygon was never pushed.
    expectBoite(etendue(g[2]), {40, 2, 50, 12}, 1e-9);
    EXPECT_EQ(f.drawing().Compteur_Modifications, compteur + 1);
    // The right edge of the unpushed third box, 50, still sets the length, which shows that the
    // length was computed after the cancellation.
    EXPECT_NEAR(fabric()->Get_Longueur_Occupee_Layer(1), 50.0, 0.001);
}

TEST_F(Pilotes, AFailingStepGivesTheSpacingWidthBackAndFreesTheClone)
{
    // A polygon whose contour stack is full has no room for the spacing contour: the
    // first step refuses. The layer width that the spacing preparation changed comes
    // back, and nothing of the clone is left (the leak checker sees to that).
    fabric()->Gap_X = 1.0;
    fabric()->Gap_Y = 2.0;
    std::vector<CDbGrPolysObject*> g = placer({{5, 2, 15, 12}, {20, 2, 30, 12}});
    CDbPolygone* p = g[1]->Premier_Poly;
    // Level 0 is the original outline, so three copies on levels 1 to 3 fill the stack. Each level
    // gets a list of its own instead of sharing the pointer of level 0.
    for (short niveau = 1; niveau <= 3; ++niveau) {
        CDbVecteursObjectTable* copie = nullptr;
        Dupliquer_Liste_Vect(p->Liste_Vect_Contour[0], &copie);
        p->Remplace_Contour(niveau, copie);
        p->Index_Transfo = niveau;
    }
    int const compteur = f.drawing().Compteur_Modifications;
    short err = -1;
    EXPECT_THROW(Appliquer_Accordeon_Sur_Placement(&f.drawing(), fabric(), 1, groups(), false, 1, true, &err),
                 AssertionError);
    EXPECT_DOUBLE_EQ(fabric()->Get_Largeur_Layer_Tissu(1), kLargeur);
    EXPECT_EQ(fabric()->Direction_Deplacement_Fin, 0);
    // A completed run adds one to this counter; a run that throws must leave it as it was.
    EXPECT_EQ(f.drawing().Compteur_Modifications, compteur);
    expectBoite(etendue(g[0]), {5, 2, 15, 12}, 1e-9);
}

} // namespace CompactionDriversTest
