// Roads: the road type and road files, road profiles over the terrain, bodies, vertex limit.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "CHeightMap.h"
#include "CHeightMapTerrain.h"
#include "Newton.h"
#include "effects/shaders.h"
#include "vehicle/materials.h"
#include "world/MyRoad.h"
#include "world/OffsetManager.h"
#include "world_test_files.h"

using namespace irr;

namespace
{
// Builds the text of one road type. The two counts are taken from the newlines, so each row of
// points or indices must end in one; a last row without it would be left out of its count. An
// empty string gives a count of 0, which is how the type without indices is made.
std::string RoadType(float friction, const std::string& points, const std::string& indices)
{
    int np = 0, ni = 0;
    for (char c : points)
        np += c == '\n';
    for (char c : indices)
        ni += c == '\n';
    return "texture: road.png\nfriction_multi: " + std::to_string(friction) +
           "\nnum_of_slice_points: " + std::to_string(np) + "\n" + points +
           "num_of_slice_indices: " + std::to_string(ni) + "\n" + indices;
}

const std::string FOUR_POINTS = "-4 -1\n-3 0\n3 0\n4 -1\n";
// Indices 0 to 3 are the points of one cross-section and 4 to 7 those of the next. The 18 indices
// are six triangles, two for each of the three strips between neighbouring points.
const std::string FOUR_INDICES = "0\n4\n1\n1\n4\n5\n1\n5\n2\n2\n5\n6\n2\n6\n3\n3\n6\n7\n";
const std::string TWO_POINTS = "-3 0\n3 0\n";
// With two points a cross-section, 0 and 1 belong to the current one and 2 and 3 to the next, so
// one strip takes 6 indices.
const std::string TWO_INDICES = "0\n2\n1\n1\n2\n3\n";

// Shared ground for the road tests: a null video device, an empty Newton world, the global offset
// manager, five road types and flat terrain. The tests choose types by their place in the file
// written by SetUp: 0 is solid with four points, 1 solid with two, 2 has friction 0, 3 has a
// single point and 4 has an index out of range. A new type should go at the end, or these numbers
// shift.
class Roads : public testing::Test
{
protected:
    void SetUp() override
    {
        device = createDevice(video::EDT_NULL);
        ASSERT_NE(device, nullptr);
        device->getLogger()->setLogLevel(ELL_NONE);  // no engine lines among the console lines tested
        smgr = device->getSceneManager();
        driver = device->getVideoDriver();
        world = NewtonCreate(nullptr, nullptr);
        offsetManager = new OffsetManager();
        const std::string file = WriteFile(
            "road_types.txt", RoadType(0.8f, FOUR_POINTS, FOUR_INDICES) + RoadType(0.8f, TWO_POINTS, TWO_INDICES) +
                                  RoadType(0.0f, "-5 0\n5 0\n", TWO_INDICES) + RoadType(0.8f, "0 0\n", "") +
                                  RoadType(0.8f, TWO_POINTS, "0\n9\n1\n"));
        // The output is kept for the type file test instead of being checked here. The capture
        // must end within SetUp, as googletest allows one stdout capture at a time and the tests
        // start their own.
        testing::internal::CaptureStdout();
        ReadRoadTypes(file.c_str(), driver);
        typeOutput = testing::internal::GetCapturedStdout();
        typeFile = file;
        // Flat ground at 50 over tile (0, 0); zero beyond column 64 of the last test.
        ASSERT_TRUE(map.create(129, 129));
        // 129 points a side at a scale of 20 span 128 * 20 = 2560 units, so the roads at z = 1280
        // run along the middle of the tile.
        for (s32 c = 0; c < 129; ++c)
            for (s32 r = 0; r < 129; ++r)
                map.setCellHeight(c, r, 50);
        terrain = addTerrainSceneNodeFromHeightMap(
            smgr, &map, nullptr, -1, core::vector3df(0, 0, 0), core::vector3df(0, 0, 0),
            core::vector3df(20, 1, 20), video::SColor(255, 255, 255, 255), 5, scene::ETPS_17, 0,
            false, 0, 0, 129);
        ASSERT_NE(terrain, nullptr);
    }
    void TearDown() override
    {
        // Every piece must be gone by now, whether deleted by the test or destroyed as a local
        // when its body ended; one still registered fails here. Pieces hold bodies of the world
        // and nodes of the device, so the world and the device are taken down after them.
        EXPECT_TRUE(offsetManager->empty());
        delete offsetManager;
        offsetManager = nullptr;
        ReleaseRoadTypes();
        NewtonDestroy(world);
        device->drop();
    }
    //! A piece of type t along x at z = 1280 from x0 to x1, filled every 5 units.
    CMyRoad* Piece(u32 t, float x0, float x1)
    {
        CMyRoad* r = new CMyRoad(smgr, driver, world);
        r->SetType(t);
        r->AddBasePoint(core::vector3df(x0, 0, 1280), nullptr, false, false, false);
        r->AddBasePoint(core::vector3df(x1, 0, 1280), nullptr, false, false, false);
        return r;
    }
    // Gives the first mesh buffer only, which is enough for the short pieces here. The cast relies
    // on GenerateRoadNode making an animated mesh node.
    static const scene::IMeshBuffer* Buffer(scene::ISceneNode* node)
    {
        return static_cast<scene::IAnimatedMeshSceneNode*>(node)->getMesh()->getMesh(0)->getMeshBuffer(0);
    }

