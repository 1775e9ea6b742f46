/*
 * Turns the menus' questions and orders into reads of the game's globals and calls on them: the
 * stage world, race engine, vehicle pool, player's car and competitor. Where a pointer is needed
 * it is tested first, and a null one leads to a plain answer or to no action. A preview car is
 * taken from the pool, activated and left hidden, shown only for the moment it is drawn, and
 * finally handed back. The two standings builders share one row helper, so stage and overall rows
 * agree in their common fields.
 */
#include "ui/menu_links.h"

#include <cstdio>

#include "race/RaceEngine.h"
#include "race/competitors.h"
#include "race/gameplay.h"
#include "shell/base/globals.h"
#include "shell/base/settings.h"
#include "vehicle/CVehiclePool.h"
#include "vehicle/NewtonRaceCar.h"
#include "world/BigTerrain.h"
#include "effects/shaders.h"

using namespace irr;

bool StageEnded() { return bigWorld && bigWorld->raceEnded; }

bool NextStageOffered()
{
    // The next index must be at most 26, lie inside the list and hold a stage. The bounds are
    // tested before the list is read: with 10 slots, a loaded stage 8 looks at slot 9, while a
    // loaded stage 9 stops at 10 < 10.
    return bigWorld && StageEnded() && loadedStage + 1 <= 26 &&
           static_cast<u32>(loadedStage + 1) < stages.size() && stages[loadedStage + 1];
}

int StageCount()
{
    // Empty slots are not counted, so the result can be smaller than the list's size and must not
    // serve as an index limit.
    int n = 0;
    for (u32 i = 0; i < stages.size(); ++i)
        if (stages[i])
            ++n;
    return n;
}

int VehicleTypeCount() { return vehiclePool ? vehiclePool->GetTypeCount() : 0; }

core::stringw VehicleTypeName(int type) { return vehiclePool ? vehiclePool->GetTypeName(type) : core::stringw(); }

NewtonRaceCar* TakePreviewCar(int type) { return vehiclePool ? vehiclePool->TakeCar(type) : nullptr; }

void ReturnPreviewCar(NewtonRaceCar* c)
{
    if (vehiclePool && c)
        vehiclePool->ReturnCar(c);
}

void ActivatePreviewCar(NewtonRaceCar* c)
{
    if (!c)
        return;
    // Activation comes first, so that the pausing and hiding after it act on the car in its
    // activated state.
    c->Activate(core::vector3df(0, 0, 0), core::vector3df(0, 0, 0), "", "", "", 0.8f, skyDome, currentShadowMap,
                30.3f, false, 0, 0.5f, 0.28572f, 0.33334f, 0.33334f);
    c->PauseSounds();
    ShowCarNodes(c, false);
}

namespace
{
// The single walk over body and tyres that showing, measuring and drawing share, so all three
// cover the same nodes. Missing nodes are skipped and f never receives null.
template <class F>
void ForCarNodes(NewtonRaceCar* c, F f)
{
    if (!c)
        return;
    if (c->node)
        f(c->node);
    for (u32 i = 0; i < c->tyres.size(); ++i)
        if (c->tyres[i] && c->tyres[i]->node)
            f(c->tyres[i]->node);
}
}  // namespace

void ShowCarNodes(NewtonRaceCar* c, bool visible)
{
    ForCarNodes(c, [visible](scene::ISceneNode* n) { n->setVisible(visible); });
}

core::aabbox3df CarNodesBox(NewtonRaceCar* c)
{
    // The first node's box replaces the starting one instead of being added to it. Otherwise the
    // origin would always be included: a car spanning x 10 to 12 would measure 0 to 12. With no
    // nodes the result is the empty box at the origin.
    bool first = true;
    core::aabbox3df box(0, 0, 0, 0, 0, 0);
    ForCarNodes(c, [&](scene::ISceneNode* n) {
        // The transformed box is built from the node's stored absolute transformation, which is
        // stale after a move until it is updated.
        n->updateAbsolutePosition();
        const core::aabbox3df b = n->getTransformedBoundingBox();
        if (first)
            box = b;
        else
            box.addInternalBox(b);
        first = false;
    });
    return box;
}

