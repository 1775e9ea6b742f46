// Saved games: the game lines, then the race engine's block.
//
// A file is one "key: value" line per field of SGameState (floats with six decimals), one
// "cptimes[i]: a b" line per checkpoint, "race_engine: 1" and the race engine's block
// (RaceEngine::Save). Writer and reader use the same formats in the same order.

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <string>

#include "CHeightMap.h"

#include "race/RaceEngine.h"
#include "race/competitors.h"
#include "race/gameplay.h"
#include "shell/base/clocks.h"
#include "shell/base/globals.h"
#include "shell/base/settings.h"
#include "vehicle/CVehiclePool.h"
#include "vehicle/NewtonRaceCar.h"
#include "world/BigTerrain.h"
#include "world/OffsetManager.h"

using namespace irr;

namespace
{
const char* const TEMP_STATE_FILE = "savegames/tmp_state.txt";

//! Checkpoint lines beyond this are refused before anything is allocated.
constexpr u32 MAX_SAVED_CHECKPOINTS = 100000;

const char* const GAME_LINES =
    "carpos: %f %f %f\n"
    "carrot: %f %f %f\n"
    "current_time: %u\n"
    "cps: %d\n"
    "penality: %u\n"
    "started: %u\n"
    "ended: %u\n"
    "cpsize: %u\n"
    "time_offset: %d\n"
    "current_stage: %d\n"
    "global_time: %u\n"
    "car_type: %d\n"
    "view_num: %d\n"
    "car_dirt: %d\n"
    "car_dirt_delta: %d\n"
    "use_dyn_cam: %d\n"
    "car_pressure_multi: %f\n"
    "car_ss_multi: %f\n"
    "car_sd_multi: %f\n"
    "car_sl_multi: %f\n";

//! Makes the folder of `path` when it has one.
void MakeParentFolder(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    if (!slash || slash == path)
        return;
    const std::string folder(path, static_cast<size_t>(slash - path));
    mkdir(folder.c_str(), 0755);
}

//! Heights a saved car may stand at below the ground's lowest and above its highest point.
constexpr float HEIGHT_MARGIN = 1000.0f;

bool Finite(const core::vector3df& v)
{
    return std::isfinite(v.X) && std::isfinite(v.Y) && std::isfinite(v.Z);
}

bool OnTheMap(float x, float z, const SStageExtent& e)
{
    return x >= 0.0f && x <= e.width && z >= 0.0f && z <= e.depth;
}

bool InOptionRange(float v)
{
    return v >= 0.0f && v <= 1.0f;  // false for NaN too
}

//! The consistency rules of a parsed saved game against the stage it names; false with the
//! console line of the first fault.
bool CheckSavedGame(const char* path, const SGameState& s, const SRaceEngineBlock& block,
                    const SStageExtent& extent)
{
    auto refuse = [path](const char* why, double a = 0.0, double b = 0.0) {
        printf("savegame %s refused: ", path);
        printf(why, a, b);
        printf("\n");
        return false;
    };
    if (!Finite(s.carpos) || !Finite(s.carrot))
        return refuse("the car's position or rotation is not a number");
    if (!OnTheMap(s.carpos.X, s.carpos.Z, extent) || s.carpos.Y < -HEIGHT_MARGIN ||
        s.carpos.Y > extent.top + HEIGHT_MARGIN)
        return refuse("the car's position %g, %g is off the stage map", s.carpos.X, s.carpos.Z);
    const float multis[4] = {s.car_pressure_multi, s.car_ss_multi, s.car_sd_multi, s.car_sl_multi};
    for (float m : multis)
        if (!InOptionRange(m))
            return refuse("a car set-up value %g is outside 0 to 1", m);
    if (s.cpTime.size() != extent.checkpoints || s.cpTimed.size() != extent.checkpoints)
        return refuse("it has %g checkpoints, the stage %g", s.cpTime.size(), extent.checkpoints);
    if (s.cps < 0 || static_cast<u32>(s.cps) > extent.checkpoints)
        return refuse("%g checkpoints left of %g", s.cps, extent.checkpoints);
    for (u32 i = 0; i < block.starters.size(); ++i)
    {
        const SStarterRecord& r = block.starters[i];
        if (!std::isfinite(r.posX) || !std::isfinite(r.posZ) || !std::isfinite(r.routeDistance))
            return refuse("starter %g has a position or route distance that is not a number", i);
        if (!OnTheMap(r.posX, r.posZ, extent))
            return refuse("starter %g stands off the stage map", i);
        if (!FindEntrant(r.num))
        {
            printf("error reading save file num %d not found in raceState\n", r.num);
            printf("error reading %s ret %d errno %d\n", path, 1, errno);
            return false;
        }
        for (u32 j = 0; j < i; ++j)
            if (block.starters[j].num == r.num)
                return refuse("competitor %g starts twice", r.num);
    }
    return true;
}

}  // namespace

