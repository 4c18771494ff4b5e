/*
 * Checks how ToolManager keeps its ordered list of tools, whose front is the selected one, and how
 * held keys put a momentary tool on top of it. Fake tools and the manager's signals write to one
 * journal, so a test compares the exact order of activation, deactivation and notification. Keys
 * travel as real events to a widget, through the shared KeyboardMonitor, and on to the manager.
 * Taking the journal empties it, so each check covers just the steps since the last one.
 */
#include "tests/KivCore/view/ViewFakes.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <QWidget>

using namespace KivSystem;
using KivTest::FakeTool;
using KivTest::Journal;
using KivTest::pressed;
using KivTest::released;

namespace {

// Shows the manager's lists by id.
class ProbeToolManager : public ToolManager
{
public:
    std::vector<std::string> order() const
    {
        std::vector<std::string> ids;
        for (auto const& tool : tools)
            ids.push_back(tool->id());
        return ids;
    }
    // Counts entries, not tools: a tool added twice is counted twice.
    std::size_t keyedEntries() const { return keyedTools.size(); }
};

const unsigned int kControl = Qt::Key_Control;
const unsigned int kShift = Qt::Key_Shift;
const unsigned int kEscape = Qt::Key_Escape;

class ToolManagerTest : public ::testing::Test
{
protected:
    ToolManagerTest()
    {
        // The signals go into the same journal as the calls on the tools, which makes their
        // relative order testable.
        QObject::connect(&manager, &ToolManager::toolChanged, &manager,
                         [this](AbstractTool const& tool) { journal.push_back("changed:" + tool.text().toStdString()); });
        QObject::connect(&manager, &ToolManager::toolStateChanged, &manager,
                         [this](AbstractTool const& tool) { journal.push_back("state:" + tool.text().toStdString()); });
    }

    boost::shared_ptr<FakeTool> add(std::string const& id, std::vector<unsigned int> keys = {})
    {
        auto tool = boost::make_shared<FakeTool>(journal, id, std::move(keys));
        manager.addTool(tool);
        return tool;
    }

    // Real key events; the monitor reports them on the next turn.
    void press(int key)
    {
        QTest::keyPress(&target, Qt::Key(key));
        // The monitor's report waits for the event loop; without this turn the manager would not
        // yet know of the key.
        QCoreApplication::processEvents();
    }
    void release(int key)
    {
        QTest::keyRelease(&target, Qt::Key(key));
        QCoreApplication::processEvents();
    }

    Journal take() { return KivTest::take(journal); }

    // Declaration order matters: the key tables are guarded before the manager changes the
    // monitor's mask and restored after it is gone, and the journal outlives the tools that write
    // to it.
    KivTest::KeyTablesGuard guard;
    Journal journal;
    ProbeToolManager manager;
    QWidget target;
};

} // namespace

TEST(ToolManagerMask, ConstructionAddsTheNineKeysToTheMonitorsMask)
{
    KivTest::KeyTablesGuard guard;
    // A key of another user is put in first, to show that the constructor adds to the mask and
    // does not replace it.
    KeyboardMonitor::instance()->setMask({Qt::Key_A});
    ToolManager manager;
    EXPECT_EQ(KeyboardMonitor::instance()->mask(),
              (std::set<unsigned int>{Qt::Key_A, 0x01000020, 0x01000021, 0x01000022, 0x01000023, 0x01001103,
                                      0x01000004, 0x01000005, 0x01000000, 0x20}));
}

TEST_F(ToolManagerTest, AddingNeitherActivatesNorSignals)
{
    auto a = add("A", {kControl});
    add("B");
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(manager.activeTool(false), a) << "the first tool added is the selected one";
    EXPECT_EQ(manager.getTool("B")->id(), "B");
    EXPECT_FALSE(manager.getTool("C"));

    // The selected tool added again goes to the end; the next one is not activated.
    manager.addTool(a);
    // Only the deactivation is recorded: B moves to the front but is neither activated nor
    // signalled.
    EXPECT_EQ(take(), (Journal{"A.deactivate"}));
    EXPECT_EQ(manager.order(), (std::vector<std::string>{"B", "A"}));
    EXPECT_EQ(manager.keyedEntries(), 2u) << "each addition enters the key set once more";

    manager.removeTool(a);
    // Removing the tool once clears both of its key entries, so no entry is left behind for a tool
    // that is gone.
    EXPECT_EQ(manager.keyedEntries(), 0u);
    EXPECT_FALSE(manager.getTool("A"));
    EXPECT_TRUE(journal.empty()) << "a tool that is not selected goes silently";
}

TEST_F(ToolManagerTest, RemovingTheOnlyToolLeavesNoActiveTool)
{
    auto a = add("A");
    manager.removeTool(a);
    EXPECT_EQ(take(), (Journal{"A.deactivate"}));
    EXPECT_FALSE(manager.activeTool(false));
    EXPECT_FALSE(manager.activeTool(true));
}

