// Turns, mirrors and moves of a placed polygon with its companion and blocking, the
// orientation it counts, points carried by that orientation, and the first answers of
// the orientation a fabric imposes.

#include "KivCore/app/Beep.h"
#include "KivCore/core/Exceptions.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/marker/contours/Geometrie_Liste_Vect.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/pieces/CutDownObject.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/styles/MarkSensVetement.h"
#include "Laybook/pattern/groups/Groupe_Objet.h"
#include "tests/Laybook/marker/objects/PolygoneFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

using namespace KivSystem;
using namespace PolygoneTest;

namespace {

// Shared base of the tests below. The constructor installs a beep hook that counts into beeps, so
// a test can tell a refused fine turn from an accepted one. The destructor must put the earlier
// hook back, because the lambda holds this and would outlive the fixture otherwise.
class PolygonTransforms : public Fixture
{
protected:
    PolygonTransforms() : previous(setBeepHook([this] { ++beeps; })) {}
    ~PolygonTransforms() override { setBeepHook(previous); }

    // Declared before previous, so the count is already zero when the initialiser of previous
    // installs the hook that increments it.
    int beeps = 0;
    BeepHook previous;
};

typedef std::unique_ptr<CDbPolygone> PolyPtr;

// Level 0 the 10 by 4 rectangle at the origin, with a companion laid over it.
PolyPtr avecCompagnon()
{
    PolyPtr p(polygone());
    // The companion starts with the same outline as the polygon, so after a shared transform both
    // can be compared with the same points.
    p->Poly_Cut_Down = polygone();
    p->Pos_Cut_Down = new CDbCutDownObject;
    return p;
}

// '+' 45 degrees about the polygon's centre, '-' -45 about the origin, 'q' 90,
// 'c' -90, 'h' 180 about the origin, 'x' and 'y' the mirrors about the axes.
void appliquer(CDbPolygone* p, char op)
{
    // Pivot of the lettered turns except '+', which takes no point. The mirrors use axis value 0,
    // so they pass through the origin too.
    t_Point2D const c(0.0, 0.0);
    switch (op) {
    case '+':
        p->Rot_Poly_45(true);
        break;
    case '-':
        p->Rot_Poly_45_Autour(false, c);
        break;
    case 'q':
        p->Rot_Poly_90(c);
        break;
    case 'c':
        p->Rot_Poly_Moins_90(c);
        break;
    case 'h':
        p->Rot_Poly_180(c);
        break;
    case 'x':
        p->Sym_X_Poly(0.0);
        break;
    // Any letter not listed above ends up here, so a mistyped code in a table would run as a Y
    // mirror rather than fail.
    default:
        p->Sym_Y_Poly(0.0);
        break;
    }
}

// Margins 1, 2, 3 and 4, one per side.
void margesDistinctes(CDbPolygone* p)
{
    // The four values differ so that a swap or a shift shows up. Uniforme must be false for them
    // to move, since a uniform blocking keeps its margins in place.
    p->Blocking.Uniforme = false;
    p->Blocking.Marge_1 = 1.0;
    p->Blocking.Marge_2 = 2.0;
    p->Blocking.Marge_3 = 3.0;
    p->Blocking.Marge_4 = 4.0;
}

// Snapshot of what a transform moves: level 0, the internal points, the bounds, the centre and its
// float pair. Turn count, mirror flags, fine angle, blocking and higher levels are not in it, so
// tests that care about those check them separately.
struct Etat
{
    std::vector<XY> niveau0, internes;
    double gauche, haut, droite, bas, cx, cy;
    float px, py;
};

Etat etat(CDbPolygone const& p)
{
    // The values are matched to the members by position, so this order has to follow the
    // declaration order in Etat. Swapping two doubles would still compile.
    return {points(p.Liste_Vect_Contour[0]),
            points(p.Liste_Vect_Internes),
            p.Rect_Englobant.Gauche,
            p.Rect_Englobant.Haut,
            p.Rect_Englobant.Droite,
            p.Rect_Englobant.Bas,
            p.Centre.x,
            p.Centre.y,
            p.Centre.Direction_Notch_X,
            p.Centre.Direction_Notch_Y};
}

void expectEtat(CDbPolygone const& p, Etat const& e, double tol)
{
    expectPoints(p.Liste_Vect_Contour[0], e.niveau0, tol);
    expectPoints(p.Liste_Vect_Internes, e.internes, tol);
    EXPECT_NEAR(p.Rect_Englobant.Gauche, e.gauche, tol);
    EXPECT_NEAR(p.Rect_Englobant.Haut, e.haut, tol);
    EXPECT_NEAR(p.Rect_Englobant.Droite, e.droite, tol);
    EXPECT_NEAR(p.Rect_Englobant.Bas, e.bas, tol);
    EXPECT_NEAR(p.Centre.x, e.cx, tol);
    EXPECT_NEAR(p.Centre.y, e.cy, tol);
    // The pair is stored as float, so it has its own fixed tolerance and ignores tol. A call with
    // tol 0.0 therefore demands exact doubles but still allows 1e-4 here.
    EXPECT_NEAR(p.Centre.Direction_Notch_X, e.px, 1e-4);
    EXPECT_NEAR(p.Centre.Direction_Notch_Y, e.py, 1e-4);
}

} // namespace

