// Setting a point's grading, the change between the regular and the irregular form on
// one point and on a stretch of a contour, and copies of a grading with options.

#include "Laybook/pattern/grading/Gradation_Vecteur.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/pattern/grading/Grad_Reguliere.h"
#include "Laybook/pattern/grading/Gradation.h"
#include "Laybook/pattern/outlines/Courbe_Objet.h"
#include "Laybook/pattern/points/Point_KIV.h"
#include "tests/Laybook/IrregularGrading.h"
#include "tests/Laybook/LaybookTestSupport.h"
#include "tests/Laybook/PatternFixtures.h"

#include <gtest/gtest.h>

#include <vector>

using KivSystem::AssertionError;
using KivSystem::FatalError;
using LaybookTest::makeIrregular;
using LaybookTest::nestOfBreaks;
using LaybookTest::PatternFixture;
using LaybookTest::thrownText;

namespace {

// Evolutions told apart term by term: E1 (1, 0), E2 (0, 2), E3 (100, 200), E4 (4, 0),
// E5 (0, 8).
t_Grad_Reguliere evolutions()
{
    // The E number is one more than the index, so Evolutions[0] holds E1, the evolution that a
    // size of break 1 adds. A sum shows which terms went into it: (101, 202) can only be E3 + E2 +
    // E1 taken once each.
    t_Grad_Reguliere g;
    g.Evolutions[0] = t_Point2D(1, 0);
    g.Evolutions[1] = t_Point2D(0, 2);
    g.Evolutions[2] = t_Point2D(100, 200);
    g.Evolutions[3] = t_Point2D(4, 0);
    g.Evolutions[4] = t_Point2D(0, 8);
    return g;
}

// Gives the point a position away from the origin as well as the table, so that an absolute
// position cannot pass for an offset: the offset (101, 202) puts the size at (111, 222).
void gradeRegularly(t_Point_KIV& p)
{
    p = t_Point2D(10, 20);
    p.Gradation = evolutions();
}

// Copies the offsets out into a vector, so that a whole grading, its count included, is compared
// in one expectation.
std::vector<t_Point2D> offsets(Irregul_Gradation_Data const& g)
{
    return std::vector<t_Point2D>(g.Decalages.begin(), g.Decalages.end());
}

// Each of the five values differs from the one libraryReset expects, so a reset that forgets a
// single field is noticed.
void setLibrary(t_Point_KIV& p)
{
    p.Index_Librairie = 7;
    p.Lib_m11 = 0.0f;
    p.Lib_m12 = 1.0f;
    p.Lib_m21 = -1.0f;
    p.Lib_m22 = 0.0f;
}

// True when the point refers to no library entry (index -1) and its matrix is the identity. Exact
// comparison is enough, as 0 and 1 have exact float values.
bool libraryReset(t_Point_KIV const& p)
{
    return p.Index_Librairie == -1 && p.Lib_m11 == 1.0f && p.Lib_m12 == 0.0f && p.Lib_m21 == 0.0f && p.Lib_m22 == 1.0f;
}

} // namespace

