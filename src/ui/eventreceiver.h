// The input receivers: driving, menus, and one that swallows everything.
//
// Exactly one receiver is installed in the device at a time: the driving receiver while no
// menu window is open, the menu receiver while one is. The frame loop calls the installed
// receiver's RenderPreview after the shadow pass and its DrawOverlay after the GUI is drawn.
#pragma once

#include <irrlicht.h>

struct NewtonWorld;
class OpenALSoundEngine;

class eventreceiver : public irr::IEventReceiver
{
public:
    eventreceiver(irr::IrrlichtDevice* device, irr::scene::ISceneNode* skyDomeNode,
                  irr::video::IVideoDriver* driver, irr::scene::ISceneManager* smgr,
                  irr::gui::IGUIEnvironment* guienv, NewtonWorld* world,
                  OpenALSoundEngine* soundEngine);
    virtual ~eventreceiver() {}
    bool OnEvent(const irr::SEvent& event) override = 0;
    virtual void DrawOverlay() = 0;
    virtual void RenderPreview() = 0;
    virtual void ReleaseResources() = 0;

    irr::scene::ISceneNode* skyDomeNode;
    irr::IrrlichtDevice* device;
    irr::video::IVideoDriver* driver;
    irr::scene::ISceneManager* smgr;
    irr::gui::IGUIEnvironment* guienv;
    NewtonWorld* world;
    OpenALSoundEngine* soundEngine;
    irr::SEvent::SJoystickEvent lastJoystickState;
    eventreceiver* partner = nullptr;
};

//! Driving keys, hot keys and the joystick while driving.
class eventreceiver_game : public eventreceiver
{
public:
    using eventreceiver::eventreceiver;
    bool OnEvent(const irr::SEvent& event) override;
    void DrawOverlay() override {}
    void RenderPreview() override {}
    void ReleaseResources() override {}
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

// The menu receiver and its windows.
#include "ui/MenuReceiver.h"
