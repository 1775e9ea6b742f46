// Car activation and deactivation, and the car's physics callbacks.
//
// Activate gives a pooled car a body at a stage position, a raycast vehicle joint with one tyre
// per RaceCarTire, its stage sounds and texture layers, and its place on the render lists and the
// floating origin; Deactivate undoes it. The transform callback does its work (nodes, engine
// pitch, sounds, tyre poses and friction, smoke) only on the last physics step of a frame, and
// refreshes sound parameters at most every 20 ms.
#include "vehicle/NewtonRaceCar.h"

#include "race/node_lists.h"
#include "shell/globals.h"
#include "shell/settings.h"
#include "vehicle/car_sounds.h"
#include "vehicle/CustomDGRayCastCar.h"
#include "vehicle/materials.h"
#include "world/MyRoad.h"
#include "world/OffsetManager.h"

using namespace irr;

namespace
{
constexpr u32 SOUND_REFRESH_MS = 20;
constexpr u32 LANDING_TICKS = 10;
const core::vector3df PARKING_POINT(-20000.0f, -20000.0f, -20000.0f);

core::matrix4 FromJoint(const JointMatrix& m)
{
    core::matrix4 out;
    out.setM(m.Ptr());
    return out;
}

void PoseNode(scene::ISceneNode* n, const core::matrix4& m)
{
    if (!n)
        return;
    n->setPosition(m.getTranslation());
    n->setRotation(m.getRotationDegrees());
}
}  // namespace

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
    if (body)
        return;

    // 1. Stage values; the dirt level is kept within the dirt textures.
    groundFriction = friction;
    waterLevel = water;
    dirtLevel = core::clamp(dirt, 0, MAX_DIRT_LEVEL);

    // 2. Texture layers.
    video::ITexture* sky = nullptr;
    if (skyDomeNode && skyDomeNode->getMaterialCount() > 0)
        sky = skyDomeNode->getMaterial(0).getTexture(0);
    const bool textured = node->getMaterialCount() > 0 && node->getMaterial(0).getTexture(0);
    for (u32 i = 0; i < node->getMaterialCount(); ++i)
    {
        video::SMaterial& m = node->getMaterial(i);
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

    // 3. Stage sounds.
    if (rollingFile && rollingFile[0])
        rollingSound = MakeCarSound(soundEngine, CAR_SOUND_ROLLING, rollingFile, position);
    if (landingFile && landingFile[0])
        landingSound = MakeCarSound(soundEngine, CAR_SOUND_LANDING, landingFile, carMatrix.getTranslation());
    if (skidFile && skidFile[0])
        skidSound = MakeCarSound(soundEngine, CAR_SOUND_SKID, skidFile, position);

    // 4. Render lists.
    wasTouching = false;
    AddShadowNode(shadowNode ? static_cast<scene::ISceneNode*>(shadowNode) : node);
    AddDepthNode(node);
    node->setVisible(true);

    // 5. Body.
    body = NewtonCreateBody(world, hullCollision);
    NewtonBodySetUserData(body, this);
    NewtonBodySetMaterialGroupID(body, vehicleMaterialGroupID);
    float inertia[3], origin[3];
    NewtonConvexCollisionCalculateInertialMatrix(boxCollision ? boxCollision : hullCollision, inertia,
                                                 origin);
    NewtonBodySetMassMatrix(body, mass, mass * inertia[0], mass * inertia[1], mass * inertia[2]);
    const float com[3] = {origin[0] + engine_centre_of_mass, origin[1] + centre_of_mass, origin[2]};
    NewtonBodySetCentreOfMass(body, com);

    // 6. Joint.
    joint = new CustomDGRayCastCar(static_cast<int>(tyres.size()), GetIdentityMatrix(), body);
    joint->SetChassisRotationLimit(chassis_rotation_limit);
    joint->SetChassisRotationRate(chassis_rotation_rate);
    joint->SetMaxBrakeForce(max_brake_force);
    joint->SetMaxTorque(gears[0].maxTorque);
    joint->SetTorqueRate(gears[0].torqueRate);
    joint->SetMaxSteerAngle(max_steer_angle);
    joint->SetSteerRate(0.1f);
    joint->SetEngineSteerDiv(engine_steer_div);
    joint->SetTag(RAYCAST_CAR_JOINT_TAG);

    // 7. Pose.
    core::matrix4 m;
    m.setRotationDegrees(rotationDeg);
    m.setTranslation(position);
    SetMatrix(m);

    // 8., 9. Floating origin and tyres.
    if (registerOffset && offsetObject)
    {
        offsetObject->body = offsetObject->node ? body : nullptr;
        if (offsetManager)
            offsetManager->AddObject(offsetObject);
    }
    for (u32 i = 0; i < tyres.size(); ++i)
        tyres[i]->Activate(registerOffset);

    // 10. Callbacks; the body never sleeps.
    NewtonBodySetDestructorCallback(body, DestroyVehicle);
    NewtonBodySetTransformCallback(body, SetTransform);
    NewtonBodySetForceAndTorqueCallback(body, ApplyForceAndTorque);
    NewtonBodySetAutoSleep(body, 0);

    // 11. Set-up values.
    SetTirePressure(tyrePressure);
    SetSuspensionSpring(spring);
    SetSuspensionDamper(damper);
    SetSuspensionLength(length);
}

