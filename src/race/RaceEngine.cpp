#include "race/RaceEngine.h"

// The race engine is not built yet: no starters run.
RaceEngine* raceEngine = nullptr;

bool RaceEngine::Update(irr::u32, const irr::core::vector3df&, SCompetitor*, irr::IrrlichtDevice*, int)
{
    return false;
}