    IrrlichtDevice* device = nullptr;
    scene::ISceneManager* smgr = nullptr;
    video::IVideoDriver* driver = nullptr;
    NewtonWorld* world = nullptr;
    CHeightMap map;
    scene::ITerrainSceneNode* terrain = nullptr;
    std::string typeOutput, typeFile;
};

// Filter leaves the result of a ray cast here. A negative value means that nothing was hit, so it
// is reset before a cast.
float hitParam = -1.0f;
const NewtonBody* hitBody = nullptr;
// Returning param shortens the ray to this hit, so Newton goes on to report only nearer ones and
// the last call leaves the closest body and its distance along the ray.
float Filter(const NewtonBody* body, const float*, int, void*, float param)
{
    hitParam = param;
    hitBody = body;
    return param;
}
}  // namespace

// A whole file reads without a console line; a type cut short or garbled ends the list with
// the read's line and the file's.
TEST_F(Roads, TypeFileReadsEveryTypeQuietlyAndABadTypeEndsItWithItsLines)
{
    // The two faulty types still take a place in the list and print nothing: the file's syntax is
    // good, and their contents are judged separately by IsUsable.
    ASSERT_EQ(roadTypes.size(), 5u);
    EXPECT_EQ(typeOutput, "");
    // The slice length is the length along the profile: two sloping edges of sqrt(2) and a flat
    // top of 6, about 8.83 in all.
    EXPECT_FLOAT_EQ(roadTypes[0]->sliceLength, 2 * std::sqrt(2.0f) + 6);
    EXPECT_TRUE(roadTypes[0]->IsSolid());
    // Friction 0 makes a type visual only; its points and indices are otherwise sound.
    EXPECT_FALSE(roadTypes[2]->IsSolid());
    EXPECT_FALSE(roadTypes[3]->IsUsable());  // one slice point
    EXPECT_FALSE(roadTypes[4]->IsUsable());  // an index past the next cross-section

    // Each case pairs a faulty file with the line its failing read prints. Numbers in the messages
    // count from 0, so "1. slice point" is the second one. The value 1e39 is beyond the range of a
    // float and is therefore reported as inf.
    const struct { const char* name; std::string text; const char* line; } bad[] = {
        {"rt_cut.txt", RoadType(0.8f, TWO_POINTS, TWO_INDICES) + "texture: a.png\nfriction_multi: 1\n",
         "error reading num of slice points from road type file\n"},
        {"rt_cut_in_indices.txt", [] {
             // The six characters cut off are "1\n2\n3\n", so indices 0 to 2 are read and index 3
             // is the first one missing.
             const std::string whole = RoadType(0.8f, TWO_POINTS, TWO_INDICES);
             return whole.substr(0, whole.size() - 6);  // the last three indices gone
         }(),
         "error reading 3. slice index from road type file\n"},
        {"rt_friction.txt", "texture: a.png\nfriction: 1\n", "error reading firction multiplier from road type file\n"},
        {"rt_points.txt", "texture: a.png\nfriction_multi: 1\nnum_of_slice_points: 3\n1 2\n3\n",
         "error reading 1. slice point from road type file\n"},
        {"rt_indices.txt", "texture: a.png\nfriction_multi: 1\nnum_of_slice_points: 0\nnum_of_slice_indices: 2\n0\n",
         "error reading 1. slice index from road type file\n"},
        {"rt_friction_nan.txt", "texture: a.png\nfriction_multi: nan\n",
         "not a finite number: \"friction_multi:\" value 1 is nan\n"
         "error reading firction multiplier from road type file\n"},
        {"rt_friction_inf.txt", "texture: a.png\nfriction_multi: 1e39\n",
         "not a finite number: \"friction_multi:\" value 1 is inf\n"
         "error reading firction multiplier from road type file\n"},
        {"rt_point_inf.txt", "texture: a.png\nfriction_multi: 1\nnum_of_slice_points: 2\n1 2\n-inf 0\n",
         "not a finite number: value 1 of a line is -inf\nerror reading 1. slice point from road type file\n"},
    };
    for (const auto& b : bad)
    {
        const std::string path = WriteFile(b.name, b.text);
        testing::internal::CaptureStdout();
        ReadRoadTypes(path.c_str(), driver);
        // The comparison is exact, down to the spelling of the messages and the space before the
        // last newline.
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  std::string(b.line) + "error reading road type from file: " + path + " \n");
    }
    // Reading adds to the list rather than replacing it: five types from SetUp, plus the whole one
    // at the head of rt_cut.txt. The types that broke off add nothing.
    EXPECT_EQ(roadTypes.size(), 6u);  // and the whole type before the first cut one

    // Blank lines after the last type are still the file's end.
    const std::string trailing = WriteFile("rt_trailing.txt", RoadType(0.8f, TWO_POINTS, TWO_INDICES) + "\n\n  \n");
    testing::internal::CaptureStdout();
    ReadRoadTypes(trailing.c_str(), driver);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(roadTypes.size(), 7u);
    testing::internal::CaptureStdout();
    ReadRoadTypes("/nonexistent", driver);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "road type file unable to open: /nonexistent\n");
}

