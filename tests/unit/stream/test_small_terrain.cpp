// One terrain tile on its own: the terrain node's materials, texture layers and LOD distances,
// the tile texture cut mirrored from the texture map, and the cutting of the stage's roads at
// the tile's borders.
#include <gtest/gtest.h>

#include <filesystem>

#include "CHeightMapTerrainNode.h"
#include "effects/shaders.h"
#include "shell/base/settings.h"
#include "stage_fixture.h"
#include "world/MyRoad.h"
#include "world/SmallTerrain.h"

using namespace irr;
using stage_test::StageTest;

namespace
{
class Tile : public StageTest
{
protected:
    //! Tile (tx, tz) of the world built directly, not yet taken over.
    SmallTerrain* Build(BigTerrain* w, int tx, int tz, const core::array<CMyRoad*>* roads = nullptr)
    {
        return new SmallTerrain(w->heightmap, w->textureMap, w->detailTextures, w->shadowTexture, smgr, driver,
                                world, nullptr, tx, tz, w, w->randomObjects, 0, roads, w->vscale,
                                w->waterHeight);
    }
};
} // namespace

TEST_F(Tile, MaterialTextureLayersAndLodDistances)
{
    BigTerrain* w = MakeWorld(2, 2);
    video::ITexture* detail[5];
    for (int k = 0; k < 5; ++k)
        detail[k] = w->detailTextures[k] =
            driver->addTexture(core::dimension2du(4, 4), ("detail" + std::to_string(k)).c_str());
    w->detailTextures[3] = nullptr;  // a missing detail texture leaves its layer empty
    video::ITexture* shadow = driver->addTexture(core::dimension2du(4, 4), "shadow");
    w->shadowTexture = shadow;
    const int lodBefore = LOD_distance;
    const bool shadersBefore = shaders, lightBefore = light;
    const int materialBefore = light2Tex2Material;
    light2Tex2Material = video::EMT_TRANSPARENT_ALPHA_CHANNEL;  // any id other than the default
    LOD_distance = 17;
    shaders = false;
    light = true;

    SmallTerrain* t = Build(w, 1, 0);
    t->TakeOver();
    ASSERT_NE(t->terrainNode, nullptr);
    ASSERT_GT(t->terrainNode->getMaterialCount(), 0u);
    for (u32 m = 0; m < t->terrainNode->getMaterialCount(); ++m)
    {
        const video::SMaterial& mat = t->terrainNode->getMaterial(m);
        SCOPED_TRACE(m);
        EXPECT_EQ((int)mat.MaterialType, light2Tex2Material);
        EXPECT_EQ(mat.getTexture(0), t->tileTexture);
        for (int k = 1; k <= 5; ++k)
            EXPECT_EQ(mat.getTexture(k), k == 4 ? nullptr : detail[k - 1]) << k;
        EXPECT_EQ(mat.getTexture(6), nullptr);
        EXPECT_EQ(mat.getTexture(7), shadow);
        EXPECT_TRUE(mat.Lighting);
    }
    // LOD_distance x 20 x 1, 2, 4, 5 and 7.
    auto* node = static_cast<CHeightMapTerrainNode*>(t->terrainNode);
    const double expected[5] = {340, 680, 1360, 1700, 2380};
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(node->getLODDistance(i), expected[i], 1e-6) << i;
    // The tile stands at its absolute corner (no origin shift in this test), 20 units a cell.
    EXPECT_EQ(t->terrainNode->getPosition(), core::vector3df(2560, 0, 0));
    delete t;

    // With shaders on the terrain is not lit; without a shadow texture layer 7 stays empty.
    shaders = true;
    w->shadowTexture = nullptr;
    t = Build(w, 0, 1);
    t->TakeOver();
    EXPECT_FALSE(t->terrainNode->getMaterial(0).Lighting);
    EXPECT_EQ(t->terrainNode->getMaterial(0).getTexture(7), nullptr);
    delete t;

    light2Tex2Material = materialBefore;
    LOD_distance = lodBefore;
    shaders = shadersBefore;
    light = lightBefore;
    for (int k = 0; k < 5; ++k)
        w->detailTextures[k] = nullptr;
    delete w;
    for (int k = 0; k < 5; ++k)
        driver->removeTexture(detail[k]);
    driver->removeTexture(shadow);
}

