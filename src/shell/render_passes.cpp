#include "shell/render_passes.h"

#include <chrono>

#include "effects/CScreenQuad.h"
#include "effects/shader_callbacks.h"
#include "effects/shaders.h"
#include "race/gameplay.h"
#include "race/lists/node_lists.h"
#include "shell/car_access.h"
#include "shell/base/clocks.h"
#include "shell/base/globals.h"
#include "shell/base/settings.h"
#include "ui/eventreceiver.h"

using namespace irr;

SFramePartTimes* framePartTimes = nullptr;

namespace {
unsigned long long NowNs()
{
    return static_cast<unsigned long long>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}
}  // namespace

CFramePartClock::CFramePartClock(EFramePart part) : part(part), running(framePartTimes != nullptr), startNs(0)
{
    if (running)
        startNs = NowNs();
}

void CFramePartClock::Stop()
{
    if (!running || !framePartTimes)
        return;
    running = false;
    if (framePartTimes->sync)
        framePartTimes->sync();
    framePartTimes->ms[part] += static_cast<double>(NowNs() - startNs) / 1e6;
}

namespace {

//! Draws one node with every material set to `material`, then restores the material types.
//! The node is not registered with the scene manager: a node registered here would stay in the
//! render lists of the frame's drawAll and be drawn a second time in the scene (transparent
//! children blended twice). The nodes drawn here prepare nothing in their registration that
//! their own drawing needs.
void RenderNodeWith(scene::ISceneNode* node, s32 material)
{
    const u32 count = node->getMaterialCount();
    core::array<video::E_MATERIAL_TYPE> saved;
    saved.reallocate(count);
    for (u32 i = 0; i < count; ++i)
    {
        saved.push_back(node->getMaterial(i).MaterialType);
        node->getMaterial(i).MaterialType = static_cast<video::E_MATERIAL_TYPE>(material);
    }
    node->OnAnimate(currentTick);
    node->render();
    for (u32 i = 0; i < count; ++i)
        node->getMaterial(i).MaterialType = saved[i];
}

//! Makes the camera the scene's active camera and sets the driver's view from it.
void UseCamera(SShell& shell, scene::ICameraSceneNode* camera)
{
    shell.smgr->setActiveCamera(camera);
    camera->OnAnimate(currentTick);
    camera->OnRegisterSceneNode();
    camera->render();
    shell.driver->setTransform(video::ETS_VIEW, camera->getViewMatrix());
    shell.driver->setTransform(video::ETS_PROJECTION, camera->getProjectionMatrix());
}

void DrawQuad(SShell& shell, CScreenQuad* quad)
{
    if (quad)
        quad->Render(shell.driver);
}

//! Headlights follow the player's car.
void UpdateHeadlights()
{
    const bool haveCar = car != nullptr && openWindowDepth == 0;
    if (!haveCar || !shaders || !PlayerCarHeadlights())
        return;
    const core::matrix4 m = PlayerCarMatrix();
    headlightMatrix = m * headlightOffset;
    headlightTargetMatrix = m * headlightTargetOffset;
    for (int i = 0; i < 16; ++i)
        headlightDirMatrix[i] = headlightTargetMatrix[i] - headlightMatrix[i];
}

//! View test of the pooled objects.
void CullPooledNodes(SShell& shell, scene::ICameraSceneNode* camera, const core::vector3df& c)
{
    const core::vector3df v = ViewDirection(c, camera->getTarget());
    for (u32 i = 0; i < cullNodes.size(); ++i)
        cullNodes[i]->setVisible(
            CullVisible(c, v, cullNodes[i]->getPosition(), shell.cameraFovCos, object_visibility_limit));
}

//! Shadow map from the sun's side: the visible casters near the camera.
void ShadowPass(SShell& shell, scene::ICameraSceneNode* camera, const core::vector3df& c)
{
    if (!shadows || !shadowMap || !lightCamera || !sunLight)
        return;
    CFramePartClock clock(FP_SHADOW);
    lightCamera->setPosition(c + sunLight->getPosition());
    lightCamera->setTarget(c);
    lightCamera->setFarValue(far_value);
    UseCamera(shell, lightCamera);
    shell.driver->setRenderTarget(shadowMap, true, true, video::SColor(0, 0, 0, 0));
    for (u32 i = 0; i < shadowNodes.size(); ++i)
    {
        scene::ISceneNode* node = shadowNodes[i];
        if (!node->isVisible() || node->getPosition().getDistanceFrom(c) > 160.0f)
            continue;
        const bool own = car != nullptr && PlayerCarOwnsNode(node);
        if (own)
            maxShadow = 1.0f;
        RenderNodeWith(node, shadowMaterial);
        if (own)
            maxShadow = 0.0f;
    }
    shell.smgr->setActiveCamera(camera);
}

//! The installed receiver's vehicle preview.
void PreviewPass(SShell& shell)
{
    if (eventreceiver* receiver = static_cast<eventreceiver*>(shell.device->getEventReceiver()))
    {
        CFramePartClock clock(FP_PREVIEW);
        receiver->RenderPreview();
    }
}

//! Depth picture of the player's car, and the sun for the screen effect.
void DepthPass(SShell& shell, scene::ICameraSceneNode* camera, const core::vector3df& c)
{
    if (!depth_effect || !cg_shaders || adv_cg_shaders || !depthTarget)
        return;
    CFramePartClock clock(FP_DEPTH);
    shell.driver->setRenderTarget(depthTarget, true, true, video::SColor(0, 0, 0, 255));
    UseCamera(shell, camera);
    if (car)
        for (u32 i = 0; i < depthNodes.size(); ++i)
            if (depthNodes[i]->isVisible() && PlayerCarOwnsNode(depthNodes[i]))
                RenderNodeWith(depthNodes[i], depthMaterial);
    if (sunBillboard)
    {
        sunBillboard->setPosition(c + core::vector3df(100, 250, 600));
        sunBillboard->setVisible(true);
        sunBillboard->OnAnimate(currentTick);
        sunBillboard->render();
        sunBillboard->setVisible(false);
    }
}

void DrawSceneToScreen(SShell& shell)
{
    shell.driver->setRenderTarget(video::ERT_FRAME_BUFFER, true, true, video::SColor(0, 0, 0, 255));
    shell.smgr->drawAll();
}

//! The scene into the multiple render targets with the sun and its flares, then the blur quad.
//! Only the streaks read the depth picture (distance and car mask): without them it is neither
//! cleared nor drawn.
void MrtScenePass(SShell& shell, const core::vector3df& c, bool streaks)
{
    video::IVideoDriver* driver = shell.driver;
    const core::vector3df s = sunLight ? sunLight->getPosition() : core::vector3df(0, 150, 20);
    if (sunBillboard)
        sunBillboard->setPosition(c + s);
    for (int i = 0; i < 4; ++i)
        if (lensFlares[i])
            lensFlares[i]->setPosition(c + s * (0.9f - 0.1f * i));
    CFramePartClock scene(FP_SCENE);
    driver->setRenderTarget(streaks ? mrtTargets : mrtStillTargets, true, true, video::SColor(0, 255, 255, 0));
    shell.smgr->drawAll();
    scene.Stop();
    CFramePartClock blur(FP_COMPOSITION);
    CScreenQuad* quad = shell.quads[QUAD_COMPOSITION];
    if (blurTarget && quad)
    {
        driver->setRenderTarget(blurTarget, true, true, video::SColor(0, 0, 0, 0));
        quad->material.setTexture(0, screenTarget2);
        quad->material.MaterialType = static_cast<video::E_MATERIAL_TYPE>(palcaMaterial);
        DrawQuad(shell, quad);
    }
}

//! The screen effect's targets composed on the screen by the composition quad; a still car's
//! pass leaves the streaks out and binds only what it reads.
void CompositionPass(SShell& shell, bool streaks)
{
    CFramePartClock composition(FP_COMPOSITION);
    // The composition quad covers every pixel of the screen, untested and unblended, and what is
    // drawn after it is flat: clearing the screen first would only be overwritten.
    const bool covered = shell.quads[QUAD_COMPOSITION] != nullptr;
    shell.driver->setRenderTarget(video::ERT_FRAME_BUFFER, !covered, !covered, video::SColor(0, 255, 0, 0));
    if (CScreenQuad* q = shell.quads[QUAD_COMPOSITION])
    {
        // The normal path's depth picture carries the glow and the car mask; the other path's
        // only what the streaks read.
        const bool depthRead = streaks || !adv_cg_shaders;
        q->material.setTexture(0, screenTarget);
        q->material.setTexture(1, depthRead ? depthTarget : nullptr);
        q->material.setTexture(2, streaks ? motionDirTextures[lookBits & 3] : nullptr);
        q->material.setTexture(3, adv_cg_shaders ? blurTarget : nullptr);
        q->material.MaterialType =
            static_cast<video::E_MATERIAL_TYPE>(streaks ? screenRttMaterial : screenRttStillMaterial);
        DrawQuad(shell, q);
    }
}

//! The motion streaks can show: a player car fast enough for them.
bool StreaksShow()
{
    return shaderCarView.exists() && MotionStreaksShow(shaderCarView.speed());
}

//! The scene, straight to the screen or through the screen effect and its composition.
void ScenePass(SShell& shell, const core::vector3df& c)
{
    const bool screenEffect = use_screen_rtt && depth_effect && cg_shaders && screenTarget;
    if (!screenEffect)
    {
        CFramePartClock clock(FP_SCENE);
        DrawSceneToScreen(shell);
        return;
    }
    const bool streaks = StreaksShow();
    if (!adv_cg_shaders)
    {
        CFramePartClock clock(FP_SCENE);
        shell.driver->setRenderTarget(screenTarget, true, true, video::SColor(0, 255, 255, 0));
        shell.smgr->drawAll();
    }
    else
    {
        MrtScenePass(shell, c, streaks);
    }
    CompositionPass(shell, streaks);
}

}  // namespace

