// What the outline and the group do with the contour darts they hold: copy them with
// the outline, destroy them with it, hand them over to another outline, list them,
// replace their vectors and refresh their reference copies.

#include "Laybook/containers/NIntListe.h"
#include "Laybook/pattern/darts/Capucin.h"
#include "Laybook/pattern/darts/Pince_Contour.h"
#include "Laybook/pattern/groups/Lieu_Point.h"
#include "Laybook/pattern/mirrors/Miroir.h"
#include "Laybook/pattern/outlines/Iter_Obj_Referant_A_Pts_Internes.h"
#include "Laybook/pattern/points/Gest_Pts_Internes.h"
#include "Laybook/pattern/points/Point_KIV.h"
#include "tests/Laybook/pattern/darts/ContourDartFixture.h"
#include "tests/Laybook/pattern/seams/SeamFixture.h"

#include <gtest/gtest.h>

#include <vector>

using namespace LaybookTest;

namespace {

// Walks the chain from Premiere_Pince and stops after ten darts, so a list linked into a loop by
// mistake fails a size or equality check instead of hanging the test.
std::vector<t_Pince_Contour*> list(Gabarit_Objet const* gabarit)
{
    std::vector<t_Pince_Contour*> v;
    for (t_Pince_Contour* p = gabarit->Premiere_Pince; p != nullptr && v.size() < 10; p = p->Pince_Suivante)
        v.push_back(p);
    return v;
}

// The parameter is the copy mode handed to the Gabarit_Objet constructor. The tests read it with
// GetParam() and derive from it how free points are expected to be matched.
class OutlineCopyOfDarts : public ::testing::TestWithParam<CDbCopie>
{};

} // namespace

TEST_P(OutlineCopyOfDarts, DartsFollowTheOutlineIntoTheTargetGroup)
{
    CDbCopie const mode = GetParam();
    ContourDartFixture source;
    ContourDartFixture target;
    // Deletes the dart the target fixture hung on its own outline; target.dart dangles from here
    // on and must not be used. The target's teardown still works because it goes by the outlines'
    // lists, not by that member.
    ContourDartFixture::releaseDarts(target.outline);
    // Free points found by identifier carry the source's, each one place on.
    std::vector<t_Point_KIV*> const de = PatternFixture::chain(source.group());
    // Both fixtures make their five free points in the same order, so equal positions in the two
    // chains correspond.
    std::vector<t_Point_KIV*> const vers = PatternFixture::chain(target.group());
    // Mode 0 is expected to match free points by their place in the group's chain, modes 1 and 2
    // by identifier.
    bool const par_id = mode != 0;
    if (par_id) {
        // Shifting the identifiers by one makes the two ways of matching give different answers.
        // Source point 1 shares its identifier with target point 2, and source point 5 wraps round
        // to target point 1.
        for (std::size_t k = 0; k < de.size(); ++k)
            vers[(k + 1) % vers.size()]->Set_Num_ID(de[k]->Get_Num_ID());
    }
    // Gives the target point expected for a 1-based source point. For the apex, index 2, that is
    // vers[1] in mode 0 and vers[2] otherwise; index 5 gives vers[4] or, wrapped, vers[0].
    auto libre = [&](int index) { return vers[(index - 1 + (par_id ? 1 : 0)) % vers.size()]; };
    auto* miroir = new t_Miroir();
    t_Paire_Miroir paire;
    // The pair names the source dart although the mirror hangs on the target group, so after the
    // copy it can be seen whether the pair was moved to the new dart's identifier.
    paire.ID_Cote_Un = t_Miro_ID(source.dart->Get_Num_ID());
    paire.ID_Cote_Deux = t_Miro_ID(CDbID());
    miroir->Paires.Ajouter_Fin(paire);
    target.group()->Miroir = miroir;
    // A second dart without fold points or sixth-code punch, on other contour vectors, shows that
    // the copies keep the list's order and that each gets its own vectors.
    t_Pince_Contour* seconde = ContourDartFixture::hang(source.outline);
    PIC_Set_Vecteur(seconde, 1, source.punch11);
    PIC_Set_Vecteur(seconde, 2, source.contour(8));
    PIC_Set_Vecteur(seconde, 3, source.contour(9));
    PIC_Set_Vecteur(seconde, 13, source.contour(10));
    // In a mirrored group every object has its pair.
    miroir->Paires.Ajouter_Fin(t_Paire_Miroir(t_Miro_ID(seconde->Get_Num_ID()), t_Miro_ID(CDbID())));

    Gabarit_Objet* copie = new Gabarit_Objet(source.outline, source.group(), target.group(), false, mode);
    std::vector<t_Point_KIV*> const anneau = PatternFixture::ring(copie);
    std::vector<t_Pince_Contour*> const pinces = list(copie);
    ASSERT_EQ(pinces.size(), 2u) << "in list order";
    t_Pince_Contour* d = pinces[0];
    // The copy keeps the source dart's identifier in modes 1 and 2 and takes a new one in mode 0.
    EXPECT_EQ(d->Get_Num_ID() == source.dart->Get_Num_ID(), par_id);
    EXPECT_EQ(d->Gabarit(), copie);
    // Indexed by vector code; codes the source dart leaves unset must stay null in the copy.
    // Contour vectors are matched by ring position: code 2 was contour(3), counted from 1, so it
    // is anneau[2] here.
    std::vector<t_Point_KIV*> expected(14, nullptr);
    expected[1] = libre(2);
    expected[2] = anneau[2];
    expected[3] = anneau[4];
    expected[4] = libre(3);
    expected[5] = libre(4);
    expected[6] = libre(1);
    expected[11] = libre(5);
    expected[13] = anneau[3];
    EXPECT_EQ(ContourDartFixture::codes(d), expected);
    EXPECT_EQ(PIC_Get_Vecteur(pinces[1], 1), libre(5));
    EXPECT_EQ(PIC_Get_Vecteur(pinces[1], 13), anneau[9]);
    EXPECT_EQ(pinces[1]->Gabarit(), copie);
    // The mirror follows a dart that took a fresh identifier.
    EXPECT_EQ(miroir->Paires.Get_Premier_Elem()->Valeur.ID_Cote_Un, t_Miro_ID(d->Get_Num_ID()));

    // Destroying the outline takes its darts off before destroying them.
    ContourDartFixture::hang(copie);
    // The address is passed because the call also resets the caller's pointer to null.
    Eliminer_Un_Gabarit(nullptr, &copie);
    EXPECT_EQ(copie, nullptr);
}

