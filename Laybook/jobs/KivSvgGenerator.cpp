/*
 * Builds the plotJob documents of a generation run and the basic path and polyline elements drawn
 * into them. createDomDocument has to come first: it fills the canvas from the plotter description
 * and makes a new document current, and the element writers create from that one. They return
 * their element unattached, or null when the points are refused, and the caller appends it. The
 * offset is held as shared state and added only on request. The free functions clean text for XML,
 * derive mark sizes from the plot margin and prepare piece information.
 */
#include "Laybook/jobs/KivSvgGenerator.h"

#include "KivCore/core/Exceptions.h"
#include "KivCore/plugins/PlotManager.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/settings/GeneralPlotOptions.h"
#include "Laybook/marker/settings/MarkerOptions.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "Laybook/marker/text/TextObject.h"
#include "Laybook/marker/text/TextObjectIter.h"
#include "Laybook/support/TextMetrics.h"

#include <QDomNamedNodeMap>
#include <QDomText>
#include <QFont>

#include <vector>

namespace KivSystem {

class CDbKivSvgGeneratorPrivate
{
public:
    CDbKivSvgGeneratorPrivate(SvgOptions const& options, PlotterInfo const& plotter)
        : options(options), plotter(plotter)
    {
    }

    QVector<QDomDocument> documents;
    QDomDocument current;
    SvgOptions options;
    PlotterInfo plotter;
    CDbKivSvgGenerator::Canvas canvas;
    std::pair<double, double> offset{0.0, 0.0};
    double markerHeaderWidth = 0.0;
    double guideLineTextOverfull = 0.0;
};

namespace {

// "M x y L x y ..." with a blank after each command and each pair; with skipFirst
// only the lines to the second and later points.
QString pathData(QVector<QPointF> const& points, double scaleX, double scaleY, bool skipFirst)
{
    QString data;
    // With skipFirst the index starts at 1, so no M is ever written: (0,0) and (2,3) at scale 10
    // give only "L 20 30 ".
    for (int i = skipFirst ? 1 : 0; i < points.size(); ++i) {
        QString const command = i == 0 ? QStringLiteral("M %1 %2 ") : QStringLiteral("L %1 %2 ");
        data += command.arg(points[i].x() * scaleX).arg(points[i].y() * scaleY);
    }
    return data;
}

} // namespace

// XML 1.0's Char production: tab, line feed, return, and U+0020 to U+10FFFF
// without the surrogates, U+FFFE and U+FFFF. A pair of surrogates stands for one
// character above U+FFFF and stays; a lone one goes.
QString xmlAllowedCharacters(QString const& text)
{
    QString kept;
    kept.reserve(text.size());
    int const n = text.size();
    for (int i = 0; i < n; ++i) {
        QChar const unit = text.at(i);
        // U+1F600 arrives as D83D DE00 and is kept whole here. A D83D without its partner falls
        // through to the range test, which has a gap from D800 to DFFF and so drops it.
        if (unit.isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate()) {
            kept += unit;
            kept += text.at(++i);
            continue;
        }
        char16_t const c = unit.unicode();
        if (c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD))
            kept += unit;
    }
    return kept;
}

void removeXmlForbiddenCharacters(QDomDocument& document)
{
    // A stack rather than recursion: the depth of a job document is small, but
    // nothing here should depend on it.
    std::vector<QDomNode> pending{document};
    // Nodes do not come out in document order, which is harmless because each is cleaned
    // independently. The handles on the stack share the tree, so the caller's document changes in
    // place.
    while (!pending.empty()) {
        QDomNode node = pending.back();
        pending.pop_back();
        if (node.isElement()) {
            // Attributes are not among an element's children, so the walk below would miss them.
            QDomNamedNodeMap const attributes = node.attributes();
            for (int i = 0; i < attributes.count(); ++i) {
                QDomNode attribute = attributes.item(i);
                QString const value = attribute.nodeValue();
                QString const clean = xmlAllowedCharacters(value);
                // Filtering only ever removes characters, so an equal length means an unchanged
                // value and no write is needed.
                if (clean.size() != value.size())
                    attribute.setNodeValue(clean);
            }
        } else if (node.isCharacterData()) {
            QString const value = node.nodeValue();
            QString const clean = xmlAllowedCharacters(value);
            if (clean.size() != value.size())
                node.setNodeValue(clean);
        }
        for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling())
            pending.push_back(child);
    }
}

