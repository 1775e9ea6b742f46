// Car activation and deactivation, and the car's physics callbacks.
//
// Activate gives a pooled car a body at a stage position, a raycast vehicle joint with one tyre
// per RaceCarTire, its stage sounds and texture layers, and its place on the render lists and the
// floating origin; Deactivate undoes it. The transform callback does its work (nodes, engine
// pitch, sounds, tyre poses and friction, smoke) only on the last physics step of a frame, and
// refreshes sound parameters at most every 20 ms.
#include "vehicle/NewtonRaceCar.h"

#include "race/lists/node_lists.h"
#include "shell/base/globals.h"
#include "shell/base/settings.h"
#include "vehicle/car_sounds.h"
#include "vehicle/CustomDGRayCastCar.h"
#include "vehicle/materials.h"
#include "world/MyRoad.h"
#include "world/OffsetManager.h"

using namespace irr;

namespace
{
// The comparison is strict, so a gap of exactly 20 does not refresh the sounds and a gap of 21
// does.
constexpr u32 SOUND_REFRESH_MS = 20;
// Counted in frameTick, which advances once per call that reaches FollowBody, not once per physics
// step. It separates a landing from a brief hop and also holds back the skid sound after a flight.
constexpr u32 LANDING_TICKS = 10;
const core::vector3df PARKING_POINT(-20000.0f, -20000.0f, -20000.0f);

// The matrix must carry no scale, because RigidRotationDegrees reads the angles without dividing
// it out. A null node is skipped.
void PoseNode(scene::ISceneNode* n, const core::matrix4& m)
{
    if (!n)
        return;
    n->setPosition(m.getTranslation());
    n->setRotation(RigidRotationDegrees(m));
}

//! Skid measure from the chassis's force and velocity: P the ground-plane work, Q the vertical.
void SkidMeasure(const NewtonBody* b, float& P, float& Q)
{
    float F[3], V[3];
    NewtonBodyGetForce(b, F);
    NewtonBodyGetVelocity(b, V);
    // A negative P means the force works against the motion. A force of -500 along X at a velocity
    // of 10 gives -5000 / 1000 = -5, which passes the skid test P < -1 in UpdateContactSounds.
    P = (F[0] * V[0] + F[2] * V[2]) / 1000.0f;
    Q = core::abs_(F[1] * V[1]) / 1000.0f;
}
}  // namespace

// The order of the steps matters. The stage values come first because the texture layers read
// dirtLevel and the tyres read groundFriction; the joint needs the body; PlaceAt must precede
// AttachTyres, since each tyre is posed from carMatrix; and the set-up options come last because
// they reach the joint's records through the index that AddTire returns.
void NewtonRaceCar::Activate(const core::vector3df& position, const core::vector3df& rotationDeg,
                             const char* rollingFile, const char* landingFile, const char* skidFile,
                             float friction, scene::ISceneNode* skyDomeNode,
                             video::ITexture* shadowTexture, float water, bool registerOffset,
                             int dirt, float tyrePressure, float spring, float damper, float length)
{
    if (!usable)
    {
        printf("car of type %d was not read from its car file: not activated\n", typeIndex);
        return;
    }
    // A car that already has a body keeps its current stage values and pose; it has to go through
    // Deactivate before new arguments take effect.
    if (body)
        return;
    TakeStageValues(friction, water, dirt);
    SetStageTextureLayers(skyDomeNode, shadowTexture);
    MakeStageSounds(rollingFile, landingFile, skidFile, position);
    AddToRenderLists();
    CreateBody();
    CreateJoint();
    PlaceAt(position, rotationDeg);
    AttachTyres(registerOffset);
    SetBodyCallbacks();
    SetTirePressure(tyrePressure);
    SetSuspensionSpring(spring);
    SetSuspensionDamper(damper);
    SetSuspensionLength(length);
}

void NewtonRaceCar::TakeStageValues(float friction, float water, int dirt)
{
    groundFriction = friction;
    waterLevel = water;
    dirtLevel = core::clamp(dirt, 0, MAX_DIRT_LEVEL);  // within the dirt textures
}

