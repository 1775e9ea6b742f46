// The render passes of a frame: culling, shadow, depth, screen and scene.
#pragma once

#include "shell/shell.h"

//! Runs the passes up to and including the scene draw; calls the installed receiver's
//! RenderPreview after the shadow pass.
void RenderFramePasses(SShell& shell);
