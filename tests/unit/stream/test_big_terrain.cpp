// The big terrain file reader and the stage world built from it.
#include <gtest/gtest.h>

#include <cstring>

#include "shell/base/settings.h"
#include "stage_fixture.h"
#include "world/SmallTerrain.h"
#include "world/map_objects.h"

using namespace irr;
using stage_test::StageTest;

namespace
{
// A complete file with each record in the order the reader expects. The tests derive their broken
// files from it by searching for a piece of text, so each marker they use has to occur here, and
// its first occurrence is the one taken.
const char* const GOOD =
    "128 x 20\nhm.hmb\ndm.png\ntm.jpg\nd0.jpg\nd1.jpg\nd2.jpg\nd3.jpg\nd4.jpg\n"
    "sky.jpg\nroads.txt\nobjects.txt\nroll.wav\nland.wav\nskid.wav\n"
    "speed: 75\nfriction_multi: 0.7\nvscale: 0.25\nwater_height: 12.5\n"
    "start_pos: 100 200\nstart_offset: 3 4\nstart_rot: 0 45 0\n"
    "cp1: 300 200\ncp2: 900 200\nend_pos: 1000 1100\n"
    "map_up: 1 2\nmap_down: 30 40\nmap_texture: map.png\n";

E_BIG_TERRAIN_READ Read(const std::string& text, SBigTerrainFile& out, int* ret = nullptr)
{
    // Lets the reader work on a string as if it were a file. The stream is opened for reading
    // only, so the text behind the const_cast is not written to.
    FILE* f = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
    const E_BIG_TERRAIN_READ r = ReadBigTerrainFile(f, out, ret);
    std::fclose(f);
    return r;
}

// Gives the text of GOOD up to the marker. A marker that does not occur would give the whole file,
// since substr then runs to the end.
std::string Cut(const char* marker)
{
    const std::string s = GOOD;
    return s.substr(0, s.find(marker));
}
} // namespace

TEST(BigTerrainFile, AGoodFileReadsEveryField)
{
    SBigTerrainFile d;
    ASSERT_EQ(Read(GOOD, d), EBTR_COMPLETE);
    EXPECT_EQ(d.stHeightmapSize, 128u);
    EXPECT_FLOAT_EQ(d.tScale, 20.0f);
    EXPECT_EQ(d.heightmapFile, "hm.hmb");
    EXPECT_EQ(d.textureMapFile, "tm.jpg");
    EXPECT_EQ(d.detailTextureFiles[4], "d4.jpg");
    EXPECT_EQ(d.objectsFile, "objects.txt");
    // The last entry of a list is checked, which is right only if the ones before it were read in
    // step.
    EXPECT_EQ(d.carSoundFiles[2], "skid.wav");
    EXPECT_FLOAT_EQ(d.aiSpeed, 75.0f);
    EXPECT_FLOAT_EQ(d.vscale, 0.25f);
    EXPECT_FLOAT_EQ(d.waterHeight, 12.5f);
    EXPECT_FLOAT_EQ(d.startOffset.Y, 4.0f);
    EXPECT_FLOAT_EQ(d.startRot.Y, 45.0f);
    ASSERT_EQ(d.checkpoints.size(), 2u);
    EXPECT_FLOAT_EQ(d.checkpoints[1].X, 900.0f);
    // The second number of a ground position is held in Y at this stage. The stage world moves it
    // to z, so that there "end_pos: 2500 2500" becomes (2500, 0, 2500).
    EXPECT_FLOAT_EQ(d.endPos.Y, 1100.0f);
    EXPECT_EQ(d.mapDown[1], 40);
    EXPECT_EQ(d.mapTextureFile, "map.png");
}

