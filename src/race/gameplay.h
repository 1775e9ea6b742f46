// Race management: the stage list and the flow of a game (start, end, save, load, pause).
//
// The entry function reads the stage list at start-up (ReadStageList), starts or resumes a
// game, and ends it at shutdown (EndGame, ReleaseGameplay); the menus start, restart, pause and
// resume stages and save and load games. A stage exists while `bigWorld` is set: starting one
// always ends the previous one first, so at most one stage world, one player car (`car`) and
// one race engine (`raceEngine`) exist at a time. A stage start builds the stage world, moves
// the floating origin to the start, takes the player's car from the vehicle pool and arms the
// race engine; a start that cannot have a car is refused before the running stage is touched.
//
// Saved games (SaveGame, LoadGame) are text files of "key: value" lines followed by the race
// engine's block. A load parses and checks the whole file before it changes anything, so a bad
// or mismatched file leaves the running race as it was; a save writes a temporary file and
// renames it over the old one.
#pragma once

#include <irrlicht.h>

#include <cstdio>

#include "race/stage_state.h"
#include "shell/sound/game_sound.h"

struct NewtonWorld;
class NewtonRaceCar;
class BigTerrain;
class RaceEngine;

//! Entries of the stage list.
constexpr int MAX_STAGES = 27;

//! One record of the stage list.
struct SStage
{
    char path[256] = {};     //!< big terrain file of the stage
    char text[1024] = {};    //!< stage description
    irr::u32 aiStageTime = 0;
    irr::u32 stageTime = 0;  //!< sum of the AI stage times of this and the earlier records
};

//! One saved game in memory: what StartStage needs to continue a stage.
struct SGameState
{
    irr::core::vector3df carpos;  //!< absolute position read from a file; car translation when saving
    irr::core::vector3df carrot;
    irr::u32 current_time = 0;
    int cps = 0;
    irr::u32 penality = 0;
    bool started = false;
    bool ended = false;
    irr::core::array<irr::u32> cpTime;
    irr::core::array<irr::u32> cpTimed;
    int time_offset = 0;
    int current_stage = 0;
    irr::u32 global_time = 0;
    int car_type = 0;
    int view_num = 0;
    int car_dirt = 0;
    int car_dirt_delta = 0;
    bool use_dyn_cam = false;
    float car_pressure_multi = 0.5f;
    float car_ss_multi = 0.28572f;
    float car_sd_multi = 0.33334f;
    float car_sl_multi = 0.33334f;
};

extern irr::core::array<SStage*> stages;  //!< MAX_STAGES entries after ReadStageList; null = none
extern int currentStage;      //!< the stage the menus start next
extern int loadedStage;       //!< the stage last started
extern int stageStartMode;    //!< 1 new game or restart, 2 loaded game, 0 following stage
extern irr::u32 globalTime;   //!< seconds of the finished stages of the event
extern int stageLoading;      //!< 1 while StartStage runs
extern RaceEngine* loadedRaceEngine;
extern SGameState* gameState;
extern int carType;           //!< vehicle type of the player's car
extern int savedCarDirt;
extern float tyrePressureMulti;
extern float springMulti;
extern float damperMulti;
extern float suspensionLengthMulti;
extern irr::video::ITexture* loadingTextures[11];

//! The player's car across a stage change. A saved game or a stage start makes sure of a car
//! before the running stage is touched (ReservePlayerCar): a free car of the type is taken from
//! the pool and kept here until StartStage makes it `car`; a start that fails gives it back.
//! While a stage runs, `runningType` is the type of `car`, which comes back to the pool when the
//! stage ends. The stage flow owns this record; one exists, `playerCarReserve`.
struct SPlayerCarReserve
{
    NewtonRaceCar* car = nullptr;  //!< taken from the pool for the next stage start, or null
    int type = -1;                 //!< the vehicle type `car` was taken for
    int runningType = -1;          //!< vehicle type of the running stage's `car`; -1 between stages

    //! Gives the kept car back to the pool.
    void GiveBack();
};
extern SPlayerCarReserve playerCarReserve;

