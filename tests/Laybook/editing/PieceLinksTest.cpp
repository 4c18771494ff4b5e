// Piece matching links: the link record in the marker file, the table of a style's
// links, the rule that keeps a style's links a forest, and the upkeep of stored links
// when pieces are inserted or removed.

#include "Laybook/editing/LiensPieces.h"

#include "Laybook/base/IndexTypes.h"
#include "Laybook/marker/fabrics/TissuStylesObjectTable.h"
#include "Laybook/marker/styles/BundUtil.h"
#include "tests/Laybook/LaybookTestSupport.h"
#include "tests/Laybook/MarkerFixture.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace KivSystem;
using LaybookTest::fromHexText;
using LaybookTest::hexText;
using LaybookTest::MarkerFixture;
using LaybookTest::Reading;
using LaybookTest::recordBytes;
using LaybookTest::thrownText;

namespace {

// Text each refused call below must carry in its AssertionError. thrownText hands it back for an
// exact comparison, so a reworded assertion breaks these tests.
std::string const kInvalid = "Invalid Operation";

// The bytes of sample() in the longest layout: piece, side, point and outline flag of the first
// end, the same four words for the second end, then kind and kind flag, then the offset as two
// doubles. 000C is point 12, 3FF8... is 1.5 and C002... is -2.25. It must change together with
// sample().
char const* const kLink5000 = "0002 0001 0007 0001 0005 0000 000C 0000 0003 0001 3FF8000000000000 C002000000000000";

// Its two ends differ in each of their four fields, so code that swaps the ends or mixes up their
// words cannot pass unnoticed.
CDbLienDeuxPiecesObject sample()
{
    CDbLienDeuxPiecesObject link = MarkerFixture::link(2, 7, 5, 12);
    link.Cote_1 = true;
    link.Sur_Contour_1 = true;
    link.Cote_2 = false;
    link.Sur_Contour_2 = false;
    link.Sorte = 3;
    link.Flag_Sorte = true;
    link.Offset = QPointF(1.5, -2.25);
    return link;
}

// A record whose every field differs from what the bytes under test hold.
CDbLienDeuxPiecesObject sentinel()
{
    CDbLienDeuxPiecesObject link = MarkerFixture::link(31, 32, 33, 34, false, false, true);
    link.Sorte = 7;
    link.Flag_Sorte = true;
    link.Offset = QPointF(9.0, 9.0);
    return link;
}

// Every field, kind and offset included.
void expectSameRecord(CDbLienDeuxPiecesObject const& a, CDbLienDeuxPiecesObject const& b)
{
    // operator== looks at the ends only, so kind, kind flag and offset need their own comparisons
    // here; without them a record with a wrong kind would count as the same.
    EXPECT_TRUE(a == b);
    EXPECT_EQ(a.Sorte, b.Sorte);
    EXPECT_EQ(a.Flag_Sorte, b.Flag_Sorte);
    EXPECT_EQ(a.Offset, b.Offset);
}

// Builds a table from pairs of piece numbers for tests where only the pieces matter: each link
// runs from point 1 of the first piece to point 2 of the second. The table starts empty and grows
// by appending, so the links keep the order of the list.
std::unique_ptr<CDbLiensPiecesTableObject> table(std::vector<std::pair<short, short>> const& pieces)
{
    std::unique_ptr<CDbLiensPiecesTableObject> made(new CDbLiensPiecesTableObject(0));
    for (auto const& ends : pieces)
        made->Ajouter_Lien_Deux_Pieces(MarkerFixture::link(ends.first, 1, ends.second, 2));
    return made;
}

// Reads the pairs back in stored order and with their ends as stored, so a comparison with
// table()'s kind of list also checks that neither links nor ends were swapped.
std::vector<std::pair<short, short>> piecesOf(CDbLiensPiecesTableObject const* links)
{
    std::vector<std::pair<short, short>> out;
    for (CDbLienDeuxPiecesObject const& l : *links->Liens)
        out.emplace_back(l.Piece_1, l.Piece_2);
    return out;
}

} // namespace

