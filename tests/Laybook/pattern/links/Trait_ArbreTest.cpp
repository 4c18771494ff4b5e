// Line-pattern trees: hanging links where they continue a chain, detaching them,
// and the running state handed down a tree so a pattern runs on from link to link.

#include "Laybook/pattern/links/Trait_Arbre.h"
#include "KivCore/core/Exceptions.h"
#include "Laybook/containers/NIntListe.h"
#include "Laybook/pattern/links/Lien_Objet.h"
#include "Laybook/pattern/links/Trait_Info.h"
#include "Laybook/pattern/outlines/Courbe_Objet.h"
#include "tests/Laybook/PatternFixtures.h"
#include "tests/support/Throws.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

using LaybookTest::PatternFixture;

namespace {

// The comparison is strict and made for each coordinate, so a NaN on either side makes it false
// and fails the check.
bool atXY(t_Point2D const& p, double x, double y)
{
    return std::fabs(p.x - x) < 1e-9 && std::fabs(p.y - y) < 1e-9;
}

// Copies the pointers in list order into a vector, so one EXPECT_EQ checks membership, order and
// duplicates together. The nodes themselves are neither copied nor owned.
std::vector<t_Trait_Arbre*> contenu(t_NIntListe<t_Trait_Arbre*> const& liste)
{
    std::vector<t_Trait_Arbre*> valeurs;
    for (t_Elem<t_Trait_Arbre*>* e = liste.Get_Premier_Elem(); e != nullptr; e = liste.Get_Suivant(e))
        valeurs.push_back(e->Valeur);
    return valeurs;
}

// Dereferences Branches, so the node must still hold its list; a node whose list has been deleted
// must not be passed here.
std::vector<t_Trait_Arbre*> branches(t_Trait_Arbre const* noeud)
{
    return contenu(*noeud->Branches);
}

// Straight links between points made once per position, so links meeting at a
// position share the end vector itself; each link has its node.
class Forest
{
public:
    // This body runs before the members are destroyed, so a curve that a test attached is taken
    // off while its link still exists.
    ~Forest()
    {
        for (auto& lien : liens) {
            if (lien->Courbe != nullptr)
                Retire_Et_Detruit_Courbe_De_Lien(lien.get());
        }
    }

    // Looks the position up by its exact coordinates. For a new position operator[] inserts a null
    // pointer, which is then filled through the reference; asking for (10, 0) a second time
    // returns the same vector.
    t_Point_KIV* point(double x, double y)
    {
        t_Point_KIV*& p = points[{x, y}];
        if (p == nullptr)
            p = fixture.loosePoint(x, y);
        return p;
    }

    // Builds a link and its node without hanging it or listing it as a root. The raw pointer stays
    // valid when the vectors grow, because they move only the unique_ptr and not the node.
    t_Trait_Arbre* node(t_Point2D const& a, t_Point2D const& b, e_Type_Trait type = e_Trait_Discontinu,
                        double reel = 4.0)
    {
        liens.push_back(std::make_unique<Lien_Objet>());
        Lien_Objet* lien = liens.back().get();
        L_Set_V1_V2(lien, point(a.x, a.y), point(b.x, b.y));
        // reel becomes the first real of the style: the dash for a dashed link, the wavelength for
        // a zigzag or a sinusoid. With the default of 4, dashes of 4 are followed by gaps of 1.
        lien->Trait->Set_Propriete_Graphique(type, reel, 1.0, 1.0);
        noeuds.push_back(std::make_unique<t_Trait_Arbre>(lien));
        return noeuds.back().get();
    }

    // A root, listed at the end of the roots.
    t_Trait_Arbre* root(t_Point2D const& a, t_Point2D const& b, e_Type_Trait type = e_Trait_Discontinu)
    {
        // The node goes into racines by hand, since building one does not list it.
        t_Trait_Arbre* r = node(a, b, type);
        racines.Ajouter_Fin(r);
        return r;
    }

