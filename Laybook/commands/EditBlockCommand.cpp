#include "Laybook/commands/EditBlockCommand.h"

#include "KivCore/app/KivApplication.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/editing/Blocs_Lies.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/document/Document.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/groups/GrPolysObject.h"

#include <QCoreApplication>
#include <QUndoStack>

namespace KivSystem {

namespace {

// A headless program has nobody to warn; the revert happens all the same.
void Avertir_Edition_Bloc(QString const& text)
{
    KivApplication const* const application = qobject_cast<KivApplication*>(QCoreApplication::instance());
    if (application != nullptr)
        application->displayWarning(text, QString(), nullptr);
}

CDbGrPolysObject* Tete_Groupe(QList<CDbMarkerObject*> const& list)
{
    return list.isEmpty() ? nullptr : qobject_cast<CDbGrPolysObject*>(list.first());
}

} // namespace

EditBlockCommand::EditBlockCommand(boost::shared_ptr<Document> document, CDbTissusObject* fabric, short layer)
    : Doc(document)
{
    Tissu = fabric;
    Layer = layer;
    setText(tr("Modification"));
}

bool EditBlockCommand::EditBlockRemove()
{
    boost::shared_ptr<Document> const doc = document();
    KIV_ASSERT(doc != nullptr);
    CDbMarkerDrawing* const drawing = doc->drawing().get();
    CDbGrPolysObject* const group = Tete_Groupe(Groupes_Edites);
    CDbGrPolysObject* const copy = Tete_Groupe(Copies_Sauvees);
    KIV_ASSERT(drawing != nullptr && group != nullptr && copy != nullptr && Tissu != nullptr);
    Etat_Manuel_Fuse_Sauve = drawing->Etat_Manuel_Fuse;
    // In the modified manual-fuse state the validation takes a master's slave pieces
    // out with their groups, which older steps may hold.
    if (Document_Est_En_Manuel_Fuse_Modifie(drawing) && DbCommun::Est_Maitre_De_Bloc_Lie(*group)) {
        if (QUndoStack* const stack = doc->undoStack())
            stack->clear();
    }
    bool const valid = group->Valider_Blocking_Manuel(drawing, Tissu);
    CDbVecteursObjectTable* contour = nullptr;
    if (group->Contours_Fusion != nullptr)
        contour = group->Get_Premier_Contour_Blocking_Fusion();
    else if (group->Un_Blocking_Poly_Existe())
        contour = group->Get_Dernier_Contour_Poly();
    if (contour == nullptr)
        return true;
    if (!valid) {
        Avertir_Edition_Bloc(appText("The contour intersects some pieces of the blocking."));
    } else {
        if (contour->Verifier_Deux_fois_Si_Polygone()) {
            // A fused group counts by its contour: the drawn one is measured into the
            // group and the layer, as a reader of the saved marker measures it. The copy
            // keeps the area from before, which undo gives back.
            Tissu->Recalculer_Aire_GrPolys_Place(Layer, group);
            doc->recheckOverlaps(Tissu, Layer, {group});
            return false;
        }
        Avertir_Edition_Bloc(tr("Cannot bring group in fabric simulation because one piece would be outside."));
    }
    doc->replacePiece(group, copy, Tissu, Layer);
    group->Valider_Blocking_Manuel(drawing, Tissu);
    return true;
}

void EditBlockCommand::Revalider_Groupe()
{
    runGuarded([this] {
        boost::shared_ptr<Document> const doc = document();
        CDbGrPolysObject* const group = Tete_Groupe(Groupes_Edites);
        if (doc == nullptr || group == nullptr || Tissu == nullptr || doc->drawing() == nullptr)
            return;
        group->Valider_Blocking_Manuel(doc->drawing().get(), Tissu);
    });
}

void EditBlockCommand::redo()
{
    CMarkerUndoRedoCommand::redo();
    Revalider_Groupe();
}

void EditBlockCommand::undo()
{
    CMarkerUndoRedoCommand::undo();
    runGuarded([this] {
        boost::shared_ptr<Document> const doc = document();
        if (doc != nullptr && doc->drawing() != nullptr)
            doc->drawing()->Set_Etat_Manuel_Fuse_Document(Etat_Manuel_Fuse_Sauve);
    });
    Revalider_Groupe();
}

} // namespace KivSystem
