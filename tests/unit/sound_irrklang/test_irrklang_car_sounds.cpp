// The second program's car sounds reached through a real car: the engine loop made with the
// car, the stage's rolling, landing and skid sounds made at activation with their settings,
// driven by the per-frame update and the pause rules, dropped at deactivation and with the car.
#include "vehicle_fixture.h"

#include <chrono>
#include <cstdlib>
#include <thread>

#include "irrKlang.h"
#include "shell/base/clocks.h"
#include "sound_irrklang/irrklang_sounds.h"
#include "vehicle/CustomDGRayCastCar.h"

using namespace irr;

namespace
{
class IrrKlangCar : public VehicleTest
{
protected:
    void SetUp() override
    {
        VehicleTest::SetUp();
        setenv("ALSOFT_DRIVERS", "null", 1);
        testing::internal::CaptureStdout();
        engine = CreateIrrKlangSoundEngine();
        testing::internal::GetCapturedStdout();
        ASSERT_NE(engine, nullptr);
        FlatGround();
    }
    void TearDown() override
    {
        testing::internal::CaptureStdout();
        VehicleTest::TearDown();  // the cars (and their sounds) first
        DropIrrKlangSoundEngine(engine);
        testing::internal::GetCapturedStdout();
    }
    NewtonRaceCar* MakeCar()
    {
        testing::internal::CaptureStdout();
        NewtonRaceCar* c = new NewtonRaceCar(device, smgr, driver, world, engine, hull, box, saved, 0,
                                             "data/vehicles/rally_car.txt", true);
        testing::internal::GetCapturedStdout();
        cars.push_back(c);
        return c;
    }
    //! One frame of the car's transform callback with the given force and velocity on the body.
    void Frame(NewtonRaceCar* c, const core::vector3df& F, const core::vector3df& V, bool airborne = false)
    {
        for (int i = 0; i < c->GetJoint()->GetTireCount(); ++i)
            c->GetJoint()->GetTire(i).airborne = airborne ? 1 : 0;
        currentTick += 30;
        NewtonBodySetForce(c->GetBody(), &F.X);
        NewtonBodySetVelocity(c->GetBody(), &V.X);
        float m[16];
        NewtonBodyGetMatrix(c->GetBody(), m);
        NewtonRaceCar::SetTransform(c->GetBody(), m, 0);
    }
    irrklang::ISoundEngine* engine = nullptr;
};
}  // namespace

