#pragma once

// The line-type flags of a flag set by type number, read straight from the fields so
// that the settings' defaults do not wait for the pattern layer's accessors.

#include "Laybook/pattern/links/Trait_Info.h"

namespace KivSystem {
namespace Private {

// Types 0 to 5, in the order of e_Type_Trait.
inline bool t_Options_Traits::*const kMembresTraits[6] = {
    &t_Options_Traits::Trait_Plein,        &t_Options_Traits::Trait_Discontinu, &t_Options_Traits::Trait_Mixte,
    &t_Options_Traits::Trait_Double_Discontinu, &t_Options_Traits::Trait_Zigzag, &t_Options_Traits::Trait_Sinusoidal};

inline void Activer_Tous_Les_Traits(t_Options_Traits& traits)
{
    for (bool t_Options_Traits::*membre : kMembresTraits)
        traits.*membre = true;
}

} // namespace Private
} // namespace KivSystem
