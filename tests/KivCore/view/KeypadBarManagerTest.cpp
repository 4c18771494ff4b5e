/*
 * Checks the manager that turns the keypad elements of a view configuration into tool bars of a
 * main window. The tests build a manager from inline configuration text, drive it through its key
 * manager, scene updates or the shared key signal, then read bars, actions and button states.
 * Calls that reach a key are compared through pluginCalls(), and the bar wishes through QSettings.
 * The icon files must exist before the manager is built from a configuration that names them.
 */
#include "tests/KivCore/view/ButtonTestSupport.h"

#include "KivCore/view/KeyboardMonitor.h"
#include "KivCore/view/KeypadBarManager.h"
#include "KivCore/view/ToolBarManager.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QMainWindow>
#include <QSettings>
#include <QToolBar>
#include <QToolButton>

using namespace KivSystem;
using namespace KivTest;

namespace {

// Goes from the key's button to its default action. A button that is absent or is no QToolButton
// gives null, since qobject_cast passes null through.
QAction* actionOf(KeypadBarManager& manager, std::string const& id)
{
    auto* button = qobject_cast<QToolButton*>(manager.getButton(id));
    return button ? button->defaultAction() : nullptr;
}

// Asks for 32x32, but QIcon does not enlarge a smaller image, so a 22 pixel file is sampled at its
// own size. Pixel (2, 2) lies inside both sizes, and one pixel is enough because the images are
// told apart by colour.
QColor colourAt(QIcon const& icon, QIcon::Mode mode, QIcon::State state)
{
    return icon.pixmap(QSize(32, 32), mode, state).toImage().pixelColor(2, 2);
}

class KeypadBarManagerTest : public ::testing::Test
{
protected:
    KeypadBarManagerTest() { takePluginJournal(); }

    // A bar inside a hidden window reports isVisible() as false whatever its own state, so the
    // visibility checks need the window shown first.
    void SetUp() override { window.show(); }

    KeyTablesGuard keyTables;
    PanelSettingsGuard settings;
    IconFolder icons;
    QMainWindow window;
};

TEST_F(KeypadBarManagerTest, BarsAreNamedAndTitledKeypad)
{
    ToolBarManager tools(viewConfig("<toolbar/>"), &window);
    // The unnamed keypads take their number from their position, starting at 1. "rot" uses up
    // position 2 although it has its own id, so the last keypad becomes toolbar__3, and the
    // toolbar element in between shifts nothing. The title attribute has no effect on the window
    // title.
    KeypadBarManager keys(viewConfig("<keypad title=\"Ignored\"/><toolbar/><keypad id=\"rot\"/><keypad/>"), &window);
    QStringList names, toggles;
    for (QToolBar* bar : keys.toolBars()) {
        names << bar->objectName();
        toggles << bar->toggleViewAction()->objectName();
        EXPECT_EQ(bar->windowTitle(), QStringLiteral("Keypad"));
    }
    // Counted over the keypad elements, whatever the tool bars are called.
    EXPECT_EQ(names, QStringList({"toolbar__1", "rot", "toolbar__3"}));
    EXPECT_EQ(toggles, QStringList({"show_toolbar__1", "show_rot", "show_toolbar__3"}));
    // Two managers on one window may both produce toolbar__1; an object name does not tell a
    // keypad from a tool bar here.
    EXPECT_EQ(tools.toolBars().first()->objectName(), QStringLiteral("toolbar__1"));
    EXPECT_EQ(keys.keypadManager()->parent(), &keys);
}

TEST_F(KeypadBarManagerTest, IconSizeRules)
{
    struct Row
    {
        const char* name;
        // Edge length in pixels of the main image.
        int size;                 // 0: the named file does not exist
        // Further images beside the main one, as the suffix before ".png" and the edge length.
        std::vector<std::pair<const char*, int>> companions;
        bool hasAction;
        QColor normal, on;        // invalid: not checked
    };
    const QColor base(Qt::red), down(Qt::green), large(Qt::blue), largeDown(Qt::yellow);
    const std::vector<Row> rows = {
        {"small with its down image", 22, {{"_down", 22}}, true, base, down},
        {"large uses the 32X32 images", 32, {{"32X32", 32}, {"_down32X32", 32}}, true, large, largeDown},
        {"large without 32X32 images", 32, {}, false, QColor(), QColor()},
        {"missing file with a 32X32 image", 0, {{"32X32", 32}}, true, large, QColor()},
        {"small ignores 32X32 images", 22, {{"32X32", 32}}, true, base, QColor()},
    };
    const std::map<std::string, QColor> colours = {{"_down", down}, {"32X32", large}, {"_down32X32", largeDown}};
    int n = 0;
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        // A new folder for every row (set1, set2 and so on) keeps the companion images of one row
        // from being found by the next.
        const QString folder = QStringLiteral("set%1/").arg(++n);
        const QString path = row.size ? icons.image(folder + "rot.png", row.size, base)
                                      : icons.dir.filePath(folder + "rot.png");
        for (auto const& companion : row.companions)
            icons.image(folder + "rot" + companion.first + ".png", companion.second, colours.at(companion.first));
        icons.use("rot", path);
        KeypadBarManager manager(viewConfig("<keypad>" + key("rot") + "</keypad>"), &window);
        QAction* action = actionOf(manager, "rot");
        ASSERT_EQ(action != nullptr, row.hasAction);
        // The large image without 32X32 companions ends here: the key gets no action, so there is
        // no icon to sample.
        if (!action)
            continue;
        EXPECT_FALSE(action->isCheckable());
        if (row.normal.isValid()) {
            EXPECT_EQ(colourAt(action->icon(), QIcon::Normal, QIcon::Off), row.normal);
        }
        if (row.on.isValid()) {
            EXPECT_EQ(colourAt(action->icon(), QIcon::Normal, QIcon::On), row.on);
        }
    }
}

