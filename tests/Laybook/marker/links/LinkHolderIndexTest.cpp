// The table of the pieces holding pattern links: with an index open on the drawing, a
// line info record is written and read with the answers of the search through every
// fabric's chain, on chains with repeated identifiers, shared links, links no piece
// holds and missing fabrics, and while the chains grow as the reader fills them.
//
// Each case is built twice, step by step, in two drawings: one searched by the walk,
// the other through an index. Their links are made in the same order, so a link is
// named by its rank among the links made.

#include "tests/Laybook/marker/links/LinkTestSupport.h"

#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/links/IndexPorteursLiens.h"
#include "Laybook/marker/links/TraitInfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>

using namespace KivSystem;
using namespace LinkTest;
using LaybookTest::Reading;
using LaybookTest::recordBytes;

namespace {

struct PieceRow
{
    qint32 id;
    short style;
    // Link identifiers in chain order; a negative one is the case's one link of that
    // identifier, shared by every piece naming it so (hung last: a link ends one chain).
    std::vector<qint32> links;
};

struct FabricRow
{
    std::vector<PieceRow> pieces;
    // A slot of the drawing's fabric table that holds no fabric.
    bool missing = false;
};

struct Case
{
    char const* label;
    std::vector<FabricRow> fabrics;
};

std::vector<PieceRow> repeated(PieceRow const& piece, int times)
{
    return std::vector<PieceRow>(std::size_t(times), piece);
}

std::vector<PieceRow> joined(std::vector<std::vector<PieceRow>> const& parts)
{
    std::vector<PieceRow> all;
    for (std::vector<PieceRow> const& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

std::vector<Case> const& cases()
{
    static std::vector<Case> const all = {
        {"identifiers apart", {{{{10, 1, {1, 2}}, {11, 1, {3}}, {12, 2, {}}}}}},
        {"a link identifier twice in a piece: its first link answers", {{{{10, 1, {1, 1, 2}}, {11, 1, {1}}}}}},
        {"a piece identifier in two fabrics, the later of another style",
         {{{{42, 1, {7}}, {44, 2, {}}}}, {{{42, 2, {7}}}}}},
        {"a later piece of the identifier without the link drops the candidate",
         {{{{42, 1, {7}}, {42, 1, {8}}, {50, 1, {}}}}}},
        {"a piece of another identifier ends the search", {{{{42, 1, {7}}, {43, 2, {7}}, {42, 3, {7}}, {44, 3, {}}}}}},
        // Fewer pieces of a style than pieces with the link between the first and the
        // last of the identifier, and the other way round.
        {"pieces of one identifier, all with the link, a piece of another style among them",
         {{joined({repeated({42, 1, {7}}, 8), {{43, 2, {}}, {42, 1, {7, 8}}, {43, 2, {}}}})}}},
        {"pieces of one identifier and style, one with the link",
         {{joined({repeated({42, 1, {}}, 3), {{42, 1, {7}}}, repeated({42, 1, {}}, 3), {{42, 2, {7}}}})}}},
        {"pieces of one identifier in turn with and without the link, of two styles",
         {{{{42, 1, {7}}, {42, 2, {}}, {42, 1, {7}}, {42, 2, {}}, {42, 3, {7}}, {40, 2, {8}}}},
          {{{42, 2, {}}, {41, 1, {7}}}}}},
        {"a link shared by pieces of two fabrics: the last holder",
         {{{{60, 5, {-7}}}}, {{{50, 4, {8, -7}}, {61, 6, {}}}}}},
        {"an empty fabric between two", {{{{10, 1, {1}}}}, {}, {{{10, 2, {1}}}}}},
        {"a missing fabric between two", {{{{42, 1, {7}}}}, {{}, true}, {{{42, 2, {7}}, {42, 1, {}}}}}},
    };
    return all;
}

bool hasMissingFabric(Case const& c)
{
    return std::any_of(c.fabrics.begin(), c.fabrics.end(), [](FabricRow const& f) { return f.missing; });
}

// A case's drawing, grown one step at a time: a fabric, then each of its pieces with
// its links, in fabric then chain order.
class Grown
{
public:
    Grown(Case const& shape, bool slotsFirst) : d(0), c(shape)
    {
        // The reader sizes the fabric table before it reads the fabrics into it.
        if (slotsFirst)
            d.drawing->getTissusTable().resize(int(c.fabrics.size()));
    }

    // Every step at once.
    void build()
    {
        while (step()) {
        }
    }

    // False once there is nothing left to add.
    bool step()
    {
        CDbTissusObjectTable& fabrics = d.drawing->getTissusTable();
        if (fabric < c.fabrics.size() && piece == 0 && !fabricMade) {
            fabricMade = true;
            CDbTissusObject* made = c.fabrics[fabric].missing ? nullptr : new CDbTissusObject();
            if (int(fabric) < fabrics.size())
                fabrics[int(fabric)] = made;
            else
                fabrics.append(made);
            return true;
        }
        if (fabric >= c.fabrics.size())
            return false;
        if (piece == c.fabrics[fabric].pieces.size()) {
            ++fabric;
            piece = 0;
            fabricMade = false;
            return step();
        }
        PieceRow const& row = c.fabrics[fabric].pieces[piece++];
        CDbPieceObject* made = d.addPiece(short(fabric), row.id, row.style);
        std::vector<Lien_Objet*> chain;
        for (qint32 link : row.links) {
            if (link >= 0) {
                chain.push_back(d.newLink(link));
                continue;
            }
            auto shared = sharedLinks.find(-link);
            if (shared == sharedLinks.end())
                shared = sharedLinks.emplace(-link, d.newLink(-link)).first;
            chain.push_back(shared->second);
        }
        Lien_Objet* previous = nullptr;
        for (Lien_Objet* link : chain) {
            (previous == nullptr ? made->Premier_Lien : previous->Lien_Suivant) = link;
            previous = link;
        }
        return true;
    }

    // A link's rank among the links made, -1 for none.
    int rankOf(Lien_Objet const* link) const
    {
        for (std::size_t i = 0; i < d.links.size(); ++i) {
            if (d.links[i].get() == link)
                return int(i);
        }
        return -1;
    }

    SmallDrawing d;

private:
    Case const& c;
    std::size_t fabric = 0;
    std::size_t piece = 0;
    bool fabricMade = false;
    std::map<qint32, Lien_Objet*> sharedLinks;
};

// What the line info records answer: the holder each link made (one of them hung on no
// piece) is written with, as "identifier/style" or "none/style", and the link every
// record naming an identifier, a link identifier and a style, each present or not, is
// read as, by rank.
struct Answers
{
    std::vector<std::string> written;
    std::vector<int> read;

    bool operator==(Answers const& other) const { return written == other.written && read == other.read; }
};

Answers answersOf(Grown& g, Case const& c)
{
    std::set<qint32> pieceIds{99};
    std::set<qint32> linkIds{98};
    std::set<short> styles{0, 77};
    for (FabricRow const& f : c.fabrics) {
        for (PieceRow const& p : f.pieces) {
            pieceIds.insert(p.id);
            styles.insert(p.style);
            for (qint32 link : p.links)
                linkIds.insert(std::abs(link));
        }
    }
    Answers answers;
    for (auto const& link : g.d.links) {
        QByteArray const bytes = recordBytes([&](QDataStream& s) { CDbTraitInfo(link.get()).write(*g.d.drawing, s); });
        Reading r(bytes);
        CDbID::skip(r.stream);
        qint32 holder = 0;
        qint16 style = 0;
        r.stream >> holder >> style;
        // A record naming no holder carries a fresh identifier.
        std::string const who = pieceIds.count(holder) != 0 ? std::to_string(holder) : std::string("none");
        answers.written.push_back(who + "/" + std::to_string(style));
    }
    for (qint32 piece : pieceIds) {
        for (qint32 link : linkIds) {
            for (short style : styles) {
                QByteArray const bytes = recordBytes([&](QDataStream& s) {
                    s << link << piece << qint16(style) << qint16(0) << qint16(0) << qint16(0);
                });
                CDbTraitInfo back;
                Reading r(bytes);
                back.read(*g.d.drawing, r.stream);
                answers.read.push_back(g.rankOf(back.Lien_KIV));
            }
        }
    }
    return answers;
}

} // namespace

TEST(LinkHolderIndex, AnOpenIndexAnswersEveryRecordAsTheSearch)
{
    for (Case const& c : cases()) {
        SCOPED_TRACE(c.label);
        Grown walked(c, false);
        Grown indexed(c, false);
        for (Grown* g : {&walked, &indexed}) {
            g->build();
            g->d.newLink(7);
        }
        Answers const expected = answersOf(walked, c);
        CDbIndexPorteursLiens const index(*indexed.d.drawing);
        ASSERT_NE(indexed.d.drawing->Table_Porteurs_Liens(), nullptr);
        EXPECT_TRUE(answersOf(indexed, c) == expected);
        // Asked again, the searches the table keeps give the same links.
        EXPECT_TRUE(answersOf(indexed, c) == expected);
    }
}

// A few answers of the search written out, so that the comparison above compares
// searches that tell the pieces apart.
TEST(LinkHolderIndex, TheSearchesComparedTellTheHoldersApart)
{
    Case const& stop = cases()[4]; // 42/1:7 43/2:7 42/3:7 44/3
    Grown g(stop, false);
    g.build();
    g.d.newLink(7);
    CDbIndexPorteursLiens const index(*g.d.drawing);
    // The links of 42, 43 and the second 42, then the one no piece holds.
    EXPECT_EQ(answersOf(g, stop).written, (std::vector<std::string>{"42/1", "43/2", "42/3", "none/0"}));
    auto const readAs = [&](qint32 piece, qint32 link, short style) {
        QByteArray const bytes = recordBytes(
            [&](QDataStream& s) { s << link << piece << qint16(style) << qint16(0) << qint16(0) << qint16(0); });
        CDbTraitInfo back;
        Reading r(bytes);
        back.read(*g.d.drawing, r.stream);
        return g.rankOf(back.Lien_KIV);
    };
    // Style 2: the piece 43 stops the search while the first 42's link is held.
    EXPECT_EQ(readAs(42, 7, 2), 0);
    // Style 3: the second 42 itself stops it with its own link.
    EXPECT_EQ(readAs(42, 7, 3), 2);
    // No piece of style 5: the walk ends holding the last 42's link.
    EXPECT_EQ(readAs(42, 7, 5), 2);
    EXPECT_EQ(readAs(42, 8, 1), -1);
}

// The reader sizes the fabric table, then fills each fabric and hangs each piece at the
// end of its chain before reading what names it: every record read in between finds
// what the search finds among the pieces there at that moment.
TEST(LinkHolderIndex, TheTableFollowsTheChainsAsTheReaderFillsThem)
{
    for (Case const& c : cases()) {
        // The reader leaves no fabric of its table missing.
        if (hasMissingFabric(c))
            continue;
        SCOPED_TRACE(c.label);
        Grown walked(c, true);
        Grown indexed(c, true);
        walked.d.newLink(7);
        indexed.d.newLink(7);
        CDbIndexPorteursLiens const index(*indexed.d.drawing);
        int steps = 0;
        do {
            SCOPED_TRACE(steps);
            EXPECT_TRUE(answersOf(indexed, c) == answersOf(walked, c));
            ++steps;
        } while (walked.step() && indexed.step());
    }
}

// A step that frees what the table took in closes it, whatever index opened it: the
// searches walk the chains again and give the walk's answers, and nothing freed is
// read (the sanitizer would see it). Each step is made alike on both drawings.
TEST(LinkHolderIndex, AFabricOrPieceFreedClosesTheTable)
{
    // The links belong to the case: a piece or fabric freed here lets go of them first.
    auto const unhook = [](CDbPieceObject* piece) {
        piece->Premier_Lien = nullptr;
        piece->Lien_Courant = nullptr;
    };
    struct Step
    {
        char const* label;
        std::function<void(SmallDrawing&)> make;
    };
    Step const steps[] = {
        {"the first fabric replaced by an empty one, as a reader of fabrics does",
         [&](SmallDrawing& d) {
             CDbTissusObjectTable& fabrics = d.drawing->getTissusTable();
             for (CDbPieceObject* p = fabrics[0]->Premiere_Piece; p != nullptr; p = p->Get_Piece_Suivante())
                 unhook(p);
             delete fabrics[0];
             fabrics[0] = new CDbTissusObject();
         }},
        {"the last fabric freed and its slot emptied",
         [&](SmallDrawing& d) {
             CDbTissusObjectTable& fabrics = d.drawing->getTissusTable();
             for (CDbPieceObject* p = fabrics.back()->Premiere_Piece; p != nullptr; p = p->Get_Piece_Suivante())
                 unhook(p);
             delete fabrics.back();
             fabrics.back() = nullptr;
         }},
        {"the first piece of the first fabric removed",
         [&](SmallDrawing& d) {
             CDbTissusObject* const fabric = d.drawing->Avoir_Tissu(0);
             unhook(fabric->Premiere_Piece);
             EXPECT_TRUE(DeletePieceDansTissu(fabric, fabric->Premiere_Piece));
         }},
        {"the last piece of the last fabric removed",
         [&](SmallDrawing& d) {
             CDbTissusObject* const fabric = d.drawing->getTissusTable().back();
             CDbPieceObject* last = fabric->Premiere_Piece;
             while (last->Get_Piece_Suivante() != nullptr)
                 last = last->Get_Piece_Suivante();
             unhook(last);
             EXPECT_TRUE(DeletePieceDansTissu(fabric, last));
         }},
    };
    Case const& two = cases()[7]; // two fabrics, pieces of one identifier with and without the link
    for (Step const& step : steps) {
        SCOPED_TRACE(step.label);
        Grown walked(two, false);
        Grown indexed(two, false);
        for (Grown* g : {&walked, &indexed}) {
            g->build();
            g->d.newLink(7);
        }
        CDbIndexPorteursLiens const index(*indexed.d.drawing);
        // The table takes every piece in.
        EXPECT_TRUE(answersOf(indexed, two) == answersOf(walked, two));
        step.make(walked.d);
        step.make(indexed.d);
        EXPECT_EQ(indexed.d.drawing->Table_Porteurs_Liens(), nullptr);
        EXPECT_TRUE(answersOf(indexed, two) == answersOf(walked, two));
    }
}

// An index opened inside another keeps the outer table; the table closes with the
// index that opened it, and an index whose drawing goes first touches nothing when it
// ends (the sanitizer would see it).
TEST(LinkHolderIndex, IndexesNestAndOutliveTheirDrawing)
{
    SmallDrawing d(1);
    std::optional<CDbIndexPorteursLiens> outer(std::in_place, *d.drawing);
    CDbTablePorteursLiens const* const table = d.drawing->Table_Porteurs_Liens();
    ASSERT_NE(table, nullptr);
    {
        CDbIndexPorteursLiens const inner(*d.drawing);
        EXPECT_EQ(d.drawing->Table_Porteurs_Liens(), table);
    }
    EXPECT_EQ(d.drawing->Table_Porteurs_Liens(), table);
    outer.reset();
    EXPECT_EQ(d.drawing->Table_Porteurs_Liens(), nullptr);

    auto drawing = std::make_unique<CDbMarkerDrawing>();
    std::optional<CDbIndexPorteursLiens> outlived(std::in_place, *drawing);
    drawing.reset();
    outlived.reset();
}
