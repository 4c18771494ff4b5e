// The pleat record at every version, hostile and cut records, the punches rebuilt
// for old files and the centres placed once an outline's pleats are read.

#include "Laybook/base/LegacyExceptions.h"
#include "tests/Laybook/LaybookTestSupport.h"
#include "tests/Laybook/pattern/pleats/PleatFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace LaybookTest;

namespace {

// Feeds pleat records written as hex text to the readers and checks fields, bytes consumed and the
// kind of failure. ReadCase hangs an empty pleat on the fixture's outline, and its read() picks
// one of two readers by version and returns "none", "io" or "assert". Records name vectors by
// number, resolved against the fixture's ring, seams and group, so the hex constants hold only for
// that layout. A refused record must leave the pleat as it was, which expectUntouched checks. The
// last tests need no record: they place missing centres and look up the cap holding a vector.
int const k_Current = 5000;

// Pleat A of the fixture, identifier 21, fixed side 2.
char const* const k_Golden = "00000015 0001 3F000000"
                             " 0002 0000 0004 0000 0003 0000 0000 0001 0000 3F800000 0001"
                             " 0006 0000 0008 0000 0007 0000 0002 0000 0000 3F000000 0000"
                             " 3E4CCCCD";

// Records up to version 310: two reserved bytes, the cut distance, each side as two
// contour indexes, punch depth and notch, then (from 270) the side punch inset.
char const* const k_Record_310 = "0000 3F000000 0002 0004 3F800000 0001 0006 0008 3F000000 0000 3E800000";

// Records before 250, orientation word left for the test.
QByteArray recordBefore250(short orientation)
{
    // 28 bytes in all: two reserved words, the depths 1.0 and 0.5 at offsets 4 and 8, a further
    // word, the orientation at 14, then six contour indexes from 16, base, centre and base for
    // each side.
    QByteArray bytes = fromHexText("0000 0000 3F800000 3F000000 0000");
    // High byte first, as in the rest of the record; -1 becomes FF FF.
    bytes += char(orientation >> 8);
    bytes += char(orientation & 0xFF);
    return bytes + fromHexText("0002 0003 0004 0006 0007 0008");
}

// Goes through the same stream reader as the records, so the result compares equal to the
// identifier read from those four bytes.
CDbID idFromFile(char const* hex)
{
    Reading r(fromHexText(hex));
    return CDbID::read(r.stream);
}

// The outline of the fixture with a fresh pleat at the end of its list, to read into.
struct ReadCase : PleatOutline
{
    explicit ReadCase(bool with_pleats = true) : PleatOutline(with_pleats)
    {
        // Hex 15 is 21, the identifier that opens the golden record; without this, what A writes
        // would differ from it in the first four bytes.
        if (with_pleats)
            a->Set_Num_ID(idFromFile("00000015"));
        lue = PLI_Nouveau_Pli();
        // Being on the outline's list, the pleat is removed and destroyed by the base fixture's
        // destructor.
        PLI_Gab_Ajouter_Pli_Fin(g, lue);
    }

    // Reads through the reader the outline record picks for the version.
    std::string read(QByteArray const& bytes, int version, qint64* consumed = nullptr)
    {
        Reading r(bytes);
        std::string const result = failure([&] {
            if (version > 249)
                lue->read(r.stream, version, group(), g);
            else
                lue->readBefore250(r.stream, version, group(), g);
        });
        // Set after a failed read too, since failure() turns the exception into a string.
        if (consumed != nullptr)
            *consumed = r.position();
        return result;
    }

    QByteArray written(t_Pli const* pli, int version = k_Current)
    {
        return recordBytes([&](QDataStream& s) { pli->write(s, version, group(), g); });
    }

