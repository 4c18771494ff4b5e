#pragma once

// What the sources converting pattern pieces and links share (Conversion*.cpp).

#include "Laybook/pattern/points/Point_KIV.h"

#include <memory>

namespace KivSystem::ConversionPieces {

struct Vecteur_Supprime
{
    void operator()(t_Point_KIV* point) const { Detruire_Vecteur_Objet(&point); }
};
// A point made while converting, destroyed unless handed on.
using Vecteur_En_Cours = std::unique_ptr<t_Point_KIV, Vecteur_Supprime>;

} // namespace KivSystem::ConversionPieces
