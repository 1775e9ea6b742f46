#include "world/road_marking.h"

#include "world/BigTerrain.h"

using namespace irr;

bool ClearDensityPixels(video::IImage*, float, float) { return false; }
bool PaintRoadPixels(video::IImage*, float, float) { return false; }
bool FlagRoadCell(CHeightMap*, float, float) { return false; }
void SmoothRoadHeights(CHeightMap*, SmoothProgress) {}
void ShowLoadingProgress(int) {}

void BigTerrain::ClearDensityAt(float x, float z) { ClearDensityPixels(densityMap, x, z); }
void BigTerrain::SetRoadOnTextureMap(float x, float z) { PaintRoadPixels(textureMap, x, z); }
void BigTerrain::SetRoadOnHeightmap(float x, float z) { FlagRoadCell(heightmap, x, z); }
void BigTerrain::SmoothRoads() { SmoothRoadHeights(heightmap, nullptr); }
