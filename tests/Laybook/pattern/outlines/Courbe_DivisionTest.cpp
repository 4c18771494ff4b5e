// Division of a curve in two, the fit of a curve to a run of vectors with its error
// measures, and the grading of a curve's inner vectors.
//
// The example curve runs from (0, 0) to (9, 0) with its control point at (4.5, 9):
// vector k + 1 lies at (k, 2k(9 - k)/9), on the arc y = 2x(9 - x)/9. Vector 4 is
// (3, 4); chord 5 runs level from (4, 40/9) to (5, 40/9).

#include "Laybook/pattern/outlines/Courbe_Calculs.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/containers/NIntListe.h"
#include "Laybook/pattern/grading/Grad_Reguliere.h"
#include "Laybook/pattern/grading/Gradation.h"
#include "Laybook/pattern/outlines/Courbe_Objet.h"
#include "Laybook/pattern/outlines/Gabarit_Objet.h"
#include "Laybook/pattern/points/Point_KIV.h"
#include "tests/Laybook/IrregularGrading.h"
#include "tests/Laybook/LaybookTestSupport.h"
#include "tests/Laybook/PatternFixtures.h"
#include "tests/Laybook/pattern/outlines/ExampleCurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using KivSystem::AssertionError;
using KivSystem::FatalError;
using LaybookTest::Curve;
using LaybookTest::exampleCurve;
using LaybookTest::makeIrregular;
using LaybookTest::nestOfBreaks;
using LaybookTest::PatternFixture;
using LaybookTest::pointAt;
using LaybookTest::PointPtr;
using LaybookTest::thrownText;
using LaybookTest::WorkCurve;

namespace {

// Absolute tolerance for coordinates and offsets that the tests work out by hand. It absorbs
// rounding in the sums; a check on values that pass through a float needs a looser one.
constexpr double k_Near = 1e-9;
// Height of vectors 5 and 6, from the arc at x = 4 and x = 5: 2 * 4 * 5 / 9 = 40/9. The chord
// between them is level, so its middle has this height too, a little under the arc's 4.5 there.
constexpr double k_Mid_Chord_5 = 40.0 / 9;

// A half handed out by a division: its inner and control vectors are its own, its
// ends are not, and the destructor frees exactly what it owns.
using CurvePtr = std::unique_ptr<Courbe_Objet>;

// A run of vectors and the plain list of them.
struct VectorRun
{
    // The list holds the raw addresses of vectors that points owns. When points grows, only its
    // handles move, not the vectors, so addresses already in the list stay good. The run must
    // outlive every use of its list and of the vectors a fit hands back from it.
    explicit VectorRun(std::initializer_list<t_Point2D> positions)
    {
        for (t_Point2D const& p : positions) {
            points.push_back(pointAt(p.x, p.y));
            list.Ajouter_Fin(points.back().get());
        }
    }
    // The index is 0-based and not range-checked, unlike the vector numbers in the test names,
    // which count from 1.
    t_Point_KIV* at(int i) const { return points[std::size_t(i)].get(); }

    // Sole owner of the vectors; list below only refers to them, in the same order.
    std::vector<PointPtr> points;
    t_NIntListe<t_Point_KIV*> list;
};

// Compares x and y separately, so a failure names the coordinate that is off. A NaN in either one
// fails as well, since no comparison with NaN holds.
void expectAt(t_Point2D const& actual, t_Point2D const& expected, std::string const& what, double tol = k_Near)
{
    EXPECT_NEAR(actual.x, expected.x, tol) << what;
    EXPECT_NEAR(actual.y, expected.y, tol) << what;
}

// For example (3, 4) is on the arc because 2 * 3 * 6 / 9 = 4, while (4.5, 40/9) is not: the arc
// reaches 4.5 there, 1/18 higher.
bool onExampleArc(t_Point2D const& p)
{
    return std::abs(p.y - 2 * p.x * (9 - p.x) / 9) < k_Near;
}

// Weights of the start, control and finish of inner vector j (2 to 9).
t_Point2D weighted(int j, t_Point2D const& start, t_Point2D const& control, t_Point2D const& finish)
{
    // The tables hold only the eight inner vectors, so j - 2 maps 2..9 to 0..7 and any other j
    // would read outside them. The same sum serves positions and grading offsets: a control offset
    // of (1, 0) with zero ends gives 16/81 at j = 2 and 40/81 at j = 5.
    return Courbe_Objet::Bez_Facteur_Vecteur_1[j - 2] * start + Courbe_Objet::Bez_Facteur_Vecteur_2[j - 2] * control
        + Courbe_Objet::Bez_Facteur_Vecteur_3[j - 2] * finish;
}

// Successor (or predecessor) links from a vector, at most n steps.
std::vector<t_Point_KIV*> walk(t_Point_KIV* from, bool successors, int n)
{
    // The starting vector is not part of the result. If the chain breaks, the null link is
    // recorded as the last entry and the loop ends, so a comparison with the expected list fails
    // instead of crashing. The limit n is needed because a closed contour has no end of its own.
    std::vector<t_Point_KIV*> visited;
    for (t_Point_KIV* p = from; p != nullptr && int(visited.size()) < n;) {
        p = successors ? p->Vecteur_Suivant : p->Vecteur_Precedent;
        visited.push_back(p);
    }
    return visited;
}

} // namespace

// ---------------------------------------------------------------------------------
// Plain division

TEST(CurveDivision, PlainDivisionSplitsTheCurveAtThePoint)
{
    // Each row gives the point, the control points expected for the halves, and whether the halves
    // still follow the original arc.
    struct Row
    {
        char const* name;
        t_Point2D at, control1, control2;
        bool halvesOnArc;
    };
    // The controls come from splitting at t = u / 9. At u = 3, t = 1/3: the first is a third of
    // the way from (0, 0) to (4.5, 9), so (1.5, 3); the second is a third of the way from there to
    // (9, 0), so (6, 6). In the second row the point lies on the chord, below the arc, and both
    // halves end on it, so their inner vectors leave the arc.
    Row const rows[] = {
        {"at vector 4: chord 3 holds it first, u = 3", {3, 4}, {1.5, 3}, {6, 6}, true},
        {"middle of chord 5: u = 4.5", {4.5, k_Mid_Chord_5}, {2.25, 4.5}, {6.75, 4.5}, false},
    };
    for (Row const& row : rows) {
        Curve c = exampleCurve();
        PointPtr v = pointAt(row.at.x, row.at.y);
        Courbe_Objet* first = nullptr;
        Courbe_Objet* second = nullptr;
        // release() gives the curve up to the division, so the test must not touch it afterwards.
        // Its two ends stay with c, which is why they can still be compared below.
        Diviser_Courbe(c.curve.release(), v.get(), &first, &second);
        // The halves get owners before the first assertion that can leave the test, so an early
        // return frees them. Being declared last, the owners also go before v and the ends that
        // the halves point to.
        CurvePtr own1(first), own2(second);
        ASSERT_TRUE(first && second) << row.name;

        // The halves use the caller's own vectors as ends, not copies: v is both the last vector
        // of the first half and the first of the second. They therefore must not outlive v or the
        // ends of the original curve.
        EXPECT_EQ(first->Vecteurs[0], c.start.get()) << row.name;
        EXPECT_EQ(first->Vecteurs[9], v.get()) << row.name;
        EXPECT_EQ(second->Vecteurs[0], v.get()) << row.name;
        EXPECT_EQ(second->Vecteurs[9], c.finish.get()) << row.name;
        expectAt(*first->Vecteur_Ctl, row.control1, row.name);
        expectAt(*second->Vecteur_Ctl, row.control2, row.name);
        for (Courbe_Objet* half : {first, second}) {
            EXPECT_EQ(half->Courbe_Suivante, nullptr) << row.name;
            // k counts vectors from 1, as the test names do, so the inner vectors 2 to 9 sit at
            // indices 1 to 8.
            for (int k = 2; k <= 9; ++k) {
                t_Point_KIV const* inner = half->Vecteurs[k - 1];
                EXPECT_EQ(inner->Type_Vecteur, 3) << row.name;
                // No contour: the caller places the halves.
                EXPECT_EQ(inner->Vecteur_Suivant, nullptr) << row.name;
                if (row.halvesOnArc) {
                    // Splitting at a point on the arc gives two pieces of the same parabola, so
                    // their inner vectors satisfy the same equation although they sit at other
                    // places along it.
                    EXPECT_TRUE(onExampleArc(*inner)) << row.name << " inner " << k;
                }
            }
        }
    }
}

