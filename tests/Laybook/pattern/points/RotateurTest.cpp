// Moves of one graded point with its notch direction and punch, the rotators, and the
// grading operations on one point.

#include "Laybook/pattern/points/Rotateur.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/containers/NIntListe.h"
#include "Laybook/pattern/grading/Grad_Reguliere.h"
#include "Laybook/pattern/grading/Gradation.h"
#include "Laybook/pattern/grading/Gradation_Vecteur.h"
#include "Laybook/pattern/points/Point_Caract.h"
#include "Laybook/pattern/points/Point_KIV.h"
#include "tests/Laybook/IrregularGrading.h"
#include "tests/Laybook/LaybookTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using KivSystem::AssertionError;
using KivSystem::FatalError;
using LaybookTest::makeIrregular;
using LaybookTest::nestOfBreaks;
using LaybookTest::thrownText;

namespace {

// Compares each axis against an absolute 1e-9, because turns computed through sine and cosine miss
// round numbers slightly: cos(M_PI / 2) comes out near 6e-17, not 0. A NaN coordinate makes it
// false.
bool near(t_Point2D const& a, t_Point2D const& b)
{
    return std::abs(a.x - b.x) < 1e-9 && std::abs(a.y - b.y) < 1e-9;
}

t_Point2D const& at(t_Point_KIV const& p)
{
    return p;
}

} // namespace

TEST(PointTransforms, RotationCarriesNotchAndPunch)
{
    t_Point_KIV source;
    source = t_Point2D(2, 0);
    source.Caracteristique = 3;
    source.Direction_Notch_X = 1.0f;
    t_Point2D const pivot(1, 0);

    struct Row
    {
        char const* name;
        short targetCharacteristic;
        float x;
        float y;
    };
    // Rotation takes the sine before the cosine, so (1.0, 0.0) is a quarter turn: (2, 0) lies (1,
    // 0) from the pivot, turns to (0, 1) and lands on (1, 1). The notch (1, 0) follows to (0, 1)
    // when the target shares the source's characteristic 3; in the second row the 7s stay, so
    // nothing was written there.
    Row const rows[] = {{"same oriented characteristic", 3, 0.0f, 1.0f}, {"plain target", 1, 7.0f, 7.0f}};
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        t_Point_KIV target;
        target.Caracteristique = row.targetCharacteristic;
        target.Direction_Notch_X = 7.0f;
        target.Direction_Notch_Y = 7.0f;
        Rotation(&source, 1.0, 0.0, &pivot, &target);
        EXPECT_TRUE(near(at(target), t_Point2D(1, 1)));
        EXPECT_FLOAT_EQ(target.Direction_Notch_X, row.x);
        EXPECT_FLOAT_EQ(target.Direction_Notch_Y, row.y);
    }

    // In place, a punch turned a quarter: M x (c s; -s c).
    t_Point_KIV punch;
    punch = t_Point2D(3, 4);
    Set_Carac_Punch(6, &punch);
    punch.Gradation.Evolutions[0] = t_Point2D(1, 0);
    // Source and target are one object, so y has to be computed from the old x. (3, 4) lies (2, 4)
    // from the pivot and turns to (-4, 2), hence (-3, 2); taking the new x for y would give (-3,
    // -4).
    Rotation(&punch, 1.0, 0.0, &pivot, &punch);
    EXPECT_TRUE(near(at(punch), t_Point2D(-3, 2)));
    EXPECT_DOUBLE_EQ(punch.Punch->m11, 0.0);
    EXPECT_DOUBLE_EQ(punch.Punch->m12, 1.0);
    EXPECT_DOUBLE_EQ(punch.Punch->m21, -1.0);
    EXPECT_DOUBLE_EQ(punch.Punch->m22, 0.0);
    EXPECT_EQ(punch.Gradation.Evolutions[0], t_Point2D(1, 0)) << "the grading is not touched";

    EXPECT_EQ(thrownText<AssertionError>([&] { Rotation(&source, 1.0, 0.0, nullptr, &source); }), "Invalid Operation");
}

