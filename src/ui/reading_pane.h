// Reading panes: how a menu window that shows text over the running game or over other windows
// stays readable.
//
// The skin's windows are translucent (the options' "Transparency" sets their alpha), so text
// drawn straight on them mixes with whatever is behind: the race, the main menu's buttons.
// Every text window of the menu (help, messages, standings, options) therefore lays one opaque
// dark pane over its client area, under its own elements, and draws its text near-white on it;
// text on a tab control's body, itself drawn translucent by the skin, sits on a pane of its own. The panes
// are ordinary GUI elements and belong to the window like its other children.
#pragma once

#include <irrlicht.h>

//! The pane under a text window's elements: opaque, dark.
extern const irr::video::SColor READING_PANE_COLOUR;
//! Text on a reading pane: opaque, near-white.
extern const irr::video::SColor READING_TEXT_COLOUR;

//! Adds the opaque pane over the window's client area; call before adding the window's own
//! elements, so they are drawn over it. The pane takes no focus.
irr::gui::IGUITab* AddReadingPane(irr::gui::IGUIEnvironment* env, irr::gui::IGUIWindow* window);
//! Makes an existing tab a reading pane (a text pane on a tab control's translucent body).
void MakeReadingPane(irr::gui::IGUITab* tab);
//! Draws the text in the reading pane's colour.
void UseReadingText(irr::gui::IGUIStaticText* text);
//! Draws the edit box's text in the reading pane's colour (its field is drawn translucent).
void UseReadingText(irr::gui::IGUIEditBox* box);
//! Adds a line to the list in the reading pane's colour (normal and selected alike).
void AddReadingLine(irr::gui::IGUIListBox* list, const wchar_t* line);

//! The button text colour of the engine's own skins (a skin file gives its own).
extern const irr::video::SColor ENGINE_SKIN_BUTTON_TEXT;
//! The start-up's colours of the menu skin: the engine skins' button text when no skin file gave
//! the colours, then alpha 200 for every colour that has any, where the options' "Transparency"
//! starts.
void SetStartSkinColours(irr::gui::IGUISkin* skin, bool fromSkinFile);