TEST_F(IrrKlangCar, SoundsOfTheCarThroughTheSecondProgramsEngine)
{
    NewtonRaceCar* c = MakeCar();
    ASSERT_TRUE(c->IsUsable());
    irrklang::ISound* engineLoop = CarView(c).EngineSound();
    ASSERT_NE(engineLoop, nullptr);
    EXPECT_TRUE(engineLoop->isLooped());
    EXPECT_TRUE(engineLoop->getIsPaused());
    EXPECT_FLOAT_EQ(engineLoop->getMinDistance(), 4.0f);
    EXPECT_EQ(engine->getActiveSoundCount(), 1);

    c->Activate(core::vector3df(0, 3, 0), core::vector3df(), "data/vehicles/sound/rolling.wav",
                "data/vehicles/sound/landing.wav", "data/vehicles/sound/skid.wav", 1.0f, nullptr, nullptr, -100.0f,
                false, 0, NEUTRAL_PRESSURE, NEUTRAL_SPRING, NEUTRAL_DAMPER, NEUTRAL_LENGTH);
    ASSERT_TRUE(CarView(c).RollingSound() && CarView(c).LandingSound() && CarView(c).SkidSound());
    EXPECT_TRUE(CarView(c).RollingSound()->isLooped());
    EXPECT_TRUE(CarView(c).RollingSound()->getIsPaused());
    EXPECT_FLOAT_EQ(CarView(c).RollingSound()->getVolume(), 0.3f);
    EXPECT_FLOAT_EQ(CarView(c).RollingSound()->getMinDistance(), 3.0f);
    EXPECT_FALSE(CarView(c).LandingSound()->isLooped());
    EXPECT_TRUE(CarView(c).LandingSound()->getIsPaused());
    EXPECT_FLOAT_EQ(CarView(c).LandingSound()->getSoundSource()->getDefaultVolume(), 0.15f);
    EXPECT_FLOAT_EQ(CarView(c).LandingSound()->getSoundSource()->getDefaultMinDistance(), 3.0f);
    EXPECT_TRUE(CarView(c).SkidSound()->isLooped());
    EXPECT_FLOAT_EQ(CarView(c).SkidSound()->getMinDistance(), 2.0f);

    // Settled on the ground and driving: the engine runs and its loop follows the revs.
    c->SetThrottle(1.0f);
    for (int i = 0; i < 150; ++i)
    {
        currentTick += 15;
        c->ApplyThrottle(c->GetThrottle());
        c->SetGear(-2, false);
        NewtonUpdate(world, 0.015f);
    }
    ASSERT_TRUE(c->engineRunning);
    EXPECT_FALSE(engineLoop->getIsPaused());
    EXPECT_GT(engineLoop->getPlaybackSpeed(), 1.0f);
    EXPECT_LE(engineLoop->getPlaybackSpeed(), 2.4f);
    EXPECT_FALSE(CarView(c).RollingSound()->getIsPaused());

    // Skidding: the loop's volume is min(-P / 900, 1), without the first program's factor.
    const core::vector3df slow(10.0f, 0, 0);
    Frame(c, core::vector3df(-45000.0f, 0, 0), slow);  // P = -450
    EXPECT_FALSE(CarView(c).SkidSound()->getIsPaused());
    EXPECT_FLOAT_EQ(CarView(c).SkidSound()->getVolume(), 0.5f);
    Frame(c, core::vector3df(-100000.0f, 0, 0), slow);  // P = -1000
    EXPECT_FLOAT_EQ(CarView(c).SkidSound()->getVolume(), 1.0f);
    const core::vector3df point = (c->GetMatrix() * CarView(c).SoundMatrix()).getTranslation();
    const irrklang::vec3df at = CarView(c).SkidSound()->getPosition();
    EXPECT_TRUE(core::vector3df(at.X, at.Y, at.Z).equals(point, 0.01f));
    Frame(c, core::vector3df(100000.0f, 0, 0), slow);  // no skid
    EXPECT_TRUE(CarView(c).SkidSound()->getIsPaused());

    // In the air the loops pause; touching down after 10 frames in the air plays a landing from
    // the template (a new sound: plays overlap), after 9 it plays none.
    for (int gap : {9, 10})
    {
        Frame(c, core::vector3df(), slow);
        const int before = engine->getActiveSoundCount();
        for (int k = 0; k < gap; ++k)
            Frame(c, core::vector3df(), slow, true);
        EXPECT_TRUE(CarView(c).RollingSound()->getIsPaused());
        EXPECT_TRUE(CarView(c).SkidSound()->getIsPaused());
        Frame(c, core::vector3df(), slow);
        EXPECT_FALSE(CarView(c).RollingSound()->getIsPaused());
        EXPECT_EQ(engine->getActiveSoundCount(), before + (gap >= 10 ? 1 : 0)) << gap;
        EXPECT_TRUE(CarView(c).LandingSound()->getIsPaused());  // the template itself never plays
    }
    // The collision puff plays through the car's engine.
    const int before = engine->getActiveSoundCount();
    c->PlaySoundAt(CarView(c).LandingSound(), core::vector3df(1, 2, 3));
    c->PlaySoundAt(nullptr, core::vector3df(1, 2, 3));
    EXPECT_EQ(engine->getActiveSoundCount(), before + 1);

    // A menu pauses the loops at normal speed; resuming plays them again.
    c->PauseSounds();
    EXPECT_TRUE(engineLoop->getIsPaused());
    EXPECT_FLOAT_EQ(engineLoop->getPlaybackSpeed(), 1.0f);
    EXPECT_TRUE(CarView(c).RollingSound()->getIsPaused());
    EXPECT_FLOAT_EQ(CarView(c).RollingSound()->getPlaybackSpeed(), 1.0f);
    c->ResumeSounds();
    EXPECT_FALSE(engineLoop->getIsPaused());
    EXPECT_FALSE(CarView(c).RollingSound()->getIsPaused());

    // Deactivation drops the stage's sounds and keeps the engine loop, paused.
    c->Deactivate();
    EXPECT_EQ(CarView(c).RollingSound(), nullptr);
    EXPECT_EQ(CarView(c).LandingSound(), nullptr);
    EXPECT_EQ(CarView(c).SkidSound(), nullptr);
    EXPECT_EQ(CarView(c).EngineSound(), engineLoop);
    EXPECT_TRUE(engineLoop->getIsPaused());
    EXPECT_FALSE(c->engineRunning);

    // The one-shot plays end by themselves; the parked car keeps only its engine loop.
    for (int i = 0; i < 500 && engine->getActiveSoundCount() > 1; ++i)
    {
        engine->update();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(engine->getActiveSoundCount(), 1);
    // The car's end drops its engine loop: paused, nobody else holds it, so it is gone.
    cars.clear();
    testing::internal::CaptureStdout();
    delete c;
    testing::internal::GetCapturedStdout();
    engine->update();
    EXPECT_EQ(engine->getActiveSoundCount(), 0);
}

TEST_F(IrrKlangCar, ACarWithoutStageSoundsHasOnlyItsEngineLoop)
{
    NewtonRaceCar* c = MakeCar();
    c->Activate(core::vector3df(0, 3, 0), core::vector3df(), "", "", "", 1.0f, nullptr, nullptr, -100.0f, false, 0,
                NEUTRAL_PRESSURE, NEUTRAL_SPRING, NEUTRAL_DAMPER, NEUTRAL_LENGTH);
    EXPECT_EQ(CarView(c).RollingSound(), nullptr);
    EXPECT_EQ(CarView(c).LandingSound(), nullptr);
    EXPECT_EQ(CarView(c).SkidSound(), nullptr);
    EXPECT_EQ(engine->getActiveSoundCount(), 1);
    for (int k = 0; k < 12; ++k)
        Frame(c, core::vector3df(), core::vector3df(10, 0, 0), true);
    Frame(c, core::vector3df(-100000.0f, 0, 0), core::vector3df(10, 0, 0));
    c->PauseSounds();
    c->ResumeSounds();
    EXPECT_EQ(engine->getActiveSoundCount(), 1);
    c->Deactivate();
}
