// The object, grass, road, tree and itinerary types that a stage's tiles use, read from the game
// folder in start-up's order (without its progress messages). Shared by the tests and benchmarks
// that load a stage without the whole start-up.
#pragma once

#include <irrlicht.h>

#include "world/MyRoad.h"
#include "world/pools.h"

struct NewtonWorld;

inline void ReadStageTypes(irr::IrrlichtDevice* device, irr::scene::ISceneManager* smgr,
                           irr::video::IVideoDriver* driver, NewtonWorld* world)
{
    ReadObjectTypes("data/objects/object_types.txt", smgr, driver, world);
    ReadGrassTypes("data/objects/grass_types.txt", smgr, driver, world);
    ReadRoadTypes("data/roads/road_types.txt", driver);
    ReadTreeTypes("data/objects/tree_types.txt", smgr, driver, device, world);
    ReadMyTreeTypes("data/objects/my_tree_types.txt", smgr, driver, device, world);
    ReadItinerTypes("data/itiner/itiner_types.txt", smgr, driver);
}

//! Gives back what `ReadStageTypes` read: the object pools and the itinerary and road types.
inline void ReleaseStageTypes()
{
    ReleasePools();
    ReleaseItinerTypes();
    ReleaseRoadTypes();
}
