// The pure formulas of the race: start delays, speeds, angles, damage, controls, keeping clear
// of other cars, penalties.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "race/race_rules.h"

using namespace irr;

TEST(RaceRules, StartDelayTable)
{
    struct
    {
        int stage;
        u32 position, delay;
    } cases[] = {{0, 0, 180}, {0, 18, 180}, {0, 19, 60}, {0, 38, 60}, {0, 39, 30}, {0, 40, 30},
                 {1, 0, 120}, {1, 8, 120},  {1, 9, 60},  {1, 18, 60}, {1, 19, 30}, {5, 100, 30}};
    for (const auto& c : cases)
        EXPECT_EQ(StartDelay(c.stage, c.position), c.delay) << c.stage << "/" << c.position;
}

TEST(RaceRules, SpeedFactor)
{
    EXPECT_FLOAT_EQ(SpeedFactor(1000.0f, 2000, 0, 100, 0, 0), 0.5f);
    // Each difficulty step adds a thirtieth of the reference time (integer division).
    EXPECT_FLOAT_EQ(SpeedFactor(1000.0f, 2000, 2, 100, 0, 0), 1000.0f / (2000 + 2 * 66));
    EXPECT_FLOAT_EQ(SpeedFactor(1000.0f, 2000, 0, 90, 5, 5), 0.5f);
    EXPECT_FALSE(SpeedFactor(1000.0f, 0, 0, 100, 0, 0) < 1e30f);  // no route time: infinite
}

TEST(RaceRules, Bonuses)
{
    EXPECT_FLOAT_EQ(StartBonus(50, 0, 100), -20.0f * 10 / 200);
    EXPECT_FLOAT_EQ(StartBonus(50, 1, 100), -8.0f * 10 / 200);
    EXPECT_FLOAT_EQ(StartBonus(50, 2, 100), -4.0f * 10 / 200);
    EXPECT_FLOAT_EQ(StartBonus(99, 3, 60), 49.0f * 50 / 200);
    EXPECT_NEAR(PointBonus(60, 100), 0.0f, 1e-4f);
    EXPECT_FLOAT_EQ(PointBonus(0, 100), -3.0f);
}

TEST(RaceRules, Angles)
{
    struct
    {
        float dx, dz, angle;
    } cases[] = {{1, 0, 0},    {0, 0, 0},    {-1, 0, 180}, {0, -1, 90},  {0, 1, 270},
                 {1, -1, 45},  {-1, -1, 135}, {-1, 1, 225}, {1, 1, 315}};
    for (const auto& c : cases)
        EXPECT_NEAR(DirectionAngle(c.dx, c.dz), c.angle, 1e-3f) << c.dx << "," << c.dz;
    float a = 360.0f;
    EXPECT_FLOAT_EQ(NormalizeAngle360(a), 360.0f);
    a = 725.0f;
    EXPECT_FLOAT_EQ(NormalizeAngle360(a), 5.0f);
    a = -30.0f;
    EXPECT_FLOAT_EQ(NormalizeAngle360(a), 330.0f);
    EXPECT_FLOAT_EQ(a, 330.0f);
    a = 190.0f;
    EXPECT_FLOAT_EQ(NormalizeAngle180(a), -170.0f);
    a = -540.0f;
    EXPECT_FLOAT_EQ(NormalizeAngle180(a), -180.0f);
}

TEST(RaceRules, RivalDamage)
{
    EXPECT_FLOAT_EQ(CarDamage(4, 0.5f, 2.0f), 50.0f);
    EXPECT_FLOAT_EQ(CarDamage(4, 0.5f, 1.5f), 56.25f);
    EXPECT_FLOAT_EQ(CarDamage(4, 1.0f, 4.0f), 0.0f);
    // A car without tyres counts two missing ones: half damaged however healthy its engine.
    EXPECT_FLOAT_EQ(CarDamage(0, 1.0f, 0.0f), 50.0f);
    EXPECT_FLOAT_EQ(CarDamage(4, 0.6f, 4.0f), 20.0f);  // exactly 20: not repaired (> 20)
}

