// The base room (src/shell/base): the settings, messages, data reading, fatal errors, fonts,
// clocks, the game-wide globals of the shell and the worker thread. Every room uses it; it
// includes no other room of the game, only the engine and the platform layer.
//
// Game-wide state of the game shell.
//
// The entry function owns the run: it creates the engine device, the physics world, the sound
// layer, the cameras, lights and HUD elements below, hands them to the subsystems at start-up
// and tears them down at shutdown. The frame loop drives the clocks and flags here; the other
// subsystems read them (the cameras and HUD elements) or set them (the quit and save flags).
#pragma once

#include <irrlicht.h>

struct OffsetObject;

// ---- frame loop state --------------------------------------------------------------------
extern irr::u32 currentTick;        //!< frame time in ms, taken at the start of each active frame
extern irr::u32 lastPhysicsTime;    //!< game time up to which the physics has been stepped
extern irr::u32 physicsStepsLeft;   //!< physics steps still to run in this frame (1 = last)
extern int openWindowDepth;         //!< open menu windows; non-zero pauses the game
extern bool quitGame;               //!< leave the frame loop at its next once-a-second block
extern bool saveStateOnExit;        //!< write (not delete) the automatic saved game at exit

// ---- cameras and views --------------------------------------------------------------------
extern bool freeCamera;             //!< the free (first-person) camera is in use
extern int viewNum;                 //!< base view of the chase camera: 0, 4 or 8
extern int lookBits;                //!< bit 0 look left, bit 1 look right, both look back
extern bool cameraJump;             //!< place the chase camera directly in the next frame
extern bool useDynCam;              //!< smoothed chase camera on
extern bool showMap;                //!< the overview map is shown
extern irr::scene::ICameraSceneNode* carCamera;
extern irr::scene::ICameraSceneNode* fpsCamera;
extern irr::scene::ICameraSceneNode* previewCamera;
extern irr::scene::ICameraSceneNode* lightCamera;
extern irr::scene::ICameraSceneNode* activeCamera;
extern OffsetObject* carCameraOffset;
extern OffsetObject* fpsCameraOffset;
extern irr::core::matrix4 viewPointMatrix;
extern irr::core::matrix4 viewTargetMatrix;
extern irr::core::matrix4 headlightOffset;
extern irr::core::matrix4 headlightTargetOffset;
extern irr::core::matrix4 headlightMatrix;
extern irr::core::matrix4 headlightTargetMatrix;
extern irr::core::matrix4 headlightDirMatrix;

// ---- lights and sky -----------------------------------------------------------------------
extern irr::scene::ILightSceneNode* sceneLight;
extern irr::scene::ILightSceneNode* sunLight;  //!< only made with the setting `shaders`
extern irr::scene::ISceneNode* skyDome;
extern irr::scene::IBillboardSceneNode* sunBillboard;
extern irr::scene::IBillboardSceneNode* lensFlares[4];

// ---- textures -----------------------------------------------------------------------------
constexpr int DIRT_TEXTURE_COUNT = 15;
extern irr::video::ITexture* smokeTexture;
extern irr::video::ITexture* smokeWaterTexture;
extern irr::video::ITexture* dirtTextures[DIRT_TEXTURE_COUNT];
extern irr::video::ITexture* motionDirTextures[4];
extern irr::video::ITexture* gearTextures[7];
extern irr::video::ITexture* reverseGearTexture;
extern irr::video::ITexture* mapMarkerTexture;

// ---- GUI elements -------------------------------------------------------------------------
constexpr int BACKGROUND_PICTURE_COUNT = 11;
extern const char* const* backgroundPictures;  //!< the 11 menu background pictures in use
extern irr::gui::IGUIImage* backgroundImage;
extern irr::gui::IGUIImage* hudInfoImage;
extern irr::gui::IGUIImage* hudImage;
extern irr::gui::IGUIImage* crossImage;
extern irr::gui::IGUIStaticText* fpsText;
extern irr::gui::IGUIStaticText* polysText;
extern irr::gui::IGUIStaticText* buildText;
extern irr::gui::IGUIStaticText* introText;  //!< shown with the menu background; this build shows none
extern irr::gui::IGUIStaticText* damageText;
extern irr::gui::IGUIStaticText* speedText;
extern irr::gui::IGUIStaticText* timeText;

extern irr::u32 screenWidth;
extern irr::u32 screenHeight;
extern bool needPowerOfTwo;  //!< render targets must be square powers of two

//! The joysticks found at start-up (activated once; the engine appends on every activation).
extern irr::core::array<irr::SJoystickInfo> joystickInfo;