// Applies to each TEST_P of this suite, including the one defined further down. The plain TESTs
// that share the suite's name run once and have no parameter.
INSTANTIATE_TEST_SUITE_P(Modes, OutlineCopyOfDarts, ::testing::Values(0, 1, 2));

// A base vector that is a seam's internal point is found again among the copy's
// internal points, where the copied seam has it too.
TEST_P(OutlineCopyOfDarts, ABaseVectorInASeamFollowsTheSeam)
{
    // Declared before the fixture, so it is destroyed after it and is still in place while the
    // fixture deletes its seams.
    SeamTest::ScopedCreator createur(&g_Createur_Coutures_Std);
    ContourDartFixture f;
    t_Couture* couture = f.seam(f.outline, 5, 6);
    // Code 3 leaves contour(5) for the seam's first internal point, so a search of the contour
    // ring alone would not find the copy's base vector.
    PIC_Set_Vecteur(f.dart, 3, couture->Segment_Interne->V1);
    Gabarit_Objet* copie = new Gabarit_Objet(f.outline, f.group(), f.group(), false, GetParam());
    ASSERT_NE(copie->Premiere_Couture, nullptr);
    ASSERT_EQ(list(copie).size(), 1u);
    // seam() adds V1 to the internal points before V2, so the first index is the counterpart of
    // V1.
    t_Point_KIV* const interne = copie->Avoir_Vecteur_Interne_Selon_Index(1, false);
    EXPECT_EQ(PIC_Get_Vecteur(list(copie)[0], 3), interne);
    EXPECT_EQ(copie->Premiere_Couture->Segment_Interne->V1, interne);
    EXPECT_EQ(PIC_Get_Vecteur(list(copie)[0], 1), f.apex) << "the same group";
    // Darts go first: the seams they may name are still there when they do.
    Eliminer_Un_Gabarit(nullptr, &copie);
    EXPECT_EQ(copie, nullptr);
}

