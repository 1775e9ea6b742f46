/*
 * Reads a tree design from XML and grows bark meshes and leaf lists from it with seeded random
 * numbers. loadFromXML must succeed first; until then getTree and generateTree return null.
 * generateTree grows the trunk and then one level after another: growBranch lays out an axis,
 * addTube turns it into triangles, and sampleBranch finds where children and leaves sit on it. One
 * TreeRandom serves the whole tree, so adding, removing or moving a draw changes what follows it
 * for a given seed. getTree caches trees by seed, and loadFromXML empties that cache.
 */
#include "CTreeGenerator.h"

#include <cmath>
#include <cstdio>
#include <cwchar>

using namespace irr;

namespace
{
//! Small deterministic generator, so a seed gives the same tree on every platform and run.
class TreeRandom
{
public:
    explicit TreeRandom(s32 seed) : State((u32)seed * 2654435761u ^ 0x9E3779B9u)
    {
        // The xor-shifts in next turn zero into zero, so a zero state would return 0 for ever.
        if (State == 0)
            State = 0x6C078965u;
    }
    //! Uniform in [0, 1).
    f32 next()
    {
        State ^= State << 13;
        State ^= State >> 17;
        State ^= State << 5;
        // The top 24 bits fit a float exactly, so the largest result is 16777215 / 16777216 and
        // rounding never makes it 1.
        return (f32)(State >> 8) / 16777216.0f;
    }
    //! Uniform in [-1, 1).
    f32 signedNext() { return next() * 2.0f - 1.0f; }

private:
    u32 State;
};

//! One branch while the tree grows: its axis points and radii.
struct Branch
{
    core::array<core::vector3df> Points;
    // One unit vector per point, at right angles to the piece that starts there (for the last
    // point, the piece that ends there). addTube starts each ring of vertices in this direction.
    core::array<core::vector3df> Sides;
    core::array<f32> Radii;
    f32 Length = 0.0f;
    u32 Level = 0;
};

//! A unit vector perpendicular to v.
core::vector3df perpendicular(const core::vector3df& v)
{
    // Crossing with a nearly parallel axis would give a very short vector, so steep vectors use x
    // instead of y: (0, 1, 0) gives (0, 0, -1).
    const core::vector3df axis = fabsf(v.Y) < 0.9f ? core::vector3df(0, 1, 0)
                                                   : core::vector3df(1, 0, 0);
    return v.crossProduct(axis).normalize();
}

//! v turned by degrees around the unit axis.
core::vector3df rotateAround(const core::vector3df& v, const core::vector3df& axis, f32 degrees)
{
    const f32 a = degrees * core::DEGTORAD;
    const f32 c = cosf(a), s = sinf(a);
    // Rodrigues' rotation formula; it holds only for a unit axis.
    return v * c + axis.crossProduct(v) * s + axis * (axis.dotProduct(v) * (1.0f - c));
}

//! Point, side vector and radius at fraction t of a branch.
void sampleBranch(const Branch& b, f32 t, core::vector3df& point, core::vector3df& dir,
                  core::vector3df& side, f32& radius)
{
    const u32 n = b.Points.size() - 1;
    const f32 f = core::clamp(t, 0.0f, 1.0f) * (f32)n;
    // At t = 1 the index would be one past the last piece, so it is held at n - 1 and u becomes 1.
    // With three pieces, t = 0.5 gives f = 1.5: halfway along piece 1.
    const u32 k = core::min_((u32)f, n - 1);
    const f32 u = f - (f32)k;
    // getInterpolated weighs the vector it is called on by its argument, hence 1 - u.
    point = b.Points[k].getInterpolated(b.Points[k + 1], 1.0f - u);
    dir = (b.Points[k + 1] - b.Points[k]).normalize();
    side = b.Sides[k];
    radius = b.Radii[k] + (b.Radii[k + 1] - b.Radii[k]) * u;
}

//! Grows the axis of a branch from its foot along dir.
void growBranch(Branch& b, const STreeLevelParams& p, const core::vector3df& foot,
                core::vector3df dir, f32 length, f32 radius, TreeRandom& rnd)
{
    // There must be at least one segment: n is a divisor below, and the side vectors read
    // Points[1].
    const u32 n = p.Segments;
    b.Length = length;
    b.Points.push_back(foot);
    b.Radii.push_back(radius);
    const f32 step = length / (f32)n;
    core::vector3df pos = foot;
    const core::vector3df down(0, -1, 0);
    for (u32 k = 0; k < n; ++k)
    {
        // The piece is laid before the bend, so the first one follows dir exactly and the bend
        // after the last one moves no point.
        pos += dir * step;
        b.Points.push_back(pos);
        // A foot radius of 0.35 with taper 0.8 over 6 pieces gives 0.21 after three pieces and
        // 0.07 at the tip.
        b.Radii.push_back(radius * (1.0f - p.Taper * (f32)(k + 1) / (f32)n));
        // Random bend, then the pull towards the ground (or the sky).
        core::vector3df axis = perpendicular(dir);
        axis = rotateAround(axis, dir, rnd.next() * 360.0f);
        dir = rotateAround(dir, axis, rnd.signedNext() * p.Curve).normalize();
        if (p.Droop != 0.0f)
        {
            core::vector3df bendAxis = dir.crossProduct(down);
            // A branch pointing straight up or down has no bend axis and keeps its direction.
            if (bendAxis.getLengthSQ() > 1e-6f)
            {
                bendAxis.normalize();
                // Rounding can push the dot product just past 1, where acosf would return NaN.
                const f32 toDown = acosf(core::clamp(dir.dotProduct(down), -1.0f, 1.0f)) *
                                   core::RADTODEG;
                // The limit stops the bend at the vertical. At 10 degrees from down, a droop of 30
                // turns by only 10; at 120 degrees from down, a droop of -90 turns by -60, to
                // straight up.
                const f32 angle = p.Droop > 0.0f ? core::min_(p.Droop, toDown)
                                                 : core::max_(p.Droop, toDown - 180.0f);
                dir = rotateAround(dir, bendAxis, angle).normalize();
            }
        }
    }
    // Ring frames carried along the axis, so the tube does not twist.
    core::vector3df side = perpendicular((b.Points[1] - b.Points[0]).normalize());
    for (u32 k = 0; k <= n; ++k)
    {
        const core::vector3df d =
            k < n ? (b.Points[k + 1] - b.Points[k]) : (b.Points[k] - b.Points[k - 1]);
        core::vector3df axisDir = d;
        axisDir.normalize();
        // Removing the part along the new piece keeps the side as close as possible to the
        // previous ring's. If nothing is left, a new one is chosen.
        side -= axisDir * side.dotProduct(axisDir);
        if (side.getLengthSQ() < 1e-8f)
            side = perpendicular(axisDir);
        side.normalize();
        b.Sides.push_back(side);
    }
}

u32 tubeVertexCount(const STreeLevelParams& p)
{
    // Each ring repeats its first vertex for the texture seam, so 6 segments and 8 sides take 7 *
    // 9 = 63. This must match what addTube appends, because the buffer and tree limits both count
    // with it.
    return (p.Segments + 1) * (p.Sides + 1);
}

//! Appends the tube of a branch to the mesh, opening a new buffer when the current one is full.
void addTube(scene::SMesh* mesh, const Branch& b, const STreeLevelParams& p)
{
    const u32 needed = tubeVertexCount(p);
    scene::SMeshBuffer* mb = mesh->getMeshBufferCount() > 0
                                 ? (scene::SMeshBuffer*)mesh->getMeshBuffer(mesh->getMeshBufferCount() - 1)
                                 : 0;
    // The largest tube readLevel allows has 33 * 33 = 1089 vertices and fits an empty buffer, so a
    // tube is never split.
    if (!mb || mb->Vertices.size() + needed > CTreeGenerator::MAX_BUFFER_VERTICES)
    {
        mb = new scene::SMeshBuffer();
        mesh->addMeshBuffer(mb);
        // The mesh took its own reference in addMeshBuffer and now owns the buffer alone.
        mb->drop();
    }
    const u32 first = mb->Vertices.size();
    const u32 sides = p.Sides;
    // The texture repeats once per foot circumference along the branch: for length 8 and radius
    // 0.35, v runs to about 3.64. The lower limit prevents a division by zero at radius 0.
    const f32 circumference = core::max_(2.0f * core::PI * b.Radii[0], 0.01f);
    for (u32 k = 0; k < b.Points.size(); ++k)
    {
        const core::vector3df d = k + 1 < b.Points.size() ? b.Points[k + 1] - b.Points[k]
                                                          : b.Points[k] - b.Points[k - 1];
        core::vector3df dir = d;
        dir.normalize();
        const core::vector3df s = b.Sides[k];
        const core::vector3df t = dir.crossProduct(s);
        const f32 v = b.Length * (f32)k / (f32)(b.Points.size() - 1) / circumference;
        for (u32 j = 0; j <= sides; ++j)
        {
            const f32 a = 2.0f * core::PI * (f32)j / (f32)sides;
            const core::vector3df radial = s * cosf(a) + t * sinf(a);
            mb->Vertices.push_back(video::S3DVertex(b.Points[k] + radial * b.Radii[k], radial,
                                                    video::SColor(255, 255, 255, 255),
                                                    core::vector2df((f32)j / (f32)sides, v)));
        }
    }
    for (u32 k = 0; k + 1 < b.Points.size(); ++k)
    {
        for (u32 j = 0; j < sides; ++j)
        {
            // i0 and i1 are neighbours on ring k, i2 and i3 their counterparts on the next ring.
            // With 8 sides the first quad of a buffer is 0, 9, 1 and 1, 9, 10. The casts lose
            // nothing, as a buffer holds at most 65535 vertices.
            const u16 i0 = (u16)(first + k * (sides + 1) + j);
            const u16 i1 = (u16)(i0 + 1);
            const u16 i2 = (u16)(i0 + sides + 1);
            const u16 i3 = (u16)(i2 + 1);
            mb->Indices.push_back(i0);
            mb->Indices.push_back(i2);
            mb->Indices.push_back(i1);
            mb->Indices.push_back(i1);
            mb->Indices.push_back(i2);
            mb->Indices.push_back(i3);
        }
    }
}

//! The attribute as a number; false when it is missing or not a number.
bool attrNumber(io::IXMLReader* r, const wchar_t* name, f32& out)
{
    // A missing attribute would read as 0, so it is caught here to let the caller's fallback
    // apply.
    if (!r->getAttributeValue(name))
        return false;
    out = r->getAttributeValueAsFloat(name);
    return out == out;
}

f32 attrFloat(io::IXMLReader* r, const wchar_t* name, f32 fallback, f32 lo, f32 hi)
{
    f32 f = 0.0f;
    return attrNumber(r, name, f) ? core::clamp(f, lo, hi) : fallback;
}

u32 attrCount(io::IXMLReader* r, const wchar_t* name, u32 fallback, u32 lo, u32 hi)
{
    f32 f = 0.0f;
    // The clamp must precede the cast, as a negative or huge float has no defined u32 value.
    // Fractions are cut off: 5.9 gives 5.
    return attrNumber(r, name, f) ? (u32)core::clamp(f, (f32)lo, (f32)hi) : fallback;
}

void readLevel(io::IXMLReader* r, STreeLevelParams& p, bool trunk)
{
    // A trunk's length and radius are in units, a branch's are factors of its parent's, hence the
    // separate limits.
    const f32 maxLength = trunk ? 1000.0f : 4.0f;
    const f32 maxRadius = trunk ? 100.0f : 2.0f;
    p.Count = attrCount(r, L"count", p.Count, 0, 200);
    p.Start = attrFloat(r, L"start", p.Start, 0.0f, 1.0f);
    // The start just read is the lower limit for a given end, so the order of these two lines
    // matters.
    p.End = attrFloat(r, L"end", p.End, p.Start, 1.0f);
    p.Angle = attrFloat(r, L"angle", p.Angle, -180.0f, 180.0f);
    p.AngleSpread = attrFloat(r, L"angleSpread", p.AngleSpread, 0.0f, 180.0f);
    p.Twist = attrFloat(r, L"twist", p.Twist, -360.0f, 360.0f);
    p.Length = attrFloat(r, L"length", p.Length, 0.0f, maxLength);
    // Without lengthEnd the length just read applies along the whole parent.
    p.LengthEnd = attrFloat(r, L"lengthEnd", p.Length, 0.0f, maxLength);
    p.Radius = attrFloat(r, L"radius", p.Radius, 0.0f, maxRadius);
    p.Taper = attrFloat(r, L"taper", p.Taper, 0.0f, 1.0f);
    // Sides and segments are divisors later on, so neither may become 0.
    p.Sides = attrCount(r, L"sides", p.Sides, 3, 32);
    p.Segments = attrCount(r, L"segments", p.Segments, 1, 32);
    p.Curve = attrFloat(r, L"curve", p.Curve, 0.0f, 90.0f);
    p.Droop = attrFloat(r, L"droop", p.Droop, -90.0f, 90.0f);
}

bool nameIs(io::IXMLReader* r, const wchar_t* name)
{
    return r->getNodeName() && wcscmp(r->getNodeName(), name) == 0;
}
} // namespace

