// Terrain scene nodes cut from a CHeightMap.
//
// A terrain tile of the stage world shows a square region of the stage's height map: node cell
// (i, j) is map cell (firstColumn + i, firstRow + j) for i, j from 0 to regionSize - 1. The node
// is our CHeightMapTerrainNode (patches, LOD, texture scaling; CHeightMapTerrainNode.h), so a
// height value h stands at h x scale.Y above the node and cell (i, j) spans node x from
// i x scale.X to (i + 1) x scale.X (the same for z). Texture coordinates run
// u = 1 - i / (regionSize - 1), v = j / (regionSize - 1), so a tile texture copied mirrored in x
// shows each pixel on its own cell.
//
// The add functions put the node into the scene graph: call them on the thread that renders.
// A node's data can be built on any thread beforehand (buildTerrainNodeData).
#pragma once

#include <irrlicht.h>

#include "CHeightMap.h"
#include "CHeightMapTerrainNode.h"

//! Fills out with the region's heights as the engine terrain reads them: column-major,
//! out[i x regionSize + j] = height of map cell (firstColumn + i, firstRow + j), cells outside
//! the map clamped to its edge. Needs no engine device.
void getHeightMapRegion(const CHeightMap& map, irr::s32 firstColumn, irr::s32 firstRow,
                        irr::u32 regionSize, irr::core::array<irr::f32>& out);

//! Adds a terrain scene node cut from a regionSize x regionSize square of map (regionSize from
//! 2 to 257). parent null = the scene root. Without a map, or with a region size out of range,
//! the node is added empty when addAlsoIfHeightmapEmpty is set, otherwise null is returned.
//! The scene graph holds the node; the caller removes it with remove().
irr::scene::ITerrainSceneNode* addTerrainSceneNodeFromHeightMap(
    irr::scene::ISceneManager* smgr, const CHeightMap* map, irr::scene::ISceneNode* parent,
    irr::s32 id, const irr::core::vector3df& position, const irr::core::vector3df& rotation,
    const irr::core::vector3df& scale, irr::video::SColor vertexColor, irr::s32 maxLOD,
    irr::scene::E_TERRAIN_PATCH_SIZE patchSize, irr::s32 smoothFactor,
    bool addAlsoIfHeightmapEmpty, irr::s32 firstColumn, irr::s32 firstRow, irr::u32 regionSize);

//! Adds a terrain node that takes data over (data is left empty); parent null = the scene
//! root. An empty data gives an empty node. The scene graph holds the node.
CHeightMapTerrainNode* addTerrainSceneNodeFromData(irr::scene::ISceneManager* smgr,
                                                   irr::scene::ISceneNode* parent, irr::s32 id,
                                                   const irr::core::vector3df& position,
                                                   const irr::core::vector3df& rotation,
                                                   STerrainNodeData& data);

//! Interpolated terrain height of node at scene x, z, where the node stands now (after any
//! setPosition). Unlike ITerrainSceneNode::getHeight, which answers -FLT_MAX off the square, a
//! point outside the node's square is clamped to its border; an empty node answers its y.
//! Supports unrotated nodes (the terrain tiles never rotate).
irr::f32 getTerrainHeight(const irr::scene::ITerrainSceneNode* node, irr::f32 x, irr::f32 z);
