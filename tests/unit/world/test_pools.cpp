// Object types and pools: pool sizes, lending and taking back, bodies, lookups, type files.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Newton.h"
#include "CBillboardGroupSceneNode.h"
#include "CTreeSceneNode.h"
#include "race/lists/node_lists.h"
#include "vehicle/materials.h"
#include "shell/base/settings.h"
#include "world/OffsetManager.h"
#include "world/map_objects.h"
#include "world/pools.h"
#include "world_test_files.h"
#include "null_device_fixture.h"

using namespace irr;

namespace
{
//! A unit cube as a simple mesh file.
std::string CubeMesh()
{
    // Writes eight corners but just two triangles, both on the z = 0 side (corners 0 to 3), so the
    // drawn mesh is one face of the cube.
    std::string t = "vertices\n8\n";
    // The three low bits of i are the x, y and z of a corner: i = 5 is binary 101 and gives (1, 0,
    // 1).
    for (int i = 0; i < 8; ++i)
        t += "0 " + std::to_string(i & 1) + " " + std::to_string((i >> 1) & 1) + " " +
             std::to_string((i >> 2) & 1) + " 0 0 255 255 255\n";
    t += "polygons\n2\n0 1 2\n1 3 2\n";
    return WriteFile("cube.mso", t);
}

// Runs each test with its own physics world and offset manager and with small pool sizes. The
// sizes and switches are globals shared with the rest of the test program, so they are saved
// before a test and put back after it.
class Pools : public NullDeviceTest
{
protected:
    void SetUpScene() override
    {
        world = NewtonCreate(nullptr, nullptr);
        // The values are taken in the order in which the struct's fields are declared; reordering
        // one without the other would restore the wrong settings.
        saved = {object_pool_size, grass_pool_size, grass_type, stencil_shadows, light};
        // Small and different sizes make it visible which default a pool was filled from: 4 for
        // objects and trees, 3 for grass.
        object_pool_size = 4;
        grass_pool_size = 3;
        light = false;
        offsetManager = new OffsetManager();
        // Type 0 is the AI route's marker; the pools under test start at 1.
        Register("marker.mso", 1, TYPE_KIND_OBJECT, core::vector3df(0, 0, 0));
    }
    void TearDownScene() override
    {
        // Pools go first, while the offset manager and the physics world their objects are tied to
        // still exist.
        ReleasePools();
        // Lent objects are entered in the offset manager, so an entry left here means that a pool
        // kept one registered after its release.
        EXPECT_TRUE(offsetManager->empty());
        delete offsetManager;
        offsetManager = nullptr;
        object_pool_size = saved.pool;
        grass_pool_size = saved.grass;
        grass_type = saved.grassType;
        stencil_shadows = saved.stencil;
        light = saved.light;
        NewtonDestroy(world);
    }
    // Registers a type with no rotation, unit scale, no offset and category 3, and gives its
    // index. The count goes in as it is, without the rep rule, and a name already registered gives
    // back the existing index.
    int Register(const std::string& name, int count, int kind, const core::vector3df& box,
                 const char* texture = "null", int design = 0)
    {
        return RegisterObjectType(name.c_str(), smgr, driver, world, count, kind, texture, design,
                                  core::vector3df(0, 0, 0), core::vector3df(1, 1, 1), box,
                                  core::vector3df(0, 0, 0), 3, false);
    }
    NewtonWorld* world = nullptr;
    // Globals as they were before the test, written back in TearDownScene.
    struct { int pool, grass, grassType; bool stencil, light; } saved{};
};

// Fraction of the ray at which a body was hit, from 0 at its start to 1 at its end; -1 means that
// nothing was hit.
float HitDistance = -1.0f;
// Returning param shortens the ray to this hit, so Newton goes on to report nearer bodies alone
// and the last value stored is the nearest hit.
float RayFilter(const NewtonBody*, const float*, int, void*, float param)
{
    HitDistance = param;
    return param;
}
}  // namespace

