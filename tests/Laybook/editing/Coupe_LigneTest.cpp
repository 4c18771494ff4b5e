/*
 * Tests the cutting of a pattern piece along a line, from the lowest step to the whole operation.
 * The tests follow the order in which the steps build on each other: finding the two outline
 * segments a line crosses, placing a point on each, joining the points with a cut link, dividing
 * other links where they meet it, and selecting one side. The later tests place the two lines of a
 * cut with a gap and the notches at its middle. Most cases are table rows that build a fresh
 * piece, because the calls insert points and links into it. Helpers compare the point pool before
 * and after a call to find points nobody holds.
 */
#include "Laybook/editing/Coupe_Ligne.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/pattern/grading/Gradation.h"
#include "Laybook/pattern/groups/Groupe_Bornes.h"
#include "Laybook/pattern/groups/Groupe_Liens.h"
#include "Laybook/pattern/groups/Groupe_Objet.h"
#include "Laybook/pattern/links/Lien_Objet.h"
#include "Laybook/pattern/outlines/Courbe_Objet.h"
#include "Laybook/pattern/outlines/Courbes_Gabarit.h"
#include "Laybook/pattern/outlines/Droit_Fil.h"
#include "Laybook/pattern/outlines/Gabarit_Objet.h"
#include "Laybook/pattern/outlines/Parcours_Contour.h"
#include "Laybook/pattern/points/Listes_Vecteurs.h"
#include "Laybook/pattern/points/Point_KIV.h"
#include "Laybook/pattern/text/Texte_KIV.h"
#include "tests/Laybook/LaybookTestSupport.h"
#include "tests/Laybook/PatternFixtures.h"
#include "tests/Laybook/PointPool.h"
#include "tests/support/Throws.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

using namespace KivSystem;
using LaybookTest::BuiltPiece;
using LaybookTest::builtPiece;
using LaybookTest::poolSlotsAhead;
using LaybookTest::curvedSquarePiece;
using LaybookTest::squarePiece;

namespace {

// Used for positions computed directly; points compared through at() get the wider 1e-4.
constexpr double k_Tol = 1e-6;

// Every point the group reaches: contour, curve control points, free points.
std::set<t_Point_KIV*> pointsOf(Groupe_Objet const* g)
{
    // A set, because a point can be reached by several routes and must still count once.
    std::set<t_Point_KIV*> points;
    for (Gabarit_Objet* o = g->Premier_Gabarit; o != nullptr; o = o->Gabarit_Suivant) {
        for (t_Point_KIV* v : Vecteurs_Contour_En_Ordre(o))
            points.insert(v);
        for (Courbe_Objet* c : Courbes_En_Ordre(o))
            points.insert(c->Vecteur_Ctl);
    }
    for (t_Point_KIV* v = g->Premier_Vecteur; v != nullptr; v = v->Vecteur_Suivant)
        points.insert(v);
    // Link curves do not hang on an outline, so their control point and inner points have to be
    // collected here. Slots 0 and 9 are the curve's ends, which are the link's own end points, and
    // the tests take those from the contour or from the group's free points.
    for (Lien_Objet* l = g->Premier_Lien; l != nullptr; l = l->Lien_Suivant) {
        if (l->Courbe != nullptr) {
            points.insert(l->Courbe->Vecteur_Ctl);
            for (int k = 1; k < 9; ++k)
                points.insert(l->Courbe->Vecteurs[k]);
        }
    }
    return points;
}

// Runs the call and checks that every pool slot it took and kept is a point the group
// (or the caller, given) still holds.
void expectNoPointLost(Groupe_Objet const* g, std::function<void()> const& call,
                       std::function<std::set<t_Point_KIV*>()> const& handedOut = nullptr)
{
    // The slots still to be handed out are noted before and after the call. A slot in the first
    // set but not in the second was taken and not given back, so it must turn up among the held
    // points. A temporary point that the call frees again is in both sets and is not examined.
    std::set<t_Point_KIV*> const before = poolSlotsAhead();
    call();
    std::set<t_Point_KIV*> const after = poolSlotsAhead();
    // Collected after the call, so points the call inserted into the group count as held.
    std::set<t_Point_KIV*> held = pointsOf(g);
    // Evaluated late for the same reason: the caller's pointers may have been filled in by the
    // call itself.
    if (handedOut) {
        for (t_Point_KIV* p : handedOut())
            held.insert(p);
    }
    for (t_Point_KIV* slot : before) {
        if (after.count(slot) == 0) {
            EXPECT_EQ(held.count(slot), 1u) << "a point made by the call is held by nobody";
        }
    }
}

// Null gives false instead of a crash, so a missing point shows up as a failed expectation, and
// where() then prints it as null.
bool at(t_Point2D const* p, double x, double y)
{
    return p != nullptr && std::abs(p->x - x) < 1e-4 && std::abs(p->y - y) < 1e-4;
}

std::string where(t_Point2D const* p)
{
    return p == nullptr ? std::string("null") : "(" + std::to_string(p->x) + ", " + std::to_string(p->y) + ")";
}

// A square comb with five teeth gaps: a horizontal line through it crosses six sides.
BuiltPiece combPiece()
{
    // At y = 5 the line meets the sides at x = 0, 2, 4, 6, 8 and 10, which gives the six
    // crossings. The notches reach down to y = 2, so the line has to stay above that.
    return builtPiece({t_Point2D(0, 0), t_Point2D(0, 10), t_Point2D(2, 10), t_Point2D(2, 2), t_Point2D(4, 2),
                       t_Point2D(4, 10), t_Point2D(6, 10), t_Point2D(6, 2), t_Point2D(8, 2), t_Point2D(8, 10),
                       t_Point2D(10, 10), t_Point2D(10, 0)});
}

// The rectangle (0, 0)-(10, 20) with its stored bounds.
BuiltPiece tallPiece()
{
    BuiltPiece p = builtPiece({t_Point2D(0, 0), t_Point2D(0, 20), t_Point2D(10, 20), t_Point2D(10, 0)});
    // The cut lines measured from an edge or from the middle are placed from these stored bounds,
    // so they must be computed before the piece is used.
    Set_Min_Max_Groupe(p.group.get(), true);
    return p;
}

// Makes a point that belongs to the group without lying on its outline. The group's chain holds
// it, so pointsOf() finds it there.
t_Point_KIV* freePointOf(Groupe_Objet* g, double x, double y)
{
    t_Point_KIV* v = Nouveau_Vecteur_Objet();
    *v = t_Point2D(x, y);
    // Set before the point joins the group, so the group never sees it without its type.
    v->Type_Vecteur = 1;
    G_Ajouter_Un_Vecteur_Groupe(g, v);
    return v;
}

// Straight, or following a curve of its own through the control point given.
Lien_Objet* linkOf(Groupe_Objet* g, t_Point_KIV* a, t_Point_KIV* b, short type = 0, t_Point2D const* controle = nullptr)
{
    // The ends, type and curve are all set before the link joins the group. G_Ajouter_Un_Lien puts
    // it at the head of the chain, which the tests on Premier_Lien rely on.
    Lien_Objet* l = Nouveau_Lien();
    L_Set_V1_V2(l, a, b);
    L_Set_Type(l, type);
    if (controle != nullptr) {
        // The curve starts and ends on the very point objects of the link, not on copies, and its
        // inner points are calculated before the link receives it.
        Courbe_Objet* courbe = new Courbe_Objet(a, *controle, b);
        Calcule_Courbe(courbe);
        L_Set_Courbe_Lien(l, courbe);
    }
    G_Ajouter_Un_Lien(g, l);
    return l;
}

// Takes the control point between the two ends, in the order in which the curve runs.
Lien_Objet* curvedLinkOf(Groupe_Objet* g, t_Point_KIV* a, t_Point2D const& controle, t_Point_KIV* b)
{
    return linkOf(g, a, b, 0, &controle);
}

// For tests where graded positions play no part; the one test that checks them takes its nest from
// the graded rectangle.
t_Gradation oneSizeNest()
{
    return LaybookTest::nestOfBreaks({1}, 1);
}

} // namespace

