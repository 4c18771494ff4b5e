// Construction of the group, its plan, views and witness, and the defaults whose
// slip would hurt the code built on them later. The group takes its grain-line
// centre from the point pool; until the pool hands out points that case is
// skipped, not failed.

#include "Laybook/pattern/groups/CDbPlan.h"
#include "Laybook/pattern/groups/Gestion_Vues.h"
#include "Laybook/pattern/groups/Groupe_Objet.h"
#include "Laybook/pattern/groups/Temoin_Groupe.h"
#include "Laybook/pattern/points/Point_KIV.h"
#include "tests/Laybook/LaybookTestSupport.h"

#include <gtest/gtest.h>

// The two kinds of group differ here only in Est_Piece and in the number of texts; every other
// default is checked alike for both.
TEST(GroupDefaults, GroupStartsUnlockedShownAtUnitScaleWithPieceInformation)
{
    struct Row
    {
        char const* name;
        bool piece;
        int texts;
    };
    for (Row const& row : {Row{"piece", true, 1}, Row{"plain group", false, 0}}) {
        SCOPED_TRACE(row.name);
        Groupe_Objet groupe(row.piece);
        EXPECT_EQ(groupe.Est_Piece, row.piece);
        // A piece starts with one text of its own. fillFullPiece relies on this: after appending
        // two more it uses indices 1 and 2 for them.
        EXPECT_EQ(groupe.Textes.size(), row.texts);
        EXPECT_EQ(groupe.Lock, e_Lock_3);
        EXPECT_EQ(groupe.Echelle_X, 1.0);
        EXPECT_EQ(groupe.Echelle_Y, 1.0);
        // The bounds of a new group count as already calculated, and the box they give is empty.
        EXPECT_TRUE(groupe.Bornes_Calculees);
        EXPECT_TRUE(groupe.Rect_Englobant.Vide);
        EXPECT_EQ(groupe.Etat_Affichage, e_Etat_Affiche);
        EXPECT_EQ(groupe.Mode_Gradation, e_Mode_Gradation_0);
        EXPECT_EQ(groupe.Maitre, CDbID::ID_Inconnu);
        EXPECT_EQ(groupe.Clones.Get_Nb_Elements(), 0);
        EXPECT_FALSE(groupe.Selectionne);
        EXPECT_FALSE(groupe.Est_Template());
        EXPECT_EQ(groupe.Plan, nullptr);
        EXPECT_EQ(groupe.Template, nullptr);
        EXPECT_EQ(groupe.Miroir, nullptr);
        EXPECT_EQ(groupe.Gabarit_Piece(), nullptr);
        // The lists start with a null head, which is what ends a walk such as countLinks at once,
        // with a count of 0.
        EXPECT_EQ(groupe.Premier_Vecteur, nullptr);
        EXPECT_EQ(groupe.Premier_Lien, nullptr);
        EXPECT_EQ(groupe.Premiere_Pince_Interne, nullptr);
        EXPECT_NE(groupe.Fct_Transfert, nullptr);
        EXPECT_NE(groupe.Vues, nullptr);
        // ASSERT is used because the next line goes through the pointer; a null would crash the
        // run instead of failing the test.
        ASSERT_NE(groupe.Arbres_Traits, nullptr);
        EXPECT_EQ(groupe.Arbres_Traits->Get_Nb_Elements(), 0);

        ASSERT_NE(groupe.Piece_Info, nullptr);
        EXPECT_EQ(groupe.Piece_Info->Quantite, 1);
        EXPECT_TRUE(groupe.Piece_Info->Unique);
        // Plain groups have piece information and a grain-line centre too. fillFullPiece writes
        // through both pointers without a check, so they must exist from construction on.
        ASSERT_NE(groupe.Piece_Info->Vecteur_Centre_Droit_Fil, nullptr);
        EXPECT_EQ(groupe.Piece_Info->Vecteur_Centre_Droit_Fil->Type_Vecteur, 1);
    }
}

TEST(GroupDefaults, PlanStartsWithoutGroups)
{
    CDbPlan plan;
    EXPECT_EQ(plan.Premier_Groupe, nullptr);
    EXPECT_EQ(plan.Groupe_Courant, nullptr);
}

// There is nothing to compare: the test passes when the constructor and destructor both run
// through.
TEST(GroupDefaults, ViewsConstructAndDestroy)
{
    t_Gestion_Vues views;
}

TEST(GroupDefaults, GlobalsAreReadyAtLoad)
{
    // The shared empty witness must refer to no group before any test has touched it.
    EXPECT_EQ(t_Temoin_Groupe::k_temoin_vide.Groupe, nullptr);
}
