// The compaction steps: the accordion along X and Y and the best method, recorded
// group by group so that undo restores the whole placement.

#include "Laybook/commands/CollapseCommand.h"
#include "Laybook/marker/document/Document.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "tests/Laybook/CommandMarker.h"
#include "tests/Laybook/MarkerRoundTrip.h"

#include <gtest/gtest.h>

#include <functional>

using namespace KivSystem;
using LaybookTest::CommandMarker;

namespace {

// Three groups at x 0-10, 30-40 and 60-70, nothing selected.
struct SpreadLayer
{
    SpreadLayer()
    {
        for (double x : {0.0, 30.0, 60.0})
            c.place(x, 0.0);
        c.open();
    }
    CommandMarker c;
};

} // namespace

TEST(CollapseCommand, EachCompactionRecordsEveryGroupAndShortensTheLayer)
{
    struct Row
    {
        char const* name;
        char const* text;
        std::function<bool(SpreadLayer&, CSnapshotCommand*&)> run;
    };
    Row const rows[] = {
        {"along X", "Collapse",
         [](SpreadLayer& s, CSnapshotCommand*& made) {
             auto* command = new CCollapseCommand(s.c.document);
             made = command;
             return command->Collapse(CCollapseCommand::e_Collapse_X);
         }},
        {"along Y", "Collapse",
         [](SpreadLayer& s, CSnapshotCommand*& made) {
             auto* command = new CCollapseCommand(s.c.document);
             made = command;
             return command->Collapse(CCollapseCommand::e_Collapse_Y);
         }},
        {"best method", "Expand",
         [](SpreadLayer& s, CSnapshotCommand*& made) {
             auto* command = new CExpandCollapseCommand(s.c.document);
             made = command;
             return command->ExpandCollapse();
         }},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        SpreadLayer s;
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
