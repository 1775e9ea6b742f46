/*
 * Plays sound files through OpenAL sources that share buffers cached by file name. CreateSound
 * finds or loads the buffer, then builds a paused source on it and starts it if asked. Sounds must
 * be deleted before the engine, because its destructor deletes the buffers and closes the context
 * they use. Calls are guarded by a flag, so a failed start or a missing source leaves objects that
 * do nothing.
 */
#include "shell/sound/sound_openal.h"

#include <cstdio>
#include <cstring>

#include <AL/alut.h>

using irr::core::vector3df;

namespace {

// Clears OpenAL's error state; the result is not acted on.
void DiscardError()
{
    // OpenAL holds an error until it is read, so a leftover one would make a later check blame the
    // wrong call.
    alGetError();
}

} // namespace

// ---- OpenALSound --------------------------------------------------------------------------

OpenALSound::OpenALSound(ALuint buffer_, bool looping_, const vector3df& position_)
    : position(position_), velocity(0, 0, 0), buffer(buffer_), looping(looping_)
{
    DiscardError();
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) {
        // The object still exists without a source; valid stays false and the destructor then has
        // nothing to release.
        source = 0;
        return;
    }
    valid = true;
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcef(source, AL_PITCH, 1.0f);
    alSourcef(source, AL_GAIN, 1.0f);
    alSource3f(source, AL_POSITION, position.X, position.Y, position.Z);
    alSource3f(source, AL_VELOCITY, 0.0f, 0.0f, 0.0f);
    alSourcei(source, AL_LOOPING, looping ? AL_TRUE : AL_FALSE);
    DiscardError();
}

OpenALSound::~OpenALSound()
{
    if (!valid)
        return;
    alSourceStop(source);
    alDeleteSources(1, &source);
    DiscardError();
}

void OpenALSound::SetSourceFloat(ALenum parameter, float& kept, float value)
{
    // An inert sound also keeps its old value, so its getters go on returning the defaults.
    if (!valid)
        return;
    kept = value;
    alSourcef(source, parameter, kept);
    DiscardError();
}

void OpenALSound::SetVolume(float value)
{
    SetSourceFloat(AL_GAIN, gain, value);
}

void OpenALSound::SetPitch(float value)
{
    SetSourceFloat(AL_PITCH, pitch, value);
}

void OpenALSound::SetPosition(float x, float y, float z)
{
    if (!valid)
        return;
    position.set(x, y, z);
    alSource3f(source, AL_POSITION, x, y, z);
    DiscardError();
}

void OpenALSound::SetReferenceDistance(float distance)
{
    SetSourceFloat(AL_REFERENCE_DISTANCE, referenceDistance, distance);
}

void OpenALSound::Play()
{
    if (!valid)
        return;
    alSourcePlay(source);
    DiscardError();
}

void OpenALSound::SetPaused(bool value)
{
    // Resuming uses alSourcePlay, which restarts a source that is already playing, so an unchanged
    // value must stop here.
    if (!valid || value == paused)
        return;
    paused = value;
    if (paused)
        alSourcePause(source);
    else
        alSourcePlay(source);
    DiscardError();
}

// ---- OpenALSoundEngine --------------------------------------------------------------------

OpenALSoundEngine::OpenALSoundEngine()
{
    const ALboolean ok = alutInit(nullptr, nullptr);
    const ALenum error = alGetError();
    if (!ok || error != AL_NO_ERROR)
        std::printf("OpenAL initialize failed ret %d (err: %d)\n", ok ? 1 : 0, error);
    else
        std::printf("OpenAL initialized successfully\n");
    // Only alutInit's own result decides this; an error code by itself changes just the printed
    // message.
    initialized = ok == AL_TRUE;
    DiscardError();

    listenerPosition.set(0, 0, 0);
    listenerVelocity.set(0, 0, 0);
    listenerAt.set(0, 0, -1);
    listenerUp.set(0, 1, 0);
    valid = true;
    // Must follow the setting of initialized, or SendListener would return without sending these
    // defaults.
    SendListener();
}

