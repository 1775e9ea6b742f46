// Flat normals of a mesh buffer recalculated near a local change (a dent) only.
//
// A whole-buffer flat recalculation gives each vertex the normal of the last triangle, in index
// order, that it is a corner of. Moving some vertices changes the normals of the triangles they
// are corners of, so only those triangles' corners can get another normal: the corner table
// (which triangles each vertex is a corner of, in index order) finds them and their last
// triangles without a pass over the whole buffer. Every other normal stays as it was.
#pragma once

#include <irrlicht.h>

#include <vector>

class VertexTriangles
{
public:
    //! The corner table of the buffer's triangles (its topology; positions may move later).
    explicit VertexTriangles(const irr::scene::IMeshBuffer* buffer);
    irr::u32 VertexCount() const { return static_cast<irr::u32>(first.size()) - 1; }
    //! Gives the vertices of `moved` (indices into the buffer) and every corner of their
    //! triangles the flat normal a whole-buffer recalculation would give them.
    void RecalculateNear(irr::scene::IMeshBuffer* buffer, const std::vector<irr::u32>& moved);

private:
    //! The normals of the touched vertices from their last triangles.
    template <class Vertices>
    void Recalculate(const Vertices& vertex);

    std::vector<irr::u32> corners;    //!< the buffer's indices, three a triangle
    std::vector<irr::u32> first;      //!< vertex v's triangles are triangles[first[v] .. first[v + 1])
    std::vector<irr::u32> triangles;  //!< ascending within each vertex
    std::vector<irr::u32> seen;       //!< stamp of the last call that reached the vertex
    std::vector<irr::u32> touched;    //!< scratch of one call
    irr::u32 stamp = 0;
};
