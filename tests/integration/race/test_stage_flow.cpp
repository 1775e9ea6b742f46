// A whole stage with the real stage world, vehicle pool and competitors on the null device: the
// first stage starts with the car on the ground and the rivals fast-forwarded, the driving
// receiver's reset and repair cost their penalties only while the stage runs, a saved game
// loads back into the same race, and a saved game that does not fit is refused without ending
// the running stage.
#include "race_fixture.h"

#include "../../fsync_probe.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

using namespace irr;

using race_test::Release;
using race_test::StageFlow;

namespace
{
TEST_F(StageFlow, FirstStagePenaltiesAndSavedGames)
{
    ASSERT_NE(stages[0], nullptr);
    StartStage(0, nullptr);
    ASSERT_NE(bigWorld, nullptr);
    ASSERT_NE(car, nullptr);
    ASSERT_NE(raceEngine, nullptr);
    EXPECT_EQ(stageLoading, 0);
    EXPECT_EQ(stageStartMode, 0);
    EXPECT_TRUE(HistoryHas(L"Stage 1 started!"));
    // The car stands 1.7 above the ground that the start's tiles give.
    const core::vector3df p = car->GetMatrix().getTranslation() + offsetManager->GetOffset();
    EXPECT_NEAR(p.Y, bigWorld->GetHeight(p.X, p.Z) + 1.7f, 0.5f);
    // Every rival started before the player: the player is last in the first stage.
    ASSERT_EQ(raceEngine->starters.size(), competitors.size() + 1);
    for (u32 i = 0; i + 1 < raceEngine->starters.size(); ++i)
        EXPECT_EQ(raceEngine->starters[i]->countdown, 0u) << i;

    // Before the start a reset moves the car but costs nothing.
    activeCamera->setPosition(car->GetMatrix().getTranslation());
    EXPECT_TRUE(receiver.OnEvent(Release(KEY_KEY_R)));
    EXPECT_EQ(bigWorld->penalty, 0u);
    EXPECT_FALSE(HistoryHas(L"because of restoring car"));

    // Past the start: reset 120 - 15 x 2 = 90 s; an undamaged car needs no repair; a worn one
    // costs (10 - 2) x damage.
    bigWorld->Update(bigWorld->startPos.X, bigWorld->startPos.Z, density_objects, false, false);
    ASSERT_TRUE(bigWorld->raceStarted);
    EXPECT_TRUE(receiver.OnEvent(Release(KEY_KEY_R)));
    EXPECT_EQ(bigWorld->penalty, 90u);
    EXPECT_TRUE(HistoryHas(L"Add 01:30 penality, because of restoring car."));
    EXPECT_TRUE(receiver.OnEvent(Release(KEY_KEY_T)));
    EXPECT_TRUE(HistoryHas(L"You don't need to repair the car."));
    EXPECT_EQ(bigWorld->penalty, 90u);
    car->engineHealth = 0.5f;
    EXPECT_TRUE(receiver.OnEvent(Release(KEY_KEY_T)));
    EXPECT_EQ(bigWorld->penalty, 90u + 200u);
    EXPECT_FLOAT_EQ(car->engineHealth, 1.0f);
    EXPECT_TRUE(HistoryHas(L"Add 03:20 penality, because of repairing the car."));

    // Save, play on, load: the saved race comes back.
    bigWorld->currentTime = 77;
    raceEngine->starters[0]->routeDistance = 1234.5f;
    const u32 rivalTime = raceEngine->currentTime;
    const int synced = fsync_probe::foldersSynced;
    ASSERT_TRUE(SaveGame(savePath.c_str()));
    EXPECT_EQ(fsync_probe::foldersSynced, synced + 1);  // the rename is on the disk too
    EXPECT_FALSE(std::filesystem::exists(savePath + ".tmp"));
    bigWorld->currentTime = 500;
    bigWorld->penalty = 0;
    ASSERT_TRUE(LoadGame(savePath.c_str()));
    ASSERT_NE(bigWorld, nullptr);
    ASSERT_NE(car, nullptr);
    EXPECT_TRUE(bigWorld->raceStarted);
    EXPECT_EQ(bigWorld->currentTime, 77u);
    EXPECT_EQ(bigWorld->penalty, 290u);
    ASSERT_NE(raceEngine, nullptr);
    EXPECT_EQ(raceEngine->currentTime, rivalTime);
    EXPECT_NEAR(raceEngine->starters[0]->routeDistance, 1234.5f, 0.01f);
    EXPECT_GT(raceEngine->starters[0]->speedFactor, 0.0f);  // recomputed for the new world
    EXPECT_EQ(stageStartMode, 0);
    EXPECT_EQ(gameState, nullptr);

    // A file naming a vehicle type that does not exist is refused; the stage runs on.
    std::ifstream in(savePath);
    std::stringstream text;
    text << in.rdbuf();
    std::string s = text.str();
    const size_t at = s.find("car_type: 0");
    ASSERT_NE(at, std::string::npos);
    s.replace(at, 11, "car_type: 9");
    const std::string bad = Write("bad.txt", s);
    BigTerrain* running = bigWorld;
    RaceEngine* race = raceEngine;
    NewtonRaceCar* playerCar = car;
    EXPECT_FALSE(LoadGame(bad.c_str()));
    EXPECT_EQ(bigWorld, running);
    EXPECT_EQ(raceEngine, race);
    EXPECT_EQ(car, playerCar);
    EXPECT_EQ(bigWorld->currentTime, 77u);

    // A record whose checkpoints do not fit the stage map is refused before anything of the
    // running race is touched; so is one whose car stands at NaN.
    std::string other = text.str();
    const size_t cp = other.find("cpsize: 2\n");
    ASSERT_NE(cp, std::string::npos);
    other.replace(cp, 9, "cpsize: 1");
    const size_t second = other.find("cptimes[1]");
    ASSERT_NE(second, std::string::npos);
    other.erase(second, other.find('\n', second) + 1 - second);
    std::string nan = text.str();
    nan.replace(0, nan.find('\n'), "carpos: nan nan nan");
    const u32 rivals = raceEngine->starters.size();
    for (const std::string& damaged : {other, nan})
    {
        const std::string file = Write("damaged.txt", damaged);
        testing::internal::CaptureStdout();
        EXPECT_FALSE(LoadGame(file.c_str()));
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find("savegame " + file + " refused"), std::string::npos) << out;
        EXPECT_EQ(bigWorld, running);
        EXPECT_EQ(raceEngine, race);
        EXPECT_EQ(car, playerCar);
        EXPECT_EQ(raceEngine->starters.size(), rivals);
        EXPECT_TRUE(bigWorld->raceStarted);
        EXPECT_EQ(bigWorld->currentTime, 77u);
        EXPECT_EQ(loadedRaceEngine, nullptr);
        EXPECT_TRUE(std::isfinite(offsetManager->GetOffset().X));
    }

