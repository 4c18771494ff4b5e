// The contour object: its level stack, turns, mirrors and moves, chains and their
// copies and destruction, working rectangles and working contours.

#include "ContourTestPoints.h"
#include "ContourTestShapes.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/marker/contours/ContourObject.h"
#include "Laybook/marker/contours/Geometrie_Liste_Vect.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "tests/support/Throws.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

using namespace KivSystem;
using ContourTest::closedList;
using ContourTest::contourOf;
using ContourTest::Corners;
using ContourTest::pointsOf;
using ContourTest::square;

namespace {

// Exercises the contour object through its levels, turns, mirrors, chains and working contours.
// Most tests build a contour from corners, change one of its levels and compare the points, the
// enclosing rectangle and the centre, which are stored apart and can fall out of step.
// Index_Transfo marks the top level, and since storing a list does not move it, tests set it by
// hand. Other tests follow which call frees a list, a contour or a whole chain. Stored rectangles
// reach past the points by the margin below on each side, so 0 to 10 reads as -0.00006 to
// 10.00006.
constexpr double k_Margin = 0.00006;

using ContourObjectTest = ContourTest::MarkerSettingsTest;

// The bounds go left, bottom, right, top. This differs from the Rect_Reel constructor used further
// down, whose fourth argument is the bottom.
void expectRect(Rect_Reel const& r, double left, double bottom, double right, double top, double tol = 1e-12)
{
    EXPECT_NEAR(r.Gauche, left, tol);
    EXPECT_NEAR(r.Bas, bottom, tol);
    EXPECT_NEAR(r.Droite, right, tol);
    EXPECT_NEAR(r.Haut, top, tol);
}

// The expected corners must repeat the first one at the end, because a closed list holds its
// closing point too. A tolerance of 0.0 asks for exact equality.
void expectCorners(CDbVecteursObjectTable const& list, Corners const& expected, double tol = 1e-9)
{
    Corners const actual = pointsOf(list);
    // Stops this helper before it indexes past the shorter list; the calling test itself goes on.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        EXPECT_NEAR(actual[i].first, expected[i].first, tol) << i;
        EXPECT_NEAR(actual[i].second, expected[i].second, tol) << i;
    }
}

void expectInvalidOperation(std::function<void()> const& call)
{
    KivTest::expectThrow<AssertionError>(call, "Invalid Operation");
}

// A chain of three unit squares along x; the head owns the rest through the test.
struct Chain
{
    CDbContourObject* head = nullptr;

    Chain()
    {
        CDbContourObject* third = contourOf(square(20, 0, 1));
        CDbContourObject* second = contourOf(square(10, 0, 1));
        head = contourOf(square(0, 0, 1));
        head->Contour_Suivant = second;
        second->Contour_Suivant = third;
    }
    // A test may already have destroyed the chain, so this call has to accept a head that is null.
    ~Chain() { Detruire_Suite_De_Contours(&head); }
    // Follows the links as they are now, without a bounds check. The index must lie within the
    // chain, and once a link is cut the contours behind it can no longer be reached from here.
    CDbContourObject* at(int i) const
    {
        CDbContourObject* c = head;
        while (i-- > 0)
            c = c->Contour_Suivant;
        return c;
    }
};

} // namespace

TEST_F(ContourObjectTest, NewContourIsEmptyAtLevelZero)
{
    CDbContourObject c;
    EXPECT_EQ(c.Index_Transfo, 0);
    EXPECT_EQ(c.Get_Nb_Points_Premier_Contour(), 0);
    EXPECT_EQ(c.Get_Nb_Points_Dernier_Contour(), 0);
    EXPECT_TRUE(c.Get_Rectangle_Englobant().Vide);
    EXPECT_TRUE(c.Get_Rect_Inter_Contour().Vide);
    EXPECT_EQ(c.Contour_Suivant, nullptr);
    // Starting at -1 shows that the zeros below were written by the call.
    short kind = -1, relation = -1, number = -1;
    Get_Info_Block_GrPolys_Dans_Contour(&c, &kind, &relation, &number);
    EXPECT_EQ(kind, 0);
    EXPECT_EQ(relation, 0);
    EXPECT_EQ(number, 0);
}

