/*
 * Fills placement states and constraints field by field and returns them by value; a state given
 * just an angle has neither symmetry and modeBord 1, while constraints take all three values
 * explicitly.
 */
#pragma once

// Placement states and constraints spelled out in one call.

#include "estimator/engine/EtatDePlacement.h"

namespace etats {

using n_Placeur::t_ContraintesDePlacement;
using n_Placeur::t_EtatDePlacement;

inline t_EtatDePlacement etat(double angle, bool x = false, bool y = false, int modeBord = 1)
{
    t_EtatDePlacement e;
    e.angle = angle;
    e.estSymetriqueX = x;
    e.estSymetriqueY = y;
    e.modeBord = modeBord;
    return e;
}

inline t_ContraintesDePlacement contraintes(float pas, bool x, bool y)
{
    t_ContraintesDePlacement c;
    c.pasRotation = pas;
    c.symetrieXPermise = x;
    c.symetrieYPermise = y;
    return c;
}

} // namespace etats
