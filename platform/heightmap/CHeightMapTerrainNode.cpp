/*
 * Builds the vertices, normals and patch boxes of a square terrain tile and draws the tile with a
 * level of detail per patch. buildTerrainNodeData prepares the data without a device, and the
 * constructor swaps it into the mesh buffer. OnRegisterSceneNode picks levels once the camera has
 * moved enough, culls patches and rebuilds the index list when needed; render then draws it.
 * Linked nodes read each other's Lods to close gaps along shared borders, and IndicesDirty marks
 * an index list as out of date. The vertices already contain the scale, so the draw transformation
 * leaves it out.
 */
#include "CHeightMapTerrainNode.h"

#include <cfloat>
#include <cmath>

#include "CHeightMap.h"

using namespace irr;

namespace
{
const u32 MIN_REGION = 2;
const u32 MAX_REGION = 257;

// Neighbouring patches share their border samples, so the region's cells, not its samples, must
// divide evenly: 129 samples with patches of 17 give 128 / 16 = 8 patches per side.
bool patchSizeFits(s32 patchSize, u32 regionSize)
{
    switch (patchSize)
    {
    case 5: case 9: case 17: case 33: case 65: case 129:
        return regionSize >= (u32)patchSize && (regionSize - 1) % (u32)(patchSize - 1) == 0;
    default:
        return false;
    }
}

//! Levels a patch of patchSize samples allows: step 2^L must divide patchSize - 1.
s32 levelsFor(s32 patchSize)
{
    // For a patch of 17 the loop stops at 5 levels, 0 to 4, with steps 1, 2, 4, 8 and 16; the
    // coarsest level draws the patch as a single cell.
    s32 levels = 1;
    while ((1 << levels) <= patchSize - 1)
        ++levels;
    return levels;
}
} // namespace

