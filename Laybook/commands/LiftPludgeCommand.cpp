/*
 * Marks or clears lift-and-plunge points: the stored point is resolved to a pick in the chart tool
 * view, which then makes the change on the picked piece.
 */
#include "Laybook/commands/LiftPludgeCommand.h"

#include "Laybook/editing/views/VueOutilsCharte.h"
#include "Laybook/marker/document/MarkerDrawing.h"

namespace KivSystem {

CLiftPludgeCommand::CLiftPludgeCommand(boost::shared_ptr<Document> document, CDbMarkPointObject const& point,
                                       bool set, bool removeAll)
    : CCutMarksCommand(document, set), Point(point), Tout_Retirer(removeAll)
{
    setText(tr("Lift & Plunge"));
}

bool CLiftPludgeCommand::testActiveLiftPludge()
{
    CToolViewPick pick;
    return Pick_Vue_Outils(Dessin(), Point, Tout_Retirer, &pick);
}

void CLiftPludgeCommand::activeLiftPludge(bool set)
{
    CDbMarkerDrawing* const drawing = Dessin();
    CToolViewPick pick;
    if (!Pick_Pour_Marquer(drawing, Point, Tout_Retirer, &pick))
        return;
    // The index alone is ambiguous, as outline and internal vertices are both accepted, so the
    // contour flag goes with it; removing all needs neither.
    if (Tout_Retirer)
        drawing->Vue_Outils->Retirer_Tous_Monte_Descend(pick.Polygone);
    else
        drawing->Vue_Outils->Fixer_Monte_Descend(pick.Polygone, pick.Index, pick.Sur_Contour, set);
}

} // namespace KivSystem