// A dart that cannot be copied fails the outline's copy after its seam was copied:
// the sanitizer's leak check sees anything the half-made copy kept.
TEST(OutlineCopyOfDarts, AFailedCopyLeavesNothingBehind)
{
    SeamTest::ScopedCreator createur(&g_Createur_Coutures_Std);
    ContourDartFixture f;
    f.seam(f.outline, 5, 6);
    t_Point_KIV* const capucin = f.dart->Capucin->V_Capucin;
    // A dart without its cap vector makes the copy raise an AssertionError. The old value is kept
    // aside to restore the dart before teardown.
    f.dart->Capucin->V_Capucin = nullptr;
    // When a constructor throws, the language frees the object's own memory, but not what the
    // constructor had already allocated through raw pointers; that is what the leak check watches.
    EXPECT_THROW(new Gabarit_Objet(f.outline, f.group(), f.group(), false, 1), KivSystem::AssertionError);
    f.dart->Capucin->V_Capucin = capucin;
}

TEST(OutlineCopyOfDarts, WithoutTargetGroupOnlyTheOutlineVectorsFollow)
{
    ContourDartFixture source;
    // With no target group there is nowhere to look up the apex, fold points and punches, so codes
    // 1, 4, 5, 6 and 11 come out null while 2, 3 and 13 follow the ring.
    Gabarit_Objet* copie = new Gabarit_Objet(source.outline, source.group(), nullptr, false, 0);
    std::vector<t_Point_KIV*> const anneau = PatternFixture::ring(copie);
    ASSERT_EQ(list(copie).size(), 1u);
    std::vector<t_Point_KIV*> expected(14, nullptr);
    expected[2] = anneau[2];
    expected[3] = anneau[4];
    expected[13] = anneau[3];
    EXPECT_EQ(ContourDartFixture::codes(list(copie)[0]), expected);
    Eliminer_Un_Gabarit(nullptr, &copie);
}

TEST(OutlineDarts, HandedOverInOrder)
{
    ContourDartFixture f;
    Gabarit_Objet* autre = f.pattern.outline({{0, 0}, {1, 0}, {1, 1}});
    t_Pince_Contour* d2 = ContourDartFixture::hang(f.outline);
    t_Pince_Contour* d3 = ContourDartFixture::hang(autre);
    // The darts taken over go behind those already there, in their old order, and the giving
    // outline's list must end empty, or two lists would hold the same darts.
    autre->Prends_Pinces_Plis_Shirrings_De(f.outline);
    EXPECT_EQ(list(autre), (std::vector<t_Pince_Contour*>{d3, f.dart, d2}));
    EXPECT_EQ(list(f.outline), std::vector<t_Pince_Contour*>{});
}

TEST(OutlineDarts, SubObjectsListTheDartAndNothingUnderIt)
{
    ContourDartFixture f;
    t_NIntListe<t_Objet_KIV*> objets;
    f.outline->Ajouter_Sous_Objets(&objets);
    std::vector<t_Objet_KIV*> v;
    for (t_Elem<t_Objet_KIV*>* e = objets.Get_Premier_Elem(); e != nullptr; e = objets.Get_Suivant(e))
        v.push_back(e->Valeur);
    // The apex, fold points and punches are absent from the list: 10 vectors and 1 dart make 11.
    ASSERT_EQ(v.size(), 11u) << "ten contour vectors, then the dart";
    EXPECT_EQ(v.back(), static_cast<t_Objet_KIV*>(f.dart));
}

TEST(OutlineDarts, InternalPointUsedAsCapVectorBecomesContour)
{
    ContourDartFixture f;
    t_Point_KIV* interne = Nouveau_Vecteur_Objet();
    f.outline->Points_Internes->Ajoute_Point_Interne(interne);
    // A second internal point that no object uses, as the negative case for the search.
    t_Point_KIV* autre = Nouveau_Vecteur_Objet();
    f.outline->Points_Internes->Ajoute_Point_Interne(autre);
    PIC_Set_Vecteur(f.dart, 13, interne);
    EXPECT_TRUE(Au_Moins_Un_Objet_Refere_Au_Pt_Interne(f.outline, interne));
    EXPECT_FALSE(Au_Moins_Un_Objet_Refere_Au_Pt_Interne(f.outline, autre));
    EXPECT_TRUE(f.outline->Objet_Refere_A_Point_Interne(*f.dart));

    // Puts contour(4) wherever an object of the outline names the internal point; afterwards the
    // dart refers to no internal point.
    Traite_Objets_Referant_A_Point_Interne(f.outline, interne, f.contour(4));
    EXPECT_EQ(PIC_Get_Vecteur(f.dart, 13), f.contour(4));
    EXPECT_FALSE(f.outline->Objet_Refere_A_Point_Interne(*f.dart));
}

