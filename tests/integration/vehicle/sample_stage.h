// A sample stage loaded around its start as the stage start does, for the car tests on the
// sample stages.
#pragma once

#include "stage_types.h"
#include "vehicle_fixture.h"

#include "world/BigTerrain.h"
#include "world/OffsetManager.h"
#include "world/pools.h"

//! A sample stage loaded around its start, as the stage start does, with the sample cars' pool.
class SampleStageTest : public VehicleTest
{
protected:
    //! The vehicle list of the pool (called once the fixture's folders are made).
    virtual std::string VehicleList() { return "data/vehicles/vehicle_list.txt"; }
    void SetUpStage(const char* stageFile, irr::u32 tileWindow)
    {
        VehicleTest::SetUp();
        device->getLogger()->setLogLevel(irr::ELL_NONE);
        offsetManager = new OffsetManager();
        ReadStageTypes(device, smgr, driver, world);
        const std::string vehicleList = VehicleList();
        testing::internal::CaptureStdout();
        pool = new CVehiclePool(device, smgr, driver, world, nullptr, vehicleList.c_str());
        stage = new BigTerrain(stageFile, device, smgr, driver, world, 600, 600, nullptr, nullptr, 0);
        fflush(stdout);
        testing::internal::GetCapturedStdout();
        start.set(stage->startPos.X + stage->startOffset.X, 0, stage->startPos.Z + stage->startOffset.Z);
        offsetManager->UpdateOffset(start, true);
        stage->LoadTileWindow(irr::u32(start.X / 2560), irr::u32(start.Z / 2560), tileWindow, false);
        start.Y = stage->GetHeight(start.X, start.Z) + 1.7f;
    }
    void TearDown() override
    {
        delete pool;
        pool = nullptr;
        delete stage;
        ReleaseStageTypes();
        offsetManager->Clear();
        delete offsetManager;
        offsetManager = nullptr;
        VehicleTest::TearDown();
    }
    //! A car of the type taken from the pool and set down at the start as the stage start does.
    NewtonRaceCar* PlaceAtStart(int type)
    {
        NewtonRaceCar* c = pool->TakeCar(type);
        if (c)
            c->Activate(start, stage->startRot, "", "", "", stage->frictionMulti, nullptr, nullptr,
                        stage->waterHeight, true, 0, NEUTRAL_PRESSURE, NEUTRAL_SPRING, NEUTRAL_DAMPER,
                        NEUTRAL_LENGTH);
        return c;
    }
    irr::core::vector3df Where(const NewtonRaceCar* c) const
    {
        return c->GetMatrix().getTranslation() + offsetManager->GetOffset();
    }
    BigTerrain* stage = nullptr;
    irr::core::vector3df start;
};

