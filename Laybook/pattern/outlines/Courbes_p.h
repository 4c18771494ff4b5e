#pragma once

// What the curve sources share: the curve's slots and the checks made before a
// curve is measured.

#include "KivCore/core/Exceptions.h"
#include "Laybook/pattern/outlines/Courbe_Objet.h"

namespace Courbes {

// Slot 1 and slot 10 are the ends, 2 to 9 the inner points.
inline constexpr short k_Nb_Vecteurs = 10;
inline constexpr short k_Premier_Interne = 2;
inline constexpr short k_Dernier_Interne = 9;

// Vector k, 1-based.
inline t_Point_KIV* vecteur(Courbe_Objet const* courbe, short k)
{
    return courbe->Vecteurs[k - 1];
}

// The chords need all ten vectors and the bounds, divisions and grading the control
// vector: a slot left empty is refused before anything is read.
inline void exigerCourbeComplete(Courbe_Objet const* courbe)
{
    KIV_ASSERT(courbe != nullptr && courbe->Vecteur_Ctl != nullptr);
    for (t_Point_KIV const* v : courbe->Vecteurs)
        KIV_ASSERT(v != nullptr);
}

} // namespace Courbes
