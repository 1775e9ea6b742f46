#include "race/race_rules.h"

#include <algorithm>
#include <cmath>

#include "shell/base/frame_timing.h"

using namespace irr;

namespace
{
//! Seconds over which a driven rival makes up its lag behind its simulated pace.
constexpr float PACE_CATCH_UP_SECONDS = 4.0f;
//! Bend speeds: km/h at a turn of 0 degrees, lost per degree, and the floor.
constexpr float CORNER_FASTEST = 110.0f;
constexpr float CORNER_PER_DEGREE = 1.1f;
constexpr float CORNER_SLOWEST = 15.0f;
//! Deceleration (units per second squared) a rival plans with before a bend, and the units
//! before the point by which it wants to be down to the bend's speed.
constexpr float APPROACH_DECELERATION = 3.0f;
constexpr float POINT_MARGIN = 10.0f;
//! km/h while heading more than 30 degrees off the point.
constexpr float OFF_HEADING_SPEED = 12.0f;
//! km/h below the target at which the throttle is full.
constexpr float THROTTLE_SPAN = 8.0f;
//! km/h above the target before the foot brake comes in, and over which it grows to its most.
constexpr float BRAKE_MARGIN = 10.0f;
constexpr float BRAKE_SPAN = 30.0f;
constexpr float MAX_FOOT_BRAKE = 0.6f;
//! Steering beyond which the foot brake is let off.
constexpr float BRAKE_STEER_LIMIT = 0.35f;
//! Degrees off the point for full lock.
constexpr float STEER_SPAN = 60.0f;
//! Full lock up to this speed (km/h); above it the lock falls by 1 per LOCK_FADE_SPEED km/h to MIN_LOCK.
constexpr float FULL_LOCK_SPEED = 8.0f;
constexpr float LOCK_FADE_SPEED = 30.0f;
constexpr float MIN_LOCK = 0.3f;
//! Most throttle while the steering is past half lock.
constexpr float HARD_TURN_THROTTLE = 0.5f;

// ---- keeping clear of other cars ----
//! Room (units) a rival keeps sideways to a car it passes, and the extra it aims at beyond that.
constexpr float PASS_ROOM = 1.5f;
constexpr float PASS_EXTRA = 1.0f;
//! Units off a route point a rival going past a car may pass it (less than the distance at which
//! it counts the point as reached).
constexpr float CORNER_CUT = 6.0f;
//! Units beyond the passed car's end at which the rival aims.
constexpr float PASS_AIM_BEYOND = 8.0f;
//! Units of its way a rival looks ahead: a least distance and seconds of its speed.
constexpr float LOOK_LEAST = 40.0f;
constexpr float LOOK_SECONDS = 3.0f;
//! Sideways acceleration (units/s^2) a rival plans with to get beside a car, its braking, and
//! the units it stops short of a car it waits behind (a driving step of travel comes on top).
constexpr float PASS_SIDE_ACCELERATION = 4.0f;
constexpr float STOP_DECELERATION = 3.0f;
constexpr float STOP_SHORT = 5.0f;
constexpr float STEP_SECONDS_OF_DRIVING = 0.1f;
//! km/h above a car's speed at which a rival may creep past it while not yet beside it: below
//! the contact speed that dents a car.
constexpr float CREEP_SPEED = 7.0f;
//! km/h over the cap before the foot brake in full.
constexpr float CAP_BRAKE_MARGIN = 2.0f;
//! Steering up to which a waiting rival adds the handbrake.
constexpr float WAIT_HANDBRAKE_STEER = 0.2f;
//! Sideways step (units) between the places a car is put at, and the steps tried on each side.
constexpr float PLACE_STEP = 4.0f;
constexpr int PLACE_STEPS = 3;

//! A car's place against the way: route distance s from the rival, signed side offset l (left of
//! the way positive), the way's direction there, and how far the car's box reaches along and
//! across the way from its centre.
struct SOnWay
{
    float s = 0.0f, l = 0.0f;
    core::vector2df dir;
    float along = 0.0f, across = 0.0f;
    float speed = 0.0f;  //!< along the way
    u32 segment = 0;     //!< the path segment it is beside
    float to = 0.0f;     //!< route distance of that segment's end
};

//! Side offset of p from the line through a along dir, left positive.
float SideOf(const core::vector2df& dir, const core::vector2df& a, const core::vector2df& p)
{
    return dir.X * (p.Y - a.Y) - dir.Y * (p.X - a.X);
}

//! The car projected onto the path; the first segment runs on backwards, past its start.
SOnWay OnWay(const core::vector2df* path, u32 n, const SCarBox& car)
{
    SOnWay w;
    const core::vector2df p(car.x, car.z);
    float best = 1.0e30f, walked = 0.0f;
    for (u32 i = 0; i + 1 < n; ++i)
    {
        core::vector2df dir = path[i + 1] - path[i];
        const float len = dir.getLength();
        if (len <= 0.0f)
            continue;
        dir /= len;
        float t = (p - path[i]).dotProduct(dir);
        t = i == 0 ? std::min(t, len) : core::clamp(t, 0.0f, len);
        const float d = static_cast<float>(p.getDistanceFrom(path[i] + dir * t));
        if (d < best)
        {
            best = d;
            w.s = walked + t;
            w.l = SideOf(dir, path[i], p);
            w.dir = dir;
            w.segment = i;
            w.to = walked + len;
        }
        walked += len;
    }
    const float c = std::fabs(car.forwardX * w.dir.X + car.forwardZ * w.dir.Y);
    const float sn = std::fabs(car.forwardX * w.dir.Y - car.forwardZ * w.dir.X);
    w.along = car.halfLength * c + car.halfWidth * sn;
    w.across = car.halfLength * sn + car.halfWidth * c;
    w.speed = car.speed * (car.forwardX * w.dir.X + car.forwardZ * w.dir.Y);
    return w;
}

//! The point of the path at route distance s from its start, moved by l to the left.
core::vector2df PathPoint(const core::vector2df* path, u32 n, float s, float l)
{
    core::vector2df dir(1.0f, 0.0f), at = n > 0 ? path[0] : core::vector2df(0.0f, 0.0f);
    for (u32 i = 0; i + 1 < n; ++i)
    {
        core::vector2df d = path[i + 1] - path[i];
        const float len = d.getLength();
        if (len <= 0.0f)
            continue;
        dir = d / len;
        at = path[i];
        if (s <= len || i + 2 == n)
            break;
        s -= len;
    }
    return at + dir * s + core::vector2df(-dir.Y, dir.X) * l;
}

//! Whether the straight line from the rival to `aim` passes a route point before segment
//! `segment` farther off than a rival may cut a corner.
bool CutsCorner(const core::vector2df* path, u32 segment, const core::vector2df& aim)
{
    core::vector2df dir = aim - path[0];
    const float len = dir.getLength();
    if (len <= 0.0f)
        return false;
    dir /= len;
    for (u32 i = 1; i <= segment; ++i)
        if (std::fabs(SideOf(dir, path[0], path[i])) > CORNER_CUT)
            return true;
    return false;
}

//! Sideways room the rival needs to a car on the way.
float Need(const SCarBox& self, const SOnWay& w) { return self.halfWidth + w.across + PASS_ROOM; }

//! The nearest car on the way (-1 for none) and the gap to it: ahead of the rival's tail, within
//! the look-ahead, not pulling away, and sideways nearer than the room the rival needs.
int NearestOnWay(const SCarBox& self, const SOnWay* ways, u32 n, float& gap)
{
    const float look = AvoidLookAhead(self.speed * RIVAL_KMH);
    int nearest = -1;
    for (u32 k = 0; k < n; ++k)
    {
        const SOnWay& w = ways[k];
        const float g = w.s - w.along - self.halfLength;
        const bool ahead = w.s + w.along > -self.halfLength && g < look;
        const bool pullingAway = g > 0.0f && w.speed > self.speed;
        if (ahead && !pullingAway && std::fabs(w.l) < Need(self, w) && (nearest < 0 || g < gap))
        {
            nearest = static_cast<int>(k);
            gap = g;
        }
    }
    return nearest;
}

//! Where the rival steers to pass the car `w` in `lane`: just beyond the car in that lane, on the
//! car's segment of the way; where the way bends before the car, the next route point moved into
//! that lane, so the rival still turns there.
core::vector2df AimPast(const SCarBox& self, const core::vector2df* path, u32 pathCount, const SOnWay& w,
                        float lane)
{
    const core::vector2df side(-w.dir.Y, w.dir.X);
    const core::vector2df aim =
        PathPoint(path, pathCount, std::min(w.to, w.s + w.along + self.halfLength + PASS_AIM_BEYOND), 0.0f) +
        side * lane;
    return CutsCorner(path, w.segment, aim) ? path[1] + side * lane : aim;
}

//! The highest speed (units/s) from which the rival at `from` still stops short of `car`, or,
//! when not waiting, still gets beside it on its way to `aim`; never below the car's own speed.
float PassSpeed(const SCarBox& self, const SOnWay& w, float gap, const core::vector2df& aim, const SCarBox& car,
                const core::vector2df& from, bool waiting)
{
    const float room = std::max(0.0f, gap - STOP_SHORT - self.speed * STEP_SECONDS_OF_DRIVING);
    const float base = std::max(0.0f, w.speed);
    const float stop = base + std::sqrt(2.0f * STOP_DECELERATION * room);
    if (waiting)
        return stop;
    // The room beside the car that the rival's way to the aim leaves, against the room needed:
    // what is missing it still has to make up sideways before it reaches the car. Its way runs
    // between the straight line to the aim and the line it heads along.
    const core::vector2df centre(car.x, car.z);
    const float byAim = static_cast<float>(core::line2df(from, aim).getClosestPoint(centre).getDistanceFrom(centre));
    const core::vector2df ahead = centre - from;
    const float byHeading = ahead.X * self.forwardX + ahead.Y * self.forwardZ > 0.0f
                                ? std::fabs(ahead.Y * self.forwardX - ahead.X * self.forwardZ)
                                : byAim;
    const float missing = Need(self, w) - 0.5f * (byAim + byHeading);
    if (missing <= 0.0f)
        return 1.0e9f;
    const float sideways = std::max(0.0f, gap) * std::sqrt(PASS_SIDE_ACCELERATION / (2.0f * missing));
    return std::max(stop, base + std::max(sideways, CREEP_SPEED / RIVAL_KMH));
}

//! Whether a car stands in the lane at side offset `lane` over the stretch the rival passes
//! `w` in.
bool LaneTaken(const SCarBox& self, const SOnWay& w, float lane, const SOnWay* ways, u32 n, u32 skip)
{
    for (u32 k = 0; k < n; ++k)
        if (k != skip && std::fabs(ways[k].s - w.s) < w.along + ways[k].along + 2.0f * self.halfLength &&
            std::fabs(ways[k].l - lane) < Need(self, ways[k]))
            return true;
    return false;
}
}  // namespace

