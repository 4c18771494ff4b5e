// Seam corners: their sides, construction, selection, the corner list of an
// outline with its misuses refused, the lookups by seam, vector and seam
// identifiers, the changes driven by mirrors, and the corner record read back
// from golden, truncated and hostile bytes.

#include "Laybook/pattern/seams/Coin_Couture.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/LegacyExceptions.h"
#include "Laybook/containers/NIntListe.h"
#include "Laybook/pattern/links/Lien_Objet.h"
#include "Laybook/pattern/outlines/Gabarit_Objet.h"
#include "tests/Laybook/LaybookTestSupport.h"
#include "tests/Laybook/pattern/seams/SeamFixture.h"
#include "tests/support/Throws.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

using KivSystem::AssertionError;
using KivSystem::FatalError;
using LaybookTest::fromHexText;
using LaybookTest::hexText;
using LaybookTest::Reading;
using LaybookTest::recordBytes;
using SeamTest::SeamFixture;

namespace {

// Collects the chain in list order by following Coin_Suivant directly, independently of the COIN_
// walkers under test. The cap of 100 turns an accidental cycle into a failed comparison instead of
// an endless loop.
std::vector<t_Coin_Couture*> coins(Gabarit_Objet const* gabarit)
{
    std::vector<t_Coin_Couture*> liste;
    for (t_Coin_Couture* c = gabarit->Premier_Coin; c != nullptr && liste.size() < 100; c = c->Coin_Suivant)
        liste.push_back(c);
    return liste;
}

// Three more corners after the fixture's, appended field by field.
struct FourCorners
{
    // c1 is the fixture's own corner. The links are set by hand so that the list tests do not rest
    // on COIN_Ajouter_Coin_Fin; the struct has no destructor and frees none of the corners.
    explicit FourCorners(SeamFixture& f) : c1(f.coin)
    {
        c2 = new t_Coin_Couture();
        c3 = new t_Coin_Couture();
        c4 = new t_Coin_Couture();
        c1->Coin_Suivant = c2;
        c2->Coin_Suivant = c3;
        c3->Coin_Suivant = c4;
    }
    t_Coin_Couture* c1;
    t_Coin_Couture* c2;
    t_Coin_Couture* c3;
    t_Coin_Couture* c4;
};

// The fixture's outline with four seams: A, B and two more.
void quatreCoutures(SeamFixture& f)
{
    // A and B hold ranks 1 and 2, so these two become 3 and 4, the ranks the record tests use.
    COU_Ajouter_Couture_Fin(f.gabarit, new t_Couture_Std(f.p[2], f.p[3]));
    COU_Ajouter_Couture_Fin(f.gabarit, new t_Couture_Std(f.p[3], f.p[0]));
}

} // namespace

TEST(CornerSides, IncrementAndMapping)
{
    struct Row
    {
        int avant, rendu, apres;
    };
    // The postfix operator returns the old value and steps 1 to 2 and 2 to 3; 0 and 9 come back
    // unchanged without an error, while the end value below throws.
    for (Row const& r : {Row{1, 1, 2}, Row{2, 2, 3}, Row{0, 0, 0}, Row{9, 9, 9}}) {
        e_Cote_Coin cote = e_Cote_Coin(r.avant);
        EXPECT_EQ(cote++, e_Cote_Coin(r.rendu)) << r.avant;
        EXPECT_EQ(cote, e_Cote_Coin(r.apres)) << r.avant;
    }
    e_Cote_Coin fin = e_Cote_Coin_Fin;
    KivTest::expectThrow<FatalError>([&] { fin++; }, "Unexpected error.");

    // A seam enters a corner by its arrival end and leaves it by its departure end. Values that
    // are neither side are not refused: here they fall back on departure, and in the reverse
    // mapping on the incoming side.
    EXPECT_EQ(COIN_Avoir_Cote_Couture(e_Cote_Coin_Entrant), e_Cote_Couture_Arrivee);
    for (int cote : {0, 2, 3})
        EXPECT_EQ(COIN_Avoir_Cote_Couture(e_Cote_Coin(cote)), e_Cote_Couture_Depart) << cote;
    EXPECT_EQ(COIN_Avoir_Cote_Coin(e_Cote_Couture_Depart), e_Cote_Coin_Sortant);
    for (int cote : {0, 2, 3})
        EXPECT_EQ(COIN_Avoir_Cote_Coin(e_Cote_Couture(cote)), e_Cote_Coin_Entrant) << cote;
}

