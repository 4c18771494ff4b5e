#include "Laybook/commands/SetCutViewCommand.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/editing/MarkerSelection.h"
#include "Laybook/editing/Sequencement.h"
#include "Laybook/marker/document/Document.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/objects/PoinconsLibres.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"

#include <QCoreApplication>

namespace KivSystem {

namespace {

[[noreturn]] void Refuser_Vue_Coupe()
{
    KIV_THROW(FatalError(QCoreApplication::translate("KivSystem::CSetCutViewCommand", "Unexpected error in Cut View.")));
}

void Verifier_Vue_Coupe(short err)
{
    if (err != 0)
        Refuser_Vue_Coupe();
}

} // namespace

CSetCutViewCommand::CSetCutViewCommand(boost::shared_ptr<Document> document, bool cutView)
    : Doc(document), Cut_View(cutView)
{
    setText(tr("CutView"));
}

void CSetCutViewCommand::redo()
{
    runGuarded([this] { setCutView(Cut_View); });
    CMarkerUndoRedoCommand::redo();
}

void CSetCutViewCommand::undo()
{
    runGuarded([this] { setCutView(!Cut_View); });
    CMarkerUndoRedoCommand::undo();
}

void CSetCutViewCommand::setCutView(bool cutView)
{
    short const mode = CDbMarkerShareGlobales::Retourne_Mode_Decoupe_Cutter_Courant();
    boost::shared_ptr<Document> const doc = document();
    if (doc == nullptr)
        return;
    doc->purgeSelection(false, false);
    CDbMarkerDrawing* const drawing = doc->drawing().get();
    if (drawing == nullptr)
        return;
    // The steps of the cut view's own history name groups of the cutting lists, which
    // either switch frees: that history goes first. The switches themselves run from
    // the marker's stack, or are being pushed on the cut view's, so none is deleted
    // while it runs.
    if (drawing->Undo_Stack_Cut_View)
        drawing->Undo_Stack_Cut_View->clear();
    drawing->Cut_View_Utilisee = true;
    drawing->Mode_Cut_View = cutView;
    short err = 0;
    if (!cutView) {
        Remettre_Les_Groupes_Courants_Dans_Les_Tissus(drawing, &err);
        Verifier_Vue_Coupe(err);
        emit changed(false);
        return;
    }
    drawing->Set_Doc_Section_Active(1, &err);
    Verifier_Vue_Coupe(err);
    for (short f = 0; f < drawing->Get_Nb_Tissus(); ++f) {
        CDbTissusObject* const fabric = drawing->Avoir_Tissu(f);
        short const layers = drawing->Nombre_De_Layers_Du_Document(&err);
        Verifier_Vue_Coupe(err);
        if (fabric == nullptr || layers != Nombre_Layers_Tissu(*fabric))
            Refuser_Vue_Coupe();
        for (short i = 1; i <= layers; ++i) {
            Annuler_Selection_Layer(drawing, fabric, i, false);
            Annuler_Selection_CD(drawing, fabric, i, &err);
            Verifier_Vue_Coupe(err);
            Sequencement_Par_Defaut_Dans_Layer_Place_Tissu(1, fabric, i, mode, false, &err);
            Verifier_Vue_Coupe(err);
            CDbLayerTissuObject& record = Layer_Tissu_Valide(*fabric, i);
            record.Groupes_Courants = record.Groupes_Cut_View;
        }
    }
    CDbGestPoinconsLibres::Supprimer_Poincons_Invalides(drawing);
    emit changed(true);
}

} // namespace KivSystem
