#include "Laybook/exchange/DXFAAMAExporter.h"

#include "KivCore/app/KivApplication.h"
#include "KivCore/core/Exceptions.h"
#include "KivCore/core/KivInit.h"
#include "Laybook/containers/NIntListe.h"
#include "Laybook/exchange/ExportFile.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/document/Document.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/IndexPiecesTissu.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/links/LienObject.h"
#include "Laybook/marker/objects/Copies_Grandeur.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/objects/PolygoneTable.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/settings/GeneralPlotOptions.h"
#include "Laybook/marker/styles/LayerGrandeursObjectTable.h"
#include "Laybook/marker/text/TextObject.h"
#include "Laybook/marker/text/TextObjectIter.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QStringList>
#include <QTextStream>

#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <utility>

namespace KivSystem {

namespace {

// Group codes.
constexpr int kCodeMarker = 0;
constexpr int kCodeString = 1;
constexpr int kCodeName = 2;
constexpr int kCodeOtherText = 3;
constexpr int kCodeCharType = 7;
constexpr int kCodeLayer = 8;
constexpr int kCodeVariable = 9;
constexpr int kCodePosX = 10;
constexpr int kCodePosY = 20;
constexpr int kCodePosX1 = 11;
constexpr int kCodePosY1 = 21;
// A POINT carries a notch's depth as its Z, its width as its thickness and its
// direction as its angle.
constexpr int kCodePosZ = 30;
constexpr int kCodePointWidth = 39;
constexpr int kCodeSize = 40;
constexpr int kCodeStartAngle = 50;
constexpr int kCodeVertexFollow = 66;
constexpr int kCodeType = 70;

// The AAMA layers.
constexpr int kLayerBoundary = 1;
constexpr int kLayerTurnPoint = 2;
constexpr int kLayerCurvePoint = 3;
constexpr int kLayerNotch = 4;
constexpr int kLayerGradeReference = 8;
constexpr int kLayerInternalLine = 11;
constexpr int kLayerDrillHole = 13;

// Fixed point with four decimals whatever the locale: the form of every coordinate,
// depth, width and angle.
QString toString(double value)
{
    return QString::number(value, 'f', 4);
}

// The byte of the character in code page 1252, or -1 when the page lacks it. Bytes
// 0x20 to 0x7E and 0xA0 to 0xFF stand for the same code points; of 0x80 to 0x9F these
// stand for characters, the other five for nothing.
int codePageByte(char32_t c)
{
    if ((c >= 0x20 && c < 0x7F) || (c >= 0xA0 && c <= 0xFF))
        return int(c);
    static std::pair<int, char32_t> const high[] = {
        {0x80, 0x20AC}, {0x82, 0x201A}, {0x83, 0x0192}, {0x84, 0x201E}, {0x85, 0x2026}, {0x86, 0x2020}, {0x87, 0x2021},
        {0x88, 0x02C6}, {0x89, 0x2030}, {0x8A, 0x0160}, {0x8B, 0x2039}, {0x8C, 0x0152}, {0x8E, 0x017D}, {0x91, 0x2018},
        {0x92, 0x2019}, {0x93, 0x201C}, {0x94, 0x201D}, {0x95, 0x2022}, {0x96, 0x2013}, {0x97, 0x2014}, {0x98, 0x02DC},
        {0x99, 0x2122}, {0x9A, 0x0161}, {0x9B, 0x203A}, {0x9C, 0x0153}, {0x9E, 0x017E}, {0x9F, 0x0178}};
    for (auto const& [byte, character] : high) {
        if (character == c)
            return byte;
    }
    return -1;
}

// A piece name as a block name: the characters symbol names may not hold, control
// characters and what the code page lacks (its escape would bring a backslash) become
// '_'; strict readers refuse the whole file otherwise.
QString blockNameOf(QString const& name)
{
    static QString const forbidden = QStringLiteral("<>/\\\":;?*|,=`");
    QString result;
    for (char32_t const c : name.toUcs4()) {
        if (codePageByte(c) < 0 || (c < 0x80 && forbidden.contains(QChar(char16_t(c)))))
            result += QLatin1Char('_');
        else
            result += QString::fromUcs4(&c, 1);
    }
    return result;
}

// Writes group-code/value pairs: the code right-aligned in three characters on one
// line, the value on the next. Values go out in code page 1252, which the header
// states: a character the page lacks as \U+ and its four hex digits (one beyond them
// as '_'), a backslash followed by "U+" as \U+005C, and a control character as a
// blank, so that no value is cut by a line feed.
class DXFStream : public QTextStream
{
public:
    // Each character of a value is written as the one byte it stands for.
    explicit DXFStream(QByteArray* bytes) : QTextStream(bytes, QIODevice::WriteOnly)
    {
        setEncoding(QStringConverter::Latin1);
    }

