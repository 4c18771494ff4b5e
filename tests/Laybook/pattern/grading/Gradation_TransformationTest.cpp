// A point's grading turned, mirrored and scaled, the desizing transfer, the medium
// swap on one point and on a stretch, and the grading of a point between two others.

#include "Laybook/pattern/grading/Gradation_Vecteur.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/geo/MatriceR.h"
#include "Laybook/pattern/grading/Grad_Reguliere.h"
#include "Laybook/pattern/grading/Gradation.h"
#include "Laybook/pattern/outlines/Courbe_Objet.h"
#include "Laybook/pattern/points/Point_KIV.h"
#include "tests/Laybook/IrregularGrading.h"
#include "tests/Laybook/LaybookTestSupport.h"
#include "tests/Laybook/PatternFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using KivSystem::AssertionError;
using KivSystem::FatalError;
using LaybookTest::makeIrregular;
using LaybookTest::nestOfBreaks;
using LaybookTest::PatternFixture;
using LaybookTest::thrownText;

namespace {

// Copies the irregular offsets into a plain vector so that a test can compare the whole list with
// one ==. It reads through Gradation_Irreguliere unchecked, so the point must already be
// irregular.
std::vector<t_Point2D> offsets(t_Point_KIV const& p)
{
    return std::vector<t_Point2D>(p.Gradation_Irreguliere->Decalages.begin(), p.Gradation_Irreguliere->Decalages.end());
}

// The frames of the transport work through segment parameters: a few units in the
// seventh decimal.
bool near(t_Point2D const& a, t_Point2D const& b)
{
    // Each axis is compared on its own and strictly: a gap of 1e-6 on either one already fails.
    return std::abs(a.x - b.x) < 1e-6 && std::abs(a.y - b.y) < 1e-6;
}

} // namespace

