/*
 * Tests the irrKlang interface as played through OpenAL, and the WAV reader beneath it. A play
 * call gives a sound that shares its file's ISoundSource; a tracked sound is returned and must be
 * dropped by the caller, an untracked one returns null and belongs to the engine alone. Ended
 * sounds leave the active count when the engine frees them, so tests on lifetime wait with
 * WaitForActive or call update() first. Settings are checked twice, through the sound's getters
 * and on the OpenAL source found by NewestSource. The file closes with engines made under other
 * conditions and with damaged WAV data.
 */
#include <gtest/gtest.h>

#include <AL/al.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "irrKlang.h"
#include "sound_test_files.h"
#include "wav_reader.h"

using namespace irrklang;
using sound_test::TempDir;
using sound_test::WriteWav;

namespace
{
ALint SourceState()
{
    // The newest OpenAL source of the test's engine: sources are handed out in order.
    ALint state = 0;
    // 0 names no source. If the scan finds none, the query below fails and state stays 0, which
    // equals none of the AL states.
    ALuint last = 0;
    // OpenAL has no call that lists sources, so the ids are tried one by one; the highest live one
    // counts as the newest. An id of 4096 or more would be missed.
    for (ALuint id = 1; id < 4096; ++id)
        if (alIsSource(id))
            last = id;
    alGetSourcei(last, AL_SOURCE_STATE, &state);
    return state;
}

// Waits (up to 5 s) until the engine has as many active sounds as asked.
bool WaitForActive(ISoundEngine* engine, int count)
{
    // 500 rounds of 10 ms make the 5 s.
    for (int i = 0; i < 500; ++i) {
        engine->update();
        // The count must match exactly; a larger or smaller one keeps waiting until the time is
        // up.
        if (engine->getActiveSoundCount() == count)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// An engine on OpenAL Soft's null output, with its own thread as the program asks for it.
class IrrKlangEngine : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setenv("ALSOFT_DRIVERS", "null", 1);
        ::testing::internal::CaptureStdout();
        // The last argument is the version the caller was built for. Any test that wants an engine
        // must pass the accepted one, as RefusesAnotherVersion shows.
        engine = createIrrKlangDevice(ESOD_AUTO_DETECT, ESEO_DEFAULT_OPTIONS, nullptr, "1.3.0");
        startOutput = ::testing::internal::GetCapturedStdout();
        ASSERT_NE(nullptr, engine) << startOutput;
        // The 0.05 s tone is for sounds that have to end within a test, the 3 s tone for sounds
        // that have to be still there when checked.
        shortTone = WriteWav(dir / "short.wav", 0.05f);
        longTone = WriteWav(dir / "long.wav", 3.0f);
    }
    void TearDown() override
    {
        // Null if SetUp failed, or if the test has dropped the engine itself.
        if (engine)
            engine->drop();
    }

    TempDir dir;
    ISoundEngine* engine = nullptr;
    std::string startOutput;
    std::string shortTone, longTone;
};
}  // namespace

TEST_F(IrrKlangEngine, OpensTheOutputAndSaysSo)
{
    EXPECT_NE(std::string::npos, startOutput.find("irrKlang 1.3.0")) << startOutput;
    EXPECT_EQ(0, engine->getActiveSoundCount());
}

TEST_F(IrrKlangEngine, OneSourcePerFileName)
{
    // The flags after the name are looped, start paused and track. Tracking makes the call return
    // the sound, and the caller then owes one drop().
    ISound* a = engine->play2D(longTone.c_str(), false, true, true);
    ISound* b = engine->play3D(longTone.c_str(), vec3df(1, 2, 3), true, true, true);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->getSoundSource(), b->getSoundSource());
    EXPECT_EQ(a->getSoundSource(), engine->getSoundSource(longTone.c_str()));
    EXPECT_STREQ(longTone.c_str(), a->getSoundSource()->getName());
    // The false asks only for a source that already exists. The short tone has not been played
    // yet, so there is none, and none is added.
    EXPECT_EQ(nullptr, engine->getSoundSource(shortTone.c_str(), false));
    EXPECT_TRUE(b->isLooped());
    EXPECT_EQ(vec3df(1, 2, 3), b->getPosition());
    a->drop();
    b->drop();
}