// A quarter turn about (1, 1) sends (10, 4) to (2 - 4, 10) = (-2, 10) and the centre (5, 2) to (0,
// 5). The count moves by 2 because it is kept in eighths of a turn, and the companion's count
// moves with it.
TEST_F(PolygonTransforms, QuarterTurnsMoveEveryListTheRectangleAndTheCentrePosition)
{
    PolyPtr p(avecCompagnon());
    p->Centre.Direction_Notch_X = 7.0f;
    p->Centre.Direction_Notch_Y = 8.0f;
    t_Point2D const c(1.0, 1.0);
    p->Rot_Poly_90(c);
    // (x, y) -> (2 - y, x)
    expectPoints(p->Liste_Vect_Contour[0], {{2, 0}, {2, 10}, {-2, 10}, {-2, 0}, {2, 0}});
    expectPoints(p->Liste_Vect_Internes, {{0, 5}});
    expectPoints(p->Poly_Cut_Down->Liste_Vect_Contour[0], {{2, 0}, {2, 10}, {-2, 10}, {-2, 0}, {2, 0}});
    EXPECT_NEAR(p->Centre.x, 2.0 - 2.0, 1e-9);
    EXPECT_NEAR(p->Centre.y, 5.0, 1e-9);
    // The float pair stays at 7 and 8 through a quarter turn, although moves and mirrors do shift
    // it.
    EXPECT_EQ(p->Centre.Direction_Notch_X, 7.0f);
    EXPECT_EQ(p->Centre.Direction_Notch_Y, 8.0f);
    EXPECT_EQ(p->Nb_Rotations_45, 2);
    EXPECT_EQ(p->Poly_Cut_Down->Nb_Rotations_45, 2);

    // The clockwise turn of the rectangle comes from its old bounds.
    PolyPtr q(polygone());
    // A copy is needed because the turn rewrites the polygon's own rectangle. The clockwise turn
    // about (1, 1) is (x, y) -> (y, 2 - x), so the old bottom becomes the left side, and the new
    // top is 2 minus the old left.
    Rect_Reel const r = q->Rect_Englobant;
    q->Rot_Poly_Moins_90(c);
    expectPoints(q->Liste_Vect_Contour[0], {{0, 2}, {0, -8}, {4, -8}, {4, 2}, {0, 2}});
    EXPECT_NEAR(q->Rect_Englobant.Gauche, r.Bas, 1e-9);
    EXPECT_NEAR(q->Rect_Englobant.Droite, r.Haut, 1e-9);
    EXPECT_NEAR(q->Rect_Englobant.Haut, 2.0 - r.Gauche, 1e-9);
    EXPECT_NEAR(q->Rect_Englobant.Bas, 2.0 - r.Droite, 1e-9);
    EXPECT_EQ(q->Nb_Rotations_45, -2);
}

