// Stand-in for race management's stage rules until they land: the stage update keeps the tile
// window and the object visibility around the camera; the clock, penalties and saved states do
// nothing yet.
#include "shell/settings.h"
#include "world/BigTerrain.h"
#include "world/SmallTerrain.h"

using namespace irr;

core::vector3df BigTerrain::Update(float x, float z, int density, bool synchronous,
                                   bool showProgress)
{
    if (!complete)
        return core::vector3df();
    const int tx = (int)(x / TILE_SIZE);
    const int tz = (int)(z / TILE_SIZE);
    if (tx != currentTileX || tz != currentTileZ)
    {
        if (synchronous)
            LoadTileWindow((u32)tx, (u32)tz, density, showProgress);
        else
            RequestTileWindow((u32)tx, (u32)tz, density);
        currentTileX = tx;
        currentTileZ = tz;
    }
    const float cell = obj_wire_size > 0.0f ? obj_wire_size : 1.0f;
    const int cx = (int)(x / cell);
    const int cz = (int)(z / cell);
    if (cx != visibilityCellX || cz != visibilityCellZ || synchronous)
    {
        if (objectWire)
            objectWire->UpdateVisibility(x, z, visibilityLimit, synchronous);
        OsLock lock(tileListLock);
        for (u32 i = 0; i < smallTerrainsForUpdate.size(); ++i)
            if (smallTerrainsForUpdate[i])
                smallTerrainsForUpdate[i]->UpdateVisibility(x, z, visibilityLimit, synchronous);
        visibilityCellX = cx;
        visibilityCellZ = cz;
    }
    return core::vector3df();
}

void BigTerrain::UpdateTime(u32) {}

int BigTerrain::AddPenalty(u32, bool)
{
    return -1;
}

void BigTerrain::SaveState(SGameState*) {}

bool BigTerrain::RestoreState(SGameState*)
{
    return false;
}
