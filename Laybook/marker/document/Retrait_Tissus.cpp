// The removal of fabrics from a drawing: it works on the drawing's fabric table and
// keeps the current fabric number in step with it.

#include "KivCore/core/Exceptions.h"

#include "Laybook/base/MarkerErrorCodes.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/TissusObject.h"

namespace KivSystem {

void Retirer_Et_Detruire_Un_Tissu(CDbMarkerDrawing* drawing, short number, short* error)
{
    KIV_ASSERT(drawing != nullptr);
    *error = 0;
    CDbTissusObjectTable& table = drawing->getTissusTable();
    if (number > table.size()) {
        *error = kErreurPasDeTissu;
        return;
    }
    CDbTissusObject* fabric = number >= 1 ? table.at(number - 1) : nullptr;
    // A number below 1 is refused here, before anything changes.
    table.remove(number - 1);
    Detruire_Tissus(fabric, error);
    if (number < drawing->Get_Tissu_Courant())
        drawing->Set_Tissu_Courant(static_cast<short>(drawing->Get_Tissu_Courant() - 1));
}

void Retirer_Et_Detruire_T_Courant(CDbMarkerDrawing* drawing, short* error)
{
    KIV_ASSERT(drawing != nullptr);
    *error = 0;
    CDbTissusObject* fabric = drawing->Avoir_Tissu_Courant();
    if (fabric == nullptr) {
        *error = kErreurPasDeTissu;
        return;
    }
    CDbTissusObjectTable& table = drawing->getTissusTable();
    table.remove(drawing->Get_Tissu_Courant() - 1);
    Detruire_Tissus(fabric, error);
    if (drawing->Get_Tissu_Courant() > table.size())
        drawing->Set_Tissu_Courant(table.isEmpty() ? short(1) : static_cast<short>(table.size()));
}

} // namespace KivSystem