// A point that lies on no chord is an error in the plain division, unlike the graded one, which
// returns false. On that error the curve stays with the caller unchanged, so it is passed here
// without release().
TEST(CurveDivision, PlainDivisionOffThePolylineBuildsNothing)
{
    // The sanitizer build also checks that no half-built curve is left behind.
    Curve c = exampleCurve();
    // 5/9 above chord 5, and above the arc as well.
    PointPtr v = pointAt(4.5, 5);
    // The outputs start with a non-null address that is never followed. Finding null after the
    // throw proves that the call cleared them itself.
    Courbe_Objet* first = reinterpret_cast<Courbe_Objet*>(&c);
    Courbe_Objet* second = first;
    EXPECT_EQ(thrownText<FatalError>([&] { Diviser_Courbe(c.get(), v.get(), &first, &second); }), "Unexpected error.");
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(second, nullptr);
    expectAt(*c.curve->Vecteur_Ctl, {4.5, 9}, "control");
    expectAt(*c.vector(5), {4, k_Mid_Chord_5}, "vector 5");
    EXPECT_EQ(c.vector(1), c.start.get());
}

// The first block grades the control by break, the second by size. In both, the halves' controls
// take over the grading as it was, without splitting it in proportion.
TEST(CurveDivision, ApproximateDivisionCarriesTheControlGrading)
{
    {
        // Every break gets a different pair of values, so an evolution that is lost or put under
        // another break would show.
        Curve c = exampleCurve();
        for (int e = 0; e < 5; ++e)
            c.curve->Vecteur_Ctl->Gradation.Evolutions[e] = t_Point2D(e + 1, -e);
        // Copied before the call, because the curve is given up to the division and its control
        // cannot be read afterwards.
        t_Grad_Reguliere const saved = c.curve->Vecteur_Ctl->Gradation;
        PointPtr v = pointAt(3, 4);
        Courbe_Objet* first = nullptr;
        Courbe_Objet* second = nullptr;
        Diviser_Courbe_Approx(c.curve.release(), v.get(), &first, &second);
        CurvePtr own1(first), own2(second);
        for (Courbe_Objet* half : {first, second}) {
            EXPECT_TRUE(half->Vecteur_Ctl->Gradation == saved);
            EXPECT_EQ(half->Vecteur_Ctl->Gradation_Irreguliere, nullptr);
            // Only the control carries grading over. The inner vectors of both halves stay
            // ungraded, so a caller who needs them graded has to compute that separately.
            for (int k = 2; k <= 9; ++k)
                EXPECT_TRUE(half->Vecteurs[k - 1]->Gradation == t_Grad_Reguliere()) << k;
        }
    }
    {
        Curve c = exampleCurve();
        makeIrregular(*c.curve->Vecteur_Ctl, {{1, 1}, {2, 2}, {3, 3}}, 2);
        // A regular evolution beside the irregular offsets. It must not reach the halves: when the
        // control has offsets per size, only those are carried over.
        c.curve->Vecteur_Ctl->Gradation.Evolutions[0] = t_Point2D(5, 5);
        Irregul_Gradation_Data const saved = *c.curve->Vecteur_Ctl->Gradation_Irreguliere;
        PointPtr v = pointAt(3, 4);
        Courbe_Objet* first = nullptr;
        Courbe_Objet* second = nullptr;
        Diviser_Courbe_Approx(c.curve.release(), v.get(), &first, &second);
        CurvePtr own1(first), own2(second);
        ASSERT_NE(first->Vecteur_Ctl->Gradation_Irreguliere, nullptr);
        ASSERT_NE(second->Vecteur_Ctl->Gradation_Irreguliere, nullptr);
        // Each half has its own record, equal in content, so changing or freeing one half leaves
        // the other's grading alone.
        EXPECT_NE(first->Vecteur_Ctl->Gradation_Irreguliere, second->Vecteur_Ctl->Gradation_Irreguliere);
        EXPECT_TRUE(*first->Vecteur_Ctl->Gradation_Irreguliere == saved);
        EXPECT_TRUE(*second->Vecteur_Ctl->Gradation_Irreguliere == saved);
        // The evolutions stay those of a new vector.
        EXPECT_TRUE(first->Vecteur_Ctl->Gradation == t_Grad_Reguliere());
    }
}

