// Constant callbacks: what each member sends, in which order, under which conditions.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>

#include "effects/shader_callbacks.h"
#include "effects/shaders.h"
#include "fake_cg.h"
#include "shell/base/clocks.h"
#include "shell/base/globals.h"
#include "shell/base/settings.h"

using namespace irr;

namespace {

// These stand in for the game's car. shaderCarView holds plain function pointers, which can't
// capture a fixture, so the state behind them has to live at namespace scope. SetUp resets all
// three, so a test sets them in its body.
bool fakeCar = false;
bool fakeHeadlights = false;
float fakeSpeed = 0.0f;
bool FakeExists() { return fakeCar; }
bool FakeHeadlights() { return fakeHeadlights; }
float FakeSpeed() { return fakeSpeed; }

// Together with FRAGMENT_NAMES this is the full set FillAll registers. A name left out here would
// be looked up in vain by a callback, so a new vertex parameter has to be added before a list in
// Roles() can expect it.
const char* const VERTEX_NAMES[] = {"mWorldViewProj", "mWorld",      "mInvWorld",    "mTextureMatrix",
                                    "mLightColor",    "mLightPos",   "eyePosition",  "shininess",
                                    "tick",           "coll_tick_x", "coll_tick_y",  "car_engine_x",
                                    "car_engine_y"};
// Some of these appear in no list of Roles(): clightPos, clightDir, shadowRes, car_speed,
// sunPositionF and sunScaleF depend on state that SetUp switches off. Because they are registered
// anyway, their absence from a result shows that the condition held them back, not a missing
// parameter.
const char* const FRAGMENT_NAMES[] = {"eyePositionF", "clight",     "clightPos",  "clightDir", "day_multi",
                                      "ov_limit",     "far_value",  "etick",      "param",     "param2",
                                      "shadowParam",  "shadowRes",  "lightPos",   "max_shadow", "car_dirt",
                                      "coll_tick",    "depth",      "car_speed",  "sunPositionF", "sunScaleF"};

// Builds a small scene on the null device and gives every value the callbacks read a known number.
// A test changes a global or a parameter record, calls Run and inspects the recorded sends;
// nothing is drawn.
class ShaderCallbacks : public testing::Test
{
protected:
    void SetUp() override
    {
        device = createDevice(video::EDT_NULL, core::dimension2du(320, 240));
        ASSERT_NE(device, nullptr);
        driver = device->getVideoDriver();
        smgr = device->getSceneManager();
        // The camera stands at 1, 2, 3, which is the value expected for both eyePosition and
        // eyePositionF.
        scene::ICameraSceneNode* camera = smgr->addCameraSceneNode(nullptr, core::vector3df(1, 2, 3));
        smgr->setActiveCamera(camera);
        sun = smgr->addLightSceneNode(nullptr, core::vector3df(2, 150, 20), video::SColorf(0.5f, 0.6f, 0.7f, 1));
        // The light data gets the position directly, so the expected mLightPos of 2, 150, 20 does
        // not wait for the scene to be animated.
        sun->getLightData().Position = core::vector3df(2, 150, 20);
        lightCamera = smgr->addCameraSceneNode(nullptr, core::vector3df(10, 160, 30));
        // Adding a camera makes it the active one by default, so the light camera has just taken
        // over. Without this second call the eye position would come out as 10, 160, 30.
        smgr->setActiveCamera(camera);

        ResetSettingsToDefaults();
        // Saved before the fakes replace it, because shaderCarView is a global that outlives the
        // test; TearDown puts it back.
        savedCarView = shaderCarView;
        shaderCarView = SShaderCarView{FakeExists, FakeHeadlights, FakeSpeed};
        fakeCar = fakeHeadlights = false;
        fakeSpeed = 0.0f;
        collisionActive = false;
        collisionTime = 0.0f;
        // A negative engine clock still feeds the sine and cosine, so car_engine_x and
        // car_engine_y have non-zero expected values even in the resting scene.
        engineTick = -1.0f;
        dayMultiplier = 0.8f;
        elapsedSeconds = 12.5f;
        dirtLevel = 0.25f;
        maxShadow = 0.0f;
        currentShadowMap = nullptr;
        sunBillboard = nullptr;
        // Only the translations are used as expected values: 4, 5, 6 for clightPos and 0, -1, 7
        // for clightDir. They differ in each component, so swapping the two matrices would show.
        headlightMatrix.makeIdentity();
        headlightMatrix.setTranslation(core::vector3df(4, 5, 6));
        headlightDirMatrix.makeIdentity();
        headlightDirMatrix.setTranslation(core::vector3df(0, -1, 7));
        FillAll();
    }

