// Map objects: the visibility grid, the objects file reader and the AI route.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "shell/base/settings.h"
#include "world/map_objects.h"
#include "world/pools.h"
#include "world_test_files.h"

using namespace irr;

namespace
{
//! A wrapper that counts how it is shown and hidden.
class Probe : public SObjectWrapper
{
public:
    // Has type 0 and no scene node, so SetVisible is overridden to work on the flag alone.
    explicit Probe(const core::vector3df& p) : SObjectWrapper(p, 0, nullptr) {}
    void SetVisible(bool v) override
    {
        // Counts calls that change nothing too, so a test can tell a cell that was visited from
        // one that was left alone.
        ++calls;
        visible = v;
    }
    int calls = 0;
};

// The cell size is a global that a grid reads when it is built. The fixture sets 500 for round
// numbers and puts the old value back afterwards.
class Grid : public testing::Test
{
protected:
    void SetUp() override { saved = obj_wire_size; obj_wire_size = 500.0f; }
    void TearDown() override { obj_wire_size = saved; }
    float saved = 0.0f;
};
}  // namespace

TEST_F(Grid, SizeIsTruncatedPlusOneAndBadCellSizesDoNotDivideByZero)
{
    // 5120 / 500 is 10.24, truncated to 10, plus one for the partly filled last cell: 11 cells a
    // side.
    ObjectWire stage(2 * 2560.0f, 2 * 2560.0f, 0, 0);
    EXPECT_EQ(stage.cellsX, 11);
    EXPECT_EQ(stage.cellsZ, 11);
    EXPECT_EQ(stage.cellCount, 121);
    // The centre starts far outside the grid, so the first unforced update counts as a change of
    // cell.
    EXPECT_EQ(stage.centreX, -20000);
    // The last value is NaN, for which every ordered comparison is false; a test for "less than or
    // equal to zero" alone would let it through.
    for (float bad : {0.0f, -5.0f, 0.0f / 0.0f})
    {
        obj_wire_size = bad;
        ObjectWire g(2560, 2560, 0, 0);
        EXPECT_GE(g.cellCount, 1);
        Probe p(core::vector3df(100, 0, 100));
        EXPECT_TRUE(g.AddObject(p.position, &p));
        g.UpdateVisibility(100, 100, 300, false);
        EXPECT_TRUE(p.visible);
    }
}

TEST_F(Grid, ACellSizeThatIsReplacedIsReportedOncePerValue)
{
    // Two different replacements: a positive size below 32 is raised to 32, while zero, negative
    // and non-finite sizes become 128. Exactly 32 is accepted without a line.
    const struct { float size; const char* line; } cases[] = {
        {10.0f, "obj_wire_size 10 is below 32: the visibility grids use cells of 32\n"},
        {0.0f, "obj_wire_size 0 is zero, negative or not finite: the visibility grids use cells of 128\n"},
        {-5.0f, "obj_wire_size -5 is zero, negative or not finite: the visibility grids use cells of 128\n"},
        {std::nanf(""), "obj_wire_size nan is zero, negative or not finite: the visibility grids use cells of 128\n"},
        {INFINITY, "obj_wire_size inf is zero, negative or not finite: the visibility grids use cells of 128\n"},
        {32.0f, ""},
        {500.0f, ""},
    };
    for (const auto& c : cases)
    {
        obj_wire_size = c.size;
        testing::internal::CaptureStdout();
        {
            // NaN is unequal to itself, so a plain comparison with the value last reported would
            // print its line for both grids.
            ObjectWire first(2560, 2560, 0, 0);
            ObjectWire second(2560, 2560, 2560, 0);  // the same value again says nothing
        }
        fflush(stdout);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.line) << c.size;
    }
}

TEST_F(Grid, AddingChecksColumnAndRowApart)
{
    ObjectWire tile(2560, 2560, 2560, 5120);  // tile (1, 2): 6 x 6 cells
    Probe inside(core::vector3df(2560 + 10, 0, 5120 + 10));
    // With row * 6 + column, column 6 of row 0 gives 6, a valid index in the next row. A check of
    // the index alone would accept this object, so each axis needs its own.
    Probe pastColumn(core::vector3df(2560 + 3100, 0, 5120 + 10));  // column 6 of 0..5
    Probe before(core::vector3df(2500, 0, 5200));
    Probe nearEdge(core::vector3df(2560 - 100, 0, 5200));  // -0.2 cells truncates to column 0
    EXPECT_TRUE(tile.AddObject(inside.position, &inside));
    EXPECT_FALSE(tile.AddObject(pastColumn.position, &pastColumn));
    EXPECT_TRUE(tile.AddObject(nearEdge.position, &nearEdge));
    // The position argument decides, not the object's own: -600 / 500 truncates to column -1 and
    // is refused, while the probe's own X of 2500 would fall in column 0.
    EXPECT_FALSE(tile.AddObject(core::vector3df(2560 - 600, 0, 5200), &before));
    EXPECT_EQ(tile.cells[0].objects.size(), 2u);
    EXPECT_EQ(tile.cells[1 * 6].objects.size(), 0u);
}