TEST_F(KeypadBarManagerTest, ModeHasNoEffectAndWishesAreKeptApart)
{
    // The bar "five" asks for mode 5, yet the loop below expects it visible and its toggle enabled
    // in modes 0, 2, 5 and 8 alike.
    const QByteArray config = viewConfig("<keypad id=\"five\" mode=\"5\"/><keypad id=\"other\"/>");
    // The same id gets a wish under the tool bar settings, so a keypad that wrote to the wrong
    // group would show up in the last comparison.
    QSettings().setValue("panels/toolbars", QVariantMap{{"five", true}});
    ModeScene scene;
    {
        KeypadBarManager manager(config, &window);
        QToolBar* five = manager.toolBars().first();
        for (int mode : {0, 2, 5, 8}) {
            scene.modeFilter.mode = mode;
            manager.updateVisibility(&scene);
            EXPECT_TRUE(five->isVisible()) << mode;
            EXPECT_TRUE(five->toggleViewAction()->isEnabled());
        }
        // The bar is visible here, so triggering its toggle records the wish false. The null scene
        // that follows hides "other" too, but that is no wish of the user: it is still stored as
        // true.
        five->toggleViewAction()->trigger();
        manager.updateVisibility(nullptr);
        EXPECT_FALSE(manager.toolBars().last()->isVisible());
        EXPECT_FALSE(manager.toolBars().last()->toggleViewAction()->isEnabled());
    }
    // Read after the inner scope, when the first manager has been destroyed.
    EXPECT_EQ(QSettings().value("panels/keypad").toMap(), (QVariantMap{{"five", false}, {"other", true}}));
    EXPECT_EQ(QSettings().value("panels/toolbars").toMap(), (QVariantMap{{"five", true}}));

    // A second manager with the same configuration takes up the stored wishes: "five" stays hidden
    // although a scene is present, and "other" returns.
    KeypadBarManager again(config, &window);
    again.updateVisibility(&scene);
    EXPECT_FALSE(again.toolBars().first()->isVisible());
    EXPECT_TRUE(again.toolBars().last()->isVisible());
}

