/*
 * Checks how a ToolBarManager turns an XML view configuration into tool bars on a main window, and
 * how scene modes, the user's toggles and tool selection then act on them. A test writes its
 * configuration inline, builds a manager on the fixture's window and drives it through
 * updateVisibility, clicks or the inner tool manager. The results are read back from two sides,
 * the selected tool's id and the check marks of the actions. Icons have to be given before the
 * manager is built, because a tool without one gets no action.
 */
#include "tests/KivCore/view/ButtonTestSupport.h"

#include "KivCore/view/ToolBarManager.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QActionGroup>
#include <QMainWindow>
#include <QSettings>
#include <QToolBar>
#include <QToolButton>

using namespace KivSystem;
using namespace KivTest;

namespace {

QStringList names(QList<QToolBar*> const& bars)
{
    QStringList result;
    for (QToolBar* bar : bars)
        result << bar->objectName();
    return result;
}

// Finds a bar by its object name, which is either the configured id or the generated ordinal name.
// An unknown name gives null, so a test that dereferences the result at once relies on its own
// configuration having that bar.
QToolBar* bar(ToolBarManager& manager, QString const& name)
{
    for (QToolBar* candidate : manager.toolBars()) {
        if (candidate->objectName() == name)
            return candidate;
    }
    return nullptr;
}

std::string selected(ToolBarManager& manager)
{
    // Passing true asks for the selected tool and leaves out one that is active merely while its
    // keys are held. The empty string stands for no selection.
    const auto tool = manager.toolManager()->activeTool(true);
    return tool ? tool->id() : std::string();
}

QAction* actionOf(ToolBarManager& manager, std::string const& id)
{
    QAbstractButton* button = manager.getButton(id);
    return button ? qobject_cast<QToolButton*>(button)->defaultAction() : nullptr;
}

class ToolBarManagerTest : public ::testing::Test
{
protected:
    // Throws away what earlier tests left in the plug-in journal, so that a test looking at create
    // entries sees just its own.
    ToolBarManagerTest() { takePluginJournal(); }

    // A child widget is not visible while its window is hidden, so the isVisible checks on bars
    // need the window shown first.
    void SetUp() override { window.show(); }

