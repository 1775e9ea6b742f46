#include "race/itiner_hud.h"

using namespace irr;

// The itinerary sign is not built yet: nothing is shown.
void CreateItinerHud(IrrlichtDevice*, gui::IGUIEnvironment*, u32, u32) {}
void ShowItinerHud(int, int, bool) {}
void UpdateItinerHud(u32) {}
