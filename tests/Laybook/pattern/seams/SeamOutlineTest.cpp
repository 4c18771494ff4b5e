// Seams and corners as parts of their outline: copied with it in the three
// identifier modes, eliminated with it (corners first), found through its
// boundary vectors, moved onto its contour when an internal point goes, walked
// as users of its internal points and listed among its sub-objects.

#include "KivCore/core/Exceptions.h"
#include "Laybook/containers/NIntListe.h"
#include "Laybook/pattern/links/Lien_Objet.h"
#include "Laybook/pattern/outlines/Courbe_Objet.h"
#include "Laybook/pattern/outlines/Gabarit_Objet.h"
#include "Laybook/pattern/outlines/Iter_Obj_Referant_A_Pts_Internes.h"
#include "Laybook/pattern/points/Listes_Vecteurs.h"
#include "Laybook/pattern/seams/Coin_Couture.h"
#include "Laybook/pattern/seams/Couture.h"
#include "tests/Laybook/pattern/seams/SeamFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using KivSystem::AssertionError;
using KivSystem::FatalError;
using LaybookTest::PatternFixture;
using SeamTest::ScopedCreator;
using SeamTest::SeamFixture;

namespace {

// The lookup of a seam by its rank in another outline belongs to the seam upkeep;
// until it is there, corners cannot be copied.
std::vector<t_Couture*> coutures(Gabarit_Objet const* gabarit)
{
    // The walk stops at 100 seams, so a list that loops back on itself fails the size checks in
    // the tests instead of hanging them.
    std::vector<t_Couture*> liste;
    for (t_Couture* c = gabarit->Premiere_Couture; c != nullptr && liste.size() < 100; c = c->Couture_Suivante)
        liste.push_back(c);
    return liste;
}

// Copies the linked list into a vector in the order the outline appended its entries, so a test
// can compare order as well as content.
std::vector<t_Objet_KIV*> sousObjets(Gabarit_Objet const* gabarit)
{
    t_NIntListe<t_Objet_KIV*> liste;
    gabarit->Ajouter_Sous_Objets(&liste);
    std::vector<t_Objet_KIV*> objets;
    for (t_Elem<t_Objet_KIV*>* e = liste.Get_Premier_Elem(); e != nullptr; e = liste.Get_Suivant(e))
        objets.push_back(e->Valeur);
    return objets;
}

// A seam that notes, when it goes, whether its outline still held corners.
class WatchedSeam : public t_Couture
{
public:
    using t_Couture::t_Couture;
    // The body runs before the base destructor, while the outline is still readable. It
    // dereferences the static pointer, so that pointer must name a live outline whenever a watched
    // seam is destroyed.
    ~WatchedSeam() override { coins_restants.push_back(gabarit->Premier_Coin != nullptr); }

    // Both members are static because the results are read after the seams themselves are gone.
    // Eliminating the outline nulls the caller's pointer but not this copy, so a test has to set
    // it again before it destroys other watched seams.
    static Gabarit_Objet const* gabarit;
    static std::vector<bool> coins_restants;
};
Gabarit_Objet const* WatchedSeam::gabarit = nullptr;
std::vector<bool> WatchedSeam::coins_restants;

} // namespace

class SeamOutlineCopy : public ::testing::TestWithParam<CDbCopie>
{};

