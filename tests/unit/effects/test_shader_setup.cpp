// Shader set-up: the capability gate, the path chosen, the materials made in table order with
// their files, callbacks and base types, the profile report, the shadow maps and the release.
// The null device stands in for the driver; its features and the shader kit are fakes.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

#include "effects/shader_callbacks.h"
#include "effects/shaders.h"
#include "fake_cg.h"
#include "shell/base/settings.h"

using namespace irr;

namespace {

// One recorded call. The names are copied into strings, so they stay readable after the call; the
// callback pointer is kept to compare identity and class.
struct SCreation
{
    std::string vertexFile, vertexEntry, vertexGL, vertexD3D, fragmentFile, fragmentEntry, fragmentGL, fragmentD3D;
    IrrCg::ICgShaderConstantSetCallBack* callback;
    video::E_MATERIAL_TYPE base;
    s32 id;
};

//! Records every creation; ids count up from 40; files in `failing` fail (0, id used up).
class FakeProgrammingServices : public IrrCg::ICgProgrammingServices
{
public:
    // The count lets a test see that ReleaseShaders really deleted the kit.
    ~FakeProgrammingServices() override { ++deleted; }
    IrrCg::ICgServices* getCgServices() override { return perDriver; }
    s32 addCgShaderMaterialFromFiles(CGenum, const char* vf, const char* ve, const char* vgl, const char* vd3d,
                                     const char* ff, const char* fe, const char* fgl, const char* fd3d,
                                     IrrCg::ICgShaderConstantSetCallBack* cb, video::E_MATERIAL_TYPE base,
                                     const char**) override
    {
        // The id is taken before the failure check, so a failed material still uses up a number
        // and those after it shift by one.
        const s32 id = next++;
        ids.push_back(id);
        // The fragment file alone decides; a failing entry must therefore be the whole path, such
        // as data/shaders/cg/smoke.cg.
        const bool fails = failing.count(ff) != 0;
        creations.push_back({vf, ve, vgl, vd3d, ff, fe, fgl, fd3d, cb, base, fails ? 0 : id});
        return fails ? 0 : id;
    }
    const core::array<s32>& getMaterialIds() const override { return ids; }