// Checks the generated offsets against Transfert_Gradation_Dans_Absolue, which works out the
// position of a size straight from the regular table. The two must agree for every size, or a
// point would move when it changes form.
TEST(GradingSetting, GenerationGivesTheRegularPositionsOfEverySize)
{
    struct Row
    {
        char const* name;
        t_Gradation nest;
    };
    // Each size adds the evolution of its own break to the offset of its neighbour nearer the
    // base, and the base itself takes E3. In the base 5 row, size 5 is (100, 200), sizes 4 and 3
    // add E2 to reach (100, 204), and sizes 2 and 1 add E1 to reach (102, 204).
    Row const rows[] = {
        {"base 1: only the upward walk", nestOfBreaks({3, 4, 4, 5, 5}, 1)},
        {"base 3: both walks", nestOfBreaks({1, 2, 3, 4, 5}, 3)},
        {"base 5: only the downward walk", nestOfBreaks({1, 1, 2, 2, 3}, 5)},
        {"break 2 above the base steps back", nestOfBreaks({4, 3, 2}, 2)},
    };
    t_Point_KIV p;
    gradeRegularly(p);
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        // The point form refuses a count that differs from the nest's, so the offsets are sized
        // from the row.
        Irregul_Gradation_Data g(row.nest.Nid_Nb_Grandeurs());
        Genere_Gradation_Irreguliere(&p, &row.nest, &g);
        EXPECT_EQ(short(g.Index_Grandeur_Base), row.nest.Index_Grandeur_Base);
        for (short size = 1; size <= row.nest.Nid_Nb_Grandeurs(); ++size) {
            t_Point2D regular;
            Transfert_Gradation_Dans_Absolue(&p, size, &row.nest, &regular);
            // The offsets are relative to the point, so its position is added before comparing.
            // Sizes count from 1 and offsets from 0, hence size - 1.
            EXPECT_EQ(p + g.Get_Gradation(t_0_Based(short(size - 1))), regular) << "size " << size;
        }
    }
    // The example of the regular form: E3 + E2 + E1, E3 + E2, E3, E3 + E4, E3 + E4 + E5.
    Irregul_Gradation_Data g(5);
    // Size 3 is the base and gets E3 alone. Size 2 adds E2 to give (100, 202), size 1 adds E1 to
    // that, and on the other side size 4 adds E4 and size 5 adds E5.
    t_Gradation const nest = nestOfBreaks({1, 2, 3, 4, 5}, 3);
    Genere_Gradation_Irreguliere(evolutions(), &nest, &g);
    EXPECT_EQ(offsets(g),
              (std::vector<t_Point2D>{t_Point2D(101, 202), t_Point2D(100, 202), t_Point2D(100, 200),
                                      t_Point2D(104, 200), t_Point2D(104, 208)}));
}

// Tells apart the refusals that come before any write from the one met in the middle of a walk,
// which leaves the output half filled.
TEST(GradingSetting, GenerationRefusals)
{
    t_Point_KIV p;
    gradeRegularly(p);
    t_Gradation const five = nestOfBreaks({1, 2, 3, 4, 5}, 3);

    // A non-base size of break 3: the sizes already walked keep their offsets.
    t_Gradation const twoMediums = nestOfBreaks({1, 2, 3, 4, 3}, 3);
    // Offsets start at zero, so the result shows the order of work: the base and size 4 are
    // written, size 5 is refused, and sizes 2 and 1 are still zero because the walk down comes
    // after the walk up.
    Irregul_Gradation_Data g(5);
    EXPECT_EQ(thrownText<FatalError>([&] { Genere_Gradation_Irreguliere(evolutions(), &twoMediums, &g); }),
              "No need medium.");
    EXPECT_EQ(
        offsets(g),
        (std::vector<t_Point2D>{t_Point2D(), t_Point2D(), t_Point2D(100, 200), t_Point2D(104, 200), t_Point2D()}));

    // Fewer offsets than sizes, a base beyond the nest: refused before anything is written.
    Irregul_Gradation_Data shortOne(4);
    EXPECT_EQ(thrownText<FatalError>([&] { Genere_Gradation_Irreguliere(evolutions(), &five, &shortOne); }),
              "Invalid size.");
    EXPECT_EQ(offsets(shortOne), std::vector<t_Point2D>(4));
    // The base is counted from 1, so with three sizes both 4 and 0 are out of range. The same
    // output serves for both, as the first refusal leaves it untouched.
    t_Gradation const baseOutside = nestOfBreaks({1, 2, 3}, 4);
    Irregul_Gradation_Data three(3);
    EXPECT_EQ(thrownText<FatalError>([&] { Genere_Gradation_Irreguliere(evolutions(), &baseOutside, &three); }),
              "Invalid index.");
    EXPECT_EQ(offsets(three), std::vector<t_Point2D>(3));
    t_Gradation const noBase = nestOfBreaks({1, 2, 3}, 0);
    EXPECT_EQ(thrownText<FatalError>([&] { Genere_Gradation_Irreguliere(evolutions(), &noBase, &three); }),
              "Invalid index.");

    // The point forms want exactly one offset per size.
    Irregul_Gradation_Data six(6);
    // Six offsets for five sizes are one too many. The pointer and the reference form share this
    // rule, while a missing nest is reported as an assertion instead.
    EXPECT_EQ(thrownText<FatalError>([&] { Genere_Gradation_Irreguliere(&p, &five, &six); }), "Invalid size.");
    EXPECT_EQ(thrownText<FatalError>([&] { Genere_Gradation_Irreguliere(p, five, &six); }), "Invalid size.");
    EXPECT_EQ(thrownText<AssertionError>([&] { Genere_Gradation_Irreguliere(&p, nullptr, &six); }),
              "Invalid Operation");
}

