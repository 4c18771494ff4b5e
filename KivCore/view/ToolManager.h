#pragma once

// Tools edit a document through its views; the tool manager keeps the tools of
// a window, the selected one and the one held by its keys.

#include "KivCore/plugins/Plugin.h"

#include <QObject>
#include <QString>

#include <boost/shared_ptr.hpp>

#include <functional>
#include <list>
#include <map>
#include <string>
#include <vector>

class QCursor;
class QMouseEvent;
class QWheelEvent;

namespace KivSystem {

class DocumentView;

// One interchangeable tool (select, move, draw ...). Tools come from the editing
// program or from plug-ins.
class AbstractTool : public QObject
{
    Q_OBJECT

public:
    // Compared byte by byte; "select" is the default tool.
    virtual std::string id() const = 0;
    // Empty: the tool gets no button in the tool box.
    virtual QString iconPath() const = 0;
    // The button's tool tip.
    virtual QString text() const = 0;
    // Qt key codes that, held together, make the tool active for as long as
    // they are held. Empty: no key combination.
    virtual std::vector<unsigned int> keys() const = 0;
    virtual void activate() = 0;
    // Ends whatever the tool is doing; deactivate then activate resets it.
    virtual void deactivate() = 0;
    virtual void mousePressEvent(DocumentView* view, QMouseEvent* event) = 0;
    virtual bool mousePressEvent(short x, short y, QMouseEvent* event);
    virtual void mouseReleaseEvent(DocumentView* view, QMouseEvent* event) = 0;
    virtual void mouseMoveEvent(DocumentView* view, QMouseEvent* event) = 0;
    virtual void mouseDoubleClickEvent(DocumentView* view, QMouseEvent* event) = 0;
    // Fills in the cursor the view shows while the tool is active.
    virtual void cursor(QCursor& cursor) = 0;
    // A watched key went down or up; true when the tool consumed it.
    virtual bool keyChanged(bool pressed, unsigned int key) = 0;
    virtual bool wheelEvent(DocumentView* view, QWheelEvent* event) = 0;
    // In the middle of an operation: a busy momentary tool outlives its keys.
    virtual bool isBusy() const = 0;
    // False for one-shot tools, which are never selected.
    virtual bool isCheckable() const = 0;
};

// The factory object of a plug-in library of tools. The tool box and the tool
// bars ask it for the tools that the configuration names and they do not know.
class ToolFactory : public Plugin
{
    Q_OBJECT

public:
    explicit ToolFactory(QObject* parent = nullptr);
    ~ToolFactory() override;

    // Empty when the factory does not know the id.
    virtual boost::shared_ptr<AbstractTool> create(std::string const& id) = 0;
};

// Owns the tools of a window. The front of `tools` is the selected tool; a tool
// whose whole key set is held becomes the momentary `heldTool` and hands back
// to the selected tool, which stays active underneath, when its keys go up.
class ToolManager : public QObject
{
    Q_OBJECT

public:
    // Has the keyboard monitor report the modifiers, Return, Enter, Escape and
    // Space, on top of whatever it reports already.
    explicit ToolManager(QObject* parent = nullptr);
    // Drops the tools without calling them.
    ~ToolManager() override;

    // Searched in `tools`, then in `keyedTools`; empty when no tool has the id.
    virtual boost::shared_ptr<AbstractTool> getTool(std::string const& id) const;
    // The held tool unless ignoreHeld, else the selected one; empty when none.
    virtual boost::shared_ptr<AbstractTool> activeTool(bool ignoreHeld) const;
    virtual void addTool(boost::shared_ptr<AbstractTool> tool);
    virtual void selectTool(boost::shared_ptr<AbstractTool> tool);
    virtual void unselectTool(boost::shared_ptr<AbstractTool> tool);
    virtual void removeTool(boost::shared_ptr<AbstractTool> tool);

    // Selects the tool "select" when there is one.
    void resetSelectedTool();
    // Makes the tool whose whole key set is held the momentary tool, or ends
    // the momentary tool once it is idle.
    void updateActiveTool();

Q_SIGNALS:
    // The active tool is now this one.
    void toolChanged(KivSystem::AbstractTool const& tool);
    // The active tool stays but its state changed (reset, or it took a key).
    void toolStateChanged(KivSystem::AbstractTool const& tool);

protected Q_SLOTS:
    virtual void handleKeyChanged(bool pressed, unsigned int key);

protected:
    typedef std::multimap<unsigned int, boost::shared_ptr<AbstractTool>, std::greater<unsigned int>> KeyedTools;

    // Selection order, the selected tool first; each tool once.
    std::list<boost::shared_ptr<AbstractTool>> tools;
    // By the size of the key set, larger sets first so that a combination wins
    // over the smaller one it contains; tools without keys are not entered.
    KeyedTools keyedTools;
    boost::shared_ptr<AbstractTool> heldTool;
};

} // namespace KivSystem
