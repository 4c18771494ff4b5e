/*
 * Creates the task tracker when the first task is tracked; taskTracker() only casts the member, so
 * it can return null before then.
 */
#include "KivCore/app/KivApplication.h"

#include "KivCore/core/TaskTracker.h"

namespace KivSystem {

void KivApplication::trackTask(QString const& name, boost::shared_ptr<TaskObserver> task)
{
    if (!mTaskTracker)
        mTaskTracker = new TaskTracker; // deleted by the destructor
    taskTracker()->addTask(name, std::move(task));
}

TaskTracker* KivApplication::taskTracker() const
{
    return static_cast<TaskTracker*>(mTaskTracker);
}

} // namespace KivSystem