// For a point that is already irregular the nest plays no part in the result: the output starts
// with five offsets and ends with the point's three, and its base is the point's 2, not the nest's
// 3. The flag, the swapped size index and the saved base position come along too.
TEST(GradingSetting, ReferenceFormCopiesAnIrregularGradingWhole)
{
    t_Point_KIV p;
    makeIrregular(p, {t_Point2D(1, 1), t_Point2D(2, 2), t_Point2D(3, 3)}, 2);
    p.Gradation_Irreguliere->Retour_Au_Regulier = true;
    p.Gradation_Irreguliere->Index_Grandeur_Intervertie = 3;
    p.Gradation_Irreguliere->Position_Base_Sauvee = t_Point2D(5, 6);
    Irregul_Gradation_Data g(5);
    Genere_Gradation_Irreguliere(p, nestOfBreaks({1, 2, 3, 4, 5}, 3), &g);
    EXPECT_EQ(offsets(g), offsets(*p.Gradation_Irreguliere));
    EXPECT_EQ(short(g.Index_Grandeur_Base), 2);
    EXPECT_TRUE(g.Retour_Au_Regulier);
    EXPECT_EQ(g.Index_Grandeur_Intervertie, 3);
    EXPECT_EQ(g.Position_Base_Sauvee, t_Point2D(5, 6));
}

// Follows one point through both setters. The regular setter drops the irregular form and resets
// the library data, while setting an irregular grading leaves the table of evolutions underneath
// unchanged.
TEST(GradingSetting, SettingEitherForm)
{
    t_Point_KIV p;
    makeIrregular(p, {t_Point2D(1, 1), t_Point2D(2, 2)});
    p.Gradation = evolutions();
    setLibrary(p);
    // Adding goes to the evolutions kept under the irregular form, which then goes.
    Set_Gradation_Vecteur(&p, evolutions(), e_Gradation_Ajoute);
    EXPECT_EQ(p.Gradation_Irreguliere, nullptr);
    EXPECT_EQ(p.Gradation.Evolutions[2], t_Point2D(200, 400));
    EXPECT_TRUE(libraryReset(p));

    setLibrary(p);
    // The value 2 is neither of the accepted kinds. The refusal comes before the table, which an
    // empty one would have overwritten, and before the library data are touched.
    EXPECT_EQ(thrownText<FatalError>([&] { Set_Gradation_Vecteur(&p, t_Grad_Reguliere(), e_Type_Gradation(2)); }),
              "Invalid type.");
    EXPECT_EQ(p.Gradation.Evolutions[2], t_Point2D(200, 400));
    EXPECT_EQ(p.Index_Librairie, 7);

    // Same count: copied in place, the flag stays; another count: a new grading.
    makeIrregular(p, {t_Point2D(1, 1), t_Point2D(2, 2)});
    // The address is kept to tell a copy in place from a replacement. It must not be read after
    // the count changes to three below, because the point then holds another object.
    Irregul_Gradation_Data* const first = p.Gradation_Irreguliere;
    first->Retour_Au_Regulier = true;
    makeIrregular(p, {t_Point2D(3, 3), t_Point2D(4, 4)}, 2);
    EXPECT_EQ(p.Gradation_Irreguliere, first);
    EXPECT_TRUE(first->Retour_Au_Regulier);
    EXPECT_EQ(offsets(*first), (std::vector<t_Point2D>{t_Point2D(3, 3), t_Point2D(4, 4)}));
    EXPECT_EQ(short(first->Index_Grandeur_Base), 2);
    makeIrregular(p, {t_Point2D(5, 5), t_Point2D(6, 6), t_Point2D(7, 7)});
    EXPECT_FALSE(p.Gradation_Irreguliere->Retour_Au_Regulier);
    EXPECT_EQ(p.Gradation_Irreguliere->Get_Nb_Grandeurs(), 3);
    EXPECT_EQ(p.Gradation.Evolutions[2], t_Point2D(200, 400)) << "evolutions kept";
}

