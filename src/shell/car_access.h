// What the shell's clocks, camera, HUD and render passes read of the player's car, in one place.
#pragma once

#include <irrlicht.h>

struct SEffectCarState;

//! Fills the effect timers' view of the player's car (`exists` false without one).
void PlayerCarEffectState(SEffectCarState& state);
//! Collision flash, engine vibration, elapsed seconds and the car's dirt; once per frame.
void UpdateEffectTimers(irr::u32 now);
//! Adds one step of dirt to the player's car; returns its dirt count afterwards.
int PlayerCarAddDirt();

//! The player's car matrix (identity without a car).
irr::core::matrix4 PlayerCarMatrix();
//! A player car exists.
bool PlayerCarExists();
//! Hands the shader callbacks their view of the player's car.
void ConnectShaderCarView();
//! The player's car has its headlights on.
bool PlayerCarHeadlights();
//! The node is the player car's mesh node or the node of one of its first four tyres.
bool PlayerCarOwnsNode(const irr::scene::ISceneNode* node);
//! Speed along the car's forward axis, signed.
float PlayerCarSpeed();
//! Current gear (signed), throttle input and engine pitch.
int PlayerCarGear();
float PlayerCarThrottle();
float PlayerCarEnginePitch();
//! Engine health (0..1) and up to `max` tyre healths; returns the tyre count.
float PlayerCarEngineHealth();
int PlayerCarTyreHealths(float* health, int max);
//! Position and target offset matrices of view point i (0..11) in the car's frame.
bool PlayerCarView(int i, irr::core::matrix4& position, irr::core::matrix4& target);
