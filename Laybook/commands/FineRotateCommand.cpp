/*
 * Turns one placed group by a fine step, or runs the same turn on the piece chart, and makes
 * either one undoable. A click on the plan goes through Preparer, Determiner and Terminer in that
 * order; each reports through *error, and a nonzero value stops the stages after it. fineRotate
 * photographs the group before this path runs, so its undo rests on the saved state. A chart turn
 * has no photograph: it is undone by running the opposite operation, which is why redo and undo
 * look at Operation_Charte before they hand over to the base command.
 */
#include "Laybook/commands/FineRotateCommand.h"

#include "KivCore/app/KivApplication.h"
#include "KivCore/core/Exceptions.h"
#include "Laybook/editing/Echantillon.h"
#include "Laybook/editing/MarkerSelection.h"
#include "Laybook/editing/Rotation_Groupes.h"
#include "Laybook/editing/Zone_Visible.h"
#include "Laybook/editing/views/Charte_Operations.h"
#include "Laybook/marker/document/Document.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "Laybook/marker/settings/ScaleObject.h"
#include "Laybook/marker/styles/PieceRefreshObject.h"
#include "Laybook/placement/SemiAutomatic.h"
#include "Laybook/support/LibStrings.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstddef>

namespace KivSystem {

namespace {

// A fine rotation the group's pieces forbid.
constexpr short k_Rotation_Fine_Refusee = 3015;
// Chart operations: turn by plus, and by minus, the fine step.
constexpr short k_Charte_Rotation_Plus = 4;
constexpr short k_Charte_Rotation_Moins = 5;
constexpr long k_Rotation_Fine_Pas_Max = 21;

void Avertir_Rotation_Fine(short reason)
{
    KivApplication const* const application = qobject_cast<KivApplication*>(QCoreApplication::instance());
    // Without a KivApplication no message is shown, but the caller still sets its refusal code.
    if (application == nullptr)
        return;
    QString text = QCoreApplication::translate("KivSystem::CFineRotateCommand", "Cannot apply fine rotation. ");
    // A reason outside the message table, negative ones included, leaves the general sentence
    // standing alone.
    if (reason >= 0 && static_cast<std::size_t>(reason) < strCMessageCourt.size())
        text += strCMessageCourt.at(static_cast<std::size_t>(reason));
    application->displayWarning(text, QString(), nullptr);
}

// False when the chart operation failed.
bool Operer_Charte_Rotation_Fine(CDbMarkerDrawing* drawing, short operation)
{
    short err = 0;
    drawing->Operer_Piece_Charte_Refresh(operation, CDbScaleObject(), &err);
    return err == 0;
}

} // namespace

CFineRotateCommand::CFineRotateCommand(boost::shared_ptr<Document> document) : CSnapshotCommand(document)
{
    setText(tr("Fine Rotate"));
}

void CFineRotateCommand::redo()
{
    if (Operation_Charte != 0) {
        // The first redo follows the turn fineRotateTable made.
        if (Charte_Premier_Redo) {
            // QUndoStack::push calls redo at once, so running the operation here as well would
            // turn the piece two steps for one click.
            Charte_Premier_Redo = false;
        } else {
            runGuarded([this] {
                boost::shared_ptr<Document> const document = this->document();
                if (document && document->drawing())
                    Operer_Charte_Rotation_Fine(document->drawing().get(), Operation_Charte);
            });
        }
    }
    CMarkerUndoRedoCommand::redo();
}

void CFineRotateCommand::undo()
{
    if (Operation_Charte != 0) {
        runGuarded([this] {
            boost::shared_ptr<Document> const document = this->document();
            // A stored 4 is undone by 5 and a stored 5 by 4. Operation_Charte itself keeps its
            // value, so a later redo repeats the original direction.
            if (document && document->drawing())
                Operer_Charte_Rotation_Fine(document->drawing().get(), Operation_Charte == k_Charte_Rotation_Plus
                                                                           ? k_Charte_Rotation_Moins
                                                                           : k_Charte_Rotation_Plus);
        });
    }
    CMarkerUndoRedoCommand::undo();
}

bool CFineRotateCommand::fineRotate(CDbGrPolysObject* group, bool forward, bool force, bool recordOnly)
{
    if (!CDbMarkerShareGlobales::instance()->getRotFineOn() || group == nullptr)
        return false;
    boost::shared_ptr<Document> const document = this->document();
    CDbMarkerDrawing* const drawing = document ? document->drawing().get() : nullptr;
    if (drawing == nullptr)
        return false;
    short err = 0;
    getCurrentTissusAndLayer(drawing, Tissu, Layer, &err);
    if (err != 0 || Tissu == nullptr)
        return false;
    // Opened before the photograph and kept only by Garder(true) at the end; the early return on
    // an error leaves without that call, so nothing stays recorded.
    Prises_De_Vue prises(*this);
    Photographier(group, true, false);
    // With recordOnly the group is photographed, listed as modified and checked for overlaps, but
    // the turn itself is left to the caller.
    if (!recordOnly) {
        Rotation_Fine_Par_Clic_Toolbox(drawing, Tissu, Layer, group, forward, force, &err);
        if (err != 0)
            return false;
    }
    Groupes_Modifies.append(group);
    document->findOverlaps();
    return prises.Garder(true);
}

bool CFineRotateCommand::fineRotateTable(bool forward, bool)
{
    boost::shared_ptr<Document> const document = this->document();
    CDbMarkerDrawing* const drawing = document ? document->drawing().get() : nullptr;
    if (drawing == nullptr || drawing->Pattern_Refresh == nullptr)
        return false;
    CDbTissusRefreshObject const* const entry = Tissu_Refresh_Courant(drawing);
    if (entry == nullptr)
        return false;
    // With no piece selected this answers true while Operation_Charte stays 0, so a redo or undo
    // of the command would run no chart turn.
    if (entry->Piece_Selectionnee == 0)
        return true;
    short const operation = forward ? k_Charte_Rotation_Plus : k_Charte_Rotation_Moins;
    if (!Operer_Charte_Rotation_Fine(drawing, operation))
        return false;
    // Stored only once the turn has succeeded, since any value but 0 makes undo run the opposite
    // turn.
    Operation_Charte = operation;
    return true;
}

void Rotation_Fine_Par_Clic_Toolbox(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer,
                                    CDbGrPolysObject* group, bool forward, bool force, short* error)
{
    KIV_ASSERT(drawing != nullptr && fabric != nullptr && group != nullptr && error != nullptr);
    *error = 0;
    short section = 0;
    // Preparer fills section, and Terminer later takes the same value as its mode.
    Preparer_Rotation_Fine(drawing, fabric, layer, group, force, &section, error);
    if (*error != 0)
        return;
    Determiner_Si_Fait_Rotation_1_Step(drawing, fabric, layer, group, forward, force, 0, error);
    if (*error != 0)
        return;
    // Only a group of the plan slides out of its overlaps.
    Terminer_Rotation_Fine(drawing, fabric, layer, group, section, error);
}

void Preparer_Rotation_Fine(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer,
                            CDbGrPolysObject* group, bool force, short* section, short* error)
{
    KIV_ASSERT(drawing != nullptr && fabric != nullptr && group != nullptr && section != nullptr
               && error != nullptr);
    *error = 0;
    *section = group->getWorkSection();
    // Must come before the turn: Determiner reads the active section back from the drawing to know
    // which occupied length to measure.
    drawing->Set_Doc_Section_Active(*section, error);
    if (*error != 0)
        return;
    Annuler_Reste_Selection(group, error);
    if (*error != 0)
        return;
    // The turn and the slide that ends it work on the layer's selected group, and the
    // step photographs this one only: the groups selected before it in the chain (a
    // click may name any selected group) are let go as well.
    for (CDbGrPolysObject* g = group->Precedent; g != nullptr; g = g->Precedent)
        g->Set_Selection(false);
    short reason = 0;
    // A refusal needs both a true answer and an *error of 0. When the check itself fails, its own
    // code is kept and no warning appears.
    if (Est_Invalide_Rotation_Fine(fabric, group, layer, force, &reason, error) && *error == 0) {
        Avertir_Rotation_Fine(reason);
        *error = k_Rotation_Fine_Refusee;
    }
}

void Determiner_Si_Fait_Rotation_1_Step(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer,
                                        CDbGrPolysObject* group, bool forward, bool force, long steps,
                                        short* error)
{
    KIV_ASSERT(drawing != nullptr && fabric != nullptr && group != nullptr && error != nullptr);
    *error = 0;
    // Returns with *error at 0, so a caller cannot tell this case from a turn that was made. The
    // tool-box click passes 0 steps and stays under the limit.
    if (steps > k_Rotation_Fine_Pas_Max)
        return;
    short const section = drawing->Get_Doc_Section_Active();
    // The occupied length and the right edge are both taken before the turn, because the turn can
    // move the edge that sets the length.
    double const occupied = fabric->Get_Longueur_Occupee_Selon_Section(layer, section);
    double const rightBefore = group->Get_Rect_Englobant_GrPolys().Droite;
    if (!group->Rotation_Fine_GrPolys(fabric, layer, forward, force, error) || *error != 0)
        return;
    fabric->Offset_Deplacement_Fin = 0.0;
    // Goes on only for a group that ended at least 1 unit short of the occupied length. With 100
    // occupied, a right edge of 99.5 stops here (100.5 > 100), while 90 goes on.
    if (rightBefore + 1.0 > occupied)
        return;
    // The edge is read again after the turn but compared with the old length: at 98.5 the match
    // runs (99.5 <= 100), at 99.5 it does not. Only a group of one polygon on a fabric with
    // Swatch_On is matched.
    if (group->Get_Rect_Englobant_GrPolys().Droite + 1.0 <= occupied && fabric->Swatch_On
        && !group->A_Plus_D_Un_Polygone())
        Position_Poly_Est_En_Match(drawing, fabric, layer, group, group->Premier_Poly, error);
}

void Terminer_Rotation_Fine(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer,
                            CDbGrPolysObject* group, short mode, short* error)
{
    KIV_ASSERT(drawing != nullptr && fabric != nullptr && group != nullptr && error != nullptr);
    *error = 0;
    if (mode != 1)
        return;
    double const width = fabric->Get_Largeur_Layer_Tissu(layer);
    Rect_Reel area = Zone_Visible_Section(1, width);
    // The view can reach past the fabric, so the area is cut to it on three sides: with a width of
    // 150, a view from -20 to 180 becomes 0 to 150. The right side keeps the value of the view.
    area.Gauche = std::max(area.Gauche, 0.0);
    area.Bas = std::max(area.Bas, 0.0);
    area.Haut = std::min(area.Haut, width);
    bool alreadyFree = false;
    SemiAutomatic::Placement_Semi_Automatique(drawing, fabric, layer, group, &area, error, &alreadyFree);
}

} // namespace KivSystem
