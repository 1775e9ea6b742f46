// The stage world's streaming costs.
//
// 1. Building one terrain tile: the worker share (height field, texture pixels, ocean mesh,
//    random objects) and the main-thread share (terrain node, texture, ocean node, body,
//    floating-origin entries), against a bare engine terrain node plus a Bullet height field of
//    the same 129 x 129 cells, in the same run.
// 2. A camera driving across a long stage with `use_threads` on and off: the longest and the
//    median main-thread time of the stage updates (origin, tile window, hand-out and take-over)
//    and of whole frames (the same plus drawing the scene on the null driver).
#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include <irrlicht.h>

#include "CHeightMap.h"
#include "CHeightMapTerrain.h"
#include "Newton.h"
#include "shell/MapReaderThread.h"
#include "shell/settings.h"
#include "world/BigTerrain.h"
#include "world/OffsetManager.h"
#include "world/SmallTerrain.h"

using namespace irr;

namespace
{
struct Stage
{
    std::string dir, file;
};

Stage WriteStage(IrrlichtDevice* device, u32 tiles)
{
    Stage s;
    char tmpl[] = "/tmp/maront_bench_stage_XXXXXX";
    s.dir = mkdtemp(tmpl);
    const u32 n = tiles * 128 + 1;
    CHeightMap* map = createHeightMap();
    map->create(n, n);
    for (u32 r = 0; r < n; ++r)
        for (u32 c = 0; c < n; ++c)
            map->setCellHeight((s32)c, (s32)r,
                               (u16)(400.0 + 300.0 * std::sin(c * 0.013) * std::cos(r * 0.017) +
                                     40.0 * std::sin(c * 0.21 + r * 0.13)));
    map->saveBinary((s.dir + "/hm.hmb").c_str());
    map->drop();
    video::IVideoDriver* driver = device->getVideoDriver();
    video::IImage* img = driver->createImage(video::ECF_R8G8B8, core::dimension2du(n - 1, n - 1));
    img->fill(video::SColor(255, 120, 160, 80));
    driver->writeImageToFile(img, (s.dir + "/tm.png").c_str());
    driver->writeImageToFile(img, (s.dir + "/tm_ns.png").c_str());
    driver->writeImageToFile(img, (s.dir + "/dm.png").c_str());
    img->drop();
    FILE* f = std::fopen((s.dir + "/roads.txt").c_str(), "w");
    std::fprintf(f, "num_of_roads: 0\n");
    std::fclose(f);
    f = std::fopen((s.dir + "/objects.txt").c_str(), "w");
    std::fclose(f);
    s.file = s.dir + "/stage.txt";
    f = std::fopen(s.file.c_str(), "w");
    const char* d = s.dir.c_str();
    std::fprintf(f, "128 x 20\n%s/hm.hmb\n%s/dm.png\n%s/tm.png\n", d, d, d);
    for (int i = 0; i < 5; ++i)
        std::fprintf(f, "d%d.jpg\n", i);
    std::fprintf(f, "sky.jpg\n%s/roads.txt\n%s/objects.txt\nr.wav\nl.wav\ns.wav\n", d, d);
    std::fprintf(f, "speed: 60\nfriction_multi: 0.8\nvscale: 0.3\nwater_height: 30.3\n"
                    "start_pos: 1300 1300\nstart_offset: 0 0\nstart_rot: 0 0 0\n"
                    "end_pos: 30000 30000\nmap_up: 0 0\nmap_down: 512 512\nmap_texture: m.png\n");
    std::fclose(f);
    return s;
}

struct Env
{
    IrrlichtDevice* device = nullptr;
    NewtonWorld* world = nullptr;
    BigTerrain* stage = nullptr;
    Stage files;
    OffsetManager* previousManager = nullptr;
    OffsetManager* manager = nullptr;

