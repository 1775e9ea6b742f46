// The race engine without a stage world or cars: start intervals, the fast-forward to the
// player's start, simulated progress, finishes, the bounded run-down and the standings.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "race/RaceEngine.h"
#include "race/competitors.h"
#include "shell/base/settings.h"
#include "vehicle/CVehiclePool.h"

using namespace irr;

namespace
{
//! Rivals of strength 110 have no random bonuses, so their speed is L / T x 1.1.
constexpr int NO_BONUS = 110;

class RaceEngineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        difficulty = 0;
        ClearStandings();
        player = std::make_unique<SCompetitor>(444, "Me", "", "-", "Team", 0, 100, false);
    }
    void TearDown() override
    {
        engine.reset();
        ClearStandings();
        playerCompetitor = nullptr;
    }
    SCompetitor* Rival(int num, int strength = NO_BONUS)
    {
        rivals.push_back(std::make_unique<SCompetitor>(num, "R", "S", "T", "U", 0, strength, true));
        return rivals.back().get();
    }
    //! Start order: the given competitors; a straight route of `length` along +X.
    void Make(const std::vector<SCompetitor*>& order, int stage, float length = 1000.0f,
              u32 stageTime = 100)
    {
        stageStandingsCompetitors.clear();
        for (auto* c : order)
            stageStandingsCompetitors.push_back(c);
        engine = std::make_unique<RaceEngine>(nullptr, nullptr, stage);
        SRaceRoute route;
        route.length = length;
        route.stageTime = stageTime;
        for (int i = 0; i <= 4; ++i)
        {
            SRoutePoint p;
            p.x = length * static_cast<float>(i) / 4.0f;
            p.distance = p.x;
            route.points.push_back(p);
        }
        engine->SetRoute(route);
    }
    //! One race second in the run-down mode; the camera is far away.
    bool Second(int mode = 2) { return engine->Update(0, core::vector3df(0, 0, 0), player.get(), mode); }

    std::unique_ptr<SCompetitor> player;
    std::vector<std::unique_ptr<SCompetitor>> rivals;
    std::unique_ptr<RaceEngine> engine;
};

TEST_F(RaceEngineTest, StartListDelaysAtStageZeroAndLater)
{
    std::vector<SCompetitor*> order;
    for (int i = 0; i < 40; ++i)
        order.push_back(Rival(i));
    order.push_back(player.get());
    Make(order, 0);
    ASSERT_EQ(engine->starters.size(), 41u);
    EXPECT_EQ(engine->starters[18]->countdown, 180u);
    EXPECT_EQ(engine->starters[19]->countdown, 60u);
    EXPECT_EQ(engine->starters[38]->countdown, 60u);
    EXPECT_EQ(engine->starters[40]->countdown, 30u);

    // Rivals start 180, 359 and 538 seconds in: d - 1 apart behind a rival.
    std::vector<u32> starts;
    while (starts.size() < 3)
    {
        Second(0);
        for (u32 i = 0; i < 3; ++i)
            if (engine->starters[i]->startTime != 0 && starts.size() == i)
                starts.push_back(engine->starters[i]->startTime);
    }
    EXPECT_EQ(starts, (std::vector<u32>{180, 359, 538}));

    order.pop_back();
    Make(order, 1);
    EXPECT_EQ(engine->starters[8]->countdown, 120u);
    EXPECT_EQ(engine->starters[9]->countdown, 60u);
    EXPECT_EQ(engine->starters[19]->countdown, 30u);
}

TEST_F(RaceEngineTest, FastForwardEndsInThePlayersStartSecond)
{
    Make({}, 0);
    EXPECT_FALSE(Second(0));  // no starters: at once

    Make({player.get(), Rival(1)}, 0);
    int calls = 1;
    while (Second(0))
        ++calls;
    EXPECT_EQ(calls, 180);
    EXPECT_EQ(engine->starters[0]->startTime, 180u);
    // The starter behind the player counts its whole delay after the player's start.
    EXPECT_EQ(engine->starters[1]->countdown, 180u);

    Make({player.get()}, 3);
    calls = 1;
    while (Second(0))
        ++calls;
    EXPECT_EQ(calls, 120);

    // Rivals before the player have been simulated up to the player's start.
    SCompetitor* r = Rival(2);
    Make({r, player.get()}, 1, 10000.0f, 1000);
    while (Second(0))
    {
    }
    EXPECT_EQ(engine->starters[0]->startTime, 120u);
    EXPECT_EQ(engine->currentTime, 239u);  // 119 s behind a rival
    EXPECT_NEAR(engine->starters[0]->routeDistance, 119 * 11.0f, 0.01f);
}