    // The first int is held as the pending code; the next one is written as its value.
    DXFStream& operator<<(int value)
    {
        if (mPendingCode < 0)
            mPendingCode = value;
        else
            writeGroup(QString::number(value));
        return *this;
    }

    void writeGroup(QString const& value)
    {
        KIV_ASSERT(mPendingCode >= 0);
        QString bytes;
        QList<uint> const characters = value.toUcs4();
        for (qsizetype i = 0; i < characters.size(); ++i) {
            char32_t const c = characters[i];
            int const byte = codePageByte(c);
            // A backslash that a reader would take for the start of the escape is
            // escaped itself, so that the text reads back as it was typed.
            bool const startsEscape = c == U'\\' && characters.mid(i + 1, 2) == QList<uint>{'U', '+'};
            if (byte >= 0 && !startsEscape)
                bytes += QChar(char16_t(byte));
            else if (c < 0x20 || (c >= 0x7F && c < 0xA0))
                bytes += QLatin1Char(' ');
            else if (c <= 0xFFFF)
                bytes += QStringLiteral("\\U+%1").arg(QString::number(uint(c), 16).toUpper(), 4, QLatin1Char('0'));
            else
                bytes += QLatin1Char('_');
        }
        static_cast<QTextStream&>(*this) << QStringLiteral("%1\n%2\n").arg(mPendingCode, 3).arg(bytes);
        mPendingCode = -1;
    }
    void writeGroup(char const* value) { writeGroup(QString::fromLatin1(value)); }
    void writeGroup(int value) { writeGroup(QString::number(value)); }
    // The shortest form with at most six significant digits.
    void writeGroup(double value) { writeGroup(QString::number(value, 'g', 6)); }

    // A code and its value in one call.
    template <class Value>
    void group(int code, Value const& value)
    {
        *this << code;
        writeGroup(value);
    }

private:
    int mPendingCode = -1;
};

// True when an end of some link names the 1-based internal point.
bool G_Est_Dans_Un_Lien(CDbLiensObjectTable const& links, short index)
{
    for (CDbLienObject const& link : links.getLienObjectTable()) {
        if ((!link.V1_Sur_Contour && link.Index_V1 == index) || (!link.V2_Sur_Contour && link.Index_V2 == index))
            return true;
    }
    return false;
}

// Writes the entities of one placed piece.
class DXFWriter
{
public:
    explicit DXFWriter(DXFStream& stream) : mStream(&stream) {}

    void writePoint(int layer, t_Point2D const& point, std::optional<double> z = std::nullopt,
                    std::optional<double> thickness = std::nullopt, std::optional<double> angle = std::nullopt)
    {
        DXFStream& s = *mStream;
        s.group(kCodeMarker, "POINT");
        s << kCodeLayer << layer;
        s.group(kCodePosX, toString(point.x));
        s.group(kCodePosY, toString(point.y));
        if (z)
            s.group(kCodePosZ, toString(*z));
        if (thickness)
            s.group(kCodePointWidth, toString(*thickness));
        if (angle)
            s.group(kCodeStartAngle, toString(*angle));
    }

    // The lines from the top of the text's block down, one line height and a third of
    // its gap apart; an empty line writes nothing but still takes its place.
    void writeText(int layer, CDbTextObject const* text)
    {
        KIV_ASSERT(text != nullptr);
        DXFStream& s = *mStream;
        Rect_Reel const rect = text->Mk_TEXT_Get_Rect_Englobant(e_Affichage_Rect_Bloc);
        double const h = text->Taille_Lettre * 0.07;
        double const gap = h * 0.3;
        double const x = rect.Gauche;
        double y = rect.Haut - h;
        for (QString const& line : text->Lignes) {
            if (!line.isEmpty()) {
                s.group(kCodeMarker, "TEXT");
                s << kCodeLayer << layer;
                s.group(kCodePosX, toString(x));
                s.group(kCodePosY, toString(y));
                s.group(kCodeSize, 0.1);
                s.group(kCodeString, line);
                s.group(kCodeCharType, "STANDARD");
            }
            y -= h + gap;
        }
    }

