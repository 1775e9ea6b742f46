// The race of the current stage: the computer-driven starters and the race clock.
#pragma once

#include <irrlicht.h>

struct SCompetitor;

class RaceEngine
{
public:
    //! Advances the race clock and the starters; mode 1 from the frame loop.
    bool Update(irr::u32 tick, const irr::core::vector3df& me, SCompetitor* playerCompetitor,
                irr::IrrlichtDevice* device, int mode);
};

extern RaceEngine* raceEngine;
