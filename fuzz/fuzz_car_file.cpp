// Feeds arbitrary bytes to the car file reader (first byte even) or the vehicle list reader
// (first byte odd), on the engine's null device and a real physics world. Every car must end
// usable or not without a crash, and every type name and path must fit its buffer.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include <irrlicht.h>

#include "Newton.h"
#include "vehicle/CVehiclePool.h"
#include "vehicle/NewtonRaceCar.h"
#include "vehicle/materials.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static irr::IrrlichtDevice* device = [] {
        irr::IrrlichtDevice* d = irr::createDevice(irr::video::EDT_NULL);
        d->getLogger()->setLogLevel(irr::ELL_NONE);
        return d;
    }();
    static NewtonWorld* world = [] {
        NewtonWorld* w = NewtonCreate(nullptr, nullptr);
        SetupMaterials(w, nullptr);
        return w;
    }();
    if (size < 1)
        return 0;
    static const std::string path = "/tmp/fuzz_car_" + std::to_string(getpid()) + ".txt";
    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
        return 0;
    fwrite(data + 1, 1, size - 1, f);
    fclose(f);
    if (data[0] % 2 == 0)
    {
        NewtonCollision* hull = nullptr;
        NewtonCollision* box = nullptr;
        irr::video::S3DVertex* saved = nullptr;
        NewtonRaceCar* car = new NewtonRaceCar(device, device->getSceneManager(), device->getVideoDriver(),
                                               world, nullptr, hull, box, saved, 0, path.c_str(), true);
        if (car->IsUsable() && (car->gears.empty() || !car->node))
            abort();
        delete car;
        if (hull)
            NewtonReleaseCollision(world, hull);
        if (box && box != hull)
            NewtonReleaseCollision(world, box);
        delete[] saved;
    }
    else
    {
        CVehiclePool* pool = new CVehiclePool(device, device->getSceneManager(), device->getVideoDriver(),
                                              world, nullptr, path.c_str());
        for (irr::u32 i = 0; i < pool->types.size(); ++i)
            if (strnlen(pool->types[i]->name, sizeof pool->types[i]->name) >= sizeof pool->types[i]->name ||
                strnlen(pool->types[i]->carFile, sizeof pool->types[i]->carFile) >= sizeof pool->types[i]->carFile)
                abort();
        delete pool;
    }
    device->getSceneManager()->clear();
    return 0;
}