bool buildTerrainNodeData(const CHeightMap* map, s32 firstColumn, s32 firstRow, u32 regionSize,
                          const core::vector3df& scale, video::SColor vertexColor, s32 maxLOD,
                          s32 patchSize, s32 smoothFactor, STerrainNodeData& out)
{
    // Reset first, so that a refused build hands back empty data rather than what the caller had
    // in it.
    out = STerrainNodeData();
    if (!map || map->getWidth() == 0 || map->getHeight() == 0 || regionSize < MIN_REGION ||
        regionSize > MAX_REGION || !patchSizeFits(patchSize, regionSize))
        return false;

    const s32 n = (s32)regionSize;
    out.size = regionSize;
    out.patchSize = patchSize;
    out.patchCount = (n - 1) / (patchSize - 1);
    // At least one level always remains, so the later clamps to maxLOD - 1 have a valid range.
    out.maxLOD = core::clamp(maxLOD, 1, levelsFor(patchSize));
    out.scale = scale;

    // Heights with a one-sample border taken from the map, so the normals at the region's edge
    // see the neighbouring region's samples.
    const s32 b = n + 2;
    core::array<f32> h;
    h.set_used((u32)(b * b));
    for (s32 i = 0; i < b; ++i)
        for (s32 j = 0; j < b; ++j)
            h[(u32)(i * b + j)] = (f32)map->getCellHeight(firstColumn + i - 1, firstRow + j - 1);
    if (smoothFactor > 0)
    {
        core::array<f32> t;
        t.set_used(h.size());
        // Each pass averages a sample with its neighbours inside the bordered grid: nine values in
        // the middle, six on an edge, four in a corner. It reads h and writes t, so values already
        // smoothed do not leak into the same pass; the swap makes them the next pass's input.
        for (s32 pass = 0; pass < smoothFactor; ++pass)
        {
            for (s32 i = 0; i < b; ++i)
                for (s32 j = 0; j < b; ++j)
                {
                    f32 sum = 0.0f;
                    s32 count = 0;
                    for (s32 di = -1; di <= 1; ++di)
                        for (s32 dj = -1; dj <= 1; ++dj)
                        {
                            const s32 ii = i + di, jj = j + dj;
                            if (ii >= 0 && jj >= 0 && ii < b && jj < b)
                            {
                                sum += h[(u32)(ii * b + jj)];
                                ++count;
                            }
                        }
                    t[(u32)(i * b + j)] = sum / (f32)count;
                }
            h.swap(t);
        }
    }
    // Takes region coordinates and accepts -1 to n, since the border shifts everything by one:
    // H(-1, -1) is h[0]. The normals below rely on this at i = 0 and i = n - 1.
    auto H = [&](s32 i, s32 j) { return h[(u32)((i + 1) * b + (j + 1))]; };

    out.vertices.set_used((u32)(n * n));
    const f32 inv = 1.0f / (f32)(n - 1);
    for (s32 i = 0; i < n; ++i)
        for (s32 j = 0; j < n; ++j)
        {
            video::S3DVertex2TCoords& v = out.vertices[(u32)(i * n + j)];
            v.Pos.set(i * scale.X, H(i, j) * scale.Y, j * scale.Z);
            // Central differences in scaled units.
            const f32 dx = (H(i + 1, j) - H(i - 1, j)) * scale.Y / (2.0f * scale.X);
            const f32 dz = (H(i, j + 1) - H(i, j - 1)) * scale.Y / (2.0f * scale.Z);
            // The slopes with their signs turned give the upward normal. Heights 10 and 14 on
            // either side in x, with scale.Y 0.5 and scale.X 20, give dx = 4 x 0.5 / 40 = 0.05.
            v.Normal.set(-dx, 1.0f, -dz);
            v.Normal.normalize();
            v.Color = vertexColor;
            v.TCoords.set(1.0f - i * inv, j * inv);
            v.TCoords2 = v.TCoords;
        }

    const s32 pc = out.patchCount;
    const s32 step = patchSize - 1;
    out.patchBoxes.set_used((u32)(pc * pc));
    for (s32 px = 0; px < pc; ++px)
        for (s32 pz = 0; pz < pc; ++pz)
        {
            // The box starts from a vertex of the patch, not from an empty box at the origin,
            // which would stretch it. The loops include the far border: with step 16, patch 1
            // covers samples 16 to 32.
            core::aabbox3df box(out.vertices[(u32)(px * step * n + pz * step)].Pos);
            for (s32 i = px * step; i <= (px + 1) * step; ++i)
                for (s32 j = pz * step; j <= (pz + 1) * step; ++j)
                    box.addInternalPoint(out.vertices[(u32)(i * n + j)].Pos);
            out.patchBoxes[(u32)(px * pc + pz)] = box;
        }
    out.box = out.patchBoxes[0];
    for (u32 k = 1; k < out.patchBoxes.size(); ++k)
        out.box.addInternalBox(out.patchBoxes[k]);
    return true;
}

namespace
{
//! Stores the scales in data (scale2 zero: the same as scale) and writes both texture layers'
//! coordinates into the node's n x n vertices; false when there are fewer than two per side.
bool applyTextureScale(STerrainNodeData& data, core::array<video::S3DVertex2TCoords>& vertices,
                       f32 scale, f32 scale2)
{
    // The vertices come as a separate argument because a finished node keeps them in its mesh
    // buffer while its Data.vertices is empty.
    if (scale2 == 0.0f)
        scale2 = scale;
    // Stored before the size check, so even empty data remembers its scales.
    data.textureScale1 = scale;
    data.textureScale2 = scale2;
    const s32 n = (s32)data.size;
    if (n < 2)
        return false;
    const f32 inv = 1.0f / (f32)(n - 1);
    for (s32 i = 0; i < n; ++i)
        for (s32 j = 0; j < n; ++j)
        {
            video::S3DVertex2TCoords& v = vertices[(u32)(i * n + j)];
            // Worked out afresh from the cell rather than from the present coordinates, so
            // repeated calls do not multiply up.
            const core::vector2df base(1.0f - i * inv, j * inv);
            v.TCoords = base * scale;
            v.TCoords2 = base * scale2;
        }
    return true;
}
} // namespace

