/*
 * Builds a stock of hidden scene objects for each object type and lends them out while map cells
 * are shown. The type file readers call RegisterObjectType, which appends a type and fills its
 * free list through the creator for its kind. GetObject takes an instance from the list and
 * switches it on; PutObject switches it off and returns it. A type's index in objectPools is the
 * number used for lending, so entries are only appended until ReleasePools empties everything.
 * Collision shapes belong to the type and are shared, while bodies exist only for active
 * instances.
 */
#include "world/pools.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "world/physics_lock.h"
#include "CBillboardGroupSceneNode.h"
#include "CTreeGenerator.h"
#include "CTreeSceneNode.h"
#include "Newton.h"
#include "effects/shaders.h"
#include "race/lists/node_lists.h"
#include "shell/base/data_scan.h"
#include "shell/base/messages.h"
#include "shell/base/settings.h"
#include "world/material_groups.h"
#include "world/OffsetManager.h"
#include "world/ReadMySimpleObject.h"
#include "world/built_mesh.h"
#include "world/seeded_random.h"

using namespace irr;

// The index here is the type number passed to GetObject and PutObject. The array holds plain
// pointers, so ReleasePools has to delete each entry before clearing it.
core::array<nameNum*> objectPools;
// Indexed by design number. A design whose generator failed to load keeps its place, so the
// numbers of the others stay right.
core::array<STreeDesign*> treeDesigns;
core::array<SMyTreeDesign*> myTreeDesigns;
core::array<SItinerNameTexture*> itinerTypes;

namespace
{
// Decides whether a type has a collision shape at all: a box of 0, 0, 0 in the type file means
// none. A single axis of 1e-6 or more makes the box count as given.
bool IsZero(const core::vector3df& v)
{
    return std::fabs(v.X) < 1e-6f && std::fabs(v.Y) < 1e-6f && std::fabs(v.Z) < 1e-6f;
}

// Compares only the last three characters, case included and without looking for a dot. The length
// test keeps the pointer from running before the start of shorter names.
bool EndsInMso(const char* name)
{
    const size_t n = strlen(name);
    return n >= 3 && strcmp(name + n - 3, "mso") == 0;
}

//! Lighting as the settings ask: off with shaders, otherwise as `light` (normals normalised
//! with it).
void SetLighting(scene::ISceneNode* node)
{
    // The normalising flag below hangs on the light setting alone, so it is also set when shaders
    // have switched fixed lighting off.
    node->setMaterialFlag(video::EMF_LIGHTING, shaders ? false : light);
    if (light)
        node->setMaterialFlag(video::EMF_NORMALIZE_NORMALS, true);
}

// Changes texture layer 0 only, in each material of the node. The type file's wrp value arrives
// here as clamp, so a non-zero wrp means clamping and 0 means repeating.
void SetWrap(scene::ISceneNode* node, bool clamp)
{
    const u8 mode = clamp ? video::ETC_CLAMP_TO_EDGE : video::ETC_REPEAT;
    for (u32 i = 0; i < node->getMaterialCount(); ++i)
    {
        node->getMaterial(i).TextureLayer[0].TextureWrapU = mode;
        node->getMaterial(i).TextureLayer[0].TextureWrapV = mode;
    }
}

//! The type's mesh: a simple mesh file or any mesh the engine loads; the type holds one
//! reference. Null (with a console line) when it cannot be loaded.
scene::IAnimatedMesh* LoadTypeMesh(scene::ISceneManager* smgr, const char* name)
{
    scene::IAnimatedMesh* mesh = nullptr;
    if (EndsInMso(name))
        mesh = ReadMySimpleObject(name);
    else if (smgr)
    {
        mesh = smgr->getMesh(name);
        // getMesh returns a mesh owned by the engine's cache without adding a reference. The grab
        // gives the type its own, which ReleasePools later drops.
        if (mesh)
            mesh->grab();
    }
    if (!mesh)
        printf("object mesh unable to load: %s\n", name);
    return mesh;
}

//! A tuft's offset from its grass instance's centre along one axis: -5 to 4 units.
f32 TuftOffset(SeededRandom& random) { return (f32)((int)(random.Next() % 10) - 5); }

//! The shared grass mesh of grass representation 0: seven tufts of two crossed quads, each drawn
//! from both sides; the tufts stand alike in every run.
scene::IAnimatedMesh* MakeGrassMesh()
{
    // The fixed seed makes the layout repeatable. The order of the draws matters too: cx is taken
    // before cz for each tuft, so swapping them would change the mesh.
    SeededRandom random(TextSeed("grass tufts"));
    scene::SMeshBuffer* mb = new scene::SMeshBuffer();
    const video::SColor white(255, 255, 255, 255);
    const core::vector3df up(0, 1, 0);
    for (u32 t = 0; t < 7; ++t)
    {
        const f32 cx = TuftOffset(random);
        const f32 cz = TuftOffset(random);
        // The first four vertices form a quad along X and the last four one along Z, each 3 units
        // wide and 2 high, standing on the instance's ground height. Texture V is 1 at the bottom
        // and 0 at the top.
        const video::S3DVertex v[8] = {
            video::S3DVertex(cx - 1.5f, 0, cz, 0, 1, 0, white, 0, 1),
            video::S3DVertex(cx + 1.5f, 0, cz, 0, 1, 0, white, 1, 1),
            video::S3DVertex(cx + 1.5f, 2, cz, 0, 1, 0, white, 1, 0),
            video::S3DVertex(cx - 1.5f, 2, cz, 0, 1, 0, white, 0, 0),
            video::S3DVertex(cx, 0, cz - 1.5f, 0, 1, 0, white, 0, 1),
            video::S3DVertex(cx, 0, cz + 1.5f, 0, 1, 0, white, 1, 1),
            video::S3DVertex(cx, 2, cz + 1.5f, 0, 1, 0, white, 1, 0),
            video::S3DVertex(cx, 2, cz - 1.5f, 0, 1, 0, white, 0, 0),
        };
        for (const video::S3DVertex& vertex : v)
            mb->Vertices.push_back(vertex);
        // Each tuft adds 8 vertices, so tuft 2 starts at index 16. Seven tufts give 56 vertices
        // and 168 indices, well within 16 bits.
        const u16 b = (u16)(8 * t);
        // Each quad's two triangles appear twice, the second time with reversed winding. That
        // keeps the quad visible from behind even with back faces culled.
        const u16 idx[24] = {0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7, 4, 6, 5, 4, 7, 6};
        for (u16 i : idx)
            mb->Indices.push_back((u16)(b + i));
    }
    (void)up;
    SetFaceNormals(mb);
    return WrapMeshBuffer(mb);
}

// The null mesh makes the engine build the shadow from the node's own mesh. The volume becomes a
// child of the node, so it is hidden and removed together with it.
scene::ISceneNode* AddShadowVolume(scene::IAnimatedMeshSceneNode* node)
{
    return node->addShadowVolumeSceneNode(nullptr, -1, true, 10000.0f);
}

// Gives null for a missing driver or name instead of asking the driver. The returned texture stays
// owned by the driver's cache, so users here must not drop it.
video::ITexture* TextureOf(video::IVideoDriver* driver, const char* name)
{
    return driver && name && name[0] ? driver->getTexture(name) : nullptr;
}
}  // namespace

