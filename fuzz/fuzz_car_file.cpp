// Feeds arbitrary bytes to the car file reader (first byte even) or the vehicle list reader
// (first byte odd), on the engine's null device and a real physics world with flat ground.
// Every car must end usable or not without a crash; a usable car is activated above the
// ground, driven (throttle, steering, automatic gears) for a few physics steps with its
// transform callbacks doing their work, and parked again. Every type name and path must fit
// its buffer.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include <irrlicht.h>

#include <vector>

#include "Newton.h"
#include "shell/base/globals.h"
#include "vehicle/CVehiclePool.h"
#include "vehicle/NewtonRaceCar.h"
#include "vehicle/materials.h"
#include "fuzz_input.h"
#include "../tests/race_car_view.h"

namespace
{
//! A flat height field of 65 x 65 samples 20 apart, centred on the origin.
void AddGround(NewtonWorld* world)
{
    std::vector<unsigned short> heights(65 * 65, 0);
    std::vector<char> attributes(65 * 65, 0);
    NewtonCollision* field = NewtonCreateHeightFieldCollision(world, 65, 65, 0, heights.data(),
                                                              attributes.data(), 20.0f, 1.0f,
                                                              terrainMaterialGroupID);
    NewtonBody* ground = NewtonCreateBody(world, field);
    NewtonReleaseCollision(world, field);
    NewtonBodySetMaterialGroupID(ground, terrainMaterialGroupID);
    irr::core::matrix4 m;
    m.setTranslation(irr::core::vector3df(-640.0f, 0.0f, -640.0f));
    NewtonBodySetMatrix(ground, m.pointer());
}

//! Activates the car, drives it as the frame loop and the vehicle pool do, and parks it.
void Drive(NewtonWorld* world, NewtonRaceCar* car)
{
    car->Activate(irr::core::vector3df(0, 1.5f, 0), irr::core::vector3df(0, 30, 0), "", "", "", 1.0f,
                  nullptr, nullptr, -100.0f, false, 0, 0.5f, 0.28572f, 0.33334f, 0.33334f);  // neutral set-up
    if (!car->IsActive())
        abort();  // a usable car is always activated
    car->StartEngine();
    car->SetThrottle(1.0f);
    car->SetSteer(0.5f);
    for (int i = 0; i < 40; ++i)
    {
        currentTick += 15;
        physicsStepsLeft = 1;  // every step is the frame's last: the transform callbacks work
        if (i == 30)
            car->SetHandbrake(1.0f);
        if (car->GetHandbrake() > 0.001f)
            car->ApplyHandbrake(car->GetHandbrake());
        car->ApplyThrottle(car->GetThrottle());
        car->ApplySteer(car->GetSteer());
        car->SetGear(-2, false);
        NewtonUpdate(world, 0.015f);
    }
    car->Deactivate();
    if (car->IsActive())
        abort();
}
}  // namespace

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
        AddGround(w);
        return w;
    }();
    if (size < 1)
        return 0;
    const std::string path = fuzz_input::WriteFile("car", data + 1, size - 1);
    if (path.empty())
        return 0;
    if (data[0] % 2 == 0)
    {
        NewtonCollision* hull = nullptr;
        NewtonCollision* box = nullptr;
        irr::video::S3DVertex* saved = nullptr;
        NewtonRaceCar* car = new NewtonRaceCar(device, device->getSceneManager(), device->getVideoDriver(),
                                               world, nullptr, hull, box, saved, 0, path.c_str(), true);
        if (car->IsUsable() && (CarView(car).Gears().empty() || !car->node))
            abort();
        // A usable car was read from finite numbers only.
        if (car->IsUsable())
        {
            const RaceCarTestView view = CarView(car);
            bool finite = std::isfinite(view.Mass());
            for (irr::u32 i = 0; i < view.Gears().size(); ++i)
                finite = finite && std::isfinite(view.Gears()[i].maxTorque) && std::isfinite(view.Gears()[i].minSpeed);
            for (irr::u32 i = 0; i < car->tyres.size(); ++i)
            {
                const NewtonRaceCar::RaceCarTire* t = car->tyres[i];
                finite = finite && std::isfinite(t->fileFriction) && std::isfinite(t->tyre_mass) &&
                         std::isfinite(t->suspension_spring) && std::isfinite(t->suspension_damper) &&
                         std::isfinite(t->localPosition.X) && std::isfinite(t->localPosition.Y) &&
                         std::isfinite(t->localPosition.Z);
            }
            if (!finite)
                abort();
        }
        if (car->IsUsable())
            Drive(world, car);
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
