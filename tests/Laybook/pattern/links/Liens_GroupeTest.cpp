// The links of a group: walking and indexing the chain, lookups at a vector and the
// operations that move link ends. Links are hung on the group by hand and taken off
// by hand.

#include "Laybook/pattern/links/Liens_Groupe.h"
#include "Laybook/base/LegacyExceptions.h"
#include "Laybook/containers/NIntListe.h"
#include "Laybook/pattern/groups/Lieu_Point.h"
#include "Laybook/pattern/links/Lien_Objet.h"
#include "Laybook/pattern/outlines/Courbe_Objet.h"
#include "Laybook/pattern/points/Listes_Vecteurs.h"
#include "tests/Laybook/ChainedLinks.h"
#include "tests/Laybook/LaybookTestSupport.h"
#include "tests/Laybook/PatternFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using LaybookTest::PatternFixture;

namespace {

// A group whose links the test hangs by hand; free vectors the operations add are
// taken off and destroyed with it.
struct LinkedGroup
{
    // The group pointer comes from the fixture, which works because the fixture is declared before
    // it and is therefore built first.
    LinkedGroup() : g(fixture.group()) {}
    // The chain is emptied first, then each link loses its curve and is freed, and only then do
    // the added vectors go, once no link ends on them. The fixture and its group are still alive
    // while this runs.
    ~LinkedGroup()
    {
        g->Premier_Lien = nullptr;
        g->Lien_Courant = nullptr;
        for (Lien_Objet* lien : liens) {
            lien->Lien_Suivant = nullptr;
            Retire_Et_Detruit_Courbe_De_Lien(lien);
            delete lien;
        }
        for (t_Point_KIV* point : ajoutes) {
            G_Retirer_Un_Vecteur_Groupe(g, point);
            Detruire_Vecteur_Objet(&point);
        }
    }

    // Appends at the tail, so the chain keeps the order of the calls and the first link made has
    // index 1. Walking by the address of the next pointer lets an empty chain take the same path.
    Lien_Objet* link(t_Point_KIV* a, t_Point_KIV* b, short type = 0)
    {
        Lien_Objet* lien = new Lien_Objet();
        L_Set_V1_V2(lien, a, b);
        lien->Type = type;
        Lien_Objet** fin = &g->Premier_Lien;
        while (*fin != nullptr)
            fin = &(*fin)->Lien_Suivant;
        *fin = lien;
        liens.push_back(lien);
        return lien;
    }

    // The curve starts at V1, so link and curve run the same way.
    Lien_Objet* curvedLink(t_Point_KIV* a, t_Point2D const& controle, t_Point_KIV* b)
    {
        Lien_Objet* lien = link(a, b);
        lien->Courbe = new Courbe_Objet(a, controle, b);
        Calcule_Courbe(lien->Courbe);
        return lien;
    }

    // The free vector the operation added (the group's last one); forgotten by the fixture.
    t_Point_KIV* added()
    {
        // Call it right after the operation, because another vector made in between would be taken
        // for the added one. The group must hold at least one vector. If a later operation
        // destroys the result, the test has to remove it from ajoutes itself.
        t_Point_KIV* p = g->Premier_Vecteur;
        while (p->Vecteur_Suivant != nullptr)
            p = p->Vecteur_Suivant;
        ajoutes.push_back(p);
        return p;
    }

    PatternFixture fixture;
    Groupe_Objet* g;
    std::vector<Lien_Objet*> liens;
    std::vector<t_Point_KIV*> ajoutes;
};

} // namespace