// ---------------------------------------------------------------------------------
// Crossings of a line with an outline.

TEST(CrossingsOfALine, CountsEachVertexOnceAndHandsOutTheSegments)
{
    struct Row
    {
        char const* name;
        std::function<BuiltPiece()> piece;
        t_Point2D p, q;
        bool answer;
        // Contour indexes of the two segments' starts (the end is the next point).
        int s1, s2;
    };
    // The square's contour is 0 (0, 0), 1 (0, 10), 2 (10, 10), 3 (10, 0). The line y = 5 crosses
    // segment 0 at x = 0 and segment 2 at x = 10, and the later one comes out first, hence 2, 0.
    // The second line is y = 2x: it passes through corner 0, shared by segments 3 and 0, and meets
    // the top at (5, 10). The corner counts once and is reported as the start of segment 0.
    // Anything but exactly two crossings answers false.
    Row const rows[] = {
        {"two opposite sides", squarePiece, {-5, 5}, {15, 5}, true, 2, 0},
        {"a corner met twice and the opposite side", squarePiece, {-1, -2}, {6, 12}, true, 1, 0},
        {"a line tangent at one vertex", squarePiece, {-5, 5}, {5, 15}, false, -1, -1},
        {"six crossings", combPiece, {-1, 5}, {11, 5}, false, -1, -1},
        {"a line that misses", squarePiece, {20, 0}, {20, 10}, false, -1, -1},
        {"a line ending inside", squarePiece, {5, 5}, {15, 5}, false, -1, -1},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        BuiltPiece piece = row.piece();
        std::vector<t_Point_KIV*> const contour = Vecteurs_Contour_En_Ordre(piece.outline);
        t_Segment_Gabarit s1(nullptr, nullptr);
        t_Segment_Gabarit s2(nullptr, nullptr);
        EXPECT_EQ(Trouver_Intersections_KIV(row.p, row.q, piece.outline, &s1, &s2), row.answer);
        // The segments are compared only when the answer is true; a false answer leaves nothing to
        // check.
        if (!row.answer)
            continue;
        // The modulo closes the ring, so the segment starting at the last contour point ends at
        // the first.
        auto segment
            = [&](int i) { return t_Segment_Gabarit(contour[size_t(i)], contour[size_t(i + 1) % contour.size()]); };
        EXPECT_EQ(s1, segment(row.s1));
        EXPECT_EQ(s2, segment(row.s2));
    }
}

TEST(CrossingsOfALine, ABrokenRingRaisesInsteadOfWalkingForEver)
{
    // With -1 the last corner leads to null. With 1 it leads back to corner 1, a loop that never
    // returns to the starting corner 0, so a walk that only waits for the start would not end.
    for (int suivant : {-1, 1}) {
        SCOPED_TRACE(suivant);
        BuiltPiece piece = squarePiece();
        t_Point_KIV* const dernier = piece.corners[3];
        dernier->Vecteur_Suivant = suivant < 0 ? nullptr : piece.corners[size_t(suivant)];
        t_Segment_Gabarit s1, s2;
        KivTest::expectThrow<FatalError>(
            [&] { Trouver_Intersections_KIV(t_Point2D(-5, 5), t_Point2D(15, 5), piece.outline, &s1, &s2); },
            "Unexpected error.");
        // The ring is closed again before the piece goes out of scope at the end of the iteration.
        dernier->Vecteur_Suivant = piece.corners[0];
    }
}

// ---------------------------------------------------------------------------------
// The curve that holds the stretch between two contour points.

