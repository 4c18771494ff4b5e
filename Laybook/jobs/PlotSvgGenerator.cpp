/*
 * Converts a marker drawing into plot documents, one for each copy of each fabric. drawingToSvg
 * puts the plot options in force, works on copies of the placed groups, shifts them by the outside
 * offset and calls tissusToSvg between the leading and the trailing header. tissusToSvg writes the
 * fabric's accessories first, then polygons and block contours side by side, and sizes the canvas
 * last. Contours go through exportContourLine to Coupe_Une_Portion_Contour, which walks the points
 * and cuts the outline at notches. mCurrentPen is shared by the writers, and tool() turns it into
 * the tool name.
 */
#include "Laybook/jobs/PlotSvgGenerator.h"

#include "KivCore/core/Exceptions.h"
#include "KivCore/plugins/PlotManager.h"
#include "Laybook/containers/Tri_Shell.h"
#include "Laybook/cutting/CutInfoObject.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/marker/contours/ContourObject.h"
#include "Laybook/marker/contours/ContourObjectsTable.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/IndexPiecesTissu.h"
#include "Laybook/marker/fabrics/MarquesRepriseObject.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/links/LienObject.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/objects/PolygoneTable.h"
#include "Laybook/marker/objects/Polygone_Groupes.h"
#include "Laybook/marker/pieces/PieceGrandeurObject.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/pieces/Polys_Piece_Grandeur.h"
#include "Laybook/marker/settings/GeneralPlotOptions.h"
#include "Laybook/marker/settings/MarkerOptions.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "Laybook/marker/styles/StyleObject.h"
#include "Laybook/marker/text/TextObject.h"
#include "Laybook/marker/text/TextObjectIter.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace KivSystem {

namespace {

// A lay no longer than this counts as empty. exportTissusAccessories also takes it off the fabric
// width.
constexpr double kPlotLongueurNulle = 0.00006;
// These three are compared with the entries of Sorte_liste_vect_poly in exportContour, which tell
// what kind of contour each level holds.
constexpr int kPlotNiveauBlocking = 1;
constexpr int kPlotNiveauCutDown = 2;
constexpr int kPlotNiveauPlie = 3;

// The text of every fatal error of a plot conversion (its spelling is the one the
// plot plug-ins and translations know).
QString szPlotErr()
{
    return CDbPlotSvgGenerator::tr("Conver svg file error.");
}

// Ends the whole conversion, not just the current document. The unwinding runs the destructors of
// PlotCopies and PlotDocumentsCleaner on its way out of drawingToSvg.
[[noreturn]] void plotFatal()
{
    KIV_THROW(FatalError(szPlotErr()));
}

// Canvas sizes and margins are written with every digit a double holds.
QString plotAttributeNumber(double value)
{
    return QString::number(value, 'g', 16);
}

// The copies one document works on: the placed groups, the list of their polygons
// and the table of their block contours. They go on every exit, the fatal errors
// included.
struct PlotCopies
{
    PlotCopies() = default;
    // A copied object would destroy the same groups and polygons a second time.
    PlotCopies(PlotCopies const&) = delete;
    PlotCopies& operator=(PlotCopies const&) = delete;
    ~PlotCopies()
    {
        // The table's entries share the groups' levels and the list the groups'
        // polygons: both go before the groups.
        blocks.clearContents();
        if (polygons != nullptr)
            Detruire_Le_Handle_Liste_De_Polygones(&polygons);
        // An exception that left this destructor would end the program, above all while a fatal
        // error is already unwinding, so a failure to free the groups is swallowed.
        if (groups != nullptr) {
            try {
                CDbGrPolysObject::Detruire_Suite_De_GrPolys(&groups);
            } catch (...) {
            }
        }
    }

