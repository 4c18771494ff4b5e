#pragma once

// A cut-down block taken apart: the main polygon drops the joined outline and the
// record of where the part lay, and the part is a group on the layer again, with its
// own texts.
//
// Ownership: the command owns the group holding the block as it was (never in a layer)
// and the part groups an undo took off the layer, each with its polygon and texts.
// The part group owns the part's texts; the block holds copies of them, made at the
// first undo and carried by the block's contents from then on, so no text object is
// ever in two text lists.

#include "Laybook/commands/MarkerUndoRedoCommand.h"

#include <boost/weak_ptr.hpp>

namespace KivSystem {

class CDbPolygone;
class CDbTextObject;

class CUnCutDownCommand : public CMarkerUndoRedoCommand
{
    Q_OBJECT

public:
    // Undo text "Cut Down".
    explicit CUnCutDownCommand(boost::shared_ptr<Document> document);
    ~CUnCutDownCommand() override;

    // Separates the block of the group; the polygon is not read. False at the first
    // failing step, what was done before it staying done (the part's texts stay with
    // the group then); 3007 inside when no block index is free. A polygon of a piece
    // joined in the chart is refused before anything changes.
    bool unCutDown(short section, CDbTissusObject* fabric, short layer, CDbGrPolysObject* group, CDbPolygone* polygon);

    void redo() override;
    void undo() override;
    boost::shared_ptr<Document> document() const override { return Doc.lock(); }
    std::pair<QList<CDbMarkerObject*>, QList<CDbMarkerObject*>> applyChange() override
    {
        return {Liste_Apres, Liste_Avant};
    }

    boost::weak_ptr<Document> Doc;
    // Part groups off the layer (owned) and on it.
    QList<CDbMarkerObject*> Hors_Layer;
    QList<CDbMarkerObject*> Sur_Layer;
    QList<CDbMarkerObject*> Liste_Apres;
    QList<CDbMarkerObject*> Liste_Avant;
    // The first failing step's code, 0 after a success.
    short Erreur = 0;

signals:
    void changed();

private:
    CDbGrPolysObject* Groupe_Bloc() const;
    // The part's own texts, and the block's copies of them once an undo made them.
    QList<CDbTextObject*> Textes_Partie;
    QList<CDbTextObject*> Copies_Bloc;
    bool Premier_Redo_Fait = false;
};

} // namespace KivSystem
