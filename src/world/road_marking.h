// Road marking and height-map smoothing of the stage map.
//
// While the stage map reads its road file, every road clears the density map along its course
// (no random objects on the road); the same walk may flag height-map cells as road and paint the
// texture map. Right after loading its height map the stage map smooths the heights of the road
// cells and of the cells bordering them in four passes. A height-map cell and a density-map or
// texture-map pixel all cover 20 x 20 units: the cell of (x, z) is (x / 20, z / 20) truncated.
// These functions are the work of BigTerrain::ClearDensityAt, SetRoadOnTextureMap,
// SetRoadOnHeightmap and SmoothRoads; they need no stage map, so tests call them directly.
#pragma once

#include <irrlicht.h>

class CHeightMap;

//! Sets the 3 x 3 pixels around the cell of (x, z) to opaque black; prints "unable to zero DM"
//! and changes nothing when the image is missing or the centre cell lies outside it.
bool ClearDensityPixels(irr::video::IImage* densityMap, float x, float z);
//! The same with opaque red on the texture map; "unable to set road on TM".
bool PaintRoadPixels(irr::video::IImage* textureMap, float x, float z);
//! Sets the road flag of the cell of (x, z); "unable to set road on HM" outside the map.
bool FlagRoadCell(CHeightMap* heightmap, float x, float z);

//! Called with each progress percentage of the smoothing.
typedef void (*SmoothProgress)(int percent);
//! The four smoothing passes over the road cells of heightmap; progress (may be null) gets the
//! percentage at every 50th column of each pass. Without progress the timed message
//! "Loading: N%" is shown (ShowLoadingProgress).
void SmoothRoadHeights(CHeightMap* heightmap, SmoothProgress progress);