TEST_F(RaceEngineTest, SimulatedRivalMovesAlongTheRouteAndFinishes)
{
    SCompetitor* r = Rival(5);
    Make({r}, 1);
    SStarter* s = engine->starters[0];
    for (int i = 0; i < 120; ++i)
        Second(0);
    ASSERT_EQ(s->startTime, 120u);
    EXPECT_FLOAT_EQ(s->speedFactor, 11.0f);
    EXPECT_EQ(s->posX, 0.0f);  // placed at its first simulated step
    Second(0);
    EXPECT_FLOAT_EQ(s->routeDistance, 11.0f);
    EXPECT_FLOAT_EQ(s->posX, 11.0f);
    EXPECT_EQ(s->progress, 1);
    // 1000 units at 11 a second: 91 seconds, then the finish.
    while (s->runTime == 0)
        ASSERT_TRUE(Second(0));
    EXPECT_EQ(s->runTime, 91u);
    EXPECT_EQ(r->lastStageTime, 91u);
    EXPECT_EQ(r->overallTime, 91u);
    ASSERT_EQ(engine->finishers.size(), 1u);
    EXPECT_FALSE(s->Drive(engine->currentTime, core::vector3df(0, 0, 0), false));
}

// A rival near the camera whose vehicle type the pool does not have stays simulated and says so
// once, not at every race second.
TEST_F(RaceEngineTest, UnknownVehicleTypeIsReportedOnceAndStaysSimulated)
{
    CVehiclePool empty(nullptr, nullptr, nullptr, nullptr, nullptr, "/nonexistent/vehicle_list.txt");
    vehiclePool = &empty;
    SCompetitor* r = Rival(5);
    r->vehicleType = 3;
    Make({r}, 1);
    SStarter* s = engine->starters[0];
    for (int i = 0; i < 120; ++i)
        Second(0);
    testing::internal::CaptureStdout();
    for (u32 now = 1000; now < 10000; now += 1000)
        engine->Update(now, core::vector3df(s->posX, 0, s->posZ), player.get(), 1);
    const std::string out = testing::internal::GetCapturedStdout();
    vehiclePool = nullptr;
    const std::string line = "competitor 5 has vehicle type 3, which does not exist: it stays simulated\n";
    EXPECT_EQ(out, line);
    EXPECT_FALSE(s->hasCar);
    EXPECT_GT(s->routeDistance, 50.0f);  // simulated on
}

TEST_F(RaceEngineTest, RouteDistanceJumpingSeveralPointsAdvancesPastAll)
{
    SCompetitor* r = Rival(5);
    Make({r}, 1, 1000.0f, 10);  // 110 a second over points 250 apart
    SStarter* s = engine->starters[0];
    while (s->startTime == 0)
        Second(0);
    s->routeDistance = 600.0f;
    Second(0);
    EXPECT_EQ(s->progress, 3);
    EXPECT_FLOAT_EQ(s->posX, 710.0f);
}

TEST_F(RaceEngineTest, RunDownFinishesEveryRivalAndThenStays)
{
    Make({Rival(1), Rival(2)}, 1);
    int calls = 0;
    while (Second(2))
        ASSERT_LT(++calls, 100000);
    EXPECT_TRUE(engine->finished);
    EXPECT_EQ(engine->finishers.size(), 2u);
    const u32 t = engine->currentTime;
    EXPECT_FALSE(Second(2));
    EXPECT_EQ(engine->currentTime, t);
}

TEST_F(RaceEngineTest, RunDownIsBoundedForARivalThatCannotAdvance)
{
    SCompetitor* stuck = Rival(1, -500);  // a negative speed never reaches the end
    SCompetitor* fine = Rival(2);
    Make({stuck, fine}, 1);
    int calls = 0;
    while (Second(2))
        ASSERT_LT(++calls, 100000);
    EXPECT_TRUE(engine->finished);
    EXPECT_NE(stuck->lastStageTime, 0u);
    EXPECT_NE(fine->lastStageTime, 0u);

    // A route without points finishes the rivals at their start, never reading past it.
    Make({Rival(3)}, 1);
    engine->SetRoute(SRaceRoute());
    calls = 0;
    while (Second(2))
        ASSERT_LT(++calls, 1000);
    EXPECT_NE(engine->starters[0]->runTime, 0u);
}

TEST_F(RaceEngineTest, FinisherPlacesPutEqualTimesBehind)
{
    Make({}, 1);
    SCompetitor* a = Rival(1);
    SCompetitor* b = Rival(2);
    SCompetitor* c = Rival(3);
    a->lastStageTime = 100;
    b->lastStageTime = 100;
    c->lastStageTime = 50;
    EXPECT_EQ(engine->AddFinisher(a), 1);
    EXPECT_EQ(engine->AddFinisher(b), 2);
    EXPECT_EQ(engine->AddFinisher(c), 1);
    EXPECT_EQ(engine->finishers[2], b);
}

