// The chase camera and the head-up display: gear picture, gauge, HUD texts, overview map.
#pragma once

#include "shell/shell.h"

//! Works out the gauge rectangle and needle points from the gauge's top-left corner.
SGaugeGeometry MakeGaugeGeometry(irr::u32 screenWidth, irr::u32 screenHeight, irr::s32 gearPictureWidth);

//! Places the chase camera at the car's chosen view point.
void PlaceCarCamera(SShell& shell);
//! Sets the gear picture on the HUD image and the gauge quad.
void UpdateGearPicture(SShell& shell);
//! Draws the overview map with the player's marker.
void DrawOverviewMap(SShell& shell);
//! Draws the speed and rev gauge.
void DrawSpeedGauge(SShell& shell);
//! Rebuilds the damage, speed and time texts.
void UpdateHudTexts(SShell& shell);