// Each outer point is moved to ten times its offset from its inner neighbour. Here -4 -1 lies (-1,
// -1) from -3 0, so it goes to (-13, -10), which over ground at 50 is side -13 and height 40. The
// inner points stay on the ground.
TEST_F(Roads, SolidProfileHasSkirtsTenTimesFurtherOutAndDown)
{
    CMyRoad* r = Piece(0, 100, 200);
    scene::ISceneNode* node = r->GenerateRoadNode(terrain, true, nullptr);
    ASSERT_NE(node, nullptr);
    const scene::IMeshBuffer* mb = Buffer(node);
    // With 21 base points this is 84 vertices and 20 * 18 = 360 indices, as the index list is
    // repeated between each pair of neighbouring cross-sections.
    ASSERT_EQ(mb->getVertexCount(), r->basePoints.size() * 4);
    EXPECT_EQ(mb->getIndexCount(), (r->basePoints.size() - 1) * 18);
    const float side[4] = {-13, -3, 3, 13}, height[4] = {40, 50, 50, 40};
    for (u32 i = 0; i < r->basePoints.size(); ++i)
        for (u32 k = 0; k < 4; ++k)
        {
            const core::vector3df& p = mb->getPosition(i * 4 + k);
            // Along +x the side vector points to -z.
            EXPECT_NEAR(1280 - p.Z, side[k], 1e-3f) << i << "," << k;
            EXPECT_NEAR(p.Y, height[k], 1e-3f) << i << "," << k;
        }
    EXPECT_EQ(node->getMaterial(0).MaterialType, (video::E_MATERIAL_TYPE)roadMaterial);

    // A solid piece has a body in the road group whose user data is the piece, where the node is.
    ASSERT_NE(r->body, nullptr);
    EXPECT_EQ(NewtonBodyGetMaterialGroupID(r->body), roadMaterialGroupID);
    EXPECT_EQ(NewtonBodyGetUserData(r->body), r);
    // The ray falls from 60 to 40 through ground at 50, so the road surface is met halfway, at
    // 0.5.
    const float p0[3] = {150, 60, 1280}, p1[3] = {150, 40, 1280};
    hitParam = -1;
    NewtonWorldRayCast(world, p0, p1, Filter, nullptr, nullptr);
    EXPECT_NEAR(hitParam, 0.5f, 0.01f);
    EXPECT_EQ(hitBody, r->body);
    delete r;
}

