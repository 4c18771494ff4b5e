// Walking a contour around fixed contours: the direction taken from a contact, the
// free travel along a direction, one sliding step, the travel to the fabric edges,
// and the three following walks built on them.

#include "Laybook/placement/Enveloppe.h"
#include "KivCore/core/Exceptions.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/marker/contours/ContourObject.h"
#include "Laybook/marker/contours/ContourObjectsTable.h"
#include "tests/Laybook/marker/objects/PolygoneFixture.h"
#include "tests/Laybook/placement/EnveloppeFixture.h"
#include "tests/support/Throws.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

using namespace KivSystem;
using EnveloppeTest::aireCommune;
using EnveloppeTest::coinBasGauche;
using EnveloppeTest::contour;
using EnveloppeTest::Obstacles;
using PolygoneTest::kMarge;

namespace {

// Checks the walk of a contour around fixed ones from its smallest step upwards: a direction is
// taken from the last contact, the free travel along it is measured, and the contour slides that
// far or to the fabric edge. A contact is a point of one contour on an edge of another, named by
// two contour pointers and two indices counted from 1; each sliding step takes one contact and
// replaces it with the next. The walks move the contour in place, so the tests read its points and
// extent afterwards. Most cases use this band, given as left, top, right, bottom.
Rect_Reel const kBande(0.0, 150.0, 5000.0, 0.0);

class Envelope : public PolygoneTest::Fixture
{};

// Contact and sliding.

TEST_F(Envelope, TravelToTheFabricEdges)
{
    // Each component of a unit vector along a diagonal, so the distances expected below are true
    // lengths along the direction.
    double const r2 = std::sqrt(0.5);
    struct Row
    {
        char const* nom;
        Rect_Reel rect;
        t_Point2D direction;
        double attendu;
    };
    // The nearer edge decides: going down-left, the left edge is 3 / 0.7071 = 4.243 away and the
    // bottom 2 / 0.7071 = 2.828, so 2.828 is returned. Components of 0.00005 count as no movement
    // and give 5000. A contour already past the start gets a negative distance, here -1, rather
    // than zero.
    std::vector<Row> const rows = {
        {"left to X = 0", Rect_Reel(3, 10, 13, 2), t_Point2D(-1, 0), 3.0},
        {"down-left: the band bottom comes first", Rect_Reel(3, 10, 13, 2), t_Point2D(-r2, -r2), 2.8284271247},
        {"right to X = 5000", Rect_Reel(4980, 10, 4990, 2), t_Point2D(1, 0), 10.0},
        {"up to the band top", Rect_Reel(3, 140, 13, 130), t_Point2D(0, 1), 10.0},
        {"no direction", Rect_Reel(3, 10, 13, 2), t_Point2D(0.00005, -0.00005), 5000.0},
        {"already beyond the start", Rect_Reel(-1, 10, 9, 2), t_Point2D(-1, 0), -1.0},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.nom);
        CDbContourObject c;
        // The contour has no points at all: the travel is measured from its extent alone.
        c.Rect_Englobant = row.rect;
        // A start value that no row expects, so a result left unwritten would fail.
        double d = -7.0;
        Retourner_Distance_Max_Bord_Tissu(row.direction, &c, kBande, &d);
        EXPECT_NEAR(d, row.attendu, 1e-9);
    }
}

