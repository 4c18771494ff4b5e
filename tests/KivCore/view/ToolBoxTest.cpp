/*
 * Checks ToolBox, the window that lays out tool buttons from an XML configuration, and
 * AlternateToolButton, the button shared by the tools of a group. A test gives icons first, builds
 * a box from inline XML and then works through the box's tool manager, through view modes or
 * through simulated mouse events. Selection is compared on the tool manager and on the button, and
 * a group's popup is read through the ids of its buttons that are not hidden. The hold timer is
 * fired by hand, so the tests don't depend on real time.
 */
#include "tests/KivCore/view/ButtonTestSupport.h"

#include "KivCore/view/ToolBox.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QGridLayout>
#include <QSettings>
#include <QTest>
#include <QTimer>

using namespace KivSystem;
using namespace KivTest;

namespace {

// A button's place in the grid, without the row span, which the tests do not look at.
struct BoxCell
{
    int row;
    int column;
    int columnSpan;
    bool operator==(BoxCell const& other) const
    {
        return row == other.row && column == other.column && columnSpan == other.columnSpan;
    }
};

// Lets a failed comparison print the cells in readable form instead of raw bytes.
std::ostream& operator<<(std::ostream& out, BoxCell const& cell)
{
    return out << "(" << cell.row << "," << cell.column << " span " << cell.columnSpan << ")";
}

// Reads the position back from the parent's grid layout. A widget that is not in a grid gives
// (-1,-1 span 0), which equals no expected cell, so the comparison fails instead of crashing. The
// widget must have a parent.
BoxCell cellOf(QWidget* widget)
{
    auto* grid = qobject_cast<QGridLayout*>(widget->parentWidget()->layout());
    int row = -1, column = -1, rowSpan = 0, columnSpan = 0;
    const int index = grid ? grid->indexOf(widget) : -1;
    if (index >= 0)
        grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
    return {row, column, columnSpan};
}

const Qt::WindowFlags kQtAddedHints = Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;

// What the plug-in's factory was asked to make.
QStringList creations()
{
    return takePluginJournal().filter(QStringLiteral("create:"));
}

// The hold timer's time is up, without waiting for it.
void fireTimeout(QTimer* timer)
{
    // QTimer::timeout takes a private argument and cannot be emitted from outside, so it is
    // invoked by name. The direct connection runs the slots before this returns, and the timer
    // need not be running.
    QMetaObject::invokeMethod(timer, "timeout", Qt::DirectConnection);
}

std::string selected(ToolBox& box)
{
    const auto tool = box.toolManager()->activeTool(true);
    return tool ? tool->id() : std::string();
}

// The popup buttons of an alternate button that are not hidden, by tool id.
QStringList shownInPopup(AlternateToolButton* button)
{
    QStringList ids;
    for (auto* child : button->popup()->findChildren<ToolBoxButton*>()) {
        // isVisible would be false for every button while the popup is closed. isHidden tells
        // whether the button itself was hidden, which is what marks the tool now on the main
        // button.
        if (!child->isHidden())
            ids << QString::fromStdString(child->tool()->id());
    }
    return ids;
}

class ToolBoxTest : public ::testing::Test
{
protected:
    // Drops plug-in calls recorded by earlier tests, because creations() is compared as a complete
    // list.
    ToolBoxTest() { takePluginJournal(); }

