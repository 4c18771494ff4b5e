// Links appended in one run through an index of the trees, as the group's record reads
// them, against the same links appended one by one, each append walking the chain and
// the trees: the same chain, trees, directions and running pattern state on a table of
// groups, and the same refusals.

#include "Laybook/pattern/groups/Groupe_Liens.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/pattern/groups/Groupe_Objet.h"
#include "Laybook/pattern/links/Lien_Objet.h"
#include "Laybook/pattern/links/Trait_Info.h"
#include "Laybook/pattern/outlines/Courbe_Objet.h"
#include "Laybook/pattern/points/Point_KIV.h"
#include "tests/Laybook/ChainedLinks.h"
#include "tests/support/Throws.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

using KivSystem::AssertionError;
using KivSystem::FatalError;
using LaybookTest::ChainedLinks;
using LaybookTest::chainOf;

namespace {

struct Link
{
    int a;
    int b;
    // Travelled from b to a before it is hung, as a link read from a record may be.
    bool turned = false;
    e_Type_Trait type = e_Trait_Discontinu;
    bool curved = false;
};

struct Case
{
    char const* name;
    std::vector<t_Point2D> points;
    // Hung one by one in both groups before the run.
    std::vector<Link> before;
    std::vector<Link> run;
};

std::vector<t_Point2D> along(int n)
{
    std::vector<t_Point2D> points;
    for (int i = 0; i < n; ++i)
        points.emplace_back(10.0 * i, 3.0 * (i % 3));
    return points;
}

// Links between few points, so that ends are shared by many links and a tree often
// holds several links that end where a new one starts.
Case crowded(char const* name, unsigned seed)
{
    std::mt19937 hasard(seed);
    Case c{name, along(7), {}, {}};
    std::vector<Link> liens;
    while (liens.size() < 16) {
        int const a = int(hasard() % 7);
        int const b = int(hasard() % 7);
        if (a == b)
            continue;
        liens.push_back({a, b, hasard() % 3 == 0, e_Type_Trait(hasard() % 6), false});
    }
    c.before.assign(liens.begin(), liens.begin() + 3);
    c.run.assign(liens.begin() + 3, liens.end());
    return c;
}

std::vector<Case> cases()
{
    std::vector<Case> table = {
        {"chain in order", along(9), {}, {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 7}, {7, 8}}},
        {"chain backwards", along(9), {}, {{7, 8}, {6, 7}, {5, 6}, {4, 5}, {3, 4}, {2, 3}, {1, 2}, {0, 1}}},
        {"chain out of order", along(8), {}, {{3, 4}, {0, 1}, {5, 6}, {1, 2}, {4, 5}, {2, 3}, {6, 7}}},
        {"chain drawn either way", along(6), {}, {{0, 1}, {2, 1}, {2, 3}, {4, 3}, {5, 4}}},
        {"fork", along(6), {}, {{0, 1}, {1, 2}, {1, 3}, {1, 4}, {3, 5}}},
        {"fork hung from its branches", along(6), {}, {{3, 5}, {1, 4}, {1, 3}, {1, 2}, {0, 1}}},
        {"star", along(5), {}, {{0, 1}, {0, 2}, {0, 3}, {0, 4}}},
        {"several trunks", along(8), {}, {{0, 1}, {5, 6}, {1, 2}, {6, 7}, {3, 4}, {2, 3}}},
        {"ring", along(4), {}, {{0, 1}, {1, 2}, {2, 3}, {3, 0}}},
        {"two links into one point", along(5), {}, {{0, 2}, {1, 2}, {2, 3}, {4, 2}, {3, 4}}},
        {"run after links hung one by one", along(6), {{0, 1}, {1, 2}}, {{3, 4}, {2, 3}, {4, 5}, {1, 5}}},
        {"links turned before hanging",
         along(6),
         {},
         {{0, 1, true}, {1, 2}, {3, 2, true}, {3, 4, true}, {5, 4}}},
        {"line types mixed, one curved",
         along(6),
         {},
         {{0, 1, false, e_Trait_Plein},
          {1, 2, false, e_Trait_Zigzag, true},
          {2, 3, false, e_Trait_Sinusoidal},
          {3, 4, true, e_Trait_Mixte},
          {4, 5, false, e_Trait_Double_Discontinu}}},
        // Distinct vectors at one position: hanging goes by vector, the direction by position.
        {"ends at one position", {{0, 0}, {10, 0}, {20, 0}, {10, 0}, {20, 5}}, {}, {{0, 1}, {3, 4}, {1, 2}, {2, 3}}},
    };
    for (unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u})
        table.push_back(crowded("crowded", seed));
    return table;
}

