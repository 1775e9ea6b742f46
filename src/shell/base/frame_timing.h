// The fixed-step clock of the frame loop.
//
// The game advances in steps of 16 ms of game time (0.015 s of physics each), at most ten a
// frame. Without frame compensation the steps due are the whole 16 ms steps between the physics
// clock and the frame's time (a remainder carries over); with it, one step more than the whole
// steps in the frame's duration, and the frame sleeps the rest of those steps.
#pragma once

#include <irrlicht.h>

constexpr irr::u32 STEP_MS = 16;
constexpr float STEP_SECONDS = 0.015f;
constexpr irr::u32 MAX_STEPS_PER_FRAME = 10;

struct SStepPlan
{
    irr::u32 steps = 0;  //!< physics steps to run this frame (before the cap)
    irr::u32 sleep = 0;  //!< pacing sleep in ms (applied only when 2..999)
};

//! Steps due without frame compensation: whole 16 ms steps since the physics clock; none while
//! the physics clock is ahead of the frame's time (frames with compensation step on their
//! duration, so the physics clock may run ahead of the timer).
irr::u32 StepsDue(irr::u32 now, irr::u32 lastPhysicsTime);

//! The physics clock is ahead of the frame's time (read as a signed difference, so that the
//! timer's own wrap after 49 days does not count).
inline bool PhysicsClockAhead(irr::u32 now, irr::u32 lastPhysicsTime)
{
    return static_cast<irr::s32>(now - lastPhysicsTime) < 0;
}

//! Steps and pacing sleep with frame compensation, from the frame's duration.
SStepPlan CompensatedSteps(irr::u32 frameTime);

//! The cap of ten steps a frame.
inline irr::u32 CapSteps(irr::u32 steps) { return steps < MAX_STEPS_PER_FRAME ? steps : MAX_STEPS_PER_FRAME; }

//! Whether a pacing sleep is long enough (and sane enough) to be slept.
inline bool PacingSleepApplies(irr::u32 sleep) { return sleep >= 2 && sleep <= 999; }

//! One step of the steering smoothing; returns false when the steer is left untouched
//! (target within 0.01 of the centre).
bool SmoothSteer(float target, float current, float step, float& result);
