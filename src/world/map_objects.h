// Map objects and the visibility grid.
//
// A stage's objects file places fixed objects, itinerary (road-book) points and the route of
// the computer drivers, and names the kinds of random objects the tiles scatter. Each placed
// thing is a light wrapper (SObjectWrapper) holding only its type and absolute position; it
// borrows a scene object from the pools (pools.h) only while it is shown. Wrappers are sorted
// into a visibility grid (ObjectWire) of square cells of side `obj_wire_size`; as the camera
// moves from cell to cell, the cells within the visibility radius are shown and the ring just
// outside them is hidden. The stage world has one grid for the whole map; every terrain tile
// has one for its random objects. Grids only refer to wrappers; their owners delete them.
//
// The objects file: records of two tokens, a tag and a type name, then
//   "fix: <name> <x> <z>"  fixed object (object type 0 marks an AI route point instead)
//   "iti: <name> <x> <z>"  itinerary point of an itinerary type
//   "<other> <name> <n>"   random objects: n per tile at density 100
// Visibility updates and so every pool operation run on the main thread.
#pragma once

#include <irrlicht.h>

class IStageMap;
struct SPoolObject;

//! A map object's placeholder: takes a pooled instance while its grid cell is shown.
class SObjectWrapper
{
public:
    SObjectWrapper(const irr::core::vector3df& position, irr::u32 type, IStageMap* owner);
    //! Gives back an instance that is still lent.
    virtual ~SObjectWrapper();
    //! Shows (ground height from the owner, an instance from the pools) or hides.
    virtual void SetVisible(bool visible);

    bool visible = false;
    irr::core::vector3df position;   //!< absolute (x, ground height when shown, z)
    irr::u32 type = 0;               //!< pool index; 1000 + itinerary type for itinerary points
    SPoolObject* instance = nullptr; //!< the pooled object while shown
    IStageMap* owner = nullptr;
};

//! An itinerary point: joins the owner's active itinerary points while shown.
class SItinerPoint : public SObjectWrapper
{
public:
    SItinerPoint(const irr::core::vector3df& position, irr::u32 type, IStageMap* owner);
    ~SItinerPoint() override;
    void SetVisible(bool visible) override;
};

//! A point of the computer drivers' route; never shown.
class SAIPoint : public SObjectWrapper
{
public:
    SAIPoint(const irr::core::vector3df& position, irr::u32 type, IStageMap* owner);
    ~SAIPoint() override;
    void SetVisible(bool visible) override;

    irr::u32 time = 0;      //!< seconds on the AI route
    float distance = 0.0f;  //!< route length from the first point
};

//! Random objects one record may ask of a tile at density 100; the objects file reader bounds
//! each count to [0, this] (with a console line), so the count at any density fits an int.
constexpr int MAX_RANDOM_OBJECTS_PER_TILE = 100000;

//! A random-object record: object type and count per tile at density 100.
struct SObjectPoolIdRepPair
{
    int poolId = 0;
    int repetitions = 0;
};

//! One cell of a visibility grid.
struct ObjectWireCell
{
    irr::core::array<SObjectWrapper*> objects;  //!< not owned
    bool visible = false;
};

//! The visibility grid of square cells of side `obj_wire_size`.
class ObjectWire
{
public:
    //! A grid covering width x depth from its corner (originX, originZ), all cells hidden.
    ObjectWire(float width, float depth, float originX, float originZ);
    //! Frees the cells, not the wrappers.
    ~ObjectWire();

    //! Sorts a wrapper into the cell of position; false (and not added) outside the grid.
    bool AddObject(const irr::core::vector3df& position, SObjectWrapper* wrapper);
    //! Shows the cells within radius of (x, z) and hides the ring around them, when the point's
    //! cell changed or with force.
    void UpdateVisibility(float x, float z, float radius, bool force);

    int centreX = -20000;
    int centreZ = -20000;
    int cellsX = 0;
    int cellsZ = 0;
    int cellCount = 0;
    float originX = 0.0f;
    float originZ = 0.0f;
    ObjectWireCell* cells = nullptr;

private:
    static float CellSize();
};

//! Reads an objects file: fixed objects and itinerary points go to fixedObjects, AI route points
//! to aiPoints (all added to wire, all owned by the caller), random-object records to
//! randomObjects. Prints "objects file unable to open" or "objects file unexpectedly ended".
void ReadObjectsFile(const char* file, IStageMap* owner, ObjectWire* wire,
                     irr::core::array<SObjectWrapper*>& fixedObjects,
                     irr::core::array<SAIPoint*>& aiPoints,
                     irr::core::array<SObjectPoolIdRepPair>& randomObjects);

//! Distances and times of the AI route in order; returns the route length.
float ComputeAIRoute(irr::core::array<SAIPoint*>& aiPoints, irr::u32 aiStageTime);