// Every row is a valid call but for one argument, and the point (3, 4) lies on the curve, so the
// refusal can only come from that argument. The checks after each call and after the loop show
// that the refusal comes before any write.
TEST(CurveDivision, NullArgumentsAreRefusedBeforeAnythingChanges)
{
    PatternFixture f;
    Gabarit_Objet* gabarit = f.outline({{0, 0}, {9, 0}, {4.5, -5}});
    std::vector<t_Point_KIV*> ring = PatternFixture::ring(gabarit);
    // The curve takes the edge from ring[0] to ring[1], so its eight inner vectors now lie between
    // those two corners on the contour.
    Courbe_Objet* c = f.curve(gabarit, ring[0], t_Point2D(4.5, 9), ring[1]);
    t_Point_KIV* v = f.loosePoint(3, 4);
    // Receives a control point when the division succeeds. It keeps (0, 0) through all the refused
    // calls, which the loop checks after each one.
    t_Point_KIV* k1 = f.loosePoint(0, 0);
    t_Point_KIV* k2 = f.loosePoint(0, 0);
    t_Gradation const nest = nestOfBreaks({3, 3, 3}, 2);
    Courbe_Objet* a = nullptr;
    Courbe_Objet* b = nullptr;
    struct Row
    {
        char const* name;
        std::function<void()> call;
    };
    // Ten vectors make nine chords, so 1 to 9 are the valid chord numbers and the rows try 0 and
    // 10, just outside. The null first argument of G_Divise_Courbe is not what these rows test:
    // the successful division on an outline further down passes null there too.
    Row const rows[] = {
        {"control: no point", [&] { Divise_Courbe_Position_Controle(nullptr, 3, c, k1, k2); }},
        {"control: no curve", [&] { Divise_Courbe_Position_Controle(v, 3, nullptr, k1, k2); }},
        {"control: no first control", [&] { Divise_Courbe_Position_Controle(v, 3, c, nullptr, k2); }},
        {"control: no second control", [&] { Divise_Courbe_Position_Controle(v, 3, c, k1, nullptr); }},
        {"control: chord 0", [&] { Divise_Courbe_Position_Controle(v, 0, c, k1, k2); }},
        {"control: chord 10", [&] { Divise_Courbe_Position_Controle(v, 10, c, k1, k2); }},
        {"plain: no curve", [&] { Diviser_Courbe(nullptr, v, &a, &b); }},
        {"plain: no point", [&] { Diviser_Courbe(c, nullptr, &a, &b); }},
        {"plain: no first output", [&] { Diviser_Courbe(c, v, nullptr, &b); }},
        {"plain: no second output", [&] { Diviser_Courbe(c, v, &a, nullptr); }},
        {"approx: no curve", [&] { Diviser_Courbe_Approx(nullptr, v, &a, &b); }},
        {"approx: no point", [&] { Diviser_Courbe_Approx(c, nullptr, &a, &b); }},
        {"approx: no first output", [&] { Diviser_Courbe_Approx(c, v, nullptr, &b); }},
        {"approx: no second output", [&] { Diviser_Courbe_Approx(c, v, &a, nullptr); }},
        {"graded: no curve", [&] { Diviser_Courbe_Gradee(nullptr, v, &nest, false, nullptr, &a, &b); }},
        {"graded: no point", [&] { Diviser_Courbe_Gradee(c, nullptr, &nest, false, nullptr, &a, &b); }},
        {"graded: no first output", [&] { Diviser_Courbe_Gradee(c, v, &nest, false, nullptr, nullptr, &b); }},
        {"graded: no second output", [&] { Diviser_Courbe_Gradee(c, v, &nest, false, nullptr, &a, nullptr); }},
        {"outline: no outline", [&] { G_Divise_Courbe(nullptr, nullptr, c, v, &nest, false, nullptr, &a, &b); }},
        {"outline: no curve", [&] { G_Divise_Courbe(nullptr, gabarit, nullptr, v, &nest, false, nullptr, &a, &b); }},
        {"outline: no point", [&] { G_Divise_Courbe(nullptr, gabarit, c, nullptr, &nest, false, nullptr, &a, &b); }},
        {"outline: no output", [&] { G_Divise_Courbe(nullptr, gabarit, c, v, &nest, false, nullptr, nullptr, &b); }},
    };
    for (Row const& row : rows) {
        EXPECT_THROW(row.call(), AssertionError) << row.name;
        expectAt(*k1, {0, 0}, row.name);
    }
    // Three corners and the eight inner vectors of the curve: 11 as before the calls.
    EXPECT_EQ(PatternFixture::ring(gabarit).size(), 11u);
    EXPECT_EQ(gabarit->Premiere_Courbe, c);
    expectAt(*c->Vecteur_Ctl, {4.5, 9}, "control");
}

// ---------------------------------------------------------------------------------
// Graded division on a contour

namespace {

// The example curve from ring[0] to ring[1] of a triangle, its ends at base with no
// grading and its control graded by (1, 0) in break 1.
struct GradedRing
{
    // Builds the curve along the contour first and reverses it only when asked, so in both cases
    // the contour itself is the same and only the numbering of the curve's vectors differs. After
    // the reversal vector 1 is ring[1] and vector 10 is ring[0]. The symmetric control point stays
    // valid either way.
    explicit GradedRing(bool withContour)
    {
        gabarit = f.outline({{0, 0}, {9, 0}, {4.5, -5}});
        ring = PatternFixture::ring(gabarit);
        c = f.curve(gabarit, ring[0], t_Point2D(4.5, 9), ring[1]);
        c->Vecteur_Ctl->Gradation.Evolutions[0] = t_Point2D(1, 0);
        if (!withContour)
            c->Inverser();
        // Spreads the control's grading to the inner vectors. Without it the chord ends would have
        // no evolution, and the division vector would have nothing to take its grading from.
        Recalcule_Courbe(c, true, &nest);
    }
    // Vector 1 and vector 10 of the divided curve.
    t_Point_KIV* end1() const { return c->Vecteurs[0]; }
    // ring[1] when the curve runs with the contour, ring[0] when it runs against it.
    t_Point_KIV* end10() const { return c->Vecteurs[9]; }

    // Declared first so that it exists before the constructor body computes the curve, and goes
    // after all the other members.
    WorkCurve work;
    // Used by the constructor body and again by each division; it has to be the same nest in both
    // for the expected figures to hold.
    t_Gradation nest = nestOfBreaks({1, 3, 4}, 2);
    PatternFixture f;
    Gabarit_Objet* gabarit = nullptr;
    std::vector<t_Point_KIV*> ring;
    Courbe_Objet* c = nullptr;
};

// What a graded division hands out, freed with the test: the halves and the
// division vector, which the test's contour now runs through.
struct Halves
{
    // Both halves end on the division vector without owning it, so they are deleted first and the
    // vector afterwards, once. In each test this object is declared after the fixture and so goes
    // before it.
    ~Halves()
    {
        delete first;
        delete second;
        if (division != nullptr)
            Detruire_Vecteur_Objet(&division);
    }
    // Must be called after a successful division, even if the result is not needed: it is what
    // records the division vector for the destructor. With no first half it records null and
    // nothing more is freed.
    t_Point_KIV* take()
    {
        division = first != nullptr ? first->Vecteurs[9] : nullptr;
        return division;
    }
    Courbe_Objet* first = nullptr;
    Courbe_Objet* second = nullptr;
    // Shared by the two halves, as vector 10 of the first and vector 1 of the second, so neither
    // half frees it.
    t_Point_KIV* division = nullptr;
};

} // namespace

