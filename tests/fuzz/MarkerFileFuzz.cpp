// The marker file: its body reader, bodies pinned to each version family, the
// enciphered forms around a body, the list of linked files, the content's sections,
// and the old preference file. What reads whole is written back and must read again.
//
// Input: byte 0 chooses the reader (modulo 6):
//   0 the body reader on the rest, whose only refusal that may come out is FatalError;
//   1 the body reader on the rest after a first short chosen by byte 1 among the
//     versions where the layout changes;
//   2 the forms around a body: bit 0 of byte 1 gives the whole-file key or none, bits
//     1-3 the length of a password that follows; the rest is the file, whose body, when
//     one comes out, goes to the body reader;
//   3 the list of linked files: byte 1 chooses the version and byte 2 the list form;
//   4 the content's sections;
//   5 the old preference file.
// Records of the styles, nests and pieces (modes 6 and 7, after the modes above):
//   6 a piece record: byte 1 chooses the version, byte 2 the size count (bits 0-1,
//     plus 1) and the real size count (bits 2-3); the rest is the record, read into
//     a new piece of a marker with one style and two layers;
//   7 a style record (byte 2 even) or a nest record (odd): byte 1 chooses the
//     version, bits 1-2 of byte 2 the fabric count and bit 3 the layer count (each
//     plus 1).
// Records of the fabrics (modes 8 to 10, after those): byte 1 chooses the version
// among those where a fabric, layer or group record changes; the rest is read into a
// fresh marker of one style and two layers, whose fabric 1 takes it:
//   8 the fabric record, pieces, layers and tables included;
//   9 the fabric's layer records;
//   10 a group count and the groups, hung on layer 1 of fabric 1.
// What reads whole is written back where a writer exists and must read again the same.
// The search of a similar marker (mode 11, after those):
//   11 the judge of one candidate: bit 0 of byte 1 folds the open marker's fabric, bit 1
//     orders three garments of its first size instead of one (so that the styles do
//     not pair and the candidate's size blocks are read); the rest is the candidate's
//     body. A candidate is judged or skipped; nothing else may come out, and no record
//     may stay behind.
#include "tests/Laybook/LaybookTestSupport.h"
#include "tests/Laybook/marker/file/MarkerFileFixtures.h"
#include "tests/fuzz/FuzzSupport.h"

#include "KivCore/app/KivApplication.h"
#include "KivCore/core/BlowFish.h"
#include "Laybook/base/LegacyExceptions.h"
#include "Laybook/io/KivIO.h"
#include "Laybook/io/Lectures_Exigees.h"
#include "Laybook/io/StreamRoom.h"
#include "Laybook/io/Table_Index.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/file/Data_File_Link.h"
#include "Laybook/marker/file/MarkerDirectReader.h"
#include "Laybook/marker/file/MarkerDirectServices.h"
#include "Laybook/marker/file/MarkerDirectWriter.h"
#include "Laybook/marker/file/MarkerFileWrapper.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "Laybook/marker/settings/OldPreference.h"
#include "Laybook/marker/styles/StyleObject.h"
#include "Laybook/pattern/grading/Gradation.h"
#include "Laybook/update/Criteres_File_Data.h"
#include "Laybook/update/SimilarMarkerSearch.h"
#include "tests/Laybook/FakeTextMetrics.h"
#include "tests/Laybook/MarkerFixture.h"
#include "tests/Laybook/update/SimilarCandidates.h"

#include <QBuffer>
#include <QSettings>

#include <cstdlib>
#include <exception>
#include <initializer_list>
#include <memory>

using namespace KivSystem;

