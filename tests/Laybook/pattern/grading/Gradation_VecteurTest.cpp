// Where a graded point lies in a size of a nest, in the base size, whether two points
// are graded alike and whether a grading is null.

#include "Laybook/pattern/grading/Gradation_Vecteur.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/pattern/grading/Grad_Reguliere.h"
#include "Laybook/pattern/grading/Gradation.h"
#include "Laybook/pattern/points/Point_KIV.h"
#include "tests/Laybook/LaybookTestSupport.h"

#include <gtest/gtest.h>


using KivSystem::AssertionError;
using KivSystem::FatalError;
using LaybookTest::nestOfBreaks;
using LaybookTest::thrownText;

namespace {

// Base position (10, 20); evolutions 1 to 5 are (1, 0), (0, 1), (100, 100),
// (0.5, 0), (0, 0.25): every term of a position can be told apart.
void gradeVectorRegularly(t_Point_KIV& p)
{
    p = t_Point2D(10, 20);
    // Evolutions counts from 0 while breaks count from 1: evolution n, written En in the row names
    // below, is at index n - 1.
    p.Gradation.Evolutions[0] = t_Point2D(1, 0);
    p.Gradation.Evolutions[1] = t_Point2D(0, 1);
    p.Gradation.Evolutions[2] = t_Point2D(100, 100);
    p.Gradation.Evolutions[3] = t_Point2D(0.5, 0);
    p.Gradation.Evolutions[4] = t_Point2D(0, 0.25);
}

// Gives size n the offset (n, -n), so a result tells which size was read: (4, -4) can only be size
// 4. The position and the regular evolutions are left as they are, so a point can carry both forms
// at once. The base counts from 1.
void gradeIrregularly(t_Point_KIV& p, int sizes, short base = 1)
{
    p.Gradation_Irreguliere = Nouvelle_Gradation_Irregul(short(sizes));
    for (int i = 0; i < sizes; ++i)
        p.Gradation_Irreguliere->Set_Gradation(t_0_Based(short(i)), t_Point2D(i + 1, -(i + 1)));
    p.Gradation_Irreguliere->Index_Grandeur_Base = t_1_Based(base);
}

t_Point2D inSize(t_Point_KIV const& p, t_Gradation const& n, short size)
{
    // Starts from a value that no row expects, so a call that wrote nothing would show up as a
    // mismatch.
    t_Point2D out(-1, -1);
    Transfert_Gradation_Dans_Absolue(&p, size, &n, &out);
    return out;
}

} // namespace

// Checks the position computed from the nest and the faster one computed from counts per break
// against the same expected values, then the inputs that are refused.
TEST(PointGrading, PositionsPerSizeOfAFiveSizeNest)
{
    t_Point_KIV p;
    gradeVectorRegularly(p);
    struct Row
    {
        char const* name;
        t_Gradation nest;
        short size;
        t_Point2D expected;
    };
    // Starting from (10, 20) + E3, each size between the base and the one asked for adds the
    // evolution of its break. Size 1 of the first nest gives 10 + 100 + 1 and 20 + 100 + 1. A
    // break that lies on the other side of the base counts backwards: two sizes of break 2 above
    // it take 2 * (0, 1) away, so y is 118.
    Row const rows[] = {
        {"smallest: E3 + E1 + E2", nestOfBreaks({1, 2, 3, 4, 5}, 3), 1, t_Point2D(111, 121)},
        {"one below: E3 + E2", nestOfBreaks({1, 2, 3, 4, 5}, 3), 2, t_Point2D(110, 121)},
        {"the base: E3", nestOfBreaks({1, 2, 3, 4, 5}, 3), 3, t_Point2D(110, 120)},
        {"largest: E3 + E4 + E5", nestOfBreaks({1, 2, 3, 4, 5}, 3), 5, t_Point2D(110.5, 120.25)},
        {"break 2 above the base steps back", nestOfBreaks({3, 2, 2}, 1), 3, t_Point2D(110, 118)},
        {"no base: E3 in every size", nestOfBreaks({1, 2, 3, 4, 5}, 0), 5, t_Point2D(110, 120)},
        {"no sizes: E3", nestOfBreaks({}, 1), 9, t_Point2D(110, 120)},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(inSize(p, row.nest, row.size), row.expected);
        // The fast form works from counts drawn from the nest, so it is compared only for rows
        // whose nest is defined.
        if (row.nest.Nid_De_Gradation_Defini()) {
            t_Point2D fast;
            Transfert_Gradation_Dans_Absolue_Vitesse(&p, Avoir_Nb_Par_Break_Fonction_Index(&row.nest, row.size),
                                                     &fast);
            EXPECT_EQ(fast, row.expected);
        }
    }

    const t_Gradation five = nestOfBreaks({1, 2, 3, 4, 5}, 3);
    // A value to recognise: it must still be there after each refusal, which shows that the output
    // is not written before the size is checked.
    t_Point2D out(7, 7);
    // The sizes just outside 1 to 5, and a negative one.
    for (short outside : {short(0), short(6), short(-1)}) {
        SCOPED_TRACE(outside);
        EXPECT_EQ(thrownText<FatalError>([&] { Transfert_Gradation_Dans_Absolue(&p, outside, &five, &out); }),
                  "Transform error.");
        EXPECT_EQ(out, t_Point2D(7, 7));
    }
    EXPECT_EQ(thrownText<AssertionError>([&] { Transfert_Gradation_Dans_Absolue(nullptr, 1, &five, &out); }),
              "Invalid Operation");
    EXPECT_EQ(thrownText<AssertionError>([&] { Transfert_Gradation_Dans_Absolue(&p, 1, &five, nullptr); }),
              "Invalid Operation");
    // The output is required here too, even with default counts.
    EXPECT_EQ(thrownText<AssertionError>([&] { Get_Offset_Grade(p, t_Nb_Break_Pour_Index(), nullptr); }),
              "Invalid Operation");
}

