// The style and fabric records of the marker file: the stripe and check settings of a
// fabric with its line tables, against golden bytes, back and forth, at the versions
// where they change, and from cut or hostile bytes.

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/LegacyExceptions.h"
#include "Laybook/editing/LiensPieces.h"
#include "Laybook/io/KivIO.h"
#include "Laybook/io/Table_Index.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/fabrics/TissuStylesObjectTable.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/file/MarkerDirectReader.h"
#include "Laybook/marker/file/MarkerDirectWriter.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/objects/LineObject.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/settings/ScaleObject.h"
#include "Laybook/marker/styles/MarkSensVetement.h"
#include "Laybook/marker/styles/StyleObject.h"
#include "Laybook/pattern/grading/Gradation.h"
#include "Laybook/pattern/iterators/Iter_KIVSt.h"
#include "Laybook/pattern/links/Lien_Objet.h"
#include "Laybook/pattern/points/Listes_Vecteurs.h"
#include "tests/Laybook/LaybookTestSupport.h"
#include "tests/Laybook/MarkerFixture.h"
#include "tests/Laybook/marker/file/MarkerFileFixtures.h"
#include "tests/Laybook/marker/links/LinkTestSupport.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace KivSystem;
using LaybookTest::fromHexText;
using LaybookTest::hexText;
using LaybookTest::MarkerFixture;
using LaybookTest::thrownText;
using MarkerFileTest::OldFabric;
using MarkerFileTest::RecordReader;

namespace {

// Repeats 10, 12, offsets 1, 2, margins 3, 4, solid lines, horizontal lines 2.5/0 and
// 5.0/1, no vertical table, engine alignment.
char const kSwatch5000[] = "0001 41200000 41400000 3F800000 40000000 40400000 40800000 0001 "
                           "0002 40200000 0000 40A00000 0001 0000 0001";

// Gives the writer a stream over a byte array in memory, lets the callback write one record
// through it and returns the result. The stream is set up before the callback runs because its
// settings only affect what is written after them. An exception from the callback passes straight
// through, and the caller then gets no bytes.
QByteArray writeWith(CDbMarkerDrawing& drawing, std::function<void(CMarkerDirectWriter&)> const& write)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    CMarkerDirectWriter writer(&drawing);
    writer.Flux.setDevice(&buffer);
    setupRecordStream(writer.Flux);
    write(writer);
    // Detached while buffer and stream both still exist. The bytes are returned by value, so they
    // outlive the two.
    writer.Flux.setDevice(nullptr);
    return bytes;
}

// Builds a table from pairs of position and colour label. The result is a bare pointer and the
// caller owns it: setSwatch hands it to the fabric, and the test of the oversized table keeps it
// in a unique_ptr. The direction is given to the lines themselves, because the file does not store
// it with them.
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

// Puts into the fabric the settings that kSwatch5000 spells out, so the two must be changed
// together. The vertical table is left as the fixture made it, which is why the golden bytes hold
// a count of 0 for it.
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

// Flattens a table into pairs that compare in one expectation, and checks the direction of its
// lines on the way. A null table and a table without lines both give an empty result, so a test
// that cares about the difference must look at the pointer as well.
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

// The record is 46 bytes long: the flag (2), six floats (24), solid lines (2), a count of 2 (2),
// two lines of 6 bytes each (12), the empty vertical count (2) and the engine alignment (2). The
// test writes it, reads it into a second marker, and then repeats this at the version where the
// last field is absent.
TEST(SwatchRecord, GoldenBytesAndBack)
{
    MarkerFixture f;
    setSwatch(f.fabric(1));
    QByteArray const bytes
        = writeWith(f.drawing(), [&](CMarkerDirectWriter& w) { w.writeTissusObjectSwatchInfo(f.fabric(1), 5000); });
    EXPECT_EQ(hexText(bytes), hexText(fromHexText(kSwatch5000)));

    // A second marker, so that the values checked below can only come from the bytes and not from
    // setSwatch.
    MarkerFixture g;
    CDbTissusObject* read = g.fabric(1);
    RecordReader in(g.drawing(), bytes, 5000);
    in.reader().readTissusObjectSwatchInfo(read);
    // The reader must stop exactly at the end. In a real file another field follows at once, and
    // one byte too many or too few would shift everything after it.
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
    // The count of 0 in the bytes must give no table, not an empty one. The pointer is checked
    // directly because linesOf would return the same for both.
    EXPECT_EQ(read->Lignes_Swatch_Verticales, nullptr);

    // Without a swatch only the flag is written.
    MarkerFixture off;
    EXPECT_EQ(hexText(writeWith(off.drawing(),
                                [&](CMarkerDirectWriter& w) { w.writeTissusObjectSwatchInfo(off.fabric(1), 5000); })),
              hexText(fromHexText("0000")));

    // Up to 4800 the engine alignment is neither written nor read.
    QByteArray const old
        = writeWith(f.drawing(), [&](CMarkerDirectWriter& w) { w.writeTissusObjectSwatchInfo(f.fabric(1), 4800); });
    // 46 bytes at 5000 become 44 at 4800: the only difference is the short of the engine
    // alignment.
    EXPECT_EQ(old.size(), bytes.size() - 2);
    MarkerFixture h;
    // The appended 0001 is a trap: a reader that ignored the version would take it for an engine
    // alignment that is on. The position must stay at 44 and the flag must stay false.
    RecordReader oldIn(h.drawing(), old + fromHexText("0001"), 4800);
    oldIn.reader().readTissusObjectSwatchInfo(h.fabric(1));
    EXPECT_EQ(oldIn.position(), old.size());
    EXPECT_FALSE(h.fabric(1)->Alignement_Moteur);
}

// Reads line tables alone, without the swatch around them. The first row holds 3.0/3, 1.0/1 and
// 2.0/2 in file order and must come out as 1, 2, 3, so the order is made while reading and a file
// need not be sorted.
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
        // The direction is an argument because the bytes do not carry it; the swatch record has
        // one table for each direction. The table returned belongs to the caller.
        std::unique_ptr<CDbLineTableObject> table(in.reader().readTissusObjectSwatchLineTable(row.horizontal));
        EXPECT_EQ(in.position(), bytes.size());
        // FFFF is -1 as a signed short. Like 0 it ends the table after its two bytes, and the
        // reader returns null instead of an empty object.
        if (row.lines.empty()) {
            EXPECT_EQ(table, nullptr);
            continue;
        }
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(linesOf(table.get(), row.horizontal), row.lines);
    }
}

