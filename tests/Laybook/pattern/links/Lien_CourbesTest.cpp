// Curves put on links: a new curved link from a control vector, a straight link made
// curved, and runs of straight links replaced by curves that follow their vectors.

#include "KivCore/core/Exceptions.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/pattern/links/Lien_Objet.h"
#include "Laybook/pattern/outlines/Courbe_Objet.h"
#include "Laybook/pattern/points/Listes_Vecteurs.h"
#include "Laybook/pattern/points/Point_KIV.h"
#include "tests/Laybook/ChainedLinks.h"
#include "tests/Laybook/PatternFixtures.h"
#include "tests/support/Throws.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <vector>

using KivSystem::AssertionError;
using KivSystem::FatalError;
using LaybookTest::ChainedLinks;
using LaybookTest::chainOf;
using LaybookTest::nextFromPool;
using LaybookTest::PatternFixture;

namespace {

// Checks that Courbe shares its end points with the link: slots 0 and 9 hold the very pointers V1
// and V2, while slots 1 to 8 hold points of Type_Vecteur 3. A failed ASSERT_NE returns from this
// helper only, so the calling test still runs its next line.
void expectCurveOn(Lien_Objet const* lien, t_Point_KIV* v1, t_Point_KIV* v2)
{
    ASSERT_NE(lien->Courbe, nullptr);
    EXPECT_EQ(lien->V1, v1);
    EXPECT_EQ(lien->V2, v2);
    EXPECT_EQ(lien->Courbe->Vecteurs[0], v1);
    EXPECT_EQ(lien->Courbe->Vecteurs[9], v2);
    // The set collapses repeated pointers, so a size of 8 proves that no inner point fills two
    // slots.
    std::set<t_Point_KIV*> internes;
    for (int k = 1; k <= 8; ++k) {
        ASSERT_NE(lien->Courbe->Vecteurs[k], nullptr);
        EXPECT_EQ(lien->Courbe->Vecteurs[k]->Type_Vecteur, 3);
        internes.insert(lien->Courbe->Vecteurs[k]);
    }
    EXPECT_EQ(internes.size(), 8u);
    EXPECT_EQ(lien->Courbe->Vecteur_Ctl->Type_Vecteur, 0);
}

} // namespace

// The control vector goes in by address and is used up: the call nulls the caller's pointer, and
// the group's chain keeps just va and vb. The points the curve holds for itself do not appear in
// that chain.
TEST(LinkCurves, ANewCurvedLinkConsumesItsControlVector)
{
    ChainedLinks e;
    t_Point_KIV* va = e.fixture.freePoint(0, 0);
    t_Point_KIV* vb = e.fixture.freePoint(10, 0);
    Lien_Objet* avant = e.hang(va, vb, "avant");
    t_Point_KIV* controle = e.fixture.freePoint(5, 5, 1);
    controle->Gradation.Evolutions[3] = t_Point2D(0.5, 0.25);
    CDbID const id_controle = controle->Get_Num_ID();
    // The call sets controle to null, so this copy keeps the address that the fixture must be told
    // to forget.
    t_Point_KIV* donne = controle;
    Courbe_Objet* courbe = nullptr;
    Genere_Courbe_Lien(e.g, va, vb, &controle, &courbe);
    e.fixture.released(donne);
    EXPECT_EQ(controle, nullptr);
    EXPECT_EQ(PatternFixture::chain(e.g), (std::vector<t_Point_KIV*>{va, vb}));
    std::vector<Lien_Objet*> const liens = chainOf(e.g);
    ASSERT_EQ(liens.size(), 2u);
    // The link already there keeps its place at the head; the new one follows it and becomes
    // Lien_Courant.
    EXPECT_EQ(liens[0], avant);
    Lien_Objet* nouveau = liens[1];
    EXPECT_EQ(e.g->Lien_Courant, nouveau);
    EXPECT_EQ(nouveau->Courbe, courbe);
    EXPECT_EQ(nouveau->Type, 0);
    expectCurveOn(nouveau, va, vb);
    t_Point_KIV const* ctl = courbe->Vecteur_Ctl;
    EXPECT_EQ(ctl->x, 5);
    EXPECT_EQ(ctl->y, 5);
    EXPECT_EQ(ctl->Gradation.Evolutions[3].x, 0.5);
    // Position and Evolutions match the given vector but the number differs, so the curve's
    // control is a new vector filled from the old one, not the old one moved over.
    EXPECT_NE(ctl->Get_Num_ID(), id_controle);
    // The call made this link itself, without going through hang, so its name is entered here
    // before checkTrees runs.
    e.names[nouveau] = "k";
    e.checkTrees();
}