TEST(PointTransforms, RotatorsTurnPointAndGrading)
{
    t_Point_KIV p;
    p = t_Point2D(2, 0);
    p.Gradation.Evolutions[2] = t_Point2D(1, 0);
    // The angle is in radians. The point turns about the pivot, but its evolutions are
    // displacements and turn without it: (1, 0) becomes (0, 1), whereas turning it about (1, 0)
    // would leave it in place.
    t_Rotateur_Pivot const pivot(M_PI / 2, t_Point2D(1, 0));
    t_Rotateur const& r = pivot;
    r.Rotationne_Point(&p);
    EXPECT_TRUE(near(at(p), t_Point2D(1, 1)));
    EXPECT_TRUE(near(p.Gradation.Evolutions[2], t_Point2D(0, 1)));
    EXPECT_EQ(r.Get_Pivot(), t_Point2D(1, 0));

    // Carries on from the state the pivot rotator left: a half turn about the origin negates both
    // (1, 1) and the evolution (0, 1).
    t_Rotateur_Origine const origine(M_PI);
    origine.Rotationne_Point(&p);
    EXPECT_TRUE(near(at(p), t_Point2D(-1, -1)));
    EXPECT_TRUE(near(p.Gradation.Evolutions[2], t_Point2D(0, -1)));
    EXPECT_EQ(origine.Get_Pivot(), t_Point2D(0, 0));
}

TEST(PointTransforms, AffineMapAndScale)
{
    t_Point_KIV p;
    p = t_Point2D(3, 4);
    p.Caracteristique = 2;
    p.Direction_Notch_X = 0.6f;
    p.Direction_Notch_Y = 0.8f;
    // The six values are two rows, x' = m0 x + m1 y + m2 and y' = m3 x + m4 y + m5, so this one
    // moves (3, 4) to (8, 4). A direction ignores the translation, and the notch stays (0.6, 0.8).
    double shift[6] = {1, 0, 5, 0, 1, 0};
    t_Point2D const centre(10, -10);
    Rotation_Fine_Vect(&p, &centre, shift);
    EXPECT_TRUE(near(at(p), t_Point2D(8, 4)));
    EXPECT_FLOAT_EQ(p.Direction_Notch_X, 0.6f);
    EXPECT_FLOAT_EQ(p.Direction_Notch_Y, 0.8f);

    // The punch takes (m0, m3, m1, m4): a shear (1 2; 0 1) multiplies by (1 0; 2 1).
    t_Point_KIV punch;
    Set_Carac_Punch(5, &punch);
    double shear[6] = {1, 2, 0, 0, 1, 0};
    Rotation_Fine_Vect(&punch, &centre, shear);
    // These are the multiplier's own values, because the punch starts as the identity.
    EXPECT_DOUBLE_EQ(punch.Punch->m11, 1.0);
    EXPECT_DOUBLE_EQ(punch.Punch->m12, 0.0);
    EXPECT_DOUBLE_EQ(punch.Punch->m21, 2.0);
    EXPECT_DOUBLE_EQ(punch.Punch->m22, 1.0);

    t_Point_KIV s;
    s = t_Point2D(3, 4);
    s.Gradation.Evolutions[4] = t_Point2D(1, 1);
    // Scales about (1, 1): x = 1 + (3 - 1) * 2 = 5 and y = 1 + (4 - 1) * 0.5 = 2.5. The last
    // argument decides whether the evolutions are scaled too; they take the factors alone, without
    // the centre, so (1, 1) becomes (2, 0.5).
    Scale_Vecteur(&s, t_Point2D(1, 1), 2, 0.5, false);
    EXPECT_TRUE(near(at(s), t_Point2D(5, 2.5)));
    EXPECT_EQ(s.Gradation.Evolutions[4], t_Point2D(1, 1));
    Scale_Vecteur(&s, t_Point2D(1, 1), 2, 0.5, true);
    EXPECT_EQ(s.Gradation.Evolutions[4], t_Point2D(2, 0.5));
}

