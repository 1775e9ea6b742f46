#include "shell/base/MapReaderThread.h"

#include <cstdio>

#include "shell/base/fatal_error.h"

CMapReaderThread* mapReaderThread = nullptr;

namespace {
const unsigned STOP_WAIT_MS = 2000;
const unsigned DROP_POLL_MS = 50;
} // namespace

// ---- CMyThread ----------------------------------------------------------------------------

CMyThread::CMyThread() : stop(false), thread(nullptr), threadId(0)
{
}

CMyThread::~CMyThread()
{
    Shutdown();
}

void CMyThread::Start()
{
    if (thread)
        return;
    thread = OsCreateThread(&CMyThread::ThreadBody, this, &threadId);
    if (!thread)
        std::printf("unable to create the map reader thread\n");
}

unsigned CMyThread::ThreadBody(void* self)
{
    CMyThread* me = static_cast<CMyThread*>(self);
    try {
        while (!me->stop.load()) {
            me->wakeUp.Wait();
            me->Run();
        }
    } catch (const SFatalErrorOnWorker&) {
        // The error waits for the main thread, which ends the program; this thread ends here.
        return 1;
    }
    return 0;
}

void CMyThread::Resume()
{
    wakeUp.Wake();
}

bool CMyThread::Stop()
{
    stop.store(true);
    Resume();
    if (!thread)
        return true;
    return OsWaitThread(thread, STOP_WAIT_MS);
}

void CMyThread::Shutdown()
{
    if (!thread)
        return;
    if (!Stop()) {
        std::printf("map reader thread still works after %u ms, waiting for it\n", STOP_WAIT_MS);
        std::fflush(stdout);
        OsJoinThread(thread);
    }
    OsCloseThread(thread);
    thread = nullptr;
}

// ---- CMapReaderThread ---------------------------------------------------------------------

CMapReaderThread::CMapReaderThread(irr::IrrlichtDevice* device_)
    : CMapReaderThread(device_, true)
{
}

CMapReaderThread::CMapReaderThread(irr::IrrlichtDevice* device_, bool startThread)
    : device(device_), running(false), ownerInWork(nullptr)
{
    if (startThread)
        Start();
}

CMapReaderThread::~CMapReaderThread()
{
    // The thread goes first: it reads the queue and the lock below.
    Shutdown();
    for (SJob* job : jobs) {
        delete job->job;
        delete job;
    }
    jobs.clear();
}

void CMapReaderThread::AddJob(const void* owner, CThreadJob* work)
{
    SJob* job = new SJob{owner, work};
    bool wasEmpty;
    bool wasRunning;
    {
        OsLock lock(jobsLock);
        wasEmpty = jobs.empty();
        jobs.push_back(job);
        wasRunning = running;
    }
    if (!wasRunning || wasEmpty)
        Resume();
}

void CMapReaderThread::DropJobsAndWait(const void* owner)
{
    for (;;) {
        {
            OsLock lock(jobsLock);
            for (auto it = jobs.begin(); it != jobs.end();) {
                if (!owner || (*it)->owner == owner) {
                    delete (*it)->job;
                    delete *it;
                    it = jobs.erase(it);
                } else {
                    ++it;
                }
            }
            if (!ownerInWork || (owner && ownerInWork != owner))
                return;
        }
        // A worker that met a fatal error works on nothing any more: the error ends the run here.
        RaisePendingFatalError();
        jobDone.WaitFor(DROP_POLL_MS);
    }
}

int CMapReaderThread::GetJobCount()
{
    OsLock lock(jobsLock);
    return static_cast<int>(jobs.size());
}

bool CMapReaderThread::IsRunning()
{
    OsLock lock(jobsLock);
    return running;
}

void CMapReaderThread::Run()
{
    {
        OsLock lock(jobsLock);
        running = true;
    }
    for (;;) {
        SJob* job = nullptr;
        {
            OsLock lock(jobsLock);
            if (jobs.empty()) {
                // Cleared in the same section that finds the queue empty, so a job added after
                // this sees `running` false and wakes the thread again.
                running = false;
                return;
            }
            job = jobs.front();
            jobs.pop_front();
            ownerInWork = job->owner;
        }
        try {
            LoadJob(job->job);
        } catch (const SFatalErrorOnWorker&) {
            // The job goes with what it holds; the error waits for the main thread.
            delete job->job;
            delete job;
            OsLock lock(jobsLock);
            ownerInWork = nullptr;
            running = false;
            throw;
        }
        delete job->job;
        delete job;
        {
            OsLock lock(jobsLock);
            ownerInWork = nullptr;
        }
        jobDone.Wake();
    }
}

void CMapReaderThread::LoadJob(CThreadJob* job)
{
    job->Run();
}

void StopMapReaderThread()
{
    if (mapReaderThread) {
        mapReaderThread->Stop();
        delete mapReaderThread;
        mapReaderThread = nullptr;
    }
    // An error the worker handed over after the frame loop last looked (a tile build that failed
    // in the last frame, or while the stage ended) ends the run here, once the queue is freed.
    RaisePendingFatalError();
}
