// The symbol of a punch hole, from its punch record: up to ten elements sized by the
// record and turned by its matrix, so that the symbol follows the piece's rotations
// and mirrors without the renderer knowing them.

#include "Laybook/render/MarkerRender.h"

#include "Laybook/pattern/points/Point_Caract.h"
#include "Laybook/render/DrawContext.h"

#include <QLineF>
#include <QPainter>
#include <QPointF>
#include <QPolygonF>
#include <QVector>

#include <cmath>

namespace KivSystem {

namespace {

// An element is drawn from this size on, whatever its sign: a negative size mirrors
// the element through the punch point.
constexpr double k_Taille_Poincon_Non_Nulle = 0.00006;

bool Poincons_Points_Finis(QVector<QPointF> const& points)
{
    for (QPointF const& p : points) {
        if (!std::isfinite(p.x()) || !std::isfinite(p.y()))
            return false;
    }
    return true;
}

} // namespace

void CMarkerRender::drawPunchHole(CDbMarkerDrawing const*, short, double dx0, CDbMarkPointObject point) const
{
    t_Punch_Carac const* const record = point.Punch;
    if (record == nullptr || !Peut_Dessiner())
        return;
    double const p = printScale;
    auto place = [&](double u, double v) {
        LIB_Rotation_Poincon(record, &u, &v);
        return QPointF(p * (dx0 + point.x + u), p * (point.y + v));
    };

    t_Tailles_Punch const sizes = LIB_Tailles_Punch(*record);
    // Derived sizes are worked out in single precision, then widened.
    float const halfBar = sizes.Barre / 2;
    float const halfVerticalBar = sizes.Barre_Verticale / 2;
    auto drawn = [&](int i) { return std::fabs(sizes.Taille[i]) >= k_Taille_Poincon_Non_Nulle; };

    // Elements 0 to 7 as line ends, two a line, in one drawLines call.
    QVector<QPointF> ends;
    auto line = [&](double u1, double v1, double u2, double v2) { ends << place(u1, v1) << place(u2, v2); };
    // An arm from the punch point to its end E, then its bar's two halves from E.
    auto arm = [&](double eu, double ev, double tu, double tv) {
        line(0, 0, eu, ev);
        line(eu, ev, eu - tu, ev - tv);
        line(eu, ev, eu + tu, ev + tv);
    };
    for (int i = 0; i < 8; ++i) {
        if (!drawn(i))
            continue;
        float const size = sizes.Taille[i];
        double const h = size / 2.0f;
        switch (i) {
        case 0:
            arm(-size, 0, 0, halfBar);
            break;
        case 1:
            arm(size, 0, 0, halfBar);
            break;
        case 2:
            arm(0, size, halfVerticalBar, 0);
            break;
        case 3:
            arm(0, -size, halfVerticalBar, 0);
            break;
        case 4:
            line(-h, 0, h, 0);
            line(0, -h, 0, h);
            break;
        case 5:
            line(-h, -h, h, h);
            line(-h, h, h, -h);
            break;
        case 6: {
            // Two triangles meeting at the point, three times as wide as high.
            double const k = size / 6.0f;
            line(-h, k, h, -k);
            line(-h, -k, h, k);
            line(-h, k, -h, -k);
            line(h, k, h, -k);
            break;
        }
        case 7:
            line(-h, h, -h, -h);
            line(h, h, h, -h);
            line(-h, h, h, h);
            line(-h, -h, h, -h);
            break;
        default:
            break;
        }
    }
    QVector<QPointF> diamond;
    if (drawn(8)) {
        double const h = sizes.Taille[8] / 2.0f;
        diamond << place(-h, 0) << place(0, -h) << place(h, 0) << place(0, h) << place(-h, 0);
    }
    QVector<QPointF> octagon;
    if (drawn(9)) {
        double const h = sizes.Taille[9] / 2.0f;
        double const q = sizes.Taille[9] / 5.0f;
        octagon << place(-h, -q) << place(-h, q) << place(-q, h) << place(q, h) << place(h, q) << place(h, -q)
                << place(q, -h) << place(-q, -h) << place(-h, -q);
    }
    // A punch whose position, matrix or sizes are not numbers is left out whole.
    if (!Poincons_Points_Finis(ends) || !Poincons_Points_Finis(diamond) || !Poincons_Points_Finis(octagon)
        || !std::isfinite(p * (dx0 + point.x)) || !std::isfinite(p * point.y))
        return;

    QPainter* const painter = context->painter;
    QVector<QLineF> lines;
    lines.reserve(ends.size() / 2);
    for (int i = 0; i + 1 < ends.size(); i += 2)
        lines.append(QLineF(ends[i], ends[i + 1]));
    painter->drawLines(lines);
    if (!diamond.isEmpty())
        painter->drawPolyline(QPolygonF(diamond));
    if (!octagon.isEmpty())
        painter->drawPolyline(QPolygonF(octagon));
}

} // namespace KivSystem