// Three kinds of refusal: bytes that end too early, values or counts that make no sense, and on
// the writing side a table too long for its count field.
TEST(SwatchRecord, DamagedBytesAreRefused)
{
    MarkerFixture f;
    setSwatch(f.fabric(1));
    QByteArray const bytes = fromHexText(kSwatch5000);

    // Every cut short of the whole record is refused, and nothing half read is kept.
    for (int cut = 0; cut < bytes.size(); ++cut) {
        SCOPED_TRACE(cut);
        MarkerFixture g;
        // The pointer is noted before the read and compared after it. The longest cut, 45 bytes,
        // breaks off inside the engine alignment, when both line tables have been read already,
        // and even then the fabric must still hold the table it had. So the reader may hand over
        // its results only once the whole record is in.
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
    // 7F800000 is infinity and 7FC00000 is NaN. The rows with such values are complete records, so
    // the value itself is the only reason to refuse them. The last row announces 7FFF, or 32767,
    // lines, which would take 196602 bytes, and only 6 are left.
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
    // 32767 + 1 = 32768 lines. As a signed short that count would turn into -32768, and the reader
    // takes a negative count for no table, so the lines would be lost without an error. The
    // unique_ptr keeps ownership, as the writer only reads the table.
    std::unique_ptr<CDbLineTableObject> big(lineTable(true, many));
    QByteArray written;
    EXPECT_EQ(thrownText<FatalError>([&] {
                  written
                      = writeWith(f.drawing(), [&](CMarkerDirectWriter& w) { w.writeLignesSwatchTable(big.get()); });
              }),
              "Unexpected error:cannot write this tissue.");
    EXPECT_TRUE(written.isEmpty());
}

// The record is a count of styles followed, for each style, by a count of links and the links. A
// fabric without any link is shortened to a single zero, whatever the number of styles in the
// marker.
TEST(StyleLinksRecord, WrittenPerStyleOrAsOneZero)
{
    MarkerFixture f;
    f.addStyle(QStringLiteral("A"), {{36, QStringLiteral("S"), {1}}});
    f.addStyle(QStringLiteral("B"), {{36, QStringLiteral("S"), {1}}});
    // Writes the fabric again at each call, so the same expression shows the state after each
    // change made to the marker below.
    auto const links = [&] {
        return hexText(
            writeWith(f.drawing(), [&](CMarkerDirectWriter& w) { w.writeStylesTissuLink(f.fabric(1), 5000); }));
    };
    // No table, then a table whose lists are empty: one zero either way.
    EXPECT_EQ(links(), hexText(fromHexText("0000")));
    f.links(1, 1, {});
    EXPECT_EQ(links(), hexText(fromHexText("0000")));

    // The link is put on the second style only. Its own bytes are taken from its write method,
    // which leaves the framing as the thing tested here: 0002 for two styles, 0000 for the first
    // without links, 0001 for the second with one.
    CDbLienDeuxPiecesObject const link = MarkerFixture::link(2, 7, 5, 12);
    f.links(1, 2, {link});
    QByteArray const record = LaybookTest::recordBytes([&](QDataStream& s) { link.write(s, 5000); });
    EXPECT_EQ(links(), hexText(fromHexText("0002 0000 0001") + record));
}

namespace {

// The links alone, one after the other and without a count. The tests put the counts in front by
// hand, and can so announce a number that differs from the links present.
QByteArray linkRecords(std::vector<CDbLienDeuxPiecesObject> const& links)
{
    return LaybookTest::recordBytes([&](QDataStream& s) {
        for (CDbLienDeuxPiecesObject const& link : links)
            link.write(s, 5000);
    });
}

// The links of one style, copied out for comparison. The index p counts from 0, while the
// fixture's links call counts styles from 1: what f.links(1, 2, ...) sets is found here under 1.
// No table and an empty list both give an empty vector.
std::vector<CDbLienDeuxPiecesObject> linksOf(CDbTissusObject* fabric, short p)
{
    std::vector<CDbLienDeuxPiecesObject> out;
    CDbLiensPiecesTableObject const* table
        = fabric->Styles_Tissu != nullptr ? fabric->Styles_Tissu->Get_L_Liens_Pieces(p) : nullptr;
    if (table != nullptr)
        out.assign(table->Liens->begin(), table->Liens->end());
    return out;
}

} // namespace

// The reader takes the styles from the marker and only the links from the file. The receiving
// marker therefore needs the same styles before the read, and a file with another number of them
// is refused.
TEST(StyleLinksRecord, ReadBackPerStyleAndRefusedWhenTheStylesDiffer)
{
    MarkerFixture f;
    f.addStyle(QStringLiteral("A"), {{36, QStringLiteral("S"), {1}}});
    f.addStyle(QStringLiteral("B"), {{36, QStringLiteral("S"), {1}}});
    f.addPiece(1, 1, 10, 20);
    f.addPiece(1, 2, 10, 30);
    CDbLienDeuxPiecesObject const first = MarkerFixture::link(1, 2, 2, 3);
    CDbLienDeuxPiecesObject const second = MarkerFixture::link(2, 1, 1, 4);
    f.links(1, 2, {first, second});
    QByteArray const bytes
        = writeWith(f.drawing(), [&](CMarkerDirectWriter& w) { w.writeStylesTissuLink(f.fabric(1), 5000); });

    // Built with the same styles and pieces as the first marker, since a link names its pieces by
    // number and brings none of them along.
    MarkerFixture g;
    g.addStyle(QStringLiteral("A"), {{36, QStringLiteral("S"), {1}}});
    g.addStyle(QStringLiteral("B"), {{36, QStringLiteral("S"), {1}}});
    g.addPiece(1, 1, 10, 20);
    g.addPiece(1, 2, 10, 30);
    {
        RecordReader in(g.drawing(), bytes, 5000);
        in.reader().readTissuStylesLink(g.fabric(1));
        EXPECT_EQ(in.position(), bytes.size());
    }
    // Checked before the lists, because linksOf would hide a missing table behind an empty result.
    // The first style then has no links, and the second has both in file order.
    ASSERT_NE(g.fabric(1)->Styles_Tissu, nullptr);
    EXPECT_TRUE(linksOf(g.fabric(1), 0).empty());
    EXPECT_EQ(linksOf(g.fabric(1), 1), (std::vector<CDbLienDeuxPiecesObject>{first, second}));

    // A zero or negative count is no table at all.
    for (char const* none : {"0000", "FFFF"}) {
        MarkerFixture h;
        h.addStyle(QStringLiteral("A"), {{36, QStringLiteral("S"), {1}}});
        RecordReader in(h.drawing(), fromHexText(none), 5000);
        in.reader().readTissuStylesLink(h.fabric(1));
        EXPECT_EQ(h.fabric(1)->Styles_Tissu, nullptr) << none;
    }

    // Three styles in the file, two in the marker: nothing after the count is in step.
    QByteArray const three = fromHexText("0003 0000 0000 0000");
    // The three link counts are all 0, so there is no link to object to: the number of styles
    // alone, 3 against 2, causes the refusal. The fabric must stay without a table.
    MarkerFixture h;
    h.addStyle(QStringLiteral("A"), {{36, QStringLiteral("S"), {1}}});
    h.addStyle(QStringLiteral("B"), {{36, QStringLiteral("S"), {1}}});
    RecordReader in(h.drawing(), three, 5000);
    EXPECT_EQ(thrownText<FatalError>([&] { in.reader().readTissuStylesLink(h.fabric(1)); }),
              "Read sense adjusted fabric fail.");
    EXPECT_EQ(h.fabric(1)->Styles_Tissu, nullptr);
}

// One style with one link, cut at each length from 1 up to one byte short of the whole. A cut of 2
// ends after the style count, a cut of 4 after the link count, and the longer ones end inside the
// link.
TEST(StyleLinksRecord, CutAndHostileCountsAreRefused)
{
    MarkerFixture f;
    f.addStyle(QStringLiteral("A"), {{36, QStringLiteral("S"), {1}}});
    f.addPiece(1, 1, 10, 20);
    QByteArray const bytes = fromHexText("0001 0001") + linkRecords({MarkerFixture::link(1, 2, 1, 3)});
    for (int cut = 1; cut < bytes.size(); ++cut) {
        RecordReader in(f.drawing(), bytes.left(cut), 5000);
        EXPECT_ANY_THROW(in.reader().readTissuStylesLink(f.fabric(1))) << cut;
        // The same marker serves for the whole loop. This holds only because a refused read leaves
        // no table behind, so the next cut starts from the same state.
        EXPECT_EQ(f.fabric(1)->Styles_Tissu, nullptr) << cut;
    }
    // A link count far beyond the bytes present makes nothing.
    RecordReader in(f.drawing(), fromHexText("0001 7FFF") + linkRecords({MarkerFixture::link(1, 2, 1, 3)}), 5000);
    // 7FFF announces 32767 links where the bytes hold one. The read must fail when the bytes run
    // out, and the link that could be read must not be kept.
    EXPECT_ANY_THROW(in.reader().readTissuStylesLink(f.fabric(1)));
    EXPECT_EQ(f.fabric(1)->Styles_Tissu, nullptr);
}

// Two halves: first the rule that tells whether a link lies on a seam, then what reading does with
// such links. The reader drops them and clears the match marks of the seam vectors on the placed
// polygons.
TEST(StyleLinksRecord, LinksOnSeamsAreDroppedAndTheMatchMarksCleared)
{
    MarkerFixture f;
    f.addStyle(QStringLiteral("A"), {{36, QStringLiteral("S"), {1}}});
    CDbPieceObject* const piece = f.addPiece(1, 1, 10, 20);
    // The number of the pattern's own vectors is the border in the rows below: point n is still on
    // the pattern, n + 1 is the first one past it.
    short const n = G_Nb_De_Vecteur_Groupe(piece);
    // The pattern's own vectors come first in a link's point numbering.

    struct Row
    {
        char const* name;
        CDbLienDeuxPiecesObject link;
        bool onSeam;
    };
    // A link counts as on a seam when either end is past n, unless its last argument says that it
    // is on the outline. A link to a piece the fabric does not have is not counted, although its
    // points are past n too.
    Row const rows[] = {
        {"inside the pattern at both ends", MarkerFixture::link(1, n, 1, n, false), false},
        {"first end past the pattern", MarkerFixture::link(1, short(n + 1), 1, 1, false), true},
        {"second end past the pattern", MarkerFixture::link(1, n, 1, short(n + 3), false), true},
        {"past the pattern but on the outline", MarkerFixture::link(1, short(n + 1), 1, short(n + 1), true), false},
        {"a piece the fabric does not have", MarkerFixture::link(9, short(n + 1), 9, short(n + 1), false), false},
    };
    for (Row const& row : rows) {
        CDbLienDeuxPiecesObject link = row.link;
        // The flag chooses which end of the link is looked at. Both are asked, as the second and
        // third rows each have only one end past the pattern.
        EXPECT_EQ(Est_Link_Sur_Lien_Couture(f.fabric(1), &link, true)
                      || Est_Link_Sur_Lien_Couture(f.fabric(1), &link, false),
                  row.onSeam)
            << row.name;
    }

    // A placed polygon with two seam vectors after the pattern's own, both marked on
    // the polygon's side.
    CDbGrPolysObject* const group = f.place(1, 1, piece, 1);
    CDbPolygone* const polygon = group->Premier_Poly;
    CDbVecteursObjectTable* const contour = polygon->Liste_Vect_Contour[0];
    ASSERT_NE(contour, nullptr);
    // Fills the contour with plain points up to n, so that the seam vectors added later start
    // exactly at index n, where the pattern's own vectors end.
    while (contour->Get_Nb_Points() < n) {
        short err = 0;
        contour->Ajoute_Un_Vect_Sur_Liste_De_Vecteurs(CDbMarkPointObject(), &err);
    }
    // Restores the same starting point before each read. The contour is first cut back to n
    // points, since the vectors of the previous call would otherwise stay and the new ones would
    // be added behind them. Then come two marked vectors, the first of type 1 and the second of
    // type 0.
    auto const markSeams = [&] {
        contour->getPointObjectTable().resize(n);
        for (short t : {1, 0}) {
            CDbMarkPointObject seam;
            seam.Type_Vecteur = t;
            seam.Set_Match_Link_Vecteur(true, polygon->Cote);
            short err = 0;
            contour->Ajoute_Un_Vect_Sur_Liste_De_Vecteurs(seam, &err);
        }
    };
    // The marks from index n to the end, for the side of this polygon. With two seam vectors the
    // result has two entries.
    auto const marked = [&] {
        std::vector<bool> out;
        for (short k = n; k < contour->Get_Nb_Points(); ++k)
            out.push_back((*contour)[k].Etat_Match_Link_Vecteur_ON(polygon->Cote));
        return out;
    };

    // All links kept: the marks stay.
    markSeams();
    {
        // A single link with both ends on point n, the last that still belongs to the pattern.
        // Nothing is dropped, so there is no reason to touch the marks.
        QByteArray const kept = fromHexText("0001 0001") + linkRecords({rows[0].link});
        RecordReader in(f.drawing(), kept, 5000);
        in.reader().readTissuStylesLink(f.fabric(1));
    }
    EXPECT_EQ(linksOf(f.fabric(1), 0).size(), 1u);
    EXPECT_EQ(marked(), (std::vector<bool>{true, true}));

    // One dropped: the rest is kept, and the seam vector of type 1 loses its mark with
    // the one after it.
    markSeams();
    {
        // The dropped link comes first on purpose. The second can only be read correctly if the
        // bytes of the first were consumed in full before it was thrown away.
        QByteArray const dropped = fromHexText("0001 0002") + linkRecords({rows[1].link, rows[0].link});
        RecordReader in(f.drawing(), dropped, 5000);
        in.reader().readTissuStylesLink(f.fabric(1));
    }
    EXPECT_EQ(linksOf(f.fabric(1), 0), (std::vector<CDbLienDeuxPiecesObject>{rows[0].link}));
    EXPECT_EQ(marked(), (std::vector<bool>{false, false}));
}

// The reader is given the styles and the number of layers and builds the table in that shape. The
// two layers and the 0 garments of size M on the first layer make the shape uneven, so a mix-up of
// sizes and layers would show.
TEST(OrientationRecord, ReadInTheStylesShapeOrRefused)
{
    MarkerFixture f({true, true});
    f.addStyle(QStringLiteral("A"), {{36, QStringLiteral("S"), {1, 2}}, {38, QStringLiteral("M"), {0, 1}}});
    CDbSensStylesDuTissuObject* const table = f.orientations(1);
    // Gives the entries different values, counting up from 2, so that two entries exchanged while
    // reading would change the bytes.
    short value = 2;
    for (CDbSensStyleObject* style : table->Styles)
        for (CDbSensGrandeurObject* size : style->Grandeurs)
            for (CDbSensVetementObject* entry : size->Layers)
                for (short& v : entry->Valeurs)
                    v = value++;
    QByteArray const bytes = LaybookTest::recordBytes([&](QDataStream& s) { table->writeSensTissu(s); });

    CDbSensStylesDuTissuObject* read = nullptr;
    {
        RecordReader in(f.drawing(), bytes, 5000);
        // The table comes back through the pointer argument and belongs to the caller, which is
        // why it goes into a unique_ptr right after the read.
        in.reader().readSensTissu(f.layerCount(), &read, f.drawing().Get_Styles(), 1, f.fabric(1));
        EXPECT_EQ(in.position(), bytes.size());
    }
    std::unique_ptr<CDbSensStylesDuTissuObject> owned(read);
    ASSERT_NE(read, nullptr);
    // Compares the two tables through their written bytes, which covers shape and values at once.
    EXPECT_EQ(hexText(LaybookTest::recordBytes([&](QDataStream& s) { read->writeSensTissu(s); })), hexText(bytes));

    for (int cut = 0; cut < bytes.size(); ++cut) {
        CDbSensStylesDuTissuObject* none = nullptr;
        RecordReader in(f.drawing(), bytes.left(cut), 5000);
        // Running out of bytes shows here as a FatalError with the text of this record, while the
        // swatch record lets the stream's own exception through. The pointer must stay null, as a
        // caller has nothing to free after a refusal.
        EXPECT_EQ(thrownText<FatalError>([&] {
                      in.reader().readSensTissu(f.layerCount(), &none, f.drawing().Get_Styles(), 1, f.fabric(1));
                  }),
                  "Read sense fabric fail.")
            << cut;
        EXPECT_EQ(none, nullptr);
    }
    // The older layout fails the same way.
    CDbSensStylesDuTissuObject* none = nullptr;
    bool kept = true;
    RecordReader in(f.drawing(), QByteArray(), 200);
    EXPECT_EQ(thrownText<FatalError>([&] {
                  in.reader().readSensTissuCorrigee(f.layerCount(), f.drawing().Get_Styles(), 1, f.fabric(1), &none,
                                                    &kept);
              }),
              "Read sense fabric fail.");
    EXPECT_EQ(none, nullptr);
}

// The nest is compared with what its own write method gives, so only the fields after it are fixed
// by hand. Texts are a length in bytes followed by two bytes for each character: "s.pat" has 5
// characters and so the length 0000000A.
TEST(StyleRecord, GoldenTailAfterTheNest)
{
    LaybookTest::useLatin1CompatCodec();
    MarkerFixture f;
    f.addStyle(QStringLiteral("s.pat"), {{36, QStringLiteral("S"), {2}}, {38, QStringLiteral("M"), {3}}});
    CDbStyleObject* const style = f.drawing().Avoir_Style(0);
    style->Set_FileLink_Info(QStringLiteral("/p/s.pat"));
    // This value appears in the tail as 1388. After it each size follows with its number, its
    // garments and its name: 0024 0002 "S" for 36 with 2, then 0026 0003 "M" for 38 with 3.
    style->Version_Patron = 5000;

    t_Table_Index index;
    QByteArray const bytes
        = writeWith(f.drawing(), [&](CMarkerDirectWriter& w) { EXPECT_TRUE(w.writeStyles(&index, 5000)); });
    QByteArray const nest = LaybookTest::recordBytes([&](QDataStream& s) { style->Gradation->write(s, 5000); });
    EXPECT_EQ(hexText(bytes),
              hexText(nest
                      + fromHexText("0001 0002 0000000A 0073002E007000610074 0000 00000010 "
                                    "002F0070002F0073002E007000610074 00000000 0000 0000000A 0073002E007000610074 "
                                    "1388 0001 0024 0002 00000002 0053 0026 0003 00000002 004D")));
    // Kind 4 notes where the style starts, here at 0. Kind 5 notes where its name starts, which is
    // behind the nest and the two shorts 0001 0002, hence the 4 bytes added.
    EXPECT_EQ(index.liste(4), QList<long>({0}));
    EXPECT_EQ(index.liste(5), QList<long>({long(nest.size()) + 4}));
}

TEST(StyleRecord, RefusedWhenItCannotBeReadBack)
{
    // A breakdown whose layers are not the document's, and a style without a nest.
    MarkerFixture f;
    f.addStyle(QStringLiteral("A"), {{36, QStringLiteral("S"), {1}}});
    // The indexes count from 0. Size S loses its only layer while the document still has one, so
    // the breakdown no longer fits the document.
    f.drawing().Avoir_Style(0)->Retire_Quantite_Layer_L_BreakDowns(0, 0, 0);
    EXPECT_EQ(thrownText<FatalError>(
                  [&] { writeWith(f.drawing(), [&](CMarkerDirectWriter& w) { w.writeStyles(nullptr, 5000); }); }),
              "Write styles fail.");

    MarkerFixture g;
    g.addStyle(QStringLiteral("A"), {{36, QStringLiteral("S"), {1}}});
    // The fixture gives a style a nest, so it is taken away here. The error text differs from the
    // one above, which shows that another check refused it.
    g.drawing().Avoir_Style(0)->Set_Grading_Style(nullptr);
    EXPECT_EQ(thrownText<FatalError>(
                  [&] { writeWith(g.drawing(), [&](CMarkerDirectWriter& w) { w.writeStyles(nullptr, 5000); }); }),
              "Unexpected error:cannot write this style.");
}

namespace {

// The 38 bytes of a layer on which nothing is placed. 43160000 is 150.0, the width that
// plainFabric gives the layer.
char const kLayerAlone[] = "0000 0000 0001 0001 0000 0000 00000000 43160000 00000000 00000000 0000 0000 FFFF 0000 0000";

// The bytes of a write together with the positions noted during it. The positions only make sense
// for these bytes, as a different version or name length moves them.
struct FabricWritten
{
    QByteArray bytes;
    t_Table_Index index;
};

FabricWritten writeFabrics(MarkerFixture& f, short version)
{
    FabricWritten out;
    out.bytes
        = writeWith(f.drawing(), [&](CMarkerDirectWriter& w) { EXPECT_TRUE(w.writeTissus(&out.index, version)); });
    return out;
}

// The fabric that the golden bytes describe: 0.5 becomes 3F000000 and 0.25 becomes 3E800000. It is
// also applied to the markers that read, which sets their drawing to version 5000 in the same way.
void plainFabric(MarkerFixture& f)
{
    LaybookTest::useLatin1CompatCodec();
    f.drawing().setVersions(5000, 5000);
    CDbTissusObject* const fabric = f.fabric(1);
    fabric->setTissusName(QStringLiteral("F1"));
    fabric->setTissusDescription(QStringLiteral("d"));
    fabric->Set_Largeur_Layer_Tissu(1, 150);
    fabric->Gap_X = 0.5;
    fabric->Gap_Y = 0.25;
    fabric->Gap_Sur_Bord = true;
    fabric->Scale.Mode = 0;
}

} // namespace

TEST(FabricRecord, GoldenBytesWithTheirIndexPositions)
{
    MarkerFixture f;
    plainFabric(f);
    FabricWritten const w = writeFabrics(f, 5000);
    EXPECT_EQ(hexText(w.bytes),
              hexText(fromHexText("00000004 00460031 00000002 0064 43160000 0000 00000000 42C80000 "
                                  "0000 0000")
                      + fromHexText(kLayerAlone)
                      + fromHexText("0000 0000 00000000 3F000000 3E800000 0001 0000 0000 0000")));
    // The positions can be added up. The name takes 4 + 4 bytes and the description 4 + 2, so the
    // width, kind 6, is at 14. The fold is at 28 and the pieces at 30. The layer begins at 32 and
    // is 38 bytes long, so the orientations, kind 9, are at 70 and the gaps, kind 10, at 78.
    EXPECT_EQ(w.bytes.size(), 94);
    struct
    {
        short kind;
        long at;
    } const positions[] = {{6, 14}, {7, 18}, {8, 28}, {11, 30}, {9, 70}, {10, 78}};
    for (auto const& p : positions)
        EXPECT_EQ(w.index.liste(p.kind), QList<long>({p.at})) << p.kind;
}

TEST(FabricRecord, FoldFlagsWidthCodeAndGapAtTheirVersions)
{
    struct Row
    {
        char const* name;
        signed char mode;
        short version;
        char const* fold;
    };
    // The flags follow only when the fabric is folded: the first row sets the same first flag as
    // the others and still writes just the mode. The mode -3 goes out as FFFD, which keeps its
    // sign when the 8 bits are widened to 16.
    Row const rows[] = {
        {"open fabric, no flag", 0, 5000, "0000"},
        {"two flags at 5000", 2, 5000, "0002 0001 0000"},
        {"one flag at 4800", 2, 4800, "0002 0001"},
        {"mode held in 8 bits, written sign-extended", -3, 5000, "FFFD 0001 0000"},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        MarkerFixture f;
        plainFabric(f);
        f.fabric(1)->Mode_Pli = row.mode;
        f.fabric(1)->Garder_Internes = true;
        FabricWritten const w = writeFabrics(f, row.version);
        QByteArray const fold = fromHexText(row.fold);
        // Names are shorter below 5000: the fold starts where kind 8 was noted.
        long const at = w.index.liste(8).front();
        EXPECT_EQ(hexText(w.bytes.mid(at, fold.size())), hexText(fold));
        // The pieces start directly behind the fold, so their position confirms its length: 2
        // bytes for the open fabric, 4 with one flag and 6 with two.
        EXPECT_EQ(w.index.liste(11), QList<long>({at + fold.size()}));
    }

    // Layers of different widths: the fabric goes out with the differing-width code.
    MarkerFixture g({true, true});
    plainFabric(g);
    g.fabric(1)->Set_Largeur_Layer_Tissu(2, 120);
    FabricWritten const w = writeFabrics(g, 5000);
    // BF800000 is -1.0. It stands at 14, where the golden bytes have 150.0, and takes the place of
    // a common width because the layers are 150 and 120 wide.
    EXPECT_EQ(hexText(w.bytes.mid(14, 4)), hexText(fromHexText("BF800000")));

    // Gap Y only above 402.
    MarkerFixture h;
    plainFabric(h);
    FabricWritten const old = writeFabrics(h, 402);
    // The gaps start at kind 10. Gap X, 3F000000, is followed at once by the edge flag 0001; with
    // gap Y, 3E800000 would stand between them.
    QByteArray const tail = old.bytes.mid(old.index.liste(10).front(), 6);
    EXPECT_EQ(hexText(tail), hexText(fromHexText("3F000000 0001")));
}

// The reader takes the shape of this table from the styles, not from the file. A table that no
// longer fits them must be adapted when written, or every field after it would be read from the
// wrong place.
TEST(FabricRecord, AnOrientationTableOfAnOlderShapeIsWrittenInTheReadersShape)
{
    MarkerFixture f;
    plainFabric(f);
    f.addStyle(QStringLiteral("A"), {{36, QStringLiteral("S"), {2}}, {38, QStringLiteral("M"), {1}}});
    f.addPiece(1, 1, 10, 20);
    CDbSensStylesDuTissuObject* const table = f.orientations(1);
    ASSERT_EQ(table->Styles[0]->Grandeurs.size(), 2);
    table->Styles[0]->Grandeurs[0]->Layers[0]->Valeurs.fill(0);
    // The breakdown changed after the table was made: one garment fewer in size M.
    table->Styles[0]->Grandeurs[1]->Layers[0]->Valeurs.append(0);

    FabricWritten const w = writeFabrics(f, 5000);
    // Kind 9 points at the short that stands in front of the orientation table, so the table
    // itself starts 2 bytes later.
    qint64 const start = w.index.liste(9).front() + 2;
    CDbSensStylesDuTissuObject* read = nullptr;
    RecordReader in(f.drawing(), w.bytes.mid(start), 5000);
    in.reader().readSensTissu(f.layerCount(), &read, f.drawing().Get_Styles(), 1, f.fabric(1));
    std::unique_ptr<CDbSensStylesDuTissuObject> owned(read);
    ASSERT_NE(read, nullptr);
    // The splice mode and spacing follow, then the gaps: the reader is in step.
    EXPECT_EQ(start + in.position() + 6, w.index.liste(10).front());
    EXPECT_EQ(read->Styles[0]->Grandeurs[0]->Layers[0]->Valeurs, QVector<short>({0, 0}));
    // The table held by the marker is not touched.
    EXPECT_EQ(table->Styles[0]->Grandeurs[1]->Layers[0]->Valeurs.size(), 2);
}

namespace {

// Reads the fabrics of the bytes into the marker, as the file reader does after the styles.
qint64 readFabrics(MarkerFixture& f, QByteArray const& bytes, short version)
{
    RecordReader in(f.drawing(), bytes, version);
    // The fabric records start with a name and not with a count, so the reader has to be told how
    // many to expect before it reads the table.
    in.reader().Nb_Tissus = f.drawing().Get_Nb_Tissus();
    in.reader().readTissusTable();
    return in.position();
}

} // namespace

TEST(FabricRecord, ReadBackAndWrittenAgainUnchanged)
{
    struct Row
    {
        char const* name;
        std::function<void(MarkerFixture&)> shape;
    };
    Row const rows[] = {
        {"plain fabric", [](MarkerFixture&) {}},
        {"fold, swatch and notch-free links",
         [](MarkerFixture& m) {
             m.fabric(1)->Mode_Pli = 3;
             m.fabric(1)->Garder_Internes = true;
             m.fabric(1)->Second_Flag_Pli = true;
             setSwatch(m.fabric(1));
             m.fabric(1)->Mode_Marques_Reprise = 2;
             m.fabric(1)->Pas_Marques_Reprise = 1.5;
         }},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        MarkerFixture f;
        plainFabric(f);
        row.shape(f);
        QByteArray const bytes = writeFabrics(f, 5000).bytes;

        // Only the plain fabric is set up here, without the changes of the row. Fold, swatch and
        // splice marks can therefore reach the second writing only through the bytes.
        MarkerFixture g;
        plainFabric(g);
        EXPECT_EQ(readFabrics(g, bytes, 5000), bytes.size());
        EXPECT_EQ(g.fabric(1)->Get_Nom(), QStringLiteral("F1"));
        EXPECT_EQ(hexText(writeFabrics(g, 5000).bytes), hexText(bytes));
    }
}

// Works on changed copies of the plain golden record, with a fresh marker for each read so that no
// attempt sees what an earlier one left.
TEST(FabricRecord, NotchTablesAndRefusals)
{
    MarkerFixture f;
    plainFabric(f);
    QByteArray const golden = writeFabrics(f, 5000).bytes;

    // A notch table count other than 0 or 5.
    {
        QByteArray bad = golden;
        // The record ends with the count of the notch table, and the last byte is the low half of
        // it, so 0000 becomes 0003.
        bad[bad.size() - 1] = 3;
        MarkerFixture g;
        plainFabric(g);
        EXPECT_EQ(thrownText<FatalError>([&] { readFabrics(g, bad, 5000); }), "Initialize conversion table fail.");
    }
    // Every cut of the golden is refused, never read as a fabric.
    for (int cut = 0; cut < golden.size(); ++cut) {
        MarkerFixture g;
        plainFabric(g);
        EXPECT_ANY_THROW(readFabrics(g, golden.left(cut), 5000)) << cut;
    }
    // A piece envelope with no size.
    {
        QByteArray bad = golden;
        // At 30 the golden has a piece count of 0. It becomes 1, followed by four zero bytes where
        // the piece begins, and the record grows from 94 to 98 bytes.
        long const pieces = 30;
        bad.replace(int(pieces), 2, fromHexText("0001 0000 0000"));
        MarkerFixture g;
        plainFabric(g);
        EXPECT_EQ(thrownText<FatalError>([&] { readFabrics(g, bad, 5000); }), "Read tissue table fail.");
    }
}

// The reader gives a piece without a fabric text its default and counts a layer's
// pieces to place again; a marker holds both before it is saved, and then the fabric
// with its pieces and cut-down halves comes back byte for byte.
TEST(FabricRecord, PiecesAndCutDownHalvesComeBack)
{
    auto const shape = [](MarkerFixture& m) {
        plainFabric(m);
        m.addStyle(QStringLiteral("A"), {{36, QStringLiteral("S"), {2}}, {38, QStringLiteral("M"), {1}}});
    };
    MarkerFixture f;
    shape(f);
    f.addPiece(1, 1, 10, 20);
    CDbPieceObject* const whole = f.addPiece(1, 1, 12, 30);
    // The halves are built from the piece itself and attached to it, so they are stored with it
    // and not as pieces of the fabric.
    whole->Set_Piece_CutDown_Un(new CDbPieceObject(whole, false, 0));
    whole->Set_Piece_CutDown_Deux(new CDbPieceObject(whole, false, 0));

    // As built, without what the program computes.
    QByteArray const unsettled = writeFabrics(f, 5000).bytes;
    {
        MarkerFixture g;
        shape(g);
        EXPECT_EQ(readFabrics(g, unsettled, 5000), unsettled.size());
        EXPECT_EQ(g.fabric(1)->Premiere_Piece->Get_KIV_Piece_String(CDbPieceInfo::e_Info_Tissu),
                  QStringLiteral("Nameless"));
        // Two pieces with 2 + 1 garments each make 6 to place. The marker that was written still
        // has 0, as nothing computed the count there, so its bytes could not match those of the
        // marker read.
        EXPECT_EQ(g.layer(1, 1)->Nb_Pieces_A_Placer, 6);
        EXPECT_EQ(f.layer(1, 1)->Nb_Pieces_A_Placer, 0);
    }

    // Must come before the write: it brings the marker into the state a reader would give it,
    // which the comparison at the end depends on.
    LaybookTest::settleForSaving(f);
    QByteArray const bytes = writeFabrics(f, 5000).bytes;
    MarkerFixture g;
    shape(g);
    EXPECT_EQ(readFabrics(g, bytes, 5000), bytes.size());
    CDbPieceObject const* first = g.fabric(1)->Premiere_Piece;
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->Get_Piece_Suivante(), nullptr);
    // Exactly two pieces in the list, so the halves did not come back as pieces of their own.
    // Which of the two carries them is left open below.
    EXPECT_EQ(first->Get_Piece_Suivante()->Get_Piece_Suivante(), nullptr);
    EXPECT_TRUE(first->A_CutDown_Piece() || first->Get_Piece_Suivante()->A_CutDown_Piece());
    EXPECT_EQ(hexText(writeFabrics(g, 5000).bytes), hexText(bytes));
}

