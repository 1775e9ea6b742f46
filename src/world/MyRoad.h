// Roads: road types, the stage's road file and the road meshes of the terrain tiles.
//
// A road type (CRoadType) gives the cross-section of a road strip (its slice points), how two
// consecutive cross-sections are cut into triangles (its slice indices), its texture and its
// friction; the list `roadTypes` is read once at start-up from "data/roads/road_types.txt". A
// stage's road file lists whole roads (CMyRoad): a type and a polyline of base points in
// absolute world x and z. The stage world keeps whole roads as data only; reading them clears
// the density map along them. Every terrain tile cuts the stretches that lie inside it into
// road pieces of its own (more CMyRoads) and builds for each a mesh node and, for a solid type
// (friction above 0.01), a static body in the road material group whose user data is the piece;
// the tyres read the road type's friction through it. Pieces register with the floating origin.
//
// Road type file, repeated until the end of the file:
//   texture: <file>
//   friction_multi: <f>
//   num_of_slice_points: <n>     then n lines "<x> <y>" (sideways distance, height)
//   num_of_slice_indices: <m>    then m lines "<index>" (0..n-1 this section, n..2n-1 the next)
// Road file:
//   num_of_roads: <r>
//   per road: "type: <t>", "num_of_base_points: <b>", then b lines "<x> <z>"
//
// Threads: pieces may be built and destroyed on the map-reader thread; every physics call they
// make is under the physics world's critical section. Road types are read before that thread
// starts and only read afterwards.
#pragma once

#include <irrlicht.h>

#include <cstdio>

class IStageMap;
struct NewtonBody;
struct NewtonCollision;
struct NewtonWorld;
struct OffsetObject;

//! Largest number of vertices of one road piece's mesh buffer (16-bit indices).
const irr::u32 ROAD_MAX_VERTICES = 65536;

//! A road type: cross-section, triangulation, texture and friction.
class CRoadType
{
public:
    explicit CRoadType(irr::video::IVideoDriver* driver);
    //! Reads one type from an open road type file; false (with its console line) on failure.
    bool Read(FILE* f);
    //! Solid types have skirts, a collision body and the road material.
    bool IsSolid() const { return frictionMulti > 0.01f; }
    //! A mesh can be built from the slice data.
    //! A mesh can be built from the slice data: two or more slice points, whole triangles, every
    //! index naming a point of this or the next cross-section.
    bool IsUsable() const;

    irr::video::IVideoDriver* driver;
    irr::core::array<irr::core::vector2df> slicePoints;
    irr::core::array<int> sliceIndices;
    irr::video::ITexture* texture = nullptr;
    float frictionMulti = 0.9f;
    float sliceLength = 0.0f;
};

//! Road types by index; read at start-up, never deleted while the program runs.
extern irr::core::array<CRoadType*> roadTypes;

//! Reads the road type file into roadTypes. A whole file reads without a console line; a type
//! cut short or garbled ends the list with its line (the types before it stay).
void ReadRoadTypes(const char* file, irr::video::IVideoDriver* driver);
//! Frees the road types (program exit).
void ReleaseRoadTypes();

//! A whole road of the stage map, or a piece of one cut by a terrain tile.
class CMyRoad
{
public:
    CMyRoad(irr::scene::ISceneManager* smgr, irr::video::IVideoDriver* driver, NewtonWorld* world);
    //! Removes the node, destroys body and collision, unregisters and deletes the origin entry.
    ~CMyRoad();

    //! Reads one road from an open road file; density clearing along it on stage.
    bool ReadRoad(FILE* f, IStageMap* stage);
    //! Sets the type from roadTypes; an index out of range changes nothing.
    void SetType(irr::u32 index);
    //! Appends a point, first inserting points every 5 units along a gap longer than 8, and
    //! marks each on stage (when not null) as the switches say.
    void AddBasePoint(const irr::core::vector3df& point, IStageMap* stage, bool clearDensity,
                      bool roadFlag, bool paintTexture);
    //! Builds the piece's mesh node (and body for a solid type) over the tile's terrain node;
    //! inFrame tells that the terrain already stands in the current frame (false while the tile
    //! is built, its terrain still at its absolute position). Null when nothing can be built.
    irr::scene::ISceneNode* GenerateRoadNode(irr::scene::ITerrainSceneNode* terrain, bool inFrame,
                                             irr::video::ITexture* layer1Texture);
    //! The first half of GenerateRoadNode, safe on the map-reader thread: moves the base points
    //! into the frame whose origin is origin (y ignored), builds the mesh and, for a solid type,
    //! the collision (under the physics world's critical section); no engine object, no body.
    //! terrain may stand out of the scene graph. False when nothing can be built.
    bool PrepareRoadNode(irr::scene::ITerrainSceneNode* terrain, bool inFrame,
                         const irr::core::vector3df& origin);
    //! The second half, main thread: the node, its materials, the body and the floating-origin
    //! entry (which moves both from the prepared origin into the current frame). Null when
    //! PrepareRoadNode built nothing.
    irr::scene::ISceneNode* FinishRoadNode(irr::video::ITexture* layer1Texture);

    //! The mesh of a piece from base points already in frame coordinates, without engine or
    //! physics objects: the vertex and normal work of GenerateRoadNode. One buffer per run of at
    //! most ROAD_MAX_VERTICES vertices. Null when nothing can be built; the caller drops it.
    //! terrain may be null (no ground: heights extrapolated); offset is the origin offset.
    irr::scene::SMesh* BuildMesh(irr::scene::ITerrainSceneNode* terrain, bool inFrame,
                                 const irr::core::vector3df& offset);

    irr::core::array<irr::core::vector3df> basePoints;
    irr::scene::ISceneNode* node = nullptr;
    NewtonBody* body = nullptr;
    NewtonCollision* collision = nullptr;
    irr::scene::ISceneManager* smgr;
    irr::video::IVideoDriver* driver;
    NewtonWorld* world;
    OffsetObject* offsetObject = nullptr;
    irr::u32 typeIndex = 0;
    CRoadType* roadType = nullptr;
    int roadIndex = -1;

private:
    void Release();

    irr::scene::SMesh* preparedMesh = nullptr;  //!< between PrepareRoadNode and FinishRoadNode
    irr::core::vector3df preparedOrigin;
};

//! Reads a road file into roads (the roads read before a fault stay); false on failure.
bool ReadRoads(const char* file, irr::core::array<CMyRoad*>& roads, irr::scene::ISceneManager* smgr,
               irr::video::IVideoDriver* driver, NewtonWorld* world, IStageMap* stage);
