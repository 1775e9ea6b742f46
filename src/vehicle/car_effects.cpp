// The car's sounds, smoke puffs, dirt, lights and loose tyres.
//
// A smoke tyre raises a puff (a billboard) into the first of the car's 50 slots that is empty
// or free; a puff grows for 16 frames to 15 % of the car's speed at raising while it fades,
// and the seventeenth update frees it, keeping its node hidden for reuse.
#include "vehicle/NewtonRaceCar.h"

#include <cstdlib>

#include "effects/shaders.h"
#include "shell/base/globals.h"
#include "shell/base/settings.h"
#include "vehicle/car_sounds.h"
#include "vehicle/materials.h"
#include "world/OffsetManager.h"

using namespace irr;

namespace
{
core::vector3df PuffOffset()
{
    const float dx = static_cast<float>(rand() % 20 - 10) / 20.0f;
    const float dz = static_cast<float>(rand() % 20 - 10) / 20.0f;
    return core::vector3df(dx, 0.0f, dz);
}

video::ITexture* PuffTexture(const core::vector3df& p, float radius, float waterLevel)
{
    return p.Y - radius > waterLevel ? smokeTexture : smokeWaterTexture;
}

void SetPuffTexture(scene::ISceneNode* n, video::ITexture* t)
{
    for (u32 i = 0; i < n->getMaterialCount(); ++i)
        n->getMaterial(i).setTexture(0, t);
}
}  // namespace

// ---- smoke -----------------------------------------------------------------------------------

SmokePuff::SmokePuff(scene::ISceneManager* smgr, float size_, const core::vector3df& p,
                     float tyreRadius, float waterLevel)
{
    const core::vector3df d = PuffOffset();
    size = core::abs_(size_);
    age = 0;
    node = smgr->addBillboardSceneNode(nullptr, core::dimension2df(0.2f, 0.2f), p + d, -1,
                                       video::SColor(255, 255, 255, 255),
                                       video::SColor(255, 255, 255, 255));
    for (u32 i = 0; i < node->getMaterialCount(); ++i)
    {
        node->getMaterial(i).MaterialType = static_cast<video::E_MATERIAL_TYPE>(smokeMaterial);
        node->getMaterial(i).Lighting = shaders ? false : light;
    }
    node->getMaterial(0).MaterialTypeParam2 = 1.0f;
    SetPuffTexture(node, PuffTexture(p, tyreRadius, waterLevel));
}

void SmokePuff::Restart(float size_, const core::vector3df& p, float tyreRadius, float waterLevel)
{
    const core::vector3df d = PuffOffset();
    size = core::abs_(size_);
    age = 0;
    node->getMaterial(0).MaterialTypeParam2 = 1.0f;
    node->setSize(core::dimension2df(0.2f, 0.2f));
    node->setPosition(p + d);
    node->setVisible(true);
    SetPuffTexture(node, PuffTexture(p, tyreRadius, waterLevel));
}

void SmokePuff::Update()
{
    if (age < 0)
        return;
    if (age >= 16)
    {
        age = -1;
        node->setVisible(false);
        return;
    }
    const int a = age;
    age = a + 1;
    // The engine turns a size of 0 into 1: the first frame's puff is kept just above 0 instead.
    const float edge = core::max_(size / 100.0f * static_cast<float>(a), 0.001f);
    node->setSize(core::dimension2df(edge, edge));
    node->getMaterial(0).MaterialTypeParam2 = 1.0f - static_cast<float>(a + 1) * 0.0625f;
}

void NewtonRaceCar::UpdateSmokes()
{
    if (!smokeSlots)
        return;
    for (int i = 0; i < SMOKE_SLOT_COUNT; ++i)
        if (smokeSlots[i])
            smokeSlots[i]->Update();
}

bool NewtonRaceCar::RaisePuff(const core::vector3df& position, float tyreRadius)
{
    if (!smokeSlots)
        return false;
    for (int j = 0; j < SMOKE_SLOT_COUNT; ++j)
    {
        if (!smokeSlots[j])
        {
            smokeSlots[j] = new SmokePuff(smgr, GetSpeed(), position, tyreRadius, waterLevel);
            return true;
        }
        if (smokeSlots[j]->age == -1)
        {
            smokeSlots[j]->Restart(GetSpeed(), position, tyreRadius, waterLevel);
            return true;
        }
    }
    return false;
}

// ---- dirt and lights -------------------------------------------------------------------------

