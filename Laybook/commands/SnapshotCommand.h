#pragma once

// The snapshot pattern of the commands that change placed groups in place: before a
// group changes, it is cloned and trades contents with its clone, so the group stays
// chained in its layer and the clone, in no layer, holds the state from before. The
// live groups and their clones sit at the same index of two lists, which applyChange
// hands to the base as (after, before); undo and redo then trade the contents back
// and forth and no group ever changes identity. The command owns its clones.

#include "Laybook/base/FailureText.h"
#include "Laybook/commands/MarkerUndoRedoCommand.h"
#include "Laybook/marker/groups/GrPolysObject.h"

#include <boost/weak_ptr.hpp>

#include <memory>

namespace KivSystem {

class CDbMarkerDrawing;

class CSnapshotCommand : public CMarkerUndoRedoCommand
{
public:
    explicit CSnapshotCommand(boost::shared_ptr<Document> const& document) : Doc(document) {}
    ~CSnapshotCommand() override
    {
        qDeleteAll(Clones);
        Clones.clear();
    }

    boost::shared_ptr<Document> document() const override { return Doc.lock(); }
    std::pair<QList<CDbMarkerObject*>, QList<CDbMarkerObject*>> applyChange() override
    {
        return {Groupes_Modifies, Clones};
    }

    QList<CDbMarkerObject*> Clones;
    QList<CDbMarkerObject*> Groupes_Modifies;

protected:
    // The current fabric and layer become the command's; the first selected group of
    // that layer, or null when there is none or no current layer. AssertionError once
    // the document or its content is gone.
    CDbGrPolysObject* Premier_Groupe_Selectionne(boost::shared_ptr<Document>& document, CDbMarkerDrawing*& drawing);

    // The clone is listed before anything else can fail, so it is never lost; a
    // refused exchange leaves the group as it was and lists nothing of it.
    void Photographier(CDbGrPolysObject* group, bool keepCutInfo, bool listGroup = true)
    {
        KIV_ASSERT(group != nullptr);
        std::unique_ptr<CDbMarkerObject> clone(group->clone(keepCutInfo));
        KIV_ASSERT(qobject_cast<CDbGrPolysObject*>(clone.get()) != nullptr);
        short err = 0;
        group->exchangeInfos(clone.get(), &err);
        if (err != 0)
            KIV_FAIL("Unexpected error.");
        Clones.append(clone.release());
        if (listGroup)
            Groupes_Modifies.append(group);
    }

    boost::weak_ptr<Document> Doc;
};

} // namespace KivSystem
