// The style and fabric records of the marker file: the stripe and check settings of a
// fabric with its line tables, against golden bytes, back and forth, at the versions
// where they change, and from cut or hostile bytes.

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/LegacyExceptions.h"
#include "Laybook/io/KivIO.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/file/MarkerDirectReader.h"
#include "Laybook/marker/file/MarkerDirectWriter.h"
#include "Laybook/marker/objects/LineObject.h"
#include "tests/Laybook/LaybookTestSupport.h"
#include "tests/Laybook/MarkerFixture.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

using namespace KivSystem;
using LaybookTest::fromHexText;
using LaybookTest::hexText;
using LaybookTest::MarkerFixture;
using LaybookTest::thrownText;

namespace {

// Repeats 10, 12, offsets 1, 2, margins 3, 4, solid lines, horizontal lines 2.5/0 and
// 5.0/1, no vertical table, engine alignment.
char const kSwatch5000[] = "0001 41200000 41400000 3F800000 40000000 40400000 40800000 0001 "
                           "0002 40200000 0000 40A00000 0001 0000 0001";

QByteArray writeWith(CDbMarkerDrawing& drawing, std::function<void(CMarkerDirectWriter&)> const& write)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    CMarkerDirectWriter writer(&drawing);
    writer.Flux.setDevice(&buffer);
    setupRecordStream(writer.Flux);
    write(writer);
    writer.Flux.setDevice(nullptr);
    return bytes;
}

// A reader on the test's drawing, as the file reader stands when it reaches a record.
class RecordReader
{
public:
    RecordReader(CDbMarkerDrawing& drawing, QByteArray const& bytes, short version)
    {
        mReader.Drawing.reset(&drawing);
        mBuffer.setData(bytes);
        mBuffer.open(QIODevice::ReadOnly);
        mReader.Flux.setDevice(&mBuffer);
        setupRecordStream(mReader.Flux);
        mReader.Version = version;
    }
    ~RecordReader()
    {
        mReader.Flux.setDevice(nullptr);
        static_cast<void>(mReader.Drawing.release());
    }
    RecordReader(RecordReader const&) = delete;
    RecordReader& operator=(RecordReader const&) = delete;

    CMarkerDirectReader& reader() { return mReader; }
    qint64 position() const { return mBuffer.pos(); }

private:
    CMarkerDirectReader mReader;
    QBuffer mBuffer;
};

CDbLineTableObject* lineTable(bool horizontal, std::vector<std::pair<double, short>> const& lines)
{
    auto* table = new CDbLineTableObject();
    for (auto const& entry : lines) {
        auto* line = new CDbLineObject(horizontal, entry.first);
        line->Label_Couleur = entry.second;
        table->Inserer(line);
    }
    return table;
}

void setSwatch(CDbTissusObject* fabric)
{
    fabric->Swatch_On = true;
    fabric->Repeat_X = 10;
    fabric->Repeat_Y = 12;
    fabric->Swatch_Offset_X = 1;
    fabric->Swatch_Offset_Y = 2;
    fabric->Marge_Loin = 3;
    fabric->Marge_Pres = 4;
    fabric->Lignes_Pleines = true;
    // Given out of order: the table holds its lines by position.
    delete fabric->Lignes_Swatch_Horizontales;
    fabric->Lignes_Swatch_Horizontales = lineTable(true, {{5.0, 1}, {2.5, 0}});
    fabric->Alignement_Moteur = true;
}

std::vector<std::pair<double, short>> linesOf(CDbLineTableObject* table, bool horizontal)
{
    std::vector<std::pair<double, short>> out;
    if (table == nullptr)
        return out;
    for (CDbLineObject const* line : table->Lignes) {
        EXPECT_EQ(line->Horizontale, horizontal);
        out.emplace_back(line->Position, line->Label_Couleur);
    }
    return out;
}

} // namespace

TEST(SwatchRecord, GoldenBytesAndBack)
{
    MarkerFixture f;
    setSwatch(f.fabric(1));
    QByteArray const bytes
        = writeWith(f.drawing(), [&](CMarkerDirectWriter& w) { w.writeTissusObjectSwatchInfo(f.fabric(1), 5000); });
    EXPECT_EQ(hexText(bytes), hexText(fromHexText(kSwatch5000)));

    MarkerFixture g;
    CDbTissusObject* read = g.fabric(1);
    RecordReader in(g.drawing(), bytes, 5000);
    in.reader().readTissusObjectSwatchInfo(read);
    EXPECT_EQ(in.position(), bytes.size());
    EXPECT_TRUE(read->Swatch_On);
    EXPECT_EQ(read->Repeat_X, 10);
    EXPECT_EQ(read->Repeat_Y, 12);
    EXPECT_EQ(read->Swatch_Offset_X, 1);
    EXPECT_EQ(read->Swatch_Offset_Y, 2);
    EXPECT_EQ(read->Marge_Loin, 3);
    EXPECT_EQ(read->Marge_Pres, 4);
    EXPECT_TRUE(read->Lignes_Pleines);
    EXPECT_TRUE(read->Alignement_Moteur);
    EXPECT_EQ(linesOf(read->Lignes_Swatch_Horizontales, true),
              (std::vector<std::pair<double, short>>{{2.5, 0}, {5.0, 1}}));
    EXPECT_EQ(read->Lignes_Swatch_Verticales, nullptr);

    // Without a swatch only the flag is written.
    MarkerFixture off;
    EXPECT_EQ(hexText(writeWith(off.drawing(),
                                [&](CMarkerDirectWriter& w) { w.writeTissusObjectSwatchInfo(off.fabric(1), 5000); })),
              hexText(fromHexText("0000")));

    // Up to 4800 the engine alignment is neither written nor read.
    QByteArray const old
        = writeWith(f.drawing(), [&](CMarkerDirectWriter& w) { w.writeTissusObjectSwatchInfo(f.fabric(1), 4800); });
    EXPECT_EQ(old.size(), bytes.size() - 2);
    MarkerFixture h;
    RecordReader oldIn(h.drawing(), old + fromHexText("0001"), 4800);
    oldIn.reader().readTissusObjectSwatchInfo(h.fabric(1));
    EXPECT_EQ(oldIn.position(), old.size());
    EXPECT_FALSE(h.fabric(1)->Alignement_Moteur);
}

