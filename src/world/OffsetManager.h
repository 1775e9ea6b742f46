// The floating origin.
//
// A stage spans many terrain tiles of 2560 x 2560 units. To keep the single-precision positions
// of the scene and of the physics world small near the viewer, every scene node and body lives
// in a frame whose origin sits on the corner of the tile that holds the active camera:
// absolute world position = frame position + offset. When the camera crosses into another tile
// the origin jumps by whole tiles (x and z only; heights are always absolute) and every
// registered object moves by the same amount.
//
// Whoever creates a node or body that must follow the origin places it at its absolute position,
// wraps it in an OffsetObject (NewOffsetEntry; a static one also stores that position in `pos`),
// calls AddObject (AddOffsetEntry does both), and calls RemoveObject before deleting it. One manager exists, the global
// `offsetManager`, created and deleted by the game shell.
//
// Threads: every operation of the manager is serialised by a lock of its own, taken after the
// physics world's critical section (which the manager takes first whenever it may touch a
// body), so the map-reader thread may register a tile's objects while the main thread moves
// the origin.
#pragma once

#include <irrlicht.h>

#include <atomic>
#include <mutex>

struct NewtonBody;
struct NewtonWorld;
struct OffsetObject;

//! Called after a shift with the object's owner and its node's new position.
typedef void (*OffsetCallback)(void* owner, const irr::core::vector3df& newPosition);

//! The manager's list of registered objects, newest first; an entry may hold null when its
//! object was deleted while still registered.
typedef irr::core::list<OffsetObject*> OffsetObjectList;

//! The floating-origin entry of one scene node and optional physics body. A plain record: the
//! code that needs one creates it, fills the fields and leaves `listEntry` null.
struct OffsetObject
{
    irr::scene::ISceneNode* node = nullptr;  //!< scene node, or null
    NewtonBody* body = nullptr;              //!< physics body, or null
    irr::core::vector3df pos;                //!< static: absolute position; dynamic: node position at the last shift
    OffsetObjectList::Iterator* listEntry = nullptr;  //!< the manager's entry; null while not registered
    bool dynamic = false;                    //!< moves by itself (cars, tyres, cameras, labels)
    void* owner = nullptr;                   //!< passed to the callback
    OffsetCallback callback = nullptr;       //!< called after each shift; needs a node

    //! Does not unregister: an object still registered reports it and leaves an empty entry.
    ~OffsetObject();
};

class OffsetManager
{
public:
    //! Tile edge in world units.
    static constexpr float TILE_SIZE = 2560.0f;

    OffsetManager();
    //! Frees the list entries, not the objects.
    ~OffsetManager();

    //! True when no object is registered (entries of deleted objects count as registered).
    bool empty() const;

    //! Registers an object given in absolute coordinates and moves it into the current frame.
    void AddObject(OffsetObject* object);
    //! Unregisters an object; nothing when it is not registered. Node and body stay where they are.
    void RemoveObject(OffsetObject* object);
    //! Moves the origin to the tile of an absolute position when that tile changed, or always
    //! with force; true when the origin was moved.
    bool UpdateOffset(const irr::core::vector3df& absolutePosition, bool force = false);
    //! Deletes every object still registered and resets the origin to tile (0, 0).
    void Clear();

    //! Absolute world position of the frame's origin: (tileX x 2560, 0, tileZ x 2560).
    const irr::core::vector3df& GetOffset() const { return offset; }
    int GetTileX() const { return tileX; }
    int GetTileZ() const { return tileZ; }
    //! Number of list entries, empty ones included.
    irr::u32 GetEntryCount() const { return objects.size(); }

    //! Tile index of an absolute coordinate: rounded toward zero.
    static int TileOf(float coordinate) { return (int)(coordinate / TILE_SIZE); }

    //! The physics world whose critical section guards the bodies; learnt from the bodies
    //! registered when not set, and forgotten whenever the manager becomes empty.
    void SetWorld(NewtonWorld* world) { physicsWorld = world; }

private:
    void ShiftObject(OffsetObject* object, const irr::core::vector3df& origin,
                     const irr::core::vector3df& step);

    OffsetObjectList objects;
    irr::core::vector3df offset;
    int tileX = 0;
    int tileY = 0;
    int tileZ = 0;

    std::atomic<NewtonWorld*> physicsWorld{nullptr};
    mutable std::recursive_mutex lock;
    friend class OffsetLock;
};

extern OffsetManager* offsetManager;

//! Makes `entry` the floating-origin entry of a node (may be null) and an optional body: a static
//! entry takes the node's present position as its absolute position, a dynamic one starts at the
//! origin; owner and callback are cleared. Whether the entry is registered stays as it was.
void SetOffsetEntry(OffsetObject& entry, irr::scene::ISceneNode* node, NewtonBody* body = nullptr,
                    bool dynamic = false);
//! A new entry as SetOffsetEntry fills it, not registered. The caller owns it.
OffsetObject* NewOffsetEntry(irr::scene::ISceneNode* node, NewtonBody* body = nullptr,
                             bool dynamic = false);
//! A new entry registered with `offsetManager` when there is one (see NewOffsetEntry).
OffsetObject* AddOffsetEntry(irr::scene::ISceneNode* node, NewtonBody* body = nullptr,
                             bool dynamic = false);
//! Unregisters an entry from `offsetManager` when there is one, deletes it and sets the pointer
//! null; nothing when it is null.
void DeleteOffsetEntry(OffsetObject*& entry);
