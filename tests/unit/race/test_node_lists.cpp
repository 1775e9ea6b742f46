/*
 * Puts made-up addresses into three global lists and checks what removals leave behind and in what
 * order; the fixture empties the lists around each test, since they outlive it.
 */
#include <gtest/gtest.h>

#include "race/lists/node_lists.h"

using namespace irr;

namespace
{
// The lists only compare and store addresses; distinct addresses stand in for nodes.
scene::ISceneNode* Fake(std::uintptr_t n) { return reinterpret_cast<scene::ISceneNode*>(n * 16); }

class NodeLists : public ::testing::Test
{
protected:
    void SetUp() override { cullNodes.clear(); depthNodes.clear(); shadowNodes.clear(); }
    void TearDown() override { SetUp(); }
};
}  // namespace

TEST_F(NodeLists, RemoveLeavesTheOthersInAddressOrder)
{
    // Added as 3, 1, 2, so insertion order would leave 3, 1 and only sorting gives 1, 3.
    AddCullNode(Fake(3));
    AddCullNode(Fake(1));
    AddCullNode(Fake(2));
    RemoveCullNode(Fake(2));
    ASSERT_EQ(2u, cullNodes.size());
    EXPECT_EQ(Fake(1), cullNodes[0]);
    EXPECT_EQ(Fake(3), cullNodes[1]);
}

TEST_F(NodeLists, MissingNodeAndEmptyListAreLeftAlone)
{
    RemoveDepthNode(Fake(1));
    EXPECT_EQ(0u, depthNodes.size());
    AddDepthNode(Fake(1));
    // 9 sorts after the sole entry, so a miss must not remove the nearest one.
    RemoveDepthNode(Fake(9));
    ASSERT_EQ(1u, depthNodes.size());
    EXPECT_EQ(Fake(1), depthNodes[0]);
}

TEST_F(NodeLists, DuplicateIsRemovedOnceAndListsAreSeparate)
{
    AddShadowNode(Fake(5));
    AddShadowNode(Fake(5));
    AddCullNode(Fake(5));
    // One call drops one entry: a node added twice needs two removals.
    RemoveShadowNode(Fake(5));
    EXPECT_EQ(1u, shadowNodes.size());
    EXPECT_EQ(1u, cullNodes.size());
}

TEST_F(NodeLists, AdditionAfterRemovalIsFoundAgain)
{
    // An addition after a sort unsorts the list; the next removal must still find the node.
    for (std::uintptr_t i = 10; i > 0; --i)
        AddCullNode(Fake(i));
    RemoveCullNode(Fake(4));
    // Appended last although it sorts first.
    AddCullNode(Fake(0));
    RemoveCullNode(Fake(0));
    RemoveCullNode(Fake(10));
    // 10 + 1 - 3 leaves 1 to 3 and 5 to 9.
    ASSERT_EQ(8u, cullNodes.size());
    for (u32 i = 1; i < cullNodes.size(); ++i)
        EXPECT_LT(cullNodes[i - 1], cullNodes[i]);
}
