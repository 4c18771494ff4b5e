// The graded point's record: golden bytes of the current layout, every older layout
// read on both sides of the version that changed it, the packed state of 4150, the
// coordinate range, the sections kept and dropped, and records cut short.

#include "Laybook/pattern/points/Point_KIV.h"

#include "KivCore/core/Exceptions.h"
#include "KivCore/core/Utility.h"
#include "Laybook/base/LegacyExceptions.h"
#include "Laybook/io/Sections.h"
#include "Laybook/pattern/grading/Grad_Reguliere.h"
#include "tests/Laybook/LaybookTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>

using LaybookTest::fromHexText;
using LaybookTest::hexText;
using LaybookTest::Reading;
using LaybookTest::recordBytes;

namespace {

using PointPtr = std::unique_ptr<t_Point_KIV>;

// The value passes through CDbID::read, so the tests compare against an identifier obtained the
// way a record yields it; 42 is stored as 0000002A.
CDbID storedId(qint32 value)
{
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        KivSystem::setupRecordStream(out);
        out << value;
    }
    Reading r(bytes);
    return CDbID::read(r.stream);
}

// A point of type 1, characteristic 1 at (1.5, -2) with identifier 42.
PointPtr goldenPoint()
{
    PointPtr p(Nouveau_Vecteur_Objet());
    p->Type_Vecteur = 1;
    *p = t_Point2D(1.5, -2);
    p->Set_Num_ID(storedId(42));
    return p;
}

QByteArray pointBytes(t_Point_KIV const& p, int version)
{
    return recordBytes([&](QDataStream& s) { p.write(s, version); });
}

// The record of goldenPoint at 5000, field by field.
char const* const k_Golden5000 = "0001 0001 0000 0000 0000 3FC00000 C0000000 0000"
                                 "00000000000000000000000000000000000000000000000000000000000000000000000000000000"
                                 "00000000000000000000000000000000000000000000000000000000"
                                 "FFFF 0000002A 0000 0000"
                                 "5F866503 0000001A 00000026"
                                 "0000000000000000000000000000000000000000000000000000"
                                 "BC209E4C 00000000 0000000C";

// Reads a whole record into a fresh point and checks that exactly its bytes went.
PointPtr readBack(QByteArray const& bytes, int version)
{
    // The version is not part of these bytes, so the caller must pass the one they were laid out
    // for. A field read with the wrong width or under the wrong version leaves bytes over or runs
    // past the end, which the two checks report even where the values look right.
    PointPtr p(Nouveau_Vecteur_Objet());
    Reading r(bytes);
    p->read(r.stream, version);
    EXPECT_EQ(r.stream.status(), QDataStream::Ok);
    EXPECT_TRUE(r.stream.atEnd()) << "left " << (bytes.size() - r.position()) << " bytes";
    return p;
}

// Writes a record field by field as the file of a given version holds it.
class OldRecord
{
public:
    // The setters return *this so that a record can be chained in field order. Nothing is checked
    // or padded: the order of calls and the choice of setter are the layout.
    OldRecord() : mStream(&mBytes, QIODevice::WriteOnly) { KivSystem::setupRecordStream(mStream); }
    OldRecord& s(qint16 v)
    {
        mStream << v;
        return *this;
    }
    OldRecord& f(float v)
    {
        mStream << v;
        return *this;
    }
    OldRecord& i(qint32 v)
    {
        mStream << v;
        return *this;
    }
    // Widths differ between the setters: 1.5f takes the four bytes 3FC00000, while three doubles
    // and a short fill the 26 bytes of the inside notch section. Using f for d would shift the
    // rest.
    OldRecord& d(double v)
    {
        mStream << v;
        return *this;
    }
    OldRecord& raw(QByteArray const& bytes)
    {
        mStream.writeRawData(bytes.constData(), int(bytes.size()));
        return *this;
    }
    QByteArray const& bytes() const { return mBytes; }

private:
    // Must stay declared before the stream: members are built in this order and destroyed in
    // reverse, so the buffer outlives the stream that holds its address.
    QByteArray mBytes;
    QDataStream mStream;
};

