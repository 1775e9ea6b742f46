// Saved games: the game lines, then the race engine's block.
//
// A file is one "key: value" line per field of SGameState (floats with six decimals), one
// "cptimes[i]: a b" line per checkpoint, "race_engine: 1" and the race engine's block
// (RaceEngine::Save). Writer and reader use the same formats in the same order.

#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "CHeightMap.h"
#include "os_file.h"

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
// Relative to the working directory. The background save, SaveTempState, LoadTempState and
// DeleteTempState all work on this one file, so each of them waits for a running write first.
const char* const TEMP_STATE_FILE = "savegames/tmp_state.txt";

//! Checkpoint lines beyond this are refused before anything is allocated.
constexpr u32 MAX_SAVED_CHECKPOINTS = 100000;

// Serves fprintf and fscanf alike, 24 values in all. Adding, removing or moving a line means
// changing the argument lists in WriteGameStateLines and ReadGameStateLines, and the count of 24
// the reader expects.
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
    // A bare file name, or one directly under the root, has no folder to make.
    if (!slash || slash == path)
        return;
    const std::string folder(path, static_cast<size_t>(slash - path));
    // Makes one level only: "savegames/tmp_state.txt" gives "savegames". The result is ignored
    // because an existing folder is the usual case; a real failure shows up when the file is
    // opened.
    mkdir(folder.c_str(), 0755);
}

//! Heights a saved car may stand at below the ground's lowest and above its highest point.
constexpr float HEIGHT_MARGIN = 1000.0f;

// Needed because fscanf's %f also accepts "nan" and "inf", so a value that parsed may still be
// unusable.
bool Finite(const core::vector3df& v)
{
    return std::isfinite(v.X) && std::isfinite(v.Y) && std::isfinite(v.Z);
}

// Both edges count as on the map. A NaN coordinate fails every comparison and so is off it.
bool OnTheMap(float x, float z, const SStageExtent& e)
{
    return x >= 0.0f && x <= e.width && z >= 0.0f && z <= e.depth;
}

bool InOptionRange(float v)
{
    return v >= 0.0f && v <= 1.0f;  // false for NaN too
}

