// Cars whose car file drives one pair of tyres: made from the sample rally car with the drive
// taken off its front or its rear pair. Under throttle they pull away on the flat as the
// four-wheel-driven car does; left alone they stand on a slope.
#include "sample_stage.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>

#include "vehicle/CustomDGRayCastCar.h"

using namespace irr;

namespace
{
//! The sample rally car's file with torque_tyres cleared on the tyres named in `undriven`.
std::string WithoutDrive(const std::vector<std::string>& undriven)
{
    std::ifstream in("data/vehicles/rally_car.txt");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const std::string& tyre : undriven)
    {
        const std::regex block("(\\n" + tyre + "\\n(?:[^\\n]*\\n)*?torque_tyres: )1");
        text = std::regex_replace(text, block, "$010", std::regex_constants::format_first_only);
    }
    return text;
}

//! Writes into dir a vehicle list of one car of each drive, in the order of Drive; its path.
std::string WriteDriveList(const std::filesystem::path& dir)
{
    const std::string front = (dir / "front.txt").string(), rear = (dir / "rear.txt").string();
    const std::string list = (dir / "vehicle_list.txt").string();
    std::ofstream(front) << WithoutDrive({"rear_left", "rear_right"});
    std::ofstream(rear) << WithoutDrive({"front_left", "front_right"});
    std::ofstream(list) << "Rally_Car data/vehicles/rally_car.txt 1\nFront " << front << " 1\nRear " << rear
                        << " 1\n";
    return list;
}

enum Drive
{
    FOUR_WHEEL,
    FRONT_DRIVEN,
    REAR_DRIVEN
};
const char* const kDriveNames[3] = {"four-wheel", "front-driven", "rear-driven"};

class TwoWheelDriveTest : public VehicleTest
{
protected:
    void SetUp() override
    {
        VehicleTest::SetUp();
        const std::string list = WriteDriveList(tempDir);
        testing::internal::CaptureStdout();
        pool = new CVehiclePool(device, smgr, driver, world, nullptr, list.c_str());
        fflush(stdout);
        testing::internal::GetCapturedStdout();
        ASSERT_EQ(pool->GetTypeCount(), 3);
    }
    //! A car of the drive taken from the pool and set down at p facing yaw degrees.
    NewtonRaceCar* Place(Drive drive, const core::vector3df& p, float yaw, float frictionMulti)
    {
        NewtonRaceCar* c = pool->TakeCar(drive);
        EXPECT_NE(c, nullptr);
        if (c)
            c->Activate(p, core::vector3df(0, yaw, 0), "", "", "", frictionMulti, nullptr, nullptr,
                        -100.0f, false, 0, NEUTRAL_PRESSURE, NEUTRAL_SPRING, NEUTRAL_DAMPER,
                        NEUTRAL_LENGTH);
        return c;
    }
    //! A height field rising along +x by `grade` per unit, its surface at 0 over the origin.
    NewtonBody* Slope(float grade)
    {
        const int n = 65;
        const float cell = 4.0f, lift = grade * cell * (n - 1);
        std::vector<unsigned short> heights(n * n);
        for (int z = 0; z < n; ++z)
            for (int x = 0; x < n; ++x)
                heights[z * n + x] = static_cast<unsigned short>(std::lround(grade * cell * x / 0.01f));
        std::vector<char> attributes(n * n, 0);
        NewtonCollision* field = NewtonCreateHeightFieldCollision(
            world, n, n, 0, heights.data(), attributes.data(), cell, 0.01f, terrainMaterialGroupID);
        NewtonBody* ground = NewtonCreateBody(world, field);
        NewtonReleaseCollision(world, field);
        NewtonBodySetMaterialGroupID(ground, terrainMaterialGroupID);
        core::matrix4 m;
        m.setTranslation(core::vector3df(-0.5f * cell * (n - 1), -0.5f * lift, -0.5f * cell * (n - 1)));
        NewtonBodySetMatrix(ground, m.pointer());
        return ground;
    }
    static core::vector3df Where(const NewtonRaceCar* c) { return c->GetMatrix().getTranslation(); }
};
}  // namespace

