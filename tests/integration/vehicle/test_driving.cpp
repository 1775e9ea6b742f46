// A car on the real physics layer: it settles, drives through the gears, brakes, steers and
// reverses; it dents, wears and loses tyres, and repair and reset restore it; contacts with the
// ground and with another car run the contact rules.
#include "flat_ground_cars.h"

#include <cmath>

#include "race/gameplay.h"
#include "shell/sound/sound_openal.h"
#include "shell/base/clocks.h"
#include "vehicle/CustomDGRayCastCar.h"
#include "world/MyRoad.h"

using namespace irr;

namespace
{
class DrivingTest : public FlatGroundCarTest
{
protected:
    //! A 60 x 60 road body of the road group at the origin, its top a little above the ground.
    NewtonBody* RoadSlab(CMyRoad& road)
    {
        NewtonCollision* slab = NewtonCreateBox(world, 60.0f, 1.0f, 60.0f, roadMaterialGroupID, nullptr);
        NewtonBody* body = NewtonCreateBody(world, slab);
        NewtonReleaseCollision(world, slab);
        NewtonBodySetMaterialGroupID(body, roadMaterialGroupID);
        NewtonBodySetUserData(body, &road);
        core::matrix4 m;
        m.setTranslation(core::vector3df(0, -0.2f, 0));
        NewtonBodySetMatrix(body, m.pointer());
        return body;
    }
    //! An OpenAL sound engine on the null output; null (and nothing left open) without output.
    static OpenALSoundEngine* NullOutputSound()
    {
        setenv("ALSOFT_DRIVERS", "null", 1);
        testing::internal::CaptureStdout();
        OpenALSoundEngine* sound = new OpenALSoundEngine();
        fflush(stdout);
        testing::internal::GetCapturedStdout();
        if (sound->IsInitialized())
            return sound;
        delete sound;
        return nullptr;
    }
    static core::vector3df Velocity(const NewtonRaceCar* c)
    {
        float v[3];
        NewtonBodyGetVelocity(c->GetBody(), v);
        return core::vector3df(v[0], v[1], v[2]);
    }
    static bool AllTyresDown(const NewtonRaceCar* c)
    {
        for (int i = 0; i < c->GetJoint()->GetTireCount(); ++i)
            if (c->GetJoint()->IsTireAirborne(i))
                return false;
        return true;
    }
};
}  // namespace

TEST_F(DrivingTest, EachTypeSettlesOnFlatGround)
{
    for (int type = 0; type < 2; ++type)
    {
        NewtonRaceCar* c = Place(type, core::vector3df(type * 60.0f, 3.0f, 0));
        ASSERT_NE(c, nullptr);
        Step(300);
        SCOPED_TRACE(type);
        EXPECT_LT(Velocity(c).getLength(), 0.3f);
        EXPECT_TRUE(AllTyresDown(c));
        const float y = c->GetMatrix().getTranslation().Y;
        EXPECT_GT(y, -0.5f);
        EXPECT_LT(y, 1.0f);
        const float yaw = c->GetMatrix().getRotationDegrees().Y;
        EXPECT_LT(core::min_(yaw, 360.0f - yaw), 1.0f);
        // Upright: its up axis still points up.
        EXPECT_GT(c->GetMatrix().pointer()[5], 0.99f);
        EXPECT_NEAR(c->GetSpeed(), 0.0f, 0.3f);
    }
}

TEST_F(DrivingTest, AcceleratesThroughTheGearsBrakesAndReverses)
{
    NewtonRaceCar* c = Place(0, core::vector3df(0, 3.0f, 0), 0.0f, 20);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->dirtLevel, 14);  // a saved dirt level above the textures is clamped
    Step(200);
    c->SetThrottle(1.0f);
    int highest = c->gear;
    float last = c->GetSpeed();
    for (int s = 0; s < 66 * 8; ++s)
    {
        Step();
        highest = core::max_(highest, c->gear);
        if (s % 66 == 65)
        {
            EXPECT_GT(c->GetSpeed(), last) << "second " << s / 66;
            last = c->GetSpeed();
        }
    }
    EXPECT_TRUE(c->engineRunning);
    EXPECT_GE(highest, 3);
    EXPECT_GT(c->GetSpeed(), 50.0f);
    // The speed is the velocity along the car's front axis; straight ahead, nearly all of it.
    const core::vector3df v = Velocity(c);
    const f32* m = c->GetMatrix().pointer();
    EXPECT_NEAR(c->GetSpeed(), v.X * m[0] + v.Y * m[1] + v.Z * m[2], 1e-3);
    EXPECT_NEAR(c->GetSpeed(), v.getLength(), 0.05f * v.getLength());
    EXPECT_LT(std::fabs(c->GetMatrix().getTranslation().Z), 3.0f);  // it kept straight

    // Braking: the brake-light texture and a stop within a few seconds.
    c->SetThrottle(-1.0f);
    Step();
    EXPECT_TRUE(CarView(c).BrakeLight());
    EXPECT_EQ(c->node->getMaterial(0).getTexture(0), CarView(c).BodyTexture(1));
    int steps = 0;
    while (c->GetSpeed() > 0.5f && steps < 66 * 8)
    {
        Step();
        ++steps;
    }
    EXPECT_LT(steps, 66 * 8) << "did not stop";
    // Still holding the brake at a standstill: it reverses in first gear.
    Step(66 * 2);
    EXPECT_LT(c->GetSpeed(), -3.0f);
    EXPECT_EQ(c->gear, 1);
    c->SetThrottle(0.0f);
    Step();
    EXPECT_FALSE(CarView(c).BrakeLight());
    EXPECT_EQ(c->node->getMaterial(0).getTexture(0), CarView(c).BodyTexture(0));
}