// Setting one size needs a point that is already irregular, and the size must exist both in the
// nest and among the point's own offsets.
TEST(GradingSetting, SettingOneSize)
{
    t_Gradation const five = nestOfBreaks({1, 2, 3, 4, 5}, 3);
    t_Point_KIV p;
    EXPECT_EQ(thrownText<AssertionError>([&] { Set_Gradation_Irreguliere_Taille(&five, &p, t_Point2D(1, 1), 2); }),
              "Invalid Operation");
    // A point graded in a nest of three sizes: size 4 exists in the nest, not in the point.
    makeIrregular(p, {t_Point2D(1, 1), t_Point2D(2, 2), t_Point2D(3, 3)});
    struct Row
    {
        short size;
        char const* text;
    };
    // Size 6 is beyond the nest's five, size 4 is inside the nest but beyond the point's three
    // offsets, and 0 is below the first index that counts from 1.
    Row const rows[] = {{6, "Unexpected error."}, {4, "Unexpected error."}, {0, "Invalid index."}};
    for (Row const& row : rows) {
        // The conversion to t_1_Based stands inside the lambda, so a throw from it is caught just
        // like one from the setter.
        EXPECT_EQ(thrownText<FatalError>(
                      [&] { Set_Gradation_Irreguliere_Taille(&five, &p, t_Point2D(9, 9), t_1_Based(row.size)); }),
                  row.text)
            << row.size;
    }
    EXPECT_EQ(offsets(*p.Gradation_Irreguliere),
              (std::vector<t_Point2D>{t_Point2D(1, 1), t_Point2D(2, 2), t_Point2D(3, 3)}));
    // Size 3 counted from 1 is offset 2 counted from 0, the last one the point has.
    Set_Gradation_Irreguliere_Taille(&five, &p, t_Point2D(9, 9), 3);
    EXPECT_EQ(p.Gradation_Irreguliere->Get_Gradation(t_0_Based(short(2))), t_Point2D(9, 9));
}

TEST(GradingSetting, RoundTripThroughTheIrregularForm)
{
    // Break 1 is absent from the nest: its evolution keeps the point's earlier value.
    t_Gradation const nest = nestOfBreaks({2, 2, 3, 4, 5}, 3);
    t_Point_KIV p;
    gradeRegularly(p);
    setLibrary(p);
    // The conversion sets Retour_Au_Regulier itself. That flag is what later lets
    // Essayer_Remettre_Gradation_En_Regulier try the way back.
    Mettre_Vecteur_En_Irregulier(&p, &nest);
    ASSERT_NE(p.Gradation_Irreguliere, nullptr);
    EXPECT_TRUE(p.Gradation_Irreguliere->Retour_Au_Regulier);
    // Already irregular: left alone, flag included.
    Irregul_Gradation_Data* const g = p.Gradation_Irreguliere;
    g->Retour_Au_Regulier = false;
    Mettre_Vecteur_En_Irregulier(&p, &nest);
    EXPECT_EQ(p.Gradation_Irreguliere, g);
    EXPECT_FALSE(g->Retour_Au_Regulier);
    // The flag clear: nothing happens.
    Essayer_Remettre_Gradation_En_Regulier(&p, &nest);
    EXPECT_EQ(p.Gradation_Irreguliere, g);

    // Steps moved: the table is rebuilt from the offsets.
    p.Gradation.Evolutions[0] = t_Point2D(-5, -5);
    // Moving every offset by (1, 1) changes the base but no step between sizes. So E3 becomes
    // (101, 201), while E2 stays (100, 202) - (100, 200) = (0, 2), and E4 and E5 keep their
    // values.
    for (int i = 0; i < 5; ++i)
        g->Decalages[i] = g->Decalages[i] + t_Point2D(1, 1);
    g->Retour_Au_Regulier = true;
    Essayer_Remettre_Gradation_En_Regulier(&p, &nest);
    EXPECT_EQ(p.Gradation_Irreguliere, nullptr);
    EXPECT_EQ(p.Gradation.Evolutions[0], t_Point2D(-5, -5));
    EXPECT_EQ(p.Gradation.Evolutions[1], t_Point2D(0, 2));
    EXPECT_EQ(p.Gradation.Evolutions[2], t_Point2D(101, 201));
    EXPECT_EQ(p.Gradation.Evolutions[3], t_Point2D(4, 0));
    EXPECT_EQ(p.Gradation.Evolutions[4], t_Point2D(0, 8));
    EXPECT_EQ(p.Index_Librairie, 7) << "a grading that is not null keeps the library data";

    // The point is regular by now, and asking for the return without an irregular grading is an
    // assertion, not a silent no-op as with a clear flag.
    EXPECT_EQ(thrownText<AssertionError>([&] { Essayer_Remettre_Gradation_En_Regulier(&p, &nest); }),
              "Invalid Operation");
}

