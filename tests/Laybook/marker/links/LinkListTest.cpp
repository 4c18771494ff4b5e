// Contour links and link lists: list operations and their codes, end points, the
// link and list records, and what hostile records and full lists are refused with.

#include "tests/Laybook/marker/links/LinkTestSupport.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/LegacyExceptions.h"

#include <gtest/gtest.h>

using namespace KivSystem;
using namespace LinkTest;
using LaybookTest::fromHexText;
using LaybookTest::hexText;
using LaybookTest::Reading;
using LaybookTest::recordBytes;

namespace {

// The first end indexes of the list, in order: enough to tell links apart here.
std::vector<short> firstEnds(CDbLiensObjectTable const& list)
{
    std::vector<short> ends;
    for (CDbLienObject const& l : list.getLienObjectTable())
        ends.push_back(l.Index_V1);
    return ends;
}

// Link i has i as its first end, so in a list from here the expected ends read as the original
// positions: numbered(3) gives 1, 2, 3.
CDbLiensObjectTable numbered(short n)
{
    CDbLiensObjectTable list;
    for (short i = 1; i <= n; ++i)
        list.getLienObjectTable().append(inner(i, i));
    return list;
}

} // namespace

TEST(ContourLink, StartsClearedAndSwapsItsEndsWithTheReversedFlag)
{
    CDbLienObject const blank;
    EXPECT_FALSE(blank.V1_Sur_Contour);
    EXPECT_FALSE(blank.V2_Sur_Contour);
    EXPECT_EQ(blank.Index_V1, 0);
    EXPECT_EQ(blank.Index_V2, 0);
    EXPECT_EQ(blank.Sorte, 0);
    EXPECT_EQ(blank.Trait_Info.Lien_KIV, nullptr);
    // A blank link has rank 0, while one built from a pattern link, below, starts at -1.
    EXPECT_EQ(blank.Trait_Info.Rang_Segment, 0);
    EXPECT_FALSE(blank.Trait_Info.Inverse);

    SmallDrawing d(0);
    Lien_Objet* backwards = d.newLink(5, 1);
    CDbLienObject made(backwards);
    EXPECT_EQ(made.Trait_Info.Lien_KIV, backwards);
    EXPECT_EQ(made.Trait_Info.Rang_Segment, -1);
    EXPECT_TRUE(made.Trait_Info.Inverse);

    CDbLienObject l = link(true, 3, false, 7, 1);
    l.Trait_Info.Rang_Segment = 2;
    // Each flag moves together with its index, since the flag says which point list the index
    // counts in. The reversed flag is toggled, not set, so a second swap restores the link
    // entirely.
    l.Echanger_V1_V2();
    EXPECT_FALSE(l.V1_Sur_Contour);
    EXPECT_EQ(l.Index_V1, 7);
    EXPECT_TRUE(l.V2_Sur_Contour);
    EXPECT_EQ(l.Index_V2, 3);
    EXPECT_TRUE(l.Trait_Info.Inverse);
    l.Echanger_V1_V2();
    EXPECT_TRUE(l.V1_Sur_Contour);
    EXPECT_EQ(l.Index_V1, 3);
    EXPECT_FALSE(l.Trait_Info.Inverse);

    // Clearing keeps the line info; swapping infos swaps everything.
    l.Init_Lien();
    EXPECT_EQ(l.Index_V1, 0);
    EXPECT_EQ(l.Sorte, 0);
    EXPECT_EQ(l.Trait_Info.Rang_Segment, 2);
    CDbLienObject other = link(true, 9, true, 8, 1);
    // Rank 2 goes over to the other link and its 0 comes back, so the line info travels with the
    // ends and the kind.
    l.Echanger_Lien_Infos(&other);
    EXPECT_EQ(l.Index_V1, 9);
    EXPECT_EQ(l.Sorte, 1);
    EXPECT_EQ(l.Trait_Info.Rang_Segment, 0);
    EXPECT_EQ(other.Trait_Info.Rang_Segment, 2);
}

