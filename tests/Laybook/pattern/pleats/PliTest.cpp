// The pleat object: its slots, widths, centres and kinds, its punches and notches,
// the outline's list of pleats, membership, copies and vector replacement.

#include "Laybook/containers/NIntListe.h"
#include "Laybook/pattern/mirrors/Miroir.h"
#include "Laybook/pattern/points/Point_Caract.h"
#include "tests/Laybook/pattern/pleats/PleatFixture.h"
#include "tests/support/Throws.h"

#include <gtest/gtest.h>

#include <memory>

using namespace LaybookTest;

namespace {

// Owns a pleat that stands in no list. It cuts the successor link and then deletes directly,
// without taking the pleat out of an outline; used on a listed pleat, it would leave the list
// pointing at freed memory.
struct PliDeleter
{
    void operator()(t_Pli* pli) const
    {
        pli->Pli_Suivant = nullptr;
        delete pli;
    }
};
using PliLibre = std::unique_ptr<t_Pli, PliDeleter>;

// Follows Pli_Suivant from the outline's first pleat, so a comparison with the result checks both
// membership and order. The walk stops at 100 pleats: a list that had become a ring gives a failed
// comparison instead of an endless loop. The outline must not be null.
std::vector<t_Pli*> listOf(Gabarit_Objet const* gabarit)
{
    std::vector<t_Pli*> plis;
    for (t_Pli* pli = gabarit->Premier_Pli; pli != nullptr && plis.size() < 100; pli = pli->Pli_Suivant)
        plis.push_back(pli);
    return plis;
}

} // namespace

// ---------------------------------------------------------------------------------
// Slots and derived values

TEST(Pleat, SlotsOutsideTheSchemeReadNullAndIgnoreWrites)
{
    PleatOutline f;
    // Three pairs have a side outside 1 and 2 with a position that exists, and three have a real
    // side with a position outside 1 to 6, so each coordinate is checked on its own.
    struct Row
    {
        short cote;
        short position;
    } const rows[] = {{0, 1}, {3, 1}, {-1, 6}, {1, 0}, {1, 7}, {2, -3}};
    for (Row const& row : rows) {
        SCOPED_TRACE(testing::Message() << "side " << row.cote << " position " << row.position);
        EXPECT_EQ(PLI_Get_Vecteur(f.a, row.cote, row.position), nullptr);
        PLI_Set_Vecteur(f.a, row.cote, row.position, f.v(1));
        // This query answers for base slots, so it shows that the refused write reached no base.
        // The reads after the loop cover centres and punches.
        EXPECT_FALSE(f.a->Refere_A_Pt_Interne(f.v(1)));
        EXPECT_FALSE(PLI_Get_Avec_Poincon(f.a, row.cote, row.position));
    }
    // Every slot of both sides kept what the fixture set.
    EXPECT_EQ(PLI_Get_Vecteur(f.a, 1, 1), f.v(2));
    EXPECT_EQ(PLI_Get_Vecteur(f.a, 1, 2), f.v(4));
    EXPECT_EQ(PLI_Get_Vecteur(f.a, 1, 6), f.v(3));
    EXPECT_EQ(PLI_Get_Vecteur(f.a, 1, 4), f.f1);
    EXPECT_EQ(PLI_Get_Vecteur(f.a, 2, 3), f.f2);
    EXPECT_EQ(PLI_Get_Vecteur(f.a, 2, 6), f.v(7));
    // The cap holds the base and centre vectors.
    EXPECT_EQ(f.a->Get_Capucin(1)->V_Ferme, f.v(2));
    EXPECT_EQ(f.a->Get_Capucin(1)->V_Autre, f.v(4));
    EXPECT_EQ(f.a->Get_Capucin(2)->V_Capucin, f.v(7));

    // The punch depth follows the same rule as the slots: side 3 reads as 0 and writes to sides 3
    // and 0 are dropped. The two real sides hold different depths, 1.0 and 0.5, so a stray 7.0 in
    // either would show.
    EXPECT_EQ(PLI_Get_Dist_Poincon(f.a, 3), 0.0);
    PLI_Set_Dist_Poincon(f.a, 3, 7.0);
    PLI_Set_Dist_Poincon(f.a, 0, 7.0);
    EXPECT_EQ(PLI_Get_Dist_Poincon(f.a, 1), 1.0);
    EXPECT_EQ(PLI_Get_Dist_Poincon(f.a, 2), 0.5);

    // Both caps take the cut distance; it is read from the first.
    PLI_Set_Dist_Cut_Capucin(f.a, 1.5);
    EXPECT_EQ(f.a->Get_Capucin(2)->Dist_Cut, 1.5);
    // Setting the second cap directly makes the two disagree, 1.5 against 3.0, which is how the
    // next check can tell which cap is read.
    f.a->Get_Capucin(2)->Dist_Cut = 3.0;
    EXPECT_EQ(PLI_Get_Dist_Cut_Capucin(f.a), 1.5);

    // Unlike the slot calls, which quietly ignore a bad side, asking for the cap of a side other
    // than 1 or 2 raises.
    for (short cote : {0, 3, -1})
        EXPECT_EQ(failure([&] { f.a->Get_Capucin(cote); }), "Unexpected error.") << cote;
}

