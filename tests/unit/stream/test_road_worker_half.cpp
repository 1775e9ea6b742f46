// A tile's road pieces built in two halves: mesh and collision on another thread while the
// simulation steps, then node, body and floating-origin entry on the main thread. The result
// matches a piece built in one go; run under the thread sanitizer too.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <thread>

#include "CHeightMap.h"
#include "CHeightMapTerrain.h"
#include "Newton.h"
#include "world/MyRoad.h"
#include "world/OffsetManager.h"
#include "ray_hit.h"
#include "null_device_fixture.h"

using namespace irr;

namespace
{
class StreamRoadPieces : public NullDeviceTest
{
protected:
    void SetUpScene() override
    {
        device->getLogger()->setLogLevel(ELL_NONE);
        world = NewtonCreate(nullptr, nullptr);
        offsetManager = new OffsetManager();
        const std::string file = std::string(testing::TempDir()) + "stream_road_types.txt";
        FILE* f = std::fopen(file.c_str(), "w");
        std::fputs("texture: road.png\nfriction_multi: 0.8\nnum_of_slice_points: 4\n"
                   "-4 -1\n-3 0\n3 0\n4 -1\nnum_of_slice_indices: 18\n"
                   "0\n4\n1\n1\n4\n5\n1\n5\n2\n2\n5\n6\n2\n6\n3\n3\n6\n7\n",
                   f);
        std::fclose(f);
        testing::internal::CaptureStdout();
        ReadRoadTypes(file.c_str(), device->getVideoDriver());
        testing::internal::GetCapturedStdout();
        ASSERT_EQ(roadTypes.size(), 1u);
        // Tile (1, 1) of a map rising along x.
        ASSERT_TRUE(map.create(257, 257));
        for (s32 c = 0; c < 257; ++c)
            for (s32 r = 0; r < 257; ++r)
                map.setCellHeight(c, r, (u16)(200 + c * 2 + (r % 5)));
    }
    void TearDownScene() override
    {
        offsetManager->Clear();
        delete offsetManager;
        offsetManager = nullptr;
        ReleaseRoadTypes();
        NewtonDestroy(world);
    }
    CMyRoad* Piece()
    {
        CMyRoad* r = new CMyRoad(smgr, device->getVideoDriver(), world);
        r->SetType(0);
        r->AddBasePoint(core::vector3df(2700, 0, 3000), nullptr, false, false, false);
        r->AddBasePoint(core::vector3df(4300, 0, 3900), nullptr, false, false, false);
        return r;
    }
    scene::ITerrainSceneNode* Terrain(bool attached)
    {
        STerrainNodeData data;
        buildTerrainNodeData(&map, 128, 128, 129, core::vector3df(20, 0.3f, 20),
                             video::SColor(255, 255, 255, 255), 5, 17, 0, data);
        return new CHeightMapTerrainNode(attached ? smgr->getRootSceneNode() : nullptr, smgr, -1,
                                         core::vector3df(2560, 0, 2560), core::vector3df(), data);
    }
    static const scene::IMeshBuffer* Buffer(scene::ISceneNode* node)
    {
        return static_cast<scene::IAnimatedMeshSceneNode*>(node)->getMesh()->getMesh(0)->getMeshBuffer(0);
    }

    NewtonWorld* world = nullptr;
    CHeightMap map;
};
}  // namespace

TEST_F(StreamRoadPieces, PreparedOnAWorkerTheyMatchAPieceBuiltInOneGo)
{
    // The reference: built in one go over a terrain in the scene, origin at 0.
    scene::ITerrainSceneNode* shown = Terrain(true);
    CMyRoad* whole = Piece();
    ASSERT_NE(whole->GenerateRoadNode(shown, true, nullptr), nullptr);

    // The tile's way: terrain out of the scene graph at its absolute place, the piece prepared
    // in the frame of the tile's corner on another thread while the world steps.
    scene::ITerrainSceneNode* hidden = Terrain(false);
    CMyRoad* piece = Piece();
    bool prepared = false;
    std::thread worker([&] {
        prepared = piece->PrepareRoadNode(hidden, false, core::vector3df(2560, 0, 2560));
    });
    for (int i = 0; i < 50; ++i)
        NewtonUpdate(world, 1.0f / 60.0f);
    worker.join();
    ASSERT_TRUE(prepared);
    EXPECT_EQ(piece->node, nullptr);
    EXPECT_EQ(piece->body, nullptr);
    ASSERT_NE(piece->FinishRoadNode(nullptr), nullptr);
    ASSERT_NE(piece->body, nullptr);
    EXPECT_EQ(piece->node->getPosition(), core::vector3df(2560, 0, 2560));

    const scene::IMeshBuffer* a = Buffer(whole->node);
    const scene::IMeshBuffer* b = Buffer(piece->node);
    ASSERT_EQ(a->getVertexCount(), b->getVertexCount());
    for (u32 v = 0; v < a->getVertexCount(); v += 9)
        EXPECT_TRUE(a->getPosition(v).equals(b->getPosition(v) + core::vector3df(2560, 0, 2560),
                                             1e-2f))
            << v;

    // The body stands where the node does: a ray finds the road surface from above.
    const core::vector3df top = b->getPosition(1) + core::vector3df(2560, 0, 2560);
    const float p0[3] = {top.X, top.Y + 100.0f, top.Z}, p1[3] = {top.X, top.Y - 100.0f, top.Z};
    const float hit = NearestRayHit(world, p0, p1);
    EXPECT_NEAR(hit, 0.5f, 0.01f);

    delete whole;
    delete piece;
    shown->remove();
    shown->drop();
    hidden->drop();
    EXPECT_TRUE(offsetManager->empty());
}
