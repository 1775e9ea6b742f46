// Car file reading and construction, the gear table, the pose arithmetic, smoke, dirt, lights and
// the destructor.
#include "vehicle_fixture.h"

#include <cmath>

#include "vehicle/CustomDGRayCastCar.h"

using namespace irr;

namespace
{
const char* const RALLY = "data/vehicles/rally_car.txt";

//! The rally car file cut after its first n lines.
std::string FirstLines(const std::string& text, int n)
{
    size_t at = 0;
    for (int i = 0; i < n && at != std::string::npos; ++i)
        at = text.find('\n', at) + 1;
    return text.substr(0, at);
}
}  // namespace

TEST(GearTable, ThreeGearsOfTorqueHundredOnMassTen)
{
    const float a[3] = {100, 100, 100}, b[3] = {7, 8, 9};
    const core::array<SGear> g = BuildGearTable(a, b, 3, 10.0f);
    ASSERT_EQ(g.size(), 3u);
    EXPECT_NEAR(g[0].minSpeed, -38.333f, 1e-3);
    EXPECT_NEAR(g[0].maxSpeed, 30.0f, 1e-4);
    EXPECT_NEAR(g[0].maxTorque, 100.0f, 1e-4);
    EXPECT_NEAR(g[1].minSpeed, 20.0f, 1e-4);
    EXPECT_NEAR(g[1].maxSpeed, 55.0f, 1e-4);
    EXPECT_NEAR(g[1].maxTorque, 50.0f, 1e-4);
    EXPECT_NEAR(g[2].minSpeed, 45.0f, 1e-4);
    EXPECT_NEAR(g[2].maxSpeed, 80.0f, 1e-4);
    EXPECT_NEAR(g[2].maxTorque, 33.333f, 1e-3);
    EXPECT_FLOAT_EQ(g[2].torqueRate, 9.0f);
    // A gear of torque 0 makes the next one compute its minimum afresh.
    const float z[2] = {0, 100};
    const core::array<SGear> h = BuildGearTable(z, b, 2, 10.0f);
    EXPECT_NEAR(h[1].minSpeed, 100.0f / 2 * 2 * -10.0f / 10.0f - 5.0f, 1e-4);
}

TEST(GearTable, DrivenTyreFactorAndBrakeLightName)
{
    EXPECT_EQ(DrivenTyreTorqueFactor(0), 1);
    EXPECT_EQ(DrivenTyreTorqueFactor(1), 5);
    EXPECT_EQ(DrivenTyreTorqueFactor(2), 3);
    EXPECT_EQ(DrivenTyreTorqueFactor(3), 1);
    EXPECT_EQ(DrivenTyreTorqueFactor(4), 1);
    EXPECT_EQ(DrivenTyreTorqueFactor(6), 1);
    EXPECT_STREQ(BrakeLightTextureName("car.png").c_str(), "car_b.png");
    EXPECT_STREQ(BrakeLightTextureName("car.jpg").c_str(), "car_b.jpg");
    EXPECT_STREQ(BrakeLightTextureName("dir/car.tga").c_str(), "dir/car_b.tga");
    // Short names and names without an extension are safe.
    EXPECT_STREQ(BrakeLightTextureName("ab").c_str(), "ab_b");
    EXPECT_STREQ(BrakeLightTextureName("x.y/car").c_str(), "x.y/car_b");
}

// The nodes' pose arithmetic against the engine's own: Euler angles of rigid matrices in every
// quadrant, at the poles of the middle angle and with signed zeros, and the rigid product.
TEST(PoseArithmetic, EulerAnglesAndRigidProductAsTheEngineGivesThem)
{
    const float angles[][3] = {{0, 0, 0},       {0, 90, 0},       {-0.0f, 0, -0.0f}, {30, 45, 60},
                               {170, -20, 95},  {-135, 10, -100}, {250, 80, 190},    {359.9f, 0.1f, 0.05f},
                               {45, 90, 30},    {10, -90, 20},    {89.99f, 0, 180},  {-179.9f, 33, 271}};
    for (const auto& a : angles)
    {
        core::matrix4 m;
        m.setRotationDegrees(core::vector3df(a[0], a[1], a[2]));
        m.setTranslation(core::vector3df(3, -4, 5));
        const core::vector3df ours = RigidRotationDegrees(m), engine = m.getRotationDegrees();
        // The same turning, whatever angles express it, and to the engine's angles off the poles.
        core::matrix4 back;
        back.setRotationDegrees(ours);
        for (int k : {0, 1, 2, 4, 5, 6, 8, 9, 10})
            EXPECT_NEAR(back[k], m[k], 2e-5f) << a[0] << " " << a[1] << " " << a[2] << " [" << k << "]";
        const float o[3] = {ours.X, ours.Y, ours.Z}, e[3] = {engine.X, engine.Y, engine.Z};
        if (std::fabs(m[2]) < 0.999f)
            for (int k = 0; k < 3; ++k)
            {
                const float d = std::fmod(std::fabs(o[k] - e[k]), 360.0f);
                EXPECT_LT(std::fmin(d, 360.0f - d), 2e-3f) << a[0] << " " << a[1] << " " << a[2] << " " << k;
            }

        core::matrix4 r;
        r.setRotationDegrees(core::vector3df(a[2], a[0], a[1]));
        const core::matrix4 whole = m * r, rigid = RigidTimesRotation(m.pointer(), r);
        for (int k = 0; k < 16; ++k)
            EXPECT_NEAR(rigid[k], whole[k], 1e-6f) << k;
    }
}