TEST_F(ContourObjectTest, LevelStackReadsTheTopAndRemovesOneLevel)
{
    std::unique_ptr<CDbContourObject> c(contourOf(square(0, 0, 10)));
    // Top 0: both families read level 0.
    EXPECT_EQ(c->Get_Nb_Points_Premier_Contour(), 5);
    EXPECT_EQ(c->Get_Nb_Points_Dernier_Contour(), 5);
    // Compares addresses: both families must return the same stored point, not merely equal ones.
    EXPECT_EQ(&c->Get_Point_Premier_Contour(2), &c->Get_Point_Dernier_Contour(2));

    CDbVecteursObjectTable* derived = closedList({{0, 0}, {20, 0}, {0, 20}});
    c->Remplace_Contour(1, derived);
    EXPECT_EQ(c->Index_Transfo, 0) << "storing a level leaves the top index";
    c->Index_Transfo = 1;
    EXPECT_EQ(c->Get_Nb_Points_Premier_Contour(), 5);
    // Three corners plus the closing point make 4, while level 0 still counts 5.
    EXPECT_EQ(c->Get_Nb_Points_Dernier_Contour(), 4);
    EXPECT_EQ(c->Get_Point_Dernier_Contour(1).x, 20.0);
    // The rectangle and centre follow whichever family was asked last: the triangle on level 1
    // spans 0 to 20, so the centre is at 10, and the next call goes back to the square on level 0.
    c->Calc_Rect_Englobant_Selon_Dernier_Contour(false);
    expectRect(c->Get_Rectangle_Englobant(), -k_Margin, -k_Margin, 20 + k_Margin, 20 + k_Margin);
    EXPECT_DOUBLE_EQ(c->Get_Centre().x, 10.0);
    c->Calc_Rect_Englobant_Selon_Premier_Contour(false);
    expectRect(c->Get_Rectangle_Englobant(), -k_Margin, -k_Margin, 10 + k_Margin, 10 + k_Margin);

    // Replacing a held level frees the old list (the sanitizer sees a leak otherwise).
    c->Remplace_Contour(1, closedList(square(0, 0, 2)));
    EXPECT_EQ(c->Get_Nb_Points_Dernier_Contour(), 5);

    // Removing the top frees its list, nulls its slot and lowers Index_Transfo by one.
    c->Eliminer_Dernier_Contour();
    EXPECT_EQ(c->Index_Transfo, 0);
    EXPECT_EQ(c->Liste_Vect_Contour[1], nullptr);
    EXPECT_EQ(c->Get_Nb_Points_Dernier_Contour(), 5);

    c->Remplace_Contour(2, nullptr);
    EXPECT_EQ(c->Liste_Vect_Contour[2], nullptr);

    // Destroying a level destroys that one level only.
    c->Remplace_Contour(1, closedList(square(0, 0, 3)));
    c->Remplace_Contour(2, closedList(square(0, 0, 4)));
    c->Index_Transfo = 2;
    // Emptying a middle level neither shifts the level above it nor changes Index_Transfo, which
    // is still 2 for the removal that follows.
    c->Detruis_Contour(1);
    EXPECT_EQ(c->Liste_Vect_Contour[1], nullptr);
    ASSERT_NE(c->Liste_Vect_Contour[2], nullptr);
    EXPECT_NE(c->Liste_Vect_Contour[0], nullptr);
    c->Eliminer_Dernier_Contour();
    EXPECT_EQ(c->Index_Transfo, 1);
    EXPECT_EQ(c->Liste_Vect_Contour[2], nullptr);
    // After the removal the top index was 1, a level already emptied, so it is put back on level
    // 0, the one that still holds a list.
    c->Index_Transfo = 0;

    // The list a level holds, stored again, stays alive.
    CDbVecteursObjectTable* const level0 = c->Liste_Vect_Contour[0];
    // The replacement must notice that old and new are the same list; freeing the old one first
    // would leave the slot pointing at freed points.
    c->Remplace_Contour(0, level0);
    EXPECT_EQ(c->Liste_Vect_Contour[0], level0);
    EXPECT_EQ(c->Get_Nb_Points_Premier_Contour(), 5);
}

TEST_F(ContourObjectTest, LevelMisuseIsRefusedAndChangesNothing)
{
    std::unique_ptr<CDbContourObject> c(contourOf(square(0, 0, 10)));
    CDbVecteursObjectTable* level0 = c->Liste_Vect_Contour[0];

    // Ignored outside 0 to 3.
    c->Detruis_Contour(4);
    c->Detruis_Contour(-1);
    EXPECT_EQ(c->Liste_Vect_Contour[0], level0);

    // The unique_ptr keeps ownership throughout, so a refused call must not store or free the
    // list, or it would be freed twice.
    std::unique_ptr<CDbVecteursObjectTable> spare(closedList(square(0, 0, 1)));
    CDbVecteursObjectTable* out = nullptr;
    // These are the values just outside the range 0 to 3. Detruis_Contour ignores them, while
    // replacing or releasing a level refuses them.
    for (short level : {-1, 4}) {
        expectInvalidOperation([&] { c->Remplace_Contour(level, spare.get()); });
        expectInvalidOperation([&] { c->Libere_Contour(level, &out); });
    }
    expectInvalidOperation([&] { c->Libere_Contour(0, nullptr); });
    EXPECT_EQ(out, nullptr);

    // Level 0 is never removed as a top level.
    expectInvalidOperation([&] { c->Eliminer_Dernier_Contour(); });
    EXPECT_EQ(c->Index_Transfo, 0);
    EXPECT_EQ(c->Liste_Vect_Contour[0], level0);

    // Releasing hands the list over without freeing it and nulls the slot, so the caller has to
    // destroy it.
    c->Libere_Contour(0, &out);
    EXPECT_EQ(out, level0);
    EXPECT_EQ(c->Liste_Vect_Contour[0], nullptr);
    Detruire_Liste_De_Vecteurs(&out);
    for (CDbVecteursObjectTable* level : c->Liste_Vect_Contour)
        EXPECT_EQ(level, nullptr);
}