TEST(PointsOnACurve, FindsTheCurveAndItsEndsOrRefusesAnInconsistentPair)
{
    // Contour of the curved square: 0 (0, 0), 1 (0, 10), 2 to 9 the curve's inner
    // points, 10 (10, 10), 11 (10, 0).
    enum Result { No, Yes, Error };
    // outA and outB are contour indexes of the expected ends. A value of -1 means both points are
    // inner ones, and the ends must then come in the curve's own order.
    struct Row
    {
        char const* name;
        int a, b;
        Result result;
        int outA, outB;
    };
    // A given point that is a curve end is kept, and an inner one is replaced by the curve's
    // opposite end. So 1, 2 gives 1, 10, while 10, 9 gives 10, 1, which keeps the direction of
    // travel. On a straight side both points come back unchanged. Two points that cannot be
    // neighbours on the contour, such as the plain point 0 and the inner point 2, raise an error.
    Row const rows[] = {
        {"a straight side", 0, 1, No, 0, 1},
        {"from a curve end into the curve", 1, 2, Yes, 1, 10},
        {"from the curve's other end back into it", 10, 9, Yes, 10, 1},
        {"between two inner points", 4, 5, Yes, -1, -1},
        {"from an inner point to an end", 9, 10, Yes, 1, 10},
        {"from a curve end along a straight side", 10, 11, No, 10, 11},
        {"both ends of one curve", 1, 10, Error, 0, 0},
        {"a plain point and an inner point", 0, 2, Error, 0, 0},
        {"an inner point and a plain point", 2, 11, Error, 0, 0},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        BuiltPiece piece = curvedSquarePiece();
        std::vector<t_Point_KIV*> const c = Vecteurs_Contour_En_Ordre(piece.outline);
        ASSERT_EQ(c.size(), 12u);
        // A pointer that is neither null nor a real curve: on a straight side the call has to
        // write null itself, and leaving the variable alone would fail the test.
        Courbe_Objet* courbe = reinterpret_cast<Courbe_Objet*>(1);
        t_Point_KIV* a2 = nullptr;
        t_Point_KIV* b2 = nullptr;
        auto call = [&] {
            return Tester_Si_Points_Sur_Courbe(piece.outline, c[size_t(row.a)], c[size_t(row.b)], &courbe, &a2, &b2);
        };
        if (row.result == Error) {
            KivTest::expectThrow<FatalError>(call, "Unexpected error.");
            continue;
        }
        EXPECT_EQ(call(), row.result == Yes);
        EXPECT_EQ(courbe, row.result == Yes ? piece.curve : nullptr);
        if (row.outA >= 0) {
            EXPECT_EQ(a2, c[size_t(row.outA)]);
            EXPECT_EQ(b2, c[size_t(row.outB)]);
        } else {
            // Slots 0 and 9 of the curve are its first and last points; the eight between them are
            // the inner points on the contour.
            EXPECT_EQ(a2, piece.curve->Vecteurs[0]);
            EXPECT_EQ(b2, piece.curve->Vecteurs[9]);
        }
    }
}

// ---------------------------------------------------------------------------------
// Both crossing points placed on the outline, and the cut link between them.

TEST(PlacingCrossings, InsertsGradedPointsOrReusesTheOnesMet)
{
    // Dividing a curve computes it on the work curve.
    LaybookTest::WorkCurve work;
    // x1 and x2 are the expected positions, in the order in which the segments are handed out: the
    // crossing found later along the outline comes first.
    struct Row
    {
        char const* name;
        std::function<BuiltPiece()> piece;
        t_Point2D p, q;
        t_Point2D x1, x2;
        // Contour index of an existing point each crossing must be, or -1 for a new one.
        int existing1, existing2;
        int contourSize;
        int curves;
    };
    // A new point adds one to the contour and a reused one adds nothing: 4 + 2 = 6 for two new
    // points, 4 + 1 = 5 when one crossing is a corner. On the curve it is 4 corners, 2 crossings
    // and 16 inner points, 22 in all. The expected height there, 10 + 160 / 81, is about 11.975.
    Row const rows[] = {
        {"two new points", squarePiece, {-5, 5}, {15, 5}, {10, 5}, {0, 5}, -1, -1, 6, 0},
        {"one crossing on a corner", squarePiece, {-1, -2}, {6, 12}, {5, 10}, {0, 0}, -1, 0, 5, 0},
        // The crossing lies on the curve's chord between its fifth and sixth points;
        // the curve's eight inner points become the two halves' sixteen.
        {"one crossing on a curve", curvedSquarePiece, {5, 20}, {5, -5}, {5, 0}, {5, 10 + 160.0 / 81}, -1, -1, 22, 2},
        {"both crossings on a curve end and a corner",
         curvedSquarePiece,
         {12, 12},
         {-2, -2},
         {10, 10},
         {0, 0},
         10,
         0,
         12,
         1},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        BuiltPiece piece = row.piece();
        t_Gradation nest = oneSizeNest();
        // Taken before the call, so the original points can be told from inserted ones by their
        // addresses; positions alone would not show whether a corner was reused or doubled.
        std::vector<t_Point_KIV*> const before = Vecteurs_Contour_En_Ordre(piece.outline);
        t_Point_KIV* x1 = nullptr;
        t_Point_KIV* x2 = nullptr;
        expectNoPointLost(piece.group.get(), [&] {
            EXPECT_TRUE(Trouver_Et_Ajouter_Point_d_Intersection(row.p, row.q, &nest, piece.group.get(), &x1, &x2));
        });
        EXPECT_TRUE(at(x1, row.x1.x, row.x1.y)) << where(x1);
        EXPECT_TRUE(at(x2, row.x2.x, row.x2.y)) << where(x2);
        std::vector<t_Point_KIV*> const after = Vecteurs_Contour_En_Ordre(piece.outline);
        EXPECT_EQ(int(after.size()), row.contourSize);
        EXPECT_EQ(G_Nb_De_Courbes_Contour(piece.outline), row.curves);
        // Inserting a point rewires its neighbours, so the ring is checked as well as the number
        // of points.
        EXPECT_TRUE(LaybookTest::PatternFixture::ringIsConsistent(piece.outline));
        for (auto [x, existing] : {std::pair(x1, row.existing1), std::pair(x2, row.existing2)}) {
            EXPECT_NE(std::find(after.begin(), after.end(), x), after.end());
            if (existing >= 0)
                EXPECT_EQ(x, before[size_t(existing)]);
            else
                EXPECT_EQ(std::find(before.begin(), before.end(), x), before.end());
        }
    }
}

