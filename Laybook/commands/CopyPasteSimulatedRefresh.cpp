// Bringing copied pieces into another fabric as a pattern refresh would: records built
// as if the pieces came back from their pattern files, then applied to the drawing.
//
// Who owns what: a copy made here belongs to its record (flag set, no old piece) until
// the application links it into a fabric's chain; the record itself never frees its
// pieces, so the record is always released through Detruire_Refresh_Simule, which frees
// the copies no chain took.

#include "Laybook/commands/CopyPasteCommand_p.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/MarkerErrorCodes.h"
#include "Laybook/editing/LiensPieces.h"
#include "Laybook/editing/Pieces_Tissus.h"
#include "Laybook/editing/PrivateScrap.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/fabrics/Synchro_Tissus_Styles.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/objects/Polygone_Groupes.h"
#include "Laybook/marker/pieces/PieceGrandeurObject.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/pieces/Pieces_Cut_Down.h"
#include "Laybook/marker/pieces/Quantites_Pieces.h"
#include "Laybook/marker/styles/DisplayGrandeurObject.h"
#include "Laybook/marker/styles/LayerGrandeursObjectTable.h"
#include "Laybook/marker/styles/PieceRefreshObject.h"
#include "Laybook/marker/styles/StyleObject.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace KivSystem {