// Runs the same division on a curve that follows the contour and on one that opposes it. The
// halves are numbered along the curve, but the links must be laid along the contour, so the second
// case is the one that catches a mix-up of the two directions.
TEST(CurveDivision, GradedDivisionSplicesTheHalvesIntoTheContourBothWays)
{
    for (bool withContour : {true, false}) {
        GradedRing g(withContour);
        // The addresses of vectors 2 to 9, kept because the contour no longer leads to them after
        // the division.
        std::vector<t_Point_KIV*> const oldInner(g.c->Vecteurs + 1, g.c->Vecteurs + 9);
        std::vector<t_Point_KIV*> oldLinks;
        for (t_Point_KIV* p : oldInner) {
            oldLinks.push_back(p->Vecteur_Suivant);
            oldLinks.push_back(p->Vecteur_Precedent);
        }
        // 0.15 straight above the middle of chord 5: close enough for the graded division to
        // accept, yet off the chord, so the result shows whether the new vector lands on it.
        t_Point_KIV* v = g.f.loosePoint(4.5, k_Mid_Chord_5 + 0.15);
        Halves h;
        ASSERT_TRUE(Diviser_Courbe_Gradee(g.c, v, &g.nest, false, nullptr, &h.first, &h.second));
        t_Point_KIV* n = h.take();
        std::string const name = withContour ? "with the contour" : "against the contour";

        ASSERT_NE(n, nullptr);
        // The graded division makes a vector of its own for the contour, whereas the plain one
        // uses the caller's point itself as the common end.
        EXPECT_NE(n, v);
        EXPECT_EQ(h.second->Vecteurs[0], n);
        EXPECT_EQ(h.first->Vecteurs[0], g.end1());
        EXPECT_EQ(h.second->Vecteurs[9], g.end10());
        // Inner vectors carry 3, as the plain division test checks; the division vector carries 2
        // because it is now an end of both halves.
        EXPECT_EQ(n->Type_Vecteur, 2);
        expectAt(*n, {4.5, k_Mid_Chord_5}, name);
        expectAt(*v, {4.5, k_Mid_Chord_5 + 0.15}, name + ": the plain mode leaves the point");
        // Vectors 5 and 6 of the curve both move by 40/81 in break 1.
        expectAt(n->Gradation.Evolutions[0], {40.0 / 81, 0}, name);
        // The first half starts at vector 1 of the divided curve, whichever way it runs.
        expectAt(*h.first->Vecteur_Ctl, withContour ? t_Point2D(2.25, 4.5) : t_Point2D(6.75, 4.5), name);
        expectAt(*h.second->Vecteur_Ctl, withContour ? t_Point2D(6.75, 4.5) : t_Point2D(2.25, 4.5), name);
        // The control evolution is split like the control point, at t = 1/2: halfway between an
        // end that does not move and the old control's (1, 0), so (0.5, 0) on both sides.
        expectAt(h.first->Vecteur_Ctl->Gradation.Evolutions[0], {0.5, 0}, name);
        expectAt(h.second->Vecteur_Ctl->Gradation.Evolutions[0], {0.5, 0}, name);
        for (Courbe_Objet* half : {h.first, h.second}) {
            for (int j = 2; j <= 9; ++j) {
                t_Point_KIV const* inner = half->Vecteurs[j - 1];
                // The inner vectors are weighted from the half's actual ends, including the
                // division vector on the chord, so both position and evolution agree with what a
                // recomputation of that half would give.
                expectAt(*inner, weighted(j, *half->Vecteurs[0], *half->Vecteur_Ctl, *half->Vecteurs[9]), name);
                expectAt(inner->Gradation.Evolutions[0],
                         weighted(j, half->Vecteurs[0]->Gradation.Evolutions[0],
                                  half->Vecteur_Ctl->Gradation.Evolutions[0],
                                  half->Vecteurs[9]->Gradation.Evolutions[0]),
                         name);
            }
        }

        // Successors from the first ring vector to the second, then the reverse.
        std::vector<t_Point_KIV*> expected;
        // near is the half that touches ring[0]. Against the contour that is the second half, and
        // each half must then be read from its vector 9 down to its vector 2: index 10 - j runs
        // from 8 to 1 as j goes from 2 to 9.
        Courbe_Objet* const near = withContour ? h.first : h.second;
        Courbe_Objet* const far = withContour ? h.second : h.first;
        for (int j = 2; j <= 9; ++j)
            expected.push_back(near->Vecteurs[withContour ? j - 1 : 10 - j]);
        expected.push_back(n);
        for (int j = 2; j <= 9; ++j)
            expected.push_back(far->Vecteurs[withContour ? j - 1 : 10 - j]);
        expected.push_back(g.ring[1]);
        // 18 steps reach the far corner exactly: 8 inner vectors, the division vector, 8 more
        // inner vectors, then ring[1].
        EXPECT_EQ(walk(g.ring[0], true, 18), expected) << name;
        // The same path read backwards. It skips ring[1], where the walk starts and which it
        // therefore does not list, and gets ring[0] at its end, again 18 entries.
        std::vector<t_Point_KIV*> back(expected.rbegin() + 1, expected.rend());
        back.push_back(g.ring[0]);
        EXPECT_EQ(walk(g.ring[1], false, 18), back) << name;
        EXPECT_TRUE(PatternFixture::ringIsConsistent(g.gabarit)) << name;

        // The old inner vectors are off the contour but their own links stay.
        std::vector<t_Point_KIV*> links;
        // Gathered in the same order as before the division, successor then predecessor for each
        // vector, so the two lists can be compared whole.
        for (t_Point_KIV* p : oldInner) {
            links.push_back(p->Vecteur_Suivant);
            links.push_back(p->Vecteur_Precedent);
        }
        EXPECT_EQ(links, oldLinks) << name;
        EXPECT_EQ(g.gabarit->Premiere_Courbe, g.c) << name << ": the caller takes the curve out";
    }
}

// The two plain rows bracket the largest accepted distance between 0.15 and 0.25. In the axis rows
// the point is first moved onto the vertical through the axis point, and the distance counts from
// there. Finding no chord is an ordinary false result here, not an exception.
TEST(CurveDivision, GradedDivisionFindsNoChordFarAway)
{
    struct Row
    {
        char const* name;
        bool axis;
        // Where the caller's point must be afterwards. In axis mode it is moved even when no chord
        // is found, so a caller who still needs the old position has to keep it.
        t_Point2D at, movedTo;
        bool divides;
    };
    // Also passed in the plain rows, where the flag is off and it has to have no effect. Only its
    // x matters for the expected points, since the line is vertical.
    t_Point2D const axis(4.5, 10);
    // In the axis rows the distance to chord 5 after the move is 40/9 - 4.4, about 0.04, which
    // divides, and 40/9 - 4.0, about 0.44, which does not.
    Row const rows[] = {
        {"plain: 0.15 above chord 5", false, {4.5, k_Mid_Chord_5 + 0.15}, {4.5, k_Mid_Chord_5 + 0.15}, true},
        {"plain: 0.25 above chord 5", false, {4.5, k_Mid_Chord_5 + 0.25}, {4.5, k_Mid_Chord_5 + 0.25}, false},
        {"axis: snapped onto the vertical, near", true, {4.6, 4.4}, {4.5, 4.4}, true},
        {"axis: snapped onto the vertical, too far", true, {4.7, 4.0}, {4.5, 4.0}, false},
    };
    for (Row const& row : rows) {
        GradedRing g(true);
        std::vector<t_Point_KIV*> const before = PatternFixture::ring(g.gabarit);
        t_Point_KIV* v = g.f.loosePoint(row.at.x, row.at.y);
        Halves h;
        bool const divided = Diviser_Courbe_Gradee(g.c, v, &g.nest, row.axis, &axis, &h.first, &h.second);
        // The returned vector is not needed, but the call lets the destructor of h free it.
        h.take();
        EXPECT_EQ(divided, row.divides) << row.name;
        expectAt(*v, row.movedTo, row.name);
        if (divided) {
            // The division vector lies on the chord in both modes, whatever height the caller's
            // point had.
            expectAt(*h.division, {4.5, k_Mid_Chord_5}, row.name);
        } else {
            EXPECT_EQ(h.first, nullptr) << row.name;
            EXPECT_EQ(h.second, nullptr) << row.name;
            // Without a division the contour keeps the very same vectors in the same order, not
            // just the same number of them.
            EXPECT_EQ(PatternFixture::ring(g.gabarit), before) << row.name;
        }
    }
}

