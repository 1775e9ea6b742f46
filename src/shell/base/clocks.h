// Day-light and effect clocks: the slowly changing values the materials and the car's look use.
#pragma once

#include <irrlicht.h>

extern irr::u32 dayStartTime;
extern float dayMultiplier;
extern bool collisionActive;
extern irr::u32 collisionStart;
extern float collisionTime;
extern float engineTick;
extern float elapsedSeconds;
extern irr::u32 dirtTimer;
extern irr::u32 lastDirtTime;
extern float dirtLevel;
extern float maxShadow;

//! One game hour and one game day in ms; the day starts at 07:00.
constexpr irr::u32 GAME_HOUR_MS = 240000u;
constexpr irr::u32 GAME_DAY_MS = 24u * GAME_HOUR_MS;
//! Driving time at speed per step of dirt, and where the dirt timer stops growing.
constexpr irr::u32 DIRT_STEP_MS = 130000u;
constexpr irr::u32 DIRT_TIMER_LIMIT_MS = 1950000u;

//! Day-light factor (0.1 night .. 1.0 day) for t ms after the day's start.
float DaylightFactor(irr::u32 sinceDayStart);
//! Where the sun light stands for t ms after the day's start: a circle of radius 150 in the
//! x-y plane, below at midnight, above at noon.
irr::core::vector3df SunPosition(irr::u32 sinceDayStart);

//! What the effect timers need to know of the player's car.
struct SEffectCarState
{
    bool exists = false;
    bool engineRuns = false;
    float speed = 0.0f;     //!< along the car's forward axis, signed
    int dirtCount = 0;      //!< dirt steps the car has gathered
};

//! Advances the collision flash, engine tick, elapsed seconds and dirt timer. Returns true when
//! the car has earned one more step of dirt (the caller adds it and then sets `dirtLevel`).
bool StepEffectTimers(irr::u32 now, irr::u32 currentTick, const SEffectCarState& car);

//! The day-light factor and the sun's place; in the frame loop's once-a-second block.
void UpdateDaylight(irr::u32 now);
