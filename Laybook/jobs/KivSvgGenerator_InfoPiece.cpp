// The information text written inside a placed polygon of a job document.

#include "Laybook/jobs/KivSvgGenerator.h"

#include "KivCore/core/Exceptions.h"

namespace KivSystem {

void CDbKivSvgGenerator::exportPolyInfoText(QDomElement&, SvgOptions const&, CDbMarkerDrawing const*, CDbTissusObject*,
                                            CDbPolygone*, short, bool, bool, short)
{
    KIV_NOT_BUILT_YET();
}

} // namespace KivSystem
