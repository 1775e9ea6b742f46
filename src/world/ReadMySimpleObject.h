// The game's own simple mesh files (.mso): a plain text list of vertices and triangles.
//
// The ocean surface of every terrain tile and the object, grass and my-tree types whose mesh
// name ends in mso are read with ReadMySimpleObject, on the main thread at start-up or on the
// map-reader thread while a tile is built; it uses no engine device.
//
// File layout (numbers separated by any white space):
//   vertices <N>
//   N lines: <ignored int> <x> <y> <z> <u> <v> <red> <green> <blue>
//   polygons <P>
//   3 x P vertex indices, three per triangle
#pragma once

#include <irrlicht.h>

//! Largest vertex count a simple mesh may have: 16-bit indices address no more.
const irr::u32 MSO_MAX_VERTICES = 65536;

//! Reads a simple mesh file (path relative to the working directory) into an animated mesh of
//! one mesh buffer with per-triangle normals; null when the file cannot be opened or read, has
//! more than MSO_MAX_VERTICES vertices or an index not below the vertex count. The caller owns
//! the returned mesh (one reference).
irr::scene::IAnimatedMesh* ReadMySimpleObject(const char* file);
