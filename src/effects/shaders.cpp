// The shader material table and its set-up: the capability gate, the shader services, the
// profile report, the shadow maps and the materials of the normal or the multiple-render-target
// path.
#include "effects/shaders.h"

#include <cstdio>
#include <memory>
#include <vector>

#include "effects/shader_callbacks.h"
#include "shell/base/settings.h"

using namespace irr;

// The numbers are E_MATERIAL_TYPE values held as int, so an id can later take a number that has no
// enumerator. A starting value survives wherever no shader replaces it: on all ids when
// SetupShaders leaves early, on transpSunMaterial after the normal path, and on depthMaterial and
// depthSunMaterial after the multiple-render-target path.
int skyMaterial = video::EMT_SOLID;
int shadowMaterial = video::EMT_SOLID;
int depthMaterial = video::EMT_SOLID;
int depthSunMaterial = video::EMT_SOLID;
int screenRttMaterial = video::EMT_SOLID;
int screenRttStillMaterial = video::EMT_SOLID;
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

// The driver owns these textures, since Irrlicht hands them out from addRenderTargetTexture and
// getTexture without passing on a reference, so they must not be dropped here.
video::ITexture* shadowMap = nullptr;
video::ITexture* shadowMap2 = nullptr;
video::ITexture* menuShadowTexture = nullptr;

video::ITexture* screenTarget = nullptr;
video::ITexture* screenTarget2 = nullptr;
video::ITexture* blurTarget = nullptr;
video::ITexture* depthTarget = nullptr;
core::array<video::IRenderTarget> mrtTargets;
core::array<video::IRenderTarget> mrtStillTargets;

IrrCg::ICgProgrammingServices* cgServices = nullptr;
bool shaderOptionsAvailable = true;

