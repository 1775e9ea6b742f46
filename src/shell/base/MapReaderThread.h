// The worker thread base and the map-reader thread that does slow work off the frame.
//
// CMyThread is a thread that sleeps until it is woken, runs its job function once, and
// sleeps again until it is told to stop. CMapReaderThread keeps a first-in first-out queue
// of jobs (CThreadJob) and runs them one after another on the worker. It knows nothing of what
// a job does: the stage world hands it its tile builds, each job tagged with its owner. The
// entry function creates the one instance, `mapReaderThread`, at the end of start-up, and stops
// and deletes it at shutdown; an owner calls DropJobsAndWait before it goes, so that no job of
// it is queued or in work afterwards.
//
// The thread is started by the most-derived constructor (Start), once the object is whole,
// and the most-derived destructor stops it before anything it uses is freed.
#pragma once

#include <atomic>
#include <deque>

#include <irrlicht.h>

#include "os_sync.h"
#include "os_thread.h"

//! One job of the worker thread. The queue owns it: it is run once on the worker and then
//! deleted, or deleted unrun when it is dropped; its destructor frees what it holds either way.
class CThreadJob
{
public:
    virtual ~CThreadJob() = default;
    //! Does the work; worker thread only.
    virtual void Run() = 0;
};

class CMyThread
{
public:
    //! Makes the thread object; the thread itself starts with Start.
    CMyThread();
    //! Stops the thread (see Stop), waits for it to end if need be, and closes it.
    virtual ~CMyThread();

    //! Gives the wake-up signal; remembered when the thread is not waiting.
    void Resume();
    //! Asks the thread to end, wakes it and waits at most 2000 ms; true when it has ended.
    bool Stop();

    //! The job function, run on the thread once per wake-up.
    virtual void Run() = 0;

    //! The system's id of the thread (0 before Start or when it could not be made).
    unsigned GetThreadId() const { return threadId; }
    //! True once the thread has been made and not yet closed.
    bool HasThread() const { return thread != nullptr; }

protected:
    //! Starts the thread; called once by the most-derived constructor.
    void Start();
    //! Stops and closes the thread; called by the most-derived destructor, and again here.
    //! Waits past 2000 ms when the thread has not ended, since the object must outlive it.
    void Shutdown();

private:
    static unsigned ThreadBody(void* self);

    std::atomic<bool> stop;
    OsThread* thread;
    unsigned threadId;
    OsWakeSignal wakeUp;
};

class CMapReaderThread : public CMyThread
{
public:
    //! Makes the queue and starts the thread; the device is kept, not used by the jobs.
    explicit CMapReaderThread(irr::IrrlichtDevice* device);
    //! Stops the thread, then deletes the jobs still queued (their tiles are never built).
    ~CMapReaderThread() override;

    //! Appends one job of owner; the queue owns the job from here. Main thread only.
    void AddJob(const void* owner, CThreadJob* job);

    //! Deletes the queued jobs of owner (every owner when null) and waits until the thread
    //! works on no job of it. Main thread only; the caller may then delete the owner.
    void DropJobsAndWait(const void* owner);

    //! Number of jobs still queued (not counting one in work).
    int GetJobCount();
    //! True while Run works through the queue.
    bool IsRunning();
    //! The engine device given to the constructor.
    irr::IrrlichtDevice* GetDevice() const { return device; }

    //! Runs the queued jobs in order until the queue is empty. Worker thread only.
    void Run() override;

protected:
    //! For classes derived from this one: makes the queue without starting the thread; the
    //! most-derived constructor calls Start, and its destructor calls Shutdown first.
    CMapReaderThread(irr::IrrlichtDevice* device, bool startThread);

    //! Runs one job; by default job->Run().
    virtual void LoadJob(CThreadJob* job);

private:
    struct SJob
    {
        const void* owner;
        CThreadJob* job;
    };

    irr::IrrlichtDevice* device;
    bool running;                  //!< guarded by jobsLock
    std::deque<SJob*> jobs;        //!< guarded by jobsLock
    const void* ownerInWork;       //!< owner of the job being run; guarded by jobsLock
    OsCriticalSection jobsLock;
    OsWakeSignal jobDone;          //!< given after each job, for DropJobsAndWait
};

//! The one map-reader thread; made by the entry function at the end of start-up.
extern CMapReaderThread* mapReaderThread;

//! At shut-down: stops and deletes `mapReaderThread` (its queued jobs are freed), then ends the
//! run through the game's fatal-error report (exit code 1) when the worker handed an error over.
void StopMapReaderThread();
