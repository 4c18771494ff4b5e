/*
 * Unwraps a marker file with its password and parses the body into a drawing that the caller then
 * owns. The version at the head of the body decides the layout of everything after it, and each
 * part begins where the previous one ended, so the reading steps cannot be reordered. Counts read
 * early, for layers, styles and fabrics, are kept in members and drive the later steps. Old
 * layouts are repaired once styles and fabrics are both in place. A refusal gives a null drawing
 * and a reason; a damaged record throws an error that names it where it can.
 */
#include "Laybook/marker/file/MarkerDirectReader.h"

#include "KivCore/core/Cite.h"
#include "KivCore/core/Exceptions.h"
#include "KivCore/core/Logger.h"
#include "KivCore/core/SaveFile.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/io/Gest_Num_Vers.h"
#include "Laybook/io/KivIO.h"
#include "Laybook/io/StreamRoom.h"
#include "Laybook/io/Table_Index.h"
#include "Laybook/marker/contours/ReaderDoor.h"
#include "Laybook/marker/document/Impression.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/IndexPiecesTissu.h"
#include "Laybook/marker/fabrics/LayerObject.h"
#include "Laybook/marker/file/Data_File_Link.h"
#include "Laybook/marker/file/MarkerDirectServices.h"
#include "Laybook/marker/file/MarkerFileWrapper.h"
#include "Laybook/marker/file/MarkerRecords_p.h"
#include "Laybook/marker/styles/StyleObject.h"
#include "Laybook/support/Librairie.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFileInfo>
#include <QString>
#include <QTextCodec>

#include <memory>
#include <vector>