// A fabric record read into a marker whose fabric holds pieces already, as a reader of
// fabrics into a populated drawing does: the reader frees the old fabric with its
// pieces, and the table of link holders it opened over the drawing had taken those in.
// Every line read after that finds the pattern line of the piece read, and nothing
// freed is walked (the sanitizer would see it).
TEST(FabricRecord, LinesReadIntoAMarkerThatHoldsPiecesFindTheirPiecesRead)
{
    auto const shape = [](MarkerFixture& m) {
        plainFabric(m);
        m.addStyle(QStringLiteral("A"), {{36, QStringLiteral("S"), {1}}, {38, QStringLiteral("M"), {1}}});
    };
    // Every piece holds a pattern line; its sizes and its placed polygon draw it.
    auto const lined = [](CDbPieceObject* piece) {
        // The pattern line belongs to the piece, and the two sizes get drawn lines that refer to
        // it. These references are what must be found again after reading.
        Lien_Objet* const line = LinkTest::patternLine(piece);
        for (short k = 1; k <= 2; ++k)
            piece->Get_Piece_Grandeur(k)->Liens->getLienObjectTable().append(LinkTest::drawnAs(line));
        return line;
    };
    // The line of a piece read, found by the identifier it was written with.
    auto const lineOf = [](CDbPieceObject const* piece, CDbID id) {
        t_Iter_Lien iter(piece);
        Lien_Objet* link = nullptr;
        while (iter.Suivant(link)) {
            if (link->Get_Num_ID() == id)
                return link;
        }
        // Null when no line has the identifier. The cast is needed because both return statements
        // of a lambda must have the same type.
        return static_cast<Lien_Objet*>(nullptr);
    };
    MarkerFixture f;
    shape(f);
    std::vector<CDbID> lines;
    for (double width : {12.0, 10.0}) {
        CDbPieceObject* const piece = f.addPiece(1, 1, width, 20);
        Lien_Objet* const line = lined(piece);
        // The identifiers are kept in the order of the pieces, because the check after reading
        // takes them by index along the fabric's list.
        lines.push_back(line->Get_Num_ID());
        // Stored with its lists.
        CDbPolygone* const polygon = f.place(1, 1, piece, 1)->Premier_Poly;
        polygon->Etat_Conversion_Notch = 1;
        polygon->Liens->getLienObjectTable().append(LinkTest::drawnAs(line));
    }
    LaybookTest::settleForSaving(f);
    QByteArray const bytes = writeFabrics(f, 5000).bytes;

    struct Row
    {
        char const* name;
        bool cutDown;
    };
    for (Row const row : {Row{"pieces with lines", false}, Row{"and one with cut-down halves", true}}) {
        SCOPED_TRACE(row.name);
        MarkerFixture g;
        shape(g);
        // Pieces of other sizes with lines of their own, which the read replaces. They are there
        // to be freed while the reader is at work.
        lined(g.addPiece(1, 1, 14, 20));
        CDbPieceObject* const held = g.addPiece(1, 1, 8, 30);
        lined(held);
        if (row.cutDown) {
            held->Set_Piece_CutDown_Un(new CDbPieceObject(held, false, 0));
            held->Set_Piece_CutDown_Deux(new CDbPieceObject(held, false, 0));
        }
        LaybookTest::settleForSaving(g);
        EXPECT_EQ(readFabrics(g, bytes, 5000), bytes.size());
        std::vector<Lien_Objet const*> found;
        for (CDbPieceObject* piece = g.fabric(1)->Premiere_Piece; piece != nullptr;
             piece = piece->Get_Piece_Suivante()) {
            // Guards the index into lines. More than two pieces would mean that some of the
            // replaced ones are still in the list.
            ASSERT_LT(found.size(), lines.size());
            Lien_Objet const* const line = lineOf(piece, lines[found.size()]);
            ASSERT_NE(line, nullptr);
            for (short k = 1; k <= 2; ++k)
                EXPECT_EQ(piece->Get_Piece_Grandeur(k)->Liens->getLienObjectTable().at(0).Trait_Info.Lien_KIV, line);
            found.push_back(line);
        }
        ASSERT_EQ(found.size(), lines.size());
        std::vector<Lien_Objet const*> drawn;
        for (CDbGrPolysObject const* group = g.layer(1, 1)->Groupes_Places; group != nullptr; group = group->Suivant)
            drawn.push_back(group->Premier_Poly->Liens->getLienObjectTable().at(0).Trait_Info.Lien_KIV);
        // The placed groups need not be listed in the order of the pieces, so both lists are
        // sorted by address before they are compared. After this found no longer follows the
        // pieces.
        std::sort(drawn.begin(), drawn.end());
        std::sort(found.begin(), found.end());
        EXPECT_EQ(drawn, found);
        EXPECT_EQ(hexText(writeFabrics(g, 5000).bytes), hexText(bytes));
    }
}

