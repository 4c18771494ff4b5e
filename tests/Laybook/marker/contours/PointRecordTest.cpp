// The contour point record and the point list records: golden bytes written out by
// hand from the field table, the fields each file version holds, and what a short
// or corrupt record leaves behind.

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/LegacyExceptions.h"
#include "Laybook/marker/contours/MarkPointObject.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "tests/Laybook/LaybookTestSupport.h"
#include "tests/Laybook/marker/contours/ContourTestPoints.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace KivSystem;
using ContourTest::expectSameCharacteristics;
using ContourTest::pointAt;
using LaybookTest::fromHexText;
using LaybookTest::hexText;
using LaybookTest::Reading;
using LaybookTest::recordBytes;

namespace {

// Vector type 1, a notch with every notch field set, and the attributes of the
// newest records.
CDbMarkPointObject notchPoint()
{
    // Characteristic 2, match state 3 and start mark 7 all differ, so writing any two of them in
    // the wrong order changes the golden bytes.
    CDbMarkPointObject p = pointAt(10.0, 20.0);
    p.Type_Vecteur = 1;
    p.Caracteristique = 2;
    p.Flag = true;
    p.Etat_Match = 3;
    p.Internal_Start_Point = 7;
    p.Direction_Notch_X = 0.0f;
    p.Direction_Notch_Y = 1.0f;
    p.Valeur_Notch = 0.5f;
    p.Inside_Notch.Reel_1 = 1.0;
    p.Inside_Notch.Reel_2 = 0.25;
    p.Inside_Notch.Reel_3 = 0.0;
    p.Inside_Notch.Actif = true;
    p.Monte_Descend = true;
    p.Bout_Symetrique = e_Bout_Sym_2;
    return p;
}

// A punch record whose values show where each one lands.
t_Punch_Carac* newPunch()
{
    // The caller owns the record and has to delete it, because the tests' points do not free it
    // when they go out of scope.
    auto* punch = new t_Punch_Carac();
    punch->Etendue_1 = 1.0f;
    punch->Taille_1 = 0.5f;
    punch->m12 = -1.0;
    return punch;
}

// Fourteen 32-bit reals, 56 bytes, high byte first. Etendue_1 is the first, Taille_1 the fifth,
// and m12 the second of the last four, where BF800000 is -1.0. The reals stay in single precision
// even when the coordinates are written as doubles.
char const* const k_Punch_Bytes = "3F800000 00000000 00000000 00000000"
                                  "3F000000 00000000 00000000 00000000 00000000 00000000"
                                  "3F800000 BF800000 00000000 3F800000";
// The first ten reals are zero and the last four are 1, 0, 0, 1, which is why those ones also
// appear in the record above without newPunch setting them.
char const* const k_Default_Punch_Bytes = "00000000 00000000 00000000 00000000"
                                          "00000000 00000000 00000000 00000000 00000000 00000000"
                                          "3F800000 00000000 00000000 3F800000";

// Passes the readable text through bytes and back, so the spacing used to group fields in a
// literal has no effect on the comparison.
std::string hexOf(std::string const& spaced)
{
    return hexText(fromHexText(spaced.c_str()));
}

} // namespace

