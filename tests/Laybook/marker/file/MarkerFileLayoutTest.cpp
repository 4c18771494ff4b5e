// The marker file as the writer lays it out and the reader takes it back: the golden
// empty marker in both written versions, the header and layer gates of every version,
// the data-window bottom and the screen unit, hostile counts, cut and flipped files,
// and saves that fail and leave the old file as it was. Local time is UTC here.

#include "KivCore/app/KivApplication.h"
#include "KivCore/app/ModalHook.h"
#include "KivCore/core/BlowFish.h"
#include "KivCore/core/Cite.h"
#include "KivCore/core/Exceptions.h"
#include "Laybook/base/LegacyExceptions.h"
#include "Laybook/io/KivIO.h"
#include "Laybook/marker/document/DbDocument.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/LayerObject.h"
#include "Laybook/marker/file/Data_File_Link.h"
#include "Laybook/marker/file/MarkerDirectReader.h"
#include "Laybook/marker/file/MarkerDirectWriter.h"
#include "Laybook/marker/file/MarkerFileWrapper.h"
#include "Laybook/marker/settings/GeneralPlotOptions.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "Laybook/marker/styles/StyleObject.h"
#include "tests/Laybook/marker/file/MarkerFileFixtures.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/FailingCalls.h"
#include "tests/support/SaveTargets.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string>
#include <vector>

using namespace KivSystem;
using KivTest::expectThrow;
using LaybookTest::fromHexText;
using LaybookTest::hexText;
using MarkerFileTest::emptyMarker;

namespace {

// The errors with which a record refuses a damaged file: its own and those of the counts
// and indexes it checks.
bool isRecordRefusal(FatalError const& e)
{
    std::string const text = e.what();
    return text == "Reading error." || text == "Invalid index."
        || text.rfind("Unexpected error", 0) == 0 || text.rfind("Cannot read the file: a ", 0) == 0;
}

QByteArray fileA()
{
    return fromHexText(MarkerFileTest::kFileA);
}

QByteArray int32Bytes(qint32 value)
{
    return LaybookTest::recordBytes([value](QDataStream& s) { s << value; });
}

QByteArray recordBytes16(qint16 value)
{
    return LaybookTest::recordBytes([value](QDataStream& s) { s << value; });
}

QByteArray fileBytes(QString const& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void writeFile(QString const& path, QByteArray const& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The lines the logs received while alive.
class LogLines
{
public:
    LogLines() : mPrevious(qInstallMessageHandler(&LogLines::record)) { lines().clear(); }
    ~LogLines() { qInstallMessageHandler(mPrevious); }
    QString all() const { return lines().join(QLatin1Char('\n')); }

private:
    static QStringList& lines()
    {
        static QStringList recorded;
        return recorded;
    }
    static void record(QtMsgType, QMessageLogContext const&, QString const& text) { lines() << text; }

    QtMessageHandler mPrevious;
};

class MarkerFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MarkerFileTest::prepareProcess();
        ASSERT_TRUE(folder.isValid());
    }
    void TearDown() override
    {
        QSettings().remove(QLatin1String(kWholeFileKeySetting));
        LaybookTest::forgetCompatCodec();
    }

    QString path(char const* name = "marker.mkr") const { return folder.filePath(QString::fromLatin1(name)); }

    static std::unique_ptr<CDbMarkerDrawing> read(QByteArray const& body)
    {
        CMarkerDirectReader reader;
        return reader.readBody(body);
    }

    QTemporaryDir folder;
};

} // namespace

TEST_F(MarkerFile, EmptyMarkerGoldenAndRoundTrip)
{
    std::unique_ptr<CDbMarkerDrawing> drawing = emptyMarker();
    ASSERT_TRUE(CMarkerDirectWriter(drawing.get()).writeDiskFile(path(), 0, QString()));
    QByteArray const written = fileBytes(path());
    EXPECT_EQ(written.size(), 153);
    EXPECT_EQ(hexText(written), hexText(fileA()));

    CMarkerDirectReader reader;
    std::unique_ptr<CDbMarkerDrawing> back(reader.readDiskFile(path(), QString()));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->getFilePath(), path());
    EXPECT_EQ(back->getVersionDocument(), 5000);
    EXPECT_EQ(back->getVersionCreateur(), 5000);
    EXPECT_EQ(back->summaryInfo()->Version, 5000);
    EXPECT_EQ(back->summaryInfo()->Version_Createur, 5000);
    ASSERT_EQ(back->Get_Nb_Layers(), 1);
    EXPECT_EQ(back->getLayerObjectTable().at(0)->Nom, QStringLiteral("L1"));
    EXPECT_EQ(back->getLayerObjectTable().at(0)->Rang_Stocke, 1);
    ASSERT_NE(back->Get_Styles(), nullptr);
    EXPECT_TRUE(back->Get_Styles()->isEmpty());
    EXPECT_EQ(back->Get_Nb_Tissus(), 0);
    EXPECT_EQ(back->Links->Get_Nb_Links(), 0);
    EXPECT_TRUE(back->Sections.isEmpty());
    ASSERT_NE(back->getPlotOptions(), nullptr);

    ASSERT_TRUE(CMarkerDirectWriter(back.get()).writeDiskFile(path("again.mkr"), 0, QString()));
    EXPECT_EQ(hexText(fileBytes(path("again.mkr"))), hexText(written));
}

