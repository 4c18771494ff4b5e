/*
 * Reads the pattern file behind a linked style from its decrypted bytes held in memory. Control
 * runs from the header, which settles the version governing everything after it, to the file's own
 * nest, past the plan and on to the pieces. Conditions a caller may want to ask the user about
 * come back as flags, while damaged records are raised and leave through the reader door as one
 * format error. Traite_Open_Link_Pattern runs the same reading as a trial, shows what was raised
 * and keeps only the path and the flags.
 */
#include "Laybook/update/LinkedPatternReader.h"
#include "Laybook/update/LinkedPatternReader_p.h"

#include "KivCore/app/KivApplication.h"
#include "KivCore/core/Exceptions.h"
#include "Laybook/base/CoordinateBound.h"
#include "Laybook/io/KivIO.h"
#include "Laybook/io/StreamRoom.h"
#include "Laybook/marker/contours/ReaderDoor.h"
#include "Laybook/marker/document/Document.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/styles/StyleObject.h"
#include "Laybook/pattern/grading/Gradation.h"
#include "Laybook/pattern/groups/Groupe_Objet.h"
#include "Laybook/pattern/iterators/Iter_KIVSt.h"
#include "Laybook/pattern/outlines/Skip_Frames.h"
#include "Laybook/pattern/points/Point_KIV.h"
#include "Laybook/update/Crans_Utilisateur.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QIODevice>
#include <QTextCodec>

#include <cstring>
#include <exception>
#include <memory>

