/*
 * Changes the pen, brush and transform of a painter the context only points to, so its const
 * methods still alter what is drawn next. The setters copy the current pen or brush, change its
 * style, colour or both, and set the copy back, leaving the other properties as they were.
 * Percentages given to them share one lightening step. Point positions are read through gradedPos,
 * which depends on the filter.
 */
#include "Laybook/render/DrawContext.h"

#include "KivCore/app/KivApplication.h"
#include "KivCore/core/KivColor.h"
#include "KivCore/windows/MainWindow.h"
#include "Laybook/pattern/grading/Gradation_Vecteur.h"
#include "Laybook/pattern/points/Point_KIV.h"

#include <QColor>
#include <QCoreApplication>
#include <QPainter>

namespace KivSystem {

namespace {

// The exchange follows the main window's scene background; programs and tests without
// an application or a main window keep black and white as they are.
bool Fond_De_Scene_Sombre()
{
    // KivApplication::instance() throws without an application object.
    KivApplication const* application = qobject_cast<KivApplication*>(QCoreApplication::instance());
    if (application == nullptr || application->mainWindow() == nullptr)
        return false;
    return KivColor::chooseForegroundColor(application->mainWindow()->sceneBgColor()) == QColor(Qt::white);
}

} // namespace

DrawContext::DrawContext(QPainter* painter, ViewFilter const& filter, t_Gradation* gradation, bool invertY,
                         QGraphicsItem* item, QGraphicsScene* scene)
    : painter(painter), filter(0), gradation(gradation), invertY(invertY), item(item), scene(scene)
{
    this->filter = filter;
    // Read once, here: a scene background changed later does not reach this context.
    swapBlackWhite = Fond_De_Scene_Sombre();
}

QColor DrawContext::lightened(QColor const& colour, int percent)
{
    // KivColor::lighter applies the inverted scheme itself.
    QColor const lighter = KivColor::lighter(colour, percent);
    // The grey value lies half as far again from 100 as the percentage, in whole numbers: 150
    // gives 175, 80 gives 70.
    int const grey = percent + (percent - 100) / 2;
    return KivColor::moreGray(lighter, grey);
}

void DrawContext::setPen(QColor const& colour, int percent) const
{
    QColor c = colour;
    if (swapBlackWhite) {
        // The else keeps a black just turned white from being turned back. The exchange comes
        // before the lightening, which then works on the exchanged colour.
        if (c == QColor(Qt::black))
            c = QColor(Qt::white);
        else if (c == QColor(Qt::white))
            c = QColor(Qt::black);
    }
    if (percent != 100)
        c = lightened(c, percent);
    QPen pen = painter->pen();
    pen.setColor(c);
    painter->setPen(pen);
}

void DrawContext::setPen(Qt::PenStyle style) const
{
    QPen pen = painter->pen();
    pen.setStyle(style);
    painter->setPen(pen);
}

void DrawContext::setPen(Qt::PenStyle style, QColor const& colour, int percent) const
{
    QPen pen = painter->pen();
    pen.setStyle(style);
    pen.setColor(percent != 100 ? lightened(colour, percent) : colour);
    painter->setPen(pen);
}

void DrawContext::setPenLighterColor(int percent) const
{
    // Starts from the pen's present colour, so the effect of repeated calls accumulates.
    QPen pen = painter->pen();
    pen.setColor(lightened(pen.color(), percent));
    painter->setPen(pen);
}

void DrawContext::setBrush(QColor const& colour, int percent) const
{
    QBrush brush = painter->brush();
    brush.setColor(percent != 100 ? lightened(colour, percent) : colour);
    painter->setBrush(brush);
}

void DrawContext::setBrush(Qt::BrushStyle style) const
{
    QBrush brush = painter->brush();
    brush.setStyle(style);
    painter->setBrush(brush);
}

void DrawContext::setBrush(Qt::BrushStyle style, QColor const& colour, int percent) const
{
    QBrush brush = painter->brush();
    brush.setStyle(style);
    brush.setColor(percent != 100 ? lightened(colour, percent) : colour);
    painter->setBrush(brush);
}

RelayBaton DrawContext::savePainterState() const
{
    QPainter* const p = painter;
    p->save();
    // The lambda holds the painter, not the context, so the baton does not need the context to
    // live on, only the painter.
    return RelayBaton([p] { p->restore(); });
}

QTransform DrawContext::resetTransform() const
{
    QTransform const old = painter->transform();
    // False replaces the transform instead of combining with it; the caller has to set the
    // returned one back.
    painter->setTransform(QTransform(), false);
    return old;
}

t_Point2D DrawContext::gradedPos(t_Point_KIV const* point, t_Nb_Break_Pour_Index const& breaks) const
{
    if (point == nullptr)
        return t_Point2D(0.0, 0.0);
    // The breaks count only when the filter shows 0x4; otherwise the point's own x and y are
    // returned.
    if (filter.isVisible(0x4)) {
        t_Point2D position;
        Transfert_Gradation_Dans_Absolue_Vitesse(point, breaks, &position);
        return position;
    }
    return t_Point2D(point->x, point->y);
}

} // namespace KivSystem
