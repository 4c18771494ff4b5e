// Where a label goes on a piece or a block: inside its rectangle, clear of the labels
// that stand at the centres of the other pieces. Positions, centres included, are
// read from and answered in the notch-vector pair of a point, where the labels stand.

#include "Laybook/render/MarkerRender.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/render/DrawContext.h"
#include "Laybook/support/TextMetrics.h"

#include <QFont>
#include <QPaintDevice>
#include <QPainter>
#include <QPrinter>

#include <cmath>

namespace KivSystem {

namespace {

// Keeps the label box off a centre by this much more than touching.
constexpr double k_Ecart_Etiquette = 0.01;

// An axis-aligned label box with Y upward: haut is the greater Y and bas the smaller, as
// Boite_Centree builds it. deplacer shifts all four sides together, so width and height stay what
// they were.
struct Boite_Etiquette
{
    double gauche, droite, haut, bas;

    Rect_Reel rect() const { return Rect_Reel(gauche, haut, droite, bas); }
    void deplacer(double dx, double dy)
    {
        gauche += dx;
        droite += dx;
        haut += dy;
        bas += dy;
    }
};

// A box of 4 by 2 centred on (10, 5) gives gauche 8, droite 12, haut 6 and bas 4.
Boite_Etiquette Boite_Centree(double x, double y, double width, double height)
{
    return {x - width / 2, x + width / 2, y + height / 2, y - height / 2};
}

// The bounds may come in either order and both count as inside, so edges that just meet fall into
// one of the overlap cases of Deplacement_Etiquette.
bool Entre(double v, double a, double b)
{
    return (v >= a && v <= b) || (v >= b && v <= a);
}

CDbMarkPointObject Position_Etiquette(float x, float y)
{
    CDbMarkPointObject point;
    point.Direction_Notch_X = x;
    point.Direction_Notch_Y = y;
    return point;
}

// The move that takes the label box B off the obstacle O; false when B does not move.
bool Deplacement_Etiquette(Boite_Etiquette const& B, Boite_Etiquette const& O, double* sx, double* sy)
{
    // X and Y are worked out separately and both moves are applied, so a box can leave diagonally.
    // Inside the obstacle's width, the nearer side is chosen: B from 4 to 6 within O from 0 to 7
    // has d1 = 4 and d2 = 1, so sx = 2 + 1 + 0.01 and B's left edge lands at 7.01.
    double const E = k_Ecart_Etiquette;
    double const d1 = std::fabs(B.gauche - O.gauche);
    double const d2 = std::fabs(B.droite - O.droite);
    double const e1 = std::fabs(B.bas - O.bas);
    double const e2 = std::fabs(B.haut - O.haut);
    double const wB = B.droite - B.gauche;
    double const hB = B.haut - B.bas;
    double const wO = O.droite - O.gauche;
    double const hO = O.haut - O.bas;
    if (Entre(B.gauche, O.gauche, O.droite) && B.droite <= O.droite)
        *sx = d2 <= d1 ? wB + d2 + E : -(d1 + wB + E);
    else if (Entre(B.gauche, O.gauche, O.droite))
        *sx = O.droite - B.gauche + E;
    else if (Entre(O.gauche, B.gauche, B.droite) && O.droite <= B.droite)
        *sx = d2 <= d1 ? wO + d2 + E : -(d1 + wO + E);
    else if (Entre(O.gauche, B.gauche, B.droite))
        *sx = d2 - wO - E;
    else
        return false;

    // testCenterPoint gives both boxes the same height, so apart from rounding a label whose
    // bottom lies within the obstacle's height goes up and the others go down. With B from 5 to 7
    // and O from 4 to 6, sy = 6 - 5 + 0.01 and B's bottom lands at 6.01.
    if (Entre(B.bas, O.bas, O.haut) && B.haut < O.haut)
        *sy = e1 <= e2 ? -(e1 + hB + E) : hB + e2 + E;
    else if (Entre(B.bas, O.bas, O.haut))
        *sy = O.haut - B.bas + E;
    else if (Entre(O.bas, B.bas, B.haut) && O.haut < B.haut)
        *sy = e1 <= e2 ? -(e1 + hO + E) : hO + e2 + E;
    else if (Entre(O.bas, B.bas, B.haut))
        *sy = -(B.haut - O.bas) - E;
    else
        *sy = 0.0;
    return true;
}

} // namespace

// Starts from the middle of the rectangle and pushes the label box off the centres one at a time.
// The middle is also the answer whenever the box does not fit or a move takes it out of the
// rectangle.
CDbMarkPointObject testCenterPoint(Rect_Reel const& rect, double width, QVector<CDbMarkPointObject> centres,
                                   double margin, double height)
{
    float const ax = float((rect.Gauche + rect.Droite) * 0.5);
    float ay = float((rect.Haut + rect.Bas) * 0.5);
    if (centres.isEmpty())
        return Position_Etiquette(ax, ay);
    // One centre needs no boxes: the label goes one height below it, or one height above when that
    // place falls outside the rectangle. For a rectangle from 0 to 10 and a height of 2, a centre
    // at 5 gives 3, while a centre at 1 would give -1 and so gives 3 as well.
    if (centres.size() == 1) {
        double const cy = centres.front().Direction_Notch_Y;
        double const below = cy - height;
        ay = float(below >= rect.Bas && below <= rect.Haut ? below : cy + height);
        return Position_Etiquette(ax, ay);
    }

    Boite_Etiquette B = Boite_Centree(ax, ay, width, height);
    QVector<Boite_Etiquette> obstacles;
    double minY = centres.front().Direction_Notch_Y;
    double maxY = minY;
    for (CDbMarkPointObject const& c : centres) {
        obstacles.append(Boite_Centree(c.Direction_Notch_X, c.Direction_Notch_Y, margin, height));
        minY = std::min(minY, double(c.Direction_Notch_Y));
        maxY = std::max(maxY, double(c.Direction_Notch_Y));
    }
    if (!B.rect().Est_Inclus(rect))
        return Position_Etiquette(ax, ay);

    // Each move clears one obstacle; as many moves as centres, then the fallback.
    for (int k = 0;; ++k) {
        // The first overlapping centre in list order is dealt with, then the whole list is tested
        // again, because a move may push the box onto a centre it had already cleared.
        Boite_Etiquette const* overlap = nullptr;
        for (Boite_Etiquette const& o : obstacles) {
            if (o.rect().Intersection_Non_Vide(B.rect())) {
                overlap = &o;
                break;
            }
        }
        if (overlap == nullptr)
            return Position_Etiquette(float((B.gauche + B.droite) / 2), float((B.haut + B.bas) / 2));
        // This bound ends the loop when the box is pushed back and forth or does not move at all.
        // Two centres allow two moves and three overlap tests.
        if (k == centres.size())
            break;
        double sx = 0.0;
        double sy = 0.0;
        if (Deplacement_Etiquette(B, *overlap, &sx, &sy))
            B.deplacer(sx, sy);
        if (!B.rect().Est_Inclus(rect))
            return Position_Etiquette(ax, ay);
    }
    // The moves did not free the box, but its last position shows on which side there is room.
    // With the highest centre at 6, a height of 2 and B.haut at 9, the gap of 3 exceeds the height
    // and the label goes to 7.
    if (B.haut - maxY > height)
        ay = float(maxY + height / 2);
    else if (minY - B.bas > height)
        ay = float(minY - height / 2);
    return Position_Etiquette(ax, ay);
}

// For turned text the axes are exchanged, the ordinary search is run and the answer is exchanged
// back. A rectangle with X from 0 to 10 and Y from 0 to 4 is searched as X from 0 to 4 and Y from
// 0 to 10. The rectangle and the centres are taken by value, so the caller's own stay unturned.
CDbMarkPointObject calculateCenterPoint(Rect_Reel rect, double width, QVector<CDbMarkPointObject> centres,
                                        double margin, double height, bool rotated)
{
    if (rotated) {
        rect = Rect_Reel(rect.Bas, rect.Droite, rect.Haut, rect.Gauche);
        for (CDbMarkPointObject& c : centres)
            std::swap(c.Direction_Notch_X, c.Direction_Notch_Y);
    }
    CDbMarkPointObject position = testCenterPoint(rect, width, centres, margin, height);
    if (rotated)
        std::swap(position.Direction_Notch_X, position.Direction_Notch_Y);
    return position;
}

double printerDotsPerCentimetre()
{
    // Built anew each time: the value follows the printer system, which may change.
    return QPrinter(QPrinter::ScreenResolution).resolution() / 2.54;
}

// Measures the text and divides by the output's dots per centimetre, so that the box is in the
// same unit as the rectangle. The widest line sets the width and the number of lines the height;
// any angle other than 0 selects the exchanged axes.
CDbMarkPointObject CMarkerRender::Placer_Etiquette(QStringList const& lines, Rect_Reel const& rect,
                                                   QVector<CDbMarkPointObject> const& centres) const
{
    TextMetrics const& metrics = textMetrics();
    double const d = onPrinter ? printerDotsPerCentimetre() : context->painter->device()->logicalDpiY() / 2.54;
    // 70 pixels on the provider's screen.
    double const points = 70.0 * 72.0 / (2.54 * metrics.dotsPerCentimetre());
    QString const family = QFont().family();
    double widest = 0.0;
    for (QString const& line : lines)
        widest = std::max(widest, metrics.lineAdvance(line, family, points));
    double const width = widest / d;
    // The width of the obstacles comes from a fixed text, so it does not depend on the lines being
    // placed.
    double const margin = metrics.lineAdvance(QStringLiteral("#%12A"), family, points) / d;
    double const height = metrics.height(family, points) / d * lines.size();
    return calculateCenterPoint(rect, width, centres, margin, height, textRotateDegree != 0.0);
}

} // namespace KivSystem