void NewtonRaceCar::RaceCarTire::Activate(bool registerOffset)
{
    node->setVisible(true);
    AddShadowNode(shadowNode ? static_cast<scene::ISceneNode*>(shadowNode) : node);
    AddDepthNode(node);
    const JointVector p(localPosition.X, localPosition.Y, localPosition.Z, 1.0f);
    index = car->joint->AddTire(this, p, tyre_mass, radius, width, car->groundFriction * friction,
                                suspensionLength, suspension_spring, suspension_damper, 1);
    core::matrix4 t;
    t.setTranslation(localPosition);
    tyreMatrix = car->carMatrix * t * rotation;
    PoseNode(node, tyreMatrix);
    attached = true;
    health = 1.0f;
    if (registerOffset && offsetObject && offsetManager)
        offsetManager->AddObject(offsetObject);
}

void NewtonRaceCar::Deactivate()
{
    if (!body)
        return;
    // 1. Park and mend.
    Reset(PARKING_POINT);
    Repair();
    // 2., 3. Joint, then body.
    delete joint;
    joint = nullptr;
    NewtonBodySetDestructorCallback(body, nullptr);
    NewtonBodySetTransformCallback(body, nullptr);
    NewtonBodySetForceAndTorqueCallback(body, nullptr);
    NewtonBodySetUserData(body, nullptr);
    NewtonDestroyBody(world, body);
    body = nullptr;
    // 4. Floating origin.
    if (offsetObject)
    {
        offsetObject->body = nullptr;
        if (offsetManager)
            offsetManager->RemoveObject(offsetObject);
    }
    // 5. Sounds: the engine sound stays with the car.
    PauseSounds();
    StopEngine();
    DropCarSound(rollingSound);
    DropCarSound(skidSound);
    DropCarSound(landingSound);
    // 6. Smoke.
    if (smokeSlots)
        for (int i = 0; i < SMOKE_SLOT_COUNT; ++i)
            if (smokeSlots[i])
            {
                smokeSlots[i]->age = -1;
                smokeSlots[i]->node->setVisible(false);
            }
    // 7., 8. Nodes off the lists.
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
    float force = gravity * m;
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
    if (physicsStepsLeft != 1)
        return;
    NewtonRaceCar* c = static_cast<NewtonRaceCar*>(NewtonBodyGetUserData(b));
    if (!c || !c->joint)
        return;
    CustomDGRayCastCar* j = c->joint;
    if (j->GetTag() != RAYCAST_CAR_JOINT_TAG)
        puts("settransform on a non-vehicle");

    // 2. Tick and nodes.
    ++c->frameTick;
    core::matrix4 m;
    m.setM(matrix);
    c->UpdateNodeTransform(m);

    // 3. Name label above the car.
    if (c->nameLabel && activeCamera)
    {
        const float d = activeCamera->getPosition().getDistanceFrom(m.getTranslation());
        const float q = d / 1000.0f;
        c->nameLabel->setPosition(m.getTranslation() + core::vector3df(0.0f, 4.0f + 140.0f * q * q, 0.0f));
    }

    // 4., 5. Speed and engine pitch.
    const float s = c->GetSpeed();
    const float a = core::abs_(s);
    const bool clutchAxis = joy_axis_clutch != -1;
    const int G = static_cast<int>(c->gears.size());
    const float gearMax = (c->gear >= 1 && G > 0) ? c->gears[core::min_(c->gear, G) - 1].maxSpeed : 1.0f;
    const bool braking = (c->throttleInput < -0.001f && s > 0.101f) || (c->throttleInput > 0.001f && s < -0.101f);
    const float revs = 1.4f * core::abs_(c->throttleInput * c->torque_multi);
    float f;
    if (c->gear != 0 && !clutchAxis)
        f = a / gearMax;
    else if (braking)
        f = 0.0f;
    else if (c->gear == 0)
        f = revs;
    else
        f = c->clutch * revs + (1.0f - c->clutch) * a / gearMax;
    const float pitch = core::min_(f + 1.0f, 2.4f);
    c->enginePitch = c->engineRunning ? pitch : 0.0f;

    // 6., 7. Sound point; the engine sound follows it.
    const core::vector3df soundPoint = (m * c->soundMatrix).getTranslation();
    const bool refresh = currentTick - c->lastSoundUpdate > SOUND_REFRESH_MS;
    if (c->engineSound && refresh)
    {
        CarSoundSetPosition(c->engineSound, soundPoint);
        CarSoundSetPitch(c->engineSound, pitch);
    }

    // 8. Smoke ages.
    c->UpdateSmokes();

    // 9. Attached tyres follow the joint.
    for (int i = 0; i < j->GetTireCount(); ++i)
    {
        RaceCarTire* t = static_cast<RaceCarTire*>(j->GetTire(i).userData);
        if (!t || !t->attached)
            continue;
        t->tyreMatrix = FromJoint(j->GetTireMatrix(i)) * t->rotation;
        PoseNode(t->node, t->tyreMatrix);
    }

    // 10. Friction by ground and road.
    bool touching = false;
    for (u32 k = 0; k < c->tyres.size(); ++k)
    {
        RaceCarTire* t = c->tyres[k];
        if (!t->attached || t->index >= j->GetTireCount() || j->IsTireAirborne(t->index))
            continue;
        CustomDGRayCastCar::RayCastTire& rec = j->GetTire(t->index);
        const NewtonBody* ground = rec.contactBody;
        if (ground && NewtonBodyGetMaterialGroupID(ground) == roadMaterialGroupID)
        {
            const CMyRoad* road = static_cast<const CMyRoad*>(NewtonBodyGetUserData(ground));
            const float multi = road && road->roadType ? road->roadType->frictionMulti : 1.0f;
            rec.friction = t->friction * multi;
            t->onRoad = true;
        }
        else
        {
            rec.friction = c->groundFriction * t->friction;
            t->onRoad = false;
        }
        touching = true;
    }

    // 11. Skid measure from the force and the velocity.
    float F[3], V[3];
    NewtonBodyGetForce(b, F);
    NewtonBodyGetVelocity(b, V);
    const float P = (F[0] * V[0] + F[2] * V[2]) / 1000.0f;
    const float Q = core::abs_(F[1] * V[1]) / 1000.0f;

    // 12. Landing, rolling and skid sounds.
    if (touching)
    {
        if (c->frameTick - c->lastTouchTick > LANDING_TICKS && c->landingSound)
        {
            CarSoundPlayAt(c->soundEngine, c->landingSound, soundPoint);
        }
        if (c->rollingSound)
        {
            if (!c->wasTouching || refresh)
            {
                CarSoundSetPitch(c->rollingSound, a / 80.0f + 1.0f);
                CarSoundSetPosition(c->rollingSound, soundPoint);
            }
            CarSoundSetPaused(c->rollingSound, false);
        }
        if (P < -1.0f && Q < 100.0f && c->frameTick - c->lastAirborneTick > LANDING_TICKS)
        {
            if (c->skidSound && refresh)
            {
                CarSoundSetVolume(c->skidSound, CarSkidSoundVolume(P));
                CarSoundSetPosition(c->skidSound, soundPoint);
                CarSoundSetPaused(c->skidSound, false);
            }
        }
        else if (c->skidSound)
        {
            CarSoundSetPaused(c->skidSound, true);
        }
        c->lastTouchTick = c->frameTick;
    }
    else
    {
        CarSoundSetPaused(c->rollingSound, true);
        CarSoundSetPaused(c->skidSound, true);
        c->lastAirborneTick = c->frameTick;
    }

    // 13. Smoke from the smoke tyres off the road.
    if (a > 2.0f)
    {
        for (u32 k = 0; k < c->smokeTyres.size(); ++k)
        {
            RaceCarTire* t = c->smokeTyres[k];
            if (!::smokes || !c->smokeSlots || !t->attached || t->onRoad || t->index >= j->GetTireCount() ||
                j->IsTireAirborne(t->index))
                continue;
            c->RaisePuff(t->tyreMatrix.getTranslation(), t->radius);
        }
    }
    else if (c->rollingSound)
    {
        CarSoundSetPaused(c->rollingSound, true);
    }

    // 14.
    c->wasTouching = touching;
    if (refresh)
        c->lastSoundUpdate = currentTick;
}

void NewtonRaceCar::DestroyVehicle(const NewtonBody* b)
{
    puts("NewtonRaceCar::DestroyVehicle");
    NewtonRaceCar* c = static_cast<NewtonRaceCar*>(NewtonBodyGetUserData(b));
    if (c && NewtonBodyGetMaterialGroupID(b) == vehicleMaterialGroupID)
    {
        // The library is destroying the body: the car must not destroy it again.
        c->body = nullptr;
        delete c;
    }
}

void NewtonRaceCar::DestroyTire(const NewtonBody*)
{
    puts("NewtonRaceCar::DestroyTire");
}
