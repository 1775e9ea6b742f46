// Rivals of the race engine with the real vehicle pool: a rival near the camera takes a pooled
// car and drives it, gives it back far from the camera and in the run-down, and gets its stuck
// resets and repairs with their penalties.
#include "../../vehicle_fixture.h"

#include <memory>

#include "race/RaceEngine.h"
#include "race/competitors.h"

using namespace irr;

namespace
{
constexpr int NO_BONUS = 110;

class RivalsWithCars : public VehicleTest
{
protected:
    void SetUp() override
    {
        VehicleTest::SetUp();
        pool = new CVehiclePool(device, smgr, driver, world, nullptr, "data/vehicles/vehicle_list.txt");
        ASSERT_GT(pool->GetTypeCount(), 0);
        vehiclePool = pool;
        FlatGround(0.0f);
        difficulty = 0;
        show_names = true;
        ClearStandings();
        rival = std::make_unique<SCompetitor>(7, "Ada", "S", "T", "U", 0, NO_BONUS, true);
        stageStandingsCompetitors.push_back(rival.get());
        engine = std::make_unique<RaceEngine>(smgr, nullptr, 1);
        SRaceRoute route;
        route.length = 2000.0f;
        route.stageTime = 200;
        for (int i = 0; i <= 20; ++i)
        {
            SRoutePoint p;
            p.x = 100.0f * static_cast<float>(i);
            p.distance = p.x;
            route.points.push_back(p);
        }
        engine->SetRoute(route);
        starter = engine->starters[0];
        // Up to the start, then one second on the route.
        while (starter->startTime == 0)
            engine->Update(0, core::vector3df(0, 0, 0), nullptr, 0);
    }
    void TearDown() override
    {
        engine.reset();  // gives its cars back before the pool goes
        ClearStandings();
        vehiclePool = nullptr;
        VehicleTest::TearDown();
    }
    //! A normal frame with a new race second at the camera.
    void Second(const core::vector3df& camera)
    {
        now += 1000;
        engine->Update(now, camera, nullptr, 1);
    }
    //! A driving tick (same second) at the camera.
    void Tick(const core::vector3df& camera)
    {
        now += 100;
        if (now % 1000 == 0)
            now += 100;
        engine->Update(now, camera, nullptr, 1);
    }

    std::unique_ptr<SCompetitor> rival;
    std::unique_ptr<RaceEngine> engine;
    SStarter* starter = nullptr;
    u32 now = 100000;
};

TEST_F(RivalsWithCars, TakesACarNearTheCameraAndGivesItBackFarAway)
{
    Second(core::vector3df(0, 0, 0));
    ASSERT_TRUE(starter->hasCar);
    ASSERT_NE(starter->aiCar, nullptr);
    EXPECT_EQ(engine->drivingStarters.size(), 1u);
    EXPECT_EQ(starter->aiCar->nameLabel, starter->label);
    ASSERT_NE(starter->label, nullptr);
    EXPECT_TRUE(starter->label->isVisible());

    // Driven on the flat ground for a few seconds: it moves along the route.
    for (int s = 0; s < 6; ++s)
    {
        for (int t = 0; t < 9; ++t)
        {
            Tick(core::vector3df(0, 0, 0));
            Step(6);
        }
        Second(core::vector3df(0, 0, 0));
        Step(6);
    }
    ASSERT_TRUE(starter->hasCar);
    EXPECT_GT(starter->aiCar->GetThrottle(), 0.0f);
    EXPECT_GT(starter->posX, 5.0f);
    const float drivenTo = starter->posX;

    // Far from the camera it gives the car back and goes on from the car's place.
    Second(core::vector3df(10000, 0, 0));
    EXPECT_FALSE(starter->hasCar);
    EXPECT_EQ(starter->aiCar, nullptr);
    EXPECT_TRUE(engine->drivingStarters.empty());
    EXPECT_FALSE(starter->label->isVisible());
    EXPECT_NEAR(starter->posX, drivenTo, 20.0f);
    EXPECT_NE(pool->TakeCar(0), nullptr);  // back in the pool
}

TEST_F(RivalsWithCars, RunDownGivesTheCarBackAndFinishes)
{
    Second(core::vector3df(0, 0, 0));
    ASSERT_TRUE(starter->hasCar);
    int calls = 0;
    while (engine->Update(0, core::vector3df(0, 0, 0), nullptr, 2))
        ASSERT_LT(++calls, 10000);
    EXPECT_FALSE(starter->hasCar);
    EXPECT_NE(starter->runTime, 0u);
    EXPECT_EQ(engine->finishers.size(), 1u);
}

TEST_F(RivalsWithCars, StuckResetsSoftTwiceThenHardAndRepairs)
{
    Second(core::vector3df(0, 0, 0));
    ASSERT_TRUE(starter->hasCar);
    NewtonRaceCar* c = starter->aiCar;
    // No physics step: the car stands still, every driving step counts as stuck.
    const core::vector3df start = c->GetMatrix().getTranslation();
    auto stuckSteps = [&](int n) {
        for (int i = 0; i < n; ++i)
            Tick(core::vector3df(0, 0, 0));
    };
    stuckSteps(19);
    EXPECT_EQ(rival->stagePenalty, 0u);
    stuckSteps(1);
    EXPECT_EQ(rival->stagePenalty, 60u);  // soft: lifted and shifted by 3
    const core::vector3df soft = c->GetMatrix().getTranslation();
    EXPECT_NEAR(soft.X - start.X, 3.0f, 0.01f);
    EXPECT_NEAR(soft.Y - start.Y, 3.0f, 0.01f);
    EXPECT_NEAR(soft.Z - start.Z, 3.0f, 0.01f);
    stuckSteps(20);
    EXPECT_EQ(rival->stagePenalty, 120u);  // second soft reset clears the moving count
    stuckSteps(20);
    EXPECT_EQ(rival->stagePenalty, 240u);  // hard: back to the previous point, 3 above ground
    const core::vector3df hard = c->GetMatrix().getTranslation();
    EXPECT_NEAR(hard.Y, 3.0f, 0.01f);
    EXPECT_NEAR(hard.X, 100.0f * static_cast<float>(starter->progress - 1 < 0 ? 0 : starter->progress - 1), 0.01f);

    // A damaged car is repaired at once: 50 damage costs 150 s.
    c->engineHealth = 0.5f;
    for (u32 i = 0; i < c->tyres.size(); ++i)
        c->tyres[i]->health = 0.5f;
    ASSERT_EQ(c->tyres.size(), 4u);
    const u32 before = rival->stagePenalty;
    Tick(core::vector3df(0, 0, 0));
    EXPECT_EQ(rival->stagePenalty, before + 150u);
    EXPECT_FLOAT_EQ(c->engineHealth, 1.0f);
}
}  // namespace
