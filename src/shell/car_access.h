// What the shell's clocks read of the player's car, in one place.
#pragma once

struct SEffectCarState;

//! Fills the effect timers' view of the player's car (`exists` false without one).
void PlayerCarEffectState(SEffectCarState& state);
//! Adds one step of dirt to the player's car; returns its dirt count afterwards.
int PlayerCarAddDirt();