    t_Pli* lue = nullptr;
};

// What a fresh pleat shows; a refused record must leave it so.
void expectUntouched(t_Pli* pli, CDbID id)
{
    // The caller must take the identifier before reading, since a new pleat already has one of its
    // own.
    EXPECT_EQ(pli->Get_Num_ID(), id);
    EXPECT_EQ(pli->Cote_Fixe, 1);
    EXPECT_EQ(PLI_Get_Dist_Cut_Capucin(pli), 0.0);
    EXPECT_EQ(PLI_Get_Dist_Poincon_Cote(pli), 0.0);
    for (short cote = 1; cote <= 2; ++cote) {
        // Positions 1 and 2 are bases, 3 to 5 punches, 6 the centre.
        for (short position = 1; position <= 6; ++position)
            EXPECT_EQ(PLI_Get_Vecteur(pli, cote, position), nullptr) << cote << " " << position;
        EXPECT_EQ(PLI_Get_Dist_Poincon(pli, cote), 0.0);
    }
    EXPECT_EQ(pli->Get_Capucin(1)->Gabarit, nullptr);
}

} // namespace

// ---------------------------------------------------------------------------------
// The current form

TEST(PleatRecord, WritesOneFormWhateverTheVersion)
{
    ReadCase c;
    QByteArray const bytes = c.written(c.a);
    EXPECT_EQ(hexText(bytes), hexText(fromHexText(k_Golden)));
    // 4 bytes of identifier, a 2-byte word, 4 of cut distance, 24 for each side and 4 of side
    // punch inset: 4 + 2 + 4 + 48 + 4 = 62.
    EXPECT_EQ(bytes.size(), 62);
    for (int version : {249, 300, 392, 393})
        EXPECT_EQ(c.written(c.a, version), bytes) << version;

    // A base vector that is the side-2 internal vector of seam 1.
    PLI_Set_Vecteur(c.a, 1, 1, c.internal(1, 2));
    // Offset 10 is base 1 of side 1. A contour vector is stored as its index and a zero word; an
    // internal vector as seam number and side, here 1 and 2.
    EXPECT_EQ(hexText(c.written(c.a).mid(10, 4)), "00 01 00 02");
}

TEST(PleatRecord, ReadsEachVersionWithItsOwnFields)
{
    QByteArray const golden = fromHexText(k_Golden);
    // The golden record, then the same pleat as each older version stored it.
    struct Row
    {
        int version;
        QByteArray bytes;
        bool id;
    };
    // Drops the identifier and the word after it, 6 bytes, leaving the 56 that the rows share.
    // Version 392 thus has 4 + 56 = 60 bytes and version 370 has 2 + 56 = 58. The 7777 shows that
    // the word's value does not matter at version 371.
    QByteArray const body = golden.mid(6);
    std::vector<Row> const rows = {
        {k_Current, golden, true},
        {393, golden, true},
        {392, golden.left(4) + body, true},
        {391, golden.left(4) + fromHexText("0000") + body, true},
        {371, golden.left(4) + fromHexText("7777") + body, true},
        {370, fromHexText("0000") + body, false},
        {311, fromHexText("0000") + body, false},
    };
    // Matched to rows by position, so both tables must keep the same order.
    std::vector<std::pair<int, int>> const sizes
        = {{k_Current, 62}, {393, 62}, {392, 60}, {391, 62}, {371, 62}, {370, 58}, {311, 58}};
    for (std::size_t k = 0; k < rows.size(); ++k) {
        Row const& row = rows[k];
        SCOPED_TRACE(row.version);
        ReadCase c;
        CDbID const fresh = c.lue->Get_Num_ID();
        qint64 consumed = 0;
        // The four extra bytes show that the reader stops at the end of its own record instead of
        // taking all that is left.
        ASSERT_EQ(c.read(row.bytes + fromHexText("DEADBEEF"), row.version, &consumed), "none");
        EXPECT_EQ(consumed, sizes[k].second);
        EXPECT_EQ(c.lue->Get_Num_ID(), row.id ? c.a->Get_Num_ID() : fresh);
        // A was given fixed side 2, yet the pleat read back has 1, the value of a new pleat.
        EXPECT_EQ(c.lue->Cote_Fixe, 1);
        EXPECT_EQ(PLI_Get_Vecteur(c.lue, 1, 1), c.v(2));
        EXPECT_EQ(PLI_Get_Vecteur(c.lue, 1, 2), c.v(4));
        EXPECT_EQ(PLI_Get_Vecteur(c.lue, 1, 6), c.v(3));
        EXPECT_EQ(PLI_Get_Vecteur(c.lue, 1, 4), c.f1);
        EXPECT_EQ(PLI_Get_Vecteur(c.lue, 2, 3), c.f2);
        EXPECT_EQ(PLI_Get_Vecteur(c.lue, 2, 6), c.v(7));
        EXPECT_TRUE(c.lue->Cote_1.Avec_Cran);
        EXPECT_FALSE(c.lue->Cote_2.Avec_Cran);
        // Reading also sets the centre's characteristic: side 2 has no notch, so its centre gets
        // 1, where a notched side's centre gets 2.
        EXPECT_EQ(c.v(7)->Caracteristique, 1);
        EXPECT_EQ(PLI_Get_Dist_Poincon(c.lue, 1), 1.0);
        EXPECT_EQ(PLI_Get_Dist_Cut_Capucin(c.lue), 0.5);
        EXPECT_EQ(c.lue->Get_Capucin(2)->Dist_Cut, 0.5);
        // The file holds single precision, so the value is 0.2f widened to double, which is not
        // equal to 0.2.
        EXPECT_EQ(PLI_Get_Dist_Poincon_Cote(c.lue), double(0.2f));
        // Each cap takes base 1 of the opposite side as its axis: vector 6 for side 1, vector 2
        // for side 2.
        EXPECT_EQ(c.lue->Get_Capucin(1)->V_Axe, c.v(6));
        EXPECT_EQ(c.lue->Get_Capucin(2)->V_Axe, c.v(2));
        EXPECT_EQ(c.lue->Get_Capucin(1)->Gabarit, c.g);
        // Read back, the pleat writes the current form of the same pleat.
        QByteArray expected = golden;
        // Without an identifier in the record the pleat keeps its own, so those four bytes are
        // taken from its output and the comparison covers the other 58.
        if (!row.id)
            expected.replace(0, 4, c.written(c.lue).left(4));
        EXPECT_EQ(hexText(c.written(c.lue)), hexText(expected));
    }
}

