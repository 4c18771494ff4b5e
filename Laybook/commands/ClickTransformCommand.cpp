/*
 * Moves the selected groups of one layer, by a nudge or by a distance along X, and leaves a before
 * and an after state for the base command to exchange on undo and redo. The nudge works inside the
 * first redo, photographing each selected group before the translation. The X move is prepared by
 * clicTransX before the push: clones are translated while the document groups keep their place
 * until redo. Selection walks use a cursor kept by the fabric, so GrPolys_Selectionne_Layer has to
 * restart it before a new walk.
 */
#include "Laybook/commands/ClickTransformCommand.h"

#include "KivCore/app/KivApplication.h"
#include "Laybook/editing/Chevauchement.h"
#include "Laybook/editing/Deplacement_Groupes.h"
#include "Laybook/editing/Echantillon.h"
#include "Laybook/editing/Stand_By.h"
#include "Laybook/editing/Zone_Visible.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/marker/document/Document.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/objects/Polygone.h"

#include <QCoreApplication>

#include <algorithm>

namespace KivSystem {

namespace {

// X stays between 0 and 5000 for every polygon of the group.
constexpr double k_Clic_X_Max = 5000.0;

// The group's own flag is enough; otherwise a single polygon on the fold makes the whole group
// count as folded.
bool Clic_Groupe_Sur_Pli(CDbGrPolysObject const* group)
{
    if (group->Plie)
        return true;
    for (CDbPolygone const* p = group->Premier_Poly; p != nullptr; p = p->Poly_Suivant)
        if (p->Sur_Pli)
            return true;
    return false;
}

// A headless program has nobody to warn; the refusal stands all the same.
void Avertir_Clic_Pli()
{
    // The cast also gives null when there is no application instance, so a missing application and
    // a plain Qt one take the same silent way.
    KivApplication const* const application = qobject_cast<KivApplication*>(QCoreApplication::instance());
    if (application != nullptr)
        application->displayWarning(
            QCoreApplication::translate("CClickTransformCommand", "A folded piece cannot move up or down."), QString(),
            nullptr);
}

} // namespace

CClickTransformCommand::CClickTransformCommand(boost::shared_ptr<Document> document, short direction,
                                               bool translationOption, CDbTissusObject* fabric, short layer)
    : CSnapshotCommand(document), Direction(direction), Option_Translation(translationOption)
{
    Tissu = fabric;
    Layer = layer;
}

// Only the first redo moves: the selection may have changed since, and the record
// already holds both states of the groups moved.
void CClickTransformCommand::redo()
{
    if (Premier_Redo_Fait) {
        // An empty list means the first redo kept no record, so there is nothing to replay.
        if (Avant.isEmpty())
            return;
        CMarkerUndoRedoCommand::redo();
        runGuarded([this] {
            if (boost::shared_ptr<Document> const document = this->document())
                document->findOverlaps();
        });
        return;
    }
    // Set before the attempt: a first redo that fails is not tried again, and later ones find the
    // record empty.
    Premier_Redo_Fait = true;
    bool moved = false;
    runGuarded([this, &moved] { moved = Deplacer_Selection(); });
    if (moved)
        CMarkerUndoRedoCommand::redo();
}

// Every refusal comes before the photographs are taken. From then on, each early return leaves
// without Garder(true), and the photographs are given back.
bool CClickTransformCommand::Deplacer_Selection()
{
    boost::shared_ptr<Document> const document = this->document();
    CDbMarkerDrawing* const drawing = document ? document->drawing().get() : nullptr;
    if (drawing == nullptr || Tissu == nullptr)
        return false;
    short err = 0;
    CDbGrPolysObject* const first = Tissu->GrPolys_Selectionne_Layer(Layer);
    if (first == nullptr)
        return false;
    // The first selected group's section stands for the whole selection, both for the active
    // section and for the limits.
    short const section = first->getWorkSection();
    drawing->Set_Doc_Section_Active(section, &err);
    if (err != 0)
        return false;
    // Down is checked on every fabric, up only when Mode_Pli is not 0; directions 1 and 2 skip the
    // walk. One folded group refuses the move for the whole selection.
    if (Direction == 3 || (Direction == 4 && Tissu->Mode_Pli != 0)) {
        for (CDbGrPolysObject* g = first; g != nullptr; g = Tissu->GrPolys_Selectionne_Suivant_Layer(Layer, &err)) {
            if (err != 0)
                return false;
            if (Clic_Groupe_Sur_Pli(g)) {
                Avertir_Clic_Pli();
                return false;
            }
        }
        if (err != 0)
            return false;
        // The check ran the fabric's cursor to its end. The next loop starts from the saved first
        // group but goes on through that cursor, so it must be back at the start.
        Tissu->GrPolys_Selectionne_Layer(Layer);
    }
    Prises_De_Vue prises(*this);
    for (CDbGrPolysObject* g = first; g != nullptr; g = Tissu->GrPolys_Selectionne_Suivant_Layer(Layer, &err))
        Photographier(g, false, false);
    if (err != 0)
        return false;
    double const width = Tissu->Get_Largeur_Layer_Tissu(Layer);
    // Along X the limits are the visible zone cut at 0, along Y the full width: a zone from -20 to
    // 300 on a width of 150 gives X 0 to 300 and Y 0 to 150.
    Rect_Reel limits = Zone_Visible_Section(section, width);
    limits.Gauche = std::max(limits.Gauche, 0.0);
    limits.Bas = 0.0;
    limits.Haut = width;
    // The translation takes no direction argument, so the fabric must carry it before the call.
    Tissu->Direction_Deplacement_Fin = Direction;
    Translation_GrPolys_Tissus(drawing, section, Tissu, Layer, &limits, nullptr, Option_Translation, false, &err);
    if (err != 0)
        return false;
    Tissu->Offset_Deplacement_Fin = 0.0;
    for (CDbGrPolysObject* g = Tissu->GrPolys_Selectionne_Layer(Layer); g != nullptr;
         g = Tissu->GrPolys_Selectionne_Suivant_Layer(Layer, &err)) {
        if (g->Invalide) {
            g->Enlever_Id_Invalide_GrPolys(drawing, Tissu, &err);
            if (err != 0)
                return false;
        }
        Groupes_Modifies.append(g);
    }
    if (err != 0)
        return false;
    Invalider_GrPolys_Inter(drawing, 1, Tissu, Layer, &err);
    document->findOverlaps();
    return prises.Garder(true);
}

ClicTransXCommand::ClicTransXCommand(boost::shared_ptr<Document> document) : CSnapshotCommand(document)
{
    setText(tr("Modification"));
}

// Each group gets its own step, so groups stopped by a limit can end closer to the others than
// they started.
bool ClicTransXCommand::clicTransX(double distance)
{
    boost::shared_ptr<Document> const document = this->document();
    CDbMarkerDrawing* const drawing = document ? document->drawing().get() : nullptr;
    if (drawing == nullptr)
        return false;
    short err = 0;
    short layer = 0;
    drawing->Document_Est_En_Mode_Mono_Layer(&err, &layer);
    Layer = layer;
    Tissu = drawing->Avoir_Tissu_Courant();
    if (err != 0 || Tissu == nullptr)
        return false;
    CDbGrPolysObject* const first = Tissu->GrPolys_Selectionne_Layer(Layer);
    if (first == nullptr)
        return false;
    short const section = first->getWorkSection();
    double const occupied = Tissu->Get_Longueur_Occupee_Selon_Section(Layer, section);
    bool beyond = false;
    for (CDbGrPolysObject* g = first; g != nullptr; g = Tissu->GrPolys_Selectionne_Suivant_Layer(Layer, &err)) {
        CDbMarkerObject* const made = g->clone(true);
        auto* const copy = qobject_cast<CDbGrPolysObject*>(made);
        if (copy == nullptr) {
            delete made;
            return false;
        }
        // Listed as soon as it is made, so the command owns the clone even if a later group fails.
        Clones.append(copy);
        Apres.append(copy);
        Avant.append(g);
        // Tested before and after the move, since a group may leave the end of the layer or reach
        // it. With 300 occupied, a right edge at 299.5 gives 300.5 and asks for a new length.
        beyond = beyond || copy->Get_Rect_Englobant_GrPolys().Droite + 1.0 > occupied;
        double step = distance;
        for (CDbPolygone const* p = copy->Premier_Poly; p != nullptr; p = p->Poly_Suivant) {
            Rect_Reel const r = p->boundingRealRect();
            // The tightest polygon sets the step of the whole group. For a distance of 200, right
            // edges at 4900 and 4950 cut it to 100, then 50; for -30, a left edge at 12 leaves
            // -12.
            step = distance >= 0.0 ? std::min(step, k_Clic_X_Max - r.Droite) : std::max(step, -r.Gauche);
        }
        // Marked to be checked again on the layer; the stand-by area is never checked,
        // so a group moved there carries no mark, as after any move into it. The
        // selection may hold groups of both areas: each goes by its own, or a stand-by
        // group would keep a mark that only a full check of the layer clears.
        copy->Set_Marque_Intersect_Polys(copy->getWorkSection() == 1);
        copy->Translate_GrPolys(Tissu, Layer, t_Point2D(step, 0.0));
        beyond = beyond || copy->Get_Rect_Englobant_GrPolys().Droite + 1.0 > occupied;
    }
    if (err != 0)
        return false;
    if (section == 1) {
        first->Set_Marque_Intersect_Polys(true);
        DbCommun::Tester_Placement_Modifie_Apres_Deplacement(drawing, Tissu, Layer);
    }
    // A new length ends the work here; the match test below is made only when the length stands.
    if (beyond) {
        drawing->Calcule_Dessine_Longueur_Occupee_Section(section, Tissu, Layer, &err);
        return err == 0;
    }
    CDbGrPolysObject* const again = Tissu->GrPolys_Selectionne_Layer(Layer);
    if (again == nullptr)
        return false;
    // The match is tested for the first selected group alone, and only if it has a single polygon
    // and swatches are on.
    if (!Tissu->Swatch_On || again->A_Plus_D_Un_Polygone())
        return true;
    Position_Poly_Est_En_Match(drawing, Tissu, Layer, again, again->Premier_Poly, &err);
    return err == 0;
}

} // namespace KivSystem
