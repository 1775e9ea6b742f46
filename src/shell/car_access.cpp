#include "shell/car_access.h"

#include "race/gameplay.h"
#include "shell/clocks.h"
#include "vehicle/NewtonRaceCar.h"

void PlayerCarEffectState(SEffectCarState& state)
{
    state = SEffectCarState();
    state.exists = car != nullptr;
}

int PlayerCarAddDirt()
{
    return 0;
}

irr::core::matrix4 PlayerCarMatrix()
{
    return irr::core::matrix4();
}

bool PlayerCarHeadlights()
{
    return false;
}

bool PlayerCarOwnsNode(const irr::scene::ISceneNode*)
{
    return false;
}

float PlayerCarSpeed() { return 0.0f; }
int PlayerCarGear() { return 0; }
float PlayerCarThrottle() { return 0.0f; }
float PlayerCarEnginePitch() { return 0.0f; }
float PlayerCarEngineHealth() { return 1.0f; }
int PlayerCarTyreHealths(float*, int) { return 0; }
bool PlayerCarView(int, irr::core::matrix4&, irr::core::matrix4&) { return false; }
