// The meshes the world builds itself: face normals (winding, shared corners, degenerate
// triangles).
#include <gtest/gtest.h>

#include "world/built_mesh.h"

using namespace irr;

namespace
{
scene::SMeshBuffer* Buffer(std::initializer_list<core::vector3df> points,
                           std::initializer_list<u16> indices)
{
    scene::SMeshBuffer* mb = new scene::SMeshBuffer();
    for (const core::vector3df& p : points)
        mb->Vertices.push_back(video::S3DVertex(p, core::vector3df(9, 9, 9), video::SColor(), {}));
    for (u16 i : indices)
        mb->Indices.push_back(i);
    return mb;
}
}  // namespace

TEST(MeshNormals, EachCornerTakesTheUnitNormalOfTheLastTriangleThatUsesIt)
{
    // Triangle 0 lies in the ground plane (normal up for this winding); triangle 1 stands in
    // the x-y plane and shares corners 0 and 1; corner 4 belongs to no triangle.
    scene::SMeshBuffer* mb = Buffer({{0, 0, 0}, {0, 0, 2}, {2, 0, 0}, {0, 2, 0}, {5, 5, 5}},
                                    {0, 1, 2, 0, 3, 2});
    SetFaceNormals(mb);
    EXPECT_EQ(mb->Vertices[1].Normal, core::vector3df(0, 1, 0));
    const core::vector3df last(0, 0, -1);
    EXPECT_EQ(mb->Vertices[0].Normal, last);
    EXPECT_EQ(mb->Vertices[2].Normal, last);
    EXPECT_EQ(mb->Vertices[3].Normal, last);
    EXPECT_EQ(mb->Vertices[4].Normal, core::vector3df(9, 9, 9));
    mb->drop();
}

TEST(MeshNormals, ADegenerateTriangleGivesAZeroNormalAndATrailingIndexIsIgnored)
{
    scene::SMeshBuffer* mb = Buffer({{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {0, 0, 1}}, {0, 1, 2, 3});
    SetFaceNormals(mb);
    for (u32 i = 0; i < 3; ++i)
        EXPECT_EQ(mb->Vertices[i].Normal, core::vector3df(0, 0, 0));
    EXPECT_EQ(mb->Vertices[3].Normal, core::vector3df(9, 9, 9));
    mb->drop();
}
