#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "CGUITexturedSkin.h"
#include "CGUIPaneSkin.h"
#include "CImageGUISkin.h"
#include "null_device_fixture.h"

using namespace irr;
using namespace std::string_literals;

namespace
{
class GuiSkinTest : public NullDeviceTest
{
protected:
    void SetUpScene() override
    {
        env = device->getGUIEnvironment();
        fs = device->getFileSystem();
    }
    std::string Write(const char* name, const char* text)
    {
        std::string path = std::string(::testing::TempDir()) + name;
        FILE* f = std::fopen(path.c_str(), "w");
        std::fputs(text, f);
        std::fclose(f);
        return path;
    }
    //! Writes every byte of text, zeros included.
    std::string WriteBytes(const char* name, const std::string& text)
    {
        std::string path = std::string(::testing::TempDir()) + name;
        FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
        return path;
    }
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
    EXPECT_EQ(video::SColor(0xff363c46), skin->getColor(gui::EGDC_WINDOW));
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

TEST_F(GuiSkinTest, TexturedSkinRefusesAFileCutInsideItsMarkup)
{
    // The engine's XML reader reads past the end of a file that stops inside a tag name, after an
    // attribute, inside a closing tag, a declaration or a comment, and makes a string of
    // negative length from a comment or character data shorter than its brackets.
    const struct { const char* name; std::string text; } cut[] = {
        {"cut_name.xml", "<guiskin>\n<pa"s},
        {"cut_tag.xml", "<guiskin>\n<colour name=\"window\" value=\"ff000000\""s},
        {"cut_closing.xml", "<guiskin>\n</guisk"s},
        {"cut_declaration.xml", "<?xml version=\"1.0"s},
        {"cut_comment.xml", "<guiskin>\n<!-- a comment that never ends"s},
        {"short_comment.xml", "<guiskin><!></guiskin>"s},
        {"short_cdata.xml", "<guiskin><![CDATA]]></guiskin>"s},
        {"zero_byte.xml", "<guiskin>\0</guiskin>"s},
        {"utf16.xml", "\xff\xfe<\0g\0"s},
    };
    CGUITexturedSkin* skin = new CGUITexturedSkin(env, fs);
    for (const auto& c : cut)
    {
        const std::string path = WriteBytes(c.name, c.text);
        testing::internal::CaptureStdout();
        const bool read = skin->setSkin(path.c_str());
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "gui skin file is cut short or not text: " + path + "\n");
        EXPECT_FALSE(read) << c.name;
    }
    // Cut inside a quoted value, the engine stops at the end by itself: what came before stays.
    EXPECT_TRUE(skin->setSkin(Write("cut_value.xml", "<guiskin>\n<colour name=\"window\" value=\"ff0a0b0c\"/>\n"
                                                     "<pane role=\"button\" texture=\"x").c_str()));
    EXPECT_EQ(video::SColor(0xff0a0b0c), skin->getColor(gui::EGDC_WINDOW));
    // Quotes and '>' inside comments, and an apostrophe in the text, are no markup to close.
    EXPECT_TRUE(skin->setSkin(Write("comments.xml", "<guiskin>\n<!-- the engine's \"skin\" > -->\n"
                                                    "it's text\n<colour name=\"window\" value=\"ff010203\"/>\n"
                                                    "</guiskin>\n").c_str()));
    EXPECT_EQ(video::SColor(0xff010203), skin->getColor(gui::EGDC_WINDOW));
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

namespace
{
//! The pieces cover the rectangle once, without overlap; corners keep their texel size and
//! every piece's texels lie inside the texture.
void ExpectWholeCover(const core::array<SPaneSlice>& slices, const core::dimension2du& tex,
                      const core::rect<s32>& rect)
{
    s64 area = 0;
    for (u32 i = 0; i < slices.size(); ++i)
    {
        const SPaneSlice& s = slices[i];
        SCOPED_TRACE(i);
        EXPECT_TRUE(s.dest.isValid() && s.dest.getArea() > 0);
        EXPECT_TRUE(s.source.isValid() && s.source.getArea() > 0);
        core::rect<s32> inside = s.dest;
        inside.clipAgainst(rect);
        EXPECT_EQ(inside, s.dest);
        EXPECT_TRUE(s.source.UpperLeftCorner.X >= 0 && s.source.UpperLeftCorner.Y >= 0 &&
                    s.source.LowerRightCorner.X <= (s32)tex.Width && s.source.LowerRightCorner.Y <= (s32)tex.Height);
        area += s.dest.getArea();
        for (u32 k = 0; k < i; ++k)
        {
            core::rect<s32> both = s.dest;
            both.clipAgainst(slices[k].dest);
            EXPECT_LE(both.getArea(), 0) << k;
        }
    }
    EXPECT_EQ(area, (s64)rect.getWidth() * rect.getHeight());
}
}  // namespace

// The menus' transparency fades the panes, but an open drop-down list (a sunken pane, as every
// field) stays opaque over the rows below it.
TEST(PaneAlpha, FieldsAndListsStayOpaqueAtAnyTransparency)
{
    for (u32 alpha : {0u, 100u, 200u, 255u})
    {
        EXPECT_EQ(255u, GetPaneAlpha(EGPR_SUNKEN, alpha)) << alpha;
        for (EGUI_PANE_ROLE role : {EGPR_WINDOW, EGPR_BUTTON, EGPR_TAB_BODY, EGPR_TITLEBAR})
            EXPECT_EQ(alpha, GetPaneAlpha(role, alpha)) << role << " at " << alpha;
    }
}

TEST(PaneSlices, CornersKeptEdgesAndCentreStretched)
{
    const core::dimension2du tex(32, 32);
    const core::rect<s32> rect(100, 200, 300, 260);
    const core::array<SPaneSlice> s = GetPaneSlices(tex, core::rect<s32>(4, 6, 8, 10), rect);
    ASSERT_EQ(s.size(), 9u);
    const s32 dx[4] = {100, 104, 292, 300}, dy[4] = {200, 206, 250, 260};
    const s32 sx[4] = {0, 4, 24, 32}, sy[4] = {0, 6, 22, 32};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
        {
            SCOPED_TRACE(j * 3 + i);
            EXPECT_EQ(s[j * 3 + i].dest, core::rect<s32>(dx[i], dy[j], dx[i + 1], dy[j + 1]));
            EXPECT_EQ(s[j * 3 + i].source, core::rect<s32>(sx[i], sy[j], sx[i + 1], sy[j + 1]));
        }
    ExpectWholeCover(s, tex, rect);
    for (int corner : {0, 2, 6, 8})
        EXPECT_EQ(s[corner].dest.getSize(), s[corner].source.getSize()) << corner;
}

TEST(PaneSlices, BordersAreCutToTheTextureAndTheRectangle)
{
    const struct
    {
        core::dimension2du tex;
        core::rect<s32> borders, rect;
        u32 pieces;
    } cases[] = {
        {{64, 64}, {10, 10, 10, 10}, {0, 0, 12, 8}, 4},       // a rectangle smaller than the borders
        {{64, 64}, {10, 10, 10, 10}, {0, 0, 13, 9}, 9},       // one pixel of centre each way
        {{16, 16}, {8, 8, 8, 8}, {0, 0, 100, 40}, 9},         // borders of half the texture
        {{16, 16}, {20, 20, 20, 20}, {0, 0, 100, 40}, 9},     // borders beyond the texture
        {{15, 15}, {7, 7, 7, 7}, {5, 5, 80, 30}, 9},
        {{1, 1}, {4, 4, 4, 4}, {0, 0, 50, 50}, 1},            // a one-texel texture stretches whole
        {{32, 32}, {-3, -3, -3, -3}, {10, 10, 60, 60}, 1},    // negative borders count as none
        {{32, 32}, {0, 6, 0, 6}, {10, 10, 60, 60}, 3},        // top and bottom only
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.tex.Width << " " << c.borders.UpperLeftCorner.X << " "
                                        << c.rect.getWidth() << "x" << c.rect.getHeight());
        const core::array<SPaneSlice> s = GetPaneSlices(c.tex, c.borders, c.rect);
        EXPECT_EQ(s.size(), c.pieces);
        ExpectWholeCover(s, c.tex, c.rect);
    }
    // Nothing to draw on an empty rectangle.
    EXPECT_EQ(GetPaneSlices(core::dimension2du(32, 32), core::rect<s32>(4, 4, 4, 4), core::rect<s32>(5, 5, 5, 40)).size(),
              0u);
}