// Two kinds of refusal are told apart: a null argument raises AssertionError, while ends that
// exist but cannot carry a curve raise FatalError.
TEST(LinkCurves, ANewCurvedLinkIsRefusedBeforeAnythingChanges)
{
    ChainedLinks e;
    t_Point_KIV* va = e.fixture.freePoint(0, 0);
    t_Point_KIV* vb = e.fixture.freePoint(10, 0);
    t_Point_KIV* interne = e.fixture.freePoint(5, 0, 3);
    t_Point_KIV* controle = e.fixture.freePoint(5, 5);
    t_Point_KIV* nul = nullptr;
    Courbe_Objet* courbe = nullptr;
    EXPECT_THROW(Genere_Courbe_Lien(e.g, nullptr, vb, &controle, &courbe), AssertionError);
    EXPECT_THROW(Genere_Courbe_Lien(e.g, va, nullptr, &controle, &courbe), AssertionError);
    EXPECT_THROW(Genere_Courbe_Lien(e.g, va, vb, nullptr, &courbe), AssertionError);
    // Here the address is valid but the pointer stored there is null, a different case from the
    // null address just above.
    EXPECT_THROW(Genere_Courbe_Lien(e.g, va, vb, &nul, &courbe), AssertionError);
    EXPECT_THROW(Genere_Courbe_Lien(nullptr, va, vb, &controle, &courbe), AssertionError);
    struct Row
    {
        char const* name;
        t_Point_KIV* va;
        t_Point_KIV* vb;
    };
    for (Row const& row : {Row{"one vector at both ends", va, va}, Row{"a curve point at the start", interne, vb},
                           Row{"a curve point at the end", va, interne}}) {
        SCOPED_TRACE(row.name);
        KivTest::expectThrow<FatalError>([&] { Genere_Courbe_Lien(e.g, row.va, row.vb, &controle, &courbe); },
                                         "Unexpected error.");
        // A refused call must not consume the control vector: controle serves all three rows, and
        // it must still close the chain after va, vb and interne.
        EXPECT_NE(controle, nullptr);
        EXPECT_EQ(e.g->Premier_Lien, nullptr);
        EXPECT_EQ(PatternFixture::chain(e.g), (std::vector<t_Point_KIV*>{va, vb, interne, controle}));
    }
}

// Unlike Genere_Courbe_Lien, this call takes the vector by plain pointer and does not use it up.
// The curve gets a control with a number of its own, and donne keeps its number, its type and its
// place in the chain.
TEST(LinkCurves, AStraightLinkMadeCurvedLeavesTheGivenVector)
{
    ChainedLinks e;
    t_Point_KIV* va = e.fixture.freePoint(0, 0);
    t_Point_KIV* vb = e.fixture.freePoint(10, 0);
    t_Point_KIV* donne = e.fixture.freePoint(5, -5, 1);
    CDbID const id = donne->Get_Num_ID();
    Lien_Objet* lien = e.hang(va, vb, "l");
    Courbe_Objet* courbe = nullptr;
    Generer_Courbe_Dans_Lien_Droit(lien, donne, &courbe);
    EXPECT_EQ(lien->Courbe, courbe);
    expectCurveOn(lien, va, vb);
    EXPECT_EQ(courbe->Vecteur_Ctl->y, -5);
    EXPECT_NE(courbe->Vecteur_Ctl->Get_Num_ID(), id);
    EXPECT_EQ(donne->Get_Num_ID(), id);
    EXPECT_EQ(donne->Type_Vecteur, 1);
    EXPECT_EQ(PatternFixture::chain(e.g), (std::vector<t_Point_KIV*>{va, vb, donne}));

    EXPECT_THROW(Generer_Courbe_Dans_Lien_Droit(nullptr, donne, &courbe), AssertionError);
    EXPECT_THROW(Generer_Courbe_Dans_Lien_Droit(lien, nullptr, &courbe), AssertionError);
    // A curve point cannot end a curve: the link stays straight, the curve begun is freed.
    t_Point_KIV* interne = e.fixture.freePoint(20, 0, 3);
    Lien_Objet* droit = e.hang(vb, interne, "d");
    EXPECT_THROW(Generer_Courbe_Dans_Lien_Droit(droit, donne, &courbe), FatalError);
    EXPECT_EQ(droit->Courbe, nullptr);
}

