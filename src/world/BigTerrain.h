// The stage world: the stage map of the current stage, its terrain tiles and its race state.
//
// Race management creates one BigTerrain per stage start from the stage's big terrain file
// (held in `bigWorld`) and deletes it when the stage or the game ends. The world reads the
// height map, the density and texture map images, the road file and the objects file, keeps the
// stage's fixed data (start, checkpoints, end, friction, water, AI route, overview-map placement)
// and owns the grid of terrain tiles (SmallTerrain) that tile streaming keeps filled around the
// active camera. GetHeight answers the ground height at any absolute x, z.
//
// Tile streaming. Only the 3 x 3 window of tiles around the camera's tile exists. When the
// camera enters another tile, RequestTileWindow deletes the tiles that left the window and queues
// the missing ones; PumpLoadRequests hands one queued request out every hundredth game-advancing
// frame, to the map-reader thread (setting `use_threads`) or to LoadTile at once. Every window
// move starts a new generation, so a request overtaken by a later move builds nothing. At stage
// start LoadTileWindow builds the whole window at once behind "Loading: N%" messages.
//
// Threads. Engine objects (scene nodes, textures) belong to the main thread. A tile built on the
// map-reader thread is therefore built in two halves: LoadTile (worker, under the map-request
// lock) makes everything that needs no engine context - the height field, the terrain node's
// vertices, normals and patches, the road pieces' meshes and collisions, the tile texture's
// pixels, the ocean mesh, the random objects - stores the tile in `tiles` and puts it on the
// hand-over list; TakeOverBuiltTiles (main thread, one tile a frame through PumpLoadRequests)
// attaches its terrain node, makes its texture, ocean and road nodes, its bodies and its
// floating-origin entries, and appends it to `smallTerrainsForUpdate`. A tile that is not yet taken over reads as not loaded.
// Lock order: the map-request lock before the tile-list lock; the physics world's critical
// section is taken inside either. The request queue and `pumpCounter` are main-thread only.
// Before the world is deleted its queued jobs are dropped and a job in work is waited for.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>

#include <irrlicht.h>

#include "os_sync.h"
#include "shell/base/MapReaderThread.h"
#include "world/map_objects.h"
#include "world/stage_map.h"

struct NewtonWorld;
struct OffsetObject;
struct SGameState;
class CHeightMap;
class SmallTerrain;
class CMyRoad;


//! One queued tile load.
struct SMapLoadRequest
{
    irr::u32 x = 0;        //!< tile column
    irr::u32 z = 0;        //!< tile row
    int density = 0;       //!< random-object density to build with
    bool valid = true;     //!< always true when queued
    int generation = 0;    //!< the world's generation when queued
};

class BigTerrain;

//! A tile build handed to the map-reader thread: on the worker it gives its request to the
//! world's LoadTile; a job dropped unrun frees its request.
struct STileJob : public CThreadJob
{
    STileJob(BigTerrain* world, SMapLoadRequest* request) : world(world), request(request) {}
    ~STileJob() override;
    void Run() override;

    BigTerrain* world;
    SMapLoadRequest* request;  //!< owned until Run hands it to the world
};

//! What the big terrain file says, in file order; pure data, read by ReadBigTerrainFile.
struct SBigTerrainFile
{
    irr::u32 stHeightmapSize = 0;
    float tScale = 0.0f;
    irr::core::stringc heightmapFile, densityMapFile, textureMapFile;
    irr::core::stringc detailTextureFiles[5];
    irr::core::stringc skyTextureFile, roadFile, objectsFile;
    irr::core::stringc carSoundFiles[3];
    float aiSpeed = 60.0f;
    float frictionMulti = 0.8f;
    float vscale = 0.3f;
    float waterHeight = 30.3f;
    irr::core::vector2df startPos, startOffset;
    irr::core::vector3df startRot;
    irr::core::array<irr::core::vector2df> checkpoints;
    irr::core::vector2df endPos;
    int mapUp[2] = {0, 0};
    int mapDown[2] = {0, 0};
    irr::core::stringc mapTextureFile;
};

//! How far ReadBigTerrainFile got.
enum E_BIG_TERRAIN_READ
{
    EBTR_COMPLETE = 0,   //!< every record read
    EBTR_HEADER,         //!< the first line did not scan
    EBTR_FILES,          //!< the three map file names did not scan
    EBTR_DETAIL,         //!< a detail texture name did not scan
    EBTR_OTHER_FILES,    //!< sky, road or objects file name did not scan
    EBTR_SOUNDS,         //!< a car sound name did not scan
    EBTR_VALUES,         //!< one of speed ... start_rot did not scan
    EBTR_CHECKPOINTS,    //!< a checkpoint or the end is not a finite number
    EBTR_MAP             //!< the overview-map record did not scan
};

//! Reads a big terrain file from an open stream into out; failedScan (may be null) receives the
//! result of the scan that failed. Tokens are bounded to 255 characters. The caller checks the
//! header values; reading stops at the first record that does not scan.
E_BIG_TERRAIN_READ ReadBigTerrainFile(FILE* f, SBigTerrainFile& out, int* failedScan);