// The line x = 5 meets the curve and then, further along the outline, the bottom side. The bottom
// therefore gives x1, and x2 is the point on the curve, which must become an end of both halves.
TEST(PlacingCrossings, ACrossingOnACurveDividesItThere)
{
    // Dividing a curve computes it on the work curve.
    LaybookTest::WorkCurve work;
    BuiltPiece piece = curvedSquarePiece();
    t_Gradation nest = oneSizeNest();
    t_Point_KIV* x1 = nullptr;
    t_Point_KIV* x2 = nullptr;
    ASSERT_TRUE(Trouver_Et_Ajouter_Point_d_Intersection(t_Point2D(5, 20), t_Point2D(5, -5), &nest, piece.group.get(),
                                                        &x1, &x2));
    // Counted because the loop would also pass on an outline without curves.
    int halves = 0;
    for (Courbe_Objet* c : Courbes_En_Ordre(piece.outline)) {
        EXPECT_TRUE(G_Est_Extremite_Dans_Cette_Courbe(x2, c));
        ++halves;
    }
    EXPECT_EQ(halves, 2);
    EXPECT_NE(x2->Type_Vecteur, 3);
}

// The inserted point must keep its share of the side in every size tested, not its distance from
// an end. For size 1 a quarter of the top's 8 is x = 2; for size 3 a quarter of 12 is x = 3. The
// bottom runs the other way, so three quarters from its right end gives the same x: 8 - 6 = 2 and
// 12 - 9 = 3.
TEST(PlacingCrossings, AnInsertedPointIsGradedInProportionAlongItsSide)
{
    LaybookTest::GradedRectangle r = LaybookTest::gradedRectangle();
    t_Point_KIV* x1 = nullptr;
    t_Point_KIV* x2 = nullptr;
    // The rectangle (0, 0)-(10, 5) crossed at x = 2.5: a quarter of the way along
    // the top (from (0, 5)) and three quarters along the bottom (from (10, 0)).
    ASSERT_TRUE(Trouver_Et_Ajouter_Point_d_Intersection(t_Point2D(2.5, 10), t_Point2D(2.5, -5), &r.nest,
                                                        r.piece.group.get(), &x1, &x2));
    ASSERT_TRUE(at(x1, 2.5, 0)) << where(x1);
    ASSERT_TRUE(at(x2, 2.5, 5)) << where(x2);
    struct Row
    {
        t_Point_KIV* point;
        short size;
        double x, y;
    };
    // Size 1: the top runs (0, 4)-(8, 4) and the bottom (0, 0)-(8, 0); size 3 (0, 6)-(12, 6).
    Row const rows[] = {{x1, 1, 2, 0}, {x1, 3, 3, 0}, {x2, 1, 2, 4}, {x2, 3, 3, 6}, {x2, 2, 2.5, 5}};
    for (Row const& row : rows) {
        double x = 0, y = 0;
        V_Avoir_Pos_X_Y_Selon_Grandeur(row.point, &r.nest, row.size, &x, &y);
        EXPECT_NEAR(x, row.x, k_Tol) << row.size;
        EXPECT_NEAR(y, row.y, k_Tol) << row.size;
    }
}

TEST(PlacingCrossings, ALineThatDoesNotCrossTwiceChangesNothing)
{
    // Both lines start inside the square at (5, 5), so each leaves it through one side only: the
    // right side at (10, 5) or the top at (5, 10).
    for (t_Point2D const& q : {t_Point2D(15, 5), t_Point2D(5, 15)}) {
        BuiltPiece piece = squarePiece();
        t_Gradation nest = oneSizeNest();
        t_Point_KIV* x1 = nullptr;
        t_Point_KIV* x2 = nullptr;
        expectNoPointLost(piece.group.get(), [&] {
            // Both calls run on the same piece, so the second also meets whatever the first one
            // left behind.
            EXPECT_EQ(Ajouter_Un_Lien(t_Point2D(5, 5), q, &nest, piece.group.get()), nullptr);
            EXPECT_FALSE(
                Trouver_Et_Ajouter_Point_d_Intersection(t_Point2D(5, 5), q, &nest, piece.group.get(), &x1, &x2));
        });
        EXPECT_EQ(Vecteurs_Contour_En_Ordre(piece.outline).size(), 4u);
        EXPECT_EQ(piece.group->Premier_Lien, nullptr);
    }
}

// The link runs from the first crossing handed out to the second, so V1 is the right end (10, 5)
// and V2 the left end (0, 5), although the line was given from left to right.
TEST(CutLink, JoinsBothCrossingsAndJoinsTheGroup)
{
    BuiltPiece piece = squarePiece();
    t_Gradation nest = oneSizeNest();
    Lien_Objet* lien = Ajouter_Un_Lien(t_Point2D(-5, 5), t_Point2D(15, 5), &nest, piece.group.get());
    ASSERT_NE(lien, nullptr);
    EXPECT_EQ(piece.group->Premier_Lien, lien);
    EXPECT_TRUE(at(lien->V1, 10, 5)) << where(lien->V1);
    EXPECT_TRUE(at(lien->V2, 0, 5)) << where(lien->V2);
    EXPECT_FALSE(L_Est_Lien_Courbe(lien));
}

// ---------------------------------------------------------------------------------
// Cutting a link with the cut link.

