// The compaction steps: the accordion along X and Y and the best method, recorded
// group by group so that undo restores the whole placement.

#include "Laybook/commands/CollapseCommand.h"
#include "Laybook/marker/document/Document.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/objects/Polygone.h"
#include "tests/Laybook/CommandMarker.h"
#include "tests/Laybook/MarkerRoundTrip.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace KivSystem;
using LaybookTest::CommandMarker;

namespace {

// Three groups at x 0-10, 30-40 and 60-70 (or at the xs given) from y, nothing
// selected. Each its own garment, or identical copies: the same piece in one bundle
// three times, as a bundle ordering it twice or a slave's copied bundle gives.
struct SpreadLayer
{
    explicit SpreadLayer(double y = 0.0, std::vector<double> const& xs = {0.0, 30.0, 60.0}, bool copies = false)
    {
        short bundle = 65;
        for (double x : xs) {
            LaybookTest::Placement at = LaybookTest::placedAt(x, y);
            at.bundle = copies ? short(65) : bundle++;
            at.bundleTable = 1;
            c.m.place(1, 1, c.piece, 1, at);
        }
        c.open();
        // Overlaps marked as any check of the program leaves them.
        c.document->findOverlaps();
    }
    CommandMarker c;
};

typedef std::function<bool(boost::shared_ptr<Document> const&, CSnapshotCommand*&)> Compaction;

bool collapse(boost::shared_ptr<Document> const& document, CSnapshotCommand*& made,
              CCollapseCommand::e_Collapse_Direction direction)
{
    auto* command = new CCollapseCommand(document);
    made = command;
    return command->Collapse(direction);
}

bool collapseX(boost::shared_ptr<Document> const& document, CSnapshotCommand*& made)
{
    return collapse(document, made, CCollapseCommand::e_Collapse_X);
}

bool collapseY(boost::shared_ptr<Document> const& document, CSnapshotCommand*& made)
{
    return collapse(document, made, CCollapseCommand::e_Collapse_Y);
}

bool bestMethod(boost::shared_ptr<Document> const& document, CSnapshotCommand*& made)
{
    auto* command = new CExpandCollapseCommand(document);
    made = command;
    return command->ExpandCollapse();
}

// The placed polygons of the layer's groups, shrunk by a hair so that touching is no
// overlap.
std::vector<Rect_Reel> placedRects(CommandMarker const& c)
{
    std::vector<Rect_Reel> rects;
    for (CDbGrPolysObject* g = c.layer()->Groupes_Places; g != nullptr; g = g->Suivant) {
        for (CDbPolygone* p = g->Premier_Poly; p != nullptr; p = p->Poly_Suivant)
            rects.push_back(p->Rect_Englobant.Outset_Rect_CM(-0.0001));
    }
    return rects;
}

void expectApart(std::vector<Rect_Reel> const& rects)
{
    for (size_t i = 0; i < rects.size(); ++i) {
        for (size_t j = i + 1; j < rects.size(); ++j)
            EXPECT_FALSE(rects[i].Gauche < rects[j].Droite && rects[j].Gauche < rects[i].Droite
                         && rects[i].Bas < rects[j].Haut && rects[j].Bas < rects[i].Haut)
                << "polygons " << i << " and " << j << " overlap";
    }
}

} // namespace