// With two points each is the other's neighbour: the left one goes to 3 + 10 * (-3 - 3) = -57 and
// the right one to 57. Both must be worked out from the profile as it was read; starting from an
// end already moved would throw the second far out.
TEST_F(Roads, TwoSlicePointsAreBothSkirtsAndVisualTypesHaveNoneAndNoBody)
{
    CMyRoad* solid = Piece(1, 100, 120);
    ASSERT_NE(solid->GenerateRoadNode(terrain, true, nullptr), nullptr);
    const scene::IMeshBuffer* mb = Buffer(solid->node);
    EXPECT_NEAR(1280 - mb->getPosition(0).Z, -57, 1e-3f);
    EXPECT_NEAR(1280 - mb->getPosition(1).Z, 57, 1e-3f);

    // Friction 0 leaves the profile as it is, at -5 and 5 on the ground, with no body and with the
    // transparent road material.
    CMyRoad* visual = Piece(2, 100, 120);
    ASSERT_NE(visual->GenerateRoadNode(terrain, true, nullptr), nullptr);
    mb = Buffer(visual->node);
    EXPECT_NEAR(1280 - mb->getPosition(0).Z, -5, 1e-3f);
    EXPECT_NEAR(mb->getPosition(0).Y, 50, 1e-3f);
    EXPECT_EQ(visual->body, nullptr);
    EXPECT_EQ(visual->node->getMaterial(0).MaterialType, (video::E_MATERIAL_TYPE)transpRoadMaterial);
    // The profile is 10 units long: the texture repeats every 10 units of road.
    for (u32 i = 0; i < visual->basePoints.size(); ++i)
        EXPECT_NEAR(mb->getTCoords(i * 2).Y, (visual->basePoints[i].X - 100) / 10.0f, 1e-4f);
    // Across the road the texture coordinate runs to 1 at the last profile point.
    EXPECT_NEAR(mb->getTCoords(1).X, 1.0f, 1e-5f);
    delete solid;
    delete visual;
}

// Three causes of a refused build are covered: one base point, which spans no segment, a profile
// of one point, and a slice index beyond two cross-sections.
TEST_F(Roads, PiecesThatCannotBeBuiltGiveNullAndRegisterNothing)
{
    CMyRoad one(smgr, driver, world);
    one.SetType(0);
    one.AddBasePoint(core::vector3df(10, 0, 10), nullptr, false, false, false);
    EXPECT_EQ(one.GenerateRoadNode(terrain, true, nullptr), nullptr);
    for (u32 t : {3u, 4u})
    {
        CMyRoad* r = Piece(t, 100, 200);
        EXPECT_EQ(r->GenerateRoadNode(terrain, true, nullptr), nullptr) << t;
        delete r;
    }
    CMyRoad untyped(smgr, driver, world);
    untyped.SetType(99);
    // An unknown type number leaves the piece with no type and index 0, so typeIndex alone can't
    // tell it from a piece of type 0; roadType has to be checked too.
    EXPECT_EQ(untyped.roadType, nullptr);
    EXPECT_EQ(untyped.typeIndex, 0u);
    // The pieces named one and untyped are still alive here, so an empty manager shows that
    // nothing was registered for them, not that a destructor cleared it.
    EXPECT_TRUE(offsetManager->empty());
}

