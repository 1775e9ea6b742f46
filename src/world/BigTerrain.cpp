/*
 * Turns a stage's text file into a running stage world and takes that world apart again. The
 * reading comes first and alone: ReadBigTerrainFile fills a plain record and notes the part at
 * which it stopped. Construct then uses the record part by part in file order, so a file that
 * breaks off halfway still gives a world built up to that point, with `complete` left false. The
 * maps loaded there serve the height and density queries, while the tiles behind GetHeight arrive
 * later through `tiles`. The destructor first quiets the map-reader thread, then frees tiles,
 * objects, gates, maps and roads.
 */
#include "world/BigTerrain.h"

#include <cerrno>
#include <cmath>
#include <cstring>

#include "CHeightMap.h"
#include "CHeightMapTerrain.h"
#include "Newton.h"
#include "os_thread.h"
#include "shell/base/MapReaderThread.h"
#include "shell/base/data_scan.h"
#include "shell/base/fatal_error.h"
#include "shell/base/messages.h"
#include "shell/base/settings.h"
#include "world/MyRoad.h"
#include "world/OffsetManager.h"
#include "world/SmallTerrain.h"
#include "world/seeded_random.h"

using namespace irr;

namespace
{
const char* const DEFAULT_DETAIL_TEXTURE = "data/bigterrains/textures/detailmap.jpg";
const char* const GATE_FRAME_PREFIX = "data/objects/gate/portal";
// The condition of BigTerrainHeaderSupported as text, printed in TakeHeader's fatal message; a
// change to one has to be made in the other.
const char* const HEADER_INVARIANT =
    "fabsf(tScale-TERRAIN_SCALE)<0.01f && stHeightmapSize == SMALLTERRAIN_HEIGHTMAP_SIZE";

// Scans one token of at most 255 characters; the format is "%255s" plus what follows.
bool ScanToken(FILE* f, const char* format, core::stringc& out, int* ret)
{
    // Room for the 255 characters the format admits plus the terminating zero.
    char buf[256] = {};
    const int r = std::fscanf(f, format, buf);
    *ret = r;
    // At the end of the file fscanf gives EOF, which is negative, so the test is for exactly 1.
    // `out` keeps its former value on failure.
    if (r != 1)
        return false;
    out = buf;
    return true;
}

// Scans the tokens of one record ("%s\n%s\n%s\n"), one "%255s\n" each. On failure `ret` is
// what the record's one scan would give: the tokens delivered before the one that failed, or
// the failed scan's own result when it was the first.
bool ScanTokens(FILE* f, core::stringc* const* outs, int count, int* ret)
{
    for (int i = 0; i < count; ++i)
        if (!ScanToken(f, "%255s\n", *outs[i], ret))
        {
            // If the third of three names is missing, i is 2 and `ret` becomes 2, as one scan of
            // "%s\n%s\n%s\n" would return. At i = 0 the failed scan's own 0 or EOF stays.
            if (i > 0)
                *ret = i;
            return false;
        }
    *ret = count;
    return true;
}

// Both pointers come by reference, so the caller's gate field is null afterwards. A null gate is
// accepted, since a world whose construction stopped early has none.
void RemoveGate(scene::IVolumeLightSceneNode*& gate, OffsetObject*& entry)
{
    if (gate)
        gate->remove();
    gate = nullptr;
    DeleteOffsetEntry(entry);
}
} // namespace

// ---- the big terrain file -------------------------------------------------------------------
//
// A text file read with fixed scan formats, in this order (every name one token):
//   128 x 20                               cells per tile and cell size
//   <heightmap> <density map> <texture map>
//   <detail 0> ... <detail 4>              five lines
//   <sky texture> <road file> <objects file>
//   <rolling sound> <landing sound> <skid sound>
//   speed: <f>  friction_multi: <f>  vscale: <f>  water_height: <f>
//   start_pos: <x> <z>  start_offset: <x> <z>  start_rot: <x> <y> <z>
//   <label> <x> <z>                        checkpoints, until "end_pos: <x> <z>"
//   map_up: <x> <y>  map_down: <x> <y>  map_texture: <file>