    PanelSettingsGuard settings;
    IconFolder icons;
};

TEST_F(ToolBoxTest, WindowTitleFlagsAndFirstToolSelected)
{
    icons.give({"a", "b"});
    ToolBox box(viewConfig("<toolbox>" + tool("a") + tool("b") + "</toolbox>"));
    EXPECT_EQ(box.windowTitle(), QStringLiteral("Tool Box"));
    // Replaced, not added to: these two flags and the hints Qt itself adds to a tool window.
    EXPECT_EQ(box.windowFlags() & ~kQtAddedHints, Qt::Tool | Qt::MSWindowsFixedSizeDialogHint);
    EXPECT_TRUE(box.testAttribute(Qt::WA_AlwaysShowToolTips));
    EXPECT_EQ(selected(box), "a");
    ASSERT_NE(box.getButton("a"), nullptr);
    EXPECT_TRUE(box.getButton("a")->isChecked());
    EXPECT_EQ(box.getButton("a")->objectName(), QStringLiteral("tb"));
    EXPECT_EQ(box.getButton("a")->toolTip(), QStringLiteral("Tool a"));
    EXPECT_EQ(box.getButton("a")->iconSize(), QSize(22, 22));
}

TEST_F(ToolBoxTest, ButtonsFlowIntoTheGrid)
{
    struct Row
    {
        const char* name;
        QString body;
        std::vector<std::pair<std::string, BoxCell>> cells;
    };
    const QString seven = tool("t1") + tool("t2") + tool("t3") + tool("t4") + tool("t5") + tool("t6") + tool("t7");
    // Cells are row, column and column span, filled row by row. With three columns t7 has index 6
    // and lands in row 6 / 3 = 2, column 6 % 3 = 0; with four columns t5 has index 4 and starts
    // row 1. A configured 2 still puts t3 in column 2, so three columns are in use. A line takes a
    // row of its own: tools in row 0, line in row 1, t3 in row 2.
    const std::vector<Row> rows = {
        {"two columns read as three", "<toolbox columns=\"2\">" + tool("t1") + tool("t2") + tool("t3") + tool("t4") + "</toolbox>",
         {{"t1", {0, 0, 1}}, {"t3", {0, 2, 1}}, {"t4", {1, 0, 1}}}},
        {"seven tools in three columns", "<toolbox columns=\"3\">" + seven + "</toolbox>",
         {{"t3", {0, 2, 1}}, {"t4", {1, 0, 1}}, {"t6", {1, 2, 1}}, {"t7", {2, 0, 1}}}},
        {"four columns", "<toolbox columns=\"4\">" + seven + "</toolbox>",
         {{"t4", {0, 3, 1}}, {"t5", {1, 0, 1}}}},
        {"a line starts a new row", "<toolbox>" + tool("t1") + tool("t2") + "<separator type=\"hline\"/>" + tool("t3") + "</toolbox>",
         {{"t2", {0, 1, 1}}, {"t3", {2, 0, 1}}}},
        {"an unknown separator adds nothing", "<toolbox>" + tool("t1") + "<separator type=\"vline\"/>" + tool("t2") + "</toolbox>",
         {{"t2", {0, 1, 1}}}},
    };
    // One set of icons serves all rows; without it the tools would get no buttons and getButton
    // would return null.
    icons.give({"t1", "t2", "t3", "t4", "t5", "t6", "t7"});
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        ToolBox box(viewConfig(row.body));
        for (auto const& expected : row.cells) {
            QAbstractButton* button = box.getButton(expected.first);
            ASSERT_NE(button, nullptr) << expected.first;
            EXPECT_EQ(cellOf(button), expected.second) << expected.first;
        }
    }
}

TEST_F(ToolBoxTest, HorizontalLineSpansEveryColumn)
{
    icons.give({"t1", "t2", "t3"});
    ToolBox box(viewConfig("<toolbox columns=\"4\">" + tool("t1") + tool("t2") + "<separator type=\"hline\"/>" + tool("t3") + "</toolbox>"));
    QFrame* line = nullptr;
    for (auto* frame : box.findChildren<QFrame*>()) {
        // Other widgets of the box may derive from QFrame too, so the line is picked out by its
        // shape.
        if (frame->frameShape() == QFrame::HLine)
            line = frame;
    }
    ASSERT_NE(line, nullptr);
    // The span is the column count 4, although just two tools stand in the row above the line.
    EXPECT_EQ(cellOf(line), (BoxCell{1, 0, 4}));
}

TEST_F(ToolBoxTest, ToolsAreMadeOnceAndSkippedWhenUnusable)
{
    icons.give({"a", "b"});
    ToolBox box(viewConfig("<toolbox>" + tool("a") + tool("") + tool("unknown") +
                           "<tool id=\"lost\" xlink:href=\"#missing\"/></toolbox>"
                           "<toolbox>" + tool("a") + tool("b") + "</toolbox>"));
    // One tool object serves both sets; the factory is not asked twice.
    EXPECT_EQ(creations(), QStringList({"create:a", "create:unknown", "create:b"}));
    EXPECT_EQ(box.toolManager()->getTool("unknown"), nullptr);
    EXPECT_EQ(box.toolManager()->getTool("lost"), nullptr);
    EXPECT_NE(box.toolManager()->getTool("b"), nullptr);
    // b sits in the second set only, which is not shown.
    EXPECT_EQ(box.getButton("b"), nullptr);
}

