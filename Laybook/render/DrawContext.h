#pragma once

// What every drawing routine of the marker renderer needs besides the marker: the
// painter, a copy of the view filter's mask, an optional grading nest, whether the
// painter's vertical axis points upward, whether black and white are exchanged on a
// dark background, and the graphics item and scene being painted. None is owned.
//
// Every pen and brush of the renderer is set through the setters here, so that the
// lightening and the black and white exchange are the same everywhere.

#include "KivCore/core/KivInit.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/marker/document/MarkerFilter.h"

#include <QTransform>
#include <Qt>

class QColor;
class QGraphicsItem;
class QGraphicsScene;
class QPainter;
class t_Gradation;
class t_Point_KIV;
struct t_Nb_Break_Pour_Index;

namespace KivSystem {

class DrawContext
{
public:
    // Only the filter's mask is copied, not its visible sizes. Without an application,
    // a main window or a dark scene background, black and white stay as they are.
    DrawContext(QPainter* painter, ViewFilter const& filter, t_Gradation* gradation, bool invertY,
                QGraphicsItem* item, QGraphicsScene* scene);

    // 100 leaves the colour unlightened. Only setPen(colour, percent) exchanges black
    // and white.
    void setPen(QColor const& colour, int percent) const;
    void setPen(Qt::PenStyle style) const;
    void setPen(Qt::PenStyle style, QColor const& colour, int percent) const;
    void setPenLighterColor(int percent) const;
    void setBrush(QColor const& colour, int percent) const;
    void setBrush(Qt::BrushStyle style) const;
    void setBrush(Qt::BrushStyle style, QColor const& colour, int percent) const;
    void setPenSelectionColor() const {}

    // Saves the painter; the painter is restored once, when the last holder of the
    // baton ends without releasing it.
    RelayBaton savePainterState() const;
    // The transform in force; the painter is left with the identity.
    QTransform resetTransform() const;
    // (0, 0) for a null point; the position for the size breaks when the filter shows
    // graded positions (0x4), else the base position.
    t_Point2D gradedPos(t_Point_KIV const* point, t_Nb_Break_Pour_Index const& breaks) const;

    // The lightened colour of the setters: lighter by the percentage, greyer by half as
    // much again.
    static QColor lightened(QColor const& colour, int percent);

    QPainter* painter;
    MarkerFilter filter;
    t_Gradation* gradation;
    bool invertY;
    bool swapBlackWhite = false;
    QGraphicsItem* item;
    QGraphicsScene* scene;
};

} // namespace KivSystem
