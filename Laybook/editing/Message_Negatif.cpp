// Whether a warning that more pieces are placed than ordered is justified for a
// display size on a fabric layer. The display size's own member asks the same walk
// with the drawing's size marker, so it sits here beside it.

#include "KivCore/core/Exceptions.h"
#include "Laybook/editing/Pliage.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/styles/DisplayGrandeurObject.h"
#include "Laybook/marker/styles/LayerGrandeursObjectTable.h"

namespace KivSystem {

bool Message_Negatif_Justifie(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer, short styleLayer,
                              CDbDisplayGrandeurObject const* displaySize)
{
    return Message_Negatif_Justifie_Marqueur(drawing, fabric, layer, styleLayer, displaySize, 0);
}

bool Message_Negatif_Justifie_Marqueur(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer,
                                       short styleLayer, CDbDisplayGrandeurObject const* displaySize, short sizeMarker)
{
    KIV_ASSERT(drawing != nullptr && fabric != nullptr && displaySize != nullptr);
    short const style = displaySize->No_Style;
    short err = 0;
    CDbLayerGrandeursObjectTable* tailles
        = drawing->Trouver_Liste_Grandeurs_Layer(static_cast<short>(style - 1), styleLayer, &err);
    // A style without a list for the fabric answers null with no code: never read it.
    KIV_ASSERT(err == 0 && tailles != nullptr);

    short rang = 0;
    for (short k = 1; k <= tailles->Get_Nb_Grandeurs_Style() && rang == 0; ++k)
        if (tailles->Get_Grandeur_Style(k - 1)->No_Grandeur == displaySize->No_Grandeur)
            rang = k;
    KIV_ASSERT(rang != 0);

    short const seuil = sizeMarker == rang ? 2 : 1;
    for (CDbPieceObject* piece = fabric->Premiere_Piece; piece != nullptr; piece = piece->Get_Piece_Suivante()) {
        if (piece->Get_No_Style_Piece() != style
            || tailles->Quantite_Vetement_Par_Grandeur(fabric, layer, piece, rang) <= 0)
            continue;
        if (piece->Get_Qte_Piece_Grandeur_Layer(rang, true, layer) < seuil)
            return true;
        if (!piece->Get_KIV_Piece_Simple() && piece->Get_Qte_Piece_Grandeur_Layer(rang, false, layer) < seuil)
            return true;
    }
    return false;
}

bool CDbDisplayGrandeurObject::Message_Negatif_Justifie(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer,
                                                        short fabricNumber)
{
    KIV_ASSERT(drawing != nullptr && fabric != nullptr);
    return Message_Negatif_Justifie_Marqueur(drawing, fabric, layer, fabricNumber, this, drawing->Marqueur_Grandeur);
}

} // namespace KivSystem
