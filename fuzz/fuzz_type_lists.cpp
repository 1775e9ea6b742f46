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
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const std::string path = fuzz_input::WriteFile("types", data + 1, size - 1);
    if (path.empty())
        return 0;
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
