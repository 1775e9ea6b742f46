/*
 * Checks the menu receiver's window sounds by building it, with its game partner, over a null
 * video device and a silent sound engine. The fixture moves the process into a temporary folder
 * that holds two of the three menu sounds, then constructs the receivers, which look for them
 * there. The test opens windows through the menu and reads the effect from the engine's count of
 * active sounds. Folder, engine and globals must be ready before the receivers are constructed.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string>

#include "irrKlang.h"
#include "race/gameplay.h"
#include "shell/base/globals.h"
#include "shell/base/settings.h"
#include "sound_irrklang/irrklang_sounds.h"
#include "sound_test_files.h"
#include "ui/eventreceiver.h"
#include "ui/MenuReceiver.h"
#include "ui/menu_links.h"
#include "ui/MenuTestView.h"

using namespace irr;
using sound_test::TempDir;
using sound_test::WriteWav;

namespace
{
// The second program's menu receiver in a folder whose menu sounds lack the click.
class MenuSoundsSecondBuild : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The working directory belongs to the whole process, so it is remembered here and
        // restored in TearDown for the tests that follow.
        ASSERT_TRUE(getcwd(oldDir, sizeof oldDir));
        mkdir((dir / "data").c_str(), 0755);
        mkdir((dir / "data/menu_sounds").c_str(), 0755);
        WriteWav(dir / "data/menu_sounds/open_window.wav", 2.0f);
        WriteWav(dir / "data/menu_sounds/close_window.wav", 2.0f);
        // The sounds are found by paths relative to the working directory, so this has to happen
        // before the menu is constructed.
        ASSERT_EQ(0, chdir(dir.path.c_str()));

        setenv("ALSOFT_DRIVERS", "null", 1);
        ::testing::internal::CaptureStdout();
        engine = CreateIrrKlangSoundEngine();
        ResetSettingsToDefaults();
        device = createDevice(video::EDT_NULL, core::dimension2d<u32>(1024, 768));
        // These are globals of the program. Fixed values keep what another test left in them from
        // reaching the receivers.
        screenWidth = 1024;
        screenHeight = 768;
        openWindowDepth = 0;
        stageLoading = 0;
        car = nullptr;
        bigWorld = nullptr;
        game = new eventreceiver_game(device, nullptr, device->getVideoDriver(), device->getSceneManager(),
                                      device->getGUIEnvironment(), nullptr, engine);
        menu = new eventreceiver_menu(device, nullptr, device->getVideoDriver(), device->getSceneManager(),
                                      device->getGUIEnvironment(), nullptr, engine);
        ::testing::internal::GetCapturedStdout();
        // Each receiver points to the other, so the links can be set only once both exist.
        game->partner = menu;
        menu->partner = game;
        device->setEventReceiver(game);
    }
    void TearDown() override
    {
        // The device must stop sending events to the game receiver before that object is deleted.
        device->setEventReceiver(nullptr);
        // The program keeps the three menu sounds to its end; the test gives them back.
        irrklang::ISound* kept[] = {view().openWindowSound(), view().clickSound(), view().closeWindowSound()};
        // The handles were collected first because view() reads them through the menu, which is
        // gone after this line.
        delete menu;
        for (irrklang::ISound* s : kept)
            if (s)
                s->drop();
        delete game;
        device->drop();
        openWindowDepth = 0;
        ::testing::internal::CaptureStdout();
        // The engine goes last, after the receivers that were given it and the sounds that were
        // made from it.
        engine->drop();
        ::testing::internal::GetCapturedStdout();
        ASSERT_EQ(0, chdir(oldDir));
    }

    char oldDir[PATH_MAX] = {};
    TempDir dir;
    irrklang::ISoundEngine* engine = nullptr;
    IrrlichtDevice* device = nullptr;
    eventreceiver_game* game = nullptr;
    eventreceiver_menu* menu = nullptr;
    // Builds a new view on each call, valid only while menu exists.
    MenuTestView view() const { return MenuTestView(*menu); }
};
}  // namespace

TEST_F(MenuSoundsSecondBuild, TemplatesAreMadeOnceAndEveryOpeningPlaysANewSound)
{
    ASSERT_TRUE(view().openWindowSound() && view().closeWindowSound());
    EXPECT_EQ(nullptr, view().clickSound());  // its file is missing: every click is silent
    EXPECT_FLOAT_EQ(0.2f, view().openWindowSound()->getSoundSource()->getDefaultVolume());
    EXPECT_FLOAT_EQ(0.2f, view().closeWindowSound()->getSoundSource()->getDefaultVolume());
    // Two paused templates; the missing click adds nothing to the count.
    EXPECT_EQ(2, engine->getActiveSoundCount());

    menu->OpenHelpWindow();
    EXPECT_EQ(3, engine->getActiveSoundCount());
    menu->OpenHelpWindow();  // refused: already open, so no sound
    EXPECT_EQ(3, engine->getActiveSoundCount());
    menu->OpenMessagesWindow();  // a second opening overlaps the first
    // Two templates and two plays. The first opening's sound is still active, so the second did
    // not cut it off.
    EXPECT_EQ(4, engine->getActiveSoundCount());
    EXPECT_TRUE(view().openWindowSound()->getIsPaused());  // the template itself never plays
}
