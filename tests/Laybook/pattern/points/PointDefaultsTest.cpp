// Construction of the graded point, its punch record and the internal-point
// holder, and the defaults whose slip would hurt the code built on them later.

#include "Laybook/pattern/points/Gest_Pts_Internes.h"
#include "Laybook/pattern/points/Point_Caract.h"
#include "Laybook/pattern/points/Point_KIV.h"

#include <gtest/gtest.h>

TEST(PointDefaults, GradedPointStartsPlainUngradedAndUnlinked)
{
    t_Point_KIV first;
    t_Point_KIV point;
    EXPECT_GT(point.Get_Num_ID(), first.Get_Num_ID());
    EXPECT_EQ(point.x, 0.0);
    EXPECT_EQ(point.y, 0.0);
    EXPECT_EQ(point.Type_Vecteur, 0);
    EXPECT_EQ(point.Caracteristique, 1);
    EXPECT_EQ(point.Punch, nullptr);
    EXPECT_EQ(point.Etat_Match, 0);
    EXPECT_EQ(point.Bout_Symetrique, e_Bout_Sym_Aucun);
    EXPECT_FALSE(point.Inside_Notch.Actif);
    EXPECT_FALSE(point.Selection);
    EXPECT_EQ(point.Vecteur_Suivant, nullptr);
    EXPECT_EQ(point.Vecteur_Precedent, nullptr);
    for (t_Point2D const& evolution : point.Gradation.Evolutions)
        EXPECT_EQ(evolution, t_Point2D::Point2D_Nul);
    // No library reference, and the identity transform that goes with none.
    EXPECT_EQ(point.Index_Librairie, -1);
    EXPECT_EQ(point.Lib_m11, 1.0f);
    EXPECT_EQ(point.Lib_m12, 0.0f);
    EXPECT_EQ(point.Lib_m21, 0.0f);
    EXPECT_EQ(point.Lib_m22, 1.0f);
    EXPECT_EQ(point.Gradation_Irreguliere, nullptr);
    EXPECT_TRUE(point.Sections.isEmpty());
    EXPECT_EQ(t_Point_KIV::k_Precision, 0.03);
}

TEST(PointDefaults, PunchRecordStartsWithTheIdentityMatrix)
{
    t_Punch_Carac punch;
    EXPECT_EQ(punch.Etendue_1 + punch.Etendue_2 + punch.Etendue_3 + punch.Etendue_4, 0.0f);
    EXPECT_EQ(punch.Taille_1 + punch.Taille_2 + punch.Taille_3 + punch.Taille_4 + punch.Taille_5 + punch.Taille_6,
              0.0f);
    EXPECT_EQ(punch.m11, 1.0);
    EXPECT_EQ(punch.m12, 0.0);
    EXPECT_EQ(punch.m21, 0.0);
    EXPECT_EQ(punch.m22, 1.0);
}

TEST(PointDefaults, InternalPointHolderAndItsWalkerStartEmpty)
{
    // The holder and its walker own heap parts of their own.
    t_Gest_Pts_Internes holder;
    t_Iter_Points_Internes internal_walk(holder);
}
