// The list writers that the piece, polygon and group records share: golden bytes, the
// lists read back by their own readers and written again byte for byte, and the lists
// a writer refuses before its first byte.

#include "Laybook/marker/file/MarkerDirectWriter.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/containers/NIntListe.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/links/LienObject.h"
#include "Laybook/marker/text/TextObject.h"
#include "Laybook/marker/text/TextRecords.h"
#include "tests/Laybook/LaybookTestSupport.h"
#include "tests/Laybook/marker/links/LinkTestSupport.h"

#include <gtest/gtest.h>

using namespace KivSystem;
using LaybookTest::fromHexText;
using LaybookTest::hexText;
using LaybookTest::Reading;
using LaybookTest::recordBytes;
using LinkTest::SmallDrawing;

namespace {

using TextList = t_NIntListe_Indicee<void*>;

// Type 1, characteristic 1, nothing else set.
CDbMarkPointObject plainPoint(double x, double y)
{
    CDbMarkPointObject p;
    p.Type_Vecteur = 1;
    p.Caracteristique = 1;
    p.x = x;
    p.y = y;
    return p;
}

// The lists do not own their texts.
void freeTexts(TextList& list)
{
    // The entries are void pointers, so the cast is needed for the text's destructor to run.
    for (long i = 0; i < list.Get_Nb_Elements(); ++i)
        delete static_cast<CDbTextObject*>(list[i]);
}

} // namespace

TEST(ListWriters, PointListsInDoublesOrFloatsReadBackAndWriteTheSameBytes)
{
    CDbVecteursObjectTable list;
    list.push_back(plainPoint(0, 0));
    // 4 and 3 are exact in both widths (40800000 and 40400000 as floats), so the float rows can be
    // compared with 4.0 without a tolerance.
    list.push_back(plainPoint(4, 3));

    struct Row
    {
        // Chooses the width of the coordinates only; the shorts around them stay the same.
        bool doubles;
        short version;
        char const* hex;
    };
    // After the count, a point at 5000 is five shorts, x and y, then two shorts: 30 bytes with
    // doubles, 22 with floats. At 4589 it is four shorts and two floats, 16 bytes, so a reader
    // given the wrong version or width would lose its place at the first point.
    Row const rows[] = {
        {true, 5000,
         "0002 0001 0001 0000 0000 0000 0000000000000000 0000000000000000 0000 0000"
         " 0001 0001 0000 0000 0000 4010000000000000 4008000000000000 0000 0000"},
        {false, 5000,
         "0002 0001 0001 0000 0000 0000 00000000 00000000 0000 0000"
         " 0001 0001 0000 0000 0000 40800000 40400000 0000 0000"},
        // Before the internal start point and the up-and-down attributes.
        {false, 4589, "0002 0001 0001 0000 0000 00000000 00000000 0001 0001 0000 0000 40800000 40400000"},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.version);
        QByteArray const bytes = recordBytes(
            [&](QDataStream& s) { CMarkerDirectWriter::writeVectTable(s, row.doubles, &list, row.version); });
        EXPECT_EQ(hexText(bytes), hexText(fromHexText(row.hex)));
        // The list's own writer is the same writer.
        EXPECT_EQ(recordBytes([&](QDataStream& s) { list.write(s, row.version, row.doubles); }), bytes);

        CDbVecteursObjectTable back;
        Reading r(bytes);
        // The list's own read and write take the version before the width, while writeVectTable
        // takes the width first. A short and a bool convert to each other silently, so swapped
        // arguments would still compile.
        back.read(r.stream, row.version, row.doubles);
        ASSERT_EQ(r.stream.status(), QDataStream::Ok);
        EXPECT_TRUE(r.stream.atEnd());
        ASSERT_EQ(back.Get_Nb_Points(), 2);
        EXPECT_EQ(back[1].x, 4.0);
        EXPECT_EQ(recordBytes(
                      [&](QDataStream& s) { CMarkerDirectWriter::writeVectTable(s, row.doubles, &back, row.version); }),
                  bytes);
    }

    CDbVecteursObjectTable empty;
    EXPECT_EQ(hexText(recordBytes([&](QDataStream& s) { CMarkerDirectWriter::writeVectTable(s, true, &empty, 5000); })),
              "00 00");
    QByteArray nothing;
    {
        // The inner scope ends the stream before the buffer is checked. A null list must be
        // refused before a count goes out, as an empty list legitimately writes 00 00.
        QDataStream s(&nothing, QIODevice::WriteOnly);
        EXPECT_THROW(CMarkerDirectWriter::writeVectTable(s, true, nullptr, 5000), AssertionError);
    }
    EXPECT_TRUE(nothing.isEmpty());
}

