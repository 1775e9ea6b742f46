// Terrain tiles and tile streaming: heights against the physics ground, the window move, the
// request queue, and streaming on the map-reader thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ostream>
#include <cmath>
#include <cstdlib>
#include <set>
#include <thread>
#include <tuple>
#include <vector>

#include "os_message_box.h"
#include "shell/base/MapReaderThread.h"
#include "shell/base/fatal_error.h"
#include "shell/base/settings.h"
#include "stage_fixture.h"
#include "world/SmallTerrain.h"

using namespace irr;
using stage_test::StageTest;

namespace
{
int LoadedCount(BigTerrain* w)
{
    int n = 0;
    for (u32 i = 0; i < w->tilesX; ++i)
        for (u32 j = 0; j < w->tilesZ; ++j)
            n += w->GetTile(i, j) != nullptr;
    return n;
}

bool ListHolds(BigTerrain* w, u32 tx, u32 tz)
{
    OsLock lock(w->tileListLock);
    for (u32 i = 0; i < w->smallTerrainsForUpdate.size(); ++i)
        if (w->smallTerrainsForUpdate[i]->tileX == (int)tx &&
            w->smallTerrainsForUpdate[i]->tileZ == (int)tz)
            return true;
    return false;
}

//! Expected height at a cell corner: the map is flipped on reading, so row r is file row h-1-r.
float CornerHeight(BigTerrain* w, int c, int r)
{
    const int h = (int)w->tilesZ * 128 + 1;
    return stage_test::FileHeight(c, h - 1 - r) * 0.3f;
}
} // namespace

class StreamTiles : public StageTest
{
};

TEST_F(StreamTiles, GetHeightMatchesThePhysicsGroundInsideAndAtTileBorders)
{
    BigTerrain* w = MakeWorld(3, 3);
    ASSERT_TRUE(w->IsComplete());
    EXPECT_EQ(w->tilesX, 3u);
    // The origin in tile (1, 1): nodes and bodies stand in the shifted frame.
    offsetManager->UpdateOffset(core::vector3df(3000, 0, 3000), true);
    w->LoadTileWindow(1, 1, 0, false);
    EXPECT_EQ(LoadedCount(w), 9);

    // Cell corners read the map exactly.
    EXPECT_NEAR(w->GetHeight(0.0f, 0.0f), CornerHeight(w, 0, 0), 1e-3f);
    EXPECT_NEAR(w->GetHeight(2560.0f, 2560.0f), CornerHeight(w, 128, 128), 1e-3f);
    EXPECT_NEAR(w->GetHeight(4000.0f, 1000.0f), CornerHeight(w, 200, 50), 1e-3f);

    // Inside cells, on both sides of every tile border, the visible ground is the physical one.
    const float xs[] = {13.7f, 1234.5f, 2559.9f, 2560.0f, 2560.1f, 5119.9f, 5120.0f, 5120.3f,
                        6000.2f, 7679.0f};
    for (float x : xs)
        for (float z : {7.3f, 2559.95f, 2560.05f, 4444.4f, 5120.0f, 7600.6f})
        {
            const float ray = RayHeight(x, z);
            EXPECT_NEAR(w->GetHeight(x, z), ray, 0.02f) << x << ", " << z;
        }
    delete w;
}

TEST_F(StreamTiles, GetHeightIsZeroOutsideTheMapAndInUnloadedTiles)
{
    BigTerrain* w = MakeWorld(3, 2);
    w->LoadTileWindow(0, 0, 0, false);
    EXPECT_EQ(LoadedCount(w), 4);  // the window is cut at the map's corner
    EXPECT_GT(w->GetHeight(100.0f, 100.0f), 0.0f);
    const float outside[][2] = {{-1.0f, 100.0f},    {-2559.0f, 100.0f}, {100.0f, -0.5f},
                                {100.0f, -2560.0f}, {7680.0f, 100.0f},  {100.0f, 5120.0f},
                                {1e9f, 1e9f},       {-1e9f, 5.0f}};
    for (const auto& p : outside)
        EXPECT_EQ(w->GetHeight(p[0], p[1]), 0.0f) << p[0] << ", " << p[1];
    EXPECT_EQ(w->GetHeight(6000.0f, 100.0f), 0.0f);  // tile (2, 0) is not loaded
    delete w;
}

