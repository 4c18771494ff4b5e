// A placed piece's information text, made of the items the plot options switch on,
// written inside its polygon in a job document.

#include "Laybook/jobs/KivSvgGenerator.h"

#include "KivCore/core/Exceptions.h"

namespace KivSystem {

void CDbKivSvgGenerator::exportPolyInfoText(QDomElement&, SvgOptions const&, CDbMarkerDrawing const*, CDbTissusObject*,
                                            CDbPolygone*, short, bool, bool, short)
{
    KIV_NOT_BUILT_YET();
}

} // namespace KivSystem