// ---- the type and its free list -----------------------------------------------------------------

nameNum::nameNum(const char* n, NewtonWorld* w, int cat) : category(cat < 0 ? 0 : cat), world(w)
{
    // strncpy writes no terminator when the text fills the space, so the last byte is set by hand.
    // A null name becomes empty text.
    strncpy(name, n ? n : "", sizeof name - 1);
    name[sizeof name - 1] = 0;
}

// Releases only the collision shape, which needs the physics world to be still alive. The mesh
// reference and the free list are dealt with by ReleasePools before the type is deleted.
nameNum::~nameNum()
{
    if (collision)
        NewtonReleaseCollision(world, collision);
    collision = nullptr;
}

// Used for newly built instances. Since lending takes from the back, building A, B, C leaves the
// list as C, B, A, and A is lent first.
void nameNum::PushFront(SPoolObject* object)
{
    SPoolListNode* n = new SPoolListNode();
    n->object = object;
    n->next = first;
    if (first)
        first->prev = n;
    else
        last = n;
    first = n;
    ++freeCount;
}

// Used for returned instances, so the one given back last is the next to be lent.
void nameNum::PushBack(SPoolObject* object)
{
    SPoolListNode* n = new SPoolListNode();
    n->object = object;
    n->prev = last;
    if (last)
        last->next = n;
    else
        first = n;
    last = n;
    ++freeCount;
}

// Unlinks the last entry and deletes the list node, but not the object, which passes to the
// caller. When the only entry goes, both ends become null, as the push methods expect of an empty
// list. An empty list gives null and leaves freeCount alone.
SPoolObject* nameNum::PopBack()
{
    if (!last)
        return nullptr;
    SPoolListNode* n = last;
    last = n->prev;
    if (last)
        last->next = nullptr;
    else
        first = nullptr;
    SPoolObject* object = n->object;
    delete n;
    --freeCount;
    return object;
}

