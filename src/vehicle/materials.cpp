/*
 * Creates the material groups and turns physics contacts into sound, dents, the collision flash
 * and penalties. A contact callback reduces the touching pair to its strongest contact, a pure
 * rule decides what that speed causes, and the callback carries it out on the cars. SetupMaterials
 * has to run before any contact is handled, because the callbacks rely on the group ids and the
 * puff sound it stores. The time of the last penalty is kept between contacts to space the charges
 * out.
 */
#include "vehicle/materials.h"

#include "race/lists/time_text.h"
#include "shell/base/clocks.h"
#include "shell/base/globals.h"
#include "shell/base/messages.h"
#include "shell/base/settings.h"
#include "vehicle/car_sounds.h"
#include "vehicle/NewtonRaceCar.h"

using namespace irr;

SContactRace contactRace;
GameSound* puffSound = nullptr;
// Starting at 0 means that no penalty falls due while currentTick is 2000 or less.
u32 lastPenaltyTime = 0;

namespace
{
const char* const PUFF_SOUND_FILE = "data/materials/sound/puffvt.wav";
// Kept from SetupMaterials because the contact callbacks are handed no sound engine.
GameSoundEngine* puffEngine = nullptr;

// The group test must come before the cast: a loose tyre's body also carries user data, but it
// points to a RaceCarTire and the body is in the object group. Each body put in the vehicle group
// must therefore carry its NewtonRaceCar.
NewtonRaceCar* CarOf(const NewtonBody* body)
{
    if (!body || NewtonBodyGetMaterialGroupID(body) != vehicleMaterialGroupID)
        return nullptr;
    return static_cast<NewtonRaceCar*>(NewtonBodyGetUserData(body));
}
}  // namespace

void SetupMaterials(NewtonWorld* world, GameSoundEngine* soundEngine)
{
    const int def = NewtonMaterialGetDefaultGroupID(world);
    NewtonMaterialSetDefaultSoftness(world, def, def, 0.05f);
    NewtonMaterialSetDefaultElasticity(world, def, def, 0.4f);
    NewtonMaterialSetDefaultCollidable(world, def, def, 1);
    NewtonMaterialSetDefaultFriction(world, def, def, 1.0f, 0.5f);
    NewtonMaterialSetCollisionCallback(world, def, def, nullptr, nullptr, nullptr);

    puffEngine = soundEngine;
    puffSound = MakeCarSound(soundEngine, CAR_SOUND_PUFF, PUFF_SOUND_FILE, core::vector3df(0, 0, 0));

    terrainMaterialGroupID = NewtonMaterialCreateGroupID(world);
    vehicleMaterialGroupID = NewtonMaterialCreateGroupID(world);
    objectMaterialGroupID = NewtonMaterialCreateGroupID(world);
    roadMaterialGroupID = NewtonMaterialCreateGroupID(world);

    // Ground contact gets its own values, with less bounce than the default pair (0.1 against 0.4)
    // and equal static and kinetic friction. The other two vehicle pairs get only a callback.
    NewtonMaterialSetDefaultElasticity(world, terrainMaterialGroupID, vehicleMaterialGroupID, 0.1f);
    NewtonMaterialSetDefaultFriction(world, terrainMaterialGroupID, vehicleMaterialGroupID, 0.3f, 0.3f);
    NewtonMaterialSetCollisionCallback(world, terrainMaterialGroupID, vehicleMaterialGroupID, nullptr,
                                       nullptr, ProcessTerrainContact);
    NewtonMaterialSetCollisionCallback(world, objectMaterialGroupID, vehicleMaterialGroupID, nullptr,
                                       nullptr, ProcessVehicleContact);
    NewtonMaterialSetCollisionCallback(world, vehicleMaterialGroupID, vehicleMaterialGroupID, nullptr,
                                       nullptr, ProcessVehicleContact);
}

void CleanupMaterials(NewtonWorld*)
{
    DropCarSound(puffSound);
}

// Scans the whole contact list and keeps the largest speed, sign ignored: 0.3, 4 and -7 give 7
// with that contact's position and normal. An empty list returns the starting speed of 0.5, which
// is below the thresholds of both callbacks, so nothing happens.
SStrongestContact FindStrongestContact(const NewtonJoint* contact)
{
    SStrongestContact best;
    for (void* c = NewtonContactJointGetFirstContact(contact); c;
         c = NewtonContactJointGetNextContact(contact, c))
    {
        NewtonMaterial* material = NewtonContactGetMaterial(c);
        const float s = core::abs_(NewtonMaterialGetContactNormalSpeed(material));
        if (s > best.speed)
        {
            float p[3], n[3];
            NewtonMaterialGetContactPositionAndNormal(material, p, n);
            best.speed = s;
            best.position.set(p[0], p[1], p[2]);
            best.normal.set(n[0], n[1], n[2]);
        }
    }
    return best;
}