//! The one console line of a refused saved game: its path, "refused" and the reason; false.
bool Refuse(const char* path, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Returns false every time, so a check can print its reason and leave in a single return
// statement.
bool Refuse(const char* path, const char* format, ...)
{
    std::printf("savegame %s refused: ", path);
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
    std::printf("\n");
    return false;
}

//! The consistency rules of a parsed saved game against the stage it names; false with the
//! refusal line of the first fault.
bool CheckSavedGame(const char* path, const SGameState& s, const SRaceEngineBlock& block,
                    const SStageExtent& extent)
{
    // Has to come before the map test: a NaN height would pass both Y comparisons below, since
    // each of them is false for NaN.
    if (!Finite(s.carpos) || !Finite(s.carrot))
        return Refuse(path, "the car's position or rotation is not a number");
    if (!OnTheMap(s.carpos.X, s.carpos.Z, extent) || s.carpos.Y < -HEIGHT_MARGIN ||
        s.carpos.Y > extent.top + HEIGHT_MARGIN)
        return Refuse(path, "the car's position %g, %g is off the stage map", s.carpos.X, s.carpos.Z);
    const float multis[4] = {s.car_pressure_multi, s.car_ss_multi, s.car_sd_multi, s.car_sl_multi};
    for (float m : multis)
        if (!InOptionRange(m))
            return Refuse(path, "a car set-up value %g is outside 0 to 1", m);
    // The reader fills both lists in step from cpsize, so this compares the file's checkpoint
    // count with that of the stage map.
    if (s.cpTime.size() != extent.checkpoints || s.cpTimed.size() != extent.checkpoints)
        return Refuse(path, "it has %u checkpoints, the stage %u", s.cpTime.size(), extent.checkpoints);
    // cps counts the checkpoints still to pass, so the full number is valid (none passed yet) and
    // so is 0.
    if (s.cps < 0 || static_cast<u32>(s.cps) > extent.checkpoints)
        return Refuse(path, "%d checkpoints left of %u", s.cps, extent.checkpoints);
    for (u32 i = 0; i < block.starters.size(); ++i)
    {
        const SStarterRecord& r = block.starters[i];
        if (!std::isfinite(r.posX) || !std::isfinite(r.posZ) || !std::isfinite(r.routeDistance))
            return Refuse(path, "starter %u has a position or route distance that is not a number", i);
        if (!OnTheMap(r.posX, r.posZ, extent))
            return Refuse(path, "starter %u stands off the stage map", i);
        if (!FindEntrant(r.num))
            return Refuse(path, "competitor %d of starter %u is not in the competitor list", r.num, i);
        // Compares with the earlier starters only, which meets every pair once: starter 2 is
        // checked against 0 and 1.
        for (u32 j = 0; j < i; ++j)
            if (block.starters[j].num == r.num)
                return Refuse(path, "competitor %d starts twice", r.num);
    }
    return true;
}

//! Fills the saved-game record from the running stage.
void FillGameState(SGameState& s)
{
    s.carpos = car->GetMatrix().getTranslation();
    // Only the heading is kept; pitch and roll are stored as 0.
    s.carrot.set(0, car->GetHeading(), 0);
    // The race fields not set in this function, such as cps, penality and the checkpoint times,
    // are left to the stage world.
    bigWorld->SaveState(&s);
    s.time_offset = static_cast<int>(lastPhysicsTime - dayStartTime);
    s.current_stage = loadedStage;
    s.global_time = globalTime;
    s.car_type = carType;
    s.view_num = viewNum;
    s.car_dirt = car->dirtLevel;
    s.car_dirt_delta = static_cast<int>(dirtTimer);
    s.use_dyn_cam = useDynCam;
    s.car_pressure_multi = tyrePressureMulti;
    s.car_ss_multi = springMulti;
    s.car_sd_multi = damperMulti;
    s.car_sl_multi = suspensionLengthMulti;
}

//! The whole saved game into an open file; false with the console line of the failed write.
bool WriteSavedGame(FILE* f, const char* path, const SGameState& s)
{
    // Without an offset manager the car's position is already the one to store, so a zero offset
    // is added.
    const core::vector3df offset = offsetManager ? offsetManager->GetOffset() : core::vector3df(0, 0, 0);
    int ret = 0;
    // Each step runs only if the one before succeeded, so the first failure ends the writing and
    // is reported once at the end.
    bool ok = WriteGameStateLines(f, s, offset, ret);
    if (ok)
    {
        // With no race engine the flag is 0 and no block follows; ReadSavedGame refuses a file
        // with that flag.
        ret = std::fprintf(f, "race_engine: %d\n", raceEngine ? 1 : 0);
        ok = ret >= 0;
    }
    if (ok && raceEngine)
        ok = raceEngine->Save(f);
    if (!ok)
        printf("error writing %s ret %d errno %d\n", path, ret, errno);
    return ok;
}

}  // namespace

bool ReadStageExtent(const char* stagePath, SStageExtent& out)
{
    // Cleared first, so a failed read leaves default values and not those of an earlier stage.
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
    // "a.hm" has its dot third from the end and is text; "a.hgt" has not and is binary. The size
    // test comes first because the unsigned index would wrap on a shorter name.
    const bool text = hm.size() >= 3 && hm[hm.size() - 3] == '.';
    CHeightMap* map = createHeightMap();
    const bool loaded = text ? map->loadText(hm.c_str(), nullptr) : map->loadBinary(hm.c_str(), nullptr);
    // The sizes must be taken before drop() gives up the map. Integer division counts whole tiles,
    // so a map smaller than one tile gives 0 and is refused below.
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
    // The absolute value keeps the top positive for a negative scale: -0.02 gives 1310.7.
    out.top = 65535.0f * std::fabs(data.vscale);
    return true;
}

