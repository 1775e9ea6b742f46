// The stage-world sample data in data/ (made by make_data during set-up, type lists committed):
// every file a stage or a type list names exists and loads; the height map has 128 n + 1 cells a
// side with its roads flagged; roads, objects and race points lie on the map and on the road;
// the road is drivable; the stage list and the competitors fit the stages and vehicle types.
#include <gtest/gtest.h>
#include <irrlicht.h>

#include "CHeightMap.h"
#include "race/gameplay.h"
#include "world/ReadMySimpleObject.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

using namespace irr;
namespace fs = std::filesystem;

namespace {

// MARONT_SOURCE_DIR has to be a string literal set by the build. Names in the data files are
// relative to this folder, so joining them to it lets these checks run from any working directory.
const std::string kRoot = MARONT_SOURCE_DIR;

std::string full(const std::string& rel) { return kRoot + "/" + rel; }

bool exists(const std::string& rel) { return fs::is_regular_file(full(rel)); }

//! "a.jpg" with `tag` before its four-character extension: a_ns.jpg.
std::string withTag(const std::string& name, const char* tag) {
  // For "a.jpg" the size is 5, so one character goes before the tag and ".jpg" after it. The
  // extension must have three letters: "a.jpeg" would become "a._nsjpeg", and a name under four
  // characters makes substr throw.
  return name.substr(0, name.size() - 4) + tag + name.substr(name.size() - 4);
}

struct Vec2 {
  float x = 0, z = 0;
};

//! A big terrain file read with the game's scan formats.
struct StageFile {
  // Stays false until the whole file has been scanned. The text arrays below have no initial
  // value, so read them only once ok is true.
  bool ok = false;
  unsigned tileCells = 0;
  float cellSize = 0;
  char heightmap[256], density[256], texture[256], detail[5][256], sky[256], roads[256], objects[256];
  char sounds[3][256], mapTexture[256];
  float aiSpeed = 0, friction = 0, vscale = 0, water = 0;
  Vec2 start, startOffset, end;
  float rot[3] = {0, 0, 0};
  std::vector<Vec2> checkpoints;
  int mapUp[2] = {0, 0}, mapDown[2] = {0, 0};
};

// Scans the file strictly in order, each scan going on where the one before stopped. One mismatch
// clears ok and the && chains skip what follows, so a wrong label, such as "speed" without its
// colon, makes the whole file count as unreadable.
StageFile readStage(const std::string& rel) {
  StageFile s;
  FILE* f = std::fopen(full(rel).c_str(), "r");
  if (!f) return s;
  bool ok = std::fscanf(f, "%u x %f\n", &s.tileCells, &s.cellSize) == 2 &&
            std::fscanf(f, "%255s\n%255s\n%255s\n", s.heightmap, s.density, s.texture) == 3;
  for (int i = 0; ok && i < 5; ++i) ok = std::fscanf(f, "%255s\n", s.detail[i]) == 1;
  ok = ok && std::fscanf(f, "%255s\n%255s\n%255s\n", s.sky, s.roads, s.objects) == 3 &&
       std::fscanf(f, "%255s\n%255s\n%255s\n", s.sounds[0], s.sounds[1], s.sounds[2]) == 3 &&
       std::fscanf(f, "speed: %f\n", &s.aiSpeed) == 1 && std::fscanf(f, "friction_multi: %f\n", &s.friction) == 1 &&
       std::fscanf(f, "vscale: %f\n", &s.vscale) == 1 && std::fscanf(f, "water_height: %f\n", &s.water) == 1 &&
       std::fscanf(f, "start_pos: %f %f\n", &s.start.x, &s.start.z) == 2 &&
       std::fscanf(f, "start_offset: %f %f\n", &s.startOffset.x, &s.startOffset.z) == 2 &&
       std::fscanf(f, "start_rot: %f %f %f\n", &s.rot[0], &s.rot[1], &s.rot[2]) == 3;
  bool ended = false;
  // The checkpoints have no count in the file: labelled points are collected until the label is
  // "end_pos:". The lines "cp1: 100 200" and "end_pos: 300 400" give one checkpoint and the end. A
  // line of another shape leaves ended false, and the stage is reported as unreadable.
  while (ok) {
    char label[256];
    Vec2 p;
    if (std::fscanf(f, "%255s %f %f\n", label, &p.x, &p.z) != 3) break;
    if (std::strcmp(label, "end_pos:") == 0) {
      s.end = p;
      ended = true;
      break;
    }
    s.checkpoints.push_back(p);
  }
  ok = ok && ended &&
       std::fscanf(f, "map_up: %d %d\nmap_down: %d %d\nmap_texture: %255s\n", &s.mapUp[0], &s.mapUp[1], &s.mapDown[0],
                   &s.mapDown[1], s.mapTexture) == 5;
  std::fclose(f);
  s.ok = ok;
  return s;
}

struct Road {
  unsigned type = 0;
  std::vector<Vec2> points;
};

// Returns the roads that were read whole. A missing file gives an empty list, and a damaged road
// ends the reading, so callers notice both by the number of roads.
std::vector<Road> readRoads(const std::string& rel) {
  std::vector<Road> out;
  FILE* f = std::fopen(full(rel).c_str(), "r");
  if (!f) return out;
  unsigned n = 0;
  if (std::fscanf(f, "num_of_roads: %u\n", &n) == 1)
    for (unsigned i = 0; i < n; ++i) {
      Road r;
      unsigned count = 0;
      if (std::fscanf(f, "type: %u\n", &r.type) != 1 || std::fscanf(f, "num_of_base_points: %u\n", &count) != 1) break;
      for (unsigned k = 0; k < count; ++k) {
        Vec2 p;
        if (std::fscanf(f, "%f %f\n", &p.x, &p.z) != 2) break;
        r.points.push_back(p);
      }
      // The break above leaves just the point loop. If a road announces 5 points and the fourth
      // line is bad, size is 3, and the road is dropped together with those after it.
      if (r.points.size() != count) break;
      out.push_back(r);
    }
  std::fclose(f);
  return out;
}

// Which field is filled depends on the tag: p for "fix:" and "iti:", count for other tags. The
// unused one stays zero.
struct Record {
  std::string tag, type;
  Vec2 p;
  int count = 0;
};

// cleanEnd tells a file read to its end from one with a bad number in the middle. In the second
// case the records before the bad one are still returned, so check cleanEnd before taking the list
// as whole.
std::vector<Record> readObjects(const std::string& rel, bool& cleanEnd) {
  std::vector<Record> out;
  cleanEnd = false;
  FILE* f = std::fopen(full(rel).c_str(), "r");
  if (!f) return out;
  char tag[256], name[256];
  while (std::fscanf(f, "%255s %255s", tag, name) == 2) {
    Record r{tag, name, {}, 0};
    bool placed = r.tag == "fix:" || r.tag == "iti:";
    if (placed ? std::fscanf(f, "%f %f", &r.p.x, &r.p.z) != 2 : std::fscanf(f, "%d", &r.count) != 1) {
      std::fclose(f);
      return out;
    }
    out.push_back(r);
  }
  cleanEnd = std::feof(f) != 0;
  std::fclose(f);
  return out;
}

//! The names of a type list: every record's first word (records of `lines` lines each).
std::vector<std::vector<std::string>> readRecords(const std::string& rel, size_t lines) {
  std::ifstream in(full(rel));
  std::vector<std::vector<std::string>> out;
  std::vector<std::string> cur;
  std::string line;
  while (std::getline(in, line)) {
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    cur.push_back(line);
    // Seven text lines with lines = 3 give two records and leave one line in cur, which the check
    // after the loop reports.
    if (cur.size() == lines) out.push_back(cur), cur.clear();
  }
  EXPECT_TRUE(cur.empty()) << rel << " ends in a partial record";
  return out;
}

std::string valueOf(const std::string& line) {
  // "nam: data/x.mso" has ": " at 3, so the text from 5 on is returned: "data/x.mso". A line
  // without a label comes back unchanged.
  size_t p = line.find(": ");
  return p == std::string::npos ? line : line.substr(p + 2);
}

//! The object type names in registration order: objects, grass, trees, my-trees.
std::vector<std::string> objectTypeNames() {
  // The order of the four lists matters, since findType returns the first match and index 0 has to
  // be the route marker, the first record of object_types.txt. The numbers are the text lines per
  // record of each list.
  std::vector<std::string> names;
  for (auto& r : readRecords("data/objects/object_types.txt", 9)) names.push_back(valueOf(r[0]));
  for (auto& r : readRecords("data/objects/grass_types.txt", 3)) names.push_back(r[0]);
  for (auto& r : readRecords("data/objects/tree_types.txt", 9)) names.push_back(r[0]);
  for (auto& r : readRecords("data/objects/my_tree_types.txt", 10)) names.push_back(r[0]);
  return names;
}

//! The lookup of the objects file: first type whose name contains the text.
int findType(const std::vector<std::string>& names, const std::string& text) {
  // With the names "oak_big.xml" and "oak.xml", the text "oak" finds 0 and "oak.xml" finds 1.
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i].find(text) != std::string::npos) return int(i);
  return -1;
}