TEST_F(MarkerFile, EmptyMarkerAt4800)
{
    std::unique_ptr<CDbMarkerDrawing> drawing = emptyMarker();
    QByteArray const body = CMarkerDirectWriter(drawing.get()).writeBody(4800);
    QByteArray const head = fromHexText("12C0 1388 0000 4D415241 0049 0000 0000 009C 0007 0000"
                                        " 0001 0003 02 4C31 0001 0000 0000 0000 0001 0000"
                                        " 8AD0 0000 0000 0000 0001 00 00000000");
    ASSERT_GT(body.size(), head.size() + 2);
    EXPECT_EQ(hexText(body.left(head.size())), hexText(head));

    // The comments hold the save-a-copy note alone, up to its date.
    int const count = quint8(body.at(head.size())) << 8 | quint8(body.at(head.size() + 1));
    QString const comments = QString::fromLatin1(body.mid(head.size() + 2, count));
    QString const note
        = QStringLiteral("Save a copy : %1 -> 4.8 - ").arg(formatVersion(KivApplication::instance()->version()));
    EXPECT_TRUE(comments.startsWith(note)) << comments.toStdString();

    int const tableStart = head.size() + 2 + count + 2 + 12;
    QByteArray const tail = fromHexText("4000 BC209E4C 00000000 0000000C"
                                        " 0003 00000034 00000031 00000016 0000 0000 0000 0000 0000");
    EXPECT_EQ(hexText(body.mid(head.size() + 2 + count)), hexText(tail + int32Bytes(tableStart)));

    std::unique_ptr<CDbMarkerDrawing> back = read(body);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->getVersionDocument(), 4800);
    EXPECT_EQ(back->getLayerObjectTable().at(0)->Nom, QStringLiteral("L1"));
    EXPECT_EQ(back->summaryInfo()->Commentaires, comments);
    EXPECT_EQ(back->getPlotOptions(), nullptr);
}

TEST_F(MarkerFile, OnlyAnExplicitVersionNotesTheCopy)
{
    std::unique_ptr<CDbMarkerDrawing> drawing = emptyMarker();
    drawing->summaryInfo()->Commentaires = QStringLiteral("kept");
    QByteArray const current = CMarkerDirectWriter(drawing.get()).writeBody(0);
    QByteArray const copy = CMarkerDirectWriter(drawing.get()).writeBody(5000);
    std::unique_ptr<CDbMarkerDrawing> fromCurrent = read(current);
    std::unique_ptr<CDbMarkerDrawing> fromCopy = read(copy);
    ASSERT_NE(fromCurrent, nullptr);
    ASSERT_NE(fromCopy, nullptr);
    EXPECT_EQ(fromCurrent->summaryInfo()->Commentaires, QStringLiteral("kept"));
    EXPECT_TRUE(fromCopy->summaryInfo()->Commentaires.startsWith(QStringLiteral("kept\nSave a copy : ")));
    // The summary in memory is not changed by the note.
    EXPECT_EQ(drawing->summaryInfo()->Commentaires, QStringLiteral("kept"));
}

// The copy's comments are counted in 16 bits: comments that pass 65,535 bytes once
// the copy's line is added fail the copy with a line that names them, and the old
// file stays; comments that fit with the line read back.
TEST_F(MarkerFile, CommentsACopyCannotHoldFailItNamingThem)
{
    QString const note = QStringLiteral("\nSave a copy : %1 -> 4.8 - %2")
                             .arg(formatVersion(KivApplication::instance()->version()),
                                  QDateTime::currentDateTime().toString(Qt::TextDate));
    int const room = 65535 - int(note.size());
    struct Row
    {
        char const* what;
        int length; // of the comments, in characters of one byte
        bool saved;
    } const rows[] = {
        {"some way below the bound with the line", room - 100, true},
        {"past the bound with the line only", room + 10, false},
        {"past the bound by themselves", 70000, false},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.what);
        writeFile(path(), "old");
        std::unique_ptr<CDbMarkerDrawing> drawing = emptyMarker();
        drawing->summaryInfo()->Commentaires = QString(row.length, QLatin1Char('c'));
        if (row.saved) {
            std::unique_ptr<CDbMarkerDrawing> back = read(CMarkerDirectWriter(drawing.get()).writeBody(4800));
            ASSERT_NE(back, nullptr);
            EXPECT_TRUE(back->summaryInfo()->Commentaires.startsWith(drawing->summaryInfo()->Commentaires + '\n'));
            continue;
        }
        bool refused = false;
        try {
            CMarkerDirectWriter(drawing.get()).writeDiskFile(path(), 4800, QString());
        } catch (FatalError const& e) {
            refused = true;
            QString const said = QString::fromStdString(e.what());
            EXPECT_TRUE(said.startsWith(QStringLiteral("Unexpected error:can not write this file! The summary's "
                                                       "comments, with the line a copy adds, take ")))
                << e.what();
            EXPECT_TRUE(said.endsWith(QStringLiteral(" bytes, more than the 65535 a file of version 4.8 can hold.")))
                << e.what();
        }
        EXPECT_TRUE(refused);
        EXPECT_EQ(fileBytes(path()), QByteArray("old"));
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("marker.mkr")});
    }
}

TEST_F(MarkerFile, OtherVersionsAreRefusedBeforeTheFileIsOpened)
{
    std::unique_ptr<CDbMarkerDrawing> drawing = emptyMarker();
    writeFile(path(), "old");
    for (short version : {short(1), short(4799), short(4801), short(4999), short(5001), short(-1)}) {
        expectThrow<AssertionError>(
            [&] { CMarkerDirectWriter(drawing.get()).writeDiskFile(path(), version, QString()); }, "Invalid Operation");
        expectThrow<AssertionError>(
            [&] { CMarkerDirectWriter(drawing.get()).writeDiskFile(path("new.mkr"), version, QString()); },
            "Invalid Operation");
    }
    EXPECT_EQ(fileBytes(path()), QByteArray("old"));
    EXPECT_FALSE(QFileInfo::exists(path("new.mkr")));
}

