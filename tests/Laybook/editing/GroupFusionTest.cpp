// Fusion contours around groups and the blocking check: merging the grown outlines,
// the grown rectangle when they stay apart, cut corners, the repeated-point removal
// the merge relies on, and whether a fusion or a blocking surrounds its pieces.

#include "KivCore/app/ModalHook.h"
#include "KivCore/core/Exceptions.h"
#include "Laybook/editing/Fusion_Groupes.h"
#include "Laybook/marker/contours/ContourObject.h"
#include "tests/Laybook/MarkerFixture.h"
#include "tests/Laybook/ModalNotes.h"

#include <gtest/gtest.h>

#include <QMessageBox>
#include <QStringList>

#include <functional>
#include <limits>

using namespace KivSystem;
using LaybookTest::MarkerFixture;
using LaybookTest::Placement;

namespace {

// Checks how a placed group gets one contour around its polygons, either as a fusion on the group
// or as a blocking level on a polygon, and when such a contour counts as surrounding them. The
// fixture builds small groups out of 10 x 10 squares, so expected rectangles follow from the gap
// and the margin. A modal hook answers the message boxes and notes their texts in warnings, which
// the blocking check is compared against. The polygon tests work on Index_Transfo, the top contour
// level, with the bare outline at level 0.
class GroupFusion : public ::testing::Test
{
public:
    void SetUp() override
    {
        setModalHook(LaybookTest::noteAndAnswerOk(&warnings));
    }
    // The hook holds the address of warnings, a member of this fixture, so an empty hook replaces
    // it before the fixture goes away.
    void TearDown() override { setModalHook(ModalHook()); }

    // Two 10 x 10 squares, the second one gap to the right of the first, in one group.
    CDbGrPolysObject* squares(MarkerFixture& f, double gap)
    {
        short const style = f.addStyle(QStringLiteral("S"), {{38, "38", {1}}});
        // One piece serves both placements, so the two polygons share a piece index.
        // PiecesInsideAFusion relies on this.
        square = f.addPiece(1, style, 10.0, 10.0);
        Placement right;
        right.x = 10.0 + gap;
        return f.placeGroup(1, 1, {{square, 1, {}}, {square, 1, right}});
    }

    // A level 1 blocking contour: the rectangle around the first polygon.
    static void block(CDbPolygone* p, Rect_Reel const& around)
    {
        CDbVecteursObjectTable* list = nullptr;
        Creer_Liste_Vect_Du_Rect(around, &list);
        // The list is stored as it is, not copied, and nothing here destroys it afterwards. The
        // level index and the kind at that level must agree with it: index 1 makes it the top
        // contour, kind 1 marks it as a blocking.
        p->Liste_Vect_Contour[1] = list;
        p->Index_Transfo = 1;
        p->Sorte_liste_vect_poly[1] = 1;
        p->Blocking.Marge_1 = 1.0;
    }

