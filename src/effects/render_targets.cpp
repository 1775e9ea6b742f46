// The render targets of the screen effects, made again whenever their settings change.
#include <cstdio>

#include "effects/shaders.h"
#include "race/lists/node_lists.h"
#include "shell/base/globals.h"
#include "shell/base/settings.h"

using namespace irr;

// For powers of two the result is a square whose side is the first doubling of 256 that reaches
// the width; the height plays no part. A 1280x720 screen gives 2048x2048, and a width of 1024
// gives 1024x1024.
core::dimension2du RenderTargetSize(u32 width, u32 height, bool powerOfTwo)
{
    if (!powerOfTwo)
        return core::dimension2du(width, height);
    u32 side = 256;
    while (side < width)
        side *= 2;
    return core::dimension2du(side, side);
}

u32 BlurTargetSide(u32 width)
{
    return width <= 1280 ? 256u : 512u;
}

namespace {
// Taking the pointer by reference lets the global itself be cleared, so a later set-up does not
// remove the same texture twice.
void RemoveTarget(video::IVideoDriver* driver, video::ITexture*& target)
{
    if (target)
        driver->removeTexture(target);
    target = nullptr;
}
}  // namespace

void SetupRenderTargets(video::IVideoDriver* driver)
{
    if (!driver->queryFeature(video::EVDF_RENDER_TO_TARGET))
    {
        printf("Render to texture is not supported: automatically turn off RTT and shadows\n");
        use_screen_rtt = false;
        depth_effect = false;
        shadows = false;
        return;
    }
    RemoveTarget(driver, screenTarget);
    RemoveTarget(driver, blurTarget);
    RemoveTarget(driver, screenTarget2);
    RemoveTarget(driver, depthTarget);
    // The lists refer to the textures just removed, so they are emptied along with them, even when
    // no new targets follow.
    mrtTargets.clear();
    mrtStillTargets.clear();

    const core::dimension2du size = RenderTargetSize(screenWidth, screenHeight, needPowerOfTwo);
    if (use_screen_rtt)
    {
        const u32 blur = BlurTargetSide(screenWidth);
        screenTarget = driver->addRenderTargetTexture(size, "rt", video::ECF_UNKNOWN);
        blurTarget = driver->addRenderTargetTexture(core::dimension2du(blur, blur), "rt", video::ECF_UNKNOWN);
        screenTarget2 = driver->addRenderTargetTexture(size, "rt", video::ECF_UNKNOWN);
        // Targets bound together must match in size, so the depth target follows the screen size
        // when it joins the list below.
        depthTarget = driver->addRenderTargetTexture(adv_cg_shaders ? size : core::dimension2du(512, 512), "rt",
                                                     video::ECF_UNKNOWN);
        if (adv_cg_shaders)
        {
            mrtTargets.push_back(video::IRenderTarget(screenTarget));
            mrtTargets.push_back(video::IRenderTarget(screenTarget2));
            // The copy is taken before the depth target is added: mrtStillTargets ends with two
            // entries and mrtTargets with three.
            mrtStillTargets = mrtTargets;
            mrtTargets.push_back(video::IRenderTarget(depthTarget));
        }
        depth_effect = true;
    }
    else
    {
        depth_effect = false;
        // Turning the effect off makes the listed nodes visible; the other branch does not touch
        // their visibility.
        for (u32 i = 0; i < depthNodes.size(); ++i)
            depthNodes[i]->setVisible(true);
    }
}
