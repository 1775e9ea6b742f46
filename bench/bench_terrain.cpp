// Draw cost of the terrain tiles: our terrain node (CHeightMapTerrainNode, stitched across tile
// borders and culled per patch) against the engine's own CTerrainSceneNode, on the same 3 x 3
// window of tiles of the long stage's height map, the same camera path, the same texture layers
// and the same levels of detail, in one run on one OpenGL device. Each iteration draws one
// whole lap of the camera path, so both sides time the same frames; the counters give the
// milliseconds and primitives per frame. Prints the ratio of the median frame times (ours /
// engine) at the end. Needs a display: bench/run_bench_terrain.sh runs it under a
// virtual one.
#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <vector>

#include "CHeightMap.h"
#include "CHeightMapTerrain.h"

using namespace irr;

namespace {

using Clock = std::chrono::steady_clock;

const u32 TILE_CELLS = 128;
const f32 CELL = 20.0f;
const f32 VSCALE = 0.3f;       // the long stage's vertical scale
const s32 LOD_SETTING = 17;    // the shipped LOD_distance
const char* const HEIGHT_MAP = "data/bigterrains/long_stage/heightmap.hmb";

struct SBench
{
    IrrlichtDevice* device = nullptr;
    video::IVideoDriver* driver = nullptr;
    scene::ISceneManager* smgr = nullptr;
    scene::ICameraSceneNode* camera = nullptr;
    CHeightMap* map = nullptr;
    core::array<scene::ITerrainSceneNode*> ours, engine;
    u32 firstTileX = 0, firstTileZ = 0;
    u32 frame = 0;
};

SBench bench;
std::vector<double> oursMs, engineMs;
double oursPrimitives = 0, enginePrimitives = 0;  // per frame over the timed laps

const u32 LAP_FRAMES = 2000;

//! The tiles' materials: the stage's tile texture on layer 0, the five detail textures on
//! layers 1 to 5 (the detail-map material shows layers 0 and 1), no lighting.
void SetLayers(scene::ITerrainSceneNode* node, video::ITexture* const* layers)
{
    node->setMaterialFlag(video::EMF_LIGHTING, false);
    node->setMaterialType(video::EMT_DETAIL_MAP);
    for (u32 k = 0; k < 6; ++k)
        node->setMaterialTexture(k, layers[k]);
    node->scaleTexture(1.0f, 128.0f);
    for (s32 i = 0; i < 5; ++i)
        node->overrideLODDistance(i, (f64)LOD_SETTING * 20.0 * (i / 2 + i + 1));
}

//! The engine's node over the same region: the heights as 32-bit floats, column-major, which is
//! how the engine's raw loader lays out its vertices (x outer, z inner).
scene::ITerrainSceneNode* EngineTile(u32 tx, u32 tz)
{
    const u32 n = TILE_CELLS + 1;
    std::vector<f32> heights(n * n);
    for (u32 i = 0; i < n; ++i)
        for (u32 j = 0; j < n; ++j)
            heights[i * n + j] = (f32)bench.map->getCellHeight((s32)(tx * TILE_CELLS + i), (s32)(tz * TILE_CELLS + j));
    io::IReadFile* file = bench.device->getFileSystem()->createMemoryReadFile(
        heights.data(), (s32)(heights.size() * sizeof(f32)), "terrain.raw", false);
    scene::ITerrainSceneNode* node = bench.smgr->addTerrainSceneNode(
        (io::IReadFile*)nullptr, nullptr, -1, core::vector3df(tx * TILE_CELLS * CELL, 0, tz * TILE_CELLS * CELL),
        core::vector3df(0, 0, 0), core::vector3df(CELL, VSCALE, CELL), video::SColor(255, 255, 255, 255), 5,
        scene::ETPS_17, 0, true);
    if (node)
        node->loadHeightMapRAW(file, 32, false, true, (s32)n, video::SColor(255, 255, 255, 255), 0);
    file->drop();
    return node;
}

bool MakeScene()
{
    if (!std::getenv("DISPLAY") || chdir(MARONT_SOURCE_DIR) != 0)
        return false;
    bench.device = createDevice(video::EDT_OPENGL, core::dimension2du(1024, 768));
    if (!bench.device)
        return false;
    bench.device->getLogger()->setLogLevel(ELL_NONE);
    bench.driver = bench.device->getVideoDriver();
    bench.smgr = bench.device->getSceneManager();
    bench.map = createHeightMap();
    if (!bench.map->loadBinary(HEIGHT_MAP, bench.device) || bench.map->getWidth() < 3 * TILE_CELLS + 1 ||
        bench.map->getHeight() < 3 * TILE_CELLS + 1)
        return false;
    // The 3 x 3 window around the map's middle tile.
    const u32 tilesX = (bench.map->getWidth() - 1) / TILE_CELLS, tilesZ = (bench.map->getHeight() - 1) / TILE_CELLS;
    bench.firstTileX = tilesX / 2 - 1;
    bench.firstTileZ = tilesZ / 2 - 1;

    video::ITexture* layers[6] = {bench.driver->getTexture("data/bigterrains/long_stage/texture.jpg")};
    for (u32 k = 0; k < 5; ++k)
    {
        char name[64];
        std::snprintf(name, sizeof name, "data/bigterrains/textures/detail%u.jpg", k);
        layers[k + 1] = bench.driver->getTexture(name);
    }
    for (u32 i = 0; i < 3; ++i)
        for (u32 j = 0; j < 3; ++j)
        {
            const u32 tx = bench.firstTileX + i, tz = bench.firstTileZ + j;
            scene::ITerrainSceneNode* mine = addTerrainSceneNodeFromHeightMap(
                bench.smgr, bench.map, nullptr, -1, core::vector3df(tx * TILE_CELLS * CELL, 0, tz * TILE_CELLS * CELL),
                core::vector3df(0, 0, 0), core::vector3df(CELL, VSCALE, CELL), video::SColor(255, 255, 255, 255), 5,
                scene::ETPS_17, 0, false, (s32)(tx * TILE_CELLS), (s32)(tz * TILE_CELLS), TILE_CELLS + 1);
            scene::ITerrainSceneNode* theirs = EngineTile(tx, tz);
            if (!mine || !theirs)
                return false;
            SetLayers(mine, layers);
            SetLayers(theirs, layers);
            bench.ours.push_back(mine);
            bench.engine.push_back(theirs);
        }
    // Link the neighbours as tile streaming does.
    for (u32 i = 0; i < 3; ++i)
        for (u32 j = 0; j < 3; ++j)
        {
            CHeightMapTerrainNode* node = static_cast<CHeightMapTerrainNode*>(bench.ours[i * 3 + j]);
            if (i + 1 < 3)
                node->setNeighbour(ETNS_PLUS_X, static_cast<CHeightMapTerrainNode*>(bench.ours[(i + 1) * 3 + j]));
            if (j + 1 < 3)
                node->setNeighbour(ETNS_PLUS_Z, static_cast<CHeightMapTerrainNode*>(bench.ours[i * 3 + j + 1]));
        }
    bench.camera = bench.smgr->addCameraSceneNode();
    bench.camera->setFarValue(6000.0f);
    return true;
}

//! The camera path: a lap of a circle of 1600 units round the middle tile's centre, LAP_FRAMES
//! frames a lap, 6 units above the ground (a chase camera's height), looking along the path and
//! a little down. The same frame number gives the same view on both sides.
void PlaceCamera(u32 frame)
{
    const f32 tile = TILE_CELLS * CELL;
    const f32 cx = (bench.firstTileX + 1.5f) * tile, cz = (bench.firstTileZ + 1.5f) * tile;
    const f32 a = (f32)(frame % LAP_FRAMES) / (f32)LAP_FRAMES * 2.0f * core::PI;
    const f32 r = 1600.0f;
    const core::vector3df p(cx + r * std::cos(a), 0, cz + r * std::sin(a));
    const core::vector3df ahead(cx + r * std::cos(a + 0.05f), 0, cz + r * std::sin(a + 0.05f));
    scene::ITerrainSceneNode* middle = bench.ours[4];
    auto ground = [&](const core::vector3df& q) {
        for (u32 k = 0; k < bench.ours.size(); ++k)
        {
            const f32 h = bench.ours[k]->getHeight(q.X, q.Z);
            if (h > -1e30f)
                return h;
        }
        return getTerrainHeight(middle, q.X, q.Z);
    };
    bench.camera->setPosition(core::vector3df(p.X, ground(p) + 6.0f, p.Z));
    bench.camera->setTarget(core::vector3df(ahead.X, ground(ahead) + 2.0f, ahead.Z));
}

void Show(bool ourNodes)
{
    for (u32 k = 0; k < bench.ours.size(); ++k)
    {
        bench.ours[k]->setVisible(ourNodes);
        bench.engine[k]->setVisible(!ourNodes);
    }
}

//! Whole laps, one an iteration.
void DrawLaps(benchmark::State& st, bool ourNodes, std::vector<double>& msPerFrame, double& primitivesPerFrame)
{
    if (!bench.device)
    {
        st.SkipWithError("no OpenGL device or no height map");
        return;
    }
    Show(ourNodes);
    double primitives = 0, frames = 0;
    const Clock::time_point start = Clock::now();
    for (auto _ : st)
        for (u32 frame = 0; frame < LAP_FRAMES; ++frame)
        {
            PlaceCamera(frame);
            bench.device->run();
            bench.driver->beginScene(true, true, video::SColor(255, 120, 160, 220));
            bench.smgr->drawAll();
            bench.driver->endScene();
            primitives += bench.driver->getPrimitiveCountDrawn();
            ++frames;
        }
    const double s = std::chrono::duration<double>(Clock::now() - start).count();
    if (frames > 0)
    {
        msPerFrame.push_back(s * 1000.0 / frames);
        primitivesPerFrame = primitives / frames;
        st.counters["ms_per_frame"] = msPerFrame.back();
        st.counters["primitives"] = primitivesPerFrame;
    }
}

void BM_OurTerrainNode(benchmark::State& st) { DrawLaps(st, true, oursMs, oursPrimitives); }
void BM_EngineTerrainNode(benchmark::State& st) { DrawLaps(st, false, engineMs, enginePrimitives); }

BENCHMARK(BM_OurTerrainNode)->UseRealTime()->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineTerrainNode)->UseRealTime()->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond);

