// Feeds arbitrary bytes to one of the type-list readers (chosen by the first byte): object,
// grass, tree, my-tree and itinerary types. Every name kept must fit its buffer; the registries
// are released after each run.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "world/pools.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static const std::string path = "/tmp/fuzz_types_" + std::to_string(getpid()) + ".txt";
    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
        return 0;
    fwrite(data + 1, 1, size - 1, f);
    fclose(f);
    switch (data[0] % 5)
    {
    case 0: ReadObjectTypes(path.c_str(), nullptr, nullptr, nullptr); break;
    case 1: ReadGrassTypes(path.c_str(), nullptr, nullptr, nullptr); break;
    case 2: ReadTreeTypes(path.c_str(), nullptr, nullptr, nullptr, nullptr); break;
    case 3: ReadMyTreeTypes(path.c_str(), nullptr, nullptr, nullptr, nullptr); break;
    default: ReadItinerTypes(path.c_str(), nullptr, nullptr); break;
    }
    for (irr::u32 i = 0; i < objectPools.size(); ++i)
        if (strnlen(objectPools[i]->name, sizeof objectPools[i]->name) >= sizeof objectPools[i]->name)
            abort();
    for (irr::u32 i = 0; i < itinerTypes.size(); ++i)
        if (strnlen(itinerTypes[i]->name, sizeof itinerTypes[i]->name) >= sizeof itinerTypes[i]->name)
            abort();
    ReleasePools();
    return 0;
}