//! True when the header names the only supported layout: 128 cells of 20 units per tile.
bool BigTerrainHeaderSupported(irr::u32 stHeightmapSize, float tScale);

//! Inserts suffix before the last four characters of name (a ".ext" extension); a shorter name
//! gets the suffix at its end.
irr::core::stringc InsertBeforeExtension(const irr::core::stringc& name, const char* suffix);

//! The stage-start progress message "Loading: N%", shown for a second and drawn at once.
void ShowLoadingProgress(int percent);

class BigTerrain : public IStageMap
{
public:
    //! Reads the big terrain file and builds the stage world (main thread).
    BigTerrain(const char* file, irr::IrrlichtDevice* device, irr::scene::ISceneManager* smgr,
               irr::video::IVideoDriver* driver, NewtonWorld* world, irr::u32 aiStageTime,
               irr::u32 stageTime, irr::scene::ISceneNode* skyDome,
               irr::video::ITexture* shadowTexture, int stageIndex);
    //! Drops this world's map-reader jobs, waits for one in work, then frees everything.
    ~BigTerrain();

    BigTerrain(const BigTerrain&) = delete;
    BigTerrain& operator=(const BigTerrain&) = delete;

    //! True when the big terrain file was read to its end; a world that is not complete has no
    //! tiles and must not be raced on.
    bool IsComplete() const { return complete; }

    //! Terrain height at absolute x, z; 0 outside the map or where no tile is loaded.
    float GetHeight(float x, float z) override;
    //! Density-map value in [0, 1] at absolute x, z for an object category.
    float GetDensity(float x, float z, int category) override;
    //! Seed of the stage's scattered objects, from the big terrain file's name: the same stage
    //! scatters them alike at every load.
    std::uint64_t GetRandomSeed() const override { return randomSeed; }
    //! Edge of a terrain tile in scene units.
    static float GetTileSize() { return TILE_SIZE; }
    //! Stores the object visibility radius used by later visibility refreshes.
    void SetVisibilityLimit(float limit) { visibilityLimit = limit; }
    //! Rebuilds the random objects of the loaded tiles with a new density (0 to 100).
    void RegenerateRandomObjects(int density);
    //! Deletes the objects read from the objects file.
    void DestroyObjects();

    // ---- tile streaming (TileStreaming.cpp) ----
    //! Queues the tiles of the 3 x 3 window around (tx, tz) and deletes the others.
    void RequestTileWindow(irr::u32 tx, irr::u32 tz, int density);
    //! Builds the missing tiles of the window around (tx, tz) at once (stage start).
    void LoadTileWindow(irr::u32 tx, irr::u32 tz, int density, bool showProgress);
    //! Takes over built tiles, then hands out one queued request every hundredth call.
    void PumpLoadRequests();
    //! Builds the requested tile when it is current and missing; takes and deletes the request.
    //! Map-reader thread, or the main thread without `use_threads`.
    void LoadTile(SMapLoadRequest* request);
    //! Main thread: finishes the tiles the map-reader thread has built (nodes, textures,
    //! bodies), the oldest first, at most limit of them (0 = all).
    void TakeOverBuiltTiles(irr::u32 limit = 0);

    //! Queued requests (main thread).
    irr::u32 GetRequestCount() const { return requestCount; }
    //! Tile at (tx, tz) when it is loaded and taken over, else null.
    SmallTerrain* GetTile(irr::u32 tx, irr::u32 tz);

    // ---- objects file and visibility grid (Part of the map objects) ----
    void ReadObjects(const char* file, irr::scene::ISceneManager* smgr,
                     irr::video::IVideoDriver* driver);
    void UpdateAIPoints();
    void AddActiveItinerPoint(SItinerPoint* point) override;
    void RemoveActiveItinerPoint(SItinerPoint* point) override;

    // ---- road marking and smoothing ----
    void ClearDensityAt(float x, float z) override;
    void SetRoadOnTextureMap(float x, float z) override;
    void SetRoadOnHeightmap(float x, float z) override;
    void SmoothRoads();

    // ---- stage rules: race management's, on the fields below ----
    //! The stage update at an absolute point: UpdateView and UpdateRules there.
    irr::core::vector3df Update(float x, float z, int density, bool synchronous, bool showProgress);
    //! What is drawn around the absolute viewing point: tile window, object visibility, gates.
    void UpdateView(float x, float z, int density, bool synchronous, bool showProgress);
    //! The road-book sign and the start, checkpoint and end rules at the player's absolute point.
    void UpdateRules(float x, float z);
    //! Advances the stage clock by whole seconds of the game clock.
    void UpdateTime(irr::u32 ms);
    //! Adds penalty seconds; the stage penalty afterwards, or -1 when nothing was added.
    int AddPenalty(irr::u32 seconds, bool alsoTotals);
    //! Copies the race fields into a saved-game record and back.
    void SaveState(SGameState* state);
    bool RestoreState(SGameState* state);

