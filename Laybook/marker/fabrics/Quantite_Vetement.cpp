// The garment count of a size in a breakdown list. The cut-down pairs it subtracts
// are held by the fabric's layers, so the count is written against the fabric.

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/base/IndexTypes.h"
#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/pieces/PieceGrandeurObject.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/styles/DisplayGrandeurObject.h"
#include "Laybook/marker/styles/LayerGrandeursObjectTable.h"

namespace KivSystem {

namespace {

// A fabric that lacks the layer has no pairs in it.
CDbDisplayGrandCutDownLayerObjectTable const* Paires_Du_Layer(CDbTissusObject const* fabric, short layer)
{
    if (fabric == nullptr || fabric->Layers == nullptr || layer > fabric->Layers->size())
        return nullptr;
    CDbLayerTissuObject const* const own = fabric->Layers->at(layer - 1);
    return own != nullptr ? own->Display_Cut_Down : nullptr;
}

} // namespace

short CDbLayerGrandeursObjectTable::Quantite_Vetement_Par_Grandeur(CDbTissusObject const* fabric, short layer,
                                                                   CDbPieceObject* piece, short sizePosition)
{
    KIV_ASSERT(piece != nullptr);
    t_1_Based const layerNumber(layer);
    t_1_Based const position(sizePosition);
    // The size is the piece's: one it does not have cannot be counted.
    if (position > piece->Get_Nombre_De_Grandeurs_Piece())
        KIV_FAIL("Unexpected error.");
    short const authentic = Get_Nb_Grandeurs_Style();
    if (piece->Get_Nombre_De_Grandeurs_Piece() == authentic)
        return Get_Qte_BreakDown_Grandeur_Layer(short(position - 1), short(layerNumber - 1));

    CDbDisplayGrandCutDownLayerObjectTable const* const pairs = Paires_Du_Layer(fabric, layerNumber);
    short const style = piece->Get_No_Style_Piece();
    if (position > authentic) {
        // A cut-down size counts the garments its pair took.
        if (pairs == nullptr)
            return 0;
        CDbPieceGrandeurObject const* const record = piece->Get_Piece_Grandeur(position);
        short const found
            = pairs->Retourne_Ind_Grand_CD_Display_Si_Existe(record->No_Grandeur, record->Valeur_CD, style);
        return found > 0 ? pairs->at(found - 1).Quantite : short(0);
    }
    // An authentic size gives up the garments every pair of it took, twice for a pair
    // of the size with itself; the count may go below 0.
    short garments = Get_Qte_BreakDown_Grandeur_Layer(short(position - 1), short(layerNumber - 1));
    if (pairs == nullptr)
        return garments;
    short const number = Get_Grandeur_Style(position - 1)->No_Grandeur;
    for (CDbGrandeurCutDownDisplayObject const& pair : *pairs) {
        if (pair.No_Style != style || pair.Quantite == 0)
            continue;
        if (pair.Premiere_Grandeur == number)
            garments = static_cast<short>(garments - pair.Quantite);
        if (pair.Seconde_Grandeur == number)
            garments = static_cast<short>(garments - pair.Quantite);
    }
    return garments;
}

} // namespace KivSystem
