// The pure rules of the race: start intervals, rival speeds and bonuses, direction angles, the
// rivals' damage and controls, how a rival keeps clear of other cars, and the player's reset and
// repair costs.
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

//! A car a driven rival has to keep clear of (itself too): XZ centre, unit forward direction in
//! XZ, half length and half width, and speed along its forward direction (car units a second).
struct SCarBox
{
    float x = 0.0f, z = 0.0f;
    float forwardX = 1.0f, forwardZ = 0.0f;
    float halfLength = 0.0f, halfWidth = 0.0f;
    float speed = 0.0f;
};
//! What a driven rival does about the cars on its way.
struct SAvoidance
{
    bool clear = true;           //!< no car on its way: it drives the route
    float aimX = 0.0f, aimZ = 0.0f;  //!< while not clear: the point it steers at to go past
    float speedCap = 1.0e9f;     //!< highest speed (km/h) at which it still goes past or stops in time
    bool waiting = false;        //!< no room on either side: it stops behind the car (or follows it)
};
//! How far along its way (units) a rival at v km/h looks for cars.
float AvoidLookAhead(float v);
//! The rival `self`'s answer to the cars on its way: `path` runs from the rival's place through
//! the route points ahead (`pathCount` points, at least AvoidLookAhead long where the route is).
//! A car is on its way when the rival, driving along the path, would come closer to it sideways
//! than their half widths and a margin of room. The nearest such car is passed on the side
//! nearer the path, or on the other when a car stands there; the speed is capped so that the
//! rival still gets to the side, or stops behind it, in the room left. With both sides taken
//! it waits: it stops short of the car or follows it at its speed.
SAvoidance AvoidCars(const SCarBox& self, const irr::core::vector2df* path, irr::u32 pathCount,
                     const SCarBox* cars, irr::u32 carCount);
//! The controls (made for a target within the avoidance's speed cap) with the foot brake at its
//! most above the cap, none while steering hard, and the handbrake too while waiting and
//! steering little.
SAiControls AvoidingControls(SAiControls c, float v, const SAvoidance& a);
//! A place for a car of the half sizes of `self` near (x, z) that keeps room to every car: the
//! place itself, else the nearest of a few steps to either side of `dirX`, `dirZ`. False (x, z
//! unchanged) when all of them are taken.
bool FindClearPlace(float& x, float& z, float dirX, float dirZ, const SCarBox& self,
                    const SCarBox* cars, irr::u32 carCount);

//! Penalty seconds of the player's car reset.
irr::u32 ResetPenalty(int difficulty);
//! Penalty seconds of the player's repair: 0 for a car in perfect condition.
int RepairCost(int difficulty, int tyreCount, float engineHealth, const float* tyreHealth,
               const bool* tyreAttached);
