/*
 * Replaces the pieces of a marker with refreshed ones in two calls that share the record in
 * drawing->Pattern_Refresh. The first call finds no record and opens one; the next finds it and
 * applies or cancels the refresh, after which finish destroys it. Applying copies the new pieces,
 * takes the unkept ones out of all fabrics, puts the copies in, then clears away empty fabrics and
 * unused styles. A step that fails throws Stop, which ends the work with one message and still
 * leads to finish.
 */
#include "Laybook/commands/PatternRefreshCommand.h"

#include "KivCore/app/KivApplication.h"
#include "KivCore/core/Exceptions.h"
#include "Laybook/base/LegacyExceptions.h"
#include "Laybook/base/IndexTypes.h"
#include "Laybook/commands/NotchConvertCommand.h"
#include "Laybook/editing/Blocs_Lies.h"
#include "Laybook/editing/LiensPieces.h"
#include "Laybook/editing/MarkerSelection.h"
#include "Laybook/editing/Pieces_Tissus.h"
#include "Laybook/editing/PrivateScrap.h"
#include "Laybook/marker/document/Document.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/Synchro_Tissus_Styles.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/groups/GroupeUtility.h"
#include "Laybook/marker/objects/Polygone_Groupes.h"
#include "Laybook/marker/pieces/PieceGrandeurObject.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/pieces/Pieces_Cut_Down.h"
#include "Laybook/marker/pieces/Quantites_Pieces.h"
#include "Laybook/marker/styles/BundUtil.h"
#include "Laybook/marker/styles/PieceRefreshObject.h"
#include "Laybook/marker/styles/StyleObject.h"
#include "Laybook/pattern/notches/Notch.h"
#include "Laybook/placement/Compaction_Filet.h"
#include "Laybook/update/MarkerInfoUpdate.h"
#include "Laybook/update/PatternPieceScrap.h"
#include "Laybook/update/PieceReplacement.h"

#include <QCoreApplication>
#include <QUndoStack>

#include <algorithm>
#include <memory>
#include <vector>