TEST(CornerObject, ConstructionSelectionAndCharacteristics)
{
    SeamFixture f;
    // This corner belongs to no outline, so the unique_ptr is its owner.
    std::unique_ptr<t_Coin_Couture> neuf(COIN_Nouveau_Coin());
    EXPECT_EQ(neuf->Type, 1);
    EXPECT_EQ(neuf->Distance_De_Coupe, 0.0);
    EXPECT_FALSE(neuf->Selectionne);
    EXPECT_FALSE(neuf->Coin_User);
    EXPECT_EQ(neuf->Couture_Entrante, nullptr);
    EXPECT_EQ(neuf->Couture_Sortante, nullptr);
    t_NIntListe<t_Objet_KIV*> sous_objets;
    neuf->Ajouter_Sous_Objets(&sous_objets);
    EXPECT_EQ(sous_objets.Get_Nb_Elements(), 0);

    // An end of seam, either way round, becomes a user corner of type 21.
    struct Row
    {
        t_Couture* entrante;
        t_Couture* sortante;
        short type;
        bool user;
    };
    for (Row const& r : {Row{f.A, nullptr, 21, true}, Row{nullptr, f.B, 21, true}, Row{f.A, f.B, 1, false},
                         Row{nullptr, nullptr, 21, true}}) {
        // Starts from the opposite of the expected flag, so the check below passes only if
        // Initialiser_Coin really writes it, to false as well as to true.
        neuf->Coin_User = !r.user;
        neuf->Initialiser_Coin(r.entrante, r.sortante);
        EXPECT_EQ(neuf->Type, r.type);
        EXPECT_EQ(neuf->Coin_User, r.user);
        EXPECT_EQ(COIN_Get_Couture(neuf.get(), e_Cote_Coin_Entrant), r.entrante);
        // Side 7 is not a real side: the getter compares with the incoming side and answers the
        // outgoing seam for the rest.
        EXPECT_EQ(COIN_Get_Couture(neuf.get(), e_Cote_Coin(7)), r.sortante);
    }

    // Selecting a corner that is not a user corner is silently ignored, with no exception. Once
    // the user flag is set, the same call takes effect, so the flag has to come first.
    COIN_Set_Selection(f.coin, true);
    EXPECT_FALSE(f.coin->Selectionne);
    COIN_Set_Est_Coin_User(f.coin, true);
    COIN_Set_Selection(f.coin, true);
    EXPECT_TRUE(f.coin->Selectionne);
    COIN_Set_Selection(f.coin, false);
    EXPECT_FALSE(f.coin->Selectionne);

    COIN_Set_Type(f.coin, 8);
    COIN_Set_Distance_De_Coupe(f.coin, 1.25);
    COIN_Set_Selection(f.coin, true);
    EXPECT_EQ(COIN_Get_Type(f.coin), 8);
    EXPECT_EQ(COIN_Get_Distance_De_Coupe(f.coin), 1.25);
    EXPECT_TRUE(COIN_Get_Est_Coin_User(f.coin));
    // Copies type, cut distance, selection and user flag, but not the seams: f.coin joins A and B,
    // while neuf keeps the two nulls left by the last row above.
    COIN_Copier_Caracteristiques(f.coin, neuf.get());
    EXPECT_EQ(neuf->Type, 8);
    EXPECT_EQ(neuf->Distance_De_Coupe, 1.25);
    EXPECT_TRUE(neuf->Selectionne);
    EXPECT_TRUE(neuf->Coin_User);
    EXPECT_EQ(neuf->Couture_Entrante, nullptr);
    EXPECT_EQ(neuf->Couture_Sortante, nullptr);

    // Here the side is a plain number: 1 sets the incoming seam and 0 the outgoing one.
    COIN_Set_Couture(neuf.get(), 1, f.B);
    COIN_Set_Couture(neuf.get(), 0, f.A);
    EXPECT_EQ(neuf->Couture_Entrante, f.B);
    EXPECT_EQ(neuf->Couture_Sortante, f.A);
}

