// The shader material table and its set-up: the capability gate, the shader services, the
// profile report, the shadow maps and the materials of the normal or the multiple-render-target
// path.
#include "effects/shaders.h"

#include <cstdio>
#include <memory>
#include <vector>

#include "effects/shader_callbacks.h"
#include "shell/settings.h"

using namespace irr;

int skyMaterial = video::EMT_SOLID;
int shadowMaterial = video::EMT_SOLID;
int depthMaterial = video::EMT_SOLID;
int depthSunMaterial = video::EMT_SOLID;
int screenRttMaterial = video::EMT_SOLID;
int palcaMaterial = video::EMT_TRANSPARENT_ALPHA_CHANNEL;
int transpSunMaterial = video::EMT_TRANSPARENT_ALPHA_CHANNEL;
int lightTexSCarMaterial = video::EMT_REFLECTION_2_LAYER;
int lightNotexCarMaterial = video::EMT_SOLID;
int lightTexSCarTyreMaterial = video::EMT_SOLID;
int smokeMaterial = video::EMT_TRANSPARENT_ALPHA_CHANNEL;
int roadMaterial = video::EMT_SOLID;
int transpRoadMaterial = video::EMT_TRANSPARENT_ALPHA_CHANNEL;
int light2Tex2Material = video::EMT_DETAIL_MAP;
int oceanMaterial = video::EMT_SOLID;
int oceanFixMaterial = video::EMT_SOLID;
int lightTexSMaterial = video::EMT_TRANSPARENT_ALPHA_CHANNEL;
int lightTexMaterial = video::EMT_TRANSPARENT_ALPHA_CHANNEL;
int lightNotexMaterial = video::EMT_SOLID;
int transpObjMaterial = video::EMT_TRANSPARENT_ALPHA_CHANNEL;
int transpStatMaterial = video::EMT_TRANSPARENT_ALPHA_CHANNEL;

video::ITexture* shadowMap = nullptr;
video::ITexture* shadowMap2 = nullptr;
video::ITexture* menuShadowTexture = nullptr;
video::ITexture* currentShadowMap = nullptr;

video::ITexture* screenTarget = nullptr;
video::ITexture* screenTarget2 = nullptr;
video::ITexture* blurTarget = nullptr;
video::ITexture* depthTarget = nullptr;
core::array<video::IRenderTarget> mrtTargets;

IrrCg::ICgProgrammingServices* cgServices = nullptr;
bool shaderOptionsAvailable = true;