TEST_P(SeamOutlineCopy, SeamsFollowTheModeOntoTheCopy)
{
    CDbCopie const mode = GetParam();
    SeamFixture f;
    // The values differ from a new seam's defaults and are split between A and B, so a copy that
    // kept the defaults or mixed up the two seams would fail below.
    f.A->Valeur_De_Couture_1 = 1.5;
    f.A->Est_Notch_For_Value_2 = true;
    f.B->Est_Variable = true;
    f.B->Selectionne = true;
    f.B->Etat = e_Etat_Coutures_Interne;
    // The corners are copied by the next test.
    t_Coin_Couture* coin = f.coin;
    // The call gets the address of a local pointer, so f.coin keeps its old value and must not be
    // used after this. The fixture's destructor is unaffected, since it frees corners from
    // Premier_Coin.
    COIN_Retirer_Et_Eliminer(f.gabarit, &coin);

    Gabarit_Objet* copie = new Gabarit_Objet(f.gabarit, f.pattern.group(), f.pattern.group(), false, mode);
    std::vector<t_Point_KIV*> const anneau = PatternFixture::ring(copie);
    ASSERT_EQ(anneau.size(), 4u);
    // Internal points are looked up from index 1 in the order they were added, so 1 answers to i0
    // and 2 to i1.
    t_Point_KIV* j0 = copie->Avoir_Vecteur_Interne_Selon_Index(1, false);
    t_Point_KIV* j1 = copie->Avoir_Vecteur_Interne_Selon_Index(2, false);

    std::vector<t_Couture*> const copiees = coutures(copie);
    ASSERT_EQ(copiees.size(), 2u);
    t_Couture* a = copiees[0];
    t_Couture* b = copiees[1];
    // Mode 0 must give the copy a new identifier, while modes 1 and 2 must keep the source's.
    // Comparing two booleans checks both directions with one line.
    EXPECT_EQ(a->Get_Num_ID() == f.A->Get_Num_ID(), mode != 0);
    EXPECT_EQ(b->Get_Num_ID() == f.B->Get_Num_ID(), mode != 0);
    EXPECT_EQ(a->Vecteur_Frontiere_1, anneau[0]);
    EXPECT_EQ(a->Vecteur_Frontiere_2, anneau[1]);
    EXPECT_EQ(b->Vecteur_Frontiere_1, anneau[1]);
    EXPECT_EQ(b->Vecteur_Frontiere_2, anneau[2]);
    EXPECT_EQ(a->Segment_Interne->V1, j0);
    EXPECT_EQ(a->Segment_Interne->V2, j1);
    EXPECT_EQ(b->Segment_Interne->V1, j1);
    // B's segment ends on the contour vector p2 and not on an internal point, so its copy has to
    // end on the copied contour, at anneau[2].
    EXPECT_EQ(b->Segment_Interne->V2, anneau[2]);
    EXPECT_EQ(a->Segment_Interne->Courbe, nullptr);

    Courbe_Objet const* source = f.B->Segment_Interne->Courbe;
    Courbe_Objet const* courbe = b->Segment_Interne->Courbe;
    ASSERT_NE(courbe, nullptr);
    EXPECT_NE(courbe, source);
    // Entries 0 and 9 of the curve are the segment's own ends, so they must be the copy's vectors.
    // The control vector is a separate object with the same coordinates.
    EXPECT_EQ(courbe->Vecteurs[0], j1);
    EXPECT_EQ(courbe->Vecteurs[9], anneau[2]);
    ASSERT_NE(courbe->Vecteur_Ctl, nullptr);
    EXPECT_NE(courbe->Vecteur_Ctl, source->Vecteur_Ctl);
    EXPECT_EQ(courbe->Vecteur_Ctl->x, source->Vecteur_Ctl->x);
    EXPECT_EQ(courbe->Vecteur_Ctl->y, source->Vecteur_Ctl->y);

    EXPECT_EQ(a->Valeur_De_Couture_1, 1.5);
    EXPECT_TRUE(a->Est_Notch_For_Value_2);
    EXPECT_TRUE(b->Est_Variable);
    EXPECT_TRUE(b->Selectionne);
    EXPECT_FALSE(a->Selectionne);
    EXPECT_EQ(b->Etat, e_Etat_Coutures_Interne);
    EXPECT_EQ(copie->Premier_Coin, nullptr);

    Eliminer_Un_Gabarit(nullptr, &copie);
    EXPECT_EQ(copie, nullptr);
}

