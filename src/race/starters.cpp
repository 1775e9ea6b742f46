#include "race/RaceEngine.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "effects/shaders.h"
#include "race/competitors.h"
#include "race/race_rules.h"
#include "race/lists/time_text.h"
#include "shell/base/fonts.h"
#include "shell/base/globals.h"
#include "shell/base/messages.h"
#include "shell/base/settings.h"
#include "vehicle/CVehiclePool.h"
#include "vehicle/NewtonRaceCar.h"
#include "world/BigTerrain.h"
#include "world/OffsetManager.h"

using namespace irr;

namespace
{
constexpr float POINT_REACHED = 15.0f;
constexpr float SIMULATION_TOLERANCE = 0.0001f;
constexpr float STUCK_SPEED = 0.5f;
constexpr u32 STUCK_STEPS = 20;
constexpr u32 MOVING_THRESHOLD = 500;
constexpr u32 MOVING_CAP = 99999;
constexpr float CAR_LIFT = 1.7f;
constexpr float REPAIR_THRESHOLD = 20.0f;
constexpr int FONT_LABEL = 20;
//! Water level of a car taken without a stage world: its ground is then at height 0 without
//! water, so the car has its full weight (below a water level it has a twentieth of it).
constexpr float NO_WATER = -1.0e6f;
//! Route units a driven rival may lag behind or lead its simulated pace; beyond, the pace waits.
constexpr float MAX_PACE_LAG = 150.0f;
constexpr float MAX_PACE_LEAD = 150.0f;

float TakeRadius() { return far_value / 3.0f; }
float ReleaseRadius() { return far_value / 3.0f + 400.0f; }

int Random100() { return std::rand() % 100; }

core::vector3df OriginOffset()
{
    return offsetManager ? offsetManager->GetOffset() : core::vector3df(0, 0, 0);
}

float DistanceXZ(float ax, float az, float bx, float bz)
{
    const float dx = ax - bx, dz = az - bz;
    return std::sqrt(dx * dx + dz * dz);
}

//! Route distance of the point nearest to (x, z) on the segment that ends at point i.
float RouteDistanceAlong(const core::array<SRoutePoint>& pts, int i, float x, float z)
{
    if (i <= 0 || i >= static_cast<int>(pts.size()))
        return i <= 0 || pts.empty() ? 0.0f : pts[pts.size() - 1].distance;
    const SRoutePoint& a = pts[i - 1];
    const SRoutePoint& b = pts[i];
    const float dx = b.x - a.x, dz = b.z - a.z;
    const float len2 = dx * dx + dz * dz;
    const float t = len2 > 0.0f ? core::clamp(((x - a.x) * dx + (z - a.z) * dz) / len2, 0.0f, 1.0f) : 1.0f;
    return a.distance + (b.distance - a.distance) * t;
}

//! A car as the avoidance rules see it, in absolute units.
SCarBox BoxOf(const NewtonRaceCar* c, const core::vector3df& offset)
{
    SCarBox b;
    const core::matrix4& m = c->GetMatrix();
    const core::vector3df p = m.getTranslation() + offset;
    b.x = p.X;
    b.z = p.Z;
    core::vector2df f(m[0], m[2]);
    if (f.getLengthSQ() > 0.0)
        f.normalize();
    else
        f.set(1.0f, 0.0f);
    b.forwardX = f.X;
    b.forwardZ = f.Y;
    if (c->node)
    {
        const core::vector3df e = c->node->getBoundingBox().getExtent() * c->node->getScale();
        b.halfLength = 0.5f * e.X;
        b.halfWidth = 0.5f * e.Z;
    }
    b.speed = c->GetSpeed();
    return b;
}

//! Every other car on the stage: the pool's active cars, the player's among them.
void CarsAround(const NewtonRaceCar* self, const core::vector3df& offset, core::array<SCarBox>& out)
{
    if (!vehiclePool)
        return;
    for (u32 i = 0; i < vehiclePool->activeCars.size(); ++i)
    {
        const NewtonRaceCar* c = vehiclePool->activeCars[i];
        if (c != self && c->IsActive())
            out.push_back(BoxOf(c, offset));
    }
}

}  // namespace

