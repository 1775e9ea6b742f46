/*
 * Feeds shader programs their uniform values at draw time. SetShaderConstants bundles the
 * services, both programs and the material into an SCall, then runs the member function chosen
 * when the object was built. That sequence calls small senders, which find parameters through the
 * PARAMS table and read current values from the driver, the scene, global settings and
 * shaderCarView. The driver's transforms must therefore be set before the callback runs.
 */
#include "effects/shader_callbacks.h"

#include <algorithm>
#include <cmath>

#include "shell/base/clocks.h"
#include "shell/base/globals.h"
#include "shell/base/settings.h"

using namespace irr;

namespace {

// Chooses which of the two programs Find searches: V the vertex program, F the fragment program.
enum EStage
{
    V,
    F
};

struct SParamInfo
{
    const char* name;
    EStage stage;
};

// Entries are indexed by EShaderParam, so both lists must keep the same order: SP_TICK is 16 and
// picks {"tick", V}. A new parameter needs its enum value and its entry at the same position, or
// later names shift.
const SParamInfo PARAMS[SP_COUNT] = {
    {"mWorldViewProj", V}, {"mWorld", V},       {"mInvWorld", V},    {"mTextureMatrix", V},
    {"mLightColor", V},    {"mLightPos", V},    {"eyePosition", V},  {"eyePositionF", F},
    {"shininess", V},      {"clight", F},       {"clightPos", F},    {"clightDir", F},
    {"day_multi", F},      {"ov_limit", F},     {"far_value", F},    {"etick", F},
    {"tick", V},           {"param", F},        {"param2", F},       {"shadowParam", F},
    {"shadowRes", F},      {"lightPos", F},     {"max_shadow", F},   {"coll_tick_x", V},
    {"coll_tick_y", V},    {"car_engine_x", V}, {"car_engine_y", V}, {"car_dirt", F},
    {"coll_tick", F},      {"depth", F},        {"car_speed", F},    {"sunPositionF", F},
    {"sunScaleF", F},
};

bool NoCar() { return false; }
float NoSpeed() { return 0.0f; }

}  // namespace

// The defaults are callable functions, so the senders can call through the view without null
// checks before the shell fills it in.
SShaderCarView shaderCarView = {NoCar, NoCar, NoSpeed};
video::ITexture* currentShadowMap = nullptr;

const char* ShaderParamName(EShaderParam p)
{
    // SP_COUNT and values outside the range give an empty name instead of reading past the table.
    return p >= 0 && p < SP_COUNT ? PARAMS[p].name : "";
}

// ---- the dictionary ---------------------------------------------------------------------------

CGparameter CShaderCallBack::Find(const SCall& c, EShaderParam p)
{
    // The handle is null when the program lacks the name. One object may serve materials with
    // different programs, so a stored handle is good just for the call that looked it up.
    handles[p] = cgGetNamedParameter(PARAMS[p].stage == V ? c.vertex : c.fragment, PARAMS[p].name);
    return handles[p];
}

void CShaderCallBack::Float(const SCall& c, EShaderParam p, float value)
{
    if (CGparameter h = Find(c, p))
        c.services->setParameter1f(h, value);
}

core::vector3df CShaderCallBack::CameraPosition() const
{
    scene::ISceneManager* smgr = device ? device->getSceneManager() : nullptr;
    scene::ICameraSceneNode* camera = smgr ? smgr->getActiveCamera() : nullptr;
    // Without a device, scene manager or active camera, the origin is used.
    return camera ? camera->getPosition() : core::vector3df(0, 0, 0);
}

void CShaderCallBack::WorldViewProj(const SCall& c)
{
    // The product is projection * view * world, which applies the world transform to a vertex
    // first. Changing the order of these multiplications changes the result.
    core::matrix4 m = driver->getTransform(video::ETS_PROJECTION);
    m *= driver->getTransform(video::ETS_VIEW);
    m *= driver->getTransform(video::ETS_WORLD);
    c.services->setMatrix(Find(c, SP_WORLD_VIEW_PROJ), m);
}

void CShaderCallBack::World(const SCall& c)
{
    c.services->setMatrix(Find(c, SP_WORLD), driver->getTransform(video::ETS_WORLD));
}

