// Notches, the match square and the cutting symbols drawn at contour points, and the
// two-coloured cross of a swatch crossing.
//
// Notch and match-square points are marker positions and follow the print scale;
// the cutting symbols are sized in device pixels around the point they are given.

#include "Laybook/render/MarkerRender.h"

#include "Laybook/base/MarkerNumeric.h"
#include "Laybook/io/KivIO.h"
#include "Laybook/render/DrawContext.h"

#include <QLineF>
#include <QPainter>
#include <QPointF>
#include <QVector>

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace KivSystem {

namespace {

// An infinite coordinate fails as well as a NaN, and one bad point fails the whole list. Drawing
// code calls this on all the points of a symbol before the painter sees any of them, so no part of
// a symbol is left on the drawing.
bool Crans_Points_Finis(std::initializer_list<QPointF> points)
{
    return std::all_of(points.begin(), points.end(),
                       [](QPointF const& p) { return std::isfinite(p.x()) && std::isfinite(p.y()); });
}

// One drawLines call for the strokes (two points each); a symbol holding a point that
// is not a number is left out whole.
void Crans_Traits(QPainter* painter, std::initializer_list<QPointF> ends)
{
    if (!Crans_Points_Finis(ends))
        return;
    QVector<QLineF> lines;
    // Looking one step ahead keeps the second read inside the list: with three points the first
    // two make a line and the odd one is dropped.
    for (auto it = ends.begin(); it != ends.end() && it + 1 != ends.end(); it += 2)
        lines.append(QLineF(*it, *(it + 1)));
    painter->drawLines(lines);
}

// The line is left open between the last and the first point. A closed symbol must therefore
// repeat its first point at the end, while the notches rely on the gap to keep their base open.
void Crans_Polyligne(QPainter* painter, std::initializer_list<QPointF> points)
{
    if (!Crans_Points_Finis(points))
        return;
    QVector<QPointF> const polyline(points);
    painter->drawPolyline(polyline);
}

// The notch's base point B and its vector v, from a contour point.
struct Crans_Base
{
    QPointF b;
    // Carries the length of the notch as well as its direction: the tip of a simple notch is b +
    // v.
    QPointF v;
    // v turned a quarter turn anticlockwise.
    QPointF n() const { return QPointF(-v.y(), v.x()); }
};

// Only the base is shifted by dx0, and only along x; the vector is relative to it. Both are still
// unscaled, so callers multiply by printScale once the points are built.
Crans_Base Crans_Base_De(double dx0, CDbMarkPointObject const& point)
{
    return {QPointF(dx0 + point.x, point.y), QPointF(point.Direction_Notch_X, point.Direction_Notch_Y)};
}

} // namespace

void CMarkerRender::Dessiner_Une_Notche(CDbMarkerDrawing const* drawing, short section, double dx0,
                                        CDbMarkPointObject const& point) const
{
    switch (point.Caracteristique) {
    case 2:
        Dessine_Simple_Notch(drawing, section, dx0, point);
        break;
    case 3:
        Dessine_Double_Notch(drawing, section, dx0, point);
        break;
    case 4:
        Dessine_V_Notch(drawing, section, dx0, point);
        break;
    case 10:
        Dessine_User_Notch(drawing, section, dx0, point);
        break;
    // A point with any other characteristic draws nothing.
    default:
        break;
    }
}

void CMarkerRender::Dessine_Simple_Notch(CDbMarkerDrawing const*, short, double dx0,
                                         CDbMarkPointObject const& point) const
{
    if (!Peut_Dessiner())
        return;
    Crans_Base const c = Crans_Base_De(dx0, point);
    double const p = printScale;
    // Scaling the sum enlarges position and length together: with printScale 2, dx0 10, point (5,
    // 3) and v (0, 1), the stroke runs from (30, 6) to (30, 8).
    Crans_Traits(context->painter, {p * c.b, p * (c.b + c.v)});
}

void CMarkerRender::Dessine_Double_Notch(CDbMarkerDrawing const*, short, double dx0,
                                         CDbMarkPointObject const& point) const
{
    if (!Peut_Dessiner())
        return;
    Crans_Base const c = Crans_Base_De(dx0, point);
    // n() keeps the length of v, so the two strokes stand as far apart as they are long: v (0, 2)
    // gives half (-1, 0), hence strokes at x + 1 and x - 1, two apart.
    QPointF const half = c.n() / 2;
    double const p = printScale;
    // The points are read in pairs, which gives two separate parallel strokes with nothing joining
    // their tips.
    Crans_Traits(context->painter,
                 {p * (c.b - half), p * (c.b - half + c.v), p * (c.b + half + c.v), p * (c.b + half)});
}

void CMarkerRender::Dessine_V_Notch(CDbMarkerDrawing const*, short, double dx0, CDbMarkPointObject const& point) const
{
    if (!Peut_Dessiner())
        return;
    Crans_Base const c = Crans_Base_De(dx0, point);
    QPointF const half = c.n() / 2;
    double const p = printScale;
    // Base corner, tip, other base corner: for a base at (0, 0) and v (0, 2) the points are (1,
    // 0), (0, 2) and (-1, 0).
    Crans_Polyligne(context->painter, {p * (c.b - half), p * (c.b + c.v), p * (c.b + half)});
}

// Here v gives only the direction, and the sizes come from Inside_Notch. Which of those sizes are
// zero selects the shape: a stroke, a T, or an outline open at the base.
void CMarkerRender::Dessine_User_Notch(CDbMarkerDrawing const*, short, double dx0,
                                       CDbMarkPointObject const& point) const
{
    if (!Peut_Dessiner())
        return;
    Crans_Base const c = Crans_Base_De(dx0, point);
    // A null vector has no direction, and the divisions by its norm below would give no usable
    // points.
    if (Egal_Zero_KIV(c.v.x()) && Egal_Zero_KIV(c.v.y()))
        return;
    double const p = printScale;
    double const length = point.Inside_Notch.Reel_1;
    double const baseWidth = point.Inside_Notch.Reel_2;
    double const endWidth = point.Inside_Notch.Reel_3;
    // Without a length of its own the notch falls back to the simple one, drawn to the full length
    // of v; both widths are ignored.
    if (Egal_Zero_KIV(length)) {
        Crans_Traits(context->painter, {p * c.b, p * (c.b + c.v)});
        return;
    }
    double const norm = std::hypot(c.v.x(), c.v.y());
    QPointF const d = c.v / norm;
    // A quarter turn keeps the length, so the same norm makes both d and n unit vectors, and the
    // length and widths can be applied to them directly.
    QPointF const n = c.n() / norm;
    QPointF const t = c.b + length * d;
    bool const noBase = Egal_Zero_KIV(baseWidth);
    bool const noEnd = Egal_Zero_KIV(endWidth);
    if (noBase && noEnd) {
        Crans_Traits(context->painter, {p * t, p * c.b});
    } else if (noBase) {
        // A stem from the base to the end, then a bar of endWidth centred across it.
        Crans_Traits(context->painter, {p * c.b, p * t, p * (t + endWidth / 2 * n), p * (t - endWidth / 2 * n)});
    } else {
        // For base (0, 0), v (0, 2), length 6, base width 4 and end width 2, the corners are (-2,
        // 0), (-1, 6), (1, 6) and (2, 0). An end width of zero brings the middle two together,
        // which makes a V.
        Crans_Polyligne(context->painter,
                        {p * (c.b + baseWidth / 2 * n), p * (t + endWidth / 2 * n), p * (t - endWidth / 2 * n),
                         p * (c.b - baseWidth / 2 * n)});
    }
}

void CMarkerRender::Dessine_Match(CDbMarkerDrawing const*, short, double dx0, t_Point2D const& point) const
{
    if (!Peut_Dessiner())
        return;
    double const e = 1.0 / deviceScale;
    QPointF const c = printScale * QPointF(dx0 + point.x, point.y);
    // The square is three device pixels wide and starts one before the point: at deviceScale 1 a
    // centre of 10 gives 9 to 12, so pixel 10 is the middle one. The position follows printScale,
    // the size does not.
    QPointF const from = c - QPointF(e, e);
    QPointF const to = c + QPointF(2 * e, 2 * e);
    if (!Crans_Points_Finis({from, to}))
        return;
    // Filled with the current pen's colour, so the caller chooses it by setting the pen.
    context->painter->fillRect(QRectF(from, to), context->painter->pen().color());
}

// The point is used as given, with neither dx0 nor printScale applied, so it must already be in
// the painter's coordinates. The other cutting symbols share this rule.
void CMarkerRender::Dessiner_Losange(CDbMarkerDrawing const*, short, t_Point2D const& point) const
{
    if (!Peut_Dessiner())
        return;
    // Dividing by deviceScale cancels the zoom: at deviceScale 2 the half diagonal is 1.5 units,
    // still three pixels.
    double const c = 3.0 / deviceScale;
    double const X = point.x;
    double const Y = point.y;
    Crans_Polyligne(context->painter, {{X + c, Y}, {X, Y - c}, {X - c, Y}, {X, Y + c}, {X + c, Y}});
}

void CMarkerRender::Dessiner_Monte_Descend(CDbMarkerDrawing const* drawing, short section, t_Point2D const& point) const
{
    Dessiner_Losange(drawing, section, point);
}

void CMarkerRender::Dessiner_Octogone(CDbMarkerDrawing const*, short, t_Point2D const& point) const
{
    if (!Peut_Dessiner())
        return;
    double const a = 2.0 / deviceScale;
    double const b = 4.0 / deviceScale;
    double const X = point.x;
    double const Y = point.y;
    // The upright and level sides are four pixels long and the slanted ones about 2.8, so the
    // octagon is not quite regular.
    Crans_Polyligne(context->painter,
                    {{X + b, Y - a},
                     {X + b, Y + a},
                     {X + a, Y + b},
                     {X - a, Y + b},
                     {X - b, Y + a},
                     {X - b, Y - a},
                     {X - a, Y - b},
                     {X + a, Y - b},
                     {X + b, Y - a}});
}

void CMarkerRender::Dessiner_Hexagon(CDbMarkerDrawing const*, short, t_Point2D const& point) const
{
    if (!Peut_Dessiner())
        return;
    double const a = 4.0 / deviceScale;
    double const b = 2.0 / deviceScale;
    // Used as the symbol has always been drawn, not 2 * sqrt(3).
    double const h = 3.464 / deviceScale;
    double const X = point.x;
    double const Y = point.y;
    // The slanted sides span 2 by 3.464 pixels, which makes them about 4 long, like the level
    // ones.
    Crans_Polyligne(
        context->painter,
        {{X + a, Y}, {X + b, Y + h}, {X - b, Y + h}, {X - a, Y}, {X - b, Y - h}, {X + b, Y - h}, {X + a, Y}});
}

void CMarkerRender::Dessiner_Etoile4(CDbMarkerDrawing const*, short, t_Point2D const& point) const
{
    if (!Peut_Dessiner())
        return;
    double const e = 4.0 / deviceScale;
    double const X = point.x;
    double const Y = point.y;
    Crans_Traits(context->painter, {{X + e, Y}, {X - e, Y}, {X, Y + e}, {X, Y - e}});
}

void CMarkerRender::Dessiner_Etoile8(CDbMarkerDrawing const*, short, t_Point2D const& point) const
{
    if (!Peut_Dessiner())
        return;
    double const e = 4.0 / deviceScale;
    // Diagonal arms end at (3, 3), about 4.2 pixels from the centre, close to the 4 of the
    // straight arms.
    double const w = 3.0 / deviceScale;
    double const X = point.x;
    double const Y = point.y;
    Crans_Traits(context->painter,
                 {{X + e, Y},
                  {X - e, Y},
                  {X, Y + e},
                  {X, Y - e},
                  {X + w, Y - w},
                  {X - w, Y + w},
                  {X + w, Y + w},
                  {X - w, Y - w}});
}

void CMarkerRender::Dessiner_Debut_Symetrique(CDbMarkerDrawing const* drawing, short section,
                                              t_Point2D const& point) const
{
    Dessiner_Octogone(drawing, section, point);
    // The arms reach 4 pixels, exactly to the middle of the octagon's straight sides; changing one
    // size means changing the other.
    Dessiner_Etoile4(drawing, section, point);
}

void CMarkerRender::Dessiner_Fin_Symetrique(CDbMarkerDrawing const* drawing, short section,
                                            t_Point2D const& point) const
{
    Dessiner_Octogone(drawing, section, point);
    // The diagonal arms end at (3, 3), the middle of the slanted side from (4, 2) to (2, 4), so
    // all eight arms touch the octagon.
    Dessiner_Etoile8(drawing, section, point);
}

void CMarkerRender::Dessiner_Internal_Start_Point(CDbMarkerDrawing const* drawing, short section,
                                                  t_Point2D const& point, short number) const
{
    if (!Peut_Dessiner())
        return;
    Dessiner_Hexagon(drawing, section, point);
    // The anchor lies 8 pixels right of the point, 4 beyond the hexagon's right corner.
    double const x = point.x + 8.0 / deviceScale;
    if (!Crans_Points_Finis({QPointF(x, point.y)}))
        return;
    // drawText reads its anchor from the notch-vector pair.
    CDbMarkPointObject anchor;
    anchor.Direction_Notch_X = static_cast<float>(x);
    anchor.Direction_Notch_Y = static_cast<float>(point.y);
    drawText(QString::number(number), anchor, 0);
}

// Draws the diagonals of a square around the centre, one in each colour. The limits apply before
// printScale, so centre, halfSize and maximumY share the same unscaled units.
void CMarkerRender::DrawStar(t_Point2D const& centre, double halfSize, RGBColor const& first, RGBColor const& second,
                             double maximumY) const
{
    if (!Peut_Dessiner())
        return;
    // Clipped to the fabric below and on the left, and to its width above; x2 is
    // never clipped.
    double const x1 = std::max(centre.x - halfSize, 0.0);
    double const x2 = centre.x + halfSize;
    double const y1 = std::max(centre.y - halfSize, 0.0);
    // Clipping moves the corners and the diagonals then join the moved ones, so the slope can
    // change: centre (1, 5) with halfSize 2 and a maximum of 10 gives x from 0 to 3 and y from 3
    // to 7.
    double const y2 = std::min(centre.y + halfSize, maximumY);
    double const p = printScale;
    if (!Crans_Points_Finis({QPointF(x1, y1), QPointF(x2, y2)}))
        return;
    // Taken before the first pen change, so that the state saved still holds the caller's pen.
    RelayBaton const baton = context->savePainterState();
    context->setPen(classicConvert<QColor, RGBColor>(first), 100);
    Crans_Traits(context->painter, {p * QPointF(x1, y1), p * QPointF(x2, y2)});
    context->setPen(classicConvert<QColor, RGBColor>(second), 100);
    Crans_Traits(context->painter, {p * QPointF(x1, y2), p * QPointF(x2, y1)});
}

} // namespace KivSystem