bool WriteGameStateLines(FILE* f, const SGameState& s, const core::vector3df& offset, int& ret)
{
    // X and Z get the world offset, Y a fixed 1.7 and not offset.Y, so a height of 10 is written
    // as 11.700000. The reader takes none of this off again: a loaded carpos is the shifted
    // position.
    ret = std::fprintf(f, GAME_LINES, s.carpos.X + offset.X, s.carpos.Y + 1.7f, s.carpos.Z + offset.Z,
                       s.carrot.X, s.carrot.Y, s.carrot.Z, s.current_time, s.cps, s.penality,
                       s.started ? 1u : 0u, s.ended ? 1u : 0u, s.cpTime.size(), s.time_offset,
                       s.current_stage, s.global_time, s.car_type, s.view_num, s.car_dirt,
                       s.car_dirt_delta, s.use_dyn_cam ? 1 : 0, s.car_pressure_multi, s.car_ss_multi,
                       s.car_sd_multi, s.car_sl_multi);
    // fprintf returns characters written, not values. A complete block is far longer than 23
    // characters, while a failed write returns a negative number.
    if (ret <= 23)
        return false;
    for (u32 i = 0; i < s.cpTime.size(); ++i)
    {
        // Times pass through int both ways, and the reader's cast back to u32 restores them:
        // 4294967295 is written as -1 and read as 4294967295. A missing cpTimed entry is written
        // as 0.
        ret = std::fprintf(f, "cptimes[%d]: %d %d\n", static_cast<int>(i), static_cast<int>(s.cpTime[i]),
                           static_cast<int>(i < s.cpTimed.size() ? s.cpTimed[i] : 0));
        if (ret <= 2)
            return false;
    }
    return true;
}

namespace
{
//! The running stage's saved game as text, made in memory; false with the console line of a
//! failed write.
bool MakeSavedGameText(const char* path, std::string& text)
{
    // The record is kept and refilled by later saves until LoadGame deletes it.
    if (!gameState)
        gameState = new SGameState();
    FillGameState(*gameState);
    char* buffer = nullptr;
    size_t size = 0;
    FILE* f = open_memstream(&buffer, &size);
    if (!f)
    {
        printf("error writing %s ret %d errno %d\n", path, -1, errno);
        return false;
    }
    const bool ok = WriteSavedGame(f, path, *gameState);
    // The stream must be closed before the text is copied: buffer and size are only settled by a
    // flush or close.
    std::fclose(f);
    if (ok)
        text.assign(buffer, size);
    // The memory stream allocates the buffer and leaves it to the caller, so it is freed after a
    // failed write too.
    std::free(buffer);
    return ok;
}

//! Replaces the file with the text; the old file stays until the new one is whole and on the
//! disk. False with a console line.
bool WriteSavedGameText(const std::string& path, const std::string& text)
{
    MakeParentFolder(path.c_str());
    // Set inside the callback, which tells a file that never opened from one whose write failed.
    bool opened = false;
    const bool ok = OsWriteFileDurably(path.c_str(), [&](FILE* f) {
        opened = true;
        return std::fwrite(text.data(), 1, text.size(), f) == text.size();
    });
    if (!opened)
        printf("savegame file unable to open for save: %s\n", path.c_str());
    else if (!ok)
        printf("error writing %s ret %d errno %d\n", path.c_str(), -1, errno);
    return ok;
}

//! The automatic state's write off the frame: one at a time on a thread of its own. Every other
//! use of the saved-game files waits for it first, so writes land in order and a delete is last.
class CBackgroundSave
{
public:
    // Destroying a std::thread that is still joinable ends the program, so the last write is
    // joined here.
    ~CBackgroundSave() { Wait(); }
    // Takes both strings by value and moves them into the thread, which then shares no game state
    // with the frame. The wait is required: assigning to a joinable thread would end the program.
    void Start(std::string path, std::string text)
    {
        Wait();
        thread = std::thread([path = std::move(path), text = std::move(text)] {
            if (WriteSavedGameText(path, text))
                printf("automatic state written at a checkpoint: %s\n", path.c_str());
        });
    }
    // Returns at once when nothing was started or it was already joined, else blocks until the
    // write is done. The thread member has no lock, so Start and Wait belong to one calling
    // thread.
    void Wait()
    {
        if (thread.joinable())
            thread.join();
    }

private:
    std::thread thread;
};

CBackgroundSave backgroundSave;

//! The stage world and its checkpoints left when the automatic state last looked.
const BigTerrain* checkpointWorld = nullptr;
// Only meaningful together with checkpointWorld; a count from another world is not compared.
int checkpointsLeft = 0;
}  // namespace