// Goes through quarter turn, matrix, mirror and scale, first on a regular point and then on an
// irregular one. The steps on q build on each other: each expected list starts from the offsets
// the step before left behind.
TEST(GradingTransform, LinearMapsOfBothForms)
{
    // A regular point turned a quarter: evolutions, desizing offset; axes only with a library.
    t_Point_KIV p;
    p.Gradation.Evolutions[0] = t_Point2D(1, 0);
    p.Paire_Secondaire_X = 2.0f;
    // The sine comes first, then the cosine: (1, 0) becomes (0, 1), which is a quarter turn
    // counter-clockwise. The desizing offset (2, 0) follows the same turn and ends as (0, 2).
    Rotation_Gradation(&p, 1.0, 0.0);
    EXPECT_TRUE(near(p.Gradation.Evolutions[0], t_Point2D(0, 1)));
    EXPECT_FLOAT_EQ(p.Paire_Secondaire_X, 0.0f);
    EXPECT_FLOAT_EQ(p.Paire_Secondaire_Y, 2.0f);
    EXPECT_EQ(p.Lib_m11, 1.0f);
    EXPECT_EQ(p.Lib_m22, 1.0f);
    // With a library index set, the same call also turns the two axes, held as u = (m11, m12) and
    // v = (m21, m22). Before this line they stayed at 1 on the diagonal although the evolutions
    // had turned.
    p.Index_Librairie = 3;
    Rotation_Gradation(&p, 1.0, 0.0);
    EXPECT_FLOAT_EQ(p.Lib_m12, 1.0f) << "u (1, 0) turned to (0, 1)";
    EXPECT_FLOAT_EQ(p.Lib_m21, -1.0f) << "v (0, 1) turned to (-1, 0)";

    // An irregular point: only its offsets turn; the evolutions it keeps do not.
    t_Point_KIV q;
    q.Gradation.Evolutions[3] = t_Point2D(5, 6);
    makeIrregular(q, {t_Point2D(1, 2), t_Point2D(3, 4)});
    t_MatriceR2x2 swap;
    // Ones off the diagonal, with the other two cells left at zero, exchange x and y: (1, 2)
    // becomes (2, 1). The determinant is -1, so the matrix form is exercised with a map that no
    // sine and cosine pair could give.
    swap[0][1] = 1;
    swap[1][0] = 1;
    Rotation_Gradation(&q, swap);
    EXPECT_EQ(offsets(q), (std::vector<t_Point2D>{t_Point2D(2, 1), t_Point2D(4, 3)}));
    EXPECT_EQ(q.Gradation.Evolutions[3], t_Point2D(5, 6));
    t_MatriceR2x2 identity;
    // The identity has to be set explicitly, as a new matrix does not start as one. The offsets
    // must then come back exactly, hence == and not near.
    identity.Set_Identite();
    Rotation_Gradation(&q, identity);
    EXPECT_EQ(offsets(q), (std::vector<t_Point2D>{t_Point2D(2, 1), t_Point2D(4, 3)}));

    // Mirror twice restores everything; scale leaves desizing and axes.
    q.Index_Librairie = 1;
    // 0.5 and 0.25 are exact in binary, so changing their sign twice gives back the same value and
    // plain equality can be used.
    q.Lib_m12 = 0.5f;
    q.Paire_Secondaire_Y = 0.25f;
    // The mirror keeps x and negates y, in the offsets, in the y part of the u axis and in the
    // desizing offset alike: (2, 1) becomes (2, -1).
    Symetrie_Gradation_X(&q);
    EXPECT_EQ(offsets(q), (std::vector<t_Point2D>{t_Point2D(2, -1), t_Point2D(4, -3)}));
    EXPECT_EQ(q.Lib_m12, -0.5f);
    EXPECT_EQ(q.Paire_Secondaire_Y, -0.25f);
    Symetrie_Gradation_X(&q);
    EXPECT_EQ(offsets(q), (std::vector<t_Point2D>{t_Point2D(2, 1), t_Point2D(4, 3)}));
    EXPECT_EQ(q.Lib_m12, 0.5f);
    EXPECT_EQ(q.Paire_Secondaire_Y, 0.25f);
    // Only x is doubled: (2, 1) becomes (4, 1) and (4, 3) becomes (8, 3). The axis and the
    // desizing offset hold nonzero values here, so a scale that touched y or them by mistake would
    // have something to change.
    Scale_Gradation(&q, 2, 1);
    EXPECT_EQ(offsets(q), (std::vector<t_Point2D>{t_Point2D(4, 1), t_Point2D(8, 3)}));
    EXPECT_EQ(q.Lib_m12, 0.5f);
    EXPECT_EQ(q.Paire_Secondaire_Y, 0.25f);
    EXPECT_EQ(thrownText<AssertionError>([] { Scale_Gradation(nullptr, 1, 1); }), "Invalid Operation");
}

// The transfer adds the point's offset in the chosen size to its position and stores that same
// move in Paire_Secondaire. It is checked for an irregular point, which looks its offset up, and
// for a regular one, which sums evolutions.
TEST(GradingTransform, DesizingMovesThePointAndRecordsTheMove)
{
    t_Point_KIV p;
    p = t_Point2D(10, 20);
    makeIrregular(p, {t_Point2D(1, 1), t_Point2D(0.1, 0.2), t_Point2D(3, 3)});
    t_Nb_Break_Pour_Index counts;
    // The index counts from 1, so 2 picks the second offset: (10, 20) + (0.1, 0.2) = (10.1, 20.2).
    counts.Index_Grandeur = 2;
    Transfert_Desizing(&p, counts);
    EXPECT_TRUE(near(p, t_Point2D(10.1, 20.2)));
    // The recorded move is kept as a float, so it is compared with the float literal; the double
    // 0.1 would not be equal to it.
    EXPECT_EQ(p.Paire_Secondaire_X, 0.1f);
    EXPECT_EQ(p.Paire_Secondaire_Y, 0.2f);
    // The transfer reads the offset and leaves it in the list.
    EXPECT_EQ(offsets(p)[1], t_Point2D(0.1, 0.2));

    // A size outside the offsets: refused, nothing moved.
    for (short size : {short(0), short(4)}) {
        counts.Index_Grandeur = size;
        EXPECT_EQ(thrownText<FatalError>([&] { Transfert_Desizing(&p, counts); }), "Invalid index.") << size;
        EXPECT_TRUE(near(p, t_Point2D(10.1, 20.2)));
    }

    t_Point_KIV r;
    r.Gradation.Evolutions[0] = t_Point2D(1, 0);
    r.Gradation.Evolutions[2] = t_Point2D(100, 100);
    r.Gradation.Evolutions[4] = t_Point2D(0, 2);
    // For a regular point the counts per break decide the move and the third evolution enters
    // once: (100, 100) + 3 * (1, 0) - 1 * (0, 2) = (103, 98). A negative count subtracts its
    // evolution.
    counts.Index_Grandeur = 1;
    counts.Nb_Break_1 = 3;
    counts.Nb_Break_5 = -1;
    Transfert_Desizing(&r, counts);
    EXPECT_EQ(static_cast<t_Point2D const&>(r), t_Point2D(103, 98));
    EXPECT_EQ(r.Paire_Secondaire_X, 103.0f);
}