// An irregular grading counts as regular when sizes of the same break have the same step, within a
// small tolerance. A failed attempt keeps the offsets but clears the flag, so a later attempt does
// nothing until the flag is set again.
TEST(GradingSetting, RecognitionToleranceAndFailedAttempts)
{
    // The four sizes above the base share break 4, so their four steps must agree for one E4 to
    // describe them all.
    t_Gradation const nest = nestOfBreaks({3, 4, 4, 4, 4}, 1);
    struct Row
    {
        double drift;
        bool regular;
    };
    // The accepted and the refused drift put the tolerance between 0.000005 and 0.00002. The
    // negative row makes sure the size of the difference is compared, not its signed value.
    Row const rows[] = {{0.00002, false}, {0.000005, true}, {-0.00002, false}};
    for (Row const& row : rows) {
        SCOPED_TRACE(row.drift);
        t_Point_KIV p;
        // Sizes 4 and 5 carry the same drift, so only the step from size 3 to size 4 is off: (1 +
        // drift, 1) against (1, 1) for the others.
        makeIrregular(p,
                      {t_Point2D(0, 0), t_Point2D(1, 1), t_Point2D(2, 2), t_Point2D(3 + row.drift, 3),
                       t_Point2D(4 + row.drift, 4)});
        EXPECT_EQ(Gradation_Irreg_Est_En_Fait_Reg(&nest, p), row.regular);
        p.Gradation_Irreguliere->Retour_Au_Regulier = true;
        Essayer_Remettre_Gradation_En_Regulier(&p, &nest);
        EXPECT_EQ(p.Gradation_Irreguliere == nullptr, row.regular);
        if (!row.regular) {
            EXPECT_FALSE(p.Gradation_Irreguliere->Retour_Au_Regulier);
            EXPECT_EQ(p.Gradation_Irreguliere->Get_Gradation(t_0_Based(short(3))), t_Point2D(3 + row.drift, 3));
        }
    }
}

// Gradings whose count or base does not fit are answered with false and not with an exception, so
// a caller may ask about any point without checking these first.
TEST(GradingSetting, RecognitionNeverLeavesTheGradingOrTheNest)
{
    t_Gradation const nest = nestOfBreaks({3, 4, 4}, 1);
    t_Grad_Reguliere table;
    Irregul_Gradation_Data six(6);
    EXPECT_FALSE(Gradation_Irreg_Est_En_Fait_Reg(&nest, six, &table)) << "more offsets than sizes";
    Irregul_Gradation_Data two(2);
    // Base 3 is a valid size of the nest but not of a grading with two offsets, so a check against
    // the nest alone would read past the end.
    two.Index_Grandeur_Base = t_1_Based(3);
    EXPECT_FALSE(Gradation_Irreg_Est_En_Fait_Reg(&nest, two, &table)) << "base beyond the offsets";
    t_Point_KIV p;
    makeIrregular(p, {t_Point2D(1, 1), t_Point2D(2, 2)}, 2);
    // The base is changed by hand after a valid setup. The attempt then ends like any other failed
    // one: the irregular form stays and its flag is cleared.
    p.Gradation_Irreguliere->Index_Grandeur_Base = t_1_Based(3);
    p.Gradation_Irreguliere->Retour_Au_Regulier = true;
    Essayer_Remettre_Gradation_En_Regulier(&p, &nest);
    ASSERT_NE(p.Gradation_Irreguliere, nullptr);
    EXPECT_FALSE(p.Gradation_Irreguliere->Retour_Au_Regulier);
}