TEST_F(RaceEngineTest, StandingsOrderAndTies)
{
    SCompetitor* a = Rival(1);
    SCompetitor* b = Rival(2);
    SCompetitor* c = Rival(3);
    SCompetitor* d = Rival(4);
    SCompetitor* e = Rival(5);
    Make({a, b, c, d, e}, 1);
    // a and b finished with equal stage and overall times; c has a smaller overall time but
    // has not finished; d and e are on the stage heading for the same point.
    a->lastStageTime = b->lastStageTime = 300;
    a->overallTime = b->overallTime = 900;
    c->overallTime = 10;
    d->overallTime = 2000;
    e->overallTime = 3000;
    engine->starters[2]->progress = 1;
    engine->starters[3]->progress = 2;
    engine->starters[4]->progress = 2;
    engine->starters[4]->routeDistance = 499.0f;
    engine->UpdateStandings();

    ASSERT_EQ(overallStandings.size(), 5u);
    EXPECT_EQ(overallStandings[0], a);
    EXPECT_EQ(overallStandings[1], b);
    EXPECT_EQ(overallStandings[2], c);
    EXPECT_EQ(overallStandings[3], d);
    EXPECT_EQ(overallStandings[4], e);
    ASSERT_EQ(stageStandingsCompetitors.size(), 5u);
    const SCompetitor* stage[] = {a, b, d, e, c};
    for (u32 i = 0; i < 5; ++i)
    {
        EXPECT_EQ(stageStandingsCompetitors[i], stage[i]) << i;
        EXPECT_EQ(stageStandings[i]->competitor, stage[i]) << i;
    }

    // The next stage starts in this order; the stage classification goes with its engine.
    Make({}, 1);
    EXPECT_EQ(stageStandings.size(), 0u);
    engine->UpdateStandings();
    EXPECT_EQ(overallStandings.size(), 0u);
}

TEST_F(RaceEngineTest, SaveAndLoadTheBlock)
{
    SCompetitor* a = Rival(7);
    SCompetitor* b = Rival(8);
    Make({a, b}, 1);
    while (engine->starters[0]->startTime == 0)
        Second(0);
    Second(0);
    a->stagePenalty = 60;
    b->lastStageTime = 500;
    overallStandings.clear();
    overallStandings.push_back(a);
    overallStandings.push_back(b);

    FILE* f = std::tmpfile();
    ASSERT_TRUE(engine->Save(f));
    std::rewind(f);
    RaceEngine loaded(nullptr, nullptr, 1);
    ASSERT_TRUE(loaded.Load(f, nullptr));
    std::fclose(f);
    EXPECT_EQ(loaded.currentTime, engine->currentTime);
    ASSERT_EQ(loaded.starters.size(), 2u);
    EXPECT_EQ(loaded.starters[0]->startTime, engine->starters[0]->startTime);
    EXPECT_FLOAT_EQ(loaded.starters[0]->routeDistance, engine->starters[0]->routeDistance);
    EXPECT_EQ(loaded.starters[1]->countdown, engine->starters[1]->countdown);
    EXPECT_EQ(loaded.finishers.size(), 1u);
    EXPECT_EQ(a->stagePenalty, 60u);

    // A number that the standings do not hold fails and keeps the starters before it.
    overallStandings.set_used(1);
    f = std::tmpfile();
    ASSERT_TRUE(engine->Save(f));
    std::rewind(f);
    RaceEngine partial(nullptr, nullptr, 1);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(partial.Load(f, nullptr));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("num 8 not found in raceState"), std::string::npos);
    std::fclose(f);
    EXPECT_EQ(partial.starters.size(), 1u);
}

TEST_F(RaceEngineTest, BadBlocksAreRefused)
{
    const char* bad[] = {"", "current_time: x\n", "current_time: 5\nstarters: -1\n",
                         "current_time: 5\nstarters: 2000000000\n",
                         "current_time: 5\nstarters: 1\nstarter[0]: 7 1 2 3\n",
                         "current_time: 5\nstarters: 2\nstarter[0]: 7 1 2 3 4 5 6 7 8 1.0 2.0 3.0\n"};
    for (const char* text : bad)
    {
        FILE* f = std::tmpfile();
        std::fputs(text, f);
        std::rewind(f);
        SRaceEngineBlock block;
        testing::internal::CaptureStdout();
        EXPECT_FALSE(ReadRaceEngineBlock(f, block)) << text;
        testing::internal::GetCapturedStdout();
        std::fclose(f);
    }
    FILE* f = std::tmpfile();
    std::fputs("current_time: 5\nstarters: 0\n", f);
    std::rewind(f);
    RaceEngine empty(nullptr, nullptr, 1);
    EXPECT_TRUE(empty.Load(f, nullptr));
    std::fclose(f);
    EXPECT_EQ(empty.starters.size(), 0u);
    EXPECT_FALSE(empty.Update(0, core::vector3df(), nullptr, 0));
}
}  // namespace
