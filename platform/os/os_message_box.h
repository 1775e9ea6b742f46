// The fatal-error message box.
//
// OsShowErrorBox shows a modal box with a title, a text and an OK button, and returns when
// the user closes it (OK, Return, Escape or the window manager's close). It writes nothing to
// the console: its caller reports the error there. Without a display it returns at once.
#pragma once

//! When false, OsShowErrorBox returns at once (tests clear it). Starts true.
extern bool osErrorBoxEnabled;

//! Shows the box on the X display named by the environment, when one can be opened, and
//! waits until it is closed.
void OsShowErrorBox(const char* title, const char* text);
