/*
 * Finds document windows by walking the sub-windows of the QMdiArea and supplies default bodies
 * that derived windows can override. The constructor creates only the undo group and leaves
 * mMdiArea and mInfoBox null, so the lookups test the area first and then give null or an empty
 * list. A sub-window counts only if its widget is an MdiChild.
 */
#include "KivCore/app/MainWindow.h"

#include "KivCore/app/MdiChild.h"
#include "KivCore/core/Exceptions.h"
#include "KivCore/view/DocumentView.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QUndoGroup>

namespace KivSystem {

MainWindow::MainWindow() : QMainWindow(nullptr)
{
    // As a child of the window, the group is deleted with it.
    mUndoGroup = new QUndoGroup(this);
}

MainWindow::~MainWindow() = default;

InfoBox* MainWindow::infobox() const
{
    return mInfoBox;
}

void MainWindow::openFile(QString const&) {}

MdiChild* MainWindow::activeMdiChild() const
{
    if (!mMdiArea)
        return nullptr;
    // currentSubWindow() keeps its answer while another application is active, when
    // activeSubWindow() would give null.
    QMdiSubWindow* current = mMdiArea->currentSubWindow();
    return current ? qobject_cast<MdiChild*>(current->widget()) : nullptr;
}

QList<MdiChild*> MainWindow::mdiChildren() const
{
    QList<MdiChild*> children;
    if (!mMdiArea)
        return children;
    // Creation order keeps each child's place in the list unchanged when the user activates
    // another window.
    const auto windows = mMdiArea->subWindowList(QMdiArea::CreationOrder);
    for (QMdiSubWindow* window : windows) {
        if (auto* child = qobject_cast<MdiChild*>(window->widget()))
            children.append(child);
    }
    return children;
}

// Returns the first match in creation order; without a match or an area both pointers are null.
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
    return qMakePair(static_cast<QMdiSubWindow*>(nullptr), static_cast<MdiChild*>(nullptr));
}

void MainWindow::refreshAll()
{
    const auto children = mdiChildren();
    for (MdiChild* child : children) {
        if (DocumentView* view = child->view())
            view->refreshAll();
    }
}

void MainWindow::recentFileSelected(QString const&) {}

void MainWindow::readSettings()
{
    KIV_NOT_BUILT_YET();
}

void MainWindow::writeSettings()
{
    KIV_NOT_BUILT_YET();
}

unsigned int MainWindow::updateActionsState(QMdiSubWindow*)
{
    KIV_NOT_BUILT_YET();
}

void MainWindow::setActiveSubWindow(QWidget*)
{
    KIV_NOT_BUILT_YET();
}

void MainWindow::onMdiStateChanged(DocumentStateChange)
{
    KIV_NOT_BUILT_YET();
}

void MainWindow::setActiveSubWindow(int)
{
    KIV_NOT_BUILT_YET();
}

} // namespace KivSystem