TEST(CornerObject, NullArgumentsAreRefused)
{
    SeamFixture f;
    t_Coin_Couture* aucun = nullptr;
    t_Coin_Couture* trouve = nullptr;
    t_Couture* couture = nullptr;
    // Each call has one null among otherwise valid arguments, so the assertion can only come from
    // that null. COIN_Retirer_Et_Eliminer appears with a null address and also with the address of
    // a null pointer, because it must check both levels.
    std::vector<std::function<void()>> appels = {
        [&] { COIN_Get_Type(aucun); },
        [&] { COIN_Set_Type(aucun, 1); },
        [&] { COIN_Get_Distance_De_Coupe(aucun); },
        [&] { COIN_Set_Distance_De_Coupe(aucun, 1.0); },
        [&] { COIN_Get_Est_Coin_User(aucun); },
        [&] { COIN_Set_Est_Coin_User(aucun, true); },
        [&] { COIN_Set_Selection(aucun, true); },
        [&] { COIN_Get_Couture(aucun, e_Cote_Coin_Entrant); },
        [&] { COIN_Set_Couture(aucun, 1, f.A); },
        [&] { COIN_Copier_Caracteristiques(aucun, f.coin); },
        [&] { COIN_Copier_Caracteristiques(f.coin, aucun); },
        [&] { COIN_Avoir_Premier_Coin(nullptr); },
        [&] { COIN_Avoir_Coin_Suivant(aucun); },
        [&] { COIN_Avoir_Coin_Precedent(nullptr, f.coin); },
        [&] { COIN_Avoir_Coin_Precedent(f.gabarit, aucun); },
        [&] { COIN_Avoir_Nb_De_Coins(nullptr); },
        [&] { COIN_Avoir_Nb_De_Coins_User(nullptr); },
        [&] { COIN_Ajouter_Coin_Fin(nullptr, f.coin); },
        [&] { COIN_Ajouter_Coin_Fin(f.gabarit, aucun); },
        [&] { COIN_Retirer_Coin(nullptr, f.coin); },
        [&] { COIN_Retirer_Coin(f.gabarit, aucun); },
        [&] { COIN_Retirer_Et_Eliminer(f.gabarit, nullptr); },
        [&] { COIN_Retirer_Et_Eliminer(f.gabarit, &aucun); },
        [&] { COIN_Avoir_Coin_User_i_Non_Fin_Couture(nullptr, 1); },
        [&] { COIN_Est_Fin_De_Couture(aucun); },
        [&] { COIN_Est_Fin_De_Quelle_Couture(*f.coin, nullptr); },
        [&] { COIN_Avoir_Vecteur(aucun, e_Position_Couture_Frontiere); },
        [&] { COIN_Est_Vecteur_Frontiere(nullptr, f.p[0], &trouve); },
        [&] { COIN_Est_Vecteur_Frontiere(f.gabarit, nullptr, &trouve); },
        [&] { COIN_Avoir_Coin_Selon_Couture(nullptr, f.A, e_Cote_Couture_Depart); },
        [&] { COIN_Avoir_Coin_Selon_Couture(f.gabarit, couture, e_Cote_Couture_Depart); },
        [&] { COIN_Avoir_Coin_Equivalent_Selon_ID_Coutures(nullptr, f.gabarit, f.coin); },
        [&] { COIN_Avoir_Coin_Equivalent_Selon_ID_Coutures(f.gabarit, nullptr, f.coin); },
        [&] { COIN_Avoir_Coin_Equivalent_Selon_ID_Coutures(f.gabarit, f.gabarit, aucun); },
        [&] { COIN_Ajuster_Vecteur_Interne(aucun, f.p[0]); },
        [&] { COIN_Ajuster_Vecteur_Frontiere(aucun, f.p[0]); },
        [&] { COIN_Inverser_Apres_Symetrie(aucun); },
        [&] { t_Coin_Couture(nullptr, f.gabarit, f.coin, 1); },
        [&] { t_Coin_Couture(f.gabarit, nullptr, f.coin, 1); },
        [&] { t_Coin_Couture(f.gabarit, f.gabarit, aucun, 1); },
    };
    // The index printed on failure is the position of the call in the list above, counted from 0.
    for (std::size_t i = 0; i < appels.size(); ++i)
        EXPECT_THROW(appels[i](), AssertionError) << i;
    // The refused additions and removals must not have touched the outline, which still holds the
    // fixture's corner alone.
    EXPECT_EQ(coins(f.gabarit), (std::vector<t_Coin_Couture*>{f.coin}));
}

