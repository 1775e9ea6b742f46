#include <gtest/gtest.h>

#include "shell/base/frame_timing.h"

using namespace irr;

TEST(FrameTiming, StepsWithoutCompensationCarryTheRemainder)
{
    // A 40 ms frame runs 2 steps and leaves 8 ms for the next frame.
    u32 last = 1000;
    EXPECT_EQ(2u, StepsDue(1040, last));
    last += 2 * STEP_MS;
    EXPECT_EQ(1u, StepsDue(1040 + 8, last));
    EXPECT_EQ(0u, StepsDue(1040 + 7, last));
}

TEST(FrameTiming, StallIsWorkedOffTenStepsAFrame)
{
    u32 last = 0;
    const u32 now = 1000;
    EXPECT_EQ(62u, StepsDue(now, last));
    int frames = 0;
    for (u32 due = StepsDue(now, last); due > 0; due = StepsDue(now, last), ++frames)
    {
        const u32 steps = CapSteps(due);
        EXPECT_LE(steps, 10u);
        last += steps * STEP_MS;
    }
    EXPECT_EQ(7, frames);
    EXPECT_EQ(992u, last);
}

TEST(FrameTiming, CompensatedStepsAndSleep)
{
    const struct
    {
        u32 frame, steps, sleep;
        bool sleeps;
    } cases[] = {
        {40, 3, 7, true},    // 3 steps, 7 ms sleep
        {5, 1, 11, true},    // 1 step, 11 ms sleep
        {170, 11, 1, false}, // capped to 10 below; 1 ms is under the 2 ms floor
        {0, 1, 16, true},
        {15, 1, 1, false},
        {16, 2, 15, true},
    };
    for (const auto& c : cases)
    {
        const SStepPlan plan = CompensatedSteps(c.frame);
        EXPECT_EQ(c.steps, plan.steps) << c.frame;
        EXPECT_EQ(c.sleep, plan.sleep) << c.frame;
        EXPECT_EQ(c.sleeps, PacingSleepApplies(plan.sleep)) << c.frame;
    }
    EXPECT_EQ(10u, CapSteps(CompensatedSteps(170).steps));
}

TEST(FrameTiming, PacingSleepBounds)
{
    EXPECT_FALSE(PacingSleepApplies(1));
    EXPECT_TRUE(PacingSleepApplies(2));
    EXPECT_TRUE(PacingSleepApplies(999));
    EXPECT_FALSE(PacingSleepApplies(1000));
    EXPECT_FALSE(PacingSleepApplies(0xFFFFFFFFu));  // a wrapped unsigned difference
}

TEST(FrameTiming, SteeringSmoothing)
{
    const struct
    {
        float target, current, step;
        bool touched;
        float result;
    } cases[] = {
        {0.5f, 0.0f, 0.1f, true, 0.1f},    // moves up by one step
        {-0.5f, 0.0f, 0.1f, true, -0.1f},  // moves down by one step
        {0.5f, 0.45f, 0.1f, true, 0.5f},   // takes the target when within a step
        {0.01f, 0.3f, 0.1f, false, 0.3f},  // small target: steer left as set (joystick)
        {-0.005f, -0.7f, 0.1f, false, -0.7f},
    };
    for (const auto& c : cases)
    {
        float result = c.current;
        EXPECT_EQ(c.touched, SmoothSteer(c.target, c.current, c.step, result));
        EXPECT_FLOAT_EQ(c.result, result);
    }
}