// Every byte of the golden inverted, and one bit of it flipped: the read is refused,
// by the stream refusal or a record's own error, or it gives a fabric that writes and
// reads back the same.
TEST(FabricRecord, EveryFlippedByteIsRefusedOrReadsSound)
{
    MarkerFixture f;
    plainFabric(f);
    QByteArray const golden = writeFabrics(f, 5000).bytes;
    int sound = 0;
    for (int at = 0; at < golden.size(); ++at) {
        // Two damages for each byte: all bits inverted, and the single bit at % 8. Byte 10, for
        // example, is tried with the masks 0xFF and 0x04.
        for (int mask : {0xFF, 1 << (at % 8)}) {
            SCOPED_TRACE(std::to_string(at) + " mask " + std::to_string(mask));
            QByteArray flipped = golden;
            flipped[at] = char(flipped.at(at) ^ mask);
            MarkerFixture g;
            plainFabric(g);
            qint64 taken = 0;
            // Only the two expected exception types are caught. Another one would leave the test
            // and fail it.
            try {
                taken = readFabrics(g, flipped, 5000);
            } catch (t_Exception_IO_Semantique const&) {
                continue;
            } catch (FatalError const& e) {
                // The records' own refusals: the fabric's, the notch table's, a polygon's
                // and the style links'.
                std::string const text = e.what();
                EXPECT_TRUE(text == "Read tissue table fail." || text == "Initialize conversion table fail."
                            || text == "Read error." || text == "Read sense adjusted fabric fail."
                            || text.rfind("Unexpected error", 0) == 0)
                    << text;
                continue;
            }
            ++sound;
            // The damaged bytes need not come back unchanged, as a reader may accept a value and
            // hold it in another form. What the test asks is that the fabric, once written, reads
            // in full and then writes the same again.
            QByteArray const again = writeFabrics(g, 5000).bytes;
            MarkerFixture h;
            plainFabric(h);
            EXPECT_EQ(readFabrics(h, again, 5000), again.size());
            EXPECT_EQ(hexText(writeFabrics(h, 5000).bytes), hexText(again));
            EXPECT_LE(taken, flipped.size());
        }
    }
    // Without this the test would also pass if all the reads were refused.
    EXPECT_GT(sound, 0);
}

