#include "Laybook/commands/NotchConvertCommand.h"

#include "KivCore/core/Exceptions.h"

namespace KivSystem {

void NotchConvertCommand::Convert_Notches_Groupe(CDbMarkerDrawing*, CDbTissusObject*, short,
                                                 t_Notch_Table_Conversion const&, CDbGrPolysObject*,
                                                 e_Type_Conversion_Cran, e_Appliquer_Conversion)
{
    KIV_NOT_BUILT_YET();
}

} // namespace KivSystem
