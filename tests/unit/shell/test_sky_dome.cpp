#include <gtest/gtest.h>

#include <cmath>

#include "shell/base/sky_dome.h"

using namespace irr;

// The dome must lie between the planes over the whole view: inside the far plane even at its
// facets' flat middles (16 x 8 segments), and in front of the near plane in the view's corners.
TEST(SkyDome, FitsBetweenTheNearAndTheFarPlane)
{
    const float nearValue = 0.5f;
    const float facet = std::cos(core::PI / 16.0f);  // middle of a 22.5-degree facet
    const float corner = std::cos(55.0f * core::DEGTORAD);
    // From the smallest view distance the options give (the near plane + 1) up.
    for (float farValue : {1.5f, 10.0f, 100.0f, 500.0f, 999.0f, 1000.0f, 1111.0f, 2400.0f, 10000.0f})
    {
        const float r = SkyDomeRadius(farValue, nearValue);
        EXPECT_LT(r, farValue) << farValue;
        EXPECT_GT(r * facet * corner, nearValue) << farValue;
        EXPECT_LE(r, SKY_DOME_RADIUS);
    }
    EXPECT_FLOAT_EQ(SKY_DOME_RADIUS, SkyDomeRadius(2400.0f, nearValue));
    // The shortest view distance of the options leaves room for the dome at any near plane.
    for (float n : {0.1f, 0.5f, 1.0f, 2.0f, 5.0f, 20.0f})
    {
        const float f = MinViewDistance(n);
        EXPECT_GE(f, n + 1.0f);
        const float r = SkyDomeRadius(f, n);
        EXPECT_LT(r, f) << n;
        EXPECT_GT(r * facet * corner, n) << n;
    }
    EXPECT_FLOAT_EQ(1.5f, MinViewDistance(0.5f));
}

TEST(SkyDome, ScalesTheDomeNode)
{
    IrrlichtDevice* device = createDevice(video::EDT_NULL);
    ASSERT_NE(nullptr, device);
    scene::ISceneNode* dome =
        device->getSceneManager()->addSkyDomeSceneNode(nullptr, 16, 8, 0.95f, 2.0f, SKY_DOME_RADIUS);
    FitSkyDome(dome, 500.0f, 0.5f);
    EXPECT_NEAR(SkyDomeRadius(500.0f, 0.5f) / SKY_DOME_RADIUS, dome->getScale().X, 1e-6f);
    EXPECT_FLOAT_EQ(dome->getScale().X, dome->getScale().Y);
    FitSkyDome(dome, 2400.0f, 0.5f);
    EXPECT_FLOAT_EQ(1.0f, dome->getScale().X);
    FitSkyDome(nullptr, 500.0f, 0.5f);  // no dome: nothing happens
    device->drop();
}
