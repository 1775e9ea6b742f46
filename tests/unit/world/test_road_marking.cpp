// Road marking of the stage images and height map, base-point filling and road smoothing.
#include <gtest/gtest.h>

#include <vector>

#include "CHeightMap.h"
#include "world/MyRoad.h"
#include "world/road_marking.h"
#include "null_device_fixture.h"

using namespace irr;

namespace
{
class Images : public NullDeviceTest
{
protected:
    void SetUpScene() override
    {
        image = driver->createImage(video::ECF_A8R8G8B8, core::dimension2du(8, 8));
        image->fill(video::SColor(255, 255, 255, 255));
    }
    void TearDownScene() override
    {
        image->drop();
    }
    //! Pixels that are no longer white, as (x, y) pairs in x-major order.
    std::vector<std::pair<u32, u32>> Changed()
    {
        std::vector<std::pair<u32, u32>> out;
        for (u32 x = 0; x < 8; ++x)
            for (u32 y = 0; y < 8; ++y)
                if (image->getPixel(x, y) != video::SColor(255, 255, 255, 255))
                    out.push_back({x, y});
        return out;
    }
    video::IImage* image = nullptr;
};
}  // namespace

TEST_F(Images, ClearingSetsTheThreeByThreePixelsInsideTheImageToOpaqueBlack)
{
    ASSERT_TRUE(ClearDensityPixels(image, 30, 30));
    EXPECT_EQ(Changed().size(), 9u);
    EXPECT_EQ(image->getPixel(0, 0), video::SColor(255, 0, 0, 0));
    EXPECT_EQ(image->getPixel(2, 2), video::SColor(255, 0, 0, 0));

    image->fill(video::SColor(255, 255, 255, 255));
    ASSERT_TRUE(ClearDensityPixels(image, 5, 5));
    const std::vector<std::pair<u32, u32>> four = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
    EXPECT_EQ(Changed(), four);

    image->fill(video::SColor(255, 255, 255, 255));
    ASSERT_TRUE(PaintRoadPixels(image, 150, 150));  // cell 7: the last column and row
    EXPECT_EQ(Changed().size(), 4u);
    EXPECT_EQ(image->getPixel(7, 7), video::SColor(255, 255, 0, 0));
}

TEST_F(Images, MarkingOutsideTheImageOrWithoutOnePrintsItsLineAndChangesNothing)
{
    const struct { float x, z; } outside[] = {{-30, 30}, {30, -20}, {160, 30}, {30, 1e30f}, {0.0f / 0.0f, 5}};
    for (const auto& c : outside)
    {
        testing::internal::CaptureStdout();
        EXPECT_FALSE(ClearDensityPixels(image, c.x, c.z));
        EXPECT_FALSE(PaintRoadPixels(image, c.x, c.z));
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "unable to zero DM\nunable to set road on TM\n");
    }
    EXPECT_TRUE(Changed().empty());
    // Between -20 and 0 the cell is 0 (rounded toward zero): inside.
    EXPECT_TRUE(ClearDensityPixels(image, -5, 10));
    testing::internal::CaptureStdout();
    EXPECT_FALSE(ClearDensityPixels(nullptr, 30, 30));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "unable to zero DM\n");

    CHeightMap map;
    ASSERT_TRUE(map.create(4, 4));
    EXPECT_TRUE(FlagRoadCell(&map, 79, 0));
    EXPECT_EQ(map.getRoadFlag(3, 0), 1);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(FlagRoadCell(&map, 80, 0));
    EXPECT_FALSE(FlagRoadCell(nullptr, 0, 0));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "unable to set road on HM\nunable to set road on HM\n");
}