    void writeBlock(CDbPieceObject const& piece, short* blockCounter, CDbVecteursObjectTable const* contour,
                    CDbVecteursObjectTable const* internal, CDbLiensObjectTable const* links,
                    t_NIntListe_Indicee<void*>* texts)
    {
        KIV_ASSERT(blockCounter != nullptr && contour != nullptr && internal != nullptr && links != nullptr
                   && texts != nullptr);
        ++*blockCounter;
        DXFStream& s = *mStream;
        QString const name = uniqueBlockName(blockNameOf(piece.Get_KIV_Piece_String(CDbPieceInfo::e_Info_Nom)));
        s.group(kCodeMarker, "BLOCK");
        s << kCodeLayer << kLayerBoundary;
        s.group(kCodeName, name);
        // 64: the block is referenced from outside the file.
        s << kCodeType << 64;
        s.group(kCodePosX, toString(0.0));
        s.group(kCodePosY, toString(0.0));

        s.group(kCodeMarker, "POLYLINE");
        s << kCodeLayer << kLayerBoundary;
        s << kCodeVertexFollow << 1;
        // 1: closed.
        s << kCodeType << 1;
        for (CDbMarkPointObject const& point : contour->getPointObjectTable()) {
            s.group(kCodeMarker, "VERTEX");
            s << kCodeLayer << kLayerBoundary;
            s.group(kCodePosX, toString(point.x));
            s.group(kCodePosY, toString(point.y));
        }
        s.group(kCodeMarker, "SEQEND");
        s << kCodeLayer << kLayerBoundary;

        double const notchLength = Pref_Plot_Options_General().Longueur_Cran;
        for (CDbMarkPointObject const& point : contour->getPointObjectTable())
            writeContourPoint(point, *contour, notchLength);

        short number = 0;
        for (CDbMarkPointObject const& point : internal->getPointObjectTable()) {
            ++number;
            if (!G_Est_Dans_Un_Lien(*links, number)) {
                writePoint(kLayerTurnPoint, point);
                if (point.Caracteristique == 1)
                    writePoint(kLayerGradeReference, point);
            }
            if (point.Caracteristique == 5 || point.Caracteristique == 6)
                writePoint(kLayerDrillHole, point);
        }

        // The link handles take non-const lists; nothing below writes to them.
        t_Acces_Liste_Vecteurs const contourAccess(const_cast<CDbVecteursObjectTable*>(contour));
        t_Acces_Liste_Vecteurs const internalAccess(const_cast<CDbVecteursObjectTable*>(internal));
        for (CDbLienObject const& link : links->getLienObjectTable()) {
            if (link.Sorte != e_Lien_Data_Simple)
                continue;
            CDbMarkPointObject v1;
            CDbMarkPointObject v2;
            link.Get_Vecteurs_Du_Lien(contourAccess, internalAccess, &v1, &v2);
            s.group(kCodeMarker, "LINE");
            s << kCodeLayer << kLayerInternalLine;
            s.group(kCodePosX, toString(v1.x));
            s.group(kCodePosY, toString(v1.y));
            s.group(kCodePosX1, toString(v2.x));
            s.group(kCodePosY1, toString(v2.y));
        }

        // The first text of a placed piece is its label; the others are written.
        long const count = texts->Get_Nb_Elements();
        for (long position = 1; position < count; ++position)
            writeText(kLayerBoundary, static_cast<CDbTextObject const*>((*texts)[position]));

        s.group(kCodeMarker, "ENDBLK");
    }

private:
    // The name followed by '-' and a copy number: 0 for the first block of that name,
    // the next free number for each further copy. Readers take block names without
    // regard to case and merge blocks of one name.
    QString uniqueBlockName(QString const& base)
    {
        QString const key = base.toLower();
        int copy = mNextCopy[key];
        while (!mBlockNames.insert((base + QStringLiteral("-%1").arg(copy)).toLower()).second)
            ++copy;
        mNextCopy[key] = copy + 1;
        return base + QStringLiteral("-%1").arg(copy);
    }

