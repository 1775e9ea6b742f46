// A key event as the device posts it, for the tests that press keys at a receiver.
#pragma once

#include <irrlicht.h>

//! The key event of `key` pressed (down) or released, with the modifiers given.
inline irr::SEvent KeyEvent(irr::EKEY_CODE key, bool down, bool control = false, bool shift = false)
{
    irr::SEvent e;
    e.EventType = irr::EET_KEY_INPUT_EVENT;
    e.KeyInput.Key = key;
    e.KeyInput.PressedDown = down;
    e.KeyInput.Char = 0;
    e.KeyInput.Control = control;
    e.KeyInput.Shift = shift;
    return e;
}
