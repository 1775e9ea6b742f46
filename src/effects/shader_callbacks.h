// Constant callbacks of the shader materials.
//
// Just before the engine draws a mesh buffer with a shader material, the material's callback
// looks its uniform parameters up by name in the material's vertex and fragment programs and
// sends their current values: transforms, sun light, camera position, day light, clocks, the
// player car's headlights, collision and engine shake, dirt and speed, shadow and visibility
// settings, and values carried by the material itself.
//
// One class per shader role and path: MyShaderCallBack2_<role> for the normal path,
// MyShaderCallBack3_<role> for the multiple-render-target path. The set-up makes one object of
// each and hands it to every material of its role; the objects live until the program ends.
// A call keeps nothing for the next: every name is looked up again and every value read at the
// time of the call. Five parameters (mWorldViewProj, mWorld, mInvWorld, mLightColor, mLightPos)
// are always sent, found or not (a set on a missing name changes nothing); every other one only
// when its program has it.
#pragma once

#include <irrlicht.h>

#include "IrrCg.h"

//! Every parameter name of the family.
enum EShaderParam
{
    SP_WORLD_VIEW_PROJ,
    SP_WORLD,
    SP_INV_WORLD,
    SP_TEXTURE_MATRIX,
    SP_LIGHT_COLOR,
    SP_LIGHT_POS,
    SP_EYE_POSITION,
    SP_EYE_POSITION_F,
    SP_SHININESS,
    SP_CLIGHT,
    SP_CLIGHT_POS,
    SP_CLIGHT_DIR,
    SP_DAY_MULTI,
    SP_OV_LIMIT,
    SP_FAR_VALUE,
    SP_ETICK,
    SP_TICK,
    SP_PARAM,
    SP_PARAM2,
    SP_SHADOW_PARAM,
    SP_SHADOW_RES,
    SP_LIGHT_CAMERA_POS,
    SP_MAX_SHADOW,
    SP_COLL_TICK_X,
    SP_COLL_TICK_Y,
    SP_CAR_ENGINE_X,
    SP_CAR_ENGINE_Y,
    SP_CAR_DIRT,
    SP_COLL_TICK,
    SP_DEPTH,
    SP_CAR_SPEED,
    SP_SUN_POSITION_F,
    SP_SUN_SCALE_F,
    SP_COUNT
};

//! The uniform name of a parameter ("mWorldViewProj", "lightPos", ...).
const char* ShaderParamName(EShaderParam p);

//! How the callbacks see the player's car; read at every call. Tests replace the functions.
struct SShaderCarView
{
    bool (*exists)();      //!< a player car exists
    bool (*headlights)();  //!< its headlights are on
    float (*speed)();      //!< its speed along its forward axis
};
//! What the callbacks read of the player's car; handed in by the shell at start-up. Until then
//! no car exists.
extern SShaderCarView shaderCarView;
//! The shadow map the callbacks send, or null; set by the shader set-up and the menus.
extern irr::video::ITexture* currentShadowMap;

//! Whether the screen pass's motion streaks can show at `carSpeed` (the car's speed, as
//! shaderCarView gives it): below this the longest streak stays within the sample it starts
//! from, and the screen pass without streaks draws the same picture.
bool MotionStreaksShow(float carSpeed);

//! Common part of every callback: the device, sun light and driver it was built with, one
//! handle per parameter name, the sending of the dictionary's values, and the sequence of sends
//! of each role. A member class names its role's sequence; the call runs it.
class CShaderCallBack : public IrrCg::ICgShaderConstantSetCallBack
{
public:
    void SetShaderConstants(IrrCg::ICgServices* services, const CGeffect& effect, const CGpass& pass,
                            const CGprogram& vertexProgram, const CGprogram& fragmentProgram,
                            const irr::video::SMaterial& material) override;

protected:
    //! The state of one call.
    struct SCall
    {
        IrrCg::ICgServices* services;
        CGprogram vertex;
        CGprogram fragment;
        const irr::video::SMaterial& material;
    };
    //! A role's sends, in their order.
    using Sequence = void (CShaderCallBack::*)(const SCall& c);

    CShaderCallBack(irr::IrrlichtDevice* device, irr::scene::ILightSceneNode* sunLight,
                    irr::video::IVideoDriver* driver, Sequence sequence)
        : device(device), sunLight(sunLight), driver(driver), sequence(sequence)
    {
    }

    CGparameter Find(const SCall& c, EShaderParam p);
    //! Sends the value when the program has the name.
    void Float(const SCall& c, EShaderParam p, float value);

    void Transforms(const SCall& c);  //!< mWorldViewProj, mWorld, mInvWorld
    void WorldViewProj(const SCall& c);
    void World(const SCall& c);
    void TextureMatrix(const SCall& c);
    void Sun(const SCall& c);  //!< mLightColor, mLightPos
    void EyePosition(const SCall& c, bool withShininess);
    void EyePositionF(const SCall& c);
    void HeadlightGroup(const SCall& c);
    void ShadowGroup(const SCall& c);
    void Collision(const SCall& c);  //!< coll_tick_x, coll_tick_y
    void Engine(const SCall& c);     //!< car_engine_x, car_engine_y
    void LightCameraPos(const SCall& c);
    void SunPair(const SCall& c);