TEST_F(ToolBoxTest, ToolWithoutIconIsManagedWithoutButton)
{
    icons.give({"a"});
    ToolBox box(viewConfig("<toolbox>" + tool("plain") + tool("a") + "</toolbox>"));
    auto plain = box.toolManager()->getTool("plain");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(box.getButton("plain"), nullptr);
    // A tool without a button takes no cell, so a moves up into the first one.
    EXPECT_EQ(cellOf(box.getButton("a")), (BoxCell{0, 0, 1}));
    box.toolManager()->selectTool(plain);
    // Having no button does not stop a tool from being selected.
    EXPECT_EQ(selected(box), "plain");
}

TEST_F(ToolBoxTest, GroupSharesOneAlternateButton)
{
    icons.give({"a", "b", "c"});
    ToolBox box(viewConfig("<toolbox>" + tool("a", "group=\"g\"") + tool("c") + tool("b", "group=\"g\"") + "</toolbox>"));
    auto* alternate = qobject_cast<AlternateToolButton*>(box.getButton("a"));
    ASSERT_NE(alternate, nullptr);
    EXPECT_EQ(box.getButton("b"), alternate);
    EXPECT_EQ(alternate->objectName(), QStringLiteral("tb"));
    EXPECT_EQ(cellOf(alternate), (BoxCell{0, 0, 1}));
    // The second tool of the group takes no cell: a is at column 0, c follows at column 1, and b
    // joins the button of a.
    EXPECT_EQ(cellOf(box.getButton("c")), (BoxCell{0, 1, 1}));
    EXPECT_EQ(alternate->popup()->windowFlags(), Qt::Popup | Qt::FramelessWindowHint);
    // The popup offers the group's tools except the one now on the main button.
    EXPECT_EQ(shownInPopup(alternate), QStringList({"b"}));

    // Selecting a tool of the group puts it on the shared button, and the tool it replaces becomes
    // available in the popup.
    box.toolManager()->selectTool(box.toolManager()->getTool("b"));
    EXPECT_EQ(alternate->tool()->id(), "b");
    EXPECT_EQ(alternate->toolTip(), QStringLiteral("Tool b"));
    EXPECT_EQ(shownInPopup(alternate), QStringList({"a"}));

    // Choosing from the popup selects through the box.
    ToolBoxButton* popupA = alternate->popup()->findChildren<ToolBoxButton*>().first();
    ASSERT_EQ(popupA->tool()->id(), "a");
    // The signal is emitted directly, which works without opening the popup or aiming a mouse
    // event at it.
    Q_EMIT popupA->pressed();
    EXPECT_EQ(selected(box), "a");
    EXPECT_EQ(alternate->tool()->id(), "a");
    EXPECT_EQ(shownInPopup(alternate), QStringList({"b"}));
}

TEST_F(ToolBoxTest, ThirdToolOfAGroupJoinsThePopup)
{
    icons.give({"a", "b", "c"});
    ToolBox box(viewConfig("<toolbox>" + tool("a", "group=\"g\"") + tool("b", "group=\"g\"") + tool("c", "group=\"g\"") + "</toolbox>"));
    auto* alternate = qobject_cast<AlternateToolButton*>(box.getButton("c"));
    ASSERT_NE(alternate, nullptr);
    EXPECT_EQ(shownInPopup(alternate), QStringList({"b", "c"}));
}

TEST_F(ToolBoxTest, ViewModeChoosesTheSet)
{
    struct Row
    {
        int mode;
        const char* shownTool; // nullptr: no set is shown
    };
    icons.give({"a", "b", "c"});
    ToolBox box(viewConfig("<toolbox mode=\"0x1\">" + tool("a") + "</toolbox>"
                           "<toolbox mode=\"6\">" + tool("b") + "</toolbox>"
                           "<toolbox mode=\"nonsense\">" + tool("c") + "</toolbox>"));
    ModeScene scene;
    // Sets are tried in order and the first fit is shown. Mode 2 lies in 6 and gives b; 8 lies in
    // neither 1 nor 6 and falls to the set whose mode is no number; 0 has no bits to miss and
    // gives the first set, a.
    for (Row const& row : std::vector<Row>{{2, "b"}, {1, "a"}, {6, "b"}, {8, "c"}, {0, "a"}}) {
        SCOPED_TRACE(row.mode);
        scene.modeFilter.mode = row.mode;
        box.setViewMode(scene);
        // getButton looks in the shown set alone, so a non-null answer tells which set is up.
        for (const char* id : {"a", "b", "c"})
            EXPECT_EQ(box.getButton(id) != nullptr, row.shownTool && std::string(id) == row.shownTool) << id;
    }
}