E_BIG_TERRAIN_READ ReadBigTerrainFile(FILE* f, SBigTerrainFile& out, int* failedScan)
{
    int ret = 0;
    // `ret` is captured by reference, so the value handed out is that of the latest scan at the
    // moment of failure.
    auto fail = [&](E_BIG_TERRAIN_READ at) {
        if (failedScan)
            *failedScan = ret;
        return at;
    };

    // "128 x 20" gives 2. A line that breaks off after the cell count gives 1 and is refused as
    // well.
    ret = ScanFinite(f, "%u x %f\n", &out.stHeightmapSize, &out.tScale);
    if (ret != 2)
        return fail(EBTR_HEADER);

    core::stringc* const maps[3] = {&out.heightmapFile, &out.densityMapFile,
                                    &out.textureMapFile};
    if (!ScanTokens(f, maps, 3, &ret))
        return fail(EBTR_FILES);
    // Names read before a failing one stay in `out`; Construct does not use them, because it asks
    // for EBTR_DETAIL before loading any detail texture.
    for (int i = 0; i < 5; ++i)
        if (!ScanToken(f, "%255s\n", out.detailTextureFiles[i], &ret))
            return fail(EBTR_DETAIL);
    core::stringc* const others[3] = {&out.skyTextureFile, &out.roadFile, &out.objectsFile};
    if (!ScanTokens(f, others, 3, &ret))
        return fail(EBTR_OTHER_FILES);
    core::stringc* const sounds[3] = {&out.carSoundFiles[0], &out.carSoundFiles[1],
                                      &out.carSoundFiles[2]};
    if (!ScanTokens(f, sounds, 3, &ret))
        return fail(EBTR_SOUNDS);

    // The chain stops at the first record that fails, so `ret` is that record's count and the
    // fields after it keep the defaults of SBigTerrainFile. Each count must equal the number of
    // values in its record: 1 for speed, 2 for start_pos, 3 for start_rot.
    if ((ret = ScanFinite(f, "speed: %f\n", &out.aiSpeed)) != 1 ||
        (ret = ScanFinite(f, "friction_multi: %f\n", &out.frictionMulti)) != 1 ||
        (ret = ScanFinite(f, "vscale: %f\n", &out.vscale)) != 1 ||
        (ret = ScanFinite(f, "water_height: %f\n", &out.waterHeight)) != 1 ||
        (ret = ScanFinite(f, "start_pos: %f %f\n", &out.startPos.X, &out.startPos.Y)) != 2 ||
        (ret = ScanFinite(f, "start_offset: %f %f\n", &out.startOffset.X, &out.startOffset.Y)) !=
            2 ||
        (ret = ScanFinite(f, "start_rot: %f %f %f\n", &out.startRot.X, &out.startRot.Y,
                           &out.startRot.Z)) != 3)
        return fail(EBTR_VALUES);

    // Checkpoints until "end_pos:" or the first record that does not scan three values.
    // A record whose x or z is not a finite number refuses the file.
    for (;;)
    {
        char label[256] = {};
        float x = 0.0f, z = 0.0f;
        // The end record has the same shape as a checkpoint, a label and two numbers, so it is
        // scanned here too and told apart by its label afterwards.
        if ((ret = ScanFinite(f, "%255s %f %f\n", label, &x, &z)) != 3)
        {
            // Two kinds of failure part here: a number that is not finite refuses the file, while
            // a record of another shape just ends the list and leaves endPos at its default.
            if (ScanMetNotFinite())
                return fail(EBTR_CHECKPOINTS);
            break;
        }
        if (std::strcmp(label, "end_pos:") == 0)
        {
            out.endPos.set(x, z);
            break;
        }
        out.checkpoints.push_back(core::vector2df(x, z));
    }

    char mapName[256] = {};
    // Five conversions: two corners of two integers and the file name. The words between them must
    // match literally, while a blank or "\n" in the format matches any run of white space.
    ret = std::fscanf(f, "map_up: %d %d\nmap_down: %d %d\nmap_texture: %255s\n", &out.mapUp[0],
                      &out.mapUp[1], &out.mapDown[0], &out.mapDown[1], mapName);
    if (ret != 5)
        return fail(EBTR_MAP);
    out.mapTextureFile = mapName;
    return EBTR_COMPLETE;
}

// With a scale of 20, a file saying 20.005 passes and one saying 20.02 does not. A scale that is
// not a number fails too, since its comparison is false.
bool BigTerrainHeaderSupported(u32 stHeightmapSize, float tScale)
{
    return std::fabs(tScale - TERRAIN_SCALE) < 0.01f &&
           stHeightmapSize == SMALLTERRAIN_HEIGHTMAP_SIZE;
}

