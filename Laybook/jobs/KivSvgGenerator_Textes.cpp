/*
 * Turns the marker's texts into "text" elements and offers two helpers that split a string in two
 * at a space. exportLayersTexts works out the stretch along X that a layer takes and hands the
 * layer's texts to exportTexts, which shifts a clone of a text into that stretch and passes it to
 * textToSvg. A text whose path has two points or more also gets a "path" element, drawn while
 * mCurrentPen is held at -1. mTextCounter numbers the texts and ties such a text to its path.
 */
#include "Laybook/jobs/KivSvgGenerator.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/LayerObject.h"
#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/settings/GeneralPlotOptions.h"
#include "Laybook/marker/settings/MarkerOptions.h"
#include "Laybook/marker/text/TextObject.h"
#include "Laybook/marker/text/TextObjectIter.h"
#include "Laybook/pattern/points/Point_KIV.h"

#include <algorithm>
#include <memory>

namespace KivSystem {

namespace {

// Left wins when both flags are set; with neither, the text is centred.
QString horizontalAlignment(QFlags<Qt::AlignmentFlag> alignment)
{
    if (alignment & Qt::AlignLeft)
        return QStringLiteral("left");
    if (alignment & Qt::AlignRight)
        return QStringLiteral("right");
    return QStringLiteral("center");
}

// The names say where the text stands against its line: a text aligned to the top hangs below it,
// one aligned to the bottom sits above. Top wins when both flags are set.
QString verticalAlignment(QFlags<Qt::AlignmentFlag> alignment)
{
    if (alignment & Qt::AlignTop)
        return QStringLiteral("below");
    if (alignment & Qt::AlignBottom)
        return QStringLiteral("above");
    return QStringLiteral("middle");
}

// Left and right exchange, top and bottom exchange.
QFlags<Qt::AlignmentFlag> mirrored(QFlags<Qt::AlignmentFlag> alignment)
{
    // The tests below read the argument and not the result, so a flag just exchanged is not
    // exchanged back. Flags outside these four, such as the centring ones, pass through.
    QFlags<Qt::AlignmentFlag> result = alignment & ~(Qt::AlignLeft | Qt::AlignRight | Qt::AlignTop | Qt::AlignBottom);
    if (alignment & Qt::AlignLeft)
        result |= Qt::AlignRight;
    if (alignment & Qt::AlignRight)
        result |= Qt::AlignLeft;
    if (alignment & Qt::AlignTop)
        result |= Qt::AlignBottom;
    if (alignment & Qt::AlignBottom)
        result |= Qt::AlignTop;
    return result;
}

// The space at the cut stays at the front of text: "AB CD" cut at 2 gives the head "AB" and leaves
// " CD". The result is true in every case, so a caller can return it as its own success.
bool cutAt(QString& text, QString& head, int at)
{
    head = text.left(at);
    text.remove(0, at);
    return true;
}

} // namespace

QDomElement CDbKivSvgGenerator::textToSvg(SvgOptions const& options, QString text, QString, double size,
                                          QPointF position, double angle, bool addOffset,
                                          QFlags<Qt::AlignmentFlag> alignment, bool scale)
{
    // The offset goes in before scaling: x 4 with offset 1 at scale 2 is written as 10.
    if (addOffset)
        position += QPointF(getOffset().first, getOffset().second);
    QDomElement element = curDomDoc().createElement(QStringLiteral("text"));
    double const x = scale ? position.x() * options.scaleX() : position.x();
    double const y = scale ? position.y() * options.scaleY() : position.y();
    element.setAttribute(QStringLiteral("x"), QString::number(x));
    element.setAttribute(QStringLiteral("y"), QString::number(y));
    element.setAttribute(QStringLiteral("fontSize"), QString::number(size));
    element.setAttribute(QStringLiteral("tool"), tool());
    element.setAttribute(QStringLiteral("fontFamily"), fontType());
    element.setAttribute(QStringLiteral("angle"), QString::number(angle));
    element.setAttribute(QStringLiteral("horzAlign"), horizontalAlignment(alignment));
    element.appendChild(curDomDoc().createTextNode(text));
    return element;
}

void CDbKivSvgGenerator::textToSvg(QDomElement& parent, SvgOptions const& options, CDbTextObject* text, bool noOffset,
                                   bool jobSize)
{
    KIV_ASSERT(text != nullptr);
    // Texts without a path are counted too, so the numbers in the "path" attributes can have gaps.
    ++mTextCounter;
    QString const lines = text->Lignes.join(QLatin1Char('\n'));
    double size = text->Taille_Lettre;
    // A letter size of exactly 18 gives way to the text size of the general plot options, and only
    // when the caller asks for it.
    if (jobSize && text->Taille_Lettre == 18)
        size = Current_Plotting_Options_General().Taille_Texte;
    std::pair<double, double> const offset = noOffset ? std::make_pair(0.0, 0.0) : getOffset();
    QFlags<Qt::AlignmentFlag> alignment(text->Alignement);

    // A single point makes no path. The offset is already in the position here, hence addOffset is
    // false; otherwise it would count twice.
    if (text->Chemin.size() < 2) {
        QPointF const at(text->Centre.x + offset.first, text->Centre.y + offset.second);
        parent.appendChild(textToSvg(options, lines, QString(), size, at, text->Angle, false, alignment, true));
        return;
    }

    // The path is drawn displaced by the anchor minus its origin; the generator's
    // offset does not apply to it.
    QVector<QPointF> points;
    for (t_Point_KIV const* point : text->pathPoints())
        points << QPointF(point->x + text->Centre.x - text->Origine_Chemin.x,
                          point->y + text->Centre.y - text->Origine_Chemin.y);
    // A path running from right to left is turned round so that it starts at its left end. Its
    // ends and its sides then change places, so left and top become right and bottom. Ends with
    // equal x leave the path as it stands.
    if (!points.isEmpty() && points.first().x() > points.last().x()) {
        std::reverse(points.begin(), points.end());
        alignment = mirrored(alignment);
    }
    QDomElement element = curDomDoc().createElement(QStringLiteral("text"));
    element.setAttribute(QStringLiteral("fontSize"), QString::number(size));
    element.setAttribute(QStringLiteral("tool"), tool());
    element.setAttribute(QStringLiteral("fontFamily"), fontType());
    element.setAttribute(QStringLiteral("horzAlign"), horizontalAlignment(alignment));
    element.setAttribute(QStringLiteral("vertAlign"), verticalAlignment(alignment));
    element.setAttribute(QStringLiteral("path"), QString::number(mTextCounter));
    element.appendChild(curDomDoc().createTextNode(lines));
    parent.appendChild(element);

    // The path is drawn with no tool; the pen comes back on every exit.
    struct PenRestorer
    {
        // The reference follows mCurrentPen while saved keeps its value, so the restorer must be
        // built before the pen becomes -1. The text element has already read tool() by then and
        // keeps the real pen.
        short& pen;
        short const saved;
        ~PenRestorer() { pen = saved; }
    } restorer{mCurrentPen, mCurrentPen};
    mCurrentPen = -1;
    parent.appendChild(PathToSvg(options, points, QString(), true, true, false));
}

void CDbKivSvgGenerator::exportTexts(QDomElement& parent, SvgOptions const& options, CDbTextObjectIter* texts,
                                     double start, double end, bool all, bool skipFirst)
{
    KIV_ASSERT(texts != nullptr);
    CDbTextObject* text = nullptr;
    if (skipFirst && !texts->Suivant(&text))
        return;
    while (texts->Suivant(&text)) {
        KIV_ASSERT(text != nullptr);
        if (!all && text->getWorkSection() != 1)
            continue;
        // The right edge counts from the layer's start: with start 12 and end 17, an edge at 6
        // reaches 18 and the text is left out.
        if (end < start + text->boundingRealRect().Droite)
            continue;
        // The clone goes on every exit, a failed write included.
        std::unique_ptr<CDbMarkerObject> copy(text->clone(false));
        auto* clone = static_cast<CDbTextObject*>(copy.get());
        // Only the clone moves, so the marker's own text keeps its place. Path points are placed
        // relative to Centre, so a path follows the same shift.
        clone->Centre.x += start;
        // skipFirst doubles as noOffset: texts exported that way do not get the generator's
        // offset.
        textToSvg(parent, options, clone, skipFirst, false);
    }
}

void CDbKivSvgGenerator::exportLayersTexts(QDomElement& parent, SvgOptions const& options,
                                           CDbMarkerDrawing const* drawing, CDbTissusObject* fabric, short* error)
{
    KIV_ASSERT(drawing != nullptr && fabric != nullptr && error != nullptr);
    *error = 0;
    short const count = matchingLayerCount(drawing, fabric, error);
    if (*error != 0)
        return;
    // Layers lie one after the other along X, in rank order, the marker's gap between
    // them; a layer with nothing placed takes no room.
    CDbLayerObjectTable layers = drawing->getLayerObjectTable();
    double start = 0.0;
    for (short rank = 1; rank <= count; ++rank) {
        short const layer = layers.Retourne_Index_Layer_Pour_Rang_Donne(rank, false);
        if (layer == 0)
            continue;
        double const length = fabric->Get_Longueur_Occupee_Layer(layer);
        if (length <= 0.00006)
            continue;
        double const end = start + length;
        // Layer numbers count from 1 and the fabric's text lists from 0, hence the layer - 1.
        if (fabric->A_Une_Liste_Text_Layer(static_cast<short>(layer - 1))) {
            CTextLayerTableIter texts(*fabric, static_cast<short>(layer - 1));
            exportTexts(parent, options, &texts, start, end, false, false);
            for (CDbGrPolysObject* group = fabric->Get_Groupes_A_Dessiner(layer, false); group != nullptr;
                 group = group->Suivant) {
                CDbTextesGrPolysTableIter groupTexts(*group);
                exportTexts(parent, options, &groupTexts, start, end, false, false);
            }
        }
        // With lengths 10 and 5 and a gap of 2, the first layer runs from 0 to 10 and the second
        // from 12 to 17.
        start = end + Current_Plotting_Options_Marker().Get_Espace_Entre_Layers();
    }
}

// Looks for the space nearest to the point that leaves 20 characters in text, moving outwards one
// place each way per step. With 25 characters it tries 5 and 6, then 4 and 7; a space at 7 gives a
// head of 7 and leaves 18. Under 21 characters, or with no usable space, head gets the whole text,
// text stays unchanged and the result is false.
bool Split_texte(QString& text, QString& head)
{
    int const n = text.size();
    if (n >= 21) {
        for (int step = 0;; ++step) {
            int const low = n - 20 - step;
            int const high = n - 19 + step;
            if (low <= 0 || high >= n)
                break;
            for (int at : {low, high}) {
                if (text.at(at) == QLatin1Char(' ') && at > 1 && at < n - 1)
                    return cutAt(text, head, at);
            }
        }
    }
    head = text;
    return false;
}

// Same search, but outwards from the middle and whatever the length: "FRONT PANEL" has 11
// characters, so place 5 is tried first and gives "FRONT" and " PANEL". The head keeps at least
// three characters.
bool Decouper_texte(QString& text, QString& head)
{
    int const n = text.size();
    int const half = n / 2;
    // This test keeps both places of the first step inside the text, since the loop's own range
    // check starts with the second step.
    if (half > 1 && half + 1 < n) {
        for (int step = 0;; ++step) {
            int const low = half - step;
            int const high = half + 1 + step;
            if (step > 0 && (low <= 1 || high >= n))
                break;
            for (int at : {low, high}) {
                if (text.at(at) == QLatin1Char(' ') && at > 2 && at < n - 1)
                    return cutAt(text, head, at);
            }
        }
    }
    head = text;
    return false;
}

} // namespace KivSystem
