// The render passes of a frame: culling, shadow, depth, screen and scene.
#pragma once

#include "shell/shell.h"

//! Runs the passes up to and including the scene draw; calls the installed receiver's
//! RenderPreview after the shadow pass.
void RenderFramePasses(SShell& shell);

//! The view test of the culled nodes: near nodes are always drawn, others only inside the
//! camera's cone and nearer than the visibility limit. viewDir must be normalised.
bool CullVisible(const irr::core::vector3df& cameraPos, const irr::core::vector3df& viewDir,
                 const irr::core::vector3df& nodePos, float cosFov, float visibilityLimit);
//! The camera's normalised view direction (left as it is when its length is about 0).
irr::core::vector3df ViewDirection(const irr::core::vector3df& cameraPos, const irr::core::vector3df& target);