TEST_F(DrivingTest, SteersBothWays)
{
    const float turns[2] = {1.0f, -1.0f};
    float headings[2];
    for (int k = 0; k < 2; ++k)
    {
        NewtonRaceCar* c = Place(0, core::vector3df(k * 300.0f, 3.0f, 0));
        c->SetSteer(0.0f);  // the returned car keeps its stored inputs
        Step(150);
        c->SetThrottle(0.6f);
        Step(66 * 6);  // well into second gear
        c->SetSteer(turns[k]);
        Step(66 * 2);
        headings[k] = c->GetHeading();
        EXPECT_GT(c->GetMatrix().pointer()[5], 0.8f) << "rolled over";
        pool->ReturnCar(c);
    }
    // One way the yaw grows from 0, the other way it wraps below 360.
    const float left = headings[0] < 180 ? headings[0] : headings[0] - 360;
    const float right = headings[1] < 180 ? headings[1] : headings[1] - 360;
    EXPECT_GT(std::fabs(left), 20.0f);
    EXPECT_GT(std::fabs(right), 20.0f);
    EXPECT_LT(left * right, 0.0f);
    EXPECT_NEAR(std::fabs(left), std::fabs(right), 0.2f * std::fabs(left));  // symmetric
}

TEST_F(DrivingTest, DamageDentsWearsAndDropsTyresRepairRestores)
{
    NewtonRaceCar* c = Place(0, core::vector3df(0, 3.0f, 0));
    NewtonRaceCar* other = Place(0, core::vector3df(40, 3.0f, 0));
    Step(200);
    scene::IMesh* mesh = c->node->getMesh()->getMesh(0);
    auto vertexSum = [](scene::IMesh* m) {
        double s = 0;
        for (u32 b = 0; b < m->getMeshBufferCount(); ++b)
        {
            const video::S3DVertex* v = static_cast<const video::S3DVertex*>(m->getMeshBuffer(b)->getVertices());
            for (u32 i = 0; i < m->getMeshBuffer(b)->getVertexCount(); ++i)
                s += v[i].Pos.X * 1.3 + v[i].Pos.Y * 0.7 + v[i].Pos.Z;
        }
        return s;
    };
    const double clean = vertexSum(mesh), otherClean = vertexSum(other->node->getMesh()->getMesh(0));

    // A hit on the nose at speed 30: the reach is 0.44, engine health drops by 0.06, no tyre
    // within twice the reach.
    const core::vector3df nose = c->node->getPosition() + core::vector3df(2.1f, 0.45f, 0);
    c->ApplyDamage(nose, core::vector3df(-3, 0, 0), 30.0f, 1.0f, 1.0f);
    EXPECT_NEAR(c->engineHealth, 0.94f, 1e-5);
    EXPECT_NE(vertexSum(mesh), clean);
    EXPECT_EQ(vertexSum(other->node->getMesh()->getMesh(0)), otherClean);  // its own mesh
    for (u32 i = 0; i < c->tyres.size(); ++i)
        EXPECT_FLOAT_EQ(c->tyres[i]->health, 1.0f);

    // An attached tyre 1.5 from the contact: 0.5 per hit, so it is worn through by the second
    // hit, stays on at health 0 and comes off at the third.
    NewtonRaceCar::RaceCarTire* t = c->tyres[0];
    for (int hit = 1; hit <= 3; ++hit)
    {
        const core::vector3df p = t->node->getPosition() + core::vector3df(0, 0, -1.4999f);
        c->ApplyDamage(p, core::vector3df(0, 0, 1), 100.0f, 1.0f, 1.0f);
        if (hit == 2)
        {
            EXPECT_NEAR(t->health, 0.0f, 1e-3);
            EXPECT_TRUE(t->attached);
        }
    }
    EXPECT_FALSE(t->attached);
    ASSERT_NE(t->body, nullptr);
    EXPECT_NEAR(c->engineHealth, 1.0f - 0.06f - 3 * 0.2f - 3 * 1.4999f / 500.0f, 1e-4);
    c->DropTire(7);                          // out of range: nothing
    const core::vector3df before = t->node->getPosition();
    Step(60);
    EXPECT_NE(t->node->getPosition(), before);  // the node follows its loose body

    // Repair: mesh, tyre and engine as new.
    c->Repair();
    EXPECT_EQ(vertexSum(mesh), clean);
    EXPECT_TRUE(t->attached);
    EXPECT_EQ(t->body, nullptr);
    EXPECT_FLOAT_EQ(t->health, 1.0f);
    EXPECT_FLOAT_EQ(c->engineHealth, 1.0f);

    // With damage off nothing changes.
    use_damage = false;
    c->ApplyDamage(nose, core::vector3df(-1, 0, 0), 100.0f, 1.0f, 1.0f);
    use_damage = true;
    EXPECT_FLOAT_EQ(c->engineHealth, 1.0f);
    EXPECT_EQ(vertexSum(mesh), clean);
}

