#pragma once

// Pattern files and clipboard records built in a temporary folder, laid out field by
// field as the pattern-file header and the clipboard record are: the outer version and
// its flags, an optional embedded header in the form the header skipper reads, the
// tag, the skip block of old versions in either form, the display information, the
// nest, a plan of frame sets and group records, the group count and the pieces. The
// pieces are rectangles built through the model's adders (winding, fabric text, an
// optional slit user notch) and written by the group record writer. A file may be
// protected by a password in the wrapper's own form.

#include "Laybook/io/KivIO.h"
#include "Laybook/marker/file/MarkerFileWrapper.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/pattern/grading/Grad_Reguliere.h"
#include "Laybook/pattern/grading/Gradation.h"
#include "Laybook/pattern/groups/Groupe_Objet.h"
#include "Laybook/pattern/outlines/Gabarit_Objet.h"
#include "Laybook/pattern/outlines/Skip_Frames.h"
#include "Laybook/pattern/points/Listes_Vecteurs.h"
#include "Laybook/pattern/points/Point_Caract.h"
#include "Laybook/pattern/points/Point_KIV.h"
#include "tests/Laybook/LaybookTestSupport.h"

#include <QBuffer>
#include <QByteArray>
#include <QDataStream>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace LaybookTest {

struct PatternPiece
{
    double width = 10.0;
    double height = 5.0;
    bool clockwise = false;
    QString fabric;
    // A slit user notch on the second point of the outline.
    bool userNotch = false;
    // Pieces per garment; 0 keeps what an empty piece starts with.
    short perGarment = 0;
    // What grading adds to the third point in every size (its break-3 evolution).
    t_Point2D gradedOffset{};
    // An outline without a single point: the rest above is not used.
    bool noContour = false;
    // V notches, 0.04 mm wide, on as many points added along the last edge of an
    // anticlockwise outline, after the five others.
    int vNotches = 0;
    // The piece's name.
    QString name = QString();
};

// What grading may add to a point, as files both readers refuse or read: offsets up to
// the coordinate bound are read, a value that is not a number, an infinity or one
// beyond the bound is damage.
struct GradedOffsetRow
{
    char const* name;
    t_Point2D offset;
    bool read;
};

inline std::vector<GradedOffsetRow> gradedOffsetRows()
{
    double const nan = std::numeric_limits<double>::quiet_NaN();
    double const infinity = std::numeric_limits<double>::infinity();
    return {
        {"an ordinary offset", {2.5, -1.0}, true},
        {"an offset to the bound", {999990.0, 0.0}, true},
        {"not a number", {nan, 0.0}, false},
        {"an infinity", {0.0, -infinity}, false},
        {"beyond the bound", {0.0, 2000000.0}, false},
    };
}

struct PatternFileSpec
{
    short outerVersion = 5000;
    // Field 3; with a value other than 0 an embedded header follows carrying innerVersion.
    short embedded = 0;
    short innerVersion = 0;
    QByteArray tag = "KIV1";
    // Fields 8 and 9 of versions up to 170: the skip length and its bytes, as the
    // linked reader reads them (int16 length) or, with refreshForm, as one byte array.
    QByteArray skipped;
    bool refreshForm = false;
    // The length field when it should lie (the bytes written stay skipped).
    std::optional<short> skipLength;
    t_Gradation nest = nestOfBreaks({1, 1, 1}, 2);
    short frameSets = 0;
    // Group records of the plan: rectangles of their own, never read.
    short planGroups = 0;
    std::vector<PatternPiece> pieces;
    // The count written at field 15 when it should differ from the pieces written.
    std::optional<short> groupCount;
    // Bytes cut from the end of the file.
    int cut = 0;
    QString password;
};

struct PatternFile
{
    QString path;
    // The position of field 15 (the group count) in the plain body.
    qint64 groupCountOffset = 0;
};

// The version that governs the body after the header.
inline short governingVersion(PatternFileSpec const& spec)
{
    return spec.outerVersion > 398 && spec.embedded != 0 ? spec.innerVersion : spec.outerVersion;
}

