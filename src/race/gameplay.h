// Race management: the stage list and the flow of a game (start, end, save, load, pause).
//
// The entry function reads the stage list at start-up, starts or resumes a game, and ends it
// at shutdown. A stage start builds the stage world (`bigWorld`), moves the floating origin to
// the start, takes the player's car (`car`) from the vehicle pool and arms the race engine.
#pragma once

#include <irrlicht.h>

struct NewtonWorld;
class NewtonRaceCar;
class BigTerrain;
class OpenALSoundEngine;
struct SGameState;

//! One record of the stage list.
struct SStage
{
    char bigTerrainFile[256] = {};
    irr::u32 aiStageTime = 0;
    irr::u32 stageTime = 0;
};

extern irr::core::array<SStage*> stages;
extern int stageStartMode;  //!< 1 new game, 2 while a loaded game is being started
extern int currentStage;
extern irr::u32 globalTime;  //!< seconds of the finished stages
extern NewtonRaceCar* car;   //!< the player's car while a stage runs
extern BigTerrain* bigWorld; //!< the stage world while a stage runs
extern int stageLoading;
extern int savedCarDirt;
extern float tyrePressureMulti;
extern float springMulti;
extern float damperMulti;
extern float suspensionLengthMulti;

void ReadStageList(const char* path, irr::IrrlichtDevice* device, irr::video::IVideoDriver* driver,
                   irr::scene::ISceneManager* smgr, irr::gui::IGUIEnvironment* env,
                   NewtonWorld* world, OpenALSoundEngine* soundEngine);
void ReleaseGameplay();
void StartStage(int stage, SGameState* state);
void EndGame();
bool LoadGame(const char* path);
bool LoadTempState();
bool SaveGame(const char* path);
bool SaveTempState();
void DeleteTempState();
void PauseGame();
void ResumeGame();