TEST_F(MarkerFile, VersionGate)
{
    QByteArray const body = fileA();
    for (char const* first : {"0000", "1389", "FFFF", "8000"}) {
        QByteArray changed = body;
        changed.replace(0, 2, fromHexText(first));
        EXPECT_EQ(read(changed), nullptr) << first;
    }
    EXPECT_EQ(read(QByteArray()), nullptr);
    EXPECT_EQ(read(fromHexText("13")), nullptr);
    EXPECT_NE(read(body), nullptr);
    EXPECT_EQ(Number_Limit_Version, 5000);
}

namespace {

// The header and the document layers of a body read through the reader's own steps.
struct LayerReading
{
    explicit LayerReading(QByteArray const& data) : bytes(data)
    {
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        reader.Flux.setDevice(&buffer);
        setupRecordStream(reader.Flux);
        reader.Drawing.reset(new CDbMarkerDrawing);
    }
    ~LayerReading() { reader.Flux.setDevice(nullptr); }

    CDbMarkerDrawing& drawing() { return *reader.Drawing; }
    QString layerName(int i) { return drawing().getLayerObjectTable().at(i)->Nom; }
    short layerRank(int i) { return drawing().getLayerObjectTable().at(i)->Rang_Stocke; }

    QByteArray bytes;
    QBuffer buffer;
    CMarkerDirectReader reader;
};

struct Gate
{
    char const* what;
    short version;
    char const* bytes;
    short application;
    short bottom; // -1: left at its default
    short screenUnit;
    short styles;
    // Names separated by "|"; the first layer has stored rank 1, the others 0.
    char const* layers;
};

// Headers and layers of every version family, as they stand in files.
Gate const kGates[] = {
    {"version 1: no type, mode or bottom; five numbered layers", 1, "0001 0000 0000 0003 0000 0009", 0, -1, 10, 0,
     "Layer #1|Layer #2|Layer #3|Layer #4|Layer #5"},
    {"104", 104, "0068 0000 0000 0002 0001 0000", 0, -1, 9, 1, "Layer #1|Layer #2|Layer #3|Layer #4|Layer #5"},
    {"180", 180, "00B4 0000 0000 0000 0000 0000", 0, -1, 7, 0, "Layer #1|Layer #2|Layer #3|Layer #4|Layer #5"},
    {"250: named layers", 250, "00FA 0000 0000 0002 0000 0002 0003 02 4C31 0001 0003 02 4C32 0000", 0, -1, 9, 0,
     "L1|L2"},
    {"270", 270, "010E 0000 0000 0003 0002 0001 0003 02 4C31 0001", 0, -1, 10, 2, "L1"},
    {"300: the bottom", 300, "012C 0000 0000 00C8 0005 0000 0001 0003 02 4C31 0001", 0, 200, 12, 0, "L1"},
    {"310: type and mode", 310, "0136 4D415231 0049 0000 0000 00C8 0005 0000 0001 0003 02 4C31 0001", 0, 200, 12, 0,
     "L1"},
    {"350", 350, "015E 4D415241 262F 0000 0000 00C8 0001 0000 0001 0003 02 4C31 0001", 0, 200, 8, 0, "L1"},
    {"351", 351, "015F 4D415241 0049 0000 0000 00C8 0001 0000 0001 0003 02 4C31 0001", 0, 200, 8, 0, "L1"},
    {"390", 390, "0186 4D415241 0049 0000 0000 00C8 0001 0000 0001 0003 02 4C31 0001", 0, 200, 8, 0, "L1"},
    {"396", 396, "018C 4D415241 0049 0000 0000 00C8 0001 0000 0001 0003 02 4C31 0001", 0, 200, 8, 0, "L1"},
    {"400: the reserved flag, screen unit still shifted", 400,
     "0190 0001 4D415241 0049 0000 0000 00C8 0000 0000 0001 0003 02 4C31 0001", 0, 200, 7, 0, "L1"},
    {"401: screen unit as stored", 401, "0191 0000 4D415241 0049 0000 0000 00C8 0008 0000 0001 0003 02 4C31 0001", 0,
     200, 8, 0, "L1"},
    {"403", 403, "0193 0000 4D415241 0049 0000 0000 00C8 0008 0000 0001 0003 02 4C31 0001", 0, 200, 8, 0, "L1"},
    {"4501", 4501, "1195 0000 4D415231 0049 0000 0000 00C8 0008 0000 0001 0003 02 4C31 0001", 0, 200, 8, 0, "L1"},
    {"4591", 4591, "11EF 0000 4D415231 0049 0000 0000 00C8 0008 0000 0001 0003 02 4C31 0001", 0, 200, 8, 0, "L1"},
    {"4800: the program version", 4800, "12C0 1388 0000 4D415241 0049 0000 0000 009C 0007 0000 0001 0003 02 4C31 0001",
     5000, 156, 7, 0, "L1"},
    {"5000: Qt strings", 5000, "1388 1387 0000 00000000 0049 0000 0000 009C 0003 0000 0001 00000004 004C0031 0001",
     4999, 156, 3, 0, "L1"},
};

} // namespace