// Makes one convex hull around the vertices of all mesh buffers in the mesh's first frame. The box
// acts only as a switch here: its size is not used, but a zero box leaves the type without
// collision. The type is also left without a shape if there is no physics world or no vertex.
void nameNum::BuildHullCollision(const core::vector3df& box, const core::vector3df& sca)
{
    if (!mesh || IsZero(box))
        return;
    scene::IMesh* m = mesh->getMesh(0);
    if (!m)
        return;
    core::array<f32> points;
    for (u32 b = 0; b < m->getMeshBufferCount(); ++b)
    {
        scene::IMeshBuffer* mb = m->getMeshBuffer(b);
        // The cast below reads the buffer as S3DVertex records, so a buffer with another vertex
        // layout would be read with the wrong stride. Such a mesh gets no hull at all rather than
        // a partial one.
        if (mb->getVertexType() != video::EVT_STANDARD)
        {
            printf("ojject %u type missmatch %u\n", b, (u32)mb->getVertexType());
            return;
        }
        const video::S3DVertex* v = (const video::S3DVertex*)mb->getVertices();
        for (u32 i = 0; i < mb->getVertexCount(); ++i)
        {
            // The scale is baked into the points because the physics shape knows nothing of the
            // scene node's scale. A vertex at X 2 with a scale of 1.5 enters the hull at 3.
            points.push_back(v[i].Pos.X * sca.X);
            points.push_back(v[i].Pos.Y * sca.Y);
            points.push_back(v[i].Pos.Z * sca.Z);
        }
    }
    if (points.empty() || !world)
        return;
    PhysicsLock cs(world);
    // Three floats make one point, hence the division by 3 and the stride of 12 bytes. The shape
    // id is the object group's id at this moment, so the material groups must be set up before the
    // types are read.
    collision = NewtonCreateConvexHull(world, (int)(points.size() / 3), points.pointer(), 12, 0.1f,
                                       objectMaterialGroupID, nullptr);
}

// ---- instances ----------------------------------------------------------------------------------

void SPoolObject::SetActive(bool on)
{
    // Repeated calls with the same state do nothing. This keeps an instance from getting a second
    // body or being entered twice in the node lists.
    if (on == active)
        return;
    active = on;
    if (node)
        node->setVisible(on);
    // The lists get the shadow volume node when there is one, otherwise the visible node. The same
    // choice serves both switching on and switching off, so what was added is what gets removed.
    scene::ISceneNode* shadowNode = secondaryNode ? secondaryNode : node;
    if (on)
    {
        if (collision && world)
        {
            PhysicsLock cs(world);
            // Each active instance has its own body made from the type's shared shape. Hidden
            // instances have none, so they cost the physics world nothing.
            body = NewtonCreateBody(world, collision);
            NewtonBodySetMaterialGroupID(body, objectMaterialGroupID);
        }
        // The entry takes the body pointer, so the body has to be made first. For a type without
        // collision the body is null and only the node is entered.
        offsetObject = AddOffsetEntry(node, body);
        if (shadowFlag && shadowNode)
            AddShadowNode(shadowNode);
        if (node)
            AddCullNode(node);
    }
    else
    {
        if (shadowFlag && shadowNode)
            RemoveShadowNode(shadowNode);
        if (node)
            RemoveCullNode(node);
        // The offset entry goes before the body it was given, so that no entry is left pointing at
        // a destroyed body.
        DeleteOffsetEntry(offsetObject);
        if (body)
        {
            PhysicsLock cs(world);
            NewtonDestroyBody(world, body);
            body = nullptr;
        }
    }
}