void NewtonRaceCar::SetStageTextureLayers(scene::ISceneNode* skyDomeNode, video::ITexture* shadowTexture)
{
    video::ITexture* sky = nullptr;
    if (skyDomeNode && skyDomeNode->getMaterialCount() > 0)
        sky = skyDomeNode->getMaterial(0).getTexture(0);
    // The first material decides for the whole node: either all its materials get the textured
    // layout below or none does.
    const bool textured = node->getMaterialCount() > 0 && node->getMaterial(0).getTexture(0);
    for (u32 i = 0; i < node->getMaterialCount(); ++i)
    {
        video::SMaterial& m = node->getMaterial(i);
        // The sky reflection moves between layers: layer 2 on a textured car with shaders, layer 0
        // on an untextured one with shaders, and layer 1 without shaders. A missing sky or shadow
        // texture leaves its layer as it was.
        if (cg_shaders && textured)
        {
            m.setTexture(1, dirtTextures[dirtLevel]);
            if (sky)
                m.setTexture(2, sky);
            if (shadowTexture)
                m.setTexture(3, shadowTexture);
        }
        else if (cg_shaders)
        {
            if (sky)
                m.setTexture(0, sky);
        }
        else if (sky)
        {
            m.setTexture(1, sky);
        }
    }
}

// A null or empty file name creates no sound for that role, so the contact code tests the rolling,
// landing and skid sounds separately.
void NewtonRaceCar::MakeStageSounds(const char* rollingFile, const char* landingFile, const char* skidFile,
                                    const core::vector3df& position)
{
    if (rollingFile && rollingFile[0])
        rollingSound = MakeCarSound(soundEngine, CAR_SOUND_ROLLING, rollingFile, position);
    if (landingFile && landingFile[0])
        landingSound = MakeCarSound(soundEngine, CAR_SOUND_LANDING, landingFile, carMatrix.getTranslation());
    if (skidFile && skidFile[0])
        skidSound = MakeCarSound(soundEngine, CAR_SOUND_SKID, skidFile, position);
}

void NewtonRaceCar::AddToRenderLists()
{
    // Makes the first ground contact count as new, so the rolling sound gets its pitch and
    // position at once instead of waiting for a refresh.
    wasTouching = false;
    // The car casts its shadow through its own shadow node if it has one, otherwise through the
    // visible node. Deactivate repeats this choice and must stay in step with it, or the wrong
    // node would be taken off the list.
    AddShadowNode(shadowNode ? static_cast<scene::ISceneNode*>(shadowNode) : node);
    AddDepthNode(node);
    node->setVisible(true);
}

void NewtonRaceCar::CreateBody()
{
    body = NewtonCreateBody(world, hullCollision);
    // The callbacks receive only the body and find their car through this pointer. The material
    // group set next tells them that the pointer is a car.
    NewtonBodySetUserData(body, this);
    NewtonBodySetMaterialGroupID(body, vehicleMaterialGroupID);
    float inertia[3], origin[3];
    // Newton returns the inertia for unit mass, hence the products with mass below: an inertia of
    // 0.5 and a mass of 1000 give 500. The box shape, where there is one, replaces the hull for
    // this calculation only; contacts still use the hull.
    NewtonConvexCollisionCalculateInertialMatrix(boxCollision ? boxCollision : hullCollision, inertia,
                                                 origin);
    NewtonBodySetMassMatrix(body, mass, mass * inertia[0], mass * inertia[1], mass * inertia[2]);
    // The two tuning values shift the centre of mass from the shape's own origin, along the body's
    // X and Y axes.
    const float com[3] = {origin[0] + engine_centre_of_mass, origin[1] + centre_of_mass, origin[2]};
    NewtonBodySetCentreOfMass(body, com);
}

void NewtonRaceCar::CreateJoint()
{
    // The car owns this joint and deletes it in Deactivate, ahead of the body it is built on.
    joint = new CustomDGRayCastCar(static_cast<int>(tyres.size()), GetIdentityMatrix(), body);
    joint->SetChassisRotationLimit(chassis_rotation_limit);
    joint->SetChassisRotationRate(chassis_rotation_rate);
    joint->SetMaxBrakeForce(max_brake_force);
    // The torque limits start from the first gear's record; SetGear replaces them whenever it
    // engages another gear.
    joint->SetMaxTorque(gears[0].maxTorque);
    joint->SetTorqueRate(gears[0].torqueRate);
    joint->SetMaxSteerAngle(max_steer_angle);
    joint->SetSteerRate(0.1f);
    joint->SetEngineSteerDiv(engine_steer_div);
    joint->SetTag(RAYCAST_CAR_JOINT_TAG);
}

