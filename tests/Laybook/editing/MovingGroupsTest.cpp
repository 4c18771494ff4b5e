// Fine moves of a selected group, the slide of the moving run along the fabric's move
// direction up to the layer edge, a guide line or an obstacle, and the small queries
// on the groups of a layer.

#include "KivCore/app/Beep.h"
#include "Laybook/editing/Deplacement_Groupes.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/marker/contours/MarkPointObject.h"
#include "tests/Laybook/MarkerFixture.h"
#include "tests/Laybook/marker/objects/PolygoneFixture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace KivSystem;
using LaybookTest::MarkerFixture;
using PolygoneTest::polygone;

namespace {

// Width of the layer under test, and so the upper Y limit of the area in which groups slide.
double const kWidth = 150.0;

// Tests add rectangular groups to a layer 150 wide, call the fine move or the slide, and compare
// positions before and after. Beeps are counted through a hook instead of sounding, as a refused
// move shows itself by a beep. The step sizes are shared settings, so they are written anew for
// each test: overlapping goes by 0.1 up to 1.0, moving apart by 0.2 up to 0.5.
class MovingGroups : public ::testing::Test
{
protected:
    // Installing the hook returns the one it replaces. The counter is declared before previous, so
    // it is already 0 when the hook goes in.
    MovingGroups() : previous(setBeepHook([this] { ++beeps; }))
    {
        f.layer(1, 1)->Largeur = kWidth;
        CDbMarkerShareGlobales* settings = CDbMarkerShareGlobales::instance();
        settings->setChevauchePas(0.1);
        settings->setChevaucheMax(1.0);
        settings->setEloignPas(0.2);
        settings->setEloignMax(0.5);
    }
    // The hook captures this fixture and must be removed before the fixture is destroyed.
    ~MovingGroups() override { setBeepHook(previous); }

    CDbTissusObject* fabric() const { return f.fabric(1); }
    CDbGrPolysObject* add(double x, double y, double w, double h, bool selected = false, short section = 1)
    {
        CDbGrPolysObject* g = f.group(1, 1, {polygone(x, y, w, h)}, section);
        // Written for unselected groups as well. Tests that take a group straight from a local
        // fixture rely on it moving without this call.
        g->Set_Selection(selected);
        return g;
    }
    // The slide measures the outline's bounding rectangle (a hair wider than its
    // points) against edges and lines, and its points against obstacles.
    static Rect_Reel const& box(CDbGrPolysObject* g) { return g->Premier_Poly->Rect_Englobant; }
    static double xmin(CDbGrPolysObject* g) { return box(g).Gauche; }
    static double ymin(CDbGrPolysObject* g) { return box(g).Bas; }
    // Reads the outline's first point itself, free of the slight widening of the rectangle, so
    // unmoved groups can be compared exactly.
    static double pointX(CDbGrPolysObject* g) { return (*g->Premier_Poly->Liste_Vect_Contour[0])[0].x; }

    // The selection slides in the direction given over the whole layer from x 0.
    void slide(short direction, bool noMatch = false)
    {
        // A slide resets the direction to 0 when it is done, so it has to be set before each one.
        fabric()->Direction_Deplacement_Fin = direction;
        // The order is left, top, right, bottom, with top the larger Y: the area runs from 0 to
        // 5000 along X and from 0 to 150 along Y.
        Rect_Reel area(0.0, kWidth, 5000.0, 0.0);
        short err = -1;
        Translation_GrPolys_Tissus(&f.drawing(), 1, fabric(), 1, &area, nullptr, noMatch, false, &err);
        // A failed assertion here leaves the helper and not the calling test, which would still go
        // on to its own checks.
        ASSERT_EQ(err, 0);
    }