namespace
{
//! Finishes an instance whose node is configured: hidden, in at the front of the free list.
void AddInstance(nameNum* type, SPoolObject* object, int kind, bool shadowFlag)
{
    // The new shadow flag is stored only after this call, so it has no part in the first hiding.
    // Node, materials and secondary node must already be set when an instance gets here.
    object->SetActive(false);
    object->kind = kind;
    object->shadowFlag = shadowFlag;
    type->PushFront(object);
}

// The instance starts out marked active although nothing is registered yet. Otherwise the
// SetActive(false) in AddInstance would return early and leave the new node visible.
SPoolObject* NewInstance(NewtonWorld* world)
{
    SPoolObject* o = new SPoolObject();
    o->world = world;
    o->active = true;
    return o;
}

// Fills the pool of a plain object type, with one node per instance on a shared mesh. If the
// engine refuses a node, the loop stops and the instances made so far stay usable.
void CreateMeshObjects(scene::ISceneManager* smgr, video::IVideoDriver* driver, NewtonWorld* world,
                       nameNum* type, int count, const char* texture, const core::vector3df& rot,
                       const core::vector3df& sca, const core::vector3df& box, bool wrp)
{
    if (!type->mesh)
        type->mesh = LoadTypeMesh(smgr, type->name);
    if (!type->mesh)
        return;  // a type without a mesh gets no instances
    // The shape is built once with the type's scale. That works because all instances of a type
    // get the same scale.
    if (!type->collision)
        type->BuildHullCollision(box, sca);
    // The word "null" in a type file's texture field stands for no texture, and selects the
    // material that works without one.
    const bool noTexture = !texture || strcmp(texture, "null") == 0;
    for (int i = 0; i < count; ++i)
    {
        scene::IAnimatedMeshSceneNode* node = smgr->addAnimatedMeshSceneNode(type->mesh);
        if (!node)
            return;
        SPoolObject* o = NewInstance(world);
        o->node = node;
        SetLighting(node);
        if (light)
            o->secondaryNode = AddShadowVolume(node);
        if (noTexture)
            node->setMaterialType((video::E_MATERIAL_TYPE)lightNotexMaterial);
        else
        {
            node->setMaterialTexture(0, TextureOf(driver, texture));
            node->setMaterialType((video::E_MATERIAL_TYPE)lightTexSMaterial);
        }
        SetWrap(node, wrp);
        node->setRotation(rot);
        node->setScale(sca);
        o->collision = type->collision;
        // Instances join the shadow node list only while stencil shadows are off.
        AddInstance(type, o, POOL_KIND_OBJECT, !stencil_shadows);
    }
}

// Builds grass in one of four forms chosen by grass_type: 0 is the generated tuft mesh, 1 a single
// billboard, 2 the mesh file named by the type, and 3 a group of seven billboards. Grass instances
// get no collision shape, so showing them never makes a body.
void CreateGrass(scene::ISceneManager* smgr, video::IVideoDriver* driver, NewtonWorld* world,
                 nameNum* type, int count, const char* texture)
{
    if (grass_type < 0 || grass_type > 3)
    {
        printf("no such grass representation %d\n", grass_type);
        return;
    }
    if ((grass_type == 0 || grass_type == 2) && !type->mesh)
        type->mesh = grass_type == 0 ? MakeGrassMesh() : LoadTypeMesh(smgr, type->name);
    // Only forms 0 and 2 need a mesh. For the billboard forms the type's mesh stays null, which is
    // no failure.
    if ((grass_type == 0 || grass_type == 2) && !type->mesh)
        return;
    video::ITexture* tex = TextureOf(driver, texture);
    // One generator runs through the whole loop, so the groups of a type differ from each other.
    // Its seed comes from the type's name, so another name gives another sequence.
    SeededRandom random(TextSeed(type->name));  // the billboard groups' tufts, alike every run
    for (int i = 0; i < count; ++i)
    {
        scene::ISceneNode* node = nullptr;
        if (grass_type == 0 || grass_type == 2)
            node = smgr->addAnimatedMeshSceneNode(type->mesh);
        else if (grass_type == 1)
            node = smgr->addBillboardSceneNode(nullptr, core::dimension2df(2.5f, 3.0f));
        else
        {
            CBillboardGroupSceneNode* group =
                new CBillboardGroupSceneNode(smgr->getRootSceneNode(), smgr, -1);
            for (int b = 0; b < 7; ++b)
            {
                const f32 x = TuftOffset(random);
                const f32 z = TuftOffset(random);
                group->addBillboard(core::vector3df(x, 0, z), core::dimension2df(2.5f, 3.0f));
            }
            group->drop();  // the scene graph holds it
            node = group;
        }
        if (!node)
            return;
        SPoolObject* o = NewInstance(world);
        o->node = node;
        SetLighting(node);
        node->setMaterialType((video::E_MATERIAL_TYPE)transpObjMaterial);
        node->getMaterial(0).MaterialTypeParam = 0.5f;
        node->setMaterialTexture(0, tex);
        AddInstance(type, o, POOL_KIND_GRASS, false);
    }
}

//! Design d of a type's designs; null, with a console line naming the kind, when there is none.
template <class T>
T* DesignAt(const core::array<T*>& designs, int d, const char* kind)
{
    if (d < 0 || (u32)d >= designs.size())
    {
        printf("no such %s type %d, we have types to %d\n", kind, d, (int)designs.size());
        return nullptr;
    }
    return designs[(u32)d];
}

// Builds generated trees. These take their shape from the design's generator, so the type's mesh
// stays null; bark, leaf and billboard textures come from the design as well.
void CreateTrees(scene::ISceneManager* smgr, NewtonWorld* world, nameNum* type, int count, int d,
                 const core::vector3df& rot, const core::vector3df& sca, const core::vector3df& box)
{
    STreeDesign* design = DesignAt(treeDesigns, d, "tree");
    if (!design)
        return;
    // The type has already been registered by now, so it keeps its number with an empty pool, and
    // GetObject returns null for it.
    if (!design->generator)
    {
        printf("no such tree type generator %d\n", d);
        return;
    }
    if (!type->collision && !IsZero(box) && world)
    {
        PhysicsLock cs(world);
        // Here the box gives the real side lengths, unlike for mesh types, where it only switches
        // the hull on. The values are used as they stand, without the scale.
        type->collision = NewtonCreateBox(world, box.X, box.Y, box.Z, objectMaterialGroupID, nullptr);
    }
    for (int i = 0; i < count; ++i)
    {
        CTreeSceneNode* tree =
            new CTreeSceneNode(smgr->getRootSceneNode(), smgr, -1, core::vector3df(0, 0, 0), rot, sca);
        tree->setup(design->generator, 0, design->billboardTexture);
        if (CBillboardGroupSceneNode* leaves = tree->getLeafNode())
        {
            video::SMaterial& m = leaves->getMaterial(0);
            m.setFlag(video::EMF_ANISOTROPIC_FILTER, true);
            m.setFlag(video::EMF_BILINEAR_FILTER, false);
            m.setTexture(0, design->leafTexture);
            m.MaterialType = (video::E_MATERIAL_TYPE)transpStatMaterial;
        }
        for (u32 k = 0; k < tree->getMaterialCount(); ++k)
            tree->getMaterial(k).setTexture(0, design->barkTexture);
        // The leaf node is a child: keep its own lighting and material.
        for (u32 k = 0; k < tree->getMaterialCount(); ++k)
        {
            tree->getMaterial(k).Lighting = shaders ? false : light;
            if (light)
                tree->getMaterial(k).NormalizeNormals = true;
            tree->getMaterial(k).MaterialType = (video::E_MATERIAL_TYPE)lightTexSMaterial;
        }
        tree->setRotation(rot);
        tree->setScale(sca);
        SPoolObject* o = NewInstance(world);
        o->node = tree;
        tree->drop();  // the scene graph holds it
        o->collision = type->collision;
        // Generated trees are entered in the shadow list whatever the stencil setting, since no
        // shadow volume is made for them.
        AddInstance(type, o, POOL_KIND_TREE, true);
    }
}

// Builds trees from a trunk mesh with one billboard as the crown. The billboard is a child of the
// trunk, so placing, hiding or removing the trunk carries it along and the pool has to track only
// the trunk.
void CreateMyTrees(scene::ISceneManager* smgr, NewtonWorld* world, nameNum* type, int count, int d,
                   const core::vector3df& rot, const core::vector3df& sca, const core::vector3df& box)
{
    SMyTreeDesign* design = DesignAt(myTreeDesigns, d, "my tree");
    if (!design)
        return;
    if (!type->mesh)
        type->mesh = LoadTypeMesh(smgr, type->name);
    if (!type->mesh)
        return;
    if (!type->collision)
        type->BuildHullCollision(box, sca);
    const video::SColor white(255, 255, 255, 255);
    for (int i = 0; i < count; ++i)
    {
        scene::IAnimatedMeshSceneNode* trunk = smgr->addAnimatedMeshSceneNode(type->mesh);
        if (!trunk)
            return;
        scene::IBillboardSceneNode* leaf =
            smgr->addBillboardSceneNode(trunk, design->leafSize, design->leafOffset, -1, white, white);
        SPoolObject* o = NewInstance(world);
        o->node = trunk;
        // Engine lighting is off for trunk and crown in every case, which is why SetLighting is
        // not used here.
        trunk->setMaterialFlag(video::EMF_LIGHTING, false);
        if (light)
        {
            o->secondaryNode = AddShadowVolume(trunk);
            trunk->setMaterialFlag(video::EMF_NORMALIZE_NORMALS, true);
        }
        trunk->setMaterialTexture(0, design->trunkTexture);
        trunk->setMaterialType((video::E_MATERIAL_TYPE)lightTexSMaterial);
        if (leaf)
        {
            leaf->setMaterialFlag(video::EMF_LIGHTING, false);
            SetWrap(leaf, true);
            leaf->setMaterialTexture(0, design->leafTexture);
            leaf->setMaterialType((video::E_MATERIAL_TYPE)lightTexMaterial);
            leaf->getMaterial(0).MaterialTypeParam = 0.1f;
        }
        trunk->setRotation(rot);
        trunk->setScale(sca);
        o->collision = type->collision;
        // The kind is the plain object one, so GetObject places the trunk at ground height without
        // the lift that billboard grass gets.
        AddInstance(type, o, POOL_KIND_OBJECT, !stencil_shadows);
    }
}
}  // namespace

