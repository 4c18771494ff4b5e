// The blocking record and the cut-down position record: their defaults, the small
// operations the rest of the model builds on, and the position record's file form.

#include "KivCore/core/Exceptions.h"
#include "Laybook/marker/pieces/BlockingObject.h"
#include "Laybook/marker/pieces/CutDownObject.h"
#include "tests/Laybook/LaybookTestSupport.h"

#include <gtest/gtest.h>

using namespace KivSystem;
using namespace LaybookTest;

// Checks two small records by their field values: the blocking record, which holds margins and
// block membership, and the cut-down record, which holds an alignment and an offset per axis. The
// blocking tests fix which margins count, what equality ignores and how far each of the two resets
// reaches. The cut-down tests then follow a record through copying, exchange and destruction, and
// through its 12-byte stream form. Reading is all or nothing: a failed read marks the stream and
// leaves the record's old values in place.
TEST(BlockingRecord, NewRecordIsUniformWithoutMargins)
{
    CDbBlockingObject blocking;
    EXPECT_EQ(blocking.Sorte, 0);
    EXPECT_TRUE(blocking.Uniforme);
    EXPECT_EQ(blocking.Marge_1, 0.0);
    EXPECT_FALSE(blocking.Flag_Reserve);
    EXPECT_FALSE(blocking.Garder_Crans);
    EXPECT_EQ(blocking.Index_Block, 0);
    EXPECT_EQ(blocking.Relation, 0);
    EXPECT_EQ(blocking.Code_Placement, 0);
    EXPECT_FALSE(blocking.Un_Blocking_Existe());
}

// Margins below 0.00006 count as none; a uniform record reads margin 1 only.
TEST(BlockingRecord, ABlockingExistsFromTheMarginsItUses)
{
    struct Row
    {
        char const* name;
        bool uniform;
        double m1, m2, m3, m4;
        bool exists;
    };
    // The size of a margin counts, not its sign: 0.00005 is below the tolerance and gives no
    // blocking, while -0.00007 is beyond it and gives one. In the fourth row margins 2 to 4 are
    // 1.0, yet a uniform record with margin 1 at 0 still has no blocking.
    Row const rows[] = {
        {"uniform, margin 1", true, 0.5, 0.0, 0.0, 0.0, true},
        {"uniform, margin 1 below the tolerance", true, 0.00005, 0.0, 0.0, 0.0, false},
        {"uniform, negative margin 1", true, -0.00007, 0.0, 0.0, 0.0, true},
        {"uniform, other margins are not read", true, 0.0, 1.0, 1.0, 1.0, false},
        {"sides, margin 2", false, 0.0, 0.2, 0.0, 0.0, true},
        {"sides, margin 3", false, 0.0, 0.0, 0.2, 0.0, true},
        {"sides, margin 4", false, 0.0, 0.0, 0.0, 0.2, true},
        {"sides, all below the tolerance", false, 0.00005, -0.00005, 0.00005, 0.0, false},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        CDbBlockingObject blocking;
        blocking.Uniforme = row.uniform;
        blocking.Marge_1 = row.m1;
        blocking.Marge_2 = row.m2;
        blocking.Marge_3 = row.m3;
        blocking.Marge_4 = row.m4;
        EXPECT_EQ(blocking.Un_Blocking_Existe(), row.exists);
    }
}

// Equal margins within 0.00006 and the same uniform flag; kind, flags and membership
// are not compared.
TEST(BlockingRecord, EqualityComparesMarginsAndUniformOnly)
{
    CDbBlockingObject a;
    a.Marge_1 = 1.0;
    a.Marge_3 = 2.0;
    // The copy starts equal, so each later change is tested against a known base. Margin 1 then
    // differs by 0.00005, within the tolerance, while margin 3 at 2.0001 differs by 0.0001 and
    // breaks equality.
    CDbBlockingObject b = a;
    b.Sorte = 3;
    b.Garder_Crans = true;
    b.Index_Block = 7;
    b.Relation = 2;
    b.Marge_1 = 1.00005;
    EXPECT_TRUE(a == b);
    b.Marge_3 = 2.0001;
    EXPECT_FALSE(a == b);
    // Margin 3 is put back first so that the uniform flag alone accounts for the next inequality.
    b.Marge_3 = 2.0;
    b.Uniforme = false;
    EXPECT_FALSE(a == b);
}

