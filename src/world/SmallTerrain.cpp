/*
 * Builds one terrain tile of a stage and owns what belongs to it: height-field collision, terrain
 * node, texture, ocean surface, road pieces and randomly placed objects. The work falls into two
 * phases. The constructor prepares images, meshes, collision and detached nodes; TakeOver then
 * attaches the terrain node to the scene graph, finishes the roads, makes the ocean node and
 * creates the body. Both nodes stand at absolute positions until SetActive registers their entries
 * with the floating-origin manager, which moves them into the current frame. The destructor copes
 * with a tile that never reached TakeOver.
 */
#include "world/SmallTerrain.h"

#include <cstdio>

#include "CHeightMap.h"
#include "CHeightMapTerrain.h"
#include "Newton.h"
#include "effects/shaders.h"
#include "shell/base/settings.h"
#include "world/material_groups.h"
#include "world/stage_map.h"
#include "world/MyRoad.h"
#include "world/OffsetManager.h"
#include "world/ReadMySimpleObject.h"
#include "world/map_objects.h"
#include "world/pools.h"
#include "world/seeded_random.h"

using namespace irr;

const char* const OCEAN_MESH_FILE = "data/bigterrains/ocean/ocean_surface.mso";

namespace
{
const s32 TILE_CELLS = (s32)SMALLTERRAIN_HEIGHTMAP_SIZE;  // 128
// Neighbouring tiles share their border samples: tile 0 reads cells 0 to 128 and tile 1 reads 128
// to 256, so both have the same heights along the seam.
const s32 REGION = TILE_CELLS + 1;                         // 129 samples per side
const char* const OCEAN_NORMAL_TEXTURE = "data/bigterrains/ocean/normal2.png";
const char* const OCEAN_WATER_TEXTURE = "data/bigterrains/ocean/water.jpg";

// The height field's cell diagonal must be the one the engine's terrain node draws and answers
// heights on (from cell corner (x, z) to (x + 1, z + 1)), or the car would drive on a ground
// that differs from the visible one wherever a cell is not flat.
const int HEIGHT_FIELD_DIAGONALS = 1;
} // namespace