CDbKivSvgGenerator::CDbKivSvgGenerator(SvgOptions const& options, PlotterInfo const& plotter)
    : d(new CDbKivSvgGeneratorPrivate(options, plotter))
{
    // The application's font is the fallback for when the plot options cannot be read.
    QFont const applicationFont;
    mFontFamily = applicationFont.family();
    mFontPointSize = applicationFont.pointSizeF();
    // Options or settings that do not convert must not stop a job: whatever was not
    // set keeps its starting value.
    try {
        // Values are assigned one by one, so a failure halfway keeps those already read and leaves
        // the later ones at their defaults.
        CDbGeneralPlotOptions const& general = Current_Plotting_Options_General();
        // A notch length given with the job's own options wins over the general plot options.
        mNotchLength = options.isOptionExisted(3) ? options.notchLength() : general.Longueur_Cran;
        mPunchSize = general.Taille_Poincon;
        mPunchShape = general.Sorte_Poincon;
        mFontFamily = fontType();
        mFontPointSize = general.Taille_Texte;
    } catch (...) {
    }
    // Computed after the try block so that the half always matches the length in force, whether it
    // was read or is the default.
    mHalfNotchLength = mNotchLength * 0.5;
    mDotsPerCentimetre = textMetrics().dotsPerCentimetre();
}

// Defined here, where the private class is complete: scoped_ptr cannot delete an incomplete type.
CDbKivSvgGenerator::~CDbKivSvgGenerator() = default;

bool CDbKivSvgGenerator::checkPathValid(QVector<QPointF>& points)
{
    return points.size() > 1;
}

bool CDbKivSvgGenerator::checkDataValid(double&, double&)
{
    return true;
}

QDomElement CDbKivSvgGenerator::lineToSvg(SvgOptions const& options, double x1, double y1, double x2, double y2,
                                          QString const& kind, bool scaleStart, bool reuseMove, bool addOffset)
{
    if (addOffset) {
        x1 += d->offset.first;
        x2 += d->offset.first;
        y1 += d->offset.second;
        y2 += d->offset.second;
    }
    QDomElement path = curDomDoc().createElement(QStringLiteral("path"));
    path.setAttribute(QStringLiteral("tool"), tool());
    path.setAttribute(QStringLiteral("color"), colourName());
    if (!kind.isEmpty())
        path.setAttribute(QStringLiteral("t"), kind);
    // The start is passed by reference, so an override can adjust it before the points are built;
    // the answer is not used here.
    checkDataValid(x1, y1);

    QVector<QPointF> line;
    if (scaleStart) {
        // The line keeps its length: only its start moves to the scaled position, and
        // the further strokes of one symbol follow by the same displacement.
        if (!reuseMove) {
            // At scale 10 a line from (2,3) to (4,3) starts at (20,30), the stored move is
            // (-18,-27) and the end lands at (22,30). A stroke with reuseMove depends on the move
            // left by an earlier call or by the setter.
            QPointF const start(x1 * options.scaleX(), y1 * options.scaleY());
            mMovedDistance = QPointF(x1 - start.x(), y1 - start.y());
        }
        line << QPointF(x1 - mMovedDistance.x(), y1 - mMovedDistance.y())
             << QPointF(x2 - mMovedDistance.x(), y2 - mMovedDistance.y());
    } else {
        line << QPointF(x1, y1) << QPointF(x2, y2);
    }
    // Factors of 1, because scaleStart has already placed the points; without it the line is
    // written unscaled.
    path.appendChild(curDomDoc().createTextNode(pathData(line, 1.0, 1.0, false)));
    return path;
}