TEST(BigTerrainFile, AFileCutShortStopsAtTheRecordThatDoesNotScan)
{
    // ret: what the record's one scan gives, as the console line reports it (a record of
    // three names cut after its first gives 1, not the end of file).
    const struct
    {
        const char* cutBefore;
        E_BIG_TERRAIN_READ expected;
        int ret;
    } cases[] = {
        {"128 x", EBTR_HEADER, -1},       {"hm.hmb", EBTR_FILES, -1},
        {"dm.png", EBTR_FILES, 1},        {"tm.jpg", EBTR_FILES, 2},
        {"d3.jpg", EBTR_DETAIL, -1},      {"roads.txt", EBTR_OTHER_FILES, 1},
        {"objects.txt", EBTR_OTHER_FILES, 2}, {"skid.wav", EBTR_SOUNDS, 2},
        {"vscale:", EBTR_VALUES, -1},     {"start_rot:", EBTR_VALUES, -1},
        {"map_up:", EBTR_MAP, -1},        {"map_texture:", EBTR_MAP, 4},
    };
    // A ret of -1 is the end of file met before the first value of a scan. The five detail names
    // are scanned one by one, so a cut before d3.jpg gives -1, while the three map names share a
    // scan and a cut before tm.jpg gives 2. The cut before map_texture: gives 4, the two numbers
    // each of map_up and map_down.
    for (const auto& c : cases)
    {
        SBigTerrainFile d;
        // A value that no case expects, so a reader that failed to set ret would be noticed.
        int ret = 99;
        EXPECT_EQ(Read(Cut(c.cutBefore), d, &ret), c.expected) << c.cutBefore;
        EXPECT_EQ(ret, c.ret) << c.cutBefore;
    }
    SBigTerrainFile d;
    EXPECT_EQ(Read("garbage\n", d), EBTR_HEADER);
    EXPECT_EQ(Read("128 x 20\n", d), EBTR_FILES);
}

TEST(BigTerrainFile, ACheckpointListEndingInAShortRecordLeavesTheEndAtZero)
{
    std::string s = GOOD;
    // 19 is the length of the replaced line with its newline. The new record has one number where
    // a checkpoint needs two, which ends the list without an error, and the map records after it
    // are still read.
    s.replace(s.find("end_pos: 1000 1100\n"), 19, "cp3: 5\n");
    SBigTerrainFile d;
    EXPECT_EQ(Read(s, d), EBTR_COMPLETE);
    EXPECT_EQ(d.checkpoints.size(), 2u);
    EXPECT_EQ(d.endPos, core::vector2df(0, 0));
}

// A bad number stops the reading, and ret counts the values that came before it in the same
// record. For checkpoints and the end the name counts as a value: "cp2: nan 200" gives 1 and
// "end_pos: 1000 inf" gives 2, whereas "speed: inf" gives 0. The number 1e40 is finite as text but
// beyond the range of a float, which ends near 3.4e38, so it is refused as well.
TEST(BigTerrainFile, ANumberThatIsNotFiniteRefusesTheFileAtItsRecord)
{
    // ret: the values of the record before the one that is not finite.
    const struct
    {
        const char* record;
        const char* replacement;
        E_BIG_TERRAIN_READ expected;
        int ret;
    } cases[] = {
        {"128 x 20\n", "128 x nan\n", EBTR_HEADER, 1},
        {"speed: 75\n", "speed: inf\n", EBTR_VALUES, 0},
        {"water_height: 12.5\n", "water_height: -nan\n", EBTR_VALUES, 0},
        {"start_pos: 100 200\n", "start_pos: 100 1e40\n", EBTR_VALUES, 1},
        {"start_rot: 0 45 0\n", "start_rot: 0 45 infinity\n", EBTR_VALUES, 2},
        {"cp2: 900 200\n", "cp2: nan 200\n", EBTR_CHECKPOINTS, 1},
        {"end_pos: 1000 1100\n", "end_pos: 1000 inf\n", EBTR_CHECKPOINTS, 2},
    };
    for (const auto& c : cases)
    {
        std::string s = GOOD;
        s.replace(s.find(c.record), std::strlen(c.record), c.replacement);
        SBigTerrainFile d;
        int ret = 99;
        // The reader also reports the number on the console. Each capture must be fetched before
        // the next pass, because googletest allows only one at a time.
        testing::internal::CaptureStdout();
        EXPECT_EQ(Read(s, d, &ret), c.expected) << c.replacement;
        EXPECT_NE(testing::internal::GetCapturedStdout().find("not a finite number: "),
                  std::string::npos) << c.replacement;
        EXPECT_EQ(ret, c.ret) << c.replacement;
    }
}

