/*
 * Flat-shades triangles, wraps a finished buffer into the engine's mesh types and hands a node's
 * hardware buffers back to the driver. Wrapping passes ownership along by reference counts: the
 * mesh holds the buffer, the animated mesh holds the mesh, and the caller holds the animated mesh.
 */
#include "world/built_mesh.h"

#include "CHeightMapTerrainNode.h"

using namespace irr;

void SetFaceNormals(scene::SMeshBuffer* buffer)
{
    video::S3DVertex* verts = buffer->Vertices.pointer();
    // Adding to t instead of subtracting from the size keeps an empty list from wrapping below
    // zero. With 7 indices, triangles start at 0 and 3 and the last index is ignored.
    for (u32 t = 0; t + 2 < buffer->Indices.size(); t += 3)
    {
        video::S3DVertex& a = verts[buffer->Indices[t]];
        video::S3DVertex& b = verts[buffer->Indices[t + 1]];
        video::S3DVertex& c = verts[buffer->Indices[t + 2]];
        core::vector3df n = (b.Pos - a.Pos).crossProduct(c.Pos - a.Pos);
        if (!core::iszero(n.getLengthSQ(), 1e-8f))
            n.normalize();
        a.Normal = b.Normal = c.Normal = n;
    }
}

scene::SAnimatedMesh* WrapMeshBuffer(scene::SMeshBuffer* buffer)
{
    // The boxes are computed from the inside out, since the mesh's box is joined from the boxes of
    // its buffers.
    buffer->recalculateBoundingBox();
    scene::SMesh* mesh = new scene::SMesh();
    mesh->addMeshBuffer(buffer);
    buffer->drop();
    mesh->recalculateBoundingBox();
    scene::SAnimatedMesh* animated = new scene::SAnimatedMesh(mesh);
    mesh->drop();
    animated->recalculateBoundingBox();
    return animated;
}

void RemoveNodeHardwareBuffers(video::IVideoDriver* driver, scene::ISceneNode* node)
{
    if (!driver || !node)
        return;
    scene::IMesh* mesh = nullptr;
    const scene::ESCENE_NODE_TYPE type = node->getType();
    if (type == scene::ESNT_MESH)
    {
        mesh = static_cast<scene::IMeshSceneNode*>(node)->getMesh();
    }
    else if (type == scene::ESNT_ANIMATED_MESH)
    {
        scene::IAnimatedMesh* animated = static_cast<scene::IAnimatedMeshSceneNode*>(node)->getMesh();
        if (animated)
            for (u32 f = 0; f < animated->getFrameCount(); ++f)
                if (scene::IMesh* m = animated->getMesh((s32)f))
                    for (u32 b = 0; b < m->getMeshBufferCount(); ++b)
                        driver->removeHardwareBuffer(m->getMeshBuffer(b));
    }
    else if (type == scene::ESNT_TERRAIN || type == ESNT_HEIGHTMAP_TERRAIN)
    {
        scene::ITerrainSceneNode* terrain = static_cast<scene::ITerrainSceneNode*>(node);
        mesh = terrain->getMesh();
        // The render buffer is separate from the mesh's own buffers, so the loop below would miss
        // it.
        driver->removeHardwareBuffer(terrain->getRenderBuffer());
    }
    if (mesh)
        for (u32 b = 0; b < mesh->getMeshBufferCount(); ++b)
            driver->removeHardwareBuffer(mesh->getMeshBuffer(b));
}
