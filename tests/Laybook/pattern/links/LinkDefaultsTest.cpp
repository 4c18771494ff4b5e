// Links and line-pattern trees start empty with what they own.

#include "Laybook/containers/NIntListe.h"
#include "Laybook/pattern/links/Lien_Objet.h"
#include "Laybook/pattern/links/Trait_Arbre.h"
#include "Laybook/pattern/links/Trait_Info.h"

#include <gtest/gtest.h>

// Builds one link and one tree on the stack and reads their fields straight after construction;
// each ASSERT_NE stops the test at a null pointer, before the lines that read through it.
TEST(LinkDefaults, LinksAndTreesStartEmptyWithWhatTheyOwn)
{
    Lien_Objet lien;
    EXPECT_EQ(lien.Type, 0);
    EXPECT_EQ(lien.V1, nullptr);
    EXPECT_EQ(lien.Courbe, nullptr);
    ASSERT_NE(lien.Trait, nullptr);
    EXPECT_EQ(lien.Trait->Type, e_Trait_Plein);
    EXPECT_EQ(lien.Trait->Sens, 0);
    EXPECT_FALSE(lien.Trait->Est_Fin);

    t_Trait_Arbre arbre(&lien);
    EXPECT_EQ(arbre.Lien, &lien);
    EXPECT_EQ(arbre.Tronc, nullptr);
    ASSERT_NE(arbre.Branches, nullptr);
    EXPECT_EQ(arbre.Branches->Get_Nb_Elements(), 0);
}
