// Notches, their conversion table and the user's notch start blank.

#include "Laybook/pattern/notches/Notch.h"
#include "Laybook/pattern/notches/UserNotch.h"

#include <gtest/gtest.h>

TEST(NotchDefaults, NotchesAndTables)
{
    t_Notch notch;
    // A system slot is looked up by its bare name and a numbered one by its full name, so this
    // default decides how a blank slot is found.
    EXPECT_TRUE(notch.isSystemNotch());
    EXPECT_TRUE(notch.Nom.isEmpty());
    EXPECT_EQ(notch.Profondeur + notch.Largeur + notch.Largeur_Fond + notch.Ecart, 0.0f);
    EXPECT_FALSE(notch.Est_Double);
    EXPECT_FALSE(notch.Selon_Direction_Point);

    t_Notch_Table_Conversion table;
    EXPECT_TRUE(table.Notches.empty());
    // Filling the table with its five defaults turns this flag on, so it starts off.
    EXPECT_FALSE(table.Conversion_Cran_Existe);

    KivSystem::UserNotch user;
    EXPECT_TRUE(user.name.isEmpty());
    EXPECT_EQ(user.depth + user.width + user.bottomWidth + user.spacing, 0.0);
    EXPECT_FALSE(user.isDouble);
    EXPECT_FALSE(user.followsPointDirection);
}
