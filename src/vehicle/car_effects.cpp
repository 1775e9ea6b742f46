// The car's sounds, smoke puffs, dirt, lights and loose tyres.
//
// A smoke tyre raises a puff (a billboard) into the first of the car's 50 slots that is empty
// or free; a puff grows for 16 frames to 15 % of the car's speed at raising while it fades,
// and the seventeenth update frees it, keeping its node hidden for reuse.
#include "vehicle/NewtonRaceCar.h"

#include <cmath>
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
//! A puff's jitter: 20 steps of 0.05 from -0.5 in x and z. The numbers come from a generator of
//! the puffs' own, cheaper than the library's locked one.
core::vector3df PuffOffset()
{
    static thread_local u32 state = 0x2545F491u;
    auto next = [] {
        state = state * 1664525u + 1013904223u;
        return static_cast<int>((state >> 8) % 20u);
    };
    const float dx = static_cast<float>(next() - 10) / 20.0f;
    const float dz = static_cast<float>(next() - 10) / 20.0f;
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

//! The reach of a tyre (a disc of radius r and width w about axle a, unit) along unit d.
float TyreReach(const core::vector3df& a, const core::vector3df& d, float r, float w)
{
    const float along = core::abs_(a.dotProduct(d));
    return along * 0.5f * w + std::sqrt(core::max_(0.0f, 1.0f - along * along)) * r;
}

struct GroundHit
{
    const NewtonBody* skip;
    float param;
};

unsigned SkipGroundHitBody(const NewtonBody* body, const NewtonCollision*, void* userData)
{
    return body != static_cast<GroundHit*>(userData)->skip ? 1u : 0u;
}

float KeepNearestGround(const NewtonBody*, const float*, int, void* userData, float param)
{
    GroundHit* hit = static_cast<GroundHit*>(userData);
    if (param < hit->param)
        hit->param = param;
    return param;
}

//! Height of whatever lies under (x, z) between top and top - depth, not counting skip;
//! false when nothing does.
bool HeightBelow(NewtonWorld* world, const NewtonBody* skip, float x, float top, float z, float depth,
                 float& height)
{
    const float p0[3] = {x, top, z}, p1[3] = {x, top - depth, z};
    GroundHit hit = {skip, 2.0f};
    NewtonWorldRayCast(world, p0, p1, KeepNearestGround, &hit, SkipGroundHitBody);
    if (hit.param > 1.0f)
        return false;
    height = top - depth * hit.param;
    return true;
}
}  // namespace

// ---- smoke -----------------------------------------------------------------------------------

SmokePuff::SmokePuff(scene::ISceneManager* smgr, float size_, const core::vector3df& p,
                     float tyreRadius, float waterLevel)
{
    const core::vector3df d = PuffOffset();
    size = core::abs_(size_);
    growth = size / 100.0f;
    age = 0;
    node = smgr->addBillboardSceneNode(nullptr, core::dimension2df(0.2f, 0.2f), p + d, -1,
                                       video::SColor(255, 255, 255, 255),
                                       video::SColor(255, 255, 255, 255));
    for (u32 i = 0; i < node->getMaterialCount(); ++i)
    {
        node->getMaterial(i).MaterialType = static_cast<video::E_MATERIAL_TYPE>(smokeMaterial);
        node->getMaterial(i).Lighting = shaders ? false : light;
    }
    fade = &node->getMaterial(0);
    fade->MaterialTypeParam2 = 1.0f;
    SetPuffTexture(node, PuffTexture(p, tyreRadius, waterLevel));
}

void SmokePuff::Restart(float size_, const core::vector3df& p, float tyreRadius, float waterLevel)
{
    const core::vector3df d = PuffOffset();
    size = core::abs_(size_);
    growth = size / 100.0f;
    age = 0;
    fade->MaterialTypeParam2 = 1.0f;
    node->setSize(core::dimension2df(0.2f, 0.2f));
    node->setPosition(p + d);
    node->setVisible(true);
    video::ITexture* t = PuffTexture(p, tyreRadius, waterLevel);
    if (fade->getTexture(0) != t)  // all the node's materials take it together
        SetPuffTexture(node, t);
}

void SmokePuff::Update()
{
    if (age >= 0)
        Grow();
}