TEST(CollapseCommand, EachCompactionRecordsEveryGroupAndLeavesNoOverlap)
{
    struct Row
    {
        char const* name;
        char const* text;
        // Where the groups start and the occupied length they end with; the best
        // method starts from two overlapping groups, which it must part.
        double y;
        std::vector<double> xs;
        double length;
        bool lowerEdge;
        Compaction run;
    };
    Row const rows[] = {
        {"along X", "Collapse", 0.0, {0.0, 30.0, 60.0}, 30.0, true, collapseX},
        {"along Y", "Collapse", 20.0, {0.0, 30.0, 60.0}, 70.0, true, collapseY},
        {"best method", "Expand", 0.0, {0.0, 5.0, 60.0}, 70.0, false, bestMethod},
    };
    for (bool copies : {false, true}) {
        for (Row const& row : rows) {
            SCOPED_TRACE(std::string(row.name) + (copies ? ", identical copies" : ", each its own garment"));
            SpreadLayer s(row.y, row.xs, copies);
            LaybookTest::expectRoundTrip(s.c.m.drawing(), *s.c.stack, [&] {
                CSnapshotCommand* command = nullptr;
                bool const done = row.run(s.c.document, command);
                EXPECT_EQ(command->text(), QString::fromLatin1(row.text));
                if (!done) {
                    delete command;
                    FAIL() << "the compaction refused";
                }
                EXPECT_EQ(command->Clones.size(), 3);
                EXPECT_EQ(command->Groupes_Modifies.size(), 3);
                s.c.stack->push(command);
            });
            EXPECT_TRUE(s.c.shown.isEmpty());
            // No group ends over another; the accordions leave every group on the lower
            // edge.
            std::vector<Rect_Reel> const rects = placedRects(s.c);
            ASSERT_EQ(rects.size(), 3u);
            if (row.lowerEdge) {
                for (size_t i = 0; i < rects.size(); ++i)
                    EXPECT_NEAR(rects[i].Bas, 0.0, 0.001) << "group " << i;
            }
            expectApart(rects);
            EXPECT_NEAR(s.c.layer()->Longueur_Occupee, row.length, 0.001);
        }
    }
}

// A group and a two-polygon group whose first polygon is a copy of the first group's
// polygon (same piece, size, bundle, hand and part), on the lower edge or above it:
// each polygon follows its own clone, so none lands on another and the marker gets no
// longer.
TEST(CollapseCommand, IdenticalCopiesInTwoGroupsEachFollowTheirOwnClone)
{
    struct Row
    {
        char const* name;
        Compaction run;
    };
    Row const rows[] = {{"along X", collapseX}, {"along Y", collapseY}, {"best method", bestMethod}};
    for (double y : {0.0, 20.0}) {
        for (Row const& row : rows) {
            SCOPED_TRACE(std::string(row.name) + (y > 0.0 ? ", above the edge" : ", on the edge"));
            CommandMarker c;
            CDbPieceObject* const other = c.m.addPiece(1, c.style, 6.0, 4.0);
            c.place(0.0, y);
            c.m.placeGroup(1, 1,
                           {{c.piece, 1, LaybookTest::placedAt(60.0, y)}, {other, 1, LaybookTest::placedAt(72.0, y)}});
            c.open();
            double const before = c.layer()->Longueur_Occupee;

            CSnapshotCommand* command = nullptr;
            bool const done = row.run(c.document, command);
            if (!done) {
                delete command;
                FAIL() << "the compaction refused";
            }
            c.stack->push(command);
            std::vector<Rect_Reel> const rects = placedRects(c);
            ASSERT_EQ(rects.size(), 3u);
            expectApart(rects);
            EXPECT_LE(c.layer()->Longueur_Occupee, before + 0.001);
        }
    }
}

TEST(CollapseCommand, TheCutViewAndAnUnknownDirectionAreRefused)
{
    {
        SpreadLayer s;
        s.c.m.drawing().Mode_Cut_View = true;
        CCollapseCommand command(s.c.document);
        EXPECT_FALSE(command.Collapse(CCollapseCommand::e_Collapse_X));
        EXPECT_TRUE(command.Clones.isEmpty());
        s.c.m.drawing().Mode_Cut_View = false;
    }
    {
        SpreadLayer s;
        CCollapseCommand command(s.c.document);
        EXPECT_FALSE(command.Collapse(static_cast<CCollapseCommand::e_Collapse_Direction>(2)));
        EXPECT_EQ(command.tissusObject(), s.c.fabric());
        EXPECT_EQ(command.indexLayer(), 1);
        EXPECT_TRUE(command.Clones.isEmpty());
    }
}

