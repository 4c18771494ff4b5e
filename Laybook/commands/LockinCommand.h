#pragma once

// A lock-in of the current layer as one undo step: the selected groups of the marker
// section (or all of them) are copied, turned by 180 degrees, put after the occupied
// length and slid back against the placement. The caller runs Lockin() and pushes the
// command when it answered true. The copies out of the document (after an undo) are
// the command's.

#include "Laybook/commands/MarkerUndoRedoCommand.h"

#include <QVector>

#include <boost/weak_ptr.hpp>

namespace KivSystem {

class CDbPolygone;

class CLockinCommand : public CMarkerUndoRedoCommand
{
    Q_OBJECT

public:
    explicit CLockinCommand(boost::shared_ptr<Document> document);
    ~CLockinCommand() override;

    boost::shared_ptr<Document> document() const override { return Doc.lock(); }
    std::pair<QList<CDbMarkerObject*>, QList<CDbMarkerObject*>> applyChange() override;
    void undo() override;
    void redo() override;

    // True when copies were placed; false, nothing changed, without exactly one
    // active layer, after the split warning, or with nothing to copy. Failures of the
    // steps throw FatalError.
    bool Lockin();

    boost::weak_ptr<Document> Doc;
    QList<CDbMarkerObject*> Groupes_Ajoutes;
    QList<CDbMarkerObject*> Groupes_Possedes;

signals:
    void changed();

private:
    // The copies are checked for overlaps as any placed group; a mark the check
    // changes on a polygon placed before them is noted with the value it had, since
    // taking the copies off gives back no mark.
    struct Marque_Changee
    {
        CDbPolygone* Poly;
        bool Avant;
    };
    void Verifier_Copies(Document& document);
    void Remettre_Marques(bool before);

    QVector<Marque_Changee> Marques_Changees;
};

} // namespace KivSystem