void NewtonRaceCar::PlaceAt(const core::vector3df& position, const core::vector3df& rotationDeg)
{
    core::matrix4 m;
    m.setRotationDegrees(rotationDeg);
    m.setTranslation(position);
    // The body already exists, so this moves both it and the node, and leaves carMatrix ready for
    // the tyres.
    SetMatrix(m);
}

void NewtonRaceCar::AttachTyres(bool registerOffset)
{
    if (registerOffset && offsetObject)
    {
        // Every activation makes a new body, so the floating-origin object has to be pointed at it
        // again. An object without a node gets no body.
        offsetObject->body = offsetObject->node ? body : nullptr;
        if (offsetManager)
            offsetManager->AddObject(offsetObject);
    }
    for (u32 i = 0; i < tyres.size(); ++i)
        tyres[i]->Activate(registerOffset);
}

void NewtonRaceCar::SetBodyCallbacks()
{
    NewtonBodySetDestructorCallback(body, DestroyVehicle);
    NewtonBodySetTransformCallback(body, SetTransform);
    NewtonBodySetForceAndTorqueCallback(body, ApplyForceAndTorque);
    NewtonBodySetAutoSleep(body, 0);  // the body never sleeps
}

void NewtonRaceCar::RaceCarTire::Activate(bool registerOffset)
{
    node->setVisible(true);
    AddShadowNode(shadowNode ? static_cast<scene::ISceneNode*>(shadowNode) : node);
    AddDepthNode(node);
    const JointVector p(localPosition.X, localPosition.Y, localPosition.Z, 1.0f);
    // The returned index is the key for all later joint calls on this tyre. The starting friction
    // is the product of ground and tyre, so 0.8 and 1.5 give 1.2; UpdateTyreFriction rewrites it
    // once the tyre touches something.
    index = car->joint->AddTire(this, p, tyre_mass, radius, width, car->groundFriction * friction,
                                suspensionLength, suspension_spring, suspension_damper, 1);
    core::matrix4 t;
    t.setTranslation(localPosition);
    // Read from right to left: the tyre is turned about its own centre, moved to its place on the
    // car, then carried into the world by the car's matrix.
    tyreMatrix = car->carMatrix * t * rotation;
    PoseNode(node, tyreMatrix);
    attached = true;
    health = 1.0f;
    if (registerOffset && offsetObject && offsetManager)
        offsetManager->AddObject(offsetObject);
}

void NewtonRaceCar::Deactivate()
{
    // Makes a second call harmless, and mirrors the test in Activate.
    if (!body)
        return;
    // Park and mend.
    Reset(PARKING_POINT);
    // Runs while the joint and world are still in use: it destroys the separate bodies of
    // thrown-off tyres and restores mesh and health, so the next activation starts undamaged.
    Repair();
    // Joint, then body.
    delete joint;
    // The control methods test this pointer and do nothing while it is null.
    joint = nullptr;
    DestroyBody();
    // Floating origin.
    if (offsetObject)
    {
        // The body has just been destroyed, so the pointer must not outlive it.
        offsetObject->body = nullptr;
        if (offsetManager)
            offsetManager->RemoveObject(offsetObject);
    }
    // Sounds: the engine sound stays with the car.
    PauseSounds();
    StopEngine();
    DropCarSound(rollingSound);
    DropCarSound(skidSound);
    DropCarSound(landingSound);
    // Smoke.
    if (smokeSlots)
        for (int i = 0; i < SMOKE_SLOT_COUNT; ++i)
            if (smokeSlots[i])
            {
                smokeSlots[i]->age = -1;
                smokeSlots[i]->node->setVisible(false);
            }
    // The count is cleared together with the slots so that the two agree; the slots themselves
    // stay allocated for the next activation.
    smokeBusy = 0;
    // Nodes off the lists.
    node->setVisible(false);
    for (u32 i = 0; i < tyres.size(); ++i)
    {
        RaceCarTire* t = tyres[i];
        t->node->setVisible(false);
        RemoveShadowNode(t->shadowNode ? static_cast<scene::ISceneNode*>(t->shadowNode) : t->node);
        RemoveDepthNode(t->node);
        if (t->offsetObject)
        {
            t->offsetObject->body = nullptr;
            if (offsetManager)
                offsetManager->RemoveObject(t->offsetObject);
        }
    }
    RemoveShadowNode(shadowNode ? static_cast<scene::ISceneNode*>(shadowNode) : node);
    RemoveDepthNode(node);
    nameLabel = nullptr;
}