    // Members are destroyed in reverse order, so the root list and the nodes go first, then the
    // links the nodes point at, and the fixture that supplied the points goes last. Keep the
    // declarations in this order.
    PatternFixture fixture;
    std::map<std::pair<double, double>, t_Point_KIV*> points;
    std::vector<std::unique_ptr<Lien_Objet>> liens;
    std::vector<std::unique_ptr<t_Trait_Arbre>> noeuds;
    t_NIntListe<t_Trait_Arbre*> racines;
};

// Gives write access even through a const node, because the style belongs to the link. Tests use
// it both to read the running state and to plant values that a refresh must overwrite or leave
// alone.
t_Trait_Info& style(t_Trait_Arbre const* noeud)
{
    return *noeud->Lien->Trait;
}

// A, B, C along the x axis, lengths 10, 5 and 7, each hung from the root A.
struct Chain
{
    // With bReversed, B is built from (15, 0) to (10, 0), so it meets A by its second end. It
    // still covers the same stretch, and C still starts where B's travel ends.
    explicit Chain(e_Type_Trait typeB = e_Trait_Discontinu, bool bReversed = false)
    {
        a = forest.root({0, 0}, {10, 0});
        b = bReversed ? forest.node({15, 0}, {10, 0}, typeB) : forest.node({10, 0}, {15, 0}, typeB);
        c = forest.node({15, 0}, {22, 0});
        // B and C are first listed as roots, so hanging them has to take them off that list as
        // well.
        forest.racines.Ajouter_Fin(b);
        forest.racines.Ajouter_Fin(c);
        // B must be hung before C: C starts at (15, 0), which A does not touch, and finds its
        // place only once B is in the tree.
        EXPECT_TRUE(a->Ajouter_Trait_Dans_Arbre(b, &forest.racines));
        // C is offered to the root although it belongs under B, so the call has to search below A.
        EXPECT_TRUE(a->Ajouter_Trait_Dans_Arbre(c, &forest.racines));
    }
    Forest forest;
    t_Trait_Arbre* a;
    t_Trait_Arbre* b;
    t_Trait_Arbre* c;
};

} // namespace

TEST(LinePatternTree, ChainHangsLinkAfterLinkAndHandsOnDistances)
{
    Chain chain;
    // Hanging B and C removed both from the roots, leaving A alone.
    EXPECT_EQ(contenu(chain.forest.racines), std::vector<t_Trait_Arbre*>{chain.a});
    EXPECT_EQ(branches(chain.a), std::vector<t_Trait_Arbre*>{chain.b});
    EXPECT_EQ(branches(chain.b), std::vector<t_Trait_Arbre*>{chain.c});
    EXPECT_EQ(chain.c->Tronc, chain.b);
    EXPECT_EQ(chain.a->Obtenir_Trait_De_Arbre(chain.c->Lien), chain.c);
    // The search only goes down: A is B's trunk and is not found from B.
    EXPECT_EQ(chain.b->Obtenir_Trait_De_Arbre(chain.a->Lien), nullptr);

    // A root starts from nothing, whatever it held before.
    style(chain.a).Distance_Depart = 99;
    style(chain.a).Direction_Precedente = t_Point2D(1, 1);
    chain.a->Transmettre_Nouvelle_Distance();
    t_Trait_Arbre* const noeuds[] = {chain.a, chain.b, chain.c};
    // A link starts at its trunk's start plus its trunk's length: A at 0, B at 0 + 10, C at 10 +
    // 5.
    double const distances[] = {0, 10, 15};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(style(noeuds[i]).Distance_Depart, distances[i]);
        // Only C has no branch, so only C is marked as an end.
        EXPECT_EQ(style(noeuds[i]).Est_Fin, i == 2);
        // Dashed links hold no vertex, so no direction is handed down and the planted (1, 1) on A
        // is cleared.
        EXPECT_EQ(style(noeuds[i]).Direction_Precedente, t_Point2D::Point2D_Nul);
        EXPECT_EQ(style(noeuds[i]).Sens, 0);
    }
}