SStarter::SStarter(scene::ISceneManager* smgr, BigTerrain* world, RaceEngine* engine_,
                   SCompetitor* competitor_, u32 startDelay, u32 index)
    : bigWorld(world), competitor(competitor_), countdown(startDelay), engine(engine_)
{
    if (smgr)
    {
        core::stringw text = competitor->GetName();
        text += L" (";
        text += competitor->GetThirdText();
        text += L")";
        gui::IGUIFont* font = fonts ? fonts[FONT_LABEL] : nullptr;
        if (!font && smgr->getGUIEnvironment())
            font = smgr->getGUIEnvironment()->getBuiltInFont();
        label = smgr->addTextSceneNode(font, text.c_str(), video::SColor(255, 255, 255, 0), nullptr,
                                       core::vector3df(0, 0, 0), -1);
        if (label)
            label->setVisible(false);
    }
    startBonus = StartBonus(Random100(), index, competitor->strength);
}

SStarter::~SStarter()
{
    if (aiCar)
    {
        aiCar->nameLabel = nullptr;
        if (vehiclePool)
            vehiclePool->ReturnCar(aiCar);
        aiCar = nullptr;
    }
    if (label)
        label->remove();
    DeleteOffsetEntry(labelOffset);
}

void SStarter::UpdateSpeedFactor()
{
    speedFactor = SpeedFactor(engine->route.length, engine->route.stageTime, difficulty,
                              competitor->strength, pointBonus, startBonus);
}

void SStarter::FinishNow(u32 second, bool normal)
{
    // A run time of 0 means "still on the stage", so a finish in the start second (a stage
    // without route) counts as one second.
    runTime = second > startTime ? second - startTime : 1;
    const u32 p = competitor->stagePenalty;
    competitor->totalPenalty += p;
    const u32 t = runTime + p;
    competitor->overallTime += t;
    competitor->lastStageTime = t;
    const int place = engine->AddFinisher(competitor);
    if (normal)
    {
        core::stringw text;
        text += competitor->num;
        text += L" ";
        text += competitor->GetName();
        text += L" finished the stage, time: ";
        AddTimeToString(text, t);
        text += L",  position: ";
        text += place;
        ShowMessage(text.c_str(), 2, false, true);
    }
}

void SStarter::ForceFinish(u32 second)
{
    printf("race engine: competitor %d cannot reach the end of the stage, counted as finished\n",
           competitor->num);
    if (hasCar || aiCar)
        ReleaseCar();
    FinishNow(second, false);
}

void SStarter::Advance(u32 second, bool normal)
{
    const core::array<SRoutePoint>& pts = engine->route.points;
    const int n = static_cast<int>(pts.size());
    if (progress < n)
    {
        if (hasCar && aiCar)
        {
            routeDistance = pts[progress].distance;
            ++progress;
        }
        else
        {
            while (progress < n && routeDistance > pts[progress].distance)
                ++progress;
        }
    }
    if (progress < n)
    {
        if (progress > 0)
        {
            posX = pts[progress - 1].x;
            posZ = pts[progress - 1].z;
        }
        pointBonus = PointBonus(Random100(), competitor->strength);
        UpdateSpeedFactor();
    }
    else if (runTime == 0)
    {
        FinishNow(second, normal);
    }
}

