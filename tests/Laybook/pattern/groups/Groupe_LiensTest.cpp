// The links of a group and its trait trees: the chain operations, the trees after
// every addition and removal, straight and curved divisions, re-attaching link ends
// to a vector, superposed links, and outlines turned into links.

#include "Laybook/pattern/groups/Groupe_Liens.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/containers/NIntListe.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/pattern/grading/Gradation.h"
#include "Laybook/pattern/groups/Groupe_Objet.h"
#include "Laybook/pattern/links/Lien_Objet.h"
#include "Laybook/pattern/links/Liens_Groupe.h"
#include "Laybook/pattern/links/Trait_Arbre.h"
#include "Laybook/pattern/links/Trait_Info.h"
#include "Laybook/pattern/mirrors/Miroir.h"
#include "Laybook/pattern/outlines/Courbe_Objet.h"
#include "Laybook/pattern/outlines/Gabarit_Geometrie.h"
#include "Laybook/pattern/outlines/Gabarit_Objet.h"
#include "Laybook/pattern/points/Listes_Vecteurs.h"
#include "Laybook/pattern/points/Point_KIV.h"
#include "Laybook/pattern/seams/Coin_Couture.h"
#include "tests/Laybook/ChainedLinks.h"
#include "tests/Laybook/LaybookTestSupport.h"
#include "tests/Laybook/PatternFixtures.h"
#include "tests/support/Throws.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

using KivSystem::AssertionError;
using KivSystem::FatalError;
using LaybookTest::ChainedLinks;
using LaybookTest::chainOf;
using LaybookTest::PatternFixture;

namespace {

// Reads the direction of a link from its trait information: 0 or 1 in these tests. The information
// is dereferenced unchecked, so the link must have one.
int sens(Lien_Objet const* lien)
{
    return Avoir_Trait_Info(*lien)->Sens;
}

// Compares each coordinate on its own with an absolute tolerance of 1e-9, enough for the rounding
// of the projections and curve splits checked here.
bool at(t_Point2D const& p, double x, double y)
{
    return std::abs(p.x - x) < 1e-9 && std::abs(p.y - y) < 1e-9;
}

} // namespace

TEST(GroupLinkChain, AddingAtTheFrontAndAtTheEnd)
{
    ChainedLinks e;
    t_Point_KIV* a = e.fixture.freePoint(0, 0);
    t_Point_KIV* b = e.fixture.freePoint(10, 0);
    t_Point_KIV* c = e.fixture.freePoint(20, 0);
    // Hanging adds at the end of the chain and moves the cursor to the new link. The name given is
    // the one the link has in the text of the trees.
    Lien_Objet* ab = e.hang(a, b, "ab");
    EXPECT_EQ(e.g->Lien_Courant, ab);
    Lien_Objet* bc = e.hang(b, c, "bc");
    EXPECT_EQ(e.g->Lien_Courant, bc);

    Lien_Objet* ca = Nouveau_Lien();
    L_Set_V1_V2(ca, c, a);
    // A link made by hand has to be named here, or the trees could not be written with it.
    e.names[ca] = "ca";
    EXPECT_TRUE(G_Ajouter_Un_Lien(e.g, ca));
    EXPECT_EQ(chainOf(e.g), (std::vector<Lien_Objet*>{ca, ab, bc}));
    // The front form leaves the cursor where it was.
    EXPECT_EQ(e.g->Lien_Courant, bc);
    e.checkTrees();

    // One vector at both ends: the front form refuses quietly, the end form raises.
    Lien_Objet aa;
    // A link on the stack: both forms must refuse it, for a chain that kept it would point to a
    // dead object after the test.
    L_Set_V1_V2(&aa, a, a);
    EXPECT_FALSE(G_Ajouter_Un_Lien(e.g, &aa));
    KivTest::expectThrow<FatalError>([&] { G_Ajouter_Un_Lien_Fin(e.g, &aa); }, "Unexpected error.");
    // A link already listed, or one still leading to others, would ring or cut the chain.
    std::string const avant = e.trees();
    // The chain is ca, ab, bc. Putting ab in front again would make it lead to ca, which leads
    // back to ab, and a walk along the chain would never end.
    EXPECT_THROW(G_Ajouter_Un_Lien(e.g, ab), AssertionError);
    EXPECT_THROW(G_Ajouter_Un_Lien_Fin(e.g, ab), AssertionError);
    Lien_Objet suivi;
    L_Set_V1_V2(&suivi, a, c);
    // Placed after bc, this link would lead back to ab and close the ring ab, bc, suivi, ab.
    suivi.Lien_Suivant = ab;
    EXPECT_THROW(G_Ajouter_Un_Lien_Fin(e.g, &suivi), AssertionError);
    suivi.Lien_Suivant = nullptr;
    EXPECT_EQ(chainOf(e.g), (std::vector<Lien_Objet*>{ca, ab, bc}));
    // The trees are compared as text with those from before the refusals, so the checks must come
    // before any change to chain or trees.
    EXPECT_EQ(e.trees(), avant);
    EXPECT_EQ(e.g->Lien_Courant, bc);

    EXPECT_THROW(G_Ajouter_Un_Lien(nullptr, ab), AssertionError);
    EXPECT_THROW(G_Ajouter_Un_Lien(e.g, nullptr), AssertionError);
    EXPECT_THROW(G_Ajouter_Un_Lien_Fin(nullptr, ab), AssertionError);
    EXPECT_THROW(G_Ajouter_Un_Lien_Fin(e.g, nullptr), AssertionError);
    e.checkTrees();
}

