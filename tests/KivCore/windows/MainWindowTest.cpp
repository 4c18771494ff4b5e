#include "KivCore/windows/MainWindow.h"

#include "KivCore/app/KivApplication.h"
#include "KivCore/app/ModalHook.h"
#include "KivCore/core/Exceptions.h"
#include "KivCore/core/Logger.h"
#include "KivCore/view/InfoStatus.h"
#include "KivCore/view/KivCursor.h"
#include "KivCore/windows/MdiChild.h"

#include <QAction>
#include <QCloseEvent>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QSettings>
#include <QShortcut>
#include <QStatusBar>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>

using namespace KivSystem;

namespace {

// A document window whose state flags, accepted action numbers and close answer
// the test sets; its slots record the commands routed to it.
class DocumentWindow : public MdiChild
{
    Q_OBJECT

public:
    explicit DocumentWindow(QString title = QString()) : mTitle(std::move(title)) {}

    DocumentPtr document() const override { return DocumentPtr(); }
    bool isUntitled() const override { return false; }
    DocumentView* view() override { return nullptr; }
    bool stateFlag1() override { return flag1; }
    bool stateFlag2() override { return flag2; }
    bool stateFlag3() override { return flag3; }
    bool save() override { return true; }
    QString documentTitle() override { return mTitle; }
    // Answers from the accepted set, so a test decides which action numbers this window allows.
    bool actionFlag(unsigned short action) const override { return accepted.count(action) > 0; }

    bool flag1 = false;
    bool flag2 = false;
    bool flag3 = false;
    std::set<unsigned short> accepted;
    bool refuseClose = false;
    QStringList commands;

public Q_SLOTS:
    void plainCommand() { commands << QStringLiteral("plain"); }
    void checkedCommand(bool checked) { commands << QStringLiteral("checked %1").arg(checked); }
    void failingCommand() { KIV_THROW(AssertionError(QStringLiteral("Cannot do that"))); }
    // An int is no exception class, so only a catch-all handler can stop it; the command test
    // expects a general message for it.
    void strangeCommand() { throw 42; }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        // An ignored close event keeps the window open, which lets a test stop the main window
        // from closing.
        if (refuseClose)
            event->ignore();
        else
            event->accept();
    }

private:
    QString mTitle;
};

// Keeps each printed text as one entry, so that a test can compare the whole log; the second
// argument of print() is dropped.
class CollectingConsole : public Console
{
public:
    QStringList lines;
    void print(QString const& text, bool) override { lines << text; }
};

// Makes the main window concrete: the managers are null, the console collects its lines, and a
// chosen recent file is recorded instead of opened. The using declarations let the tests call
// those members directly.
class Window : public MainWindow
{
    Q_OBJECT

public:
    using MainWindow::readSettings;
    using MainWindow::setWindowListShortcut;
    using MainWindow::updateActionsState;
    using MainWindow::writeSettings;

    Console* console() override { return &mConsole; }
    ToolManager* toolManager() override { return nullptr; }
    KeypadManager* keypadManager() override { return nullptr; }
    QWidget* openDocumentWindow(DocumentPtr) override { return nullptr; }

    // A shown document window, made the active one.
    DocumentWindow* addDocument(QString const& title = QString())
    {
        auto* child = new DocumentWindow(title);
        QMdiSubWindow* window = createSubWindow(child);
        window->setWindowTitle(title);
        window->show();
        // Activated explicitly, because the tests rely on the newest document window being the one
        // that commands and state updates refer to.
        mdiArea()->setActiveSubWindow(window);
        return child;
    }

    QMdiSubWindow* subWindow(int position) const
    {
        // Creation order keeps a position tied to the same window whichever one is active. The
        // position must exist, since at() does not accept one out of range.
        return mdiArea()->subWindowList(QMdiArea::CreationOrder).at(position);
    }

