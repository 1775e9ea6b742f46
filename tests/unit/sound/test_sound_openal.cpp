/*
 * Runs the OpenAL sound engine against a silent output and compares what its sounds report with
 * what OpenAL itself holds. The fixture opens one engine per test and writes a short tone; sounds
 * made from that file share one buffer, while each has its own source. Several tests read the
 * source or listener back through the al* calls, because the wrapper's stored value and the real
 * state can differ on purpose, as with Play and the pause flag. The last test needs a process in
 * which no output can be opened, so it runs as a death test.
 */
#include <gtest/gtest.h>

#include <AL/al.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "shell/sound/sound_openal.h"
#include "sound_test_files.h"

using irr::core::vector3df;
using sound_test::TempDir;
using sound_test::WriteWav;

namespace
{
// Asks OpenAL, not the wrapper, so a test can tell the real playing state from the stored pause
// flag. The sound needs a valid source.
ALint SourceState(const OpenALSound& sound)
{
    ALint state = 0;
    alGetSourcei(sound.GetSource(), AL_SOURCE_STATE, &state);
    return state;
}

// Every test opens OpenAL Soft's null output: no sound card is needed.
class OpenALLayer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Must come before the engine is made, since the output is chosen when OpenAL starts up.
        setenv("ALSOFT_DRIVERS", "null", 1);
        ::testing::internal::CaptureStdout();
        engine = std::make_unique<OpenALSoundEngine>();
        startLine = ::testing::internal::GetCapturedStdout();
        // A failed ASSERT here keeps the test body from running, so the bodies may use engine
        // without a null check.
        ASSERT_TRUE(engine->IsInitialized()) << startLine;
        tone = WriteWav(dir / "tone.wav", 0.5f);
    }
    // The sounds are locals of the test bodies and are gone by now, so the engine outlives them.
    void TearDown() override { engine.reset(); }

    TempDir dir;
    std::unique_ptr<OpenALSoundEngine> engine;
    std::string startLine;
    std::string tone;
};
}  // namespace

TEST_F(OpenALLayer, StartsAndPrintsSuccess)
{
    EXPECT_EQ("OpenAL initialized successfully\n", startLine);
    EXPECT_EQ(vector3df(0, 0, 0), engine->GetListenerPosition());
    // OpenAL returns the look direction in elements 0 to 2 and the up vector in 3 to 5. Index 2 is
    // thus the look direction's z and index 4 the up vector's y: the listener starts facing -z
    // with +y up.
    ALfloat orientation[6] = {};
    alGetListenerfv(AL_ORIENTATION, orientation);
    EXPECT_FLOAT_EQ(-1.0f, orientation[2]);
    EXPECT_FLOAT_EQ(1.0f, orientation[4]);
}

TEST_F(OpenALLayer, OneBufferPerFileNameCaseSensitive)
{
    const std::string upper = WriteWav(dir / "TONE.wav", 0.5f);
    std::unique_ptr<OpenALSound> a(engine->CreateSound(tone.c_str(), vector3df(1, 2, 3), false, true));
    std::unique_ptr<OpenALSound> b(engine->CreateSound(tone.c_str(), vector3df(), true, true));
    std::unique_ptr<OpenALSound> c(engine->CreateSound(upper.c_str(), vector3df(), false, true));
    ASSERT_TRUE(a && b && c);
    // Three sounds but two names, so two records, kept in the order of first use.
    ASSERT_EQ(2u, engine->GetBuffers().size());
    EXPECT_NE(0u, a->GetBuffer());
    EXPECT_EQ(a->GetBuffer(), b->GetBuffer());
    EXPECT_NE(a->GetBuffer(), c->GetBuffer());
    // The buffer is shared but the source is not, which lets a and b differ in position and
    // looping.
    EXPECT_NE(a->GetSource(), b->GetSource());
    EXPECT_STREQ(tone.c_str(), engine->GetBuffers()[0].fileName);
    EXPECT_STREQ(upper.c_str(), engine->GetBuffers()[1].fileName);
    // Starts at a value that is neither AL_TRUE nor AL_FALSE, so a query that writes nothing
    // cannot pass.
    ALint looping = -1;
    alGetSourcei(b->GetSource(), AL_LOOPING, &looping);
    EXPECT_EQ(AL_TRUE, looping);
}

