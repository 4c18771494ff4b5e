// The two readers of pattern files of the pattern refresh, the nest check they share
// and the clipboard's pieces taken into the refresh record.

#include "Laybook/commands/PatternRefreshCommand.h"

#include "KivCore/app/KivApplication.h"
#include "KivCore/app/ModalHook.h"
#include "KivCore/core/Exceptions.h"
#include "Laybook/base/LegacyExceptions.h"
#include "Laybook/io/KivIO.h"
#include "Laybook/io/StreamRoom.h"
#include "Laybook/marker/contours/ReaderDoor.h"
#include "Laybook/marker/document/Document.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/LayerObject.h"
#include "Laybook/marker/fabrics/NewTissusObject.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/styles/NewStyleObject.h"
#include "Laybook/marker/styles/PieceRefreshObject.h"
#include "Laybook/marker/styles/StyleObject.h"
#include "Laybook/pattern/grading/Gradation.h"
#include "Laybook/pattern/groups/Groupe_Objet.h"
#include "Laybook/support/LibStrings.h"
#include "Laybook/update/Crans_Utilisateur.h"
#include "Laybook/update/LinkedPatternReader.h"
#include "Laybook/update/MatchPatternDialog.h"
#include "Laybook/update/PatternPieceScrap.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDialog>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>