TEST(GroupLinkChain, RemovingChecksThenUnlinksAndDropsTheNode)
{
    ChainedLinks e;
    t_Point_KIV* a = e.fixture.freePoint(0, 0);
    t_Point_KIV* b = e.fixture.freePoint(10, 0);
    t_Point_KIV* c = e.fixture.freePoint(20, 0);
    Lien_Objet ailleurs;
    // With no link in the group the removal fails as an invalid operation; further down, with
    // links present but not this one, the same call raises a different error.
    KivTest::expectThrow<AssertionError>([&] { G_Retirer_Un_Lien(e.g, &ailleurs); }, "Invalid Operation");
    Lien_Objet* ab = e.hang(a, b, "ab");
    Lien_Objet* bc = e.hang(b, c, "bc");
    EXPECT_THROW(G_Retirer_Un_Lien(e.g, nullptr), AssertionError);
    EXPECT_THROW(G_Retirer_Un_Lien(nullptr, ab), AssertionError);
    // The search runs through a chain that has links and does not find this one. The trees must be
    // as they were.
    KivTest::expectThrow<FatalError>([&] { G_Retirer_Un_Lien(e.g, &ailleurs); }, "Remove link fail.");
    EXPECT_EQ(e.trees(), "ab[bc]");

    G_Retirer_Un_Lien(e.g, ab);
    EXPECT_EQ(chainOf(e.g), std::vector<Lien_Objet*>{bc});
    // The next pointer is cleared on removal. Without that the link could not be added again,
    // since an addition refuses a link that still leads to others.
    EXPECT_EQ(ab->Lien_Suivant, nullptr);
    // Hanging bc had put the cursor on it. After a removal the cursor is null, even though bc is
    // still listed.
    EXPECT_EQ(e.g->Lien_Courant, nullptr);
    EXPECT_EQ(e.trees(), "bc");
    e.checkTrees();
    // The link passed to the caller, ends and all.
    EXPECT_EQ(ab->V1, a);
    // Removal unlinks without freeing, so the caller has to destroy the link.
    Detruire_Lien(&ab);
}

TEST(GroupLinkChain, AddingALinkBetweenTwoVectorsSelectsThem)
{
    ChainedLinks e;
    t_Point_KIV* a = e.fixture.freePoint(0, 0);
    t_Point_KIV* b = e.fixture.freePoint(10, 0);
    // Hung first, so that the order of the chain shows the new link going to the front.
    Lien_Objet* avant = e.hang(b, a, "avant");
    Lien_Objet* lien = nullptr;
    // The link comes back through the last argument, because the call itself creates it.
    Ajout_Du_Lien(e.g, a, b, &lien);
    ASSERT_NE(lien, nullptr);
    e.names[lien] = "l";
    EXPECT_EQ(lien->V1, a);
    EXPECT_EQ(lien->V2, b);
    EXPECT_EQ(chainOf(e.g), (std::vector<Lien_Objet*>{lien, avant}));
    EXPECT_TRUE(Get_Selection_Vecteur(a));
    EXPECT_TRUE(Get_Selection_Vecteur(b));
    e.checkTrees();

    // Refused by the chain, the link is still handed back: the caller owns it.
    Lien_Objet* refuse = nullptr;
    // The same vector at both ends is what the front form refuses quietly. The call raises
    // nothing, so the chain is the way to tell that the link was not added.
    Ajout_Du_Lien(e.g, a, a, &refuse);
    ASSERT_NE(refuse, nullptr);
    EXPECT_EQ(chainOf(e.g), (std::vector<Lien_Objet*>{lien, avant}));
    // No group holds this link, so it would leak if it were not destroyed here.
    Detruire_Lien(&refuse);
    EXPECT_THROW(Ajout_Du_Lien(nullptr, a, b, &refuse), AssertionError);
    EXPECT_THROW(Ajout_Du_Lien(e.g, nullptr, nullptr, &refuse), AssertionError);
}

TEST(GroupLinkTrees, EachStepOfAdditionsAndRemovals)
{
    ChainedLinks e;
    t_Point_KIV* a = e.fixture.freePoint(0, 0);
    t_Point_KIV* b = e.fixture.freePoint(10, 0);
    t_Point_KIV* c = e.fixture.freePoint(20, 0);
    t_Point_KIV* p = e.fixture.freePoint(-10, 0);
    t_Point_KIV* pe = e.fixture.freePoint(0, 10);
    t_Point_KIV* f = e.fixture.freePoint(10, 10);
    t_Point_KIV* y = e.fixture.freePoint(0, 20);
    // Links by name, so that a later row can remove one that an earlier row hung.
    std::map<std::string, Lien_Objet*> liens;
    struct Row
    {
        char const* step;
        std::function<void()> action;
        std::string trees;
        // The direction of the link just hung; -1 after a removal.
        int sens;
        std::string lien;
    };
    // The two vectors and the name are captured by value because they are parameters that end when
    // this lambda returns, while the action runs later. The map and the fixture outlive the rows
    // and are captured by reference.
    auto hang = [&](t_Point_KIV* u, t_Point_KIV* v, std::string const& n) {
        return [&, u, v, n] { liens[n] = e.hang(u, v, n); };
    };
    auto remove = [&](std::string const& n) {
        return [&, n] {
            // A local copy of the pointer is passed, so the map keeps the address of a destroyed
            // link. No later row may use a name that has been removed.
            Lien_Objet* l = liens[n];
            Retirer_Et_Detruire_Lien(e.g, &l);
        };
    };
    // Only the attachment above a start or under a finish sets a direction, and only to 1.
    Row const rows[] = {
        {"first link", hang(a, b, "ab"), "ab", 0, "ab"},
        {"at the finish: under it", hang(b, c, "bc"), "ab[bc]", 0, "bc"},
        {"at the start: above it", hang(p, a, "pa"), "pa[ab[bc]]", 0, "pa"},
        {"touching nothing: a root at the end", hang(pe, f, "ef"), "pa[ab[bc]] ef", 0, "ef"},
        {"first end at a start: above it, reversed", hang(pe, y, "ey"), "ey[ef] pa[ab[bc]]", 1, "ey"},
        {"joining two trees", hang(f, p, "fp"), "ey[ef[fp[pa[ab[bc]]]]]", 0, "fp"},
        {"an inner link: its branches go to the end", remove("ab"), "ey[ef[fp[pa]]] bc", -1, ""},
        {"a root: its branches go to the front", remove("ey"), "ef[fp[pa]] bc", -1, ""},
    };
    // The rows build on each other and must run in order. The link ey starts at pe, where ef also
    // starts, so it goes above ef and is the one that gets direction 1. Then fp starts where ef
    // finishes and ends where pa starts, so it hangs under ef and takes the tree of pa below it.
    // Removing ab leaves pa in place and makes bc a root at the end; removing ey brings ef back as
    // a root at the front.
    for (Row const& row : rows) {
        SCOPED_TRACE(row.step);
        row.action();
        EXPECT_EQ(e.trees(), row.trees);
        // Removal rows carry -1 and an empty name, as there is no new link whose direction could
        // be read.
        if (row.sens >= 0) {
            EXPECT_EQ(sens(liens[row.lien]), row.sens);
        }
        // Checked after every step, so that a fault is reported at the row that causes it.
        e.checkTrees();
    }
}