TEST(ContourLink, EndPointsComeFromTheListTheirFlagNames)
{
    // The x values differ in all five points, so x alone tells which list an end was taken from
    // and at which position. Indexes count from 1: index 3 on the contour is the point with x 2.
    CDbVecteursObjectTable contour = points({{0, 0}, {1, 0}, {2, 0}});
    CDbVecteursObjectTable internal = points({{10, 10}, {20, 20}});
    CDbMarkPointObject const untouched = points({{-5, -5}})[0];
    struct Row
    {
        short index;
        bool found;
        double x;
    };
    // Outside 1..count the out point stays: index 0 once read the point before the list.
    for (Row const& row : {Row{1, true, 0}, Row{3, true, 2}, Row{4, false, 0}, Row{0, false, 0}, Row{-2, false, 0}}) {
        CDbLienObject const l = link(true, row.index, false, 2);
        CDbMarkPointObject v1 = untouched;
        CDbMarkPointObject v2 = untouched;
        l.Get_Vecteurs_Du_Lien(&contour, &internal, &v1, &v2);
        EXPECT_EQ(v1.x, row.found ? row.x : -5.0) << row.index;
        if (row.found) {
            // The point is copied with its identifier, not by its coordinates alone.
            EXPECT_EQ(v1.Get_Num_ID(), contour[static_cast<short>(row.index - 1)].Get_Num_ID());
        }
        EXPECT_EQ(v2.x, 20.0);
        // Null out points are accepted here, unlike in the wrapping lookup further down, which
        // asserts on them.
        EXPECT_NO_THROW(l.Get_Vecteurs_Du_Lien(&contour, &internal, nullptr, nullptr));
    }

    // Wrapping: count + 1 is the first point; indexes below 1 wrap to the end.
    for (auto const& [index, x] : std::vector<std::pair<short, double>>{{1, 0}, {3, 2}, {4, 0}, {0, 2}, {-1, 1}}) {
        CDbMarkPointObject v1;
        CDbMarkPointObject v2;
        // With three contour points, index 4 gives the first (x 0), 0 the third (x 2) and -1 the
        // second (x 1). The second end wraps in its own list: index 3 among two internal points is
        // the first, x 10.
        CDbLienObject::Avoir_Vecteurs_Selon_Lien(link(true, index, false, 3), &contour, &internal, &v1, &v2);
        EXPECT_EQ(v1.x, x) << index;
        EXPECT_EQ(v2.x, 10.0) << index;
    }
    CDbMarkPointObject p;
    CDbVecteursObjectTable empty;
    // An empty list has no point to wrap to, so this is an assertion and not an unchanged out
    // point.
    EXPECT_THROW(CDbLienObject::Avoir_Vecteurs_Selon_Lien(link(true, 1, true, 1), &empty, &internal, &p, &p),
                 AssertionError);
    EXPECT_THROW(CDbLienObject::Avoir_Vecteurs_Selon_Lien(link(true, 1, true, 1), &contour, &internal, &p, nullptr),
                 AssertionError);

    // Continuing: the first end of the current meets the previous one's second end.
    EXPECT_TRUE(Lien_Courant_Continue_Lien_Avant(&contour, &internal, link(true, 2, true, 3), link(true, 1, true, 2)));
    EXPECT_FALSE(Lien_Courant_Continue_Lien_Avant(&contour, &internal, link(true, 3, true, 2), link(true, 1, true, 2)));
    // Ends meet by position within a tolerance, not by index. The second point is 0.00005 away
    // from the first on each axis and still meets it; the third, 0.0001 away in x, no longer does.
    CDbVecteursObjectTable close = points({{0, 0}, {0.00005, -0.00005}, {0.0001, 0}});
    EXPECT_TRUE(Lien_Courant_Continue_Lien_Avant(&close, &internal, link(true, 2, false, 1), link(false, 1, true, 1)));
    EXPECT_FALSE(Lien_Courant_Continue_Lien_Avant(&close, &internal, link(true, 3, false, 1), link(false, 1, true, 1)));
}