TEST(PleatRecord, SeamSidesAndMissingCentresRoundTrip)
{
    ReadCase c;
    PLI_Set_Vecteur(c.a, 1, 1, c.internal(1, 2));
    PLI_Set_Vecteur(c.a, 2, 2, c.internal(2, 1));
    PLI_Set_Vecteur(c.a, 2, 6, nullptr);
    QByteArray const bytes = c.written(c.a);
    // Side 2 starts at 10 + 24 = 34, so its base 2 is at 38 and its centre at 42. The base is seam
    // 2, side 1; a missing centre is two zero words.
    EXPECT_EQ(hexText(bytes.mid(38, 4)), "00 02 00 01");
    EXPECT_EQ(hexText(bytes.mid(42, 4)), "00 00 00 00");
    ASSERT_EQ(c.read(bytes, k_Current), "none");
    EXPECT_EQ(PLI_Get_Vecteur(c.lue, 1, 1), c.internal(1, 2));
    EXPECT_EQ(PLI_Get_Vecteur(c.lue, 2, 2), c.internal(2, 1));
    EXPECT_EQ(PLI_Get_Vecteur(c.lue, 2, 6), nullptr);
    EXPECT_EQ(c.written(c.lue), bytes);
}

TEST(PleatRecord, CutAndHostileCurrentRecordsChangeNothing)
{
    QByteArray const golden = fromHexText(k_Golden);
    // Tries each length short of the full record, so the cut falls once at every byte, inside
    // fields as well as between them.
    for (int n = 0; n < golden.size(); ++n) {
        ReadCase c;
        CDbID const fresh = c.lue->Get_Num_ID();
        // 393 is the lowest version tested with the full 62-byte form.
        EXPECT_EQ(c.read(golden.left(n), 392 + 1), "io") << n;
        // The identifier is the first field: a record cut after it still keeps none.
        expectUntouched(c.lue, fresh);
    }
    struct Row
    {
        char const* name;
        int offset;
        char const* bytes;
        // Offset 24 is punch 4 of side 1. The group has two free points, so index 3 is out of
        // range and ends in an assertion, whereas the bad floats are refused as read errors.
        std::string expected;
    } const rows[] = {
        {"cut distance NaN", 6, "7FC00000", "io"},
        {"cut distance infinite", 6, "7F800000", "io"},
        {"punch depth NaN", 28, "7FC00000", "io"},
        {"side punch inset NaN", 58, "FF800000", "io"},
        {"punch past the group's vectors", 24, "0003", "assert"},
    };
    for (Row const& row : rows) {
        ReadCase c;
        CDbID const fresh = c.lue->Get_Num_ID();
        QByteArray bytes = golden;
        // Four hex digits replace 2 bytes and eight replace 4, so the record keeps its length and
        // only the value can cause the refusal.
        bytes.replace(row.offset, 4 == std::strlen(row.bytes) ? 2 : 4, fromHexText(row.bytes));
        EXPECT_EQ(c.read(bytes, k_Current), row.expected) << row.name;
        expectUntouched(c.lue, fresh);
    }
}