TEST(PointTransforms, ProportionalGradingByMode)
{
    t_Point_KIV a;
    a.Gradation.Evolutions[3] = t_Point2D(4, 8);
    a.Paire_Secondaire_X = 4.0f;
    a.Paire_Secondaire_Y = 8.0f;
    t_Point_KIV b;
    b.Gradation.Evolutions[3] = t_Point2D(8, 16);
    b.Paire_Secondaire_X = 8.0f;
    b.Paire_Secondaire_Y = 16.0f;
    struct Row
    {
        char const* name;
        short mode;
        // Distance from a along a path whose full length is passed as 4.
        double d;
        t_Point2D expected;
    };
    // t starts with evolution 4 at (1, 1) and the same secondary pair.
    Row const rows[] = {
        {"both axes, a quarter", 0, 1, t_Point2D(5, 10)},
        {"x only, y 0", 1, 1, t_Point2D(5, 0)},
        {"x only, y kept", 2, 1, t_Point2D(5, 1)},
        {"y only, x 0", 3, 1, t_Point2D(0, 10)},
        {"y only, x kept", 4, 1, t_Point2D(1, 10)},
        {"other mode", 7, 1, t_Point2D(1, 1)},
        {"just past the end counts as the end", 0, 4.000001, t_Point2D(8, 16)},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        t_Point_KIV t;
        t.Gradation.Evolutions[3] = t_Point2D(1, 1);
        t.Paire_Secondaire_X = 1.0f;
        t.Paire_Secondaire_Y = 1.0f;
        // One quarter of the way gives x = 4 + (8 - 4) / 4 = 5 and y = 8 + (16 - 8) / 4 = 10; the
        // mode then picks which axes are written, zeroed or kept. At 4.000001 an unclamped result
        // would be off by about 1e-6, which near would reject.
        Pro_Grade_Vecteur(row.mode, &a, &t, &b, nullptr, row.d, 4);
        EXPECT_TRUE(near(t.Gradation.Evolutions[3], row.expected));
        EXPECT_FLOAT_EQ(t.Paire_Secondaire_X, float(row.expected.x));
        EXPECT_FLOAT_EQ(t.Paire_Secondaire_Y, float(row.expected.y));
    }

    t_Point_KIV t;
    t.Index_Librairie = 2;
    // The tolerance past the end is small: 4.1 on a length of 4 throws, and t keeps both its
    // grading and its library index.
    EXPECT_EQ(thrownText<FatalError>([&] { Pro_Grade_Vecteur(0, &a, &t, &b, nullptr, 4.1, 4); }), "Unexpected error.");
    EXPECT_EQ(t.Gradation.Evolutions[3], t_Point2D(0, 0));
    EXPECT_EQ(t.Index_Librairie, 2);

    // A path of length 0: t takes a's grading, and a's library data with it.
    a.Index_Librairie = 5;
    Pro_Grade_Vecteur(0, &a, &t, &b, nullptr, 0, 0);
    EXPECT_EQ(t.Gradation.Evolutions[3], t_Point2D(4, 8));
    EXPECT_EQ(t.Index_Librairie, 5);
    // An interpolated grading takes no library index: t ends at -1 although a and t both held 5.
    Pro_Grade_Vecteur(0, &a, &t, &b, nullptr, 2, 4);
    EXPECT_EQ(t.Index_Librairie, -1);
}

TEST(PointTransforms, ProportionalGradingOfIrregularPoints)
{
    t_Gradation const nest = nestOfBreaks({3, 4, 4}, 1);
    t_Point_KIV a;
    a.Gradation.Evolutions[3] = t_Point2D(4, 0);
    t_Point_KIV b;
    makeIrregular(b, {t_Point2D(0, 0), t_Point2D(0, 8), t_Point2D(0, 16)});
    t_Point_KIV t;
    Pro_Grade_Vecteur(0, &a, &t, &b, &nest, 2, 4);
    ASSERT_NE(t.Gradation_Irreguliere, nullptr);
    EXPECT_EQ(short(t.Gradation_Irreguliere->Index_Grandeur_Base), 1);
    std::vector<t_Point2D> got(t.Gradation_Irreguliere->Decalages.begin(), t.Gradation_Irreguliere->Decalages.end());
    // With base size 1, a's evolution of (4, 0) counts as the offsets (0, 0), (4, 0), (8, 0).
    // Halfway to b's (0, 0), (0, 8), (0, 16) gives these three.
    EXPECT_EQ(got, (std::vector<t_Point2D>{t_Point2D(0, 0), t_Point2D(2, 4), t_Point2D(4, 8)}));

    // Gradings of another size count are refused before anything changes.
    t_Point_KIV shortB;
    makeIrregular(shortB, {t_Point2D(1, 1), t_Point2D(2, 2)});
    t_Point_KIV untouched;
    EXPECT_EQ(thrownText<FatalError>([&] { Pro_Grade_Vecteur(0, &a, &untouched, &shortB, &nest, 2, 4); }),
              "Invalid size.");
    EXPECT_EQ(untouched.Gradation_Irreguliere, nullptr);
    t_Point_KIV shortT;
    makeIrregular(shortT, {t_Point2D(1, 1), t_Point2D(2, 2)});
    // The target's own offsets must match the nest's three sizes as well, not just those of a and
    // b.
    EXPECT_EQ(thrownText<FatalError>([&] { Pro_Grade_Vecteur(0, &a, &shortT, &b, &nest, 2, 4); }), "Invalid size.");
    EXPECT_EQ(shortT.Gradation_Irreguliere->Get_Gradation(t_0_Based(short(1))), t_Point2D(2, 2));
}