TEST(ContourLink, EndsOfAListAreCheckedAgainstTheirLists)
{
    CDbVecteursObjectTable contour = points({{0, 0}, {1, 0}, {2, 0}});
    CDbVecteursObjectTable internal = points({{10, 10}});
    struct Row
    {
        CDbLienObject l;
        bool valid;
    };
    // An index is valid from 1 to count + 1, the extra one being the wrap to the first point. So 4
    // passes and 5 fails for three contour points, and 2 passes and 3 fails for the single
    // internal point.
    for (Row const& row : {Row{link(true, 1, false, 1), true}, Row{link(true, 4, false, 2), true},
                           Row{link(true, 5, false, 1), false}, Row{link(true, 0, false, 1), false},
                           Row{link(true, 1, false, 3), false}, Row{link(false, -1, true, 2), false}}) {
        // The link under test stands second, behind a valid one, so a check that stopped at the
        // first link would be noticed.
        CDbLiensObjectTable list = listOf({link(true, 1, true, 2), row.l});
        EXPECT_EQ(Extremites_Liens_Valides(&list, &contour, &internal), row.valid)
            << row.l.Index_V1 << " " << row.l.Index_V2;
    }
    CDbLiensObjectTable list = listOf({link(false, 1, false, 1)});
    // An end that names a list which is null is invalid, whatever its index; a null list of links
    // has no ends to fault and is valid.
    EXPECT_FALSE(Extremites_Liens_Valides(&list, &contour, nullptr));
    EXPECT_TRUE(Extremites_Liens_Valides(nullptr, &contour, &internal));
}

