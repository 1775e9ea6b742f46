// A whole race on the null device for the race tests: the type lists, the vehicle pool, the
// stage list and the competitors read from data/, the two cameras with their floating-origin
// entries and the message box; a stage is started by the test.
#pragma once

#include <filesystem>

#include "../../key_event.h"
#include "../../stage_types.h"
#include "../../vehicle_fixture.h"

#include "race/RaceEngine.h"
#include "race/best_run.h"
#include "race/competitors.h"
#include "race/gameplay.h"
#include "shell/base/messages.h"
#include "ui/eventreceiver.h"
#include "world/BigTerrain.h"
#include "world/MyRoad.h"
#include "world/OffsetManager.h"
#include "world/pools.h"

namespace race_test
{
using namespace irr;
using ::KeyEvent;
inline SEvent Release(EKEY_CODE key) { return KeyEvent(key, false); }

class StageFlow : public VehicleTest
{
protected:
    void SetUp() override
    {
        VehicleTest::SetUp();
        device->getLogger()->setLogLevel(ELL_NONE);
        gui::IGUIEnvironment* env = device->getGUIEnvironment();
        offsetManager = new OffsetManager();
        ReadStageTypes(device, smgr, driver, world);
        pool = new CVehiclePool(device, smgr, driver, world, nullptr, "data/vehicles/vehicle_list.txt");
        vehiclePool = pool;
        ReadStageList("data/gameplay/gameplay.txt", device, driver, smgr, env, world, nullptr);
        ReadCompetitors("data/competitors/car.txt");
        playerCompetitor = new SCompetitor(444, "Me", "", "-", "Team", 0, 100, false);
        carCamera = smgr->addCameraSceneNode();
        fpsCamera = smgr->addCameraSceneNode();
        activeCamera = carCamera;
        smgr->setActiveCamera(carCamera);
        carCameraOffset = new OffsetObject();
        carCameraOffset->node = carCamera;
        carCameraOffset->dynamic = true;
        fpsCameraOffset = new OffsetObject();
        fpsCameraOffset->node = fpsCamera;
        fpsCameraOffset->dynamic = true;
        messageHistory.clear();
        CreateMessageText(device, env, 800, 600);
        difficulty = 2;
        gear_type = 'a';
        stageStartMode = 1;
        currentStage = loadedStage = 0;
        globalTime = 0;
        carType = 0;
        savePath = (tempDir / "save1.txt").string();
        bestRunFolder = (tempDir / "savegames").string();
    }
    void TearDown() override
    {
        WaitForBackgroundSave();
        std::filesystem::current_path(MARONT_SOURCE_DIR);
        EndGame();
        bestRunFolder = "savegames";
        ReleaseMessageText();
        messageHistory.clear();
        ReleaseGameplay();
        ClearStandings();
        ReleaseCompetitors();
        delete playerCompetitor;
        playerCompetitor = nullptr;
        delete carCameraOffset;
        delete fpsCameraOffset;
        carCameraOffset = fpsCameraOffset = nullptr;
        activeCamera = carCamera = fpsCamera = nullptr;
        delete pool;
        pool = nullptr;
        vehiclePool = nullptr;
        ReleaseStageTypes();
        offsetManager->Clear();
        delete offsetManager;
        offsetManager = nullptr;
        VehicleTest::TearDown();
    }
    //! From now on the game works in a folder of its own whose data/ links to the sample data
    //! (the settings copied), so the game's fixed paths (savegames/, data/settings.txt) are
    //! written there. The fixture's tear-down goes back to the source folder.
    void EnterGameFolder()
    {
        gameDir = tempDir / "game";
        const std::filesystem::path source = std::filesystem::path(MARONT_SOURCE_DIR) / "data";
        std::filesystem::create_directories(gameDir / "data");
        for (const auto& entry : std::filesystem::directory_iterator(source))
        {
            const std::filesystem::path to = gameDir / "data" / entry.path().filename();
            if (entry.path().filename() == "settings.txt")
                std::filesystem::copy_file(entry.path(), to);
            else
                std::filesystem::create_symlink(entry.path(), to);
        }
        std::filesystem::current_path(gameDir);
    }
    bool HistoryHas(const wchar_t* text)
    {
        for (auto it = messageHistory.begin(); it != messageHistory.end(); ++it)
            if ((*it).find(text) >= 0)
                return true;
        return false;
    }
    eventreceiver_game receiver{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    std::string savePath;
    std::filesystem::path gameDir;
};
}  // namespace race_test