TEST_F(ToolBoxTest, ModeMatchingNoSetHidesAll)
{
    icons.give({"a", "b"});
    ToolBox box(viewConfig("<toolbox mode=\"1\">" + tool("a") + "</toolbox><toolbox mode=\"2\">" + tool("b") + "</toolbox>"));
    // Without this the buttons would be invisible anyway and the check at the end would prove
    // nothing.
    box.show();
    ModeScene scene;
    // Bit 4 is in neither mask 1 nor mask 2, and here no set without a mode is left to fall back
    // on.
    scene.modeFilter.mode = 4;
    box.setViewMode(scene);
    EXPECT_EQ(box.getButton("a"), nullptr);
    EXPECT_EQ(box.getButton("b"), nullptr);
    for (auto* button : box.findChildren<ToolBoxButton*>())
        EXPECT_FALSE(button->isVisible());
}

TEST_F(ToolBoxTest, DisabledCheckedToolHandsOverToTheFirstButton)
{
    icons.give({"a", "b", "c"});
    ToolBox box(viewConfig("<toolbox>" + tool("a") + tool("b", "mode=\"1\"") + tool("c", "mode=\"3\"") + "</toolbox>"));
    box.toolManager()->selectTool(box.toolManager()->getTool("b"));
    ModeScene scene;
    scene.modeFilter.mode = 1;
    box.setViewMode(scene);
    EXPECT_EQ(selected(box), "b");
    EXPECT_TRUE(box.getButton("b")->isEnabled());

    // Mode 2 is not in b's mask 1 but is in c's mask 3, so b is disabled and c stays enabled. The
    // selection still goes to a, the first button, rather than to b's neighbour.
    scene.modeFilter.mode = 2;
    box.setViewMode(scene);
    EXPECT_FALSE(box.getButton("b")->isEnabled());
    EXPECT_TRUE(box.getButton("c")->isEnabled());
    EXPECT_EQ(selected(box), "a");
    EXPECT_TRUE(box.getButton("a")->isChecked());
}

TEST_F(ToolBoxTest, ShortPressHoldAndRightClick)
{
    icons.give({"a", "b", "c"});
    // c comes first for two reasons: it is the selected tool at the start, so that the press on a
    // is seen to change something, and it keeps the group's button away from the left edge.
    ToolBox box(viewConfig("<toolbox>" + tool("c") + tool("a", "group=\"g\"") + tool("b", "group=\"g\"") + "</toolbox>"));
    box.show();
    auto* alternate = qobject_cast<AlternateToolButton*>(box.getButton("a"));
    ASSERT_NE(alternate, nullptr);
    ASSERT_EQ(selected(box), "c");

    // A short press selects on the press and opens nothing.
    QTest::mousePress(alternate, Qt::LeftButton);
    EXPECT_EQ(selected(box), "a");
    EXPECT_TRUE(alternate->holdTimer()->isActive());
    EXPECT_EQ(alternate->holdTimer()->interval(), 100);
    // Releasing before the 100 ms are over stops the timer, and that is what keeps a short press
    // from opening the popup.
    QTest::mouseRelease(alternate, Qt::LeftButton);
    EXPECT_FALSE(alternate->holdTimer()->isActive());
    EXPECT_FALSE(alternate->popup()->isVisible());

    // Held: the popup opens to the right of a button away from the left edge.
    QTest::mousePress(alternate, Qt::LeftButton);
    fireTimeout(alternate->holdTimer());
    EXPECT_TRUE(alternate->popup()->isVisible());
    EXPECT_EQ(alternate->popup()->pos(), alternate->mapToGlobal(QPoint(alternate->width(), 0)));
    // The popup has to be closed again so that the right click below is seen to open it anew.
    alternate->popup()->hide();
    QTest::mouseRelease(alternate, Qt::LeftButton);

    // A right click opens the popup where the mouse is.
    const QPoint at(3, 4);
    QTest::mouseRelease(alternate, Qt::RightButton, Qt::NoModifier, at);
    EXPECT_TRUE(alternate->popup()->isVisible());
    EXPECT_EQ(alternate->popup()->pos(), alternate->mapToGlobal(at));
    alternate->popup()->hide();
    // The popup must not leave the main button stuck in its pressed look.
    EXPECT_FALSE(alternate->isDown());
}