TEST(GroupLinks, CountIndexAndCursorSteps)
{
    LinkedGroup e;
    EXPECT_EQ(Gr_Nb_De_Liens_Du_Groupe(e.g), 0);
    short code = -1;
    EXPECT_EQ(G_Voir_Lien_Suivant(e.g, &code), nullptr);
    EXPECT_EQ(code, 0);
    // The two lookups report a bad index differently: an assertion error here, and an input
    // exception from the one used for reading.
    EXPECT_THROW(Gr_Avoir_Lien_i(e.g, 1), KivSystem::AssertionError);
    EXPECT_THROW(Gr_Avoir_Lien_i_Lecture(e.g, 1), t_Exception_IO_Semantique);

    t_Point_KIV* a = e.fixture.freePoint(0, 0);
    t_Point_KIV* b = e.fixture.freePoint(1, 0);
    Lien_Objet* l1 = e.link(a, b);
    Lien_Objet* l2 = e.link(b, a);
    // Has the same ends as the first link, so an index lookup that compared ends instead of the
    // link itself would answer 1 for it.
    Lien_Objet* l3 = e.link(a, b);
    Lien_Objet ailleurs;
    EXPECT_EQ(Gr_Nb_De_Liens_Du_Groupe(e.g), 3);
    EXPECT_EQ(Gr_Avoir_Index_Lien(e.g, &ailleurs), -1);
    struct Row
    {
        short i;
        Lien_Objet* lien;
    };
    // Indices start at 1. Below that or past the last link, the plain lookup gives null and the
    // reading one throws.
    for (Row const& row : {Row{-1, nullptr}, Row{0, nullptr}, Row{1, l1}, Row{2, l2}, Row{3, l3}, Row{4, nullptr}}) {
        SCOPED_TRACE(row.i);
        EXPECT_EQ(Gr_Avoir_Lien_i_Aux(e.g, row.i), row.lien);
        if (row.lien != nullptr) {
            EXPECT_EQ(Gr_Avoir_Index_Lien(e.g, row.lien), row.i);
            EXPECT_EQ(Gr_Avoir_Lien_i_Lecture(e.g, row.i), row.lien);
        } else {
            EXPECT_THROW(Gr_Avoir_Lien_i_Lecture(e.g, row.i), t_Exception_IO_Semantique);
        }
    }
    // Peeking leaves the cursor, stepping moves it.
    G_Premier_Lien(e.g);
    EXPECT_EQ(G_Voir_Lien_Suivant(e.g, &code), l2);
    EXPECT_EQ(e.g->Lien_Courant, l1);
    EXPECT_EQ(G_Lien_Suivant(e.g), l2);
    EXPECT_EQ(G_Lien_Suivant(e.g), l3);
    // On the last link peeking gives null while the cursor stays there. The step that follows
    // moves it off the chain, and one more step stays at null.
    EXPECT_EQ(G_Voir_Lien_Suivant(e.g, &code), nullptr);
    EXPECT_EQ(G_Lien_Suivant(e.g), nullptr);
    EXPECT_EQ(G_Lien_Suivant(e.g), nullptr);
}

TEST(GroupLinks, LinkIndexNamesACurvedLinksControlVector)
{
    LinkedGroup e;
    t_Point_KIV* a = e.fixture.freePoint(0, 0);
    t_Point_KIV* b = e.fixture.freePoint(10, 0);
    e.link(a, b);
    Lien_Objet* courbe = e.curvedLink(a, t_Point2D(5, 5), b);
    // Index 2 is the curved link. Index 1 is a straight link without a control vector and 3 is
    // past the end, so both are refused.
    EXPECT_EQ(Trouve_Vecteur_Selon_Index(e.g, 0, 0, 0, 0, 2, false), courbe->Courbe->Vecteur_Ctl);
    EXPECT_EQ(Trouve_Vecteur_Selon_Index(e.g, 0, 0, 0, 0, 2, true), courbe->Courbe->Vecteur_Ctl);
    for (short index : {1, 3}) {
        SCOPED_TRACE(index);
        // With the last argument true the failure must be the input exception; with false any
        // exception will do.
        EXPECT_THROW(Trouve_Vecteur_Selon_Index(e.g, 0, 0, 0, 0, index, true), t_Exception_IO_Semantique);
        EXPECT_ANY_THROW(Trouve_Vecteur_Selon_Index(e.g, 0, 0, 0, 0, index, false));
    }
}