TEST(BlockingRecord, ResetsClearWhatTheySay)
{
    CDbBlockingObject blocking;
    blocking.Sorte = 2;
    blocking.Uniforme = false;
    blocking.Marge_2 = 1.5;
    blocking.Garder_Crans = true;
    blocking.Index_Block = 4;
    blocking.Relation = 3;
    blocking.Code_Placement = 1;

    // This reset drops only the membership: index, relation and placement code. The kind, uniform
    // flag, margins and notch flag survive, so it cannot stand in for the full reset below.
    blocking.Set_Aucun_Blocking();
    EXPECT_EQ(blocking.Index_Block, 0);
    EXPECT_EQ(blocking.Relation, 0);
    EXPECT_EQ(blocking.Code_Placement, 0);
    EXPECT_EQ(blocking.Sorte, 2);
    EXPECT_FALSE(blocking.Uniforme);
    EXPECT_EQ(blocking.Marge_2, 1.5);
    EXPECT_TRUE(blocking.Garder_Crans);

    // The index was cleared by the first reset, so it is set again to show that the full reset
    // clears it too.
    blocking.Index_Block = 4;
    blocking.Initialiser_Un_Blocking();
    EXPECT_EQ(blocking.Sorte, 0);
    EXPECT_TRUE(blocking.Uniforme);
    EXPECT_EQ(blocking.Marge_2, 0.0);
    EXPECT_FALSE(blocking.Garder_Crans);
    EXPECT_EQ(blocking.Index_Block, 0);
}

TEST(CutDownRecord, CentresAlignedWithoutOffsets)
{
    CDbCutDownObject record;
    EXPECT_EQ(record.Alignement_X, 1);
    EXPECT_EQ(record.Offset_X, 0.0);
    EXPECT_EQ(record.Alignement_Y, 1);
    EXPECT_EQ(record.Offset_Y, 0.0);
}

TEST(CutDownRecord, DuplicateExchangeAndDestroy)
{
    CDbCutDownObject source;
    source.Alignement_X = 2;
    source.Offset_X = 1.25;
    source.Alignement_Y = 0;
    source.Offset_Y = -3.5;

    CDbCutDownObject* copy = nullptr;
    // The copy is a new record returned through the second argument, and the caller destroys it
    // later.
    Dupliquer_Le_Cut_Down(&source, &copy);
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, &source);
    EXPECT_EQ(copy->Alignement_X, 2);
    EXPECT_EQ(copy->Offset_X, 1.25);
    EXPECT_EQ(copy->Alignement_Y, 0);
    EXPECT_EQ(copy->Offset_Y, -3.5);

    // A default record is the partner, so after the exchange the copy must show alignment 1 and
    // offset 0.0, proving that values moved both ways.
    CDbCutDownObject other;
    Echanger_Pos_Cut_Down(copy, &other);
    EXPECT_EQ(other.Alignement_X, 2);
    EXPECT_EQ(other.Offset_Y, -3.5);
    EXPECT_EQ(copy->Alignement_X, 1);
    EXPECT_EQ(copy->Offset_Y, 0.0);
    // A null on either side makes the exchange do nothing: the other record keeps its alignment of
    // 2 instead of being reset.
    EXPECT_NO_THROW(Echanger_Pos_Cut_Down(nullptr, &other));
    EXPECT_NO_THROW(Echanger_Pos_Cut_Down(&other, nullptr));
    EXPECT_EQ(other.Alignement_X, 2);

    // Destroying takes the address of the pointer so that it can null it, which is why the second
    // call finds nothing to destroy and does not throw.
    Detruire_Le_Cut_Down_Hdl(&copy);
    EXPECT_EQ(copy, nullptr);
    EXPECT_NO_THROW(Detruire_Le_Cut_Down_Hdl(&copy));
}

TEST(CutDownRecord, NullArgumentsAreRefused)
{
    CDbCutDownObject source;
    CDbCutDownObject* out = nullptr;
    EXPECT_THROW(Dupliquer_Le_Cut_Down(nullptr, &out), AssertionError);
    EXPECT_THROW(Dupliquer_Le_Cut_Down(&source, nullptr), AssertionError);
    EXPECT_EQ(out, nullptr);
    // A null address is refused, unlike the address of a null pointer, which the previous test
    // shows is accepted.
    EXPECT_THROW(Detruire_Le_Cut_Down_Hdl(nullptr), AssertionError);
}

