#include "world/MyRoad.h"

#include <cerrno>
#include <cmath>
#include <cstring>

#include "world/physics_lock.h"
#include "CHeightMapTerrain.h"
#include "Newton.h"
#include "effects/shaders.h"
#include "shell/base/data_scan.h"
#include "shell/base/messages.h"
#include "shell/base/settings.h"
#include "world/material_groups.h"
#include "world/stage_map.h"
#include "world/OffsetManager.h"
#include "world/built_mesh.h"

using namespace irr;

core::array<CRoadType*> roadTypes;

namespace
{
//! Gaps between base points longer than this (or not finite) are not filled: no stage is that
//! large, and filling one would insert points without end.
const float MAX_FILLED_GAP = 1.0e6f;
}  // namespace

// ---- road types ---------------------------------------------------------------------------------

CRoadType::CRoadType(video::IVideoDriver* d) : driver(d) {}

bool CRoadType::IsUsable() const
{
    const u32 n = slicePoints.size();
    if (n < 2 || sliceIndices.size() % 3 != 0)
        return false;
    // Every corner must name a vertex of this or the next cross-section.
    for (u32 i = 0; i < sliceIndices.size(); ++i)
        if (sliceIndices[i] < 0 || (u32)sliceIndices[i] >= 2 * n)
            return false;
    // A piece needs at least two cross-sections in one 16-bit buffer.
    return 2 * n <= ROAD_MAX_VERTICES;
}

bool CRoadType::Read(FILE* f)
{
    slicePoints.clear();
    sliceIndices.clear();
    sliceLength = 0.0f;

    char name[256];
    if (fscanf(f, "texture: %255s\n", name) != 1)
    {
        printf("error reading texture name from road type file\n");
        return false;
    }
    if (driver)
    {
        driver->setTextureCreationFlag(video::ETCF_CREATE_MIP_MAPS, false);
        texture = driver->getTexture(name);
        driver->setTextureCreationFlag(video::ETCF_CREATE_MIP_MAPS, true);
    }
    if (ScanFinite(f, "friction_multi: %f\n", &frictionMulti) != 1)
    {
        printf("error reading firction multiplier from road type file\n");
        return false;
    }
    u32 count = 0;
    if (fscanf(f, "num_of_slice_points: %u\n", &count) != 1)
    {
        printf("error reading num of slice points from road type file\n");
        return false;
    }
    for (u32 i = 0; i < count; ++i)
    {
        core::vector2df p;
        if (ScanFinite(f, "%f %f\n", &p.X, &p.Y) != 2)
        {
            printf("error reading %d. slice point from road type file\n", (int)i);
            return false;
        }
        if (i > 0)
            sliceLength += p.getDistanceFrom(slicePoints[i - 1]);
        slicePoints.push_back(p);
    }
    if (fscanf(f, "num_of_slice_indices: %u\n", &count) != 1)
    {
        printf("error reading num of slice indices from road type file\n");
        return false;
    }
    for (u32 i = 0; i < count; ++i)
    {
        int index = 0;
        if (fscanf(f, "%d\n", &index) != 1)
        {
            printf("error reading %d. slice index from road type file\n", (int)i);
            return false;
        }
        sliceIndices.push_back(index);
    }
    return true;
}

void ReadRoadTypes(const char* file, video::IVideoDriver* driver)
{
    FILE* f = fopen(file, "r");
    if (!f)
    {
        printf("road type file unable to open: %s\n", file);
        return;
    }
    // The file's end after a whole type ends the list; a type cut short or garbled ends it too,
    // with the read's own line and this one.
    while (MoreData(f))
    {
        CRoadType* type = new CRoadType(driver);
        if (!type->Read(f))
        {
            delete type;
            printf("error reading road type from file: %s \n", file);
            break;
        }
        roadTypes.push_back(type);
        RedrawScreen();
    }
    fclose(f);
}

void ReleaseRoadTypes()
{
    for (u32 i = 0; i < roadTypes.size(); ++i)
        delete roadTypes[i];
    roadTypes.clear();
}

// ---- roads --------------------------------------------------------------------------------------

CMyRoad::CMyRoad(scene::ISceneManager* s, video::IVideoDriver* d, NewtonWorld* w)
    : smgr(s), driver(d), world(w)
{
}

CMyRoad::~CMyRoad()
{
    Release();
    basePoints.clear();
    delete offsetObject;
    offsetObject = nullptr;
    typeIndex = 0;
    roadType = nullptr;
}