    void writeContourPoint(CDbMarkPointObject const& point, CDbVecteursObjectTable const& contour, double notchLength)
    {
        writePoint(point.Type_Vecteur == t_Point_Caract::k_Type_Point_De_Courbe ? kLayerCurvePoint : kLayerTurnPoint,
                   point);
        t_Point2D const tip(point.x + point.Direction_Notch_X, point.y + point.Direction_Notch_Y);
        double const angle = point.Angle_Orientation_Versus_Axe_Des_X();
        switch (point.Caracteristique) {
        case 2:
        case 3:
            writePoint(kLayerNotch, point, notchLength, std::nullopt, angle);
            break;
        case 4:
            // The depth's sign tells on which side of the outline the notch is cut.
            writePoint(kLayerNotch, point, contour.Est_Dans_Liste_Vect(tip) ? notchLength : -notchLength,
                       notchLength);
            break;
        case 10:
            writePoint(kLayerNotch, point, std::hypot(tip.x - point.x, tip.y - point.y), std::nullopt, angle);
            break;
        default:
            break;
        }
    }

    DXFStream* mStream;
    // The block names written so far, in lower case, and the next copy number to try
    // per name.
    std::set<QString> mBlockNames;
    std::map<QString, int> mNextCopy;
};

// The copies the exporter receives and frees, whatever happens.
struct CopiedPlacement
{
    CopiedPlacement() = default;
    CopiedPlacement(CopiedPlacement const&) = delete;
    CopiedPlacement& operator=(CopiedPlacement const&) = delete;
    ~CopiedPlacement()
    {
        Detruire_Le_Handle_Liste_De_Polygones(&Polygons);
        CDbGrPolysObject::Detruire_Suite_De_GrPolys(&Groups);
    }

