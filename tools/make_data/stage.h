// The stage world's sample data: meshes in the game's simple mesh format (.mso), the pictures
// of the object, grass, tree, itinerary and road types, the ocean, the gates, the detail
// textures and the two stages (height map, map images, road, objects and big terrain files,
// car sounds, overview map).
//
// The type lists (data/objects/*_types.txt, data/itiner/itiner_types.txt,
// data/roads/road_types.txt) are hand-written and name the files made here. A stage's files all
// come from one generator run, since the road, the objects and the start, checkpoints and end
// follow the generated ground.
#pragma once

#include "make_data.h"

#include <string>
#include <vector>

namespace md {

// ---- simple meshes -------------------------------------------------------------------------

struct MsoVertex {
  float x, y, z, u, v;
  int r = 255, g = 255, b = 255;
};

//! A mesh for the simple mesh format: one buffer, triangles as index triples. The game computes
//! each triangle's normal as (b - a) x (c - a), and the engine draws the side that normal faces.
struct MsoMesh {
  std::vector<MsoVertex> vertices;
  std::vector<unsigned> indices;

  unsigned add(const MsoVertex& v) {
    vertices.push_back(v);
    return unsigned(vertices.size() - 1);
  }
  //! A triangle of its own three vertices (flat normal), turned so that its normal points
  //! away from `inside`.
  void tri(MsoVertex a, MsoVertex b, MsoVertex c, float ix, float iy, float iz);
  //! A quad a b c d (in order around it) as two triangles facing away from `inside`.
  void quad(const MsoVertex& a, const MsoVertex& b, const MsoVertex& c, const MsoVertex& d,
            float ix, float iy, float iz);
  //! The file text.
  std::string text() const;
};

// ---- tileable noise ------------------------------------------------------------------------

//! Value noise that repeats every `period` lattice steps along both axes.
float tileNoise(float x, float y, int period, uint32_t seed);
//! Fractal sum of tileNoise, normalised to [0, 1]; the base period doubles with each octave.
float tileFbm(float x, float y, int period, int octaves, uint32_t seed);

// ---- groups --------------------------------------------------------------------------------

bool makeWorldObjects(Context& ctx);  // stage_objects.cpp: type meshes and pictures
bool makeItinerSigns(Context& ctx);   // stage_pictures.cpp
bool makeGates(Context& ctx);         // stage_pictures.cpp
bool makeOcean(Context& ctx);         // stage_pictures.cpp
bool makeRoadTextures(Context& ctx);  // stage_pictures.cpp
bool makeDetailTextures(Context& ctx);  // stage_pictures.cpp
bool makeTestStage(Context& ctx);     // stage_terrain.cpp
bool makeLongStage(Context& ctx);     // stage_terrain.cpp

//! Three car sounds of a stage: rolling, landing, skid (stage_sounds.cpp). `rough` 0..1 makes
//! the ground sound coarser.
bool makeStageCarSounds(Context& ctx, const std::string& folder, float rough, uint32_t seed);

}  // namespace md