bool SStarter::Drive(u32 second, const core::vector3df& camera, bool normal)
{
    if (runTime != 0)
        return false;
    const core::array<SRoutePoint>& pts = engine->route.points;
    const int n = static_cast<int>(pts.size());
    if (progress >= n)
    {
        // Past the end of the route (an empty route, or a saved position from another map).
        if (hasCar || aiCar)
            ReleaseCar();
        Advance(second, normal);
        return true;
    }
    if (hasCar && aiCar)
        return DriveCar(second, camera, normal);

    const float dist = DistanceXZ(camera.X, camera.Z, posX, posZ);
    if (dist < TakeRadius() && normal)
    {
        UpdateCar();
        if (hasCar)
            return true;
    }
    routeDistance += speedFactor;
    if (routeDistance > pts[progress].distance - SIMULATION_TOLERANCE)
        Advance(second, normal);
    if (runTime != 0 || progress <= 0 || progress >= n)
        return true;
    const SRoutePoint& a = pts[progress - 1];
    const SRoutePoint& b = pts[progress];
    const float span = b.distance - a.distance;
    const float f = span > 0.0f ? (routeDistance - a.distance) / span : 1.0f;
    posX = a.x + (b.x - a.x) * f;
    posZ = a.z + (b.z - a.z) * f;
    return true;
}

bool SStarter::DriveCar(u32 second, const core::vector3df& camera, bool normal)
{
    const float dist = DistanceXZ(camera.X, camera.Z, posX, posZ);
    if (dist > ReleaseRadius() || !normal)
    {
        ReleaseCar();
        return true;
    }
    const core::vector3df offset = OriginOffset();
    const core::vector3df p = aiCar->GetMatrix().getTranslation() + offset;
    posX = p.X;
    posZ = p.Z;
    float e = 0.0f;
    if (!ReachPoint(second, normal, e))
    {
        ReleaseCar();
        return true;
    }
    const float v = aiCar->GetSpeed() * RIVAL_KMH;
    u32 elapsed = 0;
    const float target = PacedTarget(elapsed);
    core::array<SCarBox> cars;
    CarsAround(aiCar, offset, cars);
    const SAvoidance avoid = LookForCars(cars);
    HandleStuck(v, p, offset, avoid.waiting, cars);
    RepairIfDamaged();
    Steer(target, v, e, avoid);
    // The simulated distance grows by the time driven (a second brings eleven driving steps,
    // the per-second one and ten ticks), so the simulation goes on from its own pace.
    routeDistance += speedFactor * static_cast<float>(elapsed) / 1000.0f;
    return true;
}

bool SStarter::ReachPoint(u32 second, bool normal, float& e)
{
    const core::array<SRoutePoint>& pts = engine->route.points;
    e = DistanceXZ(posX, posZ, pts[progress].x, pts[progress].z);
    if (e >= POINT_REACHED)
        return true;
    Advance(second, normal);
    if (runTime != 0)
        return false;
    e = DistanceXZ(posX, posZ, pts[progress].x, pts[progress].z);
    return true;
}

float SStarter::PacedTarget(u32& elapsed)
{
    // The pace: the distance the simulation would have covered since the car was taken, against
    // the car's place along the route; the rival aims at the simulated pace plus what it lags.
    const core::array<SRoutePoint>& pts = engine->route.points;
    elapsed = std::min<u32>(engine->updateTime - pacedAt, 1000u);
    pacedAt = engine->updateTime;
    pacedDistance += speedFactor * static_cast<float>(elapsed) / 1000.0f;
    const float along = RouteDistanceAlong(pts, progress, posX, posZ);
    pacedDistance = core::clamp(pacedDistance, along - MAX_PACE_LEAD, along + MAX_PACE_LAG);
    return RivalTargetSpeed(speedFactor, pacedDistance - along);
}

