// The cut-down size walks over a fabric's pieces, and the position record of a placed
// polygon: both follow a fabric's piece chain and ask the fabric.

#include "KivCore/core/Exceptions.h"

#include "Laybook/base/MarkerErrorCodes.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/pieces/PieceGrandeurObject.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/pieces/Pieces_Cut_Down.h"
#include "Laybook/marker/styles/DisplayGrandeurObject.h"

#include <vector>

namespace KivSystem {

namespace {

// Runs the step on every piece of the entry's style, in chain order, up to the first
// code; 3015 for a null fabric.
template <class Step>
void Sur_Pieces_Du_Style(CDbTissusObject* fabric, CDbGrandeurCutDownDisplayObject const& entry, short* err, Step step)
{
    KIV_ASSERT(err != nullptr);
    *err = 0;
    if (fabric == nullptr) {
        *err = kErreurPasDeTissu;
        return;
    }
    for (CDbPieceObject* piece = fabric->Premiere_Piece; piece != nullptr; piece = piece->Get_Piece_Suivante()) {
        if (piece->Get_No_Style_Piece() != entry.No_Style)
            continue;
        step(*piece);
        if (*err != 0)
            return;
    }
}

// The two halves of a piece cut down in the chart: the file stores each with its
// piece's count of sizes, so their lists follow every size the piece gains or loses.
std::vector<CDbPieceObject*> Moities(CDbPieceObject& piece)
{
    if (!piece.A_CutDown_Piece())
        return {};
    return {piece.Get_Piece_CutDown_Un(), piece.Get_Piece_CutDown_Deux()};
}

} // namespace

void Ajouter_Les_Pieces_Grandeurs_Cut_Down_Sur_Pieces_Tissu(short layerCount, CDbTissusObject* fabric,
                                                            CDbGrandeurCutDownDisplayObject const& entry, short* err)
{
    Sur_Pieces_Du_Style(fabric, entry, err, [&](CDbPieceObject& piece) {
        piece.Get_Liste_De_Grandeurs_Piece().Creer_Et_Ajouter_Une_Piece_Grandeur_CD_Si_Pas_Trouve(layerCount, entry, err);
        for (CDbPieceObject* half : Moities(piece)) {
            if (*err == 0 && half->Get_Nombre_De_Grandeurs_Piece() < piece.Get_Nombre_De_Grandeurs_Piece())
                half->Get_Liste_De_Grandeurs_Piece().Creer_Et_Ajouter_Une_Piece_Grandeur_CD_Si_Pas_Trouve(layerCount,
                                                                                                      entry, err);
        }
    });
}

void Retirer_Des_Pieces_Grandeurs_Cut_Down_Sur_Pieces_Tissu(CDbTissusObject* fabric,
                                                            CDbGrandeurCutDownDisplayObject const& entry, short* err)
{
    Sur_Pieces_Du_Style(fabric, entry, err, [&](CDbPieceObject& piece) {
        CDbPieceGrandeurObjectsTable& sizes = piece.Get_Liste_De_Grandeurs_Piece();
        for (int position = 0; position < sizes.size(); ++position) {
            CDbPieceGrandeurObject const* const record = sizes.at(position);
            if (record != nullptr && record->No_Grandeur == entry.Premiere_Grandeur
                && record->Valeur_CD == entry.Seconde_Grandeur) {
                short const index = static_cast<short>(position + 1);
                sizes.Retirer_Une_Piece_Grandeur_CD_De_Liste(index, err);
                // The halves' records stand in their piece's order.
                for (CDbPieceObject* half : Moities(piece)) {
                    if (*err == 0 && half->Get_Nombre_De_Grandeurs_Piece() > piece.Get_Nombre_De_Grandeurs_Piece())
                        half->Get_Liste_De_Grandeurs_Piece().Retirer_Une_Piece_Grandeur_CD_De_Liste(index, err);
                }
                return;
            }
        }
    });
}

void Get_Pos_Cut_Down_Poly(CDbTissusObject* fabric, CDbPolygone* polygon, CDbCutDownObject** record, short* err)
{
    KIV_ASSERT(polygon != nullptr && record != nullptr && err != nullptr);
    if (polygon->Pos_Cut_Down != nullptr) {
        *record = polygon->Pos_Cut_Down;
        return;
    }
    KIV_ASSERT(fabric != nullptr);
    bool deGrandeur = false;
    bool dePiece = false;
    fabric->Pos_Cut_Down_Poly_De_Grandeur_Ou_Piece(polygon, err, &deGrandeur, &dePiece, record);
    if (*record == nullptr && *err == 0)
        *err = kErreurSansPositionCutDown;
}

} // namespace KivSystem