// The swap puts the point where it lies in one size and remembers that size; Recalculer_Evolution
// closes it, turning the position found then into the new offset. Start and end must name the same
// size.
TEST(GradingTransform, MediumSwapOfOnePoint)
{
    t_Point_KIV p;
    p = t_Point2D(10, 20);
    makeIrregular(p, {t_Point2D(1, 1), t_Point2D(2, 2), t_Point2D(3, 3)});
    // Size 2 counts from 1, so its offset (2, 2) takes the point from (10, 20) to (12, 22).
    Intervertir_Evolution_Medium(&p, 2);
    EXPECT_EQ(static_cast<t_Point2D const&>(p), t_Point2D(12, 22));
    // A second start, an end with another size: refused, nothing changed.
    EXPECT_EQ(thrownText<FatalError>([&] { Intervertir_Evolution_Medium(&p, 3); }), "Unexpected error.");
    EXPECT_EQ(thrownText<FatalError>([&] { Recalculer_Evolution(&p, 3); }), "Get inverted index error.");
    EXPECT_EQ(static_cast<t_Point2D const&>(p), t_Point2D(12, 22));
    EXPECT_EQ(p.Gradation_Irreguliere->Index_Grandeur_Intervertie, 2);

    // Moves the point while it stands in size 2, from (12, 22) to (13, 22). On closing, the base
    // (10, 20) returns and the difference (3, 2) replaces the old offset (2, 2); the other sizes
    // keep theirs.
    static_cast<t_Point2D&>(p) = p + t_Point2D(1, 0);
    Recalculer_Evolution(&p, 2);
    EXPECT_EQ(static_cast<t_Point2D const&>(p), t_Point2D(10, 20));
    EXPECT_EQ(offsets(p), (std::vector<t_Point2D>{t_Point2D(1, 1), t_Point2D(3, 2), t_Point2D(3, 3)}));
    // -1 means that no swap is open, and a new one can start.
    EXPECT_EQ(p.Gradation_Irreguliere->Index_Grandeur_Intervertie, -1);

    // Sizes outside the grading: refused before the swap is recorded.
    for (short size : {short(0), short(4), short(-1)}) {
        // -1 matters among these sizes because it is also the mark for no open swap: recorded as a
        // size, it could not be told from that state.
        EXPECT_EQ(thrownText<FatalError>([&] { Intervertir_Evolution_Medium(&p, size); }), "Invalid index.") << size;
        EXPECT_EQ(p.Gradation_Irreguliere->Index_Grandeur_Intervertie, -1);
        EXPECT_EQ(static_cast<t_Point2D const&>(p), t_Point2D(10, 20));
    }
    // A null point is passed over in both calls, unlike in Scale_Gradation, where it raises an
    // AssertionError. The test only needs them to return.
    Intervertir_Evolution_Medium(nullptr, 1);
    Recalculer_Evolution(nullptr, 1);
    t_Point_KIV regular;
    // A regular point has no offset of its own to swap with.
    EXPECT_EQ(thrownText<AssertionError>([&] { Intervertir_Evolution_Medium(&regular, 1); }), "Invalid Operation");
}