// The base writes nothing for sewing lines, grain lines and vector lists; these are hooks for
// derived generators.
void CDbKivSvgGenerator::exportSewingLine(QDomElement&, CDbLiensObjectTable*, PointHandle const&, PointHandle const&) {}

void CDbKivSvgGenerator::exportGraineLine(QDomElement&, CDbMarkerDrawing const*, CDbTissusObject*, CDbPolygone*) {}

void CDbKivSvgGenerator::exportListeVect(QDomElement&, CDbVecteursObjectTable*) {}

QDomElement CDbKivSvgGenerator::createDomDocument(QString name)
{
    Canvas& canvas = d->canvas;
    PlotterInfo const& plotter = d->plotter;
    canvas.paperWidth = plotter.paperWidth;
    canvas.paperLength = plotter.paperLength;
    canvas.leftMargin = plotter.leftMargin;
    canvas.rightMargin = plotter.rightMargin;
    canvas.topMargin = plotter.topMargin;
    canvas.bottomMargin = plotter.bottomMargin;
    canvas.usableWidth = plotter.paperWidth - plotter.leftMargin - plotter.rightMargin;
    canvas.usableLength = plotter.paperLength - plotter.topMargin - plotter.bottomMargin;

    // A new handle rather than a cleared one: the previous document lives on in the list.
    d->current = QDomDocument();
    QDomElement job = d->current.createElement(QStringLiteral("plotJob"));
    d->current.appendChild(job);
    // A default QDomDocument has no tree until createElement makes one, so the list takes its
    // handle only after that. From then on both handles share the tree, and the header added below
    // shows in the list too.
    d->documents.append(d->current);
    QDomElement header = d->current.createElement(QStringLiteral("jobHeader"));
    header.setAttribute(QStringLiteral("clientJobRID"), QString());
    header.setAttribute(QStringLiteral("fitMode"), QStringLiteral("partition"));
    header.setAttribute(QStringLiteral("addPartMarks"),
                        CDbMarkerShareGlobales::instance()->getPlotBreaksOnSplit() ? QStringLiteral("true")
                                                                                   : QStringLiteral("false"));
    header.setAttribute(QStringLiteral("name"), name);
    job.appendChild(header);
    return job;
}

QDomDocument CDbKivSvgGenerator::curDomDoc() const
{
    return d->current;
}

QVector<QDomDocument> CDbKivSvgGenerator::domDocs() const
{
    return d->documents;
}

SvgOptions const& CDbKivSvgGenerator::options() const
{
    return d->options;
}

CDbKivSvgGenerator::Canvas const& CDbKivSvgGenerator::canvas() const
{
    return d->canvas;
}

double CDbKivSvgGenerator::paperWidthUsable() const
{
    return d->canvas.usableWidth;
}

double CDbKivSvgGenerator::paperLengthUsable() const
{
    return d->canvas.usableLength;
}

void CDbKivSvgGenerator::setOffset(std::pair<double, double> offset)
{
    d->offset = offset;
}

std::pair<double, double> CDbKivSvgGenerator::getOffset() const
{
    return d->offset;
}

void CDbKivSvgGenerator::setMarkerHeaderWidth(double width)
{
    d->markerHeaderWidth = width;
}

double CDbKivSvgGenerator::getMarkerHeaderWidth() const
{
    return d->markerHeaderWidth;
}

void CDbKivSvgGenerator::setGuideLineTextOverfull(double overflow)
{
    d->guideLineTextOverfull = overflow;
}

double CDbKivSvgGenerator::getGuideLineTextOverfull() const
{
    return d->guideLineTextOverfull;
}

