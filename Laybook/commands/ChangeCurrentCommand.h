#pragma once

// Switching the fabric or the document layer the user works on, as undo steps: each
// holds the index to go to and the one it came from and switches on every redo and
// undo. They record no marker object, so the base only signals the modification.

#include "Laybook/commands/MarkerUndoRedoCommand.h"

#include <QVector>

#include <boost/weak_ptr.hpp>

namespace KivSystem {

class CDbMarkerDrawing;

class CChangeCurrentFabricCommand : public CMarkerUndoRedoCommand
{
    Q_OBJECT

public:
    CChangeCurrentFabricCommand(boost::shared_ptr<Document> document, short fabric);

    boost::shared_ptr<Document> document() const override { return Doc.lock(); }
    void redo() override;
    void undo() override;

    // Makes fabric n the one shown (in the refresh, the link view, the tool view or
    // the marker). Only changed() when n is shown already; nothing when n is beyond
    // the fabrics or a step fails.
    void changeCurrentFabric(short n);

    boost::weak_ptr<Document> Doc;
    short Precedent = 1;
    short Demande = 1;
    // Whether the last redo switched: an undo after a redo that switched nothing
    // switches nothing either.
    bool Bascule = false;

signals:
    void changed();
};

class CChangeCurrentLayerCommand : public CMarkerUndoRedoCommand
{
    Q_OBJECT

public:
    CChangeCurrentLayerCommand(boost::shared_ptr<Document> document, short layer);

    boost::shared_ptr<Document> document() const override { return Doc.lock(); }
    void redo() override;
    void undo() override;

    // In the link or tool view n is a style; otherwise layer n becomes the only active
    // one. The errors of the calls are not looked at.
    void changeCurrentLayer(short n);

    boost::weak_ptr<Document> Doc;
    short Precedent = 1;
    short Demande = 1;

signals:
    void changed();

private:
    // Every layer's mark as the marks give it, and the size table made for the layer
    // shown.
    void Poser_Rangs(CDbMarkerDrawing* drawing, QVector<short> const& marks, short shown);

    // The document layers' marks before the last redo (none in the link or tool view).
    QVector<short> Rangs_Avant;
};

} // namespace KivSystem
