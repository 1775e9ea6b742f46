// The tree generator kit: branching trees built from XML tree designs.
//
// A CTreeGenerator holds one tree design, read from XML through the engine's XML reader
// (format below), and builds tree meshes from it: a trunk, up to four levels of branches and the
// leaves on the last level. The same seed always gives the same tree; the generator keeps the
// trees it built, so every CTreeSceneNode set up with the same seed shares one mesh. The object
// pools of the stage world make one generator per tree type, set up their tree nodes from it
// and delete it at shutdown. The kit knows nothing of the game.
//
// Tree design format (all attributes optional unless said; lengths in engine units, angles in
// degrees; unknown elements and attributes are ignored):
//
//   <tree>
//     <trunk length="8" radius="0.35" taper="0.8" sides="8" segments="6" curve="4"
//            droop="0"/>                                         required, once
//     <branches count="12" start="0.3" end="0.95" angle="60" angleSpread="10" twist="137.5"
//               length="0.5" lengthEnd="0.2" radius="0.5" taper="0.7" sides="5"
//               segments="3" curve="8" droop="5"/>               0 to 4 times, one per level
//     <leaves count="10" start="0.4" width="1.5" height="1.5" sizeSpread="0.2" spread="0.4"
//             color="ffffffff"/>                                 optional
//   </tree>
//
// - trunk: a tube of `segments` straight pieces with `sides` sides (3 to 32), from radius
//   `radius` at the foot to radius x (1 - `taper`) at the top, standing up along +y; each piece
//   turns by up to `curve` degrees at random, and `droop` bends it towards the ground by that many
//   degrees per piece (negative: towards the sky).
// - branches: each element is one level; every branch of the level before (the trunk for the
//   first) gets `count` (0 to 200) children, spread evenly (with a little jitter) from the
//   fraction `start` to `end` of its length, each turned `twist` degrees further around it than
//   the one before, leaning `angle` +- `angleSpread` degrees away from it. A child's length is the
//   parent's length times a factor running from `length` at `start` to `lengthEnd` at `end` (a
//   cone for lengthEnd < length); its foot radius is the parent's radius there times `radius`.
//   `taper`, `sides`, `segments`, `curve` and `droop` as for the trunk.
// - leaves: `count` (0 to 100) billboards on every branch of the last level (the trunk when
//   there are no branches), between the fraction `start` and the tip, each up to `spread` units
//   off the branch, `width` x `height` in size varied by +- `sizeSpread` (a fraction), rolled at
//   random, coloured `color` (hexadecimal AARRGGBB).
//
// A design that is not a <tree> with a <trunk> is refused. A tree stops growing branches at
// MAX_TREE_VERTICES vertices; its mesh buffers hold fewer than 65536 vertices each.
#pragma once

#include <irrlicht.h>

//! One leaf of a generated tree: a billboard in the tree's own frame.
struct STreeLeaf
{
    irr::core::vector3df Position;
    irr::core::dimension2df Size;
    irr::f32 Roll = 0.0f;
    irr::video::SColor Color = irr::video::SColor(255, 255, 255, 255);
};

//! A generated tree: the bark mesh (one or more buffers of standard vertices with 16-bit
//! indices) and its leaves. Reference counted; the generator keeps one reference per tree.
class STreeMesh : public irr::IReferenceCounted
{
public:
    STreeMesh();
    ~STreeMesh();

    //! The bark; the tree mesh holds one reference.
    irr::scene::SMesh* Mesh;
    irr::core::array<STreeLeaf> Leaves;
    //! Number of branches built, the trunk included.
    irr::u32 BranchCount = 0;
};

//! One trunk or branch level of a design.
struct STreeLevelParams
{
    irr::u32 Count = 0;
    irr::f32 Start = 0.3f, End = 0.95f;
    irr::f32 Angle = 60.0f, AngleSpread = 10.0f, Twist = 137.5f;
    irr::f32 Length = 0.5f, LengthEnd = 0.5f;
    irr::f32 Radius = 0.5f, Taper = 0.7f;
    irr::u32 Sides = 6, Segments = 3;
    irr::f32 Curve = 5.0f, Droop = 0.0f;
};

//! The leaves of a design.
struct STreeLeafParams
{
    irr::u32 Count = 0;
    irr::f32 Start = 0.4f;
    irr::f32 Width = 1.5f, Height = 1.5f, SizeSpread = 0.2f, Spread = 0.4f;
    irr::video::SColor Color = irr::video::SColor(255, 255, 255, 255);
};

class CTreeGenerator
{
public:
    //! Largest number of branch levels below the trunk.
    static constexpr irr::u32 MAX_LEVELS = 4;
    //! A tree stops adding branches when its vertices would pass this number.
    static constexpr irr::u32 MAX_TREE_VERTICES = 400000;
    //! Largest number of vertices in one mesh buffer of a tree.
    static constexpr irr::u32 MAX_BUFFER_VERTICES = 65535;

    //! smgr may be null; it is kept for the kit's nodes and not used to build meshes.
    explicit CTreeGenerator(irr::scene::ISceneManager* smgr);
    ~CTreeGenerator();

    //! Reads a tree design from reader (the caller keeps and drops it). False when it is not a
    //! valid design; the generator then keeps no design.
    bool loadFromXML(irr::io::IXMLReader* reader);
    //! True when a design has been read.
    bool hasDesign() const { return HasDesign; }

    //! The tree of a seed, built on first use and kept; the caller grabs it to keep it beyond
    //! the generator's life. Null without a design.
    STreeMesh* getTree(irr::s32 seed);
    //! Builds a new tree for seed, not kept; the caller drops it. Null without a design.
    STreeMesh* generateTree(irr::s32 seed) const;

    const STreeLevelParams& getTrunk() const { return Trunk; }
    const irr::core::array<STreeLevelParams>& getLevels() const { return Levels; }
    const STreeLeafParams& getLeaves() const { return Leaves; }

private:
    void clearCache();

    irr::scene::ISceneManager* SceneManager;
    bool HasDesign = false;
    STreeLevelParams Trunk;
    irr::core::array<STreeLevelParams> Levels;
    STreeLeafParams Leaves;
    irr::core::map<irr::s32, STreeMesh*> Cache;
};
