#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "CGUITexturedSkin.h"
#include "CImageGUISkin.h"

using namespace irr;

namespace
{
class GuiSkinTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        device = createDevice(video::EDT_NULL);
        ASSERT_NE(nullptr, device);
        env = device->getGUIEnvironment();
        fs = device->getFileSystem();
    }
    void TearDown() override { device->drop(); }
    std::string Write(const char* name, const char* text)
    {
        std::string path = std::string(::testing::TempDir()) + name;
        FILE* f = std::fopen(path.c_str(), "w");
        std::fputs(text, f);
        std::fclose(f);
        return path;
    }
    IrrlichtDevice* device = nullptr;
    gui::IGUIEnvironment* env = nullptr;
    io::IFileSystem* fs = nullptr;
};
}  // namespace

TEST_F(GuiSkinTest, NamesOfRolesAndColours)
{
    EXPECT_EQ(EGPR_BUTTON, GetGUIPaneRole("button"));
    EXPECT_EQ(EGPR_TAB_BODY, GetGUIPaneRole("tab_body"));
    EXPECT_EQ(-1, GetGUIPaneRole("knob"));
    EXPECT_EQ(gui::EGDC_WINDOW, GetGUIColourIndex("window"));
    EXPECT_EQ(gui::EGDC_FOCUSED_EDITABLE, GetGUIColourIndex("focused_editable"));
    EXPECT_EQ(-1, GetGUIColourIndex(nullptr));
}

TEST_F(GuiSkinTest, TexturedSkinReadsTheGameSkinFile)
{
    CGUITexturedSkin* skin = new CGUITexturedSkin(env, fs);
    ASSERT_TRUE(skin->setSkin(MARONT_SOURCE_DIR "/data/menu_textures/guiskin.xml"));
    EXPECT_EQ(gui::EGST_WINDOWS_METALLIC, skin->getType());
    EXPECT_EQ(video::SColor(0xffa0a6b0), skin->getColor(gui::EGDC_WINDOW));
    // The engine skin's sizes come through (the menus' focus frame relies on the button height).
    EXPECT_EQ(30, skin->getSize(gui::EGDS_BUTTON_HEIGHT));
    env->setSkin(skin);
    skin->drop();
    // Drawing a window through it works on any driver.
    gui::IGUIWindow* w = env->addWindow(core::rect<s32>(10, 10, 300, 200), false, L"  Test");
    env->addButton(core::rect<s32>(10, 40, 100, 70), w, -1, L"b");
    env->drawAll();
    EXPECT_EQ(skin, env->getSkin());
}

// A window loses its active title colour when the focus leaves it (a click beside it): both
// caption colours of the game's skin must stand out from its title bar's picture.
TEST_F(GuiSkinTest, GameSkinCaptionsReadOnTheTitleBar)
{
    CGUITexturedSkin* skin = new CGUITexturedSkin(env, fs);
    ASSERT_TRUE(skin->setSkin(MARONT_SOURCE_DIR "/data/menu_textures/guiskin.xml"));
    video::IImage* bar =
        device->getVideoDriver()->createImageFromFile(MARONT_SOURCE_DIR "/data/menu_textures/skin/titlebar.png");
    ASSERT_NE(nullptr, bar) << "run tools/make_data data first";
    double sum = 0;
    const core::dimension2du size = bar->getDimension();
    for (u32 y = 0; y < size.Height; ++y)
        for (u32 x = 0; x < size.Width; ++x)
            sum += bar->getPixel(x, y).getLuminance();
    const double barLuminance = sum / (size.Width * size.Height);
    bar->drop();
    for (gui::EGUI_DEFAULT_COLOR c : {gui::EGDC_ACTIVE_CAPTION, gui::EGDC_INACTIVE_CAPTION})
        EXPECT_GT(std::abs(barLuminance - skin->getColor(c).getLuminance()), 80.0) << c;
    skin->drop();
}

TEST_F(GuiSkinTest, TexturedSkinRefusesMissingAndForeignFiles)
{
    CGUITexturedSkin* skin = new CGUITexturedSkin(env, fs);
    EXPECT_FALSE(skin->setSkin("no/such/skin.xml"));
    EXPECT_FALSE(skin->setSkin(Write("notaskin.xml", "<?xml version=\"1.0\"?>\n<other/>\n").c_str()));
    EXPECT_TRUE(skin->setSkin(Write("partial.xml", "<?xml version=\"1.0\"?>\n<guiskin>\n"
                                                   "<pane role=\"knob\" texture=\"x.png\"/>\n"
                                                   "<pane role=\"button\" texture=\"missing.png\" border=\"4\"/>\n"
                                                   "<colour name=\"window\" value=\"80112233\"/>\n"
                                                   "</guiskin>\n").c_str()));
    EXPECT_EQ(nullptr, skin->getPaneTexture(EGPR_BUTTON));
    EXPECT_EQ(video::SColor(0x80112233), skin->getColor(gui::EGDC_WINDOW));
    skin->drop();
}

TEST_F(GuiSkinTest, ImageSkinConfigSkipsBadLinesAndWrapsTheInstalledSkin)
{
    const std::string path = Write("skin.cfg", "# comment\n"
                                               "pane button button.png 6\n"
                                               "pane tab tab.png 8 8 8 2   # trailing comment\n"
                                               "pane knob knob.png 3\n"
                                               "pane window\n"
                                               "colour window ff102030\n"
                                               "colour nothing ff000000\n");
    SImageGUISkinConfig config = LoadGUISkinFromFile(fs, path.c_str());
    ASSERT_TRUE(config.valid);
    ASSERT_EQ(2u, config.panes.size());
    EXPECT_EQ(EGPR_TAB, config.panes[1].role);
    EXPECT_EQ(core::rect<s32>(8, 8, 8, 2), config.panes[1].borders);
    ASSERT_EQ(1u, config.colours.size());

    gui::IGUISkin* installed = env->getSkin();
    CImageGUISkin* skin = new CImageGUISkin(device->getVideoDriver(), installed);
    EXPECT_TRUE(skin->loadConfig(config));
    EXPECT_EQ(installed, skin->getBaseSkin());
    EXPECT_EQ(video::SColor(0xff102030), installed->getColor(gui::EGDC_WINDOW));
    skin->drop();

    EXPECT_FALSE(LoadGUISkinFromFile(fs, "no/such.cfg").valid);
    CImageGUISkin* other = new CImageGUISkin(device->getVideoDriver(), installed);
    EXPECT_FALSE(other->loadConfig(SImageGUISkinConfig()));
    other->drop();
}

TEST_F(GuiSkinTest, GameImageSkinConfigNamesEveryPane)
{
    SImageGUISkinConfig config = LoadGUISkinFromFile(fs, MARONT_SOURCE_DIR "/data/menu_textures/ui/guiskin.cfg");
    ASSERT_TRUE(config.valid);
    EXPECT_EQ(static_cast<u32>(EGPR_COUNT), config.panes.size());
}
