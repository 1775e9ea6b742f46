// The sample stages read by the stage world itself: the type lists, the road types and each
// stage's big terrain file load with the game's readers, every road, route point and race point
// arrives, and the tiles around the start stand where the height map says, with the road's body
// on top of the ground.
#include <gtest/gtest.h>
#include <irrlicht.h>

#include "Newton.h"
#include "stage_types.h"
#include "world/BigTerrain.h"
#include "world/MyRoad.h"
#include "world/OffsetManager.h"
#include "world/pools.h"

#include <unistd.h>

#include <string>

using namespace irr;

namespace {

struct Expect {
  const char* file;
  u32 tiles;
  u32 checkpoints;
};

class StageLoad : public ::testing::TestWithParam<Expect> {
protected:
  void SetUp() override {
    ASSERT_NE(getcwd(cwd_, sizeof cwd_), nullptr);
    ASSERT_EQ(chdir(MARONT_SOURCE_DIR), 0);  // the stage files name their files from the game's folder
    device_ = createDevice(video::EDT_NULL);
    ASSERT_NE(device_, nullptr);
    device_->getLogger()->setLogLevel(ELL_NONE);
    smgr_ = device_->getSceneManager();
    driver_ = device_->getVideoDriver();
    world_ = NewtonCreate(nullptr, nullptr);
    offsetManager = new OffsetManager();
    ReadStageTypes(device_, smgr_, driver_, world_);
  }
  void TearDown() override {
    ReleaseStageTypes();
    if (offsetManager) offsetManager->Clear();
    delete offsetManager;
    offsetManager = nullptr;
    if (world_) NewtonDestroy(world_);
    if (device_) device_->drop();
    if (cwd_[0]) EXPECT_EQ(chdir(cwd_), 0);
  }

  //! Highest body under absolute (x, z), found by a ray in the current frame.
  float rayHeight(float x, float z) {
    const core::vector3df off = offsetManager->GetOffset();
    const float p0[3] = {x - off.X, 5000.0f, z - off.Z}, p1[3] = {x - off.X, -1000.0f, z - off.Z};
    float best = 2.0f;
    NewtonWorldRayCast(
        world_, p0, p1,
        [](const NewtonBody*, const float*, int, void* data, float t) -> float {
          float* b = static_cast<float*>(data);
          if (t < *b) *b = t;
          return t;
        },
        &best, nullptr);
    return best > 1.0f ? -1e9f : 5000.0f - 6000.0f * best;
  }

  char cwd_[4096] = {0};
  IrrlichtDevice* device_ = nullptr;
  scene::ISceneManager* smgr_ = nullptr;
  video::IVideoDriver* driver_ = nullptr;
  NewtonWorld* world_ = nullptr;
};

TEST_P(StageLoad, ReadsWholeAndStandsOnItsRoad) {
  const Expect e = GetParam();
  ASSERT_EQ(roadTypes.size(), 2u);
  ASSERT_GE(objectPools.size(), 16u);
  ASSERT_EQ(itinerTypes.size(), 12u);

  BigTerrain* stage = new BigTerrain(e.file, device_, smgr_, driver_, world_, 600, 600, nullptr, nullptr, 0);
  EXPECT_EQ(stage->tilesX, e.tiles);
  EXPECT_EQ(stage->tilesZ, e.tiles);
  EXPECT_EQ(stage->roads.size(), 2u);
  EXPECT_EQ(stage->checkpoints.size(), e.checkpoints);
  EXPECT_GT(stage->endPos.X, 0.f);
  EXPECT_GT(stage->fixedObjects.size(), 20u);
  EXPECT_GT(stage->aiPoints.size(), 100u);
  EXPECT_GT(stage->aiRouteLength, 10000.f);
  EXPECT_GE(stage->randomObjects.size(), 10u);

  const float sx = stage->startPos.X + stage->startOffset.X, sz = stage->startPos.Z + stage->startOffset.Z;
  offsetManager->UpdateOffset(core::vector3df(sx, 0, sz), true);
  stage->LoadTileWindow(u32(sx / 2560), u32(sz / 2560), 6, false);
  const float ground = stage->GetHeight(sx, sz);
  EXPECT_GT(ground, stage->waterHeight);
  // The road's body lies on the ground at the spawn point (its surface a little above it).
  const float top = rayHeight(sx, sz);
  EXPECT_GE(top, ground - 0.05f);
  EXPECT_LT(top, ground + 2.f);
  for (const core::vector3df& p : {stage->startPos, stage->endPos}) EXPECT_GE(stage->GetHeight(p.X, p.Z), 0.f);
  delete stage;
}

INSTANTIATE_TEST_SUITE_P(Stages, StageLoad,
                         ::testing::Values(Expect{"data/bigterrains/test_stage/stage.txt", 4, 2},
                                           Expect{"data/bigterrains/long_stage/stage.txt", 12, 5}));

}  // namespace
