#pragma once

// Records a mirror of one placed group: the mirrored group stays in the document, its
// clone holds the state before. A piece's linked block follows the mirror through the
// saved linked block, traded with the group's own at every undo and redo.

#include "Laybook/commands/SnapshotCommand.h"

namespace KivSystem {

class CSymmetyCommand : public CSnapshotCommand
{
    Q_OBJECT

public:
    // Undo text "Symmetry".
    explicit CSymmetyCommand(boost::shared_ptr<Document> document);

    // The first mirrored group's linked block, then the base. After a chart mirror,
    // every redo but the first mirrors the chart's piece again.
    void redo() override;
    // The first clone's linked block, then the base. After a chart mirror, the same
    // mirror again brings the piece back.
    void undo() override;

    // aboutX mirrors across the horizontal middle line of the group's rectangle (y is
    // reflected), else across the vertical one. True when mirrored. A refusal warns (a
    // detached group silently); the clone is listed before the mirror, the group only
    // once everything succeeded, and a failing mirror or slide gives the group its
    // contents and its block its record back, listing nothing.
    bool Symmety(CDbGrPolysObject* group, bool aboutX, bool force);
    // Mirrors the current piece of the piece table during a pattern refresh; true when
    // no piece is current (nothing done). False without a refresh record or when the
    // chart refuses.
    bool SymmetyTable(bool aboutX, bool unused);

signals:
    void changed();

private:
    // The chart operation SymmetyTable ran, 0 for none.
    short Operation_Charte = 0;
    bool Charte_Premier_Redo = true;
};

} // namespace KivSystem
