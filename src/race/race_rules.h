// The pure rules of the race: start intervals, rival speeds and bonuses, direction angles, the
// rivals' damage and controls, and the player's reset and repair costs.
//
// Nothing here needs an engine device or a stage world, so the race engine, the starters and
// the driving receiver share one tested copy of each formula.
#pragma once

#include <irrlicht.h>

//! A car's speed (NewtonRaceCar::GetSpeed) to km/h, as the HUD shows it.
constexpr float RIVAL_KMH = 1.6f;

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
//! The throttle follows the target (the foot brake, a negative throttle, well above it); the
//! target is lowered for a sharp bend ahead or a heading far off the point, and the handbrake
//! stays off, so a rival slows for a bend instead of spinning through it.
SAiControls AiControls(float target, float v, float d1, float d2, float e);
//! Highest speed (km/h) a rival takes into a turn of `turn` degrees (0..180).
float CornerSpeed(float turn);
//! The speed (km/h) a driven rival aims at: its simulated pace (route units per race second)
//! as car speed, plus `lag` (route units it is behind the distance that pace gives since it took
//! the car; negative when ahead) made up over a few seconds. Between half and twice the pace.
float RivalTargetSpeed(float pace, float lag);

//! Penalty seconds of the player's car reset.
irr::u32 ResetPenalty(int difficulty);
//! Penalty seconds of the player's repair: 0 for a car in perfect condition.
int RepairCost(int difficulty, int tyreCount, float engineHealth, const float* tyreHealth,
               const bool* tyreAttached);