void NewtonRaceCar::UpdateSmokes()
{
    if (!smokeSlots)
        return;
    // Only the growing puffs change: the busy bits name them.
    for (unsigned long long busy = smokeBusy; busy; busy &= busy - 1)
    {
        const int i = __builtin_ctzll(busy);
        if (!smokeSlots[i]->Grow())
            smokeBusy &= ~(1ull << i);
    }
}

bool NewtonRaceCar::RaisePuff(const core::vector3df& position, float tyreRadius)
{
    if (!smokeSlots)
        return false;
    // The first slot that is empty or free: the lowest clear busy bit.
    const unsigned long long open = ~smokeBusy & ((1ull << SMOKE_SLOT_COUNT) - 1);
    if (!open)
        return false;
    const int j = __builtin_ctzll(open);
    if (!smokeSlots[j])
        smokeSlots[j] = new SmokePuff(smgr, GetSpeed(), position, tyreRadius, waterLevel);
    else
        smokeSlots[j]->Restart(GetSpeed(), position, tyreRadius, waterLevel);
    smokeBusy |= 1ull << j;
    return true;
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

core::vector3df NewtonRaceCar::RaceCarTire::ClearStart(const NewtonRaceCar& owner,
                                                       const core::matrix4& frame, float r, float w,
                                                       NewtonWorld* world)
{
    // The car's box in its own frame (the node's box at the node's scale), the tyre's centre
    // in that frame, and the car's axes in the world.
    const core::matrix4& m = owner.carMatrix;
    const core::aabbox3df& box = owner.node->getBoundingBox();
    const core::vector3df scale = owner.node->getScale();
    const core::vector3df lo = box.MinEdge * scale, hi = box.MaxEdge * scale;
    core::vector3df axes[3] = {core::vector3df(m[0], m[1], m[2]), core::vector3df(m[4], m[5], m[6]),
                               core::vector3df(m[8], m[9], m[10])};
    for (core::vector3df& a : axes)
        a.normalize();
    core::vector3df axle(frame[0], frame[1], frame[2]);
    if (axle.getLengthSQ() < 1e-8f)
        axle.set(axes[2]);
    axle.normalize();
    core::vector3df centre = frame.getTranslation();
    const core::vector3df up(0.0f, 1.0f, 0.0f);
    const float margin = 0.05f;

    // Out through the face of the box that needs the shortest move along a car axis lying
    // roughly level: a tyre moved up would land on the car, one moved down starts in the ground.
    // Upright or on its roof that is the tyre's own side; on its side the car's underside.
    const core::vector3df rel = centre - m.getTranslation();
    const float local[3] = {rel.dotProduct(axes[0]), rel.dotProduct(axes[1]), rel.dotProduct(axes[2])};
    const float los[3] = {lo.X, lo.Y, lo.Z}, his[3] = {hi.X, hi.Y, hi.Z};
    core::vector3df way = axes[2];
    float move = -1.0f;
    for (int k = 0; k < 3; ++k)
        for (float sign : {1.0f, -1.0f})
        {
            const core::vector3df d = axes[k] * sign;
            if (core::abs_(d.dotProduct(up)) > 0.7f)
                continue;
            const float face = sign > 0.0f ? his[k] - local[k] : local[k] - los[k];
            const float need = core::max_(0.0f, face + TyreReach(axle, d, r, w) + margin);
            if (move < 0.0f || need < move)
            {
                move = need;
                way = d;
            }
        }
    centre += way * move;

    // Then up onto whatever lies beneath, if it starts below its surface.
    const float top = core::max_(centre.Y, m.getTranslation().Y + hi.getLength()) + r + 1.0f;
    float ground = 0.0f;
    if (HeightBelow(world, owner.body, centre.X, top, centre.Z, top - centre.Y + 50.0f, ground))
    {
        const float lowest = ground + TyreReach(axle, up, r, w) + margin;
        if (centre.Y < lowest)
            centre.Y = lowest;
    }
    return centre;
}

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
    // wedged inside the car, hold it up and be pressed through the ground. It starts clear of
    // the car's box and above the ground instead.
    if (car && car->node)
        frame.setTranslation(ClearStart(*car, frame, radius, width, world));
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