TEST(PointRecord, WritesTheGoldenBytesOfEachVersionAndPrecision)
{
    CDbMarkPointObject punchPoint = pointAt(1.5, -2.0);
    // Characteristic 6 makes write put the punch record into the stream, directly after the
    // characteristic and before the flag.
    punchPoint.Caracteristique = 6;
    punchPoint.Punch = newPunch();
    CDbMarkPointObject slit = pointAt(1.5, -2.0);
    // Characteristic 10 stores a direction and a width after the coordinates, as the notch does.
    // At 4590 the Inside_Notch values are not among them.
    slit.Caracteristique = 10;
    slit.Direction_Notch_X = 2.0f;
    slit.Valeur_Notch = 0.5f;
    slit.Monte_Descend = true;
    slit.Bout_Symetrique = e_Bout_Sym_1;

    struct Row
    {
        char const* name;
        CDbMarkPointObject const* point;
        short version;
        bool doubles;
        std::string bytes;
    };
    CDbMarkPointObject const plain = pointAt(1.5, -2.0);
    CDbMarkPointObject const notch = notchPoint();
    // The precision switch changes the coordinates: 1.5 is 3FF8000000000000 as a double and
    // 3FC00000 as a single. Direction and width take four bytes in both cases.
    Row const rows[] = {
        {"plain, doubles, 5000", &plain, 5000, true,
         "0000 0001 0000 0000 0000 3FF8000000000000 C000000000000000 0000 0000"},
        {"notch, doubles, 5000", &notch, 5000, true,
         "0001 0002 0001 0003 0007 4024000000000000 4034000000000000 00000000 3F800000 3F000000 "
         "3FF0000000000000 3FD0000000000000 0000000000000000 0001 0001 0002"},
        {"own punch, doubles, 5000", &punchPoint, 5000, true,
         std::string("0000 0006 ") + k_Punch_Bytes + " 0000 0000 0000 3FF8000000000000 C000000000000000 0000 0000"},
        // Below 4590 no lift nor symmetric end; below 5000 no start mark nor user notch.
        {"plain, floats, 4589", &plain, 4589, false, "0000 0001 0000 0000 3FC00000 C0000000"},
        {"slit, floats, 4590", &slit, 4590, false,
         "0000 000A 0000 0000 3FC00000 C0000000 40000000 00000000 3F000000 0001 0001"},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        QByteArray const bytes = recordBytes([&](QDataStream& s) { row.point->write(s, row.version, row.doubles); });
        EXPECT_EQ(hexText(bytes), hexOf(row.bytes));
    }
    // The sizes check the layout a second way. A plain point has five 2-byte fields, two doubles
    // and two more 2-byte fields, 30 bytes. The notch adds three singles, three doubles and one
    // 2-byte flag, 38 bytes, which makes 68.
    EXPECT_EQ(recordBytes([&](QDataStream& s) { plain.write(s, 5000, true); }).size(), 30);
    EXPECT_EQ(recordBytes([&](QDataStream& s) { notch.write(s, 5000, true); }).size(), 68);
    delete punchPoint.Punch;
}

// What an old file leaves: a characteristic-6 point read without its record is
// written with the default record instead of reading through a null pointer.
TEST(PointRecord, OwnPunchWithoutARecordWritesTheDefaultRecord)
{
    CDbMarkPointObject point = pointAt(1.5, -2.0);
    point.Caracteristique = 6;
    QByteArray const bytes = recordBytes([&](QDataStream& s) { point.write(s, 4589, false); });
    EXPECT_EQ(hexText(bytes),
              hexOf(std::string("0000 0006 ") + k_Default_Punch_Bytes + " 0000 0000 3FC00000 C0000000"));
    // The default record goes to the stream only; writing does not attach one to the point.
    EXPECT_EQ(point.Punch, nullptr);
}

