#include "Laybook/editing/Sequencement.h"

#include "KivCore/core/Exceptions.h"

namespace KivSystem {

void Sequencement_Par_Defaut_Dans_Layer_Place_Tissu(short, CDbTissusObject*, short, short, bool, short*)
{
    KIV_NOT_BUILT_YET();
}

} // namespace KivSystem
