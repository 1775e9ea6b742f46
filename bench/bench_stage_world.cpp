// The stage world's streaming costs.
//
// 1. Building one terrain tile: the worker share (height field, texture pixels, ocean mesh,
//    random objects) and the main-thread share (terrain node, texture, ocean node, body,
//    floating-origin entries), against a bare engine terrain node plus a Bullet height field of
//    the same 129 x 129 cells, in the same run.
// 2. A camera driving across a long synthetic stage (no roads, no objects) and across the
//    generated long stage (roads, objects) with `use_threads` on and off: the longest and the
//    median main-thread time of the stage updates (origin, tile window, visibility, hand-out and
//    take-over), by what the frame carried, and of whole frames (the same plus drawing the scene
//    on the null driver).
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
#include "real_time_collector.h"
#include "../tests/stage_types.h"
#include "shell/base/MapReaderThread.h"
#include "shell/base/settings.h"
#include "world/BigTerrain.h"
#include "world/OffsetManager.h"
#include "world/SmallTerrain.h"
#include "world/MyRoad.h"
#include "world/map_objects.h"
#include "world/pools.h"

#include <unistd.h>

using namespace irr;

namespace
{
// Paths of one generated stage: dir is the temporary folder that holds all its files, and file is
// the stage.txt inside it. Both stay empty in an Env that borrows its stage.
struct Stage
{
    std::string dir, file;
};

// Writes a complete stage of tiles x tiles terrain tiles to a new temporary folder and returns its
// paths. The caller must remove the folder; ~Env does so for the stages it owns.
Stage WriteStage(IrrlichtDevice* device, u32 tiles)
{
    Stage s;
    // mkdtemp replaces the X characters in place, so the template has to be a writable array and
    // not a pointer to a literal.
    char tmpl[] = "/tmp/maront_bench_stage_XXXXXX";
    s.dir = mkdtemp(tmpl);
    // Neighbouring tiles share their border samples, hence one extra row and column: 3 tiles give
    // 385 samples a side, 12 give 1537.
    const u32 n = tiles * 128 + 1;
    CHeightMap* map = createHeightMap();
    map->create(n, n);
    // The two waves keep the raw heights between 400 - 340 = 60 and 400 + 340 = 740, so the cast
    // to u16 never sees a negative value. Scaled by 0.3 that is 18 to 222, which puts the lowest
    // ground below the water height of 30.3 written further down.
    for (u32 r = 0; r < n; ++r)
        for (u32 c = 0; c < n; ++c)
            map->setCellHeight((s32)c, (s32)r,
                               (u16)(400.0 + 300.0 * std::sin(c * 0.013) * std::cos(r * 0.017) +
                                     40.0 * std::sin(c * 0.21 + r * 0.13)));
    map->saveBinary((s.dir + "/hm.hmb").c_str());
    map->drop();
    video::IVideoDriver* driver = device->getVideoDriver();
    // One pixel per cell, not per sample, so n - 1 a side: 384 for 3 tiles. One plain image serves
    // for all three texture files.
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
    // The first line gives 128 cells of 20 units, so a tile is 2560 units wide; Drive's route in
    // main relies on that width. The lines are written without keys until "speed:", so their order
    // matters.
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

// A device, a physics world and a stage to measure on, either built here from a generated stage or
// borrowed from a RealStage. The owned flag decides whether the destructor tears anything down.
struct Env
{
    IrrlichtDevice* device = nullptr;
    NewtonWorld* world = nullptr;
    BigTerrain* stage = nullptr;
    Stage files;
    OffsetManager* previousManager = nullptr;
    OffsetManager* manager = nullptr;

    bool owned = true;

    //! Borrows a world built elsewhere.
    Env(u32, IrrlichtDevice* d, NewtonWorld* w, BigTerrain* s)
        : device(d), world(w), stage(s), owned(false)
    {
    }
    // Builds everything from nothing. The new OffsetManager goes into the global before the stage
    // is constructed, so that whatever the stage registers lands in this one, and the previous
    // manager is kept for the destructor.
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
        if (!owned)
            return;
        // The stage goes first, while the offset manager, physics world and device it was built
        // with still exist. The device is dropped last of these, and then the folder is deleted.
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

// Builds the shared 3 x 3 stage on first use, so a run whose filter leaves out the tile benchmarks
// never pays for it. The benchmarks call this before their timed loop, which keeps the build out
// of their times.
Env& TileEnv()
{
    if (!tileEnv)
        tileEnv = new Env(3);
    return *tileEnv;
}

// Builds tile (tx, tz) from the stage's own maps and lists, outside the stage's tile window. The
// caller owns the result and deletes it. The constructor does the worker's part; TakeOver does the
// main thread's.
SmallTerrain* NewTile(Env& e, int tx, int tz)
{
    BigTerrain* s = e.stage;
    return new SmallTerrain(s->heightmap, s->textureMap, s->detailTextures, s->shadowTexture,
                            s->smgr, s->driver, s->world, nullptr, tx, tz, s, s->randomObjects,
                            density_objects, &s->roads, s->vscale, s->waterHeight);
}

// The engine's own terrain node, filled from 32-bit float values of the same region.
scene::ITerrainSceneNode* EngineTerrainNode(scene::ISceneManager* smgr, const CHeightMap& map,
                                            s32 firstColumn, s32 firstRow)
{
    // The file is null here, and the last argument makes the engine create the node even without
    // heights; loadHeightMapRAW fills it below.
    scene::ITerrainSceneNode* node = smgr->addTerrainSceneNode(
        (io::IReadFile*)0, nullptr, -1, core::vector3df(2560, 0, 2560), core::vector3df(),
        core::vector3df(20, 0.3f, 20), video::SColor(0xFFFFFFFF), 5, scene::ETPS_17, 0, true);
    core::array<f32> values;
    getHeightMapRegion(map, firstColumn, firstRow, 129, values);
    // The memory file only borrows the array's buffer (the false argument), so values must live
    // until the load is done. The load then reads 32-bit values, not signed integers but floats,
    // 129 a side.
    io::IReadFile* file = smgr->getFileSystem()->createMemoryReadFile(
        values.pointer(), (s32)(values.size() * sizeof(f32)), "region", false);
    node->loadHeightMapRAW(file, 32, false, true, 129, video::SColor(0xFFFFFFFF), 0);
    file->drop();
    return node;
}

// The baseline for both tile ratios. It covers cells 128 to 256 on both axes, the same ground as
// tile (1, 1) in the other two benchmarks.
void BM_TileBare(benchmark::State& state)
{
    Env& e = TileEnv();
    // Bullet's height field keeps a pointer to these values instead of copying them, so the vector
    // must outlive the shape. Outside the loop it is also allocated just once, untimed.
    std::vector<float> heights(129 * 129);
    for (auto _ : state)
    {
        scene::ITerrainSceneNode* node =
            EngineTerrainNode(e.device->getSceneManager(), *e.stage->heightmap, 128, 128);
        for (int z = 0; z < 129; ++z)
            for (int x = 0; x < 129; ++x)
                heights[z * 129 + x] = e.stage->heightmap->getCellHeight(128 + x, 128 + z) * 0.3f;
        // The heights are already multiplied by 0.3, so the height scale is 1 and the local
        // scaling stretches only x and z to 20 units a cell. The upper bound is the largest 16-bit
        // height times 0.3.
        btHeightfieldTerrainShape* shape = new btHeightfieldTerrainShape(
            129, 129, heights.data(), 1.0f, 0.0f, 65535.0f * 0.3f, 1, PHY_FLOAT, false);
        shape->setLocalScaling(btVector3(20, 1, 20));
        // Mass 0 makes the body static. It is not added to any world, so only its creation and
        // deletion are measured.
        btRigidBody* body = new btRigidBody(0.0f, nullptr, shape);
        benchmark::DoNotOptimize(body);
        delete body;
        delete shape;
        node->remove();
    }
}

// Times the SmallTerrain constructor alone. The tile is deleted with the clock paused and is never
// taken over.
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

// Times TakeOver alone: building the tile and deleting it both happen with the clock paused.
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

// main looks the results up by these exact names and divides one by another, so all three need the
// same unit. Options that add a suffix to the name, such as arguments, would make the lookup miss.
BENCHMARK(BM_TileBare)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TileWorkerShare)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TileMainShare)->Unit(benchmark::kMicrosecond);

// Times in milliseconds from one drive. moves and takeOvers count frames, not tiles: a frame that
// takes over two tiles adds one.
struct DriveResult
{
    double updateMedian = 0, updateMax = 0, frameMedian = 0, frameMax = 0;
    double moveMax = 0, takeOverMax = 0, otherMax = 0;  //!< longest update by what it carried
    u32 frames = 0, moves = 0, takeOvers = 0;
};

// Takes a copy, so the caller's frame order survives the sort. With an even count it returns the
// upper of the two middle values: 1, 2, 3, 4 gives 3.
double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// Counts the tiles whose main-thread part is done; empty slots and tiles still waiting are passed
// over. It scans the whole stage, so Drive calls it outside the timed spans.
u32 TakenOverTiles(BigTerrain* stage)
{
    u32 n = 0;
    for (u32 k = 0; k < stage->tilesX * stage->tilesZ; ++k)
    {
        SmallTerrain* t = stage->tiles[k].load();
        if (t && t->IsTakenOver())
            ++n;
    }
    return n;
}

// Drives the camera in a straight line from (x0, z0) to (x1, z1), 5 units a frame, after the
// synchronous start window, as the frame loop does: origin, stage update, hand-out and take-over
// (the stage update timed), then drawing the scene on the null driver (the whole frame timed).
DriveResult Drive(Env& e, bool threads, float x0, float z0, float x1, float z1)
{
    use_threads = threads;
    if (threads)
        mapReaderThread = new CMapReaderThread(e.device);
    scene::ISceneManager* smgr = e.device->getSceneManager();
    scene::ICameraSceneNode* cam = smgr->addCameraSceneNode();
    offsetManager->UpdateOffset(core::vector3df(x0, 0, z0), true);
    // Loads the start window synchronously, before the clock is first read, so the first timed
    // frame does not carry it.
    e.stage->Update(x0, z0, density_objects, true, false);
    std::vector<double> updates, frames;
    DriveResult r;
    const float length = core::vector2df(x1 - x0, z1 - z0).getLength();
    const u32 steps = (u32)(length / 5.0f);
    using clock = std::chrono::steady_clock;
    // Both ends are included. The synthetic route is 11 * 2560 = 28160 units, giving 5632 steps
    // and 5633 frames. A route shorter than 5 units has no steps and draws one frame at its end.
    for (u32 i = 0; i <= steps; ++i)
    {
        const float f = steps ? (float)i / (float)steps : 1.0f;
        const float x = x0 + (x1 - x0) * f, z = z0 + (z1 - z0) * f;
        // The window's centre and the tile count are noted before the update, so that the
        // comparison after the frame can tell what the update did.
        const int tileX = e.stage->currentTileX, tileZ = e.stage->currentTileZ;
        const u32 before = TakenOverTiles(e.stage);
        const auto t0 = clock::now();
        offsetManager->UpdateOffset(core::vector3df(x, 0, z), false);
        e.stage->Update(x, z, density_objects, false, false);
        e.stage->PumpLoadRequests();
        const auto t1 = clock::now();
        const core::vector3df off = offsetManager->GetOffset();
        // The scene is drawn relative to the floating origin, so the offset is subtracted from x
        // and z, while GetHeight is asked with the full stage coordinates.
        cam->setPosition(core::vector3df(x - off.X, e.stage->GetHeight(x, z) + 3.0f, z - off.Z));
        cam->setTarget(core::vector3df(x - off.X + (x1 - x0) * 0.01f, e.stage->GetHeight(x, z),
                                       z - off.Z + (z1 - z0) * 0.01f));
        e.device->getVideoDriver()->beginScene(true, true, video::SColor(0));
        smgr->drawAll();
        e.device->getVideoDriver()->endScene();
        const auto t2 = clock::now();
        const double u = std::chrono::duration<double, std::milli>(t1 - t0).count();
        updates.push_back(u);
        frames.push_back(std::chrono::duration<double, std::milli>(t2 - t0).count());
        const bool moved = tileX != e.stage->currentTileX || tileZ != e.stage->currentTileZ;
        const bool tookOver = TakenOverTiles(e.stage) > before;
        r.moves += moved;
        r.takeOvers += tookOver;
        // A frame that both moved the window and took over a tile raises both counters, but its
        // time goes to moveMax only.
        double& slot = moved ? r.moveMax : (tookOver ? r.takeOverMax : r.otherMax);
        slot = std::max(slot, u);
    }
    // The reader thread must be finished before the caller destroys the stage it loads for.
    // Clearing the global also lets the next drive without threads start with none.
    if (mapReaderThread)
    {
        mapReaderThread->DropJobsAndWait(nullptr);
        mapReaderThread->Stop();
        delete mapReaderThread;
        mapReaderThread = nullptr;
    }
    cam->remove();
    use_threads = false;
    r.frames = (u32)updates.size();
    r.updateMedian = Median(updates);
    // The loop runs at least once, so neither vector is empty and the iterators can be
    // dereferenced.
    r.updateMax = *std::max_element(updates.begin(), updates.end());
    r.frameMedian = Median(frames);
    r.frameMax = *std::max_element(frames.begin(), frames.end());
    return r;
}

void Print(const char* what, bool threads, const DriveResult& r)
{
    std::printf("\ncamera across %s, use_threads %s (%u frames, %u window moves, %u take-overs):\n",
                what, threads ? "on" : "off", r.frames, r.moves, r.takeOvers);
    std::printf("  stage update: median %.4f ms, longest %.3f ms (window move %.3f, take-over "
                "%.3f, other %.3f)\n",
                r.updateMedian, r.updateMax, r.moveMax, r.takeOverMax, r.otherMax);
    std::printf("  whole frame:  median %.4f ms, longest %.3f ms\n", r.frameMedian, r.frameMax);
    std::printf("  longest stage update / median frame = %.2f (goal <= 2 with use_threads)\n",
                r.updateMax / r.frameMedian);
}

// The generated long stage with its roads, objects and type lists, read from the game's folder.
struct RealStage
{
    IrrlichtDevice* device = nullptr;
    NewtonWorld* world = nullptr;
    BigTerrain* stage = nullptr;
    OffsetManager* previousManager = nullptr;
    std::string cwd;