TEST(PointRecord, ReadsTheFieldsEachVersionHolds)
{
    struct Expected
    {
        // These defaults describe a plain point, so a row spells out its values only as far as the
        // last one that differs.
        short caract = 1;
        bool flag = false;
        unsigned short match = 0;
        float dirX = 0.0f;
        float dirY = 0.0f;
        float width = 0.0f;
        bool lift = false;
        e_Bout_Symetrique end = e_Bout_Sym_Aucun;
    };
    struct Row
    {
        char const* name;
        short version;
        char const* bytes;
        Expected expected;
    };
    // Each row holds exactly the fields of its version. The flag word 0001 is ignored at 180 and
    // counts at 190. For the packed match, 000D ends in binary 01 and FFFE in binary 10, so
    // keeping the lowest two bits gives 1 and 2. A lift of 0005 reads as true because it is not
    // zero, and the unknown end code 7 falls back to e_Bout_Sym_Aucun.
    Row const rows[] = {
        // Two bytes stand where the flag is; the notch direction is stored whatever
        // the characteristic.
        {"170 plain point", 170, "0000 0001 0001 3FC00000 C0000000 3F800000 40000000", {1, false, 0, 1.0f, 2.0f}},
        {"180 plain point has no direction", 180, "0000 0001 0001 3FC00000 C0000000", {1, false}},
        {"180 notch has a direction, no width",
         180,
         "0000 0003 0001 3FC00000 C0000000 3F800000 40000000",
         {3, false, 0, 1.0f, 2.0f}},
        {"190 flag", 190, "0000 0001 0001 3FC00000 C0000000", {1, true}},
        {"195 notch width",
         195,
         "0000 0004 0000 3FC00000 C0000000 3F800000 00000000 3F000000",
         {4, false, 0, 1.0f, 0.0f, 0.5f}},
        {"310 match", 310, "0000 0001 0000 0002 3FC00000 C0000000", {1, false, 2}},
        {"4150 packed match keeps its low bits", 4150, "0000 0001 0000 000D 3FC00000 C0000000", {1, false, 1}},
        {"4150 negative packed match", 4150, "0000 0001 0000 FFFE 3FC00000 C0000000", {1, false, 2}},
        {"4589 has no lift", 4589, "0000 0001 0000 0000 3FC00000 C0000000", {1}},
        {"4590 lift and end 2",
         4590,
         "0000 0001 0000 0000 3FC00000 C0000000 0005 0002",
         {1, false, 0, 0.0f, 0.0f, 0.0f, true, e_Bout_Sym_2}},
        {"4590 unknown end code", 4590, "0000 0001 0000 0000 3FC00000 C0000000 0000 0007", {1}},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        Reading reading(fromHexText(row.bytes));
        CDbMarkPointObject point;
        point.read(reading.stream, row.version, false);
        // Stops the row here on failure, because a failed read leaves the point unchanged and the
        // field checks below would then mislead.
        ASSERT_EQ(reading.stream.status(), QDataStream::Ok);
        // Catches a version that reads too few fields: the values could still match while leftover
        // bytes would shift whatever follows in a real file.
        EXPECT_TRUE(reading.stream.atEnd());
        EXPECT_EQ(point.x, 1.5);
        EXPECT_EQ(point.y, -2.0);
        EXPECT_EQ(point.Caracteristique, row.expected.caract);
        EXPECT_EQ(point.Flag, row.expected.flag);
        EXPECT_EQ(point.Etat_Match, row.expected.match);
        EXPECT_EQ(point.Direction_Notch_X, row.expected.dirX);
        EXPECT_EQ(point.Direction_Notch_Y, row.expected.dirY);
        EXPECT_EQ(point.Valeur_Notch, row.expected.width);
        EXPECT_EQ(point.Monte_Descend, row.expected.lift);
        EXPECT_EQ(point.Bout_Symetrique, row.expected.end);
        EXPECT_EQ(point.Punch, nullptr);
    }
}

TEST(PointRecord, PunchRecordsByCharacteristicAndVersion)
{
    // Before 270 an own punch stores no record and gets none.
    {
        // At 260 the record is type, characteristic, flag and the two coordinates. The point is
        // accepted with a null Punch, which is the state write has to cope with in the test above.
        Reading reading(fromHexText("0000 0006 0000 3FC00000 C0000000"));
        CDbMarkPointObject point;
        point.read(reading.stream, 260, false);
        EXPECT_EQ(reading.stream.status(), QDataStream::Ok);
        EXPECT_TRUE(reading.stream.atEnd());
        EXPECT_EQ(point.Caracteristique, 6);
        EXPECT_EQ(point.Punch, nullptr);
    }
    // The standard punch stores nothing at any version and gets the standard record.
    CDbMarkPointObject written = pointAt(1.5, -2.0);
    // The written point keeps a null Punch: characteristic 5 needs no record in order to be saved,
    // since the reader rebuilds it.
    written.Caracteristique = 5;
    struct Row
    {
        short version;
        QByteArray bytes;
    };
    // The 170 row ends with two extra singles, the direction that version stores for any
    // characteristic. The last row takes its bytes from write, so it also checks that writer and
    // reader agree.
    Row const rows[] = {
        {170, fromHexText("0000 0005 0000 3FC00000 C0000000 00000000 00000000")},
        {260, fromHexText("0000 0005 0000 3FC00000 C0000000")},
        {5000, recordBytes([&](QDataStream& s) { written.write(s, 5000, false); })},
    };
    for (Row const& row : rows) {
        short const version = row.version;
        SCOPED_TRACE(version);
        Reading reading(row.bytes);
        CDbMarkPointObject point;
        point.read(reading.stream, version, false);
        ASSERT_EQ(reading.stream.status(), QDataStream::Ok);
        EXPECT_TRUE(reading.stream.atEnd());
        ASSERT_NE(point.Punch, nullptr);
        // The standard record is a default one with Taille_1 at 0.5 and Taille_6 at 1.0. It is
        // compared by value because the reader allocates a separate record for the point.
        t_Punch_Carac standard;
        standard.Taille_1 = 0.5f;
        standard.Taille_6 = 1.0f;
        EXPECT_TRUE(*point.Punch == standard);
        // The record made by the reader belongs to whoever holds the point, so each pass must free
        // it.
        delete point.Punch;
    }
}

