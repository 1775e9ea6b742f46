// Driven against simulated rivals: does a rival near the camera, driving a pooled car, cover the
// stage's AI route at the pace that its strength gives it in the simulation?
//
// For each sample stage, vehicle type and strength, one rival starts on the real stage world (tiles
// streamed around it as the frame loop does) with the camera following its car, and races up to
// DRIVE_SECONDS race seconds of game time (16 ms frames of one 0.015 s physics step each). The
// baseline of the same run is the simulation itself: the route distance per race second that the
// rival's speed factor gives over the same seconds (its strength and its bonuses as drawn). The
// table shows both in route units per race second, their ratio, the longest time the car went
// without progress along the route, and the stuck penalties. Goal: every ratio within 0.8-1.2 and
// no car without progress for longer than 10 s. The last rows have a rally car standing on the
// route PARKED_AHEAD units ahead of where the rival took its car: the rival goes past it, and
// "pushed" says how far it moved the standing car (0 when it kept clear; goal: at most MOVED).
//
// Not a Google Benchmark timing: the figures are paces, not times. Run: build/bench/bench_rival_pace
// from the source folder (it reads data/); `--quick` drives 60 s per case.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <irrlicht.h>

#include <unistd.h>

#include "Newton.h"
#include "../tests/stage_types.h"
#include "race/RaceEngine.h"
#include "race/competitors.h"
#include "race/gameplay.h"
#include "race/race_rules.h"
#include "shell/base/frame_timing.h"
#include "shell/base/globals.h"
#include "shell/base/settings.h"
#include "vehicle/CVehiclePool.h"
#include "vehicle/NewtonRaceCar.h"
#include "vehicle/materials.h"
#include "world/BigTerrain.h"
#include "world/MyRoad.h"
#include "world/OffsetManager.h"
#include "world/pools.h"

using namespace irr;

namespace
{
int DRIVE_SECONDS = 300;
//! Route units between the rival's take and the car standing on its way, in the last rows.
constexpr float PARKED_AHEAD = 250.0f;
//! Units the standing car may settle on its wheels and still count as untouched.
constexpr float MOVED = 0.05f;

struct SResult
{
    float driven = 0.0f;     //!< route units per race second while driven
    float simulated = 0.0f;  //!< route units per race second the speed factor gave meanwhile
    float noProgress = 0.0f; //!< longest race time without 10 units of route progress
    u32 penalty = 0;         //!< stuck and repair penalties while driven
    float pushed = -1.0f;    //!< how far the standing car was moved; -1 without one
    int seconds = 0;
    bool drove = false;
};

//! Distance along the route of the point nearest to p on the segment that ends at point i.
float RouteDistanceAt(const core::array<SRoutePoint>& pts, int i, float x, float z)
{
    if (i <= 0 || i >= static_cast<int>(pts.size()))
        return i <= 0 ? 0.0f : pts[pts.size() - 1].distance;
    const SRoutePoint& a = pts[i - 1];
    const SRoutePoint& b = pts[i];
    const float dx = b.x - a.x, dz = b.z - a.z;
    const float len2 = dx * dx + dz * dz;
    float t = len2 > 0.0f ? ((x - a.x) * dx + (z - a.z) * dz) / len2 : 1.0f;
    t = core::clamp(t, 0.0f, 1.0f);
    return a.distance + (b.distance - a.distance) * t;
}

class Bench
{
public:
    Bench()
    {
        device = createDevice(video::EDT_NULL);
        device->getLogger()->setLogLevel(ELL_NONE);
        smgr = device->getSceneManager();
        driver = device->getVideoDriver();
        world = NewtonCreate(nullptr, nullptr);
        SetupMaterials(world, nullptr);
        offsetManager = new OffsetManager();
        ReadStageTypes(device, smgr, driver, world);
        pool = new CVehiclePool(device, smgr, driver, world, nullptr, "data/vehicles/vehicle_list.txt");
        vehiclePool = pool;
        ReadStageList("data/gameplay/gameplay.txt", device, driver, smgr, device->getGUIEnvironment(),
                      world, nullptr);
    }
    ~Bench()
    {
        delete pool;
        vehiclePool = nullptr;
        ReleaseStageTypes();
        ReleaseGameplay();
        offsetManager->Clear();
        delete offsetManager;
        offsetManager = nullptr;
        CleanupMaterials(world);
        NewtonDestroy(world);
        device->drop();
    }