TEST_F(MarkerFile, HeaderAndLayerGatesOfEveryVersion)
{
    for (Gate const& g : kGates) {
        SCOPED_TRACE(g.what);
        LayerReading in(fromHexText(g.bytes));
        short const defaultBottom = in.drawing().Bas_Data_Window_Courant;
        EXPECT_TRUE(in.reader.InitDrawing());
        in.reader.readLayer();
        EXPECT_EQ(in.reader.Flux.status(), QDataStream::Ok);
        EXPECT_EQ(in.buffer.pos(), in.bytes.size());
        EXPECT_EQ(in.reader.Version, g.version);
        EXPECT_EQ(in.drawing().getVersionDocument(), g.version);
        EXPECT_EQ(in.drawing().getVersionCreateur(), g.application);
        EXPECT_EQ(in.drawing().summaryInfo()->Version, g.version);
        EXPECT_EQ(in.drawing().summaryInfo()->Version_Createur, g.application);
        EXPECT_EQ(in.drawing().Bas_Data_Window_Courant, g.bottom < 0 ? defaultBottom : g.bottom);
        EXPECT_EQ(in.drawing().Index_Unite_Ecran, g.screenUnit);
        EXPECT_EQ(in.reader.Nb_Styles, g.styles);
        QStringList const wanted = QString::fromLatin1(g.layers).split(QLatin1Char('|'));
        ASSERT_EQ(in.drawing().Get_Nb_Layers(), wanted.size());
        EXPECT_EQ(in.reader.Nb_Layers, wanted.size());
        for (int i = 0; i < wanted.size(); ++i) {
            EXPECT_EQ(in.layerName(i), wanted.at(i)) << i;
            EXPECT_EQ(in.layerRank(i), i == 0 ? 1 : 0) << i;
        }
    }
}

TEST_F(MarkerFile, HeadersRefused)
{
    struct Case
    {
        char const* what;
        char const* bytes;
        bool accepted;
    } const cases[] = {
        {"an unknown type", "0136 4D415258 0049", false},
        {"a pattern file's type", "0FA0 0000 4B495631 0049", false},
        {"type MAR1 below 5000", "1387 1388 0000 4D415231 0049", true},
        {"mode 9775", "1387 1388 0000 4D415241 262F", true},
        {"an unknown mode", "1387 1388 0000 4D415241 004A", false},
        {"an unknown mode at 5000", "1388 1388 0000 00000000 0000", false},
        {"any type at 5000", "1388 1388 0000 00000004 00580058 0049", true},
        {"309 holds neither", "0135", true},
    };
    for (Case const& c : cases) {
        LayerReading in(fromHexText(c.bytes));
        EXPECT_EQ(in.reader.InitDrawing(), c.accepted) << c.what;
        EXPECT_EQ(in.reader.Flux.status(), QDataStream::Ok) << c.what;
    }
    // A refused header refuses the whole file.
    QByteArray body = fileA();
    body.replace(10, 2, fromHexText("004A"));
    EXPECT_EQ(read(body), nullptr);
}

TEST_F(MarkerFile, OldLayersAreNamedByTheTranslation)
{
    LaybookTest::OneTextTranslator translator("QCoreApplication", "Layer #", QStringLiteral("Couche n\u00B0"));
    QCoreApplication::installTranslator(&translator);
    LayerReading in(fromHexText("00C8 0000 0000 0000 0000 0000"));
    in.reader.InitDrawing();
    in.reader.readLayer();
    QCoreApplication::removeTranslator(&translator);
    ASSERT_EQ(in.drawing().Get_Nb_Layers(), 5);
    EXPECT_EQ(in.layerName(0), QStringLiteral("Couche n\u00B01"));
    EXPECT_EQ(in.layerName(4), QStringLiteral("Couche n\u00B05"));
}

TEST_F(MarkerFile, ScreenUnit)
{
    struct Case
    {
        short version;
        char const* stored;
        short index;
    } const cases[] = {{400, "0000", 7},  {400, "0008", 15}, {400, "FFFA", 1}, {401, "0000", 7},
                       {401, "0014", 15}, {401, "0008", 8},  {401, "FFFF", 7}, {5000, "0003", 3}};
    for (Case const& c : cases) {
        QByteArray header = c.version >= 5000 ? fromHexText("1388 1388 0000 00000000 0049")
                                              : recordBytes16(c.version) + fromHexText("0000 4D415241 0049");
        LayerReading in(
            header + fromHexText("0000 0000 0000") + fromHexText(c.stored)
            + fromHexText(c.version >= 5000 ? "0000 0001 00000004 004C0031 0001" : "0000 0001 0003 02 4C31 0001"));
        in.reader.InitDrawing();
        in.reader.readLayer();
        EXPECT_EQ(in.drawing().Index_Unite_Ecran, c.index) << c.version << " " << c.stored;
    }
}

TEST_F(MarkerFile, DataWindowBottom)
{
    short const g = Get_Par_Defaut_Coord_Bas_Data_Window();
    struct Case
    {
        char const* what;
        int current; // relative to g; "same" keeps it equal to the initial value
        bool same;
        int written; // relative to g
    } const cases[] = {
        {"unchanged", 0, true, 0},   {"one above", 1, false, 64},    {"63 above", 63, false, 64},
        {"64 above", 64, false, 64}, {"200 above", 200, false, 200}, {"zero", -g, false, 64},
        {"below", -5, false, 64},
    };
    for (Case const& c : cases) {
        std::unique_ptr<CDbMarkerDrawing> drawing = emptyMarker();
        if (!c.same)
            drawing->Bas_Data_Window_Courant = short(g + c.current);
        QByteArray const body = CMarkerDirectWriter(drawing.get()).writeBody(0);
        EXPECT_EQ(hexText(body.mid(16, 2)), hexText(recordBytes16(short(g + c.written)))) << c.what;
    }

    // An unchanged bottom follows a font height changed since the content was made.
    std::unique_ptr<CDbMarkerDrawing> drawing = emptyMarker();
    CDbMarkerShareGlobales* settings = CDbMarkerShareGlobales::instance();
    short const height = settings->getFontHeight();
    settings->setFontHeight(short(height + 10));
    QByteArray const body = CMarkerDirectWriter(drawing.get()).writeBody(0);
    settings->setFontHeight(height);
    EXPECT_EQ(hexText(body.mid(16, 2)), hexText(recordBytes16(short(g + 10))));
}