TEST_F(Envelope, DirectionFromTheLastContact)
{
    auto F = contour(0, 0, 10, 10);
    auto M = contour(20, 0, 30, 10);
    CDbContourObject* const f = F.get();
    CDbContourObject* const m = M.get();
    struct Row
    {
        char const* nom;
        bool forward, reverse;
        CDbContourObject *sommet, *segment;
        short iSommet, iSegment;
        short fixeAvant, mobileAvant;
        t_Point2D direction;
        short fixeApres, mobileApres;
    };
    // Edge i runs from point i to point i + 1, and the direction is the whole edge vector, not a
    // unit one. A fixed edge is followed as it runs when going forward, while a moving edge is
    // followed against its own sense: M's edge 4 is (0, -10), so forward gives (0, 10). Without
    // contact contours the walking indices name two touching points, and an index at the closing
    // point wraps: 5 acts as 1 going forward, 1 acts as 5 going backward.
    std::vector<Row> const rows = {
        // A moving point on F's right edge (edge 2): along it, the reverse flag aside.
        {"moving point on a fixed edge, forward", true, false, m, f, 1, 2, 0, 0, t_Point2D(0, 10), 3, 1},
        {"moving point on a fixed edge, backward", false, true, m, f, 1, 2, 0, 0, t_Point2D(0, -10), 2, 1},
        // F's point 3 on M's left edge (edge 4).
        {"fixed point on a moving edge, forward = reverse", false, false, f, m, 3, 4, 0, 0, t_Point2D(0, -10), 3, 4},
        {"fixed point on a moving edge, forward only", true, false, f, m, 3, 4, 0, 0, t_Point2D(0, 10), 3, 5},
        {"point to point: wrap, parallel edges", true, false, nullptr, nullptr, 0, 0, 1, 5, t_Point2D(-10, 0), 2, 2},
        {"point to point: the fixed edge", true, false, nullptr, nullptr, 0, 0, 2, 1, t_Point2D(0, 10), 3, 1},
        {"point to point: the moving edge", true, false, nullptr, nullptr, 0, 0, 4, 1, t_Point2D(-10, 0), 4, 2},
        {"point to point backward: both wrap", false, false, nullptr, nullptr, 0, 0, 1, 1, t_Point2D(0, -10), 4, 4},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.nom);
        // In the rows with an edge contact these start at 0, which is not a valid point; they are
        // replaced from the contact's own indices.
        short fixe = row.fixeAvant;
        short mobile = row.mobileAvant;
        t_Point2D d(99, 99);
        Retourner_Direction_A_Suivre(row.forward, row.reverse, m, f, row.sommet, row.segment, row.iSommet, row.iSegment,
                                     &fixe, &mobile, &d);
        EXPECT_NEAR(d.x, row.direction.x, 1e-12);
        EXPECT_NEAR(d.y, row.direction.y, 1e-12);
        // The index on the followed edge advances to the edge's far end and the other stays on its
        // point. With parallel edges both advance, as in the wrap row, where 1 and 5 become 2 and
        // 2.
        EXPECT_EQ(fixe, row.fixeApres);
        EXPECT_EQ(mobile, row.mobileApres);
    }
}

TEST_F(Envelope, DirectionRefusesIndicesOutsideTheLists)
{
    auto F = contour(0, 0, 10, 10);
    auto M = contour(20, 0, 30, 10);
    CDbContourObject* const f = F.get();
    CDbContourObject* const m = M.get();
    struct Row
    {
        char const* nom;
        CDbContourObject *fixe, *sommet, *segment;
        short iSommet, iSegment, fixeAvant, mobileAvant;
    };
    // Five points make four edges, so a point index may be 1 to 5 but an edge index only 1 to 4.
    // The same bounds hold for whichever contour owns the point or the edge.
    std::vector<Row> const rows = {
        {"edge 5 of 5 points has no end", f, m, f, 1, 5, 1, 1},
        {"edge 0", f, m, f, 1, 0, 1, 1},
        {"moving point 6 of 5", f, m, f, 6, 2, 1, 1},
        {"moving edge 5", f, f, m, 3, 5, 1, 1},
        {"fixed point 0 on a moving edge", f, f, m, 0, 4, 1, 1},
        {"walking fixed index 0", f, nullptr, nullptr, 0, 0, 0, 1},
        {"walking moving index 6", f, nullptr, nullptr, 0, 0, 1, 6},
        {"no fixed contour", nullptr, nullptr, nullptr, 0, 0, 1, 1},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.nom);
        short fixe = row.fixeAvant;
        short mobile = row.mobileAvant;
        t_Point2D d(99, 99);
        KivTest::expectThrow<AssertionError>(
            [&] {
                Retourner_Direction_A_Suivre(true, false, m, row.fixe, row.sommet, row.segment, row.iSommet,
                                             row.iSegment, &fixe, &mobile, &d);
            },
            "Invalid Operation");
        // The indices are checked before anything is written, so a caller's walking state survives
        // a refusal.
        EXPECT_EQ(fixe, row.fixeAvant);
        EXPECT_EQ(mobile, row.mobileAvant);
        EXPECT_EQ(d.x, 99.0);
    }
    // A valid point-to-point contact, so the null outputs alone cause this refusal.
    short i = 1;
    KivTest::expectThrow<AssertionError>(
        [&] { Retourner_Direction_A_Suivre(true, false, m, f, nullptr, nullptr, 0, 0, &i, nullptr, nullptr); },
        "Invalid Operation");
}

