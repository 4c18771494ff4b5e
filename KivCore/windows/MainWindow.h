#pragma once

#include "KivCore/app/DocumentPtr.h"
#include "KivCore/view/DocumentScene.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QPair>
#include <QString>

class QAction;
class QCloseEvent;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QShortcut;
class QSignalMapper;
class QUndoGroup;

namespace KivSystem {

class Console;
class InfoBox;
class KeypadManager;
class MdiChild;
class ToolManager;

// Base of the main window of an interactive program: a QMdiArea with one
// sub-window per open document. The derived program configures the machinery
// (initWidgets, the recent-files menu, the window-list shortcuts); the base keeps
// the window list, enables the document actions, routes commands to the active
// document window, stores the window geometry and the document background.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    // One document action. flags: the high 16 bits are action-state bits that
    // must all be set, the low 16 bits an action number the active document
    // window must accept (MdiChild::actionFlag); 0 keeps the action disabled.
    struct MdiAction
    {
        QAction* action;
        // In SIGNAL() and SLOT() form, or null.
        const char* signal;
        const char* method;
        quint32 flags;
    };

    // Action-state bits, from the active document window.
    enum ActionState : quint32 {
        StateChildActive = 0x10000,
        StateFlag2 = 0x20000,
        StateFlag3 = 0x40000,
        StateModified = 0x80000,
        StateFlag1 = 0x100000
    };

    MainWindow();
    ~MainWindow() override;

    // Null before initWidgets.
    virtual InfoBox* infobox() const;
    virtual Console* console() = 0;
    virtual ToolManager* toolManager() = 0;
    virtual KeypadManager* keypadManager() = 0;
    // Opens a window for a document the application object has just added.
    virtual QWidget* openDocumentWindow(DocumentPtr doc) = 0;
    virtual void openFile(QString const& path);

    MdiChild* activeMdiChild() const;
    QList<MdiChild*> mdiChildren() const;
    QPair<QMdiSubWindow*, MdiChild*> getMdiChild(DocumentPtr doc) const;
    QUndoGroup* undoGroup() const { return mUndoGroup; }
    QMdiArea* mdiArea() const { return mMdiArea; }

    // --- set-up, once by the derived program before the window is used
    // Builds the MDI area, the status information, restores the geometry and
    // routes the actions that name a signal and a method.
    void initWidgets(QList<MdiAction> const& actions);
    // The menu is filled from the "recent" setting each time it is about to show.
    void setRecentFilesMenu(QMenu* menu);
    // Routes the sender's signal to the slot of whichever document window is active.
    void connectMdi(QObject* sender, const char* signal, const char* method);

    // --- sub-windows
    QMdiSubWindow* createSubWindow(QWidget* widget);
    QMdiSubWindow* createSubWindow(MdiChild* child);
    // Rebuilds the window list in the menu; returns its actions.
    QList<QAction*> updateWindowList(QMenu* menu);

    // --- document background: one of "#FFFFFE", "#000000", "#3C3C3C", else the
    // palette's Base colour; a stored value that is no colour reads as invalid.
    QColor sceneBgColor() const;
    void setSceneBgColor(QColor const& color);

public Q_SLOTS:
    virtual void refreshAll();
    virtual void onCheckUpdates();

protected:
    virtual void readSettings();
    virtual void writeSettings();
    // Runs the method mapped to the current sender on the active document window.
    void invokeMdiMethod(void** argv);
    // Refused while a document window stays open; nothing is stored then.
    void closeEvent(QCloseEvent* event) override;

protected Q_SLOTS:
    virtual unsigned int updateActionsState(QMdiSubWindow* window);
    virtual void setActiveSubWindow(QWidget* window);
    virtual void recentFileSelected(QString const& path);
    virtual void onMdiStateChanged(KivSystem::DocumentStateChange state);
    virtual void setActiveSubWindow(int position);
    unsigned int updateActionsState();
    void setWindowListShortcut(QStringList const& shortcuts);

private Q_SLOTS:
    void updateRecentFilesMenu();
    void mdiMethod();
    void mdiMethod(bool checked);

Q_SIGNALS:
    void toolManagerChanged(KivSystem::ToolManager* manager);
    void keypadManagerChanged(KivSystem::KeypadManager* manager);

protected:
    QUndoGroup* mUndoGroup = nullptr;
    InfoBox* mInfoBox = nullptr;
    QMdiArea* mMdiArea = nullptr;

private:
    struct WindowShortcut
    {
        QString keys;
        QShortcut* shortcut = nullptr;
    };

    QSignalMapper* windowMapper();
    void addWindowShortcut(int position);

    QSignalMapper* mWindowMapper = nullptr;
    QMenu* mRecentFilesMenu = nullptr;
    QSignalMapper* mRecentFilesMapper = nullptr;
    QHash<QObject*, const char*> mMethods;
    QList<MdiAction> mActions;
    QList<QAction*> mWindowActions;
    WindowShortcut mWindowShortcuts[3];
};

} // namespace KivSystem
