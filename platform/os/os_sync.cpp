/*
 * Keeps one flag under a mutex: Wake raises it, and a wait that succeeds lowers it again before
 * releasing the lock.
 */
#include "os_sync.h"

#include <chrono>

void OsWakeSignal::Wake()
{
    {
        std::lock_guard<std::mutex> guard(mutex);
        signalled = true;
    }
    condition.notify_one();
}

void OsWakeSignal::Wait()
{
    std::unique_lock<std::mutex> lock(mutex);
    // The flag is tested before sleeping and after waking, so spurious wake-ups don't end the
    // wait.
    condition.wait(lock, [this] { return signalled; });
    signalled = false;
}

bool OsWakeSignal::WaitFor(unsigned timeoutMs)
{
    std::unique_lock<std::mutex> lock(mutex);
    if (!condition.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return signalled; }))
        return false;
    signalled = false;
    return true;
}

void OsWakeSignal::Reset()
{
    std::lock_guard<std::mutex> guard(mutex);
    signalled = false;
}
