// Tile streaming of the stage world: the 3 x 3 window of terrain tiles around the camera.
//
// RequestTileWindow (main thread, on a window move) deletes the tiles that left the window,
// starts a new generation, drops the queue and queues the missing tiles in column-major order.
// PumpLoadRequests (main thread, once per game-advancing frame) first takes over one tile the
// map-reader thread has finished, then hands out the oldest request every hundredth call, to the
// map-reader thread or to LoadTile at once. LoadTile builds a tile only when its request is of
// the current generation and the slot is still empty. LoadTileWindow builds the whole window at
// once at stage start. See BigTerrain.h for the threads and the lock order.
#include "world/BigTerrain.h"

#include <memory>

#include "os_thread.h"
#include "shell/base/MapReaderThread.h"
#include "shell/base/fatal_error.h"
#include "shell/base/settings.h"
#include "world/SmallTerrain.h"

using namespace irr;

namespace
{
const u32 PUMP_INTERVAL = 100;

// Tile (i, j) lies in the window of (tx, tz) when both differences are -1, 0 or 1; the
// unsigned form of the test also covers the edges of the map.
bool InWindow(u32 i, u32 j, u32 tx, u32 tz)
{
    return !((u32)(i - tx + 1) > 2 || (u32)(j - tz + 1) > 2);
}
} // namespace

SmallTerrain* BigTerrain::BuildTile(u32 tx, u32 tz, int density)
{
    return new SmallTerrain(heightmap, textureMap, detailTextures, shadowTexture, smgr, driver,
                            world, skyDome, (int)tx, (int)tz, this, randomObjects, density,
                            &roads, vscale, waterHeight);
}

void BigTerrain::DeleteTile(u32 index)
{
    SmallTerrain* t = tiles[index].load(std::memory_order_acquire);
    if (!t)
        return;
    {
        OsLock lock(tileListLock);
        for (u32 k = 0; k < builtTiles.size(); ++k)
            if (builtTiles[k] == t)
            {
                builtTiles.erase(k);
                break;
            }
    }
    tiles[index].store(nullptr, std::memory_order_release);
    delete t;
}

void BigTerrain::LinkTileNeighbours(SmallTerrain* t)
{
    if (!t || !tiles || t->tileX < 0 || t->tileZ < 0)
        return;
    const u32 x = (u32)t->tileX, z = (u32)t->tileZ;
    if (x >= tilesX || z >= tilesZ)
        return;
    // A neighbour still waiting for its take-over links itself when it is taken over.
    auto at = [&](u32 i, u32 j) -> SmallTerrain* {
        if (i >= tilesX || j >= tilesZ)
            return nullptr;
        SmallTerrain* n = tiles[i + j * tilesX].load(std::memory_order_acquire);
        return n && n != t && n->IsTakenOver() ? n : nullptr;
    };
    t->LinkNeighbour(ETNS_MINUS_X, at(x - 1, z));
    t->LinkNeighbour(ETNS_PLUS_X, at(x + 1, z));
    t->LinkNeighbour(ETNS_MINUS_Z, at(x, z - 1));
    t->LinkNeighbour(ETNS_PLUS_Z, at(x, z + 1));
}

void BigTerrain::PushRequestFront(SMapLoadRequest* request)
{
    SRequestNode* node = new SRequestNode{request, nullptr, requestFirst};
    if (requestFirst)
        requestFirst->prev = node;
    else
        requestLast = node;
    requestFirst = node;
    ++requestCount;
}

SMapLoadRequest* BigTerrain::PopRequestBack()
{
    SRequestNode* node = requestLast;
    if (!node)
        return nullptr;
    requestLast = node->prev;
    if (requestLast)
        requestLast->next = nullptr;
    else
        requestFirst = nullptr;
    --requestCount;
    SMapLoadRequest* request = node->request;
    delete node;
    return request;
}

void BigTerrain::DropRequests()
{
    while (SMapLoadRequest* r = PopRequestBack())
        delete r;
}

template <class Visit>
void BigTerrain::WalkTileWindow(u32 tx, u32 tz, Visit visit)
{
    for (u32 i = 0; i < tilesX; ++i)
        for (u32 j = 0; j < tilesZ; ++j)
        {
            const u32 index = i + j * tilesX;
            SmallTerrain* t = tiles[index].load(std::memory_order_acquire);
            if (!InWindow(i, j, tx, tz))
            {
                if (t)
                    DeleteTile(index);
                continue;
            }
            visit(i, j, index, t);
        }
}