TEST(CuttingALink, DividesAtTheCrossingAndCarriesTheSelectionOver)
{
    // Dividing a curve computes it on the work curve.
    LaybookTest::WorkCurve work;
    // The cutter runs along y = 5 across the square.
    struct Row
    {
        char const* name;
        bool curved;
        t_Point2D a, b, control;
        bool selectA, selectB;
        bool answer;
        t_Point2D divided;
    };
    // The answer tells whether the selection was carried over: it is true when one end was
    // selected and false otherwise, while the link is divided in all rows. The curved link starts
    // and ends at y = 2 with its control at y = 14, so it rises over the cutter and comes back
    // down. Its divided point is given as -1, -1, which asks for a check of the height only.
    Row const rows[] = {
        {"a straight link crossed once, its low end selected", false, {2, 2}, {2, 8}, {}, true, false, true, {2, 5}},
        {"a straight link crossed once, its high end selected", false, {2, 2}, {2, 8}, {}, false, true, true, {2, 5}},
        {"no end selected", false, {2, 2}, {2, 8}, {}, false, false, false, {2, 5}},
        {"a curved link crossed twice", true, {2, 2}, {8, 2}, {5, 14}, true, false, true, {-1, -1}},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        BuiltPiece piece = squarePiece();
        t_Gradation nest = oneSizeNest();
        Groupe_Objet* g = piece.group.get();
        // The cutter is built by hand on free points, so the outline stays out of this test.
        Lien_Objet* coupe = linkOf(g, freePointOf(g, 0, 5), freePointOf(g, 10, 5));
        t_Point_KIV* a = freePointOf(g, row.a.x, row.a.y);
        t_Point_KIV* b = freePointOf(g, row.b.x, row.b.y);
        Lien_Objet* lien = row.curved ? curvedLinkOf(g, a, row.control, b) : linkOf(g, a, b);
        // Set after the links are built and before the cut, since the cut reads the selection of
        // the two ends.
        Set_Selection_Vecteur(a, row.selectA);
        Set_Selection_Vecteur(b, row.selectB);
        EXPECT_EQ(Couper_Lien(lien, coupe, &nest, &g), row.answer);
        // The new part heads the chain.
        Lien_Objet* partie = g->Premier_Lien;
        ASSERT_NE(partie, coupe);
        // The new part keeps one of the old ends, and which one is not assumed; the end that is
        // neither a nor b is the point of division.
        t_Point_KIV* const milieu = partie->V1 == a || partie->V1 == b ? partie->V2 : partie->V1;
        if (row.divided.x >= 0)
            EXPECT_TRUE(at(milieu, row.divided.x, row.divided.y)) << where(milieu);
        else
            EXPECT_NEAR(milieu->y, 5, 1e-3);
        // The dividing point is selected exactly when the call answers true, and the old ends keep
        // the selection they had.
        EXPECT_EQ(Get_Selection_Vecteur(milieu), row.answer);
        EXPECT_EQ(Get_Selection_Vecteur(a), row.selectA);
        EXPECT_EQ(Get_Selection_Vecteur(b), row.selectB);
        if (row.curved) {
            // In the curved row a is the selected end, so the half that holds a is the selected
            // one, and its control point must be selected with it. That half may be the new part
            // or the original link.
            Lien_Objet* selectionnee = L_Est_Dans_Ce_Lien(partie, a) ? partie : lien;
            EXPECT_TRUE(Get_Selection_Vecteur(Get_Courbe_Vecteur_Ctl(L_Get_Courbe_Lien(selectionnee))));
        }
    }
}

TEST(CuttingALink, ACrossingCountOnlyACurveAllowsRaises)
{
    struct Row
    {
        char const* name;
        bool curvedCutter;
        t_Point2D a, b;
    };
    // The first link lies wholly above the cutter at y = 5. In the second row the cutter bends
    // down from y = 5 towards its control at y = -5 and meets the straight link at y = 2 twice.
    // Two crossings are accepted when the link being cut is curved, not when only the cutter is.
    Row const rows[] = {
        {"no crossing", false, {2, 6}, {2, 8}},
        {"a straight link crossed twice by a curved cutter", true, {1, 2}, {9, 2}},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        BuiltPiece piece = squarePiece();
        t_Gradation nest = oneSizeNest();
        Groupe_Objet* g = piece.group.get();
        t_Point_KIV* c1 = freePointOf(g, 0, 5);
        t_Point_KIV* c2 = freePointOf(g, 10, 5);
        Lien_Objet* coupe = row.curvedCutter ? curvedLinkOf(g, c1, t_Point2D(5, -5), c2) : linkOf(g, c1, c2);
        t_Point_KIV* a = freePointOf(g, row.a.x, row.a.y);
        Set_Selection_Vecteur(a, true);
        Lien_Objet* lien = linkOf(g, a, freePointOf(g, row.b.x, row.b.y));
        KivTest::expectThrow<FatalError>([&] { Couper_Lien(lien, coupe, &nest, &g); }, "Unexpected error.");
    }
}

// ---------------------------------------------------------------------------------
// Selecting the side of the cut.