Lien_Objet* made(ChainedLinks& e, std::vector<t_Point_KIV*> const& points, Link const& d, int numero)
{
    Lien_Objet* lien = Nouveau_Lien();
    L_Set_V1_V2(lien, points[std::size_t(d.a)], points[std::size_t(d.b)]);
    lien->Trait->Set_Propriete_Graphique(d.type, 4.0, 1.0, 1.0);
    lien->Trait->Sens = d.turned ? 1 : 0;
    if (d.curved) {
        t_Point2D const milieu = 0.5 * (t_Point2D(*lien->V1) + t_Point2D(*lien->V2)) + t_Point2D(0, 4);
        Courbe_Objet* courbe = new Courbe_Objet(lien->V1, milieu, lien->V2);
        Calcule_Courbe(courbe);
        L_Set_Courbe_Lien(lien, courbe);
    }
    e.names[lien] = "L" + std::to_string(numero);
    return lien;
}

// The group built with the run appended one by one, or through one run.
struct Built
{
    Built(Case const& c, bool enUneFois)
    {
        for (t_Point2D const& p : c.points)
            points.push_back(e.fixture.freePoint(p.x, p.y));
        int numero = 0;
        for (Link const& d : c.before)
            G_Ajouter_Un_Lien_Fin(e.g, made(e, points, d, numero++));
        if (enUneFois) {
            t_Liens_En_Fin liens(*e.g);
            for (Link const& d : c.run)
                liens.Ajouter(made(e, points, d, numero++));
        } else {
            for (Link const& d : c.run)
                G_Ajouter_Un_Lien_Fin(e.g, made(e, points, d, numero++));
        }
        e.checkTrees();
    }

    // Chain order, trees, and each link's direction and running state once refreshed.
    std::string picture()
    {
        Rafraichir_Arbres_De_Traits(e.g);
        std::ostringstream s;
        s << e.trees() << " |";
        for (Lien_Objet const* l : chainOf(e.g)) {
            t_Trait_Info const& t = *l->Trait;
            s << ' ' << e.name(l) << ':' << t.Sens << ':' << t.Distance_Depart << ':' << t.Est_Fin << ':'
              << t.Direction_Precedente.x << ',' << t.Direction_Precedente.y;
        }
        s << " | current " << e.name(e.g->Lien_Courant);
        return s.str();
    }

    ChainedLinks e;
    std::vector<t_Point_KIV*> points;
};

} // namespace

TEST(GroupLinkRun, HangsAsLinksAppendedOneByOne)
{
    for (Case const& c : cases()) {
        SCOPED_TRACE(c.name);
        Built unParUn(c, false);
        Built run(c, true);
        EXPECT_EQ(run.picture(), unParUn.picture());
    }
}

TEST(GroupLinkRun, RefusesAsTheSingleAppendDoes)
{
    ChainedLinks e;
    t_Point_KIV* a = e.fixture.freePoint(0, 0);
    t_Point_KIV* b = e.fixture.freePoint(10, 0);
    t_Point_KIV* c = e.fixture.freePoint(20, 0);
    Lien_Objet* ab = e.hang(a, b, "ab");
    t_Liens_En_Fin liens(*e.g);
    Lien_Objet* bc = Nouveau_Lien();
    L_Set_V1_V2(bc, b, c);
    e.names[bc] = "bc";
    liens.Ajouter(bc);
    std::string const avant = e.trees();
    EXPECT_EQ(avant, "ab[bc]");

    Lien_Objet aa;
    L_Set_V1_V2(&aa, a, a);
    KivTest::expectThrow<FatalError>([&] { liens.Ajouter(&aa); }, "Unexpected error.");
    // Listed before the run or during it, or still leading to others.
    EXPECT_THROW(liens.Ajouter(ab), AssertionError);
    EXPECT_THROW(liens.Ajouter(bc), AssertionError);
    Lien_Objet suivi;
    L_Set_V1_V2(&suivi, a, c);
    suivi.Lien_Suivant = ab;
    EXPECT_THROW(liens.Ajouter(&suivi), AssertionError);
    suivi.Lien_Suivant = nullptr;
    EXPECT_THROW(liens.Ajouter(nullptr), AssertionError);

    EXPECT_EQ(chainOf(e.g), (std::vector<Lien_Objet*>{ab, bc}));
    EXPECT_EQ(e.trees(), avant);
    EXPECT_EQ(e.g->Lien_Courant, bc);
    e.checkTrees();
}
