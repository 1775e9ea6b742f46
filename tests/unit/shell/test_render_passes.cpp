// The render passes of a frame on a real OpenGL driver: the shadow pass darkens a receiver on
// both shader paths, the normal path's screen effect draws through its targets and the
// composition quad, the passes give every material type back, `maxShadow` is set only while the
// car's own nodes are drawn, nothing is drawn into a shadow map that does not exist, and the
// render targets have their sizes. Needs a display: without DISPLAY the tests run themselves
// again under a private virtual X server (Mesa's software renderer), and skip without one.
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "effects/CScreenQuad.h"
#include "effects/shaders.h"
#include "gl_under_xvfb.h"
#include "race/gameplay.h"
#include "race/lists/node_lists.h"
#include "shell/base/clocks.h"
#include "shell/base/globals.h"
#include "shell/render_passes.h"
#include "shell/base/settings.h"
#include "Newton.h"
#include "vehicle/CVehiclePool.h"
#include "vehicle/NewtonRaceCar.h"
#include "vehicle/materials.h"

using namespace irr;

namespace {

const u32 W = 256, H = 192;

bool RunUnderXvfb(const char* filter)
{
    return !HaveXvfb() || RunTestsUnderXvfb(filter, "gl_render_passes.log");
}

struct SShadowDraw
{
    core::vector3df at;  //!< the drawn node's place (its world transform's translation)
    float maxShadow;
};

//! The callback of a stand-in shadow material: where each draw is, and maxShadow then.
class ShadowRecorder : public IrrCg::ICgShaderConstantSetCallBack
{
public:
    explicit ShadowRecorder(video::IVideoDriver* driver) : driver(driver) {}
    void SetShaderConstants(IrrCg::ICgServices*, const CGeffect&, const CGpass&, const CGprogram&, const CGprogram&,
                            const video::SMaterial&) override
    {
        draws.push_back({driver->getTransform(video::ETS_WORLD).getTranslation(), maxShadow});
    }
    bool DrawnAt(const core::vector3df& p) const
    {
        for (const SShadowDraw& d : draws)
            if (d.at.equals(p, 0.01f))
                return true;
        return false;
    }
    video::IVideoDriver* driver;
    std::vector<SShadowDraw> draws;
};

//! Remembers the value of `maxShadow` at each of its draws.
class RecordingNode : public scene::ISceneNode
{
public:
    RecordingNode(scene::ISceneManager* smgr, const core::vector3df& at)
        : scene::ISceneNode(smgr->getRootSceneNode(), smgr, -1, at)
    {
        material.MaterialType = video::EMT_SOLID;
    }
    void render() override { seen.push_back(maxShadow); }
    const core::aabbox3d<f32>& getBoundingBox() const override { return box; }
    u32 getMaterialCount() const override { return 1; }
    video::SMaterial& getMaterial(u32) override { return material; }