// A dent gives the dented faces' corners the flat normals a whole-mesh recalculation gives
// them, and leaves every other normal of the car's mesh as it was; repair restores them all.
TEST_F(DrivingTest, ADentTurnsTheDentedFacesOnly)
{
    NewtonRaceCar* c = Place(0, core::vector3df(0, 3.0f, 0));
    ASSERT_NE(c, nullptr);
    Step(100);
    scene::IMesh* mesh = c->node->getMesh()->getMesh(0);
    scene::SMesh* before = smgr->getMeshManipulator()->createMeshCopy(mesh);
    const core::vector3df nose = c->node->getPosition() + core::vector3df(2.1f, 0.45f, 0);
    c->ApplyDamage(nose, core::vector3df(-3, 0, 0), 30.0f, 1.0f, 1.0f);
    scene::SMesh* whole = smgr->getMeshManipulator()->createMeshCopy(mesh);
    smgr->getMeshManipulator()->recalculateNormals(whole, false, false);

    int near = 0, kept = 0;
    for (u32 b = 0; b < mesh->getMeshBufferCount(); ++b)
    {
        scene::IMeshBuffer* mb = mesh->getMeshBuffer(b);
        scene::IMeshBuffer* was = before->getMeshBuffer(b);
        ASSERT_EQ(mb->getIndexType(), video::EIT_16BIT);
        // The corners of the triangles with a moved vertex.
        std::vector<bool> corner(mb->getVertexCount(), false);
        for (u32 t = 0; t + 2 < mb->getIndexCount(); t += 3)
        {
            const u16* k = mb->getIndices() + t;
            if (mb->getPosition(k[0]) != was->getPosition(k[0]) || mb->getPosition(k[1]) != was->getPosition(k[1]) ||
                mb->getPosition(k[2]) != was->getPosition(k[2]))
                corner[k[0]] = corner[k[1]] = corner[k[2]] = true;
        }
        for (u32 v = 0; v < mb->getVertexCount(); ++v)
        {
            const core::vector3df& expected =
                corner[v] ? whole->getMeshBuffer(b)->getNormal(v) : was->getNormal(v);
            EXPECT_EQ(mb->getNormal(v), expected) << "buffer " << b << " vertex " << v;
            (corner[v] ? near : kept) += 1;
        }
    }
    EXPECT_GT(near, 0);
    EXPECT_GT(kept, near);

    c->Repair();
    for (u32 b = 0; b < mesh->getMeshBufferCount(); ++b)
        for (u32 v = 0; v < mesh->getMeshBuffer(b)->getVertexCount(); ++v)
            EXPECT_EQ(mesh->getMeshBuffer(b)->getNormal(v), before->getMeshBuffer(b)->getNormal(v));
    before->drop();
    whole->drop();
}

TEST_F(DrivingTest, HeadingAndResetKeepTheYaw)
{
    NewtonRaceCar* c = Place(0, core::vector3df(0, 3.0f, 0), 100.0f);
    EXPECT_NEAR(c->GetHeading(), 100.0f, 0.01f);
    pool->ReturnCar(c);
    c = Place(0, core::vector3df(0, 3.0f, 0), -30.0f);
    EXPECT_NEAR(c->GetHeading(), 330.0f, 0.01f);
    // On its roof with heading 100, moving: Reset stands it up with yaw 100, velocity kept.
    core::matrix4 m;
    m.setRotationDegrees(core::vector3df(180, 100, 0));
    m.setTranslation(core::vector3df(0, 5, 0));
    c->SetMatrix(m);
    EXPECT_NEAR(c->GetHeading(), 100.0f, 0.01f);
    const float v[3] = {3, 0, 4};
    NewtonBodySetVelocity(c->GetBody(), v);
    c->Reset(core::vector3df(10, 4, 10));
    EXPECT_NEAR(c->GetHeading(), 100.0f, 0.01f);
    EXPECT_GT(c->GetMatrix().pointer()[5], 0.999f);
    EXPECT_EQ(c->GetMatrix().getTranslation(), core::vector3df(10, 4, 10));
    EXPECT_NEAR(Velocity(c).X, 3.0f, 1e-4);
    EXPECT_NEAR(Velocity(c).Z, 4.0f, 1e-4);
}

TEST_F(DrivingTest, HardLandingAndARivalHitRunTheContactRules)
{
    NewtonRaceCar* c = Place(0, core::vector3df(0, 30.0f, 0));
    Step(150);
    EXPECT_LT(c->engineHealth, 1.0f);  // landed at more than 10
    c->Repair();

    // The player car, standing, hit from the side by a rival at 30.
    ConnectContactRules();
    car = c;
    NewtonRaceCar* rival = Place(0, core::vector3df(0, 1.0f, -6.0f));
    Step(120);
    collisionActive = false;
    lastPenaltyTime = 0;
    currentTick = 100000;
    const float v[3] = {0, 0, 30};
    NewtonBodySetVelocity(rival->GetBody(), v);
    for (int i = 0; i < 40 && !collisionActive; ++i)
        Step();
    EXPECT_TRUE(collisionActive);
    EXPECT_LT(c->engineHealth, 1.0f);
    EXPECT_LT(rival->engineHealth, 1.0f);
    EXPECT_GT(lastPenaltyTime, 100000u);
    car = nullptr;
}

