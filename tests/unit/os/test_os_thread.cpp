/*
 * Exercises the thread handle, the wake signal and the recursive lock against real threads. The
 * thread tests hold a worker at a gate built on OsWakeSignal, so the test decides when it may
 * finish, and read back what it did through atomics. The signal and lock tests then pin down the
 * rules callers rely on: one remembered wake, and one Leave for each Enter.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "os_sync.h"
#include "os_thread.h"

namespace
{

struct Gate
{
    OsWakeSignal open;
    std::atomic<bool> passed{false};
    std::atomic<unsigned> id{0};
};

unsigned WaitAtGate(void* argument)
{
    Gate* gate = static_cast<Gate*>(argument);
    // The id is stored before the wait and passed is set after it, so passed can be true only once
    // the gate was opened.
    gate->id = OsCurrentThreadId();
    gate->open.Wait();
    gate->passed = true;
    return 0;
}

TEST(OsThread, TimedWaitEndsOnlyWhenTheThreadHasEnded)
{
    Gate gate;
    unsigned id = 0;
    OsThread* thread = OsCreateThread(&WaitAtGate, &gate, &id);
    ASSERT_NE(thread, nullptr);
    EXPECT_NE(id, 0u);
    EXPECT_NE(id, OsCurrentThreadId());

    // The worker can't end before Wake, so this wait must run out its 20 ms.
    EXPECT_FALSE(OsWaitThread(thread, 20));  // still at the gate
    EXPECT_FALSE(gate.passed.load());
    gate.open.Wake();
    EXPECT_TRUE(OsWaitThread(thread, 10000));
    EXPECT_TRUE(gate.passed.load());
    EXPECT_EQ(gate.id.load(), id);
    EXPECT_TRUE(OsWaitThread(thread, 0));  // waiting again is harmless
    OsCloseThread(thread);
}

TEST(OsThread, ClosingARunningThreadLetsItFinish)
{
    auto* gate = new Gate;  // outlives the handle; the thread still uses it
    OsThread* thread = OsCreateThread(&WaitAtGate, gate, nullptr);
    ASSERT_NE(thread, nullptr);
    OsCloseThread(thread);
    gate->open.Wake();
    for (int i = 0; i < 2000 && !gate->passed.load(); ++i)
        OsSleep(5);
    EXPECT_TRUE(gate->passed.load());  // the detached thread ran on to its end
    EXPECT_NE(gate->id.load(), 0u);
    OsSleep(10);  // let the detached thread leave its function before the gate goes
    delete gate;
}

TEST(OsThread, NullHandlesAreHarmless)
{
    EXPECT_TRUE(OsWaitThread(nullptr, 0));
    OsJoinThread(nullptr);
    OsCloseThread(nullptr);
    EXPECT_EQ(OsCreateThread(nullptr, nullptr, nullptr), nullptr);
}

TEST(OsWakeSignal, AWakeGivenBeforeTheWaitIsRememberedOnce)
{
    OsWakeSignal signal;
    EXPECT_FALSE(signal.WaitFor(0));
    signal.Wake();
    signal.Wake();  // two wakes before a wait count as one
    EXPECT_TRUE(signal.WaitFor(0));
    EXPECT_FALSE(signal.WaitFor(0));
    signal.Wake();
    signal.Reset();
    EXPECT_FALSE(signal.WaitFor(0));
    signal.Wake();
    signal.Wait();  // returns at once
}

TEST(OsWakeSignal, WakesAWaitingThread)
{
    OsWakeSignal signal;
    std::atomic<bool> woke{false};
    std::thread waiter([&] {
        signal.Wait();
        woke = true;
    });
    // This may run before the waiter reaches Wait; the signal remembers the wake, so join doesn't
    // hang.
    signal.Wake();
    waiter.join();
    EXPECT_TRUE(woke.load());
}

TEST(OsCriticalSection, IsRecursiveAndExcludesOtherThreads)
{
    OsCriticalSection section;
    section.Enter();
    section.Enter();
    // Starts as true, so the false below must come from TryEnter. The try is made on another
    // thread because the owner would be let in again.
    bool otherGotIt = true;
    std::thread other([&] { otherGotIt = section.TryEnter(); });
    other.join();
    EXPECT_FALSE(otherGotIt);
    section.Leave();
    std::thread stillHeld([&] { otherGotIt = section.TryEnter(); });
    stillHeld.join();
    EXPECT_FALSE(otherGotIt);  // entered twice, left once
    section.Leave();
    std::thread free([&] {
        otherGotIt = section.TryEnter();
        if (otherGotIt)
            section.Leave();
    });
    free.join();
    EXPECT_TRUE(otherGotIt);
}

TEST(OsCriticalSection, SerialisesCounters)
{
    OsCriticalSection section;
    // A plain long: without the lock, additions could be lost and the sum fall below 4 * 20000 =
    // 80000.
    long counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 20000; ++i)
            {
                OsLock lock(section);
                OsLock again(section);
                ++counter;
            }
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(counter, 80000);
}

}  // namespace