TEST(RaceRules, RivalControls)
{
    // The throttle follows the target: full 8 km/h below it, nothing at it, the foot brake (a
    // negative throttle, at most 0.6) from 10 km/h above it.
    EXPECT_FLOAT_EQ(AiControls(50, 40, 0, 0, 100).throttle, 1.0f);
    EXPECT_FLOAT_EQ(AiControls(50, 46, 0, 0, 100).throttle, 0.5f);
    EXPECT_FLOAT_EQ(AiControls(50, 50, 0, 0, 100).throttle, 0.0f);
    EXPECT_FLOAT_EQ(AiControls(50, 60, 0, 0, 100).throttle, 0.0f);
    EXPECT_FLOAT_EQ(AiControls(50, 75, 0, 0, 100).throttle, -0.5f);
    EXPECT_FLOAT_EQ(AiControls(50, 120, 0, 0, 100).throttle, -0.6f);
    // Steering towards the point, alike both ways; the lock falls with the speed.
    EXPECT_FLOAT_EQ(AiControls(50, 5, 15, 0, 100).steer, 0.25f);
    EXPECT_FLOAT_EQ(AiControls(50, 5, -15, 0, 100).steer, -0.25f);
    EXPECT_FLOAT_EQ(AiControls(50, 5, 90, 0, 100).steer, 1.0f);
    EXPECT_FLOAT_EQ(AiControls(50, 5, -90, 0, 100).steer, -1.0f);
    EXPECT_LT(AiControls(50, 40, 90, 0, 100).steer, 0.5f);
    // Far off the point: slowed down, never the handbrake, and no foot brake while steering
    // hard (it works on the steered tyres).
    SAiControls c = AiControls(200, 5, 45, 0, 100);
    EXPECT_FLOAT_EQ(c.steer, 0.75f);
    EXPECT_FLOAT_EQ(c.handbrake, 0.0f);
    EXPECT_GT(c.throttle, 0.0f);
    c = AiControls(200, 24, -90, 0, 100);
    EXPECT_FLOAT_EQ(c.handbrake, 0.0f);
    EXPECT_FLOAT_EQ(c.throttle, 0.0f);
    // A sharp bend after the point: braked for while close to it, not when far; a gentle bend
    // is taken at speed.
    c = AiControls(200, 130, 0, 90, 10);
    EXPECT_FLOAT_EQ(c.handbrake, 0.0f);
    EXPECT_FLOAT_EQ(c.throttle, -0.6f);
    EXPECT_FLOAT_EQ(AiControls(200, 130, 0, 90, 2000).throttle, 1.0f);
    EXPECT_FLOAT_EQ(AiControls(200, 130, 0, 15, 10).throttle, 1.0f);
    // Bend speeds fall with the turn to a floor, alike both ways.
    EXPECT_FLOAT_EQ(CornerSpeed(0), 110.0f);
    EXPECT_FLOAT_EQ(CornerSpeed(-45), CornerSpeed(45));
    EXPECT_GT(CornerSpeed(45), CornerSpeed(90));
    EXPECT_FLOAT_EQ(CornerSpeed(180), 15.0f);
}

TEST(RaceRules, RivalTargetSpeedFollowsThePace)
{
    // On the pace: the pace as car speed (a race second is 62.5 steps of 0.015 s of physics).
    const float onPace = RivalTargetSpeed(30.0f, 0.0f);
    EXPECT_NEAR(onPace, 30.0f / 0.9375f * 1.6f, 1e-3f);
    // Twice the pace gives twice the speed; behind it faster, ahead of it slower.
    EXPECT_NEAR(RivalTargetSpeed(60.0f, 0.0f), 2.0f * onPace, 1e-3f);
    EXPECT_GT(RivalTargetSpeed(30.0f, 40.0f), onPace);
    EXPECT_LT(RivalTargetSpeed(30.0f, -40.0f), onPace);
    // Bounded to half and twice the pace however far off it is.
    EXPECT_NEAR(RivalTargetSpeed(30.0f, 10000.0f), 2.0f * onPace, 1e-3f);
    EXPECT_NEAR(RivalTargetSpeed(30.0f, -10000.0f), 0.5f * onPace, 1e-3f);
}

