/*
 * Runs the frame of a multi-document program: an MDI area, its menus and actions, the saved
 * geometry and the document background. initWidgets() has to come before createSubWindow(), which
 * asserts that the area exists. An action wired by connectMdi() arrives in mdiMethod(), which
 * looks up the method stored for the sender and calls it on the active MdiChild. Activation and
 * state changes of the children flow back into updateActionsState(), which enables or disables the
 * actions. Window menu entries and shortcuts share one mapper that carries positions in creation
 * order.
 */
#include "KivCore/windows/MainWindow.h"

#include "KivCore/app/KivApplication.h"
#include "KivCore/core/Exceptions.h"
#include "KivCore/core/KivColor.h"
#include "KivCore/core/Logger.h"
#include "KivCore/view/DocumentView.h"
#include "KivCore/view/InfoStatus.h"
#include "KivCore/view/KivCursor.h"
#include "KivCore/windows/MdiChild.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileInfo>
#include <QKeySequence>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QSettings>
#include <QShortcut>
#include <QSignalMapper>
#include <QStatusBar>
#include <QUndoGroup>

#include <cstring>
#include <exception>

namespace KivSystem {

namespace {

// readSettings() and writeSettings() must agree on these keys; a renamed key makes values saved
// before fall back to the defaults.
char const* const kPosKey = "pos";
char const* const kSizeKey = "size";
char const* const kWindowStateKey = "window_state";
char const* const kRecentKey = "recent";
char const* const kBackgroundKey = "view/background_color";

const QPoint kDefaultPos(200, 200);
const QSize kDefaultSize(400, 400);

bool isWhite(QColor const& color)
{
    return color == QColor(Qt::white);
}

// Base = the background, Text and WindowText = the foreground chosen for it.
QPalette documentPalette(QColor const& background)
{
    QPalette palette;
    const QColor foreground = KivColor::chooseForegroundColor(background);
    palette.setBrush(QPalette::Base, QBrush(background));
    palette.setColor(QPalette::Text, foreground);
    palette.setColor(QPalette::WindowText, foreground);
    return palette;
}

// Cursors and colour shades follow a dark document background.
void setColorsInverted(bool inverted)
{
    KivColor::setInverted(inverted);
    KivCursor::setInverted(inverted);
}

} // namespace

MainWindow::MainWindow() : QMainWindow(nullptr)
{
    mUndoGroup = new QUndoGroup(this);
}

MainWindow::~MainWindow()
{
    // The MDI area outlives this part of the window (QWidget deletes the children
    // later) and announces the end of its sub-windows: no slot of a window that is
    // being destroyed may run, nor touch actions its owner has already deleted.
    if (mMdiArea)
        disconnect(mMdiArea, nullptr, this, nullptr);
}

InfoBox* MainWindow::infobox() const
{
    return mInfoBox;
}

void MainWindow::openFile(QString const&) {}

MdiChild* MainWindow::activeMdiChild() const
{
    if (!mMdiArea)
        return nullptr;
    // currentSubWindow() still answers while the application is inactive, when activeSubWindow()
    // would give null. The cast gives null for sub-windows that hold some other widget, such as
    // those made by createSubWindow(QWidget*).
    QMdiSubWindow* current = mMdiArea->currentSubWindow();
    return current ? qobject_cast<MdiChild*>(current->widget()) : nullptr;
}

QList<MdiChild*> MainWindow::mdiChildren() const
{
    QList<MdiChild*> children;
    if (!mMdiArea)
        return children;
    const auto windows = mMdiArea->subWindowList(QMdiArea::CreationOrder);
    for (QMdiSubWindow* window : windows) {
        if (auto* child = qobject_cast<MdiChild*>(window->widget()))
            children.append(child);
    }
    return children;
}

QPair<QMdiSubWindow*, MdiChild*> MainWindow::getMdiChild(DocumentPtr doc) const
{
    if (mMdiArea) {
        const auto windows = mMdiArea->subWindowList(QMdiArea::CreationOrder);
        for (QMdiSubWindow* window : windows) {
            auto* child = qobject_cast<MdiChild*>(window->widget());
            if (child && child->document() == doc)
                return qMakePair(window, child);
        }
    }
    // Callers get a pair of nulls, never half a pair, when no child shows the document. With
    // several views of one document the loop above returns the oldest.
    return qMakePair(static_cast<QMdiSubWindow*>(nullptr), static_cast<MdiChild*>(nullptr));
}

void MainWindow::initWidgets(QList<MdiAction> const& actions)
{
    mMdiArea = new QMdiArea(this);
    // When the last sub-window goes, the area sends a null window, and updateActionsState() then
    // works from state 0.
    connect(mMdiArea, &QMdiArea::subWindowActivated, this,
            qOverload<QMdiSubWindow*>(&MainWindow::updateActionsState));
    setCentralWidget(mMdiArea); // deletes a central widget set before

    windowMapper();
    readSettings();

    auto* status = new InfoStatus;
    statusBar()->addPermanentWidget(status, 0);
    mInfoBox = status;

    mActions = actions;
    // An entry without a signal or method is not connected here, but it stays in mActions, so its
    // enabled state is still kept up to date.
    for (MdiAction const& action : actions) {
        if (action.signal && action.method)
            connectMdi(action.action, action.signal, action.method);
    }

    // A white foreground is taken as the sign of a dark background, the same test as in
    // setSceneBgColor().
    setColorsInverted(isWhite(KivColor::chooseForegroundColor(sceneBgColor())));
}

QSignalMapper* MainWindow::windowMapper()
{
    // Made on first use, so it does not matter whether the window list or its shortcuts are asked
    // for first.
    if (!mWindowMapper) {
        mWindowMapper = new QSignalMapper(this);
        connect(mWindowMapper, &QSignalMapper::mappedInt, this, qOverload<int>(&MainWindow::setActiveSubWindow));
    }
    return mWindowMapper;
}

void MainWindow::setRecentFilesMenu(QMenu* menu)
{
    KIV_ASSERT(menu);
    mRecentFilesMenu = menu;
    // The entries are rebuilt each time the menu is about to open, so they follow the stored list
    // and the files on disk.
    connect(menu, &QMenu::aboutToShow, this, &MainWindow::updateRecentFilesMenu);
    mRecentFilesMapper = new QSignalMapper(this);
    connect(mRecentFilesMapper, &QSignalMapper::mappedString, this, &MainWindow::recentFileSelected);
}

void MainWindow::connectMdi(QObject* sender, const char* signal, const char* method)
{
    KIV_ASSERT(sender && signal && method);
    mMethods.insert(sender, method);
    // The signal's text decides the overload: "triggered()" has ")" right after "(" and goes to
    // mdiMethod(), while "toggled(bool)" goes to mdiMethod(bool), which passes the checked state
    // on.
    const char* open = std::strchr(signal, '(');
    const bool withoutParameters = open && open[1] == ')';
    if (withoutParameters)
        connect(sender, signal, this, SLOT(mdiMethod()));
    else
        connect(sender, signal, this, SLOT(mdiMethod(bool)));
}

void MainWindow::mdiMethod()
{
    // The first place is for a return value, null because none is wanted; arguments would follow
    // from argv[1]. A method paired with a signal without parameters must therefore take none
    // itself.
    void* argv[] = {nullptr};
    invokeMdiMethod(argv);
}

void MainWindow::mdiMethod(bool checked)
{
    void* argv[] = {nullptr, &checked};
    invokeMdiMethod(argv);
}

void MainWindow::invokeMdiMethod(void** argv)
{
    // sender() is set only while a slot runs in answer to a signal, so calling mdiMethod()
    // directly finds no entry and does nothing.
    const auto found = mMethods.constFind(sender());
    if (found == mMethods.constEnd())
        return;
    MdiChild* child = activeMdiChild();
    if (!child)
        return;

    // A SLOT() text starts with its code character and, in debug builds, carries
    // its source location after a NUL; the QByteArray stops at that NUL.
    const QByteArray signature = QMetaObject::normalizedSignature(found.value() + 1);
    // metaObject() is virtual, so the slots of a class derived from MdiChild are found too. The
    // method has to be declared as a slot; otherwise the index is negative and the command is only
    // logged.
    const int index = child->metaObject()->indexOfSlot(signature.constData());
    if (index < 0) {
        DefaultLogger(2) << tr("No such slot MdiChild::") << QString::fromLatin1(signature);
        return;
    }
    // A failing command must not leave the event loop: the user is told instead.
    try {
        QMetaObject::metacall(child, QMetaObject::InvokeMetaMethod, index, argv);
    } catch (std::exception const& e) {
        KivApplication::instance()->displayError(QString::fromLocal8Bit(e.what()), QString(), nullptr);
    } catch (...) {
        KivApplication::instance()->displayError(
            QCoreApplication::translate("KivSystem::KivApplication", "Unexpected Error"), QString(), nullptr);
    }
}

QMdiSubWindow* MainWindow::createSubWindow(QWidget* widget)
{
    KIV_ASSERT(widget && mMdiArea);
    return mMdiArea->addSubWindow(widget);
}

QMdiSubWindow* MainWindow::createSubWindow(MdiChild* child)
{
    KIV_ASSERT(child && mMdiArea);
    // The sub-window becomes the child's parent widget, which updateActionsState() relies on to
    // get from the active child back to its window.
    QMdiSubWindow* window = mMdiArea->addSubWindow(child);
    connect(child, &MdiChild::docTitleChanged, window, &QMdiSubWindow::setWindowTitle);
    connect(child, &MdiChild::stateChanged, this, &MainWindow::onMdiStateChanged);
    const QColor background = sceneBgColor();
    // An invalid background leaves the child's palette as it is.
    if (background.isValid())
        child->setPalette(documentPalette(background));
    return window;
}

unsigned int MainWindow::updateActionsState(QMdiSubWindow* window)
{
    MdiChild* child = window ? qobject_cast<MdiChild*>(window->widget()) : nullptr;
    quint32 state = 0;
    if (child) {
        state = StateChildActive;
        if (child->stateFlag2())
            state |= StateFlag2;
        if (child->stateFlag3())
            state |= StateFlag3;
        if (child->documentModified())
            state |= StateModified;
        if (child->stateFlag1())
            state |= StateFlag1;
    }

    // The upper 16 bits of the flags are state bits that must all be set; the lower 16 are a
    // number the child is asked about. With flags 0x00030005 a state holding just 0x00010000
    // disables the action, while one holding 0x00030000 leaves the decision to actionFlag(5).
    // Flags 0 keep the action disabled, and a number without a child does too.
    for (MdiAction const& action : std::as_const(mActions)) {
        const quint32 required = action.flags & 0xFFFF0000u;
        const quint32 number = action.flags & 0xFFFFu;
        bool enabled = true;
        if (action.flags == 0)
            enabled = false;
        else if (required && (state & required) != required)
            enabled = false;
        else if (number)
            enabled = child && child->actionFlag(static_cast<unsigned short>(number));
        if (action.action)
            action.action->setEnabled(enabled);
    }
    return state;
}

unsigned int MainWindow::updateActionsState()
{
    MdiChild* child = activeMdiChild();
    // Returns without touching the actions; they were already set when the area announced the loss
    // of its active window.
    if (!child)
        return 0;
    auto* window = qobject_cast<QMdiSubWindow*>(child->parentWidget());
    return window ? updateActionsState(window) : 0;
}

void MainWindow::onMdiStateChanged(DocumentStateChange state)
{
    if (state == ContentChanged)
        return;
    // Other children can be passed over, because activating one of them later recomputes the
    // actions anyway.
    if (sender() == activeMdiChild())
        updateActionsState();
}

QList<QAction*> MainWindow::updateWindowList(QMenu* menu)
{
    KIV_ASSERT(menu);
    // Only entries added by an earlier call are taken out, so the menu's other items stay.
    for (QAction* action : std::as_const(mWindowActions))
        menu->removeAction(action);
    mWindowActions.clear();
    if (!mMdiArea)
        return mWindowActions;

    const QList<QMdiSubWindow*> windows = mMdiArea->subWindowList(QMdiArea::CreationOrder);
    if (windows.isEmpty())
        return mWindowActions;

    for (int n = 1; n <= windows.size(); ++n) {
        QMdiSubWindow* window = windows.at(n - 1);
        // Only the first nine entries get a keyboard accelerator.
        const QString format = n < 10 ? QStringLiteral("&%1 %2") : QStringLiteral("%1 %2");
        // Both texts go into one arg() call, so a title that itself contains "%1" is not filled
        // in. Window 2 titled "Plan" gives "&2 Plan", window 10 gives "10 Plan".
        QAction* action = menu->addAction(format.arg(QString::number(n), window->windowTitle()));
        action->setCheckable(true);
        action->setChecked(window == mMdiArea->currentSubWindow());
        connect(action, &QAction::triggered, windowMapper(), qOverload<>(&QSignalMapper::map));
        // The mapped number counts from 0 and is looked up again in setActiveSubWindow(int), so
        // both places must list the windows in the same creation order.
        windowMapper()->setMapping(action, n - 1);
        if (n <= 3) {
            // The key moves from the standalone shortcut to the menu action. Qt treats a key held
            // by both as ambiguous and would trigger neither.
            WindowShortcut& shortcut = mWindowShortcuts[n - 1];
            action->setShortcut(QKeySequence(shortcut.keys));
            delete shortcut.shortcut;
            shortcut.shortcut = nullptr;
        }
        mWindowActions.append(action);
    }
    // Positions without a window get a standalone shortcut. With two windows that is position 2;
    // its key does nothing until a third window opens, and then works even before the menu is
    // rebuilt.
    for (int position = int(windows.size()); position < 3; ++position) {
        if (!mWindowShortcuts[position].shortcut)
            addWindowShortcut(position);
    }
    return mWindowActions;
}

void MainWindow::addWindowShortcut(int position)
{
    auto* shortcut = new QShortcut(QKeySequence(mWindowShortcuts[position].keys), this);
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, windowMapper(), qOverload<>(&QSignalMapper::map));
    windowMapper()->setMapping(shortcut, position);
    mWindowShortcuts[position].shortcut = shortcut;
}