TEST_F(ContourObjectTest, NotchToConvertIsSeenOnLevelsUpToTheTop)
{
    std::unique_ptr<CDbContourObject> c(contourOf(square(0, 0, 10)));
    CDbVecteursObjectTable* derived = closedList(square(0, 0, 12));
    (*derived)[2].Notch_A_Convertir = true;
    c->Remplace_Contour(1, derived);
    EXPECT_FALSE(c->A_Au_Moins_Un_Cran_A_Convertir()) << "level 1 is above the top";
    c->Index_Transfo = 1;
    EXPECT_TRUE(c->A_Au_Moins_Un_Cran_A_Convertir());
    c->Eliminer_Dernier_Contour();
    (*c->Liste_Vect_Contour[0])[0].Notch_A_Convertir = true;
    // Level 1 was removed along with its flag, so this answer rests on level 0 alone.
    EXPECT_TRUE(c->A_Au_Moins_Un_Cran_A_Convertir());
}

TEST_F(ContourObjectTest, QuarterAndHalfTurnsTurnTheRectangleAndCentreOnIt)
{
    std::unique_ptr<CDbContourObject> c(contourOf({{1, 0}, {3, 0}, {3, 1}, {1, 1}}));
    // A quarter turn about the origin takes (x, y) to (-y, x), so (1, 0) becomes (0, 1). The
    // rectangle's x range 1 to 3 becomes its y range, and y from 0 to 1 becomes x from -1 to 0.
    c->Rot_Contour_90(t_Point2D(0, 0));
    EXPECT_NEAR((*c->Liste_Vect_Contour[0])[0].x, 0.0, 1e-12);
    EXPECT_NEAR((*c->Liste_Vect_Contour[0])[0].y, 1.0, 1e-12);
    expectRect(c->Get_Rectangle_Englobant(), -1 - k_Margin, 1 - k_Margin, k_Margin, 3 + k_Margin);
    EXPECT_NEAR(c->Get_Centre().x, -0.5, 1e-12);
    EXPECT_NEAR(c->Get_Centre().y, 2.0, 1e-12);

    // This turns the contour already turned once, so the corners below are three quarter turns
    // from the start: (1, 0) went to (0, 1) and now to (0, -1).
    c->Rot_Contour_180(t_Point2D(0, 0));
    expectRect(c->Get_Rectangle_Englobant(), -k_Margin, -3 - k_Margin, 1 + k_Margin, -1 + k_Margin);
    EXPECT_NEAR(c->Get_Centre().x, 0.5, 1e-12);
    EXPECT_NEAR(c->Get_Centre().y, -2.0, 1e-12);
    expectCorners(*c->Liste_Vect_Contour[0], {{0, -1}, {0, -3}, {1, -3}, {1, -1}, {0, -1}});
}