// Each test gets one stage file and its height map, loaded afresh. If an assertion in SetUp fails,
// the test body is skipped but TearDown still runs, which is why it checks the pointers for null.
class StageData : public ::testing::TestWithParam<const char*> {
protected:
  void SetUp() override {
    device_ = createDevice(video::EDT_NULL);
    ASSERT_NE(device_, nullptr);
    device_->getLogger()->setLogLevel(ELL_NONE);
    stage_ = readStage(GetParam());
    ASSERT_TRUE(stage_.ok) << GetParam() << " missing or unreadable: run tools/make_data data first";
    map_ = createHeightMap();
    const std::string hm = stage_.heightmap;
    ASSERT_GE(hm.size(), 3u);
    // The extension's length picks the loader: a dot third from the end, as in "map.tx", means
    // text; "map.bin" has a "b" there and is read as binary.
    bool text = hm[hm.size() - 3] == '.';
    ASSERT_TRUE(text ? map_->loadText(full(hm).c_str(), nullptr) : map_->loadBinary(full(hm).c_str(), nullptr)) << hm;
    side_ = int(map_->getWidth());
  }
  void TearDown() override {
    if (map_) map_->drop();
    if (device_) device_->drop();
  }
  //! Cell of a world point in the game's orientation (the game flips the file's rows).
  bool cellOf(Vec2 p, int& c, int& fileRow) const {
    // Cells are 20 units wide. With side_ 513, the point (1010, 50) gives column 50 and row 2, and
    // the flip turns that row into file row 510.
    c = int(p.x / 20.f);
    int r = int(p.z / 20.f);
    fileRow = side_ - 1 - r;
    // The cast rounds towards zero, so x = -5 would land in column 0; the sign tests keep such
    // points off the map.
    return p.x >= 0 && p.z >= 0 && map_->isInside(c, fileRow);
  }
  bool onRoad(Vec2 p) const {
    int c, fr;
    return cellOf(p, c, fr) && map_->getRoadFlag(c, fr) != 0;
  }
  //! Ground height at a world point, between the four cell corners around it.
  float heightAt(Vec2 p) const {
    // Blends linearly along x, then along z. For (25, 30), c and r are 1, tx is 0.25 and tz 0.5;
    // corner heights 10 and 20 in row 1 and 30 and 40 in row 2 give 12.5 and 32.5, and so 22.5.
    // Both coordinates must stay below (side_ - 1) * 20, as the cells c + 1 and r + 1 are read
    // too.
    float fx = p.x / 20.f, fz = p.z / 20.f;
    int c = int(fx), r = int(fz);
    float tx = fx - c, tz = fz - r;
    auto h = [&](int cc, int rr) { return float(map_->getCellHeight(cc, side_ - 1 - rr)) * stage_.vscale; };
    return (h(c, r) * (1 - tx) + h(c + 1, r) * tx) * (1 - tz) + (h(c, r + 1) * (1 - tx) + h(c + 1, r + 1) * tx) * tz;
  }