// Index 0 gets one object whatever its rep. For other types a positive rep is the size itself, 0
// takes the default, and a negative one takes a part of the default: of 100, -50 gives 50, while
// -100 and -150 both give the full 100.
TEST(PoolSizes, FollowTheRepRuleAndTheFirstTypeGetsOne)
{
    const struct { int index, rep, size; } cases[] = {
        {1, 0, 100}, {1, -50, 50}, {1, -150, 100}, {1, -100, 100}, {1, -99, 99}, {1, -1, 1},
        {1, 7, 7}, {0, 7, 1}, {0, 0, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ObjectPoolSize(c.index, c.rep, 100), c.size) << c.index << " " << c.rep;
}

// Follows three objects through lending and return, and checks that node visibility, physics body,
// offset entry and cull list change together each time.
TEST_F(Pools, LendsTheMostRecentlyReturnedFirstAndNothingBeyondThePool)
{
    const std::string mesh = CubeMesh();
    // The count of 3 is passed directly, so object_pool_size plays no part here. The index is 1
    // because the marker holds 0.
    const int type = Register(mesh, 3, TYPE_KIND_OBJECT, core::vector3df(1, 1, 1));
    ASSERT_EQ(type, 1);
    EXPECT_EQ(Register(mesh, 9, TYPE_KIND_OBJECT, core::vector3df(0, 0, 0)), 1);  // same name: unchanged
    EXPECT_EQ(objectPools[1]->freeCount, 3);
    ASSERT_NE(objectPools[1]->collision, nullptr);

    offsetManager->UpdateOffset(core::vector3df(2600, 0, 0), true);  // origin at (2560, 0, 0)
    // Remembered as a base, so that the checks below count just the nodes this test adds.
    const u32 culled = cullNodes.size();
    SPoolObject* a = GetObject(type, core::vector3df(3000, 10, 500));
    SPoolObject* b = GetObject(type, core::vector3df(3100, 10, 500));
    SPoolObject* c = GetObject(type, core::vector3df(3200, 10, 500));
    ASSERT_TRUE(a && b && c);
    // All three objects are out, so a fourth request gives null instead of growing the pool.
    EXPECT_EQ(GetObject(type, core::vector3df(0, 0, 0)), nullptr);
    EXPECT_EQ(objectPools[1]->freeCount, 0);
    EXPECT_EQ(cullNodes.size(), culled + 3);
    EXPECT_TRUE(a->active && a->node->isVisible());
    // Requests use world coordinates while nodes stand relative to the shifted origin: 3000 - 2560
    // = 440.
    EXPECT_EQ(a->node->getPosition(), core::vector3df(440, 10, 500));
    ASSERT_NE(a->body, nullptr);
    EXPECT_EQ(NewtonBodyGetMaterialGroupID(a->body), objectMaterialGroupID);

    // The body stands where the node is: a ray down onto the cube at (440.5, ., 500.5).
    const float p0[3] = {440.5f, 20, 500.5f}, p1[3] = {440.5f, 0, 500.5f};
    // Reset first, so that a ray that misses fails the check below and does not pass on an old
    // value.
    HitDistance = -1.0f;
    NewtonWorldRayCast(world, p0, p1, RayFilter, nullptr, nullptr);
    // The ray falls 20 units from y = 20. The object stands at y = 10 and is 1 high, so its top at
    // 11 is met after 9 units: 9 / 20 = 0.45. The tolerance of 0.02 is 0.4 units, too tight for a
    // box centred on y = 10, whose top at 10.5 would give 0.475.
    EXPECT_NEAR(HitDistance, 0.45f, 0.02f);

    // Returning an object hides its node and drops its body and offset entry, though the object
    // itself stays in the pool for the next loan.
    PutObject(type, b);
    EXPECT_FALSE(b->active || b->node->isVisible());
    EXPECT_EQ(b->body, nullptr);
    EXPECT_EQ(b->offsetObject, nullptr);
    // With a and c still out, b is the one free object, so the same pointer must come back.
    EXPECT_EQ(GetObject(type, core::vector3df(0, 0, 0)), b);
    PutObject(type, a);
    PutObject(type, b);
    PutObject(type, c);
    PutObject(99, c);       // unknown type: nothing
    PutObject(type, nullptr);
    // Still 3: neither the unknown type nor the null object has added an entry to the free list.
    EXPECT_EQ(objectPools[1]->freeCount, 3);
    EXPECT_EQ(cullNodes.size(), culled);
    // Types 0 and 1 exist here; an index on either side of that range gives null.
    EXPECT_EQ(GetObject(-1, core::vector3df()), nullptr);
    EXPECT_EQ(GetObject(7, core::vector3df()), nullptr);
}

// The global grass_type is read when a type is registered and decides what its instances are made
// of, so each part sets it before calling Register.
TEST_F(Pools, GrassBillboardsStandOnTheirCentreAndUnknownRepresentationsMakeNothing)
{
    grass_type = 1;
    const int type = Register("grass1", 2, TYPE_KIND_GRASS, core::vector3df(0, 0, 0), "grass.png");
    EXPECT_EQ(objectPools[(u32)type]->freeCount, 2);
    SPoolObject* g = GetObject(type, core::vector3df(10, 5, 10));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->kind, POOL_KIND_GRASS);
    EXPECT_EQ(g->body, nullptr);
    // The node's position is the centre of the billboard, which is lifted by 1.5 to stand on the
    // ground: 5 + 1.5 = 6.5.
    EXPECT_FLOAT_EQ(g->node->getPosition().Y, 6.5f);
    PutObject(type, g);

    // Each representation needs a name of its own, since a name already registered would return
    // the earlier type unchanged.
    for (int representation : {0, 3})
    {
        grass_type = representation;
        const int t = Register("grass_rep" + std::to_string(representation), 2, TYPE_KIND_GRASS,
                               core::vector3df(0, 0, 0), "grass.png");
        EXPECT_EQ(objectPools[(u32)t]->freeCount, 2) << representation;
    }
    // An unknown representation still uses up a type index, but its pool stays empty and lends
    // nothing.
    grass_type = -2;
    // Keeps console output of the registration out of the test log; its text is not compared.
    testing::internal::CaptureStdout();
    const int none = Register("grass_bad", 2, TYPE_KIND_GRASS, core::vector3df(0, 0, 0), "grass.png");
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(objectPools[(u32)none]->freeCount, 0);
    EXPECT_EQ(GetObject(none, core::vector3df()), nullptr);
}