namespace KivSystem {

namespace {

// One text serves both the thrown error and the messages shown directly, so a bad file reads the
// same to the user whichever way it is refused.
QString invalidPatternFormatText()
{
    return QCoreApplication::translate("QCoreApplication", "Cannot open, the document has an invalid format.");
}

[[noreturn]] void throwInvalidPatternFormat()
{
    KIV_THROW(FormatError(invalidPatternFormatText()));
}

// QDataStream does not throw at the end of its data: it delivers zeros and keeps a bad status. The
// check therefore has to follow the reads, or missing bytes would pass for stored values.
void requirePatternStream(QDataStream& stream)
{
    if (stream.status() != QDataStream::Ok)
        throwInvalidPatternFormat();
}

qint16 readPatternInt16(QDataStream& stream)
{
    // The status is tested before the value is handed out; without that, a file cut off at the
    // group count would look like a pattern with no piece.
    qint16 value = 0;
    stream >> value;
    requirePatternStream(stream);
    return value;
}

void showLinkedPatternError(QString const& text)
{
    KivApplication::instance()->displayError(text, QString());
}

// The smallest group record: enough to refuse a count the bytes left cannot hold.
constexpr qint64 kSmallestGroupRecord = 2;

// The header walked; every refusal raises.
PatternFileHeader walkPatternFileHeader(QDataStream& stream, PatternHeaderMode mode, int programVersion)
{
    // StyleFile shares the thresholds of the refresh; LinkedFile alone follows the other set.
    const bool refresh = mode != PatternHeaderMode::LinkedFile;
    PatternFileHeader header;
    header.outerVersion = readPatternInt16(stream);
    // Judged before anything else is consumed, as the layout of a newer file is unknown to this
    // program.
    if (header.outerVersion > programVersion) {
        header.outcome = PatternFileHeader::TooNew;
        return header;
    }
    readPatternInt16(stream);
    header.version = header.outerVersion;
    // The 16-bit marker is read only from outer version 399 on, and is consumed even when it is 0.
    // A non-zero marker announces an embedded header, whose version then replaces the outer one
    // for all the later tests.
    if (header.outerVersion > 398 && readPatternInt16(stream) != 0) {
        header.version = CPlnt_Util_Base::skipHeader(stream, header.outerVersion);
        requirePatternStream(stream);
    }
    // A version below 0 is no version either: nothing says how such a file reads.
    if (header.version <= 0)
        throwInvalidPatternFormat();
    // The outer version decides here, not the embedded one: a linked file of outer version 398
    // stops, one of 399 goes on even if its embedded version is lower.
    if (!refresh && header.outerVersion <= 398) {
        header.outcome = PatternFileHeader::Unconvertible;
        return header;
    }
    const short v = header.version;
    // With version 4900 the refresh modes read this text and leave the tag untested, while the
    // linked mode reads no text and tests the tag. Moving either threshold shifts all the later
    // reads.
    if (v > (refresh ? 4800 : 4999)) {
        QString ignored;
        stream >> ignored;
        requirePatternStream(stream);
    }
    if (v > 309) {
        // The four raw bytes carry no terminator, so the comparisons and the conversion below are
        // given the length 4.
        char bytes[4] = {0, 0, 0, 0};
        if (stream.readRawData(bytes, 4) != 4)
            throwInvalidPatternFormat();
        readPatternInt16(stream);
        if (v <= (refresh ? 4800 : 4999)) {
            bool known = false;
            switch (mode) {
            case PatternHeaderMode::StyleFile:
                known = std::memcmp(bytes, "KIV1", 4) == 0 || std::memcmp(bytes, "KIV2", 4) == 0;
                break;
            case PatternHeaderMode::LinkedFile:
            case PatternHeaderMode::PatternRefresh: {
                const QString tag = oldFileCodec()->toUnicode(bytes, 4);
                known = tag == QLatin1String("KIV1") || tag == QLatin1String("KIV2");
                break;
            }
            }
            // The outcome is still Invalid, its initial value. A wrong tag is returned, not
            // raised, so each caller decides how to report it.
            if (!known)
                return header;
        }
    }
    // In linked mode only an embedded header can lead here, since outer versions up to 398 have
    // already returned. The two branches differ in the length prefix: QByteArray expects 32 bits,
    // the other branch reads 16.
    if (v <= 170) {
        if (refresh) {
            QByteArray ignored;
            stream >> ignored;
        } else {
            // A negative length would skip backwards.
            const qint16 length = readPatternInt16(stream);
            if (length < 0)
                return header;
            skipBytes(stream, length);
        }
        requirePatternStream(stream);
    }
    readPatternInt16(stream);
    if (v > 199)
        skipBytes(stream, 4);
    CPlnt_Util_Base::skipDisplayInfo(stream, v);
    requirePatternStream(stream);
    header.outcome = PatternFileHeader::Read;
    return header;
}

} // namespace

PatternFileHeader readPatternFileHeader(QDataStream& stream, PatternHeaderMode mode, int programVersion)
{
    // Tested outside the reader door, so that a stream without a device stays an assertion failure
    // and is not turned into a damaged file.
    KIV_ASSERT(stream.device() != nullptr);
    // The skippers refuse a stream that ends inside the embedded header or the display
    // information with errors of their own: for the readers of this header, all of
    // them are a header cut short or damaged.
    return throughReaderDoor([&] { return walkPatternFileHeader(stream, mode, programVersion); },
                             [](ReadingRefusal const&) -> PatternFileHeader { throwInvalidPatternFormat(); });
}

void KIV_Skip_Plan(QDataStream& stream, short version)
{
    KIV_ASSERT(stream.device() != nullptr);
    // Files up to version 310 have no frame sets and start directly with the group count. A
    // negative count of sets skips nothing, because the loop does not run.
    if (version > 310) {
        const qint16 frameSets = readPatternInt16(stream);
        for (qint16 i = 0; i < frameSets; ++i) {
            t_Skip_Frames::Skip_Frame_Set(stream, version);
            requirePatternStream(stream);
        }
    }
    const qint16 groups = readPatternInt16(stream);
    if (groups <= 0)
        return;
    // A single scratch group takes in every skipped record. Its deleter calls Detruire_Groupe, so
    // it is released as well when a cut-short record raises.
    std::unique_ptr<Groupe_Objet, void (*)(Groupe_Objet*)> scratch(Nouveau_Groupe(false),
                                                                   [](Groupe_Objet* g) { Detruire_Groupe(&g); });
    QString ignored;
    for (qint16 i = 0; i < groups; ++i) {
        scratch->Skip(stream, version, false, ignored, ignored);
        requirePatternStream(stream);
    }
}

bool gradedPointsAdmitted(CDbPieceObject* piece, t_Gradation const& nest)
{
    KIV_ASSERT(piece != nullptr);
    // A nest may hold thousands of sizes: they are counted once for all the points,
    // not walked again for each position.
    t_Positions_Par_Grandeur positions(nest);
    t_Iter_Vecteur_Groupe points;
    points.Debut(piece);
    t_Point_KIV* point = nullptr;
    while (points.Suivant(point)) {
        // The base position is tested on its own because the loop over the sizes does not run when
        // the point has no size to grade.
        if (!Coordonnee_Admise(point->x) || !Coordonnee_Admise(point->y))
            return false;
        // A point graded irregularly in a nest of fewer sizes is read as it was.
        const short last = positions.Derniere_Grandeur(*point);
        for (short size = 1; size <= last; ++size) {
            const t_Point2D graded = positions.Position(*point, size);
            if (!Coordonnee_Admise(graded.x) || !Coordonnee_Admise(graded.y))
                return false;
        }
    }
    return true;
}

namespace {

// The file's bytes read for Lecture_De_Pieces_Linked_Pattern, its outputs cleared;
// every refusal of the records raises.
bool readLinkedPattern(CDbMarkerDrawing* drawing, CDbStyleObject* style, bool checkOnly, QByteArray const& data,
                       t_Gradation** nest, CDbPiecesObjectTable* table, bool* undefinedNest, bool* noPiece,
                       bool* desizing, bool* otherSizeCount, bool* noFabric, bool* notConvertible)
{
    // A stream built on a byte array is read-only over a seekable buffer, which the step back at
    // the piece count relies on.
    QDataStream stream(data);
    setupRecordStream(stream);

    const PatternFileHeader header =
        readPatternFileHeader(stream, PatternHeaderMode::LinkedFile, KivApplication::instance()->version());
    // True with notConvertible set means the file was understood but cannot be used; false means
    // it is no valid pattern. An old linked file sets the flag silently, whereas a file that is
    // too new also shows a message.
    switch (header.outcome) {
    case PatternFileHeader::TooNew:
        showLinkedPatternError(QCoreApplication::translate("QCoreApplication", "This file cannot be converted."));
        *notConvertible = true;
        return true;
    case PatternFileHeader::Unconvertible:
        *notConvertible = true;
        return true;
    case PatternFileHeader::Invalid:
        showLinkedPatternError(invalidPatternFormatText());
        return false;
    case PatternFileHeader::Read:
        break;
    }
    const short v = header.version;

    // The nest belongs to this pointer until one of the two release calls, so an exception in the
    // records frees it and the caller's pointer stays null.
    std::unique_ptr<t_Gradation> fileNest(t_Gradation::read(stream, v));
    KIV_ASSERT(fileNest != nullptr);
    *undefinedNest = !fileNest->Nid_De_Gradation_Defini();
    if (!*undefinedNest)
        *desizing = fileNest->Nid_Avec_Desizing();
    // A style without a nest counts as 0 sizes: a file with 5 sizes then differs, and the reading
    // stops before the pieces.
    t_Gradation const* styleNest = style->Get_Grading_Style();
    *otherSizeCount = fileNest->Nid_Nb_Grandeurs() != (styleNest != nullptr ? styleNest->Nid_Nb_Grandeurs() : 0);
    // These flags end the reading with true, an untouched table and no nest for the caller;
    // noPiece and noFabric have not been judged by then.
    if (*undefinedNest || *desizing || *otherSizeCount)
        return true;

    KIV_Skip_Plan(stream, v);
    // The count is looked at, then read again from the same place. Only a pattern with no piece
    // leaves at the first look, and it still hands its nest over.
    const qint64 countPosition = stream.device()->pos();
    if (readPatternInt16(stream) == 0) {
        *noPiece = true;
        *nest = fileNest.release();
        return true;
    }
    stream.device()->seek(countPosition);
    const qint16 count = readPatternInt16(stream);
    // The count comes from the file and drives both the reservation and the loop. At 2 bytes a
    // record, a count of 30000 needs 60000 bytes still to come, or it is refused.
    if (count < 0 || !streamCanHold(stream, count, kSmallestGroupRecord)) {
        showLinkedPatternError(invalidPatternFormatText());
        return false;
    }

    // Pieces join the table whole: a record that fails takes its piece with it.
    table->reserve(table->size() + count);
    for (qint16 i = 0; i < count; ++i) {
        std::unique_ptr<CDbPieceObject> piece(CDbPieceObject::Create_Piece_Vide());
        // The piece is read against the nest of the file, not that of the style, because its
        // gradings were written for the former.
        piece->Read(fileNest.get(), QString(), stream, v, nullptr, nullptr, nullptr, true, nullptr);
        requirePatternStream(stream);
        // Judged before the piece is changed or joins the table; the throw destroys this piece and
        // leaves the earlier ones where they are.
        if (!gradedPointsAdmitted(piece.get(), *fileNest))
            throwInvalidPatternFormat();
        if (v > 4799)
            piece->Construct_User_Notch_Sur_Groupe(fileNest.get());
        piece->Inverser_KIV_Piece();
        piece->Mettre_Strings_KIV_Piece_Info();
        table->append(piece.release());
    }

    // One piece naming one fabric of the style is enough. The style stores 1-based fabric numbers,
    // so 3 is looked up at position 2, and numbers outside the table or empty entries are passed
    // over.
    bool matched = false;
    CDbTissusObjectTable& fabrics = drawing->getTissusTable();
    for (CDbPieceObject const* piece : qAsConst(*table)) {
        const QString fabricText = piece->Get_KIV_Piece_String(CDbPieceInfo::e_Info_Tissu);
        for (short k = 0; k < style->Get_Nb_LGL() && !matched; ++k) {
            const short index = style->Get_Index_Tissu_L_BreakDowns(k);
            if (index >= 1 && index <= fabrics.size() && fabrics.at(index - 1) != nullptr)
                matched = fabrics.at(index - 1)->Nom == fabricText;
        }
        if (matched)
            break;
    }
    *noFabric = !matched;

    // A trial still reads all the pieces, as damage and missing fabrics show only there; the
    // pieces are dropped once judged.
    if (checkOnly && !table->isEmpty())
        table->clearContents();
    *nest = fileNest.release();
    return true;
}

} // namespace

bool Lecture_De_Pieces_Linked_Pattern(CDbMarkerDrawing* drawing, short styleNumber, bool checkOnly, QString path,
                                      t_Gradation** nest, CDbPiecesObjectTable* table, bool* undefinedNest,
                                      bool* noPiece, bool* desizing, bool* otherSizeCount, bool* noFabric,
                                      bool* notConvertible, QString const& password)
{
    KIV_ASSERT(drawing != nullptr && nest != nullptr && table != nullptr);
    KIV_ASSERT(undefinedNest && noPiece && desizing && otherSizeCount && noFabric && notConvertible);
    *undefinedNest = *noPiece = *desizing = *otherSizeCount = *noFabric = *notConvertible = false;
    // Style numbers start at 1 and positions at 0: style 1 is found at position 0.
    CDbStyleObject* style = drawing->Avoir_Style(short(styleNumber - 1));
    KIV_ASSERT(style != nullptr);
    // Kept even when the reading fails: the user typed it for this file.
    style->setLinkedFilePassword(password);
    *nest = nullptr;
    // An empty path gives false with no message and with all the flags down; the password has
    // already been stored on the style.
    if (path.isEmpty())
        return false;
    QByteArray data;
    if (!Document::getDecryptedFileData(data, path, password))
        return false;
    // Whatever the records raise on the file's bytes is the file's damage, refused as
    // one; the table keeps only whole pieces. A piece past the bound of V and U notches
    // is refused with its own line, which names it.
    return throughReaderDoor(
        [&] {
            return readLinkedPattern(drawing, style, checkOnly, data, nest, table, undefinedNest, noPiece, desizing,
                                     otherSizeCount, noFabric, notConvertible);
        },
        [](ReadingRefusal const&) -> bool {
            // The bare throw passes on the exception being handled with its own text, where the
            // line below would replace it with the general format error.
            if (Est_Refus_Crans_Coupes())
                throw;
            throwInvalidPatternFormat();
        });
}

// Tries a file before it is linked: the result tells whether the path was stored, not whether the
// file is usable. A file that raised also gives true, with notConvertible set, so callers have to
// look at the flags as well.
bool CDbMarkerDrawing::Traite_Open_Link_Pattern(short style, QString* path, bool* undefinedNest, bool* noPiece,
                                                bool* desizing, bool* otherSizeCount, bool* noFabric,
                                                bool* notConvertible, QString const& file, QString const& password)
{
    KIV_ASSERT(path != nullptr);
    // Table and nest are declared outside the try block so that the cleanup below covers a normal
    // return and an exception alike.
    CDbPiecesObjectTable table;
    t_Gradation* nest = nullptr;
    bool read = false;
    bool raised = false;
    try {
        read = Lecture_De_Pieces_Linked_Pattern(this, style, true, file, &nest, &table, undefinedNest, noPiece,
                                                desizing, otherSizeCount, noFabric, notConvertible, password);
    } catch (std::exception const& e) {
        raised = true;
        showLinkedPatternError(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        raised = true;
        showLinkedPatternError(QCoreApplication::translate("KivSystem::KivApplication", "Unexpected Error"));
    }
    if (nest != nullptr)
        Detruire_Gradation(&nest);
    table.clearContents();
    // A file that raised an error is not one to link to, whatever the other flags say.
    if (raised && notConvertible != nullptr)
        *notConvertible = true;
    if ((read || raised) && !file.isEmpty()) {
        *path = file;
        return true;
    }
    return false;
}

} // namespace KivSystem
