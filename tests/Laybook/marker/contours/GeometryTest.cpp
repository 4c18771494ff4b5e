// Geometry of contour points and point lists: the tolerance tests, lines and
// segments, transforms with what they do to notches and punches, rectangles turned
// into contours, measures, searches and intersection tests.

#include "KivCore/core/Exceptions.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/marker/contours/ContourObject.h"
#include "Laybook/marker/contours/Geometrie_Liste_Vect.h"
#include "Laybook/marker/contours/MarkPointObject.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "tests/Laybook/marker/contours/ContourTestPoints.h"
#include "tests/support/Throws.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <memory>
#include <utility>

using namespace KivSystem;
using ContourTest::pointAt;
using KivTest::thrownText;

namespace {

// Owns a list and its punch records for the length of a test.
struct List
{
    // Adds the points in the order given and does not close the list: a test that needs a closed
    // contour must repeat the first point itself.
    List(std::initializer_list<std::pair<double, double>> points) : list(new CDbVecteursObjectTable())
    {
        for (auto const& p : points)
            list->push_back(pointAt(p.first, p.second));
    }
    ~List() { Detruire_Liste_De_Vecteurs(&list); }
    // A copy would hold the same pointer, and both destructors would then destroy one list.
    List(List const&) = delete;
    List& operator=(List const&) = delete;

    CDbMarkPointObject& operator[](short i) { return (*list)[i]; }
    operator CDbVecteursObjectTable*() const { return list; }
    // C++ does not chain two user-defined conversions in one implicit step, so this type gets its
    // own conversion beside the one to the plain pointer.
    operator t_Acces_Liste_Vecteurs() const { return list; }
    CDbVecteursObjectTable* operator->() const { return list; }

