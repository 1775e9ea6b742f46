// Rivals of the race engine with the real vehicle pool: a rival near the camera takes a pooled
// car and drives it, gives it back far from the camera and in the run-down, and gets its stuck
// resets and repairs with their penalties, and keeps clear of the cars on its way.
#include "../../vehicle_fixture.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "race/RaceEngine.h"
#include "race/competitors.h"
#include "race/race_rules.h"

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

    //! n driving ticks at the origin without a physics step: a car standing still.
    void StuckSteps(int n)
    {
        for (int i = 0; i < n; ++i)
            Tick(core::vector3df(0, 0, 0));
    }

    std::unique_ptr<SCompetitor> rival;
    std::unique_ptr<RaceEngine> engine;
    SStarter* starter = nullptr;
    u32 now = 100000;
};

//! Where (x, z) is against the route: the route distance of the nearest point of the route's
//! polyline (X) and the distance to it (Y).
core::vector2df OnRoute(const SRaceRoute& route, float x, float z)
{
    core::vector2df r(0, 1e30f);
    for (u32 i = 1; i < route.points.size(); ++i)
    {
        const SRoutePoint& a = route.points[i - 1];
        const SRoutePoint& b = route.points[i];
        const core::line2df seg(a.x, a.z, b.x, b.z);
        const core::vector2df p(x, z);
        const core::vector2df q = seg.getClosestPoint(p);
        const float d = static_cast<float>(q.getDistanceFrom(p));
        if (d < r.Y)
            r.set(a.distance + static_cast<float>(q.getDistanceFrom(seg.start)), d);
    }
    return r;
}
float DistanceToRoute(const SRaceRoute& route, float x, float z) { return OnRoute(route, x, z).Y; }

//! A car of the pool standing at (x, z) with its handbrake on, yawed by `yaw` degrees, on dry ground
//! (the water level below it, as on a stage road).
NewtonRaceCar* ParkCar(CVehiclePool* pool, float x, float z, float yaw = 0.0f, int type = 0)
{
    NewtonRaceCar* c = pool->TakeCar(type);
    if (!c)
        return nullptr;
    c->Activate(core::vector3df(x, 1.7f, z), core::vector3df(0, yaw, 0), "", "", "", 0.8f, nullptr, nullptr, -100.0f,
                true, 0, NEUTRAL_PRESSURE, NEUTRAL_SPRING, NEUTRAL_DAMPER, NEUTRAL_LENGTH);
    c->SetHandbrake(1.0f);
    return c;
}

// Left, right, right, left: a rival near the camera takes a car, follows every bend of the
// route at about its simulated pace without a stuck reset, and far from the camera gives the
// car back and goes on from where it got to.
TEST_F(RivalsWithCars, DrivesARouteThatTurnsBothWaysAtItsPace)
{
    SRaceRoute route;
    const float corners[][2] = {{0, 0}, {250, 0}, {250, 250}, {500, 250}, {500, -50}, {750, -50}};
    float length = 0.0f;
    for (u32 i = 0; i < sizeof corners / sizeof corners[0]; ++i)
    {
        SRoutePoint p;
        p.x = corners[i][0];
        p.z = corners[i][1];
        if (i > 0)
            length += core::vector2df(p.x, p.z).getDistanceFrom(
                core::vector2df(corners[i - 1][0], corners[i - 1][1]));
        p.distance = length;
        route.points.push_back(p);
    }
    route.length = length;
    route.stageTime = 80;  // 1350 units: about 17 route units per race second
    engine->SetRoute(route);
    const float pace = starter->speedFactor;
    ASSERT_GT(pace, 10.0f);

    Second(core::vector3df(0, 0, 0));
    ASSERT_TRUE(starter->hasCar);
    ASSERT_NE(starter->aiCar, nullptr);
    EXPECT_EQ(engine->drivingStarters.size(), 1u);
    EXPECT_EQ(starter->aiCar->nameLabel, starter->label);
    ASSERT_NE(starter->label, nullptr);
    EXPECT_TRUE(starter->label->isVisible());

    // 16 ms frames of one physics step, the camera over the car, until the last bend is passed.
    const u32 taken = now;
    float farthest = 0.0f, maxZ = -1e9f, minZAfterMax = 1e9f;
    core::vector3df camera(0, 0, 0);
    while (starter->progress < 5 && now - taken < 150000)
    {
        now += 16;
        engine->Update(now, camera, nullptr, 1);
        Step(1);
        ASSERT_TRUE(starter->hasCar) << "gave the car back at " << starter->posX << ", " << starter->posZ;
        camera = starter->aiCar->GetMatrix().getTranslation();
        farthest = std::max(farthest, DistanceToRoute(route, camera.X, camera.Z));
        maxZ = std::max(maxZ, camera.Z);
        if (maxZ > 200.0f)
            minZAfterMax = std::min(minZAfterMax, camera.Z);
    }
    ASSERT_EQ(starter->progress, 5) << "stopped at " << camera.X << ", " << camera.Z;
    EXPECT_GT(maxZ, 230.0f);         // up the first bend
    EXPECT_LT(minZAfterMax, -30.0f);  // and down past the start line after the third
    EXPECT_LT(farthest, 50.0f);  // bends cut or run wide, never off the route
    EXPECT_EQ(rival->stagePenalty, 0u);
    // At its pace: the simulated rival would have needed this long to the fifth point.
    const float simulated = route.points[4].distance / pace;
    const float driven = static_cast<float>(now - taken) / 1000.0f;
    EXPECT_GT(driven, 0.8f * simulated);
    EXPECT_LT(driven, 1.25f * simulated);
    EXPECT_GT(starter->aiCar->gear, 0);

    // Far from the camera it gives the car back and goes on from the car's place.
    const float drivenTo = starter->posX;
    Second(core::vector3df(10000, 0, 0));
    EXPECT_FALSE(starter->hasCar);
    EXPECT_EQ(starter->aiCar, nullptr);
    EXPECT_TRUE(engine->drivingStarters.empty());
    EXPECT_FALSE(starter->label->isVisible());
    EXPECT_NEAR(starter->posX, drivenTo, 20.0f);
    EXPECT_NE(pool->TakeCar(0), nullptr);  // back in the pool
}