namespace {

bool DriverQueryFeature(video::IVideoDriver* driver, video::E_VIDEO_DRIVER_FEATURE feature)
{
    return driver->queryFeature(feature);
}

IrrCg::ICgProgrammingServices* CreateKitServices(IrrlichtDevice* device)
{
    return IrrCg::createCgProgrammingServices(device, false, false, CG_IMMEDIATE_PARAMETER_SETTING);
}

//! The callback objects live until the program ends; the renderers only point at them.
std::vector<std::unique_ptr<IrrCg::ICgShaderConstantSetCallBack>>& CallbackObjects()
{
    static std::vector<std::unique_ptr<IrrCg::ICgShaderConstantSetCallBack>> objects;
    return objects;
}

template <typename T>
T* MakeCallback(IrrlichtDevice* device, scene::ILightSceneNode* sun, video::IVideoDriver* driver)
{
    std::unique_ptr<T> object(new T(device, sun, driver));
    T* raw = object.get();
    CallbackObjects().push_back(std::move(object));
    return raw;
}

//! One row of the material table.
struct SMaterialRow
{
    int* id;
    const char* file;
    video::E_MATERIAL_TYPE base;
    IrrCg::ICgShaderConstantSetCallBack* callback;
};

void CreateMaterials(IrrCg::ICgProgrammingServices* services, const char* folder, const char* d3dVertexProfile,
                     const char* d3dFragmentProfile, const SMaterialRow* rows, int count)
{
    for (int i = 0; i < count; ++i)
    {
        const core::stringc path = core::stringc(folder) + rows[i].file;
        *rows[i].id = services->addCgShaderMaterialFromFiles(
            CG_SOURCE, path.c_str(), "main_v", "arbvp1", d3dVertexProfile, path.c_str(), "main_f", "arbfp1",
            d3dFragmentProfile, rows[i].callback, rows[i].base, nullptr);
    }
}

const char* const PROFILES[] = {"arbfp1", "arbvp1", "fp20",   "fp30",   "fp40",   "glslf",  "glslg",
                                "glslv",  "gp4",    "gp4fp",  "gp4gp",  "gp4vp",  "hlslf",  "hlslv",
                                "ps_1_1", "ps_1_2", "ps_1_3", "ps_2_0", "ps_2_x", "ps_3_0", "ps_4_0",
                                "vp20",   "vp30",   "vp40",   "vs_4_0", "gs_4_0"};

bool ProfileSupported(IrrCg::ICgProgrammingServices* services, const char* profile)
{
    IrrCg::ICgServices* s = services->getCgServices();
    return s && s->isProfileSupported(profile);
}

void PrintProfileReport(IrrCg::ICgProgrammingServices* services)
{
    printf("CG support:\n");
    for (const char* profile : PROFILES)
    {
        const core::stringc label = core::stringc(profile) + ":";
        printf("%-11s%d\n", label.c_str(), ProfileSupported(services, profile) ? 1 : 0);
    }
}

bool Gate(video::IVideoDriver* driver, const video::E_VIDEO_DRIVER_FEATURE (&features)[3])
{
    for (video::E_VIDEO_DRIVER_FEATURE f : features)
        if (!shaderPlatform.queryFeature(driver, f))
            return false;
    return true;
}

}  // namespace

SShaderPlatform DefaultShaderPlatform()
{
    return SShaderPlatform{DriverQueryFeature, CreateKitServices};
}

SShaderPlatform shaderPlatform = DefaultShaderPlatform();