TEST_F(DrivingTest, DeactivationParksAndTheCarCanDriveAgain)
{
    NewtonRaceCar* c = Place(1, core::vector3df(0, 3.0f, 0));
    Step(100);
    c->DropTire(0);
    c->DropTire(1);
    ASSERT_NE(c->tyres[1]->body, nullptr);
    testing::internal::CaptureStdout();
    pool->ReturnCar(c);
    fflush(stdout);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(c->GetBody(), nullptr);
    EXPECT_EQ(c->GetJoint(), nullptr);
    EXPECT_FALSE(c->node->isVisible());
    EXPECT_EQ(c->tyres[1]->body, nullptr);
    EXPECT_TRUE(c->tyres[1]->attached);
    // Both loose tyres went before the car body.
    size_t first = out.find("NewtonRaceCar::DestroyTire");
    EXPECT_NE(first, std::string::npos);
    EXPECT_NE(out.find("NewtonRaceCar::DestroyTire", first + 1), std::string::npos);

    NewtonRaceCar* again = Place(1, core::vector3df(0, 3.0f, 0));
    EXPECT_EQ(again, c);
    Step(200);
    again->SetThrottle(1.0f);
    Step(66 * 3);
    EXPECT_GT(again->GetSpeed(), 10.0f);
}

TEST_F(DrivingTest, ManualGearboxStallsClutchAndEnginePitch)
{
    NewtonRaceCar* c = Place(0, core::vector3df(0, 3.0f, 0));
    Step(150);
    c->automaticGearbox = false;
    ASSERT_EQ(c->GetGears().size(), 5u);
    // Third gear from a standstill: its minimum (40) lies more than 15 above the speed: stall.
    c->SetGear(3, false);
    EXPECT_EQ(c->gear, 3);
    EXPECT_EQ(CarView(c).LastGearChangeTick(), CarView(c).FrameTick());
    c->SetThrottle(1.0f);
    Step();
    EXPECT_FALSE(c->engineRunning);
    c->SetGear(9, false);  // above the top gear: nothing
    EXPECT_EQ(c->gear, 3);
    c->SetGear(1, false);  // a gear the car can pull: the engine starts at the next step
    Step();
    EXPECT_TRUE(c->engineRunning);
    // -2 without the automatic gearbox is neutral; in neutral at full throttle the revs peak.
    c->SetGear(-2, false);
    EXPECT_EQ(c->gear, 0);
    Step(3);
    EXPECT_TRUE(c->engineRunning);
    EXPECT_NEAR(c->enginePitch, core::min_(1.0f + 1.4f * CarView(c).TorqueMulti(), 2.4f), 1e-4);

    // With a clutch axis: clutch 0.3 on a gear button gives neutral, 0.5 engages without the
    // reduced-torque period.
    const int axis = joy_axis_clutch;
    joy_axis_clutch = 2;
    c->clutch = 0.3f;
    c->SetGear(2, true);
    EXPECT_EQ(c->gear, 0);
    c->clutch = 0.5f;
    const u32 changed = CarView(c).LastGearChangeTick();
    Step();
    c->SetGear(2, true);
    EXPECT_EQ(c->gear, 2);
    EXPECT_EQ(CarView(c).LastGearChangeTick(), changed);
    joy_axis_clutch = axis;

    // The automatic gearbox from neutral takes first gear at its next step.
    c->automaticGearbox = true;
    c->SetGear(0, false);
    c->SetThrottle(0.0f);
    Step();
    EXPECT_EQ(c->gear, 1);
}

TEST_F(DrivingTest, TransformCallbackWorksOnTheLastStepAndSetsTheEnginePitch)
{
    NewtonRaceCar* c = Place(0, core::vector3df(0, 3.0f, 0));
    Step(150);
    ASSERT_TRUE(c->engineRunning);
    ASSERT_EQ(joy_axis_clutch, -1);
    c->automaticGearbox = false;
    ASSERT_GE(c->GetGears().size(), 4u);
    float m[16];
    const auto frame = [&](u32 stepsLeft) {
        physicsStepsLeft = stepsLeft;
        NewtonBodyGetMatrix(c->GetBody(), m);
        NewtonRaceCar::SetTransform(c->GetBody(), m, 0);
        physicsStepsLeft = 1;
    };
    // Only the last of a frame's physics steps does the per-frame work.
    const u32 tick = CarView(c).FrameTick();
    frame(3);
    frame(2);
    EXPECT_EQ(CarView(c).FrameTick(), tick);
    frame(1);
    EXPECT_EQ(CarView(c).FrameTick(), tick + 1);

    // In gear without a clutch axis the pitch follows the speed in the gear's range: 3/4 of
    // third gear's maximum gives 1.75, also while braking against the motion.
    c->gear = 3;
    const f32* front = c->GetMatrix().pointer();
    const float s = 0.75f * c->GetGears()[2].maxSpeed;
    const float v[3] = {front[0] * s, front[1] * s, front[2] * s};
    NewtonBodySetVelocity(c->GetBody(), v);
    frame(1);
    EXPECT_NEAR(c->enginePitch, 1.75f, 1e-3);
    c->SetThrottle(-1.0f);
    frame(1);
    EXPECT_NEAR(c->enginePitch, 1.75f, 1e-3);
    // Neutral at full throttle with torque_multi 1 revs to the 2.4 cap; braking in neutral idles.
    const float multi = CarView(c).TorqueMulti();
    CarView(c).SetTorqueMulti(1.0f);
    c->gear = 0;
    c->SetThrottle(1.0f);
    frame(1);
    EXPECT_FLOAT_EQ(c->enginePitch, 2.4f);
    c->SetThrottle(-1.0f);
    frame(1);
    EXPECT_FLOAT_EQ(c->enginePitch, 1.0f);
    // A stalled engine shows no revs.
    c->engineRunning = false;
    c->SetThrottle(1.0f);
    frame(1);
    EXPECT_FLOAT_EQ(c->enginePitch, 0.0f);
    CarView(c).SetTorqueMulti(multi);
}