namespace
{
//! Where the tufts of the grass type's first instance stand: the shared mesh's vertices for
//! representation 0, the billboards of the instance's group for representation 3.
std::vector<core::vector3df> TuftLayout(int type)
{
    std::vector<core::vector3df> out;
    SPoolObject* g = GetObject(type, core::vector3df());
    // An empty pool gives an empty layout, which the caller rejects, so two failed builds cannot
    // pass as equal.
    if (!g)
        return out;
    // Relies on grass_type still having the value the type was built with; otherwise the cast
    // below would be applied to another kind of node.
    if (grass_type == 0)
    {
        const scene::IMeshBuffer* mb = objectPools[(u32)type]->mesh->getMesh(0)->getMeshBuffer(0);
        for (u32 i = 0; i < mb->getVertexCount(); ++i)
            out.push_back(mb->getPosition(i));
    }
    else
    {
        const CBillboardGroupSceneNode* group = static_cast<CBillboardGroupSceneNode*>(g->node);
        for (u32 i = 0; i < group->getBillboardCount(); ++i)
            out.push_back(group->getBillboard(i).Position);
    }
    // Positions have been copied by now, so the instance can go back and the pool is full again.
    PutObject(type, g);
    return out;
}
}  // namespace

// Grass tufts stand alike each time the grass types are built, as in every run of the game.
TEST_F(Pools, GrassTuftsStandAlikeEachTimeTheTypesAreBuilt)
{
    for (int representation : {0, 3})
    {
        grass_type = representation;
        const int type = Register("grass", 2, TYPE_KIND_GRASS, core::vector3df(0, 0, 0), "grass.png");
        const std::vector<core::vector3df> first = TuftLayout(type);
        EXPECT_FALSE(first.empty()) << representation;
        // Without this release the second Register would find the name and return the same type,
        // and the layout would be compared with itself. The marker goes too, so the rebuilt type
        // has index 0.
        ReleasePools();
        const int again = Register("grass", 2, TYPE_KIND_GRASS, core::vector3df(0, 0, 0), "grass.png");
        EXPECT_EQ(TuftLayout(again), first) << representation;
        ReleasePools();
    }
}

