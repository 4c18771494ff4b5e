/*
 * Turns a marker document into one XML tree, written front to back through a single
 * QXmlStreamWriter that the helpers share. Since the writer only moves forward, a helper has to
 * write an element's attributes before its content and leave as many elements closed as it opened.
 * exportXml writes the file identity, then the summary, the styles and the placements;
 * exportDocument calls it either on the caller's device or on a memory buffer whose bytes go to a
 * chosen file. Loop positions count from 0 while many of the marker's lookups count from 1, so the
 * code converts between the two at the calls. The format is registered by a function queued during
 * static initialisation.
 */
#include "Laybook/exchange/XMLExporter.h"

#include "KivCore/app/KivApplication.h"
#include "KivCore/core/Exceptions.h"
#include "KivCore/core/KivInit.h"
#include "Laybook/base/IndexTypes.h"
#include "Laybook/jobs/KivSvgGenerator.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/document/Document.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/IndexPiecesTissu.h"
#include "Laybook/marker/fabrics/LayerObject.h"
#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/links/LienObject.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "Laybook/marker/styles/LayerGrandeursObjectTable.h"
#include "Laybook/marker/styles/MarkSensVetement.h"
#include "Laybook/marker/styles/StyleObject.h"
#include "Laybook/pattern/grading/Gradation.h"
#include "Laybook/support/RGBColor.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QLocale>
#include <QStringList>
#include <QXmlStreamWriter>

