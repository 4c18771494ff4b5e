#include "Laybook/jobs/KivSvgGenerator.h"

#include "KivCore/core/Exceptions.h"

namespace KivSystem {

void CDbKivSvgGenerator::exportPolygone(QDomElement&, SvgOptions const&, CDbMarkerDrawing const*, CDbTissusObject*,
                                        CDbPolygone*, bool, bool, bool, short, bool, short, bool, bool)
{
    KIV_NOT_BUILT_YET();
}

void CDbKivSvgGenerator::Coupe_Une_Portion_Contour(QDomElement&, CDbVecteursObjectTable*, short, short, short, bool,
                                                   bool, bool)
{
    KIV_NOT_BUILT_YET();
}

void CDbKivSvgGenerator::exportContourLine(QDomElement&, CDbTissusObject*, CDbPolygone const*, CDbVecteursObjectTable*,
                                           bool, short)
{
    KIV_NOT_BUILT_YET();
}

void CDbKivSvgGenerator::exportContour(QDomElement&, CDbTissusObject*, CDbPolygone*, bool, bool, bool)
{
    KIV_NOT_BUILT_YET();
}

void CDbKivSvgGenerator::exportOutlineSection(QDomElement&, QVector<QPointF>, QString const&)
{
    KIV_NOT_BUILT_YET();
}

void CDbKivSvgGenerator::exportNotch(QDomElement&, CDbMarkPointObject const&, int)
{
    KIV_NOT_BUILT_YET();
}

void CDbKivSvgGenerator::exportSimpleNotch(QDomElement&, SvgOptions const&, double, double, double, double)
{
    KIV_NOT_BUILT_YET();
}

void CDbKivSvgGenerator::exportDoubleNotch(QDomElement&, SvgOptions const&, double, double, double, double)
{
    KIV_NOT_BUILT_YET();
}

void CDbKivSvgGenerator::exportVNotch(QDomElement&, SvgOptions const&, double, double, double, double)
{
    KIV_NOT_BUILT_YET();
}

void CDbKivSvgGenerator::exportInsideNotch(QDomElement&, SvgOptions const&, t_Point_Caract const&, QPointF const&,
                                           double, double)
{
    KIV_NOT_BUILT_YET();
}

void CDbKivSvgGenerator::exportVectorGroups(QDomElement&, SvgOptions const&, CDbVecteursObjectTable*, CDbPolygone*)
{
    KIV_NOT_BUILT_YET();
}

void CDbKivSvgGenerator::exportVMark(QDomElement&, SvgOptions const&, double, double)
{
    KIV_NOT_BUILT_YET();
}
} // namespace KivSystem
