/*
 * Collects billboards in the group's own frame and, at each render, turns them into world-space
 * quads that face the active camera. addBillboard extends the list and the bounding box together,
 * and OnRegisterSceneNode picks the render pass from the material. render has buildQuads refill
 * the node's vertex array, then draws it in chunks that 16-bit indices can address. The index
 * array is kept between frames and only grows, since its pattern is the same for each chunk.
 */
#include "CBillboardGroupSceneNode.h"

#include <cmath>

using namespace irr;

namespace
{
//! Billboards drawn per call, so that 16-bit indices reach every vertex.
const u32 QUADS_PER_DRAW = 65536 / 4 - 1;
} // namespace

CBillboardGroupSceneNode::CBillboardGroupSceneNode(scene::ISceneNode* parent,
                                                   scene::ISceneManager* mgr, s32 id,
                                                   const core::vector3df& position,
                                                   const core::vector3df& rotation,
                                                   const core::vector3df& scale)
    : scene::ISceneNode(parent, mgr, id, position, rotation, scale)
{
    Material.MaterialType = video::EMT_TRANSPARENT_ALPHA_CHANNEL_REF;
    Material.Lighting = false;
    Material.BackfaceCulling = false;
    Box.reset(0, 0, 0);
}

void CBillboardGroupSceneNode::addBillboard(const core::vector3df& position,
                                            const core::dimension2df& size, f32 roll,
                                            video::SColor color)
{
    SBillboard b;
    b.Position = position;
    b.Size = size;
    b.Roll = roll;
    b.Color = color;
    const f32 r = 0.5f * core::max_(fabsf(size.Width), fabsf(size.Height));
    const core::aabbox3df bb(position - core::vector3df(r, r, r),
                             position + core::vector3df(r, r, r));
    // The box of an empty group is the single point at the origin. Merging the first billboard
    // into it would make a lone billboard at x = 50 get a box that reaches back to 0.
    if (Billboards.empty())
        Box = bb;
    else
        Box.addInternalBox(bb);
    Billboards.push_back(b);
}

void CBillboardGroupSceneNode::clearBillboards()
{
    Billboards.clear();
    Box.reset(0, 0, 0);
}

void CBillboardGroupSceneNode::buildQuads(const core::vector3df& cameraPosition,
                                          const core::vector3df& cameraTarget,
                                          const core::vector3df& cameraUp,
                                          core::array<video::S3DVertex>& vertices) const
{
    core::vector3df view = cameraTarget - cameraPosition;
    // With the camera on its target there is no view direction, so +z stands in.
    if (view.getLengthSQ() < 1e-12f)
        view.set(0, 0, 1);
    view.normalize();
    core::vector3df horizontal = cameraUp.crossProduct(view);
    // Looking straight along the up vector leaves no cross product. With up (0, 1, 0) the swap
    // gives (1, 0, 0), again at right angles to the view.
    if (horizontal.getLengthSQ() < 1e-12f)
        horizontal.set(cameraUp.Y, cameraUp.X, cameraUp.Z);
    horizontal.normalize();
    core::vector3df vertical = horizontal.crossProduct(view);
    vertical.normalize();
    const core::vector3df normal = -view;

    const core::matrix4& m = AbsoluteTransformation;
    // The node's rotation moves the centres through m but does not tilt the quads; only the
    // scale's x and y reach their size.
    const core::vector3df scale = m.getScale();
    vertices.set_used(Billboards.size() * 4);
    for (u32 i = 0; i < Billboards.size(); ++i)
    {
        const SBillboard& b = Billboards[i];
        core::vector3df centre = b.Position;
        m.transformVect(centre);
        core::vector3df h = horizontal, v = vertical;
        if (b.Roll != 0.0f)
        {
            const f32 a = b.Roll * core::DEGTORAD;
            const f32 c = cosf(a), s = sinf(a);
            // Both edge vectors turn within the screen plane and stay perpendicular: at 90 degrees
            // h becomes vertical and v becomes -horizontal.
            h = horizontal * c + vertical * s;
            v = vertical * c - horizontal * s;
        }
        // From here h and v are half extents: a width of 2 at scale 3 reaches 3 units to either
        // side of the centre.
        h *= 0.5f * b.Size.Width * scale.X;
        v *= 0.5f * b.Size.Height * scale.Y;
        video::S3DVertex* q = &vertices[i * 4];
        // v points down the screen: texture row 0 at the top.
        q[0] = video::S3DVertex(centre + h + v, normal, b.Color, core::vector2df(1, 1));
        q[1] = video::S3DVertex(centre + h - v, normal, b.Color, core::vector2df(1, 0));
        q[2] = video::S3DVertex(centre - h - v, normal, b.Color, core::vector2df(0, 0));
        q[3] = video::S3DVertex(centre - h + v, normal, b.Color, core::vector2df(0, 1));
    }
}

void CBillboardGroupSceneNode::OnRegisterSceneNode()
{
    if (IsVisible && !Billboards.empty())
    {
        video::IVideoDriver* driver = SceneManager->getVideoDriver();
        video::IMaterialRenderer* r =
            driver ? driver->getMaterialRenderer(Material.MaterialType) : 0;
        SceneManager->registerNodeForRendering(
            this, r && r->isTransparent() ? scene::ESNRP_TRANSPARENT : scene::ESNRP_SOLID);
    }
    // The base call registers the children, so it is needed even when the group is empty.
    ISceneNode::OnRegisterSceneNode();
}

void CBillboardGroupSceneNode::render()
{
    scene::ICameraSceneNode* camera = SceneManager->getActiveCamera();
    video::IVideoDriver* driver = SceneManager->getVideoDriver();
    if (!camera || !driver || Billboards.empty())
        return;

    buildQuads(camera->getAbsolutePosition(), camera->getTarget(), camera->getUpVector(),
               Vertices);
    const u32 quadsInDraw = core::min_(Billboards.size(), QUADS_PER_DRAW);
    // Index values count from a chunk's first vertex, so a longer array also serves smaller
    // groups. The second billboard has triangles 4, 6, 5 and 4, 7, 6.
    if (Indices.size() < quadsInDraw * 6)
    {
        Indices.set_used(quadsInDraw * 6);
        for (u32 i = 0; i < quadsInDraw; ++i)
        {
            const u16 b = (u16)(i * 4);
            u16* p = &Indices[i * 6];
            p[0] = b;
            p[1] = (u16)(b + 2);
            p[2] = (u16)(b + 1);
            p[3] = b;
            p[4] = (u16)(b + 3);
            p[5] = (u16)(b + 2);
        }
    }

    // buildQuads has already applied the node's transform; setting it here would apply it twice.
    driver->setTransform(video::ETS_WORLD, core::IdentityMatrix);
    driver->setMaterial(Material);
    for (u32 first = 0; first < Billboards.size(); first += QUADS_PER_DRAW)
    {
        // With 20000 billboards the first draw takes 16383 and the second 3617, starting at vertex
        // 65532.
        const u32 quads = core::min_(Billboards.size() - first, QUADS_PER_DRAW);
        driver->drawIndexedTriangleList(&Vertices[first * 4], quads * 4, Indices.const_pointer(),
                                        quads * 2);
    }

    if (DebugDataVisible & scene::EDS_BBOX)
    {
        // Box is in the group's frame, unlike the vertices, so it needs the node's transform.
        driver->setTransform(video::ETS_WORLD, AbsoluteTransformation);
        video::SMaterial m;
        m.Lighting = false;
        driver->setMaterial(m);
        driver->draw3DBox(Box, video::SColor(255, 255, 255, 255));
    }
}