TEST(PieceLinks, RecordBytesPerVersion)
{
    struct Row
    {
        short version;
        int bytes;
    };
    // The versions stand on both sides of each change of layout: the offset's 16 bytes come in at
    // 5000, and the 4 bytes of kind and flag are there from 4801 but not at 4800.
    for (Row const& row : {Row{5000, 36}, Row{4999, 20}, Row{4801, 20}, Row{4800, 16}}) {
        SCOPED_TRACE(row.version);
        QByteArray const written = recordBytes([&](QDataStream& s) { sample().write(s, row.version); });
        // An older record is a plain prefix of the newest one: 36 bytes, or its first 20 or 16. A
        // new field can therefore only go at the end.
        EXPECT_EQ(hexText(written), hexText(fromHexText(kLink5000).left(row.bytes)));

        Reading r(written);
        // Reading into a filled record shows that fields the version does not store are reset
        // rather than left alone: at 4800 the kind must go from 7 to 11 and the offset from (9, 9)
        // to (0, 0).
        CDbLienDeuxPiecesObject back = sentinel();
        back.read(r.stream, row.version);
        EXPECT_EQ(r.stream.status(), QDataStream::Ok);
        EXPECT_EQ(r.position(), row.bytes);
        CDbLienDeuxPiecesObject expected = sample();
        if (row.version <= 4800) {
            expected.Sorte = 11;
            expected.Flag_Sorte = false;
        }
        if (row.version < 5000)
            expected.Offset = QPointF();
        expectSameRecord(back, expected);
    }
    // A new record is zero throughout except for its kind, 11 (000B), the same value a record
    // without a stored kind receives on reading.
    EXPECT_EQ(hexText(recordBytes([](QDataStream& s) { CDbLienDeuxPiecesObject().write(s, 5000); })),
              hexText(fromHexText("0000 0000 0000 0000 0000 0000 0000 0000 000B 0000"
                                  "0000000000000000 0000000000000000")));
}

// A short record changes nothing; neither does an offset that is not a number.
TEST(PieceLinks, RecordReadsFromShortOrHostileBytesKeepTheRecord)
{
    QByteArray const full = fromHexText(kLink5000);
    for (short version : {short(5000), short(4801), short(4800)}) {
        int const length = version >= 5000 ? 36 : version > 4800 ? 20 : 16;
        // Each length short of the full record is tried, from no bytes at all to one byte missing,
        // so cuts in the middle of a field are covered too. Since the target must stay whole, read
        // cannot leave fields filled in as it goes when a later one fails.
        for (int cut = 0; cut < length; ++cut) {
            SCOPED_TRACE(std::to_string(version) + " cut at " + std::to_string(cut));
            Reading r(full.left(cut));
            CDbLienDeuxPiecesObject record = sentinel();
            record.read(r.stream, version);
            EXPECT_NE(r.stream.status(), QDataStream::Ok);
            expectSameRecord(record, sentinel());
        }
    }
    struct Row
    {
        char const* name;
        double x, y;
    };
    // One row spoils x and the other y, so both coordinates have to be checked.
    for (Row const& row : {Row{"NaN", std::numeric_limits<double>::quiet_NaN(), 0.0},
                           Row{"infinite", 0.0, -std::numeric_limits<double>::infinity()}}) {
        SCOPED_TRACE(row.name);
        CDbLienDeuxPiecesObject bad = sample();
        bad.Offset = QPointF(row.x, row.y);
        // Writing does not refuse the bad offset; the check belongs to reading. The record is
        // complete, so the status must be ReadCorruptData, not the end-of-data status of a short
        // record.
        Reading r(recordBytes([&](QDataStream& s) { bad.write(s, 5000); }));
        CDbLienDeuxPiecesObject record = sentinel();
        record.read(r.stream, 5000);
        EXPECT_EQ(r.stream.status(), QDataStream::ReadCorruptData);
        expectSameRecord(record, sentinel());
    }
}