TEST(ListWriters, LinkListsReadBackAndWriteTheSameBytes)
{
    SmallDrawing d(1);
    Lien_Objet* l7 = d.newLink(7);
    // The piece supplies the 42 and 2 that the record of l7 carries next to its own number 7.
    SmallDrawing::hang(d.addPiece(0, 42, 2), {l7});
    CDbLienObject patternLine = LinkTest::link(true, 3, false, 1);
    patternLine.Trait_Info = CDbTraitInfo(l7);
    patternLine.Trait_Info.Rang_Segment = 4;
    patternLine.Trait_Info.Est_Fin = true;
    // A seam line's record carries a fresh empty line info, so only pattern lines
    // write the same bytes twice.
    CDbLienObject inner = LinkTest::inner(1, 2);
    inner.Trait_Info = CDbTraitInfo(l7);
    CDbLiensObjectTable list = LinkTest::listOf({patternLine, inner});

    // The writer needs the drawing as well as the list, because a link is stored by numbers and
    // not by pointer.
    QByteArray const bytes
        = recordBytes([&](QDataStream& s) { CMarkerDirectWriter::writeLiensTable(s, d.drawing.get(), &list, 5000); });
    // These 28 bytes are the count and the first link: five shorts, then the line info with 7, 42
    // (2A), 2, segment rank 4 and the end flag 1 from the setup above.
    EXPECT_EQ(hexText(bytes.left(28)),
              hexText(fromHexText("0002 0001 0000 0003 0001 0000 00000007 0000002A 0002 0004 0001 0000")));
    // Each link takes 10 bytes for its five shorts and 16 for its line info.
    ASSERT_EQ(bytes.size(), 2 + 26 + 26);

    CDbLiensObjectTable back;
    Reading r(bytes);
    back.read(*d.drawing, r.stream, 5000);
    ASSERT_EQ(r.stream.status(), QDataStream::Ok);
    EXPECT_TRUE(r.stream.atEnd());
    ASSERT_EQ(back.Get_Nb_Liens(), 2);
    // The reader must find the very object in the drawing from the stored numbers, not build a new
    // one.
    EXPECT_EQ(back[0].Trait_Info.Lien_KIV, l7);
    EXPECT_EQ(back[1].Index_V2, 2);
    EXPECT_EQ(hexText(recordBytes(
                  [&](QDataStream& s) { CMarkerDirectWriter::writeLiensTable(s, d.drawing.get(), &back, 5000); })),
              hexText(bytes));

    // Before the line infos each link is its five shorts.
    EXPECT_EQ(hexText(recordBytes(
                  [&](QDataStream& s) { CMarkerDirectWriter::writeLiensTable(s, d.drawing.get(), &list, 4199); })),
              hexText(fromHexText("0002 0001 0000 0003 0001 0000 0000 0000 0001 0002 0000")));

    CDbLiensObjectTable none;
    EXPECT_EQ(hexText(recordBytes(
                  [&](QDataStream& s) { CMarkerDirectWriter::writeLiensTable(s, d.drawing.get(), &none, 5000); })),
              "00 00");
    QByteArray nothing;
    {
        QDataStream s(&nothing, QIODevice::WriteOnly);
        // The message is compared too, so an AssertionError with another text would fail here.
        EXPECT_EQ(LaybookTest::thrownText<AssertionError>(
                      [&] { CMarkerDirectWriter::writeLiensTable(s, d.drawing.get(), nullptr, 5000); }),
                  "Invalid Operation");
    }
    EXPECT_TRUE(nothing.isEmpty());
}

