// The driving receiver without a car: key dispatch and return values, the view and HUD keys,
// the joystick mapping (dead zone, squared steer, hat switch, out-of-range settings) and the
// edge-triggered buttons with their latches; and the swallowing receiver.
#include <gtest/gtest.h>

#include "key_event.h"
#include "race/gameplay.h"
#include "shell/base/globals.h"
#include "shell/base/settings.h"
#include "ui/eventreceiver.h"

using namespace irr;

namespace
{
// Builds a joystick event as the device would send it. The defaults describe a stick at rest: both
// axes centred, and 65535 as the hat value for "not pushed". A test therefore names only the
// inputs it cares about.
SEvent Joy(u32 buttons, s16 axis0 = 0, s16 axis1 = 0, u16 pov = 65535, u8 index = 0)
{
    SEvent e;
    e.EventType = EET_JOYSTICK_INPUT_EVENT;
    // The value-initialised struct zeroes the axes that are not set below, so a setting pointing
    // at one of them reads 0 and not leftover memory.
    e.JoystickEvent = SEvent::SJoystickEvent();
    e.JoystickEvent.ButtonStates = buttons;
    e.JoystickEvent.Axis[0] = axis0;
    e.JoystickEvent.Axis[1] = axis1;
    e.JoystickEvent.POV = pov;
    e.JoystickEvent.Joystick = index;
    return e;
}

class DrivingReceiver : public ::testing::Test
{
protected:
    // The settings this test changes, put back for the other tests of the program.
    struct SSaved
    {
        // These initialisers run when the fixture is constructed, which gtest does afresh for each
        // test and before SetUp, so they capture the values from before the test's own settings.
        float deadZone = joy_dead_zone;
        bool linear = joy_steer_linear;
        int steer = joy_axis_steer, accel = joy_axis_accel, clutch = joy_axis_clutch;
        int look = joy_look_left, map = joy_show_map, view = joy_change_view, menu = joy_menu;
        char gear = gear_type;
    } saved;