namespace KivSystem {

namespace {

// Names and texts come from the marker and its files: a control character there
// would stop the writer, so what XML cannot hold is left out, as in the job
// documents.
void writeXmlText(QXmlStreamWriter& xml, QString const& name, QString const& text)
{
    xml.writeTextElement(name, xmlAllowedCharacters(text));
}

// The same filter as for element text. The call must follow writeStartElement directly, because
// the writer accepts attributes only until the element receives content.
void writeXmlAttribute(QXmlStreamWriter& xml, QString const& name, QString const& value)
{
    xml.writeAttribute(name, xmlAllowedCharacters(value));
}

QString integerText(int value)
{
    return QString::number(value);
}

// The shortest form with at most six significant digits, whatever the locale.
QString realText(double value)
{
    // Larger magnitudes lose digits and switch to an exponent: 12345.678 gives "12345.7" and
    // 1234567 gives "1.23457e+06".
    return QString::number(value, 'g', 6);
}

QString flagText(bool value)
{
    return value ? QStringLiteral("yes") : QStringLiteral("no");
}

// An invalid date gives an empty string, so the element around it is still written, but empty.
QString isoDate(QDateTime const& date)
{
    return date.toString(Qt::ISODate);
}

// "#RRGGBB" from the high byte of each 16-bit channel.
QString A_String(RGBColor const& colour)
{
    static char const Hex_Code[] = "0123456789ABCDEF";
    QString text(QLatin1Char('#'));
    for (unsigned short channel : {colour.red, colour.green, colour.blue}) {
        // The low byte is cut off, not rounded: a channel of 0x12FF gives 0x12, written as "12".
        // The two digits are then the upper and lower four bits of that byte.
        unsigned const high = channel >> 8;
        text += QLatin1Char(Hex_Code[high >> 4]);
        text += QLatin1Char(Hex_Code[high & 0xF]);
    }
    return text;
}

QString A_String(t_Point2D const& point)
{
    // The comma can separate the coordinates because realText uses a point as decimal sign in
    // every locale: (1.5, 20) becomes "1.5,20".
    return QStringLiteral("%1,%2").arg(realText(point.x), realText(point.y));
}

// Entry ((v - 1) mod 8) + 1 of the colour table, counted from 1; black below 1.
RGBColor entryOfColourTable(int value)
{
    // This test also protects the index below: in C++ (0 - 1) % 8 is -1, which would read before
    // the table.
    if (value < 1)
        return RGBColor{0, 0, 0};
    // The eight colours repeat: 1 takes index 0, 8 takes index 7 and 9 takes index 0 again.
    return CDbMarkerShareGlobales::instance()->getColorTable()[(value - 1) % 8];
}

// Picks the colour in order of precedence: the first entry for a hybrid polygon, black when the
// piece cannot be found, the bundle's colour in the narrow case tested below, and otherwise the
// colour of the size index.
RGBColor colourOf(CDbMarkerDrawing const& drawing, CDbTissusObject& fabric, CDbPolygone& polygon)
{
    short err = 0;
    if (polygon.Est_Polygone_Hybride(&err))
        return entryOfColourTable(1);
    CDbPieceObject* const piece = fabric.Trouve_Piece_Selon_Index(polygon.Index_Piece, &err);
    if (err != 0 || piece == nullptr)
        return RGBColor{0, 0, 0};
    short style = 0;
    // The answer counts only when the call also reports no error; a failed check falls through to
    // colouring by size.
    bool const oneStyle = Un_Seul_Style_Dans_Tissu(&fabric, &err, &style) && err == 0;
    // The bundle decides the colour only when the piece has a single authentic size, the fabric
    // holds one style, and that style is not a block style. The style number counts from 1, so
    // style 3 is fetched at position 2; testing for 0 first keeps position -1 from being asked
    // for.
    if (piece->Nombre_De_Grandeurs_Authentiques_Piece() == 1 && oneStyle
        && (style == 0 || !drawing.Avoir_Style(static_cast<short>(style - 1))->Est_Un_Style_Block()))
        return entryOfColourTable(polygon.Bundle_Lettre);
    return entryOfColourTable(polygon.Index_Grandeur_Display);
}

// One figure: a start point and a solid line to each following point.
void writeFigure(QXmlStreamWriter& xml, t_Point2D const& start, QVector<t_Point2D> const& to, QString const& colour)
{
    xml.writeStartElement(QStringLiteral("figure"));
    // The start has to be written before the first shape opens. Each shape then carries only its
    // end point and begins where the previous one ended, so points P0, P1, P2 give start P0 and
    // two shapes.
    xml.writeAttribute(QStringLiteral("start"), A_String(start));
    for (t_Point2D const& point : to) {
        xml.writeStartElement(QStringLiteral("shape"));
        xml.writeAttribute(QStringLiteral("type"), QStringLiteral("line"));
        xml.writeAttribute(QStringLiteral("line_type"), QStringLiteral("solid"));
        xml.writeAttribute(QStringLiteral("color"), colour);
        xml.writeAttribute(QStringLiteral("coordination"), A_String(point));
        xml.writeEndElement();
    }
    xml.writeEndElement();
}

// The outline of every placed piece of the layer, not closed back to its start, and
// its plain internal lines.
void writeImagePlacement(QXmlStreamWriter& xml, CDbMarkerDrawing const& drawing, CDbTissusObject& fabric,
                         short layerNumber)
{
    xml.writeStartElement(QStringLiteral("image_placement"));
    // Two nested chains are walked: the layer's groups through Suivant, and the polygons of each
    // group through Poly_Suivant. A null pointer ends either one, so an empty layer leaves an
    // empty element.
    for (CDbGrPolysObject* group = fabric.Get_Liste_Groupes_A_Placer(t_1_Based(layerNumber)); group != nullptr;
         group = group->Suivant) {
        for (CDbPolygone* polygon = group->Premier_Poly; polygon != nullptr; polygon = polygon->Poly_Suivant) {
            // Without an outline the polygon is passed over entirely, internal lines included,
            // because resolving a link below needs the contour as well.
            CDbVecteursObjectTable* const contour = polygon->Liste_Vect_Contour[0];
            if (contour == nullptr)
                continue;
            // Worked out once per polygon, so that its outline and its internal lines share one
            // colour.
            QString const colour = A_String(colourOf(drawing, fabric, *polygon));
            QVector<CDbMarkPointObject> const& points = contour->getPointObjectTable();
            // A single point makes no line, and an empty table has no first point to take. Such a
            // polygon can still have its internal lines written below.
            if (points.size() > 1)
                writeFigure(xml, points.first(), QVector<t_Point2D>(points.begin() + 1, points.end()), colour);
            // The pointers are tested before the link count is read; the order of the conditions
            // matters.
            if (polygon->Liens == nullptr || polygon->Liste_Vect_Internes == nullptr
                || polygon->Liens->Get_Nb_Liens() == 0)
                continue;
            for (CDbLienObject const& link : polygon->Liens->getLienObjectTable()) {
                if (link.Sorte != e_Lien_Data_Simple)
                    continue;
                CDbMarkPointObject first;
                CDbMarkPointObject second;
                // The link does not hold coordinates used here directly: its two ends are looked
                // up with the help of both the contour and the internal vectors, and become a
                // figure with one line.
                CDbLienObject::Avoir_Vecteurs_Selon_Lien(link, contour, polygon->Liste_Vect_Internes, &first,
                                                         &second);
                writeFigure(xml, first, {second}, colour);
            }
        }
    }
    xml.writeEndElement();
}

// The bundles of one size in one layer, from the fabric's orientation table.
QVector<short> const* orientationsOf(CDbTissusObject const& fabric, short style, short size, short layer)
{
    // Descends style, size, layer, with indexes counted from 0. Each level is checked for length
    // before its entry is tested for null, since a table may be shorter than the document's lists.
    // Only the upper bound is checked, so callers must not pass negative indexes. The result
    // points into the fabric's own table: it is not to be freed, and holds only while that table
    // stays unchanged.
    CDbSensStylesDuTissuObject const* const table = fabric.Sens_Styles;
    if (table == nullptr || style >= table->Styles.size() || table->Styles[style] == nullptr)
        return nullptr;
    CDbSensStyleObject const* const styleEntry = table->Styles[style];
    if (size >= styleEntry->Grandeurs.size() || styleEntry->Grandeurs[size] == nullptr)
        return nullptr;
    CDbSensGrandeurObject const* const sizeEntry = styleEntry->Grandeurs[size];
    if (layer >= sizeEntry->Layers.size() || sizeEntry->Layers[layer] == nullptr)
        return nullptr;
    return &sizeEntry->Layers[layer]->Valeurs;
}

// The breakdown of one style in one fabric layer; the "pattern" element is opened and
// closed by the caller, so every early end leaves it closed.
void writeStyleBreakdown(QXmlStreamWriter& xml, CDbStyleObject& style, short stylePosition, CDbTissusObject& fabric,
                         short fabricNumber, short layerPosition)
{
    short err = 0;
    CDbLayerGrandeursObjectTable* const sizes = style.Trouver_Liste_Grandeurs_Layer(fabricNumber, &err);
    if (err != 0 || sizes == nullptr)
        return;
    // The style's first piece in this fabric supplies the sizes for the whole breakdown. When the
    // fabric has no piece of the style, the caller's element keeps just its estimate.
    CDbPieceObject* const piece = fabric.Premiere_Piece_Style_Tissu(static_cast<short>(stylePosition + 1), &err);
    if (err != 0 || piece == nullptr)
        return;
    short const count = piece->Get_Nombre_De_Grandeurs_Piece();
    for (short s = 0; s < count; ++s) {
        QString sizeText;
        QString nameText;
        // Declared inside the loop so that a failed lookup for one size does not carry over to the
        // next.
        short lookup = 0;
        piece->Retourne_Grandeur_Et_Appellation_Selon_Type_Grandeur(sizes, static_cast<short>(s + 1), sizeText,
                                                                     nameText, &lookup);
        // Layer and size are counted from 1 here, but from 0 in orientationsOf below: the first
        // size is 1 in this call and index 0 in that one.
        short const quantity = sizes->Quantite_Vetement_Par_Grandeur(&fabric, static_cast<short>(layerPosition + 1),
                                                                     piece, static_cast<short>(s + 1));
        xml.writeStartElement(QStringLiteral("breakdown"));
        writeXmlAttribute(xml, QStringLiteral("size"), sizeText);
        xml.writeTextElement(QStringLiteral("quantity"), integerText(quantity));
        // A size with no garments, or whose lookup failed, still gets its breakdown element with
        // the quantity, but no bundles.
        QVector<short> const* const orientations = quantity >= 1 && lookup == 0
            ? orientationsOf(fabric, stylePosition, s, layerPosition)
            : nullptr;
        if (orientations != nullptr) {
            // The number of bundles follows the orientation list, not the quantity. Names count
            // from 0 and a stored 0 means rotated, so the values {0, 1} give "A 0" with "yes" and
            // "A 1" with "no".
            for (int i = 0; i < orientations->size(); ++i) {
                xml.writeStartElement(QStringLiteral("bundle"));
                xml.writeAttribute(QStringLiteral("name"), QStringLiteral("A %1").arg(i));
                xml.writeTextElement(QStringLiteral("one_way_rotation_180"), flagText(orientations->at(i) == 0));
                xml.writeEndElement();
            }
        }
        xml.writeEndElement();
    }
}

// Writes one element per style with its grading nest. The id is the style's position in the table,
// the same number the placement section writes on its own "pattern" elements, so the two can be
// matched; changing one numbering means changing the other.
void Construire_Elements_Pattern(QXmlStreamWriter& xml, CDbMarkerDrawing const& drawing)
{
    CDbStyleObjectTable const* const styles = drawing.Get_Styles();
    if (styles == nullptr)
        return;
    for (int i = 0; i < styles->size(); ++i) {
        CDbStyleObject const* const style = styles->at(i);
        xml.writeStartElement(QStringLiteral("pattern"));
        xml.writeAttribute(QStringLiteral("id"), integerText(i));
        writeXmlAttribute(xml, QStringLiteral("file_name"), style->Get_Style_Name());
        t_Gradation const* const nest = style->Get_Grading_Style();
        // A style without a nest counts as having no sizes: its element is written with the id and
        // file name alone.
        short const sizes = nest != nullptr ? nest->Nid_Nb_Grandeurs() : short(0);
        // The nest is indexed from 1, hence the inclusive upper bound.
        for (short k = 1; k <= sizes; ++k) {
            QString number;
            QString breakLabel;
            QString name;
            nest->Avoir_Triplet_Gr_Break_Appellation_Selon_Index(t_1_Based(k), number, breakLabel, name);
            xml.writeStartElement(QStringLiteral("grading_nest"));
            writeXmlText(xml, QStringLiteral("size"), number);
            writeXmlText(xml, QStringLiteral("breaks"), breakLabel);
            writeXmlText(xml, QStringLiteral("specials"), name);
            xml.writeEndElement();
        }
        xml.writeEndElement();
    }
}

// A mode outside 0 to 3 gives empty text, which leaves the fold element present but empty.
QString foldText(signed char mode)
{
    switch (mode) {
    case 0:
        return QStringLiteral("Plain");
    case 1:
        return QStringLiteral("Fold on Bottom");
    case 2:
        return QStringLiteral("Fold on Top");
    case 3:
        return QStringLiteral("Tubular");
    default:
        return QString();
    }
}

// Writes one element for each pairing of an existing fabric with an existing document layer,
// fabric by fabric. A null fabric or layer is skipped without a trace in the output, so a reader
// cannot rely on the position of the elements and has to go by the names inside them.
void Construire_Elements_Placement(QXmlStreamWriter& xml, CDbMarkerDrawing& drawing)
{
    CDbStyleObjectTable* const styles = drawing.Get_Styles();
    for (short fi = 0; fi < drawing.Get_Nb_Tissus(); ++fi) {
        CDbTissusObject* const fabric = drawing.Avoir_Tissu(fi);
        if (fabric == nullptr)
            continue;
        short const fabricNumber = static_cast<short>(fi + 1);
        for (short li = 0; li < drawing.Get_Nb_Layers(); ++li) {
            CDbLayerObject const* const layer = drawing.Layers.at(li);
            if (layer == nullptr)
                continue;
            xml.writeStartElement(QStringLiteral("placement"));
            writeXmlText(xml, QStringLiteral("layer_name"), layer->Nom);
            writeXmlText(xml, QStringLiteral("fabric"), fabric->Get_Nom());
            writeXmlText(xml, QStringLiteral("description"), fabric->Get_Description());
            xml.writeTextElement(QStringLiteral("type_fold_tubular"), foldText(fabric->Mode_Pli));
            // The fabric keeps its own list of layer records, which may be shorter than the
            // document's or have gaps. The element then ends after the names and the fold type,
            // and must be closed here because continue jumps past the common end.
            if (fabric->Layers == nullptr || li >= fabric->Layers->size() || fabric->Layers->at(li) == nullptr) {
                xml.writeEndElement();
                continue;
            }
            CDbLayerTissuObject const& record = *fabric->Layers->at(li);
            short const layerNumber = static_cast<short>(li + 1);
            short err = 0;
            short const inPlace = Nombre_Pieces_En_Place_Dans_Layer(fabric, layerNumber, &err);
            double estimate = 0.0;
            // Computed once for the layer from the occupied length and the garment total, then
            // repeated below under every style; it is not an estimate per style.
            Retourne_Estimation_Placement(record.Longueur_Occupee, record.Total_Vetements, &estimate);
            xml.writeTextElement(QStringLiteral("total_pieces"), integerText(record.Nb_Pieces_A_Placer));
            xml.writeTextElement(QStringLiteral("in_place_pieces"), integerText(inPlace));
            xml.writeTextElement(QStringLiteral("width"), realText(record.Largeur));
            xml.writeTextElement(QStringLiteral("length"), realText(record.Longueur_Occupee));
            // The efficiency is derived from the same width and length that are written above it,
            // together with the placed area.
            xml.writeTextElement(
                QStringLiteral("efficiency"),
                realText(fabric->Retourne_Facteur_Efficacite_Placement(record.Largeur, record.Longueur_Occupee,
                                                                        record.Aire_Placee)));
            xml.writeTextElement(QStringLiteral("spacing_x"), realText(fabric->Get_Gap_En_X_Dans_Tissu()));
            xml.writeTextElement(QStringLiteral("spacing_y"), realText(fabric->Get_Gap_En_Y_Dans_Tissu()));
            xml.writeTextElement(QStringLiteral("apply_gap"), flagText(fabric->Gap_Sur_Bord));
            xml.writeTextElement(QStringLiteral("one_way"), flagText(fabric->Sens_Unique));
            if (styles != nullptr) {
                for (short j = 0; j < styles->size(); ++j) {
                    xml.writeStartElement(QStringLiteral("pattern"));
                    xml.writeAttribute(QStringLiteral("id"), integerText(j));
                    xml.writeTextElement(QStringLiteral("estimate"), realText(estimate));
                    // The estimate is written first, so the breakdown can return early and still
                    // leave a well-formed element for the line below to close.
                    writeStyleBreakdown(xml, *styles->at(j), j, *fabric, fabricNumber, li);
                    xml.writeEndElement();
                }
            }
            writeImagePlacement(xml, drawing, *fabric, layerNumber);
            xml.writeEndElement();
        }
    }
}

void registerXmlFormat()
{
    // Only the marker-making program offers the format; a process without the
    // framework's application object offers nothing.
    auto const* application = qobject_cast<KivApplication*>(QCoreApplication::instance());
    // qobject_cast passes a null instance through as null, so one test covers both a missing
    // application and one of another class. The name is compared in lower case, so its capitals do
    // not matter.
    if (application == nullptr || application->applicationShortName().toLower() != QLatin1String("marker"))
        return;
    IOModuleLoader::instance().registerExporter(
        FileFormat(QStringLiteral("KIV System Manager (xml)"),
                   QCoreApplication::translate("KivSystem::Document", "XML File (*.xml)"), QString(), 0),
        &XMLExporter::create);
}

// The initialiser runs for its side effect: the comma expression queues the function and yields
// true, and nothing reads the flag. Queuing matters because registerXmlFormat needs the
// application object, which normally does not exist yet during static initialisation.
[[maybe_unused]] bool const xmlFormatQueued
    = (KivInit::instance().registerRunOnce(&registerXmlFormat, KivInit::Stage0, 0), true);

} // namespace

QWidget* XMLExporter::optionsPanel()
{
    return nullptr;
}

void XMLExporter::exportDocument(Document const& doc, QIODevice* device, QString const& filters)
{
    // With a device the filters are ignored and no dialog appears.
    if (device != nullptr) {
        exportXml(doc, device);
        return;
    }
    // The filters keep their order and the catch-all goes last: "A\tB" gives A, B and then "All
    // Files (*.*)".
    QStringList dialogFilters = filters.split(QLatin1Char('\t'), Qt::KeepEmptyParts);
    dialogFilters << QCoreApplication::translate("QApplication", "All Files (*.*)");
    exportToChosenFile(dialogFilters, QCoreApplication::translate("QApplication", "Export Document as"), doc.name(),
                       [&] {
                           // The document is built in memory, so a failure inside exportXml throws
                           // before any bytes are handed over. The buffer must be open before the
                           // writer uses it, and the returned byte array outlives the local
                           // buffer.
                           QBuffer buffer;
                           buffer.open(QIODevice::WriteOnly);
                           exportXml(doc, &buffer);
                           return buffer.data();
                       });
}

void XMLExporter::exportXml(Document const& doc, QIODevice* device)
{
    KIV_ASSERT(device != nullptr);
    // In text mode a line feed is written as the platform's line ending, which is CR LF on
    // Windows. The setting takes effect only on an open device and is left on when the function
    // returns.
    device->setTextModeEnabled(true);
    QXmlStreamWriter xml(device);
    // Written by hand: the declaration carries the standalone flag. Auto-formatting
    // would put a line feed before it, and a declaration that does not open the
    // document makes it unreadable.
    xml.writeProcessingInstruction(QStringLiteral("xml"),
                                   QStringLiteral("version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\""));
    // Formatting is still off at this point, so the break between the declaration and the root has
    // to be written explicitly.
    xml.writeCharacters(QStringLiteral("\n"));
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(2);
    xml.writeStartElement(QStringLiteral("marker"));

    QFileInfo const file(doc.filePath());
    // A marker that was never saved, or whose file has since gone, gets no "file" element at all.
    if (!doc.filePath().isEmpty() && file.exists() && file.isFile()) {
        xml.writeStartElement(QStringLiteral("file"));
        writeXmlAttribute(xml, QStringLiteral("file_name"), file.fileName());
        writeXmlText(xml, QStringLiteral("location"), file.absolutePath());
        // Uses the system's short date format, so this text differs between machines, unlike the
        // ISO form of the other dates.
        xml.writeTextElement(QStringLiteral("date_modified"),
                             QLocale::system().toString(file.lastModified(), QLocale::ShortFormat));
        // Not every file system records a creation time. Where it is missing, the time of the last
        // metadata change is written instead.
        QDateTime const born = file.birthTime();
        xml.writeTextElement(QStringLiteral("date_created"), isoDate(born.isValid() ? born : file.metadataChangeTime()));
        xml.writeEndElement();
    }

    boost::shared_ptr<CDbMarkerDrawing> const drawing = doc.drawing();
    // Without a drawing the root holds at most the file identity. The piece table is a named local
    // so that it lives until the placements, where the colours are looked up, have been written.
    if (drawing) {
        // Every placed piece takes its colour from its piece.
        CDbIndexPiecesTissu const pieceTable(drawing->getTissusTable());
        SummaryInfo const* const summary = drawing->summaryInfo();
        xml.writeStartElement(QStringLiteral("summary"));
        writeXmlText(xml, QStringLiteral("comments"), summary->Commentaires);
        writeXmlText(xml, QStringLiteral("keywords"), summary->Mots_Cles);
        xml.writeTextElement(QStringLiteral("date_stamped"), isoDate(summary->Date));
        xml.writeEndElement();
        Construire_Elements_Pattern(xml, *drawing);
        Construire_Elements_Placement(xml, *drawing);
    }
    xml.writeEndElement();
    // One check at the end is enough: the writer remembers a failed write, never clears the state
    // and ignores what is written afterwards. By then a device passed in by the caller may already
    // hold part of the document.
    if (xml.hasError())
        KIV_THROW(IOError(device->errorString()));
}

boost::shared_ptr<Exporter> XMLExporter::create()
{
    return boost::shared_ptr<Exporter>(new XMLExporter());
}

} // namespace KivSystem
