#pragma once

// Entering and leaving the cut view as an undo step. Entering rebuilds every layer's
// cutting list in the default order, so ranks clicked in an earlier visit are lost
// when the view is entered again; leaving destroys the cutting lists.

#include "Laybook/commands/CutMarksCommand.h"
#include "Laybook/commands/MarkerUndoRedoCommand.h"

#include <boost/weak_ptr.hpp>

#include <vector>

namespace KivSystem {

class CSetCutViewCommand : public CMarkerUndoRedoCommand
{
    Q_OBJECT

public:
    CSetCutViewCommand(boost::shared_ptr<Document> document, bool cutView);

    boost::shared_ptr<Document> document() const override { return Doc.lock(); }
    void redo() override;
    void undo() override;

    // FatalError "Unexpected error in Cut View." when a fabric's layers do not match
    // the document's or a step fails; the drawing's two cut-view flags stay set then.
    void setCutView(bool cutView);

    boost::weak_ptr<Document> Doc;
    bool Cut_View = false;

    // What entering changes in the marker, read before the first entry: the cut rank
    // of every placed polygon and the free punches of every layer, fabric by fabric in
    // chain order, and the cut-view-used flag. Undoing the entry gives them back.
    struct Avant_Entree
    {
        bool Lu = false;
        bool Utilisee = false;
        std::vector<short> Rangs;
        std::vector<CPunchesRecord> Poincons;
    };
    Avant_Entree Avant_Vue;

signals:
    void changed(bool cutView);
};

} // namespace KivSystem
