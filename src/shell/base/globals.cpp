/*
 * Defines the shared state for the frame loop, cameras, lights, textures and HUD, with its
 * starting values. Scene, texture and GUI pointers start null, so code that may run before they
 * are set has to test them, as UpdateDaylight does with sunLight.
 */
#include "shell/base/globals.h"

using namespace irr;

u32 currentTick = 0;
u32 lastPhysicsTime = 0;
u32 physicsStepsLeft = 0;
int openWindowDepth = 0;
bool quitGame = false;
bool saveStateOnExit = false;

bool freeCamera = false;
int viewNum = 0;
int lookBits = 0;
// Starts true, unlike the other view flags apart from useDynCam.
bool cameraJump = true;
bool useDynCam = true;
bool showMap = false;
scene::ICameraSceneNode* carCamera = nullptr;
scene::ICameraSceneNode* fpsCamera = nullptr;
scene::ICameraSceneNode* previewCamera = nullptr;
scene::ICameraSceneNode* lightCamera = nullptr;
scene::ICameraSceneNode* activeCamera = nullptr;
OffsetObject* carCameraOffset = nullptr;
OffsetObject* fpsCameraOffset = nullptr;
// Irrlicht's default matrix constructor makes an identity matrix, so these apply no offset or
// rotation until they are set.
core::matrix4 viewPointMatrix;
core::matrix4 viewTargetMatrix;
core::matrix4 headlightOffset;
core::matrix4 headlightTargetOffset;
core::matrix4 headlightMatrix;
core::matrix4 headlightTargetMatrix;
core::matrix4 headlightDirMatrix;

scene::ILightSceneNode* sceneLight = nullptr;
scene::ILightSceneNode* sunLight = nullptr;
scene::ISceneNode* skyDome = nullptr;
scene::IBillboardSceneNode* sunBillboard = nullptr;
// The empty braces set all four entries to null; the texture arrays below start the same way.
scene::IBillboardSceneNode* lensFlares[4] = {};

video::ITexture* smokeTexture = nullptr;
video::ITexture* smokeWaterTexture = nullptr;
video::ITexture* dirtTextures[DIRT_TEXTURE_COUNT] = {};
video::ITexture* motionDirTextures[4] = {};
video::ITexture* gearTextures[7] = {};
video::ITexture* reverseGearTexture = nullptr;
video::ITexture* mapMarkerTexture = nullptr;

// Points to a table of read-only strings held elsewhere; null means that no table has been chosen.
const char* const* backgroundPictures = nullptr;
gui::IGUIImage* backgroundImage = nullptr;
gui::IGUIImage* hudInfoImage = nullptr;
gui::IGUIImage* hudImage = nullptr;
gui::IGUIImage* crossImage = nullptr;
gui::IGUIStaticText* fpsText = nullptr;
gui::IGUIStaticText* polysText = nullptr;
gui::IGUIStaticText* buildText = nullptr;
gui::IGUIStaticText* introText = nullptr;
gui::IGUIStaticText* damageText = nullptr;
gui::IGUIStaticText* speedText = nullptr;
gui::IGUIStaticText* timeText = nullptr;

u32 screenWidth = 0;
u32 screenHeight = 0;
bool needPowerOfTwo = false;

// Starts empty, so its size must be checked before an entry is read.
core::array<SJoystickInfo> joystickInfo;
