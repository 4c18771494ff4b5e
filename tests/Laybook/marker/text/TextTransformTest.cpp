// Texts following the moves of what carries them: quarter and half turns, the fine
// rotation, mirrors, scaling and translation of plain texts (by their centre) and
// path texts (by their path, drawn displaced from where it is stored), and the drag
// of one free text on a fabric layer.

#include "Laybook/marker/text/TextObject.h"
#include "Laybook/marker/text/TextObjectIter.h"
#include "Laybook/marker/text/TextTransforms.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/containers/NIntListe.h"
#include "Laybook/marker/contours/Geometrie_Liste_Vect.h"
#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "Laybook/pattern/outlines/Courbe_Objet.h"
#include "Laybook/pattern/points/Point_Caract.h"
#include "Laybook/pattern/points/Point_KIV.h"
#include "tests/Laybook/FakeTextMetrics.h"
#include "tests/Laybook/TextPathFixture.h"
#include "tests/support/Throws.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

using namespace KivSystem;

namespace {

// Tight tolerance for coordinates worked out in double. Checks that involve notch directions,
// which the tests set from float literals, use 1e-6 instead.
constexpr double k_TransformTol = 1e-9;
constexpr double k_Pi = 3.141592653589793;

// Every number a transform may change: centre, angle, alignment, each path point
// with its notch direction and punch matrix, the curves' inner points.
std::vector<double> stateOf(CDbTextObject const& t)
{
    // The order of these entries matters: TurnsAndMirrorsUndoneRestoreEverything reads 0 and 1 as
    // the centre and 2 as the angle, so anything new belongs at the end. A text without a path
    // gives just these four values.
    std::vector<double> s{t.Centre.x, t.Centre.y, t.Angle, double(t.Alignement)};
    auto addPoint = [&s](t_Point_KIV const* p) {
        s.insert(s.end(), {p->x, p->y, p->Direction_Notch_X, p->Direction_Notch_Y});
        // Points without a punch add four values fewer, so a transform that dropped or created a
        // punch record changes the length of the result and fails the size check in expectNear.
        if (p->Punch != nullptr)
            s.insert(s.end(), {p->Punch->m11, p->Punch->m12, p->Punch->m21, p->Punch->m22});
    };
    for (t_Objet_KIV* o : t.Chemin) {
        // A path element is taken either as a point or as a curve; any other kind adds nothing.
        // The curve's inner points are read from slot 1 to slot 8, leaving out slot 0, and they
        // are dereferenced unchecked, so the eight must be set.
        if (auto* p = dynamic_cast<t_Point_KIV*>(o))
            addPoint(p);
        else if (auto* c = dynamic_cast<Courbe_Objet*>(o))
            for (int i = 1; i <= 8; ++i)
                addPoint(c->Vecteurs[i]);
    }
    return s;
}

void expectNear(std::vector<double> const& a, std::vector<double> const& b, double tol = 1e-6)
{
    // Keeps the loop from reading past the end of b. A failed ASSERT only leaves this helper; the
    // calling test goes on.
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i)
        EXPECT_NEAR(a[i], b[i], tol) << "value " << i;
}

t_Point_KIV* pathPoint(CDbTextObject& t, int i)
{
    // Gives null when the element at i is a curve. Callers use the result unchecked, so they must
    // ask for an index that holds a point, such as 0 or 2 in the path built by onPath.
    return dynamic_cast<t_Point_KIV*>(t.Chemin[i]);
}

// Fixture that keeps the texts of a test in one list. The helpers allocate a text, append it and
// hand back a plain pointer for inspection; a test must not delete it, and the pointer is dead
// once the list has been destroyed.
class TextTransform : public ::testing::Test
{
protected:
    TextTransform() { CDbMarkerShareGlobales::instance(); }
    // Members are destroyed after this body has run, so the fake metrics are still in place while
    // the texts go. The pointer's address is passed, and tests that destroy the list halfway
    // assign a new one at once, so there is a list here to destroy.
    ~TextTransform() override { CDbTextObject::Detruire_Liste_De_Textes(&list); }

    CDbTextObject* plain(double x, double y, double angle = 0)
    {
        auto* t = new CDbTextObject();
        t->Centre.x = x;
        t->Centre.y = y;
        t->Angle = angle;
        list->Ajouter_Fin(t);
        return t;
    }

