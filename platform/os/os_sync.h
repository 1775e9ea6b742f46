// Synchronisation for the game's threads: critical sections and the wake-up signal.
//
// OsCriticalSection is a recursive lock: the thread that holds it may take it again and must
// leave it as often as it entered. OsWakeSignal is a two-state signal that one thread waits
// on: a wake-up given while nobody waits is remembered, so that the next wait returns at once
// (and resets the signal). Several wake-ups before one wait count as one.
#pragma once

#include <condition_variable>
#include <mutex>

//! A recursive mutual-exclusion lock.
class OsCriticalSection
{
public:
    OsCriticalSection() = default;
    OsCriticalSection(const OsCriticalSection&) = delete;
    OsCriticalSection& operator=(const OsCriticalSection&) = delete;

    //! Takes the lock, waiting while another thread holds it.
    void Enter() { mutex.lock(); }
    //! Takes the lock when it is free or already ours; false when another thread holds it.
    bool TryEnter() { return mutex.try_lock(); }
    //! Gives back one Enter.
    void Leave() { mutex.unlock(); }

    // Standard lock interface, so std::lock_guard and std::unique_lock work on it.
    void lock() { Enter(); }
    bool try_lock() { return TryEnter(); }
    void unlock() { Leave(); }

private:
    std::recursive_mutex mutex;
};

//! Holds an OsCriticalSection for the lifetime of the object.
class OsLock
{
public:
    explicit OsLock(OsCriticalSection& section) : section(section) { section.Enter(); }
    ~OsLock() { section.Leave(); }
    OsLock(const OsLock&) = delete;
    OsLock& operator=(const OsLock&) = delete;

private:
    OsCriticalSection& section;
};

//! An auto-resetting wake-up signal that remembers a wake-up given while nobody waits.
class OsWakeSignal
{
public:
    OsWakeSignal() = default;
    OsWakeSignal(const OsWakeSignal&) = delete;
    OsWakeSignal& operator=(const OsWakeSignal&) = delete;

    //! Sets the signal and wakes one waiter.
    void Wake();
    //! Waits until the signal is set, then resets it.
    void Wait();
    //! As Wait, for at most timeoutMs; false when the time ran out with the signal unset.
    bool WaitFor(unsigned timeoutMs);
    //! Resets the signal without waiting.
    void Reset();

private:
    std::mutex mutex;
    std::condition_variable condition;
    bool signalled = false;
};
