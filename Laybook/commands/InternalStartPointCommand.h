#pragma once

// Marking or unmarking internal start points in the chart tool view, one vertex or
// all of a piece at once; the tool view puts the same mark on the paired piece.

#include "Laybook/commands/CutMarksCommand.h"
#include "Laybook/marker/contours/MarkPointObject.h"

namespace KivSystem {

class InternalStartPointCommand : public CCutMarksCommand
{
    Q_OBJECT

public:
    InternalStartPointCommand(boost::shared_ptr<Document> document, CDbMarkPointObject const& point, bool set,
                              bool removeAll);

    // Whether the command would act at its point; changes nothing.
    bool testActiveInt();
    // Nothing without a tool view. Only internal points take the mark.
    void activeInt(bool set);

    CDbMarkPointObject Point;
    bool Tout_Retirer = false;

signals:
    void changed();

private:
    void Appliquer(bool set) override { activeInt(set); }
};

} // namespace KivSystem