TEST_F(IrrKlangEngine, UnplayableFilesGiveNull)
{
    const std::string garbled = dir / "garbled.wav";
    FILE* f = std::fopen(garbled.c_str(), "wb");
    // Carries the right marks but breaks off after the first byte of the format chunk's length.
    std::fputs("RIFF....WAVEfmt \x10", f);
    std::fclose(f);
    ::testing::internal::CaptureStdout();
    for (const std::string& name : {dir / "missing.wav", garbled}) {
        EXPECT_EQ(nullptr, engine->play2D(name.c_str(), false, true, true));
        EXPECT_EQ(nullptr, engine->play3D(name.c_str(), vec3df(), true, false, true));
    }
    // The casts choose between the overloads for a file name and for a source; a bare nullptr
    // would be ambiguous.
    EXPECT_EQ(nullptr, engine->play2D(static_cast<const char*>(nullptr), false, true, true));
    EXPECT_EQ(nullptr, engine->play2D(static_cast<ISoundSource*>(nullptr)));
    EXPECT_NE(std::string::npos, ::testing::internal::GetCapturedStdout().find("could not load sound file"));
    EXPECT_EQ(0, engine->getActiveSoundCount());
}

TEST_F(IrrKlangEngine, TemplatePlaysOverlapAndFreeThemselves)
{
    // Held paused as a template: it gives access to the source and its defaults, and the audible
    // plays are started from that source.
    ISound* tmpl = engine->play3D(shortTone.c_str(), vec3df(), false, true, true);
    ASSERT_TRUE(tmpl);
    tmpl->getSoundSource()->setDefaultVolume(0.2f);
    tmpl->getSoundSource()->setDefaultMinDistance(3.0f);
    // Untracked plays return nothing and overlap one another.
    EXPECT_EQ(nullptr, engine->play3D(tmpl->getSoundSource(), vec3df(5, 0, 0), false, false, false, false));
    EXPECT_EQ(nullptr, engine->play3D(tmpl->getSoundSource(), vec3df(6, 0, 0), false, false, false, false));
    // The paused template counts as active too: 1 + 2 plays = 3.
    EXPECT_EQ(3, engine->getActiveSoundCount());
    // They end by themselves; the template stays, paused and never played.
    EXPECT_TRUE(WaitForActive(engine, 1));
    EXPECT_TRUE(tmpl->getIsPaused());
    // Paused is not finished, so the template can serve for further plays until it is dropped.
    EXPECT_FALSE(tmpl->isFinished());
    tmpl->drop();
    engine->update();
    EXPECT_EQ(0, engine->getActiveSoundCount());  // a paused sound no one holds is freed
}

TEST_F(IrrKlangEngine, NewSoundsTakeTheSourceDefaultsOfTheirStart)
{
    ISoundSource* src = engine->getSoundSource(longTone.c_str());
    ASSERT_TRUE(src);
    EXPECT_FLOAT_EQ(1.0f, src->getDefaultVolume());
    src->setDefaultVolume(0.15f);
    src->setDefaultMinDistance(3.0f);
    // The sound takes 0.15 and 3.0 when it is made. Raising the default to 0.9 afterwards reaches
    // only the second sound, although both share the source.
    ISound* first = engine->play2D(src, false, true, true);
    src->setDefaultVolume(0.9f);
    ISound* second = engine->play2D(src, false, true, true);
    ASSERT_TRUE(first && second);
    EXPECT_FLOAT_EQ(0.15f, first->getVolume());
    EXPECT_FLOAT_EQ(3.0f, first->getMinDistance());
    EXPECT_FLOAT_EQ(0.9f, second->getVolume());
    first->drop();
    second->drop();
}

