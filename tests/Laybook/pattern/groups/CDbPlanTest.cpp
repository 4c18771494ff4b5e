// The groups of a plan: the chain and its cursor, removal, lookups by identifier and
// by position per filter, the reading lookup, the plan set down the template chain,
// and the refusal of a group that would close the chain into a loop.

#include "Laybook/pattern/groups/CDbPlan.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/LegacyExceptions.h"
#include "Laybook/pattern/groups/Groupe_Objet.h"
#include "Laybook/pattern/iterators/Iter_KIVSt.h"
#include "tests/Laybook/LaybookTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using KivSystem::AssertionError;
using KivSystem::FatalError;
using LaybookTest::thrownText;

namespace {

std::string const invalidOperation = KivSystem::invalidOperationText().toStdString();

// Follows the links directly and so leaves the cursor alone, unlike a walk with
// Groupe_Suivant_Du_Plan. The cap of 100 ends the walk if the links ever form a loop, so a test
// fails on the comparison instead of hanging.
std::vector<Groupe_Objet*> chainOf(CDbPlan const& plan)
{
    std::vector<Groupe_Objet*> chaine;
    for (Groupe_Objet* g = plan.Premier_Groupe; g != nullptr && chaine.size() < 100; g = g->Groupe_Suivant)
        chaine.push_back(g);
    return chaine;
}

// Pieces A and C around a plain group B, added in that order.
struct ThreeGroups
{
    // The body runs after the members below are initialised, so the three groups exist by the time
    // it links them.
    ThreeGroups()
    {
        for (Groupe_Objet* g : {a.get(), b.get(), c.get()})
            Ajouter_Un_Groupe_Au_Plan(&plan, g);
    }

