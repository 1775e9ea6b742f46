// The worker thread base and the map-reader thread that builds terrain tiles off the frame.
//
// CMyThread is a thread that sleeps until it is woken, runs its job function once, and
// sleeps again until it is told to stop. CMapReaderThread keeps a first-in first-out queue
// of tile jobs that the stage world fills (AddJob, main thread only) and loads them one after
// another on the worker (BigTerrain::LoadTile). The entry function creates the one instance,
// `mapReaderThread`, at the end of start-up, and stops and deletes it at shutdown; the stage
// world calls DropJobsAndWait before it deletes a world, so that no job of it is queued or in
// work afterwards.
//
// The thread is started by the most-derived constructor (Start), once the object is whole,
// and the most-derived destructor stops it before anything it uses is freed.
#pragma once

#include <atomic>
#include <deque>

#include <irrlicht.h>

#include "os_sync.h"
#include "os_thread.h"

class BigTerrain;
struct SMapLoadRequest;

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

    //! Appends one job; the queue owns the request until the job is loaded or dropped.
    //! Main thread only.
    void AddJob(BigTerrain* world, SMapLoadRequest* request);

    //! Deletes the queued jobs of world (every world when null) and waits until the thread
    //! works on no job of it. Main thread only; the caller may then delete the world.
    void DropJobsAndWait(BigTerrain* world);

    //! Number of jobs still queued (not counting one in work).
    int GetJobCount();
    //! True while Run works through the queue.
    bool IsRunning();
    //! The engine device given to the constructor.
    irr::IrrlichtDevice* GetDevice() const { return device; }

    //! Loads the queued jobs in order until the queue is empty. Worker thread only.
    void Run() override;

protected:
    //! For classes derived from this one: makes the queue without starting the thread; the
    //! most-derived constructor calls Start, and its destructor calls Shutdown first.
    CMapReaderThread(irr::IrrlichtDevice* device, bool startThread);

    //! Loads one job; by default world->LoadTile(request), which takes the request.
    virtual void LoadJob(BigTerrain* world, SMapLoadRequest* request);

private:
    struct SJob
    {
        BigTerrain* world;
        SMapLoadRequest* request;
    };

    irr::IrrlichtDevice* device;
    bool running;                  //!< guarded by jobsLock
    std::deque<SJob*> jobs;        //!< guarded by jobsLock
    BigTerrain* worldInWork;       //!< world of the job being loaded; guarded by jobsLock
    OsCriticalSection jobsLock;
    OsWakeSignal jobDone;          //!< given after each job, for DropJobsAndWait
};

//! The one map-reader thread; made by the entry function at the end of start-up.
extern CMapReaderThread* mapReaderThread;

//! At shut-down: stops and deletes `mapReaderThread` (its queued jobs are freed), then ends the
//! run through the game's fatal-error report (exit code 1) when the worker handed an error over.
void StopMapReaderThread();
