// The plaid and stripe lines of a fabric's swatch, repeated over its layers, and the
// crossing marks that stand in for them with the automatic marker engine.

#include "Laybook/render/MarkerRender.h"

#include "KivCore/core/Exceptions.h"
#include "KivCore/core/Logger.h"
#include "KivCore/view/KivCursor.h"
#include "Laybook/base/MarkerErrorCodes.h"
#include "Laybook/editing/Echantillon.h"
#include "Laybook/editing/MarkerSelection.h"
#include "Laybook/editing/Zone_Visible.h"
#include "Laybook/io/KivIO.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/LayerObject.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/objects/LineObject.h"
#include "Laybook/marker/settings/MarkerOptions.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "Laybook/render/DrawContext.h"
#include "Laybook/support/Librairie.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>
#include <QRectF>
#include <QVector>

#include <algorithm>
#include <cmath>
#include <vector>

namespace KivSystem {

namespace {

// One stripe remembered for the crossing marks: where it runs and its label colour.
struct Echantillon_Trait
{
    double position;
    RGBColor colour;
};

RGBColor Echantillon_Couleur_Label(CDbLineObject const* line)
{
    RGBColor colour;
    M2W_GetLabel(line->Label_Couleur, &colour);
    return colour;
}

QRectF Echantillon_Rect(Rect_Reel const& r)
{
    return QRectF(QPointF(r.Gauche, r.Bas), QPointF(r.Droite, r.Haut)).normalized();
}

// The visible area of the layer on screen. A printer has none: it takes the bounds of
// the painter's clip, or the same area when nothing clips it.
QRectF Echantillon_Zone(QPainter const* painter, bool onPrinter, double layerWidth)
{
    if (onPrinter && painter->hasClipping()) {
        QRectF const bounds = painter->clipBoundingRect();
        if (!bounds.isEmpty())
            return bounds;
    }
    return Echantillon_Rect(Zone_Visible_Section(1, layerWidth));
}

// How many repeats a walk from start to end makes; 0 for a repeat that is no length
// or a walk too long to be a real fabric's (then said in the log, never thrown out of
// a drawing).
long Echantillon_Nombre_Repetitions(double repeat, double start, double end)
{
    try {
        return Nombre_Lignes_Repetition(repeat, end - start);
    } catch (NonFatalError const& e) {
        DefaultLogger(2) << QString::fromUtf8(e.what());
        return 0;
    }
}

// Every position moves down half a repeat, and one more position follows the last a
// whole repeat on: the marks between the stripes' crossings.
void Echantillon_Decaler(QVector<Echantillon_Trait>& list, double repeat)
{
    for (Echantillon_Trait& item : list)
        item.position -= repeat / 2.0;
    if (!list.isEmpty()) {
        Echantillon_Trait next = list.last();
        next.position += repeat;
        list.append(next);
    }
}


// Whether a closed outline crosses or touches itself, edges that follow each other
// folding back included. The edges are swept in order of their left end, so an outline
// of n points costs about n log n, not n squared.
bool Echantillon_Contour_Se_Recoupe(QVector<QPointF> const& points)
{
    int const n = points.size();
    if (n < 3)
        return true;
    auto cross = [](QPointF const& o, QPointF const& a, QPointF const& b) {
        return (a.x() - o.x()) * (b.y() - o.y()) - (a.y() - o.y()) * (b.x() - o.x());
    };
    auto side = [](double v) { return (v > 0.0) - (v < 0.0); };
    auto within = [](double v, double a, double b) { return std::min(a, b) <= v && v <= std::max(a, b); };
    // Edge i runs from point i to point i + 1, the last one back to the first.
    auto touch = [&](int i, int j) {
        QPointF const& a = points[i];
        QPointF const& b = points[(i + 1) % n];
        QPointF const& c = points[j];
        QPointF const& d = points[(j + 1) % n];
        int const d1 = side(cross(c, d, a));
        int const d2 = side(cross(c, d, b));
        int const d3 = side(cross(a, b, c));
        int const d4 = side(cross(a, b, d));
        if (d1 * d2 < 0 && d3 * d4 < 0)
            return true;
        return (d1 == 0 && within(a.x(), c.x(), d.x()) && within(a.y(), c.y(), d.y()))
               || (d2 == 0 && within(b.x(), c.x(), d.x()) && within(b.y(), c.y(), d.y()))
               || (d3 == 0 && within(c.x(), a.x(), b.x()) && within(c.y(), a.y(), b.y()))
               || (d4 == 0 && within(d.x(), a.x(), b.x()) && within(d.y(), a.y(), b.y()));
    };
    std::vector<int> order(n);
    for (int i = 0; i < n; ++i)
        order[i] = i;
    auto left = [&](int i) { return std::min(points[i].x(), points[(i + 1) % n].x()); };
    auto right = [&](int i) { return std::max(points[i].x(), points[(i + 1) % n].x()); };
    std::sort(order.begin(), order.end(), [&](int a, int b) { return left(a) < left(b); });
    for (int u = 0; u < n; ++u) {
        int const i = order[u];
        for (int v = u + 1; v < n && left(order[v]) <= right(i); ++v) {
            int const j = order[v];
            bool const next = (i + 1) % n == j || (j + 1) % n == i;
            if (!next) {
                if (touch(i, j))
                    return true;
                continue;
            }
            // Neighbours share a point; they only meet elsewhere when they fold back
            // along the same line.
            int const first = (i + 1) % n == j ? i : j;
            QPointF const& a = points[first];
            QPointF const& o = points[(first + 1) % n];
            QPointF const& b = points[(first + 2) % n];
            if (cross(o, a, b) == 0.0
                && (a.x() - o.x()) * (b.x() - o.x()) + (a.y() - o.y()) * (b.y() - o.y()) > 0.0)
                return true;
        }
    }
    return false;
}

// The area less the pieces. The general path operation costs far more than the lines it
// clips once a layer holds hundreds of pieces, so the common case is built directly:
// when the area is a rectangle holding every outline, and the outlines are simple
// polygons whose bounds keep apart, each outline added to the rectangle as a hole
// (even-odd) gives the same region in linear time.
QPainterPath Echantillon_Hors_Pieces(QPainterPath const& area, QRectF const* areaRect, QPainterPath const& pieces)
{
    if (areaRect == nullptr || pieces.isEmpty())
        return area.subtracted(pieces);
    QVector<QRectF> bounds;
    QVector<QPointF> outline;
    auto closeOutline = [&]() {
        if (outline.isEmpty())
            return true;
        // The path repeats its first point; the fill closes the outline itself.
        QVector<QPointF> points;
        for (QPointF const& p : outline)
            if (points.isEmpty() || points.last() != p)
                points.append(p);
        while (points.size() > 1 && points.last() == points.first())
            points.removeLast();
        if (Echantillon_Contour_Se_Recoupe(points))
            return false;
        QRectF const box = QPolygonF(points).boundingRect();
        if (!areaRect->contains(box))
            return false;
        bounds.append(box);
        outline.clear();
        return true;
    };
    for (int i = 0; i < pieces.elementCount(); ++i) {
        QPainterPath::Element const e = pieces.elementAt(i);
        if (e.isCurveTo())
            return area.subtracted(pieces);
        if (e.isMoveTo() && !closeOutline())
            return area.subtracted(pieces);
        outline.append(QPointF(e.x, e.y));
    }
    if (!closeOutline())
        return area.subtracted(pieces);
    std::sort(bounds.begin(), bounds.end(), [](QRectF const& a, QRectF const& b) { return a.left() < b.left(); });
    for (int i = 0; i < bounds.size(); ++i) {
        for (int j = i + 1; j < bounds.size() && bounds[j].left() <= bounds[i].right(); ++j) {
            if (bounds[j].top() <= bounds[i].bottom() && bounds[i].top() <= bounds[j].bottom())
                return area.subtracted(pieces);
        }
    }
    QPainterPath result = pieces;
    result.setFillRule(Qt::OddEvenFill);
    result.addRect(*areaRect);
    return result;
}
} // namespace

void CMarkerRender::drawPlaidStripes(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short* code)
{
    *code = 0;
    if (drawing == nullptr || fabric == nullptr || !Peut_Dessiner())
        return;
    if (!fabric->Swatch_On || drawing->Mode_Cut_View)
        return;
    short const n = drawing->Nombre_De_Layers_Du_Document(code);
    if (*code != 0)
        return;
    if (n != Nombre_Layers_Tissu(*fabric)) {
        *code = kErreurNombreDeLayers;
        return;
    }

    CDbLayerObjectTable layers = onPrinter ? drawing->getPrintLayerObjectTable() : drawing->getLayerObjectTable();
    short monoErr = 0;
    short active = 0;
    bool const mono = onPrinter ? drawing->Document_Est_En_Mode_Mono_Layer(&monoErr, &active, layers)
                                : drawing->Document_Est_En_Mode_Mono_Layer(&monoErr, &active);
    QPainter* const painter = context->painter;

    // A print table may name a layer the fabric lacks: nothing is drawn for it.
    if (mono) {
        if (active < 1 || active > n)
            return;
        QPainterPath const pieces = Get_Liste_Groupes_A_Placer_Path(drawing, 0, fabric, active);
        RelayBaton const baton = context->savePainterState();
        double const width = fabric->Get_Largeur_Layer_Tissu(active);
        QPainterPath clip;
        if (fabric->Lignes_Pleines) {
            if (onPrinter) {
                QPainterPath bounds;
                bounds.addRect(Echantillon_Zone(painter, true, width));
                clip = bounds.intersected(pieces);
            } else {
                clip = pieces;
            }
        } else {
            if (painter->hasClipping())
                clip = painter->clipPath();
            CDbTissusObject* current = nullptr;
            short currentLayer = 0;
            short currentErr = 0;
            getCurrentTissusAndLayer(drawing, current, currentLayer, &currentErr);
            QRectF area;
            if (context->filter.isVisible(0x80000) && currentErr == 0 && current != nullptr && currentLayer > 0) {
                area = QRectF(0.0, 0.0, 5000.0, current->Get_Largeur_Layer_Tissu(currentLayer));
                clip = QPainterPath();
                clip.addRect(area);
            } else if (clip.isEmpty()) {
                area = Echantillon_Zone(painter, onPrinter, width);
                clip.addRect(area);
            }
            clip = Echantillon_Hors_Pieces(clip, area.isNull() ? nullptr : &area, pieces);
        }
        painter->setClipPath(clip, Qt::ReplaceClip);
        Dessine_Et_Propage_Echantillon(drawing, fabric, 1, active, 0.0, 5000.0, false);
        return;
    }

    double const p = printScale;
    double const space = Pref_Plot_Options_Marker().Get_Espace_Entre_Layers();
    double xo = 0.0;
    for (short rank = 1; rank <= n; ++rank) {
        short const layer = layers.Retourne_Index_Layer_Pour_Rang_Donne(rank, true);
        if (layer < 1 || layer > n)
            continue;
        CDbGrPolysObject* const groups = fabric->Get_Liste_Groupes_A_Placer(layer);
        double const length = fabric->Get_Longueur_Occupee_Layer(layer);
        if (groups == nullptr)
            continue;
        {
            RelayBaton const baton = context->savePainterState();
            QPainterPath const pieces = Get_Liste_Groupes_A_Placer_Path(drawing, xo, fabric, layer);
            QPainterPath clip;
            if (painter->hasClipping())
                clip = painter->clipPath();
            QRectF area;
            if (clip.isEmpty() && !onPrinter) {
                area = Echantillon_Zone(painter, false, fabric->Get_Largeur_Layer_Tissu(layer));
                clip.addRect(area);
            }
            painter->setClipPath(Echantillon_Hors_Pieces(clip, area.isNull() ? nullptr : &area, pieces),
                                 Qt::ReplaceClip);
            Dessine_Et_Propage_Echantillon(drawing, fabric, 1, layer, xo, xo + p * length, false);
        }
        xo += p * length + p * space;
    }
}

void CMarkerRender::Dessine_Et_Propage_Echantillon(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short mode,
                                                   short layer, double x0, double x1, bool) const
{
    if (mode != 1 || drawing == nullptr || fabric == nullptr || !Peut_Dessiner())
        return;
    QPainter* const painter = context->painter;
    RelayBaton const baton = context->savePainterState();

    bool const crossing = fabric->Alignement_Moteur
                          && CDbMarkerShareGlobales::instance()->getAutomaticMarkerEngine()
                                 == QLatin1String("Morphwell");
    if (!crossing)
        context->setPen(fabric->Lignes_Pleines || onPrinter ? Qt::SolidLine : Qt::DashLine);
    bool const everything = context->filter.isVisible(0x80000);
    if (everything)
        x1 = fabric->Get_Longueur_Occupee_Layer(layer);
    double const width = fabric->Get_Largeur_Layer_Tissu(layer);
    double const yMin = fabric->Marge_Pres;
    double const yMax = width - fabric->Marge_Loin;
    QRectF const zone = Echantillon_Zone(painter, onPrinter, width);
    double const vx0 = zone.left();
    double const vx1 = zone.right();
    double const vy0 = zone.top();
    double const vy1 = zone.bottom();
    bool const keepOutside = everything || onPrinter;
    double const p = printScale;

    QPen pen = painter->pen();
    pen.setWidthF(2.0 / deviceScale);
    painter->setPen(pen);
    bool const grey = KivCursor::getInverted() && onPrinter;
    auto linePen = [&](CDbLineObject const* line) {
        QColor const colour =
            grey ? QColor(100, 100, 100) : classicConvert<QColor, RGBColor>(Echantillon_Couleur_Label(line));
        context->setPen(colour, 100);
    };

    QVector<Echantillon_Trait> ys;
    QVector<Echantillon_Trait> xs;
    CDbLineObject* line = nullptr;

    // Lines across the fabric, one set per repeat from the first repeat start below 0.
    double const repeatY = fabric->Repeat_Y;
    if (Repetition_Utilisable(repeatY)) {
        double y0 = Debut_Premiere_Repetition(fabric->Swatch_Offset_Y, repeatY);
        long const count = yMax >= y0 ? Echantillon_Nombre_Repetitions(repeatY, y0, yMax) : 0;
        for (long k = 0; k < count && y0 <= yMax; ++k, y0 += repeatY) {
            CDbLineTableObjectIter stripes(fabric->Lignes_Swatch_Horizontales);
            while (stripes.Suivant(&line)) {
                double const y = y0 + p * line->Position;
                if (!(y >= yMin && y <= yMax))
                    continue;
                if ((y < vy0 || y > vy1) && !keepOutside)
                    continue;
                if (crossing) {
                    ys.append({y, Echantillon_Couleur_Label(line)});
                    continue;
                }
                linePen(line);
                double const from = everything ? x0 : std::max(x0, vx0);
                double const to = everything ? x1 : std::min(x1, vx1);
                painter->drawLine(QLineF(from, y, to, y));
            }
        }
    }

    // Lines along the fabric, from x0 on.
    double const repeatX = fabric->Repeat_X;
    if (Repetition_Utilisable(repeatX)) {
        double xs0 = Debut_Premiere_Repetition(fabric->Swatch_Offset_X, repeatX);
        long const count = x1 >= xs0 ? Echantillon_Nombre_Repetitions(repeatX, xs0, x1) : 0;
        for (long k = 0; k < count && xs0 <= x1; ++k, xs0 += repeatX) {
            CDbLineTableObjectIter stripes(fabric->Lignes_Swatch_Verticales);
            while (stripes.Suivant(&line)) {
                double const x = xs0 + x0 + p * line->Position;
                if (!(x >= x0 && x <= x1))
                    continue;
                if ((x < vx0 || x > vx1) && !keepOutside)
                    continue;
                if (crossing) {
                    xs.append({x, Echantillon_Couleur_Label(line)});
                    continue;
                }
                linePen(line);
                painter->drawLine(QLineF(x, yMin, x, yMax));
            }
        }
    }

    if (!crossing || xs.isEmpty() || ys.isEmpty())
        return;
    // Five screen pixels, whatever the zoom; the index is file data, read under its bound.
    double const f = CDbMarkerShareGlobales::instance()->getMtcCM()[drawing->Get_Index_Unite_Ecran()];
    double const r = 5.0 / f / deviceScale;
    if (!std::isfinite(r) || r <= 0.0)
        return;
    double const left = std::max(vx0, x0);
    double const right = std::min(vx1, x1);
    double const bottom = std::max(vy0, yMin);
    double const top = std::min(vy1, yMax);
    auto star = [&](Echantillon_Trait const& x, Echantillon_Trait const& y) {
        DrawStar(t_Point2D(x.position, y.position), r, x.colour, y.colour, top);
    };

    for (Echantillon_Trait const& x : xs)
        for (Echantillon_Trait const& y : ys)
            star(x, y);
    Echantillon_Decaler(ys, repeatY);
    Echantillon_Decaler(xs, repeatX);
    for (Echantillon_Trait const& x : xs) {
        if (!(left - r < x.position && x.position < right + r))
            continue;
        for (Echantillon_Trait const& y : ys) {
            if (bottom - r < y.position && y.position < top + r)
                star(x, y);
        }
    }
    Echantillon_Decaler(ys, repeatY);
    Echantillon_Decaler(xs, repeatX);
    if (ys.first().position > bottom - r) {
        for (Echantillon_Trait const& x : xs)
            star(x, ys.first());
    }
    if (xs.first().position > left - r) {
        for (Echantillon_Trait const& y : ys)
            star(xs.first(), y);
    }
}

void CMarkerRender::Dessine_Echantillon_Dans_Poly(CDbMarkerDrawing* drawing, short mode, short layer,
                                                  CDbGrPolysObject const* group, double x0, double length,
                                                  CDbTissusObject* fabric, CDbPolygone* polygon, short* code) const
{
    *code = 0;
    if (drawing == nullptr || fabric == nullptr || group == nullptr || polygon == nullptr)
        return;
    if (!fabric->Swatch_On || mode != 1)
        return;
    short const match =
        Position_Poly_Est_En_Match(drawing, fabric, layer, const_cast<CDbGrPolysObject*>(group), polygon, code);
    if (match == 1 && *code == 0)
        Dessine_Et_Propage_Echantillon(drawing, fabric, 1, layer, x0, x0 + length, false);
}

} // namespace KivSystem