TEST_F(Grid, ShowsTheCellsWithinTheRadiusAndHidesTheRingAroundThem)
{
    ObjectWire g(20 * 500.0f, 20 * 500.0f, 0, 0);  // 21 x 21 cells
    std::vector<Probe*> probes;
    for (int i = 0; i < g.cellsX; ++i)
        for (int j = 0; j < g.cellsZ; ++j)
        {
            // Half a cell is added so that each probe sits in the middle of its cell, away from
            // rounding at the borders.
            probes.push_back(new Probe(core::vector3df(i * 500.0f + 250, 0, j * 500.0f + 250)));
            ASSERT_TRUE(g.AddObject(probes.back()->position, probes.back()));
        }
    // Mirrors the order in which the loops above filled the vector: columns outside, rows inside.
    auto at = [&](int i, int j) { return probes[(size_t)(i * g.cellsZ + j)]; };

    // The radius is 1000 / 500 = 2 cells around cell 10, so cells 8 to 12 are shown on each axis,
    // 5 x 5 = 25. The ring is cells 7 and 13.
    g.UpdateVisibility(10 * 500 + 10, 10 * 500 + 10, 1000, false);  // r = 2
    int shown = 0;
    for (Probe* p : probes)
        shown += p->visible;
    EXPECT_EQ(shown, 25);
    EXPECT_TRUE(at(8, 12)->visible);
    EXPECT_FALSE(at(7, 10)->visible);
    EXPECT_EQ(at(7, 10)->calls, 0);  // in the ring, already hidden: left alone
    EXPECT_EQ(at(6, 10)->calls, 0);

    // The same cell again changes nothing; forced, the whole 7 x 7 window is set again.
    g.UpdateVisibility(10 * 500 + 400, 10 * 500 + 400, 1000, false);
    EXPECT_EQ(at(10, 10)->calls, 1);
    g.UpdateVisibility(10 * 500 + 400, 10 * 500 + 400, 1000, true);
    EXPECT_EQ(at(10, 10)->calls, 2);
    EXPECT_EQ(at(7, 7)->calls, 1);  // the ring too, forced
    EXPECT_EQ(at(6, 6)->calls, 0);  // beyond the ring: not visited

    // One cell on: the column left behind joins the ring and is hidden.
    g.UpdateVisibility(11 * 500 + 10, 10 * 500 + 10, 1000, false);
    EXPECT_FALSE(at(8, 10)->visible);
    EXPECT_TRUE(at(13, 10)->visible);

    // At the grid's corner the window is clipped.
    g.UpdateVisibility(10, 10, 1000, true);
    EXPECT_TRUE(at(0, 0)->visible);
    EXPECT_TRUE(at(2, 2)->visible);
    // The grid holds plain pointers and does not delete its objects, so whoever created them must.
    for (Probe* p : probes)
        delete p;
}

namespace
{
// Reads a written file into a fresh 2 x 2-tile grid and the three result arrays. The arrays hold
// the latest read only, while the vectors gather the objects of all reads so that TearDown can
// delete them.
class ObjectsFile : public testing::Test
{
protected:
    void SetUp() override
    {
        saved = obj_wire_size;
        obj_wire_size = 500.0f;
        const core::vector3df z(0, 0, 0), one(1, 1, 1);
        // Registration order gives the ids that the tests expect: ai_point 0, house.x 1,
        // big_house.x 2. A name matches the first type that contains it, so house.x has to come
        // before big_house.x for "house" to give 1.
        for (const char* n : {"data/objects/ai_point.mso", "data/objects/house.x", "data/objects/big_house.x"})
            RegisterObjectType(n, nullptr, nullptr, nullptr, 0, TYPE_KIND_OBJECT, "null", 0, z, one, z, z, 1, false);
        SItinerNameTexture* t = new SItinerNameTexture();
        strcpy(t->name, "data/itiner/left.png");
        itinerTypes.push_back(t);
    }
    void TearDown() override
    {
        for (SObjectWrapper* w : fixed)
            delete w;
        for (SAIPoint* a : ai)
            delete a;
        ReleasePools();
        obj_wire_size = saved;
    }
    void Read(const std::string& path)
    {
        // The pointer is overwritten without a delete, so a test that reads more than once must
        // delete the previous grid first.
        wire = new ObjectWire(2 * 2560, 2 * 2560, 0, 0);
        fixedArray.clear();
        aiArray.clear();
        random.clear();
        ReadObjectsFile(path.c_str(), nullptr, wire, fixedArray, aiArray, random);
        for (u32 i = 0; i < fixedArray.size(); ++i)
            fixed.push_back(fixedArray[i]);
        for (u32 i = 0; i < aiArray.size(); ++i)
            ai.push_back(aiArray[i]);
    }
    // Counts fixed objects and AI points together, since both are put into the cells.
    u32 InGrid()
    {
        u32 n = 0;
        for (int i = 0; i < wire->cellCount; ++i)
            n += wire->cells[i].objects.size();
        return n;
    }
    float saved = 0.0f;
    ObjectWire* wire = nullptr;
    core::array<SObjectWrapper*> fixedArray;
    core::array<SAIPoint*> aiArray;
    core::array<SObjectPoolIdRepPair> random;
    std::vector<SObjectWrapper*> fixed;
    std::vector<SAIPoint*> ai;

public:
    // Runs after TearDown, so the grid goes after the objects its cells point to.
    ~ObjectsFile() override { delete wire; }
};
}  // namespace

