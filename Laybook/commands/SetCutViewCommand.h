#pragma once

// Entering and leaving the cut view as an undo step. Entering rebuilds every layer's
// cutting list in the default order, so ranks clicked in an earlier visit are lost
// when the view is entered again; leaving destroys the cutting lists. The entry sits
// on the marker's stack, the clicks and the exit on the cut view's, which either
// switch empties: once the view is left, the entry stands for the whole visit.

#include "Laybook/commands/CutMarksCommand.h"
#include "Laybook/commands/MarkerUndoRedoCommand.h"

#include <boost/weak_ptr.hpp>

#include <unordered_map>
#include <vector>

namespace KivSystem {

class CDbGrPolysObject;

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

    // What a visit changes in the marker: the cut rank of every placed polygon, the
    // free punches of every layer, fabric by fabric, and the cut-view-used flag. The
    // ranks go by group, in the order of its polygons and their cut-down parts, not by
    // place in the chains: a pick or an older step's undo and redo may chain the same
    // groups in another order, and an exchange of contents gives a group copies of its
    // polygons. The keys are never read through.
    struct Releve_Vue
    {
        bool Lu = false;
        bool Utilisee = false;
        std::unordered_map<CDbGrPolysObject const*, std::vector<short>> Rangs;
        std::vector<CPunchesRecord> Poincons;
    };
    // Read before the first entry; undoing the entry gives it back.
    Releve_Vue Avant_Vue;
    // Read when the entry is undone after the view was left: what the visit left, which
    // the entry's redo gives back without entering the view again (the clicks that
    // made it went with the cut view's history). An entry undone while the view is
    // open has none, and its redo enters the view again.
    Releve_Vue Fin_Visite;

signals:
    void changed(bool cutView);
};

} // namespace KivSystem