    CDbPieceObject* square = nullptr;
    QStringList warnings;
};

// Grown outlines carry the growing's own tolerance on every side.
void expectGrownRect(Rect_Reel const& r, double gauche, double haut, double droite, double bas)
{
    EXPECT_NEAR(r.Gauche, gauche, 1e-3);
    EXPECT_NEAR(r.Haut, haut, 1e-3);
    EXPECT_NEAR(r.Droite, droite, 1e-3);
    EXPECT_NEAR(r.Bas, bas, 1e-3);
}

TEST(RepeatedPoints, OnlyNeighboursWithinToleranceMerge)
{
    struct Row
    {
        char const* name;
        std::vector<t_Point2D> points;
        short left;
    };
    // Only neighbours in the list are compared. In the first row the y values differ by 0.00003,
    // which is within tolerance, so three points become two. The ring's first and last points are
    // equal but not adjacent in the list, so its three points stay.
    Row const rows[] = {
        {"near repeat", {{1, 1}, {1, 1.00003}, {2, 2}}, 2},
        {"closed ring keeps its ends", {{1, 1}, {2, 2}, {1, 1}}, 3},
        {"three in a row", {{1, 1}, {1, 1}, {1, 1}, {2, 2}}, 2},
        {"repeat at the end", {{1, 1}, {2, 2}, {2, 2}}, 2},
        {"one point", {{1, 1}}, 1},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        CDbVecteursObjectTable* list = Nouvelle_Liste_De_N_Vecteurs(short(row.points.size()));
        for (short i = 0; i < short(row.points.size()); ++i) {
            (*list)[i].x = row.points[i].x;
            (*list)[i].y = row.points[i].y;
        }
        Retirer_Vecteurs_Dupliques(list);
        EXPECT_EQ(list->Get_Nb_Points(), row.left);
        EXPECT_DOUBLE_EQ((*list)[0].x, 1.0);
        Detruire_Liste_De_Vecteurs(&list);
    }
    CDbVecteursObjectTable* empty = Nouvelle_Liste_De_N_Vecteurs(0);
    // An empty list breaks a precondition just as a null one does, while a single point is
    // accepted and kept. The empty list still has to be destroyed after the throw.
    EXPECT_THROW(Retirer_Vecteurs_Dupliques(empty), AssertionError);
    Detruire_Liste_De_Vecteurs(&empty);
    EXPECT_THROW(Retirer_Vecteurs_Dupliques(nullptr), AssertionError);
}

TEST_F(GroupFusion, TouchingPiecesMergeIntoOneContour)
{
    MarkerFixture f;
    CDbGrPolysObject* g = squares(f, 0.0);
    // Starting from -1 means a later 0 can only have been written by the call.
    short err = -1;
    // With the uniform flag, the third argument, the first margin serves the four sides and the
    // zeros after it do not count.
    g->Fusion_GrPolys(true, 0, true, 1.0, 0.0, 0.0, 0.0, &err);
    ASSERT_EQ(err, 0);
    ASSERT_NE(g->Contours_Fusion, nullptr);
    EXPECT_FALSE(g->A_Plus_D_Un_Contour());
    Rect_Reel rect;
    CDbMarkPointObject centre;
    // The rectangle is worked out from the contour's own points, so it tests the merged outline
    // itself and not a rectangle stored beside it.
    Calcul_Rect_Englobant(&rect, &centre, false, g->Contours_Fusion->Liste_Vect_Contour[0]);
    // The squares cover x 0..20 and y 0..10 together. A margin of 1 gives -1..21 and -1..11, which
    // a contour around just one square could not reach.
    expectGrownRect(rect, -1.0, 11.0, 21.0, -1.0);
    EXPECT_DOUBLE_EQ(g->Blocking.Marge_1, 1.0);
    EXPECT_TRUE(g->Blocking.Garder_Crans);
    EXPECT_TRUE(Contour_Fusing_Entoure_GrPolys(g));
}

TEST_F(GroupFusion, PiecesApartGetTheGrownRectangle)
{
    MarkerFixture f;
    // Grown by 1, the squares end at 11 and begin at 14, so their outlines cannot meet and one
    // rectangle has to cover both.
    CDbGrPolysObject* g = squares(f, 5.0);
    short err = -1;
    g->Fusion_GrPolys(false, 0, true, 1.0, 0.0, 0.0, 0.0, &err);
    ASSERT_EQ(err, 0);
    ASSERT_NE(g->Contours_Fusion, nullptr);
    EXPECT_FALSE(g->A_Plus_D_Un_Contour());
    expectGrownRect(g->Get_Rect_Englobant_Blocking_Fusion(), -1.0, 11.0, 26.0, -1.0);
    // The pieces alone span 0..25. Once a fusion exists this rectangle also reports the grown
    // extent, -1..26.
    expectGrownRect(g->Get_Rect_Englobant_Polys(), -1.0, 11.0, 26.0, -1.0);
}

TEST_F(GroupFusion, CutCornerIsTheRectangleGrown)
{
    MarkerFixture f;
    CDbGrPolysObject* g = squares(f, 5.0);
    short err = -1;
    g->Fusion_GrPolys(true, 2, true, 0.5, 0.0, 0.0, 0.0, &err);
    ASSERT_EQ(err, 0);
    ASSERT_NE(g->Contours_Fusion, nullptr);
    // Cutting the corners takes nothing off the extent: 0..25 by 0..10 grown by 0.5 is still
    // -0.5..25.5 by -0.5..10.5.
    expectGrownRect(g->Get_Rect_Englobant_Blocking_Fusion(), -0.5, 10.5, 25.5, -0.5);
    // A cut corner adds a point to the four of the rectangle.
    EXPECT_GT(g->Contours_Fusion->Liste_Vect_Contour[0]->Get_Nb_Points(), 5);
    EXPECT_EQ(g->Blocking.Sorte, 2);
}

TEST_F(GroupFusion, NoMarginRemovesAnOldFusion)
{
    MarkerFixture f;
    CDbGrPolysObject* g = squares(f, 0.0);
    short err = -1;
    g->Fusion_GrPolys(true, 0, true, 1.0, 0.0, 0.0, 0.0, &err);
    ASSERT_NE(g->Contours_Fusion, nullptr);
    // A margin this small counts as none. The call succeeds, drops the existing fusion and records
    // a margin of exactly 0, not 0.00004.
    g->Fusion_GrPolys(false, 0, true, 0.00004, 0.0, 0.0, 0.0, &err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(g->Contours_Fusion, nullptr);
    EXPECT_DOUBLE_EQ(g->Blocking.Marge_1, 0.0);
    EXPECT_FALSE(g->Blocking.Un_Blocking_Existe());
    // Without the uniform flag a single side margin is a margin: the pieces apart
    // still take the rectangle.
    g->Fusion_GrPolys(false, 0, false, 0.0, 0.0, 2.0, 0.0, &err);
    EXPECT_EQ(err, 0);
    EXPECT_NE(g->Contours_Fusion, nullptr);
}

TEST_F(GroupFusion, SurroundingTestsOfFusionAndBlocking)
{
    MarkerFixture f;
    CDbGrPolysObject* g = squares(f, 5.0);
    short err = 0;
    g->Fusion_GrPolys(true, 0, true, 1.0, 0.0, 0.0, 0.0, &err);
    EXPECT_TRUE(Contour_Fusing_Entoure_GrPolys(g));
    EXPECT_TRUE(g->Valider_Blocking_Manuel(&f.drawing(), f.fabric(1)));
    // A fusion outline across the pieces does not surround them.
    CDbVecteursObjectTable* small = nullptr;
    // This rectangle starts at x 2 while the left square starts at 0, and its height 2..8 lies
    // within the squares' 0..10, so it cuts through them.
    Creer_Liste_Vect_Du_Rect(Rect_Reel(2.0, 8.0, 30.0, 2.0), &small);
    g->Contours_Fusion->Remplace_Contour(0, small);
    // The stored rectangle is recomputed from the new first contour, so that it no longer
    // describes the replaced outline.
    g->Contours_Fusion->Calc_Rect_Englobant_Selon_Premier_Contour(false);
    EXPECT_FALSE(Contour_Fusing_Entoure_GrPolys(g));
    EXPECT_FALSE(g->Valider_Blocking_Manuel(&f.drawing(), f.fabric(1)));
    g->Contours_Fusion->Contour_Suivant = new CDbContourObject();
    EXPECT_FALSE(Contour_Fusing_Entoure_GrPolys(g)) << "two contours";
    g->Detruire_Blocking_Fusion();
    g->Nouveau_Blocking_Fusion();
    // A fusion record that has not been given a contour is a broken precondition and throws,
    // whereas a group without a record simply answers false.
    EXPECT_THROW(Contour_Fusing_Entoure_GrPolys(g), AssertionError);
    g->Detruire_Blocking_Fusion();

    CDbGrPolysObject* one = f.place(1, 1, square, 1);
    CDbPolygone* p = one->Premier_Poly;
    EXPECT_FALSE(Contour_Fusing_Entoure_GrPolys(one));
    // A blocking record with no level above the outline: nothing below to test.
    p->Blocking.Marge_1 = 1.0;
    EXPECT_FALSE(Contour_Fusing_Entoure_GrPolys(one));
    block(p, Rect_Reel(-1.0, 11.0, 11.0, -1.0));
    p->Calc_Rect_Englobant_Selon_Dernier_Contour(true);
    EXPECT_TRUE(Contour_Fusing_Entoure_GrPolys(one));
    EXPECT_TRUE(one->Valider_Blocking_Manuel(&f.drawing(), f.fabric(1)));
}

TEST_F(GroupFusion, PiecesInsideAFusion)
{
    MarkerFixture f;
    CDbGrPolysObject* g = squares(f, 5.0);
    short err = -1;
    // The entry already present shows that the call appends to the list without clearing it.
    QVector<short> pieces{7};
    Liste_Pieces_Dans_Contour_Fusion(g, &err, &pieces);
    EXPECT_EQ(err, 0);
    // Two polygons of the same piece add its index once.
    EXPECT_EQ(pieces, (QVector<short>{7, g->Premier_Poly->Index_Piece}));
    Liste_Pieces_Dans_Contour_Fusion(nullptr, &err, &pieces);
    EXPECT_EQ(err, 3018);
}

TEST_F(GroupFusion, BlockingCheckRefusesWithItsWarning)
{
    struct Row
    {
        char const* name;
        std::function<CDbGrPolysObject*(MarkerFixture&, GroupFusion&)> setup;
        char const* warning;
        bool refused;
    };
    // Each row has its own marker, so square is set again here; the piece of an earlier row
    // belonged to a marker already gone.
    auto alone = [](MarkerFixture& f, GroupFusion& t) {
        short const style = f.addStyle(QStringLiteral("S"), {{38, "38", {1}}});
        t.square = f.addPiece(1, style, 10.0, 10.0);
        return f.place(1, 1, t.square, 1);
    };
    char const* const maximum = "Number of transformations on this piece is at maximum.";
    Row const rows[] = {
        {"plain piece", alone, nullptr, false},
        {"blocked again",
         [=](MarkerFixture& f, GroupFusion& t) {
             CDbGrPolysObject* g = alone(f, t);
             block(g->Premier_Poly, Rect_Reel(-1.0, 11.0, 11.0, -1.0));
             return g;
         },
         nullptr, false},
        {"cut-down part above the blocking",
         [=](MarkerFixture& f, GroupFusion& t) {
             CDbGrPolysObject* g = alone(f, t);
             block(g->Premier_Poly, Rect_Reel(-1.0, 11.0, 11.0, -1.0));
             // Level 1 stays a blocking and level 2 becomes the cut-down kind, which changes the
             // refusal's text from the general maximum to the cut-down one.
             g->Premier_Poly->Index_Transfo = 2;
             g->Premier_Poly->Sorte_liste_vect_poly[2] = 2;
             return g;
         },
         "Cut Down pieces are already blocked.", true},
        {"two levels",
         [=](MarkerFixture& f, GroupFusion& t) {
             CDbGrPolysObject* g = alone(f, t);
             g->Premier_Poly->Index_Transfo = 2;
             return g;
         },
         maximum, true},
        {"second part with a level",
         [=](MarkerFixture& f, GroupFusion& t) {
             CDbGrPolysObject* g = alone(f, t);
             // A level on the second part is enough to refuse, even with the first part at 0. The
             // next row has it the other way round and is accepted.
             LaybookTest::attachSecondPart(f, 1, g->Premier_Poly, t.square, 1)->Index_Transfo = 1;
             return g;
         },
         maximum, true},
        {"second part without levels",
         [=](MarkerFixture& f, GroupFusion& t) {
             CDbGrPolysObject* g = alone(f, t);
             LaybookTest::attachSecondPart(f, 1, g->Premier_Poly, t.square, 1);
             g->Premier_Poly->Index_Transfo = 1;
             return g;
         },
         nullptr, false},
        {"folded group",
         [](MarkerFixture& f, GroupFusion& t) {
             CDbGrPolysObject* g = t.squares(f, 0.0);
             g->Plie = true;
             return g;
         },
         "This function is not implemented for folded pieces.", true},
        {"mixed pairing, no fold",
         [](MarkerFixture& f, GroupFusion& t) {
             CDbGrPolysObject* g = t.squares(f, 0.0);
             g->Premier_Poly->Paire = true;
             return g;
         },
         nullptr, false},
        {"mixed pairing on a folded fabric",
         [](MarkerFixture& f, GroupFusion& t) {
             CDbGrPolysObject* g = t.squares(f, 0.0);
             g->Premier_Poly->Poly_Suivant->Paire = true;
             // Pairing has to match only when the fabric is folded; the same mixture passes in the
             // row above where Mode_Pli is left alone.
             f.fabric(1)->Mode_Pli = 1;
             return g;
         },
         "All pieces of a group must be either paired or unpaired, before blocking.", true},
        {"same pairing on a folded fabric",
         [](MarkerFixture& f, GroupFusion& t) {
             CDbGrPolysObject* g = t.squares(f, 0.0);
             f.fabric(1)->Mode_Pli = 3;
             return g;
         },
         nullptr, false},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        MarkerFixture f;
        CDbGrPolysObject* g = row.setup(f, *this);
        // Cleared after the setup, so that only messages from the check itself are compared.
        warnings.clear();
        // True means refused. An accepted group must also leave no message, which the empty string
        // on both sides of the next comparison checks.
        EXPECT_EQ(f.fabric(1)->Est_InValide_Selection_Blocking(g), row.refused);
        EXPECT_EQ(warnings.isEmpty() ? QString() : warnings.last(),
                  row.warning ? QString::fromUtf8(row.warning) : QString());
    }
}

} // namespace

namespace {

TEST_F(GroupFusion, FailedFusionKeepsNoContourAndNoRecord)
{
    double const endless = std::numeric_limits<double>::infinity();
    for (short kind : {short(0), short(2)}) {
        SCOPED_TRACE(kind);
        MarkerFixture f;
        CDbGrPolysObject* g = squares(f, 5.0);
        // Here err starts at 0, so a nonzero value proves the failure was reported.
        short err = 0;
        g->Fusion_GrPolys(true, kind, false, 0.0, 0.0, endless, 0.0, &err);
        EXPECT_NE(err, 0);
        // Read later as a fusion outline, an empty first contour would be dereferenced.
        EXPECT_EQ(g->Contours_Fusion, nullptr);
        EXPECT_FALSE(g->Blocking.Un_Blocking_Existe());
    }
}

TEST_F(GroupFusion, BlockingOnePiece)
{
    MarkerFixture f;
    short const style = f.addStyle(QStringLiteral("S"), {{38, "38", {1}}});
    CDbPieceObject* piece = f.addPiece(1, style, 10.0, 4.0);
    CDbGrPolysObject* g = f.place(1, 1, piece, 1);
    CDbPolygone* p = g->Premier_Poly;
    short err = -1;
    g->Blocking_GrPolys(&f.drawing(), f.fabric(1), 1, true, 0, true, 1.0, 0.0, 0.0, 0.0, &err);
    ASSERT_EQ(err, 0);
    ASSERT_EQ(p->Index_Transfo, 1);
    EXPECT_EQ(p->Sorte_liste_vect_poly[1], 1);
    Rect_Reel rect;
    CDbMarkPointObject centre;
    Calcul_Rect_Englobant(&rect, &centre, false, p->Liste_Vect_Contour[1]);
    expectGrownRect(rect, -1.0, 5.0, 11.0, -1.0);
    EXPECT_TRUE(p->Blocking.Garder_Crans);
    EXPECT_TRUE(Contour_Fusing_Entoure_GrPolys(g));

    // Blocked again, the old contour is replaced, not stacked.
    g->Blocking_GrPolys(&f.drawing(), f.fabric(1), 1, false, 0, true, 2.0, 0.0, 0.0, 0.0, &err);
    ASSERT_EQ(err, 0);
    EXPECT_EQ(p->Index_Transfo, 1);
    Calcul_Rect_Englobant(&rect, &centre, false, p->Liste_Vect_Contour[1]);
    // The new margin is measured from the piece outline: 0..10 grown by 2 gives -2..12. Growing
    // the old contour would have given -3..13.
    expectGrownRect(rect, -2.0, 6.0, 12.0, -2.0);

    // A contour the blocking refuses leaves no blocking and an invalid group.
    g->Blocking_GrPolys(&f.drawing(), f.fabric(1), 1, true, 0, true, std::numeric_limits<double>::infinity(), 0.0, 0.0,
                        0.0, &err);
    // Unlike a failed fusion, this refusal leaves err at 0; callers have to look at Invalide or
    // the missing level.
    EXPECT_EQ(err, 0);
    EXPECT_EQ(p->Index_Transfo, 0);
    EXPECT_FALSE(CDbPolygone::A_Blocking_Poly(p));
    EXPECT_FALSE(p->Blocking.Garder_Crans);
    EXPECT_TRUE(g->Invalide);
}

TEST_F(GroupFusion, BlockingKeepsTheOutlineAndTheLevels)
{
    MarkerFixture f;
    short const style = f.addStyle(QStringLiteral("S"), {{38, "38", {1}}});
    CDbPieceObject* piece = f.addPiece(1, style, 10.0, 4.0);
    CDbGrPolysObject* g = f.place(1, 1, piece, 1);
    CDbPolygone* p = g->Premier_Poly;
    // A blocking record over the bare outline: the outline is not a blocking contour.
    p->Blocking.Marge_1 = 3.0;
    short err = -1;
    // Replacing a blocking removes the old contour first. With Index_Transfo at 0 the top contour
    // is the outline itself, so the margin record alone must not cause a removal.
    g->Blocking_GrPolys(&f.drawing(), f.fabric(1), 1, true, 0, true, 1.0, 0.0, 0.0, 0.0, &err);
    ASSERT_EQ(err, 0);
    EXPECT_EQ(p->Index_Transfo, 1);
    ASSERT_NE(p->Liste_Vect_Contour[0], nullptr);
    EXPECT_EQ(p->Liste_Vect_Contour[0]->Get_Nb_Points(), piece->Get_Piece_Grandeur(1)->Contour->Get_Nb_Points());

    // Three levels above the outline leave no room for a fourth.
    p->Index_Transfo = 3;
    p->Sorte_liste_vect_poly[3] = 2;
    p->Blocking.Marge_1 = 0.0;
    EXPECT_THROW(g->Blocking_GrPolys(&f.drawing(), f.fabric(1), 1, true, 0, true, 1.0, 0.0, 0.0, 0.0, &err),
                 AssertionError);
    // The margin passed was 1.0, so a value still at 0 shows the assertion comes before the
    // blocking record is changed.
    EXPECT_DOUBLE_EQ(p->Blocking.Marge_1, 0.0);
    // Levels 2 and 3 were claimed without contours behind them, so the true level count is put
    // back before the marker is torn down.
    p->Index_Transfo = 1;
    p->Sorte_liste_vect_poly[3] = 0;
}

} // namespace