    // Along the curved path, drawn displaced by centre - origin; its first point an
    // oriented notch, its last a punch.
    CDbTextObject* onPath(double angle = 0)
    {
        auto* t = new CDbTextObject();
        LaybookTest::CurvedPath path;
        t->setPath(path.forwards());
        // Centre and Origine_Chemin differ on purpose. A drawn position is the stored one minus
        // (Origine_Chemin - Centre), here minus (-2, 6). With equal values stored and drawn
        // positions would coincide, and a transform that ignored the offset would still pass.
        t->Centre.x = 3;
        t->Centre.y = -2;
        t->Origine_Chemin.x = 1;
        t->Origine_Chemin.y = 4;
        t->Angle = angle;
        // Left and top are both one-sided, so a swap in either direction shows up in the
        // alignment.
        t->Alignement = Qt::AlignLeft | Qt::AlignTop;
        t_Point_KIV* notch = pathPoint(*t, 0);
        notch->Caracteristique = 2;
        // A unit vector with unequal parts: a quarter turn swaps them and changes one sign, so a
        // wrong sense of rotation cannot give the same result.
        notch->Direction_Notch_X = 0.6f;
        notch->Direction_Notch_Y = 0.8f;
        t_Point_KIV* punch = pathPoint(*t, 2);
        // Has to come before the next statement, which writes through the point's Punch pointer.
        // The 0.5 makes the matrix unsymmetrical, so the order in which it is multiplied with a
        // rotation can be seen in the result.
        Set_Carac_Punch(5, punch);
        punch->Punch->m12 = 0.5;
        list->Ajouter_Fin(t);
        return t;
    }

    // The turns pass over the first text with at most one path element.
    void addSkipped() { skipped = plain(-50, -50, 12); }

    LaybookTest::ScopedTextMetrics metrics;
    t_Liste_VoidPtr* list = new t_Liste_VoidPtr();
    // Null until addSkipped is called. The text belongs to the list like the others. For the turns
    // to pass over this one, addSkipped must run before any other text with at most one path
    // element is added.
    CDbTextObject* skipped = nullptr;
};

} // namespace

TEST_F(TextTransform, CentreMutatorsMoveOnePoint)
{
    t_Point2D const c(2, 1);
    // Two rows of three: x' = m[0]x + m[1]y + m[2] and y' = m[3]x + m[4]y + m[5]. For (5, 7) that
    // is -7 + 3 = -4 and 5 - 1 = 4, the same as the +90 row.
    double m[6] = {0, -1, 3, 1, 0, -1}; // a quarter turn about (2, 1)
    CDbMarkPointObject scaleCentre;
    scaleCentre.x = 2;
    scaleCentre.y = 1;
    struct Case
    {
        char const* name;
        std::function<t_Mutateur_V_Centre_Liste_Textes*()> make;
        double x;
        double y;
    };
    // The point (5, 7) lies (3, 6) from the centre (2, 1). A turn by +90 makes that (-6, 3), hence
    // (-4, 4); -90 makes it (6, -3), hence (8, -2). Scaling by 2 and 0.5 gives (6, 3), hence (8,
    // 4).
    Case const cases[] = {
        {"add", [] { return new t_Add_Vect_Liste_Textes(t_Point2D(1, -2)); }, 6, 5},
        {"+90", [&] { return new t_Rot_Liste_Textes_90(c); }, -4, 4},
        {"-90", [&] { return new t_Rot_Liste_Textes_Moins_90(c); }, 8, -2},
        {"180", [&] { return new t_Rot_Liste_Textes_180(c); }, -1, -5},
        {"fine", [&] { return new t_Rotation_Fine_Liste_Textes(m); }, -4, 4},
        {"scale", [&] { return new t_Scale_X_Y_Liste_Textes(scaleCentre, 2.0f, 0.5f); }, 8, 4},
    };
    for (Case const& k : cases) {
        SCOPED_TRACE(k.name);
        std::unique_ptr<t_Mutateur_V_Centre_Liste_Textes> mutator(k.make());
        CDbMarkPointObject p;
        p.x = 5;
        p.y = 7;
        // A value other than the default 1, so that the check below shows the mutator changes the
        // coordinates and leaves the point's kind alone.
        p.Caracteristique = 4;
        mutator->Traite_V_Centre(&p);
        EXPECT_NEAR(p.x, k.x, k_TransformTol);
        EXPECT_NEAR(p.y, k.y, k_TransformTol);
        EXPECT_EQ(p.Caracteristique, 4);
        KivTest::expectThrow<AssertionError>([&] { mutator->Traite_V_Centre(nullptr); }, "Invalid Operation");
    }
}