// The handed direction is the travel of the closest link above that holds a vertex; links without
// one are climbed past.
TEST(LinePatternTree, DirectionComesFromNearestLinkAboveHoldingAVertex)
{
    struct Row
    {
        char const* name;
        e_Type_Trait typeA;
        e_Type_Trait typeB;
        bool bReversed;
        // Direction B must receive from A. It is (0, 0) when A's style has no vertices.
        t_Point2D versB;
        // Direction C must receive: (5, 0) is B's travel and (10, 0) is A's.
        t_Point2D versC;
    };
    // A zigzag of wavelength 4 has a vertex every 2 along the pattern.
    Row const rows[] = {
        {"zigzag B hands its travel", e_Trait_Discontinu, e_Trait_Zigzag, false, {0, 0}, {5, 0}},
        {"reversed zigzag B hands its travel", e_Trait_Discontinu, e_Trait_Zigzag, true, {0, 0}, {5, 0}},
        {"sinusoid B", e_Trait_Plein, e_Trait_Sinusoidal, false, {0, 0}, {5, 0}},
        {"zigzag root reaches C through B", e_Trait_Zigzag, e_Trait_Discontinu, false, {10, 0}, {10, 0}},
        {"nearest vertex wins", e_Trait_Zigzag, e_Trait_Zigzag, true, {10, 0}, {5, 0}},
    };
    // A zigzag B runs from 10 to 15 with vertices at 12 and 14, so C gets (5, 0). When B is
    // dashed, the climb goes on to A and C gets (10, 0). A reversed B points from 15 to 10, yet it
    // hands (5, 0), because its vector is turned to follow the travel.
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        Chain chain(row.typeB, row.bReversed);
        // Nothing in the test sets this flag: it was set while hanging, because B met A by its
        // second end.
        EXPECT_EQ(style(chain.b).Sens, row.bReversed ? 1 : 0);
        // The type changes after the tree is built, so the refresh must look at the styles as they
        // stand at the call.
        style(chain.a).Type = row.typeA;
        chain.a->Transmettre_Nouvelle_Distance();
        EXPECT_TRUE(atXY(style(chain.b).Direction_Precedente, row.versB.x, row.versB.y));
        EXPECT_TRUE(atXY(style(chain.c).Direction_Precedente, row.versC.x, row.versC.y));
        // Types and reversal do not affect the distance: it is 10 + 5 in each row.
        EXPECT_EQ(style(chain.c).Distance_Depart, 15);
        // Asked directly, the climb gives what the refresh handed down.
        EXPECT_TRUE(atXY(chain.b->Avoir_Vecteur_Longitudinal(chain.c), row.versC.x, row.versC.y));
        // Refreshing from the middle climbs above it.
        style(chain.c).Direction_Precedente = t_Point2D(7, 7);
        // The planted (7, 7) must be replaced. In the row with a zigzag root and a dashed B the
        // answer lies in A, above the node the refresh starts from.
        chain.b->Transmettre_Nouvelle_Distance();
        EXPECT_TRUE(atXY(style(chain.c).Direction_Precedente, row.versC.x, row.versC.y));
    }
}

TEST(LinePatternTree, ZigzagRootWithoutVertexOnItsLengthHandsNothing)
{
    Forest forest;
    // Wavelength 4: the only vertex on a length of 1 is the one at the start, which does not count.
    t_Trait_Arbre* a = forest.root({0, 0}, {1, 0}, e_Trait_Zigzag);
    t_Trait_Arbre* b = forest.node({1, 0}, {2, 0});
    ASSERT_TRUE(a->Ajouter_Trait_Dans_Arbre(b, &forest.racines));
    a->Transmettre_Nouvelle_Distance();
    // The next vertex would be at 2, beyond A's length of 1. Had the one at 0 counted, B would
    // have received (1, 0).
    EXPECT_EQ(style(b).Direction_Precedente, t_Point2D::Point2D_Nul);
}