// A default point has nothing to grade, so its library data mean nothing after the round trip and
// are reset. The non-null grading in RoundTripThroughTheIrregularForm keeps its index 7 through
// the same two calls.
TEST(GradingSetting, NullGradingResetsTheLibraryDataOnConversion)
{
    t_Gradation const nest = nestOfBreaks({3, 4, 4}, 1);
    t_Point_KIV p;
    setLibrary(p);
    Mettre_Vecteur_En_Irregulier(&p, &nest);
    Essayer_Remettre_Gradation_En_Regulier(&p, &nest);
    EXPECT_EQ(p.Gradation_Irreguliere, nullptr);
    EXPECT_TRUE(libraryReset(p));

    // No sizes: an irregular grading without offsets.
    t_Gradation const empty = nestOfBreaks({}, 0);
    Mettre_Vecteur_En_Irregulier(&p, &empty);
    ASSERT_NE(p.Gradation_Irreguliere, nullptr);
    EXPECT_EQ(p.Gradation_Irreguliere->Get_Nb_Grandeurs(), 0);
}

namespace {

// A ring of six points; a curve runs from the third to the fourth point.
struct Stretch
{
    // The order of the members matters, as each initializer uses the ones above it: the outline
    // comes from the fixture, the corners from the outline, and the curve from two of the corners.
    PatternFixture f;
    Gabarit_Objet* outline = f.outline(
        {t_Point2D(0, 0), t_Point2D(10, 0), t_Point2D(20, 0), t_Point2D(20, 10), t_Point2D(10, 10), t_Point2D(0, 10)});
    // Read before the curve is added, so indices 0 to 5 are the six corners in ring order and the
    // curve runs from corner 2 to corner 3.
    std::vector<t_Point_KIV*> corners = PatternFixture::ring(outline);
    Courbe_Objet* curve = f.curve(outline, corners[2], t_Point2D(25, 5), corners[3]);
    t_Gradation nest = nestOfBreaks({3, 4, 4}, 1);

    // Gives the indices in rising order whatever the direction of the walk, which is why the
    // expected lists for backward stretches are sorted too.
    std::vector<int> irregularCorners() const
    {
        std::vector<int> which;
        for (int i = 0; i < int(corners.size()); ++i) {
            if (corners[i]->Gradation_Irreguliere)
                which.push_back(i);
        }
        return which;
    }
    // The curve's control point is not one of the corners, so it is asked for separately.
    bool controlIrregular() const { return Get_Courbe_Vecteur_Ctl(curve)->Gradation_Irreguliere != nullptr; }
};

} // namespace

// A stretch leaves out its first point and takes in its last. A curve crossed on the way has its
// control point converted as well, but not its inner points.
TEST(GradingSetting, StretchesOfAContour)
{
    struct Row
    {
        char const* name;
        int first;
        int last;
        bool forward;
        std::vector<int> changed;
        bool control;
    };
    // From 4 back to 1 the walk meets 3, 2 and 1 and crosses the curve between 3 and 2. From 1
    // back to 4 it meets 0, 5 and 4, passing the start of the ring, and never reaches the curve.
    Row const rows[] = {
        {"first is last", 1, 1, true, {}, false},
        {"last right after first", 0, 1, true, {1}, false},
        {"over the curve forward", 1, 4, true, {2, 3, 4}, true},
        {"over the curve backward", 4, 1, false, {1, 2, 3}, true},
        {"round the ring's start backward", 1, 4, false, {0, 4, 5}, false},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        // Built anew for each row, so no conversion carries over into the next one.
        Stretch s;
        Mettre_Vecteurs_En_Irregulier(s.outline, s.corners[row.first], s.corners[row.last], &s.nest, row.forward);
        EXPECT_EQ(s.irregularCorners(), row.changed);
        EXPECT_EQ(s.controlIrregular(), row.control);
        for (int k = 1; k <= 8; ++k)
            EXPECT_EQ(s.curve->Vecteurs[k]->Gradation_Irreguliere, nullptr) << "inner point " << k;

        // The way back needs the same direction as the way there. From 1 to 4, forward covers 2, 3
        // and 4, but backward covers 0, 5 and 4, and a regular point in the stretch is refused.
        Transforme_Gradation_Vecteurs_En_Regulier(s.outline, s.corners[row.first], s.corners[row.last], &s.nest,
                                                  row.forward);
        EXPECT_EQ(s.irregularCorners(), std::vector<int>());
        EXPECT_FALSE(s.controlIrregular());
    }
}