bool ReadStageExtent(const char* stagePath, SStageExtent& out)
{
    out = SStageExtent();
    FILE* f = std::fopen(stagePath, "r");
    if (!f)
    {
        printf("big terrain file unable to open: %s\n", stagePath);
        return false;
    }
    SBigTerrainFile data;
    int failed = 0;
    const E_BIG_TERRAIN_READ read = ReadBigTerrainFile(f, data, &failed);
    std::fclose(f);
    if (read != EBTR_COMPLETE || !BigTerrainHeaderSupported(data.stHeightmapSize, data.tScale))
    {
        printf("stage map %s does not read (ret %d)\n", stagePath, failed);
        return false;
    }
    // The stage world's rule: a two-character extension is the text height-map format.
    const core::stringc& hm = data.heightmapFile;
    const bool text = hm.size() >= 3 && hm[hm.size() - 3] == '.';
    CHeightMap* map = createHeightMap();
    const bool loaded = text ? map->loadText(hm.c_str(), nullptr) : map->loadBinary(hm.c_str(), nullptr);
    const u32 tilesX = map->getWidth() / SMALLTERRAIN_HEIGHTMAP_SIZE;
    const u32 tilesZ = map->getHeight() / SMALLTERRAIN_HEIGHTMAP_SIZE;
    map->drop();
    if (!loaded || tilesX == 0 || tilesZ == 0)
    {
        printf("stage map %s: its height map %s does not read\n", stagePath, hm.c_str());
        return false;
    }
    out.checkpoints = data.checkpoints.size();
    out.width = static_cast<float>(tilesX) * TILE_SIZE;
    out.depth = static_cast<float>(tilesZ) * TILE_SIZE;
    out.top = 65535.0f * std::fabs(data.vscale);
    return true;
}

bool WriteGameStateLines(FILE* f, const SGameState& s, const core::vector3df& offset, int& ret)
{
    ret = std::fprintf(f, GAME_LINES, s.carpos.X + offset.X, s.carpos.Y + 1.7f, s.carpos.Z + offset.Z,
                       s.carrot.X, s.carrot.Y, s.carrot.Z, s.current_time, s.cps, s.penality,
                       s.started ? 1u : 0u, s.ended ? 1u : 0u, s.cpTime.size(), s.time_offset,
                       s.current_stage, s.global_time, s.car_type, s.view_num, s.car_dirt,
                       s.car_dirt_delta, s.use_dyn_cam ? 1 : 0, s.car_pressure_multi, s.car_ss_multi,
                       s.car_sd_multi, s.car_sl_multi);
    if (ret <= 23)
        return false;
    for (u32 i = 0; i < s.cpTime.size(); ++i)
    {
        ret = std::fprintf(f, "cptimes[%d]: %d %d\n", static_cast<int>(i), static_cast<int>(s.cpTime[i]),
                           static_cast<int>(i < s.cpTimed.size() ? s.cpTimed[i] : 0));
        if (ret <= 2)
            return false;
    }
    return true;
}

