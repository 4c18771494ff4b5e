#pragma once

// Converting the notches of placed pieces by a fabric's conversion table. The values of
// the enumerations are the interface with the host program.

class t_Notch_Table_Conversion;

namespace KivSystem {

class CDbGrPolysObject;
class CDbMarkerDrawing;
class CDbTissusObject;

enum e_Crans_Selectionnes : short {
    // Every oriented notch.
    e_Crans_Tous = 0,
    // Only notches marked to convert.
    e_Crans_A_Convertir = 1
};

enum e_Type_Conversion_Cran : short {
    e_Conversion_Convertir = 0,
    // Again, only polygons whose notches were all converted.
    e_Conversion_Reconvertir = 1,
    // Restores each polygon from its piece; converts nothing.
    e_Conversion_Retirer = 2
};

enum e_Appliquer_Conversion : short {
    // Every group of the layer; only notches marked to convert.
    e_Appliquer_Crans_Marques = 1,
    // Every group of the layer, every notch.
    e_Appliquer_Layer = 2,
    // Only selected groups, every notch.
    e_Appliquer_Selection = 3
};

class NotchConvertCommand
{
public:
    // Converts the notches of every polygon of a chain of groups.
    static void Convert_Notches_Groupe(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer,
                                       t_Notch_Table_Conversion const& table, CDbGrPolysObject* group,
                                       e_Type_Conversion_Cran kind, e_Appliquer_Conversion scope);
};

} // namespace KivSystem
