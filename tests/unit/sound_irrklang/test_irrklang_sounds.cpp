/*
 * Runs the helpers that make and play the game's sounds on a real irrKlang engine that has no
 * audible output. The fixture gives each test a fresh engine, a wave file that exists and a path
 * that does not. Most helpers return a paused sound that serves as a template or a loop, and the
 * tests judge plays and drops by the engine's count of active sounds, in which paused ones are
 * included. The volume formulas are checked as plain functions, and a child process checks the
 * start without an output device.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "os_message_box.h"
#include "sound_irrklang/irrklang_sounds.h"
#include "sound_test_files.h"
#include "vehicle/car_sounds.h"

using irr::core::vector3df;
using namespace irrklang;
using sound_test::TempDir;
using sound_test::WriteWav;

namespace
{
// The second program's sound steps on an engine over OpenAL Soft's null output.
class IrrKlangSounds : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Must come before the engine is created, because OpenAL Soft chooses its backend from
        // this variable when it starts.
        setenv("ALSOFT_DRIVERS", "null", 1);
        ::testing::internal::CaptureStdout();
        engine = CreateIrrKlangSoundEngine();
        ::testing::internal::GetCapturedStdout();
        tone = WriteWav(dir / "tone.wav", 1.0f);
        missing = dir / "missing.wav";
    }
    void TearDown() override
    {
        ::testing::internal::CaptureStdout();
        // The folder outlives the engine: dir is a member, so it is destroyed only after TearDown
        // has returned.
        DropIrrKlangSoundEngine(engine);
        ::testing::internal::GetCapturedStdout();
    }

    TempDir dir;
    ISoundEngine* engine = nullptr;
    std::string tone, missing;
};
}  // namespace

TEST_F(IrrKlangSounds, MenuSoundsAreQuietTemplatesWhosePlaysOverlap)
{
    ISound* click = MakeMenuSound(engine, tone.c_str());
    ASSERT_TRUE(click);
    EXPECT_TRUE(click->getIsPaused());
    // The volume sits on the sound source, not on the paused handle, so that new plays from that
    // source take it over.
    EXPECT_FLOAT_EQ(0.2f, click->getSoundSource()->getDefaultVolume());
    PlayMenuSound(engine, click);
    PlayMenuSound(engine, click);
    EXPECT_EQ(3, engine->getActiveSoundCount());  // the kept template and two overlapping plays
    EXPECT_TRUE(click->getIsPaused());
    EXPECT_FALSE(click->isFinished());

    // A missing file leaves the member null; its sites play nothing, the others still sound.
    ::testing::internal::CaptureStdout();
    ISound* none = MakeMenuSound(engine, missing.c_str());
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(nullptr, none);
    // A null template is accepted: the count stays at the 3 reached above.
    PlayMenuSound(engine, none);
    EXPECT_EQ(3, engine->getActiveSoundCount());
    click->drop();
}

TEST_F(IrrKlangSounds, CarLoopsAreMadeWithTheirSettings)
{
    ISound* engineLoop = MakeCarEngineSound(engine, tone.c_str());
    ISound* rolling = MakeCarRollingSound(engine, tone.c_str(), vector3df(1, 2, 3));
    ISound* skid = MakeCarSkidSound(engine, tone.c_str(), vector3df(1, 2, 3));
    ASSERT_TRUE(engineLoop && rolling && skid);
    // The engine loop was started and is paused again by the time the car is built.
    EXPECT_TRUE(engineLoop->getIsPaused());
    EXPECT_TRUE(engineLoop->isLooped());
    EXPECT_FLOAT_EQ(4.0f, engineLoop->getMinDistance());
    EXPECT_TRUE(rolling->getIsPaused());
    EXPECT_FLOAT_EQ(3.0f, rolling->getMinDistance());
    EXPECT_FLOAT_EQ(0.3f, rolling->getVolume());
    EXPECT_EQ(vec3df(1, 2, 3), rolling->getPosition());
    EXPECT_TRUE(skid->isLooped());
    EXPECT_FLOAT_EQ(2.0f, skid->getMinDistance());
    for (ISound* s : {engineLoop, rolling, skid}) {
        ISound* handle = s;
        // DropSound nulls the pointer it is given, which here is only a local copy. The variables
        // engineLoop, rolling and skid keep their old addresses and must not be used after this
        // loop.
        DropSound(handle);
        EXPECT_EQ(nullptr, handle);
    }
    ISound* none = nullptr;
    DropSound(none);
    engine->update();
    EXPECT_EQ(0, engine->getActiveSoundCount());  // dropped paused loops are gone
}

TEST_F(IrrKlangSounds, LandingAndPuffTemplatesPlayOverlappingAtTheirOwnVolumes)
{
    ISound* landing = MakeCarLandingSound(engine, tone.c_str(), vector3df());
    ASSERT_TRUE(landing);
    EXPECT_FALSE(landing->isLooped());
    EXPECT_FLOAT_EQ(0.15f, landing->getSoundSource()->getDefaultVolume());
    // Distance and volume are source defaults here, while the car loops carry them on the sound
    // itself: a loop is heard through its own handle, a template only through later plays of its
    // source.
    EXPECT_FLOAT_EQ(3.0f, landing->getSoundSource()->getDefaultMinDistance());
    PlayTemplateAt(engine, landing, vector3df(4, 0, 0));
    PlayTemplateAt(engine, landing, vector3df(5, 0, 0));
    EXPECT_EQ(3, engine->getActiveSoundCount());
    // Deactivation drops the template; the plays go on to their end.
    DropSound(landing);
    // The count was 3, the template and two plays. Dropping the template leaves 2, so a play does
    // not depend on the handle it came from.
    engine->update();
    EXPECT_EQ(2, engine->getActiveSoundCount());
    PlayTemplateAt(engine, nullptr, vector3df());
    EXPECT_EQ(2, engine->getActiveSoundCount());
}

TEST_F(IrrKlangSounds, PuffFollowsTheContactSpeed)
{
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(nullptr, MakePuffSound(engine));  // no data folder here: collisions stay silent
    ::testing::internal::GetCapturedStdout();
    PlayPuff(engine, nullptr, 50.0f, vector3df());

    // Not looped, started paused and tracked. Without tracking, play3D would return null instead
    // of a handle that can serve as the template.
    ISound* puff = engine->play3D(tone.c_str(), vec3df(), false, true, true);
    ASSERT_TRUE(puff);
    const int before = engine->getActiveSoundCount();
    PlayPuff(engine, puff, 1.0f, vector3df());  // not above 1: no sound
    EXPECT_EQ(before, engine->getActiveSoundCount());
    PlayPuff(engine, puff, 40.0f, vector3df());
    // PlayPuff writes the volume to the shared source: 40 / 80 = 0.5. The next call gives 120 / 80
    // = 1.5, which is capped at 1.
    EXPECT_FLOAT_EQ(0.5f, puff->getSoundSource()->getDefaultVolume());
    PlayPuff(engine, puff, 120.0f, vector3df());
    EXPECT_FLOAT_EQ(1.0f, puff->getSoundSource()->getDefaultVolume());
    EXPECT_EQ(before + 2, engine->getActiveSoundCount());
    puff->drop();

    // The volume is v / 80 with a ceiling of 1, so 2 gives 0.025, 79.9 is still just below the
    // ceiling and 500 is held at 1.
    struct { float v, volume; } table[] = {{2, 0.025f}, {40, 0.5f}, {79.9f, 79.9f / 80}, {80, 1}, {500, 1}};
    for (const auto& row : table)
        EXPECT_FLOAT_EQ(row.volume, PuffVolume(row.v)) << row.v;
}

TEST(IrrKlangCarSounds, SkidVolume)
{
    // The inputs are negative and their size counts: 90 / 900 = 0.1 and 450 / 900 = 0.5, and from
    // 900 on the volume stays at 1.
    struct { float p, volume; } table[] = {{-90, 0.1f}, {-450, 0.5f}, {-900, 1.0f}, {-2000, 1.0f}};
    for (const auto& row : table)
    {
        EXPECT_FLOAT_EQ(row.volume, CarSkidVolume(row.p)) << row.p;
        // The car's skid step of this program takes the same volume, without the OpenAL factor.
        EXPECT_FLOAT_EQ(row.volume, CarSkidSoundVolume(row.p)) << row.p;
    }
}

TEST_F(IrrKlangSounds, NullEngineMakesNothing)
{
    // The wave file exists, so the null engine is the only reason for a null result.
    EXPECT_EQ(nullptr, MakeMenuSound(nullptr, tone.c_str()));
    EXPECT_EQ(nullptr, MakeCarEngineSound(nullptr, tone.c_str()));
    EXPECT_EQ(nullptr, MakeCarRollingSound(nullptr, tone.c_str(), vector3df()));
    EXPECT_EQ(nullptr, MakePuffSound(nullptr));
    SetIrrKlangListener(nullptr, vector3df(), vector3df());
}

namespace
{
// Runs in the death test's child process, so the changed flag and environment do not reach the
// other tests. If the engine call returned, the exit code would be 0 and the test would fail.
void StartWithoutOutput()
{
    osErrorBoxEnabled = false;
    setenv("ALSOFT_DRIVERS", "no_such_backend", 1);
    CreateIrrKlangSoundEngine();
    std::exit(0);
}
}  // namespace

// The threadsafe style starts the test program anew for the child instead of only forking it. The
// 2 in the message is the program's own error code; the process itself ends with status 1.
TEST(IrrKlangSoundEngine, NoOutputIsFatalErrorTwo)
{
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    EXPECT_EXIT(StartWithoutOutput(), ::testing::ExitedWithCode(1),
                "Maront 2011 error - code: 2: Cannot initialize sound device!\n$");
}