namespace {

CDbCutDownObject cutDown(short alignX, double offsetX, short alignY, double offsetY)
{
    CDbCutDownObject record;
    record.Alignement_X = alignX;
    record.Offset_X = offsetX;
    record.Alignement_Y = alignY;
    record.Offset_Y = offsetY;
    return record;
}

void expectSameCutDown(CDbCutDownObject const& got, CDbCutDownObject const& expected)
{
    EXPECT_EQ(got.Alignement_X, expected.Alignement_X);
    EXPECT_EQ(got.Offset_X, expected.Offset_X);
    EXPECT_EQ(got.Alignement_Y, expected.Alignement_Y);
    EXPECT_EQ(got.Offset_Y, expected.Offset_Y);
}

} // namespace

// Offsets are stored as single-precision floats: 0.1 comes back as the nearest float.
TEST(CutDownRecord, WritesTwelveBytesAndReadsThemBack)
{
    struct Row
    {
        char const* name;
        CDbCutDownObject record;
        char const* golden;
        // The offsets expected after reading are kept apart from the record because writing
        // narrows them to floats: 0.1 returns as 0.10000000149011612, while -2.5 is exact.
        double offsetX;
        double offsetY;
    };
    // Fields follow each other in big-endian order as 2, 4, 2 and 4 bytes. In the second row 00 00
    // is X alignment 0, 3D CC CC CD is 0.1 as a float, 00 02 is Y alignment 2 and C0 20 00 00 is
    // -2.5.
    Row const rows[] = {
        {"default", CDbCutDownObject(), "00 01 00 00 00 00 00 01 00 00 00 00", 0.0, 0.0},
        {"least edges, offsets", cutDown(0, 0.1, 2, -2.5), "00 00 3D CC CC CD 00 02 C0 20 00 00", 0.10000000149011612,
         -2.5},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        QByteArray const bytes = recordBytes([&](QDataStream& s) { row.record.write(s); });
        EXPECT_EQ(hexText(bytes), row.golden);
        Reading in(bytes);
        // The target starts with 7 and 9.0, values no row uses, so a field that the read skipped
        // would show.
        CDbCutDownObject back = cutDown(7, 9.0, 7, 9.0);
        back.read(in.stream);
        ASSERT_EQ(in.stream.status(), QDataStream::Ok);
        EXPECT_EQ(in.position(), 12);
        EXPECT_EQ(back.Alignement_X, row.record.Alignement_X);
        EXPECT_EQ(back.Offset_X, row.offsetX);
        EXPECT_EQ(back.Alignement_Y, row.record.Alignement_Y);
        EXPECT_EQ(back.Offset_Y, row.offsetY);
        // Writing the record again gives the same bytes, so rounding happens only on the first
        // save and does not build up.
        EXPECT_EQ(recordBytes([&](QDataStream& s) { back.write(s); }), bytes);
    }
}

TEST(CutDownRecord, ShortOrNonFiniteBytesLeaveTheRecordAsItWas)
{
    // Each field differs from the one encoded in the bytes below, so a partly applied read cannot
    // go unnoticed.
    CDbCutDownObject const kept = cutDown(2, 1.5, 0, -4.0);
    QByteArray const whole = fromHexText("00 00 3D CC CC CD 00 02 C0 20 00 00");
    // Every length from 0 to 11 is tried. At 8 bytes the first three fields are complete and only
    // the Y offset is missing, yet none of them may reach the record.
    for (int length = 0; length < whole.size(); ++length) {
        Reading in(whole.left(length));
        CDbCutDownObject back = kept;
        back.read(in.stream);
        EXPECT_NE(in.stream.status(), QDataStream::Ok) << length;
        expectSameCutDown(back, kept);
    }
    struct Row
    {
        char const* name;
        int offset;
        char const* value;
    };
    // Positions 2 and 8 are where the two floats begin. The length is right here, so the read
    // itself has to reject the value and set ReadCorruptData. With the bad Y offset, three good
    // fields come first and must still be dropped.
    for (Row const& row : {Row{"X offset NaN", 2, "7F C0 00 00"}, Row{"Y offset infinite", 8, "FF 80 00 00"}}) {
        SCOPED_TRACE(row.name);
        QByteArray bytes = whole;
        bytes.replace(row.offset, 4, fromHexText(row.value));
        Reading in(bytes);
        CDbCutDownObject back = kept;
        back.read(in.stream);
        EXPECT_EQ(in.stream.status(), QDataStream::ReadCorruptData);
        expectSameCutDown(back, kept);
    }
}