// Both functions treat anything that is not side 1 as side 2, so 0, 3 and -1 give 1 rather than an
// error. A caller that needs a valid side must check it beforehand.
TEST(Pleat, OtherSideIsTwoOnlyForSideOne)
{
    struct Row
    {
        short cote;
        short autre;
    } const rows[] = {{1, 2}, {2, 1}, {0, 1}, {3, 1}, {-1, 1}};
    for (Row const& row : rows) {
        EXPECT_EQ(PLI_Avoir_Autre_Cote(row.cote), row.autre) << row.cote;
        EXPECT_EQ(PLI_Get_Position_Opposee(row.cote), row.autre) << row.cote;
    }
}

// The kind is 1 when the widths agree within a small tolerance or when the second is practically
// zero, and 2 otherwise. The order of the arguments matters: (10, 0) gives 1 but (0, 10) gives 2.
TEST(Pleat, KindFollowsTheTwoWidths)
{
    struct Row
    {
        double l1;
        double l2;
        short kind;
    } const rows[] = {{10, 10, 1}, {10, 10.000005, 1}, {10, 9, 2}, {10, 0, 1}, {0, 10, 2}, {10, 0.000005, 1}};
    for (Row const& row : rows)
        EXPECT_EQ(PLI_Get_Type(row.l1, row.l2), row.kind) << row.l1 << " " << row.l2;

    PleatOutline f;
    EXPECT_DOUBLE_EQ(PLI_Get_Largeur(f.a, 1), 20.0);
    EXPECT_DOUBLE_EQ(PLI_Get_Largeur(f.a, 2), 20.0);
    EXPECT_EQ(PLI_Get_Type(f.a), 1);
    // Side 1 of B runs from (30, 0) to (40, 0); side 2 now from (10, 10) to (30, 10).
    PLI_Set_Vecteur(f.b, 2, 2, f.v(7));
    // The widths are now 10 and 20: they differ and the second is not zero, hence kind 2.
    EXPECT_EQ(PLI_Get_Type(f.b), 2);
}

TEST(Pleat, CentreIsHalfwayOrTheFirstBaseWhenTheBasesCoincide)
{
    PleatOutline f;
    // Starts away from the expected (20, 0), so a call that wrote nothing would be noticed.
    t_Point_KIV* centre = f.loose(-1, -1);
    PLI_Get_V_Centre(f.a, 1, &centre);
    EXPECT_DOUBLE_EQ(centre->x, 20.0);
    EXPECT_DOUBLE_EQ(centre->y, 0.0);

    // Bases that coincide within the tolerance: the position of base 1, no division.
    t_Point_KIV* pres = f.loose(30.000001, 0.000002);
    PLI_Set_Vecteur(f.b, 1, 2, pres);
    PLI_Get_V_Centre(f.b, 1, &centre);
    // The comparison is exact on purpose. A computed midpoint would be about 30.0000005, so 30.0
    // proves that base 1 itself was taken.
    EXPECT_EQ(centre->x, 30.0);
    EXPECT_EQ(centre->y, 0.0);

    // The width is set about the centre; coinciding bases keep width 0, also when
    // they coincide only within the tolerance.
    PLI_Set_Largeur(f.b, 1, 10.0);
    EXPECT_EQ(f.v(4)->x, 30.0);
    EXPECT_EQ(f.v(4)->y, 0.0);
    EXPECT_EQ(pres->x, 30.000001);
    EXPECT_EQ(pres->y, 0.000002);
    *pres = t_Point2D(30, 0);
    PLI_Set_Largeur(f.b, 1, 10.0);
    EXPECT_EQ(f.v(4)->x, 30.0);
    EXPECT_EQ(pres->x, 30.0);
    PLI_Set_Largeur(f.a, 1, 10.0);
    // Half of the new width goes to each side of the centre at 20, giving 15 and 25. Vector 4 is
    // also base 1 of side 1 of B, so narrowing A moves B's base too; that is why the checks on B
    // come first.
    EXPECT_DOUBLE_EQ(f.v(2)->x, 15.0);
    EXPECT_DOUBLE_EQ(f.v(4)->x, 25.0);
    EXPECT_EQ(f.v(4)->y, 0.0);
}

