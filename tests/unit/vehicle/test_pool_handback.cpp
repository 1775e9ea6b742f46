// A car given back to the pool goes out again as a new car of its type, whatever its last
// driver left set.
#include "vehicle_fixture.h"

TEST_F(VehicleTest, ACarGivenBackWithItsControlsSetComesOutWithNone)
{
    const std::string list = Write("list.txt", "Rally data/vehicles/rally_car.txt 2\n");
    testing::internal::CaptureStdout();
    pool = new CVehiclePool(device, smgr, driver, world, nullptr, list.c_str());
    fflush(stdout);
    testing::internal::GetCapturedStdout();
    NewtonRaceCar* c = pool->TakeCar(0);
    ASSERT_NE(c, nullptr);
    c->automaticGearbox = false;
    c->SetGear(3, false);
    c->SetHandbrake(1.0f);
    c->SetThrottle(0.8f);
    c->SetSteer(-0.6f);
    c->SwitchLights();
    pool->ReturnCar(c);

    ASSERT_EQ(pool->TakeCar(0), c);  // the car most recently given back
    EXPECT_FLOAT_EQ(c->GetHandbrake(), 0.0f);
    EXPECT_FLOAT_EQ(c->GetThrottle(), 0.0f);
    EXPECT_FLOAT_EQ(c->GetSteer(), 0.0f);
    EXPECT_TRUE(c->automaticGearbox);
    EXPECT_EQ(c->gear, 1);
    EXPECT_EQ(c->headlights, 0);
}
