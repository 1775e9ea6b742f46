// The choice of the video mode at start-up.
#pragma once

#include <irrlicht.h>

//! The mode between 1024 and 1280 pixels wide whose aspect is nearest the desktop's (a later
//! mode of equal aspect wins); the desktop size when no mode is in that range.
irr::core::dimension2du ChooseAutoResolution(const irr::core::dimension2du& desktop,
                                             const irr::core::array<irr::core::dimension2du>& modes);

//! Applies the choice of `autoResolution` (2: the best mode by aspect, 1 with `fullScreen`: the
//! desktop's own mode) to `resolution` and `bits`, from the desktop mode and the engine's mode
//! list; true when a mode was chosen by aspect (the auto-detection line is then due). A desktop
//! whose size or depth the engine cannot tell (an X server without the mode extensions reports
//! 0) keeps the settings' mode, as when no probing device can be made.
bool ApplyVideoModeChoice(int autoResolution, bool fullScreen, const irr::core::dimension2du& desktop,
                          irr::s32 desktopDepth, const irr::core::array<irr::core::dimension2du>& modes,
                          int resolution[2], int& bits);

//! The background pictures for a screen width: the "_1280" table up to 1280 pixels.
const char* const* BackgroundPicturesFor(irr::u32 screenWidth);
