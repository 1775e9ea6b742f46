// The GUI fonts, loaded once at start-up into fixed slots.
//
// The HUD, the menus and the name labels index `fonts` by slot. The fonts belong to the GUI
// environment (which caches them by file name); a slot is null when its file did not load.
#pragma once

#include <irrlicht.h>

constexpr int FONT_COUNT = 23;
constexpr int FONT_NORMAL = 5;  //!< the one font the game requires

//! File of each slot; slot 0 is the GUI environment's built-in font (null here).
extern const char* const FONT_FILES[FONT_COUNT];

//! The slots, or null before LoadFonts and after ReleaseFonts.
extern irr::gui::IGUIFont** fonts;

//! Fills every slot; a missing normal font ends the program through FatalError.
void LoadFonts(irr::gui::IGUIEnvironment* env);

//! Frees the slot array.
void ReleaseFonts();