// A curve has no single direction, so the last step of its polyline towards the travel end is
// handed down instead of the chord from V1 to V2.
TEST(LinePatternTree, CurvedZigzagHandsTheTangentAtTheEndItMeets)
{
    for (int sens : {0, 1}) {
        SCOPED_TRACE(sens);
        Forest forest;
        t_Trait_Arbre* x = forest.root({0, 0}, {9, 0}, e_Trait_Zigzag);
        Lien_Objet* lien = x->Lien;
        // The Forest destructor takes this curve off the link and destroys it, so the test must
        // not delete it.
        lien->Courbe = new Courbe_Objet(lien->V1, t_Point2D(4.5, 9), lien->V2);
        // The points of the curve must be computed before its Vecteurs are read or the refresh
        // measures the link.
        Calcule_Courbe(lien->Courbe);
        // The flag is set by hand because a root is not hung on anything that would set it.
        style(x).Sens = sens;
        // The branch starts at the travel end: V2 going forward, V1 going back.
        t_Trait_Arbre* b = sens == 0 ? forest.node({9, 0}, {12, 0}) : forest.node({0, 0}, {-3, 0});
        ASSERT_TRUE(x->Ajouter_Trait_Dans_Arbre(b, &forest.racines));
        // In both directions the branch meets the root by its own first end, so it is not
        // reversed.
        EXPECT_EQ(style(b).Sens, 0);
        x->Transmettre_Nouvelle_Distance();
        t_Point_KIV const* deux = lien->Courbe->Vecteurs[1];
        t_Point_KIV const* neuf = lien->Courbe->Vecteurs[8];
        // Going forward, the step runs from Vecteurs[8] to V2 at (9, 0). Going back, it runs from
        // Vecteurs[1] to V1 at the origin, which is why that point is simply negated.
        t_Point2D const attendu = sens == 0 ? t_Point2D(9 - neuf->x, 0 - neuf->y) : t_Point2D(-deux->x, -deux->y);
        EXPECT_TRUE(atXY(style(b).Direction_Precedente, attendu.x, attendu.y));
        // The root starts at 0, so the branch starts at the length of the curved link.
        EXPECT_NEAR(style(b).Distance_Depart, L_Get_Longueur_Lien(lien), 1e-12);
    }
}

TEST(LinePatternTree, LinkHungByItsSecondEndIsTravelledBackwards)
{
    Forest forest;
    t_Trait_Arbre* a = forest.root({0, 0}, {10, 0});
    // C ends where A ends: it runs from its second end, so what follows starts at (20, 0).
    t_Trait_Arbre* c = forest.node({20, 0}, {10, 0});
    forest.racines.Ajouter_Fin(c);
    ASSERT_TRUE(a->Ajouter_Trait_Dans_Arbre(c, &forest.racines));
    // C shares (10, 0) with A through its second end, which is what turns the flag on.
    EXPECT_EQ(style(c).Sens, 1);
    EXPECT_EQ(contenu(forest.racines), std::vector<t_Trait_Arbre*>{a});
    EXPECT_EQ(c->Tronc, a);

    t_Trait_Arbre* d = forest.node({20, 0}, {25, 0});
    t_Trait_Arbre* e = forest.node({10, 0}, {10, 5});
    ASSERT_TRUE(a->Ajouter_Trait_Dans_Arbre(d, &forest.racines));
    // D starts at (20, 0), the first end of C. It hangs there because C is travelled backwards and
    // that end is where its travel finishes.
    EXPECT_EQ(d->Tronc, c);
    // (10, 0) is A's travel end, not C's: E joins A beside C.
    ASSERT_TRUE(a->Ajouter_Trait_Dans_Arbre(e, &forest.racines));
    EXPECT_EQ(branches(a), (std::vector<t_Trait_Arbre*>{c, e}));

    // The flag only ever becomes 1: a link already reversed and hung by its first end stays so.
    t_Trait_Arbre* f = forest.node({25, 0}, {30, 0});
    // The flag is planted before hanging. F meets D by its first end, and hanging does not put it
    // back to 0.
    style(f).Sens = 1;
    ASSERT_TRUE(a->Ajouter_Trait_Dans_Arbre(f, &forest.racines));
    // F touches only (25, 0), so the search went from A through C down to D.
    EXPECT_EQ(f->Tronc, d);
    EXPECT_EQ(style(f).Sens, 1);
}

TEST(LinePatternTree, ForkKeepsHangingOrderAndSharesTheDistance)
{
    Forest forest;
    t_Trait_Arbre* a = forest.root({0, 0}, {10, 0});
    t_Trait_Arbre* haut = forest.node({10, 0}, {10, 5});
    t_Trait_Arbre* bas = forest.node({10, 0}, {10, -8});
    ASSERT_TRUE(a->Ajouter_Trait_Dans_Arbre(haut, &forest.racines));
    ASSERT_TRUE(a->Ajouter_Trait_Dans_Arbre(bas, &forest.racines));
    // Branches are listed in the order they were hung, not by geometry.
    EXPECT_EQ(branches(a), (std::vector<t_Trait_Arbre*>{haut, bas}));
    a->Transmettre_Nouvelle_Distance();
    EXPECT_FALSE(style(a).Est_Fin);
    for (t_Trait_Arbre* branche : {haut, bas}) {
        // Both branches continue the same end, so both start at 10; the second does not add the 5
        // of the first.
        EXPECT_EQ(style(branche).Distance_Depart, 10);
        // Each branch without a branch of its own is an end, so one tree can have several.
        EXPECT_TRUE(style(branche).Est_Fin);
    }
}

