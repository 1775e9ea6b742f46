// The pure rules of the race: start intervals, rival speeds and bonuses, direction angles, the
// rivals' damage and controls, and the player's reset and repair costs.
//
// Nothing here needs an engine device or a stage world, so the race engine, the starters and
// the driving receiver share one tested copy of each formula.
#pragma once

#include <irrlicht.h>

//! Start delay in seconds of the starter at start position `position` (0-based).
irr::u32 StartDelay(int stageIndex, irr::u32 position);

//! Route distance a simulated rival gains per race second.
float SpeedFactor(float routeLength, irr::u32 stageTime, int difficulty, int strength,
                  float pointBonus, float startBonus);

//! Strength bonus drawn once at construction (r random 0..99).
float StartBonus(int r, irr::u32 position, int strength);
//! Strength bonus drawn at every AI point (r random 0..99).
float PointBonus(int r, int strength);

float NormalizeAngle360(float& angle);
float NormalizeAngle180(float& angle);
//! Yaw in degrees of the XZ vector: 0 along +X, 90 along -Z, 180 along -X, 270 along +Z.
float DirectionAngle(float dx, float dz);

//! Damage of a car, 0 (new) to 100: 100 - 50 x engine health - 50 x mean tyre health, with 2
//! standing in for the tyre count of a car without tyres.
float CarDamage(int tyreCount, float engineHealth, float tyreHealthSum);

//! What a rival's driving step puts on its car.
struct SAiControls
{
    float throttle = 0.0f;
    float steer = 0.0f;
    float handbrake = 0.0f;
};
//! The rival's controls from its target speed, speed v (km/h), the angle d1 to the next point,
//! the angle d2 of the segment after it (degrees, -180..180) and the distance e to the point.
SAiControls AiControls(float target, float v, float d1, float d2, float e);

//! Penalty seconds of the player's car reset.
irr::u32 ResetPenalty(int difficulty);
//! Penalty seconds of the player's repair: 0 for a car in perfect condition.
int RepairCost(int difficulty, int tyreCount, float engineHealth, const float* tyreHealth,
               const bool* tyreAttached);