    CDbVecteursObjectTable* list;
};

// The closed square (0, 0) to (10, 10), counter-clockwise.
List squareList()
{
    // The List is built directly in the caller's variable. Copying is deleted and no move exists,
    // so this return relies on the guaranteed elision of C++17.
    return List{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
}

// Compares the position alone. A failure is reported at the lines of this helper, not at the
// caller's, so tests that call it from a table loop name the row with SCOPED_TRACE.
void expectAt(CDbMarkPointObject const& p, double x, double y)
{
    EXPECT_NEAR(p.x, x, 1e-12);
    EXPECT_NEAR(p.y, y, 1e-12);
}

class Geometry : public ::testing::Test
{
protected:
    void SetUp() override { CDbMarkerShareGlobales::instance(); }
};

} // namespace

TEST_F(Geometry, TolerancesAndVectors)
{
    // The limit is exclusive: 0.02 itself no longer counts as zero, while 0.0199 does, on either
    // side of zero.
    EXPECT_FALSE(Presque_Egal_Zero_Auto(0.02));
    EXPECT_TRUE(Presque_Egal_Zero_Auto(0.0199));
    EXPECT_TRUE(Presque_Egal_Zero_Auto(-0.0199));
    EXPECT_FALSE(sont_presque_egaux_Auto(1.0, 1.02));
    EXPECT_TRUE(sont_presque_egaux_Auto(1.0, 1.0199));
    // 1 * 4 - 2 * 3 = -2, so exchanging the two vectors would change the sign.
    EXPECT_EQ(Determinant(t_Point2D(1, 2), t_Point2D(3, 4)), -2.0);

    t_Point2D const u = Calculer_Unitaire(t_Point2D(3, 4));
    EXPECT_DOUBLE_EQ(u.x, 0.6);
    EXPECT_DOUBLE_EQ(u.y, 0.8);
    // Too short to have a direction: returned as it is.
    t_Point2D const tiny = Calculer_Unitaire(t_Point2D(1e-11, 0));
    EXPECT_EQ(tiny.x, 1e-11);

    CDbMarkPointObject p = pointAt(0, 5);
    p.Caracteristique = 3;
    // The result is the given point with its position replaced: characteristic and identifier stay
    // those of p.
    CDbMarkPointObject const unit = Unitaire(p);
    expectAt(unit, 0, 1);
    EXPECT_EQ(unit.Caracteristique, 3);
    EXPECT_EQ(unit.Get_Num_ID(), p.Get_Num_ID());
    CDbMarkPointObject const moved = Add_Vect(p, t_Point2D(1, -1));
    expectAt(moved, 1, 4);
    EXPECT_EQ(moved.Caracteristique, 3);
}

TEST_F(Geometry, NormalTurnsClockwiseAndReportsANullOne)
{
    // Starts at a value the function does not return here, so the 0 below proves that the code was
    // written.
    short err = -1;
    CDbMarkPointObject b = pointAt(1, 0);
    b.Caracteristique = 4;
    // The direction (1, 0) becomes (0, -1), that is (dy, -dx). On a counter-clockwise contour this
    // points outwards. The characteristic 4 shows that the other fields come from the second
    // point, since the first one has the default 1.
    CDbMarkPointObject const n = Normale_Segment(pointAt(0, 0), b, &err);
    EXPECT_EQ(err, 0);
    expectAt(n, 0, -1);
    EXPECT_EQ(n.Caracteristique, 4);
    // The two points are about 0.00007 apart, which is too short for a direction: the call reports
    // 3012 through err instead of throwing.
    Normale_Segment(pointAt(2, 2), pointAt(2.00005, 2.00005), &err);
    EXPECT_EQ(err, 3012);
}

TEST_F(Geometry, SignedAngles)
{
    double const pi = std::acos(-1.0);
    struct Row
    {
        t_Point2D a, b, c, d;
        double angle;
    };
    // The angle turns from ab to cd, positive counter-clockwise, and does not depend on where the
    // segments lie, as the row at (5, 5) shows. Opposite directions give +pi, not -pi.
    Row const rows[] = {
        {{0, 0}, {1, 0}, {0, 0}, {0, 1}, pi / 2},      {{0, 0}, {1, 0}, {0, 0}, {0, -1}, -pi / 2},
        {{0, 0}, {1, 0}, {1, 0}, {0, 0}, pi},          {{0, 0}, {1, 0}, {5, 5}, {7, 5}, 0.0},
        {{0, 0}, {1, 0}, {0, 0}, {-1, 1}, 3 * pi / 4},
    };
    for (Row const& row : rows)
        EXPECT_NEAR(Angle_Vect_Mk(row.a, row.b, row.c, row.d), row.angle, 1e-12)
            << row.c.x << "," << row.c.y << " -> " << row.d.x << "," << row.d.y;
}

TEST_F(Geometry, LineEquationsAndMeetingPoints)
{
    struct Row
    {
        t_Point2D a, b, c, d;
        bool parallel;
        t_Point2D i;
    };
    // In the parallel case both coordinates come back as 1e20. Neighbouring doubles are thousands
    // apart at that size, so the tolerance of 1e-9 then demands exactly this value.
    Row const rows[] = {
        {{0, 0}, {2, 2}, {0, 2}, {2, 0}, false, {1, 1}},
        {{0, 0}, {2, 2}, {1, -5}, {1, 5}, false, {1, 1}}, // cd vertical
        {{3, -5}, {3, 5}, {0, 1}, {2, 1}, false, {3, 1}}, // ab vertical
        {{0, 0}, {1, 1}, {0, 1}, {1, 2}, true, {1e20, 1e20}},
    };
    // Copied per row because the function takes pointers to non-const points.
    for (Row row : rows) {
        t_Point2D i;
        // Preset to the opposite of the expected answer, so a flag the function forgets to write
        // makes the test fail.
        bool parallel = !row.parallel;
        Pt_Rencontre_2_Segments(&row.a, &row.b, &row.c, &row.d, &i, &parallel);
        EXPECT_EQ(parallel, row.parallel);
        EXPECT_NEAR(i.x, row.i.x, 1e-9);
        EXPECT_NEAR(i.y, row.i.y, 1e-9);
    }
    t_Point2D p1(1, 1);
    t_Point2D p2(1, 4);
    double slope = 0;
    double intercept = 0;
    Equation_Droite(&p1, &p2, &slope, &intercept);
    // A vertical line has no slope, and 1e20 marks it. The intercept is not checked in this case.
    EXPECT_EQ(slope, 1e20);
    p2 = t_Point2D(5, 1);
    Equation_Droite(&p1, &p2, &slope, &intercept);
    EXPECT_EQ(slope, 0.0);
    EXPECT_EQ(intercept, 1.0);
}

TEST_F(Geometry, SegmentCrossings)
{
    struct Row
    {
        char const* name;
        t_Point2D a, b, c, d;
        bool meet;
    };
    // Touching counts as meeting, at a shared end or in the middle of the other segment, but an
    // overlap along one line does not. In the last row the lines meet at (1.5, 1.5), past the end
    // (1, 1) of the first segment.
    Row const rows[] = {
        {"crossing", {0, 0}, {2, 2}, {0, 2}, {2, 0}, true},
        {"collinear overlap", {0, 0}, {4, 0}, {2, 0}, {6, 0}, false},
        {"shared end", {0, 0}, {2, 2}, {2, 2}, {4, 0}, true},
        {"end on the other's middle", {0, 0}, {4, 0}, {2, 0}, {2, 3}, true},
        {"apart", {0, 0}, {1, 1}, {2, 0}, {3, -1}, false},
        {"parallel", {0, 0}, {4, 0}, {0, 1}, {4, 1}, false},
        {"would cross beyond an end", {0, 0}, {1, 1}, {0, 3}, {3, 0}, false},
    };
    for (Row const& row : rows)
        EXPECT_EQ(Est_Inter(row.a, row.b, row.c, row.d), row.meet) << row.name;
}

TEST_F(Geometry, SegmentAgainstRectangle)
{
    // The arguments run left, top, right, bottom, so this is the square from (0, 0) to (10, 10).
    Rect_Reel const r(0, 10, 10, 0);
    struct Row
    {
        char const* name;
        t_Point2D a, b;
        bool meets;
    };
    // The two corner rows need more than a comparison of extents, since both segments overlap the
    // square on each axis. The first lies on x + y = 21 and misses the corner (10, 10). The second
    // lies on x + y = 19 and cuts through (9, 10) and (10, 9).
    Row const rows[] = {
        {"left to right through", {-5, 5}, {15, 5}, true}, {"bottom to top through", {5, -5}, {5, 15}, true},
        {"one end inside", {5, 5}, {50, 50}, true},        {"on a corner", {10, 10}, {20, 20}, true},
        {"both left", {-5, 0}, {-1, 20}, false},           {"both above", {-5, 11}, {15, 12}, false},
        {"past a corner", {8, 13}, {13, 8}, false},        {"across a corner", {8, 11}, {11, 8}, true},
    };
    for (Row const& row : rows)
        EXPECT_EQ(Segment_Valide(row.a, row.b, r), row.meets) << row.name;
}

TEST_F(Geometry, LineCrossingsAndParallelLines)
{
    CDbMarkPointObject c = pointAt(1, -5);
    c.Caracteristique = 2;
    CDbMarkPointObject out;
    // Everything but the position is taken from c, the third point: its characteristic 2 and its
    // identifier reach the result.
    Inter_Ligne(pointAt(0, 0), pointAt(4, 0), c, pointAt(1, 5), &out);
    expectAt(out, 1, 0);
    EXPECT_EQ(out.Caracteristique, 2);
    EXPECT_EQ(out.Get_Num_ID(), c.Get_Num_ID());

    CDbMarkPointObject kiv;
    auto const kivId = kiv.Get_Num_ID();
    // This variant writes the position and leaves the identifier and characteristic of the output
    // point as they were, unlike Inter_Ligne above.
    Inter_Ligne_KIV(pointAt(0, 0), pointAt(4, 4), pointAt(0, 2), pointAt(2, 0), &kiv);
    expectAt(kiv, 1, 1);
    EXPECT_EQ(kiv.Get_Num_ID(), kivId);
    EXPECT_EQ(kiv.Caracteristique, 1);

    // Parallel lines: the result stays at c instead of carrying infinities.
    Inter_Ligne(pointAt(0, 0), pointAt(4, 0), c, pointAt(5, -5), &out);
    expectAt(out, 1, -5);
    Inter_Ligne_KIV(pointAt(0, 0), pointAt(4, 0), c, pointAt(5, -5), &kiv);
    expectAt(kiv, 1, -5);
    EXPECT_THROW(Inter_Ligne(pointAt(0, 0), pointAt(1, 0), c, pointAt(1, 5), nullptr), AssertionError);
}

TEST_F(Geometry, BetweenAndAxisOffsets)
{
    // The second argument is the one tested. It must lie on the line between the other two and
    // clear of their ends: 0.00003 from an end is too close, (1, 1.1) is off the line and (4, 4)
    // is beyond the end.
    EXPECT_TRUE(Exclusivement_Entre_KIV(t_Point2D(0, 0), t_Point2D(1, 1), t_Point2D(3, 3)));
    EXPECT_FALSE(Exclusivement_Entre_KIV(t_Point2D(0, 0), t_Point2D(0.00003, 0), t_Point2D(3, 0)));
    EXPECT_FALSE(Exclusivement_Entre_KIV(t_Point2D(0, 0), t_Point2D(1, 1.1), t_Point2D(3, 3)));
    EXPECT_FALSE(Exclusivement_Entre_KIV(t_Point2D(0, 0), t_Point2D(4, 4), t_Point2D(3, 3)));

    struct Row
    {
        t_Point2D p, a, b;
        double dx;
    };
    // The offset is signed and measured from p along its own row. The slanted segment passes y = 5
    // at x = 15, hence 15. In the last row both ends are 3 away, and the sign tells which one was
    // taken.
    Row const rows[] = {
        {{0, 5}, {10, 0}, {10, 10}, 10}, // vertical
        {{0, 5}, {10, 0}, {20, 10}, 15}, // slanted, at p's row
        {{0, 5}, {-3, 5}, {4, 5}, -3},   // along the row: the nearer end
        {{0, 5}, {3, 5}, {-3, 5}, -3},   // a tie takes b
    };
    for (Row const& row : rows) {
        EXPECT_DOUBLE_EQ(Distance_Point_Segment_x(row.p, row.a, row.b), row.dx);
        // The same with the axes exchanged.
        t_Point2D const p(row.p.y, row.p.x);
        t_Point2D const a(row.a.y, row.a.x);
        t_Point2D const b(row.b.y, row.b.x);
        EXPECT_DOUBLE_EQ(Distance_Point_Segment_y(p, a, b), row.dx);
    }
}

TEST_F(Geometry, TransformsOfOnePoint)
{
    t_Point2D const c(1, 2);
    t_Point2D p(4, 3);
    // The offset from the centre is (3, 1). A quarter turn counter-clockwise makes it (-1, 3),
    // which lands on (0, 5).
    Rotation_Centre_90(&p, c);
    EXPECT_EQ(p, t_Point2D(0, 5));
    Rotation_Centre_Moins_90(&p, c);
    EXPECT_EQ(p, t_Point2D(4, 3));
    Rotation_Centre_180(&p, c);
    EXPECT_EQ(p, t_Point2D(-2, 1));

    double m[6];
    // The matrix already contains the centre, so it must be evaluated before Rotation_Fine_Vect,
    // which takes no centre. A quarter turn should land where Rotation_Centre_90 does.
    Eval_Mat_Rot_Fine(m, c, std::acos(-1.0) / 2);
    CDbMarkPointObject q = pointAt(4, 3);
    // The point must not stay plain: as the list test below shows, a point with the default
    // characteristic keeps its direction pair when turned.
    q.Caracteristique = 3;
    q.Direction_Notch_X = 1.0f;
    q.Punch = new t_Punch_Carac();
    Rotation_Fine_Vect(&q, m);
    expectAt(q, 0, 5);
    EXPECT_NEAR(q.Direction_Notch_X, 0.0f, 1e-6);
    EXPECT_NEAR(q.Direction_Notch_Y, 1.0f, 1e-6);
    double ax = 1.0;
    double ay = 0.0;
    // Turns the vector (ax, ay) in place by the orientation held in the punch. Feeding it (1, 0)
    // reads that orientation back without touching the punch's own fields.
    LIB_Rotation_Poincon(q.Punch, &ax, &ay);
    EXPECT_NEAR(ax, 0.0, 1e-12);
    EXPECT_NEAR(ay, 1.0, 1e-12);
    // This point is in no list, so nothing else frees its punch.
    delete q.Punch;

    CDbMarkPointObject s = pointAt(3, 5);
    // Distances from (1, 1) are multiplied per axis: 1 + 2 * 2 = 5 and 1 + 4 * 0.5 = 3.
    Scale_Vecteur(pointAt(1, 1), 2.0f, 0.5f, &s);
    expectAt(s, 5, 3);
}

// Turning and mirroring a list turn its notches and punches with it; moving and
// scaling do not.
TEST_F(Geometry, ListTransformsCarryNotchesAndPunches)
{
    struct Row
    {
        char const* name;
        // A plain function pointer, so the lambdas in the table cannot capture anything and must
        // build their own centres and matrices.
        void (*apply)(CDbVecteursObjectTable*);
        t_Point2D position;
        t_Point2D notch;
        t_Point2D punchArm; // where the punch's local x arm points
    };
    // The half turn is taken about the point itself, so its position stays while its directions
    // reverse. The mirror about y = 1 leaves the notch at (1, 0), which has no y part to flip.
    // Note the names: Sym_Y_Liste_Vect takes an x value and Sym_X_Liste_Vect a y value.
    Row const rows[] = {
        {"quarter turn",
         [](CDbVecteursObjectTable* l) { Rot_Liste_Vect_90(l, t_Point2D(0, 0)); },
         {0, 1},
         {0, 1},
         {0, 1}},
        {"quarter turn back",
         [](CDbVecteursObjectTable* l) { Rot_Liste_Vect_Moins_90(l, t_Point2D(0, 0)); },
         {0, -1},
         {0, -1},
         {0, -1}},
        {"half turn",
         [](CDbVecteursObjectTable* l) { Rot_Liste_Vect_180(l, t_Point2D(1, 0)); },
         {1, 0},
         {-1, 0},
         {-1, 0}},
        {"fine turn",
         [](CDbVecteursObjectTable* l) {
             double m[6];
             Eval_Mat_Rot_Fine(m, t_Point2D(0, 0), std::acos(-1.0) / 2);
             l->Rotation_Fine_Liste_Vect(m);
         },
         {0, 1},
         {0, 1},
         {0, 1}},
        {"mirror about x = 2", [](CDbVecteursObjectTable* l) { l->Sym_Y_Liste_Vect(2.0); }, {3, 0}, {-1, 0}, {-1, 0}},
        {"mirror about y = 1", [](CDbVecteursObjectTable* l) { l->Sym_X_Liste_Vect(1.0); }, {1, 2}, {1, 0}, {1, 0}},
        {"move", [](CDbVecteursObjectTable* l) { l->Add_Vect_Liste_Vect(t_Point2D(2, 3)); }, {3, 3}, {1, 0}, {1, 0}},
        {"scale",
         [](CDbVecteursObjectTable* l) { Scale_X_Y_Liste_Vecteurs(l, pointAt(0, 0), 3.0f, 2.0f); },
         {3, 0},
         {1, 0},
         {1, 0}},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        // Three points at one place, so one expected position serves for all: the first carries a
        // notch, the second a punch and the third stays plain.
        List list{{1, 0}, {1, 0}, {1, 0}};
        list[0].Caracteristique = 10;
        list[0].Direction_Notch_X = 1.0f;
        list[1].Caracteristique = 6;
        // The list takes over this punch: it is freed when the list is destroyed at the end of the
        // row, so the test must not delete it.
        list[1].Punch = new t_Punch_Carac();
        // A plain point keeps its direction pair whatever happens.
        list[2].Direction_Notch_X = 1.0f;
        row.apply(list);
        for (short i = 0; i < 3; ++i)
            expectAt(list[i], row.position.x, row.position.y);
        EXPECT_NEAR(list[0].Direction_Notch_X, row.notch.x, 1e-6);
        EXPECT_NEAR(list[0].Direction_Notch_Y, row.notch.y, 1e-6);
        double ax = 1.0;
        double ay = 0.0;
        LIB_Rotation_Poincon(list[1].Punch, &ax, &ay);
        EXPECT_NEAR(ax, row.punchArm.x, 1e-12);
        EXPECT_NEAR(ay, row.punchArm.y, 1e-12);
        EXPECT_EQ(list[2].Direction_Notch_X, 1.0f);
        EXPECT_EQ(list[2].Direction_Notch_Y, 0.0f);
    }
    EXPECT_THROW(Rot_Liste_Vect_180(nullptr, t_Point2D()), AssertionError);
    EXPECT_THROW(Scale_X_Y_Liste_Vecteurs(nullptr, pointAt(0, 0), 1, 1), AssertionError);
}

TEST_F(Geometry, Rectangles)
{
    Rect_Reel r(1, 4, 3, 2);
    Rect_Reel turned(r);
    // The member and the free function are separate entries to the same turn, and the comparison
    // below keeps them in step. (x, y) goes to (-y, x), so the old top 4 gives the new left -4 and
    // the old left 1 gives the new bottom 1.
    turned.Rotation_90(t_Point2D(0, 0));
    Rotation_Rect_90(&r, t_Point2D(0, 0));
    EXPECT_EQ(r.Gauche, -4.0);
    EXPECT_EQ(r.Droite, -2.0);
    EXPECT_EQ(r.Bas, 1.0);
    EXPECT_EQ(r.Haut, 3.0);
    EXPECT_TRUE(r == turned);

    double lo = 1;
    double hi = 3;
    // Mirroring about 5 sends 1 to 9 and 3 to 7. The two are exchanged as well, so the lower bound
    // stays the smaller one.
    Sym_Rect(&lo, &hi, 5);
    EXPECT_EQ(lo, 7.0);
    EXPECT_EQ(hi, 9.0);

    Rect_Reel const moved = Add_Vect_Rect(t_Point2D(1, -1), Rect_Reel(0, 10, 5, 0));
    EXPECT_TRUE(moved == Rect_Reel(1, 9, 6, -1));

    Rect_Reel const r1(0, 10, 10, 0);
    Rect_Reel const r2(20, 4, 24, 2);
    struct Row
    {
        short hmode, vmode;
        double dx, dy, x, y;
    };
    // Left and top, centres, right and bottom, then unknown modes with only the offset.
    Row const rows[]
        = {{0, 0, 0, 0, -20, 6}, {1, 1, 0, 0, -17, 2}, {2, 2, 1, 1, -13, -1}, {3, 9, 0.5, 0.25, 0.5, 0.25}};
    for (Row const& row : rows) {
        CDbMarkPointObject const move
            = Retourne_Translation_Position_Cut_Down(r1, r2, row.hmode, row.dx, row.vmode, row.dy);
        EXPECT_DOUBLE_EQ(move.x, row.x) << row.hmode;
        EXPECT_DOUBLE_EQ(move.y, row.y) << row.vmode;
    }
}

TEST_F(Geometry, RectangleContoursRunCounterClockwise)
{
    CDbVecteursObjectTable* list = nullptr;
    // The function allocates the list and hands it over through the pointer, so the test must
    // destroy it.
    Creer_Liste_Vect_Du_Rect(Rect_Reel(0, 5, 10, 0), &list);
    ASSERT_EQ(list->Get_Nb_Points(), 5);
    EXPECT_DOUBLE_EQ(Aire_Liste_Vect(list), 50.0);
    for (short i = 0; i < 5; ++i) {
        EXPECT_EQ((*list)[i].Caracteristique, 0);
        EXPECT_EQ((*list)[i].Get_Num_ID(), (*list)[0].Get_Num_ID());
    }
    // Reversing keeps the contour closed at (0, 0) but makes it clockwise, so the signed area
    // changes sign and the second point becomes the old fourth one.
    list->Inverser_Ordre_Sommets_Liste_Vect();
    EXPECT_DOUBLE_EQ(list->Aire(), -50.0);
    expectAt((*list)[1], 0, 5);
    Detruire_Liste_De_Vecteurs(&list);
    EXPECT_THROW(Creer_Liste_Vect_Du_Rect(Rect_Reel(), nullptr), AssertionError);
}

TEST_F(Geometry, RectangleContoursWithACutCorner)
{
    using Points = std::vector<std::pair<double, double>>;
    struct Row
    {
        short corner;
        Rect_Reel r;
        Points points;
    };
    Rect_Reel const big(0, 10, 10, 0);
    Points const plain{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
    // Corner 2 is top right, 3 bottom right, 4 top left and 5 bottom left, and the cut takes 1 off
    // each side. Values 1 and 7 cut nothing. Cutting corner 5 removes the usual start, so that
    // list begins and ends at (1, 0). In the last row a width of 2 is too small for a cut: the
    // plain rectangle comes back, still without an error.
    Row const rows[] = {
        {1, big, plain},
        {2, big, {{0, 0}, {10, 0}, {10, 9}, {9, 10}, {0, 10}, {0, 0}}},
        {3, big, {{0, 0}, {9, 0}, {10, 1}, {10, 10}, {0, 10}, {0, 0}}},
        {4, big, {{0, 0}, {10, 0}, {10, 10}, {1, 10}, {0, 9}, {0, 0}}},
        {5, big, {{1, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 1}, {1, 0}}},
        {7, big, {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}},
        {3, Rect_Reel(0, 10, 2, 0), {{0, 0}, {2, 0}, {2, 10}, {0, 10}, {0, 0}}},
    };
    auto const originId = CDbMarkerShareGlobales::instance()->getOriginePoint().Get_Num_ID();
    for (Row const& row : rows) {
        SCOPED_TRACE(row.corner);
        short err = -1;
        CDbVecteursObjectTable* list = nullptr;
        Creer_Liste_Vect_Du_Rect_Cut_Corner(row.corner, row.r, &err, &list);
        EXPECT_EQ(err, 0);
        // Stops the test on a wrong count, because the loop below indexes the expected points by
        // the length of the list.
        ASSERT_EQ(list->Get_Nb_Points(), static_cast<short>(row.points.size()));
        for (short i = 0; i < list->Get_Nb_Points(); ++i) {
            expectAt((*list)[i], row.points[i].first, row.points[i].second);
            EXPECT_EQ((*list)[i].Caracteristique, 0);
        }
        EXPECT_GT(list->Aire(), 0.0);
        // Corner 7 is included although its outline is uncut: it must carry the origin point's
        // identifier as the cut outlines do. The identifier is not checked for corner 1 or the
        // narrow rectangle.
        if (row.corner != 1 && row.r.Droite > 2) {
            EXPECT_EQ((*list)[0].Get_Num_ID(), originId);
        }
        Detruire_Liste_De_Vecteurs(&list);
    }
}

TEST_F(Geometry, BoundingRectangleAndCentre)
{
    // The list is not closed: the rectangle needs the points alone.
    List list{{2, 1}, {6, -3}, {4, 5}};
    Rect_Reel r;
    CDbMarkPointObject centre = pointAt(100, 100);
    centre.Caracteristique = 7;
    Calcul_Rect_Englobant(&r, &centre, false, list);
    // Each side is pushed out by 0.00006. The growth is the same on opposite sides, so the centre
    // stays at (2 + 6) / 2 = 4 and (-3 + 5) / 2 = 1.
    EXPECT_DOUBLE_EQ(r.Gauche, 2 - 0.00006);
    EXPECT_DOUBLE_EQ(r.Droite, 6 + 0.00006);
    EXPECT_DOUBLE_EQ(r.Bas, -3 - 0.00006);
    EXPECT_DOUBLE_EQ(r.Haut, 5 + 0.00006);
    EXPECT_FALSE(r.Vide);
    expectAt(centre, 4, 1);
    // Without the label the characteristic of the centre is left alone; with it, further down, the
    // same field is overwritten with 100.
    EXPECT_EQ(centre.Caracteristique, 7);

    // With the label, its place goes into the centre's direction pair.
    List sq = squareList();
    sq->Englobant(&r, &centre, true);
    expectAt(centre, 5, 5);
    EXPECT_EQ(centre.Direction_Notch_X, 5.0f);
    EXPECT_EQ(centre.Direction_Notch_Y, 5.0f);
    EXPECT_EQ(centre.Caracteristique, 100);

    List empty{};
    EXPECT_THROW(Calcul_Rect_Englobant(&r, &centre, false, empty), AssertionError);
    EXPECT_THROW(Calcul_Rect_Englobant(nullptr, &centre, false, list), AssertionError);
}

TEST_F(Geometry, AreaAndPerimeters)
{
    // The temporary List lives until the end of the full expression, so the pointer it converts to
    // stays valid during the call. A single point encloses nothing and gives 0.
    EXPECT_EQ(Aire_Liste_Vect(List{{3, 3}}), 0.0);
    EXPECT_EQ(
        List {} -> Aire(), 0.0);

    // Straight, then a curve of two points whose run ends at a point of type 4, then
    // straight again.
    List list{{0, 0}, {3, 0}, {3, 4}, {3, 6}, {3, 7}, {3, 10}};
    list[2].Type_Vecteur = 3;
    list[3].Type_Vecteur = 4;
    list[4].Type_Vecteur = 1;
    double curved = -1;
    double straight = -1;
    Perimetre_Liste_Vecteurs(list, &curved, &straight);
    // An edge counts as curved when either of its ends is on the curve: 4 leads to point 2, 2
    // joins points 2 and 3, and 1 leaves point 3. The first and last edges, 3 long each, are
    // straight.
    EXPECT_DOUBLE_EQ(curved, 4 + 2 + 1);
    EXPECT_DOUBLE_EQ(straight, 3 + 3);

    // A list that starts on a curve: its first edge is curved, and the curve ends
    // at the plain point 1.
    list[0].Type_Vecteur = 3;
    Perimetre_Liste_Vecteurs(list, &curved, &straight);
    // Both edges at point 1 are now curved, since each has its other end on a curve. The last edge
    // is the only straight one left.
    EXPECT_DOUBLE_EQ(curved, 3 + 4 + 2 + 1);
    EXPECT_DOUBLE_EQ(straight, 3);
}

TEST_F(Geometry, ExtremePointsFirstOrLastWins)
{
    List sq = squareList();
    short maxx = 0, minx = 0, maxy = 0, miny = 0;
    Index_Points_Extremes_Liste_Vect(sq, &maxx, &minx, &maxy, &miny);
    // These indices count from 1 and the last of equal points wins: x = 10 is reached by points 2
    // and 3, giving 3, and x = 0 by points 1, 4 and 5, giving 5.
    EXPECT_EQ(maxx, 3);
    EXPECT_EQ(minx, 5);
    EXPECT_EQ(maxy, 4);
    EXPECT_EQ(miny, 5);

    // Tie-breaking shows on the other coordinate of the kept point.
    List list{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
    Point_Extrema e;
    Coord_Extreme_Liste_Vect(list, &e);
    // Here the first of equal points wins, unlike the index search above. The two maxima prove it,
    // with (10, 0) before (10, 10) and (10, 10) before (0, 10). The minima cannot, because the
    // list starts and ends at (0, 0).
    EXPECT_EQ(e.Max_X, t_Point2D(10, 0));
    EXPECT_EQ(e.Min_X, t_Point2D(0, 0));
    EXPECT_EQ(e.Max_Y, t_Point2D(10, 10));
    EXPECT_EQ(e.Min_Y, t_Point2D(0, 0));
    CDbMarkPointObject pmaxx, pminx, pmaxy, pminy;
    Points_Extremes_Liste_Vect(list, &pmaxx, &pminx, &pmaxy, &pminy);
    expectAt(pmaxx, 10, 0);
    expectAt(pmaxy, 10, 10);
    expectAt(pminy, 0, 0);

    List empty{};
    EXPECT_THROW(Coord_Extreme_Liste_Vect(empty, &e), AssertionError);
    EXPECT_THROW(Index_Points_Extremes_Liste_Vect(empty, &maxx, &minx, &maxy, &miny), AssertionError);
    EXPECT_THROW(Points_Extremes_Liste_Vect(empty, &pmaxx, &pminx, &pmaxy, &pminy), AssertionError);
}

TEST_F(Geometry, PointInContourMargins)
{
    List triangle{{0, 0}, {10, 0}, {0, 10}, {0, 0}};
    // Its coordinates add up to 9.99997, so it lies inside the slanted edge by about 0.00002. The
    // member accepts such a point and the free function of the same name refuses it, so one cannot
    // replace the other near an edge.
    t_Point2D const nearSlant(4.99997, 5);
    EXPECT_TRUE(triangle->Est_Dans_Liste_Vect(nearSlant));
    EXPECT_FALSE(Est_Dans_Liste_Vect(nearSlant, triangle));
    EXPECT_TRUE(Est_Dans_Liste_Vect(t_Point2D(2, 2), triangle));
    EXPECT_FALSE(Est_Dans_Liste_Vect(t_Point2D(6, 6), triangle));
    EXPECT_FALSE(Est_Dans_Liste_Vect(t_Point2D(-1, 2), triangle));
    EXPECT_FALSE(List {} -> Est_Dans_Liste_Vect(t_Point2D(0, 0)));
}

TEST_F(Geometry, ClickOnAPoint)
{
    List list{{0, 0}, {5, 0}, {5, 5}, {0, 0}};
    list[1].Type_Vecteur = 3;
    list[2].Caracteristique = 2;
    struct Row
    {
        char const* name;
        bool closed;
        t_Point2D p;
        e_Pour_Notch mode;
        bool hit;
        short index;
    };
    // Positions count from 1, and a miss writes 0. A closed contour skips its first point, so a
    // click at (0, 0) finds the closing repeat at 4. With the tolerance of 0.1, a click 0.05 away
    // hits and one 0.2 away misses.
    Row const rows[] = {
        {"a closed contour sees its first point as its last", true, {0, 0}, e_Pour_Notch_Non, true, 4},
        {"an open one from the start", false, {0.05, 0}, e_Pour_Notch_Non, true, 1},
        {"curve points are not clicked", false, {5, 0}, e_Pour_Notch_Non, false, 0},
        {"notches only", false, {5, 5}, e_Pour_Notch_Oui, true, 3},
        {"plain points are no notches", false, {0, 0}, e_Pour_Notch_Oui, false, 0},
        {"outside the tolerance", false, {5.2, 5}, e_Pour_Notch_Non, false, 0},
        {"other modes see nothing", false, {5, 5}, static_cast<e_Pour_Notch>(2), false, 0},
    };
    for (Row const& row : rows) {
        // Starts at -1 so that the 0 expected on a miss has to be written by the call.
        short index = -1;
        EXPECT_EQ(list->Est_Clic_Dans_Point_Vecteur(row.closed, row.p, 0.1, row.mode, &index), row.hit) << row.name;
        EXPECT_EQ(index, row.index) << row.name;
    }
    short index = -1;
    List single{{0, 0}};
    // Skipping the first point of a closed contour leaves nothing to search in a list of one; the
    // same list taken as open finds it.
    EXPECT_FALSE(single->Est_Clic_Dans_Point_Vecteur(true, t_Point2D(0, 0), 1, e_Pour_Notch_Non, &index));
    EXPECT_TRUE(single->Est_Clic_Dans_Point_Vecteur(false, t_Point2D(0, 0), 1, e_Pour_Notch_Non, &index));
    // A null index raises FatalError with a text, not the AssertionError that the null arguments
    // in the other tests raise.
    EXPECT_EQ(thrownText<FatalError>(
                  [&] { list->Est_Clic_Dans_Point_Vecteur(true, t_Point2D(), 1, e_Pour_Notch_Non, nullptr); }),
              "Parameter error.");
}

TEST_F(Geometry, SearchesInAList)
{
    List list{{0, 0}, {1, 1}, {2, 2}, {0, 0}};
    CDbMarkPointObject p = pointAt(0.000001, 0);
    EXPECT_EQ(Obtenir_Index_Vecteur_Dans_Liste(p, list, false), 0);
    // The flag true gives the last match instead of the first, which matters on a closed list
    // where both ends are the same point. These indices count from 0, unlike those of the click
    // test, and -1 means not found.
    EXPECT_EQ(Obtenir_Index_Vecteur_Dans_Liste(p, list, true), 3);
    EXPECT_EQ(Obtenir_Index_Vecteur_Dans_Liste(pointAt(5, 5), list, false), -1);
    EXPECT_EQ(Obtenir_Index_Vecteur_Dans_Liste(p, List{}, false), -1);
    EXPECT_EQ(Indice_Pt_Dans_Liste(&p, list, true), 3);
    CDbMarkPointObject absent = pointAt(9, 9);
    // Indice_Pt_Dans_Liste has no value for a missing point: it throws where
    // Obtenir_Index_Vecteur_Dans_Liste returns -1.
    EXPECT_EQ(thrownText<FatalError>([&] { Indice_Pt_Dans_Liste(&absent, list, false); }), "Unexpected error.");
    EXPECT_THROW(Indice_Pt_Dans_Liste(nullptr, list, false), AssertionError);

    EXPECT_TRUE(Liste_Contient_Des_Points_Origines(List{}));
    // The sixth point at (7, 7) does not spoil the answer after five points at the origin, whereas
    // in the next check a second point 0.00006 away does. An offset of 0.00005 is still accepted,
    // and an empty list gives true.
    EXPECT_TRUE(Liste_Contient_Des_Points_Origines(List{{0, 0.00005}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {7, 7}}));
    EXPECT_FALSE(Liste_Contient_Des_Points_Origines(List{{0, 0}, {0, 0.00006}}));
}

TEST_F(Geometry, DistancesToAContour)
{
    EXPECT_EQ(Calculer_Distance_Minimale(t_Point2D(1, 1), List{{0, 0}}), std::numeric_limits<double>::infinity());
    // An edge of no length is no edge, so two equal points give infinity just as a single point
    // does.
    EXPECT_EQ(Calculer_Distance_Minimale(t_Point2D(1, 1), List{{0, 0}, {0, 0}}),
              std::numeric_limits<double>::infinity());
    EXPECT_DOUBLE_EQ(Calculer_Distance_Minimale(t_Point2D(4, 3), squareList()), 3.0);

    List far{{10, 0}, {20, 0}, {20, 10}, {10, 10}, {10, 0}};
    struct Row
    {
        t_Point2D p;
        short dir;
        double start, result;
    };
    // Direction 1 looks towards smaller x, 2 larger x, 3 smaller y and 4 larger y; 1 and 3 give
    // negative results. The start value is the best distance so far and is returned if nothing
    // nearer is found: 5 beats the edge at 10, and -100 stays when the contour lies the other way.
    // A point 0.00003 past the edge gives 0, and the unknown direction 7 returns the start value.
    Row const rows[] = {
        {{0, 5}, 2, 100, 10},    {{30, 5}, 1, -100, -10}, {{15, 20}, 3, -100, -10},   {{15, -4}, 4, 100, 4},
        {{0, 5}, 1, -100, -100}, {{0, 5}, 2, 5, 5},       {{10.00003, 5}, 2, 100, 0}, {{0, 5}, 7, 42, 42},
    };
    for (Row const& row : rows)
        EXPECT_DOUBLE_EQ(Distance_Pt_A_LVect_Ortho(row.p, far, row.start, row.dir), row.result)
            << row.p.x << "," << row.p.y << " dir " << row.dir;
    EXPECT_EQ(Distance_Pt_A_LVect_Ortho(t_Point2D(0, 5), List{{10, 0}}, 100, 2), 100.0);
}

TEST_F(Geometry, DistanceAlongADirection)
{
    CDbContourObject moving;
    CDbContourObject fixed;
    Creer_Liste_Vect_Du_Rect(Rect_Reel(10, 10, 20, 0), &fixed.Liste_Vect_Contour[0]);
    CDbContourObject* hitA = nullptr;
    CDbContourObject* hitB = nullptr;
    short hitLevel = -1;
    short hitEdge = -1;
    t_Point2D const p(0, 5);
    t_Point2D const dir(1, 0);
    // Travel from (0, 5) along (1, 0) has 100 to go, and the left side of the rectangle at x = 10
    // shortens it to 10. The contours and the level are handed back as given, so a caller can
    // record what was hit; the moving contour may be empty here.
    double const d = Distance_Pt_A_LVect(&moving, &fixed, 3, p, t_Point2D(100, 5), 100, dir, 0.001, &hitA, &hitB,
                                         &hitLevel, &hitEdge);
    EXPECT_DOUBLE_EQ(d, 10.0);
    EXPECT_EQ(hitA, &moving);
    EXPECT_EQ(hitB, &fixed);
    EXPECT_EQ(hitLevel, 3);
    // Edges count from 1: the fourth runs from (10, 10) down to (10, 0), the side facing the
    // point.
    EXPECT_EQ(hitEdge, 4);

    // Nothing to gain, or nothing in the way: the distance comes back as it was.
    hitEdge = -1;
    // The travel ends at (5, 5), short of the side at x = 10. In the call after it, the remaining
    // 0.0005 is already below the tolerance of 0.001.
    EXPECT_EQ(
        Distance_Pt_A_LVect(&moving, &fixed, 3, p, t_Point2D(5, 5), 5, dir, 0.001, &hitA, &hitB, &hitLevel, &hitEdge),
        5.0);
    EXPECT_EQ(Distance_Pt_A_LVect(&moving, &fixed, 3, p, t_Point2D(100, 5), 0.0005, dir, 0.001, &hitA, &hitB, &hitLevel,
                                  &hitEdge),
              0.0005);
    EXPECT_EQ(hitEdge, -1);
}

TEST_F(Geometry, ContourOverlapsAndHoles)
{
    List sq = squareList();
    List inner{{2, 2}, {4, 2}, {4, 4}, {2, 4}, {2, 2}};
    List crossing{{8, 8}, {12, 8}, {12, 12}, {8, 12}, {8, 8}};
    List away{{20, 20}, {22, 20}, {22, 22}, {20, 22}, {20, 20}};
    Rect_Reel const rSq(0, 10, 10, 0);
    Rect_Reel const rInner(2, 4, 4, 2);
    Rect_Reel const rCrossing(8, 12, 12, 8);
    Rect_Reel const rAway(20, 22, 22, 20);

    // No edges cross when one square lies inside the other, so the overlap has to be found by
    // containment, whichever contour is passed first.
    EXPECT_TRUE(Liste_Vect_Intersection(inner, sq, rInner, rSq));
    EXPECT_TRUE(Liste_Vect_Intersection(sq, inner, rSq, rInner));
    EXPECT_TRUE(Liste_Vect_Intersection(sq, crossing, rSq, rCrossing));
    EXPECT_FALSE(Liste_Vect_Intersection(sq, away, rSq, rAway));

    EXPECT_TRUE(Piece_Detectee_Dans_Trou(inner, sq));
    EXPECT_FALSE(Piece_Detectee_Dans_Trou(crossing, sq));
    // True needs the outlines to cross: a piece wholly inside the hole or wholly away from it
    // gives false. The flag does not change the answers for the crossing and the inner square.
    EXPECT_TRUE(Piece_En_Intersect_Trou(true, crossing, sq, rCrossing, rSq));
    EXPECT_FALSE(Piece_En_Intersect_Trou(true, inner, sq, rInner, rSq));
    EXPECT_FALSE(Piece_En_Intersect_Trou(true, away, sq, rAway, rSq));
    EXPECT_TRUE(Piece_En_Intersect_Trou(false, crossing, sq, rCrossing, rSq));
    EXPECT_FALSE(Piece_En_Intersect_Trou(false, inner, sq, rInner, rSq));

    // Despite being inside the square, this segment gives true: what counts is that it crosses no
    // edge.
    EXPECT_TRUE(Segment_En_Dehors_De_Liste_Vect(pointAt(2, 2), pointAt(8, 8), sq));
    EXPECT_FALSE(Segment_En_Dehors_De_Liste_Vect(pointAt(5, 5), pointAt(15, 5), sq));

    CDbMarkPointObject out = pointAt(99, 99);
    Vecteur_Croisement_Segment_Liste_Vect(pointAt(5, 5), pointAt(15, 7), sq, &out);
    // The segment rises 2 over 10, so it meets the side x = 10 at y = 6. The identifier is the
    // origin point's, not that of either end.
    expectAt(out, 10, 6);
    EXPECT_EQ(out.Get_Num_ID(), CDbMarkerShareGlobales::instance()->getOriginePoint().Get_Num_ID());
    // Without a crossing the output is overwritten with the origin point, so a caller cannot
    // expect its earlier contents to survive.
    Vecteur_Croisement_Segment_Liste_Vect(pointAt(5, 5), pointAt(6, 6), sq, &out);
    CDbMarkPointObject const origin = CDbMarkerShareGlobales::instance()->getOriginePoint();
    expectAt(out, origin.x, origin.y);
}

TEST_F(Geometry, RearrangedListStartsAtTheGivenPoint)
{
    List list{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {0, 0}};
    list[2].Type_Vecteur = 3;
    list[2].Caracteristique = 4;
    CDbVecteursObjectTable* out = nullptr;
    // The start position counts from 1, so 3 is the point at x = 2. The old closing repeat is
    // dropped and the new first point is repeated at the end, which keeps five points.
    Retounrer_Liste_Rearrangee(list, 3, &out);
    ASSERT_EQ(out->Get_Nb_Points(), 5);
    double const xs[] = {2, 3, 0, 1, 2};
    for (short i = 0; i < 5; ++i)
        EXPECT_EQ((*out)[i].x, xs[i]) << i;
    EXPECT_EQ((*out)[0].Type_Vecteur, 3);
    // The type of the point is carried over, but its characteristic 4 is reset to 0.
    EXPECT_EQ((*out)[0].Caracteristique, 0);
    Detruire_Liste_De_Vecteurs(&out);

    Retounrer_Liste_Rearrangee(list, 1, &out);
    EXPECT_EQ((*out)[4].x, 0.0);
    Detruire_Liste_De_Vecteurs(&out);
    // Just below the first position, just past the five points, and negative: all are refused
    // before a list is made, so out is still null afterwards.
    for (short bad : {short(0), short(6), short(-1)})
        EXPECT_THROW(Retounrer_Liste_Rearrangee(list, bad, &out), AssertionError) << bad;
    EXPECT_EQ(out, nullptr);
}

TEST_F(Geometry, CrossingPointsMergeWithTheLastOne)
{
    // The list has its three places from the start, and count tells how many are in use. The
    // function fills the next place and raises count rather than lengthening the list.
    CDbVecteursObjectTable* list = Nouvelle_Liste_De_N_Vecteurs(3);
    short count = 0;
    Ajoute_Point_Inter_A_Liste(list, pointAt(1, 1), &count);
    EXPECT_EQ(count, 1);
    Ajoute_Point_Inter_A_Liste(list, pointAt(1.00003, 1), &count);
    EXPECT_EQ(count, 1);
    // A point within the tolerance replaces the last one instead of being dropped, so the newer
    // coordinates are kept.
    EXPECT_EQ((*list)[0].x, 1.00003);
    Ajoute_Point_Inter_A_Liste(list, pointAt(2, 2), &count);
    Ajoute_Point_Inter_A_Liste(list, pointAt(3, 3), &count);
    EXPECT_EQ(count, 3);
    EXPECT_EQ((*list)[2].x, 3.0);
    // The preallocated list is full.
    EXPECT_EQ(thrownText<FatalError>([&] { Ajoute_Point_Inter_A_Liste(list, pointAt(4, 4), &count); }),
              "Unexpected error.");
    // The refused call leaves count as it was; a negative count is refused as well.
    EXPECT_EQ(count, 3);
    count = -2;
    EXPECT_THROW(Ajoute_Point_Inter_A_Liste(list, pointAt(4, 4), &count), FatalError);
    EXPECT_THROW(Ajoute_Point_Inter_A_Liste(nullptr, pointAt(4, 4), &count), AssertionError);
    Detruire_Liste_De_Vecteurs(&list);
}

TEST_F(Geometry, EdgesLyingOnALine)
{
    // Counter-clockwise from the lower right: the right side runs up, the top runs left, the left
    // side runs down and the bottom runs right.
    List list{{5, 0}, {5, 10}, {0, 10}, {0, 0}, {5, 0}};
    // With true, a line along the right or top side is refused; with false, one along the left or
    // bottom side. The same line passes with the other flag, so the flag says which side of the
    // contour matters.
    EXPECT_FALSE(Liste_Vect_Valide_X(list, true, 5));
    EXPECT_TRUE(Liste_Vect_Valide_X(list, false, 5));
    EXPECT_FALSE(Liste_Vect_Valide_X(list, false, 0));
    EXPECT_TRUE(Liste_Vect_Valide_X(list, true, 0));
    // The match is much tighter than the tolerances elsewhere: 0.0000001 beside the edge no longer
    // counts as lying on it.
    EXPECT_TRUE(Liste_Vect_Valide_X(list, true, 5.0000001));
    EXPECT_FALSE(Liste_Vect_Valide_y(list, true, 10));
    EXPECT_TRUE(Liste_Vect_Valide_y(list, false, 10));
    EXPECT_FALSE(Liste_Vect_Valide_y(list, false, 0));
    EXPECT_TRUE(Liste_Vect_Valide_y(list, true, 0));
}

TEST_F(Geometry, ShellSortAscending)
{
    // Includes negative values and a repeated 2, which must both survive. The numbers are exact in
    // float, so the comparison can be exact too.
    float values[] = {3, -1, 2, 2, 0.5f, -7, 9};
    ShellSort_Real_Mk(values, 7);
    float const sorted[] = {-7, -1, 0.5f, 2, 2, 3, 9};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(values[i], sorted[i]);
    // A count of 0 must be accepted and return normally.
    ShellSort_Real_Mk(values, 0);
}