    //! Parks a rally car on the route at route distance d (absolute place, on the ground).
    NewtonRaceCar* Park(const core::array<SRoutePoint>& pts, float d, BigTerrain* stageWorld)
    {
        u32 i = 1;
        while (i + 1 < pts.size() && pts[i].distance < d)
            ++i;
        const SRoutePoint& a = pts[i - 1];
        const SRoutePoint& b = pts[i];
        const float span = b.distance - a.distance;
        const float f = span > 0.0f ? core::clamp((d - a.distance) / span, 0.0f, 1.0f) : 0.0f;
        const core::vector3df at(a.x + (b.x - a.x) * f, 0.0f, a.z + (b.z - a.z) * f);
        NewtonRaceCar* c = pool->TakeCar(0);
        if (!c)
            return nullptr;
        const core::vector3df place(at.X, stageWorld->GetHeight(at.X, at.Z) + 1.7f, at.Z);
        c->Activate(place - offsetManager->GetOffset(), core::vector3df(0, DirectionAngle(b.x - a.x, b.z - a.z), 0),
                    "", "", "", stageWorld->frictionMulti, nullptr, nullptr, stageWorld->waterHeight, true, 0, 0.5f,
                    0.28572f, 0.33334f, 0.33334f);
        c->SetHandbrake(1.0f);
        return c;
    }

    SResult Run(int stageIndex, int type, int strength, unsigned seed, bool parkOne = false)
    {
        SResult r;
        const SStage* stage = stages[stageIndex];
        BigTerrain* stageWorld = new BigTerrain(stage->path, device, smgr, driver, world, stage->aiStageTime,
                                                stage->stageTime, nullptr, nullptr, stageIndex);
        bigWorld = stageWorld;
        SCompetitor rival(1, "Rival", "R", "R", "T", type, strength, true);
        ClearStandings();
        stageStandingsCompetitors.push_back(&rival);
        std::srand(seed);
        RaceEngine* engine = new RaceEngine(smgr, stageWorld, stageIndex);
        SStarter* s = engine->starters[0];
        s->startBonus = 0.0f;  // no start-position handicap
        const core::array<SRoutePoint>& pts = engine->route.points;

        // Up to the start; its first simulated second puts it on the route.
        while (s->startTime == 0)
            engine->Update(0, core::vector3df(0, 0, 0), nullptr, 0);
        const core::vector3df far(-1.0e7f, 0, -1.0e7f);
        u32 now = 1000000;
        engine->Update(now, far, nullptr, 1);
        core::vector3df camera(s->posX, 0, s->posZ);
        offsetManager->UpdateOffset(camera, true);
        stageWorld->Update(camera.X, camera.Z, density_objects, true, false);

        float taken = -1.0f, takenAt = 0.0f, lastDist = 0.0f, best = 0.0f, bestAt = 0.0f;
        NewtonRaceCar* parked = nullptr;
        core::vector3df parkedAt;
        double simSum = 0.0;
        u32 penaltyAtTake = 0, raceSecondAtTake = 0;
        int frames = 0;
        const int lastFrame = DRIVE_SECONDS * 1000 / static_cast<int>(STEP_MS);
        for (; frames < lastFrame && s->runTime == 0; ++frames)
        {
            now += STEP_MS;
            const u32 before = engine->currentTime;
            engine->Update(now, camera, nullptr, 1);
            if (engine->currentTime != before && taken >= 0.0f)
                simSum += s->speedFactor;
            physicsStepsLeft = 1;
            pool->ApplyInputs();
            NewtonUpdate(world, STEP_SECONDS);
            if (!s->aiCar)
            {
                if (taken >= 0.0f)
                    break;  // gave the car back
                continue;
            }
            const core::vector3df p = s->aiCar->GetMatrix().getTranslation() + offsetManager->GetOffset();
            const float t = frames * STEP_MS / 1000.0f;
            const float d = RouteDistanceAt(pts, s->progress, p.X, p.Z);
            if (taken < 0.0f)
            {
                taken = t;
                takenAt = d;
                best = d;
                bestAt = t;
                penaltyAtTake = rival.stagePenalty;
                raceSecondAtTake = engine->currentTime;
                if (parkOne)
                    parked = Park(pts, d + PARKED_AHEAD, stageWorld);
            }
            if (parked && t - taken < 2.0f)
                parkedAt = parked->GetMatrix().getTranslation() + offsetManager->GetOffset();  // settling
            lastDist = d;
            if (d > best + 10.0f)
            {
                r.noProgress = std::max(r.noProgress, t - bestAt);
                best = d;
                bestAt = t;
            }
            r.noProgress = std::max(r.noProgress, t - bestAt);
            camera = p;
            offsetManager->UpdateOffset(camera, false);
            stageWorld->Update(camera.X, camera.Z, density_objects, false, false);
            stageWorld->PumpLoadRequests();
        }
        if (taken >= 0.0f)
        {
            r.drove = true;
            const float t = frames * STEP_MS / 1000.0f - taken;
            r.seconds = static_cast<int>(t);
            const float covered = (s->runTime != 0 ? pts[pts.size() - 1].distance : lastDist) - takenAt;
            r.driven = t > 0.0f ? covered / t : 0.0f;
            const int simSeconds = std::max(1, static_cast<int>(engine->currentTime - raceSecondAtTake));
            r.simulated = static_cast<float>(simSum / simSeconds);
            r.penalty = rival.stagePenalty - penaltyAtTake;
        }
        if (parked)
        {
            const core::vector3df moved = parked->GetMatrix().getTranslation() + offsetManager->GetOffset() - parkedAt;
            r.pushed = core::vector2df(moved.X, moved.Z).getLength();
            pool->ReturnCar(parked);
        }
        delete engine;
        ClearStandings();
        bigWorld = nullptr;
        delete stageWorld;
        offsetManager->Clear();
        return r;
    }