TEST(GroupLinkTrees, ARootsBranchesComeBackReversed)
{
    ChainedLinks e;
    t_Point_KIV* a = e.fixture.freePoint(0, 0);
    t_Point_KIV* b = e.fixture.freePoint(10, 0);
    t_Point_KIV* c = e.fixture.freePoint(20, 0);
    t_Point_KIV* d = e.fixture.freePoint(10, 10);
    t_Point_KIV* x = e.fixture.freePoint(50, 50);
    t_Point_KIV* z = e.fixture.freePoint(60, 50);
    Lien_Objet* ab = e.hang(a, b, "ab");
    e.hang(b, c, "bc");
    e.hang(b, d, "bd");
    e.hang(x, z, "xz");
    // Both bc and bd start at the finish of ab and hang under it in the order they were added. The
    // separate root xz is there to show on which side the freed branches land.
    EXPECT_EQ(e.trees(), "ab[bc,bd] xz");
    Retirer_Et_Detruire_Lien(e.g, &ab);
    // The branches go to the front one after the other: bc gives bc xz, then bd goes before it and
    // gives bd bc xz.
    EXPECT_EQ(e.trees(), "bd bc xz");
    e.checkTrees();
}

TEST(GroupLinkDivision, AStraightLinkSplitsAtThePointedPlace)
{
    struct Row
    {
        char const* name;
        int direction;
        bool accrocher;
        // The place pointed at, the place where the new vector must land, and what the call leaves
        // in the pointed place.
        t_Point2D pointe;
        t_Point2D place;
        t_Point2D pointe_apres;
    };
    // A link (0, 0)-(10, 0); the reference of the snap at (0, 5).
    Row const rows[] = {
        {"projection, direction 0", 0, false, {4, 3}, {4, 0}, {4, 3}},
        {"projection, direction 1", 1, false, {4, -3}, {4, 0}, {4, -3}},
        {"snapped onto the diagonal", 0, true, {4.2, 1.2}, {5, 0}, {4, 1}},
    };
    // Without the snap, (4, 3) drops straight onto the link at (4, 0) and keeps its value. With
    // it, (4.2, 1.2) seen from (0, 5) lies nearest the falling diagonal. Its foot on that diagonal
    // is 4 along and 4 down, so the pointed place becomes (4, 1), and the diagonal meets the link
    // at (5, 0).
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        ChainedLinks e;
        t_Point_KIV* a = e.fixture.freePoint(0, 0);
        t_Point_KIV* b = e.fixture.freePoint(10, 0);
        t_Point_KIV* ref = e.fixture.freePoint(0, 5);
        // Gradings 0 and 1 at the two ends make the expected value the fraction of the way along:
        // 0.4 at x = 4 and 0.5 at x = 5.
        a->Gradation.Evolutions[2] = t_Point2D(0, 0);
        b->Gradation.Evolutions[2] = t_Point2D(1, 0);
        Lien_Objet* l = e.hang(a, b, "l");
        // Type, direction and trait type are set here so that the checks below can tell that the
        // new link took them over from the divided one.
        l->Type = 20;
        Avoir_Trait_Info(*l)->Sens = row.direction;
        Avoir_Trait_Info(*l)->Type = e_Trait_Discontinu;
        // Kept because the divided link stays the same object but must come out with a new
        // identifier.
        CDbID const avant = l->Get_Num_ID();
        t_Point2D pointe = row.pointe;
        // Starts on the divided link on purpose: the call has to replace it with the new one.
        Lien_Objet* nouveau = l;
        Lien_Objet* ancien = nullptr;
        G_Divise_Lien(e.g, l, &pointe, nullptr, row.accrocher, ref, &nouveau, &ancien);
        ASSERT_NE(nouveau, nullptr);
        e.names[nouveau] = "n";
        EXPECT_EQ(ancien, l);
        EXPECT_NE(l->Get_Num_ID(), avant);
        EXPECT_TRUE(at(pointe, row.pointe_apres.x, row.pointe_apres.y));
        // The vector made by the division is the last free point of the group. Adopting it puts it
        // in the care of the fixture, like the points made there.
        t_Point_KIV* v = e.adopt(G_Dernier_Vecteur_Groupe(e.g));
        EXPECT_TRUE(at(*v, row.place.x, row.place.y));
        EXPECT_EQ(v->Type_Vecteur, 1);
        // Graded in proportion to its place between the ends.
        EXPECT_NEAR(v->Gradation.Evolutions[2].x, row.place.x / 10, 1e-9);
        // The new link is always the part where the pattern starts.
        if (row.direction == 0) {
            // With direction 0 the pattern starts at V1, so the new link runs from a to v and the
            // old one keeps b.
            EXPECT_EQ(nouveau->V1, a);
            EXPECT_EQ(nouveau->V2, v);
            EXPECT_EQ(l->V1, v);
            EXPECT_EQ(l->V2, b);
        } else {
            // With direction 1 the pattern starts at V2: the new link takes the part from v to b,
            // and the old one keeps a.
            EXPECT_EQ(nouveau->V1, v);
            EXPECT_EQ(nouveau->V2, b);
            EXPECT_EQ(l->V1, a);
            EXPECT_EQ(l->V2, v);
        }
        EXPECT_EQ(nouveau->Type, 20);
        EXPECT_EQ(sens(nouveau), row.direction);
        EXPECT_EQ(Avoir_Trait_Info(*nouveau)->Type, e_Trait_Discontinu);
        // The new link stands just before the old one in the chain, whichever end it took.
        EXPECT_EQ(chainOf(e.g), (std::vector<Lien_Objet*>{nouveau, l}));
        // The new part is the trunk and the old link its branch, in both directions.
        EXPECT_EQ(e.trees(), "n[l]");
        e.checkTrees();
    }
}

