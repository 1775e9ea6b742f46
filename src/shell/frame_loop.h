// The frame loop.
//
// Contract of one pass: input is the device timer and the installed receiver's events; state is
// the physics clock `lastPhysicsTime` and the frame globals of shell/globals.h; output is one
// drawn frame and zero to ten 16 ms game steps. While a menu window is open the frame is drawn
// but the game clock is held; while the window is inactive nothing is drawn, the game is saved
// once and the main menu opens. Slow frames lose what exceeds ten steps.
#pragma once

#include "shell/shell.h"

//! What one pass leaves for the next.
struct SFrameLoopState
{
    irr::s32 lastFpsValue = 1;
    irr::u32 lastFpsTick = 0;  //!< set to the timer's time when the loop begins
    irr::u32 pacingSleep = 0;
    int beginSceneFailures = 0;  //!< never reset
};

//! Runs passes until the device stops, the quit flag is set, or the fifth failed begin-scene.
void RunFrameLoop(SShell& shell);
//! One pass of the loop (the device's run() already called); false when the loop ends.
bool RunFramePass(SShell& shell, SFrameLoopState& state);
