// The compaction working list and the steps every compaction shares: building the
// list from a clone, spacing contours on and off, the conditional translation, the
// temporary scale, the instance lookup, the copy-back onto the placed groups, the
// selection rectangle, the start of the overlaps and the processor-time limit.

#include "KivCore/core/Exceptions.h"
#include "Laybook/marker/groups/GroupeUtility.h"
#include "Laybook/marker/objects/PolygoneTable.h"
#include "Laybook/placement/Compaction.h"
#include "Laybook/support/HorlogeProcesseur.h"
#include "tests/Laybook/MarkerFixture.h"
#include "tests/Laybook/marker/objects/PolygoneFixture.h"
#include "tests/support/Throws.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace KivSystem;
using LaybookTest::MarkerFixture;
using PolygoneTest::contourRectangle;
using PolygoneTest::kMarge;
using PolygoneTest::polygone;

namespace {

// A polygon with an identity of its own: the copy-back finds twins by it.
CDbPolygone* poly(short piece, double x, double y, double w = 10.0, double h = 10.0)
{
    // The size defaults to 10 by 10, so most tests give only a piece index and a corner. The
    // polygon belongs to the caller until it is handed to a group.
    CDbPolygone* p = polygone(x, y, w, h);
    p->Index_Piece = piece;
    p->Index_Grandeur = 1;
    return p;
}

// A fusion contour around a group, level 0 a rectangle.
void fusionner(CDbGrPolysObject* g, std::vector<CDbContourObject*> const& contours)
{
    // Each contour is put in front of the chain, so walking backwards leaves them in vector order:
    // for {A, B}, B goes in first, then A before it, and A ends up as the group's first contour.
    for (auto it = contours.rbegin(); it != contours.rend(); ++it) {
        (*it)->Contour_Suivant = g->Contours_Fusion;
        g->Contours_Fusion = *it;
    }
    // Done after the contours are linked, so that the group's rectangle takes them into account
    // and not just the polygons.
    g->Calcul_Rect_Englobant_Groupe();
}

class CompactionList : public ::testing::Test
{
protected:
    // Runs before the fixture's members are destroyed, even when a failed ASSERT has left the test
    // early. Tests that do not clone pass a null head here.
    ~CompactionList() override { Detruire_Clone(); }

    CDbGrPolysObject* first() const { return f.fabric(1)->Premier_GrPolys_Layer(1); }
    CDbGrPolysObject* cloner()
    {
        clone = Copie_Liste_De_GrPolys(first(), true, true);
        return clone;
    }
    void Detruire_Clone() { CDbGrPolysObject::Detruire_Suite_De_GrPolys(&clone); }