// The pointers are stored without taking a reference. The shadow texture and the sky dome are read
// again in TakeOver, so they must live at least that long.
SmallTerrain::SmallTerrain(CHeightMap* heightmap_, video::IImage* textureMap,
                           video::ITexture* const* detailTextures_,
                           video::ITexture* shadowTexture_, scene::ISceneManager* smgr_,
                           video::IVideoDriver* driver_, NewtonWorld* world_,
                           scene::ISceneNode* skyDome_, int tx, int tz, IStageMap* stageWorld_,
                           const core::array<SObjectPoolIdRepPair>& randomObjects, int density,
                           const core::array<CMyRoad*>* roads_, float vscale_, float waterHeight_)
    : terrainNode(nullptr), body(nullptr), world(world_), collision(nullptr), smgr(smgr_),
      driver(driver_), active(false), tileX(tx), tileZ(tz), stageWorld(stageWorld_),
      objectWire(nullptr), oceanNode(nullptr), tileTexture(nullptr), vscale(vscale_),
      terrainOffset(nullptr), oceanOffset(nullptr), heightmap(heightmap_),
      shadowTexture(shadowTexture_), skyDome(skyDome_), roads(roads_), waterHeight(waterHeight_),
      tileImage(nullptr), oceanMesh(nullptr), dry(false), takenOver(false)
{
    // The five pointers are copied, so the caller's array may go after construction; a null array
    // gives five empty layers.
    for (int k = 0; k < 5; ++k)
        detailTextures[k] = detailTextures_ ? detailTextures_[k] : nullptr;

    // Tile texture: the tile's square of the texture map, mirrored in x (pixel (127 - i, j) is
    // map pixel (tx x 128 + i, tz x 128 + j)), so that each pixel lies on its own cell.
    if (textureMap && driver)
    {
        const core::dimension2du size(TILE_CELLS, TILE_CELLS);
        tileImage = driver->createImage(video::ECF_A8R8G8B8, size);
        if (tileImage)
            for (s32 i = 0; i < TILE_CELLS; ++i)
                for (s32 j = 0; j < TILE_CELLS; ++j)
                {
                    // A negative cell wraps to a huge unsigned value and fails the size test
                    // below, so pixels on either side of the map come out opaque black. Tile -1
                    // starts at cell -128, which becomes 4294967168.
                    const u32 mx = (u32)(tx * TILE_CELLS + i);
                    const u32 my = (u32)(tz * TILE_CELLS + j);
                    const core::dimension2du& ms = textureMap->getDimension();
                    const video::SColor c = (mx < ms.Width && my < ms.Height)
                                                ? textureMap->getPixel(mx, my)
                                                : video::SColor(255, 0, 0, 0);
                    tileImage->setPixel((u32)(TILE_CELLS - 1 - i), (u32)j, c, false);
                }
    }

    CreateRandomObjects(randomObjects, density);

    // Water test: dry when every corner stands strictly above the water level.
    dry = true;
    // The corners pair up by index with cz: for tile (1, 2) they are (128, 256), (128, 384), (256,
    // 256) and (256, 384).
    const s32 cx[4] = {tx * TILE_CELLS, tx * TILE_CELLS, tx * TILE_CELLS + TILE_CELLS,
                       tx * TILE_CELLS + TILE_CELLS};
    const s32 cz[4] = {tz * TILE_CELLS, tz * TILE_CELLS + TILE_CELLS, tz * TILE_CELLS,
                       tz * TILE_CELLS + TILE_CELLS};
    for (int k = 0; k < 4; ++k)
    {
        const float h = heightmap ? (float)heightmap->getCellHeight(cx[k], cz[k]) : 0.0f;
        // Raw samples are scaled by vscale before the comparison. The negated test makes a corner
        // exactly at water level count as wet, and one such corner settles the matter.
        if (!(h * vscale > waterHeight))
        {
            dry = false;
            break;
        }
    }

    CreateCollision();
    // Must run before CutRoads, which hands terrainNode to every road piece it prepares.
    BuildTerrainNode();
    // Road pieces: cut, meshes and collisions here; their nodes and bodies at the take-over.
    if (roads)
        CutRoads(*roads, false, TileOrigin());

    // The ocean mesh is plain data; its node is made at the take-over.
    oceanMesh = ReadMySimpleObject(OCEAN_MESH_FILE);
}

SmallTerrain::~SmallTerrain()
{
    if (terrainNode)
    {
        // The neighbours stop stitching to this tile, and the node's buffers leave the video
        // card with it rather than at the driver's sweep of long-unused buffers.
        if (terrainNode->getType() == ESNT_HEIGHTMAP_TERRAIN)
            static_cast<CHeightMapTerrainNode*>(terrainNode)->clearNeighbours();
        // Needs the node alive, so it precedes the remove or drop that may destroy it.
        RemoveNodeHardwareBuffers(driver, terrainNode);
        if (terrainNode->getParent())
            terrainNode->remove();
        else
            terrainNode->drop();  // never taken over: the tile still owns it
    }
    if (oceanNode)
    {
        RemoveNodeHardwareBuffers(driver, oceanNode);
        oceanNode->remove();
    }
    terrainNode = nullptr;
    oceanNode = nullptr;

    if (world && (body || collision))
    {
        // The body uses the collision, so it is destroyed first, and both calls run inside the
        // world's critical section because another thread may be using the same world.
        NewtonWorldCriticalSectionLock(world);
        if (body)
            NewtonDestroyBody(world, body);
        if (collision)
            NewtonReleaseCollision(world, collision);
        NewtonWorldCriticalSectionUnlock(world);
    }
    body = nullptr;
    collision = nullptr;

    // RemoveObject works from the entry's list link alone and does not dereference the node or
    // body released above.
    DeleteOffsetEntry(terrainOffset);
    DeleteOffsetEntry(oceanOffset);

    ClearRandomObjects();

    // Done after the terrain node is gone, since its materials refer to this texture.
    if (tileTexture && driver)
        driver->removeTexture(tileTexture);
    tileTexture = nullptr;

    for (u32 i = 0; i < roadPieces.size(); ++i)
        delete roadPieces[i];
    roadPieces.clear();

    // Still set only when AttachTerrainNode did not turn it into a texture; likewise oceanMesh
    // below remains only when MakeOceanNode did not use it up.
    if (tileImage)
        tileImage->drop();
    if (oceanMesh)
        oceanMesh->drop();
}