TEST(PointGrading, IrregularPointsTakeTheirOwnOffsetAndNeverReadPastIt)
{
    t_Point_KIV p;
    gradeVectorRegularly(p);
    // The point now has both forms. Its irregular offsets win wherever the nest is defined: size 4
    // gives (10 + 4, 20 - 4).
    gradeIrregularly(p, 5, 3);
    const t_Gradation five = nestOfBreaks({1, 2, 3, 4, 5}, 3);
    EXPECT_EQ(inSize(p, five, 4), t_Point2D(14, 16));
    t_Point2D fast;
    Transfert_Gradation_Dans_Absolue_Vitesse(&p, Avoir_Nb_Par_Break_Fonction_Index(&five, 2), &fast);
    EXPECT_EQ(fast, t_Point2D(12, 18));
    // The medium of an irregular point is its position plus the offset of its base size, here size
    // 3. The regular variant ignores the offsets and adds E3 instead.
    EXPECT_EQ(Get_Vecteur_Grade_Medium(p), t_Point2D(13, 17));
    EXPECT_EQ(Get_Vecteur_Grade_Medium_Regulier(p), t_Point2D(110, 120));
    // An undefined nest reads the regular medium even of an irregular point.
    EXPECT_EQ(inSize(p, nestOfBreaks({1, 2, 3}, 0), 2), t_Point2D(110, 120));

    // Graded in a nest of three sizes, asked for a size of a nest of five.
    t_Point_KIV short_point;
    gradeIrregularly(short_point, 3, 1);
    t_Point2D out(7, 7);
    // Size 4 is valid in the nest but lies past the three offsets of the point, so checking
    // against the nest alone would read beyond them.
    EXPECT_EQ(thrownText<FatalError>([&] { Transfert_Gradation_Dans_Absolue(&short_point, 4, &five, &out); }),
              "Transform error.");
    t_Nb_Break_Pour_Index counts;
    // The fast form gets no nest, only this index, and has to check it against the point's own
    // offsets. Its error text differs from that of the form above.
    counts.Index_Grandeur = 4;
    EXPECT_EQ(thrownText<FatalError>([&] { Transfert_Gradation_Dans_Absolue_Vitesse(&short_point, counts, &out); }),
              "Invalid index.");
    // Sizes count from 1, so 0 names none.
    counts.Index_Grandeur = 0;
    EXPECT_EQ(thrownText<FatalError>([&] { Transfert_Gradation_Dans_Absolue_Vitesse(&short_point, counts, &out); }),
              "Invalid index.");
    EXPECT_EQ(out, t_Point2D(7, 7));

    // A base size past the last offset is refused when the medium is read.
    short_point.Gradation_Irreguliere->Index_Grandeur_Base = t_1_Based(4);
    EXPECT_EQ(thrownText<FatalError>([&] { Get_Vecteur_Grade_Medium(short_point); }), "Invalid index.");
    t_Point_KIV regular;
    EXPECT_EQ(thrownText<AssertionError>([&] { Get_Vecteur_Grade_Medium_Irregulier(regular); }), "Invalid Operation");
}

