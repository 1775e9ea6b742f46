// Chase camera, gear picture, map window, gauge needles and HUD texts.
#include <gtest/gtest.h>

#include "shell/hud_math.h"
#include "shell/render_passes.h"

using namespace irr;

TEST(ChaseCamera, ViewIndex)
{
    EXPECT_EQ(CameraViewIndex(8, 3), 11);
    EXPECT_EQ(CameraViewIndex(4, 1), 5);
    EXPECT_EQ(CameraViewIndex(12, 0), 0);
    EXPECT_EQ(CameraViewIndex(12, 3), 0);
}

TEST(ChaseCamera, SmoothedDistanceGrowsWithSpeedSquared)
{
    const core::vector3df up(0, 1, 0);
    const core::vector3df cam(0, 1, -5);  // 5 behind the up point, level with it
    core::vector3df p = SmoothedCameraPosition(cam, up, 0.0f, 5.0f);
    EXPECT_NEAR(p.getDistanceFrom(up), 5.0f, 1e-3f);
    p = SmoothedCameraPosition(cam, up, 50.0f, 5.0f);
    EXPECT_NEAR(p.Z, -6.0f, 1e-4f);           // 1.0 farther
    EXPECT_NEAR(p.Y, up.Y + 0.05f, 1e-5f);    // at least 0.05 above the up point
    // A camera exactly on the up point keeps a zero bearing and only the height floor.
    p = SmoothedCameraPosition(up, up, 0.0f, 5.0f);
    EXPECT_NEAR(p.Y, 1.05f, 1e-5f);
}

TEST(GearPicture, Choice)
{
    struct Case { int gear; float speed, throttle; int picture; };
    const Case cases[] = {
        {0, 0.0f, 0.0f, 0},   {3, 20.0f, 1.0f, 3},   {1, -5.0f, 0.0f, 1},
        {1, -5.0f, -0.01f, -1}, {1, -5.0f, -1.0f, -1}, {7, 10.0f, 1.0f, 0},
        {-1, -5.0f, -1.0f, 0},  // negative gears are taken unsigned: picture 0
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.gear);
        EXPECT_EQ(GearPictureIndex(c.gear, c.speed, c.throttle), c.picture);
    }
}

TEST(OverviewMap, WindowClampsAndMarkerSlides)
{
    // Picture 1000 x 800 on a 640 x 480 screen: window 600 x 440, centred.
    SMapWindow m = MakeMapWindow(1000, 800, 640, 480, 500, 400);
    EXPECT_EQ(m.w, 600);
    EXPECT_EQ(m.h, 440);
    EXPECT_EQ(m.dx, 20);
    EXPECT_EQ(m.dy, 20);
    EXPECT_EQ(m.sx, 200);
    EXPECT_EQ(m.sy, 180);
    EXPECT_EQ(m.mx, 300);
    EXPECT_EQ(m.my, 220);
    // Near the top-left corner the window stops at the edge and the marker moves off centre.
    m = MakeMapWindow(1000, 800, 640, 480, 100, 50);
    EXPECT_EQ(m.sx, 0);
    EXPECT_EQ(m.sy, 0);
    EXPECT_EQ(m.mx, 100);
    EXPECT_EQ(m.my, 50);
    // Near the bottom-right corner likewise.
    m = MakeMapWindow(1000, 800, 640, 480, 990, 790);
    EXPECT_EQ(m.sx, 400);
    EXPECT_EQ(m.sy, 360);
    EXPECT_EQ(m.mx, 590);
    EXPECT_EQ(m.my, 430);
    // A small picture is shown whole, centred.
    m = MakeMapWindow(200, 100, 640, 480, 100, 50);
    EXPECT_EQ(m.dx, 220);
    EXPECT_EQ(m.dy, 190);
    EXPECT_EQ(m.sx, 0);
    EXPECT_EQ(m.mx, 100);
}

TEST(OverviewMap, PixelRunsAgainstWorldZ)
{
    s32 px, pz;
    MapPixel(200.0f, 0.0f, core::vector2df(2.0f, 2.0f), core::vector2di(5, 7), 257, px, pz);
    EXPECT_EQ(px, 25);             // 10 cells x 2 + 5
    EXPECT_EQ(pz, 256 * 2 + 7);    // z 0 is the picture's last row
}

