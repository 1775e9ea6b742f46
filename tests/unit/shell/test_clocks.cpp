// The game day's light, the sun's circle and the effect timers (collision flash, dirt).
#include <gtest/gtest.h>

#include "shell/base/clocks.h"

using namespace irr;

// An hour of the game day lasts 240000 ms and t = 0 is 07:00. The light is 0.1 at 04:00 and 1.0 at
// 08:00; at 07:00 three of those four hours have passed, which gives 0.1 + 0.9 * 3 / 4 = 0.775.
TEST(Daylight, FactorThroughTheDay)
{
    struct Case { u32 t; float factor; };
    const Case cases[] = {
        {0, 0.775f},                  // 07:00, the day's start
        {240000, 1.0f},               // 08:00
        {11 * 240000, 1.0f},          // 18:00
        {12 * 240000, 1.0f},          // 19:00, dusk begins at full light
        {3840000, 0.1f},              // 23:00
        {3840000 + 1920000, 0.775f},  // 07:00 next day
        {21 * 240000, 0.1f},          // 04:00
        {19 * 240000, 0.1f},          // 02:00
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.t);
        EXPECT_NEAR(DaylightFactor(c.t), c.factor, 1e-5f);
    }
    // Dawn rises and dusk falls continuously.
    EXPECT_LT(DaylightFactor(22 * 240000), DaylightFactor(23 * 240000));
    EXPECT_GT(DaylightFactor(13 * 240000), DaylightFactor(14 * 240000));
}

// X and Y lie on a circle of radius 150 about the origin: top at noon, +X side at 06:00, bottom at
// midnight.
TEST(Daylight, SunCircle)
{
    const core::vector3df noon = SunPosition(5 * 240000);      // 12:00
    const core::vector3df six = SunPosition(23 * 240000);      // 06:00
    const core::vector3df midnight = SunPosition(17 * 240000); // 00:00
    EXPECT_NEAR(noon.Y, 150.0f, 1e-3f);
    EXPECT_NEAR(noon.X, 0.0f, 1e-3f);
    EXPECT_NEAR(six.X, 150.0f, 1e-3f);
    EXPECT_NEAR(six.Y, 0.0f, 1e-3f);
    EXPECT_NEAR(midnight.Y, -150.0f, 1e-3f);
    EXPECT_EQ(noon.Z, 20.0f);
}

class EffectTimers : public ::testing::Test
{
protected:
    // The timers are globals that outlive a test, so each test starts from cleared values. An
    // engineTick of -1 means the engine is not running.
    void SetUp() override
    {
        collisionActive = false;
        collisionTime = 0;
        dirtTimer = 0;
        lastDirtTime = 0;
        engineTick = -1;
    }
};

// collisionTime is the elapsed time in units of 10 ms: 499 / 10 = 49.9. At exactly 500 ms the
// flash ends without another write, so the value does not reach 50.
TEST_F(EffectTimers, CollisionFlashRunsFiveHundredMs)
{
    SEffectCarState none;
    collisionActive = true;
    collisionStart = 1000;
    StepEffectTimers(1000, 1000, none);
    EXPECT_TRUE(collisionActive);
    EXPECT_FLOAT_EQ(collisionTime, 0.0f);
    StepEffectTimers(1499, 1499, none);
    EXPECT_TRUE(collisionActive);
    EXPECT_FLOAT_EQ(collisionTime, 49.9f);
    StepEffectTimers(1500, 1500, none);
    EXPECT_FALSE(collisionActive);
    EXPECT_FLOAT_EQ(collisionTime, 49.9f);  // keeps its last value
}

TEST_F(EffectTimers, EngineTickOnlyWhileTheEngineRuns)
{
    SEffectCarState c;
    c.exists = true;
    c.engineRuns = true;
    StepEffectTimers(2000, 2000, c);
    EXPECT_FLOAT_EQ(engineTick, 200.0f);
    EXPECT_FLOAT_EQ(elapsedSeconds, 2.0f);
    c.engineRuns = false;
    StepEffectTimers(2010, 2010, c);
    EXPECT_FLOAT_EQ(engineTick, -1.0f);
}

// The timer adds the time since lastDirtTime. The first call is too slow at 9.9 but still moves
// lastDirtTime to 100000, so the second adds 130000 and not 230000.
TEST_F(EffectTimers, DirtGrowsOnlyWhileDrivingFast)
{
    SEffectCarState c;
    c.exists = true;
    c.speed = 9.9f;
    EXPECT_FALSE(StepEffectTimers(100000, 100000, c));
    EXPECT_EQ(dirtTimer, 0u);
    EXPECT_EQ(lastDirtTime, 100000u);  // moves on even without dirt

    c.speed = -12.0f;  // reversing counts like forward
    EXPECT_FALSE(StepEffectTimers(230000, 230000, c));
    EXPECT_EQ(dirtTimer, 130000u);
    EXPECT_TRUE(StepEffectTimers(230001, 230001, c));  // 130001 > 1 * 130000
    // The threshold is now (1 + 1) * 130000. The timer goes from 130001 to 260000, which only
    // equals it; one more ms passes it.
    c.dirtCount = 1;
    EXPECT_FALSE(StepEffectTimers(360000, 360000, c));  // 260000: more is needed
    EXPECT_TRUE(StepEffectTimers(360001, 360001, c));

    dirtTimer = DIRT_TIMER_LIMIT_MS + 1;  // past the limit the timer stops
    c.dirtCount = 14;
    EXPECT_FALSE(StepEffectTimers(500000, 500000, c));
    EXPECT_EQ(dirtTimer, DIRT_TIMER_LIMIT_MS + 1);
}