TEST(OutlineDarts, SeamAndDartSharingAnInternalPointBothTakeTheContourVector)
{
    ContourDartFixture f;
    t_Couture* couture = f.seam(f.outline, 5, 6);
    t_Point_KIV* interne = couture->Segment_Interne->V1;
    PIC_Set_Vecteur(f.dart, 13, interne);
    EXPECT_TRUE(Au_Moins_Un_Objet_Refere_Au_Pt_Interne(f.outline, interne));
    // One call has to reach both referrers. If either kept the old point, the last check would
    // still find a reference to it.
    Traite_Objets_Referant_A_Point_Interne(f.outline, interne, f.contour(4));
    EXPECT_EQ(PIC_Get_Vecteur(f.dart, 13), f.contour(4));
    EXPECT_EQ(couture->Segment_Interne->V1, f.contour(4));
    EXPECT_FALSE(Au_Moins_Un_Objet_Refere_Au_Pt_Interne(f.outline, interne));
}

TEST(GroupDarts, ReplacementReachesTheFirstOfCodesOneToFive)
{
    ContourDartFixture f;
    t_Point_KIV* nouveau = f.pattern.freePoint(1, 1);
    // The apex now stands under codes 1 and 4. The replacement stops at the first match, so code 1
    // changes and code 4 keeps the apex.
    PIC_Set_Vecteur(f.dart, 4, f.apex);
    Gr_Remplacer_Vecteur_Dans_Objets(f.group(), f.apex, nouveau);
    EXPECT_EQ(PIC_Get_Vecteur(f.dart, 1), nouveau);
    EXPECT_EQ(PIC_Get_Vecteur(f.dart, 4), f.apex);
    // Snapshot taken after the first replacement, so the next two calls can be shown to change no
    // code at all: punch6 is code 6 and contour(4) is code 13.
    std::vector<t_Point_KIV*> const avant = ContourDartFixture::codes(f.dart);
    Gr_Remplacer_Vecteur_Dans_Objets(f.group(), f.punch6, nouveau);
    Gr_Remplacer_Vecteur_Dans_Objets(f.group(), f.contour(4), nouveau);
    EXPECT_EQ(ContourDartFixture::codes(f.dart), avant) << "punches and the cap vector stay";
    Gr_Remplacer_Vecteur_Dans_Objets(f.group(), f.contour(3), nouveau);
    EXPECT_EQ(PIC_Get_Vecteur(f.dart, 2), nouveau);
}

TEST(GroupDarts, ListedDartsRefreshTheirReferenceCopies)
{
    ContourDartFixture f;
    // A contour dart starts without reference copies; they must exist before the points move, so
    // that the later refresh has old positions to overwrite.
    PIC_Ajuster_Des_Vecteurs_Copie_Nuls(f.dart);
    t_Point_KIV* const copie_ferme = f.dart->V_Copie_Ferme;
    *f.apex = t_Point2D(22, 11);
    *f.contour(3) = t_Point2D(19, 0);
    *f.contour(5) = t_Point2D(25, 0);
    t_NIntListe<t_Objet_KIV*> objets;
    objets.Ajouter_Fin(f.outline);
    objets.Ajouter_Fin(f.dart);
    // Refreshes the copies in place: the same point objects take the moved coordinates, such as x
    // from 20 to 19 for V_Copie_Ferme. The outline in the list shows that other kinds of object
    // may stand beside darts.
    Ajuster_Vecteurs_Copie(objets);
    EXPECT_EQ(f.dart->V_Copie_Ferme, copie_ferme);
    EXPECT_EQ(f.dart->V_Copie_Pivot->y, 11);
    EXPECT_EQ(f.dart->V_Copie_Ferme->x, 19);
    EXPECT_EQ(f.dart->V_Copie_Autre->x, 25);
}