TEST(LinePatternTree, NodeTouchingNothingIsRefusedAndRootsStay)
{
    Chain chain;
    t_Trait_Arbre* loin = chain.forest.node({50, 50}, {60, 50});
    // Touching A's start is not continuing anything.
    t_Trait_Arbre* avant = chain.forest.node({-5, 0}, {0, 0});
    t_Trait_Arbre* autre = chain.forest.root({100, 0}, {110, 0});
    // The snapshot is taken before the refused calls and holds A and autre, so any root added,
    // lost or moved by a refusal would show.
    std::vector<t_Trait_Arbre*> const racines = contenu(chain.forest.racines);
    for (t_Trait_Arbre* noeud : {loin, avant}) {
        // A refusal is reported by the return value and not by an exception, and the node keeps
        // its null trunk.
        EXPECT_FALSE(chain.a->Ajouter_Trait_Dans_Arbre(noeud, &chain.forest.racines));
        EXPECT_EQ(noeud->Tronc, nullptr);
    }
    EXPECT_EQ(contenu(chain.forest.racines), racines);
    // Nothing was hung on the last link of the chain either, where the search ends.
    EXPECT_EQ(branches(chain.c), std::vector<t_Trait_Arbre*>{});
    EXPECT_EQ(racines.back(), autre);
}

// A newly hung link takes over those branches of its trunk that start at its own travel end.
TEST(LinePatternTree, BranchesContinuingTheNewLinkMoveUnderIt)
{
    Forest forest;
    t_Trait_Arbre* x = forest.root({0, 0}, {10, 0});
    t_Trait_Arbre* touche = forest.node({10, 0}, {10, 5});
    ASSERT_TRUE(x->Ajouter_Trait_Dans_Arbre(touche, &forest.racines));
    // A branch hung by hand that does not touch X but will touch the new link.
    t_Trait_Arbre* plus_loin = forest.node({30, 0}, {40, 0});
    // Set_Trait_Tronc hangs the branch without checking that the ends meet, which lets the test
    // build a gap for pont to fill.
    plus_loin->Set_Trait_Tronc(x);
    t_Trait_Arbre* ailleurs = forest.node({70, 0}, {80, 0});
    // This second gap stays open: (70, 0) touches neither X nor pont, so the branch must remain
    // under X.
    ailleurs->Set_Trait_Tronc(x);

    t_Trait_Arbre* pont = forest.node({10, 0}, {30, 0});
    ASSERT_TRUE(x->Ajouter_Trait_Dans_Arbre(pont, &forest.racines));
    // touche starts at (10, 0), where pont starts and not where it ends, so it stays too. The
    // remaining branches keep their order and pont comes last.
    EXPECT_EQ(branches(x), (std::vector<t_Trait_Arbre*>{touche, ailleurs, pont}));
    EXPECT_EQ(branches(pont), std::vector<t_Trait_Arbre*>{plus_loin});
    EXPECT_EQ(plus_loin->Tronc, pont);
    x->Transmettre_Nouvelle_Distance();
    // X gives 10 and pont adds its 20.
    EXPECT_EQ(style(plus_loin).Distance_Depart, 30);
}

