#include "Laybook/jobs/KivSvgGenerator.h"

#include "KivCore/core/Exceptions.h"

namespace KivSystem {

void CDbKivSvgGenerator::exportGuideLine(QDomElement&, SvgOptions const&, CDbMarkerDrawing const*, CDbTissusObject*,
                                         short, double, bool, short*)
{
    KIV_NOT_BUILT_YET();
}

void CDbKivSvgGenerator::exportRightLine(QDomElement&, SvgOptions const&, Groupe_Objet*, CDbMarkPointObject const&,
                                         CDbPolygone*)
{
    KIV_NOT_BUILT_YET();
}

} // namespace KivSystem
