// Frames per second of the game on the long stage against a bare engine loop drawing the same
// scene, in the same run. The game frame is one pass of the frame loop as the game runs it with
// the settings of its folder (view test, shadow pass, scene and screen passes, HUD, GUI, stage
// rules, race engine, physics steps, pacing sleep), once with `fps_compensation` on and once
// off; the bare frame is begin scene, the scene manager's drawAll of the same nodes (terrain
// tiles, roads, objects, cars, sky) and end scene: no passes, no HUD, once with the game's shader
// materials and once with the engine's fixed-function materials they stand in for (the cost of
// the shaders themselves). The car stands at the start with its handbrake on, under the chase
// camera, in all four.
//
// With compensation on, the frame loop's pacing sleep is left out of the timed part: the ratio
// compares the work of a frame, not the frame rate the pacing aims at.
//
// After the timed runs a further run of game frames (compensation off) charges each part of the
// frame (shadow, preview, depth, scene, composition, HUD and GUI, physics steps) with its
// milliseconds, the renderer made to finish its work at each part's end, and a run of bare frames
// charges their scene the same way; one table shows both sides. Then the automatic state written
// when the car passes a checkpoint is timed against a frame, and the ghost car's cost per frame.
//
// Needs a display and a game folder as working directory: run bench/run_bench_frame.sh, which
// makes both (xvfb-run, 1024 x 768) and keeps the window focused. Prints the ratio of the game
// frame with compensation off to the bare frame with shaders at the end.
#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

#include "effects/shaders.h"
#include "race/gameplay.h"
#include "race/best_run.h"
#include "race/ghost_car.h"
#include "shell/base/fatal_error.h"
#include "shell/frame_loop.h"
#include "shell/base/globals.h"
#include "shell/render_passes.h"
#include "shell/base/settings.h"
#include "shell/startup.h"
#include "ui/MenuReceiver.h"
#include "vehicle/NewtonRaceCar.h"
#include "world/BigTerrain.h"
#include "world/OffsetManager.h"

using namespace irr;