TEST_P(SeamOutlineCopy, CornersNameTheCopiedSeamsByRank)
{
    CDbCopie const mode = GetParam();
    SeamFixture f;
    f.coin->Type = 4;
    f.coin->Distance_De_Coupe = 0.5;
    f.coin->Coin_User = true;
    // This second corner has an incoming seam only, which checks that a null outgoing seam stays
    // null in the copy. Once linked behind f.coin it is freed by the fixture's destructor.
    t_Coin_Couture* fin = new t_Coin_Couture();
    fin->Couture_Entrante = f.B;
    f.coin->Coin_Suivant = fin;

    Gabarit_Objet* copie = new Gabarit_Objet(f.gabarit, f.pattern.group(), f.pattern.group(), false, mode);
    std::vector<t_Couture*> const copiees = coutures(copie);
    ASSERT_EQ(copiees.size(), 2u);
    t_Coin_Couture* c1 = copie->Premier_Coin;
    ASSERT_NE(c1, nullptr);
    t_Coin_Couture* c2 = c1->Coin_Suivant;
    ASSERT_NE(c2, nullptr);
    EXPECT_EQ(c2->Coin_Suivant, nullptr);
    EXPECT_EQ(c1->Get_Num_ID() == f.coin->Get_Num_ID(), mode != 0);
    EXPECT_EQ(c1->Couture_Entrante, copiees[0]);
    EXPECT_EQ(c1->Couture_Sortante, copiees[1]);
    EXPECT_EQ(c1->Type, 4);
    EXPECT_EQ(c1->Distance_De_Coupe, 0.5);
    EXPECT_TRUE(c1->Coin_User);
    EXPECT_EQ(c2->Couture_Entrante, copiees[1]);
    EXPECT_EQ(c2->Couture_Sortante, nullptr);
    Eliminer_Un_Gabarit(nullptr, &copie);
}

INSTANTIATE_TEST_SUITE_P(Modes, SeamOutlineCopy, ::testing::Values(0, 1, 2));

TEST(SeamOutline, CopyWithoutACreatorIsRefused)
{
    SeamFixture f;
    // Declared after the fixture, so it is destroyed first and puts back the fixture's creator
    // before the fixture restores the one registered earlier.
    ScopedCreator aucun(nullptr);
    EXPECT_THROW(new Gabarit_Objet(f.gabarit, f.pattern.group(), f.pattern.group(), false, 1), AssertionError);
}

TEST(SeamOutline, EliminationTakesTheCornersBeforeTheSeams)
{
    PatternFixture p;
    t_Point_KIV* a = p.loosePoint(0, 0);
    t_Point_KIV* b = p.loosePoint(5, 0);
    Gabarit_Objet* gabarit = Nouveau_Gabarit();
    // Set before the seams exist, because their destructors read it. Clearing the results keeps
    // entries from an earlier run out of the final comparison.
    WatchedSeam::gabarit = gabarit;
    WatchedSeam::coins_restants.clear();
    t_Couture* premiere = new WatchedSeam(a, b);
    t_Couture* seconde = new WatchedSeam(b, a);
    COU_Ajouter_Couture_Fin(gabarit, premiere);
    COU_Ajouter_Couture_Fin(gabarit, seconde);
    t_Coin_Couture* coin = new t_Coin_Couture();
    coin->Initialiser_Coin(premiere, seconde);
    COIN_Ajouter_Coin_Fin(gabarit, coin);
    // A corner tied to no seam: it must go before the seams too, so elimination cannot rely on
    // reaching corners through the seams they join.
    COIN_Ajouter_Coin_Fin(gabarit, new t_Coin_Couture());

    Eliminer_Un_Gabarit(nullptr, &gabarit);
    EXPECT_EQ(gabarit, nullptr);
    // One entry per destroyed seam: a seam left alive would shorten the list, and a corner
    // outliving a seam would put a true in it.
    EXPECT_EQ(WatchedSeam::coins_restants, (std::vector<bool>{false, false}));
}

TEST(SeamOutline, InternalVectorBehindABoundaryVector)
{
    SeamFixture f;
    // The rows cover p2, where B's segment ends on the contour vector itself and so answers p2;
    // p3, which bounds no seam; and i0, which is internal and so is no boundary. The last two give
    // null.
    struct Row
    {
        t_Point_KIV* frontiere;
        t_Point_KIV* interne;
    };
    // p1 ends A and starts B: the first seam in the list answers.
    for (Row const& r :
         {Row{f.p[0], f.i0}, Row{f.p[1], f.i1}, Row{f.p[2], f.p[2]}, Row{f.p[3], nullptr}, Row{f.i0, nullptr}})
        EXPECT_EQ(f.gabarit->Trouve_Vecteur_Interne_Correspondant(r.frontiere), r.interne);
}

