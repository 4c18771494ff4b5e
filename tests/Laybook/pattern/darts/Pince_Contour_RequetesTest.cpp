#include "Laybook/pattern/darts/Pince_Contour.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/containers/NIntListe.h"
#include "Laybook/pattern/outlines/Courbe_Objet.h"
#include "Laybook/pattern/outlines/Gabarit_Objet.h"
#include "Laybook/pattern/points/Point_KIV.h"
#include "tests/Laybook/pattern/darts/DartQueriesFixture.h"
#include "tests/support/Throws.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace LaybookTest;

namespace {

t_Pince_Contour* const k_Marque = reinterpret_cast<t_Pince_Contour*>(0x10);

} // namespace

// Each vector of the dart answers the shape lookups and the punch lookups with its
// own code, and only those; the outline and group forms name the dart.
TEST(DartLookups, EachVectorAnswersWithItsCode)
{
    ExternalStateDart d;
    struct Row
    {
        char const* name;
        t_Point_KIV* vecteur;
        short shape;
        short punch;
        bool internal;
    };
    Row const rows[] = {
        {"apex", d.apex, 1, 0, true},
        {"closing base", d.ferme, 2, 0, false},
        {"other base", d.autre, 3, 0, false},
        {"closing fold", d.pliFerme, 4, 0, true},
        {"other fold", d.pliAutre, 5, 0, true},
        {"cap vector", d.capucin, 13, 0, false},
        {"apex punch", d.poincon6, 0, 6, false},
        {"axis punch", d.poincon11, 0, 11, false},
        {"stranger", d.ring[0], 0, 0, false},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        short code = -1;
        EXPECT_EQ(PIC_Est_Dans_Cette_Pince(d.pince, row.vecteur, &code), row.shape != 0);
        EXPECT_EQ(code, row.shape);
        code = -1;
        EXPECT_EQ(PIC_Est_Poincon_Dans_Cette_Pince(d.pince, row.vecteur, &code), row.punch != 0);
        EXPECT_EQ(code, row.punch);

        t_Pince_Contour* pince = k_Marque;
        code = -1;
        EXPECT_EQ(PIC_Gab_Est_Dans_Quelle_Pince(d.outline, row.vecteur, &pince, &code), row.shape != 0);
        EXPECT_EQ(pince, row.shape != 0 ? d.pince : nullptr);
        EXPECT_EQ(code, row.shape);
        EXPECT_EQ(PIC_Gab_Est_Dans_Une_Pince(d.outline, row.vecteur), row.shape != 0);

        pince = k_Marque;
        code = -1;
        EXPECT_EQ(PIC_Est_Dans_Quelle_Pince(d.group(), row.vecteur, &pince, &code), row.shape != 0);
        EXPECT_EQ(pince, row.shape != 0 ? d.pince : nullptr);
        EXPECT_EQ(code, row.shape);

        pince = k_Marque;
        code = -1;
        EXPECT_EQ(PIC_Est_Poincon_Dans_Quelle_Pince(d.group(), row.vecteur, &pince, &code), row.punch != 0);
        EXPECT_EQ(pince, row.punch != 0 ? d.pince : nullptr);
        EXPECT_EQ(code, row.punch);

        EXPECT_EQ(PIC_Gr_Est_Vecteur_Interne(d.group(), row.vecteur), row.internal);
    }
}