TEST_F(ToolManagerTest, RemovingTheSelectedToolActivatesTheNext)
{
    auto a = add("A");
    add("B");
    manager.removeTool(a);
    // The order is fixed: the old tool is deactivated first, and the change is signalled once the
    // new one is active.
    EXPECT_EQ(take(), (Journal{"A.deactivate", "B.activate", "changed:B"}));
}

TEST_F(ToolManagerTest, SelectTool)
{
    auto a = add("A");
    auto b = add("B");
    auto oneShot = add("once");
    oneShot->checkable = false;
    auto stranger = boost::make_shared<FakeTool>(journal, "stranger");

    manager.selectTool(a);
    // Selecting the tool that is already selected restarts it. As the tool stays the same, the
    // state signal is sent and not the change signal.
    EXPECT_EQ(take(), (Journal{"A.deactivate", "A.activate", "state:A"})) << "the selected tool is reset";

    manager.selectTool(oneShot);
    manager.selectTool(stranger);
    // A tool that is not checkable and a tool that was never added are both ignored, and the list
    // keeps its order.
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(manager.order(), (std::vector<std::string>{"A", "B", "once"}));

    manager.selectTool(b);
    EXPECT_EQ(take(), (Journal{"A.deactivate", "B.activate", "changed:B"}));
    // Selecting moves a tool to the front and the former one slides to second place.
    EXPECT_EQ(manager.order(), (std::vector<std::string>{"B", "A", "once"}));

    ToolManager empty;
    empty.selectTool(a);
    EXPECT_TRUE(journal.empty());
}

TEST_F(ToolManagerTest, UnselectTool)
{
    auto a = add("A");
    auto b = add("B");
    add("C");

    manager.unselectTool(b);
    EXPECT_TRUE(journal.empty());
    // A tool that is not selected just moves to the end: A, B, C becomes A, C, B, with no call and
    // no signal.
    EXPECT_EQ(manager.order(), (std::vector<std::string>{"A", "C", "B"}));

    manager.unselectTool(a);
    EXPECT_EQ(take(), (Journal{"A.deactivate", "C.activate", "changed:C"}));
    EXPECT_EQ(manager.order(), (std::vector<std::string>{"C", "B", "A"}));

    manager.unselectTool(boost::make_shared<FakeTool>(journal, "stranger"));
    EXPECT_TRUE(journal.empty());

    ProbeToolManager single;
    auto only = boost::make_shared<FakeTool>(journal, "only");
    single.addTool(only);
    single.unselectTool(only);
    // The single tool moves to the end, which is also the front, so it is deactivated and
    // activated again. No signal appears because the fixture listens to its own manager, not to
    // this one.
    EXPECT_EQ(take(), (Journal{"only.deactivate", "only.activate"}));
}

TEST_F(ToolManagerTest, ResetSelectedToolSelectsSelectWhenThereIsOne)
{
    add("A");
    manager.resetSelectedTool();
    // Without a tool whose id is select the reset does nothing, and A stays selected and active.
    EXPECT_TRUE(journal.empty());

    add("select");
    manager.resetSelectedTool();
    EXPECT_EQ(take(), (Journal{"A.deactivate", "select.activate", "changed:select"}));
}

TEST_F(ToolManagerTest, LargerKeySetTakesOverAndHandsBack)
{
    add("S");
    add("A", {kControl});
    add("B", {kControl, kShift});

    press(kControl);
    // The active tool hears of the key before the manager looks for a match. S is not deactivated:
    // it stays selected beneath the momentary tool. Here the change is signalled before the
    // activation, the reverse of selectTool.
    EXPECT_EQ(take(), (Journal{pressed("S", kControl), "changed:A", "A.activate"}));
    press(kShift);
    // Control and Shift together match B's set of two keys, which wins over A's single key. One
    // momentary tool replacing another does deactivate it.
    EXPECT_EQ(take(), (Journal{pressed("A", kShift), "A.deactivate", "changed:B", "B.activate"}));
    release(kShift);
    EXPECT_EQ(take(), (Journal{released("B", kShift), "B.deactivate", "changed:A", "A.activate"}));
    release(kControl);
    // S is signalled but not activated, since it was never deactivated.
    EXPECT_EQ(take(), (Journal{released("A", kControl), "A.deactivate", "changed:S"}));
    EXPECT_EQ(manager.activeTool(false)->id(), "S");
}

TEST_F(ToolManagerTest, EscapeResetsTheMomentaryToolOnPressAndRelease)
{
    add("S");
    auto a = add("A", {kControl});
    press(kControl);
    take();

    press(kEscape);
    // Escape is not passed on to the tool as a key; the tool is restarted instead, on the press
    // and again on the release.
    EXPECT_EQ(take(), (Journal{"A.deactivate", "A.activate", "state:A"}));
    release(kEscape);
    EXPECT_EQ(take(), (Journal{"A.deactivate", "A.activate", "state:A"}));
    EXPECT_EQ(manager.activeTool(false), a);
}

