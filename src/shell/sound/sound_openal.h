// The sound layer over OpenAL and freealut.
//
// OpenALSoundEngine initialises the library, owns the listener and a cache of sound buffers
// keyed by file name; OpenALSound is one OpenAL source playing one cached buffer at a
// position in the world (the frame of the floating origin). The entry function creates the
// one engine at start-up and deletes it at shutdown, after every sound; the frame loop moves
// the listener to the camera; the cars, the contact rules and the menus create, tune and
// delete sounds. When OpenAL cannot start the engine still exists and every CreateSound gives
// null, so the game runs silent. Main thread only.
//
// The creator of a sound owns it and deletes it; the engine keeps no list of sounds, and a
// sound never owns its buffer.
#pragma once

#include <vector>

#include <AL/al.h>
#include <irrlicht.h>

//! Longest file name a buffer record holds (255 characters and the terminating zero).
constexpr int SOUND_FILE_NAME_SIZE = 256;

//! One loaded sound file; buffer 0 when the file could not be loaded.
struct SSoundBufferRecord
{
    char fileName[SOUND_FILE_NAME_SIZE];
    ALuint buffer;
};

class OpenALSound
{
public:
    //! Makes a source on the buffer at the position, paused; inert when no source can be had.
    OpenALSound(ALuint buffer, bool looping, const irr::core::vector3df& position);
    //! Stops and deletes the source; the buffer stays in the engine's cache.
    ~OpenALSound();
    OpenALSound(const OpenALSound&) = delete;
    OpenALSound& operator=(const OpenALSound&) = delete;

    //! Sets the gain.
    void SetVolume(float gain);
    //! Sets the pitch factor.
    void SetPitch(float pitch);
    //! Sets the source position.
    void SetPosition(float x, float y, float z);
    //! Sets the source position.
    void SetPosition(const irr::core::vector3df& position) { SetPosition(position.X, position.Y, position.Z); }
    //! Sets the distance at which the gain is not yet reduced.
    void SetReferenceDistance(float distance);
    //! Plays the source from the start of its buffer (a playing sound restarts).
    void Play();
    //! Pauses or resumes (by playing) only when the value differs from the current one.
    void SetPaused(bool paused);

    //! The source exists; while false every operation does nothing.
    bool IsValid() const { return valid; }
    bool IsPaused() const { return paused; }
    bool IsLooping() const { return looping; }
    ALuint GetSource() const { return source; }
    ALuint GetBuffer() const { return buffer; }
    float GetVolume() const { return gain; }
    float GetPitch() const { return pitch; }
    float GetReferenceDistance() const { return referenceDistance; }
    const irr::core::vector3df& GetPosition() const { return position; }

private:
    //! Keeps the value and sends it to the source as the float parameter.
    void SetSourceFloat(ALenum parameter, float& kept, float value);

    ALuint source = 0;
    irr::core::vector3df position;
    irr::core::vector3df velocity;
    bool valid = false;
    ALuint buffer = 0;
    bool paused = true;
    float gain = 1.0f;
    float pitch = 1.0f;
    float referenceDistance = 1.0f;
    bool looping = false;
};

class OpenALSoundEngine
{
public:
    //! Initialises OpenAL and the listener; prints the outcome. Never fails.
    OpenALSoundEngine();
    //! Deletes every cached buffer and shuts the library down.
    ~OpenALSoundEngine();
    OpenALSoundEngine(const OpenALSoundEngine&) = delete;
    OpenALSoundEngine& operator=(const OpenALSoundEngine&) = delete;

    //! Stores the listener's position, look direction, velocity and up vector and sends them.
    void SetListener(const irr::core::vector3df& position, const irr::core::vector3df& at,
                     const irr::core::vector3df& velocity, const irr::core::vector3df& up);
    //! The listener position given by the last SetListener.
    irr::core::vector3df GetListenerPosition() const { return listenerPosition; }

    //! A new sound of the file at the position, owned by the caller; plays at once unless
    //! startPaused. Null when OpenAL did not start, no buffer can be made or the name is
    //! longer than 255 characters.
    OpenALSound* CreateSound(const char* fileName, const irr::core::vector3df& position,
                             bool looping, bool startPaused);
    //! CreateSound at the listener position; the last flag is not used.
    OpenALSound* CreateSoundAtListener(const char* fileName, bool looping, bool startPaused,
                                       bool unused = false);

    //! True when OpenAL started.
    bool IsInitialized() const { return initialized; }
    //! The cache of loaded files, in load order.
    const std::vector<SSoundBufferRecord>& GetBuffers() const { return buffers; }

private:
    void SendListener();

    std::vector<SSoundBufferRecord> buffers;
    bool valid = false;
    bool initialized = false;
    irr::core::vector3df listenerPosition;
    irr::core::vector3df listenerVelocity;
    irr::core::vector3df listenerAt;
    irr::core::vector3df listenerUp;
};