// Each row applies a transform and its inverse, then expects geometry, count, flags, fine angle
// and blocking back at their starting values. The checks on the companion show that it went
// through both steps as well.
TEST_F(PolygonTransforms, PairsOfTransformsRestoreThePolygon)
{
    struct Row
    {
        char const* name;
        std::function<void(CDbPolygone*)> aller, retour;
    };
    t_Point2D const c(3.0, -2.0);
    Row const rows[] = {
        {"90 then -90", [&](CDbPolygone* p) { p->Rot_Poly_90(c); }, [&](CDbPolygone* p) { p->Rot_Poly_Moins_90(c); }},
        {"180 twice", [&](CDbPolygone* p) { p->Rot_Poly_180(c); }, [&](CDbPolygone* p) { p->Rot_Poly_180(c); }},
        {"X mirrors", [](CDbPolygone* p) { p->Sym_X_Poly(1.5); }, [](CDbPolygone* p) { p->Sym_X_Poly(1.5); }},
        {"Y mirrors", [](CDbPolygone* p) { p->Sym_Y_Poly(-4.0); }, [](CDbPolygone* p) { p->Sym_Y_Poly(-4.0); }},
        {"45 about c", [&](CDbPolygone* p) { p->Rot_Poly_45_Autour(true, c); },
         [&](CDbPolygone* p) { p->Rot_Poly_45_Autour(false, c); }},
        {"move", [](CDbPolygone* p) { p->Translate_Poly(t_Point2D(2.5, -1.0)); },
         [](CDbPolygone* p) { p->Translate_Poly(t_Point2D(-2.5, 1.0)); }},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        PolyPtr p(avecCompagnon());
        // The rectangle is recomputed before the snapshot, here and on the companion, so the 1e-9
        // comparison starts from what this call gives and not from bounds set by the fixture.
        p->Calc_Rect_Englobant_Selon_Dernier_Contour(true);
        margesDistinctes(p.get());
        p->Blocking.Sorte = 2;
        p->Angle_Fin = 1.25;
        p->Poly_Cut_Down->Calc_Rect_Englobant_Selon_Dernier_Contour(true);
        Etat const avant = etat(*p);
        Etat const compagnon = etat(*p->Poly_Cut_Down);
        row.aller(p.get());
        row.retour(p.get());
        expectEtat(*p, avant, 1e-9);
        expectEtat(*p->Poly_Cut_Down, compagnon, 1e-9);
        // Two half turns add 4 + 4 = 8 eighths, which comes back to 0. The mirror rows reach the
        // same end by toggling a flag twice and negating the fine angle twice, 1.25 to -1.25 to
        // 1.25.
        EXPECT_EQ(p->Nb_Rotations_45, 0);
        EXPECT_FALSE(p->Sym_X);
        EXPECT_FALSE(p->Sym_Y);
        EXPECT_EQ(p->Angle_Fin, 1.25);
        EXPECT_EQ(p->Blocking.Marge_1, 1.0);
        EXPECT_EQ(p->Blocking.Marge_2, 2.0);
        EXPECT_EQ(p->Blocking.Marge_3, 3.0);
        EXPECT_EQ(p->Blocking.Marge_4, 4.0);
        EXPECT_EQ(p->Blocking.Sorte, 2);
    }
}

// Turning about the polygon's own centre leaves the centre where it was, so eight steps should
// bring the points back with nothing more than accumulated rounding.
TEST_F(PolygonTransforms, EightEighthTurnsComeBackWithinRounding)
{
    PolyPtr p(avecCompagnon());
    p->Calc_Rect_Englobant_Selon_Dernier_Contour(true);
    Etat const avant = etat(*p);
    p->Rot_Poly_45(true);
    EXPECT_EQ(p->Nb_Rotations_45, 1);
    EXPECT_EQ(p->Poly_Cut_Down->Nb_Rotations_45, 1);
    // Starts at 1 because the first eighth was done above, where the count of 1 is checked. Seven
    // more make 8, which wraps to 0.
    for (int i = 1; i < 8; ++i)
        p->Rot_Poly_45(true);
    EXPECT_EQ(p->Nb_Rotations_45, 0);
    expectPoints(p->Liste_Vect_Contour[0], avant.niveau0, 1e-9);
    expectPoints(p->Liste_Vect_Internes, avant.internes, 1e-9);
    // The companion can be held against the polygon's snapshot because both began as the same
    // rectangle.
    expectPoints(p->Poly_Cut_Down->Liste_Vect_Contour[0], avant.niveau0, 1e-9);
    EXPECT_NEAR(p->Centre.x, avant.cx, 1e-9);
    EXPECT_NEAR(p->Centre.y, avant.cy, 1e-9);
}

// The count is the signed remainder of the total by 8, with the sign of the total kept: 7 + 2 = 9
// gives 1, while -3 - 2 gives -5 and not 3. Code reading the count must therefore accept -2 and 6
// as the same orientation.
TEST_F(PolygonTransforms, TurnCountIsTheRemainderOfTheRunningTotal)
{
    struct Row
    {
        signed char start;
        char op; // '+' 45, '-' -45, 'q' 90, 'c' -90, 'h' 180
        signed char expected;
    };
    // A half turn adds 4 whatever the sign of the start, so 3 becomes 7 and -6 becomes -2.
    Row const rows[] = {{7, '+', 0}, {-7, '-', 0},  {7, 'q', 1},   {-1, '+', 0}, {-2, 'q', 0},
                        {3, 'h', 7}, {-3, 'c', -5}, {-6, 'h', -2}, {5, 'c', 3}};
    for (Row const& row : rows) {
        PolyPtr p(polygone());
        p->Nb_Rotations_45 = row.start;
        appliquer(p.get(), row.op);
        // The cast makes the start print as a number; a signed char would be streamed as a
        // character.
        EXPECT_EQ(p->Nb_Rotations_45, row.expected) << int(row.start) << row.op;
    }
}