TEST(SelectingASide, SelectsWhatLiesOnTheLowSideAndCutsTheLinksAcross)
{
    // The scene has something of each kind on both sides of y = 5: links below and above, one
    // across, a curved one wholly below, one of type 20, two texts and the grain centre.
    BuiltPiece piece = squarePiece();
    t_Gradation nest = oneSizeNest();
    Groupe_Objet* g = piece.group.get();
    t_Point_KIV* bas = freePointOf(g, 3, 1);
    t_Point_KIV* haut = freePointOf(g, 3, 9);
    t_Point_KIV* f1 = freePointOf(g, 6, 1);
    t_Point_KIV* f2 = freePointOf(g, 8, 3);
    t_Point_KIV* f3 = freePointOf(g, 6, 8);
    t_Point_KIV* f4 = freePointOf(g, 8, 9);
    Lien_Objet* dessous = linkOf(g, f1, f2);
    Lien_Objet* dessus = linkOf(g, f3, f4);
    Lien_Objet* travers = linkOf(g, bas, haut);
    Lien_Objet* courbeDessous = curvedLinkOf(g, f1, t_Point2D(7, 0), f2);
    // Both ends lie above the line, so this link disappears because of its type, not because of
    // where it is.
    linkOf(g, f3, haut, 20);

    t_Texte_KIV* texteBas = new t_Texte_KIV();
    *texteBas->center() = t_Point2D(5, 3);
    t_Texte_KIV* texteHaut = new t_Texte_KIV();
    *texteHaut->center() = t_Point2D(5, 8);
    // Selected beforehand, so the call has to clear the selection of what lies on the other side
    // and not merely leave it alone.
    texteHaut->setSelected(true);
    g->Textes.append(texteBas);
    g->Textes.append(texteHaut);
    *Get_Centre_Droit_Fil(g) = t_Point2D(5, 2);

    // The cutter must exist before the side is selected: its two ends are already on the contour,
    // and the selection is made relative to it.
    Lien_Objet* coupe = Ajouter_Un_Lien(t_Point2D(-5, 5), t_Point2D(15, 5), &nest, g);
    ASSERT_NE(coupe, nullptr);
    EXPECT_TRUE(Selectionner_Groupe_Selon_Lien(g, true, &nest, coupe));

    EXPECT_TRUE(g->Selectionne);
    EXPECT_TRUE(texteBas->selected());
    EXPECT_FALSE(texteHaut->selected());
    EXPECT_TRUE(Get_Selection_Vecteur(Get_Centre_Droit_Fil(g)));
    std::vector<t_Point_KIV*> const contour = Vecteurs_Contour_En_Ordre(piece.outline);
    // The two points inserted at y = 5 lie on the line itself and belong to the selected side,
    // hence the comparison with equality.
    for (t_Point_KIV* v : contour)
        EXPECT_EQ(Get_Selection_Vecteur(v), v->y <= 5.0) << where(v);
    for (auto [v, selected] : {std::pair(bas, true), std::pair(haut, false), std::pair(f1, true), std::pair(f2, true),
                               std::pair(f3, false), std::pair(f4, false)})
        EXPECT_EQ(Get_Selection_Vecteur(v), selected) << where(v);
    EXPECT_TRUE(Get_Selection_Lien(dessous));
    EXPECT_FALSE(Get_Selection_Lien(dessus));
    EXPECT_TRUE(Get_Selection_Lien(courbeDessous));
    EXPECT_TRUE(Get_Selection_Lien(coupe));
    EXPECT_TRUE(Get_Selection_Vecteur(Get_Courbe_Vecteur_Ctl(L_Get_Courbe_Lien(courbeDessous))));

    // The link across was cut at the line: its low part reaches the line.
    std::vector<Lien_Objet*> liens;
    for (Lien_Objet* l = g->Premier_Lien; l != nullptr; l = l->Lien_Suivant)
        liens.push_back(l);
    // The type-20 link is gone, the link across became two.
    EXPECT_EQ(liens.size(), 6u);
    for (Lien_Objet* l : liens)
        EXPECT_EQ(L_Get_Type(l), 0);
    // After the cut this link keeps either its low or its high end; the other end is the new
    // point, at x = 3 on the line.
    t_Point_KIV* coupure = travers->V1 == bas || travers->V1 == haut ? travers->V2 : travers->V1;
    EXPECT_TRUE(at(coupure, 3, 5)) << where(coupure);
    EXPECT_TRUE(Get_Selection_Vecteur(coupure));
}

TEST(SelectingASide, TheSecondEndOfTheCutterIsAlwaysOnTheSide)
{
    struct Row
    {
        char const* name;
        bool alongY;
        t_Point2D p, q;
        // Expected selection of the corners (0, 0), (0, 10), (10, 10), (10, 0).
        bool corners[4];
    };
    // The falling line meets the square at (0, 6) and (10, 4), so the cutter's ends differ in
    // height and yet both must be selected. With alongY false the low side is the one with the
    // smaller x, here the corners at x = 0.
    Row const rows[] = {
        {"a line falling to the right", true, {-5, 7}, {15, 3}, {true, false, false, true}},
        {"across x", false, {5, 15}, {5, -5}, {true, true, false, false}},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        BuiltPiece piece = squarePiece();
        t_Gradation nest = oneSizeNest();
        Lien_Objet* coupe = Ajouter_Un_Lien(row.p, row.q, &nest, piece.group.get());
        ASSERT_NE(coupe, nullptr);
        EXPECT_TRUE(Selectionner_Groupe_Selon_Lien(piece.group.get(), row.alongY, &nest, coupe));
        EXPECT_TRUE(Get_Selection_Vecteur(coupe->V1));
        EXPECT_TRUE(Get_Selection_Vecteur(coupe->V2));
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(Get_Selection_Vecteur(piece.corners[size_t(i)]), row.corners[i]) << i;
    }
}

TEST(SelectingASide, ACurvedLinkAcrossTheLineStopsTheSelection)
{
    // In each row at least one of the three points, the two ends and the control, lies on the
    // other side of y = 5 from the rest. That is enough for the selection to answer false, even
    // where both ends are on one side. The curved link with all three points below is selected in
    // an earlier test.
    struct Row
    {
        char const* name;
        t_Point2D a, control, b;
    };
    // The cut runs along y = 5.
    Row const rows[] = {
        {"both ends below, the control above", {2, 2}, {5, 9}, {8, 2}},
        {"the first end below only", {2, 2}, {5, 9}, {8, 8}},
        {"the second end below only", {2, 8}, {5, 9}, {8, 2}},
        {"only the control below", {2, 8}, {5, 1}, {8, 8}},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        BuiltPiece piece = squarePiece();
        t_Gradation nest = oneSizeNest();
        Groupe_Objet* g = piece.group.get();
        Lien_Objet* courbe
            = curvedLinkOf(g, freePointOf(g, row.a.x, row.a.y), row.control, freePointOf(g, row.b.x, row.b.y));
        Lien_Objet* coupe = Ajouter_Un_Lien(t_Point2D(-5, 5), t_Point2D(15, 5), &nest, g);
        ASSERT_NE(coupe, nullptr);
        EXPECT_FALSE(Selectionner_Groupe_Selon_Lien(g, true, &nest, coupe));
        EXPECT_FALSE(Get_Selection_Lien(courbe));
    }
}

// ---------------------------------------------------------------------------------
// Both cut lines of a cut with a gap.