// Width, kind, centre and width setting all need both bases of a side. The kind reads the widths
// of both sides, so one missing base on side 2 is enough to have it refused.
TEST(Pleat, SidesMissingABaseVectorAreRefusedNotDereferenced)
{
    PleatOutline f;
    t_Point_KIV* centre = f.loose();
    // The centre call takes the address of a pointer, so there are two ways to pass nothing: a
    // null address, and the address of a null pointer. Both are refused.
    t_Point_KIV* aucun = nullptr;
    PLI_Set_Vecteur(f.b, 2, 1, nullptr);
    EXPECT_EQ(failure([&] { PLI_Get_Largeur(f.b, 2); }), "assert");
    EXPECT_EQ(failure([&] { PLI_Get_Type(f.b); }), "assert");
    EXPECT_EQ(failure([&] { PLI_Get_V_Centre(f.b, 2, &centre); }), "assert");
    EXPECT_EQ(failure([&] { PLI_Set_Largeur(f.b, 2, 4.0); }), "assert");
    EXPECT_EQ(failure([&] { PLI_Get_Largeur(f.a, 3); }), "assert");
    EXPECT_EQ(failure([&] { PLI_Get_V_Centre(f.a, 1, &aucun); }), "assert");
    EXPECT_EQ(failure([&] { PLI_Get_V_Centre(f.a, 1, nullptr); }), "assert");
    // Nothing moved.
    EXPECT_EQ(f.v(9)->x, 10.0);
    EXPECT_EQ(f.v(10)->x, 0.0);
}

// Checks the class of the exception as well as its text, where the other tests compare just the
// string that failure returns. A null pleat raises an AssertionError, a side without a cap a
// FatalError.
TEST(Pleat, NullPleatIsRefusedWithInvalidOperation)
{
    KivTest::expectThrow<KivSystem::AssertionError>([] { PLI_Get_Vecteur(nullptr, 1, 1); }, "Invalid Operation");
    KivTest::expectThrow<KivSystem::AssertionError>([] { PLI_Detruire_Pli(nullptr); }, "Invalid Operation");
    KivTest::expectThrow<KivSystem::FatalError>(
        [] {
            t_Pli pli;
            pli.Get_Capucin(3);
        },
        "Unexpected error.");
}

// ---------------------------------------------------------------------------------
// Punches and notches

TEST(Pleat, PunchesAreMadeOnlyForAFreeSlotOfSidesOneAndTwo)
{
    PleatOutline f;
    short const avant = G_Nb_De_Vecteur_Groupe(f.group());
    // Sides 0 and 3 do not exist, positions 2 and 6 are a base and a centre, and the last two
    // pairs are punch slots that the fixture has already filled.
    struct Row
    {
        short cote;
        short position;
    } const refused[] = {{0, 3}, {3, 4}, {1, 2}, {1, 6}, {2, 3}, {1, 4}};
    for (Row const& row : refused) {
        EXPECT_EQ(failure([&] { PLI_Ajouter_Un_Poincon(f.group(), f.a, row.cote, row.position, true); }),
                  "Unexpected error.")
            << row.cote << " " << row.position;
    }
    // A refusal must come before a vector is put into the group, or the group would keep a point
    // that no pleat refers to.
    EXPECT_EQ(G_Nb_De_Vecteur_Groupe(f.group()), avant);

    PLI_Ajouter_Un_Poincon(f.group(), f.a, 2, 5, true);
    t_Point_KIV* poincon = PLI_Get_Vecteur(f.a, 2, 5);
    ASSERT_NE(poincon, nullptr);
    EXPECT_EQ(poincon->Type_Vecteur, 1);
    EXPECT_EQ(poincon->Caracteristique, 5);
    EXPECT_NE(poincon->Punch, nullptr);
    // The new punch goes to the end of the group and indexes count from 1: with 4 vectors before
    // the call, it would be number 5.
    EXPECT_EQ(G_Avoir_Index_Groupe(f.group(), poincon), avant + 1);
    EXPECT_TRUE(PLI_Get_Avec_Poincon(f.a, 2, 5));
    // A punch slot does not count as a reference, although the pleat does hold the vector.
    EXPECT_FALSE(f.a->Refere_A_Pt_Interne(poincon));

    // Rebuilding the punches of an old record over one already there (the notched
    // centre of side 1 asks for punch 4, which is set) is refused.
    EXPECT_EQ(failure([&] { PLI_Construire_Poincons_Ancienne_Version(f.group(), f.a); }), "Unexpected error.");
}

