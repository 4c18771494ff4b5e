// Construction of the outline and its curves, and the defaults whose slip would
// hurt the code built on them later. A curve takes its control point from the
// point pool; until the pool hands out points that case is skipped, not failed.

#include "Laybook/pattern/outlines/Courbe_Objet.h"
#include "Laybook/pattern/outlines/Gabarit_Objet.h"
#include "tests/Laybook/LaybookTestSupport.h"

#include <gtest/gtest.h>

TEST(OutlineDefaults, NewOutlineIsEmptyWithAnEmptyRectangle)
{
    Gabarit_Objet gabarit;
    EXPECT_TRUE(gabarit.Rect_Min_Max.Vide);
    EXPECT_TRUE(gabarit.Rect_Min_Max.Est_Vide());
    EXPECT_EQ(gabarit.Sens_Contour, 0);
    EXPECT_FALSE(gabarit.GetAffichageLigneCOUGrad());
    EXPECT_EQ(gabarit.Premier_Vecteur, nullptr);
    EXPECT_EQ(gabarit.Vecteur_Courant, nullptr);
    EXPECT_EQ(gabarit.Premiere_Courbe, nullptr);
    EXPECT_EQ(gabarit.Premiere_Couture, nullptr);
    EXPECT_EQ(gabarit.Premier_Coin, nullptr);
    EXPECT_EQ(gabarit.Premiere_Pince, nullptr);
    EXPECT_EQ(gabarit.Premier_Pli, nullptr);
    EXPECT_EQ(gabarit.Premier_Shirring, nullptr);
    EXPECT_EQ(gabarit.Gabarit_Suivant, nullptr);
    EXPECT_NE(gabarit.Points_Internes, nullptr);
}

namespace {
// Taken while the binary loads, before any test may initialise the curve globals:
// the state at load is what the test checks, whatever order the tests run in.
bool const g_CourbeVideAuChargement = g_Courbe == nullptr;
} // namespace

TEST(OutlineDefaults, GlobalsAreReadyAtLoad)
{
    EXPECT_TRUE(g_CourbeVideAuChargement);
}

TEST(OutlineDefaults, PooledConstructionsHoldTheirOwnPoints)
{
    Courbe_Objet courbe;
    EXPECT_NE(courbe.Vecteur_Ctl, nullptr);
    for (t_Point_KIV* vecteur : courbe.Vecteurs)
        EXPECT_EQ(vecteur, nullptr);
}