namespace KivSystem {

// Named rather than anonymous: the library is built in unity batches.
namespace RefreshReading {

// The smallest group record: a count the bytes left cannot hold is refused before
// anything is reserved for it.
constexpr qint64 kSmallestGroupRecord = 2;

QString invalidFormatText()
{
    return PatternRefreshCommand::tr("Cannot open, the document has an invalid format.");
}

void showError(QString const& text)
{
    KivApplication::instance()->displayError(text);
}

void showWarning(QString const& text)
{
    KivApplication::instance()->displayWarning(text);
}

void requireStream(QDataStream& stream)
{
    if (stream.status() != QDataStream::Ok)
        KIV_THROW(FormatError(invalidFormatText()));
}

qint16 readInt16(QDataStream& stream)
{
    qint16 value = 0;
    stream >> value;
    requireStream(stream);
    return value;
}

// Pieces read so far: freed unless handed over.
struct PieceBatch
{
    CDbPiecesObjectTable pieces;
    ~PieceBatch() { pieces.clearContents(); }
};

// What both readers know once the header, the nest and the plan are behind them.
struct PatternWalk
{
    short version = 0;
    // Owned until handed on.
    std::unique_ptr<t_Gradation> nest;
    bool undefinedNest = false;
    bool desizing = false;
    qint64 groupsPosition = 0;
    qint16 groupCount = 0;
};

// Where RefreshOpenPattern answers.
struct RefreshOutputs
{
    bool* undefinedNest;
    bool* noPiece;
    bool* desizing;
    bool* notDone;
};

// The header up to the nest. False after the message its outcome calls for.
bool walkHeader(QDataStream& stream, PatternHeaderMode mode, short* version)
{
    const PatternFileHeader header = readPatternFileHeader(stream, mode, KivApplication::instance()->version());
    switch (header.outcome) {
    case PatternFileHeader::TooNew:
        showError(PatternRefreshCommand::tr("This file cannot be converted."));
        return false;
    case PatternFileHeader::Invalid:
    case PatternFileHeader::Unconvertible:
        showError(invalidFormatText());
        return false;
    case PatternFileHeader::Read:
        break;
    }
    *version = header.version;
    return true;
}

// The nest just read, brought into range and judged.
void takeNest(PatternWalk& walk, QDataStream& stream)
{
    walk.nest.reset(t_Gradation::read(stream, walk.version));
    requireStream(stream);
    KIV_ASSERT(walk.nest != nullptr);
    Valide_Nid_En_Lecture_Pattern(walk.nest.get(), false);
    walk.undefinedNest = !walk.nest->Nid_De_Gradation_Defini();
    if (!walk.undefinedNest)
        walk.desizing = walk.nest->Nid_Avec_Desizing();
}

// The plan skipped: where the group count stands and what it says.
void takeGroupCount(PatternWalk& walk, QDataStream& stream)
{
    KIV_Skip_Plan(stream, walk.version);
    walk.groupsPosition = stream.device()->pos();
    walk.groupCount = readInt16(stream);
}

// The group count read again at its position, checked against the bytes left.
qint16 groupCountAt(QDataStream& stream, qint64 position)
{
    if (!stream.device()->seek(position))
        KIV_THROW(FormatError(invalidFormatText()));
    const qint16 count = readInt16(stream);
    if (count < 0 || !streamCanHold(stream, count, kSmallestGroupRecord))
        KIV_THROW(FormatError(invalidFormatText()));
    return count;
}

// The file opened for the length of a read without blocking: a FIFO, a device or a
// folder is refused instead of waiting for a writer. Empty text when it is open.
QString openForReading(QString const& path, QFile& file)
{
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return qt_error_string(errno);
    struct stat status;
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        const int reason = S_ISDIR(status.st_mode) ? EISDIR : ENXIO;
        ::close(descriptor);
        return qt_error_string(reason);
    }
    if (!file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        return file.errorString();
    }
    return QString();
}

// Everything after the header: the nest, the plan skipped, the style the user
// matches the file with and the pieces. Raises whatever the libraries raise on the
// file's bytes; RefreshOpenPattern makes that its refusal.
void readAfterHeader(CDbMarkerDrawing* drawing, QString const& path, QDataStream& stream, PatternWalk& walk,
                     RefreshOutputs const& out, QWidget* parent)
{
    CDbPatternRefreshObject* const record = drawing->Pattern_Refresh;
    takeNest(walk, stream);
    // The record holds the opened nest from here on, whatever the tests below say.
    t_Gradation* const openedNest = walk.nest.release();
    record->Set_Nid_Du_Patron_Ouvert(openedNest);
    *out.undefinedNest = walk.undefinedNest;
    if (!walk.undefinedNest)
        *out.desizing = walk.desizing;
    if (walk.undefinedNest || walk.desizing)
        return;

    takeGroupCount(walk, stream);
    if (walk.groupCount == 0) {
        *out.noPiece = true;
        return;
    }

    const short fabricCount = drawing->Get_Nb_Tissus();
    short code = 0;
    const short layerCount = drawing->Nombre_De_Layers_Du_Document(&code);
    KIV_ASSERT(code == 0);
    CDbNewStyleObject description(path, -3, walk.version, 1, long(walk.groupsPosition),
                                  new t_Gradation(openedNest), fabricCount, layerCount);

    MatchPatternDialog dialog(drawing, record->Style_Genere, description, parent);
    if (execModal(dialog) != QDialog::Accepted)
        return;
    const short chosen = dialog.chosenStyle();
    if (chosen < 0)
        return;

    // Everything the choice decides is prepared apart and handed to the record only once
    // the pieces are read: a refused file leaves the record as it was.
    std::unique_ptr<CDbStyleObject> generated;
    CDbStyleObject* style = nullptr;
    t_Gradation* nestInUse = nullptr;
    if (chosen >= 1) {
        style = drawing->Avoir_Style(short(chosen - 1));
        nestInUse = style->Get_Grading_Style();
    } else if (record->Style_Genere != nullptr) {
        // The style generated by an earlier opening stands for this pattern too.
        style = record->Style_Genere;
        nestInUse = style->Get_Grading_Style();
    } else {
        nestInUse = openedNest;
        CDbStyleObject* made = nullptr;
        description.Genere_Un_Style(fabricCount, layerCount, &made);
        generated.reset(made);
        style = made;
        for (short i = 1; i <= style->Get_Nb_LGL(); ++i) {
            if (i <= description.Get_Nb_LGL())
                description.Set_Index_Tissu(short(i - 1), i);
            style->Set_Index_Tissu_L_BreakDowns(short(i - 1), i);
        }
    }
    if (generated == nullptr) {
        const short lists = std::min(style->Get_Nb_LGL(), description.Get_Nb_LGL());
        for (short i = 0; i < lists; ++i)
            description.Set_Index_Tissu(i, style->Get_Index_Tissu_L_BreakDowns(i));
    }

    t_Gradation* const readNest = description.Gradation;
    PieceBatch batch;
    const qint16 count = groupCountAt(stream, walk.groupsPosition);
    batch.pieces.reserve(count);
    for (qint16 i = 0; i < count; ++i) {
        std::unique_ptr<CDbPieceObject> piece(CDbPieceObject::Create_Piece_Vide());
        piece->Read(readNest, path, stream, walk.version, nullptr, nullptr, nullptr, true, nullptr);
        requireStream(stream);
        if (!gradedPointsAdmitted(piece.get(), *readNest))
            KIV_THROW(FormatError(invalidFormatText()));
        if (walk.version > 4799)
            piece->Construct_User_Notch_Sur_Groupe(readNest);
        piece->Inverser_KIV_Piece();
        piece->Mettre_Strings_KIV_Piece_Info();
        batch.pieces.append(piece.release());
    }
    // Completing measures each size of a piece: a piece without an outline, or whose
    // outline holds no point, has nothing to measure and is refused with the records
    // that cannot be read. Only the batch's pieces change.
    for (CDbPieceObject* piece : qAsConst(batch.pieces)) {
        short err = 0;
        const short result = piece->Completer_Info_Piece_Marker(drawing, drawing->Get_Tissu_Courant(), style, readNest,
                                                                chosen, true, &err);
        KIV_ASSERT(result == 0 && err == 0);
    }

    record->Nid_Cible = nestInUse;
    if (generated != nullptr)
        record->Style_Genere = generated.release();
    // Entries may still hold pieces of an earlier opening as their new pieces: those
    // stay with the record until it goes.
    for (CDbPieceObject* piece : qAsConst(record->Pieces_Ouvertes))
        record->Pieces_Ouvertes_Remplacees.append(piece);
    record->Pieces_Ouvertes.clear();
    record->Pieces_Ouvertes.swap(batch.pieces);
    *out.notDone = false;
}

} // namespace RefreshReading

