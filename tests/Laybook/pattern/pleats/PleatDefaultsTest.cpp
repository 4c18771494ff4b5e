// Pleats and shirrings start in their documented state, with the caps they own.

#include "Laybook/pattern/darts/Capucin.h"
#include "Laybook/pattern/pleats/Pli.h"
#include "Laybook/pattern/pleats/Shirring.h"

#include <gtest/gtest.h>

// Constructs a pleat and a shirring on the stack and reads their fields straight away, so the
// checks cover what construction alone leaves. A second test reads a global preference without
// setting it first.
TEST(PleatDefaults, PleatsAndShirringsStartInTheirDocumentedState)
{
    t_Pli pli;
    EXPECT_EQ(pli.Cote_Fixe, 1);
    EXPECT_FALSE(pli.Est_Deja_Calcule);
    EXPECT_EQ(pli.Dist_Poincon_Cote, 0.0);
    EXPECT_EQ(pli.Pli_Suivant, nullptr);
    for (t_Pli::t_Cote_Pli const* cote : {&pli.Cote_1, &pli.Cote_2}) {
        // ASSERT ends the test here, since the next lines dereference the cap.
        ASSERT_NE(cote->Capucin, nullptr);
        EXPECT_EQ(cote->Capucin->Dist_Cut, 0.0);
        EXPECT_EQ(cote->Capucin->V_Ferme, nullptr);
        EXPECT_FALSE(cote->Avec_Cran);
        EXPECT_EQ(cote->Poincon_4, nullptr);
        EXPECT_EQ(cote->Copie_Base_1, nullptr);
    }

    t_Shirring shirring;
    EXPECT_EQ(shirring.Segment_1_Premier, nullptr);
    EXPECT_EQ(shirring.Segment_2_Algo_Smoothing, 0);
}

TEST(PleatDefaults, GlobalsAreReadyAtLoad)
{
    EXPECT_EQ(g_Prefs_PLI.Reel_4, 0.2);
}