// Changes the stored state and the car's look only. Steer angles and brake forces already on the
// joint stay until the control methods next run.
void NewtonRaceCar::ResetDriverState()
{
    automaticGearbox = true;
    gear = 1;
    clutch = 0.0f;
    handbrake = 0.0f;
    throttle = throttleInput = 0.0f;
    steer = steerTarget = 0.0f;
    headlights = 0;
    lightNode = 0;
    if (lightFollowNode)
        lightFollowNode->setVisible(false);
    if (brakeLight || textureSlot != 0)
    {
        brakeLight = false;
        SetBodyTexture(0);
    }
}

// ---- physics callbacks -----------------------------------------------------------------------

void NewtonRaceCar::ApplyForceAndTorque(const NewtonBody* b, float, int)
{
    float m, ix, iy, iz;
    NewtonBodyGetMassMatrix(b, &m, &ix, &iy, &iz);
    // Newton applies no gravity of its own, so the weight is set here as a force. With gravity -10
    // and mass 1000 it is -10000, and a car at or below the water level gets a twentieth of that,
    // -500.
    float force = gravity * m;
    // The group is tested before the cast, because the user data of other bodies need not be a
    // car.
    if (NewtonBodyGetMaterialGroupID(b) == vehicleMaterialGroupID)
    {
        const NewtonRaceCar* c = static_cast<const NewtonRaceCar*>(NewtonBodyGetUserData(b));
        if (c && c->node && !(c->node->getPosition().Y > c->waterLevel))
            force *= 0.05f;
    }
    const float f[3] = {0.0f, force, 0.0f};
    NewtonBodySetForce(b, f);
}

void NewtonRaceCar::SetTireTransform(const NewtonBody* b, const float* matrix, int)
{
    // With several physics steps in a frame only the last one is drawn, so posing the node on
    // earlier steps would be wasted work.
    if (physicsStepsLeft != 1)
        return;
    RaceCarTire* t = static_cast<RaceCarTire*>(NewtonBodyGetUserData(b));
    if (!t)
        return;
    core::matrix4 m;
    m.setM(matrix);
    t->tyreMatrix = m * t->rotation;
    PoseNode(t->node, t->tyreMatrix);
}

void NewtonRaceCar::SetTransform(const NewtonBody* b, const float* matrix, int)
{
    // Only on the last physics step of a frame, and only for a car with its joint.
    if (physicsStepsLeft != 1)
        return;
    NewtonRaceCar* c = static_cast<NewtonRaceCar*>(NewtonBodyGetUserData(b));
    if (!c || !c->joint)
        return;
    if (c->joint->GetTag() != RAYCAST_CAR_JOINT_TAG)
        puts("settransform on a non-vehicle");

    core::matrix4 m;
    m.setM(matrix);
    // Must come first: it refreshes carMatrix, which GetSpeed projects the velocity on, and
    // advances frameTick for the contact timing.
    c->FollowBody(m);
    c->PlaceNameLabel(m);
    const float speed = c->GetSpeed();
    const float pitch = c->UpdateEnginePitch(speed);
    core::vector3df soundPoint = c->soundMatrix.getTranslation();  // carried by the body
    m.transformVect(soundPoint);
    // One decision serves both the engine and the contact sounds, which is why the time is stored
    // only at the end.
    const bool refresh = currentTick - c->lastSoundUpdate > SOUND_REFRESH_MS;
    c->UpdateEngineSound(soundPoint, pitch, refresh);
    c->UpdateSmokes();
    c->PoseAttachedTyres(m);
    // Sets onRoad for each touching tyre, which RaiseTyreSmoke reads further down.
    const bool touching = c->UpdateTyreFriction();
    float P = 0.0f, Q = 0.0f;
    SkidMeasure(b, P, Q);
    c->UpdateContactSounds(touching, core::abs_(speed), P, Q, soundPoint, refresh);
    c->RaiseTyreSmoke(core::abs_(speed));
    // Stored after UpdateContactSounds, which needs the previous frame's value to notice a new
    // contact.
    c->wasTouching = touching;
    if (refresh)
        c->lastSoundUpdate = currentTick;
}