// A search matches any type whose name contains the text and takes the lowest index, so the order
// of registration matters.
TEST_F(Pools, LookupsByContainedNameAndItinerarySymbols)
{
    const core::vector3df zero(0, 0, 0);
    // Types with a count of 0 can be looked up by name though they have no objects to lend.
    Register("data/objects/big_a.x", 0, TYPE_KIND_OBJECT, zero);
    Register("data/objects/a.x", 0, TYPE_KIND_OBJECT, zero);
    Register("data/objects/tree1.ms3d", 0, TYPE_KIND_OBJECT, zero);
    // "a.x" is also the end of "big_a.x", which was registered first, so type 1 is found; the
    // leading slash in the next search singles out type 2.
    EXPECT_EQ(FindObjectType("a.x"), 1);
    EXPECT_EQ(FindObjectType("/a.x"), 2);
    EXPECT_EQ(FindObjectType("nothing"), -1);
    EXPECT_EQ(FindObjectType("tree1.ms3d"), 3);
    // With stencil shadows on, this tree name is no longer found, although the type is still
    // registered.
    stencil_shadows = true;
    EXPECT_EQ(FindObjectType("tree1.ms3d"), -1);
    // 3 is the category that Register passes. Index 4 is one past the last type, as 0 to 3 are in
    // use.
    EXPECT_EQ(GetObjectTypeCategory(1), 3);
    EXPECT_EQ(GetObjectTypeCategory(-1), -1);
    EXPECT_EQ(GetObjectTypeCategory(4), -1);

    ReadItinerTypes(WriteFile("itiner.txt", "left.png\nright.png\n").c_str(), smgr, driver);
    ASSERT_EQ(itinerTypes.size(), 2u);
    // Itinerary symbols are numbered from 1000 in file order, so the second line is 1001, and 999
    // and 1002 lie just outside the range.
    EXPECT_EQ(FindItinerType("right"), 1001);
    EXPECT_EQ(FindItinerType("up"), -1);
    EXPECT_EQ(GetItinerTexture(999), nullptr);
    EXPECT_EQ(GetItinerTexture(1002), nullptr);

    testing::internal::CaptureStdout();
    PrintPools();
    const std::string report = testing::internal::GetCapturedStdout();
    EXPECT_NE(report.find("Object pool size: 4, grass pool size: 3\n"), std::string::npos);
    // The number in front is the type index counted from 0, with the marker as number 0.
    EXPECT_NE(report.find("2. Poolname: 'data/objects/a.x', free objects: 0\n"), std::string::npos);
}

