// What the parts of a stage ask of the stage map they belong to.
//
// Tiles, roads and map objects are made by the stage map (BigTerrain) and keep a pointer to it
// as an IStageMap: they read the ground height and the object density there, mark where a road
// runs, and tell it which itinerary points are shown. They know nothing else of the map.
#pragma once

#include <cstdint>

#include <irrlicht.h>

struct SItinerPoint;

//! Cells of the height map along one side of a tile.
constexpr irr::u32 SMALLTERRAIN_HEIGHTMAP_SIZE = 128;
//! World units of one height-map cell.
constexpr float TERRAIN_SCALE = 20.0f;
//! World units along one side of a tile.
constexpr float TILE_SIZE = 2560.0f;

class IStageMap
{
public:
    virtual ~IStageMap() = default;

    //! Terrain height at absolute x, z; 0 outside the map or where no tile is loaded.
    virtual float GetHeight(float x, float z) = 0;
    //! Density-map value in [0, 1] at absolute x, z for an object category.
    virtual float GetDensity(float x, float z, int category) = 0;
    //! Seed of the stage's scattered objects: the same stage scatters them alike at every load.
    virtual std::uint64_t GetRandomSeed() const = 0;

    //! A road runs at absolute x, z: no random objects there, and the flag in the height map
    //! and the road colour in the texture map.
    virtual void ClearDensityAt(float x, float z) = 0;
    virtual void SetRoadOnTextureMap(float x, float z) = 0;
    virtual void SetRoadOnHeightmap(float x, float z) = 0;

    //! An itinerary point is shown or hidden.
    virtual void AddActiveItinerPoint(SItinerPoint* point) = 0;
    virtual void RemoveActiveItinerPoint(SItinerPoint* point) = 0;
};