    // Members are destroyed in reverse order, so the window goes first and the settings guard
    // last, after the managers local to a test have gone too.
    PanelSettingsGuard settings;
    IconFolder icons;
    QMainWindow window;
};

TEST_F(ToolBarManagerTest, BarsAreNamedByIdOrOrdinal)
{
    ToolBarManager manager(viewConfig("<toolbar title=\"Selection\"/><toolbar/><toolbar id=\"draw\"/><other/><toolbar/>"),
                           &window);
    // The ordinal counts toolbar elements, including those with an id: draw is the third and uses
    // up 3, so the last bar is 4. The other element is not counted.
    EXPECT_EQ(names(manager.toolBars()), QStringList({"toolbar__1", "toolbar__2", "draw", "toolbar__4"}));
    QStringList toggles;
    for (QToolBar* each : manager.toolBars()) {
        toggles << each->toggleViewAction()->objectName();
        EXPECT_EQ(window.toolBarArea(each), Qt::TopToolBarArea);
        EXPECT_EQ(each->parent(), &window);
    }
    EXPECT_EQ(toggles, QStringList({"show_toolbar__1", "show_toolbar__2", "show_draw", "show_toolbar__4"}));
    EXPECT_EQ(manager.toolBars().first()->windowTitle(), QStringLiteral("Selection"));
    EXPECT_EQ(manager.parent(), &window);
}

TEST_F(ToolBarManagerTest, ModesDecideWhichBarsAreShown)
{
    // The mode texts cover the ways of writing a number: 0x6 is hexadecimal, 010 is read as octal
    // and means 8, and many is no number at all, which leaves that bar without a restriction.
    ToolBarManager manager(viewConfig("<toolbar id=\"six\" mode=\"0x6\"/><toolbar id=\"zero\" mode=\"0\"/>"
                                      "<toolbar id=\"any\" mode=\"many\"/><toolbar id=\"octal\" mode=\"010\"/>"),
                           &window);
    struct Row
    {
        int mode;
        bool six, zero, any, octal;
    };
    ModeScene scene;
    // A bar shows when all bits of the scene's mode lie in its mask. Mode 10 is 8 + 2: for mask 6
    // the common bits are 2, not 10, so six is hidden, and octal with mask 8 is hidden as well.
    // Mode 0 has no bits to miss and shows all four bars, even the one with mask 0.
    for (Row const& row : std::vector<Row>{{0, true, true, true, true},
                                           {2, true, false, true, false},
                                           {4, true, false, true, false},
                                           {6, true, false, true, false},
                                           {1, false, false, true, false},
                                           {8, false, false, true, true},
                                           {10, false, false, true, false}}) {
        SCOPED_TRACE(row.mode);
        scene.modeFilter.mode = row.mode;
        manager.updateVisibility(&scene);
        EXPECT_EQ(bar(manager, "six")->isVisible(), row.six);
        EXPECT_EQ(bar(manager, "zero")->isVisible(), row.zero);
        EXPECT_EQ(bar(manager, "any")->isVisible(), row.any);
        EXPECT_EQ(bar(manager, "octal")->isVisible(), row.octal);
        // The toggle action follows the mode, so the user cannot call up a bar that the current
        // mode rules out.
        EXPECT_EQ(bar(manager, "six")->toggleViewAction()->isEnabled(), row.six);
    }
}

TEST_F(ToolBarManagerTest, OnlyTrueBreaksTheRow)
{
    ToolBarManager manager(viewConfig("<toolbar id=\"a\"/><toolbar id=\"b\" break=\"true\"/>"
                                      "<toolbar id=\"c\" break=\"True\"/><toolbar id=\"d\" break=\"yes\"/>"),
                           &window);
    EXPECT_TRUE(window.toolBarBreak(bar(manager, "b")));
    // The attribute is compared as exact text: neither a capital letter nor another word for yes
    // starts a new row.
    EXPECT_FALSE(window.toolBarBreak(bar(manager, "c")));
    EXPECT_FALSE(window.toolBarBreak(bar(manager, "d")));
}

TEST_F(ToolBarManagerTest, ToolListedInTwoBarsIsOneAction)
{
    icons.give({"select", "a", "b"});
    ToolBarManager manager(viewConfig("<toolbar id=\"one\">" + tool("select") + tool("a") + "</toolbar>"
                                      "<toolbar id=\"two\">" + tool("b") + "<separator/>" + tool("a") + "</toolbar>"),
                           &window);
    // The factory is asked once per tool.
    EXPECT_EQ(takePluginJournal().filter("create:"), QStringList({"create:select", "create:a", "create:b"}));
    EXPECT_EQ(selected(manager), "select");
    QAction* a = actionOf(manager, "a");
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->isCheckable());
    EXPECT_EQ(a->data().toByteArray(), QByteArray("a"));
    EXPECT_EQ(a->toolTip(), QStringLiteral("Tool a"));
    EXPECT_TRUE(bar(manager, "one")->actions().contains(a));
    EXPECT_TRUE(bar(manager, "two")->actions().contains(a));
    // The three actions are b, the separator and the shared a; a separator counts as an action of
    // its bar.
    EXPECT_EQ(bar(manager, "two")->actions().size(), 3);
    // The first bar's button.
    EXPECT_EQ(manager.getButton("a")->parent(), bar(manager, "one"));
    EXPECT_TRUE(actionOf(manager, "select")->isChecked());

    // A click in the second bar selects the tool and leaves one action checked.
    auto* buttonInTwo = qobject_cast<QAbstractButton*>(bar(manager, "two")->widgetForAction(a));
    // widgetForAction gives the button that this bar made for the shared action. getButton would
    // not do here, since it answers with the button in bar one.
    ASSERT_NE(buttonInTwo, nullptr);
    buttonInTwo->click();
    EXPECT_EQ(selected(manager), "a");
    EXPECT_TRUE(manager.getButton("a")->isChecked());
    EXPECT_FALSE(actionOf(manager, "select")->isChecked());