void CShaderCallBack::Transforms(const SCall& c)
{
    WorldViewProj(c);
    World(c);
    const core::matrix4& world = driver->getTransform(video::ETS_WORLD);
    core::matrix4 inverse;
    // A world matrix with a zero scale has no inverse; the world matrix itself is then sent, so
    // the parameter still gets a defined value.
    if (!world.getInverse(inverse))
        inverse = world;
    c.services->setMatrix(Find(c, SP_INV_WORLD), inverse);
}

void CShaderCallBack::TextureMatrix(const SCall& c)
{
    CGparameter h = Find(c, SP_TEXTURE_MATRIX);
    // Returning early saves the matrix products for programs that do not use the shadow lookup.
    if (!h)
        return;
    // The light camera's projection and view take the vertex into that camera's clip space.
    // Without a light camera, m starts as identity and the world matrix alone is sent.
    core::matrix4 m;
    if (lightCamera)
    {
        m = lightCamera->getProjectionMatrix();
        m *= lightCamera->getViewMatrix();
    }
    m *= driver->getTransform(video::ETS_WORLD);
    c.services->setMatrix(h, m);
}

void CShaderCallBack::Sun(const SCall& c)
{
    // Without a sun light, black and the origin are sent, replacing whatever an earlier draw left
    // in the programs.
    video::SColorf colour(0, 0, 0, 0);
    core::vector3df position;
    if (sunLight)
    {
        const video::SLight& light = sunLight->getLightData();
        colour = light.DiffuseColor;
        position = light.Position;
    }
    c.services->setParameter3f(Find(c, SP_LIGHT_COLOR), colour.r, colour.g, colour.b);
    c.services->setParameter3f(Find(c, SP_LIGHT_POS), position.X, position.Y, position.Z);
}

void CShaderCallBack::EyePosition(const SCall& c, bool withShininess)
{
    CGparameter h = Find(c, SP_EYE_POSITION);
    if (!h)
        return;
    const core::vector3df e = CameraPosition();
    c.services->setParameter3f(h, e.X, e.Y, e.Z);
    // Shininess is reached after the eye position was found, so a program that declares shininess
    // alone does not receive it.
    if (withShininess)
        Float(c, SP_SHININESS, 0.7f);
}

void CShaderCallBack::EyePositionF(const SCall& c)
{
    if (CGparameter h = Find(c, SP_EYE_POSITION_F))
    {
        const core::vector3df e = CameraPosition();
        c.services->setParameter3f(h, e.X, e.Y, e.Z);
    }
}

void CShaderCallBack::HeadlightGroup(const SCall& c)
{
    // clight acts as the switch: 1 with a car whose headlights are on, otherwise 0. When it is 0,
    // position and direction are not sent. exists() is tested first, so headlights() is not asked
    // without a car.
    if (shaderCarView.exists() && shaderCarView.headlights())
    {
        if (CGparameter pos = Find(c, SP_CLIGHT_POS))
        {
            const core::vector3df p = headlightMatrix.getTranslation();
            c.services->setParameter3f(pos, p.X, p.Y, p.Z);
            if (CGparameter dir = Find(c, SP_CLIGHT_DIR))
            {
                const core::vector3df d = headlightDirMatrix.getTranslation();
                c.services->setParameter3f(dir, d.X, d.Y, d.Z);
            }
        }
        Float(c, SP_CLIGHT, 1.0f);
    }
    else
    {
        Float(c, SP_CLIGHT, 0.0f);
    }
}

void CShaderCallBack::ShadowGroup(const SCall& c)
{
    if (shadows && currentShadowMap)
    {
        // The value carries both the switch and the driver: -1 for shadows on OpenGL, 1 for
        // shadows on other drivers, 0 for none. The map size is sent just when shadows are on.
        Float(c, SP_SHADOW_PARAM, driver_type == video::EDT_OPENGL ? -1.0f : 1.0f);
        Float(c, SP_SHADOW_RES, static_cast<float>(shadow_map_size));
    }
    else
    {
        Float(c, SP_SHADOW_PARAM, 0.0f);
    }
}

void CShaderCallBack::Collision(const SCall& c)
{
    // Sine and cosine of the same time move the offset round a circle of radius 0.02: time 0 gives
    // (0, 0.02). With no collision active both are 0, so no shake remains.
    const double t = collisionTime;
    Float(c, SP_COLL_TICK_X, collisionActive ? static_cast<float>(std::sin(t) * 0.02) : 0.0f);
    Float(c, SP_COLL_TICK_Y, collisionActive ? static_cast<float>(std::cos(t) * 0.02) : 0.0f);
}

