// The shader programs on a real OpenGL driver: every file of both paths compiles, every
// material draws a frame without GL errors, the layer binds samplers and sends values that the
// programs see, and a missing file costs its id. Needs a display: without DISPLAY the test runs
// itself again under a private virtual X server (Mesa's software renderer), and skips when that is missing too.
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "effects/CScreenQuad.h"
#include "effects/shader_callbacks.h"
#include "effects/shaders.h"
#include "fake_cg.h"
#include "gl_under_xvfb.h"
#include "shell/base/globals.h"
#include "shell/base/settings.h"

using namespace irr;

namespace {

bool RunUnderXvfb(const char* filter)
{
    return RunTestsUnderXvfb(filter, "gl_shaders.log");
}

// Each test gets its own OpenGL device, camera, light and known settings, and TearDown puts the
// globals back. The shader code under test works through globals such as lightCamera, sunLight and
// the material ids, so anything left over would leak into the next test.
class ShadersGL : public testing::Test
{
protected:
    void SetUp() override
    {
        // GTEST_SKIP leaves SetUp at once and the test body does not run, but gtest still calls
        // TearDown, which then finds device null.
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "no display";
        // The old directory is stored as an absolute path before the move. The tests name their
        // files relative to the source tree, as in "data/objects/textures/house.jpg".
        ASSERT_NE(getcwd(savedDir, sizeof savedDir), nullptr);
        ASSERT_EQ(chdir(MARONT_SOURCE_DIR), 0);
        // SetupShaders writes new ids into these globals, so the values from before are kept for
        // TearDown.
        for (int i = 0; i < SHADER_MATERIAL_COUNT; ++i)
            saved[i] = *ShaderMaterialId(i);
        device = createDevice(video::EDT_OPENGL, core::dimension2du(256, 192));
        ASSERT_NE(device, nullptr);
        driver = device->getVideoDriver();
        smgr = device->getSceneManager();
        ResetSettingsToDefaults();
        shadow_map_size = 256;
        screenWidth = 256;
        screenHeight = 192;
        needPowerOfTwo = false;
        camera = smgr->addCameraSceneNode(nullptr, core::vector3df(0, 3, -12), core::vector3df(0, 0, 0));
        lightCamera = smgr->addCameraSceneNode(nullptr, core::vector3df(2, 150, 20), core::vector3df(0, 0, 0));
        // addCameraSceneNode makes each new camera the active one by default, so after lightCamera
        // was added the view has to be given back to the normal camera.
        smgr->setActiveCamera(camera);
        sun = smgr->addLightSceneNode(nullptr, core::vector3df(2, 150, 20), video::SColorf(1, 1, 1, 1));
        sunLight = sun;
    }

    void TearDown() override
    {
        // Null after a skip or an early failure in SetUp: there is nothing to release.
        if (!device)
            return;
        // The programs must go while the driver is still alive, so this comes before
        // device->drop(). ReleaseShaders prints a line, which is captured to keep the test log
        // quiet.
        if (cgServices)
        {
            testing::internal::CaptureStdout();
            ReleaseShaders(driver);
            testing::internal::GetCapturedStdout();
        }
        for (int i = 0; i < SHADER_MATERIAL_COUNT; ++i)
            *ShaderMaterialId(i) = saved[i];
        // These globals refer to textures and scene nodes that die with the device. They are
        // cleared so that no later test follows a dangling pointer.
        shadowMap = shadowMap2 = currentShadowMap = menuShadowTexture = nullptr;
        screenTarget = screenTarget2 = blurTarget = depthTarget = nullptr;
        mrtTargets.clear();
        lightCamera = nullptr;
        sunLight = nullptr;
        sunBillboard = nullptr;
        ResetSettingsToDefaults();
        // closeDevice only asks the window to close; one more run() lets the device handle that
        // request before the last reference is dropped.
        device->closeDevice();
        device->run();
        device->drop();
        ASSERT_EQ(chdir(savedDir), 0);
    }