TEST(GradingTransform, MediumSwapAlongAStretch)
{
    PatternFixture f;
    Gabarit_Objet* outline = f.outline({t_Point2D(0, 0), t_Point2D(10, 0), t_Point2D(10, 10), t_Point2D(0, 10)});
    std::vector<t_Point_KIV*> corners = PatternFixture::ring(outline);
    Courbe_Objet* curve = f.curve(outline, corners[1], t_Point2D(15, 5), corners[2]);
    t_Gradation const nest = nestOfBreaks({3, 4}, 1);
    // The stretch must become irregular before the loop below, which writes through each point's
    // Gradation_Irreguliere.
    Mettre_Vecteurs_En_Irregulier(outline, corners[0], corners[3], &nest, true);
    t_Point_KIV* control = Get_Courbe_Vecteur_Ctl(curve);
    // The points the stretch covers: the control point of the curve belongs to it, the starting
    // corner does not. Corner 0 is therefore expected to stay regular further down.
    std::vector<t_Point_KIV*> const reached{corners[1], control, corners[2], corners[3]};
    for (t_Point_KIV* p : reached)
        p->Gradation_Irreguliere->Set_Gradation(t_0_Based(short(1)), t_Point2D(0, 5));

    // Size 2 here is the offset at zero-based index 1 set above, so corner 3 goes from (0, 10) to
    // (0, 15).
    Intervertir_Evolution_Medium_Entre_Deux_Vecteurs(outline, corners[0], corners[3], 2, true);
    for (t_Point_KIV* p : reached)
        EXPECT_EQ(p->Gradation_Irreguliere->Index_Grandeur_Intervertie, 2);
    EXPECT_EQ(corners[0]->Gradation_Irreguliere, nullptr);
    EXPECT_EQ(static_cast<t_Point2D const&>(*corners[3]), t_Point2D(0, 15));
    Recalculer_Evolution_Sur_Vecteurs(outline, corners[0], corners[3], 2, true);
    for (t_Point_KIV* p : reached)
        EXPECT_EQ(p->Gradation_Irreguliere->Index_Grandeur_Intervertie, -1);
    // Nothing was moved during the swap, so closing it brings the corner back to its base
    // position.
    EXPECT_EQ(static_cast<t_Point2D const&>(*corners[3]), t_Point2D(0, 10));
    EXPECT_EQ(
        thrownText<AssertionError>([&] { Recalculer_Evolution_Sur_Vecteurs(outline, corners[0], nullptr, 2, true); }),
        "Invalid Operation");
}

// C takes a mix of the offsets of A and B for each size, weighted by where it lies between them,
// while its own offset in the base size is left alone.
TEST(GradingTransform, IntermediateGrading)
{
    // Base size 2; A and B graded irregularly on four sizes. Sizes 3 and 4 of C cannot
    // follow one evolution, so C stays irregular and its offsets can be read.
    t_Gradation const nest = nestOfBreaks({2, 3, 4, 4}, 2);
    t_Point_KIV a;
    a = t_Point2D(0, 0);
    makeIrregular(a, {t_Point2D(-4, 0), t_Point2D(0, 0), t_Point2D(4, 8), t_Point2D(4, 8)}, 2);
    t_Point_KIV b;
    b = t_Point2D(8, 0);
    makeIrregular(b, {t_Point2D(0, -4), t_Point2D(0, 0), t_Point2D(0, 4), t_Point2D(0, 4)}, 2);
    struct Row
    {
        char const* name;
        t_Point2D c;
        t_Point2D bAt;
        t_Point2D size1;
        t_Point2D size3;
    };
    // B's weight is C's share of the way from A to B. At a quarter, size 1 gives 0.75 * (-4, 0) +
    // 0.25 * (0, -4) = (-3, -1) and size 3 gives (3, 7). With A and B in one place there is no
    // such share and both count half.
    Row const rows[] = {
        {"C at A", t_Point2D(0, 0), t_Point2D(8, 0), t_Point2D(-4, 0), t_Point2D(4, 8)},
        {"C at B", t_Point2D(8, 0), t_Point2D(8, 0), t_Point2D(0, -4), t_Point2D(0, 4)},
        {"A at B", t_Point2D(3, 3), t_Point2D(0, 0), t_Point2D(-2, -2), t_Point2D(2, 6)},
        {"middle", t_Point2D(4, 0), t_Point2D(8, 0), t_Point2D(-2, -2), t_Point2D(2, 6)},
        {"a quarter from A", t_Point2D(2, 0), t_Point2D(8, 0), t_Point2D(-3, -1), t_Point2D(3, 7)},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        // Only B's position changes from row to row; its offsets stay as set above.
        static_cast<t_Point2D&>(b) = row.bAt;
        t_Point_KIV c;
        c = row.c;
        // The nines must all be overwritten in the sizes checked, and (7, 7) in the base size must
        // survive, so neither can pass by accident.
        makeIrregular(c, {t_Point2D(9, 9), t_Point2D(7, 7), t_Point2D(9, 9), t_Point2D(9, 9)}, 2);
        Calcule_Gradation_Intermediaire(nest, a, b, &c);
        ASSERT_NE(c.Gradation_Irreguliere, nullptr);
        EXPECT_TRUE(near(c.Gradation_Irreguliere->Get_Gradation(t_0_Based(short(0))), row.size1));
        EXPECT_EQ(c.Gradation_Irreguliere->Get_Gradation(t_0_Based(short(1))), t_Point2D(7, 7)) << "base kept";
        EXPECT_TRUE(near(c.Gradation_Irreguliere->Get_Gradation(t_0_Based(short(2))), row.size3));
        EXPECT_FALSE(c.Gradation_Irreguliere->Retour_Au_Regulier) << "the return was tried";
    }
}

