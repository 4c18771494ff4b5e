#include "Laybook/render/MarkerRender.h"

#include "KivCore/core/Exceptions.h"

namespace KivSystem {

// Building a renderer reads the settings and measures the painter's device.
CMarkerRender::CMarkerRender(DrawContext const& context) : context(&context), fontFamily(QStringLiteral("Courier"))
{
    KIV_NOT_BUILT_YET();
}

CMarkerRender::~CMarkerRender() = default;

void CMarkerRender::drawPolygonObject(CDbMarkerDrawing const*, CDbPolygone const*, short)
{
    KIV_NOT_BUILT_YET();
}

void CMarkerRender::drawGrPolysObject(CDbMarkerDrawing*, CDbTissusObject*, short, CDbGrPolysObject const*, short,
                                      bool) const
{
    KIV_NOT_BUILT_YET();
}

void CMarkerRender::drawTextObject(CDbMarkerDrawing const*, short, double, CDbTextObject*, bool, bool, short*) const
{
    KIV_NOT_BUILT_YET();
}

void CMarkerRender::drawLineObject(CDbMarkerDrawing const*, short, double, CDbLineObject*, bool, double, double) const
{
    KIV_NOT_BUILT_YET();
}

} // namespace KivSystem