TEST_F(VehicleTest, GoodCarFileBuildsAnInactiveUsableCar)
{
    NewtonRaceCar* c = Build(RALLY);
    ASSERT_TRUE(c->IsUsable());
    EXPECT_FALSE(c->IsActive());
    ASSERT_NE(c->node, nullptr);
    EXPECT_FALSE(c->node->isVisible());
    EXPECT_EQ(c->tyres.size(), 4u);
    EXPECT_EQ(CarView(c).SteerTyres().size(), 2u);
    EXPECT_EQ(CarView(c).TorqueTyres().size(), 4u);
    EXPECT_EQ(CarView(c).HandbrakeTyres().size(), 2u);
    EXPECT_EQ(c->GetGears().size(), 5u);
    EXPECT_FLOAT_EQ(CarView(c).Mass(), 1200.0f);
    EXPECT_FLOAT_EQ(c->GetSteerStep(), 0.1f);
    EXPECT_EQ(c->gear, 1);
    EXPECT_NE(CarView(c).BodyTexture(0), nullptr);
    EXPECT_NE(CarView(c).BodyTexture(1), nullptr);
    EXPECT_NE(CarView(c).BodyTexture(0), CarView(c).BodyTexture(1));
    EXPECT_NE(hull, nullptr);
    EXPECT_NE(box, nullptr);
    EXPECT_NE(saved, nullptr);
    // The tyre's size comes from its mesh and scale; its height from the suspension length.
    const NewtonRaceCar::RaceCarTire* t = c->tyres[0];
    EXPECT_NEAR(t->radius, 0.347f, 1e-3);
    EXPECT_NEAR(t->width, 0.292f, 1e-3);
    EXPECT_NEAR(t->localPosition.Y, 0.69f - 0.75f, 1e-4);
    EXPECT_FLOAT_EQ(c->viewPositions[0].getTranslation().X, -5.478f);
    EXPECT_FLOAT_EQ(c->viewTargets[0].getTranslation().X, 1.826f);

    // The second car of the type builds nothing and shares the shapes.
    NewtonCollision* firstHull = hull;
    NewtonRaceCar* second = Build(RALLY);
    EXPECT_TRUE(second->IsUsable());
    EXPECT_EQ(CarView(second).HullCollision(), firstHull);
    EXPECT_EQ(CarView(second).SavedVertices(), CarView(c).SavedVertices());
    // ... but not the mesh it dents.
    EXPECT_NE(second->node->getMesh(), c->node->getMesh());
}

TEST_F(VehicleTest, MissingShortAndZeroTyreFiles)
{
    testing::internal::CaptureStdout();
    NewtonRaceCar* missing = Build((tempDir / "nothing.txt").string());
    fflush(stdout);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("car file unable to open: "), std::string::npos);
    EXPECT_FALSE(missing->IsUsable());
    EXPECT_EQ(missing->node, nullptr);

    const std::string text = Slurp(RALLY);
    // Cut inside the chassis lines, inside the gear lines, inside the view points, inside a tyre.
    for (int lines : {7, 16, 30, 60})
    {
        ReleaseShared();
        testing::internal::CaptureStdout();
        NewtonRaceCar* c = Build(Write("short.txt", FirstLines(text, lines)));
        fflush(stdout);
        out = testing::internal::GetCapturedStdout();
        EXPECT_FALSE(c->IsUsable()) << lines;
        EXPECT_NE(out.find("error reading "), std::string::npos) << lines << ": " << out;
    }

    // Zero tyres is a good file: no tyre block is read.
    ReleaseShared();
    std::string zero = text;
    zero.replace(zero.find("num_of_tyres: 4"), 15, "num_of_tyres: 0");
    NewtonRaceCar* c = Build(Write("zero.txt", FirstLines(zero, 47)));
    EXPECT_TRUE(c->IsUsable());
    EXPECT_EQ(c->tyres.size(), 0u);

    // Counts out of range and a garbled number leave the car unusable.
    for (const char* bad : {"num_of_tyres: 9999", "num_of_tyres: -1"})
    {
        ReleaseShared();
        std::string t = text;
        t.replace(t.find("num_of_tyres: 4"), 15, bad);
        EXPECT_FALSE(Build(Write("bad.txt", t))->IsUsable()) << bad;
    }
    ReleaseShared();
    std::string g = text;
    g.replace(g.find("max_gears: 5"), 12, "max_gears: x");
    EXPECT_FALSE(Build(Write("garbled.txt", g))->IsUsable());
    // An over-long mesh name is read in bounds and refused.
    ReleaseShared();
    std::string longName = text;
    longName.replace(longName.find("data/vehicles/mesh/rally.obj"), 28, std::string(600, 'm'));
    EXPECT_FALSE(Build(Write("long.txt", longName))->IsUsable());
}

