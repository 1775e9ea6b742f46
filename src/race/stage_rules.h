// The rules of a stage race: the start, checkpoint and end rules, the stage clock, penalties.
//
// They work on the race fields of the stage world (`raceStarted`, `raceEnded`, `currentTime`,
// `lastClockSecond`, `cpsLeft`, `penalty`, `cpTimed`, `startPos`, `checkpoints`, `endPos`):
// BigTerrain::Update, UpdateTime and AddPenalty call them with the stage world, and tests with a
// plain record of the same fields. A stage goes waiting -> racing (start passed) -> finished
// (end reached) and never back; penalties collect while racing and are added to the clock once,
// at the end.
#pragma once

#include <irrlicht.h>

#include "race/RaceEngine.h"
#include "race/competitors.h"
#include "race/gameplay.h"
#include "race/ghost_car.h"
#include "race/lists/time_text.h"
#include "shell/base/messages.h"

//! Which gate a rule has passed.
enum EStageGate
{
    GATE_START,
    GATE_CHECKPOINT,
    GATE_END
};

//! The stage after `stageIndex` exists in the stage list.
bool NextStageExists(int stageIndex);

//! The start, checkpoint and end rules at the absolute point (x, z). `nowMs` is the engine
//! timer's time. HidePassedGate(stage, gate, index) is found by argument-dependent lookup.
template <class S>
void ApplyStageRules(S& s, float x, float z, irr::u32 nowMs)
{
    using irr::core::stringw;
    if (!s.raceStarted)
    {
        if (!(irr::core::abs_(x - s.startPos.X) < 10.0f && irr::core::abs_(z - s.startPos.Z) < 10.0f))
            return;
        stringw text(L"Start point passed of stage ");
        text += loadedStage + 1;
        text += L"!\n\nFollow the road to find the next checkpoint!";
        ShowMessage(text.c_str(), 5, false, true);
        s.raceStarted = true;
        s.lastClockSecond = nowMs / 1000;
        HidePassedGate(s, GATE_START, 0);
    }

    for (irr::u32 i = 0; i < s.checkpoints.size() && i < s.cpTimed.size(); ++i)
    {
        if (s.cpTimed[i] != 0)
            continue;
        const irr::core::vector3df& cp = s.checkpoints[i];
        if (!(irr::core::abs_(x - cp.X) < 30.0f && irr::core::abs_(z - cp.Z) < 30.0f))
            continue;
        --s.cpsLeft;
        const irr::u32 t = s.currentTime + s.penalty;
        s.cpTimed[i] = t == 0 ? 1 : t;
        stringw text(L"Checkpoint ");
        text += static_cast<int>(i + 1);
        text += L" passed!\n";
        if (s.cpsLeft <= 0)
            text += L"Only the end point remaining.\n";
        else
        {
            text += s.cpsLeft;
            text += L" checkpoint(s) remaining.\n";
        }
        text += BestRunCheckpointText(i, t);
        ShowMessage(text.c_str(), 5, false, true);
        HidePassedGate(s, GATE_CHECKPOINT, i);
    }

    if (s.raceEnded)
        return;
    if (!(irr::core::abs_(x - s.endPos.X) < 20.0f && irr::core::abs_(z - s.endPos.Z) < 20.0f))
        return;
    const bool nextExists = NextStageExists(loadedStage);
    stringw text;
    if (!nextExists)
        text += L"Congratulation!!! You have successfully completed the Maront 2011.\n\n\n";
    text += L"You have reached the endpoint of stage ";
    text += loadedStage + 1;
    if (s.cpsLeft < 1)
        text += L"!\n\n";
    else
    {
        text += L", but you missed ";
        text += s.cpsLeft;
        text += L" checkpoint(s)\n\n";
        s.penalty += 300u * static_cast<irr::u32>(s.cpsLeft);
    }
    if (s.penalty != 0)
    {
        text += L"Your penality is ";
        AddTimeToString(text, s.penalty);
        text += L"\n\n";
    }
    else
        text += L"You don't have any penality!\n\n";
    s.raceEnded = true;
    s.currentTime += s.penalty;
    const irr::u32 t = s.currentTime;
    HidePassedGate(s, GATE_END, 0);
    text += L"Your time is ";
    AddTimeToString(text, t);
    if (s.penalty != 0)
        text += L" (including the penalities)";
    irr::u32 position = 1;
    if (playerCompetitor)
    {
        playerCompetitor->overallTime += t;
        playerCompetitor->lastStageTime = t;
        if (raceEngine)
            position = static_cast<irr::u32>(raceEngine->AddFinisher(playerCompetitor));
    }
    text += L". Your current position is ";
    text += position;
    text += BestRunFinishText(t, s.cpTimed);
    text += L"\n\nYou can drive further or check the positions in the Standings.";
    ShowMessage(text.c_str(), nextExists ? 10 : 40, false, true);
}

//! The stage clock: one second at each change of the timer's whole second while racing.
template <class S>
void CountStageClock(S& s, irr::u32 nowMs)
{
    if (!s.raceStarted || s.raceEnded)
        return;
    const irr::u32 second = nowMs / 1000;
    if (second != s.lastClockSecond)
    {
        ++s.currentTime;
        s.lastClockSecond = second;
    }
}

//! Adds penalty seconds. While racing they collect in `penalty` (added to the clock at the
//! end). Before the start they are only collected too, so the end adds them once; with
//! alsoTotals false they are refused (-1). After the end, with alsoTotals, they go straight
//! into the clock and the player's times; without, -1.
template <class S>
int AddStagePenalty(S& s, irr::u32 seconds, bool alsoTotals)
{
    if (s.raceStarted && !s.raceEnded)
    {
        s.penalty += seconds;
        return static_cast<int>(s.penalty);
    }
    if (!alsoTotals)
        return -1;
    s.penalty += seconds;
    if (s.raceEnded)
    {
        s.currentTime += seconds;
        if (playerCompetitor)
        {
            playerCompetitor->lastStageTime += seconds;
            playerCompetitor->overallTime += seconds;
        }
    }
    return static_cast<int>(s.penalty);
}