namespace {

SShell shell;
SFrameLoopState loopState;
std::map<std::string, std::vector<double>> fps;  // one figure per repetition, by benchmark

using Clock = std::chrono::steady_clock;

int fallbacks[SHADER_MATERIAL_COUNT];  // the table before the set-up: the fixed-function stand-ins

//! Runs game passes until the window is active, no menu is open, and the tiles have settled.
bool Settle(int passes)
{
    for (int i = 0; i < 600 && !shell.device->isWindowActive(); ++i)
    {
        shell.device->run();
        shell.device->sleep(50, false);
    }
    if (!shell.device->isWindowActive())
        return false;
    while (openWindowDepth > 0 && shell.menuReceiver && shell.menuReceiver->currentWindow)
        shell.menuReceiver->CloseWindow(shell.menuReceiver->currentWindow, true);
    if (car)
        car->SetHandbrake(1.0f);
    for (int i = 0; i < passes; ++i)
        if (!shell.device->run() || !RunFramePass(shell, loopState))
            return false;
    return openWindowDepth == 0 && car != nullptr;
}

//! The scene's shader materials replaced by their fixed-function stand-ins, and back.
class CFixedFunctionScene
{
public:
    CFixedFunctionScene()
    {
        std::map<int, int> toFallback;
        for (int i = 0; i < SHADER_MATERIAL_COUNT; ++i)
            if (*ShaderMaterialId(i) != fallbacks[i])
                toFallback[*ShaderMaterialId(i)] = fallbacks[i];
        Swap(shell.smgr->getRootSceneNode(), toFallback);
    }
    ~CFixedFunctionScene()
    {
        for (const SSaved& s : saved)
            s.node->getMaterial(s.index).MaterialType = s.type;
    }

private:
    struct SSaved
    {
        scene::ISceneNode* node;
        u32 index;
        video::E_MATERIAL_TYPE type;
    };
    void Swap(scene::ISceneNode* node, const std::map<int, int>& toFallback)
    {
        for (u32 i = 0; i < node->getMaterialCount(); ++i)
        {
            video::SMaterial& m = node->getMaterial(i);
            const auto it = toFallback.find(static_cast<int>(m.MaterialType));
            if (it == toFallback.end())
                continue;
            saved.push_back({node, i, m.MaterialType});
            m.MaterialType = static_cast<video::E_MATERIAL_TYPE>(it->second);
        }
        for (scene::ISceneNode* child : node->getChildren())
            Swap(child, toFallback);
    }
    std::vector<SSaved> saved;
};

benchmark::State* timedState = nullptr;  // the game-frame run whose timing the pacing sleep pauses
double sleptSeconds = 0;                 // pacing sleep of that run

//! The frame loop's pacing sleep, outside the timed part.
void PacingSleepOutsideTiming(IrrlichtDevice* device, u32 ms)
{
    if (timedState)
        timedState->PauseTiming();
    const Clock::time_point start = Clock::now();
    device->sleep(ms, false);
    sleptSeconds += std::chrono::duration<double>(Clock::now() - start).count();
    if (timedState)
        timedState->ResumeTiming();
}

//! The run's frames per second over its time less `untimed` seconds.
void Record(benchmark::State& st, const std::string& name, Clock::time_point start, double untimed = 0)
{
    const double s = std::chrono::duration<double>(Clock::now() - start).count() - untimed;
    if (s > 0)
        fps[name].push_back(static_cast<double>(st.iterations()) / s);
    st.counters["FPS"] = benchmark::Counter(static_cast<double>(st.iterations()), benchmark::Counter::kIsRate);
    st.counters["primitives"] = static_cast<double>(shell.driver->getPrimitiveCountDrawn());
}

void BM_GameFrame(benchmark::State& st)
{
    fps_compensation = st.range(0) != 0;
    if (!Settle(20))
    {
        st.SkipWithError("the game did not reach a running stage with an active window");
        return;
    }
    timedState = &st;
    sleptSeconds = 0;
    const Clock::time_point start = Clock::now();
    for (auto _ : st)
    {
        shell.device->run();
        RunFramePass(shell, loopState);
    }
    timedState = nullptr;
    Record(st, fps_compensation ? "game, fps_compensation on" : "game, fps_compensation off", start, sleptSeconds);
    st.counters["sleep_ms"] = st.iterations() ? sleptSeconds * 1000.0 / static_cast<double>(st.iterations()) : 0.0;
}

void BM_BareEngineFrame(benchmark::State& st)
{
    const bool withShaders = st.range(0) != 0;
    if (!Settle(20))
    {
        st.SkipWithError("the game did not reach a running stage with an active window");
        return;
    }
    CFixedFunctionScene* fixed = withShaders ? nullptr : new CFixedFunctionScene();
    const Clock::time_point start = Clock::now();
    for (auto _ : st)
    {
        shell.device->run();
        shell.driver->beginScene(true, true, video::SColor(0, 192, 192, 192));
        shell.smgr->drawAll();
        shell.driver->endScene();
    }
    Record(st, withShaders ? "bare, shader materials" : "bare, fixed-function materials", start);
    delete fixed;
}

// The machine may be shared: repetitions, interleaved by the run script, and medians.
BENCHMARK(BM_GameFrame)->ArgName("fps_compensation")->Arg(1)->Arg(0)->UseRealTime()->MinTime(4.0)->Repetitions(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareEngineFrame)->ArgName("shaders")->Arg(1)->Arg(0)->UseRealTime()->MinTime(4.0)->Repetitions(3)->Unit(benchmark::kMillisecond);

double Median(std::vector<double> v)
{
    // Google Benchmark measures a first run to choose the iteration count: the repetitions are
    // the last three.
    if (v.size() > 3)
        v.erase(v.begin(), v.end() - 3);
    if (v.empty())
        return 0.0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void Finish()
{
    glFinish();
}

//! Milliseconds per frame of each part and of the whole, over `frames` frames.
struct SSideParts
{
    double ms[FP_COUNT] = {};
    double whole = 0;
};

//! Runs `frames` frames of `frame`, each part charged with its time, the renderer finished at
//! each part's end.
template <typename Frame>
SSideParts TimeParts(int frames, Frame frame)
{
    SFramePartTimes times;
    times.sync = Finish;
    framePartTimes = &times;
    glFinish();
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < frames; ++i)
    {
        shell.device->run();
        frame();
    }
    glFinish();
    SSideParts parts;
    parts.whole = std::chrono::duration<double, std::milli>(Clock::now() - start).count() / frames;
    framePartTimes = nullptr;
    for (int p = 0; p < FP_COUNT; ++p)
        parts.ms[p] = times.ms[p] / frames;
    return parts;
}

void PrintPartRow(const char* name, double game, double bare, bool bareHasIt)
{
    if (bareHasIt)
        std::printf("bench_frame:   %-14s %7.2f ms %7.2f ms\n", name, game, bare);
    else
        std::printf("bench_frame:   %-14s %7.2f ms %7s\n", name, game, "-");
}

//! Game frames (compensation off) and bare frames, each part charged with its time; prints one
//! table of both sides. The bare frame's scene is its drawAll; its rest, the begin and end of the
//! scene. Gives the game frame's milliseconds (0 when the stage did not settle).
double PrintFrameParts(int frames)
{
    fps_compensation = false;
    if (!Settle(20))
        return 0.0;
    const SSideParts game = TimeParts(frames, [] { RunFramePass(shell, loopState); });
    const SSideParts bare = TimeParts(frames, [] {
        shell.driver->beginScene(true, true, video::SColor(0, 192, 192, 192));
        {
            CFramePartClock scene(FP_SCENE);
            shell.smgr->drawAll();
        }
        shell.driver->endScene();
    });
    static const char* const names[FP_COUNT] = {"shadow", "preview", "depth", "scene", "composition", "HUD and GUI",
                                                "physics steps"};
    std::printf("bench_frame: ms per frame, renderer finished at each part, %d frames a side (game: "
                "fps_compensation off; bare: shader materials)\n",
                frames);
    std::printf("bench_frame:   %-14s %10s %10s\n", "part", "game", "bare");
    double gameParts = 0, bareParts = 0;
    for (int p = 0; p < FP_COUNT; ++p)
    {
        gameParts += game.ms[p];
        bareParts += bare.ms[p];
        PrintPartRow(names[p], game.ms[p], bare.ms[p], p == FP_SCENE);
    }
    PrintPartRow("rest", game.whole - gameParts, bare.whole - bareParts, true);
    PrintPartRow("whole frame", game.whole, bare.whole, true);
    return game.whole;
}

double MedianMs(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

//! What the automatic state written at a checkpoint costs the frame: the state made in memory
//! and handed to its thread (each previous write waited for outside the timing), against the
//! whole durable write on the frame and against a game frame; medians of a few saves.
void PrintCheckpointSaveCost(double frameMs)
{
    const int saves = 15;
    std::vector<double> handedOver, whole;
    for (int i = 0; i < saves; ++i)
    {
        WaitForBackgroundSave();
        const Clock::time_point start = Clock::now();
        SaveTempStateInBackground();
        handedOver.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    WaitForBackgroundSave();
    for (int i = 0; i < saves; ++i)
    {
        const Clock::time_point start = Clock::now();
        SaveTempState();
        whole.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    const double ours = MedianMs(handedOver);
    const double synchronous = MedianMs(whole);
    std::printf("bench_frame: checkpoint auto-save on the frame %.3f ms, the whole write on the frame %.3f ms "
                "(ratio %.2f); a game frame %.2f ms, the auto-save %.1f%% of it\n",
                ours, synchronous, synchronous > 0 ? ours / synchronous : 0.0, frameMs,
                frameMs > 0 ? 100.0 * ours / frameMs : 0.0);
}

// ---- the ghost car's cost -----------------------------------------------------------------

//! Milliseconds per game frame (compensation off) over the frames.
double TimeFrames(int frames)
{
    glFinish();
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < frames; ++i)
    {
        shell.device->run();
        RunFramePass(shell, loopState);
    }
    glFinish();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count() / frames;
}

//! A best run of the running stage and car, the ghost standing 25 ahead of the car, kept in its
//! file; the stage then starts again with it and its clock running, so that the player's run is
//! recorded too. Frames with the ghost off and on take turns; prints the medians.
void PrintGhostCost(int frames)
{
    if (!car || !bigWorld)
        return;
    const SBestRunKey key = StageBestRunKey(loadedStage, carType, *car);
    CRunRecorder recorder;
    recorder.Begin(key);
    SCarSnapshot s = CarSnapshot(*car);
    s.origin += core::vector3df(0, 0, 25);
    recorder.Record(0, s, false);
    recorder.Run().time = 60;
    const std::string path = BestRunPath(key.stage, key.vehicle);
    if (!SaveBestRun(path.c_str(), recorder.Run()))
        return;
    RestartStage();
    cameraJump = true;
    fps_compensation = false;
    if (!Settle(20) || !SessionGhost())
        return;
    bigWorld->raceStarted = true;
    bigWorld->lastClockSecond = shell.device->getTimer()->getTime() / 1000;
    // Short turns in alternating order (off on on off ...), for a machine that may be shared.
    std::vector<double> times[2];
    for (int rep = 0; rep < 24; ++rep)
    {
        const bool shown = (rep % 4 == 1) || (rep % 4 == 2);
        ghost_car = shown;
        ShowGhostCar(shown);
        times[shown].push_back(TimeFrames(frames));
    }
    for (std::vector<double>& t : times)
        std::sort(t.begin(), t.end());
    const double off = times[0][times[0].size() / 2], on = times[1][times[1].size() / 2];
    // The frame's own call alone: recording the car and posing the ghost.
    ghost_car = true;
    ShowGhostCar(true);
    const int calls = 5000;
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < calls; ++i)
        UpdateBestRunSession(currentTick + static_cast<u32>(i % 1000));
    const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count() / calls;
    std::printf("bench_frame: ghost car (recording on in both, %d turns of %d frames, medians): off %.2f ms, on %.2f ms "
                "per frame, on / off ratio %.3f; recording and posing alone %.2f us per frame\n",
                12, frames, off, on, off > 0 ? on / off : 0.0, us);
    std::remove(path.c_str());
}


//! The benchmark must end when the game cannot start (no device under a busy display): the
//! error is printed here, not shown in a box that nobody closes.
void PrintFatalError(const char* title, const char* text)
{
    std::printf("bench_frame: %s: %s\n", title, text);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    fatalErrorBox = PrintFatalError;
    if (!std::getenv("DISPLAY") || !std::fopen("data/settings.txt", "r"))
    {
        std::puts("bench_frame: needs a display and a game folder; run bench/run_bench_frame.sh");
        return 0;
    }
    const int stage = argc > 1 ? std::atoi(argv[1]) : 1;
    for (int i = 0; i < SHADER_MATERIAL_COUNT; ++i)
        fallbacks[i] = *ShaderMaterialId(i);
    StartGame(shell);
    shell.hooks.pacingSleep = PacingSleepOutsideTiming;
    // Start-up began stage 0; the long stage replaces it.
    currentStage = stage;
    StartStage(stage, nullptr);
    cameraJump = true;
    std::printf("bench_frame: stage %d, %ux%u, shadows %d (map %d), shaders %d/%d/%d, depth_effect %d, use_screen_rtt %d\n",
                stage, screenWidth, screenHeight, shadows ? 1 : 0, shadow_map_size, shaders ? 1 : 0, cg_shaders ? 1 : 0,
                adv_cg_shaders ? 1 : 0, depth_effect ? 1 : 0, use_screen_rtt ? 1 : 0);
    std::fflush(stdout);
    benchmark::RunSpecifiedBenchmarks();
    PrintCheckpointSaveCost(PrintFrameParts(300));
    PrintGhostCost(25);

    const double gameOn = Median(fps["game, fps_compensation on"]);
    const double gameOff = Median(fps["game, fps_compensation off"]);
    const double bare = Median(fps["bare, shader materials"]);
    const double fixed = Median(fps["bare, fixed-function materials"]);
    std::printf("bench_frame: median FPS: game with fps_compensation %.1f, without %.1f; bare scene with shader "
                "materials %.1f, with fixed-function materials %.1f\n",
                gameOn, gameOff, bare, fixed);
    if (bare > 0)
        std::printf("bench_frame: game with fps_compensation (pacing sleep left out) / bare ratio %.2f; shader / "
                    "fixed-function bare ratio %.2f\n",
                    gameOn / bare, fixed > 0 ? bare / fixed : 0.0);
    if (bare > 0)
        std::printf("bench_frame: median game %.1f FPS (fps_compensation off), bare engine loop %.1f FPS, ratio %.2f\n",
                    gameOff, bare, gameOff / bare);
    std::fflush(stdout);
    const int rc = ShutDownGame(shell);
    benchmark::Shutdown();
    return rc;
}
