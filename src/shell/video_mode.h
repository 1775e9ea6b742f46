// The choice of the video mode at start-up.
#pragma once

#include <irrlicht.h>

//! The mode between 1024 and 1280 pixels wide whose aspect is nearest the desktop's (a later
//! mode of equal aspect wins); the desktop size when no mode is in that range.
irr::core::dimension2du ChooseAutoResolution(const irr::core::dimension2du& desktop,
                                             const irr::core::array<irr::core::dimension2du>& modes);

//! The background pictures for a screen width: the "_1280" table up to 1280 pixels.
const char* const* BackgroundPicturesFor(irr::u32 screenWidth);