// "maps/tex.png" with "_ns" has 12 characters, is cut at 8 and becomes "maps/tex_ns.png". The four
// characters are counted without looking for the dot, so the name needs an extension of three
// letters.
core::stringc InsertBeforeExtension(const core::stringc& name, const char* suffix)
{
    if (name.size() < 4)
        return name + suffix;
    const u32 cut = name.size() - 4;
    return name.subString(0, cut) + suffix + name.subString(cut, 4);
}

void ShowLoadingProgress(int percent)
{
    core::stringw text(L"Loading: ");
    text += percent;
    text += L"%";
    ShowMessage(text.c_str(), 1, true, false);
}

// ---- construction -----------------------------------------------------------------------------

BigTerrain::BigTerrain(const char* file, IrrlichtDevice* device_, scene::ISceneManager* smgr_,
                       video::IVideoDriver* driver_, NewtonWorld* world_, u32 aiStageTime_,
                       u32 stageTime_, scene::ISceneNode* skyDome_,
                       video::ITexture* shadowTexture_, int stageIndex_)
    : world(world_), device(device_), smgr(smgr_), driver(driver_), tilesX(0), tilesZ(0),
      currentTileX(-1), currentTileZ(-1), visibilityCellX(-1), visibilityCellZ(-1),
      tiles(nullptr), stHeightmapSize(0), tScale(0.0f), visibilityLimit(object_visibility_limit),
      startGate(nullptr), startGateOffset(nullptr), endGate(nullptr), endGateOffset(nullptr),
      raceStarted(false), raceEnded(false), currentTime(0), lastClockSecond(0), cpsLeft(0),
      penalty(0), aiStageTime(aiStageTime_), aiRouteLength(0.0f), stageTime(stageTime_),
      frictionMulti(0.8f), densityMap(nullptr), heightmap(nullptr), textureMap(nullptr),
      shadowTexture(shadowTexture_), objectWire(nullptr), stageIndex(stageIndex_), aiSpeed(60.0f),
      skyDome(skyDome_), vscale(0.3f), waterHeight(30.3f), pumpCounter(0), generation(0),
      mapTexture(nullptr), complete(false), randomSeed(TextSeed(file)), ownerThreadId(OsCurrentThreadId()),
      requestFirst(nullptr), requestLast(nullptr), requestCount(0)
{
    // Construct can return after any part of the file, so whatever it might not reach gets a
    // defined value before it runs.
    std::memset(carSoundFiles, 0, sizeof(carSoundFiles));
    for (int i = 0; i < 5; ++i)
        detailTextures[i] = nullptr;
    mapUp[0] = mapUp[1] = mapDown[0] = mapDown[1] = 0;
    mapExtent[0] = mapExtent[1] = 0;
    mapScale[0] = mapScale[1] = 0.0f;
    Construct(file, aiStageTime_, stageTime_);
}

// Mirrors the image top to bottom in place by swapping row y with row h - 1 - y. With 5 rows, 0
// and 4 then 1 and 3 change places and row 2 stays. A null image is accepted, so the loaders can
// pass on an image that failed to load.
void BigTerrain::FlipImage(video::IImage* image)
{
    if (!image)
        return;
    const u32 w = image->getDimension().Width;
    const u32 h = image->getDimension().Height;
    for (u32 x = 0; x < w; ++x)
    {
        for (u32 y = 0; y < h / 2; ++y)
        {
            // Both pixels are read before either is written; otherwise the second write would copy
            // the first one back. The false argument of setPixel stores the colour as it is,
            // without blending by alpha.
            const video::SColor a = image->getPixel(x, y);
            const video::SColor b = image->getPixel(x, h - 1 - y);
            image->setPixel(x, y, b, false);
            image->setPixel(x, h - 1 - y, a, false);
        }
        if (x % 100 == 0)
            RedrawScreen();
    }
}

namespace
{
//! The stage file as read: its records up to where the reading stopped.
struct SStageFileRead
{
    const char* file = nullptr;
    SBigTerrainFile data;
    E_BIG_TERRAIN_READ stop = EBTR_COMPLETE;
    int failedRet = 0;
    int readErrno = 0;