// A whole type file reads without a console line; a record cut short ends it with a line that
// names the record.
TEST_F(Pools, TypeFilesStopAtTheFirstRecordThatIsNotWhole)
{
    const std::string mesh = CubeMesh();
    const std::string record = "nam: " + mesh + "\ntex: null\nrot: 0, 90, 0\nsca: 2, 2, 2\n"
                               "box: 1, 1, 1\nofs: 0, 0, 0\ncat: 1\nwrp: 0\nrep: -50\n";
    // Removes the marker as well, so the first type read from the file becomes index 0.
    ReleasePools();
    // The third record ends inside its "rot:" line, with two of the three numbers.
    const std::string objects = WriteFile("objects.txt", record + record + "nam: x.mso\ntex: null\nrot: 0, 0\n");
    testing::internal::CaptureStdout();
    ReadObjectTypes(objects.c_str(), smgr, driver, world);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "object type file " + objects + ": record 3 cut short, reading stops there\n");
    ASSERT_EQ(objectPools.size(), 1u);  // the same name twice: one type, of the first record
    // The record's rep of -50 has no effect here, because the type at index 0 gets a single
    // object.
    EXPECT_EQ(objectPools[0]->freeCount, 1);

    const std::string grass = WriteFile("grass.txt", "g1\ng.png\ncat: 2\ng2\ng.png\n");
    testing::internal::CaptureStdout();
    ReadGrassTypes(grass.c_str(), smgr, driver, world);
    // Searches for the line instead of comparing the whole output, so other messages printed while
    // grass is built do not matter.
    EXPECT_NE(testing::internal::GetCapturedStdout().find(
                  "grass type file " + grass + ": record 2 cut short, reading stops there\n"),
              std::string::npos);
    ASSERT_EQ(objectPools.size(), 2u);
    // Equals grass_pool_size, as a grass record carries no rep of its own.
    EXPECT_EQ(objectPools[1]->freeCount, 3);
    EXPECT_EQ(objectPools[1]->category, 2);

    const std::string tree = std::string(MARONT_SOURCE_DIR) + "/data/trees/oak.xml\nbark.png\nleaf.png\nbb.png\n"
                             "rot: 0, 0, 0\nsca: 1, 1, 1\nbox: 1, 4, 1\nofs: 0, 2, 0\ncat: 1\n";
    const std::string myTree = "trunk.mso\ntrunk.png\nleaf.png\nlfo: 0, 3, 0\nlfs: 2, 2\nrot: 0, 0, 0\n"
                               "sca: 1, 1, 1\nbox: 1, 4, 1\nofs: 0, 2, 0\ncat: 1\n";
    // The second tree record stops just before its "box:" line.
    const std::string trees = WriteFile("trees_cut.txt", tree + tree.substr(0, tree.find("box:")));
    // The first 20 characters are exactly the two lines "trunk.mso" and "trunk.png". The blank
    // line between the records is skipped and does not count as a record.
    const std::string myTrees = WriteFile("mytrees_cut.txt", myTree + "\n" + myTree.substr(0, 20));
    testing::internal::CaptureStdout();
    ReadTreeTypes(trees.c_str(), smgr, driver, device, world);
    ReadMyTreeTypes(myTrees.c_str(), smgr, driver, device, world);
    const std::string cut = testing::internal::GetCapturedStdout();
    EXPECT_NE(cut.find("treetypes file " + trees + ": record 2 cut short, reading stops there\n"),
              std::string::npos);
    EXPECT_NE(cut.find("my treetypes file " + myTrees + ": record 2 cut short, reading stops there\n"),
              std::string::npos);
    // The whole record before the cut is kept in both files.
    EXPECT_EQ(treeDesigns.size(), 1u);
    EXPECT_EQ(myTreeDesigns.size(), 1u);

    // Whole files, blank lines at the end included, read without a line.
    ReleasePools();
    const std::string wholeObjects = WriteFile("objects_whole.txt", record + "\n\n");
    const std::string wholeGrass = WriteFile("grass_whole.txt", "g1\ng.png\ncat: 2\n\n");
    const std::string wholeTrees = WriteFile("trees_whole.txt", tree + "\n");
    const std::string wholeMyTrees = WriteFile("mytrees_whole.txt", myTree);
    testing::internal::CaptureStdout();
    ReadObjectTypes(wholeObjects.c_str(), smgr, driver, world);
    ReadGrassTypes(wholeGrass.c_str(), smgr, driver, world);
    ReadTreeTypes(wholeTrees.c_str(), smgr, driver, device, world);
    ReadMyTreeTypes(wholeMyTrees.c_str(), smgr, driver, device, world);
    const std::string whole = testing::internal::GetCapturedStdout();
    // "cut short" and "refused" are the two ways in which a reader reports that it stopped early.
    EXPECT_EQ(whole.find("cut short"), std::string::npos) << whole;
    EXPECT_EQ(whole.find("refused"), std::string::npos) << whole;
    // One type from each of the four files; the marker was released above.
    EXPECT_EQ(objectPools.size(), 4u);
    ReleasePools();

    // These two readers share a signature and fit one table. The tree readers also take the device
    // and the itinerary reader takes no world, so those are called directly below.
    const struct { void (*read)(const char*, scene::ISceneManager*, video::IVideoDriver*, NewtonWorld*); const char* line; } missing[] = {
        {ReadObjectTypes, "object type file unable to open: /nonexistent\n"},
        {ReadGrassTypes, "grass type file unable to open: /nonexistent\n"},
    };
    for (const auto& m : missing)
    {
        testing::internal::CaptureStdout();
        m.read("/nonexistent", smgr, driver, world);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), m.line);
    }
    testing::internal::CaptureStdout();
    ReadTreeTypes("/nonexistent", smgr, driver, device, world);
    ReadMyTreeTypes("/nonexistent", smgr, driver, device, world);
    ReadItinerTypes("/nonexistent", smgr, driver);
    // One capture spans three calls, so the expected text also fixes the order of the lines.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "treetypes file unable to open: /nonexistent\nmy treetypes file unable to open: /nonexistent\n"
              "itiner type file unable to open: /nonexistent\n");
}

