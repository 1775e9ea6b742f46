// The simple mesh reader: layout, colours, normals, and the files it refuses.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "world/ReadMySimpleObject.h"

using namespace irr;

namespace
{
// The name becomes part of the file name, so each caller passes its own to keep one case from
// overwriting another's file. The path comes back even when the file could not be opened.
std::string writeMso(const char* name, const std::string& text)
{
    const std::string path = testing::TempDir() + "mso_test_" + name + ".mso";
    // Binary mode writes the bytes of the text as they are, with no newline translation on any
    // platform.
    FILE* f = fopen(path.c_str(), "wb");
    EXPECT_NE(f, nullptr);
    // EXPECT_NE records a failure without leaving the function, so the null pointer still has to
    // be kept away from fwrite and fclose.
    if (f)
    {
        fwrite(text.data(), 1, text.size(), f);
        fclose(f);
    }
    return path;
}

//! Reads a file and returns the console output through out.
scene::IAnimatedMesh* readCapturing(const std::string& path, std::string& out)
{
    testing::internal::CaptureStdout();
    scene::IAnimatedMesh* mesh = ReadMySimpleObject(path.c_str());
    // Flushed while the capture is still on, so that buffered text lands in out and not on the
    // console afterwards.
    fflush(stdout);
    out = testing::internal::GetCapturedStdout();
    return mesh;
}

// The buffer belongs to the mesh and may be read only until the caller drops it. The mesh must not
// be null, which the callers assert first.
const scene::IMeshBuffer* onlyBuffer(scene::IAnimatedMesh* mesh)
{
    EXPECT_EQ(mesh->getMeshBufferCount(), 1u);
    scene::IMesh* m = mesh->getMesh(0);
    EXPECT_EQ(m->getMeshBufferCount(), 1u);
    return m->getMeshBuffer(0);
}

// A vertex line holds nine numbers: a leading one, the position x y z, the texture coordinates u
// v, and red, green and blue. The counts stand on lines of their own here and beside their words
// in other tests; both layouts are read.
const char* TRIANGLE =
    "vertices\n3\n"
    "7 0 0 0 0 0 300 0 255\n"
    "1 1 0 0 1 0 10 20 30\n"
    "2 0 0 1 0 1 256 512 1\n"
    "polygons\n1\n0\n1\n2\n";
} // namespace

TEST(ReadMySimpleObject, ReadsVerticesInFileOrderWithTriangleNormalsAndColoursModulo256)
{
    std::string out;
    scene::IAnimatedMesh* mesh = readCapturing(writeMso("triangle", TRIANGLE), out);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(out, "");
    const scene::IMeshBuffer* mb = onlyBuffer(mesh);
    ASSERT_EQ(mb->getVertexCount(), 3u);
    ASSERT_EQ(mb->getIndexCount(), 3u);
    EXPECT_EQ(mb->getVertexType(), video::EVT_STANDARD);
    EXPECT_EQ(mb->getIndexType(), video::EIT_16BIT);
    const video::S3DVertex* v = (const video::S3DVertex*)mb->getVertices();
    // The first number (7) plays no part: the line is vertex 0.
    EXPECT_EQ(v[0].Pos, core::vector3df(0, 0, 0));
    EXPECT_EQ(v[1].Pos, core::vector3df(1, 0, 0));
    EXPECT_EQ(v[1].TCoords, core::vector2df(1, 0));
    EXPECT_EQ(v[2].TCoords, core::vector2df(0, 1));
    // 300 becomes 300 - 256 = 44. The file gives no alpha, and 255 is expected for it.
    EXPECT_EQ(v[0].Color, video::SColor(255, 44, 0, 255));
    EXPECT_EQ(v[1].Color, video::SColor(255, 10, 20, 30));
    // 256 and 512 are both multiples of 256, so red and green come out as 0.
    EXPECT_EQ(v[2].Color, video::SColor(255, 0, 0, 1));
    // (b - a) x (c - a) = x x z = -y, normalised, on all three corners.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(v[i].Normal, core::vector3df(0, -1, 0)) << i;
    EXPECT_EQ(mb->getIndices()[0], 0);
    EXPECT_EQ(mb->getIndices()[2], 2);
    // The triangle lies in the plane y = 0, so the box has no height and the point sits on its
    // faces, which count as inside.
    EXPECT_TRUE(mesh->getBoundingBox().isPointInside(core::vector3df(0.5f, 0, 0.5f)));
    EXPECT_EQ(mesh->getBoundingBox().MaxEdge, core::vector3df(1, 0, 1));
    mesh->drop();
}