    QStringList recentSelected;
    CollectingConsole mConsole;

protected:
    void recentFileSelected(QString const& path) override { recentSelected << path; }
};

// Every test starts from empty main-window settings.
class MainWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // QSettings persists beyond a test, so values written by an earlier test or run would
        // otherwise be read by the next window.
        QSettings settings;
        for (char const* key : {"pos", "size", "window_state", "recent", "view/background_color"})
            settings.remove(QLatin1String(key));
    }
};

struct ActionCase
{
    // The bits from 0x10000 up are conditions on the active document window, and the low 16 bits
    // hold an action number that the window must accept. In the table 0x0005 is enabled for the
    // busy window, which accepts 5, while 0x0006 is not.
    quint32 flags;
    bool withoutWindow;
    bool plainWindow;
    bool busyWindow; // flags 1, 2, 3 set, modified, accepts action 5
};

} // namespace

TEST_F(MainWindowTest, ActionStateTable)
{
    // An action with no flags stays disabled everywhere. Where conditions are combined, all of
    // them must hold: 0x10000 | 0x0005 stays disabled for the plain window, which exists but does
    // not accept action 5.
    const ActionCase cases[] = {
        {0, false, false, false},
        {0x10000, false, true, true},
        {0x20000, false, false, true},
        {0x40000 | 0x20000, false, false, true},
        {0x80000, false, false, true},
        {0x100000, false, false, true},
        {0x0005, false, false, true},
        {0x0006, false, false, false},
        {0x10000 | 0x0005, false, false, true},
    };
    Window window;
    QList<MainWindow::MdiAction> actions;
    for (ActionCase const& c : cases)
        actions.append({new QAction(&window), nullptr, nullptr, c.flags});
    window.initWidgets(actions);

    window.addDocument();
    DocumentWindow* busy = window.addDocument();
    busy->flag1 = busy->flag2 = busy->flag3 = true;
    busy->setDocumentModified(true);
    busy->accepted = {5};

    struct Column
    {
        QMdiSubWindow* subWindow;
        // A pointer to member picks the column of the table that belongs to this sub-window, so
        // one loop can check all three.
        bool ActionCase::*expected;
        // The returned state joins the condition bits that hold. For the busy window 0x10000,
        // 0x20000, 0x40000, 0x80000 and 0x100000 add up to 0x1F0000; the plain window has only
        // 0x10000, and no window gives 0.
        unsigned int state;
    } const columns[] = {
        {nullptr, &ActionCase::withoutWindow, 0},
        {window.subWindow(0), &ActionCase::plainWindow, 0x10000},
        {window.subWindow(1), &ActionCase::busyWindow, 0x1F0000},
    };
    for (Column const& column : columns) {
        // Every action starts enabled, so that a disabling is seen.
        for (MainWindow::MdiAction const& action : actions)
            action.action->setEnabled(true);
        EXPECT_EQ(window.updateActionsState(column.subWindow), column.state);
        for (int i = 0; i < actions.size(); ++i)
            EXPECT_EQ(actions.at(i).action->isEnabled(), cases[i].*column.expected)
                << std::hex << "flags 0x" << cases[i].flags << " state 0x" << column.state;
    }
}

