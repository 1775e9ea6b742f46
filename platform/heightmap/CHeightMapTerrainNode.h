// The terrain scene node of the height-map layer, and the plain data it draws.
//
// A terrain node is built in two steps so that the costly part can run on any thread:
// - buildTerrainNodeData (no engine device, no scene graph) reads a square region of a
//   CHeightMap and makes everything the node draws and answers: vertices with positions already
//   scaled, smooth normals (taken across the region's border from the map, so neighbouring
//   regions light their shared border alike), both texture-coordinate sets, the patches'
//   bounding boxes and the height table;
// - a CHeightMapTerrainNode takes that data over by swapping arrays. Constructing the node
//   with no parent touches nothing of the engine either; it joins the scene graph (and the
//   renderer's thread) when it is added to a parent there.
//
// Drawing: the square is cut into patches of patchSize samples a side. Every frame in which the
// camera moved, each patch takes a level of detail from its distance to the camera (level L
// uses every 2^L-th sample; the distances are overrideLODDistance's), and the index list is
// rebuilt only when a level or the set of patches in view changed. Where a patch meets a coarser
// neighbour its border samples are snapped to the neighbour's grid, so no crack opens between
// them: inside the node, and across the node's border when a neighbouring node of the same
// layout is linked on that side (setNeighbour; tiles of one map link their neighbours). Each
// frame only the patches inside the active camera's view volume are drawn; a patch out of view
// keeps its level, so its neighbours stitch to it alike whether it is drawn or not. Levels and
// culling are worked out when the node is registered and the index list is (re)built at the
// latest when it is drawn, after every node of the frame has been registered, so both sides of
// a node border always see each other's levels of the same frame. The vertices stay in one
// static buffer; cell (i, j) is cut along its diagonal from sample (i, j) to (i + 1, j + 1), the
// same two triangles the height query interpolates on.
//
// Frames: sample (i, j) stands at node-local (i x scale.X, h x scale.Y, j x scale.Z); the scale
// is baked into the vertices and the node is drawn with its position and rotation only, so its
// normals stay unit length under lighting. u = (1 - i / (size - 1)) x s1, v = j / (size - 1) x s1
// for the first set and the same with s2 for the second (scaleTexture).
#pragma once

#include <irrlicht.h>

class CHeightMap;

//! Scene node type of CHeightMapTerrainNode.
const irr::scene::ESCENE_NODE_TYPE ESNT_HEIGHTMAP_TERRAIN =
    (irr::scene::ESCENE_NODE_TYPE)MAKE_IRR_ID('h', 'm', 't', 'n');

//! Everything a terrain node draws, as plain arrays; see the file comment.
struct STerrainNodeData
{
    irr::u32 size = 0;            //!< samples per side; 0 = empty
    irr::s32 patchSize = 17;      //!< samples per patch side
    irr::s32 patchCount = 0;      //!< patches per side
    irr::s32 maxLOD = 1;          //!< levels 0 .. maxLOD - 1
    irr::core::vector3df scale{1, 1, 1};
    //! Sample (i, j) at i x size + j (column-major, as the map's regions are read).
    irr::core::array<irr::video::S3DVertex2TCoords> vertices;
    //! Patch (px, pz) at px x patchCount + pz, node-local.
    irr::core::array<irr::core::aabbox3df> patchBoxes;
    irr::core::aabbox3df box{0, 0, 0, 0, 0, 0};
    irr::f32 textureScale1 = 1.0f;
    irr::f32 textureScale2 = 1.0f;
};

//! Fills out from the regionSize x regionSize square of map at (firstColumn, firstRow)
//! (cells outside the map read its nearest edge cell). patchSize is 5, 9, 17, 33, 65 or 129
//! and must tile regionSize - 1; maxLOD is cut to what the patch size allows. smoothFactor
//! passes of neighbour averaging are applied to the heights. False (out empty) without a map,
//! with an empty map, a region size outside 2 .. 257 or a patch size that does not fit.
//! Needs no engine device: safe on any thread while map is not written.
bool buildTerrainNodeData(const CHeightMap* map, irr::s32 firstColumn, irr::s32 firstRow,
                          irr::u32 regionSize, const irr::core::vector3df& scale,
                          irr::video::SColor vertexColor, irr::s32 maxLOD, irr::s32 patchSize,
                          irr::s32 smoothFactor, STerrainNodeData& out);

//! Sets both texture-coordinate sets of data (see the file comment); scale2 0 repeats scale.
void scaleTerrainNodeTexture(STerrainNodeData& data, irr::f32 scale, irr::f32 scale2);

//! Side of a terrain node: the node across it stands at -x, +x, -z or +z of this one.
enum ETerrainNodeSide
{
    ETNS_MINUS_X = 0,
    ETNS_PLUS_X,
    ETNS_MINUS_Z,
    ETNS_PLUS_Z,
    ETNS_COUNT
};

//! Terrain scene node over STerrainNodeData; see the file comment.
class CHeightMapTerrainNode : public irr::scene::ITerrainSceneNode
{
public:
    //! Takes data over (data is left empty). With a null parent the node stays out of the
    //! scene graph and the constructor touches nothing of the engine; the creator then owns
    //! one reference.
    CHeightMapTerrainNode(irr::scene::ISceneNode* parent, irr::scene::ISceneManager* mgr,
                          irr::s32 id, const irr::core::vector3df& position,
                          const irr::core::vector3df& rotation, STerrainNodeData& data);
    ~CHeightMapTerrainNode() override;

