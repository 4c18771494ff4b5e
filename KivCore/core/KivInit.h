#pragma once

// Work that must run once at a given stage of a program's life. Libraries queue it
// from static initialisers; the hosting program advances the stages.

#include <boost/function.hpp>

#include <map>

namespace KivSystem {

class KivInit
{
public:
    // 0 registers types, 1 reads settings, 3 releases singletons made on first use.
    enum RunStage { Stage0 = 0, Stage1 = 1, Stage2 = 2, Stage3 = 3 };
    static constexpr int StageCount = 4;

    static KivInit& instance();

    KivInit();
    KivInit(KivInit const&) = delete;
    KivInit& operator=(KivInit const&) = delete;

    // Queues the action, or runs it at once when its stage has already passed.
    void registerRunOnce(boost::function<void()> action, RunStage stage, int priority);

    // Advances one stage and runs that stage's queue, lowest priority first.
    void nextStage();

    int currentStage() const { return mCurrentStage; }

private:
    // Equal priorities keep their order of registration (multimap insertion order).
    std::multimap<int, boost::function<void()>> mQueues[StageCount];
    int mCurrentStage = -1;
};

// Runs an action exactly once, when the last baton that holds it ends. Copying or
// assigning passes the action on and leaves the source released.
class RelayBaton
{
public:
    RelayBaton() = default;
    explicit RelayBaton(boost::function<void()> const& action);
    RelayBaton(RelayBaton const& other);
    RelayBaton& operator=(RelayBaton const&) = delete;
    ~RelayBaton();

    void assignFrom(RelayBaton& other);
    bool released() const { return mAction.empty(); }
    void release() { mAction.clear(); }

private:
    mutable boost::function<void()> mAction;
};

} // namespace KivSystem

#define KIV_RUNONCE_CAT2(a, b) a##b
#define KIV_RUNONCE_CAT(a, b) KIV_RUNONCE_CAT2(a, b)

// At namespace scope: KIV_RUN_ONCE(stage, priority) { code }
// queues the code with the process's registry while the library loads.
#define KIV_RUN_ONCE(stage, priority)                                                        \
    static void KIV_RUNONCE_CAT(runOnceCode_, __LINE__)();                                   \
    [[maybe_unused]] static int KIV_RUNONCE_CAT(initVar_, __LINE__) = (::KivSystem::KivInit::instance().registerRunOnce( \
        &KIV_RUNONCE_CAT(runOnceCode_, __LINE__), ::KivSystem::KivInit::RunStage(stage), priority), 0); \
    static void KIV_RUNONCE_CAT(runOnceCode_, __LINE__)()