TEST(GroupLinks, LookupsAtAVector)
{
    LinkedGroup e;
    t_Point_KIV* a = e.fixture.freePoint(0, 0);
    t_Point_KIV* b = e.fixture.freePoint(1, 0);
    t_Point_KIV* c = e.fixture.freePoint(2, 0);
    t_Point_KIV* d = e.fixture.freePoint(3, 0);
    Lien_Objet* ab = e.link(a, b);
    Lien_Objet* bc = e.link(b, c);
    Lien_Objet *premier = nullptr, *second = nullptr, *trouve = nullptr;
    EXPECT_EQ(G_Est_Dans_Combien_Liens(e.g, b), 2);
    EXPECT_TRUE(G_Est_Au_Centre_De_2_Liens(e.g, b, &premier, &second));
    EXPECT_EQ(premier, ab);
    EXPECT_EQ(second, bc);
    EXPECT_FALSE(G_Est_Au_Centre_De_2_Liens(e.g, d, &premier, &second));
    EXPECT_EQ(G_Autre_Lien(e.g, ab, b), bc);
    // Without a link to exclude there must be exactly one at the vector: a has only ab, but b has
    // two and so gives null.
    EXPECT_EQ(G_Autre_Lien(e.g, nullptr, a), ab);
    EXPECT_EQ(G_Autre_Lien(e.g, nullptr, b), nullptr);
    // Asked as c and b although the link runs from b to c. The cursor is left on the link that was
    // found.
    EXPECT_TRUE(G_Sont_Lies(e.g, c, b, &trouve));
    EXPECT_EQ(trouve, bc);
    EXPECT_EQ(e.g->Lien_Courant, bc);
    // A vector is not linked to itself. The failed search also clears the output, which still held
    // bc, and the cursor.
    EXPECT_FALSE(G_Sont_Lies(e.g, b, b, &trouve));
    EXPECT_EQ(trouve, nullptr);
    EXPECT_EQ(e.g->Lien_Courant, nullptr);
    t_NIntListe<Lien_Objet*> liste;
    EXPECT_EQ(G_Est_Dans_Et_Quels_Liens(e.g, b, &liste), 2);
    EXPECT_EQ(liste.Get_Premier(), ab);

    // A third link at b, or a curved one, and b is no longer between two.
    Lien_Objet* bd = e.link(b, d);
    EXPECT_EQ(G_Autre_Lien(e.g, ab, b), nullptr);
    EXPECT_EQ(e.g->Lien_Courant, nullptr) << "stopped past the second candidate, the last link";
    EXPECT_FALSE(G_Est_Au_Centre_De_2_Liens(e.g, b, &premier, &second));
    Lien_Objet* courbe = e.curvedLink(c, t_Point2D(2, 5), d);
    // d has exactly two links here, bd and the curved one, so it is the curve and not the count
    // that rules it out.
    EXPECT_FALSE(G_Est_Au_Centre_De_2_Liens(e.g, d, &premier, &second));
    // Only the straight one of a straight and a curved link between c and d.
    e.link(d, c);
    t_NIntListe<Lien_Objet*> droits;
    EXPECT_TRUE(G_Sont_Lies_Droit(e.g, c, d, &droits));
    ASSERT_EQ(droits.Get_Nb_Elements(), 1);
    EXPECT_NE(droits.Get_Premier(), courbe);
    Lien_Objet* standard = nullptr;
    // d now has links of type 10 and of type 0, so the search has to pick by type as well as by
    // vector.
    bd->Type = 10;
    EXPECT_TRUE(G_Est_Dans_Un_Lien_Standard(e.g, d, 10, &standard));
    EXPECT_EQ(standard, bd);
    EXPECT_EQ(e.g->Lien_Courant, bd);
    EXPECT_FALSE(G_Est_Dans_Un_Lien_Standard(e.g, a, 10, &standard));
    EXPECT_EQ(standard, nullptr);

    // Position, V1 first.
    t_Point_KIV* pres = e.fixture.loosePoint(0.000005, 0);
    t_Point_KIV* extremite = nullptr;
    EXPECT_TRUE(L_Vecteur_Est_Sur_Extremite_De_Ce_Lien(ab, pres, &extremite));
    EXPECT_EQ(extremite, a);
    EXPECT_FALSE(L_Vecteur_Est_Sur_Extremite_De_Ce_Lien(bc, pres, &extremite));
    EXPECT_EQ(extremite, nullptr);
}

TEST(GroupLinks, ReplacingAVectorMovesLinkEndsAndCurves)
{
    LinkedGroup e;
    t_Point_KIV* a = e.fixture.freePoint(0, 0);
    t_Point_KIV* b = e.fixture.freePoint(10, 0);
    t_Point_KIV* n = e.fixture.freePoint(0, 3);
    Lien_Objet* courbe = e.curvedLink(a, t_Point2D(5, 5), b);
    Lien_Objet* contour = e.link(a, b, 10);
    // Moves only the type 0 link. The link of type 10 between the same vectors keeps its end, and
    // the cursor has run off the chain afterwards.
    Gr_Remplacer_Vecteur_Dans_Liens_Standards(e.g, a, n);
    EXPECT_EQ(courbe->V1, n);
    EXPECT_EQ(courbe->Courbe->Vecteurs[0], n);
    EXPECT_EQ(contour->V1, a);
    EXPECT_EQ(e.g->Lien_Courant, nullptr);
    // Puts the curved link back on a, and its curve's first point goes with it.
    Gr_Remplacer_Vecteur_Dans_Objets(e.g, n, a);
    EXPECT_EQ(courbe->V1, a);
    EXPECT_EQ(courbe->Courbe->Vecteurs[0], a);
}

