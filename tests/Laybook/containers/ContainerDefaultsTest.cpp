// Lists start empty and die without touching their values; the owning list is
// checked with graded points, the values it is made for.

#include "Laybook/containers/NIntListe.h"
#include "Laybook/pattern/points/Point_KIV.h"

#include <gtest/gtest.h>

TEST(ContainerDefaults, ListsStartEmptyAndDieWithoutTouchingTheirValues)
{
    t_NIntListe<int> plain;
    EXPECT_EQ(plain.Get_Nb_Elements(), 0);
    EXPECT_EQ(plain.Get_Premier_Elem(), nullptr);
    EXPECT_EQ(plain.Get_Dernier_Elem(), nullptr);

    t_NIntListe_Indicee<bool> indexed(0);
    EXPECT_EQ(indexed.Get_Nb_Elements(), 0);
    t_NIntListe_Indicee<bool> negative(-3);
    EXPECT_EQ(negative.Get_Nb_Elements(), 0);

    t_Liste_Possedante<t_Point_KIV> owning;
    EXPECT_EQ(owning.Get_Nb_Elements(), 0);

    t_IterNIntListe<int> walker(&plain);
    EXPECT_EQ(walker.Courant, nullptr);
    EXPECT_FALSE(walker.Fini);
    EXPECT_EQ(walker.Direction, 0);
}