// A value that parses but is nan or infinite refuses its record and ends the reading: earlier
// records stay, later ones are not read. The message counts values and records from 1.
TEST_F(Pools, ATypeRecordWithANumberThatIsNotFiniteEndsTheFileWithALine)
{
    const std::string mesh = CubeMesh();
    const std::string object = "nam: " + mesh + "\ntex: null\nrot: 0, 90, 0\nsca: 2, 2, 2\n"
                               "box: 1, 1, 1\nofs: 0, 0, 0\ncat: 1\nwrp: 0\nrep: -50\n";
    std::string bad = object;
    // 12 is the length of the text being replaced; it must change with that text or the rest of
    // the record would be damaged.
    bad.replace(bad.find("sca: 2, 2, 2"), 12, "sca: 2, nan, 2");
    ReleasePools();
    // A good record follows the bad one, so finding no types at all proves that reading stopped
    // and did not just skip a record.
    const std::string objects = WriteFile("objects_nan.txt", bad + object);
    testing::internal::CaptureStdout();
    ReadObjectTypes(objects.c_str(), smgr, driver, world);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "not a finite number: \"sca:\" value 2 is nan\nobject type file " + objects +
                  ": record 1 refused, reading stops there\n");
    EXPECT_EQ(objectPools.size(), 0u);

    const std::string tree = std::string(MARONT_SOURCE_DIR) + "/data/trees/oak.xml\nbark.png\nleaf.png\nbb.png\nrot: 0, 0, 0\n"
                             "sca: 1, 1, 1\nbox: 1, 4, 1\nofs: 0, 2, 0\ncat: 1\n";
    std::string badTree = tree;
    badTree.replace(badTree.find("ofs: 0, 2, 0"), 12, "ofs: 0, inf, 0");
    // The bad record stands in the middle: the one design left comes from the record before it.
    const std::string trees = WriteFile("trees_nan.txt", tree + badTree + tree);
    testing::internal::CaptureStdout();
    ReadTreeTypes(trees.c_str(), smgr, driver, device, world);
    EXPECT_NE(testing::internal::GetCapturedStdout().find(
                  "not a finite number: \"ofs:\" value 2 is inf\ntreetypes file " + trees +
                  ": record 2 refused, reading stops there\n"),
              std::string::npos);
    EXPECT_EQ(treeDesigns.size(), 1u);

    const std::string myTree = "trunk.mso\ntrunk.png\nleaf.png\nlfo: 0, 3, 0\nlfs: 2, 2\nrot: 0, 0, 0\n"
                               "sca: 1, 1, 1\nbox: 1, 4, 1\nofs: 0, 2, 0\ncat: 1\n";
    std::string badMyTree = myTree;
    badMyTree.replace(badMyTree.find("lfs: 2, 2"), 9, "lfs: nan, 2");
    const std::string myTrees = WriteFile("mytrees_nan.txt", badMyTree);
    testing::internal::CaptureStdout();
    ReadMyTreeTypes(myTrees.c_str(), smgr, driver, device, world);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "not a finite number: \"lfs:\" value 1 is nan\nmy treetypes file " + myTrees +
                  ": record 1 refused, reading stops there\n");
    EXPECT_EQ(myTreeDesigns.size(), 0u);
}

TEST_F(Pools, TreeTypesBuildBranchingTreesWithLeavesAndBoxBodies)
{
    const std::string design = std::string(MARONT_SOURCE_DIR) + "/data/trees/oak.xml";
    // Two records: the first has a readable design and a box, the second names a design file that
    // does not exist.
    const std::string text = design + "\nbark.png\nleaf.png\nbb.png\nrot: 0, 0, 0\nsca: 1, 1, 1\n"
                             "box: 1, 8, 1\nofs: 0, 0, 0\ncat: 4\n" +
                             "/nonexistent/tree.xml\nbark.png\nleaf.png\nbb.png\nrot: 0, 0, 0\n"
                             "sca: 1, 1, 1\nbox: 0, 0, 0\nofs: 0, 0, 0\ncat: 4\n";
    testing::internal::CaptureStdout();
    ReadTreeTypes(WriteFile("trees.txt", text).c_str(), smgr, driver, device, world);
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_EQ(treeDesigns.size(), 2u);
    // The marker and both records: a tree whose design fails to load still takes a type index.
    ASSERT_EQ(objectPools.size(), 3u);
    EXPECT_EQ(objectPools[1]->freeCount, 4);
    EXPECT_EQ(objectPools[2]->freeCount, 0);  // its design could not be read
    // The generator number counts designs from 0, so 1 is the second record.
    EXPECT_NE(out.find("no such tree type generator 1"), std::string::npos);

    SPoolObject* t = GetObject(1, core::vector3df(100, 0, 100));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->kind, POOL_KIND_TREE);
    EXPECT_TRUE(t->shadowFlag);
    // The cast relies on the kind checked above: an object of the tree kind has a CTreeSceneNode
    // as its node.
    CTreeSceneNode* tree = static_cast<CTreeSceneNode*>(t->node);
    ASSERT_NE(tree->getTreeMesh(), nullptr);
    // More than one branch means that the design grew beyond a bare trunk.
    EXPECT_GT(tree->getTreeMesh()->BranchCount, 1u);
    ASSERT_NE(tree->getLeafNode(), nullptr);
    EXPECT_NE(t->body, nullptr);
    PutObject(1, t);

    testing::internal::CaptureStdout();
    // Design 7 does not exist, as two designs were read. The type is registered all the same, at
    // the next free index after 0 to 2, and the message ends with the number of designs.
    EXPECT_EQ(Register("unknown_design", 2, TYPE_KIND_TREE, core::vector3df(), nullptr, 7), 3);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "no such tree type 7, we have types to 2\n");
}