  IrrlichtDevice* device_ = nullptr;
  StageFile stage_;
  CHeightMap* map_ = nullptr;
  int side_ = 0;
};

TEST_P(StageData, HeaderAndEveryNamedFile) {
  EXPECT_EQ(stage_.tileCells, 128u);
  EXPECT_NEAR(stage_.cellSize, 20.f, 0.01f);
  EXPECT_GT(stage_.vscale, 0.f);
  EXPECT_GT(stage_.aiSpeed, 40.f);
  std::vector<std::string> files = {stage_.density, stage_.texture, withTag(stage_.texture, "_ns"), stage_.sky,
                                    stage_.roads, stage_.objects, stage_.mapTexture,
                                    "data/bigterrains/textures/detailmap.jpg"};
  for (auto& d : stage_.detail) files.push_back(d), files.push_back(withTag(d, "_512"));
  for (auto& s : stage_.sounds) files.push_back(s);
  for (const std::string& f : files) EXPECT_TRUE(exists(f)) << f;
  EXPECT_EQ(stage_.mapUp[0], 0);
  EXPECT_GT(stage_.mapDown[0], stage_.mapUp[0]);
  EXPECT_GT(stage_.mapDown[1], stage_.mapUp[1]);
}

// The road is the fast way: off it a tyre grips with the stage's ground friction, on the solid
// road type with the road's, and the ground gives at most 0.62 of the road's grip in a bend; it
// still grips enough for the cars to take a bend at half lock without sliding.
TEST_P(StageData, TheGroundGripsFarLessThanTheRoad) {
  FILE* f = std::fopen(full("data/roads/road_types.txt").c_str(), "r");
  ASSERT_NE(f, nullptr);
  char tex[256];
  float road = 0;
  ASSERT_EQ(std::fscanf(f, "texture: %255s\nfriction_multi: %f\n", tex, &road), 2);
  std::fclose(f);
  // With a road friction of 1.0 the ground may lie between 0.6 and 0.62. The two limits fit
  // together only if the road has at least 0.6 / 0.62, about 0.97.
  EXPECT_LE(stage_.friction, 0.62f * road);
  EXPECT_GE(stage_.friction, 0.6f);
}