// The order matters. Roads and ocean are set up while the terrain node still stands at its
// absolute position, and SetActive comes last because registering the entries shifts the nodes
// into the current frame. Further calls do nothing.
void SmallTerrain::TakeOver()
{
    if (takenOver)
        return;
    takenOver = true;
    AttachTerrainNode();
    FinishRoads(shadowTexture);
    MakeOceanNode();
    SetActive(true);
}

// Passing null, or a tile without a height-map node, clears the link on that side. Only this
// tile's side is set, so a mutual link takes a call on each tile. The type checks guard the static
// casts.
void SmallTerrain::LinkNeighbour(ETerrainNodeSide side, SmallTerrain* other)
{
    if (!terrainNode || terrainNode->getType() != ESNT_HEIGHTMAP_TERRAIN)
        return;
    CHeightMapTerrainNode* otherNode =
        other && other->terrainNode && other->terrainNode->getType() == ESNT_HEIGHTMAP_TERRAIN
            ? static_cast<CHeightMapTerrainNode*>(other->terrainNode)
            : nullptr;
    static_cast<CHeightMapTerrainNode*>(terrainNode)->setNeighbour(side, otherNode);
}

void SmallTerrain::BuildTerrainNode()
{
    if (!smgr)
        return;
    // Vertices, normals, texture coordinates and patch boxes: the costly part, plain data.
    STerrainNodeData data;
    // Sampling starts at the tile's first cell and takes 129 samples per side; the vertical scale
    // is the same vscale that the collision gets, which keeps drawn and driven ground alike.
    buildTerrainNodeData(heightmap, tileX * TILE_CELLS, tileZ * TILE_CELLS, (u32)REGION,
                         core::vector3df(TERRAIN_SCALE, vscale, TERRAIN_SCALE),
                         video::SColor(0xFFFFFFFF), 5, (s32)scene::ETPS_17, 0, data);
    scaleTerrainNodeTexture(data, 1.0f, 128.0f);
    // Out of the scene graph until the take-over; the tile owns the one reference.
    CHeightMapTerrainNode* node = new CHeightMapTerrainNode(
        nullptr, smgr, -1, core::vector3df(tileX * TILE_SIZE, 0.0f, tileZ * TILE_SIZE),
        core::vector3df(0, 0, 0), data);
    terrainNode = node;
    // A static entry copies the node's position now, so the node must already stand at its
    // absolute place.
    terrainOffset = NewOffsetEntry(terrainNode);
    // i / 2 is an integer division, so the factors are 1, 2, 4, 5 and 7. With LOD_distance 10 the
    // distances are 200, 400, 800, 1000 and 1400.
    for (s32 i = 0; i < 5; ++i)
        node->overrideLODDistance(i, (f64)LOD_distance * 20.0 * (i / 2 + i + 1));
}

