#include "Laybook/pattern/darts/Pince_Contour.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/containers/NIntListe.h"
#include "Laybook/pattern/links/Lien_Objet.h"
#include "Laybook/pattern/outlines/Courbe_Objet.h"
#include "Laybook/pattern/outlines/Gabarit_Objet.h"
#include "Laybook/pattern/points/Point_KIV.h"
#include "tests/Laybook/pattern/darts/DartQueriesFixture.h"
#include "tests/support/Throws.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

using namespace LaybookTest;

namespace {

std::vector<Lien_Objet*> liens(Groupe_Objet const* groupe)
{
    std::vector<Lien_Objet*> chaine;
    for (Lien_Objet* lien = groupe->Premier_Lien; lien != nullptr; lien = lien->Lien_Suivant)
        chaine.push_back(lien);
    return chaine;
}

using Ends = std::set<std::set<t_Point_KIV*>>;

Ends endsOf(std::vector<Lien_Objet*> const& chaine, short type)
{
    Ends ends;
    for (Lien_Objet* lien : chaine) {
        if (lien->Type == type)
            ends.insert({lien->V1, lien->V2});
    }
    return ends;
}

} // namespace

// The lookups skip links that are no dart links and leave the group's link cursor
// where they stopped.
TEST(DartLinks, NextLinkAndTheTwoAtTheApex)
{
    ExternalStateDart d;
    Groupe_Objet* g = d.group();
    t_Point_KIV* autre = nullptr;
    EXPECT_EQ(PIC_Gr_Avoir_Lien_Suivant(g, nullptr, d.apex, &autre), d.apexFerme);
    EXPECT_EQ(autre, d.pliFerme);
    EXPECT_EQ(g->Lien_Courant, d.apexFerme);
    EXPECT_EQ(PIC_Gr_Avoir_Lien_Suivant(g, d.apexFerme, d.apex, &autre), d.pliAutreApex);
    EXPECT_EQ(autre, d.pliAutre);
    EXPECT_EQ(g->Lien_Courant, d.pliAutreApex);
    autre = d.apex;
    EXPECT_EQ(PIC_Gr_Avoir_Lien_Suivant(g, nullptr, d.poincon6, &autre), nullptr) << "only a free line there";
    EXPECT_EQ(autre, nullptr);
    EXPECT_EQ(g->Lien_Courant, nullptr);

    Lien_Objet* premier = d.line;
    Lien_Objet* second = d.line;
    PIC_Gr_Avoir_Les_2_Liens_Du_Pivot(d.pince, g, &premier, &second);
    EXPECT_EQ(premier, d.apexFerme);
    EXPECT_EQ(second, d.pliAutreApex);
    EXPECT_EQ(g->Lien_Courant, d.pliAutreApex);
    // A leg in a seam is a dart link as well; a leg of type 0 is not.
    d.apexFerme->Type = 11;
    d.pliAutreApex->Type = 0;
    PIC_Gr_Avoir_Les_2_Liens_Du_Pivot(d.pince, g, &premier, &second);
    EXPECT_EQ(premier, d.apexFerme);
    EXPECT_EQ(second, nullptr);
}

// The chain runs from V_Ferme to V_Autre and grows at the front of a list that is
// not emptied; every vector of the dart comes in leg order with the control vector
// of a curved leg before its far end.
TEST(DartLinks, ChainAndEveryVectorOfTheDart)
{
    ExternalStateDart d;
    Groupe_Objet* g = d.group();
    int sentinelle = 0;
    t_Liste_VoidPtr chaine;
    chaine.Ajouter_Fin(&sentinelle);
    t_Liste_VoidPtr* liste = &chaine;
    PIC_Liste_Ordonnee_Des_Liens_Formant_La_Pince_Contour(g, d.pince, &liste);
    EXPECT_EQ(elements<void*>(chaine),
              (std::vector<void*>{d.autrePliAutre, d.pliAutreApex, d.apexFerme, d.pliFermeFerme, &sentinelle}));

    for (t_Point_KIV* v : {d.pliFerme, d.ferme, d.apex, d.pliAutre, d.autre})
        EXPECT_TRUE(PIC_Est_Vecteur_Interne(g, d.pince, v));
    for (t_Point_KIV* v : {d.poincon6, d.capucin, d.ring[0]})
        EXPECT_FALSE(PIC_Est_Vecteur_Interne(g, d.pince, v));

    Courbe_Objet* courbe = d.curveOn(d.pliFermeFerme, {7.5, 8});
    d.pince->V_Copie_Ferme = Nouveau_Vecteur_Objet();
    t_NIntListe<t_Point_KIV*> tous;
    tous.Ajouter_Fin(d.ring[0]);
    d.pince->Avoir_Tous_Vecteurs_Pince(g, &tous);
    EXPECT_EQ(elements(tous),
              (std::vector<t_Point_KIV*>{d.ring[0], d.apex, d.pliFerme, courbe->Vecteur_Ctl, d.ferme, d.pliAutre,
                                         d.autre, d.poincon6, d.poincon11, d.pince->V_Copie_Ferme}));
}