void CShaderCallBack::Engine(const SCall& c)
{
    // The same circular motion at a tenth of the collision radius, with no on/off condition here.
    const double t = engineTick;
    Float(c, SP_CAR_ENGINE_X, static_cast<float>(std::sin(t) * 0.002));
    Float(c, SP_CAR_ENGINE_Y, static_cast<float>(std::cos(t) * 0.002));
}

void CShaderCallBack::LightCameraPos(const SCall& c)
{
    if (CGparameter h = Find(c, SP_LIGHT_CAMERA_POS))
    {
        const core::vector3df p = lightCamera ? lightCamera->getPosition() : core::vector3df(0, 0, 0);
        c.services->setParameter3f(h, p.X, p.Y, p.Z);
    }
}

void CShaderCallBack::SunPair(const SCall& c)
{
    CGparameter position = Find(c, SP_SUN_POSITION_F);
    CGparameter scale = Find(c, SP_SUN_SCALE_F);
    // Position and size are sent as a pair; if the program lacks either name, neither is set.
    if (!position || !sunBillboard)
        return;
    const core::vector3df p = sunBillboard->getPosition();
    const f32 w = sunBillboard->getSize().Width;
    core::vector3df d = CameraPosition() - p;
    // With the camera at the sun's position there is no direction to normalize; skipping the
    // division avoids dividing by zero.
    if (!core::equals(d.getLengthSQ(), 0.0f, 1e-8f))
        d /= d.getLength();
    // Moves the point from the billboard towards the camera by the billboard's width. A sun at (0,
    // 0, 100) of width 10 seen from the origin gives d = (0, 0, -1) and sends (0, 0, 90).
    const core::vector3df s = p + d * w;
    c.services->setParameter3f(position, s.X, s.Y, s.Z);
    c.services->setParameter1f(scale, w);
}

// ---- the roles ---------------------------------------------------------------------------------

void CShaderCallBack::SetShaderConstants(IrrCg::ICgServices* services, const CGeffect&, const CGpass&,
                                         const CGprogram& vertexProgram, const CGprogram& fragmentProgram,
                                         const video::SMaterial& material)
{
    (this->*sequence)(SCall{services, vertexProgram, fragmentProgram, material});
}

void CShaderCallBack::SmokeSends(const SCall& c)
{
    WorldViewProj(c);
    Float(c, SP_DAY_MULTI, dayMultiplier);
    // This value comes from the material being drawn, so materials sharing one callback object can
    // still differ.
    Float(c, SP_PARAM2, c.material.MaterialTypeParam2);
}

void CShaderCallBack::LitObject(const SCall& c, EEye eye)
{
    Transforms(c);
    Sun(c);
    // The three lit roles differ just in this step; a change elsewhere in the sequence reaches
    // them all.
    if (eye != EYE_NONE)
        EyePosition(c, eye == EYE_WITH_SHININESS);
    HeadlightGroup(c);
    Float(c, SP_DAY_MULTI, dayMultiplier);
    EyePositionF(c);
    Float(c, SP_OV_LIMIT, object_visibility_limit);
    Float(c, SP_ETICK, elapsedSeconds);
}

void CShaderCallBack::LightTexSends(const SCall& c) { LitObject(c, EYE_NONE); }
void CShaderCallBack::LightNotexSends(const SCall& c) { LitObject(c, EYE_WITHOUT_SHININESS); }
void CShaderCallBack::LightTexSSends(const SCall& c) { LitObject(c, EYE_WITH_SHININESS); }

void CShaderCallBack::TerrainSends(const SCall& c)
{
    Transforms(c);
    // This matrix and ShadowGroup below belong together: one gives the position in the light
    // camera's view, the other the shadow switch and map size.
    TextureMatrix(c);
    Sun(c);
    EyePosition(c, true);
    HeadlightGroup(c);
    Float(c, SP_DAY_MULTI, dayMultiplier);
    EyePositionF(c);
    ShadowGroup(c);
}

