// Flat normals recalculated near the moved vertices of a mesh buffer.
#include "vehicle/mesh_normals.h"

using namespace irr;

namespace
{
u32 IndexOf(const scene::IMeshBuffer* buffer, u32 i)
{
    if (buffer->getIndexType() == video::EIT_16BIT)
        return buffer->getIndices()[i];
    return reinterpret_cast<const u32*>(buffer->getIndices())[i];
}

//! The positions and normals of a buffer of standard vertices, read in place.
struct StandardVertices
{
    video::S3DVertex* v;
    const core::vector3df& Position(u32 i) const { return v[i].Pos; }
    core::vector3df& Normal(u32 i) const { return v[i].Normal; }
};

//! The same of a buffer of any vertex type, through the buffer.
struct AnyVertices
{
    scene::IMeshBuffer* b;
    const core::vector3df& Position(u32 i) const { return b->getPosition(i); }
    core::vector3df& Normal(u32 i) const { return b->getNormal(i); }
};
}  // namespace

VertexTriangles::VertexTriangles(const scene::IMeshBuffer* buffer)
{
    const u32 vertices = buffer->getVertexCount();
    const u32 count = buffer->getIndexCount() / 3;
    corners.resize(count * 3);
    for (u32 i = 0; i < count * 3; ++i)
        corners[i] = IndexOf(buffer, i);
    // A triangle with a corner past the vertices is left out, as if not there.
    auto whole = [&](u32 t) {
        return corners[t * 3] < vertices && corners[t * 3 + 1] < vertices && corners[t * 3 + 2] < vertices;
    };
    first.assign(vertices + 1, 0);
    for (u32 i = 0; i < count * 3; ++i)
        if (whole(i / 3))
            ++first[corners[i] + 1];
    for (u32 v = 0; v < vertices; ++v)
        first[v + 1] += first[v];
    triangles.resize(first[vertices]);
    std::vector<u32> fill(first.begin(), first.end() - 1);
    for (u32 i = 0; i < count * 3; ++i)
    {
        const u32 v = corners[i];
        // A triangle naming a vertex twice is listed once for it.
        if (whole(i / 3) && (fill[v] == first[v] || triangles[fill[v] - 1] != i / 3))
            triangles[fill[v]++] = i / 3;
    }
    // Drop the room the repeated corners left: each vertex's list ends where its fill stopped.
    u32 at = 0;
    for (u32 v = 0; v < vertices; ++v)
    {
        const u32 begin = first[v], end = fill[v];
        first[v] = at;
        for (u32 k = begin; k < end; ++k)
            triangles[at++] = triangles[k];
    }
    first[vertices] = at;
    triangles.resize(at);
    seen.assign(vertices, 0);
}

template <class Vertices>
void VertexTriangles::Recalculate(const Vertices& vertex)
{
    for (u32 v : touched)
    {
        // The last triangle of the vertex, its normal as the engine's flat recalculation
        // computes it, so the two agree to the bit.
        const u32* k = &corners[triangles[first[v + 1] - 1] * 3];
        vertex.Normal(v) = core::plane3d<f32>(vertex.Position(k[0]), vertex.Position(k[1]), vertex.Position(k[2])).Normal;
    }
}

void VertexTriangles::RecalculateNear(scene::IMeshBuffer* buffer, const std::vector<u32>& moved)
{
    if (buffer->getVertexCount() != VertexCount())
        return;  // not the buffer the table was made from
    if (++stamp == 0)
    {
        seen.assign(seen.size(), 0);
        stamp = 1;
    }
    touched.clear();
    for (u32 m : moved)
    {
        if (m >= VertexCount())
            continue;
        for (u32 k = first[m]; k < first[m + 1]; ++k)
            for (u32 c = 0; c < 3; ++c)
            {
                const u32 v = corners[triangles[k] * 3 + c];
                if (seen[v] != stamp)
                {
                    seen[v] = stamp;
                    touched.push_back(v);
                }
            }
    }
    if (buffer->getVertexType() == video::EVT_STANDARD)
        Recalculate(StandardVertices{static_cast<video::S3DVertex*>(buffer->getVertices())});
    else
        Recalculate(AnyVertices{buffer});
}
