// A mirror starts empty with its information; a default pair names no object.

#include "Laybook/pattern/mirrors/Miroir.h"

#include <gtest/gtest.h>

TEST(MirrorDefaults, MirrorsAndPairsStartEmpty)
{
    t_Miroir miroir;
    ASSERT_NE(miroir.Infos_Miroir, nullptr);
    EXPECT_EQ(miroir.Infos_Miroir->Type_Miroir, e_Miroir_Avec_Valeur);
    EXPECT_FALSE(miroir.Infos_Miroir->Type_Seul);
    EXPECT_EQ(miroir.Cote_Conserve, e_Cote_Miroir_Un);
    EXPECT_EQ(miroir.Axe_Debut, nullptr);
    EXPECT_EQ(miroir.Groupe, nullptr);
    EXPECT_EQ(miroir.Paires.Get_Nb_Elements(), 0);

    // A default pair names no object; it must not take a fresh identifier.
    t_Paire_Miroir paire;
    EXPECT_EQ(paire.ID_Cote_Un, t_Miro_ID(CDbID::ID_Inconnu));
    EXPECT_EQ(paire.ID_Cote_Deux, t_Miro_ID(CDbID::ID_Inconnu));
}