TEST(PointGrading, GradedAlikeWithinThreeHundredthsAndOnlyInOneForm)
{
    struct Row
    {
        char const* name;
        double difference;
        bool alike;
    };
    // The limit itself is already a difference: 0.0299 is alike, 0.03 is not.
    Row const rows[] = {
        {"same", 0.0, true},
        {"just inside", 0.0299, true},
        {"at the precision", 0.03, false},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        t_Point_KIV a;
        t_Point_KIV b;
        gradeVectorRegularly(a);
        gradeVectorRegularly(b);
        // Differences from 0, so that they are exactly the values written.
        b.Gradation.Evolutions[4].x += row.difference;
        EXPECT_EQ(Egal_Vecteur_Gradation(&a, &b), row.alike);

        t_Point_KIV ia;
        t_Point_KIV ib;
        gradeIrregularly(ia, 4);
        gradeIrregularly(ib, 4);
        // The difference sits in the last of the four offsets and on y, so a comparison that
        // stopped early or looked at x alone would miss it.
        ia.Gradation_Irreguliere->Set_Gradation(t_0_Based(3), t_Point2D(0, 0));
        ib.Gradation_Irreguliere->Set_Gradation(t_0_Based(3), t_Point2D(0, row.difference));
        EXPECT_EQ(Egal_Vecteur_Gradation(&ia, &ib), row.alike);
    }

    // A regular and an irregular point giving the same positions are not alike.
    t_Point_KIV regular;
    t_Point_KIV irregular;
    // New irregular data holds zero offsets and the regular point has zero evolutions, so the
    // positions agree in every size. The form alone makes the two differ, in either order.
    irregular.Gradation_Irreguliere = Nouvelle_Gradation_Irregul(3);
    EXPECT_FALSE(Egal_Vecteur_Gradation(&regular, &irregular));
    EXPECT_FALSE(Egal_Vecteur_Gradation(&irregular, &regular));

    t_Point_KIV five;
    t_Point_KIV six;
    gradeIrregularly(five, 5);
    gradeIrregularly(six, 6);
    // Irregular points with different numbers of sizes cannot be compared: this is an error and
    // not a plain false.
    EXPECT_EQ(thrownText<FatalError>([&] { Egal_Vecteur_Gradation(&five, &six); }), "Unexpected error.");
    t_Point_KIV empty_a;
    t_Point_KIV empty_b;
    // With no sizes there is no offset that could differ, so two empty gradings are alike.
    empty_a.Gradation_Irreguliere = Nouvelle_Gradation_Irregul(0);
    empty_b.Gradation_Irreguliere = Nouvelle_Gradation_Irregul(0);
    EXPECT_TRUE(Egal_Vecteur_Gradation(&empty_a, &empty_b));
    EXPECT_EQ(thrownText<AssertionError>([&] { Egal_Vecteur_Gradation(&five, nullptr); }), "Invalid Operation");
}

TEST(PointGrading, NullGradingAndTheGradingHandedOut)
{
    t_Point_KIV p;
    EXPECT_TRUE(Gradation_Vecteur_Nulle(&p));
    // The limit is again exclusive: 0.00001 already counts as a grading, 0.0000099 does not.
    p.Gradation.Evolutions[2] = t_Point2D(0, 0.00001);
    EXPECT_FALSE(Gradation_Vecteur_Nulle(&p));
    p.Gradation.Evolutions[2] = t_Point2D(0.0000099, 0);
    EXPECT_TRUE(Gradation_Vecteur_Nulle(&p));

    // The new offsets are all zero, so an irregular point can have a null grading too. One offset,
    // here in the last size, is enough to end that.
    p.Gradation_Irreguliere = Nouvelle_Gradation_Irregul(3);
    EXPECT_TRUE(Gradation_Vecteur_Nulle(&p));
    p.Gradation_Irreguliere->Set_Gradation(t_0_Based(2), t_Point2D(0.5, 0));
    EXPECT_FALSE(Gradation_Vecteur_Nulle(&p));
    EXPECT_EQ(thrownText<AssertionError>([] { Gradation_Vecteur_Nulle(nullptr); }), "Invalid Operation");

    gradeVectorRegularly(p);
    t_Grad_Reguliere grading;
    Irregul_Gradation_Data* handed = nullptr;
    // The regular grading comes back by value and the irregular one as a pointer, both for the
    // same point.
    Get_Gradation_Vecteur(&p, &grading, &handed);
    EXPECT_TRUE(grading == p.Gradation);
    // The point's own data, not a copy.
    EXPECT_EQ(handed, p.Gradation_Irreguliere);

    t_Point_KIV regular;
    gradeVectorRegularly(regular);
    // handed still points to the data of p from the call before, so the null expected next shows
    // that a regular point resets it.
    Get_Gradation_Vecteur(&regular, &grading, &handed);
    EXPECT_EQ(handed, nullptr);
    EXPECT_EQ(grading.Evolutions[3], t_Point2D(0.5, 0));
}
