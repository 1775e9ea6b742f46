/*
 * Runs FatalError in child processes through EXPECT_EXIT and compares their exit code and stderr
 * with the expected report. The Raise functions are the children's bodies, so the globals they
 * change and the exit itself do not reach the test process. The cases cover the console text, the
 * message box and an error met on a worker thread, which stays pending until the main thread
 * raises it.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <thread>

#include "os_message_box.h"
#include "shell/base/fatal_error.h"

namespace
{
void RaiseHeightmapError()
{
    osErrorBoxEnabled = false;
    FatalError(4, "unable to read text heightmap: %s", "data/bigterrains/x/map.txt");
}

void RaiseLongError()
{
    osErrorBoxEnabled = false;
    // Longer than the 999 characters the box gets, to show that the console text is not cut.
    const std::string text(1500, 'x');
    FatalError(7, "%s", text.c_str());
}

void RaiseCodeZero()
{
    osErrorBoxEnabled = false;
    FatalError(0, "broken");
}

// The box as the program would show it, told on stderr after the console report.
void RecordBox(const char* title, const char* text)
{
    std::fprintf(stderr, "box [%s] %zu characters\n", title, std::string(text).size());
}

void RaiseIntoTheBox()
{
    // Puts RecordBox in place of the box, so its title and text length land on stderr where the
    // pattern can check them.
    fatalErrorBox = RecordBox;
    FatalError(4, "%s", std::string(1500, 'y').c_str());
}

// A worker thread meets a fatal error: it leaves its job, the program goes on until the main
// thread takes the error over.
void RaiseOnAWorker()
{
    osErrorBoxEnabled = false;
    bool left = false;
    std::thread worker([&] {
        try
        {
            FatalError(4, "unable to read binary heightmap: %s", "tile.bin");
        }
        catch (const SFatalErrorOnWorker&)
        {
            left = true;
        }
    });
    // After the join, left can be read without a race.
    worker.join();
    std::fprintf(stderr, "worker left its job: %d, pending: %d\n", left ? 1 : 0, FatalErrorPending() ? 1 : 0);
    std::thread([] { RaisePendingFatalError(); }).join();  // only the main thread ends the run
    std::fprintf(stderr, "still running\n");
    RaisePendingFatalError();
    // If the call above returned, this line would follow the report and break the pattern's
    // closing $.
    std::fprintf(stderr, "not reached\n");
}
}  // namespace

TEST(FatalError, ReportsOnStderrAndExitsWithOne)
{
    EXPECT_EXIT(RaiseHeightmapError(), ::testing::ExitedWithCode(1),
                "^\nMaront 2011 error - code: 4: unable to read text heightmap: "
                "data/bigterrains/x/map.txt\n$");
}

TEST(FatalError, ConsoleCarriesTheWholeText)
{
    EXPECT_EXIT(RaiseLongError(), ::testing::ExitedWithCode(1), "code: 7: x{1500}\n$");
}

TEST(FatalError, CodeZeroHasNoCode)
{
    EXPECT_EXIT(RaiseCodeZero(), ::testing::ExitedWithCode(1), "^\nMaront 2011 error: broken\n$");
}

TEST(FatalError, TheBoxHasTheCodedTitleAndTheTextCutTo999)
{
    EXPECT_EXIT(RaiseIntoTheBox(), ::testing::ExitedWithCode(1),
                "code: 4: y{1500}\nbox \\[Maront 2011 - code: 4\\] 999 characters\n$");
}

TEST(FatalError, OnAWorkerThreadTheMainThreadEndsTheRun)
{
    EXPECT_EXIT(RaiseOnAWorker(), ::testing::ExitedWithCode(1),
                "^worker left its job: 1, pending: 1\nstill running\n\nMaront 2011 error - code: 4: "
                "unable to read binary heightmap: tile.bin\n$");
}

// Runs in the test process itself: an exit here would end the whole test run.
TEST(FatalError, NothingPendingDoesNothing)
{
    EXPECT_FALSE(FatalErrorPending());
    RaisePendingFatalError();
}