    MarkerFixture f;
    int beeps = 0;
    BeepHook previous;
};

// A positive offset means overlap and a negative one means apart. A single step is refused with a
// beep if it would pass the maximum: from -0.45 a step of 0.2 would reach -0.65, beyond -0.5. It
// is not shortened to fit; going to the limit is what the second flag is for.
TEST_F(MovingGroups, FineMoveStepsAndLimits)
{
    struct Row
    {
        bool towardsOverlap;
        bool toLimit;
        double offset;
        double moved;
        double newOffset;
        int beeps;
    } const rows[] = {
        {true, false, -0.5, 0.2, -0.3, 0}, // still apart: the moving-apart step
        {true, false, 0.0, 0.1, 0.1, 0},   // at rest: the overlap step
        {true, true, 0.3, 0.7, 1.0, 0},    // to the overlap maximum
        {true, true, -0.3, 0.3, 0.0, 0},   // back to rest from apart
        {false, true, 0.3, -0.3, 0.0, 0},  // back to rest, exactly 0
        {false, true, 0.0, -0.5, -0.5, 0}, // to the moving-apart maximum
        {false, false, 0.05, -0.1, -0.05, 0}, {false, false, -0.45, 0.0, -0.45, 1}, // beyond the moving-apart maximum
        {true, false, 0.95, 0.0, 0.95, 1},                                          // beyond the overlap maximum
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(testing::Message() << row.towardsOverlap << row.toLimit << " from " << row.offset);
        // The row's index, taken from its address, sets the Y position, so the groups of earlier
        // rows do not lie on top of the new one.
        CDbGrPolysObject* g = add(10.0, 10.0 + 10.0 * (&row - rows), 5.0, 5.0);
        beeps = 0;
        double const before = xmin(g);
        double offset = row.offset;
        Translation_Fine_GrPolys(fabric(), 1, g, row.towardsOverlap, row.toLimit, &offset, 2);
        EXPECT_NEAR(xmin(g) - before, row.moved, 1e-9);
        // Back at rest the offset must be exactly 0 and not a rounding residue, because its sign
        // tells apart from overlapping.
        if (row.newOffset == 0.0) {
            EXPECT_EQ(offset, 0.0);
        }
        EXPECT_NEAR(offset, row.newOffset, 1e-9);
        EXPECT_EQ(beeps, row.beeps);
    }
}

// Directions 1 and 2 go down and up in X, 3 and 4 down and up in Y. An unknown direction moves
// nothing, but the offset still grows by 0.1, so the offset alone does not prove that a group
// moved.
TEST_F(MovingGroups, FineMoveDirectionChoosesTheAxisAndSense)
{
    struct Row
    {
        short direction;
        double dx, dy;
    } const rows[] = {{1, -0.1, 0.0}, {2, 0.1, 0.0}, {3, 0.0, -0.1}, {4, 0.0, 0.1}, {0, 0.0, 0.0}, {7, 0.0, 0.0}};
    for (Row const& row : rows) {
        SCOPED_TRACE(row.direction);
        CDbGrPolysObject* g = add(20.0, 20.0 + 10.0 * (&row - rows), 5.0, 5.0);
        Rect_Reel const before = box(g);
        double offset = 0.0;
        Translation_Fine_GrPolys(fabric(), 1, g, true, false, &offset, row.direction);
        EXPECT_NEAR(xmin(g) - before.Gauche, row.dx, 1e-9);
        EXPECT_NEAR(ymin(g) - before.Bas, row.dy, 1e-9);
        EXPECT_NEAR(offset, 0.1, 1e-9);
    }
}

TEST_F(MovingGroups, FirstGroupToCompactSkipsTheHeadTheSelectionAndOtherSections)
{
    EXPECT_EQ(Premier_Groupe_A_Tasser(fabric(), 1, 1), nullptr);
    add(0.0, 0.0, 5.0, 5.0); // the head is skipped even when not selected
    EXPECT_EQ(Premier_Groupe_A_Tasser(fabric(), 1, 1), nullptr);
    add(10.0, 0.0, 5.0, 5.0, true);
    add(20.0, 0.0, 5.0, 5.0, false, 2);
    CDbGrPolysObject* wanted = add(30.0, 0.0, 5.0, 5.0);
    EXPECT_EQ(Premier_Groupe_A_Tasser(fabric(), 1, 1), wanted);
    // The group at x 20 is the sole one of section 2 and is still found. The skipped head is that
    // of the layer's whole chain, not the first group of the section asked for.
    EXPECT_NE(Premier_Groupe_A_Tasser(fabric(), 1, 2), nullptr);
}

TEST_F(MovingGroups, SlideTowardsSmallerXStopsAtEdgeLineOrObstacle)
{
    {
        SCOPED_TRACE("open layer: exactly on the edge");
        CDbGrPolysObject* g = add(50.0, 10.0, 10.0, 10.0, true);
        slide(1);
        // It is the rectangle that ends at 0. The outline's own points stop a hair to the right of
        // the edge.
        EXPECT_NEAR(xmin(g), 0.0, 1e-9);
    }
    {
        SCOPED_TRACE("already on the edge: nothing moves");
        MarkerFixture local;
        local.layer(1, 1)->Largeur = kWidth;
        CDbGrPolysObject* g = local.group(1, 1, {polygone(0.0, 10.0, 10.0, 10.0)});
        local.fabric(1)->Direction_Deplacement_Fin = 1;
        Rect_Reel area(0.0, kWidth, 5000.0, 0.0);
        short err = -1;
        Translation_GrPolys_Tissus(&local.drawing(), 1, local.fabric(1), 1, &area, nullptr, false, false, &err);
        EXPECT_EQ(err, 0);
        // The rectangle already reaches slightly past the edge here. The comparison is exact to
        // show that the group is not pushed back by that hair.
        EXPECT_EQ(pointX(g), 0.0);
    }
}

TEST_F(MovingGroups, SlideStopsShortOfAnObstacle)
{
    CDbGrPolysObject* g = add(50.0, 10.0, 10.0, 10.0, true);
    add(20.0, 5.0, 10.0, 20.0);  // right edge at 30, across the band
    add(0.0, 100.0, 40.0, 10.0); // outside the band: no obstacle
    slide(1);
    // The group's point stops at the right side of the obstacle's rectangle, which lies 0.00006
    // beyond its points: 30 + 0.00006.
    EXPECT_NEAR(pointX(g), 30.00006, 1e-9);
}

TEST_F(MovingGroups, SlideStopsOnAShownGuideLine)
{
    CDbGrPolysObject* g = add(50.0, 10.0, 10.0, 10.0, true);
    f.guideLine(1, 1, false, 20.0);
    f.guideLine(1, 1, false, 55.0); // inside the piece: not crossed
    slide(1);
    // The line at 55 runs through the piece, which covers 50 to 60, and so is not ahead of its
    // left edge. The first line ahead is the one at 20.
    EXPECT_NEAR(xmin(g), 20.0, 1e-9);
}

TEST_F(MovingGroups, HiddenGuideLinesOrNoMatchLetTheSlideReachTheEdge)
{
    // One cause is tested at a time. In the first round the line is hidden and matching stays on;
    // in the second the line is shown and no match is asked for.
    for (bool hidden : {true, false}) {
        SCOPED_TRACE(hidden);
        MarkerFixture local;
        local.layer(1, 1)->Largeur = kWidth;
        local.drawing().setShowGuidesLine(!hidden);
        CDbGrPolysObject* g = local.group(1, 1, {polygone(50.0, 10.0, 10.0, 10.0)});
        local.guideLine(1, 1, false, 20.0);
        local.fabric(1)->Direction_Deplacement_Fin = 1;
        Rect_Reel area(0.0, kWidth, 5000.0, 0.0);
        short err = -1;
        Translation_GrPolys_Tissus(&local.drawing(), 1, local.fabric(1), 1, &area, nullptr, !hidden, false, &err);
        EXPECT_NEAR(xmin(g), 0.0, 1e-9);
    }
}

TEST_F(MovingGroups, SlideInEachDirection)
{
    struct Row
    {
        short direction;
        // A pointer to the member of the rectangle that leads in this direction, so that one check
        // serves the three rows.
        double Rect_Reel::*bound;
        double reached;
    } const rows[] = {{2, &Rect_Reel::Droite, 5000.0}, {3, &Rect_Reel::Bas, 0.0}, {4, &Rect_Reel::Haut, kWidth}};
    for (Row const& row : rows) {
        SCOPED_TRACE(row.direction);
        MarkerFixture local;
        local.layer(1, 1)->Largeur = kWidth;
        CDbGrPolysObject* g = local.group(1, 1, {polygone(50.0, 10.0, 10.0, 10.0)});
        local.fabric(1)->Direction_Deplacement_Fin = row.direction;
        Rect_Reel area(0.0, kWidth, 5000.0, 0.0);
        short err = -1;
        Translation_GrPolys_Tissus(&local.drawing(), 1, local.fabric(1), 1, &area, nullptr, false, false, &err);
        // The right-hand limit comes from the area passed in, 5000, and the upper one from its
        // top, 150.
        EXPECT_NEAR(box(g).*row.bound, row.reached, 1e-9);
    }
}

TEST_F(MovingGroups, TwoMovingGroupsMoveTogetherAndClearTheDirection)
{
    CDbGrPolysObject* a = add(50.0, 10.0, 10.0, 10.0, true);
    CDbGrPolysObject* b = add(40.0, 30.0, 5.0, 5.0, true);
    CDbGrPolysObject* still = add(100.0, 10.0, 5.0, 5.0);
    slide(1);
    // Group b starts at 40 and a at 50, so the common move is 40. Group a ends at 10 and their
    // distance of 10 is kept.
    EXPECT_NEAR(xmin(b), 0.0, 1e-9); // the nearer outline sets the move
    EXPECT_NEAR(pointX(a) - pointX(b), 10.0, 1e-9);
    EXPECT_EQ(pointX(still), 100.0);
    EXPECT_EQ(fabric()->Direction_Deplacement_Fin, 0);
}

TEST_F(MovingGroups, GapsOffTheEdgeLetThePieceItselfReachTheEdge)
{
    fabric()->Gap_X = 1.0;
    fabric()->Gap_Y = 1.0;
    fabric()->Gap_Sur_Bord = false;
    CDbGrPolysObject* g = add(50.0, 10.0, 10.0, 10.0, true);
    slide(1);
    // The piece ends at 0 and not 1 short of it, so the gap is not kept towards the layer edge.
    // The tolerance is wider than in the other slides.
    EXPECT_NEAR(xmin(g), 0.0, 1e-6);
}

// Neither group is selected, so the run is empty even though a group is handed in. Computing the
// move and carrying it out are separate calls, tested one after the other.
TEST_F(MovingGroups, EmptyRunMovesNoGroupButTheGivenChain)
{
    CDbGrPolysObject* head = add(50.0, 10.0, 10.0, 10.0);
    CDbGrPolysObject* next = add(80.0, 10.0, 10.0, 10.0);
    fabric()->Direction_Deplacement_Fin = 1;
    Rect_Reel area(0.0, kWidth, 5000.0, 0.0);
    short err = -1;
    CDbMarkPointObject vector;
    // Starts as true so that the check below proves it was written.
    bool matched = true;
    Vecteur_Translation_GrPolys_Tissus(&f.drawing(), 1, fabric(), 1, next, &area, nullptr, false, false, &err, &vector,
                                       &matched, false);
    EXPECT_EQ(err, 0);
    EXPECT_FALSE(matched);
    // Nothing limited the move, so the vector keeps this huge value. Whoever computes a move has
    // to expect it when the run is empty.
    EXPECT_EQ(vector.x, 1e30);

    CDbMarkPointObject move;
    move.x = -5.0;
    move.y = 0.0;
    CDbContourObject chain;
    chain.Liste_Vect_Contour[0] = PolygoneTest::rectangle(0.0, 0.0, 1.0, 1.0);
    // The outline was filled by hand, so its rectangle must be computed before the chain is used.
    chain.Calc_Rect_Englobant_Selon_Premier_Contour(false);
    // The extra chain follows the move even though no group does: its first point goes from 0 to
    // -5.
    Faire_Translation_GrPolys_Tissus(&f.drawing(), 1, fabric(), 1, next, &chain, move);
    EXPECT_EQ(pointX(head), 50.0);
    EXPECT_EQ(pointX(next), 80.0);
    EXPECT_NEAR((*chain.Liste_Vect_Contour[0])[0].x, -5.0, 1e-9);
}

TEST_F(MovingGroups, WidestOutlineAndPointInsideAGroup)
{
    add(0.0, 0.0, 10.0, 5.0);
    add(20.0, 0.0, 30.0, 5.0);
    add(60.0, 0.0, 50.0, 5.0, false, 2);
    // The outline from 20 to 50 is 30 wide, and its rectangle adds 0.00006 on both sides, giving
    // 30.00012. With 60 as the last argument no outline of section 1 qualifies and the answer is
    // 0.
    EXPECT_NEAR(Largeur_Poly_Max_Dans_GrPolys_Place(1, fabric(), 1, 5.0), 30.00012, 1e-9);
    EXPECT_EQ(Largeur_Poly_Max_Dans_GrPolys_Place(1, fabric(), 1, 60.0), 0.0);
    EXPECT_NEAR(Largeur_Poly_Max_Dans_GrPolys_Place(2, fabric(), 1, 5.0), 50.00012, 1e-9);

    struct Row
    {
        short section;
        double x, y;
        // The point at x 15 falls between the groups ending at 10 and starting at 20. The one at x
        // 70 lies in a group of section 2, so the section decides the answer.
        bool inside;
    } const rows[] = {{1, 25.0, 2.0, true}, {1, 15.0, 2.0, false}, {1, 70.0, 2.0, false}, {2, 70.0, 2.0, true}};
    for (Row const& row : rows) {
        CDbMarkPointObject p;
        p.x = row.x;
        p.y = row.y;
        short err = -1;
        EXPECT_EQ(Vecteur_Dans_Un_Des_GrPolys_Places(row.section, fabric(), 1, &p, &err), row.inside)
            << row.section << " " << row.x;
        EXPECT_EQ(err, 0);
    }
    CDbMarkPointObject p;
    short err = 0;
    // The error starts at 0 here, so 3015 can come from nowhere but the call. The answer for a
    // missing fabric is false.
    EXPECT_FALSE(Vecteur_Dans_Un_Des_GrPolys_Places(1, nullptr, 1, &p, &err));
    EXPECT_EQ(err, 3015);
}

} // namespace