TEST(RaceRules, PlayerResetAndRepairCosts)
{
    EXPECT_EQ(ResetPenalty(0), 120u);
    EXPECT_EQ(ResetPenalty(2), 90u);
    EXPECT_EQ(ResetPenalty(4), 60u);
    const float health[4] = {1, 1, 1, 0.5f};
    const bool on[4] = {true, true, true, true};
    EXPECT_EQ(RepairCost(2, 4, 0.5f, health, on), 250);
    const float perfect[4] = {1, 1, 1, 1};
    EXPECT_EQ(RepairCost(2, 4, 1.0f, perfect, on), 0);
    EXPECT_EQ(RepairCost(2, 0, 1.0f, nullptr, nullptr), 400);
    const float lost[6] = {1, 1, 1, 1, 0, 0};
    const bool attached[6] = {true, true, true, false, false, false};
    // Only the first four tyres add the lost-tyre cost: (10-2)*(100-(6+4)*50/6) + 50.
    EXPECT_EQ(RepairCost(2, 6, 1.0f, lost, attached), static_cast<int>(8.0f * (100.0f - 10.0f * (50.0f / 6.0f))) + 50);
}

namespace
{
//! A rally-car-sized box at (x, z) heading along +X at `speed` units a second.
SCarBox Box(float x, float z, float speed = 0.0f)
{
    SCarBox b;
    b.x = x;
    b.z = z;
    b.halfLength = 2.2f;
    b.halfWidth = 0.9f;
    b.speed = speed;
    return b;
}
}  // namespace