namespace {

short const kVersions[] = {1, 104, 180, 250, 270, 300, 310, 350, 351, 390, 396, 400, 401, 403, 4501, 4591, 4800, 5000};
int const kVersionCount = int(sizeof(kVersions) / sizeof(kVersions[0]));

enum Mode { Body, PinnedBody, Wrapped, Links, Sections, OldPreferences, ModeCount };

QByteArray key()
{
    return QByteArray(MarkerFileTest::kTestKey);
}

// A failed round trip is a find.
void require(bool condition)
{
    if (!condition)
        std::abort();
}

void readBodyAndWriteBack(QByteArray const& body)
{
    CMarkerDirectReader reader;
    std::unique_ptr<CDbMarkerDrawing> drawing;
    try {
        drawing = reader.readBody(body);
    } catch (FatalError const&) {
        // The reader's refusal of a damaged record, whatever the record raised; any
        // other exception is a find.
        return;
    }
    if (drawing == nullptr)
        return;
    QByteArray const again = CMarkerDirectWriter(drawing.get()).writeBody(0);
    std::unique_ptr<CDbMarkerDrawing> second = reader.readBody(again);
    require(second != nullptr);
    require(CMarkerDirectWriter(second.get()).writeBody(0) == again);
}

void readLinks(QByteArray const& bytes, short version, e_Formats_Link form)
{
    CDbMarkGestLinks links;
    LaybookTest::Reading in(bytes);
    try {
        links.read(in.stream, version, form);
    } catch (FatalError const&) {
        return;
    }
    if (in.stream.status() != QDataStream::Ok)
        return;
    // Written in the form of the version, the list reads back the same.
    short const written = version >= 5000 ? 5000 : 4999;
    QByteArray out;
    try {
        out = LaybookTest::recordBytes([&](QDataStream& s) { links.write(s, written); });
    } catch (FatalError const&) {
        // A path the old form's block cannot hold is refused on writing.
        return;
    }
    CDbMarkGestLinks back;
    LaybookTest::Reading again(out);
    back.read(again.stream, written, e_Formats_Link_3);
    require(again.stream.status() == QDataStream::Ok);
    require(LaybookTest::recordBytes([&](QDataStream& s) { back.write(s, written); }) == out);
}

void readSectionsAndWriteBack(QByteArray const& bytes)
{
    CDbMarkerDrawing drawing;
    LaybookTest::Reading in(bytes);
    drawing.ReadSections(in.stream);
    if (in.stream.status() != QDataStream::Ok)
        return;
    QByteArray const out = LaybookTest::recordBytes([&](QDataStream& s) { drawing.WriteSections(s, 5000); });
    CDbMarkerDrawing back;
    LaybookTest::Reading again(out);
    back.ReadSections(again.stream);
    require(again.stream.status() == QDataStream::Ok);
    require(back.Sections == drawing.Sections);
}

QByteArray version(short value)
{
    return LaybookTest::recordBytes([value](QDataStream& s) { s << value; });
}

// An entry of the old preference file: id, an unused int, the payload length, the payload.
QByteArray preferenceEntry(qint32 id, QByteArray const& payload)
{
    return LaybookTest::recordBytes([&](QDataStream& s) { s << id << qint32(0) << qint32(payload.size()); }) + payload;
}

QList<QByteArray> seeds()
{
    CDbMarkerShareGlobales::instance();
    QList<QByteArray> list;
    std::unique_ptr<CDbMarkerDrawing> empty = MarkerFileTest::emptyMarker();
    QByteArray const fileA = CMarkerDirectWriter(empty.get()).writeBody(0);
    QByteArray const at4800 = CMarkerDirectWriter(empty.get()).writeBody(4800);

    std::unique_ptr<CDbMarkerDrawing> full = MarkerFileTest::emptyMarker();
    for (char const* path : {"/m/a.mkr", "/m/b.mkr"}) {
        auto* link = new CDbMarkFileLinkObject;
        link->Set_FileLink(QString::fromLatin1(path));
        link->Set_Nom_Fichier_Original(QStringLiteral("/p/b.pat"));
        link->Actif = true;
        full->Links->Ajouter_Link(link);
    }
    full->Sections.insert(0x10u, QByteArray(40, 'k'));
    full->Sections.insert(0x20u, QByteArray());
    QByteArray const withLinks = CMarkerDirectWriter(full.get()).writeBody(0);
    QByteArray const withLinks4800 = CMarkerDirectWriter(full.get()).writeBody(4800);

    for (QByteArray const& body : {fileA, at4800, withLinks, withLinks4800}) {
        list << QByteArray(1, char(Body)) + body;
        list << QByteArray(1, char(Wrapped)) + QByteArray(1, char(2 << 1)) + "pw" + wrapWithPassword(body, "pw");
        list << QByteArray(1, char(Wrapped)) + QByteArray(1, char(1)) + kWholeFilePrefix
                + BlowFish::encryptCTR(body, key());
    }
    for (int i = 0; i < kVersionCount; ++i)
        list << QByteArray(1, char(PinnedBody)) + QByteArray(1, char(i)) + at4800.mid(2);

    QByteArray const links5000 = LaybookTest::recordBytes([&](QDataStream& s) { full->Links->write(s, 5000); });
    QByteArray const links4999 = LaybookTest::recordBytes([&](QDataStream& s) { full->Links->write(s, 4999); });
    list << QByteArray(1, char(Links)) + QByteArray(1, char(kVersionCount - 1)) + QByteArray(1, char(2)) + links5000;
    list << QByteArray(1, char(Links)) + QByteArray(1, char(kVersionCount - 2)) + QByteArray(1, char(2)) + links4999;

    QByteArray const sections = LaybookTest::recordBytes([&](QDataStream& s) { full->WriteSections(s, 5000); });
    list << QByteArray(1, char(Sections)) + sections;

    QByteArray notch = LaybookTest::fromHexText("0001 0000 0003 4E3131 3F800000 40000000 40400000 40800000 01 00");
    QByteArray const preferences = version(4999) + preferenceEntry(7777, "\x01\x02\x03")
        + preferenceEntry(3004, version(90)) + preferenceEntry(8215, "\xC8")
        + preferenceEntry(1307,
                          QByteArray("\x03"
                                     "abc")
                              + QByteArray(252, '\0'))
        + preferenceEntry(1258, notch)
        + preferenceEntry(1260, LaybookTest::fromHexText("00000001 00000000 00000002 4142"))
        + preferenceEntry(1741, LaybookTest::fromHexText("42C90000"));
    list << QByteArray(1, char(OldPreferences)) + preferences;
    return list;
}

// Records of the styles, nests and pieces, at the versions where their layouts change.
namespace records {

enum Mode { Pieces = ModeCount, StylesAndNests, AllModes };

short const kPieceVersions[]
    = {169, 170, 179, 180, 194, 195, 269, 270, 300, 309, 310, 349, 350, 351, 389, 390, 4590, 4591, 4800, 5000};
short const kStyleVersions[] = {100, 101, 120, 149, 150, 170, 180, 181, 190, 199,  200,  240,  250,  251,  270, 271,
                                300, 350, 351, 389, 390, 395, 396, 402, 403, 4590, 4591, 4600, 4601, 4999, 5000};
int const kPieceVersionCount = int(sizeof(kPieceVersions) / sizeof(kPieceVersions[0]));
int const kStyleVersionCount = int(sizeof(kStyleVersions) / sizeof(kStyleVersions[0]));
short const kLayers = 2;

// One style of sizes 36 and 38 on two layers, the context every piece record is read in.
LaybookTest::MarkerFixture& marker()
{
    static LaybookTest::MarkerFixture* fixture = [] {
        auto* made = new LaybookTest::MarkerFixture({true, true});
        made->addStyle(QStringLiteral("S"), {{36, "S", {1, 1}}, {38, "M", {2, 1}}});
        return made;
    }();
    return *fixture;
}

// The file reader as it stands at a piece record, on the shared marker.
class PieceReading : public MarkerFileTest::RecordReader
{
public:
    PieceReading(QByteArray const& bytes, short version) : RecordReader(marker().drawing(), bytes, version) {}