TEST_F(StreamTiles, WindowMoveDeletesAtOnceAndQueuesTheNewColumnInOrder)
{
    BigTerrain* w = MakeWorld(8, 7);
    w->LoadTileWindow(5, 5, 0, false);
    ASSERT_EQ(LoadedCount(w), 9);
    SmallTerrain* kept = w->GetTile(6, 5);

    use_threads = false;
    w->RequestTileWindow(6, 5, 0);
    EXPECT_EQ(LoadedCount(w), 6);
    for (u32 j = 4; j <= 6; ++j)
    {
        EXPECT_EQ(w->GetTile(4, j), nullptr);
        EXPECT_TRUE(ListHolds(w, 5, j));
        EXPECT_TRUE(ListHolds(w, 6, j));
    }
    EXPECT_EQ(w->GetTile(6, 5), kept);
    EXPECT_EQ(w->GetRequestCount(), 3u);

    // One request leaves every hundredth pump, oldest first: (7, 4), (7, 5), (7, 6).
    for (u32 j = 4; j <= 6; ++j)
    {
        for (int k = 0; k < 99; ++k)
            w->PumpLoadRequests();
        EXPECT_EQ(w->GetTile(7, j), nullptr);
        w->PumpLoadRequests();
        EXPECT_NE(w->GetTile(7, j), nullptr) << j;
        EXPECT_TRUE(ListHolds(w, 7, j));
    }
    EXPECT_EQ(w->pumpCounter, 300u);
    w->PumpLoadRequests();  // empty queue: the counter stays
    EXPECT_EQ(w->pumpCounter, 300u);
    EXPECT_EQ(LoadedCount(w), 9);
    delete w;
}

TEST_F(StreamTiles, StaleAndAlreadyBuiltRequestsBuildNothing)
{
    BigTerrain* w = MakeWorld(4, 4);
    w->LoadTileWindow(1, 1, 0, false);
    SmallTerrain* loaded = w->GetTile(1, 1);
    ASSERT_NE(loaded, nullptr);

    auto request = [&](u32 x, u32 z, int gen) {
        SMapLoadRequest* r = new SMapLoadRequest;
        r->x = x;
        r->z = z;
        r->generation = gen;
        return r;
    };
    w->LoadTile(request(3, 3, w->generation - 1));  // stale
    EXPECT_EQ(w->GetTile(3, 3), nullptr);
    w->LoadTile(request(1, 1, w->generation));  // already built: no second build
    EXPECT_EQ(w->GetTile(1, 1), loaded);
    w->LoadTile(request(9, 9, w->generation));  // off the grid
    w->LoadTile(request(3, 3, w->generation));  // current and missing: built
    EXPECT_NE(w->GetTile(3, 3), nullptr);
    EXPECT_TRUE(ListHolds(w, 3, 3));

    // Back and forth across a border: the queue only ever holds the latest window's tiles.
    w->RequestTileWindow(2, 1, 0);
    EXPECT_EQ(w->GetTile(3, 3), nullptr);  // left the window
    EXPECT_EQ(w->GetRequestCount(), 3u);   // (3, 0), (3, 1), (3, 2)
    const int before = w->generation;
    w->RequestTileWindow(1, 1, 0);
    EXPECT_EQ(w->generation, before + 1);
    EXPECT_EQ(w->GetRequestCount(), 3u);  // column 0 again; column 3 dropped
    EXPECT_EQ(w->GetTile(0, 1), nullptr);
    delete w;
}

TEST_F(StreamTiles, TileOceanAndTextureFollowTheirRules)
{
    // Water at 1000 units: no corner is dry.
    BigTerrain* w = MakeWorld(2, 2, nullptr, 1000.0f);
    w->LoadTileWindow(0, 0, 0, false);
    SmallTerrain* t = w->GetTile(1, 0);
    ASSERT_NE(t, nullptr);
    EXPECT_FALSE(t->IsDry());
    ASSERT_NE(t->tileTexture, nullptr);
    EXPECT_EQ(core::stringc(t->tileTexture->getName().getPath()), "textureMapPart_1_0");
    EXPECT_NE(t->body, nullptr);
    delete w;
    // The destructor removed the texture: building the tile again registers the name afresh.
    EXPECT_EQ(driver->findTexture("textureMapPart_1_0"), nullptr);
}