// Having nothing to save counts as success, so true does not prove that a file was written. The
// text is complete in memory before the file is touched.
bool SaveGame(const char* path)
{
    backgroundSave.Wait();
    if (!car || !bigWorld)
    {
        printf("There is nothing to save into the save game.\n");
        return true;
    }
    std::string text;
    return MakeSavedGameText(path, text) && WriteSavedGameText(path, text);
}

// The state is captured on the calling thread and only the disk write runs in the background. True
// means the write was started; its failure appears only on the console.
bool SaveTempStateInBackground()
{
    backgroundSave.Wait();
    if (!car || !bigWorld)
        return false;
    std::string text;
    if (!MakeSavedGameText(TEMP_STATE_FILE, text))
        return false;
    backgroundSave.Start(TEMP_STATE_FILE, std::move(text));
    return true;
}

void WaitForBackgroundSave() { backgroundSave.Wait(); }

bool AutoSaveAtCheckpoint()
{
    if (!car || !bigWorld)
    {
        // Forgetting the world makes the next one start with a fresh count, even if it is
        // allocated at the same address.
        checkpointWorld = nullptr;
        return false;
    }
    // Going from 5 left to 4 saves; an unchanged count does not. The first look at a new world
    // only records its count.
    const bool passed = bigWorld == checkpointWorld && bigWorld->cpsLeft < checkpointsLeft;
    // Both values are updated before saving, so a failed save is not tried again until the next
    // checkpoint.
    checkpointWorld = bigWorld;
    checkpointsLeft = bigWorld->cpsLeft;
    return passed && SaveTempStateInBackground();
}

bool ReadGameStateLines(FILE* f, const char* path, SGameState& s, int& raceEngineFlag)
{
    // fscanf needs real integers to write to, so the flags are read here and turned into bools
    // afterwards.
    u32 started = 0, ended = 0, cpsize = 0;
    int dyn = 0;
    int ret = std::fscanf(f, GAME_LINES, &s.carpos.X, &s.carpos.Y, &s.carpos.Z, &s.carrot.X,
                          &s.carrot.Y, &s.carrot.Z, &s.current_time, &s.cps, &s.penality, &started,
                          &ended, &cpsize, &s.time_offset, &s.current_stage, &s.global_time,
                          &s.car_type, &s.view_num, &s.car_dirt, &s.car_dirt_delta, &dyn,
                          &s.car_pressure_multi, &s.car_ss_multi, &s.car_sd_multi, &s.car_sl_multi);
    // fscanf stops at the first key or value that does not match, so ret tells how far it got. An
    // empty file gives -1, shown as 0.
    if (ret < 24)
        return Refuse(path, "its game lines end after %d of 24 values", ret < 0 ? 0 : ret);
    if (cpsize > MAX_SAVED_CHECKPOINTS)
        return Refuse(path, "it claims %u checkpoints", cpsize);
    s.started = started != 0;
    s.ended = ended != 0;
    s.use_dyn_cam = dyn != 0;
    s.cpTime.clear();
    s.cpTimed.clear();
    for (u32 i = 0; i < cpsize; ++i)
    {
        int index = 0, a = 0, b = 0;
        // The index is read only to get past it; the order of the lines decides which checkpoint a
        // time belongs to.
        ret = std::fscanf(f, "cptimes[%d]: %d %d\n", &index, &a, &b);
        if (ret < 3)
            return Refuse(path, "checkpoint line %u of %u does not read", i + 1, cpsize);
        s.cpTime.push_back(static_cast<u32>(a));
        s.cpTimed.push_back(static_cast<u32>(b));
    }
    raceEngineFlag = 0;
    ret = std::fscanf(f, "race_engine: %d\n", &raceEngineFlag);
    if (ret < 1)
        return Refuse(path, "its race_engine line does not read");
    return true;
}