    // Head of a chain linked through Suivant; null until the copy is made, which the destructor
    // allows for.
    CDbGrPolysObject* groups = nullptr;
    CDbPolygoneTable* polygons = nullptr;
    CDbContourObjectsTable blocks;
};

// Ascending x of the centres (an empty place counts as 0); equal centres keep their
// order within one pass. The passes are the shared Shell sort's: an entry moves back
// while the one before lies strictly to its right.
void plotShellSortByCentre(CDbPolygoneTable& polygons)
{
    auto centreX = [](CDbPolygone const* polygon) { return polygon != nullptr ? polygon->Get_Centre().x : 0.0; };
    // Equal centres count as in order, so they are not exchanged.
    auto const enOrdre = [&](CDbPolygone const* premier, CDbPolygone const* second) {
        return !(centreX(second) < centreX(premier));
    };
    // A NaN centre compares as in order with every neighbour: in 3, NaN, 1 both neighbouring pairs
    // pass although 3 and 1 do not. Tri_Shell_Coherent is therefore kept for lists whose order is
    // consistent.
    if (std::none_of(polygons.begin(), polygons.end(),
                     [&](CDbPolygone const* polygon) { return std::isnan(centreX(polygon)); }))
        Tri_Shell_Coherent(polygons, enOrdre);
    else
        Tri_Shell(polygons, enOrdre);
}

// Every document the conversion made loses the characters XML does not allow,
// whichever way the conversion ends.
struct PlotDocumentsCleaner
{
    explicit PlotDocumentsCleaner(CDbKivSvgGenerator& generator) : generator(generator) {}
    PlotDocumentsCleaner(PlotDocumentsCleaner const&) = delete;
    PlotDocumentsCleaner& operator=(PlotDocumentsCleaner const&) = delete;
    ~PlotDocumentsCleaner()
    {
        // The loop variable is a copy of the handle, not of the tree, so the cleaning reaches the
        // generator's own document.
        for (QDomDocument document : generator.domDocs())
            removeXmlForbiddenCharacters(document);
    }

    // Held by reference, so the generator has to outlive the cleaner.
    CDbKivSvgGenerator& generator;
};

} // namespace

CDbPlotSvgGenerator::CDbPlotSvgGenerator(SvgOptions const& options, PlotterInfo const& plotter)
    : CDbKivSvgGenerator(options, plotter)
{
    // Gives tool() the name "pen0" until a polygon sets its own pen.
    mCurrentPen = 0;
}

CDbPlotSvgGenerator::~CDbPlotSvgGenerator() = default;