TEST(LinePatternTree, DetachingMiddleLinkMakesItsBranchesRoots)
{
    Chain chain;
    Forest& forest = chain.forest;
    t_Trait_Arbre* autre = forest.root({100, 0}, {110, 0});
    forest.racines.Retirer(autre);
    // Moving autre to the front puts a root ahead of A, so the later list shows that a freed
    // branch is added at the end.
    forest.racines.Ajouter_Debut(autre);
    // This leaves 15 on C, which the refresh after the detachment must bring back to 0.
    chain.a->Transmettre_Nouvelle_Distance();

    // A link that is not in the tree gives a null result and leaves the roots untouched.
    EXPECT_EQ(chain.a->Retirer_Trait_De_Arbre(autre->Lien, &forest.racines), nullptr);
    EXPECT_EQ(contenu(forest.racines), (std::vector<t_Trait_Arbre*>{autre, chain.a}));

    EXPECT_EQ(chain.a->Retirer_Trait_De_Arbre(chain.b->Lien, &forest.racines), chain.b);
    EXPECT_EQ(branches(chain.b), std::vector<t_Trait_Arbre*>{});
    // The detached node keeps its old trunk pointer although A no longer lists it, so a non-null
    // Tronc does not prove that a node is still in a tree.
    EXPECT_EQ(chain.b->Tronc, chain.a);
    EXPECT_EQ(branches(chain.a), std::vector<t_Trait_Arbre*>{});
    EXPECT_EQ(chain.c->Tronc, nullptr);
    // Only B's branch becomes a root; B itself is handed back to the caller and is not listed.
    EXPECT_EQ(contenu(forest.racines), (std::vector<t_Trait_Arbre*>{autre, chain.a, chain.c}));

    chain.a->Transmettre_Nouvelle_Distance();
    chain.c->Transmettre_Nouvelle_Distance();
    // A lost its only branch, so the refresh marks it as an end again.
    EXPECT_TRUE(style(chain.a).Est_Fin);
    EXPECT_EQ(style(chain.c).Distance_Depart, 0);
}

TEST(LinePatternTree, DetachRefusedWhenTrunkDoesNotListTheNode)
{
    Forest forest;
    t_Trait_Arbre* p = forest.root({0, 0}, {10, 0});
    t_Trait_Arbre* q = forest.node({50, 0}, {60, 0});
    t_Trait_Arbre* n = forest.node({10, 0}, {20, 0});
    t_Trait_Arbre* suite = forest.node({20, 0}, {30, 0});
    n->Set_Trait_Tronc(p);
    suite->Set_Trait_Tronc(n);
    // A new trunk does not take the node off the former one.
    n->Set_Trait_Tronc(q);
    EXPECT_EQ(branches(p), std::vector<t_Trait_Arbre*>{n});
    // After this Q no longer lists N, though N still names it as trunk. P finds N among its own
    // branches, but the removal is asked of Q and fails.
    q->Retire_Trait_Branche(n);

    KivTest::expectThrow<KivSystem::FatalError>([&] { p->Retirer_Trait_De_Arbre(n->Lien, &forest.racines); },
                                                "Remove fail.");
    // The failure must come before the branches are moved: suite stays under N and no root is
    // added.
    EXPECT_EQ(branches(n), std::vector<t_Trait_Arbre*>{suite});
    EXPECT_EQ(suite->Tronc, n);
    EXPECT_EQ(contenu(forest.racines), std::vector<t_Trait_Arbre*>{p});
}

TEST(LinePatternTree, LinkWithoutAnEndStopsTheRefreshBelowIt)
{
    Chain chain;
    // Without its second vector B has no travel end, so there is nothing from which to go on to C.
    chain.b->Lien->V2 = nullptr;
    // B has a branch, so a complete refresh would clear this mark. That it survives shows the
    // refresh stopped at B before reaching that step.
    style(chain.b).Est_Fin = true;
    style(chain.c).Distance_Depart = 99;
    style(chain.c).Direction_Precedente = t_Point2D(3, 3);
    chain.a->Transmettre_Nouvelle_Distance();
    // B still receives its start, since that depends only on A, which is whole.
    EXPECT_EQ(style(chain.b).Distance_Depart, 10);
    EXPECT_TRUE(style(chain.b).Est_Fin);
    EXPECT_EQ(style(chain.c).Distance_Depart, 99);
    EXPECT_TRUE(atXY(style(chain.c).Direction_Precedente, 3, 3));
    // C has no branch and would have been marked as an end had the refresh reached it.
    EXPECT_FALSE(style(chain.c).Est_Fin);
}