// The metrics are in dots: 300 dots at 40 per centimetre give 7.5 cm.
double CDbKivSvgGenerator::getTextWidth(QString const& text) const
{
    return textMetrics().lineAdvance(text, mFontFamily, mFontPointSize) / mDotsPerCentimetre;
}

double CDbKivSvgGenerator::getLineHeight() const
{
    return textMetrics().height(mFontFamily, mFontPointSize) / mDotsPerCentimetre;
}

std::pair<double, double> CDbKivSvgGenerator::getPlaidAndStripeOffset(CDbTissusObject* fabric) const
{
    KIV_ASSERT(fabric != nullptr);
    return fabric->Swatch_On ? std::make_pair(1.5, 1.5) : std::make_pair(0.0, 0.0);
}

std::pair<double, double> CDbKivSvgGenerator::getBreakOffset(CDbTissusObject* fabric) const
{
    KIV_ASSERT(fabric != nullptr);
    double offset = 0.0;
    short const mode = fabric->Mode_Marques_Reprise;
    // With a safety margin of 4 the offset is 4, or 3 when the e_Marques_Raccord option is on and
    // the mode is not 3. Mode 0, or breaks switched off, leaves it at 0.
    if (CDbMarkerShareGlobales::instance()->getPlotBreaksOn() && mode != 0) {
        offset = 2 * Demi_Hauteur();
        if (mode != 3 && Current_Plotting_Options_Marker().Option(e_Marques_Raccord))
            offset -= Quart_Hauteur();
    }
    return std::make_pair(d->markerHeaderWidth, offset);
}

// For the tip (10,5), before puts the base at X 8.5 and otherwise it lies at 11.5. The tip is
// repeated as the last point to close the triangle.
QVector<QPointF> CDbKivSvgGenerator::exportMarkX(bool before, double x, double y)
{
    double const back = before ? x - 1.5 : x + 1.5;
    return {QPointF(x, y), QPointF(back, y - 1), QPointF(back, y + 1), QPointF(x, y)};
}

// The same triangle turned along Y; mind that the flag comes last here but first in exportMarkX.
QVector<QPointF> CDbKivSvgGenerator::exportMarkY(double x, double y, bool before)
{
    double const back = before ? y - 1.5 : y + 1.5;
    return {QPointF(x, y), QPointF(x - 1, back), QPointF(x + 1, back), QPointF(x, y)};
}

// The points are always scaled and never shifted, so a caller that wants the offset must add it
// beforehand.
QDomElement CDbKivSvgGenerator::polylineToSvg(SvgOptions const& options, QVector<QPointF>& points)
{
    if (points.size() < 2)
        return QDomElement();
    QDomElement polyline = curDomDoc().createElement(QStringLiteral("polyline"));
    polyline.setAttribute(QStringLiteral("tool"), tool());
    QString data;
    for (QPointF const& point : points)
        data += QStringLiteral("%1,%2 ").arg(point.x() * options.scaleX()).arg(point.y() * options.scaleY());
    polyline.setAttribute(QStringLiteral("points"), data);
    return polyline;
}