    // Declared first and therefore destroyed last, after the groups it points to. The plan links
    // them by plain pointers; the unique_ptrs own them.
    CDbPlan plan;
    std::unique_ptr<Groupe_Objet> a{Nouveau_Groupe(true)};
    std::unique_ptr<Groupe_Objet> b{Nouveau_Groupe(false)};
    std::unique_ptr<Groupe_Objet> c{Nouveau_Groupe(true)};
};

TEST(PlanGroups, EmptyPlan)
{
    CDbPlan plan;
    EXPECT_EQ(Groupes_Du_Plan(&plan), nullptr);
    EXPECT_EQ(Premier_Groupe_Du_Plan(&plan), nullptr);
    EXPECT_TRUE(Fin_Groupe_Du_Plan(&plan));
    EXPECT_EQ(Groupe_Suivant_Du_Plan(&plan), nullptr);
    EXPECT_EQ(Dernier_Groupe_Du_Plan(&plan), nullptr);
    for (std::int32_t filtre : {0, 1, 2, 3})
        EXPECT_EQ(Gr_Nb_De_Groupes_Du_Plan(&plan, e_Iter_Groupe(filtre)), 0);
    EXPECT_EQ(thrownText<AssertionError>([&] { Trouve_Groupe_Selon_Index(&plan, 1, e_Iter_Tous_Groupes); }),
              invalidOperation);
    // Never added to the plan. Removing a group that is absent from the chain gives FatalError,
    // whereas the bad position above gives AssertionError.
    std::unique_ptr<Groupe_Objet> seul(Nouveau_Groupe(false));
    EXPECT_EQ(thrownText<FatalError>([&] { Retirer_Un_Groupe_Du_Plan(&plan, seul.get()); }), "Unexpected error.");
}

TEST(PlanGroups, AddingChainsInOrderAndMovesTheCursor)
{
    ThreeGroups t;
    EXPECT_EQ(chainOf(t.plan), (std::vector<Groupe_Objet*>{t.a.get(), t.b.get(), t.c.get()}));
    EXPECT_EQ(t.plan.Groupe_Courant, t.c.get());
    for (Groupe_Objet* g : {t.a.get(), t.b.get(), t.c.get()})
        EXPECT_EQ(g->Plan, &t.plan);
    EXPECT_EQ(Groupes_Du_Plan(&t.plan), t.a.get());
    // Reading the head leaves the cursor.
    EXPECT_EQ(t.plan.Groupe_Courant, t.c.get());

    // Unlike Groupes_Du_Plan, this moves the cursor to the head, which starts the walk below.
    EXPECT_EQ(Premier_Groupe_Du_Plan(&t.plan), t.a.get());
    EXPECT_FALSE(Fin_Groupe_Du_Plan(&t.plan));
    EXPECT_EQ(Groupe_Suivant_Du_Plan(&t.plan), t.b.get());
    EXPECT_EQ(Groupe_Suivant_Du_Plan(&t.plan), t.c.get());
    EXPECT_EQ(Groupe_Suivant_Du_Plan(&t.plan), nullptr);
    EXPECT_TRUE(Fin_Groupe_Du_Plan(&t.plan));
    EXPECT_EQ(Groupe_Suivant_Du_Plan(&t.plan), nullptr);
    // Finds C although the cursor had run off the end, and leaves the cursor on it.
    EXPECT_EQ(Dernier_Groupe_Du_Plan(&t.plan), t.c.get());
    EXPECT_EQ(t.plan.Groupe_Courant, t.c.get());
}

TEST(PlanGroups, RemovalUnlinksAndResetsTheCursor)
{
    // removed and left are indexes into groupes: the "middle" row takes out B (1) and expects A
    // and C (0, 2) to remain.
    struct Row
    {
        char const* name;
        int removed;
        std::vector<int> left;
    };
    for (Row const& row : std::vector<Row>{{"first", 0, {1, 2}}, {"middle", 1, {0, 2}}, {"last", 2, {0, 1}}}) {
        SCOPED_TRACE(row.name);
        ThreeGroups t;
        Groupe_Objet* groupes[] = {t.a.get(), t.b.get(), t.c.get()};
        Groupe_Objet* retire = groupes[row.removed];
        Retirer_Un_Groupe_Du_Plan(&t.plan, retire);
        EXPECT_EQ(chainOf(t.plan), (std::vector<Groupe_Objet*>{groupes[row.left[0]], groupes[row.left[1]]}));
        EXPECT_EQ(retire->Groupe_Suivant, nullptr);
        EXPECT_EQ(retire->Plan, nullptr);
        // The cursor stood on C after the groups were added, so it is reset even in the rows where
        // C stays in the chain. A walk in progress has to restart with Premier_Groupe_Du_Plan
        // after a removal.
        EXPECT_EQ(t.plan.Groupe_Courant, nullptr);

        // Again: not in the chain any more; the chain and the cursor stay.
        Premier_Groupe_Du_Plan(&t.plan);
        EXPECT_EQ(thrownText<FatalError>([&] { Retirer_Un_Groupe_Du_Plan(&t.plan, retire); }), "Unexpected error.");
        EXPECT_EQ(chainOf(t.plan).size(), 2u);
        EXPECT_EQ(t.plan.Groupe_Courant, groupes[row.left[0]]);
    }
}

TEST(PlanGroups, ReAddingIsRefusedBeforeAnythingChanges)
{
    ThreeGroups t;
    // Puts the cursor on A, away from C where adding left it. A successful add moves the cursor to
    // the added group, so the refused attempts with C and B would show any such move.
    Premier_Groupe_Du_Plan(&t.plan);
    // Already in the plan (the last one has no next group), or still chained.
    for (Groupe_Objet* g : {t.c.get(), t.a.get(), t.b.get()}) {
        EXPECT_EQ(thrownText<AssertionError>([&] { Ajouter_Un_Groupe_Au_Plan(&t.plan, g); }), invalidOperation);
        EXPECT_EQ(chainOf(t.plan).size(), 3u);
        EXPECT_EQ(t.plan.Groupe_Courant, t.a.get());
    }
    CDbPlan autre;
    // A still links to B, so accepting it here would draw B and C into the second plan's chain
    // too.
    EXPECT_EQ(thrownText<AssertionError>([&] { Ajouter_Un_Groupe_Au_Plan(&autre, t.a.get()); }), invalidOperation);
    EXPECT_EQ(autre.Premier_Groupe, nullptr);
    // Every walk of the plan still ends.
    EXPECT_EQ(Gr_Nb_De_Groupes_Du_Plan(&t.plan, e_Iter_Tous_Groupes), 3);
}

TEST(PlanGroups, NullArgumentsAreRefused)
{
    CDbPlan plan;
    std::unique_ptr<Groupe_Objet> g(Nouveau_Groupe(false));
    // Where a call takes more than the null, its other arguments are valid, so the refusal can
    // only come from the null. Trouve_Groupe_Selon_ID does not belong in this list: it answers a
    // null plan with nullptr, as FindingByIdentifier checks.
    std::vector<std::function<void()>> const calls{
        [] { Groupes_Du_Plan(nullptr); },
        [] { Premier_Groupe_Du_Plan(nullptr); },
        [] { Groupe_Suivant_Du_Plan(nullptr); },
        [] { Fin_Groupe_Du_Plan(nullptr); },
        [] { Dernier_Groupe_Du_Plan(nullptr); },
        [&] { Ajouter_Un_Groupe_Au_Plan(nullptr, g.get()); },
        [&] { Ajouter_Un_Groupe_Au_Plan(&plan, nullptr); },
        [&] { Retirer_Un_Groupe_Du_Plan(nullptr, g.get()); },
        [&] { Retirer_Un_Groupe_Du_Plan(&plan, nullptr); },
        [] { Trouve_Groupe_Selon_Index(nullptr, 1, e_Iter_Tous_Groupes); },
        [] { Trouve_Groupe_Selon_Index_Lecture(nullptr, 1); },
        [] { Gr_Nb_De_Groupes_Du_Plan(nullptr, e_Iter_Tous_Groupes); },
    };
    for (std::size_t i = 0; i < calls.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(thrownText<AssertionError>(calls[i]), invalidOperation);
    }
    EXPECT_EQ(plan.Premier_Groupe, nullptr);
}

TEST(PlanGroups, PositionsAndCountsPerFilter)
{
    ThreeGroups t;
    // State 0 takes C out of filter 3, which leaves A and B, but not out of filter 1. Filter 0
    // keeps all three groups, 1 the pieces, 2 the plain group, and 7 gives the same result as 0.
    t.c->Etat_Affichage = e_Etat_Affichage(0);

    struct Row
    {
        std::int32_t filtre;
        short count;
        std::vector<Groupe_Objet*> positions;
    };
    for (Row const& row : std::vector<Row>{{0, 3, {t.a.get(), t.b.get(), t.c.get()}},
                                           {1, 2, {t.a.get(), t.c.get()}},
                                           {2, 1, {t.b.get()}},
                                           {3, 2, {t.a.get(), t.b.get()}},
                                           {7, 3, {t.a.get(), t.b.get(), t.c.get()}}}) {
        SCOPED_TRACE("filter " + std::to_string(row.filtre));
        auto const filtre = e_Iter_Groupe(row.filtre);
        EXPECT_EQ(Gr_Nb_De_Groupes_Du_Plan(&t.plan, filtre), row.count);
        // Positions start at 1 and count only the groups that pass the filter: under filter 1, C
        // is position 2 although it is third in the chain.
        for (std::size_t i = 0; i < row.positions.size(); ++i)
            EXPECT_EQ(Trouve_Groupe_Selon_Index(&t.plan, short(i + 1), filtre), row.positions[i]);
        // The upper bound follows the filtered count: under filter 2, position 2 is refused
        // although the plan holds three groups.
        for (short missing : {short(0), short(-1), short(row.count + 1)}) {
            EXPECT_EQ(thrownText<AssertionError>([&] { Trouve_Groupe_Selon_Index(&t.plan, missing, filtre); }),
                      invalidOperation)
                << "position " << missing;
        }
    }
}

TEST(PlanGroups, ReadingLookupThrowsTheReadingError)
{
    ThreeGroups t;
    EXPECT_EQ(Trouve_Groupe_Selon_Index_Lecture(&t.plan, 2), t.b.get());
    for (short missing : {short(4), short(0), short(-3)}) {
        SCOPED_TRACE(missing);
        // Starts at -1 so that 0 can only come from the caught exception; a lookup that returned
        // normally would fail the check.
        short code = -1;
        try {
            Trouve_Groupe_Selon_Index_Lecture(&t.plan, missing);
        } catch (t_Exception_IO_Semantique const& e) {
            code = e.Code;
        }
        EXPECT_EQ(code, 0);
    }
}

TEST(PlanGroups, FindingByIdentifier)
{
    ThreeGroups t;
    EXPECT_EQ(Trouve_Groupe_Selon_ID(&t.plan, t.b->Get_Num_ID()), t.b.get());
    // Two groups with one identifier: the first in chain order.
    t.c->Set_Num_ID(t.b->Get_Num_ID());
    EXPECT_EQ(Trouve_Groupe_Selon_ID(&t.plan, t.c->Get_Num_ID()), t.b.get());
    std::unique_ptr<Groupe_Objet> dehors(Nouveau_Groupe(false));
    EXPECT_EQ(Trouve_Groupe_Selon_ID(&t.plan, dehors->Get_Num_ID()), nullptr);
    // The unknown identifier names no group; no plan, no group.
    EXPECT_EQ(Trouve_Groupe_Selon_ID(&t.plan, CDbID::ID_Inconnu), nullptr);
    EXPECT_EQ(Trouve_Groupe_Selon_ID(nullptr, t.b->Get_Num_ID()), nullptr);
}

TEST(PlanGroups, ThePlanRunsDownTheTemplateChain)
{
    CDbPlan plan;
    std::unique_ptr<Groupe_Objet> g(Nouveau_Groupe(true));
    g->Template = Nouveau_Groupe(true);
    g->Template->Est_Template_De_Groupe = true;
    // Only g is passed in; the template gets its Plan through g->Template.
    Ajouter_Un_Groupe_Au_Plan(&plan, g.get());
    EXPECT_EQ(g->Plan, &plan);
    EXPECT_EQ(g->Template->Plan, &plan);
    // Removal runs down the same chain, so the template does not keep pointing at a plan its group
    // has left.
    Retirer_Un_Groupe_Du_Plan(&plan, g.get());
    EXPECT_EQ(g->Plan, nullptr);
    EXPECT_EQ(g->Template->Plan, nullptr);
}

} // namespace
