// The stage world: the stage map of the current stage and its terrain tiles.
//
// Race management creates one BigTerrain per stage (held in `bigWorld`) and deletes it when
// the stage ends. The map-reader thread builds queued tiles through LoadTile.
#pragma once

#include <irrlicht.h>

#include "world/map_objects.h"

class CHeightMap;
class CMyRoad;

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

    // Objects file, AI route and active itinerary points: defined in map_objects.cpp.
    //! Reads the objects file into fixedObjects, aiPoints, randomObjects and objectWire.
    void ReadObjects(const char* file, irr::scene::ISceneManager* smgr, irr::video::IVideoDriver* driver);
    //! Distances and times of the AI points and aiRouteLength.
    void UpdateAIPoints();
    void AddActiveItinerPoint(SItinerPoint* point);
    void RemoveActiveItinerPoint(SItinerPoint* point);

    // Road marking and smoothing: defined in road_marking.cpp.
    void ClearDensityAt(float x, float z);
    void SetRoadOnTextureMap(float x, float z);
    void SetRoadOnHeightmap(float x, float z);
    void SmoothRoads();

    // Fields used by the functions above (the stage map's own, by their names).
    irr::u32 aiStageTime = 0;
    float aiRouteLength = 0.0f;
    irr::video::IImage* densityMap = nullptr;
    CHeightMap* heightmap = nullptr;
    irr::video::IImage* textureMap = nullptr;
    ObjectWire* objectWire = nullptr;
    irr::core::array<SObjectWrapper*> fixedObjects;
    irr::core::array<SObjectPoolIdRepPair> randomObjects;
    irr::core::array<SItinerPoint*> activeItinerPoints;
    irr::core::array<SAIPoint*> aiPoints;
};