TEST(CornerList, WalkAppendAndRemove)
{
    SeamFixture f;
    Gabarit_Objet* vide = f.pattern.outline({{0, 0}, {1, 0}, {1, 1}});
    EXPECT_EQ(COIN_Avoir_Premier_Coin(vide), nullptr);
    EXPECT_EQ(COIN_Avoir_Nb_De_Coins(vide), 0);
    // A corner that is not in the list gives nullptr, just as the first corner does further down,
    // so a null answer does not tell the two cases apart.
    EXPECT_EQ(COIN_Avoir_Coin_Precedent(vide, f.coin), nullptr);

    FourCorners q(f);
    q.c2->Coin_User = true;
    q.c4->Coin_User = true;
    EXPECT_EQ(COIN_Avoir_Nb_De_Coins(f.gabarit), 4);
    EXPECT_EQ(COIN_Avoir_Nb_De_Coins_User(f.gabarit), 2);
    EXPECT_EQ(COIN_Avoir_Coin_Suivant(q.c1), q.c2);
    EXPECT_EQ(COIN_Avoir_Coin_Precedent(f.gabarit, q.c1), nullptr);
    EXPECT_EQ(COIN_Avoir_Coin_Precedent(f.gabarit, q.c3), q.c2);

    // Removing the head has to move Premier_Coin on to c2. The removed corner keeps its own
    // Coin_Suivant, so it still points into the list it has left.
    COIN_Retirer_Coin(f.gabarit, q.c1);
    EXPECT_EQ(coins(f.gabarit), (std::vector<t_Coin_Couture*>{q.c2, q.c3, q.c4}));
    EXPECT_EQ(q.c1->Coin_Suivant, q.c2);
    COIN_Retirer_Coin(f.gabarit, q.c3);
    EXPECT_EQ(coins(f.gabarit), (std::vector<t_Coin_Couture*>{q.c2, q.c4}));
    // Appending must clear that stale link. If c1 still pointed at c2, the chain would run c2, c4,
    // c1, c2 and never end.
    COIN_Ajouter_Coin_Fin(f.gabarit, q.c1);
    EXPECT_EQ(q.c1->Coin_Suivant, nullptr);
    EXPECT_EQ(coins(f.gabarit), (std::vector<t_Coin_Couture*>{q.c2, q.c4, q.c1}));

    COIN_Ajouter_Coin_Fin(vide, q.c3);
    // Unlinks the corner, deletes it and sets the caller's pointer to null. c3 pointed at c4 when
    // it was removed; the empty list checked here shows that c4 was not dragged into this outline.
    COIN_Retirer_Et_Eliminer(vide, &q.c3);
    EXPECT_EQ(q.c3, nullptr);
    EXPECT_EQ(vide->Premier_Coin, nullptr);
}

TEST(CornerList, MisuseIsRefusedAndChangesNothing)
{
    SeamFixture f;
    FourCorners q(f);
    std::vector<t_Coin_Couture*> const avant = coins(f.gabarit);
    // A corner already in the list is refused at either end. The tail matters because its
    // Coin_Suivant is null: a test of that link alone would take c4 for a free corner, and
    // appending it would make it point at itself.
    for (t_Coin_Couture* liste : {q.c1, q.c4}) {
        EXPECT_THROW(COIN_Ajouter_Coin_Fin(f.gabarit, liste), AssertionError);
        EXPECT_EQ(coins(f.gabarit), avant);
        EXPECT_EQ(q.c4->Coin_Suivant, nullptr);
    }
    t_Coin_Couture* etranger = new t_Coin_Couture();
    // Pointing into the list does not make a corner a member; membership means being reached from
    // the outline's first corner.
    etranger->Coin_Suivant = q.c3;
    EXPECT_THROW(COIN_Retirer_Coin(f.gabarit, etranger), AssertionError);
    t_Coin_Couture* garde = etranger;
    // On refusal the corner is neither deleted nor its pointer cleared, so the caller still owns
    // it and frees it at the end of the test.
    EXPECT_THROW(COIN_Retirer_Et_Eliminer(f.gabarit, &etranger), AssertionError);
    EXPECT_EQ(etranger, garde);
    EXPECT_THROW(COIN_Retirer_Et_Eliminer(nullptr, &q.c1), AssertionError);
    EXPECT_NE(q.c1, nullptr);
    EXPECT_EQ(coins(f.gabarit), avant);
    delete etranger;
}

TEST(CornerList, UserCornersThatAreNoEndOfSeam)
{
    SeamFixture f;
    FourCorners q(f);
    // c1: user, both seams; c2: not user; c3: user, incoming only; c4: user, outgoing only.
    q.c1->Coin_User = true;
    // c2 gets an outgoing seam so that only its missing user flag can exclude it.
    q.c2->Couture_Sortante = f.A;
    q.c3->Coin_User = true;
    q.c3->Couture_Entrante = f.B;
    q.c4->Coin_User = true;
    q.c4->Couture_Sortante = f.A;
    struct Row
    {
        short i;
        t_Coin_Couture* attendu;
    };
    // The index counts from 1 over the corners that qualify, not over the whole list: c2 and c3
    // are skipped, so c4, with its outgoing seam, is number 2. An index past the last one gives
    // nullptr, whereas 0 and negative values throw.
    for (Row const& r : {Row{1, q.c1}, Row{2, q.c4}, Row{3, nullptr}})
        EXPECT_EQ(COIN_Avoir_Coin_User_i_Non_Fin_Couture(f.gabarit, r.i), r.attendu) << r.i;
    for (short i : {0, -1})
        KivTest::expectThrow<FatalError>([&] { COIN_Avoir_Coin_User_i_Non_Fin_Couture(f.gabarit, i); },
                                         "Unexpected error.");
}

