// A new text and its centre point.

#include "Laybook/pattern/points/Point_KIV.h"
#include "Laybook/pattern/text/Texte_KIV.h"

#include <gtest/gtest.h>

TEST(TextDefaults, TextIsCentredOnItsBottomLineInSize18WithNullContent)
{
    t_Texte_KIV texte;
    EXPECT_EQ(int(texte.alignment()), 0x44);
    EXPECT_EQ(texte.letterSize(), 18);
    EXPECT_TRUE(texte.content().isNull());
    EXPECT_EQ(texte.angle(), 0.0);
    EXPECT_TRUE(texte.path().isEmpty());
    EXPECT_FALSE(texte.selected());
    EXPECT_EQ(texte.center()->Type_Vecteur, 1);
    // Each text's centre is a point of its own, found by its own identifier.
    t_Texte_KIV autre;
    EXPECT_NE(autre.center()->Get_Num_ID(), texte.center()->Get_Num_ID());
}