    // Static because SetupShaders makes the object and ReleaseShaders deletes it: the tests have
    // no instance to prepare beforehand or to read afterwards. SetUp empties all three.
    static int deleted;
    static std::vector<SCreation> creations;
    static std::set<std::string> failing;
    IrrCg::ICgServices* perDriver = nullptr;
    s32 next = 40;
    core::array<s32> ids;
};
int FakeProgrammingServices::deleted = 0;
std::vector<SCreation> FakeProgrammingServices::creations;
std::set<std::string> FakeProgrammingServices::failing;

// Behind the function pointers of shaderPlatform there is no place for fixture state, so what
// FakeQuery and FakeCreate use is kept at namespace scope and set again in SetUp.
std::set<video::E_VIDEO_DRIVER_FEATURE> features;
std::vector<video::E_VIDEO_DRIVER_FEATURE> asked;
FakeCgServices* perDriverServices = nullptr;
int created = 0;

bool FakeQuery(video::IVideoDriver*, video::E_VIDEO_DRIVER_FEATURE f)
{
    // Recorded before the answer, so refused queries count too and a test can compare the exact
    // sequence asked.
    asked.push_back(f);
    return features.count(f) != 0;
}

IrrCg::ICgProgrammingServices* FakeCreate(IrrlichtDevice*)
{
    ++created;
    auto* s = new FakeProgrammingServices();
    // Handed over before the kit is returned, so SetupShaders finds the services on its first call
    // to getCgServices.
    s->perDriver = perDriverServices;
    return s;
}

// A material id variable and the value it holds while no shader material has been made for it.
struct SFallback
{
    int* id;
    int value;
};
// Serves twice: ExpectFallbacks compares the ids with these values, and TearDown writes them back,
// as the ids are globals that would carry over to the next test. A new material id needs a row
// here for both.
const SFallback FALLBACKS[] = {
    {&lightTexMaterial, 13},  {&lightTexSMaterial, 13},   {&lightTexSCarMaterial, 11}, {&lightTexSCarTyreMaterial, 0},
    {&lightNotexMaterial, 0}, {&lightNotexCarMaterial, 0}, {&light2Tex2Material, 9},   {&oceanMaterial, 0},
    {&oceanFixMaterial, 0},   {&smokeMaterial, 13},       {&transpObjMaterial, 13},    {&roadMaterial, 0},
    {&transpRoadMaterial, 13}, {&transpStatMaterial, 13}, {&skyMaterial, 0},           {&shadowMaterial, 0},
    {&screenRttMaterial, 0},  {&depthMaterial, 0},        {&depthSunMaterial, 0},      {&palcaMaterial, 13},
    {&transpSunMaterial, 13}, {&screenRttStillMaterial, 0},
};

// The three features the gate wants for OpenGL. It asks for the fragment program before the vertex
// program, as the expected queries of the failed gate show.
const video::E_VIDEO_DRIVER_FEATURE GL_FEATURES[] = {video::EVDF_ARB_GLSL, video::EVDF_ARB_FRAGMENT_PROGRAM_1,
                                                     video::EVDF_ARB_VERTEX_PROGRAM_1};
const video::E_VIDEO_DRIVER_FEATURE D3D_FEATURES[] = {video::EVDF_HLSL, video::EVDF_PIXEL_SHADER_2_0,
                                                      video::EVDF_VERTEX_SHADER_2_0};

// The position in this list is the creation index, so the id of a material is 40 plus its place
// here: light_tex_s_car.cg at 2 gets 42. The list of base types in the test below runs parallel to
// it.
const char* const NORMAL_FILES[] = {
    "light_tex.cg", "light_tex_s.cg", "light_tex_s_car.cg", "light_tex_s_car_tyre.cg", "light_notex.cg",
    "light_notex_car.cg", "light_2tex_2.cg", "ocean.cg", "ocean_fix.cg", "smoke.cg", "transp_obj.cg", "road.cg",
    "transp_road.cg", "transp_stat.cg", "sky.cg", "shadow.cg", "screen_rtt.cg", "depth.cg", "depth_sun.cg",
    "palca.cg", "screen_rtt_still.cg"};

// Replaces the platform's two functions with the fakes, so the gate, the path choice and the
// material table run without a real shader kit.
class ShaderSetup : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(getcwd(savedDir, sizeof savedDir), nullptr);
        // Paths such as data/shaders/cg/ are relative, so the tests run from the source directory;
        // the old one is saved first and restored in TearDown.
        ASSERT_EQ(chdir(MARONT_SOURCE_DIR), 0);
        device = createDevice(video::EDT_NULL, core::dimension2du(320, 240));
        ASSERT_NE(device, nullptr);
        driver = device->getVideoDriver();
        ResetSettingsToDefaults();
        savedPlatform = shaderPlatform;
        shaderPlatform = SShaderPlatform{FakeQuery, FakeCreate};
        features.clear();
        asked.clear();
        FakeProgrammingServices::creations.clear();
        FakeProgrammingServices::failing.clear();
        FakeProgrammingServices::deleted = 0;
        created = 0;
        // A set fit for OpenGL with no ps_3_0 in it; a Direct3D test puts in its own.
        perDriver.profiles = {"arbvp1", "arbfp1", "glslv", "glslf"};
        perDriverServices = &perDriver;
        shaderOptionsAvailable = true;
        shadowMap = shadowMap2 = currentShadowMap = menuShadowTexture = nullptr;
    }

    void TearDown() override
    {
        // A kit still exists only if the test made one and did not release it; after
        // ReleaseShaders the pointer is null, so nothing is released twice. This comes before the
        // drop because the release is handed the driver.
        if (cgServices)
        {
            // ReleaseShaders prints a line, which is caught here to keep it out of the test
            // output.
            testing::internal::CaptureStdout();
            ReleaseShaders(driver);
            testing::internal::GetCapturedStdout();
        }
        for (const SFallback& f : FALLBACKS)
            *f.id = f.value;
        shaderPlatform = savedPlatform;
        shadowMap = shadowMap2 = currentShadowMap = menuShadowTexture = nullptr;
        ResetSettingsToDefaults();
        device->drop();
        ASSERT_EQ(chdir(savedDir), 0);
    }

    // Adds to the features already given and takes none away; SetUp is what empties the set.
    void Give(std::initializer_list<video::E_VIDEO_DRIVER_FEATURE> list)
    {
        for (video::E_VIDEO_DRIVER_FEATURE f : list)
            features.insert(f);
    }

    // Runs the set-up and returns what it printed, so an empty string means that no profile report
    // was written.
    std::string Setup(video::E_DRIVER_TYPE type)
    {
        testing::internal::CaptureStdout();
        SetupShaders(device, driver, type, device->getSceneManager(), nullptr, nullptr);
        return testing::internal::GetCapturedStdout();
    }

    static void ExpectFallbacks()
    {
        for (const SFallback& f : FALLBACKS)
            EXPECT_EQ(*f.id, f.value);
    }

    char savedDir[4096] = {};
    IrrlichtDevice* device = nullptr;
    video::IVideoDriver* driver = nullptr;
    SShaderPlatform savedPlatform{};
    // The kit only borrows this object through perDriverServices, so the kit must be released
    // before the fixture ends, which TearDown sees to.
    FakeCgServices perDriver;
};

}  // namespace