TEST_F(Envelope, FreeTravelAlongADirection)
{
    // Lower than the fixed contours and within their height, so its own corners strike their
    // sides, rather than their corners striking it.
    auto moving = contour(0, 2, 10, 8);
    auto droite = contour(20, 0, 30, 10);
    auto loin = contour(50, 0, 60, 10);
    auto gauche = contour(-25, 0, -15, 10);
    struct Row
    {
        char const* nom;
        CDbContourObject* fixe;
        t_Point2D direction;
        double attendu;
        bool contact;
        short iSommet, iSegment;
    };
    // The gap to the right is 20 - 10 = 10, and the lower right corner, point 2, meets the left
    // side, edge 4. Going left, the gap is 0 + 15 = 15, and point 1 meets the right side, edge 2.
    // The far contour is 40 away, beyond the limit of 20, so the limit comes back unchanged with
    // no contact.
    std::vector<Row> const rows = {
        {"meets the contour on the right", droite.get(), t_Point2D(1, 0), 10.0, true, 2, 4},
        {"nothing within reach", loin.get(), t_Point2D(1, 0), 20.0, false, 0, 0},
        {"meets the contour on the left", gauche.get(), t_Point2D(-1, 0), 15.0, true, 1, 2},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.nom);
        // Read as the longest travel allowed and overwritten with the free travel.
        double d = 20.0;
        // A stale contact must not survive the call.
        CDbContourObject* sommet = row.fixe;
        CDbContourObject* segment = row.fixe;
        short iSommet = 9;
        short iSegment = 9;
        double* const retour = Distance_Poly_A_Poly_Selon_Direction(moving.get(), row.fixe, row.direction, kMarge, &d,
                                                                    &sommet, &segment, &iSommet, &iSegment);
        EXPECT_EQ(retour, &d);
        EXPECT_NEAR(d, row.attendu, 1e-9);
        EXPECT_EQ(sommet, row.contact ? moving.get() : nullptr);
        EXPECT_EQ(segment, row.contact ? row.fixe : nullptr);
        EXPECT_EQ(iSommet, row.iSommet);
        EXPECT_EQ(iSegment, row.iSegment);
    }
}

