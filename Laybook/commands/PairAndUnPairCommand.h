#pragma once

// One undo step that makes the first selected group's polygon stand for both hands
// ("Pair": its placed mate is no longer needed and leaves the layer) or for one hand
// again ("Unpair").
//
// The change is made once, at the first redo. It keeps the group's former content in a
// copy that the base exchanges with the group on undo and redo; the mates it took out
// of the layer, the area it took off the layer and the quantities it counted come back
// on undo and leave again on redo. While applied the mates belong to the command and
// no selection names them (a removal of the picks would own them too); the copy always
// belongs to the command.

#include "Laybook/commands/MarkerUndoRedoCommand.h"

#include <QVector>

#include <boost/weak_ptr.hpp>

namespace KivSystem {

class CPairAndUnPairCommand : public CMarkerUndoRedoCommand
{
    Q_OBJECT

public:
    CPairAndUnPairCommand(boost::shared_ptr<Document> document, CDbTissusObject* fabric, short layer);
    ~CPairAndUnPairCommand() override;

    boost::shared_ptr<Document> document() const override { return Doc.lock(); }
    std::pair<QList<CDbMarkerObject*>, QList<CDbMarkerObject*>> applyChange() override;
    void redo() override;
    void undo() override;

    // The change on the first selected group; the undo text is set only when the check
    // lets it through.
    void pairAndUnpair();

    boost::weak_ptr<Document> Doc;
    // The group that was changed.
    QList<CDbMarkerObject*> Changes;
    // The copy holding the group's former content.
    QList<CDbMarkerObject*> Anciens;
    // Mate groups the pairing took out of the layer, in the order it took them.
    QVector<CDbGrPolysObject*> Jumeaux;
    // The layer's placed area before the change and after it.
    double Aire_Avant = 0.0;
    double Aire_Apres = 0.0;
    // The change has been made (first redo), and whether it is shown now.
    bool Fait = false;
    bool Applique = false;

signals:
    void changed();

private:
    void Rendre_Jumeaux();
    void Reprendre_Jumeaux();
};

} // namespace KivSystem
