// Pleats as the outline and group operations see them: copies of an outline, its
// elimination, the walk over the users of internal points, replacement of a vector
// in every object of a group, sub-objects and the move of features between outlines.

#include "Laybook/containers/NIntListe.h"
#include "Laybook/pattern/darts/Capucin.h"
#include "Laybook/pattern/groups/Lieu_Point.h"
#include "Laybook/pattern/mirrors/Miroir.h"
#include "Laybook/pattern/outlines/Courbe_Objet.h"
#include "Laybook/pattern/outlines/Iter_Obj_Referant_A_Pts_Internes.h"
#include "tests/Laybook/pattern/pleats/PleatFixture.h"
#include "tests/Laybook/pattern/seams/SeamFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace LaybookTest;

namespace {

// Runs outline and group operations on the fixture's pleats and follows vectors and pleats by
// pointer, so a vector that merely has the right coordinates does not pass for the right one. Each
// test builds its own PleatOutline, changes a few vectors, calls one operation and reads the
// result through PLI_Get_Vecteur or the outline's pleat list. Positions 1 and 2 of a side are its
// bases, 3 to 5 its punches and 6 its centre, and several operations treat these groups
// differently.
std::vector<t_Pli*> pleatsOf(Gabarit_Objet const* gabarit)
{
    std::vector<t_Pli*> plis;
    // The bound of 100 ends the walk even if the links form a loop; the size or list comparison
    // then fails instead of the test hanging.
    for (t_Pli* pli = gabarit->Premier_Pli; pli != nullptr && plis.size() < 100; pli = pli->Pli_Suivant)
        plis.push_back(pli);
    return plis;
}

// A mirror pairing pleat A with pleat B, owned by the group from now on.
t_Miroir* mirrorOf(PleatOutline& f)
{
    auto* miroir = new t_Miroir();
    t_Paire_Miroir paire;
    // The pair holds identifiers, not pointers, so it goes stale when a copied pleat gets a new
    // identifier unless the copy updates it.
    paire.ID_Cote_Un = t_Miro_ID(f.a->Get_Num_ID());
    paire.ID_Cote_Deux = t_Miro_ID(f.b->Get_Num_ID());
    miroir->Paires.Ajouter_Fin(paire);
    f.group()->Miroir = miroir;
    return miroir;
}

} // namespace

TEST(PleatOutlines, OutlineCopiesCopyThePleatsByMode)
{
    for (CDbCopie mode : {0, 1, 2}) {
        SCOPED_TRACE(testing::Message() << "mode " << int(mode));
        SeamTest::ScopedCreator createur(&g_Createur_Coutures_Std);
        PleatOutline f;
        // A base on a seam's internal vector finds the copy's.
        PLI_Set_Vecteur(f.b, 2, 1, f.internal(1, 2));
        t_Miroir* miroir = mirrorOf(f);
        // Taken by value before the copy, because in mode 0 the copy rewrites the pair inside the
        // list.
        t_Paire_Miroir const avant = miroir->Paires.Get_Premier_Elem()->Valeur;

        Gabarit_Objet* copie = new Gabarit_Objet(f.g, f.group(), f.group(), false, mode);
        std::vector<t_Point_KIV*> const anneau = PatternFixture::ring(copie);
        ASSERT_EQ(anneau.size(), 10u);
        std::vector<t_Pli*> const plis = pleatsOf(copie);
        ASSERT_EQ(plis.size(), 2u);
        t_Pli* a = plis[0];
        t_Pli* b = plis[1];
        // An equivalence between two booleans: in mode 0 the identifiers must differ, in modes 1
        // and 2 they must be the same.
        EXPECT_EQ(mode == 0, a->Get_Num_ID() != f.a->Get_Num_ID());
        EXPECT_EQ(mode == 0, b->Get_Num_ID() != f.b->Get_Num_ID());
        // The ring vector counts from 0 and the fixture from 1, so A's base on contour vector 2 is
        // expected at anneau[1].
        EXPECT_EQ(PLI_Get_Vecteur(a, 1, 1), anneau[1]);
        EXPECT_EQ(PLI_Get_Vecteur(a, 1, 2), anneau[3]);
        EXPECT_EQ(PLI_Get_Vecteur(a, 1, 6), anneau[2]);
        EXPECT_EQ(PLI_Get_Vecteur(a, 2, 6), anneau[6]);
        EXPECT_EQ(PLI_Get_Vecteur(b, 1, 1), anneau[3]) << "the shared base is shared in the copy";
        EXPECT_EQ(PLI_Get_Vecteur(b, 2, 2), anneau[9]);
        t_Point_KIV const* interne = PLI_Get_Vecteur(b, 2, 1);
        ASSERT_NE(interne, nullptr);
        EXPECT_NE(interne, f.internal(1, 2));
        EXPECT_TRUE(copie->Est_Vecteur_Interne(interne));
        // The fixture puts side 2 of seam 1 at x = 15 + 20 * 0 = 15, so the coordinate tells which
        // internal vector the copy's base landed on.
        EXPECT_EQ(interne->x, 15.0);
        // The punches are the group's, found again in the target group.
        EXPECT_EQ(PLI_Get_Vecteur(a, 1, 4), f.f1);
        EXPECT_EQ(PLI_Get_Vecteur(a, 2, 3), f.f2);
        EXPECT_EQ(a->Get_Capucin(1)->Gabarit, copie);
        EXPECT_EQ(b->Get_Capucin(2)->Gabarit, copie);
        EXPECT_EQ(a->Cote_Fixe, 2);

        t_Paire_Miroir const apres = miroir->Paires.Get_Premier_Elem()->Valeur;
        if (mode == 0) {
            EXPECT_EQ(apres.ID_Cote_Un, t_Miro_ID(a->Get_Num_ID()));
            EXPECT_EQ(apres.ID_Cote_Deux, t_Miro_ID(b->Get_Num_ID()));
        } else {
            EXPECT_EQ(apres, avant);
        }

        // The copy goes whole; the source keeps its pleats.
        Eliminer_Un_Gabarit(nullptr, &copie);
        EXPECT_EQ(copie, nullptr);
        EXPECT_EQ(pleatsOf(f.g), (std::vector<t_Pli*>{f.a, f.b}));
    }
}