    std::vector<float> seen;
    video::SMaterial material;
    core::aabbox3d<f32> box{-1, -1, -1, 1, 1, 1};
};

class RenderPassesGL : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "no display";
        ASSERT_NE(getcwd(savedDir, sizeof savedDir), nullptr);
        ASSERT_EQ(chdir(MARONT_SOURCE_DIR), 0);
        device = createDevice(video::EDT_OPENGL, core::dimension2du(W, H));
        ASSERT_NE(device, nullptr);
        device->getLogger()->setLogLevel(ELL_NONE);
        shell.device = device;
        shell.driver = driver = device->getVideoDriver();
        shell.smgr = smgr = device->getSceneManager();
        shell.env = device->getGUIEnvironment();
        shell.quads[QUAD_COMPOSITION] = new CScreenQuad(true, false);
        shell.cameraFovCos = -1.0f;  // nothing is culled
        ResetSettingsToDefaults();
        shadow_map_size = 256;
        screenWidth = W;
        screenHeight = H;
        needPowerOfTwo = false;
        openWindowDepth = 0;
        car = nullptr;
        activeCamera = smgr->addCameraSceneNode(nullptr, core::vector3df(0, 30, -40), core::vector3df(0, 0, 0));
        lightCamera = smgr->addCameraSceneNode(nullptr, core::vector3df(2, 150, 20), core::vector3df(0, 0, 0));
        smgr->setActiveCamera(activeCamera);
        sunLight = smgr->addLightSceneNode(nullptr, core::vector3df(2, 150, 20), video::SColorf(1, 1, 1, 1));
        video::IImage* image = driver->createImage(video::ECF_A8R8G8B8, core::dimension2du(8, 8));
        image->fill(video::SColor(255, 160, 160, 160));
        grey = driver->addTexture("grey", image);
        image->drop();
        for (int i = 0; i < 4; ++i)
            motionDirTextures[i] = driver->getTexture("data/posteffects/motiondir_center_gl.png");
    }

    void TearDown() override
    {
        if (!device)
            return;
        shadowNodes.clear();
        depthNodes.clear();
        cullNodes.clear();
        if (cgServices)
        {
            testing::internal::CaptureStdout();
            ReleaseShaders(driver);
            testing::internal::GetCapturedStdout();
        }
        shadowMap = shadowMap2 = currentShadowMap = menuShadowTexture = nullptr;
        screenTarget = screenTarget2 = blurTarget = depthTarget = nullptr;
        mrtTargets.clear();
        lightCamera = activeCamera = nullptr;
        sunLight = nullptr;
        sunBillboard = nullptr;
        for (auto& t : motionDirTextures)
            t = nullptr;
        delete shell.quads[QUAD_COMPOSITION];
        ResetSettingsToDefaults();
        device->closeDevice();
        device->run();
        device->drop();
        ASSERT_EQ(chdir(savedDir), 0);
    }

    //! The shader path (normal or multiple render targets), its targets and the scene: a grey
    //! road-material ground that receives the shadow map on layer 1, and a plate above it at
    //! x = 15 that casts a shadow.
    void MakeScene(bool mrt)
    {
        adv_cg_shaders = mrt;
        cg_shaders = shaders = true;
        testing::internal::CaptureStdout();
        SetupShaders(device, driver, video::EDT_OPENGL, smgr, activeCamera, sunLight);
        SetupRenderTargets(driver);
        testing::internal::GetCapturedStdout();
        ASSERT_NE(shadowMap, nullptr);
        scene::IAnimatedMesh* hill =
            smgr->addHillPlaneMesh(mrt ? "ground mrt" : "ground", core::dimension2df(4, 4), core::dimension2du(30, 30));
        ground = smgr->addMeshSceneNode(hill->getMesh(0));
        ground->setMaterialTexture(0, grey);
        ground->setMaterialTexture(1, currentShadowMap);
        ground->setMaterialType(static_cast<video::E_MATERIAL_TYPE>(roadMaterial));
        plate = smgr->addCubeSceneNode(1.0f, nullptr, -1, core::vector3df(15, 8, 0), core::vector3df(0, 0, 0),
                                       core::vector3df(8, 0.3f, 8));
        plate->setMaterialTexture(0, grey);
        plate->setMaterialType(static_cast<video::E_MATERIAL_TYPE>(lightNotexCarMaterial));
        shadowNodes.push_back(plate);
    }

    //! One frame of the passes; the screen's red at the ground under the plate's shadow and at
    //! the mirrored point, which no shadow reaches.
    void Frame(int& shadowed, int& lit)
    {
        driver->beginScene(true, true, video::SColor(255, 0, 0, 0));
        RenderFramePasses(shell);
        // Where the sun's direction carries the plate's middle down to the ground.
        const core::vector3df sun = sunLight->getPosition();
        const core::vector3df under = core::vector3df(15, 8, 0) - sun * (8.0f / sun.Y);
        shadowed = Red(core::vector3df(under.X, 0, under.Z));
        lit = Red(core::vector3df(-under.X, 0, under.Z));
        driver->endScene();
    }
    int Red(const core::vector3df& at)
    {
        const core::position2di p = smgr->getSceneCollisionManager()->getScreenCoordinatesFrom3DPosition(at, activeCamera);
        unsigned char pixel[4] = {};
        glReadBuffer(GL_BACK);
        glReadPixels(p.X, static_cast<GLint>(H) - 1 - p.Y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        return pixel[0];
    }
    static video::SColor TargetPixel(video::IVideoDriver* d, video::ITexture* t)
    {
        video::IImage* image = d->createImage(t, core::position2di(0, 0), t->getSize());
        const video::SColor c = image->getPixel(t->getSize().Width / 2, t->getSize().Height / 2);
        image->drop();
        return c;
    }

    IrrlichtDevice* device = nullptr;
    video::IVideoDriver* driver = nullptr;
    scene::ISceneManager* smgr = nullptr;
    video::ITexture* grey = nullptr;
    scene::IMeshSceneNode* ground = nullptr;
    scene::IMeshSceneNode* plate = nullptr;
    SShell shell;
    char savedDir[4096] = {};
};

}  // namespace