    //! A textured cube with every layer filled, drawn with the material.
    void DrawFrameWith(s32 material)
    {
        scene::IMeshSceneNode* cube = smgr->addCubeSceneNode(4.0f);
        video::ITexture* tex = driver->getTexture("data/objects/textures/house.jpg");
        // Layers 3 and 7 get the shadow map and the others the house picture, so that a program
        // finds a texture on whichever layer it samples.
        for (u32 layer = 0; layer < video::MATERIAL_MAX_TEXTURES; ++layer)
            cube->getMaterial(0).setTexture(layer, layer == 3 || layer == 7 ? currentShadowMap : tex);
        // Ids of materials added at run time lie beyond the named values of the enum, hence the
        // cast.
        cube->getMaterial(0).MaterialType = static_cast<video::E_MATERIAL_TYPE>(material);
        cube->getMaterial(0).MaterialTypeParam2 = 0.5f;
        driver->beginScene(true, true, video::SColor(255, 40, 40, 40));
        smgr->drawAll();
        driver->endScene();
        // Without this the cube would stay in the scene and be drawn again in the next material's
        // frame, whose GL errors could then come from the wrong program.
        cube->remove();
    }

    IrrlichtDevice* device = nullptr;
    video::IVideoDriver* driver = nullptr;
    scene::ISceneManager* smgr = nullptr;
    scene::ICameraSceneNode* camera = nullptr;
    scene::ILightSceneNode* sun = nullptr;
    char savedDir[4096] = {};
    int saved[SHADER_MATERIAL_COUNT] = {};
};

}  // namespace

// Starts the real tests in a child process with a virtual display. The filter "ShadersGL.*" needs
// a dot right after ShadersGL, so it does not match this test, whose suite is ShadersGLRunner.
TEST(ShadersGLRunner, UnderAVirtualDisplay)
{
    if (std::getenv("DISPLAY") || std::getenv("MARONT_GL_CHILD"))
        GTEST_SKIP() << "runs directly";
    if (!HaveXvfb())
        GTEST_SKIP() << "neither a display nor Xvfb";
    EXPECT_TRUE(RunUnderXvfb("ShadersGL.*")) << "see gl_shaders.log in the build folder";
}

TEST_F(ShadersGL, EveryProgramOfBothPathsCompilesAndDraws)
{
    for (bool mrt : {false, true})
    {
        SCOPED_TRACE(mrt ? "multiple render targets" : "normal path");
        // The second path starts from the same ids as the first, so an id left by the normal path
        // can't pass for one of the multiple target path.
        for (int i = 0; i < SHADER_MATERIAL_COUNT; ++i)
            *ShaderMaterialId(i) = saved[i];
        adv_cg_shaders = mrt;
        cg_shaders = true;
        use_screen_rtt = true;
        testing::internal::CaptureStdout();
        SetupShaders(device, driver, video::EDT_OPENGL, smgr, camera, sun);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out.find("Cg: cannot"), std::string::npos) << out;
        // Setup must leave the chosen path switched on; otherwise the counts below would be held
        // against the wrong set of programs.
        EXPECT_EQ(adv_cg_shaders, mrt);
        ASSERT_NE(cgServices, nullptr);
        const core::array<s32>& ids = cgServices->getMaterialIds();
        EXPECT_EQ(ids.size(), mrt ? 20u : 21u);
        EXPECT_GT(lightTexMaterial, 0);
        // The distance depends on the path because each registers its own set of programs. With
        // lightTexMaterial at 30, palcaMaterial must be 49 on the normal path and 47 with multiple
        // render targets.
        EXPECT_EQ(palcaMaterial, mrt ? lightTexMaterial + 17 : lightTexMaterial + 19);
        EXPECT_NE(shadowMap, nullptr);
        EXPECT_EQ(currentShadowMap, shadowMap);
        SetupRenderTargets(driver);
        // glGetError hands out one recorded error per call, so it is called until none is left. An
        // error from setup would otherwise be blamed on the first material drawn.
        while (glGetError() != GL_NO_ERROR)
        {
        }

        for (u32 i = 0; i < ids.size(); ++i)
        {
            DrawFrameWith(ids[i]);
            EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "material " << ids[i];
        }
        // The screen passes on their quad.
        CScreenQuad quad(true, false);
        for (s32 m : {screenRttMaterial, screenRttStillMaterial, palcaMaterial})
        {
            driver->beginScene(true, true, video::SColor(255, 0, 0, 0));
            quad.material.setTexture(0, screenTarget);
            quad.material.setTexture(1, depthTarget);
            quad.material.setTexture(2, driver->getTexture("data/posteffects/motiondir_center_gl.png"));
            quad.material.setTexture(3, blurTarget);
            quad.material.MaterialType = static_cast<video::E_MATERIAL_TYPE>(m);
            quad.Render(driver);
            driver->endScene();
            EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        }
        testing::internal::CaptureStdout();
        ReleaseShaders(driver);
        // rfind with position 0 can match only at the very start, so this checks that the output
        // begins with the text.
        EXPECT_EQ(testing::internal::GetCapturedStdout().rfind("release material renderes from ", 0), 0u);
    }
}