TEST_F(Envelope, OneSlidingStepStopsAtTheEdgeEndOrAtAContour)
{
    struct Row
    {
        char const* nom;
        bool mur;
        double libre;
        bool contactMur;
    };
    // A contour resting 0.00018 above the top edge (edge 3) of a floor, sliding left:
    // at most to the end of that edge, or until a wall stops it.
    std::vector<Row> const rows = {
        {"alone with its floor", false, 20.00006, false},
        {"a wall on the way", true, 15.0, true},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.nom);
        auto moving = contour(20, 10.00018, 30, 20.00018);
        Obstacles obstacles;
        CDbContourObject* const sol = obstacles.add(0, 0, 40, 10);
        CDbContourObject* const mur = row.mur ? obstacles.add(2, 12, 5, 40) : nullptr;
        auto solSeul = contour(0, 0, 40, 10);
        CDbContourObjectsTable vide;
        // An empty table leaves the floor as the sole limit, since the floor is then known only
        // through the contact.
        CDbContourObjectsTable& table = row.mur ? obstacles.table : vide;

        // Null in the wall row, which shows that the fixed contour is taken from the contact and
        // need not be given.
        CDbContourObject* fixe = row.mur ? nullptr : solSeul.get();
        CDbContourObject* sommet = moving.get();
        CDbContourObject* segment = row.mur ? sol : solSeul.get();
        short iSommet = 1;
        short iSegment = 3;
        short iFixe = 0;
        short iMobile = 0;
        double libre = 0.0;
        t_Point2D sens;
        Retourne_Distance_Glissement(true, moving.get(), &fixe, table, &sommet, &segment, &iSommet, &iSegment, &iFixe,
                                     &iMobile, &libre, &sens);
        // The contour in contact becomes the fixed one.
        EXPECT_EQ(fixe, row.mur ? sol : solSeul.get());
        // Edge 3 was followed to its end, point 4, while the moving contour keeps its point 1.
        EXPECT_EQ(iFixe, 4);
        EXPECT_EQ(iMobile, 1);
        // Unlike the direction test's edge vectors, the sense returned here has length 1, so the
        // free distance can be applied to it directly.
        EXPECT_NEAR(sens.x, -1.0, 1e-12);
        EXPECT_NEAR(sens.y, 0.0, 1e-12);
        EXPECT_NEAR(libre, row.libre, 1e-6);
        // Reaching the end of the edge leaves no edge contact, so both pointers are cleared and
        // the two indices are what describes the position. At the wall, the moving contour's point
        // on the wall's side becomes the new contact.
        EXPECT_EQ(sommet, row.contactMur ? moving.get() : nullptr);
        EXPECT_EQ(segment, row.contactMur ? mur : nullptr);
    }
}

TEST_F(Envelope, NullArgumentsAreRefusedBeforeAnythingMoves)
{
    auto moving = contour(20, 10.00018, 30, 20.00018);
    Obstacles t;
    CDbContourObject* sol = t.add(0, 0, 40, 10);
    Rect_Reel const avant = moving->Rect_Englobant;
    CDbContourObject* sommet = moving.get();
    CDbContourObject* segment = sol;
    short iSommet = 1;
    short iSegment = 3;
    short iFixe = 0;
    short iMobile = 0;
    double d = 5.0;
    t_Point2D sens;
    // Each call has one null argument and is otherwise usable. They share the same variables, so a
    // change made by one call would show in the checks after it.
    std::vector<std::function<void()>> const appels = {
        [&] { Retourner_Distance_Max_Bord_Tissu(sens, moving.get(), kBande, nullptr); },
        [&] { Retourner_Distance_Max_Bord_Tissu(sens, nullptr, kBande, &d); },
        [&] {
            Distance_Poly_A_Poly_Selon_Direction(moving.get(), sol, sens, kMarge, nullptr, &sommet, &segment, &iSommet,
                                                 &iSegment);
        },
        [&] {
            Distance_Poly_A_Poly_Selon_Direction(moving.get(), sol, sens, kMarge, &d, nullptr, &segment, &iSommet,
                                                 &iSegment);
        },
        [&] {
            Retourne_Distance_Glissement(true, moving.get(), &sol, t.table, &sommet, &segment, &iSommet, &iSegment,
                                         &iFixe, &iMobile, nullptr, &sens);
        },
        [&] {
            Retourne_Distance_Glissement(true, moving.get(), nullptr, t.table, &sommet, &segment, &iSommet, &iSegment,
                                         &iFixe, &iMobile, &d, &sens);
        },
        [&] {
            Faire_Suivre_Gauche_Ou_Droite(true, false, moving.get(), nullptr, t.table, kBande, sommet, segment, 1, 3, 5,
                                          1, 0);
        },
        [&] { Faire_Suivre_Contour_Selon_Direction(true, nullptr, t.table, false, kBande, t.table); },
    };
    for (std::size_t i = 0; i < appels.size(); ++i) {
        SCOPED_TRACE(i);
        KivTest::expectThrow<AssertionError>(appels[i], "Invalid Operation");
        EXPECT_EQ(moving->Rect_Englobant, avant);
        EXPECT_EQ(sommet, moving.get());
        EXPECT_EQ(iSegment, 3);
        EXPECT_EQ(d, 5.0);
    }
}

