/*
 * Simulates a stage in one-second steps for a list of starters and keeps the stage and overall
 * standings. Starters are built from the global stage order, or from a saved block, and belong to
 * the engine, while the standings and finisher lists merely point at starters and competitors.
 * Update drives everything: it counts down the starts, advances the computer drivers and, in its
 * real-time mode, also moves the visible cars every tenth of a second. UpdateStandings rebuilds
 * the global lists from the starters, and LoadBlock finds its competitors in the overall list, so
 * that list has to be filled before a load.
 */
#include "race/RaceEngine.h"

#include <cerrno>
#include <cmath>
#include <cstring>

#include "race/competitors.h"
#include "race/stage_state.h"
#include "race/race_rules.h"
#include "shell/base/settings.h"
#include "vehicle/NewtonRaceCar.h"
#include "world/BigTerrain.h"
#include "world/OffsetManager.h"

using namespace irr;

RaceEngine* raceEngine = nullptr;
// Points at starters owned by the engine, so it is valid only while they exist; the destructor
// clears it for that reason.
core::array<SStarter*> stageStandings;
core::array<SCompetitor*> stageStandingsCompetitors;

namespace
{
//! More starter lines than this in a saved game are refused before anything is allocated.
constexpr int MAX_SAVED_STARTERS = 100000;

// Tells whether a starter would need more steps than RACE_STEP_LIMIT, taking speedFactor as the
// distance of one step: with 5000 left and a factor of 25 the quotient is 200. A zero, negative or
// non-finite factor is caught first, because the division would mean nothing.
bool CannotAdvance(const SStarter* s, const SRaceRoute& route)
{
    if (s->progress >= static_cast<int>(route.points.size()))
        return false;  // its next drive finishes it
    const float sf = s->speedFactor;
    if (!std::isfinite(sf) || sf <= 0.0f)
        return true;
    const float remaining = route.length - s->routeDistance;
    return remaining / sf > static_cast<float>(RACE_STEP_LIMIT);
}
}  // namespace

// Repeats Update until it reports that nobody moves. The time passed is 0 on each call, which
// suits the modes other than 1, as these step on every call without looking at the clock. The
// limit ends a run in which some starter keeps reporting movement.
void RunRaceSteps(RaceEngine& engine, SCompetitor* player, int mode, const char* what)
{
    u32 steps = 0;
    while (engine.Update(0, core::vector3df(0, 0, 0), player, mode))
        if (++steps >= RACE_STEP_LIMIT)
        {
            printf("race engine: %s cut after %u seconds\n", what, steps);
            break;
        }
}

// Copies the route, so the engine does not depend on the world's point objects afterwards. A null
// world gives a default route, and null points are dropped, so later indices can be lower than in
// the world's own list.
SRaceRoute RouteOfWorld(BigTerrain* world)
{
    SRaceRoute route;
    if (!world)
        return route;
    route.length = world->aiRouteLength;
    route.stageTime = world->aiStageTime;
    route.aiSpeed = world->aiSpeed;
    route.points.reallocate(world->aiPoints.size());
    for (u32 i = 0; i < world->aiPoints.size(); ++i)
    {
        const SAIPoint* p = world->aiPoints[i];
        if (!p)
            continue;
        SRoutePoint r;
        r.x = p->position.X;
        r.y = p->position.Y;
        r.z = p->position.Z;
        r.distance = p->distance;
        route.points.push_back(r);
    }
    return route;
}

// The starters follow the order of stageStandingsCompetitors, and that order decides who starts
// first.
RaceEngine::RaceEngine(scene::ISceneManager* smgr_, BigTerrain* world, int stageIndex)
    : bigWorld(world), route(RouteOfWorld(world)), smgr(smgr_)
{
    for (u32 i = 0; i < stageStandingsCompetitors.size(); ++i)
        starters.push_back(new SStarter(smgr, bigWorld, this, stageStandingsCompetitors[i],
                                        StartDelay(stageIndex, i), i));
}