// Unlike Diviser_Courbe_Gradee alone, this call also updates the outline's list of curves. A
// second curve on the opposite edge shows that the rest of the list survives.
TEST(CurveDivision, DivisionOnAnOutlineSwapsTheCurveForItsHalves)
{
    WorkCurve work;
    t_Gradation const nest = nestOfBreaks({3, 3, 3}, 2);
    PatternFixture f;
    Gabarit_Objet* gabarit = f.outline({{0, 0}, {9, 0}, {9, -5}, {0, -5}});
    std::vector<t_Point_KIV*> ring = PatternFixture::ring(gabarit);
    // Each curve goes in front: the list reads [a, b].
    Courbe_Objet* b = f.curve(gabarit, ring[0], t_Point2D(4.5, 9), ring[1]);
    Courbe_Objet* a = f.curve(gabarit, ring[2], t_Point2D(4.5, -14), ring[3]);

    // Far from every chord: nothing changes.
    {
        // About 2.56 above chord 5, well beyond what the graded division accepts.
        t_Point_KIV* v = f.loosePoint(4.5, 7);
        Halves h;
        EXPECT_FALSE(G_Divise_Courbe(nullptr, gabarit, b, v, &nest, false, nullptr, &h.first, &h.second));
        EXPECT_EQ(gabarit->Premiere_Courbe, a);
        EXPECT_EQ(a->Courbe_Suivante, b);
        EXPECT_EQ(b->Courbe_Suivante, nullptr);
    }

    t_Point_KIV* v = f.loosePoint(4.5, k_Mid_Chord_5 + 0.15);
    Halves h;
    // Done only for the call that succeeds. After the refused call above, b is still listed on the
    // outline and is used again here, so the fixture had to keep it until now.
    f.released(b);
    ASSERT_TRUE(G_Divise_Courbe(nullptr, gabarit, b, v, &nest, false, nullptr, &h.first, &h.second));
    t_Point_KIV* n = h.take();
    // The halves go in at the front, the second before the first, and b drops out from behind a.
    // The list reads [second, first, a].
    EXPECT_EQ(gabarit->Premiere_Courbe, h.second);
    EXPECT_EQ(h.second->Courbe_Suivante, h.first);
    EXPECT_EQ(h.first->Courbe_Suivante, a);
    EXPECT_EQ(a->Courbe_Suivante, nullptr);
    // Indices 0 to 7 are the inner vectors of the half next to ring[0], 8 is the division vector,
    // 9 to 16 are the other inner vectors and 17 is the far corner.
    std::vector<t_Point_KIV*> const after = walk(ring[0], true, 18);
    EXPECT_EQ(after[8], n);
    EXPECT_EQ(after[17], ring[1]);
    EXPECT_TRUE(PatternFixture::ringIsConsistent(gabarit));
    // The halves leave the list before they go.
    h.first->Courbe_Suivante = nullptr;
    h.second->Courbe_Suivante = nullptr;
    // The list is [a] again before the scope ends. h is destroyed before f, so an outline that
    // still listed the halves would be left pointing to deleted curves while the fixture is torn
    // down.
    gabarit->Premiere_Courbe = a;
}

// The point is close enough to divide the curve, so the error can only come from the missing list
// entry. It has to come before the contour is relinked; otherwise the outline would run through
// halves that it does not list.
TEST(CurveDivision, DivisionOnAnOutlineRefusesACurveItDoesNotList)
{
    WorkCurve work;
    t_Gradation const nest = nestOfBreaks({3, 3, 3}, 2);
    PatternFixture f;
    Gabarit_Objet* gabarit = f.outline({{0, 0}, {9, 0}, {4.5, -5}});
    std::vector<t_Point_KIV*> ring = PatternFixture::ring(gabarit);
    Courbe_Objet* c = f.curve(gabarit, ring[0], t_Point2D(4.5, 9), ring[1]);
    // Only the list is emptied. The curve's inner vectors stay on the contour, which is the
    // mismatch that the call has to detect.
    gabarit->Premiere_Courbe = nullptr;
    std::vector<t_Point_KIV*> const before = PatternFixture::ring(gabarit);
    t_Point_KIV* v = f.loosePoint(4.5, k_Mid_Chord_5 + 0.15);
    Halves h;
    EXPECT_EQ(thrownText<FatalError>(
                  [&] { G_Divise_Courbe(nullptr, gabarit, c, v, &nest, false, nullptr, &h.first, &h.second); }),
              "Unexpected error.");
    EXPECT_EQ(h.first, nullptr);
    EXPECT_EQ(PatternFixture::ring(gabarit), before);
}

// ---------------------------------------------------------------------------------
// Fitting

TEST(CurveFit, LeastSquaresControlPoint)
{
    {
        // With one inner vector the least-squares fit is exact. At t = 1/2 the curve is a quarter
        // of each end plus half the control Q, so 0.5 * Q + 0.25 * (2, 0) = (1, 1) and Q = (1, 2).
        // The parameters have to be set beforehand, since Calculer_Point_Controle takes them from
        // the vectors.
        VectorRun run{{0, 0}, {1, 1}, {2, 0}};
        run.at(1)->Parametre_Courbe = 0.5f;
        run.at(2)->Parametre_Courbe = 1.0f;
        expectAt(Calculer_Point_Controle(run.list), {1, 2}, "through (1, 1) at t = 1/2");
    }
    {
        // Only ends: the least-squares sums are all 0.
        VectorRun run{{0, 0}, {4, 2}};
        run.at(1)->Parametre_Courbe = 1.0f;
        // With no inner vector there is nothing to solve for, and the control falls on the middle
        // of the two ends: (2, 1) for (0, 0) and (4, 2). A division by the zero sums would give
        // NaN instead, which the exact comparisons reject.
        t_Point2D const q = Calculer_Point_Controle(run.list);
        EXPECT_EQ(q.x, 2.0);
        EXPECT_EQ(q.y, 1.0);
    }
    t_NIntListe<t_Point_KIV*> empty;
    EXPECT_THROW(Calculer_Point_Controle(empty), AssertionError);
}

// The run is straight and evenly spaced, so the first candidate already has error 0 by every
// measure. A tolerance of 0 must accept it, which means that an error equal to the tolerance
// counts as reached.
TEST(CurveFit, FitStopsAtTheFirstExactCandidate)
{
    for (int measure = 1; measure <= 6; ++measure) {
        VectorRun run{{0, 0}, {1, 0}, {2, 0}};
        // The control and the distance start at values that the fit cannot produce here, so an
        // output that was not written would show.
        PointPtr k = pointAt(-7, -7);
        t_Point_KIV* first = nullptr;
        t_Point_KIV* last = nullptr;
        double distance = -1;
        EXPECT_TRUE(Fit_Courbe(run.list, 2, 0, 20, &first, k.get(), &last, &distance, e_Type_Fit_Courbe(measure)))
            << measure;
        // The ends handed back are the run's own vectors, not copies, and so live only as long as
        // the run.
        EXPECT_EQ(first, run.at(0));
        EXPECT_EQ(last, run.at(2));
        // The first parameters are the length covered so far over the total length passed in: 0/2,
        // 1/2 and 2/2. They are written into the run's vectors, so a fit changes its input. The
        // total must therefore match the run.
        EXPECT_EQ(run.at(0)->Parametre_Courbe, 0.0f);
        EXPECT_EQ(run.at(1)->Parametre_Courbe, 0.5f);
        EXPECT_EQ(run.at(2)->Parametre_Courbe, 1.0f);
        expectAt(*k, {1, 0}, "control");
        EXPECT_EQ(distance, 0.0) << measure;
    }
}

TEST(CurveFit, FirstCandidateAndFailures)
{
    VectorRun run{{0, 0}, {1, 1}, {2, 0}};
    PointPtr k = pointAt(0, 0);
    t_Point_KIV* first = nullptr;
    t_Point_KIV* last = nullptr;
    double distance = 0;
    // A tolerance nothing can miss stops at the first candidate.
    EXPECT_TRUE(
        Fit_Courbe(run.list, 2 * std::sqrt(2.0), 100, 20, &first, k.get(), &last, &distance, e_Fit_Max_Deux_Sens));
    expectAt(*k, {1, 2}, "first candidate", 1e-6);

    // The length divides the distances along the run to give the parameters, so 0 cannot be used.
    // It raises FatalError, as an unknown measure does, while a missing pointer or an empty run
    // raises AssertionError.
    EXPECT_EQ(thrownText<FatalError>(
                  [&] { Fit_Courbe(run.list, 0, 1, 20, &first, k.get(), &last, &distance, e_Fit_Max_Deux_Sens); }),
              "Unexpected error.");
    EXPECT_EQ(thrownText<FatalError>(
                  [&] { Fit_Courbe(run.list, 2, 1, 20, &first, k.get(), &last, &distance, e_Type_Fit_Courbe(7)); }),
              "Unexpected error.");
    t_NIntListe<t_Point_KIV*> empty;
    struct Row
    {
        char const* name;
        std::function<void()> call;
    };
    Row const rows[] = {
        {"empty run", [&] { Fit_Courbe(empty, 2, 1, 20, &first, k.get(), &last, &distance, e_Fit_Max_Deux_Sens); }},
        {"no first", [&] { Fit_Courbe(run.list, 2, 1, 20, nullptr, k.get(), &last, &distance, e_Fit_Max_Deux_Sens); }},
        {"no control", [&] { Fit_Courbe(run.list, 2, 1, 20, &first, nullptr, &last, &distance, e_Fit_Max_Deux_Sens); }},
        {"no last", [&] { Fit_Courbe(run.list, 2, 1, 20, &first, k.get(), nullptr, &distance, e_Fit_Max_Deux_Sens); }},
        {"no distance", [&] { Fit_Courbe(run.list, 2, 1, 20, &first, k.get(), &last, nullptr, e_Fit_Max_Deux_Sens); }},
    };
    for (Row const& row : rows)
        EXPECT_THROW(row.call(), AssertionError) << row.name;
}