TEST_F(TextTransform, PathPointsTurnOnTheirDrawnPosition)
{
    // Stored (0, 0) with offset (-10, 0) is drawn at (10, 0).
    t_Point2D const d(-10, 0);
    t_Point2D const c(0, 0);
    struct Case
    {
        char const* name;
        std::function<void(t_Point_KIV*)> apply;
        double x;
        double y;
    };
    // Each row goes from stored to drawn, transforms, and goes back by adding d. For +90, drawn
    // (10, 0) becomes (0, 10) and is stored as (-10, 10). For the scaling about (4, 0), 10 becomes
    // 4 + 6 * 0.5 = 7, stored as -3.
    Case const cases[] = {
        {"+90", [&](t_Point_KIV* p) { Rotate_Vect_90(p, d, c); }, -10, 10},
        {"-90", [&](t_Point_KIV* p) { Rotate_Vect_Moins_90(p, d, c); }, -10, -10},
        {"180", [&](t_Point_KIV* p) { Rotate_Vect_180(p, d, c); }, -20, 0},
        {"scale", [&](t_Point_KIV* p) { Scale_X_Y_Vecteur(p, d, t_Point2D(4, 0), 0.5f, 3.0f); }, -3, 0},
    };
    for (Case const& k : cases) {
        SCOPED_TRACE(k.name);
        // A new point for each row, because the expected values assume a start at the stored
        // position (0, 0).
        t_Point_KIV p;
        k.apply(&p);
        EXPECT_NEAR(p.x, k.x, k_TransformTol);
        EXPECT_NEAR(p.y, k.y, k_TransformTol);
        KivTest::expectThrow<AssertionError>([&] { k.apply(nullptr); }, "Invalid Operation");
    }
}