namespace KivSystem {

// Named rather than anonymous: the library is built in unity batches.
namespace RefreshFinish {

// The short codes of the older layer that this command raises itself.
constexpr short kNoCurrentFabric = 3015;
constexpr short kNoGeneratedStyle = 3033;
constexpr short kLayerCountDiffers = 3054;

// A step that answered a code: the rest of the apply or cancel is skipped.
struct Stop
{
    short code;
};

// Zero passes and any other code unwinds to Treatment_Pattern_Refresh. The number is not shown to
// the user: the handler there gives one message for all of them.
void check(short code)
{
    if (code != 0)
        throw Stop{code};
}

// This reports and returns; it does not throw. Callers in start and finish go on with their next
// step after it.
void showRefreshError()
{
    KivApplication::instance()->displayError(PatternRefreshCommand::tr("Unexpected error in refresh."));
}

// A style number of a marker piece, 1-based, to the style; null outside the table.
CDbStyleObject* styleNumbered(CDbMarkerDrawing* drawing, short number)
{
    // With three styles, number 3 gives at(2), while 0 and 4 give null.
    CDbStyleObjectTable* const styles = drawing->Get_Styles();
    if (styles == nullptr || number < 1 || number > styles->size())
        return nullptr;
    return styles->at(number - 1);
}

// The number counts from 1 and Avoir_Tissu from 0, so fabric 1 is asked for as 0. A missing fabric
// stops the refresh, so callers need no null test.
CDbTissusObject* fabricNumbered(CDbMarkerDrawing* drawing, short number)
{
    CDbTissusObject* const fabric = drawing->Avoir_Tissu(short(number - 1));
    if (fabric == nullptr)
        throw Stop{kNoCurrentFabric};
    return fabric;
}

// The loops over layers run to the document's count on every fabric, so a fabric with another
// count has to stop the work before they start.
void requireLayers(CDbTissusObject const& fabric, short layerCount)
{
    if (Nombre_Layers_Tissu(fabric) != layerCount)
        throw Stop{kLayerCountDiffers};
}

// Copies of a refresh's new pieces not yet in a fabric: a stop frees them, for no
// entry owns its pieces.
struct PendingCopies
{
    std::vector<CDbPieceObject*> pieces;
    ~PendingCopies()
    {
        for (CDbPieceObject* piece : pieces)
            delete piece;
    }
    // To be called as soon as the piece has joined a fabric: from then on a stop must not free it
    // here as well.
    void placed(CDbPieceObject* piece) { pieces.erase(std::remove(pieces.begin(), pieces.end(), piece), pieces.end()); }
};

CDbPieceObject* copyWithFabricText(CDbPieceObject* source, QString const& fabricName)
{
    // The holder frees the copy if setting the text throws; release then hands it to the caller,
    // who owns it.
    std::unique_ptr<CDbPieceObject> copy(new CDbPieceObject(source, false, 1));
    copy->Set_KIV_Piece_String(CDbPieceInfo::e_Info_Tissu, fabricName);
    return copy.release();
}

// Step 3: each refreshed entry takes a copy of its new piece, fitted to its fabric.
// True when a piece needs the style generated from a pattern.
bool prepareNewPieces(CDbMarkerDrawing* drawing, CDbPatternRefreshObject* record, short styleCount,
                      short layerCount, PendingCopies& pending)
{
    bool needGenerated = false;
    // k counts from 0 as Avoir_Tissu does, while Tissu_Refresh counts from 1: k = 0 pairs refresh
    // entry 1 with the drawing's fabric 0.
    for (int k = 0; k < record->Tissus.size(); ++k) {
        CDbTissusRefreshObject* const fabricEntry = record->Tissu_Refresh(k + 1);
        if (fabricEntry == nullptr)
            continue;
        for (CDbPieceRefreshObject* entry = fabricEntry->Pieces; entry != nullptr; entry = entry->Suivant) {
            if (!entry->Change || entry->Nouvelle_Piece == nullptr)
                continue;
            CDbPieceObject* const source = entry->Nouvelle_Piece;
            CDbPieceObject* const copy = copyWithFabricText(source, fabricEntry->Nom);
            // Listed before the first check that can throw, so a stop further down still frees the
            // copy.
            pending.pieces.push_back(copy);
            entry->Nouvelle_Piece = copy;
            short code = 0;
            // The copy takes a block index the document has available instead of keeping the one
            // copied from its source.
            if (copy->A_Blocking_Piece()) {
                short block = 0;
                drawing->Retourne_Index_Block_Document_Disponible(&code, &block);
                check(code);
                copy->Set_Index_Block_Fabric_Piece(block, 3, &code);
                check(code);
            }
            // Style 0 means the piece has no style in the marker yet. It gets the number the
            // generated style will have once apply appends it: with four styles, 5.
            if (copy->Get_No_Style_Piece() == 0) {
                copy->Set_No_Style_Piece(short(styleCount + 1));
                needGenerated = true;
            } else {
                CDbTissusObject* const fabric = drawing->Avoir_Tissu(short(k));
                const short style = copy->Get_No_Style_Piece();
                // The copied cut-down sizes are dropped and taken again from the first piece of
                // the same style in this fabric. When the fabric does not have that style, none
                // are added.
                Retirer_Les_Grandeurs_CD_Piece(copy, &code);
                check(code);
                if (fabric != nullptr && fabric->Tissu_Implique_par_Style(style)) {
                    CDbPieceObject* const first = fabric->Premiere_Piece_Style_Tissu(style, &code);
                    check(code);
                    if (first != nullptr) {
                        copy->Get_Liste_De_Grandeurs_Piece().Ajoute_Des_Grandeurs_Cut_Down(layerCount, first, &code);
                        check(code);
                    }
                }
            }
            // Placements pass only between pieces of one style. Clearing the old piece makes
            // nextKeeping skip the entry, so the old piece is removed with its placements and the
            // new one comes in unplaced.
            if (entry->Ancienne_Piece != nullptr
                && entry->Ancienne_Piece->Get_No_Style_Piece() != copy->Get_No_Style_Piece())
                entry->Ancienne_Piece = nullptr;
            // The two cut-down pieces are copied from the source with the same fabric name. They
            // are handed straight to the copy and are not listed in pending.
            if (source->A_CutDown_Piece()) {
                copy->Set_Piece_CutDown_Un(copyWithFabricText(source->Get_Piece_CutDown_Un(), fabricEntry->Nom));
                copy->Set_Piece_CutDown_Deux(copyWithFabricText(source->Get_Piece_CutDown_Deux(), fabricEntry->Nom));
            }
        }
    }
    return needGenerated;
}

// Refreshed entries without a marker piece stand for no piece of the fabric.
CDbPieceRefreshObject* nextKeeping(CDbPieceRefreshObject* entry)
{
    while (entry != nullptr && entry->Change && entry->Ancienne_Piece == nullptr)
        entry = entry->Suivant;
    return entry;
}

// Step 6: the pieces of fabric k that no entry keeps leave it with their placements.
void removeUnkeptPieces(CDbMarkerDrawing* drawing, CDbPatternRefreshObject* record, short k, short layerCount)
{
    drawing->Set_Tissu_Courant(k);
    CDbTissusObject* const fabric = fabricNumbered(drawing, k);
    requireLayers(*fabric, layerCount);
    // The removal below lifts what is selected on a layer, so earlier picks have to go first or
    // they would be lifted too.
    for (short l = 1; l <= layerCount; ++l)
        Annuler_Selection_Layer(drawing, fabric, l, false);
    CDbTissusRefreshObject* const fabricEntry = record->Tissu_Refresh(k);
    CDbPieceRefreshObject* cursor = nextKeeping(fabricEntry != nullptr ? fabricEntry->Pieces : nullptr);
    CDbPieceObject* lastKept = nullptr;
    short i = 1;
    CDbPieceObject* piece = fabric->Premiere_Piece;
    while (piece != nullptr) {
        // The entries must follow the order of the fabric's pieces, for a piece is kept only when
        // it is the one the cursor waits for. With pieces A, B, C and entries for A and C: A
        // matches and i becomes 2, B is removed with i still 2, and C, now second, matches at 2.
        if (cursor != nullptr && piece == cursor->Ancienne_Piece) {
            lastKept = piece;
            piece = piece->Get_Piece_Suivante();
            ++i;
            cursor = nextKeeping(cursor->Suivant);
            continue;
        }
        short code = 0;
        for (short l = 1; l <= layerCount; ++l) {
            // The piece's polygons are selected and lifted on all layers while i still names it;
            // after Sortir_Piece_Tissus the same index belongs to the next piece.
            DbGroupeUtility::Selection_Polys_Piece(drawing, fabric, l, i, 0, 0, remonter_piece_tous, 0, false, &code);
            check(code);
            fabric->Remonter_GrPolys_Selection(drawing, 0, l, false, false, &code);
            check(code);
        }
        Sortir_Piece_Tissus(drawing, layerCount, fabric, i, false, &code);
        check(code);
        Detruire_Piece_Sortie(drawing, piece, &code);
        check(code);
        // A slave removed with its master may have changed the chain after the last
        // piece kept: the walk goes on from there with the same index.
        piece = lastKept != nullptr ? lastKept->Get_Piece_Suivante() : fabric->Premiere_Piece;
    }
}

// Step 7: the refreshed entries' pieces join fabric k, taking the placements of the
// pieces they replace; then its layers are measured and compacted under the net of
// every compaction or checked. refused is set when the net gave a layer back.
void addNewPieces(CDbMarkerDrawing* drawing, CDbPatternRefreshObject* record, short k, short layerCount,
                  bool compact, PendingCopies& pending, bool& refused)
{
    drawing->Set_Tissu_Courant(k);
    CDbTissusObject* const fabric = fabricNumbered(drawing, k);
    CDbTissusRefreshObject* const fabricEntry = record->Tissu_Refresh(k);
    for (CDbPieceRefreshObject* entry = fabricEntry != nullptr ? fabricEntry->Pieces : nullptr; entry != nullptr;
         entry = entry->Suivant) {
        if (!entry->Change || entry->Nouvelle_Piece == nullptr)
            continue;
        CDbPieceObject* const piece = entry->Nouvelle_Piece;
        short code = 0;
        short j = 0;
        // j receives the position the piece was given. The pieces from there on have moved up by
        // one, so the indexes held by polygons and style links are shifted below: when the new
        // piece takes 2, the former 2 becomes 3.
        Ajoute_Une_Piece_Dans_Tissus_Selon_Aire(fabric, piece, &j, &code);
        check(code);
        pending.placed(piece);
        const bool listExists = L_Grand_Layer_Existe(drawing, k, piece, &code);
        check(code);
        if (!listExists) {
            Ajouter_L_Grand_Layer_Si_Non_Trouve(drawing, k, styleNumbered(drawing, piece->Get_No_Style_Piece()),
                                                &code);
            check(code);
        }
        Ajuster_Qte_Piece(drawing, k, piece, &code);
        check(code);
        requireLayers(*fabric, layerCount);
        for (short l = 1; l <= layerCount; ++l)
            Ajuster_Index_Piece_Poly(fabric->Premier_GrPolys_Layer(l), j, 1);
        Ajuster_Index_Piece_Dans_Liens_Styles_Tissu(fabric, j, 1, &code);
        check(code);
        // Done after the shift, when j is the new piece's own index on every layer. The old
        // piece's pointer is cleared before the code is tested, so the entry no longer names it
        // even if the work stops here.
        if (entry->Ancienne_Piece != nullptr) {
            Remplacer_Piece_Dans_Tous_Les_Layer_Tissu(drawing, fabric, layerCount, true, entry->Ancienne_Piece, piece,
                                                      j, &code);
            entry->Ancienne_Piece = nullptr;
            check(code);
        }
    }
    for (short l = 1; l <= layerCount; ++l) {
        short code = 0;
        fabric->Recalculer_Longueur_Du_Layer(l, &code);
        check(code);
        fabric->Set_Longueur_Occupee_Stand_By(l, fabric->Recalculer_Longueur_Du_Layer_Stand_By(l));
        // The call stands left of the || on purpose: the other way round, one refused layer would
        // keep the layers after it from being compacted or checked.
        refused = Compacter_Ou_Marquer_Layer(drawing, fabric, l, compact, &code) || refused;
        check(code);
    }
}

void apply(CDbMarkerDrawing* drawing, CDbPatternRefreshObject* record, bool compact)
{
    Private_Scrap_Data::instance().Vider_Private_Scrap();
    const short styleCount = drawing->Get_Styles() != nullptr ? short(drawing->Get_Styles()->size()) : short(0);
    CDbChemin2IndicesObjectTable* made = nullptr;
    // Made from the styles present before the refresh; a generated style gets its own pair further
    // down.
    CDbChemin2IndicesObjectTable::Creation_Liste_Index_Styles(styleCount, &made);
    std::unique_ptr<CDbChemin2IndicesObjectTable> styleMap(made);
    short code = 0;
    const short layerCount = drawing->Nombre_De_Layers_Du_Document(&code);
    check(code);

    PendingCopies pending;
    // All copies are prepared before any piece leaves a fabric, so a stop in this step leaves the
    // marker's pieces and placements as they were.
    const bool needGenerated = prepareNewPieces(drawing, record, styleCount, layerCount, pending);
    bool generatedAdded = false;
    if (needGenerated) {
        if (record->Style_Genere == nullptr)
            throw Stop{kNoGeneratedStyle};
        if (drawing->Styles == nullptr)
            drawing->Styles = new CDbStyleObjectTable();
        CDbStyleObject* const generated = record->Style_Genere;
        // The drawing's table takes the generated style over, and the record's pointer is cleared
        // so that destroying the record does not reach it. Its place in the table matches the
        // number prepareNewPieces wrote: after four styles it is 5.
        drawing->Styles->Ajoute_Un_Style(generated);
        record->Style_Genere = nullptr;
        styleMap->append(CDbDeuxIndicesObject{0, short(styleCount + 1)});
        generatedAdded = true;
    }

    // Saved here because the two loops below make each fabric current in turn.
    short current = drawing->Get_Tissu_Courant();
    const short fabricCount = drawing->Get_Nb_Tissus();
    // Every fabric loses its unkept pieces before any fabric gains new ones, so the walk over the
    // old pieces does not meet a new one.
    for (short k = 1; k <= fabricCount; ++k)
        removeUnkeptPieces(drawing, record, k, layerCount);
    bool refused = false;
    for (short k = fabricCount; k >= 1; --k)
        addNewPieces(drawing, record, k, layerCount, compact, pending, refused);
    // One warning for the whole refresh, however many layers were given back.
    if (refused)
        Avertir_Compaction_Refusee("KivSystem::PatternRefreshCommand");

    // Backwards, since removing fabric k renumbers only those after it, which are already done.
    // The saved current fabric follows: with 3 current, removing 2 makes it 2, while removing 3
    // itself makes it 0, and fabric 1 is then chosen.
    for (short k = drawing->Get_Nb_Tissus(); k >= 1; --k) {
        CDbTissusObject* const fabric = fabricNumbered(drawing, k);
        if (fabric->Premiere_Piece != nullptr)
            continue;
        Retirer_Et_Detruire_T(drawing, fabric, k, &code);
        check(code);
        if (current == k)
            current = 0;
        else if (k < current)
            --current;
        Ajuster_Listes_BreakDown_Apres_Tissu_Detruit(drawing, k);
    }
    drawing->Set_Tissu_Courant(current == 0 ? short(1) : current);

    if (generatedAdded) {
        const short generatedNumber = short(styleCount + 1);
        CDbStyleObject* const generated = styleNumbered(drawing, generatedNumber);
        KIV_ASSERT(generated != nullptr);
        // The generated style keeps its breakdowns only for fabrics that use it. The walk is
        // backwards because a removal shifts the entries after it. It comes before unused styles
        // are eliminated, while the style's number still holds.
        for (short p = short(generated->Get_Nb_LGL() - 1); p >= 0; --p) {
            CDbTissusObject* const fabric = drawing->Avoir_Tissu(short(generated->Get_Index_Tissu_L_BreakDowns(p) - 1));
            if (fabric == nullptr || !fabric->Tissu_Implique_par_Style(generatedNumber))
                generated->Retirer_De_Liste_De_BreakDowns_Par_Tissu(t_0_Based(p));
        }
    }

    Nettoyer_Listes_Display_CD_Layer_Pour_Styles_Disparus(drawing, &code);
    check(code);
    Eliminer_Listes_Grandeurs_Layer_Inutiles(drawing);
    // The same map goes first through the removal of unused styles and then into the renumbering
    // of the fabrics' styles, so these two steps must keep this order.
    Eliminer_Styles_Inutiles(drawing, styleMap.get());
    drawing->Update_Tissus_Nb_Grandeurs(&code);
    check(code);
    Update_Tissus_Sens_Vetement(drawing, &code);
    check(code);
    Ajuster_Index_Styles_Dans_Les_Styles_Tissu(drawing, *styleMap, &code);
    check(code);
    styleMap.reset();
    drawing->Set_Doc_Section_Active(1, &code);
    check(code);
}

// Originals are looked up by fabric number and position in the chain, both from 1: the second
// piece of fabric 1 is (1, 2). The chains must therefore still stand in the order in which the
// originals were recorded. Contents are exchanged, so the pieces in the fabric keep their
// addresses and the polygons' links to them hold.
void cancel(CDbMarkerDrawing* drawing, CDbPatternRefreshObject* record)
{
    CDbPieceOriginaleObjectTable* const originals = record->Pieces_Originales;
    if (originals == nullptr || originals->isEmpty())
        return;
    for (short f = 1; f <= drawing->Get_Nb_Tissus(); ++f) {
        CDbTissusObject* const fabric = fabricNumbered(drawing, f);
        short d = 1;
        for (CDbPieceObject* piece = fabric->Premiere_Piece; piece != nullptr; piece = piece->Get_Piece_Suivante(), ++d) {
            short code = 0;
            CDbPieceObject* original = nullptr;
            La_Piece_Dans_Liste_Piece_Originales(originals, f, d, &code, &original);
            check(code);
            if (original == nullptr)
                continue;
            Echanger_Pieces_Infos(original, piece, &code);
            check(code);
        }
    }
}

// Whether the group is still placed on the layer: removing slaves may take groups off.
bool stillPlaced(CDbTissusObject* fabric, short layer, CDbGrPolysObject const* group)
{
    // Only addresses are compared and group is not read, so it may point to a group that has
    // already been freed.
    for (CDbGrPolysObject* g = fabric->Premier_GrPolys_Layer(layer); g != nullptr; g = g->Suivant) {
        if (g == group)
            return true;
    }
    return false;
}

// The last steps of a refresh change what lies on the layers after its pieces were
// laid: the conversion rebuilds every polygon of the current fabric from its piece (a
// blocked polygon takes the margin its blocking gives) and leaves the lengths of the
// layer the host shows to the host, and slaves leave with their groups. Every layer is
// measured once nothing more changes, so the marker keeps the lengths its groups give
// and the next step's undo, which measures again, gives the same bytes back.
void measureEveryLayer(CDbMarkerDrawing* drawing)
{
    for (short k = 1; k <= drawing->Get_Nb_Tissus(); ++k) {
        CDbTissusObject* const fabric = drawing->Avoir_Tissu(short(k - 1));
        if (fabric == nullptr)
            continue;
        for (short l = 1; l <= Nombre_Layers_Tissu(*fabric); ++l) {
            // The code is not tested: a layer that cannot be measured does not keep the others
            // from being measured.
            short code = 0;
            fabric->Recalculer_Longueur_Du_Layer(l, &code);
        }
    }
}

// The conversion of the current fabric's notches and the slaves of the masters on the
// layer shown; layer is that layer.
void convertAndFreeSlaves(CDbMarkerDrawing* drawing, short layer)
{
    CDbTissusObject* const fabric = drawing->Avoir_Tissu_Courant();
    if (fabric == nullptr)
        return;
    NotchConvertCommand::Convert_Notches_Dans_Tissu(drawing, fabric, fabric->Avoir_Table_Conversion(),
                                                    e_Conversion_Reconvertir);
    if (layer < 1 || layer > Nombre_Layers_Tissu(*fabric))
        return;
    // The groups are listed first because removing slaves changes the chain being walked. A listed
    // group may itself have left as the slave of an earlier one, hence the test before each use.
    std::vector<CDbGrPolysObject*> groups;
    for (CDbGrPolysObject* g = fabric->Premier_GrPolys_Layer(layer); g != nullptr; g = g->Suivant)
        groups.push_back(g);
    for (CDbGrPolysObject* group : groups) {
        if (!stillPlaced(fabric, layer, group))
            continue;
        short code = 0;
        DbCommun::Eliminer_Piece_Esclave_Si_Le_GrPolys_Est_Maitre(drawing, fabric, group, true, true, true, &code);
    }
}

// Runs after an apply, a cancel and a failure alike. The record goes first and its pointer is set
// to null, so the next call opens a new refresh. Errors are shown and the remaining steps still
// run.
void finish(CDbMarkerDrawing* drawing)
{
    short code = 0;
    Detruire_Pattern_Refresh_Hdl(&drawing->Pattern_Refresh, &code);
    drawing->Pattern_Refresh = nullptr;
    const bool hybrid = drawing->Est_Document_Hybride();
    short layer = 1;
    const bool mono = drawing->Document_Est_En_Mode_Mono_Layer(&code, &layer);
    if (code != 0)
        showRefreshError();
    if (mono) {
        drawing->Refaire_La_Table_En_Mono_Layer(layer, &code);
        if (code != 0)
            showRefreshError();
        if (!hybrid) {
            drawing->Ajuster_Index_Grandeur_Display_Tissus_Groupes(layer, &code);
            if (code != 0)
                showRefreshError();
        }
    }
    // Slaves are freed on the layer in mono mode, or on whatever layer number the query left
    // otherwise, starting from 1. Measuring comes after, as both the conversion and the removals
    // change the lengths.
    convertAndFreeSlaves(drawing, layer);
    measureEveryLayer(drawing);
}

// Clears links and selections, then opens the record. It returns 0 once the record is in the
// drawing and -1 when none could be made. Errors before that point are reported without ending the
// start.
int start(CDbMarkerDrawing* drawing)
{
    if (drawing->Link_Existe_Dans_Document())
        drawing->Defaire_Links_Existant_Dans_Document();
    CDbTissusObject* const fabric = drawing->Avoir_Tissu_Courant();
    if (fabric == nullptr)
        showRefreshError();
    short code = 0;
    short layer = 1;
    const bool mono = drawing->Document_Est_En_Mode_Mono_Layer(&code, &layer);
    if (code != 0)
        showRefreshError();
    if (mono && drawing->Document_Est_En_Manuel_Fuse()) {
        if (fabric != nullptr)
            Annuler_Selection_Layer(drawing, fabric, layer, false);
        drawing->Set_Etat_Manuel_Fuse_Document(0);
    }
    // Reset so that an error already shown above is not reported a second time.
    code = 0;
    const short layerCount = drawing->Nombre_De_Layers_Du_Document(&code);
    if (code != 0)
        showRefreshError();
    for (short l = 1; fabric != nullptr && l <= layerCount; ++l) {
        code = 0;
        Annuler_Selection_CD(drawing, fabric, l, &code);
        if (code != 0)
            showRefreshError();
    }
    code = 0;
    CDbPatternRefreshObject* const record = Nouveau_Pattern_Refresh_Hdl(drawing, &code);
    if (code != 0 || record == nullptr) {
        // A record that came back along with an error was not given to the drawing, so it is
        // destroyed here.
        if (record != nullptr) {
            CDbPatternRefreshObject* doomed = record;
            short ignored = 0;
            Detruire_Pattern_Refresh_Hdl(&doomed, &ignored);
        }
        KivApplication::instance()->displayWarning(
            PatternRefreshCommand::tr("Running low on memory. Please quit KIV System as soon as possible."));
        return -1;
    }
    drawing->Pattern_Refresh = record;
    record->Pieces_Originales = new CDbPieceOriginaleObjectTable();
    bool unreadable = false;
    // An unreadable scrap leaves the new record open and the call still returns 0; the user just
    // gets the message.
    try {
        Desk_Scrap_Dans_Refresh_Scrap(drawing);
    } catch (t_Exception_Scrap const&) {
        unreadable = true;
    } catch (t_Exception_IO const&) {
        unreadable = true;
    }
    if (unreadable)
        showRefreshError();
    return 0;
}

} // namespace RefreshFinish

int PatternRefreshCommand::PatternRefresh(boost::shared_ptr<Document> document, bool compact, bool apply)
{
    KIV_ASSERT(document != nullptr);
    return Treatment_Pattern_Refresh(document->drawing().get(), compact, apply);
}

// Returns 0 when a refresh was opened or ended, -1 when it could not be opened or the user
// declined, and 1 when the user accepts losing all fabrics. In that last case neither apply nor
// finish runs here.
int PatternRefreshCommand::Treatment_Pattern_Refresh(CDbMarkerDrawing* drawing, bool compact, bool apply)
{
    KIV_ASSERT(drawing != nullptr);
    CDbPatternRefreshObject* const record = drawing->Pattern_Refresh;
    if (record == nullptr)
        return RefreshFinish::start(drawing);

    // A system failure while handing the scrap back is ignored, so it cannot keep the refresh from
    // being ended.
    if (record->Piece_Scrap != nullptr) {
        try {
            Refresh_Scrap_Dans_Desk_Scrap(drawing);
        } catch (t_Exception_OS const&) {
        }
    }
    if (apply) {
        // Without a single entry no piece would be kept, and every fabric would end up empty and
        // be removed. One entry in one fabric is enough to skip the question.
        bool anyEntry = false;
        for (int k = 0; k < record->Tissus.size() && !anyEntry; ++k) {
            CDbTissusRefreshObject const* const fabricEntry = record->Tissu_Refresh(k + 1);
            anyEntry = fabricEntry != nullptr && fabricEntry->Pieces != nullptr;
        }
        if (!anyEntry) {
            const int button = KivApplication::instance()->confirmContinue(
                tr("This pattern refreshment will remove all fabrics and close the marker window.Do you really want "
                   "to continue?"),
                QString(), QCoreApplication::translate("QCoreApplication", "  Continue  "),
                QCoreApplication::translate("QCoreApplication", "Cancel"), QString());
            // Any answer but the first button leaves the record open, so the refresh can still be
            // applied or cancelled by a later call.
            if (button != 0)
                return -1;
            Private_Scrap_Data::instance().Vider_Private_Scrap();
            return 1;
        }
    }
    // Finishing frees pieces and groups that commands on the stack may still hold.
    if (drawing->undoStack() != nullptr)
        drawing->undoStack()->clear();
    try {
        if (apply)
            RefreshFinish::apply(drawing, record, compact);
        else
            RefreshFinish::cancel(drawing, record);
    } catch (RefreshFinish::Stop const&) {
        // A Stop is absorbed: control goes on to the finish below and the call returns 0, as after
        // a success.
        RefreshFinish::showRefreshError();
    } catch (...) {
        // Not ours to report, but the refresh still ends: its record names pieces
        // that the steps before the failure may have freed.
        RefreshFinish::finish(drawing);
        throw;
    }
    RefreshFinish::finish(drawing);
    return 0;
}

} // namespace KivSystem