u32 StartDelay(int stageIndex, u32 position)
{
    if (stageIndex == 0)
    {
        if (position <= 18)
            return 180;
        if (position <= 38)
            return 60;
        return 30;
    }
    if (position <= 8)
        return 120;
    if (position <= 18)
        return 60;
    return 30;
}

float SpeedFactor(float routeLength, u32 stageTime, int difficulty, int strength, float pointBonus,
                  float startBonus)
{
    const u32 denominator = stageTime + static_cast<u32>(difficulty) * (stageTime / 30);
    return routeLength / static_cast<float>(denominator) *
           (static_cast<float>(strength) + pointBonus + startBonus) / 100.0f;
}

float StartBonus(int r, u32 position, int strength)
{
    static const int HANDICAP[3] = {20, 8, 4};
    const int h = position < 3 ? HANDICAP[position] : 0;
    return static_cast<float>(r - 50 - h) * static_cast<float>(110 - strength) / 200.0f;
}

float PointBonus(int r, int strength)
{
    return (static_cast<float>(r) - static_cast<float>(strength) * 0.6f) *
           static_cast<float>(110 - strength) / 200.0f;
}

float NormalizeAngle360(float& angle)
{
    while (angle > 360.0f)
        angle -= 360.0f;
    while (angle < 0.0f)
        angle += 360.0f;
    return angle;
}