// Each drive set down on the flat at a stage friction of 1.0 and of 1.5 pulls away under full
// throttle; the two-wheel-driven cars within reach of the four-wheel-driven one.
TEST_F(TwoWheelDriveTest, EachDrivePullsAwayOnTheFlat)
{
    FlatGround();
    for (float friction : {1.0f, 1.5f})
    {
        float speeds[3] = {0, 0, 0};
        for (int d = FOUR_WHEEL; d <= REAR_DRIVEN; ++d)
        {
            SCOPED_TRACE(std::string(kDriveNames[d]) + " at friction " + std::to_string(friction));
            NewtonRaceCar* c = Place(static_cast<Drive>(d), core::vector3df(0, 3.0f, 0), 0.0f, friction);
            ASSERT_NE(c, nullptr);
            ASSERT_EQ(CarView(c).TorqueTyres().size(), d == FOUR_WHEEL ? 4u : 2u);
            Step(150);
            const core::vector3df rest = Where(c);
            c->SetThrottle(1.0f);
            Step(66 * 4);
            speeds[d] = c->GetSpeed();
            EXPECT_GT(speeds[d], 20.0f);
            EXPECT_GT((Where(c) - rest).getLength(), 30.0f);
            EXPECT_GT(c->GetMatrix().pointer()[5], 0.95f);
            c->SetThrottle(0.0f);
            pool->ReturnCar(c);
        }
        EXPECT_GT(speeds[FRONT_DRIVEN], 0.6f * speeds[FOUR_WHEEL]) << friction;
        EXPECT_GT(speeds[REAR_DRIVEN], 0.6f * speeds[FOUR_WHEEL]) << friction;
    }
}

// With the throttle off each drive stands on a slope of 1 in 5, nose uphill and nose downhill.
TEST_F(TwoWheelDriveTest, EachDriveStandsOnASlopeWithTheThrottleOff)
{
    const float grade = 0.2f;
    Slope(grade);
    for (int d = FOUR_WHEEL; d <= REAR_DRIVEN; ++d)
        for (float yaw : {0.0f, 180.0f})
        {
            SCOPED_TRACE(std::string(kDriveNames[d]) + " facing " + std::to_string(yaw));
            NewtonRaceCar* c = Place(static_cast<Drive>(d), core::vector3df(0, 2.0f, 0), yaw, 1.0f);
            ASSERT_NE(c, nullptr);
            // Set down level, the car first tips onto the slope; then it is left alone.
            Step(200);
            const core::vector3df rest = Where(c);
            Step(667);
            EXPECT_LT((Where(c) - rest).getLength(), 0.5f);
            EXPECT_LT(std::fabs(c->GetSpeed()), 0.3f);
            pool->ReturnCar(c);
        }
}

namespace
{
//! The first stage of the sample itinerary, with a car of each drive.
class StageOneDriveTest : public SampleStageTest
{
protected:
    std::string VehicleList() override { return WriteDriveList(tempDir); }
    void SetUp() override { SetUpStage("data/bigterrains/test_stage/stage.txt", 6); }
};
}  // namespace

// At the start of the first stage a car of each drive, under full throttle for six seconds,
// pulls away as the four-wheel-driven car does (about 79 km/h on the HUD).
TEST_F(StageOneDriveTest, EachDrivePullsAwayFromTheStart)
{
    float kmh[3] = {0, 0, 0};
    for (int d = FOUR_WHEEL; d <= REAR_DRIVEN; ++d)
    {
        SCOPED_TRACE(kDriveNames[d]);
        NewtonRaceCar* c = PlaceAtStart(d);
        ASSERT_NE(c, nullptr);
        Step(100);
        c->SetThrottle(1.0f);
        Step(400);
        kmh[d] = c->GetSpeed() * 1.6f;
        RecordProperty(std::string(kDriveNames[d]) + "_kmh_after_6s", std::to_string(kmh[d]));
        std::printf("%s: %.1f km/h after 6 s of full throttle\n", kDriveNames[d], kmh[d]);
        c->SetThrottle(0.0f);
        pool->ReturnCar(c);
    }
    EXPECT_GT(kmh[FOUR_WHEEL], 50.0f);
    EXPECT_GT(kmh[FRONT_DRIVEN], 0.8f * kmh[FOUR_WHEEL]);
    EXPECT_GT(kmh[REAR_DRIVEN], 0.8f * kmh[FOUR_WHEEL]);
}