TEST_F(KeypadBarManagerTest, KeyStateReachesItsButtonInEveryBar)
{
    icons.give({"rot", "flip"});
    KeypadBarManager manager(viewConfig("<keypad>" + key("rot") + key("flip") + "</keypad><keypad>" + key("rot") +
                                        "<separator/>" + key("bare") + key("") + "</keypad>"),
                             &window);
    QToolBar* second = manager.toolBars().last();
    QAction* rot = actionOf(manager, "rot");
    ASSERT_NE(rot, nullptr);
    EXPECT_TRUE(second->actions().contains(rot));
    // The two actions are "rot" and the separator. The key "bare" has no icon and so no button,
    // though the key manager still knows it, and the empty id adds nothing.
    EXPECT_EQ(second->actions().size(), 2);
    EXPECT_EQ(manager.getButton("bare"), nullptr);
    ASSERT_NE(manager.keypadManager()->getKey("bare"), nullptr);

    // Looks up the widget the second bar made for the shared action, because getButton() hands out
    // a single button per id.
    auto* secondButton = second->widgetForAction(rot);
    manager.keypadManager()->setKeyEnable(manager.keypadManager()->getKey("rot"), false);
    EXPECT_FALSE(manager.getButton("rot")->isEnabled());
    EXPECT_FALSE(secondButton->isEnabled());
    EXPECT_TRUE(manager.getButton("flip")->isEnabled());
    QAction* flip = actionOf(manager, "flip");
    ASSERT_NE(flip, nullptr);
    manager.keypadManager()->setKeyVisible(manager.keypadManager()->getKey("flip"), false);
    EXPECT_FALSE(flip->isVisible());

    // click() does nothing on a disabled button, and "rot" was disabled above. One click gives one
    // trigger even though the key sits in two bars.
    manager.keypadManager()->setAllKeyEnable(true);
    manager.getButton("rot")->click();
    EXPECT_EQ(pluginCalls(), QStringList({"rot.trigger"}));
}

TEST_F(KeypadBarManagerTest, ToggleActionsKeepOnlyTheKeypadTitle)
{
    KeypadBarManager manager(viewConfig("<keypad/><keypad/>"), &window);
    // Qt keeps the toggle action's text in step with the window title, so this bar's action reads
    // "Renamed" until toggleViewActions() blanks it.
    manager.toolBars().last()->setWindowTitle(QStringLiteral("Renamed"));
    QStringList texts;
    for (QAction* action : manager.toggleViewActions())
        texts << action->text();
    EXPECT_EQ(texts, QStringList({"Keypad", ""}));
}

TEST_F(KeypadBarManagerTest, EnablingActsOnlyWithoutAScene)
{
    KeypadBarManager manager(viewConfig("<keypad/>"), &window);
    ModeScene scene;
    // With a scene given, the call leaves the bar enabled despite the false; with null the same
    // false reaches both the bar and its toggle action.
    manager.enabledKeypadBar(&scene, false);
    EXPECT_TRUE(manager.toolBars().first()->isEnabled());
    manager.enabledKeypadBar(nullptr, false);
    EXPECT_FALSE(manager.toolBars().first()->isEnabled());
    EXPECT_FALSE(manager.toolBars().first()->toggleViewAction()->isEnabled());
}

TEST_F(KeypadBarManagerTest, HeldShortcutClicksTheBarButtonOnce)
{
    icons.give({"select", "k"});
    // Set before the manager is built, and cleared at the end because the application object
    // outlives this test.
    qApp->setProperty("kivtest.shortcuts", QVariantMap{{"k", static_cast<unsigned int>(Qt::Key_F8)}});
    KeypadBarManager manager(viewConfig("<keypad>" + key("select") + key("k") + "</keypad>"), &window);
    // The constructor's "select" changes nothing.
    EXPECT_TRUE(pluginCalls().isEmpty());
    QAbstractButton* button = manager.getButton("k");
    ASSERT_NE(button, nullptr);

    // Emitting the signal directly stands for a physical key. The press merely holds the button
    // down; the release completes the click and triggers the key.
    Q_EMIT KeyBoardFill::instance()->keyChanged(true, Qt::Key_F8);
    EXPECT_TRUE(button->isDown());
    EXPECT_TRUE(pluginCalls().isEmpty());
    Q_EMIT KeyBoardFill::instance()->keyChanged(false, Qt::Key_F8);
    EXPECT_FALSE(button->isDown());
    EXPECT_EQ(pluginCalls(), QStringList({"k.trigger"}));
    qApp->setProperty("kivtest.shortcuts", QVariant());
}

} // namespace