TEST_P(StageData, HeightMapAndImagesShareTheSide) {
  // Asserted because side_ is the width alone and the fixture uses it for rows too.
  ASSERT_EQ(map_->getWidth(), map_->getHeight());
  EXPECT_EQ((side_ - 1) % 128, 0) << "side must be 128 n + 1";
  EXPECT_GE((side_ - 1) / 128, 4);
  video::IVideoDriver* driver = device_->getVideoDriver();
  for (std::string f : {std::string(stage_.density), std::string(stage_.texture), withTag(stage_.texture, "_ns")}) {
    video::IImage* img = driver->createImageFromFile(full(f).c_str());
    ASSERT_NE(img, nullptr) << f;
    EXPECT_EQ(img->getDimension().Width, u32(side_)) << f;
    EXPECT_EQ(img->getDimension().Height, u32(side_)) << f;
    img->drop();
  }
  video::IImage* ov = driver->createImageFromFile(full(stage_.mapTexture).c_str());
  ASSERT_NE(ov, nullptr);
  EXPECT_EQ(ov->getDimension().Width, u32(stage_.mapDown[0] - stage_.mapUp[0]));
  ov->drop();
  // Water, hills and valleys: some cells below the water, a good spread of heights.
  int wet = 0, total = 0;
  float lo = 1e9f, hi = -1e9f;
  // With side_ 513, every fourth cell makes 129 by 129 = 16641 samples, so wet must be more than
  // 166 and less than 4160. The rows are not flipped, as counts and extremes do not depend on the
  // order.
  for (int r = 0; r < side_; r += 4)
    for (int c = 0; c < side_; c += 4) {
      float h = map_->getCellHeight(c, r) * stage_.vscale;
      wet += h < stage_.water;
      ++total;
      lo = std::min(lo, h);
      hi = std::max(hi, h);
    }
  EXPECT_GT(wet, total / 100);
  EXPECT_LT(wet, total / 4);
  EXPECT_GT(hi - lo, 150.f);
}

TEST_P(StageData, RoadsLieOnFlaggedCellsAndAreDrivable) {
  std::vector<Road> roads = readRoads(stage_.roads);
  ASSERT_GE(roads.size(), 2u);
  // There is one step of 20 units between neighbouring cells, so 513 cells span 512 * 20 = 10240
  // units.
  const float mapSide = (side_ - 1) * 20.f;
  for (size_t i = 0; i < roads.size(); ++i) {
    const Road& r = roads[i];
    EXPECT_LT(r.type, 2u);
    ASSERT_GE(r.points.size(), 2u);
    int unflagged = 0;
    for (const Vec2& p : r.points) {
      EXPECT_TRUE(p.x > 0 && p.z > 0 && p.x < mapSide && p.z < mapSide) << p.x << " " << p.z;
      unflagged += !onRoad(p);
    }
    EXPECT_EQ(unflagged, 0) << "road " << i;
  }
  // The main road: above the water and no steeper than 15 % over any 100 units.
  const Road& main = roads[0];
  EXPECT_EQ(main.type, 0u);
  std::vector<float> along{0.f};
  for (size_t k = 1; k < main.points.size(); ++k)
    along.push_back(along.back() + std::hypot(main.points[k].x - main.points[k - 1].x, main.points[k].z - main.points[k - 1].z));
  size_t j = 0;
  float steepest = 0;
  // Two indices move along the road: j is the first point at least 100 units past k. As along
  // never decreases, j never has to go back. With lengths 0, 40, 90 and 130, k = 0 is paired with
  // the point at 130, and the height difference is divided by 130.
  for (size_t k = 0; k < main.points.size(); ++k) {
    EXPECT_GT(heightAt(main.points[k]), stage_.water) << "road under water at " << main.points[k].x << " " << main.points[k].z;
    while (j < main.points.size() && along[j] < along[k] + 100.f) ++j;
    if (j == main.points.size()) break;
    steepest = std::max(steepest, std::fabs(heightAt(main.points[j]) - heightAt(main.points[k])) / (along[j] - along[k]));
  }
  EXPECT_LT(steepest, 0.15f);
}

