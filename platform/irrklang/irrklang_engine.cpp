// The sound engine over OpenAL Soft.
//
// The engine owns one OpenAL device and context, the loaded sound sources (one OpenAL buffer
// each, keyed by file name) and a list of active sounds (one OpenAL source each). Every active
// sound holds one reference of the engine's; a tracked sound holds one more for the caller.
// A sound is finished, its OpenAL source deleted and the engine's reference dropped, when it
// has ended by itself, when it was stopped, when it is paused and no one else holds it (it can
// never be heard again), or when the engine is destroyed. A finished sound the caller still
// holds answers every call harmlessly. Sounds and sources keep the engine's shared core (the
// lock and the alive flag), so they may outlive the engine.
#include "irrKlang.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "wav_reader.h"

namespace irrklang
{
namespace
{
// Held through a shared_ptr by the engine and by each sound, so a sound that the caller still owns
// after the engine is destroyed can lock it and answer. The lock is recursive because
// stopAllSounds holds it while it calls CSound::stop, which takes it again on the same thread.
struct SCore
{
    std::recursive_mutex lock;
    bool alive = true;
};

//! The reference count of every object of the engine: made with one reference, deleted by the
//! drop that releases the last.
template <class Interface>
class TCounted : public Interface
{
public:
    void grab() override { ++refs; }
    bool drop() override
    {
        // The count is atomic because callers grab and drop without the core lock while the
        // engine's thread may drop or read it in Reap. Decrement and test are one step, so one
        // drop alone sees 0. Objects must come from new, and nothing may touch a member after the
        // delete.
        if (--refs == 0) {
            delete this;
            return true;
        }
        return false;
    }

    std::atomic<int> refs{1};
};

class CSoundSource : public TCounted<ISoundSource>
{
public:
    // The initial reference is the engine's, given up in its destructor; each CSound adds one of
    // its own.
    CSoundSource(const char* fileName, ALuint buffer_) : name(fileName), buffer(buffer_) {}
    const char* getName() override { return name.c_str(); }
    // Clamps only the lower end: -0.5 is stored as 0. Sounds copy the value when they are
    // constructed, so those already started keep their volume.
    void setDefaultVolume(ik_f32 volume) override { defaultVolume = volume < 0 ? 0 : volume; }
    ik_f32 getDefaultVolume() override { return defaultVolume; }
    // Zero, negative and NaN values fail the comparison and leave the previous distance in place.
    void setDefaultMinDistance(ik_f32 d) override { defaultMinDistance = d > 0 ? d : defaultMinDistance; }
    ik_f32 getDefaultMinDistance() override { return defaultMinDistance; }

    std::string name;
    ALuint buffer;  //!< 0 once the engine is gone
    ik_f32 defaultVolume = 1.0f;
    ik_f32 defaultMinDistance = 1.0f;
};

//! Its first reference is the engine's.
class CSound : public TCounted<ISound>
{
public:
    CSound(std::shared_ptr<SCore> core_, CSoundSource* source_, ALuint al, bool looped_, bool is3D_,
           vec3df position_, bool paused_)
        : core(std::move(core_)), source(source_), alSource(al), looped(looped_), is3D(is3D_),
          position(position_), paused(paused_)
    {
        // This reference keeps getSoundSource valid for as long as the sound lives, even after the
        // engine has dropped its own. The defaults are copied here, before Start hands them to
        // OpenAL.
        source->grab();
        volume = source->defaultVolume;
        minDistance = source->defaultMinDistance;
    }
    // Makes no OpenAL calls: the engine drops its reference only after Finish, so the last drop,
    // possibly after the engine is gone, finds the voice already deleted.
    ~CSound() override { source->drop(); }