TEST_F(ShaderSetup, FailedGateClearsTheShaderSettingsQuietly)
{
    struct Case
    {
        video::E_DRIVER_TYPE type;
        std::vector<video::E_VIDEO_DRIVER_FEATURE> given;
        std::vector<video::E_VIDEO_DRIVER_FEATURE> asked;
    };
    // In each row the gate stops at the first refusal. Direct3D 9 without HLSL is asked one
    // question, and OpenGL without fragment programs is not asked about vertex programs, although
    // it has them. The software driver is turned away with no query at all, even with the full
    // OpenGL features.
    const Case cases[] = {
        {video::EDT_DIRECT3D9, {video::EVDF_PIXEL_SHADER_2_0, video::EVDF_VERTEX_SHADER_2_0}, {video::EVDF_HLSL}},
        {video::EDT_OPENGL,
         {video::EVDF_ARB_GLSL, video::EVDF_ARB_VERTEX_PROGRAM_1},
         {video::EVDF_ARB_GLSL, video::EVDF_ARB_FRAGMENT_PROGRAM_1}},
        {video::EDT_BURNINGSVIDEO, {GL_FEATURES[0], GL_FEATURES[1], GL_FEATURES[2]}, {}},
    };
    for (const Case& c : cases)
    {
        // The previous pass has cleared the shader settings, so they are set again; otherwise the
        // checks below would hold without the gate doing anything.
        ResetSettingsToDefaults();
        features = std::set<video::E_VIDEO_DRIVER_FEATURE>(c.given.begin(), c.given.end());
        asked.clear();
        shaderOptionsAvailable = true;
        EXPECT_EQ(Setup(c.type), "");
        EXPECT_EQ(asked, c.asked);
        EXPECT_FALSE(shaders);
        EXPECT_FALSE(cg_shaders);
        EXPECT_FALSE(adv_cg_shaders);
        EXPECT_FALSE(shaderOptionsAvailable);
        EXPECT_EQ(cgServices, nullptr);
        ExpectFallbacks();
    }
    // Checked after the loop, so it covers all three rows: a failed gate must not even create the
    // kit.
    EXPECT_EQ(created, 0);
}

