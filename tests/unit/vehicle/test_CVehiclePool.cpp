// The vehicle list, the types and the lending of cars.
#include "vehicle_fixture.h"

using namespace irr;

TEST_F(VehicleTest, PoolReadsTypesAndLendsLastFreeFirst)
{
    const std::string list = Write("list.txt",
                                   "Big_Red_Truck data/vehicles/truck.txt 0\n"
                                   "Rally data/vehicles/rally_car.txt 3\n"
                                   "Broken " + (tempDir / "none.txt").string() + " 2\n");
    testing::internal::CaptureStdout();
    pool = new CVehiclePool(device, smgr, driver, world, nullptr, list.c_str());
    fflush(stdout);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(pool->GetTypeCount(), 3);
    EXPECT_EQ(pool->types[0]->freeCars.size(), 2u);  // a count below 2 builds 2
    EXPECT_EQ(pool->types[1]->freeCars.size(), 3u);
    EXPECT_TRUE(pool->GetTypeName(0) == L"Big Red Truck");
    EXPECT_TRUE(pool->GetTypeName(3).empty());
    EXPECT_TRUE(pool->GetTypeName(-1).empty());
    for (int t = 0; t < 2; ++t)
        for (u32 i = 0; i < pool->types[t]->freeCars.size(); ++i)
            EXPECT_EQ(pool->types[t]->freeCars[i]->GetTypeIndex(), t);

    NewtonRaceCar* last = pool->types[0]->freeCars[1];
    NewtonRaceCar* a = pool->TakeCar(0);
    EXPECT_EQ(a, last);
    NewtonRaceCar* b = pool->TakeCar(0);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(pool->TakeCar(0), nullptr);
    EXPECT_EQ(pool->activeCars.size(), 2u);
    pool->ReturnCar(a);
    EXPECT_EQ(pool->activeCars.size(), 1u);
    EXPECT_EQ(pool->TakeCar(0), a);

    // Returning null, or a car that is not lent out, changes nothing.
    pool->ReturnCar(nullptr);
    pool->ReturnCar(b);
    pool->ReturnCar(b);
    EXPECT_EQ(pool->types[0]->freeCars.size(), 1u);
    EXPECT_EQ(pool->activeCars.size(), 1u);

    // A type whose car file failed lends nothing; out-of-range indices give null.
    EXPECT_EQ(pool->TakeCar(2), nullptr);
    EXPECT_EQ(pool->TakeCar(3), nullptr);
    EXPECT_EQ(pool->TakeCar(-1), nullptr);
    // The active car left at shutdown is deleted before its type's shared shapes (the
    // fixture deletes the pool with one car still lent out).
}

TEST_F(VehicleTest, PoolSkipsUnusableCarsAndBadLists)
{
    // A missing list gives an empty pool.
    pool = new CVehiclePool(device, smgr, driver, world, nullptr, (tempDir / "none").string().c_str());
    EXPECT_EQ(pool->GetTypeCount(), 0);
    EXPECT_EQ(pool->TakeCar(0), nullptr);
    delete pool;
    pool = nullptr;

    // Over-long names, a garbled count and a short last record: messages, the game goes on.
    const std::string list = Write("bad.txt", std::string(300, 'n') + " data/vehicles/rally_car.txt 3\n"
                                              "Rally data/vehicles/rally_car.txt many\n"
                                              "Short_Record\n");
    testing::internal::CaptureStdout();
    pool = new CVehiclePool(device, smgr, driver, world, nullptr, list.c_str());
    fflush(stdout);
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_EQ(pool->GetTypeCount(), 3);
    EXPECT_NE(out.find("longer than 255"), std::string::npos) << out;
    EXPECT_NE(out.find("short or garbled"), std::string::npos) << out;
    EXPECT_EQ(strlen(pool->types[0]->name), 255u);
    EXPECT_EQ(pool->TakeCar(0), nullptr);  // refused record: its cars are unusable
    // The garbled count keeps the count of the record before it.
    EXPECT_EQ(pool->types[1]->freeCars.size(), 3u);
    EXPECT_NE(pool->TakeCar(1), nullptr);
    // A record of only a name keeps the car file and the count of the one before it.
    EXPECT_EQ(pool->types[2]->freeCars.size(), 3u);
    EXPECT_STREQ(pool->types[2]->carFile, "data/vehicles/rally_car.txt");
    EXPECT_NE(pool->TakeCar(2), nullptr);

    // Inputs of a lent car that was never activated reach no joint and change nothing.
    NewtonRaceCar* idle = pool->activeCars[0];
    idle->SetHandbrake(1.0f);
    idle->SetThrottle(-1.0f);
    idle->SetSteer(1.0f);
    idle->automaticGearbox = false;
    idle->SetGear(3, false);
    pool->ApplyInputs();
    pool->PauseSounds();
    pool->ResumeSounds();
    EXPECT_EQ(idle->GetJoint(), nullptr);
    EXPECT_EQ(idle->gear, 3);
    EXPECT_FALSE(idle->engineRunning);
    EXPECT_FALSE(CarView(idle).BrakeLight());
    EXPECT_FLOAT_EQ(idle->GetHandbrake(), 1.0f);
}

namespace
{
//! A car that records the actuator calls the pool makes, then runs them.
class RecordingCar : public NewtonRaceCar
{
public:
    using NewtonRaceCar::NewtonRaceCar;
    void ApplyHandbrake(float h) override
    {
        calls += "H" + std::to_string(h).substr(0, 5) + " ";
        NewtonRaceCar::ApplyHandbrake(h);
    }
    void ApplyThrottle(float t) override
    {
        calls += "T" + std::to_string(t).substr(0, 4) + " ";
        NewtonRaceCar::ApplyThrottle(t);
    }
    void ApplySteer(float s) override
    {
        calls += "S" + std::to_string(s).substr(0, 4) + " ";
        NewtonRaceCar::ApplySteer(s);
    }
    std::string calls;
};
}  // namespace

TEST_F(VehicleTest, ApplyInputsRunsTheActuatorsInOrderAndTheHandbrakeAboveItsThreshold)
{
    pool = new CVehiclePool(device, smgr, driver, world, nullptr, (tempDir / "none").string().c_str());
    RecordingCar* a = new RecordingCar(device, smgr, driver, world, nullptr, hull, box, saved, 0,
                                       "data/vehicles/rally_car.txt", true);
    RecordingCar* b = new RecordingCar(device, smgr, driver, world, nullptr, hull, box, saved, 0,
                                       "data/vehicles/rally_car.txt", false);
    cars.push_back(a);
    cars.push_back(b);
    pool->activeCars.push_back(a);
    pool->activeCars.push_back(nullptr);  // an empty entry is skipped
    pool->activeCars.push_back(b);
    a->SetHandbrake(0.001f);
    a->SetThrottle(0.5f);
    a->SetSteer(-0.25f);
    b->SetHandbrake(0.0011f);
    b->SetThrottle(-1.0f);
    b->SetSteer(0.75f);
    a->gear = 0;
    b->gear = 2;
    pool->ApplyInputs();
    EXPECT_EQ(a->calls, "T0.50 S-0.2 ");
    EXPECT_EQ(b->calls, "H0.001 T-1.0 S0.75 ");
    // The automatic car took its gear step (neutral becomes first gear); the manual one did not
    // (a step on a manual gearbox would put it in neutral).
    EXPECT_EQ(a->gear, 1);
    EXPECT_EQ(b->gear, 2);
    pool->activeCars.clear();  // the fixture deletes the cars
}