TEST_F(MainWindowTest, ActionsFollowActivationAndStateChanges)
{
    Window window;
    auto* modifiedOnly = new QAction(&window);
    // Without a signal and slot the action runs nothing; only its enabled state is of interest.
    // Flag 0x80000 asks for a modified document.
    window.initWidgets({{modifiedOnly, nullptr, nullptr, 0x80000}});
    window.show();

    DocumentWindow* first = window.addDocument(QStringLiteral("first"));
    EXPECT_FALSE(modifiedOnly->isEnabled());

    // A change of the modified state of the active window updates the actions...
    first->setDocumentModified(true);
    EXPECT_TRUE(modifiedOnly->isEnabled());

    // ...a change of another window does not, and neither does a change of value 1.
    DocumentWindow* second = window.addDocument(QStringLiteral("second"));
    EXPECT_FALSE(modifiedOnly->isEnabled());
    // Switched off and on again so that the inactive window really reports changes; it is left
    // modified for the activation check further down.
    first->setDocumentModified(false);
    first->setDocumentModified(true);
    EXPECT_FALSE(modifiedOnly->isEnabled());
    second->setDocumentModified(true);
    EXPECT_TRUE(modifiedOnly->isEnabled());
    second->setDocumentModified(false);
    EXPECT_FALSE(modifiedOnly->isEnabled());
    second->flag1 = true; // no effect on this action; only the signal matters
    // Enabled by hand against the rules: the active window is unmodified, so any update of the
    // actions would disable it again and be noticed.
    modifiedOnly->setEnabled(true);
    Q_EMIT second->stateChanged(ContentChanged);
    EXPECT_TRUE(modifiedOnly->isEnabled());

    // Activating the modified window enables the action; closing all disables it.
    window.mdiArea()->setActiveSubWindow(window.subWindow(0));
    EXPECT_TRUE(modifiedOnly->isEnabled());
    window.mdiArea()->closeAllSubWindows();
    EXPECT_FALSE(modifiedOnly->isEnabled());
}

TEST_F(MainWindowTest, BuildsItsWidgets)
{
    Window window;
    EXPECT_EQ(window.infobox(), nullptr);
    auto* before = new QWidget;
    window.setCentralWidget(before);
    // The pointer becomes null when the widget is destroyed, which shows that the replaced central
    // widget does not linger.
    QPointer<QWidget> watch(before);
    window.initWidgets({});

    EXPECT_EQ(window.centralWidget(), window.mdiArea());
    // No event loop runs in this test, so a widget released with deleteLater() goes only when its
    // deferred delete event is sent by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watch.isNull());
    auto* status = dynamic_cast<InfoStatus*>(window.infobox());
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->parentWidget(), window.statusBar());
    EXPECT_NE(window.undoGroup(), nullptr);

    // The title of a document window reaches its sub-window.
    DocumentWindow* child = window.addDocument(QStringLiteral("plan"));
    child->setDocumentModified(true);
    // The asterisk comes from the modified state: the document title itself is still "plan".
    EXPECT_EQ(window.subWindow(0)->windowTitle(), QStringLiteral("plan*"));
}

TEST_F(MainWindowTest, WindowListOfTenWindows)
{
    Window window;
    window.initWidgets({});
    window.show();
    window.setWindowListShortcut({QStringLiteral("Alt+1"), QStringLiteral("Alt+2"), QStringLiteral("Alt+3")});
    for (int n = 1; n <= 10; ++n)
        window.addDocument(QStringLiteral("Doc %1").arg(n));
    window.mdiArea()->setActiveSubWindow(window.subWindow(6));

    QMenu menu;
    const QList<QAction*> actions = window.updateWindowList(&menu);
    ASSERT_EQ(actions.size(), 10);
    EXPECT_EQ(menu.actions(), actions);
    for (int i = 0; i < 10; ++i) {
        // arg() replaces both %1 markers at once. Position 0 gives "&1 Doc 1" with a mnemonic
        // digit, while position 9 gives "10 Doc 10" without one.
        const QString expected = (i < 9 ? QStringLiteral("&%1 Doc %1") : QStringLiteral("%1 Doc %1")).arg(i + 1);
        EXPECT_EQ(actions.at(i)->text(), expected);
        EXPECT_TRUE(actions.at(i)->isCheckable());
        EXPECT_EQ(actions.at(i)->isChecked(), i == 6) << i;
        // Three keys were set, so the entries from the fourth on have an empty shortcut.
        const QKeySequence keys = i < 3 ? QKeySequence(QStringLiteral("Alt+%1").arg(i + 1)) : QKeySequence();
        EXPECT_EQ(actions.at(i)->shortcut(), keys) << i;
    }
    // Windows at all three positions: their shortcuts moved onto the actions.
    EXPECT_TRUE(window.findChildren<QShortcut*>().isEmpty());

    actions.at(4)->trigger();
    EXPECT_EQ(window.mdiArea()->currentSubWindow(), window.subWindow(4));

    // Rebuilding replaces the entries in the menu.
    window.mdiArea()->closeAllSubWindows();
    EXPECT_TRUE(window.updateWindowList(&menu).isEmpty());
    EXPECT_TRUE(menu.actions().isEmpty());
}