TEST(LinkList, RemovingAndInsertingCheckTheirPositions)
{
    struct Row
    {
        short position;
        short code;
        std::vector<short> after;
    };
    // Positions count from 1 and removal accepts 1 to 3 here. Outside that the code is 3040 and
    // the list keeps its links.
    for (Row const& row : {Row{1, 0, {2, 3}}, Row{3, 0, {1, 2}}, Row{4, 3040, {1, 2, 3}}, Row{0, 3040, {1, 2, 3}},
                           Row{-1, 3040, {1, 2, 3}}}) {
        CDbLiensObjectTable list = numbered(3);
        // Preset to a value no row expects, so that a 0 shows the call wrote its code.
        short code = -1;
        Retirer_De_Liste_De_Liens(&list, row.position, &code);
        EXPECT_EQ(code, row.code) << row.position;
        EXPECT_EQ(firstEnds(list), row.after) << row.position;
    }
    // The new link takes the given position and pushes the later ones back: 3 gives 1, 2, 9, 3.
    // One position more than for removal is allowed, since 4 appends to three links.
    for (Row const& row : {Row{1, 0, {9, 1, 2, 3}}, Row{3, 0, {1, 2, 9, 3}}, Row{4, 0, {1, 2, 3, 9}},
                           Row{5, 3040, {1, 2, 3}}, Row{0, 3040, {1, 2, 3}}}) {
        CDbLiensObjectTable list = numbered(3);
        short code = -1;
        list.Inserer_Dans_Liste_De_Liens(row.position, inner(9, 9), &code);
        EXPECT_EQ(code, row.code) << row.position;
        EXPECT_EQ(firstEnds(list), row.after) << row.position;
    }
    short code = 0;
    // A null list answers 3039 through the code and throws nothing.
    Retirer_De_Liste_De_Liens(nullptr, 1, &code);
    EXPECT_EQ(code, 3039);
    Ajoute_Sur_Liste_De_Liens(nullptr, inner(1, 1), &code);
    EXPECT_EQ(code, 3039);
    CDbLiensObjectTable list;
    Ajoute_Sur_Liste_De_Liens(&list, inner(4, 4), &code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(firstEnds(list), std::vector<short>{4});
}

TEST(LinkList, NoListGrowsPast32767Links)
{
    // 32767 is the largest count that the signed 16-bit field of a list record can hold.
    CDbLiensObjectTable list(32767);
    short code = 0;
    EXPECT_EQ(KivTest::thrownText<FatalError>([&] { Ajoute_Sur_Liste_De_Liens(&list, inner(1, 1), &code); }),
              "Unexpected error.");
    EXPECT_EQ(KivTest::thrownText<FatalError>([&] { list.Inserer_Dans_Liste_De_Liens(1, inner(1, 1), &code); }),
              "Unexpected error.");
    // Both refusals come before the list is touched: the count stands, and the first link is still
    // the blank one and not the link meant for position 1.
    EXPECT_EQ(list.Get_Nb_Liens(), 32767);
    EXPECT_EQ(list[0].Index_V1, 0);
}

TEST(LinkList, CopyingAndDuplicatingAnswerTheirCodes)
{
    CDbLiensObjectTable source = listOf({link(true, 1, false, 2, 1), inner(3, 4)});
    CDbLiensObjectTable target(2);
    CDbLiensObjectTable shorter(1);
    short code = -1;
    // Copying does not grow its target: two links into a list of one is refused with 3031, the
    // same code as for a null source or target, and nothing is copied in part.
    Copie_Liste_De_Liens(&source, &shorter, &code);
    EXPECT_EQ(code, 3031);
    EXPECT_EQ(shorter[0].Index_V1, 0);
    Copie_Liste_De_Liens(nullptr, &target, &code);
    EXPECT_EQ(code, 3031);
    Copie_Liste_De_Liens(&source, nullptr, &code);
    EXPECT_EQ(code, 3031);
    Copie_Liste_De_Liens(&source, &target, &code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(firstEnds(target), (std::vector<short>{1, 3}));
    EXPECT_EQ(target[0].Sorte, 1);

    CDbLiensObjectTable* kept = &target;
    // The result is true on failure, the opposite of what one might expect, and the out pointer
    // then keeps the list it had.
    EXPECT_TRUE(Dupliquer_Liste_De_Liens(nullptr, &kept, &code));
    EXPECT_EQ(code, 3008);
    EXPECT_EQ(kept, &target);

    CDbLiensObjectTable empty;
    CDbLiensObjectTable* copy = nullptr;
    // An empty source is no failure: it gives a new empty list, which the caller owns and deletes
    // like any other copy.
    EXPECT_FALSE(Dupliquer_Liste_De_Liens(&empty, &copy, &code));
    EXPECT_EQ(code, 0);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Get_Nb_Liens(), 0);
    delete copy;
    EXPECT_FALSE(Dupliquer_Liste_De_Liens(&source, &copy, &code));
    EXPECT_EQ(firstEnds(*copy), (std::vector<short>{1, 3}));
    delete copy;
    // With no place to put the copy the call asserts, where a null source only gives a code.
    EXPECT_THROW(Dupliquer_Liste_De_Liens(&source, nullptr, &code), AssertionError);

    EXPECT_EQ(KivTest::thrownText<FatalError>([] { Nouvelle_Liste_De_N_Liens(-1); }), "Unexpected error.");
    std::unique_ptr<CDbLiensObjectTable> made(Nouvelle_Liste_De_N_Liens(3));
    EXPECT_EQ(made->Get_Nb_Liens(), 3);
}

TEST(LinkList, FindsAKindByItsLow16Bits)
{
    // 0x10001 has 1 in its low 16 bits, so it is found as kind 1. Kind 0 is found through the
    // first link.
    CDbLiensObjectTable list = listOf({inner(1, 2), link(false, 2, false, 3, 0x10001)});
    EXPECT_TRUE(CDbLiensObjectTable::Lien_Existe_Dans_Liste_Liens(&list, 1));
    EXPECT_TRUE(CDbLiensObjectTable::Lien_Existe_Dans_Liste_Liens(&list, 0));
    EXPECT_FALSE(CDbLiensObjectTable::Lien_Existe_Dans_Liste_Liens(&list, 2));
    CDbLiensObjectTable empty;
    EXPECT_FALSE(CDbLiensObjectTable::Lien_Existe_Dans_Liste_Liens(&empty, 0));
    EXPECT_FALSE(CDbLiensObjectTable::Lien_Existe_Dans_Liste_Liens(nullptr, 0));
}

TEST(LinkList, ContourEndsFollowInsertedRemovedAndReversedContourPoints)
{
    // The adjustment changes the list in place, so each row needs a new one.
    auto make = [] { return listOf({link(true, 3, true, 4), link(true, 5, false, 4), link(false, 6, true, 1)}); };
    struct Row
    {
        bool inserted;
        std::vector<short> v1;
        std::vector<short> v2;
    };
    // Inserting at 4 moves contour ends from 4 upwards one on: 4 becomes 5 and 5 becomes 6.
    // Removing 4 moves them one back, so an end on the removed point lands on 3. The internal ends
    // 4 and 6 stay in both rows although their numbers are in range.
    for (Row const& row : {Row{true, {3, 6, 6}, {5, 4, 1}}, Row{false, {3, 4, 6}, {3, 4, 1}}}) {
        CDbLiensObjectTable list = make();
        list.Ajuster_Liens_Sur_Contour(4, row.inserted);
        for (short i = 0; i < 3; ++i) {
            EXPECT_EQ(list[i].Index_V1, row.v1[i]) << row.inserted << i;
            EXPECT_EQ(list[i].Index_V2, row.v2[i]) << row.inserted << i;
        }
    }
    CDbVecteursObjectTable contour(10);
    CDbLiensObjectTable list = listOf({link(true, 1, true, 3), link(false, 2, true, 10)});
    // With ten contour points, index i becomes 11 - i: 1 gives 10, 3 gives 8 and 10 gives 1. The
    // internal end 2 stays, and the two ends of a link are not exchanged.
    list.Inverser_Liste_Liens(&contour);
    EXPECT_EQ(list[0].Index_V1, 10);
    EXPECT_EQ(list[0].Index_V2, 8);
    EXPECT_EQ(list[1].Index_V1, 2);
    EXPECT_EQ(list[1].Index_V2, 1);
}

// A link from contour point 3 to internal point 1 with the line info of link 7 held
// by piece 42 of style 2, rank 4, end flag set.
class LinkRecord : public ::testing::Test
{
protected:
    LinkRecord() : d(1)
    {
        l7 = d.newLink(7);
        SmallDrawing::hang(d.addPiece(0, 42, 2), {l7});
        stored = link(true, 3, false, 1);
        // Building the info from the link sets the rank to -1, so the rank and the end flag can
        // only be given after this.
        stored.Trait_Info = CDbTraitInfo(l7);
        stored.Trait_Info.Rang_Segment = 4;
        stored.Trait_Info.Est_Fin = true;
    }

    QByteArray bytesOf(CDbLienObject const& l, short version)
    {
        return recordBytes([&](QDataStream& s) { l.write(*d.drawing, s, version); });
    }

    SmallDrawing d;
    Lien_Objet* l7 = nullptr;
    CDbLienObject stored;
};

TEST_F(LinkRecord, GoldenBytesAndRoundTrip)
{
    QByteArray const lineInfo = fromHexText("00000007 0000002A 0002 0004 0001 0000");
    // Five fields of two bytes come first: the two contour flags, the two indexes and the kind.
    // The 16 bytes of line info follow. Version 4199 stops after the first ten.
    QByteArray const full = fromHexText("0001 0000 0003 0001 0000") + lineInfo;
    EXPECT_EQ(hexText(bytesOf(stored, 5000)), hexText(full));
    EXPECT_EQ(hexText(bytesOf(stored, 4199)), hexText(full.left(10)));
    // Every version writes 16-bit flags.
    EXPECT_EQ(hexText(bytesOf(stored, 300)), hexText(full.left(10)));

    CDbLienObject back;
    Reading r(full);
    back.read(*d.drawing, r.stream, 5000);
    EXPECT_EQ(r.position(), 26);
    EXPECT_TRUE(back.V1_Sur_Contour);
    EXPECT_FALSE(back.V2_Sur_Contour);
    EXPECT_EQ(back.Index_V1, 3);
    EXPECT_EQ(back.Index_V2, 1);
    EXPECT_EQ(back.Sorte, 0);
    EXPECT_EQ(back.Trait_Info.Lien_KIV, l7);
    EXPECT_EQ(back.Trait_Info.Rang_Segment, 4);
    EXPECT_TRUE(back.Trait_Info.Est_Fin);

    CDbLiensObjectTable list = listOf({stored, stored});
    QByteArray const listBytes = recordBytes([&](QDataStream& s) {
        // A list record is a signed 16-bit count followed by the link records, with nothing
        // between them.
        s << qint16(list.Get_Nb_Liens());
        for (CDbLienObject const& l : list.getLienObjectTable())
            l.write(*d.drawing, s, 5000);
    });
    EXPECT_EQ(hexText(listBytes), hexText(fromHexText("0002") + full + full));
    CDbLiensObjectTable readBack;
    Reading lr(listBytes);
    readBack.read(*d.drawing, lr.stream, 5000);
    ASSERT_EQ(readBack.Get_Nb_Liens(), 2);
    EXPECT_EQ(readBack[1].Trait_Info.Lien_KIV, l7);
    CDbLiensObjectTable* made = nullptr;
    Reading pr(listBytes);
    // Unlike read, which fills an existing list, this one makes the list and hands it to the
    // caller, who must delete it.
    CDbLiensObjectTable::readPieceGrandeur(*d.drawing, pr.stream, 5000, &made);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Get_Nb_Liens(), 2);
    EXPECT_EQ((*made)[0].Index_V1, 3);
    delete made;
}

