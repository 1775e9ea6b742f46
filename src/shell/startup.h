// Start-up and shutdown of a run, in their fixed orders. The entry function runs
// StartGame, the frame loop, then ShutDownGame; the frame benchmark drives the same steps.
#pragma once

#include "shell/shell.h"

//! Settings, device, shaders, data lists, receivers, and the first stage or the main menu.
void StartGame(SShell& shell);
//! Saves or drops the automatic game, ends the game and releases everything; returns the exit code.
//! An error the map-reader thread handed over after the last frame ends the run there instead,
//! with its report and exit code 1.
int ShutDownGame(SShell& shell);