    void TearDown() override
    {
        joy_dead_zone = saved.deadZone;
        joy_steer_linear = saved.linear;
        joy_axis_steer = saved.steer;
        joy_axis_accel = saved.accel;
        joy_axis_clutch = saved.clutch;
        joy_look_left = saved.look;
        joy_show_map = saved.map;
        joy_change_view = saved.view;
        joy_menu = saved.menu;
        gear_type = saved.gear;
        // The driving state is global too, so it goes back to neutral here; a view, look bit or
        // latch left over would change what the next test's first event does.
        viewNum = lookBits = keyHeldBits = chosenJoystick = 0;
        showMap = freeCamera = false;
        for (int& l : gameJoystickLatches)
            l = 0;
    }
    void SetUp() override
    {
        // With no car, the tests see only what the receiver itself does: its return values and the
        // global bits.
        car = nullptr;
        bigWorld = nullptr;
        freeCamera = false;
        openWindowDepth = 0;
        viewNum = 0;
        lookBits = 0;
        showMap = false;
        keyHeldBits = 0;
        chosenJoystick = 0;
        for (int& l : gameJoystickLatches)
            l = 0;
        // A dead zone of 0.02 is about 655 of 32767 axis units, so the 327 used in the mapping
        // test (about 0.01) falls inside it.
        joy_dead_zone = 0.02f;
        joy_steer_linear = true;
        joy_axis_steer = 0;
        joy_axis_accel = 1;
        joy_axis_clutch = -1;
        // Settings hold button numbers, and button n is bit n of ButtonStates: 3 here is the mask
        // 1u << 3. A setting of -1 means no button or axis.
        joy_look_left = 3;
        joy_show_map = 4;
        joy_change_view = 5;
        joy_menu = -1;
    }
    eventreceiver_game receiver{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
};

TEST_F(DrivingReceiver, KeysAreHandledWithoutACarAndArrowsPassInFreeCamera)
{
    EXPECT_TRUE(receiver.OnEvent(KeyEvent(KEY_KEY_W, true)));
    EXPECT_EQ(keyHeldBits, 1);
    EXPECT_TRUE(receiver.OnEvent(KeyEvent(KEY_LEFT, true)));
    EXPECT_TRUE(receiver.OnEvent(KeyEvent(KEY_SPACE, true)));
    // Throttle is bit 1, left is bit 4 and space is bit 16, so the three held keys add up to 21.
    EXPECT_EQ(keyHeldBits, 1 | 4 | 16);
    EXPECT_TRUE(receiver.OnEvent(KeyEvent(KEY_UP, false)));  // a release clears the bit of either key
    EXPECT_EQ(keyHeldBits, 4 | 16);
    freeCamera = true;
    // In free camera the arrows are passed on and leave the bits alone, whether pressed or
    // released. The letter keys still work: releasing A below clears the bit that the left arrow
    // set.
    EXPECT_FALSE(receiver.OnEvent(KeyEvent(KEY_UP, true)));
    EXPECT_FALSE(receiver.OnEvent(KeyEvent(KEY_LEFT, false)));
    EXPECT_EQ(keyHeldBits, 4 | 16);
    EXPECT_TRUE(receiver.OnEvent(KeyEvent(KEY_KEY_A, false)));
    EXPECT_EQ(keyHeldBits, 16);
    // Reset, repair and the free camera need a car; unknown keys and other events pass on.
    EXPECT_FALSE(receiver.OnEvent(KeyEvent(KEY_KEY_R, false)));
    EXPECT_FALSE(receiver.OnEvent(KeyEvent(KEY_KEY_T, false)));
    EXPECT_FALSE(receiver.OnEvent(KeyEvent(KEY_KEY_F, false)));
    EXPECT_FALSE(receiver.OnEvent(KeyEvent(KEY_KEY_Z, true)));
    SEvent mouse;
    mouse.EventType = EET_MOUSE_INPUT_EVENT;
    EXPECT_FALSE(receiver.OnEvent(mouse));
    EXPECT_TRUE(receiver.OnEvent(KeyEvent(KEY_KEY_3, false)));  // gear keys: handled, no car to shift
}

TEST_F(DrivingReceiver, ViewLookAndMapKeys)
{
    // The view changes on the key's release and steps by 4, wrapping after 8: 0, 4, 8, 0.
    receiver.OnEvent(KeyEvent(KEY_F5, false));
    receiver.OnEvent(KeyEvent(KEY_F5, false));
    EXPECT_EQ(viewNum, 8);
    receiver.OnEvent(KeyEvent(KEY_F5, false));
    EXPECT_EQ(viewNum, 0);
    openWindowDepth = 1;
    EXPECT_FALSE(receiver.OnEvent(KeyEvent(KEY_F5, false)));
    EXPECT_EQ(viewNum, 0);
    openWindowDepth = 0;
    receiver.OnEvent(KeyEvent(KEY_KEY_Q, true));
    receiver.OnEvent(KeyEvent(KEY_KEY_E, true));
    // Q sets bit 1 and E bit 2, so both held give 3, and releasing one leaves the other's bit.
    EXPECT_EQ(lookBits, 3);
    receiver.OnEvent(KeyEvent(KEY_KEY_Q, false));
    EXPECT_EQ(lookBits, 2);
    receiver.OnEvent(KeyEvent(KEY_TAB, true));
    EXPECT_TRUE(showMap);
    receiver.OnEvent(KeyEvent(KEY_TAB, false));
    EXPECT_FALSE(showMap);
    // SetUp does not set the gear type, so the test compares with whatever it was: one G changes
    // it, a second restores it.
    const char gear = gear_type;
    receiver.OnEvent(KeyEvent(KEY_KEY_G, false));
    EXPECT_NE(gear_type, gear);
    receiver.OnEvent(KeyEvent(KEY_KEY_G, false));
    EXPECT_EQ(gear_type, gear);
}

TEST_F(DrivingReceiver, JoystickAxesMapping)
{
    struct
    {
        const char* what;
        bool linear;
        s16 steerAxis, accelAxis;
        u16 pov;
        // Expected results. The accel axis is inverted, so -32767 gives +1. Squaring keeps the
        // sign: -16384 is about -0.5 and becomes -0.25. The hat counts in hundredths of a degree
        // and replaces only the axis it points along: at 9000 it forces steer to 1, while accel
        // still comes from its own axis.
        float steer, accel;
    } cases[] = {
        {"inside the dead zone", true, 327, -327, 65535, 0.0f, 0.0f},
        {"linear half", true, 16384, -32767, 65535, 16384.0f / 32767, 1.0f},
        {"squared half", false, 16384, 0, 65535, 0.25f, 0.0f},
        {"squared negative half", false, -16384, 0, 65535, -0.25f, 0.0f},
        {"hat 45 degrees", true, 0, 0, 4500, 1.0f, 1.0f},
        {"hat 90 degrees keeps the accel axis", true, 0, 16384, 9000, 1.0f, -16384.0f / 32767},
        {"hat 180 degrees keeps the steer axis", true, 8000, 0, 18000, 8000.0f / 32767, -1.0f},
        {"hat 270 degrees keeps the accel axis", true, 0, 0, 27000, -1.0f, 0.0f},
        {"hat 315 degrees", true, 0, 0, 31500, -1.0f, 1.0f},
    };
    for (const auto& c : cases)
    {
        joy_steer_linear = c.linear;
        const SJoyAxes a = MapJoystickAxes(Joy(0, c.steerAxis, c.accelAxis, c.pov).JoystickEvent);
        EXPECT_NEAR(a.steer, c.steer, 1e-3f) << c.what;
        EXPECT_NEAR(a.accel, c.accel, 1e-3f) << c.what;
        EXPECT_FALSE(a.hasClutch);
    }
    joy_axis_clutch = 1;
    // The clutch runs from 0 to 1 over the whole travel, unlike the other two: -32767 is fully
    // pressed and 32767 is released.
    SEvent e = Joy(0, 0, -32767);
    EXPECT_NEAR(MapJoystickAxes(e.JoystickEvent).clutch, 1.0f, 1e-3f);
    e = Joy(0, 0, 32767);
    EXPECT_NEAR(MapJoystickAxes(e.JoystickEvent).clutch, 0.0f, 1e-3f);
    // Axis settings outside 0..5 read as "none".
    joy_axis_steer = -1;
    joy_axis_accel = 9;
    joy_axis_clutch = 6;
    // Both axes are pushed far out, so falling back to a neighbouring axis would show as a
    // non-zero result.
    const SJoyAxes none = MapJoystickAxes(Joy(0, 30000, 30000).JoystickEvent);
    EXPECT_EQ(none.steer, 0.0f);
    EXPECT_EQ(none.accel, 0.0f);
}

TEST_F(DrivingReceiver, ButtonsOutOfRangeAreNone)
{
    EXPECT_TRUE(JoyButtonPressed(0, 1u));
    EXPECT_TRUE(JoyButtonPressed(31, 0x80000000u));
    // Every button bit is set here, so false can only come from the range check. Shifting a 32-bit
    // value by 32 or more is undefined in C++, so the number has to be checked before the shift.
    EXPECT_FALSE(JoyButtonPressed(-1, 0xFFFFFFFFu));
    EXPECT_FALSE(JoyButtonPressed(32, 0xFFFFFFFFu));
    EXPECT_FALSE(JoyButtonPressed(1000, 0xFFFFFFFFu));
    joy_look_left = 40;
    EXPECT_FALSE(receiver.OnEvent(Joy(0xFFFFFFFFu)));
    EXPECT_EQ(lookBits, 0);
}

TEST_F(DrivingReceiver, EdgeButtonsActOncePerPressAndHeldOnesOnRelease)
{
    const u32 look = 1u << 3, map = 1u << 4, view = 1u << 5;
    // All latches start at 0, so both buttons act on this first event.
    EXPECT_FALSE(receiver.OnEvent(Joy(look | view)));  // joystick events are never consumed
    EXPECT_EQ(lookBits, 1);
    EXPECT_EQ(viewNum, 4);
    receiver.OnEvent(Joy(look | view));
    EXPECT_EQ(viewNum, 4);  // still held: nothing
    receiver.OnEvent(Joy(map));
    EXPECT_EQ(lookBits, 0);  // released: the look bit goes
    EXPECT_TRUE(showMap);
    // Leaving the view button out of the previous event re-armed it, so this press steps the view
    // from 4 to 8.
    receiver.OnEvent(Joy(view));
    EXPECT_FALSE(showMap);
    EXPECT_EQ(viewNum, 8);

    // After a menu closes every latch is set: a held button acts only after a new press,
    // and a held-type button not pressed runs its release action once.
    for (int& l : gameJoystickLatches)
        l = 1;
    showMap = true;
    // The view button is down but latched, so the view stays at 8; the map button is up and
    // latched, so its release action hides the map.
    receiver.OnEvent(Joy(view));
    EXPECT_EQ(viewNum, 8);
    EXPECT_FALSE(showMap);
    // An event with the button up clears the latch, and the next press wraps the view from 8 to 0.
    receiver.OnEvent(Joy(0));
    receiver.OnEvent(Joy(view));
    EXPECT_EQ(viewNum, 0);
}

TEST_F(DrivingReceiver, OtherJoysticksAreIgnored)
{
    chosenJoystick = 1;
    EXPECT_FALSE(receiver.OnEvent(Joy(1u << 3, 1234, 0, 65535, 0)));
    EXPECT_EQ(lookBits, 0);
    // An event from another joystick must not reach the stored state either, or its axes would be
    // read as the chosen one's.
    EXPECT_EQ(receiver.lastJoystickState.Axis[0], 0);
    receiver.OnEvent(Joy(1u << 3, 1234, 0, 65535, 1));
    EXPECT_EQ(lookBits, 1);
    EXPECT_EQ(receiver.lastJoystickState.Axis[0], 1234);
}

TEST(SwallowingReceiver, ConsumesEverythingAndDrawsNothing)
{
    eventreceiver_dummy dummy(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_TRUE(dummy.OnEvent(KeyEvent(KEY_KEY_W, true)));
    EXPECT_TRUE(dummy.OnEvent(Joy(0)));
    // The receiver holds only null pointers, so these two calls pass by returning without touching
    // a device.
    dummy.DrawOverlay();
    dummy.RenderPreview();
    EXPECT_EQ(dummy.partner, nullptr);
}
}  // namespace
