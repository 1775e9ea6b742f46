/*
 * Computes step counts, pacing sleep and steering from its arguments alone, without keeping state
 * between calls.
 */
#include "shell/base/frame_timing.h"

#include <cmath>

using namespace irr;

u32 StepsDue(u32 now, u32 lastPhysicsTime)
{
    if (PhysicsClockAhead(now, lastPhysicsTime))
        return 0;
    return (now - lastPhysicsTime) / STEP_MS;
}

SStepPlan CompensatedSteps(u32 frameTime)
{
    SStepPlan plan;
    plan.steps = (frameTime + STEP_MS) / STEP_MS;
    // A 20 ms frame gives 2 steps and 32 - 20 - 1 = 11 ms of sleep. For long frames the
    // subtraction can wrap: 63 ms gives 64 - 63 - 2, a huge unsigned value that PacingSleepApplies
    // rejects.
    plan.sleep = plan.steps * STEP_MS - frameTime - (frameTime + STEP_MS) / 32;
    return plan;
}

bool SmoothSteer(float target, float current, float step, float& result)
{
    if (std::fabs(target) <= 0.01f)
        return false;
    // Landing exactly on the target within one step keeps the steer from swinging around it.
    if (std::fabs(target - current) <= step)
        result = target;
    else if (target > current)
        result = current + step;
    else if (target < current)
        result = current - step;
    else
        result = current;
    return true;
}
