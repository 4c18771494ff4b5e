#pragma once

// The two ends of a symmetrical cut, clicked one after the other in the chart tool
// view: the first click marks the first end, the second marks the other end and
// moves the cut start to the first; unsetting cancels both ends.

#include "Laybook/commands/CutMarksCommand.h"

namespace KivSystem {

class CSymmetricalCutCommand : public CCutMarksCommand
{
    Q_OBJECT

public:
    // index: 1-based, on the polygon's current contour.
    CSymmetricalCutCommand(boost::shared_ptr<Document> document, CDbPolygone* polygon, bool set, short index);

    // Nothing without a drawing or a tool view.
    void changeSymmetricalCut(bool set);

    // Not owned.
    CDbPolygone* Polygone = nullptr;
    short Index = 1;

signals:
    void changed();

private:
    void Appliquer(bool set) override { changeSymmetricalCut(set); }
    std::vector<CDbPolygone*> Polygones_A_Relever() const override { return {Polygone}; }
};

} // namespace KivSystem