TEST_F(Roads, WhereTheGroundGivesNoHeightItIsExtrapolated)
{
    // Ground rising as x / 2 up to x = 100, then none from x = 120 on.
    for (s32 c = 0; c < 129; ++c)
        for (s32 r = 0; r < 129; ++r)
            map.setCellHeight(c, r, c <= 5 ? (u16)(10 * c) : 0);
    // Cell c lies at x = 20 * c and is 10 * c high up to c = 5, which gives the slope of x / 2.
    // The zero cells beyond count as ground without a height.
    scene::ITerrainSceneNode* t = addTerrainSceneNodeFromHeightMap(
        smgr, &map, nullptr, -1, core::vector3df(0, 0, 0), core::vector3df(0, 0, 0),
        core::vector3df(20, 1, 20), video::SColor(255, 255, 255, 255), 5, scene::ETPS_17, 0, false, 0, 0, 129);
    CMyRoad r(smgr, driver, world);
    r.SetType(1);
    // Points are pushed straight into the list to keep them 40 apart; AddBasePoint would fill in
    // more between them and change the extrapolation steps.
    for (float x : {20.0f, 60.0f, 100.0f, 140.0f, 180.0f})
        r.basePoints.push_back(core::vector3df(x, 0, 1280));
    ASSERT_NE(r.GenerateRoadNode(t, true, nullptr), nullptr);
    const scene::IMeshBuffer* mb = Buffer(r.node);
    // Each missing height carries on the line of the two before it, and an extrapolated height
    // serves for the next. Both points of type 1 are at height 0, so moving the ends outwards
    // leaves Y equal to the ground height.
    const float expected[5] = {10, 30, 50, 70, 90};  // 2 x 50 - 30, then 2 x 70 - 50
    for (u32 i = 0; i < 5; ++i)
        EXPECT_NEAR(mb->getPosition(i * 2).Y, expected[i], 1e-3f) << i;

    // No ground at all from the first point: 0.
    CMyRoad flat(smgr, driver, world);
    flat.SetType(2);
    flat.AddBasePoint(core::vector3df(100, 0, 500), nullptr, false, false, false);
    flat.AddBasePoint(core::vector3df(100, 0, 600), nullptr, false, false, false);
    // A null terrain gives no height anywhere, and with no earlier points to extend from the road
    // lies at 0.
    ASSERT_NE(flat.GenerateRoadNode(nullptr, true, nullptr), nullptr);
    EXPECT_NEAR(Buffer(flat.node)->getPosition(0).Y, 0.0f, 1e-4f);
    t->remove();
}

