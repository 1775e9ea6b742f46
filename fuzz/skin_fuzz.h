// What the two GUI skin fuzz targets share: the engine's null device, a folder of their own
// for the skin file, pane textures already in the driver's cache under the names the seeds use
// (so nothing is loaded from disk), and a pass that draws every pane through the skin.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include <irrlicht.h>

#include "CGUIPaneSkin.h"
#include "fuzz_input.h"

namespace skin_fuzz
{
inline irr::IrrlichtDevice* Device()
{
    static irr::IrrlichtDevice* device = [] {
        irr::IrrlichtDevice* d = irr::createDevice(irr::video::EDT_NULL);
        d->getLogger()->setLogLevel(irr::ELL_NONE);
        return d;
    }();
    return device;
}

//! The skin file's folder; "pane.png" and "skin/pane.png" in it are cached textures.
inline const std::string& Folder()
{
    static const std::string dir = [] {
        const std::string d = "/tmp/fuzz_skin_" + std::to_string(getpid());
        mkdir(d.c_str(), 0700);
        irr::video::IVideoDriver* driver = Device()->getVideoDriver();
        for (const char* name : {"/pane.png", "/skin/pane.png"})
            driver->addTexture(irr::core::dimension2du(32, 16), (d + name).c_str());
        return d;
    }();
    return dir;
}

//! Writes the input as the skin file; its path, or empty when it cannot be written.
inline std::string WriteSkinFile(const char* name, const uint8_t* data, size_t size)
{
    const std::string path = Folder() + "/" + name;
    return fuzz_input::WriteTo(path, data, size) ? path : std::string();
}

//! Draws every kind of pane, over ordinary, tiny and inverted rectangles.
inline void DrawEveryPane(CGUIPaneSkin* skin)
{
    using irr::core::rect;
    irr::video::IVideoDriver* driver = Device()->getVideoDriver();
    driver->beginScene(true, true, irr::video::SColor(255, 0, 0, 0));
    const rect<irr::s32> rects[] = {rect<irr::s32>(10, 10, 200, 60), rect<irr::s32>(5, 5, 7, 6),
                                    rect<irr::s32>(100, 100, 40, 30)};
    const rect<irr::s32> clip(0, 0, 120, 80);
    for (const rect<irr::s32>& r : rects)
    {
        skin->draw3DButtonPaneStandard(nullptr, r, &clip);
        skin->draw3DButtonPanePressed(nullptr, r);
        skin->draw3DSunkenPane(nullptr, irr::video::SColor(255, 1, 2, 3), false, true, r);
        rect<irr::s32> client;
        skin->draw3DWindowBackground(nullptr, true, irr::video::SColor(255, 9, 9, 9), r, &clip, &client);
        skin->draw3DMenuPane(nullptr, r);
        skin->draw3DToolBar(nullptr, r);
        skin->draw3DTabButton(nullptr, true, r);
        skin->draw3DTabButton(nullptr, false, r, &clip);
        skin->draw3DTabBody(nullptr, true, true, r, nullptr, 20);
    }
    driver->endScene();
}
}  // namespace skin_fuzz
