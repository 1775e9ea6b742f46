// Flat normals recalculated near moved vertices only, against the engine's whole-buffer flat
// recalculation.
#include "vehicle/mesh_normals.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <set>
#include <vector>

using namespace irr;

namespace
{
const u32 kSide = 12;  //!< vertices along each side of the grid

//! A bumpy kSide x kSide grid of two triangles a cell, one degenerate triangle at the end, and
//! normals that no flat recalculation gives (as smooth normals of a loaded mesh).
struct Grid
{
    std::vector<video::S3DVertex> vertices;
    std::vector<u16> indices;
    Grid()
    {
        for (u32 z = 0; z < kSide; ++z)
            for (u32 x = 0; x < kSide; ++x)
            {
                video::S3DVertex v(core::vector3df(f32(x), 0.3f * f32((x * 7 + z * 3) % 5), f32(z)),
                                   core::vector3df(0.1f * f32(x % 3), 1.0f, 0.2f),
                                   video::SColor(255, 255, 255, 255), core::vector2df(0, 0));
                v.Normal.normalize();
                vertices.push_back(v);
            }
        for (u32 z = 0; z + 1 < kSide; ++z)
            for (u32 x = 0; x + 1 < kSide; ++x)
            {
                const u16 a = u16(z * kSide + x), c = u16(a + kSide);
                for (u16 i : {a, c, u16(a + 1), u16(a + 1), c, u16(c + 1)})
                    indices.push_back(i);
            }
        for (u16 i : {5, 5, 6})
            indices.push_back(i);
    }
    void To(scene::SMeshBuffer& b) const
    {
        b.append(vertices.data(), u32(vertices.size()), indices.data(), u32(indices.size()));
    }
    void To(scene::CDynamicMeshBuffer& b) const
    {
        for (const video::S3DVertex& v : vertices)
            b.getVertexBuffer().push_back(v);
        for (u16 i : indices)
            b.getIndexBuffer().push_back(i);
    }
};

//! The corners of the triangles that have a vertex of `moved`.
std::set<u32> CornersNear(const scene::IMeshBuffer* b, const std::vector<u32>& moved)
{
    std::set<u32> m(moved.begin(), moved.end()), corners;
    for (u32 t = 0; t + 2 < b->getIndexCount(); t += 3)
    {
        const u32 k[3] = {b->getIndices()[t], b->getIndices()[t + 1], b->getIndices()[t + 2]};
        if (m.count(k[0]) || m.count(k[1]) || m.count(k[2]))
            corners.insert(k, k + 3);
    }
    return corners;
}

struct Case
{
    const char* name;
    std::vector<u32> moved;
};
}  // namespace

// Moved vertices in the middle, on an edge, in a corner, in the degenerate triangle, several at
// once, none, and one past the buffer: the corners of the moved vertices' triangles get what a
// whole-buffer flat recalculation gives them; every other normal stays as it was.
TEST(VertexTriangles, NormalsNearTheMovedVerticesAsAWholeRecalculationGivesThem)
{
    IrrlichtDevice* device = createDevice(video::EDT_NULL);
    ASSERT_NE(device, nullptr);
    scene::IMeshManipulator* manipulator = device->getSceneManager()->getMeshManipulator();
    const Case cases[] = {{"middle", {5 * kSide + 5}},
                          {"edge", {3}},
                          {"corner", {kSide * kSide - 1}},
                          {"degenerate", {5}},
                          {"several", {13, 14, 40, 41, 100}},
                          {"none", {}},
                          {"past the buffer", {kSide * kSide + 4}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        scene::SMeshBuffer ours;
        Grid().To(ours);
        VertexTriangles table(&ours);
        for (u32 v : c.moved)
            if (v < ours.getVertexCount())
                ours.getPosition(v) += core::vector3df(0.1f, -0.45f, 0.2f);
        scene::SMeshBuffer whole, before;
        whole.append(ours.getVertices(), ours.getVertexCount(), ours.getIndices(), ours.getIndexCount());
        before.append(ours.getVertices(), ours.getVertexCount(), ours.getIndices(), ours.getIndexCount());
        manipulator->recalculateNormals(&whole, false, false);
        table.RecalculateNear(&ours, c.moved);

        const std::set<u32> near = CornersNear(&ours, c.moved);
        int changed = 0;
        for (u32 v = 0; v < ours.getVertexCount(); ++v)
        {
            const core::vector3df& expected = near.count(v) ? whole.getNormal(v) : before.getNormal(v);
            EXPECT_EQ(ours.getNormal(v), expected) << "vertex " << v;
            changed += ours.getNormal(v) != before.getNormal(v) ? 1 : 0;
        }
        EXPECT_EQ(changed > 0, !near.empty());
    }
    device->drop();
}

// The same with 32-bit indices.
TEST(VertexTriangles, ThirtyTwoBitIndices)
{
    IrrlichtDevice* device = createDevice(video::EDT_NULL);
    ASSERT_NE(device, nullptr);
    scene::CDynamicMeshBuffer ours(video::EVT_STANDARD, video::EIT_32BIT), whole(video::EVT_STANDARD, video::EIT_32BIT);
    Grid().To(ours);
    Grid().To(whole);
    VertexTriangles table(&ours);
    const std::vector<u32> moved = {30, 31};
    for (scene::IMeshBuffer* b : {static_cast<scene::IMeshBuffer*>(&ours), static_cast<scene::IMeshBuffer*>(&whole)})
        for (u32 v : moved)
            b->getPosition(v).Y += 0.7f;
    device->getSceneManager()->getMeshManipulator()->recalculateNormals(&whole, false, false);
    table.RecalculateNear(&ours, moved);
    for (u32 v = 0; v < 3 * kSide; ++v)
        if (v == 30 || v == 31 || v == 30 + kSide || v == 31 + kSide)
            EXPECT_EQ(ours.getNormal(v), whole.getNormal(v)) << v;
    device->drop();
}