    void TearDown() override
    {
        // The globals are cleared before the device goes, since the nodes and textures they point
        // to belong to it and would be left dangling.
        shaderCarView = savedCarView;
        lightCamera = nullptr;
        sunBillboard = nullptr;
        currentShadowMap = nullptr;
        // Gives back the one reference that createDevice returned; the driver, the scene manager
        // and the nodes are released with it.
        device->drop();
    }

    // Starts from cleared records, so the result is the full set of names whatever the records
    // held before.
    void FillAll()
    {
        cgClearProgramParameters(&vp);
        cgClearProgramParameters(&fp);
        for (const char* n : VERTEX_NAMES)
            cgAddProgramParameter(&vp, n);
        for (const char* n : FRAGMENT_NAMES)
            cgAddProgramParameter(&fp, n);
    }

    // Builds a new callback for each call, so nothing one call stores can reach the next. To test
    // an object that is used repeatedly, make it in the test and pass it to the other overload.
    template <typename T>
    std::vector<SSend> Run(video::SMaterial material = video::SMaterial())
    {
        T callback(device, sun, driver);
        return Run(callback, material);
    }

    std::vector<SSend> Run(IrrCg::ICgShaderConstantSetCallBack& callback, video::SMaterial material = video::SMaterial())
    {
        // A new recorder for each call keeps the returned list to the sends of this one call, in
        // the order they were made.
        FakeCgServices services;
        // A program handle here is just the address of a parameter record, which is how a test
        // decides the names that a callback will find.
        CGprogram v = &vp, f = &fp;
        callback.SetShaderConstants(&services, nullptr, nullptr, v, f, material);
        return services.sends;
    }

    // Keeps order and repeats, so comparing the result with a list also catches a value sent twice
    // or out of turn. A send on an empty handle shows up as an empty name.
    static std::vector<std::string> Names(const std::vector<SSend>& sends)
    {
        std::vector<std::string> out;
        for (const SSend& s : sends)
            out.push_back(s.name);
        return out;
    }
    // Returns each send of that name. An empty result means the parameter was not sent, and a size
    // check of one also rules out a double send, which is why tests look at the size as well as at
    // the first value.
    static std::vector<SSend> To(const std::vector<SSend>& sends, const std::string& name)
    {
        std::vector<SSend> out;
        for (const SSend& s : sends)
            if (s.name == name)
                out.push_back(s);
        return out;
    }

    // The fixture holds the only counted reference here, on the device. The other pointers are
    // borrowed from it and must not be dropped.
    IrrlichtDevice* device = nullptr;
    video::IVideoDriver* driver = nullptr;
    scene::ISceneManager* smgr = nullptr;
    scene::ILightSceneNode* sun = nullptr;
    CgProgramRecord vp, fp;
    SShaderCarView savedCarView{};
};

}  // namespace