TEST(Pleat, NotchesOfCentreAndBaseVectors)
{
    PleatOutline f;
    // The centre's notch, not the flag, answers for position 6.
    EXPECT_TRUE(PLI_Get_Avec_Cran(f.a, 1, 6));
    // With the flag cleared the answer is still yes, because the centre vector carries a notch of
    // its own.
    f.a->Cote_1.Avec_Cran = false;
    EXPECT_TRUE(PLI_Get_Avec_Cran(f.a, 1, 6));
    EXPECT_FALSE(PLI_Get_Avec_Cran(f.a, 2, 6));
    EXPECT_FALSE(PLI_Get_Avec_Cran(f.b, 1, 6));

    PLI_Set_Avec_Cran(f.a, 1, 6, false);
    // Taking a notch off sets the characteristic back to 1, and putting one on a vector that has
    // none sets it to 2.
    EXPECT_EQ(f.v(3)->Caracteristique, 1);
    // Any side but 1 stands for side 2 at position 6.
    PLI_Set_Avec_Cran(f.a, 3, 6, true);
    EXPECT_TRUE(f.a->Cote_2.Avec_Cran);
    EXPECT_EQ(f.v(7)->Caracteristique, 2);
    // Without a centre only the flag changes.
    PLI_Set_Avec_Cran(f.b, 1, 6, true);
    EXPECT_TRUE(f.b->Cote_1.Avec_Cran);

    // Base vectors change only when their notch state differs.
    f.v(2)->Caracteristique = 3;
    // Characteristic 3 already counts as notched, so asking for a notch keeps that kind instead of
    // overwriting it with 2.
    PLI_Set_Avec_Cran(f.a, 1, 1, true);
    EXPECT_EQ(f.v(2)->Caracteristique, 3);
    PLI_Set_Avec_Cran(f.a, 1, 1, false);
    EXPECT_EQ(f.v(2)->Caracteristique, 1);
    PLI_Set_Avec_Cran(f.a, 1, 2, true);
    EXPECT_EQ(f.v(4)->Caracteristique, 2);
    // Other positions: nothing.
    PLI_Set_Avec_Cran(f.a, 1, 4, true);
    EXPECT_EQ(f.f1->Caracteristique, 1);

    PLI_Set_Vecteur(f.b, 2, 1, nullptr);
    // At a base position there is no flag to fall back on, so a missing vector is refused, whereas
    // a missing centre is accepted.
    EXPECT_EQ(failure([&] { PLI_Set_Avec_Cran(f.b, 2, 1, true); }), "assert");
    // Side 3 stands for side 2 at position 6 alone; with a base position it is refused.
    EXPECT_EQ(failure([&] { PLI_Set_Avec_Cran(f.b, 3, 2, true); }), "assert");
}

// ---------------------------------------------------------------------------------
// Replacement of vectors