// Returns the type's number, making the type if the name is new. For a known name the existing
// number comes back and all other arguments are ignored, so a repeated record neither enlarges the
// pool nor changes its look.
int RegisterObjectType(const char* name, scene::ISceneManager* smgr, video::IVideoDriver* driver,
                       NewtonWorld* world, int count, int kind, const char* texture, int designNumber,
                       const core::vector3df& rot, const core::vector3df& sca,
                       const core::vector3df& box, const core::vector3df&, int cat, bool wrp)
{
    for (u32 i = 0; i < objectPools.size(); ++i)
        if (strcmp(objectPools[i]->name, name) == 0)
            return (int)i;
    nameNum* type = new nameNum(name, world, cat);
    // The type is entered before its instances are built and stays even if that yields none.
    // Numbers therefore do not shift when a mesh or design fails to load.
    objectPools.push_back(type);
    if (smgr && count > 0)
        switch (kind)
        {
        case TYPE_KIND_OBJECT:
            CreateMeshObjects(smgr, driver, world, type, count, texture, rot, sca, box, wrp);
            break;
        case TYPE_KIND_GRASS:
            CreateGrass(smgr, driver, world, type, count, texture);
            break;
        case TYPE_KIND_TREE:
            CreateTrees(smgr, world, type, count, designNumber, rot, sca, box);
            break;
        case TYPE_KIND_MY_TREE:
            CreateMyTrees(smgr, world, type, count, designNumber, rot, sca, box);
            break;
        default:
            break;
        }
    return (int)objectPools.size() - 1;
}

