// Terrain nodes cut from a height map: the region they show and their height query.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <set>
#include <thread>

#include "CHeightMapTerrain.h"
#include "null_device_fixture.h"

using namespace irr;

namespace
{
const f32 VSCALE = 0.3f;

//! A stage-sized map of 2 x 2 tiles (257 cells a side) with distinct, uneven heights.
u16 cellValue(s32 c, s32 r)
{
    return (u16)((c * 37 + r * 101 + (c * r) % 17 * 50) % 4000);
}

class TerrainNode : public NullDeviceTest
{
protected:
    void SetUpScene() override
    {
        ASSERT_TRUE(map.create(257, 257));
        for (s32 r = 0; r < 257; ++r)
            for (s32 c = 0; c < 257; ++c)
                map.setCellHeight(c, r, cellValue(c, r));
    }

    //! The node of tile (tx, tz) as a terrain tile makes it.
    scene::ITerrainSceneNode* tile(const CHeightMap* m, s32 tx, s32 tz, bool addIfEmpty = false)
    {
        return addTerrainSceneNodeFromHeightMap(
            smgr, m, 0, -1, core::vector3df(2560.0f * tx, 0, 2560.0f * tz),
            core::vector3df(0, 0, 0), core::vector3df(20, VSCALE, 20),
            video::SColor(255, 255, 255, 255), 5, scene::ETPS_17, 0, addIfEmpty, 128 * tx,
            128 * tz, 129);
    }

    CHeightMap map;
};
} // namespace

TEST_F(TerrainNode, ShowsTheRegionCellsAtTheirHeightTimesTheVerticalScale)
{
    scene::ITerrainSceneNode* node = tile(&map, 1, 1);
    ASSERT_NE(node, nullptr);
    ASSERT_EQ(node->getMesh()->getMeshBuffer(0)->getVertexCount(), 129u * 129u);

    // Cell corners: node cell (i, j) is map cell (128 + i, 128 + j).
    for (s32 i : {0, 1, 64, 127, 128})
    {
        for (s32 j : {0, 5, 77, 128})
        {
            const f32 x = 2560.0f + 20.0f * i, z = 2560.0f + 20.0f * j;
            const f32 expected = cellValue(128 + i, 128 + j) * VSCALE;
            EXPECT_NEAR(getTerrainHeight(node, x, z), expected, 1e-3f) << i << "," << j;
            if (i < 128 && j < 128)
            {
                EXPECT_NEAR(node->getHeight(x, z), expected, 1e-3f) << i << "," << j;
            }
        }
    }
}

TEST_F(TerrainNode, HeightQueryInterpolatesLikeTheEngineTerrainAndFollowsTheNode)
{
    scene::ITerrainSceneNode* node = tile(&map, 0, 1);
    ASSERT_NE(node, nullptr);
    // The midpoint of a cell's edge lies between its two corners.
    const f32 h00 = cellValue(10, 128 + 20) * VSCALE, h10 = cellValue(11, 128 + 20) * VSCALE;
    EXPECT_NEAR(getTerrainHeight(node, 210.0f, 2560.0f + 400.0f), (h00 + h10) / 2, 1e-3f);

    for (f32 x = 3.7f; x < 2560.0f; x += 211.3f)
    {
        for (f32 z = 2561.1f; z < 5120.0f; z += 173.9f)
            EXPECT_NEAR(getTerrainHeight(node, x, z), node->getHeight(x, z), 1e-3f);
    }

    // The floating origin moves the node by whole tiles; the query follows it.
    const f32 before = getTerrainHeight(node, 1234.5f, 3456.7f);
    node->setPosition(node->getPosition() - core::vector3df(2560.0f, 0, 2560.0f));
    EXPECT_NEAR(getTerrainHeight(node, 1234.5f - 2560.0f, 3456.7f - 2560.0f), before, 1e-3f);
    EXPECT_NEAR(node->getHeight(1234.5f - 2560.0f, 3456.7f - 2560.0f), before, 1e-3f);
}