OpenALSoundEngine::~OpenALSoundEngine()
{
    if (initialized) {
        for (SSoundBufferRecord& record : buffers) {
            // Buffer 0 marks a file that failed to load and owns nothing.
            if (record.buffer != 0)
                alDeleteBuffers(1, &record.buffer);
            DiscardError();
        }
        // Comes after the buffer deletes, which need the context that this call destroys.
        alutExit();
    }
    buffers.clear();
}

void OpenALSoundEngine::SendListener()
{
    if (!initialized)
        return;
    alListener3f(AL_POSITION, listenerPosition.X, listenerPosition.Y, listenerPosition.Z);
    alListener3f(AL_VELOCITY, listenerVelocity.X, listenerVelocity.Y, listenerVelocity.Z);
    // OpenAL takes both vectors as one array, look direction first and up second.
    const ALfloat orientation[6] = {listenerAt.X, listenerAt.Y, listenerAt.Z,
                                    listenerUp.X, listenerUp.Y, listenerUp.Z};
    alListenerfv(AL_ORIENTATION, orientation);
    DiscardError();
}

void OpenALSoundEngine::SetListener(const vector3df& position, const vector3df& at,
                                    const vector3df& velocity, const vector3df& up)
{
    // Stored even when OpenAL did not start, so GetListenerPosition still answers with the latest
    // value.
    listenerPosition = position;
    listenerAt = at;
    listenerVelocity = velocity;
    listenerUp = up;
    SendListener();
}

OpenALSound* OpenALSoundEngine::CreateSound(const char* fileName, const vector3df& position,
                                            bool looping, bool startPaused)
{
    if (!valid || !initialized || !fileName)
        return nullptr;
    const size_t length = std::strlen(fileName);
    // 255 characters pass and 256 do not, which keeps the copy of length + 1 bytes below within
    // the record.
    if (length >= static_cast<size_t>(SOUND_FILE_NAME_SIZE)) {
        std::printf("sound file name too long (%zu characters): not loaded\n", length);
        return nullptr;
    }

    const SSoundBufferRecord* record = nullptr;
    for (const SSoundBufferRecord& r : buffers) {
        // Names match byte for byte, so another spelling of the same path loads a second buffer.
        if (std::strcmp(r.fileName, fileName) == 0) {
            record = &r;
            break;
        }
    }
    if (!record) {
        SSoundBufferRecord fresh;
        std::memcpy(fresh.fileName, fileName, length + 1);
        fresh.buffer = 0;
        // One buffer name is made first, as a check that OpenAL can make buffers at all.
        DiscardError();
        ALuint check = 0;
        alGenBuffers(1, &check);
        // Returning before the record is stored means the next call for this file tries again.
        if (alGetError() != AL_NO_ERROR)
            return nullptr;
        fresh.buffer = alutCreateBufferFromFile(fileName);
        alDeleteBuffers(1, &check);
        DiscardError();
        // A file that cannot be loaded keeps buffer 0: its sounds are silent and it is not
        // tried again.
        buffers.push_back(fresh);
        // The pointer is taken after push_back, which may move the records; it holds only until
        // the next insertion.
        record = &buffers.back();
    }

    OpenALSound* sound = new OpenALSound(record->buffer, looping, position);
    if (!startPaused && sound->IsValid() && sound->IsPaused())
        sound->SetPaused(false);
    // May be a non-null sound whose IsValid is false, when no source could be made; the caller
    // must still delete it.
    return sound;
}

OpenALSound* OpenALSoundEngine::CreateSoundAtListener(const char* fileName, bool looping,
                                                      bool startPaused, bool)
{
    // The position is taken once, so the sound stays there when the listener moves on.
    return CreateSound(fileName, listenerPosition, looping, startPaused);
}