void scaleTerrainNodeTexture(STerrainNodeData& data, f32 scale, f32 scale2)
{
    applyTextureScale(data, data.vertices, scale, scale2);
}

CHeightMapTerrainNode::CHeightMapTerrainNode(scene::ISceneNode* parent, scene::ISceneManager* mgr,
                                             s32 id, const core::vector3df& position,
                                             const core::vector3df& rotation,
                                             STerrainNodeData& data)
    : scene::ITerrainSceneNode(parent, mgr, id, position, rotation, data.scale),
      Buffer(new scene::SMeshBufferLightMap()), Mesh(new scene::SMesh())
{
    // The plain values are copied and the arrays swapped, which avoids copying the vertices. The
    // caller's data may be reset only after that, and the base class has already read its scale by
    // then.
    Data.size = data.size;
    Data.patchSize = data.patchSize;
    Data.patchCount = data.patchCount;
    Data.maxLOD = data.maxLOD;
    Data.scale = data.scale;
    Data.box = data.box;
    Data.textureScale1 = data.textureScale1;
    Data.textureScale2 = data.textureScale2;
    Data.patchBoxes.swap(data.patchBoxes);
    // The vertices go straight into the drawn buffer; Data keeps none of its own.
    Buffer->Vertices.swap(data.vertices);
    data = STerrainNodeData();

    Buffer->BoundingBox = Data.box;
    // The vertices rarely change, while the index list is rewritten whenever a level, a link or
    // the set of visible patches changes.
    Buffer->setHardwareMappingHint(scene::EHM_STATIC, scene::EBT_VERTEX);
    Buffer->setHardwareMappingHint(scene::EHM_DYNAMIC, scene::EBT_INDEX);
    Buffer->Material.MaterialType = video::EMT_DETAIL_MAP;
    Mesh->addMeshBuffer(Buffer);
    Mesh->BoundingBox = Data.box;

    Lods.set_used((u32)(Data.patchCount * Data.patchCount));
    InView.set_used(Lods.size());
    for (u32 k = 0; k < Lods.size(); ++k)
    {
        Lods[k] = 0;
        InView[k] = 1;
    }
    LodDistance.set_used((u32)Data.maxLOD);
    // Thresholds are kept squared, so patch distances need no square root. Patches of 17 samples
    // at scale 20 have a side of 320, which puts the limits of levels 0, 1 and 2 at 640, 1280 and
    // 1920.
    const f64 side = (Data.patchSize - 1) * core::max_(Data.scale.X, Data.scale.Z);
    for (s32 l = 0; l < Data.maxLOD; ++l)
        LodDistance[(u32)l] = (side * (l + 1) * 2.0) * (side * (l + 1) * 2.0);
    Center = Data.box.getCenter();
    // The node tests its patches against the view volume itself. The scene manager's own box
    // test would also be wrong here: the node's scale is in its transformation and already in
    // the box, so the box it tests is scaled twice (and flattened by a vertical scale below 1).
    setAutomaticCulling(scene::EAC_OFF);
}

CHeightMapTerrainNode::~CHeightMapTerrainNode()
{
    // Linked nodes point back at this one without holding a reference, so the links must go before
    // the object does or they would dangle.
    clearNeighbours();
    // The mesh holds its own reference to the buffer; these two drops release the references from
    // new in the constructor.
    Mesh->drop();
    Buffer->drop();
}

f64 CHeightMapTerrainNode::getLODDistance(s32 lod) const
{
    if (lod < 0 || (u32)lod >= LodDistance.size())
        return 0.0;
    return std::sqrt(LodDistance[(u32)lod]);
}