TEST(GroupLinkDivision, TheNewPartTakesTheOldNodesPlaceUnderItsTrunk)
{
    ChainedLinks e;
    t_Point_KIV* p = e.fixture.freePoint(-10, 0);
    t_Point_KIV* a = e.fixture.freePoint(0, 0);
    t_Point_KIV* b = e.fixture.freePoint(10, 0);
    t_Point_KIV* c = e.fixture.freePoint(0, 10);
    t_Point_KIV* d = e.fixture.freePoint(20, 0);
    e.hang(p, a, "pa");
    Lien_Objet* ab = e.hang(a, b, "ab");
    e.hang(a, c, "ac");
    e.hang(b, d, "bd");
    // The divided link has a trunk, a branch of its own and a neighbour, so each of the three
    // relations is put to the test.
    EXPECT_EQ(e.trees(), "pa[ab[bd],ac]");
    t_Point2D pointe(5, 1);
    Lien_Objet* nouveau = nullptr;
    Lien_Objet* ancien = nullptr;
    // Without the snap no reference point is needed, and a straight division does without a nest.
    G_Divise_Lien(e.g, ab, &pointe, nullptr, false, nullptr, &nouveau, &ancien);
    e.names[nouveau] = "n";
    e.adopt(G_Dernier_Vecteur_Groupe(e.g));
    // Appended to the trunk's branches, the divided link and its branches below it.
    EXPECT_EQ(e.trees(), "pa[ac,n[ab[bd]]]");
    e.checkTrees();
}

TEST(GroupLinkDivision, ARefusedOrMisusedDivisionChangesNothing)
{
    ChainedLinks e;
    t_Point_KIV* a = e.fixture.freePoint(0, 0);
    t_Point_KIV* b = e.fixture.freePoint(10, 0);
    t_Point_KIV* ref = e.fixture.freePoint(0, 5);
    Lien_Objet* droit = e.hang(a, b, "l");
    t_Point_KIV* c = e.fixture.freePoint(0, 20);
    t_Point_KIV* d = e.fixture.freePoint(9, 20);
    Lien_Objet* courbe = e.hangCurved(c, t_Point2D(4.5, 29), d, "k");
    t_Point2D pointe(4, 3);
    Lien_Objet* nouveau = nullptr;
    Lien_Objet* ancien = nullptr;
    using Division = void (*)(Groupe_Objet*, Lien_Objet*, t_Point2D*, t_Gradation const*, bool, t_Point_KIV*,
                              Lien_Objet**, Lien_Objet**);
    // The curved form returns an answer and the straight one does not. This wrapper drops the
    // answer so that both fit one function type and share the checks. It captures nothing, which
    // lets it convert to a plain function pointer.
    Division const courbeSansReponse
        = [](Groupe_Objet* g, Lien_Objet* l, t_Point2D* p, t_Gradation const* n, bool s, t_Point_KIV* r, Lien_Objet** x,
             Lien_Objet** y) { G_Divise_Lien_Courbe(g, l, p, n, s, r, x, y); };
    // Both forms check alike and in this order.
    for (auto const& [division, lien] :
         {std::pair{Division(&G_Divise_Lien), droit}, std::pair{courbeSansReponse, courbe}}) {
        EXPECT_THROW(division(nullptr, lien, &pointe, nullptr, false, nullptr, &nouveau, &ancien), AssertionError);
        EXPECT_THROW(division(e.g, nullptr, &pointe, nullptr, false, nullptr, &nouveau, &ancien), AssertionError);
        EXPECT_THROW(division(e.g, lien, nullptr, nullptr, false, nullptr, &nouveau, &ancien), AssertionError);
        // Both outputs are null here as well, yet the error is the one for a snap without a
        // reference: that check comes before the ones on the outputs.
        KivTest::expectThrow<FatalError>(
            [&] { division(e.g, lien, &pointe, nullptr, true, nullptr, nullptr, nullptr); }, "Unexpected error.");
        EXPECT_THROW(division(e.g, lien, &pointe, nullptr, false, nullptr, nullptr, &ancien), AssertionError);
        EXPECT_THROW(division(e.g, lien, &pointe, nullptr, false, nullptr, &nouveau, nullptr), AssertionError);
    }

    // A failed division gives the point it took back to the pool.
    std::vector<t_Point_KIV*> const libres = PatternFixture::chain(e.g);
    {
        SCOPED_TRACE("snapped parallel to the link");
        // The vector the pool would hand out next. Finding the same one after the failure shows
        // that the point taken for the division went back.
        t_Point_KIV* const attendu = LaybookTest::nextFromPool();
        // Seen from (0, 5) this place is 6 across and 0.5 up, so the snap picks the horizontal,
        // which never meets the link lying on y = 0.
        t_Point2D parallele(6, 5.5);
        // Both outputs start on a real link, so the nulls below must have been written by the
        // call.
        nouveau = droit;
        ancien = droit;
        G_Divise_Lien(e.g, droit, &parallele, nullptr, true, ref, &nouveau, &ancien);
        EXPECT_EQ(nouveau, nullptr);
        EXPECT_EQ(ancien, nullptr);
        EXPECT_EQ(LaybookTest::nextFromPool(), attendu);
    }
    {
        SCOPED_TRACE("0.3 above the top of the curve");
        t_Point_KIV* const attendu = LaybookTest::nextFromPool();
        // The height of the curve above its ends is 18t(1 - t). Its two middle vectors, at t = 4/9
        // and 5/9, stand 18 * 20 / 81, about 4.44, above y = 20. A place 0.3 higher is too far
        // from the curve to divide it.
        t_Point2D loin(4.5, 20 + 18.0 * 20 / 81 + 0.3);
        // The curved form reports the refusal by its return value, where the straight form above
        // shows it by null outputs.
        EXPECT_FALSE(G_Divise_Lien_Courbe(e.g, courbe, &loin, nullptr, false, nullptr, &nouveau, &ancien));
        EXPECT_EQ(LaybookTest::nextFromPool(), attendu);
    }
    // The free points, the chain, the ends of the link and the trees are all as they were before
    // the two failures.
    EXPECT_EQ(PatternFixture::chain(e.g), libres);
    EXPECT_EQ(chainOf(e.g), (std::vector<Lien_Objet*>{droit, courbe}));
    EXPECT_EQ(droit->V1, a);
    EXPECT_EQ(droit->V2, b);
    EXPECT_EQ(e.trees(), "l k");
}

