// The tree kit: designs read from XML, trees built per seed, tree nodes and billboard groups.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "CBillboardGroupSceneNode.h"
#include "CTreeGenerator.h"
#include "CTreeSceneNode.h"
#include "null_device_fixture.h"

using namespace irr;

namespace
{
// Fixture for the tree tests. Both loaders hand the generator an XML reader and return what
// loadFromXML says, so a test can assert on the result before it asks for a tree.
class Trees : public NullDeviceTest
{
protected:
    //! Loads a design from text, as the pools load one from a file.
    bool load(CTreeGenerator& gen, const std::string& xml)
    {
        // The last argument, false, leaves the text owned by the string: the memory file neither
        // copies nor frees it, so xml has to stay alive until the reader is done.
        io::IReadFile* file = device->getFileSystem()->createMemoryReadFile(
            (void*)xml.data(), (s32)xml.size(), "design.xml", false);
        io::IXMLReader* reader = device->getFileSystem()->createXMLReader(file);
        file->drop();
        // The null check comes only after the load. Text that yields no reader goes into
        // loadFromXML as null, which has to refuse it instead of reading from it.
        const bool ok = gen.loadFromXML(reader);
        if (reader)
            reader->drop();
        return ok;
    }

    // Loads a design from the source tree's data/trees folder. False means either that the file
    // could not be opened or that its design was refused.
    bool loadFile(CTreeGenerator& gen, const char* name)
    {
        const std::string path = std::string(MARONT_SOURCE_DIR) + "/data/trees/" + name;
        io::IXMLReader* reader = device->getFileSystem()->createXMLReader(path.c_str());
        if (!reader)
            return false;
        const bool ok = gen.loadFromXML(reader);
        reader->drop();
        return ok;
    }

};

// Sums over the buffers, because a large tree is split into several; the total may therefore
// exceed what 16-bit indices can address.
u32 vertexCount(const STreeMesh* t)
{
    u32 n = 0;
    for (u32 i = 0; i < t->Mesh->getMeshBufferCount(); ++i)
        n += t->Mesh->getMeshBuffer(i)->getVertexCount();
    return n;
}

// Compares vertex and leaf positions in order. The counts are checked first so that the loops
// never index past the end of the second tree. Normals, colours and index values are not compared.
bool sameTree(const STreeMesh* a, const STreeMesh* b)
{
    if (a->Mesh->getMeshBufferCount() != b->Mesh->getMeshBufferCount() ||
        a->Leaves.size() != b->Leaves.size())
        return false;
    for (u32 i = 0; i < a->Mesh->getMeshBufferCount(); ++i)
    {
        const scene::IMeshBuffer* x = a->Mesh->getMeshBuffer(i);
        const scene::IMeshBuffer* y = b->Mesh->getMeshBuffer(i);
        if (x->getVertexCount() != y->getVertexCount() || x->getIndexCount() != y->getIndexCount())
            return false;
        for (u32 v = 0; v < x->getVertexCount(); ++v)
            if (x->getPosition(v) != y->getPosition(v))
                return false;
    }
    for (u32 i = 0; i < a->Leaves.size(); ++i)
        if (a->Leaves[i].Position != b->Leaves[i].Position)
            return false;
    return true;
}

//! Every buffer: standard vertices, fewer than 65536 of them, every index inside.
void expectSoundBuffers(const STreeMesh* t)
{
    // A failed ASSERT leaves only this helper; the calling test goes on with its next line.
    ASSERT_GT(t->Mesh->getMeshBufferCount(), 0u);
    for (u32 i = 0; i < t->Mesh->getMeshBufferCount(); ++i)
    {
        const scene::IMeshBuffer* mb = t->Mesh->getMeshBuffer(i);
        EXPECT_EQ(mb->getVertexType(), video::EVT_STANDARD);
        EXPECT_EQ(mb->getIndexType(), video::EIT_16BIT);
        // A 16-bit index reaches 65535 at most, so a vertex beyond that could not be addressed.
        EXPECT_LT(mb->getVertexCount(), 65536u);
        // Triangle lists take three indices per triangle; a remainder would mean a cut-off
        // triangle.
        EXPECT_EQ(mb->getIndexCount() % 3, 0u);
        for (u32 k = 0; k < mb->getIndexCount(); ++k)
            ASSERT_LT(mb->getIndices()[k], mb->getVertexCount());
    }
}

// Five branches with three leaves each give 15 leaves; the tree node test counts on that product,
// so changing either number changes its expectation.
const char* SMALL_TREE =
    "<tree><trunk length='6' radius='0.3' sides='6' segments='4'/>"
    "<branches count='5' angle='50' length='0.5' sides='4' segments='2'/>"
    "<leaves count='3' width='1' height='2'/></tree>";
} // namespace