TEST_F(ToolManagerTest, SelectingUnderAMomentaryToolIsSilent)
{
    add("S");
    auto t = add("T");
    auto a = add("A", {kControl});
    press(kControl);
    take();

    manager.selectTool(t);
    // The two selected tools swap as usual, but no change is signalled because A is still the
    // active one. The signal for T follows when A ends.
    EXPECT_EQ(take(), (Journal{"S.deactivate", "T.activate"}));
    EXPECT_EQ(manager.activeTool(false), a);
    EXPECT_EQ(manager.activeTool(true), t);

    release(kControl);
    EXPECT_EQ(take(), (Journal{released("A", kControl), "A.deactivate", "changed:T"}));
}

TEST_F(ToolManagerTest, BusyMomentaryToolOutlivesItsKeys)
{
    add("S");
    auto a = add("A", {kControl});
    press(kControl);
    a->busy = true;
    take();

    release(kControl);
    // The tool hears of the release but stays active, since ending it now would cut off work in
    // progress.
    EXPECT_EQ(take(), (Journal{released("A", kControl)}));
    EXPECT_EQ(manager.activeTool(false), a);

    // The first mouse release after it became idle ends it.
    manager.updateActiveTool();
    EXPECT_TRUE(journal.empty());
    a->busy = false;
    manager.updateActiveTool();
    EXPECT_EQ(take(), (Journal{"A.deactivate", "changed:S"}));
}

TEST_F(ToolManagerTest, ConsumedKeyNeverChangesTheMomentaryTool)
{
    add("S");
    auto a = add("A", {kControl});
    add("B", {kControl, kShift});
    press(kControl);
    a->consumes = {kShift};
    take();

    press(kShift);
    // Control and Shift would match B, but a key the active tool consumes ends the handling there,
    // with a state signal in place of a search.
    EXPECT_EQ(take(), (Journal{pressed("A", kShift), "state:A"}));
    EXPECT_EQ(manager.activeTool(false), a);
}

TEST_F(ToolManagerTest, UnmatchedUpdateSignalsTheSelectedToolEveryTime)
{
    add("S");
    manager.updateActiveTool();
    manager.updateActiveTool();
    // With no keys held nothing matches, and the selected tool is signalled on each call even
    // though it did not change.
    EXPECT_EQ(take(), (Journal{"changed:S", "changed:S"}));
}

TEST_F(ToolManagerTest, RemovingTheMomentaryToolDropsItWithoutDeactivation)
{
    add("S");
    auto a = add("A", {kControl});
    press(kControl);
    take();

    manager.removeTool(a);
    // Unlike a selected tool, a momentary one is not deactivated on removal; the manager just
    // falls back to S and signals it.
    EXPECT_EQ(take(), (Journal{"changed:S"}));
    EXPECT_EQ(manager.activeTool(false)->id(), "S");
}

TEST_F(ToolManagerTest, HeldOverflowKeyDoesNotPassForEscape)
{
    add("S");
    add("E", {kEscape});
    // This key is held while Shift goes down. If it were recorded under Escape's entry, E would
    // match and become active.
    QKeyEvent letter(QEvent::KeyPress, 0x0416, Qt::NoModifier);
    QCoreApplication::sendEvent(&target, &letter);
    press(kShift);

    EXPECT_EQ(take(), (Journal{pressed("S", kShift), "changed:S"}));
    EXPECT_EQ(manager.activeTool(false)->id(), "S");
}

namespace {

// A plug-in library's factory as the loader hands it out: a bare QObject.
class FakeToolFactory : public ToolFactory
{
public:
    explicit FakeToolFactory(Journal& journal) : journal(journal) {}
    boost::shared_ptr<AbstractTool> create(std::string const& id) override
    {
        // An id the factory does not know gives an empty pointer, so a caller has to test the
        // result before using it.
        if (id != "draw")
            return {};
        return boost::make_shared<FakeTool>(journal, id);
    }
    Journal& journal;
};

} // namespace

TEST(ToolFactory, IsFoundByCastAndMakesTheToolsItKnows)
{
    Journal journal;
    FakeToolFactory factory(journal);
    QObject* loaded = &factory;
    // The cast starts from a plain QObject, so it succeeds only if the interface is declared to
    // Qt's meta-object system. The KeyFactory cast shows that an interface the object lacks gives
    // null.
    EXPECT_EQ(qobject_cast<Plugin*>(loaded), &factory);
    ToolFactory* tools = qobject_cast<ToolFactory*>(loaded);
    ASSERT_EQ(tools, &factory);
    EXPECT_EQ(qobject_cast<KeyFactory*>(loaded), nullptr);

    boost::shared_ptr<AbstractTool> tool = tools->create("draw");
    ASSERT_TRUE(tool);
    EXPECT_EQ(tool->id(), "draw");
    EXPECT_FALSE(tools->create("select"));
}