TEST_F(TerrainNode, PointsOffTheSquareAreClampedToItsBorder)
{
    scene::ITerrainSceneNode* node = tile(&map, 1, 0);
    ASSERT_NE(node, nullptr);
    EXPECT_NEAR(getTerrainHeight(node, 2000.0f, 0.0f), getTerrainHeight(node, 2560.0f, 0.0f),
                1e-4f);
    EXPECT_NEAR(getTerrainHeight(node, 2560.0f, -500.0f), cellValue(128, 0) * VSCALE, 1e-3f);
    EXPECT_NEAR(getTerrainHeight(node, 9000.0f, 9000.0f), cellValue(256, 128) * VSCALE, 1e-3f);
    // The far border itself belongs to the square.
    EXPECT_NEAR(getTerrainHeight(node, 5120.0f, 2560.0f), cellValue(256, 128) * VSCALE, 1e-3f);
}

TEST_F(TerrainNode, LastTileOfAMapWithoutTheSharedBorderReadsTheEdgeCells)
{
    CHeightMap narrow;
    ASSERT_TRUE(narrow.create(256, 256)); // 128 x 2, not 128 x 2 + 1
    for (s32 r = 0; r < 256; ++r)
        for (s32 c = 0; c < 256; ++c)
            narrow.setCellHeight(c, r, cellValue(c, r));
    scene::ITerrainSceneNode* node = tile(&narrow, 1, 1);
    ASSERT_NE(node, nullptr);
    EXPECT_NEAR(getTerrainHeight(node, 5120.0f, 5120.0f), cellValue(255, 255) * VSCALE, 1e-3f);
    EXPECT_NEAR(getTerrainHeight(node, 5120.0f, 3000.0f), getTerrainHeight(node, 5100.0f, 3000.0f),
                1e-3f);
}

TEST_F(TerrainNode, WithoutAMapTheNodeIsEmptyOrNotMade)
{
    EXPECT_EQ(tile(nullptr, 0, 0), nullptr);
    CHeightMap empty;
    EXPECT_EQ(tile(&empty, 0, 0), nullptr);
    scene::ITerrainSceneNode* node = tile(nullptr, 0, 0, true);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(getTerrainHeight(node, 100.0f, 100.0f), 0.0f);
    EXPECT_EQ(getTerrainHeight(nullptr, 100.0f, 100.0f), 0.0f);
    EXPECT_EQ(addTerrainSceneNodeFromHeightMap(smgr, &map, 0, -1, core::vector3df(),
                                               core::vector3df(), core::vector3df(1, 1, 1),
                                               video::SColor(255, 255, 255, 255), 5,
                                               scene::ETPS_17, 0, false, 0, 0, 1),
              nullptr);
}

TEST_F(TerrainNode, RegionIsColumnMajorAsTheEngineTerrainReadsIt)
{
    core::array<f32> region;
    getHeightMapRegion(map, 250, 3, 9, region);
    ASSERT_EQ(region.size(), 81u);
    EXPECT_EQ(region[0], cellValue(250, 3));
    EXPECT_EQ(region[1], cellValue(250, 4));
    EXPECT_EQ(region[9], cellValue(251, 3));
    EXPECT_EQ(region[8 * 9], cellValue(256, 3)); // column 258 clamped to the last column
}

// The node's data made on another thread, as the map-reader thread makes it (TSan runs this).
using StreamTerrainNode = TerrainNode;