// A record with something in every field the version holds: flag 1, match 3 (the
// packed 13 at 4150), internal start 7, grading flag 0 and first evolution
// (0.25, 0.5), secondary pair (3, 4), notch (0.5, 0.75) of value 2, curve parameter
// 0.125, spare 9, library 3 with the transform (2, 0, 0, 2), identifier 42, rise/fall 1,
// symmetric end 2 and an empty section block.
QByteArray fullOldRecord(int v)
{
    // Conditions name the last version without a field, so 149 lacks the secondary pair and 150
    // has it. Tests patch fixed offsets in the result, such as the characteristic in bytes 2 and
    // 3, so a field added in front would break them. Punch bytes are absent because characteristic
    // 1 has none; tests that need them insert them at offset 4.
    OldRecord r;
    r.s(1).s(1);
    r.s(1);
    // 4150 alone packs three values into this short: 13 is 1 + 4 + 8, read back as match 1,
    // rising, symmetric end 1. The other versions from 390 on store the plain match.
    if (v == 4150)
        r.s(13);
    else if (v > 389)
        r.s(3);
    if (v > 4999)
        r.s(7);
    r.f(1.5f).f(-2.0f);
    if (v > 179)
        r.s(0);
    r.f(0.25f).f(0.5f);
    for (int k = 0; k < 8; ++k)
        r.f(0.0f);
    if (v > 149)
        r.f(3.0f).f(4.0f);
    r.f(0.5f).f(0.75f);
    if (v > 194)
        r.f(2.0f);
    r.f(0.125f).f(9.0f);
    // The index decides what follows: 3 brings four transform floats, 16 bytes, whereas the -1 of
    // the golden record is followed directly by the identifier.
    if (v > 169)
        r.s(3).f(2.0f).f(0.0f).f(0.0f).f(2.0f);
    if (v > 370)
        r.i(42);
    if (v > 4589)
        r.s(1).s(2);
    // An empty block is just the end record: tag, payload length 0, and 12 as the total, which
    // counts the three header words. Tests with sections chop these 12 bytes and append their own.
    if (v > 4590)
        r.i(qint32(KivSystem::kSectionEndTag)).i(0).i(12);
    return r.bytes();
}

} // namespace

TEST(PointRecord, GoldenBytesByVersion)
{
    // The other layouts are derived from this one literal. Its 148 bytes are 98 of fields, 12 + 26
    // for the inside notch section and 12 for the end record.
    PointPtr p = goldenPoint();
    const QByteArray at5000 = fromHexText(k_Golden5000);
    ASSERT_EQ(at5000.size(), 148);
    EXPECT_EQ(hexText(pointBytes(*p, 5000)), hexText(at5000));

    // 4591: no internal start point; 4590: no section block either.
    QByteArray at4591 = at5000;
    // Type, characteristic, flag and match fill bytes 0 to 7, so the internal start point is at
    // offset 8. Without the 50 bytes of sections, the remaining 146 become the 96 of version 4590.
    at4591.remove(8, 2);
    EXPECT_EQ(hexText(pointBytes(*p, 4591)), hexText(at4591));
    EXPECT_EQ(pointBytes(*p, 4591).size(), 146);
    EXPECT_EQ(hexText(pointBytes(*p, 4590)), hexText(at4591.left(96)));

    // The section tag is the CRC-32 of its name.
    EXPECT_EQ(KivSystem::Utility::crc32(KivSystem::kSection_InsideNotch), 0x5F866503u);
}