// Returns false only for a null drawing; fatal errors leave by exception. The result of
// tissusToSvg is not read, so true does not mean that every lay was written.
bool CDbPlotSvgGenerator::drawingToSvg(CDbMarkerDrawing* drawing, PlotterInfo const& plotter,
                                       PlotDeviceWidget const* widget)
{
    if (drawing == nullptr)
        return false;
    // Declared before the loops so that it is destroyed after the working copies, once nothing
    // writes to the documents any more.
    PlotDocumentsCleaner const cleaner(*this);

    // The writers read the options in force from the process-wide records; they keep
    // this conversion's values after it ends.
    Current_Plotting_Options_Marker() = Pref_Plot_Options_Marker();
    CDbGeneralPlotOptions const* own = drawing->getPlotOptions();
    // The drawing's own options count only when the shared setting allows them and the drawing has
    // some; otherwise the preferences apply.
    if (CDbMarkerShareGlobales::instance()->getUsePlotOptionsFromFile() && own != nullptr)
        Current_Plotting_Options_General().Set_General_Options(*own);
    else
        Current_Plotting_Options_General().Set_General_Options(Pref_Plot_Options_General());
    // A reference to the process-wide record, so it must be read after the assignment above. The
    // notch and punch members copied from it serve the whole conversion.
    CDbGeneralPlotOptions const& general = Current_Plotting_Options_General();
    mNotchStyle = general.Premier_Flag_Trace;
    mPunchSize = general.Taille_Poincon;
    mPunchShape = general.Sorte_Poincon;
    mHalfNotchLength = mNotchLength / 2;

    bool const headers = CDbMarkerShareGlobales::instance()->getPlotHeadersOn();
    CDbMarkerOptions const& markerOptions = Current_Plotting_Options_Marker();
    double const space = markerOptions.Get_Espace_Entre_Layers();
    // Decides where the header goes: 0 before the lay, 1 after it, 2 at both ends.
    short const side = markerOptions.Get_Cote_Entete();
    short const textSize = Pref_Plot_Options_General().Taille_Texte;
    SvgOptions const& opts = options();

    for (short f = 0; f < drawing->Get_Nb_Tissus(); ++f) {
        CDbTissusObject* fabric = drawing->Avoir_Tissu(f);
        if (fabric == nullptr)
            plotFatal();
        // Every placed piece is drawn after its piece.
        CDbIndexPiecesTissu const pieceTable(*fabric);
        QString const suffix = QStringLiteral("%1%2").arg(QStringLiteral("_"), fabric->Get_Nom());
        short monoError = 0;
        short monoLayer = 1;
        drawing->Document_Est_En_Mode_Mono_Layer(&monoError, &monoLayer);
        // A count of 0 makes no document for this fabric.
        unsigned long const copies = fabric->Copies_Trace;

        for (unsigned long c = 0; c < copies; ++c) {
            PlotCopies work;
            short error = 0;
            // The groups are copied afresh for every plot copy because they are moved further
            // down: reusing them would add the shift once more each time.
            work.groups = Copie_Liste_De_GrPolys_Places_Des_Layers(drawing, 1, fabric, false, nullptr, &error);
            if (error != 0)
                plotFatal();
            int const count = Compte_Nb_De_Polys_Du_Tissus(work.groups);
            work.polygons = Nouvelle_Liste_De_Polygones_De_GrPolys_Places_Indexes(fabric, work.groups, count, false,
                                                                                    &error);
            if (error != 0 || work.polygons == nullptr)
                plotFatal();
            // tissusToSvg writes the polygons in list order, so the order these two sorts leave is
            // the order in the document.
            plotShellSortByCentre(*work.polygons);
            sortByRect(work.polygons);
            // Collects the fused contours of all groups in one table, which lets tissusToSvg reach
            // them by position. The contours still belong to the groups.
            for (CDbGrPolysObject* group = work.groups; group != nullptr; group = group->Suivant) {
                for (CDbContourObject* contour = group->Contours_Fusion; contour != nullptr;
                     contour = contour->Contour_Suivant)
                    work.blocks.Inserer_Contour_Liste(contour);
            }
            double occupied = 0.0;
            drawing->Calculer_La_Longueur_Occupee_Des_Layers(fabric, false, &occupied);

            // A single copy gets 0 and so no number in its name; three copies are numbered 1, 2
            // and 3.
            short const number = copies >= 2 ? short(c + 1) : short(0);
            QString const numberText = number == 0 ? QString() : QString::number(number);
            QString documentName = drawing->name();
            if (documentName.isEmpty())
                documentName = QStringLiteral("Untitled");
            // A document "Lay1" with fabric "Denim" gives "Lay1_Denim_Marker" for a single copy,
            // and "Lay1_Denim_Marker2" for the second of several. The four parts are filled in by
            // one call, so a percent sign followed by a digit in a name is not taken for a
            // placeholder.
            QString const jobName
                = QStringLiteral("%1%2%3%4").arg(documentName, suffix, QStringLiteral("_Marker"), numberText);
            QDomElement root = createDomDocument(jobName);
            QDomElement body = curDomDoc().createElement(QStringLiteral("jobBody"));
            QDomElement canvas = curDomDoc().createElement(QStringLiteral("canvas"));

            double headerWidth = 0.0;
            double plotted = 0.0;
            // The document exists by now, so an empty fabric still leaves one, but neither body
            // nor canvas is attached to it. Leaving the round here also frees the working copies.
            if (occupied <= kPlotLongueurNulle)
                continue;
            // The leading header has to come before the lay, because the width it reports goes
            // into the marker header width and into tissusToSvg.
            if (headers && (side == 0 || side == 2)) {
                headerInfoToSvg(fabric, drawing, textSize, space + plotter.leftMargin, plotter, widget, root, body,
                                canvas, headerWidth, 0.0, false, &error);
                if (error != 0)
                    plotFatal();
            }
            // Without a leading header headerWidth is still 0 and only the gap is passed on.
            setMarkerHeaderWidth(space + headerWidth);
            std::pair<double, double> const offset = getOutsideOffset(drawing, fabric, false);
            setOffset(offset);
            // The offset is in plot units and the groups are in marker units: an offset of 10 at
            // scale 2 moves them by 5, which scaling turns back into 10.
            t_Point2D const move(offset.first / opts.scaleX(), offset.second / opts.scaleY());
            if (move.x != 0.0 || move.y != 0.0) {
                for (CDbGrPolysObject* group = work.groups; group != nullptr; group = group->Suivant) {
                    group->setPloting(true);
                    group->Translate_GrPolys(fabric, monoLayer, move);
                }
            }
            // A failing step leaves its document as far as it came; the trailing
            // block clears the code before its own checks.
            tissusToSvg(drawing, fabric, work.polygons, &work.blocks, number, suffix, plotter, root, body, canvas,
                        headerWidth, plotted, &error);
            // Can only follow tissusToSvg, which sets the plotted length this header is placed by.
            if (headers && (side == 1 || side == 2)) {
                headerInfoToSvg(fabric, drawing, textSize, 0.0, plotter, widget, root, body, canvas, headerWidth,
                                plotted, false, &error);
                if (error != 0)
                    plotFatal();
                // A canvas the lay was not written into has no size to widen.
                if (side == 1 && canvas.hasAttribute(QStringLiteral("sizeX"))) {
                    // Needed for side 1 alone: with side 2 tissusToSvg has already counted a
                    // header width in sizeX.
                    double const width = canvas.attribute(QStringLiteral("sizeX")).toDouble() + headerWidth;
                    canvas.setAttribute(QStringLiteral("sizeX"), plotAttributeNumber(width));
                }
            }
        }
    }
    return true;
}

