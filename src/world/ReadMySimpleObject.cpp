#include "world/ReadMySimpleObject.h"

#include <cerrno>
#include <cstdio>

#include "shell/base/data_scan.h"
#include "world/built_mesh.h"

using namespace irr;

namespace
{
//! Indices reserved ahead at most; a larger count still reads, growing as it goes.
const u64 MAX_RESERVED_INDICES = 3u * 1024u * 1024u;

//! Reports a failed scan, drops the buffer read so far (may be null) and closes the file.
scene::IAnimatedMesh* readError(FILE* f, const char* file, int ret,
                                scene::SMeshBuffer* buffer = nullptr)
{
    printf("error reading %s ret %d errno %d\n", file, ret, errno);
    if (buffer)
        buffer->drop();
    fclose(f);
    return 0;
}

//! Scans one unsigned number with format, errno cleared first so that readError reports this
//! scan's error; the scan's result.
int scanUnsigned(FILE* f, const char* format, unsigned int& out)
{
    errno = 0;
    return fscanf(f, format, &out);
}
} // namespace

scene::IAnimatedMesh* ReadMySimpleObject(const char* file)
{
    FILE* f = file ? fopen(file, "r") : 0;
    if (!f)
    {
        printf("my simple object file unable to open: %s\n", file ? file : "(null)");
        return 0;
    }

    unsigned int numOfVertices = 0;
    int ret = scanUnsigned(f, "vertices\n%u\n", numOfVertices);
    if (ret != 1)
        return readError(f, file, ret);
    // Refused before anything is allocated: 16-bit indices reach no further.
    if (numOfVertices > MSO_MAX_VERTICES)
    {
        printf("my simple object file %s has %u vertices, at most %u are allowed\n", file,
               numOfVertices, MSO_MAX_VERTICES);
        fclose(f);
        return 0;
    }

    scene::SMeshBuffer* buffer = new scene::SMeshBuffer();
    buffer->Vertices.reallocate(numOfVertices);
    // A line that stops early keeps the fields of the line before for the rest.
    int ignored = 0;
    float x = 0, y = 0, z = 0, u = 0, v = 0;
    unsigned int red = 0, green = 0, blue = 0;
    for (u32 i = 0; i < numOfVertices; ++i)
    {
        ret = ScanFinite(f, "%d %f %f %f %f %f %u %u %u\n", &ignored, &x, &y, &z, &u, &v, &red,
                         &green, &blue);
        // A position or texture coordinate that is not finite refuses the mesh.
        if (ret < 1 || ScanMetNotFinite())
            return readError(f, file, ret, buffer);
        buffer->Vertices.push_back(video::S3DVertex(
            core::vector3df(x, y, z), core::vector3df(0, 1, 0),
            video::SColor(255, red % 256, green % 256, blue % 256), core::vector2df(u, v)));
    }

    unsigned int numOfPolygons = 0;
    ret = scanUnsigned(f, "polygons\n%u\n", numOfPolygons);
    if (ret != 1)
        return readError(f, file, ret, buffer);
    const u64 numOfIndices = 3ull * numOfPolygons;
    buffer->Indices.reallocate((u32)core::min_(numOfIndices, MAX_RESERVED_INDICES));
    for (u64 i = 0; i < numOfIndices; ++i)
    {
        unsigned int verInd = 0;
        ret = scanUnsigned(f, "%u\n", verInd);
        if (ret != 1)
            return readError(f, file, ret, buffer);
        // An index past the vertices would be read and drawn out of bounds: the mesh is refused.
        if (verInd >= numOfVertices)
        {
            printf("!!!!! verInd >= numOfVertices: %d > %u\n", (int)verInd, numOfVertices);
            buffer->drop();
            fclose(f);
            return 0;
        }
        buffer->Indices.push_back((u16)verInd);
    }
    fclose(f);

    SetFaceNormals(buffer);
    return WrapMeshBuffer(buffer);
}