TEST(PointRecord, PunchRecordFollowsTheCharacteristic)
{
    // The 56 punch bytes follow the characteristic directly, at offset 4. Shorts are stored high
    // byte first, so setting byte 3 to 6 changes the whole code. Set_Carac_Punch comes before the
    // write because a punch code without a record is refused.
    PointPtr p = goldenPoint();
    p->Caracteristique = 6;
    Set_Carac_Punch(6, p.get());
    p->Punch->Etendue_2 = 1.0f;
    const QByteArray bytes = pointBytes(*p, 5000);
    const QByteArray punch = recordBytes([&](QDataStream& s) { p->Punch->write(s); });
    ASSERT_EQ(punch.size(), 56);
    QByteArray expected = fromHexText(k_Golden5000);
    expected[3] = 6;
    expected.insert(4, punch);
    EXPECT_EQ(hexText(bytes), hexText(expected));

    PointPtr back = readBack(bytes, 5000);
    ASSERT_NE(back->Punch, nullptr);
    EXPECT_TRUE(*back->Punch == *p->Punch);
}

TEST(PointRecord, PunchCharacteristicWithoutRecordWritesNothing)
{
    // The missing record has to be noticed before the first byte goes out. A check made only on
    // reaching the punch would leave type and characteristic behind in the stream.
    for (short code : {short(5), short(6)}) {
        PointPtr p = goldenPoint();
        p->Caracteristique = code;
        QByteArray bytes;
        QDataStream s(&bytes, QIODevice::WriteOnly);
        KivSystem::setupRecordStream(s);
        EXPECT_EQ(LaybookTest::thrownText<KivSystem::AssertionError>([&] { p->write(s, 5000); }), "Invalid Operation");
        EXPECT_TRUE(bytes.isEmpty()) << code;
    }
}

TEST(PointRecord, RoundTripKeepsEveryStoredField)
{
    // Characteristic 6 keeps its stored punch. Code 5 would have it replaced by the standard shape
    // on reading, and code 10 would have its inside notch values overwritten, so neither could
    // show a plain round trip.
    PointPtr p = goldenPoint();
    p->Type_Vecteur = 3;
    p->Caracteristique = 6;
    Set_Carac_Punch(6, p.get());
    p->Punch->Taille_4 = 0.5f;
    p->Flag = true;
    p->Etat_Match = 2;
    p->Internal_Start_Point = -4;
    p->Gradation_Irreguliere = Nouvelle_Gradation_Irregul(2);
    p->Gradation_Irreguliere->Set_Gradation(t_0_Based(short(1)), t_Point2D(0.5, -0.25));
    p->Paire_Secondaire_Y = 6.0f;
    p->Direction_Notch_X = 1.0f;
    p->Valeur_Notch = 0.5f;
    p->Parametre_Courbe = 0.75f;
    p->Reel_Reserve = -1.0f;
    p->Monte_Descend = true;
    p->Bout_Symetrique = e_Bout_Sym_2;
    p->Inside_Notch = {1.0, 2.0, 3.0, true};

    const QByteArray bytes = pointBytes(*p, 5000);
    PointPtr q = readBack(bytes, 5000);
    // Comparing the rewritten bytes covers the stored fields at once, but cannot reveal a field
    // that write itself omits; the direct comparisons below do that for a few of them.
    EXPECT_EQ(hexText(pointBytes(*q, 5000)), hexText(bytes));
    EXPECT_EQ(q->Get_Num_ID(), p->Get_Num_ID());
    ASSERT_NE(q->Gradation_Irreguliere, nullptr);
    EXPECT_TRUE(*q->Gradation_Irreguliere == *p->Gradation_Irreguliere);
    EXPECT_TRUE(q->Inside_Notch.Actif);
    EXPECT_EQ(q->Inside_Notch.Reel_2, 2.0);
}

