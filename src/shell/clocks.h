// Day-light and effect clocks: the slowly changing values the materials and the car's look use.
#pragma once

#include <irrlicht.h>

extern irr::u32 dayStartTime;
extern float dayMultiplier;
extern bool collisionActive;
extern irr::u32 collisionStart;
extern float collisionTime;
extern float engineTick;
extern float elapsedSeconds;
extern irr::u32 dirtTimer;
extern irr::u32 lastDirtTime;
extern float dirtLevel;
extern float maxShadow;

//! The day-light factor and the sun's place; in the frame loop's once-a-second block.
void UpdateDaylight(irr::u32 now);
//! Collision flash, engine vibration, elapsed seconds and the car's dirt; once per frame.
void UpdateEffectTimers(irr::u32 now);