void NewtonRaceCar::FollowBody(const core::matrix4& m)
{
    ++frameTick;
    UpdateNodeTransform(m);
}

void NewtonRaceCar::PlaceNameLabel(const core::matrix4& m)
{
    // The label rises with the camera's distance so that it stays clear of the car.
    if (!nameLabel || !activeCamera)
        return;
    const float d = activeCamera->getPosition().getDistanceFrom(m.getTranslation());
    // The square keeps the label low nearby and lifts it quickly far off: 100 units away it sits 4
    // + 1.4 = 5.4 above the car, 500 away 4 + 35 = 39.
    const float q = d / 1000.0f;
    nameLabel->setPosition(m.getTranslation() + core::vector3df(0.0f, 4.0f + 140.0f * q * q, 0.0f));
}

float NewtonRaceCar::UpdateEnginePitch(float s)
{
    const float a = core::abs_(s);
    const bool clutchAxis = joy_axis_clutch != -1;
    const int G = static_cast<int>(gears.size());
    // In neutral or with an empty gear table the divisor is 1, which avoids a division by zero.
    const float gearMax = (gear >= 1 && G > 0) ? gears[core::min_(gear, G) - 1].maxSpeed : 1.0f;
    const bool braking = (throttleInput < -0.001f && s > 0.101f) || (throttleInput > 0.001f && s < -0.101f);
    // Engine speed as the throttle alone would give it. The last branch below blends it with road
    // speed by the clutch: half clutch, full throttle, torque_multi 1 and half the gear's maximum
    // speed give 0.7 + 0.25 = 0.95, a pitch of 1.95.
    const float revs = 1.4f * core::abs_(throttleInput * torque_multi);
    float f;
    if (gear != 0 && !clutchAxis)
        f = a / gearMax;
    else if (braking)
        f = 0.0f;
    else if (gear == 0)
        f = revs;
    else
        f = clutch * revs + (1.0f - clutch) * a / gearMax;
    const float pitch = core::min_(f + 1.0f, 2.4f);
    // The stored pitch drops to 0 with the engine off, while the returned one does not.
    enginePitch = engineRunning ? pitch : 0.0f;
    return pitch;
}

void NewtonRaceCar::UpdateEngineSound(const core::vector3df& soundPoint, float pitch, bool refresh)
{
    if (engineSound && refresh)
    {
        CarSoundSetPosition(engineSound, soundPoint);
        CarSoundSetPitch(engineSound, pitch);
    }
}

void NewtonRaceCar::PoseAttachedTyres(const core::matrix4& body)
{
    const JointMatrix chassis = joint->GetLocalFrame() * JointMatrix(body.pointer());
    for (int i = 0; i < joint->GetTireCount(); ++i)
    {
        RaceCarTire* t = static_cast<RaceCarTire*>(joint->GetTire(i).userData);
        // A thrown-off tyre keeps its record in the joint, so the loop still meets it; its node
        // must not be pulled back to the car.
        if (!t || !t->attached)
            continue;
        t->tyreMatrix = RigidTimesRotation(joint->GetTireMatrix(i, chassis).Ptr(), t->rotation);
        PoseNode(t->node, t->tyreMatrix);
    }
}

