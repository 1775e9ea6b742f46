// The car's and the collision puff's sound steps, in one place for both programs.
//
// `maront` plays them through the shell's OpenAL layer, `maront_irrklang` through the irrKlang
// engine; the car code calls only these functions. Every function accepts a null sound (a file
// that did not load, or no sound engine) and then does nothing.
#pragma once

#include <irrlicht.h>

#include "shell/sound/game_sound.h"

enum ECarSound
{
    CAR_SOUND_ENGINE,   //!< loop, reference distance 4, paused until the engine runs
    CAR_SOUND_ROLLING,  //!< loop, reference distance 3, volume 0.1, paused
    CAR_SOUND_LANDING,  //!< one-shot, volume 0.1, reference distance 3, paused
    CAR_SOUND_SKID,     //!< loop, reference distance 3, paused
    CAR_SOUND_PUFF      //!< one-shot, volume 0.2, reference distance 3, paused
};

//! Makes one of the car sounds of the file at the position; null when it cannot be made.
GameSound* MakeCarSound(GameSoundEngine* engine, ECarSound kind, const char* file,
                        const irr::core::vector3df& position);
void CarSoundSetPaused(GameSound* sound, bool paused);
void CarSoundSetPitch(GameSound* sound, float pitch);
void CarSoundSetPosition(GameSound* sound, const irr::core::vector3df& position);
void CarSoundSetVolume(GameSound* sound, float volume);
//! Skid loop volume for the skid measure P (negative while skidding): min(-P / 900, 1), times
//! 0.6 as the OpenAL layer's gain; the irrKlang volume takes no further factor.
float CarSkidSoundVolume(float skidMeasure);
//! Plays a one-shot sound at the position.
void CarSoundPlayAt(GameSoundEngine* engine, GameSound* sound, const irr::core::vector3df& position);
//! Stops and releases the sound; the handle becomes null.
void DropCarSound(GameSound*& sound);
//! The collision puff of a contact at speed v: its volume is set for v, then it plays there.
void PlayPuffAt(GameSoundEngine* engine, GameSound* puff, float contactSpeed, float volume,
                const irr::core::vector3df& position);