float NormalizeAngle180(float& angle)
{
    while (angle > 180.0f)
        angle -= 360.0f;
    while (angle < -180.0f)
        angle += 360.0f;
    return angle;
}

float DirectionAngle(float dx, float dz)
{
    if (dz == 0.0f)
        return dx < 0.0f ? 180.0f : 0.0f;
    if (dx == 0.0f)
        return dz < 0.0f ? 90.0f : 270.0f;
    const float u = dz / std::sqrt(dx * dx + dz * dz);
    const float a = std::atan(std::sqrt(1.0f - u * u) / u) * core::RADTODEG;
    if (dx > 0.0f && dz > 0.0f)
        return a + 270.0f;
    if (dx > 0.0f)
        return a + 90.0f;  // dz < 0: a is negative
    if (dz < 0.0f)
        return 90.0f - a;
    return 270.0f - a;
}

float CarDamage(int tyreCount, float engineHealth, float tyreHealthSum)
{
    const float n = tyreCount > 0 ? static_cast<float>(tyreCount) : 2.0f;
    return 100.0f - (n * engineHealth + tyreHealthSum) * (50.0f / n);
}

float CornerSpeed(float turn)
{
    return std::max(CORNER_SLOWEST, CORNER_FASTEST - CORNER_PER_DEGREE * std::fabs(turn));
}