// While a rival drives, its simulated route distance grows at its pace in race time (eleven
// driving steps a second in 16 ms frames), so the simulation goes on from where it would be.
TEST_F(RivalsWithCars, SimulatedDistanceKeepsItsPaceWhileDriven)
{
    Second(core::vector3df(0, 0, 0));
    ASSERT_TRUE(starter->hasCar);
    const float from = starter->routeDistance;
    const u32 start = now;
    while (now - start < 5000)
    {
        now += 16;
        engine->Update(now, core::vector3df(0, 0, 0), nullptr, 1);
    }
    ASSERT_TRUE(starter->hasCar);
    EXPECT_NEAR(starter->routeDistance - from, 5.0f * starter->speedFactor, 0.3f * starter->speedFactor);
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

// Without a stage world a rival's car stands on dry ground at height 0 and has its full weight:
// the foot brake a rival uses before a bend or a car (0.6) stops it on its wheels. Under a water
// level it would weigh a twentieth and stand on its nose.
TEST_F(RivalsWithCars, TakenCarStopsOnItsWheelsUnderTheFootBrake)
{
    Second(core::vector3df(0, 0, 0));
    ASSERT_TRUE(starter->hasCar);
    NewtonRaceCar* c = starter->aiCar;
    Step(60);  // set down
    c->SetThrottle(1.0f);
    for (int i = 0; i < 1000 && c->GetSpeed() * RIVAL_KMH < 25.0f; ++i)
        Step(1);
    ASSERT_GE(c->GetSpeed() * RIVAL_KMH, 25.0f);
    c->SetThrottle(-0.6f);
    float lowestNose = 1.0f;
    for (int i = 0; i < 400 && c->GetSpeed() > 0.3f; ++i)
    {
        Step(1);
        lowestNose = std::min(lowestNose, c->GetMatrix()[1]);
    }
    EXPECT_LT(c->GetSpeed(), 0.3f) << "did not stop";
    EXPECT_GT(lowestNose, -0.1f);  // the nose dips by less than 6 degrees
    EXPECT_GT(c->GetMatrix()[5], 0.99f);  // upright
}

//! A route through the corners, the distances from the first.
SRaceRoute RouteThrough(const std::vector<core::vector2df>& corners, u32 stageTime)
{
    SRaceRoute route;
    for (u32 i = 0; i < corners.size(); ++i)
    {
        SRoutePoint p;
        p.x = corners[i].X;
        p.z = corners[i].Y;
        if (i > 0)
            route.length += corners[i].getDistanceFrom(corners[i - 1]);
        p.distance = route.length;
        route.points.push_back(p);
    }
    route.stageTime = stageTime;
    return route;
}

//! A car standing on a rival's way.
struct SStandingCar
{
    const char* name;
    std::vector<core::vector2df> corners;  //!< the route
    float at;    //!< route distance of the standing car
    float side;  //!< its offset to the left of the middle of the way
    float yaw;   //!< its heading against the way's, degrees
    int type;    //!< its vehicle type
};
void PrintTo(const SStandingCar& c, std::ostream* os) { *os << c.name; }

class RivalMeetsStandingCar : public RivalsWithCars, public ::testing::WithParamInterface<SStandingCar>
{
};

// A car stands on the rival's way: on a straight, half across it, at the corner of a sharp and
// of a gentle bend and behind them; the rival comes from behind at its pace of about 120 km/h. It goes past (or
// waits behind) without touching it: the standing car is neither moved nor dented, and the
// rival drives on without a stuck reset.
TEST_P(RivalMeetsStandingCar, GoesPastWithoutTouchingIt)
{
    const SStandingCar& c = GetParam();
    const SRaceRoute route = RouteThrough(c.corners, 30);
    engine->SetRoute(route);
    starter->UpdateSpeedFactor();
    Second(core::vector3df(0, 0, 0));
    ASSERT_TRUE(starter->hasCar);

    // The standing car, on the way at `at`, with its handbrake on.
    int seg = 1;
    while (route.points[seg].distance < c.at)
        ++seg;
    const SRoutePoint& a = route.points[seg - 1];
    const SRoutePoint& b = route.points[seg];
    const core::vector2df dir = core::vector2df(b.x - a.x, b.z - a.z).normalize();
    const float t = c.at - a.distance;
    const core::vector2df place(a.x + dir.X * t - dir.Y * c.side, a.z + dir.Y * t + dir.X * c.side);
    NewtonRaceCar* parked = ParkCar(pool, place.X, place.Y, DirectionAngle(dir.X, dir.Y) + c.yaw, c.type);
    ASSERT_NE(parked, nullptr);
    Step(60);  // settled on its wheels
    const core::vector3df settled = parked->GetMatrix().getTranslation();

    const u32 start = now;
    float closest = 1e30f, farthest = 0.0f;
    core::vector3df camera(0, 0, 0);
    while (starter->hasCar && now - start < 90000)
    {
        now += 16;
        engine->Update(now, camera, nullptr, 1);
        Step(1);
        if (!starter->aiCar)
            break;
        camera = starter->aiCar->GetMatrix().getTranslation();
        closest = std::min(closest, camera.getDistanceFrom(parked->GetMatrix().getTranslation()));
        farthest = std::max(farthest, DistanceToRoute(route, camera.X, camera.Z));
        if (OnRoute(route, camera.X, camera.Z).X > c.at + 60.0f)
            break;
    }
    ASSERT_TRUE(starter->hasCar);
    EXPECT_GT(OnRoute(route, camera.X, camera.Z).X, c.at + 60.0f) << "waits at " << camera.X << ", " << camera.Z;
    const core::vector3df moved = parked->GetMatrix().getTranslation() - settled;
    EXPECT_LT(core::vector2df(moved.X, moved.Z).getLength(), 0.05f) << "pushed; closest " << closest;
    EXPECT_FLOAT_EQ(parked->engineHealth, 1.0f);
    EXPECT_EQ(rival->stagePenalty, 0u);
    EXPECT_LT(farthest, 50.0f);  // no further off its way than in a bend
}

INSTANTIATE_TEST_SUITE_P(
    OnAStraightAndInBends, RivalMeetsStandingCar,
    ::testing::Values(SStandingCar{"straight", {{0, 0}, {2000, 0}}, 900, 0, 0, 0},
                      SStandingCar{"truck_half_across", {{0, 0}, {2000, 0}}, 900, 1.5f, 30, 1},
                      SStandingCar{"sharp_bend_corner", {{0, 0}, {800, 0}, {800, 800}}, 780, 0, 0, 0},
                      SStandingCar{"behind_a_sharp_bend", {{0, 0}, {800, 0}, {800, 800}}, 830, 0, 0, 0},
                      SStandingCar{"gentle_bend_corner", {{0, 0}, {800, 0}, {1344, 254}}, 780, 0, 0, 0},
                      SStandingCar{"behind_a_gentle_bend", {{0, 0}, {800, 0}, {1344, 254}}, 850, -1, 0, 1}),
    [](const ::testing::TestParamInfo<SStandingCar>& info) { return std::string(info.param.name); });

//! Whether two cars stand clear of each other: their centres farther apart than their reaches.
bool StandClear(const NewtonRaceCar* a, const NewtonRaceCar* b)
{
    auto reach = [](const NewtonRaceCar* c) {
        const core::vector3df e = c->node->getBoundingBox().getExtent() * c->node->getScale();
        return 0.5f * core::vector2df(e.X, e.Z).getLength();
    };
    const core::vector3df d = a->GetMatrix().getTranslation() - b->GetMatrix().getTranslation();
    return core::vector2df(d.X, d.Z).getLength() > reach(a) + reach(b);
}

TEST_F(RivalsWithCars, StuckResetsSoftTwiceThenHardAndRepairs)
{
    Second(core::vector3df(0, 0, 0));
    ASSERT_TRUE(starter->hasCar);
    NewtonRaceCar* c = starter->aiCar;
    // No physics step: the car stands still, every driving step counts as stuck.
    const core::vector3df start = c->GetMatrix().getTranslation();
    StuckSteps(19);
    EXPECT_EQ(rival->stagePenalty, 0u);
    StuckSteps(1);
    EXPECT_EQ(rival->stagePenalty, 60u);  // soft: lifted and shifted by 3
    const core::vector3df soft = c->GetMatrix().getTranslation();
    EXPECT_NEAR(soft.X - start.X, 3.0f, 0.01f);
    EXPECT_NEAR(soft.Y - start.Y, 3.0f, 0.01f);
    EXPECT_NEAR(soft.Z - start.Z, 3.0f, 0.01f);
    StuckSteps(20);
    EXPECT_EQ(rival->stagePenalty, 120u);  // second soft reset clears the moving count
    StuckSteps(20);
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

// A stuck rival's resets, soft (lifted and moved by 3) and hard (back at the previous point), and
// the take of a car near the camera put the car beside a car standing there, never onto it.
TEST_F(RivalsWithCars, ResetsAndTakesACarOnlyWhereNoCarStands)
{
    Second(core::vector3df(0, 0, 0));
    ASSERT_TRUE(starter->hasCar);
    NewtonRaceCar* c = starter->aiCar;
    const core::vector3df start = c->GetMatrix().getTranslation();

    // Soft: a car stands next to the place 3 along and 3 across.
    NewtonRaceCar* near = ParkCar(pool, start.X + 6.0f, start.Z + 4.0f);
    ASSERT_NE(near, nullptr);
    ASSERT_TRUE(StandClear(c, near));
    StuckSteps(20);
    EXPECT_EQ(rival->stagePenalty, 60u);
    EXPECT_NEAR(c->GetMatrix().getTranslation().Y - start.Y, 3.0f, 0.01f);
    EXPECT_TRUE(StandClear(c, near)) << "soft reset onto the car at " << c->GetMatrix().getTranslation().X
                                     << ", " << c->GetMatrix().getTranslation().Z;
    pool->ReturnCar(near);

    // Hard: a car stands on the previous point.
    const int back = starter->progress > 0 ? starter->progress - 1 : 0;
    near = ParkCar(pool, 100.0f * static_cast<float>(back), 0.0f);
    ASSERT_NE(near, nullptr);
    starter->movingCount = 0;
    StuckSteps(20);
    EXPECT_EQ(rival->stagePenalty, 180u);
    EXPECT_NEAR(c->GetMatrix().getTranslation().Y, 3.0f, 0.01f);
    EXPECT_TRUE(StandClear(c, near)) << "hard reset onto the car at " << c->GetMatrix().getTranslation().X
                                     << ", " << c->GetMatrix().getTranslation().Z;
    pool->ReturnCar(near);

    // A rival taking a car where one stands gets it beside that one.
    starter->ReleaseCar();
    near = ParkCar(pool, starter->posX, starter->posZ);
    ASSERT_NE(near, nullptr);
    Second(core::vector3df(0, 0, 0));
    ASSERT_TRUE(starter->hasCar);
    EXPECT_TRUE(StandClear(starter->aiCar, near)) << "taken at " << starter->posX << ", " << starter->posZ;
    EXPECT_LT(std::fabs(starter->aiCar->GetMatrix().getTranslation().X - near->GetMatrix().getTranslation().X), 1.0f);
    pool->ReturnCar(near);
}
// A rival held up by cars across its way waits behind them without stuck resets; once they are
// gone, standing still counts as stuck again.
TEST_F(RivalsWithCars, WaitingBehindCarsIsNotBeingStuck)
{
    Second(core::vector3df(0, 0, 0));
    ASSERT_TRUE(starter->hasCar);
    const core::vector3df start = starter->aiCar->GetMatrix().getTranslation();
    std::vector<NewtonRaceCar*> across;
    for (float z : {0.0f, 4.5f, -4.5f})
    {
        across.push_back(ParkCar(pool, start.X + 10.0f, start.Z + z));
        ASSERT_NE(across.back(), nullptr);
    }
    StuckSteps(40);
    EXPECT_EQ(rival->stagePenalty, 0u);
    EXPECT_FLOAT_EQ(starter->aiCar->GetMatrix().getTranslation().X, start.X);
    for (NewtonRaceCar* c : across)
        pool->ReturnCar(c);
    StuckSteps(20);
    EXPECT_EQ(rival->stagePenalty, 60u);
}
}  // namespace