TEST(ReadMySimpleObject, SharedVerticesKeepTheLastNormalAndUnusedOnesPointUp)
{
    // The vertices are the origin, (2,0,0), (0,0,2), (0,2,0) and the unused (9,9,9). Triangle 0 1
    // 2 gives (2,0,0) x (0,0,2) = (0,-4,0); triangle 0 3 1 gives (0,2,0) x (2,0,0) = (0,0,-4).
    // Edges of length 2 also show that the normals are normalised.
    const std::string text = "vertices 5\n"
                             "0 0 0 0 0 0 1 1 1\n0 2 0 0 0 0 1 1 1\n0 0 0 2 0 0 1 1 1\n"
                             "0 0 2 0 0 0 1 1 1\n0 9 9 9 0 0 1 1 1\n"
                             "polygons 2\n0 1 2\n0 3 1\n";
    std::string out;
    scene::IAnimatedMesh* mesh = readCapturing(writeMso("shared", text), out);
    ASSERT_NE(mesh, nullptr);
    const video::S3DVertex* v = (const video::S3DVertex*)onlyBuffer(mesh)->getVertices();
    EXPECT_EQ(v[2].Normal, core::vector3df(0, -1, 0)); // first triangle only
    EXPECT_EQ(v[3].Normal, core::vector3df(0, 0, -1)); // second triangle: (y x x)
    EXPECT_EQ(v[0].Normal, v[3].Normal);                // shared: the last one wins
    EXPECT_EQ(v[1].Normal, v[3].Normal);
    EXPECT_EQ(v[4].Normal, core::vector3df(0, 1, 0));  // used by no triangle
    mesh->drop();
}

TEST(ReadMySimpleObject, AShortVertexLineKeepsTheFieldsOfTheLineBefore)
{
    // The last vertex line gives its first number and x only: the scan stops at the word
    // after it, and the fields not given keep the values of the vertex before.
    const std::string text = "vertices 2\n0 1 2 3 0.5 0.25 9 8 7\n1 5\npolygons 1\n0 1 1\n";
    std::string out;
    scene::IAnimatedMesh* mesh = readCapturing(writeMso("short_line", text), out);
    ASSERT_NE(mesh, nullptr) << out;
    const video::S3DVertex* v = (const video::S3DVertex*)onlyBuffer(mesh)->getVertices();
    // The 5 is read from the short line, while 2 and 3 come from the vertex before.
    EXPECT_EQ(v[1].Pos, core::vector3df(5, 2, 3));
    EXPECT_EQ(v[1].TCoords, core::vector2df(0.5f, 0.25f));
    EXPECT_EQ(v[1].Color, video::SColor(255, 9, 8, 7));
    mesh->drop();
}

struct RefusedCase
{
    // Serves both as the file name and as the suffix of the test's name, so it must be unique in
    // the table and hold only letters, digits and underscores, as GoogleTest demands.
    const char* name;
    std::string text;
    // A part of the expected console output, searched for and not compared whole.
    const char* message;
};

class MsoRefused : public testing::TestWithParam<RefusedCase>
{
};

TEST_P(MsoRefused, GivesNullAndItsConsoleLine)
{
    const RefusedCase& c = GetParam();
    const std::string path = writeMso(c.name, c.text);
    std::string out;
    scene::IAnimatedMesh* mesh = readCapturing(path, out);
    EXPECT_EQ(mesh, nullptr);
    EXPECT_NE(out.find(c.message), std::string::npos) << out;
    // Reached with a mesh only when the expectation above has failed; dropping it keeps that
    // failure from leaking as well.
    if (mesh)
        mesh->drop();
}