f32 CHeightMapTerrainNode::getLocalHeight(f32 x, f32 z) const
{
    const s32 n = (s32)Data.size;
    if (n < 2 || Data.scale.X == 0.0f || Data.scale.Z == 0.0f)
        return 0.0f;
    const f32 fx = core::clamp(x / Data.scale.X, 0.0f, (f32)(n - 1));
    const f32 fz = core::clamp(z / Data.scale.Z, 0.0f, (f32)(n - 1));
    // A point on the far border belongs to the last cell with a fraction of 1: with n = 129 and
    // scale.X 20, x = 2560 gives fx = 128, cx = 127 and dx = 1. Without the limit, cx + 1 would
    // index past the last vertex row.
    const s32 cx = core::min_((s32)fx, n - 2);
    const s32 cz = core::min_((s32)fz, n - 2);
    const f32 dx = fx - (f32)cx;
    const f32 dz = fz - (f32)cz;
    const core::array<video::S3DVertex2TCoords>& v = Buffer->Vertices;
    // These heights already contain scale.Y, so the result is not scaled again.
    const f32 a = v[(u32)(cx * n + cz)].Pos.Y;
    const f32 b = v[(u32)((cx + 1) * n + cz)].Pos.Y;
    const f32 c = v[(u32)(cx * n + cz + 1)].Pos.Y;
    const f32 d = v[(u32)((cx + 1) * n + cz + 1)].Pos.Y;
    // The two triangles of the cell, cut from (cx, cz) to (cx + 1, cz + 1).
    return dx > dz ? a + (d - b) * dz + (b - a) * dx : a + (d - c) * dx + (c - a) * dz;
}

core::vector3df CHeightMapTerrainNode::standsAt() const
{
    // Under the root (or no parent) the relative position is the absolute one, and it is
    // current at once after setPosition.
    if (!Parent || !Parent->getParent())
        return getPosition();
    // Deeper in the graph the parent's transformation counts too; this value is as recent as the
    // last updateAbsolutePosition.
    return getAbsolutePosition();
}

f32 CHeightMapTerrainNode::getHeightClamped(f32 x, f32 z) const
{
    const core::vector3df p = standsAt();
    if (Data.size < 2)
        return p.Y;
    return getLocalHeight(x - p.X, z - p.Z) + p.Y;
}

f32 CHeightMapTerrainNode::getHeight(f32 x, f32 z) const
{
    if (Data.size < 2)
        return -FLT_MAX;
    const core::vector3df p = standsAt();
    const f32 lx = x - p.X, lz = z - p.Z;
    const f32 ex = (Data.size - 1) * Data.scale.X, ez = (Data.size - 1) * Data.scale.Z;
    // The far border itself still counts as inside: 129 samples at scale 20 reach from 0 to 2560
    // inclusive. Only points beyond it get -FLT_MAX.
    if (lx < 0.0f || lz < 0.0f || lx > ex || lz > ez)
        return -FLT_MAX;
    return getLocalHeight(lx, lz) + p.Y;
}

const core::aabbox3d<f32>& CHeightMapTerrainNode::getBoundingBox(s32 patchX, s32 patchZ) const
{
    // An invalid patch gets the box of the whole node. Either way the reference points into the
    // node's own data and ends with the node.
    if (patchX < 0 || patchZ < 0 || patchX >= Data.patchCount || patchZ >= Data.patchCount)
        return Data.box;
    return Data.patchBoxes[(u32)(patchX * Data.patchCount + patchZ)];
}

bool CHeightMapTerrainNode::overrideLODDistance(s32 LOD, f64 newDistance)
{
    if (LOD < 0 || (u32)LOD >= LodDistance.size())
        return false;
    // Squared like the constructor's values. ForceUpdate makes the next registration with an
    // active camera choose the levels again even if that camera stands still.
    LodDistance[(u32)LOD] = newDistance * newDistance;
    ForceUpdate = true;
    return true;
}

void CHeightMapTerrainNode::scaleTexture(f32 scale, f32 scale2)
{
    if (applyTextureScale(Data, Buffer->Vertices, scale, scale2))
        Buffer->setDirty(scene::EBT_VERTEX);
}