    explicit Env(u32 tiles)
    {
        device = createDevice(video::EDT_NULL);
        device->getLogger()->setLogLevel(ELL_NONE);
        world = NewtonCreate(nullptr, nullptr);
        previousManager = offsetManager;
        manager = new OffsetManager();
        offsetManager = manager;
        files = WriteStage(device, tiles);
        stage = new BigTerrain(files.file.c_str(), device, device->getSceneManager(),
                               device->getVideoDriver(), world, 1000, 1000, nullptr, nullptr, 0);
    }
    ~Env()
    {
        delete stage;
        manager->Clear();
        delete manager;
        offsetManager = previousManager;
        NewtonDestroy(world);
        device->drop();
        const std::string cmd = "rm -rf '" + files.dir + "'";
        if (std::system(cmd.c_str()) != 0)
            std::printf("could not remove %s\n", files.dir.c_str());
    }
};

Env* tileEnv = nullptr;

Env& TileEnv()
{
    if (!tileEnv)
        tileEnv = new Env(3);
    return *tileEnv;
}

SmallTerrain* NewTile(Env& e, int tx, int tz)
{
    BigTerrain* s = e.stage;
    return new SmallTerrain(s->heightmap, s->textureMap, s->detailTextures, s->shadowTexture,
                            s->smgr, s->driver, s->world, nullptr, tx, tz, s, s->randomObjects,
                            density_objects, &s->roads, s->vscale, s->waterHeight);
}

void BM_TileBare(benchmark::State& state)
{
    Env& e = TileEnv();
    std::vector<float> heights(129 * 129);
    for (auto _ : state)
    {
        scene::ITerrainSceneNode* node = addTerrainSceneNodeFromHeightMap(
            e.device->getSceneManager(), e.stage->heightmap, nullptr, -1,
            core::vector3df(2560, 0, 2560), core::vector3df(), core::vector3df(20, 0.3f, 20),
            video::SColor(0xFFFFFFFF), 5, scene::ETPS_17, 0, false, 128, 128, 129);
        for (int z = 0; z < 129; ++z)
            for (int x = 0; x < 129; ++x)
                heights[z * 129 + x] = e.stage->heightmap->getCellHeight(128 + x, 128 + z) * 0.3f;
        btHeightfieldTerrainShape* shape = new btHeightfieldTerrainShape(
            129, 129, heights.data(), 1.0f, 0.0f, 65535.0f * 0.3f, 1, PHY_FLOAT, false);
        shape->setLocalScaling(btVector3(20, 1, 20));
        btRigidBody* body = new btRigidBody(0.0f, nullptr, shape);
        benchmark::DoNotOptimize(body);
        delete body;
        delete shape;
        node->remove();
    }
}

void BM_TileWorkerShare(benchmark::State& state)
{
    Env& e = TileEnv();
    for (auto _ : state)
    {
        SmallTerrain* t = NewTile(e, 1, 1);
        state.PauseTiming();
        delete t;
        state.ResumeTiming();
    }
}

void BM_TileMainShare(benchmark::State& state)
{
    Env& e = TileEnv();
    for (auto _ : state)
    {
        state.PauseTiming();
        SmallTerrain* t = NewTile(e, 1, 1);
        state.ResumeTiming();
        t->TakeOver();
        state.PauseTiming();
        delete t;
        state.ResumeTiming();
    }
}

BENCHMARK(BM_TileBare)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TileWorkerShare)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TileMainShare)->Unit(benchmark::kMicrosecond);

struct DriveResult
{
    double updateMedian, updateMax, frameMedian, frameMax;
};

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// Drives across the stage from tile (0, 0) to tile (tiles - 1, 0) along z = 1300, 5 units a
// frame, after the synchronous start window.
DriveResult Drive(bool threads, u32 tiles)
{
    Env e(tiles);
    use_threads = threads;
    if (threads)
        mapReaderThread = new CMapReaderThread(e.device);
    scene::ISceneManager* smgr = e.device->getSceneManager();
    scene::ICameraSceneNode* cam = smgr->addCameraSceneNode();
    float x = 1300.0f;
    const float z = 1300.0f;
    offsetManager->UpdateOffset(core::vector3df(x, 0, z), true);
    e.stage->Update(x, z, density_objects, true, false);
    std::vector<double> updates, frames;
    const float end = (tiles - 1) * 2560.0f + 1300.0f;
    using clock = std::chrono::steady_clock;
    for (; x < end; x += 5.0f)
    {
        const auto t0 = clock::now();
        offsetManager->UpdateOffset(core::vector3df(x, 0, z), false);
        e.stage->Update(x, z, density_objects, false, false);
        e.stage->PumpLoadRequests();
        const auto t1 = clock::now();
        const core::vector3df off = offsetManager->GetOffset();
        cam->setPosition(core::vector3df(x - off.X, e.stage->GetHeight(x, z) + 3.0f, z - off.Z));
        cam->setTarget(core::vector3df(x - off.X + 100.0f, 0.0f, z - off.Z));
        e.device->getVideoDriver()->beginScene(true, true, video::SColor(0));
        smgr->drawAll();
        e.device->getVideoDriver()->endScene();
        const auto t2 = clock::now();
        updates.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        frames.push_back(std::chrono::duration<double, std::milli>(t2 - t0).count());
    }
    if (mapReaderThread)
    {
        mapReaderThread->DropJobsAndWait(nullptr);
        mapReaderThread->Stop();
        delete mapReaderThread;
        mapReaderThread = nullptr;
    }
    cam->remove();
    use_threads = false;
    return {Median(updates), *std::max_element(updates.begin(), updates.end()), Median(frames),
            *std::max_element(frames.begin(), frames.end())};
}

class Collect : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs)
            times[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    Collect reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    delete tileEnv;
    tileEnv = nullptr;
    const double bare = reporter.times["BM_TileBare"];
    if (bare > 0.0)
    {
        std::printf("\ntile build: main-thread share / bare baseline = %.2f (goal <= 1.5)\n",
                    reporter.times["BM_TileMainShare"] / bare);
        std::printf("tile build: worker share / bare baseline = %.2f\n",
                    reporter.times["BM_TileWorkerShare"] / bare);
    }

    const u32 tiles = 12;
    for (bool threads : {false, true})
    {
        const DriveResult r = Drive(threads, tiles);
        std::printf("\ncamera across %u tiles, use_threads %s:\n", tiles, threads ? "on" : "off");
        std::printf("  stage update: median %.3f ms, longest %.3f ms, longest / median %.1f\n",
                    r.updateMedian, r.updateMax, r.updateMax / r.updateMedian);
        std::printf("  whole frame:  median %.3f ms, longest %.3f ms, longest / median %.2f "
                    "(goal <= 2 with use_threads)\n",
                    r.frameMedian, r.frameMax, r.frameMax / r.frameMedian);
    }
    benchmark::Shutdown();
    return 0;
}
