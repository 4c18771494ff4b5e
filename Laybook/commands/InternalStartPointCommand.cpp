/*
 * Marks or clears internal start points through the chart tool view: the stored point is first
 * resolved to a pick, and the pick then says which piece and vertex the view must change.
 */
#include "Laybook/commands/InternalStartPointCommand.h"

#include "Laybook/editing/views/VueOutilsCharte.h"
#include "Laybook/marker/document/MarkerDrawing.h"

namespace KivSystem {

InternalStartPointCommand::InternalStartPointCommand(boost::shared_ptr<Document> document,
                                                     CDbMarkPointObject const& point, bool set, bool removeAll)
    : CCutMarksCommand(document, set), Point(point), Tout_Retirer(removeAll)
{
    setText(tr("Internal Start Point"));
}

bool InternalStartPointCommand::testActiveInt()
{
    CToolViewPick pick;
    return Pick_Vue_Outils(Dessin(), Point, Tout_Retirer, &pick);
}

void InternalStartPointCommand::activeInt(bool set)
{
    CDbMarkerDrawing* const drawing = Dessin();
    CToolViewPick pick;
    if (!Pick_Pour_Marquer(drawing, Point, Tout_Retirer, &pick))
        return;
    // Removing all needs only the piece, so an outline pick still serves there; for a single
    // vertex an outline pick does nothing.
    if (Tout_Retirer)
        drawing->Vue_Outils->Retirer_Tous_Internal_Start_Point(pick.Polygone);
    else if (!pick.Sur_Contour)
        drawing->Vue_Outils->Fixer_Internal_Start_Point(pick.Polygone, pick.Index, set);
}

} // namespace KivSystem
