// A group of camera-facing billboards drawn as one scene node.
//
// The leaves of a generated tree and the grass tufts of the stage world are many small
// billboards that share one material: the group holds them in its own frame and draws them all
// in one call, turned towards the active camera each frame. One material (material 0); by
// default alpha-tested and unlit, as the engine's own billboards.
#pragma once

#include <irrlicht.h>

//! One billboard of a group, in the group's frame.
struct SBillboard
{
    irr::core::vector3df Position;
    irr::core::dimension2df Size;
    irr::f32 Roll = 0.0f;
    irr::video::SColor Color = irr::video::SColor(255, 255, 255, 255);
};

class CBillboardGroupSceneNode : public irr::scene::ISceneNode
{
public:
    CBillboardGroupSceneNode(irr::scene::ISceneNode* parent, irr::scene::ISceneManager* mgr,
                             irr::s32 id,
                             const irr::core::vector3df& position = irr::core::vector3df(0, 0, 0),
                             const irr::core::vector3df& rotation = irr::core::vector3df(0, 0, 0),
                             const irr::core::vector3df& scale = irr::core::vector3df(1, 1, 1));

    //! Adds a billboard centred at position (group frame), size in units (scaled with the
    //! node), roll in degrees around the view direction.
    void addBillboard(const irr::core::vector3df& position, const irr::core::dimension2df& size,
                      irr::f32 roll = 0.0f,
                      irr::video::SColor color = irr::video::SColor(255, 255, 255, 255));
    //! Removes every billboard.
    void clearBillboards();
    irr::u32 getBillboardCount() const { return Billboards.size(); }
    const SBillboard& getBillboard(irr::u32 i) const { return Billboards[i]; }

    //! Builds the camera-facing quads in world space: 4 vertices and 6 indices per billboard,
    //! in billboard order. Used by render; needs no video driver.
    void buildQuads(const irr::core::vector3df& cameraPosition,
                    const irr::core::vector3df& cameraTarget, const irr::core::vector3df& cameraUp,
                    irr::core::array<irr::video::S3DVertex>& vertices) const;

    void OnRegisterSceneNode() override;
    void render() override;
    const irr::core::aabbox3d<irr::f32>& getBoundingBox() const override { return Box; }
    irr::u32 getMaterialCount() const override { return 1; }
    irr::video::SMaterial& getMaterial(irr::u32 i) override { return Material; }
    irr::scene::ESCENE_NODE_TYPE getType() const override
    {
        return (irr::scene::ESCENE_NODE_TYPE)MAKE_IRR_ID('b', 'b', 'g', 'r');
    }

private:
    irr::core::array<SBillboard> Billboards;
    irr::core::aabbox3d<irr::f32> Box;
    irr::video::SMaterial Material;
    irr::core::array<irr::video::S3DVertex> Vertices;
    irr::core::array<irr::u16> Indices;
};