// Following contours.

class Walk : public Envelope
{
protected:
    // A floor from (10, 0) to (50, 10) with a contour resting 0.00018 above its top
    // edge, in contact through its lower left point.
    Walk() : moving(contour(25, 10.00018, 35, 20.00018)) { sol = obstacles.add(10, 0, 50, 10); }

    // Starts from the contact described above, the contour's point 1 on the floor's edge 3, going
    // forward.
    void marcher(short maxSteps, short leading, unsigned depth, Rect_Reel bande = kBande)
    {
        Faire_Suivre_Gauche_Ou_Droite(true, false, moving.get(), sol, obstacles.table, bande, moving.get(), sol, 1, 3,
                                      maxSteps, leading, depth);
    }

    std::unique_ptr<CDbContourObject> moving;
    Obstacles obstacles;
    // Points at the entry inside the obstacle table, not at an owned contour. The constructor sets
    // it in its body, once that table exists.
    CDbContourObject* sol = nullptr;
};

TEST_F(Walk, NestingDepthStopsAtOneThousand)
{
    // At depth 1000 the walk returns before its first step; at 999 it still takes one.
    marcher(1, 1, 1000);
    EXPECT_NEAR(coinBasGauche(*moving).x, 25.0, 1e-12);
    // One step along the floor's top edge: its length from the contact plus 0.00006,
    // less the clearance.
    marcher(1, 1, 999);
    // The contact is 15 from the floor's left end, so the travel is 15.00006 - 0.00003 = 15.00003,
    // and 25 - 15.00003 = 9.99997.
    EXPECT_NEAR(coinBasGauche(*moving).x, 9.99997, 1e-8);
    EXPECT_NEAR(coinBasGauche(*moving).y, 10.00018, 1e-12);
}

TEST_F(Walk, AStepCountBelowOneStillEndsAfterOneStep)
{
    for (short maxSteps : {short(1), short(0), short(-3)}) {
        SCOPED_TRACE(maxSteps);
        auto m = contour(25, 10.00018, 35, 20.00018);
        // Puts a fresh contour at X = 25 for each count; otherwise the second walk would start at
        // the floor's end.
        moving.swap(m);
        marcher(maxSteps, 1, 0);
        EXPECT_NEAR(coinBasGauche(*moving).x, 9.99997, 1e-8);
        EXPECT_NEAR(coinBasGauche(*moving).y, 10.00018, 1e-12);
    }
}

TEST_F(Walk, TheFabricEdgeEndsTheWalkExactlyThere)
{
    // The band starts at X = 0 but the walk is measured against X = 0 only through the
    // rectangle; a band that ends at the top of the contour stops the first step up.
    Obstacles autres;
    CDbContourObject* const bas = autres.add(0, 0, 40, 10);
    auto m = contour(20, 10.00018, 30, 20.00018);
    // With 500 steps allowed, it is the edge that ends this walk and not the step count.
    Faire_Suivre_Gauche_Ou_Droite(true, false, m.get(), bas, autres.table, kBande, m.get(), bas, 1, 3, 500, 1, 0);
    // The free travel (the whole edge) is longer than the travel to X = 0.
    EXPECT_NEAR(m->Rect_Englobant.Gauche, 0.0, 1e-9);
    EXPECT_NEAR(coinBasGauche(*m).y, 10.00018, 1e-12);
}