void SmallTerrain::AttachTerrainNode()
{
    // A node that already has a parent is left alone; otherwise the drop below would give up a
    // reference the tile no longer holds.
    if (!terrainNode || terrainNode->getParent() || !smgr)
        return;
    // addChild takes its own reference, so it has to come before the drop, or the node would be
    // destroyed.
    smgr->getRootSceneNode()->addChild(terrainNode);
    terrainNode->drop();  // the scene graph holds it now

    terrainNode->setMaterialFlag(video::EMF_LIGHTING, shaders ? false : light);
    if (tileImage && driver)
    {
        char name[64];
        std::snprintf(name, sizeof(name), "textureMapPart_%d_%d", tileX, tileZ);
        tileTexture = driver->addTexture(name, tileImage);
        tileImage->drop();
        tileImage = nullptr;
    }
    for (u32 m = 0; m < terrainNode->getMaterialCount(); ++m)
    {
        video::SMaterial& mat = terrainNode->getMaterial(m);
        mat.setTexture(0, tileTexture);
        // Detail texture k - 1 goes to layer k, since layer 0 holds the tile texture; the bound
        // checks respect an engine built with fewer layers. Missing detail textures leave their
        // layer as it was.
        for (u32 k = 1; k <= 5 && k < video::MATERIAL_MAX_TEXTURES; ++k)
            if (detailTextures[k - 1])
                mat.setTexture(k, detailTextures[k - 1]);
        if (shadowTexture && 7 < video::MATERIAL_MAX_TEXTURES)
            mat.setTexture(7, shadowTexture);
        mat.MaterialType = (video::E_MATERIAL_TYPE)light2Tex2Material;
    }
}

void SmallTerrain::MakeOceanNode()
{
    if (!oceanMesh || !smgr)
        return;
    // The node takes its own reference to the mesh, so the tile's is dropped right away, even when
    // no node was made.
    oceanNode = smgr->addAnimatedMeshSceneNode(oceanMesh, nullptr, -1);
    oceanMesh->drop();
    oceanMesh = nullptr;
    if (!oceanNode)
        return;
    const core::vector3df base =
        terrainNode ? terrainNode->getPosition()
                    : core::vector3df(tileX * TILE_SIZE, 0.0f, tileZ * TILE_SIZE);
    // With the scale below, a mesh spanning 0 to 1 would reach from -0.25 to 2560.25, a quarter
    // unit past the tile on each side, so adjoining ocean surfaces overlap.
    oceanNode->setPosition(base + core::vector3df(-0.25f, waterHeight, -0.25f));
    oceanNode->setScale(core::vector3df(2560.5f, 1.0f, 2560.5f));
    for (u32 m = 0; m < oceanNode->getMaterialCount(); ++m)
    {
        video::SMaterial& mat = oceanNode->getMaterial(m);
        if (cg_shaders)
        {
            mat.setTexture(0, driver ? driver->getTexture(OCEAN_NORMAL_TEXTURE) : nullptr);
            if (skyDome && skyDome->getMaterialCount() > 0 &&
                skyDome->getMaterial(0).getTexture(0))
                mat.setTexture(1, skyDome->getMaterial(0).getTexture(0));
        }
        else
        {
            mat.setTexture(0, driver ? driver->getTexture(OCEAN_WATER_TEXTURE) : nullptr);
        }
        mat.MaterialType = (video::E_MATERIAL_TYPE)(dry ? oceanFixMaterial : oceanMaterial);
    }
    // Created after setPosition, because the entry records the node's position, water height
    // included, as its absolute one.
    oceanOffset = NewOffsetEntry(oceanNode);
}

void SmallTerrain::CreateCollision()
{
    if (collision || !world)
        return;
    core::array<u16> heights;
    core::array<char> attributes;
    heights.set_used(REGION * REGION);
    attributes.set_used(REGION * REGION);
    for (s32 z = 0; z < REGION; ++z)
        for (s32 x = 0; x < REGION; ++x)
        {
            // Samples are stored row by row along x: x = 2, z = 1 lands at 1 * 129 + 2 = 131.
            // Without a height map the ground is flat at 0.
            heights[z * REGION + x] =
                heightmap ? heightmap->getCellHeight(tileX * TILE_CELLS + x, tileZ * TILE_CELLS + z)
                          : 0;
            attributes[z * REGION + x] = (char)terrainMaterialGroupID;
        }
    // Only the Newton call needs the lock; the arrays are filled beforehand so the physics world
    // is not held up meanwhile.
    NewtonWorldCriticalSectionLock(world);
    collision = NewtonCreateHeightFieldCollision(world, REGION, REGION, HEIGHT_FIELD_DIAGONALS,
                                                 heights.pointer(), attributes.pointer(),
                                                 TERRAIN_SCALE, vscale, terrainMaterialGroupID);
    NewtonWorldCriticalSectionUnlock(world);
}