TEST(GroupLinkDivision, ACurvedLinkSplitsItsCurveAtTheInnerPoint)
{
    // The curve (0, 0)-(9, 0) drawn towards (4.5, 9), divided at its vector 4 (t = 1/3).
    struct Row
    {
        char const* name;
        int direction;
    };
    LaybookTest::WorkCurve travail;
    t_Gradation const nid = LaybookTest::nestOfBreaks({3, 3, 3}, 2);
    for (Row const& row : {Row{"direction 0", 0}, Row{"direction 1", 1}}) {
        SCOPED_TRACE(row.name);
        ChainedLinks e;
        t_Point_KIV* a = e.fixture.freePoint(0, 0);
        t_Point_KIV* b = e.fixture.freePoint(9, 0);
        Lien_Objet* l = e.hangCurved(a, t_Point2D(4.5, 9), b, "l");
        // The direction decides which of the two parts is the new link; the geometry of the split
        // is the same for both rows.
        Avoir_Trait_Info(*l)->Sens = row.direction;
        Courbe_Objet* ancienne = l->Courbe;
        // The control point is graded and the ends are left as they are, so the gradings of both
        // new control points come from this 3.
        ancienne->Vecteur_Ctl->Gradation.Evolutions[2] = t_Point2D(3, 0);
        // Index 3 is the fourth vector, at t = 3/9. The curve there is at x = 9 / 3 = 3 and y = 18
        // * 1/3 * 2/3 = 4, the place checked below.
        t_Point2D pointe = *ancienne->Vecteurs[3];
        CDbID const avant = l->Get_Num_ID();
        Lien_Objet* nouveau = nullptr;
        Lien_Objet* ancien = nullptr;
        ASSERT_TRUE(G_Divise_Lien_Courbe(e.g, l, &pointe, &nid, false, nullptr, &nouveau, &ancien));
        e.names[nouveau] = "n";
        t_Point_KIV* v = e.adopt(G_Dernier_Vecteur_Groupe(e.g));
        EXPECT_TRUE(at(*v, 3, 4)) << v->x << ", " << v->y;
        EXPECT_EQ(v->Type_Vecteur, 1);
        EXPECT_EQ(ancien, l);
        EXPECT_NE(l->Get_Num_ID(), avant);
        // Named by the end they touch, so the checks that follow need no second branch for the
        // direction.
        Lien_Objet* depuis_a = row.direction == 0 ? nouveau : l;
        Lien_Objet* vers_b = row.direction == 0 ? l : nouveau;
        EXPECT_EQ(depuis_a->V1, a);
        EXPECT_EQ(depuis_a->V2, v);
        EXPECT_EQ(vers_b->V1, v);
        EXPECT_EQ(vers_b->V2, b);
        Courbe_Objet* premiere = depuis_a->Courbe;
        Courbe_Objet* seconde = vers_b->Courbe;
        ASSERT_NE(premiere, nullptr);
        ASSERT_NE(seconde, nullptr);
        // The curves must hold the very vectors of their links, not copies, or moving the dividing
        // point would leave a curve behind.
        EXPECT_EQ(premiere->Vecteurs[0], a);
        EXPECT_EQ(premiere->Vecteurs[9], v);
        EXPECT_EQ(seconde->Vecteurs[0], v);
        EXPECT_EQ(seconde->Vecteurs[9], b);
        // The quadratic split at t = 1/3, its control gradings at the same ratio.
        EXPECT_NEAR(premiere->Vecteur_Ctl->x, 1.5, 1e-9);
        // Each new control point lies a third of the way along one leg of the old one. From (0, 0)
        // towards (4.5, 9) that is (1.5, 3), and from (4.5, 9) towards (9, 0) it is (6, 6). The
        // gradings follow the same rule: a third of the way from 0 to 3 is 1, and from 3 back to 0
        // it is 2.
        EXPECT_NEAR(premiere->Vecteur_Ctl->y, 3, 1e-9);
        EXPECT_NEAR(seconde->Vecteur_Ctl->x, 6, 1e-9);
        EXPECT_NEAR(seconde->Vecteur_Ctl->y, 6, 1e-9);
        EXPECT_NEAR(premiere->Vecteur_Ctl->Gradation.Evolutions[2].x, 1, 1e-9);
        EXPECT_NEAR(seconde->Vecteur_Ctl->Gradation.Evolutions[2].x, 2, 1e-9);
        // Recomputed: the new curves' inner points lie on the old curve.
        EXPECT_NEAR(premiere->Vecteurs[4]->x, 4.0 / 3, 1e-9);
        // Index 4 of the first part is at 4/9 of it. That part covers the first third of the old
        // curve, so the old t is 4/27, which gives x = 9 * 4/27 = 4/3.
        EXPECT_NEAR(premiere->Vecteurs[4]->y, 18 * (4.0 / 27) * (23.0 / 27), 1e-9);
        // Inner points of a curve are of type 3, while the dividing point above is of type 1.
        EXPECT_EQ(premiere->Vecteurs[4]->Type_Vecteur, 3);
        EXPECT_EQ(chainOf(e.g), (std::vector<Lien_Objet*>{nouveau, l}));
        EXPECT_EQ(e.trees(), "n[l]");
        e.checkTrees();
    }
}

