#include "shell/frame_loop.h"

#include <cstdio>

#include "Newton.h"
#include "effects/shaders.h"
#include "race/RaceEngine.h"
#include "race/competitors.h"
#include "race/gameplay.h"
#include "race/ghost_car.h"
#include "race/itiner_hud.h"
#include "shell/car_access.h"
#include "shell/base/clocks.h"
#include "shell/base/fatal_error.h"
#include "shell/base/frame_timing.h"
#include "shell/base/globals.h"
#include "shell/hud.h"
#include "shell/base/messages.h"
#include "shell/render_passes.h"
#include "shell/base/settings.h"
#ifdef MARONT_IRRKLANG
#include "sound_irrklang/irrklang_sounds.h"
#else
#include "shell/sound/sound_openal.h"
#endif
#include "ui/MenuReceiver.h"
#include "ui/eventreceiver.h"
#include "vehicle/CVehiclePool.h"
#include "vehicle/NewtonRaceCar.h"
#include "world/BigTerrain.h"
#include "world/OffsetManager.h"

using namespace irr;

namespace
{
const video::SColor CLEAR_COLOUR(0, 192, 192, 192);
constexpr int MAX_BEGIN_SCENE_FAILURES = 5;

core::vector3df AbsoluteCameraPosition()
{
    core::vector3df p = activeCamera->getPosition();
    if (offsetManager)
        p += offsetManager->GetOffset();
    return p;
}

//! Absolute position of the player's car (the car matrix is relative to the floating origin).
core::vector3df AbsoluteCarPosition()
{
    core::vector3df p = PlayerCarMatrix().getTranslation();
    if (offsetManager)
        p += offsetManager->GetOffset();
    return p;
}

void SmoothPlayerSteer()
{
    float next = 0.0f;
    if (SmoothSteer(car->GetSteerTarget(), car->GetSteer(), car->GetSteerStep(), next))
        car->SetSteer(next);
}
}  // namespace

void RunFrameLoop(SShell& shell)
{
    SFrameLoopState state;
    state.lastFpsTick = shell.device->getTimer()->getTime();
    while (shell.device->run() && RunFramePass(shell, state))
    {
    }
}