TEST(ListWriters, TextListsReadBackAndWriteTheSameBytesInListOrder)
{
    CDbMarkerShareGlobales::instance();
    TextList list;
    // The two texts have different lines, so a writer that changed their order would give
    // different bytes.
    for (char const* line : {"AB", "C"}) {
        auto* text = new CDbTextObject();
        text->Work_Section = 1;
        text->Centre.x = 10;
        text->Set_Les_Lignes({QString::fromLatin1(line)});
        list.Ajouter_Fin(text);
    }
    for (short version : {short(5000), short(4800)}) {
        SCOPED_TRACE(version);
        // The expected bytes come from each text's own write(), so this test fixes the count and
        // the order and leaves the layout of a text to that method.
        QByteArray const first
            = recordBytes([&](QDataStream& s) { static_cast<CDbTextObject*>(list[0])->write(s, version); });
        QByteArray const second
            = recordBytes([&](QDataStream& s) { static_cast<CDbTextObject*>(list[1])->write(s, version); });
        QByteArray const bytes
            = recordBytes([&](QDataStream& s) { CMarkerDirectWriter::writeTextesTable(s, &list, version); });
        EXPECT_EQ(hexText(bytes), hexText(fromHexText("0002") + first + second));

        // Starts with two null slots, which readTextList fills in place; had it appended instead,
        // the rewritten count would be 4 and the bytes would differ.
        TextList back(2);
        Reading r(bytes);
        readTextList(r.stream, version, &back);
        EXPECT_TRUE(r.stream.atEnd());
        ASSERT_NE(back[1], nullptr);
        EXPECT_EQ(static_cast<CDbTextObject*>(back[1])->Lignes, QStringList({"C"}));
        EXPECT_EQ(recordBytes([&](QDataStream& s) { CMarkerDirectWriter::writeTextesTable(s, &back, version); }),
                  bytes);
        // Each pass frees the texts it read, while those in list are needed again for the next
        // version.
        freeTexts(back);
    }

    TextList empty;
    EXPECT_EQ(hexText(recordBytes([&](QDataStream& s) { CMarkerDirectWriter::writeTextesTable(s, &empty, 5000); })),
              "00 00");

    // A null entry, or no list: refused before the count is written.
    TextList holed(1);
    // The constructor argument leaves a null entry in front of a text that list still owns, so
    // holed must not go through freeTexts, or that text would be deleted twice.
    holed.Ajouter_Fin(list[0]);
    QByteArray nothing;
    {
        QDataStream s(&nothing, QIODevice::WriteOnly);
        EXPECT_THROW(CMarkerDirectWriter::writeTextesTable(s, &holed, 5000), AssertionError);
        EXPECT_THROW(CMarkerDirectWriter::writeTextesTable(s, nullptr, 5000), AssertionError);
    }
    EXPECT_TRUE(nothing.isEmpty());
    // Comes last because holed borrows the first text until its writer has been tried.
    freeTexts(list);
}

TEST(ListWriters, FlagsAreShortBooleans)
{
    // Both writers use two bytes per flag, 0001 or 0000, so the four calls on one stream give
    // eight bytes in call order.
    EXPECT_EQ(hexText(recordBytes([](QDataStream& s) {
                  CMarkerDirectWriter::writePosCutDownflag(s, true);
                  CMarkerDirectWriter::writePosCutDownflag(s, false);
                  CMarkerDirectWriter::writeLinkedBlockflag(s, true);
                  CMarkerDirectWriter::writeLinkedBlockflag(s, false);
              })),
              hexText(fromHexText("0001 0000 0001 0000")));
}
