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
#include <vector>

using namespace KivSystem;
using LaybookTest::CommandMarker;

namespace {

// Three groups at x 0-10, 30-40 and 60-70 (or at the xs given) from y, nothing
// selected.
struct SpreadLayer
{
    explicit SpreadLayer(double y = 0.0, std::vector<double> const& xs = {0.0, 30.0, 60.0})
    {
        // Each its own garment, as on a real marker: compaction finds a group's clone by
        // piece, size, hand and bundle, so three copies of one bundle would be one.
        short bundle = 65;
        for (double x : xs) {
            LaybookTest::Placement at = LaybookTest::placedAt(x, y);
            at.bundle = bundle++;
            at.bundleTable = 1;
            c.m.place(1, 1, c.piece, 1, at);
        }
        c.open();
        // Overlaps marked as any check of the program leaves them.
        c.document->findOverlaps();
    }
    CommandMarker c;
};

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
        std::function<bool(SpreadLayer&, CSnapshotCommand*&)> run;
    };
    Row const rows[] = {
        {"along X", "Collapse", 0.0, {0.0, 30.0, 60.0}, 30.0, true,
         [](SpreadLayer& s, CSnapshotCommand*& made) {
             auto* command = new CCollapseCommand(s.c.document);
             made = command;
             return command->Collapse(CCollapseCommand::e_Collapse_X);
         }},
        {"along Y", "Collapse", 20.0, {0.0, 30.0, 60.0}, 70.0, true,
         [](SpreadLayer& s, CSnapshotCommand*& made) {
             auto* command = new CCollapseCommand(s.c.document);
             made = command;
             return command->Collapse(CCollapseCommand::e_Collapse_Y);
         }},
        {"best method", "Expand", 0.0, {0.0, 5.0, 60.0}, 70.0, false,
         [](SpreadLayer& s, CSnapshotCommand*& made) {
             auto* command = new CExpandCollapseCommand(s.c.document);
             made = command;
             return command->ExpandCollapse();
         }},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        SpreadLayer s(row.y, row.xs);
        LaybookTest::expectRoundTrip(s.c.m.drawing(), *s.c.stack, [&] {
            CSnapshotCommand* command = nullptr;
            bool const done = row.run(s, command);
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
        // No group ends over another; the accordions leave every group on the lower edge.
        std::vector<Rect_Reel> rects;
        for (CDbGrPolysObject* g = s.c.layer()->Groupes_Places; g != nullptr; g = g->Suivant)
            rects.push_back(g->Premier_Poly->Rect_Englobant.Outset_Rect_CM(-0.0001));
        ASSERT_EQ(rects.size(), 3u);
        for (size_t i = 0; i < rects.size(); ++i) {
            if (row.lowerEdge) {
                EXPECT_NEAR(rects[i].Bas, 0.0, 0.001) << "group " << i;
            }
            for (size_t j = i + 1; j < rects.size(); ++j)
                EXPECT_FALSE(rects[i].Gauche < rects[j].Droite && rects[j].Gauche < rects[i].Droite
                             && rects[i].Bas < rects[j].Haut && rects[j].Bas < rects[i].Haut)
                    << "groups " << i << " and " << j << " overlap";
        }
        EXPECT_NEAR(s.c.layer()->Longueur_Occupee, row.length, 0.001);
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

