// Seams and seam corners start in their documented state.

#include "KivCore/core/Exceptions.h"
#include "Laybook/pattern/import/Couture_Patt.h"
#include "Laybook/pattern/seams/Coin_Couture.h"
#include "Laybook/pattern/seams/Couture.h"
#include "tests/Laybook/pattern/seams/SeamFixture.h"

#include <gtest/gtest.h>

TEST(SeamDefaults, SeamsAndCornersStartInTheirDocumentedState)
{
    // Seams start external: the recalculators redo darts and pleats on that state.
    t_Couture_Std couture;
    EXPECT_EQ(couture.Etat, e_Etat_Coutures_Externe);
    EXPECT_EQ(couture.Segment_Interne, nullptr);
    EXPECT_EQ(couture.Valeur_De_Couture_1, 0.0);
    EXPECT_FALSE(couture.Est_Variable);

    t_Coin_Couture coin;
    EXPECT_EQ(coin.Type, 1);
    EXPECT_FALSE(coin.Coin_User);
    EXPECT_FALSE(coin.Selectionne);
    EXPECT_EQ(coin.Couture_Entrante, nullptr);
}

TEST(SeamDefaults, GlobalsAreReadyAtLoad)
{
    EXPECT_TRUE(t_Couture::s_correction_template);
    EXPECT_EQ(t_Couture::s_createur, &g_Createur_Coutures_Patt);
}

TEST(SeamDefaults, TheCreatorIsTheOneRegisteredAndNoneIsRefused)
{
    t_Createur_Couture_Specifique<t_Couture_Std> createur;
    SeamTest::ScopedCreator const enregistre(&createur);
    EXPECT_EQ(t_Couture::Get_Createur(), &createur);

    // Seams made before the settings register their creator would be made by nothing.
    SeamTest::ScopedCreator const aucun(nullptr);
    EXPECT_THROW(t_Couture::Get_Createur(), KivSystem::AssertionError);
}
