// The type lists of the stage world: objects, grass, trees, my-trees, itinerary signs, roads.
#pragma once

#include <irrlicht.h>

// Declares one reader for each kind of type file and the two release calls; NewtonWorld is passed
// only by pointer, so naming it here is enough.
struct NewtonWorld;

// Returns nothing: a file that cannot be opened shows only as a printed line.
void ReadObjectTypes(const char* path, irr::scene::ISceneManager* smgr, irr::video::IVideoDriver* driver,
                     NewtonWorld* world);
void ReadGrassTypes(const char* path, irr::scene::ISceneManager* smgr, irr::video::IVideoDriver* driver,
                    NewtonWorld* world);
// Takes the device in the place where the object reader takes the physics world.
void ReadTreeTypes(const char* path, irr::scene::ISceneManager* smgr, irr::video::IVideoDriver* driver,
                   irr::IrrlichtDevice* device);
void ReadMyTreeTypes(const char* path, irr::scene::ISceneManager* smgr, irr::video::IVideoDriver* driver,
                     irr::IrrlichtDevice* device);
void ReadItinerTypes(const char* path, irr::scene::ISceneManager* smgr, irr::video::IVideoDriver* driver,
                     NewtonWorld* world);
void ReadRoadTypes(const char* path, irr::video::IVideoDriver* driver);
void ReleasePools();
void ReleaseItinerTypes();
