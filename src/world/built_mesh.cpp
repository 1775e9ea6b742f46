#include "world/built_mesh.h"

using namespace irr;

void SetFaceNormals(scene::SMeshBuffer* buffer)
{
    video::S3DVertex* verts = buffer->Vertices.pointer();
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