TEST(GroupLinkDivision, OnAPieceWithAContourTheSafetyCopyGoesOrGivesTheGroupBack)
{
    // The group owns everything here: a restore hands its old objects to the copy,
    // which destroys them (the sanitizer build sees a leak or a read of one).
    struct Row
    {
        char const* name;
        bool degenerate;
    };
    LaybookTest::WorkCurve travail;
    t_Gradation const nid = LaybookTest::nestOfBreaks({3, 3, 3}, 2);
    for (Row const& row : {Row{"a division that succeeds", false}, Row{"a new curve of no length", true}}) {
        SCOPED_TRACE(row.name);
        // Owns the whole group, so whatever the division leaves attached is destroyed when the row
        // ends.
        std::unique_ptr<Groupe_Objet> g(Nouveau_Groupe(true));
        Gabarit_Objet* gabarit = Nouveau_Gabarit();
        for (t_Point2D const& p : {t_Point2D(0, 0), t_Point2D(10, 0), t_Point2D(10, 10), t_Point2D(0, 10)}) {
            t_Point_KIV* v = Nouveau_Vecteur_Objet();
            *v = p;
            G_Ajouter_Un_Vecteur_Contour(gabarit, v, nullptr);
        }
        Ajouter_Un_Gabarit_Au_Groupe(g.get(), gabarit);
        // The corners before the division, to be compared by address when it succeeds.
        std::vector<t_Point_KIV*> const anneau = PatternFixture::ring(gabarit);
        // The axis of the mirror stands on two corners of the contour. If a restore replaces those
        // corners, the mirror has to be moved to the new ones or it would point to destroyed
        // vectors.
        t_Miroir* miroir = new t_Miroir(t_Info_Miroir(), anneau[0], anneau[3], g.get(), e_Cote_Miroir_Un);
        g->Set_Miroir(miroir);
        // Identifiers are noted because a restore brings back other objects: addresses would no
        // longer match, identifiers do.
        CDbID const axe_debut = anneau[0]->Get_Num_ID();
        CDbID const axe_fin = anneau[3]->Get_Num_ID();
        t_Point_KIV* a = Nouveau_Vecteur_Objet();
        *a = t_Point2D(20, 0);
        t_Point_KIV* b = Nouveau_Vecteur_Objet();
        *b = t_Point2D(29, 0);
        G_Ajouter_Un_Vecteur_Groupe(g.get(), a);
        G_Ajouter_Un_Vecteur_Groupe(g.get(), b);
        Lien_Objet* l = Nouveau_Lien();
        L_Set_V1_V2(l, a, b);
        Courbe_Objet* courbe = new Courbe_Objet(a, t_Point2D(24.5, 9), b);
        // Computes the inner points, which the pointed place below is read from.
        Calcule_Courbe(courbe);
        L_Set_Courbe_Lien(l, courbe);
        G_Ajouter_Un_Lien_Fin(g.get(), l);
        CDbID const id_lien = l->Get_Num_ID();
        std::vector<CDbID> libres;
        for (t_Point_KIV* p : PatternFixture::chain(g.get()))
            libres.push_back(p->Get_Num_ID());

        // On vector 1 itself the first new curve would have no length.
        t_Point2D pointe = row.degenerate ? t_Point2D(*a) : t_Point2D(*courbe->Vecteurs[3]);
        Lien_Objet* nouveau = nullptr;
        Lien_Objet* ancien = nullptr;
        bool const fait = G_Divise_Lien_Courbe(g.get(), l, &pointe, &nid, false, nullptr, &nouveau, &ancien);
        EXPECT_EQ(fait, !row.degenerate);
        // The group keeps its own mirror, on the vectors of its current contour.
        std::vector<t_Point_KIV*> const contour = PatternFixture::ring(g->Premier_Gabarit);
        // An assertion that stops the test, since the checks below index the ring up to 3.
        ASSERT_EQ(contour.size(), 4u);
        // The mirror must be the same object in both rows, also after a restore.
        EXPECT_EQ(g->Miroir, miroir);
        EXPECT_EQ(miroir->Groupe, g.get());
        EXPECT_EQ(miroir->Axe_Debut, contour[0]);
        EXPECT_EQ(miroir->Axe_Fin, contour[3]);
        EXPECT_EQ(miroir->Axe_Debut->Get_Num_ID(), axe_debut);
        EXPECT_EQ(miroir->Axe_Fin->Get_Num_ID(), axe_fin);
        if (row.degenerate) {
            EXPECT_EQ(nouveau, nullptr);
            ASSERT_EQ(chainOf(g.get()).size(), 1u);
            // Read again from the group. After a restore l, a, b and courbe may be destroyed, so
            // nothing in this branch may go through them.
            Lien_Objet const* rendu = g->Premier_Lien;
            EXPECT_EQ(rendu->Get_Num_ID(), id_lien);
            ASSERT_NE(rendu->Courbe, nullptr);
            // The restored curve has to hang on the vectors of the restored link and not on those
            // of the link it was copied from.
            EXPECT_EQ(rendu->Courbe->Vecteurs[0], rendu->V1);
            EXPECT_EQ(rendu->Courbe->Vecteurs[9], rendu->V2);
            std::vector<CDbID> restes;
            for (t_Point_KIV* p : PatternFixture::chain(g.get()))
                restes.push_back(p->Get_Num_ID());
            // Same identifiers in the same order: the dividing point is gone and no free point was
            // lost.
            EXPECT_EQ(restes, libres);
            EXPECT_TRUE(at(*rendu->V1, 20, 0));
        } else {
            // On success there is no restore, so l is still the object in the group and may be
            // compared by address.
            EXPECT_EQ(ancien, l);
            EXPECT_EQ(chainOf(g.get()), (std::vector<Lien_Objet*>{nouveau, l}));
            // The two ends and the dividing point.
            EXPECT_EQ(PatternFixture::chain(g.get()).size(), 3u);
            EXPECT_EQ(PatternFixture::ring(g->Premier_Gabarit), anneau);
        }
    }
}