// Rows stand on either side of a change, such as 194 and 195 for the notch value, and show the
// point's default where nothing is taken from the record. The flag is special: its bytes are in
// each record with value 1, yet it counts only from 190 on.
TEST(PointRecord, OlderLayoutsReadOnBothSidesOfEachVersion)
{
    struct Row
    {
        int version;
        bool flag;
        unsigned short match;
        short internalStart;
        float secondX;
        float notchValue;
        short library;
        bool idRead;
        bool rise;
        e_Bout_Symetrique end;
    };
    const Row rows[] = {
        {149, false, 0, 0, 0.0f, 0.0f, -1, false, false, e_Bout_Sym_Aucun},
        {150, false, 0, 0, 3.0f, 0.0f, -1, false, false, e_Bout_Sym_Aucun},
        {169, false, 0, 0, 3.0f, 0.0f, -1, false, false, e_Bout_Sym_Aucun},
        {170, false, 0, 0, 3.0f, 0.0f, 3, false, false, e_Bout_Sym_Aucun},
        {179, false, 0, 0, 3.0f, 0.0f, 3, false, false, e_Bout_Sym_Aucun},
        {180, false, 0, 0, 3.0f, 0.0f, 3, false, false, e_Bout_Sym_Aucun},
        {189, false, 0, 0, 3.0f, 0.0f, 3, false, false, e_Bout_Sym_Aucun},
        {190, true, 0, 0, 3.0f, 0.0f, 3, false, false, e_Bout_Sym_Aucun},
        {194, true, 0, 0, 3.0f, 0.0f, 3, false, false, e_Bout_Sym_Aucun},
        {195, true, 0, 0, 3.0f, 2.0f, 3, false, false, e_Bout_Sym_Aucun},
        {370, true, 0, 0, 3.0f, 2.0f, 3, false, false, e_Bout_Sym_Aucun},
        {371, true, 0, 0, 3.0f, 2.0f, 3, true, false, e_Bout_Sym_Aucun},
        {389, true, 0, 0, 3.0f, 2.0f, 3, true, false, e_Bout_Sym_Aucun},
        {390, true, 3, 0, 3.0f, 2.0f, 3, true, false, e_Bout_Sym_Aucun},
        {4149, true, 3, 0, 3.0f, 2.0f, 3, true, false, e_Bout_Sym_Aucun},
        {4150, true, 1, 0, 3.0f, 2.0f, 3, true, true, e_Bout_Sym_1},
        {4151, true, 3, 0, 3.0f, 2.0f, 3, true, false, e_Bout_Sym_Aucun},
        {4589, true, 3, 0, 3.0f, 2.0f, 3, true, false, e_Bout_Sym_Aucun},
        {4590, true, 3, 0, 3.0f, 2.0f, 3, true, true, e_Bout_Sym_2},
        {4591, true, 3, 0, 3.0f, 2.0f, 3, true, true, e_Bout_Sym_2},
        {4999, true, 3, 0, 3.0f, 2.0f, 3, true, true, e_Bout_Sym_2},
        {5000, true, 3, 7, 3.0f, 2.0f, 3, true, true, e_Bout_Sym_2},
    };
    const CDbID stored = storedId(42);
    for (Row const& row : rows) {
        SCOPED_TRACE(row.version);
        PointPtr p = readBack(fullOldRecord(row.version), row.version);
        EXPECT_EQ(p->x, 1.5);
        EXPECT_EQ(p->y, -2.0);
        EXPECT_EQ(p->Flag, row.flag);
        EXPECT_EQ(p->Etat_Match, row.match);
        EXPECT_EQ(p->Internal_Start_Point, row.internalStart);
        EXPECT_EQ(p->Gradation.Evolutions[0], t_Point2D(0.25, 0.5));
        EXPECT_EQ(p->Paire_Secondaire_X, row.secondX);
        EXPECT_EQ(p->Direction_Notch_Y, 0.75f);
        EXPECT_EQ(p->Valeur_Notch, row.notchValue);
        EXPECT_EQ(p->Parametre_Courbe, 0.125f);
        EXPECT_EQ(p->Reel_Reserve, 9.0f);
        EXPECT_EQ(p->Index_Librairie, row.library);
        EXPECT_EQ(p->Lib_m11, row.library == 3 ? 2.0f : 1.0f);
        EXPECT_EQ(p->Get_Num_ID() == stored, row.idRead);
        EXPECT_EQ(p->Monte_Descend, row.rise);
        EXPECT_EQ(p->Bout_Symetrique, row.end);

        // skip passes over exactly the same bytes.
        Reading r(fullOldRecord(row.version));
        t_Point_KIV::skip(r.stream, row.version);
        EXPECT_TRUE(r.stream.atEnd());
    }
}