    // Null when the record is refused.
    std::unique_ptr<CDbPieceObject> read(short sizes, short real)
    {
        short err = 0;
        std::unique_ptr<CDbPieceObject> piece(
            CDbMarkerDirectServices::CreateNewPieceObject(kLayers, sizes, reader().Version < 390, &err));
        try {
            reader().readPieceObject(piece.get(), sizes, real, kLayers);
        } catch (std::exception const&) {
            return nullptr;
        } catch (t_Exception_KIV const&) {
            return nullptr;
        }
        return piece;
    }
};

QByteArray writtenPiece(CDbPieceObject* piece, short sizes, short real, short version)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    CMarkerDirectWriter writer(&marker().drawing());
    writer.Flux.setDevice(&buffer);
    setupRecordStream(writer.Flux);
    t_Table_Index index;
    try {
        writer.writePieces(piece, sizes, real, kLayers, &index, 1, version);
    } catch (...) {
        writer.Flux.setDevice(nullptr);
        throw;
    }
    writer.Flux.setDevice(nullptr);
    return bytes;
}

void readPiece(QByteArray const& bytes, short version, short sizes, short real)
{
    std::unique_ptr<CDbPieceObject> piece = PieceReading(bytes, version).read(sizes, real);
    if (piece == nullptr)
        return;
    if (version < 390) {
        // A piece of an older file becomes a pattern group on reading; whether that group
        // comes back through its own record is the group record's matter, so the piece is
        // written and read again without a verdict.
        try {
            PieceReading(writtenPiece(piece.get(), sizes, real, 5000), 5000).read(sizes, real);
        } catch (std::exception const&) {
        }
        return;
    }
    QByteArray first;
    try {
        first = writtenPiece(piece.get(), sizes, real, 5000);
    } catch (FatalError const&) {
        // A piece read whole that the writer refuses (its pattern gives size 1 no contour).
        return;
    }
    std::unique_ptr<CDbPieceObject> back = PieceReading(first, 5000).read(sizes, real);
    require(back != nullptr);
    require(writtenPiece(back.get(), sizes, real, 5000) == first);
}

void readStyleOrNest(QByteArray const& bytes, short version, bool nestOnly, short fabrics, short layers)
{
    LaybookTest::Reading in(bytes);
    if (nestOnly) {
        std::unique_ptr<t_Gradation> nest;
        try {
            nest.reset(CDbMarkerDirectServices::readNidGradation(in.stream, version, false));
        } catch (std::exception const&) {
            return;
        } catch (t_Exception_KIV const&) {
            return;
        }
        QByteArray const out = LaybookTest::recordBytes([&](QDataStream& s) { nest->write(s, 5000); });
        LaybookTest::Reading again(out);
        std::unique_ptr<t_Gradation> back(CDbMarkerDirectServices::readNidGradation(again.stream, 5000, false));
        require(*back == *nest);
        return;
    }
    CDbStyleObject* style = nullptr;
    try {
        CDbMarkerDirectServices::readStyleObject(&style, in.stream, fabrics, layers, version);
    } catch (std::exception const&) {
        require(style == nullptr);
        return;
    } catch (t_Exception_KIV const&) {
        require(style == nullptr);
        return;
    }
    delete style;
}

QByteArray head(int mode, int versionIndex, int flags)
{
    return QByteArray(1, char(mode)) + QByteArray(1, char(versionIndex)) + QByteArray(1, char(flags));
}

int indexOf(short const* versions, int count, short version)
{
    for (int i = 0; i < count; ++i) {
        if (versions[i] == version)
            return i;
    }
    std::abort();
}

// Pieces written by the writer and records of older files written out by hand.
QList<QByteArray> seeds()
{
    // Measures of texts from the system's fonts would be kept by them until the end.
    LaybookTest::ScopedTextMetrics metrics;
    QList<QByteArray> list;
    LaybookTest::MarkerFixture& fixture = marker();
    CDbPieceObject* piece = fixture.addPiece(1, 1, 10.0, 20.0);
    piece->Mettre_Strings_KIV_Piece_Info();
    piece->Get_Piece_Grandeur(2)->Valeur_CD = 36;
    LaybookTest::MarkerFixture::emptySize(piece, 2);
    for (short version : {short(5000), short(4800)}) {
        // Two sizes, one of them real.
        list << head(Pieces, indexOf(kPieceVersions, kPieceVersionCount, version), 1 | (1 << 2))
                + writtenPiece(piece, 2, 1, version);
    }
    for (short version : {short(169), short(194), short(270), short(300), short(351), short(389)})
        list << head(Pieces, indexOf(kPieceVersions, kPieceVersionCount, version), 0 | (1 << 2))
                + MarkerFileTest::oldPieceRecord(version);

    list << head(StylesAndNests, indexOf(kStyleVersions, kStyleVersionCount, 240), 1)
            + LaybookTest::fromHexText(MarkerFileTest::kNest240);
    list << head(StylesAndNests, indexOf(kStyleVersions, kStyleVersionCount, 101), 1) + QByteArray(24, '\x01');
    list << head(StylesAndNests, indexOf(kStyleVersions, kStyleVersionCount, 120), 1 << 1)
            + LaybookTest::fromHexText(MarkerFileTest::kStyle120);
    list << head(StylesAndNests, indexOf(kStyleVersions, kStyleVersionCount, 396), 0)
            + MarkerFileTest::style396Record();
    t_Gradation const* nest = fixture.drawing().Avoir_Style(0)->Get_Grading_Style();
    for (short version : {short(300), short(4591), short(5000)}) {
        list << head(StylesAndNests, indexOf(kStyleVersions, kStyleVersionCount, version), 1)
                + LaybookTest::recordBytes([&](QDataStream& s) { nest->write(s, version); });
    }
    return list;
}

void run(int mode, std::uint8_t versionByte, std::uint8_t flags, QByteArray const& rest)
{
    LaybookTest::ScopedTextMetrics metrics;
    if (mode == Pieces) {
        short const sizes = short((flags & 3) + 1);
        short const real = short((flags >> 2) & 3);
        readPiece(rest, kPieceVersions[versionByte % kPieceVersionCount], sizes, real);
    } else {
        readStyleOrNest(rest, kStyleVersions[versionByte % kStyleVersionCount], flags & 1,
                        short(((flags >> 1) & 3) + 1), short(((flags >> 3) & 1) + 1));
    }
}

} // namespace records

