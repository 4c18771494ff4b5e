// The block of marker information a plotter writes beside the lay: one column of
// "Courier" lines (file, styles with their size tables per layer, fabric, marker
// type, width, length, estimate, efficiency, date, message) in one text element.

#include "Laybook/jobs/PlotSvgGenerator.h"

#include "KivCore/core/Exceptions.h"
#include "KivCore/plugins/PlotManager.h"
#include "KivCore/units/KivLocale.h"
#include "KivCore/units/LengthUnit.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/LayerObject.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/pieces/PieceGrandeurObject.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/pieces/Pieces_Cut_Down.h"
#include "Laybook/marker/settings/MarkerOptions.h"
#include "Laybook/marker/styles/LayerGrandeursObjectTable.h"
#include "Laybook/marker/styles/StyleObject.h"
#include "Laybook/support/LibStrings.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLocale>

#include <cmath>

namespace KivSystem {

namespace {

// Reported for a size table that cannot be had and also for a style that has no piece on the
// fabric, so the code alone does not tell the two apart.
constexpr short kEnteteErreurListeGrandeurs = 3047;
constexpr short kEnteteErreurLayers = 3054;
// Lengths under this count as zero. It is compared with the lay's length and with the paper's
// usable height, which later serves as a divisor.
constexpr double kEnteteLongueurNulle = 0.00006;

QString enteteTexte(int index)
{
    return LIB_Avoir_Texte(strTraceStrings, index);
}

// The size table of a style for the fabric and the style's first piece on it; the
// error code says which of them is missing.
struct EnteteStyle
{
    // Plain pointers into objects owned elsewhere; nothing here deletes them. A failed lookup
    // leaves the later members null, so they may be read only once the error code is known to be
    // 0.
    CDbStyleObject* style = nullptr;
    CDbLayerGrandeursObjectTable* sizes = nullptr;
    CDbPieceObject* piece = nullptr;
};

// The style position counts from 0 here and for Avoir_Style, while the fabric's piece lookup wants
// it from 1, hence the + 1 below. The error must be 0 on entry: success does not reset it, and the
// caller judges the result by it alone.
EnteteStyle enteteTablesDuStyle(CDbMarkerDrawing const* drawing, CDbTissusObject* fabric, short style,
                                short fabricIndex, short* error)
{
    EnteteStyle found;
    found.style = drawing->Avoir_Style(style);
    short code = 0;
    found.sizes = found.style->Trouver_Liste_Grandeurs_Layer(fabricIndex, &code);
    if (code != 0 || found.sizes == nullptr) {
        *error = kEnteteErreurListeGrandeurs;
        return found;
    }
    found.piece = fabric->Premiere_Piece_Style_Tissu(static_cast<short>(style + 1), error);
    // A lookup that reports no error but finds no piece is turned into an error, because the walk
    // dereferences the piece without a further test.
    if (*error == 0 && found.piece == nullptr)
        *error = kEnteteErreurListeGrandeurs;
    return found;
}

// Walks the styles the fabric uses, in the drawing's order, and with the size
// tables each layer by rank: onStyle(style position), then per layer onLayer(layer),
// onSize(sizes, position, quantity) for every size with garments on the layer and
// onCutDown(piece, sizes, size index, quantity) for every further size of the
// style's first piece with garments. A callback answering false stops the walk;
// false also with 3047 for a missing size table, 3054 for a size that keeps another
// number of layers than the document, or the piece lookup's code.
template <class OnStyle, class OnLayer, class OnSize, class OnCutDown>
bool enteteParcourirStyles(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short fabricIndex, short layerCount,
                           bool tables, short* error, OnStyle onStyle, OnLayer onLayer, OnSize onSize,
                           OnCutDown onCutDown)
{
    CDbStyleObjectTable const* styles = drawing->Get_Styles();
    // A missing style table counts as no styles: the walk then calls nothing and still answers
    // true.
    short const styleCount = styles != nullptr ? static_cast<short>(styles->size()) : short(0);
    CDbLayerObjectTable layers = drawing->getLayerObjectTable();
    for (short s = 0; s < styleCount; ++s) {
        if (!fabric->Tissu_Implique_par_Style(static_cast<short>(s + 1)))
            continue;
        onStyle(s);
        // Without the size tables the walk is just one onStyle call per style used, and none of
        // the table errors can arise.
        if (!tables)
            continue;
        EnteteStyle const found = enteteTablesDuStyle(drawing, fabric, s, fabricIndex, error);
        if (*error != 0)
            return false;
        short const sizeCount = found.sizes->Get_Nb_Grandeurs_Style();
        for (short rank = 1; rank <= layerCount; ++rank) {
            // Layers are visited by rank, and 0 means that no layer holds this rank. The layer
            // number counts from 1, so lookups by position take layer - 1.
            short const layer = layers.Retourne_Index_Layer_Pour_Rang_Donne(rank, false);
            if (layer == 0)
                continue;
            onLayer(layer);
            for (short i = 0; i < sizeCount; ++i) {
                // Checked before the quantity is read, since that read is indexed by layer. The
                // test runs size by size, so callbacks for earlier styles and sizes may already
                // have run when it fails.
                if (found.sizes->Get_Grandeur_Style(i)->Get_Nb_Layers() != layerCount) {
                    *error = kEnteteErreurLayers;
                    return false;
                }
                short const quantity = found.sizes->Get_Qte_BreakDown_Grandeur_Layer(i, static_cast<short>(layer - 1));
                if (quantity != 0 && !onSize(found.sizes, i, quantity))
                    return false;
            }
            // The piece's sizes past the style's are its cut-down sizes.
            for (short f = static_cast<short>(sizeCount + 1); f <= found.piece->Get_Nombre_De_Grandeurs_Piece(); ++f) {
                // Here f counts from 1, unlike i above. With 5 sizes in the style and 7 in the
                // piece, f takes 6 and 7; a piece with no further sizes skips the loop.
                short const quantity = found.sizes->Quantite_Vetement_Par_Grandeur(fabric, layer, found.piece, f);
                if (quantity != 0 && !onCutDown(found.piece, found.sizes, f, quantity))
                    return false;
            }
        }
    }
    return true;
}

// The split placement needs the usable height of the device's current paper; a
// missing widget, a paper index outside the list or a paper with no usable height
// place the block as without it.
bool enteteHauteurPapier(PlotDeviceWidget const* widget, double* usable)
{
    // The caller may read the height only when the answer is true: the early returns leave it
    // untouched, and the last test may refuse a value already stored.
    if (widget == nullptr)
        return false;
    PlotDeviceInfo const info = widget->deviceInfo();
    if (info.currentPaper < 0 || info.currentPaper >= info.papers.size())
        return false;
    PlotPaperInfo const& paper = info.papers.at(info.currentPaper);
    *usable = static_cast<float>(paper.length - paper.topMargin - paper.bottomMargin);
    return *usable > kEnteteLongueurNulle;
}

// A measure along one axis: inches by the system's inch, else the locale's unit.
QString enteteMesure(KivLocale const& locale, double value, bool inches, bool alongX)
{
    // The two axes can have different units in the locale, so the caller passes the inch flag that
    // belongs to the axis it measures.
    KivLocale::Options const options(KivLocale::ShowUnit | KivLocale::KeepTrailingZeros);
    if (inches)
        return locale.formatNumber(value / kSystemInchCm, options) + QStringLiteral(" in");
    return alongX ? locale.formatLengthX(value, options) : locale.formatLengthY(value, options);
}

} // namespace

void CDbPlotSvgGenerator::pushBack(QStringList& lines, QString& line)
{
    // Clearing the line after it is appended lets a caller go on building the next one in the same
    // string.
    if (line.isEmpty())
        return;
    lines.append(line);
    line.clear();
}

// Counts by running the same walk as headerInfoToSvg with callbacks that count instead of write.
// The two must stay in step: a line added there but not here shifts the unsplit block, whose top
// is computed from this count before any text exists.
short CDbPlotSvgGenerator::calculateHeaderInfoRowNum(CDbTissusObject* fabric, CDbMarkerDrawing* drawing, short* error,
                                                     short fabricIndex, short layerCount)
{
    KIV_ASSERT(fabric != nullptr && drawing != nullptr && error != nullptr);
    *error = 0;
    CDbMarkerOptions const& shown = Current_Plotting_Options_Marker();
    short rows = shown.Option(e_Entete_Nom_Fichier) ? 1 : 0;
    bool const styleFiles = shown.Option(e_Entete_Fichier_Style);
    // Takes any arguments, so it serves for layers, sizes and cut-down sizes alike. It answers
    // true to keep the walk going; for a layer the answer is not read.
    auto const one = [&rows](auto&&...) {
        ++rows;
        return true;
    };
    // The 0 returned here looks the same as a block with no option switched on, so the caller has
    // to test the error code. One style with its file name shown, one layer and three sizes with
    // garments add 1 + 1 + 3 = 5 rows.
    if (!enteteParcourirStyles(
            drawing, fabric, fabricIndex, layerCount, shown.Option(e_Entete_Tables_Tailles), error,
            [&](short) {
                if (styleFiles)
                    ++rows;
            },
            one, one, one))
        return 0;
    // Relies on the options from e_Entete_Tissu to e_Entete_Message having consecutive values and
    // one line each. An option inserted in that range is counted at once and needs its own addLine
    // in headerInfoToSvg.
    for (int flag = e_Entete_Tissu; flag <= e_Entete_Message; ++flag) {
        if (shown.Option(static_cast<e_Option_Marker>(flag)))
            ++rows;
    }
    return rows;
}

// Works in three stages: gather the measures and the row count, collect the lines into one string
// while tracking the widest, then place that string and add the extent. headerWidth stays
// untouched on the first early returns and may hold a partial width if the style walk fails.
bool CDbPlotSvgGenerator::headerInfoToSvg(CDbTissusObject* fabric, CDbMarkerDrawing* drawing, short textSize,
                                          double startX, PlotterInfo const& plotter, PlotDeviceWidget const* widget,
                                          QDomElement& root, QDomElement& body, QDomElement& canvas,
                                          double& headerWidth, double const& plottedLength, bool keepOffset,
                                          short* error)
{
    KIV_ASSERT(fabric != nullptr && drawing != nullptr && error != nullptr);
    *error = 0;
    CDbMarkerOptions const& shown = Current_Plotting_Options_Marker();
    QString documentName = drawing->name();
    if (documentName.isEmpty())
        documentName = QStringLiteral("Untitled");
    bool common = false;
    double width = 0.0;
    drawing->Get_Largeur_Tissu_Si_Commune(fabric, false, &common, &width);
    // Done before anything can fail, so the body and canvas stay attached to the root even when
    // the block is not written. Appending a node that is already a child moves it to the end
    // rather than duplicating it.
    root.appendChild(body);
    body.appendChild(canvas);

    // The block joins the canvas only once written: a block that fails leaves no
    // empty element behind in the body.
    QDomElement object = curDomDoc().createElement(QStringLiteral("object"));
    object.setAttribute(QStringLiteral("pieceName"), QString());
    // The pen is set to 0 here and again after the extent is drawn, so a pen chosen earlier by the
    // caller is not kept.
    mCurrentPen = 0;

    short garments = 0;
    short toPlace = 0;
    short placed = 0;
    double length = 0.0;
    double area = 0.0;
    drawing->Calculer_Les_Valeurs_A_Afficher_Des_Layers(fabric, false, error, &garments, &toPlace, &placed, &length,
                                                        &area);
    // A lay with no length gives false with the error still 0: there is nothing to write, but
    // nothing went wrong either.
    if (*error != 0 || length < kEnteteLongueurNulle)
        return false;
    short const layerCount = drawing->Nombre_De_Layers_Du_Document(error);
    if (*error != 0)
        return false;
    short const fabricIndex = drawing->getTissusTable().Trouve_Index_Tissus_Par_Tissu_Hdl(fabric);
    // With no common width the largest one serves for placing the block and drawing its extent,
    // while the width and efficiency lines show a substitute text instead of a figure.
    if (!common)
        width = Get_Max_Largeur_MultiLayer_Tissu(drawing, false);

    double paper = 0.0;
    // The paper height is looked up only when the split option is on, and the variable has a
    // meaning only while split is true.
    bool const split = shown.Option(e_Placement_Divise) && enteteHauteurPapier(widget, &paper);
    double const h = getLineHeight();
    headerWidth = 0.0;
    short const rows = calculateHeaderInfoRowNum(fabric, drawing, error, fabricIndex, layerCount);
    if (*error != 0)
        return false;
    // Split, the block starts from the strip left over after whole paper heights: a width of 150
    // on paper of 60 leaves 30, plus the bottom margin. Otherwise it is as tall as its rows: 10
    // rows of 0.5 with a margin of 1 give 6.
    double const top = split ? std::fmod(width, paper) + plotter.bottomMargin : rows * h + plotter.bottomMargin;
    double y = top;

    QString text;
    // Every line must go through here: it widens headerWidth, and it lowers y by one line height
    // so that top - y gives the height of the lines written.
    auto addLine = [&](QString const& line) {
        headerWidth = std::max(headerWidth, getTextWidth(line));
        text += line + QLatin1Char('\n');
        y -= h;
    };
    double const blank = getTextWidth(QStringLiteral(" "));
    // The next whole number of blanks at or above what the column still lacks; one
    // blank when nothing lacks.
    auto filled = [&](QString value, double column) {
        // Measured in blanks and possibly fractional: a lack of 2.3 adds three blanks, and a lack
        // of 0 or less adds one, so an overlong value never touches the next column.
        double const lacking = column - getTextWidth(value) / blank;
        if (lacking > 0) {
            for (int count = 0; count < lacking; ++count)
                value += QLatin1Char(' ');
        } else {
            value += QLatin1Char(' ');
        }
        return value;
    };
    QString const four(4, QLatin1Char(' '));

    if (shown.Option(e_Entete_Nom_Fichier))
        addLine(QStringLiteral("%1%2").arg(enteteTexte(2), documentName));
    QString const sizeTitle = LIB_Avoir_Texte(strImprimeStrings, 30) + four;
    QString const specialTitle = tr("Special") + QString(7, QLatin1Char(' '));
    // Column widths are those of the titles, in blanks. The rows below are padded to the same
    // widths and start with the same indent, which puts the values under their titles.
    double const c1 = getTextWidth(sizeTitle) / blank;
    double const c2 = getTextWidth(specialTitle) / blank;
    // Must be given the same fabric index, layer count and table option as the row count above, or
    // the lines written no longer match the rows counted.
    bool const walked = enteteParcourirStyles(
        drawing, fabric, fabricIndex, layerCount, shown.Option(e_Entete_Tables_Tailles), error,
        [&](short s) {
            if (shown.Option(e_Entete_Fichier_Style)) {
                // The folder part of the path is dropped; only the file's own name is shown.
                QString const file = QFileInfo(drawing->Avoir_Style(s)->Nom_Fichier_Original_Link_Info()).fileName();
                addLine(QStringLiteral("%1%2").arg(enteteTexte(3), file));
            }
        },
        [&](short layer) {
            // A layer that cannot be found still gets its title line, with an empty name, so the
            // row count holds.
            CDbLayerObject const* layerObject = drawing->Avoir_Layer(static_cast<short>(layer - 1));
            addLine(four + sizeTitle + specialTitle + (layerObject != nullptr ? layerObject->Nom : QString()));
        },
        [&](CDbLayerGrandeursObjectTable* sizes, short i, short quantity) {
            QString name;
            sizes->Get_Appellation_Grandeur(i, name);
            addLine(four + filled(QString::number(sizes->Get_Grandeur_Style(i)->No_Grandeur), c1) + filled(name, c2)
                    + QString::number(quantity));
            return true;
        },
        [&](CDbPieceObject* piece, CDbLayerGrandeursObjectTable* sizes, short f, short quantity) {
            QString name;
            // A name that cannot be formed stops the walk, and the whole block is given up with
            // the error code set here.
            Get_Appellation_Cut_Down(piece, sizes, f, name, error);
            if (*error != 0)
                return false;
            CDbPieceGrandeurObject const* record = piece->Get_Piece_Grandeur(f);
            // The size number and the cut-down value are joined by a slash: 12 and 3 give "12/3".
            QString const number = QStringLiteral("%1%2%3").arg(QString::number(record->No_Grandeur),
                                                                 QStringLiteral("/"), QString::number(record->Valeur_CD));
            addLine(four + filled(number, c1) + filled(name, c2) + QString::number(quantity));
            return true;
        });
    if (!walked)
        return false;

    KivLocale const locale;
    // Width is measured along Y, length and estimate along X, so each axis is tested for inches by
    // itself.
    bool const inchesX = locale.lengthUnitX() == LengthUnit::inch;
    bool const inchesY = locale.lengthUnitY() == LengthUnit::inch;
    QString const none = LIB_Avoir_Texte(strUtilStrings, 14);
    if (shown.Option(e_Entete_Tissu)) {
        QString const name = fabric->Get_Nom().isEmpty() ? enteteTexte(1) : fabric->Get_Nom();
        addLine(QStringLiteral("%1%2").arg(enteteTexte(4), name));
    }
    if (shown.Option(e_Entete_Type_Marker)) {
        QString kind;
        // Each word brings its own leading blank, so several marker types can follow one another
        // on the line. Text 14 stands in when none of the four conditions holds.
        auto word = [&kind](QString const& item) { kind = QStringLiteral("%1%2%3").arg(kind, QStringLiteral(" "), item); };
        if (fabric->Mode_Pli != 0 || fabric->Swatch_On || fabric->Sens_Unique || fabric->Scale.Est_En_Scale()) {
            if (fabric->Mode_Pli != 0)
                word(enteteTexte(11));
            if (fabric->Swatch_On)
                word(enteteTexte(15));
            if (fabric->Sens_Unique)
                word(enteteTexte(16));
            if (fabric->Scale.Est_En_Scale())
                word(enteteTexte(18));
        } else {
            kind = enteteTexte(14);
        }
        addLine(enteteTexte(17) + kind);
    }
    if (shown.Option(e_Entete_Largeur))
        addLine(enteteTexte(6) + (common ? enteteMesure(locale, width, inchesY, false) : none));
    if (shown.Option(e_Entete_Longueur))
        addLine(enteteTexte(5) + enteteMesure(locale, length, inchesX, true));
    if (shown.Option(e_Entete_Estimation)) {
        double estimate = 0.0;
        Retourne_Estimation_Placement(length, garments, &estimate);
        addLine(enteteTexte(7) + enteteMesure(locale, estimate, inchesX, true));
    }
    if (shown.Option(e_Entete_Efficacite)) {
        QString value = none;
        if (common)
            value = locale.formatPercentage(fabric->Retourne_Facteur_Efficacite_Placement(width, length, area) / 100,
                                            KivLocale::ShowUnitIfInlined);
        addLine(enteteTexte(10) + value);
    }
    if (shown.Option(e_Entete_Date_Trace))
        addLine(enteteTexte(8) + QLocale::system().toString(QDateTime::currentDateTime(), QLocale::LongFormat));
    if (shown.Option(e_Entete_Message))
        addLine(enteteTexte(21) + drawing->Titre);
    // The last line's break would otherwise add an empty line to the text element.
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);

