// The stage world's race members: the stage update with its rules, the stage clock, the
// penalties, and the copy of the race fields into a saved-game record and back.

#include "race/stage_rules.h"

#include <cstdio>

#include "race/gameplay.h"
#include "race/itiner_hud.h"
#include "shell/base/fatal_error.h"
#include "shell/base/settings.h"
#include "world/BigTerrain.h"
#include "world/OffsetManager.h"
#include "world/SmallTerrain.h"

using namespace irr;

// Runs the stage world's update: the view part loads tiles and places gates, then the rule part
// shows road-book signs and applies the start, checkpoint and end rules. Those rules, the clock
// and the penalties are the header's templates, called with the world itself; they call back into
// HidePassedGate when a gate is passed. Both parts share raceStarted, cpTimed and raceEnded: the
// rules set them, and the view places only gates they still mark as open. Saving and restoring
// copy these flags with the times and penalties.
bool NextStageExists(int stageIndex)
{
    const int next = stageIndex + 1;
    return next >= 0 && next < MAX_STAGES && static_cast<u32>(next) < stages.size() && stages[next];
}

static void HideGate(scene::ISceneNode* gate, OffsetObject* entry)
{
    if (gate)
        gate->setVisible(false);
    if (entry && offsetManager)
        offsetManager->RemoveObject(entry);
}

// The index counts for checkpoints only. One outside either list becomes null, which HideGate
// skips, so a checkpoint without a gate can still be passed.
void HidePassedGate(BigTerrain& w, EStageGate gate, u32 index)
{
    switch (gate)
    {
    case GATE_START:
        HideGate(w.startGate, w.startGateOffset);
        break;
    case GATE_CHECKPOINT:
        HideGate(index < w.checkpointGates.size() ? w.checkpointGates[index] : nullptr,
                 index < w.checkpointGateOffsets.size() ? w.checkpointGateOffsets[index] : nullptr);
        break;
    case GATE_END:
        HideGate(w.endGate, w.endGateOffset);
        break;
    }
}

//! Shows the gate at the ground when its point lies within the limit on both axes.
static void PlaceGate(BigTerrain& w, scene::ISceneNode* gate, OffsetObject* entry,
                      const core::vector3df& point, float x, float z)
{
    if (!gate)
        return;
    const float limit = w.visibilityLimit;
    // A square test, not a circle: with a limit of 300, a gate 290 away on both axes is shown
    // although it is about 410 away.
    if (limit > core::abs_(x - point.X) && limit > core::abs_(z - point.Z))
    {
        const float h = w.GetHeight(point.X, point.Z);
        core::vector3df p = gate->getPosition();
        p.Y = h;
        gate->setPosition(p);
        if (entry)
            entry->pos.Y = h;
        gate->setVisible(true);
    }
    else
        gate->setVisible(false);
}

core::vector3df BigTerrain::Update(float x, float z, int density, bool synchronous, bool showProgress)
{
    // The view goes first, so a gate it has just shown can be hidden by the rules in the same
    // call; the flag they set keeps later calls from showing it again.
    UpdateView(x, z, density, synchronous, showProgress);
    UpdateRules(x, z);
    return core::vector3df(0, 0, 0);
}

void BigTerrain::UpdateRules(float x, float z)
{
    if (!IsComplete())
        return;
    // The road-book sign of the nearest itinerary point closer than 80.
    const core::vector3df here(x, 0.0f, z);
    const SItinerPoint* nearest = nullptr;
    float best = 80.0f;
    for (u32 i = 0; i < activeItinerPoints.size(); ++i)
    {
        const SItinerPoint* p = activeItinerPoints[i];
        if (!p)
            continue;
        const float d = p->position.getDistanceFrom(here);
        // Strictly less, so of two points equally near the earlier in the list wins, and one at
        // exactly 80 shows no sign.
        if (d < best)
        {
            best = d;
            nearest = p;
        }
    }
    if (nearest)
        ShowItinerHud(static_cast<int>(nearest->type), 5, false);

    // The start, checkpoint and end rules.
    ApplyStageRules(*this, x, z, GameTimerNow());
}