// Returns false with the error code at 0 when the lay is empty or too long for the paper, and with
// a code when the splice marks fail. On success plottedLength receives the place where a trailing
// header starts.
bool CDbPlotSvgGenerator::tissusToSvg(CDbMarkerDrawing* drawing, CDbTissusObject* fabric,
                                      CDbPolygoneTable* polygons, CDbContourObjectsTable* blocks, short,
                                      QString const&, PlotterInfo const& plotter, QDomElement& root,
                                      QDomElement& body, QDomElement& canvas, double const& headerWidth,
                                      double& plottedLength, short* error)
{
    KIV_ASSERT(drawing != nullptr && fabric != nullptr && polygons != nullptr && blocks != nullptr
               && error != nullptr);
    *error = 0;
    bool spliceMarks = CDbMarkerShareGlobales::instance()->getPlotBreaksOn();
    short const textSize = Pref_Plot_Options_General().Taille_Texte;
    CDbMarkerOptions const& markerOptions = Current_Plotting_Options_Marker();
    bool const single = markerOptions.Option(e_Contour_Simple);
    SvgOptions const& opts = options();

    double length = 0.0;
    drawing->Calculer_La_Longueur_Occupee_Des_Layers(fabric, false, &length);
    if (length < kPlotLongueurNulle)
        return false;
    bool common = false;
    double width = 0.0;
    drawing->Get_Largeur_Tissu_Si_Commune(fabric, false, &common, &width);
    // When the layers share no width, the canvas height comes from the widest layer.
    if (!common)
        width = Get_Max_Largeur_MultiLayer_Tissu(drawing, false);
    // A usable length of 0 or less means no limit. With 300 usable, a lay of 320 is refused before
    // anything is attached.
    double const usable = paperLengthUsable();
    if (usable > 0.0 && usable < length)
        return false;

    // Attached only after the checks on length, so a refused lay adds no canvas here.
    body.appendChild(canvas);
    root.appendChild(body);

    // The marks must be worked out before exportTissusAccessories draws them. A fabric whose mode
    // is 0 has them turned off even if the plot asks for breaks.
    if (spliceMarks) {
        if (fabric->Mode_Marques_Reprise != 0) {
            Evaluer_marques_de_reprise(drawing, fabric, false, error);
            if (*error != 0)
                return false;
        } else {
            spliceMarks = false;
        }
    }

    // Goes into the canvas ahead of the pieces, and is written with the pen in force before the
    // first polygon sets its own.
    canvas.appendChild(exportTissusAccessories(curDomDoc(), opts, drawing, fabric, length, textSize, spliceMarks,
                                               false, plotter));

    int const polygonCount = polygons->size();
    int const blockCount = blocks->Get_Nb_Contours();
    bool const hybrid = fabric->Est_Tissu_Hybride();
    // Both lists are walked together up to the longer one: 5 polygons and 2 blocks give two rounds
    // with both and three with a polygon only. Positions count from 1 because exportPolygone
    // receives them so, while the lists count from 0.
    for (int i = 1; i <= std::max(polygonCount, blockCount); ++i) {
        CDbPolygone* polygon = i <= polygonCount ? (*polygons)[short(i - 1)] : nullptr;
        if (polygon != nullptr) {
            // A polygon whose piece is gone would be left out without a word: the
            // plot would lack a piece and still be taken as complete.
            if (!hybrid && polygon->Index_Piece > 0) {
                short missing = 0;
                CDbPieceObject const* piece = fabric->Trouve_Piece_Selon_Index(polygon->Index_Piece, &missing);
                if (missing != 0 || piece == nullptr)
                    plotFatal();
            }
            // The pen follows the polygon's size: index 3 makes tool() answer "pen3". It stays in
            // force for the block contour of the same round.
            mCurrentPen = polygon->Index_Grandeur;
            exportPolygone(canvas, opts, drawing, fabric, polygon, false, !single || i == 1, true, textSize, true,
                           short(i), false, false);
        }
        if (i <= blockCount && !single) {
            CDbContourObject const* block = (*blocks)[short(i - 1)];
            if (block == nullptr || block->Liste_Vect_Contour[0] == nullptr)
                continue;
            // Past the end of the polygon list polygon is null here; exportContourLine then draws
            // the block from its first point.
            QDomElement object = curDomDoc().createElement(QStringLiteral("object"));
            exportContourLine(object, fabric, polygon, block->Liste_Vect_Contour[0], false, 0);
            canvas.appendChild(object);
        }
    }

    std::pair<double, double> const outside = getOutsideOffset(drawing, fabric, true);
    bool const headers = CDbMarkerShareGlobales::instance()->getPlotHeadersOn();
    // Counted here only for headers at both ends; for a header after the lay drawingToSvg widens
    // the canvas once that width is known.
    double const header = headers && markerOptions.Get_Cote_Entete() == 2 ? headerWidth : 0.0;
    // Only the length is scaled, as offset, header and margins are already in plot units. A length
    // of 100 at scale 2 with an outside offset of 5 gives 205, and margins of 3 on each side make
    // sizeX 211.
    plottedLength = length * opts.scaleX() + outside.first;
    canvas.setAttribute(QStringLiteral("sizeX"),
                        plotAttributeNumber(plottedLength + header + plotter.rightMargin + plotter.leftMargin));
    canvas.setAttribute(QStringLiteral("sizeY"), plotAttributeNumber(width * opts.scaleY() + plotter.topMargin
                                                                     + plotter.bottomMargin + outside.second));
    canvas.setAttribute(QStringLiteral("marginTop"), plotAttributeNumber(plotter.topMargin));
    canvas.setAttribute(QStringLiteral("marginLeft"), plotAttributeNumber(plotter.leftMargin));
    canvas.setAttribute(QStringLiteral("marginRight"), plotAttributeNumber(plotter.rightMargin));
    canvas.setAttribute(QStringLiteral("marginBottom"), plotAttributeNumber(plotter.bottomMargin));
    // The trailing header starts this far after the lay.
    plottedLength += 0.2;
    return true;
}