TEST_F(ShadersGL, TheQuadShowsItsTextureThroughTheSampler)
{
    adv_cg_shaders = false;
    testing::internal::CaptureStdout();
    SetupShaders(device, driver, video::EDT_OPENGL, smgr, camera, sun);
    testing::internal::GetCapturedStdout();
    video::IImage* red = driver->createImage(video::ECF_A8R8G8B8, core::dimension2du(8, 8));
    red->fill(video::SColor(255, 250, 10, 10));
    video::ITexture* tex = driver->addTexture("red", red);
    // The image came from a create call, so this reference is the test's to drop; the texture
    // belongs to the driver.
    red->drop();
    CScreenQuad quad(true, false);
    quad.material.setTexture(0, tex);
    quad.material.MaterialType = static_cast<video::E_MATERIAL_TYPE>(palcaMaterial);
    // The blue background tells a missing quad from a drawn one: the clear colour gives red 0 and
    // blue 255, the texture red 250 and blue 10.
    driver->beginScene(true, true, video::SColor(255, 0, 0, 255));
    quad.Render(driver);
    unsigned char pixel[4] = {};
    glReadBuffer(GL_BACK);
    // Reads the centre of the 256 by 192 window. This has to happen before endScene, which swaps
    // the buffers and leaves the back buffer's content undefined.
    glReadPixels(128, 96, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    driver->endScene();
    EXPECT_GT(pixel[0], 200);
    EXPECT_LT(pixel[2], 40);
}

TEST_F(ShadersGL, MatricesFromTheDriversTransforms)
{
    core::matrix4 world, view, projection;
    // setScale writes only the diagonal and keeps the translation. A point at x = 1 goes to 2 * 1
    // + 5 = 7, and the inverse must take 7 back to 1.
    world.setTranslation(core::vector3df(5, 0, 0));
    world.setScale(core::vector3df(2, 2, 2));
    view.buildCameraLookAtMatrixLH(core::vector3df(0, 0, -10), core::vector3df(0, 0, 0), core::vector3df(0, 1, 0));
    projection.buildProjectionMatrixPerspectiveFovLH(1.0f, 1.333f, 1.0f, 100.0f);
    driver->setTransform(video::ETS_WORLD, world);
    driver->setTransform(video::ETS_VIEW, view);
    driver->setTransform(video::ETS_PROJECTION, projection);
    MyShaderCallBack2_light_tex callback(device, sun, driver);
    CgProgramRecord vp, fp;
    // Only the vertex program gets parameter names; the fragment record stays as constructed.
    FillProgram(vp, {"mWorldViewProj", "mWorld", "mInvWorld"});
    FakeCgServices services;
    CGprogram v = &vp, f = &fp;
    callback.SetShaderConstants(&services, nullptr, nullptr, v, f, video::SMaterial());
    // The rightmost matrix acts first: world, then view, then projection. The comparison below is
    // exact and in storage order, so a transposed or reordered product fails.
    const core::matrix4 wvp = projection * view * world;
    EXPECT_EQ(services.to("mWorldViewProj")[0].values, std::vector<float>(wvp.pointer(), wvp.pointer() + 16));
    core::matrix4 inverse;
    ASSERT_TRUE(world.getInverse(inverse));
    EXPECT_EQ(services.to("mInvWorld")[0].values, std::vector<float>(inverse.pointer(), inverse.pointer() + 16));

    // A zero scale has no inverse: the world matrix goes out as its own inverse.
    core::matrix4 flat;
    flat.setScale(core::vector3df(1, 0, 1));
    driver->setTransform(video::ETS_WORLD, flat);
    // Index 0 below picks the first send under a name, so the sends of the first call must go or
    // they would be compared again.
    services.sends.clear();
    callback.SetShaderConstants(&services, nullptr, nullptr, v, f, video::SMaterial());
    EXPECT_EQ(services.to("mInvWorld")[0].values, services.to("mWorld")[0].values);
}

TEST_F(ShadersGL, AMissingFileCostsItsIdAndGivesZero)
{
    char pattern[] = "/tmp/shaders_gl_XXXXXX";
    // mkdtemp replaces the X's in place, so pattern must be a writable array, and dir points into
    // it.
    const char* dir = mkdtemp(pattern);
    ASSERT_NE(dir, nullptr);
    const std::string root = dir;
    // Copies the shader folder and removes one file from the copy, leaving the source tree
    // untouched. The && chain stops at the first failing step and returns non-zero.
    ASSERT_EQ(std::system(("mkdir -p " + root + "/data/shaders/cg && cp " MARONT_SOURCE_DIR
                           "/data/shaders/cg/* " + root + "/data/shaders/cg/ && rm " + root +
                           "/data/shaders/cg/smoke.cg").c_str()),
              0);
    // Setup opens its files by relative path, so from here it reads the copy.
    ASSERT_EQ(chdir(root.c_str()), 0);
    adv_cg_shaders = false;
    testing::internal::CaptureStdout();
    SetupShaders(device, driver, video::EDT_OPENGL, smgr, camera, sun);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Cg: cannot read program file data/shaders/cg/smoke.cg"), std::string::npos) << out;
    EXPECT_EQ(smokeMaterial, 0);
    // One unreadable file must not stop the rest: these programs still get ids, and with
    // oceanFixMaterial at 40 transpObjMaterial must be 42.
    EXPECT_GT(oceanFixMaterial, 0);
    EXPECT_EQ(transpObjMaterial, oceanFixMaterial + 2);
    // The process still stands in the deleted folder; TearDown leaves it through the absolute
    // savedDir.
    EXPECT_EQ(std::system(("rm -rf " + root).c_str()), 0);
}

namespace {
//! Sends "gain" to the fragment program: the value the test sets.
class GainCallback : public IrrCg::ICgShaderConstantSetCallBack
{
public:
    void SetShaderConstants(IrrCg::ICgServices* services, const CGeffect&, const CGpass&, const CGprogram&,
                            const CGprogram& fragment, const video::SMaterial&) override
    {
        services->setParameter1f(cgGetNamedParameter(fragment, "gain"), gain);
    }
    // Read anew at each call, so a test can change it between two draws without registering the
    // material again.
    float gain = 1.0f;
};

//! The red, green and blue of the pixel at the screen's centre after drawing the quad.
void DrawAndRead(video::IVideoDriver* driver, CScreenQuad& quad, unsigned char pixel[4])
{
    driver->beginScene(true, true, video::SColor(255, 0, 0, 0));
    quad.Render(driver);
    glReadBuffer(GL_BACK);
    glReadPixels(128, 96, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    driver->endScene();
}
}  // namespace

// The layer binds a sampler whose name ends in a digit to that texture layer: tex3 samples
// layer 3, not layer 0. A value sent through the callback reaches the program and changes what
// it draws.
TEST_F(ShadersGL, ASamplersDigitPicksItsLayerAndASentValueChangesTheOutput)
{
    char pattern[] = "/tmp/shaders_gl_XXXXXX";
    const char* dir = mkdtemp(pattern);
    ASSERT_NE(dir, nullptr);
    const std::string file = std::string(dir) + "/layers.cg";
    FILE* f = std::fopen(file.c_str(), "w");
    ASSERT_NE(f, nullptr);
    // Both stages live in one file, parted by VERTEX and FRAGMENT, and share the varying uv. The
    // vertex stage passes positions through without a matrix, as the quad is given in screen
    // space.
    std::fputs("varying vec2 uv;\n"
               "#ifdef VERTEX\n"
               "void main_v() { gl_Position = vec4(gl_Vertex.xy, 0.0, 1.0); uv = gl_MultiTexCoord0.xy; }\n"
               "#endif\n"
               "#ifdef FRAGMENT\n"
               "uniform sampler2D tex3;\n"
               "uniform float gain;\n"
               "void main_f() { gl_FragColor = vec4(texture2D(tex3, uv).rgb * gain, 1.0); }\n"
               "#endif\n",
               f);
    std::fclose(f);

    IrrCg::ICgProgrammingServices* services =
        IrrCg::createCgProgrammingServices(device, false, false, CG_IMMEDIATE_PARAMETER_SETTING);
    ASSERT_NE(services, nullptr);
    GainCallback callback;
    testing::internal::CaptureStdout();
    // The same file is named twice with different entry points. Output is captured so that a
    // compile message can be shown if no id comes back.
    const s32 material = services->addCgShaderMaterialFromFiles(CG_SOURCE, file.c_str(), "main_v", "arbvp1", "vs_2_0",
                                                                file.c_str(), "main_f", "arbfp1", "ps_2_0", &callback,
                                                                video::EMT_SOLID, nullptr);
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_GT(material, 0) << out;

    auto solid = [&](const char* name, video::SColor colour) {
        video::IImage* image = driver->createImage(video::ECF_A8R8G8B8, core::dimension2du(8, 8));
        image->fill(colour);
        video::ITexture* t = driver->addTexture(name, image);
        image->drop();
        return t;
    };
    CScreenQuad quad(true, false);
    // A GLSL sampler that nobody sets reads unit 0, so blue there exposes a missing binding, while
    // layer 3 holds the expected red.
    quad.material.setTexture(0, solid("blue", video::SColor(255, 10, 10, 250)));
    quad.material.setTexture(3, solid("red", video::SColor(255, 200, 10, 10)));
    quad.material.MaterialType = static_cast<video::E_MATERIAL_TYPE>(material);

    unsigned char full[4] = {}, half[4] = {};
    DrawAndRead(driver, quad, full);
    EXPECT_NEAR(full[0], 200, 3);  // layer 3's red, not layer 0's blue
    EXPECT_LT(full[2], 20);
    // Red 200 * 0.5 gives 100; the tolerance of 3 leaves room for rounding in the colour buffer.
    callback.gain = 0.5f;
    DrawAndRead(driver, quad, half);
    EXPECT_NEAR(half[0], 100, 3);  // the sent value halves the output
    EXPECT_LT(half[2], 20);

    // The test created these services itself, so it deletes them, while the callback and the
    // device they were given still exist.
    delete services;
    std::system(("rm -rf " + std::string(dir)).c_str());
}