float RivalTargetSpeed(float pace, float lag)
{
    // One race second is 1000 / STEP_MS frames of one STEP_SECONDS physics step each.
    const float physicsSecondsPerRaceSecond = 1000.0f / static_cast<float>(STEP_MS) * STEP_SECONDS;
    const float units = core::clamp(pace + lag / PACE_CATCH_UP_SECONDS, 0.5f * pace, 2.0f * pace);
    return units / physicsSecondsPerRaceSecond * RIVAL_KMH;
}

SAiControls AiControls(float target, float v, float d1, float d2, float e)
{
    SAiControls c;
    // Slow for the bend after the next point while near it, and while heading far off it.
    if (std::fabs(d2) > 20.0f)
    {
        // The speed from which the car still brakes down to the bend's speed by the point.
        const float bend = CornerSpeed(d2) / RIVAL_KMH;
        const float room = std::max(0.0f, e - POINT_MARGIN);
        target = std::min(target, std::sqrt(bend * bend + 2.0f * APPROACH_DECELERATION * room) * RIVAL_KMH);
    }
    if (std::fabs(d1) > 30.0f)
        target = std::min(target, OFF_HEADING_SPEED);

    const float below = target - v;
    if (below > 0.0f)
        c.throttle = std::min(1.0f, below / THROTTLE_SPAN);
    else if (-below > BRAKE_MARGIN)
        c.throttle = -std::min(MAX_FOOT_BRAKE, (-below - BRAKE_MARGIN) / BRAKE_SPAN);

    // Towards the point, with less lock the faster the car goes; while turning hard, part
    // throttle keeps the tail behind.
    const float lock = core::clamp(1.0f - (std::fabs(v) - FULL_LOCK_SPEED) / LOCK_FADE_SPEED, MIN_LOCK, 1.0f);
    c.steer = core::clamp(d1 / STEER_SPAN, -lock, lock);
    if (std::fabs(c.steer) > 0.5f)
        c.throttle = std::min(c.throttle, HARD_TURN_THROTTLE);
    // The foot brake works on the steered tyres: braking in a turn would take the steering away,
    // so a rival brakes before the bend and coasts through it.
    if (c.throttle < 0.0f && std::fabs(c.steer) > BRAKE_STEER_LIMIT)
        c.throttle = 0.0f;
    c.handbrake = 0.0f;
    return c;
}

u32 ResetPenalty(int difficulty)
{
    return static_cast<u32>(120 - 15 * difficulty);
}