TEST_F(Tile, TextureIsTheTilesSquareMirroredInX)
{
    BigTerrain* w = MakeWorld(2, 2);
    ASSERT_NE(w->textureMap, nullptr);
    // Mark the map so that no two pixels of tile (1, 1) look alike.
    for (u32 i = 0; i < 128; ++i)
        for (u32 j = 0; j < 128; ++j)
            w->textureMap->setPixel(128 + i, 128 + j, video::SColor(255, i * 2, j * 2, (i + j) % 256), false);
    SmallTerrain* t = Build(w, 1, 1);
    const video::IImage* image = t->GetTileImage();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getDimension(), core::dimension2du(128, 128));
    int wrong = 0;
    for (u32 i = 0; i < 128; ++i)
        for (u32 j = 0; j < 128; ++j)
            wrong += image->getPixel(127 - i, j) != w->textureMap->getPixel(128 + i, 128 + j);
    EXPECT_EQ(wrong, 0);
    t->TakeOver();
    EXPECT_EQ(t->GetTileImage(), nullptr);
    ASSERT_NE(t->tileTexture, nullptr);
    EXPECT_EQ(core::stringc(t->tileTexture->getName().getPath()), "textureMapPart_1_1");
    delete t;
    delete w;
}

// Base points strictly inside the tile's square make a piece; a point on or beyond a border
// closes it after the point that follows it; the two ends of a whole road sink 0.6.
TEST_F(Tile, RoadsAreCutAtTheTileBorders)
{
    const std::filesystem::path here = std::filesystem::current_path();
    std::filesystem::current_path(MARONT_SOURCE_DIR);
    ReadRoadTypes("data/roads/road_types.txt", driver);
    std::filesystem::current_path(here);
    BigTerrain* w = MakeWorld(3, 1);
    core::array<CMyRoad*> roads;
    const auto road = [&](u32 type, std::initializer_list<core::vector2df> points) {
        CMyRoad* r = new CMyRoad(smgr, driver, world);
        r->SetType(type);
        for (const core::vector2df& p : points)
            r->basePoints.push_back(core::vector3df(p.X, 0.0f, p.Y));
        roads.push_back(r);
    };
    // Tile (1, 0) covers x 2560..5120 and z 0..2560.
    road(1, {{2555, 100}, {2561, 100}, {2567, 100}, {5114, 100}, {5120, 100}, {5126, 100}, {5110, 104},
             {5104, 104}});                                 // in, out over the border, back in
    road(0, {{3000, 1000}, {3005, 1000}, {9000, 1000}});    // starts inside, ends far outside
    road(0, {{3000, 2000}});                                // one point: no piece
    road(0, {{1000, 500}, {6000, 500}});                    // crosses without a point inside
    road(0, {{3000, 0}, {3005, 0}, {3010, 0}});             // on the border z = 0: outside
    SmallTerrain* t = Build(w, 1, 0, &roads);
    t->TakeOver();
    ASSERT_EQ(t->roadPieces.size(), 3u);
    // A built piece keeps its points relative to the tile's corner.
    const auto at = [](float x, float y, float z, float tileX = 2560.0f) { return core::vector3df(x - tileX, y, z); };

    const core::array<core::vector3df>& a = t->roadPieces[0]->basePoints;
    EXPECT_EQ(t->roadPieces[0]->roadIndex, 0);
    EXPECT_EQ(t->roadPieces[0]->typeIndex, 1u);
    ASSERT_GE(a.size(), 4u);
    EXPECT_EQ(a[0], at(2561, 0, 100));
    EXPECT_EQ(a[1], at(2567, 0, 100));
    // After the last inside point (5114) comes the point after the border point, not the
    // border point itself.
    EXPECT_EQ(a.getLast(), at(5126, 0, 100));
    for (u32 i = 0; i + 1 < a.size(); ++i)
        EXPECT_TRUE(a[i].X > 0 && a[i].X < 2560) << i << ": " << a[i].X;

    const core::array<core::vector3df>& b = t->roadPieces[1]->basePoints;
    EXPECT_EQ(t->roadPieces[1]->roadIndex, 0);
    ASSERT_EQ(b.size(), 2u);
    EXPECT_EQ(b[0], at(5110, 0, 104));
    EXPECT_EQ(b[1], at(5104, -0.6f, 104));  // the road's last point sinks

    const core::array<core::vector3df>& c = t->roadPieces[2]->basePoints;
    EXPECT_EQ(t->roadPieces[2]->roadIndex, 1);
    EXPECT_EQ(t->roadPieces[2]->typeIndex, 0u);
    ASSERT_EQ(c.size(), 2u);
    EXPECT_EQ(c[0], at(3000, -0.6f, 1000));  // the road's first point sinks
    EXPECT_EQ(c[1], at(3005, 0, 1000));      // the last point was outside: none added

    // The border point belongs to neither neighbour: tile (2, 0) starts with the point after it.
    SmallTerrain* right = Build(w, 2, 0, &roads);
    right->TakeOver();
    ASSERT_GE(right->roadPieces.size(), 1u);
    EXPECT_EQ(right->roadPieces[0]->basePoints[0], at(5126, 0, 100, 5120.0f));
    delete right;
    delete t;
    delete w;
    for (u32 i = 0; i < roads.size(); ++i)
        delete roads[i];
    ReleaseRoadTypes();
}
