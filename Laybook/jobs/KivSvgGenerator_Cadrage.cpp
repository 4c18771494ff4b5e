// What surrounds the pieces of a plotted fabric: layer frames and fold lines, the
// lines between layers, splice marks, stripe ticks and guide-line end marks, and the
// room all of these need outside the marker.

#include "Laybook/jobs/KivSvgGenerator.h"

#include "KivCore/core/Exceptions.h"
#include "KivCore/core/Logger.h"
#include "Laybook/base/MarkerErrorCodes.h"
#include "Laybook/editing/Echantillon.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/LayerObject.h"
#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/fabrics/MarquesRepriseObject.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/objects/LineObject.h"
#include "Laybook/marker/settings/MarkerOptions.h"

#include <algorithm>
#include <cmath>

namespace KivSystem {

namespace {

// Lengths at or below this count as zero, so an empty layer takes no place in the drawing and a
// gap this small is treated as no gap.
constexpr double kLongueurNulle = 0.00006;

// A fabric without a layer table counts as having no layers, so comparing it with a document that
// has some yields a mismatch instead of a null read.
short fabricLayerCount(CDbTissusObject const* fabric)
{
    return fabric->Layers != nullptr ? static_cast<short>(fabric->Layers->size()) : short(0);
}

// A repeat read from a marker file may be zero, negative or no number at all, or so
// fine that the walk over its repeats would take tens of millions of steps: such a
// repeat draws no stripe ticks, and a too fine one says why in the log.
bool walkableRepeats(double repeat, double first, double limit)
{
    // The distance is kept from going negative when the first repeat lies past the limit. Callers
    // that draw a single repeat pass the first position as limit too: the distance is then 0 and
    // only the repeat itself is judged.
    try {
        return Nombre_Lignes_Repetition(repeat, std::max(0.0, limit - first)) > 0;
    } catch (NonFatalError const& e) {
        // The exception ends here as a log line, so one unusable repeat costs its ticks and not
        // the whole drawing.
        DefaultLogger(2) << QString::fromUtf8(e.what());
        return false;
    }
}

} // namespace

// Returns the document's layer count even when it fails, so callers must test *error before using
// it. An error the drawing reports is kept; the mismatch code is set only when there was none.
short CDbKivSvgGenerator::matchingLayerCount(CDbMarkerDrawing const* drawing, CDbTissusObject const* fabric,
                                             short* error)
{
    short const count = drawing->Nombre_De_Layers_Du_Document(error);
    if (*error == 0 && count != fabricLayerCount(fabric))
        *error = kErreurNombreDeLayers;
    return count;
}

// Computes the room guide lines need before and after the marker, as a pair whose first value
// includes the marker header width. Unlike the callers of matchingLayerCount it does not stop on a
// layer count mismatch: it sets *error and still measures the layers both sides have.
std::pair<double, double> CDbKivSvgGenerator::getGuidelineOffset(CDbMarkerDrawing const* drawing,
                                                                 CDbTissusObject* fabric, short* error)
{
    KIV_ASSERT(drawing != nullptr && fabric != nullptr && error != nullptr);
    *error = 0;
    short const count = drawing->Nombre_De_Layers_Du_Document(error);
    if (count != fabricLayerCount(fabric))
        *error = kErreurNombreDeLayers;

    double left = 0.0;
    double right = 0.0;
    CDbLayerObjectTable layers = drawing->getLayerObjectTable();
    for (short rank = 1; rank <= count; ++rank) {
        short const layer = layers.Retourne_Index_Layer_Pour_Rang_Donne(rank, false);
        // No layer holds this rank, so the walk goes on to the next one.
        if (layer == 0)
            continue;
        // The counts may differ: a layer the fabric does not have holds nothing.
        short missing = 0;
        CDbLayerTissuObject* fabricLayer = Layer_Tissu_Ou_Erreur(*fabric, layer, &missing);
        if (missing != 0 || fabricLayer == nullptr)
            continue;
        double const limit = fabricLayer->Longueur_Occupee;
        if (limit <= kLongueurNulle)
            continue;

        CDbLineTableObjectIter horizontals(fabricLayer->Lignes_Horizontales);
        CDbLineObject* line = nullptr;
        while (horizontals.Suivant(&line)) {
            // One horizontal line within the layer's width is enough to need the 1.5 in front, so
            // the search ends at the first.
            if (line->Position > 0.0 && line->Position <= fabricLayer->Largeur) {
                left = 1.5;
                break;
            }
        }
        CDbLineTableObjectIter verticals(fabricLayer->Lignes_Verticales);
        while (verticals.Suivant(&line)) {
            double const p = line->Position;
            if (p < 1.0)
                left = 1.0 - p;
            double const width = getTextWidth(line->Texte);
            // The text starts at the line and may run past the layer's end: at position 95 on a
            // layer of 100, a text 12 wide overruns by 7. The overrun goes into the generator's
            // state, not into the returned pair.
            if (width + p > limit)
                setGuideLineTextOverfull(width + p - limit);
            // A vertical line needs room for its end mark only when it lies on the occupied
            // length; one at 0 or beyond the end adds nothing.
            if (p > 0.0 && p <= limit)
                right = 1.5;
        }
    }
    return std::make_pair(getMarkerHeaderWidth() + left, right);
}

// Takes the larger of the needs of breaks, plaid ticks and guide lines in each direction rather
// than their sum, then widens the second value when texts are plotted.
std::pair<double, double> CDbKivSvgGenerator::getOutsideOffset(CDbMarkerDrawing const* drawing, CDbTissusObject* fabric,
                                                               bool withTexts)
{
    KIV_ASSERT(drawing != nullptr && fabric != nullptr);
    bool const spliceAbove = Current_Plotting_Options_Marker().Option(e_Marques_Raccord);
    // The break offset is left out in one case: splice marks are on and no texts are plotted.
    std::pair<double, double> const breaks
        = !spliceAbove || withTexts ? getBreakOffset(fabric) : std::make_pair(0.0, 0.0);
    std::pair<double, double> const plaid = getPlaidAndStripeOffset(fabric);
    short error = 0;
    // Must run before getGuideLineTextOverfull is read below, because this call records the
    // overrun. Its error stays local, so on a layer mismatch the offsets cover the layers both
    // sides share.
    std::pair<double, double> guides = getGuidelineOffset(drawing, fabric, &error);
    if (spliceAbove || withTexts) {
        if (withTexts) {
            guides.second += 1.5;
            guides.first += 1.5 + getGuideLineTextOverfull();
        }
    } else {
        // With neither splice marks nor texts, a fixed 1.5 replaces what the guide lines asked for
        // in this direction.
        guides.second = 1.5;
    }

    double const x = std::max({breaks.first, plaid.first, guides.first});
    double y = std::max({breaks.second, plaid.second, guides.second});
    // Texts add a second band on top of the first. With guides.second at 1.5 and no breaks or
    // plaid, y starts at 1.5 and ends at 3.0 when Mode_Pli is 1, but at 3.5 otherwise, since the
    // added band is then at least 2.0.
    if (withTexts)
        y += fabric->Mode_Pli == 1 ? std::max(guides.second, breaks.second)
                                   : std::max({2.0, guides.second, breaks.second});
    return std::make_pair(x, y);
}

// Draws the lines between neighbouring layers by summing the occupied lengths in rank order. It
// stops with *error set, before drawing, when document and fabric disagree on the number of
// layers.
void CDbKivSvgGenerator::exportLinesSeparationLayers(QDomElement& parent, SvgOptions const& options,
                                                     CDbMarkerDrawing const* drawing, CDbTissusObject* fabric,
                                                     short* error)
{
    KIV_ASSERT(drawing != nullptr && fabric != nullptr && error != nullptr);
    *error = 0;
    short const count = matchingLayerCount(drawing, fabric, error);
    if (*error != 0)
        return;
    CDbLayerObjectTable layers = drawing->getLayerObjectTable();
    short const last = layers.Index_Dernier_Layer_Rang_Defini(false);
    // Dividing the offset by the scale brings it to the units of the layer lengths it is added to.
    double const ox = getOffset().first / options.scaleX();
    double const oy = getOffset().second / options.scaleY();
    double const gap = Current_Plotting_Options_Marker().Get_Espace_Entre_Layers();
    double const lastLength = last != 0 ? fabric->Get_Longueur_Occupee_Layer(last) : 0.0;
    double a = 0.0;
    for (short rank = 1; rank <= count; ++rank) {
        short const layer = layers.Retourne_Index_Layer_Pour_Rang_Donne(rank, false);
        if (layer == 0)
            continue;
        double const length = fabric->Get_Longueur_Occupee_Layer(layer);
        if (length <= kLongueurNulle)
            continue;
        // The running position is now where the next layer starts. With a gap of 2 and a first
        // layer of 100 it is 102, and a - gap gives back the layer's own end at 100.
        a += length + gap;
        // Nothing follows the last ranked layer, so it gets no separation line.
        if (layer == last)
            continue;
        double const width = fabric->Get_Largeur_Layer_Tissu(layer);
        parent.appendChild(lineToSvg(options, a + ox, width + oy, a + ox, oy, QString(), true, false, false));
        // The second line closes the layer in front of the gap. Without a gap it would fall on the
        // line just drawn, and with an empty last layer it is left out.
        if (gap > kLongueurNulle && a - gap > kLongueurNulle && lastLength > kLongueurNulle)
            parent.appendChild(
                lineToSvg(options, a - gap + ox, width + oy, a - gap + ox, oy, QString(), true, false, false));
    }
}

void CDbKivSvgGenerator::exportCadrageTissusMultilayers(QDomElement& parent, SvgOptions const& options,
                                                        CDbMarkerDrawing const* drawing, CDbTissusObject* fabric)
{
    KIV_ASSERT(drawing != nullptr && fabric != nullptr);
    short error = 0;
    short const count = drawing->Nombre_De_Layers_Du_Document(&error);
    KIV_ASSERT(error == 0 && count == fabricLayerCount(fabric));
    CDbLayerObjectTable layers = drawing->getLayerObjectTable();
    short mono = 0;
    if (Document_Est_En_Mode_Mono_Layer_En_Mode_Traitement(layers, &mono))
        return;

    QVector<short> chosen(count, short(0));
    // The table is sized for all the layers, but only its first n entries are filled with layers
    // to draw.
    short const n = layers.Tableau_Layers_Choisis_Non_Nuls(fabric, false, &chosen);
    double x = canvas().leftMargin;
    double const y0 = canvas().bottomMargin;
    double const gap = Current_Plotting_Options_Marker().Get_Espace_Entre_Layers();
    signed char const fold = fabric->Mode_Pli;
    auto line = [&](double x1, double y1, double x2, double y2) {
        parent.appendChild(lineToSvg(options, x1, y1, x2, y2, QString(), true, false, true));
    };
    for (short i = 0; i < n; ++i) {
        short const layer = chosen[i];
        double const w = fabric->Get_Largeur_Layer_Tissu(layer);
        double const length = fabric->Get_Longueur_Occupee_Layer(layer);
        // Only the first layer draws its own left edge; the later ones get theirs from the layer
        // before them, in the branch at the end of the loop.
        if (i == 0)
            line(x, y0 + w, x, y0);
        // Mode_Pli 1 puts a fold line under the lower edge, 2 above the upper edge, 3 does both,
        // and other values draw none.
        if (fold == 1 || fold == 3)
            line(x, y0 - 2, x + length, y0 - 2);
        if (fold == 2 || fold == 3)
            line(x, y0 + w + 2, x + length, y0 + w + 2);
        line(x, y0 + w, x + length, y0 + w);
        line(x, y0, x + length, y0);
        if (i + 1 < n) {
            double const w2 = fabric->Get_Largeur_Layer_Tissu(chosen[i + 1]);
            // With a gap each side keeps its own edge, the next layer's drawn at its own width.
            // For a margin of 5, lengths 100 and 80 and a gap of 2, the layers cover 5 to 105 and
            // 107 to 187.
            if (gap > kLongueurNulle) {
                line(x + length, y0 + w, x + length, y0);
                line(x + length + gap, y0 + w2, x + length + gap, y0);
                x += length + gap;
            } else {
                // Touching layers share one edge, as tall as the wider of the two: widths 150 and
                // 140 give a single line of 150.
                line(x + length, y0 + std::max(w, w2), x + length, y0);
                x += length;
            }
        } else {
            line(x + length, y0 + w, x + length, y0);
        }
    }
}

// Places the stripe ticks layer by layer and leaves the drawing to exportPropageEchantillon. When
// the swatch is off it returns without touching *error, so the caller must have initialised it.
void CDbKivSvgGenerator::exportPlaidStripes(QDomElement& parent, SvgOptions const& options,
                                            CDbMarkerDrawing const* drawing, CDbTissusObject* fabric, short* error)
{
    KIV_ASSERT(drawing != nullptr && fabric != nullptr && error != nullptr);
    if (!fabric->Swatch_On)
        return;
    *error = 0;
    short const count = matchingLayerCount(drawing, fabric, error);
    if (*error != 0)
        return;
    CDbLayerObjectTable layers = drawing->getLayerObjectTable();
    short mono = 0;
    if (Document_Est_En_Mode_Mono_Layer_En_Mode_Traitement(layers, &mono)) {
        exportPropageEchantillon(parent, options, drawing, fabric, 1, mono, 0.0,
                                 fabric->Get_Longueur_Occupee_Layer(mono), error);
        return;
    }
    double const gap = Current_Plotting_Options_Marker().Get_Espace_Entre_Layers();
    double start = 0.0;
    for (short rank = 1; rank <= count; ++rank) {
        short const layer = layers.Retourne_Index_Layer_Pour_Rang_Donne(rank, false);
        if (layer == 0)
            continue;
        // The zones are measured in scaled units, so the gap is scaled as well when moving on. At
        // scale 2, lengths 100 and 50 with a gap of 3 give the zones 0 to 200 and 206 to 306. An
        // empty layer moves nothing, not even by a gap.
        double const length = fabric->Get_Longueur_Occupee_Layer(layer) * options.scaleX();
        if (length <= kLongueurNulle)
            continue;
        double const end = start + length;
        exportPropageEchantillon(parent, options, drawing, fabric, 1, layer, start, end, error);
        start = end + gap * options.scaleX();
    }
}

// Draws the ticks of one layer's zone, which runs from start to end before the margins are added.
// Any mode but 1 draws nothing and leaves *error as it was.
void CDbKivSvgGenerator::exportPropageEchantillon(QDomElement& parent, SvgOptions const& options,
                                                  CDbMarkerDrawing const* drawing, CDbTissusObject* fabric, short mode,
                                                  short layer, double start, double end, short* error)
{
    KIV_ASSERT(drawing != nullptr && fabric != nullptr && error != nullptr);
    if (mode != 1)
        return;
    *error = 0;
    double const mx = canvas().leftMargin;
    double const my = canvas().bottomMargin;
    double const tx = 1.5 * options.scaleX();
    double const ty = 1.5 * options.scaleY();
    double const width = fabric->Get_Largeur_Layer_Tissu(layer);
    bool const propagate = Current_Plotting_Options_Marker().Option(e_Propagation_Echantillon);
    CDbLineObject* line = nullptr;

    // Ticks in front of the zone, one per horizontal stripe.
    double const topLimit = (width + my) * options.scaleY();
    // An unusable repeat never reaches Debut_Premiere_Repetition; the 0 is only a placeholder, as
    // walkableRepeats then refuses the repeat.
    double const firstY = Repetition_Utilisable(fabric->Repeat_Y)
        ? Debut_Premiere_Repetition(fabric->Swatch_Offset_Y, fabric->Repeat_Y)
        : 0.0;
    if (walkableRepeats(fabric->Repeat_Y, firstY, propagate ? topLimit : firstY)) {
        double const top = width + my;
        double const limit = topLimit;
        // The loop ends only because the repeat is positive, which walkableRepeats has checked.
        // Without propagation it leaves after the first repeat.
        for (double q = firstY; limit >= q; q += fabric->Repeat_Y) {
            CDbLineTableObjectIter stripes(fabric->Lignes_Swatch_Horizontales);
            while (stripes.Suivant(&line)) {
                // Stripe positions are relative to their repeat: from 0, with a repeat of 10, a
                // stripe at 3 falls at 3, 13 and 23. Those outside the fabric's width are dropped,
                // since the walk may begin below the margin.
                double const y = q + line->Position;
                if (my <= y && y <= top && y <= limit)
                    parent.appendChild(lineToSvg(options, std::max(start - tx, start - tx + mx), y,
                                                 std::min(start + mx, end), y, QString(), false, false, true));
            }
            if (!propagate)
                break;
        }
    }

    // Ticks below the zone, one per vertical stripe.
    double const rightLimit = (mx + end) * options.scaleX();
    double const firstX = Repetition_Utilisable(fabric->Repeat_X)
        ? Debut_Premiere_Repetition(fabric->Swatch_Offset_X, fabric->Repeat_X)
        : 0.0;
    if (walkableRepeats(fabric->Repeat_X, firstX, propagate ? rightLimit : firstX)) {
        double const right = mx + end;
        double const limit = rightLimit;
        // When both scales are equal, tx and ty cancel out and the stripes are counted from the
        // zone's start.
        double const base = start - tx + ty;
        for (double r = firstX; limit >= r; r += fabric->Repeat_X) {
            CDbLineTableObjectIter stripes(fabric->Lignes_Swatch_Verticales);
            while (stripes.Suivant(&line)) {
                double const x = r + base + line->Position;
                if (start + mx <= x && x <= right && x <= limit)
                    parent.appendChild(lineToSvg(options, x, my - ty, x, my, QString(), false, false, true));
            }
            if (!propagate)
                break;
        }
    }
}

// Draws the splice marks as right-angled triangles in a band outside the fabric.
// Mode_Marques_Reprise decides which of the two triangles of a mark are drawn and how the band is
// shifted; mode 0 draws none.
void CDbKivSvgGenerator::exportMarkRepeatedly(QDomElement& parent, SvgOptions const& options,
                                              CDbMarkerDrawing const* drawing, CDbTissusObject* fabric)
{
    KIV_ASSERT(drawing != nullptr && fabric != nullptr);
    short const mode = fabric->Mode_Marques_Reprise;
    double const mx = canvas().leftMargin;
    double const my = canvas().bottomMargin;
    double const h = Demi_Hauteur();
    double const q = Quart_Hauteur();
    // The band between a and b lies below the fabric, from -h to 0. With splice marks above, it
    // lies over the widest layer: for a width of 150 and h of 2, from 152 to 154.
    double a = -h;
    double b = 0.0;
    if (Current_Plotting_Options_Marker().Option(e_Marques_Raccord)) {
        a = Get_Max_Largeur_MultiLayer_Tissu(drawing, false) + h;
        b = a + h;
    }
    QVector<Rect_Reel> const marks
        = fabric->Marques_Reprise != nullptr ? fabric->Marques_Reprise->Marques : QVector<Rect_Reel>();
    double const sx = options.scaleX();
    double const sy = options.scaleY();
    auto triangle = [&](double xApex, double yApex, double xUp, double yUp, double xFar, double yFar) {
        QVector<QPointF> points{QPointF(mx + xApex, my + yApex), QPointF(mx + xUp, my + yUp),
                                QPointF(mx + xFar, my + yFar), QPointF(mx + xApex, my + yApex)};
        parent.appendChild(PathToSvg(options, points, QString(), false, false, true));
    };

    if (mode == 2 || mode == 3) {
        if (mode == 2) {
            a -= q;
            b -= q;
        }
        // The fields of a mark serve as four x positions, not as a rectangle: Gauche and Bas bound
        // this triangle, Droite and Haut the other one. A pair of equal positions would give a
        // flat triangle and is skipped.
        for (Rect_Reel const& mark : marks) {
            double const x1 = mark.Gauche * sx;
            double const x4 = mark.Bas * sx;
            if (x1 != x4)
                triangle(x4, a * sy, x4, b * sy, x1, b * sy);
        }
    }
    if (mode == 0 || mode == 1) {
        a -= q;
        b -= q;
    }
    if (mode == 1 || mode == 3) {
        // In mode 3 both triangles are drawn, so the second band sits right under the first: with
        // a at -2, b at 0 and h of 2, it runs from -4 to -2. In mode 1 it is alone and keeps the
        // shifted band.
        double const a2 = mode == 1 ? a : a - h;
        double const b2 = mode == 1 ? b : a;
        for (Rect_Reel const& mark : marks) {
            double const x3 = mark.Droite * sx;
            double const x2 = mark.Haut * sx;
            if (x3 != x2)
                triangle(x3, a2 * sy, x3, b2 * sy, x2, a2 * sy);
        }
    }
}

// Draws a triangle 2 wide at its base on one edge of the fabric. Without a safety margin there is
// no mark; for the near edge the apex is at 0 and y plays no part.
void CDbKivSvgGenerator::exportMarkIntY(QDomElement& parent, SvgOptions const& options, double x, double y,
                                        bool farEdge)
{
    if (Get_Marge_Securite() == 0.0)
        return;
    // The apex lies on the edge, the base 1.5 towards the inside of the fabric.
    double const apex = farEdge ? y - 0.00006 : 0.0;
    // The base always lies inward: for a far edge at 150 the apex is at 149.99994 and the base at
    // 148.49994.
    double const base = farEdge ? apex - 1.5 : 1.5;
    QVector<QPointF> points{QPointF(x, apex), QPointF(x - 1, base), QPointF(x + 1, base), QPointF(x, apex)};
    parent.appendChild(PathToSvg(options, points, QString(), true, false, true));
}

} // namespace KivSystem