TEST_F(VehicleTest, ANumberThatIsNotFiniteLeavesTheCarUnusableAndNamesTheFile)
{
    // Each case replaces the first line that starts with its key.
    const struct { const char* key; const char* line; } cases[] = {
        {"scale:", "scale: 1.0, nan, 1.0"},
        {"rotation:", "rotation: 0, 0, inf"},
        {"mass:", "mass: inf"},
        {"centre_of_mass:", "centre_of_mass: nan"},
        {"max_brake_force:", "max_brake_force: -inf"},
        {"gear:", "gear: 7200 nan"},
        {"max_steer_angle:", "max_steer_angle: 1e39"},
        {"torque_multi:", "torque_multi: nan"},
        {"camera_target:", "camera_target: 1 nan 0"},
        {"tyre_scale:", "tyre_scale: 0.3, 0.3, inf"},
        {"tyre_local_position:", "tyre_local_position: nan, 0.69, -0.71"},
        {"friction:", "friction: nan"},
        {"suspension_spring:", "suspension_spring: inf"},
        {"suspension_damper:", "suspension_damper: nan"},
    };
    const std::string text = Slurp(RALLY);
    for (const auto& c : cases)
    {
        ReleaseShared();
        std::string t = text;
        const size_t at = t.find(std::string("\n") + c.key) + 1;
        ASSERT_NE(at, 0u) << c.key;
        t.replace(at, t.find('\n', at) - at, c.line);
        const std::string path = Write("not_finite.txt", t);
        testing::internal::CaptureStdout();
        NewtonRaceCar* car = Build(path);
        fflush(stdout);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_FALSE(car->IsUsable()) << c.line;
        EXPECT_NE(out.find("not a finite number: "), std::string::npos) << c.line << ": " << out;
        EXPECT_NE(out.find("error reading " + path), std::string::npos) << c.line << ": " << out;
    }
}

TEST_F(VehicleTest, SmokePuffLifeCycle)
{
    NewtonRaceCar* c = Build(RALLY);
    SmokePuff puff(smgr, -40.0f, core::vector3df(0, 5, 0), 1.0f, 30.3f);
    EXPECT_FLOAT_EQ(puff.size, 40.0f);
    EXPECT_EQ(puff.age, 0);
    // Tyre bottom exactly on the water level: the splash texture.
    SmokePuff wet(smgr, 10.0f, core::vector3df(0, 31.3f, 0), 1.0f, 30.3f);
    EXPECT_EQ(wet.node->getMaterial(0).getTexture(0), smokeWaterTexture);
    const float expect[3][2] = {{0.0f, 0.9375f}, {0.4f, 0.875f}, {6.0f, 0.0f}};
    const int at[3] = {1, 2, 16};
    int done = 0;
    for (int k = 0; k < 3; ++k)
    {
        while (done < at[k])
        {
            puff.Update();
            ++done;
        }
        EXPECT_NEAR(puff.node->getSize().Width, expect[k][0], 2e-3) << done;
        EXPECT_NEAR(puff.node->getMaterial(0).MaterialTypeParam2, expect[k][1], 1e-5) << done;
    }
    puff.Update();
    EXPECT_EQ(puff.age, -1);
    EXPECT_FALSE(puff.node->isVisible());
    puff.node->remove();
    wet.node->remove();

    // The car's 50 slots: full slots raise nothing until one is freed, then it is reused.
    for (int i = 0; i < SMOKE_SLOT_COUNT; ++i)
        ASSERT_TRUE(c->RaisePuff(core::vector3df(0, 50, 0), 1.0f));
    EXPECT_FALSE(c->RaisePuff(core::vector3df(0, 50, 0), 1.0f));
    for (int i = 0; i < 17; ++i)
        c->UpdateSmokes();
    EXPECT_EQ(CarView(c).SmokeSlot(0)->age, -1);
    scene::IBillboardSceneNode* reused = CarView(c).SmokeSlot(0)->node;
    EXPECT_TRUE(c->RaisePuff(core::vector3df(0, 50, 0), 1.0f));
    EXPECT_EQ(CarView(c).SmokeSlot(0)->node, reused);
    EXPECT_EQ(CarView(c).SmokeSlot(0)->age, 0);
    EXPECT_TRUE(reused->isVisible());
}

