// The marker file: its body reader, bodies pinned to each version family, the
// enciphered forms around a body, the list of linked files, the content's sections,
// and the old preference file. What reads whole is written back and must read again.
//
// Input: byte 0 chooses the reader (modulo 6):
//   0 the body reader on the rest;
//   1 the body reader on the rest after a first short chosen by byte 1 among the
//     versions where the layout changes;
//   2 the forms around a body: bit 0 of byte 1 gives the whole-file key or none, bits
//     1-3 the length of a password that follows; the rest is the file, whose body, when
//     one comes out, goes to the body reader;
//   3 the list of linked files: byte 1 chooses the version and byte 2 the list form;
//   4 the content's sections;
//   5 the old preference file.
#include "tests/Laybook/LaybookTestSupport.h"
#include "tests/Laybook/marker/file/MarkerFileFixtures.h"
#include "tests/fuzz/FuzzSupport.h"

#include "KivCore/app/KivApplication.h"
#include "KivCore/core/BlowFish.h"
#include "Laybook/io/KivIO.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/file/Data_File_Link.h"
#include "Laybook/marker/file/MarkerDirectReader.h"
#include "Laybook/marker/file/MarkerDirectWriter.h"
#include "Laybook/marker/file/MarkerFileWrapper.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "Laybook/marker/settings/OldPreference.h"

#include <QBuffer>
#include <QSettings>

#include <cstdlib>
#include <exception>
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
    } catch (std::exception const&) {
        // A record refuses the file, or one whose reader is still to come is reached.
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

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    KivFuzz::isolate();
    new KivApplication(KivFuzz::appArgc(), KivFuzz::appArgv(**argv));
    // Old strings have a codec chosen here, never by asking, and notices never block.
    MarkerFileTest::prepareProcess();
    KivFuzz::writeSeeds(*argc, *argv, seeds());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    if (size < 2)
        return 0;
    QByteArray const rest = KivFuzz::bytes(data + 2, size - 2);
    switch (data[0] % ModeCount) {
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