TEST_F(Walk, RestrictedWalksStopAtOtherContoursUnrestrictedOnesFollowThem)
{
    struct Row
    {
        char const* nom;
        bool murEnPremier;
        short leading;
        bool grimpe;
    };
    std::vector<Row> const rows = {
        {"restricted to the floor", false, 1, false},
        {"unrestricted, the wall is new", false, 0, true},
        {"unrestricted, the wall is the first obstacle", true, 0, false},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.nom);
        Obstacles t;
        CDbContourObject* bas = nullptr;
        // The order of insertion is what this row tests: an unrestricted walk ends when it meets
        // the table's first obstacle, so the same wall at index 0 stops the contour instead of
        // being followed.
        if (row.murEnPremier) {
            t.add(2, 12, 5, 40);
            bas = t.add(0, 0, 40, 10);
        } else {
            bas = t.add(0, 0, 40, 10);
            t.add(2, 12, 5, 40);
        }
        auto m = contour(20, 10.00018, 30, 20.00018);
        // Three steps are enough to slide left to the wall, change to it and climb.
        Faire_Suivre_Gauche_Ou_Droite(true, false, m.get(), bas, t.table, kBande, m.get(), bas, 1, 3, 3, row.leading,
                                      0);
        // Stopped by the wall 0.00003 short of it, or gone up along it.
        if (row.grimpe) {
            // The contour started at 10.00018, so a bottom above 12 can only come from climbing.
            EXPECT_GT(coinBasGauche(*m).y, 12.0);
        } else {
            EXPECT_NEAR(coinBasGauche(*m).x, 5.00003, 1e-6);
            EXPECT_NEAR(coinBasGauche(*m).y, 10.00018, 1e-12);
        }
    }
}

// Guards against an endless walk between two obstacles, for both directions with and without the
// reverse flag.
TEST_F(Envelope, AContourCaughtInAPocketBetweenTwoObstaclesEndsItsWalk)
{
    // The floor and left wall are one obstacle, the ceiling and right wall another; the
    // corners between them are far too narrow for the 10 by 10 contour, so following
    // either obstacle leads it against the other, round and round. The first obstacle
    // lies far away: meeting it would end the walk.
    struct Row
    {
        char const* nom;
        bool forward;
        bool reverse;
    };
    std::vector<Row> const rows = {
        {"forward", true, false},
        {"forward, reversed", true, true},
        {"backward", false, false},
        {"backward, reversed", false, true},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.nom);
        Obstacles t;
        t.add(1000, 0, 1010, 10);
        // The third edge of this outline is the floor's top, from (40, 10) to (10, 10), so the
        // contact of point 1 on edge 3 holds here as it does for a plain rectangle.
        CDbContourObject* const bas = t.add({{0, 0}, {40, 0}, {40, 10}, {10, 10}, {10, 40}, {0, 40}, {0, 0}});
        t.add({{0, 41}, {41, 41}, {41, 11}, {50, 11}, {50, 50}, {0, 50}, {0, 41}});
        auto m = contour(20, 10.00018, 30, 20.00018);
        // The return value is the number of steps taken. It may exceed the 500 asked for, since
        // the count is allowed up to three times that, but it must stay bounded.
        int const pas = Faire_Suivre_Gauche_Ou_Droite(row.forward, row.reverse, m.get(), bas, t.table, kBande, m.get(),
                                                      bas, 1, 3, 500, 0, 0);
        EXPECT_GE(pas, 1);
        EXPECT_LE(pas, 500 * 3);
        // The overlap is measured with Boost.Geometry instead of the walk's own intersection test,
        // so an error in that test could not hide one in the walk.
        for (short i = 0; i < t.table.Get_Nb_Contours(); ++i)
            EXPECT_LT(aireCommune(*m, *t.table[i]), 1e-9) << "obstacle " << i;
        // Still in the pocket.
        t_Point2D const coin = coinBasGauche(*m);
        // The pocket runs from 10 to 41 in both axes. With a contour 10 wide, its lower left
        // corner must stay between 10 and 41 - 10 = 31.
        EXPECT_GT(coin.x, 10.0);
        EXPECT_LT(coin.x, 31.0);
        EXPECT_GT(coin.y, 10.0);
        EXPECT_LT(coin.y, 31.0);
    }
}