TEST_F(Trees, SampleDesignsGrowBranchingTreesWithLeaves)
{
    for (const char* name : {"pine.xml", "oak.xml", "birch.xml"})
    {
        CTreeGenerator gen(smgr);
        ASSERT_TRUE(loadFile(gen, name)) << name;
        STreeMesh* t = gen.getTree(0);
        ASSERT_NE(t, nullptr);
        // Names the design in failures reported from inside expectSoundBuffers, which does not
        // know it.
        SCOPED_TRACE(name);
        expectSoundBuffers(t);
        EXPECT_GE(gen.getLevels().size(), 2u);
        EXPECT_GT(t->BranchCount, 20u);
        EXPECT_GT(t->Leaves.size(), 20u);
        const core::aabbox3df box = t->Mesh->getBoundingBox();
        EXPECT_GT(box.MaxEdge.Y, 4.0f);            // stands up
        EXPECT_GT(box.getExtent().X, 2.0f);        // and spreads out
        EXPECT_NEAR(box.MinEdge.Y, 0.0f, 0.6f);    // from the ground
    }
}

TEST_F(Trees, SameSeedGivesTheSameTreeAndAnotherSeedAnotherTree)
{
    CTreeGenerator gen(smgr);
    ASSERT_TRUE(loadFile(gen, "oak.xml"));
    // generateTree builds a new tree on each call and the caller owns it, hence the three drops
    // below. Trees from getTree stay with the generator and must not be dropped here.
    STreeMesh* a = gen.generateTree(7);
    STreeMesh* b = gen.generateTree(7);
    STreeMesh* c = gen.generateTree(8);
    EXPECT_TRUE(sameTree(a, b));
    EXPECT_FALSE(sameTree(a, c));
    // A second generator of the same design builds the same tree too.
    CTreeGenerator other(smgr);
    ASSERT_TRUE(loadFile(other, "oak.xml"));
    EXPECT_TRUE(sameTree(a, other.getTree(7)));
    a->drop();
    b->drop();
    c->drop();
    // Kept trees are shared per seed.
    EXPECT_EQ(gen.getTree(3), gen.getTree(3));
    EXPECT_NE(gen.getTree(3), gen.getTree(4));
}

TEST_F(Trees, LargeTreesSplitIntoBuffersBelowTheVertexLimit)
{
    CTreeGenerator gen(smgr);
    ASSERT_TRUE(load(gen, "<tree><trunk sides='32' segments='32'/>"
                          "<branches count='200' sides='32' segments='32'/>"
                          "<branches count='200' sides='32' segments='32'/></tree>"));
    STreeMesh* t = gen.getTree(1);
    ASSERT_NE(t, nullptr);
    expectSoundBuffers(t);
    EXPECT_GT(t->Mesh->getMeshBufferCount(), 1u);
    // The whole tree has its own cap, apart from the limit per buffer.
    EXPECT_LE(vertexCount(t), CTreeGenerator::MAX_TREE_VERTICES);
    // Above 65536 vertices one buffer cannot hold the tree, so this proves that the split was
    // needed and not incidental.
    EXPECT_GT(vertexCount(t), 65536u);
}

TEST_F(Trees, DesignsThatAreNotATreeWithATrunkAreRefused)
{
    // In turn: empty text, a wrong root, an empty tree in both spellings, branches without a
    // trunk, a trunk outside the tree, and plain text.
    for (const char* xml : {"", "<bush><trunk/></bush>", "<tree></tree>", "<tree/>",
                            "<tree><branches count='3'/></tree>", "<trunk/><tree></tree>",
                            "not xml at all"})
    {
        CTreeGenerator gen(smgr);
        EXPECT_FALSE(load(gen, xml)) << xml;
        EXPECT_FALSE(gen.hasDesign());
        EXPECT_EQ(gen.getTree(0), nullptr);
        CTreeSceneNode* node = new CTreeSceneNode(smgr->getRootSceneNode(), smgr, -1);
        // Setting up a node from a generator without a design must leave it empty, with no leaves
        // and no materials.
        node->setup(&gen, 0, nullptr);
        EXPECT_EQ(node->getLeafNode(), nullptr);
        EXPECT_EQ(node->getMaterialCount(), 0u);
        // remove gives up the parent's reference and drop the one from new. In this order the node
        // is still alive when drop is called.
        node->remove();
        node->drop();
    }
    CTreeGenerator gen(smgr);
    EXPECT_FALSE(gen.loadFromXML(nullptr));
}

