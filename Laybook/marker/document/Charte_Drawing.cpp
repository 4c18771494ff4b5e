// What the piece chart asks of the drawing: the quantities still to place that it
// shows, and the clicks and operations on the pieces of an open pattern refresh.

#include "Laybook/marker/document/MarkerDrawing.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/styles/LayerGrandeursObjectTable.h"

namespace KivSystem {

bool CDbMarkerDrawing::Reste_Des_Pieces_A_Placer(CDbTissusObject* fabric, short layer)
{
    KIV_ASSERT(fabric != nullptr);
    short const fabricNumber = Tissus.Trouve_Index_Tissus_Par_Tissu_Hdl(fabric);
    for (CDbPieceObject* piece = fabric->Premiere_Piece; piece != nullptr; piece = piece->Get_Piece_Suivante()) {
        short err = 0;
        CDbLayerGrandeursObjectTable* const list
            = Trouver_Liste_Grandeurs_Layer(static_cast<short>(piece->Get_No_Style_Piece() - 1), fabricNumber, &err);
        // Every piece of a fabric has its style's breakdown for that fabric.
        if (err != 0 || list == nullptr)
            KIV_FAIL("Unexpected error.");
        for (short size = piece->Get_Nombre_De_Grandeurs_Piece(); size >= 1; --size) {
            if (list->Quantite_Vetement_Par_Grandeur(fabric, layer, piece, size) <= 0)
                continue;
            if (piece->Get_Qte_Piece_Grandeur_Layer(size, true, layer) > 0
                || piece->Get_Qte_Piece_Grandeur_Layer(size, false, layer) > 0)
                return true;
        }
    }
    return false;
}

void CDbMarkerDrawing::Retourne_Nb_A_Placer_Droite_Et_Gauche_A_afficher(CDbPieceObject*, short, short*, short*, short*)
{
    KIV_NOT_BUILT_YET();
}

void CDbMarkerDrawing::Clic_Piece_Refresh(short, short*)
{
    KIV_NOT_BUILT_YET();
}

void CDbMarkerDrawing::Operer_Piece_Charte_Refresh(short, CDbScaleObject, short*)
{
    KIV_NOT_BUILT_YET();
}

} // namespace KivSystem