// One-way: passing false does nothing, and so does a second activation.
void SmallTerrain::SetActive(bool value)
{
    if (!value || active)
        return;
    active = true;
    // Read before registration, so this is the absolute position; AddObject moves body and node
    // together afterwards.
    const core::vector3df position =
        terrainNode ? terrainNode->getPosition()
                    : core::vector3df(tileX * TILE_SIZE, 0.0f, tileZ * TILE_SIZE);
    if (world && collision)
    {
        NewtonWorldCriticalSectionLock(world);
        body = NewtonCreateBody(world, collision);
        if (body)
        {
            NewtonBodySetMaterialGroupID(body, terrainMaterialGroupID);
            core::matrix4 m;
            m.setTranslation(position);
            NewtonBodySetMatrix(body, m.pointer());
        }
        NewtonWorldCriticalSectionUnlock(world);
    }
    if (terrainOffset)
    {
        // Set before AddObject, which learns the physics world from the body and shifts it with
        // the node. For tile 3 with the origin at tile 2, x goes from 7680 to 7680 - 5120 = 2560.
        terrainOffset->body = body;
        if (offsetManager)
            offsetManager->AddObject(terrainOffset);
    }
    if (oceanOffset && offsetManager)
        offsetManager->AddObject(oceanOffset);
    if (terrainNode)
        terrainNode->setVisible(true);
}

void SmallTerrain::ClearRandomObjects()
{
    // The wrappers belong to the tile through this array; objectWire was given pointers to the
    // same ones and is deleted after them.
    for (u32 i = 0; i < objects.size(); ++i)
        delete objects[i];
    objects.clear();
    delete objectWire;
    objectWire = nullptr;
}

void SmallTerrain::CreateRandomObjects(const core::array<SObjectPoolIdRepPair>& randomObjects,
                                       int density)
{
    ClearRandomObjects();
    objectWire = new ObjectWire(TILE_SIZE, TILE_SIZE, tileX * TILE_SIZE, tileZ * TILE_SIZE);
    // Every record draws from a generator of its own, seeded from the stage, the tile and the
    // record: the tile gets the same objects each time it is built, on either thread, and
    // another density only adds attempts to a record's sequence or takes them away.
    const std::uint64_t tileSeed =
        MixSeed(MixSeed(stageWorld ? stageWorld->GetRandomSeed() : 0, (std::uint32_t)tileX),
                (std::uint32_t)tileZ);
    for (u32 r = 0; r < randomObjects.size(); ++r)
    {
        SeededRandom random(MixSeed(tileSeed, r));
        const int poolId = randomObjects[r].poolId;
        // Integer arithmetic rounds down: density 50 with 5 repetitions gives 250 / 100 = 2
        // attempts, and density 10 gives none.
        const int attempts = density * randomObjects[r].repetitions / 100;
        const int category = GetObjectTypeCategory(poolId);
        for (int a = 0; a < attempts; ++a)
        {
            // Every attempt draws three numbers in this order, whether or not it places an object,
            // so a rejection does not disturb the attempts after it. Reordering the draws would
            // change every tile's layout.
            const float t = random.Unit();
            const float x = tileX * TILE_SIZE + random.Unit() * TILE_SIZE;
            const float z = tileZ * TILE_SIZE + random.Unit() * TILE_SIZE;
            const float d = stageWorld ? stageWorld->GetDensity(x, z, category) : 0.0f;
            // The chance of placing grows with the density: at d = 0.3 a draw of 0.2 places an
            // object and 0.5 does not. Densities up to 0.05 place nothing, however low the draw.
            if (d > 0.05f && d > t)
            {
                SObjectWrapper* w =
                    new SObjectWrapper(core::vector3df(x, 0.0f, z), (u32)poolId, stageWorld);
                objects.push_back(w);
                objectWire->AddObject(w->position, w);
            }
        }
    }
}

