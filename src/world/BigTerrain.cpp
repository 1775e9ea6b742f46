#include "world/BigTerrain.h"

// The stage world is not built yet: no stage map, no tiles.

void BigTerrain::LoadTile(SMapLoadRequest* request)
{
    delete request;
}

float BigTerrain::GetHeight(float, float)
{
    return 0.0f;
}

irr::core::vector3df BigTerrain::Update(float, float, int, bool, bool)
{
    return irr::core::vector3df();
}

void BigTerrain::PumpLoadRequests() {}

void BigTerrain::UpdateTime(irr::u32) {}