// A turn shifts the margins round the sides and a mirror swaps two opposite ones. The kinds follow
// their own mapping: a quarter turn runs 2 to 4 to 5 to 3 and back to 2, and the clockwise one
// runs the same ring backwards.
TEST_F(PolygonTransforms, BlockingMarginsAndKindFollowTurnsAndMirrors)
{
    struct Row
    {
        char op; // 'q' 90, 'c' -90, 'h' 180, 'x' X mirror, 'y' Y mirror
        double margins[4];
        short kinds[4]; // what kinds 2, 3, 4, 5 become
    };
    // A margins entry gives the new value of that side. For 'q', {4, 1, 2, 3} means side 1 takes
    // the old margin 4 and side 2 the old margin 1. For 'x', sides 2 and 4 are exchanged.
    Row const rows[] = {
        {'q', {4, 1, 2, 3}, {4, 2, 5, 3}}, {'c', {2, 3, 4, 1}, {3, 5, 2, 4}}, {'h', {3, 4, 1, 2}, {5, 4, 3, 2}},
        {'x', {1, 4, 3, 2}, {3, 2, 5, 4}}, {'y', {3, 2, 1, 4}, {4, 5, 2, 3}},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.op);
        for (short kind : {short(1), short(2), short(3), short(4), short(5), short(0), short(6)}) {
            PolyPtr p(polygone());
            margesDistinctes(p.get());
            p->Blocking.Sorte = kind;
            appliquer(p.get(), row.op);
            EXPECT_EQ(p->Blocking.Marge_1, row.margins[0]);
            EXPECT_EQ(p->Blocking.Marge_2, row.margins[1]);
            EXPECT_EQ(p->Blocking.Marge_3, row.margins[2]);
            EXPECT_EQ(p->Blocking.Marge_4, row.margins[3]);
            // Kinds 2 to 5 index the table from 0, so kind 3 under 'q' reads kinds[1] and becomes
            // 2. Kinds 0, 1 and 6 are expected unchanged, although the margins still move with
            // them.
            EXPECT_EQ(p->Blocking.Sorte, kind >= 2 && kind <= 5 ? row.kinds[kind - 2] : kind) << kind;
        }
        // A uniform margin stays; the kind still follows.
        PolyPtr u(polygone());
        u->Blocking.Marge_1 = 1.0;
        u->Blocking.Marge_2 = 2.0;
        u->Blocking.Sorte = 2;
        appliquer(u.get(), row.op);
        EXPECT_EQ(u->Blocking.Marge_1, 1.0);
        EXPECT_EQ(u->Blocking.Marge_2, 2.0);
        EXPECT_EQ(u->Blocking.Sorte, row.kinds[0]);
        // Without a blocking nothing changes.
        PolyPtr n(polygone());
        // Unlike the cases above, no margin is set here. Kind 2 with Uniforme false is not enough
        // by itself to make the kind follow.
        n->Blocking.Uniforme = false;
        n->Blocking.Sorte = 2;
        appliquer(n.get(), row.op);
        EXPECT_EQ(n->Blocking.Sorte, 2);
    }
}

// The flags describe a mirror applied before the turns. Mirroring about X a piece already turned
// by 90 degrees equals mirroring it about Y first and then turning it by 90, so count 2 with an X
// mirror sets Sym_Y and keeps the count.
TEST_F(PolygonTransforms, MirrorFlagsAreCountedInThePiecesOwnFrame)
{
    struct Row
    {
        signed char turns;
        bool x; // X mirror, else Y mirror
        bool symX, symY;
        signed char turnsAfter;
    };
    // Counts that are multiples of 4 set the flag of the mirror asked, and the other even counts
    // set the opposite one. Odd counts keep the flag asked and negate the count instead: 1 with an
    // X mirror gives Sym_X and -1.
    Row const rows[] = {
        {0, true, true, false, 0},   {4, true, true, false, 4},    {-4, true, true, false, -4},
        {2, true, false, true, 2},   {-2, true, false, true, -2},  {6, true, false, true, 6},
        {1, true, true, false, -1},  {-3, true, true, false, 3},   {0, false, false, true, 0},
        {2, false, true, false, 2},  {-6, false, true, false, -6}, {7, false, false, true, -7},
        {-1, false, false, true, 1},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(::testing::Message() << int(row.turns) << (row.x ? " X" : " Y"));
        PolyPtr p(polygone());
        p->Nb_Rotations_45 = row.turns;
        p->Angle_Fin = 2.0;
        if (row.x)
            p->Sym_X_Poly(0.0);
        else
            p->Sym_Y_Poly(0.0);
        EXPECT_EQ(p->Sym_X, row.symX);
        EXPECT_EQ(p->Sym_Y, row.symY);
        EXPECT_EQ(p->Nb_Rotations_45, row.turnsAfter);
        // A mirror reverses the sense of rotation, so the fine angle changes sign in every row,
        // whatever the count.
        EXPECT_EQ(p->Angle_Fin, -2.0);
    }
}