void CShaderCallBack::CarBody(const SCall& c, bool multipleRenderTargets)
{
    Transforms(c);
    TextureMatrix(c);
    Sun(c);
    EyePosition(c, true);
    Collision(c);
    Engine(c);
    if (multipleRenderTargets)
        HeadlightGroup(c);
    Float(c, SP_DAY_MULTI, dayMultiplier);
    if (!multipleRenderTargets)
        EyePositionF(c);
    LightCameraPos(c);
    ShadowGroup(c);
    Float(c, SP_FAR_VALUE, far_value);
    Float(c, SP_CAR_DIRT, dirtLevel);
}

void CShaderCallBack::CarBodySends(const SCall& c) { CarBody(c, false); }
void CShaderCallBack::CarBodyMrtSends(const SCall& c) { CarBody(c, true); }

void CShaderCallBack::TyreSends(const SCall& c)
{
    Transforms(c);
    Sun(c);
    EyePosition(c, true);
    // The tyres read the same collision clock as the car body, so both get the same offset. The
    // engine shake is left out, so it moves the body alone.
    Collision(c);
    Float(c, SP_DAY_MULTI, dayMultiplier);
    Float(c, SP_CAR_DIRT, dirtLevel);
}

namespace {
//! The screen pass's speed uniform for a car speed.
float ScreenSpeed(float carSpeed)
{
    // A car speed of 120 becomes 1, and 60 becomes 0.5. The sign is kept.
    return static_cast<float>(carSpeed / 120.0);
}
}  // namespace

bool MotionStreaksShow(float carSpeed)
{
    // The screen pass streaks a pixel when amount * 0.05 * |dir| reaches 0.0002, where amount is
    // at most the clamped speed and |dir| at most the square root of 2.
    const float speed = std::min(std::fabs(ScreenSpeed(carSpeed)), 1.5f);
    // The limit lies near a car speed of 0.34: 0.34 / 120 * 0.05 * 1.41422 is about 0.0002004 and
    // passes, while 0.33 gives about 0.0001945 and does not. Reversing counts too, because the
    // absolute value is used.
    return speed * 0.05f * 1.41422f >= 0.0002f;
}

void CShaderCallBack::ScreenSends(const SCall& c)
{
    // A running collision sends its time, which can be 0, so -1 marks that none is active.
    Float(c, SP_COLL_TICK, collisionActive ? collisionTime : -1.0f);
    Float(c, SP_DEPTH, depth_effect ? 1.0f : 0.0f);
    Float(c, SP_ETICK, elapsedSeconds);
    if (shaderCarView.exists())
        Float(c, SP_CAR_SPEED, ScreenSpeed(shaderCarView.speed()));
}

void CShaderCallBack::SkySends(const SCall& c)
{
    WorldViewProj(c);
    Float(c, SP_DAY_MULTI, dayMultiplier);
    EyePositionF(c);
}

void CShaderCallBack::DepthSends(const SCall& c)
{
    WorldViewProj(c);
    World(c);
}

void CShaderCallBack::OceanSends(const SCall& c)
{
    WorldViewProj(c);
    EyePosition(c, false);
    Float(c, SP_TICK, static_cast<float>(currentTick));
    Float(c, SP_DAY_MULTI, dayMultiplier);
}

// An empty sequence gives SetShaderConstants a valid function to call, so it needs no null check.
void CShaderCallBack::NoSends(const SCall&) {}

void CShaderCallBack::ShadowSends(const SCall& c)
{
    // The matrices are the driver's current ones, so they belong to whichever camera the shadow
    // pass has made active.
    WorldViewProj(c);
    World(c);
    LightCameraPos(c);
    Float(c, SP_FAR_VALUE, far_value);
    Float(c, SP_OV_LIMIT, object_visibility_limit);
    Float(c, SP_MAX_SHADOW, maxShadow);
}

void CShaderCallBack::TranspSends(const SCall& c)
{
    WorldViewProj(c);
    World(c);
    TextureMatrix(c);
    // MaterialTypeParam carries a per-material value to the fragment program, whereas the smoke
    // role uses MaterialTypeParam2.
    Float(c, SP_PARAM, c.material.MaterialTypeParam);
    HeadlightGroup(c);
    Float(c, SP_DAY_MULTI, dayMultiplier);
    EyePositionF(c);
    Float(c, SP_OV_LIMIT, object_visibility_limit);
    Float(c, SP_ETICK, elapsedSeconds);
    ShadowGroup(c);
}

void CShaderCallBack::DepthSunSends(const SCall& c)
{
    WorldViewProj(c);
    World(c);
    // Apart from this pair the role sends the same as DepthSends.
    SunPair(c);
}
