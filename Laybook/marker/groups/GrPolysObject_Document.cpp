// The operations of a placed group that ask the drawing, the fabric, the document, the
// renderer or the editing layer: drawing, document edits, restoring a saved chain and
// the linked-block queries.

#include "Laybook/editing/Blocs_Lies.h"
#include "Laybook/editing/Chevauchement.h"
#include "Laybook/editing/Fusion_Groupes.h"
#include "Laybook/marker/contours/ContourObject.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/document/Document.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/objects/Polygone_Groupes.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/settings/LinkedBlockObject.h"
#include "Laybook/render/MarkerRender.h"

namespace KivSystem {

void CDbGrPolysObject::draw(CDbMarkerDrawing* drawing, DrawContext const& context, short layer, short)
{
    KIV_ASSERT(drawing != nullptr);
    short err = 0;
    short mono = 0;
    // In mono-layer mode the layer reported here replaces the one the caller passed. The fabric is
    // the drawing's current one in both modes.
    bool const unSeul = drawing->Document_Est_En_Mode_Mono_Layer(&err, &mono);
    CMarkerRender render(context);
    render.drawGrPolysObject(drawing, drawing->Avoir_Tissu_Courant(), unSeul ? mono : layer, this, mono, false);
}

short CDbGrPolysObject::addObject(Document* document, CDbTissusObject* fabric, short layer)
{
    KIV_ASSERT(document != nullptr);
    return document->addGrPolysObject(this, fabric, layer);
}

short CDbGrPolysObject::removeObject(Document* document, CDbTissusObject* fabric, short layer)
{
    KIV_ASSERT(document != nullptr);
    return document->removeGrPolysObject(this, fabric, layer);
}

short CDbGrPolysObject::replacePiece(Document* document, CDbMarkerObject* other, CDbTissusObject* fabric, short layer)
{
    KIV_ASSERT(document != nullptr);
    // The cast gives null when the other object is null or not a group, and that null is passed on
    // to the document.
    return document->replaceGrPolysObject(this, qobject_cast<CDbGrPolysObject*>(other), fabric, layer);
}

void CDbGrPolysSauvegardeTable::restore_Original(CDbMarkerDrawing* drawing, CDbTissusObject* fabric,
                                                 CDbGrPolysObject* group)
{
    // Without both a copy and a group nothing is exchanged, but the backup is still destroyed
    // below, so a restore can be done once only.
    if (Copies != nullptr && group != nullptr) {
        short err = 0;
        Copies->exchangeInfos(group, &err);
        for (CDbGrPolysObject* g = group; g != nullptr; g = g->Suivant) {
            // A group in no section or without polygons is simply not "in section 0".
            short code = 0;
            // The lookup has its own error code, apart from the one used for the exchange and the
            // removal. A failed lookup does not skip the group: only a section 0 found without
            // error does.
            short const section = Get_Poly_Dans_Quelle_Section(g->Premier_Poly, &code);
            if (code == 0 && section == 0)
                continue;
            DbCommun::Eliminer_Piece_Esclave_Si_Le_GrPolys_Est_Maitre(drawing, fabric, g, true, true, true, &err);
        }
    }
    // After the exchange the copies hold what the group held before, so this frees the contents
    // that were given up.
    Detruire_Sauvegarde();
}

// The index returned is the block's Sorte_Block, not its number: a piece with No_Block 5 and
// Sorte_Block 2 gives 2. It stays 0 for a hybrid fabric, a group without polygons, or a piece with
// no linked block or with block number 0.
void CDbGrPolysObject::Est_Blocking_Simulation_Esclave(CDbTissusObject* fabric, short* err, short* index)
{
    KIV_ASSERT(fabric != nullptr && err != nullptr && index != nullptr);
    *err = 0;
    *index = 0;
    if (fabric->Est_Tissu_Hybride() || Premier_Poly == nullptr)
        return;
    CDbPieceObject* piece = fabric->Trouve_Piece_Selon_Index(Premier_Poly->Index_Piece, err);
    if (*err != 0 || piece == nullptr)
        return;
    CDbLinkedBlockObject const* bloc = piece->Get_Linked_Block_Piece();
    if (bloc != nullptr && bloc->No_Block != 0)
        *index = bloc->Sorte_Block;
}

void CDbGrPolysObject::Get_Index_GrPolys_Maitre_Esclave_Ou_Autre_Et_Son_Type(CDbTissusObject* fabric, short* err,
                                                                             short* kind, short* relation, short* index)
{
    KIV_ASSERT(fabric != nullptr && err != nullptr && kind != nullptr && relation != nullptr && index != nullptr);
    *err = 0;
    *kind = 0;
    *relation = 0;
    *index = 0;
    short sorte = 0;
    short lien = 0;
    short numero = 0;
    Get_Index_Et_Relation_Type_Blocking(&sorte, &lien, &numero);
    // A stored block number settles the question, even when its relation is outside 1 to 3; the
    // outputs then stay 0 and the piece is not consulted.
    if (numero != 0) {
        if (lien >= 1 && lien <= 3) {
            *kind = sorte;
            *relation = lien;
            *index = numero;
        }
        return;
    }
    if (fabric->Est_Tissu_Hybride())
        return;
    short v = 0;
    // Nothing is stored on the group, so the piece of its first polygon is asked. The value
    // received is a Sorte_Block and becomes the relation below; 0 means there is no link.
    Est_Blocking_Simulation_Esclave(fabric, err, &v);
    if (*err != 0 || Premier_Poly == nullptr || v < 1 || v > 3)
        return;
    // The call above returned only the Sorte_Block, so the piece is looked up again for the
    // number. With No_Block 5 and Sorte_Block 3 the result is kind 2, relation 3, index 5.
    CDbPieceObject* piece = fabric->Trouve_Piece_Selon_Index(Premier_Poly->Index_Piece, err);
    if (*err != 0 || piece == nullptr || piece->Get_Linked_Block_Piece() == nullptr)
        return;
    *index = piece->Get_Linked_Block_Piece()->No_Block;
    if (*index != 0) {
        // A slave is never stored: it is known from the piece's record.
        *kind = 2;
        *relation = v;
    }
}

CDbLinkedBlockObject* CDbGrPolysObject::getLinkedBlockIfExist(CDbMarkerDrawing* drawing)
{
    if (drawing == nullptr)
        return nullptr;
    short sorte = 0;
    short lien = 0;
    short numero = 0;
    Get_Index_Et_Relation_Type_Blocking(&sorte, &lien, &numero);
    // Only a master, kind 1, with a block number and relation 1 or 2 goes on to the search;
    // relation 3 gives null.
    if (sorte != 1 || numero == 0 || (lien != 1 && lien != 2))
        return nullptr;
    short tissu = 0;
    CDbPieceObject* piece = nullptr;
    drawing->Retourne_Linked_Block_Correspondant_Index(numero, &tissu, &piece);
    return piece != nullptr ? piece->Get_Linked_Block_Piece() : nullptr;
}

// Returns the block that was found, not the duplicate, which goes through out. When there is no
// block, out is not touched, so the caller must initialise it.
CDbLinkedBlockObject* CDbGrPolysObject::duplicateLinkedBlockIfExist(CDbMarkerDrawing* drawing,
                                                                    CDbLinkedBlockObject** out)
{
    CDbLinkedBlockObject* bloc = getLinkedBlockIfExist(drawing);
    if (bloc != nullptr)
        bloc->Dupliquer_Le_Linked_Block(out);
    return bloc;
}

bool CDbGrPolysObject::Valider_Blocking_Manuel(CDbMarkerDrawing* drawing, CDbTissusObject* fabric)
{
    KIV_ASSERT(drawing != nullptr && fabric != nullptr);
    // Either a fusion outline or a blocking on the first polygon is needed. This test also
    // guarantees that Premier_Poly is not null when the selection below falls back on it.
    if (Contours_Fusion == nullptr && !(Premier_Poly != nullptr && CDbPolygone::A_Blocking_Poly(Premier_Poly)))
        return false;
    CDbVecteursObjectTable* liste = Contours_Fusion != nullptr ? Contours_Fusion->Liste_Vect_Contour[0]
                                                               : Premier_Poly->Get_Liste_Dernier_Contour();
    if (liste == nullptr || !liste->Verifier_Deux_fois_Si_Polygone())
        return false;
    // Taken before the removal below, so the answer describes the group as it was on entry. A
    // false answer does not stop the removal; an error in the removal turns a true answer into
    // false.
    bool const entoure = Contour_Fusing_Entoure_GrPolys(this);
    if (Document_Est_En_Manuel_Fuse_Modifie(drawing)) {
        short err = 0;
        DbCommun::Eliminer_Piece_Esclave_Si_Le_GrPolys_Est_Maitre(drawing, fabric, this, true, true, true, &err);
        if (err != 0)
            return false;
    }
    return entoure;
}

void CDbGrPolysObject::Enlever_Id_Invalide_GrPolys(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short* error)
{
    Invalider_GrPolys(drawing, fabric, this, error, false);
}

} // namespace KivSystem