    //! False, with the failed scan reported, when the reading stopped at part.
    bool Has(E_BIG_TERRAIN_READ part) const
    {
        // Holds for questions asked in file order. With a stop at EBTR_SOUNDS, the header, files,
        // detail and other-files questions answer true and the sounds question answers false. A
        // question about a later part would also answer true although its records were not read,
        // so the caller has to return at the first false.
        if (stop != part)
            return true;
        printf("error reading %s ret %d errno %d\n", file, failedRet, readErrno);
        return false;
    }
};

//! Reads the stage file whole; false when it cannot be opened.
bool ReadStageFile(const char* file, SStageFileRead& read)
{
    FILE* f = std::fopen(file, "r");
    if (!f)
    {
        printf("big terrain file unable to open: %s\n", file);
        return false;
    }
    read.file = file;
    read.stop = ReadBigTerrainFile(f, read.data, &read.failedRet);
    // Saved before fclose, which may set errno itself.
    read.readErrno = errno;
    std::fclose(f);
    return true;
}
}  // namespace

// The two times are unnamed because the constructor has already stored them in the fields. Each
// early return leaves `complete` false and the fields of the remaining parts at their initial
// values.
void BigTerrain::Construct(const char* file, u32, u32)
{
    SStageFileRead read;
    if (!ReadStageFile(file, read) || !read.Has(EBTR_HEADER))
        return;
    const SBigTerrainFile& data = read.data;
    TakeHeader(data, file);
    if (!read.Has(EBTR_FILES))
        return;
    // The height map comes before the tile grid, whose size is taken from it, and the grid before
    // the objects, whose visibility grid is sized from tilesX and tilesZ.
    LoadHeightMap(data.heightmapFile);
    LoadDensityAndTextureMaps(data);
    ShowLoadingProgress(20);
    SmoothRoads();
    MakeTileGrid();
    if (!read.Has(EBTR_DETAIL))
        return;
    LoadDetailTextures(data);
    if (!read.Has(EBTR_OTHER_FILES))
        return;
    DressSkyDome(data.skyTextureFile);
    if (!read.Has(EBTR_SOUNDS))
        return;
    for (int i = 0; i < 3; ++i)
        std::snprintf(carSoundFiles[i], sizeof(carSoundFiles[i]), "%s", data.carSoundFiles[i].c_str());
    if (!read.Has(EBTR_VALUES))
        return;
    TakeStageValues(data);
    if (!read.Has(EBTR_CHECKPOINTS))
        return;
    // The file's second coordinate is the world's Z; heights are left at 0.
    for (u32 i = 0; i < data.checkpoints.size(); ++i)
        checkpoints.push_back(core::vector3df(data.checkpoints[i].X, 0.0f, data.checkpoints[i].Y));
    endPos.set(data.endPos.X, 0.0f, data.endPos.Y);
    if (!read.Has(EBTR_MAP))
        return;
    TakeOverviewMap(data);
    ReadRoadsAndObjects(data);
    CreateGates();  // the gates, and the checkpoints' target times
    cpsLeft = (int)checkpoints.size();
    if (world)
    {
        // A box 8192 units wide along x and z and 7100 high, handed over as lowest and highest
        // corner.
        const float minPoint[3] = {-2816.0f, -100.0f, -2816.0f};
        const float maxPoint[3] = {5376.0f, 7000.0f, 5376.0f};
        NewtonSetWorldSize(world, minPoint, maxPoint);
    }
    // Set last, so IsComplete is true only when every part was read and used.
    complete = true;
}

void BigTerrain::TakeHeader(const SBigTerrainFile& data, const char* file)
{
    stHeightmapSize = data.stHeightmapSize;
    tScale = data.tScale;
    // The grid and the density lookup work with the constants SMALLTERRAIN_HEIGHTMAP_SIZE and
    // TERRAIN_SCALE, not with these fields, so a file with another layout would be cut and sampled
    // at the wrong places.
    if (!BigTerrainHeaderSupported(stHeightmapSize, tScale))
        FatalError(4, "%s: unsupported big terrain header %u x %g (%s)", file, stHeightmapSize,
                   tScale, HEADER_INVARIANT);
}