void NewtonRaceCar::AddDirt()
{
    if (dirtLevel >= MAX_DIRT_LEVEL)
        return;
    dirtLevel = core::clamp(dirtLevel + 1, 0, MAX_DIRT_LEVEL);
    video::ITexture* t = dirtTextures[dirtLevel];
    if (node)
        for (u32 i = 0; i < node->getMaterialCount(); ++i)
            node->getMaterial(i).setTexture(1, t);
    for (u32 k = 0; k < tyres.size(); ++k)
        if (tyres[k]->node)
            for (u32 i = 0; i < tyres[k]->node->getMaterialCount(); ++i)
                tyres[k]->node->getMaterial(i).setTexture(1, t);
}

void NewtonRaceCar::SwitchLightNode()
{
    lightNode = 1 - lightNode;
    if (lightFollowNode)
        lightFollowNode->setVisible(lightNode == 1);
}

// ---- sounds ----------------------------------------------------------------------------------

void NewtonRaceCar::PauseSounds()
{
    CarSoundSetPitch(engineSound, 1.0f);
    if (engineRunning)
        CarSoundSetPaused(engineSound, true);
    CarSoundSetPitch(rollingSound, 1.0f);
    CarSoundSetPaused(rollingSound, true);
    CarSoundSetPaused(skidSound, true);
}

void NewtonRaceCar::ResumeSounds()
{
    if (engineRunning)
        CarSoundSetPaused(engineSound, false);
    CarSoundSetPaused(rollingSound, false);
}

void NewtonRaceCar::PlaySoundAt(GameSound* sound, const core::vector3df& position)
{
    CarSoundPlayAt(soundEngine, sound, position);
}

// ---- loose tyres -----------------------------------------------------------------------------

void NewtonRaceCar::RaceCarTire::Detach(const core::vector3df& velocity, NewtonWorld* world)
{
    if (!attached)
        return;
    NewtonCollision* cylinder =
        NewtonCreateCylinder(world, 0.9f * radius, width, objectMaterialGroupID, nullptr);
    if (!cylinder)
        return;
    body = NewtonCreateBody(world, cylinder);
    NewtonBodySetUserData(body, this);
    NewtonBodySetMaterialGroupID(body, objectMaterialGroupID);
    NewtonBodySetDestructorCallback(body, NewtonRaceCar::DestroyTire);
    NewtonBodySetTransformCallback(body, NewtonRaceCar::SetTireTransform);
    NewtonBodySetForceAndTorqueCallback(body, NewtonRaceCar::ApplyForceAndTorque);
    float inertia[3], origin[3];
    NewtonConvexCollisionCalculateInertialMatrix(cylinder, inertia, origin);
    NewtonBodySetMassMatrix(body, tyre_mass, inertia[0] * tyre_mass, inertia[1] * tyre_mass,
                            inertia[2] * tyre_mass);
    NewtonBodySetCentreOfMass(body, origin);
    // The body carries the tyre frame (axle along its first axis); the transform callback puts
    // the tyre rotation back on for the node, so the tyre keeps its pose as it comes off.
    core::matrix4 unrotate;
    rotation.getInverse(unrotate);
    core::matrix4 frame = tyreMatrix * unrotate;
    // A tyre sits under its arch, within the chassis's hull: a loose body made there would be
    // wedged inside the car, hold it up and be pressed through the ground. It comes off
    // sideways instead, along its axle until it clears the body's width.
    if (car && car->node)
    {
        core::vector3df axle(frame[0], frame[1], frame[2]);
        if (axle.getLengthSQ() > 1e-8f)
        {
            axle.normalize();
            const core::vector3df centre = frame.getTranslation();
            const core::vector3df carPos = car->carMatrix.getTranslation();
            const core::vector3df carSide(car->carMatrix[8], car->carMatrix[9], car->carMatrix[10]);
            const core::aabbox3df& box = car->node->getBoundingBox();
            const float halfWidth = core::max_(core::abs_(box.MinEdge.Z), core::abs_(box.MaxEdge.Z)) *
                                    car->node->getScale().Z * carSide.getLength();
            float lateral = (centre - carPos).dotProduct(axle);
            if (lateral < 0.0f)
            {
                axle = -axle;
                lateral = -lateral;
            }
            const float clear = halfWidth + 0.5f * width + 0.05f;
            if (lateral < clear)
                frame.setTranslation(centre + axle * (clear - lateral));
        }
    }
    NewtonBodySetMatrix(body, frame.pointer());
    NewtonBodySetAutoSleep(body, 0);
    NewtonReleaseCollision(world, cylinder);
    attached = false;
    health = 0.0f;
    const float v[3] = {velocity.X, velocity.Y, velocity.Z};
    NewtonBodySetVelocity(body, v);
    if (offsetObject && offsetObject->node)
        offsetObject->body = body;
}