TEST_F(MainWindowTest, ShortcutPositionsWithoutWindowStayStandalone)
{
    Window window;
    window.initWidgets({});
    window.show();
    window.setWindowListShortcut({QStringLiteral("Alt+1"), QStringLiteral("Alt+2"), QStringLiteral("Alt+3")});
    // With no windows listed yet, each of the three keys lives in a shortcut object of its own.
    EXPECT_EQ(window.findChildren<QShortcut*>().size(), 3);

    window.addDocument(QStringLiteral("only"));
    QMenu menu;
    const QList<QAction*> actions = window.updateWindowList(&menu);
    ASSERT_EQ(actions.size(), 1);
    EXPECT_EQ(actions.at(0)->shortcut(), QKeySequence(QStringLiteral("Alt+1")));
    QList<QShortcut*> shortcuts = window.findChildren<QShortcut*>();
    // Listing the window at position 0 moved Alt+1 onto its action, which leaves Alt+2 and Alt+3.
    // The same key on both an action and a shortcut object would be ambiguous to Qt, and neither
    // would fire normally.
    ASSERT_EQ(shortcuts.size(), 2);
    QStringList keys;
    for (QShortcut* shortcut : shortcuts) {
        keys << shortcut->key().toString();
        EXPECT_EQ(shortcut->context(), Qt::WindowShortcut);
        // Its position has no window: it activates nothing.
        Q_EMIT shortcut->activated();
        EXPECT_EQ(window.mdiArea()->currentSubWindow(), window.subWindow(0));
    }
    // Sorted because the order in which the shortcut objects are found does not matter here.
    keys.sort();
    EXPECT_EQ(keys, QStringList({QStringLiteral("Alt+2"), QStringLiteral("Alt+3")}));

    // New keys go to the action where a window is listed, to the shortcut elsewhere;
    // a list of another size is ignored.
    window.setWindowListShortcut({QStringLiteral("Ctrl+1"), QStringLiteral("Ctrl+2"), QStringLiteral("Ctrl+3")});
    // Two keys do not match the three positions, so the Ctrl keys set just before must survive.
    window.setWindowListShortcut({QStringLiteral("F1"), QStringLiteral("F2")});
    EXPECT_EQ(actions.at(0)->shortcut(), QKeySequence(QStringLiteral("Ctrl+1")));
    keys.clear();
    for (QShortcut* shortcut : window.findChildren<QShortcut*>())
        keys << shortcut->key().toString();
    keys.sort();
    EXPECT_EQ(keys, QStringList({QStringLiteral("Ctrl+2"), QStringLiteral("Ctrl+3")}));
}

TEST_F(MainWindowTest, ActivatesByPosition)
{
    Window window;
    window.initWidgets({});
    window.show();
    window.addDocument(QStringLiteral("a"));
    window.addDocument(QStringLiteral("b"));
    // With two windows the valid positions are 0 and 1; 2 is the first one past the end. An
    // invalid position leaves the active window as it was.
    for (int position : {-1, 2, 7}) {
        // The slot is overloaded, and the type name given in Q_ARG selects between the position
        // and the widget version.
        QMetaObject::invokeMethod(&window, "setActiveSubWindow", Q_ARG(int, position));
        EXPECT_EQ(window.mdiArea()->currentSubWindow(), window.subWindow(1)) << position;
    }
    QMetaObject::invokeMethod(&window, "setActiveSubWindow", Q_ARG(int, 0));
    EXPECT_EQ(window.mdiArea()->currentSubWindow(), window.subWindow(0));
    QMetaObject::invokeMethod(&window, "setActiveSubWindow", Q_ARG(QWidget*, window.subWindow(1)));
    EXPECT_EQ(window.mdiArea()->currentSubWindow(), window.subWindow(1));
    QMetaObject::invokeMethod(&window, "setActiveSubWindow", Q_ARG(QWidget*, nullptr));
    EXPECT_EQ(window.mdiArea()->currentSubWindow(), window.subWindow(1));
}