void CMyRoad::Release()
{
    if (offsetObject)
    {
        if (offsetManager)
            offsetManager->RemoveObject(offsetObject);
        offsetObject->node = nullptr;
        offsetObject->body = nullptr;
        offsetObject->pos.set(0, 0, 0);
    }
    if (node)
    {
        RemoveNodeHardwareBuffers(driver, node);
        node->remove();
    }
    node = nullptr;
    if (body || collision)
    {
        PhysicsLock cs(world);
        if (body)
        {
            NewtonBodySetUserData(body, nullptr);
            NewtonDestroyBody(world, body);
        }
        if (collision)
            NewtonReleaseCollision(world, collision);
    }
    body = nullptr;
    collision = nullptr;
    if (preparedMesh)
        preparedMesh->drop();
    preparedMesh = nullptr;
}

void CMyRoad::SetType(u32 index)
{
    if (index >= roadTypes.size())
        return;
    typeIndex = index;
    roadType = roadTypes[index];
}

void CMyRoad::AddBasePoint(const core::vector3df& point, IStageMap* stage, bool clearDensity,
                           bool roadFlag, bool paintTexture)
{
    auto mark = [&](const core::vector3df& p) {
        if (!stage)
            return;
        if (clearDensity)
            stage->ClearDensityAt(p.X, p.Z);
        if (roadFlag)
            stage->SetRoadOnHeightmap(p.X, p.Z);
        if (paintTexture)
            stage->SetRoadOnTextureMap(p.X, p.Z);
    };
    if (!basePoints.empty())
    {
        const core::vector3df q = basePoints.getLast();
        const core::vector3df d = point - q;
        const f32 length = d.getLength();
        if (std::isfinite(length) && length <= MAX_FILLED_GAP)
            for (f32 u = 0.0f; length > u + 8.0f; u += 5.0f)
            {
                const core::vector3df inserted = q + d * ((u + 5.0f) / length);
                basePoints.push_back(inserted);
                mark(inserted);
            }
    }
    basePoints.push_back(point);
    mark(point);
}

bool CMyRoad::ReadRoad(FILE* f, IStageMap* stage)
{
    u32 type = 0;
    if (fscanf(f, "type: %u\n", &type) != 1)
    {
        printf("error reading type from road file\n");
        return false;
    }
    SetType(type);
    basePoints.clear();
    u32 count = 0;
    if (fscanf(f, "num_of_base_points: %u\n", &count) != 1)
    {
        printf("error reading num of base points from road file\n");
        return false;
    }
    for (u32 i = 0; i < count; ++i)
    {
        f32 x = 0.0f, z = 0.0f;
        if (ScanFinite(f, "%f %f\n", &x, &z) != 2)
        {
            printf("error reading %d. base point from road file\n", (int)i);
            return false;
        }
        AddBasePoint(core::vector3df(x, 0.0f, z), stage, true, false, false);
    }
    return true;
}

bool ReadRoads(const char* file, core::array<CMyRoad*>& roads, scene::ISceneManager* smgr,
               video::IVideoDriver* driver, NewtonWorld* world, IStageMap* stage)
{
    FILE* f = fopen(file, "r");
    if (!f)
    {
        printf("road file unable to open: %s\n", file);
        return false;
    }
    u32 count = 0;
    errno = 0;
    const int ret = fscanf(f, "num_of_roads: %u\n", &count);
    if (ret <= 0)
    {
        printf("error reading %s ret %d errno %d\n", file, ret, errno);
        fclose(f);
        return false;
    }
    for (u32 i = 0; i < count; ++i)
    {
        CMyRoad* road = new CMyRoad(smgr, driver, world);
        if (!road->ReadRoad(f, stage))
        {
            printf("error reading road from file: %s \n", file);
            delete road;
            fclose(f);
            return false;
        }
        roads.push_back(road);
    }
    fclose(f);
    return true;
}

// ---- road meshes --------------------------------------------------------------------------------

