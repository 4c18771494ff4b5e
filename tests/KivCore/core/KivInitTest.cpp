/*
 * Checks the staged start-up registry and the RelayBaton, which runs an action when its last
 * holder goes. The registry starts before stage 0; each nextStage call moves one stage on and runs
 * that stage's queue, and registering for a stage already passed runs the action at once. Most
 * tests let actions append to a string, so one comparison shows both what ran and in which order.
 */
#include "KivCore/core/KivInit.h"

#include <gtest/gtest.h>

#include <boost/function/function_base.hpp>

#include <stdexcept>
#include <string>

using namespace KivSystem;

namespace {

// The actions hold a pointer to this object, so it must stay in place for as long as one of them
// may run.
struct Trace
{
    std::string order;
    boost::function<void()> add(char c)
    {
        return [this, c] { order += c; };
    }
};

} // namespace

TEST(KivInit, StagesRunTheirQueuesByPriorityThenRegistration)
{
    KivInit registry;
    Trace t;
    EXPECT_EQ(registry.currentStage(), -1);
    registry.registerRunOnce(t.add('a'), KivInit::Stage0, 0);
    registry.registerRunOnce(t.add('b'), KivInit::Stage0, 0);
    registry.registerRunOnce(t.add('c'), KivInit::Stage0, -100);
    registry.registerRunOnce(t.add('s'), KivInit::Stage1, -100);
    registry.registerRunOnce(t.add('r'), KivInit::Stage3, 0);
    EXPECT_EQ(t.order, ""); // everything waits before the first stage

    registry.nextStage();
    // The lowest priority number goes first, so c at -100 precedes a and b, which share 0 and keep
    // their order of registration.
    EXPECT_EQ(t.order, "cab");
    registry.registerRunOnce(t.add('1'), KivInit::Stage1, 0); // later stage: waits
    EXPECT_EQ(t.order, "cab");

    registry.nextStage();
    EXPECT_EQ(t.order, "cabs1");
    registry.registerRunOnce(t.add('0'), KivInit::Stage0, 5); // passed stage: runs at once
    EXPECT_EQ(t.order, "cabs10");

    registry.nextStage();
    registry.nextStage();
    EXPECT_EQ(t.order, "cabs10r");
    registry.nextStage(); // the fifth call runs nothing
    EXPECT_EQ(t.order, "cabs10r");
    EXPECT_EQ(registry.currentStage(), 4);
}

TEST(KivInit, ActionRegisteredDuringItsStageRunsInTheSamePass)
{
    KivInit registry;
    Trace t;
    registry.registerRunOnce(
        [&] {
            // While a runs, z already waits at 5. The new m at 1 goes ahead of it and n at 10
            // behind it, so the queue has to be looked at afresh after each action.
            t.order += 'a';
            registry.registerRunOnce(t.add('n'), KivInit::Stage0, 10);
            registry.registerRunOnce(t.add('m'), KivInit::Stage0, 1);
        },
        KivInit::Stage0, 0);
    registry.registerRunOnce(t.add('z'), KivInit::Stage0, 5);
    registry.nextStage();
    EXPECT_EQ(t.order, "amzn");
}

TEST(KivInit, ThrowingActionLeavesTheRestQueued)
{
    KivInit registry;
    Trace t;
    registry.registerRunOnce([] { throw std::runtime_error("boom"); }, KivInit::Stage0, 0);
    registry.registerRunOnce(t.add('b'), KivInit::Stage0, 1);
    // The stage has already advanced when the exception leaves, so the next call goes to stage 1
    // and does not retry stage 0.
    EXPECT_THROW(registry.nextStage(), std::runtime_error);
    EXPECT_EQ(t.order, "");
    registry.nextStage(); // moves on to stage 1; stage 0's leftover stays queued
    EXPECT_EQ(t.order, "");
    EXPECT_EQ(registry.currentStage(), 1);
}

TEST(KivInit, EmptyActionFailsWithBadFunctionCall)
{
    KivInit registry;
    // Two calls put stage 0 in the past, so the registration below runs the empty action itself
    // and the exception comes straight out of it.
    registry.nextStage();
    registry.nextStage();
    EXPECT_THROW(registry.registerRunOnce(boost::function<void()>(), KivInit::Stage0, 0), boost::bad_function_call);
}

TEST(RelayBaton, ActionRunsOnceAtTheLastHolder)
{
    int runs = 0;
    {
        // Allocated on the heap so that the first holder can be destroyed while the second lives.
        // Copying hands the action over and leaves the source released, so deleting it runs
        // nothing.
        auto* first = new RelayBaton([&] { ++runs; });
        RelayBaton second(*first);
        EXPECT_TRUE(first->released());
        EXPECT_FALSE(second.released());
        delete first;
        EXPECT_EQ(runs, 0);
    }
    EXPECT_EQ(runs, 1);

    {
        RelayBaton cancelled([&] { ++runs; });
        cancelled.release();
    }
    EXPECT_EQ(runs, 1);
}

TEST(RelayBaton, AssignFromDiscardsTheOldActionUnrun)
{
    std::string trace;
    {
        RelayBaton target([&] { trace += "old"; });
        RelayBaton source([&] { trace += "new"; });
        target.assignFrom(source);
        EXPECT_TRUE(source.released());
        // Assigning to itself must not discard the action just taken over, or "new" would never
        // run.
        target.assignFrom(target); // self: nothing happens
        EXPECT_FALSE(target.released());
    }
    EXPECT_EQ(trace, "new");
}

TEST(RelayBaton, ThrowingActionDoesNotEscapeTheDestructor)
{
    // The inner braces end the baton's life inside the macro. An exception leaving a destructor
    // that is noexcept, as destructors are by default, would terminate the whole test program.
    EXPECT_NO_THROW({ RelayBaton baton([] { throw std::runtime_error("restore failed"); }); });
}