TEST(BigTerrainFile, OverLongNamesAreCutAtTheirBuffer)
{
    std::string s = GOOD;
    s.replace(s.find("hm.hmb"), 6, std::string(300, 'h'));
    SBigTerrainFile d;
    Read(s, d);  // the rest of the file no longer lines up; only the bound matters
    // The buffer takes 255 characters and a terminator. The scan goes on where it stopped, so the
    // other 300 - 255 = 45 characters become the next name, the density map.
    EXPECT_EQ(d.heightmapFile.size(), 255u);
    EXPECT_EQ(d.densityMapFile.size(), 45u);
}

// The scale may be off by a little in either direction: 0.005 passes and 0.02 does not. The cell
// count has to fit as well.
TEST(BigTerrainFile, OnlyTheLayoutOf128CellsOf20UnitsIsSupported)
{
    EXPECT_TRUE(BigTerrainHeaderSupported(128, 20.0f));
    EXPECT_TRUE(BigTerrainHeaderSupported(128, 20.005f));
    EXPECT_TRUE(BigTerrainHeaderSupported(128, 19.995f));
    EXPECT_FALSE(BigTerrainHeaderSupported(128, 20.02f));
    EXPECT_FALSE(BigTerrainHeaderSupported(64, 20.0f));
}

TEST(BigTerrainFile, NameSuffixesGoBeforeTheExtension)
{
    EXPECT_EQ(InsertBeforeExtension("tm.jpg", "_ns"), "tm_ns.jpg");
    EXPECT_EQ(InsertBeforeExtension("data/d1.jpg", "_512"), "data/d1_512.jpg");
    // Without a dot there is no extension, and the suffix goes to the end.
    EXPECT_EQ(InsertBeforeExtension("ab", "_ns"), "ab_ns");
    // The result is not held to the 255 characters of a name read from the file: 255 + 4 = 259.
    EXPECT_EQ(InsertBeforeExtension(core::stringc(std::string(255, 'x').c_str()), "_512").size(),
              259u);
}

// Adds nothing to the fixture and only gives these tests their own suite name. A world from
// MakeWorld belongs to the test, which must delete it before TearDownScene destroys the physics
// world and the offset manager.
class StageWorld : public StageTest
{
};

TEST_F(StageWorld, ConstructionReadsTheStageAndTimesTheCheckpoints)
{
    BigTerrain* w = MakeWorld(2, 2);
    ASSERT_TRUE(w->IsComplete());
    EXPECT_EQ(w->startPos, core::vector3df(1000, 0, 1200));
    EXPECT_EQ(w->startOffset, core::vector3df(5, 0, 6));
    EXPECT_STREQ(w->carSoundFiles[1], "land.wav");
    EXPECT_FLOAT_EQ(w->aiSpeed, 70.0f);
    EXPECT_FLOAT_EQ(w->frictionMulti, 0.9f);
    ASSERT_EQ(w->checkpoints.size(), 2u);
    EXPECT_EQ(w->endPos, core::vector3df(2500, 0, 2500));
    // Checkpoints 300 and 900 units along from the start, stage time 600.
    ASSERT_EQ(w->cpTime.size(), 2u);
    // Time is shared out by the distance to the last checkpoint, not to the end: 600 * 300 / 900 =
    // 200, and the last checkpoint gets the full 600.
    EXPECT_EQ(w->cpTime[0], 200u);
    EXPECT_EQ(w->cpTime[1], 600u);
    EXPECT_EQ(w->cpTimed[0], 0u);
    EXPECT_EQ(w->cpsLeft, 2);
    ASSERT_NE(w->startGate, nullptr);
    EXPECT_FALSE(w->startGate->isVisible());
    // The extent is map_down minus map_up, 110 - 10 = 100 across and 220 - 20 = 200 down. The
    // scale divides it by the points of the height map, 2 * 128 + 1 = 257.
    EXPECT_EQ(w->mapExtent[0], 100);
    EXPECT_FLOAT_EQ(w->mapScale[1], 200.0f / 257.0f);
    EXPECT_EQ(w->GetTile(0, 0), nullptr);  // no tile before the first update

    testing::internal::CaptureStdout();
    delete w;
    const std::string out = testing::internal::GetCapturedStdout();
    // The destructor prints a line for each of the 2 x 2 tile places, numbered from 0, though no
    // tile was ever built.
    for (int i = 0; i < 4; ++i)
        EXPECT_NE(out.find("delete map " + std::to_string(i) + "\n"), std::string::npos);
    EXPECT_EQ(out.find("delete map 4\n"), std::string::npos);
}