QDomElement CDbKivSvgGenerator::PathToSvg(SvgOptions const& options, QVector<QPointF>& points, QString const& kind,
                                          bool scale, bool writeId, bool addOffset)
{
    if (addOffset) {
        // The shift comes before the check, so the list stays moved even when the null element is
        // returned, and passing the same list twice with addOffset moves it twice.
        for (QPointF& point : points)
            point += QPointF(d->offset.first, d->offset.second);
    }
    if (!checkPathValid(points))
        return QDomElement();
    QDomElement path = curDomDoc().createElement(QStringLiteral("path"));
    // Only outlines and notches go to the knife, and only while the marker-wide setting is on;
    // other kinds keep the device tool.
    bool const knife = CDbMarkerShareGlobales::instance()->getPlotKnifeOn()
        && (kind == QLatin1String("outline") || kind == QLatin1String("notch"));
    path.setAttribute(QStringLiteral("tool"), knife ? QStringLiteral("knife0") : tool());
    // The id is the text counter as it stands; this method does not advance it.
    if (writeId)
        path.setAttribute(QStringLiteral("id"), mTextCounter);
    if (!kind.isEmpty())
        path.setAttribute(QStringLiteral("t"), kind);
    path.setAttribute(QStringLiteral("color"), colourName());

    // The offset is already in the points, so it gets scaled with them: 2 shifted by 1 at scale 10
    // gives 30. With neither flag the first point is left out, and (0,0), (5,0), (5,2) give "L 5 0
    // L 5 2 ".
    QString data;
    if (scale)
        data = pathData(points, options.scaleX(), options.scaleY(), false);
    else if (addOffset)
        data = pathData(points, 1.0, 1.0, false);
    else
        data = pathData(points, 1.0, 1.0, true); // the plot header frame starts at 0,0
    path.appendChild(curDomDoc().createTextNode(data));
    return path;
}

double Get_Marge_Securite()
{
    return CDbMarkerShareGlobales::instance()->getPlotMarge();
}

double Quart_Hauteur()
{
    return Get_Marge_Securite() / 4;
}

double Demi_Hauteur()
{
    return Get_Marge_Securite() / 2;
}

// With a margin of 2 and a plotter width of 150 the limit is 154: a length of 200 needs marks at
// 80 percent (160) but not at 75 (150).
bool Doit_Tracer_Reperes(double length, float percent)
{
    return length * percent / 100 > 2 * Get_Marge_Securite() + CDbMarkerShareGlobales::instance()->getPlotLargeur();
}

void Plot_Avoir_Longueur_Frame(double* length)
{
    KIV_ASSERT(length != nullptr);
    *length = 1.0;
}

void formatPieceInfo(CDbPieceObject* piece, QString& info)
{
    KIV_ASSERT(piece != nullptr);
    CDbMarkerOptions const& options = Current_Plotting_Options_Marker();
    QString identifier;
    piece->Concatene_Piece_Info_String(identifier, options.Option(e_Info_Piece_5), CDbPieceInfo::e_Info_Identifiant,
                                       true);
    QString fabric;
    piece->Concatene_Piece_Info_String(fabric, options.Option(e_Info_Piece_6), CDbPieceInfo::e_Info_Tissu, true);
    // The fabric is handled first so that the identifier ends up last: "IDxFABy" with fabric FAB
    // and identifier ID becomes "IDxyFAB", then "xyFABID". An item not yet in the text is simply
    // appended, and only its last occurrence is removed.
    for (QString const* item : {&fabric, &identifier}) {
        if (item->isEmpty())
            continue;
        // Qt 6 reads a position of -1 as the last character: test before removing.
        int const at = info.lastIndexOf(*item);
        if (at >= 0)
            info.remove(at, item->size());
        info += *item;
    }
}

// The alignment is always written, but size and angle only when the first text has content, so the
// caller must fill those two beforehand.
void getPieceInfoTextProperty(CDbPolygone* polygon, short& size, double& angle, QFlags<Qt::AlignmentFlag>& alignment)
{
    KIV_ASSERT(polygon != nullptr);
    alignment = Qt::AlignHCenter | Qt::AlignBottom;
    if (polygon->Textes == nullptr)
        return;
    CDbTextPolyTableIter texts(*polygon);
    CDbTextObject* text = nullptr;
    if (!texts.Suivant(&text) || text == nullptr || text->Lignes.join(QString()).isEmpty())
        return;
    // Size 18 leaves the caller's value alone: with 12 passed in, a text of 18 gives 12 and one of
    // 24 gives 24.
    if (text->Taille_Lettre != 18)
        size = text->Taille_Lettre;
    angle = text->Angle;
    alignment = QFlags<Qt::AlignmentFlag>(text->Alignement);
}

} // namespace KivSystem