TEST(CurveFit, ARunHoldingANonFiniteCoordinateIsRefusedBeforeTheFit)
{
    // With the NaN the fit once ran for ever at the limit 32767, which its 16-bit
    // count could never pass.
    double const nan = std::numeric_limits<double>::quiet_NaN();
    double const inf = std::numeric_limits<double>::infinity();
    struct Row
    {
        char const* name;
        t_Point2D middle;
        // 32767 is the largest value a 16-bit short can hold: a counter of that type cannot go
        // above it, so a loop that waits for the counter to exceed the limit does not end.
        short limit;
    } const rows[] = {
        {"NaN, limit 20", {1, nan}, 20},
        {"NaN, limit 32767", {1, nan}, 32767},
        {"infinite, limit 32767", {inf, 0}, 32767},
    };
    for (Row const& row : rows) {
        VectorRun run{{0, 0}, row.middle, {2, 0}};
        // A mark in the inner vector. The fit overwrites the parameters at its start, so finding
        // 0.25 afterwards proves that the coordinates were checked before that step. The outputs
        // below are marked for the same purpose.
        run.at(1)->Parametre_Courbe = 0.25f;
        PointPtr k = pointAt(-7, -7);
        t_Point_KIV* first = nullptr;
        t_Point_KIV* last = nullptr;
        double distance = -1;
        EXPECT_THROW(Fit_Courbe(run.list, 2, 0.01, row.limit, &first, k.get(), &last, &distance, e_Fit_Max_Deux_Sens),
                     AssertionError)
            << row.name;
        EXPECT_EQ(first, nullptr) << row.name;
        EXPECT_EQ(distance, -1) << row.name;
        EXPECT_EQ(run.at(1)->Parametre_Courbe, 0.25f) << row.name;
        expectAt(*k, {-7, -7}, row.name);
    }
}

// A true result does not by itself mean that the run was followed within the tolerance. By the
// largest distance both ways the fit gives up and still returns true; by the squared measure it
// returns false. In both cases the distance tells, so a caller has to compare it with the
// tolerance.
TEST(CurveFit, AnUnfollowableRunFailsOnlyTheSquaredBothWaysMeasure)
{
    struct Row
    {
        e_Type_Fit_Courbe measure;
        bool result;
    };
    for (Row const& row : {Row{e_Fit_Max_Deux_Sens, true}, Row{e_Fit_Carres_Deux_Sens, false}}) {
        // The height changes direction at each of the four inner vectors, while a curve with one
        // control point can turn in height only once. No candidate can come near.
        VectorRun run{{0, 0}, {1, 2}, {2, -2}, {3, 2}, {4, -2}, {5, 0}};
        double length = 0;
        // The sum of the five chord lengths, which the fit needs to place its first parameters
        // between 0 and 1.
        for (int i = 1; i < 6; ++i)
            length += t_Point2D::Distance(*run.at(i - 1), *run.at(i));
        PointPtr k = pointAt(0, 0);
        t_Point_KIV* first = nullptr;
        t_Point_KIV* last = nullptr;
        double distance = 0;
        double const tolerance = 0.01;
        EXPECT_EQ(Fit_Courbe(run.list, length, tolerance, 20, &first, k.get(), &last, &distance, row.measure),
                  row.result)
            << row.measure;
        // The squared measures report a mean of squares, so they compare with the tolerance
        // squared: 0.0001 for 0.01.
        double const threshold = row.measure == e_Fit_Carres_Deux_Sens ? tolerance * tolerance : tolerance;
        EXPECT_GT(distance, threshold) << row.measure;
        EXPECT_TRUE(std::isfinite(k->x) && std::isfinite(k->y)) << row.measure;
    }
}

// After a step that makes the error larger, the control goes back to the better candidate, but the
// distance and the parameters in the run remain those of the rejected one. A caller who needs the
// error of the returned control has to compute it again.
TEST(CurveFit, AWorseCandidateIsUndoneButItsDistanceReported)
{
    // Found by scanning small runs: the fit gets worse before it settles.
    VectorRun run{{0, 1}, {1, 4}, {2, 1}, {3, 0}};
    // The chords measure sqrt(1 + 9) twice and sqrt(1 + 1) once.
    double const length = std::sqrt(10.0) * 2 + std::sqrt(2.0);
    PointPtr k = pointAt(0, 0);
    t_Point_KIV* first = nullptr;
    t_Point_KIV* last = nullptr;
    double distance = 0;
    EXPECT_TRUE(Fit_Courbe(run.list, length, 0, 20, &first, k.get(), &last, &distance, e_Fit_Max_Liste_Courbe));
    // The rejected candidate is the control point of the parameters left in the run.
    PointPtr rejected = pointAt(0, 0);
    *rejected = Calculer_Point_Controle(run.list);
    // Makes sure that a candidate really was undone. If the two controls coincided, the
    // comparisons below would say nothing about which one the distance belongs to.
    ASSERT_GT(t_Point2D::Distance(*rejected, *k), 0.1);
    // Uses the same measure as the fit and no grading, so its result can be compared directly with
    // the reported distance.
    auto const error = [&](t_Point_KIV* control) {
        return Calcule_Distance_Effective_Entre_Courbe_Et_Liste(
            run.list, {first, control, last}, 0, t_Param_Taille::k_Ignore_Gradation, e_Fit_Max_Liste_Courbe);
    };
    EXPECT_DOUBLE_EQ(distance, error(rejected.get()));
    EXPECT_GT(distance, error(k.get()));
}

TEST(CurveFit, AZeroNewtonDenominatorLeavesTheParameter)
{
    // A closed run: at t = 1/2 the fitted curve turns back on itself, so its
    // derivative vanishes right at the inner vector. A negative tolerance keeps the
    // fit from stopping before the Newton step.
    VectorRun run{{0, 0}, {1, 0}, {0, 0}};
    PointPtr k = pointAt(0, 0);
    t_Point_KIV* first = nullptr;
    t_Point_KIV* last = nullptr;
    double distance = -1;
    EXPECT_TRUE(Fit_Courbe(run.list, 2, -1, 20, &first, k.get(), &last, &distance, e_Fit_Max_Liste_Courbe));
    // The curve passes through (1, 0) at t = 1/2 with zero derivative, so both terms of the Newton
    // denominator vanish: the squared derivative, and the offset to the vector times the second
    // derivative. A division by it would spoil the parameter; it has to keep its first value,
    // length 1 of 2.
    EXPECT_EQ(run.at(1)->Parametre_Courbe, 0.5f);
    // From 0.5 * Q = (1, 0), as both ends lie at the origin.
    expectAt(*k, {2, 0}, "control");
    // The turning point falls between vectors 5 and 6, both at x = 80/81.
    EXPECT_NEAR(distance, 1.0 / 81, k_Near);
}

