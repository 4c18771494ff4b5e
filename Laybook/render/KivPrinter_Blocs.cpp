// The text blocks of a printed marker: the page header, the fabric's information
// block and size lines, and the information page with the size tables of every style
// and the counts of what is placed, which are collected in this file too.
//
// These work in page coordinates (device units, Y down) with the painter's font and
// pen. A row is a label box across the rectangle and a value box starting `indent`
// to its right; the caller keeps the current y, which only ever moves down.

#include "Laybook/render/KivPrinter.h"

#include "KivCore/core/Exceptions.h"
#include "KivCore/units/KivLocale.h"
#include "KivCore/units/LengthUnit.h"
#include "Laybook/base/LegacyExceptions.h"
#include "Laybook/base/MarkerErrorCodes.h"
#include "Laybook/marker/contours/ContourObject.h"
#include "Laybook/marker/contours/Geometrie_Liste_Vect.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/LayerObject.h"
#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/pieces/PieceGrandeurObject.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/pieces/Pieces_Cut_Down.h"
#include "Laybook/marker/styles/LayerGrandeursObjectTable.h"
#include "Laybook/marker/styles/StyleObject.h"
#include "Laybook/support/LibStrings.h"

#include <QDateTime>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QLineF>
#include <QLocale>
#include <QPainter>
#include <QPointF>
#include <QStringList>
#include <QTextOption>

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace KivSystem {

namespace {

constexpr double kBlocsLongueurNulle = 0.00006;
constexpr short kBlocsErreurListeGrandeurs = 3047;
constexpr short kBlocsErreurSansStyle = 3002;
constexpr short kBlocsErreurPolyNul = 3023;
// The special treatments of the table's own record, by the level kind 1 to 4, and the
// blocked groups.
constexpr int kBlocsLigneBlocGroupe = 4;

QString blocsTexte(int index)
{
    return LIB_Avoir_Texte(strImprimeStrings, index);
}

// Measured against the painter's device, so the widths come out in the same device units as the
// boxes they are compared with.
QFontMetricsF blocsMetriques(QPainter const* painter)
{
    return QFontMetricsF(painter->font(), painter->device());
}

// The same line height as the job's: whole device units of the painter's font.
short blocsHauteurLigne(QPainter const* painter)
{
    // Integer metrics, so a row is a whole number of units and stacked rows add up exactly in the
    // short y: an ascent of 30, a descent of 8 and a leading of 2 give rows of 40.
    QFontMetrics const metrics = painter->fontMetrics();
    return static_cast<short>(metrics.ascent() + metrics.descent() + metrics.leading());
}

// Starts at the top of its box and breaks between words to stay inside it.
void blocsEcrire(QPainter* painter, QRectF const& box, QString const& text, Qt::Alignment alignment)
{
    painter->drawText(box, text, QTextOption(alignment));
}

QRectF blocsBoiteLabel(QRectF const& area, double y, double h)
{
    return QRectF(area.left(), y, area.width(), h);
}

// The indent is taken off the width as well as added to the left, so the box still ends at the
// rectangle's right edge and right-aligned text stops there. With left 100, width 1000 and an
// indent of 250, the box runs from 350 to 1100.
QRectF blocsBoiteValeur(QRectF const& area, double indent, double y, double h)
{
    return QRectF(area.left() + indent, y, area.width() - indent, h);
}

// A measure along one axis: inches by the system's inch, else the locale's unit.
QString blocsMesure(KivLocale const& locale, double value, bool alongX)
{
    KivLocale::Options const options(KivLocale::ShowUnit | KivLocale::KeepTrailingZeros);
    LengthUnit const unit = alongX ? locale.lengthUnitX() : locale.lengthUnitY();
    // The inch is handled here instead of by the locale's length formatting: the value is divided
    // by kSystemInchCm and the unit is written by hand. Other units go through formatLengthX or
    // formatLengthY, which follow the axis.
    if (unit == LengthUnit::inch)
        return locale.formatNumber(value / kSystemInchCm, options) + QStringLiteral(" in");
    return alongX ? locale.formatLengthX(value, options) : locale.formatLengthY(value, options);
}

// The columns of the statistics rows: five of c5, from the rectangle's left edge.
short blocsColonneStat(QRectF const& area)
{
    return static_cast<short>(std::floor((area.left() + area.width()) / 5.0));
}

// A row of columns given by their widths, each text in its column with its
// alignment, and a separator at the right edge of every column but the last.
struct BlocsCellule
{
    double width;
    QString text;
    Qt::Alignment alignment;
};

// Cells are laid out from left to right with x as a running edge. The row does not move y; the
// caller does that, either by adding h or through printLine.
void blocsRangee(QPainter* painter, double left, double y, double h, std::initializer_list<BlocsCellule> cells)
{
    double x = left;
    std::size_t column = 0;
    for (BlocsCellule const& cell : cells) {
        blocsEcrire(painter, QRectF(x, y, cell.width, h), cell.text, cell.alignment);
        x += cell.width;
        // x is already at the right edge of the cell just written and the counter is raised before
        // the test, so five cells get separators after the first four and none after the fifth.
        if (++column < cells.size())
            painter->drawLine(QLineF(x, y, x, y + h));
    }
}

// The label of a size table row: the size number, or for a cut-down size of the
// piece its number, "/" and its cut-down value.
QString blocsNumeroTaille(CDbLayerGrandeursObjectTable const* sizes, CDbPieceObject* piece, short k)
{
    if (k <= sizes->Get_Nb_Grandeurs_Style())
        return QString::number(sizes->Get_Grandeur_Style(k - 1)->No_Grandeur);
    CDbPieceGrandeurObject const* record = piece->Get_Piece_Grandeur(k);
    return QStringLiteral("%1/%2").arg(record->No_Grandeur).arg(record->Valeur_CD);
}

// The statistics entry a polygon counts in, or null when it counts nowhere: a
// transformed (or hybrid) polygon goes to its special treatment by the kind of its
// top level, a plain one to its size in its style's record.
CDbGrandeurAttributObject* blocsEntreeSpeciale(CDbPolygone const* polygon, CDbStylesAttributsObjectTable* table)
{
    // Index_Transfo picks the polygon's top level and indexes arrays here and in
    // Compte_Poly_Infos, so it is held to 0 to 3 before use.
    short const top = polygon->Index_Transfo;
    if (top < 0 || top > 3)
        return nullptr;
    int const kind = polygon->Sorte_liste_vect_poly[top];
    // Kinds 1 to 4 land in entries 0 to 3, which leaves entry 4 to the blocked groups. A polygon
    // of another kind gets null and is left out of the totals.
    if (kind < 1 || kind > 4)
        return nullptr;
    return &table->Attributs[kind - 1];
}

} // namespace

// Starts a page's text: it raises the page number before printing it, sets y from the top of the
// area whatever it held before, and leaves it under the last row of the file name. The title row
// is one box written three times with different alignments. The error is set to 0 and no step here
// changes it.
void CDbKivPrinter::printHeaderInfo(QString title, QString fileName, QRectF const& area, short* y, short* pageNumber,
                                    short* error)
{
    KIV_ASSERT(y != nullptr && pageNumber != nullptr);
    KIV_ASSERT(error != nullptr && d->painter != nullptr);
    QPainter* const painter = d->painter;
    *error = 0;
    *pageNumber = static_cast<short>(*pageNumber + 1);
    QFontMetricsF const metrics = blocsMetriques(painter);
    short const h = blocsHauteurLigne(painter);
    *y = static_cast<short>(std::floor(area.top() + 1.0));

    QRectF const top(area.left(), *y, area.width(), h);
    blocsEcrire(painter, top, title, Qt::AlignLeft);
    blocsEcrire(painter, top, QLocale::system().toString(QDateTime::currentDateTime(), QLocale::LongFormat),
                Qt::AlignHCenter);
    blocsEcrire(painter, top, blocsTexte(8) + QString::number(*pageNumber), Qt::AlignRight);
    // y is handed over by address and no row height is added here, so the file name row below
    // counts on printLine to have moved it past the title row.
    printLine(static_cast<short>(area.left()), static_cast<short>(area.left() + area.width()), h, y);

    blocsEcrire(painter, blocsBoiteLabel(area, *y, h), blocsTexte(1), Qt::AlignLeft);
    QRectF value = blocsBoiteValeur(area, d->indent, *y, h);
    QString const units = blocsTexte(38) + KivLocale().lengthUnit().shortName();
    blocsEcrire(painter, value, units, Qt::AlignRight);

    // The name and the units share one row, so the name may use what the right-aligned units leave
    // free.
    double const room = value.width() - metrics.horizontalAdvance(units);
    double const wanted = metrics.horizontalAdvance(fileName);
    if (wanted <= room) {
        blocsEcrire(painter, value, fileName, Qt::AlignLeft);
        *y = static_cast<short>(*y + h);
        return;
    }
    // The name is cut into pieces that each fit beside the units. No room at all, or
    // more pieces than characters, would cut nothing: the name is then written once
    // and wraps in its box.
    double const cut = room > 0.0 ? std::floor(wanted / room + 0.9) : 0.0;
    // The range is tested before the cast because a very small room can give a ratio too large for
    // an int. It also makes sure each piece has a character or more. With a name 2500 wide and a
    // room of 1000, 2.5 + 0.9 is cut down to 3 pieces, and a name of 62 characters then has 20 per
    // line.
    int const pieces = cut >= 1.0 && cut <= fileName.size() ? static_cast<int>(cut) : 0;
    int const perLine = pieces > 0 ? static_cast<int>(fileName.size() / pieces) : 0;
    if (perLine == 0) {
        blocsEcrire(painter, value, fileName, Qt::AlignLeft);
        // The name is measured in a box tall enough not to limit it, to learn how many rows the
        // wrapping takes. A height of 95 with rows of 40 moves y by 3 rows; at least one row is
        // counted, even for an empty name.
        QRectF const taken = metrics.boundingRect(QRectF(0.0, 0.0, value.width(), 1e6),
                                                  Qt::AlignLeft | Qt::TextWordWrap, fileName);
        int const lines = h > 0 ? std::max(1, static_cast<int>(std::ceil(taken.height() / h))) : 1;
        *y = static_cast<short>(*y + lines * h);
        return;
    }
    QString rest = fileName;
    // One round more than there are pieces, because the whole division leaves a remainder: 62
    // characters in 3 pieces of 20 are written as 20, 20, 20 and 2. y moves by pieces + 1 rows
    // even when the last one is empty.
    for (int line = 0; line <= pieces; ++line) {
        // On the line's bottom: a point text stands on its baseline.
        painter->drawText(QPointF(static_cast<int>(value.left()), static_cast<int>(value.top() + h)),
                          rest.left(perLine));
        // The written part is removed, so each round takes its text from the front of what is
        // left, while the box and y go down together.
        rest.remove(0, perLine);
        value.translate(0.0, h);
        *y = static_cast<short>(*y + h);
    }
}

// Prints the fabric's block one row at a time from the caller's y and leaves y under the last row.
// The counts and lengths are computed first, so a failure there returns with the error set and
// nothing drawn. The area is just read. The size lines at the end can also set the error, after
// the rows above them are on the page.
void CDbKivPrinter::printTissuInfo(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, QRectF* area, short h,
                                   short* error, short* y, short fabricNumber)
{
    KIV_ASSERT(drawing != nullptr && fabric != nullptr && area != nullptr && error != nullptr && y != nullptr);
    KIV_ASSERT(d->painter != nullptr);
    QPainter* const painter = d->painter;
    *error = 0;
    short garments = 0;
    short pieces = 0;
    short placed = 0;
    double length = 0.0;
    double surface = 0.0;
    drawing->Calculer_Les_Valeurs_A_Afficher_Des_Layers(fabric, false, error, &garments, &pieces, &placed, &length,
                                                        &surface);
    if (*error != 0)
        return;

    // Each row moves y by exactly one h, whatever the length of its value, so the order of the
    // calls below is the order on the page.
    auto row = [&](int label, QString const& value) {
        blocsEcrire(painter, blocsBoiteLabel(*area, *y, h), blocsTexte(label), Qt::AlignLeft);
        blocsEcrire(painter, blocsBoiteValeur(*area, d->indent, *y, h), value, Qt::AlignLeft);
        *y = static_cast<short>(*y + h);
    };

    QString kind;
    // Each word brings its own leading space, and the trim below removes the first one. Mode_Pli 2
    // with Swatch_On gives texts 24 and 26 with a space between them; with no word at all, text 22
    // stands in.
    auto word = [&kind](int index) { kind += QLatin1Char(' ') + blocsTexte(index); };
    // Modes 1 to 3 select texts 23 to 25. Another value adds no word, which keeps the index inside
    // that run of texts.
    if (fabric->Mode_Pli >= 1 && fabric->Mode_Pli <= 3)
        word(22 + fabric->Mode_Pli);
    if (fabric->Swatch_On)
        word(26);
    if (fabric->Sens_Unique)
        word(27);
    if (fabric->Scale.Est_En_Scale())
        word(37);
    row(28, kind.isEmpty() ? blocsTexte(22) : kind.trimmed());

    KivLocale const locale;
    bool common = false;
    double width = 0.0;
    // The width counts just when common comes back true. Otherwise the width row shows "None" and
    // the efficiency row shows a text, since the percentage is computed from the width.
    drawing->Get_Largeur_Tissu_Si_Commune(fabric, false, &common, &width);
    QString const blank(QLatin1Char(' '));
    row(5, (common ? blocsMesure(locale, width, false) : tr("None")) + blank);
    row(4, blocsMesure(locale, length, true) + blank);
    double estimate = 0.0;
    Retourne_Estimation_Placement(length, garments, &estimate);
    row(6, blocsMesure(locale, estimate, true) + blank);
    row(9, common ? locale.formatNumber(fabric->Retourne_Facteur_Efficacite_Placement(width, length, surface),
                                        KivLocale::KeepTrailingZeros)
                        + QLatin1Char('%')
                  : LIB_Avoir_Texte(strUtilStrings, 14));
    // Placed comes before the total, the reverse of the order in which the calculation returns
    // them: 12 placed out of 40 reads "12 / 40".
    row(16, QStringLiteral("%1 / %2").arg(placed).arg(pieces));

    // Bit 0 of the print options turns the size lines off, so they are printed when it is clear.
    if ((fabric->Options_Impression & 1) == 0)
        printSizeQuantityInfos(*drawing, *area, y, h, fabricNumber, error);
}

// Writes one line per layer, in rank order, holding the sizes and quantities of each style that
// uses the fabric. Sizes 38 and 40 ordered 2 and 3 times read "38:40=2:3", with the size's name
// after its number when it has one, and the next style follows after " / ". A missing size list
// stops the work with an error, after the heading and the earlier layers are drawn.
void CDbKivPrinter::printSizeQuantityInfos(CDbMarkerDrawing& drawing, QRectF const& area, short* y, short h,
                                           short fabricNumber, short* error)
{
    KIV_ASSERT(y != nullptr && error != nullptr && d->painter != nullptr);
    QPainter* const painter = d->painter;
    *error = 0;
    // fabricNumber counts from 1, while Avoir_Tissu counts from 0. The search for the size lists
    // below takes the number as it is.
    CDbTissusObject* const fabric = drawing.Avoir_Tissu(static_cast<short>(fabricNumber - 1));
    KIV_ASSERT(fabric != nullptr);
    QString const heading
        = QStringLiteral("%1 & %3%4%5").arg(blocsTexte(30)).arg(blocsTexte(31)).arg(QStringLiteral(" / ")).arg(
            blocsTexte(32));
    blocsEcrire(painter, blocsBoiteLabel(area, *y, h), heading, Qt::AlignLeft);

    CDbStyleObjectTable const* styles = drawing.Get_Styles();
    short const styleCount = styles != nullptr ? static_cast<short>(styles->size()) : short(0);
    CDbLayerObjectTable layers = drawing.getLayerObjectTable();
    short const layerCount = drawing.Get_Nb_Layers();
    for (short rank = 1; rank <= layerCount; ++rank) {
        // Turns a rank into a layer number that counts from 1, hence the layer - 1 in the quantity
        // lookup. A result of 0 or less means no layer for that rank, and no line is written.
        short const layer = layers.Retourne_Index_Layer_Pour_Rang_Donne(rank, false);
        if (layer <= 0)
            continue;
        QString line;
        bool first = true;
        for (short s = 1; s <= styleCount; ++s) {
            if (!fabric->Tissu_Implique_par_Style(s))
                continue;
            short code = 0;
            CDbLayerGrandeursObjectTable* sizes = styles->at(s - 1)->Trouver_Liste_Grandeurs_Layer(fabricNumber, &code);
            // A null list is an error here even without a code, because the style has just been
            // found to use the fabric. The information page passes over such a style instead.
            if (code != 0 || sizes == nullptr) {
                *error = kBlocsErreurListeGrandeurs;
                return;
            }
            QStringList names;
            QStringList quantities;
            for (short k = 0; k < sizes->Get_Nb_Grandeurs_Style(); ++k) {
                short const quantity = sizes->Get_Qte_BreakDown_Grandeur_Layer(k, static_cast<short>(layer - 1));
                // Skipped before either list is touched, so the sizes and the quantities stay the
                // same length and match by position.
                if (quantity <= 0)
                    continue;
                QString name;
                sizes->Get_Appellation_Grandeur(k, name);
                QString size = QString::number(sizes->Get_Grandeur_Style(k)->No_Grandeur);
                if (!name.isEmpty())
                    size += QLatin1Char(' ') + name;
                names.append(size);
                quantities.append(QString::number(quantity));
            }
            if (names.isEmpty())
                continue;
            // The flag, not the style's rank, decides on the separator: when style 1 has nothing
            // on this layer, the line starts with style 2 and no stray " / ".
            if (!first)
                line += QStringLiteral(" / ");
            first = false;
            line += names.join(QLatin1Char(':')) + QLatin1Char('=') + quantities.join(QLatin1Char(':'));
        }
        // The first line stands on the heading's row, right of it.
        blocsEcrire(painter, blocsBoiteValeur(area, d->indent, *y, h), line, Qt::AlignLeft);
        *y = static_cast<short>(*y + h);
    }
}

// The titles have to stay in the order of the values in printAttribut: label, total length,
// straight length, curved length, area. y is taken by value, so the caller moves it down with
// printLine.
void CDbKivPrinter::printDebutSection(QRectF const& area, short y, short labelIndex)
{
    KIV_ASSERT(d->painter != nullptr);
    short const h = blocsHauteurLigne(d->painter);
    double const c5 = blocsColonneStat(area);
    Qt::Alignment const centre = Qt::AlignHCenter;
    blocsRangee(d->painter, area.left(), y, h,
                {{c5, blocsTexte(labelIndex), centre},
                 {c5, blocsTexte(15), centre},
                 {c5, blocsTexte(14), centre},
                 {c5, blocsTexte(13), centre},
                 {c5, blocsTexte(33), centre}});
}

// Prints one statistics entry under the titles of printDebutSection. Longueur_1 holds the straight
// part of the contours and Longueur_2 the curved part, as the counting stores them, and the total
// is worked out here: 120 and 30 print as 150, 120 and 30. y is taken by value, so the caller adds
// the row height.
void CDbKivPrinter::printAttribut(QRectF const& area, short y, CDbGrandeurAttributObject const& values, QString label,
                                  Qt::Alignment alignment)
{
    KIV_ASSERT(d->painter != nullptr);
    short const h = blocsHauteurLigne(d->painter);
    double const c5 = blocsColonneStat(area);
    KivLocale const locale;
    KivLocale::Options const none;
    // Worked on as a copy, so printing does not change the collected totals.
    double surface = values.Aire;
    // Kept as the statistics always printed it: the area in centimetres is divided by
    // the inch.
    if (locale.lengthUnit() == LengthUnit::centimeter)
        surface /= kSystemInchCm;
    Qt::Alignment const centre = Qt::AlignHCenter;
    blocsRangee(d->painter, area.left(), y, h,
                {{c5, label, alignment},
                 {c5, locale.formatLength(values.Longueur_1 + values.Longueur_2, none), centre},
                 {c5, locale.formatLength(values.Longueur_1, none), centre},
                 {c5, locale.formatLength(values.Longueur_2, none), centre},
                 {c5, locale.formatLength(surface, none), centre}});
}

// Fills the table that printInformationPage prints later. It makes one record per style, checks
// the layers, clears the totals, then goes through the placed groups of each layer and adds their
// areas and contour lengths. special comes back true when there is something for the special
// treatments section. Errors are thrown, not returned. A hybrid fabric returns at once with the
// table untouched.
void CDbKivPrinter::gatherStatistics(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short fabricNumber,
                                     CDbStylesAttributsObjectTable* table, bool* special)
{
    KIV_ASSERT(drawing != nullptr && fabric != nullptr && table != nullptr && special != nullptr);
    *special = false;
    if (fabric->Est_Tissu_Hybride())
        return;
    short error = 0;
    Nouveau_L_Styles_Attributs_Hdl(drawing, fabricNumber, table, &error);
    if (error != 0)
        throw t_Exception_Impression(error);
    short const count = drawing->Nombre_De_Layers_Du_Document(&error);
    if (error != 0)
        throw t_Exception_Impression(error);
    short const fabricLayers = fabric->Layers != nullptr ? static_cast<short>(fabric->Layers->size()) : short(0);
    // The layers come from the document but the groups are read from the fabric, so both must have
    // the same number before one's layer numbers are used on the other.
    if (count != fabricLayers)
        throw t_Exception_Impression(kErreurNombreDeLayers);
    // The walk below adds to the totals with +=, so they are cleared before it, and after the
    // style records have been made.
    table->Set_A_Zero_Attribut_Style();

    CDbLayerObjectTable layers = drawing->getLayerObjectTable();
    CDbGrandeurAttributObject& blocks = table->Attributs[kBlocsLigneBlocGroupe];
    for (short rank = 1; rank <= count; ++rank) {
        short const layer = layers.Retourne_Index_Layer_Pour_Rang_Donne(rank, false);
        if (layer <= 0)
            continue;
        for (CDbGrPolysObject* group = fabric->Get_Liste_Groupes_A_Placer(layer); group != nullptr;
             group = group->Suivant) {
            // Groups of other work sections are passed over whole, with their block contours and
            // their polygons.
            if (group->getWorkSection() != 1)
                continue;
            // A blocked group counts as a whole: its area and its block contours.
            bool const blocked = group->Contours_Fusion != nullptr;
            if (blocked) {
                *special = true;
                blocks.Aire += group->Aire;
                for (CDbContourObject* contour = group->Contours_Fusion; contour != nullptr;
                     contour = contour->Contour_Suivant) {
                    // A contour without a vector list at level 0 has no perimeter to add. The
                    // group's area has already been counted.
                    if (contour->Liste_Vect_Contour[0] == nullptr)
                        continue;
                    double curved = 0.0;
                    double straight = 0.0;
                    // The curved length comes back first and the straight one second, while
                    // Longueur_1 takes the straight and Longueur_2 the curved. Swapping them would
                    // still compile and would exchange two printed columns.
                    Perimetre_Liste_Vecteurs(contour->Liste_Vect_Contour[0], &curved, &straight);
                    blocks.Longueur_1 += straight;
                    blocks.Longueur_2 += curved;
                }
            }
            for (CDbPolygone* polygon = group->Premier_Poly; polygon != nullptr; polygon = polygon->Poly_Suivant) {
                // Also called for the members of a blocked group, whose area and outline are
                // already in the block entry. The call then adds nothing, which avoids counting
                // them twice, but it can still set special or report an error.
                Compte_Poly_Infos(fabric, polygon, table, special, blocked, &error);
                if (error != 0)
                    throw t_Exception_Impression(error);
            }
        }
    }
}

// Prints the whole page from top to bottom: header, fabric block, then for each style its file,
// its size tables by layer and its statistics, and last the special treatments. The table and
// special come from gatherStatistics, which has to run first. Most failures are thrown; a size
// list that cannot be looked up returns false with part of the page drawn and pagePrinted not set
// by this call.
bool CDbKivPrinter::printInformationPage(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short fabricNumber,
                                         QRectF const& box, QString const& docName, short h, short* pageNumber,
                                         CDbStylesAttributsObjectTable* table, bool special)
{
    KIV_ASSERT(drawing != nullptr && fabric != nullptr && pageNumber != nullptr && table != nullptr);
    KIV_ASSERT(d->painter != nullptr);
    QPainter* const painter = d->painter;
    QFontMetricsF const metrics = blocsMetriques(painter);
    short const left = static_cast<short>(box.left());
    short const right = static_cast<short>(box.left() + box.width());
    short error = 0;
    short y = 0;
    // The calls below report through the shared error variable, so raise has to follow each of
    // them before its results are used or the next call overwrites the code.
    auto raise = [&error]() {
        if (error != 0)
            throw t_Exception_Impression(error);
    };

    printHeaderInfo(blocsTexte(19), docName, box, &y, pageNumber, &error);
    raise();
    blocsEcrire(painter, blocsBoiteLabel(box, y, h), blocsTexte(3), Qt::AlignLeft);
    blocsEcrire(painter, blocsBoiteValeur(box, d->indent, y, h), fabric->Get_Nom(), Qt::AlignLeft);
    y = static_cast<short>(y + h);
    QRectF area = box;
    printTissuInfo(drawing, fabric, &area, h, &error, &y, fabricNumber);
    raise();
    y = static_cast<short>(y + h);
    printLine(left, right, h, &y);

    CDbStyleObjectTable const* styles = drawing->Get_Styles();
    short const styleCount = styles != nullptr ? static_cast<short>(styles->size()) : short(0);
    short const layerCount = drawing->Nombre_De_Layers_Du_Document(&error);
    raise();
    CDbLayerObjectTable layers = drawing->getLayerObjectTable();
    double const c1 = blocsColonneStat(box);
    double const c2 = (box.left() + box.width() - c1) / 2.0;
    Qt::Alignment const centre = Qt::AlignHCenter;

    for (short s = 1; s <= styleCount; ++s) {
        CDbStyleObject* const style = styles->at(s - 1);
        short code = 0;
        CDbLayerGrandeursObjectTable* const sizes = style->Trouver_Liste_Grandeurs_Layer(fabricNumber, &code);
        if (code != 0)
            return false;
        // No list and no code means there is nothing to print for this style on this fabric, so
        // the page goes on with the next one.
        if (sizes == nullptr)
            continue;

        // Only a pattern file's own name is shown, and only for a style file.
        QString file = style->Nom_Fichier_Original_Link_Info().split(QLatin1Char('/')).last();
        // The test minds the case: "jacket.sty" is shown, while "jacket.STY" leaves the value
        // empty.
        if (!file.endsWith(QStringLiteral(".sty"), Qt::CaseSensitive))
            file.clear();
        y = static_cast<short>(y + 2 * h);
        QString const fileLabel = blocsTexte(2);
        // Estimates the rows for a long name from the full width of label, indent and name: 150 +
        // 250 + 900 is 1300, which takes 2 rows in a box 1000 wide. Both boxes get that height,
        // and y then moves one row further to leave a gap. The width test prevents a division by
        // zero.
        short const lines = box.width() > 0.0
            ? static_cast<short>(std::ceil(
                  (metrics.horizontalAdvance(file) + metrics.horizontalAdvance(fileLabel) + d->indent) / box.width()))
            : short(1);
        blocsEcrire(painter, QRectF(box.left(), y, box.width(), lines * h), fileLabel, Qt::AlignLeft);
        blocsEcrire(painter, blocsBoiteValeur(box, d->indent, y, lines * h), file, Qt::AlignLeft);
        y = static_cast<short>(y + (lines + 1) * h);

        short const sizeCount = sizes->Get_Nb_Grandeurs_Style();
        // Declared outside the layer loop because the statistics below use it too. It stays null
        // when no layer was printed or the fabric has no pieces, and the code after the loop
        // allows for that.
        CDbPieceObject* piece = nullptr;
        for (short rank = 1; rank <= layerCount; ++rank) {
            short const layer = layers.Retourne_Index_Layer_Pour_Rang_Donne(rank, false);
            if (layer <= 0)
                continue;
            CDbLayerObject const* const layerObject = drawing->Avoir_Layer(static_cast<short>(layer - 1));
            blocsRangee(painter, box.left(), y, h,
                        {{c1, blocsTexte(30), centre},
                         {c2, blocsTexte(31), centre},
                         {c2, blocsTexte(32) + (layerObject != nullptr ? layerObject->Nom : QString()), centre}});
            printLine(left, right, h, &y);
            piece = fabric->Premiere_Piece_Style_Tissu(s, &error);
            // A hybrid fabric has no pieces: its sizes show what was ordered, and it
            // has no cut-down sizes.
            if (fabric->Est_Tissu_Hybride())
                error = 0;
            raise();

            for (short k = 1; k <= sizeCount; ++k) {
                // The quantity ordered for the layer decides whether the size gets a row; the
                // number shown in the row may come from the piece instead.
                if (sizes->Get_Qte_BreakDown_Grandeur_Layer(static_cast<short>(k - 1), static_cast<short>(layer - 1))
                    == 0)
                    continue;
                QString name;
                sizes->Get_Appellation_Grandeur(static_cast<short>(k - 1), name);
                // With a piece, the quantity is the garment count worked out from it. Without one
                // it falls back to the quantity ordered, and the null piece is harmless to the
                // label because k stays within the style's sizes.
                blocsRangee(painter, box.left(), y, h,
                            {{c1, blocsNumeroTaille(sizes, piece, k), centre},
                             {c2, QLatin1Char(' ') + name, centre},
                             {c2,
                              QString::number(piece != nullptr
                                                  ? sizes->Quantite_Vetement_Par_Grandeur(fabric, layer, piece, k)
                                                  : sizes->Get_Qte_BreakDown_Grandeur_Layer(
                                                        static_cast<short>(k - 1), static_cast<short>(layer - 1))),
                              centre}});
                y = static_cast<short>(y + h);
            }
            // The piece's sizes past the style's are its cut-down sizes.
            short const pieceSizes = piece != nullptr ? piece->Get_Nombre_De_Grandeurs_Piece() : sizeCount;
            // With 5 style sizes and a piece of 7, this covers k = 6 and 7. Without a piece the
            // limit equals sizeCount, so the loop does not run and the null piece is not used.
            for (short k = static_cast<short>(sizeCount + 1); k <= pieceSizes; ++k) {
                short const garments = sizes->Quantite_Vetement_Par_Grandeur(fabric, layer, piece, k);
                if (garments == 0)
                    continue;
                QString name;
                Get_Appellation_Cut_Down(piece, sizes, k, name, &error);
                raise();
                blocsRangee(painter, box.left(), y, h,
                            {{c1, blocsNumeroTaille(sizes, piece, k), centre},
                             {c2, QLatin1Char(' ') + name, Qt::AlignLeft},
                             {c2, QString::number(garments), centre}});
                y = static_cast<short>(y + h);
            }
        }

        // A style without a record (a hybrid fabric gathers none) has no statistics.
        CDbStyleAttributObject const* const record = s <= table->Styles.size() ? table->Styles.at(s - 1) : nullptr;
        if (record == nullptr)
            continue;
        // Without a piece only the style's own sizes can be named.
        short const pieceSizes = piece != nullptr ? piece->Get_Nombre_De_Grandeurs_Piece() : sizeCount;
        y = static_cast<short>(y + 2 * h);
        printDebutSection(box, y, 30);
        printLine(left, right, h, &y);
        // Bounded by the record, which is indexed by k - 1, and by the piece, which supplies the
        // labels. The record was sized when the statistics were gathered, so neither limit is
        // assumed to cover the other.
        for (short k = 1; k <= record->Attributs.size() && k <= pieceSizes; ++k) {
            bool ordered = false;
            // Stops at the first layer with a quantity, as one is enough to print the row. The
            // layers are taken by number and not by rank, since their order does not matter for a
            // yes or no.
            for (short j = 1; j <= layerCount && !ordered; ++j) {
                // A k above sizeCount can be reached just when there is a piece, because
                // pieceSizes equals sizeCount without one. The order of the test therefore keeps a
                // null piece out of the garment count.
                short const quantity = k > sizeCount
                    ? sizes->Quantite_Vetement_Par_Grandeur(fabric, j, piece, k)
                    : sizes->Get_Qte_BreakDown_Grandeur_Layer(static_cast<short>(k - 1), static_cast<short>(j - 1));
                ordered = quantity > 0;
            }
            if (!ordered)
                continue;
            printAttribut(box, y, record->Attributs.at(k - 1), blocsNumeroTaille(sizes, piece, k), centre);
            y = static_cast<short>(y + h);
        }
    }

    if (special && !fabric->Est_Tissu_Hybride()) {
        y = static_cast<short>(y + 2 * h);
        blocsEcrire(painter, blocsBoiteLabel(box, y, h), blocsTexte(34), Qt::AlignLeft);
        y = static_cast<short>(y + 2 * h);
        printDebutSection(box, y, 35);
        printLine(left, right, h, &y);
        // The order follows the table's own entries: the first four are the level kinds 1 to 4,
        // and the last, text 36, is the blocked groups. A change in either order would put the
        // totals under the wrong names.
        int const labels[5] = {21, 18, 17, 29, 36};
        for (int row = 0; row < 5; ++row) {
            CDbGrandeurAttributObject const& values = table->Attributs.at(row);
            // A treatment with practically no area gets no row, even if it has some contour
            // length.
            if (values.Aire <= kBlocsLongueurNulle)
                continue;
            printAttribut(box, y, values, blocsTexte(labels[row]), Qt::AlignLeft);
            y = static_cast<short>(y + h);
        }
    }
    // Set once the page is complete, so the early return and the exceptions above leave the flag
    // as it was.
    d->pagePrinted = true;
    return true;
}

// Prepares one statistics record per style, each with one entry per size of the style's first
// piece on this fabric. A style without a size list keeps a null record, which the counting and
// the printing both accept. When an error stops the loop, the slots already handled hold their new
// state and the later ones keep their old records.
void Nouveau_L_Styles_Attributs_Hdl(CDbMarkerDrawing* drawing, short fabricNumber,
                                    CDbStylesAttributsObjectTable* table, short* error)
{
    KIV_ASSERT(table != nullptr);
    KIV_ASSERT(drawing != nullptr && error != nullptr);
    *error = 0;
    CDbStyleObjectTable const* styles = drawing->Get_Styles();
    short const styleCount = styles != nullptr ? static_cast<short>(styles->size()) : short(0);
    if (styleCount == 0) {
        *error = kBlocsErreurSansStyle;
        return;
    }
    CDbTissusObject* const fabric = drawing->Avoir_Tissu(static_cast<short>(fabricNumber - 1));
    KIV_ASSERT(fabric != nullptr);
    // The table may have fewer slots than the document has styles. Styles past its end get no
    // record, and those who read the table check its size for that reason.
    short const slotCount = static_cast<short>(std::min<int>(table->Styles.size(), styleCount));
    for (short s = 1; s <= slotCount; ++s) {
        // The table owns its records. The slot is cleared right after the delete because each exit
        // below, by error or for want of a list, would otherwise leave a pointer to freed memory.
        delete table->Styles[s - 1];
        table->Styles[s - 1] = nullptr;
        short code = 0;
        CDbLayerGrandeursObjectTable* const sizes
            = drawing->Trouver_Liste_Grandeurs_Layer(static_cast<short>(s - 1), fabricNumber, &code);
        if (code != 0) {
            *error = kBlocsErreurListeGrandeurs;
            return;
        }
        if (sizes == nullptr)
            continue;
        CDbPieceObject* const piece = fabric->Premiere_Piece_Style_Tissu(s, error);
        if (*error != 0)
            return;
        // Sized by the piece and not by the style, because the piece's sizes past the style's, its
        // cut-down sizes, need entries as well.
        table->Styles[s - 1] = new CDbStyleAttributObject(piece->Get_Nombre_De_Grandeurs_Piece());
    }
}

// Chooses the entry a polygon belongs to, then adds its area and the straight and curved lengths
// of its contour. A plain polygon of style 2 and size 3 goes to entry 2 of record 1, both counted
// from 0. An error is set for a null polygon or a failed lookup, and nothing is added then.
void Compte_Poly_Infos(CDbTissusObject* fabric, CDbPolygone* polygon, CDbStylesAttributsObjectTable* table,
                       bool* special, bool inBlockedGroup, short* error)
{
    KIV_ASSERT(special != nullptr);
    KIV_ASSERT(fabric != nullptr && table != nullptr && error != nullptr);
    *error = 0;
    if (polygon == nullptr) {
        *error = kBlocsErreurPolyNul;
        return;
    }
    CDbGrandeurAttributObject* entry = nullptr;
    bool const hybrid = polygon->Est_Polygone_Hybride(error);
    if (*error != 0)
        return;
    // Tested before the piece is looked up, so a hybrid polygon is sorted by its level kind alone
    // and a failed piece lookup cannot stop it.
    if (hybrid) {
        *special = true;
        entry = blocsEntreeSpeciale(polygon, table);
    } else {
        CDbPieceObject* const piece = fabric->Trouve_Piece_Selon_Index(polygon->Index_Piece, error);
        if (*error != 0)
            return;
        // Index_Transfo 0 is a plain polygon and goes on to its size. Above 0 the special flag is
        // raised, even if the kind of the level then gives no entry.
        if (polygon->Index_Transfo > 0) {
            *special = true;
            entry = blocsEntreeSpeciale(polygon, table);
        } else {
            // A style without a record, or a size past it, counts nowhere.
            short const style = piece->Get_No_Style_Piece();
            CDbStyleAttributObject* const record
                = style >= 1 && style <= table->Styles.size() ? table->Styles.at(style - 1) : nullptr;
            short const size = polygon->Index_Grandeur;
            // The size counts from 1, so 0 and numbers past the record are refused before the
            // entry is indexed.
            if (record != nullptr && size >= 1 && size <= record->Attributs.size())
                entry = &record->Attributs[size - 1];
        }
    }
    // Comes after the choice of entry, so a transformed or hybrid member of a blocked group still
    // sets special although its own measures are not added.
    if (inBlockedGroup || entry == nullptr)
        return;
    entry->Aire += polygon->Aire;
    short const top = polygon->Index_Transfo;
    // The contour is taken at the polygon's top level, so a transformed polygon is measured in its
    // final shape. The area is already added at this point: a polygon without that contour counts
    // with its area and no length.
    CDbVecteursObjectTable* const contour = top >= 0 && top <= 3 ? polygon->Liste_Vect_Contour[top] : nullptr;
    if (contour == nullptr)
        return;
    double curved = 0.0;
    double straight = 0.0;
    Perimetre_Liste_Vecteurs(contour, &curved, &straight);
    entry->Longueur_1 += straight;
    entry->Longueur_2 += curved;
}

} // namespace KivSystem