int RepairCost(int difficulty, int tyreCount, float engineHealth, const float* tyreHealth,
               const bool* tyreAttached)
{
    const float nf = tyreCount > 0 ? static_cast<float>(tyreCount) : 2.0f;
    float s = nf * engineHealth;
    for (int i = 0; i < tyreCount; ++i)
        s += tyreHealth[i];
    int cost = static_cast<int>(static_cast<float>(10 - difficulty) * (100.0f - s * (50.0f / nf)));
    for (int i = 0; i < tyreCount && i < 4; ++i)
        if (!tyreAttached[i])
            cost += 60 - 5 * difficulty;
    return cost;
}

float AvoidLookAhead(float v)
{
    return LOOK_LEAST + LOOK_SECONDS * std::fabs(v) / RIVAL_KMH;
}

SAvoidance AvoidCars(const SCarBox& self, const core::vector2df* path, u32 pathCount,
                     const SCarBox* cars, u32 carCount)
{
    SAvoidance a;
    if (pathCount < 2 || carCount == 0)
        return a;
    core::array<SOnWay> ways;
    ways.reallocate(carCount);
    for (u32 k = 0; k < carCount; ++k)
        ways.push_back(OnWay(path, pathCount, cars[k]));
    float gap = 0.0f;
    const int nearest = NearestOnWay(self, ways.const_pointer(), carCount, gap);
    if (nearest < 0)
        return a;
    const SOnWay& w = ways[nearest];
    a.clear = false;

    // The side nearer the way first, the other when a car stands in that lane.
    const float offset = Need(self, w) + PASS_EXTRA;
    float lane = w.l > 0.0f ? w.l - offset : w.l + offset;
    if (LaneTaken(self, w, lane, ways.const_pointer(), carCount, static_cast<u32>(nearest)))
    {
        lane = w.l > 0.0f ? w.l + offset : w.l - offset;
        a.waiting = LaneTaken(self, w, lane, ways.const_pointer(), carCount, static_cast<u32>(nearest));
    }
    const core::vector2df aim = a.waiting ? path[1] : AimPast(self, path, pathCount, w, lane);
    a.aimX = aim.X;
    a.aimZ = aim.Y;
    a.speedCap = std::min(a.speedCap, PassSpeed(self, w, gap, aim, cars[nearest], path[0], a.waiting) * RIVAL_KMH);
    return a;
}

SAiControls AvoidingControls(SAiControls c, float v, const SAvoidance& a)
{
    if (a.clear)
        return c;
    if (v > a.speedCap + CAP_BRAKE_MARGIN)
    {
        // As in a bend: no foot brake while steering hard, it would take the steering away.
        c.throttle = std::fabs(c.steer) > BRAKE_STEER_LIMIT ? std::min(c.throttle, 0.0f)
                                                            : std::min(c.throttle, -MAX_FOOT_BRAKE);
        if (a.waiting && std::fabs(c.steer) < WAIT_HANDBRAKE_STEER)
            c.handbrake = 1.0f;
    }
    return c;
}

bool FindClearPlace(float& x, float& z, float dirX, float dirZ, const SCarBox& self,
                    const SCarBox* cars, u32 carCount)
{
    const float len = std::sqrt(dirX * dirX + dirZ * dirZ);
    const float sideX = len > 0.0f ? -dirZ / len : 0.0f, sideZ = len > 0.0f ? dirX / len : 1.0f;
    const float reach = std::sqrt(self.halfLength * self.halfLength + self.halfWidth * self.halfWidth);
    for (int i = 0; i <= 2 * PLACE_STEPS; ++i)
    {
        // 0, +1, -1, +2, -2, ... steps to the side.
        const float step = static_cast<float>((i + 1) / 2) * (i % 2 == 1 ? 1.0f : -1.0f) * PLACE_STEP;
        const float px = x + sideX * step, pz = z + sideZ * step;
        bool taken = false;
        for (u32 k = 0; k < carCount && !taken; ++k)
        {
            const float other = std::sqrt(cars[k].halfLength * cars[k].halfLength +
                                          cars[k].halfWidth * cars[k].halfWidth);
            const float dx = cars[k].x - px, dz = cars[k].z - pz;
            taken = std::sqrt(dx * dx + dz * dz) < reach + other + PASS_ROOM;
        }
        if (!taken)
        {
            x = px;
            z = pz;
            return true;
        }
    }
    return false;
}
