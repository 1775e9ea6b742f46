// Physics material groups and the contact rules between them.
//
// Every physics body of the game is in one of four groups, created in this order right after the
// physics world: terrain (height-field tiles), vehicle (car bodies; also the shape id of car
// hulls), object (pooled map objects and loose tyres; also their shape id) and road (road
// bodies). Only the pairs (terrain, vehicle), (object, vehicle) and (vehicle, vehicle) have
// contact rules: a hard landing dents the car; a car hitting an object or another car makes the
// puff sound, dents both, starts the collision flash when the player car is hit hard, and
// charges the player a time penalty (at most once per 2000 ms) for hitting a rival.
//
// The game shell calls SetupMaterials once after creating the world and CleanupMaterials at
// shutdown. The decisions of the contact rules are pure functions, so they can be checked
// without a world.
#pragma once

#include <irrlicht.h>

#include "Newton.h"

#include "shell/sound/game_sound.h"
#include "world/material_groups.h"

extern GameSound* puffSound;      //!< collision puff, or null
extern irr::u32 lastPenaltyTime;    //!< currentTick of the last charged rival hit

class NewtonRaceCar;

//! What the contact rules need of the running race, handed in by the stage flow: the player's
//! car, and where a charged rival-hit penalty goes. Without them no car is the player's and no
//! penalty is charged.
struct SContactRace
{
    NewtonRaceCar* (*playerCar)() = nullptr;          //!< the player's car, or null
    bool (*chargePenalty)(irr::u32 seconds) = nullptr;  //!< false when no penalty was charged
};
extern SContactRace contactRace;

//! Creates the groups terrain, vehicle, object and road (in that order) and their contact rules.
void SetupMaterials(NewtonWorld* world, GameSoundEngine* soundEngine);
//! Deletes the puff sound; the groups die with the world.
void CleanupMaterials(NewtonWorld* world);

//! Contact callback of (terrain, vehicle).
void ProcessTerrainContact(const NewtonJoint* contact, float timestep, int threadIndex);
//! Contact callback of (object, vehicle) and (vehicle, vehicle).
void ProcessVehicleContact(const NewtonJoint* contact, float timestep, int threadIndex);

//! The fastest contact of a touching pair (normal speed above 0.5, else v = 0.5 and zeros).
struct SStrongestContact
{
    float speed = 0.5f;
    irr::core::vector3df position;
    irr::core::vector3df normal;
};
SStrongestContact FindStrongestContact(const NewtonJoint* contact);

//! What a vehicle contact of normal speed v does.
struct SVehicleContactRule
{
    bool puff = false;             //!< play the puff sound
    float puffVolume = 0.0f;       //!< its gain
    bool damage = false;           //!< dent the vehicles (engine and dent factor 1)
    bool collisionEffect = false;  //!< start the collision flash
    bool penaltyDue = false;       //!< the player hit a rival outside the 2000 ms gap
    irr::u32 penaltySeconds = 0;   //!< 240 - 20 x difficulty
};
//! vehicles: vehicle bodies in the pair (0..2); playerInvolved: one of them is the player car.
SVehicleContactRule DecideVehicleContact(float v, int vehicles, bool playerInvolved,
                                         irr::u32 now, irr::u32 lastPenalty, int difficulty);
//! A terrain contact of normal speed v damages the car (engine 0.05, dent 0.3).
inline bool TerrainContactDamages(float v) { return v > 10.0f; }
//! The penalty message: "Unfair behaviour!\n\nAdd " mm:ss " penality, ...".
irr::core::stringw PenaltyMessage(irr::u32 seconds);