TEST_F(IrrKlangEngine, TrackedLoopPausesResumesAndTakesItsSettings)
{
    ISound* loop = engine->play3D(longTone.c_str(), vec3df(0, 0, 0), true, false, true);
    ASSERT_TRUE(loop);
    EXPECT_FALSE(loop->getIsPaused());
    // The loop is the only sound of this engine, so the newest source is its own.
    EXPECT_EQ(AL_PLAYING, SourceState());
    loop->setIsPaused(true);
    EXPECT_EQ(AL_PAUSED, SourceState());
    loop->setIsPaused(false);
    EXPECT_EQ(AL_PLAYING, SourceState());

    loop->setVolume(0.3f);
    loop->setMinDistance(4.0f);
    loop->setPosition(vec3df(7, 8, 9));
    EXPECT_TRUE(loop->setPlaybackSpeed(2.4f));
    // Speed 0 is refused with false and the 2.4 set just before stays, as the getter confirms
    // below.
    EXPECT_FALSE(loop->setPlaybackSpeed(0.0f));
    EXPECT_FLOAT_EQ(0.3f, loop->getVolume());
    EXPECT_FLOAT_EQ(4.0f, loop->getMinDistance());
    EXPECT_FLOAT_EQ(2.4f, loop->getPlaybackSpeed());
    EXPECT_EQ(vec3df(7, 8, 9), loop->getPosition());
    // A loop keeps playing past the end of its data.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    engine->update();
    EXPECT_FALSE(loop->isFinished());
    loop->drop();
}

namespace
{
//! The newest OpenAL source of the test's engine (sources are handed out in order).
ALuint NewestSource()
{
    ALuint last = 0;
    for (ALuint id = 1; id < 4096; ++id)
        if (alIsSource(id))
            last = id;
    return last;
}
// What OpenAL holds for one source, copied at one moment. The -1 defaults match no value expected
// by the checks, so a query that fails shows up as a mismatch.
struct SSourceState
{
    ALfloat gain = -1, pitch = -1, reference = -1, position[3] = {-1, -1, -1};
    ALint relative = -1, looping = -1;
};
// Gives a snapshot: after a setter the source has to be read again to see the change.
SSourceState ReadSource(ALuint source)
{
    SSourceState s;
    alGetSourcef(source, AL_GAIN, &s.gain);
    alGetSourcef(source, AL_PITCH, &s.pitch);
    alGetSourcef(source, AL_REFERENCE_DISTANCE, &s.reference);
    alGetSource3f(source, AL_POSITION, &s.position[0], &s.position[1], &s.position[2]);
    alGetSourcei(source, AL_SOURCE_RELATIVE, &s.relative);
    alGetSourcei(source, AL_LOOPING, &s.looping);
    return s;
}
}  // namespace

// What the sounds are told reaches their OpenAL sources: the source defaults at the start,
// then volume, minimum distance, playback speed and position; a 2D sound stays at the
// listener (relative, at its origin) wherever it is told to go.
TEST_F(IrrKlangEngine, SettingsReachTheOpenALSource)
{
    ISoundSource* src = engine->getSoundSource(longTone.c_str());
    ASSERT_TRUE(src);
    // The defaults must be set before the play call; the sound takes them over at its start and
    // would otherwise begin with volume 1.
    src->setDefaultVolume(0.15f);
    src->setDefaultMinDistance(3.0f);
    ISound* loop = engine->play3D(src, vec3df(1, 2, 3), true, true, true);
    ASSERT_TRUE(loop);
    // Has to be read before the second sound is made, since NewestSource would then return that
    // one's id.
    const ALuint al = NewestSource();
    SSourceState s = ReadSource(al);
    EXPECT_FLOAT_EQ(0.15f, s.gain);
    EXPECT_FLOAT_EQ(3.0f, s.reference);
    EXPECT_FLOAT_EQ(1.0f, s.pitch);
    EXPECT_EQ(vec3df(1, 2, 3), vec3df(s.position[0], s.position[1], s.position[2]));
    EXPECT_EQ(AL_FALSE, s.relative);
    EXPECT_EQ(AL_TRUE, s.looping);

    loop->setVolume(0.4f);
    loop->setMinDistance(5.0f);
    loop->setPlaybackSpeed(1.75f);
    loop->setPosition(vec3df(-4, 5, -6));
    s = ReadSource(al);
    EXPECT_FLOAT_EQ(0.4f, s.gain);
    EXPECT_FLOAT_EQ(5.0f, s.reference);
    EXPECT_FLOAT_EQ(1.75f, s.pitch);
    EXPECT_EQ(vec3df(-4, 5, -6), vec3df(s.position[0], s.position[1], s.position[2]));
    // Refused values leave the source as it was.
    loop->setMinDistance(0.0f);
    // A distance of 0 and a negative speed are both turned down, so the 5.0 and 1.75 from above
    // are still in the source.
    EXPECT_FALSE(loop->setPlaybackSpeed(-1.0f));
    s = ReadSource(al);
    EXPECT_FLOAT_EQ(5.0f, s.reference);
    EXPECT_FLOAT_EQ(1.75f, s.pitch);

    ISound* flat = engine->play2D(longTone.c_str(), false, true, true);
    ASSERT_TRUE(flat);
    const ALuint al2 = NewestSource();
    // Makes sure that the 2D sound has a source of its own with a higher id; otherwise the checks
    // below would read the loop's.
    ASSERT_NE(al, al2);
    s = ReadSource(al2);
    // A relative source is placed from the listener, so (0, 0, 0) means "at the listener" wherever
    // the listener goes.
    EXPECT_EQ(AL_TRUE, s.relative);
    EXPECT_EQ(AL_FALSE, s.looping);
    EXPECT_EQ(vec3df(0, 0, 0), vec3df(s.position[0], s.position[1], s.position[2]));
    flat->setPosition(vec3df(9, 9, 9));
    flat->setVolume(0.7f);
    s = ReadSource(al2);
    EXPECT_EQ(vec3df(0, 0, 0), vec3df(s.position[0], s.position[1], s.position[2]));
    // Only the position is held back for a 2D sound; its volume reaches the source as usual.
    EXPECT_FLOAT_EQ(0.7f, s.gain);
    flat->drop();
    loop->drop();
}

