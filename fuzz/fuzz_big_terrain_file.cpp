// Feeds arbitrary bytes to the big terrain file reader: every name it keeps must fit its buffer,
// the name edits the stage world makes on them must stay bounded, and a file read whole must
// have given finite numbers only.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "world/BigTerrain.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FILE* f = fuzz_input::Open(data, size);
    if (!f)
        return 0;
    SBigTerrainFile out;
    int failed = 0;
    const E_BIG_TERRAIN_READ r = ReadBigTerrainFile(f, out, &failed);
    std::fclose(f);
    if (r < EBTR_COMPLETE || r > EBTR_MAP)
        std::abort();
    const irr::core::stringc* names[] = {&out.heightmapFile,  &out.densityMapFile,
                                         &out.textureMapFile, &out.skyTextureFile,
                                         &out.roadFile,       &out.objectsFile,
                                         &out.mapTextureFile};
    for (const irr::core::stringc* n : names)
        if (n->size() > 255 || InsertBeforeExtension(*n, "_512").size() != n->size() + 4)
            std::abort();
    for (const irr::core::stringc& n : out.detailTextureFiles)
        if (n.size() > 255)
            std::abort();
    (void)BigTerrainHeaderSupported(out.stHeightmapSize, out.tScale);
    // A file read whole holds finite numbers only.
    if (r == EBTR_COMPLETE)
    {
        const float values[] = {out.tScale,       out.aiSpeed,       out.frictionMulti, out.vscale,
                                out.waterHeight,  out.startPos.X,    out.startPos.Y,    out.startOffset.X,
                                out.startOffset.Y, out.startRot.X,   out.startRot.Y,    out.startRot.Z,
                                out.endPos.X,     out.endPos.Y};
        for (float v : values)
            if (!std::isfinite(v))
                std::abort();
        for (irr::u32 i = 0; i < out.checkpoints.size(); ++i)
            if (!std::isfinite(out.checkpoints[i].X) || !std::isfinite(out.checkpoints[i].Y))
                std::abort();
    }
    return 0;
}