TEST_P(StageData, RacePointsLieOnTheRoad) {
  Vec2 spawn{stage_.start.x + stage_.startOffset.x, stage_.start.z + stage_.startOffset.z};
  EXPECT_TRUE(onRoad(stage_.start));
  EXPECT_TRUE(onRoad(spawn));
  EXPECT_TRUE(onRoad(stage_.end));
  EXPECT_GE(stage_.checkpoints.size(), 2u);
  for (const Vec2& c : stage_.checkpoints) EXPECT_TRUE(onRoad(c)) << c.x << " " << c.z;
  // The car starts facing the start point (yaw 0 along +x, 90 along -z).
  float yaw = stage_.rot[1] * 3.14159265f / 180.f;
  float fx = std::cos(yaw), fz = -std::sin(yaw);
  // The way from the spawn point to the start is minus the offset. Its dot product with the facing
  // direction must exceed 0.8 of its length, an angle below about 37 degrees. An offset of (-10,
  // 0) with yaw 0 gives 10 > 8; a zero offset fails, as 0 > 0 is false.
  EXPECT_GT(-stage_.startOffset.x * fx - stage_.startOffset.z * fz, 0.8f * std::hypot(stage_.startOffset.x, stage_.startOffset.z));
}

TEST_P(StageData, ObjectsFileMatchesTheTypeListsAndTheMap) {
  bool cleanEnd = false;
  std::vector<Record> recs = readObjects(stage_.objects, cleanEnd);
  EXPECT_TRUE(cleanEnd);
  const std::vector<std::string> types = objectTypeNames();
  std::vector<std::string> itiner;
  for (auto& r : readRecords("data/itiner/itiner_types.txt", 1)) itiner.push_back(r[0]);
  const float mapSide = (side_ - 1) * 20.f;
  std::vector<Vec2> ai;
  int fixed = 0, signs = 0, random = 0;
  for (const Record& r : recs) {
    if (r.tag == "iti:") {
      EXPECT_GE(findType(itiner, r.type), 0) << r.type;
      EXPECT_TRUE(onRoad(r.p)) << "road-book point off the road: " << r.p.x << " " << r.p.z;
      ++signs;
    } else if (r.tag == "fix:") {
      int t = findType(types, r.type);
      EXPECT_GE(t, 0) << r.type;
      // Type 0 is the marker of the computer drivers' route; the type-list test pins it to the
      // first record. Markers are kept in file order, which is the driving order checked at the
      // end.
      if (t == 0) {
        ai.push_back(r.p);
        EXPECT_TRUE(onRoad(r.p));
      } else {
        ++fixed;
      }
    } else {
      EXPECT_GE(findType(types, r.type), 0) << r.type;
      EXPECT_GT(r.count, 0);
      ++random;
    }
    // Scattered records have no position: their p is 0, 0 and would fail the > 0 tests.
    if (r.tag != "ran:") {
      EXPECT_TRUE(r.p.x > 0 && r.p.z > 0 && r.p.x < mapSide && r.p.z < mapSide);
    }
  }
  EXPECT_GT(fixed, 10);
  EXPECT_GT(signs, 3);
  EXPECT_GE(random, 5);
  // The route runs from the start to the end in steps the computer drivers can follow.
  ASSERT_GE(ai.size(), 10u);
  EXPECT_LT(std::hypot(ai.front().x - stage_.start.x, ai.front().z - stage_.start.z), 20.f);
  EXPECT_LT(std::hypot(ai.back().x - stage_.end.x, ai.back().z - stage_.end.z), 20.f);
  for (size_t i = 1; i < ai.size(); ++i) EXPECT_LT(std::hypot(ai[i].x - ai[i - 1].x, ai[i].z - ai[i - 1].z), 60.f);
}

INSTANTIATE_TEST_SUITE_P(Stages, StageData,
                         ::testing::Values("data/bigterrains/test_stage/stage.txt", "data/bigterrains/long_stage/stage.txt"));