// Gathers in one object what belongs to the fabric rather than to a piece: frame, splice marks,
// plaid stripes, guide line and layer texts. The object is returned unattached, and a step that
// reports an error ends the work by exception.
QDomElement CDbPlotSvgGenerator::exportTissusAccessories(QDomDocument document, SvgOptions options,
                                                         CDbMarkerDrawing const* drawing, CDbTissusObject* fabric,
                                                         double length, short textSize, bool spliceMarks,
                                                         bool guideFlag, PlotterInfo const& plotter)
{
    KIV_ASSERT(drawing != nullptr && fabric != nullptr);
    QDomElement object = document.createElement(QStringLiteral("object"));
    object.setAttribute(QStringLiteral("pieceName"), QString());
    bool common = false;
    double width = 0.0;
    drawing->Get_Largeur_Tissu_Si_Commune(fabric, false, &common, &width);
    // Matters only for a common width, where it brings the frame's far edge just inside the
    // fabric.
    width -= kPlotLongueurNulle;
    CDbMarkerOptions const& markerOptions = Current_Plotting_Options_Marker();
    short error = 0;
    // Run after each step that reports through the shared code. A later step may clear it, as
    // exportLayersTexts does on entry, and the earlier failure would then be lost.
    auto check = [&error]() {
        if (error != 0)
            KIV_THROW(AssertionError(invalidOperationText()));
    };

    if (markerOptions.Option(e_Cadre)) {
        if (common) {
            // Scaled here because the margins added to the frame are in plot units: length 100 at
            // scale 2 with a left margin of 3 runs from 3 to 203.
            double const l = length * options.scaleX();
            double const w = width * options.scaleY();
            double const left = plotter.leftMargin;
            double const bottom = plotter.bottomMargin;
            // The first corner is repeated at the end to close the frame.
            QVector<QPointF> frame{{left, bottom}, {left, w + bottom}, {l + left, w + bottom}, {l + left, bottom},
                                   {left, bottom}};
            QDomElement path = PathToSvg(options, frame, QString(), false, false, true);
            if (!path.isNull())
                object.appendChild(path);
            exportLinesSeparationLayers(object, options, drawing, fabric, &error);
            check();
        } else {
            // Layers of different widths cannot share one rectangle, so they are framed by a
            // writer of their own.
            exportCadrageTissusMultilayers(object, options, drawing, fabric);
        }
    }
    if (spliceMarks)
        exportMarkRepeatedly(object, options, drawing, fabric);
    if (fabric->Swatch_On) {
        exportPlaidStripes(object, options, drawing, fabric, &error);
        check();
    }
    exportGuideLine(object, options, drawing, fabric, textSize, length, guideFlag, &error);
    check();
    if (markerOptions.Option(e_Textes)) {
        exportLayersTexts(object, options, drawing, fabric, &error);
        check();
    }
    return object;
}

// From 0 up the pen number is part of the name; -1 draws with no tool, as the text paths do, and
// anything lower selects the drill.
QString CDbPlotSvgGenerator::tool() const
{
    if (mCurrentPen >= 0)
        return QStringLiteral("pen%1").arg(mCurrentPen);
    return mCurrentPen == -1 ? QStringLiteral("none") : QStringLiteral("drill");
}