    ISoundSource* getSoundSource() override { return source; }
    void setIsPaused(bool value) override
    {
        std::lock_guard<std::recursive_mutex> guard(core->lock);
        // The equality test matters for resuming: alSourcePlay on a source that is already playing
        // would restart it from the beginning. A sound created paused has not been played yet, so
        // its first resume starts it at the first sample.
        if (finished || value == paused)
            return;
        paused = value;
        if (paused)
            alSourcePause(alSource);
        else
            alSourcePlay(alSource);
        alGetError();
    }
    bool getIsPaused() override { return paused; }
    void stop() override
    {
        std::lock_guard<std::recursive_mutex> guard(core->lock);
        // Only marks and silences the sound; the voice is deleted and the list entry removed by
        // the next Reap. Leaving the list alone lets stopAllSounds call this while iterating over
        // it.
        if (!finished)
            stopRequested = true, alSourceStop(alSource), alGetError();
    }
    void setVolume(ik_f32 value) override
    {
        std::lock_guard<std::recursive_mutex> guard(core->lock);
        volume = value < 0 ? 0 : value;
        // The value is kept even on a finished sound so the getter still answers, but OpenAL is
        // left alone because the source no longer exists. Reading the error afterwards clears it,
        // so that a later check does not blame another call.
        if (!finished)
            alSourcef(alSource, AL_GAIN, volume), alGetError();
    }
    ik_f32 getVolume() override { return volume; }
    void setMinDistance(ik_f32 value) override
    {
        // Written as a negation so that NaN is refused along with zero and negative distances.
        if (!(value > 0))
            return;
        std::lock_guard<std::recursive_mutex> guard(core->lock);
        minDistance = value;
        if (!finished)
            alSourcef(alSource, AL_REFERENCE_DISTANCE, minDistance), alGetError();
    }
    ik_f32 getMinDistance() override { return minDistance; }
    void setPosition(vec3df value) override
    {
        std::lock_guard<std::recursive_mutex> guard(core->lock);
        position = value;
        // A 2D sound remembers the position but does not pass it on: its source is fixed to the
        // listener at the origin, and moving it would make it pan and fade.
        if (!finished && is3D)
            alSource3f(alSource, AL_POSITION, value.X, value.Y, value.Z), alGetError();
    }
    vec3df getPosition() override { return position; }
    bool setPlaybackSpeed(ik_f32 value) override
    {
        if (!(value > 0))
            return false;
        std::lock_guard<std::recursive_mutex> guard(core->lock);
        speed = value;
        if (!finished)
            alSourcef(alSource, AL_PITCH, speed), alGetError();
        return true;
    }
    ik_f32 getPlaybackSpeed() override { return speed; }
    bool isLooped() override { return looped; }
    bool isFinished() override
    {
        std::lock_guard<std::recursive_mutex> guard(core->lock);
        // The flag is set by Finish, so a sound that has ended or been stopped reads false here
        // until the next Reap has run.
        return finished;
    }

    //! Deletes the OpenAL source; called by the engine under its lock.
    void Finish()
    {
        // Runs once per sound, just before the engine drops its reference. The flag stops the
        // setters from using the old source name, which OpenAL may hand out again for another
        // sound.
        finished = true;
        alSourceStop(alSource);
        alDeleteSources(1, &alSource);
        alGetError();
        alSource = 0;
    }

    std::shared_ptr<SCore> core;
    CSoundSource* source;
    ALuint alSource;
    bool looped, is3D;
    vec3df position;
    bool paused;
    bool finished = false;
    // Lets Reap end a sound that was stopped while paused; the AL_STOPPED test alone skips paused
    // sounds.
    bool stopRequested = false;
    ik_f32 volume = 1, minDistance = 1, speed = 1;
};

class CSoundEngine : public TCounted<ISoundEngine>
{
public:
    CSoundEngine(ALCdevice* device_, ALCcontext* context_, int options_)
        : core(std::make_shared<SCore>()), device(device_), context(context_), options(options_)
    {
        const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER);
        driverName = name ? name : "OpenAL";
        // Started in the body, not the initializer list, because Run uses the mutex, condition
        // variable and quit flag, which are declared after worker and so constructed after it.
        if (options & ESEO_MULTI_THREADED)
            worker = std::thread([this] { Run(); });
    }

