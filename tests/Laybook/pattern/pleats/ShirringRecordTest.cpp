// The shirring record: its forms by file version, and bytes cut short or hostile.

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/LegacyExceptions.h"
#include "tests/Laybook/LaybookTestSupport.h"
#include "tests/Laybook/pattern/pleats/PleatRingFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

using LaybookTest::fromHexText;
using LaybookTest::PleatRing;
using LaybookTest::Reading;

namespace {

// Contour vectors 3, 6, 8 and 9, added lengths 2.5 and 0, smoothing 1 and 0, in the
// form of each version range.
char const* const k_Courant = "0000001E 0000 0003 0000 0006 0000 0008 0000 0009 40200000 00000000 0001 0000";
// The same record without the four identifier bytes: 28 bytes instead of 32.
char const* const k_Sans_Identifiant = "0000 0003 0000 0006 0000 0008 0000 0009 40200000 00000000 0001 0000";
// Each reference shrinks from a kind and an index to a bare two-byte index, which leaves 20 bytes.
// The last 12, lengths and smoothing, are the same in the three forms.
char const* const k_Indexes_Seuls = "0003 0006 0008 0009 40200000 00000000 0001 0000";

struct Forme
{
    char const* nom;
    int version;
    char const* octets;
    // True when the bytes start with an identifier, which the read must then take over.
    bool identifiant;
};

// The rows sit on both sides of each change of form, 370 and 371, then 310 and 311. A limit off by
// one would read a record with the wrong layout: at 370, the first two references would lose four
// bytes to an identifier.
Forme const k_Formes[] = {
    {"kinded references and identifier", 400, k_Courant, true},
    {"first with the identifier", 371, k_Courant, true},
    {"kinded references, no identifier", 370, k_Sans_Identifiant, false},
    {"first with kinded references", 311, k_Sans_Identifiant, false},
    {"contour indexes only", 310, k_Indexes_Seuls, false},
    {"old contour indexes", 250, k_Indexes_Seuls, false},
};

// Identifiers are made only by the counter or read from a stream.
CDbID identifiantLu(char const* octets)
{
    Reading lecture(fromHexText(octets));
    return CDbID::read(lecture.stream);
}

// Gathers the four ends in the order of the record, so that one comparison covers them and a swap
// of two ends shows.
std::array<t_Point_KIV*, 4> quatre(t_Shirring const* s)
{
    return {s->Segment_1_Premier, s->Segment_1_Dernier, s->Segment_2_Premier, s->Segment_2_Dernier};
}

} // namespace

TEST(ShirringRecord, EachVersionRangeReadsItsOwnForm)
{
    for (Forme const& forme : k_Formes) {
        SCOPED_TRACE(forme.nom);
        PleatRing r;
        // Starts with null ends, so an end that the read leaves out cannot pass for a correct one.
        t_Shirring* s = r.shirring(nullptr, nullptr, nullptr, nullptr);
        // Kept for the forms without identifier, where the read must leave the present one alone.
        CDbID const avant = s->Get_Num_ID();
        Reading lecture(fromHexText(forme.octets));
        s->read(lecture.stream, forme.version, r.gabarit);
        // The read must stop exactly at the end of the record, since in a longer stream the next
        // record would start there.
        EXPECT_EQ(lecture.position(), lecture.bytes.size());
        EXPECT_EQ(s->Get_Num_ID(), forme.identifiant ? identifiantLu("0000001E") : avant);
        EXPECT_EQ(quatre(s), (std::array<t_Point_KIV*, 4>{r.v(3), r.v(6), r.v(8), r.v(9)}));
        EXPECT_EQ(s->Segment_1_Long_Ajout, 2.5);
        EXPECT_EQ(s->Segment_2_Long_Ajout, 0.0);
        EXPECT_EQ(s->Segment_1_Algo_Smoothing, 1);
        EXPECT_EQ(s->Segment_2_Algo_Smoothing, 0);
    }
}

