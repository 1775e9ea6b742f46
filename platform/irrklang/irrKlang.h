// Our own small sound engine with the interface the second program is written against:
// an engine that plays sounds from files or from loaded sound sources, 2D or at a position in
// the world, with a listener; over OpenAL Soft, with a device and context of its own.
//
// Ownership: every object is reference counted. `createIrrKlangDevice` returns an engine with
// one reference; a play that is tracked returns a sound with one reference for the caller. The
// holder of a reference releases it with drop(); grab() takes another one. Sound sources
// belong to the engine: getSoundSource() and ISound::getSoundSource() take no reference.
//
// The engine mixes on OpenAL's thread; with ESEO_MULTI_THREADED it also runs a thread of its
// own that frees untracked sounds once they have ended (without it, every play and listener
// update does that). Calls into the engine come from one thread; the engine's own thread
// takes the engine's lock.
#pragma once

namespace irrklang
{
typedef float ik_f32;
typedef int ik_s32;
typedef unsigned int ik_u32;

//! The version text the program passes to createIrrKlangDevice.
#define IRR_KLANG_VERSION "1.3.0"

//! A vector of three floats: positions, directions and velocities.
struct vec3df
{
    ik_f32 X = 0, Y = 0, Z = 0;
    vec3df() = default;
    vec3df(ik_f32 x, ik_f32 y, ik_f32 z) : X(x), Y(y), Z(z) {}
    vec3df operator-(const vec3df& o) const { return vec3df(X - o.X, Y - o.Y, Z - o.Z); }
    vec3df operator+(const vec3df& o) const { return vec3df(X + o.X, Y + o.Y, Z + o.Z); }
    bool operator==(const vec3df& o) const { return X == o.X && Y == o.Y && Z == o.Z; }
    bool operator!=(const vec3df& o) const { return !(*this == o); }
};

//! Which output to open. Every value opens the system's default OpenAL output.
enum E_SOUND_OUTPUT_DRIVER
{
    ESOD_AUTO_DETECT = 0,
    ESOD_NULL = 1,
};

//! Engine options, or-ed together.
enum E_SOUND_ENGINE_OPTIONS
{
    ESEO_MULTI_THREADED = 0x01,                //!< a thread of the engine's own
    ESEO_MUTE_IF_NOT_FOCUSED = 0x02,           //!< not used here
    ESEO_LOAD_PLUGINS = 0x04,                  //!< accepted; there are no plug-ins
    ESEO_USE_3D_BUFFERS = 0x08,                //!< accepted; every sound can be placed
    ESEO_PRINT_DEBUG_INFO_TO_DEBUGGER = 0x10,  //!< accepted; same as standard output here
    ESEO_PRINT_DEBUG_INFO_TO_STDOUT = 0x20,    //!< diagnostic lines on standard output
    ESEO_DEFAULT_OPTIONS = 0x3D,
};

//! How a file is read. Every file is loaded whole.
enum E_STREAM_MODE
{
    ESM_AUTO_DETECT = 0,
    ESM_STREAMING = 1,
    ESM_NO_STREAMING = 2,
};

//! Base of every object of the engine: a reference count.
class IRefCounted
{
public:
    virtual ~IRefCounted() = default;
    //! Takes one more reference.
    virtual void grab() = 0;
    //! Releases one reference; true when the object was deleted by it.
    virtual bool drop() = 0;
};

//! One loaded sound file, named by the file; the template every sound of it starts from.
class ISoundSource : public IRefCounted
{
public:
    //! The file name the source was loaded from.
    virtual const char* getName() = 0;
    //! Volume (0 to 1) of every sound started later from this source; 1 at first.
    virtual void setDefaultVolume(ik_f32 volume = 1.0f) = 0;
    virtual ik_f32 getDefaultVolume() = 0;
    //! Minimum distance of every 3D sound started later from this source; 1 at first.
    virtual void setDefaultMinDistance(ik_f32 minDistance) = 0;
    virtual ik_f32 getDefaultMinDistance() = 0;
};

//! One playing (or paused) instance of a sound source.
class ISound : public IRefCounted
{
public:
    //! The source the sound plays; no reference is taken.
    virtual ISoundSource* getSoundSource() = 0;
    virtual void setIsPaused(bool paused = true) = 0;
    virtual bool getIsPaused() = 0;
    //! Ends the sound; it cannot be started again.
    virtual void stop() = 0;
    virtual void setVolume(ik_f32 volume) = 0;
    virtual ik_f32 getVolume() = 0;
    //! Distance in world units within which the sound is not attenuated.
    virtual void setMinDistance(ik_f32 minDistance) = 0;
    virtual ik_f32 getMinDistance() = 0;
    virtual void setPosition(vec3df position) = 0;
    virtual vec3df getPosition() = 0;
    //! Pitch factor, 1 normal; false when the value is refused (not above 0).
    virtual bool setPlaybackSpeed(ik_f32 speed = 1.0f) = 0;
    virtual ik_f32 getPlaybackSpeed() = 0;
    virtual bool isLooped() = 0;
    //! True once the sound has ended by itself, was stopped, or the engine is gone.
    virtual bool isFinished() = 0;
};

class ISoundEngine : public IRefCounted
{
public:
    //! Plays a file without position. The sound (one reference for the caller) is returned
    //! when track or startPaused is set, else null; null also when the file cannot be played.
    virtual ISound* play2D(const char* soundFileName, bool playLooped = false,
                           bool startPaused = false, bool track = false,
                           E_STREAM_MODE streamMode = ESM_AUTO_DETECT,
                           bool enableSoundEffects = false) = 0;
    //! Plays a loaded source without position; returned as with a file.
    virtual ISound* play2D(ISoundSource* source, bool playLooped = false, bool startPaused = false,
                           bool track = false, bool enableSoundEffects = false) = 0;
    //! Plays a file at a position in the world; returned as with play2D.
    virtual ISound* play3D(const char* soundFileName, vec3df position, bool playLooped = false,
                           bool startPaused = false, bool track = false,
                           E_STREAM_MODE streamMode = ESM_AUTO_DETECT,
                           bool enableSoundEffects = false) = 0;
    //! Plays a loaded source at a position in the world; returned as with play2D.
    virtual ISound* play3D(ISoundSource* source, vec3df position, bool playLooped = false,
                           bool startPaused = false, bool track = false,
                           bool enableSoundEffects = false) = 0;