// Named rather than anonymous: the library is built in unity batches.
namespace SimulatedRefresh {

// The copies keep the identifiers of the pieces they come from.
constexpr CDbCopie kCopyKeepingIds = 1;
// A blocked copy starts a block of its own in the destination.
constexpr short kOwnBlockRelation = 3;

// Appending keeps the records in the order the copies were made, which decides the
// order of insertion and so the positions the placeholders resolve to.
void appendRecord(CDbTissusRefreshObject* fabric, CDbPieceObject* piece)
{
    // The record carries the change flag and no old piece, which is the form the later passes look
    // for: they skip a record whose flag is off or whose new piece is null.
    auto* made = new CDbPieceRefreshObject(true, nullptr, piece, nullptr);
    if (fabric->Pieces == nullptr) {
        fabric->Pieces = made;
        return;
    }
    // A fabric has few records per paste, so the tail is found by walking; adding at the head
    // would reverse the insertion order.
    CDbPieceRefreshObject* last = fabric->Pieces;
    while (last->Suivant != nullptr)
        last = last->Suivant;
    last->Suivant = made;
}

// A copy of one piece as the destination will hold it: its own block when it is
// blocked, the destination's style and layer count. Null with err set on failure.
std::unique_ptr<CDbPieceObject> copyForDestination(CDbPieceObject* piece, CDbMarkerDrawing* destination, short style,
                                                   short layerDelta, QVector<short>* styleMap, short* err)
{
    // Held by a unique_ptr so that every early return below frees the half-prepared copy.
    std::unique_ptr<CDbPieceObject> copy(new CDbPieceObject(piece, false, kCopyKeepingIds));
    // The first call fills both values from the copied piece, but only its error matters here: the
    // block number is overwritten at once by a free one of the destination, since the old number
    // could already be in use there.
    if (copy->A_Blocking_Piece()) {
        short relation = 0;
        short block = 0;
        copy->Get_Index_Block_Et_Relation_Piece(err, &relation, &block);
        if (*err != 0)
            return nullptr;
        destination->Retourne_Index_Block_Document_Disponible(err, &block);
        if (*err != 0)
            return nullptr;
        copy->Set_Index_Block_Fabric_Piece(block, kOwnBlockRelation, err);
        if (*err != 0)
            return nullptr;
    }
    // The map is indexed by old style number less one, so a piece of style 2 going to style 5
    // writes 5 at index 1. The old number must be read before the new one is set below. When
    // several copies share an old style, the last one written stands.
    if (styleMap != nullptr) {
        short const old = copy->Get_No_Style_Piece();
        if (old >= 1 && old <= styleMap->size())
            (*styleMap)[old - 1] = style;
    }
    copy->Set_No_Style_Piece(style);
    // At most one of the two loops runs. With a delta of -3 this one adds three layers and the
    // next does nothing; with a delta of 3 it is the reverse, and with 0 the copy keeps its
    // layers.
    for (short i = 0; i < -layerDelta; ++i) {
        Ajouter_Un_Layer_Pour_Une_Piece(copy.get(), err);
        if (*err != 0)
            return nullptr;
    }
    for (short i = 0; i < layerDelta; ++i) {
        Retirer_Dernier_Layer_Pour_Une_Piece(copy.get(), err);
        if (*err != 0)
            return nullptr;
    }
    return copy;
}

// Every polygon of the chain with its cut-down partner.
template <class Visit>
void forEachPolygon(CDbGrPolysObject* chain, Visit visit)
{
    for (CDbGrPolysObject* g = chain; g != nullptr; g = g->Suivant) {
        // The partner is reached only through its polygon, so a visitor that changes piece numbers
        // has to be given both or the two would name different pieces.
        for (CDbPolygone* q = g->Premier_Poly; q != nullptr; q = q->Poly_Suivant) {
            visit(q);
            if (q->Poly_Cut_Down != nullptr)
                visit(q->Poly_Cut_Down);
        }
    }
}

// Looks for the piece itself, by address, in the chains of all the drawing's fabrics. Fabrics are
// counted from zero here. The answer decides whether a copy is still the record's to free.
bool inFabricChain(CDbMarkerDrawing* drawing, CDbPieceObject const* piece)
{
    for (short f = 0; f < drawing->Get_Nb_Tissus(); ++f) {
        CDbTissusObject* const fabric = drawing->Avoir_Tissu(f);
        if (fabric == nullptr)
            continue;
        for (CDbPieceObject* p = fabric->Premiere_Piece; p != nullptr; p = p->Get_Piece_Suivante()) {
            if (p == piece)
                return true;
        }
    }
    return false;
}

// Turns a cut-down size of a piece into the key used by the size lists: first size, second size
// and style. The quantity is not set, so the result serves for finding, adding or removing a size
// and not for counting.
CDbGrandeurCutDownDisplayObject sizeEntry(CDbPieceGrandeurObject const& size, short style)
{
    CDbGrandeurCutDownDisplayObject entry;
    entry.Premiere_Grandeur = size.No_Grandeur;
    entry.Seconde_Grandeur = size.Valeur_CD;
    entry.No_Style = style;
    return entry;
}

// Whether the copied groups still use the cut-down size; a piece not found counts as no.
bool heldByCopy(CDbTissusObject* fabric, CDbGrPolysObject* groups, short style, short sizeIndex, short* err)
{
    // Not finding the piece is an ordinary answer here, so that one error is cleared. Any other
    // error stays in err, which is why callers test it after a false result.
    bool const held = Ind_Grand_De_Style_Existe_Dans_Copie(fabric, groups, style, sizeIndex, err);
    if (*err == kErreurIntrouvable) {
        *err = 0;
        return false;
    }
    return held;
}

// The cut-down sizes of style k once its pieces are in the fabric: the pieces already
// there set the list, grown by the sizes the copies use that they lack; a style new to
// the fabric keeps only the sizes the copies use.
void reconcileCutDownSizes(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, CDbGrPolysObject* groups,
                           std::vector<CDbPieceObject*> const& inserted, short style, short* err)
{
    // The copies are already linked into the fabric's chain when this runs, so only the list of
    // inserted pointers tells them from the pieces that were there before.
    auto const isInserted = [&inserted](CDbPieceObject* piece) {
        return std::find(inserted.begin(), inserted.end(), piece) != inserted.end();
    };
    auto const first = std::find_if(inserted.begin(), inserted.end(),
                                    [style](CDbPieceObject* p) { return p->Get_No_Style_Piece() == style; });
    // No copy of this style came in, so its sizes in the fabric are left as they are.
    if (first == inserted.end())
        return;
    // One copy stands for all the inserted pieces of the style: its size list is the one compared
    // with the copied groups.
    CDbPieceObject* const newcomer = *first;
    CDbPieceObject* existing = nullptr;
    for (CDbPieceObject* p = fabric->Premiere_Piece; p != nullptr && existing == nullptr; p = p->Get_Piece_Suivante()) {
        if (p->Get_No_Style_Piece() == style && !isInserted(p))
            existing = p;
    }
    short const layers = drawing->Get_Nb_Layers();
    if (existing != nullptr) {
        // The other copies lose their cut-down sizes right away. The newcomer keeps its own for
        // now because the loop below still reads them.
        for (CDbPieceObject* other : inserted) {
            if (other == newcomer || other->Get_No_Style_Piece() != style)
                continue;
            Retirer_Les_Grandeurs_CD_Piece(other, err);
            if (*err != 0)
                return;
        }
        // Cut-down sizes follow the authentic ones in a piece's list, and sizes count from 1. With
        // 4 authentic sizes out of 6, the loop looks at 5 and 6.
        for (short s = short(newcomer->Nombre_De_Grandeurs_Authentiques_Piece() + 1);
             s <= newcomer->Get_Nombre_De_Grandeurs_Piece(); ++s) {
            if (!heldByCopy(fabric, groups, style, s, err)) {
                if (*err != 0)
                    return;
                continue;
            }
            CDbPieceGrandeurObject const* const size = newcomer->Get_Piece_Grandeur(s);
            // The search reports a missing size through its own error variable, so that the
            // expected "not found" does not reach err and stop the refresh. Only that exact answer
            // leads to an addition.
            short lookup = 0;
            if (existing->Trouve_Piece_Index_Grandeur(size->No_Grandeur, size->Valeur_CD, &lookup) != 0
                || lookup != kErreurIntrouvable)
                continue;
            CDbGrandeurCutDownDisplayObject const entry = sizeEntry(*size, style);
            // The size goes to every earlier piece of the style, not just the one examined, so
            // that their lists stay alike. The inserted pieces are passed over, as theirs are
            // rebuilt afterwards.
            for (CDbPieceObject* p = fabric->Premiere_Piece; p != nullptr; p = p->Get_Piece_Suivante()) {
                if (p->Get_No_Style_Piece() != style || isInserted(p))
                    continue;
                p->Get_Liste_De_Grandeurs_Piece().Creer_Et_Ajouter_Une_Piece_Grandeur_CD_Si_Pas_Trouve(layers, entry,
                                                                                                    err);
                if (*err != 0)
                    return;
            }
        }
        // Only now, with its sizes examined, can the newcomer be stripped like the other copies.
        Retirer_Les_Grandeurs_CD_Piece(newcomer, err);
        if (*err != 0)
            return;
        // The earlier piece now has the complete list, and its cut-down sizes are applied to the
        // fabric in that order. Size indexes are positions in the list, so the order matters as
        // much as the content.
        for (short s = short(existing->Nombre_De_Grandeurs_Authentiques_Piece() + 1);
             s <= existing->Get_Nombre_De_Grandeurs_Piece(); ++s) {
            Ajouter_Les_Pieces_Grandeurs_Cut_Down_Sur_Pieces_Tissu(layers, fabric,
                                                                   sizeEntry(*existing->Get_Piece_Grandeur(s), style), err);
            if (*err != 0)
                return;
        }
        return;
    }
    // The index moves on only past a size that is kept. If size 5 of 6 is removed, the old size 6
    // slides down to 5 and is examined on the next turn; advancing after a removal would skip it.
    short s = short(newcomer->Nombre_De_Grandeurs_Authentiques_Piece() + 1);
    while (s <= newcomer->Get_Nombre_De_Grandeurs_Piece()) {
        if (heldByCopy(fabric, groups, style, s, err)) {
            ++s;
            continue;
        }
        if (*err != 0)
            return;
        short const before = newcomer->Get_Nombre_De_Grandeurs_Piece();
        Retirer_Des_Pieces_Grandeurs_Cut_Down_Sur_Pieces_Tissu(fabric, sizeEntry(*newcomer->Get_Piece_Grandeur(s), style),
                                                               err);
        if (*err != 0)
            return;
        // The removal must have shortened the list, or the walk would never end.
        if (newcomer->Get_Nombre_De_Grandeurs_Piece() >= before)
            ++s;
    }
}

// The cut-down sizes beyond a style's breakdown take their quantities from the
// layer's cut-down pairs.
void setCutDownQuantities(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short fabricNumber, short* err)
{
    short active = 1;
    drawing->Document_Est_En_Mode_Mono_Layer(err, &active);
    if (*err != 0)
        return;
    CDbLayerTissuObject* const layer = Layer_Tissu_Ou_Erreur(*fabric, active, err);
    if (*err != 0 || layer == nullptr)
        return;
    // Without cut-down pairs on the layer there is nothing to take quantities from, and the pieces
    // keep the ones they have.
    if (layer->Display_Cut_Down == nullptr || layer->Display_Cut_Down->isEmpty())
        return;
    short const layers = drawing->Get_Nb_Layers();
    // All the fabric's pieces are gone through, not only the inserted ones, because the earlier
    // pieces may have gained sizes during the reconciliation.
    for (CDbPieceObject* piece = fabric->Premiere_Piece; piece != nullptr; piece = piece->Get_Piece_Suivante()) {
        short lookup = 0;
        // Style numbers on pieces start at 1 while this lookup takes a zero-based index, so style
        // 3 is asked for as 2. The fabric number is passed as it is.
        CDbLayerGrandeursObjectTable* const list
            = drawing->Trouver_Liste_Grandeurs_Layer(short(piece->Get_No_Style_Piece() - 1), fabricNumber, &lookup);
        if (lookup != 0 || list == nullptr) {
            *err = kErreurPasDeListeDeGrandeurs;
            return;
        }
        short const perGarment = piece->Get_KIV_Piece_Quantite();
        bool const paired = !piece->Get_KIV_Piece_Simple();
        // Starts just past the style's own breakdown: with 4 sizes in the list, size 5 is the
        // first one written, and quantities of sizes 1 to 4 are not touched.
        for (short s = short(list->Get_Nb_Grandeurs_Style() + 1); s <= piece->Get_Nombre_De_Grandeurs_Piece(); ++s) {
            for (short i = 1; i <= layers; ++i) {
                // Garments times pieces per garment: 3 garments with 2 pieces each give 6. A piece
                // that is not simple gets the same 6 written a second time with the flag false.
                short const q = short(list->Quantite_Vetement_Par_Grandeur(fabric, i, piece, s) * perGarment);
                piece->Set_Qte_Piece_Grandeur_Layer(s, true, i, q);
                if (paired)
                    piece->Set_Qte_Piece_Grandeur_Layer(s, false, i, q);
            }
        }
    }
}

// Algorithm step 3 for one fabric; err set on the first failure.
void refreshFabric(CDbMarkerDrawing* drawing, CDbTissusRefreshObject* entry, short f, CDbGrPolysObject* groups,
                   short* placeholder, short* err)
{
    drawing->Set_Tissu_Courant(f);
    // Fabric numbers run from 1 and this access from 0, so fabric 3 is fetched with 2. The current
    // fabric set just above is not put back here; the caller does that once all fabrics are done.
    CDbTissusObject* const fabric = drawing->Avoir_Tissu(short(f - 1));
    if (fabric == nullptr) {
        *err = kErreurPasDeTissu;
        return;
    }
    QVector<short> positions;
    std::vector<CDbPieceObject*> inserted;
    short const fabricLayers = Nombre_Layers_Tissu(*fabric);
    // A fabric without an entry inserts nothing, yet still goes through the size and quantity
    // steps below.
    for (CDbPieceRefreshObject* record = entry != nullptr ? entry->Pieces : nullptr; record != nullptr;
         record = record->Suivant) {
        if (!record->Change || record->Nouvelle_Piece == nullptr)
            continue;
        CDbPieceObject* const piece = record->Nouvelle_Piece;
        short p = 0;
        // From here on the piece is in the fabric's chain and belongs to the drawing. If a later
        // step fails, the release of the record finds it there and leaves it alone.
        Ajoute_Une_Piece_Dans_Tissus_Selon_Aire(fabric, piece, &p, err);
        if (*err != 0)
            return;
        for (short& known : positions) {
            if (known >= p)
                ++known;
        }
        positions.append(p);
        inserted.push_back(piece);
        Ajuster_Qte_Piece(drawing, f, piece, err);
        if (*err != 0)
            return;
        ++*placeholder;
        // Polygons name their piece by its position in the fabric, so making room at p has to move
        // the later numbers up by one on each layer. After an insertion at 3, a polygon naming
        // piece 3 must name 4, and one naming 2 stays.
        for (short l = 1; l <= fabricLayers; ++l)
            Ajuster_Index_Piece_Poly(fabric->Premier_GrPolys_Layer(l), p, 1);
        short const named = *placeholder;
        forEachPolygon(groups, [named, p](CDbPolygone* q) {
            if (q->Index_Piece == named)
                q->Index_Piece = p;
        });
        // The style links hold piece positions too and need the same shift.
        Ajuster_Index_Piece_Dans_Liens_Styles_Tissu(fabric, p, 1, err);
        if (*err != 0)
            return;
    }
    short const styles = drawing->Get_Styles() != nullptr ? short(drawing->Get_Styles()->size()) : short(0);
    // Runs after the last insertion because the reconciliation compares the inserted pieces with
    // the rest of the chain, and both must be complete.
    for (short k = 1; k <= styles; ++k) {
        reconcileCutDownSizes(drawing, fabric, groups, inserted, k, err);
        if (*err != 0)
            return;
    }
    // Comes last, since quantities are stored by size index and the steps above may add or remove
    // sizes.
    setCutDownQuantities(drawing, fabric, f, err);
}

} // namespace SimulatedRefresh

