#include "Laybook/jobs/KivSvgGenerator.h"

#include "KivCore/core/Exceptions.h"

namespace KivSystem {

void CDbKivSvgGenerator::exportPoinconKIV(QDomElement&, SvgOptions const&, double, double)
{
    KIV_NOT_BUILT_YET();
}

void CDbKivSvgGenerator::exportUserPunchHole(QDomElement&, SvgOptions const&, double, double, t_Punch_Carac*)
{
    KIV_NOT_BUILT_YET();
}

} // namespace KivSystem