TEST_F(StreamTerrainNode, DataBuiltOffTheSceneGraphIsTakenOverWhole)
{
    // The costly half on another thread, as the map-reader thread does it.
    STerrainNodeData data;
    std::thread worker([&] {
        buildTerrainNodeData(&map, 128, 0, 129, core::vector3df(20, VSCALE, 20),
                             video::SColor(255, 255, 255, 255), 5, 17, 0, data);
        scaleTerrainNodeTexture(data, 1.0f, 128.0f);
    });
    worker.join();
    ASSERT_EQ(data.size, 129u);
    EXPECT_EQ(data.patchCount, 8);
    EXPECT_EQ(data.maxLOD, 5);

    CHeightMapTerrainNode* node =
        new CHeightMapTerrainNode(nullptr, smgr, -1, core::vector3df(2560, 0, 0),
                                  core::vector3df(), data);
    EXPECT_EQ(data.vertices.size(), 0u);  // taken over, not copied
    EXPECT_EQ(node->getParent(), nullptr);
    // Out of the graph it already answers heights, as road pieces need while the tile is built.
    EXPECT_NEAR(getTerrainHeight(node, 2560.0f + 20.0f * 3, 20.0f * 5), cellValue(131, 5) * VSCALE,
                1e-3f);
    smgr->getRootSceneNode()->addChild(node);
    node->drop();
    ASSERT_EQ(node->getMesh()->getMeshBuffer(0)->getVertexCount(), 129u * 129u);

    // Both texture sets: the tile texture once across the square, the detail 128 times.
    const video::S3DVertex2TCoords* v =
        (const video::S3DVertex2TCoords*)node->getRenderBuffer()->getVertices();
    EXPECT_NEAR(v[0].TCoords.X, 1.0f, 1e-6f);
    EXPECT_NEAR(v[128 * 129 + 128].TCoords.X, 0.0f, 1e-6f);
    EXPECT_NEAR(v[128 * 129 + 128].TCoords.Y, 1.0f, 1e-6f);
    EXPECT_NEAR(v[64].TCoords2.Y, 64.0f, 1e-4f);
    node->remove();
}

TEST_F(TerrainNode, NeighbouringRegionsShareTheirBorderNormals)
{
    STerrainNodeData left, right;
    ASSERT_TRUE(buildTerrainNodeData(&map, 0, 0, 129, core::vector3df(20, VSCALE, 20),
                                     video::SColor(255, 255, 255, 255), 5, 17, 0, left));
    ASSERT_TRUE(buildTerrainNodeData(&map, 128, 0, 129, core::vector3df(20, VSCALE, 20),
                                     video::SColor(255, 255, 255, 255), 5, 17, 0, right));
    for (u32 j = 0; j < 129; j += 7)
    {
        const core::vector3df& a = left.vertices[128 * 129 + j].Normal;
        const core::vector3df& b = right.vertices[j].Normal;
        EXPECT_NEAR(a.getLength(), 1.0f, 1e-5f);
        EXPECT_GT(a.Y, 0.0f);
        EXPECT_TRUE(a.equals(b, 1e-5f)) << j;
    }
    // Sizes the patches cannot tile, and no map: no data.
    STerrainNodeData none;
    EXPECT_FALSE(buildTerrainNodeData(&map, 0, 0, 100, core::vector3df(1, 1, 1),
                                      video::SColor(255, 255, 255, 255), 5, 17, 0, none));
    EXPECT_FALSE(buildTerrainNodeData(nullptr, 0, 0, 129, core::vector3df(1, 1, 1),
                                      video::SColor(255, 255, 255, 255), 5, 17, 0, none));
    EXPECT_EQ(none.size, 0u);
}

// Every vertex on the border of a patch next to a coarser one lies on the coarser grid, so the
// two meet without a crack; every triangle faces up.
TEST_F(TerrainNode, PatchesOfDifferentDetailMeetWithoutCracks)
{
    scene::ITerrainSceneNode* node = tile(&map, 0, 0);
    ASSERT_NE(node, nullptr);
    for (s32 px = 0; px < 8; ++px)
        for (s32 pz = 0; pz < 8; ++pz)
            node->setLODOfPatch(px, pz, 0);
    node->setLODOfPatch(3, 3, 4);  // coarsest: step 16
    node->setLODOfPatch(4, 3, 2);  // step 4
    const scene::IMeshBuffer* mb = node->getRenderBuffer();
    const u16* idx = mb->getIndices();
    ASSERT_GT(mb->getIndexCount(), 0u);
    ASSERT_EQ(mb->getIndexCount() % 3, 0u);
    for (u32 t = 0; t < mb->getIndexCount(); t += 3)
    {
        for (u32 k = 0; k < 3; ++k)
        {
            const u32 i = idx[t + k] / 129, j = idx[t + k] % 129;
            // Columns 48 and 64 border patch (3, 3) on (2, 3) and (4, 3), rows 48 and 64 on
            // (3, 2) and (3, 4): there only every 16th sample may be used.
            if ((i == 48 || i == 64) && j >= 48 && j <= 64)
                EXPECT_EQ(j % 16, 0u) << "column " << i << " row " << j;
            if ((j == 48 || j == 64) && i >= 48 && i <= 64)
                EXPECT_EQ(i % 16, 0u) << "row " << j << " column " << i;
        }
        const core::vector3df a = mb->getPosition(idx[t]), b = mb->getPosition(idx[t + 1]),
                              c = mb->getPosition(idx[t + 2]);
        EXPECT_GT((b - a).crossProduct(c - a).Y, 0.0f) << t;
    }
    core::array<s32> lods;
    EXPECT_EQ(node->getCurrentLODOfPatches(lods), 64);
    EXPECT_EQ(lods[3 * 8 + 3], 4);
    EXPECT_EQ(node->getType(), ESNT_HEIGHTMAP_TERRAIN);
}