TEST(DartLinks, NoLinkAtTheClosingVectorLeavesTheListAlone)
{
    ContourStateDart c;
    int sentinelle = 0;
    t_Liste_VoidPtr chaine;
    chaine.Ajouter_Fin(&sentinelle);
    t_Liste_VoidPtr* liste = &chaine;
    PIC_Liste_Ordonnee_Des_Liens_Formant_La_Pince_Contour(c.group(), c.pince, &liste);
    EXPECT_EQ(elements<void*>(chaine), (std::vector<void*>{&sentinelle}));
    t_Liste_VoidPtr* absente = nullptr;
    KivTest::expectThrow<KivSystem::AssertionError>(
        [&] { PIC_Liste_Ordonnee_Des_Liens_Formant_La_Pince_Contour(c.group(), c.pince, &absente); },
        "Invalid Operation");
}

// Links of one type spread breadth first from the start, stopping at links that
// touch the end: from the apex to V_Ferme both legs are taken, and through V_Autre
// every type-10 link beyond it, never the one past V_Ferme.
TEST(DartLinkTree, SpreadsFromTheStartUpToTheEnd)
{
    ExternalStateDart d;
    t_Point_KIV* q = d.freePoint(16, 12);
    t_Point_KIV* r = d.freePoint(18, 14);
    t_Point_KIV* s = d.freePoint(4, 12);
    t_Point_KIV* t = d.freePoint(10, -2);
    Lien_Objet* autreQ = d.link(d.autre, q);
    Lien_Objet* qR = d.link(q, r);
    d.link(d.ferme, s);
    Lien_Objet* apexT = d.link(d.apex, t, 11);
    d.link(d.autre, s, 0);

    t_NIntListe<Lien_Objet*> resultat;
    t_NIntListe<Lien_Objet*> frontiere;
    PIC_Obtenir_Arbre_Liens(d.group(), d.pince, 10, d.apex, d.ferme, &resultat, &frontiere);
    EXPECT_EQ(elements(resultat),
              (std::vector<Lien_Objet*>{d.apexFerme, d.pliAutreApex, d.pliFermeFerme, d.autrePliAutre, autreQ, qR}));
    EXPECT_EQ(frontiere.Get_Nb_Elements(), 0);

    t_NIntListe<Lien_Objet*> seam;
    PIC_Obtenir_Arbre_Liens(d.group(), d.pince, 11, d.apex, d.ferme, &seam, &frontiere);
    EXPECT_EQ(elements(seam), (std::vector<Lien_Objet*>{apexT}));

    // A frontier given by the caller is spread from and left as it was; what the
    // result held is not taken again, but the first spreading does not look.
    t_NIntListe<Lien_Objet*> depuis;
    t_NIntListe<Lien_Objet*> donnee;
    donnee.Ajouter_Fin(d.autrePliAutre);
    PIC_Obtenir_Arbre_Liens(d.group(), d.pince, 10, d.apex, d.ferme, &depuis, &donnee);
    EXPECT_EQ(elements(depuis),
              (std::vector<Lien_Objet*>{d.pliAutreApex, autreQ, d.apexFerme, d.autrePliAutre, qR, d.pliFermeFerme}));
    EXPECT_EQ(elements(donnee), (std::vector<Lien_Objet*>{d.autrePliAutre}));

    t_NIntListe<Lien_Objet*> repete;
    repete.Ajouter_Fin(d.apexFerme);
    PIC_Obtenir_Arbre_Liens(d.group(), d.pince, 10, d.apex, d.ferme, &repete, &frontiere);
    EXPECT_EQ(elements(repete),
              (std::vector<Lien_Objet*>{d.apexFerme, d.apexFerme, d.pliAutreApex, d.pliFermeFerme, d.autrePliAutre,
                                        autreQ, qR}));
}

