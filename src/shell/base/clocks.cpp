/*
 * Turns the frame's time into daylight, the sun's place and effect timers, and keeps the results
 * in globals. UpdateDaylight measures from dayStartTime, stores the factor and moves the sun
 * light. StepEffectTimers advances the collision flash and the dirt timer, and leaves dirtLevel to
 * its caller.
 */
#include "shell/base/clocks.h"

#include <cmath>

#include "shell/base/globals.h"
#include "shell/base/settings.h"

using namespace irr;

u32 dayStartTime = 0;
float dayMultiplier = 1.0f;
bool collisionActive = false;
u32 collisionStart = 0;
float collisionTime = 0.0f;
float engineTick = -1.0f;
float elapsedSeconds = 0.0f;
u32 dirtTimer = 0;
u32 lastDirtTime = 0;
float dirtLevel = 0.0f;
float maxShadow = 0.0f;

namespace {
constexpr u32 DAY_OFFSET_MS = 7u * GAME_HOUR_MS;  // the day starts at 07:00
constexpr float TWILIGHT_MS = 1066666.75f;       // four game hours over a factor of 0.9
}

// Ramps linearly between 0.1 and 1.0 over 04:00 to 08:00 and back over 19:00 to 23:00. At t = 0 it
// is 07:00, c is 1680000, and the factor is 1 - 240000 / 1066666.75, about 0.775. The hour tests
// keep both unsigned subtractions from going below zero.
float DaylightFactor(u32 t)
{
    const u32 hour = (t / GAME_HOUR_MS + 7u) % 24u;
    const u32 c = (t + DAY_OFFSET_MS) % GAME_DAY_MS;  // ms since midnight
    if (hour >= 8 && hour <= 18)
        return 1.0f;
    if (hour >= 4 && hour <= 7)
        return 1.0f - static_cast<float>(1920000u - c) / TWILIGHT_MS;
    if (hour >= 19 && hour <= 22)
        return 1.0f - static_cast<float>(c - 4560000u) / TWILIGHT_MS;
    return 0.1f;
}

core::vector3df SunPosition(u32 t)
{
    const u32 c = (t + DAY_OFFSET_MS) % GAME_DAY_MS;
    const double a = (static_cast<double>(c) * 360.0 / GAME_DAY_MS) * (3.14159265358979323846 / 180.0);
    return core::vector3df(static_cast<f32>(150.0 * std::sin(a)), static_cast<f32>(-150.0 * std::cos(a)), 20.0f);
}

void UpdateDaylight(u32 now)
{
    const u32 t = now - dayStartTime;
    dayMultiplier = DaylightFactor(t);
    if (adv_cg_shaders && sunLight)
    {
        // The engine refreshes a directional light's stored position only from its node's
        // absolute place, which a hidden node never recomputes; the shaders read the stored one.
        const core::vector3df sun = SunPosition(t);
        sunLight->setPosition(sun);
        sunLight->getLightData().Position = sun;
    }
}

bool StepEffectTimers(u32 now, u32 tick, const SEffectCarState& car)
{
    if (collisionActive)
    {
        // The flash lasts 500 ms of tick time, so collisionTime runs from 0 to 49.9 and keeps its
        // last value afterwards.
        const u32 d = tick - collisionStart;
        if (d >= 500u)
            collisionActive = false;
        else
            collisionTime = static_cast<float>(d) / 10.0f;
    }
    engineTick = (car.exists && car.engineRuns) ? static_cast<float>(tick) / 10.0f : -1.0f;

    const u32 delta = now - lastDirtTime;
    // Moved on before the early return below, so time spent slow or without a car is never added
    // to the dirt timer later.
    lastDirtTime = now;
    elapsedSeconds = static_cast<float>(tick) / 1000.0f;

    if (!car.exists || std::fabs(car.speed) < 10.0f || dirtTimer > DIRT_TIMER_LIMIT_MS)
        return false;
    dirtTimer += delta;
    // With dirtCount 0 this turns true once the timer passes 130000 ms, and stays true on later
    // driving calls until the caller raises the count or the timer passes its limit.
    return dirtTimer > static_cast<u32>(car.dirtCount + 1) * DIRT_STEP_MS;
}