TEST(LinePatternTree, RefusedCalls)
{
    Chain chain;
    std::string const invalid = KivSystem::invalidOperationText().toStdString();
    // The calls are wrapped in lambdas so that each one runs inside expectThrow. The last passes a
    // valid link and a null root list, to show that the list is checked too.
    std::vector<std::function<void()>> const calls = {
        [&] { chain.a->Obtenir_Trait_De_Arbre(nullptr); },
        [&] { chain.a->Ajoute_Trait_Branche(nullptr); },
        [&] { chain.a->Retire_Trait_Branche(nullptr); },
        [&] { chain.a->Ajouter_Trait_Dans_Arbre(nullptr, &chain.forest.racines); },
        [&] { chain.a->Retirer_Trait_De_Arbre(nullptr, &chain.forest.racines); },
        [&] { chain.a->Retirer_Trait_De_Arbre(chain.c->Lien, nullptr); },
    };
    for (std::size_t i = 0; i < calls.size(); ++i) {
        SCOPED_TRACE(i);
        KivTest::expectThrow<KivSystem::AssertionError>(calls[i], invalid);
    }
    // None of the refused calls changed A's branches.
    EXPECT_EQ(branches(chain.a), std::vector<t_Trait_Arbre*>{chain.b});

    // C is in the tree but hangs from B. Retire_Trait_Branche looks only at the node's own
    // branches, so this is a failed removal and not an invalid argument.
    KivTest::expectThrow<KivSystem::FatalError>([&] { chain.a->Retire_Trait_Branche(chain.c); }, "Remove fail.");
    EXPECT_EQ(branches(chain.a), std::vector<t_Trait_Arbre*>{chain.b});

    // A destroyed node has lost its branch list: refreshing it is refused, and
    // destroying it again does not throw.
    auto detruit = std::make_unique<t_Trait_Arbre>(chain.a->Lien);
    delete detruit->Branches;
    // Clearing the pointer keeps the freed list from being reached by the refresh or by the later
    // reset.
    detruit->Branches = nullptr;
    KivTest::expectThrow<KivSystem::AssertionError>([&] { detruit->Transmettre_Nouvelle_Distance(); }, invalid);
    EXPECT_NO_THROW(detruit.reset());
}

// Searching, refreshing, climbing and detaching must all cope with a tree as deep as it has links,
// where one call per level could exhaust the stack.
TEST(LinePatternTree, ChainOf32767LinksNeedsNoDeepRecursion)
{
    int const n = 32767;
    Forest forest;
    std::vector<t_Trait_Arbre*> chaine;
    chaine.reserve(n);
    for (int i = 0; i < n; ++i) {
        chaine.push_back(forest.node({double(i), 0}, {double(i + 1), 0}));
        // Each link is hung straight on the one before. Offering each to the root instead would
        // search down the whole chain built so far.
        if (i > 0)
            chaine.back()->Set_Trait_Tronc(chaine[std::size_t(i) - 1]);
    }
    t_Trait_Arbre* racine = chaine.front();
    // Wavelength 1: the root holds vertices and hands its direction down the whole chain.
    style(racine).Set_Propriete_Graphique(e_Trait_Zigzag, 1.0, 1.0, 0.0);
    forest.racines.Ajouter_Fin(racine);

    t_Trait_Arbre* bout = forest.node({double(n), 0}, {double(n), 3});
    ASSERT_TRUE(racine->Ajouter_Trait_Dans_Arbre(bout, &forest.racines));
    // bout starts at (32767, 0), which only the last link reaches, so the search had to go down
    // the full depth.
    EXPECT_EQ(bout->Tronc, chaine.back());
    EXPECT_EQ(racine->Obtenir_Trait_De_Arbre(bout->Lien), bout);

    racine->Transmettre_Nouvelle_Distance();
    // The sum of 32767 lengths of 1 is exact in a double, so plain equality is enough.
    EXPECT_EQ(style(bout).Distance_Depart, n);
    EXPECT_TRUE(atXY(style(bout).Direction_Precedente, 1, 0));
    // The links between are dashed and hold no vertex, so this climb goes all the way back to the
    // root to find (1, 0).
    EXPECT_TRUE(atXY(chaine.back()->Avoir_Vecteur_Longitudinal(bout), 1, 0));

    EXPECT_EQ(racine->Retirer_Trait_De_Arbre(chaine[1]->Lien, &forest.racines), chaine[1]);
    // Cutting the second link leaves the root alone, and the third link becomes the root of the
    // long remainder.
    EXPECT_EQ(contenu(forest.racines), (std::vector<t_Trait_Arbre*>{racine, chaine[2]}));
}