void MainWindow::setWindowListShortcut(QStringList const& shortcuts)
{
    // Exactly three keys are expected, one per position; a list of another length changes nothing.
    if (shortcuts.size() != 3)
        return;
    for (int position = 0; position < 3; ++position) {
        WindowShortcut& shortcut = mWindowShortcuts[position];
        shortcut.keys = shortcuts.at(position);
        // Each position has its key on the menu action if there is one, otherwise on the
        // standalone shortcut, so the new key is put where the old one was.
        if (position < mWindowActions.size())
            mWindowActions.at(position)->setShortcut(QKeySequence(shortcut.keys));
        else if (shortcut.shortcut)
            shortcut.shortcut->setKey(QKeySequence(shortcut.keys));
        else
            addWindowShortcut(position);
    }
}

void MainWindow::setActiveSubWindow(int position)
{
    if (!mMdiArea)
        return;
    const QList<QMdiSubWindow*> windows = mMdiArea->subWindowList(QMdiArea::CreationOrder);
    // The position may be out of date or belong to a shortcut without a window, hence the range
    // check.
    if (position >= 0 && position < windows.size())
        mMdiArea->setActiveSubWindow(windows.at(position));
}

void MainWindow::setActiveSubWindow(QWidget* window)
{
    auto* subWindow = qobject_cast<QMdiSubWindow*>(window);
    if (subWindow && mMdiArea)
        mMdiArea->setActiveSubWindow(subWindow);
}