// Match, rise and end share one short: 18 is 2 + 16, so match 2, not rising, end 2. For -1 the
// expected match is 65535, which a signed remainder gives (-1 % 4 is -1); masking with 3 would
// give 3.
TEST(PointRecord, PackedStateOf4150)
{
    struct Row
    {
        qint16 packed;
        unsigned short match;
        bool rise;
        e_Bout_Symetrique end;
    };
    const Row rows[] = {
        {13, 1, true, e_Bout_Sym_1},
        {18, 2, false, e_Bout_Sym_2},
        {24, 0, false, e_Bout_Sym_1}, // bit 8 wins over bit 16
        {-1, static_cast<unsigned short>(-1), true, e_Bout_Sym_1},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.packed);
        QByteArray bytes = fullOldRecord(4150);
        bytes[6] = char((row.packed >> 8) & 0xFF);
        bytes[7] = char(row.packed & 0xFF);
        PointPtr p = readBack(bytes, 4150);
        EXPECT_EQ(p->Etat_Match, row.match);
        EXPECT_EQ(p->Monte_Descend, row.rise);
        EXPECT_EQ(p->Bout_Symetrique, row.end);
    }
}

TEST(PointRecord, ReadingResetsRiseAndEndBelow4590)
{
    // A fresh point could not show a reset, so both fields start away from their defaults. Version
    // 4500 comes after the packed 4150 and before 4590, so its record holds neither and the old
    // values must not survive.
    PointPtr p(Nouveau_Vecteur_Objet());
    p->Monte_Descend = true;
    p->Bout_Symetrique = e_Bout_Sym_2;
    Reading r(fullOldRecord(4500));
    p->read(r.stream, 4500);
    EXPECT_FALSE(p->Monte_Descend);
    EXPECT_EQ(p->Bout_Symetrique, e_Bout_Sym_Aucun);
}

TEST(PointRecord, CoordinateRange)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Row
    {
        float x;
        float y;
        bool refused;
        qint64 consumed; // when refused: the bytes read up to the refused value
    };
    // The limit itself passes and half a unit more does not; single precision steps by 1/16 here,
    // so 1000000.5 is held exactly. NaN compares false with any bound, so the check has to require
    // a value inside the limits and not merely look for one outside.
    const Row rows[] = {
        {1000000.0f, -1000000.0f, false, 0},
        {1000000.5f, 1.0f, true, 12},
        {-1000000.5f, 1.0f, true, 12},
        {0.0f, 1000000.5f, true, 16},
        {nan, 0.0f, true, 12},
        {0.0f, -inf, true, 16},
        {inf, 0.0f, true, 12},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.x << ", " << row.y);
        PointPtr source = goldenPoint();
        const QByteArray good = pointBytes(*source, 4591);
        QByteArray bytes = good;
        OldRecord coords;
        coords.f(row.x).f(row.y);
        // At 4591 x fills bytes 8 to 11 and y bytes 12 to 15. Each is checked as soon as it is
        // read, so a refused x stops the stream at 12, a refused y at 16.
        bytes.replace(8, 8, coords.bytes());

        PointPtr p(Nouveau_Vecteur_Objet());
        Reading r(bytes);
        if (!row.refused) {
            p->read(r.stream, 4591);
            EXPECT_EQ(p->x, double(row.x));
            EXPECT_EQ(p->y, double(row.y));
            continue;
        }
        bool thrown = false;
        try {
            p->read(r.stream, 4591);
        } catch (t_Exception_IO_Semantique const& e) {
            thrown = true;
            EXPECT_EQ(e.Code, 0);
        }
        EXPECT_TRUE(thrown);
        EXPECT_EQ(r.position(), row.consumed);
        // The refused x stays stored; y is not read.
        if (row.consumed == 12) {
            // NaN is not equal to itself, so a stored NaN has to be recognised with isnan on both
            // sides.
            EXPECT_TRUE(p->x == double(row.x) || (std::isnan(p->x) && std::isnan(row.x)));
            EXPECT_EQ(p->y, 0.0);
        }
    }
}