TEST_F(MarkerFile, HostileFieldsAreRefused)
{
    struct Case
    {
        char const* what;
        int at;
        char const* bytes;
    } const cases[] = {
        {"no document layer", 22, "0000"},
        {"a negative layer count", 22, "FFFF"},
        {"more layers than the data holds", 22, "7FFF"},
        {"a negative fabric count", 34, "FFFF"},
        {"more fabrics than the data holds", 34, "7FFF"},
        {"a current fabric without fabrics", 36, "0001"},
        {"a negative current fabric", 36, "FFFF"},
        {"more links than the data holds", 38, "7FFF"},
        {"keywords of an odd byte count", 52, "00000003"},
        {"a print record of two counted blobs, the first negative", 81, "0000"},
        {"a section longer than the data", 91, "7FFFFFFF"},
        {"a first section of length 0: the table is not where the sections end", 91, "0000000C"},
        {"an index table that names another place", 149, "0000007C"},
        {"an index table of an unknown format", 125, "0009"},
    };
    for (Case const& c : cases) {
        QByteArray body = fileA();
        QByteArray const bytes = fromHexText(c.bytes);
        body.replace(c.at, bytes.size(), bytes);
        EXPECT_EQ(read(body), nullptr) << c.what;
    }
}

TEST_F(MarkerFile, EveryCutBodyIsRefused)
{
    QByteArray const body = fileA();
    for (int length = 0; length < body.size(); ++length)
        EXPECT_EQ(read(body.left(length)), nullptr) << length;
    // Bytes after the table move it away from the end of the body.
    EXPECT_EQ(read(body + QByteArray(4, '\0')), nullptr);
}

TEST_F(MarkerFile, EveryCutProtectedFileIsRefused)
{
    QByteArray const wrapped = wrapWithPassword(fileA(), QStringLiteral("secret"));
    for (int length = 0; length < wrapped.size(); ++length) {
        writeFile(path(), wrapped.left(length));
        CMarkerDirectReader reader;
        std::unique_ptr<CDbMarkerDrawing> back(reader.readDiskFile(path(), QStringLiteral("secret")));
        EXPECT_EQ(back, nullptr) << length;
    }
}

// A flipped bit gives no content, a record's refusal, or a content that writes and
// reads back whole.
TEST_F(MarkerFile, FlippedBitsGiveNothingOrAConsistentContent)
{
    QByteArray const body = fileA();
    int consistent = 0;
    for (int at = 0; at < body.size(); ++at) {
        for (int bit = 0; bit < 8; ++bit) {
            SCOPED_TRACE(std::to_string(at) + " bit " + std::to_string(bit));
            QByteArray flipped = body;
            flipped[at] = char(flipped.at(at) ^ (1 << bit));
            std::unique_ptr<CDbMarkerDrawing> back;
            try {
                back = read(flipped);
            } catch (FatalError const& e) {
                // A record refuses it.
                EXPECT_TRUE(isRecordRefusal(e)) << e.what();
                continue;
            } catch (t_Exception_KIV const&) {
                // The older readers' refusals leave the reader as the system's exceptions.
                ADD_FAILURE() << "a legacy exception crossed the reader";
                continue;
            }
            if (back == nullptr)
                continue;
            ++consistent;
            QByteArray const again = CMarkerDirectWriter(back.get()).writeBody(0);
            EXPECT_NE(read(again), nullptr);
        }
    }
    EXPECT_GT(consistent, 0);
}

TEST_F(MarkerFile, FlippedBitsOfAProtectedFile)
{
    QByteArray const wrapped = wrapWithPassword(fileA(), QStringLiteral("secret"));
    for (int at = 0; at < wrapped.size(); ++at) {
        QByteArray flipped = wrapped;
        flipped[at] = char(flipped.at(at) ^ (1 << (at % 8)));
        writeFile(path(), flipped);
        CMarkerDirectReader reader;
        try {
            std::unique_ptr<CDbMarkerDrawing> back(reader.readDiskFile(path(), QStringLiteral("secret")));
            if (back != nullptr) {
                EXPECT_NE(read(CMarkerDirectWriter(back.get()).writeBody(0)), nullptr) << at;
            }
        } catch (FatalError const& e) {
            EXPECT_TRUE(isRecordRefusal(e)) << at << " " << e.what();
        } catch (t_Exception_KIV const&) {
            ADD_FAILURE() << at << ": a legacy exception crossed the reader";
        }
    }
}

