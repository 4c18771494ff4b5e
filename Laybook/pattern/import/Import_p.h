#pragma once

// What the sources that turn imported pieces into outlines share about seams.

#include "Laybook/pattern/seams/Couture.h"

namespace Import {

// The seam's internal point on one side.
inline t_Point_KIV* Interne(t_Couture const* couture, e_Cote_Couture cote)
{
    return COU_Get_Vecteur(couture, cote, e_Position_Couture_Interne);
}

} // namespace Import
