#include "Laybook/update/PieceReplacement.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/cutting/CutInfoObject.h"
#include "Laybook/editing/Blocs_Lies.h"
#include "Laybook/editing/Pieces_Tissus.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/groups/GroupeUtility.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/placement/RestaurerPoly.h"

#include <memory>
#include <vector>

namespace KivSystem {

namespace {

// A fused group's outline stands on the old outlines: it is fused again from its own
// record. A group that belongs to no block yet but now carries a blocking, or a
// fusion, takes the drawing's first free block index, as a placement would give it.
void Refaire_Fusion_Et_Block_Groupe(CDbMarkerDrawing* drawing, CDbGrPolysObject* group, short* err)
{
    *err = 0;
    bool const fusionne = group->Contours_Fusion != nullptr;
    if (fusionne) {
        CDbBlockingObject const& b = group->Blocking;
        group->Fusion_GrPolys(b.Garder_Crans, b.Sorte, b.Uniforme, b.Marge_1, b.Marge_2, b.Marge_3, b.Marge_4, err);
        if (*err != 0)
            return;
    }
    short sorte = 0;
    short relation = 0;
    short index = 0;
    group->Get_Index_Et_Relation_Type_Blocking(&sorte, &relation, &index);
    if (sorte != 0 || relation != 0 || index != 0)
        return;
    bool const bloque = group->Premier_Poly != nullptr && group->Premier_Poly->Blocking.Un_Blocking_Existe();
    if (!bloque && !fusionne)
        return;
    short libre = 0;
    drawing->Retourne_Index_Block_Document_Disponible(err, &libre);
    if (*err != 0)
        return;
    group->Set_Index_Et_Relation_Type_Blocking(3, bloque ? 2 : 1, libre);
}

// The groups of one layer rebuilt from the new piece; with removeOld the list is
// sorted by size and bundle first, and what still carries the old position goes back
// to the pieces waiting to be placed.
void Remplacer_Piece_Dans_Layer(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer, bool removeOld,
                                CDbPieceObject* newPiece, short aTrouver, short aDonner, short* err)
{
    *err = 0;
    if (removeOld) {
        CDbGrPolysObject* const premier = fabric->Premier_GrPolys_Layer(layer);
        if (premier != nullptr) {
            premier->Trier_GrPolys_Par_Grandeur_Bundle(err);
            if (*err != 0)
                return;
        }
    }
    // Read after the sort: the sort moves contents between the groups of the chain.
    for (CDbGrPolysObject* group = fabric->Premier_GrPolys_Layer(layer); group != nullptr;) {
        Remettre_Dans_Polys_Groupe_Data_Nouvelle_Piece(drawing, fabric, layer, group, newPiece, aTrouver, aDonner);
        Refaire_Fusion_Et_Block_Groupe(drawing, group, err);
        if (*err != 0)
            return;
        fabric->Recalculer_Aire_GrPolys_Place(layer, group);
        group = fabric->GrPolys_Suivant_Layer(layer, err);
        if (*err != 0)
            return;
    }
    // A new outline or a fusion grown again moves the groups' edges; the reader of the
    // file measures the layer on them, so the lengths kept here must follow.
    fabric->Recalculer_Longueur_Du_Layer(layer, err);
    if (*err != 0)
        return;
    fabric->Set_Longueur_Occupee_Stand_By(layer, fabric->Recalculer_Longueur_Du_Layer_Stand_By(layer));
    if (!removeOld)
        return;
    DbGroupeUtility::Selection_Polys_Piece(drawing, fabric, layer, aTrouver, 0, 0, remonter_piece_tous, 0, false,
                                           err);
    if (*err != 0)
        return;
    fabric->Remonter_GrPolys_Selection(drawing, layer, layer, false, false, err);
}

// The first polygons of the selected groups of the layer; groups without polygons
// have no cut information to share.
std::vector<CDbPolygone*> Premiers_Polys_Selectionnes(CDbTissusObject const& fabric, short layer, short* err)
{
    std::vector<CDbPolygone*> premiers;
    CDbLayerTissuObject const* const record = Layer_Tissu_Ou_Erreur(fabric, layer, err);
    if (record == nullptr)
        return premiers;
    for (CDbGrPolysObject* g = record->Groupes_Places; g != nullptr; g = g->Suivant) {
        if (g->Get_Selection() && g->Premier_Poly != nullptr)
            premiers.push_back(g->Premier_Poly);
    }
    return premiers;
}

} // namespace

void Remplacer_Piece_Dans_Tous_Les_Layer_Tissu(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layerCount,
                                               bool removeOld, CDbPieceObject* oldPiece, CDbPieceObject* newPiece,
                                               short pieceIndex, short* err)
{
    KIV_ASSERT(drawing != nullptr && fabric != nullptr && newPiece != nullptr && err != nullptr);
    *err = 0;
    short aTrouver = pieceIndex;
    if (removeOld) {
        short code = 0;
        aTrouver = fabric->Retourne_Index_Piece_Dans_Tissu(oldPiece, &code);
        // Refused before anything changes: the piece would be deleted while still
        // held elsewhere, or its polygons left behind.
        KIV_ASSERT(code == 0 && aTrouver > 0);
    }
    for (short l = 1; l <= layerCount; ++l) {
        Remplacer_Piece_Dans_Layer(drawing, fabric, l, removeOld, newPiece, aTrouver, pieceIndex, err);
        if (*err != 0)
            return;
    }
    if (!removeOld)
        return;
    // The removal unlinks the piece and lowers every later position; the piece is then
    // the caller's to free, once.
    Sortir_Piece_Tissus(drawing, layerCount, fabric, aTrouver, false, err);
    if (*err != 0)
        return;
    std::unique_ptr<CDbPieceObject> sortie(oldPiece);
    if (sortie->Get_Linked_Block_Piece() != nullptr) {
        Traitemnt_Pour_Detruire_Piece_Esclave(drawing, sortie->Get_Linked_Block_Piece(), err);
        if (*err != 0)
            return;
    }
}

void Remettre_Dans_Polys_Groupe_Data_Nouvelle_Piece(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer,
                                                    CDbGrPolysObject* group, CDbPieceObject* piece, short pieceIndex,
                                                    short newPieceIndex)
{
    KIV_ASSERT(drawing != nullptr && fabric != nullptr && group != nullptr && piece != nullptr);
    for (CDbPolygone* p = group->Premier_Poly; p != nullptr; p = p->Poly_Suivant)
        Restaurer_Poly_Avec_Sa_Piece_Dans_Charte(drawing, fabric, layer, p, group, piece, pieceIndex, newPieceIndex);
}

void CDbTissusObject::Retourner_Data_Cut_Info_GrPolys_Selections(short layer, CDbCutInfoObject* info, short* err)
{
    KIV_ASSERT(info != nullptr && err != nullptr);
    *err = 0;
    CDbCutInfoObject commun(*info);
    commun.Rang_Cut = 0;
    commun.Index_Depart = 0;
    for (CDbPolygone* p : Premiers_Polys_Selectionnes(*this, layer, err)) {
        // A flag has no value left to mark a difference: the rank carries it.
        if (p->Cut_Info.Sens_Horaire != info->Sens_Horaire)
            commun.Rang_Cut = -1;
        if (p->Cut_Info.Velocite != info->Velocite)
            commun.Velocite = -1;
    }
    if (*err != 0)
        return;
    *info = commun;
}

void CDbTissusObject::Set_Data_Cut_Info_GrPolys_Selections(short layer, CDbCutInfoObject info, short* err)
{
    KIV_ASSERT(err != nullptr);
    *err = 0;
    for (CDbPolygone* p : Premiers_Polys_Selectionnes(*this, layer, err)) {
        if (info.Rang_Cut != -1)
            p->Cut_Info.Sens_Horaire = info.Sens_Horaire;
        if (info.Velocite != -1)
            p->Cut_Info.Velocite = info.Velocite;
    }
}

} // namespace KivSystem
