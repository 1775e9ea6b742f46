#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "os_message_box.h"
#include "shell/base/MapReaderThread.h"
#include "shell/base/fatal_error.h"
#include "world/BigTerrain.h"

// Run this program under the address sanitizer as well: jobs that are dropped must be freed.

namespace
{

// A stage world whose big terrain file is missing: it has no tiles, so LoadTile only frees the
// request; the recording reader below never calls it at all.
#define NO_STAGE ("no/such/stage.txt", nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr, nullptr, 0)

struct LoadedJob
{
    BigTerrain* world;
    int x;
    int pass;
    unsigned threadId;
};

// A map-reader thread whose jobs record themselves instead of building tiles, and whose
// job x = -1 holds the worker until Release.
class RecordingReader : public CMapReaderThread
{
public:
    RecordingReader() : CMapReaderThread(nullptr, false) { Start(); }
    ~RecordingReader() override { Shutdown(); }

    void Run() override
    {
        {
            std::lock_guard<std::mutex> guard(mutex);
            ++passes;
        }
        CMapReaderThread::Run();
    }

    //! Waits until count jobs have been loaded; false after 20 s.
    bool WaitForLoaded(size_t count)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(20),
                                [&] { return loaded.size() >= count; });
    }
    //! Waits until the worker is held in a job x = -1.
    bool WaitUntilHeld()
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(20), [&] { return held; });
    }
    void Release()
    {
        // Notified under the lock: the object may be deleted as soon as the worker goes on.
        std::lock_guard<std::mutex> guard(mutex);
        released = true;
        changed.notify_all();
    }
    std::vector<LoadedJob> Loaded()
    {
        std::lock_guard<std::mutex> guard(mutex);
        return loaded;
    }
    int Passes()
    {
        std::lock_guard<std::mutex> guard(mutex);
        return passes;
    }

protected:
    void LoadJob(CThreadJob* job) override
    {
        STileJob* tile = static_cast<STileJob*>(job);
        BigTerrain* world = tile->world;
        const int x = tile->request->x;
        std::unique_lock<std::mutex> lock(mutex);
        if (x == -1)
        {
            held = true;
            changed.notify_all();
            changed.wait(lock, [&] { return released; });
            held = false;
        }
        loaded.push_back({world, x, passes, OsCurrentThreadId()});
        if (loadCount)
            ++*loadCount;
        changed.notify_all();
    }

public:
    std::atomic<int>* loadCount = nullptr;  //!< counted outside, for a reader that is deleted

private:
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<LoadedJob> loaded;
    int passes = 0;
    bool held = false;
    bool released = false;
};

// Queues a tile job of world for column x; the queue owns the job and its request.
void AddTile(CMapReaderThread& reader, BigTerrain* world, int x)
{
    SMapLoadRequest* r = new SMapLoadRequest;
    r->x = x;
    reader.AddJob(world, new STileJob(world, r));
}

TEST(MapReaderThread, SleepsWithoutJobsAndStopsWithinTheWait)
{
    RecordingReader reader;
    EXPECT_TRUE(reader.HasThread());
    EXPECT_NE(reader.GetThreadId(), 0u);
    EXPECT_TRUE(reader.Stop());
    EXPECT_TRUE(reader.Loaded().empty());
    // A thread already waiting runs the job function once more, on an empty queue.
    EXPECT_LE(reader.Passes(), 1);
    EXPECT_TRUE(reader.Stop());  // a second stop is harmless
}

TEST(MapReaderThread, LoadsJobsInOrderOnTheWorker)
{
    BigTerrain world NO_STAGE;
    RecordingReader reader;
    AddTile(reader, &world, 1);
    AddTile(reader, &world, 2);
    AddTile(reader, &world, 3);
    ASSERT_TRUE(reader.WaitForLoaded(3));
    const std::vector<LoadedJob> loaded = reader.Loaded();
    ASSERT_EQ(loaded.size(), 3u);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(loaded[i].x, i + 1);
        EXPECT_EQ(loaded[i].world, &world);
        EXPECT_EQ(loaded[i].threadId, reader.GetThreadId());
    }
    EXPECT_NE(reader.GetThreadId(), OsCurrentThreadId());
}