TEST_F(DrivingTest, TyresOnARoadTakeItsFrictionElsewhereTheStages)
{
    // A road body (raised a little above the ground) whose type has the friction multiplier 0.9.
    CRoadType type(driver);
    type.frictionMulti = 0.9f;
    CMyRoad road(smgr, driver, world);
    road.roadType = &type;
    NewtonBody* body = RoadSlab(road);

    NewtonRaceCar* onRoad = Place(0, core::vector3df(0, 3.0f, 0));
    NewtonRaceCar* offRoad = Place(0, core::vector3df(100.0f, 3.0f, 0));
    CarView(onRoad).SetGroundFriction(0.5f);
    CarView(offRoad).SetGroundFriction(0.5f);
    Step(150);
    for (NewtonRaceCar* c : {onRoad, offRoad})
        for (u32 i = 0; i < c->tyres.size(); ++i)
        {
            NewtonRaceCar::RaceCarTire* t = c->tyres[i];
            SCOPED_TRACE(i);
            ASSERT_FALSE(c->GetJoint()->IsTireAirborne(t->index));
            EXPECT_EQ(t->onRoad, c == onRoad);
            const float expected = c == onRoad ? t->friction * 0.9f : 0.5f * t->friction;
            EXPECT_FLOAT_EQ(c->GetJoint()->GetTire(t->index).friction, expected);
        }
    pool->ReturnCar(onRoad);
    pool->ReturnCar(offRoad);
    NewtonDestroyBody(world, body);
}

TEST_F(DrivingTest, SoundsOfACarThroughOpenAL)
{
    OpenALSoundEngine* sound = NullOutputSound();
    if (!sound)
        GTEST_SKIP() << "no OpenAL output";
    NewtonCollision *h = nullptr, *b = nullptr;
    video::S3DVertex* v = nullptr;
    NewtonRaceCar* c = new NewtonRaceCar(device, smgr, driver, world, sound, h, b, v, 0,
                                         "data/vehicles/rally_car.txt", true);
    ASSERT_NE(CarView(c).EngineSound(), nullptr);
    EXPECT_TRUE(CarView(c).EngineSound()->IsPaused());
    EXPECT_TRUE(CarView(c).EngineSound()->IsLooping());
    EXPECT_FLOAT_EQ(CarView(c).EngineSound()->GetReferenceDistance(), 4.0f);

    c->Activate(core::vector3df(0, 3, 0), core::vector3df(0, 0, 0), "data/vehicles/sound/rolling.wav",
                "data/vehicles/sound/landing.wav", "data/vehicles/sound/skid.wav", 1.0f, nullptr, nullptr,
                -100.0f, false, 0, NEUTRAL_PRESSURE, NEUTRAL_SPRING, NEUTRAL_DAMPER, NEUTRAL_LENGTH);
    ASSERT_NE(CarView(c).RollingSound(), nullptr);
    ASSERT_NE(CarView(c).LandingSound(), nullptr);
    ASSERT_NE(CarView(c).SkidSound(), nullptr);
    EXPECT_FLOAT_EQ(CarView(c).RollingSound()->GetVolume(), 0.1f);
    EXPECT_FLOAT_EQ(CarView(c).LandingSound()->GetReferenceDistance(), 3.0f);
    EXPECT_FALSE(CarView(c).LandingSound()->IsLooping());

    // Driving: the engine runs and its pitch follows the speed; the rolling loop plays.
    c->SetThrottle(1.0f);
    for (int i = 0; i < 200; ++i)
    {
        currentTick += 15;
        c->ApplyThrottle(c->GetThrottle());
        c->SetGear(-2, false);
        NewtonUpdate(world, 0.015f);
    }
    EXPECT_TRUE(c->engineRunning);
    EXPECT_FALSE(CarView(c).EngineSound()->IsPaused());
    EXPECT_GT(CarView(c).EngineSound()->GetPitch(), 1.0f);
    EXPECT_FALSE(CarView(c).RollingSound()->IsPaused());
    EXPECT_GT(CarView(c).RollingSound()->GetPitch(), 1.0f);

    // Landing: touching down after 10 or more frames in the air plays the landing sound once,
    // after 9 it does not; in the air the rolling and skid loops pause.
    float m[16];
    const auto frame = [&](bool airborne) {
        for (int i = 0; i < c->GetJoint()->GetTireCount(); ++i)
            c->GetJoint()->GetTire(i).airborne = airborne ? 1 : 0;
        currentTick += 15;
        NewtonBodyGetMatrix(c->GetBody(), m);
        NewtonRaceCar::SetTransform(c->GetBody(), m, 0);
    };
    const core::vector3df away(1000.0f, 1000.0f, 1000.0f);
    for (int gap : {9, 10})
    {
        frame(false);
        CarView(c).LandingSound()->SetPosition(away);
        for (int k = 0; k < gap; ++k)
            frame(true);
        EXPECT_TRUE(CarView(c).RollingSound()->IsPaused());
        EXPECT_TRUE(CarView(c).SkidSound()->IsPaused());
        frame(false);
        EXPECT_FALSE(CarView(c).RollingSound()->IsPaused());
        if (gap < 10)
            EXPECT_EQ(CarView(c).LandingSound()->GetPosition(), away);
        else
            EXPECT_NE(CarView(c).LandingSound()->GetPosition(), away);
    }

    // A menu pauses the loops; resuming plays them again.
    c->PauseSounds();
    EXPECT_TRUE(CarView(c).EngineSound()->IsPaused());
    EXPECT_TRUE(CarView(c).RollingSound()->IsPaused());
    EXPECT_FLOAT_EQ(CarView(c).EngineSound()->GetPitch(), 1.0f);
    c->ResumeSounds();
    EXPECT_FALSE(CarView(c).EngineSound()->IsPaused());

    // Deactivation deletes the stage's sounds and keeps the engine sound, paused.
    c->Deactivate();
    EXPECT_EQ(CarView(c).RollingSound(), nullptr);
    EXPECT_EQ(CarView(c).LandingSound(), nullptr);
    EXPECT_EQ(CarView(c).SkidSound(), nullptr);
    ASSERT_NE(CarView(c).EngineSound(), nullptr);
    EXPECT_TRUE(CarView(c).EngineSound()->IsPaused());
    EXPECT_FALSE(c->engineRunning);
    testing::internal::CaptureStdout();
    delete c;
    if (h)
        NewtonReleaseCollision(world, h);
    if (b && b != h)
        NewtonReleaseCollision(world, b);
    delete[] v;
    delete sound;
    fflush(stdout);
    testing::internal::GetCapturedStdout();
}

