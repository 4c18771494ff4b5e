#include "Laybook/jobs/Poly_Est_Coupe.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/marker/objects/Polygone.h"

namespace KivSystem {

bool Poly_Est_Coupe(CDbPolygone* polygon)
{
    KIV_ASSERT(polygon != nullptr);
    return polygon->Marque_Coupe != 0;
}

void Set_Poly_Est_Coupe(CDbPolygone* polygon, bool cut)
{
    KIV_ASSERT(polygon != nullptr);
    polygon->Marque_Coupe = cut ? 1 : 0;
}

} // namespace KivSystem
