// One terrain tile of the stage map: 128 x 128 height-map cells, 2560 x 2560 world units.
//
// A tile owns what makes its square drivable and visible: a terrain node cut from the stage's
// height map, a texture cut from the stage's texture map, an ocean surface at the water level, a
// static body on a 129 x 129 height field, the pieces of the stage's roads that cross the square
// and its random map objects with their own visibility grid. Its nodes and body are registered
// with the floating origin.
//
// A tile is built in two halves so that the map-reader thread never touches the engine:
// - the constructor makes everything that needs no engine context: the height field (under the
//   physics world's critical section), the terrain node with its vertices, normals and patches
//   (kept out of the scene graph), the road pieces with their meshes and collisions, the tile
//   texture's pixels, the ocean mesh (read from its file), the random objects and the water
//   test; it may run on the map-reader thread;
// - TakeOver (main thread) puts the terrain node into the scene, makes the texture, the ocean
//   node, the road nodes and the bodies, and registers the floating-origin entries.
// A tile whose constructor ran on the main thread is taken over at once by its builder. Tiles
// are deleted on the main thread only.
//
// After the take-over the stage world links the tile's terrain with the terrains of its
// taken-over neighbours (LinkNeighbour), so the shared borders are stitched whatever level each
// side is drawn at; a tile unlinks itself, and hands its nodes' hardware buffers back to the
// driver, when it is deleted.
#pragma once

#include <irrlicht.h>

#include "world/built_mesh.h"

#include "CHeightMapTerrainNode.h"

struct NewtonWorld;
struct NewtonBody;
struct NewtonCollision;
class CHeightMap;
class IStageMap;
class ObjectWire;
class CMyRoad;
struct OffsetObject;
class SObjectWrapper;
struct SObjectPoolIdRepPair;

//! Mesh file of the ocean surface of every tile.
extern const char* const OCEAN_MESH_FILE;


class SmallTerrain
{
public:
    //! Builds the worker-safe half of tile (tx, tz); see the file comment. Every argument but
    //! tx, tz and density is the stage world's field of that name.
    SmallTerrain(CHeightMap* heightmap, irr::video::IImage* textureMap,
                 irr::video::ITexture* const* detailTextures, irr::video::ITexture* shadowTexture,
                 irr::scene::ISceneManager* smgr, irr::video::IVideoDriver* driver,
                 NewtonWorld* world, irr::scene::ISceneNode* skyDome, int tx, int tz,
                 IStageMap* stageWorld,
                 const irr::core::array<SObjectPoolIdRepPair>& randomObjects, int density,
                 const irr::core::array<CMyRoad*>* roads, float vscale, float waterHeight);
    //! Releases everything the tile made; main thread only.
    ~SmallTerrain();

    SmallTerrain(const SmallTerrain&) = delete;
    SmallTerrain& operator=(const SmallTerrain&) = delete;

    //! Main thread: makes the engine objects and the body and registers with the floating
    //! origin. Once; later calls do nothing.
    void TakeOver();
    //! True once TakeOver has run.
    bool IsTakenOver() const { return takenOver; }
    //! Main thread: the terrain of other (null: none) stands across side of this tile's, so
    //! the two stitch their shared border; see CHeightMapTerrainNode::setNeighbour.
    void LinkNeighbour(ETerrainNodeSide side, SmallTerrain* other);

    //! Makes `collision` when it does not exist yet (under the physics world's critical section).
    void CreateCollision();
    //! Creates the body and registers the tile with the floating origin; once.
    void SetActive(bool value);
    //! Replaces the random objects and their visibility grid. The same stage, tile and density
    //! always give the same objects (see seeded_random.h).
    void CreateRandomObjects(const irr::core::array<SObjectPoolIdRepPair>& randomObjects,
                             int density);
    //! Cuts every road into this tile's pieces and builds them (main thread; the tile's own
    //! construction does the same in its two halves).
    void CreateRoads(const irr::core::array<CMyRoad*>& roads, irr::video::ITexture* layer1Texture);
    //! Forwards to the grid of the random objects.
    void UpdateVisibility(float x, float z, float radius, bool force);

    //! True when every corner height x vscale is above the water level.
    bool IsDry() const { return dry; }
    //! The tile texture's pixels between construction and the take-over (null after it).
    const irr::video::IImage* GetTileImage() const { return tileImage; }

    irr::scene::ITerrainSceneNode* terrainNode;
    NewtonBody* body;
    NewtonWorld* world;
    NewtonCollision* collision;
    irr::scene::ISceneManager* smgr;
    irr::video::IVideoDriver* driver;
    bool active;
    irr::core::array<SObjectWrapper*> objects;
    int tileX, tileZ;
    IStageMap* stageWorld;
    ObjectWire* objectWire;
    irr::core::array<CMyRoad*> roadPieces;
    irr::scene::IAnimatedMeshSceneNode* oceanNode;
    irr::video::ITexture* tileTexture;
    float vscale;
    OffsetObject* terrainOffset;
    OffsetObject* oceanOffset;

private:
    void ClearRandomObjects();
    //! Worker half: the terrain node's data and the node itself, out of the scene graph.
    void BuildTerrainNode();
    //! Main thread: puts the node into the scene, makes the tile texture, sets the materials.
    void AttachTerrainNode();
    //! Cuts the roads into pieces and prepares their meshes and collisions in the frame of
    //! origin (any thread; see CMyRoad::PrepareRoadNode).
    void CutRoads(const irr::core::array<CMyRoad*>& roads, bool inFrame,
                  const irr::core::vector3df& origin);
    //! Main thread: the prepared pieces' nodes and bodies.
    void FinishRoads(irr::video::ITexture* layer1Texture);
    //! Absolute corner of the tile.
    irr::core::vector3df TileOrigin() const;
    void MakeOceanNode();

    // Inputs kept for the take-over.
    CHeightMap* heightmap;
    irr::video::ITexture* detailTextures[5];
    irr::video::ITexture* shadowTexture;
    irr::scene::ISceneNode* skyDome;
    const irr::core::array<CMyRoad*>* roads;
    float waterHeight;

    // Made by the constructor, used up by the take-over.
    irr::video::IImage* tileImage;
    irr::scene::IAnimatedMesh* oceanMesh;
    bool dry;
    bool takenOver;
};