TEST(Pleat, ReplacementTakesEveryMatchingBaseSlotButNoCentreOrPunch)
{
    PleatOutline f;
    // Vector 4 is shared: it is base 2 of side 1 in A and base 1 of side 1 in B. The next lines
    // also put it into a second base slot, a centre slot and a punch slot of B, so one replacement
    // meets each sort of slot.
    t_Point_KIV* partage = f.v(4);
    t_Point_KIV* nouveau = f.loose();
    PLI_Set_Vecteur(f.b, 2, 1, partage);
    PLI_Set_Vecteur(f.b, 1, 6, partage);
    PLI_Set_Vecteur(f.b, 2, 4, partage);
    // The calls go through the t_Point_Interne_User base, so they test the pleat as code that
    // knows just that interface would use it.
    t_Point_Interne_User& utilisateur = *f.b;
    EXPECT_TRUE(utilisateur.Refere_A_Pt_Interne(partage));
    utilisateur.Remplace_Pt_Interne_Par_Pt_Contour(partage, nouveau);
    EXPECT_EQ(PLI_Get_Vecteur(f.b, 1, 1), nouveau);
    EXPECT_EQ(PLI_Get_Vecteur(f.b, 2, 1), nouveau);
    EXPECT_EQ(PLI_Get_Vecteur(f.b, 1, 6), partage);
    EXPECT_EQ(PLI_Get_Vecteur(f.b, 2, 4), partage);
    // The answer is no even though the centre and punch slots still hold the old vector, so a no
    // here does not mean that the pleat has let go of it.
    EXPECT_FALSE(utilisateur.Refere_A_Pt_Interne(partage));
    // The other pleat is its own business.
    EXPECT_EQ(PLI_Get_Vecteur(f.a, 1, 2), partage);

    // A centre alone is no reference.
    EXPECT_FALSE(f.a->Refere_A_Pt_Interne(f.v(3)));
    EXPECT_TRUE(f.a->Refere_A_Pt_Interne(f.v(8)));

    // Neither the old nor the new vector may be null. A null replacement would empty a base slot,
    // and a side without a base is refused by the width and centre calls.
    EXPECT_EQ(failure([&] { PLI_Remplacer_Vecteur(f.a, nullptr, nouveau); }), "assert");
    EXPECT_EQ(failure([&] { PLI_Remplacer_Vecteur(f.a, partage, nullptr); }), "assert");

    t_NIntListe<t_Objet_KIV*> sous_objets;
    f.a->Ajouter_Sous_Objets(&sous_objets);
    EXPECT_EQ(sous_objets.Get_Nb_Elements(), 0);
}

// ---------------------------------------------------------------------------------
// The outline's list

TEST(PleatList, FrontAndEndAddsRemovalAndCount)
{
    PleatOutline f(false);
    EXPECT_EQ(PLI_Gab_Avoir_Premier_Pli(f.g), nullptr);
    EXPECT_EQ(PLI_Gab_Avoir_Dernier_Pli(f.g), nullptr);
    EXPECT_EQ(PLI_Gab_Avoir_Nombre_Plis(f.g), 0);

    t_Pli* x = PLI_Nouveau_Pli();
    t_Pli* y = PLI_Nouveau_Pli();
    t_Pli* z = PLI_Nouveau_Pli();
    PLI_Gab_Ajouter_Pli_Fin(f.g, x);
    EXPECT_EQ(PLI_Gab_Avoir_Premier_Pli(f.g), x);
    // The end add leaves the caps' outline to the reader and the copy.
    EXPECT_EQ(x->Get_Capucin(1)->Gabarit, nullptr);
    PLI_Gab_Ajouter_Pli_Fin(f.g, y);
    PLI_Gab_Ajouter_Pli(f.g, z);
    // The front add does set the outline on both caps, unlike the end add above.
    EXPECT_EQ(z->Get_Capucin(1)->Gabarit, f.g);
    EXPECT_EQ(z->Get_Capucin(2)->Gabarit, f.g);
    EXPECT_EQ(listOf(f.g), (std::vector<t_Pli*>{z, x, y}));
    EXPECT_EQ(PLI_Gab_Avoir_Nombre_Plis(f.g), 3);
    EXPECT_EQ(PLI_Gab_Avoir_Dernier_Pli(f.g), y);
    EXPECT_EQ(PLI_Gab_Avoir_Pli_Suivant(f.g, z), x);
    EXPECT_EQ(failure([&] { PLI_Gab_Avoir_Pli_Suivant(nullptr, z); }), "assert");
    EXPECT_TRUE(PLI_Gab_Contient_Pli(f.g, y));

    // A stranger leaves the list alone; removing the first makes the second first.
    PliLibre etranger(PLI_Nouveau_Pli());
    PLI_Gab_Retirer_Pli(f.g, etranger.get());
    EXPECT_EQ(listOf(f.g), (std::vector<t_Pli*>{z, x, y}));
    PLI_Gab_Retirer_Pli(f.g, z);
    // Removal also clears the successor link. Without that, destroying z below would be refused,
    // since a pleat that still has a successor cannot be destroyed.
    EXPECT_EQ(z->Pli_Suivant, nullptr);
    EXPECT_EQ(listOf(f.g), (std::vector<t_Pli*>{x, y}));
    PLI_Gab_Retirer_Pli(f.g, y);
    EXPECT_EQ(listOf(f.g), (std::vector<t_Pli*>{x}));
    // Once removed, z and y belong to the test, which has to destroy them; x stays in the list.
    PLI_Detruire_Pli(z);
    PLI_Detruire_Pli(y);
}

