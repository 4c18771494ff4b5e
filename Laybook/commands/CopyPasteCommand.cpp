/*
 * Copies the selection of the current layer into one shared scrap and inserts clones of it in a
 * layer, past the length already occupied. Paste takes one of three routes: the source layer
 * itself, a sibling layer of the same fabric, or another fabric. The first two meet in
 * Inserer_Liste_Groupes_Dans_Tissu_Et_Ajuste_Bundles, which clones the scrap and hands the clones
 * to Inserer_GrPolys_Copie_Dans_Layer_Tissu to be placed and counted. During a pattern refresh,
 * Copy and Cut work on the selected piece through the refresh record instead. Helpers report
 * failures as codes in err, and callers stop at the first one.
 */
#include "Laybook/commands/CopyPasteCommand.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/base/MarkerErrorCodes.h"
#include "Laybook/commands/CopyPasteCommand_p.h"
#include "Laybook/containers/NIntListe.h"
#include "Laybook/editing/Blocs_Lies.h"
#include "Laybook/editing/Edition_p.h"
#include "Laybook/editing/MarkerSelection.h"
#include "Laybook/editing/Pieces_Coupees.h"
#include "Laybook/editing/Pieces_Tissus.h"
#include "Laybook/editing/PrivateScrap.h"
#include "Laybook/editing/Stand_By.h"
#include "Laybook/editing/views/Charte_Operations.h"
#include "Laybook/marker/contours/MarkPointObject.h"
#include "Laybook/marker/document/Document.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/fabrics/Synchro_Tissus_Styles.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/groups/GroupeUtility.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/objects/LineObject.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "Laybook/marker/styles/DisplayGrandeurObject.h"
#include "Laybook/marker/styles/LayerGrandeursObjectTable.h"
#include "Laybook/marker/styles/PieceRefreshObject.h"
#include "Laybook/marker/styles/StyleObject.h"
#include "Laybook/marker/text/TextObject.h"
#include "Laybook/pattern/grading/Gradation.h"
#include "Laybook/support/Librairie.h"
#include "Laybook/update/PatternPieceScrap.h"

#include <QUndoStack>

#include <memory>
#include <vector>

namespace KivSystem {

namespace {

// Every polygon of the chain of groups, then, when it has one, its paired polygon.
template <class F>
void Pour_Chaque_Poly_Et_Paire(CDbGrPolysObject* groups, F&& visit)
{
    for (CDbGrPolysObject* group = groups; group != nullptr; group = group->Suivant) {
        for (CDbPolygone* polygon = group->Premier_Poly; polygon != nullptr; polygon = polygon->Poly_Suivant) {
            // False ends the walk of the whole chain, not just of this group, so a visitor can
            // stop at its first error code.
            if (!visit(polygon))
                return;
            if (polygon->Poly_Cut_Down != nullptr && !visit(polygon->Poly_Cut_Down))
                return;
        }
    }
}

// The farthest a paste may reach along the marker.
constexpr double k_Longueur_Max_Collage = 5000.0;
// The selected piece refresh record lies past the end of its chain.
constexpr short k_Err_Piece_Refresh_Hors_Chaine = 3000;

// The pointer is borrowed from the document, which must stay alive while it is used.
CDbMarkerDrawing* Dessin_Du_Document(boost::shared_ptr<Document> const& document)
{
    KIV_ASSERT(document != nullptr && document->drawing() != nullptr);
    return document->drawing().get();
}

// Drops every undo step. Called before changes that the older steps know nothing of, such as
// garment counts raised by a paste. A document without a stack is left as it is.
void Vider_Historique(boost::shared_ptr<Document> const& document)
{
    if (QUndoStack* const stack = document->undoStack())
        stack->clear();
}

// A missing list and an empty one both count as nothing to paste.
bool Scrap_A_Des_Lignes_Ou_Textes(Private_Scrap_Data const& scrap)
{
    return (scrap.Lignes != nullptr && !scrap.Lignes->Lignes.empty())
           || (scrap.Textes != nullptr && scrap.Textes->Get_Nb_Elements() > 0);
}

// A chain of groups that no layer holds yet: what is still in it when it goes is freed.
struct Chaine_Orpheline
{
    Chaine_Orpheline() = default;
    // Copying is barred because two holders would free the same chain.
    Chaine_Orpheline(Chaine_Orpheline const&) = delete;
    Chaine_Orpheline& operator=(Chaine_Orpheline const&) = delete;
    // Whoever gives the chain away must set Tete to null first, or its groups would be freed here
    // while their new owner still uses them.
    ~Chaine_Orpheline() { CDbGrPolysObject::Detruire_Suite_De_GrPolys(&Tete); }

    CDbGrPolysObject* Tete = nullptr;
};

// A text list whose texts no layer holds yet: freed with its texts when it goes.
struct Textes_Orphelins
{
    Textes_Orphelins() = default;
    Textes_Orphelins(Textes_Orphelins const&) = delete;
    Textes_Orphelins& operator=(Textes_Orphelins const&) = delete;
    // Frees the texts along with the list. Once a layer holds the texts, only the list itself may
    // be deleted and Liste must be null.
    ~Textes_Orphelins() { CDbTextObject::Detruire_Liste_De_Textes(&Liste); }