TEST_F(Envelope, PushTowardsTheCornerOfTheFirstTwoObstacles)
{
    double const r2 = std::sqrt(0.5);
    struct Row
    {
        char const* nom;
        short mode;
        double gauche; // the moving contour's left point
        t_Point2D sens;
    };
    // Obstacles far away: nothing is met, so the push goes to its limit, the travel to
    // the widened band measured as if the left side stood 10 further right.
    std::vector<Row> const rows = {
        {"towards the corner", 0, 50.0, t_Point2D(-r2, -r2)},
        {"against the first obstacle", 0, 110.00012, t_Point2D(-r2, -r2)},
        {"against the first obstacle, mode 2", 2, 110.00012, t_Point2D(-r2, r2)},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.nom);
        Obstacles t;
        t.add(100, 0, 110, 10);
        t.add(100, 300, 110, 310);
        auto m = contour(row.gauche, 50, row.gauche + 10, 60);
        Rect_Reel const avant = m->Rect_Englobant;
        double const w = avant.Droite - avant.Gauche;
        double const h = avant.Haut - avant.Bas;
        // The shorter of two travels is the limit. From X = 110.00012 going down-left, the left
        // side allows 120.00006 / 0.7071 = 169.71 but the bottom, lowered by the contour's height,
        // allows 60.00006 / 0.7071 = 84.85, so the bottom decides. In mode 2 the push goes up
        // instead, and the raised top gives 100.00006 / 0.7071 = 141.42.
        double limite = (avant.Gauche + 10.0) / r2;
        if (row.sens.y < 0)
            limite = std::min(limite, (kBande.Bas - h - avant.Bas) / row.sens.y);
        else
            limite = std::min(limite, (kBande.Haut + h - avant.Haut) / row.sens.y);
        (void)w;
        Faire_Suivre(false, m.get(), t.table, row.mode, kBande, 0);
        // The push stops 0.00003 short of its limit, the same clearance as a step along a contour.
        double const course = limite - 0.00003;
        EXPECT_NEAR(m->Rect_Englobant.Gauche, avant.Gauche + course * row.sens.x, 1e-9);
        EXPECT_NEAR(m->Rect_Englobant.Bas, avant.Bas + course * row.sens.y, 1e-9);
        EXPECT_NEAR(m->Rect_Englobant.Droite - m->Rect_Englobant.Gauche, w, 1e-9);
    }
}

TEST_F(Envelope, FollowingEndsOffTheObstacles)
{
    // Pushed down-left onto the corner of a floor and a wall, then walked along them.
    for (short mode : {short(0), short(2), short(3)}) {
        SCOPED_TRACE(mode);
        Obstacles t;
        // The first two entries are the ones the push aims at, so they must be the floor and the
        // wall.
        t.add(0, 0, 30, 10);
        t.add(0, 10, 20, 40);
        auto m = contour(40, 20, 55, 30);
        Rect_Reel const avant = m->Rect_Englobant;
        Faire_Suivre(false, m.get(), t.table, mode, kBande, 0);
        // No exact end position is expected, since it differs with the mode; what must hold for
        // the three modes is that nothing overlaps and the band is respected.
        EXPECT_FALSE(Intersect_Contour_Avec_Liste_Contours(m.get(), t.table));
        // Within the band widened by the contour's own size, where the walk may go.
        double const h = avant.Haut - avant.Bas;
        Rect_Reel const r = m->Rect_Englobant;
        // The contour is about 15 wide and 10 high, so it may reach about X = -15 on the left, 160
        // at the top and -10 at the bottom.
        EXPECT_GE(r.Gauche, -(avant.Droite - avant.Gauche) - 1e-6);
        EXPECT_LE(r.Haut, kBande.Haut + h + 1e-6);
        EXPECT_GE(r.Bas, kBande.Bas - h - 1e-6);
    }
}

