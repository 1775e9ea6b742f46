#include "effects/shaders.h"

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

// The shader materials are not built yet: the fixed-function materials above stay, the shader
// paths are switched off, and no render target is made.
void SetupShaders(IrrlichtDevice*, video::IVideoDriver*, video::E_DRIVER_TYPE, scene::ISceneManager*,
                  scene::ICameraSceneNode*, scene::ILightSceneNode*)
{
    cg_shaders = false;
    adv_cg_shaders = false;
}

void ReleaseShaders(video::IVideoDriver*) {}
