// Render-target sizes, the targets' life on a driver without render-to-texture, and the quad.
#include <gtest/gtest.h>

#include "effects/CScreenQuad.h"
#include "effects/shaders.h"
#include "shell/base/settings.h"

using namespace irr;

TEST(RenderTargets, Sizes)
{
    // 1280 and 1281 sit on either side of a step: one pixel more doubles the side from 256 to 512.
    EXPECT_EQ(BlurTargetSide(1280), 256u);
    EXPECT_EQ(BlurTargetSide(1281), 512u);
    // With true the result is a square whose side is a power of two covering the longer edge: 1280
    // gives 2048, 1024 stays, 200 gives 256. With false the size passes through unchanged.
    EXPECT_EQ(RenderTargetSize(1280, 1024, true), core::dimension2du(2048, 2048));
    EXPECT_EQ(RenderTargetSize(1024, 768, true), core::dimension2du(1024, 1024));
    EXPECT_EQ(RenderTargetSize(800, 600, true), core::dimension2du(1024, 1024));
    EXPECT_EQ(RenderTargetSize(200, 100, true), core::dimension2du(256, 256));
    EXPECT_EQ(RenderTargetSize(800, 600, false), core::dimension2du(800, 600));
}

TEST(RenderTargets, WithoutRenderToTextureTheEffectsAndShadowsGoOff)
{
    IrrlichtDevice* device = createDevice(video::EDT_NULL, core::dimension2du(320, 240));
    ASSERT_NE(device, nullptr);
    // All three start true, so the false values checked below can only come from
    // SetupRenderTargets.
    use_screen_rtt = true;
    depth_effect = true;
    shadows = true;
    testing::internal::CaptureStdout();
    SetupRenderTargets(device->getVideoDriver());
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Render to texture is not supported: automatically turn off RTT and shadows\n");
    EXPECT_FALSE(use_screen_rtt);
    EXPECT_FALSE(depth_effect);
    EXPECT_FALSE(shadows);
    EXPECT_EQ(screenTarget, nullptr);
    EXPECT_EQ(mrtTargets.size(), 0u);
    device->drop();
}

TEST(ScreenQuad, CornersTextureFlipAndRender)
{
    // v0 is the V coordinate expected at vertex 0: 1 where openGL and flip are equal, 0 where they
    // differ. Vertex 1 has the opposite value.
    struct Case { bool openGL, flip; f32 v0; };
    const Case cases[] = {{true, false, 0.0f}, {false, false, 1.0f}, {true, true, 1.0f}, {false, true, 0.0f}};
    for (const Case& c : cases)
    {
        CScreenQuad q(c.openGL, c.flip);
        EXPECT_EQ(q.vertices[0].Pos, core::vector3df(-1, -1, 0));
        EXPECT_EQ(q.vertices[2].Pos, core::vector3df(1, 1, 0));
        EXPECT_FLOAT_EQ(q.vertices[0].TCoords.X, 0.0f);
        EXPECT_FLOAT_EQ(q.vertices[0].TCoords.Y, c.v0);
        EXPECT_FLOAT_EQ(q.vertices[1].TCoords.Y, 1.0f - c.v0);
    }
    CScreenQuad q(true, false);
    EXPECT_EQ(q.GetMaterial().ZBuffer, video::ECFN_ALWAYS);
    EXPECT_FALSE(q.GetMaterial().Lighting);
    // The two triangles cover the clip square once: every point lies in exactly one of them.
    auto inside = [&](int t, f32 x, f32 y) {
        const core::vector3df a = q.vertices[q.indices[3 * t]].Pos, b = q.vertices[q.indices[3 * t + 1]].Pos,
                              c = q.vertices[q.indices[3 * t + 2]].Pos;
        auto side = [](const core::vector3df& p0, const core::vector3df& p1, f32 px, f32 py) {
            return (p1.X - p0.X) * (py - p0.Y) - (p1.Y - p0.Y) * (px - p0.X);
        };
        const f32 s0 = side(a, b, x, y), s1 = side(b, c, x, y), s2 = side(c, a, x, y);
        // Either sign will do, so a triangle's winding does not matter, but a point exactly on an
        // edge counts as outside.
        return (s0 > 0 && s1 > 0 && s2 > 0) || (s0 < 0 && s1 < 0 && s2 < 0);
    };
    int once = 0, points = 0;
    // The starts keep the samples off both diagonals: x - y is -0.02 plus a multiple of 0.1 and x
    // + y is -1.88 plus one, so neither reaches 0. A point on the shared edge would lie in no
    // triangle and spoil the count.
    for (f32 x = -0.95f; x < 1.0f; x += 0.1f)
        for (f32 y = -0.93f; y < 1.0f; y += 0.1f, ++points)
            once += (inside(0, x, y) ? 1 : 0) + (inside(1, x, y) ? 1 : 0) == 1 ? 1 : 0;
    EXPECT_EQ(once, points);

    IrrlichtDevice* device = createDevice(video::EDT_NULL, core::dimension2du(320, 240));
    ASSERT_NE(device, nullptr);
    video::IVideoDriver* driver = device->getVideoDriver();
    q.Render(driver);  // the null driver draws nothing but takes the calls
    device->drop();
}