QDomElement CDbPlotSvgGenerator::lineToSvg(SvgOptions const& options, double x1, double y1, double x2, double y2,
                                           QString const& kind, bool scale, bool, bool addOffset)
{
    // Offset first, scale second, so the offset counts in unscaled units: x 4 with offset 1 at
    // scale 2 becomes 10.
    if (addOffset) {
        std::pair<double, double> const offset = getOffset();
        x1 += offset.first;
        x2 += offset.first;
        y1 += offset.second;
        y2 += offset.second;
    }
    QDomElement path = curDomDoc().createElement(QStringLiteral("path"));
    path.setAttribute(QStringLiteral("tool"), tool());
    path.setAttribute(QStringLiteral("color"), colourName());
    if (!kind.isEmpty())
        path.setAttribute(QStringLiteral("t"), kind);
    if (scale) {
        x1 *= options.scaleX();
        x2 *= options.scaleX();
        y1 *= options.scaleY();
        y2 *= options.scaleY();
    }
    path.appendChild(curDomDoc().createTextNode(QStringLiteral("M %1 %2 L %3 %4 ").arg(x1).arg(y1).arg(x2).arg(y2)));
    return path;
}

// The polygon's first text sets the size of the piece information, and the texts after it are
// written as ordinary texts. A polygon without texts goes straight to the base class with the size
// given.
void CDbPlotSvgGenerator::exportPolyInfoText(QDomElement& object, SvgOptions const& options,
                                             CDbMarkerDrawing const* drawing, CDbTissusObject* fabric,
                                             CDbPolygone* polygon, short textSize, bool ignoreBlock, bool withMessage,
                                             short position)
{
    KIV_ASSERT(polygon != nullptr);
    CDbTextObject* first = nullptr;
    if (polygon->Textes != nullptr) {
        // A list that exists but is empty is treated like no list at all.
        CDbTextPolyTableIter texts(*polygon);
        if (!texts.Suivant(&first))
            first = nullptr;
    }
    if (first != nullptr) {
        // A letter size of 18 leaves the size given by the caller; any other size replaces it.
        short size = textSize;
        if (first->Taille_Lettre != 18)
            size = first->Taille_Lettre;
        // The base class writes the information only if this call returns true.
        if (exportCurvePieceInfo(object, polygon, options, drawing, fabric, 0, 5000, ignoreBlock, withMessage,
                                 position, true))
            CDbKivSvgGenerator::exportPolyInfoText(object, options, drawing, fabric, polygon, size, ignoreBlock,
                                                   withMessage, position);
    } else {
        CDbKivSvgGenerator::exportPolyInfoText(object, options, drawing, fabric, polygon, textSize, ignoreBlock,
                                               withMessage, position);
    }
    // The first text is skipped, having served for the piece information above. Work sections are
    // ignored here, no offset is added, and a text whose right edge lies beyond 5000 is left out.
    if (Current_Plotting_Options_Marker().Option(e_Textes) && polygon->Textes != nullptr) {
        CDbTextPolyTableIter texts(*polygon);
        exportTexts(object, options, &texts, 0, 5000, true, true);
    }
}

// Draws only the links of type e_Lien_Data_Couture, and only when the marker options ask for the
// sewing line.
void CDbPlotSvgGenerator::exportSewingLine(QDomElement& parent, CDbLiensObjectTable* links, PointHandle const& points,
                                           PointHandle const& internalPoints)
{
    if (Current_Plotting_Options_Marker().Option(e_Ligne_Couture))
        exportConnectingLines(parent, options(), links, points, internalPoints, e_Lien_Data_Couture);
}

// Finds the grain line's centre on the piece as graded, then moves it to where the polygon lies. A
// polygon whose piece or size cannot be found gets no line and raises no error.
void CDbPlotSvgGenerator::exportGraineLine(QDomElement& parent, CDbMarkerDrawing const* drawing,
                                           CDbTissusObject* fabric, CDbPolygone* polygon)
{
    KIV_ASSERT(drawing != nullptr && fabric != nullptr && polygon != nullptr);
    short error = 0;
    CDbPieceObject* piece = fabric->Trouve_Piece_Selon_Index(polygon->Index_Piece, &error);
    if (error != 0 || piece == nullptr)
        return;
    // Style numbers on the piece count from 1 and the drawing's styles from 0. A missing style is
    // allowed and gives a null grading.
    CDbStyleObject const* style = drawing->Avoir_Style(static_cast<short>(piece->Get_No_Style_Piece() - 1));
    t_Gradation const* nest = style != nullptr ? style->Get_Grading_Style() : nullptr;
    short sizeIndex = 0;
    piece->Get_Index_Grandeur_Originale_Poly(polygon, &sizeIndex);
    CDbPieceGrandeurObject const* size = piece->Get_Piece_Grandeur(sizeIndex);
    if (size == nullptr)
        return;
    Rect_Reel const& bounds = size->Rect_Englobant;
    CDbMarkPointObject const& centre = polygon->Get_Centre();
    // The shift between the centre of the size's bounding box and that of the placed polygon.
    // Bounds from 0 to 10 and a centre at 25 give 20, so a grain centre at 4 ends up at 24.
    double const shiftX = centre.x - (bounds.Gauche + bounds.Droite) / 2;
    double const shiftY = centre.y - (bounds.Haut + bounds.Bas) / 2;
    CDbMarkPointObject grain;
    Get_Centre_Droit_Fil_Piece_Grandeur_Du_Gabarit(piece, nest, polygon, &grain);
    grain.x += shiftX;
    grain.y += shiftY;
    exportRightLine(parent, options(), piece, grain, polygon);
}