// The fabric, layer and group records, at the versions where their layouts change.
namespace fabrics {

enum Mode { Fabric = records::AllModes, Layers, Groups, AllModes };

short const kVersions[]
    = {103, 104, 179, 180, 194,  195,  249,  250,  269,  270,  299,  300,  309,  310,  349,  350, 351,
       393, 394, 401, 402, 4159, 4160, 4199, 4200, 4499, 4500, 4589, 4590, 4591, 4800, 4801, 5000};
int const kVersionCount = int(sizeof(kVersions) / sizeof(kVersions[0]));

// The marker every record is read into: one style of sizes 36 and 38, two layers, one
// fabric of width 150 holding two pieces, the second with cut-down halves (a layer's
// or a group's polygons name them).
std::unique_ptr<LaybookTest::MarkerFixture> context()
{
    auto made = std::make_unique<LaybookTest::MarkerFixture>(std::initializer_list<bool>{true, true});
    made->addStyle(QStringLiteral("S"), {{36, "S", {1, 1}}, {38, "M", {2, 1}}});
    made->drawing().setVersions(5000, 5000);
    for (short k = 1; k <= 2; ++k)
        made->fabric(1)->Set_Largeur_Layer_Tissu(k, 150);
    made->addPiece(1, 1, 10, 20);
    CDbPieceObject* back = made->addPiece(1, 1, 12, 30);
    back->Set_Piece_CutDown_Un(new CDbPieceObject(back, false, 0));
    back->Set_Piece_CutDown_Deux(new CDbPieceObject(back, false, 0));
    LaybookTest::settleForSaving(*made);
    return made;
}

// The reader as it stands at the fabrics, on a marker of the context.
class Reading : public MarkerFileTest::RecordReader
{
public:
    Reading(LaybookTest::MarkerFixture& marker, QByteArray const& bytes, short version)
        : RecordReader(marker.drawing(), bytes, version)
    {
        reader().Nb_Tissus = 1;
    }
};

// Writes with the file writer on the marker; what the writer refuses throws.
template <class Write>
QByteArray written(LaybookTest::MarkerFixture& marker, Write const& write)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    CMarkerDirectWriter writer(&marker.drawing());
    writer.Flux.setDevice(&buffer);
    setupRecordStream(writer.Flux);
    try {
        write(writer);
    } catch (...) {
        writer.Flux.setDevice(nullptr);
        throw;
    }
    writer.Flux.setDevice(nullptr);
    return bytes;
}