    t_Liste_VoidPtr* Liste = nullptr;
};

// Cut-down entries follow the copies from the source layer to the target layer of the
// same fabric, garments included, but only those some copy still uses. The target table is
// dropped again when it ends up empty, whatever stopped the transfer.
void Transferer_Grandeurs_CD(CDbTissusObject* fabric, short srcLayer, short layer, CDbGrPolysObject* groups,
                             short* err)
{
    *err = 0;
    CDbDisplayGrandCutDownLayerObjectTable const* const source = Layer_Tissu_Valide(*fabric, srcLayer).Display_Cut_Down;
    if (source == nullptr)
        return;
    // Read before the target changes.
    QVector<CDbGrandeurCutDownDisplayObject> const entries = *source;
    CDbLayerTissuObject& target = Layer_Tissu_Valide(*fabric, layer);
    // Created before anything is known to be needed, so that the loop can fill it directly; the
    // end of the function removes it if nothing came.
    if (target.Display_Cut_Down == nullptr)
        target.Display_Cut_Down = new CDbDisplayGrandCutDownLayerObjectTable();
    CDbDisplayGrandCutDownLayerObjectTable* const table = target.Display_Cut_Down;
    // A lambda, so that each early return on an error still reaches the clean-up of an empty table
    // below.
    auto transferer = [&] {
        for (CDbGrandeurCutDownDisplayObject const& entry : entries) {
            CDbPieceObject* const first = fabric->Premiere_Piece_Style_Tissu(entry.No_Style, err);
            if (*err != 0)
                return;
            if (first == nullptr) {
                *err = kErreurIntrouvable;
                return;
            }
            // The pair of sizes is turned into a size index through the first piece of the style,
            // since the copied polygons carry only that index.
            short const size = first->Trouve_Piece_Index_Grandeur(entry.Premiere_Grandeur, entry.Seconde_Grandeur, err);
            if (*err != 0)
                return;
            bool const used = Ind_Grand_De_Style_Existe_Dans_Copie(fabric, groups, first->Get_No_Style_Piece(), size, err);
            if (*err != 0)
                return;
            if (!used)
                continue;
            // Garments are moved one at a time. An entry of 3 that the target lacks is appended
            // with 1, then raised to 2 and 3; each pass counts -1 on the two original sizes and +1
            // on the cut-down size.
            for (short n = 0; n < entry.Quantite; ++n) {
                short position =
                    table->Retourne_Ind_Grand_CD_Display_Si_Existe(entry.Premiere_Grandeur, entry.Seconde_Grandeur,
                                                                   entry.No_Style);
                // Positions are 1-based and 0 means absent, hence the -1 on access.
                if (position != 0) {
                    ++(*table)[position - 1].Quantite;
                } else {
                    CDbGrandeurCutDownDisplayObject added = entry;
                    added.Quantite = 1;
                    table->append(added);
                    // The size after the append is the 1-based position of the new entry.
                    position = static_cast<short>(table->size());
                }
                Compteur_Des_Qte_Pieces_Des_Deux_Grandeurs_Originales(fabric, layer, entry.No_Style,
                                                                      entry.Premiere_Grandeur, entry.Seconde_Grandeur,
                                                                      -1, err);
                if (*err != 0)
                    return;
                Compteur_Des_Qte_Pieces_De_La_Grandeur_CD(fabric, layer, table->at(position - 1), 1);
            }
        }
    };
    transferer();
    if (table->isEmpty()) {
        delete table;
        // The layer must not keep a pointer to the deleted table; null is also what tells the next
        // transfer to create one.
        target.Display_Cut_Down = nullptr;
    }
}

// A paste onto a sibling layer: the target layer first takes over the garment counts
// of every style the copies belong to, so that its order covers them.
void Coller_Dans_Autre_Layer(boost::shared_ptr<Document> const& document, short section, short layer, short* err)
{
    *err = 0;
    CDbMarkerDrawing* const drawing = Dessin_Du_Document(document);
    CDbTissusObject* const fabric = drawing->Avoir_Tissu_Courant();
    Private_Scrap_Data& scrap = Private_Scrap_Data::instance();
    short const srcLayer = scrap.Layer_Source;
    // Read before the insertion, so that it is null on a layer that was empty, and no old group
    // needs a new index further down.
    CDbGrPolysObject* const placed = fabric->Premier_GrPolys_Layer(layer);
    // Lines and texts alone bring no garments: the counts and tables are left alone, and the
    // copies are not marked invalid.
    if (scrap.Groupes == nullptr) {
        if (!Scrap_A_Des_Lignes_Ou_Textes(scrap))
            return;
        Vider_Historique(document);
        Inserer_Liste_Groupes_Dans_Tissu_Et_Ajuste_Bundles(document, section, fabric, layer, false, err);
        if (*err == 0)
            scrap.Vider_Private_Scrap();
        return;
    }
    // The counts changed below belong to no undo step, so the older steps must go before the first
    // change, even if a later step fails.
    Vider_Historique(document);
    // A hybrid fabric skips all of the count and table work and goes straight to the insertion.
    if (!fabric->Est_Tissu_Hybride()) {
        QVector<short> pieces;
        Construit_Liste_Index_Pieces(scrap.Groupes, &pieces);
        QVector<short> styles;
        Construit_Liste_Index_Styles(fabric, pieces, &styles, err);
        if (*err != 0)
            return;
        short const fabricIndex = drawing->Tissus.Trouve_Index_Tissus_Par_Tissu_Hdl(fabric);
        // Each style appears once in the list, however many pieces were copied; a repeated style
        // would have its counts added twice.
        for (short style : styles) {
            Ajoute_Quantites_Dans_Layer_Destin(drawing, fabricIndex, layer, srcLayer, style, err);
            if (*err != 0)
                return;
        }
        Transferer_Grandeurs_CD(fabric, srcLayer, layer, scrap.Groupes, err);
        if (*err != 0)
            return;
        Update_Tissus_Sens_Vetement(drawing, err);
        if (*err != 0)
            return;
        drawing->Update_Tissus_Nb_Grandeurs(err);
        if (*err != 0)
            return;
        // The table is rebuilt only after the garment counts and cut-down entries are in place,
        // since it has to show the final order of the layer.
        drawing->Refaire_La_Table_En_Mono_Layer(layer, err);
        if (*err != 0)
            return;
        // Groups already on the layer still hold display indexes from before the rebuild and need
        // new ones as much as the copies do.
        if (placed != nullptr) {
            Ajuster_Index_Grandeur_Table(drawing, layer, placed, err);
            if (*err != 0)
                return;
        }
        // Done on the scrap's own groups, before the insertion clones them.
        Ajuster_Index_Grandeur_Table(drawing, layer, scrap.Groupes, err);
        if (*err != 0)
            return;
    }
    // The copies are marked invalid here. The scrap is emptied only on success, so after an error
    // it still holds its groups.
    Inserer_Liste_Groupes_Dans_Tissu_Et_Ajuste_Bundles(document, section, fabric, layer, true, err);
    if (*err == 0)
        scrap.Vider_Private_Scrap();
}

} // namespace

CopyPasteCommand::CopyPasteCommand(boost::shared_ptr<Document> document) : Doc(document) {}

CopyPasteCommand::~CopyPasteCommand()
{
    Doc.reset();
}

t_Iter_Liste_Textes_Private_Scrap::~t_Iter_Liste_Textes_Private_Scrap() = default;

// Outside mono-layer mode nothing is copied and nothing is said; the scrap keeps what it had.
void CopyPasteCommand::Copy(boost::shared_ptr<Document> document)
{
    CDbMarkerDrawing* const drawing = Dessin_Du_Document(document);
    if (drawing->Pattern_Refresh != nullptr) {
        Edit_copy_Refresh(document);
        return;
    }
    short err = 0;
    short layer = 0;
    bool const mono = drawing->Document_Est_En_Mode_Mono_Layer(&err, &layer);
    if (err != 0)
        KIV_FAIL("Unexpected error: Cannot Edit");
    if (!mono)
        return;
    bool failed = false;
    Edit_Copy(drawing, layer, false, false, &failed);
}

void CopyPasteCommand::Cut(boost::shared_ptr<Document> document)
{
    CDbMarkerDrawing* const drawing = Dessin_Du_Document(document);
    if (drawing->Pattern_Refresh != nullptr) {
        // The copy looks for the selected piece in the refresh record, so it has to run before the
        // selection is cleared and its entry deleted.
        Edit_copy_Refresh(document);
        short err = 0;
        drawing->Clear_Selection_Tissus_Refresh(&err);
        if (err != 0)
            KIV_FAIL("Unexpected error: Cannot Edit");
        document->emitModified();
        return;
    }
    short err = 0;
    short layer = 0;
    bool const mono = drawing->Document_Est_En_Mode_Mono_Layer(&err, &layer);
    // Errors from the steps below all fall through to the single test at the end. Outside
    // mono-layer mode nothing is cut, yet the document still signals a change.
    if (err == 0 && mono) {
        CDbTissusObject* const fabric = drawing->Avoir_Tissu_Courant();
        bool const incomplete = Invalide_Split(fabric, layer, &err);
        if (err == 0 && incomplete) {
            Avertir("Split parts of pieces, must be selected.");
        } else if (err == 0) {
            // Settled before the selected groups are gathered, so that the list reflects the
            // selection that is really cut.
            if (!drawing->Aucune_Coupe_Symetrique_En_Cours)
                Annuler_Selection_CD(drawing, fabric, layer, &err);
            if (err == 0) {
                // Taking off a linked block's master takes its slave piece out for good:
                // the history goes before anything changes and the cut is no step.
                QList<CDbMarkerObject*> selected;
                for (CDbGrPolysObject* g = fabric->Premier_GrPolys_Layer(layer); g != nullptr; g = g->Suivant) {
                    if (g->Get_Selection())
                        selected.append(g);
                }
                // Asked while the groups are still on the layer, because the answer decides
                // whether the history is cleared before the removal.
                bool const forGood = DbCommun::Un_Maitre_Sortirait_Son_Esclave(drawing, selected);
                if (forGood)
                    Vider_Historique(document);
                bool failed = false;
                // The scrap is filled first: once the removal below has run, the selected groups
                // are no longer on the layer to be copied.
                Edit_Copy(drawing, layer, false, false, &failed);
                QList<CDbMarkerObject*> removed;
                Clic_Remonter_La_Selection_GrPolys_Lignes_Textes_Layer(document, fabric, layer, removed, &err);
                // The removed objects go one way or the other: dropped for good when the history
                // was cleared, or handed to an undo step named "Cut".
                if (err == 0 && forGood)
                    document->dropRemoved(removed, fabric, layer);
                else if (err == 0)
                    document->pushRemoveCmdUndo(removed, fabric, layer, tr("Cut"));
            }
        }
    }
    if (err != 0)
        KIV_FAIL("Unexpected error: Cannot Edit");
    document->emitModified();
}

// The checks run from the cheapest refusal to the first change: the layer number, the length, the
// selections, the active section, then the route. A refusal for length warns the user and leaves
// error at 0, so a zero code does not prove that something was pasted.
void CopyPasteCommand::Paste(boost::shared_ptr<Document> document, short section, short layer, short* error)
{
    KIV_ASSERT(error != nullptr);
    *error = 0;
    CDbMarkerDrawing* const drawing = Dessin_Du_Document(document);
    CDbTissusObject* const fabric = drawing->Avoir_Tissu_Courant();
    KIV_ASSERT(fabric != nullptr);
    // Before the layer's length is read: a layer outside the fabric is refused with
    // its code and nothing changed.
    if (Layer_Tissu_Ou_Erreur(*fabric, layer, error) == nullptr)
        return;
    Private_Scrap_Data& scrap = Private_Scrap_Data::instance();
    // The copies start after the occupied length plus the gap. With 4200 occupied, a gap of 2 and
    // a scrap from 100 to 950, the end would be 4200 + 2 + 850 = 5052, which is refused; a scrap
    // ending at 800 gives 4902 and passes.
    double const extent =
        fabric->Get_Longueur_Occupee_Layer(layer) + fabric->Get_Gap_En_X_Dans_Tissu() + scrap.X_Max - scrap.X_Min;
    if (extent > k_Longueur_Max_Collage) {
        Avertir("This action would paste outside of the fabric.");
        return;
    }
    // The insertion selects each copy, so the old selection has to go first for the copies alone
    // to end up selected.
    Annuler_Selection_Layer(drawing, fabric, layer, false);
    if (!drawing->Aucune_Coupe_Symetrique_En_Cours) {
        Annuler_Selection_CD(drawing, fabric, layer, error);
        if (*error != 0)
            return;
    }
    drawing->Set_Doc_Section_Active(section, error);
    if (*error != 0)
        return;

    // A scrap without a source drawing counts as coming from this fabric. That also guarantees a
    // source drawing further down, where it is dereferenced without a test.
    bool const sameFabric = scrap.Dessin_Source == nullptr
                            || (scrap.Dessin_Source == drawing && scrap.Tissu_Source == drawing->Get_Tissu_Courant());
    if (sameFabric && layer == scrap.Layer_Source) {
        // An empty scrap would wipe the history for nothing.
        if (scrap.Groupes == nullptr && !Scrap_A_Des_Lignes_Ou_Textes(scrap))
            return;
        // Kept, so that a second paste repeats the first one further along.
        Vider_Historique(document);
        Inserer_Liste_Groupes_Dans_Tissu_Et_Ajuste_Bundles(document, section, fabric, layer, false, error);
        return;
    }
    // Reached only with a different layer number, since the case of the source layer has returned
    // above.
    if (sameFabric) {
        Coller_Dans_Autre_Layer(document, section, layer, error);
        return;
    }
    // The simulated refresh of the paste into another fabric works through the
    // drawing's refresh record: neither side may hold one of a refresh under way.
    if (scrap.Dessin_Source->Pattern_Refresh != nullptr || drawing->Pattern_Refresh != nullptr)
        return;
    // Links are undone only when source and target are two fabrics of this same drawing; a scrap
    // from another drawing leaves them alone.
    if (scrap.Dessin_Source == drawing && drawing->Link_Existe_Dans_Document())
        drawing->Defaire_Links_Existant_Dans_Document();
    Paste_Dans_Tissus_Different(document, section, layer, true, error);
}

// Adds to the list without clearing it and keeps the order of first sight. Polygons of pieces 4, 4
// (paired with 7) and 2 give 4, 7, 2.
void Construit_Liste_Index_Pieces(CDbGrPolysObject* groups, QVector<short>* pieces)
{
    KIV_ASSERT(pieces != nullptr);
    Pour_Chaque_Poly_Et_Paire(groups, [pieces](CDbPolygone* polygon) {
        if (!pieces->contains(polygon->Index_Piece))
            pieces->append(polygon->Index_Piece);
        return true;
    });
}

// Several pieces of one style give one entry. An index the fabric does not know stops the search
// with kErreurIntrouvable, and the styles found so far stay in the list, so callers must test err
// before using it.
void Construit_Liste_Index_Styles(CDbTissusObject* fabric, QVector<short> const& pieces, QVector<short>* styles,
                                  short* err)
{
    KIV_ASSERT(fabric != nullptr && styles != nullptr && err != nullptr);
    *err = 0;
    for (short index : pieces) {
        CDbPieceObject* const piece = fabric->Trouve_Piece_Selon_Index(index, err);
        if (*err != 0)
            return;
        if (piece == nullptr) {
            *err = kErreurIntrouvable;
            return;
        }
        if (!styles->contains(piece->Get_No_Style_Piece()))
            styles->append(piece->Get_No_Style_Piece());
    }
}

// Adds the garments of the source layer to those of the target, size by size; the source keeps its
// own. With 3 in the source and 1 in the target, the target goes to 4, and a piece with a quantity
// of 2 gets 6 more there.
void Ajoute_Quantites_Dans_Layer_Destin(CDbMarkerDrawing* drawing, short fabricIndex, short destLayer,
                                        short srcLayer, short style, short* err)
{
    KIV_ASSERT(drawing != nullptr && err != nullptr);
    *err = 0;
    // The index is 1-based, so 0 is refused along with anything beyond the number of fabrics.
    if (fabricIndex < 1 || fabricIndex > drawing->Get_Nb_Tissus()) {
        *err = kErreurPasDeListeDeGrandeurs;
        return;
    }
    CDbTissusObject* const fabric = drawing->Avoir_Tissu(static_cast<short>(fabricIndex - 1));
    // Kept apart from err: whatever code the search gives, the caller gets
    // kErreurPasDeListeDeGrandeurs.
    short code = 0;
    CDbLayerGrandeursObjectTable* const list =
        drawing->Trouver_Liste_Grandeurs_Layer(static_cast<short>(style - 1), fabricIndex, &code);
    if (code != 0 || list == nullptr || fabric == nullptr) {
        *err = kErreurPasDeListeDeGrandeurs;
        return;
    }
    // The breakdown is addressed from 0, while layers and sizes are numbered from 1 elsewhere.
    // Ajouter_Qte below takes the 1-based size and layer unchanged.
    t_0_Based const dest(static_cast<short>(destLayer - 1));
    t_0_Based const src(static_cast<short>(srcLayer - 1));
    for (short i = 1; i <= list->Get_Nb_Grandeurs_Style(); ++i) {
        t_0_Based const size(static_cast<short>(i - 1));
        // Read before the target is written, and used again for the pieces, so both counts rise by
        // the same garments.
        short const added = list->Get_Qte_BreakDown_Grandeur_Layer(size, src);
        list->Set_Qte_BreakDown_Grandeur_Layer(
            size, dest, static_cast<short>(list->Get_Qte_BreakDown_Grandeur_Layer(size, dest) + added));
        // The fabric's pieces form one chain for all styles, so those of other styles are passed
        // over.
        for (CDbPieceObject* piece = fabric->Premiere_Piece; piece != nullptr; piece = piece->Get_Piece_Suivante()) {
            if (piece->Get_No_Style_Piece() == style)
                Ajouter_Qte(piece, i, destLayer, static_cast<short>(piece->Get_KIV_Piece_Quantite() * added));
        }
    }
}

void Ajuster_Index_Grandeur_Table(CDbMarkerDrawing* drawing, short layer, CDbGrPolysObject* groups, short* err)
{
    KIV_ASSERT(drawing != nullptr && err != nullptr);
    *err = 0;
    Pour_Chaque_Poly_Et_Paire(groups, [drawing, layer, err](CDbPolygone* polygon) {
        short const index = Trouver_Index_Grandeur_Display(drawing, layer, polygon, layer, err);
        if (*err != 0)
            return false;
        // Written only after a successful search. On an error the polygon keeps its old index,
        // while those visited before it already have their new one.
        polygon->Index_Grandeur_Display = index;
        return true;
    });
}

// False means either that no copy uses the size or that a lookup failed, so the caller must read
// err before trusting the answer.
bool Ind_Grand_De_Style_Existe_Dans_Copie(CDbTissusObject* fabric, CDbGrPolysObject* groups, short style,
                                          short sizeIndex, short* err)
{
    KIV_ASSERT(fabric != nullptr && err != nullptr);
    *err = 0;
    for (CDbGrPolysObject* group = groups; group != nullptr; group = group->Suivant) {
        for (CDbPolygone* polygon = group->Premier_Poly; polygon != nullptr; polygon = polygon->Poly_Suivant) {
            // A size match on the paired polygon is enough, but the style is then checked on the
            // piece of the polygon itself. Size indexes can repeat from one style to another,
            // which is why the size alone does not decide.
            bool const size = polygon->Index_Grandeur == sizeIndex
                              || (polygon->Poly_Cut_Down != nullptr
                                  && polygon->Poly_Cut_Down->Index_Grandeur == sizeIndex);
            if (!size)
                continue;
            CDbPieceObject* const piece = fabric->Trouve_Piece_Selon_Index(polygon->Index_Piece, err);
            if (*err != 0)
                return false;
            if (piece != nullptr && piece->Get_No_Style_Piece() == style)
                return true;
        }
    }
    return false;
}

// The piece open in the refresh is preferred; without one, the piece selected in the current
// fabric's refresh record is taken. The record then receives what a paste needs: the style's file
// name, its grading and the piece.
void Edit_copy_Refresh(boost::shared_ptr<Document> document)
{
    CDbMarkerDrawing* const drawing = Dessin_Du_Document(document);
    CDbPatternRefreshObject* const record = drawing->Pattern_Refresh;
    KIV_ASSERT(record != nullptr);
    record->Mode_Scrap = LIB_Avoir_Mode_Courant();
    CDbPieceObject* piece = record->Piece_Ouverte_Selectionnee;
    // Set from the open piece alone: it stays 0 when the piece comes from the fabric's record
    // below.
    record->Valeur_Scrap = piece != nullptr ? 1 : 0;
    if (piece == nullptr) {
        CDbTissusRefreshObject const* const fabricRecord = Tissu_Refresh_Courant(drawing);
        if (fabricRecord != nullptr && fabricRecord->Piece_Selectionnee != 0 && fabricRecord->Pieces != nullptr) {
            CDbPieceRefreshObject* const selected =
                fabricRecord->Pieces->Trouve_Piece_Refresh_Selon_Index(fabricRecord->Piece_Selectionnee);
            if (selected != nullptr)
                piece = selected->Nouvelle_Piece;
        }
    }
    // With no piece to copy, the shared scrap keeps its earlier source; only the mode and the flag
    // in the record have changed.
    if (piece == nullptr)
        return;
    Private_Scrap_Data& scrap = Private_Scrap_Data::instance();
    scrap.Dessin_Source = drawing;
    scrap.Tissu_Source = drawing->Get_Tissu_Courant();
    short const number = piece->Get_No_Style_Piece();
    // Style numbers start at 1, the drawing's list at 0. Number 0 means the piece has no style
    // yet, and the record's style to be matched stands in for it.
    CDbStyleObject* const style =
        number != 0 ? drawing->Avoir_Style(static_cast<short>(number - 1)) : record->Style_A_Apparier;
    KIV_ASSERT(style != nullptr);
    record->Nom_Scrap = style->Nom_Fichier_Original_Link_Info();
    // The record owns its copy of the grading. The pointer is cleared at once because a style
    // without grading assigns nothing below and would otherwise leave it on freed memory.
    delete record->Nid_Scrap;
    record->Nid_Scrap = nullptr;
    if (style->Get_Grading_Style() != nullptr)
        record->Nid_Scrap = new t_Gradation(style->Get_Grading_Style());
    delete record->Piece_Scrap;
    record->Piece_Scrap = nullptr;
    // This is the marker's own piece, not a copy, unlike the grading above.
    record->Piece_Marker_Scrap = piece;
    Refresh_Scrap_Dans_Desk_Scrap(drawing);
}

// Works on clones and copies only, so the scrap stays whole and can be pasted again. It computes
// one offset for groups, lines and texts, which keeps their places relative to each other.
void Inserer_Liste_Groupes_Dans_Tissu_Et_Ajuste_Bundles(boost::shared_ptr<Document> document, short section,
                                                        CDbTissusObject* fabric, short layer, bool markCopies,
                                                        short* err, QList<CDbMarkerObject*>* handedBack)
{
    KIV_ASSERT(fabric != nullptr && err != nullptr);
    *err = 0;
    CDbMarkerDrawing* const drawing = Dessin_Du_Document(document);
    Private_Scrap_Data& scrap = Private_Scrap_Data::instance();
    bool const hybrid = fabric->Est_Tissu_Hybride();
    // Taken before anything is inserted: the offset must be measured from the end of what was
    // there already.
    double const length = fabric->Get_Longueur_Occupee_Layer(layer);
    double const gap = fabric->Get_Gap_En_X_Dans_Tissu();

    // Block triples only keep their meaning within the fabric they were copied from.
    bool const sameFabric = scrap.Dessin_Source == drawing && scrap.Tissu_Source == drawing->Get_Tissu_Courant();
    // Holds the clones until they are handed over, so that the early return below frees them.
    Chaine_Orpheline clones;
    CDbGrPolysObject* last = nullptr;
    for (CDbGrPolysObject* group = scrap.Groupes; group != nullptr; group = group->Suivant) {
        auto* const clone = dynamic_cast<CDbGrPolysObject*>(group->clone(false));
        if (clone == nullptr)
            continue;
        // The clones are linked into a chain of their own; neither link may lead back into the
        // scrap's chain.
        clone->Precedent = last;
        clone->Suivant = nullptr;
        (last != nullptr ? last->Suivant : clones.Tete) = clone;
        last = clone;
        if (!hybrid) {
            // A negative bundle asks for a new one when the copies are inserted.
            for (CDbPolygone* polygon = clone->Premier_Poly; polygon != nullptr; polygon = polygon->Poly_Suivant) {
                polygon->Bundle_Lettre = static_cast<short>(-polygon->Bundle_Lettre);
                if (polygon->Poly_Cut_Down != nullptr)
                    polygon->Poly_Cut_Down->Bundle_Lettre = static_cast<short>(-polygon->Poly_Cut_Down->Bundle_Lettre);
            }
        }
        if (sameFabric) {
            short kind = 0;
            short relation = 0;
            short index = 0;
            group->Get_Index_Et_Relation_Type_Blocking(&kind, &relation, &index);
            // Only a relation 3 of kind 1 or 3 is carried over, with the index of the original, so
            // the copy stays in the same block. For other blockings the insertion allots a fresh
            // index.
            if (index != 0 && relation == 3 && (kind == 1 || kind == 3))
                clone->Set_Index_Et_Relation_Type_Blocking(kind, 3, index);
        }
    }

    CDbMarkPointObject offset;
    offset.y = 0.0;
    if (CDbMarkerShareGlobales::instance()->getNonNegative() && !hybrid) {
        double left = 0.0;
        double right = 0.0;
        // The head of the chain is passed by address because the filter may change it. The left
        // edge is taken from what it gives back, not from the scrap, whose extent may no longer
        // fit.
        DbCommun::Filtrer_Entrees_Negatives(drawing, fabric, layer, false, err, &clones.Tete, &left, &right);
        if (*err != 0)
            return;
        offset.x = length + gap - left;
    } else {
        // Brings the scrap's left edge just past the gap: with 300 occupied, a gap of 2 and X_Min
        // at 40, the offset is 262 and the edge lands at 302.
        offset.x = length + gap - scrap.X_Min;
    }

    // The insertion takes its lines by reference, so a scrap without lines still needs an empty
    // table to pass.
    std::unique_ptr<CDbLineTableObject> lines(scrap.Lignes != nullptr && !scrap.Lignes->Lignes.empty()
                                                  ? new CDbLineTableObject(*scrap.Lignes)
                                                  : new CDbLineTableObject());
    // The duplication answers false whatever it copied: it has no failure to report.
    Textes_Orphelins texts;
    if (scrap.Textes != nullptr) {
        t_Iter_Liste_Textes_Private_Scrap iter(*scrap.Textes);
        CDbTextObject::Dupliquer_Liste_De_Textes(&iter, &texts.Liste);
    }

    // The insertion frees whatever it does not place, so both holders must let go before the call
    // or the same groups and texts would be freed twice.
    CDbGrPolysObject* const chain = clones.Tete;
    clones.Tete = nullptr;
    t_Liste_VoidPtr* const textList = texts.Liste;
    texts.Liste = nullptr;
    fabric->Inserer_GrPolys_Copie_Dans_Layer_Tissu(document, section, layer, true, chain, *lines, textList, length,
                                                   &offset, false, markCopies, err, handedBack);
}

// Takes over the groups, lines and texts it is given, whether it succeeds or not. Groups go in
// first, then lines, then texts; the layer's length and the undo step come last, once everything
// is in place. On an error no undo step is pushed and handedBack is left untouched.
void CDbTissusObject::Inserer_GrPolys_Copie_Dans_Layer_Tissu(boost::shared_ptr<Document> document, short,
                                                             short layer, bool rebuildBundles,
                                                             CDbGrPolysObject* groups, CDbLineTableObject& lines,
                                                             t_NIntListe_Indicee<void*>* texts, double,
                                                             CDbMarkPointObject* offset, bool keepQuantities,
                                                             bool markCopies, short* err,
                                                             QList<CDbMarkerObject*>* handedBack)
{
    KIV_ASSERT(err != nullptr && offset != nullptr);
    *err = 0;
    // What is not in the layer when this ends is freed: the copies are nobody else's.
    Chaine_Orpheline pending;
    pending.Tete = groups;
    Textes_Orphelins pendingTexts;
    pendingTexts.Liste = texts;
    struct Lignes_En_Attente
    {
        // Runs on every way out. After the lines have moved to the layer the table is empty, so
        // this touches only lines that were never placed.
        ~Lignes_En_Attente() { Table.Vider(); }
        CDbLineTableObject& Table;
    } pendingLines{lines};

    CDbMarkerDrawing* const drawing = Dessin_Du_Document(document);
    bool const hybrid = Est_Tissu_Hybride();
    // Done on the whole chain before the loop takes it apart, so that the bundles are settled
    // together and before any polygon is counted.
    if (rebuildBundles && groups != nullptr && !hybrid) {
        Refaire_Bundles_Liste_Groupes_Par_Grandeurs(drawing, this, layer, groups, err);
        if (*err != 0)
            return;
    }
    CDbLayerTissuObject& record = Layer_Tissu_Valide(*this, layer);
    t_Point2D const vector(offset->x, offset->y);
    QList<CDbMarkerObject*> inserted;
    while (pending.Tete != nullptr) {
        CDbGrPolysObject* const group = pending.Tete;
        // The head is taken off before it is inserted, so pending holds only groups that no layer
        // has yet.
        pending.Tete = group->Suivant;
        if (pending.Tete != nullptr)
            pending.Tete->Precedent = nullptr;
        group->Precedent = nullptr;
        group->Suivant = nullptr;
        DbGroupeUtility::Inserer_GrPolys_Dans_Un_Layer_Du_Tissu(this, layer, group, err);
        if (*err != 0) {
            // Already out of pending and not accepted by the layer, the group has no other owner
            // to free it.
            delete group;
            return;
        }
        inserted.append(group);
        group->Set_Selection(true);
        // The placed area counts the groups on the fabric: a copy of a stand-by group
        // stays in the stand-by area, and the undo of the paste takes off only what
        // lies on the fabric.
        if (!keepQuantities && group->Premier_Poly != nullptr && group->getWorkSection() == 1)
            record.Aire_Placee += group->Aire;
        if (markCopies)
            group->Invalide = true;

        short kind = 0;
        short relation = 0;
        short index = 0;
        group->Get_Index_Et_Relation_Type_Blocking(&kind, &relation, &index);
        // A relation 3 of kind 1 or 3 keeps the index given with the clone. Any other copy that
        // has a blocking needs its own: sharing the original's index would tie the two into one
        // block.
        if (!(index != 0 && relation == 3 && (kind == 1 || kind == 3))) {
            // A blocking on the group counts only with fused contours and gives relation 1;
            // otherwise a blocking on one of the polygons gives relation 2.
            bool const blocked = group->Blocking.Un_Blocking_Existe() && group->Contours_Fusion != nullptr;
            if (blocked || group->Un_Blocking_Poly_Existe()) {
                short fresh = 0;
                drawing->Retourne_Index_Block_Document_Disponible(err, &fresh);
                if (*err != 0)
                    return;
                group->Set_Index_Et_Relation_Type_Blocking(3, blocked ? 1 : 2, fresh);
            }
        }
        for (CDbPolygone* polygon = group->Premier_Poly; polygon != nullptr; polygon = polygon->Poly_Suivant) {
            if (!hybrid) {
                // Counted before the orientation changes the polygon's side.
                if (!keepQuantities) {
                    CDbPieceObject::Modifier_Poly_Dans_La_Table_Data(drawing, polygon, layer, this, -1, err, false);
                    if (*err != 0)
                        return;
                    drawing->Modifier_Poly_Dans_La_Table_Affichage(layer, polygon, this, err);
                    if (*err != 0)
                        return;
                }
                // On a one-way fabric each copied polygon is turned to the side it must have,
                // after the count and before the group is moved.
                if (Sens_Unique) {
                    Operer_Selon_Sens_Poly(this, layer, polygon, err);
                    if (*err != 0)
                        return;
                }
            }
            if (markCopies) {
                // The mark is set before the evaluation, which works on the polygon as an invalid
                // one.
                polygon->Marque_Invalide = true;
                polygon->Eval_ID_Poly(drawing, this, false, err);
                if (*err != 0)
                    return;
            }
        }
        // Every group moves by the same vector, so the copies keep the arrangement they had in the
        // scrap.
        group->Translate_GrPolys(this, layer, vector);
    }

    if (record.Lignes_Verticales == nullptr)
        record.Lignes_Verticales = new CDbLineTableObject();
    // Positions change: the lines leave the ordered set before they move.
    std::vector<CDbLineObject*> const moved(lines.Lignes.begin(), lines.Lignes.end());
    // Empties the set without freeing the lines, which are still used through the pointers
    // gathered just above.
    lines.clear();
    for (CDbLineObject* line : moved) {
        inserted.append(line);
        line->Set_Selection(true);
        line->Position += offset->x;
        // Inserted after the move, so the layer's table orders the line by its new position.
        record.Lignes_Verticales->Inserer(line);
    }

    if (pendingTexts.Liste != nullptr) {
        // A layer that never had a text has no list yet; an empty one is made to receive the
        // copies.
        if (record.Textes == nullptr)
            record.Textes = Nouvelle_Liste_De_N_Textes(0);
        CDbTexObjectVoidPtrIter iter(*pendingTexts.Liste);
        CDbTextObject* text = nullptr;
        while (iter.Suivant(&text)) {
            if (text == nullptr)
                continue;
            text->Add_Vect_Texte(*offset);
            inserted.append(text);
            text->Set_Selection(true);
            Mk_Ajouter_Texte_A_Liste_De_Texte(record.Textes, text, false);
            text = nullptr;
        }
        // The texts are the layer's now; only the list goes.
        delete pendingTexts.Liste;
        // Cleared so that the holder, on its way out, does not free texts that now belong to the
        // layer.
        pendingTexts.Liste = nullptr;
    }

    // Left until groups, lines and texts are all in, so the length is worked out once, on the
    // final contents.
    Recalculer_Et_Redessiner_Longueur_Du_Layer(drawing, this, layer, err);
    if (*err != 0)
        return;
    // A caller that asks for the list gets the inserted objects and no undo step is pushed;
    // recording them is then up to that caller.
    if (handedBack != nullptr)
        *handedBack = inserted;
    else
        document->pushAddCmdUndo(inserted, this, layer, CopyPasteCommand::tr("Paste"));
}

// Takes the selected piece out of the fabric's refresh chain and deletes it, rather than merely
// deselecting it. Without a record or a selection it does nothing and reports no error.
void CDbMarkerDrawing::Clear_Selection_Tissus_Refresh(short* err)
{
    KIV_ASSERT(err != nullptr);
    *err = 0;
    CDbTissusRefreshObject* const fabricRecord = Tissu_Refresh_Courant(this);
    if (fabricRecord == nullptr || fabricRecord->Piece_Selectionnee == 0)
        return;
    CDbPieceRefreshObject* previous = nullptr;
    CDbPieceRefreshObject* current = fabricRecord->Pieces;
    // Piece_Selectionnee is a 1-based position. For 3 the loop advances twice, leaving previous on
    // the second record and current on the third; for 1 it does not run, and the null previous
    // shows that the head itself goes.
    for (short position = 1; current != nullptr && position < fabricRecord->Piece_Selectionnee; ++position) {
        previous = current;
        current = current->Suivant;
    }
    // The chain is shorter than the selected position: nothing is removed, and the selection keeps
    // its value.
    if (current == nullptr) {
        *err = k_Err_Piece_Refresh_Hors_Chaine;
        return;
    }
    (previous != nullptr ? previous->Suivant : fabricRecord->Pieces) = current->Suivant;
    // Detached before the delete, so that destroying this record cannot reach the ones that
    // followed it.
    current->Suivant = nullptr;
    delete current;
    // 0 means no selection; the old position would now point to the record after the deleted one.
    fabricRecord->Piece_Selectionnee = 0;
}

} // namespace KivSystem
