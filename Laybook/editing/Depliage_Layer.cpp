// Unfolding one layer of a folded fabric into the marker of the open fabric.

#include "Laybook/editing/Stand_By.h"

#include "KivCore/core/Exceptions.h"

namespace KivSystem {

namespace DbCommun {

void Traite_Deplier_Un_Layer_Tissu(CDbMarkerDrawing*, short, CDbTissusObject*, short, short, double, bool, short*)
{
    KIV_NOT_BUILT_YET();
}

} // namespace DbCommun

} // namespace KivSystem
