// The sky dome against the cameras' far plane.
//
// The dome is drawn first, centred on the camera, with the depth test off, so its size changes
// nothing on screen as long as the whole dome lies between the near and the far plane. Built at
// radius 1000, it is scaled down whenever the view distance is shorter, or the far plane would cut
// it and leave the clearing colour in the middle of the view.
#pragma once

#include <irrlicht.h>

//! Radius at which the dome is built.
constexpr float SKY_DOME_RADIUS = 1000.0f;

//! The radius the dome is drawn at for a far and a near plane: inside the far plane, and far
//! enough from the near plane that the corners of the view (up to about 60 degrees off its axis)
//! are not cut either.
float SkyDomeRadius(float farValue, float nearValue);

//! The shortest view distance the options give for a near plane: past the near plane by 1 (a far
//! plane at or before it makes the projection degenerate) and by enough for the whole dome.
float MinViewDistance(float nearValue);

//! Scales the dome (built at SKY_DOME_RADIUS) to SkyDomeRadius; a null dome is left alone.
void FitSkyDome(irr::scene::ISceneNode* dome, float farValue, float nearValue);