    // ---- fields (public: race management, the shell and the tiles read them) ----
    NewtonWorld* world;
    irr::IrrlichtDevice* device;
    irr::scene::ISceneManager* smgr;
    irr::video::IVideoDriver* driver;
    irr::u32 tilesX, tilesZ;
    int currentTileX, currentTileZ;
    int visibilityCellX, visibilityCellZ;
    std::atomic<SmallTerrain*>* tiles;  //!< tilesX x tilesZ; null = not loaded
    irr::core::array<SObjectWrapper*> fixedObjects;
    irr::u32 stHeightmapSize;
    float tScale;
    float visibilityLimit;
    irr::core::vector3df startPos, startOffset, startRot;
    irr::core::array<irr::core::vector3df> checkpoints;
    irr::core::vector3df endPos;
    irr::scene::IVolumeLightSceneNode* startGate;
    OffsetObject* startGateOffset;
    irr::core::array<irr::scene::IVolumeLightSceneNode*> checkpointGates;
    irr::core::array<OffsetObject*> checkpointGateOffsets;
    irr::scene::IVolumeLightSceneNode* endGate;
    OffsetObject* endGateOffset;
    bool raceStarted, raceEnded;
    irr::core::array<irr::u32> cpTime;
    irr::core::array<irr::u32> cpTimed;
    irr::u32 currentTime;
    irr::u32 lastClockSecond;
    int cpsLeft;
    irr::u32 penalty;
    irr::u32 aiStageTime;
    float aiRouteLength;
    irr::u32 stageTime;
    char carSoundFiles[3][256];
    float frictionMulti;
    irr::video::IImage* densityMap;
    CHeightMap* heightmap;
    irr::video::IImage* textureMap;
    irr::video::ITexture* detailTextures[5];
    irr::video::ITexture* shadowTexture;
    ObjectWire* objectWire;
    irr::core::array<SObjectPoolIdRepPair> randomObjects;
    int stageIndex;
    irr::core::array<SmallTerrain*> smallTerrainsForUpdate;  //!< guarded by tileListLock
    OsCriticalSection tileListLock;
    OsCriticalSection mapRequestLock;
    irr::core::array<CMyRoad*> roads;
    irr::core::array<SItinerPoint*> activeItinerPoints;
    irr::core::array<SAIPoint*> aiPoints;
    float aiSpeed;
    irr::scene::ISceneNode* skyDome;
    float vscale;
    float waterHeight;
    irr::u32 pumpCounter;
    int generation;
    int mapUp[2], mapDown[2];
    int mapExtent[2];
    float mapScale[2];
    irr::video::ITexture* mapTexture;

private:
    struct SRequestNode
    {
        SMapLoadRequest* request;
        SRequestNode* prev;
        SRequestNode* next;
    };

    void Construct(const char* file, irr::u32 aiStageTime_, irr::u32 stageTime_);
    // Construct's steps, in its order; each takes its part of the stage file.
    //! The tile size and scale; an unsupported pair is a fatal error.
    void TakeHeader(const SBigTerrainFile& data, const char* file);
    //! The height map in its format (text or binary), flipped; one that cannot be read is fatal.
    void LoadHeightMap(const irr::core::stringc& file);
    void FlipHeightMap();
    //! The density map and the texture map (its "_ns" variant without Cg shaders), flipped.
    void LoadDensityAndTextureMaps(const SBigTerrainFile& data);
    //! The empty tile grid; the objects' visibility limit cut to a tile.
    void MakeTileGrid();
    void LoadDetailTextures(const SBigTerrainFile& data);
    //! The sky texture on the sky dome.
    void DressSkyDome(const irr::core::stringc& skyTexture);
    void TakeStageValues(const SBigTerrainFile& data);
    void TakeOverviewMap(const SBigTerrainFile& data);
    //! The roads, then the objects and the AI route.
    void ReadRoadsAndObjects(const SBigTerrainFile& data);
    void FlipImage(irr::video::IImage* image);
    void CreateGates();
    //! Builds the worker-safe half of tile (tx, tz); the caller stores it.
    SmallTerrain* BuildTile(irr::u32 tx, irr::u32 tz, int density);
    //! Main thread, after t's take-over: links t's terrain with its taken-over neighbours in
    //! the grid so that their shared borders are stitched.
    void LinkTileNeighbours(SmallTerrain* t);
    //! Deletes the tile in slot index (main thread), also when it waits for its take-over.
    void DeleteTile(irr::u32 index);
    //! Deletes the tiles outside the window of (tx, tz) and calls visit(i, j, index, tile) for
    //! each slot inside it, tile null when not loaded, column by column (TileStreaming.cpp).
    template <class Visit>
    void WalkTileWindow(irr::u32 tx, irr::u32 tz, Visit visit);
    void PushRequestFront(SMapLoadRequest* request);
    SMapLoadRequest* PopRequestBack();
    void DropRequests();

    bool complete;
    std::uint64_t randomSeed;
    unsigned ownerThreadId;  //!< the main thread, which constructed the world
    SRequestNode* requestFirst;
    SRequestNode* requestLast;
    irr::u32 requestCount;
    irr::core::array<SmallTerrain*> builtTiles;  //!< awaiting take-over; guarded by tileListLock
};
