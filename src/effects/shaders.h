// Shader effects: the material table, the shadow maps and the render targets of the passes.
//
// Every material-type id starts as a fixed-function engine material, so cars, tiles, roads and
// objects assign the same ids whether or not shaders are available; SetupShaders replaces them
// with shader materials where the driver allows.
#pragma once

#include <irrlicht.h>

#include "IrrCg.h"
#include "effects/shader_callbacks.h"

extern int skyMaterial;
extern int shadowMaterial;
extern int depthMaterial;
extern int depthSunMaterial;
extern int screenRttMaterial;
//! The screen pass without the motion streaks, for a car too slow for them to show.
extern int screenRttStillMaterial;
extern int palcaMaterial;
extern int transpSunMaterial;
extern int lightTexSCarMaterial;
extern int lightNotexCarMaterial;
extern int lightTexSCarTyreMaterial;
extern int smokeMaterial;
extern int roadMaterial;
extern int transpRoadMaterial;
extern int light2Tex2Material;
extern int oceanMaterial;
extern int oceanFixMaterial;
extern int lightTexSMaterial;
extern int lightTexMaterial;
extern int lightNotexMaterial;
extern int transpObjMaterial;
extern int transpStatMaterial;

//! How many ids the material table holds.
constexpr int SHADER_MATERIAL_COUNT = 22;
//! The id of a row of the material table (0 to SHADER_MATERIAL_COUNT - 1, in table order), for
//! code that saves and restores the whole table; null outside it.
int* ShaderMaterialId(int row);

extern irr::video::ITexture* shadowMap;
extern irr::video::ITexture* shadowMap2;
extern irr::video::ITexture* menuShadowTexture;

extern irr::video::ITexture* screenTarget;
extern irr::video::ITexture* screenTarget2;
extern irr::video::ITexture* blurTarget;
extern irr::video::ITexture* depthTarget;
//! The scene's targets on the multiple-render-target path: the colour, the bright parts and the
//! depth picture (distance and car mask, which only the motion streaks read).
extern irr::core::array<irr::video::IRenderTarget> mrtTargets;
//! The first two of them, for frames without streaks.
extern irr::core::array<irr::video::IRenderTarget> mrtStillTargets;

//! The shader services; null until SetupShaders makes them, null again after ReleaseShaders.
extern IrrCg::ICgProgrammingServices* cgServices;
//! The capability gate of SetupShaders passed (or has not run yet).
extern bool shaderOptionsAvailable;

//! What the set-up asks of the driver and of the shader kit; tests replace them with fakes.
struct SShaderPlatform
{
    bool (*queryFeature)(irr::video::IVideoDriver* driver, irr::video::E_VIDEO_DRIVER_FEATURE feature);
    IrrCg::ICgProgrammingServices* (*createServices)(irr::IrrlichtDevice* device);
};
extern SShaderPlatform shaderPlatform;
//! The real driver query and shader kit.
SShaderPlatform DefaultShaderPlatform();

//! Capability check, shader services, shadow maps and all shader materials; may throw.
void SetupShaders(irr::IrrlichtDevice* device, irr::video::IVideoDriver* driver,
                  irr::video::E_DRIVER_TYPE driverType, irr::scene::ISceneManager* smgr,
                  irr::scene::ICameraSceneNode* camera, irr::scene::ILightSceneNode* sunLight);

//! The materials of the multiple-render-target path; called by SetupShaders.
void SetupMrtShaders(irr::IrrlichtDevice* device, irr::video::IVideoDriver* driver,
                     IrrCg::ICgProgrammingServices* services, irr::scene::ILightSceneNode* sunLight);

//! Re-creates the render targets from the current settings.
void SetupRenderTargets(irr::video::IVideoDriver* driver);
//! Size of the screen-sized targets: the screen, or with `needPowerOfTwo` a square of 256
//! doubled until it is no smaller than the screen width.
irr::core::dimension2du RenderTargetSize(irr::u32 width, irr::u32 height, bool powerOfTwo);
//! Side of the blur target: 256 up to a screen width of 1280, else 512.
irr::u32 BlurTargetSide(irr::u32 width);

//! Releases the renderers the set-up made and deletes the services. The driver keeps the ids
//! listed until it is destroyed; no material of the table may be drawn afterwards.
void ReleaseShaders(irr::video::IVideoDriver* driver);
