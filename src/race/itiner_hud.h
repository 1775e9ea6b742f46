// The road-book sign shown near itinerary points.
#pragma once

#include <irrlicht.h>

//! Creates the hidden sign image; once at start-up.
void CreateItinerHud(irr::IrrlichtDevice* device, irr::gui::IGUIEnvironment* env,
                     irr::u32 width, irr::u32 height);
//! Shows the sign of an itinerary type for the given seconds.
void ShowItinerHud(int type, int seconds, bool redrawNow);
//! Hides the sign once its time has passed.
void UpdateItinerHud(irr::u32 now);