// Kinds 0 to 11 are the accepted range: 000A stays 10 and 000B stays 11, while 000C and FFFF lie
// outside it and become 11. An unknown kind is not an error, and the stream stays Ok.
TEST(PieceLinks, UnknownKindsAndWideFlagsOfOlderRecords)
{
    struct Row
    {
        char const* tail;
        std::int32_t kind;
        bool flag;
    };
    for (Row const& row : {Row{"000C 0000", 11, false}, Row{"FFFF 0001", 11, true}, Row{"000B 0002", 11, true},
                           Row{"0000 0000", 0, false}, Row{"000A FFFF", 10, true}}) {
        SCOPED_TRACE(row.tail);
        // The side words are 2 and 5 instead of 1. Any non-zero word must read as true, which the
        // kind flags 0002 and FFFF check as well.
        QByteArray bytes = fromHexText("0001 0002 0003 0000 0004 0005 0006 0000");
        bytes += fromHexText(row.tail);
        Reading r(bytes);
        CDbLienDeuxPiecesObject record;
        record.read(r.stream, 4801);
        EXPECT_EQ(r.stream.status(), QDataStream::Ok);
        EXPECT_EQ(record.Sorte, row.kind);
        EXPECT_EQ(record.Flag_Sorte, row.flag);
        EXPECT_TRUE(record.Cote_1);
        EXPECT_TRUE(record.Cote_2);
        EXPECT_EQ(record.Point_2, 6);
    }
}

TEST(PieceLinks, EqualityComparesTheFourEndsOnly)
{
    CDbLienDeuxPiecesObject const a = sample();
    CDbLienDeuxPiecesObject b = a;
    b.Sorte = 0;
    b.Flag_Sorte = false;
    b.Offset = QPointF(7, 7);
    EXPECT_TRUE(a == b);
    // Each function changes one of the eight end fields to a value sample() does not have. The
    // copy is made anew for each, so a difference can come only from that one field.
    for (auto change : std::vector<void (*)(CDbLienDeuxPiecesObject&)>{
             [](CDbLienDeuxPiecesObject& l) { l.Piece_1 = 3; }, [](CDbLienDeuxPiecesObject& l) { l.Cote_1 = false; },
             [](CDbLienDeuxPiecesObject& l) { l.Point_1 = 8; },
             [](CDbLienDeuxPiecesObject& l) { l.Sur_Contour_1 = false; },
             [](CDbLienDeuxPiecesObject& l) { l.Piece_2 = 6; }, [](CDbLienDeuxPiecesObject& l) { l.Cote_2 = true; },
             [](CDbLienDeuxPiecesObject& l) { l.Point_2 = 1; },
             [](CDbLienDeuxPiecesObject& l) { l.Sur_Contour_2 = true; }}) {
        CDbLienDeuxPiecesObject c = a;
        change(c);
        EXPECT_FALSE(a == c);
    }
}

