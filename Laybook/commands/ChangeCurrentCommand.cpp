/*
 * Moves the user to another fabric or layer and keeps what is needed to come back. The index of
 * the current fabric lives in one of several places, so changeCurrentFabric first finds which view
 * is open, then reads and writes the index there. The layer command works on the marks
 * (Rang_Stocke) of the document's layers, which redo copies before changing them and undo writes
 * back through Poser_Rangs. Both change methods set Precedent themselves, also when undo calls
 * them.
 */
#include "Laybook/commands/ChangeCurrentCommand.h"

#include "Laybook/editing/LinkDocument.h"
#include "Laybook/editing/MarkerSelection.h"
#include "Laybook/editing/views/VueOutilsCharte.h"
#include "Laybook/marker/document/Document.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/LayerObject.h"
#include "Laybook/marker/styles/PieceRefreshObject.h"
#include "Laybook/marker/styles/StyleObject.h"

namespace KivSystem {

CChangeCurrentFabricCommand::CChangeCurrentFabricCommand(boost::shared_ptr<Document> document, short fabric)
    : Doc(document), Demande(fabric)
{
    setText(tr("Change Current Fabric"));
}

void CChangeCurrentFabricCommand::redo()
{
    // Cleared before the attempt, so a redo that stops early leaves undo nothing to reverse.
    Bascule = false;
    runGuarded([this] { changeCurrentFabric(Demande); });
    CMarkerUndoRedoCommand::redo();
}

void CChangeCurrentFabricCommand::undo()
{
    if (Bascule) {
        Bascule = false;
        // The index goes in by value, which matters because the call overwrites Precedent. Going
        // from fabric 2 to 5, redo leaves Precedent at 2; undo switches to 2 and leaves it at 5;
        // the next redo sets it to 2 again.
        runGuarded([this] { changeCurrentFabric(Precedent); });
    }
    CMarkerUndoRedoCommand::undo();
}

void CChangeCurrentFabricCommand::changeCurrentFabric(short n)
{
    boost::shared_ptr<Document> const doc = document();
    if (doc == nullptr || doc->drawing() == nullptr)
        return;
    CDbMarkerDrawing* const drawing = doc->drawing().get();
    if (n > drawing->Get_Nb_Tissus() || n < 1)
        return;
    // The order of these tests must match the branches that write the index below: refresh first,
    // then link view, then the drawing. Otherwise the comparison with n would look at another
    // index than the one changed.
    short shown = drawing->Tissu_Courant;
    if (drawing->Pattern_Refresh != nullptr)
        shown = drawing->Pattern_Refresh->Tissu_Courant;
    else if (drawing->Link_Doc != nullptr)
        shown = drawing->Link_Doc->Tissu_Courant;
    short err = 0;
    short mono = 0;
    bool const monoLayer = drawing->Document_Est_En_Mode_Mono_Layer(&err, &mono);
    if (err != 0)
        return;
    // Precedent and Bascule stay untouched here, so undo has no switch to reverse.
    if (n == shown) {
        emit changed();
        return;
    }
    if (drawing->Pattern_Refresh != nullptr || drawing->Link_Doc != nullptr || drawing->Vue_Outils != nullptr) {
        if (drawing->Pattern_Refresh != nullptr) {
            Precedent = drawing->Pattern_Refresh->Tissu_Courant;
            drawing->Pattern_Refresh->Tissu_Courant = n;
            // The refresh keeps its own index and the drawing's follows it, while the link view
            // branch below changes the link document's alone.
            drawing->Tissu_Courant = n;
        } else if (drawing->Link_Doc != nullptr) {
            Precedent = drawing->Link_Doc->Tissu_Courant;
            drawing->Link_Doc->Tissu_Courant = n;
        } else {
            Precedent = drawing->Tissu_Courant;
            drawing->Tissu_Courant = n;
            // The tool view is adjusted to the new fabric with the style it already showed.
            drawing->Vue_Outils->Ajuster_Vue_Courante(n, drawing->Vue_Outils->Avoir_Index_Style_Courant());
        }
        Bascule = true;
        if (monoLayer) {
            // The error is dropped on purpose of this branch: the fabric has already changed, so
            // changed() must still go out.
            short ignored = 0;
            drawing->Regenerer_Liste_Display(mono, &ignored);
        }
        emit changed();
        return;
    }
    Precedent = drawing->Tissu_Courant;
    drawing->Tissu_Courant = n;
    // Set before the steps that can fail. If one of them returns early, no changed() is emitted,
    // but the index has moved and undo will still put it back.
    Bascule = true;
    // Fetched after the index is set, so that the selections cleared below are those of the new
    // fabric.
    CDbTissusObject* const fabric = drawing->Avoir_Tissu_Courant();
    if (monoLayer) {
        doc->purgeSelection(false, false);
        drawing->Refaire_La_Table_En_Mono_Layer(mono, &err);
        if (err != 0)
            return;
        short ignored = 0;
        drawing->Regenerer_Liste_Display(mono, &ignored);
        emit changed();
        return;
    }
    short const layers = static_cast<short>(drawing->Layers.size());
    // Layer numbers start at 1 in the calls and at 0 in the list, hence the i - 1 below.
    for (short i = 1; i <= layers; ++i) {
        if (!drawing->Aucune_Coupe_Symetrique_En_Cours) {
            Annuler_Selection_CD(drawing, fabric, i, &err);
            if (err != 0)
                return;
        }
        CDbLayerObject const* const layer = drawing->Layers.at(i - 1);
        if (layer != nullptr && layer->Rang_Stocke > 0)
            Annuler_Selection_Layer(drawing, fabric, i, false);
    }
    if (drawing->Pattern_Refresh == nullptr && !drawing->Est_Document_Hybride()) {
        drawing->Regenerer_Liste_De_Display_En_Multi_Layers(&err);
        if (err != 0)
            return;
    }
    emit changed();
}

CChangeCurrentLayerCommand::CChangeCurrentLayerCommand(boost::shared_ptr<Document> document, short layer)
    : Doc(document), Demande(layer)
{
    setText(tr("Change Current Layer"));
}

void CChangeCurrentLayerCommand::redo()
{
    runGuarded([this] {
        boost::shared_ptr<Document> const doc = document();
        CDbMarkerDrawing const* const drawing = doc != nullptr ? doc->drawing().get() : nullptr;
        // Emptied first, so that in the link or tool view the list stays empty and undo takes the
        // style path. A missing layer is stored as 0 to keep positions in step with the drawing's
        // layers.
        Rangs_Avant.clear();
        if (drawing != nullptr && drawing->Link_Doc == nullptr && drawing->Vue_Outils == nullptr) {
            for (CDbLayerObject const* layer : drawing->Layers)
                Rangs_Avant.append(layer != nullptr ? layer->Rang_Stocke : short(0));
        }
        changeCurrentLayer(Demande);
    });
    CMarkerUndoRedoCommand::redo();
}

void CChangeCurrentLayerCommand::undo()
{
    runGuarded([this] {
        boost::shared_ptr<Document> const doc = document();
        CDbMarkerDrawing* const drawing = doc != nullptr ? doc->drawing().get() : nullptr;
        // The marks the redo found come back as they were, also when no layer or more
        // than one was active: marking the one active before would not give them back.
        if (drawing != nullptr && drawing->Link_Doc == nullptr && drawing->Vue_Outils == nullptr
            && !Rangs_Avant.isEmpty() && Rangs_Avant.size() == drawing->Layers.size()) {
            // This path leaves Precedent alone, and it is still the layer that redo found, so the
            // table is rebuilt for it.
            Poser_Rangs(drawing, Rangs_Avant, Precedent);
            return;
        }
        // Reached in the link or tool view, or when the number of layers no longer matches the
        // saved marks.
        changeCurrentLayer(Precedent);
    });
    CMarkerUndoRedoCommand::undo();
}

void CChangeCurrentLayerCommand::changeCurrentLayer(short n)
{
    boost::shared_ptr<Document> const doc = document();
    if (doc == nullptr || doc->drawing() == nullptr)
        return;
    CDbMarkerDrawing* const drawing = doc->drawing().get();
    if (drawing->Link_Doc != nullptr || drawing->Vue_Outils != nullptr) {
        // Recorded before the range test: when n is beyond the styles nothing switches, and undo
        // then asks for the style already current.
        Precedent = drawing->Avoir_Index_Style_Courant();
        short const styles = drawing->Styles != nullptr ? static_cast<short>(drawing->Styles->size()) : short(0);
        if (n <= styles && n != Precedent)
            drawing->Fixer_Index_Style_Courant(n);
        emit changed();
        return;
    }
    short err = 0;
    short mono = 0;
    drawing->Document_Est_En_Mode_Mono_Layer(&err, &mono);
    Precedent = mono;
    QVector<short> marks;
    for (CDbLayerObject const* layer : drawing->Layers)
        marks.append(layer != nullptr ? layer->Rang_Stocke : short(0));
    // A layer beyond the table has no mark to set.
    short const count = static_cast<short>(marks.size());
    // Only the old and new layers' marks are touched. With marks 0, 1, 0 and layer 2 current,
    // asking for layer 3 gives 0, 0, 1.
    if (mono >= 1 && mono <= count)
        marks[mono - 1] = 0;
    if (n >= 1 && n <= count)
        marks[n - 1] = 1;
    Poser_Rangs(drawing, marks, n);
}

// Shared by the switch and its undo, so both finish with the same refresh. The modification
// counter goes up in either direction; an undo does not take it back.
void CChangeCurrentLayerCommand::Poser_Rangs(CDbMarkerDrawing* drawing, QVector<short> const& marks, short shown)
{
    for (int i = 0; i < marks.size() && i < drawing->Layers.size(); ++i) {
        if (drawing->Layers.at(i) != nullptr)
            drawing->Layers.at(i)->Rang_Stocke = marks.at(i);
    }
    drawing->Invalider_Marques_Reprises_Tissus_Doc_Modifie();
    short err = 0;
    drawing->Refaire_La_Table_En_Mono_Layer(shown, &err);
    ++drawing->Compteur_Modifications;
    drawing->Set_Doc_Section_Active(1, &err);
    emit changed();
}

} // namespace KivSystem
