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

namespace
{
//! While the window is not active nothing is drawn: the automatic state is written once, the
//! main menu offered and the game clock held. True when the window is inactive.
bool HoldWhileInactive(SShell& shell)
{
    IrrlichtDevice* device = shell.device;
    const bool active = shell.hooks.windowActive ? shell.hooks.windowActive(device) : device->isWindowActive();
    if (active)
        return false;
    if (openWindowDepth == 0)
    {
        puts("save state");
        SaveTempState();
    }
    if (shell.menuReceiver)
        shell.menuReceiver->OpenMainMenu();
    device->sleep(100, false);
    lastPhysicsTime = device->getTimer()->getTime();
    return true;
}

//! The frame's time and, without compensation, the steps due.
void TakeFrameTime(SShell& shell, SFrameLoopState& state)
{
    currentTick = shell.device->getTimer()->getTime();
    if (fps_compensation)
        return;
    // Frames with compensation step on their duration and may leave the physics clock ahead
    // of the timer: it is taken back to the frame's time instead of waiting for it.
    if (PhysicsClockAhead(currentTick, lastPhysicsTime))
        lastPhysicsTime = currentTick;
    state.pacingSleep = 0;
    physicsStepsLeft = StepsDue(currentTick, lastPhysicsTime);
}

//! The floating origin and the chase camera follow the player's car.
void FollowTheCar(SShell& shell)
{
    if (car && bigWorld && openWindowDepth == 0 && offsetManager)
        offsetManager->UpdateOffset(AbsoluteCameraPosition(), false);
    if (!freeCamera && car && openWindowDepth == 0)
        PlaceCarCamera(shell);
}

enum class EBeginScene
{
    BEGUN,        //!< draw the frame
    SKIP_FRAME,   //!< the begin-scene failed; the next pass tries again with new render targets
    END_LOOP      //!< the begin-scene failed for good, or the player quits
};

//! Begins the scene. The passes clear the screen or cover it whole, so the begin-scene clears
//! nothing. A failed begin-scene is retried with new render targets, at most a few times.
EBeginScene BeginFrameScene(SShell& shell, SFrameLoopState& state)
{
    video::IVideoDriver* driver = shell.driver;
    const bool begun = shell.hooks.beginScene ? shell.hooks.beginScene(driver, CLEAR_COLOUR)
                                              : driver->beginScene(false, false, CLEAR_COLOUR);
    if (begun)
        return EBeginScene::BEGUN;
    puts("beginScene failed (Irrlicht bug). Program will be quit.");
    saveStateOnExit = true;
    driver->endScene();
    driver->setMaterial(video::SMaterial());
    SetupRenderTargets(driver);
    if (quitGame)
        return EBeginScene::END_LOOP;
    if (++state.beginSceneFailures >= MAX_BEGIN_SCENE_FAILURES)
    {
        SaveTempState();
        return EBeginScene::END_LOOP;
    }
    return EBeginScene::SKIP_FRAME;
}

//! The car's effect timers (the headlight matrices follow the car in the passes), the render
//! passes and the gear picture.
void DrawScenePasses(SShell& shell)
{
    if (car && openWindowDepth == 0 && shaders)
        UpdateEffectTimers(currentTick);
    RenderFramePasses(shell);
    CFramePartClock hud(FP_HUD_GUI);
    if (draw_hud && car)
        UpdateGearPicture(shell);
}

//! The stage, menus open or not: what is drawn (tile window, object visibility, gates) follows
//! the active camera; the road-book sign and the start, checkpoint and end rules follow the
//! player's car, so that the free camera cannot pass them. Then the overview map.
void UpdateStage(SShell& shell)
{
    if (!bigWorld)
        return;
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

//! The GUI, the receiver's overlay and the speed gauge; then the scene ends.
void DrawGuiAndEndScene(SShell& shell)
{
    CFramePartClock gui(FP_HUD_GUI);
    shell.env->drawAll();
    if (eventreceiver* receiver = static_cast<eventreceiver*>(shell.device->getEventReceiver()))
        receiver->DrawOverlay();
    if (draw_hud && car && openWindowDepth == 0)
        DrawSpeedGauge(shell);
    gui.Stop();
    shell.driver->endScene();
}

//! With compensation, the steps and the pacing sleep come from the frame's duration; either way
//! the steps of one frame are bounded.
void PlanPhysicsSteps(SShell& shell, SFrameLoopState& state)
{
    ITimer* timer = shell.device->getTimer();
    timer->tick();
    const u32 now = timer->getTime();
    if (fps_compensation)
    {
        const SStepPlan plan = CompensatedSteps(now - currentTick);
        physicsStepsLeft = plan.steps;
        state.pacingSleep = plan.sleep;
    }
    physicsStepsLeft = CapSteps(physicsStepsLeft);
}

//! Once a second (or when the FPS changes): the FPS texts, message and sign timeouts, the quit
//! test and the day light. False when the player quits.
bool RunOnceASecond(SShell& shell, SFrameLoopState& state)
{
    video::IVideoDriver* driver = shell.driver;
    const s32 fps = driver->getFPS();
    if (fps == state.lastFpsValue && currentTick - state.lastFpsTick <= 1000)
        return true;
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
    state.lastFpsValue = fps;
    state.lastFpsTick = currentTick;
    if (quitGame)
        return false;
    UpdateDaylight(currentTick);
    return true;
}

//! The sound listener follows the active camera.
void PlaceSoundListener(SShell& shell)
{
    if (!shell.soundEngine)
        return;
    const core::vector3df pos = activeCamera->getPosition();
#ifdef MARONT_IRRKLANG
    SetIrrKlangListener(shell.soundEngine, pos, activeCamera->getTarget());
#else
    shell.soundEngine->SetListener(pos, activeCamera->getTarget() - pos, core::vector3df(0, 0, 0),
                                   core::vector3df(0, 1, 0));
#endif
}

//! Advances the game while no menu window is open: tile requests, the stage clock, the race
//! engine and the physics steps due, then the listener. An open menu holds the physics clock.
void AdvanceTheGame(SShell& shell)
{
    if (openWindowDepth > 0)
    {
        lastPhysicsTime = currentTick;
        return;
    }
    if (physicsStepsLeft == 0)
        return;
    if (bigWorld)
    {
        bigWorld->PumpLoadRequests();
        bigWorld->UpdateTime(currentTick);
    }
    if (raceEngine)
        raceEngine->Update(currentTick, AbsoluteCameraPosition(), playerCompetitor, shell.device, 1);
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
    PlaceSoundListener(shell);
}

//! The pacing sleep of a frame with compensation.
void SleepForPacing(SShell& shell, const SFrameLoopState& state)
{
    if (!PacingSleepApplies(state.pacingSleep))
        return;
    if (shell.hooks.pacingSleep)
        shell.hooks.pacingSleep(shell.device, state.pacingSleep);
    else
        shell.device->sleep(state.pacingSleep, false);
}
}  // namespace

bool RunFramePass(SShell& shell, SFrameLoopState& state)
{
    // An error raised on the map-reader thread ends the program here, on the main thread.
    RaisePendingFatalError();
    if (HoldWhileInactive(shell))
        return true;
    TakeFrameTime(shell, state);
    FollowTheCar(shell);
    switch (BeginFrameScene(shell, state))
    {
    case EBeginScene::BEGUN:
        break;
    case EBeginScene::SKIP_FRAME:
        return true;
    case EBeginScene::END_LOOP:
        return false;
    }
    DrawScenePasses(shell);
    UpdateStage(shell);
    DrawGuiAndEndScene(shell);
    PlanPhysicsSteps(shell, state);
    if (!RunOnceASecond(shell, state))
        return false;
    if (car && bigWorld)
        UpdateHudTexts(shell);
    AdvanceTheGame(shell);
    // The best run: the player's car recorded, the ghost posed at the stage clock.
    if (openWindowDepth == 0)
        UpdateBestRunSession(currentTick);
    SleepForPacing(shell, state);
    return true;
}
