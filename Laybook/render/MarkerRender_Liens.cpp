// Matching links between placed pieces, contour links inside a piece and guide lines.

#include "Laybook/render/MarkerRender.h"

#include "KivCore/units/LengthUnit.h"
#include "KivCore/view/KivCursor.h"
#include "Laybook/editing/LiensPieces.h"
#include "Laybook/editing/Zone_Visible.h"
#include "Laybook/io/KivIO.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/links/LienObject.h"
#include "Laybook/marker/objects/LineObject.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/objects/PolygoneTable.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "Laybook/render/DrawContext.h"
#include "Laybook/support/Librairie.h"

#include <QLineF>
#include <QPainter>
#include <QRectF>
#include <QVector>

#include <cmath>
#include <limits>
#include <memory>

namespace KivSystem {

namespace {

// Guide lines overshoot the fabric by one inch of the system below 0 and beyond its width.
constexpr double kLiens_Pouce = kSystemInchCm;

// The colour-table entry of a display size index counted from 1. An index not yet
// assigned (0) or read damaged (negative) still lands in the table: 0 takes entry 7.
int Liens_Entree_Couleur_Taille(short sizeIndex)
{
    // C++ keeps the sign of the dividend in a remainder, so one % 8 could give a negative index;
    // adding 8 and reducing again brings the result into 0 to 7. Index 1 gives 0, index 9 wraps
    // back to 0, and -3 goes through -4 to 4.
    return ((sizeIndex - 1) % 8 + 8) % 8;
}

// One infinite or NaN coordinate is enough to reject the whole segment.
bool Liens_Fini(QLineF const& line)
{
    return std::isfinite(line.x1()) && std::isfinite(line.y1()) && std::isfinite(line.x2())
           && std::isfinite(line.y2());
}

} // namespace

// Draws one link as a straight segment between its two points, both scaled by the print scale. A
// segment that is not finite is dropped before the painter state is touched.
void CMarkerRender::Dessine_Segment_Deux_Vecteurs_Lien(CDbMarkerDrawing const* drawing, short,
                                                       CDbMarkPointObject const& first,
                                                       CDbMarkPointObject const& second, RGBColor colour) const
{
    if (!Peut_Dessiner())
        return;
    // The preference for printing links counts on the printer only; on other devices it is not
    // consulted.
    if (onPrinter && !CDbMarkerShareGlobales::instance()->getImprimeLiens())
        return;
    double const p = printScale;
    QLineF const line(p * first.x, p * first.y, p * second.x, p * second.y);
    if (!Liens_Fini(line))
        return;
    RelayBaton const baton = context->savePainterState();
    QPen pen = context->painter->pen();
    // The width shrinks as the device scale grows: at a scale of 40 the pen is 0.05 wide.
    pen.setWidthF(2.0 / deviceScale);
    pen.setStyle(Qt::SolidLine);
    context->painter->setPen(pen);
    QColor shown = classicConvert<QColor, RGBColor>(colour);
    // The order decides the colour: printing without colour gives grey even when the display is
    // inverted. White needs both the inverted display and a drawing that has a link document;
    // otherwise the colour passed in stays.
    if (onPrinter && printNoColor)
        shown = QColor(100, 100, 100);
    else if (KivCursor::getInverted() && drawing != nullptr && drawing->getLinkDoc() != nullptr)
        shown = QColor(255, 255, 255);
    context->setPen(shown, 100);
    context->painter->drawLine(line);
}

// Draws the links from one polygon to its partners. The arrays run in parallel: polygons[i] is the
// partner for linkNumbers[i], so the caller must supply at least as many entries as there are
// numbers. The code pointer must not be null, as it is written at once.
void CMarkerRender::Dessine_Les_Liens_Poly_Tissu(CDbMarkerDrawing const* drawing, CDbTissusObject* fabric,
                                                 short section, CDbPolygone* polygon, QList<int> const& linkNumbers,
                                                 CDbPolygone** polygons, double dx, short* code) const
{
    *code = 0;
    // Missing input draws nothing and leaves the code at 0, so the caller does not take it for an
    // error. A null partner array is accepted when there are no link numbers.
    if (drawing == nullptr || fabric == nullptr || polygon == nullptr || (polygons == nullptr && !linkNumbers.isEmpty()))
        return;
    short const fabricNumber = drawing->getTissusTable().Trouve_Index_Tissus_Par_Tissu_Hdl(fabric);
    CDbPieceObject* const piece = fabric->Trouve_Piece_Selon_Index(polygon->Index_Piece, code);
    if (*code != 0 || piece == nullptr)
        return;
    CDbLiensPiecesTableObject* links = nullptr;
    const_cast<CDbMarkerDrawing*>(drawing)->Get_Liste_Liens_Pieces_Style_Tissu(fabricNumber,
                                                                             piece->Get_No_Style_Piece(), &links);
    // A style without a link table in this fabric is no error either.
    if (links == nullptr)
        return;
    // The colour comes from the size of the starting polygon, so its links share it whatever the
    // size of the partner.
    RGBColor const colour =
        CDbMarkerShareGlobales::instance()->getColorTable()[Liens_Entree_Couleur_Taille(polygon->Index_Grandeur_Display)];
    for (int i = 0; i < linkNumbers.size(); ++i) {
        CDbPolygone* other = polygons[i];
        if (other == nullptr)
            continue;
        // The moved copy goes on every way out of this step, an error or an exception included.
        std::unique_ptr<CDbPolygone> moved;
        // Only the partner is shifted by dx, and on a copy, so that the placed polygon keeps its
        // position. With no shift the placed polygon is used directly.
        if (dx != 0.0) {
            short copyErr = 0;
            moved.reset(Copie_Polygone(other, true, &copyErr));
            if (copyErr != 0 || moved == nullptr) {
                *code = copyErr;
                return;
            }
            // The copy stands alone, so it must not keep the link into the chain its original
            // belongs to.
            moved->Poly_Suivant = nullptr;
            moved->Translate_Poly(t_Point2D(dx, 0.0));
            other = moved.get();
        }
        CDbMarkPointObject a;
        CDbMarkPointObject b;
        bool found = false;
        links->Get_Les_Vecteurs_Lien_Deux_Polys(fabric, static_cast<short>(linkNumbers[i]), polygon, other, code, &a,
                                                &b, &found);
        if (*code != 0)
            return;
        // A pair for which no vectors are found is skipped without an error, and the next link is
        // tried.
        if (found)
            Dessine_Segment_Deux_Vecteurs_Lien(drawing, section, a, b, colour);
    }
}

// Walks the polygons of a group, asks the fabric for the links of each one, and has them drawn.
// The first error ends the walk with its code set; links already drawn stay.
void CMarkerRender::drawLiensGroupe(CDbMarkerDrawing const* drawing, short section, CDbTissusObject* fabric,
                                    short layer, CDbGrPolysObject const* group, double dx, short* code) const
{
    *code = 0;
    if (drawing == nullptr || fabric == nullptr || group == nullptr)
        return;
    short const groupSection = group->getWorkSection();
    if (!fabric->Swatch_On || !drawing->getShowLinkPieces() || section != groupSection)
        return;
    for (CDbPolygone* polygon = group->Premier_Poly; polygon != nullptr; polygon = polygon->Poly_Suivant) {
        if (polygon->Partie_Coupee != -1 || polygon->Sur_Pli)
            continue;
        // Both lists are created anew for each polygon, so links of the previous one cannot carry
        // over.
        QList<int> numbers;
        // The list names placed polygons it does not own: only the list itself is freed.
        CDbPolygoneTable partners;
        fabric->Get_Les_Liens_Poly_Dans_Tissu(const_cast<CDbMarkerDrawing*>(drawing), groupSection, layer, polygon,
                                              numbers, &partners, code);
        if (*code != 0)
            return;
        // The partner array is indexed by position in the number list, so lists of unequal length
        // cannot be paired. The rest of the group is then left undrawn, with the code still 0.
        if (partners.size() != numbers.size())
            return;
        Dessine_Les_Liens_Poly_Tissu(drawing, fabric, section, polygon, numbers, partners.data(), dx, code);
        if (*code != 0)
            return;
    }
}

// Gathers the links of one kind and draws them in a single call, with the pen the painter already
// has. A null link table gives an empty batch.
void CMarkerRender::Dessine_Liste_Liens(CDbMarkerDrawing const*, short, double dx0, CDbLiensObjectTable* links,
                                        t_Acces_Liste_Vecteurs const& outline, t_Acces_Liste_Vecteurs const& vectors,
                                        e_Type_Lien_Data kind) const
{
    if (!Peut_Dessiner())
        return;
    QVector<QLineF> lines;
    double const p = printScale;
    for (short i = 0; links != nullptr && i < links->Get_Nb_Liens(); ++i) {
        CDbLienObject const& link = (*links)[i];
        if (static_cast<short>(link.Sorte) != static_cast<short>(kind))
            continue;
        // An end the lists do not hold is left as it was: a link that misses one is
        // not drawn, nor one whose end is not a number.
        CDbMarkPointObject v1;
        CDbMarkPointObject v2;
        // NaN in x alone is enough to mark an unresolved end: it survives the offset and the
        // scaling, so the finite check below drops the link.
        v1.x = std::numeric_limits<double>::quiet_NaN();
        v2.x = v1.x;
        link.Get_Vecteurs_Du_Lien(outline, vectors, &v1, &v2);
        // The offset is added before scaling and affects x only: with dx0 10, x 5 and a print
        // scale of 2, the end lies at 30.
        QLineF const line(p * (dx0 + v1.x), p * v1.y, p * (dx0 + v2.x), p * v2.y);
        if (!std::isfinite(line.x1()) || !std::isfinite(line.y1()) || !std::isfinite(line.x2())
            || !std::isfinite(line.y2()))
            continue;
        lines.append(line);
    }
    context->painter->drawLines(lines);
}

void CMarkerRender::Dessine_Liste_De_Liens_Coutures(CDbMarkerDrawing const* drawing, short section, double dx0,
                                                    CDbLiensObjectTable* links, t_Acces_Liste_Vecteurs const& outline,
                                                    t_Acces_Liste_Vecteurs const& vectors) const
{
    Dessine_Liste_Liens(drawing, section, dx0, links, outline, vectors, e_Lien_Data_Couture);
}

void CMarkerRender::drawLineObject(CDbMarkerDrawing const* drawing, short, double fabricWidth, CDbLineObject* line,
                                   bool monoLayer, double xMin, double xMax) const
{
    if (line == nullptr || !Peut_Dessiner() || context->filter.isVisible(0x80000))
        return;
    Rect_Reel const visible = Zone_Visible_Section(1, fabricWidth);
    double const left = visible.Gauche;
    double const width = visible.Droite - visible.Gauche;

    RGBColor label;
    M2W_GetLabel(line->Label_Couleur, &label);
    QColor const labelColour = classicConvert<QColor, RGBColor>(label);
    QColor lineColour = labelColour;
    // Only a black line turns white on an inverted display; other colours stay. The unchanged
    // label colour is kept for the mark at the end.
    if (KivCursor::getInverted() && labelColour == QColor(Qt::black))
        lineColour = QColor(255, 255, 255);
    bool const locked = drawing != nullptr && drawing->getLockGuidesLine();
    // A null drawing counts as unlocked.
    bool const dashed = line->Get_Selection() && !locked && monoLayer;

    RelayBaton const baton = context->savePainterState();
    context->setPen(lineColour, 100);
    context->setPen(dashed ? Qt::DashLine : Qt::SolidLine);
    QPainter* const painter = context->painter;

    if (line->Horizontale) {
        double const y = line->Position;
        double start = left;
        // The factor never falls below 1, so a small scale cannot shorten the line: with a right
        // edge of 200, a scale of 0.5 still ends at 200, while 3 ends at 600.
        double end = (deviceScale > 1.0 ? deviceScale : 1.0) * (left + width);
        if (monoLayer) {
            start = std::max(start, -kLiens_Pouce);
        } else {
            // With several layers the line is confined to the range from xMin to xMax.
            start = std::max(start, xMin);
            end = std::min(end, xMax);
        }
        QLineF const segment(start, y, end, y);
        if (Liens_Fini(segment))
            painter->drawLine(segment);
        return;
    }

    // A vertical guide is placed relative to xMin: a position of 25 with xMin 100 stands at 125.
    double const x = xMin + line->Position;
    double right = left + width;
    if (!monoLayer)
        right = std::min(right, xMax);
    QLineF const segment(x, -kLiens_Pouce, x, fabricWidth + kLiens_Pouce);
    // The range test is written as a negated inclusion so that a NaN x, for which both comparisons
    // are false, is rejected too. A guide exactly on either edge is drawn.
    if (!(left <= x && x <= right) || !Liens_Fini(segment))
        return;
    painter->drawLine(segment);
    if (line->Texte.isEmpty())
        return;
    double const s = deviceScale;
    // The text itself is not drawn here; its presence only adds this small mark above y = 0 in
    // painter coordinates' negative side. At a scale of 2 it spans x - 1.5 to x + 1.5 and y from
    // -2.5 to -1.
    painter->fillRect(QRectF(QPointF(x - 3.0 / s, -5.0 / s), QPointF(x + 3.0 / s, -2.0 / s)), labelColour);
}

} // namespace KivSystem
