/*
 * Checks the floating keypad window that lays out key buttons in a grid from the first keypad
 * element of a configuration. The tests write icons, build a keypad from inline text, act on its
 * key manager or its buttons, and read back grid cells, button states and the plugin calls. State
 * flows both ways: the manager enables, hides or removes buttons, while a click or a shortcut ends
 * in a trigger of the key. Buttons start disabled, so a test that clicks must enable the keys
 * first.
 */
#include "tests/KivCore/view/ButtonTestSupport.h"

#include "KivCore/view/Keypad.h"
#include "KivCore/view/KeyboardMonitor.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QGridLayout>
#include <QSettings>
#include <QTest>

using namespace KivSystem;
using namespace KivTest;

namespace {

struct Cell
{
    int row, column, rowSpan, columnSpan;
    bool operator==(Cell const& o) const
    {
        return row == o.row && column == o.column && rowSpan == o.rowSpan && columnSpan == o.columnSpan;
    }
};

// Lets a failed comparison print the cell in readable form in place of raw bytes.
std::ostream& operator<<(std::ostream& out, Cell const& c)
{
    return out << "(" << c.row << "," << c.column << " spans " << c.rowSpan << "x" << c.columnSpan << ")";
}

Cell cellOf(Keypad& keypad, QWidget* button)
{
    auto* grid = qobject_cast<QGridLayout*>(keypad.layout());
    // These values remain when the layout is no grid or does not hold the button; no real cell has
    // a negative row, so such a miss cannot match an expected one.
    Cell cell{-1, -1, 0, 0};
    const int index = grid ? grid->indexOf(button) : -1;
    if (index >= 0)
        grid->getItemPosition(index, &cell.row, &cell.column, &cell.rowSpan, &cell.columnSpan);
    return cell;
}

class KeypadTest : public ::testing::Test
{
protected:
    KeypadTest() { takePluginJournal(); }

