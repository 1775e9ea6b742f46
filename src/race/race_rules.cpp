#include "race/race_rules.h"

#include <algorithm>
#include <cmath>

#include "shell/base/frame_timing.h"

using namespace irr;

namespace
{
//! Seconds over which a driven rival makes up its lag behind its simulated pace.
constexpr float PACE_CATCH_UP_SECONDS = 4.0f;
//! Bend speeds: km/h at a turn of 0 degrees, lost per degree, and the floor.
constexpr float CORNER_FASTEST = 110.0f;
constexpr float CORNER_PER_DEGREE = 1.1f;
constexpr float CORNER_SLOWEST = 15.0f;
//! Deceleration (units per second squared) a rival plans with before a bend, and the units
//! before the point by which it wants to be down to the bend's speed.
constexpr float APPROACH_DECELERATION = 3.0f;
constexpr float POINT_MARGIN = 10.0f;
//! km/h while heading more than 30 degrees off the point.
constexpr float OFF_HEADING_SPEED = 12.0f;
//! km/h below the target at which the throttle is full.
constexpr float THROTTLE_SPAN = 8.0f;
//! km/h above the target before the foot brake comes in, and over which it grows to its most.
constexpr float BRAKE_MARGIN = 10.0f;
constexpr float BRAKE_SPAN = 30.0f;
constexpr float MAX_FOOT_BRAKE = 0.6f;
//! Steering beyond which the foot brake is let off.
constexpr float BRAKE_STEER_LIMIT = 0.35f;
//! Degrees off the point for full lock.
constexpr float STEER_SPAN = 60.0f;
//! Full lock up to this speed (km/h); above it the lock falls by 1 per LOCK_FADE_SPEED km/h to MIN_LOCK.
constexpr float FULL_LOCK_SPEED = 8.0f;
constexpr float LOCK_FADE_SPEED = 30.0f;
constexpr float MIN_LOCK = 0.3f;
//! Most throttle while the steering is past half lock.
constexpr float HARD_TURN_THROTTLE = 0.5f;
}  // namespace

u32 StartDelay(int stageIndex, u32 position)
{
    if (stageIndex == 0)
    {
        if (position <= 18)
            return 180;
        if (position <= 38)
            return 60;
        return 30;
    }
    if (position <= 8)
        return 120;
    if (position <= 18)
        return 60;
    return 30;
}

float SpeedFactor(float routeLength, u32 stageTime, int difficulty, int strength, float pointBonus,
                  float startBonus)
{
    const u32 denominator = stageTime + static_cast<u32>(difficulty) * (stageTime / 30);
    return routeLength / static_cast<float>(denominator) *
           (static_cast<float>(strength) + pointBonus + startBonus) / 100.0f;
}

float StartBonus(int r, u32 position, int strength)
{
    static const int HANDICAP[3] = {20, 8, 4};
    const int h = position < 3 ? HANDICAP[position] : 0;
    return static_cast<float>(r - 50 - h) * static_cast<float>(110 - strength) / 200.0f;
}

float PointBonus(int r, int strength)
{
    return (static_cast<float>(r) - static_cast<float>(strength) * 0.6f) *
           static_cast<float>(110 - strength) / 200.0f;
}

float NormalizeAngle360(float& angle)
{
    while (angle > 360.0f)
        angle -= 360.0f;
    while (angle < 0.0f)
        angle += 360.0f;
    return angle;
}

float NormalizeAngle180(float& angle)
{
    while (angle > 180.0f)
        angle -= 360.0f;
    while (angle < -180.0f)
        angle += 360.0f;
    return angle;
}

