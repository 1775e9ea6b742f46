/*
 * Loads the game's fonts on Irrlicht's null device, which needs no window. One test shows in a
 * child process that a missing normal font ends the program, one pins the file names of some
 * slots, and one loads and releases the real fonts. The font paths are relative, so the working
 * directory decides whether LoadFonts finds them.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "os_message_box.h"
#include "shell/base/fonts.h"

using namespace irr;

namespace
{
//! Loads the fonts on a null device from a folder without font files.
void LoadWithoutFontFiles()
{
    osErrorBoxEnabled = false;
    const std::filesystem::path empty = std::filesystem::temp_directory_path() / "maront_no_fonts";
    std::filesystem::create_directories(empty);
    std::filesystem::current_path(empty);
    IrrlichtDevice* device = createDevice(video::EDT_NULL);
    LoadFonts(device->getGUIEnvironment());
    // Exit code 0 makes the test fail if LoadFonts returns, because it expects code 1.
    std::exit(0);  // not reached: the normal font is required
}
}  // namespace

TEST(Fonts, MissingNormalFontEndsThroughFatalError)
{
    EXPECT_EXIT(LoadWithoutFontFiles(), ::testing::ExitedWithCode(1), "fonts\\[FONT_NORMAL\\]");
}

TEST(Fonts, SlotFilesAreTheGameFonts)
{
    // Slot 0 has no file; LoadFonts fills it with the environment's built-in font.
    EXPECT_EQ(nullptr, FONT_FILES[0]);
    EXPECT_STREQ("data/fonts/verdana_10px.xml", FONT_FILES[FONT_NORMAL]);
    EXPECT_STREQ("data/fonts/comic_8px.xml", FONT_FILES[12]);
    EXPECT_STREQ("data/fonts/verdana_14px_b_a.xml", FONT_FILES[20]);
    EXPECT_STREQ("data/fonts/verdana_18px_b_a.xml", FONT_FILES[22]);
}

TEST(Fonts, LoadsFromTheGeneratedDataAndReleases)
{
    const std::filesystem::path data = std::filesystem::path(MARONT_SOURCE_DIR) / "data";
    if (!std::filesystem::exists(data / "fonts" / "verdana_10px.xml"))
        GTEST_SKIP() << "the generated fonts are missing (run scripts/setup.sh)";
    // The working directory belongs to the whole process, so it is kept here and put back at the
    // end for later tests.
    const std::filesystem::path here = std::filesystem::current_path();
    std::filesystem::current_path(MARONT_SOURCE_DIR);
    IrrlichtDevice* device = createDevice(video::EDT_NULL);
    gui::IGUIEnvironment* env = device->getGUIEnvironment();
    LoadFonts(env);
    LoadFonts(env);  // a second load replaces the first array
    ASSERT_NE(nullptr, fonts);
    EXPECT_EQ(env->getBuiltInFont(), fonts[0]);
    for (int i = 1; i < FONT_COUNT; ++i)
        EXPECT_NE(nullptr, fonts[i]) << FONT_FILES[i];
    // Released while the device that owns the GUI environment still exists; the drop comes after.
    ReleaseFonts();
    EXPECT_EQ(nullptr, fonts);
    device->drop();
    std::filesystem::current_path(here);
}