// Read, the centre took characteristic 1 or 2 and kept its punch record, a vector
// that the next copy of it refused.
TEST(PleatRecord, APunchAsTheCentreIsRefused)
{
    for (short caracteristique : {short(5), short(6)}) {
        ReadCase c;
        CDbID const fresh = c.lue->Get_Num_ID();
        t_Point_KIV* const centre = c.v(3);
        centre->Caracteristique = caracteristique;
        centre->Punch = LIB_Nouveau_Punch_Carac();
        t_Punch_Carac* const punch = centre->Punch;
        // The golden record names contour vector 3 as the centre of side 1, the very vector turned
        // into a punch above.
        EXPECT_EQ(c.read(fromHexText(k_Golden), k_Current), "io") << caracteristique;
        expectUntouched(c.lue, fresh);
        // The refusal has to come before the ring is changed, not just before the pleat is: a
        // centre with characteristic 1 or 2 and a punch record could not be copied below.
        EXPECT_EQ(centre->Caracteristique, caracteristique);
        EXPECT_EQ(centre->Punch, punch);
        std::unique_ptr<t_Point_KIV> copie;
        EXPECT_NO_THROW(copie.reset(Copie_Le_Vecteur(centre)));
    }
}

TEST(PleatRecord, BaseVectorsOnAnEmptyContourAreRefused)
{
    for (int version : {k_Current, 310}) {
        ReadCase c(false);
        Gabarit_Objet vide;
        Reading r(version > 310 ? fromHexText(k_Golden) : fromHexText(k_Record_310));
        // Calls the reader directly because c.read() would pass the fixture's own ring. Up to
        // version 310 an index goes round the ring, which has no meaning with zero vectors, so
        // that form must refuse too.
        EXPECT_EQ(failure([&] { c.lue->read(r.stream, version, c.group(), &vide); }), "io") << version;
    }
}

// ---------------------------------------------------------------------------------
// Old forms

