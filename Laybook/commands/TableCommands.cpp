#include "Laybook/commands/TableCommands.h"

#include "KivCore/app/KivApplication.h"
#include "Laybook/editing/MarkerSelection.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/support/LibStrings.h"

#include <QCoreApplication>
#include <QUndoStack>

namespace KivSystem {

void Remonter_Polys_Piece_Charte(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layerCount,
                                 short displayedLayer, short pieceIndex, short sizeIndex, short style,
                                 remonter_piece_enum mode, short limit, short* err)
{
    *err = 0;
    for (short i = 1; i <= layerCount && *err == 0; ++i) {
        Annuler_Selection_Layer(drawing, fabric, i, false);
        DbGroupeUtility::Selection_Polys_Piece(drawing, fabric, i, pieceIndex, sizeIndex, style, mode, limit, true,
                                               err);
        if (*err == 0)
            fabric->Remonter_GrPolys_Selection(drawing, displayedLayer, i, false, true, err);
    }
}

void Vider_Historique_Si_Polys_Places(CDbMarkerDrawing* drawing, CDbTissusObject* fabric,
                                     std::function<bool(CDbPolygone const&)> const& taken)
{
    if (drawing == nullptr || fabric == nullptr || fabric->Layers == nullptr)
        return;
    for (CDbLayerTissuObject const* layer : *fabric->Layers) {
        if (layer == nullptr)
            continue;
        for (CDbGrPolysObject const* group = layer->Groupes_Places; group != nullptr; group = group->Suivant) {
            for (CDbPolygone const* polygon = group->Premier_Poly; polygon != nullptr; polygon = polygon->Poly_Suivant) {
                // A block is taken off for its companion as well as for its main polygon.
                if (taken(*polygon) || (polygon->Poly_Cut_Down != nullptr && taken(*polygon->Poly_Cut_Down))) {
                    drawing->undoStack()->clear();
                    return;
                }
            }
        }
    }
}

void Nouvel_Index_Block_Piece(CDbMarkerDrawing* drawing, CDbPieceObject* piece, short* err)
{
    *err = 0;
    if (!piece->A_Blocking_Piece())
        return;
    short relation = 0;
    short block = 0;
    piece->Get_Index_Block_Et_Relation_Piece(err, &relation, &block);
    if (*err != 0)
        return;
    short fresh = 0;
    drawing->Retourne_Index_Block_Document_Disponible(err, &fresh);
    if (*err == 0)
        piece->Set_Index_Block_Fabric_Piece(fresh, 3, err);
}

void Avertir_Operation_Echouee()
{
    if (auto* application = qobject_cast<KivApplication*>(QCoreApplication::instance()))
        application->displayWarning(strCMessageCourt.at(40), QString(), nullptr);
}

} // namespace KivSystem
