#pragma once

// The tool bars of an editor's main window, built from the "toolbar" elements
// of the run-time configuration. Every tool is one checkable action of a single
// exclusive group shared by all bars; the manager is the tool manager of these
// bars. A bar is shown while the scene's view mode allows it and the user
// wants it; the wishes are kept under "panels/toolbars".

#include <QList>
#include <QObject>

#include <boost/scoped_ptr.hpp>

#include <string>

class QAbstractButton;
class QAction;
class QByteArray;
class QMainWindow;
class QToolBar;

namespace KivSystem {

class DocumentScene;
class ToolManager;

class ToolBarManager : public QObject
{
    Q_OBJECT

public:
    // Reads the application's run-time configuration.
    explicit ToolBarManager(QMainWindow* window);
    ToolBarManager(QByteArray const& configuration, QMainWindow* window);
    // Stores the wishes and deletes the bars.
    ~ToolBarManager() override;

    ToolManager* toolManager();
    QList<QToolBar*> toolBars() const;
    // The bars' show/hide actions, each retitled with its translated title
    // (an empty text for a title the system does not know).
    QList<QAction*> toggleViewActions() const;
    // The button that shows the action of the tool, in the first bar that has it.
    QAbstractButton* getButton(std::string const& id) const;
    // Null hides every bar; a scene shows the bars of its view mode and makes
    // sure a tool is chosen.
    void updateVisibility(DocumentScene const* scene);
    // Acts only without a scene.
    void enabledToolBar(DocumentScene const* scene, bool enabled);

    class PrivateData;

private Q_SLOTS:
    void onToolBarVisibilityChanged(bool visible);
    void onToolSelected(QAction* action);

private:
    void init(QByteArray const* configuration, QMainWindow* window);

    boost::scoped_ptr<PrivateData> d;
};

} // namespace KivSystem