TEST(PleatRecord, RecordsUpTo310TakeContourIndexesAndRebuildPunches)
{
    struct Row
    {
        // Versions 270 and 310 carry the inset, 3E800000 or 0.25, in their last 4 bytes. Versions
        // 250 and 269 end before it and get 0.2, an exact double because it does not come from the
        // file.
        int version;
        int size;
        double inset;
    } const rows[] = {{310, 30, 0.25}, {270, 30, 0.25}, {269, 26, 0.2}, {250, 26, 0.2}};
    for (Row const& row : rows) {
        SCOPED_TRACE(row.version);
        ReadCase c(false);
        CDbID const fresh = c.lue->Get_Num_ID();
        // Notched bases give the punches beside them on sides with a punch depth.
        c.v(2)->Caracteristique = 2;
        // Characteristics 2, 3 and 10 all count as notched. Vector 4 is left alone, so base 2 of
        // side 1 gets no punch.
        c.v(6)->Caracteristique = 3;
        c.v(8)->Caracteristique = 10;
        short const avant = G_Nb_De_Vecteur_Groupe(c.group());
        QByteArray bytes = fromHexText(k_Record_310);
        if (row.size == 26)
            bytes.chop(4);
        qint64 consumed = 0;
        ASSERT_EQ(c.read(bytes + fromHexText("DEADBEEF"), row.version, &consumed), "none");
        EXPECT_EQ(consumed, row.size);
        EXPECT_EQ(c.lue->Get_Num_ID(), fresh);
        EXPECT_EQ(PLI_Get_Vecteur(c.lue, 1, 1), c.v(2));
        EXPECT_EQ(PLI_Get_Vecteur(c.lue, 2, 2), c.v(8));
        EXPECT_EQ(PLI_Get_Vecteur(c.lue, 1, 6), nullptr);
        EXPECT_TRUE(c.lue->Cote_1.Avec_Cran);
        EXPECT_EQ(PLI_Get_Dist_Poincon_Cote(c.lue), row.inset);
        EXPECT_EQ(c.lue->Get_Capucin(1)->V_Axe, nullptr);
        EXPECT_EQ(c.lue->Get_Capucin(2)->Gabarit, c.g);
        // Side 1 (depth 1): punch 3 beside notched base 1 only; side 2 (depth 0.5):
        // punches 3 and 5. Without a centre there is never a punch 4.
        EXPECT_NE(PLI_Get_Vecteur(c.lue, 1, 3), nullptr);
        EXPECT_EQ(PLI_Get_Vecteur(c.lue, 1, 4), nullptr);
        EXPECT_EQ(PLI_Get_Vecteur(c.lue, 1, 5), nullptr);
        EXPECT_NE(PLI_Get_Vecteur(c.lue, 2, 3), nullptr);
        EXPECT_EQ(PLI_Get_Vecteur(c.lue, 2, 4), nullptr);
        EXPECT_NE(PLI_Get_Vecteur(c.lue, 2, 5), nullptr);
        // One punch for side 1 and two for side 2, on top of the free points the group already
        // had.
        EXPECT_EQ(G_Nb_De_Vecteur_Groupe(c.group()), avant + 3);
        EXPECT_EQ(PLI_Get_Vecteur(c.lue, 2, 5)->Caracteristique, 5);
    }

    // A side without punch depth gets no punch; indexes past the count go round the ring.
    ReadCase c(false);
    c.v(2)->Caracteristique = 2;
    QByteArray bytes = fromHexText(k_Record_310);
    // Puts 12 as base 1 of side 1 and zeroes its depth. On ten vectors 12 goes round to 12 - 10 =
    // 2, which is notched, so only the zero depth can explain the missing punch.
    bytes.replace(6, 8, fromHexText("000C 0004 00000000"));
    ASSERT_EQ(c.read(bytes, 300), "none");
    EXPECT_EQ(PLI_Get_Vecteur(c.lue, 1, 1), c.v(2));
    EXPECT_EQ(PLI_Get_Vecteur(c.lue, 1, 3), nullptr);
}

TEST(PleatRecord, CutRecordsUpTo310ChangeNothing)
{
    QByteArray const bytes = fromHexText(k_Record_310);
    for (int version : {310, 269}) {
        int const size = version == 310 ? 30 : 26;
        for (int n = 0; n < size; ++n) {
            ReadCase c(false);
            // With this notch a complete record would create a punch, so the unchanged vector
            // count below shows that none is made before the whole record has been read.
            c.v(2)->Caracteristique = 2;
            short const avant = G_Nb_De_Vecteur_Groupe(c.group());
            CDbID const fresh = c.lue->Get_Num_ID();
            EXPECT_EQ(c.read(bytes.left(n), version), "io") << version << " " << n;
            expectUntouched(c.lue, fresh);
            EXPECT_EQ(G_Nb_De_Vecteur_Groupe(c.group()), avant);
        }
    }
}