TEST_F(OpenALLayer, UnreadableFileGivesSilentSoundsWithoutReload)
{
    const std::string garbled = dir / "garbled.wav";
    FILE* f = std::fopen(garbled.c_str(), "wb");
    std::fputs("RIFF not a wave at all", f);
    std::fclose(f);
    for (const std::string& name : {dir / "missing.wav", garbled}) {
        SCOPED_TRACE(name);
        // Taken anew for each name because the records stay: the count goes from 0 to 1 for the
        // missing file, then from 1 to 2 for the garbled one.
        const size_t before = engine->GetBuffers().size();
        std::unique_ptr<OpenALSound> first(engine->CreateSound(name.c_str(), vector3df(), false, false));
        std::unique_ptr<OpenALSound> second(engine->CreateSound(name.c_str(), vector3df(), false, false));
        ASSERT_TRUE(first && second);
        EXPECT_TRUE(first->IsValid());
        // Buffer 0 is OpenAL's "no buffer". The sound still owns a source, which is why it counts
        // as valid and takes Play and SetVolume.
        EXPECT_EQ(0u, first->GetBuffer());
        EXPECT_EQ(0u, second->GetBuffer());
        // Two sounds add one record, so a failed load is remembered like a good one and the file
        // is not tried again.
        EXPECT_EQ(before + 1, engine->GetBuffers().size());
        first->Play();
        first->SetVolume(0.5f);
    }
}

TEST_F(OpenALLayer, StartPausedWaitsForResumeOrPlay)
{
    std::unique_ptr<OpenALSound> paused(engine->CreateSound(tone.c_str(), vector3df(), true, true));
    std::unique_ptr<OpenALSound> playing(engine->CreateSound(tone.c_str(), vector3df(), true, false));
    ASSERT_TRUE(paused && playing);
    EXPECT_TRUE(paused->IsPaused());
    // AL_INITIAL rather than AL_PAUSED: the source has not been played yet, so there was nothing
    // to pause.
    EXPECT_EQ(AL_INITIAL, SourceState(*paused));
    EXPECT_FALSE(playing->IsPaused());
    EXPECT_EQ(AL_PLAYING, SourceState(*playing));

    paused->SetPaused(false);
    EXPECT_FALSE(paused->IsPaused());
    EXPECT_EQ(AL_PLAYING, SourceState(*paused));
    paused->SetPaused(true);
    EXPECT_EQ(AL_PAUSED, SourceState(*paused));

    std::unique_ptr<OpenALSound> played(engine->CreateSound(tone.c_str(), vector3df(), true, true));
    played->Play();
    EXPECT_EQ(AL_PLAYING, SourceState(*played));
    EXPECT_TRUE(played->IsPaused());  // Play leaves the flag alone
}

TEST_F(OpenALLayer, SetPausedWithTheSameValueMakesNoCall)
{
    // Play leaves the flag at true; a pause call would now stop the playing source.
    std::unique_ptr<OpenALSound> sound(engine->CreateSound(tone.c_str(), vector3df(), true, true));
    sound->Play();
    sound->SetPaused(true);
    EXPECT_EQ(AL_PLAYING, SourceState(*sound));

    // And a repeated resume does not restart a paused-then-resumed source.
    sound->SetPaused(false);
    // This pause gets through, unlike the one right after Play, because the resume before it has
    // set the flag to false and the value now changes.
    sound->SetPaused(true);
    EXPECT_EQ(AL_PAUSED, SourceState(*sound));
    sound->SetPaused(true);
    EXPECT_EQ(AL_PAUSED, SourceState(*sound));
}