TEST(PointRecord, RoundTripKeepsEveryStoredField)
{
    CDbMarkPointObject punchPoint = notchPoint();
    punchPoint.Caracteristique = 6;
    // Characteristic 6 does not store the notch fields. Left at the values from notchPoint, they
    // would be lost in the file and the comparison at the end would fail.
    punchPoint.Direction_Notch_X = punchPoint.Direction_Notch_Y = punchPoint.Valeur_Notch = 0.0f;
    punchPoint.Inside_Notch = t_Inside_Notch();
    // 0.1 has no exact binary form and differs between single and double precision, so the pass in
    // singles shows a real rounding.
    punchPoint.x = 0.1;
    punchPoint.Punch = newPunch();
    CDbMarkPointObject const notch = notchPoint();

    for (bool doubles : {true, false}) {
        // The cast gives both entries the same pointer-to-const type; without it the braced list
        // would mix two types and would not compile.
        for (CDbMarkPointObject const* written : {&notch, static_cast<CDbMarkPointObject const*>(&punchPoint)}) {
            SCOPED_TRACE(std::to_string(doubles) + " " + std::to_string(written->Caracteristique));
            QByteArray const bytes = recordBytes([&](QDataStream& s) { written->write(s, 5000, doubles); });
            Reading reading(bytes);
            CDbMarkPointObject read;
            // Both conversion fields are set before reading, so that a read which reset them would
            // be noticed.
            read.Notch_A_Convertir = true;
            read.Conversion_Notch = e_Conversion_Notch_Impossible;
            auto const id = read.Get_Num_ID();
            read.read(reading.stream, 5000, doubles);
            ASSERT_EQ(reading.stream.status(), QDataStream::Ok);
            EXPECT_TRUE(reading.stream.atEnd());

            CDbMarkPointObject expected = *written;
            // In single precision the coordinates come back rounded, so the expected values go
            // through the same narrowing. The other fields are compared as written.
            if (!doubles) {
                expected.x = static_cast<float>(written->x);
                expected.y = static_cast<float>(written->y);
            }
            expectSameCharacteristics(read, expected);
            // Neither the identifier nor the conversion fields are stored.
            EXPECT_EQ(read.Get_Num_ID(), id);
            EXPECT_TRUE(read.Notch_A_Convertir);
            EXPECT_EQ(read.Conversion_Notch, e_Conversion_Notch_Impossible);
            if (written->Punch != nullptr) {
                ASSERT_NE(read.Punch, nullptr);
                // The read point gets a record of its own with equal contents, so it and the
                // original are deleted separately.
                EXPECT_NE(read.Punch, written->Punch);
                EXPECT_TRUE(*read.Punch == *written->Punch);
                delete read.Punch;
            }
        }
    }
    delete punchPoint.Punch;
}