TEST(CornerQueries, SeamsAndVectorsAtTheCorner)
{
    SeamFixture f;
    t_Couture* seule = nullptr;
    EXPECT_FALSE(COIN_Est_Fin_De_Couture(f.coin));
    // Set beforehand so that the null below proves the output is written even when the answer is
    // false.
    seule = f.B;
    EXPECT_FALSE(COIN_Est_Fin_De_Quelle_Couture(*f.coin, &seule));
    EXPECT_EQ(seule, nullptr);

    t_Coin_Couture entrant;
    entrant.Couture_Entrante = f.A;
    t_Coin_Couture sortant;
    sortant.Couture_Sortante = f.B;
    t_Coin_Couture vide;
    // A corner is an end of seam as soon as one side is missing, and also when both are. With
    // neither seam the answer is true and the seam returned is null, so callers must test the
    // pointer even after a true.
    for (t_Coin_Couture* c : {&entrant, &sortant, &vide}) {
        EXPECT_TRUE(COIN_Est_Fin_De_Couture(c));
        EXPECT_TRUE(COIN_Est_Fin_De_Quelle_Couture(*c, &seule));
        EXPECT_EQ(seule, c == &entrant ? f.A : c == &sortant ? f.B : nullptr);
    }

    // The incoming seam gives the vectors by its end; without it, the outgoing by its start.
    EXPECT_EQ(COIN_Avoir_Vecteur(f.coin, e_Position_Couture_Frontiere), f.p[1]);
    EXPECT_EQ(COIN_Avoir_Vecteur(f.coin, e_Position_Couture_Interne), f.i1);
    EXPECT_EQ(COIN_Avoir_Vecteur(&sortant, e_Position_Couture_Frontiere), f.p[1]);
    // For the control position the outgoing side gives the control vector of its internal curve,
    // while the incoming side, tested next, has none to give and returns null.
    EXPECT_EQ(COIN_Avoir_Vecteur(&sortant, e_Position_Couture_Controle), f.B->Segment_Interne->Courbe->Vecteur_Ctl);
    EXPECT_EQ(COIN_Avoir_Vecteur(&entrant, e_Position_Couture_Controle), nullptr);
    // With no seam on either side there is nothing to read a vector from, and this is an
    // assertion, not a null result.
    EXPECT_THROW(COIN_Avoir_Vecteur(&vide, e_Position_Couture_Frontiere), AssertionError);

    // The side is the seam's, not the corner's: the arrival of A is looked up among incoming
    // seams, the departure of B among outgoing ones. A starts, and B ends, at no corner of this
    // outline, hence the two nulls.
    EXPECT_EQ(COIN_Avoir_Coin_Selon_Couture(f.gabarit, f.A, e_Cote_Couture_Arrivee), f.coin);
    EXPECT_EQ(COIN_Avoir_Coin_Selon_Couture(f.gabarit, f.B, e_Cote_Couture_Depart), f.coin);
    EXPECT_EQ(COIN_Avoir_Coin_Selon_Couture(f.gabarit, f.A, e_Cote_Couture_Depart), nullptr);
    EXPECT_EQ(COIN_Avoir_Coin_Selon_Couture(f.gabarit, f.B, e_Cote_Couture_Arrivee), nullptr);
}

TEST(CornerQueries, CornerAtABoundaryVector)
{
    SeamFixture f;
    t_Coin_Couture* trouve = nullptr;
    EXPECT_TRUE(COIN_Est_Vecteur_Frontiere(f.gabarit, f.p[1], &trouve));
    EXPECT_EQ(trouve, f.coin);
    // trouve still holds the corner from the call before, so the null that follows shows that a
    // failed lookup clears it.
    EXPECT_FALSE(COIN_Est_Vecteur_Frontiere(f.gabarit, f.p[2], &trouve));
    EXPECT_EQ(trouve, nullptr);

    // A corner with no seam has no vector: met before a match, it stops the walk.
    t_Coin_Couture* vide = new t_Coin_Couture();
    // Placed in front of the fixture's corner, which would otherwise match first and end the walk.
    vide->Coin_Suivant = f.coin;
    f.gabarit->Premier_Coin = vide;
    EXPECT_THROW(COIN_Est_Vecteur_Frontiere(f.gabarit, f.p[1], &trouve), AssertionError);
}

