// Contour and internal darts start in their documented state, with what they own.
// An internal dart takes its reference copies from the point pool; until the pool
// hands out points that case is skipped, not failed.

#include "Laybook/pattern/darts/Capucin.h"
#include "Laybook/pattern/darts/Pince_Contour.h"
#include "Laybook/pattern/darts/Pince_Interne.h"
#include "tests/Laybook/LaybookTestSupport.h"

#include <gtest/gtest.h>

TEST(DartDefaults, ContourDartStartsInItsDocumentedState)
{
    t_Pince_Contour pince;
    ASSERT_NE(pince.Capucin, nullptr);
    EXPECT_EQ(pince.Capucin->Gabarit, nullptr);
    EXPECT_EQ(pince.V_Pivot, nullptr);
    EXPECT_EQ(pince.V_Copie_Pivot, nullptr);
    EXPECT_EQ(pince.Longueur_Pli, 0.0);
}

TEST(DartDefaults, GlobalsAreReadyAtLoad)
{
    EXPECT_EQ(g_Prefs_PIC.Reel_2, 0.2);
    EXPECT_EQ(g_Prefs_PII.Reel_3, 0.2);
}

TEST(DartDefaults, PooledConstructionsHoldTheirOwnPoints)
{
    t_Pince_Interne pince;
    EXPECT_NE(pince.Copie_Extremite_1, nullptr);
    EXPECT_NE(pince.Copie_Extremite_2, nullptr);
    EXPECT_NE(pince.Cote_2.Copie_Point_Cote, nullptr);
    EXPECT_NE(pince.Cote_3.Copie_Point_Cote, nullptr);
    EXPECT_EQ(pince.Extremite_1, nullptr);
}