namespace {

// A run of straight links through the points given, in order, hung in that order.
struct LinkRun
{
    // n positions give n points and n - 1 links, with liens[k] joining points[k] to points[k + 1].
    // Three positions thus give links r0 and r1.
    explicit LinkRun(std::vector<t_Point2D> const& positions)
    {
        for (t_Point2D const& p : positions)
            points.push_back(e.fixture.freePoint(p.x, p.y));
        // Written as k + 1 < size because the size is unsigned: with no points, size - 1 would
        // wrap to a huge value.
        for (std::size_t k = 0; k + 1 < points.size(); ++k)
            liens.push_back(e.hang(points[k], points[k + 1], "r" + std::to_string(k)));
    }
    // The inner points the call is about to destroy: the fixture forgets them.
    void releaseInner(std::vector<std::size_t> const& indexes)
    {
        for (std::size_t k : indexes)
            e.fixture.released(points[k]);
    }
    ChainedLinks e;
    std::vector<t_Point_KIV*> points;
    std::vector<Lien_Objet*> liens;
};

// Spaces n points evenly over the upper half circle, from (-rayon, 0) to (rayon, 0). For n = 5 and
// rayon 100 the angles are 180, 135, 90, 45 and 0 degrees, so index 2 is the top, near (0, 100). n
// must be at least 2, since n = 1 divides zero by zero.
std::vector<t_Point2D> arc(int n, double rayon)
{
    std::vector<t_Point2D> v;
    for (int k = 0; k < n; ++k) {
        double const angle = M_PI * (1.0 - double(k) / (n - 1));
        v.emplace_back(rayon * std::cos(angle), rayon * std::sin(angle));
    }
    return v;
}

} // namespace

TEST(LinkCurves, RunsBecomeOneCurveOrSplitAtTheirMiddle)
{
    struct Row
    {
        char const* name;
        std::vector<t_Point2D> positions;
        double tolerance;
        short a;
        short b;
        // Indexes of the ends of each curved link, in the order built.
        std::vector<std::pair<std::size_t, std::size_t>> courbes;
    };
    // Two or three links become one curve even at tolerance 0 and with a zigzag path. With four
    // links the shape decides: at 0.01 the half circle splits at index 2, while the collinear
    // points stay one curve.
    Row const rows[] = {
        {"two links, any tolerance", {{0, 0}, {5, 30}, {10, 0}}, 0.0, 0, 0, {{0, 2}}},
        {"three links, any tolerance", {{0, 0}, {3, 30}, {7, -30}, {10, 0}}, 0.0, 0, 0, {{0, 3}}},
        {"half circle of radius 100", arc(5, 100), 0.01, 0, 0, {{0, 2}, {2, 4}}},
        {"the two shorts change nothing", arc(5, 100), 0.01, 7, -3, {{0, 2}, {2, 4}}},
        {"five collinear points", {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}, 0.01, 0, 0, {{0, 4}}},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        LinkRun r(row.positions);
        std::size_t const n = r.points.size();
        std::set<std::size_t> joints;
        for (auto const& [de, a] : row.courbes) {
            joints.insert(de);
            joints.insert(a);
        }
        // Inner points that end no expected curve are destroyed by the call. For curves {0, 2} and
        // {2, 4} the joints are 0, 2 and 4, so 1 and 3 go; for the single curve {0, 4}, points 1,
        // 2 and 3 go.
        std::vector<std::size_t> detruits;
        for (std::size_t k = 1; k + 1 < n; ++k) {
            if (joints.count(k) == 0)
                detruits.push_back(k);
        }
        // Done ahead of the call, while the pointers still lead to live points.
        r.releaseInner(detruits);
        Construire_Courbes_Sur_Liens(r.e.g, r.liens[0], r.points.front(), r.points.back(), row.a, row.b, row.tolerance);
        std::vector<Lien_Objet*> const liens = chainOf(r.e.g);
        // Stops the test on a wrong count, as the loop below indexes row.courbes by link.
        ASSERT_EQ(liens.size(), row.courbes.size());
        for (std::size_t k = 0; k < liens.size(); ++k) {
            r.e.names[liens[k]] = "c" + std::to_string(k);
            expectCurveOn(liens[k], r.points[row.courbes[k].first], r.points[row.courbes[k].second]);
        }
        std::vector<t_Point_KIV*> restants;
        for (std::size_t k = 0; k < n; ++k) {
            if (k == 0 || k + 1 == n || joints.count(k) != 0)
                restants.push_back(r.points[k]);
        }
        EXPECT_EQ(PatternFixture::chain(r.e.g), restants);
        for (std::size_t k = 1; k + 1 < n; ++k) {
            if (joints.count(k) != 0) {
                // A joint ends one curve and starts the next, so it must be of type 1, not the
                // type 3 of a curve's inner points.
                EXPECT_EQ(r.points[k]->Type_Vecteur, 1);
            }
        }
        r.e.checkTrees();
    }
}