TEST_F(Envelope, FollowingNeedsTheFirstTwoObstacles)
{
    Obstacles t;
    t.add(0, 0, 30, 10);
    auto m = contour(40, 20, 55, 30);
    Rect_Reel const avant = m->Rect_Englobant;
    KivTest::expectThrow<AssertionError>([&] { Faire_Suivre(false, m.get(), t.table, 0, kBande, 0); },
                                         "Invalid Operation");
    EXPECT_EQ(m->Rect_Englobant, avant);
    // With the second obstacle present the table is acceptable, so the next refusal is due to the
    // null contour.
    t.add(0, 10, 20, 40);
    KivTest::expectThrow<AssertionError>([&] { Faire_Suivre(false, nullptr, t.table, 0, kBande, 0); },
                                         "Invalid Operation");
}

TEST_F(Envelope, SlideAlongSupportsIsKeptOnlyWhenItGoesTheWayAsked)
{
    // A contour 0.5 right of a wall is pushed against it (0.00018 short), then slides
    // along the obstacles.
    struct Row
    {
        char const* nom;
        double hautMur;
        double bordGauche;
        bool upward;
        bool garde;
    };
    // The left edge of the band decides where the slide can go. At 0 it coincides with the wall's
    // left side. At -50 there is room beyond the wall, so an upward slide crosses the short wall's
    // top at 25 and comes down on the far side, which no longer counts as going up.
    std::vector<Row> const rows = {
        // It leaves the band going over the top: that step is undone.
        {"up along a tall wall", 100, 0, true, true},
        {"over a short wall and down its far side", 25, -50, true, false},
        {"down along the short wall", 25, -50, false, true},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.nom);
        Obstacles supports;
        supports.add(0, 0, 10, row.hautMur);
        Obstacles obstacles;
        obstacles.add(0, 0, 10, row.hautMur);
        // Far away, only to give the slide more steps.
        for (int i = 0; i < 4; ++i)
            obstacles.add(1000 + 20 * i, 0, 1010 + 20 * i, 10);
        auto m = contour(10.5, 20, 20.5, 30);
        // The band is rebuilt per row because its left edge varies; the other three sides match
        // the common band.
        Rect_Reel const bande(row.bordGauche, 150, 5000, 0);
        Faire_Suivre_Contour_Selon_Direction(row.upward, m.get(), obstacles.table, false, bande, supports.table);
        t_Point2D const coin = coinBasGauche(*m);
        if (row.garde) {
            // Half a unit separates a real slide along the wall from the tiny clearances, and the
            // sign must agree with the direction asked.
            EXPECT_GT(std::fabs(coin.y - 20.0), 0.5);
            EXPECT_EQ(coin.y > 20.0, row.upward);
        } else {
            // Only the slide is taken back. The push against the wall stays, so X is 10 + 0.00018
            // and not the 10.5 it started from.
            EXPECT_NEAR(coin.x, 10.00018, 1e-9);
            EXPECT_NEAR(coin.y, 20.0, 1e-12);
        }
        EXPECT_FALSE(Intersect_Contour_Avec_Liste_Contours(m.get(), obstacles.table));
    }
}

TEST_F(Envelope, SlideOfAContourOutsideTheBandChangesNothing)
{
    Obstacles supports;
    supports.add(0, 0, 10, 100);
    // Its top at 155 is above the band's 150, while its left side is 0.5 from the wall, close
    // enough for a push if one were made.
    auto m = contour(10.5, 140, 20.5, 155);
    Rect_Reel const avant = m->Rect_Englobant;
    Faire_Suivre_Contour_Selon_Direction(true, m.get(), supports.table, true, kBande, supports.table);
    EXPECT_EQ(m->Rect_Englobant, avant);
    // X is still 10.5, so even the first push against the wall was skipped, unlike in the undone
    // slide above.
    EXPECT_EQ(coinBasGauche(*m).x, 10.5);
}

} // namespace