TEST_F(StageWorld, CheckpointsOnTheStartGetTheWholeStageTime)
{
    // The total distance is 0 here, so a share of it cannot be formed and each checkpoint gets the
    // whole 600. The records a and b show that a checkpoint may have any such name.
    BigTerrain* w = MakeWorld(1, 1,
                              "a: 1000 1200\nb: 1000 1200\nend_pos: 1 1\n"
                              "map_up: 0 0\nmap_down: 1 1\nmap_texture: m.png\n");
    ASSERT_EQ(w->cpTime.size(), 2u);
    EXPECT_EQ(w->cpTime[0], 600u);
    EXPECT_EQ(w->cpTime[1], 600u);
    delete w;
}

TEST_F(StageWorld, AStageWithoutCheckpointsHasOnlyItsStartAndEndGates)
{
    // end_pos is the first record after the start values, so the checkpoint list ends before it
    // has an entry.
    BigTerrain* w =
        MakeWorld(1, 1, "end_pos: 1 1\nmap_up: 0 0\nmap_down: 1 1\nmap_texture: m.png\n");
    EXPECT_TRUE(w->IsComplete());
    EXPECT_TRUE(w->cpTime.empty());
    EXPECT_TRUE(w->checkpointGates.empty());
    EXPECT_EQ(w->cpsLeft, 0);
    EXPECT_NE(w->endGate, nullptr);
    delete w;
}

TEST_F(StageWorld, MissingAndShortFilesStopConstructionWithTheirLine)
{
    testing::internal::CaptureStdout();
    // The constructor does not throw or exit for a missing file. The caller has to ask IsComplete,
    // and a height query on such a stage answers 0.
    BigTerrain missing("no/such/stage.txt", device, smgr, driver, world, 0, 0, nullptr, nullptr, 0);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("big terrain file unable to open: no/such/stage.txt"), std::string::npos);
    EXPECT_FALSE(missing.IsComplete());
    EXPECT_EQ(missing.GetHeight(10, 10), 0.0f);

    testing::internal::CaptureStdout();
    // The text ends after map_up, so the map record is short. By then the values and the end
    // position have been read, but neither the object wire nor the start gate has been made.
    BigTerrain* w = MakeWorld(1, 1, "end_pos: 1 1\nmap_up: 0 0\n");
    out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("error reading " + files.bigTerrain + " ret "), std::string::npos);
    EXPECT_FALSE(w->IsComplete());
    EXPECT_EQ(w->objectWire, nullptr);
    EXPECT_EQ(w->startGate, nullptr);
    w->Update(100, 100, 0, true, false);  // an incomplete stage is never streamed
    delete w;
}

TEST_F(StageWorld, VisibilityLimitAboveATileIsCut)
{
    // The limit is a global that the constructor may lower, so it is put back at the end.
    const float saved = object_visibility_limit;
    object_visibility_limit = 3000.0f;
    BigTerrain* w = MakeWorld(1, 1);
    // A tile is 128 * 20 = 2560 units wide. A limit of 3000 is cut to one unit less than that, in
    // the world and in the global, while exactly 2560 is left as it is.
    EXPECT_FLOAT_EQ(w->visibilityLimit, 2559.0f);
    EXPECT_FLOAT_EQ(object_visibility_limit, 2559.0f);
    delete w;
    object_visibility_limit = 2560.0f;
    w = MakeWorld(1, 1);
    EXPECT_FLOAT_EQ(w->visibilityLimit, 2560.0f);
    delete w;
    object_visibility_limit = saved;
}