// A type other than 10 or 11 returns before any check; otherwise every argument is
// required.
TEST(DartLinkTree, OtherTypesReturnAtOnce)
{
    ExternalStateDart d;
    EXPECT_NO_THROW(PIC_Obtenir_Arbre_Liens(nullptr, nullptr, 12, nullptr, nullptr, nullptr, nullptr));
    t_NIntListe<Lien_Objet*> resultat;
    t_NIntListe<Lien_Objet*> frontiere;
    PIC_Obtenir_Arbre_Liens(d.group(), d.pince, 0, d.apex, d.ferme, &resultat, &frontiere);
    EXPECT_EQ(resultat.Get_Nb_Elements(), 0);
    KivTest::expectThrow<KivSystem::AssertionError>(
        [&] { PIC_Obtenir_Arbre_Liens(d.group(), nullptr, 10, d.apex, d.ferme, &resultat, &frontiere); },
        "Invalid Operation");
    KivTest::expectThrow<KivSystem::AssertionError>(
        [&] { PIC_Obtenir_Arbre_Liens(d.group(), d.pince, 11, d.apex, d.ferme, &resultat, nullptr); },
        "Invalid Operation");
    EXPECT_EQ(resultat.Get_Nb_Elements(), 0);
}

// The contour from one base vector over the apex to the other becomes type-10 links,
// the apex and fold points leave the contour for the group, and the cap vector
// stands between the base vectors with vector type 2: a new one at the middle of the
// base, or the one the dart had. Either base order gives the same contour.
TEST(DartExternalState, LegsBecomeLinksAndTheCapTakesTheContour)
{
    struct Row
    {
        char const* name;
        bool swapped;
        bool withCap;
    };
    for (Row const& row : {Row{"new cap vector", false, false}, Row{"bases swapped", true, false},
                           Row{"cap vector kept", false, true}}) {
        SCOPED_TRACE(row.name);
        ContourStateDart c;
        // Another outline without darts is passed over.
        c.pattern.outline({{30, 0}, {40, 0}, {40, 10}});
        if (row.swapped)
            std::swap(c.pince->Capucin->V_Ferme, c.pince->Capucin->V_Autre);
        t_Point_KIV* donne = row.withCap ? c.loosePoint(10, 11) : nullptr;
        c.pince->Capucin->V_Capucin = donne;

        PIC_Gr_Mettre_En_Etat_Externe(c.group());

        t_Point_KIV* capucin = c.pince->Capucin->V_Capucin;
        ASSERT_NE(capucin, nullptr);
        if (row.withCap) {
            EXPECT_EQ(capucin, donne);
            EXPECT_EQ(t_Point2D(*capucin), t_Point2D(10, 11));
        } else {
            EXPECT_FALSE(c.isMade(capucin));
            EXPECT_EQ(t_Point2D(*capucin), t_Point2D(10, 10));
        }
        EXPECT_EQ(capucin->Type_Vecteur, 2);
        EXPECT_EQ(PatternFixture::ring(c.outline),
                  (std::vector<t_Point_KIV*>{c.ring[0], c.ring[1], c.ring[2], c.ring[3], capucin, c.ring[7], c.ring[8],
                                             c.ring[9]}));
        EXPECT_TRUE(PatternFixture::ringIsConsistent(c.outline));
        EXPECT_EQ(
            endsOf(liens(c.group()), 10),
            (Ends{{c.ring[3], c.ring[4]}, {c.ring[4], c.ring[5]}, {c.ring[5], c.ring[6]}, {c.ring[6], c.ring[7]}}));
        EXPECT_EQ(liens(c.group()).size(), 4u);
        std::vector<t_Point_KIV*> libres = PatternFixture::chain(c.group());
        for (t_Point_KIV* v : {c.pliAutre, c.apex, c.pliFerme})
            EXPECT_NE(std::find(libres.begin(), libres.end(), v), libres.end());

        // The dart now answers from its cap vector and its legs.
        EXPECT_EQ(PIC_Get_Sens_Contour(c.pince, 2), !row.swapped);
        EXPECT_TRUE(PIC_Est_Vecteur_Du_Capucin(c.pince, capucin));
        EXPECT_TRUE(PIC_Est_Vecteur_Interne(c.group(), c.pince, c.apex));
    }
}