// The leaf billboard is a child of the trunk node, so it moves and is hidden along with it.
TEST_F(Pools, MyTreesAreATrunkWithALeafBillboard)
{
    const std::string mesh = CubeMesh();
    const std::string text = mesh + "\ntrunk.png\nleaf.png\nlfo: 0, 5, 0\nlfs: 4, 3\nrot: 0, 0, 0\n"
                                    "sca: 1, 1, 1\nbox: 1, 1, 1\nofs: 0, 0, 0\ncat: 1\n";
    ReadMyTreeTypes(WriteFile("mytrees.txt", text).c_str(), smgr, driver, device, world);
    ASSERT_EQ(myTreeDesigns.size(), 1u);
    ASSERT_EQ(objectPools.size(), 2u);
    // The record has no rep, so the pool gets object_pool_size objects.
    EXPECT_EQ(objectPools[1]->freeCount, 4);
    SPoolObject* t = GetObject(1, core::vector3df(0, 0, 0));
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->node->getChildren().size(), 1u);
    scene::ISceneNode* leaf = *t->node->getChildren().begin();
    EXPECT_EQ(leaf->getType(), scene::ESNT_BILLBOARD);
    // This is the "lfo:" value of the record, relative to the trunk.
    EXPECT_EQ(leaf->getPosition(), core::vector3df(0, 5, 0));
    EXPECT_NE(t->body, nullptr);
    PutObject(1, t);
}

// Two map objects compete for a pool of one. Being visible and holding an instance are separate
// states: the second object is visible without an instance.
TEST_F(Pools, MapObjectsBorrowWhileShownAndStayVisibleWithoutOneWhenThePoolIsDry)
{
    const int type = Register(CubeMesh(), 1, TYPE_KIND_OBJECT, core::vector3df(0, 0, 0));
    // On the heap so that the test can delete it while it is shown; b lives until the end of the
    // test body, which is still before the pools are released.
    SObjectWrapper* a = new SObjectWrapper(core::vector3df(10, 0, 20), (u32)type, nullptr);
    SObjectWrapper b(core::vector3df(30, 0, 40), (u32)type, nullptr);
    a->SetVisible(true);
    ASSERT_NE(a->instance, nullptr);
    EXPECT_EQ(a->instance->node->getPosition(), core::vector3df(10, 0, 20));
    b.SetVisible(true);
    EXPECT_TRUE(b.visible);
    EXPECT_EQ(b.instance, nullptr);  // the pool ran dry
    SPoolObject* lent = a->instance;
    a->SetVisible(false);
    EXPECT_EQ(a->instance, nullptr);
    // The freed instance stays in the pool: b is visible and without one, but does not pick it up
    // by itself.
    EXPECT_EQ(objectPools[(u32)type]->freeCount, 1);
    a->SetVisible(true);
    EXPECT_EQ(a->instance, lent);
    delete a;  // gives its instance back
    EXPECT_EQ(objectPools[(u32)type]->freeCount, 1);
    // Hiding an object that never got an instance must work too, with nothing to give back.
    b.SetVisible(false);
}