// The group forms stop at the first outline that answers; a second outline's dart
// is found through the group, and a group without outline leaves the out arguments
// as they were.
TEST(DartLookups, GroupFormsWalkTheOutlinesInOrder)
{
    ExternalStateDart d;
    Gabarit_Objet* autre = d.pattern.outline({{30, 0}, {40, 0}, {40, 10}, {30, 10}});
    std::vector<t_Point_KIV*> anneau = PatternFixture::ring(autre);
    t_Point_KIV* apex = d.freePoint(35, 5);
    t_Pince_Contour* second = d.dart(apex, anneau[2], anneau[3], nullptr, autre);

    t_Pince_Contour* pince = nullptr;
    short code = 0;
    ASSERT_TRUE(PIC_Est_Dans_Quelle_Pince(d.group(), anneau[3], &pince, &code));
    EXPECT_EQ(pince, second);
    EXPECT_EQ(code, 3);
    EXPECT_TRUE(PIC_Gr_Est_Vecteur_Interne(d.group(), apex));

    PatternFixture vide;
    pince = k_Marque;
    code = 7;
    EXPECT_FALSE(PIC_Est_Dans_Quelle_Pince(vide.group(), d.apex, &pince, &code));
    EXPECT_FALSE(PIC_Est_Poincon_Dans_Quelle_Pince(vide.group(), d.poincon6, &pince, &code));
    EXPECT_FALSE(PIC_Gr_Est_Intermediaire_Dans_Quelle_Pince(vide.group(), d.ring[4], &pince));
    EXPECT_EQ(pince, k_Marque);
    EXPECT_EQ(code, 7);
}

TEST(DartLookups, ExternalVectorIsAnOutlinesContourCursor)
{
    ExternalStateDart d;
    d.outline->Vecteur_Courant = d.ring[8];
    EXPECT_TRUE(PIC_Gr_Autre_Que_Capucin_Est_Vecteur_Externe(d.group(), d.ring[8]));
    EXPECT_FALSE(PIC_Gr_Autre_Que_Capucin_Est_Vecteur_Externe(d.group(), d.capucin));
}

// From the apex while the legs are on the contour, from the cap vector afterwards;
// swapping the base roles turns the answer, an empty start gives false.
TEST(DartDirection, FromTheApexOrTheCapVector)
{
    ContourStateDart c;
    EXPECT_TRUE(PIC_Get_Sens_Contour(c.pince, 1));
    EXPECT_TRUE(PIC_Get_Sens_Contour(c.pince, 0));
    EXPECT_FALSE(PIC_Get_Sens_Contour(c.pince, 2)) << "no cap vector yet";
    std::swap(c.pince->Capucin->V_Ferme, c.pince->Capucin->V_Autre);
    EXPECT_FALSE(PIC_Get_Sens_Contour(c.pince, 1));
    c.pince->V_Pivot = nullptr;
    EXPECT_FALSE(PIC_Get_Sens_Contour(c.pince, 1));

    ExternalStateDart e;
    EXPECT_TRUE(PIC_Get_Sens_Contour(e.pince, 2));
    std::swap(e.pince->Capucin->V_Ferme, e.pince->Capucin->V_Autre);
    EXPECT_FALSE(PIC_Get_Sens_Contour(e.pince, 2));
}

// The stretch over the cap runs from V_Autre through the cap vector to V_Ferme. The
// intermediate test sees every vector strictly inside it but the dart's own, the
// cap-stretch test only the hard ones; a dart in a seam has no intermediate vector.
TEST(DartStretch, IntermediateAndCapStretchVectors)
{
    ExternalStateDart d;
    d.curvesInStretch();
    t_Point_KIV* interieur = d.first->Vecteurs[4];
    struct Row
    {
        char const* name;
        t_Point_KIV* vecteur;
        bool inter;
        bool capStretch;
    };
    Row const rows[] = {
        {"curve inner point", interieur, true, false},
        {"hard vector after V_Autre", d.ring[4], true, true},
        {"cap vector", d.capucin, false, true},
        {"hard vector before V_Ferme", d.ring[6], true, true},
        {"V_Autre", d.autre, false, false},
        {"V_Ferme", d.ferme, false, false},
        {"past V_Ferme", d.ring[8], false, false},
        {"before V_Autre", d.ring[2], false, false},
        {"apex, off the contour", d.apex, false, false},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(PIC_Est_Inter_Dans_Cette_Pince(d.pince, row.vecteur), row.inter);
        EXPECT_EQ(PIC_Est_Vecteur_Du_Capucin(d.pince, row.vecteur), row.capStretch);
        t_Pince_Contour* pince = k_Marque;
        EXPECT_EQ(PIC_Gab_Est_Inter_Dans_Quelle_Pince(d.outline, row.vecteur, &pince), row.inter);
        EXPECT_EQ(pince, row.inter ? d.pince : nullptr);
        pince = k_Marque;
        EXPECT_EQ(PIC_Gr_Est_Intermediaire_Dans_Quelle_Pince(d.group(), row.vecteur, &pince), row.inter);
        pince = k_Marque;
        EXPECT_EQ(PIC_Gab_Est_Vecteur_Du_Capucin(d.outline, row.vecteur, &pince), row.capStretch);
        EXPECT_EQ(pince, row.capStretch ? d.pince : nullptr);
    }

    d.intoSeam();
    ASSERT_TRUE(PIC_Gab_Est_Dans_Couture(d.pince, d.outline));
    EXPECT_FALSE(PIC_Est_Inter_Dans_Cette_Pince(d.pince, interieur));
    EXPECT_FALSE(PIC_Est_Inter_Dans_Cette_Pince(d.pince, d.ring[4]));
    t_Pince_Contour* pince = k_Marque;
    EXPECT_FALSE(PIC_Gab_Est_Vecteur_Du_Capucin(d.outline, d.ring[4], &pince)) << "seam darts are passed over";
    EXPECT_EQ(pince, nullptr);
}

