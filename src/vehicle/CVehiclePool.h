// The vehicle types read at start-up, each with its pre-built cars, lent out by type index.
//
// The entry function creates the one pool (`vehiclePool`) from "data/vehicles/vehicle_list.txt"
// during the start-up screen and deletes it at shutdown. Each CVehicleType builds a fixed number
// of cars from one car file and keeps the ones not lent out; the pool holds the types and the
// cars lent out (activeCars). Race management and the menus take and return cars; the frame loop
// pushes every active car's inputs into its joint once per physics step (ApplyInputs).
//
// Every car is in exactly one place: its type's freeCars or the pool's activeCars. The types
// own their free cars and the shared collisions and vertices; the pool owns the active cars.
// At shutdown the active cars go first, so the types (whose shared objects the cars' destructors
// repair from) outlive them.
#pragma once

#include <irrlicht.h>

#include "Newton.h"

class NewtonRaceCar;
#include "shell/sound/game_sound.h"

//! Longest vehicle name or car file path (characters, without the terminating zero).
constexpr int VEHICLE_NAME_LENGTH = 255;

class CVehicleType
{
public:
    CVehicleType(irr::IrrlichtDevice* device, irr::scene::ISceneManager* smgr,
                 irr::video::IVideoDriver* driver, NewtonWorld* world,
                 GameSoundEngine* soundEngine, const char* name, const char* carFile,
                 int typeIndex, int carCount);
    ~CVehicleType();
    CVehicleType(const CVehicleType&) = delete;
    CVehicleType& operator=(const CVehicleType&) = delete;

    char name[VEHICLE_NAME_LENGTH + 1];
    char carFile[VEHICLE_NAME_LENGTH + 1];
    irr::core::array<NewtonRaceCar*> freeCars;  //!< the last is lent first
    irr::IrrlichtDevice* device;
    irr::scene::ISceneManager* sceneManager;
    irr::video::IVideoDriver* driver;
    NewtonWorld* world;
    GameSoundEngine* soundEngine;
    NewtonCollision* hullCollision = nullptr;
    NewtonCollision* boxCollision = nullptr;
    irr::video::S3DVertex* savedVertices = nullptr;
};

class CVehiclePool
{
public:
    //! Reads the vehicle list and builds every type and car; a missing list gives an empty pool.
    CVehiclePool(irr::IrrlichtDevice* device, irr::scene::ISceneManager* smgr,
                 irr::video::IVideoDriver* driver, NewtonWorld* world,
                 GameSoundEngine* soundEngine, const char* path);
    ~CVehiclePool();
    CVehiclePool(const CVehiclePool&) = delete;
    CVehiclePool& operator=(const CVehiclePool&) = delete;

    //! The last free usable car of the type, now active (still to be activated); null when none.
    NewtonRaceCar* TakeCar(int typeIndex);
    //! Deactivates an active car and gives it back to its type; other cars are ignored.
    void ReturnCar(NewtonRaceCar* car);
    //! Pushes every active car's inputs into its joint; once per physics step.
    void ApplyInputs();
    void PauseSounds();
    void ResumeSounds();
    //! The type's name with '_' shown as ' '; empty for an index out of range.
    irr::core::stringw GetTypeName(int typeIndex) const;
    int GetTypeCount() const { return static_cast<int>(types.size()); }

    irr::IrrlichtDevice* device;
    irr::scene::ISceneManager* sceneManager;
    irr::video::IVideoDriver* driver;
    NewtonWorld* world;
    GameSoundEngine* soundEngine;
    irr::core::array<CVehicleType*> types;
    irr::core::array<NewtonRaceCar*> activeCars;
};

extern CVehiclePool* vehiclePool;
