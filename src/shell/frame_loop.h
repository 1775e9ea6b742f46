// The frame loop.
//
// Contract of one pass: input is the device timer and the installed receiver's events; state is
// the physics clock `lastPhysicsTime` and the frame globals of shell/globals.h; output is one
// drawn frame and zero to ten 16 ms game steps. While a menu window is open the frame is drawn
// but the game clock is held; while the window is inactive nothing is drawn, the game is saved
// once and the main menu opens. Slow frames lose what exceeds ten steps.
#pragma once

#include "shell/shell.h"

//! Runs passes until the device stops, the quit flag is set, or the fifth failed begin-scene.
void RunFrameLoop(SShell& shell);