void BigTerrain::UpdateView(float x, float z, int density, bool synchronous, bool showProgress)
{
    if (!IsComplete())
        return;
    // The tile window.
    const int tx = static_cast<int>(x / TILE_SIZE);
    const int tz = static_cast<int>(z / TILE_SIZE);
    if (tx != currentTileX || tz != currentTileZ)
    {
        if (synchronous)
            LoadTileWindow(static_cast<u32>(tx), static_cast<u32>(tz), density, showProgress);
        else
            RequestTileWindow(static_cast<u32>(tx), static_cast<u32>(tz), density);
        // Stored at once, also for a mere request, so each tile crossing asks for the window once
        // and not on every update until it is loaded.
        currentTileX = tx;
        currentTileZ = tz;
    }

    // Object visibility and the gate lights, when the visibility cell changed.
    const float cell = obj_wire_size > 0.0f ? obj_wire_size : 1.0f;
    const int cx = static_cast<int>(x / cell);
    const int cz = static_cast<int>(z / cell);
    // A synchronous call refreshes visibility even within the same cell.
    if (cx != visibilityCellX || cz != visibilityCellZ || synchronous)
    {
        if (objectWire)
            objectWire->UpdateVisibility(x, z, visibilityLimit, synchronous);
        tileListLock.Enter();
        for (u32 i = 0; i < smallTerrainsForUpdate.size(); ++i)
        {
            if (!smallTerrainsForUpdate[i])
            {
                // Leave before reporting, so that the error path does not run with the tile list
                // locked.
                tileListLock.Leave();
                FatalError(2, "internal error: smallTerrainsForUpdate[i]");
            }
            smallTerrainsForUpdate[i]->UpdateVisibility(x, z, visibilityLimit, synchronous);
        }
        tileListLock.Leave();
        // Without this check a passed start gate would reappear at the next cell change.
        // Checkpoints rely on cpTimed in the same way: 0 means open, and the rules store at least
        // 1.
        if (!raceStarted)
            PlaceGate(*this, startGate, startGateOffset, startPos, x, z);
        for (u32 i = 0; i < checkpointGates.size() && i < checkpoints.size(); ++i)
            if (i < cpTimed.size() && cpTimed[i] == 0)
                PlaceGate(*this, checkpointGates[i],
                          i < checkpointGateOffsets.size() ? checkpointGateOffsets[i] : nullptr,
                          checkpoints[i], x, z);
        if (!raceEnded)
            PlaceGate(*this, endGate, endGateOffset, endPos, x, z);
        visibilityCellX = cx;
        visibilityCellZ = cz;
    }
}

void BigTerrain::UpdateTime(u32 now)
{
    CountStageClock(*this, now);
}

// Returns the collected penalty, or -1 when refused. After the end, with a clock of 600 and a
// penalty of 60, adding 30 with alsoTotals gives 630 and returns 90.
int BigTerrain::AddPenalty(u32 seconds, bool alsoTotals)
{
    return AddStagePenalty(*this, seconds, alsoTotals);
}

void BigTerrain::SaveState(SGameState* state)
{
    state->current_time = currentTime;
    state->cps = cpsLeft;
    state->penality = penalty;
    state->started = raceStarted;
    state->ended = raceEnded;
    state->cpTime = cpTime;
    state->cpTimed = cpTimed;
}

bool BigTerrain::RestoreState(SGameState* state)
{
    // Checked before anything is written, so a refused record leaves the running stage unchanged.
    if (cpTime.size() != state->cpTime.size() || cpTimed.size() != state->cpTimed.size())
    {
        printf("saved game does not match the stage: %u checkpoints saved, %u on the stage\n",
               state->cpTime.size(), cpTime.size());
        return false;
    }
    currentTime = state->current_time;
    cpsLeft = state->cps;
    penalty = state->penality;
    raceStarted = state->started;
    raceEnded = state->ended;
    for (u32 i = 0; i < cpTime.size(); ++i)
    {
        cpTime[i] = state->cpTime[i];
        cpTimed[i] = state->cpTimed[i];
    }
    return true;
}