namespace
{
ETerrainNodeSide opposite(ETerrainNodeSide side)
{
    // Flipping the lowest bit pairs 0 with 1 and 2 with 3, so the enum must number opposite sides
    // as such pairs.
    return (ETerrainNodeSide)((s32)side ^ 1);
}
} // namespace

void CHeightMapTerrainNode::setNeighbour(ETerrainNodeSide side, CHeightMapTerrainNode* other)
{
    // Links are kept on both ends: if B is this node's neighbour on one side, this node is B's on
    // the opposite side. Linking A to C therefore also cuts A's old partner and C's old partner
    // loose. Every node touched is marked dirty, as its border may need different triangles. The
    // unsigned comparison refuses negative sides too.
    if ((u32)side >= ETNS_COUNT || other == this)
        return;
    CHeightMapTerrainNode* old = Neighbours[side];
    if (old == other)
        return;
    if (old)
    {
        old->Neighbours[opposite(side)] = nullptr;
        old->IndicesDirty = true;
    }
    Neighbours[side] = other;
    IndicesDirty = true;
    if (other)
    {
        CHeightMapTerrainNode* otherOld = other->Neighbours[opposite(side)];
        if (otherOld && otherOld != this)
        {
            otherOld->Neighbours[side] = nullptr;
            otherOld->IndicesDirty = true;
        }
        other->Neighbours[opposite(side)] = this;
        other->IndicesDirty = true;
    }
}

CHeightMapTerrainNode* CHeightMapTerrainNode::getNeighbour(ETerrainNodeSide side) const
{
    return (u32)side < ETNS_COUNT ? Neighbours[side] : nullptr;
}

void CHeightMapTerrainNode::clearNeighbours()
{
    // Going through setNeighbour clears the far end of each link as well.
    for (s32 k = 0; k < ETNS_COUNT; ++k)
        if (Neighbours[k])
            setNeighbour((ETerrainNodeSide)k, nullptr);
}

const CHeightMapTerrainNode* CHeightMapTerrainNode::stitchable(ETerrainNodeSide side) const
{
    // levelAt indexes the neighbour's Lods with this node's patch count, so only a node of the
    // same layout qualifies; any other is treated as no neighbour.
    const CHeightMapTerrainNode* n = Neighbours[side];
    if (!n || n->Data.size != Data.size || n->Data.patchSize != Data.patchSize ||
        n->Data.patchCount != Data.patchCount || n->Lods.size() != Lods.size())
        return nullptr;
    return n;
}

s32 CHeightMapTerrainNode::levelAt(s32 x, s32 z, s32 own) const
{
    // Accepts patch positions one step outside the node and wraps them onto the linked node: with
    // 8 patches per side, (-1, 3) reads patch (7, 3) of the minus-x neighbour.
    const s32 pc = Data.patchCount;
    const CHeightMapTerrainNode* n = nullptr;
    if (x < 0)
        n = stitchable(ETNS_MINUS_X), x = pc - 1;
    else if (x >= pc)
        n = stitchable(ETNS_PLUS_X), x = 0;
    else if (z < 0)
        n = stitchable(ETNS_MINUS_Z), z = pc - 1;
    else if (z >= pc)
        n = stitchable(ETNS_PLUS_Z), z = 0;
    else
        return Lods[(u32)(x * pc + z)];
    // Without a usable neighbour, or diagonally past a corner, the caller's own level comes back,
    // which leaves that border unstitched.
    if (!n || z < 0 || z >= pc || x < 0 || x >= pc)
        return own;
    return n->Lods[(u32)(x * pc + z)];
}

void CHeightMapTerrainNode::touchNeighboursOf(s32 k)
{
    // Only patches on the node's edge matter to other nodes. A corner patch marks up to two
    // neighbours, and the single patch of a one-patch node up to four.
    const s32 pc = Data.patchCount;
    const s32 px = k / pc, pz = k % pc;
    if (px == 0 && Neighbours[ETNS_MINUS_X])
        Neighbours[ETNS_MINUS_X]->IndicesDirty = true;
    if (px == pc - 1 && Neighbours[ETNS_PLUS_X])
        Neighbours[ETNS_PLUS_X]->IndicesDirty = true;
    if (pz == 0 && Neighbours[ETNS_MINUS_Z])
        Neighbours[ETNS_MINUS_Z]->IndicesDirty = true;
    if (pz == pc - 1 && Neighbours[ETNS_PLUS_Z])
        Neighbours[ETNS_PLUS_Z]->IndicesDirty = true;
}