namespace {

// SShaderPlatform stores plain function pointers, which cannot hold a member function such as
// queryFeature, so this free function forwards the call.
bool DriverQueryFeature(video::IVideoDriver* driver, video::E_VIDEO_DRIVER_FEATURE feature)
{
    return driver->queryFeature(feature);
}

// Immediate parameter setting makes Cg pass a value on as soon as a callback sets it, with no
// separate update step before the draw.
IrrCg::ICgProgrammingServices* CreateKitServices(IrrlichtDevice* device)
{
    return IrrCg::createCgProgrammingServices(device, false, false, CG_IMMEDIATE_PARAMETER_SETTING);
}

//! The callback objects live until the program ends; the renderers only point at them.
std::vector<std::unique_ptr<IrrCg::ICgShaderConstantSetCallBack>>& CallbackObjects()
{
    // Growing the vector moves the unique_ptrs but not the objects they own, so raw pointers
    // handed out earlier stay valid. ReleaseShaders does not empty the list, and a second
    // SetupShaders adds a fresh set behind the old one.
    static std::vector<std::unique_ptr<IrrCg::ICgShaderConstantSetCallBack>> objects;
    return objects;
}

// Each instance has the same signature whatever T is, which lets CALLBACK_CLASSES keep them all as
// CallbackMaker pointers. T must have a constructor taking the device, the sun and the driver in
// that order.
template <typename T>
IrrCg::ICgShaderConstantSetCallBack* MakeCallback(IrrlichtDevice* device, scene::ILightSceneNode* sun,
                                                  video::IVideoDriver* driver)
{
    std::unique_ptr<T> object(new T(device, sun, driver));
    // Taken before the move, because the unique_ptr is null once the list owns the object.
    T* raw = object.get();
    CallbackObjects().push_back(std::move(object));
    return raw;
}

//! The two sets of materials: the normal path and the multiple-render-target path.
enum EShaderPath
{
    // The values are single bits so that a row can belong to both paths: PATH_BOTH is 1 | 2 = 3,
    // and a row marked PATH_MRT gives 2 & 1 = 0 on the normal path and is skipped there.
    PATH_NORMAL = 1,
    PATH_MRT = 2,
    PATH_BOTH = PATH_NORMAL | PATH_MRT
};

//! The callback roles, in the order a path makes their objects.
enum ECallbackRole
{
    // The values index both the rows of CALLBACK_CLASSES and the local array in
    // CreatePathMaterials, so a new role needs its table row at the same position. A forgotten
    // last row would still compile and read as null in both columns.
    CB_LIGHT_TEX,
    CB_LIGHT_TEX_S,
    CB_CAR_BODY,
    CB_TYRE,
    CB_NOTEX,
    CB_TERRAIN,
    CB_OCEAN,
    CB_SMOKE,
    CB_TRANSP,
    CB_ROAD,
    CB_SKY,
    CB_SHADOW,
    CB_SCREEN,
    CB_DEPTH,
    CB_DEPTH_SUN,
    CB_PALCA,
    // Must stay last: it equals the number of roles and sizes the arrays.
    CB_COUNT
};

using CallbackMaker = IrrCg::ICgShaderConstantSetCallBack* (*)(IrrlichtDevice*, scene::ILightSceneNode*,
                                                               video::IVideoDriver*);

//! The class of each role on the normal path and on the multiple-render-target path; null
//! where a path has no such role.
const CallbackMaker CALLBACK_CLASSES[CB_COUNT][2] = {
    {MakeCallback<MyShaderCallBack2_light_tex>, MakeCallback<MyShaderCallBack3_light_tex>},
    {MakeCallback<MyShaderCallBack2_light_tex_s>, MakeCallback<MyShaderCallBack3_light_tex_s>},
    {MakeCallback<MyShaderCallBack2_light_tex_s_car>, MakeCallback<MyShaderCallBack3_light_tex_s_car>},
    {MakeCallback<MyShaderCallBack2_light_tex_s_car_tyre>, MakeCallback<MyShaderCallBack3_light_tex_s_car_tyre>},
    {MakeCallback<MyShaderCallBack2_light_notex>, MakeCallback<MyShaderCallBack3_light_notex>},
    {MakeCallback<MyShaderCallBack2_light_2tex_2>, MakeCallback<MyShaderCallBack3_light_2tex_2>},
    {MakeCallback<MyShaderCallBack2_ocean>, MakeCallback<MyShaderCallBack3_ocean>},
    {MakeCallback<MyShaderCallBack2_tr_light>, MakeCallback<MyShaderCallBack3_tr_light>},
    {MakeCallback<MyShaderCallBack2_transp>, MakeCallback<MyShaderCallBack3_transp>},
    {MakeCallback<MyShaderCallBack2_road>, MakeCallback<MyShaderCallBack3_road>},
    {MakeCallback<MyShaderCallBack2_sky>, MakeCallback<MyShaderCallBack3_sky>},
    {MakeCallback<MyShaderCallBack2_shadow>, MakeCallback<MyShaderCallBack3_shadow>},
    {MakeCallback<MyShaderCallBack2_screenRTT>, MakeCallback<MyShaderCallBack3_screenRTT>},
    {MakeCallback<MyShaderCallBack2_depth>, nullptr},
    {MakeCallback<MyShaderCallBack2_depthSun>, nullptr},
    {MakeCallback<MyShaderCallBack2_palca>, MakeCallback<MyShaderCallBack3_palca>},
};

//! One row of the material table.
struct SMaterialRow
{
    // Points at the global that receives the new material number, so the table itself can stay
    // const.
    int* id;
    const char* file;
    // Handed to the services as the base material of the shader: T for the alpha-blended ones, S
    // for the opaque ones.
    video::E_MATERIAL_TYPE base;
    ECallbackRole callback;
    // Must not include a path on which the row's callback role is null in CALLBACK_CLASSES; that
    // is why the two depth rows are PATH_NORMAL.
    int paths;               //!< the paths that make it (EShaderPath bits)
    // Null means that the usual file name serves there too.
    const char* mrtD3d9File; //!< the file instead on the multiple-render-target path under Direct3D 9
};

const video::E_MATERIAL_TYPE S = video::EMT_SOLID, T = video::EMT_TRANSPARENT_ALPHA_CHANNEL;

//! The material table, in the creation order of both paths: each path makes its rows only.
const SMaterialRow MATERIALS[] = {
    {&lightTexMaterial, "light_tex.cg", T, CB_LIGHT_TEX, PATH_BOTH, nullptr},
    {&lightTexSMaterial, "light_tex_s.cg", T, CB_LIGHT_TEX_S, PATH_BOTH, nullptr},
    {&lightTexSCarMaterial, "light_tex_s_car.cg", S, CB_CAR_BODY, PATH_BOTH, nullptr},
    {&lightTexSCarTyreMaterial, "light_tex_s_car_tyre.cg", S, CB_TYRE, PATH_BOTH, nullptr},
    {&lightNotexMaterial, "light_notex.cg", T, CB_NOTEX, PATH_BOTH, nullptr},
    {&lightNotexCarMaterial, "light_notex_car.cg", S, CB_NOTEX, PATH_BOTH, nullptr},
    {&light2Tex2Material, "light_2tex_2.cg", S, CB_TERRAIN, PATH_BOTH, nullptr},
    {&oceanMaterial, "ocean.cg", T, CB_OCEAN, PATH_BOTH, nullptr},
    {&oceanFixMaterial, "ocean_fix.cg", T, CB_OCEAN, PATH_BOTH, nullptr},
    {&smokeMaterial, "smoke.cg", T, CB_SMOKE, PATH_BOTH, nullptr},
    {&transpObjMaterial, "transp_obj.cg", T, CB_TRANSP, PATH_BOTH, nullptr},
    {&roadMaterial, "road.cg", S, CB_ROAD, PATH_BOTH, nullptr},
    {&transpRoadMaterial, "transp_road.cg", T, CB_TRANSP, PATH_BOTH, nullptr},
    {&transpStatMaterial, "transp_stat.cg", T, CB_TRANSP, PATH_BOTH, nullptr},
    {&skyMaterial, "sky.cg", S, CB_SKY, PATH_BOTH, nullptr},
    {&shadowMaterial, "shadow.cg", S, CB_SHADOW, PATH_BOTH, nullptr},
    {&screenRttMaterial, "screen_rtt.cg", S, CB_SCREEN, PATH_BOTH, "screen_rtt_d3d9.cg"},
    {&depthMaterial, "depth.cg", S, CB_DEPTH, PATH_NORMAL, nullptr},
    {&depthSunMaterial, "depth_sun.cg", S, CB_DEPTH_SUN, PATH_NORMAL, nullptr},
    {&palcaMaterial, "palca.cg", T, CB_PALCA, PATH_BOTH, nullptr},
    {&transpSunMaterial, "transp_sun.cg", T, CB_TRANSP, PATH_MRT, nullptr},
    {&screenRttStillMaterial, "screen_rtt_still.cg", S, CB_SCREEN, PATH_BOTH, "screen_rtt_still_d3d9.cg"},
};

// Callers count through the table with the header's constant, so adding or removing a row without
// changing that constant stops the build.
static_assert(sizeof MATERIALS / sizeof MATERIALS[0] == SHADER_MATERIAL_COUNT, "one row per id");

//! Where a path's files lie and the Direct3D 9 profiles it compiles them for.
struct SPathFiles
{
    const char* folder;
    // Just the Direct3D profiles differ between the paths; the OpenGL ones, arbvp1 and arbfp1, are
    // fixed in the call in CreatePathMaterials.
    const char* d3dVertexProfile;
    const char* d3dFragmentProfile;
};

//! The callbacks of the path's roles, then its materials in table order.
void CreatePathMaterials(EShaderPath path, IrrlichtDevice* device, video::IVideoDriver* driver,
                         IrrCg::ICgProgrammingServices* services, scene::ILightSceneNode* sunLight)
{
    // Turns the path bit into an index for both CALLBACK_CLASSES and FILES: PATH_NORMAL (1) gives
    // 0 and PATH_MRT (2) gives 1. The argument has to be one single path, as PATH_BOTH would fall
    // into column 1.
    const int column = path == PATH_NORMAL ? 0 : 1;
    static const SPathFiles FILES[2] = {{"data/shaders/cg/", "vs_2_0", "ps_2_0"},
                                        {"data/shaders/cg_mrt/", "vs_3_0", "ps_3_0"}};
    const SPathFiles& files = FILES[column];
    IrrCg::ICgShaderConstantSetCallBack* callbacks[CB_COUNT] = {};
    // Objects are made per role and not per row, because rows share them: lightNotexMaterial and
    // lightNotexCarMaterial both use the one CB_NOTEX object. They must exist before the second
    // loop hands their addresses to the services. A role without a class on this path keeps its
    // null entry.
    for (int role = 0; role < CB_COUNT; ++role)
        if (CALLBACK_CLASSES[role][column])
            callbacks[role] = CALLBACK_CLASSES[role][column](device, sunLight, driver);
    for (const SMaterialRow& row : MATERIALS)
    {
        if (!(row.paths & path))
            continue;
        const bool d3d9File = path == PATH_MRT && driver_type == video::EDT_DIRECT3D9 && row.mrtD3d9File;
        // For the screen row on the multiple-render-target path this gives
        // data/shaders/cg_mrt/screen_rtt_d3d9.cg when the Direct3D 9 file is chosen, else
        // data/shaders/cg_mrt/screen_rtt.cg. One file holds both programs, so the name is passed
        // twice, with main_v and main_f as the entry points.
        const core::stringc file = core::stringc(files.folder) + (d3d9File ? row.mrtD3d9File : row.file);
        *row.id = services->addCgShaderMaterialFromFiles(
            CG_SOURCE, file.c_str(), "main_v", "arbvp1", files.d3dVertexProfile, file.c_str(), "main_f", "arbfp1",
            files.d3dFragmentProfile, callbacks[row.callback], row.base, nullptr);
    }
}

const char* const PROFILES[] = {"arbfp1", "arbvp1", "fp20",   "fp30",   "fp40",   "glslf",  "glslg",
                                "glslv",  "gp4",    "gp4fp",  "gp4gp",  "gp4vp",  "hlslf",  "hlslv",
                                "ps_1_1", "ps_1_2", "ps_1_3", "ps_2_0", "ps_2_x", "ps_3_0", "ps_4_0",
                                "vp20",   "vp30",   "vp40",   "vs_4_0", "gs_4_0"};

// Answers false when the kit has no Cg services object, so callers can treat that case like a
// missing profile.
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
        // The colon joins the name before padding, so that the column is 11 wide including it:
        // "arbfp1:" takes 7 characters, then 4 spaces, then 1 or 0.
        printf("%-11s%d\n", label.c_str(), ProfileSupported(services, profile) ? 1 : 0);
    }
}