TEST_F(OpenALLayer, SettersStoreAndSend)
{
    std::unique_ptr<OpenALSound> sound(engine->CreateSound(tone.c_str(), vector3df(4, 5, 6), false, true));
    ALfloat v[3] = {};
    alGetSource3f(sound->GetSource(), AL_POSITION, &v[0], &v[1], &v[2]);
    EXPECT_EQ(vector3df(4, 5, 6), vector3df(v[0], v[1], v[2]));
    EXPECT_FLOAT_EQ(1.0f, sound->GetReferenceDistance());

    sound->SetVolume(0.2f);
    sound->SetPitch(1.8f);
    sound->SetPosition(-1, 2, -3);
    sound->SetReferenceDistance(4.0f);
    // The start values differ from the expected ones, so each number checked below must have come
    // from OpenAL.
    ALfloat gain = 0, pitch = 0, ref = 0;
    alGetSourcef(sound->GetSource(), AL_GAIN, &gain);
    alGetSourcef(sound->GetSource(), AL_PITCH, &pitch);
    alGetSourcef(sound->GetSource(), AL_REFERENCE_DISTANCE, &ref);
    alGetSource3f(sound->GetSource(), AL_POSITION, &v[0], &v[1], &v[2]);
    EXPECT_FLOAT_EQ(0.2f, gain);
    EXPECT_FLOAT_EQ(1.8f, pitch);
    EXPECT_FLOAT_EQ(4.0f, ref);
    EXPECT_EQ(vector3df(-1, 2, -3), vector3df(v[0], v[1], v[2]));
    EXPECT_EQ(vector3df(-1, 2, -3), sound->GetPosition());
    EXPECT_FLOAT_EQ(0.2f, sound->GetVolume());
    EXPECT_FLOAT_EQ(1.8f, sound->GetPitch());
    EXPECT_FLOAT_EQ(4.0f, sound->GetReferenceDistance());
}

TEST_F(OpenALLayer, ListenerIsStoredSentAndUsedForListenerSounds)
{
    // The look direction is passed as given, not normalised.
    engine->SetListener(vector3df(10, 20, 30), vector3df(0, 0, 5), vector3df(1, 0, 0), vector3df(0, 1, 0));
    EXPECT_EQ(vector3df(10, 20, 30), engine->GetListenerPosition());
    ALfloat p[3] = {}, vel[3] = {}, o[6] = {};
    alGetListener3f(AL_POSITION, &p[0], &p[1], &p[2]);
    alGetListener3f(AL_VELOCITY, &vel[0], &vel[1], &vel[2]);
    alGetListenerfv(AL_ORIENTATION, o);
    EXPECT_EQ(vector3df(10, 20, 30), vector3df(p[0], p[1], p[2]));
    EXPECT_EQ(vector3df(1, 0, 0), vector3df(vel[0], vel[1], vel[2]));
    EXPECT_FLOAT_EQ(5.0f, o[2]);
    EXPECT_FLOAT_EQ(1.0f, o[4]);

    // No position is passed; the sound takes the one stored by SetListener above.
    std::unique_ptr<OpenALSound> click(engine->CreateSoundAtListener(tone.c_str(), false, true, true));
    ASSERT_TRUE(click);
    EXPECT_EQ(vector3df(10, 20, 30), click->GetPosition());
}

TEST_F(OpenALLayer, FileNamesLongerThanTheRecordAreRefused)
{
    std::string fits = dir.path + "/";
    // Pads the path to exactly 255 characters, the longest name accepted. The directory part must
    // be shorter than that, or the unsigned subtraction would wrap.
    fits += std::string(255 - fits.size(), 'a');
    ASSERT_EQ(255u, fits.size());
    std::unique_ptr<OpenALSound> ok(engine->CreateSound(fits.c_str(), vector3df(), false, true));
    // No file of that name was written, yet a sound comes back: an unreadable file gives a silent
    // sound, and only the length leads to a refusal.
    ASSERT_TRUE(ok);
    EXPECT_STREQ(fits.c_str(), engine->GetBuffers().back().fileName);

    const std::string tooLong = fits + "a";
    const size_t before = engine->GetBuffers().size();
    ::testing::internal::CaptureStdout();
    // One character more, 256, gives null, a console line and no new record. A null name is
    // refused with null as well.
    EXPECT_EQ(nullptr, engine->CreateSound(tooLong.c_str(), vector3df(), false, true));
    EXPECT_NE(std::string::npos, ::testing::internal::GetCapturedStdout().find("too long"));
    EXPECT_EQ(before, engine->GetBuffers().size());
    EXPECT_EQ(nullptr, engine->CreateSound(nullptr, vector3df(), false, true));
}