TEST_F(IrrKlangEngine, DropIsNotAStop)
{
    // A tracked one-shot dropped while it sounds plays to its end, then is freed.
    ISound* shot = engine->play2D(shortTone.c_str(), false, false, true);
    ASSERT_TRUE(shot);
    shot->drop();
    // The caller's reference is gone, but the engine keeps the sound while it plays. The pointer
    // may not be used any more.
    EXPECT_EQ(1, engine->getActiveSoundCount());
    EXPECT_TRUE(WaitForActive(engine, 0));

    // A paused loop dropped by its holder can never sound again and is freed.
    ISound* loop = engine->play3D(longTone.c_str(), vec3df(), true, true, true);
    ASSERT_TRUE(loop);
    loop->drop();
    EXPECT_TRUE(WaitForActive(engine, 0));
}

TEST_F(IrrKlangEngine, AFinishedSoundAnswersHarmlessly)
{
    ISound* shot = engine->play2D(shortTone.c_str(), false, false, true);
    ASSERT_TRUE(shot);
    // The tracked sound leaves the active count when it ends, even though the test still holds it.
    // Its memory stays valid until the drop() at the end.
    EXPECT_TRUE(WaitForActive(engine, 0));
    EXPECT_TRUE(shot->isFinished());
    // Resuming does not start an ended sound again: it stays finished and the count stays 0.
    shot->setIsPaused(false);
    shot->setVolume(0.5f);
    shot->setPosition(vec3df(1, 1, 1));
    EXPECT_TRUE(shot->isFinished());
    EXPECT_EQ(0, engine->getActiveSoundCount());
    shot->drop();
}

TEST_F(IrrKlangEngine, ListenerKeepsItsOrientationForAZeroLookDirection)
{
    engine->setListenerPosition(vec3df(1, 2, 3), vec3df(0, 0, 5));
    ALfloat p[3] = {}, o[6] = {};
    alGetListener3f(AL_POSITION, &p[0], &p[1], &p[2]);
    alGetListenerfv(AL_ORIENTATION, o);
    EXPECT_EQ(vec3df(1, 2, 3), vec3df(p[0], p[1], p[2]));
    // The direction is passed on with its length of 5, not normalised. Index 2 is the look
    // direction's z, index 4 the up vector's y.
    EXPECT_FLOAT_EQ(5.0f, o[2]);
    EXPECT_FLOAT_EQ(1.0f, o[4]);

    // A zero vector points nowhere, so only the position is taken over and the z of 5 from the
    // first call stays.
    engine->setListenerPosition(vec3df(4, 5, 6), vec3df(0, 0, 0));
    alGetListener3f(AL_POSITION, &p[0], &p[1], &p[2]);
    alGetListenerfv(AL_ORIENTATION, o);
    EXPECT_EQ(vec3df(4, 5, 6), vec3df(p[0], p[1], p[2]));
    EXPECT_FLOAT_EQ(5.0f, o[2]);
    // The error flag holds the first error until it is read, so this covers the earlier OpenAL
    // calls as well.
    EXPECT_EQ(AL_NO_ERROR, alGetError());
}