TEST_F(ShaderSetup, CgShadersOffOnCapableHardwareMakesNothing)
{
    Give({GL_FEATURES[0], GL_FEATURES[1], GL_FEATURES[2]});
    // Here the user's setting says no while the hardware says yes. The options therefore stay
    // available and shaders stays on, unlike after a failed gate.
    cg_shaders = false;
    EXPECT_EQ(Setup(video::EDT_OPENGL), "");
    EXPECT_TRUE(shaderOptionsAvailable);
    EXPECT_TRUE(shaders);
    EXPECT_EQ(cgServices, nullptr);
    ExpectFallbacks();
    testing::internal::CaptureStdout();
    // Releasing without a kit must do nothing and print nothing.
    ReleaseShaders(driver);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(ShaderSetup, NormalPathMakesTwentyMaterialsInTableOrder)
{
    Give({GL_FEATURES[0], GL_FEATURES[1], GL_FEATURES[2], video::EVDF_RENDER_TO_TARGET});
    // Selects the first path by the setting; multiple render targets are not given either.
    adv_cg_shaders = false;
    const std::string out = Setup(video::EDT_OPENGL);
    // The profile report: a header and 26 lines padded to 11 characters.
    EXPECT_EQ(out.rfind("CG support:\narbfp1:    1\narbvp1:    1\nfp20:      0\n", 0), 0u);
    EXPECT_NE(out.find("\nglslv:     1\ngp4:       0\n"), std::string::npos);
    EXPECT_NE(out.find("\nps_3_0:    0\n"), std::string::npos);
    EXPECT_NE(out.find("\nvs_4_0:    0\ngs_4_0:    0\n"), std::string::npos);

    const std::vector<SCreation>& c = FakeProgrammingServices::creations;
    ASSERT_EQ(c.size(), 21u);
    std::set<IrrCg::ICgShaderConstantSetCallBack*> objects;
    for (size_t i = 0; i < c.size(); ++i)
    {
        const std::string path = std::string("data/shaders/cg/") + NORMAL_FILES[i];
        EXPECT_EQ(c[i].vertexFile, path);
        EXPECT_EQ(c[i].fragmentFile, path);
        EXPECT_EQ(c[i].vertexEntry, "main_v");
        EXPECT_EQ(c[i].fragmentEntry, "main_f");
        // Joining the four profiles checks them in one go: arbvp1, vs_2_0, arbfp1 and ps_2_0.
        EXPECT_EQ(c[i].vertexGL + c[i].vertexD3D + c[i].fragmentGL + c[i].fragmentD3D, "arbvp1vs_2_0arbfp1ps_2_0");
        objects.insert(c[i].callback);
    }
    // The 21 materials share 16 callback objects, which makes five reuses; the next lines pin four
    // of them, one each for light_notex and ocean and two for transp.
    EXPECT_EQ(objects.size(), 16u);
    EXPECT_EQ(c[4].callback, c[5].callback);    // light_notex serves both
    EXPECT_EQ(c[7].callback, c[8].callback);    // ocean serves both
    EXPECT_EQ(c[10].callback, c[12].callback);  // transp serves obj, road and stat
    EXPECT_EQ(c[10].callback, c[13].callback);
    // The casts make sure the classes of the first path were picked, not their twins from the
    // second.
    EXPECT_NE(dynamic_cast<MyShaderCallBack2_light_tex_s_car*>(c[2].callback), nullptr);
    EXPECT_NE(dynamic_cast<MyShaderCallBack2_tr_light*>(c[9].callback), nullptr);
    EXPECT_NE(dynamic_cast<MyShaderCallBack2_depthSun*>(c[18].callback), nullptr);
    EXPECT_NE(dynamic_cast<MyShaderCallBack2_palca*>(c[19].callback), nullptr);
    const video::E_MATERIAL_TYPE T = video::EMT_TRANSPARENT_ALPHA_CHANNEL, S = video::EMT_SOLID;
    // One base type for each entry of NORMAL_FILES, in the same order, so a file inserted there
    // needs its type inserted here.
    const video::E_MATERIAL_TYPE bases[21] = {T, T, S, S, T, S, S, T, T, T, T, S, T, T, S, S, S, S, S, T, S};
    for (int i = 0; i < 21; ++i)
        EXPECT_EQ(c[i].base, bases[i]) << NORMAL_FILES[i];

    // Ids in creation order: lightTexMaterial first, palcaMaterial last; transp_sun keeps 13.
    EXPECT_EQ(lightTexMaterial, 40);
    EXPECT_EQ(lightTexSCarMaterial, 42);
    EXPECT_EQ(light2Tex2Material, 46);
    EXPECT_EQ(depthMaterial, 57);
    EXPECT_EQ(palcaMaterial, 59);
    EXPECT_EQ(transpSunMaterial, 13);
    EXPECT_FALSE(use_screen_rtt);

    testing::internal::CaptureStdout();
    ReleaseShaders(driver);
    // The two numbers match lightTexMaterial and depthMaterial, here 40 and 57. On the path
    // without a depth material the second one is 0.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "release material renderes from 40 to 57\n");
    EXPECT_EQ(FakeProgrammingServices::deleted, 1);
    EXPECT_EQ(cgServices, nullptr);
}

TEST_F(ShaderSetup, AFailedMaterialGetsZeroAndStillUsesItsId)
{
    Give({GL_FEATURES[0], GL_FEATURES[1], GL_FEATURES[2]});
    adv_cg_shaders = false;
    FakeProgrammingServices::failing = {"data/shaders/cg/smoke.cg"};
    Setup(video::EDT_OPENGL);
    EXPECT_EQ(smokeMaterial, 0);
    // oceanFixMaterial is 48, the failed smoke material used up 49, and the next one gets 50.
    EXPECT_EQ(transpObjMaterial, oceanFixMaterial + 2);
}

TEST_F(ShaderSetup, MrtPathUnderOpenGL)
{
    Give({GL_FEATURES[0], GL_FEATURES[1], GL_FEATURES[2], video::EVDF_MULTIPLE_RENDER_TARGETS});
    // Both are switched off first, so finding them on afterwards shows that this path turns them
    // on by itself.
    use_screen_rtt = false;
    depth_effect = false;
    Setup(video::EDT_OPENGL);  // no ps_3_0 here: OpenGL does not ask for it
    EXPECT_TRUE(adv_cg_shaders);
    EXPECT_TRUE(depth_effect);
    EXPECT_TRUE(use_screen_rtt);
    const std::vector<SCreation>& c = FakeProgrammingServices::creations;
    // The 21 materials of the first path without depth and depth_sun, plus transp_sun: 21 - 2 + 1
    // = 20.
    ASSERT_EQ(c.size(), 20u);
    std::set<IrrCg::ICgShaderConstantSetCallBack*> objects;
    for (const SCreation& s : c)
    {
        EXPECT_EQ(s.fragmentFile.rfind("data/shaders/cg_mrt/", 0), 0u);
        EXPECT_EQ(s.vertexD3D + s.fragmentD3D, "vs_3_0ps_3_0");
        objects.insert(s.callback);
    }
    // Two fewer than on the first path, for the two depth callbacks; transp_sun adds none, because
    // it uses the transp object.
    EXPECT_EQ(objects.size(), 14u);
    // From here on the indices differ from NORMAL_FILES: with the two depth files gone, palca
    // follows the screen pass directly.
    EXPECT_EQ(c[16].fragmentFile, "data/shaders/cg_mrt/screen_rtt.cg");
    EXPECT_EQ(c[17].fragmentFile, "data/shaders/cg_mrt/palca.cg");
    EXPECT_EQ(c[18].fragmentFile, "data/shaders/cg_mrt/transp_sun.cg");
    EXPECT_EQ(c[18].callback, c[10].callback);
    EXPECT_EQ(c[19].fragmentFile, "data/shaders/cg_mrt/screen_rtt_still.cg");
    EXPECT_EQ(c[19].callback, c[16].callback);  // the screen pass's values for both twins
    EXPECT_NE(dynamic_cast<MyShaderCallBack3_light_tex_s_car*>(c[2].callback), nullptr);
    EXPECT_NE(dynamic_cast<MyShaderCallBack3_screenRTT*>(c[16].callback), nullptr);
    // No material is made for these two here, so they keep their fallback value of 0.
    EXPECT_EQ(depthMaterial, 0);
    EXPECT_EQ(depthSunMaterial, 0);
    // Creation index 18 on top of the first id, 40.
    EXPECT_EQ(transpSunMaterial, 58);

    testing::internal::CaptureStdout();
    ReleaseShaders(driver);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "release material renderes from 40 to 0\n");
}

