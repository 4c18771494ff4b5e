// Small labels at a fixed device size and the user's text objects.

#include "Laybook/render/MarkerRender.h"

#include "KivCore/core/Exceptions.h"
#include "KivCore/core/Numeric.h"
#include "KivCore/view/KivCursor.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "Laybook/marker/text/TextObject.h"
#include "Laybook/marker/text/TextObjectIter.h"
#include "Laybook/render/DrawContext.h"
#include "Laybook/support/TextMetrics.h"

#include <QCoreApplication>
#include <QFont>
#include <QMap>
#include <QPaintDevice>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace KivSystem {

namespace {

// The device pixels per centimetre of the first device a label was drawn on: every
// later label keeps that scale, whatever its device (0: not taken yet).
double& Points_Par_Centimetre_Textes()
{
    static double value = 0.0;
    return value;
}

// Letter size of the labels for a small font size: the first key at or above it.
int Taille_Lettre_Etiquette(short smallFontPts, bool onePage)
{
    if (onePage)
        return 8;
    static QMap<int, int> const pointSize{{9, 12}, {12, 18}};
    auto const found = pointSize.lowerBound(smallFontPts);
    return found != pointSize.end() ? found.value() : 12;
}

} // namespace

void resetTextDotsPerCentimetre()
{
    Points_Par_Centimetre_Textes() = 0.0;
}

void CMarkerRender::drawText(QString const& text, CDbMarkPointObject const& anchor, double dx0) const
{
    if (!Peut_Dessiner())
        return;
    QPainter* const painter = context->painter;
    double const p = printScale;
    double const a = p * (dx0 + double(anchor.Direction_Notch_X));
    double const b = p * double(anchor.Direction_Notch_Y);
    double const m = painter->device()->logicalDpiY() / 2.54;
    // A label at a position that is not a number would reach the painter as garbage.
    if (!std::isfinite(a) || !std::isfinite(b) || !std::isfinite(p) || !(m > 0.0))
        return;

    QFont font;
    font.setPointSize(smallFontPts > 0 ? smallFontPts : 1);
    RelayBaton const baton = context->savePainterState();
    painter->setFont(font);
    if (onPrinter && KivCursor::getInverted()) {
        QPen pen = painter->pen();
        pen.setColor(QColor(0, 0, 0, 255));
        painter->setPen(pen);
    } else {
        context->setPen(QColor(Qt::black), 100);
    }

    double const W = textLineWidth(text, QFont().family(), smallFontPts) * m;
    int const letter = Taille_Lettre_Etiquette(smallFontPts, printingInOnePage);
    double& m0 = Points_Par_Centimetre_Textes();
    if (m0 == 0.0)
        m0 = m;
    font.setPixelSize(std::max(1, roundToNearest(letter * m)));
    painter->setFont(font);

    double const k = 1.0 / (deviceScale * m0);
    QTransform transform;
    transform.translate(a, b);
    transform.scale(k, k);
    if (context->invertY)
        transform = QTransform(1, 0, 0, -1, 0, 0) * transform;
    if (textRotateDegree != 0.0) {
        QTransform rotation;
        rotation.rotate(textRotateDegree);
        transform = rotation * transform;
    }
    transform.translate(-a, -b);
    painter->setTransform(transform, true);

    double const A = W * m0;
    double const B = smallFontPts * m0;
    // The box is scaled by the print scale around the already scaled anchor, as the
    // printer's tiles expect.
    QRectF const box(p * (a - A / 2), p * (b - B / 2), p * A, p * B);
    painter->drawText(box, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextDontClip, text);
}