TEST_F(StageWorld, DensityAddsTheChannelsOfTheCategory)
{
    BigTerrain* w = MakeWorld(1, 1);
    video::IImage* img = driver->createImage(video::ECF_A8R8G8B8, core::dimension2du(3, 1));
    img->setPixel(0, 0, video::SColor(255, 255, 255, 255));
    img->setPixel(1, 0, video::SColor(255, 255, 0, 0));
    img->setPixel(2, 0, video::SColor(255, 200, 100, 0));
    // The old map's reference is given up and img takes its place in the world, so the test does
    // not drop img itself.
    w->densityMap->drop();
    w->densityMap = img;
    // A pixel covers 20 units, so x = 5, 25 and 45 fall on pixels 0, 1 and 2, and 65 on pixel 3,
    // which is outside the image.
    EXPECT_FLOAT_EQ(w->GetDensity(5, 5, 0), 1.0f);
    EXPECT_FLOAT_EQ(w->GetDensity(25, 5, 2), 0.0f);
    EXPECT_FLOAT_EQ(w->GetDensity(25, 5, 1), 1.0f);
    // Category 3 adds red and green: 200 + 100 = 300 is more than 255, and the result is capped at
    // 1. Category 2 takes green alone, which gives 100 / 255 below.
    EXPECT_FLOAT_EQ(w->GetDensity(45, 5, 3), 1.0f);
    EXPECT_NEAR(w->GetDensity(45, 5, 2), 100.0f / 255.0f, 1e-6f);
    EXPECT_FLOAT_EQ(w->GetDensity(65, 5, 0), 0.0f);   // past the width
    EXPECT_FLOAT_EQ(w->GetDensity(-25, 5, 0), 0.0f);  // negative pixel
    EXPECT_FLOAT_EQ(w->GetDensity(5, 25, 0), 0.0f);   // past the height
    delete w;
}

TEST_F(StageWorld, UnreadableHeightMapsAreFatal)
{
    const char* tail = "end_pos: 1 1\nmap_up: 0 0\nmap_down: 1 1\nmap_texture: m.png\n";
    // MakeWorld would construct the world at once. The stage is written separately here so that a
    // file can be removed first, and it is kept in files so that TearDownScene deletes the folder.
    files = stage_test::WriteStage(device, 1, 1, tail);
    std::remove((files.dir + "/hm.hmb").c_str());
    // The constructor ends the process, so it runs in a child and the test's own device and
    // physics world stay usable.
    EXPECT_EXIT(BigTerrain(files.bigTerrain.c_str(), device, smgr, driver, world, 0, 0, nullptr,
                           nullptr, 0),
                testing::ExitedWithCode(1), "unable to read binary heightmap: .*hm.hmb");
}

TEST_F(StageWorld, AnUnsupportedHeaderStopsInAnOrderlyWay)
{
    files = stage_test::WriteStage(device, 1, 1);
    std::string text;
    {
        FILE* f = std::fopen(files.bigTerrain.c_str(), "r");
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
            text.append(buf, n);
        std::fclose(f);
    }
    // Only the text before the first newline is replaced, so the records after it stay in place.
    // 20.02 lies just outside the accepted scale.
    text.replace(0, text.find('\n'), "128 x 20.02");
    FILE* f = std::fopen(files.bigTerrain.c_str(), "w");
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
    // Status 1 means the process left through exit and was not killed by a signal. The pattern is
    // the text of the failed check, with its brackets escaped because it is a regular expression.
    EXPECT_EXIT(BigTerrain(files.bigTerrain.c_str(), device, smgr, driver, world, 0, 0, nullptr,
                           nullptr, 0),
                testing::ExitedWithCode(1), "fabsf\\(tScale-TERRAIN_SCALE\\)");
}