namespace {
using Names_ = std::vector<std::string>;
using MakeCallback = std::function<IrrCg::ICgShaderConstantSetCallBack*(IrrlichtDevice*, scene::ILightSceneNode*,
                                                                        video::IVideoDriver*)>;
// Wraps a class in a factory so that unrelated callback types fit in one table. It relies on each
// class taking the same three constructor arguments. The returned object belongs to the caller,
// and the tests put it straight into a unique_ptr.
template <class T>
MakeCallback Maker()
{
    return [](IrrlichtDevice* d, scene::ILightSceneNode* l, video::IVideoDriver* v) { return new T(d, l, v); };
}

//! One role: its class on each path (null where the path has none) and the names it sends with
//! headlights and shadows off.
struct SRole
{
    // Used only in failure messages, where it tells which row went wrong.
    const char* role;
    // A nullptr in the table becomes an empty function, which tests as false. Calling it would
    // throw, so loops over the table check it first.
    MakeCallback normal, mrt;
    Names_ names;
};

// Joins the parts in the order given. That order matters, because the result is compared with the
// sends element by element.
Names_ Cat(std::initializer_list<Names_> parts)
{
    Names_ out;
    for (const Names_& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// The lists hold for the state SetUp leaves: no car, no collision, no sun billboard. A parameter
// that needs one of these is therefore missing from its row, such as car_speed for screenRTT. A
// change in the order of sends in a callback has to be repeated here.
std::vector<SRole> Roles()
{
    const Names_ transforms = {"mWorldViewProj", "mWorld", "mInvWorld"};
    // shininess stands directly after eyePosition because it is sent only along with it;
    // light_notex sends eyePosition alone and so spells its names out instead of using this list.
    const Names_ sunEye = {"mLightColor", "mLightPos", "eyePosition", "shininess"};
    // Twelve names: three transforms, the texture matrix, four for sun and eye, and four fragment
    // values. shadowParam comes last and is sent even with shadows off, then with the value 0.
    const Names_ terrain = Cat({transforms, {"mTextureMatrix"}, sunEye, {"clight", "day_multi", "eyePositionF", "shadowParam"}});
// Pastes the role into the class names of the two paths and yields two initialisers, one for
// normal and one for mrt. It fits only roles whose twins share a list, so the two car body classes
// get a row each, and depth and depthSun, used on one path only, are written out too.
#define BOTH(role) Maker<MyShaderCallBack2_##role>(), Maker<MyShaderCallBack3_##role>()
    return {
        {"tr_light", BOTH(tr_light), {"mWorldViewProj", "day_multi", "param2"}},
        {"light_tex", BOTH(light_tex),
         Cat({transforms, {"mLightColor", "mLightPos", "clight", "day_multi", "eyePositionF", "ov_limit", "etick"}})},
        {"light_notex", BOTH(light_notex),
         Cat({transforms,
              {"mLightColor", "mLightPos", "eyePosition", "clight", "day_multi", "eyePositionF", "ov_limit", "etick"}})},
        {"light_tex_s", BOTH(light_tex_s),
         Cat({transforms, sunEye, {"clight", "day_multi", "eyePositionF", "ov_limit", "etick"}})},
        {"light_2tex_2", BOTH(light_2tex_2), terrain},
        {"road", BOTH(road), terrain},
        {"car body, normal path", Maker<MyShaderCallBack2_light_tex_s_car>(), nullptr,
         Cat({transforms, {"mTextureMatrix"}, sunEye,
              {"coll_tick_x", "coll_tick_y", "car_engine_x", "car_engine_y", "day_multi", "eyePositionF", "lightPos",
               "shadowParam", "far_value", "car_dirt"}})},
        {"car body, multiple render targets", nullptr, Maker<MyShaderCallBack3_light_tex_s_car>(),
         Cat({transforms, {"mTextureMatrix"}, sunEye,
              {"coll_tick_x", "coll_tick_y", "car_engine_x", "car_engine_y", "clight", "day_multi", "lightPos",
               "shadowParam", "far_value", "car_dirt"}})},
        {"light_tex_s_car_tyre", BOTH(light_tex_s_car_tyre),
         Cat({transforms, sunEye, {"coll_tick_x", "coll_tick_y", "day_multi", "car_dirt"}})},
        {"screenRTT", BOTH(screenRTT), {"coll_tick", "depth", "etick"}},
        {"sky", BOTH(sky), {"mWorldViewProj", "day_multi", "eyePositionF"}},
        {"depth", Maker<MyShaderCallBack2_depth>(), nullptr, {"mWorldViewProj", "mWorld"}},
        {"ocean", BOTH(ocean), {"mWorldViewProj", "eyePosition", "tick", "day_multi"}},
        {"palca", BOTH(palca), {}},
        {"shadow", BOTH(shadow), {"mWorldViewProj", "mWorld", "lightPos", "far_value", "ov_limit", "max_shadow"}},
        {"transp", BOTH(transp),
         {"mWorldViewProj", "mWorld", "mTextureMatrix", "param", "clight", "day_multi", "eyePositionF", "ov_limit",
          "etick", "shadowParam"}},
        {"depthSun", Maker<MyShaderCallBack2_depthSun>(), nullptr, {"mWorldViewProj", "mWorld"}},
    };
#undef BOTH
}
}  // namespace

// Each member of both paths against the list of its role: a twin that sent another list, or
// the same list in another order, fails here whichever path it is on.
TEST_F(ShaderCallbacks, MembersOfBothPathsSendTheirListsInOrder)
{
    // The 17 rows give 30 callbacks: 13 roles on both paths and four rows with a single class. The
    // empty list of palca is a real expectation as well: that callback must send nothing.
    for (const SRole& r : Roles())
        for (int path = 0; path < 2; ++path)
        {
            const MakeCallback& make = path == 0 ? r.normal : r.mrt;
            if (!make)
                continue;
            // Run takes the object by reference and does not keep it, so the unique_ptr frees it
            // at the end of each pass.
            std::unique_ptr<IrrCg::ICgShaderConstantSetCallBack> callback(make(device, sun, driver));
            EXPECT_EQ(Names(Run(*callback)), r.names) << r.role << (path == 0 ? ", normal path" : ", second path");
        }
}

TEST_F(ShaderCallbacks, AlwaysSentParametersGoOutWithEmptyHandlesTheRestNeedTheirName)
{
    // With both records empty each lookup fails, so whatever still goes out is sent without
    // checking its handle. Of the twelve names road normally sends, five remain.
    cgClearProgramParameters(&vp);
    cgClearProgramParameters(&fp);
    const std::vector<SSend> sends = Run<MyShaderCallBack2_road>();
    ASSERT_EQ(sends.size(), 5u);  // three matrices, light colour and position; nothing else
    for (const SSend& s : sends)
        EXPECT_EQ(s.name, "");
    // A matrix counts 16 floats and a colour 3. Index 3 is the light colour here because
    // mTextureMatrix, which has that place in the full list, needs its name and has dropped out.
    EXPECT_EQ(sends[0].count, 16);
    EXPECT_EQ(sends[3].count, 3);
    // transp sends ten names when the records are full, but just two unconditionally, as it has no
    // light colour or position.
    EXPECT_TRUE(Run<MyShaderCallBack2_transp>().size() == 2u);
}

TEST_F(ShaderCallbacks, HeadlightGroup)
{
    struct Case
    {
        // The first two fields are the state of the car, fragment is what the program declares,
        // and expected lists the names beginning with clight in sending order.
        bool car, lights;
        std::initializer_list<const char*> fragment;
        std::vector<std::string> expected;
        float clight;
    };
    // The position and direction go out as a pair ahead of clight, and only with a car whose
    // lights are on. The second row declares clightDir without clightPos and gets neither, so the
    // pair hangs on clightPos. clight itself is sent in all four rows, as 1 or 0.
    const Case cases[] = {
        {true, true, {"clight", "clightPos", "clightDir"}, {"clightPos", "clightDir", "clight"}, 1.0f},
        {true, true, {"clight", "clightDir"}, {"clight"}, 1.0f},
        {true, false, {"clight", "clightPos", "clightDir"}, {"clight"}, 0.0f},
        {false, true, {"clight", "clightPos", "clightDir"}, {"clight"}, 0.0f},
    };
    for (const Case& c : cases)
    {
        fakeCar = c.car;
        fakeHeadlights = c.lights;
        // Replaces the fragment parameters only; the vertex record keeps its full set.
        FillProgram(fp, c.fragment);
        // One member from each path is run, so the headlight rule is checked on both.
        for (int member = 0; member < 2; ++member)
        {
            const std::vector<SSend> sends =
                member == 0 ? Run<MyShaderCallBack2_road>() : Run<MyShaderCallBack3_transp>();
            // Keeps the names that start with clight, which leaves the group's own order to
            // compare without the rest of the list.
            std::vector<std::string> got;
            for (const SSend& s : sends)
                if (s.name.rfind("clight", 0) == 0)
                    got.push_back(s.name);
            EXPECT_EQ(got, c.expected);
            ASSERT_EQ(To(sends, "clight").size(), 1u);
            EXPECT_EQ(To(sends, "clight")[0].values[0], c.clight);
            // True only for the first row. The values are the translations SetUp gave the two
            // headlight matrices.
            if (!To(sends, "clightPos").empty())
            {
                EXPECT_EQ(To(sends, "clightPos")[0].values, (std::vector<float>{4, 5, 6}));
                EXPECT_EQ(To(sends, "clightDir")[0].values, (std::vector<float>{0, -1, 7}));
            }
        }
    }
}

TEST_F(ShaderCallbacks, ShadowGroup)
{
    // Gives the rows a map that is not null; its size of 4 by 4 is not what shadowRes reports.
    video::ITexture* map = driver->addTexture(core::dimension2du(4, 4), "shadow");
    struct Case
    {
        bool shadowsOn;
        video::ITexture* texture;
        video::E_DRIVER_TYPE type;
        float param;
        bool res;
    };
    // Shadows count only when the setting is on and a map exists; otherwise shadowParam is 0 and
    // shadowRes is held back. When they count, the sign tells the drivers apart: -1 for OpenGL and
    // 1 for Direct3D 9.
    const Case cases[] = {
        {false, map, video::EDT_OPENGL, 0.0f, false},
        {true, nullptr, video::EDT_OPENGL, 0.0f, false},
        {true, map, video::EDT_OPENGL, -1.0f, true},
        {true, map, video::EDT_DIRECT3D9, 1.0f, true},
    };
    // An integer setting that is sent as the float 256, so shadowRes follows the setting and not
    // the texture.
    shadow_map_size = 256;
    for (const Case& c : cases)
    {
        shadows = c.shadowsOn;
        currentShadowMap = c.texture;
        driver_type = c.type;
        const std::vector<SSend> sends = Run<MyShaderCallBack2_light_2tex_2>();
        ASSERT_EQ(To(sends, "shadowParam").size(), 1u);
        EXPECT_EQ(To(sends, "shadowParam")[0].values[0], c.param);
        ASSERT_EQ(To(sends, "shadowRes").size(), c.res ? 1u : 0u);
        if (c.res)
            EXPECT_EQ(To(sends, "shadowRes")[0].values[0], 256.0f);
        // The group closes the list: shadowRes directly follows shadowParam when it is sent,
        // otherwise shadowParam is last.
        EXPECT_EQ(sends.back().name, c.res ? "shadowRes" : "shadowParam");
    }
}

TEST_F(ShaderCallbacks, ShininessOnlyAfterEyePosition)
{
    // The program does declare shininess here, yet it must not be sent, because the callback gets
    // to it only after finding eyePosition.
    FillProgram(vp, {"shininess"});
    EXPECT_TRUE(To(Run<MyShaderCallBack2_light_tex_s>(), "shininess").empty());
    EXPECT_TRUE(To(Run<MyShaderCallBack2_road>(), "shininess").empty());
    FillProgram(vp, {"shininess", "eyePosition"});
    const std::vector<SSend> sends = Run<MyShaderCallBack2_road>();
    ASSERT_EQ(To(sends, "shininess").size(), 1u);
    EXPECT_FLOAT_EQ(To(sends, "shininess")[0].values[0], 0.7f);
    EXPECT_EQ(To(sends, "eyePosition")[0].values, (std::vector<float>{1, 2, 3}));
    // These two send eyePosition but have no shininess of their own, so it stays away even though
    // both names are now declared.
    EXPECT_TRUE(To(Run<MyShaderCallBack2_light_notex>(), "shininess").empty());
    EXPECT_TRUE(To(Run<MyShaderCallBack2_ocean>(), "shininess").empty());
}

// The null driver keeps no transforms (its world, view and projection read as identity); the
// matrix products and the singular world matrix are checked on OpenGL (test_shaders_gl.cpp).
TEST_F(ShaderCallbacks, LightCameraAndSunLight)
{
    // Brings the camera's absolute position and its view matrix up to date, which a rendered frame
    // would normally do. The scene itself is not drawn.
    lightCamera->OnAnimate(0);
    lightCamera->render();
    const std::vector<SSend> sends = Run<MyShaderCallBack2_light_tex_s_car>();
    // With Irrlicht matrices the right-hand factor applies first, so this takes a point through
    // the view and then the projection. The comparison is exact, so the callback has to multiply
    // in the same order.
    const core::matrix4 texture = lightCamera->getProjectionMatrix() * lightCamera->getViewMatrix();
    EXPECT_EQ(To(sends, "mTextureMatrix")[0].values, std::vector<float>(texture.pointer(), texture.pointer() + 16));
    EXPECT_EQ(To(sends, "mLightColor")[0].values, (std::vector<float>{0.5f, 0.6f, 0.7f}));
    // Two parameters with similar names but different sources: mLightPos is the sun's position,
    // and lightPos is that of the light camera.
    EXPECT_EQ(To(sends, "mLightPos")[0].values, (std::vector<float>{2, 150, 20}));
    EXPECT_EQ(To(sends, "lightPos")[0].values, (std::vector<float>{10, 160, 30}));
    EXPECT_EQ(To(sends, "eyePosition")[0].values, (std::vector<float>{1, 2, 3}));

    // The camera the scene manager reports as active, not the game's own camera global.
    smgr->setActiveCamera(lightCamera);
    EXPECT_EQ(To(Run<MyShaderCallBack2_sky>(), "eyePositionF")[0].values, (std::vector<float>{10, 160, 30}));
}

TEST_F(ShaderCallbacks, CarClocksAndScreenValues)
{
    std::vector<SSend> sends = Run<MyShaderCallBack2_light_tex_s_car>();
    // Without a collision both offsets are exactly 0, whatever the collision clock says.
    EXPECT_EQ(To(sends, "coll_tick_x")[0].values[0], 0.0f);
    EXPECT_EQ(To(sends, "coll_tick_y")[0].values[0], 0.0f);
    // The engine clock is -1 from SetUp: sin(-1) * 0.002 is about -0.0016829 and cos(-1) * 0.002
    // about 0.0010806.
    EXPECT_NEAR(To(sends, "car_engine_x")[0].values[0], -0.0016829f, 1e-7);
    EXPECT_NEAR(To(sends, "car_engine_y")[0].values[0], 0.0010806f, 1e-7);
    EXPECT_EQ(To(sends, "car_dirt")[0].values[0], 0.25f);
    EXPECT_EQ(To(sends, "far_value")[0].values[0], far_value);

    // A collision at time 0 must differ from no collision: sin(0) * 0.02 is 0 for x, but cos(0) *
    // 0.02 gives 0.02 for y.
    collisionActive = true;
    collisionTime = 0.0f;
    sends = Run<MyShaderCallBack2_light_tex_s_car_tyre>();
    EXPECT_EQ(To(sends, "coll_tick_x")[0].values[0], 0.0f);
    EXPECT_FLOAT_EQ(To(sends, "coll_tick_y")[0].values[0], 0.02f);
    collisionTime = 12.0f;
    sends = Run<MyShaderCallBack2_screenRTT>();
    // The screen pass gets the raw clock, 12, where the car programs get its scaled sine and
    // cosine.
    EXPECT_EQ(To(sends, "coll_tick")[0].values[0], 12.0f);
    EXPECT_TRUE(To(sends, "car_speed").empty());  // no car

    // The clock stays at 12 on purpose, so the -1 expected below shows that the flag decides and
    // not the time.
    collisionActive = false;
    depth_effect = false;
    fakeCar = true;
    struct Speed { float speed, sent; };
    // The speed is divided by 120 and keeps its sign: 120 gives 1 and -60 gives -0.5.
    for (const Speed s : {Speed{120.0f, 1.0f}, Speed{-60.0f, -0.5f}})
    {
        fakeSpeed = s.speed;
        sends = Run<MyShaderCallBack3_screenRTT>();
        EXPECT_EQ(To(sends, "coll_tick")[0].values[0], -1.0f);
        EXPECT_EQ(To(sends, "depth")[0].values[0], 0.0f);
        EXPECT_EQ(To(sends, "etick")[0].values[0], 12.5f);
        EXPECT_FLOAT_EQ(To(sends, "car_speed")[0].values[0], s.sent);
    }
    depth_effect = true;
    EXPECT_EQ(To(Run<MyShaderCallBack2_screenRTT>(), "depth")[0].values[0], 1.0f);

    // The tick is an integer and goes out as a float without scaling.
    currentTick = 4321;
    EXPECT_EQ(To(Run<MyShaderCallBack2_ocean>(), "tick")[0].values[0], 4321.0f);
    maxShadow = 1.0f;
    EXPECT_EQ(To(Run<MyShaderCallBack2_shadow>(), "max_shadow")[0].values[0], 1.0f);
}

// Below about 0.339 units of speed either way no streak leaves the sample it starts from; from
// there on the screen pass with streaks is needed.
TEST(MotionStreaks, ShowFromTheSpeedWhereAStreakLeavesItsSample)
{
    // The pair -0.33 and 0.34 brackets the threshold closely, and the negative speeds show that
    // only the size of the speed counts. The function takes the speed as its argument, so no scene
    // is needed.
    struct Case { float speed; bool show; };
    for (const Case c : {Case{0.0f, false}, Case{0.2f, false}, Case{-0.33f, false}, Case{0.34f, true},
                         Case{-0.5f, true}, Case{40.0f, true}, Case{-300.0f, true}})
        EXPECT_EQ(MotionStreaksShow(c.speed), c.show) << c.speed;
}

TEST_F(ShaderCallbacks, SunPair)
{
    // Both sun names are declared, but without a billboard there is nothing to describe and only
    // the two matrices go out.
    EXPECT_EQ(Names(Run<MyShaderCallBack2_depthSun>()), (std::vector<std::string>{"mWorldViewProj", "mWorld"}));

    // Placed straight ahead of the camera, 100 units along z, so the shift touches one component
    // only: 103 - 80 = 23.
    sunBillboard = smgr->addBillboardSceneNode(nullptr, core::dimension2df(80, 80), core::vector3df(1, 2, 103));
    std::vector<SSend> sends = Run<MyShaderCallBack2_depthSun>();
    ASSERT_EQ(sends.size(), 4u);
    EXPECT_EQ(sends[2].name, "sunPositionF");
    EXPECT_EQ(sends[2].values, (std::vector<float>{1, 2, 23}));  // 80 units towards the camera at z 3
    EXPECT_EQ(sends[3].name, "sunScaleF");
    EXPECT_EQ(sends[3].values[0], 80.0f);

    sunBillboard->setPosition(core::vector3df(1, 2, 3));  // exactly at the camera: no direction
    // With zero distance the shift has no direction to follow, so the position must arrive
    // unchanged and finite.
    sends = Run<MyShaderCallBack2_depthSun>();
    EXPECT_EQ(To(sends, "sunPositionF")[0].values, (std::vector<float>{1, 2, 3}));

    // The pair hangs on sunPositionF alone. Declaring only sunScaleF sends neither, while
    // declaring only sunPositionF sends both.
    FillProgram(fp, {"sunScaleF"});
    EXPECT_EQ(Run<MyShaderCallBack2_depthSun>().size(), 2u);
    FillProgram(fp, {"sunPositionF"});
    sends = Run<MyShaderCallBack2_depthSun>();
    ASSERT_EQ(sends.size(), 4u);
    EXPECT_EQ(sends[3].name, "");  // sunScaleF goes out on its empty handle
}

TEST_F(ShaderCallbacks, MaterialValuesFollowTheDrawnMaterial)
{
    // The same object is run with two materials in a row. The second result must be 0.1, so the
    // parameter has to be read from the material on each call and not remembered from the first.
    MyShaderCallBack2_transp transp(device, sun, driver);
    video::SMaterial grass, leaves;
    grass.MaterialTypeParam = 0.5f;
    leaves.MaterialTypeParam = 0.1f;
    EXPECT_EQ(To(Run(transp, grass), "param")[0].values[0], 0.5f);
    EXPECT_EQ(To(Run(transp, leaves), "param")[0].values[0], 0.1f);

    MyShaderCallBack2_tr_light smoke(device, sun, driver);
    video::SMaterial puff;
    puff.MaterialTypeParam2 = 0.375f;
    EXPECT_EQ(To(Run(smoke, puff), "param2")[0].values[0], 0.375f);

    // One object serving two materials sends to the programs it is called with.
    MyShaderCallBack2_light_notex notex(device, sun, driver);
    // These records replace the fixture's for one call, made by hand because Run passes vp and fp
    // each time.
    CgProgramRecord otherVertex, otherFragment;
    FillProgram(otherVertex, {"mWorldViewProj"});
    FillProgram(otherFragment, {"day_multi"});
    FakeCgServices services;
    CGprogram v = &otherVertex, f = &otherFragment;
    notex.SetShaderConstants(&services, nullptr, nullptr, v, f, grass);
    // The four empty names are mWorld, mInvWorld, mLightColor and mLightPos, sent without a check
    // of their handles. The conditional ones, such as clight and etick, are missing because this
    // program does not declare them.
    EXPECT_EQ(services.names(), (std::vector<std::string>{"mWorldViewProj", "", "", "", "", "day_multi"}));
}

// With headlights, shadows, a collision, a running engine and a moving car, every member of both
// paths sends each value as the dictionary gives it for this scene (the matrices are checked
// apart). The car body keeps its difference: headlights only on the second path, eyePositionF
// only on the first.
TEST_F(ShaderCallbacks, MembersOfBothPathsSendTheDictionarysValues)
{
    // Switches on the conditions that the lists in Roles() leave off, so the optional parameters
    // are sent and their values checked too.
    fakeCar = fakeHeadlights = true;
    shadows = true;
    currentShadowMap = driver->addTexture(core::dimension2du(4, 4), "shadow");
    collisionActive = true;
    collisionTime = 3.0f;
    engineTick = 77.0f;
    fakeSpeed = 33.0f;
    currentTick = 4321;
    video::SMaterial m;
    m.MaterialTypeParam = 0.3f;
    m.MaterialTypeParam2 = 0.6f;
    // One map serves all the classes, because a name must carry the same value whoever sends it.
    // The expected numbers repeat the formulas: the collision clock 3 gives sin(3) * 0.02 for
    // coll_tick_x, and speed 33 gives 33 / 120 = 0.275 for car_speed.
    const std::map<std::string, std::vector<float>> dictionary = {
        {"day_multi", {0.8f}},
        {"etick", {12.5f}},
        {"ov_limit", {object_visibility_limit}},
        {"far_value", {far_value}},
        {"param", {0.3f}},
        {"param2", {0.6f}},
        {"clight", {1.0f}},
        {"clightPos", {4, 5, 6}},
        {"clightDir", {0, -1, 7}},
        {"shadowParam", {-1.0f}},
        {"shadowRes", {static_cast<float>(shadow_map_size)}},
        {"max_shadow", {0.0f}},
        {"car_dirt", {0.25f}},
        {"coll_tick", {3.0f}},
        {"coll_tick_x", {static_cast<float>(std::sin(3.0) * 0.02)}},
        {"coll_tick_y", {static_cast<float>(std::cos(3.0) * 0.02)}},
        {"car_engine_x", {static_cast<float>(std::sin(77.0) * 0.002)}},
        {"car_engine_y", {static_cast<float>(std::cos(77.0) * 0.002)}},
        {"depth", {0.0f}},
        {"car_speed", {33.0f / 120.0f}},
        {"tick", {4321.0f}},
        {"eyePosition", {1, 2, 3}},
        {"eyePositionF", {1, 2, 3}},
        {"shininess", {0.7f}},
        {"lightPos", {10, 160, 30}},
        {"mLightColor", {0.5f, 0.6f, 0.7f}},
        {"mLightPos", {2, 150, 20}},
    };
    for (const SRole& r : Roles())
        for (const MakeCallback& make : {r.normal, r.mrt})
        {
            if (!make)
                continue;
            std::unique_ptr<IrrCg::ICgShaderConstantSetCallBack> callback(make(device, sun, driver));
            const std::vector<SSend> sends = Run(*callback, m);
            for (const SSend& send : sends)
            {
                // A name without an entry is passed over, so a new parameter has its value checked
                // here only once it gets a row in the dictionary.
                const auto it = dictionary.find(send.name);
                if (send.count == 16 || it == dictionary.end())
                    continue;
                // Stops the test on a different length, since the loop below indexes both vectors
                // by the size of the first.
                ASSERT_EQ(send.values.size(), it->second.size()) << r.role << " " << send.name;
                for (size_t i = 0; i < send.values.size(); ++i)
                    EXPECT_NEAR(send.values[i], it->second[i], 1e-5f) << r.role << " " << send.name;
            }
        }
    // The loop checks only the values that were sent, so what each car body class leaves out has
    // to be checked separately.
    const std::vector<SSend> normal = Run<MyShaderCallBack2_light_tex_s_car>();
    const std::vector<SSend> mrt = Run<MyShaderCallBack3_light_tex_s_car>();
    EXPECT_TRUE(To(normal, "clight").empty());
    EXPECT_EQ(To(normal, "eyePositionF").size(), 1u);
    EXPECT_EQ(To(mrt, "clight")[0].values[0], 1.0f);
    EXPECT_EQ(To(mrt, "clightPos").size(), 1u);
    EXPECT_TRUE(To(mrt, "eyePositionF").empty());
}
