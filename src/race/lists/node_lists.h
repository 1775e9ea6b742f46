// The race's lists room (src/race/lists): the scene-node lists of the render passes and the
// time text of the clocks and messages. The shell's passes, the cars, the world's pools and the
// shader set-up use them; they use nothing of the game.
//
// Scene-node lists of the render passes.
//
// The render passes walk these lists in index order: `cullNodes` are shown or hidden by
// distance and view direction each frame, `depthNodes` are drawn in the depth pass and
// `shadowNodes` into the shadow map. Cars add their mesh and tyre nodes when activated, the
// object pools add the nodes of shown objects; whoever adds a node removes it before the node
// goes away. The lists do not grab the nodes. Main thread only.
#pragma once

#include <irrlicht.h>

extern irr::core::array<irr::scene::ISceneNode*> cullNodes;
extern irr::core::array<irr::scene::ISceneNode*> depthNodes;
extern irr::core::array<irr::scene::ISceneNode*> shadowNodes;

//! Appends the node (no duplicate check).
void AddCullNode(irr::scene::ISceneNode* node);
void AddDepthNode(irr::scene::ISceneNode* node);
void AddShadowNode(irr::scene::ISceneNode* node);

//! Removes one entry of the node; a node not in the list leaves it unchanged. The first removal
//! after an addition sorts the list by node address.
void RemoveCullNode(irr::scene::ISceneNode* node);
void RemoveDepthNode(irr::scene::ISceneNode* node);
void RemoveShadowNode(irr::scene::ISceneNode* node);