TEST(PleatOutlines, OutlineCopyWithoutTargetGroupHasNoPunches)
{
    PleatOutline f(true, false);
    // The third argument, the target group, is null. Punches are looked up in that group and so
    // come out null, while bases are found on the copied ring.
    Gabarit_Objet* copie = new Gabarit_Objet(f.g, f.group(), nullptr, false, 0);
    std::vector<t_Pli*> const plis = pleatsOf(copie);
    ASSERT_EQ(plis.size(), 2u);
    EXPECT_EQ(PLI_Get_Vecteur(plis[0], 1, 4), nullptr);
    EXPECT_EQ(PLI_Get_Vecteur(plis[0], 2, 3), nullptr);
    EXPECT_NE(PLI_Get_Vecteur(plis[0], 2, 1), nullptr);
    Eliminer_Un_Gabarit(nullptr, &copie);
}

TEST(PleatOutlines, UsersOfAnInternalPointAreFoundAndConverted)
{
    PleatOutline f;
    t_Point_KIV* interne = f.internal(2, 1);
    PLI_Set_Vecteur(f.b, 2, 1, interne);

    std::vector<t_Point_Interne_User*> vus;
    t_Iter_Obj_Referant_A_Pts_Internes iter(f.g);
    t_Point_Interne_User* objet = nullptr;
    while (iter.Suivant(&objet) && vus.size() < 10)
        vus.push_back(objet);
    // Seams come before pleats. A is listed although none of its bases is internal, so the walk
    // gives the objects that may refer to internal points, not just those that do.
    EXPECT_EQ(vus, (std::vector<t_Point_Interne_User*>{f.coutures[0], f.coutures[1], f.a, f.b}));

    EXPECT_TRUE(Au_Moins_Un_Objet_Refere_Au_Pt_Interne(f.g, interne));
    Traite_Objets_Referant_A_Point_Interne(f.g, interne, f.v(9));
    EXPECT_EQ(PLI_Get_Vecteur(f.b, 2, 1), f.v(9));
    EXPECT_FALSE(f.b->Refere_A_Pt_Interne(interne));

    // A centre alone does not keep an internal point in use.
    t_Point_KIV* seul = f.structure.internalPoint(f.g, 12, 3);
    PLI_Set_Vecteur(f.a, 2, 6, seul);
    EXPECT_FALSE(Au_Moins_Un_Objet_Refere_Au_Pt_Interne(f.g, seul));
}