inline std::unique_ptr<KivSystem::CDbPieceObject> patternPiece(PatternPiece const& p)
{
    std::unique_ptr<KivSystem::CDbPieceObject> piece(KivSystem::CDbPieceObject::Create_Piece_Vide());
    Gabarit_Objet* outline = Nouveau_Gabarit();
    std::vector<t_Point2D> corners = {{0, 0}, {p.width / 2, 0}, {p.width, 0}, {p.width, p.height}, {0, p.height}};
    for (int i = 0; i < p.vNotches && !p.clockwise; ++i)
        corners.push_back({0, p.height * (p.vNotches - i) / (p.vNotches + 1)});
    if (p.clockwise)
        corners = {{0, 0}, {0, p.height}, {p.width, p.height}, {p.width, 0}, {p.width / 2, 0}};
    if (p.noContour)
        corners.clear();
    std::vector<t_Point_KIV*> points;
    for (t_Point2D const& c : corners) {
        t_Point_KIV* point = Nouveau_Vecteur_Objet();
        *point = c;
        point->Type_Vecteur = 1;
        G_Ajouter_Un_Vecteur_Contour(outline, point, nullptr);
        points.push_back(point);
    }
    if (!points.empty())
        points[2]->Gradation.Evolutions[2] = p.gradedOffset;
    Ajouter_Un_Gabarit_Au_Groupe(piece.get(), outline);
    if (p.userNotch && !points.empty()) {
        t_Point_KIV* notch = points[p.clockwise ? 4 : 1];
        notch->Caracteristique = 10;
        notch->Inside_Notch.Reel_1 = 1.0;
        Set_Vecteur_Direction_Notch(notch, 0.0f, 1.0f);
    }
    for (int i = 0; i < p.vNotches && !p.clockwise && !p.noContour; ++i) {
        t_Point_KIV* notch = points[std::size_t(5 + i)];
        notch->Caracteristique = 10;
        notch->Inside_Notch.Reel_1 = 0.002;
        notch->Inside_Notch.Reel_2 = 0.004;
        Set_Vecteur_Direction_Notch(notch, 1.0f, 0.0f);
    }
    piece->Set_KIV_Piece_String(CDbPieceInfo::e_Info_Tissu, p.fabric);
    if (!p.name.isEmpty())
        piece->Set_KIV_Piece_String(CDbPieceInfo::e_Info_Nom, p.name);
    if (p.perGarment > 0)
        piece->Set_KIV_Piece_Quantite(p.perGarment);
    return piece;
}

// A byte array of the embedded header: an int16 length, then the bytes.
inline void writeShortBytes(QDataStream& s, QByteArray const& bytes)
{
    s << qint16(bytes.size());
    s.writeRawData(bytes.constData(), int(bytes.size()));
}

// The embedded header as the header skipper reads it, for an outer version V0.
inline void writeEmbeddedHeader(QDataStream& s, short outerVersion, short innerVersion)
{
    s.writeRawData(QByteArray(outerVersion < 4800 ? 58 : 60, '\0').constData(), outerVersion < 4800 ? 58 : 60);
    s << qint16(1) << qint16(0);
    s << qint16(0);
    s << qint32(1);
    writeShortBytes(s, "a");
    writeShortBytes(s, "bc");
    s.writeRawData(QByteArray(22, '\0').constData(), 22);
    s.writeRawData(QByteArray(12, '\0').constData(), 12);
    writeShortBytes(s, QByteArray());
    writeShortBytes(s, "x");
    s << qint16(innerVersion) << qint16(0);
    if (innerVersion > 398)
        s << qint16(0);
}

// An empty frame set: its name and six lists ended at once.
inline void writeEmptyFrameSet(QDataStream& s, short version)
{
    KivSystem::writeString(s, version, QStringLiteral("set"));
    for (int i = 0; i < 6; ++i)
        KivSystem::writeString(s, version, QStringLiteral("%"));
}