    //! What a lit object sends before its headlight group.
    enum EEye
    {
        EYE_NONE,             //!< no eye position
        EYE_WITHOUT_SHININESS,
        EYE_WITH_SHININESS
    };
    //! The lit objects' sequence: transforms, sun, the eye as given, headlights, day light,
    //! eye for the fragments, visibility limit, clock.
    void LitObject(const SCall& c, EEye eye);
    //! The car body: the normal path sends eyePositionF, the other path the headlight group.
    void CarBody(const SCall& c, bool multipleRenderTargets);

    // The sequences of the roles.
    void SmokeSends(const SCall& c);
    void LightTexSends(const SCall& c);
    void LightNotexSends(const SCall& c);
    void LightTexSSends(const SCall& c);
    void TerrainSends(const SCall& c);  //!< the terrain's, and the road's
    void CarBodySends(const SCall& c);
    void CarBodyMrtSends(const SCall& c);
    void TyreSends(const SCall& c);
    void ScreenSends(const SCall& c);
    void SkySends(const SCall& c);
    void DepthSends(const SCall& c);
    void OceanSends(const SCall& c);
    void NoSends(const SCall& c);
    void ShadowSends(const SCall& c);
    void TranspSends(const SCall& c);
    void DepthSunSends(const SCall& c);

    irr::core::vector3df CameraPosition() const;

    irr::IrrlichtDevice* device;
    irr::scene::ILightSceneNode* sunLight;
    irr::video::IVideoDriver* driver;
    CGparameter handles[SP_COUNT] = {};

private:
    Sequence sequence;
};

//! A member class of the family: built with the device, the sun light and the driver; each call
//! runs the role's sequence.
#define MARONT_SHADER_MEMBER(name, sends)                                                              \
    class name : public CShaderCallBack                                                               \
    {                                                                                                 \
    public:                                                                                           \
        name(irr::IrrlichtDevice* device, irr::scene::ILightSceneNode* sunLight,                      \
             irr::video::IVideoDriver* driver)                                                        \
            : CShaderCallBack(device, sunLight, driver, &name::sends)                                 \
        {                                                                                             \
        }                                                                                             \
    }

// Normal path. The multiple-render-target twins below behave the same, except the car body.

//! smoke.cg
MARONT_SHADER_MEMBER(MyShaderCallBack2_tr_light, SmokeSends);
//! light_tex.cg
MARONT_SHADER_MEMBER(MyShaderCallBack2_light_tex, LightTexSends);
//! light_notex.cg and light_notex_car.cg
MARONT_SHADER_MEMBER(MyShaderCallBack2_light_notex, LightNotexSends);
//! light_tex_s.cg
MARONT_SHADER_MEMBER(MyShaderCallBack2_light_tex_s, LightTexSSends);
//! light_2tex_2.cg (terrain)
MARONT_SHADER_MEMBER(MyShaderCallBack2_light_2tex_2, TerrainSends);
//! light_tex_s_car.cg (car body): no headlights, with eyePositionF
MARONT_SHADER_MEMBER(MyShaderCallBack2_light_tex_s_car, CarBodySends);
//! light_tex_s_car_tyre.cg
MARONT_SHADER_MEMBER(MyShaderCallBack2_light_tex_s_car_tyre, TyreSends);
//! screen_rtt.cg (final screen quad)
MARONT_SHADER_MEMBER(MyShaderCallBack2_screenRTT, ScreenSends);
//! sky.cg
MARONT_SHADER_MEMBER(MyShaderCallBack2_sky, SkySends);
//! road.cg: the terrain's sequence
MARONT_SHADER_MEMBER(MyShaderCallBack2_road, TerrainSends);
//! depth.cg (normal path only)
MARONT_SHADER_MEMBER(MyShaderCallBack2_depth, DepthSends);
//! ocean.cg and ocean_fix.cg
MARONT_SHADER_MEMBER(MyShaderCallBack2_ocean, OceanSends);
//! palca.cg (blur and gauge quads): sends nothing
MARONT_SHADER_MEMBER(MyShaderCallBack2_palca, NoSends);
//! shadow.cg (shadow-map pass)
MARONT_SHADER_MEMBER(MyShaderCallBack2_shadow, ShadowSends);
//! transp_obj.cg, transp_road.cg, transp_stat.cg (and transp_sun.cg on the other path)
MARONT_SHADER_MEMBER(MyShaderCallBack2_transp, TranspSends);
//! depth_sun.cg (normal path only)
MARONT_SHADER_MEMBER(MyShaderCallBack2_depthSun, DepthSunSends);

// Multiple-render-target path.

#define MARONT_TWIN(role)                                                \
    class MyShaderCallBack3_##role : public MyShaderCallBack2_##role     \
    {                                                                    \
    public:                                                              \
        using MyShaderCallBack2_##role::MyShaderCallBack2_##role;        \
    }

MARONT_TWIN(tr_light);
MARONT_TWIN(light_tex);
MARONT_TWIN(light_notex);
MARONT_TWIN(light_tex_s);
MARONT_TWIN(light_2tex_2);
MARONT_TWIN(light_tex_s_car_tyre);
MARONT_TWIN(screenRTT);
MARONT_TWIN(sky);
MARONT_TWIN(road);
MARONT_TWIN(ocean);
MARONT_TWIN(palca);
MARONT_TWIN(shadow);
MARONT_TWIN(transp);
#undef MARONT_TWIN

//! light_tex_s_car.cg on this path: with headlights, without eyePositionF
MARONT_SHADER_MEMBER(MyShaderCallBack3_light_tex_s_car, CarBodyMrtSends);
#undef MARONT_SHADER_MEMBER