TEST(PleatRecord, RecordsBefore250FollowTheirOrientation)
{
    struct Row
    {
        short orientation;
        int base_1_cote_1;
        int base_2_cote_1;
        int base_1_cote_2;
        // Orientation 2 swaps the bases within each side, 2 and 4 becoming 4 and 2; the sides
        // themselves do not change places.
        int base_2_cote_2;
    } const rows[] = {{1, 2, 4, 6, 8}, {2, 4, 2, 8, 6}};
    for (Row const& row : rows) {
        SCOPED_TRACE(row.orientation);
        ReadCase c(false);
        c.v(3)->Caracteristique = 2;
        // Characteristic 4 also counts as notched, so this base gives one punch. Vector 3 above
        // gives the notch of side 1 instead.
        c.v(2)->Caracteristique = 4;
        short const avant = G_Nb_De_Vecteur_Groupe(c.group());
        qint64 consumed = 0;
        ASSERT_EQ(c.read(recordBefore250(row.orientation) + fromHexText("DEADBEEF"), 249, &consumed), "none");
        EXPECT_EQ(consumed, 28);
        EXPECT_EQ(PLI_Get_Vecteur(c.lue, 1, 1), c.v(row.base_1_cote_1));
        EXPECT_EQ(PLI_Get_Vecteur(c.lue, 1, 2), c.v(row.base_2_cote_1));
        EXPECT_EQ(PLI_Get_Vecteur(c.lue, 2, 1), c.v(row.base_1_cote_2));
        EXPECT_EQ(PLI_Get_Vecteur(c.lue, 2, 2), c.v(row.base_2_cote_2));
        // The old centre points give the notch, turn temporary and are no centres.
        EXPECT_TRUE(c.lue->Cote_1.Avec_Cran);
        EXPECT_FALSE(c.lue->Cote_2.Avec_Cran);
        EXPECT_EQ(c.v(3)->Type_Vecteur, 5);
        EXPECT_EQ(c.v(7)->Type_Vecteur, 5);
        EXPECT_EQ(PLI_Get_Vecteur(c.lue, 1, 6), nullptr);
        EXPECT_EQ(PLI_Get_Dist_Poincon(c.lue, 2), 0.5);
        EXPECT_EQ(PLI_Get_Dist_Poincon_Cote(c.lue), 0.2);
        // The notched vector 2 is base 1 or base 2 of side 1: its punch follows it.
        EXPECT_EQ(PLI_Get_Vecteur(c.lue, 1, row.orientation == 1 ? 3 : 5) != nullptr, true);
        EXPECT_EQ(G_Nb_De_Vecteur_Groupe(c.group()), avant + 1);
    }
}

TEST(PleatRecord, RecordsBefore250RefuseAnOtherOrientationAndCuts)
{
    for (short orientation : {0, 3, -1}) {
        ReadCase c(false);
        CDbID const fresh = c.lue->Get_Num_ID();
        EXPECT_EQ(c.read(recordBefore250(orientation), 249), "io") << orientation;
        expectUntouched(c.lue, fresh);
        // Still its original type: the old centre points may turn temporary only once the
        // orientation has been accepted.
        EXPECT_EQ(c.v(3)->Type_Vecteur, 1);
    }
    QByteArray const bytes = recordBefore250(1);
    for (int n = 0; n < bytes.size(); ++n) {
        ReadCase c(false);
        CDbID const fresh = c.lue->Get_Num_ID();
        EXPECT_EQ(c.read(bytes.left(n), 249), "io") << n;
        expectUntouched(c.lue, fresh);
    }
    QByteArray nan = bytes;
    // Offset 4 is the first of the two depths.
    nan.replace(4, 4, fromHexText("7FC00000"));
    ReadCase c(false);
    EXPECT_EQ(c.read(nan, 249), "io");
}

// ---------------------------------------------------------------------------------
// Centres placed after reading