STreeMesh::STreeMesh() : Mesh(new scene::SMesh()) {}

STreeMesh::~STreeMesh()
{
    Mesh->drop();
}

CTreeGenerator::CTreeGenerator(scene::ISceneManager* smgr) : SceneManager(smgr) {}

CTreeGenerator::~CTreeGenerator()
{
    clearCache();
}

// Trees are dropped, not deleted, so one that somebody else has grabbed lives on.
void CTreeGenerator::clearCache()
{
    for (core::map<s32, STreeMesh*>::Iterator it = Cache.getIterator(); !it.atEnd(); it++)
        it->getValue()->drop();
    Cache.clear();
}

// The old design and its trees go before the reader is even checked, and HasDesign is set only at
// the end, so a failed load does not bring the old design back.
bool CTreeGenerator::loadFromXML(io::IXMLReader* reader)
{
    clearCache();
    HasDesign = false;
    Trunk = STreeLevelParams();
    Trunk.Length = 8.0f;
    Trunk.Radius = 0.35f;
    Trunk.Taper = 0.8f;
    Trunk.Sides = 8;
    Trunk.Segments = 6;
    Trunk.Curve = 4.0f;
    Levels.clear();
    Leaves = STreeLeafParams();
    if (!reader)
        return false;

    bool inTree = false, sawTree = false, sawTrunk = false;
    while (reader->read())
    {
        if (reader->getNodeType() == io::EXN_ELEMENT_END && nameIs(reader, L"tree"))
            inTree = false;
        if (reader->getNodeType() != io::EXN_ELEMENT)
            continue;
        if (!inTree)
        {
            if (nameIs(reader, L"tree") && !sawTree)
            {
                // An empty element reports no end, so inTree would stay set and later elements
                // would count as part of the tree.
                inTree = !reader->isEmptyElement();
                sawTree = true;
            }
            continue;
        }
        if (nameIs(reader, L"trunk") && !sawTrunk)
        {
            readLevel(reader, Trunk, true);
            sawTrunk = true;
        }
        else if (nameIs(reader, L"branches"))
        {
            if (Levels.size() >= MAX_LEVELS)
            {
                printf("tree design: more than %u branch levels, the rest ignored\n", MAX_LEVELS);
                continue;
            }
            // Each level starts from the defaults, not from the level before.
            STreeLevelParams p;
            readLevel(reader, p, false);
            Levels.push_back(p);
        }
        else if (nameIs(reader, L"leaves"))
        {
            Leaves.Count = attrCount(reader, L"count", Leaves.Count, 0, 100);
            Leaves.Start = attrFloat(reader, L"start", Leaves.Start, 0.0f, 1.0f);
            Leaves.Width = attrFloat(reader, L"width", Leaves.Width, 0.0f, 100.0f);
            Leaves.Height = attrFloat(reader, L"height", Leaves.Height, 0.0f, 100.0f);
            Leaves.SizeSpread = attrFloat(reader, L"sizeSpread", Leaves.SizeSpread, 0.0f, 1.0f);
            Leaves.Spread = attrFloat(reader, L"spread", Leaves.Spread, 0.0f, 100.0f);
            if (const wchar_t* c = reader->getAttributeValue(L"color"))
            {
                unsigned long v = 0;
                wchar_t* end = 0;
                v = wcstoul(c, &end, 16);
                // When no digit was read, end equals c and the default colour stays. Alpha has to
                // be written out: 00ff00 is green with alpha 0.
                if (end && end != c)
                    Leaves.Color = video::SColor((u32)v);
            }
        }
    }
    if (!sawTree || !sawTrunk)
    {
        printf("tree design: %s\n", sawTree ? "no <trunk> in <tree>" : "no <tree> element");
        return false;
    }
    HasDesign = true;
    return true;
}

