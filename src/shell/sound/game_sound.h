// The sound room (src/shell/sound): the sound types and the first program's OpenAL layer. The
// cars, the menus, the race and the shell make their sounds through it; it uses only the base.
//
// The sound types the game code is written against.
//
// `maront` plays through the shell's OpenAL layer (shell/sound_openal.h); `maront_irrklang`
// is the same game built with MARONT_IRRKLANG, playing through the irrKlang engine
// (platform/irrklang) and never through the OpenAL layer, which is not linked into it. Code
// that only hands the engine or a sound on uses these names; code that makes a sound keeps the
// second program's calls in an #ifdef MARONT_IRRKLANG branch, most of them one call of
// sound_irrklang/irrklang_sounds.h.
#pragma once

#ifdef MARONT_IRRKLANG
namespace irrklang
{
class ISoundEngine;
class ISound;
}  // namespace irrklang
typedef irrklang::ISoundEngine GameSoundEngine;
typedef irrklang::ISound GameSound;
#else
class OpenALSoundEngine;
class OpenALSound;
typedef OpenALSoundEngine GameSoundEngine;
typedef OpenALSound GameSound;
#endif