void BigTerrain::LoadHeightMap(const core::stringc& hm)
{
    // A two-character extension means the text format.
    heightmap = createHeightMap();
    // "area.tx" has 7 characters and a dot at index 4, so it is text; "area.bin" has a 'b' at
    // index 5, so it is binary. The size test keeps the unsigned subtraction from wrapping on very
    // short names.
    const bool text = hm.size() >= 3 && hm[hm.size() - 3] == '.';
    if (text)
    {
        if (!heightmap->loadText(hm.c_str(), device))
            FatalError(4, "unable to read text heightmap: %s", hm.c_str());
    }
    else if (!heightmap->loadBinary(hm.c_str(), device))
    {
        FatalError(4, "unable to read binary heightmap: %s", hm.c_str());
    }
    ShowLoadingProgress(10);
    FlipHeightMap();
}

// The same top-to-bottom mirroring as FlipImage. The height map, density map and texture map must
// all be turned alike, or a cell's height would no longer belong to its density and colour.
void BigTerrain::FlipHeightMap()
{
    // Heights and road flags alike.
    const u32 w = heightmap->getWidth();
    const u32 h = heightmap->getHeight();
    for (u32 x = 0; x < w; ++x)
    {
        for (u32 y = 0; y < h / 2; ++y)
        {
            const s32 y2 = (s32)(h - 1 - y);
            // Height and flag of the upper cell are kept here because the next writes replace
            // them.
            const u16 ha = heightmap->getCellHeight(x, y);
            const u8 fa = heightmap->getRoadFlag(x, y);
            heightmap->setCellHeight(x, y, heightmap->getCellHeight(x, y2));
            heightmap->setRoadFlag(x, y, heightmap->getRoadFlag(x, y2));
            heightmap->setCellHeight(x, y2, ha);
            heightmap->setRoadFlag(x, y2, fa);
        }
        if (x % 100 == 0)
            RedrawScreen();
    }
}

void BigTerrain::LoadDensityAndTextureMaps(const SBigTerrainFile& data)
{
    // Both are images the stage reads pixel by pixel; a missing one leaves a stage without it.
    ShowLoadingProgress(13);
    // Without a driver the image stays null, and GetDensity then answers 0 everywhere.
    if (driver)
        densityMap = driver->createImageFromFile(data.densityMapFile.c_str());
    if (!densityMap)
        printf("density map unable to load: %s\n", data.densityMapFile.c_str());
    FlipImage(densityMap);

    ShowLoadingProgress(16);
    const core::stringc tm =
        cg_shaders ? data.textureMapFile : InsertBeforeExtension(data.textureMapFile, "_ns");
    if (driver)
        textureMap = driver->createImageFromFile(tm.c_str());
    if (!textureMap)
        printf("texture map unable to load: %s\n", tm.c_str());
    FlipImage(textureMap);
}

void BigTerrain::MakeTileGrid()
{
    // Whole tiles only: 1100 cells at 128 a tile give 8 tiles, and the last 76 cells belong to
    // none.
    tilesX = heightmap->getWidth() / SMALLTERRAIN_HEIGHTMAP_SIZE;
    tilesZ = heightmap->getHeight() / SMALLTERRAIN_HEIGHTMAP_SIZE;
    // Tiles exist only one deep around the camera's own, so objects are not to be shown from
    // farther than a tile away. The cut value is also written to the global setting, which the
    // next world starts from.
    if (visibilityLimit > TILE_SIZE)
    {
        visibilityLimit = TILE_SIZE - 1.0f;
        object_visibility_limit = visibilityLimit;
    }
    // Tile (x, z) lies at x + z * tilesX. The slots are set to null explicitly because, before
    // C++20, a default-constructed atomic holds no defined value.
    tiles = new std::atomic<SmallTerrain*>[tilesX * tilesZ];
    for (u32 i = 0; i < tilesX * tilesZ; ++i)
        tiles[i].store(nullptr);
}

void BigTerrain::LoadDetailTextures(const SBigTerrainFile& data)
{
    if (!driver)
        return;
    // Without Cg shaders the names in the stage file are ignored: slot 0 gets the common detail
    // texture and slots 1 to 4 stay null.
    if (!cg_shaders)
    {
        detailTextures[0] = driver->getTexture(DEFAULT_DETAIL_TEXTURE);
        return;
    }
    for (int i = 0; i < 5; ++i)
    {
        const core::stringc name = use_highres_textures
                                       ? InsertBeforeExtension(data.detailTextureFiles[i], "_512")
                                       : data.detailTextureFiles[i];
        detailTextures[i] = driver->getTexture(name.c_str());
    }
}

