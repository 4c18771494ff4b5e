/*
 * Sets or cancels the ends of a symmetrical cut on a polygon's contour. The drawing's flag
 * Aucune_Coupe_Symetrique_En_Cours picks the step: while it is true, a set marks the start and
 * lowers it; the next set marks the end and raises it again. The flag lives in the drawing, not in
 * the command, so the state between the two ends outlasts the command that marked the first.
 */
#include "Laybook/commands/SymmetricalCutCommand.h"

#include "Laybook/editing/views/VueOutilsCharte.h"
#include "Laybook/marker/contours/Symetrie_Liste_Vect.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/objects/Polygone.h"

namespace KivSystem {

CSymmetricalCutCommand::CSymmetricalCutCommand(boost::shared_ptr<Document> document, CDbPolygone* polygon, bool set,
                                               short index)
    : CCutMarksCommand(document, set), Polygone(polygon), Index(index)
{
    setText(tr("Symmetrical Cut"));
}

void CSymmetricalCutCommand::changeSymmetricalCut(bool set)
{
    CDbMarkerDrawing* const drawing = Dessin();
    if (drawing == nullptr || drawing->Vue_Outils == nullptr || Polygone == nullptr)
        return;
    t_Vue_Outils_Charte& view = *drawing->Vue_Outils;
    CDbVecteursObjectTable* const contour = Polygone->Get_Liste_Dernier_Contour();
    if (set && drawing->Aucune_Coupe_Symetrique_En_Cours) {
        view.Fixer_Debut_Symetrique(Polygone, Index);
        drawing->Aucune_Coupe_Symetrique_En_Cours = false;
        return;
    }
    if (contour == nullptr)
        return;
    if (set) {
        short first = 0;
        short second = 0;
        // Nothing changes when the scan reports a complete pair, no first end (0), or a first end
        // at Index itself: a cut needs two distinct points.
        bool const complete = Est_Portion_Contour_Symetrique(t_Acces_Liste_Vecteurs(contour), &first, &second);
        if (complete || first == 0 || first == Index)
            return;
        view.Fixer_Fin_Symetrique(Polygone, Index);
        Polygone->Cut_Info.Index_Depart = first;
        drawing->Aucune_Coupe_Symetrique_En_Cours = true;
        return;
    }
    if (Index < 1 || Index > contour->Get_Nb_Points())
        return;
    // Index counts from 1 and the table from 0, so Index 1 reads element 0; the range check above
    // keeps 0 from reading element -1.
    e_Bout_Symetrique const end = (*contour)[static_cast<short>(Index - 1)].Bout_Symetrique;
    if (end == e_Bout_Sym_1 || end == e_Bout_Sym_2) {
        view.Annuler_Bout_Symetrique(Polygone);
        drawing->Aucune_Coupe_Symetrique_En_Cours = true;
    }
}

} // namespace KivSystem
