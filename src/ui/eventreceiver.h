// The input receivers: driving, menus, and one that swallows everything.
//
// Exactly one receiver is installed in the device at a time: the driving receiver while no
// menu window is open, the menu receiver while one is. The menu receiver installs itself when
// its first window opens (keeping the receiver it replaced in `partner`) and puts that one back
// when its last window closes. The entry function makes the three, pairs the driving and the
// menu receiver as each other's `partner`, installs the swallowing one for a moment at start-up
// and deletes all three at shutdown. The frame loop calls the installed receiver's
// RenderPreview after the shadow pass and its DrawOverlay after the GUI is drawn; only the menu
// receiver draws anything. Every pointer a receiver keeps is borrowed.
#pragma once

#include <irrlicht.h>

#include "shell/sound/game_sound.h"

struct NewtonWorld;

class eventreceiver : public irr::IEventReceiver
{
public:
    eventreceiver(irr::IrrlichtDevice* device, irr::scene::ISceneNode* skyDomeNode,
                  irr::video::IVideoDriver* driver, irr::scene::ISceneManager* smgr,
                  irr::gui::IGUIEnvironment* guienv, NewtonWorld* world,
                  GameSoundEngine* soundEngine);
    virtual ~eventreceiver() {}
    bool OnEvent(const irr::SEvent& event) override = 0;
    //! Draws over the GUI (the menus' focus frame).
    virtual void DrawOverlay() = 0;
    //! Renders the vehicle preview into its target.
    virtual void RenderPreview() = 0;
    virtual void ReleaseResources() = 0;

    irr::scene::ISceneNode* skyDomeNode;
    irr::IrrlichtDevice* device;
    irr::video::IVideoDriver* driver;
    irr::scene::ISceneManager* smgr;
    irr::gui::IGUIEnvironment* guienv;
    NewtonWorld* world;
    GameSoundEngine* soundEngine;
    irr::SEvent::SJoystickEvent lastJoystickState;
    eventreceiver* partner = nullptr;
};

// ---- driving input ---------------------------------------------------------------------------

//! Driving keys held down: bit 0 forward, 1 back, 2 left, 3 right, 4 handbrake. While a bit is
//! set the joystick leaves the matching input alone.
extern int keyHeldBits;
//! Index of the joystick whose events the receivers use (set by the options window).
extern int chosenJoystick;

//! The edge-triggered joystick buttons, each with its latch (1: acted, not released since).
enum EJoyLatch
{
    LATCH_MENU,
    LATCH_REPAIR_CAR,
    LATCH_SHOW_MAP,
    LATCH_CHANGE_LIGHT,
    LATCH_CHANGE_VIEW,
    LATCH_RESET_CAR,
    LATCH_GEAR_DOWN,
    LATCH_GEAR_UP,
    LATCH_LOOK_RIGHT,
    LATCH_LOOK_LEFT,
    LATCH_COUNT
};
extern int gameJoystickLatches[LATCH_COUNT];

//! A button setting is pressed: assigned (0..31) and its bit set. -1 and values outside
//! 0..31 are "none".
bool JoyButtonPressed(int button, irr::u32 buttonStates);
//! The position of axis `axis` (0..5), 0 for "none" (any other index).
irr::s16 JoyAxis(const irr::SEvent::SJoystickEvent& event, int axis);

//! What the joystick's axes and hat ask of the car.
struct SJoyAxes
{
    float steer = 0.0f;
    float accel = 0.0f;
    float clutch = 0.0f;
    bool hasClutch = false;
};
//! The axes with the dead zone, the squared steer and the hat switch applied.
SJoyAxes MapJoystickAxes(const irr::SEvent::SJoystickEvent& event);

//! Driving keys, hot keys and the joystick while driving.
class eventreceiver_game : public eventreceiver
{
public:
    using eventreceiver::eventreceiver;
    bool OnEvent(const irr::SEvent& event) override;
    void DrawOverlay() override {}
    void RenderPreview() override {}
    void ReleaseResources() override {}

    //! Car reset to the camera, with its penalty; height above the ground.
    void ResetCar(float heightOffset);
    //! Repair of the player's car, with its cost.
    void RepairCar();
    //! Switches between the chase and the free camera.
    void ToggleFreeCamera();

private:
    bool OnKeyPress(irr::EKEY_CODE key);
    bool OnKeyRelease(irr::EKEY_CODE key);
    bool ReleaseDrivingKey(irr::EKEY_CODE key);
    bool ReleaseGearboxKey(irr::EKEY_CODE key);
    bool ReleaseViewKey(irr::EKEY_CODE key);
    bool ReleaseCarServiceKey(irr::EKEY_CODE key);
    bool ReleaseWindowKey(irr::EKEY_CODE key);
    bool ReleaseDisplayKey(irr::EKEY_CODE key);
    void OnJoystick(const irr::SEvent::SJoystickEvent& event);
};

//! Swallows every event; installed only for a moment at start-up.
class eventreceiver_dummy : public eventreceiver
{
public:
    using eventreceiver::eventreceiver;
    bool OnEvent(const irr::SEvent&) override { return true; }
    void DrawOverlay() override {}
    void RenderPreview() override {}
    void ReleaseResources() override {}
};