RaceEngine::~RaceEngine()
{
    for (u32 i = 0; i < starters.size(); ++i)
        delete starters[i];
    starters.clear();
    drivingStarters.clear();
    finishers.clear();
    // The stage classification points into the starters that just went.
    stageStandings.clear();
}

// Mode 1 follows the clock: a full step comes when the second changes, and calls in between move
// only the visible cars. Any other mode makes a full step per call. The result is true while
// someone is waiting or driving after a full step, and false once the engine has finished or the
// player's start has come.
bool RaceEngine::Update(u32 now, const core::vector3df& camera, SCompetitor* player, int mode)
{
    if (finished)
        return false;
    updateTime = now;
    const bool normal = mode == 1;
    const u32 second = now / 1000;
    const u32 tenth = now / 100;

    if (second != lastSecond || mode != 1)
    {
        ++currentTime;
        int moving = 0;
        for (u32 i = 0; i < starters.size(); ++i)
        {
            SStarter* s = starters[i];
            if (s->countdown != 0)
            {
                --s->countdown;
                ++moving;
                // Starters behind one that still waits are not touched, so each countdown runs
                // from the start of the one before. With two countdowns of 60, the first starts on
                // step 60, the second drops to 59 in that same step and starts on step 119.
                if (s->countdown > 0)
                    break;
                s->startTime = currentTime;
                // Ends the step at the player's start, and the false result also stops
                // RunRaceSteps there.
                if (s->competitor == player)
                    return false;
                s->Advance(currentTime, normal);
            }
            else if (s->runTime == 0 && s->competitor->aiControlled)
            {
                // Only for mode 2 and starters without a car: one that could not reach the end
                // within the step limit is finished by force. It is not counted as moving, so it
                // cannot keep the run going.
                if (mode == 2 && !s->hasCar && CannotAdvance(s, route))
                {
                    s->ForceFinish(currentTime);
                    continue;
                }
                if (s->Drive(currentTime, camera, normal))
                    ++moving;
            }
        }
        lastSecond = second;
        if (mode == 2 && moving == 0)
            finished = true;
        return moving != 0;
    }
    // Between full steps currentTime stands still and only starters with a car are driven. At
    // 12345 ms the second is 12 and the tenth 123.
    if (tenth != lastTenth)
    {
        for (u32 i = 0; i < drivingStarters.size(); ++i)
            if (drivingStarters[i]->hasCar)
                drivingStarters[i]->Drive(currentTime, camera, normal);
        lastTenth = tenth;
    }
    return false;
}

// Inserts by stage time and returns the place counted from 1. Equal times go behind those already
// there: a 310 added to 300, 310, 320 lands at index 2 and returns 3. The competitor's
// lastStageTime must be set before the call.
int RaceEngine::AddFinisher(SCompetitor* competitor)
{
    u32 index = 0;
    while (index < finishers.size() && finishers[index]->lastStageTime <= competitor->lastStageTime)
        ++index;
    finishers.insert(competitor, index);
    return static_cast<int>(index) + 1;
}

void RaceEngine::SetRoute(const SRaceRoute& newRoute)
{
    route = newRoute;
    // Speed factors computed for the old route are refreshed at once, so the next step uses the
    // new one.
    for (u32 i = 0; i < starters.size(); ++i)
        starters[i]->UpdateSpeedFactor();
}

void RaceEngine::SetBigTerrain(BigTerrain* world)
{
    bigWorld = world;
    // The starters get the new world before SetRoute has them recompute their speed factors.
    for (u32 i = 0; i < starters.size(); ++i)
        starters[i]->bigWorld = world;
    SetRoute(RouteOfWorld(world));
}

void RaceEngine::ShowNames()
{
    for (u32 i = 0; i < starters.size(); ++i)
        if (starters[i]->hasCar && starters[i]->label)
            starters[i]->label->setVisible(show_names);
}

void ClearStandings()
{
    overallStandings.clear();
    stageStandingsCompetitors.clear();
    stageStandings.clear();
}

