// The composite walks over an outline's and a group's points start finished.

#include "Laybook/pattern/iterators/Iter_KIVSt.h"

#include <gtest/gtest.h>

// Both walks are only default constructed, never pointed at an outline or a group. Fini starts
// true, so a loop that tests it first takes no step, and the Index of -1 is no valid position.
TEST(IteratorDefaults, CompositeWalkersStartEmpty)
{
    t_Iter_Vecteur_Gabarit outline_walk;
    EXPECT_TRUE(outline_walk.Fini);
    EXPECT_EQ(outline_walk.Courant, nullptr);
    EXPECT_EQ(outline_walk.Phase, 0);
    EXPECT_EQ(outline_walk.Iter_Points_Internes, nullptr);
    EXPECT_TRUE(outline_walk.Iter_Contour.Fini);
    EXPECT_EQ(outline_walk.Index, -1);

    t_Iter_Vecteur_Groupe group_walk;
    EXPECT_TRUE(group_walk.Fini);
    EXPECT_EQ(group_walk.Type_Iter, t_Iter_Vecteur_G::e_Tous_Les_Vecteurs);
    EXPECT_TRUE(group_walk.Iter_Vecteurs_Gabarit.Fini);
}