TEST_F(MarkerFile, ProtectedFileOpensWithItsPasswordOnly)
{
    std::unique_ptr<CDbMarkerDrawing> drawing = emptyMarker();
    ASSERT_TRUE(CMarkerDirectWriter(drawing.get()).writeDiskFile(path(), 0, QStringLiteral("secret")));
    QByteArray const written = fileBytes(path());
    EXPECT_EQ(written.size(), 199);
    // "1 ", the check token as ASCII hexadecimal, " ", no free text, "\n".
    EXPECT_EQ(written.left(46), QByteArray("1 2DD035007D07FC891B37C74CBA94CF3DF85C0F032E \n"));
    EXPECT_EQ(hexText(written.mid(46, 16)), hexText(fromHexText("75 31 50 DB 04 74 88 EC 76 17 A4 6D DF F7 A4 1D")));

    LogLines logs;
    CMarkerDirectReader reader;
    std::unique_ptr<CDbMarkerDrawing> back(reader.readDiskFile(path(), QStringLiteral("secret")));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(CMarkerDirectWriter(back.get()).writeBody(0), fileA());
    for (char const* wrong : {"", "Secret", "secret ", "wrong-pass"}) {
        std::unique_ptr<CDbMarkerDrawing> refused(reader.readDiskFile(path(), QString::fromLatin1(wrong)));
        EXPECT_EQ(refused, nullptr) << wrong;
    }
    // Why a file was refused reaches the log, with its path; no password does.
    EXPECT_TRUE(logs.all().contains(path()));
    EXPECT_TRUE(logs.all().contains(QStringLiteral("password")));
    EXPECT_FALSE(logs.all().contains(QStringLiteral("Secret")));
    EXPECT_FALSE(logs.all().contains(QStringLiteral("wrong-pass")));
}

TEST_F(MarkerFile, WholeFileFormNeedsTheConfiguredKey)
{
    QByteArray const key(MarkerFileTest::kTestKey);
    writeFile(path(), QByteArray(kWholeFilePrefix) + BlowFish::encryptCTR(fileA(), key));
    CMarkerDirectReader reader;
    std::unique_ptr<CDbMarkerDrawing> refused(reader.readDiskFile(path(), QString()));
    EXPECT_EQ(refused, nullptr);
    QSettings().setValue(QLatin1String(kWholeFileKeySetting), QString::fromLatin1(key));
    std::unique_ptr<CDbMarkerDrawing> back(reader.readDiskFile(path(), QStringLiteral("any password")));
    ASSERT_NE(back, nullptr);
    // Nothing remembers the protection: the content writes back plain.
    EXPECT_EQ(CMarkerDirectWriter(back.get()).writeBody(0), fileA());
}

TEST_F(MarkerFile, MissingFilesAndFilesThatAreNotRegularGiveNothing)
{
    QString const fifo = path("fifo");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    LogLines logs;
    for (QString const& name : {fifo, path("missing.mkr"), folder.path(), QStringLiteral("/dev/zero")}) {
        CMarkerDirectReader reader;
        std::unique_ptr<CDbMarkerDrawing> back(reader.readDiskFile(name, QString()));
        EXPECT_EQ(back, nullptr) << name.toStdString();
    }
    EXPECT_TRUE(logs.all().contains(path("missing.mkr")));
}

namespace {

// Answers every modal box and keeps its text; errors are shown as boxes meanwhile.
class ShownErrors
{
public:
    ShownErrors()
    {
        QSettings().setValue(QStringLiteral("notice/error/aggressive"), true);
        setModalHook([this](QDialog& dialog) {
            if (auto* box = qobject_cast<QMessageBox*>(&dialog))
                texts << box->text();
            return int(QMessageBox::Ok);
        });
    }
    ~ShownErrors()
    {
        setModalHook(ModalHook());
        QSettings().setValue(QStringLiteral("notice/error/aggressive"), false);
    }

    QStringList texts;
};

} // namespace

// A save that cannot start says why, and that the old file stays when there is one;
// nothing at the path changes. Only a regular file or a new name is a target: a pipe,
// a device behind a link and a link loop stay as they were. A long path is quoted cut.
TEST_F(MarkerFile, AFileThatCannotBeOpenedIsReportedWithTheReasonAndKept)
{
    struct Row
    {
        char const* what;
        QString path;
        QString reason;
        bool kept; // a file was there
    };
    QString const folderTarget = path("a folder.mkr");
    ASSERT_TRUE(QDir().mkpath(folderTarget));
    // Once quoted whole: 630 characters of path made a line of 750.
    QString const longFolderTarget = folder.filePath(QString(200, QLatin1Char('a')) + QLatin1Char('/')
                                                     + QString(200, QLatin1Char('b')) + QLatin1Char('/')
                                                     + QString(200, QLatin1Char('c')) + QStringLiteral(".mkr"));
    ASSERT_TRUE(QDir().mkpath(longFolderTarget));
    std::vector<Row> rows = {
        {"a folder", folderTarget, QStringLiteral("The file name refers to a folder"), false},
        {"a folder at a path of over 600 characters", longFolderTarget,
         QStringLiteral("The file name refers to a folder"), false},
        {"a folder that does not exist", path("missing/marker.mkr"),
         QStringLiteral("Cannot create the temporary file: No such file or directory"), false},
    };
    // Root may write any file.
    if (::geteuid() != 0) {
        QString const locked = path("unwritable.mkr");
        writeFile(locked, "old");
        ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0444), 0);
        rows.push_back(
            {"a file that is not writable", locked, QStringLiteral("The existing file is not writable"), true});
    }
    for (KivTest::SpecialTarget const& special : KivTest::specialTargets(folder.path()))
        rows.push_back({special.what, special.path, special.reason, false});
    ASSERT_GE(rows.size(), 5u);
    std::unique_ptr<CDbMarkerDrawing> drawing = emptyMarker();
    for (Row const& row : rows) {
        SCOPED_TRACE(row.what);
        QString const state = KivTest::nodeState(row.path);
        QStringList const before
            = QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        QString const kept = row.kept ? QStringLiteral(". The file was kept as it was.") : QString();
        ShownErrors shown;
        EXPECT_FALSE(CMarkerDirectWriter(drawing.get()).writeDiskFile(row.path, 0, QStringLiteral("secret")));
        EXPECT_EQ(shown.texts.join(QLatin1Char('|')).toStdString(),
                  QStringLiteral("Cannot open %1 for writing: %2%3")
                      .arg(KivSystem::cite(row.path), row.reason, kept)
                      .toStdString());
        EXPECT_LT(shown.texts.join(QLatin1Char('|')).size(), 300);
        EXPECT_EQ(KivTest::nodeState(row.path).toStdString(), state.toStdString());
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
                  before);
    }
}

