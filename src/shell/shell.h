// The shell's top room (src/shell): the program's entry and start-up, the frame loop, the render
// passes, the HUD and the player car's view for them. It sits above every other room and calls
// them all; nothing includes it but the entry and its tests.
//
// The objects that live in the entry function for the whole run.
//
// The entry function creates them in its start-up order and hands them to the subsystems; no
// global holds them. The frame loop and the HUD read them through this record.
#pragma once

#include <irrlicht.h>

#include "shell/sound/game_sound.h"

struct NewtonWorld;
class CScreenQuad;
class eventreceiver_game;
class eventreceiver_menu;
class eventreceiver_dummy;

//! Where the speed gauge and its needles are drawn, worked out at start-up.
struct SGaugeGeometry
{
    irr::core::rect<irr::s32> rect;
    irr::core::vector2df speedCentre, speedRest;
    irr::core::vector2df revCentre, revRest;
};

//! The four full-screen quads, by their use.
enum EScreenQuad
{
    QUAD_COMPOSITION,   //!< the blur and composition quad of the screen effect
    QUAD_SPEED_NEEDLE,  //!< the speed gauge's needle
    QUAD_REV_NEEDLE,    //!< the rev counter's needle
    QUAD_GAUGE,         //!< the gauge picture, drawn with the shaders
    QUAD_COUNT
};

//! What the frame loop asks of the device and driver that a test must be able to decide: whether
//! the window is active, whether a scene could be begun, and the pacing sleep. Null members ask
//! the engine.
struct SFrameHooks
{
    bool (*windowActive)(irr::IrrlichtDevice* device) = nullptr;
    bool (*beginScene)(irr::video::IVideoDriver* driver, const irr::video::SColor& clear) = nullptr;
    //! The pacing sleep at the frame's end (the frame benchmark keeps it out of its timing).
    void (*pacingSleep)(irr::IrrlichtDevice* device, irr::u32 ms) = nullptr;
};

struct SShell
{
    irr::IrrlichtDevice* device = nullptr;
    irr::video::IVideoDriver* driver = nullptr;
    irr::scene::ISceneManager* smgr = nullptr;
    irr::gui::IGUIEnvironment* env = nullptr;
    NewtonWorld* world = nullptr;
    GameSoundEngine* soundEngine = nullptr;
    CScreenQuad* quads[QUAD_COUNT] = {};
    eventreceiver_game* gameReceiver = nullptr;
    eventreceiver_menu* menuReceiver = nullptr;
    eventreceiver_dummy* dummyReceiver = nullptr;
    SGaugeGeometry gauge;
    float cameraFovCos = 0.0f;  //!< cosine of the active camera's field of view, for the culling
    SFrameHooks hooks;
};
