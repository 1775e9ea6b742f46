// Start-up and shutdown of a run, in their fixed orders. The entry function runs
// StartGame, the frame loop, then ShutDownGame; the frame benchmark drives the same steps.
#pragma once

#include "shell/shell.h"

//! Settings, device, shaders, data lists, receivers, and the first stage or the main menu.
void StartGame(SShell& shell);
//! Saves or drops the automatic game, ends the game and releases everything; returns the exit code.
int ShutDownGame(SShell& shell);