// Rebuilds all three lists by inserting the starters one at a time. Finished competitors come
// before unfinished ones in each list, and ties keep the starters' order because the comparisons
// are strict.
void RaceEngine::UpdateStandings()
{
    ClearStandings();
    for (u32 si = 0; si < starters.size(); ++si)
    {
        SStarter* starter = starters[si];
        SCompetitor* q = starter->competitor;
        const bool qDone = q->lastStageTime != 0;

        u32 at = 0;
        for (; at < overallStandings.size(); ++at)
        {
            const SCompetitor* r = overallStandings[at];
            const bool rDone = r->lastStageTime != 0;
            if (qDone != rDone)
            {
                if (qDone)
                    break;
                continue;
            }
            // With finished totals of 480 and 520 in the list, a finished 500 goes between them,
            // and an unfinished 450 still goes last.
            if (q->overallTime < r->overallTime)
                break;
        }
        overallStandings.insert(q, at);

        // The player's progress is taken from the car's position, and this must happen before the
        // stage insertion below, which compares progress.
        if (q == playerCompetitor && bigWorld && car)
        {
            if (qDone)
                starter->progress = static_cast<int>(route.points.size()) - 1;
            else
            {
                const core::vector3df offset =
                    offsetManager ? offsetManager->GetOffset() : core::vector3df(0, 0, 0);
                // The offset is added to bring the car's position into the coordinates of the
                // route points, and the nearest point becomes the progress. If none is closer than
                // 100000, the old progress stays.
                const core::vector3df c = car->GetMatrix().getTranslation() + offset;
                float best = 100000.0f;
                for (u32 k = 0; k < route.points.size(); ++k)
                {
                    const SRoutePoint& p = route.points[k];
                    const float d = core::vector3df(p.x, p.y, p.z).getDistanceFrom(c);
                    if (d < best)
                    {
                        best = d;
                        starter->progress = static_cast<int>(k);
                    }
                }
            }
        }

        at = 0;
        for (; at < stageStandings.size(); ++at)
        {
            const SStarter* r = stageStandings[at];
            const bool rDone = r->competitor->lastStageTime != 0;
            if (qDone != rDone)
            {
                if (qDone)
                    break;
                continue;
            }
            // Finished starters are ordered by the shorter stage time, unfinished ones by the
            // greater progress along the route.
            if (qDone ? q->lastStageTime < r->competitor->lastStageTime
                      : starter->progress > r->progress)
                break;
        }
        // Both lists take the same index, so entry i of each refers to the same starter.
        stageStandings.insert(starter, at);
        stageStandingsCompetitors.insert(q, at);
    }
}

// Writes the text that ReadRaceEngineBlock reads back, so labels, field order and field count must
// change in both together.
bool RaceEngine::Save(FILE* f)
{
    int ret = std::fprintf(f, "current_time: %u\n", currentTime);
    if (ret > 0)
        ret = std::fprintf(f, "starters: %d\n", static_cast<int>(starters.size()));
    if (ret <= 0)
    {
        printf("error writing save file ret %d errno %d\n", ret, errno);
        return false;
    }
    for (u32 i = 0; i < starters.size(); ++i)
    {
        const SStarter* s = starters[i];
        const SCompetitor* c = s->competitor;
        ret = std::fprintf(f, "starter[%d]: %d %u %u %u %u %u %u %u %d %f %f %f\n",
                           static_cast<int>(i), c->num, c->lastStageTime, c->stagePenalty,
                           c->overallTime, c->totalPenalty, s->countdown, s->startTime, s->runTime,
                           s->progress, s->posX, s->posZ, s->routeDistance);
        // fprintf returns the number of characters written, or a negative value on failure. Even
        // the shortest line is longer than 13 characters, so this catches failed writes.
        if (ret < 13)
        {
            printf("error writing save file ret %d errno %d\n", ret, errno);
            return false;
        }
    }
    return true;
}