TEST_F(MainWindowTest, RecentFilesMenu)
{
    QTemporaryDir dir;
    // Two dots in the name show that only the last suffix is cut: "plan.v2.mrk" is listed as
    // "plan.v2".
    const QString existing = dir.filePath(QStringLiteral("plan.v2.mrk"));
    QFile file(existing);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QString gone = dir.filePath(QStringLiteral("old.mrk"));
    QSettings().setValue(QStringLiteral("recent"), QStringList({existing, gone}));

    Window window;
    window.initWidgets({});
    QMenu menu;
    window.setRecentFilesMenu(&menu);
    // Emitted by hand in place of opening the menu, since the entries are built at that moment.
    Q_EMIT menu.aboutToShow();
    Q_EMIT menu.aboutToShow(); // rebuilt, not added to

    const QList<QAction*> actions = menu.actions();
    ASSERT_EQ(actions.size(), 2);
    EXPECT_EQ(actions.at(0)->text(), QStringLiteral("plan.v2"));
    EXPECT_EQ(actions.at(0)->statusTip(), existing);
    EXPECT_TRUE(actions.at(0)->isEnabled());
    EXPECT_EQ(actions.at(1)->text(), QStringLiteral("old"));
    // A file that no longer exists stays in the list but cannot be chosen.
    EXPECT_FALSE(actions.at(1)->isEnabled());

    actions.at(0)->trigger();
    // The full path is passed on, not the shortened text of the entry.
    EXPECT_EQ(window.recentSelected, QStringList(existing));
}

TEST_F(MainWindowTest, GeometryRoundTrip)
{
    Window first;
    first.initWidgets({});
    // The position read by the first window of the process serves every later one.
    const QPoint firstPos = first.pos();
    first.move(120, 90);
    first.resize(640, 480);
    first.writeSettings();
    QSettings settings;
    EXPECT_EQ(settings.value(QStringLiteral("pos")).toPoint(), QPoint(120, 90));
    EXPECT_EQ(settings.value(QStringLiteral("size")).toSize(), QSize(640, 480));
    EXPECT_EQ(settings.value(QStringLiteral("window_state")).toInt(), int(first.windowState()));

    Window second;
    second.initWidgets({});
    // The position stored by the first window, (120, 90), is not used here, whereas the size is
    // read afresh from the settings.
    EXPECT_EQ(second.pos(), firstPos);
    EXPECT_EQ(second.size(), QSize(640, 480));

    // Pairs a stored state with the one a new window takes. Minimised is never restored, and it
    // also cancels maximised when both are stored: 1 | 2 = 3 gives a normal window.
    struct Case
    {
        int stored;
        Qt::WindowStates restored;
    } const cases[] = {
        {0, Qt::WindowNoState},
        {int(Qt::WindowMaximized), Qt::WindowMaximized},
        {int(Qt::WindowMinimized), Qt::WindowNoState},
        {int(Qt::WindowMinimized | Qt::WindowMaximized), Qt::WindowNoState},
        {int(Qt::WindowFullScreen), Qt::WindowFullScreen},
    };
    for (Case const& c : cases) {
        settings.setValue(QStringLiteral("window_state"), c.stored);
        Window window;
        window.readSettings();
        // The active flag is masked out because it depends on the window system, not on the stored
        // value.
        EXPECT_EQ(window.windowState() & ~Qt::WindowActive, c.restored) << c.stored;
        // With the maximised flag the window gets the default normal geometry,
        // not the stored one.
        const QSize expected = c.stored & Qt::WindowMaximized ? QSize(400, 400) : QSize(640, 480);
        EXPECT_EQ(window.normalGeometry().size(), expected) << c.stored;
        if (c.stored & Qt::WindowMaximized) {
            EXPECT_EQ(window.normalGeometry().topLeft(), QPoint(200, 200)) << c.stored;
        }
    }
}