    ~CSoundEngine() override
    {
        // The thread must be joined before the core lock is taken: it may be waiting for that lock
        // in Run, and a join while holding it would never return.
        if (worker.joinable()) {
            {
                std::lock_guard<std::mutex> g(wakeLock);
                quit = true;
            }
            wake.notify_all();
            worker.join();
        }
        std::lock_guard<std::recursive_mutex> guard(core->lock);
        // Sounds go before sources because OpenAL refuses to delete a buffer still attached to a
        // source. A sound the caller holds survives the drop, finished.
        for (CSound* s : sounds) {
            s->Finish();
            s->drop();
        }
        sounds.clear();
        for (CSoundSource* src : sources) {
            alDeleteBuffers(1, &src->buffer);
            src->buffer = 0;
            src->drop();
        }
        sources.clear();
        alGetError();
        // The context is released as current before it is destroyed, and the device is closed
        // last; every OpenAL call of the teardown has to come before this.
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context);
        alcCloseDevice(device);
        core->alive = false;
        Say("sound engine closed");
    }


    ISound* play2D(const char* file, bool looped, bool startPaused, bool track, E_STREAM_MODE,
                   bool fx) override
    {
        // The stream mode is ignored. Asking for effects counts as tracking, so the caller
        // receives a reference to drop in that case too. A file that fails to load arrives in
        // Start as null, and null is returned.
        return Start(getSoundSource(file, true), false, vec3df(), looped, startPaused, track || fx);
    }
    ISound* play2D(ISoundSource* src, bool looped, bool startPaused, bool track, bool fx) override
    {
        return Start(src, false, vec3df(), looped, startPaused, track || fx);
    }
    ISound* play3D(const char* file, vec3df pos, bool looped, bool startPaused, bool track,
                   E_STREAM_MODE, bool fx) override
    {
        return Start(getSoundSource(file, true), true, pos, looped, startPaused, track || fx);
    }
    ISound* play3D(ISoundSource* src, vec3df pos, bool looped, bool startPaused, bool track,
                   bool fx) override
    {
        return Start(src, true, pos, looped, startPaused, track || fx);
    }

    ISoundSource* getSoundSource(const char* file, bool addIfNotFound) override
    {
        if (!file)
            return nullptr;
        std::lock_guard<std::recursive_mutex> guard(core->lock);
        // Names are compared exactly, so "a.wav" and "./a.wav" become two sources with a buffer
        // each. The returned pointer carries no reference.
        for (CSoundSource* src : sources)
            if (src->name == file)
                return src;
        if (!addIfNotFound)
            return nullptr;
        irrklang_wav::SWavData wav;
        std::string error;
        // A failure is not remembered: the next request for the same name reads the file again.
        if (!irrklang_wav::ReadWav(file, wav, error)) {
            Say("could not load sound file %s: %s", file, error.c_str());
            return nullptr;
        }
        const ALenum format = wav.channels == 1
                                  ? (wav.bitsPerSample == 8 ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16)
                                  : (wav.bitsPerSample == 8 ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16);
        // Clears any earlier error so that the check after alGenBuffers reports that call alone.
        alGetError();
        ALuint buffer = 0;
        alGenBuffers(1, &buffer);
        if (alGetError() != AL_NO_ERROR) {
            Say("could not make a buffer for %s", file);
            return nullptr;
        }
        // OpenAL copies the samples, so wav may go out of scope when the function returns.
        alBufferData(buffer, format, wav.samples.data(), static_cast<ALsizei>(wav.samples.size()),
                     wav.sampleRate);
        if (alGetError() != AL_NO_ERROR) {
            alDeleteBuffers(1, &buffer);
            alGetError();
            Say("could not load sound file %s: refused by the output", file);
            return nullptr;
        }
        CSoundSource* src = new CSoundSource(file, buffer);
        // Sources stay in this list until the engine is destroyed, which is why later plays can
        // reuse them without loading.
        sources.push_back(src);
        return src;
    }