void readRecord(int mode, LaybookTest::MarkerFixture& marker, QByteArray const& bytes, short version)
{
    Reading in(marker, bytes, version);
    CMarkerDirectReader& reader = in.reader();
    CDbTissusObject* fabric = marker.fabric(1);
    switch (mode) {
    case Fabric:
        reader.readTissusTable();
        break;
    case Layers:
        reader.readLayersForTissu(marker.drawing().Get_Styles(), fabric, 1, fabric->Layers);
        break;
    default: {
        qint16 const count = Lire_Entier_Exige(reader.Flux);
        if (count < 0 || !streamCanHold(reader.Flux, count, 2))
            Refuser_Lecture();
        CDbGrPolysObject*& head = marker.layer(1, 1)->Groupes_Places;
        CDbGrPolysObject* last = nullptr;
        for (qint16 i = 0; i < count; ++i) {
            // Hung before it is read: a refused group goes with the marker.
            auto* group = new CDbGrPolysObject();
            (last == nullptr ? head : last->Suivant) = group;
            group->Precedent = last;
            last = group;
            group->read(reader.Flux, version, &marker.drawing(), fabric, nullptr, 1);
        }
        break;
    }
    }
}

QByteArray writeRecord(int mode, LaybookTest::MarkerFixture& marker)
{
    CDbTissusObject* fabric = marker.fabric(1);
    return written(marker, [&](CMarkerDirectWriter& writer) {
        t_Table_Index index;
        if (mode == Fabric)
            writer.writeTissus(&index, 5000);
        else if (mode == Layers)
            writer.writeTissuLayers(fabric, 1, &index, fabric->Layers, 5000);
        else
            CDbGrPolysObject::writeChain(writer.Flux, marker.layer(1, 1)->Groupes_Places, &marker.drawing(), &index,
                                         fabric, 5000);
    });
}