TEST_F(LinkRecord, OlderVersionsReadFewerFields)
{
    struct Row
    {
        short version;
        char const* hex;
    };
    // Version 389 has one-byte flags and no kind, 6 bytes; 395 has two-byte flags and still no
    // kind, 8 bytes; 4199 has the kind but no line info, 10 bytes. Reading must stop exactly at
    // the end, or the next record would be read out of step.
    for (Row const& row :
         {Row{395, "0001 0000 0003 0001"}, Row{389, "01 00 0003 0001"}, Row{4199, "0001 0000 0003 0001 0000"}}) {
        CDbLienObject back;
        // Values no row stores, so that a field absent from a version is seen to keep what it had
        // and not to be reset.
        back.Sorte = 1;
        back.Trait_Info.Rang_Segment = 6;
        Reading r(fromHexText(row.hex));
        back.read(*d.drawing, r.stream, row.version);
        EXPECT_EQ(r.stream.status(), QDataStream::Ok) << row.version;
        EXPECT_TRUE(r.stream.atEnd()) << row.version;
        EXPECT_TRUE(back.V1_Sur_Contour) << row.version;
        EXPECT_FALSE(back.V2_Sur_Contour) << row.version;
        EXPECT_EQ(back.Index_V1, 3) << row.version;
        EXPECT_EQ(back.Sorte, row.version > 395 ? 0 : 1) << row.version;
        EXPECT_EQ(back.Trait_Info.Rang_Segment, 6) << row.version;
    }
}

