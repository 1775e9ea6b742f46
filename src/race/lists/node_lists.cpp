/*
 * Holds three global arrays of borrowed node pointers and one shared removal routine.
 */
#include "race/lists/node_lists.h"

using namespace irr;

core::array<scene::ISceneNode*> cullNodes;
core::array<scene::ISceneNode*> depthNodes;
core::array<scene::ISceneNode*> shadowNodes;

namespace
{
// Sorting and erasing both move entries, so removing a node while walking the list by index can
// skip or repeat others.
void RemoveFrom(core::array<scene::ISceneNode*>& list, scene::ISceneNode* node)
{
    // The engine's binary search sorts the array first when an addition unsorted it.
    const s32 i = list.binary_search(node);
    // The search gives -1 for an absent node, which must not reach the unsigned cast.
    if (i >= 0)
        list.erase(static_cast<u32>(i));
}
}  // namespace

void AddCullNode(scene::ISceneNode* node) { cullNodes.push_back(node); }
void AddDepthNode(scene::ISceneNode* node) { depthNodes.push_back(node); }
void AddShadowNode(scene::ISceneNode* node) { shadowNodes.push_back(node); }
void RemoveCullNode(scene::ISceneNode* node) { RemoveFrom(cullNodes, node); }
void RemoveDepthNode(scene::ISceneNode* node) { RemoveFrom(depthNodes, node); }
void RemoveShadowNode(scene::ISceneNode* node) { RemoveFrom(shadowNodes, node); }