TEST(RenderPassesGLRunner, UnderAVirtualDisplay)
{
    if (std::getenv("DISPLAY") || std::getenv("MARONT_GL_CHILD"))
        GTEST_SKIP() << "runs directly";
    EXPECT_TRUE(RunUnderXvfb("RenderPassesGL.*:QuadGL.*")) << "see gl_render_passes.log in the build folder";
}

TEST_F(RenderPassesGL, TheShadowPassDarkensTheReceiverOnBothPaths)
{
    for (bool mrt : {false, true})
    {
        SCOPED_TRACE(mrt ? "multiple render targets" : "normal path");
        if (mrt)
        {
            testing::internal::CaptureStdout();
            ReleaseShaders(driver);
            testing::internal::GetCapturedStdout();
            ground->remove();
            plate->remove();
            shadowNodes.clear();
        }
        MakeScene(mrt);
        int shadowed = 0, lit = 0;
        Frame(shadowed, lit);
        EXPECT_LT(shadowed, lit * 3 / 4) << "shadowed " << shadowed << ", lit " << lit;
        EXPECT_GT(lit, 40);

        // Without the shadow pass both points are alike.
        shadows = false;
        Frame(shadowed, lit);
        EXPECT_NEAR(shadowed, lit, 8);
        shadows = true;
    }
}

