/*
 * Passes the car's sound calls on to one of two sound layers, picked at compile time by
 * MARONT_IRRKLANG. Both halves define the same functions with the same signatures, so a parameter
 * that one layer has no use for stays unnamed there. A sound comes from MakeCarSound, is steered
 * through the CarSoundSet functions and is given up through DropCarSound.
 */
#include "vehicle/car_sounds.h"

#ifdef MARONT_IRRKLANG
#include "sound_irrklang/irrklang_sounds.h"
#else
#include "shell/sound/sound_openal.h"
#endif

using namespace irr;

#ifndef MARONT_IRRKLANG

GameSound* MakeCarSound(GameSoundEngine* engine, ECarSound kind, const char* file,
                        const core::vector3df& position)
{
    if (!engine || !file || !file[0])
        return nullptr;
    // The landing and puff sounds are left out: they are played afresh for each event, while the
    // three loops are paused and resumed.
    const bool looping = kind == CAR_SOUND_ENGINE || kind == CAR_SOUND_ROLLING || kind == CAR_SOUND_SKID;
    OpenALSound* s = engine->CreateSound(file, position, looping, true);
    if (!s)
        return nullptr;
    switch (kind)
    {
    case CAR_SOUND_ENGINE:
        s->SetReferenceDistance(4.0f);
        s->SetPaused(true);
        break;
    case CAR_SOUND_ROLLING:
        s->SetReferenceDistance(3.0f);
        s->SetVolume(0.1f);
        break;
    case CAR_SOUND_LANDING:
        s->SetVolume(0.1f);
        s->SetReferenceDistance(3.0f);
        break;
    case CAR_SOUND_SKID:
        s->SetReferenceDistance(3.0f);
        break;
    case CAR_SOUND_PUFF:
        s->SetVolume(0.2f);
        s->SetReferenceDistance(3.0f);
        break;
    }
    return s;
}

void CarSoundSetPaused(GameSound* s, bool paused)
{
    if (s)
        s->SetPaused(paused);
}
void CarSoundSetPitch(GameSound* s, float pitch)
{
    if (s)
        s->SetPitch(pitch);
}
void CarSoundSetPosition(GameSound* s, const core::vector3df& p)
{
    if (s)
        s->SetPosition(p);
}
float CarSkidSoundVolume(float skidMeasure)
{
    // Expects a measure of zero or less, as only the upper end is capped: -450 gives 0.3, and -900
    // or anything beyond gives 0.6.
    return 0.6f * core::min_(-skidMeasure / 900.0f, 1.0f);
}
void CarSoundSetVolume(GameSound* s, float v)
{
    if (s)
        s->SetVolume(v);
}
void CarSoundPlayAt(GameSoundEngine*, GameSound* s, const core::vector3df& p)
{
    if (!s)
        return;
    // The position is set first so that the sound does not start at the place of its last use.
    s->SetPosition(p);
    s->Play();
}
void DropCarSound(GameSound*& s)
{
    // Deleting null does nothing, so dropping a handle twice is harmless once it has been cleared
    // here.
    delete s;
    s = nullptr;
}
// The contact speed is ignored here because the caller has already turned it into the volume; the
// irrKlang half does the reverse and passes on the speed.
void PlayPuffAt(GameSoundEngine*, GameSound* puff, float, float volume, const core::vector3df& p)
{
    if (!puff)
        return;
    puff->SetVolume(volume);
    puff->SetPosition(p);
    puff->Play();
}

#else

GameSound* MakeCarSound(GameSoundEngine* engine, ECarSound kind, const char* file,
                        const core::vector3df& position)
{
    if (!engine || !file || !file[0])
        return nullptr;
    switch (kind)
    {
    case CAR_SOUND_ENGINE:
        return MakeCarEngineSound(engine, file);
    case CAR_SOUND_ROLLING:
        return MakeCarRollingSound(engine, file, position);
    case CAR_SOUND_LANDING:
        return MakeCarLandingSound(engine, file, position);
    case CAR_SOUND_SKID:
        return MakeCarSkidSound(engine, file, position);
    case CAR_SOUND_PUFF:
        // The puff maker takes neither file nor position, yet the check above still demands a file
        // name that is not empty.
        return MakePuffSound(engine);
    }
    // Reached only by a kind outside the enum.
    return nullptr;
}

void CarSoundSetPaused(GameSound* s, bool paused)
{
    if (s)
        s->setIsPaused(paused);
}
void CarSoundSetPitch(GameSound* s, float pitch)
{
    if (s)
        s->setPlaybackSpeed(pitch);
}
void CarSoundSetPosition(GameSound* s, const core::vector3df& p)
{
    if (s)
        s->setPosition(ToIrrKlang(p));
}
float CarSkidSoundVolume(float skidMeasure)
{
    return CarSkidVolume(skidMeasure);
}
void CarSoundSetVolume(GameSound* s, float v)
{
    if (s)
        s->setVolume(v);
}
void CarSoundPlayAt(GameSoundEngine* engine, GameSound* s, const core::vector3df& p)
{
    if (s && engine)
        PlayTemplateAt(engine, s, p);
}
void DropCarSound(GameSound*& s)
{
    DropSound(s);
}
void PlayPuffAt(GameSoundEngine* engine, GameSound* puff, float contactSpeed, float,
                const core::vector3df& p)
{
    PlayPuff(engine, puff, contactSpeed, p);
}

#endif