namespace
{
//! The ground under the piece: the terrain's height at a point of the piece's frame, 0 without
//! a terrain.
struct SRoadGround
{
    scene::ITerrainSceneNode* terrain;
    core::vector3df shift;  //!< from the piece's frame to the terrain's
    f32 At(const core::vector3df& p) const
    {
        return terrain ? getTerrainHeight(terrain, p.X + shift.X, p.Z + shift.Z) : 0.0f;
    }
};

//! Texture u of every slice point: the profile's length up to it, in repeats.
core::array<f32> SliceTextureU(const CRoadType& type, f32 repeat)
{
    core::array<f32> sliceU;
    f32 run = 0.0f;
    for (u32 k = 0; k < type.slicePoints.size(); ++k)
    {
        if (k > 0)
            run += type.slicePoints[k].getDistanceFrom(type.slicePoints[k - 1]);
        sliceU.push_back(run / repeat);
    }
    return sliceU;
}

//! The level unit vector to the right of the piece at base point i, across its direction there.
core::vector3df SideAt(const core::array<core::vector3df>& points, u32 i)
{
    const u32 count = points.size();
    const core::vector3df& from = points[i == 0 ? 0 : (i == count - 1 ? count - 2 : i - 1)];
    const core::vector3df& to = points[i == 0 ? 1 : (i == count - 1 ? count - 1 : i + 1)];
    core::vector3df d(to.X - from.X, 0.0f, to.Z - from.Z);
    if (!core::iszero(d.getLengthSQ(), 1e-6f))
        d.normalize();
    return core::vector3df(d.Z, 0.0f, -d.X);
}

//! The ground at a cross-section's two edges and centre, and the height chosen for it.
struct SCrossSectionGround
{
    f32 left, centre, right, height;
};

//! The highest of the edges when one stands above both others, else the centre; where there is
//! no ground, the line through the two previous heights (h1 the last, h2 the one before).
f32 ChooseHeight(const SCrossSectionGround& g, f32& h1, f32& h2)
{
    f32 h;
    if (g.left > g.centre && g.left > g.right)
        h = g.left;
    else if (g.right > g.centre && g.right > g.left)
        h = g.right;
    else
        h = g.centre;
    if (h < 0.01f)
        h = 2.0f * h1 - h2;
    h2 = h1;
    h1 = h;
    return h;
}

//! Slice point k of the cross-section at p: a solid type's outer points pushed ten times as far
//! out and down; the others on the ground where there is ground (a flat profile at its edges).
core::vector3df SlicePointAt(const CRoadType& type, u32 k, const core::vector3df& p,
                             const core::vector3df& side, const SCrossSectionGround& g,
                             const SRoadGround& ground)
{
    const u32 n = type.slicePoints.size();
    const core::vector2df& sp = type.slicePoints[k];
    const f32 h = g.height;
    core::vector3df pos;
    if (type.IsSolid() && (k == 0 || k == n - 1))
    {
        const f32 inner = type.slicePoints[k == 0 ? 1 : n - 2].X;
        pos = p + side * (inner + (sp.X - inner) * 10.0f);
        pos.Y = h + sp.Y * 10.0f + p.Y;
        return pos;
    }
    pos = p + side * sp.X;
    pos.Y = h + sp.Y + p.Y;
    const f32 under = n == 2 ? (k == 0 ? g.left : g.right) : ground.At(pos);
    if (under > 0.01f)
        pos.Y = p.Y + sp.Y + under;
    return pos;
}

//! One buffer holds at most ROAD_MAX_VERTICES vertices (16-bit indices): a longer piece is
//! cut into runs of base points that share their boundary cross-section.
scene::SMesh* CutIntoBuffers(const core::array<video::S3DVertex>& vertices, u32 count, const CRoadType& type)
{
    const u32 n = type.slicePoints.size();
    const u32 pointsPerBuffer = ROAD_MAX_VERTICES / n;
    scene::SMesh* mesh = new scene::SMesh();
    for (u32 first = 0; first + 1 < count;)
    {
        const u32 last = core::min_(first + pointsPerBuffer - 1, count - 1);
        scene::SMeshBuffer* mb = new scene::SMeshBuffer();
        for (u32 v = first * n; v < (last + 1) * n; ++v)
            mb->Vertices.push_back(vertices[v]);
        for (u32 i = 0; i + first < last; ++i)
            for (u32 k = 0; k < type.sliceIndices.size(); ++k)
                mb->Indices.push_back((u16)(i * n + (u32)type.sliceIndices[k]));
        SetFaceNormals(mb);
        mb->recalculateBoundingBox();
        mesh->addMeshBuffer(mb);
        mb->drop();
        first = last;
    }
    mesh->recalculateBoundingBox();
    return mesh;
}
}  // namespace

scene::SMesh* CMyRoad::BuildMesh(scene::ITerrainSceneNode* terrain, bool inFrame,
                                 const core::vector3df& offset)
{
    if (basePoints.size() < 2 || !roadType || !roadType->IsUsable())
        return nullptr;
    const CRoadType& type = *roadType;
    const u32 n = type.slicePoints.size();
    // A zero-length profile would give texture coordinates of NaN: repeat per unit instead.
    const f32 repeat = type.sliceLength > 0.0f ? type.sliceLength : 1.0f;
    const SRoadGround ground{terrain, inFrame ? core::vector3df() : core::vector3df(offset.X, 0, offset.Z)};
    const core::array<f32> sliceU = SliceTextureU(type, repeat);

    core::array<video::S3DVertex> vertices;
    vertices.reallocate(basePoints.size() * n);
    f32 h1 = 0.0f, h2 = 0.0f;  // heights chosen at the two previous base points
    f32 along = 0.0f;
    for (u32 i = 0; i < basePoints.size(); ++i)
    {
        const core::vector3df& p = basePoints[i];
        if (i > 0)
            along += p.getDistanceFrom(basePoints[i - 1]);
        const core::vector3df side = SideAt(basePoints, i);
        SCrossSectionGround g{ground.At(p + side * type.slicePoints[0].X), ground.At(p),
                              ground.At(p + side * type.slicePoints[n - 1].X), 0.0f};
        g.height = ChooseHeight(g, h1, h2);
        for (u32 k = 0; k < n; ++k)
            vertices.push_back(video::S3DVertex(SlicePointAt(type, k, p, side, g, ground), core::vector3df(0, 1, 0),
                                                video::SColor(255, 255, 255, 255),
                                                core::vector2df(sliceU[k], along / repeat)));
    }
    return CutIntoBuffers(vertices, basePoints.size(), type);
}

