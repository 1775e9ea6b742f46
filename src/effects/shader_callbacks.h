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
extern SShaderCarView shaderCarView;

//! Common part of every callback: the device, sun light and driver it was built with, one
//! handle per parameter name, and the sending of the dictionary's values.
class CShaderCallBack : public IrrCg::ICgShaderConstantSetCallBack
{
public:
    CShaderCallBack(irr::IrrlichtDevice* device, irr::scene::ILightSceneNode* sunLight,
                    irr::video::IVideoDriver* driver)
        : device(device), sunLight(sunLight), driver(driver)
    {
    }

protected:
    //! The state of one call.
    struct SCall
    {
        IrrCg::ICgServices* services;
        CGprogram vertex;
        CGprogram fragment;
        const irr::video::SMaterial& material;
    };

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
    //! The terrain's and the road's sequence.
    void TerrainSequence(const SCall& c);

    irr::core::vector3df CameraPosition() const;

    irr::IrrlichtDevice* device;
    irr::scene::ILightSceneNode* sunLight;
    irr::video::IVideoDriver* driver;
    CGparameter handles[SP_COUNT] = {};
};

#define MARONT_SET_SHADER_CONSTANTS                                                                      \
    void SetShaderConstants(IrrCg::ICgServices* services, const CGeffect& effect, const CGpass& pass,   \
                            const CGprogram& vertexProgram, const CGprogram& fragmentProgram,            \
                            const irr::video::SMaterial& material) override

// Normal path. The multiple-render-target twins below behave the same, except the car body.

//! smoke.cg
class MyShaderCallBack2_tr_light : public CShaderCallBack
{
public:
    using CShaderCallBack::CShaderCallBack;
    MARONT_SET_SHADER_CONSTANTS;
};
//! light_tex.cg
class MyShaderCallBack2_light_tex : public CShaderCallBack
{
public:
    using CShaderCallBack::CShaderCallBack;
    MARONT_SET_SHADER_CONSTANTS;
};
//! light_notex.cg and light_notex_car.cg
class MyShaderCallBack2_light_notex : public CShaderCallBack
{
public:
    using CShaderCallBack::CShaderCallBack;
    MARONT_SET_SHADER_CONSTANTS;
};
//! light_tex_s.cg
class MyShaderCallBack2_light_tex_s : public CShaderCallBack
{
public:
    using CShaderCallBack::CShaderCallBack;
    MARONT_SET_SHADER_CONSTANTS;
};
//! light_2tex_2.cg (terrain)
class MyShaderCallBack2_light_2tex_2 : public CShaderCallBack
{
public:
    using CShaderCallBack::CShaderCallBack;
    MARONT_SET_SHADER_CONSTANTS;
};
//! light_tex_s_car.cg (car body): no headlights, with eyePositionF
class MyShaderCallBack2_light_tex_s_car : public CShaderCallBack
{
public:
    using CShaderCallBack::CShaderCallBack;
    MARONT_SET_SHADER_CONSTANTS;
};
//! light_tex_s_car_tyre.cg
class MyShaderCallBack2_light_tex_s_car_tyre : public CShaderCallBack
{
public:
    using CShaderCallBack::CShaderCallBack;
    MARONT_SET_SHADER_CONSTANTS;
};
//! screen_rtt.cg (final screen quad)
class MyShaderCallBack2_screenRTT : public CShaderCallBack
{
public:
    using CShaderCallBack::CShaderCallBack;
    MARONT_SET_SHADER_CONSTANTS;
};
//! sky.cg
class MyShaderCallBack2_sky : public CShaderCallBack
{
public:
    using CShaderCallBack::CShaderCallBack;
    MARONT_SET_SHADER_CONSTANTS;
};
//! road.cg: the terrain's sequence
class MyShaderCallBack2_road : public CShaderCallBack
{
public:
    using CShaderCallBack::CShaderCallBack;
    MARONT_SET_SHADER_CONSTANTS;
};
//! depth.cg (normal path only)
class MyShaderCallBack2_depth : public CShaderCallBack
{
public:
    using CShaderCallBack::CShaderCallBack;
    MARONT_SET_SHADER_CONSTANTS;
};
//! ocean.cg and ocean_fix.cg
class MyShaderCallBack2_ocean : public CShaderCallBack
{
public:
    using CShaderCallBack::CShaderCallBack;
    MARONT_SET_SHADER_CONSTANTS;
};
//! palca.cg (blur and gauge quads): sends nothing
class MyShaderCallBack2_palca : public CShaderCallBack
{
public:
    using CShaderCallBack::CShaderCallBack;
    MARONT_SET_SHADER_CONSTANTS;
};
//! shadow.cg (shadow-map pass)
class MyShaderCallBack2_shadow : public CShaderCallBack
{
public:
    using CShaderCallBack::CShaderCallBack;
    MARONT_SET_SHADER_CONSTANTS;
};
//! transp_obj.cg, transp_road.cg, transp_stat.cg (and transp_sun.cg on the other path)
class MyShaderCallBack2_transp : public CShaderCallBack
{
public:
    using CShaderCallBack::CShaderCallBack;
    MARONT_SET_SHADER_CONSTANTS;
};
//! depth_sun.cg (normal path only)
class MyShaderCallBack2_depthSun : public CShaderCallBack
{
public:
    using CShaderCallBack::CShaderCallBack;
    MARONT_SET_SHADER_CONSTANTS;
};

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
class MyShaderCallBack3_light_tex_s_car : public CShaderCallBack
{
public:
    using CShaderCallBack::CShaderCallBack;
    MARONT_SET_SHADER_CONSTANTS;
};