void BigTerrain::DressSkyDome(const core::stringc& skyTexture)
{
    // If the sky texture cannot be loaded, the dome keeps the texture it had.
    if (skyDome && driver)
        if (video::ITexture* sky = driver->getTexture(skyTexture.c_str()))
            for (u32 m = 0; m < skyDome->getMaterialCount(); ++m)
                skyDome->getMaterial(m).setTexture(0, sky);
}

void BigTerrain::TakeStageValues(const SBigTerrainFile& data)
{
    aiSpeed = data.aiSpeed;
    frictionMulti = data.frictionMulti;
    vscale = data.vscale;
    waterHeight = data.waterHeight;
    startPos.set(data.startPos.X, 0.0f, data.startPos.Y);
    startOffset.set(data.startOffset.X, 0.0f, data.startOffset.Y);
    startRot = data.startRot;
}

void BigTerrain::TakeOverviewMap(const SBigTerrainFile& data)
{
    for (int k = 0; k < 2; ++k)
    {
        mapUp[k] = data.mapUp[k];
        mapDown[k] = data.mapDown[k];
        // The scale below is overview-map units per height-map cell: corners at 10 and 522 with
        // 1024 cells give 512 / 1024 = 0.5. For a map without cells it stays 0 instead of dividing
        // by zero.
        mapExtent[k] = mapDown[k] - mapUp[k];
    }
    if (heightmap->getWidth() > 0)
        mapScale[0] = (float)mapExtent[0] / (float)heightmap->getWidth();
    if (heightmap->getHeight() > 0)
        mapScale[1] = (float)mapExtent[1] / (float)heightmap->getHeight();
    if (driver)
        mapTexture = driver->getTexture(data.mapTextureFile.c_str());
}

void BigTerrain::ReadRoadsAndObjects(const SBigTerrainFile& data)
{
    // The objects file's visibility grid first.
    objectWire = new ObjectWire(tilesX * TILE_SIZE, tilesZ * TILE_SIZE, 0.0f, 0.0f);
    ShowLoadingProgress(40);
    ReadRoads(data.roadFile.c_str(), roads, smgr, driver, world, this);
    ShowLoadingProgress(45);
    if (!use_mipmaps && driver)
    {
        // The flag belongs to the driver and affects every texture created while it is off, so it
        // is switched back on right after the objects are read.
        driver->setTextureCreationFlag(video::ETCF_CREATE_MIP_MAPS, false);
        ReadObjects(data.objectsFile.c_str(), smgr, driver);
        driver->setTextureCreationFlag(video::ETCF_CREATE_MIP_MAPS, true);
    }
    else
    {
        ReadObjects(data.objectsFile.c_str(), smgr, driver);
    }
    UpdateAIPoints();
    ShowLoadingProgress(48);
}