TEST_F(ObjectsFile, ReadsFixedObjectsItineraryPointsAIPointsAndRandomRecords)
{
    testing::internal::CaptureStdout();
    // The name that matches no type is dropped without a line. That leaves three AI points and
    // three fixed objects, the itinerary point among the latter.
    Read(WriteFile("objects_good.txt",
                   "fix: ai_point 0 0\nfix: house.x 100 200\nfix: ai_point 300 400\n"
                   "iti: left 50 60\nfix: nothing_like_it 1 1\nran: big_house 40\nran: house 10\n"
                   "fix: ai_point 600 800\nfix: house 9000 9000\n"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");  // ends after a whole record: no line
    ASSERT_EQ(ai.size(), 3u);
    ASSERT_EQ(fixed.size(), 3u);
    EXPECT_EQ(fixed[0]->type, 1u);  // "house.x" is contained in the first type named so
    EXPECT_EQ(fixed[1]->type, 1000u);
    EXPECT_NE(dynamic_cast<SItinerPoint*>(fixed[1]), nullptr);
    EXPECT_EQ(fixed[2]->position, core::vector3df(9000, 0, 9000));
    ASSERT_EQ(random.size(), 2u);
    EXPECT_EQ(random[0].poolId, 2);
    EXPECT_EQ(random[0].repetitions, 40);
    EXPECT_EQ(random[1].poolId, 1);
    // Three AI points and two fixed objects. The house at 9000 falls in column 18 of 0..10, so the
    // grid refuses it, yet it stays in the fixed array.
    EXPECT_EQ(InGrid(), 5u);  // the point at 9000 lies outside the 2 x 2-tile grid

    // Two legs of 500 (a 300-400-500 triangle each) make 1000. Times are shared out by distance,
    // so the middle point gets 2000 * 500 / 1000 = 1000.
    EXPECT_FLOAT_EQ(ComputeAIRoute(aiArray, 2000), 1000.0f);
    EXPECT_FLOAT_EQ(ai[1]->distance, 500.0f);
    EXPECT_EQ(ai[0]->time, 0u);
    EXPECT_EQ(ai[1]->time, 1000u);
    EXPECT_EQ(ai[2]->time, 2000u);
    // AI points are in the grid but never show anything.
    wire->UpdateVisibility(0, 0, 1000, true);
    EXPECT_FALSE(ai[0]->visible);
}

TEST_F(ObjectsFile, ShortMissingAndGarbledFilesKeepWhatWasReadBefore)
{
    // A record cut short, an unreadable count or an overlong name ends the reading, so the house
    // after the long name is lost. A non-finite coordinate only skips its own record, and the last
    // house of that file is still read. Trailing blank lines are no error.
    const struct { const char* name; std::string text; u32 fixed, ai, random; std::string line; } cases[] = {
        {"objects_short.txt", "fix: house 1 2\nfix: house 3\n", 1, 0, 0, "objects file unexpectedly ended: "},
        {"objects_short_ran.txt", "ran: house x\n", 0, 0, 0, "objects file unexpectedly ended: "},
        {"objects_tag_only.txt", "fix: house 1 2\nfix:\n", 1, 0, 0, "objects file unexpectedly ended: "},
        {"objects_whole.txt", "fix: house 1 2\n\n  \n", 1, 0, 0, ""},
        {"objects_long.txt", "fix: " + std::string(2000, 'h') + " 1 2\nfix: house 5 5\n", 0, 0, 0,
         "objects file unexpectedly ended: "},
        {"objects_empty.txt", "", 0, 0, 0, ""},
        {"objects_nan.txt", "fix: house nan 5\nfix: ai_point inf 0\niti: left 1 nan\nfix: house 1 1\n", 1, 0, 0,
         "not a finite number: value 1 of a line is nan\nobjects file %s: fix: house skipped\n"
         "not a finite number: value 1 of a line is inf\nobjects file %s: fix: ai_point skipped\n"
         "not a finite number: value 2 of a line is nan\nobjects file %s: iti: left skipped\n"},
    };
    for (const auto& c : cases)
    {
        const std::string path = WriteFile(c.name, c.text);
        // The vectors keep growing over the cases, so each case is judged by the difference.
        const size_t f0 = fixed.size(), a0 = ai.size();
        delete wire;
        testing::internal::CaptureStdout();
        Read(path);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(fixed.size() - f0, c.fixed) << c.name;
        EXPECT_EQ(ai.size() - a0, c.ai) << c.name;
        EXPECT_EQ(random.size(), c.random) << c.name;
        std::string expected = c.line;
        // An expected text without a placeholder gets the path and a line break at its end; an
        // empty one stays empty and means that nothing may be printed.
        if (expected.find("%s") == std::string::npos && !expected.empty())
            expected += path + "\n";
        for (size_t at; (at = expected.find("%s")) != std::string::npos;)
            expected.replace(at, 2, path);
        EXPECT_EQ(out, expected) << c.name;
    }
    testing::internal::CaptureStdout();
    delete wire;
    Read("/nonexistent/objects.txt");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "objects file unable to open: /nonexistent/objects.txt\n");
}

TEST_F(ObjectsFile, ARandomObjectCountIsBoundedWithALine)
{
    // Both out-of-range directions and both limits: above 100000 is cut to 100000, below zero
    // becomes 0, and exactly 100000 or 0 passes without a line. The second count does not fit in
    // 32 bits but must still be reported in full.
    const std::string path = WriteFile("objects_counts.txt",
                                       "ran: house 2000000000\nran: big_house 99999999999\nran: house -5\n"
                                       "ran: big_house 100000\nran: house 0\n");
    testing::internal::CaptureStdout();
    Read(path);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "objects file " + path + ": house asks for 2000000000 random objects per tile, using 100000\n"
              "objects file " + path + ": big_house asks for 99999999999 random objects per tile, using 100000\n"
              "objects file " + path + ": house asks for -5 random objects per tile, using 0\n");
    // A count of 0 keeps its record, so all five lines give an entry.
    ASSERT_EQ(random.size(), 5u);
    const int expected[] = {MAX_RANDOM_OBJECTS_PER_TILE, MAX_RANDOM_OBJECTS_PER_TILE, 0,
                            MAX_RANDOM_OBJECTS_PER_TILE, 0};
    for (u32 i = 0; i < random.size(); ++i)
    {
        EXPECT_EQ(random[i].repetitions, expected[i]) << i;
        // Every count stays within int at the highest density.
        EXPECT_LE(100LL * random[i].repetitions, (long long)INT32_MAX);
    }
}