// Fills the destination's record with copies of the listed pieces, found through the source's
// record. The two lists go in parallel, and a piece without a matching style gets 0. On failure,
// records already made stay in the out pointers, so the caller has them to release. When cut-down
// pairs are given, their style numbers are rewritten in place and the pairs are added to the
// destination's active layer.
void Produire_Refresh_Simule(CDbMarkerDrawing* source, CDbMarkerDrawing* destination, QVector<short> const& copyList,
                             QVector<short> const& pieceStyles, CDbDisplayGrandCutDownLayerObjectTable* cutDowns,
                             CDbPatternRefreshObject** sourceRecord, CDbPatternRefreshObject** destinationRecord,
                             short* err)
{
    using namespace SimulatedRefresh;
    KIV_ASSERT(source != nullptr && destination != nullptr && sourceRecord != nullptr && destinationRecord != nullptr
               && err != nullptr);
    *err = 0;
    QVector<short> styleMap;
    // Starts as the identity, so that a style no copy comes from keeps its number. Without
    // cut-down pairs nothing needs translating, and the copies are made with no map.
    if (cutDowns != nullptr) {
        short const count = source->Get_Styles() != nullptr ? short(source->Get_Styles()->size()) : short(0);
        styleMap.resize(count);
        for (short i = 0; i < count; ++i)
            styleMap[i] = short(i + 1);
    }
    QVector<short>* const map = cutDowns != nullptr ? &styleMap : nullptr;

    *sourceRecord = Nouveau_Pattern_Refresh_Hdl(source, err);
    if (*err != 0)
        return;
    *destinationRecord = Nouveau_Pattern_Refresh_Hdl(destination, err);
    if (*err != 0)
        return;

    short sourceLayers = 0;
    short destinationLayers = 0;
    sourceLayers = source->Nombre_De_Layers_Du_Document(err);
    if (*err != 0)
        return;
    destinationLayers = destination->Nombre_De_Layers_Du_Document(err);
    if (*err != 0)
        return;
    // Positive when the source has more layers: 5 against 2 gives 3 layers to drop from each copy,
    // and 2 against 5 gives -3, meaning 3 to add.
    short const layerDelta = short(sourceLayers - destinationLayers);

    // The source fabric is the one noted in the private scrap, not the source's current fabric;
    // the destination side does use the current one.
    CDbTissusRefreshObject* const from = (*sourceRecord)->Tissu_Refresh(Private_Scrap_Data::instance().Tissu_Source);
    CDbTissusRefreshObject* const into = (*destinationRecord)->Tissu_Refresh(destination->Get_Tissu_Courant());
    if (from == nullptr || into == nullptr) {
        *err = kErreurPasDeTissu;
        return;
    }
    for (int i = 0; i < copyList.size(); ++i) {
        short const style = i < pieceStyles.size() ? pieceStyles.at(i) : short(0);
        CDbPieceRefreshObject* const found
            = from->Pieces != nullptr ? from->Pieces->Trouve_Piece_Refresh_Selon_Index(copyList.at(i)) : nullptr;
        if (found == nullptr || found->Nouvelle_Piece == nullptr) {
            *err = kErreurIntrouvable;
            return;
        }
        CDbPieceObject* const piece = found->Nouvelle_Piece;
        (*sourceRecord)->Piece_Marker_Scrap = piece;
        std::unique_ptr<CDbPieceObject> copy = copyForDestination(piece, destination, style, layerDelta, map, err);
        if (copy == nullptr)
            return;
        // A cut-down piece carries two further pieces, which need the same style and layer count
        // as the main copy.
        if (piece->A_CutDown_Piece()) {
            std::unique_ptr<CDbPieceObject> one
                = copyForDestination(piece->Get_Piece_CutDown_Un(), destination, style, layerDelta, map, err);
            if (one == nullptr)
                return;
            std::unique_ptr<CDbPieceObject> two
                = copyForDestination(piece->Get_Piece_CutDown_Deux(), destination, style, layerDelta, map, err);
            if (two == nullptr)
                return;
            // Ownership passes to the copy only when both parts exist. Until then a failure on the
            // second part frees the first one and the main copy as well.
            copy->Set_Piece_CutDown_Un(one.release());
            copy->Set_Piece_CutDown_Deux(two.release());
        }
        // The record holds the copy from this point, so a failure on a later piece leaves it to be
        // freed with the record.
        appendRecord(into, copy.release());
    }
    if (cutDowns == nullptr)
        return;

    // Must follow the copying loop, which fills the map. If style 2 was copied to style 5, an
    // entry of style 2 becomes one of style 5, and the lookups below search under the new number.
    for (CDbGrandeurCutDownDisplayObject& entry : *cutDowns) {
        if (entry.No_Style >= 1 && entry.No_Style <= styleMap.size())
            entry.No_Style = styleMap.at(entry.No_Style - 1);
    }
    short active = 1;
    destination->Document_Est_En_Mode_Mono_Layer(err, &active);
    if (*err != 0)
        return;
    CDbTissusObject* const fabric = destination->Avoir_Tissu_Courant();
    if (fabric == nullptr) {
        *err = kErreurPasDeTissu;
        return;
    }
    CDbLayerTissuObject* const layer = Layer_Tissu_Ou_Erreur(*fabric, active, err);
    if (*err != 0 || layer == nullptr)
        return;
    // Done before any pair is added to the layer's table, as the test relies on the table showing
    // only what the layer had beforehand. A pair already there is left out of the adjustment.
    for (CDbGrandeurCutDownDisplayObject const& entry : *cutDowns) {
        if (layer->Display_Cut_Down != nullptr
            && layer->Display_Cut_Down->Retourne_Ind_Grand_CD_Display_Si_Existe(
                   entry.Premiere_Grandeur, entry.Seconde_Grandeur, entry.No_Style)
                   != 0)
            continue;
        // Each call lowers the counts of the two original sizes by one, so an entry with quantity
        // 3 makes three calls.
        for (short n = 0; n < entry.Quantite; ++n) {
            Compteur_Des_Qte_Pieces_Des_Deux_Grandeurs_Originales(fabric, active, entry.No_Style, entry.Premiere_Grandeur,
                                                                  entry.Seconde_Grandeur, -1, err);
            if (*err != 0)
                return;
        }
    }
    if (layer->Display_Cut_Down == nullptr)
        layer->Display_Cut_Down = new CDbDisplayGrandCutDownLayerObjectTable();
    // The table is searched again for each entry because it grows during the loop. The search
    // gives 0 for a pair that is absent.
    for (CDbGrandeurCutDownDisplayObject const& entry : *cutDowns) {
        if (layer->Display_Cut_Down->Retourne_Ind_Grand_CD_Display_Si_Existe(entry.Premiere_Grandeur,
                                                                             entry.Seconde_Grandeur, entry.No_Style)
            == 0)
            layer->Display_Cut_Down->append(entry);
    }
    // An empty list of pairs would leave behind a table created just above, so the layer goes back
    // to having none.
    if (layer->Display_Cut_Down->isEmpty()) {
        delete layer->Display_Cut_Down;
        layer->Display_Cut_Down = nullptr;
    }
}

