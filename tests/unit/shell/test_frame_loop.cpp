// One pass of the frame loop on the null device with a timer the test holds: the fixed 16 ms
// steps with and without frame compensation, the ten-step cap, the game clock held while a menu
// is open or the window is inactive, the save and main menu of an inactive window, and the
// failed begin-scenes.
#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

#include "Newton.h"
#include "race/gameplay.h"
#include "shell/frame_loop.h"
#include "shell/base/frame_timing.h"
#include "shell/base/globals.h"
#include "shell/base/settings.h"
#include "ui/eventreceiver.h"
#include "ui/MenuReceiver.h"

using namespace irr;

namespace
{
bool windowActive = true;
bool beginSceneWorks = true;
int beginSceneCalls = 0;

bool TestWindowActive(IrrlichtDevice*) { return windowActive; }
bool TestBeginScene(video::IVideoDriver* driver, const video::SColor& clear)
{
    ++beginSceneCalls;
    return beginSceneWorks && driver->beginScene(true, true, clear);
}

//! A scene node whose drawing takes `workMs` of the held timer: the frame's own duration.
class WorkNode : public scene::ISceneNode
{
public:
    WorkNode(scene::ISceneManager* smgr, ITimer* timer)
        : scene::ISceneNode(smgr->getRootSceneNode(), smgr), timer(timer)
    {
    }
    void OnRegisterSceneNode() override
    {
        if (IsVisible)
            SceneManager->registerNodeForRendering(this);
        ISceneNode::OnRegisterSceneNode();
    }
    void render() override
    {
        ++draws;
        timer->setTime(timer->getTime() + workMs);
    }
    const core::aabbox3d<f32>& getBoundingBox() const override { return box; }

    ITimer* timer;
    u32 workMs = 0;
    int draws = 0;
    core::aabbox3d<f32> box{-1, -1, -1, 1, 1, 1};
};

class FrameLoop : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(getcwd(savedDir, sizeof savedDir), nullptr);
        ASSERT_EQ(chdir(testing::TempDir().c_str()), 0);  // the automatic save goes here
        ResetSettingsToDefaults();
        device = createDevice(video::EDT_NULL, core::dimension2du(320, 240));
        ASSERT_NE(device, nullptr);
        device->getLogger()->setLogLevel(ELL_NONE);
        timer = device->getTimer();
        timer->stop();
        timer->setTime(10000);
        shell.device = device;
        shell.driver = device->getVideoDriver();
        shell.smgr = device->getSceneManager();
        shell.env = device->getGUIEnvironment();
        shell.world = NewtonCreate(nullptr, nullptr);
        shell.hooks.windowActive = TestWindowActive;
        shell.hooks.beginScene = TestBeginScene;
        activeCamera = shell.smgr->addCameraSceneNode();
        work = new WorkNode(shell.smgr, timer);
        work->drop();
        windowActive = beginSceneWorks = true;
        beginSceneCalls = 0;
        openWindowDepth = 0;
        quitGame = saveStateOnExit = false;
        car = nullptr;
        bigWorld = nullptr;
        screenWidth = 320;
        screenHeight = 240;
        lastPhysicsTime = currentTick = 10000;
        physicsStepsLeft = 0;
        state.lastFpsTick = 10000;
    }
    void TearDown() override
    {
        device->setEventReceiver(nullptr);
        delete shell.menuReceiver;
        delete shell.gameReceiver;
        NewtonDestroy(shell.world);
        activeCamera = nullptr;
        openWindowDepth = 0;
        timer->start();
        device->drop();
        ResetSettingsToDefaults();
        ASSERT_EQ(chdir(savedDir), 0);
    }

    //! One pass at the timer's time `at`, whose drawing takes workMs; the steps it ran.
    u32 PassAt(u32 at, u32 workMs = 0)
    {
        timer->setTime(at);
        work->workMs = workMs;
        const u32 before = lastPhysicsTime;
        passResult = RunFramePass(shell, state);
        const s32 advanced = static_cast<s32>(lastPhysicsTime - before);  // < 0 when taken back
        return advanced > 0 ? static_cast<u32>(advanced) / STEP_MS : 0u;
    }

    void MakeMenuReceiver()
    {
        shell.gameReceiver = new eventreceiver_game(device, nullptr, shell.driver, shell.smgr, shell.env, nullptr, nullptr);
        shell.menuReceiver = new eventreceiver_menu(device, nullptr, shell.driver, shell.smgr, shell.env, nullptr, nullptr);
        shell.gameReceiver->partner = shell.menuReceiver;
        shell.menuReceiver->partner = shell.gameReceiver;
        device->setEventReceiver(shell.gameReceiver);
    }

    IrrlichtDevice* device = nullptr;
    ITimer* timer = nullptr;
    SShell shell;
    SFrameLoopState state;
    WorkNode* work = nullptr;
    bool passResult = false;
    char savedDir[4096] = {};
};
}  // namespace

TEST_F(FrameLoop, WithoutCompensationWholeStepsCarryTheRemainder)
{
    fps_compensation = false;
    EXPECT_EQ(PassAt(10040), 2u);  // a frame 40 ms after the last: 2 steps, 8 ms left over
    EXPECT_EQ(lastPhysicsTime, 10032u);
    EXPECT_EQ(state.pacingSleep, 0u);
    EXPECT_EQ(PassAt(10047), 0u);
    EXPECT_EQ(PassAt(10048), 1u);  // the 8 ms and 8 more make the next step
    EXPECT_TRUE(passResult);
    EXPECT_EQ(work->draws, 3);
}