// Base vectors that are neighbours leave an empty stretch.
TEST(DartStretch, NeighbouringBaseVectorsHoldNothing)
{
    DartOutline d({{0, 0}, {20, 0}, {20, 10}, {12, 10}, {8, 10}, {0, 10}});
    t_Pince_Contour* pince = d.dart(d.freePoint(10, 2), d.ring[3], d.ring[4], nullptr);
    ASSERT_FALSE(PIC_Get_Sens_Contour(pince, 2));
    for (t_Point_KIV* v : d.ring) {
        EXPECT_FALSE(PIC_Est_Inter_Dans_Cette_Pince(pince, v));
        EXPECT_FALSE(PIC_Est_Vecteur_Du_Capucin(pince, v));
    }
}

// Both curves of the stretch are found, a curve elsewhere is not; the outline form
// names the dart and always leaves its code at 0.
TEST(DartStretch, CurvesOfTheStretch)
{
    ExternalStateDart d;
    d.curvesInStretch();
    Courbe_Objet* ailleurs = d.pattern.curve(d.outline, d.ring[8], {-0.5, 7.5}, d.ring[9]);
    EXPECT_TRUE(PIC_Est_Courbe_Dans_Cette_Pince(d.outline, d.pince, d.first));
    EXPECT_TRUE(PIC_Est_Courbe_Dans_Cette_Pince(d.outline, d.pince, d.second));
    EXPECT_FALSE(PIC_Est_Courbe_Dans_Cette_Pince(d.outline, d.pince, ailleurs));

    t_Pince_Contour* pince = nullptr;
    short code = 5;
    EXPECT_TRUE(PIC_Est_Courbe_Dans_Quelle_Pince(d.outline, d.second, &pince, &code));
    EXPECT_EQ(pince, d.pince);
    EXPECT_EQ(code, 0);
    code = 5;
    EXPECT_FALSE(PIC_Est_Courbe_Dans_Quelle_Pince(d.outline, ailleurs, &pince, &code));
    EXPECT_EQ(pince, nullptr);
    EXPECT_EQ(code, 0);

    d.intoSeam();
    EXPECT_FALSE(PIC_Est_Courbe_Dans_Quelle_Pince(d.outline, d.first, &pince, &code));
}