void RenderFramePasses(SShell& shell)
{
    UpdateHeadlights();
    scene::ICameraSceneNode* camera = activeCamera ? activeCamera : shell.smgr->getActiveCamera();
    if (!camera)
    {
        DrawSceneToScreen(shell);
        return;
    }
    // Every pass works from where the camera stood before the first of them.
    const core::vector3df c = camera->getPosition();
    CullPooledNodes(shell, camera, c);
    ShadowPass(shell, camera, c);
    PreviewPass(shell);
    DepthPass(shell, camera, c);
    ScenePass(shell, c);
}

core::vector3df ViewDirection(const core::vector3df& cameraPos, const core::vector3df& target)
{
    core::vector3df v = target - cameraPos;
    if (!core::equals(v.getLengthSQ(), 0.0f, 1e-8f))
        v.normalize();
    return v;
}

bool CullVisible(const core::vector3df& cameraPos, const core::vector3df& viewDir, const core::vector3df& nodePos,
                 float cosFov, float visibilityLimit)
{
    core::vector3df d = nodePos - cameraPos;
    const float dist = d.getLength();
    if (dist < 70.0f)
        return true;
    if (!core::equals(d.getLengthSQ(), 0.0f, 1e-8f))
        d.normalize();
    return viewDir.dotProduct(d) > cosFov && dist < visibilityLimit;
}
