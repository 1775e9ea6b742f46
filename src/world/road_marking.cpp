#include "world/road_marking.h"

#include <cstdio>
#include <cwchar>

#include "CHeightMap.h"
#include "world/BigTerrain.h"

using namespace irr;

namespace
{
const float CELL = 20.0f;

//! Cell of a world coordinate (truncated toward zero); false when it is not below limit or
//! negative (NaN and huge values included).
bool CellOf(float coordinate, u32 limit, s32& cell)
{
    const float f = coordinate / CELL;
    if (!(f > -1.0f && f < (float)limit))
        return false;
    cell = (s32)f;
    return true;
}

//! Sets the 3 x 3 pixels around the cell of (x, z) that lie inside the image.
bool SetPixels3x3(video::IImage* image, float x, float z, video::SColor colour, const char* failure)
{
    s32 cx = 0, cz = 0;
    if (!image || !CellOf(x, image->getDimension().Width, cx) ||
        !CellOf(z, image->getDimension().Height, cz))
    {
        printf("%s\n", failure);
        return false;
    }
    const core::dimension2du size = image->getDimension();
    for (s32 i = cx - 1; i <= cx + 1; ++i)
        for (s32 j = cz - 1; j <= cz + 1; ++j)
            if (i >= 0 && j >= 0 && (u32)i < size.Width && (u32)j < size.Height)
                image->setPixel((u32)i, (u32)j, colour, false);
    return true;
}
}  // namespace

bool ClearDensityPixels(video::IImage* densityMap, float x, float z)
{
    return SetPixels3x3(densityMap, x, z, video::SColor(255, 0, 0, 0), "unable to zero DM");
}

bool PaintRoadPixels(video::IImage* textureMap, float x, float z)
{
    return SetPixels3x3(textureMap, x, z, video::SColor(255, 255, 0, 0), "unable to set road on TM");
}

bool FlagRoadCell(CHeightMap* heightmap, float x, float z)
{
    s32 cx = 0, cz = 0;
    if (!heightmap || !CellOf(x, heightmap->getWidth(), cx) || !CellOf(z, heightmap->getHeight(), cz))
    {
        printf("unable to set road on HM\n");
        return false;
    }
    heightmap->setRoadFlag(cx, cz, 1);
    return true;
}

namespace
{
//! Progress of the smoothing: one step at every 50th column of every pass.
struct SProgress
{
    SmoothProgress report;
    u32 width;
    int counter = 0;

    void Step(s32 x)
    {
        if (x % 50 != 0)
            return;
        ++counter;
        // A map narrower than 50 cells has one step per pass; count it as a whole pass.
        const int steps = (int)(width / 50) > 0 ? (int)(width / 50) : 1;
        report(counter * 5 / steps + 20);
    }
};

//! Plain average of the road cells of the (2 r + 1)-square around (x, z), itself included.
void RoadAverage(CHeightMap& hm, s32 x, s32 z, s32 r, bool& any, u16& result)
{
    u32 sum = 0, count = 0;
    for (s32 i = x - r; i <= x + r; ++i)
        for (s32 j = z - r; j <= z + r; ++j)
            if (hm.isInside(i, j) && hm.getRoadFlag(i, j))
            {
                sum += hm.getCellHeight(i, j);
                ++count;
            }
    any = count > 0;
    if (any)
        result = (u16)(sum / count);
}

//! Every road cell takes the average of the road cells of its 7 x 7 square, columns and rows
//! walked backwards or forwards; a cell sees the heights already changed in this pass.
void RoadAveragePass(CHeightMap& hm, SProgress& p, bool backwards)
{
    const s32 W = (s32)hm.getWidth();
    const s32 H = (s32)hm.getHeight();
    for (s32 i = 0; i < W; ++i)
    {
        const s32 x = backwards ? W - 1 - i : i;
        p.Step(x);
        for (s32 k = 0; k < H; ++k)
        {
            const s32 z = backwards ? H - 1 - k : k;
            if (!hm.getRoadFlag(x, z))
                continue;
            bool any;
            u16 h = 0;
            RoadAverage(hm, x, z, 3, any, h);
            hm.setCellHeight(x, z, h);
        }
    }
}
}  // namespace

void SmoothRoadHeights(CHeightMap* heightmap, SmoothProgress progress)
{
    if (!heightmap)
        return;
    CHeightMap& hm = *heightmap;
    const s32 W = (s32)hm.getWidth();
    const s32 H = (s32)hm.getHeight();
    SProgress p{progress ? progress : ShowLoadingProgress, (u32)W};

    // Pass 1: road cells take the weighted 3 x 3 average, road cells weighing 3.
    for (s32 x = 0; x < W; ++x)
    {
        p.Step(x);
        for (s32 z = 0; z < H; ++z)
        {
            if (!hm.getRoadFlag(x, z))
                continue;
            u32 sum = 0, weight = 0;
            for (s32 i = x - 1; i <= x + 1; ++i)
                for (s32 j = z - 1; j <= z + 1; ++j)
                    if (hm.isInside(i, j))
                    {
                        const u32 w = hm.getRoadFlag(i, j) ? 3 : 1;
                        sum += w * hm.getCellHeight(i, j);
                        weight += w;
                    }
            hm.setCellHeight(x, z, (u16)(sum / weight));
        }
    }
    // Passes 2 (backwards) and 3 (forwards): road cells take the average of the road cells of
    // their 7 x 7 square.
    RoadAveragePass(hm, p, true);
    RoadAveragePass(hm, p, false);
    // Pass 4: cells beside the road take the average of their road neighbours.
    for (s32 x = 0; x < W; ++x)
    {
        p.Step(x);
        for (s32 z = 0; z < H; ++z)
        {
            if (hm.getRoadFlag(x, z))
                continue;
            bool any;
            u16 h = 0;
            RoadAverage(hm, x, z, 1, any, h);
            if (any)
                hm.setCellHeight(x, z, h);
        }
    }
}

void BigTerrain::ClearDensityAt(float x, float z)
{
    ClearDensityPixels(densityMap, x, z);
}

void BigTerrain::SetRoadOnTextureMap(float x, float z)
{
    PaintRoadPixels(textureMap, x, z);
}

void BigTerrain::SetRoadOnHeightmap(float x, float z)
{
    FlagRoadCell(heightmap, x, z);
}

void BigTerrain::SmoothRoads()
{
    SmoothRoadHeights(heightmap, nullptr);
}
