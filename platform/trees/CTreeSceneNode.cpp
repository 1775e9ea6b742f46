/*
 * Draws a generated tree as bark mesh plus leaf billboards, or as one upright quad when the camera
 * is far away. setup takes a reference on the shared tree, copies its materials into the node and
 * builds the leaf child, and the destructor releases both. On registration the near or far choice
 * is made once and stored in DrawFar. render follows that stored choice, so bark and leaves switch
 * together.
 */
#include "CTreeSceneNode.h"

using namespace irr;

CTreeSceneNode::CTreeSceneNode(scene::ISceneNode* parent, scene::ISceneManager* mgr, s32 id,
                               const core::vector3df& position,
                               const core::vector3df& rotation, const core::vector3df& scale)
    : scene::ISceneNode(parent, mgr, id, position, rotation, scale)
{
    // Alpha testing keeps or discards whole texels, so the quad needs no back-to-front sorting and
    // can be drawn in the solid pass. With culling off, its winding does not matter.
    BillboardMaterial.MaterialType = video::EMT_TRANSPARENT_ALPHA_CHANNEL_REF;
    BillboardMaterial.Lighting = false;
    BillboardMaterial.BackfaceCulling = false;
    Box.reset(0, 0, 0);
}

CTreeSceneNode::~CTreeSceneNode()
{
    // This gives up the reference from new; the parent's child list holds a separate one.
    if (LeafNode)
        LeafNode->drop();
    if (Tree)
        Tree->drop();
}

void CTreeSceneNode::setup(CTreeGenerator* generator, s32 seed, video::ITexture* billboardTexture)
{
    if (LeafNode)
    {
        // remove() takes the leaves out of the child list and releases the parent's reference. The
        // node's own reference keeps the object alive until the drop that follows.
        LeafNode->remove();
        LeafNode->drop();
        LeafNode = 0;
    }
    if (Tree)
        Tree->drop();
    Tree = generator ? generator->getTree(seed) : 0;
    // The materials are copies, so changing them on this node leaves the shared mesh and other
    // nodes of the same tree untouched.
    Materials.clear();
    Box.reset(0, 0, 0);
    if (Tree)
    {
        Tree->grab();
        for (u32 i = 0; i < Tree->Mesh->getMeshBufferCount(); ++i)
            Materials.push_back(Tree->Mesh->getMeshBuffer(i)->getMaterial());
        Box = Tree->Mesh->getBoundingBox();
        if (!Tree->Leaves.empty())
        {
            LeafNode = new CBillboardGroupSceneNode(this, SceneManager, -1);
            for (u32 i = 0; i < Tree->Leaves.size(); ++i)
            {
                const STreeLeaf& l = Tree->Leaves[i];
                LeafNode->addBillboard(l.Position, l.Size, l.Roll, l.Color);
            }
            // The box must cover the leaves as well as the bark, because the far quad takes its
            // size and centre from it.
            Box.addInternalBox(LeafNode->getBoundingBox());
        }
    }
    BillboardMaterial.setTexture(0, billboardTexture);
    HasBillboard = billboardTexture != 0 && Tree != 0;
}

video::SMaterial& CTreeSceneNode::getMaterial(u32 i)
{
    if (i < Materials.size())
        return Materials[i];
    return ISceneNode::getMaterial(i);
}

bool CTreeSceneNode::isFar() const
{
    if (!HasBillboard)
        return false;
    const scene::ICameraSceneNode* camera = SceneManager->getActiveCamera();
    if (!camera)
        return false;
    core::vector3df centre = Box.getCenter();
    AbsoluteTransformation.transformVect(centre);
    // Squared distances avoid a square root: the default 1500 compares against 2250000. A camera
    // exactly at the limit still counts as near.
    return camera->getAbsolutePosition().getDistanceFromSQ(centre) >
           BillboardDistance * BillboardDistance;
}

void CTreeSceneNode::OnRegisterSceneNode()
{
    if (!IsVisible)
        return;
    // This must be settled before the loop below, which uses it to leave out the leaf node; other
    // children are registered either way.
    DrawFar = isFar();
    if (Tree)
        SceneManager->registerNodeForRendering(this, scene::ESNRP_SOLID);
    // Far away the billboard stands in for the leaves too.
    for (core::list<ISceneNode*>::Iterator it = Children.begin(); it != Children.end(); ++it)
        if (!(DrawFar && *it == LeafNode))
            (*it)->OnRegisterSceneNode();
}

void CTreeSceneNode::render()
{
    video::IVideoDriver* driver = SceneManager->getVideoDriver();
    if (!driver || !Tree)
        return;
    if (DrawFar)
    {
        scene::ICameraSceneNode* camera = SceneManager->getActiveCamera();
        if (!camera)
            return;
        // One upright billboard of the tree's size, turned about y towards the camera.
        const core::vector3df scale = AbsoluteTransformation.getScale();
        const core::vector3df ext = Box.getExtent();
        core::vector3df centre = Box.getCenter();
        AbsoluteTransformation.transformVect(centre);
        core::vector3df toCamera = camera->getAbsolutePosition() - centre;
        // Dropping the height difference keeps the quad vertical even when the camera looks down
        // on it.
        toCamera.Y = 0;
        // A camera straight above or below leaves no horizontal direction to normalize, so a fixed
        // one is used.
        if (toCamera.getLengthSQ() < 1e-6f)
            toCamera.set(0, 0, -1);
        toCamera.normalize();
        // Half the quad's width, sideways to the camera. The wider horizontal extent is used:
        // extents of 4 in X and 6 in Z at X scale 2 give a half width of 6.
        const core::vector3df h = core::vector3df(0, 1, 0).crossProduct(toCamera) *
                                  (0.5f * core::max_(ext.X, ext.Z) * scale.X);
        const core::vector3df v(0, 0.5f * ext.Y * scale.Y, 0);
        const video::SColor white(255, 255, 255, 255);
        video::S3DVertex q[4] = {
            video::S3DVertex(centre - h - v, toCamera, white, core::vector2df(0, 1)),
            video::S3DVertex(centre + h - v, toCamera, white, core::vector2df(1, 1)),
            video::S3DVertex(centre + h + v, toCamera, white, core::vector2df(1, 0)),
            video::S3DVertex(centre - h + v, toCamera, white, core::vector2df(0, 0)),
        };
        const u16 idx[6] = {0, 2, 1, 0, 3, 2};
        // The corners are already in world space, so applying the node's transform again would
        // move them twice.
        driver->setTransform(video::ETS_WORLD, core::IdentityMatrix);
        driver->setMaterial(BillboardMaterial);
        driver->drawIndexedTriangleList(q, 4, idx, 2);
        return;
    }
    driver->setTransform(video::ETS_WORLD, AbsoluteTransformation);
    for (u32 i = 0; i < Tree->Mesh->getMeshBufferCount(); ++i)
    {
        // Materials has one entry per mesh buffer in the same order, as filled by setup, so one
        // index serves both.
        driver->setMaterial(Materials[i]);
        driver->drawMeshBuffer(Tree->Mesh->getMeshBuffer(i));
    }
    if (DebugDataVisible & scene::EDS_BBOX)
    {
        video::SMaterial m;
        m.Lighting = false;
        driver->setMaterial(m);
        driver->draw3DBox(Box, video::SColor(255, 255, 255, 255));
    }
}