// The three reads consume the stream in file order and cannot be swapped. When given, extents is
// indexed by stage number and spares reading the map from disk, so it needs an entry for the stage
// the file names.
bool ReadSavedGame(FILE* f, const char* path, SGameState& parsed, SRaceEngineBlock& block,
                   const SStageExtent* extents)
{
    int flag = 0;
    if (!ReadGameStateLines(f, path, parsed, flag))
        return false;
    if (flag != 1)
        return Refuse(path, "it holds no race engine");
    std::string why;
    if (!ReadRaceEngineBlock(f, block, &why))
        return Refuse(path, "its race engine block %s", why.c_str());
    const int stage = parsed.current_stage;
    // The sign is tested before the cast, and a slot in the list may be null.
    if (stage < 0 || stage >= MAX_STAGES || static_cast<u32>(stage) >= stages.size() || !stages[stage])
        return Refuse(path, "it names stage %d, which is not in the stage list", stage);
    SStageExtent read;
    if (!extents && !ReadStageExtent(stages[stage]->path, read))
        return Refuse(path, "the map of stage %d does not read", stage + 1);
    return CheckSavedGame(path, parsed, block, extents ? extents[stage] : read);
}

bool LoadGame(const char* path)
{
    // Otherwise the file could be opened while an older automatic state is still being written.
    backgroundSave.Wait();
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
    // The vehicle type is checked here and not in ReadSavedGame, since it depends on the vehicle
    // pool.
    if (!vehiclePool || parsed.car_type < 0 || parsed.car_type >= vehiclePool->GetTypeCount())
        return Refuse(path, "vehicle type %d does not exist", parsed.car_type);
    // The last step that can refuse. It comes after all other checks so that no car is reserved
    // for a file that is then rejected.
    if (!ReservePlayerCar(parsed.car_type))
        return Refuse(path, "no car of vehicle type %d is free", parsed.car_type);

    // Commit: the new race engine replaces the running one.
    delete gameState;
    gameState = new SGameState(parsed);
    delete raceEngine;
    raceEngine = nullptr;
    ClearStandings();
    delete loadedRaceEngine;
    loadedRaceEngine = new RaceEngine(GameSceneManager(), bigWorld, stage);
    // Both standings start as the same list, the competitors followed by the player if there is
    // one.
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
    // CheckSavedGame does not limit this value, so it is clamped here. Dividing by 14 gives 0 to
    // 1: a saved 7 becomes 0.5, a saved 20 becomes 1.
    savedCarDirt = core::clamp(gameState->car_dirt, 0, 14);
    dirtLevel = static_cast<float>(savedCarDirt) / 14.0f;
    // Comes after the globals are restored and before the record is deleted, as it is handed that
    // record.
    StartStage(stage, gameState);
    delete gameState;
    gameState = nullptr;
    return true;
}

bool SaveTempState() { return SaveGame(TEMP_STATE_FILE); }
bool LoadTempState() { return LoadGame(TEMP_STATE_FILE); }
// Without the wait, a write still running could put the file back after its removal. A file that
// does not exist is no error here.
void DeleteTempState()
{
    backgroundSave.Wait();
    std::remove(TEMP_STATE_FILE);
}
