/*
 * Switches the marker into or out of the tool view. The selection is purged first in both
 * directions; an open view then asks its question and may apply its edits before it closes, while
 * a closed one has its selections cleared and is opened. The signal goes out after a completed
 * switch, so Cancel stays silent.
 */
#include "Laybook/commands/SetToolViewCommand.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/commands/SetLinkViewCommand.h"
#include "Laybook/editing/MarkerSelection.h"
#include "Laybook/editing/views/VueOutilsCharte.h"
#include "Laybook/marker/document/Document.h"
#include "Laybook/marker/document/MarkerDrawing.h"

namespace KivSystem {

CSetToolViewCommand::CSetToolViewCommand(boost::shared_ptr<Document> document, bool state) : Doc(document), Etat(state)
{
    setText(tr("ToolView"));
}

bool CSetToolViewCommand::setToolView(bool state)
{
    boost::shared_ptr<Document> const doc = document();
    KIV_ASSERT(doc && doc->drawing());
    CDbMarkerDrawing* const drawing = doc->drawing().get();
    short err = 0;
    short layer = 0;
    bool const mono = drawing->Document_Est_En_Mode_Mono_Layer(&err, &layer);
    doc->purgeSelection(false, false);

    if (drawing->Vue_Outils != nullptr) {
        int const answer = Question_Mise_A_Jour_Liens("KivSystem::CSetToolViewCommand");
        // Only 2 stops here. Answers 1 and -1 skip the take-over but still close the view.
        if (answer > 1)
            return false;
        if (answer == 0) {
            // Applying the edits changes the pieces and rebuilds their placed polygons,
            // which no step can give back: the marker's older steps go first.
            if (drawing->Undo_Stack)
                drawing->Undo_Stack->clear();
            drawing->Vue_Outils->Appliquer_Edition();
            Verifier_Chevauchements_Pieces_Reconstruites(drawing);
        }
        drawing->Fermer_Tool_View();
    } else {
        CDbTissusObject* const fabric = drawing->Avoir_Tissu_Courant();
        if (mono && Document_Est_En_Manuel_Fuse_Modifie(drawing)) {
            doc->purgeSelection(false, false);
            drawing->Set_Etat_Manuel_Fuse_Document(0);
        }
        // Layers count from 1. Without a current fabric the loop does nothing and the view opens
        // all the same.
        for (short l = 1; fabric != nullptr && l <= drawing->Get_Nb_Layers(); ++l) {
            short code = 0;
            Annuler_Selection_CD(drawing, fabric, l, &code);
        }
        drawing->Ouvrir_Tool_View();
    }
    emit changed(state);
    return true;
}

} // namespace KivSystem