SAvoidance SStarter::LookForCars(const core::array<SCarBox>& cars) const
{
    // The way ahead: from the car through the route points, as far as the rival looks.
    const core::array<SRoutePoint>& pts = engine->route.points;
    const SCarBox self = BoxOf(aiCar, OriginOffset());
    const float look = AvoidLookAhead(self.speed * RIVAL_KMH);
    core::array<core::vector2df> path;
    path.push_back(core::vector2df(self.x, self.z));
    float walked = 0.0f;
    for (u32 i = static_cast<u32>(progress); i < pts.size() && walked < look; ++i)
    {
        walked += static_cast<float>(path.getLast().getDistanceFrom(core::vector2df(pts[i].x, pts[i].z)));
        path.push_back(core::vector2df(pts[i].x, pts[i].z));
    }
    return AvoidCars(self, path.const_pointer(), path.size(), cars.const_pointer(), cars.size());
}

void SStarter::HandleStuck(float v, const core::vector3df& p, const core::vector3df& offset, bool waiting,
                           const core::array<SCarBox>& cars)
{
    // Waiting behind a car is not being stuck.
    if (waiting)
        return;
    if (std::fabs(v) >= STUCK_SPEED)
    {
        movingCount = movingCount + 1 > MOVING_CAP ? MOVING_THRESHOLD : movingCount + 1;
        return;
    }
    if (++stuckCount < STUCK_STEPS)
        return;
    // A soft reset first, a hard one after two soft resets in 500 moving steps; either puts the
    // car where it keeps room to the other cars, or waits a step while there is no such place.
    const core::array<SRoutePoint>& pts = engine->route.points;
    const SCarBox self = BoxOf(aiCar, offset);
    const bool hard = movingCount < MOVING_THRESHOLD;
    core::vector3df r = p + core::vector3df(3.0f, 3.0f, 3.0f);
    float dirX = self.forwardX, dirZ = self.forwardZ;
    if (hard)
    {
        const SRoutePoint& back = pts[progress > 0 ? progress - 1 : 0];
        const SRoutePoint& ahead = pts[progress];
        r.set(back.x, 0.0f, back.z);
        dirX = ahead.x - back.x;
        dirZ = ahead.z - back.z;
    }
    if (!FindClearPlace(r.X, r.Z, dirX, dirZ, self, cars.const_pointer(), cars.size()))
        return;
    if (hard)
    {
        competitor->stagePenalty += 120;
        r.Y = (bigWorld ? bigWorld->GetHeight(r.X, r.Z) : 0.0f) + 3.0f;
    }
    else
    {
        competitor->stagePenalty += 60;
        if (softResetCount == 0)
            softResetCount = 1;
        else
        {
            movingCount = 0;
            softResetCount = 0;
        }
    }
    aiCar->Reset(r - offset);
    stuckCount = 0;
}

void SStarter::RepairIfDamaged()
{
    const u32 tyreCount = aiCar->tyres.size();
    float healthSum = 0.0f;
    for (u32 i = 0; i < tyreCount; ++i)
        healthSum += aiCar->tyres[i]->health;
    const float damage = CarDamage(static_cast<int>(tyreCount), aiCar->engineHealth, healthSum);
    if (damage <= REPAIR_THRESHOLD)
        return;
    u32 cost = static_cast<u32>(damage * 3.0f);
    for (u32 i = 0; i < tyreCount && i < 4; ++i)
        if (!aiCar->tyres[i]->attached)
            cost += 15;
    competitor->stagePenalty += cost;
    aiCar->Repair();
}