// Walks the contour from start to stop, both counted from 1, and writes it in sections that end at
// each oriented notch when notches are wanted. The walk takes at least one step and at most count
// steps. A list with no points writes nothing.
void CDbPlotSvgGenerator::Coupe_Une_Portion_Contour(QDomElement& parent, CDbVecteursObjectTable* points, short start,
                                                    short stop, short count, bool backward, bool withNotches,
                                                    bool sideOne)
{
    KIV_ASSERT(points != nullptr);
    CDbVecteursObjectTable const& list = *points;
    short const n = list.Get_Nb_Points();
    if (n < 1)
        return;
    // A start or stop the cut information holds may be stale after the contour
    // changed: such a contour is drawn from its first point rather than read past
    // its list.
    if (start < 1 || start > n)
        start = 1;
    if (stop < 1 || stop > n)
        stop = 1;
    SvgOptions const& opts = options();
    bool const matchMarks = Current_Plotting_Options_Marker().Option(e_Marque_Match);

    // A start at the last point begins at point 1 instead, in line with exportContourLine, which
    // turns a stop at the last point into 1.
    short index = start < n ? start : short(1);
    CDbMarkPointObject const& first = list[short(index - 1)];
    QVector<QPointF> buffer{QPointF(first.x, first.y)};
    QString liftPlunge;
    if (withNotches && first.Est_Une_Notch_Orientee()) {
        exportOutlineSection(parent, buffer, QString());
        exportNotchByKind(parent, opts, first);
        // The next section begins at the notch point itself, so the outline resumes exactly where
        // it was cut.
        buffer = QVector<QPointF>{buffer.last()};
    }
    // The count bounds the walk: a stop never met ends it after one round.
    for (short i = 1;; ++i) {
        index = Incremente_Index_2(index, backward, n);
        CDbMarkPointObject const& point = list[short(index - 1)];
        bool const atStop = index == stop;
        // The numbers are steps of the walk, the first point after the start being 1. The stop and
        // the last step allowed by count are left out.
        if (point.Monte_Descend && !atStop && i < count)
            liftPlunge += QStringLiteral("%1 ").arg(i);
        buffer.append(QPointF(point.x, point.y));
        // Closes the outline when the stop is a different point from the start; within 1e-12 they
        // count as the same and no second point is added. A walk ended by count alone is not
        // closed.
        if (atStop && (std::fabs(point.x - first.x) > 1e-12 || std::fabs(point.y - first.y) > 1e-12))
            buffer.append(QPointF(first.x, first.y));
        if (withNotches && point.Est_Une_Notch_Orientee()) {
            exportOutlineSection(parent, buffer, QString());
            exportNotchByKind(parent, opts, point);
            buffer = QVector<QPointF>{buffer.last()};
        }
        // The match mark is drawn on its own and does not cut the outline, unlike a notch.
        if (matchMarks && (point.Flag || point.Etat_Match_Link_Vecteur_ON(sideOne)))
            exportVMark(parent, opts, point.x, point.y);
        // Tested after the point is handled, so the stop itself is part of the outline.
        if (atStop || i >= count)
            break;
    }
    // Writes what was gathered since the last notch, or the whole outline when there was none.
    exportOutlineSection(parent, buffer, liftPlunge);
}