TEST_F(LinkRecord, KindIsItsLow16BitsAndASeamLineWritesAnEmptyLineInfo)
{
    CDbLienObject seam = stored;
    seam.Sorte = 1;
    QByteArray const bytes = bytesOf(seam, 5000);
    ASSERT_EQ(bytes.size(), 26);
    EXPECT_EQ(hexText(bytes.left(10)), hexText(fromHexText("0001 0000 0003 0001 0001")));
    // The line info still takes its 16 bytes, so the record size does not depend on the kind, but
    // it no longer names link 7. Its style, rank and flags are zero although the link in memory
    // has rank 4 and the end flag set.
    EXPECT_NE(hexText(bytes.mid(10, 4)), hexText(fromHexText("00000007")));
    EXPECT_EQ(hexText(bytes.mid(18)), hexText(fromHexText("0000 0000 0000 0000")));

    CDbLienObject wide = stored;
    // Only the low 16 bits, FFFF, are stored. They read back as a signed number, so 0x1FFFF
    // returns as -1, and this kind too is written with an empty line info.
    wide.Sorte = 0x1FFFF;
    QByteArray const wideBytes = bytesOf(wide, 5000);
    EXPECT_EQ(hexText(wideBytes.mid(8, 2)), "FF FF");
    EXPECT_EQ(hexText(wideBytes.mid(18)), hexText(fromHexText("0000 0000 0000 0000")));
    CDbLienObject back;
    Reading r(wideBytes);
    back.read(*d.drawing, r.stream, 5000);
    EXPECT_EQ(back.Sorte, -1);

    CDbLienObject flags;
    Reading fr(fromHexText("0002 FFFF 0001 0002 0000"));
    flags.read(*d.drawing, fr.stream, 4199);
    EXPECT_TRUE(flags.V1_Sur_Contour);
    EXPECT_TRUE(flags.V2_Sur_Contour);
}