TEST_F(MarkerFile, AReadOnlyFolderKeepsTheOldFileAndSaysWhy)
{
    QString const inner = path("locked");
    ASSERT_TRUE(QDir().mkpath(inner));
    QString const target = inner + QStringLiteral("/marker.mkr");
    writeFile(target, "old");
    std::unique_ptr<CDbMarkerDrawing> drawing = emptyMarker();
    ShownErrors shown;
    {
        KivTest::ReadOnlyFolder const locked(inner);
        if (!locked.done())
            GTEST_SKIP() << "the right to write cannot be taken away here";
        EXPECT_FALSE(CMarkerDirectWriter(drawing.get()).writeDiskFile(target, 0, QString()));
    }
    EXPECT_EQ(shown.texts.join(QLatin1Char('|')).toStdString(),
              QStringLiteral("Cannot open %1 for writing: Cannot create the temporary file: Permission denied. The "
                             "file was kept as it was.")
                  .arg(target)
                  .toStdString());
    EXPECT_EQ(fileBytes(target), QByteArray("old"));
    EXPECT_EQ(QDir(inner).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("marker.mkr")});
}

// A name as long as the folder takes is saved and reads back.
TEST_F(MarkerFile, TheLongestNameIsSavedAndReadsBack)
{
    QString const target = folder.filePath(QString(246, QLatin1Char('m')) + QStringLiteral(".mkr"));
    ASSERT_EQ(QFile::encodeName(QFileInfo(target).fileName()).size(), 250);
    std::unique_ptr<CDbMarkerDrawing> drawing = emptyMarker();
    ASSERT_TRUE(CMarkerDirectWriter(drawing.get()).writeDiskFile(target, 0, QString()));
    EXPECT_EQ(fileBytes(target), fileA());
    CMarkerDirectReader reader;
    std::unique_ptr<CDbMarkerDrawing> back(reader.readDiskFile(target, QString()));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(CMarkerDirectWriter(back.get()).writeBody(0), fileA());
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(target).fileName()});
}

// A count that does not fit its field fails part way through the body: the old file
// stays and no temporary file is left beside it.
TEST_F(MarkerFile, ABodyThatFailsKeepsTheOldFile)
{
    struct Case
    {
        char const* what;
        void (*overfill)(CDbMarkerDrawing&);
        char const* refusal;
    } const cases[] = {
        {"layers",
         [](CDbMarkerDrawing& d) {
             for (int i = 0; i < 32768; ++i)
                 d.getLayerObjectTable().append(new CDbLayerObject(QStringLiteral("L")));
         },
         "Unexpected error:can not write this file! The marker has 32769 layers, more than the 32767 a file can "
         "hold."},
        {"links",
         [](CDbMarkerDrawing& d) {
             for (int i = 0; i < 32768; ++i)
                 d.Links->Ajouter_Link(new CDbMarkFileLinkObject);
         },
         "Unexpected error:can not write this file! The marker links 32768 files, more than the 32767 a file can "
         "list."},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(path(), "old");
        std::unique_ptr<CDbMarkerDrawing> drawing = emptyMarker();
        c.overfill(*drawing);
        expectThrow<FatalError>([&] { CMarkerDirectWriter(drawing.get()).writeDiskFile(path(), 0, QString()); },
                                c.refusal);
        EXPECT_EQ(fileBytes(path()), QByteArray("old"));
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("marker.mkr")});
    }
}

namespace {

// What a save that failed on the disk got wrong, as bits of a child's exit code.
enum SaveFault { kAnsweredTrue = 1, kOldBytesChanged = 2, kFilesLeft = 4 };

// Saves a marker with a section of `payload` bytes over the golden empty marker in the
// folder and says what went wrong; 0 when the save answered false and changed nothing.
int failedSaveFaults(QString const& folder, int payload)
{
    QString const target = folder + QStringLiteral("/marker.mkr");
    QStringList const before = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    std::unique_ptr<CDbMarkerDrawing> drawing = emptyMarker();
    drawing->Sections.insert(0x00000020u, QByteArray(payload, 's'));
    int faults = 0;
    if (CMarkerDirectWriter(drawing.get()).writeDiskFile(target, 0, QString()))
        faults |= kAnsweredTrue;
    if (fileBytes(target) != fileA())
        faults |= kOldBytesChanged;
    if (QDir(folder).entryList(QDir::Files | QDir::Hidden) != before)
        faults |= kFilesLeft;
    return faults;
}

// Fills the file system of the folder to its last byte.
bool fillUp(QString const& folder)
{
    QByteArray const name = QFile::encodeName(folder + QStringLiteral("/filler"));
    int const fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0)
        return false;
    char const block[512] = {};
    while (::write(fd, block, sizeof block) > 0) {
    }
    bool const full = errno == ENOSPC;
    ::close(fd);
    return full;
}

} // namespace

