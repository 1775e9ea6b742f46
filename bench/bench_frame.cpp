// Frames per second of the game on the long stage against a bare engine loop drawing the same
// scene, in the same run. The game frame is one pass of the frame loop as the game runs it with
// the settings of its folder (view test, shadow pass, scene, HUD, GUI, stage rules, race engine,
// physics steps, pacing sleep); the bare frame is begin scene, the scene manager's drawAll of the
// same nodes (terrain tiles, roads, objects, cars, sky) and end scene: no passes, no HUD.
// The car stands at the start with its handbrake on, under the chase camera, in both.
//
// Needs a display and a game folder as working directory: run bench/run_bench_frame.sh, which
// makes both (xvfb-run, 1024 x 768) and keeps the window focused. Prints the ratio at the end.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "race/gameplay.h"
#include "shell/frame_loop.h"
#include "shell/globals.h"
#include "shell/settings.h"
#include "shell/startup.h"
#include "ui/MenuReceiver.h"
#include "vehicle/NewtonRaceCar.h"
#include "world/BigTerrain.h"

using namespace irr;

namespace {

SShell shell;
SFrameLoopState loopState;
std::vector<double> gameFps, bareFps;  // one figure per repetition

using Clock = std::chrono::steady_clock;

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

void BM_GameFrame(benchmark::State& st)
{
    if (!Settle(20))
    {
        st.SkipWithError("the game did not reach a running stage with an active window");
        return;
    }
    const Clock::time_point start = Clock::now();
    for (auto _ : st)
    {
        shell.device->run();
        RunFramePass(shell, loopState);
    }
    const double s = std::chrono::duration<double>(Clock::now() - start).count();
    if (s > 0)
        gameFps.push_back(static_cast<double>(st.iterations()) / s);
    st.counters["FPS"] = benchmark::Counter(static_cast<double>(st.iterations()), benchmark::Counter::kIsRate);
    st.counters["primitives"] = static_cast<double>(shell.driver->getPrimitiveCountDrawn());
}

void BM_BareEngineFrame(benchmark::State& st)
{
    if (!Settle(20))
    {
        st.SkipWithError("the game did not reach a running stage with an active window");
        return;
    }
    const Clock::time_point start = Clock::now();
    for (auto _ : st)
    {
        shell.device->run();
        shell.driver->beginScene(true, true, video::SColor(0, 192, 192, 192));
        shell.smgr->drawAll();
        shell.driver->endScene();
    }
    const double s = std::chrono::duration<double>(Clock::now() - start).count();
    if (s > 0)
        bareFps.push_back(static_cast<double>(st.iterations()) / s);
    st.counters["FPS"] = benchmark::Counter(static_cast<double>(st.iterations()), benchmark::Counter::kIsRate);
    st.counters["primitives"] = static_cast<double>(shell.driver->getPrimitiveCountDrawn());
}

// The machine may be shared: repetitions, interleaved by the run script, and medians.
BENCHMARK(BM_GameFrame)->UseRealTime()->MinTime(5.0)->Repetitions(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareEngineFrame)->UseRealTime()->MinTime(5.0)->Repetitions(3)->Unit(benchmark::kMillisecond);

double Median(std::vector<double> v)
{
    if (v.empty())
        return 0.0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (!std::getenv("DISPLAY") || !std::fopen("data/settings.txt", "r"))
    {
        std::puts("bench_frame: needs a display and a game folder; run bench/run_bench_frame.sh");
        return 0;
    }
    const int stage = argc > 1 ? std::atoi(argv[1]) : 1;
    StartGame(shell);
    // Start-up began stage 0; the long stage replaces it.
    currentStage = stage;
    StartStage(stage, nullptr);
    cameraJump = true;
    std::printf("bench_frame: stage %d, %ux%u, shadows %d (map %d), shaders %d/%d/%d, fps_compensation %d\n", stage,
                screenWidth, screenHeight, shadows ? 1 : 0, shadow_map_size, shaders ? 1 : 0, cg_shaders ? 1 : 0,
                adv_cg_shaders ? 1 : 0, fps_compensation ? 1 : 0);
    std::fflush(stdout);
    benchmark::RunSpecifiedBenchmarks();
    // Google Benchmark measures a first run to choose the iteration count: the repetitions are the last ones.
    if (gameFps.size() > 3)
        gameFps.erase(gameFps.begin(), gameFps.end() - 3);
    if (bareFps.size() > 3)
        bareFps.erase(bareFps.begin(), bareFps.end() - 3);
    const double game = Median(gameFps), bare = Median(bareFps);
    if (bare > 0)
        std::printf("bench_frame: median game %.1f FPS, bare engine loop %.1f FPS, ratio %.2f\n", game, bare,
                    game / bare);
    std::fflush(stdout);
    const int rc = ShutDownGame(shell);
    benchmark::Shutdown();
    return rc;
}
