#pragma once

#include "KivCore/app/DocumentPtr.h"
#include "KivCore/view/DocumentScene.h"

#include <QList>
#include <QMainWindow>
#include <QPair>

class QMdiArea;
class QMdiSubWindow;
class QUndoGroup;

namespace KivSystem {

class Console;
class InfoBox;
class KeypadManager;
class MdiChild;
class ToolManager;

// Base of the main window of an interactive program: a QMdiArea with one
// sub-window per open document. The window machinery lives in MainWindow.cpp.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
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

public Q_SLOTS:
    virtual void refreshAll();
    virtual void onCheckUpdates();

protected:
    virtual void readSettings();
    virtual void writeSettings();

protected Q_SLOTS:
    virtual unsigned int updateActionsState(QMdiSubWindow* window);
    virtual void setActiveSubWindow(QWidget* window);
    virtual void recentFileSelected(QString const& path);
    virtual void onMdiStateChanged(KivSystem::DocumentStateChange state);
    virtual void setActiveSubWindow(int position);

Q_SIGNALS:
    void toolManagerChanged(KivSystem::ToolManager* manager);
    void keypadManagerChanged(KivSystem::KeypadManager* manager);

protected:
    QUndoGroup* mUndoGroup = nullptr;
    InfoBox* mInfoBox = nullptr;
    QMdiArea* mMdiArea = nullptr;
};

} // namespace KivSystem