    //! Terrain height at node-local x, z (scaled units), clamped to the square; 0 when empty.
    irr::f32 getLocalHeight(irr::f32 x, irr::f32 z) const;
    //! Height at scene x, z, clamped to the square; its y when empty.
    irr::f32 getHeightClamped(irr::f32 x, irr::f32 z) const;
    //! Samples per side (0 when empty).
    irr::u32 getSize() const { return Data.size; }
    //! LOD distance of level lod (scene units).
    irr::f64 getLODDistance(irr::s32 lod) const;

    //! Links other as the node across side (and this node as other's across the opposite
    //! side), replacing earlier links of both; null unlinks side. Borders are stitched to a
    //! linked neighbour only when it has the same samples and patches per side. Main thread.
    void setNeighbour(ETerrainNodeSide side, CHeightMapTerrainNode* other);
    CHeightMapTerrainNode* getNeighbour(ETerrainNodeSide side) const;
    //! Unlinks every side (also done by the destructor).
    void clearNeighbours();

    // ISceneNode
    void OnRegisterSceneNode() override;
    void render() override;
    const irr::core::aabbox3d<irr::f32>& getBoundingBox() const override { return Data.box; }
    irr::u32 getMaterialCount() const override { return 1; }
    irr::video::SMaterial& getMaterial(irr::u32 i) override { return Buffer->Material; }
    irr::scene::ESCENE_NODE_TYPE getType() const override { return ESNT_HEIGHTMAP_TERRAIN; }

    // ITerrainSceneNode
    const irr::core::aabbox3d<irr::f32>& getBoundingBox(irr::s32 patchX,
                                                        irr::s32 patchZ) const override;
    irr::u32 getIndexCount() const override { return Buffer->Indices.size(); }
    irr::scene::IMesh* getMesh() override { return Mesh; }
    irr::scene::IMeshBuffer* getRenderBuffer() override { return Buffer; }
    void getMeshBufferForLOD(irr::scene::IDynamicMeshBuffer& mb, irr::s32 LOD = 0) const override;
    irr::s32 getIndicesForPatch(irr::core::array<irr::u32>& indices, irr::s32 patchX,
                                irr::s32 patchZ, irr::s32 LOD = 0) override;
    irr::s32 getCurrentLODOfPatches(irr::core::array<irr::s32>& LODs) const override;
    void setLODOfPatch(irr::s32 patchX, irr::s32 patchZ, irr::s32 LOD = 0) override;
    const irr::core::vector3df& getTerrainCenter() const override { return Center; }
    //! Height at scene x, z; -FLT_MAX off the square or when empty.
    irr::f32 getHeight(irr::f32 x, irr::f32 z) const override;
    void setCameraMovementDelta(irr::f32 delta) override { MovementDelta = delta; }
    void setCameraRotationDelta(irr::f32 delta) override { RotationDelta = delta; }
    void setDynamicSelectorUpdate(bool) override {}
    bool overrideLODDistance(irr::s32 LOD, irr::f64 newDistance) override;
    void scaleTexture(irr::f32 scale = 1.0f, irr::f32 scale2 = 0.0f) override;
    //! Not supported: the node is built from a CHeightMap (buildTerrainNodeData). False.
    bool loadHeightMap(irr::io::IReadFile*, irr::video::SColor = irr::video::SColor(255, 255, 255, 255),
                       irr::s32 = 0) override
    {
        return false;
    }
    //! Not supported, as loadHeightMap. False.
    bool loadHeightMapRAW(irr::io::IReadFile*, irr::s32 = 16, bool = false, bool = false,
                          irr::s32 = 0, irr::video::SColor = irr::video::SColor(255, 255, 255, 255),
                          irr::s32 = 0) override
    {
        return false;
    }

private:
    //! Appends the indices of patch (px, pz) at level lod, snapping borders to coarser
    //! neighbours inside the node when stitch is set (neighbour levels from Lods).
    void appendPatchIndices(irr::core::array<irr::u16>& out, irr::s32 px, irr::s32 pz,
                            irr::s32 lod, bool stitch) const;
    void rebuildIndices();
    //! Level of patch (x, z), which may lie one patch beyond this node's square, in a linked
    //! neighbour; own when there is no patch there to stitch to.
    irr::s32 levelAt(irr::s32 x, irr::s32 z, irr::s32 own) const;
    //! The neighbour across side when its borders can be stitched to this node's.
    const CHeightMapTerrainNode* stitchable(ETerrainNodeSide side) const;
    //! Marks the neighbours whose border meets patch k for a new index list.
    void touchNeighboursOf(irr::s32 k);
    //! Works out which patches lie in camera's view volume; true when that changed.
    bool cullPatches(const irr::scene::ICameraSceneNode* camera);
    irr::core::matrix4 drawMatrix() const;
    //! Where the node stands now, also right after setPosition.
    irr::core::vector3df standsAt() const;

    STerrainNodeData Data;
    irr::scene::SMeshBufferLightMap* Buffer;
    irr::scene::SMesh* Mesh;
    irr::core::array<irr::s32> Lods;        //!< current level per patch
    irr::core::array<irr::u8> InView;       //!< per patch: drawn this frame
    CHeightMapTerrainNode* Neighbours[ETNS_COUNT] = {nullptr, nullptr, nullptr, nullptr};
    bool IndicesDirty = true;
    irr::core::array<irr::f64> LodDistance; //!< squared distances per level
    irr::core::vector3df Center;
    irr::core::vector3df LastCamera;
    irr::core::vector3df LastCameraRotation;
    irr::f32 MovementDelta = 10.0f;
    irr::f32 RotationDelta = 1.0f;
    bool ForceUpdate = true;
};