TEST_F(IrrKlangEngine, SoundsHeldPastTheEngineAreHarmless)
{
    ISound* kept = engine->play2D(longTone.c_str(), false, true, true);
    ISound* playing = engine->play2D(longTone.c_str(), true, false, true);
    ASSERT_TRUE(kept && playing);
    engine->drop();
    // Keeps TearDown from dropping the engine a second time.
    engine = nullptr;
    // With the engine gone both sounds count as finished, the paused one too, and the setters
    // below must do nothing harmful.
    EXPECT_TRUE(kept->isFinished());
    EXPECT_TRUE(playing->isFinished());
    kept->setIsPaused(false);
    playing->setPlaybackSpeed(1.5f);
    // The name is reached through the sound's source, so that source has to live on as long as a
    // sound refers to it.
    EXPECT_STREQ(longTone.c_str(), kept->getSoundSource()->getName());
    kept->drop();
    playing->drop();
}

TEST_F(IrrKlangEngine, RunsOutOfVoicesWithNull)
{
    ISound* tmpl = engine->play2D(longTone.c_str(), false, true, true);
    ASSERT_TRUE(tmpl);
    std::vector<ISound*> held;
    ::testing::internal::CaptureStdout();
    // Tracked loops do not end by themselves and each is held, so the voices run out well before
    // 600. Further plays then give null and print a line.
    for (int i = 0; i < 600; ++i)
        if (ISound* s = engine->play2D(tmpl->getSoundSource(), true, false, true))
            held.push_back(s);
    EXPECT_NE(std::string::npos, ::testing::internal::GetCapturedStdout().find("no free voice"));
    EXPECT_LT(held.size(), 600u);
    for (ISound* s : held) {
        // drop() alone would only give up the reference and leave a playing loop sounding; stop()
        // ends it, and must come first while the pointer is still valid.
        s->stop();
        s->drop();
    }
    engine->update();
    // The template is left. It was held paused all along and kept its own voice.
    EXPECT_EQ(1, engine->getActiveSoundCount());
    tmpl->drop();
}

TEST(IrrKlangDevice, RefusesAnotherVersion)
{
    setenv("ALSOFT_DRIVERS", "null", 1);
    ::testing::internal::CaptureStdout();
    // The version asked for is named in the printed refusal, so the mismatch can be seen on the
    // console.
    EXPECT_EQ(nullptr, createIrrKlangDevice(ESOD_AUTO_DETECT, ESEO_DEFAULT_OPTIONS, nullptr, "1.2.0"));
    EXPECT_NE(std::string::npos, ::testing::internal::GetCapturedStdout().find("1.2.0"));
}

TEST(IrrKlangDevice, WithoutOwnThreadEveryCallFreesEndedSounds)
{
    setenv("ALSOFT_DRIVERS", "null", 1);
    TempDir dir;
    const std::string tone = WriteWav(dir / "short.wav", 0.05f);
    // Options of 0 leave out the engine's own thread, so ended sounds are freed only inside calls
    // made by the program.
    ISoundEngine* engine = createIrrKlangDevice(ESOD_AUTO_DETECT, 0, nullptr, IRR_KLANG_VERSION);
    ASSERT_TRUE(engine);
    // Untracked by default, so nothing is returned and there is nothing to drop.
    engine->play2D(tone.c_str());
    EXPECT_EQ(1, engine->getActiveSoundCount());
    // Six times the length of the tone, so it has surely ended when the count is read.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(1, engine->getActiveSoundCount());  // no thread of its own
    // Any listener position would do here: the call itself does the clearing, without an update().
    engine->setListenerPosition(vec3df(), vec3df(0, 0, -1));
    EXPECT_EQ(0, engine->getActiveSoundCount());
    engine->drop();
}

