// The meshes the world builds itself: simple mesh files, road pieces and the pools' grass mesh.
// Flat shading and the wrapping of one buffer into the engine's mesh types; no engine device.
#pragma once

#include <irrlicht.h>

//! Gives each triangle's normal to its three corners, in index order: a corner shared by several
//! triangles keeps the last one's. A degenerate triangle gives its corners a zero normal. The
//! bounding box is left as it is.
void SetFaceNormals(irr::scene::SMeshBuffer* buffer);

//! One animated mesh of one buffer, bounding boxes recalculated; takes over the caller's
//! reference of the buffer, and the caller owns the returned mesh (one reference).
irr::scene::SAnimatedMesh* WrapMeshBuffer(irr::scene::SMeshBuffer* buffer);

//! Frees the hardware buffers the driver keeps for the mesh buffers of node (mesh, animated
//! mesh and terrain nodes), as when the node goes for good; main thread. Without this the
//! driver keeps them until its sweep of buffers unused for 20,000 frames.
void RemoveNodeHardwareBuffers(irr::video::IVideoDriver* driver, irr::scene::ISceneNode* node);
