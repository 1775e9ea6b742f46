// The sound-making steps of the second program (maront_irrklang), each the irrKlang form of
// the first program's OpenAL-layer calls at the same place: the sound engine of the entry
// function and the frame loop, the car's four sounds, the collision puff and the menu sounds.
//
// Every handle may be null (a file that could not be played): each function here tests it and
// does nothing for null. Loops (engine, rolling, skid) are single tracked sounds; one-shots
// (landing, puff, menu sounds) are paused templates that are never played themselves: every
// play starts a new untracked sound from the template's source, so plays overlap and nothing
// is returned or dropped. Main thread and physics callbacks only; no lock is taken here.
#pragma once

#include <irrlicht.h>

#include "irrKlang.h"

//! The engine of the second program: ESOD_AUTO_DETECT, options 0x3D, the default device and
//! version "1.3.0". No engine is fatal error 2, "Cannot initialize sound device!".
irrklang::ISoundEngine* CreateIrrKlangSoundEngine();
//! Moves the listener to a camera: its position, target minus position (not normalised) as
//! the look direction, velocity 0 and up (0, 1, 0).
void SetIrrKlangListener(irrklang::ISoundEngine* engine, const irr::core::vector3df& position,
                         const irr::core::vector3df& target);
//! Releases the program's one reference of the engine.
void DropIrrKlangSoundEngine(irrklang::ISoundEngine* engine);

inline irrklang::vec3df ToIrrKlang(const irr::core::vector3df& v) { return irrklang::vec3df(v.X, v.Y, v.Z); }

// ---- car and collision sounds -------------------------------------------------------------

//! The car's engine loop, made with the car: started at (0, 0, 0), minimum distance 4, then
//! paused until the car's engine runs.
irrklang::ISound* MakeCarEngineSound(irrklang::ISoundEngine* engine, const char* file);
//! The rolling loop of an activation: paused, minimum distance 3, volume 0.3.
irrklang::ISound* MakeCarRollingSound(irrklang::ISoundEngine* engine, const char* file,
                                      const irr::core::vector3df& position);
//! The landing template of an activation: paused; its source plays at volume 0.15 and
//! minimum distance 3.
irrklang::ISound* MakeCarLandingSound(irrklang::ISoundEngine* engine, const char* file,
                                      const irr::core::vector3df& position);
//! The skid loop of an activation: paused, minimum distance 2.
irrklang::ISound* MakeCarSkidSound(irrklang::ISoundEngine* engine, const char* file,
                                   const irr::core::vector3df& position);
//! Skid volume for the skid measure P (negative while skidding): min(-P / 900, 1).
float CarSkidVolume(float skidMeasure);
//! A new untracked sound from the template's source at the position (PlaySoundAt, landing).
void PlayTemplateAt(irrklang::ISoundEngine* engine, irrklang::ISound* sound,
                    const irr::core::vector3df& position);
//! Drops the handle's reference and clears the handle.
void DropSound(irrklang::ISound*& sound);

//! The collision puff template ("data/materials/sound/puffvt.wav"): paused; its source at
//! volume 0.2, then minimum distance 3.
irrklang::ISound* MakePuffSound(irrklang::ISoundEngine* engine);
//! Puff volume for the contact speed v: v / 80 below 80, else 1.
float PuffVolume(float contactSpeed);
//! A contact at speed v: above 1, sets the source volume for v and plays the puff at the
//! position. Plays through the engine itself, so it needs no player car.
void PlayPuff(irrklang::ISoundEngine* engine, irrklang::ISound* puff, float contactSpeed,
              const irr::core::vector3df& position);

// ---- menu sounds --------------------------------------------------------------------------

//! A menu sound template: a 2D play of the file, paused and tracked; its source at volume 0.2.
irrklang::ISound* MakeMenuSound(irrklang::ISoundEngine* engine, const char* file);
//! The play step of every menu sound site: a new untracked 2D sound from the template's source.
void PlayMenuSound(irrklang::ISoundEngine* engine, irrklang::ISound* sound);