    // Selecting through the manager checks the action.
    manager.toolManager()->selectTool(manager.toolManager()->getTool("b"));
    EXPECT_EQ(selected(manager), "b");
    EXPECT_TRUE(actionOf(manager, "b")->isChecked());
    EXPECT_FALSE(a->isChecked());
    EXPECT_EQ(manager.getButton("nothing"), nullptr);
}

TEST_F(ToolBarManagerTest, ToolWithoutIconHasNoActionAndIsNotSelected)
{
    icons.give({"select"});
    ToolBarManager manager(viewConfig("<toolbar>" + tool("select") + tool("bare") + tool("") + tool("unknown") +
                                      "<tool id=\"lost\" xlink:href=\"#missing\"/></toolbar>"),
                           &window);
    auto bare = manager.toolManager()->getTool("bare");
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(manager.getButton("bare"), nullptr);
    // Of the five entries just select gets an action: bare has no icon, the empty and unknown ids
    // give no tool, and the reference of lost leads nowhere.
    EXPECT_EQ(manager.toolBars().first()->actions().size(), 1);
    manager.toolManager()->selectTool(bare);
    // Selecting bare is refused because it has no action. ToolBox differs here: it accepts a tool
    // without a button as the selected one.
    EXPECT_EQ(selected(manager), "select");
    EXPECT_EQ(manager.toolManager()->getTool("lost"), nullptr);
}

TEST_F(ToolBarManagerTest, CompanionImagesMakeTheStates)
{
    // The tool is given just the path of the plain image. The image for the checked state is found
    // by its name, with _down put before .tool.png, so both files must exist before the manager is
    // built.
    const QString path = icons.image("tools/move.tool.png", 32, Qt::red);
    icons.image("tools/move_down.tool.png", 32, Qt::green);
    icons.use("move", path);
    ToolBarManager manager(viewConfig("<toolbar>" + tool("move") + "</toolbar>"), &window);
    QAction* move = actionOf(manager, "move");
    ASSERT_NE(move, nullptr);
    const QIcon icon = move->icon();
    EXPECT_EQ(icon.pixmap(QSize(32, 32), QIcon::Normal, QIcon::Off).toImage().pixelColor(5, 5), QColor(Qt::red));
    EXPECT_EQ(icon.pixmap(QSize(32, 32), QIcon::Normal, QIcon::On).toImage().pixelColor(5, 5), QColor(Qt::green));
}

TEST_F(ToolBarManagerTest, WishesSurviveARestartAndOutliveHiding)
{
    const QByteArray config = viewConfig("<toolbar id=\"draw\"/><toolbar id=\"edit\"/>");
    ModeScene scene;
    {
        ToolBarManager manager(config, &window);
        manager.updateVisibility(&scene);
        // Triggering the toggle action stands for the user switching draw off, and this wish has
        // to survive the mode updates below.
        bar(manager, "draw")->toggleViewAction()->trigger();
        EXPECT_FALSE(bar(manager, "draw")->isVisible());

        // A null scene hides the bars and disables their toggles but does not count as a wish: the
        // next update with a scene brings edit back and leaves draw hidden.
        manager.updateVisibility(nullptr);
        EXPECT_FALSE(bar(manager, "edit")->isVisible());
        EXPECT_FALSE(bar(manager, "edit")->toggleViewAction()->isEnabled());
        manager.updateVisibility(&scene);
        EXPECT_TRUE(bar(manager, "edit")->isVisible());
        EXPECT_FALSE(bar(manager, "draw")->isVisible());
    }
    // Read after the first manager is gone, so that anything it saves on destruction is included.
    // Keys are bar ids, values say whether the user wants the bar.
    const QVariantMap stored = QSettings().value("panels/toolbars").toMap();
    EXPECT_EQ(stored, (QVariantMap{{"draw", false}, {"edit", true}}));

    // A new manager on the same window stands for the restart; it can know about draw from the
    // settings alone.
    ToolBarManager again(config, &window);
    again.updateVisibility(&scene);
    EXPECT_FALSE(bar(again, "draw")->isVisible());
    EXPECT_TRUE(bar(again, "edit")->isVisible());
}