TEST_F(ContourObjectTest, FineTurnsRescanLevelZeroOnly)
{
    // The turn by 90 degrees through the fine matrix matches the quarter turn.
    std::unique_ptr<CDbContourObject> fine(contourOf({{1, 0}, {3, 0}, {3, 1}, {1, 1}}));
    CDbVecteursObjectTable* derived = closedList(square(0, 0, 1));
    fine->Remplace_Contour(1, derived);
    fine->Index_Transfo = 1;
    // The angle here is in degrees. The top level is 1, yet the turn and the new rectangle concern
    // level 0 only.
    fine->Rot_Fine_Contour_Autour(90.0, t_Point2D(0, 0));
    expectCorners(*fine->Liste_Vect_Contour[0], {{0, 1}, {0, 3}, {-1, 3}, {-1, 1}, {0, 1}});
    // The tolerance of zero shows that the derived level was not touched at all.
    expectCorners(*derived, {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}, 0.0);
    expectRect(fine->Get_Rectangle_Englobant(), -1 - k_Margin, 1 - k_Margin, k_Margin, 3 + k_Margin, 1e-9);
    EXPECT_NEAR(fine->Get_Centre().x, -0.5, 1e-9);
    EXPECT_NEAR(fine->Get_Centre().y, 2.0, 1e-9);
    // Frees the derived list, so the pointer to it must not be used after this.
    fine->Eliminer_Dernier_Contour();

    // 45 degrees each way about (1, 0).
    for (bool positive : {true, false}) {
        std::unique_ptr<CDbContourObject> c(contourOf({{1, 0}, {3, 0}, {3, 1}, {1, 1}}));
        c->Rot_Contour_45_Autour(positive, t_Point2D(1, 0));
        // The second corner (3, 0) lies 2 from the pivot (1, 0). At 45 degrees both offsets are 2
        // times cos 45, the square root of 2, with the sign of y following the direction.
        double const h = std::sqrt(2.0);
        CDbMarkPointObject const& second = (*c->Liste_Vect_Contour[0])[1];
        EXPECT_NEAR(second.x, 1 + h, 1e-9) << positive;
        EXPECT_NEAR(second.y, positive ? h : -h, 1e-9) << positive;
        Rect_Reel const& r = c->Get_Rectangle_Englobant();
        // The rectangle and the centre must both have followed the points, so the middle of one
        // has to agree with the other.
        EXPECT_NEAR((r.Gauche + r.Droite) / 2, c->Get_Centre().x, 1e-9);
        EXPECT_NEAR((r.Bas + r.Haut) / 2, c->Get_Centre().y, 1e-9);
    }
}

TEST_F(ContourObjectTest, RotationMatrixTurnsEveryLevelUpToTheTop)
{
    std::unique_ptr<CDbContourObject> c(contourOf(square(0, 0, 1)));
    c->Remplace_Contour(1, closedList(square(0, 0, 2)));
    c->Remplace_Contour(2, closedList(square(0, 0, 3)));
    c->Index_Transfo = 1;
    // A copy is needed, since a reference would show the rectangle after the turn.
    Rect_Reel const before = c->Get_Rectangle_Englobant();
    double m[6];
    // The angle is in radians here, a half turn being acos(-1), unlike the degrees passed to
    // Rot_Fine_Contour_Autour.
    Eval_Mat_Rot_Fine(m, t_Point2D(0, 0), std::acos(-1.0));
    c->Rotation_Fine(m);
    EXPECT_NEAR((*c->Liste_Vect_Contour[0])[1].x, -1.0, 1e-12);
    EXPECT_NEAR((*c->Liste_Vect_Contour[1])[1].x, -2.0, 1e-12);
    EXPECT_EQ((*c->Liste_Vect_Contour[2])[1].x, 3.0);
    // Rotation_Fine moves points only. The left edge stays near 0 although level 0 now reaches x =
    // -1, so a caller that needs the rectangle has to compute it again.
    EXPECT_EQ(c->Get_Rectangle_Englobant().Gauche, before.Gauche);
    c->Remplace_Contour(1, nullptr);
    // Level 2 lies above the top, where Eliminer_Dernier_Contour would not reach it; storing null
    // empties it directly.
    c->Remplace_Contour(2, nullptr);
}

TEST_F(ContourObjectTest, MirrorsKeepTheMarginsAndTheSenseOfTravel)
{
    Corners const rect{{0, 0}, {10, 0}, {10, 5}, {0, 5}};
    std::unique_ptr<CDbContourObject> c(contourOf(rect));
    double const areaBefore = c->Liste_Vect_Contour[0]->Aire();
    // Mirroring about x = 20 takes x to 40 - x, so 0 becomes 40 and 10 becomes 30.
    Sym_Y_Contour(c.get(), 20.0);
    expectRect(c->Get_Rectangle_Englobant(), 30 - k_Margin, -k_Margin, 40 + k_Margin, 5 + k_Margin, 1e-9);
    EXPECT_DOUBLE_EQ(c->Get_Centre().x, 35.0);
    // The first corner stays first and the others come in reverse order. A mirror alone would flip
    // the sense of travel and with it the sign of the area; the reversal restores both.
    expectCorners(*c->Liste_Vect_Contour[0], {{40, 0}, {40, 5}, {30, 5}, {30, 0}, {40, 0}});
    EXPECT_DOUBLE_EQ(c->Liste_Vect_Contour[0]->Aire(), areaBefore);

    std::unique_ptr<CDbContourObject> d(contourOf(rect));
    // Mirroring about y = -1 takes y to -2 - y: 0 becomes -2, 5 becomes -7, and the centre goes
    // from 2.5 to -4.5.
    Sym_X_Contour(d.get(), -1.0);
    expectRect(d->Get_Rectangle_Englobant(), -k_Margin, -7 - k_Margin, 10 + k_Margin, -2 + k_Margin, 1e-9);
    EXPECT_DOUBLE_EQ(d->Get_Centre().y, -4.5);
    EXPECT_DOUBLE_EQ(d->Liste_Vect_Contour[0]->Aire(), areaBefore);

    expectInvalidOperation([] { Sym_Y_Contour(nullptr, 0.0); });
    expectInvalidOperation([] { Sym_X_Contour(nullptr, 0.0); });
}