// A rival at the origin driving +X at 60 units a second (96 km/h) meets the cars of each case.
TEST(RaceRules, RivalKeepsClearOfTheCarsOnItsWay)
{
    const SCarBox self = Box(0, 0, 60.0f);
    const core::vector2df straight[2] = {{0, 0}, {500, 0}};
    const float need = 0.9f + 0.9f;  // the half widths; a pass keeps more room than that
    struct
    {
        const char* name;
        std::vector<SCarBox> cars;
        bool clear, waiting;
        int side;      //!< +1: passes on +Z, -1: on -Z, 0: either
        float capAtMost, capAtLeast;  //!< km/h
    } cases[] = {
        {"none", {}, true, false, 0, 1e9f, 1e9f},
        {"standing far ahead", {Box(100, 0)}, false, false, 0, 1e9f, 96.0f},
        {"standing near ahead: slowed", {Box(30, 0)}, false, false, 0, 50.0f, 7.0f},
        {"beside the way with room", {Box(30, 5.0f)}, true, false, 0, 1e9f, 1e9f},
        {"behind", {Box(-20, 0)}, true, false, 0, 1e9f, 1e9f},
        {"beyond the look-ahead", {Box(400, 0)}, true, false, 0, 1e9f, 1e9f},
        {"ahead and faster", {Box(30, 0, 80.0f)}, true, false, 0, 1e9f, 1e9f},
        {"ahead and slower: not below its speed", {Box(30, 0, 30.0f)}, false, false, 0, 1e9f, 48.0f},
        {"on the +Z side: passed on -Z", {Box(60, 1.0f)}, false, false, -1, 1e9f, 0},
        {"-Z lane taken: passed on +Z", {Box(60, 1.0f), Box(62, -3.5f)}, false, false, +1, 1e9f, 0},
        {"both lanes taken: waits", {Box(30, 0), Box(31, 4.5f), Box(29, -4.5f)}, false, true, 0, 40.0f, 0},
        {"both lanes taken, close: stops", {Box(12, 0), Box(12, 4.5f), Box(12, -4.5f)}, false, true, 0, 0.5f, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const SAvoidance a = AvoidCars(self, straight, 2, c.cars.data(), static_cast<u32>(c.cars.size()));
        EXPECT_EQ(a.clear, c.clear);
        EXPECT_EQ(a.waiting, c.waiting);
        EXPECT_LE(a.speedCap, c.capAtMost);
        EXPECT_GE(a.speedCap, c.capAtLeast);
        if (c.clear || c.waiting)
            continue;
        // Aimed past the car, sideways farther from it than the two half widths.
        EXPECT_GT(a.aimX, c.cars[0].x);
        EXPECT_GT(std::fabs(a.aimZ - c.cars[0].z), need);
        if (c.side != 0)
        {
            EXPECT_EQ(a.aimZ > c.cars[0].z ? 1 : -1, c.side);
        }
    }

    // Behind a bend the rival still aims near the route point, in the lane it passes the car in.
    const core::vector2df bend[3] = {{0, 0}, {50, 0}, {50, 300}};
    const SCarBox beyond = Box(50, 40);
    const SAvoidance a = AvoidCars(self, bend, 3, &beyond, 1);
    EXPECT_FALSE(a.clear);
    EXPECT_LT(core::vector2df(a.aimX, a.aimZ).getDistanceFrom(core::vector2df(50, 0)), 15.0f);
    EXPECT_GT(std::fabs(a.aimX - 50.0f), need);
    // A path of one point sees nothing.
    EXPECT_TRUE(AvoidCars(self, bend, 1, &beyond, 1).clear);
}

TEST(RaceRules, AvoidingControlsBrakeAboveTheCap)
{
    SAiControls straight;
    straight.throttle = 1.0f;
    SAvoidance clear;
    EXPECT_FLOAT_EQ(AvoidingControls(straight, 100, clear).throttle, 1.0f);
    SAvoidance capped;
    capped.clear = false;
    capped.speedCap = 50.0f;
    EXPECT_FLOAT_EQ(AvoidingControls(straight, 51, capped).throttle, 1.0f);  // within the margin
    SAiControls c = AvoidingControls(straight, 80, capped);
    EXPECT_FLOAT_EQ(c.throttle, -0.6f);
    EXPECT_FLOAT_EQ(c.handbrake, 0.0f);
    // Not while steering hard; the handbrake too while waiting and steering little.
    SAiControls turning = straight;
    turning.steer = 0.5f;
    EXPECT_FLOAT_EQ(AvoidingControls(turning, 80, capped).throttle, 0.0f);
    capped.waiting = true;
    EXPECT_FLOAT_EQ(AvoidingControls(straight, 80, capped).handbrake, 1.0f);
    EXPECT_FLOAT_EQ(AvoidingControls(turning, 80, capped).handbrake, 0.0f);
}

TEST(RaceRules, ClearPlaceForACar)
{
    const SCarBox self = Box(0, 0);
    float x = 10, z = 20;
    EXPECT_TRUE(FindClearPlace(x, z, 1, 0, self, nullptr, 0));
    EXPECT_FLOAT_EQ(x, 10.0f);
    EXPECT_FLOAT_EQ(z, 20.0f);
    // A car on the place: moved to the side of the direction, clear of the car's reach.
    const SCarBox there = Box(10, 20);
    EXPECT_TRUE(FindClearPlace(x, z, 1, 0, self, &there, 1));
    EXPECT_FLOAT_EQ(x, 10.0f);
    const float reach = std::sqrt(2.2f * 2.2f + 0.9f * 0.9f);
    EXPECT_GT(std::fabs(z - 20.0f), 2.0f * reach);
    x = 10;
    z = 20;
    EXPECT_TRUE(FindClearPlace(x, z, 0, -3, self, &there, 1));  // along -Z: moved along X
    EXPECT_FLOAT_EQ(z, 20.0f);
    EXPECT_GT(std::fabs(x - 10.0f), 2.0f * reach);
    // Cars all across: no place, nothing changed.
    std::vector<SCarBox> row;
    for (int i = -6; i <= 6; ++i)
        row.push_back(Box(10, 20.0f + 3.0f * static_cast<float>(i)));
    x = 10;
    z = 20;
    EXPECT_FALSE(FindClearPlace(x, z, 1, 0, self, row.data(), static_cast<u32>(row.size())));
    EXPECT_FLOAT_EQ(x, 10.0f);
    EXPECT_FLOAT_EQ(z, 20.0f);
}