TEST_F(Trees, OutOfRangeValuesAreClampedAndATrunkAloneIsATree)
{
    CTreeGenerator gen(smgr);
    ASSERT_TRUE(load(gen, "<tree><trunk sides='1' segments='0' taper='7'/>"
                          "<branches count='-4'/><leaves count='100000'/></tree>"));
    // Raised to the minimum: 1 side becomes 3, 0 segments become 1. Taper 7 and 100000 leaves are
    // cut to 1 and 100, and the count of -4 becomes 0 instead of wrapping to a huge unsigned
    // number.
    EXPECT_EQ(gen.getTrunk().Sides, 3u);
    EXPECT_EQ(gen.getTrunk().Segments, 1u);
    EXPECT_EQ(gen.getTrunk().Taper, 1.0f);
    EXPECT_EQ(gen.getLevels()[0].Count, 0u);
    EXPECT_EQ(gen.getLeaves().Count, 100u);
    STreeMesh* t = gen.getTree(0);
    ASSERT_NE(t, nullptr);
    // The trunk counts as a branch, so zero branches still give 1.
    EXPECT_EQ(t->BranchCount, 1u);
    EXPECT_EQ(t->Leaves.size(), 100u); // on the trunk, the only branch
    expectSoundBuffers(t);
}

TEST_F(Trees, TreeNodeHasOneMaterialPerBufferAndAnOptionalLeafNode)
{
    CTreeGenerator leafy(smgr), bare(smgr);
    ASSERT_TRUE(load(leafy, SMALL_TREE));
    ASSERT_TRUE(load(bare, "<tree><trunk/><branches count='4'/></tree>"));
    // The driver owns a texture from addTexture, so the test does not drop it.
    video::ITexture* bark = device->getVideoDriver()->addTexture(core::dimension2du(4, 4), "bark");

    CTreeSceneNode* node = new CTreeSceneNode(smgr->getRootSceneNode(), smgr, -1,
                                              core::vector3df(10, 0, 0), core::vector3df(0, 0, 0),
                                              core::vector3df(2, 2, 2));
    node->setup(&leafy, 0, bark);
    ASSERT_NE(node->getLeafNode(), nullptr);
    EXPECT_EQ(node->getLeafNode()->getParent(), node);
    EXPECT_EQ(node->getLeafNode()->getBillboardCount(), leafy.getTree(0)->Leaves.size());
    EXPECT_EQ(node->getLeafNode()->getBillboardCount(), 5u * 3u);
    EXPECT_EQ(node->getMaterialCount(), leafy.getTree(0)->Mesh->getMeshBufferCount());
    // Changes the node's material only; the mesh is shared by every node with this seed, so
    // writing through to it would change them all.
    node->setMaterialTexture(0, bark);
    node->getLeafNode()->getMaterial(0).setFlag(video::EMF_ANISOTROPIC_FILTER, true);
    EXPECT_EQ(node->getMaterial(0).getTexture(0), bark);
    // The shared mesh keeps its own material.
    EXPECT_EQ(leafy.getTree(0)->Mesh->getMeshBuffer(0)->getMaterial().getTexture(0), nullptr);

    // A second setup replaces the first tree, and the old leaf node must leave the children with
    // it.
    node->setup(&bare, 0, nullptr);
    EXPECT_EQ(node->getLeafNode(), nullptr);
    EXPECT_TRUE(node->getChildren().empty());

    // Drawing with a camera near and far goes through on the null driver.
    node->setup(&leafy, 0, bark);
    scene::ICameraSceneNode* cam = smgr->addCameraSceneNode(0, core::vector3df(10, 5, -20),
                                                            core::vector3df(10, 5, 0));
    device->getVideoDriver()->beginScene();
    smgr->drawAll();
    cam->setPosition(core::vector3df(10, 5, -5000));
    smgr->drawAll();
    device->getVideoDriver()->endScene();
    node->remove();
    node->drop();
}