// A mirror flips the direction in which an outline is run through, and reversing the list restores
// it. Internal points keep their order. A level of kind 3 stays put under the X mirror but moves
// under the Y mirror.
TEST_F(PolygonTransforms, MirrorsReverseLevelsButNotInternalPointsAndSkipFoldedLevelsOnlyAboutX)
{
    PolyPtr p(polygone());
    p->Index_Transfo = 1;
    p->Liste_Vect_Contour[1] = rectangle(0.0, 0.0, 2.0, 2.0);
    p->Sorte_liste_vect_poly[1] = 3;
    // The fixture's list is released first, since the assignment below replaces the polygon's
    // pointer to it. Two points are needed because a single one could not show whether the order
    // was kept.
    Detruire_Liste_De_Vecteurs(&p->Liste_Vect_Internes);
    p->Liste_Vect_Internes = liste({{1, 1}, {2, 3}});
    p->Centre.Direction_Notch_Y = 3.0f;

    p->Sym_X_Poly(1.0);
    // About y = 1 the mirror is y -> 2 - y: the corner (0, 4) goes to (0, -2) and comes second, as
    // the list is read from its end. The float pair follows the same rule, 3 to -1.
    expectPoints(p->Liste_Vect_Contour[0], {{0, 2}, {0, -2}, {10, -2}, {10, 2}, {0, 2}});
    expectPoints(p->Liste_Vect_Contour[1], {{0, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}});
    expectPoints(p->Liste_Vect_Internes, {{1, 1}, {2, -1}});
    EXPECT_NEAR(p->Rect_Englobant.Haut, 2.0, 1e-3);
    EXPECT_NEAR(p->Rect_Englobant.Bas, -2.0, 1e-3);
    EXPECT_NEAR(p->Centre.y, 0.0, 1e-9);
    EXPECT_EQ(p->Centre.Direction_Notch_Y, -1.0f);

    p->Sym_Y_Poly(1.0);
    expectPoints(p->Liste_Vect_Contour[0], {{2, 2}, {-8, 2}, {-8, -2}, {2, -2}, {2, 2}});
    // This time level 1 is mirrored by x -> 2 - x and reversed too, so it starts at (2, 0) and
    // goes on to (2, 2).
    expectPoints(p->Liste_Vect_Contour[1], {{2, 0}, {2, 2}, {0, 2}, {0, 0}, {2, 0}});
    expectPoints(p->Liste_Vect_Internes, {{1, 1}, {0, -1}});
    EXPECT_NEAR(p->Rect_Englobant.Gauche, -8.0, 1e-3);
    EXPECT_NEAR(p->Rect_Englobant.Droite, 2.0, 1e-3);
}

// The limit bears on the accumulated fine angle, not on a single turn. With a limit of 3, a first
// turn of 2 passes, and a second would reach 4: it returns false, reports 0 done, beeps and leaves
// the polygon as it was.
TEST_F(PolygonTransforms, FineTurnsStayWithinTheLimitAndBeepOtherwise)
{
    CDbMarkerShareGlobales::instance()->setRotFineMax(3.0);
    t_Point2D const c(0.0, 0.0);
    // Starts at a value no call here should report, so a result that was never written would show.
    double done = 99.0;

    PolyPtr p(polygone());
    Etat const avant = etat(*p);
    EXPECT_TRUE(p->Rotation_Fine_Poly(2.0, c, false, &done));
    EXPECT_EQ(done, 2.0);
    EXPECT_EQ(p->Angle_Fin, 2.0);
    Etat const tourne = etat(*p);
    EXPECT_FALSE(p->Rotation_Fine_Poly(2.0, c, false, &done));
    EXPECT_EQ(done, 0.0);
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(p->Angle_Fin, 2.0);
    expectEtat(*p, tourne, 0.0);

    // To the limit: back to 0 first when asked the other way, else up to the limit.
    EXPECT_TRUE(p->Rotation_Fine_Poly(-0.5, c, true, &done));
    EXPECT_DOUBLE_EQ(done, -2.0);
    EXPECT_DOUBLE_EQ(p->Angle_Fin, 0.0);
    expectEtat(*p, avant, 1e-9);
    EXPECT_TRUE(p->Rotation_Fine_Poly(0.5, c, true, &done));
    EXPECT_DOUBLE_EQ(done, 3.0);
    EXPECT_DOUBLE_EQ(p->Angle_Fin, 3.0);
    // Point 1 starts at (10, 0), so after 3 degrees about the origin its y is 10 times the sine of
    // 3 degrees. The factor converts degrees to radians.
    EXPECT_NEAR((*p->Liste_Vect_Contour[0])[1].y, 10.0 * std::sin(3.0 * 0.017453292519943295), 1e-9);
    EXPECT_TRUE(p->Rotation_Fine_Poly(-1.0, c, true, &done));
    EXPECT_DOUBLE_EQ(done, -3.0);
    EXPECT_EQ(beeps, 1);

    // The companion limits the turn asked to the limit, and refuses a plain one.
    PolyPtr q(avecCompagnon());
    // The companion has 3 - 2 = 1 degree left while the polygon has 3, and the smaller room wins,
    // so both turn by 1. A plain 0.5 would then take the companion to 3.5 and is refused for the
    // pair.
    q->Poly_Cut_Down->Angle_Fin = 2.0;
    EXPECT_TRUE(q->Rotation_Fine_Poly(1.0, c, true, &done));
    EXPECT_DOUBLE_EQ(done, 1.0);
    EXPECT_DOUBLE_EQ(q->Poly_Cut_Down->Angle_Fin, 3.0);
    EXPECT_DOUBLE_EQ(q->Angle_Fin, 1.0);
    EXPECT_FALSE(q->Rotation_Fine_Poly(0.5, c, false, &done));
    EXPECT_EQ(beeps, 2);
    EXPECT_TRUE(q->Rotation_Fine_Poly(-2.0, c, false, &done));
    EXPECT_DOUBLE_EQ(q->Angle_Fin, -1.0);
    EXPECT_DOUBLE_EQ(q->Poly_Cut_Down->Angle_Fin, 1.0);
}

