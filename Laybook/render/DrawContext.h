#pragma once

// What every drawing routine of the marker renderer needs besides the marker: the
// painter, a copy of the view filter's mask, an optional grading nest, whether the
// painter's vertical axis points upward, whether black and white are exchanged on a
// dark background, and the graphics item and scene being painted. None is owned.

#include "Laybook/marker/document/MarkerFilter.h"

#include <Qt>

class QColor;
class QGraphicsItem;
class QGraphicsScene;
class QPainter;
class t_Gradation;

namespace KivSystem {

class DrawContext
{
public:
    DrawContext(QPainter* painter, ViewFilter const& filter, t_Gradation* gradation, bool invertY,
                QGraphicsItem* item, QGraphicsScene* scene);

    // The pen and brush setters all drawing goes through; 100 leaves the colour unlightened.
    void setPen(QColor const& colour, int percent) const;
    void setPen(Qt::PenStyle style) const;
    void setPen(Qt::PenStyle style, QColor const& colour, int percent) const;
    void setPenLighterColor(int percent) const;

    QPainter* painter;
    MarkerFilter filter;
    t_Gradation* gradation;
    bool invertY;
    bool swapBlackWhite = false;
    QGraphicsItem* item;
    QGraphicsScene* scene;
};

} // namespace KivSystem
