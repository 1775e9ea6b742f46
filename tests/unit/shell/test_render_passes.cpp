// The render passes of a frame on a real OpenGL driver: the shadow pass darkens a receiver on
// both shader paths, the normal path's screen effect draws through its targets and the
// composition quad, the passes give every material type back, `maxShadow` is set only while the
// car's own nodes are drawn, nothing is drawn into a shadow map that does not exist, and the
// render targets have their sizes. Needs a display: without DISPLAY the tests run themselves
// again under a private virtual X server (Mesa's software renderer), and skip without one.
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "effects/CScreenQuad.h"
#include "effects/shader_callbacks.h"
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

//! An 8 x 8 texture of one colour.
video::ITexture* SolidTexture(video::IVideoDriver* driver, const char* name, video::SColor colour)
{
    video::IImage* image = driver->createImage(video::ECF_A8R8G8B8, core::dimension2du(8, 8));
    image->fill(colour);
    video::ITexture* t = driver->addTexture(name, image);
    image->drop();
    return t;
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
        grey = SolidTexture(driver, "grey", video::SColor(255, 160, 160, 160));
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
        mrtStillTargets.clear();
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
    EXPECT_EQ(mrtTargets[1].RenderTexture, screenTarget2);
    EXPECT_EQ(mrtTargets[2].RenderTexture, depthTarget);
    ASSERT_EQ(mrtStillTargets.size(), 2u);  // the depth picture left out
    EXPECT_EQ(mrtStillTargets[0].RenderTexture, screenTarget);
    EXPECT_EQ(mrtStillTargets[1].RenderTexture, screenTarget2);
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

namespace {

//! The screen's pixels, top row first, red, green and blue.
std::vector<unsigned char> ScreenPixels()
{
    std::vector<unsigned char> rgba(W * H * 4), rgb(W * H * 3);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    for (u32 y = 0; y < H; ++y)
        for (u32 x = 0; x < W; ++x)
            for (u32 k = 0; k < 3; ++k)
                rgb[(y * W + x) * 3 + k] = rgba[((H - 1 - y) * W + x) * 4 + k];
    return rgb;
}

void WritePicture(video::IVideoDriver* driver, const std::vector<unsigned char>& rgb, const std::string& path)
{
    video::IImage* image = driver->createImage(video::ECF_R8G8B8, core::dimension2du(W, H));
    for (u32 y = 0; y < H; ++y)
        for (u32 x = 0; x < W; ++x)
        {
            const unsigned char* p = &rgb[(y * W + x) * 3];
            image->setPixel(x, y, video::SColor(255, p[0], p[1], p[2]));
        }
    driver->writeImageToFile(image, path.c_str());
    image->drop();
}

//! Mean difference of all channels (0 to 255) and the share of pixels with a channel more
//! than 24 apart; false when the picture cannot be read or has another size.
bool ComparePicture(video::IVideoDriver* driver, const std::vector<unsigned char>& rgb, const std::string& path,
                    double& mean, double& farShare)
{
    video::IImage* image = driver->createImageFromFile(path.c_str());
    if (!image || image->getDimension() != core::dimension2du(W, H))
    {
        if (image)
            image->drop();
        return false;
    }
    double sum = 0;
    u32 far = 0;
    for (u32 y = 0; y < H; ++y)
        for (u32 x = 0; x < W; ++x)
        {
            const video::SColor c = image->getPixel(x, y);
            const int ref[3] = {static_cast<int>(c.getRed()), static_cast<int>(c.getGreen()),
                                static_cast<int>(c.getBlue())};
            int worst = 0;
            for (u32 k = 0; k < 3; ++k)
            {
                const int d = std::abs(static_cast<int>(rgb[(y * W + x) * 3 + k]) - ref[k]);
                sum += d;
                worst = std::max(worst, d);
            }
            far += worst > 24 ? 1 : 0;
        }
    image->drop();
    mean = sum / (W * H * 3.0);
    farShare = static_cast<double>(far) / (W * H);
    return true;
}

bool StandingCar() { return true; }
float NoSpeed() { return 0.0f; }
float Driving() { return 70.0f; }

}  // namespace

// The composed picture of the multiple-render-target path (sky, lit ground with the shadow of
// the car's plate, a bright block whose glow the blur spreads, a see-through pane, the sun and
// its flares), standing still and driving, against pictures kept from an earlier version of the
// passes: the ways the passes save work must not change what the player sees. The mean
// difference stays within 0.15 levels of 255, and at most 0.2% of the pixels differ by more than
// 24 (edges the rasteriser may round to the other side); leaving out the sun's glow alone gives
// 0.25 and 0.7%. MARONT_WRITE_SCREEN_LOOK=<folder> writes the pictures there instead of comparing.
TEST_F(RenderPassesGL, TheComposedPictureLooksAsBefore)
{
    MakeScene(true);
    activeCamera->setPosition(core::vector3df(0, 12, -32));
    activeCamera->setTarget(core::vector3df(0, 6, 40));
    sunLight->setPosition(core::vector3df(40, 110, 200));
    scene::ISceneNode* sky = smgr->addSkyDomeSceneNode(driver->getTexture("data/skys/skydome.jpg"), 16, 8, 0.95f, 2.0f, 900.0f);
    sky->getMaterial(0).MaterialType = static_cast<video::E_MATERIAL_TYPE>(skyMaterial);
    sky->getMaterial(0).setTexture(1, driver->getTexture("data/skys/skystars.jpg"));
    scene::IMeshSceneNode* bright = smgr->addCubeSceneNode(4.0f, nullptr, -1, core::vector3df(-8, 2, 4));
    bright->setMaterialTexture(0, SolidTexture(driver, "white", video::SColor(255, 255, 250, 235)));
    bright->setMaterialTexture(1, currentShadowMap);
    bright->setMaterialType(static_cast<video::E_MATERIAL_TYPE>(lightTexSMaterial));
    scene::IMeshSceneNode* pane = smgr->addCubeSceneNode(1.0f, nullptr, -1, core::vector3df(4, 4, 0), core::vector3df(0, 20, 0),
                                                         core::vector3df(6, 6, 0.2f));
    pane->setMaterialTexture(0, SolidTexture(driver, "pane", video::SColor(110, 60, 140, 230)));
    pane->setMaterialType(static_cast<video::E_MATERIAL_TYPE>(transpObjMaterial));
    sunBillboard = smgr->addBillboardSceneNode(nullptr, core::dimension2df(80, 80));
    sunBillboard->setMaterialTexture(0, driver->getTexture("data/posteffects/flare0.png"));
    sunBillboard->setMaterialType(static_cast<video::E_MATERIAL_TYPE>(transpSunMaterial));
    for (int i = 0; i < 4; ++i)
    {
        const std::string flare = "data/posteffects/flare" + std::to_string(i + 1) + ".png";
        lensFlares[i] = smgr->addBillboardSceneNode(nullptr, core::dimension2df(60, 60));
        lensFlares[i]->setMaterialTexture(0, driver->getTexture(flare.c_str()));
        lensFlares[i]->setMaterialType(static_cast<video::E_MATERIAL_TYPE>(transpSunMaterial));
    }
    for (scene::ISceneNode* n : {static_cast<scene::ISceneNode*>(bright), static_cast<scene::ISceneNode*>(pane),
                                 static_cast<scene::ISceneNode*>(sunBillboard)})
        n->setMaterialFlag(video::EMF_LIGHTING, false);

    const SShaderCarView kept = shaderCarView;
    const char* writeTo = std::getenv("MARONT_WRITE_SCREEN_LOOK");
    for (bool moving : {false, true})
    {
        SCOPED_TRACE(moving ? "driving" : "standing");
        shaderCarView = SShaderCarView{StandingCar, kept.headlights, moving ? Driving : NoSpeed};
        std::vector<unsigned char> picture;
        for (int frame = 0; frame < 2; ++frame)  // the second frame is the one kept
        {
            driver->beginScene(true, true, video::SColor(255, 0, 255, 0));
            RenderFramePasses(shell);
            picture = ScreenPixels();
            driver->endScene();
        }
        const std::string name = moving ? "screen_look_driving.png" : "screen_look_standing.png";
        if (writeTo)
        {
            WritePicture(driver, picture, std::string(writeTo) + "/" + name);
            continue;
        }
        double mean = 0, farShare = 0;
        ASSERT_TRUE(ComparePicture(driver, picture, std::string(MARONT_SOURCE_DIR) + "/tests/unit/shell/" + name, mean, farShare));
        EXPECT_LE(mean, 0.15);
        EXPECT_LE(farShare, 0.002);
        std::printf("%s: mean difference %.3f, pixels more than 24 apart %.3f%%\n", name.c_str(), mean, farShare * 100);
    }
    shaderCarView = kept;
    for (auto*& flare : lensFlares)
        flare = nullptr;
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
