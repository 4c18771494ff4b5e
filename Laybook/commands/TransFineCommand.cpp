/*
 * Slides the selected group after taking a snapshot of it, so the recorded step holds the position
 * before the move, and searches the overlaps again before the step is kept. The checks that refuse
 * a move come before the snapshot.
 */
#include "Laybook/commands/TransFineCommand.h"

#include "Laybook/editing/Deplacement_Groupes.h"
#include "Laybook/marker/document/Document.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/TissusObject.h"

namespace KivSystem {

CTransFineCommand::CTransFineCommand(boost::shared_ptr<Document> document) : CSnapshotCommand(document)
{
    setText(tr("Change Current Layer"));
}

bool CTransFineCommand::TransFine(bool towardsOverlap, bool toLimit)
{
    boost::shared_ptr<Document> doc;
    CDbMarkerDrawing* drawing = nullptr;
    CDbGrPolysObject* const group = Premier_Groupe_Selectionne(doc, drawing);
    if (group == nullptr)
        return false;
    short err = 0;
    // The group's section becomes the active one even when a zero slide direction then refuses the
    // move.
    drawing->Set_Doc_Section_Active(group->getWorkSection(), &err);
    if (err != 0 || Tissu->Direction_Deplacement_Fin == 0)
        return false;
    Prises_De_Vue prises(*this);
    Photographier(group, true);
    Translation_Fine_GrPolys(Tissu, Layer, group, towardsOverlap, toLimit, &Tissu->Offset_Deplacement_Fin,
                             Tissu->Direction_Deplacement_Fin);
    doc->findOverlaps();
    return prises.Garder(true);
}

} // namespace KivSystem
