// The quantities still to place of a piece's sizes follow the breakdowns and the
// polygons placed; the layer walks keep every size record at the document's layer
// count. The walks over a drawing and the bookkeeping of placed polygons read the
// drawing and the fabric, two floors up (docs/floors.txt).

#include "Laybook/marker/pieces/Quantites_Pieces.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/IndexTypes.h"
#include "Laybook/base/MarkerErrorCodes.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/pieces/PieceGrandeurObject.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/styles/BundUtil.h"
#include "Laybook/marker/styles/LayerGrandeursObjectTable.h"
#include "Laybook/marker/styles/StyleObject.h"
#include "Laybook/marker/styles/TableBundleLayerObject.h"

#include <memory>

namespace KivSystem {

namespace {

constexpr short kErreurPasDeTableBundle = 3051;
constexpr short kErreurLayerHorsTable = 3048;
constexpr short kErreurLayersDifferents = 3054;

// Picks one hand's table of a size record: Quantites_Droite for the right, Quantites_Gauche for
// the left. It hands back the record's own table, so a change made through the reference is a
// change to the record.
CDbTableQuantiteLayerObject& Table_De(CDbPieceGrandeurObject& record, bool rightHand)
{
    CDbTableQuantiteLayerObject* table = rightHand ? record.Quantites_Droite : record.Quantites_Gauche;
    KIV_ASSERT(table != nullptr);
    return *table;
}

// The entry of a layer in one hand's quantity table of a size; a layer past the
// table's count is refused rather than read outside it.
short& Quantite_De(CDbPieceObject& piece, short sizeIndex, bool rightHand, short layer)
{
    CDbPieceGrandeurObject* record = piece.Get_Piece_Grandeur(sizeIndex);
    KIV_ASSERT(record != nullptr);
    CDbTableQuantiteLayerObject& table = Table_De(*record, rightHand);
    // Layers count from 1 and table entries from 0. In a table of three layers, layer 1 is entry 0
    // and layer 3 is entry 2, while layer 4 fails the assertion.
    t_1_Based const position(layer);
    KIV_ASSERT(position <= table.size());
    return table[position - 1];
}

// The style a piece carries, or null with 3047 for a piece without style: the style
// table is never asked for position -1.
CDbStyleObject* Style_De_Piece(CDbMarkerDrawing& drawing, CDbPieceObject const& piece, short* error)
{
    if (piece.Get_No_Style_Piece() < 1) {
        *error = kErreurPasDeListeDeGrandeurs;
        return nullptr;
    }
    // The piece holds a style number that starts at 1 and the drawing's style table starts at 0,
    // so style 1 is asked for at position 0.
    return drawing.Avoir_Style(static_cast<short>(piece.Get_No_Style_Piece() - 1));
}

} // namespace

short CDbPieceObject::Get_Qte_Piece_Grandeur_Layer(short sizeIndex, bool rightHand, short layer)
{
    return Quantite_De(*this, sizeIndex, rightHand, layer);
}

void CDbPieceObject::Set_Qte_Piece_Grandeur_Layer(short sizeIndex, bool rightHand, short layer, short quantity)
{
    Quantite_De(*this, sizeIndex, rightHand, layer) = quantity;
}

// Takes one placed polygon off the quantities of this piece, in the table of each hand it covers.
// The counts are not held at zero: a size already at 0 goes to -1.
void CDbPieceObject::Decrementer_Qte_Dans_La_Table_Data(CDbPolygone* polygon, short layer)
{
    KIV_ASSERT(polygon != nullptr);
    // An attached cut-down polygon is counted first, with its own size but on this same piece.
    // That step is left out when the piece has cut-down pieces of its own, or when it is simple
    // and this size is in cut-down.
    if (polygon->Poly_Cut_Down != nullptr && !A_CutDown_Piece()
        && !(Get_KIV_Piece_Simple() && Piece_Grandeur_En_Cut_Down(polygon->Index_Grandeur)))
        Decrementer_Qte_Dans_La_Table_Data(polygon->Poly_Cut_Down, layer);
    short const size = polygon->Index_Grandeur;
    KIV_ASSERT(Get_Piece_Grandeur(size) != nullptr);
    // A pair takes one from both hands, whichever side Cote gives. Without a pair, Cote true takes
    // one from the right only and Cote false falls through to the left only.
    if (polygon->Cote || polygon->Paire) {
        --Quantite_De(*this, size, true, layer);
        if (polygon->Cote && !polygon->Paire)
            return;
    }
    --Quantite_De(*this, size, false, layer);
}

// Adds delta to the quantities of a polygon's size on a layer, then brings the bundles into line.
// The piece changed is the one the fabric finds from the polygon's index, which need not be the
// object the method is called on; Decrementer_Qte_Dans_La_Table_Data, by contrast, works on its
// own object.
void CDbPieceObject::Modifier_Poly_Dans_La_Table_Data(CDbMarkerDrawing* drawing, CDbPolygone* polygon, short layer,
                                                      CDbTissusObject* fabric, short delta, short* error,
                                                      bool ownHandOnly)
{
    KIV_ASSERT(polygon != nullptr && fabric != nullptr && error != nullptr);
    *error = 0;
    bool const dePiece = fabric->Poly_De_Piece_CutDown_Charte(polygon, error);
    if (*error != 0)
        return;
    bool const inseparable = fabric->Poly_De_Grandeur_CutDown_Inseparable(polygon, error);
    if (*error != 0)
        return;
    // The attached polygon gets the same delta unless the fabric reports one of the two cut-down
    // cases above. It is called with ownHandOnly false, so the caller's restriction to one hand
    // does not reach it. This comes before the split-part test, so a polygon that is not counted
    // itself still passes the change on.
    if (polygon->Poly_Cut_Down != nullptr && !dePiece && !inseparable) {
        Modifier_Poly_Dans_La_Table_Data(drawing, polygon->Poly_Cut_Down, layer, fabric, delta, error, false);
        if (*error != 0)
            return;
    }
    // The second part of a split piece is counted with its first part.
    if (polygon->Partie_Coupee == 0)
        return;
    CDbPieceObject* piece = fabric->Trouve_Piece_Selon_Index(polygon->Index_Piece, error);
    if (*error != 0)
        return;
    KIV_ASSERT(piece != nullptr);
    short const size = polygon->Index_Grandeur;
    KIV_ASSERT(piece->Get_Piece_Grandeur(size) != nullptr);
    // With ownHandOnly a pair changes just the hand named by Cote. For a pair with Cote true and
    // delta -1, the right goes down by one and the left stays; without ownHandOnly both go down by
    // one.
    bool const lesDeux = polygon->Paire && !ownHandOnly;
    if (polygon->Cote || lesDeux)
        Quantite_De(*piece, size, true, layer) += delta;
    if (!polygon->Cote || lesDeux)
        Quantite_De(*piece, size, false, layer) += delta;
    // The quantities are already changed when the bundle is handled. A delta of exactly 1 gives
    // the bundle back through Liberer_Bundle; any other value goes to Restaurer_Bundle.
    if (delta == 1)
        Liberer_Bundle(polygon, fabric, layer, error);
    else
        Restaurer_Bundle(polygon, fabric, layer, error);
}

// Computes the quantities of a piece again from the breakdown list of its style on the given
// fabric. Entries are overwritten, not corrected, so earlier decrements for placed polygons are
// lost and have to be applied again afterwards.
void Ajuster_Qte_Piece(CDbMarkerDrawing* drawing, short fabricNumber, CDbPieceObject* piece, short* error)
{
    KIV_ASSERT(drawing != nullptr && piece != nullptr && error != nullptr);
    *error = 0;
    CDbStyleObject* style = Style_De_Piece(*drawing, *piece, error);
    if (style == nullptr)
        return;
    CDbLayerGrandeursObjectTable* list = style->Trouver_Liste_Grandeurs_Layer(fabricNumber, error);
    // A failed search and an empty result are both reported as a missing breakdown list, whatever
    // code the search gave.
    if (*error != 0 || list == nullptr) {
        *error = kErreurPasDeListeDeGrandeurs;
        return;
    }
    // Past the fabric table there is no fabric, hence no cut-down pairs to count.
    CDbTissusObject const* fabric = drawing->Avoir_Tissu(static_cast<short>(fabricNumber - 1));
    short const layers = drawing->Get_Nb_Layers();
    short const parGarment = piece->Get_KIV_Piece_Quantite();
    bool const simple = piece->Get_KIV_Piece_Simple();
    for (short size = 1; size <= piece->Get_Nombre_De_Grandeurs_Piece(); ++size) {
        // The list must have as many layers as the drawing, since the loop below asks for every
        // layer of the drawing. A size beyond the end of the list has no layer count to compare
        // and skips this test. On a mismatch the sizes before this one already have their new
        // quantities.
        if (size <= list->Get_Nb_Grandeurs_Style() && list->Get_Grandeur_Style(size - 1)->Get_Nb_Layers() != layers) {
            *error = kErreurLayersDifferents;
            return;
        }
        for (short layer = 1; layer <= layers; ++layer) {
            // Garments of this size on this layer times the copies per garment: 3 garments with 2
            // copies give 6. The right hand gets 6, and so does the left unless the piece is
            // simple, in which case the left table keeps what it had.
            short const q
                = static_cast<short>(list->Quantite_Vetement_Par_Grandeur(fabric, layer, piece, size) * parGarment);
            piece->Set_Qte_Piece_Grandeur_Layer(size, true, layer, q);
            if (!simple)
                piece->Set_Qte_Piece_Grandeur_Layer(size, false, layer, q);
        }
    }
}

void Ajouter_Un_Layer_Pour_Une_Piece(CDbPieceObject* piece, short* error)
{
    KIV_ASSERT(piece != nullptr && error != nullptr);
    *error = 0;
    for (CDbPieceGrandeurObject* record : piece->Get_Liste_De_Grandeurs_Piece()) {
        KIV_ASSERT(record != nullptr);
        // The bundle table is checked first so that a refused record keeps tables of
        // one layer count.
        if (record->Bundles == nullptr) {
            *error = kErreurPasDeTableBundle;
            return;
        }
        CDbTableQuantiteLayerObject& gauche = Table_De(*record, false);
        CDbTableQuantiteLayerObject& droite = Table_De(*record, true);
        // The new layer starts with nothing to place in either hand. Both quantity tables and the
        // bundle table must grow together, because one layer number is used to reach all three.
        gauche.append(0);
        droite.append(0);
        Ajoute_Sur_Table_Bundle_Layer(record->Bundles, error);
    }
}

// Removes one layer from the three tables of a size record: left quantities, right quantities and
// bundles. Later layers are then reached by a number one lower.
void Retire_Infos_Layer(CDbPieceGrandeurObject* record, short layer, short* error)
{
    KIV_ASSERT(record != nullptr && error != nullptr);
    *error = 0;
    t_1_Based const position(layer);
    // The bundle table may refuse: it is asked before any table changes.
    if (record->Bundles == nullptr) {
        *error = kErreurPasDeTableBundle;
        return;
    }
    if (position > record->Bundles->Get_Nb_Layers()) {
        *error = kErreurLayerHorsTable;
        return;
    }
    // The quantity tables take a position from 0 and the bundle table one from 1. Removing layer 2
    // passes 1 to the first two and 2 to the last.
    t_0_Based const entry(static_cast<short>(position - 1));
    Table_De(*record, false).Retire_Quantite_Layer(entry);
    Table_De(*record, true).Retire_Quantite_Layer(entry);
    Retirer_De_Table_Bundle_Layer(record->Bundles, position, error);
}

void Retirer_Un_Layer_Pour_Une_Piece(CDbPieceObject* piece, short layer, short* error)
{
    KIV_ASSERT(error != nullptr);
    *error = 0;
    // A missing piece is an error here and not an assertion, so the walk over a drawing can pass
    // on a cut-down piece without testing it first.
    if (piece == nullptr) {
        *error = kErreurSansPiece;
        return;
    }
    for (CDbPieceGrandeurObject* record : piece->Get_Liste_De_Grandeurs_Piece()) {
        Retire_Infos_Layer(record, layer, error);
        if (*error != 0)
            return;
    }
}

void Retirer_Dernier_Layer_Pour_Une_Piece(CDbPieceObject* piece, short* error)
{
    KIV_ASSERT(error != nullptr);
    *error = 0;
    if (piece == nullptr) {
        *error = kErreurSansPiece;
        return;
    }
    for (CDbPieceGrandeurObject* record : piece->Get_Liste_De_Grandeurs_Piece()) {
        KIV_ASSERT(record != nullptr);
        // The last layer is read from each record's own left table: with four entries, layer 4 is
        // removed. It is worked out again for every record, before that record shrinks.
        Retire_Infos_Layer(record, static_cast<short>(Table_De(*record, false).size()), error);
        if (*error != 0)
            return;
    }
}

// Removes a layer from the size records of every piece on every fabric, and of the two cut-down
// pieces a piece may own. The first error ends the whole walk. The drawing's own layer count is
// not changed here.
void Retirer_Un_Layer_Dans_Les_Piece_Grandeur(CDbMarkerDrawing* drawing, short layer, short* error)
{
    KIV_ASSERT(drawing != nullptr && error != nullptr);
    *error = 0;
    for (CDbTissusObject* fabric : drawing->getTissusTable()) {
        if (fabric == nullptr)
            continue;
        for (CDbPieceObject* piece = fabric->Premiere_Piece; piece != nullptr; piece = piece->Get_Piece_Suivante()) {
            Retirer_Un_Layer_Pour_Une_Piece(piece, layer, error);
            if (*error == 0 && piece->A_CutDown_Piece()) {
                Retirer_Un_Layer_Pour_Une_Piece(piece->Get_Piece_CutDown_Un(), layer, error);
                if (*error == 0)
                    Retirer_Un_Layer_Pour_Une_Piece(piece->Get_Piece_CutDown_Deux(), layer, error);
            }
            if (*error != 0)
                return;
        }
    }
}

// False with no error means that no list was found for this fabric; false with an error means that
// the question could not be answered. Callers need to read both.
bool L_Grand_Layer_Existe(CDbMarkerDrawing* drawing, short fabricNumber, CDbPieceObject* piece, short* error)
{
    KIV_ASSERT(drawing != nullptr && piece != nullptr && error != nullptr);
    *error = 0;
    if (piece->Get_No_Style_Piece() < 1) {
        *error = kErreurPasDeListeDeGrandeurs;
        return false;
    }
    CDbLayerGrandeursObjectTable const* list = drawing->Trouver_Liste_Grandeurs_Layer(
        static_cast<short>(piece->Get_No_Style_Piece() - 1), fabricNumber, error);
    return *error == 0 && list != nullptr;
}

// Gives a style a breakdown list for a fabric by copying the sizes and quantities of its first
// list. It does not look for an existing list itself, so a caller that wants one list per fabric
// asks L_Grand_Layer_Existe first.
void Ajouter_L_Grand_Layer_Si_Non_Trouve(CDbMarkerDrawing* drawing, short fabricNumber, CDbStyleObject* style,
                                         short* error)
{
    KIV_ASSERT(drawing != nullptr && style != nullptr && error != nullptr);
    *error = 0;
    CDbLayerGrandeursObjectTable const* first = style->Get_Nb_LGL() > 0 ? style->Get_LGL(0) : nullptr;
    if (first == nullptr) {
        *error = kErreurPasDeListeDeGrandeurs;
        return;
    }
    short const layers = drawing->Get_Nb_Layers();
    short const sizes = first->Get_Nb_Grandeurs_Style();
    // The new list is held here until it is complete, so an early return frees it and the style is
    // left without a half-filled list.
    std::unique_ptr<CDbLayerGrandeursObjectTable> list(Nouvelle_Liste_N_Grandeurs_Layer(sizes, layers, error));
    if (*error != 0)
        return;
    for (short size = 0; size < sizes; ++size) {
        CDbStyleGrandeurObject const* source = first->Get_Grandeur_Style(size);
        CDbStyleGrandeurObject* target = list->Get_Grandeur_Style(size);
        target->No_Grandeur = source->No_Grandeur;
        target->Appellation = source->Appellation;
        // The quantities are copied for the drawing's layer count, so a source size with another
        // count is refused before any of its layers is read.
        if (source->Get_Nb_Layers() != layers) {
            *error = kErreurLayersDifferents;
            return;
        }
        for (short layer = 0; layer < layers; ++layer)
            target->Set_Qte_BreakDown_Grandeur_Layer(layer, source->Get_Qte_BreakDown_Grandeur_Layer(layer));
    }
    list->No_Tissu = fabricNumber;
    // The style takes the list over from here; the fabric number is set before that, so the list
    // never sits in the style without it.
    style->Ajoute_Sur_Liste_De_BreakDowns_Par_Tissu(list.release());
}

// True when every style passes its own test of identical breakdowns. A drawing without a style
// table passes, a null drawing does not, and null styles are skipped.
bool Contrainte_Sur_BreakDowns_Respectee(CDbMarkerDrawing* drawing)
{
    if (drawing == nullptr)
        return false;
    if (drawing->Get_Styles() == nullptr)
        return true;
    for (CDbStyleObject const* style : *drawing->Get_Styles()) {
        if (style != nullptr && !style->BreakDowns_Identiques_Du_Style())
            return false;
    }
    return true;
}

void Ajuster_Listes_BreakDown_Apres_Tissu_Detruit(CDbMarkerDrawing* drawing, short fabricNumber)
{
    KIV_ASSERT(drawing != nullptr);
    if (drawing->Get_Styles() == nullptr)
        return;
    // Every list of the destroyed fabric goes first; only then do the higher numbers
    // move down, so no list is taken for one of the destroyed fabric's.
    for (CDbStyleObject* style : *drawing->Get_Styles()) {
        // Going from the last position down keeps the positions still to visit unchanged when a
        // list is taken out.
        for (short p = static_cast<short>(style->Get_Nb_LGL() - 1); p >= 0; --p) {
            if (style->A_Une_Liste_Grandeurs_Layer_Data(p) && style->Get_Index_Tissu_L_BreakDowns(p) == fabricNumber)
                style->Retirer_De_Liste_De_BreakDowns_Par_Tissu(p);
        }
    }
    // With fabric 2 destroyed, a list for fabric 3 now names fabric 2 and a list for fabric 1
    // stays as it is.
    for (CDbStyleObject* style : *drawing->Get_Styles()) {
        for (short p = 0; p < style->Get_Nb_LGL(); ++p) {
            if (style->A_Une_Liste_Grandeurs_Layer_Data(p) && style->Get_Index_Tissu_L_BreakDowns(p) > fabricNumber)
                style->Set_Index_Tissu_L_BreakDowns(p, static_cast<short>(style->Get_Index_Tissu_L_BreakDowns(p) - 1));
        }
    }
}

} // namespace KivSystem