TEST(PointRecord, PunchCharacteristicsOnReading)
{
    t_Punch_Carac other;
    other.Etendue_1 = 7.0f;
    other.Taille_2 = 3.0f;
    const QByteArray stored = recordBytes([&](QDataStream& s) { other.write(s); });

    PointPtr standard(Nouveau_Vecteur_Objet());
    Set_Carac_Punch(5, standard.get());
    Ajuste_Carac_Punch_KIV_Vecteur(standard.get());

    // 5000: the stored record is read and then replaced by the standard shape.
    QByteArray at5000 = fullOldRecord(5000);
    // The stored figures do not affect the result, but their 56 bytes must still be consumed, or
    // the fields after them would be read from the wrong place.
    at5000[3] = 5;
    at5000.insert(4, stored);
    PointPtr p = readBack(at5000, 5000);
    ASSERT_NE(p->Punch, nullptr);
    EXPECT_TRUE(*p->Punch == *standard->Punch);

    // 250: no punch bytes; a default record becomes the standard one.
    QByteArray at250 = fullOldRecord(250);
    at250[3] = 5;
    p = readBack(at250, 250);
    ASSERT_NE(p->Punch, nullptr);
    EXPECT_TRUE(*p->Punch == *standard->Punch);

    // The punch bytes come with version 270: a user punch at 269 keeps a default record.
    for (int version : {269, 270}) {
        SCOPED_TRACE(version);
        QByteArray bytes = fullOldRecord(version);
        bytes[3] = 6;
        if (version > 269)
            bytes.insert(4, stored);
        p = readBack(bytes, version);
        ASSERT_NE(p->Punch, nullptr);
        EXPECT_TRUE(*p->Punch == (version > 269 ? other : t_Punch_Carac()));
    }

    // 6 keeps what was stored, and a held record is replaced.
    QByteArray user = fullOldRecord(5000);
    user[3] = 6;
    user.insert(4, stored);
    // The held record gets a figure that other does not set, so equality afterwards shows a full
    // replacement and not a merge.
    p.reset(Nouveau_Vecteur_Objet());
    Set_Carac_Punch(6, p.get());
    p->Punch->Taille_6 = 9.0f;
    Reading r(user);
    p->read(r.stream, 5000);
    ASSERT_NE(p->Punch, nullptr);
    EXPECT_TRUE(*p->Punch == other);

    // An unknown characteristic reads as 1 and takes no punch bytes.
    QByteArray unknown = fullOldRecord(5000);
    unknown[3] = 12;
    p = readBack(unknown, 5000);
    EXPECT_EQ(p->Caracteristique, 1);
    EXPECT_EQ(p->Punch, nullptr);
}

TEST(PointRecord, SlitNotchTakesItsInsideValuesFromTheNotch)
{
    // With characteristic 10 the inside values come from the notch: Reel_1 is the length of its
    // direction, sqrt(3 * 3 + 4 * 4) = 5, and Reel_3 its value, 2. Reel_2 and Actif keep what the
    // point held, as a 4500 record has no section to supply them. The replacement has the same 12
    // bytes as the old pair and value, so nothing shifts.
    QByteArray bytes = fullOldRecord(4500);
    bytes[3] = 10;
    OldRecord notch;
    notch.f(3.0f).f(4.0f).f(2.0f);
    // type, characteristic, flag, match, x, y, grading flag, 40, secondary pair
    bytes.replace(2 + 2 + 2 + 2 + 8 + 2 + 40 + 8, 12, notch.bytes());
    PointPtr p(Nouveau_Vecteur_Objet());
    p->Inside_Notch = {0.0, 6.0, 0.0, true};
    Reading r(bytes);
    p->read(r.stream, 4500);
    EXPECT_EQ(p->Inside_Notch.Reel_1, 5.0);
    EXPECT_EQ(p->Inside_Notch.Reel_2, 6.0);
    EXPECT_EQ(p->Inside_Notch.Reel_3, 2.0);
    EXPECT_TRUE(p->Inside_Notch.Actif);
}

