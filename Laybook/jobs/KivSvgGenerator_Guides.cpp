// The guide lines a user laid on the layers of a fabric, and the grain line of a
// placed piece, in plotter job documents.

#include "Laybook/jobs/KivSvgGenerator.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/LayerObject.h"
#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/objects/LineObject.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/settings/GeneralPlotOptions.h"
#include "Laybook/marker/settings/MarkerOptions.h"
#include "Laybook/marker/text/TextObject.h"
#include "Laybook/pattern/groups/Groupe_Bornes.h"
#include "Laybook/pattern/outlines/Droit_Fil.h"

#include <QStringList>

namespace KivSystem {

// Lays the fabric's layers one after another along x and, for each, draws its horizontal guide
// lines, then its vertical ones with their labels. A guide line shows as marks at two opposite
// edges of the layer, or as one path between them when the joining option is on. If the layer
// count fails or does not match, error is set and nothing is added to parent.
void CDbKivSvgGenerator::exportGuideLine(QDomElement& parent, SvgOptions const& options,
                                         CDbMarkerDrawing const* drawing, CDbTissusObject* fabric, short textSize,
                                         double, bool, short* error)
{
    KIV_ASSERT(drawing != nullptr && fabric != nullptr && error != nullptr);
    *error = 0;
    CDbMarkerOptions const& markerOptions = Current_Plotting_Options_Marker();
    double const gap = markerOptions.Get_Espace_Entre_Layers();
    short const count = drawing->Nombre_De_Layers_Du_Document(error);
    if (*error != 0)
        return;
    // The loop below walks the drawing's ranks but reads the fabric's own layers, so both must
    // hold the same number: 3 layers against 4, or no layer table, gives 3054.
    if (fabric->Layers == nullptr || count != fabric->Layers->size()) {
        *error = 3054;
        return;
    }
    bool const joined = markerOptions.Option(e_Lignes_Guide_Jointes);
    bool const spliceAbove = markerOptions.Option(e_Marques_Raccord);
    double const sx = options.scaleX();
    double const sy = options.scaleY();
    double const textHeight = CDbTextObject::charHeight(Pref_Plot_Options_General().Taille_Texte);

    // Joined, one path from the first mark to the second; otherwise each mark alone.
    auto writeMarks = [&](QVector<QPointF> first, QVector<QPointF> second) {
        if (joined) {
            QVector<QPointF> both = first + second;
            parent.appendChild(PathToSvg(options, both, QString(), false, false, true));
            return;
        }
        parent.appendChild(PathToSvg(options, first, QString(), false, false, true));
        parent.appendChild(PathToSvg(options, second, QString(), false, false, true));
    };

    CDbLayerObjectTable layers = drawing->getLayerObjectTable();
    // Left edge of the current layer. It moves on only after a layer is drawn: with a left margin
    // of 5, a length of 100 and a gap of 2, the first layer spans 5 to 105 and the next starts at
    // 107.
    double a = canvas().leftMargin;
    double const b = canvas().bottomMargin;
    for (short rank = 1; rank <= count; ++rank) {
        short const layer = layers.Retourne_Index_Layer_Pour_Rang_Donne(rank, false);
        if (layer == 0)
            continue;
        CDbLayerTissuObject& fabricLayer = Layer_Tissu_Valide(*fabric, layer);
        double const length = fabricLayer.Longueur_Occupee;
        // Such a layer is passed over before the advance at the end of the loop, so it adds
        // neither an empty stretch nor an extra gap.
        if (length <= 0.00006)
            continue;
        double const width = fabricLayer.Largeur;

        // A marker too wide for one pass gets marks along both edges to join the passes.
        if (Doit_Tracer_Reperes(width, drawing->Echelle_Y)) {
            // The marks stand every 10 units, strictly inside the length: 35 gives 10, 20 and 30,
            // while 30 gives only 10 and 20.
            for (double x = 10; x < length; x += 10) {
                exportMarkIntY(parent, options, x, width, true);
                exportMarkIntY(parent, options, x, width, false);
            }
        }

        double const end = a + length;
        double const labelBase = spliceAbove ? -1.5 : width;
        CDbLineTableObjectIter horizontals(fabricLayer.Lignes_Horizontales);
        CDbLineObject* line = nullptr;
        while (horizontals.Suivant(&line)) {
            double const p = line->Position;
            // A line at 0 or beyond the width is dropped, one exactly at the width is kept, and
            // the negated test also drops a NaN position.
            if (!(p > 0.0 && p <= width))
                continue;
            double const y = p * sy + b;
            writeMarks(exportMarkX(true, a * sx, y), exportMarkX(false, end * sx, y));
        }

        CDbLineTableObjectIter verticals(fabricLayer.Lignes_Verticales);
        while (verticals.Suivant(&line)) {
            double const p = line->Position;
            if (!(p > 0.0 && p <= end))
                continue;
            if (spliceAbove) {
                double const x = a * sx + p * sx;
                writeMarks(exportMarkY(x, width * sy + b, false), exportMarkY(x, b, true));
            } else {
                double const x = a + p * sx;
                writeMarks(exportMarkY(x, b, true), exportMarkY(x, b + width * sy, false));
            }
            if (line->Texte.isEmpty())
                continue;
            // Line breaks go without a blank in their place, so "AB" over "CD" is measured and
            // written as "ABCD".
            QString const label = line->Texte.split(QLatin1Char('\n')).join(QString());
            double const halfWidth = getTextWidth(label) * 0.5;
            parent.appendChild(textToSvg(options, label, fontType(), textSize,
                                         QPointF(a + p + halfWidth + 1.5, labelBase + b + textHeight), 0, true,
                                         Qt::AlignHCenter | Qt::AlignVCenter, true));
        }
        a = gap + end;
    }
}

void CDbKivSvgGenerator::exportRightLine(QDomElement& parent, SvgOptions const& options, Groupe_Objet* group,
                                         CDbMarkPointObject const& centre, CDbPolygone* polygon)
{
    KIV_ASSERT(group != nullptr && polygon != nullptr);
    Rect_Reel const bounds = polygon->boundingRealRect();
    double const extent = bounds.Droite - bounds.Gauche;
    Set_Min_Max_Groupe(group, false);
    bool startBarb = false;
    bool endBarb = false;
    double ratio = 0.0;
    Get_Caracs_Droit_Fil(group, &startBarb, &endBarb, &ratio);
    double length = G_Avoir_Longueur_Droit_Fil(group);
    // The grain line takes at most half the width of the polygon's bounding box: in a piece 40
    // wide a length of 30 becomes 20, and around a centre at 50 it runs from 40 to 60.
    if (length > extent * 0.5)
        length = extent * 0.5;

    double const xs = centre.x - length / 2;
    double const xe = centre.x + length / 2;
    double const y = centre.y;
    QVector<QPointF> points;
    // The barb comes first so that the whole arrow is one unbroken path: with xs 40 and y 10 it
    // goes (41, 10), (41, 10.5), (40, 10) and on along the line. The other end mirrors it after
    // the line.
    if (startBarb)
        points << QPointF(xs + 1, y) << QPointF(xs + 1, y + 0.5);
    points << QPointF(xs, y) << QPointF(xe, y);
    if (endBarb)
        points << QPointF(xe - 1, y + 0.5) << QPointF(xe - 1, y);
    parent.appendChild(PathToSvg(options, points, QString(), true, false, false));
}

} // namespace KivSystem