TEST(StageList, NamesBothStagesShortFirstWithFittingTimes) {
  FILE* f = std::fopen(full("data/gameplay/gameplay.txt").c_str(), "r");
  ASSERT_NE(f, nullptr);
  std::vector<std::pair<std::string, unsigned>> stages;
  char path[256], word[256];
  unsigned secs = 0;
  while (std::fscanf(f, "%255s\n%u\n", path, &secs) == 2) {
    stages.push_back({path, secs});
    // Skips the stage's text word by word up to the closing "EOM", so the next scan of the outer
    // loop starts at a path.
    while (std::fscanf(f, "%255s", word) == 1 && std::strcmp(word, "EOM") != 0) {
    }
  }
  std::fclose(f);
  ASSERT_EQ(stages.size(), 2u);
  EXPECT_EQ(stages[0].first, "data/bigterrains/test_stage/stage.txt");
  EXPECT_EQ(stages[1].first, "data/bigterrains/long_stage/stage.txt");
  for (const auto& [p, t] : stages) {
    StageFile s = readStage(p);
    ASSERT_TRUE(s.ok) << p;
    bool clean = false;
    float route = 0;
    Vec2 last;
    bool first = true;
    for (const Record& r : readObjects(s.objects, clean))
      if (r.tag == "fix:" && r.type == "data/objects/meshes/ai_marker.mso") {
        // The first marker has no predecessor; without this test the distance from the origin
        // would be added to the route.
        if (!first) route += std::hypot(r.p.x - last.x, r.p.z - last.z);
        last = r.p;
        first = false;
      }
    // A rival of strength 100 covers the route in the stage time: 25 to 70 units a second.
    EXPECT_GT(route / t, 25.f) << p;
    EXPECT_LT(route / t, 70.f) << p;
  }
}

//! Kilometres along the computer drivers' route to the marker nearest p.
float routeKm(const std::vector<Record>& objects, Vec2 p) {
  // at is the value along had at the marker nearest so far. With markers at x = 0, 50 and 100 and
  // p at 60, the result is 50 units or 0.05 km, without interpolation between markers. Without
  // markers the result is 0.
  float along = 0, at = 0, best = 1e30f;
  const Record* last = nullptr;
  for (const Record& r : objects) {
    if (r.tag != "fix:" || r.type != "data/objects/meshes/ai_marker.mso") continue;
    if (last) along += std::hypot(r.p.x - last->p.x, r.p.z - last->p.z);
    last = &r;
    const float d = std::hypot(r.p.x - p.x, r.p.z - p.z);
    if (d < best) best = d, at = along;
  }
  return at / 1000.f;
}

// Each stage introduces itself as a road book does: its number and name, the length of the
// selective section and each checkpoint at its kilometre, as the stage's own route has them.
TEST(StageList, IntroducesEachStageAsARoadBook) {
  FILE* f = std::fopen(full("data/gameplay/gameplay.txt").c_str(), "r");
  ASSERT_NE(f, nullptr);
  SStage* list[MAX_STAGES];
  testing::internal::CaptureStdout();
  const int count = ReadStageListFrom(f, list, "gameplay.txt");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  std::fclose(f);
  ASSERT_EQ(count, 2);
  for (int i = 0; i < count; ++i) {
    const std::string text = list[i]->text;
    EXPECT_LT(text.size(), 1000u) << "room left below the 1023-character limit";
    EXPECT_EQ(text.find("test"), std::string::npos) << text;
    const std::string first = text.substr(0, text.find('\n'));
    // "Stage 1 - Oakford to Ashby " would match. The whole line has to fit, including the one
    // space after the last letter, and i + 1 ties the number to the place in the list.
    EXPECT_TRUE(std::regex_match(first, std::regex("Stage " + std::to_string(i + 1) + " - [A-Z][a-z]+.* to .*[a-z] ")))
        << first;
    StageFile stage = readStage(list[i]->path);
    ASSERT_TRUE(stage.ok) << list[i]->path;
    bool clean = false;
    const std::vector<Record> objects = readObjects(stage.objects, clean);
    std::smatch m;
    ASSERT_TRUE(std::regex_search(text, m, std::regex("Selective section, ([0-9.]+) km"))) << text;
    // 0.15 km is 150 units, more than double the 60 units that limit the marker gaps, which leaves
    // room for routeKm's choice of the nearest marker and for rounding in the text.
    EXPECT_NEAR(std::stof(m[1]), routeKm(objects, stage.end), 0.15f) << list[i]->path;
    for (size_t k = 0; k < stage.checkpoints.size(); ++k) {
      const std::regex cp("CP " + std::to_string(k + 1) + " at km ([0-9.]+)");
      ASSERT_TRUE(std::regex_search(text, m, cp)) << "CP " << k + 1 << " in " << text;
      EXPECT_NEAR(std::stof(m[1]), routeKm(objects, stage.checkpoints[k]), 0.15f) << "CP " << k + 1;
    }
    EXPECT_FALSE(std::regex_search(text, std::regex("CP " + std::to_string(stage.checkpoints.size() + 1) + " ")));
    delete list[i];
  }
}

