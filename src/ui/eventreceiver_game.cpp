/*
 * Turns key and joystick events into calls on the player's car and into changes of the shared
 * globals for view, map, gearbox and display. A key press starts a driving action or a look aside,
 * and its release ends it; gears, resets, repairs, cameras and windows act on release. Each
 * joystick event carries the full state, so its handler sets the car's inputs afresh, skips those
 * whose key is held in keyHeldBits, and finds new button presses through latches. Reset and repair
 * serve both devices and charge their cost as a penalty.
 */
#include "ui/eventreceiver.h"
#include "ui/MenuReceiver.h"

#include <cmath>

#include "race/gameplay.h"
#include "race/race_rules.h"
#include "race/lists/time_text.h"
#include "shell/base/globals.h"
#include "shell/base/messages.h"
#include "shell/base/settings.h"
#include "vehicle/NewtonRaceCar.h"
#include "world/BigTerrain.h"
#include "world/OffsetManager.h"
#include "world/pools.h"

using namespace irr;

int keyHeldBits = 0;
int chosenJoystick = 0;
int gameJoystickLatches[LATCH_COUNT] = {};

namespace
{
enum
{
    HELD_FORWARD = 1,
    HELD_BACK = 2,
    HELD_LEFT = 4,
    HELD_RIGHT = 8,
    HELD_HANDBRAKE = 16
};

// The cast is unchecked: partner must be null or the menu receiver. Callers test for null before
// using the result.
eventreceiver_menu* Menu(eventreceiver* partner)
{
    return static_cast<eventreceiver_menu*>(partner);
}

// Nothing is put between the time and the reason, so `why` has to begin with its own space.
void ShowPenaltyMessage(u32 seconds, const wchar_t* why)
{
    core::stringw text(L"Add ");
    AddTimeToString(text, seconds);
    text += why;
    ShowMessage(text.c_str(), 5, false, true);
}
}  // namespace

// Zeroes the joystick state, so a read before the first joystick event finds no button pressed and
// the axes at 0.
eventreceiver::eventreceiver(IrrlichtDevice* device_, scene::ISceneNode* skyDomeNode_,
                             video::IVideoDriver* driver_, scene::ISceneManager* smgr_,
                             gui::IGUIEnvironment* guienv_, NewtonWorld* world_,
                             GameSoundEngine* soundEngine_)
    : skyDomeNode(skyDomeNode_), device(device_), driver(driver_), smgr(smgr_), guienv(guienv_),
      world(world_), soundEngine(soundEngine_), lastJoystickState()
{
    if (skyDomeNode)
        skyDomeNode->setVisible(true);
}

// ---- joystick mapping ------------------------------------------------------------------------

bool JoyButtonPressed(int button, u32 buttonStates)
{
    // The range is tested first, because shifting by a negative count or by 32 and more is
    // undefined. Button 3 gives the mask 8, which is set in a state of 12.
    return button >= 0 && button <= 31 && (buttonStates & (1u << button)) != 0;
}

s16 JoyAxis(const SEvent::SJoystickEvent& event, int axis)
{
    if (axis < 0 || axis >= SEvent::SJoystickEvent::NUMBER_OF_AXES)
        return 0;
    return event.Axis[axis];
}

