// The road-book sign: the symbol of an itinerary point shown near the bottom right corner while
// the player drives past it.
//
// The game shell creates it once at start-up and hides it when its time is up (every frame);
// the stage update shows it near an itinerary point, renewing its time as long as the point
// stays near.
#pragma once

#include <irrlicht.h>

//! Creates the hidden sign image, a square of hudSize / 3 above the speed gauge of edge hudSize.
void CreateItinerHud(irr::IrrlichtDevice* device, irr::gui::IGUIEnvironment* env,
                     irr::u32 screenWidth, irr::u32 screenHeight, int hudSize);
//! Shows the symbol of an itiner type number for the given seconds; an unknown number keeps
//! the symbol shown last.
void ShowItinerHud(int itinerType, int seconds, bool redrawNow);
//! Hides the sign once `now` (ms of the engine timer) has reached its hide time.
void UpdateItinerHud(irr::u32 now);
//! The sign image (null before CreateItinerHud).
irr::gui::IGUIImage* GetItinerHud();
//! Forgets the image and the device (shutdown, and tests).
void ReleaseItinerHud();