TEST_F(ContourObjectTest, WorkingRectangleIsClosedCounterClockwiseWithMargins)
{
    CDbContourObject* c = nullptr;
    // The point is the lower left corner, followed by the width and the height; the new contour
    // comes back through the last argument.
    Creer_Contour_Rect_De_Travail(t_Point2D(0, 0), 10, 5, &c);
    ASSERT_NE(c, nullptr);
    expectCorners(*c->Liste_Vect_Contour[0], {{0, 0}, {10, 0}, {10, 5}, {0, 5}, {0, 0}}, 0.0);
    EXPECT_EQ((*c->Liste_Vect_Contour[0])[0].Caracteristique, 1);
    expectRect(c->Get_Rectangle_Englobant(), -k_Margin, -k_Margin, 10 + k_Margin, 5 + k_Margin);
    EXPECT_FALSE(c->Get_Rectangle_Englobant().Vide);
    // The inner rectangle is filled in as well, whereas a plain new contour has an empty one.
    expectRect(c->Get_Rect_Inter_Contour(), -k_Margin, -k_Margin, 10 + k_Margin, 5 + k_Margin);
    EXPECT_EQ(c->Get_Centre().x, 5.0);
    EXPECT_EQ(c->Get_Centre().y, 2.5);
    EXPECT_GT(c->Liste_Vect_Contour[0]->Aire(), 0.0);
    // Frees the contour and nulls the pointer, which the next creation then reuses.
    Detruire_Contour(&c);
    EXPECT_EQ(c, nullptr);

    // From the corner (1, 2) a side of 3 reaches x = 4 and y = 5.
    Creer_Contour_Carre_De_Travail(t_Point2D(1, 2), 3, &c);
    expectCorners(*c->Liste_Vect_Contour[0], {{1, 2}, {4, 2}, {4, 5}, {1, 5}, {1, 2}}, 0.0);
    Detruire_Contour(&c);

    expectInvalidOperation([] { Creer_Contour_Rect_De_Travail(t_Point2D(0, 0), 1, 1, nullptr); });
    expectInvalidOperation([] { Creer_Contour_Carre_De_Travail(t_Point2D(0, 0), 1, nullptr); });
}

TEST_F(ContourObjectTest, PointInsideNeedsTheRectangleAndTheContour)
{
    // An L shape: its rectangle holds (8, 8) but the contour does not.
    std::unique_ptr<CDbContourObject> c(contourOf({{0, 0}, {10, 0}, {10, 4}, {4, 4}, {4, 10}, {0, 10}}));
    EXPECT_TRUE(Est_Dans_Contour(ContourTest::pointAt(2, 2), *c));
    // Passes the rectangle test but lies in the notch of the L, above y = 4 and right of x = 4.
    EXPECT_FALSE(Est_Dans_Contour(ContourTest::pointAt(8, 8), *c));
    // Already fails the rectangle test, whose right edge is at 10 plus the margin.
    EXPECT_FALSE(Est_Dans_Contour(ContourTest::pointAt(11, 2), *c));
    // The rectangle is trusted: a stale one hides the contour.
    c->Rect_Englobant = Rect_Reel(5, 10, 10, 0);
    // The stale rectangle starts at x = 5, so the point (2, 2) is turned away although the contour
    // holds it.
    EXPECT_FALSE(Est_Dans_Contour(ContourTest::pointAt(2, 2), *c));

    Point_Extrema e;
    Coord_Extreme_Contour(c.get(), &e);
    EXPECT_EQ(e.Max_X.x, 10.0);
    EXPECT_EQ(e.Max_Y.y, 10.0);
    expectInvalidOperation([&] { Coord_Extreme_Contour(nullptr, &e); });
}

