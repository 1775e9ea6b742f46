// A stage after the first restarted once the player has finished it: the player's own finish
// of the abandoned run no longer counts, and the run finished afterwards counts once.
#include "race_fixture.h"

using namespace irr;

using race_test::StageFlow;

namespace
{
//! The player drives from the start through every checkpoint to the end in `seconds`.
void FinishStage(BigTerrain* world, u32 seconds)
{
    world->Update(world->startPos.X, world->startPos.Z, density_objects, false, false);
    world->currentTime = seconds;
    for (u32 i = 0; i < world->checkpoints.size(); ++i)
        world->Update(world->checkpoints[i].X, world->checkpoints[i].Z, density_objects, false, false);
    world->Update(world->endPos.X, world->endPos.Z, density_objects, false, false);
}

TEST_F(StageFlow, RestartAfterThePlayerFinishedUndoesThePlayersTime)
{
    ASSERT_NE(stages[1], nullptr);
    StartStage(0, nullptr);
    ASSERT_NE(bigWorld, nullptr);
    FinishStage(bigWorld, 40);
    ASSERT_TRUE(bigWorld->raceEnded);
    ++currentStage;
    StartStage(currentStage, nullptr);
    ASSERT_NE(bigWorld, nullptr);
    const u32 overallBefore = playerCompetitor->overallTime;
    const u32 eventTimeBefore = globalTime;
    ASSERT_EQ(overallBefore, 40u);

    FinishStage(bigWorld, 25);
    ASSERT_TRUE(bigWorld->raceEnded);
    ASSERT_EQ(playerCompetitor->overallTime, overallBefore + 25);

    RestartStage();
    ASSERT_NE(bigWorld, nullptr);
    EXPECT_EQ(loadedStage, 1);
    EXPECT_EQ(playerCompetitor->overallTime, overallBefore);
    EXPECT_EQ(playerCompetitor->lastStageTime, 0u);
    EXPECT_EQ(globalTime, eventTimeBefore);

    // The run finished after the restart counts once.
    FinishStage(bigWorld, 30);
    ASSERT_TRUE(bigWorld->raceEnded);
    EXPECT_EQ(playerCompetitor->overallTime, overallBefore + 30);
}
}  // namespace