TEST(PleatList, AListedOrChainedPleatIsRefusedAndNothingChanges)
{
    PleatOutline f;
    PleatOutline autre(false);
    // Chained to a successor in another list.
    t_Pli* suivi = PLI_Nouveau_Pli();
    t_Pli* suivant = PLI_Nouveau_Pli();
    PLI_Gab_Ajouter_Pli_Fin(autre.g, suivi);
    PLI_Gab_Ajouter_Pli_Fin(autre.g, suivant);
    // The last pleat has no successor, so its link alone cannot give it away and the list itself
    // has to be searched. The third row is the reverse: it is not in this list, but its link shows
    // that it is chained elsewhere.
    struct Row
    {
        char const* name;
        t_Pli* pli;
    } const rows[] = {{"first", f.a}, {"last", f.b}, {"with a successor", suivi}};
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(failure([&] { PLI_Gab_Ajouter_Pli(f.g, row.pli); }), "assert");
        EXPECT_EQ(failure([&] { PLI_Gab_Ajouter_Pli_Fin(f.g, row.pli); }), "assert");
        EXPECT_EQ(listOf(f.g), (std::vector<t_Pli*>{f.a, f.b}));
        // The other list is checked as well, because relinking its pleat here would have cut off
        // or redirected its tail.
        EXPECT_EQ(listOf(autre.g), (std::vector<t_Pli*>{suivi, suivant}));
    }
    EXPECT_EQ(failure([&] { PLI_Gab_Ajouter_Pli(nullptr, suivant); }), "assert");
    EXPECT_EQ(failure([&] { PLI_Gab_Ajouter_Pli_Fin(f.g, nullptr); }), "assert");
}

TEST(PleatList, DestroyingAChainedPleatIsRefusedBeforeAnythingIsFreed)
{
    PleatOutline f;
    // A is followed by B in the list, and freeing it would leave the outline pointing at a dead
    // pleat. The caps and slots read below must still be whole after the refusal.
    EXPECT_EQ(failure([&] { PLI_Detruire_Pli(f.a); }), "assert");
    EXPECT_EQ(listOf(f.g), (std::vector<t_Pli*>{f.a, f.b}));
    EXPECT_NE(f.a->Get_Capucin(1), nullptr);
    EXPECT_EQ(PLI_Get_Vecteur(f.a, 1, 1), f.v(2));
}

TEST(PleatList, MembershipComparesIdentifiersAndFindsTheOutline)
{
    PleatOutline f;
    PleatOutline autre(false);
    // A pleat carrying A's identifier, in no list.
    PliLibre jumeau(new t_Pli(f.a, 1));
    EXPECT_EQ(jumeau->Get_Num_ID(), f.a->Get_Num_ID());
    // This short constructor carries over the identifier and not the contents: the slots are
    // empty, and Cote_Fixe is 1 where the source has 2.
    EXPECT_EQ(PLI_Get_Vecteur(jumeau.get(), 1, 1), nullptr);
    EXPECT_EQ(jumeau->Cote_Fixe, 1);
    EXPECT_TRUE(jumeau->Appartient_Au(f.g));
    // Two notions of membership differ here. Appartient_Au and Avoir_Gabarit match by identifier
    // and so find the twin, while PLI_Gab_Contient_Pli looks for the object itself and does not.
    EXPECT_FALSE(PLI_Gab_Contient_Pli(f.g, jumeau.get()));
    EXPECT_FALSE(jumeau->Appartient_Au(autre.g));
    EXPECT_EQ(jumeau->Avoir_Gabarit(f.group()), f.g);
    EXPECT_EQ(jumeau->Avoir_Gabarit(autre.group()), nullptr);
    EXPECT_EQ(failure([&] { jumeau->Appartient_Au(nullptr); }), "assert");

    // Mode 1, which keeps the identifier, is the one mode this constructor accepts.
    for (CDbCopie mode : {0, 2, 3})
        EXPECT_EQ(failure([&] { new t_Pli(f.a, mode); }), "Unexpected error.") << mode;
}

