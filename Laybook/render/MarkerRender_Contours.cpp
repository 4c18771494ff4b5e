// Everything drawn from a contour list: outlines with their notches and match marks,
// piece fills, a hand-fused block's contour, point marks and a piece's inner links.
//
// A list holding a point that is not a number is left out whole: QPainter would draw
// it anywhere.

#include "Laybook/render/MarkerRender.h"

#include "Laybook/io/KivIO.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/links/MarkerTrait.h"
#include "Laybook/marker/links/TraitInfo.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/render/DrawContext.h"

#include <QBrush>
#include <QColor>
#include <QLineF>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>
#include <QTransform>
#include <QVector>

#include <cmath>

namespace KivSystem {

namespace {

// Both coordinates must pass: a NaN or an infinity in either x or y fails the test.
bool Contours_Point_Fini(t_Point2D const& point)
{
    return std::isfinite(point.x) && std::isfinite(point.y);
}

// Null for a missing list or one holding a point that is not a number.
CDbVecteursObjectTable const* Contours_Liste_Finie(t_Acces_Liste_Vecteurs const& handle)
{
    // The table is returned as it stands, not copied, so the result is only good while the
    // handle's list exists.
    CDbVecteursObjectTable const* const list = handle.Get_Table();
    if (list == nullptr)
        return nullptr;
    for (CDbMarkPointObject const& point : list->getPointObjectTable()) {
        if (!Contours_Point_Fini(point))
            return nullptr;
    }
    // An empty list passes the test and comes back non-null, so the callers check the number of
    // points before they read point 0.
    return list;
}

// Curve points still shape the outline. The callers use this test to leave out the marks that
// belong to the other points.
bool Contours_Point_De_Courbe(CDbMarkPointObject const& point)
{
    return point.Type_Vecteur == t_Point_Caract::k_Type_Point_De_Courbe;
}

// Draws the strokes of one mark all together or not at all. The point marks compute their ends
// from dx, deviceScale and printScale without testing them, so this is where a non-finite end is
// caught; a single bad stroke drops the whole mark rather than leaving half of it.
void Contours_Traits(QPainter* painter, QVector<QLineF> const& lines)
{
    for (QLineF const& line : lines) {
        if (!std::isfinite(line.x1()) || !std::isfinite(line.y1()) || !std::isfinite(line.x2())
            || !std::isfinite(line.y2()))
            return;
    }
    painter->drawLines(lines);
}

} // namespace

// The pen is chosen first, since both ways of drawing use it. Then either the cut view takes over,
// or one walk over the points collects the polyline and draws the marks as it meets them, and the
// outline is stroked last, over the marks.
void CMarkerRender::Dessine_Liste_Vect(CDbMarkerDrawing const* drawing, short section, double dx,
                                       t_Acces_Liste_Vecteurs const& list, bool notches, bool matches, short side,
                                       CDbCutInfoObject const& cutInfo, bool onFold, Rect_Reel const& rect, bool plain,
                                       RGBColor const* colour, bool mirroredX) const
{
    if (!Peut_Dessiner())
        return;
    CDbVecteursObjectTable const* const points = Contours_Liste_Finie(list);
    // A line needs two points. dx is tested along with the list because it is added to every x.
    if (points == nullptr || points->Get_Nb_Points() < 2 || !std::isfinite(dx))
        return;

    // The fixed grey of a print without colour wins over the caller's colour, and black is used
    // only when no colour is given.
    QColor penColour(Qt::black);
    if (onPrinter && printNoColor)
        penColour = QColor(100, 100, 100);
    else if (colour != nullptr)
        penColour = classicConvert<QColor, RGBColor>(*colour);
    context->setPen(penColour, 100);
    // The pen the context has just set is read back, so that only its width changes below.
    QPen pen = context->painter->pen();
    // In preview the width stays as the context set it. Otherwise the printer gets 10 device
    // pixels, with or without colour, because the second test overrides the first; the screen gets
    // 2 in colour and keeps the context's width without it. With a deviceScale of 50, 10 pixels
    // are 0.2 cm.
    if (!printPreview) {
        if (!printNoColor)
            pen.setWidthF(2.0 / deviceScale);
        if (onPrinter)
            pen.setWidthF(10.0 / deviceScale);
    }
    context->painter->setPen(pen);
    // Saved after the pen is set, so the state kept here already holds the outline's pen, and not
    // the one the caller had.
    RelayBaton const baton = context->savePainterState();

    // The cut view marks the points its own way: notches, matches, side, plain and printScale have
    // no effect on this path, and colour counts only through the pen set above.
    if (drawing != nullptr && drawing->Mode_Cut_View) {
        Dessine_Poly_En_Cut_View(drawing, dx, list, onFold, cutInfo, rect, mirroredX);
        return;
    }

    // The scale applies to the shifted point, so dx is in unscaled centimetres: with p = 2, x = 10
    // and dx = 5 the point lands at 30. The mark methods are given the raw point and dx, not the
    // scaled position.
    double const p = printScale;
    QPolygonF polyline;
    polyline.reserve(points->Get_Nb_Points());
    for (short i = 0; i < points->Get_Nb_Points(); ++i) {
        CDbMarkPointObject const& point = (*points)[i];
        polyline.append(QPointF(p * (point.x + dx), p * point.y));
        // The first point carries no mark: a closed contour gets it on its last.
        if (i == 0)
            continue;
        // plain leaves out just the circle and the square; the notch itself is still drawn. The
        // two tests are independent, so one notch can carry both.
        if (notches && point.Est_Une_Notch_Orientee()) {
            if (!plain) {
                if (point.Get_Notch_A_Convertir())
                    Dessine_Cercle_Autour_Vecteur_Objet(drawing, section, dx, point);
                if (point.Get_Conversion_Notch() == e_Conversion_Notch_Impossible)
                    Dessine_Carre_Autour_Vecteur_Objet(drawing, section, dx, point);
            }
            Dessiner_Une_Notche(drawing, section, dx, point);
        }
        // Flag forces the match mark whatever the side. Otherwise the link state of one side
        // decides: 1 asks for the true side, and every other value for the false one.
        if (matches && (point.Flag || point.Etat_Match_Link_Vecteur_ON(side == 1)))
            Dessine_Match(drawing, section, dx, point);
    }
    // The points and dx were tested at the top, but printScale was not, and it multiplies every
    // coordinate of the polyline.
    if (std::isfinite(p))
        context->painter->drawPolyline(polyline);
}

void CMarkerRender::Dessiner_Un_Contour(CDbMarkerDrawing const* drawing, CDbPolygone* polygon,
                                        t_Acces_Liste_Vecteurs const& level, short section, double dx, bool plain,
                                        bool shown, bool asReference, RGBColor const* colour) const
{
    // The level given is the one drawn: it never runs in the cut view, so no cut
    // start index is asked for.
    if (polygon == nullptr || !shown || asReference)
        return;
    // Notches are on and matches off, so the side passed, 1 or 2, is not read on the way.
    Dessine_Liste_Vect(drawing, section, dx, level, true, false, polygon->Cote ? 1 : 2, polygon->Cut_Info,
                       polygon->Sur_Pli, polygon->Get_Rectangle_Englobant(), plain, colour, polygon->Sym_X);
}

// The path needs no closing line, because QPainter closes an open outline by itself when it fills.
// The brush is handed to fillPath, so the painter's own pen and brush stay as they were. Unlike
// the outline in Dessine_Liste_Vect, the fill does not apply printScale.
void CMarkerRender::Fill_Contour_Liste_Vect(double dx, t_Acces_Liste_Vecteurs const& list, QColor const& colour,
                                            bool selected) const
{
    if (!Peut_Dessiner())
        return;
    CDbVecteursObjectTable const* const points = Contours_Liste_Finie(list);
    if (points == nullptr || points->Get_Nb_Points() < 1 || !std::isfinite(dx))
        return;
    QPainterPath path;
    path.moveTo((*points)[0].x + dx, (*points)[0].y);
    for (short i = 1; i < points->Get_Nb_Points(); ++i)
        path.lineTo((*points)[i].x + dx, (*points)[i].y);
    QBrush brush(colour, Qt::SolidPattern);
    if (selected) {
        // The dots keep their device size at every zoom.
        brush.setStyle(Qt::Dense5Pattern);
        brush.setTransform(QTransform::fromScale(1.0 / deviceScale, 1.0 / deviceScale));
    }
    context->painter->fillPath(path, brush);
}

// Works in the piece's own coordinates, with neither dx nor printScale, so the marks are asked for
// with a zero shift. The first point gets no mark here either.
void CMarkerRender::Dessiner_Les_Vecteurs_Contour(CDbMarkerDrawing const* drawing, bool side,
                                                  t_Acces_Liste_Vecteurs const& list) const
{
    if (!Peut_Dessiner())
        return;
    CDbVecteursObjectTable const* const points = Contours_Liste_Finie(list);
    if (points == nullptr || points->Get_Nb_Points() < 2)
        return;
    // Decided once for the whole contour: with a link document the points show their link state,
    // and without one, or without a drawing, they show the tool marks.
    bool const linkDoc = drawing != nullptr && drawing->getLinkDoc() != nullptr;
    QPolygonF polyline;
    polyline.reserve(points->Get_Nb_Points());
    for (short i = 0; i < points->Get_Nb_Points(); ++i) {
        CDbMarkPointObject const& point = (*points)[i];
        polyline.append(QPointF(point.x, point.y));
        if (i == 0)
            continue;
        // The notch is drawn even on a curve point; the two methods called below skip those points
        // themselves.
        if (point.Est_Une_Notch_Orientee())
            Dessiner_Une_Notche(drawing, 1, 0, point);
        if (linkDoc)
            Dessiner_Vecteur_Link(drawing, side, point);
        else
            Dessiner_Vecteur_Tool(drawing, side, point);
    }
    context->painter->drawPolyline(polyline);
}

void CMarkerRender::Dessine_Liste_Contour_Manuel_Fusion(CDbMarkerDrawing const* drawing, short section,
                                                        t_Acces_Liste_Vecteurs const& list, bool solid, double dx) const
{
    if (!Peut_Dessiner())
        return;
    CDbVecteursObjectTable const* const points = Contours_Liste_Finie(list);
    if (points == nullptr || points->Get_Nb_Points() < 1 || !std::isfinite(dx))
        return;
    RelayBaton const baton = context->savePainterState();
    // When solid is false, the line keeps the style of the pen the caller left on the painter.
    if (solid)
        context->setPen(Qt::SolidLine);
    // A lone point needs its own branch: the loop below never marks point 0, and a polyline of one
    // point has no segment to draw.
    if (points->Get_Nb_Points() == 1) {
        if (!Contours_Point_De_Courbe((*points)[0]))
            Dessine_Le_Vecteur_Objet_Point(drawing, section, true, dx, (*points)[0]);
        return;
    }
    QPolygonF polyline;
    polyline.reserve(points->Get_Nb_Points());
    for (short i = 0; i < points->Get_Nb_Points(); ++i) {
        CDbMarkPointObject const& point = (*points)[i];
        polyline.append(QPointF(point.x + dx, point.y));
        // The mark saves the painter state around its own solid pen, so the polyline drawn after
        // the loop keeps the style chosen above.
        if (i > 0 && !Contours_Point_De_Courbe(point))
            Dessine_Le_Vecteur_Objet_Point(drawing, section, true, dx, point);
    }
    context->painter->drawPolyline(polyline);
}

// e is one device pixel in centimetres, so the mark keeps its size at every zoom: with a
// deviceScale of 50, e is 0.02 and the bold square is 0.08 cm wide. printScale is not applied,
// which matches the unscaled polylines of the callers in this file.
void CMarkerRender::Dessine_Le_Vecteur_Objet_Point(CDbMarkerDrawing const*, short, bool bold, double dx,
                                                   CDbMarkPointObject const& point) const
{
    if (!Peut_Dessiner())
        return;
    double const e = 1.0 / deviceScale;
    double const X = point.x + dx;
    double const Y = point.y;
    QVector<QLineF> lines;
    if (bold) {
        // A square of side 4e with its corners left open.
        lines = {QLineF(X - e, Y + 2 * e, X + e, Y + 2 * e), QLineF(X + 2 * e, Y + e, X + 2 * e, Y - e),
                 QLineF(X + e, Y - 2 * e, X - e, Y - 2 * e), QLineF(X - 2 * e, Y - e, X - 2 * e, Y + e)};
    } else {
        // The light mark is three horizontal bars, 2e long and e apart, centred on the point.
        lines = {QLineF(X - e, Y + e, X + e, Y + e), QLineF(X - e, Y, X + e, Y), QLineF(X - e, Y - e, X + e, Y - e)};
    }
    RelayBaton const baton = context->savePainterState();
    context->setPen(Qt::SolidLine);
    Contours_Traits(context->painter, lines);
}

void CMarkerRender::Dessine_Carre_Autour_Vecteur_Objet(CDbMarkerDrawing const*, short, double dx,
                                                       CDbMarkPointObject const& point) const
{
    if (!Peut_Dessiner())
        return;
    // h is half the side, and printScale multiplies it along with the position. With a deviceScale
    // of 50 and s = 2, h is 0.08, and a point at X = 10 gets a square from 19.84 to 20.16. The pen
    // width is not multiplied by s.
    double const h = 4.0 / deviceScale;
    double const s = printScale;
    double const X = point.x + dx;
    double const Y = point.y;
    QPointF const a(s * (X - h), s * (Y + h));
    QPointF const b(s * (X + h), s * (Y + h));
    QPointF const c(s * (X + h), s * (Y - h));
    QPointF const d(s * (X - h), s * (Y - h));
    RelayBaton const baton = context->savePainterState();
    QPen pen = context->painter->pen();
    pen.setWidthF(2.0 / deviceScale);
    pen.setStyle(Qt::SolidLine);
    context->painter->setPen(pen);
    Contours_Traits(context->painter, {QLineF(a, b), QLineF(b, c), QLineF(c, d), QLineF(d, a)});
}

void CMarkerRender::Dessine_Cercle_Autour_Vecteur_Objet(CDbMarkerDrawing const*, short, double dx,
                                                        CDbMarkPointObject const& point) const
{
    if (!Peut_Dessiner())
        return;
    // The circle is suggested by four dashes, one on each side of the point: each lies b = 4
    // pixels from the centre and reaches a = 2 pixels either way, with the corners between them
    // left open.
    double const a = 2.0 / deviceScale;
    double const b = 4.0 / deviceScale;
    double const s = printScale;
    double const X = point.x + dx;
    double const Y = point.y;
    RelayBaton const baton = context->savePainterState();
    QPen pen = context->painter->pen();
    pen.setWidthF(2.0 / deviceScale);
    pen.setStyle(Qt::SolidLine);
    context->painter->setPen(pen);
    Contours_Traits(context->painter,
                    {QLineF(s * (X - a), s * (Y + b), s * (X + a), s * (Y + b)),
                     QLineF(s * (X + b), s * (Y + a), s * (X + b), s * (Y - a)),
                     QLineF(s * (X + a), s * (Y - b), s * (X - a), s * (Y - b)),
                     QLineF(s * (X - b), s * (Y - a), s * (X - b), s * (Y + a))});
}

// The marks add up on one point, except that it is either a start or an end of symmetry, not both.
// The match mark comes last, on every point that is not on a curve.
void CMarkerRender::Dessiner_Vecteur_Tool(CDbMarkerDrawing const* drawing, bool, CDbMarkPointObject const& point) const
{
    if (Contours_Point_De_Courbe(point))
        return;
    if (point.Monte_Descend)
        Dessiner_Monte_Descend(drawing, 1, point);
    if (point.Bout_Symetrique == e_Bout_Sym_1)
        Dessiner_Debut_Symetrique(drawing, 1, point);
    else if (point.Bout_Symetrique == e_Bout_Sym_2)
        Dessiner_Fin_Symetrique(drawing, 1, point);
    // Zero or a negative number means that the point is no internal start.
    if (point.Internal_Start_Point > 0)
        Dessiner_Internal_Start_Point(drawing, 1, point, point.Internal_Start_Point);
    Dessine_Match(drawing, 1, 0, point);
}

// A point whose link is on for this side gets the bold open square, and the others get the match
// mark. In Dessine_Liste_Vect it is the point with its link on that gets the match mark.
void CMarkerRender::Dessiner_Vecteur_Link(CDbMarkerDrawing const* drawing, bool side,
                                          CDbMarkPointObject const& point) const
{
    if (Contours_Point_De_Courbe(point))
        return;
    if (point.Etat_Match_Link_Vecteur_ON(side))
        Dessine_Le_Vecteur_Objet_Point(drawing, 1, true, 0, point);
    else
        Dessine_Match(drawing, 1, 0, point);
}

void CMarkerRender::Dessine_Liste_De_Liens_Internes(CDbMarkerDrawing const* drawing, short section,
                                                    CDbPieceObject const* piece, double dx, CDbLiensObjectTable* links,
                                                    t_Acces_Liste_Vecteurs const& outline,
                                                    t_Acces_Liste_Vecteurs const& vectors) const
{
    // A piece without a link table has no internal links.
    if (drawing == nullptr || links == nullptr || !Peut_Dessiner() || !std::isfinite(dx) || !std::isfinite(printScale))
        return;
    // The links' ends are read from both lists.
    if ((outline.Get_Table() != nullptr && Contours_Liste_Finie(outline) == nullptr)
        || (vectors.Get_Table() != nullptr && Contours_Liste_Finie(vectors) == nullptr))
        return;
    // A list may still be missing here, since only one with a non-finite point stops the drawing.
    // The sink carries the shift dx, while printScale goes separately to the call that walks the
    // links; the sink lives on the stack and lasts only for that call.
    CDbTraitParamsEcran sink(drawing, section, t_Point2D(dx, 0), context->painter);
    Dessine_Les_Traits_Mk_Original(piece, &sink, links, outline, vectors, printScale);
}

} // namespace KivSystem