scene::ISceneNode* CMyRoad::GenerateRoadNode(scene::ITerrainSceneNode* terrain, bool inFrame,
                                             video::ITexture* layer1Texture)
{
    const core::vector3df offset = offsetManager ? offsetManager->GetOffset() : core::vector3df();
    if (!PrepareRoadNode(terrain, inFrame, offset))
        return nullptr;
    return FinishRoadNode(layer1Texture);
}

bool CMyRoad::PrepareRoadNode(scene::ITerrainSceneNode* terrain, bool inFrame,
                              const core::vector3df& origin)
{
    Release();
    if (basePoints.size() < 2 || !roadType || !roadType->IsUsable() || !smgr)
        return false;

    const core::vector3df offset(origin.X, 0.0f, origin.Z);
    for (u32 i = 0; i < basePoints.size(); ++i)
    {
        basePoints[i].X -= offset.X;
        basePoints[i].Z -= offset.Z;
    }
    scene::SMesh* mesh = BuildMesh(terrain, inFrame, offset);
    if (!mesh)
        return false;
    preparedMesh = mesh;
    preparedOrigin = offset;

    if (roadType->IsSolid() && world)
    {
        {
            PhysicsLock cs(world);
            collision = NewtonCreateTreeCollision(world, roadMaterialGroupID);
        }
        // Nothing else sees the collision before its body is made: its faces and its tree are
        // built without holding the world (the physics layer locks what it shares).
        NewtonTreeCollisionBeginBuild(collision);
        for (u32 b = 0; b < mesh->getMeshBufferCount(); ++b)
        {
            const scene::SMeshBuffer* mb = (const scene::SMeshBuffer*)mesh->getMeshBuffer(b);
            for (u32 i = 0; i + 2 < mb->Indices.size(); i += 3)
            {
                f32 face[9];
                for (u32 c = 0; c < 3; ++c)
                {
                    const core::vector3df& v = mb->Vertices[mb->Indices[i + c]].Pos;
                    face[c * 3] = v.X;
                    face[c * 3 + 1] = v.Y;
                    face[c * 3 + 2] = v.Z;
                }
                NewtonTreeCollisionAddFace(collision, 3, face, 12, 1);
            }
        }
        NewtonTreeCollisionEndBuild(collision, 0);
    }
    return true;
}

scene::ISceneNode* CMyRoad::FinishRoadNode(video::ITexture* layer1Texture)
{
    scene::SMesh* mesh = preparedMesh;
    preparedMesh = nullptr;
    if (!mesh || !smgr || !roadType)
    {
        if (mesh)
            mesh->drop();
        return nullptr;
    }
    const core::vector3df offset = preparedOrigin;
    scene::SAnimatedMesh* animated = new scene::SAnimatedMesh(mesh);
    animated->recalculateBoundingBox();
    node = smgr->addAnimatedMeshSceneNode(animated);
    animated->drop();
    if (!node)
    {
        mesh->drop();
        return nullptr;
    }

    const bool solid = roadType->IsSolid();
    for (u32 i = 0; i < node->getMaterialCount(); ++i)
    {
        video::SMaterial& m = node->getMaterial(i);
        m.Lighting = shaders ? false : light;
        m.setTexture(0, roadType->texture);
        if (shaders && cg_shaders)
            m.setTexture(1, layer1Texture);
        m.MaterialType = (video::E_MATERIAL_TYPE)(solid ? roadMaterial : transpRoadMaterial);
    }

    if (collision && world)
    {
        PhysicsLock cs(world);
        body = NewtonCreateBody(world, collision);
        NewtonBodySetMaterialGroupID(body, roadMaterialGroupID);
        NewtonBodySetUserData(body, this);
    }
    mesh->drop();

    // The vertices were made in the frame of the prepared origin: the node's absolute position
    // is that origin, and registering puts it (and the body) into the current frame.
    node->setPosition(node->getPosition() + core::vector3df(offset.X, 0.0f, offset.Z));
    if (!offsetObject)
        offsetObject = new OffsetObject();
    SetOffsetEntry(*offsetObject, node, body);
    if (offsetManager)
        offsetManager->AddObject(offsetObject);
    return node;
}