// Replaces the pieces cut earlier, including those from the constructor, and finishes the new ones
// at once.
void SmallTerrain::CreateRoads(const core::array<CMyRoad*>& roadList,
                               video::ITexture* layer1Texture)
{
    // Before the take-over the terrain node still stands at its absolute position; afterwards
    // it stands in the current frame of the floating origin.
    if (takenOver)
        CutRoads(roadList, true, offsetManager ? offsetManager->GetOffset() : core::vector3df());
    else
        CutRoads(roadList, false, TileOrigin());
    FinishRoads(layer1Texture);
}

core::vector3df SmallTerrain::TileOrigin() const
{
    return core::vector3df(tileX * TILE_SIZE, 0.0f, tileZ * TILE_SIZE);
}

void SmallTerrain::CutRoads(const core::array<CMyRoad*>& roadList, bool inFrame,
                            const core::vector3df& origin)
{
    for (u32 i = 0; i < roadPieces.size(); ++i)
        delete roadPieces[i];
    roadPieces.clear();

    const float x0 = tileX * TILE_SIZE, x1 = (tileX + 1) * TILE_SIZE;
    const float z0 = tileZ * TILE_SIZE, z1 = (tileZ + 1) * TILE_SIZE;
    for (u32 i = 0; i < roadList.size(); ++i)
    {
        const CMyRoad* road = roadList[i];
        if (!road)
            continue;
        const core::array<core::vector3df>& bp = road->basePoints;
        const u32 n = bp.size();
        if (n < 2)
            continue;
        CMyRoad* piece = nullptr;
        // Prepares the open piece, hands it to roadPieces and clears the pointer, so a road that
        // re-enters the tile starts a new piece.
        auto close = [&]() {
            piece->PrepareRoadNode(terrainNode, inFrame, origin);
            roadPieces.push_back(piece);
            piece = nullptr;
        };
        for (u32 j = 0; j < n; ++j)
        {
            const core::vector3df& p = bp[j];
            // Base points are compared in absolute coordinates, whatever the frame of the terrain
            // node. The bounds are strict, so a point at x = 2560 is inside neither tile 0 nor
            // tile 1.
            const bool inside = x0 < p.X && p.X < x1 && z0 < p.Z && p.Z < z1;
            if (inside)
            {
                if (!piece)
                {
                    piece = new CMyRoad(smgr, driver, world);
                    piece->SetType(road->typeIndex);
                    piece->roadIndex = (int)i;
                }
                // The road's own height is discarded; its first and last points are lowered by
                // 0.6, and points in between get 0.
                const float y = (j == 0 || j == n - 1) ? -0.6f : 0.0f;
                piece->AddBasePoint(core::vector3df(p.X, y, p.Z), nullptr, false, false, false);
            }
            else if (piece)
            {
                if (j < n - 1)
                    piece->AddBasePoint(core::vector3df(bp[j + 1].X, 0.0f, bp[j + 1].Z), nullptr,
                                        false, false, false);
                close();
            }
        }
        // A road whose last point lies inside the tile leaves its piece open after the loop.
        if (piece)
            close();
    }
}

void SmallTerrain::FinishRoads(video::ITexture* layer1Texture)
{
    for (u32 i = 0; i < roadPieces.size(); ++i)
        roadPieces[i]->FinishRoadNode(layer1Texture);
}

// Takes absolute x and z, because the wire and its objects were laid out in absolute coordinates
// and do not follow the floating origin.
void SmallTerrain::UpdateVisibility(float x, float z, float radius, bool force)
{
    if (objectWire)
        objectWire->UpdateVisibility(x, z, radius, force);
}