bool SaveGame(const char* path)
{
    if (!car || !bigWorld)
    {
        printf("There is nothing to save into the save game.\n");
        return true;
    }
    MakeParentFolder(path);
    const std::string temp = std::string(path) + ".tmp";
    FILE* f = std::fopen(temp.c_str(), "w+");
    if (!f)
    {
        printf("savegame file unable to open for save: %s\n", path);
        return false;
    }
    if (!gameState)
        gameState = new SGameState();
    SGameState* s = gameState;
    s->carpos = car->GetMatrix().getTranslation();
    s->carrot.set(0, car->GetHeading(), 0);
    bigWorld->SaveState(s);
    s->time_offset = static_cast<int>(lastPhysicsTime - dayStartTime);
    s->current_stage = loadedStage;
    s->global_time = globalTime;
    s->car_type = carType;
    s->view_num = viewNum;
    s->car_dirt = car->dirtLevel;
    s->car_dirt_delta = static_cast<int>(dirtTimer);
    s->use_dyn_cam = useDynCam;
    s->car_pressure_multi = tyrePressureMulti;
    s->car_ss_multi = springMulti;
    s->car_sd_multi = damperMulti;
    s->car_sl_multi = suspensionLengthMulti;

    const core::vector3df offset = offsetManager ? offsetManager->GetOffset() : core::vector3df(0, 0, 0);
    int ret = 0;
    bool ok = WriteGameStateLines(f, *s, offset, ret);
    if (ok)
    {
        ret = std::fprintf(f, "race_engine: %d\n", raceEngine ? 1 : 0);
        ok = ret >= 0;
    }
    if (!ok)
        printf("error writing %s ret %d errno %d\n", path, ret, errno);
    else if (raceEngine && !raceEngine->Save(f))
    {
        printf("error writing %s ret %d errno %d\n", path, ret, errno);
        ok = false;
    }
    // The new file is on the disk before it takes the old one's name.
    if (ok && (std::fflush(f) != 0 || fsync(fileno(f)) != 0))
    {
        printf("error writing %s ret %d errno %d\n", path, -1, errno);
        ok = false;
    }
    if (std::fclose(f) != 0 && ok)
    {
        printf("error writing %s ret %d errno %d\n", path, -1, errno);
        ok = false;
    }
    // The old save stays until the new one is whole.
    if (ok && std::rename(temp.c_str(), path) != 0)
    {
        printf("error writing %s ret %d errno %d\n", path, -1, errno);
        ok = false;
    }
    if (!ok)
        std::remove(temp.c_str());
    return ok;
}

bool ReadGameStateLines(FILE* f, const char* path, SGameState& s, int& raceEngineFlag)
{
    u32 started = 0, ended = 0, cpsize = 0;
    int dyn = 0;
    int ret = std::fscanf(f, GAME_LINES, &s.carpos.X, &s.carpos.Y, &s.carpos.Z, &s.carrot.X,
                          &s.carrot.Y, &s.carrot.Z, &s.current_time, &s.cps, &s.penality, &started,
                          &ended, &cpsize, &s.time_offset, &s.current_stage, &s.global_time,
                          &s.car_type, &s.view_num, &s.car_dirt, &s.car_dirt_delta, &dyn,
                          &s.car_pressure_multi, &s.car_ss_multi, &s.car_sd_multi, &s.car_sl_multi);
    if (ret < 24 || cpsize > MAX_SAVED_CHECKPOINTS)
    {
        printf("error reading %s ret %d errno %d\n", path, ret, errno);
        return false;
    }
    s.started = started != 0;
    s.ended = ended != 0;
    s.use_dyn_cam = dyn != 0;
    s.cpTime.clear();
    s.cpTimed.clear();
    for (u32 i = 0; i < cpsize; ++i)
    {
        int index = 0, a = 0, b = 0;
        ret = std::fscanf(f, "cptimes[%d]: %d %d\n", &index, &a, &b);
        if (ret < 3)
        {
            printf("error reading %s ret %d errno %d\n", path, ret, errno);
            return false;
        }
        s.cpTime.push_back(static_cast<u32>(a));
        s.cpTimed.push_back(static_cast<u32>(b));
    }
    raceEngineFlag = 0;
    ret = std::fscanf(f, "race_engine: %d\n", &raceEngineFlag);
    if (ret < 1)
    {
        printf("error reading %s ret %d errno %d\n", path, ret, errno);
        return false;
    }
    return true;
}

