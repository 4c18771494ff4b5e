#include "Laybook/commands/MarkerUndoRedoCommand.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/marker/document/Document.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/settings/LinkedBlockObject.h"

#include <QList>
#include <QSet>

#include <exception>

namespace KivSystem {

namespace {

// A document that is gone, or a fabric that lost its layers, leaves nothing to replay.
boost::shared_ptr<Document> Document_Rejouable(CMarkerUndoRedoCommand const& command, CDbTissusObject const* fabric)
{
    boost::shared_ptr<Document> document = command.document();
    if (!document || (fabric != nullptr && fabric->Layers == nullptr))
        return boost::shared_ptr<Document>();
    return document;
}

} // namespace

CMarkerUndoRedoCommand::CMarkerUndoRedoCommand(QUndoCommand* parent) : QObject(nullptr), QUndoCommand(parent)
{
}

CMarkerUndoRedoCommand::~CMarkerUndoRedoCommand()
{
    Avant.clear();
    delete Linked_Block_Sauve;
    Linked_Block_Sauve = nullptr;
}

std::pair<QList<CDbMarkerObject*>, QList<CDbMarkerObject*>> CMarkerUndoRedoCommand::applyChange()
{
    return {};
}

bool CMarkerUndoRedoCommand::runGuarded(std::function<void()> const& step) noexcept
{
    return runShowingFailure(step);
}

void CMarkerUndoRedoCommand::redo()
{
    runGuarded([this] {
        boost::shared_ptr<Document> const document = Document_Rejouable(*this, Tissu);
        if (!document)
            return;
        if (Avant.isEmpty() && Apres.isEmpty()) {
            // The change is already made: the first redo only records it.
            std::pair<QList<CDbMarkerObject*>, QList<CDbMarkerObject*>> const change = applyChange();
            Apres = change.first;
            Avant = change.second;
        } else if (Avant.isEmpty()) {
            for (CDbMarkerObject* object : Apres)
                document->addPiece(object, Tissu, Layer);
        } else if (Apres.isEmpty()) {
            for (CDbMarkerObject* object : Avant)
                document->removePiece(object, Tissu, Layer);
        } else {
            for (int i = 0; i < Avant.size(); ++i)
                document->replacePiece(Avant.at(i), Apres.at(i), Tissu, Layer);
            for (int i = Avant.size(); i < Apres.size(); ++i)
                document->addPiece(Apres.at(i), Tissu, Layer);
        }
        Reverifier_Groupes_Remis(*document);
        Mesurer_Layer();
        document->emitModified();
    });
}

void CMarkerUndoRedoCommand::undo()
{
    runGuarded([this] {
        boost::shared_ptr<Document> const document = Document_Rejouable(*this, Tissu);
        if (!document)
            return;
        if (Avant.isEmpty() && Apres.isEmpty()) {
        } else if (Avant.isEmpty()) {
            // Added objects leave only a fabric that has pieces; a step without a
            // fabric has nowhere to take them from.
            if (Tissu != nullptr && Tissu->Premiere_Piece != nullptr) {
                for (CDbMarkerObject* object : Apres)
                    document->removePiece(object, Tissu, Layer);
                document->purgeSelection(false, false);
            }
        } else if (Apres.isEmpty()) {
            for (CDbMarkerObject* object : Avant)
                document->addPiece(object, Tissu, Layer);
        } else {
            for (int i = 0; i < Avant.size(); ++i)
                document->replacePiece(Apres.at(i), Avant.at(i), Tissu, Layer);
            for (int i = Avant.size(); i < Apres.size(); ++i)
                document->removePiece(Apres.at(i), Tissu, Layer);
        }
        Reverifier_Groupes_Remis(*document);
        Mesurer_Layer();
        document->emitModified();
    });
}

// No undo or redo changes the occupied length itself, and the marker's bytes and
// measures must come back with the groups.
void CMarkerUndoRedoCommand::Mesurer_Layer()
{
    if (Tissu == nullptr || Layer < 1 || Layer > Nombre_Layers_Tissu(*Tissu))
        return;
    short err = 0;
    Tissu->Recalculer_Longueur_Du_Layer(Layer, &err);
}

// The groups a step gives back to the layer, whether added again or given their
// contents back, bring the overlap marks they had when they left it, and the groups
// that stayed keep the marks the checks made since gave them: a pair one of them
// overlaps would be marked on one piece only. Those of the lists that lie in the
// layer are checked again like any moved group; the check also tests again every
// marked outline of the layer, so a group a derived command put back itself (a mate,
// an absorbed group) marks the pieces it overlaps too.
void CMarkerUndoRedoCommand::Reverifier_Groupes_Remis(Document& document)
{
    if (Tissu == nullptr || Tissu->Layers == nullptr || Layer < 1 || Layer > Nombre_Layers_Tissu(*Tissu))
        return;
    QSet<CDbMarkerObject const*> dansLeLayer;
    for (CDbGrPolysObject const* g = Tissu->Premier_GrPolys_Layer(Layer); g != nullptr; g = g->Suivant)
        dansLeLayer.insert(g);
    QList<CDbGrPolysObject*> remis;
    for (QList<CDbMarkerObject*> const* list : {&Avant, &Apres}) {
        for (CDbMarkerObject* object : *list) {
            auto* group = qobject_cast<CDbGrPolysObject*>(object);
            if (group != nullptr && dansLeLayer.contains(group) && !remis.contains(group))
                remis.append(group);
        }
    }
    document.recheckOverlaps(Tissu, Layer, remis);
}

void CMarkerUndoRedoCommand::swapLinkBlockInfo(CDbLinkedBlockObject* a, CDbLinkedBlockObject* b)
{
    if (a == nullptr || b == nullptr)
        return;
    std::swap(*a, *b);
}

void CMarkerUndoRedoCommand::treatGrPolysLinkBlock(CDbGrPolysObject* group)
{
    if (group == nullptr)
        return;
    boost::shared_ptr<Document> const document = this->document();
    if (!document)
        return;
    CDbLinkedBlockObject* const block = group->getLinkedBlockIfExist(document->drawing().get());
    if (block != nullptr && Linked_Block_Sauve != nullptr)
        swapLinkBlockInfo(block, Linked_Block_Sauve);
}

} // namespace KivSystem