    // A stage whose map does not read cannot start, and the running stage goes on.
    delete stages[1];
    stages[1] = new SStage();
    std::snprintf(stages[1]->path, sizeof stages[1]->path, "%s", "/nonexistent/stage.txt");
    StartStage(1, nullptr);
    EXPECT_EQ(bigWorld, running);
    EXPECT_EQ(raceEngine, race);
    EXPECT_EQ(car, playerCar);
    EXPECT_EQ(loadedStage, 0);
}
// The player finishes the first stage through every checkpoint in one second; the next stage
// (started as the main menu's next-stage button does) adds that time to the event time, starts
// in the order of the first stage's result, so the player starts first after 120 s, and zeroes
// the stage times while the overall times stay.
TEST_F(StageFlow, FinishedStageLeadsIntoTheNextInResultOrder)
{
    ASSERT_NE(stages[1], nullptr);
    StartStage(0, nullptr);
    ASSERT_NE(bigWorld, nullptr);
    bigWorld->Update(bigWorld->startPos.X, bigWorld->startPos.Z, density_objects, false, false);
    ASSERT_TRUE(bigWorld->raceStarted);
    bigWorld->currentTime = 1;
    for (u32 i = 0; i < bigWorld->checkpoints.size(); ++i)
        bigWorld->Update(bigWorld->checkpoints[i].X, bigWorld->checkpoints[i].Z, density_objects, false, false);
    EXPECT_EQ(bigWorld->cpsLeft, 0);
    bigWorld->Update(bigWorld->endPos.X, bigWorld->endPos.Z, density_objects, false, false);
    ASSERT_TRUE(bigWorld->raceEnded);
    EXPECT_TRUE(HistoryHas(L"You have reached the endpoint of stage 1!"));
    EXPECT_TRUE(HistoryHas(L"Your time is 00:01. Your current position is 1"));
    EXPECT_FALSE(HistoryHas(L"Congratulation"));
    EXPECT_EQ(playerCompetitor->overallTime, 1u);

    // What EndGame does first: every rival raced to the end, the standings rebuilt.
    while (raceEngine->Update(0, core::vector3df(0, 0, 0), playerCompetitor, 2))
    {
    }
    raceEngine->UpdateStandings();
    const core::array<SCompetitor*> result = stageStandingsCompetitors;
    ASSERT_EQ(result.size(), competitors.size() + 1);
    EXPECT_EQ(result[0], playerCompetitor);
    for (u32 i = 1; i < result.size(); ++i)
        EXPECT_LE(result[i - 1]->lastStageTime, result[i]->lastStageTime) << i;
    core::array<u32> overall;
    for (u32 i = 0; i < result.size(); ++i)
        overall.push_back(result[i]->overallTime);

    ASSERT_EQ(stageStartMode, 0);
    ++currentStage;
    StartStage(currentStage, nullptr);
    ASSERT_NE(bigWorld, nullptr);
    ASSERT_NE(raceEngine, nullptr);
    EXPECT_EQ(loadedStage, 1);
    EXPECT_EQ(globalTime, 1u);
    EXPECT_TRUE(HistoryHas(L"Stage 2 started!"));
    ASSERT_EQ(raceEngine->starters.size(), result.size());
    for (u32 i = 0; i < result.size(); ++i)
    {
        EXPECT_EQ(raceEngine->starters[i]->competitor, result[i]) << i;
        EXPECT_EQ(result[i]->lastStageTime, 0u) << i;
        EXPECT_EQ(result[i]->overallTime, overall[i]) << i;
    }
    // The fast-forward ends in the player's start second, the later stages' first interval.
    EXPECT_EQ(raceEngine->currentTime, 120u);
    EXPECT_EQ(raceEngine->starters[0]->startTime, 120u);
    EXPECT_EQ(raceEngine->starters[1]->countdown, 120u);
}
// In free-camera mode a menu shows the free camera's view through the car camera and gives it
// back when it closes; ending the game leaves the car camera on.
TEST_F(StageFlow, FreeCameraAcrossMenusAndTheEndOfTheGame)
{
    StartStage(0, nullptr);
    ASSERT_NE(car, nullptr);
    ASSERT_TRUE(receiver.OnEvent(Release(KEY_KEY_F)));
    ASSERT_TRUE(freeCamera);
    ASSERT_EQ(activeCamera, fpsCamera);
    const core::vector3df eye = fpsCamera->getPosition() + core::vector3df(5, 2, -3);
    const core::vector3df at = eye + core::vector3df(10, 0, 0);
    fpsCamera->setPosition(eye);
    fpsCamera->setTarget(at);

    PauseGame();
    EXPECT_TRUE(freeCamera);
    EXPECT_EQ(activeCamera, carCamera);
    EXPECT_EQ(smgr->getActiveCamera(), carCamera);
    EXPECT_TRUE(carCamera->getPosition().equals(eye));
    EXPECT_TRUE(carCamera->getTarget().equals(at));
    carCamera->setPosition(eye + core::vector3df(1, 0, 0));

    ResumeGame();
    EXPECT_EQ(activeCamera, fpsCamera);
    EXPECT_EQ(smgr->getActiveCamera(), fpsCamera);
    EXPECT_TRUE(fpsCamera->getPosition().equals(eye + core::vector3df(1, 0, 0)));
    EXPECT_TRUE(fpsCamera->getTarget().equals(at));

    EndGame();
    EXPECT_FALSE(freeCamera);
    EXPECT_EQ(activeCamera, carCamera);
    EXPECT_EQ(smgr->getActiveCamera(), carCamera);
    EXPECT_EQ(car, nullptr);
}
// Restarting a stage after the first counts only the last run: the overall times and total
// penalties are those the stage started with, and the start order is the stage's own, however
// often it is restarted; the run that is then finished adds its times once. The player misses
// the checkpoints of the first stage and starts the second last, so rivals finish the second
// stage already in its fast-forward.
TEST_F(StageFlow, RestartedStageCountsOnce)
{
    const std::string list = Write("two_stages.txt",
                                   "data/bigterrains/test_stage/stage.txt\n310\nOne EOM\n"
                                   "data/bigterrains/test_stage/stage.txt\n310\nTwo EOM\n");
    ReadStageList(list.c_str(), device, driver, smgr, device->getGUIEnvironment(), world, nullptr);
    StartStage(0, nullptr);
    ASSERT_NE(bigWorld, nullptr);
    bigWorld->Update(bigWorld->startPos.X, bigWorld->startPos.Z, density_objects, false, false);
    bigWorld->currentTime = 100;
    bigWorld->Update(bigWorld->endPos.X, bigWorld->endPos.Z, density_objects, false, false);
    ASSERT_TRUE(bigWorld->raceEnded);
    ++currentStage;
    StartStage(currentStage, nullptr);
    ASSERT_NE(raceEngine, nullptr);

    struct SBefore
    {
        SCompetitor* c;
        u32 overall, penalties;
    };
    std::vector<SBefore> before;
    core::array<SCompetitor*> order;
    //! What a competitor had before the running stage: its totals less this stage's finish.
    auto atStageStart = [](const SCompetitor* c) {
        const bool done = c->lastStageTime != 0;
        return SBefore{const_cast<SCompetitor*>(c), c->overallTime - c->lastStageTime,
                       c->totalPenalty - (done ? c->stagePenalty : 0u)};
    };
    SStarter* onTheStage = nullptr;
    for (u32 i = 0; i < raceEngine->starters.size(); ++i)
    {
        SStarter* st = raceEngine->starters[i];
        before.push_back(atStageStart(st->competitor));
        order.push_back(st->competitor);
        if (!onTheStage && st->competitor->aiControlled && st->runTime == 0)
            onTheStage = st;
    }
    ASSERT_GT(before.size(), 2u);
    ASSERT_NE(raceEngine->starters[0]->competitor->lastStageTime, 0u);  // finished in the fast-forward
    ASSERT_NE(onTheStage, nullptr);
    for (int restart = 0; restart < 2; ++restart)
    {
        SCOPED_TRACE(restart);
        // A rival still on the stage picks up a penalty in the run that is abandoned.
        onTheStage->competitor->stagePenalty += 60;
        RestartStage();
        ASSERT_NE(raceEngine, nullptr);
        EXPECT_EQ(loadedStage, 1);
        ASSERT_EQ(raceEngine->starters.size(), order.size());
        for (u32 i = 0; i < before.size(); ++i)
        {
            EXPECT_EQ(raceEngine->starters[i]->competitor, order[i]) << i;
            const SBefore now = atStageStart(before[i].c);
            EXPECT_EQ(now.overall, before[i].overall) << i;
            EXPECT_EQ(now.penalties, before[i].penalties) << i;
        }
        onTheStage = nullptr;
        for (u32 i = 0; i < raceEngine->starters.size() && !onTheStage; ++i)
            if (raceEngine->starters[i]->competitor->aiControlled && raceEngine->starters[i]->runTime == 0)
                onTheStage = raceEngine->starters[i];
        ASSERT_NE(onTheStage, nullptr);
    }
    EXPECT_EQ(globalTime, 700u);  // 100 s and two missed checkpoints, once
    EndGame();
    for (u32 i = 0; i < before.size(); ++i)
    {
        if (before[i].c->aiControlled)
        {
            EXPECT_EQ(before[i].c->overallTime, before[i].overall + before[i].c->lastStageTime) << i;
        }
    }
}
// The player's car passing a checkpoint writes the automatic state, off the frame: the file is
// there once the background write is done, it loads back with that checkpoint passed and the car
// there, and frames without a new checkpoint write nothing.
TEST_F(StageFlow, PassingACheckpointWritesTheAutomaticState)
{
    StartStage(0, nullptr);
    ASSERT_NE(bigWorld, nullptr);
    ASSERT_GE(bigWorld->checkpoints.size(), 2u);
    EnterGameFolder();  // the automatic state's fixed path is written there
    EXPECT_FALSE(AutoSaveAtCheckpoint());
    bigWorld->UpdateRules(bigWorld->startPos.X, bigWorld->startPos.Z);
    EXPECT_FALSE(AutoSaveAtCheckpoint());  // the start is no checkpoint
    const core::vector3df cp = bigWorld->checkpoints[0];
    bigWorld->currentTime = 42;
    bigWorld->UpdateRules(cp.X, cp.Z);
    ASSERT_EQ(bigWorld->cpsLeft, 1);
    EXPECT_TRUE(AutoSaveAtCheckpoint());
    EXPECT_FALSE(AutoSaveAtCheckpoint());
    WaitForBackgroundSave();
    const std::string file = "savegames/tmp_state.txt";
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_FALSE(std::filesystem::exists(file + ".tmp"));
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("\ncps: 1\n"), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("\ncptimes[0]: "), std::string::npos) << text.str();

    bigWorld->currentTime = 500;
    ASSERT_TRUE(LoadTempState());
    ASSERT_NE(bigWorld, nullptr);
    EXPECT_EQ(bigWorld->cpsLeft, 1);
    EXPECT_EQ(bigWorld->currentTime, 42u);
    ASSERT_GE(bigWorld->cpTimed.size(), 1u);
    EXPECT_NE(bigWorld->cpTimed[0], 0u);
    EXPECT_FALSE(AutoSaveAtCheckpoint());  // a loaded stage is not a checkpoint passed
    DeleteTempState();
    EXPECT_FALSE(std::filesystem::exists(file));
}