// The cache owns the reference that generateTree returns, and the caller gets a bare pointer. A
// later loadFromXML drops the tree too, so a caller that keeps it across one must grab it.
STreeMesh* CTreeGenerator::getTree(s32 seed)
{
    if (!HasDesign)
        return 0;
    core::map<s32, STreeMesh*>::Node* n = Cache.find(seed);
    if (n)
        return n->getValue();
    STreeMesh* tree = generateTree(seed);
    Cache.insert(seed, tree);
    return tree;
}

STreeMesh* CTreeGenerator::generateTree(s32 seed) const
{
    if (!HasDesign)
        return 0;
    TreeRandom rnd(seed);
    STreeMesh* tree = new STreeMesh();
    u32 vertices = 0;

    // Breadth first: the trunk, then every branch of level 1, and so on; a level's branches
    // are kept until their children have been made.
    core::array<Branch*> current;
    Branch* trunk = new Branch();
    growBranch(*trunk, Trunk, core::vector3df(0, 0, 0), core::vector3df(0, 1, 0), Trunk.Length,
               Trunk.Radius, rnd);
    addTube(tree->Mesh, *trunk, Trunk);
    vertices += tubeVertexCount(Trunk);
    tree->BranchCount = 1;
    current.push_back(trunk);

    bool full = false;
    for (u32 level = 0; level < Levels.size() && !full; ++level)
    {
        const STreeLevelParams& p = Levels[level];
        core::array<Branch*> next;
        for (u32 bi = 0; bi < current.size() && !full; ++bi)
        {
            const Branch& parent = *current[bi];
            f32 azimuth = rnd.next() * 360.0f;
            for (u32 c = 0; c < p.Count; ++c)
            {
                // Checking before the tube is made keeps the tree within the limit. Children
                // already made still become the last level and carry the leaves; deeper levels are
                // not started.
                if (vertices + tubeVertexCount(p) > MAX_TREE_VERTICES)
                {
                    full = true;
                    break;
                }
                const f32 slot = (p.End - p.Start) / (f32)p.Count;
                // Jitter keeps each child between 0.1 and 0.9 of its own slot, so neighbours never
                // swap places. With 12 children from 0.3 to 0.95, the first lies between about
                // 0.305 and 0.349.
                const f32 t = core::clamp(p.Start + slot * ((f32)c + 0.5f + 0.4f * rnd.signedNext()),
                                          p.Start, p.End);
                core::vector3df point, dir, side;
                f32 radius;
                sampleBranch(parent, t, point, dir, side, radius);
                azimuth += p.Twist + rnd.signedNext() * 15.0f;
                const core::vector3df radial = rotateAround(side, dir, azimuth);
                const f32 lean = p.Angle + rnd.signedNext() * p.AngleSpread;
                // A lean of 0 continues along the parent and 90 points straight out from it.
                const core::vector3df childDir =
                    (dir * cosf(lean * core::DEGTORAD) + radial * sinf(lean * core::DEGTORAD))
                        .normalize();
                const f32 along = p.End > p.Start ? (t - p.Start) / (p.End - p.Start) : 0.0f;
                // With length 0.5 and lengthEnd 0.2, a child halfway has factor 0.35: 2.8 units on
                // a parent of 8, before the 15 percent variation.
                const f32 factor = p.Length + (p.LengthEnd - p.Length) * along;
                const f32 length = parent.Length * factor * (1.0f + 0.15f * rnd.signedNext());
                if (length <= 0.001f)
                    continue;
                Branch* child = new Branch();
                child->Level = level + 1;
                growBranch(*child, p, point, childDir, length, radius * p.Radius, rnd);
                addTube(tree->Mesh, *child, p);
                vertices += tubeVertexCount(p);
                ++tree->BranchCount;
                next.push_back(child);
            }
        }
        // A level that grew nothing leaves the leaves on the level before.
        if (next.empty())
            break;
        for (u32 i = 0; i < current.size(); ++i)
            delete current[i];
        // Only pointers are copied, so current now owns the children; their parents have just been
        // deleted.
        current = next;
    }

    // Leaves on the last level built.
    for (u32 bi = 0; bi < current.size(); ++bi)
    {
        // Leaves draw their numbers after all branches, so changing the leaf settings does not
        // alter the bark of a seed.
        for (u32 l = 0; l < Leaves.Count; ++l)
        {
            const f32 t = Leaves.Start + (1.0f - Leaves.Start) * rnd.next();
            core::vector3df point, dir, side;
            f32 radius;
            sampleBranch(*current[bi], t, point, dir, side, radius);
            core::vector3df off(rnd.signedNext(), rnd.signedNext(), rnd.signedNext());
            // Offsets outside the unit ball are pulled onto its surface, so a leaf's centre is at
            // most Spread away from the axis point.
            if (off.getLengthSQ() > 1.0f)
                off.normalize();
            STreeLeaf leaf;
            leaf.Position = point + off * Leaves.Spread;
            // One factor for width and height keeps the proportions: a SizeSpread of 0.2 gives 0.8
            // to 1.2 times the size.
            const f32 k = 1.0f + Leaves.SizeSpread * rnd.signedNext();
            leaf.Size = core::dimension2df(Leaves.Width * k, Leaves.Height * k);
            leaf.Roll = rnd.next() * 360.0f;
            leaf.Color = Leaves.Color;
            tree->Leaves.push_back(leaf);
        }
    }
    // These are the branches of the last level built, or the trunk alone when no level grew.
    for (u32 i = 0; i < current.size(); ++i)
        delete current[i];

    // The mesh merges its box from those of its buffers, so theirs must be computed first. The
    // leaves are not included.
    for (u32 i = 0; i < tree->Mesh->getMeshBufferCount(); ++i)
        tree->Mesh->getMeshBuffer(i)->recalculateBoundingBox();
    tree->Mesh->recalculateBoundingBox();
    return tree;
}
