// Construction and destruction of the pattern classes, and the defaults whose slip
// would hurt the code built on them later.

#include "Laybook/containers/NIntListe.h"

#include <gtest/gtest.h>

TEST(PatternDefaults, EmptyListHasNoCells)
{
    t_NIntListe<int> liste;
    EXPECT_EQ(liste.Get_Nb_Elements(), 0);
    EXPECT_EQ(liste.Get_Premier_Elem(), nullptr);
    EXPECT_EQ(liste.Get_Dernier_Elem(), nullptr);
}