TEST_F(TextTransform, TurnsAndMirrorsUndoneRestoreEverything)
{
    // Must come first. Otherwise the plain text a would be the first with at most one path
    // element, the turns would pass over it, and the checks on its position at the end would fail.
    addSkipped();
    CDbTextObject* a = plain(4, 5, 100);
    CDbTextObject* b = onPath(250);
    CDbTextObject* c = plain(-3, 2, -40);
    std::vector<std::vector<double>> before{stateOf(*a), stateOf(*b), stateOf(*c)};
    std::vector<double> const skippedBefore = stateOf(*skipped);
    t_Point2D const centre(1.5, -2.5);
    // One iterator serves all the operations below, so the test counts on each of them walking the
    // list from its start and not from where the previous one stopped.
    CDbTexObjectVoidPtrIter iter(*list);
    struct Case
    {
        char const* name;
        std::function<void()> there;
        std::function<void()> back;
        double angleShift; // what the angles end with, modulo 360
    };
    // The scaling pair uses a's own centre as its fixed point. That centre does not move under the
    // first scaling, so the second one, which reads it again, undoes the first about the same
    // point.
    Case const cases[] = {
        {"180 twice", [&] { CDbTextObject::Rot_Liste_Textes_180(&iter, centre); },
         [&] { CDbTextObject::Rot_Liste_Textes_180(&iter, centre); }, 0},
        {"+90 then -90", [&] { CDbTextObject::Rot_Liste_Textes_90(&iter, centre); },
         [&] { CDbTextObject::Rot_Liste_Textes_Moins_90(&iter, centre); }, 0},
        {"mirror in x twice", [&] { CDbTextObject::Sym_X_Liste_Textes(&iter, 3.25); },
         [&] { CDbTextObject::Sym_X_Liste_Textes(&iter, 3.25); }, 0},
        {"mirror in y twice", [&] { CDbTextObject::Sym_Y_Liste_Textes(&iter, -1.0); },
         [&] { CDbTextObject::Sym_Y_Liste_Textes(&iter, -1.0); }, 0},
        {"scale 2 then 0.5", [&] { CDbTextObject::Scale_X_Y_Liste_Textes(&iter, a->Centre, 2.0f, 2.0f); },
         [&] { CDbTextObject::Scale_X_Y_Liste_Textes(&iter, a->Centre, 0.5f, 0.5f); }, 0},
    };
    for (Case const& k : cases) {
        SCOPED_TRACE(k.name);
        k.there();
        // Guards against a pair that passes because neither half does anything. Only b is checked,
        // since a does not move when its own centre is the centre of scaling.
        EXPECT_NE(stateOf(*b), before[1]);
        k.back();
        CDbTextObject* texts[] = {a, b, c};
        for (int i = 0; i < 3; ++i) {
            std::vector<double> now = stateOf(*texts[i]);
            // Brings the angle to the turn nearest its old value, so that a difference of whole
            // turns does not count. With -40 before and 320 now, 360 + 720 = 1080 leaves remainder
            // 0, and the result is -40 again. The 720 keeps the argument of fmod positive for
            // differences above -720.
            now[2] = std::fmod(now[2] - before[i][2] + 720.0, 360.0) + before[i][2];
            expectNear(now, before[i]);
        }
        // Restore angles exactly for the next pair.
        a->Angle = before[0][2];
        b->Angle = before[1][2];
        c->Angle = before[2][2];
    }
    // The mirrors and scaling handle the first plain text; put it back to see that
    // the turns leave it alone.
    skipped->Centre.x = skippedBefore[0];
    skipped->Centre.y = skippedBefore[1];
    skipped->Angle = skippedBefore[2];
    CDbTextObject::Rot_Liste_Textes_90(&iter, centre);
    // An exact comparison. The alignment was not put back by hand, so this also relies on the
    // mirrors leaving the alignment of a plain text as it was.
    EXPECT_EQ(stateOf(*skipped), skippedBefore);
    // 4 and 5 are a's starting centre, which the pairs above have restored. Its offset from (1.5,
    // -2.5) is (2.5, 7.5), turned (-7.5, 2.5), so it lands at (-6, 0).
    EXPECT_NEAR(a->Centre.x, centre.x - (5 - centre.y), k_TransformTol);
    EXPECT_NEAR(a->Centre.y, centre.y + (4 - centre.x), k_TransformTol);
}

TEST_F(TextTransform, TurnedPathTurnsNotchesAndPunches)
{
    addSkipped();
    CDbTextObject* t = onPath();
    CDbTexObjectVoidPtrIter iter(*list);
    CDbTextObject::Rot_Liste_Textes_90(&iter, t_Point2D(0, 0));
    // This pointer and the punch pointer below are read again after the mirror and the scaling, so
    // the operations have to change the path points in place and not replace them.
    t_Point_KIV* notch = pathPoint(*t, 0);
    EXPECT_NEAR(notch->Direction_Notch_X, -0.8f, 1e-6);
    EXPECT_NEAR(notch->Direction_Notch_Y, 0.6f, 1e-6);
    // Stored (0, 0), offset (-2, 6): drawn (2, -6), turned (6, 2), stored (4, 8).
    EXPECT_NEAR(notch->x, 4, k_TransformTol);
    EXPECT_NEAR(notch->y, 8, k_TransformTol);
    t_Punch_Carac const* punch = pathPoint(*t, 2)->Punch;
    // (1, 0.5; 0, 1) through (0, 1, -1, 0).
    EXPECT_NEAR(punch->m11, -0.5, k_TransformTol);
    EXPECT_NEAR(punch->m12, 1.0, k_TransformTol);
    // For a path text the turn moves the path and not the centre, so the offset between stored and
    // drawn positions is the same before and after.
    EXPECT_EQ(t->Centre.x, 3.0);
    EXPECT_EQ(t->Centre.y, -2.0);

    // Mirrors and scaling leave notches and punches alone.
    std::vector<double> const turned = stateOf(*t);
    CDbTextObject::Sym_X_Liste_Textes(&iter, 0);
    EXPECT_NEAR(notch->Direction_Notch_X, -0.8f, 1e-6);
    EXPECT_NEAR(punch->m12, 1.0, k_TransformTol);
    CDbTextObject::Scale_X_Y_Liste_Textes(&iter, t->Centre, 3.0f, 3.0f);
    EXPECT_NEAR(notch->Direction_Notch_Y, 0.6f, 1e-6);
    // Shows that the mirror and the scaling did act on the path; without it the checks that notch
    // and punch stay the same would also hold for operations that do nothing.
    EXPECT_NE(stateOf(*t), turned);
}