    // Split, this is the height of the lines alone, 5 for 10 lines of 0.5; otherwise it is top,
    // which includes the bottom margin.
    double const height = split ? top - y : top;
    std::pair<double, double> offset = getOutsideOffset(drawing, fabric, false);
    if (!keepOffset) {
        // Only the horizontal offset is replaced; the vertical one from getOutsideOffset remains.
        // An error from the guide line lookup is dropped and does not stop the block.
        short ignored = 0;
        offset.first = getGuidelineOffset(drawing, fabric, &ignored).first - getMarkerHeaderWidth();
    }
    // The point lies half the block's width past the end of the lay: a block 8 wide after a
    // plotted length of 100, with no start or offset, gives 104.
    double const x = headerWidth / 2 + startX + plottedLength + offset.first;
    // The scale multiplies the bracketed sum but not half the height. With width 150, paper 60,
    // both margins 1, scale 1, no offset and 10 lines of 0.5, top is 31, the sum 31 + 1 + 2 + 120
    // = 154, and the anchor 151.5. Unsplit, the same lines give 6 / 2 + 1 = 4.
    double const anchorY = split ? options().scaleY()
                                 * (top + plotter.topMargin + 2 * plotter.bottomMargin
                                    + std::floor(width / paper) * paper + offset.second)
                                 - height / 2
                                 : height / 2 + plotter.bottomMargin + offset.second;
    object.appendChild(textToSvg(options(), text, fontType(), textSize, QPointF(x, anchorY), 0, false,
                                 Qt::AlignLeft, false));
    // Added after x is computed, so the gap widens the space reported to the caller without moving
    // the text.
    headerWidth += 0.2;

    // The block's extent over the lay, drawn with no tool.
    QVector<QPointF> extent{{0, 0}, {0, width}, {plottedLength, width}, {plottedLength, 0}, {0, 0}};
    // The pen is changed just for this one path and must be put back straight after it, or later
    // drawing would go on without a tool.
    mCurrentPen = -1;
    QDomElement path = PathToSvg(options(), extent, QString(), false, false, false);
    mCurrentPen = 0;
    if (!path.isNull())
        object.appendChild(path);
    canvas.appendChild(object);
    return true;
}

} // namespace KivSystem