TEST(Competitors, MixedStrengthsAndBothVehicleTypes) {
  FILE* f = std::fopen(full("data/competitors/car.txt").c_str(), "r");
  ASSERT_NE(f, nullptr);
  int num, type, strength, n = 0, minS = 1000, maxS = 0;
  char a[256], b[256], c[256], d[256];
  std::map<int, int> types;
  std::map<int, int> nums;
  while (std::fscanf(f, "%d %255s %255s %255s %255s %d %d\n", &num, a, b, c, d, &type, &strength) == 7) {
    ++n;
    ++types[type];
    ++nums[num];
    minS = std::min(minS, strength);
    maxS = std::max(maxS, strength);
    EXPECT_NE(num, 444) << "444 is the player's number";
  }
  // The loop stops at the first scan that does not give seven fields; this tells the end of the
  // file from a bad number in the middle.
  EXPECT_TRUE(std::feof(f));
  std::fclose(f);
  EXPECT_GE(n, 12);
  // nums has one key per different number, so its size falls below n as soon as two competitors
  // share one.
  EXPECT_EQ(nums.size(), size_t(n)) << "competitor numbers must be unique";
  // Indexing adds a missing key with 0, so after these two lines both keys are in the map, and a
  // size of 2 shows that no other type occurs.
  EXPECT_GT(types[0], 0);
  EXPECT_GT(types[1], 0);
  EXPECT_EQ(types.size(), 2u);
  EXPECT_LT(minS, 85);
  EXPECT_GT(maxS, 95);
}

TEST(TypeLists, EveryNamedFileExistsAndMeshesFaceOutwards) {
  std::vector<std::string> files;
  for (auto& r : readRecords("data/objects/object_types.txt", 9)) files.push_back(valueOf(r[0])), files.push_back(valueOf(r[1]));
  for (auto& r : readRecords("data/objects/grass_types.txt", 3)) files.push_back(r[0]), files.push_back(r[1]);
  for (auto& r : readRecords("data/objects/tree_types.txt", 9)) files.insert(files.end(), r.begin(), r.begin() + 4);
  for (auto& r : readRecords("data/objects/my_tree_types.txt", 10)) files.insert(files.end(), r.begin(), r.begin() + 3);
  for (auto& r : readRecords("data/itiner/itiner_types.txt", 1)) files.push_back(r[0]);
  for (int i = 1; i <= 7; ++i) files.push_back("data/objects/gate/portal" + std::to_string(i) + ".bmp");
  files.push_back("data/bigterrains/ocean/water.jpg");
  files.push_back("data/bigterrains/ocean/normal2.png");
  EXPECT_EQ(readRecords("data/objects/object_types.txt", 9).front()[0], "nam: data/objects/meshes/ai_marker.mso");
  for (const std::string& f : files) EXPECT_TRUE(exists(f)) << f;

  // Every mesh reads; a closed mesh's triangles face away from its middle; the ocean faces up.
  for (const std::string& f : files) {
    // The length test comes first because size() - 4 would wrap round for a shorter name.
    if (f.size() < 4 || f.compare(f.size() - 4, 4, ".mso") != 0) continue;
    scene::IAnimatedMesh* m = ReadMySimpleObject(full(f).c_str());
    ASSERT_NE(m, nullptr) << f;
    scene::IMeshBuffer* b = m->getMesh(0)->getMeshBuffer(0);
    EXPECT_GT(b->getIndexCount(), 0u) << f;
    m->drop();
  }
  scene::IAnimatedMesh* ocean = ReadMySimpleObject(full("data/bigterrains/ocean/ocean_surface.mso").c_str());
  ASSERT_NE(ocean, nullptr);
  scene::IMeshBuffer* ob = ocean->getMesh(0)->getMeshBuffer(0);
  core::aabbox3df box = ob->getBoundingBox();
  EXPECT_NEAR(box.MinEdge.X, 0.f, 1e-4f);
  EXPECT_NEAR(box.MaxEdge.Z, 1.f, 1e-4f);
  for (u32 i = 0; i < ob->getVertexCount(); ++i) EXPECT_GT(ob->getNormal(i).Y, 0.99f);
  ocean->drop();
  scene::IAnimatedMesh* barn = ReadMySimpleObject(full("data/objects/meshes/barn.mso").c_str());
  ASSERT_NE(barn, nullptr);
  scene::IMeshBuffer* hb = barn->getMesh(0)->getMeshBuffer(0);
  const core::vector3df mid = hb->getBoundingBox().getCenter();
  const u16* idx = hb->getIndices();
  for (u32 t = 0; t + 2 < hb->getIndexCount(); t += 3) {
    core::vector3df a = hb->getPosition(idx[t]), b = hb->getPosition(idx[t + 1]), c = hb->getPosition(idx[t + 2]);
    // The cross product gives the side the winding faces. With the middle at the origin, a
    // (1,0,0), b (1,1,0) and c (1,0,1) give (1,0,0), whose dot product with the triangle's centre
    // is 1; swapping b and c gives -1 and fails. The test needs a shape whose middle lies behind
    // each face.
    core::vector3df n = (b - a).crossProduct(c - a);
    EXPECT_GT(n.dotProduct((a + b + c) / 3.f - mid), 0.f) << "triangle " << t / 3;
  }
  barn->drop();
}