TEST(PointRecord, GradingByItsFlag)
{
    // Version 180 with flag 0 then 40 bytes; 179 the 40 bytes without a flag.
    for (int version : {179, 180}) {
        PointPtr p = readBack(fullOldRecord(version), version);
        EXPECT_EQ(p->Gradation.Evolutions[0], t_Point2D(0.25, 0.5));
    }

    // A regular grading read leaves a held irregular one; an irregular one replaces it.
    PointPtr held(Nouveau_Vecteur_Objet());
    held->Gradation_Irreguliere = Nouvelle_Gradation_Irregul(4);
    Reading regular(fullOldRecord(5000));
    held->read(regular.stream, 5000);
    ASSERT_NE(held->Gradation_Irreguliere, nullptr);
    EXPECT_EQ(held->Gradation_Irreguliere->Get_Nb_Grandeurs(), 4);

    PointPtr source = goldenPoint();
    source->Gradation_Irreguliere = Nouvelle_Gradation_Irregul(2);
    source->Gradation_Irreguliere->Set_Gradation(t_0_Based(short(0)), t_Point2D(1, 1));
    Reading irregular(pointBytes(*source, 5000));
    // The same point still holds four sizes from before, so equality with the two-size source
    // shows that the object was replaced.
    held->read(irregular.stream, 5000);
    ASSERT_NE(held->Gradation_Irreguliere, nullptr);
    EXPECT_TRUE(*held->Gradation_Irreguliere == *source->Gradation_Irreguliere);
}

// The record gets index -1 and no transform, so the reading point is left with its defaults. The
// fixed part of a written 4591 record therefore stays at 96 bytes even for a point that refers to
// a library.
TEST(PointRecord, LibraryReferenceIsNeverWritten)
{
    PointPtr p = goldenPoint();
    p->Index_Librairie = 3;
    p->Lib_m11 = 2.0f;
    PointPtr q = readBack(pointBytes(*p, 5000), 5000);
    EXPECT_EQ(q->Index_Librairie, -1);
    EXPECT_EQ(q->Lib_m11, 1.0f);
}

TEST(PointRecord, SectionsKeptAndDropped)
{
    const unsigned int otherTag = KivSystem::Utility::crc32("Other Data");
    const unsigned int autoTag = KivSystem::Utility::crc32(KivSystem::kSection_AutoGrade);
    // Each section is tag, payload length, total length with the 12 header bytes, then payload.
    // The automatic grading of kind 2 has 2 + 16 = 18 bytes and a total of 30.
    OldRecord sections;
    sections.i(qint32(autoTag)).i(18).i(30).s(2).raw(QByteArray(16, '\x11'));
    sections.i(qint32(otherTag)).i(3).i(15).raw("xyz");
    sections.i(qint32(KivSystem::kSectionEndTag)).i(0).i(12);

    QByteArray bytes = fullOldRecord(4591);
    bytes.chop(12);
    bytes += sections.bytes();
    PointPtr p(Nouveau_Vecteur_Objet());
    // This leftover entry shows that read empties the map first: the size of 1 below counts only
    // what the record supplied.
    p->Sections.insert(7u, "old");
    Reading r(bytes);
    p->read(r.stream, 4591);
    EXPECT_TRUE(r.stream.atEnd());
    ASSERT_EQ(p->Sections.size(), 1);
    EXPECT_EQ(p->Sections.value(otherTag), QByteArray("xyz"));

    // Written back: the inside notch, then the kept section; the automatic grading is gone.
    const QByteArray written = pointBytes(*p, 4591);
    OldRecord expected;
    // The inside notch is written although the record just read had no such section: three zero
    // doubles and a zero short, 26 bytes, or 38 with the header.
    expected.i(0x5F866503).i(26).i(38).d(0).d(0).d(0).s(0);
    expected.i(qint32(otherTag)).i(3).i(15).raw("xyz");
    expected.i(qint32(KivSystem::kSectionEndTag)).i(0).i(12);
    EXPECT_EQ(hexText(written.mid(96)), hexText(expected.bytes()));

    // Kind 1 of the automatic grading has no more bytes.
    OldRecord kind1;
    kind1.i(qint32(autoTag)).i(2).i(14).s(1).i(qint32(KivSystem::kSectionEndTag)).i(0).i(12);
    QByteArray shortAuto = fullOldRecord(4591);
    shortAuto.chop(12);
    shortAuto += kind1.bytes();
    PointPtr q = readBack(shortAuto, 4591);
    EXPECT_TRUE(q->Sections.isEmpty());
}