// Works in steps of rising speed, each adding to the one before: above 1 a puff, above 5 damage
// and perhaps a penalty, above 20 the flash. A player's car hitting a rival at 40 gets a puff at
// volume 0.5, dents, the flash and, if the gap has passed, a penalty.
SVehicleContactRule DecideVehicleContact(float v, int vehicles, bool playerInvolved, u32 now,
                                         u32 lastPenalty, int difficultyLevel)
{
    SVehicleContactRule rule;
    if (v <= 1.0f)
        return rule;
    rule.puff = true;
    rule.puffVolume = v < 80.0f ? v / 80.0f : 1.0f;
    if (v <= 5.0f)
        return rule;
    rule.damage = true;
    rule.collisionEffect = v > 20.0f && playerInvolved;
    // Two vehicles with the player among them means that the other is a rival. The unsigned
    // subtraction stays right when the tick counter wraps round to 0.
    if (vehicles == 2 && playerInvolved && now - lastPenalty > 2000u)
    {
        rule.penaltyDue = true;
        // Level 3 gives 180 seconds. The level must not exceed 12, since a negative result would
        // become a huge unsigned number.
        rule.penaltySeconds = static_cast<u32>(240 - 20 * difficultyLevel);
    }
    return rule;
}

core::stringw PenaltyMessage(u32 seconds)
{
    core::stringw text(L"Unfair behaviour!\n\nAdd ");
    AddTimeToString(text, seconds);
    text += L" penality, because of hitting the opponent's car.";
    return text;
}

void ProcessTerrainContact(const NewtonJoint* contact, float, int)
{
    const SStrongestContact c = FindStrongestContact(contact);
    if (!TerrainContactDamages(c.speed))
        return;
    // The normal pushes body 0; body 1 is dented from the other side (negated once).
    if (NewtonRaceCar* car0 = CarOf(NewtonJointGetBody0(contact)))
        car0->ApplyDamage(c.position, c.normal, c.speed, 0.05f, 0.3f);
    if (NewtonRaceCar* car1 = CarOf(NewtonJointGetBody1(contact)))
        car1->ApplyDamage(c.position, -c.normal, c.speed, 0.05f, 0.3f);
}

void ProcessVehicleContact(const NewtonJoint* contact, float, int)
{
    const SStrongestContact c = FindStrongestContact(contact);
    const NewtonBody* body0 = NewtonJointGetBody0(contact);
    const NewtonBody* body1 = NewtonJointGetBody1(contact);
    NewtonRaceCar* car0 = CarOf(body0);
    NewtonRaceCar* car1 = CarOf(body1);
    const int vehicles = (car0 ? 1 : 0) + (car1 ? 1 : 0);
    // Asked for at each contact, not stored, so a change of the player's car takes effect at once.
    const NewtonRaceCar* player = contactRace.playerCar ? contactRace.playerCar() : nullptr;
    const bool playerInvolved =
        player && player->GetBody() && (player->GetBody() == body0 || player->GetBody() == body1);

    const SVehicleContactRule rule =
        DecideVehicleContact(c.speed, vehicles, playerInvolved, currentTick, lastPenaltyTime, difficulty);
    // Comes before the damage test because contacts above 1 and up to 5 are heard but leave no
    // dent.
    if (rule.puff)
        PlayPuffAt(puffEngine, puffSound, c.speed, rule.puffVolume, c.position);
    if (!rule.damage)
        return;
    // In a contact with an object only one of the two pointers is set. The normal is turned round
    // for body 1, as for terrain.
    if (car0)
        car0->ApplyDamage(c.position, c.normal, c.speed, 1.0f, 1.0f);
    if (car1)
        car1->ApplyDamage(c.position, -c.normal, c.speed, 1.0f, 1.0f);
    if (rule.collisionEffect)
    {
        // Each further hard hit restarts the flash time.
        collisionActive = true;
        collisionStart = currentTick;
    }
    if (rule.penaltyDue)
    {
        if (contactRace.chargePenalty && contactRace.chargePenalty(rule.penaltySeconds))
            ShowMessage(PenaltyMessage(rule.penaltySeconds).c_str(), 5, false, true);
        // Set even when nothing was charged, so the gap runs from the last hit that was due a
        // penalty. Without it, cars that stay pressed together could be charged again at the next
        // contact.
        lastPenaltyTime = currentTick;
    }
}
