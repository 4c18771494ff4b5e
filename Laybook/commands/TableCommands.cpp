/*
 * Holds the steps the chart commands share: lifting a piece's placed polygons, emptying the undo
 * history beforehand, and noting and restoring counts and links. The history check looks at placed
 * polygons, so it has to run before Remonter_Polys_Piece_Charte; after the lift it would find none
 * and leave older commands with pointers to lifted groups. The noted lists carry no keys, so each
 * restore depends on walking in the same order as its read.
 */
#include "Laybook/commands/TableCommands.h"

#include "KivCore/app/KivApplication.h"
#include "Laybook/editing/Edition_p.h"
#include "Laybook/editing/MarkerSelection.h"
#include "Laybook/editing/Pieces_Coupees.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/fabrics/TissuStylesObjectTable.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/support/LibStrings.h"

#include <QCoreApplication>
#include <QUndoStack>

namespace KivSystem {

// Works in two passes: the first only asks each layer whether the lift would split a piece, the
// second clears, selects and lifts. With 3 layers, a refusal on the third thus comes while the
// first two are still untouched. A hybrid fabric goes straight to the second pass.
bool Remonter_Polys_Piece_Charte(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layerCount,
                                 short displayedLayer, short pieceIndex, short sizeIndex, short style,
                                 remonter_piece_enum mode, short limit, short* err, short otherPieceIndex)
{
    *err = 0;
    // The lift itself refuses only after the selection has split the layer's groups,
    // and with no code: the chart command would then take the piece out of the chain
    // with polygons still naming it, and the marker would no longer save.
    if (!fabric->Est_Tissu_Hybride()) {
        auto const taken = [&](CDbPolygone* polygon) {
            short code = 0;
            bool const met
                = Critere_Selection(fabric, polygon, pieceIndex, sizeIndex, style, mode, limit, &code, otherPieceIndex);
            // The predicate can return only a bool, so its error leaves through err, where the
            // first code is kept; the loop below tests err before it trusts the answer.
            if (code != 0 && *err == 0)
                *err = code;
            return met;
        };
        for (short i = 1; i <= layerCount; ++i) {
            bool const refused = Invalide_Split_Si_Retrait(fabric, i, taken);
            if (*err != 0)
                return false;
            if (refused) {
                Avertir("Split parts of pieces, must be selected.");
                return false;
            }
        }
    }
    for (short i = 1; i <= layerCount && *err == 0; ++i) {
        // Cleared first because the lift takes what is selected in the layer, and groups left
        // selected by the user would go with the piece.
        Annuler_Selection_Layer(drawing, fabric, i, false);
        DbGroupeUtility::Selection_Polys_Piece(drawing, fabric, i, pieceIndex, sizeIndex, style, mode, limit, true,
                                               err, otherPieceIndex);
        if (*err == 0)
            fabric->Remonter_GrPolys_Selection(drawing, displayedLayer, i, false, true, err);
    }
    return *err == 0;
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
                    // QUndoStack::clear deletes the commands it holds. During a push, redo runs
                    // before the command joins the stack, so a command calling this from its first
                    // redo is not deleted with the others; from a later redo it would be destroyed
                    // while running.
                    drawing->undoStack()->clear();
                    return;
                }
            }
        }
    }
}

// The list is flat: size outermost, then layer, then side, with false before true. Two sizes on 3
// layers give 12 counts, and size 2, layer 1, right stands at index 7.
std::vector<short> Lire_Quantites(CDbPieceObject* piece, short layers)
{
    std::vector<short> counts;
    for (short size = 1; size <= piece->Get_Nombre_De_Grandeurs_Piece(); ++size) {
        for (short layer = 1; layer <= layers; ++layer) {
            for (bool right : {false, true})
                counts.push_back(piece->Get_Qte_Piece_Grandeur_Layer(size, right, layer));
        }
    }
    return counts;
}

// Takes the counts in the order Lire_Quantites wrote them, so layers must be the number used
// there: another one would shift the counts onto the wrong layer or size. When the list runs out,
// the remaining counts of the piece stay as they are.
void Remettre_Quantites(CDbPieceObject* piece, short layers, std::vector<short> const& counts)
{
    std::size_t next = 0;
    for (short size = 1; size <= piece->Get_Nombre_De_Grandeurs_Piece(); ++size) {
        for (short layer = 1; layer <= layers; ++layer) {
            for (bool right : {false, true}) {
                if (next < counts.size())
                    piece->Set_Qte_Piece_Grandeur_Layer(size, right, layer, counts[next++]);
            }
        }
    }
}

std::vector<QVector<CDbLienDeuxPiecesObject>> Lire_Liens_Pieces(CDbTissusObject* fabric)
{
    std::vector<QVector<CDbLienDeuxPiecesObject>> links;
    CDbTissuStylesObjectTable* const styles = fabric != nullptr ? fabric->Styles_Tissu : nullptr;
    for (short p = 0; styles != nullptr && p < styles->Get_Nb_Styles(); ++p) {
        CDbLiensPiecesTableObject const* const table = styles->Get_L_Liens_Pieces(p);
        // A style without a link table still adds an empty entry, so that entry p stays that of
        // style p and the size can be compared with the number of styles on restoring.
        links.push_back(table != nullptr ? *table->Liens : QVector<CDbLienDeuxPiecesObject>());
    }
    return links;
}

void Remettre_Liens_Pieces(CDbTissusObject* fabric, std::vector<QVector<CDbLienDeuxPiecesObject>> const& links)
{
    CDbTissuStylesObjectTable* const styles = fabric != nullptr ? fabric->Styles_Tissu : nullptr;
    // Links noted on another set of styles name nothing here.
    if (styles == nullptr || static_cast<std::size_t>(styles->Get_Nb_Styles()) != links.size())
        return;
    for (short p = 0; p < styles->Get_Nb_Styles(); ++p) {
        CDbLiensPiecesTableObject* const table = styles->Get_L_Liens_Pieces(p);
        if (table != nullptr)
            *table->Liens = links[static_cast<std::size_t>(p)];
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
    // Set only once a free index was found; on an error the piece keeps its block index and the
    // caller reads the code in err.
    if (*err == 0)
        piece->Set_Index_Block_Fabric_Piece(fresh, 3, err);
}

void Avertir_Operation_Echouee()
{
    // The cast gives null when there is no application object or it is of another class, and the
    // failure then goes unannounced.
    if (auto* application = qobject_cast<KivApplication*>(QCoreApplication::instance()))
        application->displayWarning(strCMessageCourt.at(40), QString(), nullptr);
}

} // namespace KivSystem
