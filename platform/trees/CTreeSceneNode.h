// A generated tree in the scene: the bark mesh of a CTreeGenerator tree, its leaves as a child
// billboard group, and a far billboard.
//
// The object pools make one tree node per pooled tree instance and set it up from the type's
// generator with a seed and the type's billboard texture; they then set the node's materials
// (one per bark mesh buffer) and the leaf node's material 0. Beyond the billboard distance a
// tree with a billboard texture is drawn as one upright billboard of its size instead of its
// mesh and leaves.
#pragma once

#include <irrlicht.h>

#include "CBillboardGroupSceneNode.h"
#include "CTreeGenerator.h"

class CTreeSceneNode : public irr::scene::ISceneNode
{
public:
    CTreeSceneNode(irr::scene::ISceneNode* parent, irr::scene::ISceneManager* mgr, irr::s32 id,
                   const irr::core::vector3df& position = irr::core::vector3df(0, 0, 0),
                   const irr::core::vector3df& rotation = irr::core::vector3df(0, 0, 0),
                   const irr::core::vector3df& scale = irr::core::vector3df(1, 1, 1));
    ~CTreeSceneNode();

    //! Takes the tree of seed from generator (shared with every node of the same generator and
    //! seed) and makes the leaf node when the tree has leaves. billboardTexture, which may be
    //! null, is drawn beyond the billboard distance. A generator without a design leaves the
    //! node empty. May be called again to replace the tree.
    void setup(CTreeGenerator* generator, irr::s32 seed, irr::video::ITexture* billboardTexture);

    //! The leaves, a child of this node; null when the tree has none.
    CBillboardGroupSceneNode* getLeafNode() { return LeafNode; }
    //! The tree this node shows; null before setup.
    STreeMesh* getTreeMesh() { return Tree; }

    //! Camera distance beyond which the billboard stands in for the tree (default 1500).
    void setBillboardDistance(irr::f32 distance) { BillboardDistance = distance; }
    irr::f32 getBillboardDistance() const { return BillboardDistance; }
    //! Material of the far billboard (texture layer 0 = the billboard texture).
    irr::video::SMaterial& getBillboardMaterial() { return BillboardMaterial; }

    void OnRegisterSceneNode() override;
    void render() override;
    const irr::core::aabbox3d<irr::f32>& getBoundingBox() const override { return Box; }
    irr::u32 getMaterialCount() const override { return Materials.size(); }
    irr::video::SMaterial& getMaterial(irr::u32 i) override;
    irr::scene::ESCENE_NODE_TYPE getType() const override
    {
        return (irr::scene::ESCENE_NODE_TYPE)MAKE_IRR_ID('t', 'r', 'e', 'e');
    }

private:
    bool isFar() const;

    STreeMesh* Tree = 0;
    CBillboardGroupSceneNode* LeafNode = 0;
    irr::core::array<irr::video::SMaterial> Materials;
    irr::video::SMaterial BillboardMaterial;
    bool HasBillboard = false;
    irr::f32 BillboardDistance = 1500.0f;
    bool DrawFar = false;
    irr::core::aabbox3d<irr::f32> Box;
};
