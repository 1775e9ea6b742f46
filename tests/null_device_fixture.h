// The engine's null device for tests that need a scene manager, a driver or a file system but
// draw nothing. A fixture makes what it needs in SetUpScene, once the device exists, and
// releases it in TearDownScene, while the device still exists.
#pragma once

#include <gtest/gtest.h>
#include <irrlicht.h>

class NullDeviceTest : public testing::Test
{
protected:
    //! Called at the end of SetUp; a fatal failure in it skips the test.
    virtual void SetUpScene() {}
    //! Called at the start of TearDown, before the device is dropped.
    virtual void TearDownScene() {}

    void SetUp() override
    {
        device = irr::createDevice(irr::video::EDT_NULL);
        ASSERT_NE(device, nullptr);
        smgr = device->getSceneManager();
        driver = device->getVideoDriver();
        SetUpScene();
    }
    void TearDown() override
    {
        if (!device)
            return;
        TearDownScene();
        device->drop();
        device = nullptr;
    }

    irr::IrrlichtDevice* device = nullptr;
    irr::scene::ISceneManager* smgr = nullptr;
    irr::video::IVideoDriver* driver = nullptr;
};