// A save whose write the disk refuses answers false, and the old marker stays byte
// for byte with nothing beside it: at a file-size limit (a body that fits the write
// buffer fails only when it is flushed, a larger one at once) and on a full file
// system. The limit and the mount are made in a child process of their own.
TEST_F(MarkerFile, AWriteRefusedByTheDiskKeepsTheOldMarker)
{
    for (int payload : {8 * 1024, 64 * 1024}) {
        SCOPED_TRACE(payload);
        writeFile(path(), fileA());
        int const faults = KivTest::exitCodeInChild([&] {
            if (!KivTest::limitFileSize(4096))
                return KivTest::kChildCannotRun;
            return failedSaveFaults(folder.path(), payload);
        });
        ASSERT_NE(faults, KivTest::kChildCannotRun) << "the file-size limit cannot be set here";
        EXPECT_EQ(faults, 0) << "1: answered true, 2: old bytes changed, 4: files left";
    }

    QString const small = path("small");
    ASSERT_TRUE(QDir().mkpath(small));
    int const faults = KivTest::exitCodeInChild([&] {
        if (::geteuid() != 0 || !KivTest::mountSmallTmpfs(QFile::encodeName(small), 64))
            return KivTest::kChildCannotRun;
        QFile old(small + QStringLiteral("/marker.mkr"));
        if (!old.open(QIODevice::WriteOnly) || old.write(fileA()) != fileA().size() || !old.flush())
            return 64;
        old.close();
        if (!fillUp(small))
            return 65;
        return failedSaveFaults(small, 8 * 1024);
    });
    if (faults == KivTest::kChildCannotRun)
        GTEST_SKIP() << "a small tmpfs cannot be mounted here (needs root and mount namespaces)";
    EXPECT_EQ(faults, 0) << "1: answered true, 2: old bytes changed, 4: files left, 64/65: set-up failed";
}

// A disk that takes every write and refuses the data only at the sync or the close
// (a network disk, a quota) still fails the save before anything replaces the marker.
TEST_F(MarkerFile, ADiskThatRefusesTheDataLateKeepsTheOldMarker)
{
    struct Row
    {
        char const* call;
        int error;
    };
    Row const rows[] = {{"fdatasync", EIO}, {"close", EDQUOT}, {"write", ENOSPC}};
    for (Row const& row : rows) {
        SCOPED_TRACE(row.call);
        writeFile(path(), fileA());
        KivTest::FailingCalls const failing(row.call, QStringLiteral("*/marker.mkr*"), row.error);
        EXPECT_EQ(failedSaveFaults(folder.path(), 100), 0) << "1: answered true, 2: old bytes changed, 4: files left";
        EXPECT_GT(failing.failed(), 0);
    }
}

TEST_F(MarkerFile, ASaveKeepsTheFilePermissions)
{
    writeFile(path(), "old");
    QFile::setPermissions(path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    std::unique_ptr<CDbMarkerDrawing> drawing = emptyMarker();
    ASSERT_TRUE(CMarkerDirectWriter(drawing.get()).writeDiskFile(path(), 0, QString()));
    EXPECT_EQ(fileBytes(path()), fileA());
    EXPECT_EQ(QFile::permissions(path())
                  & (QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther
                     | QFile::WriteOther),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
}

TEST_F(MarkerFile, LinksAndKeptSectionsSurviveARoundTrip)
{
    std::unique_ptr<CDbMarkerDrawing> drawing = emptyMarker();
    for (char const* name : {"/m/a.mkr", "/m/b.mkr"}) {
        auto* link = new CDbMarkFileLinkObject;
        link->Set_FileLink(QString::fromLatin1(name));
        link->Set_Nom_Fichier_Original(QStringLiteral("/p/b.pat"));
        link->Actif = true;
        drawing->Links->Ajouter_Link(link);
    }
    // An empty section whose tag sorts first, one with a payload, and a second empty one.
    drawing->Sections.insert(0x00000001u, QByteArray());
    drawing->Sections.insert(0x00000020u, QByteArray(64 * 1024, 's'));
    drawing->Sections.insert(0x00000030u, QByteArray());

    for (short version : {short(0), short(4800)}) {
        SCOPED_TRACE(version);
        QByteArray const body = CMarkerDirectWriter(drawing.get()).writeBody(version);
        std::unique_ptr<CDbMarkerDrawing> back = read(body);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->Sections, drawing->Sections);
        ASSERT_EQ(back->Links->Get_Nb_Links(), 2);
        EXPECT_EQ(back->Links->Get_Link(1)->Chemin, QStringLiteral("/m/b.mkr"));
        EXPECT_TRUE(back->Links->Get_Link(1)->Actif);
        EXPECT_EQ(back->Links->Get_Link(1)->Nom_Fichier_Original,
                  version == 0 ? QStringLiteral("/p/b.pat") : QStringLiteral("b.pat"));
        if (version == 0) {
            EXPECT_EQ(CMarkerDirectWriter(back.get()).writeBody(0), body);
        }
    }
}

TEST_F(MarkerFile, RepairsReportTheirErrors)
{
    std::unique_ptr<CDbMarkerDrawing> drawing = emptyMarker();
    CMarkerDirectReader::repairAfterReading(*drawing, 5000);
    EXPECT_EQ(drawing->Get_Nb_Layers(), 1);

    CDbMarkerDrawing withoutLayers;
    expectThrow<FatalError>([&] { CMarkerDirectReader::repairAfterReading(withoutLayers, 5000); },
                            "Unexpected error:Can not read disk file!");
}

// A body whose fabric records fail frees what was read (the sanitizers watch).
TEST_F(MarkerFile, ARecordThatFailsReachesTheCallerAndFreesTheContent)
{
    QByteArray body = fileA();
    body.replace(34, 2, fromHexText("0001"));
    CMarkerDirectReader reader;
    EXPECT_ANY_THROW(reader.readBody(body));
    EXPECT_EQ(reader.Drawing, nullptr);
}