void run(int mode, short version, QByteArray const& bytes)
{
    LaybookTest::ScopedTextMetrics metrics;
    std::unique_ptr<LaybookTest::MarkerFixture> marker = context();
    try {
        readRecord(mode, *marker, bytes, version);
    } catch (std::exception const&) {
        return;
    } catch (t_Exception_KIV const&) {
        return;
    }
    QByteArray first;
    try {
        first = writeRecord(mode, *marker);
    } catch (std::exception const&) {
        // Read whole, but holding what the writer refuses.
        return;
    }
    std::unique_ptr<LaybookTest::MarkerFixture> back = context();
    readRecord(mode, *back, first, 5000);
    require(writeRecord(mode, *back) == first);
}

// The context's fabric as the program saves it, with groups on both layers, guide
// lines, a display, a swatch and style links.
QList<QByteArray> seeds()
{
    LaybookTest::ScopedTextMetrics metrics;
    std::unique_ptr<LaybookTest::MarkerFixture> marker = context();
    LaybookTest::MarkerFixture& m = *marker;
    CDbPieceObject* front = m.fabric(1)->Premiere_Piece;
    CDbPieceObject* back = front->Get_Piece_Suivante();
    m.place(1, 1, front, 1);
    LaybookTest::Placement right;
    right.x = 40;
    m.placeGroup(1, 2, {{back, 2, right}, {front, 2, {}}});
    m.guideLine(1, 1, true, 5.0);
    m.guideLine(1, 2, false, 3.0)->Set_Texte(QStringLiteral("A"));
    m.cutDownPair(1, 1, 36, 38, 1, 2);
    LaybookTest::Stripes swatch;
    swatch.horizontal = {2.5};
    LaybookTest::stripes(m, 1, swatch);
    m.links(1, 1, {LaybookTest::MarkerFixture::link(1, 2, 2, 3)});
    m.fabric(1)->Mode_Pli = 1;
    LaybookTest::settleForSaving(m);

    QList<QByteArray> list;
    auto const add = [&](int mode, short version, QByteArray const& bytes) {
        int at = 0;
        while (kVersions[at] != version)
            ++at;
        list << QByteArray(1, char(mode)) + QByteArray(1, char(at)) + bytes;
    };
    for (int mode : {Fabric, Layers, Groups}) {
        QByteArray const bytes = writeRecord(mode, m);
        add(mode, 5000, bytes);
        // The same bytes pinned where the layouts change.
        for (short version : {short(4590), short(394), short(270), short(180)})
            add(mode, version, bytes);
    }
    return list;
}

} // namespace fabrics