TEST(Gauge, TheSpeedNeedleStopsAtTheEndOfItsScale)
{
    const float perUnit = 2.85f;  // the shipped hud_speed_multiplier
    // Within the scale the needle follows the speed, forwards and in reverse alike.
    EXPECT_FLOAT_EQ(SpeedNeedleAngle(0.0f, perUnit), 0.0f);
    EXPECT_FLOAT_EQ(SpeedNeedleAngle(50.0f, perUnit), 142.5f);
    EXPECT_FLOAT_EQ(SpeedNeedleAngle(-20.0f, perUnit), 57.0f);
    // 150 km/h is the scale's last mark; 225 km/h (once seen as a needle at 20) stays there.
    const float end = SpeedNeedleAngle(SPEED_SCALE_TOP_KMH / 1.6f, perUnit);
    EXPECT_NEAR(end, 267.2f, 0.1f);
    for (float kmh : {151.0f, 225.0f, 400.0f, 1e6f})
        EXPECT_FLOAT_EQ(SpeedNeedleAngle(kmh / 1.6f, perUnit), end) << kmh;
    // A larger multiplier reaches the end sooner, never past it.
    EXPECT_FLOAT_EQ(SpeedNeedleAngle(200.0f, 5.0f), end);
}

TEST(Gauge, NeedlesTurnClockwiseFromRest)
{
    const core::vector2df c(100, 100), r(0, 200);  // rest at the lower left
    core::vector2df e = NeedleTip(c, r, 0.0f);
    EXPECT_EQ(e, r);
    e = NeedleTip(c, r, 90.0f);  // clockwise on screen (y down): to the upper left
    EXPECT_NEAR(e.X, 0.0f, 1.0f);
    EXPECT_NEAR(e.Y, 0.0f, 1.0f);
    EXPECT_FLOAT_EQ(RevNeedleAngle(1.0f), 30.0f);
    EXPECT_FLOAT_EQ(RevNeedleAngle(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(RevNeedleAngle(-1.0f), 0.0f);

    core::vector2df q[4];
    NeedleQuadCorners(core::vector2df(0, 0), core::vector2df(100, 0), 0.215f, q);
    EXPECT_EQ(q[1], core::vector2df(0, 0));       // the tip
    EXPECT_EQ(q[3], core::vector2df(121, 0));     // tail past the centre
    EXPECT_NEAR(q[0].Y, -q[2].Y, 1.0f);           // sides mirror the needle's axis
}

TEST(HudText, Formats)
{
    const float unhurt[4] = {1, 1, 1, 1};
    EXPECT_EQ(DamageText(1.0f, unhurt, 4), L"Damage: 0%");
    EXPECT_EQ(DamageText(0.5f, unhurt, 4), L"Damage: 25%");
    EXPECT_EQ(DamageText(1.0f, nullptr, 0), L"Damage: 50%");
    EXPECT_EQ(SpeedText(-10.0f, true, -1), L"Speed: -16 km/h (A: -1)");
    EXPECT_EQ(SpeedText(50.0f, false, 3), L"Speed: 80 km/h (M: 3)");
    // While racing the penalty counts in; once ended it is already in the stage time. The
    // overall time follows in brackets.
    EXPECT_EQ(TimeText(3700, 10, false, 100), L"Time: 1:01:50 (1:03:30)");
    EXPECT_EQ(TimeText(3700, 10, true, 100), L"Time: 1:01:40 (1:03:20)");
    EXPECT_EQ(TimeText(59, 0, false, 0), L"Time: 00:59 (00:59)");
}

TEST(Culling, NearAlwaysConeAndLimitOtherwise)
{
    const core::vector3df cam(0, 0, 0);
    const core::vector3df dir = ViewDirection(cam, core::vector3df(0, 0, 10));
    const float cosFov = 0.5f, limit = 1000.0f;
    EXPECT_TRUE(CullVisible(cam, dir, core::vector3df(0, 0, -69), cosFov, limit));   // behind but near
    EXPECT_FALSE(CullVisible(cam, dir, core::vector3df(0, 0, -71), cosFov, limit));
    EXPECT_TRUE(CullVisible(cam, dir, core::vector3df(0, 0, limit - 1), cosFov, limit));
    EXPECT_FALSE(CullVisible(cam, dir, core::vector3df(0, 0, limit), cosFov, limit));
    EXPECT_FALSE(CullVisible(cam, dir, core::vector3df(500, 0, 10), cosFov, limit));  // outside the cone
}
