/*
 * Carries one piece between the drawing's scrap record, Pattern_Refresh, and the system clipboard.
 * Remplit_Buffer writes the version, name, size nest and piece as one binary record, first
 * converting the piece when the scrap holds it in Piece_Scrap. In the other direction the scrap is
 * emptied, the record is checked field by field, and the nest and piece are handed over only after
 * the last check. Fields must be read in the order they are written, and the nest comes before the
 * piece because reading and writing a piece both need it.
 */
#include "Laybook/update/PatternPieceScrap.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/LegacyExceptions.h"
#include "Laybook/io/Gest_Num_Vers.h"
#include "Laybook/io/KivIO.h"
#include "Laybook/marker/contours/ReaderDoor.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/pieces/Pieces_Cut_Down.h"
#include "Laybook/marker/styles/NewStyleObject.h"
#include "Laybook/marker/styles/PieceRefreshObject.h"
#include "Laybook/marker/styles/StyleObject.h"
#include "Laybook/pattern/grading/Gradation.h"
#include "Laybook/pattern/outlines/Skip_Frames.h"
#include "Laybook/support/Librairie.h"
#include "Laybook/update/MarkerUpdate.h"

#include <QBuffer>
#include <QClipboard>
#include <QCoreApplication>
#include <QDataStream>
#include <QGuiApplication>
#include <QMimeData>

#include <memory>

