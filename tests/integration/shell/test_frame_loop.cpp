// The frame loop over a whole stage on the null device: the start, checkpoint and end rules
// follow the player's car, not the camera. The free camera flies through every gate and
// passes none; the car then passes them.
#include "../race/race_fixture.h"

#include "shell/frame_loop.h"

using namespace irr;

namespace
{
bool AlwaysActive(IrrlichtDevice*) { return true; }

//! The race tests' stage set-up, with the frame loop's shell over its device and no shaders,
//! HUD or frame-time compensation.
class FrameLoopStage : public race_test::StageFlow
{
protected:
    void SetUp() override
    {
        StageFlow::SetUp();
        EnterGameFolder();
        shaders = false;
        draw_hud = false;
        fps_compensation = false;
        openWindowDepth = 0;
        shell.device = device;
        shell.driver = driver;
        shell.smgr = smgr;
        shell.env = device->getGUIEnvironment();
        shell.world = world;
        shell.hooks.windowActive = AlwaysActive;
    }
    void TearDown() override
    {
        freeCamera = false;
        StageFlow::TearDown();
        ResetSettingsToDefaults();
    }
    void Passes(int n = 3)
    {
        for (int i = 0; i < n; ++i)
        {
            device->run();
            ASSERT_TRUE(RunFramePass(shell, state));
        }
    }
    //! The free camera, 5 units above the ground at the absolute point.
    void FlyTo(const core::vector3df& at)
    {
        const core::vector3df p(at.X, bigWorld->GetHeight(at.X, at.Z) + 5.0f, at.Z);
        fpsCamera->setPosition(p - offsetManager->GetOffset());
        fpsCamera->updateAbsolutePosition();
        Passes();
    }
    //! The car, standing at the absolute point.
    void DriveTo(const core::vector3df& at)
    {
        core::matrix4 m = car->GetMatrix();
        m.setTranslation(core::vector3df(at.X, bigWorld->GetHeight(at.X, at.Z) + 1.7f, at.Z) -
                         offsetManager->GetOffset());
        car->SetMatrix(m);
        Passes(1);
    }
    SShell shell;
    SFrameLoopState state;
};
}  // namespace

TEST_F(FrameLoopStage, TheStageRulesFollowTheCarNotTheFreeCamera)
{
    StartStage(0, nullptr);
    ASSERT_NE(bigWorld, nullptr);
    ASSERT_NE(car, nullptr);
    ASSERT_GE(bigWorld->checkpoints.size(), 1u);
    Passes();
    ASSERT_FALSE(bigWorld->raceStarted);  // the car waits before the start

    // The free camera flies through the start, every checkpoint and the end, far from the car.
    freeCamera = true;
    activeCamera = fpsCamera;
    smgr->setActiveCamera(fpsCamera);
    FlyTo(bigWorld->startPos);
    EXPECT_FALSE(bigWorld->raceStarted);
    for (u32 i = 0; i < bigWorld->checkpoints.size(); ++i)
    {
        FlyTo(bigWorld->checkpoints[i]);
        EXPECT_EQ(bigWorld->cpTimed[i], 0u) << i;
    }
    FlyTo(bigWorld->endPos);
    EXPECT_FALSE(bigWorld->raceEnded);
    EXPECT_FALSE(HistoryHas(L"Start point passed"));
    // What is drawn still follows the camera: the tile under it is loaded.
    const int camTileX = static_cast<int>(bigWorld->endPos.X / 2560.0f);
    const int camTileZ = static_cast<int>(bigWorld->endPos.Z / 2560.0f);
    EXPECT_EQ(bigWorld->currentTileX, camTileX);
    EXPECT_EQ(bigWorld->currentTileZ, camTileZ);

    // The car passes them, the camera still at the end.
    DriveTo(bigWorld->startPos);
    EXPECT_TRUE(bigWorld->raceStarted);
    EXPECT_TRUE(HistoryHas(L"Start point passed of stage 1!"));
    EXPECT_FALSE(std::filesystem::exists("savegames/tmp_state.txt"));
    DriveTo(bigWorld->checkpoints[0]);
    EXPECT_NE(bigWorld->cpTimed[0], 0u);
    EXPECT_TRUE(HistoryHas(L"Checkpoint 1 passed!"));
    // The pass writes the automatic state, off the frame.
    WaitForBackgroundSave();
    EXPECT_TRUE(std::filesystem::exists("savegames/tmp_state.txt"));
    DriveTo(bigWorld->endPos);
    EXPECT_TRUE(bigWorld->raceEnded);
}