//! Reads the stage list and keeps the engine pointers for the stage code.
void ReadStageList(const char* path, irr::IrrlichtDevice* device, irr::video::IVideoDriver* driver,
                   irr::scene::ISceneManager* smgr, irr::gui::IGUIEnvironment* env,
                   NewtonWorld* world, GameSoundEngine* soundEngine);
//! Reads up to MAX_STAGES records from an open stream into `out` (null entries past the end);
//! the number of records read. A record cut short, or a last text without its EOM, prints a
//! console line that names the list `name`.
int ReadStageListFrom(FILE* file, SStage** out, const char* name = "");
void ReleaseGameplay();
//! Hands the contact rules the player's car and the penalty of a rival hit (done by ReadStageList).
void ConnectContactRules();

//! Starts stage `index`; `state` null for a fresh start, else the saved state to continue.
//! False when the stage did not start; a start refused by its checks leaves the running stage.
bool StartStage(int index, SGameState* state);
void RestartStage();
void EndGame();
void PauseGame();
void ResumeGame();
bool FileExists(const char* path);

//! The text of the stage-start message.
irr::core::stringw StageStartText(int index);

//! Makes sure the player can have a car of `type` for the next stage start: a free car is kept
//! in `playerCarReserve`, or the running stage's car of that type comes back when it ends; false
//! with a console line when none can be had.
bool ReservePlayerCar(int type);
//! The scene manager kept by ReadStageList.
irr::scene::ISceneManager* GameSceneManager();
//! The engine timer's time (0 before ReadStageList).
irr::u32 GameTimerNow();

bool SaveGame(const char* path);
bool LoadGame(const char* path);
bool SaveTempState();
bool LoadTempState();
void DeleteTempState();
//! The automatic state made now and written to the disk on a thread of its own, so that the
//! frame does not wait for the disk; false without a stage or when it cannot be made.
bool SaveTempStateInBackground();
//! Waits until a write of SaveTempStateInBackground is on the disk.
void WaitForBackgroundSave();
//! Once a frame after the stage rules: writes the automatic state in the background when the
//! player's car has just passed a checkpoint, so that a crash resumes from there. True when so.
bool AutoSaveAtCheckpoint();

//! Writes the game lines and the cptimes lines of a record; `carpos` gets the offset in x and z
//! and the 1.7 lift in y. False at the first short write (its result in `ret`).
bool WriteGameStateLines(FILE* file, const SGameState& state, const irr::core::vector3df& offset,
                         int& ret);
//! The game lines of a saved game, parsed into a record; false (with the console line) on a
//! short or garbled file. The race-engine block follows when `raceEngineFlag` is 1.
bool ReadGameStateLines(FILE* file, const char* path, SGameState& state, int& raceEngineFlag);

//! What a stage start and a saved game are checked against before the running stage is
//! touched: whether the stage's big terrain file and height map read, its checkpoints, and the
//! extent of its map (absolute x from 0 to `width`, z from 0 to `depth`, heights up to `top`).
struct SStageExtent
{
    irr::u32 checkpoints = 0;
    float width = 0.0f;
    float depth = 0.0f;
    float top = 0.0f;
};
//! Reads the extent of the stage whose big terrain file is `stagePath`; false with a console
//! line when the file or its height map does not read.
bool ReadStageExtent(const char* stagePath, SStageExtent& out);

struct SRaceEngineBlock;
//! Reads a whole saved game from an open file and checks it: the stage it names is in the stage
//! list and its map reads (`extents`, one per stage of the list, when given; else read with
//! ReadStageExtent), its checkpoints fit that stage, every number is finite, the car and the
//! starters stand on the stage map, the set-up values are within their option ranges (0..1),
//! and every competitor number is known and named once. False with console lines naming the file
//! at the first fault. Nothing of the running game changes.
bool ReadSavedGame(FILE* file, const char* path, SGameState& state, SRaceEngineBlock& block,
                   const SStageExtent* extents = nullptr);