    CDbPolygoneTable* Polygons = nullptr;
    CDbGrPolysObject* Groups = nullptr;
};

// The text of one fabric's file.
QByteArray fabricDxf(CDbMarkerDrawing& drawing, CDbTissusObject& fabric, short fabricNumber)
{
    // Every placed piece is written as a block of its piece.
    CDbIndexPiecesTissu const pieceTable(fabric);
    short err = 0;
    short activeLayer = -1;
    drawing.Document_Est_En_Mode_Mono_Layer(&err, &activeLayer);
    KIV_ASSERT(err == 0);
    // The copies lie where the plot would put them (marker origin, each layer after
    // the one before) in cutting order; fused groups are left out. The document's cut
    // ranks are sequenced again on the way, as for a plot.
    CopiedPlacement placement;
    drawing.Copier_Liste_Groupes_Et_Liste_Polys(1, &fabric, 0, false, &err, &placement.Polygons, nullptr,
                                                &placement.Groups, nullptr);
    KIV_ASSERT(err == 0);

    QByteArray bytes;
    DXFStream stream(&bytes);
    DXFWriter writer(stream);
    // The version and the code page the values are written in.
    stream.group(kCodeMarker, "SECTION");
    stream.group(kCodeName, "HEADER");
    stream.group(kCodeVariable, "$ACADVER");
    stream.group(kCodeString, "AC1009");
    stream.group(kCodeVariable, "$DWGCODEPAGE");
    stream.group(kCodeOtherText, "ANSI_1252");
    stream.group(kCodeMarker, "ENDSEC");
    stream.group(kCodeMarker, "SECTION");
    stream.group(kCodeName, "BLOCKS");
    short blockCounter = 0;
    int const count = placement.Polygons != nullptr ? placement.Polygons->size() : 0;
    for (int i = 0; i < count; ++i) {
        CDbPolygone* const polygon = placement.Polygons->at(i);
        KIV_ASSERT(polygon != nullptr);
        CDbPieceObject* const piece = fabric.Trouve_Piece_Selon_Index(polygon->Index_Piece, &err);
        if (err != 0 || piece == nullptr)
            KIV_THROW(FatalError(QCoreApplication::translate("QCoreApplication", "Unexpected error.")));
        CDbLayerGrandeursObjectTable* const sizes
            = drawing.Trouver_Liste_Grandeurs_Layer(static_cast<short>(piece->Get_No_Style_Piece() - 1), fabricNumber,
                                                    &err);
        KIV_ASSERT(err == 0 && sizes != nullptr);
        if (sizes->Quantite_Vetement_Par_Grandeur(&fabric, activeLayer, piece, polygon->Index_Grandeur) <= 0)
            continue;

        t_Copies_Grandeur copies;
        Dupliquer_Liste_Vect(polygon->Get_Liste_Dernier_Contour(), &copies.Contour);
        Dupliquer_Liste_Vect(polygon->Liste_Vect_Internes, &copies.Internes);
        short code = 0;
        KIV_ASSERT(!Dupliquer_Liste_De_Liens(polygon->Liens, &copies.Liens, &code));
        CDbTextPolyTableIter texts(*polygon);
        CDbTextObject::Dupliquer_Liste_De_Textes(&texts, &copies.Textes);
        writer.writeBlock(*piece, &blockCounter, copies.Contour, copies.Internes, copies.Liens, copies.Textes);
    }
    stream.group(kCodeMarker, "ENDSEC");
    // Readers refuse a file that does not end with this record.
    stream.group(kCodeMarker, "EOF");
    stream.flush();
    if (stream.status() != QTextStream::Ok)
        KIV_THROW(IOError(QStringLiteral("Write error")));
    return bytes;
}

// What the save dialog offers for a fabric: its name as a plain file name with the
// extension, so that the dialog shows it in the folder in use and itself asks before
// replacing a file. A name from the marker may hold a folder part, characters no file
// name holds, or lead with a dot as hidden files do.
QString offeredFileName(QString const& fabricName)
{
    if (fabricName.isEmpty())
        return fabricName;
    static QString const forbidden = QStringLiteral("/\\:*?\"<>|");
    QString name = fabricName;
    bool leading = true;
    for (QChar& c : name) {
        leading = leading && c == QLatin1Char('.');
        if (leading || c.unicode() < 0x20 || forbidden.contains(c))
            c = QLatin1Char('_');
    }
    return name + QStringLiteral(".dxf");
}

void registerDxfAamaFormat()
{
    // Only the marker-making program offers the format; a process without the
    // framework's application object offers nothing.
    auto const* application = qobject_cast<KivApplication*>(QCoreApplication::instance());
    if (application == nullptr || application->applicationShortName().toLower() != QLatin1String("marker"))
        return;
    IOModuleLoader::instance().registerExporter(
        FileFormat(QStringLiteral("DXF-AAMA"), QCoreApplication::translate("DXFAAMAExporter", "DXF File (*.dxf)"),
                   QStringLiteral("dxf_aama"), 155),
        &DXFAAMAExporter::create);
}

[[maybe_unused]] bool const dxfAamaFormatQueued
    = (KivInit::instance().registerRunOnce(&registerDxfAamaFormat, KivInit::Stage0, 0), true);

} // namespace

bool DXFAAMAExporter::canExport(Document const& doc) const
{
    boost::shared_ptr<CDbMarkerDrawing> const drawing = doc.drawing();
    if (!drawing)
        return false;
    CDbTissusObject const* const fabric = drawing->Avoir_Tissu_Courant();
    return fabric != nullptr && !fabric->Est_Tissu_Hybride();
}

QWidget* DXFAAMAExporter::optionsPanel()
{
    return nullptr;
}

bool DXFAAMAExporter::prepare(Document const& doc)
{
    return static_cast<bool>(doc.drawing());
}

bool DXFAAMAExporter::prompt()
{
    return true;
}

void DXFAAMAExporter::exportDocument(Document const& doc, QIODevice*, QString const&)
{
    boost::shared_ptr<CDbMarkerDrawing> const drawing = doc.drawing();
    KIV_ASSERT(drawing);
    QStringList const filters{QCoreApplication::translate("DXFAAMAExporter", "DXF File (*.dxf)"),
                              QCoreApplication::translate("DXFAAMAExporter", "All Files (*.*)")};
    QString const caption = QCoreApplication::translate("DXFAAMAExporter", "Export Document as");
    short const fabrics = drawing->Get_Nb_Tissus();
    for (short f = 1; f <= fabrics; ++f) {
        CDbTissusObject* const fabric = drawing->Avoir_Tissu(static_cast<short>(f - 1));
        KIV_ASSERT(fabric != nullptr);
        if (fabric->Copies_Trace != 1)
            continue;
        double length = 0.0;
        drawing->Calculer_La_Longueur_Occupee_Des_Layers(fabric, false, &length);
        if (!(length > 0.00006))
            continue;

        exportToChosenFile(filters, caption, offeredFileName(fabric->Get_Nom()),
                           [&] { return fabricDxf(*drawing, *fabric, f); });
    }
}

boost::shared_ptr<Exporter> DXFAAMAExporter::create()
{
    return boost::shared_ptr<Exporter>(new DXFAAMAExporter());
}

} // namespace KivSystem