// ---- type files ---------------------------------------------------------------------------------

int ObjectPoolSize(int index, int rep, int poolSize)
{
    // The first record of the object file gets a single instance whatever its rep says. Object
    // type 0 marks AI route points in the objects file, and those are never shown.
    if (index == 0)
        return 1;
    // A positive rep is the count itself, taken without regard to the pool size setting.
    if (rep > 0)
        return rep;
    // Zero, and anything from -100 down, means the full pool size.
    if (rep == 0 || rep < -99)
        return poolSize;
    // From -1 to -99 the value is a percentage of the pool size, rounded down: -50 with a pool
    // size of 30 gives 15, and -5 with 10 gives 0, a type with no instances.
    return (-rep) * poolSize / 100;
}

// Every "%s" below reads at most 255 characters into a 256-byte buffer; a longer word leaves
// its rest unread, the record then fails to scan whole and ends the file. A file ends normally
// where nothing but white space follows a whole record; a record cut short or garbled, or
// with a number that is not finite, ends it with a line that names the record.

namespace
{
// Has to be called straight after the failed scan, because ScanMetNotFinite takes no argument and
// so can only speak of scanning already done. Record numbers in the message count from 1.
void ReportBadRecord(const char* kind, const char* file, int record)
{
    if (ScanMetNotFinite())
        printf("%s file %s: record %d refused, reading stops there\n", kind, file, record);
    else
        printf("%s file %s: record %d cut short, reading stops there\n", kind, file, record);
}
}  // namespace

void ReadObjectTypes(const char* file, scene::ISceneManager* smgr, video::IVideoDriver* driver,
                     NewtonWorld* world)
{
    FILE* f = fopen(file, "r");
    if (!f)
    {
        printf("object type file unable to open: %s\n", file);
        return;
    }
    char name[256], tex[256];
    core::vector3df rot, sca, box, ofs;
    int cat, wrp, rep;
    int i = 0;
    for (; MoreData(f); ++i)
    {
        const int n = ScanFinite(f,
                             "nam: %255s\ntex: %255s\nrot: %f, %f, %f\nsca: %f, %f, %f\nbox: %f, %f, %f\n"
                             "ofs: %f, %f, %f\ncat: %d\nwrp: %d\nrep: %d\n",
                             name, tex, &rot.X, &rot.Y, &rot.Z, &sca.X, &sca.Y, &sca.Z, &box.X, &box.Y,
                             &box.Z, &ofs.X, &ofs.Y, &ofs.Z, &cat, &wrp, &rep);
        // Two words, four vectors of three numbers and three integers make 17. Records before a
        // bad one stay registered.
        if (n != 17)
        {
            ReportBadRecord("object type", file, i + 1);
            break;
        }
        // The pool size depends on the record's place in this file, i, not on the number the type
        // receives.
        RegisterObjectType(name, smgr, driver, world, ObjectPoolSize(i, rep, object_pool_size),
                           TYPE_KIND_OBJECT, tex, 0, rot, sca, box, ofs, cat, wrp != 0);
        RedrawScreen();
    }
    fclose(f);
}

void ReadGrassTypes(const char* file, scene::ISceneManager* smgr, video::IVideoDriver* driver,
                    NewtonWorld* world)
{
    FILE* f = fopen(file, "r");
    if (!f)
    {
        printf("grass type file unable to open: %s\n", file);
        return;
    }
    char name[256], tex[256];
    int cat;
    const core::vector3df zero(0, 0, 0), one(1, 1, 1);
    for (int record = 1; MoreData(f); ++record)
    {
        if (ScanFinite(f, "%255s\n%255s\ncat: %d\n", name, tex, &cat) != 3)
        {
            ReportBadRecord("grass type", file, record);
            break;
        }
        // Grass has no rotation, scale or box in its file, so neutral values are passed: the zero
        // box stands for no collision, and the scale is 1.
        RegisterObjectType(name, smgr, driver, world, grass_pool_size, TYPE_KIND_GRASS, tex, 0, zero,
                           one, zero, zero, cat, false);
        RedrawScreen();
    }
    fclose(f);
}