// Chooses start, stop, direction and number of steps from the polygon's cut information, then
// leaves the walk to Coupe_Une_Portion_Contour.
void CDbPlotSvgGenerator::exportContourLine(QDomElement& parent, CDbTissusObject* fabric, CDbPolygone const* polygon,
                                            CDbVecteursObjectTable* points, bool withNotches, short side)
{
    KIV_ASSERT(fabric != nullptr && points != nullptr);
    // The record of written notches covers one contour, so it is emptied before each.
    mNotchesWritten.clear();
    short const n = points->Get_Nb_Points();
    if (polygon == nullptr) {
        // A block contour with no polygon at its position: the contour alone, once
        // round from its first point.
        Coupe_Une_Portion_Contour(parent, points, 1, 1, n, false, false, false);
        return;
    }
    // A polygon with Sur_Pli set is walked one step less: 12 points allow 11 steps.
    short const count = polygon->Sur_Pli ? short(n - 1) : n;
    short start = 0;
    short stop = 0;
    double sign = 0.0;
    polygon->Cut_Info.Localiser_Points_Pour_Depart_Arret(points, polygon->Sur_Pli, fabric->Mode_Pli,
                                                         polygon->Get_Rectangle_Englobant(), -1, start, stop, sign);
    // The walk ends when its index equals stop, so a stop at the last point is given as point 1.
    if (stop == n)
        stop = 1;
    if (polygon->Sur_Pli && start < 1)
        start = 1;
    // Sens_Horaire is handed over as the backward flag, so a clockwise cut walks the list in
    // reverse.
    Coupe_Une_Portion_Contour(parent, points, start, stop, count, polygon->Cut_Info.Sens_Horaire, withNotches,
                              side == 1);
}

// Goes down from the outermost level and picks the contours to draw. With kinds 0, 1, 2 and
// Index_Transfo 2, the cut-down level 2 is passed over, the blocking level 1 is drawn if the flags
// allow it, and level 0 is drawn last.
void CDbPlotSvgGenerator::exportContour(QDomElement& parent, CDbTissusObject* fabric, CDbPolygone* polygon, bool b1,
                                        bool b2, bool b3)
{
    KIV_ASSERT(fabric != nullptr && polygon != nullptr);
    // Index_Transfo is used below as an index into the polygon's levels, so its range is checked
    // first.
    KIV_ASSERT(polygon->Index_Transfo >= 0 && polygon->Index_Transfo <= CDbPolygone::Max_Transfo_Poly_Marker_Auto());
    SvgOptions const& opts = options();
    CDbVecteursObjectTable* active = nullptr;
    bool blocking = false;
    bool startPoint = false;
    // Of the three results only startPoint is used further on: it decides whether the last contour
    // is written with its notches.
    polygon->Le_Contour_Actif_Pour_Decouper(static_cast<e_Export_Cut_File>(opts.exportType()),
                                            opts.caller() == SvgOptions::CallerCutSections, &active, &blocking,
                                            &startPoint);
    short const side = polygon->Cote ? 1 : 2;
    int const(&kinds)[4] = polygon->Sorte_liste_vect_poly;

    // The outermost level that remains once the cut-down levels are passed over;
    // -1 when none does (level kinds come from files and may claim a level under 0).
    int level = polygon->Index_Transfo;
    // Below level 0 the kind is -1, which matches none of the constants, so looking at level - 1
    // needs no check of its own.
    auto kindAt = [&](int l) { return l >= 0 ? kinds[l] : -1; };
    auto listAt = [&](int l) { return l >= 0 ? polygon->Liste_Vect_Contour[l] : nullptr; };
    if (kindAt(level) == kPlotNiveauCutDown)
        --level;
    // The level is passed over whether or not its contour is drawn, as the contour wanted at the
    // end lies beneath it.
    if (kindAt(level) == kPlotNiveauBlocking) {
        if (!b1 && b2 && b3 && listAt(level) != nullptr)
            exportContourLine(parent, fabric, polygon, listAt(level), false, side);
        --level;
    }
    // Here the blocking contour lies under a folded level. It is drawn from level - 1, but level
    // does not move, so the folded contour is still the one written at the end.
    if (kindAt(level) == kPlotNiveauPlie && kindAt(level - 1) == kPlotNiveauBlocking && !b1 && b2
        && listAt(level - 1) != nullptr)
        exportContourLine(parent, fabric, polygon, listAt(level - 1), false, side);
    // A cut-down level may also lie beneath the blocking one just passed.
    if (kindAt(level) == kPlotNiveauCutDown)
        --level;
    // Null when no level is left or the level has no list; a single point makes no outline either.
    CDbVecteursObjectTable* remaining = listAt(level);
    if (remaining != nullptr && remaining->Get_Nb_Points() > 1 && b2)
        exportContourLine(parent, fabric, polygon, remaining, startPoint, side);
}

// Draws the points in list order as one open path, without start, stop or notches. A null list or
// fewer than two points draws nothing.
void CDbPlotSvgGenerator::exportListeVect(QDomElement& parent, CDbVecteursObjectTable* points)
{
    if (points == nullptr || points->Get_Nb_Points() < 2)
        return;
    QVector<QPointF> path;
    for (short i = 0; i < points->Get_Nb_Points(); ++i)
        path << QPointF((*points)[i].x, (*points)[i].y);
    // PathToSvg can return a null element, which is not appended.
    QDomElement element = PathToSvg(options(), path, QString(), true, false, false);
    if (!element.isNull())
        parent.appendChild(element);
}

} // namespace KivSystem
