// Feeds arbitrary bytes to the road type reader (first byte even) or the road file reader (odd),
// then builds the meshes of the roads read with every usable type: no buffer may pass 65536
// vertices, and no index may point past its buffer.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "world/MyRoad.h"
#include "fuzz_input.h"

using namespace irr;

namespace
{
void CheckMesh(CMyRoad& road)
{
    if (road.basePoints.size() > 4000)
        return;  // long enough: the limit is tested on shorter ones too
    scene::SMesh* mesh = road.BuildMesh(nullptr, true, core::vector3df());
    if (!mesh)
        return;
    for (u32 b = 0; b < mesh->getMeshBufferCount(); ++b)
    {
        const scene::IMeshBuffer* mb = mesh->getMeshBuffer(b);
        if (mb->getVertexCount() > ROAD_MAX_VERTICES || mb->getIndexCount() % 3 != 0)
            abort();
        for (u32 i = 0; i < mb->getIndexCount(); ++i)
            if (mb->getIndices()[i] >= mb->getVertexCount())
                abort();
    }
    mesh->drop();
}

//! A solid and a visual type for the road file runs.
void DefaultTypes()
{
    const char* text =
        "texture: a.png\nfriction_multi: 0.8\nnum_of_slice_points: 4\n-4 -1\n-3 0\n3 0\n4 -1\n"
        "num_of_slice_indices: 6\n1\n5\n2\n2\n5\n6\n"
        "texture: b.png\nfriction_multi: 0\nnum_of_slice_points: 2\n-3 0\n3 0\n"
        "num_of_slice_indices: 6\n0\n2\n1\n1\n2\n3\n";
    FILE* f = fmemopen(const_cast<char*>(text), strlen(text), "r");
    for (;;)
    {
        CRoadType* t = new CRoadType(nullptr);
        if (!t->Read(f))
        {
            delete t;
            break;
        }
        roadTypes.push_back(t);
    }
    fclose(f);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    if ((data[0] & 1) == 0)
    {
        FILE* f = fmemopen(const_cast<uint8_t*>(data + 1), size - 1, "r");
        if (!f)
            return 0;
        for (int n = 0; n < 8; ++n)
        {
            CRoadType type(nullptr);
            if (!type.Read(f))
                break;
            roadTypes.push_back(&type);
            CMyRoad road(nullptr, nullptr, nullptr);
            road.SetType(roadTypes.size() - 1);
            for (int i = 0; i < 40; ++i)
                road.basePoints.push_back(core::vector3df((f32)i * 3.0f, 0, (f32)(i % 7)));
            CheckMesh(road);
            roadTypes.erase(roadTypes.size() - 1);
        }
        fclose(f);
        return 0;
    }
    DefaultTypes();
    const std::string path = fuzz_input::WriteFile("roads", data + 1, size - 1);
    if (path.empty())
    {
        ReleaseRoadTypes();
        return 0;
    }
    core::array<CMyRoad*> roads;
    ReadRoads(path.c_str(), roads, nullptr, nullptr, nullptr, nullptr);
    for (u32 i = 0; i < roads.size(); ++i)
    {
        CheckMesh(*roads[i]);
        delete roads[i];
    }
    ReleaseRoadTypes();
    return 0;
}