// A tree's collision box fits its trunk at the ground: a car hits the bark, neither stopping
// at thin air around a slim trunk nor running half into a thick one. The box's side lies between
// the square inside the trunk's circle and the one around it (1.4 to 2 radii).
TEST(TypeLists, TreeBoxesFitTheirTrunks) {
  for (auto& r : readRecords("data/objects/tree_types.txt", 9)) {
    SCOPED_TRACE(r[0]);
    std::ifstream in(full(r[0]));
    const std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::smatch m;
    ASSERT_TRUE(std::regex_search(xml, m, std::regex("<trunk[^>]*\\sradius=\"([0-9.]+)\"")));
    float sx = 0, sy = 0, sz = 0, bx = 0, by = 0, bz = 0;
    ASSERT_EQ(std::sscanf(r[5].c_str(), "sca: %f, %f, %f", &sx, &sy, &sz), 3);
    ASSERT_EQ(std::sscanf(r[6].c_str(), "box: %f, %f, %f", &bx, &by, &bz), 3);
    // The radius in the tree's file is for the unscaled tree. A radius of 0.5 with an x scale of 2
    // gives 1.0, so the box side may run from 1.4 to 2.0.
    const float radius = std::stof(m[1].str()) * sx;
    EXPECT_GE(bx, 1.4f * radius);
    EXPECT_LE(bx, 2.0f * radius);
    EXPECT_FLOAT_EQ(bx, bz);
  }
}

TEST(TypeLists, RoadTypesGiveASolidAndAVisualOnlyType) {
  FILE* f = std::fopen(full("data/roads/road_types.txt").c_str(), "r");
  ASSERT_NE(f, nullptr);
  std::vector<float> frictions;
  char tex[256];
  float friction;
  unsigned n;
  while (std::fscanf(f, "texture: %255s\n", tex) == 1) {
    EXPECT_TRUE(exists(tex)) << tex;
    ASSERT_EQ(std::fscanf(f, "friction_multi: %f\n", &friction), 1);
    ASSERT_EQ(std::fscanf(f, "num_of_slice_points: %u\n", &n), 1);
    float x, y, lastX = -1e9f;
    for (unsigned i = 0; i < n; ++i) {
      ASSERT_EQ(std::fscanf(f, "%f %f\n", &x, &y), 2);
      EXPECT_GT(x, lastX);
      lastX = x;
    }
    // n is read again for the indices, so the point count is kept here. With 4 points the indices
    // may run from 0 to 7.
    unsigned points = n;
    ASSERT_EQ(std::fscanf(f, "num_of_slice_indices: %u\n", &n), 1);
    EXPECT_EQ(n % 3, 0u);
    for (unsigned i = 0; i < n; ++i) {
      int k;
      ASSERT_EQ(std::fscanf(f, "%d\n", &k), 1);
      EXPECT_TRUE(k >= 0 && unsigned(k) < 2 * points);
    }
    frictions.push_back(friction);
  }
  std::fclose(f);
  ASSERT_EQ(frictions.size(), 2u);
  // The order counts as well: the first type must have a friction above 0.01 and the second 0.01
  // or less, and the roads name these types by the index 0 or 1.
  EXPECT_GT(frictions[0], 0.01f);
  EXPECT_LE(frictions[1], 0.01f);
}

}  // namespace