TEST(GroupLinks, DetachingAndAttachingBack)
{
    LinkedGroup e;
    t_Point_KIV* v = e.fixture.freePoint(0, 0);
    t_Point_KIV* a = e.fixture.freePoint(1, 0);
    t_Point_KIV* b = e.fixture.freePoint(2, 0);
    Lien_Objet* l1 = e.link(v, a);
    Lien_Objet* l2 = e.link(b, v);
    Lien_Objet* l3 = e.link(v, b, 10);
    // All three links move, the type 10 one too, onto a new free vector that keeps v's identifier.
    // Two vectors of the group then share one identifier until they are attached again.
    G_Detacher_Tous_Les_Liens_Sur_Un_Vecteur(e.g, v);
    t_Point_KIV* c = e.added();
    EXPECT_EQ(c->Get_Num_ID(), v->Get_Num_ID());
    EXPECT_EQ(G_Est_Dans_Combien_Liens(e.g, v), 0);
    EXPECT_EQ(G_Est_Dans_Combien_Liens(e.g, c), 3);
    EXPECT_EQ(l2->V2, c);

    // Attaching back: the detached copy lies on v, loses its links and is destroyed.
    e.ajoutes.pop_back();
    G_Attacher_Tous_Les_Liens_Sur_Un_Vecteur(e.g, v, e_Attacher_Standard);
    EXPECT_EQ(l1->V1, v);
    EXPECT_EQ(l2->V2, v);
    EXPECT_EQ(l3->V1, v);
    EXPECT_FALSE(G_Est_Vecteur_Groupe(e.g, c));

    // The standard form moves only type 0 links, onto a copy with a fresh identifier.
    G_Detacher_Tous_Les_Liens_Standards_Sur_Un_Vecteur(e.g, v);
    t_Point_KIV* s = e.added();
    EXPECT_NE(s->Get_Num_ID(), v->Get_Num_ID());
    EXPECT_EQ(l1->V1, s);
    EXPECT_EQ(l2->V2, s);
    EXPECT_EQ(l3->V1, v);
    // As above, attaching destroys the copy, so the list must let go of it beforehand.
    e.ajoutes.pop_back();
    G_Attacher_Tous_Les_Liens_Standards_Sur_Un_Vecteur(e.g, v);
    EXPECT_EQ(l1->V1, v);
    EXPECT_EQ(e.g->Lien_Courant, nullptr);

    // A curve point is left alone.
    t_Point_KIV* interne = e.fixture.freePoint(7, 7, 3);
    e.link(interne, a);
    G_Detacher_Tous_Les_Liens_Sur_Un_Vecteur(e.g, interne);
    EXPECT_EQ(G_Est_Dans_Combien_Liens(e.g, interne), 1);
}

TEST(GroupLinks, AttachMovesOnlyNearbyFreeVectors)
{
    struct Row
    {
        char const* name;
        double dx;
        bool contour;
        bool moves;
    };
    // 0.000005 lies within the attaching distance and 0.00002 beyond it. The third row is just as
    // near as the first, so only being on a contour holds it back.
    for (Row const& row : {Row{"free, near", 0.000005, false, true}, Row{"free, too far", 0.00002, false, false},
                           Row{"contour, near", 0.000005, true, false}}) {
        SCOPED_TRACE(row.name);
        LinkedGroup e;
        t_Point_KIV* v = e.fixture.freePoint(5, 5);
        t_Point_KIV* autre = e.fixture.freePoint(9, 9);
        t_Point_KIV* proche = row.contour
            ? PatternFixture::ring(e.fixture.outline({{5 + row.dx, 5}, {8, 0}, {0, 8}}))[0]
            : e.fixture.freePoint(5 + row.dx, 5);
        Lien_Objet* lien = e.link(proche, autre);
        Lien_Objet* deja = e.link(v, autre);
        G_Attacher_Tous_Les_Liens_Sur_Un_Vecteur(e.g, v, e_Attacher_Apres_Miroir);
        EXPECT_EQ(lien->V1, row.moves ? v : proche);
        EXPECT_EQ(deja->V1, v);
        EXPECT_TRUE(G_Est_Vecteur_Groupe(e.g, v));
        if (row.moves) {
            // A free vector whose links were taken over is removed and destroyed, so the fixture
            // has to be told to forget it.
            EXPECT_FALSE(G_Est_Vecteur_Groupe(e.g, proche));
            e.fixture.released(proche);
        }
    }
}