// Reading a stage reports its progress: 10, 13, 16 and 20 before the road smoothing, whose own
// messages lie between 20 and 45 and never go back, then 40, 45 and 48.
TEST_F(StageWorld, ConstructionShowsItsLoadingProgress)
{
    // Has to exist before the world is built, since it notes only texts that are on show while it
    // is being drawn.
    auto* recorder = new stage_test::MessageRecorder(device);
    messageHistory.clear();
    BigTerrain* w = MakeWorld(3, 2);
    ASSERT_TRUE(w->IsComplete());
    const std::vector<int> p = recorder->Percentages();
    // Equal sizes mean that each recorded text was a loading percentage and nothing else was shown
    // in between.
    EXPECT_EQ(p.size(), recorder->texts.size());
    ASSERT_GE(p.size(), 8u);
    EXPECT_EQ(std::vector<int>(p.begin(), p.begin() + 4), (std::vector<int>{10, 13, 16, 20}));
    EXPECT_EQ(std::vector<int>(p.end() - 3, p.end()), (std::vector<int>{40, 45, 48}));
    EXPECT_GT(p.size(), 7u + 4u);  // the smoothing reported something
    // Covers what lies between the first four and the last three messages. At i = 4 the comparison
    // is with the fixed 20. Writing i + 3 on the left avoids subtracting from an unsigned size.
    for (size_t i = 4; i + 3 < p.size(); ++i)
    {
        EXPECT_GE(p[i], 20) << i;
        EXPECT_LE(p[i], 45) << i;
        EXPECT_GE(p[i], p[i - 1]) << i;
    }
    EXPECT_TRUE(messageHistory.empty());
    // The GUI root holds the only reference, so this destroys the recorder, whose destructor
    // releases the message text. The list p is a copy and does not depend on it.
    recorder->remove();
    delete w;
}

// New random objects replace those of every tile of the current window at the new density,
// and the tiles' visibility is brought up to date at once around the visibility cell.
TEST_F(StageWorld, RegenerateRandomObjectsRebuildsTheWindowsTiles)
{
    BigTerrain* w = MakeWorld(3, 3);
    w->LoadTileWindow(0, 0, 0, false);
    // The window holds four of the nine tiles, which leaves tile (2, 2) unbuilt for the check
    // further down.
    ASSERT_EQ(w->smallTerrainsForUpdate.size(), 4u);
    SObjectPoolIdRepPair pair;
    pair.poolId = 1;
    pair.repetitions = 50;
    w->randomObjects.push_back(pair);
    w->SetVisibilityLimit(1000.0f);
    // With cells of 500 units, cell 2 runs from 1000 to 1500. Two more cells on each side give 0
    // to 2500, just inside the 2560 units of tile (0, 0).
    w->visibilityCellX = w->visibilityCellZ = 2;
    const float wireBefore = obj_wire_size;
    obj_wire_size = 500.0f;

    w->RegenerateRandomObjects(200);  // the white density map keeps every attempt
    // The radius of 1000 reaches two whole cells of 500 around the visibility cell (2, 2),
    // that is the square up to 2500 of tile (0, 0).
    u32 shown = 0, wrong = 0;
    for (u32 i = 0; i < w->smallTerrainsForUpdate.size(); ++i)
    {
        SmallTerrain* t = w->smallTerrainsForUpdate[i];
        // Each tile of the window gets the full number, also those whose objects all lie out of
        // sight.
        EXPECT_EQ(t->objects.size(), 100u) << t->tileX << ", " << t->tileZ;
        for (u32 k = 0; k < t->objects.size(); ++k)
        {
            const core::vector3df& at = t->objects[k]->position;
            const bool near = at.X < 2500.0f && at.Z < 2500.0f;
            // The flag counts as 0 or 1. The sum proves that some objects really were shown,
            // because wrong alone would also be 0 if none had landed in the near square.
            shown += t->objects[k]->visible;
            wrong += t->objects[k]->visible != near;
        }
    }
    EXPECT_GT(shown, 0u);
    EXPECT_EQ(wrong, 0u);
    EXPECT_EQ(w->GetTile(2, 2), nullptr);  // outside the window: not built by the rebuild

    // A density of 0 clears the objects, but each tile still has an object wire afterwards.
    w->RegenerateRandomObjects(0);
    for (u32 i = 0; i < w->smallTerrainsForUpdate.size(); ++i)
    {
        EXPECT_TRUE(w->smallTerrainsForUpdate[i]->objects.empty());
        EXPECT_NE(w->smallTerrainsForUpdate[i]->objectWire, nullptr);
    }
    obj_wire_size = wireBefore;
    delete w;
}