TEST_F(MainWindowTest, CloseRefusedByADocumentWindowStoresNothing)
{
    QSettings settings;
    // A recognisable size that no window here takes, so that any write during the refused close
    // would show.
    settings.setValue(QStringLiteral("size"), QSize(321, 123));
    Window window;
    window.initWidgets({});
    window.show();
    window.resize(500, 500);
    window.addDocument(QStringLiteral("willing"));
    DocumentWindow* stubborn = window.addDocument(QStringLiteral("stubborn"));
    stubborn->refuseClose = true;

    EXPECT_FALSE(window.close());
    // The willing window has already gone when the stubborn one refuses; a refused close does not
    // bring it back.
    EXPECT_EQ(window.mdiArea()->subWindowList().size(), 1);
    EXPECT_EQ(settings.value(QStringLiteral("size")).toSize(), QSize(321, 123));
    // SetUp() removed this key, so its presence would mean that the geometry had been written.
    EXPECT_FALSE(settings.contains(QStringLiteral("pos")));

    stubborn->refuseClose = false;
    EXPECT_TRUE(window.close());
    EXPECT_EQ(settings.value(QStringLiteral("size")).toSize(), QSize(500, 500));
}

TEST_F(MainWindowTest, CommandsReachTheActiveDocumentWindow)
{
    Window window;
    // Registered, so that the log reaches its console; answers the error boxes.
    struct Registration
    {
        // setModalHook() returns the hook it replaces, so installing an empty one is the way to
        // learn the previous one. The test sets its own hook later.
        explicit Registration(Window* window) : previous(setModalHook(ModalHook()))
        {
            KivApplication::instance()->setMainWindow(window);
        }
        // Locals are destroyed in reverse order, so this runs while the window still exists, and
        // the application is not left with a pointer to a dead one.
        ~Registration()
        {
            KivApplication::instance()->setMainWindow(nullptr);
            setModalHook(previous);
        }
        ModalHook previous;
    } registration(&window);
    // The actions go before the window: its end must not touch them.
    QAction plain;
    QAction checked;
    checked.setCheckable(true);
    QAction missing;
    QAction failing;
    QAction strange;
    // Slots are given as text and looked up in the active document window when the action fires,
    // so a missing one shows up only on triggering.
    window.initWidgets({{&plain, SIGNAL(triggered()), SLOT(plainCommand()), 0x10000},
                        {&checked, SIGNAL(toggled(bool)), SLOT(checkedCommand(bool)), 0x10000},
                        {&missing, SIGNAL(triggered()), SLOT(missingCommand()), 0x10000},
                        {&failing, SIGNAL(triggered()), SLOT(failingCommand()), 0x10000},
                        {&strange, SIGNAL(triggered()), SLOT(strangeCommand()), 0x10000}});
    window.show();
    QStringList shown;
    // Answers each dialog with Ok in place of a user and keeps the text of message boxes for
    // comparison.
    setModalHook([&shown](QDialog& dialog) {
        if (auto* box = qobject_cast<QMessageBox*>(&dialog))
            shown << box->text();
        return int(QMessageBox::Ok);
    });

    // Without a document window nothing runs.
    plain.trigger();
    // An empty console also shows that no slot was looked up in vain.
    EXPECT_TRUE(window.mConsole.lines.isEmpty());

    window.addDocument(QStringLiteral("first"));
    DocumentWindow* active = window.addDocument(QStringLiteral("second"));
    plain.trigger();
    checked.toggle();
    checked.toggle();
    // Toggling passes the new check state along; arg() formats the bool as a number, so true reads
    // "checked 1" and false "checked 0".
    EXPECT_EQ(active->commands, QStringList({QStringLiteral("plain"), QStringLiteral("checked 1"),
                                             QStringLiteral("checked 0")}));

    missing.trigger();
    // SLOT() puts a code digit in front of the signature, and the message shows the name without
    // it.
    EXPECT_EQ(window.mConsole.lines, QStringList(QStringLiteral("No such slot MdiChild:: missingCommand()")));

    // Failures are shown, and the window stays usable.
    failing.trigger();
    strange.trigger();
    // The first text comes from the thrown exception, the second is the general one for the thrown
    // int.
    EXPECT_EQ(shown, QStringList({QStringLiteral("Cannot do that"), QStringLiteral("Unexpected Error")}));
    plain.trigger();
    // Three commands were recorded before the failures and one after them; the failing slots
    // record nothing.
    EXPECT_EQ(active->commands.size(), 4);
}