TEST_F(ToolBarManagerTest, ModeChangeHidingTheCheckedToolTriggersTheFirstVisibleAction)
{
    icons.give({"select", "a", "b"});
    ToolBarManager manager(viewConfig("<toolbar id=\"one\" mode=\"1\">" + tool("select") + "</toolbar>"
                                      "<toolbar id=\"two\" mode=\"3\"><separator/>" + tool("a") + "</toolbar>"
                                      "<toolbar id=\"three\">" + tool("b") + "</toolbar>"),
                           &window);
    ModeScene scene;
    scene.modeFilter.mode = 1;
    // Mode 1 lies in both masks, 1 and 3, so the bar of the checked tool stays visible and the
    // selection is not touched.
    manager.updateVisibility(&scene);
    EXPECT_EQ(selected(manager), "select");

    // The first action met is bar two's separator: triggering it selects nothing.
    scene.modeFilter.mode = 2;
    manager.updateVisibility(&scene);
    EXPECT_EQ(selected(manager), "select");

    // Mode 4 lies in neither 1 nor 3. Bar three has no mode and remains, so its b is the first
    // visible action and takes over the selection.
    scene.modeFilter.mode = 4;
    manager.updateVisibility(&scene);
    EXPECT_EQ(selected(manager), "b");
    EXPECT_TRUE(actionOf(manager, "b")->isChecked());
}

TEST_F(ToolBarManagerTest, NothingIsChosenWhileTheWindowIsHidden)
{
    icons.give({"a"});
    ToolBarManager manager(viewConfig("<toolbar>" + tool("a") + "</toolbar>"), &window);
    window.hide();
    ModeScene scene;
    // With the window hidden no bar is visible, so this update finds no action to choose. The same
    // call after show() finds and selects a.
    manager.updateVisibility(&scene);
    EXPECT_FALSE(actionOf(manager, "a")->isChecked());
    window.show();
    manager.updateVisibility(&scene);
    EXPECT_TRUE(actionOf(manager, "a")->isChecked());
    EXPECT_EQ(selected(manager), "a");
}

TEST_F(ToolBarManagerTest, ToggleActionsAreRetitled)
{
    ToolBarManager manager(viewConfig("<toolbar title=\"Drawing\"/><toolbar title=\"drawing\"/><toolbar title=\"Cut View\"/>"),
                           &window);
    QStringList texts;
    for (QAction* action : manager.toggleViewActions())
        texts << action->text();
    // The second title differs from the first in case alone, and its action is left with an empty
    // text. It keeps its place in the list, so there are still three entries.
    EXPECT_EQ(texts, QStringList({"Drawing", "", "Cut View"}));
}

TEST_F(ToolBarManagerTest, EnablingActsOnlyWithoutAScene)
{
    ToolBarManager manager(viewConfig("<toolbar/><toolbar/>"), &window);
    ModeScene scene;
    // A call with a scene changes nothing, whatever the flag says. With a null scene the flag
    // reaches the bars and their toggle actions.
    manager.enabledToolBar(&scene, false);
    for (QToolBar* each : manager.toolBars())
        EXPECT_TRUE(each->isEnabled());
    manager.enabledToolBar(nullptr, false);
    for (QToolBar* each : manager.toolBars()) {
        EXPECT_FALSE(each->isEnabled());
        EXPECT_FALSE(each->toggleViewAction()->isEnabled());
    }
}

TEST_F(ToolBarManagerTest, LaterToolsAreManagedWithoutActions)
{
    icons.give({"a"});
    ToolBarManager manager(viewConfig("<toolbar>" + tool("a") + "</toolbar>"), &window);
    Journal journal;
    auto late = boost::make_shared<FakeTool>(journal, "late");
    manager.toolManager()->addTool(late);
    EXPECT_EQ(manager.toolManager()->getTool("late"), late);
    // Actions are made from the configuration while the manager is built. A tool added later can
    // be looked up but has no button.
    EXPECT_EQ(manager.getButton("late"), nullptr);
    auto a = manager.toolManager()->getTool("a");
    manager.toolManager()->removeTool(a);
    EXPECT_EQ(manager.toolManager()->getTool("a"), nullptr);
    // The action stays in the bar.
    EXPECT_NE(manager.getButton("a"), nullptr);
}

} // namespace