TEST(PleatOutlines, GroupReplacementTakesBaseVectorsOfBothSidesOnly)
{
    PleatOutline f(true, false);
    // Lies at the same place as v4 but on no list. The fixture destroys its pleats before its
    // loose vectors, so the bases set below do not outlive their use.
    t_Point_KIV* nouveau = f.loose(30, 0);
    // v4 is base 2 of A's side 1 and base 1 of B's side 1; made also B's side 2 base
    // 1, A's centre of side 2 and a punch.
    PLI_Set_Vecteur(f.b, 2, 1, f.v(4));
    PLI_Set_Vecteur(f.a, 2, 6, f.v(4));
    PLI_Set_Vecteur(f.b, 1, 5, f.v(4));
    Gr_Remplacer_Vecteur_Dans_Objets(f.group(), f.v(4), nouveau);
    EXPECT_EQ(PLI_Get_Vecteur(f.a, 1, 2), nouveau);
    EXPECT_EQ(PLI_Get_Vecteur(f.b, 1, 1), nouveau);
    EXPECT_EQ(PLI_Get_Vecteur(f.b, 2, 1), nouveau);
    // Positions 6 and 5 still hold v4: a centre or punch that shares the replaced vector is left
    // alone.
    EXPECT_EQ(PLI_Get_Vecteur(f.a, 2, 6), f.v(4));
    EXPECT_EQ(PLI_Get_Vecteur(f.b, 1, 5), f.v(4));
}

TEST(PleatOutlines, OutlineListsItsPleatsWithNothingUnderThem)
{
    PleatOutline f;
    t_NIntListe<t_Objet_KIV*> liste;
    f.g->Ajouter_Sous_Objets(&liste);
    std::vector<t_Objet_KIV*> objets;
    for (t_Elem<t_Objet_KIV*>* e = liste.Get_Premier_Elem(); e != nullptr; e = liste.Get_Suivant(e))
        objets.push_back(e->Valeur);
    // Keeps the index size() - 2 below from wrapping round on a short list.
    ASSERT_GE(objets.size(), 12u);
    // A and B as the last two entries, with nothing between or after them, show that neither adds
    // sub-objects of its own.
    EXPECT_EQ(objets[objets.size() - 2], f.a);
    EXPECT_EQ(objets.back(), f.b);
    EXPECT_EQ(std::count(objets.begin(), objets.end(), f.coutures[1]), 1);
}

TEST(PleatOutlines, FeaturesMoveToTheEndOfAnotherOutlineInOrder)
{
    PleatOutline f(true, false);
    PleatOutline autre(false, false);
    t_Pli* x = autre.pleat({1, 2, 0}, {6, 7, 0});
    t_Pli* y = autre.pleat({3, 4, 0}, {8, 9, 0});
    // From here f's destructor destroys x and y, as it empties whatever hangs on its outline's
    // list; the other fixture finds its own list empty.
    f.g->Prends_Pinces_Plis_Shirrings_De(autre.g);
    EXPECT_EQ(pleatsOf(f.g), (std::vector<t_Pli*>{f.a, f.b, x, y}));
    EXPECT_EQ(autre.g->Premier_Pli, nullptr);
    EXPECT_EQ(y->Pli_Suivant, nullptr);
}

TEST(PleatOutlines, GroupFindsThePleatCapHoldingAVectorOrACurveEnd)
{
    PleatOutline f;
    t_Capucin* capucin = nullptr;
    // v7 is the centre of A's side 2 and lies between its bases 6 and 8, so the cap of side 2 is
    // returned.
    EXPECT_TRUE(Gr_Est_Entre_V_Ferme_Et_V_Autre_De_Capucin(*f.group(), *f.v(7), &capucin));
    EXPECT_EQ(capucin, f.a->Get_Capucin(2));

    // Both ends lie in a cap: the first end answers.
    Courbe_Objet courbe(f.v(7), t_Point2D(25, 5), f.v(3));
    EXPECT_TRUE(Gr_Est_Entre_V_Ferme_Et_V_Autre_De_Capucin(*f.group(), courbe, &capucin));
    EXPECT_EQ(capucin, f.a->Get_Capucin(2));
    // Swaps the ends, so v3, the centre of side 1, now comes first and the answer changes to that
    // side's cap.
    courbe.Inverser();
    EXPECT_TRUE(Gr_Est_Entre_V_Ferme_Et_V_Autre_De_Capucin(*f.group(), courbe, &capucin));
    EXPECT_EQ(capucin, f.a->Get_Capucin(1));
}
