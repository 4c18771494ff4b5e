#include "Laybook/commands/AddPieceCommand.h"

#include "KivCore/core/Exceptions.h"
#include "KivCore/view/KeyboardMonitor.h"
#include "Laybook/base/MarkerErrorCodes.h"
#include "Laybook/editing/MarkerSelection.h"
#include "Laybook/editing/Zone_Visible.h"
#include "Laybook/marker/contours/Union_Polygones.h"
#include "Laybook/marker/document/Document.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/groups/GroupeUtility.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "Laybook/marker/styles/DisplayGrandeurObject.h"
#include "Laybook/placement/Descente.h"
#include "Laybook/placement/PolyCharte.h"

#include <QCoreApplication>

#include <exception>
#include <memory>

namespace KivSystem {

namespace {

// A paired click uses one piece of each hand, so both hands must have one left;
// looking at the clicked hand only could drive the other below zero.
struct Quantites
{
    CDbPieceObject* piece;
    short size;
    short layer;
    bool side;
    bool pair;

    bool Reste_Au_Moins_Un() const
    {
        if (piece->Get_Qte_Piece_Grandeur_Layer(size, side, layer) < 1)
            return false;
        return !pair || piece->Get_Qte_Piece_Grandeur_Layer(size, !side, layer) >= 1;
    }
    void Ajouter(short delta) const
    {
        piece->Set_Qte_Piece_Grandeur_Layer(size, side, layer,
                                            short(piece->Get_Qte_Piece_Grandeur_Layer(size, side, layer) + delta));
        if (pair)
            piece->Set_Qte_Piece_Grandeur_Layer(size, !side, layer,
                                                short(piece->Get_Qte_Piece_Grandeur_Layer(size, !side, layer) + delta));
    }
};

} // namespace

CAddPieceCommand::CAddPieceCommand(boost::shared_ptr<Document> document) : Doc(document)
{
    setText(tr("Add"));
}

std::pair<QList<CDbMarkerObject*>, QList<CDbMarkerObject*>> CAddPieceCommand::applyChange()
{
    return {Ajoutes, QList<CDbMarkerObject*>()};
}

void CAddPieceCommand::ClicTable(boost::shared_ptr<Document> document, short layer, CDbPieceObject* piece,
                                 short pieceIndex, short displayIndex, bool sideFlag, short* error)
{
    KIV_ASSERT(document != nullptr && piece != nullptr && error != nullptr);
    *error = 0;
    CDbMarkerDrawing* const drawing = document->drawing().get();
    CDbTissusObject* const fabric = drawing != nullptr ? drawing->Avoir_Tissu_Courant() : nullptr;
    if (fabric == nullptr) {
        *error = kErreurPasDeTissu;
        return;
    }
    // The polygon is built from the index, the counts are the piece's: a piece that is
    // not the one the index names would lay one piece under another's number.
    CDbPieceObject const* const named = fabric->Trouve_Piece_Selon_Index(pieceIndex, error);
    if (*error != 0)
        return;
    if (named != piece) {
        *error = kErreurIntrouvable;
        return;
    }
    // The view may still show a row from before the table changed: check it first.
    CDbDisplayGrandeurObjectTable const* const table = drawing->Display_Grandeurs;
    if (table == nullptr || displayIndex < 1 || displayIndex > table->size() || table->at(displayIndex - 1) == nullptr) {
        *error = kErreurHorsLimites;
        return;
    }
    CDbDisplayGrandeurObject const& entry = *table->at(displayIndex - 1);

    bool const pair = !piece->Get_KIV_Piece_Simple() && fabric->Mode_Pli != 0
                      && !KeyboardMonitor::instance()->keyPressed(Qt::Key_Alt);

    if (CDbMarkerShareGlobales::instance()->getNonNegative()) {
        short const size = piece->Trouve_Piece_Index_Grandeur(entry.No_Grandeur, entry.Valeur_CD, error);
        if (*error != 0)
            return;
        if (!Quantites{piece, size, layer, sideFlag, pair}.Reste_Au_Moins_Un())
            return;
    }

    document->purgeSelection(false, false);
    drawing->Set_Doc_Section_Active(1, error);
    if (*error != 0)
        return;
    Rect_Reel area = Zone_Visible_Section(1, fabric->Get_Largeur_Layer_Tissu(layer));
    // The drop moves every selected group, but undo only takes the new one away. With
    // no single current layer the purge above forgets the picks without clearing their
    // flags on this layer, so clear them here.
    Annuler_Selection_Layer(drawing, fabric, layer, false);

    short const size = piece->Trouve_Piece_Index_Grandeur(entry.No_Grandeur, entry.Valeur_CD, error);
    if (*error != 0)
        return;
    Quantites const quantities{piece, size, layer, sideFlag, pair};
    quantities.Ajouter(-1);

    // Nobody else holds the polygon yet: on failure we free it and give the count
    // back, otherwise the table would show one piece fewer to place.
    CDbPolygone* built = nullptr;
    SemiAutomatic::Placer_Une_Piece_En_Mode(drawing, 1, layer, piece, size, pieceIndex, displayIndex, sideFlag, pair,
                                            false, nullptr, &built, error);
    std::unique_ptr<CDbPolygone> polygon(built);
    std::unique_ptr<CDbGrPolysObject> group;
    auto const abandonner = [&] {
        quantities.Ajouter(+1);
        group.reset();
        polygon.reset();
    };
    if (*error != 0 || polygon == nullptr) {
        if (*error == 0)
            *error = k_Err_Pas_De_Polygone;
        abandonner();
        return;
    }

    group.reset(new CDbGrPolysObject());
    CDbPolygone* const p = polygon.get();
    group->Inserer_Polygone_Dans_Groupe(p, error);
    if (*error != 0) {
        abandonner();
        return;
    }
    polygon.release();
    CDbPieceObject* const owner = fabric->Trouve_Piece_Selon_Index(p->Index_Piece, error);
    if (*error != 0 || owner == nullptr) {
        if (*error == 0)
            *error = 3007;
        abandonner();
        return;
    }
    double const aireAvant = Layer_Tissu_Valide(*fabric, layer).Aire_Placee;
    DbGroupeUtility::Inserer_GrPolys_Dans_Un_Layer_Du_Tissu(fabric, layer, group.get(), error);
    if (*error != 0) {
        abandonner();
        return;
    }
    CDbGrPolysObject* const placed = group.get();
    fabric->Recalculer_Aire_GrPolys_Place(layer, placed);

    // The drop lays a chart piece one half at a time and can throw with the group
    // already on the layer: grading a combined size finds no pattern for its halves,
    // and a joined piece whose halves will not merge throws the union's own exception.
    // Left there, that group would make every later save fail, so it comes back off
    // and the click is refused. A drop that went through leaves the group where it is.
    auto const reprendre = [&] {
        CDbGrPolysObject* sorti = placed;
        fabric->Pop_Groupe_From_Layer(layer, &sorti);
        Layer_Tissu_Valide(*fabric, layer).Aire_Placee = aireAvant;
        abandonner();
        *error = kErreurIntrouvable;
    };
    try {
        Descendre_GrPolys_Marker(drawing, 1, fabric, layer, &area, error);
    } catch (std::exception const&) {
        reprendre();
        return;
    } catch (CDbUnionPolygonesException const&) {
        reprendre();
        return;
    }
    group.release();
    if (*error != 0)
        return;
    short relation = 0;
    short block = 0;
    owner->Get_Index_Block_Et_Relation_Piece(error, &relation, &block);
    if (*error != 0)
        return;
    if ((relation == 1 || relation == 3) && block > 0)
        placed->Set_Index_Et_Relation_Type_Blocking(relation, 3, block);
    p->Eval_ID_Poly(drawing, fabric, false, error);
    if (*error != 0)
        return;
    if (p->Rect_Englobant.Droite > fabric->Get_Longueur_Occupee_Layer(layer))
        fabric->Set_Longueur_Occupee_Layer(layer, p->Rect_Englobant.Droite);

    if (auto* const selection = dynamic_cast<CMarkerSelection*>(document->selection().get()))
        selection->insertSelectedObject(placed);
    document->pushAddCmdUndo({placed}, fabric, layer, tr("Add"));
    document->findOverlaps();
}

} // namespace KivSystem