bool CHeightMapTerrainNode::cullPatches(const scene::ICameraSceneNode* camera)
{
    // Without a camera or view volume every patch counts as visible.
    const scene::SViewFrustum* frustum = camera ? camera->getViewFrustum() : nullptr;
    const core::matrix4 m = drawMatrix();
    bool changed = false;
    for (u32 k = 0; k < InView.size(); ++k)
    {
        u8 in = 1;
        if (frustum)
        {
            core::aabbox3df box = Data.patchBoxes[k];
            // The planes are in world space and the patch boxes in node space. The transformed box
            // encloses the rotated one, so it can only be too large: a patch may be kept
            // needlessly, but none in view is lost.
            m.transformBoxEx(box);
            core::vector3df edges[8];
            box.getEdges(edges);
            // Out of view when all eight corners lie outside one plane of the volume.
            for (u32 p = 0; p < scene::SViewFrustum::VF_PLANE_COUNT && in; ++p)
            {
                bool allOutside = true;
                for (u32 e = 0; e < 8; ++e)
                    if (frustum->planes[p].classifyPointRelation(edges[e]) != core::ISREL3D_FRONT)
                    {
                        allOutside = false;
                        break;
                    }
                if (allOutside)
                    in = 0;
            }
        }
        if (InView[k] != in)
        {
            InView[k] = in;
            changed = true;
        }
    }
    return changed;
}

void CHeightMapTerrainNode::appendPatchIndices(core::array<u16>& out, s32 px, s32 pz, s32 lod,
                                               bool stitch) const
{
    const s32 n = (s32)Data.size;
    const s32 span = Data.patchSize - 1;
    const s32 step = 1 << core::clamp(lod, 0, Data.maxLOD - 1);
    // With stitch off, the neighbours' levels are ignored and the patch's own level stands in for
    // them.
    auto neighbourLevel = [&](s32 x, s32 z) {
        return stitch ? core::clamp(levelAt(x, z, lod), 0, Data.maxLOD - 1) : lod;
    };
    // A border next to a coarser neighbour (in this node or a linked one) uses the
    // neighbour's step along it.
    const s32 left = 1 << core::max_(lod, neighbourLevel(px - 1, pz));
    // Taking the larger level means that only the finer side of a border adapts; the coarser patch
    // keeps its regular grid.
    const s32 right = 1 << core::max_(lod, neighbourLevel(px + 1, pz));
    const s32 top = 1 << core::max_(lod, neighbourLevel(px, pz - 1));
    const s32 bottom = 1 << core::max_(lod, neighbourLevel(px, pz + 1));
    const s32 x0 = px * span, z0 = pz * span;
    // With step 2 next to a neighbour of step 8, border points 2, 4 and 6 all move to 0 while 8
    // stays, so both patches use the same border vertices and no crack opens. Patch corners never
    // move, because the steps are powers of two that divide span.
    auto index = [&](s32 x, s32 z) -> u16 {
        // x, z patch-local; snap along a stitched border.
        if (x == 0 && left > step)
            z = z / left * left;
        else if (x == span && right > step)
            z = z / right * right;
        if (z == 0 && top > step)
            x = x / top * top;
        else if (z == span && bottom > step)
            x = x / bottom * bottom;
        return (u16)((x0 + x) * n + (z0 + z));
    };
    for (s32 x = 0; x < span; x += step)
        for (s32 z = 0; z < span; z += step)
        {
            const u16 a = index(x, z), b = index(x + step, z);
            const u16 c = index(x, z + step), d = index(x + step, z + step);
            // Snapping can make two corners coincide, and such empty triangles are left out. With
            // step 2 and left 4, the cell at (0, 0) has a equal to c and keeps only its second
            // triangle; the next cell's first triangle then spans the border from 0 to 4. The
            // diagonal runs from a to d, matching the cells in getLocalHeight.
            if (a != c && c != d && a != d)
            {
                out.push_back(a);
                out.push_back(c);
                out.push_back(d);
            }
            if (a != d && d != b && a != b)
            {
                out.push_back(a);
                out.push_back(d);
                out.push_back(b);
            }
        }
}

