#include "Laybook/marker/fabrics/MarquesRepriseObject.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/geo/Rect_Reel.h"

#include <QCoreApplication>
#include <cmath>
#include <limits>

namespace KivSystem {

CDbMarquesRepriseObject::CDbMarquesRepriseObject(double step, double length)
{
    double const quotient = length / step;
    // A zero step, or a quotient beyond 16 bits, would give no count at all: refused
    // like a negative one rather than converted.
    if (!std::isfinite(quotient) || quotient < 0.0 || quotient >= std::numeric_limits<short>::max() + 1.0)
        KIV_FAIL("Unexpected error.");
    short const count = static_cast<short>(quotient);
    double debut = 0.0;
    double fin = length;
    for (int i = 1; i <= count; ++i) {
        debut += step;
        fin -= step;
        // Left and bottom: the zone counted from the start; top and right: from the end.
        Marques.append(Rect_Reel(debut, fin, fin, debut));
    }
}

void Evaluer_marques_de_reprise(CDbMarkerDrawing const*, CDbTissusObject*, bool, short*)
{
    KIV_NOT_BUILT_YET();
}

} // namespace KivSystem
