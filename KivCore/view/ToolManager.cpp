/*
 * Keeps a window's tools in a list whose front is the selected tool, with a momentary tool laid
 * over it while its keys are held. A key change from the keyboard monitor goes to the active tool
 * first; if that tool does not consume it, the pressed keys are compared with the tools' key sets
 * again. Signals tell listeners which tool is active or that its state changed.
 */
#include "KivCore/view/ToolManager.h"

#include "KivCore/view/KeyboardMonitor.h"
#include "KivCore/view/ManagedOrder_p.h"

#include <algorithm>
#include <set>

namespace KivSystem {

// ---------------------------------------------------------------- AbstractTool

bool AbstractTool::mousePressEvent(short, short, QMouseEvent*)
{
    return false;
}

// ----------------------------------------------------------------- ToolFactory

ToolFactory::ToolFactory(QObject* parent) : Plugin(parent) {}

ToolFactory::~ToolFactory() = default;

// ----------------------------------------------------------------- ToolManager

ToolManager::ToolManager(QObject* parent) : QObject(parent)
{
    KeyboardMonitor* monitor = KeyboardMonitor::instance();
    monitor->widenMask({Qt::Key_Shift, Qt::Key_Control, Qt::Key_Meta, Qt::Key_Alt, Qt::Key_AltGr,
                        Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape, Qt::Key_Space});
    connect(monitor, &KeyboardMonitor::keyChanged, this, &ToolManager::handleKeyChanged);
}

ToolManager::~ToolManager() = default;

boost::shared_ptr<AbstractTool> ToolManager::getTool(std::string const& id) const
{
    return Private::findById(tools, keyedTools, id);
}

boost::shared_ptr<AbstractTool> ToolManager::activeTool(bool ignoreHeld) const
{
    if (!ignoreHeld && heldTool)
        return heldTool;
    return tools.empty() ? boost::shared_ptr<AbstractTool>() : tools.front();
}

void ToolManager::addTool(boost::shared_ptr<AbstractTool> tool)
{
    if (tool)
        Private::appendToOrder(tools, keyedTools, tool);
}

void ToolManager::selectTool(boost::shared_ptr<AbstractTool> tool)
{
    if (!tool || tools.empty() || !tool->isCheckable())
        return;
    // Selecting the selected tool again resets it; the order stays as it is.
    if (tools.front() == tool) {
        tool->deactivate();
        tool->activate();
        Q_EMIT toolStateChanged(*tool);
        return;
    }
    auto known = std::find(tools.begin(), tools.end(), tool);
    if (known == tools.end())
        return;
    // Must come before the splice, after which the front is already the new tool.
    tools.front()->deactivate();
    // Selecting c in a, b, c gives c, a, b, so the previous tool comes next if c is unselected.
    tools.splice(tools.begin(), tools, known);
    tool->activate();
    // Underneath a momentary tool the selection changes silently.
    if (!heldTool)
        Q_EMIT toolChanged(*tool);
}

void ToolManager::unselectTool(boost::shared_ptr<AbstractTool> tool)
{
    auto known = std::find(tools.begin(), tools.end(), tool);
    if (known == tools.end())
        return;
    // Noted before the splice moves the node. Unselecting a in a, b, c gives b, c, a and activates
    // b; a sole tool is restarted.
    const bool wasSelected = known == tools.begin();
    if (wasSelected)
        tool->deactivate();
    tools.splice(tools.end(), tools, known);
    if (wasSelected) {
        tools.front()->activate();
        Q_EMIT toolChanged(*tools.front());
    }
}

void ToolManager::removeTool(boost::shared_ptr<AbstractTool> tool)
{
    Private::removeFromOrder(tools, keyedTools, heldTool, tool,
                             [this](AbstractTool const& active) { Q_EMIT toolChanged(active); });
}

void ToolManager::resetSelectedTool()
{
    // If it is selected already, selectTool resets it.
    if (boost::shared_ptr<AbstractTool> select = getTool("select"))
        selectTool(select);
}

void ToolManager::updateActiveTool()
{
    const std::set<unsigned int> pressed = KeyboardMonitor::instance()->pressedKeys();
    if (!pressed.empty()) {
        for (auto const& entry : keyedTools) {
            const std::vector<unsigned int> keys = entry.second->keys();
            const bool held = std::all_of(keys.begin(), keys.end(),
                                          [&pressed](unsigned int key) { return pressed.count(key) != 0; });
            // Further pressed keys do not matter: with Ctrl and Shift down, a tool on both is met
            // before one on Ctrl alone.
            if (!held)
                continue;
            // Already running, so another key change must not restart it.
            if (entry.second == heldTool)
                return;
            // Copied: the entry may go if a tool's handler removes tools.
            boost::shared_ptr<AbstractTool> tool = entry.second;
            if (heldTool)
                heldTool->deactivate();
            heldTool = tool;
            Q_EMIT toolChanged(*tool);
            tool->activate();
            return;
        }
    }
    if (heldTool) {
        // Stays held until a later call finds it idle.
        if (heldTool->isBusy())
            return;
        heldTool->deactivate();
        // Cleared before the signal, so that listeners asking for the active tool get the selected
        // one.
        heldTool.reset();
    }
    if (!tools.empty())
        Q_EMIT toolChanged(*tools.front());
}

void ToolManager::handleKeyChanged(bool pressed, unsigned int key)
{
    // This copy keeps the tool alive if a handler removes it meanwhile.
    boost::shared_ptr<AbstractTool> target = activeTool(false);
    if (!target)
        return;
    if (key == static_cast<unsigned int>(Qt::Key_Escape)) {
        target->deactivate();
        target->activate();
        Q_EMIT toolStateChanged(*target);
        return;
    }
    // A consumed key skips the update, so even a released key leaves the momentary tool in place
    // until a later change is not consumed.
    if (target->keyChanged(pressed, key))
        Q_EMIT toolStateChanged(*target);
    else
        updateActiveTool();
}

} // namespace KivSystem