TEST(SwatchRecord, LineTablesFromTheFile)
{
    struct Row
    {
        char const* name;
        char const* bytes;
        bool horizontal;
        std::vector<std::pair<double, short>> lines; // empty: no table
    };
    for (Row const& row : {
             Row{"held by position", "0003 40400000 0003 3F800000 0001 40000000 0002", false, {{1, 1}, {2, 2}, {3, 3}}},
             // An equal position goes after the lines already there.
             Row{"equal positions keep file order",
                 "0003 40000000 0007 3F800000 0001 40000000 0005",
                 true,
                 {{1, 1}, {2, 7}, {2, 5}}},
             Row{"count 0", "0000", true, {}},
             Row{"negative count", "FFFF", true, {}},
         }) {
        SCOPED_TRACE(row.name);
        MarkerFixture f;
        QByteArray const bytes = fromHexText(row.bytes);
        RecordReader in(f.drawing(), bytes, 5000);
        std::unique_ptr<CDbLineTableObject> table(in.reader().readTissusObjectSwatchLineTable(row.horizontal));
        EXPECT_EQ(in.position(), bytes.size());
        if (row.lines.empty()) {
            EXPECT_EQ(table, nullptr);
            continue;
        }
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(linesOf(table.get(), row.horizontal), row.lines);
    }
}

TEST(SwatchRecord, DamagedBytesAreRefused)
{
    MarkerFixture f;
    setSwatch(f.fabric(1));
    QByteArray const bytes = fromHexText(kSwatch5000);

    // Every cut short of the whole record is refused, and nothing half read is kept.
    for (int cut = 0; cut < bytes.size(); ++cut) {
        SCOPED_TRACE(cut);
        MarkerFixture g;
        CDbLineTableObject* const before = g.fabric(1)->Lignes_Swatch_Horizontales;
        RecordReader in(g.drawing(), bytes.left(cut), 5000);
        EXPECT_THROW(in.reader().readTissusObjectSwatchInfo(g.fabric(1)), t_Exception_IO_Semantique);
        EXPECT_EQ(g.fabric(1)->Lignes_Swatch_Horizontales, before);
    }

    struct Row
    {
        char const* name;
        char const* bytes;
    };
    for (Row const& row : {
             Row{"infinite repeat", "0001 7F800000 41400000 3F800000 40000000 40400000 40800000 0000 0000 0000 0000"},
             Row{"NaN margin", "0001 41200000 41400000 3F800000 40000000 7FC00000 40800000 0000 0000 0000 0000"},
             Row{"NaN line",
                 "0001 41200000 41400000 3F800000 40000000 40400000 40800000 0000 0001 7FC00000 0000 "
                 "0000 0000"},
             // A count far beyond the bytes allocates nothing.
             Row{"hostile line count",
                 "0001 41200000 41400000 3F800000 40000000 40400000 40800000 0000 7FFF 40200000 0000"},
         }) {
        SCOPED_TRACE(row.name);
        MarkerFixture g;
        RecordReader in(g.drawing(), fromHexText(row.bytes), 5000);
        EXPECT_THROW(in.reader().readTissusObjectSwatchInfo(g.fabric(1)), t_Exception_IO_Semantique);
    }

    // A table whose count the short cannot carry is refused before anything is written.
    std::vector<std::pair<double, short>> many(std::numeric_limits<qint16>::max() + 1, {1.0, 0});
    std::unique_ptr<CDbLineTableObject> big(lineTable(true, many));
    QByteArray written;
    EXPECT_EQ(thrownText<FatalError>([&] {
                  written
                      = writeWith(f.drawing(), [&](CMarkerDirectWriter& w) { w.writeLignesSwatchTable(big.get()); });
              }),
              "Unexpected error:cannot write this tissue.");
    EXPECT_TRUE(written.isEmpty());
}

TEST(StyleLinksRecord, WrittenPerStyleOrAsOneZero)
{
    MarkerFixture f;
    f.addStyle(QStringLiteral("A"), {{36, QStringLiteral("S"), {1}}});
    f.addStyle(QStringLiteral("B"), {{36, QStringLiteral("S"), {1}}});
    auto const links = [&] {
        return hexText(
            writeWith(f.drawing(), [&](CMarkerDirectWriter& w) { w.writeStylesTissuLink(f.fabric(1), 5000); }));
    };
    // No table, then a table whose lists are empty: one zero either way.
    EXPECT_EQ(links(), hexText(fromHexText("0000")));
    f.links(1, 1, {});
    EXPECT_EQ(links(), hexText(fromHexText("0000")));

    CDbLienDeuxPiecesObject const link = MarkerFixture::link(2, 7, 5, 12);
    f.links(1, 2, {link});
    QByteArray const record = LaybookTest::recordBytes([&](QDataStream& s) { link.write(s, 5000); });
    EXPECT_EQ(links(), hexText(fromHexText("0002 0000 0001") + record));
}
