#pragma once

// Records a quarter turn of placed groups: the turned groups stay in the document,
// their clones hold the state before the turn. When the turned piece belongs to a
// linked block, the saved linked block holds the record's other state and every
// undo and redo trades it with the group's own.

#include "Laybook/commands/SnapshotCommand.h"

namespace KivSystem {

class CRotateCommand : public CSnapshotCommand
{
    Q_OBJECT

public:
    // Undo text "Rotate".
    explicit CRotateCommand(boost::shared_ptr<Document> document);

    // The first turned group's linked block, then the base.
    void redo() override;
    // The first clone's linked block, then the base.
    void undo() override;

    // Turns one group and slides it; true when it was turned.
    bool rotate(CDbGrPolysObject* group, bool force, bool reverse);
    // rotate() with the linked-block bookkeeping around it.
    bool treatRotate(CDbGrPolysObject* group, bool force, bool reverse);
    // Turns the current piece of the piece table by a quarter.
    bool treatRotateTable(bool unused);

signals:
    void changed();
};

} // namespace KivSystem