    //! The source of the file name, loaded on first use when addIfNotFound; null when the file
    //! cannot be loaded. Later plays of the same name reuse it.
    virtual ISoundSource* getSoundSource(const char* soundFileName, bool addIfNotFound = true) = 0;

    //! Moves the listener. A zero look direction keeps the last usable orientation.
    virtual void setListenerPosition(const vec3df& position, const vec3df& lookDirection,
                                     const vec3df& velocityPerSecond = vec3df(0, 0, 0),
                                     const vec3df& upVector = vec3df(0, 1, 0)) = 0;
    //! Stops every sound.
    virtual void stopAllSounds() = 0;
    //! Frees the sounds that ended; the engine's own thread does it when it has one.
    virtual void update() = 0;
    //! Name of the output device.
    virtual const char* getDriverName() = 0;
    //! Sounds the engine still plays or keeps paused, tracked or not.
    virtual ik_s32 getActiveSoundCount() = 0;
};

//! Opens the output and makes an engine with one reference; null when no output can be opened
//! or the version text is not the one this engine was built for.
ISoundEngine* createIrrKlangDevice(E_SOUND_OUTPUT_DRIVER driver = ESOD_AUTO_DETECT,
                                   int options = ESEO_DEFAULT_OPTIONS, const char* deviceID = 0,
                                   const char* sdkVersion = IRR_KLANG_VERSION);
}  // namespace irrklang
