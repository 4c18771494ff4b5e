/*
 * Turns a group of the current layer, or the current piece of the chart, and replays the change on
 * undo and redo. The treat methods make the change before the push, so the first redo finds it
 * already made. For a group, the linked block is copied, the drawing prepared and the refusal test
 * passed before the group is photographed, turned and slid. The state from before is held by scope
 * objects, which put it back unless the last step is reached. The free helpers take the command or
 * drawing as a parameter, so the mirror can use them too.
 */
#include "Laybook/commands/RotateCommand.h"

#include "KivCore/app/KivApplication.h"
#include "KivCore/core/Exceptions.h"
#include "Laybook/commands/FineRotateCommand.h"
#include "Laybook/editing/MarkerSelection.h"
#include "Laybook/editing/Rotation_Groupes.h"
#include "Laybook/editing/views/Charte_Operations.h"
#include "Laybook/marker/document/Document.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/settings/LinkedBlockObject.h"
#include "Laybook/marker/settings/ScaleObject.h"
#include "Laybook/marker/styles/PieceRefreshObject.h"
#include "Laybook/support/LibStrings.h"

#include <QCoreApplication>

#include <utility>

namespace KivSystem {

namespace {

// The chart's quarter turn; four of them bring a piece back.
constexpr short k_Charte_Quart_De_Tour = 2;

// Only these refusals have words of their own; any other reason shows the bare
// heading.
bool Raison_Rotation_Expliquee(short reason)
{
    return reason == 39 || reason == 41 || reason == 42 || reason == 43;
}

void Avertir_Rotation_Refusee(short reason)
{
    // The cast gives null when the running application is of another class; the refusal then goes
    // unshown, but rotate still answers false.
    KivApplication const* const application = qobject_cast<KivApplication*>(QCoreApplication::instance());
    if (application == nullptr)
        return;
    QString text = QCoreApplication::translate("KivSystem::CRotateCommand", "Cannot apply rotation.");
    if (Raison_Rotation_Expliquee(reason))
        text += LIB_Avoir_Texte(strCMessageCourt, reason);
    application->displayWarning(text, QString(), nullptr);
}

} // namespace

CDbMarkerDrawing* Preparer_Transformation_Groupe(CMarkerUndoRedoCommand& command, CDbGrPolysObject* group,
                                                 short* section)
{
    KIV_ASSERT(section != nullptr);
    if (group == nullptr)
        return nullptr;
    boost::shared_ptr<Document> const document = command.document();
    CDbMarkerDrawing* const drawing = document ? document->drawing().get() : nullptr;
    if (drawing == nullptr)
        return nullptr;
    short err = 0;
    // This fills the command's own fabric and layer, which rotate reads afterwards. They stay set
    // even when a later step here fails.
    getCurrentTissusAndLayer(drawing, command.Tissu, command.Layer, &err);
    if (err != 0 || command.Tissu == nullptr)
        return nullptr;
    *section = group->getWorkSection();
    drawing->Set_Doc_Section_Active(*section, &err);
    if (err != 0)
        return nullptr;
    Annuler_Reste_Selection(group, &err);
    return err == 0 ? drawing : nullptr;
}

Bloc_Lie_Avant::Bloc_Lie_Avant(CDbMarkerDrawing* drawing, CDbGrPolysObject* group)
{
    KIV_ASSERT(group != nullptr);
    CDbLinkedBlockObject* duplicate = nullptr;
    // The call gives back the live block and hands out a copy of it, which this object owns from
    // here on.
    Bloc = group->duplicateLinkedBlockIfExist(drawing, &duplicate);
    Avant.reset(duplicate);
}

Bloc_Lie_Avant::~Bloc_Lie_Avant()
{
    // The contents are swapped, not the pointers, so whatever refers to the live block stays
    // valid. The copy then holds the discarded state and is freed with this object. After Garder,
    // Bloc is null and nothing happens.
    if (Bloc != nullptr && Avant != nullptr)
        std::swap(*Bloc, *Avant);
}

void Bloc_Lie_Avant::Garder(CMarkerUndoRedoCommand& command)
{
    // Without a copy, the record saved by an earlier change stays in place.
    if (Avant != nullptr) {
        delete command.Linked_Block_Sauve;
        command.Linked_Block_Sauve = Avant.release();
    }
    command.swapLinkBlockInfo(Bloc, command.Linked_Block_Sauve);
    // This disarms the destructor, which would otherwise undo the trade.
    Bloc = nullptr;
}

bool Glisser_Groupe_Transforme(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer,
                               CDbGrPolysObject* group, short section)
{
    KIV_ASSERT(drawing != nullptr && group != nullptr);
    // Staying put counts as success, so rotate goes on to keep its record.
    if (group->Second_Flag || section != 1 || drawing->Pas_De_Glissement)
        return true;
    short err = 0;
    // The fine rotation's ending slides the same way, inside the clamped visible area.
    Terminer_Rotation_Fine(drawing, fabric, layer, group, section, &err);
    return err == 0;
}

bool Operer_Charte_Courante(CDbMarkerDrawing* drawing, short operation, int times)
{
    KIV_ASSERT(drawing != nullptr);
    for (int i = 0; i < times; ++i) {
        short err = 0;
        // Each pass acts on the result of the one before; an error on the third pass leaves the
        // first two applied.
        drawing->Operer_Piece_Charte_Refresh(operation, CDbScaleObject(), &err);
        if (err != 0)
            return false;
    }
    return true;
}

int Operer_Charte_Table(CMarkerUndoRedoCommand const& command, short operation)
{
    boost::shared_ptr<Document> const document = command.document();
    CDbMarkerDrawing* const drawing = document ? document->drawing().get() : nullptr;
    if (drawing == nullptr || drawing->Pattern_Refresh == nullptr)
        return -1;
    CDbTissusRefreshObject const* const entry = Tissu_Refresh_Courant(drawing);
    if (entry == nullptr)
        return -1;
    if (entry->Piece_Selectionnee == 0)
        return 1;
    return Operer_Charte_Courante(drawing, operation) ? 0 : -1;
}

CRotateCommand::CRotateCommand(boost::shared_ptr<Document> document) : CSnapshotCommand(document)
{
    setText(tr("Rotate"));
}

void CRotateCommand::redo()
{
    runGuarded([this] {
        if (!Groupes_Modifies.isEmpty() && Groupes_Modifies.first() != nullptr)
            treatGrPolysLinkBlock(qobject_cast<CDbGrPolysObject*>(Groupes_Modifies.first()));
        if (Charte_Tournee) {
            // The push's redo follows the turn treatRotateTable made.
            if (Charte_Premier_Redo) {
                // The flag falls once and is not raised again. Example: treatRotateTable turns the
                // piece to 90 degrees, the push's redo only clears the flag, undo adds 270 to
                // reach 360, and the next redo turns it to 90 again.
                Charte_Premier_Redo = false;
            } else {
                boost::shared_ptr<Document> const document = this->document();
                if (document && document->drawing())
                    Operer_Charte_Courante(document->drawing().get(), k_Charte_Quart_De_Tour);
            }
        }
    });
    CMarkerUndoRedoCommand::redo();
}

void CRotateCommand::undo()
{
    runGuarded([this] {
        if (!Clones.isEmpty() && Clones.first() != nullptr)
            treatGrPolysLinkBlock(qobject_cast<CDbGrPolysObject*>(Clones.first()));
        if (Charte_Tournee) {
            boost::shared_ptr<Document> const document = this->document();
            if (document && document->drawing())
                Operer_Charte_Courante(document->drawing().get(), k_Charte_Quart_De_Tour, 3);
        }
    });
    CMarkerUndoRedoCommand::undo();
}

bool CRotateCommand::rotate(CDbGrPolysObject* group, bool force, bool reverse)
{
    short section = 0;
    CDbMarkerDrawing* const drawing = Preparer_Transformation_Groupe(*this, group, &section);
    if (drawing == nullptr)
        return false;
    short err = 0;
    bool only180 = false;
    bool steps45 = false;
    short reason = 0;
    bool const refused = Est_Invalide_Rotation(Tissu, group, Layer, force, &only180, &steps45, &reason, &err);
    // An error is tested before the refusal, so it ends the turn without a warning.
    if (err != 0)
        return false;
    if (refused) {
        if (!group->Second_Flag)
            Avertir_Rotation_Refusee(reason);
        return false;
    }
    // This must exist before the photograph is taken: both failing returns below leave it unkept,
    // and the group then gets its contents back.
    Prises_De_Vue prises(*this);
    Photographier(group, true);
    if (!Rotation_GrPolys(drawing, Tissu, group, Layer, force, reverse, &err) || err != 0)
        return false;
    if (!Glisser_Groupe_Transforme(drawing, Tissu, Layer, group, section))
        return false;
    // Reached only once the turn and the slide have succeeded, so a failed turn leaves the
    // fabric's offset as it was.
    Tissu->Offset_Deplacement_Fin = 0.0;
    return prises.Garder(true);
}

bool CRotateCommand::treatRotate(CDbGrPolysObject* group, bool force, bool reverse)
{
    // Preparer_Transformation_Groupe also accepts a null group, but Bloc_Lie_Avant asserts on one
    // and is built first.
    if (group == nullptr)
        return false;
    boost::shared_ptr<Document> const document = this->document();
    CDbMarkerDrawing* const drawing = document ? document->drawing().get() : nullptr;
    // The copy must be taken before rotate, because the turn changes the block as well.
    Bloc_Lie_Avant avant(drawing, group);
    if (!rotate(group, force, reverse))
        return false;
    avant.Garder(*this);
    return true;
}

bool CRotateCommand::treatRotateTable(bool)
{
    int const result = Operer_Charte_Table(*this, k_Charte_Quart_De_Tour);
    // Only a turn that ran is marked for replay. With no current piece the result is 1: the answer
    // is true, yet undo and redo leave the chart alone.
    if (result == 0)
        Charte_Tournee = true;
    return result >= 0;
}

} // namespace KivSystem