void SetupShaders(IrrlichtDevice* device, video::IVideoDriver* driver, video::E_DRIVER_TYPE driverType,
                  scene::ISceneManager*, scene::ICameraSceneNode*, scene::ILightSceneNode* sunLight)
{
    // 1. Capability gate.
    static const video::E_VIDEO_DRIVER_FEATURE d3d9[3] = {video::EVDF_HLSL, video::EVDF_PIXEL_SHADER_2_0,
                                                          video::EVDF_VERTEX_SHADER_2_0};
    static const video::E_VIDEO_DRIVER_FEATURE opengl[3] = {
        video::EVDF_ARB_GLSL, video::EVDF_ARB_FRAGMENT_PROGRAM_1, video::EVDF_ARB_VERTEX_PROGRAM_1};
    const bool capable = (driverType == video::EDT_DIRECT3D9 && Gate(driver, d3d9)) ||
                         (driverType == video::EDT_OPENGL && Gate(driver, opengl));
    if (!capable)
    {
        adv_cg_shaders = false;
        cg_shaders = false;
        shaders = false;
        shaderOptionsAvailable = false;
        return;
    }
    if (!cg_shaders)
        return;

    // 2. Services and their profile report.
    cgServices = shaderPlatform.createServices(device);
    if (!cgServices)
    {
        printf("Cg: no shader services; the fixed-function materials stay\n");
        return;
    }
    PrintProfileReport(cgServices);

    // 3. Shadow maps.
    if (shaderPlatform.queryFeature(driver, video::EVDF_RENDER_TO_TARGET))
    {
        if (shadows)
        {
            const core::dimension2du side(static_cast<u32>(shadow_map_size), static_cast<u32>(shadow_map_size));
            shadowMap = driver->addRenderTargetTexture(side, "RTT1", video::ECF_UNKNOWN);
            currentShadowMap = shadowMap;
            shadowMap2 = driver->addRenderTargetTexture(side, "RTT1", video::ECF_UNKNOWN);
        }
        else
        {
            shadowMap = shadowMap2 = currentShadowMap = nullptr;
        }
        menuShadowTexture = driver->getTexture("data/menu_textures/menu_shadow.png");
    }
    else
    {
        shadowMap = currentShadowMap = menuShadowTexture = nullptr;
    }

    // 4. The multiple-render-target path when asked for and possible.
    if (adv_cg_shaders)
    {
        if (!shaderPlatform.queryFeature(driver, video::EVDF_MULTIPLE_RENDER_TARGETS))
            adv_cg_shaders = false;
        else if (driverType == video::EDT_DIRECT3D9 && !ProfileSupported(cgServices, "ps_3_0"))
            adv_cg_shaders = false;
    }
    if (adv_cg_shaders)
    {
        depth_effect = true;
        use_screen_rtt = true;
        SetupMrtShaders(device, driver, cgServices, sunLight);
        return;
    }

    // 5. The normal path.
    auto* lightTex = MakeCallback<MyShaderCallBack2_light_tex>(device, sunLight, driver);
    auto* lightTexS = MakeCallback<MyShaderCallBack2_light_tex_s>(device, sunLight, driver);
    auto* carBody = MakeCallback<MyShaderCallBack2_light_tex_s_car>(device, sunLight, driver);
    auto* tyre = MakeCallback<MyShaderCallBack2_light_tex_s_car_tyre>(device, sunLight, driver);
    auto* notex = MakeCallback<MyShaderCallBack2_light_notex>(device, sunLight, driver);
    auto* terrain = MakeCallback<MyShaderCallBack2_light_2tex_2>(device, sunLight, driver);
    auto* ocean = MakeCallback<MyShaderCallBack2_ocean>(device, sunLight, driver);
    auto* smoke = MakeCallback<MyShaderCallBack2_tr_light>(device, sunLight, driver);
    auto* transp = MakeCallback<MyShaderCallBack2_transp>(device, sunLight, driver);
    auto* road = MakeCallback<MyShaderCallBack2_road>(device, sunLight, driver);
    auto* sky = MakeCallback<MyShaderCallBack2_sky>(device, sunLight, driver);
    auto* shadow = MakeCallback<MyShaderCallBack2_shadow>(device, sunLight, driver);
    auto* screen = MakeCallback<MyShaderCallBack2_screenRTT>(device, sunLight, driver);
    auto* depth = MakeCallback<MyShaderCallBack2_depth>(device, sunLight, driver);
    auto* depthSun = MakeCallback<MyShaderCallBack2_depthSun>(device, sunLight, driver);
    auto* palca = MakeCallback<MyShaderCallBack2_palca>(device, sunLight, driver);

    const video::E_MATERIAL_TYPE S = video::EMT_SOLID, T = video::EMT_TRANSPARENT_ALPHA_CHANNEL;
    const SMaterialRow rows[] = {
        {&lightTexMaterial, "light_tex.cg", T, lightTex},
        {&lightTexSMaterial, "light_tex_s.cg", T, lightTexS},
        {&lightTexSCarMaterial, "light_tex_s_car.cg", S, carBody},
        {&lightTexSCarTyreMaterial, "light_tex_s_car_tyre.cg", S, tyre},
        {&lightNotexMaterial, "light_notex.cg", T, notex},
        {&lightNotexCarMaterial, "light_notex_car.cg", S, notex},
        {&light2Tex2Material, "light_2tex_2.cg", S, terrain},
        {&oceanMaterial, "ocean.cg", T, ocean},
        {&oceanFixMaterial, "ocean_fix.cg", T, ocean},
        {&smokeMaterial, "smoke.cg", T, smoke},
        {&transpObjMaterial, "transp_obj.cg", T, transp},
        {&roadMaterial, "road.cg", S, road},
        {&transpRoadMaterial, "transp_road.cg", T, transp},
        {&transpStatMaterial, "transp_stat.cg", T, transp},
        {&skyMaterial, "sky.cg", S, sky},
        {&shadowMaterial, "shadow.cg", S, shadow},
        {&screenRttMaterial, "screen_rtt.cg", S, screen},
        {&depthMaterial, "depth.cg", S, depth},
        {&depthSunMaterial, "depth_sun.cg", S, depthSun},
        {&palcaMaterial, "palca.cg", T, palca},
    };
    CreateMaterials(cgServices, "data/shaders/cg/", "vs_2_0", "ps_2_0", rows, sizeof rows / sizeof rows[0]);
}