void BigTerrain::CreateGates()
{
    if (!smgr)
        return;
    const video::SColor foot(0, 255, 255, 255);
    const video::SColor tail(0, 0, 0, 0);
    auto makeGate = [&]() {
        return smgr->addVolumeLightSceneNode(nullptr, -1, 32, 32, foot, tail);
    };
    startGate = makeGate();
    for (u32 i = 0; i < checkpoints.size(); ++i)
        checkpointGates.push_back(makeGate());
    endGate = makeGate();
    if (!startGate || !endGate)
        return;

    // Gates start hidden at height 0. The offset entry returned here has to be deleted along with
    // its gate, which the destructor does.
    auto place = [&](scene::IVolumeLightSceneNode* gate, const core::vector3df& at) {
        gate->setScale(core::vector3df(10.0f, 10.0f, 10.0f));
        gate->setPosition(core::vector3df(at.X, 0.0f, at.Z));
        gate->setVisible(false);
        return AddOffsetEntry(gate);
    };
    startGateOffset = place(startGate, startPos);
    // A null is stored for a gate that could not be made, so that gate, offset entry and
    // checkpoint keep the same index.
    for (u32 i = 0; i < checkpointGates.size(); ++i)
        checkpointGateOffsets.push_back(checkpointGates[i] ? place(checkpointGates[i], checkpoints[i])
                                                           : nullptr);
    endGateOffset = place(endGate, endPos);

    core::array<video::ITexture*> frames;
    // Frames run from 7 down to 1. One that does not load is skipped, which just shortens the
    // animation.
    for (int n = 7; n >= 1; --n)
    {
        char name[64];
        std::snprintf(name, sizeof(name), "%s%d.bmp", GATE_FRAME_PREFIX, n);
        if (video::ITexture* t = driver ? driver->getTexture(name) : nullptr)
            frames.push_back(t);
    }
    if (!frames.empty())
    {
        // At 150 ms a frame, seven frames loop in 1050 ms. One animator serves all gates, so they
        // change in step; each node it is added to holds its own reference, and the drop below
        // gives up the one from creation.
        scene::ISceneNodeAnimator* anim = smgr->createTextureAnimator(frames, 150, true);
        if (anim)
        {
            startGate->addAnimator(anim);
            for (u32 i = 0; i < checkpointGates.size(); ++i)
                if (checkpointGates[i])
                    checkpointGates[i]->addAnimator(anim);
            endGate->addAnimator(anim);
            anim->drop();
        }
    }

    // Target times along the polyline start, checkpoint 0, ..., checkpoint i. Checkpoints that
    // all lie on the start make the whole length 0: each then gets the whole stage time.
    core::array<float> d;
    float run = 0.0f;
    core::vector3df prev = startPos;
    for (u32 i = 0; i < checkpoints.size(); ++i)
    {
        const core::vector3df p(checkpoints[i].X, 0.0f, checkpoints[i].Z);
        run += core::vector3df(p.X - prev.X, 0.0f, p.Z - prev.Z).getLength();
        d.push_back(run);
        prev = p;
    }
    const float total = d.empty() ? 0.0f : d[d.size() - 1];
    for (u32 i = 0; i < checkpoints.size(); ++i)
    {
        // With a stage time of 600 and checkpoints 300 and 900 units along the line, the targets
        // are 200 and 600. The way from the last checkpoint to the end is not counted, so the last
        // checkpoint gets the whole stage time. Fractions are cut off.
        const u32 t = total > 0.0f ? (u32)((float)stageTime * d[i] / total) : stageTime;
        cpTime.push_back(t);
        cpTimed.push_back(0);
    }
}

// ---- destruction ------------------------------------------------------------------------------

BigTerrain::~BigTerrain()
{
    // No job of this world may be queued or in work once it is gone.
    if (mapReaderThread)
        mapReaderThread->DropJobsAndWait(this);
    // Frees the requests still in the world's own queue, which were not yet handed to the thread.
    DropRequests();

    {
        // Emptied before the tiles are deleted, so the list does not hold pointers to freed tiles.
        // The lock is given back before DeleteTile runs.
        OsLock lock(tileListLock);
        smallTerrainsForUpdate.clear();
    }
    // Null when construction stopped before MakeTileGrid.
    if (tiles)
    {
        for (u32 i = 0; i < tilesX * tilesZ; ++i)
        {
            printf("delete map %d\n", (int)i);
            DeleteTile(i);
        }
        delete[] tiles;
        tiles = nullptr;
    }

    DestroyObjects();

    printf("delete objectWire\n");
    delete objectWire;
    objectWire = nullptr;

    RemoveGate(startGate, startGateOffset);
    for (u32 i = 0; i < checkpointGates.size(); ++i)
        if (checkpointGates[i])
            checkpointGates[i]->remove();
    checkpointGates.clear();
    for (u32 i = 0; i < checkpointGateOffsets.size(); ++i)
        DeleteOffsetEntry(checkpointGateOffsets[i]);
    checkpointGateOffsets.clear();
    RemoveGate(endGate, endGateOffset);

    // Images from createImageFromFile belong to the caller and are dropped here. The textures from
    // getTexture stay in the driver's cache and are not dropped.
    if (densityMap)
        densityMap->drop();
    if (heightmap)
        heightmap->drop();
    if (textureMap)
        textureMap->drop();
    densityMap = nullptr;
    heightmap = nullptr;
    textureMap = nullptr;

    for (u32 i = 0; i < roads.size(); ++i)
        delete roads[i];
    roads.clear();
}