TEST_F(OpenALLayer, SoundsBeyondTheLastSourceAreInert)
{
    std::vector<std::unique_ptr<OpenALSound>> sounds;
    // The sounds loop and are all held, so no source comes free while the engine runs out of them.
    for (int i = 0; i < 600; ++i)
        sounds.emplace_back(engine->CreateSound(tone.c_str(), vector3df(), true, false));
    ASSERT_TRUE(sounds.back());
    EXPECT_TRUE(sounds.front()->IsValid());
    // Refers to an object owned by the vector, so it may not be used after sounds.clear().
    const OpenALSound& last = *sounds.back();
    ASSERT_FALSE(last.IsValid()) << "OpenAL gave 600 sources";
    // Asked to start at once, but without a source the sound reports itself paused, and the calls
    // below change neither flag nor volume.
    EXPECT_TRUE(last.IsPaused());
    sounds.back()->SetVolume(0.5f);
    sounds.back()->SetPaused(false);
    sounds.back()->Play();
    EXPECT_FLOAT_EQ(1.0f, last.GetVolume());
    EXPECT_TRUE(last.IsPaused());
    // Freeing sources makes new sounds work again.
    sounds.clear();
    std::unique_ptr<OpenALSound> again(engine->CreateSound(tone.c_str(), vector3df(), true, false));
    EXPECT_TRUE(again->IsValid());
}

namespace
{
// Runs in a fresh child process, where OpenAL is asked for a back end that does not exist.
void RunWithoutOpenAL()
{
    setenv("ALSOFT_DRIVERS", "no_such_backend", 1);
    // Text still in the buffer must leave through the old stdout; after dup2 it would land in the
    // output that the death test matches.
    std::fflush(stdout);
    dup2(2, 1);  // the console lines go where the death test reads
    setvbuf(stdout, nullptr, _IONBF, 0);
    OpenALSoundEngine engine;
    // Each failed check leaves with its own code, 3, 4 or 5, so the report shows which one it was.
    if (engine.IsInitialized())
        std::exit(3);
    TempDir dir;
    const std::string tone = WriteWav(dir / "tone.wav", 0.2f);
    engine.SetListener(vector3df(1, 1, 1), vector3df(0, 0, -1), vector3df(), vector3df(0, 1, 0));
    // Several rounds, so that repeated requests are also seen to give null and leave no buffer
    // record behind.
    for (int i = 0; i < 3; ++i)
        if (engine.CreateSound(tone.c_str(), vector3df(), false, false) ||
            engine.CreateSoundAtListener(tone.c_str(), false, true))
            std::exit(4);
    if (!engine.GetBuffers().empty())
        std::exit(5);
    std::fprintf(stderr, "ran on silent\n");
    std::fflush(stdout);
    std::exit(0);
}
}  // namespace

TEST(OpenALLayerUnavailable, PrintsTheFailureAndRunsOnSilent)
{
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    // The failure line has to come first, which the ^ demands; other lines may follow before the
    // closing one. The threadsafe style starts the program afresh for the child, so OpenAL has not
    // yet picked its output from the environment there.
    EXPECT_EXIT(RunWithoutOpenAL(), ::testing::ExitedWithCode(0),
                "^OpenAL initialize failed ret 0 \\(err: [0-9]+\\)\n(.*\n)*ran on silent\n");
}