// ---------------------------------------------------------------------------------
// Copies into another outline

namespace {

// A source outline with its pleats and a target of the same shape, whose vectors
// carry the source's identifiers when asked.
struct CopyCase
{
    explicit CopyCase(bool same_ids)
    {
        if (same_ids)
            cible.takeIdsOf(source);
        // Gives one base of the source a copy, and selects it so that the tests can see the new
        // pleat's copy come out deselected. The other bases stay without one.
        source.a->Cote_1.Copie_Base_1 = Copie_Le_Vecteur(source.v(2));
        source.a->Cote_1.Copie_Base_1->Set_Selection(true);
    }

    // The constructor hangs the new pleat in the target outline, so the returned pointer is for
    // looking at and must not be deleted by the caller. Without groups, both group arguments are
    // null.
    t_Pli* copy(CDbCopie mode, bool with_groups = true)
    {
        return new t_Pli(source.a, source.g, with_groups ? source.group() : nullptr, cible.g,
                         with_groups ? cible.group() : nullptr, mode);
    }

    PleatOutline source;
    // Built without pleats, so a pleat found in its list can only come from the copy under test.
    PleatOutline cible{false};
};

} // namespace

TEST(PleatCopy, CopiesFindTheirVectorsByPlaceOrByIdentifier)
{
    for (CDbCopie mode : {0, 1, 2}) {
        SCOPED_TRACE(testing::Message() << "mode " << int(mode));
        // By identifier the target must share the identifiers; by place it must not
        // need to.
        CopyCase c(mode != 0);
        t_Pli* copie = c.copy(mode);
        // Mode 0 gives the copy a fresh identifier; modes 1 and 2 keep that of the source.
        EXPECT_EQ(mode == 0, copie->Get_Num_ID() != c.source.a->Get_Num_ID());
        EXPECT_EQ(listOf(c.cible.g), (std::vector<t_Pli*>{copie}));
        EXPECT_EQ(PLI_Get_Vecteur(copie, 1, 1), c.cible.v(2));
        EXPECT_EQ(PLI_Get_Vecteur(copie, 1, 2), c.cible.v(4));
        EXPECT_EQ(PLI_Get_Vecteur(copie, 1, 6), c.cible.v(3));
        EXPECT_EQ(PLI_Get_Vecteur(copie, 2, 1), c.cible.v(6));
        EXPECT_EQ(PLI_Get_Vecteur(copie, 2, 6), c.cible.v(7));
        EXPECT_EQ(PLI_Get_Vecteur(copie, 1, 4), c.cible.f1);
        EXPECT_EQ(PLI_Get_Vecteur(copie, 2, 3), c.cible.f2);
        EXPECT_EQ(PLI_Get_Vecteur(copie, 2, 4), nullptr);
        EXPECT_EQ(PLI_Get_Dist_Cut_Capucin(copie), 0.5);
        EXPECT_EQ(copie->Get_Capucin(2)->Dist_Cut, 0.5);
        EXPECT_DOUBLE_EQ(PLI_Get_Dist_Poincon_Cote(copie), 0.2);
        EXPECT_EQ(copie->Cote_Fixe, 2);
        EXPECT_EQ(PLI_Get_Dist_Poincon(copie, 1), 1.0);
        EXPECT_EQ(PLI_Get_Dist_Poincon(copie, 2), 0.5);
        // The flag comes from the source's centre; the target's own centre is left as it is.
        EXPECT_TRUE(copie->Cote_1.Avec_Cran);
        EXPECT_FALSE(copie->Cote_2.Avec_Cran);
        EXPECT_EQ(c.cible.v(3)->Caracteristique, 1);
        EXPECT_EQ(copie->Get_Capucin(1)->Gabarit, c.cible.g);
        EXPECT_EQ(copie->Get_Capucin(2)->Gabarit, c.cible.g);
        // The copies of base vectors: one made, deselected; none where the source has none.
        ASSERT_NE(copie->Cote_1.Copie_Base_1, nullptr);
        // Each pleat must have a base copy of its own; sharing the pointer would tie the two
        // pleats to one vector.
        EXPECT_NE(copie->Cote_1.Copie_Base_1, c.source.a->Cote_1.Copie_Base_1);
        EXPECT_FALSE(copie->Cote_1.Copie_Base_1->Selection);
        EXPECT_EQ(copie->Cote_1.Copie_Base_1->x, 10.0);
        EXPECT_EQ(copie->Cote_2.Copie_Base_2, nullptr);
    }
}