TEST_F(ContourObjectTest, BlockTripleIsWrittenAndReadWhole)
{
    CDbContourObject c;
    Set_Info_Block_GrPolys_Dans_Contour(&c, 4, 2, 17);
    short kind = 0, relation = 0, number = 0;
    Get_Info_Block_GrPolys_Dans_Contour(&c, &kind, &relation, &number);
    EXPECT_EQ(kind, 4);
    EXPECT_EQ(relation, 2);
    EXPECT_EQ(number, 17);
    expectInvalidOperation([] { Set_Info_Block_GrPolys_Dans_Contour(nullptr, 1, 1, 1); });
    // A single null output is enough for the read to be refused.
    expectInvalidOperation([&] { Get_Info_Block_GrPolys_Dans_Contour(&c, &kind, nullptr, &number); });
    expectInvalidOperation([&] { Get_Info_Block_GrPolys_Dans_Contour(nullptr, &kind, &relation, &number); });
}

TEST_F(ContourObjectTest, IteratorWalksTheChainInOrder)
{
    Chain chain;
    CDbContourObjectIter iter(chain.head);
    CDbContourObject* c = nullptr;
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(iter.Suivant(&c)) << i;
        EXPECT_EQ(c, chain.at(i));
    }
    EXPECT_FALSE(iter.Suivant(&c));
    // Asking again after the end must go on answering false rather than start over or follow a
    // null link.
    EXPECT_FALSE(iter.Suivant(&c));

    CDbContourObjectIter empty(nullptr);
    EXPECT_FALSE(empty.Suivant(&c));
    expectInvalidOperation([&] { iter.Suivant(nullptr); });
}

TEST_F(ContourObjectTest, MovingFromTheMiddleMovesThatContourAndThoseAfter)
{
    Chain chain;
    chain.at(1)->Remplace_Contour(1, closedList(square(10, 0, 2)));
    chain.at(1)->Index_Transfo = 1;
    // This gives the inner rectangle a recognisable bottom of 0, so that a move by 5 would show.
    chain.at(1)->Rect_Inter = Rect_Reel(1, 2, 3, 0);
    // Starts at the second contour and follows the links, shifting level 0, the enclosing
    // rectangle and the centre of each. The first contour lies before the start and keeps its
    // place.
    chain.at(1)->Add_Vect_Contours(t_Point2D(0, 5));
    EXPECT_EQ((*chain.at(0)->Liste_Vect_Contour[0])[0].y, 0.0);
    EXPECT_EQ(chain.at(0)->Get_Centre().y, 0.5);
    for (int i : {1, 2}) {
        EXPECT_EQ((*chain.at(i)->Liste_Vect_Contour[0])[0].y, 5.0) << i;
        EXPECT_NEAR(chain.at(i)->Get_Rectangle_Englobant().Bas, 5 - k_Margin, 1e-12) << i;
        // Each unit square had its centre at 0.5, and the move adds 5.
        EXPECT_EQ(chain.at(i)->Get_Centre().y, 5.5) << i;
    }
    EXPECT_EQ((*chain.at(1)->Liste_Vect_Contour[1])[0].y, 0.0) << "higher levels stay";
    EXPECT_EQ(chain.at(1)->Get_Rect_Inter_Contour().Bas, 0.0) << "inner rectangles stay";
    chain.at(1)->Eliminer_Dernier_Contour();

    // Called on the head, the move reaches the whole chain, so the third contour goes from x = 20
    // to 21.
    chain.head->Add_Vect_Contours(t_Point2D(1, 0));
    EXPECT_EQ((*chain.at(0)->Liste_Vect_Contour[0])[0].x, 1.0);
    EXPECT_EQ((*chain.at(2)->Liste_Vect_Contour[0])[0].x, 21.0);
}

