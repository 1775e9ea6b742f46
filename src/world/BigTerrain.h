// The stage world: the stage map of the current stage and its terrain tiles.
//
// Race management creates one BigTerrain per stage (held in `bigWorld`) and deletes it when
// the stage ends. The map-reader thread builds queued tiles through LoadTile.
#pragma once

#include <irrlicht.h>

//! One queued tile load: the tile's grid position and the object density to build it with.
struct SMapLoadRequest
{
    int x = 0;
    int y = 0;
    int density = 0;
};

class BigTerrain
{
public:
    //! Builds the requested tile; takes ownership of the request and deletes it.
    void LoadTile(SMapLoadRequest* request);

    //! Terrain height at an absolute world position; 0 outside the map.
    float GetHeight(float x, float z);

    //! The stage update at an absolute point: itinerary sign, tile window, visibility, rules.
    irr::core::vector3df Update(float x, float z, int density, bool synchronous, bool showProgress);

    //! Hands out queued tile loads; once per frame with game steps due.
    void PumpLoadRequests();

    //! Advances the stage clock by whole seconds.
    void UpdateTime(irr::u32 ms);
};
