#pragma once

// Marking or unmarking lift-and-plunge points in the chart tool view, on the outline
// or on internal points, one vertex or all of a piece at once; the tool view puts the
// same mark on the paired piece.

#include "Laybook/commands/CutMarksCommand.h"
#include "Laybook/marker/contours/MarkPointObject.h"

namespace KivSystem {

class CLiftPludgeCommand : public CCutMarksCommand
{
    Q_OBJECT

public:
    CLiftPludgeCommand(boost::shared_ptr<Document> document, CDbMarkPointObject const& point, bool set,
                       bool removeAll);

    // Whether the command would act at its point; changes nothing.
    bool testActiveLiftPludge();
    // Nothing without a tool view.
    void activeLiftPludge(bool set);

    CDbMarkPointObject Point;
    bool Tout_Retirer = false;

signals:
    void changed();

private:
    void Appliquer(bool set) override { activeLiftPludge(set); }
};

} // namespace KivSystem