TEST_F(ContourObjectTest, ChainCopyIsIndependentAndHoldsLevelZeroOnly)
{
    Chain chain;
    (*chain.head->Liste_Vect_Contour[0])[1].Punch = new t_Punch_Carac();
    Set_Info_Block_GrPolys_Dans_Contour(chain.head, 3, 1, 9);
    chain.head->No_Section = 2;
    // Gives one source contour a raised level, so that the checks below can tell whether the copy
    // takes more than level 0.
    chain.at(2)->Remplace_Contour(1, closedList(square(20, 0, 3)));
    chain.at(2)->Index_Transfo = 1;

    EXPECT_EQ(Copie_Liste_Contours(nullptr), nullptr);
    CDbContourObject* copy = Copie_Liste_Contours(chain.head);
    CDbContourObjectIter source(chain.head);
    CDbContourObjectIter copied(copy);
    CDbContourObject* s = nullptr;
    CDbContourObject* c = nullptr;
    int count = 0;
    // Walks both chains in step; the check after the loop then shows that the copy has no extra
    // contour.
    while (source.Suivant(&s)) {
        ASSERT_TRUE(copied.Suivant(&c));
        ++count;
        EXPECT_NE(c, s);
        EXPECT_NE(c->Liste_Vect_Contour[0], s->Liste_Vect_Contour[0]);
        EXPECT_EQ(pointsOf(*c->Liste_Vect_Contour[0]), pointsOf(*s->Liste_Vect_Contour[0]));
        EXPECT_EQ(c->Get_Centre().x, s->Get_Centre().x);
        EXPECT_EQ(c->Get_Rectangle_Englobant().Droite, s->Get_Rectangle_Englobant().Droite);
        EXPECT_EQ(c->Liste_Vect_Contour[1], nullptr);
        // The copy's top level is the level it holds.
        EXPECT_EQ(c->Index_Transfo, 0);
        // Had the copy kept the source's top index of 1, this would read a level that is null in
        // the copy.
        EXPECT_EQ(c->Get_Nb_Points_Dernier_Contour(), 5);
    }
    EXPECT_FALSE(copied.Suivant(&c));
    EXPECT_EQ(count, 3);
    EXPECT_EQ(copy->Block_Sorte, 3);
    EXPECT_EQ(copy->Block_Numero, 9);
    EXPECT_EQ(copy->No_Section, 2);

    t_Punch_Carac* const sourcePunch = (*chain.head->Liste_Vect_Contour[0])[1].Punch;
    t_Punch_Carac* const copyPunch = (*copy->Liste_Vect_Contour[0])[1].Punch;
    ASSERT_NE(copyPunch, nullptr);
    // The punch record has to be duplicated, because each chain frees its own records when it is
    // destroyed.
    EXPECT_NE(copyPunch, sourcePunch);
    (*copy->Liste_Vect_Contour[0])[0].x = 99;
    EXPECT_EQ((*chain.head->Liste_Vect_Contour[0])[0].x, 0.0);

    // The source chain is still used afterwards, so this must free nothing that the two have in
    // common.
    Detruire_Suite_De_Contours(&copy);
    EXPECT_EQ(copy, nullptr);
    chain.at(2)->Eliminer_Dernier_Contour();
}

TEST_F(ContourObjectTest, DestructionRefusesChainedAndViewedContoursBeforeFreeingAnything)
{
    Chain chain;
    // A separate pointer is passed to the refused calls, so a wrong change to it would show
    // against chain.head.
    CDbContourObject* head = chain.head;
    // The head still has a successor, which a single destruction would leave without an owner, so
    // the call is refused.
    expectInvalidOperation([&] { Detruire_Contour(&head); });
    EXPECT_EQ(head, chain.head);
    EXPECT_NE(head->Liste_Vect_Contour[0], nullptr);

    {
        CDbContourTravail view(chain.at(2));
        // Taken before the link is cut, since at(2) could no longer reach this contour afterwards.
        CDbContourObject* last = chain.at(2);
        chain.at(1)->Contour_Suivant = nullptr;
        KivTest::expectThrow<FatalError>([&] { Detruire_Contour(&last); }, "Unexpected error.");
        // A refusal leaves the caller's pointer as it was, so the contour can still be reached and
        // linked back.
        EXPECT_EQ(last, view.Proprietaire);
        EXPECT_EQ(last->Get_Nb_Points_Premier_Contour(), 5) << "level 0 kept";
        chain.at(1)->Contour_Suivant = last;

        // The whole chain is checked first: nothing is freed.
        KivTest::expectThrow<FatalError>([&] { Detruire_Suite_De_Contours(&head); }, "Unexpected error.");
        EXPECT_EQ(head, chain.head);
        EXPECT_EQ(chain.at(2), last);
        EXPECT_EQ(chain.head->Get_Nb_Points_Premier_Contour(), 5);
    }

    CDbContourObject* none = nullptr;
    Detruire_Contour(&none);
    expectInvalidOperation([] { Detruire_Contour(nullptr); });
    expectInvalidOperation([] { Detruire_Suite_De_Contours(nullptr); });
    // The view has ended with its block, so the same chain can now be destroyed. The null head
    // left here is what the Chain destructor then receives.
    Detruire_Suite_De_Contours(&chain.head);
    EXPECT_EQ(chain.head, nullptr);
}

