/*
 * Answers questions about the player's car for code that need not know the car class, reading the
 * global `car` afresh at each call. Without a car the queries give a neutral value, such as zero
 * speed, full engine health or an identity matrix, so callers need no test of their own.
 * UpdateEffectTimers takes a snapshot of the car, steps the timers with it and puts dirt back on
 * the car when a step is due.
 */
#include "shell/car_access.h"

#include "race/gameplay.h"
#include "effects/shader_callbacks.h"
#include "shell/base/clocks.h"
#include "shell/base/globals.h"
#include "vehicle/NewtonRaceCar.h"

using namespace irr;

void PlayerCarEffectState(SEffectCarState& state)
{
    state = SEffectCarState();
    if (!car)
        return;
    state.exists = true;
    state.engineRuns = car->engineRunning;
    state.speed = car->GetSpeed();
    state.dirtCount = car->dirtLevel;
}

int PlayerCarAddDirt()
{
    if (!car)
        return 0;
    car->AddDirt();
    return car->dirtLevel;
}

core::matrix4 PlayerCarMatrix()
{
    return car ? car->GetMatrix() : core::matrix4();
}

bool PlayerCarHeadlights()
{
    return car && car->headlights != 0;
}

bool PlayerCarOwnsNode(const scene::ISceneNode* node)
{
    if (!car || !node)
        return false;
    if (node == car->node)
        return true;
    // The list may hold fewer than four tyres, or null entries.
    for (u32 i = 0; i < car->tyres.size() && i < 4; ++i)
        if (car->tyres[i] && node == car->tyres[i]->node)
            return true;
    return false;
}

float PlayerCarSpeed() { return car ? car->GetSpeed() : 0.0f; }
int PlayerCarGear() { return car ? car->gear : 0; }
float PlayerCarThrottle() { return car ? car->GetThrottle() : 0.0f; }
float PlayerCarEnginePitch() { return car ? car->enginePitch : 0.0f; }
float PlayerCarEngineHealth() { return car ? car->engineHealth : 1.0f; }

int PlayerCarTyreHealths(float* health, int max)
{
    if (!car)
        return 0;
    int n = 0;
    // A null tyre still takes its slot, with health 0, so health[i] belongs to tyre i.
    for (u32 i = 0; i < car->tyres.size() && n < max; ++i)
        health[n++] = car->tyres[i] ? car->tyres[i]->health : 0.0f;
    return n;
}

bool PlayerCarView(int i, core::matrix4& position, core::matrix4& target)
{
    // On false both matrices keep what the caller had in them.
    if (!car || i < 0 || i >= VIEW_POINT_COUNT)
        return false;
    position = car->viewPositions[i];
    target = car->viewTargets[i];
    return true;
}

void UpdateEffectTimers(irr::u32 now)
{
    SEffectCarState state;
    PlayerCarEffectState(state);
    if (StepEffectTimers(now, currentTick, state))
    {
        // Fourteen steps of dirt make level 1.0, seven make 0.5.
        const int count = PlayerCarAddDirt();
        dirtLevel = static_cast<float>(count) / 14.0f;
    }
}

bool PlayerCarExists() { return car != nullptr; }

void ConnectShaderCarView()
{
    // Functions are handed over instead of values, so a car created or replaced later is seen too.
    shaderCarView = SShaderCarView{PlayerCarExists, PlayerCarHeadlights, PlayerCarSpeed};
}