// Every cut of a record, and records holding non-finite reals, leave the point as
// it was and the stream failed.
TEST(PointRecord, ShortOrCorruptRecordsLeaveThePointUnchanged)
{
    CDbMarkPointObject punchPoint = notchPoint();
    punchPoint.Caracteristique = 6;
    punchPoint.Punch = newPunch();
    QByteArray const full[] = {recordBytes([](QDataStream& s) { notchPoint().write(s, 5000, true); }),
                               recordBytes([&](QDataStream& s) { punchPoint.write(s, 5000, true); })};
    // The bytes are already captured, and the loops below read from them alone.
    delete punchPoint.Punch;

    // The starting position differs from the 10 and 20 in the records, so a coordinate stored
    // before the failure would show up.
    CDbMarkPointObject const before = pointAt(-7.0, 8.0);
    for (QByteArray const& bytes : full) {
        // Covers each length from zero to one byte short of the whole record, so cuts fall between
        // fields as well as inside them.
        for (int cut = 0; cut < bytes.size(); ++cut) {
            SCOPED_TRACE(cut);
            Reading reading(bytes.left(cut));
            CDbMarkPointObject point(before);
            point.read(reading.stream, 5000, true);
            EXPECT_NE(reading.stream.status(), QDataStream::Ok);
            expectSameCharacteristics(point, before);
            // In the punch point the record ends at byte 60, after two 2-byte fields and 56 bytes
            // of reals. Cuts from there on fail with the record already read, and it must still
            // not end up on the point.
            EXPECT_EQ(point.Punch, nullptr);
        }
    }

    // These records have their full length, so the values alone cause the refusal: a NaN,
    // infinities in a coordinate, a direction and an Inside_Notch real, then coordinates out of
    // range. 412E848100000000 is 1000000.5, half a unit over the bound.
    char const* const corrupt[] = {
        "0000 0001 0000 0000 0000 7FF8000000000000 0000000000000000 0000 0000",
        "0000 0001 0000 0000 0000 0000000000000000 FFF0000000000000 0000 0000",
        "0000 0002 0000 0000 0000 0000000000000000 0000000000000000 7F800000 00000000 00000000 "
        "0000000000000000 0000000000000000 0000000000000000 0000 0000 0000",
        "0000 0002 0000 0000 0000 0000000000000000 0000000000000000 00000000 00000000 00000000 "
        "0000000000000000 7FF0000000000000 0000000000000000 0000 0000 0000",
        // Positions just past the coordinate bound of 1,000,000, and far past it.
        "0000 0001 0000 0000 0000 412E848100000000 0000000000000000 0000 0000",
        "0000 0001 0000 0000 0000 0000000000000000 C6293E5939A08CEA 0000 0000",
        "0000 0001 0000 0000 0000 6126C2D4256FFCC3 0000000000000000 0000 0000",
    };
    for (char const* bytes : corrupt) {
        SCOPED_TRACE(bytes);
        Reading reading(fromHexText(bytes));
        CDbMarkPointObject point(before);
        point.read(reading.stream, 5000, true);
        // Bad values are reported as ReadCorruptData, which lets a caller tell them from a record
        // that ended early.
        EXPECT_EQ(reading.stream.status(), QDataStream::ReadCorruptData);
        expectSameCharacteristics(point, before);
    }
    // In single precision too; the bound itself is a position.
    struct Single
    {
        char const* bytes;
        bool read;
    } const singles[] = {
        {"0000 0001 0000 0000 0000 49742408 00000000 0000 0000", false},
        {"0000 0001 0000 0000 0000 00000000 C9F42400 0000 0000", false},
        {"0000 0001 0000 0000 0000 49742400 C9742400 0000 0000", true},
    };
    // 49742408 is 1000000.5 and is refused, while 49742400 and C9742400 are exactly plus and minus
    // 1000000 and are accepted, so the bound is inclusive on both sides.
    for (Single const& single : singles) {
        SCOPED_TRACE(single.bytes);
        Reading reading(fromHexText(single.bytes));
        CDbMarkPointObject point(before);
        point.read(reading.stream, 5000, false);
        EXPECT_EQ(reading.stream.status() == QDataStream::Ok, single.read);
        EXPECT_EQ(point.x, single.read ? 1000000.0 : before.x);
    }
}

TEST(PointListRecord, ReadResizesTheListAndKeepsWhatTheRecordDoesNotHold)
{
    // Starts with three points while the record holds two, so the read has to shorten the list.
    CDbVecteursObjectTable list;
    for (int i = 0; i < 3; ++i)
        list.push_back(pointAt(i, i));
    list[0].Conversion_Notch = e_Conversion_Notch_Convertie;
    auto const firstId = list[0].Get_Num_ID();

    // The leading 0002 is the count, followed by two point records in the 4589 layout with single
    // coordinates. The second has characteristic 5, so the reader gives it a standard punch
    // record.
    Reading reading(fromHexText("0002 0000 0001 0000 0000 3FC00000 C0000000 0000 0005 0000 0000 40000000 40400000"));
    list.read(reading.stream, 4589, false);
    ASSERT_EQ(reading.stream.status(), QDataStream::Ok);
    ASSERT_EQ(list.Get_Nb_Points(), 2);
    EXPECT_EQ(list[0].x, 1.5);
    EXPECT_EQ(list[1].y, 3.0);
    // The first point is read in place and not replaced by a new one, so its identifier and
    // conversion state survive.
    EXPECT_EQ(list[0].Get_Num_ID(), firstId);
    EXPECT_EQ(list[0].Conversion_Notch, e_Conversion_Notch_Convertie);
    ASSERT_NE(list[1].Punch, nullptr);
    // The list is a local that is not handed to Detruire_Liste_De_Vecteurs, so the test frees the
    // reader's record itself.
    delete list[1].Punch;
}