TEST(AddingBothCutLines, PlacesTheLinesByTypeAndHandsOutTheNotchPoints)
{
    // The rectangle (0, 0)-(10, 20): its stored bounds less their margin.
    struct Row
    {
        char const* name;
        bool alongY;
        short type;
        double halfGap, offset;
        bool answer;
        double line1, line2;
    };
    // The gap is split evenly around a centre. Type 0 takes the middle, 20 / 2 = 10, and ignores
    // the offset; type 1 takes the low edge plus the offset, 0 + 3; type 2 the high edge less the
    // offset, 20 - 3 = 17. Half a gap of 0.5 then gives 10.5 and 9.5, 3.5 and 2.5, 17.5 and 16.5.
    // Type 3 centres on 0, so the second line falls at -0.5, outside the piece; its line2 is not
    // compared.
    Row const rows[] = {
        {"the middle with a gap", true, 0, 0.5, 3, true, 10.5, 9.5},
        {"the middle without gap", true, 0, 0, 3, true, 10, 10},
        {"from the low edge", true, 1, 0.5, 3, true, 3.5, 2.5},
        {"from the high edge", true, 2, 0.5, 3, true, 17.5, 16.5},
        {"across x from the low edge", false, 1, 1, 4, true, 5, 3},
        {"another type at 0: the second line misses", true, 3, 0.5, 3, false, 0.5, 0},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        BuiltPiece source = tallPiece();
        BuiltPiece first = tallPiece();
        BuiltPiece second = tallPiece();
        t_Gradation nest = oneSizeNest();
        // The four outputs start at a value that is neither null nor valid, so the null checks
        // below prove that the call wrote them.
        Lien_Objet* l1 = reinterpret_cast<Lien_Objet*>(1);
        Lien_Objet* l2 = reinterpret_cast<Lien_Objet*>(1);
        t_Point_KIV* r = reinterpret_cast<t_Point_KIV*>(1);
        t_Point_KIV* s = reinterpret_cast<t_Point_KIV*>(1);
        EXPECT_EQ(Ajouter_Liens(source.group.get(), first.group.get(), &l1, second.group.get(), &l2, &nest, row.alongY,
                                row.type, row.halfGap, row.offset, &r, &s),
                  row.answer);
        // The coordinate that stays constant along a cut line: y when the cut is placed along y, x
        // otherwise.
        auto across = [&](t_Point2D const* p) { return row.alongY ? p->y : p->x; };
        ASSERT_NE(l1, nullptr);
        EXPECT_NEAR(across(l1->V1), row.line1, k_Tol);
        EXPECT_NEAR(across(l1->V2), row.line1, k_Tol);
        EXPECT_TRUE(Get_Selection_Lien(l1));
        // When only the second line misses, the first link is still handed out and selected, while
        // the second link and both notch points are null.
        if (!row.answer) {
            EXPECT_EQ(l2, nullptr);
            EXPECT_EQ(r, nullptr);
            EXPECT_EQ(s, nullptr);
            continue;
        }
        ASSERT_NE(l2, nullptr);
        EXPECT_NEAR(across(l2->V1), row.line2, k_Tol);
        EXPECT_TRUE(Get_Selection_Lien(l2));
        // Without a gap both lines lie at 10 and no notch points are made, so there is nothing to
        // destroy either.
        if (row.halfGap == 0) {
            EXPECT_EQ(r, nullptr);
            EXPECT_EQ(s, nullptr);
            continue;
        }
        ASSERT_NE(r, nullptr);
        ASSERT_NE(s, nullptr);
        // The notch line runs halfway between the two cut lines, for instance (10.5 + 9.5) / 2 =
        // 10. Its far end at 5000 lies well beyond the piece, so the line reaches across the whole
        // width.
        double const middle = (row.line1 + row.line2) / 2;
        if (row.alongY) {
            EXPECT_TRUE(at(r, 0, middle)) << where(r);
            EXPECT_TRUE(at(s, 5000, middle)) << where(s);
        } else {
            EXPECT_TRUE(at(r, middle, 5000)) << where(r);
            EXPECT_TRUE(at(s, middle, 0)) << where(s);
        }
        EXPECT_EQ(r->Caracteristique, 2);
        EXPECT_EQ(s->Caracteristique, 2);
        // The notch points belong to the caller, who has to destroy them.
        Detruire_Vecteur_Objet(&r);
        Detruire_Vecteur_Objet(&s);
    }
}

// ---------------------------------------------------------------------------------
// The notches at the middle of the cut.

TEST(AddingNotches, PointEachNotchAlongTheLineTowardsTheOther)
{
    // n1 and n2 are the expected notch positions, in the order of the crossings, and the o values
    // are their directions. Each direction is a unit step along one axis: at (10, 5) it is -1, 0
    // and at (0, 5) it is 1, 0, so the notches point at each other. On the diagonal through the
    // corners the direction is along y alone.
    struct Row
    {
        char const* name;
        t_Point2D p, q;
        t_Point2D n1, n2;
        float o1x, o1y, o2x, o2y;
        int contourSize;
    };
    // The square (0, 0)-(10, 10).
    Row const rows[] = {
        {"along x", {0, 5}, {5000, 5}, {10, 5}, {0, 5}, -1, 0, 1, 0, 6},
        {"along y", {5, 5000}, {5, 0}, {5, 0}, {5, 10}, 0, 1, 0, -1, 6},
        {"through two corners", {-5, -5}, {15, 15}, {10, 10}, {0, 0}, 0, -1, 0, 1, 4},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        BuiltPiece piece = squarePiece();
        t_Gradation nest = oneSizeNest();
        t_Point_KIV* p = Nouveau_Vecteur_Objet();
        *p = row.p;
        // Only p receives this value, yet both inserted notch points are expected to carry it.
        p->Caracteristique = 2;
        t_Point_KIV* q = Nouveau_Vecteur_Objet();
        *q = row.q;
        expectNoPointLost(
            piece.group.get(), [&] { Ajouter_Crans(p, q, &nest, piece.group.get()); },
            [&] {
                return std::set<t_Point_KIV*>{p, q};
            });
        std::vector<t_Point_KIV*> const contour = Vecteurs_Contour_En_Ordre(piece.outline);
        EXPECT_EQ(int(contour.size()), row.contourSize);
        // Looks a notch up by position, since the call does not return the points; null means no
        // contour point lies there.
        auto find = [&](t_Point2D const& at_) {
            for (t_Point_KIV* v : contour)
                if (at(v, at_.x, at_.y))
                    return v;
            return static_cast<t_Point_KIV*>(nullptr);
        };
        t_Point_KIV* n1 = find(row.n1);
        t_Point_KIV* n2 = find(row.n2);
        ASSERT_NE(n1, nullptr);
        ASSERT_NE(n2, nullptr);
        EXPECT_EQ(n1->Direction_Notch_X, row.o1x);
        EXPECT_EQ(n1->Direction_Notch_Y, row.o1y);
        EXPECT_EQ(n2->Direction_Notch_X, row.o2x);
        EXPECT_EQ(n2->Direction_Notch_Y, row.o2y);
        // Through two corners nothing is inserted, so the contour keeps its four points and only
        // the directions are checked.
        if (row.contourSize > 4) {
            EXPECT_EQ(n1->Caracteristique, 2);
            EXPECT_EQ(n2->Caracteristique, 2);
        }
        Detruire_Vecteur_Objet(&p);
        Detruire_Vecteur_Objet(&q);
    }
}