// Every present vector of the dart counts, absent codes do not; the cap's selection
// asks V_Autre, the hard vectors of the stretch and V_Ferme, never a curve's inner
// points.
TEST(DartSelection, DartAndCapStretch)
{
    ExternalStateDart d;
    d.curvesInStretch();
    for (t_Point_KIV* v :
         {d.apex, d.ferme, d.autre, d.pliFerme, d.pliAutre, d.poincon6, d.poincon11, d.capucin, d.ring[4], d.ring[6]})
        v->Set_Selection(true);
    EXPECT_TRUE(PIC_Get_Selection(d.pince));
    EXPECT_TRUE(PIC_Get_Selection_Vecteurs_Du_Capucin(d.outline, d.pince));

    d.ring[6]->Set_Selection(false);
    EXPECT_TRUE(PIC_Get_Selection(d.pince)) << "not a vector of the dart";
    EXPECT_FALSE(PIC_Get_Selection_Vecteurs_Du_Capucin(d.outline, d.pince));
    d.ring[6]->Set_Selection(true);
    d.ferme->Set_Selection(false);
    EXPECT_FALSE(PIC_Get_Selection_Vecteurs_Du_Capucin(d.outline, d.pince));
    d.ferme->Set_Selection(true);
    d.poincon11->Set_Selection(false);
    EXPECT_FALSE(PIC_Get_Selection(d.pince));
}

// Walks over vectors that are not on one ring with the dart's: from a file, a cap
// or base vector may name a free vector of the group (an open chain), a broken ring
// or a ring that never comes back. Each ends with an error instead of a hang, and
// changes nothing.
TEST(DartFaults, ContourWalksEndOffTheContour)
{
    struct Row
    {
        char const* name;
        void (*setUp)(ExternalStateDart&);
    };
    Row const rows[] = {
        {"cap vector in the group's open chain",
         [](ExternalStateDart& d) { d.pince->Capucin->V_Capucin = d.poincon11; }},
        {"V_Ferme off the ring", [](ExternalStateDart& d) { d.pince->Capucin->V_Ferme = d.pliFerme; }},
        {"V_Autre off the ring", [](ExternalStateDart& d) { d.pince->Capucin->V_Autre = d.pliAutre; }},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        ExternalStateDart d;
        // A curve on the ring outside the stretch, and the one asked for, on no ring.
        d.pattern.curve(d.outline, d.ring[8], {-1, 10}, d.ring[9]);
        Courbe_Objet* nullePart = d.curveOn(d.line, {10, 3});
        for (t_Point_KIV* v : d.ring)
            v->Set_Selection(true);
        for (t_Point_KIV* v : PatternFixture::chain(d.group()))
            v->Set_Selection(true);
        row.setUp(d);
        KivTest::expectThrow<KivSystem::FatalError>([&] { PIC_Est_Vecteur_Du_Capucin(d.pince, d.apex); },
                                                    "Unexpected error.");
        KivTest::expectThrow<KivSystem::FatalError>([&] { PIC_Est_Inter_Dans_Cette_Pince(d.pince, d.apex); },
                                                    "Unexpected error.");
        KivTest::expectThrow<KivSystem::FatalError>(
            [&] { PIC_Est_Courbe_Dans_Cette_Pince(d.outline, d.pince, nullePart); }, "Unexpected error.");
        KivTest::expectThrow<KivSystem::FatalError>([&] { PIC_Get_Selection_Vecteurs_Du_Capucin(d.outline, d.pince); },
                                                    "Unexpected error.");
        EXPECT_EQ(PatternFixture::ring(d.outline).size(), 18u);
        EXPECT_TRUE(PatternFixture::ringIsConsistent(d.outline));
    }
}

// A ring broken by a missing link, and bases on no ring the walk can reach while
// the start leads into a ring it is not on (the walk would go round it for ever):
// both end with "Unexpected error.".
TEST(DartFaults, BrokenAndForeignRings)
{
    ExternalStateDart d;
    d.pince->Capucin->V_Ferme = d.pliFerme;
    t_Point_KIV* suivant = d.ring[9]->Vecteur_Suivant;
    d.ring[9]->Vecteur_Suivant = nullptr;
    KivTest::expectThrow<KivSystem::FatalError>([&] { PIC_Get_Sens_Contour(d.pince, 2); }, "Unexpected error.");
    d.ring[9]->Vecteur_Suivant = suivant;

    d.pince->Capucin->V_Autre = d.pliAutre;
    t_Point_KIV* etranger = d.loosePoint(10, 12);
    etranger->Vecteur_Suivant = d.ring[0];
    etranger->Vecteur_Precedent = d.ring[0];
    d.pince->Capucin->V_Capucin = etranger;
    KivTest::expectThrow<KivSystem::FatalError>([&] { PIC_Get_Sens_Contour(d.pince, 2); }, "Unexpected error.");
    etranger->Vecteur_Suivant = nullptr;
    etranger->Vecteur_Precedent = nullptr;
}