namespace
{
//! The samples of node's drawn triangle edges that lie on its border on side, as positions
//! along that border (world units).
std::set<int> BorderSamples(scene::ITerrainSceneNode* node, ETerrainNodeSide side)
{
    const scene::IMeshBuffer* mb = node->getRenderBuffer();
    const u16* idx = mb->getIndices();
    const bool acrossX = side == ETNS_MINUS_X || side == ETNS_PLUS_X;
    const bool far = side == ETNS_PLUS_X || side == ETNS_PLUS_Z;
    const u32 line = far ? 128 : 0;
    auto onBorder = [&](u16 v) { return (acrossX ? v / 129 : v % 129) == line; };
    const core::vector3df at = node->getPosition();
    auto along = [&](u16 v) { return (int)std::lround(acrossX ? at.Z + 20.0f * (v % 129) : at.X + 20.0f * (v / 129)); };
    std::set<int> samples;
    for (u32 t = 0; t + 2 < mb->getIndexCount(); t += 3)
        for (u32 e = 0; e < 3; ++e)
        {
            const u16 a = idx[t + e], b = idx[t + (e + 1) % 3];
            if (onBorder(a) && onBorder(b))
            {
                samples.insert(along(a));
                samples.insert(along(b));
            }
        }
    return samples;
}
} // namespace

// A tile stitches its border to the levels of the neighbour's patches that touch it, not to
// those further inside the neighbour: with the neighbour fine along the border and coarse
// beyond, or coarse along it and fine beyond, both tiles draw the same border vertices.
TEST_F(TerrainNode, ABorderFollowsTheLevelsOfTheNeighboursPatchesAlongIt)
{
    CHeightMap big;
    ASSERT_TRUE(big.create(385, 385));  // 3 x 3 tiles
    for (s32 r = 0; r < 385; ++r)
        for (s32 c = 0; c < 385; ++c)
            big.setCellHeight(c, r, cellValue(c, r));
    auto node = [&](scene::ITerrainSceneNode* n) { return static_cast<CHeightMapTerrainNode*>(n); };
    scene::ITerrainSceneNode* centre = tile(&big, 1, 1);
    struct
    {
        ETerrainNodeSide side, opposite;
        s32 tx, tz;
    } sides[] = {{ETNS_MINUS_X, ETNS_PLUS_X, 0, 1},
                 {ETNS_PLUS_X, ETNS_MINUS_X, 2, 1},
                 {ETNS_MINUS_Z, ETNS_PLUS_Z, 1, 0},
                 {ETNS_PLUS_Z, ETNS_MINUS_Z, 1, 2}};
    for (const auto& s : sides)
    {
        scene::ITerrainSceneNode* other = tile(&big, s.tx, s.tz);
        node(centre)->setNeighbour(s.side, node(other));
        for (bool fineAlongTheBorder : {true, false})
        {
            SCOPED_TRACE(testing::Message() << "side " << s.side << (fineAlongTheBorder ? ", fine" : ", coarse")
                                            << " along the border");
            // The neighbour's row or column of patches at the shared border, and the rest of it.
            auto level = [&](s32 px, s32 pz) {
                const s32 fromBorder = s.opposite == ETNS_MINUS_X   ? px
                                       : s.opposite == ETNS_PLUS_X  ? 7 - px
                                       : s.opposite == ETNS_MINUS_Z ? pz
                                                                    : 7 - pz;
                return (fromBorder == 0) == fineAlongTheBorder ? 0 : 4;
            };
            for (s32 px = 0; px < 8; ++px)
                for (s32 pz = 0; pz < 8; ++pz)
                {
                    other->setLODOfPatch(px, pz, level(px, pz));
                    centre->setLODOfPatch(px, pz, 0);
                }
            other->setLODOfPatch(0, 0, level(0, 0));  // rebuilt after the centre's levels
            const std::set<int> mine = BorderSamples(centre, s.side);
            const std::set<int> theirs = BorderSamples(other, s.opposite);
            EXPECT_EQ(mine, theirs);
            EXPECT_EQ(mine.size(), fineAlongTheBorder ? 129u : 9u);
        }
        node(centre)->setNeighbour(s.side, nullptr);
        other->remove();
    }
    centre->remove();
}