void SetupMrtShaders(IrrlichtDevice* device, video::IVideoDriver* driver, IrrCg::ICgProgrammingServices* services,
                     scene::ILightSceneNode* sunLight)
{
    auto* lightTex = MakeCallback<MyShaderCallBack3_light_tex>(device, sunLight, driver);
    auto* lightTexS = MakeCallback<MyShaderCallBack3_light_tex_s>(device, sunLight, driver);
    auto* carBody = MakeCallback<MyShaderCallBack3_light_tex_s_car>(device, sunLight, driver);
    auto* tyre = MakeCallback<MyShaderCallBack3_light_tex_s_car_tyre>(device, sunLight, driver);
    auto* notex = MakeCallback<MyShaderCallBack3_light_notex>(device, sunLight, driver);
    auto* terrain = MakeCallback<MyShaderCallBack3_light_2tex_2>(device, sunLight, driver);
    auto* ocean = MakeCallback<MyShaderCallBack3_ocean>(device, sunLight, driver);
    auto* smoke = MakeCallback<MyShaderCallBack3_tr_light>(device, sunLight, driver);
    auto* transp = MakeCallback<MyShaderCallBack3_transp>(device, sunLight, driver);
    auto* road = MakeCallback<MyShaderCallBack3_road>(device, sunLight, driver);
    auto* sky = MakeCallback<MyShaderCallBack3_sky>(device, sunLight, driver);
    auto* shadow = MakeCallback<MyShaderCallBack3_shadow>(device, sunLight, driver);
    auto* screen = MakeCallback<MyShaderCallBack3_screenRTT>(device, sunLight, driver);
    auto* palca = MakeCallback<MyShaderCallBack3_palca>(device, sunLight, driver);

    const video::E_MATERIAL_TYPE S = video::EMT_SOLID, T = video::EMT_TRANSPARENT_ALPHA_CHANNEL;
    const SMaterialRow rows[] = {
        {&lightTexMaterial, "light_tex.cg", T, lightTex},
        {&lightTexSMaterial, "light_tex_s.cg", T, lightTexS},
        {&lightTexSCarMaterial, "light_tex_s_car.cg", S, carBody},
        {&lightTexSCarTyreMaterial, "light_tex_s_car_tyre.cg", S, tyre},
        {&lightNotexMaterial, "light_notex.cg", T, notex},
        {&lightNotexCarMaterial, "light_notex_car.cg", S, notex},
        {&light2Tex2Material, "light_2tex_2.cg", S, terrain},
        {&oceanMaterial, "ocean.cg", T, ocean},
        {&oceanFixMaterial, "ocean_fix.cg", T, ocean},
        {&smokeMaterial, "smoke.cg", T, smoke},
        {&transpObjMaterial, "transp_obj.cg", T, transp},
        {&roadMaterial, "road.cg", S, road},
        {&transpRoadMaterial, "transp_road.cg", T, transp},
        {&transpStatMaterial, "transp_stat.cg", T, transp},
        {&skyMaterial, "sky.cg", S, sky},
        {&shadowMaterial, "shadow.cg", S, shadow},
        {&screenRttMaterial, driver_type == video::EDT_DIRECT3D9 ? "screen_rtt_d3d9.cg" : "screen_rtt.cg", S, screen},
        {&palcaMaterial, "palca.cg", T, palca},
        {&transpSunMaterial, "transp_sun.cg", T, transp},
    };
    CreateMaterials(services, "data/shaders/cg_mrt/", "vs_3_0", "ps_3_0", rows, sizeof rows / sizeof rows[0]);
}

void ReleaseShaders(video::IVideoDriver*)
{
    if (!cgServices)
        return;
    printf("release material renderes from %d to %d\n", lightTexMaterial, depthMaterial);
    // The services hold each renderer they registered, and only those; deleting them releases
    // that hold once. The driver keeps its own listing and releases it when it is destroyed.
    delete cgServices;
    cgServices = nullptr;
}
