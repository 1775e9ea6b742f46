/*
 * Starts, tunes and releases irrKlang sounds for the car, collisions and menus. The Make functions
 * return tracked handles, which the caller gives back through DropSound. Loops are tuned on the
 * handle itself, while one-shots are tuned on their sound source, because PlayTemplateAt and
 * PlayMenuSound start new sounds from that source and the handle's own settings would not reach
 * them.
 */
#include "sound_irrklang/irrklang_sounds.h"

#include "shell/base/fatal_error.h"

using irr::core::vector3df;
using namespace irrklang;

ISoundEngine* CreateIrrKlangSoundEngine()
{
    ISoundEngine* engine = createIrrKlangDevice(ESOD_AUTO_DETECT, ESEO_DEFAULT_OPTIONS, nullptr, "1.3.0");
    if (!engine)
        FatalError(2, "Cannot initialize sound device!");
    return engine;
}

void SetIrrKlangListener(ISoundEngine* engine, const vector3df& position, const vector3df& target)
{
    if (engine)
        engine->setListenerPosition(ToIrrKlang(position), ToIrrKlang(target - position),
                                    vec3df(0, 0, 0), vec3df(0, 1, 0));
}

void DropIrrKlangSoundEngine(ISoundEngine* engine)
{
    if (engine)
        engine->drop();
}

ISound* MakeCarEngineSound(ISoundEngine* engine, const char* file)
{
    // Unlike the other loops this one starts unpaused, so it needs the explicit pause below.
    ISound* sound = engine ? engine->play3D(file, vec3df(0, 0, 0), true, false, true) : nullptr;
    if (sound) {
        sound->setMinDistance(4.0f);
        sound->setIsPaused(true);
    }
    return sound;
}

ISound* MakeCarRollingSound(ISoundEngine* engine, const char* file, const vector3df& position)
{
    ISound* sound = engine ? engine->play3D(file, ToIrrKlang(position), true, true, true) : nullptr;
    if (sound) {
        sound->setMinDistance(3.0f);
        sound->setVolume(0.3f);
    }
    return sound;
}

ISound* MakeCarLandingSound(ISoundEngine* engine, const char* file, const vector3df& position)
{
    ISound* sound = engine ? engine->play3D(file, ToIrrKlang(position), false, true, true) : nullptr;
    if (sound) {
        // Defaults of the source apply to sounds started from it later, which is how they reach
        // each landing.
        sound->getSoundSource()->setDefaultVolume(0.15f);
        sound->getSoundSource()->setDefaultMinDistance(3.0f);
    }
    return sound;
}

ISound* MakeCarSkidSound(ISoundEngine* engine, const char* file, const vector3df& position)
{
    ISound* sound = engine ? engine->play3D(file, ToIrrKlang(position), true, true, true) : nullptr;
    if (sound)
        sound->setMinDistance(2.0f);
    return sound;
}

float CarSkidVolume(float skidMeasure)
{
    // A measure of -450 gives 0.5 and -1800 gives 2, cut to 1. Just the upper end is limited, so
    // the measure must not be positive if the volume is to stay within 0 to 1.
    const float v = -skidMeasure / 900.0f;
    return v < 1.0f ? v : 1.0f;
}

void PlayTemplateAt(ISoundEngine* engine, ISound* sound, const vector3df& position)
{
    // Untracked and unpaused, so irrKlang returns no handle and frees the sound itself when it
    // ends.
    if (engine && sound)
        engine->play3D(sound->getSoundSource(), ToIrrKlang(position), false, false, false, false);
}

void DropSound(ISound*& sound)
{
    if (sound)
        sound->drop();
    // Clearing the caller's own pointer makes a second call harmless.
    sound = nullptr;
}

ISound* MakePuffSound(ISoundEngine* engine)
{
    ISound* sound = engine ? engine->play3D("data/materials/sound/puffvt.wav", vec3df(0, 0, 0), false,
                                            true, true)
                           : nullptr;
    if (sound) {
        // A starting value: PlayPuff replaces it before each puff it plays.
        sound->getSoundSource()->setDefaultVolume(0.2f);
        sound->getSoundSource()->setDefaultMinDistance(3.0f);
    }
    return sound;
}

float PuffVolume(float contactSpeed)
{
    // A contact speed of 40 gives 0.5; 80 and above give full volume.
    return contactSpeed < 80.0f ? contactSpeed / 80.0f : 1.0f;
}

void PlayPuff(ISoundEngine* engine, ISound* puff, float contactSpeed, const vector3df& position)
{
    // Written as a negation so that a NaN speed is rejected too.
    if (!(contactSpeed > 1.0f) || !puff)
        return;
    // Must come before the play, since a new sound takes its volume from the source as it starts.
    puff->getSoundSource()->setDefaultVolume(PuffVolume(contactSpeed));
    PlayTemplateAt(engine, puff, position);
}

ISound* MakeMenuSound(ISoundEngine* engine, const char* file)
{
    ISound* sound = engine ? engine->play2D(file, false, true, true, ESM_AUTO_DETECT, false) : nullptr;
    if (sound)
        sound->getSoundSource()->setDefaultVolume(0.2f);
    return sound;
}

void PlayMenuSound(ISoundEngine* engine, ISound* sound)
{
    if (engine && sound)
        engine->play2D(sound->getSoundSource(), false, false, false, false);
}