namespace
{
void OpenWithoutOutput()
{
    setenv("ALSOFT_DRIVERS", "no_such_backend", 1);
    std::fflush(stdout);
    // The death test matches stderr, so the console lines are sent there. The flush before it
    // keeps older text out of the match.
    dup2(2, 1);
    setvbuf(stdout, nullptr, _IONBF, 0);
    // Code 3 means an engine was made after all; null gives 0, the code the test expects.
    std::exit(createIrrKlangDevice(ESOD_AUTO_DETECT, ESEO_DEFAULT_OPTIONS, nullptr, "1.3.0") ? 3 : 0);
}
}  // namespace

TEST(IrrKlangDevice, NoOutputGivesNull)
{
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    EXPECT_EXIT(OpenWithoutOutput(), ::testing::ExitedWithCode(0), "could not open the sound output");
}

// ---- WAV reader -----------------------------------------------------------------------------

TEST(IrrKlangWav, ReadsPcmAndRefusesBadFiles)
{
    TempDir dir;
    irrklang_wav::SWavData wav;
    std::string error;
    ASSERT_TRUE(irrklang_wav::ReadWav(WriteWav(dir / "s.wav", 0.1f, 2).c_str(), wav, error)) << error;
    EXPECT_EQ(2, wav.channels);
    EXPECT_EQ(16, wav.bitsPerSample);
    EXPECT_EQ(22050, wav.sampleRate);
    // 0.1 s at 22050 Hz is 2205 frames of 4 bytes each, 2 channels of 2 bytes: 8820 bytes.
    EXPECT_EQ(2205u * 4, wav.samples.size());

    // The raw bytes of the valid stereo file, used below as the base for each damaged copy.
    std::vector<unsigned char> good;
    {
        FILE* f = std::fopen((dir / "s.wav").c_str(), "rb");
        unsigned char b[4096];
        size_t n;
        while ((n = std::fread(b, 1, sizeof b, f)) > 0)
            good.insert(good.end(), b, b + n);
        std::fclose(f);
    }
    // A cut file keeps its whole frames; a data length beyond the file is not followed.
    std::vector<unsigned char> cut(good.begin(), good.begin() + 44 + 4 * 100 + 3);
    // Kept are the 44 header bytes, 100 frames of 4 bytes and 3 bytes of the next frame. The
    // header still announces 8820 bytes of data, but 400 come out: the part frame is left off.
    ASSERT_TRUE(irrklang_wav::ParseWav(cut.data(), cut.size(), wav, error));
    EXPECT_EQ(400u, wav.samples.size());

    // One way to damage the file: the byte at offset at becomes value, then the copy is cut to
    // keep bytes, where 0 means not cut. Rows that write 'R' at 0 change nothing there, so only
    // the length is tested.
    struct Case { const char* what; size_t at; unsigned char value; size_t keep; };
    const Case cases[] = {
        {"not RIFF", 0, 'X', 0},
        {"compressed", 20, 2, 0},
        {"three channels", 22, 3, 0},
        {"24 bits", 34, 24, 0},
        {"no data chunk", 36, 'x', 0},
        {"header only", 0, 'R', 44},
        {"too short", 0, 'R', 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy each time, so that exactly one thing is wrong in each case.
        std::vector<unsigned char> bad = good;
        bad[c.at] = c.value;
        if (c.keep)
            bad.resize(c.keep);
        EXPECT_FALSE(irrklang_wav::ParseWav(bad.data(), bad.size(), wav, error));
        EXPECT_FALSE(error.empty());
    }
    // A huge format chunk length does not send the reader past the end.
    std::vector<unsigned char> huge = good;
    // Bytes 16 to 19 hold the chunk length, lowest byte first; it becomes 4294967295, far more
    // than the file has. Adding it to an offset in 32 bits would wrap round.
    huge[16] = huge[17] = huge[18] = huge[19] = 0xff;
    EXPECT_FALSE(irrklang_wav::ParseWav(huge.data(), huge.size(), wav, error));
}