TEST(FabricRecord, OlderFabricsReadTheFieldsTheyHeld)
{
    struct Row
    {
        short version;
        signed char fold;
        bool firstFlag;
        bool secondFlag;
        bool description;
        double layerWidth;
        double gapX;
        double gapY;
    };
    // Fold mode from 104 (before it one short stands for it), its flag from 270, the
    // second above 4800; the fields after the layers from 180; the description and
    // the layer's own width from 394; gap Y above 401, else gap X.
    Row const rows[] = {
        {103, 0, false, false, false, 150, 0, 0},     {104, 2, false, false, false, 150, 0, 0},
        {179, 2, false, false, false, 150, 0, 0},     {180, 2, false, false, false, 150, 0.5, 0.5},
        {194, 2, false, false, false, 150, 0.5, 0.5}, {195, 2, false, false, false, 150, 0.5, 0.5},
        {249, 2, false, false, false, 150, 0.5, 0.5}, {250, 2, false, false, false, 150, 0.5, 0.5},
        {269, 2, false, false, false, 150, 0.5, 0.5}, {270, 2, true, false, false, 150, 0.5, 0.5},
        {309, 2, true, false, false, 150, 0.5, 0.5},  {310, 2, true, false, false, 150, 0.5, 0.5},
        {393, 2, true, false, false, 150, 0.5, 0.5},  {394, 2, true, false, true, 120, 0.5, 0.5},
        {400, 2, true, false, true, 120, 0.5, 0.5},   {402, 2, true, false, true, 120, 0.5, 0.25},
        {4199, 2, true, false, true, 120, 0.5, 0.25}, {4200, 2, true, false, true, 120, 0.5, 0.25},
        {4800, 2, true, false, true, 120, 0.5, 0.25}, {4801, 2, true, true, true, 120, 0.5, 0.25},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.version);
        MarkerFixture g;
        plainFabric(g);
        // Older files hold no scale: the new fabric keeps its own (mode 1).
        CDbScaleObject scale;
        scale.Mode = 0;
        QByteArray const bytes = OldFabric{row.version}.bytes(scale);
        // Stops the test here if the reader is out of step, since the fields checked below would
        // then be meaningless.
        ASSERT_EQ(readFabrics(g, bytes, row.version), bytes.size());
        CDbTissusObject* fabric = g.fabric(1);
        EXPECT_EQ(fabric->Get_Nom(), QStringLiteral("F1"));
        EXPECT_EQ(fabric->Get_Description(), row.description ? QStringLiteral("d") : QString());
        EXPECT_EQ(fabric->Code_Largeur, 150.0);
        EXPECT_EQ(fabric->Get_Largeur_Layer_Tissu(1), row.layerWidth);
        EXPECT_EQ(fabric->Mode_Pli, row.fold);
        EXPECT_EQ(fabric->Garder_Internes, row.firstFlag);
        EXPECT_EQ(fabric->Second_Flag_Pli, row.secondFlag);
        // plainFabric had set gap X to 0.5 in this marker. The 0 expected up to version 179
        // therefore shows that the reader starts from a new fabric and does not fill in the old
        // one.
        EXPECT_EQ(fabric->Gap_X, row.gapX);
        EXPECT_EQ(fabric->Gap_Y, row.gapY);
        EXPECT_EQ(fabric->Mode_Marques_Reprise, row.version > 179 ? 1 : 0);
        EXPECT_EQ(fabric->Gap_Sur_Bord, row.version > 179);
        // From 195 on the scale in the bytes gives mode 0. Below that the expected 1 is a new
        // fabric's own mode, not the 0 that plainFabric had set.
        EXPECT_EQ(fabric->Scale.Mode, row.version >= 195 ? 0 : 1);
    }
}
