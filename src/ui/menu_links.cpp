#include "ui/menu_links.h"

#include <cstdio>

#include "race/RaceEngine.h"
#include "race/competitors.h"
#include "race/gameplay.h"
#include "shell/globals.h"
#include "shell/settings.h"
#include "vehicle/CVehiclePool.h"
#include "vehicle/NewtonRaceCar.h"
#include "world/BigTerrain.h"

using namespace irr;

// Defaults of the shared game-flow values. Race management and the shader set-up own them;
// their own definitions take precedence at link time.
__attribute__((weak)) int carType = 0;
__attribute__((weak)) int loadedStage = 0;
__attribute__((weak)) int chosenJoystick = 0;
__attribute__((weak)) int gameJoystickLatches[10] = {};
__attribute__((weak)) bool shaderOptionsAvailable = true;
__attribute__((weak)) gui::IGUIStaticText* introText = nullptr;

__attribute__((weak)) bool FileExists(const char* path)
{
    FILE* f = path ? std::fopen(path, "r") : nullptr;
    if (!f)
        return false;
    std::fclose(f);
    return true;
}

bool StageEnded() { return false; }

bool NextStageOffered()
{
    return bigWorld && StageEnded() && loadedStage + 1 <= 26 &&
           static_cast<u32>(loadedStage + 1) < stages.size() && stages[loadedStage + 1];
}

int VehicleTypeCount() { return vehiclePool ? vehiclePool->GetTypeCount() : 0; }

core::stringw VehicleTypeName(int type) { return vehiclePool ? vehiclePool->GetTypeName(type) : core::stringw(); }

NewtonRaceCar* TakePreviewCar(int type) { return vehiclePool ? vehiclePool->TakeCar(type) : nullptr; }

void ReturnPreviewCar(NewtonRaceCar* c)
{
    if (vehiclePool && c)
        vehiclePool->ReturnCar(c);
}

void ActivatePreviewCar(NewtonRaceCar*) {}
void RenderCarNodes(NewtonRaceCar*) {}

void ApplyTirePressure(float) {}
void ApplySuspensionSpring(float) {}
void ApplySuspensionDamper(float) {}
void ApplySuspensionLength(float) {}

bool StandingsAvailable() { return raceEngine && bigWorld; }
bool RaceNotFinished() { return !raceEngine || !raceEngine->finished; }
void UpdateStandings()
{
    if (raceEngine)
        raceEngine->UpdateStandings();
}

void RunDownRace()
{
    if (!raceEngine)
        return;
    // Bounded: a starter that never finishes must not hang the menu.
    for (int i = 0; i < 1000000; ++i)
        if (!raceEngine->Update(0, core::vector3df(0, 0, 0), playerCompetitor, nullptr, 2))
            break;
}

void ShowRivalNames()
{
    if (raceEngine)
        raceEngine->ShowNames();
}

SStageHeader StageHeader()
{
    SStageHeader h;
    h.present = bigWorld != nullptr;
    if (bigWorld)
    {
        h.routeLength = bigWorld->aiRouteLength;
        h.aiStageTime = bigWorld->aiStageTime;
        h.difficulty = difficulty;
    }
    return h;
}

int StageAiPointCount() { return bigWorld ? static_cast<int>(bigWorld->aiPoints.size()) : 0; }

std::vector<SStandingsEntry> StageStandingsRows()
{
    std::vector<SStandingsEntry> rows;
    for (u32 i = 0; i < stageStandings.size(); ++i)
    {
        const SStarter* s = stageStandings[i];
        const SCompetitor* c = s ? s->competitor : nullptr;
        if (!c)
            continue;
        SStandingsEntry e;
        e.time = c->lastStageTime;
        e.number = c->num;
        e.name = c->name;
        e.second = c->secondText;
        e.third = c->thirdText;
        e.team = c->teamName;
        e.penalty = c->stagePenalty;
        e.finishedStage = c->lastStageTime != 0;
        e.countdown = s->countdown;
        e.progress = s->progress;
        rows.push_back(e);
    }
    return rows;
}

std::vector<SStandingsEntry> OverallStandingsRows()
{
    std::vector<SStandingsEntry> rows;
    for (u32 i = 0; i < overallStandings.size(); ++i)
    {
        const SCompetitor* c = overallStandings[i];
        if (!c)
            continue;
        SStandingsEntry e;
        e.time = c->overallTime;
        e.number = c->num;
        e.name = c->name;
        e.second = c->secondText;
        e.third = c->thirdText;
        e.team = c->teamName;
        e.penalty = c->totalPenalty;
        e.finishedStage = c->lastStageTime != 0;
        rows.push_back(e);
    }
    return rows;
}

core::stringw PlayerName() { return playerCompetitor ? core::stringw(playerCompetitor->name) : core::stringw(); }
core::stringw PlayerTeamName() { return playerCompetitor ? core::stringw(playerCompetitor->teamName) : core::stringw(); }

void SetPlayerName(const char* name)
{
    if (playerCompetitor && name)
        snprintf(playerCompetitor->name, sizeof playerCompetitor->name, "%s", name);
}

void SetPlayerTeamName(const char* team)
{
    if (playerCompetitor && team)
        snprintf(playerCompetitor->teamName, sizeof playerCompetitor->teamName, "%s", team);
}

float TileSize() { return 2560.0f; }
void ApplyVisibilityLimit(float, int) {}
void RegenerateObjects(int) {}
