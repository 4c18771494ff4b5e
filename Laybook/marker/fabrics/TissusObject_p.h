#pragma once

// What the sources of the fabric object share and no caller needs.

#include "Laybook/base/MarkerErrorCodes.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/objects/Polygone.h"

namespace KivSystem {

// The marker piece a placed polygon stands for; null with the error for no polygon
// or a piece index outside the chain.
inline CDbPieceObject* Piece_Du_Polygone(CDbTissusObject& fabric, CDbPolygone* polygon, short* error)
{
    *error = 0;
    if (polygon == nullptr) {
        *error = k_Err_Pas_De_Polygone;
        return nullptr;
    }
    return fabric.Trouve_Piece_Selon_Index(polygon->Index_Piece, error);
}

} // namespace KivSystem
