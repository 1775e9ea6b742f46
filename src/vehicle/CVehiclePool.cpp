#include "vehicle/CVehiclePool.h"

using namespace irr;

// The vehicle types are not built yet: the pool holds no type and lends no car.
CVehiclePool* vehiclePool = nullptr;

CVehiclePool::CVehiclePool(IrrlichtDevice*, scene::ISceneManager*, video::IVideoDriver*, NewtonWorld*,
                           GameSoundEngine*, const char*)
{
}
CVehiclePool::~CVehiclePool() {}
NewtonRaceCar* CVehiclePool::TakeCar(int) { return nullptr; }
void CVehiclePool::ReturnCar(NewtonRaceCar*) {}
void CVehiclePool::ApplyInputs() {}
void CVehiclePool::PauseSounds() {}
void CVehiclePool::ResumeSounds() {}
core::stringw CVehiclePool::GetTypeName(int) const { return core::stringw(); }