    IrrlichtDevice* device = nullptr;
    scene::ISceneManager* smgr = nullptr;
    video::IVideoDriver* driver = nullptr;
    NewtonWorld* world = nullptr;
    CVehiclePool* pool = nullptr;
};
}  // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--quick") == 0)
            DRIVE_SECONDS = 60;
    std::filesystem::current_path(MARONT_SOURCE_DIR);
    use_threads = false;
    difficulty = 0;
    show_names = false;
    // The stage worlds and cars print their loading; the table is what this prints.
    std::fflush(stdout);
    FILE* console = fdopen(dup(fileno(stdout)), "w");
    std::freopen("/dev/null", "w", stdout);
    {
        Bench bench;
        std::fprintf(console, "rival pace, route units per race second (%d s driven per case)\n", DRIVE_SECONDS);
        std::fprintf(console, "%-12s %-13s %8s %8s %9s %6s %12s %8s\n", "stage", "vehicle", "strength",
                     "driven", "simulated", "ratio", "no progress", "penalty");
        const char* stageNames[2] = {"test stage", "long stage"};
        int outside = 0;
        for (int stage = 0; stage < 2; ++stage)
            for (int type = 0; type < bench.pool->GetTypeCount() && type < 2; ++type)
                for (int strength : {72, 88, 104})
                {
                    const SResult r = bench.Run(stage, type, strength, 1234u + strength);
                    const core::stringc name(bench.pool->GetTypeName(type).c_str());
                    const float ratio = r.simulated > 0.0f ? r.driven / r.simulated : 0.0f;
                    if (!r.drove || ratio < 0.8f || ratio > 1.2f || r.noProgress > 10.0f)
                        ++outside;
                    std::fprintf(console, "%-12s %-13s %8d %8.1f %9.1f %6.2f %10.1f s %6u s%s\n",
                                 stageNames[stage], name.c_str(), strength, r.driven, r.simulated, ratio,
                                 r.noProgress, r.penalty, r.drove ? "" : "  (never drove)");
                    std::fflush(console);
                }
        std::fprintf(console, "\nwith a rally car standing on the route %.0f units ahead of the take\n", PARKED_AHEAD);
        std::fprintf(console, "%-12s %-13s %8s %8s %9s %6s %12s %8s %8s\n", "stage", "vehicle", "strength",
                     "driven", "simulated", "ratio", "no progress", "penalty", "pushed");
        for (int stage = 0; stage < 2; ++stage)
            for (int type = 0; type < bench.pool->GetTypeCount() && type < 2; ++type)
            {
                const int strength = 104;
                const SResult r = bench.Run(stage, type, strength, 1234u + strength, true);
                const core::stringc name(bench.pool->GetTypeName(type).c_str());
                const float ratio = r.simulated > 0.0f ? r.driven / r.simulated : 0.0f;
                if (!r.drove || ratio < 0.8f || ratio > 1.2f || r.noProgress > 10.0f || r.pushed < 0.0f || r.pushed > MOVED)
                    ++outside;
                std::fprintf(console, "%-12s %-13s %8d %8.1f %9.1f %6.2f %10.1f s %6u s %6.2f%s\n",
                             stageNames[stage], name.c_str(), strength, r.driven, r.simulated, ratio, r.noProgress,
                             r.penalty, r.pushed, r.pushed < 0.0f ? "  (no car parked)" : "");
                std::fflush(console);
            }
        std::fprintf(console, "%d case(s) outside the goal (ratio 0.8-1.2, no progress <= 10 s, pushed <= %.2f)\n",
                     outside, MOVED);
    }
    std::fclose(console);
    return 0;
}