TEST_F(FrameLoop, AStallRunsTenStepsAFrameUntilTheClockCatchesUp)
{
    fps_compensation = false;
    lastPhysicsTime = 10000;
    std::vector<u32> steps;
    for (int i = 0; i < 8; ++i)
        steps.push_back(PassAt(11000));  // 1000 ms stall: 62 steps due
    EXPECT_EQ(steps, (std::vector<u32>{10, 10, 10, 10, 10, 10, 2, 0}));
    EXPECT_EQ(lastPhysicsTime, 10992u);
}

TEST_F(FrameLoop, WithCompensationTheFramesDurationGivesStepsAndSleep)
{
    fps_compensation = true;
    const struct
    {
        u32 frameMs, steps, sleep;
    } cases[] = {
        {40, 3, 7},    // 3 steps and a 7 ms sleep
        {5, 1, 11},    // 1 step and an 11 ms sleep
        {170, 10, 1},  // capped at 10; 1 ms is below the 2 ms floor and is not slept
    };
    u32 at = 20000;
    for (const auto& c : cases)
    {
        at += 1000;
        lastPhysicsTime = at;
        EXPECT_EQ(PassAt(at, c.frameMs), c.steps) << c.frameMs;
        EXPECT_EQ(state.pacingSleep, c.sleep) << c.frameMs;
        EXPECT_EQ(physicsStepsLeft, 0u);
    }
}

TEST_F(FrameLoop, APhysicsClockAheadOfTheFrameRunsNoBurst)
{
    // Compensated frames step on their duration: 5 ms frames run 16 ms steps each, and the
    // physics clock ends up ahead of the timer. Switching compensation off must not read that as
    // a wrapped four-thousand-million-ms delay (ten steps a frame forever).
    fps_compensation = true;
    for (int i = 0; i < 20; ++i)
        PassAt(10000 + 5 * i, 5);
    ASSERT_TRUE(PhysicsClockAhead(timer->getTime(), lastPhysicsTime));
    fps_compensation = false;
    EXPECT_EQ(PassAt(10200), 0u);
    EXPECT_EQ(lastPhysicsTime, 10200u);  // taken back to the frame's time
    EXPECT_EQ(PassAt(10216), 1u);
    EXPECT_EQ(PassAt(10232), 1u);
}

TEST_F(FrameLoop, AnOpenMenuHoldsTheGameClock)
{
    fps_compensation = false;
    openWindowDepth = 1;
    PassAt(10500);
    EXPECT_EQ(lastPhysicsTime, 10500u);  // follows the frame's time: no steps
    PassAt(12000);
    EXPECT_EQ(lastPhysicsTime, 12000u);
    EXPECT_EQ(work->draws, 2);  // the frame is still drawn
    openWindowDepth = 0;
    EXPECT_EQ(PassAt(12010), 0u);  // closing resumes with 0 or 1 steps, not a burst
    EXPECT_EQ(PassAt(12016), 1u);
}

TEST_F(FrameLoop, AnInactiveWindowSavesOnceOpensTheMainMenuAndHoldsTheClock)
{
    MakeMenuReceiver();
    windowActive = false;
    testing::internal::CaptureStdout();
    PassAt(15000);
    const std::string first = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(passResult);
    EXPECT_NE(first.find("save state\n"), std::string::npos);
    EXPECT_NE(first.find("There is nothing to save into the save game."), std::string::npos);  // the save ran
    EXPECT_GT(openWindowDepth, 0);  // the main menu opened
    EXPECT_NE(shell.menuReceiver->currentWindow, nullptr);
    EXPECT_EQ(lastPhysicsTime, 15000u);
    EXPECT_EQ(work->draws, 0);  // nothing drawn
    EXPECT_EQ(beginSceneCalls, 0);

    testing::internal::CaptureStdout();
    PassAt(16000);
    EXPECT_EQ(testing::internal::GetCapturedStdout().find("save state"), std::string::npos);  // once
    EXPECT_EQ(lastPhysicsTime, 16000u);
    EXPECT_EQ(work->draws, 0);
}

TEST_F(FrameLoop, TheFifthFailedBeginSceneEndsTheLoop)
{
    beginSceneWorks = false;
    for (int i = 1; i <= 5; ++i)
    {
        testing::internal::CaptureStdout();
        const u32 steps = PassAt(10000 + 100 * i);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find("beginScene failed (Irrlicht bug). Program will be quit.\n"), std::string::npos) << i;
        EXPECT_EQ(passResult, i < 5) << i;
        EXPECT_EQ(state.beginSceneFailures, i);
        EXPECT_EQ(steps, 0u);  // nothing advances
        // The fifth writes the automatic game before the loop ends.
        EXPECT_EQ(out.find("There is nothing to save into the save game.") != std::string::npos, i == 5) << i;
    }
    EXPECT_TRUE(saveStateOnExit);
    EXPECT_EQ(work->draws, 0);

    // A failure with the quit flag set ends the loop at once and is not counted.
    state.beginSceneFailures = 0;
    quitGame = true;
    testing::internal::CaptureStdout();
    PassAt(11000);
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(passResult);
    EXPECT_EQ(state.beginSceneFailures, 0);
}
