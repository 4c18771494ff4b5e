/*
 * Snapshots the cutting marks reachable through the tool view, and a layer's punches, as plain
 * values, and writes them back on undo and redo. A reading takes the polygons a command names plus
 * those of the current view; writing back looks each one up again by address among all the views
 * before touching it. CCutMarksCommand ties this together: its first redo runs the subclass's
 * operation between two readings, and after that undo and redo only choose which reading to write.
 * The picking functions are separate and turn a click into the polygon or vertex to mark.
 */
#include "Laybook/commands/CutMarksCommand.h"

#include "Laybook/editing/views/VueOutilsCharte.h"
#include "Laybook/editing/views/VueOutilsInfo.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/document/Document.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/objects/PoinconsLibres.h"
#include "Laybook/marker/objects/Polygone.h"

#include <algorithm>

namespace KivSystem {

namespace {

// Compares addresses only and never follows the polygon pointer, so it can be asked about a
// polygon that may have been destroyed. It searches every view, not just the current one, so marks
// recorded in one view are still given back after the user moves to another.
bool Polygone_Encore_Vu(CDbMarkerDrawing const* drawing, CDbPolygone const* polygon)
{
    if (drawing == nullptr || drawing->Vue_Outils == nullptr)
        return false;
    for (auto const& entry : drawing->Vue_Outils->Vues) {
        std::vector<CDbPolygone*> const& shown = entry.second->Polygones;
        if (std::find(shown.begin(), shown.end(), polygon) != shown.end())
            return true;
    }
    return false;
}

} // namespace

CCutMarksRecord CCutMarksRecord::Relever(CDbMarkerDrawing const* drawing, std::vector<CDbPolygone*> const& extra)
{
    CCutMarksRecord record;
    // The record keeps A_Dessin false here, which turns a later Restaurer into a no-op instead of
    // writing default values.
    if (drawing == nullptr)
        return record;
    record.A_Dessin = true;
    record.Aucune_Coupe_Symetrique = drawing->Aucune_Coupe_Symetrique_En_Cours;
    std::vector<CDbPolygone*> polygons(extra);
    if (t_Vue_Outils_Charte const* view = drawing->Vue_Outils) {
        record.A_Vue_Outils = true;
        record.Polygone_Split = view->Polygone_Split;
        if (view->Vue_Courante != nullptr)
            polygons.insert(polygons.end(), view->Vue_Courante->Polygones.begin(), view->Vue_Courante->Polygones.end());
    }
    for (CDbPolygone* polygon : polygons) {
        if (polygon == nullptr)
            continue;
        // A polygon can be both an extra and in the current view. With extras {A} and a view
        // holding {A, B}, the record gets A once, then B.
        auto const known = std::find_if(record.Polys.begin(), record.Polys.end(),
                                        [polygon](Poly const& p) { return p.Polygone == polygon; });
        if (known != record.Polys.end())
            continue;
        Poly poly;
        poly.Polygone = polygon;
        poly.Depart = polygon->Cut_Info.Index_Depart;
        poly.Depart_Utilisateur = polygon->Cut_Info.Depart_Utilisateur;
        poly.Compteur_Interne = polygon->Get_Internal_Start_Point_Index();
        std::vector<CDbVecteursObjectTable*> lists(std::begin(polygon->Liste_Vect_Contour),
                                                   std::end(polygon->Liste_Vect_Contour));
        // Internal points carry the same marks as contour points, so their list joins the contour
        // levels and goes through the same loop.
        lists.push_back(polygon->Liste_Vect_Internes);
        for (CDbVecteursObjectTable* table : lists) {
            if (table == nullptr)
                continue;
            Liste list;
            list.Table = table;
            for (short i = 0; i < table->Get_Nb_Points(); ++i) {
                CDbMarkPointObject const& point = (*table)[i];
                list.Points.push_back({point.Bout_Symetrique, point.Internal_Start_Point, point.Monte_Descend});
            }
            poly.Listes.push_back(std::move(list));
        }
        record.Polys.push_back(std::move(poly));
    }
    return record;
}

void CCutMarksRecord::Restaurer(CDbMarkerDrawing* drawing) const
{
    if (!A_Dessin || drawing == nullptr)
        return;
    drawing->Aucune_Coupe_Symetrique_En_Cours = Aucune_Coupe_Symetrique;
    // The split polygon is an address like the others: if no view holds it now, the split is
    // cleared rather than left pointing at it.
    if (A_Vue_Outils && drawing->Vue_Outils != nullptr)
        drawing->Vue_Outils->Polygone_Split
            = Polygone_Encore_Vu(drawing, Polygone_Split) ? Polygone_Split : nullptr;
    for (Poly const& poly : Polys) {
        if (!Polygone_Encore_Vu(drawing, poly.Polygone))
            continue;
        CDbPolygone* const polygon = poly.Polygone;
        polygon->Cut_Info.Index_Depart = poly.Depart;
        polygon->Cut_Info.Depart_Utilisateur = poly.Depart_Utilisateur;
        polygon->Set_Internal_Start_Point_Index(poly.Compteur_Interne);
        for (Liste const& list : poly.Listes) {
            // The polygon may have survived while one of its lists was replaced. The address is
            // matched against the lists it holds now, and the test below relies on
            // short-circuiting so that an unowned table is never read.
            bool const owned = list.Table == polygon->Liste_Vect_Internes
                               || std::find(std::begin(polygon->Liste_Vect_Contour),
                                            std::end(polygon->Liste_Vect_Contour), list.Table)
                                      != std::end(polygon->Liste_Vect_Contour);
            if (!owned || list.Table->Get_Nb_Points() != static_cast<short>(list.Points.size()))
                continue;
            // Marks are matched to points by position alone, hence the equal length required
            // above: 12 recorded marks are not spread over a list that now has 13 points.
            for (short i = 0; i < list.Table->Get_Nb_Points(); ++i) {
                CDbMarkPointObject& point = (*list.Table)[i];
                Marques const& marks = list.Points[static_cast<std::size_t>(i)];
                point.Bout_Symetrique = marks.Bout;
                point.Internal_Start_Point = marks.Interne;
                point.Monte_Descend = marks.Monte_Descend;
            }
        }
    }
}

CPunchesRecord CPunchesRecord::Relever(CDbGestPoinconsLibres const* punches)
{
    CPunchesRecord record;
    if (punches == nullptr)
        return record;
    // Punches are numbered from 1, so the last index is the count itself. They are stored in that
    // order, and Restaurer adds them back in the same order.
    for (int i = 1; i <= punches->Get_Nb_Poincons(); ++i)
        record.Poincons.push_back(punches->Avoir_Poincon(t_1_Based(i)));
    return record;
}

void CPunchesRecord::Restaurer(CDbGestPoinconsLibres* punches) const
{
    if (punches == nullptr)
        return;
    // Emptied first, otherwise the recorded punches would be added beside those already there. An
    // empty record therefore leaves no punches.
    punches->Supprimer_Tous_Les_Poincons();
    for (CDbPoinconsLibres const& punch : Poincons)
        punches->Ajouter_Poincon(punch);
}


bool Pick_Vue_Outils(CDbMarkerDrawing* drawing, t_Point2D const& point, bool removeAll, CToolViewPick* pick)
{
    if (drawing == nullptr || drawing->Vue_Outils == nullptr)
        return false;
    t_Vue_Outils_Charte& view = *drawing->Vue_Outils;
    // A remove-all needs only the polygon, so Index and Sur_Contour keep whatever the caller had
    // in them.
    if (removeAll) {
        pick->Polygone = view.Avoir_Polygone_Clic(point);
        return pick->Polygone != nullptr;
    }
    return view.Est_Vecteur_Polygone(point, drawing->Pixel_A_CM_En_X(5), &pick->Index, &pick->Sur_Contour,
                                     &pick->Polygone);
}

bool Pick_Pour_Marquer(CDbMarkerDrawing* drawing, t_Point2D const& point, bool removeAll, CToolViewPick* pick)
{
    if (drawing == nullptr || drawing->Vue_Outils == nullptr)
        return false;
    drawing->Vue_Outils->Nettoyer_Outil_SplitContour();
    return Pick_Vue_Outils(drawing, point, removeAll, pick);
}


CCutMarksCommand::CCutMarksCommand(boost::shared_ptr<Document> document, bool set) : Doc(document), Fixer(set) {}

// The lock taken here ends on return, so the raw pointer does not keep the drawing alive. Fetch it
// again for each use, as redo and undo do, rather than storing it.
CDbMarkerDrawing* CCutMarksCommand::Dessin() const
{
    boost::shared_ptr<Document> const doc = document();
    return doc != nullptr ? doc->drawing().get() : nullptr;
}

void CCutMarksCommand::redo()
{
    runGuarded([this] {
        if (Changement.Fait) {
            Changement.Apres.Restaurer(Dessin());
            return;
        }
        // Polygones_A_Relever is asked again for the second reading, after Appliquer has run. An
        // override has to name every polygon the operation touches outside the current view in
        // both calls: one absent from the first reading is not undone, one absent from the second
        // is not redone.
        Changement.Premier([this] { return CCutMarksRecord::Relever(Dessin(), Polygones_A_Relever()); },
                           [this] { Appliquer(Fixer); });
    });
    CMarkerUndoRedoCommand::redo();
}

void CCutMarksCommand::undo()
{
    runGuarded([this] {
        // Before any redo there is no earlier state to give back, so the marks are left alone.
        if (Changement.Fait)
            Changement.Avant.Restaurer(Dessin());
    });
    CMarkerUndoRedoCommand::undo();
}

} // namespace KivSystem
