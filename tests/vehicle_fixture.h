// Shared set-up of the car tests: the engine's null device, a physics world with the game's
// material groups, and the source folder as working directory (car files name data/ paths).
#pragma once

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "Newton.h"
#include "shell/base/globals.h"
#include "shell/base/settings.h"
#include "vehicle/CVehiclePool.h"
#include "vehicle/NewtonRaceCar.h"
#include "race_car_view.h"
#include "vehicle/materials.h"

class VehicleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::filesystem::current_path(MARONT_SOURCE_DIR);
        ASSERT_TRUE(std::filesystem::exists("data/vehicles/mesh/rally.obj"))
            << "run tools/make_data data first";
        device = irr::createDevice(irr::video::EDT_NULL);
        ASSERT_NE(device, nullptr);
        smgr = device->getSceneManager();
        driver = device->getVideoDriver();
        world = NewtonCreate(nullptr, nullptr);
        SetupMaterials(world, nullptr);
        tempDir = std::filesystem::temp_directory_path() /
                  ("maront_vehicle_" + std::to_string(::getpid()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(tempDir);
        physicsStepsLeft = 1;
    }
    void TearDown() override
    {
        delete pool;
        pool = nullptr;
        ReleaseShared();
        CleanupMaterials(world);
        if (world)
            NewtonDestroy(world);
        if (device)
            device->drop();
        std::error_code ec;
        std::filesystem::remove_all(tempDir, ec);
    }

    //! A car built as a vehicle type's car would be, sharing this fixture's slots.
    NewtonRaceCar* Build(const std::string& carFile, int typeIndex = 0)
    {
        NewtonRaceCar* c = new NewtonRaceCar(device, smgr, driver, world, nullptr, hull, box,
                                             saved, typeIndex, carFile.c_str(), true);
        cars.push_back(c);
        return c;
    }
    //! Deletes the cars built so far, then the shapes they shared (as their vehicle type does).
    void ReleaseShared()
    {
        for (NewtonRaceCar* c : cars)
            delete c;
        cars.clear();
        if (hull)
            NewtonReleaseCollision(world, hull);
        if (box && box != hull)
            NewtonReleaseCollision(world, box);
        delete[] saved;
        hull = box = nullptr;
        saved = nullptr;
    }
    std::string Write(const std::string& name, const std::string& text)
    {
        const std::string path = (tempDir / name).string();
        std::ofstream(path) << text;
        return path;
    }
    static std::string Slurp(const std::string& path)
    {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    //! A flat height field of 129 x 129 samples 20 apart, centred on the origin, at height h.
    NewtonBody* FlatGround(float h = 0.0f)
    {
        std::vector<unsigned short> heights(129 * 129, 0);
        std::vector<char> attributes(129 * 129, 0);
        NewtonCollision* field = NewtonCreateHeightFieldCollision(
            world, 129, 129, 0, heights.data(), attributes.data(), 20.0f, 1.0f, terrainMaterialGroupID);
        NewtonBody* ground = NewtonCreateBody(world, field);
        NewtonReleaseCollision(world, field);
        NewtonBodySetMaterialGroupID(ground, terrainMaterialGroupID);
        irr::core::matrix4 m;
        m.setTranslation(irr::core::vector3df(-1280.0f, h, -1280.0f));
        NewtonBodySetMatrix(ground, m.pointer());
        return ground;
    }
    //! One physics step as the frame loop runs it: inputs, then the update.
    void Step(int n = 1)
    {
        for (int i = 0; i < n; ++i)
        {
            currentTick += 15;
            if (pool)
                pool->ApplyInputs();
            NewtonUpdate(world, 0.015f);
        }
    }

    irr::IrrlichtDevice* device = nullptr;
    irr::scene::ISceneManager* smgr = nullptr;
    irr::video::IVideoDriver* driver = nullptr;
    NewtonWorld* world = nullptr;
    NewtonCollision* hull = nullptr;
    NewtonCollision* box = nullptr;
    irr::video::S3DVertex* saved = nullptr;
    std::vector<NewtonRaceCar*> cars;
    CVehiclePool* pool = nullptr;
    std::filesystem::path tempDir;
};

//! Neutral set-up values of the options window.
constexpr float NEUTRAL_PRESSURE = 0.5f, NEUTRAL_SPRING = 0.28572f, NEUTRAL_DAMPER = 0.33334f,
                NEUTRAL_LENGTH = 0.33334f;