TEST_F(VehicleTest, DirtLightsAndSounds)
{
    NewtonRaceCar* c = Build(RALLY);
    c->dirtLevel = 13;
    c->AddDirt();
    EXPECT_EQ(c->dirtLevel, 14);
    EXPECT_EQ(c->node->getMaterial(0).getTexture(1), dirtTextures[14]);
    c->AddDirt();
    EXPECT_EQ(c->dirtLevel, 14);
    const int before = c->headlights;
    c->SwitchLights();
    EXPECT_NE(c->headlights, before);
    c->SwitchLights();
    EXPECT_EQ(c->headlights, before);
    c->SwitchLightNode();
    EXPECT_EQ(CarView(c).LightNode(), 1);
    // Sounds that did not load are skipped everywhere.
    c->PauseSounds();
    c->ResumeSounds();
    c->PlaySoundAt(nullptr, core::vector3df());
}

TEST_F(VehicleTest, DestructorOfACarNeverActivated)
{
    NewtonRaceCar* c = Build(RALLY);
    cars.clear();
    testing::internal::CaptureStdout();
    delete c;
    fflush(stdout);
    const std::string out = testing::internal::GetCapturedStdout();
    const char* const expected[] = {"release racecar reset\n", "release racecar repair\n",
                                    "release racecar body (nil)\n", "release racecar body end (nil)\n",
                                    "delete engine sound\n", "NewtonVehicle drop\n", "delete smokes\n",
                                    "delete omb\n", "tire drop 0 node ", "tire drop 3 end\n"};
    size_t at = 0;
    for (const char* line : expected)
    {
        const size_t found = out.find(line, at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line << "\n" << out;
        at = found;
    }
    EXPECT_EQ(out.find("release racecar joint"), std::string::npos);
}

TEST_F(VehicleTest, GeneratedMeshesFaceOutwards)
{
    // Every triangle's winding agrees with its normal, so the engine draws the outer side.
    for (const char* file : {"data/vehicles/mesh/rally.obj", "data/vehicles/mesh/truck.obj",
                             "data/vehicles/mesh/tyre.obj"})
    {
        scene::IAnimatedMesh* m = smgr->getMesh(file);
        ASSERT_NE(m, nullptr) << file;
        int wrong = 0, total = 0;
        for (u32 b = 0; b < m->getMesh(0)->getMeshBufferCount(); ++b)
        {
            scene::IMeshBuffer* mb = m->getMesh(0)->getMeshBuffer(b);
            ASSERT_EQ(mb->getVertexType(), video::EVT_STANDARD);
            const video::S3DVertex* v = static_cast<const video::S3DVertex*>(mb->getVertices());
            const u16* idx = mb->getIndices();
            for (u32 i = 0; i + 2 < mb->getIndexCount(); i += 3, ++total)
            {
                const core::vector3df n =
                    (v[idx[i + 1]].Pos - v[idx[i]].Pos).crossProduct(v[idx[i + 2]].Pos - v[idx[i]].Pos);
                if (n.dotProduct(v[idx[i]].Normal) <= 0.0f)
                    ++wrong;
            }
        }
        EXPECT_GT(total, 20) << file;
        EXPECT_EQ(wrong, 0) << file;
        // The front is +x: the rally car's nose lies ahead of its tail by its length.
    }
    // Life size in metres: the rally car 4.2 long, the truck between 6 and 6.5.
    const core::aabbox3df bb = smgr->getMesh("data/vehicles/mesh/rally.obj")->getBoundingBox();
    EXPECT_NEAR(bb.MaxEdge.X, 2.1f, 0.01f);
    EXPECT_NEAR(bb.MinEdge.X, -2.1f, 0.01f);
    EXPECT_GT(bb.MaxEdge.Y, 1.4f);
    const core::aabbox3df truck = smgr->getMesh("data/vehicles/mesh/truck.obj")->getBoundingBox();
    EXPECT_GT(truck.getExtent().X, 6.0f);
    EXPECT_LT(truck.getExtent().X, 6.5f);
}
