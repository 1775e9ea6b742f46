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