// The expected values come from the two one-way distance functions, so this test pins down how a
// measure picks and combines them, not the distances themselves.
TEST(CurveFit, CandidateErrorByMeasure)
{
    Curve c = exampleCurve();
    // Both directions differ, so the larger one of each pair is the one picked.
    VectorRun run{{0, 0}, {3, 5}, {6, 3}, {9, 0}};
    t_Param_Taille const& base = t_Param_Taille::k_Ignore_Gradation;
    double const listToCurve = Calcule_Distance_Maximale_A_La_Courbe(c.get(), run.list, 0, base, Plus_Grande_Distance);
    double const curveToList = Calcule_Distance_Courbe_A_Liste(c.get(), run.list, 0, base, Plus_Grande_Distance);
    // The squared measures are means, not sums: divided by the 4 vectors of the run in this
    // direction and by the 10 vectors of the curve in the other. Without that, the direction with
    // more vectors would weigh more in the maximum of the two.
    double const squaresListToCurve
        = Calcule_Distance_Maximale_A_La_Courbe(c.get(), run.list, 0, base, Somme_Carre_Distance) / 4;
    double const squaresCurveToList
        = Calcule_Distance_Courbe_A_Liste(c.get(), run.list, 0, base, Somme_Carre_Distance) / 10;
    // If both directions gave the same value, a measure that used the wrong one would still pass.
    ASSERT_NE(listToCurve, curveToList);
    ASSERT_NE(squaresListToCurve, squaresCurveToList);
    struct Row
    {
        e_Type_Fit_Courbe measure;
        double expected;
    };
    Row const rows[] = {
        {e_Fit_Max_Liste_Courbe, listToCurve},
        {e_Fit_Max_Courbe_Liste, curveToList},
        {e_Fit_Max_Deux_Sens, std::max(listToCurve, curveToList)},
        {e_Fit_Carres_Liste_Courbe, squaresListToCurve},
        {e_Fit_Carres_Courbe_Liste, squaresCurveToList},
        {e_Fit_Carres_Deux_Sens, std::max(squaresListToCurve, squaresCurveToList)},
    };
    // Start, control and finish in that order. The candidate's inner vectors are worked out from
    // these three, not taken from the curve c.
    QVector<t_Point_KIV*> const three = {c.start.get(), c.curve->Vecteur_Ctl, c.finish.get()};
    for (Row const& row : rows) {
        EXPECT_DOUBLE_EQ(Calcule_Distance_Effective_Entre_Courbe_Et_Liste(run.list, three, 0, base, row.measure),
                         row.expected)
            << row.measure;
    }
    // The valid measures are 1 to 6, so these are the nearest values on either side.
    for (int invalid : {0, 7}) {
        EXPECT_EQ(thrownText<FatalError>([&] {
                      Calcule_Distance_Effective_Entre_Courbe_Et_Liste(run.list, three, 0, base,
                                                                       e_Type_Fit_Courbe(invalid));
                  }),
                  "Unexpected error.")
            << invalid;
    }
    // The three vectors given are only read.
    expectAt(*c.curve->Vecteur_Ctl, {4.5, 9}, "control");
    expectAt(*c.start, {0, 0}, "start");
    expectAt(*c.vector(5), {4, k_Mid_Chord_5}, "vector 5");
}

TEST(CurveFit, CandidateErrorInASizeGradesTheControl)
{
    WorkCurve work;
    Curve c = exampleCurve();
    // Break 4 above the base: size 3 lifts the control by 9.
    c.curve->Vecteur_Ctl->Gradation.Evolutions[3] = t_Point2D(0, 9);
    t_Gradation const nest = nestOfBreaks({3, 3, 4}, 2);
    // Three of these vectors are vectors 1, 2 and 5 of the example curve and the last is its
    // finish, so at the base size the distance is 0.
    VectorRun run{{0, 0}, {1, 16.0 / 9}, {4, k_Mid_Chord_5}, {9, 0}};
    QVector<t_Point_KIV*> const three = {c.start.get(), c.curve->Vecteur_Ctl, c.finish.get()};
    // Size 2 is the base, where grading moves nothing, so the evolution on the control must have
    // no effect.
    EXPECT_NEAR(Calcule_Distance_Effective_Entre_Courbe_Et_Liste(run.list, three, 0, t_Param_Taille(&nest, 2),
                                                                 e_Fit_Max_Liste_Courbe),
                0.0, k_Near);
    // The same curve with its control already at 9 + 9 = 18. Measuring it without grading gives
    // the value that the graded call must reach in size 3.
    Curve lifted(t_Point2D(0, 0), t_Point2D(4.5, 18), t_Point2D(9, 0));
    double const expected = Calcule_Distance_Maximale_A_La_Courbe(
        lifted.get(), run.list, 0, t_Param_Taille::k_Ignore_Gradation, Plus_Grande_Distance);
    // Vector 5 of the lifted curve is at twice its old height, 80/9, so the run is clearly off it.
    // The check makes sure that ignoring the size could not pass by accident.
    ASSERT_GT(expected, 1.0);
    EXPECT_NEAR(Calcule_Distance_Effective_Entre_Courbe_Et_Liste(run.list, three, 0, t_Param_Taille(&nest, 3),
                                                                 e_Fit_Max_Liste_Courbe),
                expected, k_Near);
    // The given control keeps its own grading and nothing else.
    expectAt(c.curve->Vecteur_Ctl->Gradation.Evolutions[3], {0, 9}, "control grading");
}

// ---------------------------------------------------------------------------------
// Grading

TEST(CurveGrading, RegularGradingFollowsTheWeightsOfEachInnerVector)
{
    WorkCurve work;
    t_Gradation const nest = nestOfBreaks({1, 3, 5}, 2);
    {
        // The break-1 figures: only the control moves.
        Curve c = exampleCurve();
        c.curve->Vecteur_Ctl->Gradation.Evolutions[0] = t_Point2D(1, 0);
        Recalcule_Courbe(c.get(), true, &nest);
        expectAt(c.vector(2)->Gradation.Evolutions[0], {16.0 / 81, 0}, "inner 2");
        // At vector 5, t = 4/9 and the control weighs 2 * (4/9) * (5/9) = 40/81; at vector 2, t =
        // 1/9 gives 2 * (1/9) * (8/9) = 16/81.
        expectAt(c.vector(5)->Gradation.Evolutions[0], {40.0 / 81, 0}, "inner 5");
    }
    Curve c = exampleCurve();
    // Start, control and finish change differently from break to break, so exchanging two of them,
    // or two breaks, gives wrong sums.
    for (int e = 0; e < 5; ++e) {
        c.start->Gradation.Evolutions[e] = t_Point2D(e + 1, 0.5 * e);
        c.curve->Vecteur_Ctl->Gradation.Evolutions[e] = t_Point2D(-2.0 * e, e + 3);
        c.finish->Gradation.Evolutions[e] = t_Point2D(0.25, -e);
    }
    // Irregular offsets on an inner vector do not make the grading irregular. As the ends and the
    // control have none, the regular way is used, and this record has to be removed or it would
    // contradict the new evolutions.
    makeIrregular(*c.vector(4), {{1, 1}, {2, 2}, {3, 3}}, 2);
    Recalcule_Courbe(c.get(), true, &nest);
    for (int j = 2; j <= 9; ++j) {
        EXPECT_EQ(c.vector(j)->Gradation_Irreguliere, nullptr) << j;
        for (int e = 0; e < 5; ++e) {
            expectAt(c.vector(j)->Gradation.Evolutions[e],
                     weighted(j, c.start->Gradation.Evolutions[e], c.curve->Vecteur_Ctl->Gradation.Evolutions[e],
                              c.finish->Gradation.Evolutions[e]),
                     "inner " + std::to_string(j) + " break " + std::to_string(e + 1));
        }
    }
}