namespace KivSystem {

namespace {

// The first data version whose records carry the reserved text and field.
constexpr short kFirstScrapVersion = 5000;

QString scrapText(char const* text)
{
    return QCoreApplication::translate("QCoreApplication", text);
}

[[noreturn]] void failScrap(char const* text)
{
    KIV_THROW(FatalError(scrapText(text)));
}

QClipboard* systemClipboard()
{
    KIV_ASSERT(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr);
    return QGuiApplication::clipboard();
}

CDbPatternRefreshObject* scrapRecordOf(CDbMarkerDrawing* drawing)
{
    KIV_ASSERT(drawing != nullptr && drawing->Pattern_Refresh != nullptr);
    return drawing->Pattern_Refresh;
}

void emptyScrapOrFail(CDbMarkerDrawing* drawing)
{
    short err = 0;
    Vider_Scrap_Privee(drawing, &err);
    if (err != 0)
        failScrap("Unexpected error.");
}

// The fabric and layer counts a new style of the scrap is made for.
void scrapCounts(CDbMarkerDrawing* drawing, short* fabrics, short* layers)
{
    *fabrics = drawing->Get_Nb_Tissus();
    short err = 0;
    *layers = drawing->Nombre_De_Layers_Du_Document(&err);
    if (err != 0)
        failScrap("Unexpected error:invalid layers.");
}

// A field read from clipboard data: a short stream is a damaged record.
void requireScrapStream(QDataStream& stream)
{
    if (stream.status() != QDataStream::Ok)
        throw t_Exception_IO(0);
}

struct ScrapOwnedStyle
{
    void operator()(CDbStyleObject* style) const { delete style; }
};

} // namespace

QString patternPieceMimeType()
{
    // The text is translated at the first call and then kept, so a translator installed later does
    // not change the format name.
    static const QString text = QCoreApplication::translate("QCoreApplication", "application/kivs");
    return text;
}

QString patternPieceMimeTypeOld()
{
    static const QString text = QCoreApplication::translate("QCoreApplication", "KIV System");
    return text;
}

bool validDataPresent()
{
    // Without a GUI application there is no clipboard to ask; the answer is false here, where
    // systemClipboard would assert.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr)
        return false;
    QMimeData const* data = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    return data != nullptr && (data->hasFormat(patternPieceMimeType()) || data->hasFormat(patternPieceMimeTypeOld()));
}

void Refresh_Scrap_Dans_Desk_Scrap(CDbMarkerDrawing* drawing)
{
    if (drawing == nullptr || drawing->Pattern_Refresh == nullptr)
        return;
    CDbPatternRefreshObject const* scrap = drawing->Pattern_Refresh;
    // Remplit_Buffer asserts on a missing nest and throws when neither piece is set, so a scrap
    // with nothing to copy ends here and the clipboard keeps its content.
    if (scrap->Nid_Scrap == nullptr || (scrap->Piece_Marker_Scrap == nullptr && scrap->Piece_Scrap == nullptr))
        return;
    Remplit_Buffer(drawing);
}

void Remplit_Buffer(CDbMarkerDrawing* drawing)
{
    CDbPatternRefreshObject* scrap = scrapRecordOf(drawing);
    // Exactly one of the two pieces must be set: the comparison is true, and throws, both when
    // neither is there and when both are.
    if ((scrap->Piece_Marker_Scrap != nullptr) == (scrap->Piece_Scrap != nullptr))
        failScrap("Unexpected error!");
    CDbPieceObject* markerPiece = scrap->Piece_Marker_Scrap;
    // A marker piece that meets either test ends the copy without an error, and the clipboard
    // keeps what it held.
    if (markerPiece != nullptr && (Piece_Passee_Par_Decoupe(markerPiece) || markerPiece->A_CutDown_Piece()))
        return;
    KIV_ASSERT(scrap->Nid_Scrap != nullptr);

    const short version = t_Gest_Num_Vers::Get_Numero_Version(e_App_Patronage);
    QByteArray bytes;
    {
        // The buffer and stream live only in this block, so nothing still writes to bytes when it
        // goes to the clipboard.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QDataStream stream(&buffer);
        setupRecordStream(stream);
        stream << qint16(version);
        // An empty text, never a null one: peers read the four zero bytes.
        if (version >= kFirstScrapVersion)
            writeString(stream, version, QLatin1String(""));
        stream << qint16(LIB_Avoir_Mode_Courant());
        Detail::writePascalString(stream, scrap->Nom_Scrap.toLocal8Bit());
        scrap->Nid_Scrap->write(stream, version);
        if (version >= kFirstScrapVersion)
            stream << qint16(0);
        // This 1 is the flag that takeScrapRecord refuses when it is 0. The 1 after the empty set
        // block is the piece count, and the reader accepts no other value.
        stream << qint16(1);
        t_Skip_Frames::Ecrire_Aucun_Set(stream);
        stream << qint16(1);
        if (markerPiece != nullptr) {
            markerPiece->Write(stream, nullptr, scrap->Nid_Scrap, version);
        } else {
            // The converted piece is a new object owned here and freed once written; the scrap
            // keeps its own piece.
            std::unique_ptr<CDbPieceObject> converted(Conversion_Piece_KIV_En_Piece_Mk(drawing, scrap->Piece_Scrap));
            converted->Write(stream, nullptr, scrap->Nid_Scrap, version);
        }
    }
    auto* data = new QMimeData();
    data->setData(patternPieceMimeType(), bytes);
    // The clipboard takes ownership of the mime data, so it is not deleted here.
    systemClipboard()->setMimeData(data, QClipboard::Clipboard);
}

void Desk_Scrap_Dans_Refresh_Scrap(CDbMarkerDrawing* drawing)
{
    // A null drawing skips this assertion on purpose of the next call: Vider_Scrap_Privee reports
    // 3001 for it, which emptyScrapOrFail turns into a FatalError.
    if (drawing != nullptr)
        scrapRecordOf(drawing);
    emptyScrapOrFail(drawing);
    Remplit_Refresh_Scrap(drawing);
}

void Vider_Scrap_Privee(CDbMarkerDrawing* drawing, short* err)
{
    KIV_ASSERT(err != nullptr);
    *err = 0;
    if (drawing == nullptr) {
        *err = 3001;
        return;
    }
    CDbPatternRefreshObject* scrap = scrapRecordOf(drawing);
    // Style_A_Apparier is left alone, as takeScrapRecord still reads it after the scrap has been
    // emptied. Version_Scrap and Mode_Scrap also keep their values.
    scrap->Nom_Scrap = QLatin1String("");
    if (scrap->Nid_Scrap != nullptr)
        Detruire_Gradation(&scrap->Nid_Scrap);
    // The marker piece is only forgotten, while Piece_Scrap is deleted: the scrap owns the second
    // but not the first.
    scrap->Piece_Marker_Scrap = nullptr;
    delete scrap->Piece_Scrap;
    scrap->Piece_Scrap = nullptr;
}

namespace {

// The record on the clipboard into the scrap; raises on a cut or damaged record.
void takeScrapRecord(CDbMarkerDrawing* drawing, CDbPatternRefreshObject* scrap, QByteArray const& bytes)
{
    QDataStream stream(bytes);
    setupRecordStream(stream);
    qint16 version = 0;
    stream >> version;
    // A version below 5000, or one that cannot be read, returns without touching the scrap. A
    // version above the placement application's own is refused further down, once the reserved
    // text has been read.
    if (stream.status() != QDataStream::Ok || version < kFirstScrapVersion)
        return;

    // What was read is freed with these owners when the record is refused.
    std::unique_ptr<t_Gradation> nest;
    std::unique_ptr<CDbPieceObject> piece;
    QString reserved;
    stream >> reserved;
    requireScrapStream(stream);
    if (version > t_Gest_Num_Vers::Get_Numero_Version(e_App_Placement)) {
        emptyScrapOrFail(drawing);
        return;
    }
    qint16 mode = 0;
    QByteArray nameBytes;
    stream >> mode;
    nameBytes = Detail::readPascalString(stream);
    requireScrapStream(stream);
    // The name ends at its first zero byte: the bytes A, B, 0, C give "AB". A name that starts
    // with zero becomes empty and takes the default below.
    const qsizetype zero = nameBytes.indexOf('\0');
    if (zero >= 0)
        nameBytes.truncate(zero);
    // Peers write the name in their local 8-bit encoding and read it back so.
    QString name = QString::fromLatin1(nameBytes);
    if (name.isEmpty())
        name = QStringLiteral("Unitiled");

    nest.reset(t_Gradation::read(stream, version));
    requireScrapStream(stream);
    // A record that reads well but holds an unusable nest empties the scrap and returns normally;
    // only a stream that fails raises.
    if (nest == nullptr || !nest->Nid_De_Gradation_Defini() || nest->Nid_Avec_Desizing()) {
        emptyScrapOrFail(drawing);
        return;
    }
    qint16 flag = 0;
    qint16 count = 0;
    // These two bytes are the reserved field written after the nest. Versions without it have
    // already returned, so the skip needs no condition.
    skipBytes(stream, 2);
    stream >> flag;
    requireScrapStream(stream);
    t_Skip_Frames::Sauter_Sets(Formats_Sets_101, stream, version);
    requireScrapStream(stream);
    stream >> count;
    requireScrapStream(stream);
    if (flag == 0 || count != 1) {
        emptyScrapOrFail(drawing);
        return;
    }

    short fabrics = 0;
    short layers = 0;
    scrapCounts(drawing, &fabrics, &layers);
    // The style gets its own copy of the nest, so the original can still go to the scrap at the
    // end.
    CDbNewStyleObject newStyle(name, 0, version, 0, 0, new t_Gradation(nest.get()), fabrics, layers);
    if (scrap->Style_A_Apparier != nullptr) {
        short code = 0;
        const bool matches = NS_Match_Style_Existant(drawing, scrap->Style_A_Apparier, newStyle, &code);
        if (code != 0)
            failScrap("Unexpected error:invalid style.");
        if (!matches) {
            emptyScrapOrFail(drawing);
            return;
        }
    }
    piece.reset(CDbPieceObject::Create_Piece_Vide());
    piece->Read(newStyle.Gradation, name, stream, version, nullptr, nullptr, nullptr, true, nullptr);
    requireScrapStream(stream);
    piece->Inverser_KIV_Piece();
    piece->Mettre_Strings_KIV_Piece_Info();

    // Every check has passed by now. The old piece and nest are freed before their pointers are
    // replaced, and each release() makes the scrap the owner of the new object.
    scrap->Piece_Marker_Scrap = nullptr;
    delete scrap->Piece_Scrap;
    scrap->Piece_Scrap = piece.release();
    scrap->Version_Scrap = version;
    scrap->Mode_Scrap = mode;
    scrap->Nom_Scrap = name;
    if (scrap->Nid_Scrap != nullptr)
        Detruire_Gradation(&scrap->Nid_Scrap);
    scrap->Nid_Scrap = nest.release();
}

} // namespace

void Remplit_Refresh_Scrap(CDbMarkerDrawing* drawing)
{
    CDbPatternRefreshObject* scrap = scrapRecordOf(drawing);
    scrap->Valeur_Scrap = 0;
    QMimeData const* mime = systemClipboard()->mimeData(QClipboard::Clipboard);
    if (mime == nullptr)
        return;
    QByteArray bytes;
    // When both formats are on the clipboard, the current one wins.
    if (mime->hasFormat(patternPieceMimeType()))
        bytes = mime->data(patternPieceMimeType());
    else if (mime->hasFormat(patternPieceMimeTypeOld()))
        bytes = mime->data(patternPieceMimeTypeOld());
    else
        return;
    // Whatever the readers raise on a cut or damaged record: the scrap is left empty
    // (what was read of the record goes with its owners) and the record refused.
    throughReaderDoor([&] { takeScrapRecord(drawing, scrap, bytes); },
                      [drawing](ReadingRefusal const&) {
                          // The code from the emptying is ignored so that the caller gets
                          // t_Exception_Scrap in either case.
                          short ignore = 0;
                          Vider_Scrap_Privee(drawing, &ignore);
                          throw t_Exception_Scrap(0);
                      });
}

// Looks for a style that fits the scrap's nest in three places, in order: the drawing's table, the
// scrap's style to match, then a temporary style made from the nest. The piece is completed
// against that style, and the caller owns the returned copy.
CDbPieceObject* Conversion_Piece_KIV_En_Piece_Mk(CDbMarkerDrawing* drawing, CDbPieceObject* piece)
{
    KIV_ASSERT(piece != nullptr);
    CDbPatternRefreshObject* scrap = scrapRecordOf(drawing);
    short fabrics = 0;
    short layers = 0;
    scrapCounts(drawing, &fabrics, &layers);
    KIV_ASSERT(scrap->Nid_Scrap != nullptr);
    CDbNewStyleObject newStyle(scrap->Nom_Scrap, 0, t_Gest_Num_Vers::Get_Numero_Version(e_App_Placement), 0, 0,
                               new t_Gradation(scrap->Nid_Scrap), fabrics, layers);
    const short fabric = drawing->Get_Tissu_Courant();

    auto matches = [&](CDbStyleObject* style) {
        short code = 0;
        const bool found = style->NS_Match_Ce_Style(newStyle, fabric, &code);
        if (code != 0)
            failScrap("Unexpected error:invalid style.");
        return found;
    };
    CDbStyleObject* chosen = nullptr;
    short styleNumber = 0;
    // Declared at function level so that a made style outlives its block: chosen points to it
    // until the piece is completed.
    std::unique_ptr<CDbStyleObject, ScrapOwnedStyle> temporary;
    if (drawing->Styles != nullptr) {
        for (int i = 0; i < drawing->Styles->size() && chosen == nullptr; ++i) {
            if (matches(drawing->Styles->at(i))) {
                chosen = drawing->Styles->at(i);
                // Numbers are 1-based, so a match at index 0 gives 1. The number stays 0 when the
                // style does not come from the drawing's table.
                styleNumber = short(i + 1);
            }
        }
    }
    if (chosen == nullptr && scrap->Style_A_Apparier != nullptr && matches(scrap->Style_A_Apparier))
        chosen = scrap->Style_A_Apparier;
    if (chosen == nullptr) {
        CDbStyleObject* made = nullptr;
        newStyle.Genere_Un_Style(fabrics, layers, &made);
        temporary.reset(made);
        // The new style and the temporary one get the same pairs, index j - 1 with number j: three
        // lists give (0, 1), (1, 2) and (2, 3).
        for (short j = 1; j <= temporary->Get_Nb_LGL(); ++j) {
            newStyle.Set_Index_Tissu(short(j - 1), j);
            temporary->Set_Index_Tissu_L_BreakDowns(short(j - 1), j);
        }
        chosen = temporary.get();
    }

    // Work is done on a copy, so the piece passed in is not the one completed; if completing
    // fails, the copy is freed as the error is thrown.
    std::unique_ptr<CDbPieceObject> copy(new CDbPieceObject(piece, false, 1));
    short err = 0;
    copy->Completer_Info_Piece_Marker(drawing, fabric, chosen, newStyle.Gradation, styleNumber, false, &err);
    if (err != 0)
        failScrap("Unexpected error:fail to work the whole tag information.");
    return copy.release();
}

} // namespace KivSystem