bool ReadSavedGame(FILE* f, const char* path, SGameState& parsed, SRaceEngineBlock& block,
                   const SStageExtent* extents)
{
    int flag = 0;
    if (!ReadGameStateLines(f, path, parsed, flag))
        return false;
    if (flag != 1)
    {
        printf("error reading %s ret %d errno %d\n", path, 1, errno);
        return false;
    }
    if (!ReadRaceEngineBlock(f, block))
    {
        // The block reports its own line first; the file's line follows, as for the flag.
        printf("error reading %s ret %d errno %d\n", path, 1, errno);
        return false;
    }
    const int stage = parsed.current_stage;
    if (stage < 0 || stage >= MAX_STAGES || static_cast<u32>(stage) >= stages.size() || !stages[stage])
    {
        printf("savegame %s names stage %d, which is not in the stage list\n", path, stage);
        return false;
    }
    SStageExtent read;
    if (!extents && !ReadStageExtent(stages[stage]->path, read))
    {
        printf("savegame %s refused: the map of stage %d does not read\n", path, stage + 1);
        return false;
    }
    return CheckSavedGame(path, parsed, block, extents ? extents[stage] : read);
}

bool LoadGame(const char* path)
{
    FILE* f = std::fopen(path, "r");
    if (!f)
    {
        printf("savegame file unable to open: %s\n", path);
        return false;
    }
    // Read and check everything before the running game is touched.
    SGameState parsed;
    SRaceEngineBlock block;
    const bool ok = ReadSavedGame(f, path, parsed, block);
    std::fclose(f);
    if (!ok)
        return false;
    const int stage = parsed.current_stage;
    if (!ReservePlayerCar(parsed.car_type))
    {
        printf("savegame %s cannot be loaded: no car of vehicle type %d\n", path, parsed.car_type);
        return false;
    }

    // Commit: the new race engine replaces the running one.
    delete gameState;
    gameState = new SGameState(parsed);
    delete raceEngine;
    raceEngine = nullptr;
    ClearStandings();
    delete loadedRaceEngine;
    loadedRaceEngine = new RaceEngine(GameSceneManager(), bigWorld, stage);
    overallStandings = competitors;
    if (playerCompetitor)
        overallStandings.push_back(playerCompetitor);
    stageStandingsCompetitors = overallStandings;
    loadedRaceEngine->LoadBlock(block, GameSceneManager());

    stageStartMode = 2;
    carType = gameState->car_type;
    globalTime = gameState->global_time;
    viewNum = gameState->view_num;
    useDynCam = gameState->use_dyn_cam;
    dirtTimer = static_cast<u32>(gameState->car_dirt_delta);
    tyrePressureMulti = gameState->car_pressure_multi;
    springMulti = gameState->car_ss_multi;
    damperMulti = gameState->car_sd_multi;
    suspensionLengthMulti = gameState->car_sl_multi;
    loadedStage = currentStage = stage;
    savedCarDirt = core::clamp(gameState->car_dirt, 0, 14);
    dirtLevel = static_cast<float>(savedCarDirt) / 14.0f;
    StartStage(stage, gameState);
    delete gameState;
    gameState = nullptr;
    return true;
}

bool SaveTempState() { return SaveGame(TEMP_STATE_FILE); }
bool LoadTempState() { return LoadGame(TEMP_STATE_FILE); }
void DeleteTempState() { std::remove(TEMP_STATE_FILE); }