    void setListenerPosition(const vec3df& pos, const vec3df& look, const vec3df& vel,
                             const vec3df& up) override
    {
        std::lock_guard<std::recursive_mutex> guard(core->lock);
        alListener3f(AL_POSITION, pos.X, pos.Y, pos.Z);
        alListener3f(AL_VELOCITY, vel.X, vel.Y, vel.Z);
        // OpenAL has no orientation for a zero look direction: the last one stays.
        if (look.X != 0 || look.Y != 0 || look.Z != 0) {
            const ALfloat orientation[6] = {look.X, look.Y, look.Z, up.X, up.Y, up.Z};
            alListenerfv(AL_ORIENTATION, orientation);
        }
        alGetError();
        // joinable tells whether the engine has its own thread. Without one, ended sounds are
        // collected here and in Start, besides update and stopAllSounds.
        if (!worker.joinable())
            Reap();
    }

    void stopAllSounds() override
    {
        std::lock_guard<std::recursive_mutex> guard(core->lock);
        for (CSound* s : sounds)
            s->stop();
        // Collects at once even when there is a thread. Every listed sound has just been marked,
        // so the active count is 0 when this returns.
        Reap();
    }
    void update() override
    {
        std::lock_guard<std::recursive_mutex> guard(core->lock);
        Reap();
    }
    const char* getDriverName() override { return driverName.c_str(); }
    ik_s32 getActiveSoundCount() override
    {
        std::lock_guard<std::recursive_mutex> guard(core->lock);
        // Counts list entries, so a sound that has ended is still included until Reap removes it.
        return static_cast<ik_s32>(sounds.size());
    }

private:
    void Say(const char* format, ...) __attribute__((format(printf, 2, 3)))
    {
        // Either flag turns the lines on. The format attribute counts the hidden this pointer as
        // argument 1, hence 2 and 3.
        if (!(options & (ESEO_PRINT_DEBUG_INFO_TO_STDOUT | ESEO_PRINT_DEBUG_INFO_TO_DEBUGGER)))
            return;
        va_list args;
        va_start(args, format);
        std::fputs("irrKlang: ", stdout);
        std::vprintf(format, args);
        std::fputc('\n', stdout);
        va_end(args);
    }

    ISound* Start(ISoundSource* base, bool is3D, vec3df pos, bool looped, bool startPaused, bool keep)
    {
        // Held to the end: the new sound is listed with one reference, and a paused one would look
        // abandoned to Reap on the engine's thread if the lock were released before the grab
        // below.
        std::lock_guard<std::recursive_mutex> guard(core->lock);
        // Done before asking for a voice, since OpenAL sources are limited and ended sounds may
        // still occupy some.
        if (!worker.joinable())
            Reap();
        CSoundSource* src = Owned(base);
        if (!src)
            return nullptr;
        alGetError();
        ALuint al = 0;
        alGenSources(1, &al);
        if (alGetError() != AL_NO_ERROR) {
            Say("no free voice for %s", src->name.c_str());
            return nullptr;
        }
        CSound* sound = new CSound(core, src, al, looped, is3D, pos, startPaused);
        alSourcei(al, AL_BUFFER, static_cast<ALint>(src->buffer));
        alSourcef(al, AL_GAIN, sound->volume);
        alSourcef(al, AL_PITCH, 1.0f);
        alSourcef(al, AL_REFERENCE_DISTANCE, sound->minDistance);
        alSourcei(al, AL_LOOPING, looped ? AL_TRUE : AL_FALSE);
        // A 2D sound is placed relative to the listener at distance zero, so it follows the
        // listener and is neither attenuated nor panned.
        alSourcei(al, AL_SOURCE_RELATIVE, is3D ? AL_FALSE : AL_TRUE);
        if (is3D)
            alSource3f(al, AL_POSITION, pos.X, pos.Y, pos.Z);
        else
            alSource3f(al, AL_POSITION, 0, 0, 0);
        if (!startPaused)
            alSourcePlay(al);
        alGetError();
        sounds.push_back(sound);
        // A paused sound that no one holds could never be heard: it is handed out as well.
        if (!keep && !startPaused)
            return nullptr;
        // Brings the count to 2, one for the list and one for the caller. If the caller drops a
        // playing sound it plays on to its end; if it drops a paused one, the next Reap frees it.
        sound->grab();
        return sound;
    }