void CHeightMapTerrainNode::rebuildIndices()
{
    core::array<u16>& indices = Buffer->Indices;
    // Only the count is reset here; patches out of view add nothing, so the list can end up empty.
    indices.set_used(0);
    const s32 pc = Data.patchCount;
    for (s32 px = 0; px < pc; ++px)
        for (s32 pz = 0; pz < pc; ++pz)
            if (InView[(u32)(px * pc + pz)])
                appendPatchIndices(indices, px, pz, Lods[(u32)(px * pc + pz)], true);
    // Tells the driver to upload the changed indices again; the vertices stay as they are.
    Buffer->setDirty(scene::EBT_INDEX);
    IndicesDirty = false;
}

core::matrix4 CHeightMapTerrainNode::drawMatrix() const
{
    // The scale is in the vertices: position and rotation only.
    core::matrix4 m;
    m.setRotationDegrees(getRotation());
    m.setTranslation(getAbsolutePosition());
    return m;
}

void CHeightMapTerrainNode::OnRegisterSceneNode()
{
    // Returning here also skips the base call at the end, so children are not registered either.
    if (!IsVisible || Data.size < 2 || !SceneManager)
        return;
    scene::ICameraSceneNode* camera = SceneManager->getActiveCamera();
    if (camera)
    {
        const core::vector3df cam = camera->getAbsolutePosition();
        const core::vector3df rot = camera->getRotation();
        // Levels are chosen again only after a noticeable move or turn. The last camera state is
        // stored only then, so many small moves add up until they pass the limit.
        if (ForceUpdate || cam.getDistanceFromSQ(LastCamera) > MovementDelta * MovementDelta ||
            rot.getDistanceFrom(LastCameraRotation) > RotationDelta)
        {
            LastCamera = cam;
            LastCameraRotation = rot;
            ForceUpdate = false;
            // The patch boxes are in node space, so the camera is brought there once instead of
            // moving every box into the world.
            core::matrix4 inverse;
            drawMatrix().getInverse(inverse);
            core::vector3df local = cam;
            inverse.transformVect(local);
            const s32 pc = Data.patchCount;
            for (s32 k = 0; k < pc * pc; ++k)
            {
                const f64 d = Data.patchBoxes[(u32)k].getCenter().getDistanceFromSQ(local);
                // The coarsest level is the fallback, so its own threshold is never consulted.
                // With four levels and limits of 640, 1280 and 1920, a patch 1000 away gets level
                // 1 and one 2500 away gets level 3.
                s32 lod = Data.maxLOD - 1;
                for (s32 l = 0; l < Data.maxLOD - 1; ++l)
                    if (d <= LodDistance[(u32)l])
                    {
                        lod = l;
                        break;
                    }
                if (Lods[(u32)k] != lod)
                {
                    Lods[(u32)k] = lod;
                    IndicesDirty = true;
                    // A linked node stitches against this level, so its index list is out of date
                    // as well.
                    touchNeighboursOf(k);
                }
            }
        }
        // The view turns without the camera moving: the view test runs every frame.
        if (cullPatches(camera))
            IndicesDirty = true;
    }
    if (IndicesDirty)
        rebuildIndices();
    if (!Buffer->Indices.empty())  // else nothing of the node is in view
        SceneManager->registerNodeForRendering(this);
    // The base class passes the registration on to the children, even when no patch of this node
    // is in view.
    ISceneNode::OnRegisterSceneNode();
}