TEST(CornerQueries, EquivalentCornerBySeamIdentifiers)
{
    SeamFixture f;
    // A second outline whose seams have identifiers of their own, so nothing matches between the
    // two until the test assigns them.
    SeamFixture cible;
    t_Coin_Couture* fin_de_B = new t_Coin_Couture();
    fin_de_B->Couture_Entrante = cible.B;
    cible.coin->Coin_Suivant = fin_de_B;

    // k is in neither outline; the lookup needs only the seams it carries.
    t_Coin_Couture k;
    k.Couture_Entrante = f.A;
    k.Couture_Sortante = f.B;
    EXPECT_EQ(COIN_Avoir_Coin_Equivalent_Selon_ID_Coutures(cible.gabarit, f.gabarit, &k), nullptr);

    // The incoming seam's namesake decides; the corner where it ends.
    cible.B->Set_Num_ID(f.A->Get_Num_ID());
    // cible.B also starts at cible.coin, but k matched it through its incoming seam, so the corner
    // wanted is the one where cible.B arrives.
    EXPECT_EQ(COIN_Avoir_Coin_Equivalent_Selon_ID_Coutures(cible.gabarit, f.gabarit, &k), fin_de_B);
    // Without one, the outgoing seam's: the corner where it starts.
    cible.B->Set_Num_ID(f.B->Get_Num_ID());
    EXPECT_EQ(COIN_Avoir_Coin_Equivalent_Selon_ID_Coutures(cible.gabarit, f.gabarit, &k), cible.coin);
    // A namesake that ends at no corner falls back on the outgoing seam.
    cible.A->Set_Num_ID(f.A->Get_Num_ID());
    // cible.A now bears the identifier of k's incoming seam but arrives at no corner. cible.B
    // still has the outgoing seam's identifier, and it starts at cible.coin.
    cible.coin->Couture_Entrante = nullptr;
    EXPECT_EQ(COIN_Avoir_Coin_Equivalent_Selon_ID_Coutures(cible.gabarit, f.gabarit, &k), cible.coin);
}

TEST(CornerChanges, AdjustingAndMirroring)
{
    SeamFixture f;
    t_Point_KIV* nouveau = f.internalPoint(9, 2);
    // Both seams must keep meeting in one vector, so the end of A and the start of B move
    // together.
    COIN_Ajuster_Vecteur_Interne(f.coin, nouveau);
    EXPECT_EQ(f.A->Segment_Interne->V2, nouveau);
    EXPECT_EQ(f.B->Segment_Interne->V1, nouveau);
    // The curve keeps its own array of vectors, whose first entry has to follow V1 or the segment
    // and its curve would start at different points.
    EXPECT_EQ(f.B->Segment_Interne->Courbe->Vecteurs[0], nouveau);
    EXPECT_EQ(f.A->Segment_Interne->V1, f.i0);
    COIN_Ajuster_Vecteur_Frontiere(f.coin, f.p[2]);
    EXPECT_EQ(f.A->Vecteur_Frontiere_2, f.p[2]);
    EXPECT_EQ(f.B->Vecteur_Frontiere_1, f.p[2]);
    // Only the ends that meet at the corner move; the far end of A stays where it was.
    EXPECT_EQ(f.A->Vecteur_Frontiere_1, f.p[0]);

    // One seam only: the other side is left alone.
    t_Coin_Couture seul;
    seul.Couture_Sortante = f.A;
    COIN_Ajuster_Vecteur_Frontiere(&seul, f.p[3]);
    EXPECT_EQ(f.A->Vecteur_Frontiere_1, f.p[3]);

    struct Row
    {
        short avant, apres;
    };
    // Mirroring reverses the direction of travel, so the two seams trade places and the one-sided
    // types swap in pairs, 2 with 3 and 4 with 5. The remaining types tried here stay as they are.
    for (Row const& r : {Row{2, 3}, Row{3, 2}, Row{4, 5}, Row{5, 4}, Row{1, 1}, Row{21, 21}, Row{8, 8}}) {
        f.coin->Type = r.avant;
        // Set again for each row, because the call before has swapped the two seams.
        f.coin->Couture_Entrante = f.A;
        f.coin->Couture_Sortante = f.B;
        COIN_Inverser_Apres_Symetrie(f.coin);
        EXPECT_EQ(f.coin->Type, r.apres) << r.avant;
        EXPECT_EQ(f.coin->Couture_Entrante, f.B);
        EXPECT_EQ(f.coin->Couture_Sortante, f.A);
    }
}