    //! The engine's own source for the pointer, or null for one it does not know.
    CSoundSource* Owned(ISoundSource* base)
    {
        if (!base)
            return nullptr;
        // Only pointer values are compared and base is not dereferenced, so a source of another
        // engine is turned down without being read.
        for (CSoundSource* src : sources)
            if (src == base)
                return src;
        return nullptr;
    }

    //! Finishes the sounds that can never be heard again.
    void Reap()
    {
        // Must be called with the core lock held. The index advances only when the entry stays,
        // because erase moves the next sound into the same slot.
        for (size_t i = 0; i < sounds.size();) {
            CSound* s = sounds[i];
            // Preset so that a failed query leaves the sound in place instead of ending it.
            ALint state = AL_PLAYING;
            alGetSourcei(s->alSource, AL_SOURCE_STATE, &state);
            // A looped sound does not reach AL_STOPPED by itself; an untracked one therefore plays
            // until stopAllSounds or the engine's destruction.
            const bool ended = s->stopRequested || (state == AL_STOPPED && !s->paused);
            // One remaining reference is the engine's own, so nobody is left who could resume the
            // sound.
            const bool unreachable = s->paused && s->refs.load() == 1;
            if (ended || unreachable) {
                // The order matters: Finish needs the object, and drop may delete it, so the entry
                // leaves the list first.
                s->Finish();
                sounds.erase(sounds.begin() + static_cast<long>(i));
                s->drop();
            } else {
                ++i;
            }
        }
        alGetError();
    }

    void Run()
    {
        std::unique_lock<std::mutex> lk(wakeLock);
        while (!quit) {
            // Sleeps up to 20 ms with wakeLock released, which lets the destructor set quit and
            // cut the wait short. An early wake-up only causes an extra sweep. The current OpenAL
            // context is process-wide, so this thread need not select it.
            wake.wait_for(lk, std::chrono::milliseconds(20));
            if (quit)
                break;
            std::lock_guard<std::recursive_mutex> guard(core->lock);
            Reap();
        }
    }

    std::shared_ptr<SCore> core;
    ALCdevice* device;
    ALCcontext* context;
    int options;
    std::string driverName;
    std::vector<CSoundSource*> sources;
    std::vector<CSound*> sounds;
    std::thread worker;
    // Guards quit only; sounds and sources are under the core lock.
    std::mutex wakeLock;
    std::condition_variable wake;
    bool quit = false;
};
}  // namespace

ISoundEngine* createIrrKlangDevice(E_SOUND_OUTPUT_DRIVER, int options, const char* deviceID,
                                   const char* sdkVersion)
{
    const bool talk = options & (ESEO_PRINT_DEBUG_INFO_TO_STDOUT | ESEO_PRINT_DEBUG_INFO_TO_DEBUGGER);
    // Checked before any device is opened, so a refusal has nothing to undo. The text must match
    // exactly: "1.3" is refused, and so is null.
    if (!sdkVersion || std::strcmp(sdkVersion, IRR_KLANG_VERSION) != 0) {
        if (talk)
            std::printf("irrKlang: version %s asked for, this is %s\n", sdkVersion ? sdkVersion : "(none)",
                        IRR_KLANG_VERSION);
        return nullptr;
    }
    ALCdevice* device = alcOpenDevice(deviceID);
    if (!device) {
        if (talk)
            std::printf("irrKlang: could not open the sound output\n");
        return nullptr;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    // Covers two failures: no context at all, or one that could not be made current. Only the
    // second has a context to destroy, and the device is closed after it.
    if (!context || !alcMakeContextCurrent(context)) {
        if (context)
            alcDestroyContext(context);
        alcCloseDevice(device);
        if (talk)
            std::printf("irrKlang: could not start the sound output\n");
        return nullptr;
    }
    // From here the engine owns device and context, and its destructor releases both.
    CSoundEngine* engine = new CSoundEngine(device, context, options);
    if (talk)
        std::printf("irrKlang %s: sound output \"%s\" opened\n", IRR_KLANG_VERSION, engine->getDriverName());
    return engine;
}
}  // namespace irrklang