TEST(LinkCurves, ABrokenRunIsRefusedBeforeAnyLinkIsTouched)
{
    {
        SCOPED_TRACE("argument checks in order");
        LinkRun r({{0, 0}, {5, 5}, {10, 0}});
        t_Point_KIV* va = r.points.front();
        t_Point_KIV* vb = r.points.back();
        // Each of these calls spoils a single argument, so the assertion raised can come from that
        // one alone.
        EXPECT_THROW(Construire_Courbes_Sur_Liens(nullptr, r.liens[0], va, vb, 0, 0, 1), AssertionError);
        EXPECT_THROW(Construire_Courbes_Sur_Liens(r.e.g, nullptr, va, vb, 0, 0, 1), AssertionError);
        EXPECT_THROW(Construire_Courbes_Sur_Liens(r.e.g, r.liens[0], nullptr, vb, 0, 0, 1), AssertionError);
        EXPECT_THROW(Construire_Courbes_Sur_Liens(r.e.g, r.liens[0], va, nullptr, 0, 0, 1), AssertionError);
        // A link that does not leave va, or one that joins va and vb directly.
        EXPECT_THROW(Construire_Courbes_Sur_Liens(r.e.g, r.liens[1], va, vb, 0, 0, 1), AssertionError);
        EXPECT_THROW(Construire_Courbes_Sur_Liens(r.e.g, r.liens[0], va, r.points[1], 0, 0, 1), AssertionError);
        EXPECT_EQ(chainOf(r.e.g), r.liens);
    }
    struct Row
    {
        char const* name;
        std::vector<t_Point2D> positions;
        // Breaks the run and gives the vector the call is asked to reach.
        std::function<t_Point_KIV*(LinkRun&)> abime;
    };
    Row const rows[] = {
        // va, x1, x2 close on themselves: vb is never reached.
        {"a ring",
         {{0, 0}, {5, 5}, {10, 0}},
         [](LinkRun& r) {
             // Links added by hand also go into r.liens, because the check after the call compares
             // the group's whole chain of links with it. The point returned has no link at all.
             r.liens.push_back(r.e.hang(r.points[2], r.points[0], "ring"));
             return r.e.fixture.freePoint(30, 0);
         }},
        {"a fork",
         {{0, 0}, {5, 5}, {10, 0}, {15, 5}, {20, 0}},
         [](LinkRun& r) {
             // points[2] now carries three links, r1, r2 and this one, so the way on from it is no
             // longer unique even though points[4] can still be reached.
             r.liens.push_back(r.e.hang(r.points[2], r.e.fixture.freePoint(9, 9), "fork"));
             return r.points[4];
         }},
        {"a dead end",
         {{0, 0}, {5, 5}, {10, 0}, {15, 5}, {20, 0}},
         [](LinkRun& r) {
             // Without r3, which joined points[3] to points[4], the run stops at points[3]. The
             // entry is then popped so that r.liens matches what the group still holds.
             Retirer_Et_Detruire_Lien(r.e.g, &r.liens[3]);
             r.liens.pop_back();
             return r.points[4];
         }},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        LinkRun r(row.positions);
        t_Point_KIV* vb = row.abime(r);
        // Both snapshots are taken after abime, which itself adds points or removes a link; taken
        // earlier, they would differ for reasons unrelated to the call.
        t_Point_KIV* const attendu = nextFromPool();
        std::vector<t_Point_KIV*> const libres = PatternFixture::chain(r.e.g);
        EXPECT_THROW(Construire_Courbes_Sur_Liens(r.e.g, r.liens[0], r.points.front(), vb, 0, 0, 0.01), AssertionError);
        EXPECT_EQ(chainOf(r.e.g), r.liens);
        EXPECT_EQ(PatternFixture::chain(r.e.g), libres);
        // The same next point as before the call shows that the refusal left the pool as it was.
        EXPECT_EQ(nextFromPool(), attendu);
    }
    {
        SCOPED_TRACE("a run of length zero: the fit fails, its control vector goes back");
        // The links form a proper run, so the checks on its shape pass and the error is FatalError
        // rather than AssertionError. All three points coincide, which makes both links zero long.
        LinkRun r({{1, 1}, {1, 1}, {1, 1}});
        t_Point_KIV* const attendu = nextFromPool();
        KivTest::expectThrow<FatalError>(
            [&] { Construire_Courbes_Sur_Liens(r.e.g, r.liens[0], r.points.front(), r.points.back(), 0, 0, 1); },
            "Unexpected error.");
        EXPECT_EQ(chainOf(r.e.g), r.liens);
        EXPECT_EQ(nextFromPool(), attendu);
    }
}