TEST(ShirringRecord, ContourIndexesGoRoundTheRing)
{
    // 13 is vector 3 once round; 0 and below give the first vector.
    PleatRing r;
    t_Shirring* s = r.shirring(nullptr, nullptr, nullptr, nullptr);
    // Version 300 uses bare indexes, read as signed 16-bit numbers: FFFF is -1 and gives vector 1,
    // while 000A is 10, the last vector, and needs no wrapping.
    Reading lecture(fromHexText("000D 0000 FFFF 000A 00000000 00000000 0000 0000"));
    s->read(lecture.stream, 300, r.gabarit);
    EXPECT_EQ(quatre(s), (std::array<t_Point_KIV*, 4>{r.v(3), r.v(1), r.v(1), r.v(10)}));
}

TEST(ShirringRecord, ShortStreamsNonFiniteLengthsAndEmptyContoursChangeNothing)
{
    struct Cas
    {
        std::string nom;
        int version;
        QByteArray octets;
    };
    std::vector<Cas> cas;
    for (Forme const& forme : k_Formes) {
        QByteArray const entier = fromHexText(forme.octets);
        // Cuts at each byte from 0, the empty stream, up to one byte short of the full record,
        // which would be valid.
        for (int n = 0; n < entier.size(); ++n)
            cas.push_back({std::string(forme.nom) + ", cut at " + std::to_string(n), forme.version, entier.left(n)});
        // Each length in turn made not a number, then infinite.
        int const longueurs = entier.size() - 12;
        for (char const* reel : {"7FC00000", "7F800000", "FF800000"}) {
            for (int k = 0; k < 2; ++k) {
                QByteArray octets = entier;
                // Four bytes replace four, so the record stays complete and only the value can
                // make the read fail.
                octets.replace(longueurs + 4 * k, 4, fromHexText(reel));
                cas.push_back(
                    {std::string(forme.nom) + ", length " + std::to_string(k + 1) + " " + reel, forme.version, octets});
            }
        }
    }
    for (Cas const& c : cas) {
        SCOPED_TRACE(c.nom);
        PleatRing r;
        // These ends as a group, and the 7s below, differ from what the records hold, so a partial
        // assignment shows. A cut at 31 bytes of the current form leaves all but half of the last
        // smoothing readable, and still nothing may be stored.
        t_Shirring* s = r.shirring(r.v(1), r.v(2), r.v(4), r.v(5));
        s->Segment_1_Long_Ajout = 7.0;
        s->Segment_2_Algo_Smoothing = 7;
        CDbID const id = s->Get_Num_ID();
        Reading lecture(c.octets);
        // Caught by hand instead of with EXPECT_THROW, because the code of the exception is
        // checked too. An exception of another type escapes and fails the test.
        try {
            s->read(lecture.stream, c.version, r.gabarit);
            ADD_FAILURE() << "read without error";
        } catch (t_Exception_IO_Semantique const& e) {
            EXPECT_EQ(e.Code, 0);
        }
        EXPECT_EQ(s->Get_Num_ID(), id);
        EXPECT_EQ(quatre(s), (std::array<t_Point_KIV*, 4>{r.v(1), r.v(2), r.v(4), r.v(5)}));
        EXPECT_EQ(s->Segment_1_Long_Ajout, 7.0);
        EXPECT_EQ(s->Segment_2_Algo_Smoothing, 7);
    }

    // An outline without contour: a reference resolves to nothing.
    Gabarit_Objet vide;
    // One shirring serves all the forms, as a failed read must leave it as it was.
    t_Shirring s;
    for (Forme const& forme : k_Formes) {
        SCOPED_TRACE(forme.nom);
        Reading lecture(fromHexText(forme.octets));
        // The bytes are complete and valid here, so the error can come only from the references.
        EXPECT_THROW(s.read(lecture.stream, forme.version, &vide), t_Exception_IO_Semantique);
        EXPECT_EQ(s.Segment_1_Premier, nullptr);
    }
}