// Here the polygon is turned without the joint check of Rotation_Fine_Poly. The companion would
// reach 3.5, so it beeps and stays at 2.5, but the polygon still turns. The two no longer overlap
// after such a call.
TEST_F(PolygonTransforms, ACompanionPastTheLimitStaysWhileThePolygonTurns)
{
    CDbMarkerShareGlobales::instance()->setRotFineMax(3.0);
    PolyPtr p(avecCompagnon());
    p->Poly_Cut_Down->Angle_Fin = 2.5;
    Etat const compagnon = etat(*p->Poly_Cut_Down);
    p->Rot_Fine_Poly(1.0);
    EXPECT_EQ(beeps, 1);
    expectEtat(*p->Poly_Cut_Down, compagnon, 0.0);
    EXPECT_EQ(p->Poly_Cut_Down->Angle_Fin, 2.5);
    // The polygon's own angle is not updated by this call, unlike that of a companion that does
    // turn, so a caller has to keep it itself.
    EXPECT_EQ(p->Angle_Fin, 0.0);
    EXPECT_NE(points(p->Liste_Vect_Contour[0]), compagnon.niveau0);

    // The limit is raised so that 0.5 + 90 = 90.5 is accepted, and a turn of 90 gives round
    // coordinates: (10, 4) goes to (-4, 10).
    CDbMarkerShareGlobales::instance()->setRotFineMax(100.0);
    p->Poly_Cut_Down->Angle_Fin = 0.5;
    Rot_Fine_Poly_Autour(p.get(), 90.0, t_Point2D(0.0, 0.0));
    EXPECT_EQ(beeps, 1);
    EXPECT_DOUBLE_EQ(p->Poly_Cut_Down->Angle_Fin, 90.5);
    expectPoints(p->Poly_Cut_Down->Liste_Vect_Contour[0], {{0, 0}, {0, 10}, {-4, 10}, {-4, 0}, {0, 0}});
    EXPECT_THROW(Rot_Fine_Poly_Autour(nullptr, 1.0, t_Point2D(0.0, 0.0)), AssertionError);

    // The plain application touches neither angle nor rectangle.
    PolyPtr q(avecCompagnon());
    Rect_Reel const r = q->Rect_Englobant;
    q->Applique_Rotation_Fine(t_Point2D(0.0, 0.0), 90.0);
    expectPoints(q->Liste_Vect_Contour[0], {{0, 0}, {0, 10}, {-4, 10}, {-4, 0}, {0, 0}});
    expectPoints(q->Poly_Cut_Down->Liste_Vect_Contour[0], {{0, 0}, {0, 10}, {-4, 10}, {-4, 0}, {0, 0}});
    EXPECT_EQ(q->Angle_Fin, 0.0);
    // The right bound keeps its old value although the outline now lies between x = -4 and 0. A
    // caller of the plain application must refresh the rectangle before relying on it.
    EXPECT_EQ(q->Rect_Englobant.Droite, r.Droite);
}