TEST_F(TextTransform, AnglesOfTurnsAndMirrors)
{
    struct Case
    {
        char const* name;
        double angle;
        std::function<void(CDbTextObjectIter*)> apply;
        double expected;
    };
    // Turns by +90 and 180 take off 360 only when the sum goes above it: 390 becomes 30, but 360
    // stays. The -90 turn takes off 90 with no wrap. A mirror in x negates the angle; a mirror in
    // y negates it and takes off another 180, so 30 becomes -210.
    Case const cases[] = {
        {"300 +90", 300, [](CDbTextObjectIter* i) { CDbTextObject::Rot_Liste_Textes_90(i, t_Point2D()); }, 30},
        {"270 +90 stays 360", 270, [](CDbTextObjectIter* i) { CDbTextObject::Rot_Liste_Textes_90(i, t_Point2D()); },
         360},
        {"0 -90", 0, [](CDbTextObjectIter* i) { CDbTextObject::Rot_Liste_Textes_Moins_90(i, t_Point2D()); }, -90},
        {"-300 -90 never wraps", -300,
         [](CDbTextObjectIter* i) { CDbTextObject::Rot_Liste_Textes_Moins_90(i, t_Point2D()); }, -390},
        {"200 +180", 200, [](CDbTextObjectIter* i) { CDbTextObject::Rot_Liste_Textes_180(i, t_Point2D()); }, 20},
        {"mirror in x", 30, [](CDbTextObjectIter* i) { CDbTextObject::Sym_X_Liste_Textes(i, 0); }, -30},
        {"mirror in y", 30, [](CDbTextObjectIter* i) { CDbTextObject::Sym_Y_Liste_Textes(i, 0); }, -210},
    };
    for (Case const& k : cases) {
        SCOPED_TRACE(k.name);
        // Each row needs texts that start at its own angle. The iterator is built after the new
        // list is in place, because it walks the list it was given.
        CDbTextObject::Detruire_Liste_De_Textes(&list);
        list = new t_Liste_VoidPtr();
        CDbTextObject* t = onPath(k.angle);
        CDbTextObject* p = plain(0, 0, k.angle);
        CDbTexObjectVoidPtrIter iter(*list);
        k.apply(&iter);
        EXPECT_DOUBLE_EQ(t->Angle, k.expected);
        // The plain text after the path text is the first with at most one element:
        // the turns skip it, the mirrors do not.
        bool const turn = std::string(k.name).find("mirror") == std::string::npos;
        EXPECT_DOUBLE_EQ(p->Angle, turn ? k.angle : k.expected);
    }
}

TEST_F(TextTransform, FineRotationTruncatesTheAngleAndMapsCentresAndPaths)
{
    struct Case
    {
        double degrees;
        double angle;
        double expected;
    };
    // Whole degrees are added and the expected angle is the remainder of the sum by 180, with its
    // sign: 170 + 20 = 190 gives 10, -170 - 20 = -190 gives -10, and 90 + 90 = 180 gives 0. The
    // rows with 45 and 90 check that a whole angle does not lose a degree to rounding in the
    // matrix.
    Case const cases[] = {{20.5, 170, 10}, {-20.5, -170, -10}, {45, 10, 55}, {90, 90, 0}};
    for (Case const& k : cases) {
        SCOPED_TRACE(k.degrees);
        CDbTextObject::Detruire_Liste_De_Textes(&list);
        list = new t_Liste_VoidPtr();
        // The plain text comes first in the list and is still expected to turn: unlike the quarter
        // and half turns, the fine rotation passes over no text.
        CDbTextObject* p = plain(3, 1, k.angle);
        CDbTextObject* t = onPath(k.angle);
        double m[6];
        t_Point2D const c(1, 1);
        Eval_Mat_Rot_Fine(m, c, k.degrees * k_Pi / 180.0);
        t_Point_KIV* first = pathPoint(*t, 0);
        // Stored minus drawn position, taken before the rotation. It can be used again afterwards
        // only because the centre of a path text stays put, which the last check of the loop
        // confirms for x.
        t_Point2D const d(t->Origine_Chemin.x - t->Centre.x, t->Origine_Chemin.y - t->Centre.y);
        double const drawnX = first->x - d.x;
        double const drawnY = first->y - d.y;
        CDbTexObjectVoidPtrIter iter(*list);
        CDbTextObject::Rotation_Fine_Liste_Textes(&iter, m);
        EXPECT_DOUBLE_EQ(p->Angle, k.expected);
        EXPECT_DOUBLE_EQ(t->Angle, k.expected);
        double const r = k.degrees * k_Pi / 180.0;
        // The plain text starts 2 to the right of the centre (1, 1), so it ends at that radius in
        // the direction of the rotation. Positions follow the full 20.5 degrees although the
        // stored angle takes only 20.
        EXPECT_NEAR(p->Centre.x, 1 + 2 * std::cos(r), 1e-9);
        EXPECT_NEAR(p->Centre.y, 1 + 2 * std::sin(r), 1e-9);
        EXPECT_NEAR(first->x - d.x, 1 + (drawnX - 1) * std::cos(r) - (drawnY - 1) * std::sin(r), 1e-9);
        EXPECT_NEAR(first->y - d.y, 1 + (drawnX - 1) * std::sin(r) + (drawnY - 1) * std::cos(r), 1e-9);
        EXPECT_EQ(t->Centre.x, 3.0);
    }
}