// Applies a record to the drawing and returns true only if every step succeeded. It does not undo
// what was done before a failure: pieces already inserted stay in their fabrics, and the record
// must still be released by the caller.
bool Rafraichir_Document_Simule(CDbMarkerDrawing* drawing, CDbPatternRefreshObject* record, CDbGrPolysObject* groups,
                                short placeholderBase, short* err)
{
    using namespace SimulatedRefresh;
    KIV_ASSERT(drawing != nullptr && record != nullptr && err != nullptr);
    *err = 0;
    // The fabric name is written on all the new pieces, including both parts of a cut-down piece,
    // before the first insertion in any fabric.
    for (short f = 1; f <= record->Nb_Tissus; ++f) {
        CDbTissusRefreshObject* const entry = record->Tissu_Refresh(f);
        if (entry == nullptr)
            continue;
        for (CDbPieceRefreshObject* r = entry->Pieces; r != nullptr; r = r->Suivant) {
            if (!r->Change || r->Nouvelle_Piece == nullptr)
                continue;
            CDbPieceObject* const piece = r->Nouvelle_Piece;
            piece->Set_KIV_Piece_String(CDbPieceInfo::e_Info_Tissu, entry->Nom);
            if (piece->A_CutDown_Piece()) {
                piece->Get_Piece_CutDown_Un()->Set_KIV_Piece_String(CDbPieceInfo::e_Info_Tissu, entry->Nom);
                piece->Get_Piece_CutDown_Deux()->Set_KIV_Piece_String(CDbPieceInfo::e_Info_Tissu, entry->Nom);
            }
        }
    }
    short const current = drawing->Get_Tissu_Courant();
    // The counter is shared by all fabrics and raised before each use: with a base of 100, the
    // first piece inserted answers to 101. Since fabrics are taken from the last to the first,
    // numbering starts with the pieces of the highest fabric.
    short placeholder = placeholderBase;
    for (short f = record->Nb_Tissus; f >= 1 && *err == 0; --f)
        refreshFabric(drawing, record->Tissu_Refresh(f), f, groups, &placeholder, err);
    // Restored even after an error, because each fabric made itself current while it was
    // processed. A drawing that had no current fabric is left on the first one.
    drawing->Set_Tissu_Courant(current == 0 ? short(1) : current);
    if (*err != 0)
        return false;
    // These updates cover the whole drawing, so they wait until every fabric has its pieces and
    // sizes.
    Update_Tissus_Sens_Vetement(drawing, err);
    if (*err == 0)
        drawing->Update_Tissus_Nb_Grandeurs(err);
    return *err == 0;
}