TEST_F(Trees, TreesOutliveTheirGeneratorInTheirNodes)
{
    CTreeSceneNode* node = new CTreeSceneNode(smgr->getRootSceneNode(), smgr, -1);
    {
        // The generator dies at the end of this block, so the node must hold its own reference to
        // the tree mesh.
        CTreeGenerator gen(smgr);
        ASSERT_TRUE(load(gen, SMALL_TREE));
        node->setup(&gen, 5, nullptr);
    }
    ASSERT_NE(node->getTreeMesh(), nullptr);
    EXPECT_GT(node->getTreeMesh()->Mesh->getMeshBufferCount(), 0u);
    node->remove();
    node->drop();
}

TEST_F(Trees, BillboardsFaceTheCameraAtTheirSizeRollAndNodeTransform)
{
    CBillboardGroupSceneNode* group = new CBillboardGroupSceneNode(
        smgr->getRootSceneNode(), smgr, -1, core::vector3df(100, 0, 0), core::vector3df(0, 0, 0),
        core::vector3df(2, 2, 2));
    group->addBillboard(core::vector3df(0, 1, 0), core::dimension2df(2, 4));
    group->addBillboard(core::vector3df(0, 0, 0), core::dimension2df(2, 4), 90.0f,
                        video::SColor(255, 10, 20, 30));
    // No frame is drawn here, so the absolute transformation is brought up to date by hand; the
    // expected corners depend on it.
    group->updateAbsolutePosition();
    EXPECT_EQ(group->getBillboardCount(), 2u);
    // The box is in the node's own space: centre 1 plus half the height 4 puts the top at 3, just
    // above 2.9.
    EXPECT_TRUE(group->getBoundingBox().isPointInside(core::vector3df(0, 2.9f, 0)));

    core::array<video::S3DVertex> v;
    // Camera looking along +z: right is +x, the top of the picture (v = 0) is +y.
    group->buildQuads(core::vector3df(100, 0, -50), core::vector3df(100, 0, 0),
                      core::vector3df(0, 1, 0), v);
    // Four corners per billboard in the order they were added: 0 to 3 are the first, 4 to 7 the
    // second.
    ASSERT_EQ(v.size(), 8u);
    // Starts from a real corner, since a default box already spans -1 to 1 and would distort the
    // extent.
    core::aabbox3df first(v[0].Pos);
    for (int i = 1; i < 4; ++i)
        first.addInternalPoint(v[i].Pos);
    // Centre (100, 2, 0) after the node's scale 2 and position; size 4 x 8 after scale.
    EXPECT_NEAR(first.getCenter().X, 100.0f, 1e-4f);
    EXPECT_NEAR(first.getCenter().Y, 2.0f, 1e-4f);
    EXPECT_NEAR(first.getExtent().X, 4.0f, 1e-4f);
    EXPECT_NEAR(first.getExtent().Y, 8.0f, 1e-4f);
    EXPECT_NEAR(first.getExtent().Z, 0.0f, 1e-4f);
    for (int i = 0; i < 4; ++i)
    {
        // The corners lie at y = 6 and -2 and at x = 102 and 98, so comparing with the centre
        // tells the sides apart whatever the corner order.
        const bool top = v[i].Pos.Y > 2.0f;
        EXPECT_EQ(v[i].TCoords.Y, top ? 0.0f : 1.0f);
        EXPECT_EQ(v[i].TCoords.X, v[i].Pos.X > 100.0f ? 1.0f : 0.0f);
    }
    // Rolled a quarter turn it lies on its side.
    core::aabbox3df second(v[4].Pos);
    for (int i = 5; i < 8; ++i)
        second.addInternalPoint(v[i].Pos);
    // Size 2 x 4 becomes 4 x 8 by the node's scale, and the 90 degree roll swaps it to 8 x 4.
    EXPECT_NEAR(second.getExtent().X, 8.0f, 1e-3f);
    EXPECT_NEAR(second.getExtent().Y, 4.0f, 1e-3f);
    EXPECT_EQ(v[4].Color, video::SColor(255, 10, 20, 30));

    group->clearBillboards();
    EXPECT_EQ(group->getBillboardCount(), 0u);
    group->remove();
    group->drop();
}