// Only the patches inside the camera's view volume are drawn, and turning the camera on the spot
// is enough to change them.
TEST_F(TerrainNode, DrawsOnlyThePatchesInTheCamerasView)
{
    scene::ITerrainSceneNode* node = tile(&map, 0, 0);
    ASSERT_NE(node, nullptr);
    for (s32 l = 0; l < 5; ++l)
        node->overrideLODDistance(l, 1e9);  // every patch at level 0: 16 x 16 cells, 2 triangles each
    const u32 all = 64u * 16u * 16u * 6u;
    scene::ICameraSceneNode* camera = smgr->addCameraSceneNode(
        nullptr, core::vector3df(1280, 20000, 1279), core::vector3df(1280, 0, 1280));
    camera->setFarValue(100000.0f);
    smgr->drawAll();
    EXPECT_EQ(node->getIndexCount(), all);  // the whole tile in view

    // In the middle of the tile, looking along +x: the half behind the camera is not drawn.
    camera->setPosition(core::vector3df(1280, 1500, 1280));
    camera->setTarget(core::vector3df(2560, 1000, 1280));
    smgr->drawAll();
    const u32 ahead = node->getIndexCount();
    EXPECT_GT(ahead, 0u);
    EXPECT_LE(ahead, all / 2 + all / 8);

    // Turned to the sky on the same spot: nothing of the tile is drawn.
    camera->setTarget(core::vector3df(1280, 90000, 1300));
    smgr->drawAll();
    EXPECT_EQ(node->getIndexCount(), 0u);
    camera->setTarget(core::vector3df(2560, 1000, 1280));
    smgr->drawAll();
    EXPECT_EQ(node->getIndexCount(), ahead);
}

// High ground seen from just above it is drawn: the node's own bounds are not flattened by the
// vertical scale (the scale is in the vertices already).
TEST_F(TerrainNode, HighGroundSeenFromCloseAboveIsDrawn)
{
    CHeightMap high;
    ASSERT_TRUE(high.create(129, 129));
    for (s32 r = 0; r < 129; ++r)
        for (s32 c = 0; c < 129; ++c)
            high.setCellHeight(c, r, 3000);  // 900 units up
    scene::ITerrainSceneNode* node = tile(&high, 0, 0);
    ASSERT_NE(node, nullptr);
    node->setMaterialFlag(video::EMF_LIGHTING, false);
    scene::ICameraSceneNode* camera = smgr->addCameraSceneNode(
        nullptr, core::vector3df(1280, 950, 1280), core::vector3df(1500, 900, 1280));
    camera->setFarValue(300.0f);
    video::IVideoDriver* driver = device->getVideoDriver();
    driver->beginScene(true, true, video::SColor(0));
    smgr->drawAll();
    driver->endScene();
    EXPECT_GT(driver->getPrimitiveCountDrawn(), 0u);
}