// Normally the notch with the larger x points towards -x. Here both crossings have x = 5, so the
// order in which they are found decides: corner 4 takes the part of the larger one and gets -1,
// corner 1 gets +1.
TEST(AddingNotches, TwoCrossingsAtOneAbscissaTakeTheFirstAsTheLarger)
{
    // An outline pinched at (5, 5) by two distinct points; the line along y = 5 meets
    // the outline only there, once at each of them.
    BuiltPiece piece = builtPiece(
        {t_Point2D(0, 0), t_Point2D(5, 5), t_Point2D(0, 10), t_Point2D(10, 10), t_Point2D(5, 5), t_Point2D(10, 0)});
    t_Gradation nest = oneSizeNest();
    t_Point_KIV* p = Nouveau_Vecteur_Objet();
    *p = t_Point2D(-1, 5);
    t_Point_KIV* q = Nouveau_Vecteur_Objet();
    *q = t_Point2D(11, 5);
    Ajouter_Crans(p, q, &nest, piece.group.get());
    EXPECT_EQ(Vecteurs_Contour_En_Ordre(piece.outline).size(), 6u);
    // The first crossing is the one found last along the outline: the second pinch point.
    EXPECT_EQ(piece.corners[4]->Direction_Notch_X, -1.0f);
    EXPECT_EQ(piece.corners[1]->Direction_Notch_X, 1.0f);
    EXPECT_EQ(piece.corners[4]->Direction_Notch_Y, 0.0f);
    EXPECT_EQ(piece.corners[1]->Direction_Notch_Y, 0.0f);
    Detruire_Vecteur_Objet(&p);
    Detruire_Vecteur_Objet(&q);
}

TEST(AddingNotches, ALineThatMissesLeavesTheOutlineAndTheCopiesAreFreed)
{
    BuiltPiece piece = squarePiece();
    t_Gradation nest = oneSizeNest();
    t_Point_KIV* p = Nouveau_Vecteur_Objet();
    *p = t_Point2D(20, 0);
    t_Point_KIV* q = Nouveau_Vecteur_Objet();
    *q = t_Point2D(20, 10);
    // The line x = 20 passes to the right of the square, so the call has no crossing to keep a
    // point for, and any slot it takes must be given back.
    expectNoPointLost(
        piece.group.get(), [&] { Ajouter_Crans(p, q, &nest, piece.group.get()); },
        [&] {
            return std::set<t_Point_KIV*>{p, q};
        });
    EXPECT_EQ(Vecteurs_Contour_En_Ordre(piece.outline).size(), 4u);
    Detruire_Vecteur_Objet(&p);
    Detruire_Vecteur_Objet(&q);
}

// ---------------------------------------------------------------------------------

TEST(CuttingAlongALine, NullArgumentsAreRefused)
{
    BuiltPiece piece = squarePiece();
    t_Gradation nest = oneSizeNest();
    Groupe_Objet* g = piece.group.get();
    t_Point2D const p(-5, 5), q(15, 5);
    t_Point_KIV* x = nullptr;
    Lien_Objet* l = nullptr;
    t_Segment_Gabarit s;
    Courbe_Objet* c = nullptr;
    Lien_Objet* lien = linkOf(g, piece.corners[0], piece.corners[2]);
    // Bad arguments raise AssertionError with the invalid operation text, whereas inconsistent
    // geometry raises FatalError with its own message. The calls cover different positions: the
    // outline, a contour point, the nest, the group, the cutter, an output pointer and an end of
    // the notch line.
    std::vector<std::function<void()>> const calls = {
        [&] { Trouver_Intersections_KIV(p, q, nullptr, &s, &s); },
        [&] { Tester_Si_Points_Sur_Courbe(piece.outline, nullptr, piece.corners[0], &c, &x, &x); },
        [&] { Ajouter_Points_Intersection_Au_Contour(s, &x, p, q, g, piece.outline, &nest); },
        [&] { Trouver_Et_Ajouter_Point_d_Intersection(p, q, nullptr, g, &x, &x); },
        [&] { Ajouter_Un_Lien(p, q, &nest, nullptr); },
        [&] { Couper_Lien(lien, nullptr, &nest, &g); },
        [&] { Selectionner_Groupe_Selon_Lien(g, true, &nest, nullptr); },
        [&] { Ajouter_Liens(g, g, &l, g, nullptr, &nest, true, 0, 0, 0, &x, &x); },
        [&] { Ajouter_Crans(nullptr, piece.corners[0], &nest, g); },
    };
    for (std::size_t i = 0; i < calls.size(); ++i)
        KivTest::expectThrow<AssertionError>(calls[i], invalidOperationText().toStdString());
}
