// The record of a layer's cut-down pair: four 16-bit values, and a short record that
// leaves the pair as it was.

#include "Laybook/marker/styles/DisplayGrandeurObject.h"

#include "tests/Laybook/LaybookTestSupport.h"

#include <gtest/gtest.h>

using namespace KivSystem;
using LaybookTest::fromHexText;
using LaybookTest::hexText;
using LaybookTest::Reading;
using LaybookTest::recordBytes;

namespace {

// Writes pairs of sizes with their style and quantity to a stream, compares the bytes with fixed
// text and reads them back. The values go out as big-endian 16-bit numbers in the order of this
// helper's parameters. Reading is all or nothing: a record cut short must leave the target
// untouched.
CDbGrandeurCutDownDisplayObject pair(short first, short second, short style, short quantity)
{
    CDbGrandeurCutDownDisplayObject made;
    made.Premiere_Grandeur = first;
    made.Seconde_Grandeur = second;
    made.No_Style = style;
    made.Quantite = quantity;
    return made;
}

void expectPair(CDbGrandeurCutDownDisplayObject const& got, CDbGrandeurCutDownDisplayObject const& expected)
{
    EXPECT_EQ(got.Premiere_Grandeur, expected.Premiere_Grandeur);
    EXPECT_EQ(got.Seconde_Grandeur, expected.Seconde_Grandeur);
    EXPECT_EQ(got.No_Style, expected.No_Style);
    EXPECT_EQ(got.Quantite, expected.Quantite);
}

} // namespace

TEST(CutDownPairRecord, GoldenBytesAndTheirReading)
{
    struct Row
    {
        CDbGrandeurCutDownDisplayObject value;
        char const* bytes;
    };
    // -1 is written as FFFF and 40 as 0028, so the sign and the byte order are both pinned.
    for (Row const& row : {Row{pair(3, 5, 2, 4), "0003 0005 0002 0004"}, Row{pair(-1, 40, 1, 0), "FFFF 0028 0001 0000"},
                           Row{CDbGrandeurCutDownDisplayObject(), "0000 0000 0000 0000"}}) {
        SCOPED_TRACE(row.bytes);
        QByteArray const written = recordBytes([&](QDataStream& s) { row.value.write(s); });
        EXPECT_EQ(hexText(written), hexText(fromHexText(row.bytes)));
        Reading r(written);
        // The nines differ from the values in the rows, so a field the reader skips is noticed.
        CDbGrandeurCutDownDisplayObject back = pair(9, 9, 9, 9);
        back.read(r.stream);
        EXPECT_EQ(r.stream.status(), QDataStream::Ok);
        expectPair(back, row.value);
    }
}

TEST(CutDownPairRecord, AShortRecordLeavesThePair)
{
    QByteArray const bytes = fromHexText("0003 0005 0002 0004");
    // Cuts run from 0 to 7 bytes. At 6 bytes three values are complete, yet none may be stored, so
    // the reader has to hold them back until the fourth has arrived.
    for (int cut = 0; cut < bytes.size(); ++cut) {
        SCOPED_TRACE(cut);
        Reading r(bytes.left(cut));
        CDbGrandeurCutDownDisplayObject kept = pair(7, 8, 9, 10);
        kept.read(r.stream);
        EXPECT_NE(r.stream.status(), QDataStream::Ok);
        expectPair(kept, pair(7, 8, 9, 10));
    }
}