void Valide_Nid_En_Lecture_Pattern(t_Gradation* nest, bool)
{
    KIV_ASSERT(nest != nullptr);
    if (nest->Index_Desizing < 0)
        nest->Index_Desizing = 1;
    if (nest->Index_Desizing > nest->Nid_Nb_Grandeurs())
        nest->Index_Desizing = nest->Nid_Nb_Grandeurs();
}

void PatternRefreshCommand::RefreshOpenPattern(CDbMarkerDrawing* drawing, QString path, bool* undefinedNest,
                                               bool* noPiece, bool* desizing, bool* notDone, QWidget* parent,
                                               QString const& password)
{
    KIV_ASSERT(drawing != nullptr && undefinedNest != nullptr && noPiece != nullptr && desizing != nullptr
               && notDone != nullptr);
    KIV_ASSERT(drawing->Pattern_Refresh != nullptr);
    *notDone = true;
    if (path.isEmpty())
        return;
    QByteArray data;
    if (!Document::getDecryptedFileData(data, path, password))
        return;
    QDataStream stream(data);
    setupRecordStream(stream);
    KIV_ASSERT(stream.device() != nullptr);
    stream.device()->seek(0);

    // A version 0 or a header cut short raises FormatError to the caller.
    RefreshReading::PatternWalk walk;
    if (!RefreshReading::walkHeader(stream, PatternHeaderMode::PatternRefresh, &walk.version))
        return;
    // The record readers refuse some damaged fields as errors of state (an irregular
    // grading's base size below one, an unknown identifier): from a file every kind is
    // damage, and the file is refused with the usual message.
    const RefreshReading::RefreshOutputs out{undefinedNest, noPiece, desizing, notDone};
    // A piece past the bound of V and U notches is refused with its own line, which
    // names it.
    throughReaderDoor([&] { RefreshReading::readAfterHeader(drawing, path, stream, walk, out, parent); },
                      [](ReadingRefusal const& refusal) {
                          RefreshReading::showError(Est_Refus_Crans_Coupes() ? refusal.reason
                                                                             : RefreshReading::invalidFormatText());
                      });
}