TEST(SeamOutline, AnInternalPointOnTheContourGivesWayToTheContourVector)
{
    SeamFixture f;
    // Same coordinates as p0, so the purge must treat it as lying on the contour and hand A's
    // segment over to p[0].
    t_Point_KIV* sur_le_contour = f.internalPoint(0, 0);
    L_Set_V1(f.A->Segment_Interne, sur_le_contour);
    // Counted after the extra point is added, so exactly one point may disappear. i0 at (1, 1) no
    // longer serves any segment but is off the contour, and it must stay.
    int const avant = f.gabarit->Get_Nb_Points_Internes();

    f.gabarit->Purger_Points_Internes_Superposes_Au_Contour();
    EXPECT_EQ(f.A->Segment_Interne->V1, f.p[0]);
    EXPECT_EQ(f.A->Segment_Interne->V2, f.i1);
    EXPECT_EQ(f.gabarit->Get_Nb_Points_Internes(), avant - 1);
    EXPECT_TRUE(f.gabarit->Est_Vecteur_Interne(f.i0));
}

TEST(SeamOutline, SeamsAreWalkedAsUsersOfInternalPoints)
{
    SeamFixture f;
    std::vector<t_Point_Interne_User*> vus;
    t_Iter_Obj_Referant_A_Pts_Internes iter(f.gabarit);
    t_Point_Interne_User* objet = nullptr;
    while (iter.Suivant(&objet))
        vus.push_back(objet);
    // The seams come in list order, and the corner is not among the users.
    EXPECT_EQ(vus, (std::vector<t_Point_Interne_User*>{f.A, f.B}));

    EXPECT_TRUE(Au_Moins_Un_Objet_Refere_Au_Pt_Interne(f.gabarit, f.i1));
    EXPECT_TRUE(Au_Moins_Un_Objet_Refere_Au_Pt_Interne(f.gabarit, f.i0));
    EXPECT_FALSE(Au_Moins_Un_Objet_Refere_Au_Pt_Interne(f.gabarit, f.internalPoint(5, 5)));
    EXPECT_TRUE(f.gabarit->Objet_Refere_A_Point_Interne(*f.A));

    // Through the interface: the internal point gives way to the contour vector.
    t_Point_Interne_User* utilisateur = f.B;
    // A's segment still ends at i1, as only B is asked to change. B's curve has to move its entry
    // 0 along with the segment, or the two would start at different vectors.
    utilisateur->Remplace_Pt_Interne_Par_Pt_Contour(f.i1, f.p[1]);
    EXPECT_EQ(f.B->Segment_Interne->V1, f.p[1]);
    EXPECT_EQ(f.B->Segment_Interne->Courbe->Vecteurs[0], f.p[1]);
    EXPECT_FALSE(utilisateur->Refere_A_Pt_Interne(f.i1));
}

TEST(SeamOutline, SubObjectsAreEachSegmentAndCurveNothingForCorners)
{
    SeamFixture f;
    std::vector<t_Objet_KIV*> const objets = sousObjets(f.gabarit);
    // Whatever the outline lists before its seams is skipped. The comparison then runs to the end
    // of the list, so an unexpected entry after the corner fails as well.
    auto debut = std::find(objets.begin(), objets.end(), static_cast<t_Objet_KIV*>(f.A));
    ASSERT_NE(debut, objets.end());
    Courbe_Objet* courbe = f.B->Segment_Interne->Courbe;
    std::vector<t_Objet_KIV*> attendus
        = {f.A, f.A->Segment_Interne, f.B, f.B->Segment_Interne, courbe, courbe->Vecteur_Ctl};
    // Only entries 1 to 8 belong to the curve; 0 and 9 are the segment's ends and are not listed
    // under it. With the corner added, 15 objects are expected.
    for (int k = 1; k <= 8; ++k)
        attendus.push_back(courbe->Vecteurs[k]);
    attendus.push_back(f.coin);
    EXPECT_EQ(std::vector<t_Objet_KIV*>(debut, objets.end()), attendus);
}