// Index cases sit at and beyond the limit: two vertices allow indices 0 and 1, so 2 is refused.
// 70000 does not fit 16 bits, and the message must show it unshortened. The vertex count cases
// supply fewer lines than they promise, yet expect the message about the count. In the number
// cases the value's place counts from 1 and includes the leading number.
INSTANTIATE_TEST_SUITE_P(
    Files, MsoRefused,
    testing::Values(
        RefusedCase{"no_polygons", "vertices 3\n0 0 0 0 0 0 1 1 1\n0 1 0 0 0 0 1 1 1\n"
                                   "0 0 0 1 0 0 1 1 1\n",
                    "error reading"},
        RefusedCase{"empty", "", "error reading"},
        RefusedCase{"bad_header", "vertexes 3\n", "error reading"},
        RefusedCase{"no_count", "vertices x\n", "error reading"},
        RefusedCase{"few_vertices", "vertices 3\n0 0 0 0 0 0 1 1 1\n", "error reading"},
        RefusedCase{"bad_polygon_header", "vertices 1\n0 0 0 0 0 0 1 1 1\npolys 1\n0 0 0\n",
                    "error reading"},
        RefusedCase{"few_indices", "vertices 1\n0 0 0 0 0 0 1 1 1\npolygons 2\n0 0 0 0\n",
                    "error reading"},
        RefusedCase{"garbled_index", "vertices 1\n0 0 0 0 0 0 1 1 1\npolygons 1\n0 a 0\n",
                    "error reading"},
        RefusedCase{"index_past_vertices",
                    "vertices 2\n0 0 0 0 0 0 1 1 1\n0 1 0 0 0 0 1 1 1\npolygons 1\n0 1 2\n",
                    "!!!!! verInd >= numOfVertices: 2 > 2"},
        RefusedCase{"index_far_past", "vertices 1\n0 0 0 0 0 0 1 1 1\npolygons 1\n0 0 70000\n",
                    "!!!!! verInd >= numOfVertices: 70000 > 1"},
        RefusedCase{"too_many_vertices", "vertices 65537\n0 0 0 0 0 0 1 1 1\n",
                    "65537 vertices, at most 65536"},
        RefusedCase{"huge_vertex_count", "vertices 4294967295\n", "at most 65536"},
        RefusedCase{"nan_position", "vertices 1\n0 0 nan 0 0 0 1 1 1\npolygons 0\n",
                    "not a finite number: value 3 of a line is nan"},
        RefusedCase{"inf_texture_coordinate", "vertices 1\n0 0 0 0 inf 0 1 1 1\npolygons 0\n",
                    "not a finite number: value 5 of a line is inf"}),
    [](const testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

TEST(ReadMySimpleObject, MissingFileGivesNullAndItsLine)
{
    std::string out;
    EXPECT_EQ(readCapturing("no/such/file.mso", out), nullptr);
    // The whole output is compared here, so any additional line printed for a missing file fails
    // the test.
    EXPECT_EQ(out, "my simple object file unable to open: no/such/file.mso\n");
}

TEST(ReadMySimpleObject, AcceptsTheFullSixteenBitRange)
{
    std::string text = "vertices 65536\n";
    text.reserve(65536 * 20);
    // The vertices form a 256 by 256 grid in x and z: number 256 is at (0, 0, 1) and number 65535
    // at (255, 0, 255).
    for (int i = 0; i < 65536; ++i)
        text += std::to_string(i) + " " + std::to_string(i % 256) + " 0 " +
                std::to_string(i / 256) + " 0 0 1 1 1\n";
    text += "polygons 1\n0 65535 256\n";
    std::string out;
    scene::IAnimatedMesh* mesh = readCapturing(writeMso("full_range", text), out);
    ASSERT_NE(mesh, nullptr) << out;
    const scene::IMeshBuffer* mb = onlyBuffer(mesh);
    EXPECT_EQ(mb->getVertexCount(), 65536u);
    // The largest index that 16 bits can hold must come back unchanged, neither wrapped nor
    // negative.
    EXPECT_EQ(mb->getIndices()[1], 65535);
    mesh->drop();
}