TEST_F(ContourObjectTest, WorkingContourReadsTheOwnersTopLevelAndKeepsItsOwnRectangle)
{
    expectInvalidOperation([] { CDbContourTravail view(nullptr); });

    std::unique_ptr<CDbContourObject> owner(contourOf(square(0, 0, 10)));
    {
        CDbContourTravail view(owner.get());
        EXPECT_EQ(owner->Contours_Travail.count(&view), 1u);
        // The working contour starts its inner rectangle from the owner's enclosing one; the
        // owner's own inner rectangle is empty.
        expectRect(view.Get_Rect_Inter_Contour(), -k_Margin, -k_Margin, 10 + k_Margin, 10 + k_Margin);
        view.Rect_Inter = Rect_Reel(1, 2, 3, 0);
        // Changing the working contour's inner rectangle must not reach the owner.
        EXPECT_EQ(owner->Get_Rect_Inter_Contour().Vide, true);

        CDbContourProtocole const& protocol = view;
        // Addresses are compared to show that the rectangle and centre are the owner's own, not
        // copies that could become stale.
        EXPECT_EQ(&protocol.Get_Rectangle_Englobant(), &owner->Get_Rectangle_Englobant());
        EXPECT_EQ(&protocol.Get_Centre(), &owner->Get_Centre());
        EXPECT_EQ(protocol.Get_Nb_Points_Premier_Contour(), 5);

        owner->Remplace_Contour(1, closedList({{0, 0}, {4, 0}, {0, 4}}));
        owner->Index_Transfo = 1;
        // Through the working contour the first-contour family reads the owner's top level: the
        // closed triangle on level 1 has 4 points. The owner's own method of that name reads level
        // 0.
        EXPECT_EQ(protocol.Get_Nb_Points_Premier_Contour(), 4);
        EXPECT_EQ(protocol.Get_Point_Premier_Contour(1).x, 4.0);
        owner->Eliminer_Dernier_Contour();
    }
    EXPECT_TRUE(owner->Contours_Travail.empty());
}

TEST_F(ContourObjectTest, ShallowCopySharesListsAndExchangeSwapsEveryField)
{
    std::unique_ptr<CDbContourObject> a(contourOf(square(0, 0, 1)));
    std::unique_ptr<CDbContourObject> b(contourOf(square(5, 5, 2)));
    CDbContourObject next;
    a->Contour_Suivant = &next;
    a->No_Section = 3;
    Set_Info_Block_GrPolys_Dans_Contour(a.get(), 1, 2, 3);
    CDbContourTravail view(a.get());

    CDbContourObject copy;
    // Copies the pointers as they are, so for now two contours claim the same list, the same
    // successor and the same registered working contour.
    copy.Shallow_Copy(*a);
    EXPECT_EQ(copy.Liste_Vect_Contour[0], a->Liste_Vect_Contour[0]);
    EXPECT_EQ(copy.Contour_Suivant, &next);
    EXPECT_EQ(copy.No_Section, 3);
    EXPECT_EQ(copy.Block_Relation, 2);
    EXPECT_EQ(copy.Centre.Get_Num_ID(), a->Centre.Get_Num_ID());
    EXPECT_EQ(copy.Rect_Englobant.Droite, a->Rect_Englobant.Droite);
    EXPECT_EQ(copy.Contours_Travail, a->Contours_Travail);
    // Copying onto itself must not empty the set, as clearing the target before reading the source
    // would do.
    copy.Shallow_Copy(copy);
    EXPECT_EQ(copy.Contours_Travail.size(), 1u);
    // The borrowed fields are cleared before the copy is destroyed. Otherwise the list would be
    // freed by both contours.
    copy.Contours_Travail.clear();
    copy.Contour_Suivant = nullptr;
    copy.Liste_Vect_Contour[0] = nullptr;

    CDbVecteursObjectTable* const listA = a->Liste_Vect_Contour[0];
    CDbVecteursObjectTable* const listB = b->Liste_Vect_Contour[0];
    double const centreB = b->Centre.x;
    // Exchanges the fields between the two objects while their addresses stay the same, so a
    // pointer to either one now sees the other's content.
    a->Echanger_Contours_Infos(b.get());
    EXPECT_EQ(a->Liste_Vect_Contour[0], listB);
    EXPECT_EQ(b->Liste_Vect_Contour[0], listA);
    EXPECT_EQ(a->Centre.x, centreB);
    EXPECT_EQ(b->Contour_Suivant, &next);
    EXPECT_EQ(a->Contour_Suivant, nullptr);
    EXPECT_EQ(b->No_Section, 3);
    // The registration moves with the other fields, although the view itself was built on a.
    EXPECT_EQ(b->Contours_Travail.count(&view), 1u);
    EXPECT_TRUE(a->Contours_Travail.empty());
    // This is b's former square, which starts at 5 with a side of 2 and so ends at 7.
    EXPECT_EQ(a->Rect_Englobant.Droite, 7 + k_Margin);
    expectInvalidOperation([&] { a->Echanger_Contours_Infos(nullptr); });

    // Back again so that the view unregisters from its owner.
    a->Echanger_Contours_Infos(b.get());
    // The successor is a local declared after a and so destroyed before it; the link is cut so
    // that a does not end up pointing at a dead object.
    a->Contour_Suivant = nullptr;
}