// A restart whose stage cannot start (its map is gone, the car type has no car) is refused before
// the running race is touched: the same world, car and race engine, the same times and mode.
TEST_F(StageFlow, ARefusedRestartKeepsTheRunningRace)
{
    StartStage(0, nullptr);
    ASSERT_NE(bigWorld, nullptr);
    bigWorld->Update(bigWorld->startPos.X, bigWorld->startPos.Z, density_objects, false, false);
    ASSERT_TRUE(bigWorld->raceStarted);
    bigWorld->currentTime = 55;
    BigTerrain* running = bigWorld;
    RaceEngine* race = raceEngine;
    NewtonRaceCar* playerCar = car;
    SCompetitor* rival = raceEngine->starters[0]->competitor;
    rival->stagePenalty = 60;
    const u32 rivalOverall = rival->overallTime;
    const std::string path = stages[0]->path;
    const int type = carType;
    const std::function<void()> refusals[] = {
        [] { std::snprintf(stages[0]->path, sizeof stages[0]->path, "%s", "/nonexistent/stage.txt"); },
        [] { carType = 99; },
    };
    for (const auto& refuse : refusals)
    {
        refuse();
        RestartStage();
        EXPECT_EQ(bigWorld, running);
        EXPECT_EQ(raceEngine, race);
        EXPECT_EQ(car, playerCar);
        EXPECT_EQ(bigWorld->currentTime, 55u);
        EXPECT_TRUE(bigWorld->raceStarted);
        EXPECT_EQ(rival->stagePenalty, 60u);
        EXPECT_EQ(rival->overallTime, rivalOverall);
        EXPECT_EQ(stageStartMode, 0);
        EXPECT_EQ(loadedStage, 0);
        std::snprintf(stages[0]->path, sizeof stages[0]->path, "%s", path.c_str());
        carType = type;
    }
    // Once it can start, the restart runs the stage from its beginning.
    RestartStage();
    ASSERT_NE(bigWorld, nullptr);
    EXPECT_NE(car, nullptr);
    EXPECT_FALSE(bigWorld->raceStarted);
    EXPECT_EQ(bigWorld->currentTime, 0u);
}
// The player drives the first stage with the manual gearbox and leaves the car in neutral, with
// the handbrake on, the wheel turned and the lights on. The pool lends that car to the next
// stage's rival of the same type, who must get it as a new car: automatic gearbox, first gear,
// no inputs; it drives off at its pace without a stuck reset.
TEST_F(StageFlow, ARivalGetsThePlayersOldCarAsANewCar)
{
    const std::string list = Write("two_stages.txt",
                                   "data/bigterrains/test_stage/stage.txt\n310\nOne EOM\n"
                                   "data/bigterrains/test_stage/stage.txt\n310\nTwo EOM\n");
    ReadStageList(list.c_str(), device, driver, smgr, device->getGUIEnvironment(), world, nullptr);
    ReleaseCompetitors();
    competitors.push_back(new SCompetitor(301, "Pool", "R", "R", "T", 0, 100, true));
    gear_type = 'm';
    carType = 0;

    StartStage(0, nullptr);
    ASSERT_NE(car, nullptr);
    EXPECT_FALSE(car->automaticGearbox);
    NewtonRaceCar* playersCar = car;
    car->SetGear(0, false);
    car->SetHandbrake(1.0f);
    car->SetSteer(0.7f);
    car->SetThrottle(0.4f);
    car->SwitchLights();
    bigWorld->Update(bigWorld->startPos.X, bigWorld->startPos.Z, density_objects, false, false);
    bigWorld->currentTime = 1;
    for (u32 i = 0; i < bigWorld->checkpoints.size(); ++i)
        bigWorld->Update(bigWorld->checkpoints[i].X, bigWorld->checkpoints[i].Z, density_objects, false, false);
    bigWorld->Update(bigWorld->endPos.X, bigWorld->endPos.Z, density_objects, false, false);
    ASSERT_TRUE(bigWorld->raceEnded);

    ++currentStage;
    StartStage(currentStage, nullptr);
    ASSERT_NE(raceEngine, nullptr);
    ASSERT_EQ(raceEngine->starters.size(), 2u);
    SStarter* rival = raceEngine->starters[1];  // the player won the first stage
    ASSERT_TRUE(rival->competitor->aiControlled);
    ASSERT_EQ(rival->competitor->vehicleType, carType);
    ASSERT_FALSE(raceEngine->route.points.empty());
    const SRoutePoint& first = raceEngine->route.points[0];
    core::vector3df camera(first.x, 0, first.z);
    u32 now = 1000000;
    for (int s = 0; s < 300 && !rival->hasCar; ++s)
    {
        now += 1000;
        raceEngine->Update(now, camera, playerCompetitor, 1);
    }
    ASSERT_TRUE(rival->hasCar);
    ASSERT_EQ(rival->aiCar, playersCar);  // the car most recently given back
    NewtonRaceCar* c = rival->aiCar;
    EXPECT_TRUE(c->automaticGearbox);
    EXPECT_EQ(c->gear, 1);
    EXPECT_FLOAT_EQ(c->GetSteer(), 0.0f);
    EXPECT_FLOAT_EQ(c->clutch, 0.0f);
    EXPECT_EQ(c->headlights, 0);

    // 20 s of 16 ms frames with the camera over the rival's car.
    const core::vector3df from = c->GetMatrix().getTranslation() + offsetManager->GetOffset();
    const float pace = rival->speedFactor;
    for (int frame = 0; frame < 1250; ++frame)
    {
        now += 16;
        raceEngine->Update(now, camera, playerCompetitor, 1);
        Step(1);
        ASSERT_TRUE(rival->hasCar);
        camera = c->GetMatrix().getTranslation() + offsetManager->GetOffset();
    }
    EXPECT_EQ(rival->competitor->stagePenalty, 0u);
    EXPECT_GT(c->gear, 1);
    EXPECT_GT(camera.getDistanceFrom(from), 0.6f * pace * 20.0f);
}
}  // namespace