    KeyTablesGuard keyTables;
    PanelSettingsGuard settings;
    IconFolder icons;
};

TEST_F(KeypadTest, KeysSitAtTheirCellsWithSpansOfAtLeastOne)
{
    struct Row
    {
        const char* id;
        const char* attributes;
        Cell cell;
    };
    // Missing or unusable numbers fall back to 0 for a position and 1 for a span. 65535 is the
    // largest position shown to be kept, while 70000 becomes 0 and is not wrapped to 70000 - 65536
    // = 4464. "plain" and "junk" both end up in cell (0, 0), and each keeps its own button.
    const std::vector<Row> rows = {
        {"plain", "", {0, 0, 1, 1}},
        {"zero", "row=\"1\" column=\"2\" rowSpan=\"0\" columnSpan=\"0\"", {1, 2, 1, 1}},
        {"wide", "row=\"2\" column=\"0\" rowSpan=\"2\" columnSpan=\"3\"", {2, 0, 2, 3}},
        {"junk", "row=\"x\" column=\"70000\" rowSpan=\"-1\"", {0, 0, 1, 1}},
        {"far", "row=\"65535\" column=\"4\"", {65535, 4, 1, 1}},
    };
    QString body = "<keypad spacing=\"2\" margin=\"3\" button-style=\"color: red\">";
    for (Row const& row : rows) {
        icons.give({row.id});
        body += key(row.id, row.attributes);
    }
    Keypad keypad(viewConfig(body + "</keypad>"));
    EXPECT_EQ(keypad.windowTitle(), QStringLiteral("Keypad"));
    EXPECT_EQ(keypad.windowType(), Qt::Tool);
    EXPECT_TRUE(keypad.windowFlags() & Qt::MSWindowsFixedSizeDialogHint);
    EXPECT_EQ(keypad.layout()->spacing(), 2);
    // The single margin value applies to all four sides.
    EXPECT_EQ(keypad.layout()->contentsMargins(), QMargins(3, 3, 3, 3));
    for (Row const& row : rows) {
        SCOPED_TRACE(row.id);
        QAbstractButton* button = keypad.getButton(row.id);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(cellOf(keypad, button), row.cell);
        EXPECT_EQ(button->styleSheet(), QStringLiteral("color: red"));
        EXPECT_EQ(button->toolTip(), QStringLiteral("Key ") + row.id);
    }
}

TEST_F(KeypadTest, GroupSharesTheFirstKeysButton)
{
    icons.give({"r1", "r2", "other"});
    // "r2" asks for column 1 but gets no button of its own, so three keys make two buttons.
    Keypad keypad(viewConfig("<keypad>" + key("r1", "group=\"rot\"") + key("r2", "group=\"rot\" column=\"1\"") +
                             key("other", "column=\"2\"") + "</keypad>"));
    QAbstractButton* shared = keypad.getButton("r1");
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(keypad.getButton("r2"), shared);
    EXPECT_EQ(keypad.findChildren<KeypadButton*>().size(), 2);
    keypad.keypadManager()->setAllKeyEnable(true);
    // The shared button stands for the first key of the group: the click triggers "r1" and not
    // "r2".
    shared->click();
    EXPECT_EQ(pluginCalls(), QStringList({"r1.trigger"}));
}

TEST_F(KeypadTest, ButtonsStartDisabledAndFollowTheirKeys)
{
    icons.give({"a", "b"});
    Keypad keypad(viewConfig("<keypad>" + key("a") + key("b", "column=\"1\"") + "</keypad>"));
    // An unshown window would make every button count as invisible, and the check on "b" below
    // would then prove nothing.
    keypad.show();
    QAbstractButton* a = keypad.getButton("a");
    ASSERT_NE(a, nullptr);
    EXPECT_FALSE(a->isEnabled());
    EXPECT_FALSE(a->isCheckable());
    // Nothing is clicked at construction.
    EXPECT_TRUE(pluginCalls().isEmpty());

    KeypadManager* manager = keypad.keypadManager();
    manager->setAllKeyEnable(true);
    EXPECT_TRUE(a->isEnabled());
    manager->setKeyVisible(manager->getKey("b"), false);
    EXPECT_FALSE(keypad.getButton("b")->isVisible());
    manager->setKeyEnable(manager->getKey("a"), false);
    EXPECT_FALSE(a->isEnabled());
}

TEST_F(KeypadTest, OnlyTheFirstKeypadElementCountsAndKeysWithoutIconHaveNoButton)
{
    icons.give({"a", "b"});
    // "bare" has a key but no icon, so the manager knows it and there is no button. "unknown"
    // yields no key at all. The second keypad element is skipped entirely, so "b" is missing from
    // both places even though its icon exists.
    Keypad keypad(viewConfig("<keypad>" + key("a") + key("bare") + key("") + key("unknown") +
                             "</keypad><keypad>" + key("b") + "</keypad>"));
    EXPECT_NE(keypad.getButton("a"), nullptr);
    EXPECT_EQ(keypad.getButton("b"), nullptr);
    EXPECT_EQ(keypad.keypadManager()->getKey("b"), nullptr);
    ASSERT_NE(keypad.keypadManager()->getKey("bare"), nullptr);
    EXPECT_EQ(keypad.getButton("bare"), nullptr);
    EXPECT_EQ(keypad.keypadManager()->getKey("unknown"), nullptr);
}

TEST_F(KeypadTest, ToggleActionIsAppliedAtOnceAndPositionStored)
{
    icons.give({"a"});
    QPoint where;
    {
        Keypad keypad(viewConfig("<keypad>" + key("a") + "</keypad>"));
        keypad.move(30, 20);
        keypad.show();
        QAction action;
        action.setCheckable(true);
        // The action is still unchecked, so the visible keypad is hidden right away, without
        // waiting for a toggle. From then on the two stay in step: triggering the action shows the
        // keypad, and closing the keypad unchecks the action.
        keypad.setToggleViewAction(&action);
        EXPECT_FALSE(keypad.isVisible());
        action.trigger();
        EXPECT_TRUE(keypad.isVisible());
        keypad.close();
        EXPECT_FALSE(action.isChecked());
        where = keypad.pos();
    }
    // Read once the keypad has been destroyed; the position must match the one it had after
    // closing.
    EXPECT_EQ(QSettings().value(QStringLiteral("panels/Keypad/Keypad pos")).toPoint(), where);
}

TEST_F(KeypadTest, RemovingAKeyOfAGroupDropsTheSharedButton)
{
    icons.give({"r1", "r2"});
    Keypad keypad(viewConfig("<keypad>" + key("r1", "group=\"rot\"") + key("r2", "group=\"rot\"") + "</keypad>"));
    KeypadManager* manager = keypad.keypadManager();
    // Holds on to the key so that the last check can show the manager still has this same object.
    auto r2 = manager->getKey("r2");
    // Removing one key of the group deletes the button at once, with no return to the event loop.
    // "r2" stays managed but has lost its button.
    manager->removeKey(manager->getKey("r1"));
    EXPECT_TRUE(keypad.findChildren<KeypadButton*>().isEmpty());
    EXPECT_EQ(keypad.getButton("r2"), nullptr);
    EXPECT_EQ(manager->getKey("r2"), r2);
}

TEST_F(KeypadTest, HeldShortcutPressesThenClicksTheButton)
{
    icons.give({"k"});
    // Must be in place before the keypad creates its keys for this test, and is reset at the end
    // so that later tests in the same process start without it.
    qApp->setProperty("kivtest.shortcuts", QVariantMap{{"k", static_cast<unsigned int>(Qt::Key_F7)}});
    Keypad keypad(viewConfig("<keypad>" + key("k") + "</keypad>"));
    keypad.show();
    keypad.keypadManager()->setAllKeyEnable(true);
    QAbstractButton* button = keypad.getButton("k");
    ASSERT_NE(button, nullptr);
    pluginCalls();

    // The press leaves the button down without a trigger; the release below lets it up and
    // triggers the key once.
    Q_EMIT KeyBoardFill::instance()->keyChanged(true, Qt::Key_F7);
    EXPECT_TRUE(button->isDown());
    EXPECT_TRUE(pluginCalls().isEmpty());
    Q_EMIT KeyBoardFill::instance()->keyChanged(false, Qt::Key_F7);
    EXPECT_FALSE(button->isDown());
    EXPECT_EQ(pluginCalls(), QStringList({"k.trigger"}));
    qApp->setProperty("kivtest.shortcuts", QVariant());
}

} // namespace
