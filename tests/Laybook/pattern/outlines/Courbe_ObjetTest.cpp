// The curve object: Bezier weights and the work curve, inner points and the
// control point, slots and their vector types, copies, destruction, sub-objects,
// selection, the point walker and the directions along a contour holding a curve.

#include "Laybook/pattern/outlines/Courbe_Objet.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/containers/NIntListe.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/pattern/outlines/Gabarit_Objet.h"
#include "Laybook/pattern/points/Point_KIV.h"
#include "tests/Laybook/LaybookTestSupport.h"
#include "tests/Laybook/PatternFixtures.h"

#include <gtest/gtest.h>

#include <QVector>

#include <functional>
#include <memory>
#include <vector>

using KivSystem::AssertionError;
using KivSystem::FatalError;
using LaybookTest::PatternFixture;
using LaybookTest::thrownText;

namespace {

using Points = std::vector<t_Point_KIV*>;

// Deletes a curve that no outline holds, leaving its ends to their owner.
struct CurveDeleter
{
    // Slots 1 and 10 are emptied first, so the delete finds no ends in the curve and the points
    // stay valid for whoever made them. The eight inner vectors and the control vector are still
    // in place when the destructor runs. unique_ptr calls its deleter only for a non-null pointer,
    // so courbe needs no test here.
    void operator()(Courbe_Objet* courbe) const
    {
        courbe->Vecteurs[0] = nullptr;
        courbe->Vecteurs[9] = nullptr;
        delete courbe;
    }
};
using OwnedCurve = std::unique_ptr<Courbe_Objet, CurveDeleter>;

// The ten vectors in slot order.
Points vectorsOf(Courbe_Objet const& courbe)
{
    // Copies the pointers, not the points, so comparing two results tells whether the same vector
    // objects sit in the same slots.
    return Points(std::begin(courbe.Vecteurs), std::end(courbe.Vecteurs));
}

// Every vector a walk hands out, in order.
Points walk(t_Iter_Courbe_Points& iter)
{
    Points out;
    t_Point_KIV* vecteur = nullptr;
    // The walk ends on the return value and not on a null vector, because an empty slot is handed
    // out as null and has to show up in the result. The limit of 20, twice the number of slots,
    // keeps a walker that never finishes from hanging the test.
    while (iter.Suivant(vecteur) && out.size() < 20)
        out.push_back(vecteur);
    return out;
}

// Takes slot numbers from 1 to 10, both ends included, and runs downwards when from is greater
// than to. slotRange(c, 9, 2) reads Vecteurs[8] down to Vecteurs[1], which makes eight vectors.
Points slotRange(Courbe_Objet const& courbe, int from, int to)
{
    Points out;
    // The comparison and the step both depend on from <= to, so the two conditions have to change
    // together or the loop runs out of the slots.
    for (int k = from; from <= to ? k <= to : k >= to; k += from <= to ? 1 : -1)
        out.push_back(courbe.Vecteurs[k - 1]);
    return out;
}

// The curve of the examples: (0, 0) to (9, 0) with its control point at (4.5, 9).
struct BezierExample : ::testing::Test
{
    // Members are built in this order and destroyed in the reverse one. The fixture has to come
    // first: the ends are made through it, and the curve must go while they still exist.
    PatternFixture fixture;
    t_Point_KIV* debut = fixture.loosePoint(0, 0);
    t_Point_KIV* fin = fixture.loosePoint(9, 0);
    OwnedCurve courbe{new Courbe_Objet(debut, t_Point2D(4.5, 9), fin)};
};

// ---------------------------------------------------------------------------------
// Weights and the work curve

TEST(Courbe_Objet, BezierWeightsAreReadyBeforeAnyInitialisation)
{
    // Holds only until Initialiser_Globales_Courbes has run, and the next test leaves g_Courbe
    // set. This test therefore has to come before it when both share a process.
    EXPECT_EQ(g_Courbe, nullptr) << "nothing has run the curve globals in this process";
    struct Row
    {
        int j;
        double b1, b2, b3;
    };
    // Index j stands for t = (j + 1) / 9. For j = 0, t is 1/9 and the weights are (8/9)² = 64/81,
    // 2 x 1/9 x 8/9 = 16/81 and (1/9)² = 1/81. For j = 7, t is 8/9 and the first and third weights
    // change places.
    for (Row const& row : {Row{0, 64.0 / 81, 16.0 / 81, 1.0 / 81}, Row{7, 1.0 / 81, 16.0 / 81, 64.0 / 81}}) {
        EXPECT_NEAR(Courbe_Objet::Bez_Facteur_Vecteur_1[row.j], row.b1, 1e-15) << row.j;
        EXPECT_NEAR(Courbe_Objet::Bez_Facteur_Vecteur_2[row.j], row.b2, 1e-15) << row.j;
        EXPECT_NEAR(Courbe_Objet::Bez_Facteur_Vecteur_3[row.j], row.b3, 1e-15) << row.j;
    }
    for (int j = 0; j < 8; ++j) {
        // The rule's own arithmetic, bit for bit: t = i x 0.1111111111111111, not i / 9.
        double const t = (j + 1) * 0.1111111111111111;
        // EXPECT_EQ compares doubles exactly here, so even an algebraically equal form such as 1 -
        // 2t + t² could fail on its last bit.
        EXPECT_EQ(Courbe_Objet::Bez_Facteur_Vecteur_1[j], (1 - t) * (1 - t)) << j;
        EXPECT_EQ(Courbe_Objet::Bez_Facteur_Vecteur_2[j], 2 * t * (1 - t)) << j;
        EXPECT_EQ(Courbe_Objet::Bez_Facteur_Vecteur_3[j], t * t) << j;
        // The three weights are the expansion of ((1 - t) + t)², so they add up to 1 apart from
        // rounding. Without that, moving all three points by the same amount would not move the
        // curve by that amount.
        EXPECT_NEAR(Courbe_Objet::Bez_Facteur_Vecteur_1[j] + Courbe_Objet::Bez_Facteur_Vecteur_2[j] +
                        Courbe_Objet::Bez_Facteur_Vecteur_3[j],
                    1.0, 1e-15)
            << j;
    }
}

TEST(Courbe_Objet, TheWorkCurveHoldsTenVectorsOfItsOwnAndIsReplacedWhole)
{
    Initialiser_Globales_Courbes();
    ASSERT_NE(g_Courbe, nullptr);
    // Kept for its address only. Once the globals are initialised again it is compared but never
    // dereferenced, since the first curve may be gone by then.
    Courbe_Objet const* const premiere = g_Courbe.get();
    for (t_Point_KIV const* vecteur : g_Courbe->Vecteurs) {
        ASSERT_NE(vecteur, nullptr);
        EXPECT_EQ(vecteur->Type_Vecteur, 0) << "placed straight into the slots, types unchanged";
    }
    EXPECT_NE(g_Courbe->Vecteur_Ctl, nullptr);

    // The work curve computes like any curve.
    *g_Courbe->Vecteurs[0] = t_Point2D(0, 0);
    *g_Courbe->Vecteurs[9] = t_Point2D(9, 0);
    *g_Courbe->Vecteur_Ctl = t_Point2D(4.5, 9);
    Calcule_Courbe(g_Courbe.get());
    // Vector 2 lies at t = 1/9, so x = 64/81 x 0 + 16/81 x 4.5 + 1/81 x 9 = (72 + 9) / 81 = 1.
    EXPECT_NEAR(g_Courbe->Vecteurs[1]->x, 1.0, 1e-12);

    Initialiser_Globales_Courbes();
    ASSERT_NE(g_Courbe, nullptr);
    EXPECT_NE(g_Courbe.get(), premiere);
    // Vector 2 stood at x = 1 after the computation above. Finding it at the origin shows that
    // nothing of the first work curve is carried over.
    EXPECT_EQ(static_cast<t_Point2D const&>(*g_Courbe->Vecteurs[1]), t_Point2D(0, 0));
}

// ---------------------------------------------------------------------------------
// Inner points, control point, rectangle, length, reversal

TEST_F(BezierExample, InnerPointsLieOnTheBezierAndGiveTheControlPointBack)
{
    Calcule_Courbe(courbe.get());
    // Vector k + 1 lies at t = k / 9. The control point is halfway between the ends in x, so x
    // comes out as 9t, that is 1 for vector 2 and 8 for vector 9. Both ends have y = 0, which
    // leaves y = 2t(1 - t) x 9: 16/9 at t = 1/9 and again at t = 8/9.
    EXPECT_NEAR(courbe->Vecteurs[1]->x, 1.0, 1e-12);
    EXPECT_NEAR(courbe->Vecteurs[1]->y, 16.0 / 9, 1e-12);
    EXPECT_NEAR(courbe->Vecteurs[8]->x, 8.0, 1e-12);
    EXPECT_NEAR(courbe->Vecteurs[8]->y, 16.0 / 9, 1e-12);
    // Vector 5 has t = 4/9, so y = 18 x 4/9 x 5/9 = 40/9, about 4.44.
    EXPECT_NEAR(courbe->Vecteurs[4]->y, 2 * 9 * (4.0 / 9) * (5.0 / 9), 1e-12);
    for (int k = 1; k < 9; ++k)
        EXPECT_EQ(courbe->Vecteurs[k]->Type_Vecteur, 3) << k + 1;

    // The control point is first moved far away, so the right answer below cannot be a leftover.
    // It also shows that setting the control point leaves the inner points where they are; had
    // they followed, the recalculation would give (-20, 40) back.
    Set_Courbe_Ctl(courbe.get(), -20, 40);
    // Each inner point gives one estimate of the control point by solving the Bezier formula for
    // it. For vector 2 the ends add nothing to y, so the estimate is (16/9) / (16/81) = 9.
    C_Recalcule_Controle(courbe.get());
    double x = 0;
    double y = 0;
    Get_Courbe_Ctl(courbe.get(), &x, &y);
    EXPECT_NEAR(x, 4.5, 1e-9);
    EXPECT_NEAR(y, 9.0, 1e-9);

    // Off the Bezier the answer is the mean of the eight estimates, not a fit: moving
    // vector 2 up by 1 moves its estimate by 1 / b2 and the mean by an eighth of it.
    courbe->Vecteurs[1]->y += 1;
    C_Recalcule_Controle(courbe.get());
    // The weight b2 of vector 2 is 16/81, so its estimate rises by 81/16 = 5.0625 and the mean by
    // an eighth of that, about 0.633. The control point ends up near y = 9.633.
    EXPECT_NEAR(courbe->Vecteur_Ctl->y, 9.0 + (1.0 / Courbe_Objet::Bez_Facteur_Vecteur_2[0]) / 8, 1e-9);
}

TEST_F(BezierExample, RectangleLengthAndReversal)
{
    Calcule_Courbe(courbe.get());
    Rect_Reel const rect = Get_Courbe_Rect_Englobant(courbe.get());
    // The ends and the control point span 0 to 9 in both x and y, and the rectangle goes 1.3
    // beyond that on each side. The top shows that the control point counts: the curve itself
    // rises no higher than y = 4.5, yet Haut is 9 + 1.3.
    EXPECT_FALSE(rect.Vide);
    EXPECT_DOUBLE_EQ(rect.Gauche, -1.3);
    EXPECT_DOUBLE_EQ(rect.Bas, -1.3);
    EXPECT_DOUBLE_EQ(rect.Droite, 10.3);
    EXPECT_DOUBLE_EQ(rect.Haut, 10.3);

    // The vectors are remembered by address and their positions by value, so the two effects can
    // be told apart: Inverser moves pointers between slots, while the points themselves keep their
    // places.
    Points const before = vectorsOf(*courbe);
    std::vector<t_Point2D> positions;
    for (t_Point_KIV* vecteur : before)
        positions.push_back(*vecteur);
    courbe->Inverser();
    Points const after = vectorsOf(*courbe);
    for (int k = 0; k < 10; ++k)
        EXPECT_EQ(after[k], before[9 - k]) << k + 1;
    EXPECT_EQ(courbe->Extremite(1), fin);
    EXPECT_EQ(courbe->Extremite(2), debut);
    // Computing again after the reversal must change nothing. The weights for t and 1 - t mirror
    // each other, so every vector object gets the position it already had, now worked out from the
    // other end.
    Calcule_Courbe(courbe.get());
    for (int k = 0; k < 10; ++k)
        EXPECT_EQ(static_cast<t_Point2D const&>(*before[k]), positions[k]) << "point " << k + 1 << " stays put";

    // Ten vectors on a line at steps of 1.
    for (int k = 0; k < 10; ++k)
        *courbe->Vecteurs[k] = t_Point2D(k, 0);
    // Ten vectors make nine steps of length 1. The control vector is still away from this line and
    // has no part in the length.
    EXPECT_DOUBLE_EQ(Get_Longueur_Courbe(courbe.get()), 9.0);
}

TEST(Courbe_Objet, ComputationsNeedEverySlot)
{
    // A plain unique_ptr is enough here, without CurveDeleter, because no slot of this curve is
    // ever filled.
    std::unique_ptr<Courbe_Objet> vide(Nouvelle_Courbe());
    EXPECT_THROW(Calcule_Courbe(vide.get()), AssertionError);
    EXPECT_THROW(C_Recalcule_Controle(vide.get()), AssertionError);
    EXPECT_THROW(Get_Longueur_Courbe(vide.get()), AssertionError);
    EXPECT_THROW(Get_Courbe_Rect_Englobant(vide.get()), AssertionError);
}

// ---------------------------------------------------------------------------------
// Slots and vector types

TEST(Courbe_Objet, SlotsGiveInnerPointsTheirTypeAndRefuseItAtTheEnds)
{
    PatternFixture fixture;
    std::unique_ptr<Courbe_Objet> courbe(Nouvelle_Courbe());
    t_Point_KIV* plain = fixture.loosePoint(0, 0, 1);
    t_Point_KIV* inner = fixture.loosePoint(1, 0, 3);

    // An ordinary vector of type 1 becomes type 3 by being put in an inner slot, so this call
    // changes the vector as well as the curve.
    Set_Courbe_Vect_I(courbe.get(), plain, 5);
    EXPECT_EQ(plain->Type_Vecteur, 3);
    EXPECT_EQ(Get_Courbe_Vecteur_i(courbe.get(), 5), plain);
    courbe->Vecteurs[4] = nullptr;

    t_Point_KIV* end = fixture.loosePoint(2, 0, 1);
    // Slots 1 and 10 take the vector with its type as it is, but a vector already of type 3 is
    // refused there. The refusal comes before the store, so slot 10 is still null afterwards.
    Set_Courbe_Vect_I(courbe.get(), end, 1);
    EXPECT_EQ(end->Type_Vecteur, 1);
    EXPECT_EQ(thrownText<FatalError>([&] { Set_Courbe_Vect_I(courbe.get(), inner, 10); }), "Unexpected error.");
    EXPECT_EQ(courbe->Vecteurs[9], nullptr);

    // Slot numbers run from 1 to 10. The values tried are the neighbours of that range and a
    // negative number, and both the setter and the getter have to refuse them.
    for (short i : {short(0), short(11), short(-1)}) {
        EXPECT_EQ(thrownText<FatalError>([&] { Set_Courbe_Vect_I(courbe.get(), end, i); }), "Unexpected error.") << i;
        EXPECT_EQ(thrownText<FatalError>([&] { Get_Courbe_Vecteur_i(courbe.get(), i); }), "Unexpected error.") << i;
    }

    // Ends set by number look at no type.
    courbe->Set_Extremite(2, inner);
    EXPECT_EQ(courbe->Vecteurs[9], inner);
    EXPECT_EQ(courbe->Extremite(2), inner) << "2 is vector 10";
    EXPECT_EQ(courbe->Extremite(1), end);
    // Extremite counts ends, not slots: 1 and 2 are valid, and 10 is refused although slot 10 is
    // the second end.
    EXPECT_EQ(thrownText<FatalError>([&] { courbe->Extremite(10); }), "Unexpected error.");
    EXPECT_EQ(thrownText<FatalError>([&] { courbe->Set_Extremite(0, end); }), "Unexpected error.");
    // Both filled slots hold points that came from the fixture, so they are emptied before the
    // unique_ptr deletes the curve.
    Set_Courbe_NIL(courbe.get());
    for (t_Point_KIV const* vecteur : courbe->Vecteurs)
        EXPECT_EQ(vecteur, nullptr);
    EXPECT_NE(courbe->Vecteur_Ctl, nullptr) << "the control vector stays";
}

TEST(Courbe_Objet, BuildingOnTwoEndsTurnsACurvePointEndIntoAnOrdinaryOne)
{
    PatternFixture fixture;
    t_Point_KIV* curve_point = fixture.loosePoint(0, 0, 3);
    t_Point_KIV* plain = fixture.loosePoint(9, 0, 1);
    OwnedCurve courbe(new Courbe_Objet(curve_point, t_Point2D(4, 4), plain));
    // The constructor turns type 3 into type 2 at an end, whereas Set_Courbe_Vect_I would refuse
    // such a vector. Type 1 is left alone.
    EXPECT_EQ(curve_point->Type_Vecteur, 2);
    EXPECT_EQ(plain->Type_Vecteur, 1);
    EXPECT_EQ(static_cast<t_Point2D const&>(*courbe->Vecteur_Ctl), t_Point2D(4, 4));
    for (int k = 1; k < 9; ++k) {
        ASSERT_NE(courbe->Vecteurs[k], nullptr);
        EXPECT_EQ(courbe->Vecteurs[k]->Type_Vecteur, 3);
    }
    // The inner points may be allocated only into empty slots. The constructor has already filled
    // them, and a second allocation would overwrite the only pointers the curve has to the first
    // eight.
    EXPECT_THROW(courbe->Allouer_Points_Internes(), AssertionError) << "the inner slots are filled";
    EXPECT_THROW(Courbe_Objet(nullptr, t_Point2D(0, 0), plain), AssertionError);
}

// ---------------------------------------------------------------------------------
// Copies

TEST_F(BezierExample, CopiesOfACurve)
{
    Calcule_Courbe(courbe.get());

    // Mode 1 copies the identifiers of the curve and of its control vector but makes a control
    // vector of its own. All ten slots stay null, so an ordinary delete will do.
    std::unique_ptr<Courbe_Objet> bare(new Courbe_Objet(courbe.get(), 1));
    EXPECT_EQ(bare->Get_Num_ID(), courbe->Get_Num_ID()) << "mode 1 keeps the identifier";
    EXPECT_NE(bare->Vecteur_Ctl, courbe->Vecteur_Ctl);
    EXPECT_EQ(bare->Vecteur_Ctl->Get_Num_ID(), courbe->Vecteur_Ctl->Get_Num_ID());
    EXPECT_EQ(vectorsOf(*bare), Points(10, nullptr));

    for (bool avec_extremites : {false, true}) {
        // The flag decides only about slots 1 and 10. The eight inner vectors are copied in both
        // cases, as new objects at the same positions.
        OwnedCurve copy(new Courbe_Objet(courbe.get(), avec_extremites, 0));
        SCOPED_TRACE(avec_extremites ? "with its ends" : "without its ends");
        EXPECT_NE(copy->Get_Num_ID(), courbe->Get_Num_ID()) << "mode 0 takes a fresh identifier";
        for (int k = 1; k < 9; ++k) {
            ASSERT_NE(copy->Vecteurs[k], nullptr);
            EXPECT_NE(copy->Vecteurs[k], courbe->Vecteurs[k]);
            EXPECT_EQ(static_cast<t_Point2D const&>(*copy->Vecteurs[k]), *courbe->Vecteurs[k]);
            EXPECT_EQ(copy->Vecteurs[k]->Type_Vecteur, 3);
        }
        if (avec_extremites) {
            ASSERT_NE(copy->Vecteurs[0], nullptr);
            EXPECT_NE(copy->Vecteurs[0], debut);
            EXPECT_EQ(static_cast<t_Point2D const&>(*copy->Vecteurs[9]), *fin);
            // The copies of the ends are the caller's.
            Detruire_Vecteur_Objet(&copy->Vecteurs[0]);
            Detruire_Vecteur_Objet(&copy->Vecteurs[9]);
        } else {
            EXPECT_EQ(copy->Vecteurs[0], nullptr);
            EXPECT_EQ(copy->Vecteurs[9], nullptr);
        }
    }

    QVector<t_Point_KIV*> vecteurs;
    for (int k = 0; k < 10; ++k)
        vecteurs.append(fixture.loosePoint(k, 1, 1));
    {
        // This form takes the ten vectors of the list as they are, in slot order. Even the inner
        // ones keep type 1, unlike vectors put in through Set_Courbe_Vect_I.
        Courbe_Objet mapped(*courbe, 2, vecteurs);
        for (int k = 0; k < 10; ++k) {
            EXPECT_EQ(mapped.Vecteurs[k], vecteurs[k]) << k + 1;
            EXPECT_EQ(mapped.Vecteurs[k]->Type_Vecteur, 1) << "placed unchanged";
        }
        // The inner vectors are the outline's here: hand them back before the curve goes.
        Set_Courbe_NIL(&mapped);
    }
    // Nine vectors remain for ten slots, and the constructor has to refuse the list as a whole.
    vecteurs.removeLast();
    EXPECT_THROW(Courbe_Objet(*courbe, 2, vecteurs), AssertionError) << "a short list is never read past its end";
    EXPECT_THROW(Courbe_Objet(static_cast<Courbe_Objet const*>(nullptr), 0), AssertionError);
}

// ---------------------------------------------------------------------------------
// Destruction

TEST_F(BezierExample, ACurveIsDestroyedOnlyEmptyAndUnchained)
{
    Courbe_Objet* raw = courbe.get();
    // A separate variable is passed because a successful call sets it to null. After a refusal it
    // must still point to the curve, and raw is there to compare it with.
    Courbe_Objet* pointer = raw;
    EXPECT_THROW(Detruire_Courbe(&pointer), AssertionError) << "its slots still hold vectors";
    EXPECT_EQ(pointer, raw);
    EXPECT_NE(raw->Vecteurs[1], nullptr) << "nothing destroyed";

    // Empty the slots by hand, as the removal from an outline does.
    Courbe_Objet suivante;
    raw->Courbe_Suivante = &suivante;
    // The inner vectors are destroyed while the slots still point to them; emptying the slots
    // first would lose them. The loop leaves out slots 1 and 10, whose points are only let go by
    // Set_Courbe_NIL.
    for (int k = 1; k < 9; ++k)
        Detruire_Vecteur_Objet(&raw->Vecteurs[k]);
    Set_Courbe_NIL(raw);
    EXPECT_THROW(Detruire_Courbe(&pointer), AssertionError) << "still chained to a following curve";
    EXPECT_EQ(pointer, raw);
    EXPECT_NE(raw->Vecteur_Ctl, nullptr);

    raw->Courbe_Suivante = nullptr;
    // The fixture has to give up the curve before it is destroyed by hand, or its deleter would
    // write into a deleted object and delete it again.
    courbe.release();
    Detruire_Courbe(&pointer);
    EXPECT_EQ(pointer, nullptr);
    EXPECT_THROW(Detruire_Courbe(&pointer), AssertionError);
    EXPECT_THROW(Detruire_Courbe(nullptr), AssertionError);
    EXPECT_EQ(static_cast<t_Point2D const&>(*debut), t_Point2D(0, 0)) << "the ends are left alone";
}

TEST_F(BezierExample, EmptyingAndDestroyingTakesTheInnerPointsAndLeavesTheEnds)
{
    Courbe_Objet suivante;
    courbe->Courbe_Suivante = &suivante;
    // Filled slots and a following curve are both accepted here, though Detruire_Courbe refuses
    // each of them. The follower is a local object, so the call must not destroy it along with the
    // curve. It takes over the curve, hence the release.
    Vider_Et_Detruire_Courbe(courbe.release());
    EXPECT_EQ(static_cast<t_Point2D const&>(*debut), t_Point2D(0, 0));
    EXPECT_EQ(static_cast<t_Point2D const&>(*fin), t_Point2D(9, 0));
    EXPECT_THROW(Vider_Et_Detruire_Courbe(nullptr), AssertionError);

    // The destructor itself never throws, even on a chained curve.
    auto* chained = new Courbe_Objet();
    chained->Courbe_Suivante = &suivante;
    EXPECT_NO_THROW(delete chained);
}

// ---------------------------------------------------------------------------------
// Sub-objects and selection

TEST_F(BezierExample, SubObjectsAreTheControlVectorThenTheInnerPoints)
{
    t_NIntListe<t_Objet_KIV*> liste;
    courbe->Ajouter_Sous_Objets(&liste);
    std::vector<t_Objet_KIV*> listed;
    for (t_Elem<t_Objet_KIV*>* cell = liste.Get_Premier_Elem(); cell != nullptr; cell = liste.Get_Suivant(cell))
        listed.push_back(cell->Valeur);
    // One control vector and eight inner points make nine. The ends are not listed, as they belong
    // to the outline and can be shared with what comes before and after the curve.
    ASSERT_EQ(listed.size(), 9u);
    EXPECT_EQ(listed[0], courbe->Vecteur_Ctl);
    for (int k = 1; k < 9; ++k)
        EXPECT_EQ(listed[k], courbe->Vecteurs[k]) << k + 1;
    EXPECT_THROW(courbe->Ajouter_Sous_Objets(nullptr), AssertionError);

    CDbID const id_debut = debut->Get_Num_ID();
    CDbID const id_interne = courbe->Vecteurs[4]->Get_Num_ID();
    CDbID const id_courbe = courbe->Get_Num_ID();
    // Gives new identifiers to the curve and to the sub-objects it owns. The old ones are saved
    // above because they cannot be read back afterwards.
    courbe->Tout_Changer_Identificateurs();
    EXPECT_NE(courbe->Get_Num_ID(), id_courbe);
    EXPECT_NE(courbe->Vecteurs[4]->Get_Num_ID(), id_interne);
    EXPECT_EQ(debut->Get_Num_ID(), id_debut) << "the ends are not the curve's";

    std::unique_ptr<Courbe_Objet> vide(Nouvelle_Courbe());
    t_NIntListe<t_Objet_KIV*> seule;
    vide->Ajouter_Sous_Objets(&seule);
    // Empty slots are left out of the list rather than added as null.
    EXPECT_EQ(seule.Get_Nb_Elements(), 1) << "the control vector alone";
}

TEST_F(BezierExample, SelectingACurveTouchesItsInnerPointsOnlyToClearThem)
{
    // The inner points are set separately beforehand, so each case shows whether
    // Set_Selection_Courbe changed them: selected ones stay selected under true, cleared ones stay
    // cleared under true, and selected ones are cleared under false.
    courbe->Set_Selection_Pts_Interns_Courbe(true);
    Set_Selection_Courbe(courbe.get(), true);
    EXPECT_TRUE(Get_Selection_Courbe(courbe.get()));
    EXPECT_TRUE(debut->Selection);
    EXPECT_TRUE(courbe->Vecteurs[3]->Selection);

    courbe->Set_Selection_Pts_Interns_Courbe(false);
    Set_Selection_Courbe(courbe.get(), true);
    EXPECT_FALSE(courbe->Vecteurs[3]->Selection) << "true leaves the inner points as they are";

    courbe->Set_Selection_Pts_Interns_Courbe(true);
    Set_Selection_Courbe(courbe.get(), false);
    EXPECT_FALSE(Get_Selection_Courbe(courbe.get()));
    for (int k = 1; k < 9; ++k)
        EXPECT_FALSE(courbe->Vecteurs[k]->Selection) << "false clears them, point " << k + 1;

    // The control vector has a selection of its own. The curve was deselected just above, so an
    // end selected now could only come from this call.
    Set_Selection_Vecteur_Courbe(courbe.get(), true);
    EXPECT_TRUE(Get_Selection_Vecteur_Courbe(courbe.get()));
    EXPECT_FALSE(debut->Selection) << "the control vector alone";

    // The curve is deselected at this point, so the false below shows that asking for true does
    // not take once one end has type 6.
    fin->Type_Vecteur = 6;
    Set_Selection_Courbe(courbe.get(), true);
    EXPECT_FALSE(Get_Selection_Courbe(courbe.get())) << "an end of an OFF type is never selected";
}

// ---------------------------------------------------------------------------------
// The point walker

TEST_F(BezierExample, TheWalkerHandsOutTheChosenVectorsInTheChosenDirection)
{
    // Start points are matched by position, so the inner points need their real places before
    // at_fifth copies the coordinates of vector 5.
    Calcule_Courbe(courbe.get());
    Courbe_Objet const& c = *courbe;
    struct Row
    {
        char const* name;
        e_Quels_Points_De_Courbe quels;
        e_Sens_Parcours_De_Courbe sens;
        t_Point_KIV* depart;
        Points expected;
    };
    // A different object from debut at the same place. The walk that starts from it shows that the
    // match is made on coordinates and not on the address, and that a start at vector 1 brings
    // this end into a walk over inner points.
    t_Point_KIV* at_first = fixture.loosePoint(0, 0);
    t_Point_KIV* at_fifth = fixture.loosePoint(c.Vecteurs[4]->x, c.Vecteurs[4]->y);
    t_Point_KIV* nowhere = fixture.loosePoint(100, 100);
    Row const rows[] = {
        {"inner, forwards", e_Points_Internes, e_Sens_Direct, nullptr, slotRange(c, 2, 9)},
        {"inner, backwards", e_Points_Internes, e_Sens_Inverse, nullptr, slotRange(c, 9, 2)},
        {"all, forwards", e_Tous_Les_Points, e_Sens_Direct, nullptr, slotRange(c, 1, 10)},
        {"all, backwards", e_Tous_Les_Points, e_Sens_Inverse, nullptr, slotRange(c, 10, 1)},
        {"inner from the position of vector 1", e_Points_Internes, e_Sens_Direct, at_first, slotRange(c, 1, 9)},
        {"inner backwards from vector 5", e_Points_Internes, e_Sens_Inverse, at_fifth, slotRange(c, 5, 2)},
        {"a start that matches nothing", e_Tous_Les_Points, e_Sens_Direct, nowhere, {}},
        {"backwards, a start that matches nothing", e_Points_Internes, e_Sens_Inverse, nowhere, {}},
    };
    for (Row const& row : rows) {
        t_Iter_Courbe_Points iter(c, row.quels, row.sens, row.depart);
        EXPECT_EQ(walk(iter), row.expected) << row.name;
        // Filled with a known vector first, so that a finished walker which wrote null or anything
        // else to its output would be noticed.
        t_Point_KIV* untouched = debut;
        EXPECT_FALSE(iter.Suivant(untouched)) << row.name;
        EXPECT_EQ(untouched, debut) << row.name << ": the output is left as it was";
        iter.Debut();
        EXPECT_EQ(walk(iter), row.expected) << row.name << ", again after Debut";
    }

    t_Point_KIV* const sixth = courbe->Vecteurs[5];
    courbe->Vecteurs[5] = nullptr;
    t_Iter_Courbe_Points holes(c, e_Points_Internes, e_Sens_Direct, nullptr);
    Points const with_hole = walk(holes);
    // The slot is restored before the ASSERT, which leaves the test on failure; the curve would
    // otherwise be torn down without its sixth vector. An inner walk starts at slot 2, so slot 6
    // is found at index 4.
    courbe->Vecteurs[5] = sixth;
    ASSERT_EQ(with_hole.size(), 8u) << "an empty slot counts as a step";
    EXPECT_EQ(with_hole[4], nullptr);
}

TEST_F(BezierExample, TheWalkerFromAnEndAndItsRefusals)
{
    Courbe_Objet const& c = *courbe;
    // Given only an end, the walker covers all ten vectors and takes its direction from that end:
    // forwards from vector 1, backwards from vector 10.
    t_Iter_Courbe_Points from_start(c, debut);
    EXPECT_EQ(walk(from_start), slotRange(c, 1, 10));
    t_Iter_Courbe_Points from_finish(c, fin);
    EXPECT_EQ(walk(from_finish), slotRange(c, 10, 1));

    // A vector of the curve that is not one of its ends gives no direction, so the walker refuses
    // to be built. A null start is caught separately, by an assertion.
    EXPECT_EQ(thrownText<FatalError>([&] { t_Iter_Courbe_Points(c, c.Vecteurs[3]); }), "Initialization fail.");
    EXPECT_THROW(t_Iter_Courbe_Points(c, static_cast<t_Point_KIV const*>(nullptr)), AssertionError);
    EXPECT_EQ(thrownText<FatalError>([&] {
                  // The casts make values outside both enumerations. They are refused on
                  // construction and not treated as one of the known choices.
                  t_Iter_Courbe_Points(c, e_Quels_Points_De_Courbe(2), e_Sens_Direct, nullptr);
              }),
              "Maintain the curve fail.");
    EXPECT_EQ(thrownText<FatalError>([&] {
                  t_Iter_Courbe_Points(c, e_Tous_Les_Points, e_Sens_Parcours_De_Courbe(-1), nullptr);
              }),
              "Maintain the curve fail.");
}

// ---------------------------------------------------------------------------------
// Directions along a contour holding the curve

struct CurveOnARing : ::testing::Test
{
    PatternFixture fixture;
    Gabarit_Objet* outline = fixture.outline({{0, 0}, {9, 0}, {4.5, -5}});
    // The ring is read before the curve is laid in, while it still holds only the three corners.
    // Afterwards index 1 would be an inner point and not b, so abc has to stay declared above
    // courbe.
    Points abc = PatternFixture::ring(outline);
    t_Point_KIV* a = abc[0];
    t_Point_KIV* b = abc[1];
    t_Point_KIV* c = abc[2];
    Courbe_Objet* courbe = fixture.curve(outline, a, t_Point2D(4.5, 9), b);
};

TEST_F(CurveOnARing, EndsAndDirectionsFollowTheContour)
{
    // Three corners plus the eight inner points that the curve brings into the contour.
    ASSERT_EQ(PatternFixture::ring(outline).size(), 11u);
    EXPECT_TRUE(C_Avoir_Sens_Courbe(*courbe));
    EXPECT_EQ(C_Avoir_Premier_Vect_Sens_Contour(courbe, true), a);
    EXPECT_EQ(C_Avoir_Premier_Vect_Sens_Contour(courbe, false), b);
    EXPECT_EQ(C_Avoir_Dernier_Vect_Sens_Contour(courbe, true), b);
    EXPECT_EQ(C_Avoir_Dernier_Vect_Sens_Contour(courbe, false), a);
    // From either end the next vector is the neighbour inside the curve: slot 2 from a in slot 1,
    // slot 9 from b in slot 10. The corner c is no end and is refused.
    EXPECT_EQ(C_Avoir_Vect_Courbure_Suivant(courbe, a), courbe->Vecteurs[1]);
    EXPECT_EQ(C_Avoir_Vect_Courbure_Suivant(courbe, b), courbe->Vecteurs[8]);
    EXPECT_EQ(thrownText<FatalError>([&] { C_Avoir_Vect_Courbure_Suivant(courbe, c); }), "Unexpected error.");

    // Reversed, the curve runs against the contour; the contour itself is unchanged.
    courbe->Inverser();
    EXPECT_FALSE(C_Avoir_Sens_Courbe(*courbe));
    // The contour still runs from a to b, but a now sits in slot 10. The first vector along the
    // contour is therefore found through the direction and not always in slot 1.
    EXPECT_EQ(C_Avoir_Premier_Vect_Sens_Contour(courbe, true), a) << "end 10 now enters first";
    EXPECT_EQ(C_Avoir_Dernier_Vect_Sens_Contour(courbe, true), b);
    courbe->Inverser();

    // A closed curve whose two ends are one vector: end 1 is tested first.
    t_Point_KIV* const seconde = courbe->Vecteurs[9];
    // Only the slot is changed, for one call. The real second end goes back right after, so the
    // curve matches its contour again at teardown.
    courbe->Vecteurs[9] = a;
    EXPECT_EQ(C_Avoir_Vect_Courbure_Suivant(courbe, a), courbe->Vecteurs[1]);
    courbe->Vecteurs[9] = seconde;
}

TEST_F(CurveOnARing, ACurveNotLaidInTheContourHasNoDirection)
{
    // Vectors 2 and 9 swapped for a point off the ring.
    t_Point_KIV* const second = courbe->Vecteurs[1];
    t_Point_KIV* const ninth = courbe->Vecteurs[8];
    t_Point_KIV* const ailleurs = fixture.loosePoint(50, 50);
    // Linked to itself, the point forms a ring of its own: its links can be followed, but they
    // never lead to the curve's ends. It takes the place of both inner neighbours, so neither end
    // leads into the curve any more.
    ailleurs->Vecteur_Suivant = ailleurs->Vecteur_Precedent = ailleurs;
    courbe->Vecteurs[1] = ailleurs;
    courbe->Vecteurs[8] = ailleurs;
    EXPECT_EQ(thrownText<FatalError>([&] { C_Avoir_Sens_Courbe(*courbe); }), "Unexpected error.");
    for (bool sens : {true, false})
        EXPECT_EQ(thrownText<FatalError>([&] { C_Avoir_Premier_Vect_Sens_Contour(courbe, sens); }),
                  "Unexpected error.")
            << sens;
    courbe->Vecteurs[1] = second;
    courbe->Vecteurs[8] = ninth;

    t_Point_KIV* const hors = fixture.loosePoint(7, 7);
    t_Point_KIV* const debut = courbe->Vecteurs[0];
    // This point has no neighbours, which is a broken precondition and gives an AssertionError.
    // The case above, where links exist but do not fit the curve, gives a FatalError.
    courbe->Vecteurs[0] = hors;
    EXPECT_THROW(C_Avoir_Sens_Courbe(*courbe), AssertionError) << "an end in no contour";
    courbe->Vecteurs[0] = debut;
}

TEST_F(CurveOnARing, ReplacingAnEnd)
{
    t_Point_KIV* const d = fixture.loosePoint(0, 1, 1);
    // The result tells whether the old vector was an end of the curve. Here b is found in slot 10
    // and d takes its place; c is a corner outside the curve, so the next call returns false and
    // changes nothing.
    EXPECT_TRUE(C_Remplacer_Vecteur(courbe, b, d));
    EXPECT_EQ(courbe->Vecteurs[9], d);
    EXPECT_FALSE(C_Remplacer_Vecteur(courbe, c, d)) << "no end";
    EXPECT_EQ(courbe->Vecteurs[0], a);
    t_Point_KIV* const curve_point = fixture.loosePoint(0, 2, 3);
    // A type 3 vector is refused as an end here too, and slot 1 still holds a afterwards.
    EXPECT_EQ(thrownText<FatalError>([&] { C_Remplacer_Vecteur(courbe, a, curve_point); }), "Unexpected error.");
    EXPECT_EQ(courbe->Vecteurs[0], a);
    // Puts b back, so the curve ends on a vector of its contour again before the fixture is torn
    // down.
    EXPECT_TRUE(C_Remplacer_Vecteur(courbe, d, b));
}

// ---------------------------------------------------------------------------------
// Null arguments

TEST(Courbe_Objet, EveryFunctionRefusesANullCurve)
{
    PatternFixture fixture;
    t_Point_KIV* p = fixture.loosePoint(0, 0);
    Courbe_Objet* n = nullptr;
    double x = 0;
    struct Row
    {
        char const* name;
        // Each call is wrapped so that it runs inside thrownText and not while the table is being
        // built, where its exception would end the test.
        std::function<void()> call;
    };
    // A valid but empty curve for the rows that test another argument. In the row for the new
    // vector, p is no end of this curve, so the null must be refused before any search for the old
    // one.
    std::unique_ptr<Courbe_Objet> courbe(Nouvelle_Courbe());
    Row const rows[] = {
        {"Get_Courbe_Vecteur_i", [&] { Get_Courbe_Vecteur_i(n, 1); }},
        {"Set_Courbe_Vect_I", [&] { Set_Courbe_Vect_I(n, p, 1); }},
        {"Set_Courbe_Vect_I vector", [&] { Set_Courbe_Vect_I(courbe.get(), nullptr, 1); }},
        {"Get_Courbe_Vecteur_Ctl", [&] { Get_Courbe_Vecteur_Ctl(n); }},
        {"Get_Courbe_Ctl", [&] { Get_Courbe_Ctl(n, &x, &x); }},
        {"Set_Courbe_Ctl", [&] { Set_Courbe_Ctl(n, 1, 1); }},
        {"Set_Courbe_NIL", [&] { Set_Courbe_NIL(n); }},
        {"Calcule_Courbe", [&] { Calcule_Courbe(n); }},
        {"C_Recalcule_Controle", [&] { C_Recalcule_Controle(n); }},
        {"Get_Longueur_Courbe", [&] { Get_Longueur_Courbe(n); }},
        {"Get_Courbe_Rect_Englobant", [&] { Get_Courbe_Rect_Englobant(n); }},
        {"Set_Selection_Courbe", [&] { Set_Selection_Courbe(n, true); }},
        {"Get_Selection_Courbe", [&] { Get_Selection_Courbe(n); }},
        {"Set_Selection_Vecteur_Courbe", [&] { Set_Selection_Vecteur_Courbe(n, true); }},
        {"Get_Selection_Vecteur_Courbe", [&] { Get_Selection_Vecteur_Courbe(n); }},
        {"C_Avoir_Premier_Vect_Sens_Contour", [&] { C_Avoir_Premier_Vect_Sens_Contour(n, true); }},
        {"C_Avoir_Dernier_Vect_Sens_Contour", [&] { C_Avoir_Dernier_Vect_Sens_Contour(n, true); }},
        {"C_Avoir_Vect_Courbure_Suivant", [&] { C_Avoir_Vect_Courbure_Suivant(n, p); }},
        {"C_Avoir_Vect_Courbure_Suivant vector", [&] { C_Avoir_Vect_Courbure_Suivant(courbe.get(), nullptr); }},
        {"C_Remplacer_Vecteur", [&] { C_Remplacer_Vecteur(n, p, p); }},
        {"C_Remplacer_Vecteur new vector", [&] { C_Remplacer_Vecteur(courbe.get(), p, nullptr); }},
        {"C_Avoir_Sens_Courbe of an empty curve", [&] { C_Avoir_Sens_Courbe(*courbe); }},
    };
    // Every row must give an AssertionError with the same text. That keeps a null argument apart
    // from a bad slot number, which gives a FatalError.
    for (Row const& row : rows)
        EXPECT_EQ(thrownText<AssertionError>(row.call), "Invalid Operation") << row.name;
}

} // namespace
