// The point lists of the pattern model: the chain of free points of a group and
// the contour ring of an outline, their cursors, insertions and removals, the Dur
// walks over curve points and the searches for a point at a position.

#include "Laybook/pattern/points/Listes_Vecteurs.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/containers/NIntListe.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/pattern/groups/Groupe_Objet.h"
#include "Laybook/pattern/outlines/Courbe_Objet.h"
#include "Laybook/pattern/outlines/Gabarit_Objet.h"
#include "Laybook/pattern/points/Point_KIV.h"
#include "tests/Laybook/LaybookTestSupport.h"
#include "tests/Laybook/PatternFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

using KivSystem::AssertionError;
using KivSystem::FatalError;
using LaybookTest::PatternFixture;
using LaybookTest::thrownText;

namespace {

using Points = std::vector<t_Point_KIV*>;

// A group with the free points A, B, C and an outline with the ring A, B, C.
struct ThreeAndThree : ::testing::Test
{
    // Must stay the first member: the initialisers below call it, and members are initialised in
    // the order they are declared.
    PatternFixture fixture;
    Groupe_Objet* group = fixture.group();
    t_Point_KIV* a = fixture.freePoint(0, 0);
    t_Point_KIV* b = fixture.freePoint(1, 0);
    t_Point_KIV* c = fixture.freePoint(2, 0);
    Gabarit_Objet* outline = fixture.outline({{0, 0}, {4, 0}, {4, 3}});
    // A snapshot of the pointers taken before the test body runs. It does not follow later changes
    // of the outline, so ring[1] goes on naming the original second point after insertions,
    // removals or a new start.
    Points ring = PatternFixture::ring(outline);
};

// ---------------------------------------------------------------------------------
// Free points of a group

TEST_F(ThreeAndThree, TheGroupCursorWalksTheChainAndStopsAtItsEnd)
{
    // The steps are taken through a pointer to const, yet they move the group's own cursor, as the
    // check of Vecteur_Courant below shows.
    Groupe_Objet const* read_only = group;
    EXPECT_EQ(G_Premier_Vecteur_Groupe(read_only), a);
    EXPECT_EQ(G_Suivant_Vecteur_Groupe(read_only), b);
    // The cursor stands on b here, so the next point is c and the previous one is a.
    EXPECT_EQ(G_Voir_Suivant_Vecteur_Groupe(group), c);
    EXPECT_EQ(G_Voir_Precedent_Vecteur_Groupe(group), a);
    EXPECT_EQ(group->Vecteur_Courant, b) << "looking ahead or back leaves the cursor";
    EXPECT_EQ(G_Suivant_Vecteur_Groupe(read_only), c);
    EXPECT_EQ(G_Voir_Suivant_Vecteur_Groupe(group), nullptr);
    EXPECT_EQ(G_Suivant_Vecteur_Groupe(read_only), nullptr);
    // The end means a null cursor, reached by stepping past c. Standing on the last point is not
    // the end, which the check after G_Dernier_Vecteur_Groupe confirms.
    EXPECT_TRUE(G_Fin_Vecteur_Groupe(group));
    EXPECT_EQ(G_Suivant_Vecteur_Groupe(read_only), nullptr) << "a null cursor stays null";
    EXPECT_EQ(G_Voir_Suivant_Vecteur_Groupe(group), nullptr);

    // Works from a null cursor too, and unlike the two look functions it moves the cursor to the
    // point it returns.
    EXPECT_EQ(G_Dernier_Vecteur_Groupe(group), c);
    EXPECT_EQ(group->Vecteur_Courant, c);
    EXPECT_FALSE(G_Fin_Vecteur_Groupe(group));
    EXPECT_EQ(G_Vecteurs_Groupe(group), a);
    EXPECT_EQ(G_Avoir_Premier_Vecteur_Groupe(group), a);
    EXPECT_EQ(group->Vecteur_Courant, c) << "reading the first point leaves the cursor";
    EXPECT_EQ(G_Nb_De_Vecteur_Groupe(group), 3);
}

TEST_F(ThreeAndThree, GroupIndexesAreOneBasedAndZeroForAStranger)
{
    EXPECT_EQ(G_Avoir_Index_Groupe(group, a), 1);
    EXPECT_EQ(G_Avoir_Index_Groupe(group, c), 3);
    // This contour point lies at (0, 0) exactly as a does, so the answer 0 shows that points are
    // told apart by pointer and not by place.
    EXPECT_EQ(G_Avoir_Index_Groupe(group, ring[0]), 0) << "a contour point is no free point";
    EXPECT_TRUE(G_Est_Vecteur_Groupe(group, b));
    EXPECT_FALSE(G_Est_Vecteur_Groupe(group, ring[0]));

    struct Row
    {
        short n;
        t_Point_KIV* point;
    };
    for (Row const& row : {Row{1, a}, Row{2, b}, Row{3, c}})
        EXPECT_EQ(G_Avoir_Vecteur_Groupe(group, row.n), row.point) << row.n;
    // The chain of three accepts 1 to 3 only. The contour lookup is laxer: there a number below 1
    // means the first point.
    for (short n : {short(0), short(-1), short(4)})
        EXPECT_EQ(thrownText<AssertionError>([&] { G_Avoir_Vecteur_Groupe(group, n); }), "Invalid Operation") << n;

    // In an empty group the moving functions return null, but number 1 is already out of range and
    // raises.
    PatternFixture empty;
    EXPECT_EQ(G_Premier_Vecteur_Groupe(empty.group()), nullptr);
    EXPECT_EQ(G_Dernier_Vecteur_Groupe(empty.group()), nullptr);
    EXPECT_EQ(G_Nb_De_Vecteur_Groupe(empty.group()), 0);
    EXPECT_THROW(G_Avoir_Vecteur_Groupe(empty.group(), 1), AssertionError);
    // A null group is accepted by this function, whereas G_Premier_Vecteur_Groupe and its
    // neighbours refuse one with an AssertionError.
    EXPECT_EQ(G_Avoir_Premier_Vecteur_Groupe(nullptr), nullptr) << "raises nothing, and reads nothing";
}

TEST_F(ThreeAndThree, SettingTheGroupCursorOnAStrangerClearsItThenRaises)
{
    G_Ajuster_Vecteur_Courant_Groupe(group, b);
    EXPECT_EQ(group->Vecteur_Courant, b);
    G_Ajuster_Vecteur_Courant_Groupe(group, nullptr);
    EXPECT_EQ(group->Vecteur_Courant, nullptr) << "a null point clears it without error";

    // The cursor is put back on b first; otherwise the null read after the failed call could be
    // left over from the step before.
    G_Ajuster_Vecteur_Courant_Groupe(group, b);
    EXPECT_THROW(G_Ajuster_Vecteur_Courant_Groupe(group, ring[1]), AssertionError);
    EXPECT_EQ(group->Vecteur_Courant, nullptr);
}

TEST_F(ThreeAndThree, AppendingInsertingAndRemovingFreePoints)
{
    // A loose point is in neither list until a call links it, so its links can be checked from a
    // known start.
    t_Point_KIV* d = fixture.loosePoint(3, 0);
    G_Ajouter_Un_Vecteur_Groupe(group, d);
    EXPECT_EQ(PatternFixture::chain(group), (Points{a, b, c, d}));
    EXPECT_EQ(d->Vecteur_Precedent, c);
    EXPECT_EQ(d->Vecteur_Suivant, nullptr);
    EXPECT_EQ(group->Vecteur_Courant, d);

    t_Point_KIV* front = fixture.loosePoint(-1, 0);
    // Inserting before the head makes the new point the head, with no predecessor; inserting
    // before b, below, relinks both neighbours instead.
    G_Ajouter_Un_Vecteur_Groupe_Avant(group, front, a);
    t_Point_KIV* middle = fixture.loosePoint(0.5, 0);
    G_Ajouter_Un_Vecteur_Groupe_Avant(group, middle, b);
    EXPECT_EQ(PatternFixture::chain(group), (Points{front, a, middle, b, c, d}));
    EXPECT_EQ(front->Vecteur_Precedent, nullptr);
    EXPECT_EQ(b->Vecteur_Precedent, middle);
    EXPECT_EQ(group->Vecteur_Courant, b) << "the cursor stays on the reference";

    t_Point_KIV* stray = fixture.loosePoint(9, 9);
    // The reference is a contour point and so is not in the chain. The chain compared next has to
    // be the same as before the call.
    EXPECT_THROW(G_Ajouter_Un_Vecteur_Groupe_Avant(group, stray, ring[0]), AssertionError);
    EXPECT_EQ(PatternFixture::chain(group), (Points{front, a, middle, b, c, d})) << "refused before any link";

    // The three removals cover the head, a point in the middle and the tail, each of which mends
    // different links.
    for (t_Point_KIV* gone : {front, middle, d}) {
        // The cursor is set on a, which is never the point removed, so the null found afterwards
        // shows that a removal clears the cursor whichever point it stood on.
        G_Ajuster_Vecteur_Courant_Groupe(group, a);
        G_Retirer_Un_Vecteur_Groupe(group, gone);
        EXPECT_EQ(group->Vecteur_Courant, nullptr);
        EXPECT_EQ(gone->Vecteur_Suivant, nullptr);
        EXPECT_EQ(gone->Vecteur_Precedent, nullptr);
    }
    EXPECT_EQ(PatternFixture::chain(group), (Points{a, b, c}));
    EXPECT_EQ(a->Vecteur_Precedent, nullptr);
    EXPECT_EQ(c->Vecteur_Suivant, nullptr);
    EXPECT_THROW(G_Retirer_Un_Vecteur_Groupe(group, stray), AssertionError);

    // In an empty group the appended point becomes the head and has no neighbour on either side.
    PatternFixture empty;
    t_Point_KIV* only = empty.loosePoint(0, 0);
    G_Ajouter_Un_Vecteur_Groupe(empty.group(), only);
    EXPECT_EQ(empty.group()->Premier_Vecteur, only);
    EXPECT_EQ(only->Vecteur_Precedent, nullptr);
    EXPECT_EQ(only->Vecteur_Suivant, nullptr);
}

// A loop appending many free points hands on the last one; any other point, or none
// while the group holds some, would cut the chain, and is refused before any link.
TEST_F(ThreeAndThree, AppendingAfterTheLastFreePointTheCallerKnows)
{
    t_Point_KIV* d = fixture.loosePoint(3, 0);
    // The points a and b already have a successor, and null would claim that the group is empty;
    // none of them is the last point c.
    for (t_Point_KIV* wrong : {a, b, static_cast<t_Point_KIV*>(nullptr)}) {
        EXPECT_THROW(G_Ajouter_Un_Vecteur_Groupe_Apres_Dernier(group, d, wrong), AssertionError);
        EXPECT_EQ(PatternFixture::chain(group), (Points{a, b, c}));
        EXPECT_EQ(d->Vecteur_Precedent, nullptr);
    }
    G_Ajouter_Un_Vecteur_Groupe_Apres_Dernier(group, d, c);
    t_Point_KIV* e = fixture.loosePoint(4, 0);
    // The point just appended is now the last one, so it is the one to hand on. Passing c again
    // would be refused, since d now follows it.
    G_Ajouter_Un_Vecteur_Groupe_Apres_Dernier(group, e, d);
    EXPECT_EQ(PatternFixture::chain(group), (Points{a, b, c, d, e}));
    EXPECT_EQ(e->Vecteur_Precedent, d);
    EXPECT_EQ(group->Vecteur_Courant, e);

    PatternFixture empty;
    t_Point_KIV* only = empty.loosePoint(0, 0);
    // The point a is in another group. For an empty group only null is the right answer for the
    // last point.
    EXPECT_THROW(G_Ajouter_Un_Vecteur_Groupe_Apres_Dernier(empty.group(), only, a), AssertionError);
    G_Ajouter_Un_Vecteur_Groupe_Apres_Dernier(empty.group(), only, nullptr);
    EXPECT_EQ(empty.group()->Premier_Vecteur, only);
    EXPECT_EQ(only->Vecteur_Suivant, nullptr);
}

TEST_F(ThreeAndThree, CopyingTheFreePointsToAListSkipsThoseItHolds)
{
    t_NIntListe<t_Point_KIV*> list;
    // The list starts with b, so the first copy adds a and c behind it in chain order and the
    // second adds nothing, which gives b, a, c.
    list.Ajouter_Fin(b);
    G_Ajuster_Vecteur_Courant_Groupe(group, c);
    Gr_Ajouter_Vecteurs_Groupe_A_Liste(group, list);
    Gr_Ajouter_Vecteurs_Groupe_A_Liste(group, list);
    Points held;
    for (t_Elem<t_Point_KIV*>* cell = list.Get_Premier_Elem(); cell != nullptr; cell = list.Get_Suivant(cell))
        held.push_back(cell->Valeur);
    EXPECT_EQ(held, (Points{b, a, c}));
    EXPECT_EQ(group->Vecteur_Courant, c) << "no cursor moves";
}

TEST_F(ThreeAndThree, RemovingThenDestroyingAPoint)
{
    // The function takes the address of the caller's pointer. A null address is refused, while the
    // address of a null pointer, just below, is accepted and does nothing.
    EXPECT_THROW(Gr_Retirer_Puis_Detruire_Vecteur(nullptr, group, outline), AssertionError);
    t_Point_KIV* none = nullptr;
    Gr_Retirer_Puis_Detruire_Vecteur(&none, group, outline);
    EXPECT_EQ(PatternFixture::chain(group).size(), 3u) << "a null point changes nothing";

    // The call nulls the variable it is given, so a copy is passed. The member b keeps the old
    // address and must not be read after the point is destroyed.
    t_Point_KIV* doomed = b;
    fixture.released(b);
    Gr_Retirer_Puis_Detruire_Vecteur(&doomed, group, nullptr);
    EXPECT_EQ(doomed, nullptr);
    EXPECT_EQ(PatternFixture::chain(group), (Points{a, c}));

    t_Point_KIV* loose = fixture.loosePoint(5, 5);
    // This has to come before the destruction, because afterwards loose is null and no longer
    // tells the fixture which point is gone.
    fixture.released(loose);
    Gr_Retirer_Puis_Detruire_Vecteur(&loose, group, nullptr);
    EXPECT_EQ(loose, nullptr) << "a point in neither list is destroyed all the same";
    EXPECT_EQ(PatternFixture::chain(group), (Points{a, c}));
}

// ---------------------------------------------------------------------------------
// Contour of an outline

TEST_F(ThreeAndThree, TheContourCursorWrapsRoundTheRing)
{
    Gabarit_Objet const* read_only = outline;
    // This call puts the cursor on the first point, and the steps below depend on it: back to
    // ring[2], then forward to ring[0] again.
    EXPECT_EQ(G_Premier_Vecteur_Contour(read_only), ring[0]);
    EXPECT_EQ(G_Precedent_Vecteur_Contour(read_only), ring[2]) << "from the first to the last";
    EXPECT_EQ(G_Courant_Vecteur_Contour(outline), ring[2]);
    EXPECT_EQ(G_Suivant_Vecteur_Contour(read_only), ring[0]) << "from the last to the first";
    // The last point is the predecessor of the first, and the cursor is left on it.
    EXPECT_EQ(G_Dernier_Vecteur_Contour(outline), ring[2]);
    EXPECT_EQ(outline->Vecteur_Courant, ring[2]);
    EXPECT_EQ(G_Vecteurs_Contour(outline), ring[0]);
    EXPECT_EQ(G_Nb_De_Vecteurs_Contour(outline), 3);
    EXPECT_EQ(G_Nb_De_Vecteurs_Contour_Hors_Courbe(outline), 3) << "without curves nothing is intermediate";

    // A cleared cursor stays cleared: neither step starts again at the first point, so a caller
    // has to call G_Premier_Vecteur_Contour first.
    outline->Vecteur_Courant = nullptr;
    EXPECT_EQ(G_Suivant_Vecteur_Contour(read_only), nullptr);
    EXPECT_EQ(G_Precedent_Vecteur_Contour(read_only), nullptr);
}

TEST_F(ThreeAndThree, ContourIndexesAndPointsByIndex)
{
    EXPECT_EQ(G_Avoir_Index_Contour(outline, ring[0]), 1);
    EXPECT_EQ(G_Avoir_Index_Contour(outline, ring[2]), 3);
    EXPECT_EQ(G_Avoir_Index_Contour(outline, a), 0) << "a free point is not on the contour";

    // For one number, point is the answer of G_Avoir_Vecteur_Contour, with null standing for an
    // expected error, and round_the_ring is that of G_Avoir_Vecteur_Contour_Lecture, which goes on
    // past the last point.
    struct Row
    {
        short n;
        t_Point_KIV* point;
        t_Point_KIV* round_the_ring;
    };
    // Numbers start at 1 and anything lower gives the first point. Past the end only the reading
    // variant goes on: 8 means seven steps from ring[0], two whole turns of three and one more, so
    // ring[1].
    Row const rows[] = {
        {-3, ring[0], ring[0]}, {0, ring[0], ring[0]}, {1, ring[0], ring[0]},
        {3, ring[2], ring[2]},  {4, nullptr, ring[0]}, {8, nullptr, ring[1]},
    };
    for (Row const& row : rows) {
        if (row.point != nullptr)
            EXPECT_EQ(G_Avoir_Vecteur_Contour(outline, row.n), row.point) << row.n;
        else
            EXPECT_EQ(thrownText<FatalError>([&] { G_Avoir_Vecteur_Contour(outline, row.n); }),
                      "Remove first / last fail.")
                << row.n;
        EXPECT_EQ(G_Avoir_Vecteur_Contour_Lecture(outline, row.n), row.round_the_ring) << row.n;
    }

    Gabarit_Objet* empty = fixture.outline({});
    // On an empty contour the strict lookup gives null for number 1 but raises for 2, while the
    // reading variant gives null even for 3.
    EXPECT_EQ(G_Avoir_Vecteur_Contour(empty, 1), nullptr);
    EXPECT_EQ(thrownText<FatalError>([&] { G_Avoir_Vecteur_Contour(empty, 2); }), "Remove first / last fail.");
    EXPECT_EQ(G_Avoir_Vecteur_Contour_Lecture(empty, 3), nullptr);
    EXPECT_EQ(G_Nb_De_Vecteurs_Contour(empty), 0);
    EXPECT_EQ(G_Dernier_Vecteur_Contour(empty), nullptr);
    EXPECT_EQ(G_Premier_Vecteur_Contour(empty), nullptr);
}

TEST_F(ThreeAndThree, ABrokenRingEndsTheWalksInsteadOfRunningOn)
{
    // Cut the ring between its last and first points.
    ring[2]->Vecteur_Suivant = nullptr;
    // With both links cut, the contour is a chain from ring[0] to ring[2], and a walk has to stop
    // at a null link as well as at the first point.
    ring[0]->Vecteur_Precedent = nullptr;
    EXPECT_EQ(G_Nb_De_Vecteurs_Contour(outline), 3) << "the count so far";
    EXPECT_EQ(G_Avoir_Index_Contour(outline, a), 0);
    EXPECT_EQ(G_Avoir_Index_Contour(outline, ring[2]), 3);
    EXPECT_EQ(thrownText<FatalError>([&] { G_Avoir_Vecteur_Contour(outline, 4); }), "Remove first / last fail.");
    EXPECT_EQ(G_Avoir_Vecteur_Contour_Lecture(outline, 9), ring[2]) << "stops on the last point reached";
    // One step has no earlier result to fall back on, so a missing successor raises here, while
    // the count and the index still answer.
    EXPECT_THROW(G_Vecteur_Voisin_Contour(ring[2], true), AssertionError);
}

TEST_F(ThreeAndThree, ARingThatNeverComesBackToItsFirstPointEndsTheWalksWithAnError)
{
    // The last point of the ring and of the chain links back to the second, so the
    // walks never meet the first point again, nor a null link: they once ran for
    // ever. The links are mended before the fixture frees the points.
    struct Mended
    {
        // A destructor does the mending so that it also happens when the test is left early. It
        // runs before the fixture goes, since this object is local to the test body and the
        // fixture is a member of the test.
        ~Mended()
        {
            ring_end->Vecteur_Suivant = ring_first;
            chain_end->Vecteur_Suivant = nullptr;
        }
        // The members are filled by position from the braces below, so their order must match
        // ring[2], ring[0], c.
        t_Point_KIV* ring_end;
        t_Point_KIV* ring_first;
        t_Point_KIV* chain_end;
    } mended{ring[2], ring[0], c};
    // The ring now runs 0, 1, 2, 1, 2 and so on, and the chain a, b, c, b, c. Neither a test for
    // the first point nor one for null can end such a walk.
    ring[2]->Vecteur_Suivant = ring[1];
    c->Vecteur_Suivant = b;
    // This point is in neither list, so a search for it cannot succeed early and has to meet the
    // loop.
    t_Point_KIV* stranger = fixture.loosePoint(7, 7);
    // Both cursors are put on a point other than the first, so that a failed walk which moved or
    // cleared one of them is noticed after its row.
    group->Vecteur_Courant = b;
    outline->Vecteur_Courant = ring[1];

    t_NIntListe<t_Point_KIV*> list;
    // Far from every corner of the contour, so with the tolerance of 0.1 nothing matches.
    t_Point2D position(50, 50);
    t_Point_KIV* found = nullptr;
    double distance = 0;
    // Each row wraps one call in a function without arguments, so functions with different
    // signatures go through the same checks.
    struct Row
    {
        char const* name;
        std::function<void()> walk;
    };
    const Row rows[] = {
        {"count of the contour", [&] { G_Nb_De_Vecteurs_Contour(outline); }},
        {"count outside curves", [&] { G_Nb_De_Vecteurs_Contour_Hors_Courbe(outline); }},
        {"index on the contour", [&] { G_Avoir_Index_Contour(outline, stranger); }},
        {"cursor on a stranger", [&] { G_Ajuster_Vecteur_Courant_Contour(outline, stranger); }},
        {"nearest contour point", [&] { G_V_Contour_Plus_Pres(outline, position, &distance); }},
        {"contour point at a position", [&] { G_Vecteur_Meme_Position(outline, &position, 0.1, &found); }},
        {"count of the chain", [&] { G_Nb_De_Vecteur_Groupe(group); }},
        {"last of the chain", [&] { G_Dernier_Vecteur_Groupe(group); }},
        {"index on the chain", [&] { G_Avoir_Index_Groupe(group, stranger); }},
        {"chain point at a position", [&] { Gr_Vecteur_Meme_Position(group, stranger, 0.1, &found); }},
        {"chain into a list", [&] { Gr_Ajouter_Vecteurs_Groupe_A_Liste(group, list); }},
    };
    for (Row const& row : rows) {
        // The endless walk is reported as a FatalError, unlike a null argument or an unknown
        // point, which raise an AssertionError.
        EXPECT_EQ(thrownText<FatalError>(row.walk), "Unexpected error.") << row.name;
        EXPECT_EQ(group->Vecteur_Courant, b) << row.name;
        EXPECT_EQ(outline->Vecteur_Courant, ring[1]) << row.name;
    }
    // The copy into the list raised before adding anything, although a, b and c can all be reached
    // before the loop closes.
    EXPECT_EQ(list.Get_Nb_Elements(), 0);
}

TEST_F(ThreeAndThree, ARingOfCurvePointsThatNeverComesBackEndsTheHardStepWithAnError)
{
    // Type 3 marks a curve point, which the Dur step passes over. With nothing else in the ring,
    // only coming back to the start can end the step.
    for (t_Point_KIV* p : ring)
        p->Type_Vecteur = 3;
    // From the first point the ring runs on between the second and the third.
    ring[2]->Vecteur_Suivant = ring[1];
    // Starting at ring[0], the step goes to 1, 2, 1, 2 and never meets its start again, so it has
    // to give up with an error.
    EXPECT_EQ(thrownText<FatalError>([&] { G_Vecteur_Voisin_Contour_Dur(ring[0], true); }), "Unexpected error.");
    // The ring is closed again before the next check, which needs the walk to come back to
    // ring[0].
    ring[2]->Vecteur_Suivant = ring[0];
    EXPECT_EQ(G_Vecteur_Voisin_Contour_Dur(ring[0], true), ring[0]) << "a whole ring of curve points";
    for (t_Point_KIV* p : ring)
        p->Type_Vecteur = 1;
}

TEST_F(ThreeAndThree, SettingTheContourCursorAndTheFirstPoint)
{
    G_Ajuster_Vecteur_Courant_Contour(outline, ring[1]);
    EXPECT_EQ(outline->Vecteur_Courant, ring[1]);
    // The group cursor is cleared and an error raised in the same case; the contour falls back on
    // its first point without one.
    G_Ajuster_Vecteur_Courant_Contour(outline, a);
    EXPECT_EQ(outline->Vecteur_Courant, ring[0]) << "a stranger puts the cursor on the first point";
    G_Ajuster_Vecteur_Courant_Contour(outline, nullptr);
    EXPECT_EQ(outline->Vecteur_Courant, nullptr);

    // Only the start moves: the same links are now read as 1, 2, 0 instead of 0, 1, 2.
    G_Rends_Premier_Vecteur_Contour(outline, ring[1]);
    EXPECT_EQ(PatternFixture::ring(outline), (Points{ring[1], ring[2], ring[0]}));
    EXPECT_TRUE(PatternFixture::ringIsConsistent(outline)) << "the ring itself is not changed";
    EXPECT_THROW(G_Rends_Premier_Vecteur_Contour(outline, a), AssertionError);
    // The refused call leaves the start chosen by the call before it.
    EXPECT_EQ(outline->Premier_Vecteur, ring[1]);
}

TEST_F(ThreeAndThree, AppendingToAContour)
{
    Gabarit_Objet* empty = fixture.outline({});
    t_Point_KIV* first = fixture.loosePoint(0, 0);
    G_Ajouter_Un_Vecteur_Contour(empty, first, nullptr);
    // A lone point is its own successor and predecessor, so the ring has no null link even at this
    // size and stepping keeps returning the same point.
    EXPECT_EQ(first->Vecteur_Suivant, first);
    EXPECT_EQ(first->Vecteur_Precedent, first);
    EXPECT_EQ(G_Nb_De_Vecteurs_Contour(empty), 1);
    G_Premier_Vecteur_Contour(empty);
    EXPECT_EQ(G_Suivant_Vecteur_Contour(empty), first);
    EXPECT_EQ(G_Suivant_Vecteur_Contour(empty), first);

    t_Point_KIV* d = fixture.loosePoint(0, 3);
    // Appending links the point between the last and the first, so it is read as the last while
    // ring[0] stays the start.
    G_Ajouter_Un_Vecteur_Contour(outline, d, group);
    EXPECT_EQ(PatternFixture::ring(outline), (Points{ring[0], ring[1], ring[2], d}));
    EXPECT_TRUE(PatternFixture::ringIsConsistent(outline));
    EXPECT_EQ(outline->Vecteur_Courant, d);
}

TEST(Listes_Vecteurs, InsertingBetweenTwoNeighboursGivenInEitherOrder)
{
    // The fields x and y index the two neighbours in the order they are handed over, and after
    // says where the new point has to appear whichever order that was.
    struct Row
    {
        char const* name;
        int x;
        int y;
        int after; // the new point follows this point of the ring A, B, C
    };
    // C and A are neighbours through the link that closes the ring. A point put between them
    // follows C, index 2, and is read last; one between A and B follows A, index 0.
    Row const rows[] = {
        {"(C, A)", 2, 0, 2},
        {"(A, C)", 0, 2, 2},
        {"(A, B)", 0, 1, 0},
        {"(B, A)", 1, 0, 0},
    };
    for (Row const& row : rows) {
        // Every row gets a triangle of its own, since an insertion would change the ring the next
        // row starts from.
        PatternFixture local;
        Gabarit_Objet* triangle = local.outline({{0, 0}, {4, 0}, {4, 3}});
        Points const abc = PatternFixture::ring(triangle);
        t_Point_KIV* p = local.loosePoint(9, 9);
        G_Ajouter_Un_Vecteur_Contour_Entre(triangle, p, abc[row.x], abc[row.y], nullptr);
        Points expected = abc;
        // The place is after + 1: for (C, A) that is 3, the end of the vector, and for (A, B) it
        // is 1.
        expected.insert(expected.begin() + row.after + 1, p);
        EXPECT_EQ(PatternFixture::ring(triangle), expected) << row.name;
        EXPECT_TRUE(PatternFixture::ringIsConsistent(triangle)) << row.name;
        EXPECT_EQ(triangle->Vecteur_Courant, p) << row.name;
    }

    PatternFixture local;
    Gabarit_Objet* square = local.outline({{0, 0}, {4, 0}, {4, 4}, {0, 4}});
    Points abcd = PatternFixture::ring(square);
    t_Point_KIV* p = local.loosePoint(9, 9);
    // The cursor starts on the fourth point so that its move can be seen. The call fails because A
    // and C are opposite corners, yet it leaves the cursor on A: the links are untouched on
    // failure, the cursor is not.
    square->Vecteur_Courant = abcd[3];
    EXPECT_EQ(thrownText<FatalError>([&] { G_Ajouter_Un_Vecteur_Contour_Entre(square, p, abcd[0], abcd[2], nullptr); }),
              "Add vector margin fail.");
    EXPECT_EQ(PatternFixture::ring(square), abcd) << "the contour is unchanged";
    EXPECT_TRUE(PatternFixture::ringIsConsistent(square));
    EXPECT_EQ(square->Vecteur_Courant, abcd[0]) << "the cursor stays where the first step put it";
}

TEST_F(ThreeAndThree, InsertingBeforeAndAfterAPointOfAContourWithoutCurves)
{
    t_Point_KIV* before = fixture.loosePoint(9, 9);
    // Before the first point means between the last and the first. The start does not move, so the
    // new point is read at the end of the ring and not at its head.
    G_Ajouter_Un_Vecteur_Contour_Avant(outline, before, ring[0], group);
    EXPECT_EQ(PatternFixture::ring(outline), (Points{ring[0], ring[1], ring[2], before}));
    EXPECT_EQ(outline->Vecteur_Courant, before);
    t_Point_KIV* after = fixture.loosePoint(8, 8);
    // Here the new point follows ring[0] directly. The group argument may be null, as it is in
    // this call.
    G_Ajouter_Un_Vecteur_Contour_Apres(outline, after, ring[0], nullptr);
    EXPECT_EQ(PatternFixture::ring(outline), (Points{ring[0], after, ring[1], ring[2], before}));
    EXPECT_TRUE(PatternFixture::ringIsConsistent(outline));
    EXPECT_EQ(outline->Vecteur_Courant, after);

    t_Point_KIV* stray = fixture.loosePoint(7, 7);
    EXPECT_THROW(G_Ajouter_Un_Vecteur_Contour_Avant(outline, stray, a, nullptr), AssertionError)
        << "the first free point has no predecessor to insert after";
}

// ---------------------------------------------------------------------------------
// Neighbours and the Dur walks

TEST(Listes_Vecteurs, NeighboursFollowThePointsOwnLinks)
{
    PatternFixture fixture;
    Gabarit_Objet* outline = fixture.outline({{0, 0}, {1, 0}, {2, 0}, {3, 0}});
    Points const ring = PatternFixture::ring(outline);
    EXPECT_EQ(G_Vecteur_Voisin_Contour(ring[3], true), ring[0]);
    EXPECT_EQ(G_Vecteur_Voisin_Contour(ring[0], false), ring[3]);
    // The only free point of its group has no successor, so asking for its neighbour raises
    // instead of returning null.
    t_Point_KIV* chain_end = fixture.freePoint(5, 5);
    EXPECT_THROW(G_Vecteur_Voisin_Contour(chain_end, true), AssertionError);

    // The number is the count of steps, so 0 gives the starting point itself.
    struct Row
    {
        short n;
        bool forward;
        t_Point_KIV* expected;
    };
    // Counted from ring[1] in a ring of four: 3 steps forward pass 2 and 3 and reach ring[0], 4
    // make a whole turn back to ring[1], and 1 step back gives ring[0].
    Row const rows[] = {
        {0, true, ring[1]}, {1, true, ring[2]}, {3, true, ring[0]}, {4, true, ring[1]}, {1, false, ring[0]},
    };
    for (Row const& row : rows)
        EXPECT_EQ(G_Nieme_Vecteur_Voisin_Contour(ring[1], row.forward, row.n), row.expected) << row.n;
    // A negative count is refused; going backwards is asked for with the flag.
    EXPECT_EQ(thrownText<FatalError>([&] { G_Nieme_Vecteur_Voisin_Contour(ring[1], true, -1); }),
              "Unexpected error.");

    // The order of the two points does not matter, and the last and first points count as
    // neighbours across the closing link.
    EXPECT_TRUE(G_Sont_Consecutifs(ring[0], ring[1]));
    EXPECT_TRUE(G_Sont_Consecutifs(ring[1], ring[0]));
    EXPECT_TRUE(G_Sont_Consecutifs(ring[3], ring[0]));
    EXPECT_FALSE(G_Sont_Consecutifs(ring[0], ring[2]));
}

TEST(Listes_Vecteurs, TheDurWalksPassOverCurvePointsOnly)
{
    PatternFixture fixture;
    // A, k1, k2, B, C with k1 and k2 curve points.
    Gabarit_Objet* outline = fixture.outline({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {1, 5}});
    Points const ring = PatternFixture::ring(outline);
    // From here on k1 and k2, indexes 1 and 2, are passed over by the Dur functions, while the
    // plain ones still stop on them.
    ring[1]->Type_Vecteur = 3;
    ring[2]->Type_Vecteur = 3;
    EXPECT_EQ(G_Vecteur_Voisin_Contour_Dur(ring[0], true), ring[3]);
    EXPECT_EQ(G_Vecteur_Voisin_Contour_Dur(ring[3], false), ring[0]);
    EXPECT_EQ(G_Vecteur_Voisin_Contour_Dur(ring[1], true), ring[3]) << "from a curve point too";
    // A and B have only curve points between them, so they are Dur neighbours without being
    // linked. The pair A and k1, checked below, is the reverse: linked, but k1 is passed over.
    EXPECT_TRUE(G_Sont_Consecutifs_Dur(ring[0], ring[3]));
    EXPECT_FALSE(G_Sont_Consecutifs(ring[0], ring[3]));
    EXPECT_FALSE(G_Sont_Consecutifs_Dur(ring[0], ring[1]));

    // Only type 3 is passed over. With type 8 on k2 the step from A still passes k1 but stops
    // there.
    ring[2]->Type_Vecteur = 8;
    EXPECT_EQ(G_Vecteur_Voisin_Contour_Dur(ring[0], true), ring[2]) << "the OFF form of a curve point is not passed";

    // A ring of curve points only used to be walked for ever.
    for (t_Point_KIV* point : ring)
        point->Type_Vecteur = 3;
    // After a whole turn without finding another kind of point, the walk is back at its start and
    // returns it, in either direction.
    EXPECT_EQ(G_Vecteur_Voisin_Contour_Dur(ring[2], true), ring[2]);
    EXPECT_EQ(G_Vecteur_Voisin_Contour_Dur(ring[2], false), ring[2]);

    PatternFixture lone;
    Points const one = PatternFixture::ring(lone.outline({{0, 0}}));
    EXPECT_EQ(G_Vecteur_Voisin_Contour_Dur(one[0], true), one[0]) << "the only point of its ring";
}

// ---------------------------------------------------------------------------------
// Searches

TEST(Listes_Vecteurs, NearestContourPointKeepsTheEarlierOnATie)
{
    PatternFixture fixture;
    Gabarit_Objet* outline = fixture.outline({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    Points const ring = PatternFixture::ring(outline);
    // A distance cannot be negative, so the 5 read below must have been written by the call.
    double distance = -1;
    // The point (5, 0) is 5 away from both ring[0] and ring[1], and the earlier one wins. In the
    // same way (10, 5) is halfway between ring[1] and ring[2] and gives ring[1].
    EXPECT_EQ(G_V_Contour_Plus_Pres(outline, t_Point2D(5, 0), &distance), ring[0]);
    EXPECT_EQ(distance, 5.0);
    EXPECT_EQ(G_V_Contour_Plus_Pres(outline, t_Point2D(10, 5), &distance), ring[1]);
    EXPECT_EQ(G_V_Contour_Plus_Pres(outline, t_Point2D(9, 9), &distance), ring[2]);
    EXPECT_DOUBLE_EQ(distance, std::sqrt(2.0));
    outline->Vecteur_Courant = ring[3];
    G_V_Contour_Plus_Pres(outline, t_Point2D(0, 0), &distance);
    EXPECT_EQ(outline->Vecteur_Courant, ring[3]) << "the cursor is not used";

    Gabarit_Objet* empty = fixture.outline({});
    // An empty contour has no nearest point and raises, while the search for a point at a position
    // simply returns false there.
    EXPECT_THROW(G_V_Contour_Plus_Pres(empty, t_Point2D(0, 0), &distance), AssertionError);
}

TEST(Listes_Vecteurs, SamePositionOnAContourIsTheNearestSearchablePointWithinTheTolerance)
{
    // Each contour is a list of positions with their point types, in ring order, so that expected
    // can index both the row and the ring built from it.
    struct Row
    {
        char const* name;
        std::vector<std::pair<t_Point2D, short>> contour;
        int expected; // index into the ring, -1 for none
    };
    // Searched at the origin with the tolerance 1.
    Row const rows[] = {
        {"a nearer curve point neither matches nor hides", {{{0.1, 0}, 3}, {{0.5, 0}, 1}, {{50, 50}, 1}}, 1},
        {"a temporary point matches", {{{50, 50}, 1}, {{0.2, 0.2}, 5}}, 1},
        {"an OFF point never matches", {{{0.2, 0.2}, 6}, {{50, 50}, 1}}, -1},
        // (1.1, 0) is nearer than (0.9, 0.9) but outside the tolerance on x.
        {"a nearer point outside the tolerance hides one inside", {{{0.9, 0.9}, 1}, {{1.1, 0}, 2}, {{50, 0}, 1}}, -1},
        {"equal distances give the first in ring order", {{{50, 0}, 1}, {{0, 0.5}, 2}, {{0.5, 0}, 1}}, 1},
        {"nothing within the tolerance", {{{5, 0}, 1}, {{0, 5}, 1}}, -1},
    };
    for (Row const& row : rows) {
        PatternFixture fixture;
        Gabarit_Objet* outline = fixture.outline({});
        // The points are appended one by one so that each has the type of its row. Every append
        // leaves the cursor on the new point, so the cursor ends on the last one.
        for (auto const& [position, type] : row.contour)
            G_Ajouter_Un_Vecteur_Contour(outline, fixture.loosePoint(position.x, position.y, type), nullptr);
        Points const ring = PatternFixture::ring(outline);
        t_Point2D origin(0, 0);
        // Preset to a real point, so that a search without a match has to clear the output to
        // pass.
        t_Point_KIV* found = ring[0];
        // The nearest searchable point is picked first and only then held against the tolerance,
        // taken separately on x and y. So (0.9, 0.9), about 1.27 away, would be inside a tolerance
        // of 1, but (1.1, 0) is nearer and fails on x, and the search ends without a match.
        bool const matched = G_Vecteur_Meme_Position(outline, &origin, 1.0, &found);
        EXPECT_EQ(matched, row.expected >= 0) << row.name;
        EXPECT_EQ(found, row.expected >= 0 ? ring[row.expected] : nullptr) << row.name;
        // A failed search has moved the cursor from the last appended point to the first, so
        // callers cannot count on their own cursor after a miss.
        EXPECT_EQ(outline->Vecteur_Courant, row.expected >= 0 ? ring[row.expected] : ring[0])
            << row.name << ": on the point found, or back on the first";
    }

    PatternFixture fixture;
    Gabarit_Objet* empty = fixture.outline({});
    t_Point2D origin(0, 0);
    t_Point_KIV* found = nullptr;
    // With no points at all the search reports no match, but a null output is still refused on the
    // next line, empty contour or not.
    EXPECT_FALSE(G_Vecteur_Meme_Position(empty, &origin, 1.0, &found));
    EXPECT_THROW(G_Vecteur_Meme_Position(empty, &origin, 1.0, nullptr), AssertionError);
}

TEST(Listes_Vecteurs, SamePositionAmongFreePointsIsTheFirstInListOrder)
{
    PatternFixture fixture;
    Groupe_Objet* group = fixture.group();
    // The first two points are closer to the probe than the one expected, so only their types can
    // keep them from matching.
    t_Point_KIV* curve_point = fixture.freePoint(0.1, 0, 3);
    // Type 5 matches in the contour search but is passed over in this one.
    t_Point_KIV* temporary = fixture.freePoint(0.1, 0.1, 5);
    // Both offsets are 0.9, so the point is within the tolerance of 1 on each axis.
    t_Point_KIV* far = fixture.freePoint(0.9, 0.9, 2);
    // Exactly at the probe but later in the chain, so a search for the nearest would return it
    // instead of far.
    t_Point_KIV* near = fixture.freePoint(0, 0, 1);
    t_Point_KIV* probe = fixture.loosePoint(0, 0);
    t_Point_KIV* found = nullptr;
    EXPECT_TRUE(Gr_Vecteur_Meme_Position(group, probe, 1.0, &found));
    EXPECT_EQ(found, far) << "types 3 and 5 are passed over; the first match wins, not the nearest";
    EXPECT_EQ(group->Vecteur_Courant, far);

    // The tolerance of 0.5 now leaves out far, with its offsets of 0.9, and the walk goes on until
    // it meets the point being searched for.
    EXPECT_TRUE(Gr_Vecteur_Meme_Position(group, near, 0.5, &found));
    EXPECT_EQ(found, near) << "the point itself qualifies";

    t_Point_KIV* distant = fixture.loosePoint(40, 40);
    EXPECT_FALSE(Gr_Vecteur_Meme_Position(group, distant, 1.0, &found));
    EXPECT_EQ(found, nullptr);
    // A miss leaves the group cursor null, where the contour search goes back to the first point.
    EXPECT_EQ(group->Vecteur_Courant, nullptr);
    static_cast<void>(curve_point);
    static_cast<void>(temporary);
}

TEST(Listes_Vecteurs, PlanePointAndSortKeysOfAPoint)
{
    PatternFixture fixture;
    t_Point_KIV* point = fixture.loosePoint(2.5, -4);
    // Both coordinates have an exact binary form, so plain equality is enough here and for the two
    // keys below.
    EXPECT_EQ(Point2D(point), t_Point2D(2.5, -4));
    EXPECT_EQ(Coord_X_Vec(point), 2.5);
    EXPECT_EQ(Coord_Y_Vec(point), -4.0);
}

// ---------------------------------------------------------------------------------
// Null arguments

TEST(Listes_Vecteurs, NullOwnersAndPointsAreRefusedBeforeAnythingChanges)
{
    PatternFixture fixture;
    Groupe_Objet* g = fixture.group();
    t_Point_KIV* p = fixture.freePoint(0, 0);
    Gabarit_Objet* o = fixture.outline({{0, 0}, {1, 0}, {1, 1}});
    t_Point_KIV* r = PatternFixture::ring(o)[0];
    // Named nulls of the right type let each row show which argument is missing, while the others
    // are real objects that the call could change.
    Groupe_Objet* ng = nullptr;
    Gabarit_Objet* no = nullptr;
    t_Point_KIV* np = nullptr;
    t_NIntListe<t_Point_KIV*> list;
    double d = 0;
    t_Point2D x(0, 0);
    t_Point_KIV* out = nullptr;
    struct Row
    {
        char const* name;
        std::function<void()> call;
    };
    // Each row has one null argument and a usable set of others, and the rows share the same group
    // and outline, so a call that linked something before its check would show up in the lists
    // compared after it.
    Row const rows[] = {
        {"G_Vecteurs_Groupe", [&] { G_Vecteurs_Groupe(ng); }},
        {"G_Premier_Vecteur_Groupe", [&] { G_Premier_Vecteur_Groupe(ng); }},
        {"G_Suivant_Vecteur_Groupe", [&] { G_Suivant_Vecteur_Groupe(ng); }},
        {"G_Dernier_Vecteur_Groupe", [&] { G_Dernier_Vecteur_Groupe(ng); }},
        {"G_Nb_De_Vecteur_Groupe", [&] { G_Nb_De_Vecteur_Groupe(ng); }},
        {"G_Avoir_Index_Groupe point", [&] { G_Avoir_Index_Groupe(g, np); }},
        {"G_Est_Vecteur_Groupe point", [&] { G_Est_Vecteur_Groupe(g, np); }},
        {"G_Ajuster_Vecteur_Courant_Groupe", [&] { G_Ajuster_Vecteur_Courant_Groupe(ng, p); }},
        {"G_Premier_Vecteur_Contour", [&] { G_Premier_Vecteur_Contour(no); }},
        {"G_Suivant_Vecteur_Contour", [&] { G_Suivant_Vecteur_Contour(no); }},
        {"G_Nb_De_Vecteurs_Contour", [&] { G_Nb_De_Vecteurs_Contour(no); }},
        {"G_Nb_De_Vecteurs_Contour_Hors_Courbe", [&] { G_Nb_De_Vecteurs_Contour_Hors_Courbe(no); }},
        {"G_Avoir_Index_Contour point", [&] { G_Avoir_Index_Contour(o, np); }},
        {"G_Avoir_Vecteur_Contour", [&] { G_Avoir_Vecteur_Contour(no, 1); }},
        {"G_Avoir_Vecteur_Contour_Lecture", [&] { G_Avoir_Vecteur_Contour_Lecture(no, 1); }},
        {"G_Ajuster_Vecteur_Courant_Contour", [&] { G_Ajuster_Vecteur_Courant_Contour(no, r); }},
        {"G_Rends_Premier_Vecteur_Contour point", [&] { G_Rends_Premier_Vecteur_Contour(o, np); }},
        {"G_Vecteur_Voisin_Contour", [&] { G_Vecteur_Voisin_Contour(np, true); }},
        {"G_Vecteur_Voisin_Contour_Dur", [&] { G_Vecteur_Voisin_Contour_Dur(np, true); }},
        {"G_Nieme_Vecteur_Voisin_Contour", [&] { G_Nieme_Vecteur_Voisin_Contour(np, true, 0); }},
        {"G_Sont_Consecutifs", [&] { G_Sont_Consecutifs(r, np); }},
        {"G_Sont_Consecutifs_Dur", [&] { G_Sont_Consecutifs_Dur(np, r); }},
        {"G_Ajouter_Un_Vecteur_Groupe point", [&] { G_Ajouter_Un_Vecteur_Groupe(g, np); }},
        {"G_Ajouter_Un_Vecteur_Groupe_Avant reference", [&] { G_Ajouter_Un_Vecteur_Groupe_Avant(g, p, np); }},
        {"G_Retirer_Un_Vecteur_Groupe point", [&] { G_Retirer_Un_Vecteur_Groupe(g, np); }},
        {"G_Ajouter_Un_Vecteur_Contour point", [&] { G_Ajouter_Un_Vecteur_Contour(o, np, g); }},
        {"G_Ajouter_Un_Vecteur_Contour_Avant reference", [&] { G_Ajouter_Un_Vecteur_Contour_Avant(o, p, np, g); }},
        {"G_Ajouter_Un_Vecteur_Contour_Apres outline", [&] { G_Ajouter_Un_Vecteur_Contour_Apres(no, p, r, g); }},
        {"G_Ajouter_Un_Vecteur_Contour_Entre b", [&] { G_Ajouter_Un_Vecteur_Contour_Entre(o, p, r, np, g); }},
        {"G_Retirer_Un_Vecteur_Contour point", [&] { G_Retirer_Un_Vecteur_Contour(g, o, np); }},
        {"Gr_Ajouter_Vecteurs_Groupe_A_Liste", [&] { Gr_Ajouter_Vecteurs_Groupe_A_Liste(ng, list); }},
        {"G_V_Contour_Plus_Pres distance", [&] { G_V_Contour_Plus_Pres(o, x, nullptr); }},
        {"G_Vecteur_Meme_Position position", [&] { G_Vecteur_Meme_Position(o, nullptr, 1, &out); }},
        {"Gr_Vecteur_Meme_Position point", [&] { Gr_Vecteur_Meme_Position(g, np, 1, &out); }},
        {"Gr_Vecteur_Meme_Position output", [&] { Gr_Vecteur_Meme_Position(g, p, 1, nullptr); }},
        {"Vecteur_Equivalent outline", [&] { Vecteur_Equivalent(o, no, r, true); }},
        {"Point2D", [&] { Point2D(np); }},
        {"Coord_X_Vec", [&] { Coord_X_Vec(np); }},
    };
    // Taken once before the loop; every row is held against this state, so a change is reported
    // with the name of the row that made it.
    Points const chain_before = PatternFixture::chain(g);
    Points const ring_before = PatternFixture::ring(o);
    for (Row const& row : rows) {
        // The refusal has to be an AssertionError with this exact text; another kind of exception
        // does not count.
        EXPECT_EQ(thrownText<AssertionError>(row.call), "Invalid Operation") << row.name;
        EXPECT_EQ(PatternFixture::chain(g), chain_before) << row.name;
        EXPECT_EQ(PatternFixture::ring(o), ring_before) << row.name;
    }
    static_cast<void>(d);
}

} // namespace

TEST(Listes_Vecteurs, EquivalentByIdentifierIsThePointOfTheOtherOutlineBearingIt)
{
    PatternFixture f;
    Gabarit_Objet* a = f.outline({{0, 0}, {1, 0}, {1, 1}});
    Gabarit_Objet* b = f.outline({{5, 0}, {6, 0}, {6, 1}});
    std::vector<t_Point_KIV*> const ringA = PatternFixture::ring(a);
    std::vector<t_Point_KIV*> const ringB = PatternFixture::ring(b);
    // The identifier is copied to another index, 2 instead of 1, so a match by place would return
    // the wrong point and be noticed.
    ringB[2]->Set_Num_ID(ringA[1]->Get_Num_ID());
    // With the last argument false the match goes by identifier. When no point of the other
    // outline bears it, the answer is null and not an error.
    EXPECT_EQ(Vecteur_Equivalent(a, b, ringA[1], false), ringB[2]);
    EXPECT_EQ(Vecteur_Equivalent(a, b, ringA[0], false), nullptr);
}

TEST(Listes_Vecteurs, EquivalentByPlaceIsThePointAtTheSameIndex)
{
    PatternFixture f;
    Gabarit_Objet* a = f.outline({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    Gabarit_Objet* b = f.outline({{5, 0}, {6, 0}, {6, 1}, {5, 1}});
    std::vector<t_Point_KIV*> const ringA = PatternFixture::ring(a);
    std::vector<t_Point_KIV*> const ringB = PatternFixture::ring(b);
    // Internal points are matched by their rank among the internal points, apart from the contour.
    // Each outline gets one, so these two correspond.
    t_Point_KIV* interneA = Nouveau_Vecteur_Objet();
    t_Point_KIV* interneB = Nouveau_Vecteur_Objet();
    a->Ajoute_Point_Interne(interneA);
    b->Ajoute_Point_Interne(interneB);
    EXPECT_EQ(V_Equivalent_De(a, b, ringA[2]), ringB[2]);
    // With true as its last argument this function matches by place, as V_Equivalent_De does.
    EXPECT_EQ(Vecteur_Equivalent(a, b, ringA[3], true), ringB[3]);
    EXPECT_EQ(V_Equivalent_De(a, b, interneA), interneB);
    EXPECT_EQ(V_Equivalent_De(a, b, f.loosePoint(0, 0)), nullptr) << "a point the first outline does not hold";
    // A place the other outline does not have.
    Gabarit_Objet* court = f.outline({{5, 0}, {6, 0}, {6, 1}});
    // The point is known to the first outline but is its fourth, and the other contour has three.
    // That raises, whereas a point unknown to the first outline gives null.
    EXPECT_EQ(thrownText<FatalError>([&] { V_Equivalent_De(a, court, ringA[3]); }), "Reading error.");
}

TEST(Listes_Vecteurs, RemovingAContourPointChoosesANewStart)
{
    struct Cas
    {
        char const* nom;
        std::vector<short> types;
        // An index into the ring as it was before the removal, which is why it is never 0.
        int nouveau_premier;
    };
    // The first plain point (type 1 or 2) after the old start, else its successor.
    Cas const cas[] = {
        {"next plain point", {1, 1, 1}, 1},
        {"passes over other types", {1, 5, 2}, 2},
        {"no plain point: the successor", {1, 5, 5}, 1},
    };
    for (Cas const& c : cas) {
        SCOPED_TRACE(c.nom);
        PatternFixture f;
        Gabarit_Objet* g = f.outline({{0, 0}, {4, 0}, {4, 3}});
        Points const ring = PatternFixture::ring(g);
        for (std::size_t i = 0; i < ring.size(); ++i)
            ring[i]->Type_Vecteur = c.types[i];
        // The cursor is put on a point that stays, so the null found below shows that a removal
        // clears it in any case.
        g->Vecteur_Courant = ring[2];
        G_Retirer_Un_Vecteur_Contour(nullptr, g, ring[0]);
        // With types 1, 5, 2 the search passes ring[1] and stops at ring[2]. With 1, 5, 5 it finds
        // nothing plain and falls back on ring[1], the successor of the point removed.
        EXPECT_EQ(g->Premier_Vecteur, ring[std::size_t(c.nouveau_premier)]);
        EXPECT_EQ(g->Vecteur_Courant, nullptr);
        EXPECT_EQ(ring[0]->Vecteur_Suivant, nullptr);
        EXPECT_EQ(ring[0]->Vecteur_Precedent, nullptr);
        EXPECT_EQ(PatternFixture::ring(g).size(), 2u);
        EXPECT_TRUE(PatternFixture::ringIsConsistent(g));
    }

    PatternFixture f;
    Gabarit_Objet* seul = f.outline({{0, 0}});
    t_Point_KIV* unique = seul->Premier_Vecteur;
    // Removing the only point leaves an outline with no start at all. Removing it a second time is
    // an error, since it is no longer on any contour.
    G_Retirer_Un_Vecteur_Contour(nullptr, seul, unique);
    EXPECT_EQ(seul->Premier_Vecteur, nullptr);
    EXPECT_EQ(thrownText<FatalError>([&] { G_Retirer_Un_Vecteur_Contour(nullptr, seul, unique); }),
              "Not a vector contour.");
}

TEST_F(ThreeAndThree, RemovingThenDestroyingAContourPoint)
{
    // A copy is passed because the call nulls it. The entry ring[1] keeps the old address
    // afterwards and is not read again; only ring[0] and ring[2] are.
    t_Point_KIV* doomed = ring[1];
    fixture.released(doomed);
    Gr_Retirer_Puis_Detruire_Vecteur(&doomed, group, outline);
    EXPECT_EQ(doomed, nullptr);
    EXPECT_EQ(PatternFixture::ring(outline), (Points{ring[0], ring[2]}));
    EXPECT_TRUE(PatternFixture::ringIsConsistent(outline));
    // Both owners are passed, but the point was on the contour, so the free points have to stay as
    // they were.
    EXPECT_EQ(PatternFixture::chain(group), (Points{a, b, c}));
}

TEST(Listes_Vecteurs, InsertingAtACurveEndMovesThatEnd)
{
    PatternFixture f;
    Gabarit_Objet* g = f.outline({{0, 0}, {10, 0}, {10, 10}});
    Points const ring = PatternFixture::ring(g);
    // The curve runs from ring[0] to ring[1]; its Vecteurs array holds the start point at index 0
    // and the end point at index 9.
    Courbe_Objet* courbe = f.curve(g, ring[0], t_Point2D(5, -5), ring[1]);
    t_Point_KIV* avant = f.loosePoint(9, 0);
    G_Ajouter_Un_Vecteur_Contour_Avant(g, avant, ring[1], nullptr);
    // The new point lies between the last intermediate point and ring[1], so the curve now ends on
    // it and ring[1] is no longer part of the curve.
    EXPECT_EQ(courbe->Vecteurs[9], avant);
    t_Point_KIV* apres = f.loosePoint(1, 0);
    G_Ajouter_Un_Vecteur_Contour_Apres(g, apres, ring[0], nullptr);
    // The mirror case: inserted after the start, the new point becomes the start of the curve.
    EXPECT_EQ(courbe->Vecteurs[0], apres);
    // Away from the curve, nothing moves.
    G_Ajouter_Un_Vecteur_Contour_Avant(g, f.loosePoint(5, 10), ring[2], nullptr);
    EXPECT_EQ(courbe->Vecteurs[0], apres);
    EXPECT_EQ(courbe->Vecteurs[9], avant);
    // The curve gets back the two end points it was made with before the fixture is taken down.
    courbe->Vecteurs[0] = ring[0];
    courbe->Vecteurs[9] = ring[1];
}

TEST(Listes_Vecteurs, CountWithoutCurvePoints)
{
    PatternFixture f;
    Gabarit_Objet* g = f.outline({{0, 0}, {10, 0}, {10, 10}});
    Points const ring = PatternFixture::ring(g);
    EXPECT_EQ(G_Nb_De_Vecteurs_Contour_Hors_Courbe(g), 3);
    f.curve(g, ring[0], t_Point2D(5, -5), ring[1]);
    // Three corners and the eight intermediate points of the curve, Vecteurs 1 to 8, make 11. The
    // two ends are corners already on the contour and are not added again.
    EXPECT_EQ(G_Nb_De_Vecteurs_Contour(g), 11);
    // The eight intermediate points are left out, but the two ends of the curve still count.
    EXPECT_EQ(G_Nb_De_Vecteurs_Contour_Hors_Courbe(g), 3);
}
