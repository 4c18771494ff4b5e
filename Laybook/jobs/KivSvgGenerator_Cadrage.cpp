#include "Laybook/jobs/KivSvgGenerator.h"

#include "KivCore/core/Exceptions.h"

namespace KivSystem {

std::pair<double, double> CDbKivSvgGenerator::getGuidelineOffset(CDbMarkerDrawing const*, CDbTissusObject*, short*)
{
    KIV_NOT_BUILT_YET();
}

std::pair<double, double> CDbKivSvgGenerator::getOutsideOffset(CDbMarkerDrawing const*, CDbTissusObject*, bool)
{
    KIV_NOT_BUILT_YET();
}

void CDbKivSvgGenerator::exportLinesSeparationLayers(QDomElement&, SvgOptions const&, CDbMarkerDrawing const*,
                                                     CDbTissusObject*, short*)
{
    KIV_NOT_BUILT_YET();
}

void CDbKivSvgGenerator::exportCadrageTissusMultilayers(QDomElement&, SvgOptions const&, CDbMarkerDrawing const*,
                                                        CDbTissusObject*)
{
    KIV_NOT_BUILT_YET();
}

void CDbKivSvgGenerator::exportPlaidStripes(QDomElement&, SvgOptions const&, CDbMarkerDrawing const*, CDbTissusObject*,
                                            short*)
{
    KIV_NOT_BUILT_YET();
}

void CDbKivSvgGenerator::exportPropageEchantillon(QDomElement&, SvgOptions const&, CDbMarkerDrawing const*,
                                                  CDbTissusObject*, short, short, double, double, short*)
{
    KIV_NOT_BUILT_YET();
}

void CDbKivSvgGenerator::exportMarkRepeatedly(QDomElement&, SvgOptions const&, CDbMarkerDrawing const*,
                                              CDbTissusObject*)
{
    KIV_NOT_BUILT_YET();
}

void CDbKivSvgGenerator::exportMarkIntY(QDomElement&, SvgOptions const&, double, double, bool)
{
    KIV_NOT_BUILT_YET();
}

} // namespace KivSystem