// Indices are 16-bit, so a buffer can address 65536 vertices. At 4 vertices a cross-section, 16384
// cross-sections fill the first buffer. The second repeats the last of them so that the road has
// no gap, and holds 3617 cross-sections, or 14468 vertices.
TEST_F(Roads, APieceBeyondTheVertexLimitIsCutIntoSeveralBuffers)
{
    // BuildMesh is called directly and needs no scene, driver or world here, so the limit is
    // tested without making a node or a body.
    CMyRoad r(nullptr, nullptr, nullptr);
    r.SetType(0);
    for (int i = 0; i < 20000; ++i)
        r.basePoints.push_back(core::vector3df((f32)i * 2.0f, 0, 0));
    scene::SMesh* mesh = r.BuildMesh(nullptr, true, core::vector3df());
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->getMeshBufferCount(), 2u);
    const scene::IMeshBuffer* a = mesh->getMeshBuffer(0);
    const scene::IMeshBuffer* b = mesh->getMeshBuffer(1);
    EXPECT_EQ(a->getVertexCount(), 65536u);
    EXPECT_EQ(a->getVertexCount() + b->getVertexCount(), 80000u + 4u);  // one shared cross-section
    // The repeated cross-section adds vertices but no triangles: 16383 segments in the first
    // buffer and 3616 in the second make the 19999 of the whole road.
    EXPECT_EQ(a->getIndexCount() + b->getIndexCount(), 19999u * 18u);
    EXPECT_EQ(b->getPosition(0), a->getPosition(65536 - 4));
    u32 maxIndex = 0;
    // Indices must start afresh in each buffer; if they went on counting from the first, they
    // would point past the second one's vertices.
    for (u32 i = 0; i < b->getIndexCount(); ++i)
        maxIndex = core::max_(maxIndex, (u32)b->getIndices()[i]);
    EXPECT_LT(maxIndex, b->getVertexCount());
    // No node has taken this mesh over, so the test gives up the reference it got from BuildMesh.
    mesh->drop();
}

// Reading stops at the first fault, returns false and leaves the roads completed before it in the
// array, while the one being read is dropped. In roads_short.txt the second road promises three
// points but its second line holds a single number, so one road remains. The %s in an expected
// line stands for the path, which is known only once the file is written.
TEST_F(Roads, RoadFileKeepsTheRoadsReadBeforeAFault)
{
    const struct { const char* name; std::string text; bool ok; u32 roads; std::string line; } cases[] = {
        {"roads_good.txt", "num_of_roads: 2\ntype: 0\nnum_of_base_points: 2\n0 0\n20 0\ntype: 7\nnum_of_base_points: 1\n5 5\n",
         true, 2, ""},
        {"roads_short.txt", "num_of_roads: 2\ntype: 1\nnum_of_base_points: 1\n0 0\ntype: 1\nnum_of_base_points: 3\n1 1\n2\n",
         false, 1, "error reading 1. base point from road file\nerror reading road from file: %s \n"},
        {"roads_nan.txt", "num_of_roads: 1\ntype: 1\nnum_of_base_points: 1\nnan 0\n", false, 0,
         "not a finite number: value 1 of a line is nan\n"
         "error reading 0. base point from road file\nerror reading road from file: %s \n"},
        {"roads_type.txt", "num_of_roads: 1\ntipe: 1\n", false, 0,
         "error reading type from road file\nerror reading road from file: %s \n"},
        {"roads_header.txt", "roads: 2\n", false, 0, "error reading %s ret 0 errno 0\n"},
    };
    for (const auto& c : cases)
    {
        const std::string path = WriteFile(c.name, c.text);
        core::array<CMyRoad*> roads;
        testing::internal::CaptureStdout();
        EXPECT_EQ(ReadRoads(path.c_str(), roads, smgr, driver, world, nullptr), c.ok) << c.name;
        std::string expected = c.line;
        const size_t at = expected.find("%s");
        if (at != std::string::npos)
            expected.replace(at, 2, path);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), expected) << c.name;
        EXPECT_EQ(roads.size(), c.roads) << c.name;
        if (c.ok)
        {
            // The two points of the file, 0 and 20, become five at a spacing of 5: 0, 5, 10, 15
            // and 20.
            EXPECT_EQ(roads[0]->basePoints.size(), 5u);
            // An unknown type is no reading fault: the road is kept without a type and the result
            // is still true.
            EXPECT_EQ(roads[1]->typeIndex, 0u);  // type 7 does not exist
            EXPECT_EQ(roads[1]->roadType, nullptr);
        }
        // The roads belong to the caller even when the read fails, so they are deleted in the
        // faulty cases as well.
        for (u32 i = 0; i < roads.size(); ++i)
            delete roads[i];
    }
    core::array<CMyRoad*> roads;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(ReadRoads("/nonexistent", roads, smgr, driver, world, nullptr));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "road file unable to open: /nonexistent\n");
}