// Scales the axes, sets values inside the dead zone to 0 and lets the hat override the result. It
// changes no state; OnJoystick decides whether a held key outranks what it returns.
SJoyAxes MapJoystickAxes(const SEvent::SJoystickEvent& event)
{
    SJoyAxes a;
    const float dz = joy_dead_zone;
    a.steer = static_cast<float>(JoyAxis(event, joy_axis_steer)) / 32767.0f;
    // The dead zone is tested before squaring. With a zone of 0.1, a steer of 0.2 passes and
    // becomes 0.04; tested afterwards, it would be cut to 0.
    if (std::fabs(a.steer) < dz)
        a.steer = 0.0f;
    // Squaring makes small movements finer while full lock stays at 1. It loses the sign, so that
    // is put back: -0.5 gives -0.25.
    if (!joy_steer_linear)
        a.steer = (a.steer < 0.0f ? -1.0f : 1.0f) * a.steer * a.steer;
    // The negative divisor turns the axis round: a raw -32767 gives 1, full throttle, and 32767
    // gives -1, the same as the brake button.
    a.accel = static_cast<float>(JoyAxis(event, joy_axis_accel)) / -32767.0f;
    if (std::fabs(a.accel) < dz)
        a.accel = 0.0f;
    if (joy_axis_clutch != -1)
    {
        a.hasClutch = true;
        // Maps the whole travel to 0..1: raw -32767 gives 1, 0 gives 0.5 and 32767 gives 0. The
        // dead zone therefore acts at the 0 end, not in the middle of the travel.
        a.clutch = static_cast<float>(JoyAxis(event, joy_axis_clutch)) / -65534.0f + 0.5f;
        if (std::fabs(a.clutch) < dz)
            a.clutch = 0.0f;
    }
    // The hat reports hundredths of a degree, and 65535 when centred. That becomes 655, which
    // fails the test below and leaves the axes' values in place.
    const u32 p = event.POV / 100;
    if (p <= 359)
    {
        // The limits leave out the four main directions on the axis they don't concern: 0 and 180
        // keep the stick's steer, 90 and 270 its accel. A diagonal sets both, so 135 gives steer 1
        // and accel -1.
        if (p >= 1 && p <= 179)
            a.steer = 1.0f;
        else if (p >= 181)
            a.steer = -1.0f;
        if (p >= 91 && p <= 269)
            a.accel = -1.0f;
        else if (p <= 89 || p >= 271)
            a.accel = 1.0f;
    }
    return a;
}

// ---- the driving receiver --------------------------------------------------------------------

bool eventreceiver_game::OnEvent(const SEvent& event)
{
    if (event.EventType == EET_KEY_INPUT_EVENT)
        return event.KeyInput.PressedDown ? OnKeyPress(event.KeyInput.Key)
                                          : OnKeyRelease(event.KeyInput.Key);
    if (event.EventType == EET_JOYSTICK_INPUT_EVENT)
    {
        if (event.JoystickEvent.Joystick != chosenJoystick)
            return false;
        lastJoystickState = event.JoystickEvent;
        OnJoystick(event.JoystickEvent);
        return false;
    }
    return false;
}

bool eventreceiver_game::OnKeyPress(EKEY_CODE key)
{
    const bool arrow = key == KEY_UP || key == KEY_DOWN || key == KEY_LEFT || key == KEY_RIGHT;
    // With the free camera active the arrows are passed on to it and set no held bits. W, A, S and
    // D still drive.
    if (arrow && freeCamera)
        return false;
    switch (key)
    {
    case KEY_UP:
    case KEY_KEY_W:
        keyHeldBits |= HELD_FORWARD;
        if (car)
            car->SetThrottle(1.0f);
        return true;
    case KEY_DOWN:
    case KEY_KEY_S:
        keyHeldBits |= HELD_BACK;
        if (car)
            car->SetThrottle(-1.0f);
        return true;
    case KEY_RIGHT:
    case KEY_KEY_D:
        keyHeldBits |= HELD_RIGHT;
        if (car)
            car->SetSteerTarget(1.0f);
        return true;
    case KEY_LEFT:
    case KEY_KEY_A:
        keyHeldBits |= HELD_LEFT;
        if (car)
            car->SetSteerTarget(-1.0f);
        return true;
    case KEY_SPACE:
        keyHeldBits |= HELD_HANDBRAKE;
        if (car)
            car->SetHandbrake(1.0f);
        return true;
    case KEY_TAB:
        showMap = true;
        return true;
    case KEY_KEY_Q:
        lookBits |= 1;
        cameraJump = true;
        return true;
    case KEY_KEY_E:
        lookBits |= 2;
        cameraJump = true;
        return true;
    default:
        return false;
    }
}

namespace
{
//! The wheel straight at once and held there.
void CentreSteering()
{
    // The target holds the wheel straight and the direct set puts it there at once; a key press
    // sets the target alone.
    if (car)
    {
        car->SetSteerTarget(0.0f);
        car->SetSteer(0.0f);
    }
}
}  // namespace

// Each group of released keys below answers for its own keys only: false for any other key,
// and for one of its keys that does nothing now.
bool eventreceiver_game::OnKeyRelease(EKEY_CODE key)
{
    const bool arrow = key == KEY_UP || key == KEY_DOWN || key == KEY_LEFT || key == KEY_RIGHT;
    if (arrow && freeCamera)
        return false;
    // The first group to return true ends the chain. The groups share no key, so their order makes
    // no difference.
    return ReleaseDrivingKey(key) || ReleaseGearboxKey(key) || ReleaseViewKey(key) ||
           ReleaseCarServiceKey(key) || ReleaseWindowKey(key) || ReleaseDisplayKey(key);
}

