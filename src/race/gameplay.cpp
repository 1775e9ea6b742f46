#include "race/gameplay.h"

#include <cstdio>

#include "world/BigTerrain.h"

using namespace irr;

// The stages, the stage flow and the saved games are not built yet: the stage list loads empty,
// so no stage can start, and there is never anything to save.

core::array<SStage*> stages;
int stageStartMode = 1;
int currentStage = 0;
u32 globalTime = 0;
NewtonRaceCar* car = nullptr;
BigTerrain* bigWorld = nullptr;
int stageLoading = 0;
int savedCarDirt = 0;
float tyrePressureMulti = 0.5f;
float springMulti = 0.28572f;
float damperMulti = 0.33334f;
float suspensionLengthMulti = 0.33334f;

static const char* const TEMP_STATE_FILE = "savegames/tmp_state.txt";

void ReadStageList(const char* path, IrrlichtDevice*, video::IVideoDriver*, scene::ISceneManager*,
                   gui::IGUIEnvironment*, NewtonWorld*, OpenALSoundEngine*)
{
    FILE* f = std::fopen(path, "r");
    if (!f)
    {
        printf("gameplay file unable to open: %s\n", path);
        return;
    }
    std::fclose(f);
}

void ReleaseGameplay()
{
    for (u32 i = 0; i < stages.size(); ++i)
        delete stages[i];
    stages.clear();
}

void StartStage(int stage, SGameState*)
{
    if (stage < 0 || stage > 26 || static_cast<u32>(stage) >= stages.size())
        return;
}

void EndGame() {}

bool LoadGame(const char* path)
{
    FILE* f = std::fopen(path, "r");
    if (!f)
    {
        printf("savegame file unable to open: %s\n", path);
        return false;
    }
    std::fclose(f);
    return false;
}

bool LoadTempState() { return LoadGame(TEMP_STATE_FILE); }

bool SaveGame(const char*)
{
    if (!car || !bigWorld)
    {
        printf("There is nothing to save into the save game.\n");
        return false;
    }
    return false;
}

bool SaveTempState() { return SaveGame(TEMP_STATE_FILE); }

void DeleteTempState() { std::remove(TEMP_STATE_FILE); }

void PauseGame() {}
void ResumeGame() {}