// Converting a dart twice would start from an apex that is no contour vector any
// more: the walk ends with an error and nothing changes. A dart without apex or base
// vector is refused before anything changes.
TEST(DartFaults, ExternalStateRefusesWhatIsNotOnTheContour)
{
    ContourStateDart c;
    PIC_Mettre_En_Etat_Externe(c.pince, c.group(), c.outline);
    std::vector<t_Point_KIV*> anneau = PatternFixture::ring(c.outline);
    KivTest::expectThrow<KivSystem::FatalError>([&] { PIC_Mettre_En_Etat_Externe(c.pince, c.group(), c.outline); },
                                                "Unexpected error.");
    EXPECT_EQ(PatternFixture::ring(c.outline), anneau);
    EXPECT_EQ(liens(c.group()).size(), 4u);

    for (int manque = 0; manque < 3; ++manque) {
        SCOPED_TRACE(manque);
        ContourStateDart d;
        t_Point_KIV** champ[] = {&d.pince->V_Pivot, &d.pince->Capucin->V_Ferme, &d.pince->Capucin->V_Autre};
        *champ[manque] = nullptr;
        KivTest::expectThrow<KivSystem::AssertionError>(
            [&] { PIC_Mettre_En_Etat_Externe(d.pince, d.group(), d.outline); }, "Invalid Operation");
        EXPECT_EQ(PatternFixture::ring(d.outline), d.ring);
        EXPECT_EQ(d.group()->Premier_Lien, nullptr);
        EXPECT_EQ(d.pince->Capucin->V_Capucin, nullptr);
    }
}

// Links that ring back on each other away from both base vectors would hand the
// chain walks round for ever: they stop after as many links as the group holds,
// and leave the list as it was.
TEST(DartFaults, LinkChainsThatRing)
{
    DartOutline d({{0, 0}, {20, 0}, {20, 10}, {12, 10}, {8, 10}, {0, 10}});
    t_Point_KIV* x = d.freePoint(10, 2);
    t_Point_KIV* y = d.freePoint(12, 4);
    t_Point_KIV* z = d.freePoint(8, 4);
    d.link(x, y);
    d.link(y, z);
    d.link(z, x);
    d.link(d.ring[4], x);
    t_Pince_Contour* pince = d.dart(x, d.ring[4], d.ring[3], nullptr);

    int sentinelle = 0;
    t_Liste_VoidPtr chaine;
    chaine.Ajouter_Fin(&sentinelle);
    t_Liste_VoidPtr* liste = &chaine;
    KivTest::expectThrow<KivSystem::FatalError>(
        [&] { PIC_Liste_Ordonnee_Des_Liens_Formant_La_Pince_Contour(d.group(), pince, &liste); }, "Unexpected error.");
    EXPECT_EQ(elements<void*>(chaine), (std::vector<void*>{&sentinelle}));

    t_NIntListe<t_Point_KIV*> tous;
    KivTest::expectThrow<KivSystem::FatalError>([&] { pince->Avoir_Tous_Vecteurs_Pince(d.group(), &tous); },
                                                "Unexpected error.");
    EXPECT_EQ(tous.Get_Nb_Elements(), 0);
}

// The segment crosses the dart when it crosses one of its legs; with a fold the leg
// runs through the fold point, so a segment across the fold part alone crosses the
// dart, and one the straight leg would meet may pass.
TEST(DartCrossing, SegmentAgainstTheLegs)
{
    struct Row
    {
        char const* name;
        t_Point2D a;
        t_Point2D b;
        bool withFold;
        bool withoutFold;
    };
    Row const rows[] = {
        {"across both legs", {6, 5}, {14, 5}, true, true},
        {"fold part beside V_Autre only", {11.8, 8}, {13, 8}, true, false},
        {"fold part beside V_Ferme only", {7, 8}, {8.2, 8}, true, false},
        {"inside the dart", {9.5, 5}, {10.5, 5}, false, false},
        {"far away", {0, 20}, {20, 20}, false, false},
    };
    ContourStateDart c;
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        c.pince->V_Pli_Ferme = c.pliFerme;
        c.pince->V_Pli_Autre = c.pliAutre;
        EXPECT_EQ(PIC_Est_Inter_Pince_Segment(c.pince, row.a, row.b), row.withFold);
        c.pince->V_Pli_Ferme = nullptr;
        c.pince->V_Pli_Autre = nullptr;
        EXPECT_EQ(PIC_Est_Inter_Pince_Segment(c.pince, row.a, row.b), row.withoutFold);
    }
}

// A missing apex, base vector or second fold point is refused instead of being read.
TEST(DartFaults, CrossingNeedsEveryLegVector)
{
    for (int manque = 0; manque < 4; ++manque) {
        SCOPED_TRACE(manque);
        ContourStateDart c;
        t_Point_KIV** champ[]
            = {&c.pince->V_Pivot, &c.pince->Capucin->V_Ferme, &c.pince->Capucin->V_Autre, &c.pince->V_Pli_Autre};
        *champ[manque] = nullptr;
        KivTest::expectThrow<KivSystem::AssertionError>(
            [&] { PIC_Est_Inter_Pince_Segment(c.pince, t_Point2D(0, 20), t_Point2D(20, 20)); }, "Invalid Operation");
    }
}
