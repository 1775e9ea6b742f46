// The contact rules as a table, and the groups the set-up makes.
#include "vehicle/materials.h"

#include <gtest/gtest.h>

#include "Newton.h"

using namespace irr;

// Each row gives one contact's speed, vehicles involved, player involvement, current and last
// penalty times and difficulty, followed by the expected decision. The rule is a plain function of
// these inputs, so no Newton world is needed. The rows sit on both sides of each threshold: 5
// gives no damage and 6 does, 20 gives no collision effect and 25 does, and a gap of 2000 ms gives
// no penalty while 2500 ms does.
TEST(ContactRules, VehicleContactTable)
{
    struct Case
    {
        float v;
        int vehicles;
        bool player;
        u32 now, last;
        int difficulty;
        bool puff, damage, effect, penalty;
        u32 seconds;
        // Expected volume is speed / 80, capped at 1: 3 gives 0.0375, 25 gives 0.3125, and 90
        // would give 1.125 but is held at 1.
        float volume;
    };
    const Case cases[] = {
        {1.0f, 1, false, 10000, 0, 2, false, false, false, false, 0, 0.0f},    // grazing: nothing
        {3.0f, 1, false, 10000, 0, 2, true, false, false, false, 0, 0.0375f},  // puff only
        {5.0f, 1, true, 10000, 0, 2, true, false, false, false, 0, 0.0625f},   // still no damage
        {6.0f, 1, false, 10000, 0, 2, true, true, false, false, 0, 0.075f},    // a tree dents
        {8.0f, 1, true, 10000, 0, 2, true, true, false, false, 0, 0.1f},       // own loose tyre
        {20.0f, 2, true, 10000, 0, 2, true, true, false, true, 200, 0.25f},    // no flash at 20
        {25.0f, 2, true, 10000, 0, 2, true, true, true, true, 200, 0.3125f},   // rival hit
        {25.0f, 2, true, 11500, 10000, 2, true, true, true, false, 0, 0.3125f}, // within 2000 ms
        {25.0f, 2, true, 12000, 10000, 2, true, true, true, false, 0, 0.3125f}, // exactly 2000 ms
        {25.0f, 2, true, 12500, 10000, 0, true, true, true, true, 240, 0.3125f},
        {25.0f, 2, true, 12500, 10000, 4, true, true, true, true, 160, 0.3125f},
        {25.0f, 2, false, 12500, 0, 2, true, true, false, false, 0, 0.3125f},  // two rivals
        {90.0f, 1, false, 0, 0, 2, true, true, false, false, 0, 1.0f},         // loud cap
        {30.0f, 1, true, 90000, 0, 2, true, true, true, false, 0, 0.375f},     // player hits a tree
    };
    for (const Case& c : cases)
    {
        const SVehicleContactRule r = DecideVehicleContact(c.v, c.vehicles, c.player, c.now, c.last, c.difficulty);
        SCOPED_TRACE(testing::Message() << "v " << c.v << " now " << c.now);
        EXPECT_EQ(r.puff, c.puff);
        EXPECT_EQ(r.damage, c.damage);
        EXPECT_EQ(r.collisionEffect, c.effect);
        EXPECT_EQ(r.penaltyDue, c.penalty);
        // Penalty seconds follow 240 - 20 * difficulty, so difficulty 0, 2 and 4 give 240, 200 and
        // 160. They are compared only where a penalty is due.
        if (c.penalty)
        {
            EXPECT_EQ(r.penaltySeconds, c.seconds);
        }
        if (c.puff)
        {
            EXPECT_NEAR(r.puffVolume, c.volume, 1e-6);
        }
    }
    EXPECT_FALSE(TerrainContactDamages(10.0f));
    EXPECT_TRUE(TerrainContactDamages(10.5f));
    EXPECT_TRUE(PenaltyMessage(200) ==
                L"Unfair behaviour!\n\nAdd 03:20 penality, because of hitting the opponent's car.");
}

// The set-up fills global group ids, which must rise in the order terrain, vehicle, object, road.
// Clean-up takes the world, so it has to run before NewtonDestroy.
TEST(ContactRules, GroupsAreMadeInOrder)
{
    NewtonWorld* world = NewtonCreate(nullptr, nullptr);
    SetupMaterials(world, nullptr);
    EXPECT_LT(terrainMaterialGroupID, vehicleMaterialGroupID);
    EXPECT_LT(vehicleMaterialGroupID, objectMaterialGroupID);
    EXPECT_LT(objectMaterialGroupID, roadMaterialGroupID);
    EXPECT_EQ(puffSound, nullptr);  // no sound engine: silent, everything else works
    CleanupMaterials(world);
    NewtonDestroy(world);
}