TEST_F(TextTransform, MirrorsSwapAlignmentOfPathTexts)
{
    CDbTextObject* t = onPath();
    CDbTextObject* p = plain(2, 2);
    p->Alignement = Qt::AlignLeft | Qt::AlignTop;
    CDbTexObjectVoidPtrIter iter(*list);
    CDbTextObject::Sym_X_Liste_Textes(&iter, 0);
    EXPECT_EQ(t->Alignement, int(Qt::AlignLeft | Qt::AlignBottom));
    EXPECT_EQ(p->Alignement, int(Qt::AlignLeft | Qt::AlignTop));
    EXPECT_EQ(p->Centre.y, -2.0);
    CDbTextObject::Sym_Y_Liste_Textes(&iter, 0);
    // The mirror in y swaps both parts of the alignment, left with right and also bottom with top,
    // while the mirror in x swaps only top and bottom. This goes with the extra half turn it gives
    // the angle.
    EXPECT_EQ(t->Alignement, int(Qt::AlignRight | Qt::AlignTop));
    EXPECT_EQ(p->Centre.x, -2.0);
    // A horizontally centred text has no side to swap, so only its vertical part changes.
    t->Alignement = Qt::AlignHCenter | Qt::AlignBottom;
    CDbTextObject::Sym_Y_Liste_Textes(&iter, 0);
    EXPECT_EQ(t->Alignement, int(Qt::AlignHCenter | Qt::AlignTop));
}

TEST_F(TextTransform, OneElementPathScalesByItsCentreAndMirrorsByItsPath)
{
    auto* t = new CDbTextObject();
    LaybookTest::PointPtr only = LaybookTest::pointAt(4, 4);
    t->setPath({only.get()});
    t->Centre.x = 2;
    t->Centre.y = 2;
    list->Ajouter_Fin(t);
    CDbTexObjectVoidPtrIter iter(*list);
    CDbMarkPointObject c;
    CDbTextObject::Scale_X_Y_Liste_Textes(&iter, c, 3.0f, 3.0f);
    // With a single element the scaling treats the text like a plain one: the centre goes from 2
    // to 2 * 3 = 6 about the origin and the stored point stays. The mirror below does the opposite
    // and moves the point, not the centre.
    EXPECT_EQ(t->Centre.x, 6.0);
    EXPECT_EQ(pathPoint(*t, 0)->x, 4.0);
    CDbTextObject::Sym_Y_Liste_Textes(&iter, 0);
    EXPECT_EQ(t->Centre.x, 6.0);
    // Stored 4, offset -6: drawn 10, mirrored -10, stored -16.
    EXPECT_EQ(pathPoint(*t, 0)->x, -16.0);

    CDbTextObject::Add_Vect_Liste_Textes(&iter, t_Point2D(1, -1));
    EXPECT_EQ(t->Centre.x, 7.0);
    EXPECT_EQ(t->Centre.y, 5.0);
}