void MainWindow::recentFileSelected(QString const&) {}

void MainWindow::updateRecentFilesMenu()
{
    if (!mRecentFilesMenu)
        return;
    // Clearing deletes the menu's own actions, and the mapper drops the mappings of deleted
    // senders by itself.
    mRecentFilesMenu->clear();
    const QStringList files = QSettings().value(QLatin1String(kRecentKey)).toStringList();
    for (QString const& path : files) {
        const QFileInfo info(path);
        // Drops just the last suffix: "plan.v2.txt" is shown as "plan.v2". Files that are gone
        // stay listed but disabled, with the full path as status tip.
        QAction* action = mRecentFilesMenu->addAction(info.completeBaseName());
        action->setStatusTip(path);
        action->setEnabled(info.exists());
        connect(action, &QAction::triggered, mRecentFilesMapper, qOverload<>(&QSignalMapper::map));
        mRecentFilesMapper->setMapping(action, path);
    }
}

void MainWindow::readSettings()
{
    QSettings settings;
    // The position is taken from the settings once per process; windows made
    // later open where the first one did.
    static const QPoint firstPos = settings.value(QLatin1String(kPosKey), kDefaultPos).toPoint();
    QPoint pos = firstPos;
    QSize size = settings.value(QLatin1String(kSizeKey), kDefaultSize).toSize();
    const int state = settings.value(QLatin1String(kWindowStateKey), int(Qt::WindowActive)).toInt();
    // A maximised window gets a sensible normal geometry to return to.
    if (state & Qt::WindowMaximized) {
        pos = kDefaultPos;
        size = kDefaultSize;
    }
    move(pos);
    resize(size);
    // A window closed while minimised opens in the normal state instead of starting out of sight.
    setWindowState(state & Qt::WindowMinimized ? Qt::WindowNoState : Qt::WindowStates(state));
}