// A move by (3, -1) shifts the outline, internal points, companion and bounds, and the float pair
// as well: (1, 2) becomes (4, 1).
TEST_F(PolygonTransforms, MovesCarryTheCentrePairAndTheCompanion)
{
    PolyPtr p(avecCompagnon());
    p->Centre.Direction_Notch_X = 1.0f;
    p->Centre.Direction_Notch_Y = 2.0f;
    p->Translate_Poly(t_Point2D(3.0, -1.0));
    expectPoints(p->Liste_Vect_Contour[0], {{3, -1}, {13, -1}, {13, 3}, {3, 3}, {3, -1}});
    expectPoints(p->Liste_Vect_Internes, {{8, 1}});
    expectPoints(p->Poly_Cut_Down->Liste_Vect_Contour[0], {{3, -1}, {13, -1}, {13, 3}, {3, 3}, {3, -1}});
    EXPECT_EQ(p->Centre.Direction_Notch_X, 4.0f);
    EXPECT_EQ(p->Centre.Direction_Notch_Y, 1.0f);
    EXPECT_NEAR(p->Rect_Englobant.Gauche, 3.0, 1e-3);

    CDbMarkPointObject v;
    EXPECT_THROW(p->Transform(nullptr, nullptr, 1, v), AssertionError);
}

// The point (2, 1) lies at offset (1, 0) from the centre. With Sym_Y and count 2, the mirror gives
// (-1, 0) and the quarter turn (0, -1), hence (1, 0). Turning before mirroring would give (1, 2),
// so that row fixes the order.
TEST_F(PolygonTransforms, PointsAreCarriedByMirrorsThenTurnsThenTheFineAngle)
{
    struct Row
    {
        signed char turns;
        bool symX, symY;
        double fine;
        double x, y;
    };
    double const r = std::sqrt(0.5);
    Row const rows[] = {
        {0, false, false, 0.0, 2.0, 1.0},  {-1, false, false, 0.0, 1.0 + r, 1.0 - r}, {2, false, false, 0.0, 1.0, 2.0},
        {0, true, false, 0.0, 2.0, 1.0},   {0, false, true, 0.0, 0.0, 1.0},           {2, false, true, 0.0, 1.0, 0.0},
        {0, false, false, 90.0, 1.0, 2.0}, {-2, true, false, 90.0, 2.0, 1.0},
    };
    CDbMarkPointObject c;
    c.x = 1.0;
    c.y = 1.0;
    CDbMarkPointObject v;
    v.x = 2.0;
    v.y = 1.0;
    // Set to a non-default looking value to see that the result carries over more than the
    // coordinates.
    v.Caracteristique = 3;
    for (Row const& row : rows) {
        SCOPED_TRACE(::testing::Message() << int(row.turns) << row.symX << row.symY << row.fine);
        PolyPtr p(polygone());
        p->Nb_Rotations_45 = row.turns;
        p->Sym_X = row.symX;
        p->Sym_Y = row.symY;
        p->Angle_Fin = row.fine;
        CDbMarkPointObject out;
        Appliquer_Transformations_Poly_Sur_Un_Vecteur(p.get(), c, v, &out);
        EXPECT_NEAR(out.x, row.x, 1e-9);
        EXPECT_NEAR(out.y, row.y, 1e-9);
        EXPECT_EQ(out.Caracteristique, 3);
    }
    CDbMarkPointObject out;
    EXPECT_THROW(Appliquer_Transformations_Poly_Sur_Un_Vecteur(nullptr, c, v, &out), AssertionError);
    PolyPtr p(polygone());
    EXPECT_THROW(Appliquer_Transformations_Poly_Sur_Un_Vecteur(p.get(), c, v, nullptr), AssertionError);
}

