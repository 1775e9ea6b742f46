// Set-up shared by the car tests on flat ground: the sample cars' pool over a flat height
// field, and a car of a type placed on it with the neutral tuning.
#pragma once

#include "vehicle_fixture.h"

#include "race/gameplay.h"

class FlatGroundCarTest : public VehicleTest
{
protected:
    void SetUp() override
    {
        VehicleTest::SetUp();
        ground = FlatGround();
        testing::internal::CaptureStdout();
        pool = new CVehiclePool(device, smgr, driver, world, nullptr, "data/vehicles/vehicle_list.txt");
        fflush(stdout);
        testing::internal::GetCapturedStdout();
        ASSERT_GE(pool->GetTypeCount(), 2);
    }
    void TearDown() override
    {
        car = nullptr;
        VehicleTest::TearDown();
    }
    //! A car of the type taken from the pool and activated at p, turned by yaw degrees.
    NewtonRaceCar* Place(int type, const irr::core::vector3df& p, float yaw = 0.0f, int dirt = 0)
    {
        NewtonRaceCar* c = pool->TakeCar(type);
        EXPECT_NE(c, nullptr);
        if (c)
            c->Activate(p, irr::core::vector3df(0, yaw, 0), "", "", "", 1.0f, nullptr, nullptr, -100.0f,
                        false, dirt, NEUTRAL_PRESSURE, NEUTRAL_SPRING, NEUTRAL_DAMPER, NEUTRAL_LENGTH);
        return c;
    }
    NewtonBody* ground = nullptr;
};