TEST(CornerRecord, GoldenBytesAndVersions)
{
    SeamFixture f;
    quatreCoutures(f);
    t_Couture* troisieme = COU_Avoir_Couture_Selon_Index(f.gabarit, 3);
    // Corner 7, type 21, cut 2.5, a user corner, incoming the third seam, no outgoing.
    QByteArray const golden = fromHexText("00000007 0015 40200000 0001 0003 0000");
    t_Coin_Couture coin;
    {
        Reading lu(golden);
        // 391 is the first version whose records begin with the identifier.
        coin.read(lu.stream, 391, f.gabarit);
        EXPECT_EQ(lu.position(), 16);
    }
    Reading sept(fromHexText("00000007"));
    EXPECT_EQ(coin.Get_Num_ID(), CDbID::read(sept.stream));
    EXPECT_EQ(coin.Type, 21);
    EXPECT_EQ(coin.Distance_De_Coupe, 2.5);
    EXPECT_TRUE(coin.Coin_User);
    // Selection is not part of the record.
    EXPECT_FALSE(coin.Selectionne);
    EXPECT_EQ(coin.Couture_Entrante, troisieme);
    EXPECT_EQ(coin.Couture_Sortante, nullptr);
    // Whatever the version given, the identifier goes out.
    for (int version : {390, 391, 5000})
        EXPECT_EQ(hexText(recordBytes([&](QDataStream& s) { coin.write(s, version, f.gabarit); })), hexText(golden))
            << version;

    // Up to 390 there is no identifier: the last twelve bytes are read, the
    // identifier given at construction is kept.
    t_Coin_Couture ancien;
    // Taken before reading, to show that a record without an identifier leaves this one in place.
    CDbID const propre = ancien.Get_Num_ID();
    {
        Reading lu(golden.mid(4));
        ancien.read(lu.stream, 390, f.gabarit);
        EXPECT_EQ(lu.position(), 12);
    }
    EXPECT_EQ(ancien.Get_Num_ID(), propre);
    EXPECT_EQ(ancien.Couture_Entrante, troisieme);

    struct Saut
    {
        int version;
        qint64 octets;
    };
    for (Saut const& s : {Saut{390, 12}, Saut{391, 16}}) {
        // Two records in a row leave bytes to spare, so skipping too far shows in the position
        // instead of being stopped by the end of the stream. skip must move exactly as far as read
        // does, or whatever follows the corner would be misread.
        Reading lu(golden + golden);
        t_Coin_Couture::skip(lu.stream, s.version);
        EXPECT_EQ(lu.position(), s.octets) << s.version;
    }
}

TEST(CornerRecord, IdentifierWrittenAndReadBack)
{
    SeamFixture f;
    t_Coin_Couture source;
    // The distance is stored in single precision, and 0.1 has no exact form: it comes back as
    // double(0.1f), not as the double 0.1.
    source.Distance_De_Coupe = 0.1;
    source.Selectionne = true;
    source.Coin_User = true;
    source.Couture_Entrante = f.A;
    source.Couture_Sortante = f.B;
    QByteArray const octets = recordBytes([&](QDataStream& s) { source.write(s, 391, f.gabarit); });
    ASSERT_EQ(octets.size(), 16);
    // The first four bytes are left out of the comparison because the identifier depends on how
    // many objects the process has numbered before. The last two fields are the ranks of A and B.
    EXPECT_EQ(hexText(octets.mid(4)), "00 01 3D CC CC CD 00 01 00 01 00 02");

    t_Coin_Couture lu;
    Reading r(octets);
    lu.read(r.stream, 391, f.gabarit);
    EXPECT_EQ(lu.Get_Num_ID(), source.Get_Num_ID());
    EXPECT_EQ(lu.Distance_De_Coupe, double(0.1f));
    EXPECT_FALSE(lu.Selectionne);
    EXPECT_EQ(lu.Couture_Entrante, f.A);
    EXPECT_EQ(lu.Couture_Sortante, f.B);
    // The rounding happens once: the value read is already a float, so writing it again gives the
    // same bytes.
    EXPECT_EQ(hexText(recordBytes([&](QDataStream& s) { lu.write(s, 391, f.gabarit); })), hexText(octets));
}

TEST(CornerRecord, SeamRanksThatNameNoSeamGiveAnEmptySide)
{
    SeamFixture f;
    quatreCoutures(f);
    // The outline has four seams, so 0005 is the first rank past the end; FFFF and 8000 are
    // negative as signed 16-bit numbers. Unlike a short record, a rank without a seam raises
    // nothing.
    for (char const* rang : {"0009", "0000", "FFFF", "8000", "0005"}) {
        t_Coin_Couture coin;
        // A seam is put in beforehand, so the null below shows that read cleared the side and did
        // not merely leave it.
        coin.Couture_Entrante = f.A;
        Reading lu(fromHexText((std::string("0001 00000000 0000 ") + rang + " " + rang).c_str()));
        coin.read(lu.stream, 390, f.gabarit);
        EXPECT_EQ(coin.Couture_Entrante, nullptr) << rang;
        EXPECT_EQ(coin.Couture_Sortante, nullptr) << rang;
    }
    // Any non-zero user flag is a user corner.
    t_Coin_Couture coin;
    // In FF00 the low byte is zero, so the flag has to be tested as a whole. Ranks 4 and 1 are the
    // two ends of the valid range.
    Reading lu(fromHexText("0001 00000000 FF00 0004 0001"));
    coin.read(lu.stream, 390, f.gabarit);
    EXPECT_TRUE(coin.Coin_User);
    EXPECT_EQ(coin.Couture_Entrante, COU_Avoir_Couture_Selon_Index(f.gabarit, 4));
    EXPECT_EQ(coin.Couture_Sortante, f.A);
}