TEST(AIRoute, OnePointOrPointsInOnePlaceGiveLengthAndTimesZero)
{
    core::array<SAIPoint*> one;
    one.push_back(new SAIPoint(core::vector3df(5, 0, 5), 0, nullptr));
    EXPECT_EQ(ComputeAIRoute(one, 100), 0.0f);
    EXPECT_EQ(one[0]->time, 0u);
    one.push_back(new SAIPoint(core::vector3df(5, 0, 5), 0, nullptr));
    // Two points in one place make a total length of 0, which must not become the divisor when
    // times are shared out.
    EXPECT_EQ(ComputeAIRoute(one, 100), 0.0f);
    EXPECT_EQ(one[1]->time, 0u);
    core::array<SAIPoint*> none;
    EXPECT_EQ(ComputeAIRoute(none, 100), 0.0f);
    for (u32 i = 0; i < one.size(); ++i)
        delete one[i];
}

TEST(AIRoute, ARouteOfEndlessLengthKeepsItsTimesInRange)
{
    core::array<SAIPoint*> points;
    // The second leg is 6e38 long, beyond the float maximum of about 3.4e38. An infinite length
    // would make the share of time infinity over infinity, which is NaN and has no valid integer
    // value.
    for (float x : {0.0f, 3e38f, -3e38f})
        points.push_back(new SAIPoint(core::vector3df(x, 0, 0), 0, nullptr));
    // 4000000000 fits in 32 unsigned bits but not in a signed int, so a signed step in the
    // calculation would show as well.
    ComputeAIRoute(points, 4000000000u);
    for (u32 i = 0; i < points.size(); ++i)
    {
        // The bound also catches a negative result: -1 stored as unsigned is 4294967295, which is
        // above it.
        EXPECT_LE(points[i]->time, 4000000000u);
        delete points[i];
    }
}