float DirectionAngle(float dx, float dz)
{
    if (dz == 0.0f)
        return dx < 0.0f ? 180.0f : 0.0f;
    if (dx == 0.0f)
        return dz < 0.0f ? 90.0f : 270.0f;
    const float u = dz / std::sqrt(dx * dx + dz * dz);
    const float a = std::atan(std::sqrt(1.0f - u * u) / u) * core::RADTODEG;
    if (dx > 0.0f && dz > 0.0f)
        return a + 270.0f;
    if (dx > 0.0f)
        return a + 90.0f;  // dz < 0: a is negative
    if (dz < 0.0f)
        return 90.0f - a;
    return 270.0f - a;
}

float CarDamage(int tyreCount, float engineHealth, float tyreHealthSum)
{
    const float n = tyreCount > 0 ? static_cast<float>(tyreCount) : 2.0f;
    return 100.0f - (n * engineHealth + tyreHealthSum) * (50.0f / n);
}

float CornerSpeed(float turn)
{
    return std::max(CORNER_SLOWEST, CORNER_FASTEST - CORNER_PER_DEGREE * std::fabs(turn));
}

float RivalTargetSpeed(float pace, float lag)
{
    // One race second is 1000 / STEP_MS frames of one STEP_SECONDS physics step each.
    const float physicsSecondsPerRaceSecond = 1000.0f / static_cast<float>(STEP_MS) * STEP_SECONDS;
    const float units = core::clamp(pace + lag / PACE_CATCH_UP_SECONDS, 0.5f * pace, 2.0f * pace);
    return units / physicsSecondsPerRaceSecond * RIVAL_KMH;
}

SAiControls AiControls(float target, float v, float d1, float d2, float e)
{
    SAiControls c;
    // Slow for the bend after the next point while near it, and while heading far off it.
    if (std::fabs(d2) > 20.0f)
    {
        // The speed from which the car still brakes down to the bend's speed by the point.
        const float bend = CornerSpeed(d2) / RIVAL_KMH;
        const float room = std::max(0.0f, e - POINT_MARGIN);
        target = std::min(target, std::sqrt(bend * bend + 2.0f * APPROACH_DECELERATION * room) * RIVAL_KMH);
    }
    if (std::fabs(d1) > 30.0f)
        target = std::min(target, OFF_HEADING_SPEED);

    const float below = target - v;
    if (below > 0.0f)
        c.throttle = std::min(1.0f, below / THROTTLE_SPAN);
    else if (-below > BRAKE_MARGIN)
        c.throttle = -std::min(MAX_FOOT_BRAKE, (-below - BRAKE_MARGIN) / BRAKE_SPAN);

    // Towards the point, with less lock the faster the car goes; while turning hard, part
    // throttle keeps the tail behind.
    const float lock = core::clamp(1.0f - (std::fabs(v) - FULL_LOCK_SPEED) / LOCK_FADE_SPEED, MIN_LOCK, 1.0f);
    c.steer = core::clamp(d1 / STEER_SPAN, -lock, lock);
    if (std::fabs(c.steer) > 0.5f)
        c.throttle = std::min(c.throttle, HARD_TURN_THROTTLE);
    // The foot brake works on the steered tyres: braking in a turn would take the steering away,
    // so a rival brakes before the bend and coasts through it.
    if (c.throttle < 0.0f && std::fabs(c.steer) > BRAKE_STEER_LIMIT)
        c.throttle = 0.0f;
    c.handbrake = 0.0f;
    return c;
}

u32 ResetPenalty(int difficulty)
{
    return static_cast<u32>(120 - 15 * difficulty);
}

int RepairCost(int difficulty, int tyreCount, float engineHealth, const float* tyreHealth,
               const bool* tyreAttached)
{
    const float nf = tyreCount > 0 ? static_cast<float>(tyreCount) : 2.0f;
    float s = nf * engineHealth;
    for (int i = 0; i < tyreCount; ++i)
        s += tyreHealth[i];
    int cost = static_cast<int>(static_cast<float>(10 - difficulty) * (100.0f - s * (50.0f / nf)));
    for (int i = 0; i < tyreCount && i < 4; ++i)
        if (!tyreAttached[i])
            cost += 60 - 5 * difficulty;
    return cost;
}