TEST(PointListRecord, ReadRefusesANegativeCountAndStopsAtAShortPoint)
{
    CDbVecteursObjectTable list;
    list.push_back(pointAt(4.0, 4.0));
    {
        // As a signed 16-bit count FFFF is -1. The read throws before touching the list, so its
        // one point is still there.
        Reading reading(fromHexText("FFFF"));
        EXPECT_THROW(list.read(reading.stream, 5000, true), t_Exception_IO);
        ASSERT_EQ(list.Get_Nb_Points(), 1);
        EXPECT_EQ(list[0].x, 4.0);
    }
    {
        // Two points are announced, but the second stops halfway through its y. No exception
        // comes: the caller has to check the stream status, and the list already has its new size
        // with the first point filled in.
        Reading reading(fromHexText("0002 0000 0001 0000 0000 3FC00000 C0000000 0000 0001 0000 0000 3F800000 3F80"));
        list.read(reading.stream, 4589, false);
        EXPECT_NE(reading.stream.status(), QDataStream::Ok);
        ASSERT_EQ(list.Get_Nb_Points(), 2);
        EXPECT_EQ(list[0].x, 1.5);
    }
    // A count the bytes left cannot hold is refused before the list grows.
    {
        // 7FFF announces 32767 points while 16 bytes follow, enough for a single point at this
        // version. The count of 2 checked below is what the previous block left.
        Reading reading(fromHexText("7FFF 0000 0001 0000 0000 3FC00000 C0000000"));
        list.read(reading.stream, 4589, false);
        EXPECT_EQ(reading.stream.status(), QDataStream::ReadPastEnd);
        EXPECT_EQ(list.Get_Nb_Points(), 2);
    }
}

TEST(PointListRecord, ReadPieceGrandeurMakesANewListOrNothing)
{
    // An address that is compared but not dereferenced. Being non-null, it lets the test tell an
    // output left alone from one set to null.
    CDbVecteursObjectTable* const sentinel = reinterpret_cast<CDbVecteursObjectTable*>(0x10);
    {
        // This layout has no match field at 260: type, characteristic, flag and coordinates take
        // 14 bytes per point in single precision. The characteristic-6 point again comes without a
        // punch record.
        Reading reading(fromHexText("0002 0000 0001 0000 3FC00000 C0000000 0000 0006 0000 3F800000 40000000"));
        CDbVecteursObjectTable* out = sentinel;
        CDbVecteursObjectTable::readPieceGrandeur(reading.stream, 260, false, &out);
        ASSERT_NE(out, sentinel);
        ASSERT_EQ(out->Get_Nb_Points(), 2);
        EXPECT_EQ((*out)[0].x, 1.5);
        EXPECT_EQ((*out)[1].Caracteristique, 6);
        EXPECT_EQ((*out)[1].Punch, nullptr);
        Detruire_Liste_De_Vecteurs(&out);
    }
    {
        // A count of zero is valid and still produces a list, which the caller has to destroy like
        // any other.
        Reading reading(fromHexText("0000"));
        CDbVecteursObjectTable* out = sentinel;
        CDbVecteursObjectTable::readPieceGrandeur(reading.stream, 5000, false, &out);
        ASSERT_NE(out, sentinel);
        EXPECT_EQ(out->Get_Nb_Points(), 0);
        Detruire_Liste_De_Vecteurs(&out);
    }
    // A negative count, a missing count, a count the bytes left cannot hold, and a
    // list cut short after a punch point (whose standard record the reader made and
    // must free).
    struct Row
    {
        char const* bytes;
        bool doubles;
    };
    // In the last row the second point has its x but no y, so the failure comes after the first
    // point has been read in full.
    Row const bad[] = {
        {"FFFF", false},
        {"00", false},
        {"7FFF 0000 0005 0000 3FC00000 C0000000", false},
        {"0002 0000 0005 0000 3FF8000000000000 C000000000000000 0000 0001 0000 3FF0000000000000", true},
    };
    for (Row const& row : bad) {
        SCOPED_TRACE(row.bytes);
        Reading reading(fromHexText(row.bytes));
        CDbVecteursObjectTable* out = sentinel;
        // Unlike the list's own read, this function turns a short stream into an exception.
        EXPECT_THROW(CDbVecteursObjectTable::readPieceGrandeur(reading.stream, 260, row.doubles, &out), t_Exception_IO);
        // The output is left unwritten on failure, so the caller receives nothing to free and must
        // not destroy what the pointer held before.
        EXPECT_EQ(out, sentinel);
    }
}