namespace {

// A selected piece at x 50 whose first outline point is a match point, on a fabric
// striped every 10 along X with a stripe at 2 within the repeat.
class StripeStop : public MovingGroups
{
protected:
    StripeStop()
    {
        short const style = f.addStyle(QStringLiteral("S"), {{1, QStringLiteral("38"), {1}}});
        piece = f.addPiece(1, style, 10.0, 10.0);
        LaybookTest::Placement at;
        at.x = 50.0;
        at.y = 10.0;
        at.selected = true;
        moving = f.place(1, 1, piece, 1, at);
        (*moving->Premier_Poly->Liste_Vect_Contour[0])[0].Set_Match_Link_Vecteur_ON(true);
        LaybookTest::Stripes swatch;
        swatch.vertical = {2.0};
        LaybookTest::stripes(f, 1, swatch);
    }

    CDbPieceObject* piece = nullptr;
    CDbGrPolysObject* moving = nullptr;
};

TEST_F(StripeStop, SlideStopsOnTheMatchPosition)
{
    slide(1);
    // The slide stops one whole repeat back, at 50 - 10 = 40, although the way to the edge is
    // free.
    EXPECT_NEAR(pointX(moving), 40.0, 1e-9);
    EXPECT_EQ(beeps, 0);
}

TEST_F(StripeStop, ObstacleBeforeTheMatchBeepsAndNothingMoves)
{
    // The match at 40 lies behind this piece. The group could slide freely as far as 45, but a
    // place without a match is not taken: it stays at 50 and beeps once.
    add(35.0, 0.0, 10.0, 30.0); // right edge at 45
    slide(1);
    EXPECT_EQ(pointX(moving), 50.0);
    EXPECT_EQ(beeps, 1);
}

TEST_F(StripeStop, NoMatchOrUnusableRepeatSlidesToTheEdge)
{
    // A repeat that cannot be used must behave as if no match were asked for. NaN compares false
    // with every number, so a plain check against 0 would not catch it, and 1e-9 is positive but
    // far too small to step by.
    struct Row
    {
        char const* name;
        bool noMatch;
        double repeat;
    } const rows[] = {{"no match asked", true, 10.0},
                      {"repeat 0", false, 0.0},
                      {"repeat -1", false, -1.0},
                      {"repeat 1e-9", false, 1e-9},
                      {"repeat NaN", false, std::nan("")}};
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        fabric()->Repeat_X = row.repeat;
        // The previous row left the piece at the edge, so it is brought back to x 50 by the
        // difference.
        moving->Translate_GrPolys(fabric(), 1, t_Point2D(50.0 - pointX(moving), 0.0));
        slide(1, row.noMatch);
        EXPECT_NEAR(xmin(moving), 0.0, 1e-9);
        EXPECT_EQ(beeps, 0);
    }
}

} // namespace

