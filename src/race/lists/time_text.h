// The one formatter of the durations the player sees.
#pragma once

#include <irrlicht.h>

//! Appends the seconds as MM:SS, preceded by the hours and ":" from one hour on.
void AddTimeToString(irr::core::stringw& text, irr::u32 seconds);