TEST(GroupLinkAttach, EndsAtTheVectorsPlaceTakeTheVector)
{
    {
        SCOPED_TRACE("a shared free end goes after its last link");
        ChainedLinks e;
        t_Point_KIV* ancien = e.fixture.freePoint(1, 1);
        t_Point_KIV* p = e.fixture.freePoint(5, 0);
        t_Point_KIV* q = e.fixture.freePoint(5, 5);
        // Within the point tolerance, beyond the library's.
        t_Point_KIV* v = e.fixture.freePoint(1, 1.00005);
        // This point is the start of one link and the end of another. It can be freed once both
        // have let go of it, and not after the first.
        Lien_Objet* l1 = e.hang(ancien, p, "l1");
        Lien_Objet* l2 = e.hangCurved(q, t_Point2D(3, 5), ancien, "l2");
        Lien_Objet* l3 = e.hang(v, q, "l3");
        e.g->Attacher_Liens_Selon_Vecteur(v);
        EXPECT_EQ(l1->V1, v);
        EXPECT_EQ(l2->V2, v);
        // The curve holds its end vectors too. If only the link were changed, the curve would
        // still point to the freed vector.
        EXPECT_EQ(l2->Courbe->Vecteurs[9], v);
        EXPECT_EQ(l3->V1, v);
        // The attachment has destroyed the point, so the fixture has to give it up or it would be
        // freed twice.
        e.fixture.released(ancien);
        std::vector<t_Point_KIV*> const libres = PatternFixture::chain(e.g);
        EXPECT_EQ(libres, (std::vector<t_Point_KIV*>{p, q, v}));
    }
    {
        SCOPED_TRACE("a contour end stays in its ring");
        ChainedLinks e;
        Gabarit_Objet* gabarit = e.fixture.outline({{0, 0}, {10, 0}, {10, 10}});
        // The corner at (10, 0), exactly where the free point v is placed.
        t_Point_KIV* coin = PatternFixture::ring(gabarit)[1];
        t_Point_KIV* p = e.fixture.freePoint(20, 0);
        t_Point_KIV* v = e.fixture.freePoint(10, 0);
        Lien_Objet* l = e.hang(p, coin, "l");
        // The link moves to v, but the old end belongs to a contour: freeing it as a free end
        // would break the ring.
        e.g->Attacher_Liens_Selon_Vecteur(v);
        EXPECT_EQ(l->V2, v);
        EXPECT_EQ(PatternFixture::ring(gabarit)[1], coin);
        EXPECT_TRUE(PatternFixture::ringIsConsistent(gabarit));
        // The vector that took the end is still listed as a free point of the group.
        EXPECT_EQ(PatternFixture::chain(e.g), (std::vector<t_Point_KIV*>{p, v}));
    }
    {
        SCOPED_TRACE("ends too far stay");
        ChainedLinks e;
        t_Point_KIV* p = e.fixture.freePoint(1, 1);
        t_Point_KIV* q = e.fixture.freePoint(5, 5);
        t_Point_KIV* v = e.fixture.freePoint(1, 1.0002);
        Lien_Objet* l = e.hang(p, q, "l");
        // At 0.0002 the end is left alone, while 0.00005 was close enough in the first case, so
        // the tolerance lies between the two.
        e.g->Attacher_Liens_Selon_Vecteur(v);
        EXPECT_EQ(l->V1, p);
    }
}

TEST(GroupLinkSuperposed, TheFirstLinkAtTheSamePlaceEvenItself)
{
    ChainedLinks e;
    t_Point_KIV* a = e.fixture.freePoint(0, 0);
    t_Point_KIV* b = e.fixture.freePoint(10, 0);
    // A millionth away from a, which still counts as the same place.
    t_Point_KIV* a2 = e.fixture.freePoint(0, 0.000001);
    t_Point_KIV* c = e.fixture.freePoint(0, 10);
    Lien_Objet* ac = e.hang(a, c, "ac");
    Lien_Objet* ab = e.hang(a, b, "ab");
    Lien_Objet* ba = e.hang(b, a2, "ba");
    Lien_Objet* trouve = nullptr;
    // The link ba runs the other way and starts the comparison from b, yet it matches: direction
    // does not count. The answer is ab because it comes earlier in the chain than ba itself.
    EXPECT_TRUE(e.g->Avoir_Lien_Superpose(ba, &trouve));
    EXPECT_EQ(trouve, ab);
    // Nothing else lies on this link, so the search returns the very link it was given. A caller
    // looking for another one has to compare.
    EXPECT_TRUE(e.g->Avoir_Lien_Superpose(ac, &trouve));
    EXPECT_EQ(trouve, ac);
    Lien_Objet ailleurs;
    L_Set_V1_V2(&ailleurs, b, c);
    // Set beforehand to show that a search without a result leaves the output untouched.
    trouve = ba;
    EXPECT_FALSE(e.g->Avoir_Lien_Superpose(&ailleurs, &trouve));
    EXPECT_EQ(trouve, ba);
}