TEST(PointTransforms, ProjectionAndComparison)
{
    t_Point_KIV p;
    p = t_Point2D(1, 1);
    p.Gradation.Evolutions[1] = t_Point2D(3, 5);
    p.Index_Librairie = 4;
    t_Point_KIV a;
    t_Point_KIV b;
    b = t_Point2D(10, 0);
    // The graded position is what gets projected: (1, 1) + (3, 5) = (4, 6) falls on the line a-b
    // at (4, 0), and (4, 0) minus the point gives (3, -1). The point itself is not asked to lie on
    // the line.
    Projection_Gradation(&p, &a, &b);
    EXPECT_TRUE(near(p.Gradation.Evolutions[1], t_Point2D(3, -1)));
    EXPECT_EQ(p.Index_Librairie, -1);

    t_Point_KIV q;
    q.Gradation = p.Gradation;
    EXPECT_TRUE(Vecteurs_Ont_Meme_Gradation(p, q));
    // Equal evolutions are not enough: the library index must agree, and so must the library
    // matrix, as Lib_m21 shows below.
    q.Index_Librairie = 1;
    EXPECT_FALSE(Vecteurs_Ont_Meme_Gradation(p, q));
    p.Index_Librairie = 1;
    EXPECT_TRUE(Vecteurs_Ont_Meme_Gradation(p, q));
    q.Lib_m21 = 0.5f;
    EXPECT_FALSE(Vecteurs_Ont_Meme_Gradation(p, q));
}

TEST(PointTransforms, MediumLock)
{
    t_Gradation unlocked = nestOfBreaks({3, 4}, 1);
    unlocked.Medium_Verrouille = false;
    t_Gradation locked = nestOfBreaks({3, 4}, 1);
    locked.Medium_Verrouille = true;

    struct Row
    {
        t_Point2D e3;
        bool valid;
    };
    // The limit for evolution 3 lies between these two values, so a tiny residue still passes as
    // locked. The unlocked nest accepts both.
    Row const rows[] = {{t_Point2D(0, 0.00005), true}, {t_Point2D(0, 0.0002), false}};
    for (Row const& row : rows) {
        t_Point_KIV p;
        p.Gradation.Evolutions[2] = row.e3;
        EXPECT_TRUE(p.Est_Verrouillage_Medium_Valide(&unlocked));
        EXPECT_EQ(p.Est_Verrouillage_Medium_Valide(&locked), row.valid) << row.e3.y;
        p.Forcer_Verrouillage_Medium(&locked);
        EXPECT_TRUE(p.Est_Verrouillage_Medium_Valide(&locked));
    }

    // An irregular point: its base offset is forced, its evolution 3 is left.
    t_Point_KIV p;
    makeIrregular(p, {t_Point2D(1, 1), t_Point2D(2, 2)}, 2);
    p.Gradation.Evolutions[2] = t_Point2D(3, 3);
    EXPECT_FALSE(p.Est_Verrouillage_Medium_Valide(&locked));
    // Base size 1 has its offset zeroed while size 0 keeps (1, 1). The check still fails
    // afterwards, with evolution 3 at (3, 3).
    p.Forcer_Verrouillage_Medium(&locked);
    EXPECT_EQ(p.Gradation_Irreguliere->Get_Gradation(t_0_Based(short(1))), t_Point2D(0, 0));
    EXPECT_EQ(p.Gradation_Irreguliere->Get_Gradation(t_0_Based(short(0))), t_Point2D(1, 1));
    EXPECT_FALSE(p.Est_Verrouillage_Medium_Valide(&locked));
    EXPECT_EQ(thrownText<AssertionError>([&] { p.Est_Verrouillage_Medium_Valide(nullptr); }), "Invalid Operation");
}

TEST(PointTransforms, SortByCoordinate)
{
    t_Point_KIV p1;
    p1 = t_Point2D(3, 0);
    t_Point_KIV p2;
    p2 = t_Point2D(1, 5);
    t_Point_KIV p3;
    p3 = t_Point2D(2, 2);
    struct Row
    {
        bool byX;
        bool ascending;
        std::vector<t_Point_KIV*> expected;
    };
    Row const rows[] = {
        {true, false, {&p1, &p3, &p2}},
        {false, true, {&p1, &p3, &p2}},
        {true, true, {&p2, &p3, &p1}},
    };
    for (Row const& row : rows) {
        // The sort works in place, so each row needs a fresh list. The insertion order p1, p2, p3
        // matches none of the expected orders, so a sort that did nothing would fail.
        t_NIntListe_Indicee<t_Point_KIV*> list;
        list.Ajouter_Fin(&p1);
        list.Ajouter_Fin(&p2);
        list.Ajouter_Fin(&p3);
        Trier_Liste_Vecteurs(list, row.byX, row.ascending);
        std::vector<t_Point_KIV*> got{list[0], list[1], list[2]};
        EXPECT_EQ(got, row.expected) << row.byX << row.ascending;
    }
}