void MainWindow::writeSettings()
{
    QSettings settings;
    settings.setValue(QLatin1String(kPosKey), pos());
    settings.setValue(QLatin1String(kSizeKey), size());
    settings.setValue(QLatin1String(kWindowStateKey), int(windowState()));
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (mMdiArea) {
        mMdiArea->closeAllSubWindows();
        // A sub-window that refused to close is still there, so the whole close is called off and
        // the settings are not written.
        if (mMdiArea->currentSubWindow()) {
            event->ignore();
            return;
        }
    }
    writeSettings();
    event->accept();
}

void MainWindow::refreshAll()
{
    const auto children = mdiChildren();
    for (MdiChild* child : children) {
        if (DocumentView* view = child->view())
            view->refreshAll();
    }
}

QColor MainWindow::sceneBgColor() const
{
    const QColor base = QGuiApplication::palette().color(QPalette::Base);
    const QColor color = QSettings().value(QLatin1String(kBackgroundKey), base).value<QColor>();
    // Invalid is passed on as it is, so that createSubWindow() can tell it apart and leave the
    // palette alone.
    if (!color.isValid())
        return color;
    // Any other valid colour gives way to the application's base colour: a stored #FFFFFF matches
    // none of the three, so the palette's Base is returned.
    for (char const* allowed : {"#FFFFFE", "#000000", "#3C3C3C"}) {
        if (color.toRgb() == QColor(QLatin1String(allowed)))
            return color;
    }
    return base;
}

void MainWindow::setSceneBgColor(QColor const& color)
{
    QSettings().setValue(QLatin1String(kBackgroundKey), color);
    // For an invalid colour this default palette goes to the open children, which takes back an
    // earlier background, and the inversion is switched off.
    QPalette palette;
    if (color.isValid())
        palette = documentPalette(color);
    setColorsInverted(color.isValid() && isWhite(KivColor::chooseForegroundColor(color)));
    const auto children = mdiChildren();
    for (MdiChild* child : children)
        child->setPalette(palette);
}

} // namespace KivSystem