void RenderCarNodes(NewtonRaceCar* previewCar)
{
    if (!previewCar)
        return;
    // Drawn straight away, not registered with the scene manager: a node registered here would
    // stay in the render lists of the frame's scene and be drawn there a second time.
    ShowCarNodes(previewCar, true);
    // Drawing outside the scene manager's pass means the transformations have to be brought up to
    // date by hand.
    ForCarNodes(previewCar, [](scene::ISceneNode* n) { n->updateAbsolutePosition(); });
    previewCar->RenderNodes();
    ShowCarNodes(previewCar, false);
}

// Without a car the value is simply dropped here; the option handler keeps it in its own setting.
// The three suspension calls below work the same way.
void ApplyTirePressure(float x)
{
    if (car)
        car->SetTirePressure(x);
}
void ApplySuspensionSpring(float x)
{
    if (car)
        car->SetSuspensionSpring(x);
}
void ApplySuspensionDamper(float x)
{
    if (car)
        car->SetSuspensionDamper(x);
}
void ApplySuspensionLength(float x)
{
    if (car)
        car->SetSuspensionLength(x);
}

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
    RunRaceSteps(*raceEngine, playerCompetitor, 2, "run-down");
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
    // Without a world the header keeps its default values apart from present. The difficulty is
    // the current setting, so a change in the options shows at the next call.
    if (bigWorld)
    {
        h.routeLength = bigWorld->aiRouteLength;
        h.aiStageTime = bigWorld->aiStageTime;
        h.difficulty = difficulty;
    }
    return h;
}

int StageAiPointCount() { return bigWorld ? static_cast<int>(bigWorld->aiPoints.size()) : 0; }

namespace
{
//! A standings row of the competitor with the classification's time and penalty.
SStandingsEntry CompetitorEntry(const SCompetitor& c, u32 time, u32 penalty)
{
    SStandingsEntry e;
    e.time = time;
    e.number = c.num;
    e.name = c.name;
    e.second = c.secondText;
    e.third = c.thirdText;
    e.team = c.teamName;
    e.penalty = penalty;
    // A last stage time of 0 counts as not finished. The flag follows the last stage in overall
    // rows too, so a row can carry an overall time of 5000 and still be marked unfinished.
    e.finishedStage = c.lastStageTime != 0;
    return e;
}
}  // namespace

std::vector<SStandingsEntry> StageStandingsRows()
{
    std::vector<SStandingsEntry> rows;
    for (u32 i = 0; i < stageStandings.size(); ++i)
    {
        const SStarter* s = stageStandings[i];
        // Starters that are null or have no competitor give no row. The order is kept, but a row's
        // index can differ from its index in the standings.
        const SCompetitor* c = s ? s->competitor : nullptr;
        if (!c)
            continue;
        SStandingsEntry e = CompetitorEntry(*c, c->lastStageTime, c->stagePenalty);
        // These two values belong to the starter and not the competitor, so only stage rows get
        // them; overall rows keep the defaults.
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
        rows.push_back(CompetitorEntry(*c, c->overallTime, c->totalPenalty));
    }
    return rows;
}

core::stringw PlayerName() { return playerCompetitor ? core::stringw(playerCompetitor->name) : core::stringw(); }
core::stringw PlayerTeamName() { return playerCompetitor ? core::stringw(playerCompetitor->teamName) : core::stringw(); }

void SetPlayerName(const char* name)
{
    // snprintf cuts a long name to fit and still ends it with a zero: an array of 32 would keep 31
    // characters. The "%s" format makes a percent sign in the name ordinary text.
    if (playerCompetitor && name)
        snprintf(playerCompetitor->name, sizeof playerCompetitor->name, "%s", name);
}

void SetPlayerTeamName(const char* team)
{
    if (playerCompetitor && team)
        snprintf(playerCompetitor->teamName, sizeof playerCompetitor->teamName, "%s", team);
}

float TileSize() { return BigTerrain::GetTileSize(); }

void ApplyVisibilityLimit(float limit, int density)
{
    if (!bigWorld)
        return;
    // The limit is set before the objects are regenerated, so that the new objects are made with
    // it already in force.
    bigWorld->SetVisibilityLimit(limit);
    bigWorld->RegenerateRandomObjects(density);
}

void RegenerateObjects(int density)
{
    if (bigWorld)
        bigWorld->RegenerateRandomObjects(density);
}