TEST_F(ShaderSetup, Direct3D9MrtNeedsPixelShader3)
{
    Give({D3D_FEATURES[0], D3D_FEATURES[1], D3D_FEATURES[2], video::EVDF_MULTIPLE_RENDER_TARGETS});
    perDriver.driverType = video::EDT_DIRECT3D9;
    // Multiple render targets are available, but ps_3_0 is missing from the profiles, so the
    // set-up has to fall back to the first path with its 21 materials.
    perDriver.profiles = {"vs_2_0", "ps_2_0"};
    Setup(video::EDT_DIRECT3D9);
    EXPECT_FALSE(adv_cg_shaders);
    EXPECT_EQ(FakeProgrammingServices::creations.size(), 21u);
    // Calling TearDown and SetUp by hand gives the second half a new device and default settings
    // within one test; GoogleTest runs the final TearDown itself.
    TearDown();

    SetUp();
    // SetUp emptied the features, so they are given again. The driver type of perDriver still
    // holds from the first half, because SetUp resets only its profiles.
    Give({D3D_FEATURES[0], D3D_FEATURES[1], D3D_FEATURES[2], video::EVDF_MULTIPLE_RENDER_TARGETS});
    perDriver.profiles = {"vs_3_0", "ps_3_0"};
    driver_type = video::EDT_DIRECT3D9;
    const std::string out = Setup(video::EDT_DIRECT3D9);
    EXPECT_NE(out.find("\nps_3_0:    1\n"), std::string::npos);
    EXPECT_TRUE(adv_cg_shaders);
    ASSERT_EQ(FakeProgrammingServices::creations.size(), 20u);
    // The screen pass and its still twin have files of their own for Direct3D 9; they sit at the
    // same indices, 16 and 19, as under OpenGL.
    EXPECT_EQ(FakeProgrammingServices::creations[16].fragmentFile, "data/shaders/cg_mrt/screen_rtt_d3d9.cg");
    EXPECT_EQ(FakeProgrammingServices::creations[19].fragmentFile, "data/shaders/cg_mrt/screen_rtt_still_d3d9.cg");
}

TEST_F(ShaderSetup, ShadowTargetsAndTheMenuShadow)
{
    // Without render-to-texture nothing is made or loaded.
    Give({GL_FEATURES[0], GL_FEATURES[1], GL_FEATURES[2]});
    // The render-to-target feature is not given, so neither the shadow maps nor the menu picture
    // may appear, although the shader materials themselves can be made.
    Setup(video::EDT_OPENGL);
    EXPECT_EQ(menuShadowTexture, nullptr);
    EXPECT_EQ(shadowMap, nullptr);
    TearDown();

    // Shadows off: no targets, but the menu's shadow picture is loaded.
    SetUp();
    Give({GL_FEATURES[0], GL_FEATURES[1], GL_FEATURES[2], video::EVDF_RENDER_TO_TARGET});
    // With the feature present, the setting alone now holds back the shadow maps. The menu picture
    // depends on the feature and not on this setting, so it must still be there.
    shadows = false;
    Setup(video::EDT_OPENGL);
    EXPECT_EQ(shadowMap, nullptr);
    EXPECT_EQ(shadowMap2, nullptr);
    EXPECT_EQ(currentShadowMap, nullptr);
    EXPECT_NE(menuShadowTexture, nullptr);
}
