#pragma once

// The splice marks of a fabric: one mark per step along the lay, each a rectangle whose
// bottom and left bound the zone counted from the start and whose top and right bound
// the zone counted from the end. A zone whose two values are still equal met no piece.

#include "Laybook/geo/Rect_Reel.h"

#include <QVector>

namespace KivSystem {

class CDbGrPolysObject;
class CDbMarkerDrawing;
class CDbTissusObject;

class CDbMarquesRepriseObject
{
public:
    // length / step marks, truncated; FatalError "Unexpected error." for a negative count.
    CDbMarquesRepriseObject(double step, double length);

    QVector<Rect_Reel> Marques;
};

void Evaluer_marques_de_reprise(CDbMarkerDrawing const* drawing, CDbTissusObject* fabric, bool stored, short* error);
void Set_Marques_Reprises_GrPolys(CDbTissusObject* fabric, CDbGrPolysObject* firstGroup, bool fromStart, bool fromEnd,
                                  double length, double offset);
void Set_Marques_De_Reprise(bool fromStart, bool fromEnd, CDbTissusObject* fabric, double length, double left,
                            double right);

} // namespace KivSystem
