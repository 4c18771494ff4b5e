#pragma once

// The base of every undoable marker command: the objects as they were before the change
// and as they are after it, the fabric and the 1-based layer the command acts on, and
// a saved linked block that rotation and mirror commands toggle with the group's own.
// The base never owns the objects of its lists; a derived command that made clones
// deletes them. QObject comes first among the bases so that derived commands can carry
// their own meta-object; the base has none.
//
// No exception leaves undo or redo: what a step throws is shown (runGuarded), the
// command stays on the stack with its lists as they were at the throw. Every undo and
// redo ends by checking again the overlap marks of the groups it gave back to the
// command's layer, then measuring that layer again, which no edit of the lists does.

#include <QList>
#include <QObject>
#include <QUndoCommand>

#include <boost/shared_ptr.hpp>

#include <functional>
#include <utility>

namespace KivSystem {

class CDbGrPolysObject;
class CDbLinkedBlockObject;
class CDbMarkerObject;
class CDbTissusObject;
class Document;

class CMarkerUndoRedoCommand : public QObject, public QUndoCommand
{
public:
    // Both lists empty, no fabric, layer 1, no saved linked block.
    explicit CMarkerUndoRedoCommand(QUndoCommand* parent = nullptr);
    // Clears the before list without deleting its objects; deletes the saved linked block.
    ~CMarkerUndoRedoCommand() override;

    void undo() override;
    void redo() override;
    // Empty once the document is gone.
    virtual boost::shared_ptr<Document> document() const = 0;
    virtual CDbTissusObject* tissusObject() { return Tissu; }
    virtual short indexLayer() { return Layer; }
    // (after, before); the base answers two empty lists.
    virtual std::pair<QList<CDbMarkerObject*>, QList<CDbMarkerObject*>> applyChange();

    // Exchanges the whole contents of two linked blocks; nothing when either is null.
    void swapLinkBlockInfo(CDbLinkedBlockObject* a, CDbLinkedBlockObject* b);
    // The group's linked block and the saved one trade contents; nothing without both.
    void treatGrPolysLinkBlock(CDbGrPolysObject* group);

protected:
    // Runs one step of an undo or redo; what it throws is shown, never passed on.
    // False after a failure.
    bool runGuarded(std::function<void()> const& step) noexcept;
    // Measures the occupied length of the command's layer again from its groups, as
    // every undo and redo ends; for a change that no redo follows (a command made
    // obsolete before its push).
    void Mesurer_Layer();
    // The overlap check of the groups of both lists that lie in the command's layer
    // (Document::recheckOverlaps), with every marked outline of the layer tested again.
    void Reverifier_Groupes_Remis(Document& document);

public:
    QList<CDbMarkerObject*> Avant;
    QList<CDbMarkerObject*> Apres;
    // Not owned.
    CDbTissusObject* Tissu = nullptr;
    short Layer = 1;
    // Owned.
    CDbLinkedBlockObject* Linked_Block_Sauve = nullptr;
};

} // namespace KivSystem