// Streaming on the map-reader thread while the main thread keeps asking heights and moving the
// window back and forth; run under the thread sanitizer too.
TEST_F(StreamTiles, StreamThreadedWindowMovesBuildOnTheWorkerWithoutRaces)
{
    BigTerrain* w = MakeWorld(4, 4);
    w->LoadTileWindow(1, 1, 0, false);
    mapReaderThread = new CMapReaderThread(device);
    use_threads = true;

    const u32 path[][2] = {{2, 1}, {2, 2}, {1, 2}, {2, 2}, {2, 1}, {1, 1}, {2, 2}};
    for (const auto& step : path)
    {
        w->RequestTileWindow(step[0], step[1], 0);
        for (int frame = 0; frame < 450; ++frame)
        {
            // Tiles finished together are taken over one a frame.
            const int before = LoadedCount(w);
            w->PumpLoadRequests();
            EXPECT_LE(LoadedCount(w), before + 1);
            w->GetHeight(2560.0f * step[0] + 1000.0f, 2560.0f * step[1] + 1000.0f);
            if (frame % 150 == 0)
                std::this_thread::yield();
        }
    }
    // Let the last requests finish, then the window is whole.
    for (int frame = 0; frame < 2000 && w->GetRequestCount() > 0; ++frame)
        w->PumpLoadRequests();
    while (mapReaderThread->GetJobCount() > 0 || mapReaderThread->IsRunning())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    for (int frame = 0; frame < 9; ++frame)
        w->PumpLoadRequests();  // takes the last tiles over, one a frame
    for (u32 i = 0; i < 4; ++i)
        for (u32 j = 0; j < 4; ++j)
        {
            const bool inWindow = i >= 1 && i <= 3 && j >= 1 && j <= 3;
            EXPECT_EQ(w->GetTile(i, j) != nullptr, inWindow) << i << ", " << j;
            if (inWindow)
                EXPECT_TRUE(ListHolds(w, i, j));
        }

    // A world deleted while a job of it is queued: the job is dropped, not run on freed memory.
    w->RequestTileWindow(1, 1, 0);
    for (int frame = 0; frame < 100; ++frame)
        w->PumpLoadRequests();
    delete w;
    mapReaderThread->Stop();
    delete mapReaderThread;
    mapReaderThread = nullptr;
    use_threads = false;
}

// A tile build that fails on the worker just before the player quits: the shut-down's stop of the
// map-reader thread ends the run with the game's own report and exit code 1, not a clean exit,
// and the failed job's request is freed (run under the address sanitizer too: its leak check).
//! Queues a job whose build meets a fatal error on the worker; no pointer to it stays here.
__attribute__((noinline)) void QueueBrokenJob(BigTerrain* w)
{
    SMapLoadRequest* broken = new SMapLoadRequest;
    broken->x = 1;
    broken->z = 1;
    broken->generation = w->generation;
    broken->valid = false;
    mapReaderThread->AddJob(w, new STileJob(w, broken));
}

