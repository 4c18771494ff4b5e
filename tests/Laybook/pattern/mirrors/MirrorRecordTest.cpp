// The mirror record: golden bytes, reading back against a group, the two skip forms,
// and refused, cut and hostile records.

#include "Laybook/pattern/mirrors/Miroir.h"

#include "Laybook/base/LegacyExceptions.h"
#include "tests/Laybook/LaybookTestSupport.h"
#include "tests/Laybook/PatternFixtures.h"
#include "tests/Laybook/pattern/mirrors/MirrorTestSupport.h"

#include <gtest/gtest.h>

#include <optional>

using KivTest::expectThrow;
using LaybookTest::fromHexText;
using LaybookTest::hexText;
using LaybookTest::PatternFixture;
using LaybookTest::Reading;
using LaybookTest::recordBytes;
using MirrorTest::addPairs;
using MirrorTest::idOf;
using MirrorTest::Pairs;
using MirrorTest::pairsOf;

namespace {

// The length 0x2A says 42 bytes follow: 26 fixed bytes and 8 for each of the two pairs. Then come
// the identifier 5, the axis ends 10 and 11, a 16-bit kind, 0.5 as a float, two 16-bit values, the
// count 2 and the pairs 12/13 and 14/-14 (FFFFFFF2).
char const* const k_Golden = "0000002A 00000005 0000000A 0000000B 0000 3F000000 0001 0000 00000002"
                             " 0000000C 0000000D 0000000E FFFFFFF2";

// A piece whose outline has contour vectors 10, 11 and 15, a free point 16 and, on a
// curve of the outline, inner points that are not contour vectors.
struct RecordPiece
{
    RecordPiece()
    {
        // The identifiers do not follow the ring order: index 3 gets 11 and index 1 gets 15. They
        // are fixed here so that records can be written with literal numbers.
        Gabarit_Objet* gabarit = fixture.outline({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
        contour = PatternFixture::ring(gabarit);
        contour[0]->Set_Num_ID(idOf(10));
        contour[3]->Set_Num_ID(idOf(11));
        contour[1]->Set_Num_ID(idOf(15));
        fixture.freePoint(50, 50)->Set_Num_ID(idOf(16));
    }

    PatternFixture fixture;
    std::vector<t_Point_KIV*> contour;
};

// The mirror of the golden record.
void fill(t_Miroir& m, RecordPiece& piece)
{
    // Must stay in step with k_Golden field by field, since one test compares the written bytes
    // and another compares the information read back.
    m.Set_Num_ID(idOf(5));
    m.Axe_Debut = piece.contour[0];
    m.Axe_Fin = piece.contour[3];
    m.Infos_Miroir->Copier_Infos(e_Miroir_Avec_Valeur, 0.5, true, false, false);
    addPairs(m, {{12, 13}, {14, -14}});
}

// Writes the bytes without going through t_Miroir, so that values a mirror would refuse can be
// stored. With longueur false the leading length is left out, and nombre replaces the count alone:
// the length and the pairs written still follow the pairs argument.
QByteArray record(qint32 debut, qint32 fin, qint16 type, float valeur, Pairs const& pairs, bool longueur = true,
                  std::optional<qint32> nombre = std::nullopt)
{
    return recordBytes([&](QDataStream& s) {
        // The length does not count its own four bytes, so two pairs give 26 + 16 = 42.
        if (longueur)
            s << qint32(26 + 8 * pairs.size());
        // These fields take 4 + 4 + 4 + 2 + 4 + 2 + 2 = 22 bytes, and the count that follows
        // brings the fixed part to 26.
        s << qint32(5) << debut << fin << type << valeur << qint16(1) << qint16(0);
        s << nombre.value_or(qint32(pairs.size()));
        for (auto const& p : pairs)
            s << p.first << p.second;
    });
}

} // namespace

TEST(MirrorRecord, GoldenBytes)
{
    RecordPiece piece;
    t_Miroir m;
    fill(m, piece);
    for (int version : {4500, 5000}) {
        EXPECT_EQ(hexText(recordBytes([&](QDataStream& s) { m.write(s, version); })), hexText(fromHexText(k_Golden)));
    }

    // The record has no form for a missing axis vector: it stores 0.
    t_Miroir vide;
    // A new mirror has an identifier of its own, so it is set to make the expected bytes
    // predictable.
    vide.Set_Num_ID(idOf(5));
    const QByteArray bytes = recordBytes([&](QDataStream& s) { vide.write(s, 5000); });
    EXPECT_EQ(hexText(bytes),
              hexText(fromHexText("0000001A 00000005 00000000 00000000 0000 00000000 0000 0000 00000000")));
    // No pairs: a length of 26 (0x1A) plus the four bytes that hold it.
    EXPECT_EQ(bytes.size(), 30);
}

TEST(MirrorRecord, ReadsBackAgainstTheGroup)
{
    RecordPiece piece;
    // Versions on both sides of the change in form: 404 and later have the leading length, 403 and
    // earlier do not, hence the mid(4) below.
    for (int version : {404, 5000, 403, 394}) {
        SCOPED_TRACE(version);
        const QByteArray bytes = version > 403 ? fromHexText(k_Golden) : fromHexText(k_Golden).mid(4);
        Reading r(bytes);
        t_Miroir m;
        // The record has no place for these three settings. They are made before the read so that
        // the checks below can tell if it resets them.
        m.Cote_Conserve = e_Cote_Miroir_Deux;
        m.IDs_Sur_Axe.Ajouter_Fin(MirrorTest::mid(3));
        m.Infos_Miroir->Swapper_Debut_Fin(true);
        EXPECT_TRUE(m.read(r.stream, version, piece.fixture.group()));
        EXPECT_EQ(r.position(), bytes.size());
        EXPECT_EQ(m.Get_Num_ID(), idOf(5));
        // Pointers are compared, not identifiers: read must find 10 and 11 among the group's own
        // vectors and point at those.
        EXPECT_EQ(m.Axe_Debut, piece.contour[0]);
        EXPECT_EQ(m.Axe_Fin, piece.contour[3]);
        EXPECT_EQ(m.Groupe, piece.fixture.group());
        EXPECT_EQ(pairsOf(m), (Pairs{{12, 13}, {14, -14}}));
        EXPECT_EQ(m.Infos().Valeur, 0.5);
        EXPECT_TRUE(m.Infos().Option_Avec_Valeur);
        // Not stored: kept as they were.
        EXPECT_EQ(m.Cote_Conserve, e_Cote_Miroir_Deux);
        EXPECT_EQ(MirrorTest::onAxisOf(m), std::vector<qint32>{3});
        EXPECT_TRUE(m.Infos().Debut_Fin_Inverses);

        // The comparison has to hold although Swapper_Debut_Fin was called on m and not on this
        // mirror.
        t_Miroir ecrit;
        fill(ecrit, piece);
        EXPECT_TRUE(m.Infos() == ecrit.Infos());
    }
}

TEST(MirrorRecord, SkipAgreesWithRead)
{
    RecordPiece piece;
    for (Pairs const& pairs : {Pairs{}, Pairs{{12, 13}}, Pairs{{12, 13}, {14, -14}, {20, 21}}}) {
        for (bool longueur : {true, false}) {
            // The two trailing bytes play the part of whatever follows in the stream, and neither
            // read nor skip may touch them. Three pairs with a length give 4 + 26 + 24 + 2 = 56
            // bytes.
            QByteArray bytes = record(10, 11, 0, 0.5f, pairs, longueur) + QByteArray("\x7F\x7F", 2);
            EXPECT_EQ(bytes.size(), (longueur ? 4 : 0) + 26 + 8 * int(pairs.size()) + 2);
            Reading lecture(bytes);
            t_Miroir m;
            EXPECT_TRUE(m.read(lecture.stream, longueur ? 5000 : 403, piece.fixture.group()));
            Reading saut(bytes);
            // Form 2 has the leading length to follow; form 1 has none, so the skipper must get
            // the size from the count.
            t_Miroir::skip(saut.stream, longueur ? 2 : 1);
            EXPECT_EQ(saut.stream.status(), QDataStream::Ok);
            EXPECT_EQ(saut.position(), bytes.size() - 2);
            EXPECT_EQ(lecture.position(), saut.position());
        }
    }
}

TEST(MirrorRecord, RefusedRecordsAreConsumed)
{
    RecordPiece piece;
    struct Row
    {
        char const* why;
        qint32 debut, fin;
        qint16 type;
        float valeur;
    };
    // Each row departs in one point from the accepted record 10, 11, 0, 0.5. The tiny negative
    // value shows that the sign is tested without a tolerance.
    const Row rows[] = {
        {"axis start unknown", 99, 11, 0, 0.5f},   {"axis end unknown", 10, 99, 0, 0.5f},
        {"axis start missing", 0, 11, 0, 0.5f},    {"axis start an internal point", 15, 11, 0, 0.5f},
        {"negative value", 10, 11, 0, -0.000001f}, {"unknown kind", 10, 11, 3, 0.5f},
    };
    // Vector 15 becomes an internal point: on its outline, not on its contour.
    Gabarit_Objet* gabarit = piece.fixture.group()->Premier_Gabarit;
    // The contour vector gives up 15 first. Otherwise two points would bear that identifier and
    // the lookup could still end on the contour.
    piece.contour[1]->Set_Num_ID(CDbID());
    t_Point_KIV* interne = piece.fixture.loosePoint(5, 5, 2);
    piece.fixture.released(interne);
    interne->Set_Num_ID(idOf(15));
    gabarit->Ajoute_Point_Interne(interne);
    for (Row const& row : rows) {
        SCOPED_TRACE(row.why);
        const QByteArray bytes = record(row.debut, row.fin, row.type, row.valeur, {{12, 13}, {14, -14}});
        Reading r(bytes);
        t_Miroir m;
        EXPECT_FALSE(m.read(r.stream, 5000, piece.fixture.group()));
        // A refused record is still read to its end, so the stream stands where the next one would
        // start.
        EXPECT_EQ(r.position(), bytes.size());
        EXPECT_TRUE(pairsOf(m).empty());
    }

    // Pairs are added to those the mirror holds: a member already paired ends the
    // taking, and the rest is read and dropped.
    const QByteArray bytes = record(10, 11, 0, 0.5f, {{12, 13}, {7, 8}, {14, -14}});
    Reading r(bytes);
    t_Miroir m;
    addPairs(m, {{8, 9}});
    EXPECT_FALSE(m.read(r.stream, 5000, piece.fixture.group()));
    EXPECT_EQ(r.position(), bytes.size());
    // 12/13 comes before the clash and is kept, 7/8 meets the 8 already paired with 9, and 14/-14
    // is lost although nothing is wrong with it.
    EXPECT_EQ(pairsOf(m), (Pairs{{8, 9}, {12, 13}}));
}

TEST(MirrorRecord, PairsThatCannotBeArePassedOn)
{
    RecordPiece piece;
    // A negative identifier is accepted only beside its own opposite, so -7 with 8 throws out of
    // read instead of giving false. The pair taken before it stays in the mirror.
    Reading incoherent(record(10, 11, 0, 0.5f, {{12, 13}, {-7, 8}}));
    t_Miroir m;
    expectThrow<KivSystem::FatalError>([&] { m.read(incoherent.stream, 5000, piece.fixture.group()); },
                                       "Development of ID must be inverse.");
    EXPECT_EQ(pairsOf(m), (Pairs{{12, 13}}));

    Reading vide(record(10, 11, 0, 0.5f, {{0, 8}}));
    t_Miroir n;
    expectThrow<KivSystem::FatalError>([&] { n.read(vide.stream, 5000, piece.fixture.group()); }, "Unexpected error.");

    // A free point has no outline to be on the contour of.
    Reading libre(record(16, 11, 0, 0.5f, {}));
    // Unlike 99, identifier 16 does exist in the group, so this ends in an assertion and not in a
    // plain refusal.
    t_Miroir o;
    expectThrow<KivSystem::AssertionError>([&] { o.read(libre.stream, 5000, piece.fixture.group()); },
                                           "Invalid Operation");
}

TEST(MirrorRecord, CutAndHostileRecords)
{
    RecordPiece piece;
    const QByteArray golden = fromHexText(k_Golden);
    // Tries every proper prefix of the 46 bytes, from the empty record to one that lacks only its
    // last byte.
    for (int n = 0; n < golden.size(); ++n) {
        Reading r(golden.left(n));
        t_Miroir m;
        EXPECT_FALSE(m.read(r.stream, 5000, piece.fixture.group())) << n;
        Reading s(golden.left(n));
        t_Miroir::skip(s.stream, 2);
        EXPECT_NE(s.stream.status(), QDataStream::Ok) << n;
        // The same cut on the form without a length; up to n = 4 nothing of it is left.
        Reading t(golden.mid(4).left(n > 4 ? n - 4 : 0));
        t_Miroir::skip(t.stream, 1);
        EXPECT_NE(t.stream.status(), QDataStream::Ok) << n;
    }

    // A count no record could hold: refused at once, nothing taken. After a length,
    // which these counts contradict, as damage (these rows once read as false).
    for (qint32 nombre : {-1, -2147483647 - 1, 2147483647, 268435456}) {
        // 268435456 is 2 to the power 28: times 8 it is one more than the largest qint32, so a
        // size computed in 32 bits would wrap round.
        SCOPED_TRACE(nombre);
        // One pair is really written and the length is 34 to match it, so only the count is wrong.
        const QByteArray bytes = record(10, 11, 0, 0.5f, {{12, 13}}, true, nombre);
        Reading r(bytes);
        t_Miroir m;
        EXPECT_THROW(m.read(r.stream, 5000, piece.fixture.group()), t_Exception_IO_Semantique);
        EXPECT_TRUE(pairsOf(m).empty());
        Reading ancien(bytes.mid(4));
        t_Miroir n;
        EXPECT_FALSE(n.read(ancien.stream, 403, piece.fixture.group()));
        // The bytes of one pair are there, so one may have been taken before the data ran out.
        EXPECT_LE(pairsOf(n).size(), 1u);
        Reading s(bytes.mid(4));
        t_Miroir::skip(s.stream, 1);
        EXPECT_EQ(s.stream.status(), QDataStream::ReadCorruptData);
        EXPECT_EQ(s.position(), 26) << "nothing skipped past the count";
    }
    // 42 bytes follow the length, so 43 is the smallest value that asks for too much. Only the
    // length itself is consumed.
    for (qint32 longueur : {-1, 43, 2147483647}) {
        SCOPED_TRACE(longueur);
        Reading r(recordBytes([&](QDataStream& s) { s << longueur; }) + golden.mid(4));
        t_Miroir::skip(r.stream, 2);
        EXPECT_EQ(r.stream.status(), QDataStream::ReadCorruptData);
        EXPECT_EQ(r.position(), 4);
    }
}

// The reader follows the count and the skipper the length: a record whose length is
// not that of its count left the group's reader and skipper at different places.
TEST(MirrorRecord, ALengthThatIsNotTheCountsIsRefused)
{
    RecordPiece piece;
    struct Row
    {
        qint32 longueur;
        qint32 nombre;
    };
    // The right length is 26 + 8 times the count. 18 with -1 satisfies that sum, so the count's
    // sign has to be checked as well; the other rows are off by one or two pairs.
    for (Row const& row : {Row{42, 0}, Row{18, -1}, Row{34, 0}, Row{26, 1}}) {
        SCOPED_TRACE(row.longueur);
        // The 16 zero bytes bring what follows the length to 42, the largest length tried, so no
        // row can be refused merely for lack of data.
        const QByteArray bytes = recordBytes([&](QDataStream& s) { s << row.longueur; })
            + record(10, 11, 0, 0.5f, {}, false, row.nombre) + QByteArray(16, '\0');
        Reading r(bytes);
        t_Miroir m;
        EXPECT_THROW(m.read(r.stream, 5000, piece.fixture.group()), t_Exception_IO_Semantique);
        EXPECT_TRUE(pairsOf(m).empty());
        Reading s(bytes);
        t_Miroir::skip(s.stream, 2);
        EXPECT_EQ(s.stream.status(), QDataStream::ReadCorruptData);
    }
}