TEST_F(LinkRecord, TruncatedRecordsKeepWhatWasThere)
{
    QByteArray const full = bytesOf(stored, 5000);
    for (int size = 0; size < full.size(); ++size) {
        // Flags, indexes and kind all differ from the stored link's. From size 10 on these fields
        // are complete in the data, and still none may be set while the line info after them is
        // cut.
        CDbLienObject back = link(false, 8, true, 9, 1);
        Reading r(full.left(size));
        back.read(*d.drawing, r.stream, 5000);
        EXPECT_NE(r.stream.status(), QDataStream::Ok) << size;
        EXPECT_EQ(back.Index_V1, 8) << size;
        EXPECT_EQ(back.Index_V2, 9) << size;
        EXPECT_EQ(back.Sorte, 1) << size;
        EXPECT_EQ(back.Trait_Info.Lien_KIV, nullptr) << size;
    }

    QByteArray const list = fromHexText("0002") + full + full;
    // The whole list takes 2 + 26 + 26 = 54 bytes. From size 28 on the first link is complete, and
    // the list must still keep its old content and not take that link alone.
    for (int size = 0; size < list.size(); ++size) {
        CDbLiensObjectTable kept = numbered(1);
        Reading r(list.left(size));
        kept.read(*d.drawing, r.stream, 5000);
        EXPECT_NE(r.stream.status(), QDataStream::Ok) << size;
        EXPECT_EQ(firstEnds(kept), std::vector<short>{1}) << size;

        CDbLiensObjectTable* sentinel = &kept;
        CDbLiensObjectTable* out = sentinel;
        Reading pr(list.left(size));
        try {
            CDbLiensObjectTable::readPieceGrandeur(*d.drawing, pr.stream, 5000, &out);
            // Without this the test would pass silently if the reader returned normally, as the
            // catch below only checks an exception that does come.
            ADD_FAILURE() << "no exception at " << size;
        } catch (t_Exception_IO const& e) {
            EXPECT_EQ(e.Code, 0);
        }
        EXPECT_EQ(out, sentinel) << size;
    }
}

TEST_F(LinkRecord, HostileCountsAreRefused)
{
    // A negative count: the in-place reader refuses the data, the piece reader keeps
    // its "Unexpected error.".
    CDbLiensObjectTable kept = numbered(2);
    // FFFF is -1 as a signed 16-bit count.
    Reading r(fromHexText("FFFF"));
    try {
        kept.read(*d.drawing, r.stream, 5000);
        ADD_FAILURE() << "no exception";
    } catch (t_Exception_IO const& e) {
        EXPECT_EQ(e.Code, 0);
    }
    EXPECT_EQ(firstEnds(kept), (std::vector<short>{1, 2}));
    CDbLiensObjectTable* out = nullptr;
    Reading pr(fromHexText("FFFF"));
    EXPECT_EQ(KivTest::thrownText<FatalError>(
                  [&] { CDbLiensObjectTable::readPieceGrandeur(*d.drawing, pr.stream, 5000, &out); }),
              "Unexpected error.");
    EXPECT_EQ(out, nullptr);

    // A count far beyond the bytes left allocates nothing and reads nothing.
    Reading big(fromHexText("7FFF 0001 0000 0003 0001 0000"));
    // The count says 32767 links, but ten bytes follow and one link of this version takes 26. The
    // in-place reader reports this through the stream status and throws nothing, while the piece
    // reader below throws.
    kept.read(*d.drawing, big.stream, 5000);
    EXPECT_NE(big.stream.status(), QDataStream::Ok);
    EXPECT_EQ(kept.Get_Nb_Liens(), 2);
    Reading bigPiece(fromHexText("7FFF 0001 0000 0003 0001 0000"));
    EXPECT_THROW(CDbLiensObjectTable::readPieceGrandeur(*d.drawing, bigPiece.stream, 5000, &out), t_Exception_IO);
    EXPECT_EQ(out, nullptr);
}
