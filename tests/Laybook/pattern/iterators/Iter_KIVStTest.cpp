// The walks over the pattern chains: the stepping protocol on open, closed and
// ranged chains, the forward-only simple walkers, the group filter of a plan, and
// the composite point walks over an outline and a group with their kinds, resume,
// replay and copies.

#include "Laybook/pattern/iterators/Iter_KIVSt.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/pattern/groups/CDbPlan.h"
#include "tests/Laybook/LaybookTestSupport.h"
#include "tests/Laybook/PatternStructures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

using KivSystem::AssertionError;
using LaybookTest::PatternFixture;
using LaybookTest::StructureFixture;
using LaybookTest::thrownText;
using Points = std::vector<t_Point_KIV*>;

namespace {

// Each refusal in these tests is compared with this text, so a walker that raised an
// AssertionError for some other reason would still fail the test.
std::string const invalidOperation = KivSystem::invalidOperationText().toStdString();

// Everything a walk hands out, bounded so that a walk that never ends fails instead
// of hanging.
template <class T, class Iter>
std::vector<T*> walk(Iter& iter)
{
    // The size is tested before the step, so a walk stopped at 500 elements has not taken one more
    // from the iterator. The expected lists here are far shorter, so a runaway walk shows up as a
    // mismatch.
    std::vector<T*> yielded;
    T* element = nullptr;
    while (yielded.size() < 500 && iter.Suivant(element))
        yielded.push_back(element);
    return yielded;
}

// Builds a walker on its owner and collects what it yields. The element type is read off the
// walker's Courant member, and the pointers are erased to void* so that walkers over different
// element types fit one table.
template <class Iter, class Owner>
std::vector<void*> walkOf(Owner const* owner)
{
    Iter iter(owner);
    std::vector<void*> yielded;
    for (auto* element : walk<std::remove_pointer_t<decltype(iter.Courant)>>(iter))
        yielded.push_back(element);
    return yielded;
}

// The left operand is taken by value, so it can be extended in place while the caller's list stays
// as it was. This lets expected walks be written as a sum of parts in walk order.
Points operator+(Points a, Points const& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// ---------------------------------------------------------------------------------
// The simple walkers

struct ChainCase
{
    // One row per simple walker. Both callbacks receive the group and the outline, and the row's
    // walker picks the one it is built from, so the tests can treat all rows alike.
    char const* name;
    // Makes n elements in the chain, in order.
    std::function<std::vector<void*>(StructureFixture&, Gabarit_Objet*, int)> make;
    std::function<std::vector<void*>(Groupe_Objet const*, Gabarit_Objet const*)> walk;
    std::function<void(Groupe_Objet const*, Gabarit_Objet const*)> stepBack;
};

// With onGroup true the walker is built from the group, otherwise from the outline. The choice has
// to be made at compile time: the branch not taken is never instantiated, so Iter needs a
// constructor for its own owner type only.
template <class Iter, bool onGroup>
std::function<std::vector<void*>(Groupe_Objet const*, Gabarit_Objet const*)> walker()
{
    return [](Groupe_Objet const* groupe, Gabarit_Objet const* gabarit) {
        if constexpr (onGroup)
            return walkOf<Iter>(groupe);
        else
            return walkOf<Iter>(gabarit);
    };
}

// One backward step on a walker whose first element exists: raises and leaves it as it was.
template <class Iter, bool onGroup>
std::function<void(Groupe_Objet const*, Gabarit_Objet const*)> backward()
{
    return [](Groupe_Objet const* groupe, Gabarit_Objet const* gabarit) {
        // The walker comes out of a lambda called on the spot, because a plain if constexpr block
        // would end its scope before the checks below. The lambda returns a temporary, which
        // initialises iter directly without a copy.
        Iter iter = [&] {
            if constexpr (onGroup)
                return Iter(groupe);
            else
                return Iter(gabarit);
        }();
        // Direction 1 asks for backward steps, 0 for forward ones. It is set after construction,
        // so the walker already stands on its first element when the step is refused.
        iter.Direction = 1;
        auto* const first = iter.Courant;
        // Without a first element the later check that Courant is unchanged would compare null
        // with null and prove nothing. The assertion leaves only this lambda, not the calling
        // test.
        ASSERT_NE(first, nullptr);
        // Starts null so that the last check can tell whether the refused step wrote an element
        // before it raised.
        decltype(iter.Courant) out = nullptr;
        EXPECT_EQ(thrownText<AssertionError>([&] { iter.Suivant(out); }), invalidOperation);
        // Asking for the predecessor of a given element is refused with the same text, whatever
        // Direction says about stepping with Suivant.
        EXPECT_EQ(thrownText<AssertionError>([&] { iter.Get_Precedent(first); }), invalidOperation);
        EXPECT_EQ(iter.Courant, first);
        EXPECT_FALSE(iter.Fini);
        EXPECT_EQ(out, nullptr);
    };
}

// Calls the maker n times and lists the results in creation order. The tests compare this list
// with the walk, so a row may use it only where new elements go to the end of the chain. T must be
// named by the caller, since it cannot be deduced from a lambda.
template <class T>
std::vector<void*> made(std::function<T*()> make, int n)
{
    std::vector<void*> elements;
    for (int i = 0; i < n; ++i)
        elements.push_back(make());
    return elements;
}

std::vector<ChainCase> chainCases()
{
    return {
        {"outlines of a group",
         [](StructureFixture& f, Gabarit_Objet*, int n) {
             // The fixture's own outline is there already: count it in.
             std::vector<void*> elements{f.group()->Premier_Gabarit};
             // Starts at 1 because one outline is already in the group: n = 1 adds nothing and n =
             // 3 adds two.
             for (int i = 1; i < n; ++i)
                 elements.push_back(f.pattern().outline({{0, 0}, {1, 0}, {1, 1}}));
             if (n == 0) {
                 // An empty chain is had by unhooking the head, not by freeing the outline. The
                 // calling test must put the head back afterwards, or the group would lose its
                 // outline.
                 f.group()->Premier_Gabarit = nullptr;
                 elements.clear();
             }
             return elements;
         },
         walker<t_Iter_Gabarit, true>(), backward<t_Iter_Gabarit, true>()},
        {"links of a group",
         [](StructureFixture& f, Gabarit_Objet* g, int n) {
             // All n links join the same two points. Only their order in the group's chain matters
             // here, not their geometry.
             return made<Lien_Objet>([&] { return f.link(g->Premier_Vecteur, g->Premier_Vecteur->Vecteur_Suivant); },
                                     n);
         },
         walker<t_Iter_Lien, true>(), backward<t_Iter_Lien, true>()},
        {"internal darts of a group",
         [](StructureFixture& f, Gabarit_Objet*, int n) {
             return made<t_Pince_Interne>([&] { return f.internalDart(); }, n);
         },
         walker<t_Iter_Pince_Interne, true>(), backward<t_Iter_Pince_Interne, true>()},
        {"curves of an outline",
         [](StructureFixture& f, Gabarit_Objet* g, int n) {
             // The fixture puts each new curve in front: build from the last ring stretch back.
             std::vector<void*> elements;
             // The ring is read once, before any curve exists, because a curve adds its inner
             // points to the ring and would shift the indexes. Curve i runs from ring[i] to ring[i
             // + 1], so n must stay below the number of corners: five corners allow up to four
             // curves.
             Points ring = PatternFixture::ring(g);
             // For n = 3 the curves are made as 2, 1, 0. Each goes to the front of both the
             // outline's chain and the list, so both read 0, 1, 2.
             for (int i = n - 1; i >= 0; --i)
                 elements.insert(elements.begin(),
                                 f.pattern().curve(g, ring[i], t_Point2D(i + 0.5, -1.0), ring[i + 1]));
             return elements;
         },
         walker<t_Iter_Courbe, false>(), backward<t_Iter_Courbe, false>()},
        {"seams of an outline",
         [](StructureFixture& f, Gabarit_Objet* g, int n) {
             return made<t_Couture>([&] { return f.seam(g, false); }, n);
         },
         walker<t_Iter_Couture, false>(), backward<t_Iter_Couture, false>()},
        {"corners of an outline",
         [](StructureFixture& f, Gabarit_Objet* g, int n) {
             return made<t_Coin_Couture>([&] { return f.corner(g); }, n);
         },
         walker<t_Iter_Coin_Couture, false>(), backward<t_Iter_Coin_Couture, false>()},
        {"contour darts of an outline",
         [](StructureFixture& f, Gabarit_Objet* g, int n) {
             return made<t_Pince_Contour>([&] { return f.contourDart(g); }, n);
         },
         walker<t_Iter_Pince_Contour, false>(), backward<t_Iter_Pince_Contour, false>()},
        {"pleats of an outline",
         [](StructureFixture& f, Gabarit_Objet* g, int n) { return made<t_Pli>([&] { return f.pleat(g); }, n); },
         walker<t_Iter_Pli, false>(), backward<t_Iter_Pli, false>()},
        {"shirrings of an outline",
         [](StructureFixture& f, Gabarit_Objet* g, int n) {
             return made<t_Shirring>([&] { return f.shirring(g); }, n);
         },
         walker<t_Iter_Shirring, false>(), backward<t_Iter_Shirring, false>()},
    };
}

TEST(SimpleWalks, HandOutTheChainInOrderThenStop)
{
    for (ChainCase const& row : chainCases()) {
        // Covers an empty chain, a chain whose head is also its tail, and one with an element in
        // the middle.
        for (int n : {0, 1, 3}) {
            SCOPED_TRACE(std::string(row.name) + ", " + std::to_string(n) + " elements");
            // A new fixture for each size, since the makers add to the structures and the expected
            // list must hold the whole chain.
            StructureFixture f;
            Gabarit_Objet* g = f.pattern().outline({{0, 0}, {10, 0}, {10, 10}, {5, 12}, {0, 10}});
            std::vector<void*> const expected = row.make(f, g, n);
            EXPECT_EQ(row.walk(f.group(), g), expected);
            // Undoes the unhooking done by the outline row for n = 0. For the other rows g is
            // already the head, so the assignment changes nothing.
            if (n == 0)
                f.group()->Premier_Gabarit = g;
        }
    }
}

TEST(SimpleWalks, RefuseToStepBackward)
{
    for (ChainCase const& row : chainCases()) {
        SCOPED_TRACE(row.name);
        StructureFixture f;
        Gabarit_Objet* g = f.pattern().outline({{0, 0}, {10, 0}, {10, 10}, {5, 12}, {0, 10}});
        // The returned list is not needed. Two elements are made so that the walker stands on an
        // existing first one, as the backward step requires.
        row.make(f, g, 2);
        row.stepBack(f.group(), g);
    }
}

TEST(SimpleWalks, ClosedChainIsWalkedOnceFromWhereItStarts)
{
    StructureFixture f;
    Gabarit_Objet* g = f.pattern().outline({{0, 0}, {1, 0}, {1, 1}});
    t_Couture* a = f.seam(g, false);
    t_Couture* b = f.seam(g, false);
    t_Couture* c = f.seam(g, false);
    // Closes the chain by hand into a, b, c, a. The walk can then no longer end at a null link and
    // has to notice that it is back at its stop.
    c->Couture_Suivante = a;

    t_Iter_Couture iter(g);
    EXPECT_EQ(walk<t_Couture>(iter), (std::vector<t_Couture*>{a, b, c}));
    // Start and stop are the same seam, which means one full turn: b, c, a. Fini must be cleared
    // by hand because the previous walk left the walker finished, and it would hand out nothing
    // more.
    iter.Courant = iter.Premier = iter.Arret = b;
    iter.Fini = false;
    EXPECT_EQ(walk<t_Couture>(iter), (std::vector<t_Couture*>{b, c, a}));
    // Stop at c although the walk started at a: c is handed out, then the walk ends.
    iter.Courant = iter.Premier = a;
    iter.Arret = c;
    iter.Fini = false;
    EXPECT_EQ(walk<t_Couture>(iter), (std::vector<t_Couture*>{a, b, c}));
    // Premier is still a from the walk before, so only the stop and the current seam are set. The
    // stop is included, giving a, b.
    iter.Arret = b;
    iter.Courant = a;
    iter.Fini = false;
    EXPECT_EQ(walk<t_Couture>(iter), (std::vector<t_Couture*>{a, b}));
    // Opens the chain again before the fixture is destroyed, so that it ends at a null link as it
    // did when built.
    c->Couture_Suivante = nullptr;
}

TEST(SimpleWalks, NullOwnersAreRefused)
{
    // The cast gives the null the owner's type. The refusal is expected from the constructors that
    // take an owner and, further down, from Debut on a walker that was built without one.
    EXPECT_EQ(thrownText<AssertionError>([] { t_Iter_Gabarit iter(static_cast<Groupe_Objet const*>(nullptr)); }),
              invalidOperation);
    EXPECT_EQ(thrownText<AssertionError>([] { t_Iter_Couture iter(static_cast<Gabarit_Objet const*>(nullptr)); }),
              invalidOperation);
    EXPECT_EQ(thrownText<AssertionError>([] { t_Iter_Groupe iter(nullptr, e_Iter_Tous_Groupes); }), invalidOperation);
    t_Iter_Couture vide;
    EXPECT_EQ(thrownText<AssertionError>([&] { vide.Debut(nullptr); }), invalidOperation);
}

TEST(SimpleWalks, DebutRestartsOnAnotherOwner)
{
    StructureFixture f;
    Gabarit_Objet* g1 = f.pattern().outline({{0, 0}, {1, 0}, {1, 1}});
    Gabarit_Objet* g2 = f.pattern().outline({{5, 0}, {6, 0}, {6, 1}});
    t_Couture* s1 = f.seam(g1, false);
    t_Couture* s2 = f.seam(g2, false);
    t_Couture* s3 = f.seam(g2, false);

    t_Iter_Couture seams(g1);
    EXPECT_EQ(walk<t_Couture>(seams), (std::vector<t_Couture*>{s1}));
    // Debut returns the first seam of the new outline but does not use it up: the walk that
    // follows begins with s2 again. It also has to revive a walker that the walk on g1 had
    // finished.
    EXPECT_EQ(seams.Debut(g2), s2);
    EXPECT_EQ(walk<t_Couture>(seams), (std::vector<t_Couture*>{s2, s3}));

    // The outline walker's restart sets only the current outline and the flag.
    t_Iter_Gabarit outlines(f.group());
    EXPECT_EQ(walk<Gabarit_Objet>(outlines), (std::vector<Gabarit_Objet*>{g1, g2}));
    EXPECT_EQ(outlines.Debut(f.group()), g1);
    EXPECT_FALSE(outlines.Fini);
    EXPECT_EQ(walk<Gabarit_Objet>(outlines), (std::vector<Gabarit_Objet*>{g1, g2}));
}

// ---------------------------------------------------------------------------------
// Points: an open chain of free points and a contour ring

TEST(PointWalk, FreePointsEndAtTheNullLink)
{
    PatternFixture f;
    // Built on a group without free points, the walker is finished from the start, before any step
    // is taken.
    t_Iter_Vecteur empty(f.group());
    EXPECT_TRUE(empty.Fini);
    EXPECT_TRUE(walk<t_Point_KIV>(empty).empty());

    Points const points{f.freePoint(0, 0), f.freePoint(1, 0), f.freePoint(2, 0)};
    t_Iter_Vecteur iter(f.group());
    EXPECT_EQ(walk<t_Point_KIV>(iter), points);
    EXPECT_EQ(iter.Debut(f.group()), points[0]);
    EXPECT_EQ(walk<t_Point_KIV>(iter), points);
}

TEST(PointWalk, ContourRingStopsAndRanges)
{
    PatternFixture f;
    Gabarit_Objet* g = f.outline({{0, 0}, {1, 0}, {2, 0}, {2, 1}, {0, 1}});
    Points const ring = PatternFixture::ring(g);

    struct Row
    {
        // first, stop and the expected entries are indexes into the five ring points, 0 to 4. Each
        // row turns them into settings on a walker that was built for the whole outline.
        char const* name;
        int first;
        int stop;
        std::int32_t mode;
        std::int32_t direction;
        std::vector<int> expected;
    };
    // The mode matters when start and stop are the same point. With both at index 2, mode 0 goes
    // once round and gives 2, 3, 4, 0, 1, while mode 1 gives just 2. With different points the
    // stop is handed out last in either mode, and a range may pass index 0: from 3 to 1 it gives
    // 3, 4, 0, 1.
    std::vector<Row> const rows{
        {"once around from the first point", 0, 0, 0, 0, {0, 1, 2, 3, 4}},
        {"once around from the middle", 2, 2, 0, 0, {2, 3, 4, 0, 1}},
        {"range up to a later point", 1, 3, 1, 0, {1, 2, 3}},
        {"range across the first point", 3, 1, 1, 0, {3, 4, 0, 1}},
        {"stop equal to first in mode 1 gives one point", 2, 2, 1, 0, {2}},
        // Mode 0 counts the stop only when it differs from the first point.
        {"stop before the first point in mode 0", 1, 3, 0, 0, {1, 2, 3}},
        {"backwards once around", 0, 0, 0, 1, {0, 4, 3, 2, 1}},
        {"backwards range", 1, 3, 1, 1, {1, 0, 4, 3}},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        t_Iter_Vecteur iter(g);
        // Premier has to move together with Courant, because the stop is judged against the first
        // point. Moving Courant alone would leave the walk measured from the outline's own first
        // point.
        iter.Courant = iter.Premier = ring[row.first];
        iter.Arret = ring[row.stop];
        iter.Mode_Arret = row.mode;
        iter.Direction = row.direction;
        Points expected;
        for (int i : row.expected)
            expected.push_back(ring[i]);
        EXPECT_EQ(walk<t_Point_KIV>(iter), expected);
        // A finished walker stays finished: one more call returns false and hands out no point.
        EXPECT_TRUE(iter.Fini);
        t_Point_KIV* out = nullptr;
        EXPECT_FALSE(iter.Suivant(out));
        EXPECT_EQ(out, nullptr);
    }
}

TEST(PointWalk, ARingThatNeverComesBackToItsFirstPointEndsWithAnError)
{
    PatternFixture f;
    Gabarit_Objet* g = f.outline({{0, 0}, {1, 0}, {2, 0}, {2, 1}});
    Points const ring = PatternFixture::ring(g);
    Points const chain{f.freePoint(0, 0), f.freePoint(1, 0), f.freePoint(2, 0)};
    // Both ways round the ring, and along the chain, the walks run on between the
    // later points without meeting the first one or a null link: they once never
    // ended. The links are mended before the fixture frees the points.
    struct Mended
    {
        // Runs when the test is left by any route, including a failed assertion. The object is
        // declared after the fixture, so it is destroyed before it and the links are whole again
        // by then.
        ~Mended()
        {
            ring[3]->Vecteur_Suivant = ring[0];
            ring[1]->Vecteur_Precedent = ring[0];
            chain[2]->Vecteur_Suivant = nullptr;
        }
        // A local class cannot use the variables of the function around it, so it keeps its own
        // copies of both lists of pointers.
        Points ring;
        Points chain;
    } mended{ring, chain};
    // Forwards the ring now runs 0, 1, 2, 3, 1, 2, 3 and so on, backwards 0, 3, 2, 1, 3, 2, 1, and
    // the free chain 0, 1, 2, 1, 2. Point 0 is left once and never met again, so comparing with
    // the first point cannot end these walks.
    ring[3]->Vecteur_Suivant = ring[1];
    ring[1]->Vecteur_Precedent = ring[3];
    chain[2]->Vecteur_Suivant = chain[1];

    struct Row
    {
        char const* name;
        // Called inside the loop, so each row gets a new walker built on the links as they are
        // now. It is held through t_Iter_Vecteur so that one loop serves both walker types.
        std::function<std::unique_ptr<t_Iter_Vecteur>()> make;
        std::int32_t direction;
    };
    const Row rows[] = {
        {"contour forwards", [&] { return std::make_unique<t_Iter_Vecteur>(g); }, 0},
        {"contour backwards", [&] { return std::make_unique<t_Iter_Vecteur>(g); }, 1},
        {"free points", [&] { return std::make_unique<t_Iter_Vecteur>(f.group()); }, 0},
        {"contour without curve points, forwards",
         [&] { return std::make_unique<t_Iter_Vecteur_Sans_Cbe_Gab>(g, ring[0]); }, 0},
        {"contour without curve points, backwards",
         [&] { return std::make_unique<t_Iter_Vecteur_Sans_Cbe_Gab>(g, ring[0]); }, 1},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<t_Iter_Vecteur> iter = row.make();
        iter->Direction = row.direction;
        int handed = 0;
        // The error expected is a FatalError, not the AssertionError of a refused call: the walker
        // is used correctly and the fault lies in the chain.
        EXPECT_EQ(thrownText<KivSystem::FatalError>([&] {
                      t_Point_KIV* p = nullptr;
                      // The bound keeps the test from hanging if the walker never raises. The
                      // count is checked afterwards to show that the error, not the bound, ended
                      // the loop.
                      while (handed < 100000 && iter->Suivant(p))
                          ++handed;
                  }),
                  "Unexpected error.");
        EXPECT_LT(handed, 100000);
    }
}

// ---------------------------------------------------------------------------------
// The groups of a plan

struct Plan
{
    // Makes one group per flag, true for a piece and false for a plain group, and hangs them on
    // the plan in that order. The index operator therefore follows the order of the flags.
    explicit Plan(std::initializer_list<bool> pieces)
    {
        for (bool piece : pieces) {
            groupes.emplace_back(Nouveau_Groupe(piece));
            Ajouter_Un_Groupe_Au_Plan(&plan, groupes.back().get());
        }
    }
    Groupe_Objet* operator[](int i) const { return groupes[i].get(); }

    // The plan is handed plain pointers, while groupes owns the groups. Members are destroyed in
    // reverse order, so the groups are freed while the plan still exists.
    CDbPlan plan;
    std::vector<std::unique_ptr<Groupe_Objet>> groupes;
};

TEST(GroupWalk, FilterChoosesTheGroups)
{
    // Pieces 0 and 2, plain groups 1 and 3; group 2 is hidden for a while.
    Plan p{true, false, true, false};
    p[2]->Etat_Affichage = e_Etat_Affichage(0);

    struct Row
    {
        std::int32_t filtre;
        std::vector<int> expected;
    };
    // Filter 1 keeps the pieces, including hidden group 2, and filter 2 keeps the plain groups.
    // Filter 3 ignores the kind and drops only the hidden group, giving 0, 1, 3. The values 5 and
    // -1 let all four groups through, just as 0 does.
    for (Row const& row : std::vector<Row>{
             {0, {0, 1, 2, 3}}, {1, {0, 2}}, {2, {1, 3}}, {3, {0, 1, 3}}, {5, {0, 1, 2, 3}}, {-1, {0, 1, 2, 3}}}) {
        SCOPED_TRACE("filter " + std::to_string(row.filtre));
        t_Iter_Groupe iter(&p.plan, e_Iter_Groupe(row.filtre));
        std::vector<Groupe_Objet*> expected;
        for (int i : row.expected)
            expected.push_back(p[i]);
        EXPECT_EQ(walk<Groupe_Objet>(iter), expected);
        // First and stop stay the unfiltered head.
        EXPECT_EQ(iter.Premier, p[0]);
        EXPECT_EQ(iter.Arret, p[0]);
    }
}

TEST(GroupWalk, NothingPassesTheFilter)
{
    Plan empty{};
    for (std::int32_t filtre : {0, 1, 2, 3, 5}) {
        // With no groups at all, the walker is finished on construction for each filter value
        // tried.
        t_Iter_Groupe iter(&empty.plan, e_Iter_Groupe(filtre));
        EXPECT_TRUE(iter.Fini);
        EXPECT_TRUE(walk<Groupe_Objet>(iter).empty());
    }
    Plan plain{false, false};
    t_Iter_Groupe pieces(&plain.plan, e_Iter_Pieces);
    EXPECT_TRUE(walk<Groupe_Objet>(pieces).empty());
    Plan pieceOnly{true};
    t_Iter_Groupe others(&pieceOnly.plan, e_Iter_Non_Pieces);
    EXPECT_TRUE(walk<Groupe_Objet>(others).empty());
    EXPECT_EQ(thrownText<AssertionError>([&] { others.Debut(nullptr, e_Iter_Pieces); }), invalidOperation);
}

TEST(GroupWalk, RefusesToStepBackward)
{
    // The group walker takes a filter besides its owner, so it does not fit the table of simple
    // walkers and its backward refusal is checked here in the same way.
    Plan p{true, false};
    t_Iter_Groupe iter(&p.plan, e_Iter_Tous_Groupes);
    iter.Direction = 1;
    Groupe_Objet* out = nullptr;
    EXPECT_EQ(thrownText<AssertionError>([&] { iter.Suivant(out); }), invalidOperation);
    EXPECT_EQ(iter.Courant, p[0]);
    EXPECT_FALSE(iter.Fini);
}

// ---------------------------------------------------------------------------------
// Every point of an outline

// An outline whose ring holds one curve (its ends and inner points on the ring, its
// control point off it), one internal point, and three seams: curved, straight,
// curved.
struct OutlineScene
{
    OutlineScene()
    {
        g = f.pattern().outline({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
        // The corners are read before the curve is made, because the curve needs two of them as
        // its ends. The ring is read again afterwards to take in the points the curve added.
        Points const corners = PatternFixture::ring(g);
        courbe = f.pattern().curve(g, corners[1], t_Point2D(14, 5), corners[2]);
        contour = PatternFixture::ring(g);
        interne = f.internalPoint(g, 5, 5);
        // The two curved seams are kept because their points are expected in the walks. The
        // straight one between them is not, since it has no points to yield and must simply be
        // passed over.
        avant = f.seam(g, true, t_Point2D(2, 2));
        f.seam(g, false);
        apres = f.seam(g, true, t_Point2D(8, 8));
    }

    // The points a curved seam yields, in walk order: the control point, then the inner points. It
    // reads the curve of the inner segment without a test, so it must not be called for a straight
    // seam.
    Points seamPoints(t_Couture const* couture) const
    {
        Courbe_Objet const* c = couture->Segment_Interne->Courbe;
        return Points{c->Vecteur_Ctl} + StructureFixture::innerPoints(c);
    }

    StructureFixture f;
    Gabarit_Objet* g = nullptr;
    Courbe_Objet* courbe = nullptr;
    Points contour;
    t_Point_KIV* interne = nullptr;
    t_Couture* avant = nullptr;
    t_Couture* apres = nullptr;
};

TEST(OutlinePointWalk, KindsLeaveOutTheirPoints)
{
    OutlineScene s;
    // Four corners plus eight inner points of the one curve. The control point is not on the ring
    // and is listed separately.
    ASSERT_EQ(s.contour.size(), 12u);
    Points const control{s.courbe->Vecteur_Ctl};
    Points const internal{s.interne};
    Points const seams = s.seamPoints(s.avant) + s.seamPoints(s.apres);

    struct Row
    {
        std::int32_t kind;
        Points expected;
    };
    // Kind 1 leaves out the contour curve's control point but still yields those of the seams.
    // Kind 2 leaves out the seam points altogether. Kinds 0 and 9 yield everything. The parts keep
    // the same order throughout: contour, control point, internal point, seams.
    for (Row const& row : std::vector<Row>{{0, s.contour + control + internal + seams},
                                           {1, s.contour + internal + seams},
                                           {2, s.contour + control + internal},
                                           {9, s.contour + control + internal + seams}}) {
        SCOPED_TRACE("kind " + std::to_string(row.kind));
        t_Iter_Vecteur_Gabarit iter;
        // Debut returns the first point without using it up, so the full walk on the next line
        // still begins with it.
        EXPECT_EQ(iter.Debut(s.g, t_Iter_Vecteur_G::e_Type_Iter(row.kind)), s.contour.front());
        EXPECT_EQ(walk<t_Point_KIV>(iter), row.expected);
        EXPECT_EQ(iter.Dernier, nullptr);
        EXPECT_EQ(iter.Get_Suivant(row.expected.back()), nullptr);
        // Unlike the simple walkers, which raise here, this one answers a request for a
        // predecessor with null.
        EXPECT_EQ(iter.Get_Precedent(s.contour.front()), nullptr);
    }
}

TEST(OutlinePointWalk, BareOutlineAndEmptyParts)
{
    StructureFixture f;
    Gabarit_Objet* g = f.pattern().outline({});
    t_Iter_Vecteur_Gabarit iter;
    EXPECT_EQ(iter.Debut(g, t_Iter_Vecteur_G::e_Tous_Les_Vecteurs), nullptr);
    EXPECT_TRUE(iter.Fini);
    // Only internal points: the walk reaches them past the empty contour.
    t_Point_KIV* seul = f.internalPoint(g, 1, 1);
    EXPECT_EQ(iter.Debut(g, t_Iter_Vecteur_G::e_Tous_Les_Vecteurs), seul);
    EXPECT_EQ(walk<t_Point_KIV>(iter), Points{seul});
    EXPECT_EQ(thrownText<AssertionError>([&] { iter.Debut(nullptr, t_Iter_Vecteur_G::e_Tous_Les_Vecteurs); }),
              invalidOperation);
}

TEST(OutlinePointWalk, ResumesFromTheLastPointAndReplaysForAnother)
{
    OutlineScene s;
    t_Iter_Vecteur_Gabarit reference;
    reference.Debut(s.g, t_Iter_Vecteur_G::e_Tous_Les_Vecteurs);
    Points const all = walk<t_Point_KIV>(reference);
    // Makes sure the walk is long enough to pass through several parts of the outline, so that the
    // steps below cross from one to the next.
    ASSERT_GT(all.size(), 20u);

    t_Iter_Vecteur_Gabarit iter;
    iter.Debut(s.g, t_Iter_Vecteur_G::e_Tous_Les_Vecteurs);
    // Debut handed out all[0] already: step by hand from there.
    for (std::size_t i = 0; i + 1 < all.size(); ++i) {
        SCOPED_TRACE(i);
        // Given the point handed out last, the walker carries on from where it stands.
        t_Point_KIV* next = iter.Get_Suivant(all[i]);
        ASSERT_EQ(next, all[i + 1]);
        // Two steps back, into another phase when i crosses one: the point after it.
        if (i >= 2) {
            // An earlier point makes the walker find its place again. For i = 2 it has just
            // returned all[3]; asked about all[0], all[1] and all[2], it returns all[1], all[2]
            // and all[3]. That leaves it where the next turn of the loop expects it.
            EXPECT_EQ(iter.Get_Suivant(all[i - 2]), all[i - 1]);
            EXPECT_EQ(iter.Get_Suivant(all[i - 1]), all[i]);
            EXPECT_EQ(iter.Get_Suivant(all[i]), all[i + 1]);
        }
    }
    EXPECT_EQ(iter.Get_Suivant(all.back()), nullptr);
    // A point the walk never meets, then a fresh start.
    t_Point_KIV* etranger = s.f.pattern().loosePoint(50, 50);
    // No point of the walk matches the foreign one, so the answer is null. The null argument on
    // the next line then starts the walk over instead of failing.
    EXPECT_EQ(iter.Get_Suivant(etranger), nullptr);
    EXPECT_EQ(iter.Get_Suivant(nullptr), all[0]);
}

TEST(OutlinePointWalk, CopiesStepOnTheirOwn)
{
    OutlineScene s;
    t_Iter_Vecteur_Gabarit reference;
    reference.Debut(s.g, t_Iter_Vecteur_G::e_Tous_Les_Vecteurs);
    Points const all = walk<t_Point_KIV>(reference);

    // Stand the source on the internal point: its own internal-point walker is in use.
    t_Iter_Vecteur_Gabarit source;
    source.Debut(s.g, t_Iter_Vecteur_G::e_Tous_Les_Vecteurs);
    t_Point_KIV* out = nullptr;
    // Also ends if the walk runs out, which is why the point reached is asserted afterwards.
    while (source.Suivant(out) && out != s.interne) {
    }
    ASSERT_EQ(out, s.interne);
    // The source has already handed out the internal point, so what is left for it and its copies
    // begins one place further on.
    Points const rest(std::find(all.begin(), all.end(), s.interne) + 1, all.end());

    t_Iter_Vecteur_Gabarit copied(source);
    t_Iter_Vecteur_Gabarit assigned;
    // The target is started with another kind first, so the assignment has to replace a state that
    // is in use, not just fill an empty one.
    assigned.Debut(s.g, t_Iter_Vecteur_G::e_Sans_Controle_Courbes);
    assigned = source;
    // The copies must hold internal-point walkers of their own. With a shared one, walking the
    // first copy to its end would use up the points of the others, and the three walks below could
    // not all give the same rest.
    EXPECT_NE(copied.Iter_Points_Internes, source.Iter_Points_Internes);
    EXPECT_NE(assigned.Iter_Points_Internes, source.Iter_Points_Internes);
    EXPECT_EQ(walk<t_Point_KIV>(copied), rest);
    EXPECT_EQ(walk<t_Point_KIV>(assigned), rest);
    EXPECT_EQ(walk<t_Point_KIV>(source), rest);

    // Self-assignment changes nothing; an unstarted source leaves no walker behind.
    t_Iter_Vecteur_Gabarit& same = assigned;
    // The pointer is remembered to show that self-assignment keeps the very same inner walker. An
    // assignment that freed the target's walker before copying would lose it here.
    t_Iter_Gab_Points_Internes* const held = assigned.Iter_Points_Internes;
    assigned = same;
    EXPECT_EQ(assigned.Iter_Points_Internes, held);
    assigned = t_Iter_Vecteur_Gabarit();
    EXPECT_EQ(assigned.Iter_Points_Internes, nullptr);
    EXPECT_TRUE(assigned.Fini);
}

// ---------------------------------------------------------------------------------
// Every point of a group

TEST(GroupPointWalk, PieceHandsOutEveryPartInOrder)
{
    StructureFixture f(true);
    Gabarit_Objet* g = f.pattern().outline({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    Points const corners = PatternFixture::ring(g);
    Courbe_Objet* contourCurve = f.pattern().curve(g, corners[0], t_Point2D(5, -4), corners[1]);
    t_Point_KIV* interne = f.internalPoint(g, 5, 5);
    // Read after the curve was made, so it includes the curve's inner points between the first two
    // corners.
    Points const contour = PatternFixture::ring(g);
    Points const free{f.pattern().freePoint(20, 0), f.pattern().freePoint(21, 0), f.pattern().freePoint(22, 0)};
    // A straight link first: it yields nothing.
    f.link(free[0], free[1]);
    t_Point2D const controle(21, 4);
    Lien_Objet* curved = f.link(free[1], free[2], &controle);
    // The piece's own text is first; a null entry is passed over.
    f.text();
    f.text(true);
    f.text();
    Points centres;
    for (t_Texte_KIV* texte : f.group()->Textes) {
        if (texte != nullptr)
            centres.push_back(texte->center());
    }
    // The piece's own text and the two plain calls give three centres. The entry that is null adds
    // none.
    ASSERT_EQ(centres.size(), 3u);
    Points const grain{f.group()->Piece_Info->Vecteur_Centre_Droit_Fil};
    Points const linkInner = StructureFixture::innerPoints(curved->Courbe);

    struct Row
    {
        std::int32_t kind;
        Points expected;
    };
    // Kind 1 drops both control points, the contour curve's and the link's. Kind 2 keeps the
    // contour curve's but drops the link's. The inner points of the curved link stay in all three
    // kinds.
    for (Row const& row : std::vector<Row>{
             {0,
              contour + Points{contourCurve->Vecteur_Ctl, interne} + free + Points{curved->Courbe->Vecteur_Ctl}
                  + linkInner + centres + grain},
             {1, contour + Points{interne} + free + linkInner + centres + grain},
             {2, contour + Points{contourCurve->Vecteur_Ctl, interne} + free + linkInner + centres + grain}}) {
        SCOPED_TRACE("kind " + std::to_string(row.kind));
        t_Iter_Vecteur_Groupe iter;
        iter.Debut(f.group(), t_Iter_Vecteur_G::e_Type_Iter(row.kind));
        EXPECT_EQ(walk<t_Point_KIV>(iter), row.expected);
        EXPECT_EQ(iter.Get_Suivant(nullptr), contour.front());
        EXPECT_EQ(iter.Get_Precedent(contour.front()), nullptr);
    }
}

TEST(GroupPointWalk, PlainGroupWalksEachOutlineAndNoGrainLine)
{
    StructureFixture f(false);
    Gabarit_Objet* g1 = f.pattern().outline({{0, 0}, {1, 0}, {1, 1}});
    // An outline with nothing to yield between the two is passed over.
    f.pattern().outline({});
    Gabarit_Objet* g2 = f.pattern().outline({{5, 0}, {6, 0}, {6, 1}, {5, 1}});
    t_Iter_Vecteur_Groupe iter;
    iter.Debut(f.group());
    // The expected list is just the two rings, with no grain point after them as a piece would
    // have.
    EXPECT_EQ(walk<t_Point_KIV>(iter), PatternFixture::ring(g1) + PatternFixture::ring(g2));

    StructureFixture empty(false);
    t_Iter_Vecteur_Groupe none;
    EXPECT_EQ(none.Debut(empty.group()), nullptr);
    EXPECT_TRUE(none.Fini);
    // Null asks for a restart, and in an empty group even that finds no point.
    EXPECT_EQ(none.Get_Suivant(nullptr), nullptr);
    EXPECT_EQ(thrownText<AssertionError>([&] { none.Debut(nullptr); }), invalidOperation);
}

TEST(GroupPointWalk, ResumeAndCopiesInEveryPhase)
{
    StructureFixture f(true);
    Gabarit_Objet* g = f.pattern().outline({{0, 0}, {10, 0}, {10, 10}});
    f.internalPoint(g, 3, 3);
    Points const free{f.pattern().freePoint(20, 0), f.pattern().freePoint(21, 0)};
    t_Point2D const controle(21, 4);
    f.link(free[0], free[1], &controle);
    f.text();

    t_Iter_Vecteur_Groupe reference;
    reference.Debut(f.group());
    Points const all = walk<t_Point_KIV>(reference);
    // Three corners, one internal point, two free points, nine points of the curved link (its
    // control point and eight inner ones), two text centres and one grain point: 18 in all.
    ASSERT_EQ(all.size(), 3u + 1u + 2u + 9u + 2u + 1u);

    t_Iter_Vecteur_Groupe iter;
    iter.Debut(f.group());
    for (std::size_t i = 0; i + 1 < all.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(iter.Get_Suivant(all[i]), all[i + 1]);
        if (i >= 2) {
            EXPECT_EQ(iter.Get_Suivant(all[i - 2]), all[i - 1]);
            EXPECT_EQ(iter.Get_Suivant(all[i - 1]), all[i]);
            EXPECT_EQ(iter.Get_Suivant(all[i]), all[i + 1]);
        }
    }

    // A copy taken at every step carries on exactly as the source does.
    t_Iter_Vecteur_Groupe source;
    source.Debut(f.group());
    // At step i the source has handed out i points, so the rest begins with all[i] itself. For i =
    // 0 that is the whole walk, for i = 17 a single point.
    for (std::size_t i = 0; i < all.size(); ++i) {
        SCOPED_TRACE(i);
        t_Iter_Vecteur_Groupe copied(source);
        t_Iter_Vecteur_Groupe assigned;
        assigned = source;
        Points const rest(all.begin() + i, all.end());
        EXPECT_EQ(walk<t_Point_KIV>(copied), rest);
        EXPECT_EQ(walk<t_Point_KIV>(assigned), rest);
        t_Point_KIV* out = nullptr;
        // The source steps only after both copies have been walked to their ends. That it still
        // yields all[i] shows that the copies did not move it.
        ASSERT_TRUE(source.Suivant(out));
        ASSERT_EQ(out, all[i]);
    }
}

// ---------------------------------------------------------------------------------
// The contour without inner curve points

TEST(ContourWalkWithoutCurvePoints, NullOutlineIsRefusedFirst)
{
    PatternFixture f;
    Gabarit_Objet* g = f.outline({{0, 0}, {1, 0}, {1, 1}});
    t_Point_KIV* p = g->Premier_Vecteur;
    // The points passed are valid ones, so the text can only come from the check on the outline.
    // Both constructors are tried, with and without a stop point.
    EXPECT_EQ(thrownText<AssertionError>([&] { t_Iter_Vecteur_Sans_Cbe_Gab iter(nullptr, p); }), invalidOperation);
    EXPECT_EQ(thrownText<AssertionError>([&] { t_Iter_Vecteur_Sans_Cbe_Gab iter(nullptr, p, p); }), invalidOperation);
}

} // namespace

TEST(Iter_Vecteur_Sans_Cbe_Gab, CurvesAreCrossedThroughTheirControlPoints)
{
    PatternFixture f;
    Gabarit_Objet* g = f.outline({{0, 0}, {10, 0}, {20, 0}, {20, 10}});
    Points const v = PatternFixture::ring(g);
    // Two curves sharing the end v[1].
    Courbe_Objet* a = f.curve(g, v[0], t_Point2D(5, -5), v[1]);
    Courbe_Objet* b = f.curve(g, v[1], t_Point2D(15, -5), v[2]);
    auto parcours = [](t_Iter_Vecteur_Sans_Cbe_Gab& iter) {
        Points vus;
        t_Point_KIV* p = nullptr;
        while (iter.Suivant(p) && vus.size() < 100)
            vus.push_back(p);
        return vus;
    };
    t_Iter_Vecteur_Sans_Cbe_Gab tour(g, v[0]);
    // Each curve is crossed as end, control point, end, and its inner points are left out. The
    // shared end v[1] appears once, between the two control points.
    EXPECT_EQ(parcours(tour), (Points{v[0], a->Vecteur_Ctl, v[1], b->Vecteur_Ctl, v[2], v[3]}));
    t_Iter_Vecteur_Sans_Cbe_Gab troncon(g, v[1], v[2]);
    EXPECT_EQ(parcours(troncon), (Points{v[1], b->Vecteur_Ctl, v[2]}));
    // With a stop point equal to the start, the walk gives that single point. The constructor
    // without a stop, used for the full turn above, goes once round instead.
    t_Iter_Vecteur_Sans_Cbe_Gab seul(g, v[3], v[3]);
    EXPECT_EQ(parcours(seul), (Points{v[3]}));

    Gabarit_Objet* autre = f.outline({{50, 0}, {60, 0}, {60, 10}});
    // A start or stop must be a point this walk can reach on the given outline. Inner curve points
    // are refused as start and as stop, and so is a point of another outline.
    EXPECT_THROW(t_Iter_Vecteur_Sans_Cbe_Gab(g, a->Vecteurs[3]), AssertionError);
    EXPECT_THROW(t_Iter_Vecteur_Sans_Cbe_Gab(g, autre->Premier_Vecteur), AssertionError);
    EXPECT_THROW(t_Iter_Vecteur_Sans_Cbe_Gab(g, v[0], b->Vecteurs[1]), AssertionError);
    EXPECT_THROW(t_Iter_Vecteur_Sans_Cbe_Gab(nullptr, v[0]), AssertionError);
}
