// The vehicle types read at start-up, each with its pre-built cars, lent out by type index.
#pragma once

#include <irrlicht.h>

struct NewtonWorld;
class NewtonRaceCar;
#include "shell/game_sound.h"

class CVehiclePool
{
public:
    CVehiclePool(irr::IrrlichtDevice* device, irr::scene::ISceneManager* smgr,
                 irr::video::IVideoDriver* driver, NewtonWorld* world,
                 GameSoundEngine* soundEngine, const char* path);
    ~CVehiclePool();

    NewtonRaceCar* TakeCar(int typeIndex);
    void ReturnCar(NewtonRaceCar* car);
    void ApplyInputs();
    void PauseSounds();
    void ResumeSounds();
    irr::core::stringw GetTypeName(int typeIndex) const;
    int GetTypeCount() const { return 0; }
};

extern CVehiclePool* vehiclePool;
