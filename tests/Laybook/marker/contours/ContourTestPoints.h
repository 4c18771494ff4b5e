#pragma once

// Contour points for the contour tests, made where a case needs them.

#include "Laybook/marker/contours/MarkPointObject.h"

#include <gtest/gtest.h>

namespace ContourTest {

// A default point (characteristic 1, a fresh identifier) at (x, y).
inline KivSystem::CDbMarkPointObject pointAt(double x, double y)
{
    KivSystem::CDbMarkPointObject p;
    p.x = x;
    p.y = y;
    return p;
}

// Position and every characteristic: all that the point record holds and the
// copies move, the identifier and the punch record aside.
inline void expectSameCharacteristics(KivSystem::CDbMarkPointObject const& a, KivSystem::CDbMarkPointObject const& b)
{
    EXPECT_EQ(a.x, b.x);
    EXPECT_EQ(a.y, b.y);
    EXPECT_EQ(a.Type_Vecteur, b.Type_Vecteur);
    EXPECT_EQ(a.Caracteristique, b.Caracteristique);
    EXPECT_EQ(a.Flag, b.Flag);
    EXPECT_EQ(a.Etat_Match, b.Etat_Match);
    EXPECT_EQ(a.Internal_Start_Point, b.Internal_Start_Point);
    EXPECT_EQ(a.Direction_Notch_X, b.Direction_Notch_X);
    EXPECT_EQ(a.Direction_Notch_Y, b.Direction_Notch_Y);
    EXPECT_EQ(a.Valeur_Notch, b.Valeur_Notch);
    EXPECT_EQ(a.Inside_Notch.Reel_1, b.Inside_Notch.Reel_1);
    EXPECT_EQ(a.Inside_Notch.Reel_2, b.Inside_Notch.Reel_2);
    EXPECT_EQ(a.Inside_Notch.Reel_3, b.Inside_Notch.Reel_3);
    EXPECT_EQ(a.Inside_Notch.Actif, b.Inside_Notch.Actif);
    EXPECT_EQ(a.Monte_Descend, b.Monte_Descend);
    EXPECT_EQ(a.Bout_Symetrique, b.Bout_Symetrique);
}

} // namespace ContourTest