// Null arguments are refused before anything is looked at.
TEST(DartFaults, NullArgumentsAreRefused)
{
    ExternalStateDart d;
    t_Pince_Contour* pince = nullptr;
    short code = 0;
    t_NIntListe<t_Point_KIV*> vecteurs;
    t_NIntListe<Courbe_Objet*> courbes;
    std::vector<std::function<void()>> calls = {
        [&] { PIC_Get_Sens_Contour(nullptr, 2); },
        [&] { PIC_Gab_Est_Dans_Couture(d.pince, nullptr); },
        [&] { PIC_Get_Selection(nullptr); },
        [&] { PIC_Get_Selection_Vecteurs_Du_Capucin(nullptr, d.pince); },
        [&] { PIC_Est_Dans_Cette_Pince(d.pince, nullptr, &code); },
        [&] { PIC_Est_Dans_Cette_Pince(d.pince, d.apex, nullptr); },
        [&] { PIC_Gab_Est_Dans_Quelle_Pince(d.outline, d.apex, nullptr, &code); },
        [&] { PIC_Est_Dans_Quelle_Pince(nullptr, d.apex, &pince, &code); },
        [&] { PIC_Est_Poincon_Dans_Cette_Pince(nullptr, d.apex, &code); },
        [&] { PIC_Est_Poincon_Dans_Quelle_Pince(d.group(), d.apex, &pince, nullptr); },
        [&] { PIC_Est_Inter_Dans_Cette_Pince(d.pince, nullptr); },
        [&] { PIC_Gab_Est_Inter_Dans_Quelle_Pince(d.outline, d.apex, nullptr); },
        [&] { PIC_Gr_Est_Intermediaire_Dans_Quelle_Pince(nullptr, d.apex, &pince); },
        [&] { PIC_Est_Vecteur_Du_Capucin(nullptr, d.apex); },
        [&] { PIC_Gab_Est_Vecteur_Du_Capucin(d.outline, nullptr, &pince); },
        [&] { PIC_Est_Courbe_Dans_Cette_Pince(d.outline, d.pince, nullptr); },
        [&] { PIC_Est_Courbe_Dans_Quelle_Pince(nullptr, nullptr, &pince, &code); },
        [&] { PIC_Est_Vecteur_Interne(d.group(), d.pince, nullptr); },
        [&] { PIC_Gr_Est_Vecteur_Interne(d.group(), nullptr); },
        [&] { PIC_Gr_Autre_Que_Capucin_Est_Vecteur_Externe(nullptr, d.apex); },
        [&] { PIC_Avoir_Vecteurs_Contour(d.pince, nullptr); },
        [&] { PIC_Avoir_Courbes_Contour(nullptr, &courbes); },
        [&] { PIC_Mettre_En_Etat_Externe(d.pince, nullptr, d.outline); },
        [&] { PIC_Gab_Mettre_En_Etat_Externe(d.group(), nullptr); },
        [&] { PIC_Gr_Mettre_En_Etat_Externe(nullptr); },
        [&] { PIC_Est_Inter_Pince_Segment(nullptr, t_Point2D(0, 0), t_Point2D(1, 1)); },
        [&] { d.pince->Avoir_Tous_Vecteurs_Pince(d.group(), nullptr); },
    };
    for (std::size_t k = 0; k < calls.size(); ++k) {
        SCOPED_TRACE(k);
        KivTest::expectThrow<KivSystem::AssertionError>(calls[k], "Invalid Operation");
    }
    EXPECT_EQ(PatternFixture::ring(d.outline).size(), 10u);
}