// A refused stretch must leave the contour as it was, since a half-converted one would mix both
// forms with no record of where the work stopped.
TEST(GradingSetting, StretchRefusalsChangeNothing)
{
    Stretch s;
    PatternFixture other;
    Gabarit_Objet* elsewhere = other.outline({t_Point2D(0, 0), t_Point2D(1, 0), t_Point2D(1, 1)});
    t_Point_KIV* stranger = PatternFixture::ring(elsewhere)[1];
    // The walk never meets the stranger's neighbour.
    EXPECT_EQ(thrownText<FatalError>(
                  [&] { Mettre_Vecteurs_En_Irregulier(s.outline, s.corners[0], stranger, &s.nest, true); }),
              "Unexpected error.");
    EXPECT_EQ(s.irregularCorners(), std::vector<int>());
    EXPECT_FALSE(s.controlIrregular());

    // One regular point in the stretch: no point is converted.
    Mettre_Vecteurs_En_Irregulier(s.outline, s.corners[0], s.corners[2], &s.nest, true);
    s.corners[1]->Purge_Grad_Irreg();
    EXPECT_EQ(thrownText<AssertionError>([&] {
                  Transforme_Gradation_Vecteurs_En_Regulier(s.outline, s.corners[0], s.corners[2], &s.nest, true);
              }),
              "Invalid Operation");
    EXPECT_EQ(s.irregularCorners(), std::vector<int>{2});

    EXPECT_EQ(thrownText<AssertionError>(
                  [&] { Mettre_Vecteurs_En_Irregulier(nullptr, s.corners[0], s.corners[2], &s.nest, true); }),
              "Invalid Operation");
}

