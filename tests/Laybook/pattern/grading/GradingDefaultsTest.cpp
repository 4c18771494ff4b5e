// Construction of the grading nest and the grading of a point, and the globals
// the grading reads.

#include "Laybook/pattern/grading/Grad_Reguliere.h"
#include "Laybook/pattern/grading/Gradation.h"
#include "tests/support/FreshProcess.h"

#include <gtest/gtest.h>

TEST(GradingDefaults, GradingStartsUndefinedWithTheMediumLocked)
{
    t_Gradation nid;
    EXPECT_TRUE(nid.Medium_Verrouille);
    EXPECT_EQ(nid.Nid_Nb_Grandeurs(), 0);
    // Indexes count from 1 in the nest, so 0 stands for no base size and, below, for no desizing
    // size.
    EXPECT_EQ(nid.Index_Grandeur_Base, 0);
    EXPECT_EQ(nid.Index_Desizing, 0);
    EXPECT_TRUE(nid.Nom.isEmpty());

    Irregul_Gradation_Data irreguliere(3);
    EXPECT_EQ(irreguliere.Get_Nb_Grandeurs(), 3);
    // Unlike the nest, irregular data starts with size 1 as its base.
    EXPECT_EQ(short(irreguliere.Index_Grandeur_Base), 1);
    // -1 says that no medium swap is open.
    EXPECT_EQ(irreguliere.Index_Grandeur_Intervertie, -1);
    EXPECT_FALSE(irreguliere.Retour_Au_Regulier);
    EXPECT_EQ(irreguliere.Get_Gradation(t_0_Based(2)), t_Point2D(0.0, 0.0));
    // A negative count is taken as no sizes at all.
    EXPECT_EQ(Irregul_Gradation_Data(-2).Get_Nb_Grandeurs(), 0);

    t_Grad_Reguliere reguliere;
    for (t_Point2D const& evolution : reguliere.Evolutions)
        EXPECT_EQ(evolution, t_Point2D(0.0, 0.0));
}

// Other tests of the executable fill the colour preferences.
TEST(GradingDefaults, GlobalsAreReadyAtLoad)
{
    // These globals can only be checked as they were at load, so the test is skipped in a process
    // it shares with others.
    KIV_SKIP_UNLESS_OWN_PROCESS();
    EXPECT_EQ(t_Param_Taille::k_Ignore_Gradation.Nid, nullptr);
    // No size is selected: 0 and above are left free for real indexes.
    EXPECT_EQ(t_Param_Taille::k_Ignore_Gradation.Index_Grandeur, -1);
    EXPECT_TRUE(t_Gradation::Avoir_Affichage_Couleurs_Preference());
    EXPECT_TRUE(t_Gradation::s_Pref_Couleurs.empty());
    for (QString const& label : Pref_New_Label)
        EXPECT_TRUE(label.isEmpty());
}