void ReadTreeTypes(const char* file, scene::ISceneManager* smgr, video::IVideoDriver* driver,
                   IrrlichtDevice* device, NewtonWorld* world)
{
    // Designs are loaded once. Later calls return at once until ReleasePools has cleared the
    // array, so design numbers held by the types stay valid.
    if (!treeDesigns.empty())
        return;
    FILE* f = fopen(file, "r");
    if (!f)
    {
        printf("treetypes file unable to open: %s\n", file);
        return;
    }
    char design[256], bark[256], leaf[256], billboard[256];
    core::vector3df rot, sca, box, ofs;
    int cat;
    for (int record = 1; MoreData(f); ++record)
    {
        // Four file names, twelve vector components and the category make 17 values.
        if (ScanFinite(f,
                       "%255s\n%255s\n%255s\n%255s\nrot: %f, %f, %f\nsca: %f, %f, %f\nbox: %f, %f, %f\n"
                       "ofs: %f, %f, %f\ncat: %d\n",
                       design, bark, leaf, billboard, &rot.X, &rot.Y, &rot.Z, &sca.X, &sca.Y, &sca.Z,
                       &box.X, &box.Y, &box.Z, &ofs.X, &ofs.Y, &ofs.Z, &cat) != 17)
        {
            ReportBadRecord("treetypes", file, record);
            break;
        }
        STreeDesign* d = new STreeDesign();
        d->generator = new CTreeGenerator(smgr);
        io::IXMLReader* reader =
            device ? device->getFileSystem()->createXMLReader(design) : nullptr;
        const bool loaded = reader && d->generator->loadFromXML(reader);
        if (reader)
            reader->drop();
        if (!loaded)
        {
            // A type without a generator makes no instances (and says so).
            printf("tree design unable to read: %s\n", design);
            delete d->generator;
            // The null marks the design as unusable, and CreateTrees tests for it. The design is
            // still stored so that its number matches its place.
            d->generator = nullptr;
        }
        d->barkTexture = TextureOf(driver, bark);
        d->leafTexture = TextureOf(driver, leaf);
        d->billboardTexture = TextureOf(driver, billboard);
        // The design must be in the array before the type is registered, because CreateTrees looks
        // it up by the number passed below, which is the last index.
        treeDesigns.push_back(d);
        RegisterObjectType(design, smgr, driver, world, object_pool_size, TYPE_KIND_TREE, nullptr,
                           (int)treeDesigns.size() - 1, rot, sca, box, ofs, cat, false);
        RedrawScreen();
    }
    fclose(f);
}

void ReadMyTreeTypes(const char* file, scene::ISceneManager* smgr, video::IVideoDriver* driver,
                     IrrlichtDevice*, NewtonWorld* world)
{
    if (!myTreeDesigns.empty())
        return;
    FILE* f = fopen(file, "r");
    if (!f)
    {
        printf("my treetypes file unable to open: %s\n", file);
        return;
    }
    char trunk[256], trunkTex[256], leafTex[256];
    core::vector3df lfo, rot, sca, box, ofs;
    core::dimension2df lfs;
    int cat;
    for (int record = 1; MoreData(f); ++record)
    {
        // Three names, five numbers for the crown's offset and size, twelve vector components and
        // the category make 21 values.
        if (ScanFinite(f,
                       "%255s\n%255s\n%255s\nlfo: %f, %f, %f\nlfs: %f, %f\nrot: %f, %f, %f\n"
                       "sca: %f, %f, %f\nbox: %f, %f, %f\nofs: %f, %f, %f\ncat: %d\n",
                       trunk, trunkTex, leafTex, &lfo.X, &lfo.Y, &lfo.Z, &lfs.Width, &lfs.Height,
                       &rot.X, &rot.Y, &rot.Z, &sca.X, &sca.Y, &sca.Z, &box.X, &box.Y, &box.Z, &ofs.X,
                       &ofs.Y, &ofs.Z, &cat) != 21)
        {
            ReportBadRecord("my treetypes", file, record);
            break;
        }
        SMyTreeDesign* d = new SMyTreeDesign();
        d->trunkTexture = TextureOf(driver, trunkTex);
        d->leafTexture = TextureOf(driver, leafTex);
        d->leafOffset = lfo;
        d->leafSize = lfs;
        // As with the generated trees, storing comes first: registering builds the instances at
        // once and fetches this design by its index.
        myTreeDesigns.push_back(d);
        RegisterObjectType(trunk, smgr, driver, world, object_pool_size, TYPE_KIND_MY_TREE, nullptr,
                           (int)myTreeDesigns.size() - 1, rot, sca, box, ofs, cat, false);
        RedrawScreen();
    }
    fclose(f);
}

// The name of an itinerary type is also its texture file. Each call appends to the array, so a
// fresh load needs ReleaseItinerTypes first, or the earlier entries remain in front.
void ReadItinerTypes(const char* file, scene::ISceneManager*, video::IVideoDriver* driver)
{
    FILE* f = fopen(file, "r");
    if (!f)
    {
        printf("itiner type file unable to open: %s\n", file);
        return;
    }
    char name[256];
    while (fscanf(f, "%255s\n", name) == 1)
    {
        SItinerNameTexture* t = new SItinerNameTexture();
        strcpy(t->name, name);
        t->texture = TextureOf(driver, name);
        itinerTypes.push_back(t);
        RedrawScreen();
    }
    fclose(f);
}