void CMarkerRender::drawTextObject(CDbMarkerDrawing const*, short section, double, CDbTextObject* text,
                                   bool pieceText, bool, short* code) const
{
    short ignored = 0;
    if (code == nullptr)
        code = &ignored;
    *code = 0;
    if (text == nullptr) {
        *code = 3068;
        return;
    }
    if (!pieceText) {
        short const own = text->getWorkSection();
        if (own == 0) {
            *code = 3073;
            return;
        }
        if (own != section)
            return;
    }
    QString const joined = text->Lignes.join(QLatin1Char('\n'));
    if (joined.isEmpty() || !Peut_Dessiner())
        return;
    QPainter* const painter = context->painter;
    // Taken on every call, unlike the labels: a text has its real size on any device.
    double const m = painter->device()->logicalDpiY() / 2.54;
    if (!(m > 0.0))
        return;
    short const size = text->Taille_Lettre;

    RelayBaton const baton = context->savePainterState();
    QFont font(fontFamily);
    font.setPointSize(std::max<int>(1, size));
    painter->setFont(font);
    // Boxes, of a selected text or of letters too small to read, are outlines only.
    context->setBrush(Qt::NoBrush);

    // Marker centimetres around an anchor to font pixels: the text reads upright on a
    // painter whose Y axis points up, turned by the angle given.
    auto around = [&](double x, double y, double dy, double angle) {
        QTransform transform;
        transform.translate(x, y - dy);
        transform.scale(1.0 / m, 1.0 / m);
        if (context->invertY)
            transform = QTransform(1, 0, 0, -1, 0, 0) * transform;
        transform.rotate(-angle);
        transform.translate(-x, -y);
        return transform;
    };

    if (text->Chemin.size() < 2) {
        double const X = text->Centre.x;
        double const Y = text->Centre.y;
        if (!std::isfinite(X) || !std::isfinite(Y) || !std::isfinite(text->Angle))
            return;
        double widest = 0.0;
        for (QString const& line : text->Lignes)
            widest = std::max(widest, textLineWidth(line, fontFamily, size));
        double const Wmax = widest * m;
        double const H = textLineHeight(fontFamily, size) * text->Lignes.size() * m;
        QTransform const transform = around(X, Y, 0.0, text->Angle);
        painter->setTransform(transform, true);
        QRectF const box(X - Wmax / 2, Y - H / 2, Wmax, H);
        painter->drawText(box, text->Alignement, joined);
        // The size as drawn replaces the block size the lines alone would give.
        QRectF const drawn = transform.mapRect(box);
        text->Largeur_Bloc = drawn.width();
        text->Hauteur_Bloc = drawn.height();
        context->setPen(Qt::DashLine);
        if (text->Get_Selection() && !pieceText)
            painter->drawRect(box);
        return;
    }

    QTransform const kept = painter->transform();
    t_Point2D const shift(text->Centre.x - text->Origine_Chemin.x, text->Centre.y - text->Origine_Chemin.y);
    QVector<Point2D> points = distinctPathPositions(text->pathPoints());
    for (Point2D& point : points)
        point = Point2D(point.x() + shift.x, point.y() + shift.y);
    for (Point2D const& point : points) {
        if (!std::isfinite(point.x()) || !std::isfinite(point.y()))
            return;
    }
    QFlags<Qt::AlignmentFlag> alignment = QFlags<Qt::AlignmentFlag>::fromInt(text->Alignement);
    // A path drawn right to left would give upside-down letters: it is read the
    // other way, with the alignment mirrored to keep the text where it was meant.
    if (points.size() >= 2 && points.front().x() > points.back().x()) {
        std::reverse(points.begin(), points.end());
        QFlags<Qt::AlignmentFlag> mirrored = alignment & ~(Qt::AlignTop | Qt::AlignBottom | Qt::AlignLeft | Qt::AlignRight);
        if (alignment & Qt::AlignTop)
            mirrored |= Qt::AlignBottom;
        if (alignment & Qt::AlignBottom)
            mirrored |= Qt::AlignTop;
        if (alignment & Qt::AlignLeft)
            mirrored |= Qt::AlignRight;
        if (alignment & Qt::AlignRight)
            mirrored |= Qt::AlignLeft;
        alignment = mirrored;
    }
    QVector<CDbTextObject::Character> const characters = CDbTextObject::decompose(
        joined, CDbTextObject::charWidth(size), CDbTextObject::charHeight(size), size, alignment, points);
    double const lineHeight = textLineHeight(fontFamily, size);
    // Letters on the path stand on their baseline, which lies this far under the line.
    double const descent = lineHeight * (1.0 - pathSpacingFactor(size));
    // Letters too small to read on the screen are drawn as their cells.
    bool const readable = onPrinter || deviceScale * lineHeight > 3.0;
    for (CDbTextObject::Character const& c : characters) {
        if (c.character.isSpace())
            continue;
        if (!std::isfinite(c.x) || !std::isfinite(c.y) || !std::isfinite(c.angle))
            continue;
        painter->setTransform(around(c.x, c.y, descent, c.angle), true);
        if (readable) {
            painter->drawText(QPointF(c.x, c.y), QString(c.character));
        } else {
            double const w = charWidth(c.character, fontFamily, size) * m;
            double const h = lineHeight * m;
            painter->drawRect(QRectF(c.x, c.y - h, w, h));
        }
        painter->setTransform(kept);
    }
}

void CMarkerRender::Dessine_Liste_De_Textes(CDbMarkerDrawing const* drawing, short section, double dx0, double limitX,
                                            CDbTextObjectIter* texts, bool pieceText, bool skipFirst,
                                            short* code) const
{
    if (texts == nullptr)
        KIV_THROW(FatalError(QCoreApplication::translate("QCoreApplication", "Unexpected value")));
    *code = 0;
    bool const shown = CDbMarkerShareGlobales::instance()->getDisplayPrint().Flag(kFlagTexts);
    CDbTextObject* text = nullptr;
    int count = 0;
    while (texts->Suivant(&text)) {
        ++count;
        if (text == nullptr)
            continue;
        if (skipFirst && count == 1)
            continue;
        Rect_Reel const rect = text->Mk_TEXT_Get_Rect_Englobant(e_Affichage_Rect_Bloc);
        if (limitX >= dx0 + rect.Droite && shown) {
            drawTextObject(drawing, section, dx0, text, pieceText, false, code);
            if (*code != 0)
                return;
        }
    }
}

} // namespace KivSystem