// Punches are points of the group and cannot be found without it, so their slots stay empty. Bases
// and centres are looked up in the outline and are still found, and an empty centre in the source
// is carried over as empty instead of being refused.
TEST(PleatCopy, PunchesNeedBothGroupsAndASideWithoutCentreStaysWithout)
{
    CopyCase c(false);
    PLI_Set_Vecteur(c.source.a, 2, 6, nullptr);
    t_Pli* copie = c.copy(0, false);
    EXPECT_EQ(PLI_Get_Vecteur(copie, 1, 4), nullptr);
    EXPECT_EQ(PLI_Get_Vecteur(copie, 2, 3), nullptr);
    EXPECT_EQ(PLI_Get_Vecteur(copie, 2, 6), nullptr);
    EXPECT_EQ(PLI_Get_Vecteur(copie, 2, 2), c.cible.v(8));
}

TEST(PleatCopy, MirrorIsRenamedOnlyForAFreshIdentifier)
{
    // One expectation serves both modes. In mode 0 the pair must change from the source's
    // identifier to the new one; in mode 1 the copy has the same identifier, so the pair must read
    // as before.
    for (CDbCopie mode : {0, 1}) {
        CopyCase c(mode != 0);
        auto* miroir = new t_Miroir();
        t_Paire_Miroir paire;
        paire.ID_Cote_Un = t_Miro_ID(c.source.a->Get_Num_ID());
        paire.ID_Cote_Deux = t_Miro_ID(c.source.b->Get_Num_ID());
        miroir->Paires.Ajouter_Fin(paire);
        c.cible.group()->Miroir = miroir;
        t_Pli* copie = c.copy(mode);
        EXPECT_EQ(miroir->Paires.Get_Premier_Elem()->Valeur.ID_Cote_Un, t_Miro_ID(copie->Get_Num_ID())) << mode;
        // The other half of the pair names pleat B, which was not copied, and has to stay as it
        // is.
        EXPECT_EQ(miroir->Paires.Get_Premier_Elem()->Valeur.ID_Cote_Deux, paire.ID_Cote_Deux);
    }
}

// Runs in mode 0, the mode that renames the mirror, so the order of steps matters: the vectors
// must all be found before the pleat is listed and the pair renamed. Otherwise a failure would
// leave a half-built pleat in the outline, or a mirror naming a pleat that does not exist.
TEST(PleatCopy, AFailedLookupLeavesNeitherACopyNorARenamedMirror)
{
    CopyCase c(false);
    auto* miroir = new t_Miroir();
    t_Paire_Miroir paire;
    paire.ID_Cote_Un = t_Miro_ID(c.source.a->Get_Num_ID());
    miroir->Paires.Ajouter_Fin(paire);
    c.cible.group()->Miroir = miroir;
    // A side without its second base vector has nothing to be found by.
    PLI_Set_Vecteur(c.source.a, 2, 2, nullptr);
    EXPECT_EQ(failure([&] { c.copy(0); }), "assert");
    EXPECT_EQ(c.cible.g->Premier_Pli, nullptr);
    EXPECT_EQ(miroir->Paires.Get_Premier_Elem()->Valeur.ID_Cote_Un, paire.ID_Cote_Un);

    // The target outline and the source pleat are both required, whereas the groups may be null,
    // as the copy without punches shows.
    EXPECT_EQ(failure([&] { new t_Pli(c.source.a, c.source.g, nullptr, nullptr, nullptr, 0); }), "assert");
    EXPECT_EQ(failure([&] { new t_Pli(nullptr, c.source.g, nullptr, c.cible.g, nullptr, 0); }), "assert");
}
