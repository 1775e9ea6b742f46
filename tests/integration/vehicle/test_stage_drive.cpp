// The sample cars on the sample test stage: spawned at the start as the stage start does (on
// the floating origin, over the loaded tiles and the road), they come to rest on the ground and
// drive off along the start heading.
#include "sample_stage.h"

#include <cmath>

#include "vehicle/CustomDGRayCastCar.h"
#include "world/MyRoad.h"

using namespace irr;

namespace
{
//! The test stage with a wide window of tiles around its start.
class StageDriveTest : public SampleStageTest
{
protected:
    void SetUp() override { SetUpStage("data/bigterrains/test_stage/stage.txt", 6); }
};
}  // namespace

TEST_F(StageDriveTest, EachCarRestsAtTheStartAndDrivesOff)
{
    for (int type = 0; type < 2; ++type)
    {
        SCOPED_TRACE(type);
        NewtonRaceCar* c = PlaceAtStart(type);
        ASSERT_NE(c, nullptr);
        c->SetThrottle(0.0f);
        c->SetSteer(0.0f);
        Step(250);
        const core::vector3df at = c->GetMatrix().getTranslation() + offsetManager->GetOffset();
        const float ground = stage->GetHeight(at.X, at.Z);
        EXPECT_NEAR(at.Y, ground, 1.5f);
        EXPECT_GT(c->GetMatrix().pointer()[5], 0.95f);
        for (int i = 0; i < c->GetJoint()->GetTireCount(); ++i)
            EXPECT_FALSE(c->GetJoint()->IsTireAirborne(i)) << i;
        EXPECT_LT(std::fabs(c->GetSpeed()), 3.0f);  // nothing but rolling damping holds it on a slope

        c->SetThrottle(1.0f);
        Step(66 * 5);
        EXPECT_GT(c->GetSpeed(), 25.0f);
        EXPECT_GT(c->GetMatrix().pointer()[5], 0.8f);
        const core::vector3df moved = c->GetMatrix().getTranslation() + offsetManager->GetOffset() - at;
        EXPECT_GT(moved.getLength(), 60.0f);
        pool->ReturnCar(c);
    }
}

namespace
{
//! Each sample stage, loaded around its start.
class StageStartTest : public SampleStageTest, public testing::WithParamInterface<const char*>
{
protected:
    void SetUp() override { SetUpStage(GetParam(), 3); }
};
}  // namespace

// Each car set down at a sample stage's start stands there on the road: left alone, held by
// its handbrake, and again after it has driven off and stopped.
TEST_P(StageStartTest, EachCarStandsOnTheRoadAtTheStart)
{
    for (int type = 0; type < 2; ++type)
    {
        SCOPED_TRACE(type);
        NewtonRaceCar* c = PlaceAtStart(type);
        ASSERT_NE(c, nullptr);
        Step(100);  // set down from 1.7 above the ground
        const core::vector3df rest = Where(c);
        Step(667);  // 10 s with no input
        EXPECT_LT((Where(c) - rest).getLength(), 0.5f) << "left alone";
        for (u32 i = 0; i < c->tyres.size(); ++i)
            EXPECT_TRUE(c->tyres[i]->onRoad) << "tyre " << i;

        c->SetHandbrake(1.0f);
        const core::vector3df held = Where(c);
        Step(667);
        EXPECT_LT((Where(c) - held).getLength(), 0.5f) << "on the handbrake";
        c->SetHandbrake(0.0f);

        // Off and stopped by the brake: it stands again once the brake is let go.
        c->SetThrottle(1.0f);
        Step(100);
        EXPECT_GT(c->GetSpeed(), 3.0f);
        c->SetThrottle(-1.0f);
        for (int i = 0; i < 400 && c->GetSpeed() > 0.2f; ++i)
            Step();
        c->SetThrottle(0.0f);
        Step(30);
        const core::vector3df stopped = Where(c);
        Step(667);
        EXPECT_LT((Where(c) - stopped).getLength(), 0.5f) << "left alone after a stop";
        pool->ReturnCar(c);
    }
}

INSTANTIATE_TEST_SUITE_P(SampleStages, StageStartTest,
                         testing::Values("data/bigterrains/test_stage/stage.txt",
                                         "data/bigterrains/long_stage/stage.txt"));