// The plain body of a pattern file and the positions of its group count and nest.
// The nest is written in its current form, which versions below 251 do not read.
inline QByteArray patternFileBody(PatternFileSpec const& spec, qint64* groupCountOffset = nullptr,
                                  qint64* nestOffset = nullptr)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QDataStream s(&buffer);
    KivSystem::setupRecordStream(s);
    const short v = governingVersion(spec);
    s << qint16(spec.outerVersion) << qint16(0);
    if (spec.outerVersion > 398) {
        s << qint16(spec.embedded);
        if (spec.embedded != 0)
            writeEmbeddedHeader(s, spec.outerVersion, spec.innerVersion);
    }
    if ((!spec.refreshForm && v > 4999) || (spec.refreshForm && v > 4800))
        s << QStringLiteral("ignored");
    if (v > 309) {
        s.writeRawData(spec.tag.leftJustified(4, '\0', true).constData(), 4);
        s << qint16(0);
    }
    if (v <= 170) {
        if (spec.refreshForm) {
            s << spec.skipped;
        } else {
            s << qint16(spec.skipLength.value_or(short(spec.skipped.size())));
            s.writeRawData(spec.skipped.constData(), int(spec.skipped.size()));
        }
    }
    s << qint16(0);
    if (v > 199)
        s << qint32(0);
    const int display = v <= 181 ? 10 : v <= 402 ? 6 : 28;
    s.writeRawData(QByteArray(display, '\0').constData(), display);
    if (nestOffset != nullptr)
        *nestOffset = buffer.pos();
    spec.nest.write(s, v);
    if (v > 310) {
        s << qint16(spec.frameSets);
        for (short i = 0; i < spec.frameSets; ++i)
            writeEmptyFrameSet(s, v);
    }
    s << qint16(spec.planGroups);
    for (short i = 0; i < spec.planGroups; ++i)
        patternPiece(PatternPiece{})->Write(s, nullptr, &spec.nest, v);
    if (groupCountOffset != nullptr)
        *groupCountOffset = buffer.pos();
    s << qint16(spec.groupCount.value_or(short(spec.pieces.size())));
    for (PatternPiece const& p : spec.pieces)
        patternPiece(p)->Write(s, nullptr, &spec.nest, v);
    buffer.close();
    bytes.chop(spec.cut);
    return bytes;
}

class PatternFileBuilder
{
public:
    PatternFileBuilder()
    {
        if (!mFolder.isValid())
            throw std::runtime_error("fixture: no temporary folder");
    }

    QString pathOf(QString const& name) const { return mFolder.filePath(name); }

    PatternFile write(QString const& name, PatternFileSpec const& spec) const
    {
        PatternFile file;
        file.path = pathOf(name);
        const QByteArray body = patternFileBody(spec, &file.groupCountOffset);
        writeBytes(file.path, spec.password.isEmpty() ? body : KivSystem::wrapWithPassword(body, spec.password));
        return file;
    }

    static void writeBytes(QString const& path, QByteArray const& bytes)
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            throw std::runtime_error("fixture: cannot write a pattern file");
    }

private:
    QTemporaryDir mFolder;
};

// One clipboard record, each field overridable.
struct ScrapRecordSpec
{
    short dataVersion = 5000;
    short mode = 73;
    QByteArray name = "Jupe";
    t_Gradation nest = nestOfBreaks({1, 1, 1}, 2);
    short flag = 1;
    short pieceCount = 1;
    PatternPiece piece{10.0, 5.0, true, QStringLiteral("Cotton"), false};
    // Bytes cut from the end.
    int cut = 0;
};

inline QByteArray scrapRecord(ScrapRecordSpec const& spec)
{
    QByteArray bytes = recordBytes([&](QDataStream& s) {
        s << qint16(spec.dataVersion);
        if (spec.dataVersion >= 5000)
            KivSystem::writeString(s, spec.dataVersion, QLatin1String(""));
        s << qint16(spec.mode);
        KivSystem::Detail::writePascalString(s, spec.name);
        spec.nest.write(s, spec.dataVersion);
        if (spec.dataVersion >= 5000)
            s << qint16(0);
        s << qint16(spec.flag);
        KivSystem::t_Skip_Frames::Ecrire_Aucun_Set(s);
        s << qint16(spec.pieceCount);
        patternPiece(spec.piece)->Write(s, nullptr, &spec.nest, spec.dataVersion);
    });
    bytes.chop(spec.cut);
    return bytes;
}

} // namespace LaybookTest