void QuitRightAfterAFailedBuild(BigTerrain* w)
{
    osErrorBoxEnabled = false;
    mapReaderThread = new CMapReaderThread(nullptr);
    QueueBrokenJob(w);
    for (int i = 0; i < 2000 && !FatalErrorPending(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    StopMapReaderThread();
    std::fprintf(stderr, "clean exit\n");
    std::exit(0);
}

TEST_F(StreamTiles, ABuildThatFailsOnTheWorkerAtQuitEndsTheRunWithItsError)
{
    BigTerrain* w = MakeWorld(3, 3);
    EXPECT_EXIT(QuitRightAfterAFailedBuild(w), testing::ExitedWithCode(1),
                "\nMaront 2011 error - code: 3: internal error: 0 && \"should not happen\"\n$");
    delete w;
}

TEST_F(StreamTiles, DryTilesAndRandomObjectAttempts)
{
    // Water below every corner: the tile stands dry.
    BigTerrain* w = MakeWorld(1, 1, nullptr, -10.0f);
    w->LoadTileWindow(0, 0, 0, false);
    SmallTerrain* t = w->GetTile(0, 0);
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->IsDry());
    ASSERT_NE(t->objectWire, nullptr);
    EXPECT_TRUE(t->objects.empty());

    // A white density map keeps every attempt; density x repetitions below 100 makes none.
    SObjectPoolIdRepPair pair;
    pair.poolId = 1;
    pair.repetitions = 50;
    w->randomObjects.push_back(pair);
    t->CreateRandomObjects(w->randomObjects, 100);
    EXPECT_EQ(t->objects.size(), 50u);
    for (u32 i = 0; i < t->objects.size(); ++i)
    {
        const core::vector3df& p = t->objects[i]->position;
        EXPECT_TRUE(p.X >= 0.0f && p.X < 2560.0f && p.Z >= 0.0f && p.Z < 2560.0f);
    }
    t->CreateRandomObjects(w->randomObjects, 1);
    EXPECT_TRUE(t->objects.empty());
    ASSERT_NE(t->objectWire, nullptr);
    delete w;
}

namespace
{
//! World-space end points of the drawn triangle edges of tile t that lie on the line
//! x = at (alongX false) or z = at (alongX true), as coordinates along that line; length gets
//! the summed length of those edges (each edge counted once).
std::set<int> BorderPoints(SmallTerrain* t, bool alongX, float at, float* length)
{
    scene::IMeshBuffer* mb = t->terrainNode->getRenderBuffer();
    const core::vector3df p = t->terrainNode->getPosition();
    const video::S3DVertex2TCoords* v = static_cast<const video::S3DVertex2TCoords*>(mb->getVertices());
    const u16* idx = mb->getIndices();
    auto across = [&](u16 i) { return alongX ? v[i].Pos.Z + p.Z : v[i].Pos.X + p.X; };
    auto along = [&](u16 i) { return (int)std::lround(alongX ? v[i].Pos.X + p.X : v[i].Pos.Z + p.Z); };
    std::set<int> points;
    std::set<std::pair<int, int>> edges;
    for (u32 k = 0; k + 2 < mb->getIndexCount(); k += 3)
        for (u32 e = 0; e < 3; ++e)
        {
            const u16 a = idx[k + e], b = idx[k + (e + 1) % 3];
            if (std::fabs(across(a) - at) < 0.01f && std::fabs(across(b) - at) < 0.01f)
            {
                points.insert(along(a));
                points.insert(along(b));
                edges.insert(std::minmax(along(a), along(b)));
            }
        }
    *length = 0.0f;
    for (const auto& e : edges)
        *length += (float)(e.second - e.first);
    return points;
}
} // namespace

// Tiles drawn at different levels share every vertex of their common border, whichever side is
// the coarse one, so no gap opens between them.
TEST_F(StreamTiles, NeighbouringTilesAtDifferentLevelsShareEveryBorderVertex)
{
    BigTerrain* w = MakeWorld(3, 3);
    w->LoadTileWindow(1, 1, 0, false);
    ASSERT_EQ(LoadedCount(w), 9);
    auto node = [&](u32 i, u32 j) {
        return static_cast<CHeightMapTerrainNode*>(w->GetTile(i, j)->terrainNode);
    };
    EXPECT_EQ(node(1, 1)->getNeighbour(ETNS_MINUS_X), node(0, 1));
    EXPECT_EQ(node(1, 1)->getNeighbour(ETNS_PLUS_X), node(2, 1));
    EXPECT_EQ(node(1, 1)->getNeighbour(ETNS_MINUS_Z), node(1, 0));
    EXPECT_EQ(node(1, 1)->getNeighbour(ETNS_PLUS_Z), node(1, 2));
    EXPECT_EQ(node(0, 0)->getNeighbour(ETNS_MINUS_X), nullptr);  // the map's edge
    // High above the middle, seeing every tile whole.
    scene::ICameraSceneNode* camera = smgr->addCameraSceneNode(
        nullptr, core::vector3df(3840, 40000, 3839), core::vector3df(3840, 0, 3840));
    camera->setFarValue(100000.0f);
    for (bool centreFine : {true, false})
    {
        for (u32 i = 0; i < 3; ++i)
            for (u32 j = 0; j < 3; ++j)
            {
                const bool fine = (i == 1 && j == 1) == centreFine;
                for (s32 l = 0; l < 5; ++l)
                    w->GetTile(i, j)->terrainNode->overrideLODDistance(l, fine ? 1e9 : 0.0);
            }
        smgr->drawAll();
        SmallTerrain* c = w->GetTile(1, 1);
        struct
        {
            u32 i, j;
            bool alongX;
            float at;
        } sides[] = {{0, 1, false, 2560}, {2, 1, false, 5120}, {1, 0, true, 2560}, {1, 2, true, 5120}};
        for (const auto& s : sides)
        {
            float lc = 0, ln = 0;
            const std::set<int> mine = BorderPoints(c, s.alongX, s.at, &lc);
            const std::set<int> theirs = BorderPoints(w->GetTile(s.i, s.j), s.alongX, s.at, &ln);
            EXPECT_FLOAT_EQ(lc, 2560.0f) << s.i << "," << s.j;
            EXPECT_FLOAT_EQ(ln, 2560.0f) << s.i << "," << s.j;
            EXPECT_EQ(mine, theirs) << "centre fine " << centreFine << ", side " << s.i << "," << s.j;
            EXPECT_EQ(mine.size(), 9u);  // the coarse grid: every 16th sample
        }
    }

    // Tiles deleted by a window move are no longer stitched to: the kept ones draw on.
    w->RequestTileWindow(2, 1, 0);
    ASSERT_EQ(w->GetTile(0, 1), nullptr);
    EXPECT_EQ(node(1, 1)->getNeighbour(ETNS_MINUS_X), nullptr);
    for (s32 lod = 0; lod < 5; ++lod)
        w->GetTile(1, 1)->terrainNode->overrideLODDistance(lod, 1e9);
    smgr->drawAll();
    float l = 0;
    EXPECT_EQ(BorderPoints(w->GetTile(1, 1), false, 2560, &l).size(), 129u);  // its own level 0
    delete w;
}

// Building the window at once shows "Loading: N%" for every window tile, built or already
// there, from 55 in steps of 5, drawn at once and kept out of the history.
TEST_F(StreamTiles, WindowBuiltAtOnceShowsOneProgressMessagePerTile)
{
    BigTerrain* w = MakeWorld(3, 3);
    auto* recorder = new stage_test::MessageRecorder(device);
    messageHistory.clear();
    w->LoadTileWindow(1, 1, 0, true);
    EXPECT_EQ(recorder->Percentages(), (std::vector<int>{55, 60, 65, 70, 75, 80, 85, 90, 95}));
    EXPECT_EQ(recorder->texts.size(), 9u);
    recorder->texts.clear();
    w->LoadTileWindow(1, 1, 0, true);  // nothing to build: the same nine messages
    EXPECT_EQ(recorder->Percentages(), (std::vector<int>{55, 60, 65, 70, 75, 80, 85, 90, 95}));
    recorder->texts.clear();
    w->LoadTileWindow(0, 0, 0, true);  // the map's corner cuts the window to four tiles
    EXPECT_EQ(recorder->Percentages(), (std::vector<int>{55, 60, 65, 70}));
    recorder->texts.clear();
    w->LoadTileWindow(1, 1, 0, false);
    EXPECT_TRUE(recorder->texts.empty());
    EXPECT_TRUE(messageHistory.empty());
    recorder->remove();
    delete w;
}

namespace
{
struct Scattered
{
    u32 type;
    float x, z;  //!< relative to the tile's corner
    bool operator==(const Scattered& o) const { return type == o.type && x == o.x && z == o.z; }
    bool operator<(const Scattered& o) const { return std::tie(type, x, z) < std::tie(o.type, o.x, o.z); }
};

std::ostream& operator<<(std::ostream& out, const Scattered& s)
{
    return out << s.type << " at (" << s.x << ", " << s.z << ")";
}

std::vector<Scattered> ObjectsOf(const SmallTerrain* t)
{
    std::vector<Scattered> out;
    for (u32 i = 0; i < t->objects.size(); ++i)
        out.push_back({t->objects[i]->type, t->objects[i]->position.X - t->tileX * 2560.0f,
                       t->objects[i]->position.Z - t->tileZ * 2560.0f});
    return out;
}
} // namespace

// A tile scatters the same objects each time it is built: at another load of the stage, on the
// map-reader thread and when the objects are made again at the same density. Another density
// gives others (the fewer of a lower density are among those of a higher one).
TEST_F(StreamTiles, ATileScattersTheSameObjectsEachTimeItIsBuilt)
{
    files = stage_test::WriteStage(device, 4, 4);
    // A density map that rises along x, so the density rule keeps only some of the attempts.
    video::IImage* density = driver->createImage(video::ECF_A8R8G8B8, core::dimension2du(513, 513));
    for (u32 y = 0; y < 513; ++y)
        for (u32 x = 0; x < 513; ++x)
            density->setPixel(x, y, video::SColor(255, x % 128 * 2, 0, 0));
    driver->writeImageToFile(density, (files.dir + "/dm.png").c_str());
    density->drop();
    auto load = [&]() {
        BigTerrain* w = new BigTerrain(files.bigTerrain.c_str(), device, smgr, driver, world, 2000, 600,
                                       nullptr, nullptr, 0);
        for (u32 type = 1; type <= 2; ++type)
        {
            SObjectPoolIdRepPair pair;
            pair.poolId = (int)type;
            pair.repetitions = 40;
            w->randomObjects.push_back(pair);
        }
        return w;
    };
    use_threads = false;
    BigTerrain* first = load();
    first->LoadTileWindow(0, 0, 60, false);
    ASSERT_NE(first->GetTile(0, 0), nullptr);
    const std::vector<Scattered> objects = ObjectsOf(first->GetTile(0, 0));
    EXPECT_GT(objects.size(), 10u);
    EXPECT_LT(objects.size(), 48u);  // 2 x 24 attempts, not all kept
    EXPECT_NE(ObjectsOf(first->GetTile(1, 0)), objects);  // each tile has its own

    BigTerrain* again = load();
    again->LoadTileWindow(0, 0, 60, false);
    EXPECT_EQ(ObjectsOf(again->GetTile(0, 0)), objects) << "another load, main thread";
    delete again;

    BigTerrain* threaded = load();
    threaded->LoadTileWindow(3, 3, 60, false);
    mapReaderThread = new CMapReaderThread(device);
    use_threads = true;
    threaded->RequestTileWindow(1, 1, 60);
    for (int frame = 0; frame < 200000 && !threaded->GetTile(0, 0); ++frame)
    {
        threaded->PumpLoadRequests();
        std::this_thread::yield();
    }
    ASSERT_NE(threaded->GetTile(0, 0), nullptr);
    EXPECT_EQ(ObjectsOf(threaded->GetTile(0, 0)), objects) << "another load, map-reader thread";
    delete threaded;
    mapReaderThread->Stop();
    delete mapReaderThread;
    mapReaderThread = nullptr;
    use_threads = false;

    SmallTerrain* t = first->GetTile(0, 0);
    t->CreateRandomObjects(first->randomObjects, 60);
    EXPECT_EQ(ObjectsOf(t), objects) << "made again at the same density";
    t->CreateRandomObjects(first->randomObjects, 30);
    std::vector<Scattered> fewer = ObjectsOf(t), more = objects;
    EXPECT_NE(fewer, objects);
    EXPECT_LT(fewer.size(), objects.size());
    std::sort(fewer.begin(), fewer.end());
    std::sort(more.begin(), more.end());
    EXPECT_TRUE(std::includes(more.begin(), more.end(), fewer.begin(), fewer.end()));
    delete first;
}