TEST_F(RenderPassesGL, TheNormalPathDrawsThroughItsTargetsAndTheCompositionQuad)
{
    use_screen_rtt = true;
    MakeScene(false);
    ASSERT_TRUE(depth_effect);  // the targets switch the depth effect on with the screen targets
    ASSERT_NE(screenTarget, nullptr);
    ASSERT_NE(depthTarget, nullptr);
    driver->beginScene(true, true, video::SColor(255, 0, 255, 0));  // green: must not survive
    RenderFramePasses(shell);
    unsigned char pixel[4] = {};
    glReadBuffer(GL_BACK);
    glReadPixels(W / 2, H / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    driver->endScene();
    // The scene went into the screen target (its yellow clear is drawn over by the ground)...
    const video::SColor scene = TargetPixel(driver, screenTarget);
    EXPECT_FALSE(scene.getRed() > 240 && scene.getGreen() > 240 && scene.getBlue() < 20);
    // ...the depth pass cleared its target blue (no car to draw)...
    const video::SColor depth = TargetPixel(driver, depthTarget);
    EXPECT_LT(depth.getRed(), 10);
    EXPECT_GT(depth.getBlue(), 245);
    // ...and the composition quad put the scene target on the screen.
    EXPECT_NEAR(pixel[0], scene.getRed(), 6);
    EXPECT_NEAR(pixel[1], scene.getGreen(), 6);
    EXPECT_NEAR(pixel[2], scene.getBlue(), 6);
}

TEST_F(RenderPassesGL, MaterialTypesComeBackAndMaxShadowIsOnlyForTheCar)
{
    MakeScene(false);
    NewtonWorld* world = NewtonCreate(nullptr, nullptr);
    SetupMaterials(world, nullptr);
    CVehiclePool* pool = new CVehiclePool(device, smgr, driver, world, nullptr, "data/vehicles/vehicle_list.txt");
    NewtonRaceCar* playerCar = pool->TakeCar(0);
    ASSERT_NE(playerCar, nullptr);
    playerCar->node->setVisible(true);
    playerCar->node->setPosition(core::vector3df(-10, 2, 0));
    playerCar->node->updateAbsolutePosition();
    shadowNodes.push_back(playerCar->node);
    scene::IMeshSceneNode* farCube = smgr->addCubeSceneNode(2.0f, nullptr, -1, core::vector3df(0, 2, 200));
    shadowNodes.push_back(farCube);  // beyond the 160 units of the shadow casters
    std::vector<video::E_MATERIAL_TYPE> carTypes;
    for (u32 i = 0; i < playerCar->node->getMaterialCount(); ++i)
        carTypes.push_back(playerCar->node->getMaterial(i).MaterialType);
    const video::E_MATERIAL_TYPE plateType = plate->getMaterial(0).MaterialType;

    // A shadow material that notes where each draw is and the value of maxShadow then.
    const std::string file = std::string(testing::TempDir()) + "/record_shadow.cg";
    FILE* f = std::fopen(file.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("#ifdef VERTEX\nvoid main_v() { gl_Position = ftransform(); }\n#endif\n"
               "#ifdef FRAGMENT\nvoid main_f() { gl_FragColor = vec4(1.0); }\n#endif\n",
               f);
    std::fclose(f);
    ShadowRecorder recorder(driver);
    testing::internal::CaptureStdout();
    const s32 recording = cgServices->addCgShaderMaterialFromFiles(CG_SOURCE, file.c_str(), "main_v", "arbvp1", "vs_2_0",
                                                                   file.c_str(), "main_f", "arbfp1", "ps_2_0",
                                                                   &recorder, video::EMT_SOLID, nullptr);
    testing::internal::GetCapturedStdout();
    ASSERT_GT(recording, 0);
    const int gameShadow = shadowMaterial;
    shadowMaterial = recording;

    int shadowed = 0, lit = 0;
    Frame(shadowed, lit);  // no player car: nothing is the car's
    for (const SShadowDraw& d : recorder.draws)
        EXPECT_EQ(d.maxShadow, 0.0f);
    EXPECT_TRUE(recorder.DrawnAt(plate->getAbsolutePosition()));
    EXPECT_TRUE(recorder.DrawnAt(playerCar->node->getAbsolutePosition()));
    EXPECT_FALSE(recorder.DrawnAt(farCube->getAbsolutePosition()));

    recorder.draws.clear();
    car = playerCar;
    Frame(shadowed, lit);
    car = nullptr;
    shadowMaterial = gameShadow;
    int carDraws = 0;
    for (const SShadowDraw& d : recorder.draws)
    {
        const bool carDraw = d.at.equals(playerCar->node->getAbsolutePosition(), 0.01f);
        carDraws += carDraw ? 1 : 0;
        EXPECT_EQ(d.maxShadow, carDraw ? 1.0f : 0.0f) << d.at.X << " " << d.at.Y << " " << d.at.Z;
    }
    EXPECT_GT(carDraws, 0);
    EXPECT_EQ(maxShadow, 0.0f);

    // Every node drawn with the shadow material has its own types again.
    EXPECT_EQ(plate->getMaterial(0).MaterialType, plateType);
    for (u32 i = 0; i < playerCar->node->getMaterialCount(); ++i)
        EXPECT_EQ(playerCar->node->getMaterial(i).MaterialType, carTypes[i]) << i;

    shadowNodes.clear();
    pool->ReturnCar(playerCar);
    delete pool;
    CleanupMaterials(world);
    NewtonDestroy(world);
}

// The game's frame begins without a clear: the scene pass clears what it draws into, so nothing
// of the frame before, neither its colours nor its depths, shows in the next one.
TEST_F(RenderPassesGL, NothingOfTheFrameBeforeShowsOnEitherPath)
{
    MakeScene(false);
    scene::IMeshSceneNode* nearCube = smgr->addCubeSceneNode(6.0f, nullptr, -1, core::vector3df(0, 24, -30));
    nearCube->setMaterialFlag(video::EMF_LIGHTING, false);
    nearCube->setMaterialTexture(0, grey);
    nearCube->setVisible(false);
    auto screen = [&] {
        std::vector<unsigned char> pixels(W * H * 4);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    };
    for (bool screenEffect : {false, true})
    {
        SCOPED_TRACE(screenEffect ? "through the screen effect" : "straight to the screen");
        use_screen_rtt = screenEffect;
        testing::internal::CaptureStdout();
        SetupRenderTargets(driver);
        testing::internal::GetCapturedStdout();
        ASSERT_EQ(screenTarget != nullptr, screenEffect);

        // What the scene looks like on a cleared screen.
        driver->beginScene(true, true, video::SColor(255, 0, 0, 0));
        RenderFramePasses(shell);
        const std::vector<unsigned char> expected = screen();
        driver->endScene();

        // A green frame with a cube near the camera in front of the ground...
        driver->beginScene(true, true, video::SColor(255, 0, 255, 0));
        nearCube->setVisible(true);
        smgr->drawAll();
        nearCube->setVisible(false);
        driver->endScene();

        // ...then the game's frame, begun without a clear.
        driver->beginScene(false, false, video::SColor(255, 0, 0, 0));
        RenderFramePasses(shell);
        const std::vector<unsigned char> got = screen();
        driver->endScene();
        int differ = 0;
        for (u32 i = 0; i < W * H * 4; ++i)
            if (std::abs(int(got[i]) - int(expected[i])) > 12)
                ++differ;
        EXPECT_EQ(differ, 0);
    }
}

TEST_F(RenderPassesGL, NoShadowMapNoShadowPass)
{
    MakeScene(false);
    RecordingNode* caster = new RecordingNode(smgr, core::vector3df(0, 2, 0));
    shadowNodes.push_back(caster);
    caster->drop();
    video::ITexture* kept = shadowMap;
    shadowMap = nullptr;  // render targets missing
    int shadowed = 0, lit = 0;
    Frame(shadowed, lit);
    shadowMap = kept;
    EXPECT_TRUE(caster->seen.empty());
    EXPECT_EQ(maxShadow, 0.0f);
}

TEST_F(RenderPassesGL, RenderTargetsOnARealDriver)
{
    ASSERT_TRUE(driver->queryFeature(video::EVDF_RENDER_TO_TARGET));
    use_screen_rtt = true;
    adv_cg_shaders = true;
    SetupRenderTargets(driver);
    ASSERT_NE(screenTarget, nullptr);
    const video::ITexture* first = screenTarget;
    (void)first;
    EXPECT_EQ(screenTarget->getSize(), core::dimension2du(W, H));
    EXPECT_EQ(screenTarget2->getSize(), core::dimension2du(W, H));
    EXPECT_EQ(depthTarget->getSize(), core::dimension2du(W, H));
    EXPECT_EQ(blurTarget->getSize(), core::dimension2du(256, 256));
    EXPECT_EQ(mrtTargets.size(), 3u);
    SetupRenderTargets(driver);  // again, unchanged settings
    EXPECT_EQ(mrtTargets.size(), 3u);
    EXPECT_EQ(mrtTargets[0].RenderTexture, screenTarget);
    EXPECT_EQ(mrtTargets[1].RenderTexture, depthTarget);
    EXPECT_EQ(mrtTargets[2].RenderTexture, screenTarget2);
    EXPECT_EQ(screenTarget->getSize(), core::dimension2du(W, H));

    adv_cg_shaders = false;
    SetupRenderTargets(driver);
    EXPECT_EQ(depthTarget->getSize(), core::dimension2du(512, 512));
    EXPECT_EQ(mrtTargets.size(), 0u);
    needPowerOfTwo = true;
    SetupRenderTargets(driver);
    EXPECT_EQ(screenTarget->getSize(), core::dimension2du(256, 256));
    use_screen_rtt = false;
    SetupRenderTargets(driver);
    EXPECT_EQ(screenTarget, nullptr);
    EXPECT_FALSE(depth_effect);
}

// The quad's two triangles cover the whole screen: every pixel takes the quad's colour.
TEST(QuadGL, TheTwoTrianglesCoverTheScreen)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no display";
    IrrlichtDevice* device = createDevice(video::EDT_OPENGL, core::dimension2du(W, H));
    ASSERT_NE(device, nullptr);
    video::IVideoDriver* driver = device->getVideoDriver();
    video::IImage* image = driver->createImage(video::ECF_A8R8G8B8, core::dimension2du(4, 4));
    image->fill(video::SColor(255, 250, 250, 250));
    video::ITexture* white = driver->addTexture("white", image);
    image->drop();
    CScreenQuad quad(true, false);
    quad.material.setTexture(0, white);
    for (video::S3DVertex& v : quad.vertices)
        v.Color = video::SColor(255, 255, 255, 255);  // the fixed-function material shades by them
    driver->beginScene(true, true, video::SColor(255, 0, 0, 0));
    quad.Render(driver);
    std::vector<unsigned char> pixels(W * H * 4);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    driver->endScene();
    int uncovered = 0;
    for (u32 i = 0; i < W * H; ++i)
        if (pixels[i * 4] < 200)
            ++uncovered;
    EXPECT_EQ(uncovered, 0);
    device->closeDevice();
    device->run();
    device->drop();
}
