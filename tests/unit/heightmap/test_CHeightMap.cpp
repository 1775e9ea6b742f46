// The height-map object: file readers, cell reads and writes, saving.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "CHeightMap.h"
#include "fsync_probe.h"

using namespace irr;

namespace
{
// Files go into gtest's temp folder under a fixed prefix. The path is the same on each run, so a
// file left by an earlier run can still be there.
std::string tempPath(const char* name)
{
    return testing::TempDir() + "hm_test_" + name;
}

// Opens in "wb" so the bytes of binary maps reach the disk untranslated. A failed ASSERT_NE here
// returns from this helper only; the calling test records the failure and runs on.
void writeFile(const std::string& path, const std::string& bytes)
{
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

// Builds a file image: 4 magic bytes, two 32-bit sides, then all heights, then all flags.
// cellsWritten is independent of w * h, so a header can promise more cells than follow:
// binaryMap(3, 2, 0) is a bare 12-byte header.
std::string binaryMap(u32 w, u32 h, u32 cellsWritten, const char* magic = "HMB1")
{
    // Takes exactly four characters, so magic must hold at least that many.
    std::string s(magic, 4);
    // Lowest byte first, whatever the host's byte order: a side of 3 becomes 03 00 00 00.
    for (u32 v : {w, h})
        for (int i = 0; i < 4; ++i)
            s += (char)((v >> (8 * i)) & 0xff);
    for (u32 i = 0; i < cellsWritten; ++i)
    {
        // Heights start at 1000 so that both bytes are non-zero and a swap shows: cell 0 is
        // 0x03E8, written as E8 03.
        const u16 height = (u16)(1000 + i);
        s += (char)(height & 0xff);
        s += (char)(height >> 8);
    }
    // Cells 0, 3, 6 and so on get flag 1, the rest 0.
    for (u32 i = 0; i < cellsWritten; ++i)
        s += (char)(i % 3 == 0 ? 1 : 0);
    return s;
}

// Owns one reference to a null-driver device and drops it on destruction; a failed creation leaves
// a null pointer, which the destructor skips.
struct DeviceHolder
{
    IrrlichtDevice* device = createDevice(video::EDT_NULL);
    ~DeviceHolder()
    {
        if (device)
            device->drop();
    }
};
} // namespace

struct ReaderCase
{
    // Serves as both file name and test name suffix, so it must be unique and hold only letters,
    // digits and underscores.
    const char* name;
    bool binary;
    std::string content; // empty with missing = true: no file at all
    bool missing;
    bool expected;
};

class HeightMapReaders : public testing::TestWithParam<ReaderCase>
{
};

TEST_P(HeightMapReaders, LoadsOnlyWholeValidFilesAndKeepsTheOldMapOtherwise)
{
    const ReaderCase& c = GetParam();
    const std::string path = tempPath(c.name);
    // Clears a leftover from an earlier run; otherwise a "missing" case could find a file.
    std::remove(path.c_str());
    if (!c.missing)
        writeFile(path, c.content);

    // Static, so one device is created on first use and shared by all the cases until the program
    // exits.
    static DeviceHolder holder;
    // Each case runs twice on the same file, with a device and with a null one, and both must give
    // the same result.
    for (IrrlichtDevice* device : {holder.device, (IrrlichtDevice*)nullptr})
    {
        CHeightMap map;
        ASSERT_TRUE(map.create(2, 2));
        // A marker in the old map: after a refused load, the width of 2 and this 77 must still be
        // there.
        map.setCellHeight(1, 1, 77);
        const bool ok = c.binary ? map.loadBinary(path.c_str(), device)
                                 : map.loadText(path.c_str(), device);
        EXPECT_EQ(ok, c.expected) << (device ? "file system" : "stdio");
        if (!ok)
        {
            EXPECT_EQ(map.getWidth(), 2u);
            EXPECT_EQ(map.getCellHeight(1, 1), 77);
        }
    }
}

// For 3 x 2 cells a whole binary file has 12 + 6 * 2 + 6 = 30 bytes. "bin_short" keeps 29, losing
// just the last flag, and "bin_long" has 31. "text_empty" differs from "text_missing" in that a
// file of zero bytes exists.
INSTANTIATE_TEST_SUITE_P(
    Files, HeightMapReaders,
    testing::Values(
        ReaderCase{"text_good", false, "heightmap 3 2\n1 2 3\n4 5 65535\n", false, true},
        ReaderCase{"text_roads", false, "heightmap 2 1 7 8 roads 1 0\n", false, true},
        ReaderCase{"text_short", false, "heightmap 3 2\n1 2 3\n4 5\n", false, false},
        ReaderCase{"text_short_roads", false, "heightmap 2 1 7 8 roads 1\n", false, false},
        ReaderCase{"text_missing", false, "", true, false},
        ReaderCase{"text_empty", false, "", false, false},
        ReaderCase{"text_bad_word", false, "heigthmap 1 1 5\n", false, false},
        ReaderCase{"text_zero_side", false, "heightmap 0 1\n", false, false},
        ReaderCase{"text_huge_side", false, "heightmap 99999999999 1 5\n", false, false},
        ReaderCase{"text_too_many_cells", false, "heightmap 32769 32769 5\n", false, false},
        ReaderCase{"text_value_too_big", false, "heightmap 1 1 65536\n", false, false},
        ReaderCase{"text_negative", false, "heightmap 1 1 -5\n", false, false},
        ReaderCase{"text_flag_too_big", false, "heightmap 1 1 5 roads 256\n", false, false},
        ReaderCase{"text_trailing", false, "heightmap 1 1 5 6\n", false, false},
        ReaderCase{"text_garbled_number", false, "heightmap 2 1 5x 6\n", false, false},
        ReaderCase{"bin_good", true, binaryMap(3, 2, 6), false, true},
        ReaderCase{"bin_short", true, binaryMap(3, 2, 6).substr(0, 12 + 17), false, false},
        ReaderCase{"bin_header_only", true, binaryMap(3, 2, 0), false, false},
        ReaderCase{"bin_long", true, binaryMap(3, 2, 6) + "x", false, false},
        ReaderCase{"bin_bad_magic", true, binaryMap(3, 2, 6, "HMB2"), false, false},
        ReaderCase{"bin_zero_side", true, binaryMap(0, 2, 0), false, false},
        ReaderCase{"bin_huge_side", true, binaryMap(40000, 1, 0), false, false},
        ReaderCase{"bin_tiny", true, "HMB", false, false},
        ReaderCase{"bin_missing", true, "", true, false}),
    [](const testing::TestParamInfo<ReaderCase>& info) { return std::string(info.param.name); });

TEST(HeightMap, TextFileGivesRowsInFileOrderAndOptionalRoadFlags)
{
    CHeightMap map;
    const char text[] = "heightmap 3 2\n1 2 3\n4 5 65535\n";
    // The length leaves out the terminating zero, so the reader is given the text alone.
    ASSERT_TRUE(map.loadTextFromMemory(text, (u32)strlen(text)));
    EXPECT_EQ(map.getWidth(), 3u);
    EXPECT_EQ(map.getHeight(), 2u);
    EXPECT_EQ(map.getCellHeight(0, 0), 1);
    EXPECT_EQ(map.getCellHeight(2, 0), 3);
    EXPECT_EQ(map.getCellHeight(0, 1), 4);
    EXPECT_EQ(map.getCellHeight(2, 1), 65535);
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(map.getRoadFlag(c, 1), 0);

    const char roads[] = "heightmap 2 2 10 20 30 40 roads 0 1 255 0";
    // Loads into the map that already holds 3 x 2 cells, so sides, heights and flags must all be
    // replaced. Flag 255 is the third value, index 2 = row 1 * width 2 + column 0.
    ASSERT_TRUE(map.loadTextFromMemory(roads, (u32)strlen(roads)));
    EXPECT_EQ(map.getCellHeight(1, 1), 40);
    EXPECT_EQ(map.getRoadFlag(1, 0), 1);
    EXPECT_EQ(map.getRoadFlag(0, 1), 255);
    EXPECT_EQ(map.getRoadFlag(0, 0), 0);
}

TEST(HeightMap, BinaryFileIsLittleEndianHeightsThenFlags)
{
    const std::string bytes = binaryMap(3, 2, 6);
    CHeightMap map;
    ASSERT_TRUE(map.loadBinaryFromMemory(bytes.data(), (u32)bytes.size()));
    EXPECT_EQ(map.getWidth(), 3u);
    EXPECT_EQ(map.getHeight(), 2u);
    EXPECT_EQ(map.getCellHeight(0, 0), 1000);
    // Cell (2, 1) has index 1 * 3 + 2 = 5, hence 1000 + 5.
    EXPECT_EQ(map.getCellHeight(2, 1), 1005);
    EXPECT_EQ(map.getRoadFlag(0, 0), 1);
    EXPECT_EQ(map.getRoadFlag(1, 0), 0);
    EXPECT_EQ(map.getRoadFlag(0, 1), 1); // cell 3
}

TEST(HeightMap, ReadsOutsideTheMapGiveTheNearestEdgeCellAndWritesThereChangeNothing)
{
    CHeightMap map;
    ASSERT_TRUE(map.create(4, 3));
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
        {
            // Row and column can be read back from the value, so a wrong cell is recognisable: 203
            // is row 2, column 3.
            map.setCellHeight(c, r, (u16)(100 * r + c));
            map.setRoadFlag(c, r, (u8)(c == 3 ? 1 : 0));
        }

    struct Read
    {
        s32 column, row;
        u16 height;
        u8 flag;
    };
    // Column and row are clamped separately: (1, 3) reads (1, 2), giving 201, and (99, 99) reads
    // the corner (3, 2), giving 203 with flag 1.
    for (const Read& q : {Read{0, 0, 0, 0}, Read{3, 2, 203, 1}, Read{2, 1, 102, 0},
                          Read{-1, 0, 0, 0}, Read{-1000, -5, 0, 0}, Read{4, 0, 3, 1},
                          Read{1, 3, 201, 0}, Read{99, 99, 203, 1}, Read{2, -1, 2, 0}})
    {
        EXPECT_EQ(map.getCellHeight(q.column, q.row), q.height) << q.column << "," << q.row;
        EXPECT_EQ(map.getRoadFlag(q.column, q.row), q.flag) << q.column << "," << q.row;
    }

    // One step past each of the four edges; only the positions matter here. 9999 and 7 occur
    // nowhere in the map, so a write clamped to an edge cell, as reads are, would show in the scan
    // below.
    for (const Read& w : {Read{-1, 0, 0, 0}, Read{4, 0, 0, 0}, Read{0, 3, 0, 0}, Read{0, -1, 0, 0}})
    {
        map.setCellHeight(w.column, w.row, 9999);
        map.setRoadFlag(w.column, w.row, 7);
    }
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
        {
            EXPECT_EQ(map.getCellHeight(c, r), 100 * r + c);
            EXPECT_EQ(map.getRoadFlag(c, r), c == 3 ? 1 : 0);
        }
}

TEST(HeightMap, EmptyMapReadsZeroAndCreateRefusesBadSizes)
{
    CHeightMap* map = createHeightMap();
    EXPECT_EQ(map->getWidth(), 0u);
    EXPECT_EQ(map->getCellHeight(0, 0), 0);
    EXPECT_EQ(map->getRoadFlag(5, 5), 0);
    map->setCellHeight(0, 0, 5); // nothing to write into
    EXPECT_FALSE(map->create(0, 10));
    EXPECT_FALSE(map->create(10, 0));
    EXPECT_FALSE(map->create(CHeightMap::MAX_SIDE + 1, 1));
    // Both sides at MAX_SIDE are refused together, and after all four refusals the map must still
    // be empty.
    EXPECT_FALSE(map->create(CHeightMap::MAX_SIDE, CHeightMap::MAX_SIDE));
    EXPECT_EQ(map->getWidth(), 0u);
    // Unequal sides, so that swapped width and height would be noticed.
    ASSERT_TRUE(map->create(129, 257));
    EXPECT_EQ(map->getWidth(), 129u);
    EXPECT_EQ(map->getHeight(), 257u);
    EXPECT_EQ(map->getCellHeight(128, 256), 0);
    map->drop();
}

TEST(HeightMap, SavedFilesLoadBackTheSameCells)
{
    CHeightMap map;
    ASSERT_TRUE(map.create(5, 3));
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 5; ++c)
        {
            // The largest value is 4 * 13000 + 2 * 7 = 52014, which fits 16 bits but not a signed
            // 16-bit number.
            map.setCellHeight(c, r, (u16)(c * 13000 + r * 7));
            map.setRoadFlag(c, r, (u8)((c + r) % 2));
        }
    const std::string bin = tempPath("save.hmb");
    const std::string txt = tempPath("save.hm");
    // Each save replaces its file durably: the folder is synced after the rename.
    const int synced = fsync_probe::foldersSynced;
    ASSERT_TRUE(map.saveBinary(bin.c_str()));
    // Compared with the count taken before the saves, since the counter is shared and may not
    // start at 0.
    EXPECT_EQ(fsync_probe::foldersSynced, synced + 1);
    ASSERT_TRUE(map.saveText(txt.c_str()));
    EXPECT_EQ(fsync_probe::foldersSynced, synced + 2);
    for (bool binary : {true, false})
    {
        CHeightMap back;
        ASSERT_TRUE(binary ? back.loadBinary(bin.c_str(), nullptr)
                           : back.loadText(txt.c_str(), nullptr));
        ASSERT_EQ(back.getWidth(), 5u);
        ASSERT_EQ(back.getHeight(), 3u);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 5; ++c)
            {
                EXPECT_EQ(back.getCellHeight(c, r), map.getCellHeight(c, r));
                EXPECT_EQ(back.getRoadFlag(c, r), map.getRoadFlag(c, r));
            }
    }
    EXPECT_FALSE(map.saveBinary("/nonexistent-dir/x.hmb"));
    // Never given a size, so saving is refused even though the folder exists.
    CHeightMap empty;
    EXPECT_FALSE(empty.saveBinary(tempPath("empty.hmb").c_str()));
}