TEST(GroupLinks, DetachingAlongAContour)
{
    LinkedGroup e;
    std::vector<t_Point_KIV*> anneau = PatternFixture::ring(e.fixture.outline({{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
    t_Point_KIV* libre = e.fixture.freePoint(20, 20);
    for (t_Point_KIV* p : anneau)
        e.link(p, libre);
    // vb right after va: nothing moves.
    G_Detacher_Liens_Contour_Entre(e.g, anneau[0], anneau[1]);
    EXPECT_EQ(Gr_Nb_De_Liens_Du_Groupe(e.g), 4);
    EXPECT_EQ(G_Est_Dans_Combien_Liens(e.g, anneau[1]), 1);
    // vb elsewhere: every other vector of the contour is detached, then the error.
    EXPECT_EQ(
        LaybookTest::thrownText<KivSystem::FatalError>([&] { G_Detacher_Liens_Contour_Entre(e.g, anneau[0], libre); }),
        "Cannot delete");
    // The walk looks for libre, passes corners 1 to 3, detaches each and comes back to its start,
    // which keeps its link. The detaching is not undone when the error is raised.
    EXPECT_EQ(G_Est_Dans_Combien_Liens(e.g, anneau[0]), 1);
    for (int k = 1; k < 4; ++k)
        EXPECT_EQ(G_Est_Dans_Combien_Liens(e.g, anneau[k]), 0) << k;
    // One new free vector per detached contour vector, after the fixture's own.
    for (t_Point_KIV* p = libre->Vecteur_Suivant; p != nullptr; p = p->Vecteur_Suivant)
        e.ajoutes.push_back(p);
    EXPECT_EQ(e.ajoutes.size(), 3u);
    EXPECT_THROW(G_Detacher_Liens_Contour_Entre(e.g, nullptr, libre), KivSystem::AssertionError);
}

TEST(GroupLinks, NoIdenticalLinksNothingRemoved)
{
    LinkedGroup e;
    EXPECT_THROW(Retirer_Liens_Identiques(nullptr), KivSystem::AssertionError);
    Retirer_Liens_Identiques(e.g);
    t_Point_KIV* a = e.fixture.freePoint(0, 0);
    t_Point_KIV* b = e.fixture.freePoint(10, 0);
    // At the same place as b but a different vector, so a link to it is not identical to one that
    // ends on b.
    t_Point_KIV* b2 = e.fixture.freePoint(10, 0);
    e.link(a, b);
    e.link(a, b2);
    e.curvedLink(a, t_Point2D(5, 5), b);
    // Same ends as the other curve, but its control point is 0.00002 away, enough to make it a
    // different link.
    e.curvedLink(b, t_Point2D(5, 5.00002), a);
    Retirer_Liens_Identiques(e.g);
    EXPECT_EQ(Gr_Nb_De_Liens_Du_Groupe(e.g), 4);
}

// Removal through the chain: the links below are hung and freed as the group does it.

TEST(GroupLinkRemoval, ACurvedLinkGoesWithItsCurveAndInnerVectorsNotItsEnds)
{
    LaybookTest::ChainedLinks e;
    t_Point_KIV* a = e.fixture.freePoint(0, 0);
    t_Point_KIV* b = e.fixture.freePoint(10, 0);
    Lien_Objet* droit = e.hang(a, b, "d");
    Lien_Objet* courbe = e.hangCurved(a, t_Point2D(5, 5), b, "c");
    // Pointers 1 to 8, without the two ends, copied before the removal because the curve is gone
    // afterwards. They are only compared with later, never followed.
    std::vector<t_Point_KIV*> rendus(courbe->Courbe->Vecteurs + 1, courbe->Courbe->Vecteurs + 9);
    rendus.push_back(courbe->Courbe->Vecteur_Ctl);
    // Takes the address of the pointer and sets it to null, so droit is all that remains. The end
    // vectors stay in the group.
    Retirer_Et_Detruire_Lien(e.g, &courbe);
    EXPECT_EQ(courbe, nullptr);
    EXPECT_EQ(LaybookTest::chainOf(e.g), std::vector<Lien_Objet*>{droit});
    EXPECT_EQ(PatternFixture::chain(e.g), (std::vector<t_Point_KIV*>{a, b}));
    // The curve's own vectors went back to the pool: the next one out is among them.
    t_Point_KIV* suivant = Nouveau_Vecteur_Objet();
    EXPECT_NE(std::find(rendus.begin(), rendus.end(), suivant), rendus.end());
    Detruire_Vecteur_Objet(&suivant);
    EXPECT_EQ(e.trees(), "d");
    e.checkTrees();
}

TEST(GroupLinkRemoval, ALinkOfAnotherGroupIsRefusedUntouched)
{
    LaybookTest::ChainedLinks e;
    LaybookTest::ChainedLinks autre;
    t_Point_KIV* a = e.fixture.freePoint(0, 0);
    t_Point_KIV* b = e.fixture.freePoint(10, 0);
    e.hang(a, b, "d");
    t_Point_KIV* c = autre.fixture.freePoint(0, 0);
    t_Point_KIV* d = autre.fixture.freePoint(10, 0);
    // A curved link shows best whether the refusal comes early enough: the curve and both ends
    // must be untouched, so membership has to be settled before anything is taken apart.
    Lien_Objet* etranger = autre.hangCurved(c, t_Point2D(5, 5), d, "c");
    Courbe_Objet* const courbe = etranger->Courbe;
    EXPECT_EQ(LaybookTest::thrownText<KivSystem::FatalError>([&] { Retirer_Et_Detruire_Lien(e.g, &etranger); }),
              "Remove link fail.");
    EXPECT_EQ(etranger->Courbe, courbe);
    EXPECT_EQ(etranger->V1, c);
    EXPECT_EQ(etranger->V2, d);
    EXPECT_EQ(LaybookTest::chainOf(autre.g), std::vector<Lien_Objet*>{etranger});
    e.checkTrees();
    autre.checkTrees();
}

TEST(GroupLinkRemoval, TheRunBetweenTwoVectorsAndItsInnerVectors)
{
    LaybookTest::ChainedLinks e;
    t_Point_KIV* va = e.fixture.freePoint(0, 0);
    t_Point_KIV* x1 = e.fixture.freePoint(5, 5);
    t_Point_KIV* x2 = e.fixture.freePoint(10, 0);
    t_Point_KIV* vb = e.fixture.freePoint(15, 5);
    t_Point_KIV* ailleurs = e.fixture.freePoint(0, 20);
    Lien_Objet* premier = e.hang(va, x1, "1");
    // Hung from x2 to x1, against the run, so the walk must go on to the other end of each link
    // and not simply to its V2.
    e.hang(x2, x1, "2");
    e.hang(x2, vb, "3");
    Lien_Objet* autre = e.hang(va, ailleurs, "4");
    t_NIntListe<t_Point_KIV*> internes;
    // The first link given sets the direction; link 4 also starts at va but lies outside the run
    // and stays. The inner vectors are listed in walking order and remain in the group.
    L_Tout_Retirer_Liens_Entre_2(e.g, premier, va, vb, &internes);
    EXPECT_EQ(LaybookTest::chainOf(e.g), std::vector<Lien_Objet*>{autre});
    ASSERT_EQ(internes.Get_Nb_Elements(), 2);
    EXPECT_EQ(internes.Get_Premier(), x1);
    EXPECT_EQ(internes.Get_Dernier(), x2);
    EXPECT_EQ(PatternFixture::chain(e.g), (std::vector<t_Point_KIV*>{va, x1, x2, vb, ailleurs}));
    EXPECT_EQ(e.trees(), "4");
    e.checkTrees();
}

TEST(GroupLinkRemoval, IdenticalLinksLeaveTheFirstOfEach)
{
    LaybookTest::ChainedLinks e;
    t_Point_KIV* a = e.fixture.freePoint(0, 0);
    t_Point_KIV* b = e.fixture.freePoint(10, 0);
    t_Point_KIV* c = e.fixture.freePoint(0, 10);
    Lien_Objet* ab = e.hang(a, b, "ab");
    // The same two vectors the other way round count as identical.
    e.hang(b, a, "ba");
    Lien_Objet* ac = e.hang(a, c, "ac");
    e.hang(a, b, "ab2");
    Lien_Objet* courbe = e.hangCurved(a, t_Point2D(5, 5), b, "k");
    // Reversed, with the same control point, so it matches the first curve. The curve is not taken
    // for a copy of the straight ab, so six links come down to three.
    e.hangCurved(b, t_Point2D(5, 5), a, "k2");
    Retirer_Liens_Identiques(e.g);
    EXPECT_EQ(LaybookTest::chainOf(e.g), (std::vector<Lien_Objet*>{ab, ac, courbe}));
    e.checkTrees();
}