    // Tests full paths, so it works from any working directory and before any RealStage exists.
    static bool Present()
    {
        return access(MARONT_SOURCE_DIR "/data/bigterrains/long_stage/stage.txt", R_OK) == 0 &&
               access(MARONT_SOURCE_DIR "/data/roads/road_types.txt", R_OK) == 0;
    }
    RealStage()
    {
        char buf[4096];
        // The stage and type lists are opened by paths relative to the source folder, so the
        // constructor changes directory and remembers the old one for the destructor.
        cwd = getcwd(buf, sizeof buf) ? buf : ".";
        if (chdir(MARONT_SOURCE_DIR) != 0)
            return;
        device = createDevice(video::EDT_NULL);
        device->getLogger()->setLogLevel(ELL_NONE);
        scene::ISceneManager* smgr = device->getSceneManager();
        video::IVideoDriver* driver = device->getVideoDriver();
        world = NewtonCreate(nullptr, nullptr);
        previousManager = offsetManager;
        offsetManager = new OffsetManager();
        // The type lists are read before the stage that uses them is built, and released only
        // after it is deleted.
        ReadStageTypes(device, smgr, driver, world);
        stage = new BigTerrain("data/bigterrains/long_stage/stage.txt", device, smgr, driver,
                               world, 1000, 1000, nullptr, nullptr, 0);
    }
    ~RealStage()
    {
        delete stage;
        ReleaseStageTypes();
        offsetManager->Clear();
        delete offsetManager;
        offsetManager = previousManager;
        if (world)
            NewtonDestroy(world);
        if (device)
            device->drop();
        if (chdir(cwd.c_str()) != 0)
            std::printf("could not return to %s\n", cwd.c_str());
    }
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    CRealTimeCollector reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Frees the tile stage before the drives, which also puts back the previous offset manager
    // before the next Env saves and replaces it.
    delete tileEnv;
    tileEnv = nullptr;
    // A benchmark left out by a filter has no entry, so the lookup gives 0 and the ratios are
    // skipped instead of dividing by zero.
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
        // A fresh stage for each mode, so the second drive cannot profit from tiles the first one
        // loaded. The route runs from x = 1300 in the first tile to 29460 in the twelfth.
        Env e(tiles);
        const DriveResult r = Drive(e, threads, 1300.0f, 1300.0f, (tiles - 1) * 2560.0f + 1300.0f,
                                    1300.0f);
        Print("12 tiles of a synthetic stage", threads, r);
    }
    if (RealStage::Present())
        for (bool threads : {false, true})
        {
            RealStage real;
            if (!real.stage || !real.stage->IsComplete())
                break;
            // Borrows from real, and the 0 is ignored. Being declared later, it is destroyed first
            // and leaves the teardown to RealStage.
            Env e(0, real.device, real.world, real.stage);
            const core::vector3df a = real.stage->startPos, b = real.stage->endPos;
            const DriveResult r = Drive(e, threads, a.X, a.Z, b.X, b.Z);
            Print("the long stage, start to end", threads, r);
        }
    benchmark::Shutdown();
    return 0;
}
