// Streamed terrain tiles on a real OpenGL driver: no sky shows through the border of two tiles
// drawn at different levels of detail, and a tile that leaves the window takes its buffers off
// the video card. Needs a display: without DISPLAY the tests run themselves again under a
// private virtual X server (Mesa's software renderer), and skip when that is missing too.
#include <gtest/gtest.h>

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>
#include <cstdlib>
#include <vector>

#include "gl_under_xvfb.h"
#include "stage_fixture.h"
#include "world/SmallTerrain.h"

using namespace irr;

namespace
{
const u32 W = 320, H = 240;
const video::SColor SKY(255, 255, 0, 255);

//! Rough ground: neighbouring cells differ by up to 120 units, so a border drawn coarse on
//! one side and fine on the other leaves wide gaps unless it is stitched.
u16 RoughHeight(int c, int r)
{
    return (u16)(600 + (c * 37 + r * 101 + (c * r) % 17 * 50) % 400);
}

//! GL buffer objects alive now (names the driver made and has not deleted).
int LiveGLBuffers()
{
    int n = 0;
    for (GLuint id = 1; id < 20000; ++id)
        n += glIsBuffer(id) == GL_TRUE;
    return n;
}

class StreamTilesGL : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "no display";
        device = createDevice(video::EDT_OPENGL, core::dimension2du(W, H));
        ASSERT_NE(device, nullptr);
        device->getLogger()->setLogLevel(ELL_NONE);
        smgr = device->getSceneManager();
        driver = device->getVideoDriver();
        world = NewtonCreate(nullptr, nullptr);
        offsetManager = new OffsetManager();
    }
    void TearDown() override
    {
        if (!device)
            return;
        stage_test::RemoveStage(files);
        delete offsetManager;
        offsetManager = nullptr;
        NewtonDestroy(world);
        device->drop();
    }

    BigTerrain* MakeWorld(u32 tilesX, u32 tilesZ)
    {
        files = stage_test::WriteStage(device, tilesX, tilesZ, nullptr, -100.0f, RoughHeight);
        return new BigTerrain(files.bigTerrain.c_str(), device, smgr, driver, world, 2000, 600,
                              nullptr, nullptr, 0);
    }

    //! Draws one frame and reads it back; sky-coloured pixels in the lower rows counted.
    int SkyPixelsBelow(u32 firstRow)
    {
        pixels.assign(W * H * 4, 0);
        driver->beginScene(true, true, SKY);
        smgr->drawAll();
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        driver->endScene();
        int sky = 0;
        // GL rows count from the bottom.
        for (u32 y = 0; y + firstRow < H; ++y)
            for (u32 x = 0; x < W; ++x)
            {
                const u8* p = &pixels[(y * W + x) * 4];
                sky += p[0] > 220 && p[1] < 40 && p[2] > 220;
            }
        return sky;
    }

    //! Writes the last frame read back to the file MARONT_SHOT names, when it is set.
    void SaveShot()
    {
        const char* path = std::getenv("MARONT_SHOT");
        if (!path || pixels.empty())
            return;
        video::IImage* image = driver->createImage(video::ECF_A8R8G8B8, core::dimension2du(W, H));
        for (u32 y = 0; y < H; ++y)
            for (u32 x = 0; x < W; ++x)
            {
                const u8* p = &pixels[(y * W + x) * 4];
                image->setPixel(x, H - 1 - y, video::SColor(255, p[0], p[1], p[2]));
            }
        driver->writeImageToFile(image, path);
        image->drop();
    }

    IrrlichtDevice* device = nullptr;
    scene::ISceneManager* smgr = nullptr;
    video::IVideoDriver* driver = nullptr;
    NewtonWorld* world = nullptr;
    stage_test::StageFiles files;
    std::vector<u8> pixels;
};
} // namespace

TEST(StreamTilesGLRunner, UnderAVirtualDisplay)
{
    if (std::getenv("DISPLAY") || std::getenv("MARONT_GL_CHILD"))
        GTEST_SKIP() << "the GL tests run directly";
    if (!HaveXvfb())
        GTEST_SKIP() << "no Xvfb";
    EXPECT_TRUE(RunTestsUnderXvfb("StreamTilesGL.*", "gl_tile_streaming.log"))
        << "see gl_tile_streaming.log in the build folder";
}

TEST_F(StreamTilesGL, NoSkyShowsThroughTheBorderOfTilesAtDifferentLevels)
{
    BigTerrain* w = MakeWorld(2, 1);
    ASSERT_TRUE(w->IsComplete());
    w->LoadTileWindow(0, 0, 0, false);
    SmallTerrain* fine = w->GetTile(0, 0);
    SmallTerrain* coarse = w->GetTile(1, 0);
    ASSERT_NE(fine, nullptr);
    ASSERT_NE(coarse, nullptr);
    // Tile (0, 0) all at the finest level, tile (1, 0) all at the coarsest.
    for (s32 l = 0; l < 5; ++l)
    {
        fine->terrainNode->overrideLODDistance(l, 1e7);
        coarse->terrainNode->overrideLODDistance(l, 0.0);
    }
    for (u32 m = 0; m < 2; ++m)
    {
        SmallTerrain* t = m ? coarse : fine;
        t->terrainNode->setMaterialFlag(video::EMF_LIGHTING, false);
        t->terrainNode->setMaterialType(video::EMT_SOLID);
    }
    // Low over the fine tile, looking down along the border (x = 2560) into +z: the ground fills
    // the picture from the horizon down.
    scene::ICameraSceneNode* camera = smgr->addCameraSceneNode(
        nullptr, core::vector3df(2490, 400, 300), core::vector3df(2570, 150, 520));
    camera->setFarValue(20000.0f);
    // The horizon lies above the top of the picture; the far end of the tiles too.
    const int sky = SkyPixelsBelow(0);
    SaveShot();
    EXPECT_EQ(sky, 0);
    delete w;
}

TEST_F(StreamTilesGL, TilesLeavingTheWindowTakeTheirBuffersOffTheCard)
{
    BigTerrain* w = MakeWorld(4, 1);
    ASSERT_TRUE(w->IsComplete());
    const int before = LiveGLBuffers();
    w->LoadTileWindow(0, 0, 0, false);
    smgr->addCameraSceneNode(nullptr, core::vector3df(2560, 3000, -2000),
                             core::vector3df(2560, 0, 1280))
        ->setFarValue(20000.0f);
    SkyPixelsBelow(H);  // one frame: the tiles' terrain goes to the card
    const int drawn = LiveGLBuffers();
    EXPECT_GE(drawn, before + 4);  // vertices and indices of both tiles
    // The window moves to tile (3, 0): tiles (0, 0) and (1, 0) go at once.
    w->RequestTileWindow(3, 0, 0);
    EXPECT_EQ(w->GetTile(0, 0), nullptr);
    EXPECT_EQ(LiveGLBuffers(), before);
    delete w;
}