bool NewtonRaceCar::UpdateTyreFriction()
{
    // A tyre on a road takes the road type's friction, elsewhere the stage ground's.
    bool touching = false;
    for (u32 k = 0; k < tyres.size(); ++k)
    {
        RaceCarTire* t = tyres[k];
        // A tyre skipped here keeps its last friction and onRoad value.
        if (!t->attached || t->index >= joint->GetTireCount() || joint->IsTireAirborne(t->index))
            continue;
        CustomDGRayCastCar::RayCastTire& rec = joint->GetTire(t->index);
        const NewtonBody* ground = rec.contactBody;
        if (ground && NewtonBodyGetMaterialGroupID(ground) == roadMaterialGroupID)
        {
            const CMyRoad* road = static_cast<const CMyRoad*>(NewtonBodyGetUserData(ground));
            // A road without a type counts as 1. On a road the stage's ground friction plays no
            // part: tyre 1.2 with a road factor of 0.5 gives 0.6.
            const float multi = road && road->roadType ? road->roadType->frictionMulti : 1.0f;
            rec.friction = t->friction * multi;
            t->onRoad = true;
        }
        else
        {
            rec.friction = groundFriction * t->friction;
            t->onRoad = false;
        }
        touching = true;
    }
    return touching;
}

void NewtonRaceCar::UpdateContactSounds(bool touching, float a, float P, float Q,
                                        const core::vector3df& soundPoint, bool refresh)
{
    if (touching)
    {
        // With the last contact at tick 100, touching down at 111 plays the sound and at 110 does
        // not. lastTouchTick is updated only at the end of this branch, so the gap is still
        // visible here.
        if (frameTick - lastTouchTick > LANDING_TICKS && landingSound)
        {
            CarSoundPlayAt(soundEngine, landingSound, soundPoint);
        }
        if (rollingSound)
        {
            if (!wasTouching || refresh)
            {
                CarSoundSetPitch(rollingSound, a / 80.0f + 1.0f);
                CarSoundSetPosition(rollingSound, soundPoint);
            }
            CarSoundSetPaused(rollingSound, false);
        }
        // Skidding needs a force against the motion, little vertical work and more than ten ticks
        // since the car was last in the air, so the jolt of a landing is not heard as a skid.
        // Starting waits for a refresh; stopping does not.
        if (P < -1.0f && Q < 100.0f && frameTick - lastAirborneTick > LANDING_TICKS)
        {
            if (skidSound && refresh)
            {
                CarSoundSetVolume(skidSound, CarSkidSoundVolume(P));
                CarSoundSetPosition(skidSound, soundPoint);
                CarSoundSetPaused(skidSound, false);
            }
        }
        else if (skidSound)
        {
            CarSoundSetPaused(skidSound, true);
        }
        lastTouchTick = frameTick;
    }
    else
    {
        CarSoundSetPaused(rollingSound, true);
        CarSoundSetPaused(skidSound, true);
        lastAirborneTick = frameTick;
    }
}

void NewtonRaceCar::RaiseTyreSmoke(float a)
{
    // Smoke tyres off the road raise puffs while the car moves; a slow car rolls silently.
    if (a > 2.0f)
    {
        for (u32 k = 0; k < smokeTyres.size(); ++k)
        {
            RaceCarTire* t = smokeTyres[k];
            if (!::smokes || !smokeSlots || !t->attached || t->onRoad ||
                t->index >= joint->GetTireCount() || joint->IsTireAirborne(t->index))
                continue;
            RaisePuff(t->tyreMatrix.getTranslation(), t->radius);
        }
    }
    else if (rollingSound)
    {
        // Runs after UpdateContactSounds and so overrides the unpausing done there for a car at
        // speed 2 or less.
        CarSoundSetPaused(rollingSound, true);
    }
}

void NewtonRaceCar::DestroyVehicle(const NewtonBody* b)
{
    puts("NewtonRaceCar::DestroyVehicle");
    NewtonRaceCar* c = static_cast<NewtonRaceCar*>(NewtonBodyGetUserData(b));
    if (c && NewtonBodyGetMaterialGroupID(b) == vehicleMaterialGroupID)
    {
        // The library is destroying the body: the car must not destroy it again.
        c->body = nullptr;
        // The car is gone after this, so no pointer to it may be used once its body has been
        // destroyed by the library.
        delete c;
    }
}

void NewtonRaceCar::DestroyTire(const NewtonBody*)
{
    puts("NewtonRaceCar::DestroyTire");
}