//! Throttle, steering and handbrake let go.
bool eventreceiver_game::ReleaseDrivingKey(EKEY_CODE key)
{
    switch (key)
    {
    case KEY_KEY_W:
    case KEY_UP:
        keyHeldBits &= ~HELD_FORWARD;
        if (car)
            car->SetThrottle(0.0f);
        return true;
    case KEY_KEY_S:
    case KEY_DOWN:
        keyHeldBits &= ~HELD_BACK;
        if (car)
            car->SetThrottle(0.0f);
        return true;
    case KEY_KEY_D:
    case KEY_RIGHT:
        keyHeldBits &= ~HELD_RIGHT;
        CentreSteering();
        return true;
    case KEY_KEY_A:
    case KEY_LEFT:
        keyHeldBits &= ~HELD_LEFT;
        CentreSteering();
        return true;
    case KEY_SPACE:
        keyHeldBits &= ~HELD_HANDBRAKE;
        if (car)
            car->SetHandbrake(0.0f);
        return true;
    default:
        return false;
    }
}

//! A gear chosen or stepped, or the gearbox mode switched.
bool eventreceiver_game::ReleaseGearboxKey(EKEY_CODE key)
{
    // The digit key codes are consecutive, so the difference is the gear: key 3 gives gear 3, and
    // key 0 gives neutral.
    if (key >= KEY_KEY_0 && key <= KEY_KEY_6)
    {
        if (car)
            car->SetGear(static_cast<int>(key - KEY_KEY_0), false);
        return true;
    }
    switch (key)
    {
    case KEY_KEY_I:
    case KEY_KEY_O:
        if (car)
            car->SetGear(car->gear + 1, false);
        return true;
    case KEY_KEY_K:
    case KEY_KEY_L:
        if (car)
            car->SetGear(car->gear - 1, false);
        return true;
    case KEY_KEY_G:
        // Any value other than 'a' counts as manual and switches to 'a'. The car keeps its own
        // copy of the mode, which is updated along with the setting.
        gear_type = gear_type == 'a' ? 'm' : 'a';
        if (car)
            car->automaticGearbox = gear_type == 'a';
        return true;
    default:
        return false;
    }
}

//! The map, the looks aside, the view point, the dynamic and the free camera.
bool eventreceiver_game::ReleaseViewKey(EKEY_CODE key)
{
    switch (key)
    {
    case KEY_TAB:
        showMap = false;
        return true;
    case KEY_KEY_Q:
        lookBits &= ~1;
        cameraJump = true;
        return true;
    case KEY_KEY_E:
        lookBits &= ~2;
        cameraJump = true;
        return true;
    case KEY_KEY_F:
        if (!car || openWindowDepth != 0)
            return false;
        ToggleFreeCamera();
        return true;
    case KEY_F5:
        if (openWindowDepth != 0)
            return false;
        // Steps through three views, four apart: 0, 4, 8 and back to 0.
        viewNum = (viewNum + 4) % 12;
        cameraJump = true;
        return true;
    case KEY_F6:
        if (openWindowDepth != 0)
            return false;
        useDynCam = !useDynCam;
        cameraJump = true;
        return true;
    default:
        return false;
    }
}

//! The car's reset and repair, each with its cost, and the lights.
bool eventreceiver_game::ReleaseCarServiceKey(EKEY_CODE key)
{
    switch (key)
    {
    case KEY_KEY_R:
        if (!car || !bigWorld || openWindowDepth != 0)
            return false;
        ResetCar(3.0f);
        return true;
    case KEY_KEY_T:
        if (!car || !bigWorld || openWindowDepth != 0)
            return false;
        RepairCar();
        return true;
    case KEY_F4:
        if (car)
            car->SwitchLights();
        return true;
    default:
        return false;
    }
}

