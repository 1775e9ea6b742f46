// Timed messages, their history, and the one-frame progress redraw.
//
// One text box at the top centre of the screen tells the player about events; it hides itself
// once its time is up (the frame loop calls UpdateMessage). Messages added to the history are
// listed by the messages window. Long loaders, which run inside one frame, call RedrawScreen
// after each step so the GUI (and the message box) keeps being drawn.
#pragma once

#include <irrlicht.h>

//! The history's separator line after each message.
extern const wchar_t* const MESSAGE_SEPARATOR;

//! Newest entry first: each message's non-empty lines in order, then the separator.
extern irr::core::list<irr::core::stringw> messageHistory;

//! Makes the message box; once at start-up, after the HUD texts.
void CreateMessageText(irr::IrrlichtDevice* device, irr::gui::IGUIEnvironment* env,
                       irr::u32 width, irr::u32 height);

//! Shows text (null keeps the current text) for the given seconds.
void ShowMessage(const wchar_t* text, int seconds, bool redrawNow = false, bool addToHistory = true);

//! Hides the box once its time has passed.
void UpdateMessage(irr::u32 now);

//! Hides the box at once.
void HideMessage();

//! Draws one GUI-only frame on a light grey background.
void RedrawScreen();

//! Puts the lines of a message in front of the history (the separator, then the lines).
void AddMessageToHistory(const wchar_t* text);

//! Forgets the device and the box (shutdown, and tests).
void ReleaseMessageText();