TEST(GroupOutlinesToLinks, AContourBecomesLinksInContourOrder)
{
    struct Row
    {
        char const* name;
        // Whether a first and a last corner are given; without them the whole contour is turned.
        bool bornes;
        std::vector<std::string> liens;
        // Indexes of the corners that stay on the contour. Between A and C it is B, index 1, that
        // leaves; A and C stay because the rest of the contour, by way of D, still needs them.
        std::vector<int> contour;
    };
    Row const rows[] = {
        {"the whole contour", false, {"ab", "bc", "cd", "da"}, {}},
        {"from A to C", true, {"ab", "bc"}, {0, 2, 3}},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        ChainedLinks e;
        Gabarit_Objet* gabarit = e.fixture.outline({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
        std::vector<t_Point_KIV*> const coins = PatternFixture::ring(gabarit);
        Courbe_Objet* courbe = e.fixture.curve(gabarit, coins[1], t_Point2D(15, 5), coins[2]);
        // The curve passes to its link.
        e.fixture.released(courbe);
        t_Point_KIV* de = row.bornes ? coins[0] : nullptr;
        t_Point_KIV* a = row.bornes ? coins[2] : nullptr;
        ASSERT_TRUE(e.g->Transformer_Gabarit_En_Liens(gabarit, de, a));
        std::vector<Lien_Objet*> const liens = chainOf(e.g);
        ASSERT_EQ(liens.size(), row.liens.size());
        std::string const noms = "abcd";
        for (std::size_t k = 0; k < liens.size(); ++k) {
            e.names[liens[k]] = row.liens[k];
            // The letters of a link name give the indexes of its ends: in bc, b is at 1 and c at 2
            // in abcd. The order of the links in the chain is checked along with them.
            EXPECT_EQ(liens[k]->V1, coins[noms.find(row.liens[k][0])]) << row.liens[k];
            EXPECT_EQ(liens[k]->V2, coins[noms.find(row.liens[k][1])]) << row.liens[k];
            EXPECT_EQ(liens[k]->Courbe, row.liens[k] == "bc" ? courbe : nullptr) << row.liens[k];
        }
        EXPECT_EQ(gabarit->Premiere_Courbe, nullptr);
        // Vectors 2 to 9, at the indexes 1 to 8, are the inner points of the curve. They leave the
        // ring together with the curve.
        for (int k = 2; k <= 9; ++k)
            EXPECT_FALSE(G_Est_Vecteur_Contour(gabarit, courbe->Vecteurs[k - 1]));
        std::vector<t_Point_KIV*> reste;
        for (int k : row.contour)
            reste.push_back(coins[k]);
        EXPECT_EQ(PatternFixture::ring(gabarit), reste);
        // The ends taken off the contour are free points of the group now.
        for (t_Point_KIV* coin : coins) {
            bool const sur_contour = std::find(reste.begin(), reste.end(), coin) != reste.end();
            // Each corner is in exactly one place, on the contour or among the free points. Being
            // in both would let two owners free it, and being in neither would lose it.
            EXPECT_NE(G_Est_Vecteur_Groupe(e.g, coin), sur_contour);
        }
        e.checkTrees();
    }
}

TEST(GroupOutlinesToLinks, ARefusedLinkIsFreedWithItsCurve)
{
    // One hard point closed on itself by a curve: its only stretch joins the point to itself.
    ChainedLinks e;
    // A single corner, so the ring has to be built by hand around it.
    Gabarit_Objet* gabarit = e.fixture.outline({{0, 0}});
    t_Point_KIV* p = gabarit->Premier_Vecteur;
    Courbe_Objet* boucle = new Courbe_Objet(p, t_Point2D(5, 5), p);
    Calcule_Courbe(boucle);
    t_Point_KIV* precedent = p;
    // Weaves the eight inner points of the curve into the ring after p; the two lines after the
    // loop close it back onto p.
    for (int k = 1; k <= 8; ++k) {
        boucle->Vecteurs[k]->Vecteur_Precedent = precedent;
        precedent->Vecteur_Suivant = boucle->Vecteurs[k];
        precedent = boucle->Vecteurs[k];
    }
    precedent->Vecteur_Suivant = p;
    p->Vecteur_Precedent = precedent;
    gabarit->Premiere_Courbe = boucle;
    // The sanitizer's leak check sees a link or curve left behind.
    EXPECT_FALSE(e.g->Transformer_Gabarit_En_Liens(gabarit, nullptr, nullptr));
    // The link would have p at both ends, which the chain refuses, so the group stays without
    // links.
    EXPECT_EQ(e.g->Premier_Lien, nullptr);
    // The curve has already left the outline when the link is refused. Nothing else holds it then,
    // so it must be freed with the link.
    EXPECT_EQ(gabarit->Premiere_Courbe, nullptr);
    EXPECT_THROW(e.g->Transformer_Gabarit_En_Liens(nullptr, nullptr, nullptr), AssertionError);
}

TEST(GroupOutlinesToLinks, EveryOutlineTurnsAndOnlyTheFirstStays)
{
    ChainedLinks e;
    Gabarit_Objet* premier = e.fixture.outline({{0, 0}, {10, 0}, {10, 10}});
    Gabarit_Objet* second = e.fixture.outline({{20, 0}, {30, 0}, {30, 10}, {20, 10}});
    Gabarit_Objet* troisieme = e.fixture.outline({{40, 0}, {50, 0}});
    // The call destroys the outlines after the first, so the fixture gives up both before it runs.
    e.fixture.released(second);
    e.fixture.released(troisieme);
    ASSERT_TRUE(e.g->Transformer_Gabarits_En_Liens());
    // The first outline stays as an empty shell, with no vector and no next outline.
    EXPECT_EQ(e.g->Premier_Gabarit, premier);
    EXPECT_EQ(premier->Gabarit_Suivant, nullptr);
    EXPECT_EQ(premier->Premier_Vecteur, nullptr);
    // Each outline gives as many links as it has corners. The last one has two corners and gives
    // two links, one there and one back.
    EXPECT_EQ(chainOf(e.g).size(), 3u + 4u + 2u);
    e.checkTrees();
}

TEST(GroupOutlinesToLinks, ALaterOutlineHoldingACornerIsRefusedWhileStillListed)
{
    ChainedLinks e;
    Gabarit_Objet* premier = e.fixture.outline({{0, 0}, {10, 0}, {10, 10}});
    Gabarit_Objet* second = e.fixture.outline({{20, 0}, {30, 0}, {30, 10}});
    t_Coin_Couture* coin = new t_Coin_Couture();
    // A corner hung on the second outline, which makes the call refuse that outline.
    second->Premier_Coin = coin;
    KivTest::expectThrow<FatalError>([&] { e.g->Transformer_Gabarits_En_Liens(); }, "Unexpected error.");
    // The refusal comes before the outline is taken off the list, so it is still reachable and the
    // fixture can destroy it.
    EXPECT_EQ(premier->Gabarit_Suivant, second);
    // Taken off the outline before it is deleted, so that the cleanup of the outline does not meet
    // a freed corner.
    second->Premier_Coin = nullptr;
    delete coin;
    e.checkTrees();
}
