// The driving receiver on a real pooled car: keys against the joystick, steering release, the
// gear keys and the manual gate shifter, the clutch axis and the free camera toggle.
#include <vector>

#include "race_fixture.h"

using namespace irr;
using race_test::KeyEvent;

namespace
{
SEvent Joy(u32 buttons, s16 steer = 0, s16 accel = 0, s16 clutch = 0)
{
    SEvent e;
    e.EventType = EET_JOYSTICK_INPUT_EVENT;
    e.JoystickEvent = SEvent::SJoystickEvent();
    e.JoystickEvent.ButtonStates = buttons;
    e.JoystickEvent.Axis[0] = steer;
    e.JoystickEvent.Axis[1] = accel;
    e.JoystickEvent.Axis[2] = clutch;
    e.JoystickEvent.POV = 65535;
    return e;
}

//! The joystick settings the tests change, saved before each test and given back after it.
std::vector<int*> JoystickSettings()
{
    return {&joy_axis_steer, &joy_axis_accel, &joy_axis_clutch, &joy_gear1, &joy_gear2, &joy_gear3,
            &joy_gear4, &joy_gear5, &joy_gear6, &joy_accel, &joy_brake, &joy_left, &joy_right};
}

class DrivingWithCar : public VehicleTest
{
protected:
    void SetUp() override
    {
        VehicleTest::SetUp();
        pool = new CVehiclePool(device, smgr, driver, world, nullptr, "data/vehicles/vehicle_list.txt");
        vehiclePool = pool;
        FlatGround(0.0f);
        car = pool->TakeCar(0);
        ASSERT_NE(car, nullptr);
        car->Activate(core::vector3df(0, 2, 0), core::vector3df(0, 0, 0), "", "", "", 0.8f, nullptr,
                      nullptr, -100.0f, false, 0, NEUTRAL_PRESSURE, NEUTRAL_SPRING, NEUTRAL_DAMPER,
                      NEUTRAL_LENGTH);
        keyHeldBits = 0;
        chosenJoystick = 0;
        for (int& l : gameJoystickLatches)
            l = 0;
        saved.clear();
        for (int* setting : JoystickSettings())
            saved.push_back(*setting);
        joy_axis_steer = 0;
        joy_axis_accel = 1;
        joy_axis_clutch = -1;
        joy_accel = joy_brake = joy_left = joy_right = -1;
        savedGear = gear_type;
    }
    void TearDown() override
    {
        const std::vector<int*> settings = JoystickSettings();
        for (size_t i = 0; i < settings.size() && i < saved.size(); ++i)
            *settings[i] = saved[i];
        gear_type = savedGear;
        keyHeldBits = 0;
        freeCamera = false;
        activeCamera = carCamera = fpsCamera = nullptr;
        pool->ReturnCar(car);
        car = nullptr;
        vehiclePool = nullptr;
        VehicleTest::TearDown();
    }
    void Gears(int g1, int g2, int g3, int g4, int g5, int g6)
    {
        joy_gear1 = g1;
        joy_gear2 = g2;
        joy_gear3 = g3;
        joy_gear4 = g4;
        joy_gear5 = g5;
        joy_gear6 = g6;
    }
    eventreceiver_game receiver{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    std::vector<int> saved;
    char savedGear = 'a';
};

TEST_F(DrivingWithCar, KeysTakePrecedenceOverTheJoystick)
{
    receiver.OnEvent(KeyEvent(KEY_KEY_W, true));
    EXPECT_FLOAT_EQ(car->GetThrottle(), 1.0f);
    receiver.OnEvent(Joy(0, 0, 16384));  // axis pulled back: would brake
    EXPECT_FLOAT_EQ(car->GetThrottle(), 1.0f);
    receiver.OnEvent(KeyEvent(KEY_KEY_W, false));
    EXPECT_FLOAT_EQ(car->GetThrottle(), 0.0f);
    receiver.OnEvent(Joy(0, 0, -32767));
    EXPECT_FLOAT_EQ(car->GetThrottle(), 1.0f);

    // The joystick sets the current steer directly; the keys go through the target.
    receiver.OnEvent(Joy(0, 16384));
    EXPECT_NEAR(car->GetSteer(), 0.5f, 1e-3f);
    receiver.OnEvent(KeyEvent(KEY_KEY_D, true));
    receiver.OnEvent(KeyEvent(KEY_KEY_A, true));
    EXPECT_FLOAT_EQ(car->GetSteerTarget(), -1.0f);
    receiver.OnEvent(Joy(0, -32767));
    EXPECT_NEAR(car->GetSteer(), 0.5f, 1e-3f);  // keys held: the joystick leaves it
    receiver.OnEvent(KeyEvent(KEY_KEY_A, false));    // releasing A with D still held centres
    EXPECT_FLOAT_EQ(car->GetSteerTarget(), 0.0f);
    EXPECT_FLOAT_EQ(car->GetSteer(), 0.0f);
    receiver.OnEvent(KeyEvent(KEY_SPACE, true));
    EXPECT_FLOAT_EQ(car->GetHandbrake(), 1.0f);
    receiver.OnEvent(Joy(0));
    EXPECT_FLOAT_EQ(car->GetHandbrake(), 1.0f);
}

TEST_F(DrivingWithCar, GearKeysAndTheManualGateShifter)
{
    receiver.OnEvent(KeyEvent(KEY_KEY_3, false));
    EXPECT_EQ(car->gear, 3);
    receiver.OnEvent(KeyEvent(KEY_KEY_K, false));
    EXPECT_EQ(car->gear, 2);
    receiver.OnEvent(KeyEvent(KEY_KEY_0, false));
    EXPECT_EQ(car->gear, 0);
    receiver.OnEvent(KeyEvent(KEY_KEY_I, false));
    EXPECT_EQ(car->gear, 1);

    // Automatic: the gear buttons are ignored.
    gear_type = 'a';
    Gears(10, 11, 12, 13, 14, 15);
    receiver.OnEvent(Joy(1u << 11));
    EXPECT_EQ(car->gear, 1);
    // Manual: the first pressed gear button selects its gear; none pressed is neutral.
    receiver.OnEvent(KeyEvent(KEY_KEY_G, false));
    ASSERT_EQ(gear_type, 'm');
    EXPECT_FALSE(car->automaticGearbox);
    receiver.OnEvent(Joy(1u << 11));
    EXPECT_EQ(car->gear, 2);
    receiver.OnEvent(Joy(0));
    EXPECT_EQ(car->gear, 0);
    // Without any gear button assigned the gear stays as the keys left it.
    Gears(-1, -1, -1, -1, -1, -1);
    receiver.OnEvent(KeyEvent(KEY_KEY_2, false));
    receiver.OnEvent(Joy(0));
    EXPECT_EQ(car->gear, 2);
}

TEST_F(DrivingWithCar, ClutchAxisAndFreeCamera)
{
    joy_axis_clutch = 2;
    receiver.OnEvent(Joy(0, 0, 0, -32767));
    EXPECT_NEAR(car->clutch, 1.0f, 1e-3f);
    receiver.OnEvent(Joy(0, 0, 0, 32767));
    EXPECT_NEAR(car->clutch, 0.0f, 1e-3f);

    carCamera = smgr->addCameraSceneNode();
    fpsCamera = smgr->addCameraSceneNode();
    activeCamera = carCamera;
    freeCamera = false;
    EXPECT_TRUE(receiver.OnEvent(KeyEvent(KEY_KEY_F, false)));
    EXPECT_TRUE(freeCamera);
    EXPECT_EQ(activeCamera, fpsCamera);
    EXPECT_EQ(smgr->getActiveCamera(), fpsCamera);
    EXPECT_FALSE(receiver.OnEvent(KeyEvent(KEY_UP, true)));  // the free camera's arrows
    EXPECT_TRUE(receiver.OnEvent(KeyEvent(KEY_KEY_W, true)));
    EXPECT_TRUE(receiver.OnEvent(KeyEvent(KEY_KEY_F, false)));
    EXPECT_EQ(activeCamera, carCamera);
}
}  // namespace