// ---- lending ------------------------------------------------------------------------------------

SPoolObject* GetObject(int type, const core::vector3df& position)
{
    // Itinerary numbers start far above the pool indices and are normally refused here. Null also
    // comes back when all instances are lent out, so callers must cope with getting nothing.
    if (type < 0 || (u32)type >= objectPools.size())
        return nullptr;
    SPoolObject* o = objectPools[(u32)type]->PopBack();
    if (!o)
        return nullptr;
    core::vector3df p = position;
    if (o->kind == POOL_KIND_GRASS && (grass_type == 1 || grass_type == 3))
        p.Y += 1.5f;  // a billboard stands on its centre
    // The node is moved before it is switched on, so the instance does not become visible at the
    // place where it was last used.
    if (o->node)
        o->node->setPosition(p);
    if (!o->active)
        o->SetActive(true);
    return o;
}

// The type must be the one the instance was borrowed from, as nothing here checks it and the
// instance joins that type's list. It is switched off first, so objects waiting in the list have
// no body and no list entries.
void PutObject(int type, SPoolObject* instance)
{
    if (type < 0 || (u32)type >= objectPools.size() || !instance)
        return;
    if (instance->active)
        instance->SetActive(false);
    objectPools[(u32)type]->PushBack(instance);
}

// ---- lookups ------------------------------------------------------------------------------------

int FindObjectType(const char* text)
{
    if (!text)
        return -1;
    // With stencil shadows on, this one tree model is reported as unknown, even if it is
    // registered.
    if (stencil_shadows && strstr(text, "tree1.ms3d"))
        return -1;
    // The text may be any part of a registered name and the first match wins, so the order of
    // registration decides between names that share it.
    for (u32 i = 0; i < objectPools.size(); ++i)
        if (strstr(objectPools[i]->name, text))
            return (int)i;
    return -1;
}

int FindItinerType(const char* text)
{
    if (!text)
        return -1;
    for (u32 i = 0; i < itinerTypes.size(); ++i)
        if (strstr(itinerTypes[i]->name, text))
            return ITINER_TYPE_BASE + (int)i;
    return -1;
}

// The constructor stores no negative category, so -1 can serve as the answer for an unknown type.
int GetObjectTypeCategory(int type)
{
    if (type < 0 || (u32)type >= objectPools.size())
        return -1;
    return objectPools[(u32)type]->category;
}

video::ITexture* GetItinerTexture(int type)
{
    const int i = type - ITINER_TYPE_BASE;
    if (i < 0 || (u32)i >= itinerTypes.size())
        return nullptr;
    return itinerTypes[(u32)i]->texture;
}

// The counts cover instances waiting in the lists; those lent out at the moment are not included.
void PrintPools()
{
    printf("Object pool size: %d, grass pool size: %d\n", object_pool_size, grass_pool_size);
    for (u32 i = 0; i < objectPools.size(); ++i)
        printf("%d. Poolname: '%s', free objects: %d\n", (int)i, objectPools[i]->name,
               objectPools[i]->freeCount);
}

// ---- release ------------------------------------------------------------------------------------

void ReleasePools()
{
    // Only instances in the free lists are reached, so everything lent must be put back first. The
    // physics world must still exist, since deleting a type releases its collision shape there.
    for (u32 i = 0; i < objectPools.size(); ++i)
    {
        nameNum* type = objectPools[i];
        while (SPoolObject* o = type->PopBack())
        {
            if (o->active)
                o->SetActive(false);
            // Removing the node from its parent gives up the scene graph's reference. The pool
            // holds none of its own.
            if (o->node)
                o->node->remove();  // shadow volume and leaf nodes are children
            delete o;
        }
        if (type->mesh)
            type->mesh->drop();
        type->mesh = nullptr;
        delete type;
    }
    objectPools.clear();
    for (u32 i = 0; i < treeDesigns.size(); ++i)
    {
        // Generators go only after the pool loop has removed the tree nodes that were set up with
        // them. Deleting the null of a failed design does nothing.
        delete treeDesigns[i]->generator;
        delete treeDesigns[i];
    }
    treeDesigns.clear();
    for (u32 i = 0; i < myTreeDesigns.size(); ++i)
        delete myTreeDesigns[i];
    myTreeDesigns.clear();
    ReleaseItinerTypes();
}

// Can be called on its own to reload itinerary types while the object pools stay. The textures are
// left to the driver that owns them.
void ReleaseItinerTypes()
{
    for (u32 i = 0; i < itinerTypes.size(); ++i)
        delete itinerTypes[i];
    itinerTypes.clear();
}