double Median(std::vector<double> v)
{
    if (v.empty())
        return 0.0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

//! With BENCH_TERRAIN_SHOTS set to a folder: the first frame of the path from both sides, as
//! bench_terrain_ours.png and bench_terrain_engine.png there.
void SaveShots()
{
    const char* dir = std::getenv("BENCH_TERRAIN_SHOTS");
    if (!dir)
        return;
    const u32 w = 1024, h = 768;
    std::vector<u8> pixels(w * h * 4);
    for (int side = 0; side < 2; ++side)
    {
        Show(side == 0);
        PlaceCamera(0);
        bench.driver->beginScene(true, true, video::SColor(255, 120, 160, 220));
        bench.smgr->drawAll();
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, (GLsizei)w, (GLsizei)h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        bench.driver->endScene();
        video::IImage* image = bench.driver->createImage(video::ECF_A8R8G8B8, core::dimension2du(w, h));
        for (u32 y = 0; y < h; ++y)
            for (u32 x = 0; x < w; ++x)
            {
                const u8* p = &pixels[(y * w + x) * 4];
                image->setPixel(x, h - 1 - y, video::SColor(255, p[0], p[1], p[2]));
            }
        char path[1024];
        std::snprintf(path, sizeof path, "%s/bench_terrain_%s.png", dir, side == 0 ? "ours" : "engine");
        bench.driver->writeImageToFile(image, path);
        image->drop();
    }
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (!MakeScene())
    {
        std::puts("bench_terrain: needs a display and the generated data; run bench/run_bench_terrain.sh");
        if (bench.device)
            bench.device->drop();
        return 0;
    }
    std::printf("bench_terrain: 3 x 3 tiles from (%u, %u) of %s, 1024x768, patch 17, 5 levels, LOD_distance %d\n",
                bench.firstTileX, bench.firstTileZ, HEIGHT_MAP, LOD_SETTING);
    std::fflush(stdout);
    SaveShots();
    benchmark::RunSpecifiedBenchmarks();
    const double o = Median(oursMs), e = Median(engineMs);
    if (e > 0)
        std::printf("bench_terrain: median ours %.2f ms/frame, engine %.2f ms/frame; primitives per frame over a "
                    "lap ours %.0f, engine %.0f; ratio %.2f\n",
                    o, e, oursPrimitives, enginePrimitives, o / e);
    bench.map->drop();
    bench.device->drop();
    return 0;
}
