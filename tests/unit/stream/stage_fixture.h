// A small stage on disk for the stage-world tests: height map, images and the big terrain file,
// with the engine's null device, a real physics world and the floating origin.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <irrlicht.h>

#include "CHeightMap.h"
#include "Newton.h"
#include "world/BigTerrain.h"
#include "world/OffsetManager.h"
#include "shell/base/messages.h"
#include "null_device_fixture.h"
#include "ray_hit.h"

#include <cwchar>
#include <string>
#include <vector>

namespace stage_test
{
//! Raw height of map cell (c, r) as the file holds it (row 0 of the file is the largest z).
inline irr::u16 FileHeight(int c, int r)
{
    return (irr::u16)(300.0 + 150.0 * std::sin(c * 0.11) * std::cos(r * 0.07) + (c * 7 + r * 3) % 13);
}

struct StageFiles
{
    std::string dir;
    std::string bigTerrain;
    irr::u32 tilesX = 0, tilesZ = 0;
};

//! Writes a stage of tilesX x tilesZ tiles into a fresh folder; extra is appended after the
//! start values (checkpoints, the end and the overview-map record by default); height gives the
//! file's raw height of cell (c, r).
inline StageFiles WriteStage(irr::IrrlichtDevice* device, irr::u32 tilesX, irr::u32 tilesZ,
                             const char* tail = nullptr, float waterHeight = 30.3f,
                             irr::u16 (*height)(int, int) = FileHeight)
{
    StageFiles s;
    char tmpl[] = "/tmp/maront_stage_XXXXXX";
    s.dir = mkdtemp(tmpl);
    s.tilesX = tilesX;
    s.tilesZ = tilesZ;
    const irr::u32 w = tilesX * 128 + 1, h = tilesZ * 128 + 1;

    CHeightMap* map = createHeightMap();
    map->create(w, h);
    for (irr::u32 r = 0; r < h; ++r)
        for (irr::u32 c = 0; c < w; ++c)
            map->setCellHeight((irr::s32)c, (irr::s32)r, height((int)c, (int)r));
    map->saveBinary((s.dir + "/hm.hmb").c_str());
    map->drop();

    irr::video::IVideoDriver* driver = device->getVideoDriver();
    irr::video::IImage* density =
        driver->createImage(irr::video::ECF_A8R8G8B8, irr::core::dimension2du(w, h));
    density->fill(irr::video::SColor(255, 255, 255, 255));
    driver->writeImageToFile(density, (s.dir + "/dm.png").c_str());
    density->drop();
    irr::video::IImage* texture =
        driver->createImage(irr::video::ECF_A8R8G8B8, irr::core::dimension2du(w - 1, h - 1));
    for (irr::u32 y = 0; y < h - 1; ++y)
        for (irr::u32 x = 0; x < w - 1; ++x)
            texture->setPixel(x, y, irr::video::SColor(255, x % 256, y % 256, 90));
    driver->writeImageToFile(texture, (s.dir + "/tm_ns.png").c_str());
    driver->writeImageToFile(texture, (s.dir + "/tm.png").c_str());
    texture->drop();

    FILE* f = std::fopen((s.dir + "/roads.txt").c_str(), "w");
    std::fprintf(f, "num_of_roads: 0\n");
    std::fclose(f);
    f = std::fopen((s.dir + "/objects.txt").c_str(), "w");
    std::fclose(f);

    s.bigTerrain = s.dir + "/stage.txt";
    f = std::fopen(s.bigTerrain.c_str(), "w");
    const char* d = s.dir.c_str();
    std::fprintf(f, "128 x 20\n%s/hm.hmb\n%s/dm.png\n%s/tm.png\n", d, d, d);
    for (int i = 0; i < 5; ++i)
        std::fprintf(f, "%s/d%d.jpg\n", d, i);
    std::fprintf(f, "%s/sky.jpg\n%s/roads.txt\n%s/objects.txt\n", d, d, d);
    std::fprintf(f, "roll.wav\nland.wav\nskid.wav\n");
    std::fprintf(f, "speed: 70\nfriction_multi: 0.9\nvscale: 0.3\nwater_height: %g\n", waterHeight);
    std::fprintf(f, "start_pos: 1000 1200\nstart_offset: 5 6\nstart_rot: 0 90 0\n");
    std::fprintf(f, "%s", tail ? tail
                               : "cp1: 1300 1200\ncp2: 1900 1200\nend_pos: 2500 2500\n"
                                 "map_up: 10 20\nmap_down: 110 220\nmap_texture: map.png\n");
    std::fclose(f);
    return s;
}

inline void RemoveStage(const StageFiles& s)
{
    if (s.dir.empty())
        return;
    const std::string cmd = "rm -rf '" + s.dir + "'";
    if (std::system(cmd.c_str()) != 0)
        std::printf("could not remove %s\n", s.dir.c_str());
}

//! Records the timed message's text at every GUI frame that shows it (the loaders redraw the
//! screen after each progress message); consecutive equal texts are kept once.
class MessageRecorder : public irr::gui::IGUIElement
{
public:
    MessageRecorder(irr::IrrlichtDevice* device)
        : irr::gui::IGUIElement(irr::gui::EGUIET_ELEMENT, device->getGUIEnvironment(),
                                device->getGUIEnvironment()->getRootGUIElement(), -1,
                                irr::core::rect<irr::s32>(0, 0, 1, 1))
    {
        CreateMessageText(device, device->getGUIEnvironment(), 800, 600);
        irr::gui::IGUIElement* root = device->getGUIEnvironment()->getRootGUIElement();
        box = *root->getChildren().getLast();
        root->bringToFront(this);
        drop();  // the root holds it
    }
    ~MessageRecorder() override { ReleaseMessageText(); }
    void draw() override
    {
        if (box && box->isVisible() && (texts.empty() || texts.back() != box->getText()))
            texts.push_back(box->getText());
    }
    //! The percentages of the "Loading: N%" texts, in order.
    std::vector<int> Percentages() const
    {
        std::vector<int> out;
        for (const std::wstring& t : texts)
        {
            int n = 0;
            if (std::swscanf(t.c_str(), L"Loading: %d%%", &n) == 1 && t == L"Loading: " + std::to_wstring(n) + L"%")
                out.push_back(n);
        }
        return out;
    }
    std::vector<std::wstring> texts;

private:
    irr::gui::IGUIElement* box = nullptr;
};

//! Null device, physics world and floating origin for one test.
class StageTest : public NullDeviceTest
{
protected:
    void SetUpScene() override
    {
        world = NewtonCreate(nullptr, nullptr);
        offsetManager = new OffsetManager();
    }
    void TearDownScene() override
    {
        RemoveStage(files);
        delete offsetManager;
        offsetManager = nullptr;
        NewtonDestroy(world);
    }

    BigTerrain* MakeWorld(irr::u32 tilesX, irr::u32 tilesZ, const char* tail = nullptr,
                          float waterHeight = 30.3f)
    {
        files = WriteStage(device, tilesX, tilesZ, tail, waterHeight);
        return new BigTerrain(files.bigTerrain.c_str(), device, smgr, driver, world, 2000, 600,
                              nullptr, nullptr, 0);
    }

    //! Ground height under absolute (x, z) found by a physics ray in the current frame.
    float RayHeight(float x, float z)
    {
        const irr::core::vector3df off = offsetManager->GetOffset();
        const float p0[3] = {x - off.X, 5000.0f, z - off.Z};
        const float p1[3] = {x - off.X, -1000.0f, z - off.Z};
        const float best = NearestRayHit(world, p0, p1);
        if (best > 1.0f)
            return -1e9f;
        return 5000.0f + (-1000.0f - 5000.0f) * best;
    }

    NewtonWorld* world = nullptr;
    StageFiles files;
};
} // namespace stage_test