TEST(MapReaderThread, JobsAddedWhileWorkingAreLoadedInTheSamePass)
{
    BigTerrain world NO_STAGE;
    RecordingReader reader;
    AddTile(reader, &world, -1);
    ASSERT_TRUE(reader.WaitUntilHeld());
    EXPECT_TRUE(reader.IsRunning());
    AddTile(reader, &world, 2);
    AddTile(reader, &world, 3);  // queue not empty and thread running: no wake-up
    EXPECT_EQ(reader.GetJobCount(), 2);
    reader.Release();
    ASSERT_TRUE(reader.WaitForLoaded(3));
    const std::vector<LoadedJob> loaded = reader.Loaded();
    EXPECT_EQ(loaded[1].x, 2);
    EXPECT_EQ(loaded[2].x, 3);
    EXPECT_EQ(loaded[1].pass, loaded[0].pass);
    EXPECT_EQ(loaded[2].pass, loaded[0].pass);
}

// Jobs that arrive just as the worker finds its queue empty must never be left waiting.
TEST(MapReaderThread, NoJobIsLeftWaitingWhileTheWorkerSleeps)
{
    BigTerrain world NO_STAGE;
    RecordingReader reader;
    const int total = 3000;
    for (int i = 0; i < total; ++i)
    {
        AddTile(reader, &world, i);
        if (i % 7 == 0)
            std::this_thread::yield();
        if (i % 101 == 0)
            std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    ASSERT_TRUE(reader.WaitForLoaded(total));
    const std::vector<LoadedJob> loaded = reader.Loaded();
    for (int i = 0; i < total; ++i)
        ASSERT_EQ(loaded[i].x, i);
}

TEST(MapReaderThread, DropJobsAndWaitDropsOneWorldAndWaitsForItsJobInWork)
{
    BigTerrain a NO_STAGE;
    BigTerrain b NO_STAGE;
    RecordingReader reader;
    AddTile(reader, &a, -1);
    ASSERT_TRUE(reader.WaitUntilHeld());
    AddTile(reader, &a, 2);
    AddTile(reader, &b, 3);
    AddTile(reader, &a, 4);

    std::atomic<bool> returned{false};
    std::thread dropper([&] {
        reader.DropJobsAndWait(&a);
        returned = true;
    });
    // While a's job is in work the drop does not return, but the queue loses a's jobs.
    while (reader.GetJobCount() != 1)
        std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(returned.load());
    reader.Release();
    dropper.join();
    EXPECT_TRUE(returned.load());

    ASSERT_TRUE(reader.WaitForLoaded(2));
    EXPECT_TRUE(reader.Stop());
    const std::vector<LoadedJob> loaded = reader.Loaded();
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_EQ(loaded[0].world, &a);
    EXPECT_EQ(loaded[1].world, &b);
    EXPECT_EQ(loaded[1].x, 3);
}

TEST(MapReaderThread, DropJobsAndWaitOfAnotherWorldReturnsAtOnce)
{
    BigTerrain a NO_STAGE;
    BigTerrain b NO_STAGE;
    RecordingReader reader;
    AddTile(reader, &a, -1);
    ASSERT_TRUE(reader.WaitUntilHeld());
    AddTile(reader, &b, 2);
    reader.DropJobsAndWait(&b);  // a's job in work is no reason to wait
    EXPECT_EQ(reader.GetJobCount(), 0);
    reader.Release();
    reader.DropJobsAndWait(nullptr);  // every world: waits until nothing is in work
    EXPECT_EQ(reader.GetJobCount(), 0);
    ASSERT_EQ(reader.Loaded().size(), 1u);
}

TEST(MapReaderThread, DeletingDropsQueuedJobs)
{
    BigTerrain world NO_STAGE;
    std::atomic<int> loads{0};
    auto* reader = new RecordingReader;
    reader->loadCount = &loads;
    ASSERT_TRUE(reader->Stop());
    AddTile(*reader, &world, 1);
    AddTile(*reader, &world, 2);
    EXPECT_EQ(reader->GetJobCount(), 2);
    delete reader;  // the two requests are freed (the address checker tells a leak), never loaded
    EXPECT_EQ(loads.load(), 0);
}

TEST(MapReaderThread, AStopThatTimesOutStillWaitsBeforeFreeing)
{
    BigTerrain world NO_STAGE;
    auto* reader = new RecordingReader;
    AddTile(*reader, &world, -1);
    ASSERT_TRUE(reader->WaitUntilHeld());
    std::atomic<bool> releasedLate{false};
    std::thread releaser([reader, &releasedLate] {
        std::this_thread::sleep_for(std::chrono::milliseconds(2300));
        releasedLate = true;
        reader->Release();
    });
    testing::internal::CaptureStdout();
    delete reader;  // the worker is held past the 2000 ms wait and still uses the object
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(releasedLate.load());
    releaser.join();
    EXPECT_NE(out.find("still works after 2000 ms"), std::string::npos);
}

// A tile job that meets a fatal error on the worker: the worker leaves the job and ends, the
// queue is left alone, and the main thread ends the run with the error when it next looks
// (here while it waits for the world's jobs, as ending a stage does).
class FailingReader : public CMapReaderThread
{
public:
    FailingReader() : CMapReaderThread(nullptr, false) { Start(); }
    ~FailingReader() override { Shutdown(); }

protected:
    void LoadJob(CThreadJob* job) override
    {
        const int x = static_cast<STileJob*>(job)->request->x;
        FatalError(4, "unable to read binary heightmap: tile %d", x);
    }
};

void FailOnTheWorker()
{
    osErrorBoxEnabled = false;
    BigTerrain world NO_STAGE;
    FailingReader reader;
    AddTile(reader, &world, 7);
    AddTile(reader, &world, 8);
    for (int i = 0; i < 2000 && !FatalErrorPending(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const bool ended = reader.Stop();
    std::fprintf(stderr, "pending %d, worker ended %d, running %d, queued %d\n", FatalErrorPending() ? 1 : 0,
                 ended ? 1 : 0, reader.IsRunning() ? 1 : 0, reader.GetJobCount());
    reader.DropJobsAndWait(&world);  // nothing in work: returns; the error waits for the frame loop
    RaisePendingFatalError();
    std::fprintf(stderr, "not reached\n");
}

TEST(MapReaderThread, AFatalErrorOnTheWorkerEndsTheRunOnTheMainThread)
{
    EXPECT_EXIT(FailOnTheWorker(), testing::ExitedWithCode(1),
                "^pending 1, worker ended 1, running 0, queued 1\n\nMaront 2011 error - code: 4: "
                "unable to read binary heightmap: tile 7\n$");
}

TEST(MapReaderThread, ThePlainReaderLoadsThroughTheWorld)
{
    BigTerrain world NO_STAGE;
    CMapReaderThread reader(nullptr);
    // The worker takes each job off the queue and hands its request to the world's LoadTile,
    // which frees it (a world without tiles builds nothing).
    AddTile(reader, &world, 5);
    AddTile(reader, &world, 6);
    bool idle = false;
    for (int i = 0; i < 2000 && !idle; ++i)
    {
        idle = reader.GetJobCount() == 0 && !reader.IsRunning();
        if (!idle)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(idle);
    // After the stop a job stays queued; the destructor frees it.
    EXPECT_TRUE(reader.Stop());
    AddTile(reader, &world, 7);
    EXPECT_EQ(reader.GetJobCount(), 1);
}

}  // namespace
