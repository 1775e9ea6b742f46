/*
 * Cuts square regions out of a height map, turns them into terrain nodes in the scene graph and
 * answers height queries for terrain nodes. addTerrainSceneNodeFromHeightMap builds the node's
 * data and hands it to addTerrainSceneNodeFromData, which also accepts data built earlier.
 * getTerrainHeight asks our own node type directly and reads any other terrain node through the
 * vertices of its mesh.
 */
#include "CHeightMapTerrain.h"

#include <cmath>

using namespace irr;

void getHeightMapRegion(const CHeightMap& map, s32 firstColumn, s32 firstRow, u32 regionSize,
                        core::array<f32>& out)
{
    out.set_used(regionSize * regionSize);
    for (u32 i = 0; i < regionSize; ++i)
        for (u32 j = 0; j < regionSize; ++j)
            out[i * regionSize + j] =
                (f32)map.getCellHeight(firstColumn + (s32)i, firstRow + (s32)j);
}

scene::ITerrainSceneNode* addTerrainSceneNodeFromHeightMap(
    scene::ISceneManager* smgr, const CHeightMap* map, scene::ISceneNode* parent, s32 id,
    const core::vector3df& position, const core::vector3df& rotation,
    const core::vector3df& scale, video::SColor vertexColor, s32 maxLOD,
    scene::E_TERRAIN_PATCH_SIZE patchSize, s32 smoothFactor, bool addAlsoIfHeightmapEmpty,
    s32 firstColumn, s32 firstRow, u32 regionSize)
{
    if (!smgr)
        return 0;
    STerrainNodeData data;
    if (!buildTerrainNodeData(map, firstColumn, firstRow, regionSize, scale, vertexColor, maxLOD,
                              (s32)patchSize, smoothFactor, data) &&
        !addAlsoIfHeightmapEmpty)
        return 0;
    // A refused build leaves data at its defaults, so the caller's scale is put in here for the
    // empty node.
    data.scale = scale;
    return addTerrainSceneNodeFromData(smgr, parent, id, position, rotation, data);
}

CHeightMapTerrainNode* addTerrainSceneNodeFromData(scene::ISceneManager* smgr,
                                                   scene::ISceneNode* parent, s32 id,
                                                   const core::vector3df& position,
                                                   const core::vector3df& rotation,
                                                   STerrainNodeData& data)
{
    if (!smgr)
        return 0;
    if (!parent)
        parent = smgr->getRootSceneNode();
    CHeightMapTerrainNode* node =
        new CHeightMapTerrainNode(parent, smgr, id, position, rotation, data);
    // The constructor attached the node to parent, which holds its own reference; this gives up
    // the one from new, so the returned pointer is not the caller's to drop.
    node->drop();
    return node;
}

f32 getTerrainHeight(const scene::ITerrainSceneNode* node, f32 x, f32 z)
{
    if (!node)
        return 0.0f;
    if (node->getType() == ESNT_HEIGHTMAP_TERRAIN)
        return static_cast<const CHeightMapTerrainNode*>(node)->getHeightClamped(x, z);
    scene::IMesh* mesh = const_cast<scene::ITerrainSceneNode*>(node)->getMesh();
    const core::vector3df& p = node->getPosition();
    const core::vector3df& s = node->getScale();
    if (!mesh || mesh->getMeshBufferCount() == 0 || s.X == 0.0f || s.Z == 0.0f)
        return p.Y;
    const scene::IMeshBuffer* mb = mesh->getMeshBuffer(0);
    // The side is recovered from the vertex count, 16641 giving 129. A count that is no square is
    // refused, because the indexing below needs size rows of size vertices.
    const s32 size = (s32)std::lround(std::sqrt((double)mb->getVertexCount()));
    if (size < 2 || (u32)(size * size) != mb->getVertexCount())
        return p.Y;

    // Node cells, clamped to the square; the last cell takes the far border.
    const f32 fx = core::clamp((x - p.X) / s.X, 0.0f, (f32)(size - 1));
    const f32 fz = core::clamp((z - p.Z) / s.Z, 0.0f, (f32)(size - 1));
    const s32 cx = core::min_((s32)fx, size - 2);
    const s32 cz = core::min_((s32)fz, size - 2);
    const f32 dx = fx - (f32)cx;
    const f32 dz = fz - (f32)cz;

    // The same two triangles per cell as the engine terrain's own height query.
    const f32 a = mb->getPosition((u32)(cx * size + cz)).Y;
    const f32 b = mb->getPosition((u32)((cx + 1) * size + cz)).Y;
    const f32 c = mb->getPosition((u32)(cx * size + cz + 1)).Y;
    const f32 d = mb->getPosition((u32)((cx + 1) * size + cz + 1)).Y;
    // With a = 0, b = 10, c = 20, d = 40, dx = 0.75 and dz = 0.25 this gives 0 + 30 x 0.25 + 10 x
    // 0.75 = 15, still without the node's scale and position.
    const f32 h = dx > dz ? a + (d - b) * dz + (b - a) * dx : a + (d - c) * dx + (c - a) * dz;
    return h * s.Y + p.Y;
}