void BigTerrain::RequestTileWindow(u32 tx, u32 tz, int density)
{
    OsLock requestLock(mapRequestLock);
    {
        OsLock lock(tileListLock);
        smallTerrainsForUpdate.clear();
    }
    ++generation;
    DropRequests();
    if (!tiles)
        return;
    WalkTileWindow(tx, tz, [&](u32 i, u32 j, u32, SmallTerrain* t) {
        if (t)
        {
            // A tile still waiting for its take-over joins the list when taken over.
            if (t->IsTakenOver())
            {
                OsLock lock(tileListLock);
                smallTerrainsForUpdate.push_back(t);
            }
            return;
        }
        SMapLoadRequest* r = new SMapLoadRequest;
        r->x = i;
        r->z = j;
        r->density = density;
        r->valid = true;
        r->generation = generation;
        PushRequestFront(r);
    });
}

void BigTerrain::PumpLoadRequests()
{
    // One take-over a frame at most, so that tiles finished together spread over frames.
    TakeOverBuiltTiles(1);
    if (requestCount == 0)
        return;
    ++pumpCounter;
    if (pumpCounter % PUMP_INTERVAL != 0)
        return;
    SMapLoadRequest* request = PopRequestBack();
    if (use_threads && mapReaderThread)
        mapReaderThread->AddJob(this, new STileJob(this, request));
    else
        LoadTile(request);
}

STileJob::~STileJob()
{
    delete request;
}

void STileJob::Run()
{
    SMapLoadRequest* r = request;
    request = nullptr;
    world->LoadTile(r);
}

void BigTerrain::LoadTile(SMapLoadRequest* request)
{
    if (!request)
        return;
    // Freed however the build ends, a fatal error on the worker included.
    const std::unique_ptr<SMapLoadRequest> owned(request);
    const bool onMainThread = OsCurrentThreadId() == ownerThreadId;
    SmallTerrain* built = nullptr;
    {
        OsLock requestLock(mapRequestLock);
        if (request->generation == generation && tiles && request->x < tilesX &&
            request->z < tilesZ)
        {
            if (!request->valid)
                FatalError(3, "internal error: %s", "0 && \"should not happen\"");
            const u32 index = request->x + request->z * tilesX;
            if (!tiles[index].load(std::memory_order_acquire))
            {
                built = BuildTile(request->x, request->z, request->density);
                tiles[index].store(built, std::memory_order_release);
                OsLock lock(tileListLock);
                builtTiles.push_back(built);
            }
        }
    }
    if (built && onMainThread)
        TakeOverBuiltTiles();
}

void BigTerrain::TakeOverBuiltTiles(u32 limit)
{
    for (u32 done = 0; limit == 0 || done < limit; ++done)
    {
        SmallTerrain* t = nullptr;
        {
            OsLock lock(tileListLock);
            if (builtTiles.empty())
                return;
            t = builtTiles[0];
            builtTiles.erase(0);
        }
        t->TakeOver();
        LinkTileNeighbours(t);
        OsLock lock(tileListLock);
        smallTerrainsForUpdate.push_back(t);
    }
}

void BigTerrain::LoadTileWindow(u32 tx, u32 tz, int density, bool showProgress)
{
    int progress = 50;
    {
        OsLock lock(tileListLock);
        smallTerrainsForUpdate.clear();
    }
    if (!tiles)
        return;
    // The map-request lock keeps a build on the map-reader thread from overlapping this one.
    OsLock requestLock(mapRequestLock);
    WalkTileWindow(tx, tz, [&](u32 i, u32 j, u32 index, SmallTerrain* t) {
        if (!t)
        {
            t = BuildTile(i, j, density);
            tiles[index].store(t, std::memory_order_release);
        }
        else
        {
            OsLock lock(tileListLock);
            for (u32 k = 0; k < builtTiles.size(); ++k)
                if (builtTiles[k] == t)
                {
                    builtTiles.erase(k);
                    break;
                }
        }
        t->TakeOver();
        LinkTileNeighbours(t);
        {
            OsLock lock(tileListLock);
            smallTerrainsForUpdate.push_back(t);
        }
        if (showProgress)
        {
            progress += 5;
            ShowLoadingProgress(progress);
        }
    });
}