void SStarter::Steer(float target, float v, float e, const SAvoidance& avoid)
{
    // Towards the next point, or past the car on the way, slowing for the bend after the point
    // and for the car.
    const core::array<SRoutePoint>& pts = engine->route.points;
    const int n = static_cast<int>(pts.size());
    float heading = aiCar->GetHeading();
    NormalizeAngle360(heading);
    const SRoutePoint& d = pts[progress];
    float toPoint = DirectionAngle(d.x - posX, d.z - posZ);
    NormalizeAngle360(toPoint);
    float a1 = toPoint;
    if (!avoid.clear)
    {
        // Past the car from where the car is (posX, posZ may hold the point just reached).
        const core::vector3df at = aiCar->GetMatrix().getTranslation() + OriginOffset();
        a1 = DirectionAngle(avoid.aimX - at.X, avoid.aimZ - at.Z);
        NormalizeAngle360(a1);
    }
    float a2 = toPoint;
    if (progress < n - 1)
    {
        a2 = DirectionAngle(pts[progress + 1].x - d.x, pts[progress + 1].z - d.z);
        NormalizeAngle360(a2);
    }
    float d1 = a1 - heading;
    float d2 = a2 - heading;
    NormalizeAngle180(d1);
    NormalizeAngle180(d2);
    const SAiControls c = AvoidingControls(AiControls(std::min(target, avoid.speedCap), v, d1, d2, e), v, avoid);
    aiCar->SetHandbrake(c.handbrake);
    aiCar->SetSteer(c.steer);
    aiCar->SetThrottle(c.throttle);
}

void SStarter::UpdateCar()
{
    if (!vehiclePool)
        return;
    const int type = competitor->vehicleType;
    if (type < 0 || type >= vehiclePool->GetTypeCount())
    {
        if (!unknownTypeReported)
            printf("competitor %d has vehicle type %d, which does not exist: it stays simulated\n",
                   competitor->num, type);
        unknownTypeReported = true;
        return;
    }
    NewtonRaceCar* taken = vehiclePool->TakeCar(type);
    if (!taken)
        return;
    // On the route, or beside it where a car stands there; none of those free: simulated still.
    const core::array<SRoutePoint>& pts = engine->route.points;
    const int n = static_cast<int>(pts.size());
    core::vector3df rotation(0, 0, 0);
    if (progress > 0 && progress < n)
        rotation.Y = DirectionAngle(pts[progress].x - pts[progress - 1].x,
                                    pts[progress].z - pts[progress - 1].z);
    core::array<SCarBox> cars;
    CarsAround(taken, OriginOffset(), cars);
    const SCarBox self = BoxOf(taken, OriginOffset());
    const float yaw = rotation.Y * core::DEGTORAD;
    if (!FindClearPlace(posX, posZ, std::cos(yaw), -std::sin(yaw), self, cars.const_pointer(), cars.size()))
    {
        vehiclePool->ReturnCar(taken);
        return;
    }
    aiCar = taken;
    hasCar = true;
    pacedDistance = routeDistance;
    pacedAt = engine->updateTime;
    // Rivals shift with the automatic gearbox, whatever the player chose.
    aiCar->automaticGearbox = true;
    const float h = bigWorld ? bigWorld->GetHeight(posX, posZ) : 0.0f;
    const core::vector3df position(posX, h + CAR_LIFT, posZ);
    aiCar->Activate(position, rotation, "", "", "", bigWorld ? bigWorld->frictionMulti : 0.8f,
                    skyDome, currentShadowMap, bigWorld ? bigWorld->waterHeight : NO_WATER, true, 0,
                    0.5f, 0.28572f, 0.33334f, 0.33334f);
    aiCar->nameLabel = label;
    engine->drivingStarters.push_back(this);
    if (label)
        label->setVisible(show_names);
    labelOffset = AddOffsetEntry(label, nullptr, true);
}

void SStarter::ReleaseCar()
{
    hasCar = false;
    if (aiCar)
    {
        const core::vector3df p = aiCar->GetMatrix().getTranslation() + OriginOffset();
        aiCar->nameLabel = nullptr;
        if (vehiclePool)
            vehiclePool->ReturnCar(aiCar);
        aiCar = nullptr;
        posX = p.X;
        posZ = p.Z;
        UpdateSpeedFactor();
        if (label)
            label->setVisible(false);
        DeleteOffsetEntry(labelOffset);
    }
    for (u32 i = 0; i < engine->drivingStarters.size(); ++i)
        if (engine->drivingStarters[i] == this)
        {
            engine->drivingStarters.erase(i);
            break;
        }
}
