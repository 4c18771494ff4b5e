#pragma once

// What several link sources share about the points they walk.

#include "Laybook/pattern/points/Point_KIV.h"

namespace Liens {

inline bool estPointDeCourbe(t_Point_KIV const* v)
{
    return v->Type_Vecteur == t_Point_Caract::k_Type_Point_De_Courbe;
}

} // namespace Liens
