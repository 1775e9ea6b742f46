// The ghost car on the first stage with the real car and stage world: made from a kept best run
// at the stage start, drawn see-through and outside the render passes' node lists, following
// the floating origin, driving the run with the stage clock (a resumed saved game's too), giving
// the gap at a checkpoint; a damaged file is refused with one line and the stage runs without a
// ghost.
#include <gtest/gtest.h>

#include <fstream>

#include "race/best_run.h"
#include "race/ghost_car.h"
#include "race/lists/node_lists.h"
#include "race_fixture.h"
#include "shell/base/settings.h"
#include "vehicle/NewtonRaceCar.h"

namespace race_test
{
namespace
{
bool Listed(const core::array<scene::ISceneNode*>& list, scene::ISceneNode* node)
{
    for (u32 i = 0; i < list.size(); ++i)
        if (list[i] == node)
            return true;
    return false;
}

core::vector3df Absolute(scene::ISceneNode* node) { return node->getPosition() + offsetManager->GetOffset(); }
}  // namespace

TEST_F(StageFlow, GhostCarDrivesTheKeptRunSeeThroughAndFollowsTheOrigin)
{
    ghost_car = true;
    StartStage(0, nullptr);
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(SessionGhost(), nullptr) << "no best run is kept yet";

    // A kept run: at the car's place, then 20 further along x from 0.5 s on; 5 s at checkpoint 1.
    const SBestRunKey key = StageBestRunKey(0, carType, *car);
    EXPECT_EQ(key.vehicle, "Rally_Car");
    CRunRecorder recorder;
    recorder.Begin(key);
    SCarSnapshot s = CarSnapshot(*car);
    const core::vector3df start = s.car.getTranslation() + s.origin;
    recorder.Record(400, s, false);
    s.origin += core::vector3df(20, 0, 0);
    recorder.Record(900, s, false);
    recorder.Run().time = 60;
    recorder.Run().checkpoints.assign(key.checkpoints, 0);
    recorder.Run().checkpoints[0] = 5;
    const std::string path = BestRunPath(1, key.vehicle);
    ASSERT_TRUE(SaveBestRun(path.c_str(), recorder.Run()));

    ::testing::internal::CaptureStdout();
    RestartStage();
    const std::string console = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(std::string::npos, console.find("best run")) << console;
    CGhostCar* ghost = SessionGhost();
    ASSERT_NE(ghost, nullptr);
    scene::ISceneNode* root = ghost->Root();
    UpdateBestRunSession(GameTimerNow());
    EXPECT_TRUE(root->isVisible());
    EXPECT_TRUE(Absolute(root).equals(start, 0.02f)) << "before the start the ghost waits at the run's start";

    // See-through, unshadowed, in no node list of the passes.
    ASSERT_EQ(root->getChildren().size(), 1u + car->tyres.size());
    for (scene::ISceneNode* part : root->getChildren())
    {
        EXPECT_FALSE(Listed(cullNodes, part) || Listed(depthNodes, part) || Listed(shadowNodes, part));
        EXPECT_TRUE(part->getChildren().empty()) << "a shadow volume or another child";
        ASSERT_GT(part->getMaterialCount(), 0u);
        for (u32 i = 0; i < part->getMaterialCount(); ++i)
        {
            EXPECT_EQ(part->getMaterial(i).MaterialType, video::EMT_TRANSPARENT_ADD_COLOR);
            EXPECT_FALSE(part->getMaterial(i).ZWriteEnable);
        }
    }

    // The floating origin moves a tile: the ghost stays at its absolute place at once.
    const core::vector3df before = Absolute(root);
    ASSERT_TRUE(offsetManager->UpdateOffset(before + core::vector3df(OffsetManager::TILE_SIZE, 0, 0)));
    EXPECT_TRUE(Absolute(root).equals(before, 0.02f));
    offsetManager->UpdateOffset(before, true);

    // Racing: at 0.9 s of the stage clock the ghost stands 20 further on.
    bigWorld->raceStarted = true;
    bigWorld->currentTime = 0;
    bigWorld->lastClockSecond = GameTimerNow() / 1000;
    UpdateBestRunSession(bigWorld->lastClockSecond * 1000 + 999);
    EXPECT_TRUE(Absolute(root).equals(start + core::vector3df(20, 0, 0), 0.02f));
    // Off in the options: hidden.
    ShowGhostCar(false);
    EXPECT_FALSE(root->isVisible());
    ShowGhostCar(true);
    EXPECT_TRUE(root->isVisible());

    // Checkpoint 1 at 00:03 of the clock, two seconds ahead of the best run.
    bigWorld->currentTime = 3;
    const core::vector3df cp = bigWorld->checkpoints[0];
    bigWorld->UpdateRules(cp.X, cp.Z);
    EXPECT_TRUE(HistoryHas(L"Gap to your best run: -00:02"));

    // Saved at 00:03 and resumed: the ghost stands where the run was at 3 s (its finish), not
    // at its start.
    ASSERT_TRUE(SaveGame(savePath.c_str()));
    ASSERT_TRUE(LoadGame(savePath.c_str()));
    ASSERT_NE(SessionGhost(), nullptr);
    EXPECT_EQ(bigWorld->currentTime, 3u);
    UpdateBestRunSession(GameTimerNow());
    EXPECT_TRUE(Absolute(SessionGhost()->Root()).equals(start + core::vector3df(20, 0, 0), 0.02f));

    // A damaged file: one line naming it, the stage runs on without a ghost.
    std::ofstream(path, std::ios::trunc) << "maront best run 1\nstage: 1\nvehicle: " << key.vehicle << "\ntime: -4\n";
    ::testing::internal::CaptureStdout();
    RestartStage();
    const std::string refused = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos, refused.find("best run " + path + " refused: line 4 does not give the time\n"))
        << refused;
    EXPECT_EQ(SessionGhost(), nullptr);
    EXPECT_NE(car, nullptr);
    EXPECT_NE(bigWorld, nullptr);
}
}  // namespace race_test