TEST(GradingTransform, IntermediateGradingBackToRegularAndRefusals)
{
    t_Gradation const nest = nestOfBreaks({2, 3, 4}, 2);
    t_Point_KIV a;
    a.Gradation.Evolutions[1] = t_Point2D(0, 2);
    a.Gradation.Evolutions[3] = t_Point2D(4, 0);
    t_Point_KIV b;
    b = t_Point2D(10, 0);
    b.Gradation = a.Gradation;
    t_Point_KIV c;
    c = t_Point2D(5, 0);
    // A and B are graded alike, so any mix of them is that same grading. Breaks 2 and 4 occur once
    // each in the nest, so the offsets of C can be written back as evolutions and C ends regular.
    Calcule_Gradation_Intermediaire(nest, a, b, &c);
    EXPECT_EQ(c.Gradation_Irreguliere, nullptr);
    EXPECT_TRUE(near(c.Gradation.Evolutions[1], t_Point2D(0, 2)));
    EXPECT_TRUE(near(c.Gradation.Evolutions[3], t_Point2D(4, 0)));

    // Gradings of another size count: refused, C unchanged.
    t_Point_KIV shortA;
    // Two offsets against a nest of three sizes.
    makeIrregular(shortA, {t_Point2D(1, 1), t_Point2D(2, 2)});
    t_Point_KIV regularC;
    regularC = t_Point2D(1, 1);
    EXPECT_EQ(thrownText<FatalError>([&] { Calcule_Gradation_Intermediaire(nest, shortA, b, &regularC); }),
              "Invalid size.");
    // The refusal must come before C is given irregular data of its own.
    EXPECT_EQ(regularC.Gradation_Irreguliere, nullptr);
    t_Point_KIV shortC;
    // The count is checked on C as well as on A and B, and its old offsets survive the refusal.
    makeIrregular(shortC, {t_Point2D(1, 1), t_Point2D(2, 2)});
    EXPECT_EQ(thrownText<FatalError>([&] { Calcule_Gradation_Intermediaire(nest, a, b, &shortC); }), "Invalid size.");
    EXPECT_EQ(offsets(shortC), (std::vector<t_Point2D>{t_Point2D(1, 1), t_Point2D(2, 2)}));
    // A nest without sizes fails as an invalid operation, not as a mismatch of counts.
    EXPECT_EQ(thrownText<AssertionError>([&] { Calcule_Gradation_Intermediaire(nestOfBreaks({}, 0), a, b, &c); }),
              "Invalid Operation");
}