// Frees the copies that are in no fabric of this drawing, then the record. The drawing must
// therefore be the one the record was applied to: with another, linked copies would not be found
// and would be deleted while in use. A null record is accepted and does nothing.
void Detruire_Refresh_Simule(CDbMarkerDrawing* drawing, CDbPatternRefreshObject** record, short* err)
{
    using namespace SimulatedRefresh;
    KIV_ASSERT(drawing != nullptr && record != nullptr && err != nullptr);
    *err = 0;
    if (*record == nullptr)
        return;
    for (short f = 1; f <= (*record)->Nb_Tissus; ++f) {
        CDbTissusRefreshObject* const entry = (*record)->Tissu_Refresh(f);
        for (CDbPieceRefreshObject* r = entry != nullptr ? entry->Pieces : nullptr; r != nullptr; r = r->Suivant) {
            if (!r->Change || r->Nouvelle_Piece == nullptr)
                continue;
            // A copy an error kept out of every chain would be lost with the record.
            if (!inFabricChain(drawing, r->Nouvelle_Piece))
                delete r->Nouvelle_Piece;
            // Cleared whether the copy was freed or belongs to a fabric, so that the record no
            // longer points at it when it is destroyed below.
            r->Nouvelle_Piece = nullptr;
        }
    }
    // Comes after the walk, which needs the records to reach the copies.
    Detruire_Pattern_Refresh_Hdl(record, err);
}

} // namespace KivSystem