//! The menu's windows: messages, main menu, help and options.
bool eventreceiver_game::ReleaseWindowKey(EKEY_CODE key)
{
    switch (key)
    {
    case KEY_KEY_M:
        if (partner)
            Menu(partner)->OpenMessagesWindow();
        return true;
    case KEY_ESCAPE:
        if (partner)
            Menu(partner)->OpenMainMenu();
        return true;
    case KEY_F1:
        if (partner)
            Menu(partner)->OpenHelpWindow();
        return true;
    case KEY_F9:
        if (partner)
            Menu(partner)->OpenOptionsWindow();
        return true;
    default:
        return false;
    }
}

//! The extra information, the HUD and the pools printed to the console.
bool eventreceiver_game::ReleaseDisplayKey(EKEY_CODE key)
{
    switch (key)
    {
    case KEY_KEY_P:
        PrintPools();
        return true;
    case KEY_F2:
        display_extra_info = !display_extra_info;
        if (fpsText)
            fpsText->setVisible(display_extra_info);
        if (polysText)
            polysText->setVisible(display_extra_info);
        return true;
    case KEY_F3:
        draw_hud = !draw_hud;
        if (hudImage)
            hudImage->setVisible(draw_hud && !cg_shaders);
        return true;
    default:
        return false;
    }
}

// Flips freeCamera, makes the matching camera active and, with a car, places it at the car's view
// point, so the free camera starts from where the driver was looking.
void eventreceiver_game::ToggleFreeCamera()
{
    freeCamera = !freeCamera;
    scene::ICameraSceneNode* camera = freeCamera ? fpsCamera : carCamera;
    if (!camera)
        return;
    activeCamera = camera;
    if (smgr)
        smgr->setActiveCamera(camera);
    if (car)
    {
        // The view matrices are relative to the car. Multiplied by the car's matrix, their
        // translations become the scene positions of the eye and of the point looked at.
        camera->setPosition((car->GetMatrix() * viewPointMatrix).getTranslation());
        camera->setTarget((car->GetMatrix() * viewTargetMatrix).getTranslation());
    }
    camera->setFarValue(far_value);
    camera->setNearValue(near_value);
    if (crossImage)
        crossImage->setVisible(freeCamera);
}

// Places the car at the active camera's X and Z, so in free camera mode it goes to where the
// camera has flown. The car is moved before the penalty is asked for, and a result of -1 there
// just leaves out the message.
void eventreceiver_game::ResetCar(float heightOffset)
{
    if (!car || !bigWorld || !activeCamera)
        return;
    const core::vector3df p = activeCamera->getPosition();
    const core::vector3df origin = offsetManager ? offsetManager->GetOffset() : core::vector3df(0, 0, 0);
    // The terrain is asked with the offset added, while the car is placed without it. With the
    // camera at X 100 and an offset of 2000, the height is read at 2100 but the car goes to 100.
    const float h = bigWorld->GetHeight(p.X + origin.X, p.Z + origin.Z) + heightOffset;
    car->Reset(core::vector3df(p.X, h, p.Z));
    cameraJump = true;
    const u32 s = ResetPenalty(difficulty);
    if (bigWorld->AddPenalty(s, false) == -1)
        return;
    ShowPenaltyMessage(s, L" penality, because of restoring car.");
}

// The cost has to be worked out before Repair runs, because it is based on the damage that the
// repair removes.
void eventreceiver_game::RepairCar()
{
    if (!car || !bigWorld)
        return;
    const int n = static_cast<int>(car->tyres.size());
    core::array<float> health;
    core::array<bool> attached;
    for (int i = 0; i < n; ++i)
    {
        health.push_back(car->tyres[i]->health);
        attached.push_back(car->tyres[i]->attached);
    }
    const int cost = RepairCost(difficulty, n, car->engineHealth, health.const_pointer(),
                                attached.const_pointer());
    // Zero means there is nothing to repair, so no penalty follows. A negative cost goes on: the
    // car is repaired and 0 seconds are charged.
    if (cost == 0)
    {
        ShowMessage(L"You don't need to repair the car.", 5, false, true);
        return;
    }
    car->Repair();
    // A worn car never costs less than nothing.
    const u32 seconds = cost > 0 ? static_cast<u32>(cost) : 0u;
    if (bigWorld->AddPenalty(seconds, false) == -1)
        return;
    ShowPenaltyMessage(seconds, L" penality, because of repairing the car.");
}