bool PatternRefreshCommand::LoadStyFile(QString path, CDbNewTissusObjectTableTable* fabricLists,
                                        CDbNewStyleObjectTable* styles, CDbLayerObjectTable* layers,
                                        QString const& password)
{
    KIV_ASSERT(fabricLists != nullptr && styles != nullptr && layers != nullptr);
    KivApplication* const app = KivApplication::instance();
    // One codec for the whole file: older files must not switch codecs midway.
    RelayBaton const session = app->beginCompatSession();
    QFile file;
    const QString openError = RefreshReading::openForReading(path, file);
    if (!openError.isEmpty()) {
        RefreshReading::showError(openError);
        return false;
    }
    if (path.isEmpty())
        return false;
    QByteArray data;
    if (!Document::getDecryptedFileData(data, path, password))
        return false;
    QDataStream stream(data);
    setupRecordStream(stream);
    KIV_ASSERT(stream.device() != nullptr);
    stream.device()->seek(0);

    RefreshReading::PatternWalk walk;
    std::unique_ptr<CDbNewTissusObjectTable> list;
    // Descriptions made for this file and not yet in any list.
    std::vector<std::unique_ptr<CDbNewTissusObject>> made;
    const short layerCount = short(layers->size());
    const bool described = throughReaderDoor(
        [&] {
            if (!RefreshReading::walkHeader(stream, PatternHeaderMode::StyleFile, &walk.version))
                return false;
            RefreshReading::takeNest(walk, stream);
            if (walk.undefinedNest || walk.desizing) {
                RefreshReading::showWarning(QCoreApplication::translate(
                    "QCoreApplication", "Cannot open this document, because it contains a temporary desizing."));
                return false;
            }
            RefreshReading::takeGroupCount(walk, stream);
            if (walk.groupCount == 0) {
                RefreshReading::showWarning(tr("Cannot open this document, because there is no piece."));
                return false;
            }
            const qint16 count = RefreshReading::groupCountAt(stream, walk.groupsPosition);
            list.reset(new CDbNewTissusObjectTable());
            std::unique_ptr<Groupe_Objet, void (*)(Groupe_Objet*)> scratch(
                Nouveau_Groupe(true), [](Groupe_Objet* g) { Detruire_Groupe(&g); });
            for (qint16 i = 0; i < count; ++i) {
                QString fabricName;
                QString pieceName;
                scratch->Skip(stream, walk.version, true, fabricName, pieceName);
                RefreshReading::requireStream(stream);
                if (fabricName.isEmpty())
                    fabricName = LIB_Avoir_Texte(strUtilStrings, 1);
                if (list->Est_Dans_L_Tissus_New_Actuelle(fabricName))
                    continue;
                CDbNewTissusObject* description = nullptr;
                if (!fabricLists->Est_Dans_New_Tissus_Ouverts(fabricName, &description)) {
                    made.emplace_back(new CDbNewTissusObject(layerCount, fabricName, QString()));
                    description = made.back().get();
                }
                list->append(description);
            }
            return true;
        },
        [](ReadingRefusal const&) {
            RefreshReading::showError(RefreshReading::invalidFormatText());
            return false;
        });
    if (!described)
        return false;

    const short fabricCount = short(list->size());
    std::unique_ptr<CDbNewStyleObject> style(new CDbNewStyleObject(
        path, -3, walk.version, 1, long(walk.groupsPosition), walk.nest.release(), fabricCount, layerCount));
    style->setTextCodecIndex(app->currentLangForCompat().first);
    styles->reserve(styles->size() + 1);
    fabricLists->reserve(fabricLists->size() + 1);
    // Nothing below can fail: the lists take what this file described.
    styles->push_back(style.release());
    fabricLists->append(list.release());
    for (std::unique_ptr<CDbNewTissusObject>& description : made)
        description.release();
    return true;
}

void PatternRefreshCommand::updateClipBoard(CDbMarkerDrawing* drawing)
{
    try {
        Desk_Scrap_Dans_Refresh_Scrap(drawing);
    } catch (t_Exception_Scrap const&) {
    } catch (t_Exception_IO const&) {
    }
}

} // namespace KivSystem