TEST(RoadBasePoints, LongGapsAreFilledEveryFiveUnitsShortOnesNot)
{
    const struct { float second; std::vector<float> xs; } cases[] = {
        {20.0f, {0, 5, 10, 15, 20}},
        {8.0f, {0, 8}},
        {8.5f, {0, 5, 8.5f}},
        {13.1f, {0, 5, 10, 13.1f}},  // the last insertion lies more than 3 and at most 8 before
    };
    for (const auto& c : cases)
    {
        CMyRoad road(nullptr, nullptr, nullptr);
        road.AddBasePoint(core::vector3df(0, 0, 0), nullptr, true, true, true);
        road.AddBasePoint(core::vector3df(c.second, 0, 0), nullptr, true, true, true);
        ASSERT_EQ(road.basePoints.size(), c.xs.size()) << c.second;
        for (u32 i = 0; i < c.xs.size(); ++i)
            EXPECT_NEAR(road.basePoints[i].X, c.xs[i], 1e-4f);
    }
    // A gap without bound (a garbled file) is not filled.
    CMyRoad road(nullptr, nullptr, nullptr);
    road.AddBasePoint(core::vector3df(0, 0, 0), nullptr, false, false, false);
    road.AddBasePoint(core::vector3df(1e30f, 0, 0), nullptr, false, false, false);
    EXPECT_EQ(road.basePoints.size(), 2u);
}

namespace
{
std::vector<int> progress;
void Record(int percent) { progress.push_back(percent); }

//! A map of flat height with the given road cells at their own heights.
void Fill(CHeightMap& map, u32 w, u32 h, u16 ground)
{
    ASSERT_TRUE(map.create(w, h));
    for (u32 x = 0; x < w; ++x)
        for (u32 z = 0; z < h; ++z)
            map.setCellHeight((s32)x, (s32)z, ground);
}
}  // namespace

TEST(RoadSmoothing, ASingleRoadCellIsAveragedAndItsNeighboursFollowIt)
{
    CHeightMap map;
    Fill(map, 9, 9, 10);
    map.setCellHeight(4, 4, 100);
    map.setRoadFlag(4, 4, 1);
    progress.clear();
    SmoothRoadHeights(&map, Record);
    EXPECT_EQ(map.getCellHeight(4, 4), 34);  // (3 x 100 + 8 x 10) / 11
    for (s32 x = 3; x <= 5; ++x)
        for (s32 z = 3; z <= 5; ++z)
            EXPECT_EQ(map.getCellHeight(x, z), 34) << x << "," << z;
    EXPECT_EQ(map.getCellHeight(2, 4), 10);
    EXPECT_EQ(map.getCellHeight(6, 6), 10);
    // Narrower than 50 cells: one step per pass, no division by zero.
    EXPECT_EQ(progress, (std::vector<int>{25, 30, 35, 40}));
}

TEST(RoadSmoothing, WithoutRoadsHeightsStayAndTheProgressRunsFromTwentyToForty)
{
    CHeightMap map;
    Fill(map, 1280, 3, 77);
    progress.clear();
    SmoothRoadHeights(&map, Record);
    for (s32 x = 0; x < 1280; x += 97)
        EXPECT_EQ(map.getCellHeight(x, 1), 77);
    ASSERT_EQ(progress.size(), 4u * 26u);
    EXPECT_EQ(progress.front(), 20);
    EXPECT_EQ(progress[25], 25);
    EXPECT_EQ(progress.back(), 40);
}

TEST(RoadSmoothing, RoadCellsTakeTheAverageOfTheRoadAroundThem)
{
    // A straight road along x with a bump: the 7 x 7 road averages level the bump.
    CHeightMap map;
    Fill(map, 20, 5, 0);
    for (s32 x = 0; x < 20; ++x)
    {
        map.setRoadFlag(x, 2, 1);
        map.setCellHeight(x, 2, x == 10 ? 200 : 50);
    }
    SmoothRoadHeights(&map, Record);
    // Pass 1 pulls the road towards the ground beside it, the road averages then level the bump.
    EXPECT_LT(map.getCellHeight(10, 2) - map.getCellHeight(4, 2), 15);
    EXPECT_GT(map.getCellHeight(10, 2), map.getCellHeight(4, 2));
    // Off-road neighbours take the average of their road cells; cells two away keep theirs.
    EXPECT_EQ(map.getCellHeight(3, 1), map.getCellHeight(3, 3));
    EXPECT_GT(map.getCellHeight(3, 1), 0);
    EXPECT_EQ(map.getCellHeight(3, 0), 0);
}