namespace KivSystem {

// Highest version readBody accepts. It is one variable for all readers, and constructing a reader
// replaces this starting value with the program's own number.
short Number_Limit_Version = 5000;

namespace {

// Thresholds of the layout, by file version.
constexpr short kLayerTableVersion = 250;
constexpr short kBottomVersion = 300;
constexpr short kTypeVersion = 310;
// Versions 390 to 395 store just two link flags. From 396 the link list is read instead, in form 2
// up to 402 and in form 3 from 403.
constexpr short kLinkFlagsVersion = 390;
constexpr short kLinkListVersion = 396;
constexpr short kLinkListForm3Version = 403;
constexpr short kReservedFlagVersion = 400;
constexpr short kScreenUnitShiftVersion = 401;
// From here on the header carries a second version number and the body must end with its index
// table.
constexpr short kIndexedBodyVersion = 4800;
using MarkerRecords::kQtStringsVersion;
// Files below the layer table hold five layers.
constexpr short kOldLayerCount = 5;
// The screen unit index of files before this shift counted from 7 entries lower.
constexpr int kScreenUnitShift = 7;
// The smallest records the counts stand for: a layer (its name and rank) and a fabric
// (its name, width and piece count).
constexpr qint64 kSmallestLayerOld = 4;
// A Qt string takes at least its 4-byte length, and the rank takes 2 more.
constexpr qint64 kSmallestLayer = 6;
constexpr qint64 kSmallestFabric = 8;

// With a sink the reason goes there alone and nothing is logged, so a caller that sets one must
// show or log it itself.
void logRefusal(QString const& path, QString const& why, QString* sink)
{
    if (sink != nullptr)
        *sink = why;
    else
        DefaultLogger(2) << QStringLiteral("Marker file %1 not read: %2").arg(cite(path), why);
}

void logRefusal(QString const& path, char const* why, QString* sink)
{
    logRefusal(path, QString::fromLatin1(why), sink);
}

// Why a file was not read, naming the file's size when it was too large.
QString unreadReason(QString const& path, Detail::UnwrapFailure failure)
{
    // Only the size refusal needs numbers from the file; the other failures have a fixed
    // description.
    if (failure != Detail::UnwrapFailure::TooLarge)
        return QString::fromLatin1(Detail::describeFailure(failure));
    return QStringLiteral("it is %1 bytes, more than the %2 bytes a marker file may hold")
        .arg(QFileInfo(path).size())
        .arg(kMarkerFileByteLimit);
}

// Clears the stream's device and the content being read whichever way reading ends,
// so nothing half read outlives a failure.
class ReadingScope
{
public:
    explicit ReadingScope(CMarkerDirectReader& reader) : mReader(reader) {}
    // Runs on success too. By then readBody has moved the drawing out, so the reset finds nothing
    // to delete. The status is cleared because the stream is a member and serves the next file as
    // well.
    ~ReadingScope()
    {
        mReader.Flux.setDevice(nullptr);
        mReader.Flux.resetStatus();
        mReader.Drawing.reset();
    }
    ReadingScope(ReadingScope const&) = delete;
    ReadingScope& operator=(ReadingScope const&) = delete;

private:
    CMarkerDirectReader& mReader;
};

// A null kind means no particular record was being read and gives the general message.
FatalError damagedRecord(char const* kind)
{
    if (kind == nullptr)
        return FatalError(appText("Cannot read the file: it is damaged or cut short."));
    return FatalError(appText("Cannot read the file: a %1 record is damaged or cut short.").arg(appText(kind)));
}

// The repairs report through a short; any value other than zero ends the reading.
void checkRepair(short err)
{
    if (err != 0)
        KIV_FAIL("Unexpected error:Can not read disk file!");
}

// From version 4800 the body ends with its index table, which starts where the
// content's sections ended and names that place in its last four bytes.
bool indexTableEndsBody(QDataStream& stream, QByteArray const& body, qint64 tableStart)
{
    if (body.size() < tableStart + 4)
        return false;
    // The four bytes are joined high byte first: 00 00 12 34 gives 4660, which must equal
    // tableStart. They are taken as unsigned so that a byte above 127 does not spread its sign
    // over the others.
    const uchar* last = reinterpret_cast<uchar const*>(body.constData() + body.size() - 4);
    const qint64 stored = qint32(quint32(last[0]) << 24 | quint32(last[1]) << 16 | quint32(last[2]) << 8 | last[3]);
    if (stored != tableStart)
        return false;
    // The table is read only to see that it can be; its contents are dropped. A refusal raised
    // inside counts as a table that does not fit.
    return throughReaderDoor(
        [&stream] {
            t_Table_Index table;
            table.read(stream);
            return stream.status() == QDataStream::Ok;
        },
        [](ReadingRefusal const&) { return false; });
}

} // namespace

// The limit must be set before readBody compares a file's version with it.
CMarkerDirectReader::CMarkerDirectReader()
{
    Number_Limit_Version = t_Gest_Num_Vers::Get_Numero_Version(e_App_Placement);
}

CMarkerDirectReader::~CMarkerDirectReader() = default;

// Returns null when the file is refused, and lets the errors of damaged records pass through. The
// caller's stamp is written only when a drawing results, so after a failure it still holds what it
// held before.
CDbMarkerDrawing* CMarkerDirectReader::readDiskFile(QString const& path, QString const& password, ContentStamp* read)
{
    QByteArray body;
    ContentStamp stamp;
    const Detail::UnwrapFailure failure
        = Detail::decryptedFileData(&body, path, password, kMarkerFileByteLimit, &stamp);
    if (failure != Detail::UnwrapFailure::None) {
        logRefusal(path, unreadReason(path, failure), Refus);
        return nullptr;
    }
    std::unique_ptr<CDbMarkerDrawing> drawing = readBody(body, path);
    if (drawing && read != nullptr)
        *read = stamp;
    return drawing.release();
}

// Reads the parts in file order and tests the stream after each one, so the reason names the part
// where the data ran out. The members are set back first, which lets one reader serve several
// files.
std::unique_ptr<CDbMarkerDrawing> CMarkerDirectReader::readBody(QByteArray const& body, QString const& path)
{
    ReadingScope scope(*this);
    Version = 0;
    Nb_Styles = 0;
    Nb_Layers = 0;
    Nb_Tissus = 0;
    Points_Places = 0;
    QBuffer buffer;
    buffer.setData(body);
    buffer.open(QIODevice::ReadOnly);
    Flux.setDevice(&buffer);
    Flux.resetStatus();
    setupRecordStream(Flux);
    const auto fine = [this] { return Flux.status() == QDataStream::Ok; };
    const auto refuse = [this, &path](char const* why) {
        logRefusal(path, why, Refus);
        return nullptr;
    };
    // The header, the document settings, the summary and the sections were always read
    // this leniently: what the libraries raise there is passed over, and what a stream
    // cut short leaves is refused.
    const auto passOver = [](ReadingRefusal const&) {};

    qint16 version = 0;
    Flux >> version;
    if (!fine() || version < 1 || version > Number_Limit_Version)
        return refuse("its version is not one this program reads");
    // The version was read only to test its range. InitDrawing reads it again as the first field
    // of the header, so the stream goes back to the start.
    buffer.seek(0);
    Drawing.reset(new CDbMarkerDrawing);
    Drawing->setFilePath(path);

    // The return type is spelled out because the branches return both nullptr and a unique_ptr,
    // from which none could be deduced.
    const auto read = [&]() -> std::unique_ptr<CDbMarkerDrawing> {
        // A refusal raised by a library counts as accepted here; only the stream's state and a
        // plain false from InitDrawing can stop the reading. The stream is tested first, so a
        // short header is not reported as a refused one.
        const bool accepted
            = throughReaderDoor([this] { return InitDrawing(); }, [](ReadingRefusal const&) { return true; });
        if (!fine())
            return refuse("it is cut short in its header");
        if (!accepted)
            return refuse("its header is refused");
        throughReaderDoor([this] { readLayer(); }, passOver);
        if (!fine())
            return refuse("it is cut short in its document layers");
        if (Drawing->Get_Nb_Layers() < 1)
            return refuse("it has no document layer");

        qint16 current = 0;
        Flux >> Nb_Tissus >> current;
        if (!fine())
            return refuse("it is cut short before its styles");
        // The current fabric may be anything from 0 to the count inclusive: with 3 fabrics, 3
        // passes and 4 is refused. With no fabrics only 0 passes.
        if (Nb_Tissus < 0 || current < 0 || current > Nb_Tissus)
            return refuse("its fabric count or current fabric is out of range");
        Drawing->Set_Tissu_Courant(current);
        // Needs the fabric and layer counts read above. Unlike the lenient parts, a refusal raised
        // in the styles or fabrics is not passed over and reaches the handler at the end of this
        // method.
        readStyleTable();
        if (!fine())
            return refuse("it is cut short in its styles");
        if (Nb_Tissus > 0) {
            // Tested before the table is resized, so that a false count allocates nothing.
            if (!streamCanHold(Flux, Nb_Tissus, kSmallestFabric))
                return refuse("it is cut short in its fabrics");
            Drawing->getTissusTable().resize(Nb_Tissus);
            readTissusTable();
            if (!fine())
                return refuse("it is cut short in its fabrics");
        }
        // From here on no record is named, and damage found later gives the general message. The
        // repairs need styles and fabrics complete, and run before the links are read.
        Record_Lu = nullptr;
        repairAfterReading(*Drawing, Version);

        if (Version >= kLinkListVersion) {
            Drawing->Links->read(Flux, Version, Version >= kLinkListForm3Version ? e_Formats_Link_3 : e_Formats_Link_2);
        } else if (Version >= kLinkFlagsVersion) {
            Drawing->Links->Expand_Compact = readValue<bool>(Flux);
            Drawing->Links->Avec_Alerte = readValue<bool>(Flux);
        }
        if (!fine())
            return refuse("it is cut short in its linked files");
        skipBytes(Flux, 4 * 2);
        // Versions 104 to 179 hold 10 more bytes that are not kept.
        if (Version > 103 && Version < 180)
            skipBytes(Flux, 4 + 4 + 2);
        if (!fine())
            return refuse("it is cut short before its summary");
        if (Version > 269) {
            throughReaderDoor([this] { Drawing->summaryInfo()->read(Flux, Version); }, passOver);
            if (!fine())
                return refuse("it is cut short in its summary");
        }
        if (Version > 179) {
            // The print record is passed over, not kept, but must be crossed to reach the
            // sections.
            t_Impression::skip(Flux, Version);
            if (!fine())
                return refuse("it is cut short in its print record");
        }
        if (Version > 4590) {
            throughReaderDoor([this] { Drawing->ReadSections(Flux); }, passOver);
            if (!fine())
                return refuse("its sections are damaged or cut short");
        }
        // The position is taken before the table is read, so it is the place where the sections
        // ended. Older bodies have no such table and are not tested for what follows.
        if (Version >= kIndexedBodyVersion && !indexTableEndsBody(Flux, body, buffer.pos()))
            return refuse("its index table does not end it where its sections end");
        // Drawing is a member, so it has to be moved explicitly; that also leaves ReadingScope
        // nothing to destroy.
        return std::move(Drawing);
    };
    // The system's fatal errors name what failed and pass on as they are; every other
    // kind (the older record readers' refusals carry no text) becomes the one error
    // that names the record being read.
    return throughReaderDoor(read, [this](ReadingRefusal const& refusal) -> std::unique_ptr<CDbMarkerDrawing> {
        // A bare throw passes on the exception being handled, so this handler must be called from
        // inside a catch block.
        if (refusal.fatal)
            throw;
        throw damagedRecord(Record_Lu);
    });
}

// Reads the header and returns false when the type or the mode is not acceptable. A stream that
// ends early is reported through its status, which the caller tests first.
bool CMarkerDirectReader::InitDrawing()
{
    qint16 applicationVersion = 0;
    Flux >> Version;
    // Older files leave the second number at 0, and that is what the drawing and its summary then
    // record.
    if (Version >= kIndexedBodyVersion)
        Flux >> applicationVersion;
    Drawing->setVersions(Version, applicationVersion);
    Drawing->summaryInfo()->Version = Version;
    Drawing->summaryInfo()->Version_Createur = applicationVersion;
    if (Version >= kReservedFlagVersion)
        readValue<bool>(Flux);
    bool typeAccepted = true;
    if (Version >= kQtStringsVersion) {
        QString type;
        Flux >> type;
    } else if (Version >= kTypeVersion) {
        char tag[4] = {};
        if (Flux.readRawData(tag, 4) != 4) {
            // readRawData tells of a short read only by its result, so the status is set by hand;
            // otherwise readBody would report a refused header instead of one cut short.
            Flux.setStatus(QDataStream::ReadPastEnd);
            return false;
        }
        // The length is given because the four bytes have no terminating zero.
        typeAccepted = LIB_Type_KIV_Est_Acceptable(oldFileCodec()->toUnicode(tag, 4), 0);
    }
    bool modeAccepted = true;
    if (Version >= kTypeVersion) {
        qint16 mode = 0;
        Flux >> mode;
        modeAccepted = LIB_Mode_Est_Acceptable(mode);
    }
    return typeAccepted && modeAccepted;
}

void CMarkerDirectReader::readLayer()
{
    skipBytes(Flux, 2 * 2);
    if (Version >= kBottomVersion)
        Flux >> Drawing->Bas_Data_Window_Courant;
    qint16 screenUnit = 0;
    Flux >> screenUnit;
    // A stored 2 becomes 9 in a version 400 file and stays 2 from version 401 on.
    Drawing->Set_Index_Unite_Ecran(Version < kScreenUnitShiftVersion ? screenUnit + kScreenUnitShift : screenUnit);
    Flux >> Nb_Styles;

    const bool named = Version >= kLayerTableVersion;
    if (named) {
        Flux >> Nb_Layers;
    } else {
        // The number in the place of the layer count is ignored in these files. Five layers are
        // made up, named with the numbers 1 to 5, the first with rank 1 and the others with rank
        // 0.
        skipBytes(Flux, 2);
        Nb_Layers = kOldLayerCount;
    }
    if (Flux.status() != QDataStream::Ok)
        return;
    const qint64 smallest = Version >= kQtStringsVersion ? kSmallestLayer : kSmallestLayerOld;
    if (named && !streamCanHold(Flux, Nb_Layers, smallest)) {
        // This method returns nothing, so a count too large for the bytes left is reported through
        // the stream status, which makes readBody refuse the file.
        Flux.setStatus(QDataStream::ReadPastEnd);
        return;
    }
    // The table takes the layers only once all of them were read.
    std::vector<std::unique_ptr<CDbLayerObject>> layers;
    // A negative count must not reach size_t, where it would become an enormous reservation. The
    // loop below then simply does not run.
    layers.reserve(Nb_Layers > 0 ? size_t(Nb_Layers) : 0);
    for (short i = 0; i < Nb_Layers; ++i) {
        std::unique_ptr<CDbLayerObject> layer(new CDbLayerObject);
        if (named) {
            layer->Nom = readString(Flux, Version);
            layer->Rang_Stocke = readValue<short>(Flux);
        } else {
            layer->Nom = QStringLiteral("%1%2").arg(appText("Layer #"), QString::number(i + 1));
            layer->Rang_Stocke = i == 0 ? 1 : 0;
        }
        layers.push_back(std::move(layer));
    }
    if (Flux.status() != QDataStream::Ok)
        return;
    Drawing->Layers.clearContents();
    for (std::unique_ptr<CDbLayerObject>& layer : layers)
        Drawing->Layers.append(layer.release());
}

void CMarkerDirectReader::readStyleTable()
{
    Record_Lu = "style";
    delete Drawing->Styles;
    // Cleared between delete and new: if the allocation throws, the drawing must not be left
    // pointing at the table just freed.
    Drawing->Styles = nullptr;
    Drawing->Styles = new CDbStyleObjectTable;
    for (short i = 0; i < Nb_Styles; ++i) {
        CDbStyleObject* read = nullptr;
        CDbMarkerDirectServices::readStyleObject(&read, Flux, Nb_Tissus, Nb_Layers, Version);
        std::unique_ptr<CDbStyleObject> style(read);
        // An entry that yields no style is skipped, so the table can end up shorter than
        // Nb_Styles. Ownership is released only after the table has taken the style, so a throw
        // while adding still frees it.
        if (style != nullptr) {
            Drawing->Styles->Ajoute_Un_Style(style.get());
            style.release();
        }
    }
}

// The version tests overlap, so the older the file, the more steps it goes through: version 190
// runs them all except those that depend on the document's mode, version 320 starts at the display
// lists. Each error is checked at once because the next call reuses the same variable.
void CMarkerDirectReader::repairAfterReading(CDbMarkerDrawing& drawing, short version)
{
    // The repairs look up the piece of every placed polygon.
    CDbIndexPiecesTissu const pieceTable(drawing.getTissusTable());
    short err = 0;
    if (version < 200) {
        CDbMarkerDirectServices::AdjustListesBreakDownOldVersion(drawing.getTissusTable(), drawing.Styles, &err);
        checkRepair(err);
    }
    if (version < 250) {
        bool severalLayers = false;
        drawing.Accumulation_Des_Quantites_Dans_Premier_Layer(&err, &severalLayers);
        checkRepair(err);
        drawing.Nettoyer_Layers_Excedants(&err);
        checkRepair(err);
        drawing.Corriger_Bundle_Des_GrPolys_Places(&err);
        checkRepair(err);
        // The answer comes from the accumulation step but is acted on only after the surplus
        // layers are cleaned and the bundles corrected.
        if (severalLayers)
            drawing.Eliminer_Les_Sens_Tissus_Du_Document();
    }
    if (version <= 300) {
        drawing.Update_Tissus_Nb_Grandeurs(&err);
        checkRepair(err);
    }
    short layer = 0;
    // Asked after the old layers have been merged and cleaned, since those steps can change the
    // answer. It also gives the layer number that the later calls use.
    const bool singleLayer = drawing.Document_Est_En_Mode_Mono_Layer(&err, &layer);
    checkRepair(err);
    // This applies to every version: the display lists are rebuilt after each reading, except in a
    // hybrid document.
    if (!drawing.Est_Document_Hybride()) {
        if (singleLayer)
            drawing.Regenerer_Liste_Display(layer, &err);
        else
            drawing.Regenerer_Liste_De_Display_En_Multi_Layers(&err);
        checkRepair(err);
    }
    if (version <= 249 && singleLayer) {
        drawing.Ajuster_Index_Grandeur_Display_Tissus_Groupes(layer, &err);
        checkRepair(err);
    }
    // Up to version 350 the blocking header ends before its block index, so lireEntete leaves that
    // field at a new group's value and the indexes are worked out here.
    if (version <= 350) {
        drawing.Indexer_Les_Blocking_Des_Pieces_Groupes_Polys(&err);
        checkRepair(err);
    }
}

} // namespace KivSystem
