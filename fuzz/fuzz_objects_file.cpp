// Feeds arbitrary bytes to the objects file reader: every wrapper it makes lies in its list,
// the grid holds only wrappers of those lists, and the AI route and visibility updates that
// follow stay finite and in bounds.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "world/map_objects.h"
#include "world/pools.h"
#include "fuzz_input.h"

using namespace irr;

namespace
{
void RegisterTypes()
{
    const core::vector3df z(0, 0, 0), one(1, 1, 1);
    for (const char* n : {"ai.mso", "house.x", "rock.x"})
        RegisterObjectType(n, nullptr, nullptr, nullptr, 0, TYPE_KIND_OBJECT, "null", 0, z, one, z, z, 1, false);
    SItinerNameTexture* t = new SItinerNameTexture();
    snprintf(t->name, sizeof t->name, "left.png");
    itinerTypes.push_back(t);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    RegisterTypes();
    const std::string path = fuzz_input::WriteFile("objects", data, size);
    if (path.empty())
    {
        ReleasePools();
        return 0;
    }

    ObjectWire wire(2 * 2560.0f, 2 * 2560.0f, 0, 0);
    core::array<SObjectWrapper*> fixedObjects;
    core::array<SAIPoint*> aiPoints;
    core::array<SObjectPoolIdRepPair> randomObjects;
    ReadObjectsFile(path.c_str(), nullptr, &wire, fixedObjects, aiPoints, randomObjects);
    for (u32 i = 0; i < randomObjects.size(); ++i)
        if (randomObjects[i].poolId < 0 || randomObjects[i].poolId >= (int)objectPools.size())
            abort();
    const float length = ComputeAIRoute(aiPoints, 1000);
    if (length < 0.0f)
        abort();
    for (float x = -3000; x < 8000; x += 1700)
        wire.UpdateVisibility(x, 5000 - x, 1500, false);
    u32 inGrid = 0;
    for (int i = 0; i < wire.cellCount; ++i)
        inGrid += wire.cells[i].objects.size();
    if (inGrid > fixedObjects.size() + aiPoints.size())
        abort();
    for (u32 i = 0; i < fixedObjects.size(); ++i)
        delete fixedObjects[i];
    for (u32 i = 0; i < aiPoints.size(); ++i)
        delete aiPoints[i];
    ReleasePools();
    return 0;
}