// The judge of a candidate marker file.
namespace candidates {

enum Mode { Judge = fabrics::AllModes, AllModes };

SimilarTest::Spec documentSpec(std::uint8_t flags)
{
    SimilarTest::Spec spec;
    spec.fold = (flags & 1) != 0 ? 1 : 0;
    return spec;
}

void run(std::uint8_t flags, QByteArray const& body)
{
    LaybookTest::ScopedTextMetrics metrics;
    std::unique_ptr<LaybookTest::MarkerFixture> document = SimilarTest::marker(documentSpec(flags));
    if ((flags & 2) != 0)
        document->drawing().Avoir_Style(0)->Set_Qte_BreakDown_Grandeur_Layer(0, 0, 0, 3);
    KivSystem::CDbPiecesObjectTable pieces = SimilarTest::piecesOf(*document);
    QBuffer buffer;
    buffer.setData(body);
    buffer.open(QIODevice::ReadOnly);
    Fixe_Nb_Criteres_Alloues_A_Zero();
    std::unique_ptr<Criteres_File_Data> record = Juger_Candidat_Ressemblance(&document->drawing(), &pieces, &buffer, 0);
    require(Get_Nb_Criteres_Alloues() == (record != nullptr ? 1 : 0));
    if (record != nullptr)
        require(record->Meilleur_Tissu_File >= 1 && record->Meilleur_Tissu_File <= record->Get_Nb_Tissu_File());
    record.reset();
    require(Get_Nb_Criteres_Alloues() == 0);
}

// Candidates as the writer makes them: like the open marker, folded, wider, on two
// fabrics, with nothing placed, and one of two garments that pairs with three only
// through its size blocks.
QList<QByteArray> seeds()
{
    LaybookTest::ScopedTextMetrics metrics;
    QList<QByteArray> list;
    auto const add = [&](std::uint8_t flags, SimilarTest::Spec const& spec) {
        list << QByteArray(1, char(Judge)) + QByteArray(1, char(flags)) + SimilarTest::body(spec);
    };
    SimilarTest::Spec spec;
    add(0, spec);
    SimilarTest::Spec twice;
    twice.garments = 2;
    add(2, twice);
    SimilarTest::Spec folded;
    folded.fold = 1;
    add(1, folded);
    SimilarTest::Spec wider;
    wider.width = 154;
    add(0, wider);
    SimilarTest::Spec two;
    two.fabrics = 2;
    add(0, two);
    SimilarTest::Spec empty;
    empty.placed = false;
    add(0, empty);
    return list;
}

} // namespace candidates

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    KivFuzz::isolate();
    new KivApplication(KivFuzz::appArgc(), KivFuzz::appArgv(**argv));
    // Old strings have a codec chosen here, never by asking, and notices never block.
    MarkerFileTest::prepareProcess();
    KivFuzz::writeSeeds(*argc, *argv, seeds() + records::seeds() + fabrics::seeds() + candidates::seeds());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    if (size < 2)
        return 0;
    QByteArray const rest = KivFuzz::bytes(data + 2, size - 2);
    int const mode = data[0] % candidates::AllModes;
    if (mode == candidates::Judge) {
        candidates::run(data[1], rest);
        return 0;
    }
    if (mode >= records::AllModes) {
        fabrics::run(mode, fabrics::kVersions[data[1] % fabrics::kVersionCount], rest);
        return 0;
    }
    if (mode >= ModeCount) {
        if (size >= 3)
            records::run(mode, data[1], data[2], KivFuzz::bytes(data + 3, size - 3));
        return 0;
    }
    switch (mode) {
    case Body:
        readBodyAndWriteBack(KivFuzz::bytes(data + 1, size - 1));
        break;
    case PinnedBody:
        readBodyAndWriteBack(version(kVersions[data[1] % kVersionCount]) + rest);
        break;
    case Wrapped: {
        int const length = (data[1] >> 1) & 7;
        QString const password = QString::fromLatin1(rest.left(length));
        QByteArray body;
        if (Detail::unwrapMarkerBytes(rest.mid(length), password, data[1] & 1 ? key() : QByteArray(), &body))
            readBodyAndWriteBack(body);
        break;
    }
    case Links:
        if (size >= 3)
            readLinks(KivFuzz::bytes(data + 3, size - 3), kVersions[data[1] % kVersionCount],
                      e_Formats_Link(data[2] % 4));
        break;
    case Sections:
        readSectionsAndWriteBack(KivFuzz::bytes(data + 1, size - 1));
        break;
    case OldPreferences: {
        QBuffer device;
        device.setData(KivFuzz::bytes(data + 1, size - 1));
        device.open(QIODevice::ReadOnly);
        OldPreference::read(&device);
        CDbMarkerShareGlobales::Reset_Instance();
        break;
    }
    }
    return 0;
}