// The three flags stand for X, Y and adding. A partial or adding copy resets the target's library
// data, because the result no longer matches what the source refers to; a full copy takes the data
// over.
TEST(GradingSetting, CopyWithOptions)
{
    t_Gradation const nest = nestOfBreaks({3, 4, 4}, 1);
    t_Point_KIV source;
    makeIrregular(source, {t_Point2D(1, 10), t_Point2D(2, 20), t_Point2D(3, 30)}, 2);
    source.Gradation_Irreguliere->Retour_Au_Regulier = true;
    setLibrary(source);

    // X only, onto a regular point: its own Y offsets, the source's X offsets.
    t_Point_KIV xOnly;
    // In the nest of breaks 3, 4, 4 with base 1 these evolutions give Y offsets 5, 6 and 7. The
    // copy brings in X offsets 1, 2 and 3, hence (1, 5), (2, 6) and (3, 7).
    xOnly.Gradation.Evolutions[2] = t_Point2D(0, 5);
    xOnly.Gradation.Evolutions[3] = t_Point2D(0, 1);
    Copie_Gradation_Avec_Options(&source, &xOnly, &nest, true, false, false);
    ASSERT_NE(xOnly.Gradation_Irreguliere, nullptr);
    EXPECT_EQ(offsets(*xOnly.Gradation_Irreguliere),
              (std::vector<t_Point2D>{t_Point2D(1, 5), t_Point2D(2, 6), t_Point2D(3, 7)}));
    EXPECT_FALSE(xOnly.Gradation_Irreguliere->Retour_Au_Regulier) << "flags are never copied";
    EXPECT_TRUE(libraryReset(xOnly));

    // Neither X nor Y: irregular all the same, at the same positions.
    t_Point_KIV neither;
    neither.Gradation.Evolutions[3] = t_Point2D(1, 1);
    Copie_Gradation_Avec_Options(&source, &neither, &nest, false, false, false);
    ASSERT_NE(neither.Gradation_Irreguliere, nullptr);
    EXPECT_EQ(offsets(*neither.Gradation_Irreguliere),
              (std::vector<t_Point2D>{t_Point2D(0, 0), t_Point2D(1, 1), t_Point2D(2, 2)}));

    // Full copy: the source's base and library data, no nest needed.
    t_Point_KIV full;
    Copie_Toute_Gradation(&source, &full);
    EXPECT_EQ(offsets(*full.Gradation_Irreguliere), offsets(*source.Gradation_Irreguliere));
    EXPECT_EQ(short(full.Gradation_Irreguliere->Index_Grandeur_Base), 2);
    EXPECT_EQ(full.Index_Librairie, 7);
    EXPECT_EQ(full.Lib_m21, -1.0f);

    // Adding onto an irregular point; its base stays.
    Copie_Gradation_Avec_Options(&source, &full, &nest, true, true, true);
    EXPECT_EQ(offsets(*full.Gradation_Irreguliere),
              (std::vector<t_Point2D>{t_Point2D(2, 20), t_Point2D(4, 40), t_Point2D(6, 60)}));
    EXPECT_TRUE(libraryReset(full));

    // A regular source onto an irregular point: full makes it a regular copy, a partial
    // copy works through the offsets the source gives in the nest.
    t_Point_KIV regular;
    regular.Gradation = evolutions();
    t_Point_KIV partial;
    makeIrregular(partial, {t_Point2D(7, 7), t_Point2D(7, 7), t_Point2D(7, 7)});
    // In this nest the regular source gives (100, 200), (104, 200) and (108, 200). Only Y is
    // taken, so the target keeps X at 7 and gets 200 for each size.
    Copie_Gradation_Avec_Options(&regular, &partial, &nest, false, true, false);
    EXPECT_EQ(offsets(*partial.Gradation_Irreguliere),
              (std::vector<t_Point2D>{t_Point2D(7, 200), t_Point2D(7, 200), t_Point2D(7, 200)}));
    Copie_Toute_Gradation(&regular, &partial);
    EXPECT_EQ(partial.Gradation_Irreguliere, nullptr);
    EXPECT_TRUE(partial.Gradation == evolutions());

    // Regular onto regular, adding Y only, break by break.
    t_Point_KIV sum;
    sum.Gradation = evolutions();
    // With both points regular the tables are combined directly, so no nest is needed. E3 goes
    // from (100, 200) to (100, 400) and E5 from (0, 8) to (0, 16), with X unchanged.
    Copie_Gradation_Avec_Options(&regular, &sum, nullptr, false, true, true);
    EXPECT_EQ(sum.Gradation.Evolutions[2], t_Point2D(100, 400));
    EXPECT_EQ(sum.Gradation.Evolutions[4], t_Point2D(0, 16));
}

// Copies between gradings of different size counts are refused before the target's offsets, form
// or library data change.
TEST(GradingSetting, RefusedCopiesChangeNothing)
{
    t_Point_KIV five;
    makeIrregular(five, std::vector<t_Point2D>(5, t_Point2D(1, 1)));
    t_Point_KIV six;
    makeIrregular(six, std::vector<t_Point2D>(6, t_Point2D(2, 2)));
    setLibrary(six);
    EXPECT_EQ(thrownText<FatalError>([&] { Copie_Toute_Gradation(&five, &six); }), "Unexpected error.");
    EXPECT_EQ(offsets(*six.Gradation_Irreguliere), std::vector<t_Point2D>(6, t_Point2D(2, 2)));
    EXPECT_EQ(six.Index_Librairie, 7);

    // A partial copy onto a regular point needs a nest of the source's size count.
    t_Point_KIV regular;
    setLibrary(regular);
    // The source has five offsets and this nest three sizes, so the offsets generated for the
    // regular target could not be paired with the source's one by one.
    t_Gradation const three = nestOfBreaks({3, 4, 4}, 1);
    EXPECT_EQ(
        thrownText<FatalError>([&] { Copie_Gradation_Avec_Options(&five, &regular, &three, true, false, false); }),
        "Invalid size.");
    EXPECT_EQ(regular.Gradation_Irreguliere, nullptr);
    EXPECT_EQ(regular.Index_Librairie, 7);
    EXPECT_EQ(thrownText<AssertionError>([&] { Copie_Toute_Gradation(nullptr, &regular); }), "Invalid Operation");
}