    MarkerFixture f;
    CDbGrPolysObject* clone = nullptr;
};

// Owns a cloned chain for the length of a scope. Declare it before a ListeFusions built from it:
// destruction runs in reverse order, so the list then goes while its polygons still exist.
struct ChaineClone
{
    ~ChaineClone() { CDbGrPolysObject::Detruire_Suite_De_GrPolys(&head); }
    CDbGrPolysObject* head = nullptr;
};

// Owns a working list together with the fusion polygons made for it. The plain entries are the
// groups' own polygons and are left to them.
struct ListeFusions
{
    ~ListeFusions()
    {
        // The fusion polygons are reached through the list, so they must be freed before the list
        // itself.
        Detruire_Les_Poly_Fusions_Dans_Liste(list);
        Detruire_Le_Handle_Liste_De_Polygones(&list);
    }
    CDbPolygoneTable* list = nullptr;
};

TEST_F(CompactionList, ListTakesSectionOneInChainOrderAndAFusedGroupAsOnePolygon)
{
    CDbPolygone* a = poly(1, 0, 0);
    CDbPolygone* b = poly(2, 20, 0);
    f.group(1, 1, {a, b});
    // This group of section 2 stands between two groups of section 1, so the walk has to skip it
    // and carry on rather than stop there.
    f.group(1, 1, {poly(3, 40, 0)}, 2);
    CDbPolygone* d = poly(4, 60, 0);
    CDbPolygone* e = poly(5, 75, 0);
    fusionner(f.group(1, 1, {d, e}), {contourRectangle(58, -2, 30, 14)});

    // Section 1 holds a, b, d and e, which makes 4. With fusions counted as one polygon, d and e
    // become a single entry and the count is 3.
    EXPECT_EQ(Compte_Nb_De_Polys_Du_Plan_Layer(first(), false), 4);
    EXPECT_EQ(Compte_Nb_De_Polys_Du_Plan_Layer(first(), true), 3);

    short err = -1;
    ListeFusions plain;
    plain.list = Nouvelle_Liste_De_N_Polygones_Plan_Layer(first(), false, 4, &err);
    ASSERT_EQ(err, 0);
    ASSERT_NE(plain.list, nullptr);
    // Compares pointers: without fusions the list refers to the groups' own polygons in chain
    // order and does not copy them.
    EXPECT_EQ(static_cast<QVector<CDbPolygone*> const&>(*plain.list), (QVector<CDbPolygone*>{a, b, d, e}));

    ListeFusions fused;
    fused.list = Nouvelle_Liste_De_N_Polygones_Plan_Layer(first(), true, 3, &err);
    ASSERT_EQ(err, 0);
    ASSERT_EQ(fused.list->size(), 3);
    EXPECT_EQ((*fused.list)[0], a);
    EXPECT_EQ((*fused.list)[1], b);
    CDbPolygone* F = (*fused.list)[2];
    EXPECT_TRUE(F->Est_Poly_Fusion());
    // The fusion polygon takes its identity from the first member, d, whose piece index is 4.
    EXPECT_EQ(F->Index_Piece, 4);
    // The fused group is the third in the chain, as the skipped group of section 2 is still linked
    // between.
    EXPECT_DOUBLE_EQ(F->Rect_Englobant.Gauche, first()->Suivant->Suivant->Get_Rect_Englobant_Blocking_Fusion().Gauche);
}

TEST_F(CompactionList, AWrongCountIsRefusedBeforeAnySlotIsWritten)
{
    f.group(1, 1, {poly(1, 0, 0), poly(2, 20, 0)});
    short err = 0;
    // A negative count is answered with a null list and a code, whereas a count that disagrees
    // with the chain, as in the loop below, raises an assertion.
    EXPECT_EQ(Nouvelle_Liste_De_N_Polygones_Plan_Layer(first(), false, -1, &err), nullptr);
    EXPECT_EQ(err, 3002);
    // The chain holds 2 polygons, so 1 and 3 miss by one on either side. 40000 also lies beyond
    // what a 16-bit short can hold.
    for (long n : {1L, 3L, 40000L}) {
        KivTest::expectThrow<AssertionError>([&] { Nouvelle_Liste_De_N_Polygones_Plan_Layer(first(), false, n, &err); },
                                             "Invalid Operation");
    }
}

TEST_F(CompactionList, CopyBackCarriesTheCloneMovesOntoThePlacedTwins)
{
    CDbPolygone* a = poly(1, 0, 0);
    CDbPolygone* pli = poly(2, 20, 0);
    // Set before cloning, because the restriction has to act on the clone's polygon: that is the
    // one being translated.
    pli->Sur_Pli = true;
    CDbPolygone* c = poly(3, 40, 0);
    f.group(1, 1, {a});
    f.group(1, 1, {pli});
    f.group(1, 1, {c});
    // A group of section 2 is in both chains but not in the working list, hence 3 entries for 4
    // polygons.
    f.group(1, 1, {poly(9, 80, 0)}, 2);
    cloner();
    short err = 0;
    ListeFusions w;
    w.list
        = Nouvelle_Liste_De_N_Polygones_Plan_Layer(clone, false, Compte_Nb_De_Polys_Du_Plan_Layer(clone, false), &err);
    ASSERT_EQ(w.list->size(), 3);

    // Nothing moved: nothing changes.
    Asservir_GrPolys_Place_Au_GrPolys_Traite(first(), clone, w.list, false, &err);
    EXPECT_EQ(err, 0);
    EXPECT_NEAR(a->Rect_Englobant.Gauche, -kMarge, 1e-12);
    EXPECT_NEAR(pli->Rect_Englobant.Gauche, 20 - kMarge, 1e-12);

    for (CDbPolygone* p : *w.list)
        Add_Vect_Poly_Si(p, t_Point2D(3, -2));
    Asservir_GrPolys_Place_Au_GrPolys_Traite(first(), clone, w.list, false, &err);
    EXPECT_EQ(err, 0);
    EXPECT_NEAR(a->Rect_Englobant.Gauche, 3 - kMarge, 1e-9);
    EXPECT_NEAR(a->Rect_Englobant.Bas, -2 - kMarge, 1e-9);
    // The group's rectangle must follow its polygon, or later steps that read the group would see
    // the old place.
    EXPECT_NEAR(first()->Rect_Englobant.Bas, -2 - kMarge, 1e-9);
    // The fold polygon moved (3, 0) in the clone and so on the fabric.
    EXPECT_NEAR(pli->Rect_Englobant.Gauche, 23 - kMarge, 1e-9);
    EXPECT_NEAR(pli->Rect_Englobant.Bas, -kMarge, 1e-9);
    EXPECT_NEAR(c->Rect_Englobant.Gauche, 43 - kMarge, 1e-9);
}

TEST_F(CompactionList, AFusedGroupMovesPolygonsAndContoursTogether)
{
    struct Row
    {
        char const* name;
        std::vector<double> secondContour; // x, y, w, h; none when empty
        t_Point2D move;
    };
    std::vector<Row> const rows = {
        {"one contour, unmoved", {}, {0, 0}},
        {"one contour, moved", {}, {3, -2}},
        // The group's rectangle reaches beyond the first contour: a vector taken
        // against it would move an unmoved clone and part polygons from contours.
        {"second contour to the left, unmoved", {-20, 0, 10, 10}, {0, 0}},
        {"second contour to the left, moved", {-20, 0, 10, 10}, {3, -2}},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row gets its own fabric, so that the contours of one row do not stay in the chain
        // of the next.
        MarkerFixture local;
        CDbPolygone* d = poly(4, 60, 0);
        CDbPolygone* e = poly(5, 75, 0);
        CDbGrPolysObject* g = local.group(1, 1, {d, e});
        std::vector<CDbContourObject*> contours{contourRectangle(58, -2, 30, 14)};
        if (!row.secondContour.empty())
            contours.push_back(contourRectangle(row.secondContour[0], row.secondContour[1], row.secondContour[2],
                                                row.secondContour[3]));
        fusionner(g, contours);
        // Copied by value, because the copy-back moves the contour that holds it. In the
        // two-contour rows the second contour starts at x = -20 and the first at 58, so a vector
        // measured from the group's rectangle would be wrong by about 78.
        Rect_Reel const avant = g->Contours_Fusion->Rect_Englobant;
        Rect_Reel const avantSecond = contours.size() > 1 ? contours[1]->Rect_Englobant : Rect_Reel();

        CDbGrPolysObject* copie = Copie_Liste_De_GrPolys(g, true, true);
        short err = 0;
        ListeFusions w;
        // The group's two polygons stand in the list as one fusion polygon, hence a count of 1.
        w.list = Nouvelle_Liste_De_N_Polygones_Plan_Layer(copie, true, 1, &err);
        ASSERT_EQ(err, 0);
        Add_Vect_Poly_Si((*w.list)[0], row.move);
        Asservir_GrPolys_Place_Au_GrPolys_Traite(g, copie, w.list, true, &err);
        EXPECT_EQ(err, 0);
        // For the move (3, -2), d goes from x = 60 to 63 and from y = 0 to -2. The second polygon
        // and the contours are held to the same vector, so the group keeps its shape.
        EXPECT_NEAR(d->Rect_Englobant.Gauche, 60 - kMarge + row.move.x, 1e-9);
        EXPECT_NEAR(d->Rect_Englobant.Bas, -kMarge + row.move.y, 1e-9);
        EXPECT_NEAR(e->Rect_Englobant.Gauche, 75 - kMarge + row.move.x, 1e-9);
        EXPECT_NEAR(g->Contours_Fusion->Rect_Englobant.Gauche, avant.Gauche + row.move.x, 1e-9);
        EXPECT_NEAR(g->Contours_Fusion->Rect_Englobant.Bas, avant.Bas + row.move.y, 1e-9);
        if (contours.size() > 1) {
            EXPECT_NEAR(g->Contours_Fusion->Contour_Suivant->Rect_Englobant.Gauche, avantSecond.Gauche + row.move.x,
                        1e-9);
        }
        // The clone follows its fusion polygon too.
        EXPECT_NEAR(copie->Premier_Poly->Rect_Englobant.Gauche, 60 - kMarge + row.move.x, 1e-9);
        CDbGrPolysObject::Detruire_Suite_De_GrPolys(&copie);
    }
}

// Copies that share all six identity fields are real (the same piece twice in one
// bundle, a slave's copied bundle): each clone carries its move back to the polygon
// it was made from, never to the first look-alike of the chain.
TEST_F(CompactionList, CopyBackFollowsEachCloneToItsOwnSourceAmongIdenticalCopies)
{
    // Plain groups give 6 list entries and fused ones 3, so both ways of matching an entry to its
    // source are covered.
    for (bool fusion : {false, true}) {
        SCOPED_TRACE(fusion ? "fused groups" : "plain groups");
        MarkerFixture local;
        std::vector<CDbGrPolysObject*> groups;
        // The same two pieces in every group; a fused group stands in the list as its
        // fusion polygon, which copies its first polygon's identity.
        for (double x : {0.0, 40.0, 80.0}) {
            // The three groups repeat pieces 1 and 2 and differ only in position, so identity
            // fields alone cannot tell which copy an entry came from.
            CDbGrPolysObject* g = local.group(1, 1, {poly(1, x, 0), poly(2, x + 15, 0)});
            if (fusion)
                fusionner(g, {contourRectangle(x - 2, -2, 30, 14)});
            groups.push_back(g);
        }
        // The clone outlives the list, which reads its polygons when it goes.
        ChaineClone clone{Copie_Liste_De_GrPolys(groups.front(), false, false)};
        CDbGrPolysObject* const copie = clone.head;
        short err = 0;
        ListeFusions w;
        w.list = Nouvelle_Liste_De_N_Polygones_Plan_Layer(copie, fusion,
                                                          Compte_Nb_De_Polys_Du_Plan_Layer(copie, fusion), &err);
        ASSERT_EQ(err, 0);
        // Every entry its own move, the list in reverse order as a sort may leave it.
        std::vector<CDbPolygone*> entries(w.list->begin(), w.list->end());
        std::reverse(entries.begin(), entries.end());
        std::copy(entries.begin(), entries.end(), w.list->begin());
        // Taken in chain order, the same order in which i runs through the polygons in the check
        // below.
        std::vector<Rect_Reel> avant;
        for (CDbGrPolysObject* g : groups)
            for (CDbPolygone* p = g->Premier_Poly; p != nullptr; p = p->Poly_Suivant)
                avant.push_back(p->Rect_Englobant);
        // Each entry gets a different height, so a move that lands on the wrong look-alike shows
        // as a wrong number.
        for (int k = 0; k < w.list->size(); ++k)
            Add_Vect_Poly_Si((*w.list)[k], t_Point2D(0, 3.0 * (k + 1)));

        Asservir_GrPolys_Place_Au_GrPolys_Traite(groups.front(), copie, w.list, fusion, &err);
        EXPECT_EQ(err, 0);
        // Entry k moved by 3 (k + 1) upwards; the list is reversed, so the last group
        // (or its last polygon) moved least.
        int i = 0;
        int const n = w.list->size();
        for (std::size_t gi = 0; gi < groups.size(); ++gi) {
            int j = 0;
            for (CDbPolygone* p = groups[gi]->Premier_Poly; p != nullptr; p = p->Poly_Suivant, ++i, ++j) {
                // Position of the source in the unreversed list: the polygon's place in the chain,
                // or the group's place when a whole group is one entry.
                int const entree = fusion ? static_cast<int>(gi) : i;
                // After the reversal, position p sits at k = n - 1 - p and moved by 3 (n - p).
                // With 6 plain entries the first polygon rises by 18 and the last by 3; with 3
                // fused groups the rises are 9, 6 and 3.
                double const dy = 3.0 * (n - entree);
                EXPECT_NEAR(p->Rect_Englobant.Gauche, avant[static_cast<std::size_t>(i)].Gauche, 1e-9)
                    << "group " << gi << " polygon " << j;
                EXPECT_NEAR(p->Rect_Englobant.Bas, avant[static_cast<std::size_t>(i)].Bas + dy, 1e-9)
                    << "group " << gi << " polygon " << j;
            }
        }
    }
}

TEST_F(CompactionList, AFailingFusionPolygonLeavesNothingAllocated)
{
    CDbGrPolysObject* g = f.group(1, 1, {poly(4, 60, 0)});
    CDbGrPolysObject* h = f.group(1, 1, {poly(5, 80, 0)});
    fusionner(g, {contourRectangle(58, -2, 14, 14)});
    fusionner(h, {contourRectangle(78, -2, 14, 14)});
    // Without a level-0 list the second fusion polygon fails after the first is made;
    // the leak checker sees whether both are freed.
    Detruire_Liste_De_Vecteurs(&h->Contours_Fusion->Liste_Vect_Contour[0]);
    short err = 0;
    // The count of 2 is right, so the refusal comes from the missing outline and not from the
    // count check.
    CDbPolygoneTable* list = Nouvelle_Liste_De_N_Polygones_Plan_Layer(first(), true, 2, &err);
    EXPECT_NE(err, 0);
    EXPECT_EQ(list, nullptr);
}

TEST_F(CompactionList, ConditionalTranslation)
{
    struct Row
    {
        char const* name;
        bool fold;
        t_Point2D v;
        t_Point2D moved;
    };
    std::vector<Row> const rows = {
        {"below the zero tolerance", false, {0.00005, 0}, {0, 0}},
        {"at the zero tolerance", false, {0.00006, 0}, {0.00006, 0}},
        {"on a fold: Y dropped", true, {3, 2}, {3, 0}},
        {"on a fold: only Y", true, {0, 2}, {0, 0}},
        {"free", false, {3, -2}, {3, -2}},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        // The polygon goes into no group, so the test frees it itself at the end of the row.
        CDbPolygone* p = poly(1, 10, 10);
        p->Sur_Pli = row.fold;
        Add_Vect_Poly_Si(p, row.v);
        // The tolerance has to stay far below 0.00006, or a vector that was applied could not be
        // told from one that was dropped.
        EXPECT_NEAR(p->Rect_Englobant.Gauche, 10 - kMarge + row.moved.x, 1e-12);
        EXPECT_NEAR(p->Rect_Englobant.Bas, 10 - kMarge + row.moved.y, 1e-12);
        // The outline's points must move with the rectangle: checking the rectangle alone would
        // miss a polygon whose two parts had drifted from each other.
        EXPECT_NEAR((*p->Liste_Vect_Contour[0])[0].x, 10 + row.moved.x, 1e-12);
        delete p;
    }
    KivTest::expectThrow<AssertionError>([] { Add_Vect_Poly_Si(nullptr, t_Point2D(1, 1)); }, "Invalid Operation");
}

TEST_F(CompactionList, TemporaryScaleWidensAboutTheCentreAndComesBack)
{
    CDbPolygone* p = poly(1, 10, 10, 100, 20);
    Rect_Reel const r0 = p->Rect_Englobant;
    // A copy of the points, taken before scaling, to compare with what the polygon shows once the
    // scale is off again.
    std::vector<PolygoneTest::XY> const outline = PolygoneTest::points(p->Liste_Vect_Contour[0]);

    // The factors are percentages about the centre. The outline runs from x = 10 to 110, so 102
    // widens it by 1 on each side, to 9 and 111, while 100 leaves Y as it was.
    Scale_Poly(p, 102, 100);
    EXPECT_EQ(p->Index_Transfo, 1);
    EXPECT_NEAR(p->Rect_Englobant.Gauche, 9 - kMarge, 1e-4);
    EXPECT_NEAR(p->Rect_Englobant.Droite, 111 + kMarge, 1e-4);
    EXPECT_NEAR(p->Rect_Englobant.Bas, r0.Bas, 1e-9);
    EXPECT_NEAR(p->Rect_Englobant.Haut, r0.Haut, 1e-9);
    Eliminer_Scale_Poly(p);
    EXPECT_EQ(p->Index_Transfo, 0);
    EXPECT_DOUBLE_EQ(p->Rect_Englobant.Gauche, r0.Gauche);
    EXPECT_DOUBLE_EQ(p->Rect_Englobant.Haut, r0.Haut);
    // Zero tolerance: the scaled outline is dropped and the untouched level below shows again, so
    // nothing is computed back and nothing is rounded.
    PolygoneTest::expectPoints(p->Liste_Vect_Contour[0], outline, 0.0);

    // Moved while enlarged: it comes back about the enlarged outline's last centre.
    Scale_Poly(p, 150, 150);
    Add_Vect_Poly_Si(p, t_Point2D(5, 1));
    Eliminer_Scale_Poly(p);
    EXPECT_NEAR(p->Rect_Englobant.Gauche, r0.Gauche + 5, 1e-6);
    EXPECT_NEAR(p->Rect_Englobant.Bas, r0.Bas + 1, 1e-6);

    // A full stack refuses the push and keeps its levels.
    Scale_Poly(p, 101, 101);
    Scale_Poly(p, 101, 101);
    Scale_Poly(p, 101, 101);
    ASSERT_EQ(p->Index_Transfo, 3);
    // Held to show that the refused push neither replaced nor dropped the top level; the polygon
    // must stay usable after the exception.
    CDbVecteursObjectTable* const haut = p->Liste_Vect_Contour[3];
    KivTest::expectThrow<AssertionError>([&] { Scale_Poly(p, 102, 100); }, "Invalid Operation");
    EXPECT_EQ(p->Index_Transfo, 3);
    EXPECT_EQ(p->Liste_Vect_Contour[3], haut);
    delete p;
}

TEST_F(CompactionList, SpacingContoursGoOnAndOffEveryPolygonUnlessBothHalvesAreZero)
{
    struct Row
    {
        double gapX, gapY;
        short pushed;
    };
    // What counts is half the gap: 0.0001 halves to 0.00005 and is treated as zero, while 0.0002
    // halves to 0.0001 and pushes a contour.
    for (Row const& row : std::vector<Row>{{0, 0, 0}, {0.0001, 0, 0}, {0.0002, 0, 1}, {1, 2, 1}}) {
        SCOPED_TRACE(row.gapX);
        CDbPolygoneTable list;
        list.append(poly(1, 0, 0));
        list.append(poly(2, 20, 0));
        Scale_Poly(list[1], 110, 110); // a second level that the pop must keep
        Rect_Reel const r0 = list[0]->Rect_Englobant;
        CDbVecteursObjectTable* const niveau1 = list[1]->Liste_Vect_Contour[1];
        short err = -1;
        Remplacer_Polys_Originaux_Par_Polys_Spacing(&list, row.gapX, row.gapY, &err);
        EXPECT_EQ(err, 0);
        EXPECT_EQ(list[0]->Index_Transfo, row.pushed);
        EXPECT_EQ(list[1]->Index_Transfo, 1 + row.pushed);
        if (row.pushed == 1) {
            // The spacing goes half on each side of a piece: a gap of 1 moves the left edge out by
            // 0.5, so two neighbours together keep the full gap.
            EXPECT_NEAR(list[0]->Rect_Englobant.Gauche, r0.Gauche - row.gapX / 2, 1e-4);
        }
        // The gaps must be the same as when the contours were put on, since they decide whether
        // there is one to take off. With zero halves nothing was pushed, and popping anyway would
        // remove the scaled level of the second polygon.
        Remplacer_Polys_Spacing_Par_Polys_Originaux(&list, row.gapX, row.gapY);
        EXPECT_EQ(list[0]->Index_Transfo, 0);
        EXPECT_EQ(list[1]->Index_Transfo, 1);
        EXPECT_EQ(list[1]->Liste_Vect_Contour[1], niveau1);
        // The slot of the removed level is cleared as well, so no pointer to a freed contour
        // remains above the current level.
        EXPECT_EQ(list[1]->Liste_Vect_Contour[2], nullptr);
        EXPECT_DOUBLE_EQ(list[0]->Rect_Englobant.Gauche, r0.Gauche);
        for (CDbPolygone* p : list)
            delete p;
    }
}

TEST_F(CompactionList, LookupsInTheListAndInAChain)
{
    CDbPolygone* a = poly(1, 0, 0);
    CDbPolygone* b = poly(2, 20, 0);
    b->Bundle_Lettre = 66;
    CDbGrPolysObject* ga = f.group(1, 1, {a});
    CDbGrPolysObject* gb = f.group(1, 1, {b});
    CDbPolygoneTable list;
    list.append(a);
    list.append(b);
    std::unique_ptr<CDbPolygone> absent(poly(3, 0, 0));

    short err = -1;
    // Positions count from 1, which leaves 0 free to mean "not found": b is the second entry and
    // gives 2.
    EXPECT_EQ(Index_Poly_A_Placer_Dans_Liste_XX(&list, b, &err), 2);
    EXPECT_EQ(err, 0);
    // A polygon that is not in the list is an ordinary answer with code 0; only a null list or a
    // null polygon gives an error code.
    EXPECT_EQ(Index_Poly_A_Placer_Dans_Liste_XX(&list, absent.get(), &err), 0);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(Index_Poly_A_Placer_Dans_Liste_XX(nullptr, b, &err), 0);
    EXPECT_EQ(err, 8006);
    EXPECT_EQ(Index_Poly_A_Placer_Dans_Liste_XX(&list, nullptr, &err), 0);
    EXPECT_EQ(err, 8006);

    CDbPolygone* found = nullptr;
    CDbGrPolysObject* group = nullptr;
    // A separate polygon at another place with the identity of b. It is found all the same, so
    // position plays no part in the match.
    std::unique_ptr<CDbPolygone> twin(poly(2, 90, 90));
    twin->Bundle_Lettre = 66;
    twin->No_Grandeur = 7; // not part of the identity: fusion polygons leave it 0
    Retourne_GrPolys_Et_Poly_Ref(twin.get(), first(), &err, &found, &group);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(found, b);
    EXPECT_EQ(group, gb);
    // The side belongs to the identity: flipping it alone is enough to lose the match.
    twin->Cote = true;
    Retourne_GrPolys_Et_Poly_Ref(twin.get(), first(), &err, &found, &group);
    EXPECT_EQ(err, 0);
    // Both results still pointed to the previous match, so this shows that a failed search clears
    // them. A caller can test the pointers, as the code stays 0.
    EXPECT_EQ(found, nullptr);
    EXPECT_EQ(group, nullptr);
    Retourne_GrPolys_Et_Poly_Ref(twin.get(), nullptr, &err, &found, &group);
    EXPECT_EQ(err, 3018);
    Retourne_GrPolys_Et_Poly_Ref(nullptr, first(), &err, &found, &group);
    EXPECT_EQ(err, 3023);
    (void)ga;
}

TEST_F(CompactionList, SelectionRectangle)
{
    short err = -1;
    // An empty chain gives an inverted rectangle, left 5000 and right -5000, with Vide still
    // false. Code that needs to know whether something was selected cannot rely on that flag.
    Rect_Reel r = Rectangle_Englobant_Selection(nullptr, &err);
    EXPECT_EQ(err, 0);
    EXPECT_FALSE(r.Vide);
    EXPECT_EQ(r.Gauche, 5000);
    EXPECT_EQ(r.Haut, -5000);
    EXPECT_EQ(r.Droite, -5000);
    EXPECT_EQ(r.Bas, 5000);

    f.group(1, 1, {poly(1, 0, 0)})->Set_Selection(true);
    // Unselected, and placed far out on purpose: if it were counted, the right edge would be 110
    // instead of 40.
    f.group(1, 1, {poly(2, 100, 50)})->Set_Selection(false);
    f.group(1, 1, {poly(3, 30, 20)})->Set_Selection(true);
    r = Rectangle_Englobant_Selection(first(), &err);
    EXPECT_NEAR(r.Gauche, -kMarge, 1e-9);
    EXPECT_NEAR(r.Droite, 40 + kMarge, 1e-9);
    EXPECT_NEAR(r.Haut, 30 + kMarge, 1e-9);
    EXPECT_NEAR(r.Bas, -kMarge, 1e-9);
}

TEST_F(CompactionList, StartOfTheOverlaps)
{
    struct Row
    {
        char const* name;
        std::vector<std::vector<double>> boxes; // x, y, w, h
        // The smallest x among the boxes that reach above the width, less 30, and not below -10.
        double expected;
    };
    double const largeur = 150;
    // With a width of 150, the box at y = 145 reaches 155 and sticks out. At x = 40 it gives 10;
    // at x = 5 it would give -25, which is raised to -10. When no box sticks out the search keeps
    // its start value of 5000 and gives 4970, but an empty list gives -10.
    std::vector<Row> const rows = {
        {"second sticks out", {{10, 0, 20, 10}, {40, 145, 20, 10}, {70, 0, 20, 10}}, 40 - 30},
        {"floor", {{5, 145, 20, 10}, {40, 0, 20, 10}, {70, 0, 20, 10}}, -10},
        {"none sticks out", {{10, 0, 20, 10}, {40, 0, 20, 10}}, 5000 - 30},
        {"empty", {}, -10},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        CDbPolygoneTable list;
        for (auto const& b : row.boxes)
            list.append(poly(1, b[0], b[1], b[2], b[3]));
        short err = -1;
        // The rectangles carry 0.00006 a side: widths are 0.00012 larger.
        EXPECT_NEAR(Debut_En_X_Des_Overlaps_Placement(&list, largeur, &err), row.expected, 0.001);
        EXPECT_EQ(err, 0);
        for (CDbPolygone* p : list)
            delete p;
    }
}

TEST_F(CompactionList, ProcessorTimeLimitCancelsOnlyBeyondSixtySeconds)
{
    // The readings are in clock ticks, a million to the second: the restart, exactly 60 seconds,
    // then 61.
    std::vector<std::clock_t> lectures{0, 60000000, 61000000};
    size_t k = 0;
    // Once the prepared readings are used up the last one repeats, so an extra call does not run
    // past the end of the vector.
    t_Horloge_Processeur precedente
        = Fixer_Horloge_Processeur([&] { return lectures.at(std::min(k++, lectures.size() - 1)); });
    CDbMarkerShareGlobales::instance()->setMaCancellation(0);
    Redemarrer_kTimerTimeout();
    // Returns the start time kept by the restart and takes no reading of its own; otherwise the
    // two checks below would be one value ahead.
    EXPECT_EQ(kTimerTimeout(), 0);
    // At exactly 60 seconds the limit is not yet passed and the cancellation flag stays 0; the
    // next reading, 61 seconds, sets it.
    EXPECT_FALSE(Verifier_kTimerTimeout());
    EXPECT_EQ(CDbMarkerShareGlobales::instance()->getMaCancellation(), 0);
    EXPECT_TRUE(Verifier_kTimerTimeout());
    EXPECT_EQ(CDbMarkerShareGlobales::instance()->getMaCancellation(), 1);
    // The installed clock refers to locals of this test, and this fixture's destructor does not
    // touch the clock, so the earlier one is put back here.
    Fixer_Horloge_Processeur(precedente);
}

} // namespace