// Works without a car too: the driving parts are then skipped, while the looks, the map, the view
// and the menu button still respond.
void eventreceiver_game::OnJoystick(const SEvent::SJoystickEvent& event)
{
    const u32 b = event.ButtonStates;
    const SJoyAxes axes = MapJoystickAxes(event);
    if (axes.hasClutch && car)
        car->clutch = axes.clutch;

    // Forward and back share the throttle, so either key held keeps the joystick off it. A button
    // outranks the axis, and accel outranks brake when both are down.
    if (car && !(keyHeldBits & (HELD_FORWARD | HELD_BACK)))
    {
        if (JoyButtonPressed(joy_accel, b))
            car->SetThrottle(1.0f);
        else if (JoyButtonPressed(joy_brake, b))
            car->SetThrottle(-1.0f);
        else
            car->SetThrottle(axes.accel);
    }
    if (car && !(keyHeldBits & HELD_HANDBRAKE))
        car->SetHandbrake(JoyButtonPressed(joy_handbrake, b) ? 1.0f : 0.0f);
    if (car && !(keyHeldBits & (HELD_LEFT | HELD_RIGHT)))
    {
        if (JoyButtonPressed(joy_left, b))
            car->SetSteer(-1.0f);
        else if (JoyButtonPressed(joy_right, b))
            car->SetSteer(1.0f);
        else
            car->SetSteer(axes.steer);
    }

    // Edge-triggered buttons: act once per press; the held ones also act on release.
    auto edge = [&](int button, EJoyLatch latch, auto press, auto release) {
        // A button held over ten events runs press at the first and release at the first event
        // without it. The latch is set before press runs, so it is already right during the
        // action. An unassigned button reads as not pressed, so neither runs.
        int& l = gameJoystickLatches[latch];
        if (JoyButtonPressed(button, b))
        {
            if (l == 0)
            {
                l = 1;
                press();
            }
        }
        else
        {
            if (l == 1)
                release();
            l = 0;
        }
    };
    auto none = [] {};

    edge(joy_look_left, LATCH_LOOK_LEFT, [] { lookBits |= 1; cameraJump = true; },
         [] { lookBits &= ~1; cameraJump = true; });
    edge(joy_look_right, LATCH_LOOK_RIGHT, [] { lookBits |= 2; cameraJump = true; },
         [] { lookBits &= ~2; cameraJump = true; });
    edge(joy_gear_up, LATCH_GEAR_UP, [] { if (car) car->SetGear(car->gear + 1, false); }, none);
    edge(joy_gear_down, LATCH_GEAR_DOWN, [] { if (car) car->SetGear(car->gear - 1, false); }, none);

    // Manual gearbox: the gear buttons are a gate shifter, level-triggered; neutral when none
    // of them is pressed. Without any gear button assigned they leave the gear alone.
    if (gear_type != 'a')
    {
        const int gearButtons[6] = {joy_gear1, joy_gear2, joy_gear3, joy_gear4, joy_gear5, joy_gear6};
        bool assigned = false;
        int pressed = 0;
        for (int k = 0; k < 6; ++k)
        {
            if (gearButtons[k] >= 0 && gearButtons[k] <= 31)
                assigned = true;
            // The lowest gear wins: with the buttons of gears 2 and 4 down, pressed becomes 2 and
            // stays there.
            if (!pressed && JoyButtonPressed(gearButtons[k], b))
                pressed = k + 1;
        }
        // This comes after the gear up and down buttons, so with a gate assigned its choice
        // replaces theirs in the same event.
        if (assigned && car)
            car->SetGear(pressed, pressed != 0);
    }

    edge(joy_reset_car, LATCH_RESET_CAR,
         [this] { if (car && bigWorld && openWindowDepth == 0) ResetCar(5.0f); }, none);
    edge(joy_repair_car, LATCH_REPAIR_CAR,
         [this] { if (car && bigWorld && openWindowDepth == 0) RepairCar(); }, none);
    edge(joy_show_map, LATCH_SHOW_MAP, [] { showMap = true; }, [] { showMap = false; });
    edge(joy_change_view, LATCH_CHANGE_VIEW,
         [] { if (openWindowDepth == 0) { viewNum = (viewNum + 4) % 12; cameraJump = true; } }, none);
    edge(joy_change_light, LATCH_CHANGE_LIGHT, [] { if (car) car->SwitchLights(); }, none);
    edge(joy_menu, LATCH_MENU, [this] { if (partner) Menu(partner)->OpenMainMenu(); }, none);
}