// The table's own methods count positions from 0 and throw on a bad one, while the free functions
// around them report through an error code and do not throw for the bad arguments tried here.
TEST(PieceLinks, TableGrowsShrinksAndRefusesPositionsPastItsEnd)
{
    short err = -1;
    // The function returns a raw pointer that the caller has to free, hence the unique_ptr. The
    // three links it starts with are default records.
    std::unique_ptr<CDbLiensPiecesTableObject> links(Nouvelle_Liste_De_N_Liens_Pieces(3, &err));
    EXPECT_EQ(err, 0);
    ASSERT_NE(links, nullptr);
    EXPECT_EQ(links->Get_Nb_Liens_Pieces(), 3);
    expectSameRecord(links->Get_Lien_Deux_Pieces(2), CDbLienDeuxPiecesObject());
    EXPECT_EQ(links->Get_Lien_Deux_Pieces(2).Sorte, 11);
    // Adding returns the new count, not the position: the fourth link gives 4 and lies at position
    // 3.
    EXPECT_EQ(links->Ajouter_Lien_Deux_Pieces(sample()), 4);
    links->Set_Lien_Deux_Pieces(0, MarkerFixture::link(1, 1, 2, 2));

    // Positions at or past the count were read and written past the array.
    CDbLienDeuxPiecesObject const last = links->Get_Lien_Deux_Pieces(3);
    // Four links occupy positions 0 to 3, so 4 is the first position refused. The count and the
    // last link are compared afterwards to show that the refused calls changed nothing.
    EXPECT_EQ(thrownText<AssertionError>([&] { links->Get_Lien_Deux_Pieces(4); }), kInvalid);
    EXPECT_EQ(thrownText<AssertionError>([&] { links->Set_Lien_Deux_Pieces(4, sample()); }), kInvalid);
    EXPECT_EQ(thrownText<AssertionError>([&] { links->Retirer_Lien_Deux_Pieces(4); }), kInvalid);
    EXPECT_EQ(links->Get_Nb_Liens_Pieces(), 4);
    expectSameRecord(links->Get_Lien_Deux_Pieces(3), last);

    // A position past the end gives 3075 and a missing table 3074 when removing; a missing table
    // when adding and a negative size when creating both give -3075. Callers that test the codes
    // must keep the sign.
    Retirer_De_Liste_Liens_Pieces(links.get(), 5, &err);
    EXPECT_EQ(err, 3075);
    EXPECT_EQ(links->Get_Nb_Liens_Pieces(), 4);
    Retirer_De_Liste_Liens_Pieces(links.get(), 1, &err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(links->Get_Nb_Liens_Pieces(), 3);
    // Removal closes the gap: the sample was added at position 3 and is now found at 2.
    expectSameRecord(links->Get_Lien_Deux_Pieces(2), sample());
    Retirer_De_Liste_Liens_Pieces(nullptr, 1, &err);
    EXPECT_EQ(err, 3074);
    Ajouter_Lien_Liste_Liens_Pieces(links.get(), sample(), &err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(links->Get_Nb_Liens_Pieces(), 4);
    Ajouter_Lien_Liste_Liens_Pieces(nullptr, sample(), &err);
    EXPECT_EQ(err, -3075);
    EXPECT_EQ(Nouvelle_Liste_De_N_Liens_Pieces(-1, &err), nullptr);
    EXPECT_EQ(err, -3075);
    std::unique_ptr<CDbLienDeuxPiecesObject> fresh(Nouveau_Lien_Deux_Pieces());
    expectSameRecord(*fresh, CDbLienDeuxPiecesObject());

    // The target is sized before the copy, because copying does not enlarge it: four links into
    // four places works, four into two throws.
    std::unique_ptr<CDbLiensPiecesTableObject> copy(Nouvelle_Liste_De_N_Liens_Pieces(4, &err));
    Copier_Les_Liens_Pieces(*links, copy.get());
    for (short i = 0; i < 4; ++i)
        expectSameRecord(copy->Get_Lien_Deux_Pieces(i), links->Get_Lien_Deux_Pieces(i));
    CDbLiensPiecesTableObject shorter(2);
    EXPECT_EQ(thrownText<AssertionError>([&] { Copier_Les_Liens_Pieces(*links, &shorter); }), kInvalid);
    EXPECT_EQ(thrownText<AssertionError>([&] { Copier_Les_Liens_Pieces(*links, nullptr); }), kInvalid);
}

TEST(PieceLinks, LookupsAnswerTheFirstLinkAndCompareNoSides)
{
    std::unique_ptr<CDbLiensPiecesTableObject> links(new CDbLiensPiecesTableObject(0));
    links->Ajouter_Lien_Deux_Pieces(MarkerFixture::link(1, 4, 2, 6, true, true, false));
    links->Ajouter_Lien_Deux_Pieces(MarkerFixture::link(3, 5, 1, 4, true, false, false));
    links->Ajouter_Lien_Deux_Pieces(MarkerFixture::link(2, 9, 3, 5, false));
    struct Row
    {
        short piece, point;
        bool outline;
        short expected;
    };
    // The answer counts from 1, leaving 0 for "not found". Point 4 of piece 1 is on links 1 and 2,
    // and the first wins although the two differ in side. The outline flag does count: point 5 of
    // piece 3 gives link 2 on the outline and link 3 off it, and point 9 of piece 2 is not found
    // because its link is off the outline.
    for (Row const& row : {Row{1, 4, true, 1}, Row{2, 6, true, 1}, Row{3, 5, true, 2}, Row{3, 5, false, 3},
                           Row{2, 9, true, 0}, Row{4, 4, true, 0}}) {
        short found = -1;
        Get_Lien_Pieces_Si_Existant(links.get(), row.piece, row.point, row.outline, &found);
        EXPECT_EQ(found, row.expected) << row.piece << " " << row.point;
    }
    short found = -1;
    Get_Lien_Pieces_Si_Existant(nullptr, 1, 4, true, &found);
    EXPECT_EQ(found, 0);
    EXPECT_EQ(thrownText<AssertionError>([&] { Get_Lien_Pieces_Si_Existant(links.get(), 1, 4, true, nullptr); }),
              kInvalid);

    // The 99 put in beforehand must survive: this lookup appends to the caller's list, so a caller
    // wanting only the new positions has to clear it first. The positions count from 1 here too.
    QList<int> positions{99};
    Get_Les_Liens_Pieces_Poly_Si_Existant(links.get(), 3, positions);
    EXPECT_EQ(positions, (QList<int>{99, 2, 3}));

    // A partner linked twice is named twice.
    links->Ajouter_Lien_Deux_Pieces(MarkerFixture::link(2, 1, 1, 1));
    // Unlike the lookup above, this one clears the list first, so the 42 disappears; with no table
    // the list is cleared as well. The partner is taken from whichever end is not piece 1: 2 from
    // link 1, 3 from link 2 and 2 again from link 4.
    QList<short> partners{42};
    Avoir_Pieces_Impliques_Par_Une_Piece(links.get(), 1, &partners);
    EXPECT_EQ(partners, (QList<short>{2, 3, 2}));
    Avoir_Pieces_Impliques_Par_Une_Piece(nullptr, 1, &partners);
    EXPECT_TRUE(partners.isEmpty());
    EXPECT_EQ(thrownText<AssertionError>([&] { Avoir_Pieces_Impliques_Par_Une_Piece(links.get(), 1, nullptr); }),
              kInvalid);

    short reversed = 0;
    // Positions count from 1 in both directions, so the third of ten from one end is the eighth
    // from the other: 10 - 3 + 1 = 8.
    Inverser_Ordre_Index(10, 3, &reversed);
    EXPECT_EQ(reversed, 8);
    EXPECT_EQ(thrownText<AssertionError>([] { Inverser_Ordre_Index(10, 3, nullptr); }), kInvalid);
    EXPECT_TRUE(Deux_Liste_Distinctes({}, {1}));
    EXPECT_TRUE(Deux_Liste_Distinctes({1, 2}, {3}));
    EXPECT_FALSE(Deux_Liste_Distinctes({1, 2}, {2}));
}

// A style's links form a forest: a link that would close a cycle is refused; the
// search gives up, accepting, after 100 passes or at 2048 lists.
TEST(PieceLinks, AProposedLinkIsRefusedWhenItClosesACycle)
{
    struct Row
    {
        char const* name;
        std::vector<std::pair<short, short>> links;
        short a, b;
        bool accepted;
    };
    // Piece 100 is linked to sixty leaves, and 200 to 201 forms a separate tree. As a pass makes
    // one list for each frontier piece, walking out from leaf 1 gives one list, then one of sixty
    // leaves, then 60, 60 and 3600 lists, which crosses the list bound long before the pass bound.
    std::vector<std::pair<short, short>> hub;
    for (short leaf = 1; leaf <= 60; ++leaf)
        hub.emplace_back(100, leaf);
    hub.emplace_back(200, 201);
    // Links have no direction, so {2, 1} already joins 1 and 2. With {1, 3} and {2, 3} a new link
    // 1-2 would close the ring 1-3-2. In the alternating row the search only steps back and forth
    // between 1 and 3, never meets 2, and ends at its pass bound.
    Row const rows[] = {
        {"a piece with itself", {}, 4, 4, false},
        {"no links", {}, 1, 2, true},
        {"one piece without links", {{1, 3}}, 1, 2, true},
        {"a second direct link", {{1, 2}}, 1, 2, false},
        {"the same link turned round", {{2, 1}}, 1, 2, false},
        {"a shared neighbour", {{1, 3}, {2, 3}}, 1, 2, false},
        {"a chain of three between them", {{1, 3}, {3, 4}, {4, 2}}, 1, 2, false},
        {"two separate trees", {{1, 3}, {3, 5}, {4, 2}}, 1, 2, true},
        {"alternating until the pass bound", {{1, 3}, {4, 2}}, 1, 2, true},
        {"a hub of sixty leaves until the list bound", hub, 1, 200, true},
        {"a cycle through the hub", hub, 1, 2, false},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<CDbLiensPiecesTableObject> links = table(row.links);
        // Starts as the opposite of the expected answer, so a call that leaves the output unset
        // fails the row.
        bool accepted = !row.accepted;
        Valider_Le_Lien_Propose(MarkerFixture::link(row.a, 1, row.b, 1), links.get(), &accepted);
        EXPECT_EQ(accepted, row.accepted);
    }
    // No table holds no links.
    bool accepted = false;
    Valider_Le_Lien_Propose(MarkerFixture::link(1, 1, 2, 1), nullptr, &accepted);
    EXPECT_TRUE(accepted);
    // The two ends are different points, 1 and 5, but on the same piece; that alone is refused,
    // even without a table.
    Valider_Le_Lien_Propose(MarkerFixture::link(2, 1, 2, 5), nullptr, &accepted);
    EXPECT_FALSE(accepted);
    EXPECT_EQ(thrownText<AssertionError>([] { Valider_Le_Lien_Propose(sample(), nullptr, nullptr); }), kInvalid);
}

// A pass produces one list of neighbours for each piece in the frontier and clears the flag when
// one of those neighbours is in the forbidden list. Validation repeats such passes until an answer
// or a bound is reached.
TEST(PieceLinks, OnePassOfTheSearchListsTheNeighboursOfTheFrontier)
{
    std::unique_ptr<CDbLiensPiecesTableObject> links = table({{1, 3}, {1, 4}, {3, 5}, {6, 2}});
    QList<QList<short>> frontier{{3, 4}};
    QList<short> forbidden{6};
    // The 99 shows that the output is replaced, not appended to; otherwise old frontiers would be
    // searched again in each pass.
    QList<QList<short>> next{{99}};
    bool ok = false;
    Tester_Et_Generer_Successeurs(links.get(), frontier, forbidden, &ok, &next);
    EXPECT_TRUE(ok);
    // Piece 4 has only piece 1 beyond it; an empty list would be kept too.
    EXPECT_EQ(next, (QList<QList<short>>{{1, 5}, {1}}));
    // Piece 5 is a neighbour of 3, so forbidding it makes the same frontier fail. With 6 forbidden
    // it passed, since neither 3 nor 4 is linked to 6.
    forbidden = {5};
    Tester_Et_Generer_Successeurs(links.get(), frontier, forbidden, &ok, &next);
    EXPECT_FALSE(ok);
    EXPECT_EQ(thrownText<AssertionError>(
                  [&] { Tester_Et_Generer_Successeurs(links.get(), frontier, forbidden, nullptr, &next); }),
              kInvalid);
    EXPECT_EQ(thrownText<AssertionError>(
                  [&] { Tester_Et_Generer_Successeurs(links.get(), frontier, forbidden, &ok, nullptr); }),
              kInvalid);
}

TEST(PieceLinks, StoredLinksFollowPiecesInsertedAndRemoved)
{
    struct Row
    {
        char const* name;
        std::vector<std::pair<short, short>> before;
        short piece, delta;
        std::vector<std::pair<short, short>> after;
    };
    // Removing piece 3 drops each link that names it and lowers higher numbers by one, so {4, 5}
    // becomes {3, 4}. Two such links in a row catch a loop that skips the link sliding into the
    // freed place. Inserting at 2 raises numbers from 2 upwards, piece 2 included: {2, 5} becomes
    // {3, 6} and {1, 4} becomes {1, 5}. A delta of 0 changes nothing.
    Row const rows[] = {
        {"piece 3 removed", {{2, 3}, {4, 5}}, 3, -1, {{3, 4}}},
        {"two links of the removed piece in a row", {{3, 1}, {2, 3}, {1, 2}}, 3, -1, {{1, 2}}},
        {"a piece inserted at 2", {{2, 5}, {1, 4}}, 2, 1, {{3, 6}, {1, 5}}},
        {"another delta", {{2, 5}}, 2, 0, {{2, 5}}},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        MarkerFixture f;
        f.addStyle(QStringLiteral("A"), {{36, QStringLiteral("S"), {1}}});
        f.addStyle(QStringLiteral("B"), {{36, QStringLiteral("S"), {1}}});
        f.links(1, 2, {});
        CDbLiensPiecesTableObject* links = f.links(1, 1, {});
        for (auto const& ends : row.before)
            links->Ajouter_Lien_Deux_Pieces(MarkerFixture::link(ends.first, 1, ends.second, 2));
        short err = -1;
        Ajuster_Index_Piece_Dans_Liens_Styles_Tissu(f.fabric(1), row.piece, row.delta, &err);
        EXPECT_EQ(err, 0);
        EXPECT_EQ(piecesOf(links), row.after);
    }
    // A fabric with no style table, or a style with no table, holds nothing to renumber.
    MarkerFixture f;
    short err = -1;
    Ajuster_Index_Piece_Dans_Liens_Styles_Tissu(f.fabric(1), 1, 1, &err);
    EXPECT_EQ(err, 0);
    f.addStyle(QStringLiteral("A"), {{36, QStringLiteral("S"), {1}}});
    delete f.links(1, 1, {});
    // The entry still points at the table just deleted, so it has to be emptied before the next
    // call walks the styles.
    f.fabric(1)->Styles_Tissu->Set_L_Liens_Pieces(0, nullptr);
    Ajuster_Index_Piece_Dans_Liens_Styles_Tissu(f.fabric(1), 1, -1, &err);
    EXPECT_EQ(err, 0);
}

TEST(PieceLinks, LinksOfAPieceSideAreEliminatedOnce)
{
    struct Row
    {
        char const* name;
        bool left, right;
        std::vector<short> kept;
    };
    // Link points number the links; piece 3 stands on sides right, left, left-and-right.
    for (Row const& row : {Row{"left", true, false, {1, 4}}, Row{"right", false, true, {2, 4}},
                           Row{"both", true, true, {4}}, Row{"neither", false, false, {1, 2, 3, 4}}}) {
        SCOPED_TRACE(row.name);
        MarkerFixture f;
        f.addStyle(QStringLiteral("A"), {{36, QStringLiteral("S"), {1}}});
        CDbLiensPiecesTableObject* links = f.links(
            1, 1,
            {MarkerFixture::link(3, 1, 1, 1, true, true, false), MarkerFixture::link(1, 2, 3, 2, true, true, false),
             MarkerFixture::link(3, 3, 3, 3, true, false, true), MarkerFixture::link(1, 4, 2, 4, true, false, true)});
        short err = -1;
        Eliminer_Lien_Piece_Dans_Liens_Style_Tissu(f.fabric(1), 3, row.left, row.right, &err);
        EXPECT_EQ(err, 0);
        std::vector<short> kept;
        for (CDbLienDeuxPiecesObject const& l : *links->Liens)
            kept.push_back(l.Point_1);
        EXPECT_EQ(kept, row.kept);
    }
}

TEST(PieceLinks, AStyleEntryTakesATableAndFreesNone)
{
    MarkerFixture f({true}, 2);
    f.addStyle(QStringLiteral("A"), {{36, QStringLiteral("S"), {1}}});
    f.addStyle(QStringLiteral("B"), {{36, QStringLiteral("S"), {1}}});
    CDbLiensPiecesTableObject* previous = f.links(2, 2, {MarkerFixture::link(1, 1, 2, 2)});
    // Setting a new table does not free the one it displaces, so the test takes ownership of the
    // old one. Reading its count after the exchange relies on it still being alive.
    std::unique_ptr<CDbLiensPiecesTableObject> owned(previous);
    auto* replacement = new CDbLiensPiecesTableObject(0);
    Set_Liste_Liens_Pieces_Style_Tissu(&f.drawing(), 2, 2, replacement);
    CDbLiensPiecesTableObject* got = nullptr;
    f.drawing().Get_Liste_Liens_Pieces_Style_Tissu(2, 2, &got);
    EXPECT_EQ(got, replacement);
    EXPECT_EQ(previous->Get_Nb_Liens_Pieces(), 1);
    EXPECT_EQ(thrownText<AssertionError>([&] { Set_Liste_Liens_Pieces_Style_Tissu(&f.drawing(), 1, 1, nullptr); }),
              kInvalid);

    // A reordering of styles passes over fabrics that keep no style table.
    MarkerFixture bare({true}, 2);
    short err = -1;
    // No pairs of styles are given and no style was added, so the call has nothing to move and
    // must still report 0 rather than leave err at -1.
    CDbChemin2IndicesObjectTable pairs(0);
    Ajuster_Index_Styles_Dans_Les_Styles_Tissu(&bare.drawing(), pairs, &err);
    EXPECT_EQ(err, 0);
}

TEST(PieceLinks, ShowingLinksToggles)
{
    struct Row
    {
        char const* name;
        bool twoLayers;
        bool swatch;
        bool withLink;
        bool exist;
    };
    // Links are reported as existing only when one layer is active, the swatch is on and a link is
    // stored; each of the other rows takes away one of the three. The link sits in the second
    // style, so looking at the first style alone is not enough.
    for (Row const& row :
         {Row{"single layer, swatch and a link", false, true, true, true}, Row{"no link", false, true, false, false},
          Row{"no swatch", false, false, true, false}, Row{"two active layers", true, true, true, false}}) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<MarkerFixture> made(row.twoLayers ? new MarkerFixture({true, true}) : new MarkerFixture());
        MarkerFixture& f = *made;
        f.addStyle(QStringLiteral("A"), {{36, QStringLiteral("S"), {1}}});
        f.addStyle(QStringLiteral("B"), {{36, QStringLiteral("S"), {1}}});
        if (row.withLink)
            f.links(1, 2, {MarkerFixture::link(1, 1, 2, 2)});
        f.fabric(1)->Swatch_On = row.swatch;
        bool const shown = f.drawing().getShowLinkPieces();
        short err = -1;
        bool exist = !row.exist;
        Inverser_Etat_ShowHide_Links_Pieces(&f.drawing(), &err, &exist);
        EXPECT_EQ(err, 0);
        EXPECT_EQ(exist, row.exist);
        // The display flag flips even in the rows where no link exists; exist only informs the
        // caller. A second call brings the flag back.
        EXPECT_NE(f.drawing().getShowLinkPieces(), shown);
        Inverser_Etat_ShowHide_Links_Pieces(&f.drawing(), &err, &exist);
        EXPECT_EQ(f.drawing().getShowLinkPieces(), shown);
    }
    MarkerFixture f;
    // With no current fabric the call gives 3015 and returns without flipping the flag, so a
    // caller must check err before relying on exist, which still holds true here.
    f.drawing().Set_Tissu_Courant(0);
    bool const shown = f.drawing().getShowLinkPieces();
    short err = -1;
    bool exist = true;
    Inverser_Etat_ShowHide_Links_Pieces(&f.drawing(), &err, &exist);
    EXPECT_EQ(err, 3015);
    EXPECT_TRUE(exist);
    EXPECT_EQ(f.drawing().getShowLinkPieces(), shown);
}