TEST(CurveGrading, AnUndefinedNestGradesRegularlyEvenWithIrregularEnds)
{
    WorkCurve work;
    // The last argument is the base size. 0 leaves the nest undefined, and with no base there are
    // no offsets per size to compute.
    t_Gradation const nest = nestOfBreaks({3, 3, 3}, 0);
    Curve c = exampleCurve();
    makeIrregular(*c.start, {{1, 1}, {2, 2}, {3, 3}}, 2);
    makeIrregular(*c.vector(6), {{1, 1}, {2, 2}, {3, 3}}, 2);
    c.curve->Vecteur_Ctl->Gradation.Evolutions[0] = t_Point2D(1, 0);
    Calcul_Gradation_Courbe(c.get(), &nest);
    // The inner vector loses its irregular record, as in every regular grading, but the end keeps
    // its own: the calculation writes only to the vectors between the ends.
    EXPECT_EQ(c.vector(6)->Gradation_Irreguliere, nullptr);
    EXPECT_NE(c.start->Gradation_Irreguliere, nullptr);
    expectAt(c.vector(2)->Gradation.Evolutions[0], {16.0 / 81, 0}, "inner 2");
}

TEST(CurveGrading, IrregularGradingGivesEveryInnerVectorOneOffsetPerSize)
{
    WorkCurve work;
    t_Gradation const nest = nestOfBreaks({1, 3, 4}, 2);
    Curve c = exampleCurve();
    // One offset per size, in the order of the nest. For size 3 the control moves by 9 in x, so
    // vector 5 moves by 9 * 40/81 = 40/9 in x.
    std::vector<t_Point2D> const control{{0, 0}, {0, 0}, {9, 0}};
    std::vector<t_Point2D> const start{{1, 0}, {0, 0}, {0, 1}};
    makeIrregular(*c.curve->Vecteur_Ctl, control, 2);
    makeIrregular(*c.start, start, 2);
    c.vector(3)->Gradation.Evolutions[2] = t_Point2D(7, 7);
    // This record has the right count but other offsets and base 1. It must end up with the
    // computed offsets and with the base of the nest, 2.
    makeIrregular(*c.vector(7), {{5, 5}, {5, 5}, {5, 5}}, 1);
    Recalcule_Courbe(c.get(), true, &nest);
    for (int j = 2; j <= 9; ++j) {
        Irregul_Gradation_Data const* g = c.vector(j)->Gradation_Irreguliere;
        ASSERT_NE(g, nullptr) << j;
        ASSERT_EQ(g->Get_Nb_Grandeurs(), 3) << j;
        EXPECT_EQ(short(g->Index_Grandeur_Base), 2) << j;
        for (short s = 0; s < 3; ++s) {
            // The finish end has no grading: its generated offsets are 0.
            expectAt(g->Get_Gradation(t_0_Based(s)), weighted(j, start[s], control[s], t_Point2D(0, 0)),
                     "inner " + std::to_string(j) + " size " + std::to_string(s + 1));
        }
    }
    // The regular evolutions stay as they were.
    expectAt(c.vector(3)->Gradation.Evolutions[2], {7, 7}, "inner 3");
}

// The nest has three sizes, and every irregular record on the ends, the control or the inner
// vectors has to have three offsets. All of them must be checked before the first write, or a late
// mismatch would leave the curve half graded.
TEST(CurveGrading, MismatchedOffsetCountsChangeNothing)
{
    WorkCurve work;
    t_Gradation const nest = nestOfBreaks({1, 3, 4}, 2);
    struct Row
    {
        char const* name;
        int vector; // 0 the control
        short count;
    };
    // Inner 9 is the telling row: it is the last inner vector, so a check made vector by vector
    // would already have graded 2 to 8 when it failed.
    Row const rows[] = {
        {"inner 5 with 4 sizes", 5, 4},
        {"inner 9 with 2 sizes", 9, 2},
        {"finish end with 2 sizes", 10, 2},
        {"control with 4 sizes", 0, 4},
    };
    for (Row const& row : rows) {
        Curve c = exampleCurve();
        // Offsets on the control put the curve into irregular grading, where the counts matter. In
        // the last row the same control then gets four offsets instead.
        makeIrregular(*c.curve->Vecteur_Ctl, {{0, 0}, {0, 0}, {9, 0}}, 2);
        t_Point_KIV* odd = row.vector == 0 ? c.curve->Vecteur_Ctl : c.vector(row.vector);
        makeIrregular(*odd, std::vector<t_Point2D>(std::size_t(row.count), t_Point2D(1, 1)), 1);
        // Moved, so that a recomputation would show.
        *c.curve->Vecteur_Ctl = t_Point2D(4.5, 18);
        // Both ways in are tried on the same curve. The second call starts from the state the
        // first one left, which must be the original one.
        for (auto call : {std::function<void()>([&] { Calcul_Gradation_Courbe(c.get(), &nest); }),
                          std::function<void()>([&] { Recalcule_Courbe(c.get(), true, &nest); })}) {
            EXPECT_EQ(thrownText<FatalError>(call), "Calculate error.") << row.name;
            for (int j = 2; j <= 9; ++j) {
                if (c.vector(j) != odd) {
                    EXPECT_EQ(c.vector(j)->Gradation_Irreguliere, nullptr) << row.name << " inner " << j;
                }
            }
            // The mismatched record is neither resized nor removed.
            EXPECT_EQ(odd->Gradation_Irreguliere->Get_Nb_Grandeurs(), row.count) << row.name;
            // The control is now at height 18, so a recomputed vector 5 would be at 80/9.
            // Recalcule_Courbe must therefore check the counts before it moves any vector, not
            // just before it grades.
            expectAt(*c.vector(5), {4, k_Mid_Chord_5}, row.name);
        }
    }
}

TEST(CurveGrading, NullCurveOrNestIsRefused)
{
    WorkCurve work;
    t_Gradation const nest = nestOfBreaks({3, 3, 3}, 2);
    Curve c = exampleCurve();
    *c.curve->Vecteur_Ctl = t_Point2D(4.5, 18);
    EXPECT_THROW(Calcul_Gradation_Courbe(nullptr, &nest), AssertionError);
    EXPECT_THROW(Calcul_Gradation_Courbe(c.get(), nullptr), AssertionError);
    // The curve is required even when no grading is asked for; the nest only when it is.
    EXPECT_THROW(Recalcule_Courbe(nullptr, false, &nest), AssertionError);
    EXPECT_THROW(Recalcule_Courbe(c.get(), true, nullptr), AssertionError);
    expectAt(*c.vector(5), {4, k_Mid_Chord_5}, "nothing computed");
    // Without grading no nest is needed.
    Recalcule_Courbe(c.get(), false, nullptr);
    // With both ends at height 0, each vector's height is proportional to the control's, so moving
    // the control from 9 to 18 doubles 40/9 to 80/9.
    expectAt(*c.vector(5), {4, 2 * k_Mid_Chord_5}, "computed");
}