TEST(PointRecord, RecordsCutShortFailWithoutHarm)
{
    // A punch, an irregular grading and a kept section are all present, so that cuts fall inside
    // each variable part as well as the fixed fields.
    PointPtr source = goldenPoint();
    source->Caracteristique = 6;
    Set_Carac_Punch(6, source.get());
    source->Gradation_Irreguliere = Nouvelle_Gradation_Irregul(3);
    source->Sections.insert(KivSystem::Utility::crc32("Other Data"), "abc");
    const QByteArray bytes = pointBytes(*source, 5000);
    // Each length short of the whole record is tried. The cut has to show as a stream status,
    // since an exception would fail the test, and even missing bytes of the closing end record
    // count.
    for (int length = 0; length < bytes.size(); ++length) {
        SCOPED_TRACE(length);
        PointPtr p(Nouveau_Vecteur_Objet());
        Reading r(bytes.left(length));
        p->read(r.stream, 5000);
        EXPECT_NE(r.stream.status(), QDataStream::Ok);

        Reading s(bytes.left(length));
        t_Point_KIV::skip(s.stream, 5000);
        EXPECT_NE(s.stream.status(), QDataStream::Ok);
    }
}

// A stored identifier near the top of the int32 range once used up the identifier
// counter for the whole process: no point could be made afterwards.
TEST(PointRecord, AnIdentifierAboveTwoToThe30IsRefused)
{
    struct Row
    {
        char const* id;
        bool accepted;
    };
    // 40000000 is 2 to the 30, the largest identifier accepted here; 40000001 is one above it and
    // 7FFFFFFE one below the int32 maximum.
    for (Row const& row : {Row{"40000001", false}, Row{"7FFFFFFE", false}, Row{"40000000", true}}) {
        SCOPED_TRACE(row.id);
        QByteArray bytes = fromHexText(k_Golden5000);
        // The replacement works by pattern, not position. Including the FFFF of the library index
        // ties the match to the identifier that follows it.
        bytes.replace(fromHexText("FFFF 0000002A"), fromHexText("FFFF") + fromHexText(row.id));
        PointPtr p(Nouveau_Vecteur_Objet());
        CDbID const before = p->Get_Num_ID();
        std::int32_t const counter = CDbID::s_prochain_disponible;
        Reading r(bytes);
        p->read(r.stream, 5000);
        if (row.accepted) {
            EXPECT_EQ(r.stream.status(), QDataStream::Ok);
            EXPECT_EQ(hexText(pointBytes(*p, 5000)), hexText(bytes));
            // Reading an identifier moves the counter just past it, so that a point made later
            // cannot be given the same one.
            EXPECT_EQ(CDbID::s_prochain_disponible, (std::int32_t(1) << 30) + 1);
            // Later tests of this process number their objects from where they were.
            CDbID::s_prochain_disponible = counter;
        } else {
            // A refusal marks the stream as corrupt and leaves both the point's identifier and the
            // counter alone, so new points can still be numbered.
            EXPECT_EQ(r.stream.status(), QDataStream::ReadCorruptData);
            EXPECT_EQ(p->Get_Num_ID(), before);
            EXPECT_EQ(CDbID::s_prochain_disponible, counter);
            PointPtr const nouveau(Nouveau_Vecteur_Objet());
            EXPECT_NE(nouveau, nullptr);
        }
    }
}
