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

void CMarkerRender::drawTextObject(CDbMarkerDrawing const*, short, double, CDbTextObject*, bool, bool, short*) const
{
    KIV_NOT_BUILT_YET();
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