namespace {

// Upward, a linked match 12 away is blocked by a piece 5 above: whole vertical
// repeats come off the move and the group starts again beyond the occupied length.
TEST_F(MovingGroups, RepeatFallBackUpward)
{
    short const style = f.addStyle(QStringLiteral("S"), {{1, QStringLiteral("38"), {1}}});
    CDbPieceObject* a = f.addPiece(1, style, 10.0, 10.0);
    CDbPieceObject* b = f.addPiece(1, style, 8.0, 8.0);
    LaybookTest::Placement at;
    at.x = 73.0;
    at.y = 5.0;
    at.selected = true;
    CDbGrPolysObject* moving = f.place(1, 1, a, 1, at);
    at.x = 120.0;
    at.y = 30.0;
    at.selected = false;
    CDbGrPolysObject* partner = f.place(1, 1, b, 1, at);
    // It covers x 70 to 90 and y 20 to 25, right above the moving piece, whose top is at 15. That
    // leaves 5 of room, less than the 12 needed for the match.
    add(70.0, 20.0, 20.0, 5.0); // 5 above the moving piece
    (*moving->Premier_Poly->Liste_Vect_Contour[0])[0].Set_Match_Link_Vecteur_ON(true);
    (*partner->Premier_Poly->Liste_Vect_Contour[0])[0].Set_Match_Link_Vecteur_ON(true);
    CDbLienDeuxPiecesObject link
        = MarkerFixture::link(moving->Premier_Poly->Index_Piece, 1, partner->Premier_Poly->Index_Piece, 1);
    link.Sorte = 2; // offset across the fabric
    // The partner stands at y 30, so the target is 37, or 7 within a repeat of 10. From y 5 the
    // next such place upward is 17, which gives the move of 12.
    link.Offset = QPointF(0.0, 7.0);
    f.links(1, style, {link});
    LaybookTest::Stripes swatch;
    swatch.horizontal = {2.0};
    LaybookTest::stripes(f, 1, swatch);
    // The group has to restart beyond this length. Stepping from x 73 by whole repeats of 10, the
    // first place past 100 is 103.
    fabric()->Set_Longueur_Occupee_Layer(1, 100.0);

    for (bool fallBack : {true, false}) {
        SCOPED_TRACE(fallBack);
        beeps = 0;
        // Set again in each round, before the move is computed.
        fabric()->Direction_Deplacement_Fin = 4;
        Rect_Reel area(0.0, kWidth, 5000.0, 0.0);
        short err = -1;
        CDbMarkPointObject vector;
        bool matched = false;
        // This computes the move into vector and does not carry it out, so both rounds start from
        // the same positions.
        Vecteur_Translation_GrPolys_Tissus(&f.drawing(), 1, fabric(), 1, moving, &area, nullptr, false, false, &err,
                                           &vector, &matched, fallBack);
        EXPECT_EQ(err, 0);
        // True in both rounds: a match was found even when the way to it is blocked, so matched
        // alone does not mean that the group can move.
        EXPECT_TRUE(matched);
        // With the fall back the move is 30 along X, from 73 to 103, and 12 - 10 = 2 along Y,
        // which keeps the match. Without it the vector is zero and one beep reports the blocked
        // match.
        EXPECT_NEAR(vector.x, fallBack ? 30.0 : 0.0, 1e-9);
        EXPECT_NEAR(vector.y, fallBack ? 2.0 : 0.0, 1e-9);
        EXPECT_EQ(beeps, fallBack ? 0 : 1);
    }
}

} // namespace