// Passes only if the driver has all three features, and stops at the first one missing. It asks
// through shaderPlatform, so a replaced query also decides the gate. The array reference fixes the
// length at three, and a list of another size does not compile.
bool Gate(video::IVideoDriver* driver, const video::E_VIDEO_DRIVER_FEATURE (&features)[3])
{
    for (video::E_VIDEO_DRIVER_FEATURE f : features)
        if (!shaderPlatform.queryFeature(driver, f))
            return false;
    return true;
}

}  // namespace

int* ShaderMaterialId(int row)
{
    // Row 0 gives the address of lightTexMaterial and row 21 that of screenRttStillMaterial; -1
    // and 22 give null. Reordering MATERIALS changes which id a row number means.
    return row >= 0 && row < SHADER_MATERIAL_COUNT ? MATERIALS[row].id : nullptr;
}

SShaderPlatform DefaultShaderPlatform()
{
    return SShaderPlatform{DriverQueryFeature, CreateKitServices};
}

// Read at the time of each call, so a replacement has to be assigned before SetupShaders runs.
SShaderPlatform shaderPlatform = DefaultShaderPlatform();

// The steps depend on each other: the gate may switch the settings off, the services are needed
// for the profile tests and the materials, and the choice of path may clear adv_cg_shaders before
// any material is made. Exactly one path is built per call. The scene manager and the camera are
// accepted but not used.
void SetupShaders(IrrlichtDevice* device, video::IVideoDriver* driver, video::E_DRIVER_TYPE driverType,
                  scene::ISceneManager*, scene::ICameraSceneNode*, scene::ILightSceneNode* sunLight)
{
    // Capability gate.
    static const video::E_VIDEO_DRIVER_FEATURE d3d9[3] = {video::EVDF_HLSL, video::EVDF_PIXEL_SHADER_2_0,
                                                          video::EVDF_VERTEX_SHADER_2_0};
    static const video::E_VIDEO_DRIVER_FEATURE opengl[3] = {
        video::EVDF_ARB_GLSL, video::EVDF_ARB_FRAGMENT_PROGRAM_1, video::EVDF_ARB_VERTEX_PROGRAM_1};
    // Each driver type is tested against its own feature list, and a type other than these two is
    // not capable whatever it supports.
    const bool capable = (driverType == video::EDT_DIRECT3D9 && Gate(driver, d3d9)) ||
                         (driverType == video::EDT_OPENGL && Gate(driver, opengl));
    if (!capable)
    {
        // The settings themselves are cleared, so other code reading them sees shaders as off and
        // not merely as failed here.
        adv_cg_shaders = false;
        cg_shaders = false;
        shaders = false;
        shaderOptionsAvailable = false;
        return;
    }
    // Shaders are possible but not wanted: shaderOptionsAvailable keeps its value, and
    // adv_cg_shaders has no effect without cg_shaders.
    if (!cg_shaders)
        return;

    // Services and their profile report.
    cgServices = shaderPlatform.createServices(device);
    if (!cgServices)
    {
        printf("Cg: no shader services; the fixed-function materials stay\n");
        return;
    }
    PrintProfileReport(cgServices);

    // Shadow maps.
    if (shaderPlatform.queryFeature(driver, video::EVDF_RENDER_TO_TARGET))
    {
        if (shadows)
        {
            const core::dimension2du side(static_cast<u32>(shadow_map_size), static_cast<u32>(shadow_map_size));
            shadowMap = driver->addRenderTargetTexture(side, "RTT1", video::ECF_UNKNOWN);
            // The first map is the current one to begin with.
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

    // The multiple-render-target path when asked for and possible.
    if (adv_cg_shaders)
    {
        // Clearing the flag is the fallback: the next test then fails and control goes on to the
        // normal path. Direct3D 9 needs the extra check because this path's files are compiled for
        // ps_3_0 there, while OpenGL uses arbfp1 on both paths.
        if (!shaderPlatform.queryFeature(driver, video::EVDF_MULTIPLE_RENDER_TARGETS))
            adv_cg_shaders = false;
        else if (driverType == video::EDT_DIRECT3D9 && !ProfileSupported(cgServices, "ps_3_0"))
            adv_cg_shaders = false;
    }
    if (adv_cg_shaders)
    {
        // Both settings are forced on for this path, whatever they were before; the normal path
        // leaves them alone.
        depth_effect = true;
        use_screen_rtt = true;
        SetupMrtShaders(device, driver, cgServices, sunLight);
        return;
    }

    // The normal path.
    CreatePathMaterials(PATH_NORMAL, device, driver, cgServices, sunLight);
}

void SetupMrtShaders(IrrlichtDevice* device, video::IVideoDriver* driver, IrrCg::ICgProgrammingServices* services,
                     scene::ILightSceneNode* sunLight)
{
    CreatePathMaterials(PATH_MRT, device, driver, services, sunLight);
}

// Does nothing when no services exist, so it may be called after a set-up that left early, or
// twice. The material ids keep their shader numbers; they do not go back to the fixed-function
// values.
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
