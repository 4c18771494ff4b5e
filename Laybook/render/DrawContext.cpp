#include "Laybook/render/DrawContext.h"

#include "KivCore/core/Exceptions.h"

#include <QColor>

namespace KivSystem {

// Building a context reads the application's main window.
DrawContext::DrawContext(QPainter* painter, ViewFilter const&, t_Gradation* gradation, bool invertY,
                         QGraphicsItem* item, QGraphicsScene* scene)
    : painter(painter), filter(0), gradation(gradation), invertY(invertY), item(item), scene(scene)
{
    KIV_NOT_BUILT_YET();
}

void DrawContext::setPen(QColor const&, int) const
{
    KIV_NOT_BUILT_YET();
}

void DrawContext::setPen(Qt::PenStyle) const
{
    KIV_NOT_BUILT_YET();
}

void DrawContext::setPen(Qt::PenStyle, QColor const&, int) const
{
    KIV_NOT_BUILT_YET();
}

void DrawContext::setPenLighterColor(int) const
{
    KIV_NOT_BUILT_YET();
}

} // namespace KivSystem