// The four set-up values reach the joint's tyre records at activation and when the options
// window moves a slider: spring (2.1 x + 0.4), damper and length (1.5 x + 0.5) of the file's
// values, tyre pressure as mass (0.6 x + 0.7), radius (0.3 x + 0.7) and, from the next frame
// on, friction ((1 - x) 0.4 + 0.8) of the file's.
TEST_F(DrivingTest, SetUpValuesReachTheJointsTyres)
{
    NewtonRaceCar* c = pool->TakeCar(0);
    ASSERT_NE(c, nullptr);
    c->Activate(core::vector3df(0, 3.0f, 0), core::vector3df(), "", "", "", 1.0f, nullptr, nullptr, -100.0f,
                false, 0, 1.0f, 0.0f, 1.0f, 0.0f);
    struct Expect
    {
        float spring, damper, length, mass, radius;
    };
    const auto check = [&](float pressure, float spring, float damper, float length, const char* when) {
        SCOPED_TRACE(when);
        for (u32 i = 0; i < c->tyres.size(); ++i)
        {
            const NewtonRaceCar::RaceCarTire* t = c->tyres[i];
            const CustomDGRayCastCar::RayCastTire& rec = c->GetJoint()->GetTire(t->index);
            SCOPED_TRACE(i);
            EXPECT_NEAR(rec.spring, (2.1f * spring + 0.4f) * t->suspension_spring, 1e-3f * rec.spring + 1e-6f);
            EXPECT_NEAR(rec.damper, (1.5f * damper + 0.5f) * t->suspension_damper, 1e-3f * rec.damper + 1e-6f);
            EXPECT_FLOAT_EQ(t->suspensionLength, (1.5f * length + 0.5f) * t->fileSuspensionLength);
            EXPECT_FLOAT_EQ(rec.suspensionLength, t->suspensionLength);
            EXPECT_FLOAT_EQ(rec.mass, (0.6f * pressure + 0.7f) * t->tyre_mass);
            EXPECT_FLOAT_EQ(rec.radius, (0.3f * pressure + 0.7f) * t->radius);
            EXPECT_FLOAT_EQ(t->friction, ((1.0f - pressure) * 0.4f + 0.8f) * t->fileFriction);
        }
    };
    // Activation with the extremes of every slider.
    ASSERT_GT(c->tyres[0]->suspension_spring, 0.0f);
    check(1.0f, 0.0f, 1.0f, 0.0f, "activation");
    EXPECT_FLOAT_EQ(c->tyres[0]->friction, 0.8f * c->tyres[0]->fileFriction);

    // The options window's sliders, one at a time.
    c->SetSuspensionSpring(1.0f);
    c->SetSuspensionDamper(0.0f);
    c->SetSuspensionLength(1.0f);
    c->SetTirePressure(0.0f);
    check(0.0f, 1.0f, 0.0f, 1.0f, "sliders");
    // The pressure's friction reaches the joint with the next frame (ground friction 1).
    Step(100);
    for (u32 i = 0; i < c->tyres.size(); ++i)
        if (!c->GetJoint()->IsTireAirborne(c->tyres[i]->index))
            EXPECT_FLOAT_EQ(c->GetJoint()->GetTire(c->tyres[i]->index).friction, 1.2f * c->tyres[i]->fileFriction);

    // A loose tyre keeps the joint's reduced length but takes spring, damper and pressure.
    c->DropTire(0);
    const NewtonRaceCar::RaceCarTire* loose = c->tyres[0];
    const float reduced = c->GetJoint()->GetTire(loose->index).suspensionLength;
    EXPECT_FLOAT_EQ(reduced, 0.1f * loose->suspensionLength);
    c->SetSuspensionLength(0.0f);
    c->SetSuspensionSpring(0.5f);
    c->SetSuspensionDamper(0.5f);
    EXPECT_FLOAT_EQ(c->GetJoint()->GetTire(loose->index).suspensionLength, reduced);
    EXPECT_FLOAT_EQ(loose->suspensionLength, 0.5f * loose->fileSuspensionLength);
    EXPECT_NEAR(c->GetJoint()->GetTire(loose->index).spring, 1.45f * loose->suspension_spring,
                1e-3f * loose->suspension_spring);
    EXPECT_NEAR(c->GetJoint()->GetTire(loose->index).damper, 1.25f * loose->suspension_damper,
                1e-3f * loose->suspension_damper + 1e-6f);
    // The attached ones take the new length.
    EXPECT_FLOAT_EQ(c->GetJoint()->GetTire(c->tyres[1]->index).suspensionLength,
                    0.5f * c->tyres[1]->fileSuspensionLength);
    pool->ReturnCar(c);
}

