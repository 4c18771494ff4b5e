// The symbol of a punch hole, from its punch record.

#include "Laybook/render/MarkerRender.h"

#include "KivCore/core/Exceptions.h"

namespace KivSystem {

void CMarkerRender::drawPunchHole(CDbMarkerDrawing const*, short, double, CDbMarkPointObject) const
{
    KIV_NOT_BUILT_YET();
}

} // namespace KivSystem