void CHeightMapTerrainNode::render()
{
    if (!SceneManager)
        return;
    // A neighbour registered after this node may have changed a level along the shared border.
    if (IndicesDirty)
        rebuildIndices();
    if (Buffer->Indices.empty())
        return;
    video::IVideoDriver* driver = SceneManager->getVideoDriver();
    if (!driver)
        return;
    driver->setTransform(video::ETS_WORLD, drawMatrix());
    driver->setMaterial(Buffer->Material);
    driver->drawMeshBuffer(Buffer);
    if (DebugDataVisible & scene::EDS_BBOX)
    {
        video::SMaterial m;
        m.Lighting = false;
        driver->setMaterial(m);
        // Drawn under the world transformation set above, which fits because the box is in the
        // same scaled node space as the vertices.
        driver->draw3DBox(Data.box, video::SColor(255, 255, 255, 255));
    }
}

void CHeightMapTerrainNode::getMeshBufferForLOD(scene::IDynamicMeshBuffer& mb, s32 LOD) const
{
    // The types must be set before filling: push_back takes a plain vertex reference and the
    // buffer's type decides how much is copied, so the second texture coordinates depend on it.
    mb.getVertexBuffer().setType(video::EVT_2TCOORDS);
    mb.getVertexBuffer().set_used(0);
    mb.getIndexBuffer().setType(video::EIT_16BIT);
    mb.getIndexBuffer().set_used(0);
    for (u32 k = 0; k < Buffer->Vertices.size(); ++k)
        mb.getVertexBuffer().push_back(Buffer->Vertices[k]);
    core::array<u16> indices;
    // Covers the whole node, including patches out of view, and leaves the node's own index list
    // and levels untouched.
    for (s32 px = 0; px < Data.patchCount; ++px)
        for (s32 pz = 0; pz < Data.patchCount; ++pz)
            appendPatchIndices(indices, px, pz, LOD, false);
    for (u32 k = 0; k < indices.size(); ++k)
        mb.getIndexBuffer().push_back(indices[k]);
    mb.recalculateBoundingBox();
}

s32 CHeightMapTerrainNode::getIndicesForPatch(core::array<u32>& indices, s32 patchX, s32 patchZ,
                                              s32 LOD)
{
    // An invalid patch returns -1 with the list emptied. A negative LOD means the patch's current
    // level. The indices refer to the node's full vertex array and are not stitched: a patch of 17
    // gives 16 x 16 x 6 = 1536 at level 0 and 96 at level 2.
    indices.set_used(0);
    if (patchX < 0 || patchZ < 0 || patchX >= Data.patchCount || patchZ >= Data.patchCount)
        return -1;
    if (LOD < 0)
        LOD = Lods[(u32)(patchX * Data.patchCount + patchZ)];
    core::array<u16> list;
    appendPatchIndices(list, patchX, patchZ, LOD, false);
    for (u32 k = 0; k < list.size(); ++k)
        indices.push_back(list[k]);
    return (s32)list.size();
}

s32 CHeightMapTerrainNode::getCurrentLODOfPatches(core::array<s32>& LODs) const
{
    // Patch (x, z) stands at x times the patch count per side plus z.
    LODs = Lods;
    return (s32)Lods.size();
}

void CHeightMapTerrainNode::setLODOfPatch(s32 patchX, s32 patchZ, s32 LOD)
{
    if (patchX < 0 || patchZ < 0 || patchX >= Data.patchCount || patchZ >= Data.patchCount)
        return;
    const s32 k = patchX * Data.patchCount + patchZ;
    // The level holds only until OnRegisterSceneNode next chooses levels from the camera, which
    // replaces it.
    Lods[(u32)k] = core::clamp(LOD, 0, Data.maxLOD - 1);
    touchNeighboursOf(k);
    // This node's list is renewed at once, while linked nodes are only marked and rebuild when
    // they next register or render.
    rebuildIndices();
}