// The arrays are emptied after the deletes, so the destructor may call this again after an earlier
// call. activeItinerPoints is only cleared; its points are not deleted here.
void BigTerrain::DestroyObjects()
{
    printf("Destroy big objects #%d\n", (int)fixedObjects.size());
    for (u32 i = 0; i < fixedObjects.size(); ++i)
        delete fixedObjects[i];
    fixedObjects.clear();
    activeItinerPoints.clear();
    printf("Destroy big AI points #%d\n", (int)aiPoints.size());
    for (u32 i = 0; i < aiPoints.size(); ++i)
        delete aiPoints[i];
    aiPoints.clear();
}

// ---- queries ------------------------------------------------------------------------------------

SmallTerrain* BigTerrain::GetTile(u32 tx, u32 tz)
{
    // The indices are unsigned, so a -1 converted by a caller becomes a huge number and fails the
    // range test as well.
    if (!tiles || tx >= tilesX || tz >= tilesZ)
        return nullptr;
    // The map-reader thread may store into this slot meanwhile; the acquire load makes the tile's
    // contents visible together with its pointer. A tile still waiting for the main thread's half
    // is reported as null.
    SmallTerrain* t = tiles[tx + tz * tilesX].load(std::memory_order_acquire);
    return t && t->IsTakenOver() ? t : nullptr;
}

float BigTerrain::GetHeight(float x, float z)
{
    // Points west or north of the map lie outside it, also those that truncate to tile 0.
    if (!(x >= 0.0f) || !(z >= 0.0f))
        return 0.0f;
    // Compared as floats before the conversion, because converting a float too large for u32 is
    // undefined. At one and a half tiles, 1.5 truncates to column 1.
    const float ftx = x / TILE_SIZE, ftz = z / TILE_SIZE;
    if (ftx >= (float)tilesX || ftz >= (float)tilesZ)
        return 0.0f;
    SmallTerrain* t = GetTile((u32)ftx, (u32)ftz);
    if (!t || !t->terrainNode)
        return 0.0f;
    // Terrain nodes stand shifted by the floating origin, so the absolute point is moved into
    // their frame: x 1500 with an offset of 1000 is looked up at 500.
    const core::vector3df offset = offsetManager ? offsetManager->GetOffset() : core::vector3df();
    return getTerrainHeight(t->terrainNode, x - offset.X, z - offset.Z);
}

float BigTerrain::GetDensity(float x, float z, int category)
{
    // Points less than one cell west or north of the map still count: with a scale of 20, x = -5
    // gives -0.25, which truncates to pixel 0. The negated comparisons also turn away values that
    // are not numbers.
    if (!densityMap || !(x > -TERRAIN_SCALE) || !(z > -TERRAIN_SCALE))
        return 0.0f;
    const float fx = x / TERRAIN_SCALE, fz = z / TERRAIN_SCALE;
    const core::dimension2du& size = densityMap->getDimension();
    if (!(fx < (float)size.Width) || !(fz < (float)size.Height))
        return 0.0f;
    const video::SColor c = densityMap->getPixel((u32)fx, (u32)fz);
    u32 sum = 0;
    // The category is a set of bits, 1 for red, 2 for green and 4 for blue, and 0 takes all three.
    // Category 3 with red 100 and green 200 sums to 300, is capped at 255 and gives 1.0.
    if (category == 0 || (category & 1))
        sum += c.getRed();
    if (category == 0 || (category & 2))
        sum += c.getGreen();
    if (category == 0 || (category & 4))
        sum += c.getBlue();
    if (sum > 255)
        sum = 255;
    return (float)sum / 255.0f;
}

void BigTerrain::RegenerateRandomObjects(int density)
{
    // Held through the whole loop, so no tile can enter or leave the list while its objects are
    // rebuilt.
    OsLock lock(tileListLock);
    for (u32 i = 0; i < smallTerrainsForUpdate.size(); ++i)
    {
        SmallTerrain* t = smallTerrainsForUpdate[i];
        if (!t)
        {
            printf("internal error: smallTerrainsForUpdate[%u] is empty\n", i);
            continue;
        }
        t->CreateRandomObjects(randomObjects, density);
        // New objects need their visibility worked out afresh; cell index times cell size turns
        // the last visibility cell back into a position.
        t->UpdateVisibility(visibilityCellX * obj_wire_size, visibilityCellZ * obj_wire_size,
                            visibilityLimit, true);
    }
}