namespace
{
//! A bad line of a race-engine block: its reason to the caller, else the console line.
bool BlockRefused(std::string* why, const char* reason, int ret)
{
    if (why)
        *why = reason;
    else
        printf("error reading save file ret %d errno %d\n", ret, errno);
    return false;
}
}  // namespace

// Resets the block first and fills it line by line, so after a failure it may hold the starters
// read so far. The reason goes to the caller through `why`, or to the console when that is null.
bool ReadRaceEngineBlock(FILE* f, SRaceEngineBlock& block, std::string* why)
{
    block = SRaceEngineBlock();
    int n = 0;
    int ret = std::fscanf(f, "current_time: %u\n", &block.currentTime);
    if (ret == 1)
        ret = std::fscanf(f, "starters: %d\n", &n);
    if (ret != 1)
        return BlockRefused(why, "ends before its starters line", ret);
    // Checked before the reserve, where a negative count would turn into a huge unsigned one.
    if (n < 0 || n > MAX_SAVED_STARTERS)
        return BlockRefused(why, "has a starter count out of range", ret);
    block.starters.reallocate(static_cast<u32>(n));
    for (int j = 0; j < n; ++j)
    {
        int position = 0;
        SStarterRecord r;
        ret = std::fscanf(f, "starter[%d]: %d", &position, &r.num);
        // The position in brackets is read only to get past it; the order of the lines decides the
        // order of the starters.
        if (ret != 2)
            return BlockRefused(why, "ends before all its starter lines", ret);
        ret = std::fscanf(f, "%u %u %u %u %u %u %u %d %f %f %f\n", &r.lastStageTime,
                          &r.stagePenalty, &r.overallTime, &r.totalPenalty, &r.countdown,
                          &r.startTime, &r.runTime, &r.progress, &r.posX, &r.posZ,
                          &r.routeDistance);
        if (ret != 11)
            return BlockRefused(why, "has a starter line cut short", ret);
        block.starters.push_back(r);
    }
    return true;
}

bool RaceEngine::Load(FILE* f, scene::ISceneManager* smgr_)
{
    SRaceEngineBlock block;
    // The whole block is parsed before the engine is touched, so an unreadable one leaves the
    // current starters as they are.
    if (!ReadRaceEngineBlock(f, block))
        return false;
    return LoadBlock(block, smgr_);
}

bool RaceEngine::LoadBlock(const SRaceEngineBlock& block, scene::ISceneManager* smgr_)
{
    currentTime = block.currentTime;
    for (u32 i = 0; i < starters.size(); ++i)
        delete starters[i];
    starters.clear();
    drivingStarters.clear();
    for (u32 j = 0; j < block.starters.size(); ++j)
    {
        const SStarterRecord& r = block.starters[j];
        // Records name competitors by number, and the lookup goes through the overall standings.
        // An unknown number ends the load with the starters of the earlier records already in
        // place.
        SCompetitor* c = FindCompetitor(overallStandings, r.num);
        if (!c)
        {
            printf("error reading save file num %d not found in raceState\n", r.num);
            return false;
        }
        // The delay of 60 is only a placeholder, as the saved countdown replaces it below.
        SStarter* s = new SStarter(smgr_, bigWorld, this, c, 60, j);
        c->lastStageTime = r.lastStageTime;
        c->stagePenalty = r.stagePenalty;
        c->overallTime = r.overallTime;
        c->totalPenalty = r.totalPenalty;
        s->countdown = r.countdown;
        s->startTime = r.startTime;
        s->runTime = r.runTime;
        // A negative saved progress is raised to 0, the first route point.
        s->progress = r.progress < 0 ? 0 : r.progress;
        s->posX = r.posX;
        s->posZ = r.posZ;
        s->routeDistance = r.routeDistance;
        starters.push_back(s);
        // A stage time of 0 means not finished. The time was restored above, which AddFinisher
        // needs for the place.
        if (c->lastStageTime != 0)
            AddFinisher(c);
    }
    return true;
}