TEST(PleatReadCentres, NeighbouringBasesWithoutCentreGetOneBetweenThem)
{
    PleatOutline f;
    // Side 1 of B: 4 and 5, notched; side 2 given in ring order against the contour.
    f.b->Cote_1.Avec_Cran = true;
    PLI_Set_Vecteur(f.b, 2, 1, f.v(10));
    // The new centre must still go between 9 and 10 on the ring, whichever of them is base 1.
    PLI_Set_Vecteur(f.b, 2, 2, f.v(9));
    // Side 2 of A loses its centre; its bases 6 and 8 are no neighbours.
    PLI_Set_Vecteur(f.a, 2, 6, nullptr);

    PLI_Gab_Placer_Centres_Lus(f.g, 310);
    EXPECT_EQ(PatternFixture::ring(f.g).size(), 10u) << "older files get theirs from the external state";

    PLI_Gab_Placer_Centres_Lus(f.g, k_Current);
    std::vector<t_Point_KIV*> const anneau = PatternFixture::ring(f.g);
    // Two centres are added, both on B. Side 2 of A gets none because vector 7 still stands
    // between its bases 6 and 8.
    ASSERT_EQ(anneau.size(), 12u);
    EXPECT_TRUE(PatternFixture::ringIsConsistent(f.g));

    t_Point_KIV* c1 = PLI_Get_Vecteur(f.b, 1, 6);
    ASSERT_NE(c1, nullptr);
    // Index 4 is just after vector 4, and x is the middle of 30 and 40. The characteristic 2 below
    // comes from the notch set on side 1.
    EXPECT_EQ(anneau[4], c1);
    EXPECT_EQ(c1->x, 35.0);
    EXPECT_EQ(c1->y, 0.0);
    EXPECT_EQ(c1->Type_Vecteur, 2);
    EXPECT_EQ(c1->Caracteristique, 2);

    t_Point_KIV* c2 = PLI_Get_Vecteur(f.b, 2, 6);
    ASSERT_NE(c2, nullptr);
    // The first centre has moved vector 9 to index 9, so index 10 lies between it and vector 10; x
    // is the middle of 10 and 0.
    EXPECT_EQ(anneau[10], c2);
    EXPECT_EQ(c2->x, 5.0);
    EXPECT_EQ(c2->Caracteristique, 1);

    EXPECT_EQ(PLI_Get_Vecteur(f.a, 1, 6), f.v(3));
    EXPECT_EQ(PLI_Get_Vecteur(f.a, 2, 6), nullptr);

    // A second pass finds every centre in place.
    PLI_Gab_Placer_Centres_Lus(f.g, k_Current);
    EXPECT_EQ(PatternFixture::ring(f.g).size(), 12u);
}

// ---------------------------------------------------------------------------------
// The cap that holds a vector

TEST(PleatCaps, CapVectorsAreFoundInListOrderSideOneFirst)
{
    PleatOutline vide(false);
    t_Pli autre;
    t_Pli* pli = &autre;
    // Both outputs start with values that cannot be a valid answer, to show that a failed search
    // resets them to null and 0.
    short cote = 7;
    EXPECT_FALSE(PLI_Gab_Est_Vecteur_Du_Capucin(vide.g, vide.v(3), &pli, &cote));
    EXPECT_EQ(pli, nullptr);
    EXPECT_EQ(cote, 0);
    EXPECT_EQ(failure([&] { PLI_Gab_Est_Vecteur_Du_Capucin(nullptr, vide.v(3), &pli, &cote); }), "assert");
    EXPECT_EQ(failure([&] { PLI_Gab_Est_Vecteur_Du_Capucin(vide.g, nullptr, &pli, &cote); }), "assert");

    PleatOutline f;
    EXPECT_TRUE(PLI_Gab_Est_Vecteur_Du_Capucin(f.g, f.v(7), &pli, &cote));
    EXPECT_EQ(pli, f.a);
    EXPECT_EQ(cote, 2);
    // Vector 4 is a base of both A and B, yet no cap holds it: a base does not count. The pleat
    // found by the previous call is cleared as well.
    EXPECT_FALSE(PLI_Gab_Est_Vecteur_Du_Capucin(f.g, f.v(4), &pli, &cote));
    EXPECT_EQ(pli, nullptr);
}