TEST(CornerRecord, ShortAndHostileRecordsLeaveTheCornerAsItWas)
{
    SeamFixture f;
    quatreCoutures(f);
    QByteArray const golden = fromHexText("00000007 0015 40200000 0001 0003 0000");
    // Fills a corner with values that differ from the record's, then expects the read to throw and
    // every one of them to survive. That holds only if read decodes and checks the whole record
    // before it assigns a field; assigning as it goes would leave a mixture.
    auto verifierIntact = [&](QByteArray const& octets, int version, std::string const& cas) {
        t_Coin_Couture coin;
        coin.Type = 5;
        coin.Distance_De_Coupe = 1.5;
        coin.Couture_Sortante = f.B;
        CDbID const id = coin.Get_Num_ID();
        Reading lu(octets);
        EXPECT_THROW(coin.read(lu.stream, version, f.gabarit), t_Exception_IO_Semantique) << cas;
        EXPECT_EQ(coin.Get_Num_ID(), id) << cas;
        EXPECT_EQ(coin.Type, 5) << cas;
        EXPECT_EQ(coin.Distance_De_Coupe, 1.5) << cas;
        EXPECT_FALSE(coin.Coin_User) << cas;
        EXPECT_EQ(coin.Couture_Entrante, nullptr) << cas;
        EXPECT_EQ(coin.Couture_Sortante, f.B) << cas;
    };
    // Every length from 0 to 15 is tried, so the stream runs out at each field boundary and inside
    // each field; at 15 only the last byte of the outgoing rank is missing.
    for (int n = 0; n < 16; ++n)
        verifierIntact(golden.left(n), 391, "truncated to " + std::to_string(n));
    for (int n = 0; n < 12; ++n)
        verifierIntact(golden.mid(4).left(n), 390, "old, truncated to " + std::to_string(n));
    // The cut distance has to be finite, whatever the other fields hold.
    verifierIntact(fromHexText("00000007 0015 7FC00000 0001 0003 0000"), 391, "NaN");
    verifierIntact(fromHexText("00000007 0015 7F800000 0001 0003 0000"), 391, "infinity");
    verifierIntact(fromHexText("00000007 0015 FF800000 0001 0003 0000"), 391, "minus infinity");
    verifierIntact(fromHexText("00000000 0015 40200000 0001 0003 0000"), 391, "unknown identifier");
    verifierIntact(fromHexText("7FFFFFFF 0015 40200000 0001 0003 0000"), 391, "identifier past the counter");

    // One identifier near the top of the int32 range once used up the counter for the
    // whole process (the first row as the fuzzer found it): refused, the counter
    // left as it was.
    for (char const* octets : {"7FFFFFFE FFFF FC030000 FFFF FFFF FFFF", "40000001 0015 40200000 0001 0003 0000"}) {
        // Read before verifierIntact builds its corner, whose constructor takes one number: that
        // accounts for the + 1 expected below. A larger jump would mean the refused identifier had
        // moved the counter.
        std::int32_t const compteur = CDbID::s_prochain_disponible;
        verifierIntact(fromHexText(octets), 5000, octets);
        EXPECT_EQ(CDbID::s_prochain_disponible, compteur + 1) << "one number for the corner read into; " << octets;
    }
    // New corners can still be numbered after the refusals.
    EXPECT_NO_THROW(t_Coin_Couture());
    // Saved before the corner is built, so the restoration at the end undoes both the number it
    // took and any advance caused by the large identifier it reads.
    std::int32_t const compteur = CDbID::s_prochain_disponible;
    t_Coin_Couture coin;
    // 40000000 is the largest identifier accepted, one below the 40000001 refused above; it is
    // taken over and written back unchanged.
    Reading lu(fromHexText("40000000 0015 40200000 0001 0003 0000"));
    coin.read(lu.stream, 5000, f.gabarit);
    EXPECT_EQ(hexText(recordBytes([&](QDataStream& s) { coin.Get_Num_ID().write(s); })), "40 00 00 00");
    // Later tests of this process number their objects from where they were.
    CDbID::s_prochain_disponible = compteur;
}