// Gravity pulls a car whose main node stands above the water level in full, one at or below it
// with 0.05 of it; a loose tyre always falls with full gravity.
TEST_F(DrivingTest, GravityAtAndBelowTheWaterLevel)
{
    NewtonRaceCar* c = Place(0, core::vector3df(0, 3.0f, 0));
    ASSERT_NE(c, nullptr);
    float m, ix, iy, iz, f[3];
    NewtonBodyGetMassMatrix(c->GetBody(), &m, &ix, &iy, &iz);
    ASSERT_GT(m, 0.0f);
    const float y = c->node->getPosition().Y;
    const struct
    {
        float water, factor;
    } cases[] = {{y - 0.01f, 1.0f}, {y, 0.05f}, {y + 5.0f, 0.05f}};
    for (const auto& k : cases)
    {
        CarView(c).SetWaterLevel(k.water);
        NewtonRaceCar::ApplyForceAndTorque(c->GetBody(), 0.015f, 0);
        NewtonBodyGetForce(c->GetBody(), f);
        EXPECT_FLOAT_EQ(f[1], k.factor * gravity * m) << k.water - y;
        EXPECT_FLOAT_EQ(f[0], 0.0f);
        EXPECT_FLOAT_EQ(f[2], 0.0f);
    }
    c->DropTire(0);
    const NewtonBody* tyre = c->tyres[0]->body;
    ASSERT_NE(tyre, nullptr);
    NewtonBodyGetMassMatrix(tyre, &m, &ix, &iy, &iz);
    NewtonRaceCar::ApplyForceAndTorque(tyre, 0.015f, 0);
    NewtonBodyGetForce(tyre, f);
    EXPECT_FLOAT_EQ(f[1], gravity * m);
    pool->ReturnCar(c);
}

// The per-frame smoke rule: above speed 2 each smoke tyre that is down, attached and off the
// road raises one puff a frame, when the setting asks for smokes.
TEST_F(DrivingTest, SmokePuffsOfTheSmokeTyres)
{
    NewtonRaceCar* c = Place(0, core::vector3df(0, 3.0f, 0));
    ASSERT_NE(c, nullptr);
    Step(150);
    ASSERT_TRUE(AllTyresDown(c));
    ASSERT_GE(CarView(c).SmokeTyres().size(), 1u);
    const auto liveAfterFrame = [&](float speed) {
        for (int i = 0; i < SMOKE_SLOT_COUNT; ++i)
            if (CarView(c).SmokeSlot(i) && CarView(c).SmokeSlot(i)->age >= 0)
                CarView(c).SmokeSlot(i)->age = 16;  // frees itself at the next update
        const f32* front = c->GetMatrix().pointer();
        const float v[3] = {front[0] * speed, front[1] * speed, front[2] * speed};
        NewtonBodySetVelocity(c->GetBody(), v);
        float mat[16];
        NewtonBodyGetMatrix(c->GetBody(), mat);
        NewtonRaceCar::SetTransform(c->GetBody(), mat, 0);
        u32 live = 0;
        for (int i = 0; i < SMOKE_SLOT_COUNT; ++i)
            if (CarView(c).SmokeSlot(i) && CarView(c).SmokeSlot(i)->age == 0)
                ++live;
        return live;
    };
    const bool smokesBefore = smokes;
    smokes = true;
    EXPECT_EQ(liveAfterFrame(2.5f), CarView(c).SmokeTyres().size());
    EXPECT_EQ(liveAfterFrame(-2.5f), CarView(c).SmokeTyres().size());  // backwards too
    EXPECT_EQ(liveAfterFrame(2.0f), 0u);
    // The puff is as large as the speed at raising and stands at its tyre's centre.
    liveAfterFrame(8.0f);
    const SmokePuff* puff = CarView(c).SmokeSlot(0);
    ASSERT_NE(puff, nullptr);
    EXPECT_NEAR(puff->size, 8.0f, 0.3f);
    smokes = false;
    EXPECT_EQ(liveAfterFrame(8.0f), 0u);
    smokes = true;
    // A thrown-off smoke tyre raises none.
    NewtonRaceCar::RaceCarTire* t = CarView(c).SmokeTyres()[0];
    for (u32 i = 0; i < c->tyres.size(); ++i)
        if (c->tyres[i] == t)
            c->DropTire(i);
    EXPECT_EQ(liveAfterFrame(8.0f), CarView(c).SmokeTyres().size() - 1);
    c->Repair();
    // Smoke tyres on a road raise none.
    CRoadType type(driver);
    CMyRoad road(smgr, driver, world);
    road.roadType = &type;
    NewtonBody* body = RoadSlab(road);
    Step(150);
    ASSERT_TRUE(AllTyresDown(c));
    EXPECT_EQ(liveAfterFrame(8.0f), 0u);
    EXPECT_TRUE(t->onRoad);
    pool->ReturnCar(c);
    c = nullptr;
    NewtonDestroyBody(world, body);
    smokes = smokesBefore;
}

