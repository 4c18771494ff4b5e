#include "KivCore/core/KivInit.h"

#include "KivCore/core/Logger.h"

#include <QCoreApplication>

#include <exception>

namespace KivSystem {

KivInit& KivInit::instance()
{
    static KivInit registry;
    return registry;
}

KivInit::KivInit() = default;

void KivInit::registerRunOnce(boost::function<void()> action, RunStage stage, int priority)
{
    const int s = int(stage);
    if (s < 0 || s >= StageCount)
        return; // not a stage: nothing would ever run it
    if (s < mCurrentStage) {
        action();
        return;
    }
    // upper_bound of an equal key inserts after every entry of that priority
    mQueues[s].emplace_hint(mQueues[s].upper_bound(priority), priority, std::move(action));
}

void KivInit::nextStage()
{
    ++mCurrentStage;
    if (mCurrentStage >= StageCount)
        return;
    auto& queue = mQueues[mCurrentStage];
    while (!queue.empty()) {
        // Taken out before it runs, so an action that throws is not run again.
        auto first = queue.begin();
        boost::function<void()> action = std::move(first->second);
        queue.erase(first);
        action();
    }
}

RelayBaton::RelayBaton(boost::function<void()> const& action) : mAction(action) {}

RelayBaton::RelayBaton(RelayBaton const& other) : mAction(std::move(other.mAction))
{
    other.mAction.clear();
}

void RelayBaton::assignFrom(RelayBaton& other)
{
    if (&other == this)
        return;
    mAction = std::move(other.mAction);
    other.mAction.clear();
}

RelayBaton::~RelayBaton()
{
    if (mAction.empty())
        return;
    boost::function<void()> action;
    action.swap(mAction);
    // A destructor must not throw: a failing action is reported, not propagated.
    try {
        action();
    } catch (std::exception const& e) {
        if (QCoreApplication::instance())
            qWarning("RelayBaton action failed: %s", e.what());
    } catch (...) {
        if (QCoreApplication::instance())
            qWarning("RelayBaton action failed");
    }
}

} // namespace KivSystem