TEST_F(TextTransform, NullIteratorsAndEntriesAreRefusedBeforeAnyChange)
{
    CDbTextObject* t = plain(1, 1, 10);
    // The null entry stands after a valid text, so an operation that checked entries only as it
    // reached them would already have handled the text before failing.
    list->Ajouter_Fin(nullptr);
    std::vector<double> const before = stateOf(*t);
    CDbTexObjectVoidPtrIter iter(*list);
    double m[6] = {1, 0, 0, 0, 1, 0};
    CDbMarkPointObject c;
    std::vector<std::function<void(CDbTextObjectIter*)>> const operations = {
        [](CDbTextObjectIter* i) { CDbTextObject::Rot_Liste_Textes_90(i, t_Point2D(5, 5)); },
        [](CDbTextObjectIter* i) { CDbTextObject::Rot_Liste_Textes_Moins_90(i, t_Point2D(5, 5)); },
        [](CDbTextObjectIter* i) { CDbTextObject::Rot_Liste_Textes_180(i, t_Point2D(5, 5)); },
        [&](CDbTextObjectIter* i) { CDbTextObject::Rotation_Fine_Liste_Textes(i, m); },
        [](CDbTextObjectIter* i) { CDbTextObject::Sym_X_Liste_Textes(i, 3); },
        [](CDbTextObjectIter* i) { CDbTextObject::Sym_Y_Liste_Textes(i, 3); },
        [&](CDbTextObjectIter* i) { CDbTextObject::Scale_X_Y_Liste_Textes(i, c, 2.0f, 2.0f); },
        [](CDbTextObjectIter* i) { CDbTextObject::Add_Vect_Liste_Textes(i, t_Point2D(1, 1)); },
    };
    for (std::size_t k = 0; k < operations.size(); ++k) {
        SCOPED_TRACE(k);
        // A null entry in the list and a null iterator are refused with the same assertion, and
        // the text must be exactly as before after both.
        KivTest::expectThrow<AssertionError>([&] { operations[k](&iter); }, "Invalid Operation");
        KivTest::expectThrow<AssertionError>([&] { operations[k](nullptr); }, "Invalid Operation");
        EXPECT_EQ(stateOf(*t), before);
    }
}

TEST_F(TextTransform, DragChecksTheLayerAndItsTextsFirst)
{
    CDbTissusObject fabric;
    fabric.Layers = new CDbLayerTissuObjectsTable();
    fabric.Layers->push_back(Nouveau_Layer_Tissu());
    fabric.Layers->push_back(Nouveau_Layer_Tissu());
    (*fabric.Layers)[0]->Largeur = 150;
    (*fabric.Layers)[1]->Textes = new t_Liste_VoidPtr();
    // Layers are numbered from 1 while the table is indexed from 0: layer 1 is entry 0, which has
    // the width 150.
    EXPECT_EQ(fabric.Get_Largeur_Layer_Tissu(1), 150.0);
    CDbTextObject text;
    CDbMarkPointObject v;
    v.x = 2;
    // With two layers the valid numbers are 1 and 2, so these are the values just below and just
    // above the range and a negative one. They raise FatalError, not the assertion used for the
    // cases further down.
    for (short bad : {short(0), short(3), short(-2)}) {
        SCOPED_TRACE(bad);
        KivTest::expectThrow<FatalError>([&] { text.Transform(nullptr, &fabric, bad, v); }, "Invalid layer.");
    }
    // Layer 1 has no text list, layer 2 an empty one.
    KivTest::expectThrow<AssertionError>([&] { text.Transform(nullptr, &fabric, 1, v); }, "Invalid Operation");
    KivTest::expectThrow<AssertionError>([&] { text.Transform(nullptr, &fabric, 2, v); }, "Invalid Operation");
    KivTest::expectThrow<AssertionError>([&] { text.Transform(nullptr, nullptr, 1, v); }, "Invalid Operation");
    // After all the refused drags neither the displacement nor the text has changed, so the checks
    // run before anything is moved.
    EXPECT_EQ(v.x, 2.0);
    EXPECT_EQ(text.Centre.x, 0.0);

    text.Add_Vect_Texte(v);
    EXPECT_EQ(text.Centre.x, 2.0);
}