// The skid rule of the per-frame update: while touching, with the horizontal force working
// against the motion (P = (Fx Vx + Fz Vz) / 1000 below -1), little vertical work
// (|Fy Vy| / 1000 below 100) and more than 10 frames since the car was last in the air, the
// skid loop plays at 0.6 min(-P / 900, 1), refreshed at most every 20 ms; otherwise it pauses.
TEST_F(DrivingTest, SkidSoundRules)
{
    OpenALSoundEngine* sound = NullOutputSound();
    if (!sound)
        GTEST_SKIP() << "no OpenAL output";
    NewtonRaceCar* c = pool->TakeCar(0);
    ASSERT_NE(c, nullptr);
    CarView(c).SetSoundEngine(sound);  // the stage's sounds come from it; the car has no engine sound
    c->Activate(core::vector3df(0, 3.0f, 0), core::vector3df(), "", "", "data/vehicles/sound/skid.wav", 1.0f,
                nullptr, nullptr, -100.0f, false, 0, NEUTRAL_PRESSURE, NEUTRAL_SPRING, NEUTRAL_DAMPER,
                NEUTRAL_LENGTH);
    ASSERT_NE(CarView(c).SkidSound(), nullptr);
    Step(150);
    ASSERT_TRUE(AllTyresDown(c));
    const ALuint source = CarView(c).SkidSound()->GetSource();
    const auto playing = [&] {
        ALint state = 0;
        alGetSourcei(source, AL_SOURCE_STATE, &state);
        return state == AL_PLAYING;
    };
    const auto gain = [&] {
        ALfloat g = -1;
        alGetSourcef(source, AL_GAIN, &g);
        return g;
    };
    // One frame with the given force and velocity on the body, after the given game time.
    const auto frame = [&](const core::vector3df& F, const core::vector3df& V, u32 ms = 30) {
        currentTick += ms;
        NewtonBodySetForce(c->GetBody(), &F.X);
        NewtonBodySetVelocity(c->GetBody(), &V.X);
        float m[16];
        NewtonBodyGetMatrix(c->GetBody(), m);
        NewtonRaceCar::SetTransform(c->GetBody(), m, 0);
    };
    const core::vector3df slow(10.0f, 0, 0);
    frame(core::vector3df(-100000.0f, 0, 0), slow);  // P = -1000: full skid
    EXPECT_TRUE(playing());
    EXPECT_FLOAT_EQ(gain(), 0.6f);
    float p[3];
    alGetSource3f(source, AL_POSITION, &p[0], &p[1], &p[2]);
    const core::vector3df point = (c->GetMatrix() * CarView(c).SoundMatrix()).getTranslation();
    EXPECT_NEAR(p[0], point.X, 0.5f);
    EXPECT_NEAR(p[1], point.Y, 0.5f);
    frame(core::vector3df(0, 0, -45000.0f), core::vector3df(0, 0, 10.0f));  // P = -450 along z
    EXPECT_FLOAT_EQ(gain(), 0.3f);
    // Within 20 ms of the last refresh nothing changes.
    frame(core::vector3df(-90000.0f, 0, 0), slow, 10);
    EXPECT_FLOAT_EQ(gain(), 0.3f);
    EXPECT_TRUE(playing());
    // A force along the motion, a small one, or much vertical work: no skid.
    const struct
    {
        core::vector3df F, V;
    } quiet[] = {{core::vector3df(100000.0f, 0, 0), slow},
                 {core::vector3df(-99.0f, 0, 0), slow},
                 {core::vector3df(-100000.0f, -100000.0f, 0), core::vector3df(10.0f, 1.0f, 0)}};
    for (const auto& q : quiet)
    {
        frame(core::vector3df(-100000.0f, 0, 0), slow);
        ASSERT_TRUE(playing());
        frame(q.F, q.V);
        EXPECT_FALSE(playing()) << q.F.X << " " << q.F.Y;
    }
    // Within 10 frames of landing the skid waits; the eleventh frame plays it.
    CarView(c).SetLastAirborneTick(CarView(c).FrameTick());
    for (int k = 0; k < 9; ++k)
    {
        frame(core::vector3df(-100000.0f, 0, 0), slow);
        EXPECT_FALSE(playing()) << k;
    }
    frame(core::vector3df(-100000.0f, 0, 0), slow);  // 10 frames after the last airborne one
    EXPECT_FALSE(playing());
    frame(core::vector3df(-100000.0f, 0, 0), slow);
    EXPECT_TRUE(playing());
    pool->ReturnCar(c);
    delete pool;
    pool = nullptr;
    delete sound;
}
