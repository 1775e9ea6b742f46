/*
 * Runs a function on a std::thread behind an opaque handle and adds a wait with a time limit,
 * which std::thread lacks. The thread reports its start and end through a shared ThreadState,
 * guarded by its mutex. A handle must be given to OsCloseThread once, after its last use.
 */
#include "os_thread.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

// What the thread and its handle share; it outlives whichever of the two ends first.
struct ThreadState
{
    std::mutex mutex;
    std::condition_variable changed;
    bool started = false;
    bool ended = false;
    unsigned id = 0;
};

} // namespace

struct OsThread
{
    std::shared_ptr<ThreadState> state;
    std::thread thread;
};

unsigned OsCurrentThreadId()
{
    return static_cast<unsigned>(syscall(SYS_gettid));
}

OsThread* OsCreateThread(OsThreadFunction function, void* argument, unsigned* threadId)
{
    if (!function)
        return nullptr;
    auto state = std::make_shared<ThreadState>();
    auto* handle = new OsThread;
    handle->state = state;
    try {
        // The lambda holds its own reference to the state, so a detached thread can still record
        // its end after the handle is deleted.
        handle->thread = std::thread([state, function, argument]() {
            {
                std::lock_guard<std::mutex> guard(state->mutex);
                state->id = OsCurrentThreadId();
                state->started = true;
            }
            state->changed.notify_all();
            function(argument);
            {
                std::lock_guard<std::mutex> guard(state->mutex);
                state->ended = true;
            }
            state->changed.notify_all();
        });
    } catch (const std::system_error&) {
        delete handle;
        return nullptr;
    }
    // Returns only once the thread has stored its id; a thread that started earlier satisfies the
    // condition at once.
    std::unique_lock<std::mutex> lock(state->mutex);
    state->changed.wait(lock, [&] { return state->started; });
    if (threadId)
        *threadId = state->id;
    return handle;
}

bool OsWaitThread(OsThread* thread, unsigned timeoutMs)
{
    // A null handle or a thread already joined counts as ended. A timeout of 0 just polls.
    if (!thread || !thread->thread.joinable())
        return true;
    ThreadState& state = *thread->state;
    std::unique_lock<std::mutex> lock(state.mutex);
    const bool ended = state.changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                              [&] { return state.ended; });
    lock.unlock();
    if (ended)
        thread->thread.join(); // the function has returned: this takes no time
    return ended;
}

void OsJoinThread(OsThread* thread)
{
    if (thread && thread->thread.joinable())
        thread->thread.join();
}

void OsCloseThread(OsThread* thread)
{
    if (!thread)
        return;
    // Destroying a std::thread that is still joinable terminates the program, so it is joined if
    // finished and otherwise detached to run on.
    if (thread->thread.joinable()) {
        bool ended;
        {
            std::lock_guard<std::mutex> guard(thread->state->mutex);
            ended = thread->state->ended;
        }
        if (ended)
            thread->thread.join();
        else
            thread->thread.detach();
    }
    delete thread;
}

void OsSleep(unsigned ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
