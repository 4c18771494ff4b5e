#include "Laybook/pattern/darts/Pince_Contour.h"

#include "Laybook/containers/NIntListe.h"
#include "Laybook/pattern/outlines/Courbe_Objet.h"
#include "Laybook/pattern/points/Point_KIV.h"
#include "tests/Laybook/pattern/darts/DartQueriesFixture.h"

#include <gtest/gtest.h>

#include <vector>

using namespace LaybookTest;

// The cap's contour runs from V_Autre over the stretch, curve points included, to
// V_Ferme; the curves of a stretch that holds two come once each, in contour order,
// after what the list held.
TEST(DartCapContour, VectorsAndTwoCurvesOfTheStretch)
{
    ExternalStateDart d;
    d.curvesInStretch();
    t_NIntListe<t_Point_KIV*> vecteurs;
    PIC_Avoir_Vecteurs_Contour(d.pince, &vecteurs);
    std::vector<t_Point_KIV*> attendus{d.autre};
    for (int k = 1; k <= 8; ++k)
        attendus.push_back(d.first->Vecteurs[k]);
    attendus.insert(attendus.end(), {d.ring[4], d.capucin, d.ring[6]});
    for (int k = 1; k <= 8; ++k)
        attendus.push_back(d.second->Vecteurs[k]);
    attendus.push_back(d.ferme);
    EXPECT_EQ(elements(vecteurs), attendus);

    Courbe_Objet* ailleurs = d.pattern.curve(d.outline, d.ring[8], {-0.5, 7.5}, d.ring[9]);
    t_NIntListe<Courbe_Objet*> courbes;
    courbes.Ajouter_Fin(ailleurs);
    PIC_Avoir_Courbes_Contour(d.pince, &courbes);
    EXPECT_EQ(elements(courbes), (std::vector<Courbe_Objet*>{ailleurs, d.first, d.second}));
    PIC_Avoir_Courbes_Contour(d.pince, &courbes);
    EXPECT_EQ(elements(courbes), (std::vector<Courbe_Objet*>{ailleurs, d.first, d.second}));

    // Without its outline the dart has no contour curve.
    d.pince->Capucin->Gabarit = nullptr;
    t_NIntListe<Courbe_Objet*> aucune;
    PIC_Avoir_Courbes_Contour(d.pince, &aucune);
    EXPECT_EQ(aucune.Get_Nb_Elements(), 0);
}
