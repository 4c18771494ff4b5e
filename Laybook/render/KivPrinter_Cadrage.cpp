// What surrounds the pieces of a printed marker page: the frame of every layer with
// its fold lines, the guide-line marks on the layer edges, the splice marks along the
// fabric and the lines between layers, and the room these take around the marker.
//
// Everything here draws in marker centimetres (Y up) with the painter as the caller
// left it: pen, transform, window and clip are the page's. Guide marks stand at the
// unscaled positions; the framing and splice marks take the print scale.
//
// The plot job writer has operations of the same names, but its rules differ (text
// overflow, which options record it reads): the two are kept apart on purpose.

#include "Laybook/render/KivPrinter.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/base/MarkerErrorCodes.h"
#include "Laybook/base/MarkerNumeric.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/jobs/KivSvgGenerator.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/LayerObject.h"
#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/fabrics/MarquesRepriseObject.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/objects/LineObject.h"
#include "Laybook/marker/settings/MarkerOptions.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"

#include <QBrush>
#include <QLine>
#include <QLineF>
#include <QPainter>
#include <QPointF>

#include <algorithm>
#include <cmath>

namespace KivSystem {

namespace {

constexpr double kCadrageLongueurNulle = 0.00006;
// Room for the guide-line marks, and for the stripe ticks of a printed plaid fabric.
constexpr double kCadrageMargeGuide = 1.5;
constexpr double kCadrageEcartPli = 2.0;

short cadrageLayersDuTissu(CDbTissusObject const* fabric)
{
    return fabric->Layers != nullptr ? static_cast<short>(fabric->Layers->size()) : short(0);
}

// A layer that a rank names but the fabric does not hold (the document and the fabric
// disagree on their layers) has nothing to print: the fabric's accessors would throw.
bool cadrageLayerLisible(CDbTissusObject const* fabric, short layer)
{
    return layer > 0 && layer <= cadrageLayersDuTissu(fabric);
}

// The printer lays its layers with the user's preferred gap, whatever plot is running.
double cadrageEcartLayers()
{
    return Pref_Plot_Options_Marker().Get_Espace_Entre_Layers();
}

} // namespace

QPointF CDbKivPrinter::getGuidelineOffset(CDbMarkerDrawing const* drawing, CDbTissusObject* fabric, short* error)
{
    KIV_ASSERT(drawing != nullptr && fabric != nullptr && error != nullptr);
    *error = 0;
    short code = 0;
    short const count = drawing->Nombre_De_Layers_Du_Document(&code);
    if (count != cadrageLayersDuTissu(fabric))
        *error = kErreurNombreDeLayers;

    if (fabric->Swatch_On && CDbMarkerShareGlobales::instance()->getImprimePlaid())
        return QPointF(kCadrageMargeGuide, kCadrageMargeGuide);

    double gx = 0.0;
    double gy = 0.0;
    CDbLayerObjectTable layers = drawing->getLayerObjectTable();
    for (short rank = 1; rank <= count; ++rank) {
        short const layer = layers.Retourne_Index_Layer_Pour_Rang_Donne(rank, false);
        if (!cadrageLayerLisible(fabric, layer) || fabric->Get_Longueur_Occupee_Layer(layer) <= kCadrageLongueurNulle)
            continue;
        double const width = fabric->Get_Largeur_Layer_Tissu(layer);
        CDbLineTableObjectIter horizontals(fabric->Get_Lignes_Horizontales(layer));
        CDbLineObject* line = nullptr;
        while (horizontals.Suivant(&line)) {
            if (line->Position > 0.0 && line->Position <= width) {
                gx = kCadrageMargeGuide;
                break;
            }
        }
        CDbLineTableObjectIter verticals(fabric->Get_Lignes_Verticales(layer));
        if (verticals.Suivant(&line))
            gy = kCadrageMargeGuide;
    }
    return QPointF(gx, gy);
}

double CDbKivPrinter::getBreakOffset(CDbTissusObject* fabric)
{
    KIV_ASSERT(fabric != nullptr);
    short const kind = fabric->Mode_Marques_Reprise;
    if (kind == 0)
        return 0.0;
    double offset = 2.0 * Demi_Hauteur();
    // Marks drawn above the fabric leave out the quarter that lowers them below it.
    if (kind != 3 && Current_Plotting_Options_Marker().Option(e_Marques_Raccord))
        offset -= Quart_Hauteur();
    return offset;
}

QRectF CDbKivPrinter::getFrame(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, bool joinMarks, double length,
                               double layerCount, double width, double scale)
{
    KIV_ASSERT(drawing != nullptr && fabric != nullptr);
    double const along = length + (layerCount - 1.0) * cadrageEcartLayers() + 2.0;
    double const breaks = getBreakOffset(fabric);
    if (joinMarks) {
        // Marks below the fabric push the frame's top down; that shift is not scaled.
        double const top = Pref_Plot_Options_Marker().Option(e_Marques_Raccord) ? 0.0 : -breaks;
        return QRectF(0.0, top, along * scale, (width + 2.0 + breaks) * scale);
    }
    short ignored = 0;
    QPointF const guides = getGuidelineOffset(drawing, fabric, &ignored);
    return QRectF(0.0, 0.0, (along + 2.0 * guides.x()) * scale, (width + 2.0 + breaks + 2.0 * guides.y()) * scale);
}

void CDbKivPrinter::printCadrageMultilayers(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, double scale)
{
    KIV_ASSERT(drawing != nullptr && fabric != nullptr);
    QPainter* const painter = d->painter;
    KIV_ASSERT(painter != nullptr);
    short code = 0;
    short const count = drawing->Nombre_De_Layers_Du_Document(&code);
    if (code != 0)
        KIV_FAIL("Unexpected error.");
    if (count != cadrageLayersDuTissu(fabric))
        KIV_FAIL("Unexpected error:print fail.");

    CDbLayerObjectTable layers = drawing->getLayerObjectTable();
    QVector<short> chosen(count, short(0));
    short const n = layers.Tableau_Layers_Choisis_Non_Nuls(fabric, false, &chosen);
    double const gap = cadrageEcartLayers();
    signed char const fold = fabric->Mode_Pli;
    auto line = [painter](double x1, double y1, double x2, double y2) {
        painter->drawLine(QLineF(x1, y1, x2, y2));
    };
    auto occupied = [fabric](short layer) {
        try {
            return fabric->Get_Longueur_Occupee_Layer(layer);
        } catch (std::exception const&) {
            KIV_FAIL("Unexpected error:print fail.");
        }
    };

    double x0 = 0.0;
    for (short i = 0; i < n; ++i) {
        short const layer = chosen[i];
        double w = fabric->Get_Largeur_Layer_Tissu(layer) * scale;
        if (i == 0)
            line(x0, w, x0, 0.0);
        double x1 = x0 + occupied(layer) * scale;
        if (fold == 1 || fold == 3)
            line(x0, -kCadrageEcartPli, x1, -kCadrageEcartPli);
        if (fold == 2 || fold == 3)
            line(x0, w + kCadrageEcartPli, x1, w + kCadrageEcartPli);
        line(x0, w, x1, w);
        line(x0, 0.0, x1, 0.0);
        if (i + 1 == n) {
            line(x1, w, x1, 0.0);
        } else {
            double const next = fabric->Get_Largeur_Layer_Tissu(chosen[i + 1]) * scale;
            if (gap > kCadrageLongueurNulle) {
                line(x1, w, x1, 0.0);
                x1 += gap * scale;
                line(x1, next, x1, 0.0);
            } else {
                // Layers that touch share one closing line, as high as the wider one.
                w = std::max(w, next);
                line(x1, w, x1, 0.0);
            }
        }
        x0 = x1;
    }
}

void CDbKivPrinter::printLignesGuides(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short* error)
{
    KIV_ASSERT(drawing != nullptr && fabric != nullptr && error != nullptr);
    *error = 0;
    short const count = drawing->Nombre_De_Layers_Du_Document(error);
    if (*error != 0)
        return;
    if (count != cadrageLayersDuTissu(fabric)) {
        *error = kErreurNombreDeLayers;
        return;
    }

    double const gap = cadrageEcartLayers();
    CDbLayerObjectTable layers = drawing->getLayerObjectTable();
    double xStart = 0.0;
    for (short rank = 1; rank <= count; ++rank) {
        short const layer = layers.Retourne_Index_Layer_Pour_Rang_Donne(rank, false);
        if (!cadrageLayerLisible(fabric, layer) || fabric->Get_Liste_Groupes_A_Placer(layer) == nullptr)
            continue;
        double const length = fabric->Get_Longueur_Occupee_Layer(layer);
        if (length <= kCadrageLongueurNulle)
            continue;
        double const xEnd = xStart + length;
        double const width = fabric->Get_Largeur_Layer_Tissu(layer);

        CDbLineObject* line = nullptr;
        CDbLineTableObjectIter horizontals(fabric->Get_Lignes_Horizontales(layer));
        while (horizontals.Suivant(&line)) {
            double const y = line->Position;
            if (y > 0.0 && y <= width) {
                printMarqueY(xStart, y, false);
                printMarqueY(xEnd, y, false);
            }
        }
        CDbLineTableObjectIter verticals(fabric->Get_Lignes_Verticales(layer));
        while (verticals.Suivant(&line)) {
            double const x = xStart + line->Position;
            if (x > 0.0 && x <= xEnd) {
                printMarkX(x, width, false);
                // A filled bottom mark tells that the guide line carries a text.
                printMarkX(x, 0.0, !line->Texte.isEmpty());
            }
        }
        xStart = xEnd + gap;
    }
}

void CDbKivPrinter::printTriangle(double x1, double y1, double x2, double y2, double x3, double y3, bool filled)
{
    QPainter* const painter = d->painter;
    KIV_ASSERT(painter != nullptr);
    painter->save();
    painter->setBrush(filled ? QBrush(Qt::black, Qt::SolidPattern) : QBrush(Qt::NoBrush));
    QPointF const points[3] = {QPointF(x1, y1), QPointF(x2, y2), QPointF(x3, y3)};
    painter->drawPolygon(points, 3, Qt::OddEvenFill);
    painter->restore();
}

void CDbKivPrinter::printMarkX(double x, double y, bool filled)
{
    if (std::fabs(y) < kCadrageLongueurNulle)
        printTriangle(x, y, x - 1.0, y - 1.7, x + 1.0, y - 1.7, filled);
    else
        printTriangle(x, y + 1.0, x - 1.0, y + 2.7, x + 1.0, y + 2.7, filled);
}

void CDbKivPrinter::printMarqueY(double x, double y, bool filled)
{
    if (std::fabs(x) < kCadrageLongueurNulle)
        printTriangle(-0.2, y, -1.7, y - 1.0, -1.7, y + 1.0, filled);
    else
        printTriangle(x + 0.2, y, x + 1.7, y - 1.0, x + 1.7, y + 1.0, filled);
}

void CDbKivPrinter::printMarquesReprise(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, double xFrom, double xTo,
                                       double scale, short* error)
{
    KIV_ASSERT(drawing != nullptr && fabric != nullptr && error != nullptr);
    QPainter* const painter = d->painter;
    KIV_ASSERT(painter != nullptr);
    *error = 0;
    double const half = Demi_Hauteur();
    double y1 = -half;
    double y2 = 0.0;
    if (Pref_Plot_Options_Marker().Option(e_Marques_Raccord)) {
        y1 = Get_Max_Largeur_MultiLayer_Tissu(drawing, false) + half;
        y2 = y1 + half;
    }
    if (fabric->Marques_Reprise == nullptr)
        return;
    // The record's four positions: x0 and x3 bound the zone counted from the start,
    // x1 and x2 the zone counted from the end.
    QVector<Rect_Reel> const& marks = fabric->Marques_Reprise->Marques;
    auto outline = [painter, scale](double xTip, double ya, double yb, double xFar) {
        QPointF const points[4] = {QPointF(xTip * scale, ya * scale), QPointF(xTip * scale, yb * scale),
                                   QPointF(xFar * scale, yb * scale), QPointF(xTip * scale, ya * scale)};
        painter->drawPolyline(points, 4);
    };

    short const kind = fabric->Mode_Marques_Reprise;
    if (kind > 1) {
        double a = y1;
        double b = y2;
        if (kind == 2) {
            a -= Quart_Hauteur();
            b -= Quart_Hauteur();
        }
        for (Rect_Reel const& mark : marks) {
            double const x0 = mark.Gauche;
            double const x3 = mark.Bas;
            if (!Sont_Egaux(x0, x3) && x0 >= xFrom && x3 < xTo)
                outline(x3, a, b, x0);
        }
    }
    if (kind == 1 || kind == 3) {
        // Both rows of kind 3: the second one stands under the first.
        double const ya = kind == 3 ? y1 - half : y1;
        double const yb = kind == 3 ? y1 : y2;
        for (Rect_Reel const& mark : marks) {
            double const x1 = mark.Haut;
            double const x2 = mark.Droite;
            if (!Sont_Egaux(x1, x2) && x2 >= xFrom && x1 < xTo)
                outline(x2, ya, yb, x1);
        }
    }
}

void CDbKivPrinter::printLignesSeparationLayers(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short* error)
{
    KIV_ASSERT(drawing != nullptr && fabric != nullptr && error != nullptr);
    QPainter* const painter = d->painter;
    KIV_ASSERT(painter != nullptr);
    *error = 0;
    short const count = drawing->Nombre_De_Layers_Du_Document(error);
    if (*error != 0)
        return;
    if (count != cadrageLayersDuTissu(fabric)) {
        *error = kErreurNombreDeLayers;
        return;
    }
    CDbLayerObjectTable layers = drawing->getLayerObjectTable();
    short const last = layers.Index_Dernier_Layer_Rang_Defini(false);
    bool const lastFilled
        = cadrageLayerLisible(fabric, last) && fabric->Get_Longueur_Occupee_Layer(last) > kCadrageLongueurNulle;
    double const gap = cadrageEcartLayers();
    double x = 0.0;
    for (short rank = 1; rank <= count; ++rank) {
        short const layer = layers.Retourne_Index_Layer_Pour_Rang_Donne(rank, false);
        if (!cadrageLayerLisible(fabric, layer) || fabric->Get_Liste_Groupes_A_Placer(layer) == nullptr)
            continue;
        double const length = fabric->Get_Longueur_Occupee_Layer(layer);
        if (length <= kCadrageLongueurNulle)
            continue;
        x += length + gap;
        if (layer == last)
            continue;
        double const width = fabric->Get_Largeur_Layer_Tissu(layer);
        if (x > kCadrageLongueurNulle)
            painter->drawLine(QLineF(x, width, x, 0.0));
        if (gap > kCadrageLongueurNulle && lastFilled && x - gap > kCadrageLongueurNulle)
            painter->drawLine(QLineF(x - gap, width, x - gap, 0.0));
    }
}

void CDbKivPrinter::printLine(short x1, short x2, short height, short* y)
{
    KIV_ASSERT(y != nullptr && d->painter != nullptr);
    *y = static_cast<short>(*y + height);
    d->painter->drawLine(QLine(x1, *y, x2, *y));
    *y = static_cast<short>(*y + 1);
}

} // namespace KivSystem