TEST_F(ToolBoxTest, HeldButtonOfTheLeftColumnOpensToTheLeft)
{
    icons.give({"a", "b"});
    ToolBox box(viewConfig("<toolbox>" + tool("a", "group=\"g\"") + tool("b", "group=\"g\"") + "</toolbox>"));
    box.show();
    auto* alternate = qobject_cast<AlternateToolButton*>(box.getButton("a"));
    ASSERT_NE(alternate, nullptr);
    // The side is chosen by how close the button is to the left edge of the box, so the test first
    // makes sure that it really is close.
    ASSERT_LT(alternate->x(), 10);
    fireTimeout(alternate->holdTimer());
    EXPECT_TRUE(alternate->popup()->isVisible());
    // Moving left by the popup's own width puts its right edge at the button's left edge.
    EXPECT_EQ(alternate->popup()->pos(),
              alternate->mapToGlobal(QPoint(0, 0)) - QPoint(alternate->popup()->width(), 0));
    alternate->popup()->hide();
}

TEST_F(ToolBoxTest, ToggleActionPositionAndToolTips)
{
    icons.give({"a"});
    QPoint where;
    {
        ToolBox box(viewConfig("<toolbox>" + tool("a") + "</toolbox>"));
        box.move(40, 50);
        box.hide();
        QAction action;
        action.setCheckable(true);
        action.setChecked(true);
        box.setToggleViewAction(&action);
        // Not aligned with the action when it is set.
        EXPECT_FALSE(box.isVisible());
        // This unchecks the action, which asks for a hidden box, and the box is hidden already.
        // The second trigger checks it again and shows the box.
        action.trigger();
        EXPECT_FALSE(box.isVisible());
        action.trigger();
        EXPECT_TRUE(box.isVisible());
        // The link works both ways: closing the window unchecks the action, so the menu does not
        // claim that the box is open.
        box.close();
        EXPECT_FALSE(action.isChecked());

        // The tip is emptied by hand so that the text found after the language change must have
        // been fetched from the tool again.
        box.getButton("a")->setToolTip(QString());
        QEvent change(QEvent::LanguageChange);
        QCoreApplication::sendEvent(&box, &change);
        EXPECT_EQ(box.getButton("a")->toolTip(), QStringLiteral("Tool a"));
        where = box.pos();
    }
    // The position is looked up after the box is destroyed, and compared with what pos() last gave
    // rather than with (40, 50), since showing a window may shift it.
    EXPECT_EQ(QSettings().value(QStringLiteral("panels/ToolBox/Toolbox pos")).toPoint(), where);
}

TEST_F(ToolBoxTest, RemovingAToolOfAGroupDropsTheSharedButton)
{
    icons.give({"a", "b"});
    ToolBox box(viewConfig("<toolbox>" + tool("a", "group=\"g\"") + tool("b", "group=\"g\"") + "</toolbox>"));
    auto b = box.toolManager()->getTool("b");
    // The button belongs to the group as a whole, so removing one of its tools takes the button
    // from the other as well.
    box.toolManager()->removeTool(box.toolManager()->getTool("a"));
    EXPECT_EQ(box.getButton("b"), nullptr);
    EXPECT_EQ(box.toolManager()->getTool("a"), nullptr);
    // b stays managed, without a button.
    EXPECT_EQ(box.toolManager()->getTool("b"), b);
}

TEST_F(ToolBoxTest, EmptyConfigurationLeavesAnEmptyBox)
{
    ToolBox box(viewConfig(QString()));
    EXPECT_EQ(box.getButton("a"), nullptr);
    // With no tools there is nothing to select, and building the box must cope with that.
    EXPECT_EQ(box.toolManager()->activeTool(true), nullptr);
}

} // namespace