TEST_F(MainWindowTest, BackgroundColourRules)
{
    Window window;
    const QColor base = QGuiApplication::palette().color(QPalette::Base);
    EXPECT_EQ(window.sceneBgColor(), base);

    QSettings settings;
    struct Case
    {
        QVariant stored;
        QColor read;
    } const cases[] = {
        {QColor(QStringLiteral("#FFFFFE")), QColor(QStringLiteral("#FFFFFE"))},
        {QColor(QStringLiteral("#000000")), QColor(QStringLiteral("#000000"))},
        {QColor(QStringLiteral("#3C3C3C")), QColor(QStringLiteral("#3C3C3C"))},
        {QColor(QStringLiteral("#123456")), base},
        {QColor(), QColor()},
        {QStringLiteral("no colour"), QColor()},
    };
    for (Case const& c : cases) {
        settings.setValue(QStringLiteral("view/background_color"), c.stored);
        EXPECT_EQ(window.sceneBgColor(), c.read) << c.stored.toString().toStdString();
    }
}

TEST_F(MainWindowTest, BackgroundColourReachesDocumentWindows)
{
    Window window;
    // Set before the widgets exist, so the document window added later can get the colour only
    // from what was kept.
    window.setSceneBgColor(QColor(QStringLiteral("#000000")));
    window.initWidgets({});
    EXPECT_TRUE(KivCursor::getInverted()); // read back by initWidgets
    DocumentWindow* child = window.addDocument();
    EXPECT_EQ(child->palette().color(QPalette::Base), QColor(Qt::black));
    // The text colour follows the background: white on black here, black on the light colour
    // below.
    EXPECT_EQ(child->palette().color(QPalette::Text), QColor(Qt::white));

    window.setSceneBgColor(QColor(QStringLiteral("#FFFFFE")));
    EXPECT_FALSE(KivCursor::getInverted());
    EXPECT_EQ(child->palette().color(QPalette::Base), QColor(QStringLiteral("#FFFFFE")));
    EXPECT_EQ(child->palette().color(QPalette::WindowText), QColor(Qt::black));

    // Stored unchecked; an invalid colour switches the inversion off.
    window.setSceneBgColor(QColor(QStringLiteral("#3C3C3C")));
    EXPECT_TRUE(KivCursor::getInverted());
    window.setSceneBgColor(QColor());
    EXPECT_FALSE(KivCursor::getInverted());
    // The invalid colour is read back as it was stored, while the document window shows the
    // application's base colour in its place.
    EXPECT_FALSE(window.sceneBgColor().isValid());
    EXPECT_EQ(child->palette().color(QPalette::Base), QGuiApplication::palette().color(QPalette::Base));
}

#include "MainWindowTest.moc"