// For a polygon with Cote true, the answer is its own two flags. With Cote false, the flag on the
// axis chosen by the piece's Double_Sym_X is inverted. Bad arguments are reported through the
// code: 3015 for a null fabric, 3023 for a null polygon.
TEST_F(PolygonTransforms, MirrorFlagsOfAPairFollowTheFabricsLeftPiece)
{
    PolyPtr p(polygone());
    p->Sym_X = true;
    bool sx = false;
    bool sy = false;
    short code = 0;
    Get_A_Sym_X_Et_A_Sym_Y_Du_Poly(nullptr, p.get(), &code, &sx, &sy);
    EXPECT_EQ(code, 3015);
    CDbTissusObject fabric;
    Get_A_Sym_X_Et_A_Sym_Y_Du_Poly(&fabric, nullptr, &code, &sx, &sy);
    EXPECT_EQ(code, 3023);

    // The fabric has no piece yet, which shows that this branch does not need one. The code goes
    // from 3023 to 0, so success overwrites an earlier error.
    p->Cote = true;
    Get_A_Sym_X_Et_A_Sym_Y_Du_Poly(&fabric, p.get(), &code, &sx, &sy);
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(sx);
    EXPECT_FALSE(sy);

    auto* piece = new CDbPieceObject(false);
    fabric.Premiere_Piece = piece;
    p->Cote = false;
    p->Index_Piece = 1;
    // The polygon has Sym_X true and Sym_Y false. With Double_Sym_X true, X is inverted and both
    // come out false; with it false, Y is inverted and both come out true.
    for (bool leftInX : {true, false}) {
        piece->Piece_Info->Double_Sym_X = leftInX;
        Get_A_Sym_X_Et_A_Sym_Y_Du_Poly(&fabric, p.get(), &code, &sx, &sy);
        EXPECT_EQ(code, 0);
        EXPECT_EQ(sx, !leftInX);
        EXPECT_EQ(sy, !leftInX);
    }
    // Piece numbers start at 1 and the fabric holds one piece, so 2 finds nothing and must give a
    // non-zero code.
    p->Index_Piece = 2;
    Get_A_Sym_X_Et_A_Sym_Y_Du_Poly(&fabric, p.get(), &code, &sx, &sy);
    EXPECT_NE(code, 0);

    // The left piece is mirrored about its own centre, on the fabric's axis.
    p->Index_Piece = 1;
    p->Sym_X = false;
    piece->Piece_Info->Double_Sym_X = true;
    p->Faire_Symetrie_En_X_Ou_En_Y_Du_Poly_Gauche(&fabric, &code);
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(p->Sym_X);
    // About the centre (5, 2) the mirror is y -> 4 - y, so the rectangle covers the same area and
    // the order of the points is what reveals it.
    expectPoints(p->Liste_Vect_Contour[0], {{0, 4}, {0, 0}, {10, 0}, {10, 4}, {0, 4}}, 1e-6);
    piece->Piece_Info->Double_Sym_X = false;
    p->Faire_Symetrie_En_X_Ou_En_Y_Du_Poly_Gauche(&fabric, &code);
    EXPECT_TRUE(p->Sym_Y);
    expectPoints(p->Liste_Vect_Contour[0], {{10, 4}, {0, 4}, {0, 0}, {10, 0}, {10, 4}}, 1e-6);
}

// The answer 2 stands both for an error and for an orientation that nothing decides, so a caller
// has to read the code to tell them apart. Code 3034 comes from a fabric without a style table,
// 3035 from a style whose record is absent.
TEST_F(PolygonTransforms, OrientationEarlyExits)
{
    PolyPtr p(polygone());
    Etat const avant = etat(*p);
    short code = 0;
    EXPECT_EQ(Avoir_Sens_Poly(nullptr, 1, p.get(), &code), 2);
    EXPECT_EQ(code, 3015);
    CDbTissusObject fabric;
    EXPECT_EQ(Avoir_Sens_Poly(&fabric, 1, nullptr, &code), 2);
    EXPECT_EQ(code, 3023);
    EXPECT_EQ(Avoir_Sens_Poly(&fabric, 1, p.get(), &code), 2);
    EXPECT_EQ(code, 3034);
    Operer_Selon_Sens_Poly(nullptr, 1, p.get(), &code);
    EXPECT_EQ(code, 3015);
    Operer_Selon_Sens_Poly(&fabric, 1, nullptr, &code);
    EXPECT_EQ(code, 3023);
    Operer_Selon_Sens_Poly(&fabric, 1, p.get(), &code);
    EXPECT_EQ(code, 3034);

    // A table with a style 1 that has no record, and a piece of that style.
    fabric.Sens_Styles = new CDbSensStylesDuTissuObject(2);
    auto* piece = new CDbPieceObject(false);
    fabric.Premiere_Piece = piece;
    p->Index_Piece = 1;
    piece->Set_No_Style_Piece(1);
    EXPECT_EQ(Avoir_Sens_Poly(&fabric, 1, p.get(), &code), 2);
    EXPECT_EQ(code, 3035);
    // No style, a style past the table, an inactive style: nothing decides it.
    fabric.Sens_Styles->Styles[1] = new CDbSensStyleObject(1);
    for (short style : {short(0), short(3), short(2)}) {
        piece->Set_No_Style_Piece(style);
        EXPECT_EQ(Avoir_Sens_Poly(&fabric, 1, p.get(), &code), 2) << style;
        // The code still held 3035 before the loop, so 0 here shows that an undecided orientation
        // clears it.
        EXPECT_EQ(code, 0) << style;
    }
    p->Index_Piece = 5;
    EXPECT_EQ(Avoir_Sens_Poly(&fabric, 1, p.get(), &code), 2);
    EXPECT_NE(code, 0);

    // A fabric that is not one-way turns nothing.
    p->Index_Piece = 1;
    Operer_Selon_Sens_Poly(&fabric, 1, p.get(), &code);
    EXPECT_EQ(code, 0);
    // The snapshot dates from the start of the test, so the zero tolerance also covers the earlier
    // calls: none of them may have moved the polygon.
    expectEtat(*p, avant, 0.0);
    EXPECT_EQ(p->Nb_Rotations_45, 0);
}