bool RunFramePass(SShell& shell, SFrameLoopState& state)
{
    IrrlichtDevice* device = shell.device;
    video::IVideoDriver* driver = shell.driver;
    ITimer* timer = device->getTimer();
    s32& lastFpsValue = state.lastFpsValue;
    u32& lastFpsTick = state.lastFpsTick;
    u32& pacingSleep = state.pacingSleep;
    int& beginSceneFailures = state.beginSceneFailures;

    // An error raised on the map-reader thread ends the program here, on the main thread.
    RaisePendingFatalError();

    // Inactive window: save once, offer the main menu, hold the game clock.
    const bool active = shell.hooks.windowActive ? shell.hooks.windowActive(device) : device->isWindowActive();
    if (!active)
    {
        if (openWindowDepth == 0)
        {
            puts("save state");
            SaveTempState();
        }
        if (shell.menuReceiver)
            shell.menuReceiver->OpenMainMenu();
        device->sleep(100, false);
        lastPhysicsTime = timer->getTime();
        return true;
    }

    // The frame's time and, without compensation, the steps due.
    currentTick = timer->getTime();
    if (!fps_compensation)
    {
        // Frames with compensation step on their duration and may leave the physics clock ahead
        // of the timer: it is taken back to the frame's time instead of waiting for it.
        if (PhysicsClockAhead(currentTick, lastPhysicsTime))
            lastPhysicsTime = currentTick;
        pacingSleep = 0;
        physicsStepsLeft = StepsDue(currentTick, lastPhysicsTime);
    }

    // Floating origin, chase camera.
    if (car && bigWorld && openWindowDepth == 0 && offsetManager)
        offsetManager->UpdateOffset(AbsoluteCameraPosition(), false);
    if (!freeCamera && car && openWindowDepth == 0)
        PlaceCarCamera(shell);

    // Begin the scene; a failed begin-scene is retried with new render targets.
    // The passes clear the screen or cover it whole, so the begin-scene clears nothing.
    const bool begun = shell.hooks.beginScene ? shell.hooks.beginScene(driver, CLEAR_COLOUR)
                                              : driver->beginScene(false, false, CLEAR_COLOUR);
    if (!begun)
    {
        puts("beginScene failed (Irrlicht bug). Program will be quit.");
        saveStateOnExit = true;
        driver->endScene();
        driver->setMaterial(video::SMaterial());
        SetupRenderTargets(driver);
        if (quitGame)
            return false;
        if (++beginSceneFailures >= MAX_BEGIN_SCENE_FAILURES)
        {
            SaveTempState();
            return false;
        }
        return true;
    }

    // Car effects (the headlight matrices follow the car in the passes), the passes,
    // gear picture.
    if (car && openWindowDepth == 0 && shaders)
        UpdateEffectTimers(currentTick);
    RenderFramePasses(shell);
    CFramePartClock hud(FP_HUD_GUI);
    if (draw_hud && car)
        UpdateGearPicture(shell);
    hud.Stop();

    // Stage update, menus open or not: what is drawn (tile window, object visibility, gates)
    // follows the active camera; the road-book sign and the start, checkpoint and end rules
    // follow the player's car, so that the free camera cannot pass them. 10. Overview map.
    if (bigWorld)
    {
        const core::vector3df p = AbsoluteCameraPosition();
        bigWorld->UpdateView(p.X, p.Z, density_objects, false, false);
        if (car)
        {
            const core::vector3df c = AbsoluteCarPosition();
            bigWorld->UpdateRules(c.X, c.Z);
            AutoSaveAtCheckpoint();
        }
        if (showMap)
        {
            CFramePartClock map(FP_HUD_GUI);
            DrawOverviewMap(shell);
        }
    }

    // GUI and the receiver's overlay, speed gauge, end of the scene.
    CFramePartClock gui(FP_HUD_GUI);
    shell.env->drawAll();
    if (eventreceiver* receiver = static_cast<eventreceiver*>(device->getEventReceiver()))
        receiver->DrawOverlay();
    if (draw_hud && car && openWindowDepth == 0)
        DrawSpeedGauge(shell);
    gui.Stop();
    driver->endScene();
    timer->tick();
    const u32 now = timer->getTime();

    // With compensation: steps from the frame's duration and the pacing sleep.
    if (fps_compensation)
    {
        const SStepPlan plan = CompensatedSteps(now - currentTick);
        physicsStepsLeft = plan.steps;
        pacingSleep = plan.sleep;
    }
    physicsStepsLeft = CapSteps(physicsStepsLeft);

    // Once-a-second block: FPS texts, timeouts, quit test, day light.
    const s32 fps = driver->getFPS();
    if (fps != lastFpsValue || currentTick - lastFpsTick > 1000)
    {
        if (car && bigWorld && display_extra_info)
        {
            core::stringw text(L"FPS: ");
            text += fps;
            fpsText->setText(text.c_str());
            text = L"POLYS: ";
            text += driver->getPrimitiveCountDrawn();
            polysText->setText(text.c_str());
        }
        UpdateMessage(currentTick);
        UpdateItinerHud(currentTick);
        lastFpsValue = fps;
        lastFpsTick = currentTick;
        if (quitGame)
            return false;
        UpdateDaylight(currentTick);
    }

    // HUD texts.
    if (car && bigWorld)
        UpdateHudTexts(shell);

    // Advance the game.
    if (openWindowDepth == 0 && physicsStepsLeft > 0)
    {
        if (bigWorld)
        {
            bigWorld->PumpLoadRequests();
            bigWorld->UpdateTime(currentTick);
        }
        if (raceEngine)
            raceEngine->Update(currentTick, AbsoluteCameraPosition(), playerCompetitor, device, 1);
        CFramePartClock physics(FP_PHYSICS);
        while (physicsStepsLeft > 0)
        {
            if (car)
            {
                SmoothPlayerSteer();
                if (vehiclePool)
                    vehiclePool->ApplyInputs();
            }
            NewtonUpdate(shell.world, STEP_SECONDS);
            lastPhysicsTime += STEP_MS;
            --physicsStepsLeft;
        }
        physics.Stop();
        if (shell.soundEngine)
        {
            const core::vector3df pos = activeCamera->getPosition();
#ifdef MARONT_IRRKLANG
            SetIrrKlangListener(shell.soundEngine, pos, activeCamera->getTarget());
#else
            shell.soundEngine->SetListener(pos, activeCamera->getTarget() - pos,
                                           core::vector3df(0, 0, 0), core::vector3df(0, 1, 0));
#endif
        }
    }
    else if (openWindowDepth > 0)
    {
        lastPhysicsTime = currentTick;
    }

    // The best run: the player's car recorded, the ghost posed at the stage clock.
    if (openWindowDepth == 0)
        UpdateBestRunSession(currentTick);

    // Pacing sleep.
    if (PacingSleepApplies(pacingSleep))
    {
        if (shell.hooks.pacingSleep)
            shell.hooks.pacingSleep(device, pacingSleep);
        else
            device->sleep(pacingSleep, false);
    }
    return true;
}
